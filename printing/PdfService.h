#pragma once
// The PDF side of the report preview: where PDF files go, what they are
// called, writing one, and the hand-over of a PDF to the mail service.
//
// Every PDF is written directly by the report engine; a write that fails is
// reported and leaves no file.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace report {
class Report;
struct Page;
} // namespace report

namespace printing {

// State kept between previews for the whole run.
struct PdfServiceState {
    QString PdfFolder;           // where the preview's PDF actions write; re-read at each preview
    bool PdfSessionFlag = false; // a PDF printer was chosen or saved to: words the printer-setup question
    QString PreviewDocumentName; // the document name of the report in the current preview
    QString LastPdfFile;         // the name the last e-mail PDF was given
    // The e-mail address of the contractor a window is printing for: the
    // preview's e-mail goes to it. The window that sets it clears it when it closes.
    QString PreviewContextText;
};
PdfServiceState& pdfState();

// The mail service: (to, subject, body, attachment). The writer module
// installs its SendEmail here; tests install their own.
using SendEmailFn = std::function<void(const QString& to, const QString& subject, const QString& body,
                                       const QString& attachment)>;
SendEmailFn& sendEmailHook();

// The "save as" dialog of a PDF file (the printing windows install it at
// start): caption, name filter and starting folder give the chosen path,
// nullopt when cancelled; without it no file is chosen.
using SaveFileDialogFn = std::function<std::optional<QString>(const QString& caption, const QString& filter,
                                                              const QString& folder)>;
SaveFileDialogFn& saveFileDialogHook();

// Every "/", "." and "-" turned into "_", every double quote removed.
QString CleanPdfFileName(const QString& name);
// An empty path stays empty, a path ending with ":" stays as it is; else the
// delimiter ("\" when the path holds one, else "/") is added when missing.
QString IncludePathDelimiter(const QString& path);

// The folder of the GLOBAL setting "SciezkaFaPdf", by default the program
// folder followed by "FAPDF".
QString ConfiguredPdfFolder();
// The folder used when none is set at all ("FA_PDF" in the program folder).
QString FallbackPdfFolder();

// What is turned into the PDF: a report laid out afresh, or pages already laid out.
struct PdfSource {
    report::Report* report = nullptr;
    const std::vector<report::Page>* pages = nullptr;
    QString title;
};

// Writes the printout as a PDF named after fileName in folder: an empty
// folder is PdfFolder; an empty name is asked for ("Zapisz plik jako"); the
// folder is created; a first ".PDF" is dropped from the name and the name is
// cleaned; the file is folder + name + ".pdf", replacing an earlier one.
// A failure is reported. written receives the file's path.
bool PrintReportToPdf(const PdfSource& source, QString folder, QString fileName, QString* written = nullptr);

// Writes the PDF to exactly this path, creating its folder; reports a failure.
bool WritePdfFile(const PdfSource& source, const QString& path);

} // namespace printing
