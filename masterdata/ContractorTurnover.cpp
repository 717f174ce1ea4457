/*
 * Builds the SQL for one contractor's purchases or sales out of the per-year tables and keeps the
 * result lists that are opened from it. Compute() has to run first: it checks the years, builds
 * the statement texts when needed and opens the years and months lists. The Refresh methods then
 * take the current row of a master list and bind its values into the detail below it, and the Open
 * methods do the same for two extra lists over a single year. They all test checkedYears_, which
 * Compute() fills, so before a successful check of the years they open nothing.
 */
#include "masterdata/ContractorTurnover.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/SqlNames.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"

#include <functional>
#include <stdexcept>

namespace masterdata {

namespace {

const QString kNoData = QStringLiteral("Brak danych z tego roku");

// One select per year, so the years "2022" and "2023" give two selects with UNION ALL between
// them, and an empty list gives an empty text. A plain UNION would merge equal rows, and two
// identical stock lines would then show as one. The parameter names are the same in each branch,
// so a caller gives each value once.
QString unionOf(const QStringList& years, const std::function<QString(const QString&)>& perYear) {
    QStringList parts;
    for (const QString& y : years)
        parts << perYear(y);
    return parts.join(QStringLiteral(" UNION ALL "));
}

// Starts with a comma so that it can follow another column directly. The same text goes into the
// select list and into GROUP BY, which have to name the same columns or the server refuses the
// statement.
QString itemNames(bool secondName, const QString& alias) {
    return QStringLiteral(",") + alias + QStringLiteral(".Nazwa") +
           (secondName ? QStringLiteral(",") + alias + QStringLiteral(".Nazwa2") : QString());
}

QString stockSums(const QString& m) {
    return QStringLiteral("Sum(") + m + QStringLiteral("Ilosc) As Ilosc,Sum(") + m +
           QStringLiteral("Wartosc) As Wartosc,Sum(") + m + QStringLiteral("podatek) As Podatek,Sum(") + m +
           QStringLiteral("Wart_brutto) As Wart_brutto ");
}

} // namespace

// The alias is repeated before each column because the joined statements read two tables. "M" with
// Sale gives "M.TYPS=1 and M.robr=2 AND M.FANO<90"; an empty alias leaves out the dot too. There
// is no AND at either end, so callers add their own.
QString TurnoverSideFilter(TurnoverSide side, const QString& alias) {
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return side == TurnoverSide::Purchase ? a + QStringLiteral("TYPZ=1 and ") + a +
                                                QStringLiteral("robr=1 AND ") + a + QStringLiteral("FANO<90")
                                          : a + QStringLiteral("TYPS=1 and ") + a +
                                                QStringLiteral("robr=2 AND ") + a + QStringLiteral("FANO<90");
}

QStringList TurnoverYears(int fromYear, int lastYear) {
    QStringList years;
    for (int y = fromYear; y <= lastYear; ++y)
        years << QString::number(y);
    return years;
}

// Each statement is a list of two texts, the union and its ORDER BY, which reopen() joins with a
// line break. The ORDER BY stands once after the last select because it sorts the whole union, and
// it names columns by position.
TurnoverStatements BuildTurnoverStatements(const QStringList& years, TurnoverSide side, bool secondName) {
    TurnoverStatements s;
    const QString filter = TurnoverSideFilter(side);
    const QString filterM = TurnoverSideFilter(side, QStringLiteral("M"));
    const QString sums = QStringLiteral("Sum(Wartosc) As Wartosc,Sum(podatek) As Podatek,Sum(Wart_brutto) As "
                                        "Wart_brutto,Sum(Ilosc) As Ilosc ");
    s.years << unionOf(years, [&](const QString& y) {
        // The year is the first four characters of ROKMC, and positions 1 and 2 in the GROUP BY
        // are KOD and that year.
        return QStringLiteral("Select KOD,SUBSTRING(ROKMC FROM 1 FOR 4) AS ROK,") + sums +
               QStringLiteral(" from MAGA") + y + QStringLiteral(" Where KOD=:PKOD AND ") + filter +
               QStringLiteral(" Group by 1,2");
    }) << QStringLiteral("ORDER BY 2");
    s.months << unionOf(years, [&](const QString& y) {
        return QStringLiteral("Select KOD,ROKMC,") + sums + QStringLiteral(" from MAGA") + y +
               QStringLiteral(" Where KOD=:PKOD AND ") + filter + QStringLiteral(" Group by 1,2");
    }) << QStringLiteral("Order by 2");
    const QString names = itemNames(secondName, QStringLiteral("A"));
    // Stock lines are joined to the cards of their own year. The LEFT JOIN keeps a line whose item
    // has no card, with its name and unit NULL, so the sums still include it.
    auto from = [](const QString& y) {
        return QStringLiteral(" from MAGA") + y + QStringLiteral(" M LEFT JOIN KARTAS") + y +
               QStringLiteral(" A ON M.ASORT=A.ASORT");
    };
    s.itemsOfMonth << unionOf(years, [&](const QString& y) {
        return QStringLiteral("Select M.ROKMC,M.Asort") + names + QStringLiteral(",A.Jm,") +
               stockSums(QStringLiteral("M.")) + from(y) +
               QStringLiteral(" Where M.KOD=:KOD AND M.ROKMC=:ROKMC AND ") + filterM +
               QStringLiteral(" Group by M.ROKMC,M.Asort") + names + QStringLiteral(",A.Jm");
    }) << QStringLiteral("Order by 2");
    s.itemsOfYear << unionOf(years, [&](const QString& y) {
        return QStringLiteral("Select M.Asort") + names + QStringLiteral(",A.Jm,") +
               stockSums(QStringLiteral("M.")) + from(y) +
               QStringLiteral(" Where M.KOD=:KOD AND  SUBSTRING(ROKMC FROM 1 FOR 4)=:ROK AND ") + filterM +
               QStringLiteral(" Group by M.Asort") + names + QStringLiteral(",A.Jm");
    }) << QStringLiteral("Order by 1");
    // The contractor's code is bound like the other values rather than written into the text.
    s.documents << unionOf(years, [&](const QString& y) {
        // Nothing is summed here: each stock line is a row of its own, sorted by Data_Faktury.
        // With no join, the filter without an alias is enough.
        return QStringLiteral(
                   "Select Data_Faktury,Numfak,Ilosc,Cena_Netto,Wartosc,Procent_Upustu,Cena,Kod_vat,"
                   "Operator  from MAGA") +
               y + QStringLiteral(" Where KOD=:KOD AND ROKMC=:ROKMC AND ASORT=:ASORT AND ") + filter;
    }) << QStringLiteral("Order by 1");
    return s;
}

// The year is written into the table names, since those cannot be bound, so it must be a name that
// was already checked; OpenWholeYearItems() makes sure of that. The parts need no blanks at their
// ends because reopen() puts a line break between them.
QStringList WholeYearItemsStatement(const QString& year, TurnoverSide side) {
    return {QStringLiteral("Select M.ROKMC,M.Asort,A.Nazwa,A.Jm,") + stockSums(QStringLiteral("M.")) +
                QStringLiteral(" from MAGA") + year + QStringLiteral(" M LEFT JOIN KARTAS") + year +
                QStringLiteral(" A ON M.ASORT=A.ASORT"),
            QStringLiteral("Where M.KOD=:KOD AND ") + TurnoverSideFilter(side, QStringLiteral("M")),
            QStringLiteral("Group by M.ROKMC,M.Asort,A.Nazwa,A.Jm"),
            QStringLiteral("Order by M.Asort,M.RokMc")};
}

QStringList ItemDocumentsStatement(const QString& year, TurnoverSide side) {
    return {
        QStringLiteral("Select RokMc,Asort,Data_Faktury,Numfak,Ilosc,Cena_Netto,Wartosc,Procent_Upustu,Cena,"
                       "Kod_vat,Operator  from MAGA") +
            year,
        QStringLiteral("Where KOD=:KOD AND ASORT=:ASORT AND ") + TurnoverSideFilter(side),
        QStringLiteral("Order by Data_Faktury")};
}

// ---- the window's state ----

ContractorTurnover::ContractorTurnover(fb::Database& db)
    : db_(db), years_(db), months_(db), itemsOfYear_(db), itemsOfMonth_(db), documents_(db), wholeYear_(db),
      itemDocuments_(db) {}

ContractorTurnover::~ContractorTurnover() {
    closeAll();
}

// The details are closed before the lists they depend on.
void ContractorTurnover::closeAll() {
    for (data::OwnedList* l :
         {&itemDocuments_, &wholeYear_, &documents_, &itemsOfMonth_, &itemsOfYear_, &months_, &years_})
        l->close();
}

QString ContractorTurnover::Label() const {
    return QString::number(code) + QLatin1Char(' ') + name;
}

// Every list is opened through here, so a refused statement gives the same message whichever list
// it was for. The caller only has to stop on false.
bool ContractorTurnover::reopen(data::OwnedList& list, const QStringList& sql,
                                const data::OwnedList::Params& params) {
    // open() applies the display formats itself; formatting again would
    // only reset the attached grids a second time.
    if (list.open(sql.join(u'\n'), params)) return true;
    core::interaction().message(kNoData);
    return false;
}

bool ContractorTurnover::Compute() {
    core::WaitCursor cursor;
    closeAll();
    // Emptied before the check, so that after a failure the Refresh and Open methods do not go on
    // with the years of an earlier run.
    checkedYears_.clear();
    const QStringList years = TurnoverYears(fromYear, core::GetActiveYear().toInt());
    try {
        // Both tables of every year must be there; their names are then safe
        // to write. Tables are never dropped, so a year found once is not
        // looked up again when the window recomputes.
        fb::inOwnTransaction(
            db_,
            [&](fb::Transaction& tr) {
                // An exception for one year ends the loop, so a single missing table refuses the
                // whole range. With 2021 to 2023 and no table for 2022, 2021 stays remembered in
                // foundYears_ but the run still ends without data.
                for (const QString& y : years) {
                    if (!foundYears_.contains(y)) {
                        core::checkedYear(db_, tr, y, QStringLiteral("MAGA"));
                        core::checkedYear(db_, tr, y, QStringLiteral("KARTAS"));
                        foundYears_ << y;
                    }
                    checkedYears_ << y;
                }
            },
            fb::ReadOnlyOptions());
    } catch (const std::exception&) {
        // Drops the years that passed before the failure, so the test below covers both a failed
        // check and a range with no years in it.
        checkedYears_.clear();
    }
    if (checkedYears_.isEmpty()) {
        core::interaction().message(kNoData);
        return false;
    }
    // The statements are built only when the years, the direction or the
    // item names change.
    const bool secondName = core::ShowsSecondProductName();
    // For the years 2022 and 2023, sales and a single name the shape is "2022,2023S1". The
    // contractor's code is not part of it because it is bound, so another contractor reuses the
    // same texts.
    const QString shape =
        checkedYears_.join(u',') + (side == TurnoverSide::Sale ? u'S' : u'Z') + (secondName ? u'2' : u'1');
    if (shape != statementsShape_) {
        statements_ = BuildTurnoverStatements(checkedYears_, side, secondName);
        statementsShape_ = shape;
    }
    const data::OwnedList::Params byCode{{QStringLiteral("PKOD"), fb::Value(code)}};
    if (!reopen(years_, statements_.years, byCode) || !reopen(months_, statements_.months, byCode))
        return false;
    // These come last because they read the current rows of the two lists just opened. A refusal
    // in them shows its message but does not change the answer of Compute().
    RefreshItemsOfYear();
    RefreshItemsOfMonth();
    return true;
}

// Without a current year row the list is still read, with the contractor's own code and an empty
// ROK.
void ContractorTurnover::RefreshItemsOfYear() {
    if (checkedYears_.isEmpty()) return;
    data::DataSet& years = Years();
    const bool row = years.active() && !years.isEmpty();
    reopen(itemsOfYear_, statements_.itemsOfYear,
           {{QStringLiteral("KOD"), row ? years.value(QStringLiteral("KOD")) : fb::Value(code)},
            {QStringLiteral("ROK"), row ? years.value(QStringLiteral("ROK")) : fb::Value(QString())}});
}

// The documents are read again only after the items have opened, since they take their period and
// item from the current row of that list.
void ContractorTurnover::RefreshItemsOfMonth() {
    if (checkedYears_.isEmpty()) return;
    data::DataSet& months = Months();
    const bool row = months.active() && !months.isEmpty();
    if (reopen(
            itemsOfMonth_, statements_.itemsOfMonth,
            {{QStringLiteral("KOD"), row ? months.value(QStringLiteral("KOD")) : fb::Value(code)},
             {QStringLiteral("ROKMC"), row ? months.value(QStringLiteral("ROKMC")) : fb::Value(QString())}}))
        RefreshDocuments();
}

void ContractorTurnover::RefreshDocuments() {
    if (checkedYears_.isEmpty()) return;
    data::DataSet& items = ItemsOfMonth();
    const bool row = items.active() && !items.isEmpty();
    reopen(documents_, statements_.documents,
           {{QStringLiteral("KOD"), fb::Value(code)},
            {QStringLiteral("ROKMC"), row ? items.value(QStringLiteral("ROKMC")) : fb::Value(QString())},
            {QStringLiteral("ASORT"), row ? items.value(QStringLiteral("ASORT")) : fb::Value(QString())}});
}

// Only the year in fromYear is read, not the range. The test refuses a year changed since the last
// Compute(): after a run over 2022 to 2024, 2021 is turned down. The dataset belongs to this
// object and is closed by the next Compute() or Finish().
data::DataSet* ContractorTurnover::OpenWholeYearItems() {
    const QString y = QString::number(fromYear);
    if (!checkedYears_.contains(y)) {
        core::interaction().message(kNoData);
        return nullptr;
    }
    data::DataSet& years = Years();
    const bool row = years.active() && !years.isEmpty();
    if (!reopen(wholeYear_, WholeYearItemsStatement(y, side),
                {{QStringLiteral("KOD"), row ? years.value(QStringLiteral("KOD")) : fb::Value(code)}}))
        return nullptr;
    return &wholeYear_.dataSet();
}

// Without a checked year or a current item the answer is nullptr and no message; only a refused
// statement shows one. The item is bound from the current row of the items of the year.
data::DataSet* ContractorTurnover::OpenItemDocuments() {
    const QString y = QString::number(fromYear);
    data::DataSet& items = ItemsOfYear();
    if (!checkedYears_.contains(y) || !items.active() || items.isEmpty()) return nullptr;
    if (!reopen(itemDocuments_, ItemDocumentsStatement(y, side),
                {{QStringLiteral("KOD"), fb::Value(code)},
                 {QStringLiteral("ASORT"), items.value(QStringLiteral("ASORT"))}}))
        return nullptr;
    return &itemDocuments_.dataSet();
}

void ContractorTurnover::Finish() {
    closeAll();
}

} // namespace masterdata
