// The cost and revenue analysis of the active month: the login's rows
// computed, then the two-part printout.
#include "statements/older/dWydruki.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/lookups/Lookups.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"

#include <QCoreApplication>
#include <stdexcept>

namespace statements::older {

bool TdmWydruki::RunCostRevenueAnalysis(int fontSize, bool landscape, const AnalysisProgress& progress) {
    fb::Database& db = dm_.IBDatabaseZORV();
    const int session = core::g().SessionNumber;
    // Read before the try block because the handler for a missing year names period.year in its
    // message.
    const CostAnalysisPeriod period = ActiveCostAnalysisPeriod();
    try {
        // The session number ties the steps together: the rows are computed under it, printed by
        // it and looked up by it at the end.
        ComputeCostRevenueAnalysis(db, period, session, progress);
        QCoreApplication::processEvents();
        CostAnalysisPrintRequest request;
        request.fontSize = fontSize;
        request.landscape = landscape;
        request.month = period.month;
        request.company = core::ParamStore().CompanyName();
        request.hideZeroRows = core::HidesZeroCostAnalysisRows();
        request.accountName = [](const QString& account) { return core::AccountName(account); };
        PrintCostRevenueAnalysis(db, session, request);
        // Asked after printing, so a run that found nothing still goes through the print call and
        // then answers false.
        return HasCostAnalysisRows(db, session);
    } catch (const std::invalid_argument&) {
        core::interaction().message(QStringLiteral("Brak tabel roku ") + period.year);
    } catch (const std::exception& e) {
        // Only database errors are told here. Any other exception goes on to the caller, so no
        // false is returned for it.
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), {}, core::MsgIcon::Error);
    }
    return false;
}

} // namespace statements::older
