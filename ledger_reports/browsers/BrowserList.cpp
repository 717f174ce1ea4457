#include "ledger_reports/browsers/BrowserList.h"

#include "base/interaction/Interaction.h"
#include "core/db/FieldFormats.h"
#include "core/db/TypedStatements.h"
#include "core/db/dBazaFB.h"
#include "platform/db/Error.h"

#include <optional>

namespace ledger_reports {

BrowserList::BrowserList(fb::Database& db) : list_(db) {}

void BrowserList::Close() {
    list_.close();
}

bool BrowserList::Open(const QString& sql, const fb::Params& params, const QString& typedOperation) {
    Close();
    if (!typedOperation.isEmpty() &&
        !core::RunTypedStatement(core::dmBazaFB(), typedOperation, sql, params, {}))
        return false;
    // A statement the dataset cannot take is told in its own words, not the server's.
    std::optional<QString> refusedByDataSet;
    const bool opened = list_.open([&](data::DataSet& ds, fb::Database&, fb::Transaction&) {
        try {
            ds.setSql(sql);
            data::bind(ds, params);
            ds.open();
            core::FormatFields(ds);
        } catch (const data::DataError& e) {
            refusedByDataSet = e.text();
            ds.close();
        }
    });
    if (refusedByDataSet) {
        Close();
        core::interaction().message(*refusedByDataSet, QString(), core::MsgIcon::Error);
        return false;
    }
    if (opened) return true;
    // A typed text that passes the first look can still be refused while
    // rows are read (a procedure it calls writes).
    const data::ListFailure& f = list_.failure();
    core::interaction().message(fb::Error(f.category, f.text).textFromSecondLine(), QString(),
                                core::MsgIcon::Error);
    return false;
}

} // namespace ledger_reports
