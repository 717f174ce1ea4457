/*
 * Sets up the shared rows window for the older income statement: the base class gets the
 * definition set and number, the constructor adds renumbering to its popup menu, and request()
 * describes the statement to prepare.
 */
#include "statements/windows/fRWDef.h"

#include "core/texts/PrintoutCaptions.h"
#include "platform/widgets/MainFrame.h"

#include <QMenu>

namespace statements {

namespace {

core::SingleWindow<TfmRWDef>& theTfmRWDef() {
    static core::SingleWindow<TfmRWDef> w;
    return w;
}

} // namespace

TfmRWDef* TfmRWDef::Pokaz() {
    return theTfmRWDef().show([] { return new TfmRWDef; });
}

TfmRWDef::TfmRWDef(QWidget* parent)
    : OlderRowsWindow(older::DefinitionSet::Income, older::kIncomeNumber, parent) {
    setObjectName(QStringLiteral("TfmRWDef"));
    setWindowTitle(core::ActiveMonthCaption() + QStringLiteral("RACHUNEK WYNIKÓW"));
    popup()->addAction(QStringLiteral("Renumeracja"), this,
                       [] { older::dmWydruki().RenumberRows(older::DefinitionSet::Income); });
}

TfmRWDef::~TfmRWDef() = default;

older::TdmWydruki::OlderRequest TfmRWDef::request() const {
    older::TdmWydruki::OlderRequest r;
    r.kind = older::OlderStatement::Income;
    // The same number the constructor gives the base class, so the request concerns the definition
    // being shown.
    r.definition = older::kIncomeNumber;
    return r;
}

} // namespace statements
