// The additional decrees' rows in their never-committed transaction.

#include "cash/several/Decrees.h"

#include "base/interaction/Interaction.h"
#include "cash/lines/SettlementAmounts.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

namespace cash {

namespace {

const QString kKey = QStringLiteral("DBK");

fb::Value keyValue(const QString& hex) {
    return fb::Value(QByteArray::fromHex(hex.toLatin1()));
}

fb::Value amount(const core::Decimal& d) {
    return fb::Value(d.rescaled(4));
}

using amounts::four;

} // namespace

TDecrees::TDecrees(fb::Database& db) : db_(db), tr_(std::make_unique<fb::Transaction>(db)) {}

TDecrees::~TDecrees() {
    if (rows_) rows_->close();
    tr_->end();
}

bool TDecrees::isOpen() const {
    return rows_ && rows_->active();
}

data::DataSet& TDecrees::Rows() {
    ensureOpen();
    return *rows_;
}

void TDecrees::ensureOpen() {
    if (rows_ && rows_->active()) return;
    if (!rows_) rows_ = std::make_unique<data::DataSet>();
    rows_->clearFieldDefs();
    rows_->addFieldDef(kKey, data::FieldKind::String, 16);
    rows_->addFieldDef(QStringLiteral("KONTO"), data::FieldKind::String, 40);
    rows_->addFieldDef(QStringLiteral("KWOTA_WN"), data::FieldKind::Fixed, 0, 4);
    rows_->addFieldDef(QStringLiteral("KWOTA_MA"), data::FieldKind::Fixed, 0, 4);
    rows_->addFieldDef(QStringLiteral("RO_KO"), data::FieldKind::String, 6);
    rows_->addFieldDef(QStringLiteral("RO_KO1"), data::FieldKind::String, 10);
    rows_->addFieldDef(QStringLiteral("NUMFAK"), data::FieldKind::String, 33);
    rows_->open();
    rows_->field(0).visible = false;
}

void TDecrees::Open() {
    if (rows_) rows_->close();
    if (tr_->active()) tr_->rollback();
    // The rollback discarded every decree entered before. Rows of TEMP_DDEK
    // that some other program committed are not this line's: they are
    // neither shown nor deleted.
    tr_->start();
    ensureOpen();
    AppendBlank();
}

void TDecrees::Discard() {
    if (rows_) rows_->close();
    if (tr_->active()) tr_->rollback();
}

void TDecrees::AppendBlank() {
    ensureOpen();
    if (!tr_->active()) tr_->start();
    fb::Query q(db_, *tr_);
    q.setSql(QStringLiteral("INSERT INTO TEMP_DDEK (KONTO, KWOTA_WN, KWOTA_MA, RO_KO, RO_KO1, NUMFAK) "
                            "VALUES ('', 0, 0, '', '', '') RETURNING RDB$DB_KEY"));
    q.execute();
    const QString key = QString::fromLatin1(q.field(0).toBytes().toHex());
    q.unprepare();
    data::DataSet& ds = *rows_;
    ds.append();
    ds.setValue(kKey, key);
    ds.setValue(QStringLiteral("KONTO"), QString());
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
    if (ds.recNo() < 0) AppendBlank();
    fb::execute(db_, *tr_,
                QStringLiteral("UPDATE TEMP_DDEK SET KONTO=:KONTO, KWOTA_WN=:KWOTA_WN, KWOTA_MA=:KWOTA_MA, "
                               "RO_KO=:RO_KO, RO_KO1=:RO_KO1, NUMFAK=:NUMFAK WHERE RDB$DB_KEY=:DBK"),
                {{QStringLiteral("KONTO"), account},
                 {QStringLiteral("KWOTA_WN"), amount(debit)},
                 {QStringLiteral("KWOTA_MA"), amount(credit)},
                 {QStringLiteral("RO_KO"), costKind},
                 {QStringLiteral("RO_KO1"), costKind1},
                 {QStringLiteral("NUMFAK"), invoiceNumber},
                 {kKey, keyValue(ds.value(kKey).toString())}});
    ds.edit();
    ds.setValue(QStringLiteral("KONTO"), account);
    ds.setValue(QStringLiteral("KWOTA_WN"), debit.rescaled(4));
    ds.setValue(QStringLiteral("KWOTA_MA"), credit.rescaled(4));
    ds.setValue(QStringLiteral("RO_KO"), costKind);
    ds.setValue(QStringLiteral("RO_KO1"), costKind1);
    ds.setValue(QStringLiteral("NUMFAK"), invoiceNumber);
    ds.post();
}

void TDecrees::RemoveCurrent() {
    data::DataSet& ds = Rows();
    if (ds.recNo() < 0) return;
    fb::execute(db_, *tr_, QStringLiteral("DELETE FROM TEMP_DDEK WHERE RDB$DB_KEY=:DBK"),
                {{kKey, keyValue(ds.value(kKey).toString())}});
    ds.remove();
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
    RemoveCurrent();
    return true;
}

core::Decimal TDecrees::DebitTotal() {
    data::DataSet& ds = Rows();
    std::int64_t sum = 0;
    for (int i = 0; ds.moveTo(i); ++i)
        sum += four(ds.value(QStringLiteral("KWOTA_WN")));
    ds.first();
    return core::Decimal(sum, 4);
}

core::Decimal TDecrees::CreditTotal() {
    data::DataSet& ds = Rows();
    std::int64_t sum = 0;
    for (int i = 0; ds.moveTo(i); ++i)
        sum += four(ds.value(QStringLiteral("KWOTA_MA")));
    ds.first();
    return core::Decimal(sum, 4);
}

int TDecrees::StoredRowCount() {
    if (!tr_->active()) return 0;
    // The rows this transaction wrote: those whose keys the grid holds.
    data::DataSet& ds = Rows();
    const int current = ds.recNo();
    int count = 0;
    for (int i = 0; ds.moveTo(i); ++i)
        if (fb::exists(db_, *tr_, QStringLiteral("SELECT 1 FROM TEMP_DDEK WHERE RDB$DB_KEY=:DBK"),
                       {{kKey, keyValue(ds.value(kKey).toString())}}))
            ++count;
    ds.moveTo(current);
    return count;
}

bool TDecrees::CostKindsShown() {
    return core::ShowsDecreeCostKinds();
}

} // namespace cash
