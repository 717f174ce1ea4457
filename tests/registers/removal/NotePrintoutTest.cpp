// The correction note printout: two copies on one page with the letterhead's
// Polish letters, compared as PDF text with a reviewed reference; a PDF that
// cannot be written is reported and leaves no file.
#include "registers/removal/NotePrintout.h"
#include "core/params/Param.h"
#include "platform/rtf/Rtf.h"
#include "tests/registers/removal/RemovalFixture.h"
#include "tests/support/report/ReportTestUtil.h"

#include <QFile>
#include <QTextDocument>

namespace regtest {
namespace {

using namespace registers::notes;

class NotePrintout : public RemovalTest {
protected:
    // Prepares the database and global settings and returns the data of one printout. It inserts
    // rows, so each test calls it once.
    NotePrintData data() {
        exec(QStringLiteral(
            "UPDATE KARTOD SET NAZWA2='Oddział Północ', K_POCZTY='00-950', MIEJSCE='Warszawa', "
            "ULICA='Długa', NR_DOMU='5', NR_LOKALU='12' WHERE KOD=1"));
        QTextDocument letterhead;
        letterhead.setPlainText(
            QStringLiteral("Zakład Mięsny „Żuraw” sp. z o.o.\nul. Łąkowa 7, 90-001 Łódź"));
        // Has to come before LetterheadLines(1) and Gather below, which are both given this text
        // number.
        insert(QStringLiteral("MTEKSTY"),
               {{"NR", 1}, {"TEKST", QString::fromLatin1(rtf::WriteRtf(letterhead))}});
        core::ParamStore().SetCompanyNip(QStringLiteral("7250010000"));
        core::ParamStore().SetCompanyCity(QStringLiteral("Łódź"));
        core::g().UserFullName = QStringLiteral("Kowalska Anna");
        doc("REJSPRZ", 8001, 8, 1, "FS/15/03", {{"DATA_DWP", day(9)}});
        const auto inv = LoadNoteInvoice(dm().IBDatabaseZORV(), "S", 8001);
        CorrectionNote n =
            NewNote(dm().IBDatabaseZORV(), *inv, LetterheadLines(1), QStringLiteral("7250010000"), day(15));
        // The note is not saved in this fixture, so its number is written in by hand, with the
        // year of the test data.
        n.number = QStringLiteral("NKS/00001/03/") + year;
        n.corrected = QStringLiteral("Nabywca: Kowalsky i syn");
        n.correct = QStringLiteral("Nabywca: Kowalski i syn");
        return NotePrintData::Gather(dm().IBDatabaseZORV(), *inv, n, 1);
    }
};

TEST_F(NotePrintout, TwoCopiesWithTheLetterhead) {
    TfmQrNotaDavUz report(data());
    const QString pdf = folder() + QStringLiteral("/nota.pdf");
    ASSERT_TRUE(SaveNotePdf(report, pdf));
    EXPECT_EQ(reporttest::pdfPageCount(pdf), 1);
    // The year of the test data is masked in the number and the dates, so that the reference text
    // does not depend on it.
    const QString text = reporttest::pdfText(pdf).replace(year, QStringLiteral("YYYY"));
    EXPECT_EQ(text.count(QStringLiteral("Zakład Mięsny „Żuraw” sp. z o.o.")),
              4); // letterhead and seller, twice
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("nota_korygujaca.txt"), pdf));
}

TEST_F(NotePrintout, AFolderThatIsAFileIsReported) {
    TfmQrNotaDavUz report(data());
    // An ordinary file takes the name that the path below uses as a folder, so the PDF cannot be
    // created there whatever the user's rights are.
    QFile blocker(folder() + QStringLiteral("/plik"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString pdf = folder() + QStringLiteral("/plik/nota.pdf");
    EXPECT_FALSE(SaveNotePdf(report, pdf));
    EXPECT_FALSE(QFile::exists(pdf));
    // Exactly one message is expected, and the test stops otherwise because first() needs it.
    ASSERT_EQ(ui().messages().size(), 1);
    // The message must name the full path; whatever follows the path is left open.
    EXPECT_TRUE(ui().messages().first().startsWith(QStringLiteral("Nie zapisano pliku ") + pdf));
}

} // namespace
} // namespace regtest
