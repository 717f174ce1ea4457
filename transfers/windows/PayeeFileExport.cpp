// The payee list's export of the address book for a bank's program.
#include "transfers/windows/PayeeFileExport.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "transfers/data/dPrzelewy.h"
#include "transfers/export/PayeeFiles.h"
#include "transfers/windows/fPrzelWK.h"
#include "ui/fNewWybZlisty.h"

#include <QDialog>

namespace transfers {

// Reads the profile text at each call, so a changed setting counts the next time this is asked.
bool PayeeFilesOffered() {
    const QString formats = core::profileText(QStringLiteral("BankExportFormats"));
    // Looks for single characters anywhere in the text, not for list entries: "3" gives false,
    // while "34" gives true through its 4.
    return formats.contains(u'1') || formats.contains(u'2') || formats.contains(u'4');
}

void TfmPrzelWK::btnExportKartotekiClick() {
    const std::optional<QString> typed =
        core::interaction().inputBox(QStringLiteral("Do jakiego banku eksport "),
                                     QStringLiteral("1:Multi Cash    2:VTELBANK  4:MBank"), QString());
    // No answer ends the export here, but an empty answer still goes on and is judged by
    // PayeeLayoutOf.
    if (typed) ExportPayeeFile(*typed);
}

void TfmPrzelWK::ExportPayeeFile(const QString& typed) {
    using namespace bankexport;
    // The layout steers the rest: None stops without a message, Blank skips the file name and the
    // choice of payees, and the others ask for both.
    const PayeeLayout layout = PayeeLayoutOf(typed, core::ExportsTabSeparatedPayeeFile());
    if (layout == PayeeLayout::None) return;
    fb::Database& db = dm_.database();

    QString name;
    data::FieldFilter chosen;
    if (layout != PayeeLayout::Blank) {
        // Tab keeps its file name under a setting of its own, so the name offered next time is not
        // overwritten by the other layouts.
        const QString setting =
            layout == PayeeLayout::Tab ? QStringLiteral("PlikDoBanku4") : QStringLiteral("PlikDoBanku");
        const std::optional<QString> answer =
            core::interaction().inputBox(QStringLiteral("Pod jaką nazwą skopiować plik?"),
                                         QStringLiteral("Nazwa pliku"), PayeeFileSetting(setting));
        if (!answer) return;
        name = answer->trimmed();
        // Stored before the payees are chosen, so the name is remembered even when the dialog is
        // then cancelled.
        StorePayeeFileSetting(setting, name);

        // The marks stay in the dialog: nothing of the choice is written to BENEF.
        PayeeChoiceSet payees(db);
        if (!payees.Open()) return;
        core::g().LookupField.clear();
        ui::TfmNewWybZlisty dialog(payees.dataSet(), this, QStringLiteral("Dokonaj wyboru kontrahentów"));
        const bool accepted = core::interaction().execModal(dialog) == QDialog::Accepted;
        if (!accepted) return;
        // Copied into a variable outside this block because the dialog and the payee set are gone
        // by the time the file is written.
        chosen = dialog.ChosenValuesCondition();
        if (chosen.isEmpty()) return;
    }

    QString error;
    const std::optional<QString> path = PayeeFilePath(typed, name, &error);
    PayeeFileResult result;
    if (path) {
        // The wait cursor object ends with this block, before either message box below is shown.
        core::WaitCursor wait;
        result = WritePayeeFile(db, typed, *path, layout == PayeeLayout::Blank ? nullptr : &chosen);
    } else {
        result.error = error;
    }
    if (!result.ok)
        core::interaction().message(result.error, {}, core::MsgIcon::Error);
    else if (layout != PayeeLayout::Tab)
        core::interaction().message(QStringLiteral("Utworzony został plik:") + result.path, {},
                                    core::MsgIcon::Information);
    // Reached after a failed write as well as a good one; the early returns above leave the payee
    // list on its row.
    if (dm_.IBTblBenef().active()) dm_.IBTblBenef().first();
}

} // namespace transfers
