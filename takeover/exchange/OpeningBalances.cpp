/*
 * Replaces the opening balances of a register with the rows of a table file, all in one save. The
 * file is read and checked in full, then the register's earlier settlements and its ledger lines
 * marked BO are deleted, and each row is written twice: as a settlement in ZAPLATY and as a line
 * in the FK_ table of the active year. BalanceRow works out from the amounts which side a row is
 * on, and both writes use that answer, so the two tables agree. Failures are thrown out of the
 * save body instead of being returned.
 */
#include "takeover/exchange/OpeningBalances.h"

#include "base/types/DateText.h"
#include "core/db/SqlNames.h"
#include "core/desktop/LocalTable.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/helpers/SmallHelpers.h"
#include "core/lookups/AccountMasks.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "core/writer/detail/SaveRoutines.h"
#include "platform/db/Statements.h"
#include "takeover/exchange/DosSource.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

namespace takeover::exchange {

// The file must hold each of these, as readRow reads them all without asking first whether they
// are there.
const QStringList kOpeningBalanceColumns{
    QStringLiteral("KOD"),        QStringLiteral("NUMFAK"),     QStringLiteral("DATA_FAK"),
    QStringLiteral("DATA_WPLYW"), QStringLiteral("TERM_ZAPL"),  QStringLiteral("KWOTA_WN"),
    QStringLiteral("KWOTA_MA"),   QStringLiteral("WINIEN_ZAP"), QStringLiteral("MA_ZAP")};

namespace {

// Sides of a settlement: 1 a payable (suppliers), 2 a receivable (customers).
constexpr int kPayable = 1;
constexpr int kReceivable = 2;

struct BalanceRow {
    int code = 0;
    QString invoice;
    QDate issued, received, due;
    core::Decimal debit, credit, debitPaid, creditPaid;
    // The debit alone decides. A row with KWOTA_WN 0 is a payable even when KWOTA_MA is 0 too, and
    // its value is then 0.
    int side() const { return debit.unscaled() == 0 ? kPayable : kReceivable; }
    core::Decimal value() const { return side() == kReceivable ? debit : credit; }
    // A payment stands on the side opposite to the invoice, and an amount on the invoice's own
    // side is taken off it. A receivable with KWOTA_WN 1000, MA_ZAP 300 and WINIEN_ZAP 50 is paid
    // 250; a payable with KWOTA_MA 500, WINIEN_ZAP 200 and MA_ZAP 0 is paid 200. The result can be
    // negative.
    core::Decimal paid() const {
        return side() == kReceivable ? Minus(creditPaid, debitPaid) : Minus(debitPaid, creditPaid);
    }
};

// A cell that is no proper number or date throws RowFailure and ends the whole take-in, while a
// blank amount becomes 0 and a blank date the zero date.
BalanceRow readRow(const core::LocalTable& t, int r) {
    const SourceRow row(t, r, 2);
    BalanceRow b;
    b.code = static_cast<int>(row.integer(QStringLiteral("KOD")));
    b.invoice = row.plainText(QStringLiteral("NUMFAK"));
    b.issued = row.date(QStringLiteral("DATA_FAK"));
    b.received = row.date(QStringLiteral("DATA_WPLYW"));
    b.due = row.date(QStringLiteral("TERM_ZAPL"));
    b.debit = row.amount(QStringLiteral("KWOTA_WN"));
    b.credit = row.amount(QStringLiteral("KWOTA_MA"));
    b.debitPaid = row.amount(QStringLiteral("WINIEN_ZAP"));
    b.creditPaid = row.amount(QStringLiteral("MA_ZAP"));
    return b;
}

// Columns and values pair by position, so a new column needs its value at the same place in the
// second list. One bound value may serve two columns: :DW fills DATA_WPLYWU and DATA_DWP, :ZERO
// fills D_PRZEL and D_KASY.
const QString kSettlementInsert = QStringLiteral(
    "INSERT INTO ZAPLATY(NR_PACZKI, ROKMC, REJ, KOD, KOD2, ROBR, NUMFAK, NUMPOFAK, DATA_FAKTURY, "
    "DATA_WPLYWU, "
    "DATA_DWP, DATA_WPISU, TERM_ZAPL, WARTOSC, NETTO, PODATEK, ZAPLATA, DATA_ZAPL, DOW_ZAPL, NR_KASY, "
    "NR_PACZKI2, KONTO, KOMPUTER, OPERATOR, JAKPLACI, FV, FANO, WART_WALUTA, KURS, SYM_WAL, ROZNICA_KURS, "
    "ZAPLATA_WALUTA, KURS_ZAPLATA, WSK_ARCH, STATUS, D_PRZEL, D_KASY, DO_KASY, DO_PRZEL, TRASA) VALUES "
    "(0, :ROKMC, :REJ, :KOD, 0, :ROBR, :NUMFAK, '', :DF, :DW, :DW, :TERAZ, :TZ, :WARTOSC, 0, 0, :ZAPLATA, "
    ":DZ, "
    ":DOW, 0, 0, '', :KOMP, :OPER, 1, 1, 0, 0, 0, '', 0, 0, 0, 0, '', :ZERO, :ZERO, 'X', 'X', 0)");

// The table name is joined into the text because SQL takes no parameter for it. ZLECENIE 'BO' is
// the mark by which the next reading finds and deletes these lines, so it must match the condition
// of that delete.
QString ledgerInsert(const QString& table) {
    return QStringLiteral("INSERT INTO ") + table +
           QStringLiteral(
               " (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, KWOTA_WALUTA, KURS, SYM_WAL, TYP_FK, "
               "NR_DOWODU, NUMFAK, NUMPOFAK, NR_DOK, ZLECENIE, DATA, DATA_FAKTURY, DATA_WPLYWU, DATA_FAKOR, "
               "DATA_ZAPL, TERM_ZAPL, DATA_WPISU, TRESC, KOD, KOMPUTER, OPERATOR, KOL_REJ, NR_PACZKI, WSK, "
               "ROBR, SYMBOL_DOK, RODZ_REK) VALUES (:ROKMC, :REJ, :LP, :KONTO, :WN, :MA, 0, 0, '', '1', "
               "'BO', "
               ":NUMFAK, '', '', 'BO', :DATA, :DF, :DW, :ZERO, :ZERO, :TZ, :TERAZ, '', :KOD, :KOMP, :OPER, "
               "0, "
               "0, 0, :ROBR, 'PK', 0)");
}

} // namespace

bool ReadOpeningBalances(core::TdmZapis& zapis, const QString& fileName, int registerNo,
                         const std::function<void(int done, int total)>& progress) {
    const QString file = fileName.trimmed();
    if (core::FileMissingMessage(file)) return false;
    const QString period = core::ActivePeriod();
    const QDate monthStart = core::DateInActiveMonth(1);
    const QDate zero = core::ZeroDate();
    const QString login = core::g().UserLogin.left(12);
    const int station = core::ParamStore().StationNumber;
    return zapis.RunSave([&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // Stands before the deletes, so a closed period stops the take-in while both tables are
        // still untouched.
        save.refuseClosed(period);
        const QString table = QStringLiteral("FK_") + core::checkedYear(db, tr, core::GetActiveYear());
        core::LocalTable t;
        if (!t.open(file)) throw RowFailure(t.error());
        if (const auto missing = t.missingColumn(kOpeningBalanceColumns))
            throw RowFailure(QStringLiteral("Brak kolumny ") + missing->toUpper() +
                             QStringLiteral(" w pliku ") + file);
        // All rows are converted before anything is deleted, so a bad cell in the last row is
        // found while the old balances still stand. A file without rows passes too: the register
        // is then emptied and nothing is written.
        std::vector<BalanceRow> rows;
        rows.reserve(static_cast<size_t>(t.rowCount()));
        for (int r = 0; r < t.rowCount(); ++r)
            rows.push_back(readRow(t, r));
        const int total = static_cast<int>(rows.size());

        // Takes all settlements of the register whatever their period, including any that came
        // from elsewhere. The ledger delete below is narrower: it spares other periods and lines
        // without the BO mark.
        fb::execute(db, tr, QStringLiteral("DELETE FROM ZAPLATY WHERE REJ=:REJ"),
                    {{QStringLiteral("REJ"), registerNo}});
        fb::execute(db, tr,
                    QStringLiteral("DELETE FROM ") + table +
                        QStringLiteral(" WHERE ROKMC=:ROKMC AND REJ=:REJ AND ZLECENIE='BO'"),
                    {{QStringLiteral("ROKMC"), period}, {QStringLiteral("REJ"), registerNo}});
        // Taken once, so the rows of one reading carry the same DATA_WPISU in both tables.
        const QDateTime now = QDateTime::currentDateTime();

        fb::Query settlement(db, tr);
        settlement.setSql(kSettlementInsert);
        settlement.prepare();
        for (int i = 0; i < total; ++i) {
            const BalanceRow& b = rows[static_cast<size_t>(i)];
            const core::Decimal paid = b.paid();
            // Without a net payment the row gets the zero date and an empty DOW_ZAPL. Any other
            // amount, a negative one included, is marked BO and dated with the invoice's own date,
            // as the columns read hold no payment date.
            const bool anyPaid = paid.unscaled() != 0;
            fb::bind(settlement, {{QStringLiteral("ROKMC"), period},
                                  {QStringLiteral("REJ"), registerNo},
                                  {QStringLiteral("KOD"), b.code},
                                  {QStringLiteral("ROBR"), b.side()},
                                  {QStringLiteral("NUMFAK"), b.invoice},
                                  {QStringLiteral("DF"), b.issued},
                                  {QStringLiteral("DW"), b.received},
                                  {QStringLiteral("TERAZ"), now},
                                  {QStringLiteral("TZ"), b.due},
                                  {QStringLiteral("WARTOSC"), b.value()},
                                  {QStringLiteral("ZAPLATA"), anyPaid ? paid : core::Decimal()},
                                  {QStringLiteral("DZ"), anyPaid ? b.issued : zero},
                                  {QStringLiteral("DOW"), anyPaid ? QStringLiteral("BO") : QString()},
                                  {QStringLiteral("KOMP"), station},
                                  {QStringLiteral("OPER"), login},
                                  {QStringLiteral("ZERO"), zero}});
            settlement.execute();
            // Counts from 1 to the total here and once more in the ledger loop, so a caller sees
            // the progress run twice.
            if (progress) progress(i + 1, total);
        }

        fb::Query line(db, tr);
        line.setSql(ledgerInsert(table));
        line.prepare();
        // A contractor's account is looked up once, however many invoices he has.
        QHash<qint64, QString> accounts;
        const auto accountOf = [&](int side, int code) {
            // The side is 1 or 2, so four places for each code keep the pairs apart: code 7 gives
            // 29 and 30, code 8 gives 33 and 34. The cast comes before the multiplication, so a
            // large code cannot overflow int.
            const qint64 key = static_cast<qint64>(code) * 4 + side;
            auto it = accounts.constFind(key);
            if (it == accounts.constEnd())
                it = accounts.insert(key, core::ContractorSettlementAccount(side, code));
            return *it;
        };
        // Goes through the rows in file order again, so LP_REJ is the row's place in the file,
        // counted from 1.
        for (int i = 0; i < total; ++i) {
            const BalanceRow& b = rows[static_cast<size_t>(i)];
            // Both amounts go in as the file holds them, without the paid part, which only the
            // settlement carries. DATA is the first day of the active month, while DATA_FAKTURY
            // keeps the invoice's own date.
            fb::bind(line, {{QStringLiteral("ROKMC"), period},
                            {QStringLiteral("REJ"), registerNo},
                            {QStringLiteral("LP"), i + 1},
                            {QStringLiteral("KONTO"), accountOf(b.side(), b.code)},
                            {QStringLiteral("WN"), b.debit},
                            {QStringLiteral("MA"), b.credit},
                            {QStringLiteral("NUMFAK"), b.invoice},
                            {QStringLiteral("DATA"), monthStart},
                            {QStringLiteral("DF"), b.issued},
                            {QStringLiteral("DW"), b.received},
                            {QStringLiteral("ZERO"), zero},
                            {QStringLiteral("TZ"), b.due},
                            {QStringLiteral("TERAZ"), now},
                            {QStringLiteral("KOD"), b.code},
                            {QStringLiteral("KOMP"), station},
                            {QStringLiteral("OPER"), login},
                            {QStringLiteral("ROBR"), b.side()}});
            line.execute();
            if (progress) progress(i + 1, total);
        }
    });
}

} // namespace takeover::exchange
