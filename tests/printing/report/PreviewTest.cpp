// The report preview: document and file names, saving to PDF, printing
// through the printer dialog, e-mail through the mail service, and what a
// failed PDF write does.

#include "platform/report/DataSource.h"
#include "platform/report/Render.h"
#include "printing/PdfService.h"
#include "printing/windows/fPodglad.h"
#include "tests/support/TestDb.h"
#include "tests/support/report/ReportTestUtil.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace printing;
using report::FieldType;
using report::TextElement;

namespace {

// A list of n rows with a page number on every page (about 45 rows a page).
struct ListReport {
    // Declared before the report, which keeps a pointer to it, so that the report is destroyed
    // first.
    report::MemoryDataSource src;
    report::Report r;
    ListReport(int rows, const QString& title, const QString& name = {}) {
        src.addField("LP", FieldType::Integer);
        src.addField("NAZWA", FieldType::Text);
        for (int i = 1; i <= rows; ++i)
            src.addRow({i, QStringLiteral("Wiersz %1 – źdźbło").arg(i)});
        r.title = title;
        // Name and title are separate: the preview takes its document name from the title and
        // falls back on this name when the title is empty.
        r.name = name;
        r.printTime = QDateTime(QDate(2024, 12, 13), QTime(9, 30));
        r.setDataSource(&src);
        r.pageHeader().height = 16;
        r.pageHeader().addSystem(TextElement::Source::PageNumber, "Strona nr. ", QRectF(0, 0, 120, 14));
        r.detail().height = 22;
        r.detail().addField("NAZWA", QRectF(0, 2, 300, 14));
    }
};

class PreviewTest : public ::testing::Test {
protected:
    // The PDF state and the mail hook are global, so each test starts from empty ones and a
    // working folder of its own.
    void SetUp() override {
        testsupport::resetGlobals();
        folder_ = std::make_unique<testsupport::WorkingFolder>();
        pdfState() = {};
        sendEmailHook() = {};
    }
    void TearDown() override {
        // The hooks installed by tests capture local variables by reference. Those are gone once
        // the test body ends, so the hook must not survive it.
        sendEmailHook() = {};
        pdfState() = {};
        folder_.reset();
    }
    // Callers append file names straight to this path, so it has to end with a separator.
    QString dir() const { return folder_->path(); }
    // Lists files at every depth. Folders are entered but not listed themselves, so an empty
    // folder left behind makes no difference to a comparison.
    QStringList filesUnder(const QString& path) const {
        QStringList out;
        QDir d(path);
        for (const QFileInfo& fi : d.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (fi.isDir())
                out << filesUnder(fi.filePath());
            else
                out << fi.filePath();
        }
        return out;
    }

    // Stands in for the operator: it collects messages and answers modal dialogs with queued
    // steps, used in the order they were queued. A step has to be queued before the call that
    // opens its dialog.
    core::ScopedScriptedInteraction ui_;
    std::unique_ptr<testsupport::WorkingFolder> folder_;
};

} // namespace

TEST(PdfNames, CleanNameAndPathDelimiter) {
    // Slashes, dashes and dots become underscores, quotes disappear, and spaces and Polish letters
    // stay.
    const QPair<QString, QString> clean[] = {
        {"Faktura 12/2024", "Faktura 12_2024"},
        {"a-b.c", "a_b_c"},
        {"Raport \"Q1\"", "Raport Q1"},
        {"Wezwanie do zapłaty", "Wezwanie do zapłaty"},
    };
    for (const auto& [in, out] : clean)
        EXPECT_EQ(CleanPdfFileName(in), out) << in.toStdString();
    // The separator added is of the kind the path already uses, and one that is there is not
    // doubled. An empty path stays empty, since a lone slash would point at the root folder.
    const QPair<QString, QString> delim[] = {
        {"", ""},
        {"C:", "C:"},
        {"/srv/pdf", "/srv/pdf/"},
        {"/srv/pdf/", "/srv/pdf/"},
        {"C:\\FA_PDF", "C:\\FA_PDF\\"},
        {"C:\\FA_PDF\\", "C:\\FA_PDF\\"},
    };
    for (const auto& [in, out] : delim)
        EXPECT_EQ(IncludePathDelimiter(in), out) << in.toStdString();
}

TEST_F(PreviewTest, PdfFileTakesTheCleanedNameInTheFolderItCreates) {
    ListReport lr(3, "Lista");
    const QString folder = dir() + "Wydruki PDF/2024";
    QDir().mkpath(folder);
    // An older file already lies under the name that the second case produces, so that case has to
    // replace it.
    QFile old(folder + "/a_b_c.pdf");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("stara treść");
    old.close();
    // A given .pdf ending, in either case, and outer spaces are removed before cleaning. Otherwise
    // the dot would turn into an underscore and leave "Faktura 12_2024_pdf.pdf".
    const QPair<QString, QString> cases[] = {
        {"Faktura 12/2024.pdf", "Faktura 12_2024.pdf"},
        {"a-b.c", "a_b_c.pdf"},
        {" Zestawienie.PDF ", "Zestawienie.pdf"},
        {"Raport \"Q1\"", "Raport Q1.pdf"},
    };
    for (const auto& [name, file] : cases) {
        QString written;
        ASSERT_TRUE(PrintReportToPdf({&lr.r, nullptr, "Lista"}, folder, name, &written))
            << ui_.messages().join('\n').toStdString();
        EXPECT_EQ(written, folder + "/" + file);
        QFile f(written);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        // The signature at the start of a PDF; the old text content would fail here.
        EXPECT_TRUE(f.read(5) == "%PDF-") << file.toStdString();
    }
    // Four names, four files: the old one was overwritten and nothing temporary was left.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 4);
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(PreviewTest, DocumentNameIsTheTitleOrQrAndSavedPdfHasThePreviewsPages) {
    // The second report has neither a title nor a name, which is when "qr" is used.
    const QPair<QString, QString> cases[] = {{"Zestawienie sprzedaży", "Zestawienie sprzedaży"}, {"", "qr"}};
    for (const auto& [title, name] : cases) {
        ListReport lr(100, title);
        TfmPodglad preview(lr.r);
        EXPECT_EQ(preview.documentName(), name);
        EXPECT_EQ(preview.windowTitle(), QStringLiteral("Podgląd wydruku : ") + name);
        // The page position and every hint speak Polish.
        const auto labelled = [&preview](const QString& text) {
            for (const QLabel* l : preview.findChildren<QLabel*>())
                if (l->text() == text) return true;
            return false;
        };
        EXPECT_TRUE(labelled(QStringLiteral("Strona 1 z 3")));
        preview.NextPage();
        EXPECT_TRUE(labelled(QStringLiteral("Strona 2 z 3")));
        QStringList hints;
        for (const QToolButton* b : preview.findChildren<QToolButton*>())
            if (!b->toolTip().isEmpty()) hints << b->toolTip();
        // The order counts as well: buttons are found in the order in which they were added to
        // their parent.
        EXPECT_EQ(hints,
                  (QStringList{"Pierwsza strona", "Poprzednia strona", "Następna strona", "Ostatnia strona",
                               "Drukuj", "Ustawienia drukarki", "Zapisz wydruk do pliku PDF",
                               "Zapisuje wydruk do PDF i pozwala wysłać emailem"}));
        // Opening the preview is enough to fill in the document name and the PDF folder; nothing
        // has been saved yet.
        EXPECT_EQ(pdfState().PreviewDocumentName, name);
        EXPECT_EQ(pdfState().PdfFolder, dir() + "FAPDF"); // the setting's default
        EXPECT_EQ(preview.pageCount(), 3);
        // Shown first, so that being invisible after the save proves that the preview closed.
        preview.show();
        preview.SaveClick();
        const QString pdf = dir() + "FAPDF/" + CleanPdfFileName(name) + ".pdf";
        ASSERT_TRUE(QFile::exists(pdf)) << ui_.messages().join('\n').toStdString();
        EXPECT_EQ(reporttest::pdfPageCount(pdf), preview.pageCount());
        EXPECT_TRUE(reporttest::pdfPageTexts(pdf).value(2).contains("Strona nr. 3"));
        EXPECT_FALSE(preview.isVisible()) << "a saved PDF closes the preview";
        // The operator is told where the file went.
        ASSERT_FALSE(ui_.messages().isEmpty());
        // Messages from both passes of the loop pile up in ui_, so the latest one is examined.
        EXPECT_EQ(ui_.messages().constLast(), "Zapisano plik PDF:\n" + QDir::toNativeSeparators(pdf));
    }
}

TEST_F(PreviewTest, FailedPdfWriteIsReportedLeavesNoFileAndKeepsThePreviewOpen) {
    // A folder path one of whose parts is a regular file fails for root too.
    QFile blocker(dir() + "zajety");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    bool mailed = false;
    sendEmailHook() = [&](const QString&, const QString&, const QString&, const QString&) { mailed = true; };
    ListReport lr(5, "Raport kasowy");
    TfmPodglad preview(lr.r);
    preview.show();
    // Set after the preview is built, because building it fills in the folder from the setting.
    pdfState().PdfFolder = dir() + "zajety/PDF";
    const QStringList before = filesUnder(dir());

    preview.SaveClick();
    ASSERT_EQ(ui_.messages().size(), 1);
    // Only the beginning is compared; further text may follow the path.
    EXPECT_TRUE(ui_.messages()[0].startsWith("Nie udało się zapisać pliku PDF:\n" + dir() +
                                             "zajety/PDF/Raport kasowy.pdf"))
        << ui_.messages()[0].toStdString();
    EXPECT_TRUE(preview.isVisible());

    preview.btnEmailClick();
    EXPECT_EQ(ui_.messages().size(), 2);
    EXPECT_FALSE(mailed) << "no mail goes out without its PDF";
    EXPECT_TRUE(preview.isVisible());
    // The document name is kept after a failed mail, while a successful one clears it, so a retry
    // still has the right name.
    EXPECT_EQ(pdfState().PreviewDocumentName, "Raport kasowy");
    // The same files as before, so neither attempt left a partial PDF behind.
    EXPECT_EQ(filesUnder(dir()), before);
}

TEST_F(PreviewTest, EmailHandsThePdfToTheMailServiceAddressedByTheContextText) {
    struct Mail {
        QString to, subject, body, attachment;
    };
    std::vector<Mail> sent;
    sendEmailHook() = [&](const QString& to, const QString& subject, const QString& body,
                          const QString& att) {
        sent.push_back({to, subject, body, att});
    };
    ListReport lr(60, "Wezwanie 7/2024");
    TfmPodglad preview(lr.r);
    preview.btnEmailClick();
    ASSERT_EQ(sent.size(), 1u) << ui_.messages().join('\n').toStdString();
    const QString pdf = dir() + "FAPDF/Wezwanie 7_2024.pdf";
    EXPECT_EQ(sent[0].attachment, pdf);
    // No context text has been set, so the mail goes out with just its attachment.
    EXPECT_TRUE(sent[0].to.isEmpty() && sent[0].subject.isEmpty() && sent[0].body.isEmpty());
    EXPECT_EQ(reporttest::pdfPageCount(pdf), preview.pageCount());
    // A mail that went out uses up the document name and records the cleaned name, without folder
    // or ending, as the last file.
    EXPECT_TRUE(pdfState().PreviewDocumentName.isEmpty());
    EXPECT_EQ(pdfState().LastPdfFile, "Wezwanie 7_2024");
    // Once the document name is spent, the next mail takes the last file's name.
    preview.btnEmailClick();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].attachment, pdf);
    EXPECT_TRUE(sent[1].to.isEmpty());
    // A window printing for a contractor puts its address in the context text.
    pdfState().PreviewContextText = QStringLiteral(" biuro@dostawca.pl ");
    preview.btnEmailClick();
    ASSERT_EQ(sent.size(), 3u);
    // The spaces around the context text are trimmed before it becomes the recipient.
    EXPECT_EQ(sent[2].to, QStringLiteral("biuro@dostawca.pl"));
    EXPECT_TRUE(sent[2].subject.isEmpty() && sent[2].body.isEmpty());
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(PreviewTest, PrintGoesThroughThePrinterDialogUnderTheLayoutsName) {
    ListReport lr(60, "", "fmQrKasa");
    TfmPodglad preview(lr.r);
    const QString out = dir() + "wydruk.pdf";
    QString jobName;
    // Queued before PrintClick(), which opens the dialog. The step turns the printer to a PDF
    // file, so the test needs no device.
    ui_.answerModal([&](QDialog& d) {
        auto& dlg = dynamic_cast<QPrintDialog&>(d);
        dlg.printer()->setOutputFormat(QPrinter::PdfFormat);
        dlg.printer()->setOutputFileName(out);
        return int(QDialog::Accepted);
    });
    preview.PrintClick();
    jobName = preview.printer().docName();
    EXPECT_EQ(jobName, "fmQrKasa");
    // The preview has written the layout's name into the report's empty title.
    EXPECT_EQ(lr.r.title, "fmQrKasa");
    ASSERT_TRUE(QFile::exists(out)) << ui_.messages().join('\n').toStdString();
    EXPECT_EQ(reporttest::pdfPageCount(out), preview.pageCount());
    // The last row shows that the print ran through to the end of the report.
    EXPECT_TRUE(reporttest::pdfText(out).contains("Wiersz 60 – źdźbło"));

    // The printer setup asks whether to print; with a PDF output it says so.
    const QString second = dir() + "drugi.pdf";
    ui_.answerModal([&](QDialog& d) {
        auto& dlg = dynamic_cast<QPrintDialog&>(d);
        dlg.printer()->setOutputFormat(QPrinter::PdfFormat);
        dlg.printer()->setOutputFileName(second);
        return int(QDialog::Accepted);
    });
    // Answers the question that follows the accepted setup dialog.
    ui_.answer(core::Answer::No);
    preview.PrintSetupClick();
    EXPECT_TRUE(ui_.shown("Utworzyć PDF"));
    EXPECT_FALSE(QFile::exists(second)) << "answered No";
    EXPECT_TRUE(pdfState().PdfSessionFlag);

    // A cancelled printer dialog prints nothing.
    ui_.answerModal([](QDialog&) { return int(QDialog::Rejected); });
    // The file from the first print is removed, so finding it again would mean that a new print
    // took place.
    QFile::remove(out);
    preview.PrintClick();
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(PreviewTest, PokazAnswersWhetherThePagesWentToAPrinterOrAFile) {
    ListReport lr(5, "Przelewy");
    // Queues a step to be carried out inside the modal preview that Pokaz() opens. The step is
    // captured by value because it runs after this lambda has returned. The dialog result is
    // Rejected each time, so a true answer from Pokaz() has to come from the delivery itself.
    auto previewDoes = [this](const std::function<void(TfmPodglad&)>& step) {
        ui_.answerModal([step](QDialog& d) {
            step(dynamic_cast<TfmPodglad&>(d));
            return int(QDialog::Rejected);
        });
    };
    previewDoes([](TfmPodglad&) {});
    EXPECT_FALSE(TfmPodglad::Pokaz(lr.r)) << "closed without printing";

    previewDoes([](TfmPodglad& p) { p.SaveClick(); });
    EXPECT_TRUE(TfmPodglad::Pokaz(lr.r));
    EXPECT_EQ(ui_.messages().size(), 1) << "the saved file is named";

    const QString out = dir() + "przelewy.pdf";
    previewDoes([](TfmPodglad& p) { p.PrintClick(); });
    // Queued second: the preview opens first and takes the first step, and its PrintClick() then
    // opens the printer dialog.
    ui_.answerModal([&](QDialog& d) {
        auto& dlg = dynamic_cast<QPrintDialog&>(d);
        dlg.printer()->setOutputFormat(QPrinter::PdfFormat);
        dlg.printer()->setOutputFileName(out);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(TfmPodglad::Pokaz(lr.r));
    EXPECT_TRUE(QFile::exists(out));

    previewDoes([](TfmPodglad& p) { p.PrintClick(); });
    ui_.answerModal([](QDialog&) { return int(QDialog::Rejected); });
    // The same report was delivered twice before, yet the answer is about this showing alone.
    EXPECT_FALSE(TfmPodglad::Pokaz(lr.r)) << "the printer dialog was cancelled";

    // A PDF that could not be written is no delivery.
    QFile blocker(dir() + "zajety");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    previewDoes([this](TfmPodglad& p) {
        // Changed inside the step, because the preview exists only while Pokaz() runs and fills in
        // the folder when it is built.
        pdfState().PdfFolder = dir() + "zajety/PDF";
        p.SaveClick();
    });
    EXPECT_FALSE(TfmPodglad::Pokaz(lr.r));
    // One message from the earlier save and one from this failure; printing and cancelling added
    // none.
    EXPECT_EQ(ui_.messages().size(), 2);
}
