/*
 * Opens a list through ListQuery and formats its fields, turning a database error into a message
 * and a false result.
 */
#include "payments/ReadList.h"

#include "base/interaction/Interaction.h"
#include "core/db/FieldFormats.h"
#include "core/helpers/ErrorTexts.h"
#include "platform/data/DataSet.h"

namespace payments {

bool ReadList::Open(const QString& sql, const fb::Params& params) {
    try {
        query_.open(sql, params);
        core::FormatFields(query_.dataSet());
    } catch (const std::exception& e) {
        // Closed before the error is sorted, so a rethrown one also leaves no half-opened list.
        Close();
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        return false;
    }
    return true;
}

} // namespace payments
