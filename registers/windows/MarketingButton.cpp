/*
 * Runs the marketing line loading for the supplier of the invoice being entered. The loader asks
 * its questions through two callbacks, which are bound here to the shared dialogs; those exchange
 * their values with the callbacks through globals.
 */
#include "registers/windows/MarketingButton.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "registers/entry/InvoiceEntry.h"
#include "registers/entry/MarketingLines.h"
#include "ui/fGetDaty.h"
#include "ui/fNewWybZlisty.h"

namespace registers {

void LoadMarketingLines(entry::InvoiceEntry& model) {
    entry::MarketingDialogs dialogs;
    dialogs.choosePeriod = [](QDate& from, QDate& to) {
        // The range is put into the globals before the dialog is built and read back only on
        // acceptance, so a cancelled dialog leaves from and to unchanged.
        core::g().RangeDateFrom = from;
        core::g().RangeDateTo = to;
        ui::TfmGetDaty dlg;
        dlg.setWindowTitle(QStringLiteral("Za jaki okres"));
        if (core::interaction().execModal(dlg) != QDialog::Accepted) return false;
        from = core::g().RangeDateFrom;
        to = core::g().RangeDateTo;
        return true;
    };
    dialogs.chooseMany = [](data::DataSet& list, const QString& lookupField, const QString& caption,
                            QStringList& chosen) {
        // A reference to the shared list, cleared so that an earlier choice cannot mix with this
        // one.
        QStringList& values = core::dmBazaFB().ChosenValues;
        values.clear();
        core::g().InfoMessage = caption;
        const bool ok = ui::ChooseManyUnder(list, caption, lookupField, QStringLiteral("QUERYLISTA"));
        core::g().InfoMessage.clear();
        chosen = values;
        return ok;
    };
    // An empty or non-numeric KOD gives supplier 0.
    const int supplier = model.header.text(QStringLiteral("KOD")).trimmed().toInt();
    entry::MarketingLines lines(core::dmBazaFB().IBDatabaseZORV(), core::dmFBDane().TblRzVat(),
                                model.decree.values, core::ActivePeriod(), core::GetActiveYear(),
                                std::move(dialogs));
    try {
        lines.Run(supplier);
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromUtf8(e.what()));
    }
}

} // namespace registers
