// The printout of the posting window's document list, drawn to PDF and
// compared with its reviewed text: unposted documents by register with the
// registers' sums, and the title of a list of posted documents.
#include "ledger/posting/DocumentListPrintout.h"
#include "ledger/posting/Posting.h"
#include "platform/data/DataSet.h"
#include "platform/report/Render.h"
#include "tests/ledger/posting/PostingFixture.h"
#include "tests/support/report/ReportTestUtil.h"

#include <gtest/gtest.h>

namespace ledgertest {
namespace {

// Each print() call writes one PDF and returns its text, so the test compares plain text while the
// PDF stays on disk for matchesReference to be given by path.
class DocumentListPrintout : public PostingTest {
protected:
    QString print(bool posted) {
        data::DataSet ds;
        // The dataset is tied to this transaction before SetUpDocumentList fills it in, and the
        // transaction is started before open(), because the rows are read inside it while the
        // report draws.
        fb::Transaction tr(dm().IBDatabaseZORV());
        ds.setDatabase(&dm().IBDatabaseZORV(), &tr);
        ledger::posting::SetUpDocumentList(ds, year(), period(5), {20, 21}, posted, false);
        tr.start();
        ds.open();
        ledger::posting::TfmQRDnieKs report(ds, QStringLiteral("05") + year(), posted,
                                            QStringLiteral("Firma Testowa"),
                                            ledger::posting::RegisterNames(dm().IBDatabaseZORV()));
        // A fixed print time keeps the clock out of the text; with the current time the reference
        // would differ on each run.
        report.printTime = QDateTime(QDate(2024, 5, 6), QTime(7, 8));
        const QString pdf =
            folder() + (posted ? QStringLiteral("posted.pdf") : QStringLiteral("unposted.pdf"));
        QString error;
        EXPECT_TRUE(report::writePdf(report, pdf, &error)) << error.toStdString();
        pdf_ = pdf;
        QString text = reporttest::pdfText(pdf);
        // The fixture's year is masked as YYYY, so the reference text does not depend on which
        // year the working database uses.
        return text.replace(year(), QStringLiteral("YYYY"));
    }
    // Path of the PDF written by the latest print() call; the two calls use different file names,
    // so the second does not overwrite the first.
    QString pdf_;
};

TEST_F(DocumentListPrintout, DocumentsByRegisterWithTheirSums) {
    addRegister(20, QStringLiteral("K"), QStringLiteral("Kasa główna"));
    addRegister(21, QStringLiteral("K"), QStringLiteral("Kasa walutowa"));
    // Amounts are in cents, so 12345 stands for 123.45. KP/1 is one document made of two lines,
    // one on each side, and the rows are spread over registers 20 and 21 so that each has a sum of
    // its own. KP/8 alone carries the mark T; the empty marks are stored as NULL by add().
    const struct {
        int reg;
        const char* doc;
        int day;
        qint64 wn, ma;
        const char* mark;
    } lines[] = {{20, "KP/1", 3, 12345, 0, ""},
                 {20, "KP/1", 3, 0, 12345, ""},
                 {20, "KW/2", 4, 100000, 0, ""},
                 {21, "KP/7", 9, 0, 5050, ""},
                 {21, "KP/8", 9, 700, 700, "T"}};
    for (const auto& l : lines) {
        Line x;
        x.period = period(5);
        x.reg = l.reg;
        x.account = QStringLiteral("100");
        x.document = QString::fromLatin1(l.doc);
        x.day = l.day;
        x.debit = l.wn;
        x.credit = l.ma;
        x.mark = QString::fromLatin1(l.mark);
        add(x);
    }
    EXPECT_TRUE(reporttest::matchesReference(print(false), QStringLiteral("unposted-documents.txt"), pdf_));
    EXPECT_TRUE(reporttest::matchesReference(print(true), QStringLiteral("posted-documents.txt"), pdf_));
}

} // namespace
} // namespace ledgertest
