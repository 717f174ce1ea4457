// The cost and VAT corrections of unpaid purchase invoices: the month's
// computation under its lock, its lists, the printout and the window.

#include "tests/vat/baddebt/BadDebtFixture.h"

#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/Param.h"
#include "export/windows/fNowyXLS.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/report/Render.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/DataTestSupport.h"
#include "tests/support/RecordingPrintPort.h"
#include "tests/support/export/XlsxReader.h"
#include "tests/support/report/ReportTestUtil.h"
#include "tests/support/typing/Typing.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fViewQuery.h"
#include "vat/purchasecorr/PurchaseCorrections.h"
#include "vat/windows/fAFZ_KK.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

namespace baddebttest {
namespace {

using vat::purchasecorr::Month;
using vat::purchasecorr::Outcome;
using vat::purchasecorr::Tab;

// Runs the correction computation for unpaid purchase invoices against a test database and checks
// what it leaves: result rows, lists, printouts read back as PDF text, exported workbooks and the
// window. A test inserts invoices and payments, computes one or more months, then reads the
// outcome through the lists, a row count or the window. The computation works on the rows it
// finds, so seeding has to come first. Printouts arrive at the print port, whose handler writes a
// PDF and counts it in shared members. The window tests derive from this fixture and reuse its
// seeds and helpers.
class CorrectionsTest : public BadDebtTest {
protected:
    // Receives the reports the code under test prints. SetUp gives it a handler that works on this
    // fixture's members.
    testsupport::RecordingPrintPort printPort_;
    // A second purchase register, used wherever a test must show that one register's rows are kept
    // apart from another's.
    static constexpr int kSecond = 43;

    // The base set-up goes first because the insert below writes to the test database.
    void SetUp() override {
        BadDebtTest::SetUp();
        insert(QStringLiteral("REJESTRY"), {{QStringLiteral("REJ"), kSecond},
                                            {QStringLiteral("NAZWA"), QStringLiteral("Zakupy importowe")},
                                            {QStringLiteral("TYP"), QStringLiteral("Z")},
                                            {QStringLiteral("KONTO"), QString()}});
        // The texts of this run go beside their references' folder.
        QDir().mkpath(QStringLiteral(ZORV_REPORT_ACTUAL_DIR "/purchasecorr"));
        // Turns a received report into a file that can be read back as text. Printouts within a
        // test go to the same korekta.pdf, so the text of one has to be read before the next is
        // printed.
        printPort_.onReport = [this](report::Report& r) {
            // The print time is pinned because the PDF text is compared with a stored reference,
            // and a running clock would change it from run to run.
            r.printTime = QDateTime(QDate(2024, 5, 6), QTime(7, 8));
            QString error;
            pdf_ = folder() + QStringLiteral("korekta.pdf");
            EXPECT_TRUE(report::writePdf(r, pdf_, &error)) << error.toStdString();
            // Counted even if writing the PDF failed, since EXPECT_TRUE records the failure and
            // carries on.
            ++printed_;
        };
    }
    void TearDown() override { BadDebtTest::TearDown(); }
    // A January 2024 invoice of the contractor: 1230.00 gross, 1000.00 net,
    // 230.00 VAT at 23 %, dated 10 January, due in 14 days, with its settlement row.
    void invoice2024(int package, const QString& numfak, int rej = kOwnPurchase) {
        // These dates fix the deadlines the tests expect. 2024 is a leap year, so 24 January + 31
        // days is 24 February, and + 91 days is 24 April (7 days left in January, 29 in February,
        // 31 in March, 24 in April).
        const QDate date(2024, 1, 10), term(2024, 1, 24);
        // The whole invoice sits at one rate, so the 23 % columns repeat the totals: 1000.00 +
        // 230.00 = 1230.00. The package number must differ between the invoices of a test; the
        // goods test also uses it, as NR_PACZKI 801, to tie goods to FZ/1.
        registerRow(QStringLiteral("REJZAK"), package,
                    {{QStringLiteral("REJ"), rej},
                     {QStringLiteral("ROKMC"), QStringLiteral("2024.01")},
                     {QStringLiteral("KOD"), kContractor},
                     {QStringLiteral("ROBR"), 1},
                     {QStringLiteral("NUMFAK"), numfak},
                     {QStringLiteral("DATA_FAKTURY"), date},
                     {QStringLiteral("DATA_WPLYWU"), date},
                     {QStringLiteral("TERM_ZAPL"), term},
                     {QStringLiteral("WARTOSC"), testsupport::dec("1230.00")},
                     {QStringLiteral("NETTO"), testsupport::dec("1000.00")},
                     {QStringLiteral("PODATEK"), testsupport::dec("230.00")},
                     {QStringLiteral("WAR_23"), testsupport::dec("1000.00")},
                     {QStringLiteral("VAT_23"), testsupport::dec("230.00")},
                     {QStringLiteral("FV"), 1},
                     {QStringLiteral("RF"), 0},
                     {QStringLiteral("ANUL"), 0}});
        // Opens the settlement with the full gross as the amount due and nothing paid. A later
        // payment finds it by the same contractor, number and invoice date.
        item(kContractor, 1, numfak, date, "1230.00", "0",
             {{QStringLiteral("ROKMC"), QStringLiteral("2024.01")}, {QStringLiteral("TERM_ZAPL"), term}});
    }
    // Adds a payment as a second settlement row, with nothing due and the amount on the paid side.
    // It repeats the contractor, number and fixed date of 10 January from invoice2024, so it suits
    // invoices made there. The row's month follows the payment date: 10 April goes to 2024.04.
    void paid2024(const QString& numfak, const QDate& on, const char* amount) {
        item(kContractor, 1, numfak, QDate(2024, 1, 10), "0", amount,
             {{QStringLiteral("ROKMC"), periodOf(on)}, {QStringLiteral("DATA_ZAPL"), on}});
    }
    // Computes one month with a day count of 90, for the first register unless a test names
    // others. The VAT deadline expected below is the day after those ninety days: 24 January + 90
    // is 23 April, so the correction falls on 24 April.
    Outcome compute(Tab tab, const QString& period, const std::vector<int>& registers = {kOwnPurchase},
                    const vat::purchasecorr::Hooks& hooks = {}) {
        return vat::purchasecorr::Compute(dm().IBDatabaseZORV(), tab, Month{period}, 90, registers, hooks);
    }
    // The upper list of a tab as "NR_FAKTURY <columns>".
    QStringList view(Tab tab, const QString& period, const QStringList& names, std::optional<int> rej = {},
                     bool activeOnly = false) {
        // A new list for each call, so that no filter or position is carried over from an earlier
        // look at the results.
        vat::purchasecorr::ResultList list(dm().IBDatabaseZORV());
        list.open(tab, Month{period}, rej, activeOnly);
        QStringList out;
        data::DataSet& ds = list.dataSet();
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList parts{ds.value(QStringLiteral("NR_FAKTURY")).toString().trimmed()};
            for (const QString& n : names) {
                // Decimals pass through Money so that amounts compare as text in one form, such as
                // -1000.00. Other values are trimmed, which keeps the padding of fixed-width
                // columns out of the comparison.
                const fb::Value& v = ds.value(n);
                parts << (v.type() == fb::Value::Type::Decimal ? v.toMoney().toString()
                                                               : v.toString().trimmed());
            }
            out << parts.join(u' ');
        }
        return out;
    }
    // Counts the whole table, whatever the month or register, so an expected number holds for
    // everything computed so far in the test. The table name goes straight into the SQL text, as a
    // name cannot be a query parameter.
    int resultRows(const char* table) {
        return static_cast<int>(
            scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))).toInt());
    }

    // Path of the latest printout, empty until one has been received.
    QString pdf_;
    // Reports received since the test began. A count that stays at zero shows that a refused
    // printout did not reach the print port.
    int printed_ = 0;
};

// Follows one invoice from its correction to its return: due in February, untouched in March, paid
// in full on 10 April.
TEST_F(CorrectionsTest, CostsFallDueAndComeBackWhenPaid) {
    invoice2024(801, QStringLiteral("FZ/10"));
    paid2024(QStringLiteral("FZ/10"), QDate(2024, 4, 10), "1230.00");
    // The order matters: April's row still names 2024.02 as the month of the correction, so it
    // builds on what the February run stored.
    for (const char* month : {"2024.02", "2024.03", "2024.04"})
        ASSERT_EQ(compute(Tab::Costs, QString::fromLatin1(month)), Outcome::Done);
    // In this order: the month of the correction, its deadline, the amount paid in the viewed
    // month and the change in costs.
    const QStringList cols{"ROKMC_KK", "DATA_POP", "ZAPL_MCA", "WART_KORFK"};
    // The deadline is the term + 31 days: 24 February.
    EXPECT_EQ(view(Tab::Costs, QStringLiteral("2024.02"), cols),
              QStringList{"FZ/10 2024.02 24.02.2024 0.00 -1000.00"});
    // March holds neither the deadline nor a payment, so the invoice has no row there.
    EXPECT_TRUE(view(Tab::Costs, QStringLiteral("2024.03"), cols).isEmpty());
    // The payment covers the full 1230.00 gross, so the full net comes back: -1000.00 in February
    // and 1000.00 in April cancel out.
    EXPECT_EQ(view(Tab::Costs, QStringLiteral("2024.04"), cols),
              QStringList{"FZ/10 2024.02 24.02.2024 1230.00 1000.00"});
    // One register: only its rows.
    EXPECT_TRUE(view(Tab::Costs, QStringLiteral("2024.02"), cols, kSecond).isEmpty());
}

// The invoice stays unpaid throughout, so its whole 230.00 of VAT is taken back and KVAT_PLUS
// stays at 0.00.
TEST_F(CorrectionsTest, VatIsTakenBackInTheDeadlinesMonth) {
    invoice2024(901, QStringLiteral("FZ/20"));
    // May is computed as well, to show that an invoice corrected in April gets no second row: the
    // table read below still holds a single line.
    for (const char* month : {"2024.04", "2024.05"})
        ASSERT_EQ(compute(Tab::Vat, QString::fromLatin1(month)), Outcome::Done);
    // Due 24 January + 91 days: 24 April.
    EXPECT_EQ(columns(QStringLiteral("SELECT * FROM RFZAKU_KVAT"),
                      {"ROKMC", "ROKMC_KVAT", "DATA_POP", "KVAT_MINUS", "V23_MINUS", "KVAT_PLUS"}),
              QStringList{"2024.04 2024.04 2024-04-24 -230.00 -230.00 0.00"});
    // The May list still carries April's correction, because the invoice is unpaid.
    EXPECT_EQ(view(Tab::Vat, QStringLiteral("2024.05"), {"KVAT_MINUS"}), QStringList{"FZ/20 -230.00"});
    // With the last argument set, the same month comes out empty: the correction belongs to April
    // and May brought nothing of its own.
    EXPECT_TRUE(view(Tab::Vat, QStringLiteral("2024.05"), {"KVAT_MINUS"}, {}, true).isEmpty());
}

// Computes the same month three times: for two registers, for one of them, and with a failure
// halfway. A finished run replaces the month's results as a whole; a failed one changes nothing.
TEST_F(CorrectionsTest, RecomputingReplacesTheMonthWhole) {
    invoice2024(801, QStringLiteral("FZ/1"));
    invoice2024(802, QStringLiteral("FZ/2"), kSecond);
    // REJ is part of the compared text, so the lines show which register each result belongs to:
    // 41 for the first, 43 for the second.
    ASSERT_EQ(compute(Tab::Costs, QStringLiteral("2024.02"), {kOwnPurchase, kSecond}), Outcome::Done);
    EXPECT_EQ(view(Tab::Costs, QStringLiteral("2024.02"), {"REJ"}), (QStringList{"FZ/1 41", "FZ/2 43"}));
    // Fewer registers: the others' results of the month go.
    ASSERT_EQ(compute(Tab::Costs, QStringLiteral("2024.02"), {kOwnPurchase}), Outcome::Done);
    EXPECT_EQ(view(Tab::Costs, QStringLiteral("2024.02"), {"REJ"}), QStringList{"FZ/1 41"});
    // A failure in the second register leaves the previous results.
    vat::purchasecorr::Hooks failing;
    // Counts the registers begun, so that the failure comes after the first of them has been
    // worked on. Failing at the very start would not show whether partial work is undone.
    int started = 0;
    failing.registerStarts = [&](int) {
        if (++started == 2) throw fb::Error(fb::ErrorCategory::Other, QStringLiteral("wstrzymane"));
    };
    // The registers are given in reverse, so 43 is worked on before the failure. If its work were
    // kept, FZ/2 would reappear; if the old results were already gone, FZ/1 would be missing. The
    // error itself leaves Compute as an exception, not as an Outcome.
    EXPECT_THROW(compute(Tab::Costs, QStringLiteral("2024.02"), {kSecond, kOwnPurchase}, failing), fb::Error);
    EXPECT_EQ(view(Tab::Costs, QStringLiteral("2024.02"), {"REJ"}), QStringList{"FZ/1 41"});
}

// Plays two workstations with two connections: one holds the lock on the results while the other
// tries to compute the same month.
TEST_F(CorrectionsTest, ASecondWorkstationIsToldAndAddsNothing) {
    invoice2024(801, QStringLiteral("FZ/1"));
    // The lock rests on a row, and a row made in an uncommitted transaction cannot be seen from
    // another connection. It is therefore made and committed here, before the lock that matters is
    // taken.
    fb::Transaction holder(dm().IBDatabaseZORV());
    holder.start();
    vat::purchasecorr::LockResultTables(dm().IBDatabaseZORV(), holder);
    holder.commit(); // the first run makes the row; now held by a running computation
    // Left open on purpose: the lock lasts as long as this transaction does.
    fb::Transaction running(dm().IBDatabaseZORV());
    running.start();
    vat::purchasecorr::LockResultTables(dm().IBDatabaseZORV(), running);
    // A separate connection is needed because the lock has to be met from outside the one that
    // holds it.
    const std::unique_ptr<fb::Database> other = secondConnection();
    EXPECT_EQ(
        vat::purchasecorr::Compute(*other, Tab::Costs, Month{QStringLiteral("2024.02")}, 90, {kOwnPurchase}),
        Outcome::Busy);
    // Ending the transaction frees the lock. The count that follows shows that the refused run
    // wrote nothing, and the repeated call then succeeds with the same arguments.
    running.rollback();
    EXPECT_EQ(resultRows("RFZAKU_KK"), 0);
    EXPECT_EQ(
        vat::purchasecorr::Compute(*other, Tab::Costs, Month{QStringLiteral("2024.02")}, 90, {kOwnPurchase}),
        Outcome::Done);
    EXPECT_EQ(resultRows("RFZAKU_KK"), 1);
}

// Both invoices are unpaid, so each has a cost correction in February and a VAT correction in
// April. That gives both printouts two registers to choose from.
TEST_F(CorrectionsTest, PrintoutsOfBothTabs) {
    invoice2024(801, QStringLiteral("FZ/1"));
    invoice2024(802, QStringLiteral("FZ/2"), kSecond);
    ASSERT_EQ(compute(Tab::Costs, QStringLiteral("2024.02"), {kOwnPurchase, kSecond}), Outcome::Done);
    ASSERT_EQ(compute(Tab::Vat, QStringLiteral("2024.04"), {kOwnPurchase, kSecond}), Outcome::Done);
    // The tab is left at its default for the first printout, which the test expects to be the
    // costs one.
    vat::purchasecorr::PrintRequest r;
    r.month = Month{QStringLiteral("2024.02")};
    r.companyName = QStringLiteral("Firma Testowa");
    // No register chosen: nothing printed.
    EXPECT_FALSE(vat::purchasecorr::PrintCorrections(dm().IBDatabaseZORV(), r));
    EXPECT_EQ(printed_, 0);
    r.registers = {kOwnPurchase, kSecond};
    ASSERT_TRUE(vat::purchasecorr::PrintCorrections(dm().IBDatabaseZORV(), r));
    // Read at once, because the VAT printout below overwrites the same file.
    const QString costs = reporttest::pdfText(pdf_);
    EXPECT_TRUE(reporttest::matchesReference(costs, QStringLiteral("purchasecorr/costs.txt"), pdf_));
    // The captions hold Polish letters, hence fromUtf8. They stand for the totals by month, by
    // register and overall.
    for (const char* caption : {"RAZEM DO MCA:", "RAZEM REJESTR", "OGÓŁEM"})
        EXPECT_TRUE(costs.contains(QString::fromUtf8(caption))) << caption;
    // The request is reused, so whatever is not set again here, such as the company name, stays as
    // it was.
    r.tab = Tab::Vat;
    r.month = Month{QStringLiteral("2024.04")};
    r.registers = {kOwnPurchase};
    ASSERT_TRUE(vat::purchasecorr::PrintCorrections(dm().IBDatabaseZORV(), r));
    const QString vatText = reporttest::pdfText(pdf_);
    EXPECT_TRUE(reporttest::matchesReference(vatText, QStringLiteral("purchasecorr/vat.txt"), pdf_));
    // FZ/2 does have a VAT correction in this month, so its absence comes from the choice of
    // register and not from a lack of data.
    EXPECT_FALSE(vatText.contains(QStringLiteral("FZ/2")));
}

// The window as an operator drives it.
class CorrectionsWindowTest : public CorrectionsTest {
protected:
    // February is the month in which the costs of both invoices fall due, so a computation started
    // from the window finds two rows. The month is set before a test opens the window.
    void SetUp() override {
        CorrectionsTest::SetUp();
        activeMonth(2024, 2);
        invoice2024(801, QStringLiteral("FZ/1"));
        invoice2024(802, QStringLiteral("FZ/2"), kSecond);
    }
    // A test may have closed the window itself, in which case the pointer is already null.
    // Settling lets a pending deletion finish before the base fixture is taken down.
    void TearDown() override {
        if (window_) window_->close();
        typing::settle();
        CorrectionsTest::TearDown();
    }
    // Opens the window by its registered name, as the menu does, then picks up the instance and
    // activates it so that typed keys reach it. EXPECT_TRUE is used because the ASSERT macros need
    // a function returning void.
    vat::TfmAFZ_KK& open() {
        EXPECT_TRUE(core::OpenMenuWindow(QStringLiteral("TfmAFZ_KK")));
        window_ = vat::TfmAFZ_KK::instance();
        typing::activate(window_);
        return *window_;
    }
    // The register pick list: the registers marked by number.
    void answerRegisters(const QList<int>& marked) {
        // Must be queued before the button is pressed: the list is modal, so the press does not
        // return until it is closed. The numbers are captured by value because the handler runs
        // after this function has ended.
        ui().answerModal([marked](QDialog& d) {
            data::DataSet& ds = *static_cast<ui::TfmNewWybZlisty&>(d).DBGrid11()->dataSet();
            // Sets the mark of each row on or off, so marks already present when the list opens do
            // not survive. An empty choice still presses the select button and does not cancel.
            for (ds.first(); !ds.eof(); ds.next())
                ds.setMarked(marked.contains(static_cast<int>(ds.value(QStringLiteral("REJ")).toInt())));
            return datatest::press(d, "btnWybierz");
        });
    }
    // Becomes null when the window is destroyed, which lets a test tell a destroyed window from a
    // hidden one.
    QPointer<vat::TfmAFZ_KK> window_;
};

TEST_F(CorrectionsWindowTest, ComputeShowAndRefuseABadDayCount) {
    vat::TfmAFZ_KK& w = open();
    // Nothing has been computed yet, so the list starts empty.
    EXPECT_EQ(typing::rowCount(w.grid()->view()), 0);
    answerRegisters({kOwnPurchase, kSecond});
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Obliczenia"), &w));
    EXPECT_EQ(typing::rowCount(w.grid()->view()), 2);
    data::DataSet& shown = *w.grid()->dataSet();
    shown.first();
    EXPECT_EQ(shown.value(QStringLiteral("WART_KORFK")).toMoney().toString(), QStringLiteral("-1000.00"));
    // "x90": told, and the month's results stay.
    ASSERT_TRUE(typing::focusOn(QStringLiteral("eILdni"), &w));
    // No answer for the register list is queued this time, because the refusal has to come before
    // the list is asked for.
    typing::retype(QStringLiteral("x90"), &w);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Obliczenia"), &w));
    // Compared with the text from DaysRefusal, so the wording may change there without touching
    // this test.
    EXPECT_EQ(ui().messages(), QStringList{vat::baddebt::DaysRefusal(QStringLiteral("x90"))});
    EXPECT_EQ(resultRows("RFZAKU_KK"), 2);
    // No queued answer is left over, so the earlier one was really used.
    EXPECT_EQ(ui().pendingReplies(), 0);
    // The printout: a pick list left without a mark prints nothing.
    answerRegisters({});
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Wydruk"), &w));
    EXPECT_EQ(printed_, 0);
    answerRegisters({kOwnPurchase});
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Wydruk"), &w));
    EXPECT_EQ(printed_, 1);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjście"), &w));
    typing::settle();
    // Null after settling: closing destroys the window.
    EXPECT_FALSE(window_);
}

// Exports the cost list and the VAT list to a real folder, then tries a folder that cannot exist.
TEST_F(CorrectionsWindowTest, ExportsOfBothTabsAndAFailedOne) {
    ASSERT_EQ(compute(Tab::Costs, QStringLiteral("2024.02")), Outcome::Done);
    activeMonth(2024, 4);
    ASSERT_EQ(compute(Tab::Vat, QStringLiteral("2024.04")), Outcome::Done);
    // Back to February before the window opens, so that the first export holds the cost
    // corrections.
    activeMonth(2024, 2);
    const QString target = folder() + QStringLiteral("eksport");
    QDir().mkpath(target);
    vat::TfmAFZ_KK& w = open();
    QStringList offered;
    // Queues the answer to the export dialog, then presses the button that opens it. The export
    // runs inside the handler, while the dialog is still open, and its result is checked there.
    auto exportTo = [&](const QString& folderPath, bool ok) {
        ui().answerModal([&, folderPath, ok](QDialog& d) {
            auto& x = static_cast<ui::TfmNowyXLS&>(d);
            offered << x.edPlik()->text();
            // The files are read with ReadXlsx further down, so the format picked here has to give
            // a workbook of that kind.
            x.SetFormat(0);
            x.edKat()->setText(folderPath);
            EXPECT_EQ(x.Start(), ok) << ui().messages().join(u'|').toStdString();
            return int(ok ? QDialog::Accepted : QDialog::Rejected);
        });
        // A successful export asks one more question; a failed one does not, and an answer queued
        // for it would be left over.
        if (ok) ui().answer(core::Answer::No); // not opened in its program
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Eksport do XLS"), &w));
    };
    exportTo(target, true);
    activeMonth(2024, 4);
    ASSERT_TRUE(typing::chooseTab(QStringLiteral("Korekta VAT"), &w));
    exportTo(target, true);
    // An ordinary file named plik stands where the export will want a folder. No folder x can be
    // made beneath a file, so the last export fails on any system, whatever the user's rights.
    QFile blocker(folder() + QStringLiteral("plik"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    exportTo(blocker.fileName() + QStringLiteral("/x"), false);
    // Three, because the file name is offered before the export starts, and so also for the one
    // that fails.
    EXPECT_EQ(offered.size(), 3);
    // Compares the part before the first dot, which leaves the extension out of it.
    EXPECT_EQ(offered.value(0).section(u'.', 0, 0), QStringLiteral("FZak_KK"));
    EXPECT_EQ(offered.value(1).section(u'.', 0, 0), QStringLiteral("FZak_KVat"));
    for (const auto& [name, number] : {std::pair{"FZak_KK", "FZ/1"}, std::pair{"FZak_KVat", "FZ/1"}}) {
        // The dot in the pattern matters: FZak_KK.* does not match the FZak_KVat file in the same
        // folder.
        const QStringList written =
            QDir(target).entryList({QString::fromLatin1(name) + QStringLiteral(".*")}, QDir::Files);
        ASSERT_EQ(written.size(), 1) << name;
        const auto book = exporttest::ReadXlsx(target + u'/' + written.first());
        ASSERT_TRUE(book.has_value());
        // Row 0 holds the column names and row 1 the first invoice. Upper-casing makes the check
        // independent of the case of the heading.
        EXPECT_EQ(book->text(0, 7).toUpper(), QStringLiteral("NR_FAKTURY"));
        EXPECT_EQ(book->text(1, 7), QString::fromLatin1(number));
    }
    // The single message belongs to the failed export; the two that succeeded showed none.
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(blocker.fileName() + QStringLiteral("/x")));
}

TEST_F(CorrectionsWindowTest, GoodsOfTheCurrentInvoiceAndAllGoods) {
    // FZ/1's goods: 10 pieces at 100.00, 3 still in stock at the end of February.
    insert(QStringLiteral("MAGA2024"), {{QStringLiteral("NR_PACZKI"), 801},
                                        {QStringLiteral("ROKMC"), QStringLiteral("2024.01")},
                                        {QStringLiteral("REJ"), kOwnPurchase},
                                        {QStringLiteral("KOD"), kContractor},
                                        {QStringLiteral("ASORT"), QStringLiteral("A1")},
                                        {QStringLiteral("MAGAZYN"), QStringLiteral("M1")},
                                        {QStringLiteral("ILOSC"), testsupport::dec("10")},
                                        {QStringLiteral("CENA"), testsupport::dec("100.00")},
                                        {QStringLiteral("WARTOSC"), testsupport::dec("1000.00")},
                                        {QStringLiteral("WART_BRUTTO"), testsupport::dec("1230.00")}});
    // Stock of the same article and warehouse for February: 3 at the start, nothing in, nothing
    // out, so 3 remain.
    insert(QStringLiteral("KAMA2024"), {{QStringLiteral("ROKMC"), QStringLiteral("2024.02")},
                                        {QStringLiteral("TYPM"), 1},
                                        {QStringLiteral("MAGAZYN"), QStringLiteral("M1")},
                                        {QStringLiteral("ASORT"), QStringLiteral("A1")},
                                        {QStringLiteral("SP"), testsupport::dec("3")},
                                        {QStringLiteral("PRZYCHODY"), testsupport::dec("0")},
                                        {QStringLiteral("ROZCHODY"), testsupport::dec("0")}});
    ASSERT_EQ(compute(Tab::Costs, QStringLiteral("2024.02")), Outcome::Done);
    vat::TfmAFZ_KK& w = open();
    ASSERT_EQ(typing::rowCount(w.grid()->view()), 1);
    ASSERT_EQ(typing::rowCount(w.goodsGrid()->view()), 1);
    data::DataSet& goods = *w.goodsGrid()->dataSet();
    goods.first();
    // Goods still in stock are left out of the correction: 10 - 3 = 7 pieces gone, 7 x 100.00 =
    // 700.00, taken off the costs.
    EXPECT_EQ(goods.value(QStringLiteral("WART_KOR")).toMoney().toString(), QStringLiteral("-700.00"));
    EXPECT_EQ(typing::rowCount(w.stockGrid()->view()), 1);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Pokaż asortymenty"), &w));
    // Held in a QPointer so that the last check can see the viewer destroyed.
    QPointer<ui::TfmViewQuery> viewer = ui::TfmViewQuery::instance();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->query().recordCount(), 1);
    // The VAT tab has no goods.
    ASSERT_TRUE(typing::chooseTab(QStringLiteral("Korekta VAT"), &w));
    // findChild also finds hidden widgets, so the button is expected to exist and the check below
    // concerns its visibility alone.
    auto* goodsButton = w.findChild<QPushButton*>(QStringLiteral("btnAsortymenty"));
    ASSERT_TRUE(goodsButton);
    // isVisibleTo asks whether the button would show if the window did, so the result does not
    // depend on the window being on screen.
    EXPECT_FALSE(goodsButton->isVisibleTo(&w));
    // The viewer over the window's list closes with it.
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjście"), &w));
    typing::settle();
    EXPECT_FALSE(viewer);
}

} // namespace
} // namespace baddebttest
