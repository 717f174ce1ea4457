/*
 * Works out where a PDF goes and has the report engine write it. PrintReportToPdf settles folder
 * and name, from its arguments, the shared state or the dialog, and passes the joined path to
 * WritePdfFile, which clears the way and shows any failure. The two hooks start out empty and are
 * filled from outside.
 */
#include "printing/PdfService.h"

#include "base/interaction/Interaction.h"
#include "core/params/Param.h"
#include "platform/report/Expression.h"
#include "platform/report/Render.h"

#include <QDir>
#include <QFileInfo>

namespace printing {

PdfServiceState& pdfState() {
    static PdfServiceState s;
    return s;
}

SaveFileDialogFn& saveFileDialogHook() {
    static SaveFileDialogFn hook;
    return hook;
}

SendEmailFn& sendEmailHook() {
    static SendEmailFn fn;
    return fn;
}

QString CleanPdfFileName(const QString& name) {
    QString s = name;
    // The name "FV-12/A.1" becomes "FV_12_A_1".
    s.replace(u'/', u'_').replace(u'.', u'_').replace(u'-', u'_');
    s.remove(u'"');
    return s;
}

QString IncludePathDelimiter(const QString& path) {
    // A path "C:" gets no delimiter, "C:\out" gets a backslash and "/srv/out" a slash.
    if (path.isEmpty() || path.endsWith(u':')) return path;
    const QChar delim = path.contains(u'\\') ? u'\\' : u'/';
    return path.endsWith(delim) ? path : path + delim;
}

QString ConfiguredPdfFolder() {
    core::TParam& p = core::ParamStore();
    return p.ReadString(QStringLiteral("SciezkaFaPdf"), p.ProgramDir() + QStringLiteral("FAPDF"),
                        core::ScopeGlobal);
}

QString FallbackPdfFolder() {
    return core::ParamStore().ProgramDir() + QStringLiteral("FA_PDF/");
}

namespace {

void reportFailure(const QString& path, const QString& reason) {
    core::interaction().message(QStringLiteral("Nie udało się zapisać pliku PDF:\n") + path +
                                    (reason.isEmpty() ? QString() : QStringLiteral("\n") + reason),
                                {}, core::MsgIcon::Error);
}

// Asks for a PDF file; false when cancelled.
bool askForFile(QString& folder, QString& fileName) {
    if (!saveFileDialogHook()) return false;
    const std::optional<QString> chosen =
        saveFileDialogHook()(QStringLiteral("Zapisz plik jako"), QStringLiteral("Plik PDF (*.PDF *.pdf)"),
                             core::ParamStore().ProgramDir() + QStringLiteral("Wydruki/"));
    if (!chosen) return false;
    const QFileInfo fi(*chosen);
    folder = fi.absolutePath();
    fileName = fi.fileName();
    return true;
}

} // namespace

bool WritePdfFile(const PdfSource& source, const QString& path) {
    const QFileInfo fi(path);
    if (!QDir().mkpath(fi.absolutePath())) {
        reportFailure(path, QStringLiteral("Nie można utworzyć folderu ") + fi.absolutePath());
        return false;
    }
    // The old file goes before the new one is written, so a later failure does not bring it back.
    if (fi.exists() && !QFile::remove(path)) {
        reportFailure(path, QStringLiteral("Nie można usunąć poprzedniego pliku."));
        return false;
    }
    QString error;
    bool ok = false;
    try {
        // Laid-out pages win when both are given; with neither, the failure is reported as a
        // missing printout.
        if (source.pages)
            ok = report::writePdf(*source.pages, source.title, path, &error);
        else if (source.report)
            ok = report::writePdf(*source.report, path, &error);
        else
            error = QStringLiteral("brak wydruku");
    } catch (const report::ReportError& e) {
        error = e.text();
    }
    if (!ok) reportFailure(path, error);
    return ok;
}

bool PrintReportToPdf(const PdfSource& source, QString folder, QString fileName, QString* written) {
    if (folder.isEmpty()) folder = pdfState().PdfFolder;
    folder = folder.trimmed();
    fileName = fileName.trimmed();
    // The dialog replaces the folder as well as the name, so a folder passed in counts only when a
    // name came with it.
    if (fileName.isEmpty() && !askForFile(folder, fileName)) return false;
    // Must run before the cleaning, which turns dots into underscores: "Raport.pdf" would
    // otherwise end up as "Raport_pdf.pdf". The match ignores case.
    if (const qsizetype p = fileName.indexOf(QStringLiteral(".PDF"), 0, Qt::CaseInsensitive); p >= 0)
        fileName.remove(p, 4);
    fileName = CleanPdfFileName(fileName);
    if (folder.isEmpty()) folder = FallbackPdfFolder();
    const QString target = IncludePathDelimiter(folder) + fileName + QStringLiteral(".pdf");
    if (!WritePdfFile(source, target)) return false;
    if (written) *written = target;
    return true;
}

} // namespace printing
