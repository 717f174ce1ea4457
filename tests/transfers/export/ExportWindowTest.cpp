// The export window over a test database: opened by its menu name on the own
// bank of the active format, it lists the day's approved transfers, sums the
// selection and writes the file of the selected ones.
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "tests/transfers/printing/PrintingFixture.h"
#include "transfers/windows/fDefinPBANK.h"
#include "transfers/windows/fExportDoBanku.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using transfers::TfmExportDoBanku;

class ExportWindow : public printingtest::PrintingTest {
protected:
    void SetUp() override {
        PrintingTest::SetUp();
        // The Windows path is mapped to a directory under the test's own folder, so the bank's
        // "C:\BANK" ends up as c/BANK there and no real drive is touched.
        core::ParamStore().Ini().setValue(QStringLiteral("SCIEZKI"), QStringLiteral("C:\\"),
                                          folder() + QStringLiteral("/c"));
        run(QStringLiteral("UPDATE NASZBANK SET ID_EXP='8', SC_EXP='C:\\BANK' WHERE NR=1"));
        // Three transfers with different amounts, so each sum tells which rows were counted: 10.00
        // and 30.50 are approved, while the 20.00 has a blank ZATW and must not be listed.
        transfer(1, QStringLiteral("P24/00001"), 110, "10.00");
        transfer(2, QStringLiteral("P24/00002"), 110, "20.00",
                 {{QStringLiteral("ZATW"), QStringLiteral(" ")}});
        transfer(3, QStringLiteral("P24/00003"), 110, "30.50");
        // The active format has to agree with the ID_EXP given to the own bank above, since the
        // window looks for the own bank by this code. A test that changes the format for an export
        // changes both.
        core::g().BankExportFormat = QStringLiteral("8");
    }
    // The window goes before the base class tears down, because it still works on the test's
    // database. The pointer is null when a test has opened no window or has deleted it, and then
    // there is nothing to close.
    void TearDown() override {
        if (TfmExportDoBanku* w = window) {
            w->close();
            delete w;
        }
        PrintingTest::TearDown();
    }
    // A QPointer becomes null when its object is destroyed. Without that, a test that deletes its
    // own windows would make TearDown delete the last one twice.
    QPointer<TfmExportDoBanku> window;
};

TEST_F(ExportWindow, ListsSumsAndWritesTheSelectedTransfers) {
    ASSERT_TRUE(core::OpenMenuWindow(QStringLiteral("TfmExportDoBanku")));
    window = TfmExportDoBanku::pokaz();
    ASSERT_TRUE(window);
    // The date is set before the button is clicked, because the click runs the listing with the
    // date it finds.
    window->edData()->setDate(QDate(2024, 5, 10));
    window->dateKindGroup()->button(1)->click(); // by issue date: lists
    data::DataSet& ds = window->list().dataSet();
    ASSERT_TRUE(ds.active());
    EXPECT_EQ(ds.recordCount(), 2); // the unapproved one stays out
    // The name is made from the chosen date, day before month: 10 May gives 1005.
    EXPECT_EQ(window->edPlik()->text(), QStringLiteral("P1005.PLI"));

    window->SelectAll();
    // 10.00 and 30.50 make 40.50. A sum of 60.50 would mean that the unapproved transfer had been
    // counted.
    EXPECT_EQ(window->sumLabel()->text(), QStringLiteral("Suma zaznaczonych przelewów: 40.50"));
    window->BitBtn1Click();
    // The test does not create the BANK directory; the export does so when it writes.
    const QString path = folder() + QStringLiteral("/c/BANK/P1005.PLI");
    EXPECT_EQ(window->resultLabel()->text(), QStringLiteral("Powstał plik ") + path);
    EXPECT_TRUE(QFile::exists(path));
    // Each string is one row with its columns joined by bars. Transfer 2 keeps 0 and an empty file
    // name, so the mark reaches the written transfers and not the whole day.
    EXPECT_EQ(rows(QStringLiteral("SELECT KLUCZ, EXPORT, PLIK FROM PRZELEWY ORDER BY KLUCZ")),
              (QStringList{"1|1|P1005.PLI", "2|0|", "3|1|P1005.PLI"}));
    // Listed again: the exported ones are no longer among the not exported.
    EXPECT_EQ(ds.recordCount(), 0);
    EXPECT_EQ(window->sumLabel()->text(), QStringLiteral("Suma zaznaczonych przelewów: 0.00"));
}

// A selected transfer to another country's account: the window says which
// and why, and neither a file nor a mark is made.
TEST_F(ExportWindow, AForeignAccountIsRefusedWithItsMessage) {
    // The account is changed before the window opens, so the listing already reads the foreign
    // number.
    run(QStringLiteral("UPDATE PRZELEWY SET KONTO_W='DE89370400440532013000' WHERE KLUCZ=3"));
    window = TfmExportDoBanku::pokaz();
    window->edData()->setDate(QDate(2024, 5, 10));
    window->dateKindGroup()->button(1)->click();
    // The foreign transfer is listed and can be selected like the other one; the refusal comes
    // when the file is asked for.
    ASSERT_EQ(window->list().dataSet().recordCount(), 2);
    window->SelectAll();
    window->BitBtn1Click();
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral(
                                   "Przelew nr 3 dla \"Hurtownia Łódź\": rachunek odbiorcy "
                                   "DE89370400440532013000 jest rachunkiem zagranicznym (kraj DE). Przelew "
                                   "krajowy wymaga polskiego rachunku (NRB). Plik nie został utworzony.")});
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/c/BANK/P1005.PLI")));
    // Transfer 1 has a domestic account and still stays unmarked: one refused transfer stops the
    // whole selection, so there is no partial file.
    EXPECT_EQ(rows(QStringLiteral("SELECT KLUCZ, EXPORT, PLIK FROM PRZELEWY ORDER BY KLUCZ")),
              (QStringList{"1|0|", "2|0|", "3|0|"}));
}

TEST_F(ExportWindow, EnterAndSpaceRecomputeTheSum) {
    window = TfmExportDoBanku::pokaz();
    window->edData()->setDate(QDate(2024, 5, 10));
    window->dateKindGroup()->button(1)->click();
    data::DataSet& ds = window->list().dataSet();
    ASSERT_EQ(ds.recordCount(), 2);
    QTableView* view = window->grid()->view();
    // Marking through the data set stands for a tick made elsewhere; the label is read after the
    // key press that has to bring it up to date. Row 1, counted from zero, is the transfer of
    // 30.50.
    ds.setMarkedAt(1, true);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(window->sumLabel()->text(), QStringLiteral("Suma zaznaczonych przelewów: 30.50"));
    // Space ticks the current row in the tick column.
    view->setCurrentIndex(view->model()->index(0, 0));
    // The key acts on the current cell, hence the index set just before. Row 0 adds its 10.00 to
    // the 30.50 still marked, which gives 40.50.
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_TRUE(ds.isMarkedAt(0));
    EXPECT_EQ(window->sumLabel()->text(), QStringLiteral("Suma zaznaczonych przelewów: 40.50"));
}

TEST_F(ExportWindow, VariantsAndTheLayoutDefinitionFollowTheFormat) {
    struct Case {
        const char* code;
        bool variantsOffered;
        bool variants;
        bool definition;
    };
    // Format "2" appears twice because its variants also need the installation to offer them. The
    // offer alone is not enough: formats "8" and "3" have it and show no variants.
    const Case cases[] = {
        {"8", true, false, false},
        {"2", false, false, false},
        {"2", true, true, false},
        {"3", true, false, true},
    };
    for (const Case& c : cases) {
        // The format and the profile value are set before the window is opened, as the window
        // arranges its controls by them.
        core::g().BankExportFormat = QString::fromLatin1(c.code);
        core::setProfileValue(QStringLiteral("OffersVtelVariants"), c.variantsOffered ? 1 : 0);
        window = TfmExportDoBanku::pokaz();
        // isVisibleTo(window) asks whether the control would show if the window did, so the result
        // does not depend on the window being on the screen.
        EXPECT_EQ(window->variantBox()->isVisibleTo(window), c.variants) << c.code;
        EXPECT_EQ(window->definitionButton()->isVisibleTo(window), c.definition) << c.code;
        window->close();
        // Deleting the window keeps the next case from meeting one that was arranged for the
        // previous format.
        delete window;
    }
}

TEST_F(ExportWindow, CancelOfThePackageNumberTouchesNothing) {
    run(QStringLiteral("UPDATE NASZBANK SET ID_EXP='4' WHERE NR=1"));
    core::g().BankExportFormat = QStringLiteral("4");
    window = TfmExportDoBanku::pokaz();
    window->edData()->setDate(QDate(2024, 5, 10));
    window->dateKindGroup()->button(1)->click();
    window->SelectAll();
    // The answer has to be waiting before the click, because the click itself asks for the package
    // number. An empty optional stands for Cancel.
    ui().answerInput(std::nullopt);
    window->BitBtn1Click();
    EXPECT_EQ(window->edPlik()->text(), QStringLiteral("MB10052024.txt"));
    EXPECT_FALSE(QDir(folder() + QStringLiteral("/c/BANK")).exists());
    // REFERENCJE is read as well, so a package number left behind by the cancelled export would
    // show.
    EXPECT_EQ(rows(QStringLiteral("SELECT KLUCZ, EXPORT, PLIK, REFERENCJE FROM PRZELEWY ORDER BY KLUCZ")),
              (QStringList{"1|0||", "2|0||", "3|0||"}));
}

// Without an own bank that has a file format the button says what is missing and where to enter it.
TEST_F(ExportWindow, WithoutAnOwnBankTheFileButtonSaysWhy) {
    run(QStringLiteral("UPDATE NASZBANK SET ID_EXP=''"));
    window = TfmExportDoBanku::pokaz();
    QPushButton* create = window->findChild<QPushButton*>(QStringLiteral("BitBtn1"));
    ASSERT_NE(create, nullptr);
    // A real mouse click is used instead of calling BitBtn1Click: a disabled button would swallow
    // it and the message would never come, so the button must stay enabled.
    QTest::mouseClick(create, Qt::LeftButton);
    EXPECT_EQ(ui().messages(), QStringList{QString::fromUtf8(
                                   "Nie ma własnego banku z formatem pliku do banku.\rWpisz go na stronie "
                                   "\"Banki\" okna \"PARAMETRY FK\": numer, nazwę, numer rachunku i \"Id "
                                   "eksport\".")});
    EXPECT_FALSE(QDir(folder() + QStringLiteral("/c/BANK")).exists());
}

TEST_F(ExportWindow, TheLayoutDefinitionKeepsOnlyCheckedRows) {
    // The table starts empty, so the rows compared at the end are those entered here.
    run(QStringLiteral("DELETE FROM DPBANK"));
    core::g().BankExportFormat = QStringLiteral("3");
    window = TfmExportDoBanku::pokaz();
    // Each visit adds one row; the dialog commits on closing what passes the check.
    const auto visit = [&](int lp, const QString& field) {
        // The answer is registered before the button is clicked, since the click opens the dialog
        // and returns after it has closed. The cast relies on the layout dialog being the next
        // modal one.
        ui().answerModal([lp, field](QDialog& d) {
            data::DataSet& ds = *static_cast<transfers::TfmDefinPBANK&>(d).grid()->dataSet();
            EXPECT_TRUE(ds.active());
            ds.append();
            ds.setValue(QStringLiteral("LP"), lp);
            ds.setValue(QStringLiteral("POLE"), field);
            ds.setValue(QStringLiteral("TEKST"), QStringLiteral(";"));
            return static_cast<int>(QDialog::Accepted);
        });
        window->definitionButton()->click();
    };
    visit(1, QStringLiteral("KWOTA"));
    // NOSUCH is not a field of a transfer. The message names the row by its LP, and the row
    // accepted in the first visit has to survive the refusal.
    visit(2, QStringLiteral("NOSUCH"));
    EXPECT_TRUE(ui().messages().join(u'\n').contains(QStringLiteral("LP 2")))
        << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT LP, POLE, TEKST FROM DPBANK ORDER BY LP")),
              QStringList{"1|KWOTA|;"});
    window->close();
    // The table is read again after the window has closed, in case closing it were to store the
    // refused row after all.
    EXPECT_EQ(rows(QStringLiteral("SELECT LP, POLE FROM DPBANK ORDER BY LP")), QStringList{"1|KWOTA"});
}

} // namespace
