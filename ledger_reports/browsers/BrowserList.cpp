#include "ledger_reports/browsers/BrowserList.h"

#include "base/interaction/Interaction.h"
#include "core/db/FieldFormats.h"
#include "core/db/TypedStatements.h"
#include "core/db/dBazaFB.h"
#include "platform/db/Error.h"

namespace ledger_reports {

BrowserList::BrowserList(fb::Database& db)
    : db_(db), tr_(std::make_unique<fb::Transaction>(db, fb::ReadOnlyOptions())) {
    ds_.setDatabase(&db_, tr_.get());
}

BrowserList::~BrowserList() {
    ds_.close();
    tr_->end();
}

void BrowserList::Close() {
    ds_.close();
    if (tr_->active()) tr_->rollback();
}

bool BrowserList::Open(const QString& sql, const fb::Params& params, const QString& typedOperation) {
    Close();
    if (!typedOperation.isEmpty() &&
        !core::RunTypedStatement(core::dmBazaFB(), typedOperation, sql, params, {}))
        return false;
    try {
        ds_.setSql(sql);
        for (const auto& [name, value] : params)
            ds_.setParam(name, value);
        ds_.open();
        core::FormatFields(ds_);
        return true;
    } catch (const fb::Error& e) {
        // A typed text that passes the first look can still be refused while
        // rows are read (a procedure it calls writes).
        Close();
        core::interaction().message(e.textFromSecondLine(), QString(), core::MsgIcon::Error);
    } catch (const data::DataError& e) {
        Close();
        core::interaction().message(e.text(), QString(), core::MsgIcon::Error);
    }
    return false;
}

} // namespace ledger_reports
