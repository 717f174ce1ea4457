#include "payments/ReadList.h"

#include "base/interaction/Interaction.h"
#include "core/db/FieldFormats.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/ErrorTexts.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"

namespace payments {

ReadList::ReadList() : ds_(std::make_unique<data::DataSet>()) {
    fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
    tr_ = std::make_unique<fb::Transaction>(db, fb::ReadOnlyOptions());
    ds_->setDatabase(&db, tr_.get());
}

ReadList::~ReadList() {
    ds_->close();
    tr_->end();
}

void ReadList::Close() {
    ds_->close();
    if (tr_->active()) tr_->rollback();
}

bool ReadList::Open(const QString& sql, const fb::Params& params) {
    Close();
    try {
        ds_->setSql(sql);
        for (const auto& [name, value] : params)
            ds_->setParam(name, value);
        ds_->open();
        core::FormatFields(*ds_);
    } catch (const std::exception& e) {
        Close();
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        return false;
    }
    return true;
}

} // namespace payments
