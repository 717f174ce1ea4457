#include "statements/windows/RegisterWindows.h"

#include "core/menu/MenuWindows.h"
#include "statements/engine/AnalysesHub.h"
#include "statements/engine/StatementPrintout.h"
#include "statements/indicators/IndicatorReports.h"
#include "statements/windows/fAKDz.h"
#include "statements/windows/fAKiP.h"
#include "statements/windows/fAnalizyFK.h"
#include "statements/windows/fRWDef.h"
#include "statements/windows/fWODef.h"
#include "statements/windows/fWskazniki.h"
#include "statements/windows/fZBDef.h"
#include "ui/fViewQuery.h"

namespace statements {

// The definition browser, the statement window and the e-statement window are
// opened by the analyses windows through their own Pokaz
// (statements/windows/fDefinBil.h, fFkBilans.h, fEsprawozdania.h); no menu
// row names them. The statement printouts end in the report preview. The
// indicators window opens from its menu row with the group code it picked;
// its definition and report windows open from it. The turnover statement
// definitions are opened by name by the analyses hub, which opens from its
// menu row, and so are the cost analysis and the older balance and income
// statements.
void RegisterWindows() {
    core::RegisterMenuWindow(QStringLiteral("TfmWskazniki"),
                             [](const QVariantList& args) { TfmWskazniki::Pokaz(args.value(0).toString()); });
    core::RegisterMenuWindow(QStringLiteral("TfmWODef"), [](const QVariantList&) { TfmWODef::Pokaz(); });
    core::RegisterMenuWindow(kCostAnalysisWindow, [](const QVariantList&) { TfmAKiP::pokaz(); });
    core::RegisterMenuWindow(kOlderBalanceWindow,
                             [](const QVariantList& args) { TfmZBDef::Pokaz(args.value(0).toInt()); });
    core::RegisterMenuWindow(kOlderIncomeWindow, [](const QVariantList&) { TfmRWDef::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmAKDz"), [](const QVariantList&) { TfmAKDz::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmAnalizyFK"),
                             [](const QVariantList&) { TfmAnalizyFK::Pokaz(); });
    // The values of several months, shown in the query viewer, print as the indicators' list.
    ui::SetViewerPrintout(QStringLiteral("DRUK_WSK_FK"), [](data::DataSet& rows, const QString& title) {
        indicators::PrintIndicators(rows, indicators::AmountFieldsOf(rows), title);
    });
}

} // namespace statements
