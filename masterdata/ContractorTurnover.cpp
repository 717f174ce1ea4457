#include "masterdata/ContractorTurnover.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/SqlNames.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"

#include <functional>
#include <stdexcept>

namespace masterdata {

namespace {

const QString kNoData = QStringLiteral("Brak danych z tego roku");

QString unionOf(const QStringList& years, const std::function<QString(const QString&)>& perYear) {
    QStringList parts;
    for (const QString& y : years)
        parts << perYear(y);
    return parts.join(QStringLiteral(" UNION ALL "));
}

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

TurnoverStatements BuildTurnoverStatements(const QStringList& years, TurnoverSide side, bool secondName) {
    TurnoverStatements s;
    const QString filter = TurnoverSideFilter(side);
    const QString filterM = TurnoverSideFilter(side, QStringLiteral("M"));
    const QString sums = QStringLiteral("Sum(Wartosc) As Wartosc,Sum(podatek) As Podatek,Sum(Wart_brutto) As "
                                        "Wart_brutto,Sum(Ilosc) As Ilosc ");
    s.years << unionOf(years, [&](const QString& y) {
        return QStringLiteral("Select KOD,SUBSTRING(ROKMC FROM 1 FOR 4) AS ROK,") + sums +
               QStringLiteral(" from MAGA") + y + QStringLiteral(" Where KOD=:PKOD AND ") + filter +
               QStringLiteral(" Group by 1,2");
    }) << QStringLiteral("ORDER BY 2");
    s.months << unionOf(years, [&](const QString& y) {
        return QStringLiteral("Select KOD,ROKMC,") + sums + QStringLiteral(" from MAGA") + y +
               QStringLiteral(" Where KOD=:PKOD AND ") + filter + QStringLiteral(" Group by 1,2");
    }) << QStringLiteral("Order by 2");
    const QString names = itemNames(secondName, QStringLiteral("A"));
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
        return QStringLiteral(
                   "Select Data_Faktury,Numfak,Ilosc,Cena_Netto,Wartosc,Procent_Upustu,Cena,Kod_vat,"
                   "Operator  from MAGA") +
               y + QStringLiteral(" Where KOD=:KOD AND ROKMC=:ROKMC AND ASORT=:ASORT AND ") + filter;
    }) << QStringLiteral("Order by 1");
    return s;
}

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
    : db_(db), tr_(std::make_unique<fb::Transaction>(db, fb::ReadOnlyOptions())) {
    for (auto* p : {&years_, &months_, &itemsOfYear_, &itemsOfMonth_, &documents_}) {
        *p = std::make_unique<data::DataSet>();
        (*p)->setDatabase(&db_, tr_.get());
    }
}

ContractorTurnover::~ContractorTurnover() {
    for (auto* p : {&documents_, &itemsOfMonth_, &itemsOfYear_, &months_, &years_})
        (*p)->close();
    tr_->end();
}

QString ContractorTurnover::Label() const {
    return QString::number(code) + QLatin1Char(' ') + name;
}

bool ContractorTurnover::reopen(data::DataSet& ds) {
    try {
        // open() applies the display formats itself; formatting again would
        // only reset the attached grids a second time.
        ds.open();
        return true;
    } catch (const fb::Error&) {
        ds.close();
        core::interaction().message(kNoData);
        return false;
    }
}

bool ContractorTurnover::Compute() {
    core::WaitCursor cursor;
    for (auto* p : {&documents_, &itemsOfMonth_, &itemsOfYear_, &months_, &years_})
        (*p)->close();
    tr_->end();
    checkedYears_.clear();
    const QStringList years = TurnoverYears(fromYear, core::GetActiveYear().toInt());
    try {
        tr_->start();
        // Both tables of every year must be there; their names are then safe
        // to write. Tables are never dropped, so a year found once is not
        // looked up again when the window recomputes.
        for (const QString& y : years) {
            if (!foundYears_.contains(y)) {
                core::checkedYear(db_, *tr_, y, QStringLiteral("MAGA"));
                core::checkedYear(db_, *tr_, y, QStringLiteral("KARTAS"));
                foundYears_ << y;
            }
            checkedYears_ << y;
        }
    } catch (const std::exception&) {
        checkedYears_.clear();
    }
    if (checkedYears_.isEmpty()) {
        core::interaction().message(kNoData);
        return false;
    }
    // The statements are set (and prepared again) only when the years, the
    // direction or the item names change; otherwise the prepared ones serve.
    const bool secondName = core::ShowsSecondProductName();
    const QString shape =
        checkedYears_.join(u',') + (side == TurnoverSide::Sale ? u'S' : u'Z') + (secondName ? u'2' : u'1');
    if (shape != statementsShape_) {
        const TurnoverStatements s = BuildTurnoverStatements(checkedYears_, side, secondName);
        years_->setSql(s.years);
        months_->setSql(s.months);
        itemsOfYear_->setSql(s.itemsOfYear);
        itemsOfMonth_->setSql(s.itemsOfMonth);
        documents_->setSql(s.documents);
        statementsShape_ = shape;
    }
    years_->setParam(QStringLiteral("PKOD"), fb::Value(code));
    months_->setParam(QStringLiteral("PKOD"), fb::Value(code));
    if (!reopen(*years_) || !reopen(*months_)) return false;
    RefreshItemsOfYear();
    RefreshItemsOfMonth();
    return true;
}

void ContractorTurnover::RefreshItemsOfYear() {
    if (checkedYears_.isEmpty()) return;
    itemsOfYear_->close();
    const bool row = years_->active() && !years_->isEmpty();
    itemsOfYear_->setParam(QStringLiteral("KOD"),
                           row ? years_->value(QStringLiteral("KOD")) : fb::Value(code));
    itemsOfYear_->setParam(QStringLiteral("ROK"),
                           row ? years_->value(QStringLiteral("ROK")) : fb::Value(QString()));
    reopen(*itemsOfYear_);
}

void ContractorTurnover::RefreshItemsOfMonth() {
    if (checkedYears_.isEmpty()) return;
    itemsOfMonth_->close();
    const bool row = months_->active() && !months_->isEmpty();
    itemsOfMonth_->setParam(QStringLiteral("KOD"),
                            row ? months_->value(QStringLiteral("KOD")) : fb::Value(code));
    itemsOfMonth_->setParam(QStringLiteral("ROKMC"),
                            row ? months_->value(QStringLiteral("ROKMC")) : fb::Value(QString()));
    if (reopen(*itemsOfMonth_)) RefreshDocuments();
}

void ContractorTurnover::RefreshDocuments() {
    if (checkedYears_.isEmpty()) return;
    documents_->close();
    const bool row = itemsOfMonth_->active() && !itemsOfMonth_->isEmpty();
    documents_->setParam(QStringLiteral("KOD"), fb::Value(code));
    documents_->setParam(QStringLiteral("ROKMC"),
                         row ? itemsOfMonth_->value(QStringLiteral("ROKMC")) : fb::Value(QString()));
    documents_->setParam(QStringLiteral("ASORT"),
                         row ? itemsOfMonth_->value(QStringLiteral("ASORT")) : fb::Value(QString()));
    reopen(*documents_);
}

bool ContractorTurnover::OpenWholeYearItems(data::DataSet& ds) {
    const QString y = QString::number(fromYear);
    if (!checkedYears_.contains(y)) {
        core::interaction().message(kNoData);
        return false;
    }
    ds.close();
    ds.setDatabase(&db_, tr_.get());
    ds.setSql(WholeYearItemsStatement(y, side));
    const bool row = years_->active() && !years_->isEmpty();
    ds.setParam(QStringLiteral("KOD"), row ? years_->value(QStringLiteral("KOD")) : fb::Value(code));
    return reopen(ds);
}

bool ContractorTurnover::OpenItemDocuments(data::DataSet& ds) {
    const QString y = QString::number(fromYear);
    if (!checkedYears_.contains(y) || !itemsOfYear_->active() || itemsOfYear_->isEmpty()) return false;
    ds.close();
    ds.setDatabase(&db_, tr_.get());
    ds.setSql(ItemDocumentsStatement(y, side));
    ds.setParam(QStringLiteral("KOD"), fb::Value(code));
    ds.setParam(QStringLiteral("ASORT"), itemsOfYear_->value(QStringLiteral("ASORT")));
    return reopen(ds);
}

void ContractorTurnover::Finish() {
    for (auto* p : {&documents_, &itemsOfMonth_, &itemsOfYear_, &months_, &years_})
        (*p)->close();
    tr_->end();
}

} // namespace masterdata
