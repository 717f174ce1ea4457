// The repairs of the settlement diagnostics: each one save of the writer,
// rolled back and reported as a whole when a write fails.
#include "base/types/DateText.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "payments/diagnostics/SettlementDiagnostics.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"

#include <QDateTime>

namespace payments::diagnostics {

namespace {

// ZAPLATY.OPERATOR holds four characters.
QString operatorText() {
    // The login is cut before it is bound, so a longer one does not overfill the column; users
    // whose logins share the first four characters get the same mark.
    return core::g().UserLogin.left(4);
}

// The amount a ledger line pays onto an invoice whose first item is worth w.
core::Money paymentAmount(int robr, core::Money w, core::Money wn, core::Money ma) {
    // Only one side of the ledger line is taken, never the difference of both. For robr 1 the sign
    // of w decides which side comes first: w 100 with wn 0 and ma 30 gives -30, and w -50 with wn
    // 20 and ma 30 also gives -30, since ma leads when w is not positive.
    if (robr == 1) {
        if (w > core::Money()) return !wn.isZero() ? wn : -ma;
        return !ma.isZero() ? -ma : wn;
    }
    // The mirror case does not look at w: ma leads and wn counts only when ma is zero, with its
    // sign turned. Any other robr ends in zero, for which RepairPayment writes nothing onto an
    // invoice it has found.
    if (robr == 2) return !ma.isZero() ? ma : -wn;
    return {};
}

// One row of ZAPLATY, cut down to what the repair needs: the key to update by, the pair that
// isInvoice compares, and the two amounts. A zero zaplata marks the item as still open.
struct Item {
    qint64 klucz = 0;
    qint64 kod = 0;
    QString numfak;
    core::Money wartosc, zaplata;
};

// Reads the items of one invoice into memory. The date condition is spliced into the statement as
// text and has to refer to :PDATA, because params bind that name along with NUMFAK, KOD and ROBR.
std::vector<Item> invoiceItems(fb::Database& db, fb::Transaction& tr, const QString& dateCondition,
                               const fb::Params& params) {
    fb::Query q(db, tr);
    // The greatest value comes first and KLUCZ settles ties, so front() is the same item on each
    // run; RepairPayment takes the sign rule and the row to copy from it. The column order has to
    // match the field numbers read below.
    q.setSql(
        QStringLiteral("SELECT KLUCZ, KOD, NUMFAK, WARTOSC, ZAPLATA FROM ZAPLATY WHERE NUMFAK = :NUMFAK AND "
                       "KOD = :KOD AND ") +
        dateCondition + QStringLiteral(" AND ROBR = :ROBR ORDER BY WARTOSC DESC, KLUCZ"));
    fb::bind(q, params);
    std::vector<Item> items;
    for (q.open(); !q.eof(); q.next())
        items.push_back({q.field(0).toInt(), q.field(1).toInt(), q.field(2).toString(), q.field(3).toMoney(),
                         q.field(4).toMoney()});
    q.close();
    q.unprepare();
    return items;
}

// An empty list gives false, so front() may be used once this returned true. Blanks around the
// number are ignored on both sides, so padding does not hide a match.
bool isInvoice(const std::vector<Item>& items, qint64 kod, const QString& numfak) {
    return !items.empty() && items.front().kod == kod && items.front().numfak.trimmed() == numfak.trimmed();
}

} // namespace

// Settles the current row of the list in a save of its own. True means that the row was removed
// from result and the next one now stands in its place; false means that it is still there, even
// when a new item was written for it. RepairAllPayments steps by this difference.
bool RepairPayment(core::TdmZapis& writer, data::DataSet& result) {
    if (!result.active() || result.recNo() < 0 || result.fetchedCount() == 0) return false;
    // Everything the save needs is read from the current row before it starts; the list itself is
    // changed only after the commit.
    const auto v = [&result](const char* name) { return result.value(QString::fromLatin1(name)); };
    const qint64 kod = v("KOD").toInt();
    const int robr = static_cast<int>(v("ROBR").toInt());
    const int kasa = static_cast<int>(v("NR_KASY").toInt());
    const QString numfak = v("NUMFAK").toString();
    const QDate invoiceDate = v("DATA_FAKTURY").toDate();
    const QDate receiptDate = v("DATA_WPLYWU").toDate();
    const fb::Value paidOn = v("DATA_ZAPL");
    const core::Money wn = v("KWOTA_WN").toMoney(), ma = v("KWOTA_MA").toMoney();
    // A missing packet is stored as 0 and not as null.
    const fb::Value packet = v("PACZKAFK").isNull() ? fb::Value(0) : v("PACZKAFK");
    const QString cashDocument = v("NR_DOK").toString().trimmed().left(18);
    // Cash desk 3 with voucher " 125 " becomes "3-125". The cut to the configured length comes
    // after joining, so the desk and the dash count towards it.
    const QString document = (QString::number(kasa) + u'-' + v("NR_DOWODU").toString().trimmed())
                                 .left(core::ParamStore().InvoiceNumberLength());

    // The flags live outside the save body because the list is updated from them after the commit.
    // The body clears them first, so that no outcome of an earlier run of it could remain.
    bool settled = false, wroteNew = false;
    const bool committed = writer.RunSave([&](core::Save& save) {
        settled = wroteNew = false;
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // The order matters: the wider search below replaces the date by its position, 2.
        const fb::Params key = {{QStringLiteral("NUMFAK"), numfak},
                                {QStringLiteral("KOD"), kod},
                                {QStringLiteral("PDATA"), invoiceDate},
                                {QStringLiteral("ROBR"), robr}};
        std::vector<Item> items = invoiceItems(db, tr, QStringLiteral("DATA_FAKTURY = :PDATA"), key);
        // With no item on the exact date, the search is widened to dates later than 50 days before
        // the invoice date. For 31 August the limit is 12 July, itself excluded; there is no upper
        // limit, so later dates match too.
        if (!isInvoice(items, kod, numfak)) {
            fb::Params earlier = key;
            earlier[2].second = invoiceDate.addDays(-50);
            items = invoiceItems(db, tr, QStringLiteral("DATA_FAKTURY > :PDATA"), earlier);
        }
        // The fields shared by the three ways of writing a payment. ZAPLATA has to stay at
        // position 0 and NR_PACZKI2 at position 4, because both are replaced by index further
        // down.
        const fb::Params payment = {
            {QStringLiteral("ZAPLATA"), fb::Value()}, {QStringLiteral("DATA_ZAPL"), paidOn},
            {QStringLiteral("DOW_ZAPL"), document},   {QStringLiteral("NR_KASY"), kasa},
            {QStringLiteral("NR_PACZKI2"), packet},   {QStringLiteral("NRKPKW"), cashDocument}};
        // Hands out a copy, so each statement can append its own parameters without leaving them
        // behind in the shared set.
        const auto withAmount = [&payment](core::Money amount) {
            fb::Params p = payment;
            p[0].second = amount;
            return p;
        };
        if (isInvoice(items, kod, numfak)) {
            // The sign rule looks at the first item only, which is the one of the greatest value.
            core::Money amount = paymentAmount(robr, items.front().wartosc, wn, ma);
            // The whole amount goes to the first open item and is not split. With items of 500
            // paid, 200 open and 100 open, an amount of 300 is written to the 200 item and the 100
            // item stays open.
            for (const Item& it : items) {
                if (!it.zaplata.isZero() || amount.isZero()) continue;
                fb::Params p = withAmount(amount);
                p.append({QStringLiteral("PKLUCZ"), it.klucz});
                fb::execute(
                    db, tr,
                    QStringLiteral("UPDATE ZAPLATY SET ZAPLATA = :ZAPLATA, DATA_ZAPL = :DATA_ZAPL, "
                                   "DOW_ZAPL = :DOW_ZAPL, NR_KASY = :NR_KASY, NR_PACZKI2 = :NR_PACZKI2, "
                                   "KOMP_ZAPL = 987, NRKPKW = :NRKPKW, ZAPLATA_WALUTA = 0, KURS_ZAPLATA "
                                   "= 0, ROZNICA_KURS = 0, WCZYTANO = 0 WHERE KLUCZ = :PKLUCZ"),
                    p);
                // Clearing the amount makes the loop pass over the remaining items and also keeps
                // the insert below from booking the payment twice.
                amount = {};
                settled = true;
            }
            if (!amount.isZero()) {
                // Every item is paid already: a copy of the first carries the payment.
                fb::Params p = withAmount(amount);
                p.append({QStringLiteral("DATA_WPISU"), QDateTime::currentDateTime()});
                p.append({QStringLiteral("OPERATOR"), operatorText()});
                p.append({QStringLiteral("PKLUCZ"), items.front().klucz});
                // The copy keeps the invoice's identity and dates but has zero in its value
                // columns, so the invoice's worth is not counted again. The two column lists are
                // matched by position and have to be changed together.
                fb::execute(
                    db, tr,
                    QStringLiteral(
                        "INSERT INTO ZAPLATY (NR_PACZKI, ROKMC, REJ, KOD, KOD2, TRASA, ROBR, NUMFAK, "
                        "NUMPOFAK, "
                        "NR_NOTY, DATA_FAKTURY, DATA_WPLYWU, DATA_DWP, TERM_ZAPL, JAKPLACI, FV, FANO, KURS, "
                        "SYM_WAL, STATUS, KONTO, IMPORTMK, NPRZEL, DRUK_PRZEL, DO_KASY, D_KASY, DO_PRZEL, "
                        "D_PRZEL, "
                        "DATA_WPISU, WARTOSC, NETTO, PODATEK, KAUCJA, WART_WALUTA, ZAPLATA_WALUTA, "
                        "KURS_ZAPLATA, "
                        "ROZNICA_KURS, ZAPLATA, DATA_ZAPL, NR_KASY, DOW_ZAPL, NR_PACZKI2, NRKPKW, TRESC, "
                        "KOMPUTER, "
                        "KOMP_ZAPL, OPERATOR, WSK_ARCH) "
                        "SELECT NR_PACZKI, ROKMC, REJ, KOD, KOD2, TRASA, ROBR, NUMFAK, NUMPOFAK, NR_NOTY, "
                        "DATA_FAKTURY, DATA_WPLYWU, DATA_DWP, TERM_ZAPL, JAKPLACI, FV, FANO, KURS, SYM_WAL, "
                        "STATUS, KONTO, IMPORTMK, NPRZEL, DRUK_PRZEL, DO_KASY, D_KASY, DO_PRZEL, D_PRZEL, "
                        ":DATA_WPISU, 0, 0, 0, 0, 0, 0, 0, 0, :ZAPLATA, :DATA_ZAPL, :NR_KASY, :DOW_ZAPL, "
                        ":NR_PACZKI2, :NRKPKW, '', 987, 987, :OPERATOR, 0 FROM ZAPLATY WHERE KLUCZ = "
                        ":PKLUCZ"),
                    p);
                settled = true;
            }
            // Leaves only the save body; what happens to the list is decided after RunSave by the
            // flags.
            return;
        }
        // No item at all: a new one carries the payment and the row stays listed.
        const core::Money amount = robr == 1 ? wn - ma : ma - wn;
        // For robr 1 the month follows the receipt date, unless that is invalid or the zero date
        // that stands for an empty one; otherwise it follows the invoice date.
        const QDate monthOf =
            robr == 1 && receiptDate.isValid() && receiptDate != core::ZeroDate() ? receiptDate : invoiceDate;
        // One fresh key fills both NR_PACZKI and NR_PACZKI2, so here the packet of the ledger line
        // is replaced and the payment points at its own item.
        const qint64 newPacket = save.newKey();
        // Unlike paymentAmount, this case nets both sides: wn 100 and ma 30 give 70 for robr 1 and
        // -70 for any other robr.
        fb::Params p = withAmount(amount);
        p[4].second = newPacket; // NR_PACZKI2
        p.append({QStringLiteral("NR_PACZKI"), newPacket});
        p.append({QStringLiteral("ROKMC"), core::YearMonthText(monthOf)});
        p.append({QStringLiteral("KOD"), kod});
        p.append({QStringLiteral("ROBR"), robr});
        p.append({QStringLiteral("NUMFAK"), numfak});
        p.append({QStringLiteral("DATA_FAKTURY"), invoiceDate});
        p.append({QStringLiteral("DATA_WPISU"), QDateTime::currentDateTime()});
        p.append({QStringLiteral("KOMPUTER"), core::ParamStore().StationNumber});
        p.append({QStringLiteral("OPERATOR"), operatorText()});
        // The prefix is compared as it stands, with case and leading blanks counting.
        p.append({QStringLiteral("FANO"), numfak.startsWith(QStringLiteral("PP/")) ? 5 : 6});
        p.append({QStringLiteral("ZERO"), core::ZeroDate()});
        // The invoice date also fills the receipt, DATA_DWP and due date columns, and the value
        // columns are zero: the item carries a payment but no invoice worth.
        fb::execute(
            db, tr,
            QStringLiteral(
                "INSERT INTO ZAPLATY (NR_PACZKI, NR_PACZKI2, ROKMC, REJ, KOD, KOD2, ROBR, NUMFAK, "
                "NUMPOFAK, NR_NOTY, SYM_WAL, STATUS, KONTO, DO_PRZEL, DATA_FAKTURY, DATA_WPLYWU, "
                "DATA_DWP, TERM_ZAPL, DATA_WPISU, WARTOSC, NETTO, PODATEK, WART_WALUTA, KURS, "
                "ZAPLATA_WALUTA, KURS_ZAPLATA, ROZNICA_KURS, ZAPLATA, DATA_ZAPL, NR_KASY, DOW_ZAPL, "
                "NRKPKW, KOMPUTER, OPERATOR, KOMP_ZAPL, JAKPLACI, FV, FANO, DO_KASY, D_KASY, D_PRZEL, "
                "WSK_ARCH) VALUES (:NR_PACZKI, :NR_PACZKI2, :ROKMC, 0, :KOD, 0, :ROBR, :NUMFAK, '', '', "
                "'', '', '', '', :DATA_FAKTURY, :DATA_FAKTURY, :DATA_FAKTURY, :DATA_FAKTURY, "
                ":DATA_WPISU, 0, 0, 0, 0, 0, 0, 0, 0, :ZAPLATA, :DATA_ZAPL, :NR_KASY, :DOW_ZAPL, "
                ":NRKPKW, :KOMPUTER, :OPERATOR, 777, 1, 1, :FANO, 'X', :ZERO, :ZERO, 0)"),
            p);
        wroteNew = true;
    });
    // The row leaves the list only when the payment was written and the save was committed; after
    // a rollback it stays as it was.
    if (committed && settled) {
        result.remove();
        return true;
    }
    // The row is only marked, not removed, and the result stays false, so that RepairAllPayments
    // moves on instead of trying the same position again.
    if (committed && wroteNew) {
        result.edit();
        result.setValue(QStringLiteral("WSK"), 1);
        result.post();
    }
    return false;
}

// Each row is a save of its own, so a payment that fails does not undo the ones before it, and the
// run goes on to the next row.
void RepairAllPayments(core::TdmZapis& writer, data::DataSet& result) {
    if (!result.active()) return;
    result.first();
    // Each pass either removes a row or moves one further, which is what ends the loop. If row 1
    // of rows 0 to 2 is settled, the old row 2 becomes row 1 and is visited next.
    while (!result.eof() && result.recNo() >= 0) {
        const int row = result.recNo();
        if (RepairPayment(writer, result)) {
            // The next row took the place of the settled one.
            if (!result.moveTo(row)) break;
            continue;
        }
        // The move starts from the remembered position; when there is no further row it fails and
        // ends the run.
        if (!result.moveTo(row + 1)) break;
    }
    result.first();
}

// Writes the listed invoices into ZAPLATY as unpaid items, all in one save: one failed insert
// takes back the whole batch. The list is only read, so its rows remain afterwards.
bool AddMissingItems(core::TdmZapis& writer, const data::DataSet& result, const QString& kind,
                     const CollectionSettings& settings) {
    // The table name becomes part of the statements below, so a kind without a register table has
    // to stop here.
    const QString reg = RegisterTableOf(kind);
    if (reg.isEmpty() || !result.active()) return false;
    struct Listed {
        qint64 kod, packet;
    };
    std::vector<Listed> listed;
    const int fKod = result.fieldIndex(QStringLiteral("KOD")),
              fWsk = result.fieldIndex(QStringLiteral("WSK")),
              fPacket = result.fieldIndex(QStringLiteral("NR_PACZKI"));
    // Only rows already fetched are looked at, and of these only the ones with a positive KOD and
    // WSK 1.
    for (int r = 0; r < result.fetchedCount(); ++r)
        if (result.valueAt(r, fKod).toInt() > 0 && result.valueAt(r, fWsk).toInt() == 1)
            listed.push_back({result.valueAt(r, fKod).toInt(), result.valueAt(r, fPacket).toInt()});
    const bool sales = kind == u"S";
    return writer.RunSave([&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        for (const Listed& l : listed) {
            const auto row = fb::readRow(db, tr,
                                         QStringLiteral("SELECT COALESCE(PLATNIK, 0), COALESCE(KOD2, 0), "
                                                        "DATA_FAKTURY, DATA_WPLYWU FROM ") +
                                             reg + QStringLiteral(" WHERE NR_PACZKI = :P"),
                                         {{QStringLiteral("P"), l.packet}});
            // An invoice no longer in the register is skipped without failing the save for the
            // others.
            if (!row) continue;
            qint64 holder = l.kod, kod2 = 0;
            const qint64 platnik = (*row)[0].toInt();
            // With rule 1 the payer holds the item and the contractor moves to KOD2: KOD 15 with
            // PLATNIK 40 is stored as KOD 40, KOD2 15. Without a payer KOD2 stays 0.
            if (settings.payerRule == 1 && platnik != 0) {
                holder = platnik;
                kod2 = l.kod;
            }
            // For sales this comes after the payer rule and overrides it: if KTO_PLACI of the
            // contractor is 1 and the register row names a KOD2, say 70, the item is held by 70
            // and not by PLATNIK.
            if (sales) {
                const auto pays = fb::readRow(db, tr,
                                              QStringLiteral("SELECT COALESCE(KTO_PLACI, 0) FROM KARTOD "
                                                             "WHERE KOD = :K"),
                                              {{QStringLiteral("K"), l.kod}});
                if (pays && (*pays)[0].toInt() == 1 && (*row)[1].toInt() > 0) {
                    holder = (*row)[1].toInt();
                    kod2 = l.kod;
                }
            }
            // Sales are booked in the month of the invoice date, the other kinds in the month of
            // the receipt date.
            const QDate monthOf = sales ? (*row)[2].toDate() : (*row)[3].toDate();
            // Amounts and dates are copied from the register row, while the payment columns start
            // at zero, blank or the zero date. The statement does not look for an existing item,
            // so the list has to name invoices that lack one.
            fb::execute(
                db, tr,
                QStringLiteral(
                    "INSERT INTO ZAPLATY (WSK_ARCH, NR_PACZKI, ROKMC, REJ, NUMFAK, NUMPOFAK, "
                    "DATA_FAKTURY, DATA_WPLYWU, DATA_DWP, TERM_ZAPL, WARTOSC, NETTO, PODATEK, TRASA, "
                    "JAKPLACI, FV, FANO, WART_WALUTA, KURS, SYM_WAL, KOD, KOD2, ROBR, DATA_WPISU, "
                    "KAUCJA, ZAPLATA, DATA_ZAPL, DOW_ZAPL, NR_KASY, NR_PACZKI2, KOMPUTER, OPERATOR, "
                    "ROZNICA_KURS, ZAPLATA_WALUTA, KURS_ZAPLATA, DO_KASY, D_KASY, DO_PRZEL, D_PRZEL) "
                    "SELECT 0, NR_PACZKI, :ROKMC, REJ, NUMFAK, NUMPOFAK, DATA_FAKTURY, DATA_WPLYWU, "
                    "DATA_DWP, TERM_ZAPL, WARTOSC, NETTO, PODATEK, TRASA, JAKPLACI, FV, FANO, "
                    "WART_WALUTA, KURS, SYM_WAL, :KOD, :KOD2, :ROBR, :DATA_WPISU, 0, 0, :ZERO, '', 0, "
                    "0, :KOMPUTER, :OPERATOR, 0, 0, 0, 'X', :ZERO, 'X', :ZERO FROM ") +
                    reg + QStringLiteral(" WHERE NR_PACZKI = :P"),
                {{QStringLiteral("ROKMC"), core::YearMonthText(monthOf)},
                 {QStringLiteral("KOD"), holder},
                 {QStringLiteral("KOD2"), kod2},
                 {QStringLiteral("ROBR"), sales ? 2 : 1},
                 {QStringLiteral("DATA_WPISU"), QDateTime::currentDateTime()},
                 {QStringLiteral("ZERO"), core::ZeroDate()},
                 {QStringLiteral("KOMPUTER"), core::ParamStore().StationNumber},
                 {QStringLiteral("OPERATOR"), operatorText()},
                 {QStringLiteral("P"), l.packet}});
        }
    });
}

// Leaves each listed invoice with one item that carries its value. All rows share one save, so a
// failure restores every item touched.
bool RemoveDuplicateItems(core::TdmZapis& writer, const data::DataSet& result, const QString& kind) {
    const QString reg = RegisterTableOf(kind);
    if (reg.isEmpty() || !result.active()) return false;
    struct Listed {
        qint64 kod, packet;
        int robr;
    };
    std::vector<Listed> listed;
    const int fKod = result.fieldIndex(QStringLiteral("KOD")),
              fRobr = result.fieldIndex(QStringLiteral("ROBR")),
              fPacket = result.fieldIndex(QStringLiteral("NR_PACZKI"));
    for (int r = 0; r < result.fetchedCount(); ++r)
        if (result.valueAt(r, fKod).toInt() > 0)
            listed.push_back({result.valueAt(r, fKod).toInt(), result.valueAt(r, fPacket).toInt(),
                              static_cast<int>(result.valueAt(r, fRobr).toInt())});
    return writer.RunSave([&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        for (const Listed& l : listed) {
            // The register row supplies the invoice's identity, and its packet number is the one
            // the items are brought into line with.
            const auto row =
                fb::readRow(db, tr,
                            QStringLiteral("SELECT NR_PACZKI, REJ, KOD, NUMFAK, DATA_FAKTURY FROM ") + reg +
                                QStringLiteral(" WHERE NR_PACZKI = :P"),
                            {{QStringLiteral("P"), l.packet}});
            if (!row) continue;
            const fb::Value invoicePacket = (*row)[0];
            // Items of zero value are left out: the payment copies that RepairPayment adds are not
            // duplicates, and items zeroed by an earlier run are not taken up again.
            fb::Query q(db, tr);
            // By key, so that the earliest item stays.
            q.setSql(QStringLiteral(
                "SELECT KLUCZ, ZAPLATA, NPRZEL, NR_PACZKI FROM ZAPLATY WHERE REJ = :REJ AND KOD "
                "= :KOD AND NUMFAK = :NUMFAK AND DATA_FAKTURY = :DATA AND ROBR = :ROBR AND "
                "WARTOSC <> 0 ORDER BY KLUCZ"));
            fb::bind(q, {{QStringLiteral("REJ"), (*row)[1]},
                         {QStringLiteral("KOD"), (*row)[2]},
                         {QStringLiteral("NUMFAK"), (*row)[3]},
                         {QStringLiteral("DATA"), (*row)[4]},
                         {QStringLiteral("ROBR"), l.robr}});
            // The rows are read to the end and the query closed before the same table is changed.
            std::vector<std::vector<fb::Value>> items;
            for (q.open(); !q.eof(); q.next())
                items.push_back(q.row());
            q.close();
            q.unprepare();
            for (size_t i = 0; i < items.size(); ++i) {
                // KLUCZ has to come first, because the delete below binds only the front
                // parameter.
                const fb::Params key = {{QStringLiteral("KLUCZ"), items[i][0]},
                                        {QStringLiteral("NR_PACZKI"), invoicePacket}};
                // The earliest item keeps its value and is written only when its packet number
                // differs from the register's.
                if (i == 0) {
                    if (items[i][3].toInt() != invoicePacket.toInt())
                        fb::execute(
                            db, tr,
                            QStringLiteral("UPDATE ZAPLATY SET NR_PACZKI = :NR_PACZKI WHERE KLUCZ = :KLUCZ"),
                            key);
                    continue;
                }
                // A duplicate goes only if it has neither a payment nor a NPRZEL; otherwise its
                // amounts are zeroed and the payment stays on record. With keys 5, 8 and 9 worth
                // 100 each and only 8 paid, 5 stays whole, 8 stays with value 0 and its payment,
                // and 9 is deleted.
                if (items[i][1].toMoney().isZero() && items[i][2].toString().trimmed().isEmpty())
                    fb::execute(db, tr, QStringLiteral("DELETE FROM ZAPLATY WHERE KLUCZ = :KLUCZ"),
                                {key.front()});
                else
                    fb::execute(
                        db, tr,
                        QStringLiteral("UPDATE ZAPLATY SET NR_PACZKI = :NR_PACZKI, WARTOSC = 0, NETTO = 0, "
                                       "PODATEK = 0 WHERE KLUCZ = :KLUCZ"),
                        key);
            }
        }
    });
}

// Brings the holder of a packet's items into line with its row in REJSPRZ. True needs both the
// commit and a register row; it does not tell whether any item carried that packet.
bool CopyPayer(core::TdmZapis& writer, int packet) {
    bool rewritten = false;
    const bool committed = writer.RunSave([&](core::Save& save) {
        rewritten = false;
        const auto row = fb::readRow(save.database(), save.transaction(),
                                     QStringLiteral("SELECT KOD, COALESCE(PLATNIK, 0) FROM REJSPRZ WHERE "
                                                    "NR_PACZKI = :P"),
                                     {{QStringLiteral("P"), packet}});
        // Without a register row nothing is written, and rewritten stays false even if the save
        // commits.
        if (!row) return;
        const qint64 kod = (*row)[0].toInt(), platnik = (*row)[1].toInt();
        // PLATNIK 40 and KOD 15 give KOD 40, KOD2 15; without a payer both columns get 15, whereas
        // AddMissingItems leaves KOD2 at 0 in that case. Every item of the packet is changed, paid
        // or not.
        fb::execute(save.database(), save.transaction(),
                    QStringLiteral("UPDATE ZAPLATY SET KOD = :KOD, KOD2 = :KOD2 WHERE NR_PACZKI = :P"),
                    {{QStringLiteral("KOD"), platnik != 0 ? platnik : kod},
                     {QStringLiteral("KOD2"), kod},
                     {QStringLiteral("P"), packet}});
        rewritten = true;
    });
    return committed && rewritten;
}

} // namespace payments::diagnostics
