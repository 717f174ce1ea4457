/*
 * Wraps one register's take-in in a single writer save and turns its outcome into messages.
 * RunRegisterTakeIn builds the log and the RegisterRun inside the save, hands the run to the
 * caller's body, and afterwards reads back from it the invoice and code the body last passed to
 * naming, so a failure can quote them. registerNo only goes into the closing text; the body must
 * know its register itself.
 */
#include "takeover/exchange/RegisterTakeIn.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/db/Error.h"

namespace takeover::exchange {

fb::Database& RegisterRun::database() {
    return save_.database();
}

fb::Transaction& RegisterRun::transaction() {
    return save_.transaction();
}

// Window events are processed even when no row callback is set.
void RegisterRun::showRow(const QString& text, int done, int total) {
    if (progress_.row) progress_.row(text, done, total);
    core::interaction().processEvents();
}

bool RunRegisterTakeIn(core::TdmBazaFB& dm, core::TdmZapis& zapis, int registerNo, const QString& logSource,
                       const QString& logDescription, const TakeInProgress& progress,
                       const std::function<void(RegisterRun&)>& body) {
    // Declared ahead of the save because the report callback reads run after a failure and the log
    // is written after the commit.
    std::unique_ptr<InactiveLog> log;
    std::unique_ptr<RegisterRun> run;
    core::SaveOptions options;
    options.periods = {core::ActivePeriod()};
    options.report = [&](const std::exception& e) {
        const auto* fe = dynamic_cast<const fb::Error*>(&e);
        // These failures concern the month, a refusal or another user's lock, not the data of a
        // row, so they are told without the invoice and code.
        const bool ownText = dynamic_cast<const core::ClosedMonthError*>(&e) ||
                             dynamic_cast<const core::SaveRefused*>(&e) ||
                             (fe && (fe->isLockTimeout() || fe->isUpdateConflict()));
        if (ownText) {
            core::interaction().message(core::SaveFailureText(e));
            return;
        }
        const auto* failure = dynamic_cast<const RowFailure*>(&e);
        // A failure before the run exists is told with an empty invoice and code.
        core::interaction().message(
            SourceFailureText(run ? run->invoice() : QString(), run ? run->code() : QString(),
                              failure ? failure->reason() : core::SaveFailureText(e)));
    };
    core::Save save(zapis, options);
    const bool committed = save.run([&] {
        log = std::make_unique<InactiveLog>(save.database(), save.transaction(), logSource, logDescription);
        run = std::make_unique<RegisterRun>(save, *log, progress);
        body(*run);
    });
    if (committed) log->write(dm);
    if (progress.done)
        progress.done((committed ? QStringLiteral("Doczytano rejestr:")
                                 : QStringLiteral("Przerwano doczytywanie rejestru:")) +
                      QString::number(registerNo));
    return committed;
}

} // namespace takeover::exchange
