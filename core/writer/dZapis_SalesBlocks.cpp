// The server computation of the sales blocks of a date.
#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/globals/Globals.h"
#include "core/writer/dZapis.h"
#include "platform/db/Statements.h"

namespace core {

bool TdmZapis::ComputeSalesBlocks(int days, const QDate& date) {
    WaitNote wait(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
    // The work rows of TEMP_BLFA are the operator's own (his user id).
    return RunSave([&] {
        fb::execute(db_, *tr_, QStringLiteral("EXECUTE PROCEDURE P_BLFA(:PDATA, :PDNI, :PDATA0, :PKOMP)"),
                    {{QStringLiteral("PDATA"), date},
                     {QStringLiteral("PDNI"), days},
                     {QStringLiteral("PDATA0"), ZeroDate()},
                     {QStringLiteral("PKOMP"), g().UserId}});
    });
}

} // namespace core
