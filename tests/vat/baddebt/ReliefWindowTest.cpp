// "Złe długi" driven as an operator drives it: the qualification through the
// question and the pick list, the correction, the closed month, the typed
// day count, the export and "Aktywni?".

#include "tests/vat/baddebt/BadDebtFixture.h"

#include "base/interaction/windows/ScriptedInteraction.h"
#include "base/types/NumberMask.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "core/menu/MenuWindows.h"
#include "export/windows/fNowyXLS.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "taxid/Library.h"
#include "tests/support/DataTestSupport.h"
#include "tests/support/export/XlsxReader.h"
#include "tests/support/typing/Typing.h"
#include "ui/fNewWybZlisty.h"
#include "vat/windows/fZleDlugi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

namespace baddebttest {
namespace {

using Kind = core::ScriptedInteraction::Kind;

class ReliefWindowTest : public BadDebtTest {
protected:
    void SetUp() override {
        BadDebtTest::SetUp();
        // Both terms are 1 March, and 90 days later is 30 May, so May has to be the active month
        // for the pick list to offer these invoices.
        activeMonth(2024, 5);
        invoice(Side::Purchase, 301, QStringLiteral("FZ/1"), QDate(2024, 2, 1), QDate(2024, 3, 1), "1230.00",
                "1000.00", "230.00");
        payment(Side::Purchase, QStringLiteral("FZ/1"), QDate(2024, 2, 1), QDate(2024, 3, 1),
                QDate(2024, 3, 5), "615.00");
        invoice(Side::Purchase, 302, QStringLiteral("FZ/2"), QDate(2024, 2, 2), QDate(2024, 3, 1), "123.00",
                "100.00", "23.00");
    }
    // Opens the window from the registry and drives it; the window is closed by its own button.
    void drive(const std::function<void(vat::TfmZleDlugi&)>& steps) {
        // The steps are queued as the answer to a modal dialog before the window is opened,
        // because OpenMenuWindow() returns only after the window has closed. The cast is unchecked
        // and relies on the name passed below opening a TfmZleDlugi.
        ui().answerModal(typing::inDialog([&](QDialog& d) {
            typing::activate(&d);
            steps(static_cast<vat::TfmZleDlugi&>(d));
            EXPECT_TRUE(typing::pressButton(QStringLiteral("Wyjście"), &d));
        }));
        ASSERT_TRUE(core::OpenMenuWindow(QStringLiteral("TfmZleDlugi")));
        // Each queued answer must have been used. A question that the window fails to ask
        // therefore fails the test, just as a wrong result does.
        EXPECT_EQ(ui().pendingReplies(), 0);
    }
    // The answers of "Kwalifikowanie faktur": the side, then the invoices marked by number.
    void answerQualification(int side, const QStringList& marked) {
        // The order matters: the window asks for the side first, 0 for purchase and 1 for sales,
        // and opens the pick list after that.
        ui().answerChoice(side);
        // The list of numbers is captured by value, because the lambda runs when the pick list
        // opens, after this method has returned.
        ui().answerModal([marked](QDialog& d) {
            auto& list = static_cast<ui::TfmNewWybZlisty&>(d);
            data::DataSet& ds = *list.DBGrid11()->dataSet();
            // The mark is set or cleared on each row, so the outcome does not depend on marks the
            // list may have had when it opened.
            for (ds.first(); !ds.eof(); ds.next())
                ds.setMarked(marked.contains(ds.value(QStringLiteral("NUMFAK")).toString().trimmed()));
            return datatest::press(d, "btnWybierz");
        });
    }
    QString sumText(const char* column, int rej) {
        // Sums the column straight from the table and formats it with the same mask as the
        // window's fields, so the two texts can be compared. The table and the period are fixed,
        // so this serves only purchase registers in May 2024.
        return core::FormatNumberMask(
            scalar(QStringLiteral("SELECT SUM(%1) FROM REJZAK WHERE REJ=%2 AND ROKMC='2024.05'")
                       .arg(QString::fromLatin1(column))
                       .arg(rej))
                .toDecimal(),
            QStringLiteral(",0.00;-,0.00"));
    }
};

TEST_F(ReliefWindowTest, QualificationFromTheWindowWritesTheMarkedInvoices) {
    drive([&](vat::TfmZleDlugi& w) {
        EXPECT_EQ(typing::rowCount(w.grid()->view()), 0);
        // The replies must be queued before the button is pressed, since the press runs the
        // question and the pick list to their end.
        answerQualification(0, {"FZ/1", "FZ/2"});
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Kwalifikowanie faktur"), &w));
        EXPECT_EQ(typing::rowCount(w.grid()->view()), 2);
        // The sums are those of the rows shown.
        EXPECT_EQ(w.edBrutto()->text(), sumText("WARTOSC", kMinusPurchase));
        EXPECT_EQ(w.edNetto()->text(), sumText("NETTO", kMinusPurchase));
        EXPECT_EQ(w.edPodatek()->text(), sumText("PODATEK", kMinusPurchase));
        // The net of both rows is -(500.00 + 100.00) = -600.00, written as -60000 with two decimal
        // places. This fixed amount guards the comparisons above, which would also hold if table
        // and window agreed on wrong rows.
        EXPECT_EQ(w.edNetto()->text(), core::FormatNumberMask(core::Decimal(-60000, 2), ",0.00;-,0.00"));
        // Again with one invoice: the month keeps the last run's rows.
        answerQualification(0, {"FZ/2"});
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Kwalifikowanie faktur"), &w));
        EXPECT_EQ(typing::rowCount(w.grid()->view()), 1);
        // Other tabs show their own registers.
        ASSERT_TRUE(typing::chooseTab(QStringLiteral("SPRZEDAZ-MINUS"), &w));
        // The purchase run wrote nothing for sales, so an empty grid here shows that the tab
        // filters by its own register.
        EXPECT_EQ(typing::rowCount(w.grid()->view()), 0);
    });
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    // The question came once for each run, and no message was shown, so both runs went through
    // without a refusal.
    EXPECT_EQ(ui().texts(Kind::Choice), (QStringList{"Rodzaj faktur ?", "Rodzaj faktur ?"}));
    EXPECT_EQ(registerRows(Side::Purchase, kMinusPurchase, {"NUMFAK", "WARTOSC"}),
              QStringList{"FZ/2 -123.00"});
}

TEST_F(ReliefWindowTest, RefusalsLeaveTheRowsAsTheyWere) {
    drive([&](vat::TfmZleDlugi& w) {
        // One successful run comes first, so that the refusals below have a row they could
        // destroy.
        answerQualification(0, {"FZ/1"});
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Kwalifikowanie faktur"), &w));
        // A day count that is not a number is refused before anything is deleted.
        ASSERT_TRUE(typing::focusOn(QStringLiteral("eILdni"), &w));
        typing::retype(QStringLiteral("x90"), &w);
        // Only the side is answered. The typed count is refused before the pick list opens; a list
        // opened here would find no reply.
        ui().answerChoice(0);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Kwalifikowanie faktur"), &w));
        ui().answer(core::Answer::Yes);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Korygowanie faktur zapłaconych"), &w));
        ASSERT_TRUE(typing::focusOn(QStringLiteral("eILdni"), &w));
        // A valid count is typed again, so that the next two refusals can come only from the
        // closed month.
        typing::retype(QStringLiteral("90"), &w);
        // A closed month refuses both runs.
        closeMonth(QStringLiteral("2024.05"));
        ui().answerChoice(0);
        // The pick list still opens for a closed month, and the refusal comes when the rows are to
        // be written. This is why a full set of answers is needed here, unlike for the bad day
        // count.
        ui().answerModal([](QDialog& d) {
            static_cast<ui::TfmNewWybZlisty&>(d).DBGrid11()->dataSet()->markAll();
            return datatest::press(d, "btnWybierz");
        });
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Kwalifikowanie faktur"), &w));
        ui().answer(core::Answer::Yes);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Korygowanie faktur zapłaconych"), &w));
        EXPECT_EQ(typing::rowCount(w.grid()->view()), 1);
    });
    const QString refusal = vat::baddebt::DaysRefusal(QStringLiteral("x90"));
    // The order of the messages ties each refusal to its run: two for the typed count, then two
    // for the closed month, with qualification before correction in each pair.
    EXPECT_EQ(ui().messages(),
              (QStringList{refusal, refusal, core::ClosedMonthText(), core::ClosedMonthText()}));
    EXPECT_EQ(registerRows(Side::Purchase, kMinusPurchase, {"NUMFAK"}), QStringList{"FZ/1"});
    EXPECT_TRUE(registerRows(Side::Purchase, kPlusPurchase, {"NUMFAK"}).isEmpty());
}

TEST_F(ReliefWindowTest, AMissingRegisterIsNamedAndNothingIsAsked) {
    // A register number of 0 counts as not set. Only the sales MINUS register is cleared, so the
    // test has to choose sales, answer 1, to meet the refusal.
    exec(QStringLiteral("UPDATE PARAMETRY SET PINTEGER=0 WHERE NAZWA='ZLEDLUGI_REJ_MINUS_S'"));
    drive([&](vat::TfmZleDlugi& w) {
        ui().answerChoice(1);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Kwalifikowanie faktur"), &w));
    });
    EXPECT_EQ(ui().messages(), QStringList{vat::baddebt::RegistersMissingText()});
    // The one modal dialog is the window itself, so the pick list was never opened.
    EXPECT_TRUE(ui().texts(Kind::Modal).size() == 1);
}

TEST_F(ReliefWindowTest, PaidInvoicesAreCorrectedInTheActiveMonth) {
    ASSERT_EQ(vat::baddebt::WriteMinusRows(dm().IBDatabaseZORV(),
                                           [] {
                                               // The side and the day count keep the structure's
                                               // defaults. The run writes the marked package, 301,
                                               // and the single row is the basis for the correction
                                               // in June.
                                               vat::baddebt::Qualification q;
                                               q.d1 = QDate(2024, 5, 1);
                                               q.d2 = QDate(2024, 5, 31);
                                               q.period = QStringLiteral("2024.05");
                                               q.registerNo = kMinusPurchase;
                                               q.packages = {QStringLiteral("301")};
                                               return q;
                                           }()),
              1);
    payment(Side::Purchase, QStringLiteral("FZ/1"), QDate(2024, 2, 1), QDate(2024, 3, 1), QDate(2024, 6, 10),
            "615.00");
    // SetUp() made May the active month. June has to be set before the window opens, because the
    // correction looks for payments in the active month and this one is dated 10 June.
    activeMonth(2024, 6);
    drive([&](vat::TfmZleDlugi& w) {
        // Answering No must write nothing, which the empty ZAKUP-PLUS tab confirms before the same
        // button is tried again with Yes.
        ui().answer(core::Answer::No);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Korygowanie faktur zapłaconych"), &w));
        ASSERT_TRUE(typing::chooseTab(QStringLiteral("ZAKUP-PLUS"), &w));
        EXPECT_EQ(typing::rowCount(w.grid()->view()), 0);
        ui().answer(core::Answer::Yes);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Korygowanie faktur zapłaconych"), &w));
        EXPECT_EQ(typing::rowCount(w.grid()->view()), 1);
        EXPECT_EQ(w.edBrutto()->text(), core::FormatNumberMask(core::Decimal(61500, 2), ",0.00;-,0.00"));
        // A refused write is shown and the month keeps the rows it had.
        exec(QStringLiteral("CREATE EXCEPTION E_ZLE_DLUGI_OKNO 'odmowa zapisu'"));
        // The trigger is created while the window is open and after the successful run. It refuses
        // only rows with KOMPUTER 655, the PLUS rows.
        exec(QStringLiteral("CREATE TRIGGER T_ZLE_DLUGI_OKNO FOR REJZAK BEFORE INSERT AS BEGIN "
                            "IF (NEW.KOMPUTER = 655) THEN EXCEPTION E_ZLE_DLUGI_OKNO; END"));
        ui().answer(core::Answer::Yes);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Korygowanie faktur zapłaconych"), &w));
        EXPECT_EQ(typing::rowCount(w.grid()->view()), 1);
    });
    // An assertion that ends the test is needed here, because the next check takes the first
    // message and the list must not be empty.
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("odmowa zapisu")))
        << ui().messages().first().toStdString();
    EXPECT_EQ(ui().texts(Kind::Question).size(), 3);
    EXPECT_EQ(ui().texts(Kind::Question).first(),
              QStringLiteral("Skorygować \"Złe długi\" o faktury zapłacone ?"));
    EXPECT_EQ(registerRows(Side::Purchase, kPlusPurchase, {"NUMFAK", "WARTOSC", "NETTO", "PODATEK"}),
              QStringList{"FZ/1 615.00 500.00 115.00"});
}

TEST_F(ReliefWindowTest, ExportWritesTheListAndAFailureLeavesNoFile) {
    ASSERT_EQ(vat::baddebt::WriteMinusRows(dm().IBDatabaseZORV(),
                                           [] {
                                               vat::baddebt::Qualification q;
                                               q.d1 = QDate(2024, 5, 1);
                                               q.d2 = QDate(2024, 5, 31);
                                               q.period = QStringLiteral("2024.05");
                                               q.registerNo = kMinusPurchase;
                                               q.packages = {QStringLiteral("301")};
                                               return q;
                                           }()),
              1);
    const QString target = folder() + QStringLiteral("eksport");
    QDir().mkpath(target);
    // A plain file is used as if it were a folder: no directory can be created beneath it, so the
    // second export is bound to fail.
    QFile blocker(folder() + QStringLiteral("plik"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString offered;
    drive([&](vat::TfmZleDlugi& w) {
        ui().answerModal([&](QDialog& d) {
            auto& x = static_cast<ui::TfmNowyXLS&>(d);
            // The proposed file name is read before anything is changed, and it is checked after
            // the window has closed.
            offered = x.edPlik()->text();
            x.SetFormat(0);
            x.edKat()->setText(target);
            EXPECT_TRUE(x.Start()) << ui().messages().join(u'|').toStdString();
            return int(QDialog::Accepted);
        });
        ui().answer(core::Answer::No); // not opened in its program
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Eksport do XLS"), &w));
        // No question about opening the file is queued for this attempt, because a failed export
        // must not offer one; a question would find no reply.
        ui().answerModal([&](QDialog& d) {
            auto& x = static_cast<ui::TfmNowyXLS&>(d);
            x.edKat()->setText(blocker.fileName() + QStringLiteral("/zle"));
            EXPECT_FALSE(x.Start());
            return int(QDialog::Rejected);
        });
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Eksport do XLS"), &w));
    });
    EXPECT_EQ(offered.section(u'.', 0, 0), QStringLiteral("ZleDlugi"));
    const QStringList written = QDir(target).entryList({QStringLiteral("ZleDlugi.*")}, QDir::Files);
    ASSERT_EQ(written.size(), 1);
    const auto book = exporttest::ReadXlsx(target + u'/' + written.first());
    ASSERT_TRUE(book.has_value());
    // Row 0 of the sheet holds the column names and row 1 the first record, with the invoice
    // number in column 3. Upper case makes the check independent of how the heading is written.
    EXPECT_EQ(book->text(0, 3).toUpper(), QStringLiteral("NUMFAK"));
    EXPECT_EQ(book->text(1, 3), QStringLiteral("FZ/1"));
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(blocker.fileName() + QStringLiteral("/zle")));
}

TEST_F(ReliefWindowTest, ActiveContractorsEndWithKoniec) {
    QTemporaryDir answers;
    QDir().mkpath(answers.path() + QStringLiteral("/iCZYNNY"));
    QFile f(answers.path() + QStringLiteral("/iCZYNNY/5260250274.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Czynny");
    // The file is closed so that the answer is on disk before the library reads it.
    f.close();
    taxid::FileAnswerLibrary library(QStringLiteral("qvNip.dll"), answers.path());
    taxid::setNipLibrary(&library);
    // Only rows of the asked month are read, so the invoice's row is moved to May and given the
    // NIP that has a prepared answer. FZ/2 is left alone, which is why a single pause is expected.
    exec(QStringLiteral("UPDATE REJZAK SET ROKMC='2024.05', NIP='5260250274' WHERE NR_PACZKI=301"));
    QList<int> pauses;
    // Pause() gives access to a function shared by all windows of this class. The old one is kept
    // and put back after the run, because the replacement refers to the local list and would
    // dangle in later tests.
    const auto kept = vat::TfmZleDlugi::Pause();
    vat::TfmZleDlugi::Pause() = [&](int ms) { pauses << ms; };
    QString label;
    drive([&](vat::TfmZleDlugi& w) {
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Aktywni?"), &w));
        // The label is read while the window is still open, since the window is gone once drive()
        // returns.
        label = w.Label3()->text();
    });
    vat::TfmZleDlugi::Pause() = kept;
    // The library is a local object installed by pointer, so it has to be withdrawn before the
    // test ends.
    taxid::setNipLibrary(nullptr);
    EXPECT_EQ(label, QStringLiteral("Koniec"));
    EXPECT_EQ(pauses, QList<int>{300});
    EXPECT_EQ(scalar(QStringLiteral("SELECT STATUS_VAT FROM KARTOD WHERE KOD=9")).toString(),
              QStringLiteral("Czynny"));
}

} // namespace
} // namespace baddebttest
