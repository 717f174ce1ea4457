// "Zatwierdzanie daty POP" as the bookkeeper drives it: the filters, one
// invoice approved with a typed date, a chosen list approved with the
// invoice dates, revocations, and a run that fails half-way.

#include "tests/support/typing/Typing.h"
#include "tests/vat/taxpoint/TaxPointFixture.h"

#include "base/types/DateText.h"
#include "core/db/dBazaFB.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "ui/fGetDaty.h"
#include "ui/fNewWybZlisty.h"
#include "vat/taxpoint/PopApproval.h"
#include "vat/windows/fZatwDoPop.h"

#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <algorithm>

namespace taxpointtest {
namespace {

using vat::taxpoint::ApprovalFilter;

// Drives the approval window over three invoices and five stock rows. The helpers queue replies
// for dialogs that open later, so a test calls them before the key or button that starts the
// action, in the order in which the dialogs appear. What the dialogs showed is kept in the members
// below.
class PopApprovalTest : public TaxPointTest {
protected:
    void SetUp() override {
        TaxPointTest::SetUp();
        // 11 and 12 invoices of March, 13 a correction; 11 has two issue rows,
        // plus one row of another kind and one of another register.
        sale(11, 1, QStringLiteral("FS/11"), d(3, 2), d(3, 5), "123.00", "100.00", "23.00");
        sale(12, 1, QStringLiteral("FS/12"), d(3, 3), d(3, 3), "246.00", "200.00", "46.00");
        // The correction has FANO 2 and negative amounts. Like the two invoices it starts
        // unapproved, with its own date as the tax point.
        sale(13, 1, QStringLiteral("KS/13"), d(3, 4), d(3, 4), "-12.30", "-10.00", "-2.30",
             {{QStringLiteral("FANO"), 2}});
        stockRow(11, d(3, 2));
        stockRow(11, d(3, 2));
        stockRow(11, d(3, 2), 0);
        stockRow(11, d(3, 2), 1, 23);
        // Rows given without a kind and a register get 1 and 22, as the expected "11 1 22" shows.
        // The 0 and the 23 above make the two rows of package 11 that an approval must leave
        // alone.
        stockRow(12, d(3, 3));
    }

    // The window with the approval filter chosen by its caption (none: as it opens).
    std::unique_ptr<vat::TfmZatwDoPop> window(const char* approval) {
        auto w = std::make_unique<vat::TfmZatwDoPop>();
        w->show();
        typing::activate(w.get());
        // EXPECT is used because the function returns a value; the ASSERT macros contain a plain
        // return and compile only in void functions.
        if (approval) EXPECT_TRUE(typing::pressButton(QString::fromUtf8(approval), w.get()));
        return w;
    }

    // Chooses the row of a package in the grid and presses Enter there.
    void enterOn(vat::TfmZatwDoPop& w, int package) {
        QTableView* grid = typing::gridOf(&w, QStringLiteral("XDBGrid1"));
        // A failed ASSERT leaves only this helper, and the test goes on after the call.
        ASSERT_TRUE(grid);
        // Moves the current record of the list, and Enter then acts on that record. It fails if
        // the chosen filter does not list the package.
        ASSERT_TRUE(w.list().dataSet().locate(QStringLiteral("NR_PACZKI"), {fb::Value(package)}));
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
    }

    // The multi-choice list answered with the packages marked.
    void choosePackages(const QList<int>& packages) {
        // The packages are captured by value because the handler runs after this function has
        // returned, when the dialog opens.
        ui().answerModal([this, packages](QDialog& d) {
            // The cast is unchecked, so the next modal dialog must really be the multi-choice
            // list. Queuing the handlers in the wrong order would cast the wrong dialog.
            auto& list = static_cast<ui::TfmNewWybZlisty&>(d);
            chooserTitle_ = d.windowTitle();
            for (int p : packages) {
                // Marking applies to the current record, hence a locate before each mark. EXPECT
                // again, since the lambda returns a value.
                EXPECT_TRUE(list.DBGrid11()->dataSet()->locate(QStringLiteral("NR_PACZKI"), {fb::Value(p)}));
                list.DBGrid11()->dataSet()->setMarked(true);
            }
            // Has to follow the marking loop: it collects the marks for the window that reads the
            // choice once the dialog is accepted.
            list.TakeMarks();
            return int(QDialog::Accepted);
        });
    }

    // The date dialog answered with a date; what it offered is kept.
    void answerDate(const QDate& date) {
        ui().answerModal([this, date](QDialog& d) {
            auto& dialog = static_cast<ui::TfmGetData&>(d);
            // Read before setDate() below replaces it, otherwise the tests would see their own
            // date and not the one the window proposed.
            offered_ = dialog.edData()->date();
            dateTitle_ = d.windowTitle();
            dialog.edData()->setDate(date);
            // Goes through the real OK button, so the dialog's own handling of the date runs and
            // decides the result that is returned.
            d.findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
            return d.result();
        });
    }

    // Stays invalid, and the titles stay empty, until a handler has run. A test can therefore tell
    // from an empty title that no such dialog was answered.
    QDate offered_;
    QString dateTitle_, chooserTitle_;
};

// The form yyyy-MM-dd is used both in the expected rows and between quotes in the UPDATE
// statements, where Firebird reads it as a date.
QString iso(const QDate& d) {
    return d.toString(Qt::ISODate);
}

TEST_F(PopApprovalTest, TheFiltersListTheirInvoices) {
    // Package 11 keeps the 0 it was stored with, 12 becomes null and 13 becomes 1, so the three
    // states of the flag are each present once.
    exec(QStringLiteral("UPDATE REJSPRZ SET ZATW_POP=NULL WHERE NR_PACZKI=12"));
    exec(QStringLiteral("UPDATE REJSPRZ SET ZATW_POP=1 WHERE NR_PACZKI=13"));
    // Its invoice date is 2 April and its tax point 30 March. It must appear for the range of
    // tax-point dates and stay out of both the active month and the range of invoice dates.
    sale(14, 1, QStringLiteral("FS/14"), d(4, 2), d(3, 30), "10.00", "10.00", "0.00");
    struct Case {
        const char* name;
        vat::taxpoint::PeriodFilter period;
        vat::taxpoint::DocumentFilter documents;
        ApprovalFilter approval;
        QList<int> packages;
    };
    using P = vat::taxpoint::PeriodFilter;
    using D = vat::taxpoint::DocumentFilter;
    // Each case moves at most one filter away from the first one, so a failing case points at the
    // condition which that filter adds.
    const Case cases[] = {
        {"everything of the month", P::ActiveMonth, D::All, ApprovalFilter::All, {11, 12, 13}},
        {"not approved: null or 0", P::ActiveMonth, D::All, ApprovalFilter::NotApproved, {11, 12}},
        {"approved", P::ActiveMonth, D::All, ApprovalFilter::Approved, {13}},
        {"VAT invoices", P::ActiveMonth, D::VatInvoices, ApprovalFilter::All, {11, 12}},
        {"VAT corrections", P::ActiveMonth, D::VatCorrections, ApprovalFilter::All, {13}},
        {"invoice dates", P::InvoiceDate, D::All, ApprovalFilter::All, {11, 12, 13}},
        {"tax-point dates", P::PopDate, D::All, ApprovalFilter::All, {11, 12, 13, 14}},
    };
    vat::taxpoint::PopList list(dm().IBDatabaseZORV());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vat::taxpoint::PopListChoice choice;
        choice.registerNo = kRegister;
        choice.period = c.period;
        choice.documents = c.documents;
        choice.approval = c.approval;
        // The same range, 1 to 31 March, is given to the cases by invoice date and by tax-point
        // date. Only the column compared differs, and that alone decides whether 14 is listed.
        choice.from = d(3, 1);
        choice.to = d(3, 31);
        choice.activePeriod = period(3);
        ASSERT_TRUE(list.Open(vat::taxpoint::PopListStatement(choice)));
        QList<int> packages;
        for (data::DataSet& ds = list.dataSet(); !ds.eof(); ds.next())
            packages << static_cast<int>(ds.value(QStringLiteral("NR_PACZKI")).toInt());
        // Sorted so that the comparison does not depend on the order in which the statement
        // returns the rows.
        std::sort(packages.begin(), packages.end());
        EXPECT_EQ(packages, c.packages);
    }
}

TEST_F(PopApprovalTest, WithEverythingShownNothingCanBeApproved) {
    auto w = window(nullptr);
    for (const char* name : {"btn1", "btn2"})
        EXPECT_FALSE(w->findChild<QPushButton*>(QString::fromLatin1(name))->isEnabled()) << name;
    enterOn(*w, 11);
    // An empty log means that Enter did not even raise a question, not merely that it was
    // declined.
    EXPECT_TRUE(ui().log().empty());
    // SYSDBA is the user name that an approval or a revocation writes. An untouched row shows "-"
    // in that place, so filtering by the name finds the rows that the window has changed.
    EXPECT_EQ(approvals().filter(QStringLiteral("SYSDBA")), QStringList());
}

TEST_F(PopApprovalTest, OneInvoiceTakesTheTypedDateIntoItsIssueRows) {
    auto w = window("Niezatwierdzone");
    EXPECT_EQ(w->findChild<QPushButton*>(QStringLiteral("btn1"))->text(),
              QStringLiteral("Zatwierdź 1 fakturę"));
    answerDate(d(3, 9));
    enterOn(*w, 11);
    EXPECT_EQ(dateTitle_, QStringLiteral("DATA POP ? "));
    // The dialog proposes the stored tax point of 5 March, not the invoice date of 2 March.
    EXPECT_EQ(offered_, d(3, 5));
    // Each line holds the package, the approval flag, the tax-point date and the user. Package 11
    // takes the typed 9 March and the other two keep their values.
    EXPECT_EQ(approvals(), (QStringList{QStringLiteral("11 1 %1 SYSDBA T").arg(iso(d(3, 9))),
                                        QStringLiteral("12 0 %1 - N").arg(iso(d(3, 3))),
                                        QStringLiteral("13 0 %1 - N").arg(iso(d(3, 4)))}));
    // Only the issue rows of the invoice in this register.
    EXPECT_EQ(stockDates(),
              (QStringList{QStringLiteral("11 0 22 null"), QStringLiteral("11 1 22 ") + iso(d(3, 9)),
                           QStringLiteral("11 1 22 ") + iso(d(3, 9)), QStringLiteral("11 1 23 null"),
                           QStringLiteral("12 1 22 null")}));
    // The approved invoice has left the list of the not approved ones.
    EXPECT_FALSE(w->list().dataSet().locate(QStringLiteral("NR_PACZKI"), {fb::Value(11)}));
}

TEST_F(PopApprovalTest, AnEmptyTaxPointDateOffersTheZeroDate) {
    exec(QStringLiteral("UPDATE REJSPRZ SET DATA_POP=NULL WHERE NR_PACZKI=12"));
    auto w = window("Niezatwierdzone");
    // Handled here and not by answerDate(), which would put a date in and accept. This reply only
    // reads the proposed date and cancels.
    ui().answerModal([this](QDialog& d) {
        offered_ = static_cast<ui::TfmGetData&>(d).edData()->date();
        d.reject();
        return d.result();
    });
    enterOn(*w, 12);
    // 30 December 1899 is day zero of Delphi's TDateTime, so a null date appears in the editor as
    // that day and not as an empty field.
    EXPECT_EQ(offered_, QDate(1899, 12, 30));
    // Cancelled: nothing written.
    EXPECT_EQ(approvals().filter(QStringLiteral("SYSDBA")), QStringList());
}

TEST_F(PopApprovalTest, TheListTakesEachInvoiceDateWithoutAskingForOne) {
    auto w = window("Niezatwierdzone");
    choosePackages({11, 12});
    // Choice 0 takes the invoice dates and choice 1, in the next test, one typed date for the
    // whole list. The final Yes confirms the run.
    ui().answerChoice(0);
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Zatwierdź faktury z listy"), w.get()));
    EXPECT_EQ(chooserTitle_, QStringLiteral("Dokonaj wyboru"));
    EXPECT_TRUE(ui().shown(QStringLiteral("Co wybierasz ?")));
    EXPECT_TRUE(ui().shown(QStringLiteral("Zatwierdzić wybrane faktury ?")));
    EXPECT_TRUE(dateTitle_.isEmpty());
    // No reply is left over, so the list, the choice and the confirmation were each really asked
    // for.
    EXPECT_EQ(ui().pendingReplies(), 0);
    // Package 11 shows the difference: it receives its invoice date of 2 March and loses the tax
    // point of 5 March. For 12 the two dates are both 3 March.
    EXPECT_EQ(approvals(), (QStringList{QStringLiteral("11 1 %1 SYSDBA T").arg(iso(d(3, 2))),
                                        QStringLiteral("12 1 %1 SYSDBA T").arg(iso(d(3, 3))),
                                        QStringLiteral("13 0 %1 - N").arg(iso(d(3, 4)))}));
    EXPECT_EQ(stockDates(),
              (QStringList{QStringLiteral("11 0 22 null"), QStringLiteral("11 1 22 ") + iso(d(3, 2)),
                           QStringLiteral("11 1 22 ") + iso(d(3, 2)), QStringLiteral("11 1 23 null"),
                           QStringLiteral("12 1 22 ") + iso(d(3, 3))}));
}

TEST_F(PopApprovalTest, TheListTakesOneTypedDate) {
    auto w = window("Niezatwierdzone");
    choosePackages({12});
    ui().answerChoice(1);
    // Queued after the list because the date is asked for only once the list and the choice have
    // been answered.
    answerDate(d(3, 20));
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Zatwierdź faktury z listy"), w.get()));
    // Filtering by the user leaves 12 alone, which also shows that 11, listed but not marked, was
    // not approved.
    EXPECT_EQ(approvals().filter(QStringLiteral("SYSDBA")),
              QStringList{QStringLiteral("12 1 %1 SYSDBA T").arg(iso(d(3, 20)))});
}

TEST_F(PopApprovalTest, RevocationsKeepTheDateAndLeaveTheStockRows) {
    // 11 and 12 approved with dates of their own, the stock rows dated.
    exec(QStringLiteral("UPDATE REJSPRZ SET ZATW_POP=1, DATA_POP='") + iso(d(3, 25)) +
         QStringLiteral("' WHERE NR_PACZKI IN (11, 12)"));
    // Without a WHERE this dates all five rows, including those of the other kind and the other
    // register, so a revocation that cleared any of them would be noticed below.
    exec(QStringLiteral("UPDATE ") + stockTable() + QStringLiteral(" SET DATA_POP='") + iso(d(3, 25)) +
         QStringLiteral("'"));
    const QStringList stockBefore = stockDates();
    auto w = window("Zatwierdzone");
    EXPECT_EQ(w->findChild<QPushButton*>(QStringLiteral("btn2"))->text(),
              QStringLiteral("Odwołaj zatwierdzenie faktur z listy"));
    // One invoice: asked, No keeps it.
    ui().answer(core::Answer::No);
    enterOn(*w, 11);
    EXPECT_TRUE(ui().shown(QStringLiteral("Odwołać zatwierdzenie do POP")));
    // The flag stands between two spaces, so " 1 " picks the approved lines. Both 11 and 12 must
    // still be there after the No.
    EXPECT_EQ(approvals().filter(QStringLiteral(" 1 ")).size(), 2);
    ui().answer(core::Answer::Yes);
    enterOn(*w, 11);
    // From the list.
    choosePackages({12});
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Odwołaj zatwierdzenie faktur z listy"), w.get()));
    EXPECT_TRUE(ui().shown(QStringLiteral("Odwołać zatwierdzenie wybranych faktur")));
    // Both flags are back to 0 while 25 March stays. The setup statement did not write a user, so
    // SYSDBA here comes from the revocation itself.
    EXPECT_EQ(approvals(), (QStringList{QStringLiteral("11 0 %1 SYSDBA T").arg(iso(d(3, 25))),
                                        QStringLiteral("12 0 %1 SYSDBA T").arg(iso(d(3, 25))),
                                        QStringLiteral("13 0 %1 - N").arg(iso(d(3, 4)))}));
    EXPECT_EQ(stockDates(), stockBefore);
}

TEST_F(PopApprovalTest, AFailedRunIsRolledBackWholeAndShown) {
    // The exception must exist before the trigger that names it, and both must exist before the
    // approval starts.
    exec(QStringLiteral("CREATE EXCEPTION E_POP_TEST 'Odmowa testu'"));
    // Refuses any update of package 12 and lets 11 pass, so the run fails on one invoice of two.
    exec(QStringLiteral("CREATE TRIGGER T_POP_TEST FOR REJSPRZ BEFORE UPDATE AS BEGIN "
                        "IF (NEW.NR_PACZKI = 12) THEN EXCEPTION E_POP_TEST; END"));
    auto w = window("Niezatwierdzone");
    choosePackages({11, 12});
    ui().answerChoice(0);
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Zatwierdź faktury z listy"), w.get()));
    // Package 11 could have been approved on its own. That it has no user either shows that both
    // invoices share one transaction.
    EXPECT_EQ(approvals().filter(QStringLiteral("SYSDBA")), QStringList());
    // The five stock rows start without a date, so five nulls mean that no date written during the
    // run has survived.
    EXPECT_EQ(stockDates().filter(QStringLiteral("null")).size(), 5);
    EXPECT_EQ(ui().messages().filter(QStringLiteral("Odmowa testu")).size(), 1)
        << ui().messages().join('\n').toStdString();
}

} // namespace
} // namespace taxpointtest
