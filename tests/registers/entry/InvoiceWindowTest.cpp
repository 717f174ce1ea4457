// The invoice entry window and its two dialogs: opened by name from a cash
// report line, the entry method of the login, the correction gate, one
// window at a time, amounts typed with a comma or a point; the one-off
// contractor dialog and the cash payment dialog.
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "registers/browse/RegisterBrowsing.h"
#include "registers/windows/fOraz.h"
#include "registers/windows/fWpiszGK.h"
#include "registers/windows/fWprFaktura.h"
#include "tests/registers/RegistersFixture.h"
#include "tests/support/typing/Typing.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace regtest {
namespace {

// Shared setup for the invoice window tests: register 5 of kind Z, contractor 1 and a two-row
// decree template, with the globals in core::g() pointing at March of the current year. The window
// and its dialogs take their input from those globals and hand results back through them, so a
// test arranges the globals first and then builds or opens the window.
class InvoiceWindow : public RegistersTest {
protected:
    void SetUp() override {
        RegistersTest::SetUp();
        addRegister(5, QStringLiteral("Zakupy"), QStringLiteral("Z"));
        addContractor(1, QStringLiteral("KOWAL"), QStringLiteral("Kowalski i syn"),
                      QStringLiteral("5260250274"));
        core::g().RegisterKind = QStringLiteral("Z");
        core::g().ActiveRegister = QStringLiteral("5");
        core::g().ActiveYear = year;
        core::g().ActiveMonth = QStringLiteral("03") + year;
        // The two template rows drive the amounts expected in the tests below: row 1 is the gross
        // with credit account 202-01, row 2 the net with debit account 401 and the formula
        // LP[1]/1.23. A gross of 123.00 therefore gives a net of 100.00.
        templateRow(QStringLiteral("RZVAT"), 5, 1, 1, "WARTOSC", "T", "", "202-01", "Wartość", "");
        templateRow(QStringLiteral("RZVAT"), 5, 2, 2, "WAR_23", "T", "401", "", "Netto", "LP[1]/1.23");
        // Comes last in the setup, when the globals already name register 5 and its template rows
        // are in the table.
        registers::PrepareRegister(2);
    }
    void TearDown() override {
        // Deletes a window opened by name, which no test body owns. Windows built on a test's
        // stack are destroyed when the body ends, before TearDown runs.
        if (auto* w = registers::TfmWprFaktura::instance()) delete w;
        // The cash report test sets this to 10, and a global outlives the test that changed it.
        core::g().CallerContext = 0;
        RegistersTest::TearDown();
    }
    // Initialised with the fixture object, so SetUp can already use it. The month is written in
    // two forms: "032024" in ActiveMonth, but "2024.03" in the ROKMC column of the documents.
    const QString year = QString::number(QDate::currentDate().year());
};

TEST_F(InvoiceWindow, OpenedFromACashReportLineArrivesFilledWithTheInvoiceDateFocused) {
    // Context 10 stands for the call from a cash report line. The contractor, the invoice number
    // and the date travel in the globals set next, so they must be in place before the window is
    // opened.
    core::g().CallerContext = 10;
    core::g().ChosenContractorCode = 1;
    core::g().HandoverText = QStringLiteral("FV/2024/7");
    core::g().RangeDateFrom = QDate(2024, 3, 12);
    core::OpenMenuWindow(QStringLiteral("TfmWprFaktura"), {0});
    registers::TfmWprFaktura* w = registers::TfmWprFaktura::instance();
    ASSERT_TRUE(w);
    w->show();
    QApplication::setActiveWindow(w);
    EXPECT_EQ(w->contractorEdit()->text(), QStringLiteral("1"));
    EXPECT_EQ(w->contractorName()->text(), QStringLiteral("Kowalski i syn"));
    EXPECT_EQ(w->invoiceNumberEdit()->text(), QStringLiteral("FV/2024/7"));
    // RangeDateFrom ends up as the receipt date, while the invoice date stays at today and gets
    // the focus because the user still has to enter it.
    EXPECT_EQ(w->receiptDateEdit()->date(), QDate(2024, 3, 12));
    EXPECT_EQ(w->invoiceDateEdit()->date(), QDate::currentDate());
    EXPECT_EQ(w->focusWidget(), w->invoiceDateEdit());

    // A second opening brings the same window forward.
    core::OpenMenuWindow(QStringLiteral("TfmWprFaktura"), {0});
    // Comparing the pointers proves that the second opening did not build another window.
    EXPECT_EQ(registers::TfmWprFaktura::instance(), w);

    // Activated again after another window changed the register and chose a contractor.
    core::g().ActiveRegister = QStringLiteral("9");
    core::g().RegisterKind = QStringLiteral("S");
    core::g().ChosenContractorCode = 2;
    // Called directly, so the check does not hang on the window system delivering an activation.
    // The window must put back its own register 5 and kind Z, take over contractor 2, and then
    // zero the chosen code so that a later activation does not apply the same choice again.
    w->FormActivate();
    EXPECT_EQ(core::g().ActiveRegister, QStringLiteral("5"));
    EXPECT_EQ(core::g().RegisterKind, QStringLiteral("Z"));
    EXPECT_EQ(w->contractorEdit()->text(), QStringLiteral("2"));
    EXPECT_EQ(core::g().ChosenContractorCode, 0);
}

TEST_F(InvoiceWindow, ANewInvoicesDecreeCarriesTheTemplatesAccounts) {
    // The address is written before the window looks the contractor up; the address line checked
    // below is put together from these four columns.
    exec(QStringLiteral("UPDATE KARTOD SET MIEJSCE='Warszawa', ULICA='ul. Polna', NR_DOMU='1', NR_LOKALU='4' "
                        "WHERE KOD=1"));
    // Argument 0 starts a new invoice, whose rows come from the template. The tests that open an
    // existing document pass 1.
    registers::TfmWprFaktura w(0);
    w.show();
    QApplication::setActiveWindow(&w);
    QTableView* rows = w.grid()->view();
    ASSERT_EQ(typing::rowCount(rows), 2);
    // The cost account of the net row is the template's, untyped.
    EXPECT_EQ(typing::cellText(rows, 1, QStringLiteral("KONTO_WN")), QStringLiteral("401"));
    // The contractor typed with Enter puts its own account into the gross row.
    w.contractorEdit()->setFocus();
    QTest::keyClicks(w.contractorEdit(), QStringLiteral("1"));
    // Enter is what completes the typed code, so the test sends real keys instead of calling
    // setText. The account is compared by its beginning, as what follows 202-01 is not fixed here.
    QTest::keyClick(w.contractorEdit(), Qt::Key_Return);
    EXPECT_TRUE(typing::cellText(rows, 0, QStringLiteral("KONTO_MA")).startsWith(QStringLiteral("202-01")))
        << typing::cellText(rows, 0, QStringLiteral("KONTO_MA")).toStdString();
    EXPECT_EQ(typing::cellText(rows, 1, QStringLiteral("KONTO_WN")), QStringLiteral("401"));
    // The address line keeps the house and flat numbers.
    EXPECT_EQ(w.contractorAddress()->text(), QStringLiteral("Warszawa ul. Polna 1 m 4"));
    // A number longer than the register's field is refused with a word, never cut.
    const QString longNumber = QStringLiteral("FVT 2368/2989284/2006/XYZ/0123456789");
    w.invoiceNumberEdit()->setFocus();
    QTest::keyClicks(w.invoiceNumberEdit(), longNumber);
    // The edit takes the whole 36-character number. The length is judged at Enter, so the user
    // sees what was typed and not a silently shortened number.
    EXPECT_EQ(w.invoiceNumberEdit()->text(), longNumber);
    // Drops earlier messages, so that the count of one below belongs to this Enter alone.
    ui().clear();
    QTest::keyClick(w.invoiceNumberEdit(), Qt::Key_Return);
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages()[0].startsWith(QStringLiteral("Numer faktury \"") + longNumber))
        << ui().messages()[0].toStdString();
    // After the refusal the focus and the full text stay where they were, and the number can be
    // shortened without typing it again.
    EXPECT_EQ(w.focusWidget(), w.invoiceNumberEdit());
    EXPECT_EQ(w.invoiceNumberEdit()->text(), longNumber);
}

TEST_F(InvoiceWindow, TheEntryMethodBoxIsKeptPerLogin) {
    core::g().UserLogin = QStringLiteral("ANNA");
    {
        // The inner block destroys the window before the login changes, so whatever ANNA's second
        // window shows must have been stored outside the window.
        registers::TfmWprFaktura w(0);
        EXPECT_FALSE(w.methodBox()->isChecked());
        // click() goes through the same signals as a user's click, whereas setChecked() would not
        // emit clicked().
        w.methodBox()->click();
        EXPECT_EQ(w.DataEntryMethod(), 2);
    }
    core::g().UserLogin = QStringLiteral("PIOTR");
    // PIOTR is tried between ANNA's two windows: a setting kept once for the whole program would
    // show up here as a checked box.
    EXPECT_FALSE(registers::TfmWprFaktura(0).methodBox()->isChecked());
    core::g().UserLogin = QStringLiteral("ANNA");
    EXPECT_TRUE(registers::TfmWprFaktura(0).methodBox()->isChecked());
}

TEST_F(InvoiceWindow, ABookedInvoiceStaysReadOnlyAfterTheCorrectionGate) {
    // A booked document in package 11: KSIEGOWANE is "T", and FV 1 together with FANO 2 makes it
    // open as a VAT correction.
    document(QStringLiteral("REJZAK"), 11, 5, 1, 1,
             {{"ROKMC", year + QStringLiteral(".03")},
              {"KSIEGOWANE", QStringLiteral("T")},
              {"FV", 1},
              {"FANO", 2}});
    registers::RegisterListRequest r = registers::RegisterListRequest::current();
    // The list has to stand on package 11 before the window is built, because the constructor gets
    // no package number. Asserted, since nothing after it makes sense without the document.
    ASSERT_TRUE(registers::OpenRegisterList(*dane_, r, 11));
    registers::TfmWprFaktura w(1);
    EXPECT_EQ(w.kindBox()->currentText(), QStringLiteral("FAKTURA VAT  -  KOREKTA"));
    // The window is not shown in this test, so isVisible() would be false for its children.
    // isVisibleTo() tells whether the group would appear once the window does.
    EXPECT_TRUE(w.correctedGroup()->isVisibleTo(&w));
    EXPECT_FALSE(w.saveButton()->isEnabled());
    w.correctButton()->click();
    EXPECT_TRUE(ui().shown(QStringLiteral("FAKTURA JEST JUŻ ZAKSIĘGOWANA !")));
    // The gate has refused: Tag keeps the value 1, and saving and the kind box stay disabled. A
    // booked invoice must not become editable through the correction button.
    EXPECT_EQ(w.Tag(), 1);
    EXPECT_FALSE(w.saveButton()->isEnabled());
    EXPECT_FALSE(w.kindBox()->isEnabled());
}

// An opened invoice names its receipts when it has several of them and the
// installation lists them.
TEST_F(InvoiceWindow, AnOpenedInvoiceListsItsLinkedReceipts) {
    document(QStringLiteral("REJZAK"), 11, 5, 1, 1, {{"ROKMC", year + QStringLiteral(".03")}, {"FV", 1}});
    document(QStringLiteral("REJZAK"), 12, 5, 2, 1, {{"ROKMC", year + QStringLiteral(".03")}, {"FV", 1}});
    const QDate march(year.toInt(), 3, 1);
    int key = 0;
    // PZ/2 of 5 March goes in before PZ/1 of 1 March, so the expected "PZ/1 , PZ/2" cannot come
    // from the order of insertion. Package 12 gets a single receipt.
    for (const auto& [package, number, day] :
         {std::tuple{11, "PZ/2", 5}, std::tuple{11, "PZ/1", 1}, std::tuple{12, "PZ/9", 9}})
        insert(QStringLiteral("NR_WZFA"), {{"KLUCZ", ++key},
                                           {"NR_PACZKI", package},
                                           {"NR_WZ", QString::fromLatin1(number)},
                                           {"DATA_WZ", march.addDays(day - 1)}});
    // Two receipts are listed when the option is on, a single one leaves the label empty, and so
    // does the option switched off even with two receipts.
    struct Case {
        bool lists;
        int package;
        const char* shown;
    } cases[] = {{true, 11, "PZ/1 , PZ/2"}, {true, 12, ""}, {false, 11, ""}};
    for (const Case& c : cases) {
        // The option is set before the window is built, and a fresh window is made for every case,
        // so no label text carries over.
        core::setProfileOption(QStringLiteral("ListsReceiptDocuments"), c.lists);
        registers::RegisterListRequest r = registers::RegisterListRequest::current();
        ASSERT_TRUE(registers::OpenRegisterList(*dane_, r, c.package));
        registers::TfmWprFaktura w(1);
        EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lbInfoPzty"))->text(), QString::fromUtf8(c.shown))
            << c.lists << " " << c.package;
    }
    // Profile overrides are shared by the whole process and would otherwise reach the tests that
    // run later.
    core::clearProfileOverrides();
}

TEST_F(InvoiceWindow, AmountsTakeACommaOrAPoint) {
    registers::TfmWprFaktura w(0);
    // Both spellings must give 1234.50, that is 123450 cents, whatever decimal sign the keyboard
    // produces.
    for (const char* typed : {"1234,5", "1234.5"}) {
        w.panelAmount()->setText(QLatin1String(typed));
        EXPECT_EQ(w.panelAmount()->value(), core::Money::fromCents(123450)) << typed;
    }
    // The panel's amount goes into the row and the rows after it follow.
    core::dmFBDane().TblRzVat().first();
    w.panelAmount()->setText(QStringLiteral("123,00"));
    w.ApplyEditPanel();
    EXPECT_EQ(amounts(core::dmFBDane().TblRzVat()), (QStringList{"123.00", "100.00"}));
}

TEST_F(InvoiceWindow, AGrossAmountTypedIntoTheGridWithEnterStaysInItsRowAndTheFormulasFollow) {
    registers::TfmWprFaktura w(0);
    w.show();
    QApplication::setActiveWindow(&w);
    data::DataSet& rows = core::dmFBDane().TblRzVat();
    rows.first();
    QTableView* view = w.grid()->view();
    view->setFocus();
    // Selects the amount column, so that the next digit typed opens the editor of the gross
    // amount.
    w.grid()->setSelectedIndex(1);
    // The first digit opens the amount's editor, the rest are typed into it.
    QTest::keyClicks(view, QStringLiteral("1"));
    QWidget* editor = QApplication::focusWidget();
    // The remaining digits go to the editor, so it must really have opened inside the grid. The
    // "1" that opened it and the "230" that follows make 1230.
    ASSERT_NE(editor, view);
    ASSERT_TRUE(view->isAncestorOf(editor));
    QTest::keyClicks(editor, QStringLiteral("230"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Lets events still queued from closing the editor run before the row, the focus and the
    // amounts are checked.
    QApplication::processEvents();
    // Record numbers start at 0 here: Enter must leave the cursor on the gross row and not step
    // down to the net one.
    EXPECT_EQ(rows.recNo(), 0);
    EXPECT_TRUE(view->hasFocus());
    EXPECT_EQ(amounts(rows), (QStringList{"1230.00", "1000.00"}));
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
}

// The main window of a 1280x800 screen leaves about 1260x700 for it; what is
// taller scrolls.
TEST_F(InvoiceWindow, TheWindowFitsASmallScreen) {
    registers::TfmWprFaktura w(0);
    // The layout works this size out without the window being shown. It is the least space the
    // contents ask for, so a larger value would mean a window that cannot shrink to the screen.
    const QSize least = w.minimumSizeHint();
    EXPECT_LE(least.height(), 700) << least.width() << "x" << least.height();
    EXPECT_LE(least.width(), 1260) << least.width() << "x" << least.height();
}

TEST_F(InvoiceWindow, EscapeInTheOneOffNameLeavesTheHeader) {
    registers::entry::InvoiceHeader header;
    header.set(QStringLiteral("NAZWA1"), QStringLiteral("Stara nazwa"));
    // The answer is registered first because Edit blocks while its dialog is open. The cast holds
    // as long as the next modal dialog is TfmOraz.
    ui().answerModal([](QDialog& d) {
        auto& dialog = static_cast<registers::TfmOraz&>(d);
        dialog.field(0)->setText(QStringLiteral("Nowa nazwa"));
        QTest::keyClick(dialog.field(0), Qt::Key_Escape);
        return d.result();
    });
    EXPECT_FALSE(registers::TfmOraz::Edit(header));
    // Edits live in the dialog's own fields until it is accepted; writing them to the header while
    // typing would break this check.
    EXPECT_EQ(header.text(QStringLiteral("NAZWA1")), QStringLiteral("Stara nazwa"));

    ui().answerModal([](QDialog& d) {
        auto& dialog = static_cast<registers::TfmOraz&>(d);
        dialog.field(0)->setText(QStringLiteral("Nowa nazwa"));
        dialog.field(3)->setText(QStringLiteral("Kraków"));
        dialog.acceptButton()->click();
        return d.result();
    });
    EXPECT_TRUE(registers::TfmOraz::Edit(header));
    EXPECT_EQ(header.text(QStringLiteral("NAZWA1")), QStringLiteral("Nowa nazwa"));
    EXPECT_EQ(header.text(QStringLiteral("MIASTO")), QStringLiteral("Kraków"));
}

TEST_F(InvoiceWindow, TheCashDialogPaysOnlyWhatIsConfirmed) {
    // Closed by the window's close button: nothing is paid.
    core::g().PaidAtEntryAmount = core::Money::fromCents(5000);
    ui().answerModal([](QDialog& d) {
        d.close();
        return d.result();
    });
    registers::ShowCashAmountDialog();
    EXPECT_TRUE(core::g().PaidAtEntryAmount.isZero());

    // Confirmed by Enter in the amount of a cash register.
    core::g().PaidAtEntryAmount = core::Money::fromCents(5000);
    ui().answerModal([](QDialog& d) {
        auto& dialog = static_cast<registers::TfmWpiszGK&>(d);
        // isHidden() reports whether the panel itself was hidden, whereas isVisible() would also
        // depend on its parents being on screen.
        EXPECT_TRUE(dialog.datePanel()->isHidden());
        EXPECT_EQ(dialog.amountEdit()->value(), core::Money::fromCents(5000));
        dialog.amountEdit()->setText(QStringLiteral("40,5"));
        // No date is asked for in this case, so Enter in the amount is enough to confirm; "40,5"
        // comes back as 4050 cents.
        QTest::keyClick(dialog.amountEdit(), Qt::Key_Return);
        return d.result();
    });
    registers::ShowCashAmountDialog();
    EXPECT_EQ(core::g().PaidAtEntryAmount, core::Money::fromCents(4050));

    // Debt collection: the date handed in is proposed, the date typed returned.
    core::g().ActiveRegister = QStringLiteral("0");
    core::g().PaidAtEntryDate = QDate(2024, 5, 6);
    ui().answerModal([](QDialog& d) {
        auto& dialog = static_cast<registers::TfmWpiszGK&>(d);
        EXPECT_FALSE(dialog.datePanel()->isHidden());
        EXPECT_EQ(dialog.heading()->text(), QStringLiteral("Jaką kwotę wpisać do windykacji ?"));
        EXPECT_EQ(dialog.dateEdit()->date(), QDate(2024, 5, 6));
        dialog.amountEdit()->setText(QStringLiteral("10"));
        QTest::keyClick(dialog.amountEdit(), Qt::Key_Return);
        dialog.dateEdit()->setDate(QDate(2024, 5, 20));
        // Here the confirmation comes from Enter in the date, after the amount. The result is
        // 10.00 with 20 May, not the 6 May that was proposed.
        QTest::keyClick(dialog.dateEdit(), Qt::Key_Return);
        return d.result();
    });
    registers::ShowCashAmountDialog();
    EXPECT_EQ(core::g().PaidAtEntryAmount, core::Money::fromCents(1000));
    EXPECT_EQ(core::g().PaidAtEntryDate, QDate(2024, 5, 20));
}

} // namespace
} // namespace regtest
