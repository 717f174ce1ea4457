// Goods: the values a new goods row starts with, the stamp of a change for
// the web shop, the in-stock rule of the goods list and the price-list
// selection.
#include "base/types/DateText.h"
#include "masterdata/dFBKartoteki.h"

#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"

#include <QDate>
#include <QDateTime>
#include <memory>

namespace masterdata {

namespace {

// The current month as one number, year times 100 plus month: March 2024 gives 202403. Later
// months compare greater, and the day is not kept.
int yearMonthStamp() {
    const QDate d = QDate::currentDate();
    return d.year() * 100 + d.month();
}

} // namespace

// Replaces the display text of the field through its onGetText hook. A null or invalid time shows
// as empty text, and a field the data set lacks is skipped.
void ShowStampWithTime(data::DataSet& ds, const QString& field) {
    data::Field* f = ds.findField(field);
    if (!f) return;
    f->onGetText = [](const fb::Value& v) {
        const QDateTime t = v.toDateTime();
        if (v.isNull() || !t.isValid()) return QString();
        return t.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    };
}

void TdmFBKartoteki::setUpGoodsDatasets() {
    // Under InStockTag the goods list keeps only goods in stock in the current warehouse.
    data::DataSet& list = dataset(QStringLiteral("IBQueryAsort"));
    // The row is judged from the values handed in, not from the data set's current record. Without
    // the tag, or without an ASORT column, the row stays; under the tag a stock of zero or less
    // drops it.
    list.setRecordFilter([this](const data::DataSet& ds, const std::vector<fb::Value>& row) {
        if (ds.tag() != InStockTag) return true;
        const int i = ds.fieldIndex(QStringLiteral("ASORT"));
        if (i < 0) return true;
        return dm_.StockLevel(1, core::g().CurrentWarehouse, QString(), QString(),
                              row[static_cast<size_t>(i)].toString()) > 0;
    });

    // A change of a goods row is stamped for the web shop when the edit begins.
    data::DataSet& edit = dataset(QStringLiteral("IBTblAsort"));
    // The handler below outlives this method, so the flag it keeps between calls lives on the
    // heap, owned by the handler's copy of the pointer.
    auto wasEditing = std::make_shared<bool>(false);
    QObject::connect(&edit, &data::DataSet::stateChanged, &edit, [&edit, wasEditing] {
        const bool editing = edit.state() == data::DataSet::State::Edit;
        if (editing && !*wasEditing && core::UsesWebShopColumns() &&
            edit.fieldIndex(QStringLiteral("LUPDAT")) >= 0)
            edit.setValue(QStringLiteral("LUPDAT"), yearMonthStamp());
        *wasEditing = editing;
    });
}

void TdmFBKartoteki::applyGoodsNewRowValues(data::DataSet& ds) {
    auto set = [&](const QString& f, const fb::Value& v) {
        if (ds.fieldIndex(f) >= 0) ds.setValue(f, v);
    };
    // Columns are matched by a part of their upper-cased name, so "Cena_x" is set to 0. The named
    // values below come later and win if a column matches both.
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const QString name = ds.field(i).name.toUpper();
        if (name.contains(QStringLiteral("CENA")) || name.contains(QStringLiteral("PROC_NADW")))
            ds.setValue(i, 0);
        else if (name.contains(QStringLiteral("DATZMIA")))
            ds.setValue(i, core::ZeroDate());
    }
    set(QStringLiteral("GRUPA"), QString());
    set(QStringLiteral("JM"), QString());
    set(QStringLiteral("KOD_VAT"), QStringLiteral("23"));
    set(QStringLiteral("STAWKA_VAT"), 23);
    for (const char* f : {"WYBOR", "TYPASORT", "KOD_DOST", "NIEAKTYWNY", "NR_TATU", "SEKTOR", "LP_SEKTOR"})
        set(QString::fromLatin1(f), 0);
    set(QStringLiteral("OPERATOR"), LoginName());
    if (core::UsesCatalogueNumbers() || core::UsesContractorOwnerData()) set(QStringLiteral("WWW"), 0);
    if (core::UsesTillProductCodes()) {
        set(QStringLiteral("KOD_KASA"), QString());
        set(QStringLiteral("FLAGA1"), 1);
    }
    // Asked apart from the till-code profile above: this one empties KOD_KASA and leaves FLAGA1 as
    // it is.
    if (core::ClearsTillCodeOnNewGoods()) set(QStringLiteral("KOD_KASA"), QString());
}

// Resets the shared price-list state in the globals and returns an empty string. Kind keeps its
// earlier value unless the installation forces 1.
QString PreparePriceListSelection() {
    core::Globals& g = core::g();
    g.PriceListTime = QDateTime::currentDateTime();
    g.PriceListData.Counter1 = 0;
    g.PriceListData.Counter2 = 0;
    if (core::ForcesRetailPriceListKind()) g.PriceListData.Kind = 1;
    return {};
}

} // namespace masterdata
