// The automatic posting run of the posting module: the checks of
// "Zaksięguj", the register choice and the run.
#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/RegisterType.h"
#include "ledger/dAutoKsiegowanie.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"

namespace ledger {

std::function<bool(data::DataSet&, QList<int>&)>& TdmAutoKsiegowanie::RegisterChoice() {
    static std::function<bool(data::DataSet&, QList<int>&)> choice;
    return choice;
}

bool TdmAutoKsiegowanie::PrepareRun(const RunRequest& request) {
    // The date is checked before anything is stored, so a wrong date leaves the settings of the
    // previous run as they were.
    if (!core::IsDateInActiveMonth(request.date)) {
        core::interaction().message(QStringLiteral("Data księgowania nie jest z aktywnego miesiąca"));
        return false;
    }
    PostingDate = request.date;
    // Reset first, so that nothing from an earlier run carries over. A run that is not global
    // keeps these values, and its empty AutomatId selects the rules of each register.
    WithOpeningBalance = false;
    RateMode = 0;
    Rate = core::Decimal(0, 4);
    ResultRegister = 0;
    AutomatId.clear();
    if (request.global) {
        AutomatId = request.automatId.trimmed();
        if (AutomatId.isEmpty()) {
            core::interaction().message(QStringLiteral("Nie wybrano definicji automatu !!"));
            return false;
        }
        RateMode = request.rateItem;
        // The rate is taken for modes 1 and 2, at four decimals; in other modes it stays zero.
        if (RateMode == 1 || RateMode == 2) Rate = request.rate.rescaled(4);
        // The opening balance needs a separate result register as well as the request.
        WithOpeningBalance = request.withOpeningBalance && request.separateResultRegister;
    }
    core::g().RegisterKind = request.registerKind;
    return true;
}

automat::RunOutcome TdmAutoKsiegowanie::RunAutomaticPosting() {
    // Read before the global becomes "A" further down. PrepareRun sets the kind anew, so it has to
    // precede each run.
    const QString kind = core::g().RegisterKind;
    data::DataSet list;
    fb::Database& db = dm_.IBDatabaseZORV();
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    list.setDatabase(&db, &tr);
    list.setSql(automat::RegisterChoiceSql(kind));
    // For kinds "W" and "D" the parameter TYP is not set.
    if (kind != u"W" && kind != u"D")
        list.setParam(QStringLiteral("TYP"),
                      core::RegisterType::Pattern(kind, core::RegisterLetterAt::First));
    tr.start();
    list.open();
    QList<int> registers;
    // The list stays open while the user chooses. An unregistered chooser counts as a cancelled
    // choice.
    const bool chosen = RegisterChoice() && RegisterChoice()(list, registers);
    list.close();
    // The reading transaction ends before the posting starts; the run receives the database, not
    // this transaction.
    if (tr.active()) tr.commit();
    if (!chosen || registers.isEmpty()) return automat::RunOutcome::NothingChosen;
    if (!AutomatId.isEmpty()) core::g().RegisterKind = QStringLiteral("A");

    automat::RunSettings settings;
    settings.PostingDate = PostingDate;
    settings.AutomatId = AutomatId;
    settings.ResultRegister = ResultRegister;
    settings.WithOpeningBalance = WithOpeningBalance;
    settings.RateMode = RateMode;
    settings.Rate = Rate;
    return automat::RunAutomaticPosting(db, settings, registers);
}

} // namespace ledger
