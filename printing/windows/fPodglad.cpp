/*
 * Shows prepared report pages on screen and delivers them to a printer, a PDF file or an e-mail.
 * The constructor lays out the pages once, and paging, zooming, printing and PDF output all work
 * from that same list. The document name and PDF folder live in the state returned by pdfState(),
 * which is shared beyond one window: opening a preview sets them, and the save and e-mail buttons
 * read and change them. Pokaz tells its caller whether the pages were printed or saved, and
 * PrintDirectly prints without opening the preview at all.
 */
#include "printing/windows/fPodglad.h"

#include "base/interaction/Interaction.h"
#include "core/globals/PrintSettings.h"
#include "platform/report/Expression.h"
#include "platform/report/Render.h"
#include "platform/widgets/ReportPrinter.h"
#include "printing/PdfService.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace printing {

// The page on screen.
class PageView : public QWidget {
public:
    using QWidget::QWidget;
    // The widget takes the exact size of the image, which gives the scroll area its scroll range.
    // A null image shrinks it to nothing.
    void setImage(QImage img) {
        img_ = std::move(img);
        setFixedSize(img_.size());
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, img_);
    }

private:
    QImage img_;
};

namespace {

// Wraps one report so that both kinds share one path. Only a pointer to it is stored, so the
// report must outlive the composite and any window built from it.
report::CompositeReport single(report::Report& r) {
    report::CompositeReport c;
    c.title = r.title;
    c.reports = {&r};
    return c;
}

QToolButton* button(QWidget* parent, QLayout* row, const QString& name, const QString& caption,
                    const QString& hint = {}) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    if (!hint.isEmpty()) b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    row->addWidget(b);
    return b;
}

} // namespace

TfmPodglad::TfmPodglad(report::Report& report, QWidget* parent) : TfmPodglad(single(report), parent) {}

TfmPodglad::TfmPodglad(const report::CompositeReport& reports, QWidget* parent)
    : QDialog(parent), reports_(reports) {
    setObjectName(QStringLiteral("TfmPodglad"));
    auto* top = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    top->addLayout(bar);
    connect(button(this, bar, QStringLiteral("FirstPage"), QStringLiteral("|<"),
                   QStringLiteral("Pierwsza strona")),
            &QToolButton::clicked, this, &TfmPodglad::FirstPage);
    connect(button(this, bar, QStringLiteral("PrevPage"), QStringLiteral("<"),
                   QStringLiteral("Poprzednia strona")),
            &QToolButton::clicked, this, &TfmPodglad::PriorPage);
    connect(
        button(this, bar, QStringLiteral("NextPage"), QStringLiteral(">"), QStringLiteral("Następna strona")),
        &QToolButton::clicked, this, &TfmPodglad::NextPage);
    connect(button(this, bar, QStringLiteral("LastPage"), QStringLiteral(">|"),
                   QStringLiteral("Ostatnia strona")),
            &QToolButton::clicked, this, &TfmPodglad::LastPage);
    connect(button(this, bar, QStringLiteral("ToolButton2"), QStringLiteral("Powiększ")),
            &QToolButton::clicked, this, &TfmPodglad::ToolButton2Click);
    connect(button(this, bar, QStringLiteral("ToolButton3"), QStringLiteral("Zmniejsz")),
            &QToolButton::clicked, this, &TfmPodglad::ToolButton3Click);
    connect(button(this, bar, QStringLiteral("Print"), QStringLiteral("Drukuj"), QStringLiteral("Drukuj")),
            &QToolButton::clicked, this, &TfmPodglad::PrintClick);
    connect(button(this, bar, QStringLiteral("PrintSetup"), QStringLiteral("Drukarka"),
                   QStringLiteral("Ustawienia drukarki")),
            &QToolButton::clicked, this, &TfmPodglad::PrintSetupClick);
    connect(button(this, bar, QStringLiteral("SaveReport"), QStringLiteral("PDF"),
                   QStringLiteral("Zapisz wydruk do pliku PDF")),
            &QToolButton::clicked, this, &TfmPodglad::SaveClick);
    connect(button(this, bar, QStringLiteral("btnEmail"), QStringLiteral("e-mail"),
                   QStringLiteral("Zapisuje wydruk do PDF i pozwala wysłać emailem")),
            &QToolButton::clicked, this, &TfmPodglad::btnEmailClick);
    bar->addStretch();
    connect(button(this, bar, QStringLiteral("btnZamknij"), QStringLiteral("&Zamknij")),
            &QToolButton::clicked, this, &QDialog::reject);

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    // It is created without a parent because setWidget hands it over to the scroll area, which
    // then deletes it.
    view_ = new PageView;
    scroll_->setWidget(view_);
    top->addWidget(scroll_, 1);

    auto* status = new QHBoxLayout;
    top->addLayout(status);
    pagePanel_ = new QLabel(this);
    namePanel_ = new QLabel(this);
    status->addWidget(pagePanel_);
    status->addStretch();
    status->addWidget(namePanel_);

    // This has to come last, as it writes to the labels and the page view made above. A
    // ReportError from laying out the pages leaves the constructor here and is caught in Pokaz.
    FormCreate();
}

TfmPodglad::~TfmPodglad() = default;

void TfmPodglad::FormCreate() {
    // The name serves as window title, PDF title and proposed file name; an untitled report is
    // called "qr".
    documentName_ = reports_.title.isEmpty() ? QStringLiteral("qr") : reports_.title;
    PdfServiceState& st = pdfState();
    st.PreviewDocumentName = documentName_;
    // Each opening sets the folder anew, so one picked in a save dialog lasts only until the next
    // preview is opened.
    st.PdfFolder = ConfiguredPdfFolder();
    setWindowTitle(QStringLiteral("Podgląd wydruku : ") + documentName_);
    namePanel_->setText(documentName_);
    // From here on page_ is an index into this list, and it stays in range because setCurrentPage
    // clamps it.
    pages_ = report::preparePages(reports_);
    zoom_ = 100;
    page_ = 0;
    showPage();
}

bool TfmPodglad::Pokaz(report::Report& report) {
    return Pokaz(single(report));
}

// Returns false when the report could not be laid out, and otherwise whether it was delivered: a
// successful print or PDF save counts, while closing the window or sending an e-mail does not.
bool TfmPodglad::Pokaz(const report::CompositeReport& reports) {
    std::unique_ptr<TfmPodglad> dlg;
    try {
        // Only the construction is guarded, since that is where the layout runs. The pointer is
        // declared outside the block so that the dialog can be shown and asked for its result
        // afterwards.
        dlg = std::make_unique<TfmPodglad>(reports);
    } catch (const report::ReportError& e) {
        core::interaction().message(e.text(), {}, core::MsgIcon::Error);
        return false;
    }
    dlg->setWindowState(Qt::WindowMaximized);
    core::interaction().execModal(*dlg);
    return dlg->delivered();
}

// Prints on the system's default printer without asking anything. The job takes the report's title
// or, when that is empty, its name. A layout or printing error is shown to the user and gives
// false.
bool TfmPodglad::PrintDirectly(report::Report& report) {
    report::CompositeReport reports;
    reports.title = report.title.isEmpty() ? report.name : report.title;
    reports.reports.push_back(&report);
    std::vector<report::Page> pages;
    try {
        pages = report::preparePages(reports);
    } catch (const report::ReportError& e) {
        core::interaction().message(e.text(), {}, core::MsgIcon::Error);
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDuplex(core::DuplexPrinting() ? QPrinter::DuplexLongSide : QPrinter::DuplexNone);
    QString error;
    if (report::printPages(pages, reports.title, printer, &error)) return true;
    core::interaction().message(QStringLiteral("Błąd drukowania:\n") + error, {}, core::MsgIcon::Error);
    return false;
}

// The printer is made on first use and then kept, so a printer picked in one dialog is still
// selected in the next.
QPrinter& TfmPodglad::printer() {
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

// The session's two-sided setting, offered again at each print.
void TfmPodglad::applyDuplex() {
    // Running this before each dialog replaces a two-sided choice left over from an earlier one.
    printer().setDuplex(core::DuplexPrinting() ? QPrinter::DuplexLongSide : QPrinter::DuplexNone);
}

void TfmPodglad::setCurrentPage(int index) {
    if (pages_.empty()) return;
    // The navigation buttons may ask for a page out of range: with 5 pages and page_ at 4,
    // NextPage asks for 5 and gets 4 again. The test for an empty list comes first because clamp
    // must not be given an upper bound of -1, below its lower one.
    page_ = std::clamp(index, 0, pageCount() - 1);
    showPage();
}

void TfmPodglad::showPage() {
    if (pages_.empty()) {
        view_->setImage(QImage());
        pagePanel_->clear();
        return;
    }
    // A zoom of 100 renders at 96 dots per inch, so 150 gives 144. The page is drawn afresh for
    // each zoom step rather than stretched, which keeps small print sharp.
    view_->setImage(report::renderPageImage(pages_[static_cast<size_t>(page_)], 96.0 * zoom_ / 100.0));
    pagePanel_->setText(QStringLiteral("Strona %1 z %2").arg(page_ + 1).arg(pageCount()));
}

void TfmPodglad::FirstPage() {
    setCurrentPage(0);
}
void TfmPodglad::PriorPage() {
    setCurrentPage(page_ - 1);
}
void TfmPodglad::NextPage() {
    setCurrentPage(page_ + 1);
}
void TfmPodglad::LastPage() {
    setCurrentPage(pageCount() - 1);
}

void TfmPodglad::ToolButton2Click() {
    // Zoom moves in steps of 10 between 10 and 400; at the limit the step has no effect and the
    // same image is drawn again.
    zoom_ = std::min(zoom_ + 10, 400);
    showPage();
}

void TfmPodglad::ToolButton3Click() {
    zoom_ = std::max(zoom_ - 10, 10);
    showPage();
}

bool TfmPodglad::printOn(QPrinter& p) {
    QString error;
    if (report::printPages(pages_, reports_.title, p, &error)) {
        // Once set, the mark stays: a second print that fails does not undo the first delivery.
        delivered_ = true;
        return true;
    }
    core::interaction().message(QStringLiteral("Błąd drukowania:\n") + error, {}, core::MsgIcon::Error);
    return false;
}

void TfmPodglad::PrintClick() {
    // The print job is named after the title, else the layout's name, else "wydruk".
    if (reports_.title.isEmpty()) {
        report::Report* first = reports_.reports.empty() ? nullptr : reports_.reports.front();
        reports_.title = first && !first->name.isEmpty() ? first->name : QStringLiteral("wydruk");
        // This writes through the pointer into the caller's own report, so the title remains there
        // after the preview closes. With several reports only the composite gets the name.
        if (first && reports_.reports.size() == 1) first->title = reports_.title;
    }
    applyDuplex();
    QPrintDialog dlg(&printer(), this);
    if (core::interaction().execModal(dlg) != QDialog::Accepted) return;
    printOn(printer());
}

void TfmPodglad::PrintSetupClick() {
    applyDuplex();
    QPrintDialog dlg(&printer(), this);
    if (core::interaction().execModal(dlg) != QDialog::Accepted) return;
    // Output counts as PDF when the chosen printer has "PDF" in its name in any letter case, or
    // when the printer writes to a PDF file itself. The flag selects the wording of the question
    // that follows.
    if (printer().printerName().toUpper().contains(QStringLiteral("PDF")) ||
        printer().outputFormat() == QPrinter::PdfFormat)
        pdfState().PdfSessionFlag = true;
    const QString question =
        pdfState().PdfSessionFlag ? QStringLiteral("Utworzyć PDF") : QStringLiteral("Wydrukować na drukarkę");
    // Accepting the dialog only selects the printer; printing starts after this second
    // confirmation.
    if (core::interaction().question(question, {}, {core::Answer::Yes, core::Answer::No}, core::Answer::Yes,
                                     core::Answer::No) == core::Answer::Yes)
        printOn(printer());
}

void TfmPodglad::SaveClick() {
    PdfServiceState& st = pdfState();
    st.PdfSessionFlag = true;
    if (st.PdfFolder.isEmpty()) st.PdfFolder = FallbackPdfFolder();
    QString folder = st.PdfFolder;
    QString name = st.PreviewDocumentName;
    // FormCreate always sets a name, so this branch is reached after btnEmailClick has cleared it.
    // The user then picks the file, and the chosen folder is remembered for the next save.
    if (name.isEmpty()) {
        QFileDialog dlg(this);
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setWindowTitle(QStringLiteral("Zapisz wydruk"));
        dlg.setNameFilters({QStringLiteral("(*.PDF)")});
        dlg.setDefaultSuffix(QStringLiteral("PDF"));
        dlg.setDirectory(folder);
        if (core::interaction().execModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
        const QFileInfo fi(dlg.selectedFiles().constFirst());
        folder = st.PdfFolder = fi.absolutePath();
        name = fi.fileName();
    }
    PdfSource src;
    src.pages = &pages_;
    src.title = documentName_;
    // A failed write is reported and the preview stays open; a written file
    // is named, so that the operator knows where to find it.
    QString written;
    // PrintReportToPdf fills in the path of the file, which the message shows. Unlike printing, a
    // successful save also closes the preview.
    if (PrintReportToPdf(src, folder, name, &written)) {
        core::interaction().message(QStringLiteral("Zapisano plik PDF:\n") +
                                        QDir::toNativeSeparators(written),
                                    {}, core::MsgIcon::Information);
        delivered_ = true;
        accept();
    }
}

void TfmPodglad::btnEmailClick() {
    PdfServiceState& st = pdfState();
    QString name = st.PreviewDocumentName.trimmed();
    // The first e-mail clears the document name, so a second one from the same window finds it
    // empty and reuses the name of the last PDF.
    if (name.isEmpty()) name = st.LastPdfFile;
    // A slash in a document number would be taken as a folder: "12/05" becomes "12_05".
    name.replace(u'/', u'_');
    QString folder = st.PdfFolder.isEmpty() ? FallbackPdfFolder() : st.PdfFolder;
    // The target path is built by joining strings, so the folder must end with a separator.
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\')) folder += u'/';
    if (name.isEmpty()) {
        QFileDialog dlg(this);
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setWindowTitle(QStringLiteral("Zapisz plik jako"));
        dlg.setNameFilters({QStringLiteral("(*.PDF)")});
        dlg.setDirectory(folder);
        QString offered = reports_.title + QStringLiteral(".PDF");
        offered.replace(u'/', u'_').replace(u'\\', u'_');
        dlg.selectFile(offered);
        if (core::interaction().execModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
        const QFileInfo fi(dlg.selectedFiles().constFirst());
        folder = fi.absolutePath() + u'/';
        name = fi.fileName();
        // The extension is added again below; without the cut "raport.pdf" would become
        // "raport.pdf.pdf".
        if (name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) name.chop(4);
    }
    const QString target = folder + name + QStringLiteral(".pdf");
    PdfSource src;
    src.pages = &pages_;
    src.title = documentName_;
    // On failure nothing in the shared state has changed, so the user can simply try again.
    if (!WritePdfFile(src, target)) return;
    st.LastPdfFile = name;
    // The hook is tested only after the file is written, so the PDF exists and its name is
    // remembered even when mail is unavailable.
    if (!sendEmailHook()) {
        core::interaction().message(QStringLiteral("Wysyłanie poczty e-mail nie jest dostępne."), {},
                                    core::MsgIcon::Warning);
        return;
    }
    sendEmailHook()(st.PreviewContextText.trimmed(), QString(), QString(), target);
    // With the name cleared, the next save from this window asks for a file name instead of using
    // the document's.
    st.PreviewDocumentName.clear();
}

} // namespace printing
