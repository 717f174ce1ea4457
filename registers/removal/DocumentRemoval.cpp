/*
 * Removes or cancels a register document together with what hangs on it: ledger lines, month
 * balances, settlement rows and links. RemoveDocument asks the questions about the document
 * itself, then RemoveConfirmed checks its origin, asks about payments booked in other registers
 * and does the changes in one save. Questions come before the save and the ledger lines are read
 * again inside it, with the answers kept by line key. Within the save the order matters: payments
 * are cleared before the settlement rows are judged, because a row that still has a payment is
 * kept.
 */
#include "registers/removal/DocumentRemoval.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/users/Rights.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "transfers/proposals/Deductions.h"

#include <QSet>
#include <stdexcept>

namespace registers::removal {

namespace {

// A column missing from the row gives 0 here, and an empty text in textOf, so rows from queries
// with fewer columns can be used.
int intOf(data::DataSet& row, const char* name) {
    data::Field* f = row.findField(QString::fromLatin1(name));
    return f ? static_cast<int>(row.value(QString::fromLatin1(name)).toInt()) : 0;
}
QString textOf(data::DataSet& row, const char* name) {
    data::Field* f = row.findField(QString::fromLatin1(name));
    return f ? row.value(QString::fromLatin1(name)).toString() : QString();
}

// One line of the ledger table FK_ of a year; the key is its KLUCZ, by which the user's answers
// are remembered and the line is deleted.
struct DecreeLine {
    qint64 key = 0;
    int registerNo = 0;
    QString account;
    core::Money debit, credit;
};

// The stock table of the active month's year holds the package: the
// document came from the warehouse program. A year without a stock table
// holds nothing.
bool CameFromWarehouse(fb::Database& db, int package) {
    // The year is taken from the third to sixth characters of ActiveMonth, so "032024" would give
    // "2024". This differs from the "YYYY.MM" periods used further down.
    const QString year = core::g().ActiveMonth.mid(2, 4);
    QString table;
    // Only invalid_argument means that there is no stock table. Other errors pass on to
    // RemoveDocument, which shows them and stops the removal.
    try {
        table = QStringLiteral("MAGA") + core::checkedYear(db, year, QStringLiteral("MAGA"));
    } catch (const std::invalid_argument&) {
        return false;
    }
    return fb::exists(
        db, QStringLiteral("SELECT NR_PACZKI FROM ") + table + QStringLiteral(" WHERE NR_PACZKI=:P"),
        {{QStringLiteral("P"), package}});
}

// The year becomes part of the table name and cannot be a parameter, so callers pass one that went
// through checkedYear. Only lines of the given period are found.
QList<DecreeLine> DecreeLines(fb::Database& db, fb::Transaction& tr, const QString& year, int package,
                              const QString& period) {
    QList<DecreeLine> lines;
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("SELECT KLUCZ, REJ, KONTO, KWOTA_WN, KWOTA_MA FROM FK_") + year +
             QStringLiteral(" WHERE NR_PACZKI=:P AND ROKMC=:ROKMC ORDER BY KLUCZ"));
    q.setParam(QStringLiteral("P"), package);
    q.setParam(QStringLiteral("ROKMC"), period);
    for (q.open(); !q.eof(); q.next())
        lines.append({q.field(0).toInt(), static_cast<int>(q.field(1).toInt()),
                      q.field(2).toString().trimmed(), q.field(3).toMoney(), q.field(4).toMoney()});
    q.close();
    return lines;
}

// Builds one UPDATE that marks the row and sets its amounts to zero, beginning "UPDATE REJSPRZ SET
// ANUL=1,WARTOSC=0,NETTO=0" for a sale. The row itself stays in the register.
QString CancelStatement(const QString& kind) {
    QStringList sets{QStringLiteral("ANUL=1")};
    for (const QString& c : CancelledAmountColumns(kind))
        sets << c + QStringLiteral("=0");
    return QStringLiteral("UPDATE ") + RegisterTable(kind) + QStringLiteral(" SET ") + sets.join(u',') +
           QStringLiteral(" WHERE NR_PACZKI=:P AND KOD=:KOD");
}

// The payment of a line of register r is cleared in the settlement rows.
void ClearPayment(fb::Database& db, fb::Transaction& tr, const RegisterDocument& doc, int r) {
    // With pooled payments, registers 701 to 799 are not told apart: the NR_KASY condition is left
    // out, and with it the parameter R, which the statement then does not name.
    const bool pooled = core::PoolsCashRegisterPayments() && r >= 701 && r <= 799;
    const QString cash = pooled ? QString() : QStringLiteral(" AND NR_KASY=:R");
    fb::Params byPackage{{QStringLiteral("P"), doc.package}, {QStringLiteral("KOD"), doc.kod}};
    if (!pooled) byPackage.append({QStringLiteral("R"), r});
    if (fb::exists(db, tr,
                   QStringLiteral("SELECT NR_PACZKI FROM ZAPLATY WHERE NR_PACZKI=:P AND KOD=:KOD") + cash,
                   byPackage)) {
        fb::execute(db, tr,
                    QStringLiteral("UPDATE ZAPLATY SET ZAPLATA=0,NR_PACZKI2=0,WCZYTANO=0 "
                                   "WHERE NR_PACZKI=:P AND KOD=:KOD") +
                        cash,
                    byPackage);
        return;
    }
    // Nothing was found under the package, so the row is sought by contractor, invoice number and
    // date. Here a row with NR_KASY 0 is accepted besides one of register r.
    fb::Params byNumber{{QStringLiteral("KOD"), doc.kod},
                        {QStringLiteral("NUMFAK"), doc.number},
                        {QStringLiteral("D"), doc.invoiceDate}};
    if (!pooled) byNumber.append({QStringLiteral("R"), r});
    fb::execute(db, tr,
                QStringLiteral("UPDATE ZAPLATY SET ZAPLATA=0,NR_PACZKI2=0,WCZYTANO=0 "
                               "WHERE KOD=:KOD AND NUMFAK=:NUMFAK AND DATA_FAKTURY=:D") +
                    (pooled ? QString() : QStringLiteral(" AND (NR_KASY=:R OR NR_KASY=0)")),
                byNumber);
}

// Settlement rows with a payment stay with their amounts 0; the others go.
void ClearSettlementRows(fb::Database& db, fb::Transaction& tr, const RegisterDocument& doc) {
    const fb::Params pk{{QStringLiteral("P"), doc.package}, {QStringLiteral("KOD"), doc.kod}};
    // One payment other than zero is enough to keep the package's rows, all with their amounts set
    // to zero. The search by invoice number below is then skipped.
    if (fb::exists(db, tr,
                   QStringLiteral("SELECT NR_PACZKI, ZAPLATA FROM P_ZAPLATY1KOD(:P, :KOD) WHERE ZAPLATA<>0"),
                   pk)) {
        fb::execute(db, tr,
                    QStringLiteral("UPDATE ZAPLATY SET WARTOSC=0,NETTO=0,PODATEK=0,WART_WALUTA=0 "
                                   "WHERE NR_PACZKI=:P AND KOD=:KOD"),
                    pk);
        return;
    }
    const fb::Params byNumber{{QStringLiteral("KOD"), doc.kod},
                              {QStringLiteral("NUMFAK"), doc.number},
                              {QStringLiteral("D"), doc.invoiceDate},
                              {QStringLiteral("REJ"), doc.registerNo}};
    // The keys are collected and the query closed before anything is changed, so that ZAPLATY is
    // not altered under an open cursor. Each row carries its own paid flag, as one number may have
    // paid and unpaid rows.
    QList<std::pair<qint64, bool>> rows;
    {
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("SELECT KLUCZ, ZAPLATA FROM ZAPLATY "
                                "WHERE KOD=:KOD AND NUMFAK=:NUMFAK AND DATA_FAKTURY=:D AND REJ=:REJ"));
        fb::bind(q, byNumber);
        for (q.open(); !q.eof(); q.next())
            rows.append({q.field(0).toInt(), !q.field(1).toMoney().isZero()});
        q.close();
    }
    for (const auto& [key, paid] : rows)
        fb::execute(db, tr,
                    paid ? QStringLiteral("UPDATE ZAPLATY SET WARTOSC=0,NETTO=0,PODATEK=0,WART_WALUTA=0 "
                                          "WHERE KLUCZ=:K")
                         : QStringLiteral("DELETE FROM ZAPLATY WHERE KLUCZ=:K"),
                    {{QStringLiteral("K"), key}});
}

} // namespace

namespace {
// Declared ahead because RemoveDocument calls it before its definition.
bool RemoveConfirmed(core::TdmZapis& zapis, const RegisterDocument& doc, RemovalMode mode, bool copyOnly);
} // namespace

// A column that is absent leaves its field at 0 or empty, and the date invalid. The invoice number
// is kept untrimmed, because it is later compared with NUMFAK in the database; it is trimmed only
// for messages.
RegisterDocument RegisterDocument::FromRow(data::DataSet& row, const QString& kind) {
    RegisterDocument d;
    d.kind = kind;
    d.package = intOf(row, "NR_PACZKI");
    d.package2 = intOf(row, "NR_PACZKI2");
    d.wskDekr = intOf(row, "WSK_DEKR");
    d.kod = intOf(row, "KOD");
    d.registerNo = intOf(row, "REJ");
    d.lp = intOf(row, "LP_REJ");
    d.number = textOf(row, "NUMFAK");
    if (row.findField(QStringLiteral("DATA_FAKTURY")))
        d.invoiceDate = row.value(QStringLiteral("DATA_FAKTURY")).toDate();
    d.posted = textOf(row, "KSIEGOWANE").trimmed();
    d.period = textOf(row, "ROKMC").trimmed();
    return d;
}

// Any kind other than "Z" means the sales register, an empty one included.
QString RegisterTable(const QString& kind) {
    return kind.trimmed() == u"Z" ? QStringLiteral("REJZAK") : QStringLiteral("REJSPRZ");
}

// Each rate gives a pair, "23" giving WAR_23 and VAT_23, while 00, ZW and NP have no VAT column.
// That makes 23 columns for a sale and 31 for a purchase, whose four extra parts are pairs too.
// Each name must exist in the kind's table, or the whole UPDATE fails.
QStringList CancelledAmountColumns(const QString& kind) {
    QStringList c{QStringLiteral("WARTOSC"), QStringLiteral("NETTO"), QStringLiteral("PODATEK"),
                  QStringLiteral("DO_OPODAT")};
    for (const char* rate : {"23", "22", "08", "07", "06", "05", "04", "03"})
        c << QStringLiteral("WAR_") + QLatin1String(rate) << QStringLiteral("VAT_") + QLatin1String(rate);
    c << QStringLiteral("WAR_00") << QStringLiteral("WAR_ZW") << QStringLiteral("WAR_NP");
    if (kind.trimmed() == u"Z")
        for (const char* part : {"POTR_BEZPO", "DO_ROZLICZ", "BEZ_POTRAC", "WNMCU"})
            c << QStringLiteral("WAR_") + QLatin1String(part) << QStringLiteral("VAT_") + QLatin1String(part);
    return c;
}

// Answers true only when the save went through; a posted entry, a refused question or an error
// gives false. The checks run from the posted state to the final confirmation, before any data is
// touched.
bool RemoveDocument(core::TdmZapis& zapis, const RegisterDocument& doc, RemovalMode mode) {
    core::Interaction& ui = core::interaction();
    if (core::PostedEntryWarning(doc.posted)) return false;
    // A document with wskDekr 2 has no ledger lines of its own, as the question below tells the
    // user, so the ledger and balance steps are skipped for it.
    const bool copyOnly = doc.wskDekr == 2;
    if (copyOnly &&
        ui.question(QStringLiteral("Skasować ten rekord bez dekretów ?"),
                    QStringLiteral("Ta faktura nie ma dekretów.Powinno się ją wykasować w mcu poprzednim"),
                    {core::Answer::Yes, core::Answer::No}, core::Answer::Yes,
                    core::Answer::No) != core::Answer::Yes)
        return false;
    const QString ask = mode == RemovalMode::Remove ? QStringLiteral("Skasować fakturę nr: ")
                                                    : QStringLiteral("Anulować fakturę nr: ");
    if (!ui.confirm(ask + doc.number.trimmed())) return false;

    try {
        return RemoveConfirmed(zapis, doc, mode, copyOnly);
    } catch (const std::exception& e) {
        // the table of the year or the stock table could not be read
        ui.message(QString::fromUtf8(e.what()));
        return false;
    }
}

namespace {
// May throw when a year's table cannot be used; RemoveDocument turns that into a message.
// Everything up to RunSave only reads and asks.
bool RemoveConfirmed(core::TdmZapis& zapis, const RegisterDocument& doc, RemovalMode mode, bool copyOnly) {
    core::Interaction& ui = core::interaction();
    fb::Database& db = zapis.database();
    if (CameFromWarehouse(db, doc.package)) {
        ui.message(QStringLiteral("Ten dokument powstał w programie magazynowym.\rTutaj nie można wykasować "
                                  "tego dokumentu !"));
        return false;
    }

    const QString period = core::ActivePeriod();
    // The document's period can differ from the active one, and a row without a period counts as
    // active. The ledger lines are looked up in the active period, not in this one.
    const QString docPeriod = doc.period.isEmpty() ? period : doc.period;
    const QString year = core::checkedYear(db, core::GetActiveYear());
    const QString table = RegisterTable(doc.kind);

    // The payments booked in other registers are asked about before the save,
    // so that a repeated save asks nothing again.
    QSet<qint64> paymentsRemoved;
    if (!copyOnly) {
        QList<DecreeLine> lines;
        // This early reading only serves the questions and has its own transaction. Refused lines
        // are not put into the set, so their ledger entry and payment stay.
        fb::inOwnTransaction(
            db, [&](fb::Transaction& tr) { lines = DecreeLines(db, tr, year, doc.package, period); });
        for (const DecreeLine& l : lines)
            if (l.registerNo != doc.registerNo &&
                ui.confirm(QStringLiteral("Czy wykasować też zapłatę do faktury nr: ") +
                           doc.number.trimmed() + QStringLiteral("  z rejestru :") +
                           QString::number(l.registerNo)))
                paymentsRemoved.insert(l.key);
    }

    return zapis.RunSave([&](core::Save& save) {
        fb::Transaction& tr = save.transaction();
        // Both months must be open when they differ: the register row belongs to the document's
        // period, the ledger lines to the active one.
        save.refuseClosed(docPeriod);
        if (docPeriod != period) save.refuseClosed(period);
        if (doc.kind.trimmed() == u"Z" && !transfers::CancelInvoiceDeduction(db, tr, doc.package))
            throw core::SaveAbandoned(); // shown by the deduction
        const fb::Params row{{QStringLiteral("P"), doc.package}, {QStringLiteral("KOD"), doc.kod}};
        const QString deleteRow =
            QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE NR_PACZKI=:P AND KOD=:KOD");
        fb::execute(db, tr, mode == RemovalMode::Remove ? deleteRow : CancelStatement(doc.kind), row);
        // The partner's fate depends on wskDekr and not on the mode: with 1 it is deleted even
        // when this document is only cancelled, otherwise it is cancelled even when this document
        // is removed.
        if (doc.package2 != 0) {
            const fb::Params partner{{QStringLiteral("P"), doc.package2}, {QStringLiteral("KOD"), doc.kod}};
            fb::execute(db, tr, doc.wskDekr == 1 ? deleteRow : CancelStatement(doc.kind), partner);
        }
        if (!copyOnly) {
            const int y = period.left(4).toInt(), m = period.mid(5, 2).toInt();
            // The lines are read again in the save's transaction, so the balances are reduced by
            // the amounts that are really deleted. A line of another register that appeared after
            // the questions is not in the set and stays.
            for (const DecreeLine& l : DecreeLines(db, tr, year, doc.package, period)) {
                const bool own = l.registerNo == doc.registerNo;
                if (!own && !paymentsRemoved.contains(l.key)) continue;
                // The negated amounts take the line out of the month's balance: a debit of 100.00
                // is added as -100.00. This goes with the deletion below, as either one alone
                // would leave ledger and balance apart.
                save.addToMonthBalance(y, m, 1, 0, l.account, -l.debit, -l.credit, true);
                // Only lines of other registers stand for payments; the document's own lines have
                // none to clear.
                if (!own) ClearPayment(db, tr, doc, l.registerNo);
                fb::execute(db, tr,
                            QStringLiteral("DELETE FROM FK_") + year + QStringLiteral(" WHERE KLUCZ=:K"),
                            {{QStringLiteral("K"), l.key}});
            }
        }
        // Comes after ClearPayment, so rows whose payment was just cleared now count as unpaid and
        // can be deleted, while a payment the user chose to keep holds its row with zero amounts.
        ClearSettlementRows(db, tr, doc);
        if (doc.kod == 0)
            fb::execute(db, tr, QStringLiteral("DELETE FROM ORAZ WHERE NR_PACZKI=:P"),
                        {{QStringLiteral("P"), doc.package}});
        // Done only where the installation profile asks for it, and only for purchases. Other
        // purchase rows of the contractor that name this invoice in NRFAPZ are released, not
        // deleted.
        if (core::RemovesReceiptDocumentLinksOnDelete() && doc.kind.trimmed() == u"Z") {
            fb::execute(db, tr, QStringLiteral("DELETE FROM NR_WZFA WHERE NR_PACZKI=:P"),
                        {{QStringLiteral("P"), doc.package}});
            fb::execute(db, tr,
                        QStringLiteral("UPDATE REJZAK SET NRFAPZ='' WHERE KOD=:KOD AND NRFAPZ=:NR_DOK"),
                        {{QStringLiteral("KOD"), doc.kod}, {QStringLiteral("NR_DOK"), doc.number}});
        }
    });
}

} // namespace

} // namespace registers::removal
