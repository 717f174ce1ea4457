// The writers of a report line's save that go beyond one invoice: the rows
// of a several-invoices line with their sum row, the items of prepayments,
// compensation notes and incoming transfers, and the new invoices typed into
// the list. Everything runs in IBTRFK, the save's one transaction; an item
// that fails is logged and ends in a core::WriteError, and the save rolls
// the whole line back.

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "cash/lines/SettlementAmounts.h"
#include "cash/lines/dRap1Poz.h"
#include "cash/reports/dRaportKasa.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/lookups/AccountMasks.h"
#include "core/lookups/RegisterType.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"
#include "platform/db/StoredProc.h"
#include "platform/db/ValueOf.h"

#include <QDateTime>
#include <QHash>

namespace cash {

namespace {

using amounts::decimal;
using amounts::four;
using amounts::kScale;

// The month is padded to two digits, so periods sort correctly as text: March 2024 is "2024.03".
QString periodOf(const QDate& d) {
    return QStringLiteral("%1.%2").arg(d.year()).arg(d.month(), 2, 10, QLatin1Char('0'));
}

// The currency side of a payment row written from the line: the line's currency amount, with the sign of
// the paid amount, and the rate cut to four places when rates are kept with fewer than five; nothing for a
// line in złoty.
struct CurrencyPart {
    std::int64_t amount = 0;
    core::Decimal rate{0, kScale};
};

// The columns of a payment row that name the cash line paying it and the workstation writing it.
fb::Params cashLineColumns(const QString& proof, int cashRegister, qint64 package) {
    return {{QStringLiteral("DOW_ZAPL"), proof},
            {QStringLiteral("NR_KASY"), cashRegister},
            {QStringLiteral("NR_PACZKI2"), package},
            {QStringLiteral("ZERO"), core::ZeroDate()},
            {QStringLiteral("KOMPUTER"), core::g().SessionNumber},
            {QStringLiteral("OPERATOR"), core::g().UserLogin.left(12)}};
}

CurrencyPart currencyPartOf(const TLineFields& line, std::int64_t paid) {
    CurrencyPart c;
    if (line.inCurrency) {
        c.amount = four(line.receiptInCurrency) + four(line.paymentInCurrency);
        // The line keeps its currency amounts apart from the direction of the payment. A paid
        // amount of -400 with 100 in currency therefore gives -100; for a positive one the amount
        // stays as entered.
        if (paid < 0) c.amount = -std::abs(c.amount);
        c.rate = core::ExchangeRateDecimals() < 5 ? line.rate.rescaled(kScale) : line.rate;
    }
    return c;
}

} // namespace

// Finds the register in which a prepayment or a new invoice of the given side is written. A stored
// setting wins; without one the user is asked, provided the installation asks and a picker is set.
// Otherwise, or when nothing is picked, the result is 0. An answer is not remembered, so a
// several-invoices save can ask again for its next row.
int TdmRap1Poz::PrepaymentRegister(int side) {
    const int stored = core::ParamStore().ReadInteger(side == 2 ? QStringLiteral("RejPrzedplat_Sprz")
                                                                : QStringLiteral("RejPrzedplat_Zak"),
                                                      0, core::ScopeGlobal);
    if (stored != 0) return stored;
    if (!core::AsksPrepaymentRegister() || !PickRecord) return 0;
    // The choice list is read in a read-only transaction of its own, so the save's transaction is
    // not involved in it.
    fb::Database& db = dm_.IBDatabaseZORV();
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    data::DataSet list;
    list.setDatabase(&db, &tr);
    list.setSql(
        QStringLiteral("Select REJ,NAZWA FROM REJESTRY Where NIEAKTYWNY=0 AND ") +
        core::RegisterTypeCondition(side == 2 ? core::RegisterKind::Sales : core::RegisterKind::Purchase) +
        QStringLiteral(" ORDER BY 1"));
    list.open();
    int chosen = 0;
    if (!list.isEmpty() && PickRecord(list, QString::fromUtf8("Do jakiego rejestru wpisać przedpłatę ?")))
        chosen = static_cast<int>(list.value(QStringLiteral("REJ")).toInt());
    list.close();
    tr.end();
    return chosen;
}

namespace {

// The contractor's route codes (TRASA, TRASA_LOG), 0 and 0 without one.
std::pair<qint64, qint64> routeOf(fb::Database& db, fb::Transaction& tr, int contractor) {
    if (contractor == 0) return {0, 0};
    const auto row = fb::readRow(db, tr, QStringLiteral("SELECT TRASA, TRASA_LOG FROM KARTOD WHERE KOD=:KOD"),
                                 {{QStringLiteral("KOD"), contractor}});
    if (!row) return {0, 0};
    // An empty route column counts as 0, the same as a contractor who is not found.
    return {row->at(0).isNull() ? 0 : row->at(0).toInt(), row->at(1).isNull() ? 0 : row->at(1).toInt()};
}

// The row packages of a line, drawn as the key routine draws one
// (PNEWKLUCZYK), in the line's own transaction: a generator needs no commit,
// and like any key they are not given back on a rollback.
std::vector<qint64> drawKeys(fb::Database& db, fb::Transaction& tr, int count) {
    std::vector<qint64> keys;
    if (count <= 0) return keys;
    keys.reserve(static_cast<size_t>(count));
    fb::StoredProc sp(db, tr);
    sp.setName(QStringLiteral("PNEWKLUCZYK"));
    // One execution yields one key, so the procedure runs as many times as there are packages
    // needed.
    for (int i = 0; i < count; ++i) {
        sp.execute();
        keys.push_back(sp.field(QStringLiteral("NewId")).toInt());
    }
    return keys;
}

} // namespace

// Writes the line's prepayment as a payment row with no invoice value. The amount is signed from
// the point of view of the side: a receipt is positive for sales and a payment is positive for
// purchases, while money moving the other way becomes negative. The caller's FANO is stored as
// given.
void TdmRap1Poz::WpiszPrzedplate(int fano) {
    try {
        fb::Database& db = dm_.IBDatabaseZORV();
        fb::Transaction& tr = dane_.IBTRFK();
        const int side = ChosenInvoice.ROBR;
        const int reg = PrepaymentRegister(side);
        std::int64_t a = four(F.receipt);
        std::int64_t b = four(F.payment);
        // Money paid out on the sales side is a negative receipt: a payment of 200 becomes -200.
        // The purchase case below mirrors it, so a receipt of 50 is stored as -50.
        if (side == 2 && b != 0) {
            a = -b;
            b = 0;
        }
        if (side == 1 && a != 0) {
            b = -a;
            a = 0;
        }
        // After the two adjustments the amount stands on the side's own field, and this picks
        // whichever of the two is filled.
        const std::int64_t paid = a != 0 ? a : b;
        const int contractor = static_cast<int>(core::StrToIntSafe(F.contractor.trimmed()));
        const auto [route, routeLog] = routeOf(db, tr, contractor);
        const auto [inCurrency, rate] = currencyPartOf(F, paid);
        const QDate d = F.operationDate;
        // The operation date serves as invoice, receipt, due and payment date through the one
        // parameter D, and the line's rate fills both rate columns. The value columns are literal
        // zeros because only the payment is real.
        fb::execute(
            db, tr,
            QStringLiteral(
                "INSERT INTO ZAPLATY(NR_PACZKI,ROKMC,REJ,KOD,KOD2,ROBR,NUMFAK,NUMPOFAK,NR_NOTY,"
                "DATA_FAKTURY,DATA_WPLYWU,DATA_DWP,DATA_WPISU,TERM_ZAPL,TRASA,TRASA_LOG,"
                "WARTOSC,NETTO,PODATEK,ZAPLATA,DATA_ZAPL,DOW_ZAPL,NR_KASY,NR_PACZKI2,DO_KASY,D_KASY,DO_PRZEL,"
                "D_PRZEL,KOMPUTER,OPERATOR,KOMP_ZAPL,JAKPLACI,FV,FANO,STATUS,KONTO,WART_WALUTA,KURS,SYM_WAL,"
                "ZAPLATA_WALUTA,KURS_ZAPLATA,ROZNICA_KURS,WSK_ARCH) VALUES "
                "(:NR_PACZKI,:ROKMC,:REJ,:KOD,0,:ROBR,"
                ":NUMFAK,'','',:D,:D,:D,:DATA_WPISU,:D,:TRASA,:TRASA_LOG,0,0,0,:ZAPLATA,:D,:DOW_ZAPL,:NR_"
                "KASY,"
                ":NR_PACZKI2,'X',:ZERO,'',:ZERO,:KOMPUTER,:OPERATOR,:KOMPUTER,1,1,:FANO,'','',0,:KURS,:SYM_"
                "WAL,"
                ":ZAPLATA_WALUTA,:KURS,0,0)"),
            fb::Params{{QStringLiteral("NR_PACZKI"), newKey()},
                       {QStringLiteral("ROKMC"), periodOf(d)},
                       {QStringLiteral("REJ"), reg},
                       {QStringLiteral("KOD"), contractor},
                       {QStringLiteral("ROBR"), side},
                       {QStringLiteral("NUMFAK"), F.invoiceNumber},
                       {QStringLiteral("D"), d},
                       {QStringLiteral("DATA_WPISU"), QDateTime::currentDateTime()},
                       {QStringLiteral("TRASA"), route},
                       {QStringLiteral("TRASA_LOG"), routeLog},
                       {QStringLiteral("ZAPLATA"), decimal(paid)}} +
                cashLineColumns(UstalDowodZaplaty(), Register, Package) +
                fb::Params{{QStringLiteral("FANO"), fano},
                           {QStringLiteral("KURS"), rate},
                           {QStringLiteral("SYM_WAL"), F.inCurrency ? F.currencySymbol : QString()},
                           {QStringLiteral("ZAPLATA_WALUTA"), decimal(inCurrency)}});
    } catch (const fb::Error& e) {
        // Errors for which the save can be repeated pass through unchanged, so the code that
        // repeats it still recognises them. Others are logged and reported as a failed write.
        if (repeatsSave(e)) throw;
        dm_.LogOperation(QStringLiteral("FK"), QStringLiteral("Przedpl"), e.text());
        throw core::WriteError();
    }
}

// Writes an incoming transfer as a payment row with side 3, register 0 and FANO 72 fixed in the
// statement. It follows the same steps as WpiszPrzedplate but asks for no register.
void TdmRap1Poz::WpiszTransfer() {
    try {
        fb::Database& db = dm_.IBDatabaseZORV();
        fb::Transaction& tr = dane_.IBTRFK();
        const std::int64_t w = four(F.payment);
        // Here the sign depends on the direction alone: a payment of 300 is stored as -300, and a
        // receipt is stored as it is.
        const std::int64_t paid = w != 0 ? -w : four(F.receipt);
        const int contractor = static_cast<int>(core::StrToIntSafe(F.contractor.trimmed()));
        const auto route = routeOf(db, tr, contractor).first;
        const auto [inCurrency, rate] = currencyPartOf(F, paid);
        const QDate d = F.operationDate;
        fb::execute(
            db, tr,
            QStringLiteral(
                "INSERT INTO ZAPLATY(NR_PACZKI,ROKMC,REJ,KOD,KOD2,ROBR,NUMFAK,NUMPOFAK,NR_NOTY,"
                "DATA_FAKTURY,DATA_WPLYWU,DATA_DWP,DATA_WPISU,TERM_ZAPL,TRASA,"
                "WARTOSC,NETTO,PODATEK,ZAPLATA,DATA_ZAPL,DOW_ZAPL,NR_KASY,NR_PACZKI2,DO_KASY,D_KASY,DO_PRZEL,"
                "D_PRZEL,KOMPUTER,OPERATOR,KOMP_ZAPL,JAKPLACI,FV,FANO,STATUS,KONTO,WART_WALUTA,KURS,SYM_WAL,"
                "ZAPLATA_WALUTA,KURS_ZAPLATA,ROZNICA_KURS,WSK_ARCH) VALUES (:NR_PACZKI,:ROKMC,0,:KOD,0,3,"
                ":NUMFAK,'','',:D,:D,:D,:DATA_WPISU,:D,:TRASA,0,0,0,:ZAPLATA,:D,:DOW_ZAPL,:NR_KASY,"
                ":NR_PACZKI2,'X',:ZERO,'',:ZERO,:KOMPUTER,:OPERATOR,:KOMPUTER,1,1,72,'','',0,:KURS,'',"
                ":ZAPLATA_WALUTA,:KURS,0,0)"),
            fb::Params{{QStringLiteral("NR_PACZKI"), newKey()},
                       {QStringLiteral("ROKMC"), periodOf(d)},
                       {QStringLiteral("KOD"), contractor},
                       {QStringLiteral("NUMFAK"), F.invoiceNumber},
                       {QStringLiteral("D"), d},
                       {QStringLiteral("DATA_WPISU"), QDateTime::currentDateTime()},
                       {QStringLiteral("TRASA"), route},
                       {QStringLiteral("ZAPLATA"), decimal(paid)}} +
                cashLineColumns(UstalDowodZaplaty(), Register, Package) +
                fb::Params{{QStringLiteral("KURS"), rate},
                           {QStringLiteral("ZAPLATA_WALUTA"), decimal(inCurrency)}});
    } catch (const fb::Error& e) {
        if (repeatsSave(e)) throw;
        dm_.LogOperation(QStringLiteral("FK"), QStringLiteral("Transfer"), e.text());
        throw core::WriteError();
    }
}

// Writes the rows of a several-invoices line and empties the list while doing so. A row with an
// amount gets its entry in the report, then either a payment row of its own (#PP) or a settlement
// of its invoice. Account turnovers, the sum row and the report totals follow after the last row.
// Failures of single rows are collected and raised as one WriteError at the very end.
void TdmRap1Poz::ZapiszWplatyKilkuFaktur() {
    step(QStringLiteral("Zapis F3"));
    data::DataSet& list = Invoices();
    if (!list.active()) return;
    // Run first to bring the tag up to date; it holds the number of rows with a payment and
    // decides below on WSK and on the sum row.
    RecalcSeveralInvoicesTotals();
    const int paidRows = list.tag();
    fb::Database& db = dm_.IBDatabaseZORV();
    fb::Transaction& tr = dane_.IBTRFK();
    data::DataSet& fk = dane_.IBtblFk();
    const int lineContractor = static_cast<int>(core::StrToIntSafe(F.contractor.trimmed()));
    const auto [lineRoute, lineRouteLog] = routeOf(db, tr, lineContractor);
    // Taken once before the loop, as ChosenInvoice is refilled for each row; the rows and the sum
    // row then share one payment date.
    const QDate paymentDate = ChosenInvoice.DATA_ZAPL;
    // A row that fails is logged and the others still written; the line fails at the end.
    bool failed = false;
    std::int64_t sales = 0;
    std::int64_t purchases = 0;
    list.disableControls();
    // One package per paid row and one more per new invoice.
    int needed = 0;
    // Counts what the loop below will draw. An ordinary invoice, a #PP row and a #SPRZ row need 1
    // + 1 + 2 = 4 packages. This condition and the draws in the loop must stay in step: with too
    // few keys, at() throws.
    for (int i = 0; list.moveTo(i); ++i) {
        if (four(list.value(QStringLiteral("WPLATA"))) == 0) continue;
        const QString kind = list.value(QStringLiteral("RODZAJ")).toString().trimmed();
        needed += kind.contains(u'#') && kind != u"#PP" ? 2 : 1;
    }
    const std::vector<qint64> keys = drawKeys(db, tr, needed);
    // A line of many invoices asks once whether there is any block to lift.
    noActiveBlocks_ = !fb::exists(db, tr, QStringLiteral("SELECT 1 FROM BLOKADY WHERE STATUS=1"));
    QHash<QString, std::pair<std::int64_t, std::int64_t>> turnovers;
    // A hash has no dependable order, so the accounts are also listed as they first appear, and
    // the turnovers are written in that order.
    QStringList turnoverOrder;
    size_t nextKey = 0;
    // Inside this method the name means the lambda, which hands out the packages drawn above one
    // after another.
    const auto newKey = [&] { return keys.at(nextKey++); };
    list.first();
    // The loop consumes the list: a row is removed once handled, the next one becomes current, and
    // the end is reached when none is left. It must not step forward itself.
    while (!list.isEmpty() && list.recNo() >= 0) {
        const std::int64_t w = four(list.value(QStringLiteral("WPLATA")));
        // Rows without a payment, including the blank row at the end, are dropped without being
        // written.
        if (w == 0) {
            list.remove();
            continue;
        }
        const int kod = static_cast<int>(list.value(QStringLiteral("KOD")).toInt());
        const int side = static_cast<int>(list.value(QStringLiteral("ROBR")).toInt());
        const QString number = list.value(QStringLiteral("NUMFAK")).toString();
        // ChosenInvoice takes over the current row for the settlement step, which is passed only a
        // mode and a package. KLUCZYK is also needed later to find the row again.
        ChosenInvoice.KLUCZYK = static_cast<int>(list.value(QStringLiteral("KLUCZYK")).toInt());
        ChosenInvoice.KOD = kod;
        ChosenInvoice.ROBR = side;
        ChosenInvoice.DATA_FAKTURY = fb::zeroDateIfNull(list.value(QStringLiteral("DATA_FAKTURY")));
        ChosenInvoice.DATA_WPLYWU = fb::zeroDateIfNull(list.value(QStringLiteral("DATA_WPLYWU")));
        ChosenInvoice.DATA_DWP = fb::zeroDateIfNull(list.value(QStringLiteral("DATA_DWP")));
        ChosenInvoice.NUMFAK = number;
        ChosenInvoice.KONTO = list.value(QStringLiteral("KONTO")).toString().trimmed();
        // The routes were read once for the line's contractor and are used for the rows as well; a
        // row without a contractor gets 0.
        const qint64 route = kod != 0 ? lineRoute : 0;
        const qint64 routeLog = kod != 0 ? lineRouteLog : 0;
        const QString account = !ChosenInvoice.KONTO.isEmpty() ? ChosenInvoice.KONTO
                                                               : core::ContractorSettlementAccount(side, kod);
        // Sales amounts go to credit and purchase amounts to debit, and a negative amount moves to
        // the opposite column: 100 on side 2 is credit 100, -40 on side 1 is credit 40. The sums
        // keep the sign, so here sales are 100 and purchases -40.
        std::int64_t debit = 0;
        std::int64_t credit = 0;
        if (side == 2) {
            (w > 0 ? credit : debit) = std::abs(w);
            sales += w;
        } else if (side == 1 || side == 3) {
            (w > 0 ? debit : credit) = std::abs(w);
            purchases += w;
        }
        // The same package is stored in the report entry and in the payment, which links the two.
        const qint64 rowPackage = newKey();
        const bool note = list.value(QStringLiteral("TONOTA")).toInt() == 1;
        fk.append();
        // The defaults go in straight after the append, so that the values set below replace them
        // and not the other way round.
        reports_.FillNewLineDefaults();
        fk.setValue(QStringLiteral("KWOTA_WN"), decimal(debit));
        fk.setValue(QStringLiteral("KWOTA_MA"), decimal(credit));
        fk.setValue(QStringLiteral("TRESC"),
                    ((note ? QStringLiteral("Nota:") : QStringLiteral("Fa-ra:")) + ContractorName)
                        .left(core::DescriptionWidth()));
        fk.setValue(QStringLiteral("NUMFAK"), number);
        fk.setValue(QStringLiteral("NR_DOK"), F.documentNumber);
        fk.setValue(QStringLiteral("SYMBOL_DOK"), F.symbol);
        fk.setValue(QStringLiteral("LP_REJ"), core::StrToIntSafe(F.lineNumber));
        fk.setValue(QStringLiteral("KOD"), kod);
        fk.setValue(QStringLiteral("ROBR"), side);
        fk.setValue(QStringLiteral("DATA_FAKTURY"), ChosenInvoice.DATA_FAKTURY);
        fk.setValue(QStringLiteral("DATA_ZAPL"), paymentDate);
        fk.setValue(QStringLiteral("KONTO"), account);
        // Rows of a line that also gets a sum row carry 3; a single paid row stands alone and
        // carries 0.
        fk.setValue(QStringLiteral("WSK"), paidRows >= 2 ? 3 : 0);
        fk.setValue(QStringLiteral("NR_PACZKI2"), rowPackage);
        fk.post();
        // One of the two amounts is zero, so their sum is the absolute amount paid.
        if (side == 1)
            MarkTransferItemRealised(kod, number, core::Money::fromDecimal(decimal(debit + credit)),
                                     paymentDate, ChosenInvoice.DATA_FAKTURY);
        // The month turnovers are added per account once the rows are written,
        // in the same transaction: the same sums with one update per account.
        if (!turnovers.contains(account)) turnoverOrder << account;
        turnovers[account].first += debit;
        turnovers[account].second += credit;
        core::interaction().processEvents();

        const QString kind = list.value(QStringLiteral("RODZAJ")).toString().trimmed();
        const QDate d = F.operationDate;
        // Values shared by the two INSERT statements below. The invoice dates are taken from the
        // list as stored there, not from ChosenInvoice, where an empty date has become the zero
        // date.
        const fb::Params common = {
            {QStringLiteral("ROKMC"), periodOf(d)},
            {QStringLiteral("KOD"), kod},
            {QStringLiteral("ROBR"), side},
            {QStringLiteral("NUMFAK"), number},
            {QStringLiteral("DATA_FAKTURY"), list.value(QStringLiteral("DATA_FAKTURY"))},
            {QStringLiteral("DATA_WPLYWU"), list.value(QStringLiteral("DATA_WPLYWU"))},
            {QStringLiteral("DATA_DWP"), list.value(QStringLiteral("DATA_DWP"))},
            {QStringLiteral("DATA_WPISU"), QDateTime::currentDateTime()},
            {QStringLiteral("TERM_ZAPL"), d},
            {QStringLiteral("ZERO"), core::ZeroDate()},
            {QStringLiteral("KOMPUTER"), core::g().SessionNumber},
            {QStringLiteral("OPERATOR"), core::g().UserLogin.left(12)},
            {QStringLiteral("TRASA"), route},
            {QStringLiteral("TRASA_LOG"), routeLog},
        };
        // A prepayment or note has no invoice to settle, so its payment row is inserted complete,
        // with a value of zero and the signed amount. FANO 6 marks a note and 5 a prepayment.
        if (kind == u"#PP") {
            try {
                fb::Params params = common;
                params += {{QStringLiteral("NR_PACZKI"), rowPackage},
                           {QStringLiteral("REJ"), PrepaymentRegister(side)},
                           {QStringLiteral("ZAPLATA"), decimal(w)},
                           {QStringLiteral("DATA_ZAPL"), d},
                           {QStringLiteral("DOW_ZAPL"), UstalDowodZaplaty()},
                           {QStringLiteral("NR_KASY"), Register},
                           {QStringLiteral("FANO"), note ? 6 : 5},
                           {QStringLiteral("KONTO"), account}};
                fb::execute(
                    db, tr,
                    QStringLiteral(
                        "INSERT INTO ZAPLATY(NR_PACZKI,ROKMC,REJ,KOD,KOD2,ROBR,NUMFAK,NUMPOFAK,NR_NOTY,"
                        "DATA_FAKTURY,DATA_WPLYWU,DATA_DWP,DATA_WPISU,TERM_ZAPL,"
                        "WARTOSC,NETTO,PODATEK,ZAPLATA,DATA_ZAPL,DOW_ZAPL,NR_KASY,NR_PACZKI2,DO_KASY,D_KASY,"
                        "DO_PRZEL,D_PRZEL,KOMPUTER,OPERATOR,KOMP_ZAPL,JAKPLACI,FV,FANO,WART_WALUTA,KURS,SYM_"
                        "WAL,"
                        "STATUS,KONTO,ZAPLATA_WALUTA,KURS_ZAPLATA,WSK_ARCH,TRASA,TRASA_LOG) VALUES "
                        "(:NR_PACZKI,:ROKMC,:REJ,:KOD,0,:ROBR,:NUMFAK,'','',:DATA_FAKTURY,:DATA_WPLYWU,:DATA_"
                        "DWP,"
                        ":DATA_WPISU,:TERM_ZAPL,0,0,0,:ZAPLATA,:DATA_ZAPL,:DOW_ZAPL,:NR_KASY,:NR_PACZKI,'X',:"
                        "ZERO,"
                        "'',:ZERO,:KOMPUTER,:OPERATOR,:KOMPUTER,1,1,:FANO,0,0,'','',:KONTO,0,0,0,:TRASA,"
                        ":TRASA_LOG)"),
                    params);
            } catch (const fb::Error& e) {
                dm_.LogOperation(QStringLiteral("FK"), QStringLiteral("PP"), e.text());
                failed = true;
            }
        } else {
            const bool newInvoice = kind.contains(u'#');
            // A new invoice is inserted with its value and no payment, under a package of its own.
            // It has to exist before the settlement below, which then pays it like any other
            // invoice.
            if (newInvoice) {
                try {
                    fb::Params params = common;
                    params += {{QStringLiteral("NR_PACZKI"), newKey()},
                               {QStringLiteral("REJ"), PrepaymentRegister(side)},
                               {QStringLiteral("WARTOSC"), list.value(QStringLiteral("WARTOSC"))}};
                    fb::execute(
                        db, tr,
                        QStringLiteral(
                            "INSERT INTO ZAPLATY(NR_PACZKI,ROKMC,REJ,KOD,KOD2,ROBR,NUMFAK,NUMPOFAK,NR_NOTY,"
                            "DATA_FAKTURY,DATA_WPLYWU,DATA_DWP,DATA_WPISU,TERM_ZAPL,WARTOSC,NETTO,PODATEK,"
                            "DO_KASY,D_KASY,DO_PRZEL,D_PRZEL,KOMPUTER,OPERATOR,JAKPLACI,FV,FANO,WART_WALUTA,"
                            "KURS,SYM_WAL,STATUS,KONTO,WSK_ARCH,TRASA,TRASA_LOG) VALUES "
                            "(:NR_PACZKI,:ROKMC,:REJ,"
                            ":KOD,0,:ROBR,:NUMFAK,'','',:DATA_FAKTURY,:DATA_WPLYWU,:DATA_DWP,:DATA_WPISU,"
                            ":TERM_ZAPL,:WARTOSC,:WARTOSC,0,'X',:ZERO,'',:ZERO,:KOMPUTER,:OPERATOR,1,1,0,0,0,"
                            "'',"
                            "'','',0,:TRASA,:TRASA_LOG)"),
                        params);
                } catch (const fb::Error& e) {
                    dm_.LogOperation(QStringLiteral("FK"), QStringLiteral("NowaFa"), e.text());
                    failed = true;
                }
            }
            // The flag is raised just for this one settlement, so the next row is not treated as a
            // new invoice.
            newInvoicePayment_ = newInvoice;
            try {
                // An installed hook replaces the standard settlement entirely. A WriteError from
                // either is noted, and the remaining rows are still written.
                if (hooks().AktualizujZaplaty)
                    hooks().AktualizujZaplaty(*this, 2, rowPackage);
                else
                    AktualizujZaplaty(2, rowPackage);
            } catch (const core::WriteError&) {
                failed = true;
            }
            newInvoicePayment_ = false;
            // The settlement may have moved the list. Without going back by key, the removal below
            // could delete a row that has not been written yet.
            list.locate(QStringLiteral("KLUCZYK"), {ChosenInvoice.KLUCZYK});
        }
        list.remove();
    }
    for (const QString& account : turnoverOrder)
        updateMonth(account, core::Money::fromDecimal(decimal(turnovers[account].first)),
                    core::Money::fromDecimal(decimal(turnovers[account].second)));
    // With two or more paid rows the line gets a closing entry holding the balance of sales less
    // purchases. Sales 100 and purchases 30 put 70 in credit; the reverse puts 70 in debit. It has
    // a blank account and WSK 5, and it is not added to the turnovers, which already contain the
    // rows themselves.
    if (paidRows >= 2) {
        const std::int64_t d = sales - purchases;
        fk.append();
        reports_.FillNewLineDefaults();
        fk.setValue(QStringLiteral("KWOTA_MA"), decimal(d > 0 ? d : 0));
        fk.setValue(QStringLiteral("KWOTA_WN"), decimal(d <= 0 ? -d : 0));
        fk.setValue(QStringLiteral("TRESC"), QStringLiteral("Suma wpłat"));
        fk.setValue(QStringLiteral("NUMFAK"), QStringLiteral("SUMA WPL:"));
        fk.setValue(QStringLiteral("NR_DOK"), F.documentNumber);
        fk.setValue(QStringLiteral("SYMBOL_DOK"), F.symbol);
        fk.setValue(QStringLiteral("LP_REJ"), core::StrToIntSafe(F.lineNumber));
        // The contractor is the one left in ChosenInvoice by the rows written above.
        fk.setValue(QStringLiteral("KOD"), ChosenInvoice.KOD);
        fk.setValue(QStringLiteral("KONTO"), QStringLiteral(" "));
        fk.setValue(QStringLiteral("WSK"), 5);
        fk.setValue(QStringLiteral("TYP_FK"), QStringLiteral("0"));
        fk.setValue(QStringLiteral("DATA_ZAPL"), paymentDate);
        fk.post();
    }
    // The answer about blocks was read for this save alone, so later settlements must not rely on
    // it.
    noActiveBlocks_ = false;
    if (paidRows >= 1) reports_.AdjustReportTotals(1);
    // The list is empty now, so the sums shown for it are cleared as well.
    SeveralTotal = SeveralReceipts = SeveralPayments = SeveralCurrencyTotal = core::Money();
    list.enableControls();
    // Thrown last, once the flags, sums and controls are back in order. The rows written so far
    // are undone by the save's rollback.
    if (failed) throw core::WriteError();
}

} // namespace cash
