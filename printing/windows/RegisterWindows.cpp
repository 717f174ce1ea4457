/*
 * Connects the printing logic to its windows: the report preview, the printer and save-as dialogs,
 * and two menu entries opened by name. RegisterWindows installs a print port, two dialog hooks and
 * the openers; from then on a call through any of them ends in a static method of a window class
 * or in a modal dialog. Both hooks return an empty optional when the user cancels, which keeps a
 * cancel apart from a chosen value.
 */
#include "printing/windows/RegisterWindows.h"

#include "base/interaction/Interaction.h"
#include "core/menu/MenuWindows.h"
#include "platform/report/PrintPort.h"
#include "printing/PdfService.h"
#include "printing/text/TextPrinter.h"
#include "printing/windows/Faktdruk.h"
#include "printing/windows/fPodglad.h"
#include "printing/windows/fQRRichTekst.h"
#include "printing/windows/fUstDruk.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace printing {

namespace {

// Every printout of the program ends in the report preview window.
class PreviewWindowPort final : public report::PrintPort {
public:
    bool preview(report::Report& r) override { return TfmPodglad::Pokaz(r); }
    void preview(const report::CompositeReport& doc) override { TfmPodglad::Pokaz(doc); }
    void print(report::Report& r) override { TfmPodglad::PrintDirectly(r); }
    void previewRichText(const QString& rtfFile) override { TfmQRRichTekst::Preview(rtfFile); }
};

} // namespace

void RegisterWindows() {
    // setPrintPort is given the address of this object, so it is static and outlives the function.
    static PreviewWindowPort previewWindow;
    report::setPrintPort(&previewWindow);
    // The standard dialogs go through the interaction's modal road, so that
    // tests answer them as any other window.
    printerDialogHook() = []() -> std::optional<QString> {
        // This printer only carries the dialog's choice: nothing is printed on it, and just its
        // name leaves the lambda.
        QPrinter printer;
        QPrintDialog dlg(&printer);
        if (core::interaction().execModal(dlg) != QDialog::Accepted) return std::nullopt;
        return printer.printerName();
    };
    saveFileDialogHook() = [](const QString& caption, const QString& filter,
                              const QString& folder) -> std::optional<QString> {
        QFileDialog dlg;
        // A native dialog is not built of Qt widgets, so a test could not reach into it.
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setWindowTitle(caption);
        dlg.setNameFilter(filter);
        dlg.setDirectory(folder);
        if (core::interaction().execModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return std::nullopt;
        return dlg.selectedFiles().constFirst();
    };
    core::RegisterMenuWindow(QStringLiteral("ShowPrinterCodesSetup"),
                             [](const QVariantList&) { ui::TfmUstDruk::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("ShowActivePrinterChoice"),
                             [](const QVariantList&) { ui::TFaktdruk::Pokaz(); });
}

} // namespace printing
