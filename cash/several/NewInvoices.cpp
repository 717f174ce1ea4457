// Registering a real invoice from a report line: the invoice entry is opened
// by name in calling mode 10 for a register the user picks, and the number
// typed comes back to the line in PickResult.

#include "base/interaction/Interaction.h"
#include "cash/lines/dRap1Poz.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/menu/MenuWindows.h"
#include "registers/browse/RegisterBrowsing.h"

#include <QDate>

namespace cash {

namespace {
QString text(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// Points the shared globals at the chosen invoice register and opens the invoice entry.
// ReturnFromInvoiceEntry has to follow, to put them back and collect the number.
bool TdmRap1Poz::RegisterNewInvoice() {
    core::Globals& g = core::g();
    g.PickResult = F.invoiceNumber;
    const QString reportRegister = g.ActiveRegister;
    const int answer =
        core::interaction().choice(text("Jaka faktura ?"), text("Jaka faktura ?"),
                                   {text("&1 Zakupu"), text("&2 Sprzedaży"), text("&3 Rezygnacja")}, 2);
    if (answer != 0 && answer != 1) return false;
    const QString kind = answer == 0 ? QStringLiteral("Z") : QStringLiteral("S");
    g.RegisterKind = kind;
    const int reg = ChooseRegister ? ChooseRegister(kind) : 0;
    // No register picked, or no picker installed: the kind goes back to "K", the one global
    // changed since the question that needs restoring for the report.
    if (reg <= 0) {
        g.RegisterKind = QStringLiteral("K");
        return false;
    }
    // Kept before ActiveRegister is overwritten below, as the return restores the report's
    // register from it.
    RememberedRegister = reportRegister;
    g.ChosenContractorCode = static_cast<int>(core::StrToIntSafe(F.contractor.trimmed()));
    g.CallerContext = 10;
    g.ActiveRegister = QString::number(reg);
    if (PrepareInvoiceRegister)
        PrepareInvoiceRegister(1);
    else
        registers::PrepareRegister(1);
    g.RangeDateFrom = QDate::currentDate();
    ReturnFlag = 1;
    return core::OpenMenuWindow(QStringLiteral("TfmWprFaktura"), {0});
}

bool TdmRap1Poz::ReturnFromInvoiceEntry() {
    // The flag makes the return a one-time step: a call without a started entry, or a second call,
    // changes nothing.
    if (ReturnFlag != 1) return false;
    core::Globals& g = core::g();
    ReturnFlag = 0;
    g.ActiveRegister = RememberedRegister;
    g.RegisterKind = QStringLiteral("K");
    g.CallerContext = 1;
    g.ChosenContractorCode = 0;
    const QString number = g.PickResult.trimmed();
    g.PickResult.clear();
    // The globals are already restored by now, so an entry that brought no number just leaves the
    // line's invoice number as it was.
    if (number.isEmpty()) return false;
    F.invoiceNumber = number;
    return true;
}

} // namespace cash
