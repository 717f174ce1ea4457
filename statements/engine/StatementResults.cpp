/*
 * Supports the screen of stored statement results: ViewOf settles the captions and the report
 * number, OpenResults lists the rows of one side, and the remaining functions correct, lock,
 * delete or recompute them. Their common state is the table BILRAWYN, where one row carries both
 * sides of a statement, and tab 2 means side 2 while any other tab means side 1. Nothing here
 * reopens the list after a change. A manual amount on a calculated row has to be locked before the
 * next recompute if it is to last.
 */
#include "statements/engine/StatementResults.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "statements/engine/StatementComputation.h"
#include "statements/engine/StatementDefinitions.h"

#include <QStringList>

namespace statements {

namespace {

const QString kOpeningCaption = QStringLiteral("Też przeliczać BO");

// The names must match the placeholders in the WHERE clauses of FixAmount and SetRowLock, which
// add their one value to this list.
fb::Params rowKey(const QString& type, const QString& report, int lp) {
    return {{QStringLiteral("TYPRAP"), type}, {QStringLiteral("NRRAP"), report}, {QStringLiteral("LP"), lp}};
}

// Asks as every deletion asks, then runs the delete in its own transaction.
bool confirmedDelete(core::TdmBazaFB& dm, const QString& description, const QString& sql,
                     const fb::Params& params) {
    const QString text = QStringLiteral("Czy na pewno skasować? ") + u'\n' + description + u'\n' +
                         QStringLiteral("Operacji nie będzie można odwołać !!!");
    // Any answer other than Yes leaves the data alone. False is returned for a refusal and for a
    // failed delete alike; only the failure shows a message.
    if (core::interaction().question(text, QString(), {core::Answer::Yes, core::Answer::No},
                                     core::Answer::Yes, core::Answer::No) != core::Answer::Yes)
        return false;
    const fb::Outcome done = fb::tryInOwnTransaction(
        dm.IBDatabaseZORV(), [&](fb::Transaction& tr) { fb::execute(dm.IBDatabaseZORV(), tr, sql, params); });
    if (!done.ok) core::interaction().message(done.error);
    return done.ok;
}

// The five passes over the calculated rows; the block's parameters are the
// type, the report number and whether the previous amounts are rewritten.
const char* const kRecomputeBlock = R"(EXECUTE BLOCK (TYP VARCHAR(4) = ?, NR VARCHAR(9) = ?, BO SMALLINT = ?)
AS
DECLARE PASS INTEGER = 0;
DECLARE ROWLP INTEGER;
DECLARE KOL INTEGER;
DECLARE F VARCHAR(200);
DECLARE P INTEGER;
DECLARE Q INTEGER;
DECLARE TERM VARCHAR(200);
DECLARE FAC INTEGER;
DECLARE N INTEGER;
DECLARE S1 DOUBLE PRECISION;
DECLARE S2 DOUBLE PRECISION;
DECLARE A1 DOUBLE PRECISION;
DECLARE A2 DOUBLE PRECISION;
BEGIN
  WHILE (PASS < 5) DO
  BEGIN
    FOR SELECT LP, KOLUMNA, REPLACE(SUBSTRING(COALESCE(FORMULA, '') FROM 1 FOR 200), ' ', '')
        FROM DEFBILRA WHERE TYPRAP = :TYP AND TYPWIERSZA = 1
        INTO :ROWLP, :KOL, :F DO
    BEGIN
      S1 = 0;
      S2 = 0;
      FAC = 1;
      P = POSITION('[' IN F);
      WHILE (P > 0) DO
      BEGIN
        Q = POSITION(']', F, P);
        IF (Q = 0) THEN LEAVE;
        TERM = SUBSTRING(F FROM P + 1 FOR Q - P - 1);
        IF (TERM SIMILAR TO '[0-9]{1,9}') THEN
        BEGIN
          N = CAST(TERM AS INTEGER);
          A1 = NULL;
          A2 = NULL;
          SELECT FIRST 1 IIF(:KOL = 2, KWOTA2_1, KWOTA1_1), IIF(:KOL = 2, KWOTA2_2, KWOTA1_2)
            FROM BILRAWYN WHERE TYPRAP = :TYP AND NRRAP = :NR AND LP = :N
            INTO :A1, :A2;
          S1 = S1 + FAC * COALESCE(A1, 0);
          S2 = S2 + FAC * COALESCE(A2, 0);
        END
        IF (SUBSTRING(F FROM Q + 1 FOR 1) = '-') THEN FAC = -1; ELSE FAC = 1;
        P = POSITION('[', F, Q);
      END
      IF (KOL = 2) THEN
        UPDATE BILRAWYN SET KWOTA2_2 = :S2, KWOTA2_1 = IIF(:BO = 1, :S1, KWOTA2_1)
          WHERE TYPRAP = :TYP AND NRRAP = :NR AND LP = :ROWLP AND COALESCE(BLOK2, 0) = 0;
      ELSE
        UPDATE BILRAWYN SET KWOTA1_2 = :S2, KWOTA1_1 = IIF(:BO = 1, :S1, KWOTA1_1)
          WHERE TYPRAP = :TYP AND NRRAP = :NR AND LP = :ROWLP AND COALESCE(BLOK1, 0) = 0;
    END
    PASS = PASS + 1;
  END
END)";

} // namespace

QString RecalcCaption(bool sameMonthComparison) {
    return sameMonthComparison ? QStringLiteral("Przeliczać też KWOTA1") : kOpeningCaption;
}

// Sets what all types share, then returns early for other reports and balance sheets, so
// everything after the second return concerns income statements only. Values not assigned on a
// path keep the defaults of StatementView.
StatementView ViewOf(const QString& type, const QString& fiscalYear, const QDate& activeMonth,
                     bool sameMonthComparison) {
    StatementView v;
    // Any day of the month will do as input, since the period's ends are derived from the first:
    // for 17 April, 1 May less one day gives 30 April.
    const QDate first(activeMonth.year(), activeMonth.month(), 1);
    const QDate last = first.addMonths(1).addDays(-1);
    const QDate january(activeMonth.year(), 1, 1);
    const ReportNumbers numbers = ReportNumbersOf(type, sameMonthComparison, fiscalYear, activeMonth.month());
    v.report = numbers.report;
    v.comparison = numbers.comparison;
    v.openingBoxCaption = kOpeningCaption;
    v.fontParam = QStringLiteral("SizeKwotyBIL");
    if (IsOtherReport(type)) {
        v.caption = QStringLiteral("RAPORT");
        v.firstTabTitle = QStringLiteral("OBROTY");
        // The list of an other report has no previous amount, so there is nothing for the box to
        // decide.
        v.openingBoxVisible = false;
        v.showsReportTitle = true;
        v.printDescription = QStringLiteral(" za okres od ") + core::FormatDateDMY(january) +
                             QStringLiteral(" do ") + core::FormatDateDMY(last);
        return v;
    }
    if (!IsIncomeType(type)) {
        v.caption = QStringLiteral("BILANS");
        v.firstTabTitle = QStringLiteral("AKTYWA");
        v.secondTab = true;
        v.printDescription = QStringLiteral("sporządzony na dzień ") + core::FormatDateDMY(last);
        return v;
    }
    v.fontParam = QStringLiteral("SizeKwotyRAWYN");
    v.firstTabTitle = QStringLiteral("RACHUNEK WYNIKÓW");
    // RW1M covers the active month alone, the other income types the year up to its end: in March
    // the text starts at 1 March for the former and at 1 January for the latter.
    v.printDescription = QStringLiteral("za okres od ") +
                         core::FormatDateDMY(type == QStringLiteral("RW1M") ? first : january) +
                         QStringLiteral(" do ") + core::FormatDateDMY(last);
    // An income type outside these four keeps the shared values and gets no caption here.
    if (type == QStringLiteral("RWP")) {
        v.caption = QStringLiteral("RACHUNEK WYNIKÓW - wariant porównawczy");
        v.comparisonItems = true;
        v.openingBoxCaption = RecalcCaption(sameMonthComparison);
    } else if (type == QStringLiteral("RWK")) {
        v.caption = QStringLiteral("RACHUNEK WYNIKÓW - wariant kalkulacyjny");
    } else if (type == QStringLiteral("RWM")) {
        v.caption = QStringLiteral("RACHUNEK WYNIKÓW");
        v.openingBoxTicked = true;
    } else if (type == QStringLiteral("RW1M")) {
        // Outside January the previous amounts are always rewritten.
        v.caption = QStringLiteral("RACHUNEK WYNIKÓW");
        v.openingBoxTicked = true;
        // The box is hidden outside January but stays ticked, so its state still says that
        // previous amounts are rewritten. In January it is shown and can be unticked.
        v.openingBoxVisible = activeMonth.month() == 1;
    }
    return v;
}

// The name depends on the kind and not on the exact type, so exports of RWP and RWK share one file
// name.
QString ExportFileNameOf(const QString& type) {
    if (IsOtherReport(type)) return QStringLiteral("Raport.xls");
    if (IsIncomeType(type)) return QStringLiteral("Rachunek.xls");
    return QStringLiteral("Bilans.xls");
}

// Both sides are selected under the same aliases, so one grid serves either tab;
// StoredAmountColumn leads from an alias back to the stored column. Rows with DRUK of 0 are not
// listed, yet they remain in the table and RecomputeCalculatedRows still counts them.
void OpenResults(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const QString& type,
                 const QString& report, int tab) {
    const QString c = tab == 2 ? QStringLiteral("2") : QStringLiteral("1");
    // The comma belongs to the fragment, so leaving the column out still gives valid SQL. For tab
    // 2 it reads KWOTA2_1 AS KWOTA1, followed by KWOTA2_2 AS KWOTA2.
    const QString previous =
        IsOtherReport(type) ? QString() : QStringLiteral("KWOTA") + c + QStringLiteral("_1 AS KWOTA1,");
    // The data set is closed before its transaction ends, and a new transaction is started for the
    // reading, so that the list does not go on showing the state of the old one.
    ds.close();
    if (tr.active()) tr.commit();
    tr.start();
    ds.setDatabase(&db, &tr);
    ds.setSql(
        {QStringLiteral("SELECT ROKMC, LP, ID%1 AS ID, OPIS%1 AS OPIS, %2 KWOTA%1_2 AS KWOTA2, "
                        "BOLD%1 AS BOLD, BLOK%1 AS BLOK, E_SPR1, E_SPR2, KLUCZ")
             .arg(c, previous),
         QStringLiteral("FROM BILRAWYN WHERE TYPRAP = :TYPRAP AND NRRAP = :NRRAP AND DRUK%1 = 1").arg(c),
         QStringLiteral("ORDER BY LP")});
    ds.setParam(QStringLiteral("TYPRAP"), type);
    ds.setParam(QStringLiteral("NRRAP"), report);
    ds.open();
}

ResultList::ResultList(fb::Database& db) : list_(db) {}

void ResultList::open(const QString& type, const QString& report, int tab) {
    list_.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        OpenResults(ds, db, tr, type, report, tab);
    });
}

void ResultList::close() {
    list_.close();
}

// Translates a grid column into the stored one, ignoring case: KWOTA1 on tab 2 is KWOTA2_1. Any
// other column, such as OPIS, gives an empty name, by which FixAmount knows that it is not an
// amount.
QString StoredAmountColumn(int tab, const QString& gridColumn) {
    const QString c = tab == 2 ? QStringLiteral("2") : QStringLiteral("1");
    if (gridColumn.compare(QStringLiteral("KWOTA1"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("KWOTA") + c + QStringLiteral("_1");
    if (gridColumn.compare(QStringLiteral("KWOTA2"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("KWOTA") + c + QStringLiteral("_2");
    return {};
}

// The column name cannot be a bound parameter and is joined into the SQL, so it may only come from
// StoredAmountColumn. True says that the update ran, not that a row matched. The lock flag is not
// consulted.
bool FixAmount(fb::Database& db, const QString& type, const QString& report, int lp, int tab,
               const QString& gridColumn, double amount) {
    const QString column = StoredAmountColumn(tab, gridColumn);
    if (column.isEmpty()) return false;
    fb::Params p = rowKey(type, report, lp);
    p << std::pair{QStringLiteral("KWOTA"), fb::Value(amount)};
    fb::execute(db,
                QStringLiteral("UPDATE BILRAWYN SET ") + column +
                    QStringLiteral(" = :KWOTA WHERE TYPRAP = :TYPRAP AND NRRAP = :NRRAP AND LP = :LP"),
                p);
    return true;
}

// The lock is kept per side, so locking a row on one tab leaves its other side open to
// recomputing. The recompute treats a null flag as unlocked.
void SetRowLock(fb::Database& db, const QString& type, const QString& report, int lp, int tab, bool locked) {
    fb::Params p = rowKey(type, report, lp);
    p << std::pair{QStringLiteral("BLOK"), fb::Value(locked ? 1 : 0)};
    fb::execute(db,
                QStringLiteral("UPDATE BILRAWYN SET ") +
                    (tab == 2 ? QStringLiteral("BLOK2") : QStringLiteral("BLOK1")) +
                    QStringLiteral(" = :BLOK WHERE TYPRAP = :TYPRAP AND NRRAP = :NRRAP AND LP = :LP"),
                p);
}

// The key names the whole row, so its amounts on both sides go, whichever tab it was chosen on.
bool DeleteResultRow(core::TdmBazaFB& dm, int key, const QString& description) {
    return confirmedDelete(dm, description, QStringLiteral("DELETE FROM BILRAWYN WHERE KLUCZ = :K"),
                           {{QStringLiteral("K"), key}});
}

// Selects by ROKMC, not by NRRAP as the other functions do, so all rows of the type stored under
// that period are deleted whatever their report number.
bool DeletePeriodReport(core::TdmBazaFB& dm, const QString& type, const QString& period) {
    return confirmedDelete(dm, type + u' ' + period,
                           QStringLiteral("DELETE FROM BILRAWYN WHERE ROKMC = :P AND TYPRAP = :T"),
                           {{QStringLiteral("P"), period}, {QStringLiteral("T"), type}});
}

// Sums the [n] references of each calculated row from the stored amounts of the same side. The
// sign after a bracket applies to the next term: "[10]-[20]+[30]" over 100, 40 and 5 gives 65. A
// reference to a row that does not exist counts as 0. Rows are read in no fixed order, so five
// passes let a chain of five calculated levels settle. A locked row keeps its amount but still
// feeds the others.
void RecomputeCalculatedRows(fb::Database& db, const QString& type, const QString& report,
                             bool alsoPrevious) {
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        // The block marks its own variables with colons, which must not be taken for named
        // parameters. Its three question marks are therefore filled by position, in the order
        // type, report number, flag.
        q.setParamCheck(false);
        q.setSql(QString::fromUtf8(kRecomputeBlock));
        q.setParam(0, type);
        q.setParam(1, report);
        // With 0 only the current amounts are rewritten, and each previous amount is set to
        // itself.
        q.setParam(2, alsoPrevious ? 1 : 0);
        q.execute();
    });
}

} // namespace statements
