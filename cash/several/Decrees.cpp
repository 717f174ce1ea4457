// The additional decrees' rows, an in-memory table until the line's save.

#include "cash/several/Decrees.h"

#include "base/interaction/Interaction.h"
#include "cash/lines/SettlementAmounts.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"

namespace cash {

namespace {

using amounts::four;

} // namespace

// Constructor and destructor are defined here because the header only declares DataSet, and
// unique_ptr needs the full type to destroy it.
TDecrees::TDecrees() = default;

TDecrees::~TDecrees() {
    if (rows_) rows_->close();
}

bool TDecrees::isOpen() const {
    return rows_ && rows_->active();
}

// Opens the table on demand, so asking for the rows of decrees never opened or already discarded
// gives an empty table, not an error.
data::DataSet& TDecrees::Rows() {
    ensureOpen();
    return *rows_;
}

void TDecrees::ensureOpen() {
    // An open table is left as it is; going further would lose the rows typed so far.
    if (rows_ && rows_->active()) return;
    if (!rows_) rows_ = std::make_unique<data::DataSet>();
    // The table object is reused after a close, so its field definitions are cleared before they
    // are added again.
    rows_->clearFieldDefs();
    rows_->addFieldDef(QStringLiteral("KONTO"), data::FieldKind::String, 40);
    rows_->addFieldDef(QStringLiteral("KWOTA_WN"), data::FieldKind::Fixed, 0, 4);
    rows_->addFieldDef(QStringLiteral("KWOTA_MA"), data::FieldKind::Fixed, 0, 4);
    rows_->addFieldDef(QStringLiteral("RO_KO"), data::FieldKind::String, 6);
    rows_->addFieldDef(QStringLiteral("RO_KO1"), data::FieldKind::String, 10);
    rows_->addFieldDef(QStringLiteral("NUMFAK"), data::FieldKind::String, 33);
    rows_->open();
}

void TDecrees::Open() {
    // Closing the table drops every decree entered before.
    if (rows_) rows_->close();
    ensureOpen();
    AppendBlank();
}

// The table object itself is kept, and the next call to Rows opens it empty.
void TDecrees::Discard() {
    if (rows_) rows_->close();
}

void TDecrees::AppendBlank() {
    data::DataSet& ds = Rows();
    ds.append();
    ds.setValue(QStringLiteral("KONTO"), QString());
    // Amounts start as real zeros at four places, so a row never filled in adds nothing to the
    // totals.
    ds.setValue(QStringLiteral("KWOTA_WN"), core::Decimal(0, 4));
    ds.setValue(QStringLiteral("KWOTA_MA"), core::Decimal(0, 4));
    ds.setValue(QStringLiteral("RO_KO"), QString());
    ds.setValue(QStringLiteral("RO_KO1"), QString());
    ds.setValue(QStringLiteral("NUMFAK"), QString());
    ds.post();
}

void TDecrees::Store(const QString& account, const core::Decimal& debit, const core::Decimal& credit,
                     const QString& costKind, const QString& costKind1, const QString& invoiceNumber) {
    data::DataSet& ds = Rows();
    // With no current row, for instance after the last one was deleted, a blank row is appended
    // first so that there is one to edit.
    if (ds.recNo() < 0) AppendBlank();
    ds.edit();
    ds.setValue(QStringLiteral("KONTO"), account);
    ds.setValue(QStringLiteral("KWOTA_WN"), debit.rescaled(4));
    ds.setValue(QStringLiteral("KWOTA_MA"), credit.rescaled(4));
    ds.setValue(QStringLiteral("RO_KO"), costKind);
    ds.setValue(QStringLiteral("RO_KO1"), costKind1);
    ds.setValue(QStringLiteral("NUMFAK"), invoiceNumber);
    ds.post();
}

bool TDecrees::DeleteCurrent() {
    data::DataSet& ds = Rows();
    if (ds.isEmpty()) return false;
    if (core::interaction().question(QStringLiteral("Czy skasować ten rekord ?"), QString(),
                                     {core::Answer::Yes, core::Answer::No}, core::Answer::Yes,
                                     core::Answer::No) != core::Answer::Yes)
        return false;
    // The blank row with no account stays.
    if (ds.value(QStringLiteral("KONTO")).toString().trimmed().isEmpty()) return false;
    // The last remaining row may go too, which leaves the table open but empty.
    ds.remove();
    return true;
}

// Adds whole ten-thousandths, so nothing is rounded on the way: 10.25 and 0.005 are 102500 + 50 =
// 102550, that is 10.2550. An empty table gives 0. The walk moves the cursor, which ends on the
// first row and not where it was.
core::Decimal TDecrees::DebitTotal() {
    data::DataSet& ds = Rows();
    std::int64_t sum = 0;
    for (int i = 0; ds.moveTo(i); ++i)
        sum += four(ds.value(QStringLiteral("KWOTA_WN")));
    ds.first();
    return core::Decimal(sum, 4);
}

// Works as DebitTotal does, including the move to the first row.
core::Decimal TDecrees::CreditTotal() {
    data::DataSet& ds = Rows();
    std::int64_t sum = 0;
    for (int i = 0; ds.moveTo(i); ++i)
        sum += four(ds.value(QStringLiteral("KWOTA_MA")));
    ds.first();
    return core::Decimal(sum, 4);
}

// Checks isOpen and does not go through Rows, so that counting does not open the table.
int TDecrees::StoredRowCount() {
    return isOpen() ? rows_->recordCount() : 0;
}

bool TDecrees::CostKindsShown() {
    return core::ShowsDecreeCostKinds();
}

} // namespace cash
