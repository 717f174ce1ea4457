// Receivable limits: the limits set from the sales of the three months before
// the active one, the analysis of receivables on a day against them (one
// table for every workstation, held by one analysis at a time), and the
// window driven as a person drives it.
#include "tests/payments/PaymentsFixture.h"

#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "export/windows/fNowyXLS.h"
#include "payments/limits/ReceivableLimits.h"
#include "payments/windows/fLimityNal.h"
#include "platform/data/DataSet.h"
#include "platform/data/FieldFilter.h"
#include "platform/db/Database.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "printing/windows/fQryWydruk.h"
#include "schema/procedures/Grants.h"
#include "tests/support/export/XlsxReader.h"
#include "ui/fGetDaty.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace paymentstest {
namespace {

using payments::limits::LimitsAnalysis;
using payments::limits::LimitsRequest;
using Kind = core::ScriptedInteraction::Kind;

// The seed keeps one contractor for each rule of the analysis: 1 owes a part, 2 has a later
// invoice, 3 and 4 have a limit without sales, 5 has neither. The amounts of contractors 1 and 2
// come back in the expected rows of nearly all tests here, so a change to the seed changes those
// as well.
class Limits : public PaymentsTest {
protected:
    void SetUp() override {
        PaymentsTest::SetUp();
        if (HasFatalFailure()) return;
        // The analysis by chosen customers looks for this number in TEMP_KOD.
        core::g().UserId = 7;
        // 1: owes 1000 - 300 on 15 May; a payment after the day does not count.
        contractor(1, QStringLiteral("Alfa"),
                   {{"LIMIT_NAL", dec("1000")}, {"GRUPA", "A"}, {"TERM_ZAPL", 30}});
        // An invoice and its payments are separate rows with the same number and date: the value
        // in one, the paid amounts in the others. On 15 May the payment of the 10th counts and
        // that of the 20th does not, which leaves 700.00 and a margin of 300.00 under the limit.
        item(1, 2, QStringLiteral("F/1"), d(5, 1), "1000.00", "0");
        item(1, 2, QStringLiteral("F/1"), d(5, 1), "0", "300.00", {{"DATA_ZAPL", d(5, 10)}});
        item(1, 2, QStringLiteral("F/1"), d(5, 1), "0", "200.00", {{"DATA_ZAPL", d(5, 20)}});
        // 2: his only invoice is dated after the day.
        contractor(2, QStringLiteral("O'Brien"), {{"LIMIT_NAL", dec("500")}, {"GRUPA", "B"}});
        item(2, 2, QStringLiteral("F/2"), d(5, 20), "400.00", "0");
        // 3: a limit and no sales; 4: the same, inactive; 5: no limit, no sales.
        contractor(3, QStringLiteral("Gamma"), {{"LIMIT_NAL", dec("800")}, {"STATUS", 0}});
        contractor(4, QStringLiteral("Delta"), {{"LIMIT_NAL", dec("800")}, {"NIEAKTYWNY", 1}});
        contractor(5, QStringLiteral("Epsilon"));
        // A purchase and an archived sale count for nobody.
        item(1, 1, QStringLiteral("Z/1"), d(5, 1), "5000.00", "0");
        // If the archived row counted, contractor 5 would appear in the results with 70.00.
        item(5, 2, QStringLiteral("F/5"), d(4, 1), "70.00", "0", {{"WSK_ARCH", 9}});
    }
    void TearDown() override {
        delete payments::TfmLimityNal::instance();
        // The option outlives a single test, so it is put back for the tests that follow.
        core::setProfileOption(QStringLiteral("ShowsExternalBalanceInLimits"), false);
        PaymentsTest::TearDown();
    }
    LimitsRequest on15May() const {
        LimitsRequest r;
        r.day = d(5, 15);
        return r;
    }
    // Runs one analysis and reads its rows while the object still exists. The object ends with the
    // call, and tests that call this several times in a row expect Done each time, so nothing may
    // stay held from the call before.
    QStringList analysed(const LimitsRequest& r) {
        LimitsAnalysis a(dm().IBDatabaseZORV());
        EXPECT_EQ(a.Run(r), LimitsAnalysis::Outcome::Done);
        return datasetRows(a.result(), {"KOD", "LIMIT_NAL", "STAN_NAL", "ROZNICA"});
    }
};

TEST_F(Limits, TheLimitIsSetFromTheThreeMonthsBeforeTheActiveOne) {
    struct Case {
        const char* month;
        // The active month itself is left out: June gives March to May. January has to go back
        // into the previous year, from October to December.
        QDate from, to;
    } cases[] = {{"06", d(3, 1), d(5, 31)},
                 {"05", d(2, 1), d(4, 30)},
                 {"01", QDate(year() - 1, 10, 1), QDate(year() - 1, 12, 31)}};
    for (const Case& c : cases) {
        const auto [from, to] =
            payments::limits::LimitSalesPeriod(QLatin1String(c.month) + QString::number(year()));
        EXPECT_EQ(from, c.from) << c.month;
        EXPECT_EQ(to, c.to) << c.month;
    }
    // June: the sales of March to May (1000 + 400 of contractor 2 in May,
    // 200 in March for contractor 1), and none of February or June.
    item(1, 2, QStringLiteral("F/3"), d(3, 1), "200.00", "0");
    item(1, 2, QStringLiteral("F/4"), d(2, 28), "9000.00", "0");
    item(1, 2, QStringLiteral("F/6"), d(6, 1), "9000.00", "0");
    // Contractor 2 is seeded without a payment term, and without a term the limit comes out as
    // zero whatever the sales.
    exec(QStringLiteral("UPDATE KARTOD SET TERM_ZAPL = 45 WHERE KOD = 2"));
    const auto [from, to] =
        payments::limits::LimitSalesPeriod(QStringLiteral("06") + QString::number(year()));
    payments::limits::SetLimits(dm().IBDatabaseZORV(), from, to, false);
    // The limit is sales x term / 90. The sales of contractor 1 are 1000 + 200 in full, with no
    // deduction for what was paid, and the purchase of 5000.00 is not among them.
    EXPECT_EQ(rows(QStringLiteral("SELECT KOD, LIMIT_NAL FROM KARTOD WHERE KOD IN (1, 2)"),
                   [](const fb::Query& q) {
                       return q.field(0).toString() + u' ' + testsupport::money(q.field(1));
                   }),
              (QStringList{"1 400.00", "2 200.00"})); // 1200 * 30 / 90, 400 * 45 / 90
}

// Another station changing a customer while the limits are set: the setting
// waits for it and is repeated over what that station committed, instead of
// failing on the conflict.
TEST_F(Limits, SettingTheLimitsIsRepeatedOverAnotherStationsChange) {
    const auto [from, to] =
        payments::limits::LimitSalesPeriod(QStringLiteral("06") + QString::number(year()));
    const QString limits = QStringLiteral("SELECT KOD, LIMIT_NAL FROM KARTOD WHERE KOD IN (1, 2)");
    const auto limitRow = [](const fb::Query& q) {
        return q.field(0).toString() + u' ' + testsupport::money(q.field(1));
    };
    auto second = secondConnection();
    // This transaction holds the row of contractor 1 with a new term, not yet committed, when the
    // limits are set.
    fb::Transaction holder(*second);
    fb::execute(*second, holder, QStringLiteral("UPDATE KARTOD SET TERM_ZAPL = 45 WHERE KOD = 1"));
    // The commit comes from another thread, because this one is busy inside SetLimits. The pause
    // gives that call time to meet the held row. The main thread does not touch the holder again
    // before the join.
    std::thread committer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        holder.commit();
    });
    // The macro catches an exception, so the join below is reached even then. Destroying a thread
    // that has not been joined would end the whole test program.
    EXPECT_NO_THROW(payments::limits::SetLimits(dm().IBDatabaseZORV(), from, to, false));
    committer.join();
    // May's 1000 over 45 days of 90; contractor 2's 400 over no term.
    EXPECT_EQ(rows(limits, limitRow), (QStringList{"1 500.00", "2 0.00"}));
}

TEST_F(Limits, ReceivablesOnTheDayAgainstTheLimit) {
    // Contractor 3 has a limit but no sales, and is not listed without the outside balance.
    // Contractor 2 is listed with nothing owed, although his only invoice is later than the day.
    EXPECT_EQ(analysed(on15May()), (QStringList{"1 1000.00 700.00 300.00", "2 500.00 0.00 500.00"}));

    // The choice of customers: a range, groups, this login's chosen ones.
    LimitsRequest range = on15May();
    range.contractors = LimitsRequest::Contractors::Range;
    // The range includes both of its ends, so equal codes pick a single customer.
    range.codeFrom = range.codeTo = 2;
    LimitsRequest groups = on15May();
    groups.contractors = LimitsRequest::Contractors::Groups;
    groups.groups = QStringList{"A"};
    insert(QStringLiteral("TEMP_KOD"), {{"MAGAZYN", "ADM"}, {"KLUCZ", 7}, {"KOD", 2}});
    insert(QStringLiteral("TEMP_KOD"), {{"MAGAZYN", "ADM"}, {"KLUCZ", 8}, {"KOD", 1}}); // another login's
    LimitsRequest chosen = on15May();
    chosen.contractors = LimitsRequest::Contractors::Chosen;
    EXPECT_EQ(analysed(range), QStringList{"2 500.00 0.00 500.00"});
    EXPECT_EQ(analysed(groups), QStringList{"1 1000.00 700.00 300.00"});
    EXPECT_EQ(analysed(chosen), QStringList{"2 500.00 0.00 500.00"});

    // With the outside balance and every customer, those with a limit who are
    // active are listed with nothing owed; payers only leaves out a customer
    // whose payer is another.
    exec(QStringLiteral("UPDATE KARTOD SET SALDO_KTH = 12.5 WHERE KOD = 1"));
    LimitsRequest external = on15May();
    external.external = true;
    LimitsAnalysis a(dm().IBDatabaseZORV());
    ASSERT_EQ(a.Run(external), LimitsAnalysis::Outcome::Done);
    // Contractor 3 joins the list with the outside balance. Contractor 4 stays out as inactive and
    // contractor 5 for having no limit.
    EXPECT_EQ(datasetRows(a.result(), {"KOD", "NR_KONTR", "STAN_NAL", "ROZNICA", "SALDO_KTH"}),
              (QStringList{"1 0 700.00 300.00 12.50", "2 0 0.00 500.00 0.00", "3 0 0.00 0.00 0.00"}));
    // The result is given up before the same object runs again.
    a.Close();
    // Contractor 3 now has contractor 1 as payer, so payersOnly drops him. The other two keep
    // their own accounts and remain.
    exec(QStringLiteral("UPDATE KARTOD SET PLATNIK = 1 WHERE KOD = 3"));
    external.payersOnly = true;
    ASSERT_EQ(a.Run(external), LimitsAnalysis::Outcome::Done);
    EXPECT_EQ(datasetRows(a.result(), {"KOD"}), (QStringList{"1", "2"}));
}

TEST_F(Limits, OneAnalysisAtATimeAndTheResultGoesWithIt) {
    // The second connection plays the other workstation. It is declared before the analyses, so it
    // is destroyed after the one that uses it.
    auto second = secondConnection();
    LimitsAnalysis first(dm().IBDatabaseZORV());
    LimitsAnalysis other(*second);
    ASSERT_EQ(first.Run(on15May()), LimitsAnalysis::Outcome::Done);
    // The second analysis is refused at once with Busy instead of waiting, and the rows of the
    // first are not disturbed.
    EXPECT_EQ(other.Run(on15May()), LimitsAnalysis::Outcome::Busy);
    EXPECT_FALSE(other.running());
    EXPECT_EQ(datasetRows(first.result(), {"KOD"}), (QStringList{"1", "2"}));

    // A filter the server refuses is dropped; a typed value with a quote is bound.
    data::FieldFilter bad;
    bad.condition = QStringLiteral("NO_SUCH_COLUMN = 1");
    // The refusal is reported by the return value, not by an exception, and the rows shown before
    // stay in place.
    EXPECT_FALSE(first.Filter(bad));
    EXPECT_EQ(datasetRows(first.result(), {"KOD"}), (QStringList{"1", "2"}));
    // For a text column the equals sign does not ask for the whole value: o'b finds O'Brien, with
    // the case ignored.
    EXPECT_TRUE(first.Filter(data::BuildFieldFilter(QStringLiteral("NAZWA"), data::FieldKind::String,
                                                    QStringLiteral("o'b"), QStringLiteral("="))));
    EXPECT_EQ(datasetRows(first.result(), {"KOD"}), QStringList{"2"});

    // Given up, the rows and the lock go; the other workstation may run.
    first.Close();
    // The rows are counted through the main connection after Close, so the shared table itself
    // must be empty, not just the closed result.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_ALN")).toInt(), 0);
    EXPECT_EQ(other.Run(on15May()), LimitsAnalysis::Outcome::Done);
    other.Close();
}

TEST_F(Limits, AnOrdinaryUserRunsTheAnalysis) {
    // The user gets his rights through the role named in the connection, so both grants have to
    // come before he connects.
    schema::GrantTableRights(dm());
    exec(QStringLiteral("GRANT ROLA_SELECT TO JAN"));
    fb::Database jan;
    jan.attach(dbPath(), fb::ConnectParams{QStringLiteral("JAN"), QString(), QStringLiteral("ROLA_SELECT")});
    LimitsAnalysis a(jan);
    ASSERT_EQ(a.Run(on15May()), LimitsAnalysis::Outcome::Done);
    EXPECT_EQ(datasetRows(a.result(), {"KOD", "STAN_NAL"}), (QStringList{"1 700.00", "2 0.00"}));
    a.Close();
}

// Drives the window over the data of Limits. Dialogs are answered by queued lambdas, and buttons
// are found by object name.
class LimitsWindow : public Limits {
protected:
    payments::TfmLimityNal& window() {
        core::OpenMenuWindow(QStringLiteral("TfmLimityNal"));
        payments::TfmLimityNal* w = payments::TfmLimityNal::instance();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    static QPushButton* button(QWidget& w, const char* name) {
        return w.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    void analyse(payments::TfmLimityNal& w, const QDate& day) {
        // The date dialog is answered through its own OK button, and the lambda returns the result
        // that the click produced. A dialog that refused the date would therefore not count as
        // accepted. The answer is queued before the click that opens the dialog.
        ui().answerModal([day](QDialog& d) {
            auto& dialog = static_cast<ui::TfmGetData&>(d);
            dialog.edData()->setDate(day);
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
            return d.result();
        });
        QTest::mouseClick(button(w, "btnAnaliza"), Qt::LeftButton);
    }
};

TEST_F(LimitsWindow, AnalysesFiltersAndPrints) {
    payments::TfmLimityNal& w = window();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Limity należności"));
    // There is nothing to print until an analysis has run.
    EXPECT_FALSE(button(w, "btnDruk")->isEnabled());
    // The outside-balance choice is not offered without its option.
    EXPECT_TRUE(w.findChild<QGroupBox*>(QStringLiteral("RG2Box"))->isHidden());

    analyse(w, d(5, 15));
    EXPECT_EQ(ui().texts(Kind::WaitOpen), QStringList{"Zaczekaj chwilę. Trwają obliczenia !"});
    EXPECT_EQ(core::g().InfoMessage, QStringLiteral("Analiza limitów należności na dzień"));
    EXPECT_EQ(datasetRows(*w.grid()->dataSet(), {"KOD", "STAN_NAL"}), (QStringList{"1 700.00", "2 0.00"}));

    // "FILTR: " names the column; a typed value with a quote and an operator is bound.
    w.grid()->setSelectedField(QStringLiteral("NAZWA"));
    auto* label = w.findChild<QLabel*>(QStringLiteral("lbFiltr"));
    EXPECT_EQ(label->text(), QStringLiteral("FILTR: NAZWA"));
    auto* edit = w.findChild<QLineEdit*>(QStringLiteral("edFiltr"));
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("o'br"));
    QTest::keyClick(edit, Qt::Key_Return);
    // Return applies the filter. The typed apostrophe reaches the query as part of a value and
    // finds O'Brien.
    EXPECT_EQ(datasetRows(*w.grid()->dataSet(), {"KOD"}), QStringList{"2"});
    w.grid()->setSelectedField(QStringLiteral("STAN_NAL"));
    w.findChild<QComboBox*>(QStringLiteral("cbZnak"))->setCurrentText(QStringLiteral(">"));
    edit->setFocus();
    // The test does not empty the box itself, so the text of the first filter must be gone by now.
    // The new filter also replaces the old one: contractor 1 owes 700.00, which is above 100, but
    // his name would not match o'br.
    QTest::keyClicks(edit, QStringLiteral("100"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(datasetRows(*w.grid()->dataSet(), {"KOD"}), QStringList{"1"});

    // The printout starts from the grid's columns.
    QTest::mouseClick(button(w, "btnDruk"), Qt::LeftButton);
    printing::TfmQryWydruk* print = printing::TfmQryWydruk::instance();
    ASSERT_NE(print, nullptr);
    EXPECT_GE(print->listView()->model()->rowCount(), 8);
    print->close();

    // Setting the limits gives the analysis up first.
    ui().clear();
    ui().answer(core::Answer::Yes);
    QTest::mouseClick(button(w, "btnUstal"), Qt::LeftButton);
    EXPECT_EQ(
        ui().texts(Kind::Question),
        QStringList{QStringLiteral("Czy ustalić limit należności na miesiąc 03 ") + QString::number(year())});
    EXPECT_EQ(ui().messages(), QStringList{"Koniec"});
    // The window's analysis must have ended, otherwise it would go on holding the shared table
    // against the other workstations.
    EXPECT_FALSE(w.analysis().running());

    QTest::mouseClick(button(w, "btnWyjscie"), Qt::LeftButton);
    // The window disappears only once the pending events are handled; after that the instance is
    // null.
    QApplication::processEvents();
    EXPECT_EQ(payments::TfmLimityNal::instance(), nullptr);
}

TEST_F(LimitsWindow, ASecondWorkstationIsToldAndExportsAreReadBack) {
    auto second = secondConnection();
    LimitsAnalysis other(*second);
    // The other workstation must hold the analysis before the window tries, so that the first
    // attempt meets Busy.
    ASSERT_EQ(other.Run(on15May()), LimitsAnalysis::Outcome::Done);
    payments::TfmLimityNal& w = window();
    analyse(w, d(5, 15));
    EXPECT_EQ(ui().messages(), QStringList{"Analiza limitów należności jest wykonywana na innym stanowisku. "
                                           "Spróbuj ponownie za chwilę."});
    // A refused analysis leaves no result, so there is nothing to export either.
    EXPECT_FALSE(button(w, "btnXls")->isEnabled());
    other.Close();
    // Removes the refusal message, so that a later check of the messages does not find it.
    ui().clear();
    analyse(w, d(5, 15));
    ASSERT_TRUE(button(w, "btnXls")->isEnabled());

    ui::TfmNowyXLS::OpenFile() = [](const QString&) { return true; };
    // Unlike the late-payment window, this one asks nothing before the export dialog. The inner
    // lambda runs during the later click and so keeps its own copies of the target and the
    // expected outcome.
    const auto exportTo = [this](const QString& target, bool written) {
        ui().answerModal([target, written](QDialog& d) {
            auto& x = static_cast<ui::TfmNowyXLS&>(d);
            x.SetFormat(0);
            x.edKat()->setText(target);
            EXPECT_EQ(x.Start(), written);
            return int(QDialog::Accepted);
        });
        // The question after a written file is answered with No. A failed export does not ask it,
        // so nothing is queued then.
        if (written) ui().answer(core::Answer::No);
    };
    const QString target = folder() + QStringLiteral("/xls");
    exportTo(target, true);
    QTest::mouseClick(button(w, "btnXls"), Qt::LeftButton);
    const QStringList files = QDir(target).entryList(QDir::Files);
    // If the count is wrong, the window's messages are printed with the failure, as they hold the
    // reason for a refused export.
    ASSERT_EQ(files.size(), 1) << ui().messages().join(u'|').toStdString();
    const auto book = exporttest::ReadXlsx(target + u'/' + files.first());
    ASSERT_TRUE(book.has_value());
    EXPECT_EQ(book->text(0, 0), QStringLiteral("KOD"));
    // Row 0 is the heading, so row 2 is the second customer and row 1 the first, whose receivables
    // of 700.00 stand in column 6 as a number.
    EXPECT_EQ(book->text(2, 1), QStringLiteral("O'Brien"));
    EXPECT_DOUBLE_EQ(book->at(1, 6)->number, 700.0);

    // The target lies below a regular file, so its folder cannot be made. The failure must bring
    // exactly one message and leave nothing behind.
    QFile blocker(folder() + QStringLiteral("/plik"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ui().clear();
    exportTo(folder() + QStringLiteral("/plik/xls"), false);
    QTest::mouseClick(button(w, "btnXls"), Qt::LeftButton);
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/plik/xls")));
    ui::TfmNowyXLS::OpenFile() = nullptr;
}

} // namespace
} // namespace paymentstest
