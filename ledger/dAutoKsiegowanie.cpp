/*
 * Keeps an in-memory set of candidate class-5 accounts over which a class-4 amount is spread.
 * Class5Pattern turns a class-4 account into a LIKE pattern, FillClass5Decrees appends the
 * matching accounts, and the dialog callback lets the amounts be completed. Class5Amounts and
 * Class5Sum then read the result, and DifferenceText compares it with the class-4 total. Fills add
 * to the rows already there, so OpenClass5Set has to come first when a new spread begins.
 */
#include "ledger/dAutoKsiegowanie.h"

#include "base/types/NumberMask.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/globals/ModuleInstance.h"
#include "core/helpers/Periods.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "schema/tempdb/InvoiceWorkTables.h"

namespace ledger {

namespace {

core::ModuleInstance<TdmAutoKsiegowanie> g_instance("dmAutoKsiegowanie not created");

const QString kKwota = QStringLiteral("KWOTA");
const QString kKwota4 = QStringLiteral("KWOTA4");

// Padding to 15 characters keeps the three amounts of DifferenceText in one column; a longer text
// is left whole.
QString padded(core::Money m) {
    return core::FormatNumberMask(m.toDecimal(), QStringLiteral("### ### ##0.00")).rightJustified(15, u' ');
}

} // namespace

TdmAutoKsiegowanie& dmAutoKsiegowanie() {
    return g_instance.get();
}
bool hasDmAutoKsiegowanie() {
    return g_instance.has();
}
void setDmAutoKsiegowanie(TdmAutoKsiegowanie* instance) {
    g_instance.set(instance);
}

TdmAutoKsiegowanie::TdmAutoKsiegowanie(core::TdmBazaFB& dm)
    : dm_(dm), dekrety5_(std::make_unique<data::DataSet>()) {
    data::DataSet& ds = *dekrety5_;
    ds.addFieldDef(kKwota, data::FieldKind::Fixed, 0, 2);
    ds.addFieldDef(QStringLiteral("KONTO"), data::FieldKind::String, 20);
    ds.addFieldDef(QStringLiteral("Nazwa"), data::FieldKind::String, 30);
    ds.addFieldDef(QStringLiteral("KONTO4"), data::FieldKind::String, 20);
    ds.addFieldDef(kKwota4, data::FieldKind::Fixed, 0, 2);
    ds.addFieldDef(QStringLiteral("LP"), data::FieldKind::Float);
}

// Defined here because the header only forward-declares DataSet, and the unique_ptr needs the
// complete type to delete it.
TdmAutoKsiegowanie::~TdmAutoKsiegowanie() = default;

void TdmAutoKsiegowanie::OpenClass5Set() {
    // Without a connected temporary database this step is skipped; the set itself does not depend
    // on it.
    if (schema::hasDmBazaFBTemp() && schema::dmBazaFBTemp().connected())
        schema::dmBazaFBTemp().PrepareTempTable(QStringLiteral("TEMP_DEKR5"), schema::TempDekr5Definition());
    dekrety5_->close();
    dekrety5_->open();
}

void TdmAutoKsiegowanie::CloseClass5Set() {
    dekrety5_->close();
}

bool TdmAutoKsiegowanie::Class5SetOpen() const {
    return dekrety5_->active();
}

// With "5;2" and "401-12-3" the segment is characters 5 and 6, "12", and the pattern is "5___12":
// the class digit, three free positions, the segment.
QString TdmAutoKsiegowanie::Class5Pattern(const QString& parameter, const QString& account4) {
    const int semi = parameter.indexOf(u';');
    if (semi < 0) return {};
    bool okP = false;
    bool okL = false;
    const int p = parameter.left(semi).trimmed().toInt(&okP);
    // At most two characters after the semicolon are read as the length.
    const int l = parameter.mid(semi + 1, 2).trimmed().toInt(&okL);
    // Position 1 is the class digit, which the pattern fixes as "5", so a segment can start at 2
    // at the earliest; a smaller position would also make the count of "_" negative.
    if (!okP || !okL || p < 2 || l < 1) return {};
    return QStringLiteral("5") + QString(p - 2, u'_') + account4.mid(p - 1, l);
}

int TdmAutoKsiegowanie::FillClass5Decrees(const QString& pattern, const QString& account4,
                                          core::Money debit) {
    if (!dekrety5_->active()) dekrety5_->open();
    fb::Database& db = dm_.IBDatabaseZORV();
    const QString table =
        QStringLiteral("KONTA") + core::checkedYear(db, core::GetActiveYear(), QStringLiteral("KONTA"));
    // The matches are collected before a row is appended, because the amount of each row depends
    // on how many there are.
    std::vector<std::pair<QString, QString>> found;
    {
        fb::Transaction tr(db, fb::ReadOnlyOptions());
        tr.start();
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("Select Konto,nazwa from ") + table +
                 QStringLiteral(" where KONTO LIKE :WZOR Order by konto"));
        q.setParam(QStringLiteral("WZOR"), pattern);
        for (q.open(); !q.eof(); q.next())
            found.emplace_back(q.field(0).toString().trimmed(), q.field(1).toString());
        q.close();
        tr.end();
    }
    // For 100.00 a single match gets KWOTA 100.00; with three matches each KWOTA is zero and
    // KWOTA4 holds 100.00, ready for CopyClass4Amount.
    const bool single = found.size() == 1;
    for (const auto& [account, name] : found) {
        dekrety5_->append();
        dekrety5_->setValue(kKwota, single ? debit : core::Money());
        dekrety5_->setValue(QStringLiteral("KONTO"), account);
        dekrety5_->setValue(QStringLiteral("Nazwa"), name.left(30));
        dekrety5_->setValue(QStringLiteral("KONTO4"), account4);
        dekrety5_->setValue(kKwota4, debit);
        dekrety5_->post();
    }
    dekrety5_->first();
    return static_cast<int>(found.size());
}

bool TdmAutoKsiegowanie::CopyClass4Amount() {
    data::DataSet& ds = *dekrety5_;
    if (!ds.active() || ds.eof()) return false;
    // An amount already entered is kept, so a repeated Enter changes nothing.
    if (!ds.value(kKwota).toMoney().isZero()) return false;
    ds.edit();
    ds.setValue(kKwota, ds.value(kKwota4).toMoney());
    ds.post();
    return true;
}

core::Money TdmAutoKsiegowanie::Class5Sum() {
    core::Money sum;
    for (const auto& [account, amount] : Class5Amounts())
        sum += amount;
    return sum;
}

std::vector<std::pair<QString, core::Money>> TdmAutoKsiegowanie::Class5Amounts() {
    std::vector<std::pair<QString, core::Money>> out;
    data::DataSet& ds = *dekrety5_;
    if (!ds.active()) return out;
    // The walk moves the cursor, so the current row is restored for a caller that is editing it.
    const auto mark = ds.bookmark();
    for (ds.first(); !ds.eof(); ds.next()) {
        const core::Money m = ds.value(kKwota).toMoney();
        if (!m.isZero()) out.emplace_back(ds.value(QStringLiteral("KONTO")).toString().trimmed(), m);
    }
    ds.gotoBookmark(mark);
    return out;
}

QString TdmAutoKsiegowanie::DifferenceText(core::Money class4, core::Money class5) {
    // The difference is class 4 less class 5: 100.00 against 80.00 shows 20.00, and a class-5
    // excess shows as negative.
    if (class4 == class5) return {};
    return QStringLiteral("-------------------------------------------\n(Suma 4 ) =") + padded(class4) +
           QStringLiteral("\n(Suma 5 ) =") + padded(class5) + QStringLiteral("\n Roznica  =") +
           padded(class4 - class5) + QStringLiteral("\n------------------------------------------");
}

std::function<bool(TdmAutoKsiegowanie&)>& TdmAutoKsiegowanie::Class5Dialog() {
    static std::function<bool(TdmAutoKsiegowanie&)> dialog;
    return dialog;
}

bool TdmAutoKsiegowanie::ShowClass5Dialog(core::Money class4Total) {
    // The callback receives just the module, so the total reaches the dialog through the globals
    // and must be set before the call. With no dialog registered the answer is false.
    core::g().Class4Total = class4Total;
    return Class5Dialog() && Class5Dialog()(*this);
}

} // namespace ledger
