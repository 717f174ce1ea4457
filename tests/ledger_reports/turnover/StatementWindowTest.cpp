// The statement window: one window whose kind stays, the options it offers,
// the account pick list, the synthetic answers, the parameters it keeps, and
// the five spreadsheet exports read back.
#include "app/fGlMenu.h"
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/dDM.h"
#include "export/windows/fNowyXLS.h"
#include "ledger_reports/windows/fWSaldaObroty.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "tests/ledger_reports/turnover/StatementFixture.h"
#include "tests/support/DataTestSupport.h"
#include "tests/support/export/XlsxReader.h"
#include "ui/fNewWybZlisty.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

using namespace statementtest;
using core::Answer;
using ledger_reports::TfmWSaldaObroty;

// Drives the real window through the menu command and scripted answers. Answers are queued before
// the click that needs them, because the questions and dialogs come up inside that click.
class StatementWindow : public StatementTest {
protected:
    void SetUp() override {
        StatementTest::SetUp();
        core::g().UserLogin = core::g().DbUserName = QStringLiteral("SYSDBA");
        // The hook for opening a finished file is replaced, so no spreadsheet program starts
        // during the tests.
        ui::TfmNowyXLS::OpenFile() = [](const QString&) { return true; };
    }
    void TearDown() override {
        // Removes a window that a test left open while the database still exists. Tests that
        // deleted theirs rely on instance() being null by now, as deleting null does nothing.
        delete TfmWSaldaObroty::instance();
        ui::TfmNowyXLS::OpenFile() = nullptr;
        // Profile options are set globally and would otherwise reach the next test.
        core::clearProfileOverrides();
        StatementTest::TearDown();
    }
    TfmWSaldaObroty* open(int kind) {
        // Goes through the menu command, so the kind passes the same way as from the menu. The
        // result may be null, which callers check before using it.
        EXPECT_TRUE(core::OpenMenuWindow(QStringLiteral("ShowTurnoverStatement"), {kind}));
        TfmWSaldaObroty* w = TfmWSaldaObroty::instance();
        if (w) w->show();
        return w;
    }
    // Uses the button's own click, so the window's handlers run as they do for a user; setting the
    // checked state directly could skip them.
    static void click(QButtonGroup* g, int id) { g->button(id)->click(); }
    // Asks whether the widget would be visible within its window, which does not depend on the
    // window itself being on screen.
    static bool shown(QWidget* w) { return w->isVisibleTo(w->window()); }

    // The export window writes the rows to name.XLSX in the export folder;
    // the proposed file name is kept.
    void answerExport(const QString& name) {
        // The handler runs later, when the export dialog opens, so the name is captured by value.
        ui().answerModal([this, name](QDialog& d) {
            auto& x = static_cast<ui::TfmNowyXLS&>(d);
            // Read before the name is replaced below; afterwards the proposal would be lost.
            proposed_ = x.edPlik()->text();
            x.edKat()->setText(folder() + QStringLiteral("eksport"));
            x.SetFormat(0);
            x.edPlik()->setText(name);
            // Queued ahead of Start, since the question whether to show the file is asked while
            // Start is running.
            ui().answer(Answer::No); // "...został utworzony.Pokazać?"
            EXPECT_TRUE(x.Start()) << ui().messages().join(u'|').toStdString();
            return int(QDialog::Accepted);
        });
    }
    // The sheet's rows as "cell|cell|...", numbers with two places.
    QStringList sheet(const QString& name) {
        const std::optional<exporttest::Workbook> wb =
            exporttest::ReadXlsx(folder() + QStringLiteral("eksport/") + name + QStringLiteral(".XLSX"));
        EXPECT_TRUE(wb.has_value()) << name.toStdString();
        // The failure is already recorded; the empty list keeps the missing workbook from being
        // read.
        if (!wb) return {};
        // The cells are kept by row and column, so the size of the sheet comes from the largest
        // indexes found, plus one because they count from zero.
        int rowsCount = 0, cols = 0;
        for (auto it = wb->cells.begin(); it != wb->cells.end(); ++it) {
            rowsCount = std::max(rowsCount, it.key().first + 1);
            cols = std::max(cols, it.key().second + 1);
        }
        QStringList out;
        for (int r = 0; r < rowsCount; ++r) {
            QStringList cells;
            for (int c = 0; c < cols; ++c) {
                const std::optional<exporttest::Cell> cell = wb->at(r, c);
                // A missing cell becomes an empty text, so later cells keep their column. The
                // section numbers used in the export test depend on that.
                cells << (!cell                                    ? QString()
                          : cell->kind == exporttest::Cell::Number ? QString::number(cell->number, 'f', 2)
                                                                   : cell->text.trimmed());
            }
            out << cells.join(u'|');
        }
        return out;
    }
    // Set only once the export dialog has been answered, so it is meaningful after the prepare
    // click and not before.
    QString proposed_;
};

// First kind 3 is opened directly and its title and scopes are checked. Then two menu items are
// triggered in turn: the second must return the window of the first, still with kind 1 and its
// title.
TEST_F(StatementWindow, TheMenuItemsOpenOneWindowWhoseKindStays) {
    TfmWSaldaObroty* sums = open(3);
    ASSERT_NE(sums, nullptr);
    EXPECT_EQ(sums->windowTitle(), QStringLiteral("Miesięczne sumy zbiorcze na kontach"));
    QStringList scopes;
    for (QAbstractButton* b : sums->RG5()->buttons())
        scopes << b->text();
    EXPECT_EQ(scopes, (QStringList{"Wszystkie konta", "Wybrane z zakresu", "Wybrane z tabeli"}));
    EXPECT_FALSE(shown(sums->GBKiedySumowac()));
    // Without this the menu part would find the kind 3 window and keep it.
    delete sums;

    core::TDM rights(dm());
    // The menu needs the rights module, which is a local object here; the global is reset at the
    // end of the test, before that object goes.
    core::setDM(&rights);
    {
        // The inner block destroys the menu while the rights module is still registered.
        core::TfmGlMenu menu;
        menu.show();
        for (const char* item : {"Zestawienie stanów i obrotow", "Miesięczne sumy zbiorcze na kontach",
                                 "Wydruk bilansu otwarcia", "Wydruk sald kont "}) {
            // Items are found by their exact text, so the trailing blank in "Wydruk sald kont "
            // has to stay.
            QAction* a = menu.itemAt({QStringLiteral("&WYDRUKI"), QString::fromUtf8(item)});
            ASSERT_NE(a, nullptr) << item;
            EXPECT_TRUE(a->isEnabled()) << item;
        }
        menu.itemAt({QStringLiteral("&WYDRUKI"), QStringLiteral("Zestawienie stanów i obrotow")})->trigger();
        TfmWSaldaObroty* first = TfmWSaldaObroty::instance();
        ASSERT_NE(first, nullptr);
        menu.itemAt({QStringLiteral("&WYDRUKI"), QStringLiteral("Wydruk sald kont ")})->trigger();
        EXPECT_EQ(TfmWSaldaObroty::instance(), first);
        EXPECT_EQ(first->kind(), 1);
        EXPECT_EQ(first->windowTitle(), QStringLiteral("Zestawienie obrotów i sald kont księgi głównej"));
        delete first;
    }
    core::setDM(nullptr);
}

// Clicks through the options and compares which groups are shown after each step. The steps build
// on each other, so moving one changes the expected texts after it.
TEST_F(StatementWindow, OffersTheOptionsOfTheChosenStatement) {
    TfmWSaldaObroty* w = open(1);
    ASSERT_NE(w, nullptr);
    // One digit per widget, 1 for shown, in the order of the line above the first check:
    // "11000100" means RG3, RGuklad and the extra subtotals.
    const auto state = [&] {
        QString s;
        for (QWidget* x :
             {static_cast<QWidget*>(w->box(w->RG3())), static_cast<QWidget*>(w->box(w->RGuklad())),
              static_cast<QWidget*>(w->box(w->RG2())), static_cast<QWidget*>(w->box(w->RG6())),
              static_cast<QWidget*>(w->box(w->RGsort())), static_cast<QWidget*>(w->GBKiedySumowac()),
              w->PanelZakres(), static_cast<QWidget*>(w->Memo1())})
            s += shown(x) ? u'1' : u'0';
        return s;
    };
    // RG3 RGuklad RG2 RG6 RGsort sums range memo
    EXPECT_EQ(state(), QStringLiteral("11000100"));
    // The second layout brings RG2 and RG6 and takes the extra subtotals away; choosing 0 in RG2
    // then adds RGsort.
    click(w->RGuklad(), 1);
    EXPECT_EQ(state(), QStringLiteral("11110000"));
    click(w->RG2(), 0);
    EXPECT_EQ(state(), QStringLiteral("11111000"));
    // Going back to the first layout also resets RG2 to 1, so the choice made in the second layout
    // does not stay behind hidden.
    click(w->RGuklad(), 0);
    EXPECT_EQ(w->RG2()->checkedId(), 1);
    // With the second choice of RG1 none of the eight is offered; returning to the first brings
    // them back.
    click(w->RG1(), 1);
    EXPECT_EQ(state(), QStringLiteral("00000000"));
    click(w->RG1(), 0);
    click(w->RG5(), 1);
    EXPECT_EQ(state(), QStringLiteral("11000110"));
    click(w->RG5(), 2);
    // The box starts checked, so this click clears it and the range panel goes away. Scope 3 shows
    // the mask memo instead.
    w->cbPrzedzial()->click();
    EXPECT_EQ(state(), QStringLiteral("11000100"));
    click(w->RG5(), 3);
    EXPECT_EQ(state(), QStringLiteral("11000101"));
    // The marker file takes the extra subtotals away.
    QFile marker(folder() + QStringLiteral("qSelvor.dat"));
    // The file stays empty; its presence is enough.
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    // Compared with the first state only the sixth digit changes, from 1 to 0.
    click(w->RG5(), 0);
    EXPECT_EQ(state(), QStringLiteral("11000000"));
}

// With bounds 2 and 20 the list holds 20 and 201-00001: the upper bound takes in accounts that
// begin with it. 199 lies below the lower bound and 21 above the upper one.
TEST_F(StatementWindow, ThePickListRunsToTheUpperBoundAsTextAndTheChoiceSelects) {
    for (const QString& a :
         {QStringLiteral("199"), QStringLiteral("20"), QStringLiteral("201-00001"), QStringLiteral("21")}) {
        chart(a, QStringLiteral("Konto ") + a);
        balance(a, 5);
        line(5, 7, a, 1000, 0);
    }
    TfmWSaldaObroty* w = open(1);
    ASSERT_NE(w, nullptr);
    click(w->RG5(), 2);
    ASSERT_TRUE(w->cbPrzedzial()->isChecked());
    w->edOdKonta()->setText(QStringLiteral("2"));
    w->edDoKonta()->setText(QStringLiteral("20"));
    QStringList listed;
    ui().answerInput(QStringLiteral("2")); // from the chart
    // Local variables may be captured by reference here, since the handler runs inside the prepare
    // click below.
    ui().answerModal([&](QDialog& d) {
        data::DataSet* ds = static_cast<ui::TfmNewWybZlisty&>(d).DBGrid11()->dataSet();
        for (ds->first(); !ds->eof(); ds->next())
            listed << ds->value(QStringLiteral("KONTO")).toString().trimmed();
        // Rejecting the list ends the run: one question asked, no message, and the button enabled
        // for another try.
        return int(QDialog::Rejected);
    });
    w->btnPrzygotujClick();
    EXPECT_EQ(listed, (QStringList{"20", "201-00001"}));
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Input).size(), 1);
    EXPECT_TRUE(ui().messages().isEmpty());
    EXPECT_TRUE(w->btnPrzygotuj()->isEnabled());

    // Drops what the first run recorded, so the second one starts with a clean script.
    ui().clear();
    ui().answerInput(QStringLiteral("1")); // from the month's balances
    ui().answerModal([&](QDialog&) {
        // The pick list hands its result over in ChosenValues of the data module, so the script
        // fills that in and accepts.
        dm().ChosenValues = QStringList{QStringLiteral("201-00001")};
        return int(QDialog::Accepted);
    });
    ui().answerInput(QStringLiteral("1")); // "Jakie konta wybrac ?"
    ui().answerModal([](QDialog&) { return int(QDialog::Rejected); });
    w->btnPrzygotujClick();
    EXPECT_EQ(w->ChosenAccounts(), QStringList{"201-00001"});
    // 20, 199 and 21 have the same monthly balances and ledger lines, so only the choice can have
    // kept them out.
    EXPECT_EQ(rows(QStringLiteral("KONTO")), QStringList{"201-00001"});
}

// 401-01 is reduced to 401 while 402 is already that short. Each has 10.00 - 3.00 = 7.00 debit.
TEST_F(StatementWindow, SyntheticAnswersThirteenAndThreeGiveOneStatement) {
    for (const QString& a : {QStringLiteral("401-01"), QStringLiteral("402")}) {
        balance(a, 5);
        line(5, 7, a, 1000, 300);
    }
    TfmWSaldaObroty* w = open(1);
    ASSERT_NE(w, nullptr);
    click(w->RG1(), 1);
    QList<QStringList> results;
    for (const char* answer : {"3", "13"}) {
        // Emptied before each answer, so the rows compared come from that run and not from the one
        // before.
        exec(QStringLiteral("DELETE FROM TEMP_WYDRFK1"));
        ui().clear();
        ui().answerInput(QString::fromLatin1(answer));
        ui().answerInput(QStringLiteral("1"));
        ui().answerModal([](QDialog&) { return int(QDialog::Rejected); });
        w->btnPrzygotujClick();
        results << rows(QStringLiteral("KONTO, KWOTA_WN, KWOTA_MA, STK_WN"));
    }
    EXPECT_EQ(results[0], (QStringList{"401|10.00|3.00|7.00", "402|10.00|3.00|7.00"}));
    // Compared with the first result and not with the literal rows again: the two answers must
    // lead to the same statement.
    EXPECT_EQ(results[1], results[0]);
    // Another answer ends the run before anything is computed.
    exec(QStringLiteral("DELETE FROM TEMP_WYDRFK1"));
    ui().clear();
    ui().answerInput(QStringLiteral("2"));
    w->btnPrzygotujClick();
    // The second question never comes, which shows that the run stopped at the first answer.
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Input).size(), 1);
    EXPECT_TRUE(rows(QStringLiteral("KONTO")).isEmpty());
}

TEST_F(StatementWindow, KeepsTheMasksCutTo100CharactersAndTheColumnWidth) {
    TfmWSaldaObroty* w = open(1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->DlSayKonto()->value(), 130);
    // 5 characters and 150 fours make 155, so the stored text ends after 95 of the fours.
    const QString masks = QStringLiteral("201%\n") + QString(150, u'4');
    w->Memo1()->setPlainText(masks);
    w->DlSayKonto()->setValue(180);
    // Closing is what writes the parameters; the read below would not find them before.
    w->close();
    QVariant stored;
    core::ParamStore().ReadValue(QStringLiteral("MEMO1_WSIBOBR"), QString(), core::KindString,
                                 core::ScopeGlobal, stored);
    EXPECT_EQ(stored.toString(), masks.left(100));
    // Opened with another kind on purpose: the masks and the width are shared by the kinds. The
    // cut text shows that it was read back from the store and not left in the memo.
    w = open(5);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Memo1()->toPlainText(), masks.left(100));
    EXPECT_EQ(w->DlSayKonto()->value(), 180);
}

// Each case opens its own window, sets its options, answers its questions, exports, and compares
// the whole sheet read back from disk. Only the case with documents is compared by parts.
TEST_F(StatementWindow, ExportsEachStatementToASpreadsheet) {
    core::setProfileOption(QStringLiteral("WritesAccountComponentSymbol"), true);
    chart(QStringLiteral("100"), QStringLiteral("Kasa"));
    // chart() writes just account and name, so the symbol is added afterwards. 130 has no chart
    // row and its SYM_SKL stays empty.
    exec(QStringLiteral("UPDATE KONTA") + year() + QStringLiteral(" SET SYM_SKL = 'S1' WHERE KONTO = '100'"));
    balance(QStringLiteral("100"), 5);
    balance(QStringLiteral("130"), 5);
    line(5, 0, QStringLiteral("100"), 5000, 0);
    line(5, 7, QStringLiteral("100"), 2000, 500);
    line(5, 0, QStringLiteral("130"), 3000, 0);
    // Only the monthly sums use these amounts: 40.00 + 10.00 gives the cumulative 50.00 on the May
    // row. The other statements take their figures from the ledger lines.
    balance(QStringLiteral("100"), 1, QStringLiteral("B"), 4000, 0, 1000, 0);

    const QString turnoverHeader = QStringLiteral("KONTO|NAZWA|BO_Y_WN|BO_Y_MA|BO_WN|BO_MA|KWOTA_WN|KWOTA_MA|"
                                                  "OBROTY_WN|OBROTY_MA|STK_WN|STK_MA|TYP|SYM_SKL");
    // Opening 50.00 and turnovers 20.00 / 5.00 make 70.00 / 5.00 and a balance of 65.00. The name
    // is that of the monthly row; the synthetic case shows "Kasa" from the chart.
    const QString row100 =
        QStringLiteral("100|Konto 100|0.00|0.00|50.00|0.00|20.00|5.00|70.00|5.00|65.00|0.00|B|S1");
    const QString row130 =
        QStringLiteral("130|Konto 130|0.00|0.00|30.00|0.00|0.00|0.00|30.00|0.00|30.00|0.00|B|");
    // The answers are given in the order of the questions. An empty proposed name means that it is
    // not checked.
    const struct Case {
        const char* name;
        int kind;
        std::function<void(TfmWSaldaObroty&)> options;
        QStringList answers;
        QString proposed;
        QStringList sheet;
    } cases[] = {
        {"synteza",
         1,
         [](TfmWSaldaObroty& w) { click(w.RG1(), 1); },
         {"1", "2"},
         QString(),
         {turnoverHeader, "100|Kasa|0.00|0.00|50.00|0.00|20.00|5.00|70.00|5.00|65.00|0.00|B|S1"}},
        {"poziomy", 1, [](TfmWSaldaObroty&) {}, {"1"}, QString(), {turnoverHeader, row100, row130}},
        {"pionowy",
         1,
         [](TfmWSaldaObroty& w) { click(w.RGuklad(), 1); },
         {"2"},
         QString(),
         {turnoverHeader, row100}},
        {"dokumenty",
         1,
         [](TfmWSaldaObroty& w) {
             // The layout comes first because RG2 is offered only with it.
             click(w.RGuklad(), 1);
             click(w.RG2(), 0);
         },
         {"1"},
         QString(),
         {turnoverHeader + "|REJ|LP_REJ|DATA|NR_DOWODU|NR FAKTURY|TRESC|KWOTA_WN|KWOTA_MA"}},
        {"sumy",
         3,
         [](TfmWSaldaObroty&) {},
         {},
         QStringLiteral("Sumy.xls"),
         {"ROKMC|KONTO|NAZWA|KWOTA_WN|KWOTA_MA|KWOTA_WN0|KWOTA_MA0|SALDO_WN|SALDO_MA|PERSALDO_WN|PERSALDO_MA",
          period(1) + "|100|Konto 100|10.00|0.00|40.00|0.00|10.00|0.00|0.00|0.00",
          period(5) + "|100|Konto 100|0.00|0.00|0.00|0.00|0.00|0.00|50.00|0.00",
          period(5) + "|130|Konto 130|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00"}},
        {"salda",
         7,
         [](TfmWSaldaObroty&) {},
         {},
         QString(),
         {"KONTO|NAZWA|KWOTA_WN|KWOTA_MA|STK_WN|STK_MA|TYP", "100|Konto 100|70.00|5.00|65.00|0.00|B",
          "130|Konto 130|30.00|0.00|30.00|0.00|B"}},
    };
    for (const Case& c : cases) {
        TfmWSaldaObroty* w = open(c.kind);
        ASSERT_NE(w, nullptr);
        w->CbXLS()->click();
        c.options(*w);
        // Cleared after the options are set and before the answers are queued, so the message
        // check below covers this run alone.
        ui().clear();
        for (const QString& a : c.answers)
            ui().answerInput(a);
        answerExport(QString::fromLatin1(c.name));
        w->btnPrzygotujClick();
        EXPECT_TRUE(ui().messages().isEmpty()) << c.name << ui().messages().join(u'|').toStdString();
        if (!c.proposed.isEmpty()) {
            EXPECT_EQ(proposed_, c.proposed);
        }
        const QStringList got = sheet(QString::fromLatin1(c.name));
        // These rows also hold fields the case does not set, such as the date and the text, so
        // only known columns are compared. Columns 0 to 13 are the statement and 14 to 21 the
        // ledger line.
        if (QByteArray(c.name) == "dokumenty") {
            // The month's ledger lines of each account follow its row.
            ASSERT_EQ(got.size(), 4) << got.join(u'\n').toStdString();
            // Four rows: the header, account 100, its one line from register 7, and account 130.
            // The opening lines in register 0 get no row of their own.
            EXPECT_EQ(got[0], c.sheet[0]);
            EXPECT_EQ(got[1].section(u'|', 0, 13), row100);
            // A document row repeats the account but leaves the name empty.
            EXPECT_EQ(got[2].section(u'|', 0, 1), QStringLiteral("100|"));
            // REJ and LP_REJ are number cells, so sheet() prints them with two places.
            EXPECT_EQ(got[2].section(u'|', 14, 15), QStringLiteral("7.00|1.00"));
            EXPECT_EQ(got[2].section(u'|', 17, 17), QStringLiteral("D1"));
            EXPECT_EQ(got[2].section(u'|', 20, 21), QStringLiteral("20.00|5.00"));
            EXPECT_EQ(got[3].section(u'|', 0, 13), row130);
        } else {
            EXPECT_EQ(got, c.sheet) << c.name << "\n" << got.join(u'\n').toStdString();
        }
        // The export must leave no file name or form command behind in the globals, where a later
        // export could find them.
        EXPECT_TRUE(core::g().ExportFileName.isEmpty());
        EXPECT_TRUE(core::g().FormCommand.isEmpty());
        // An open window keeps its kind, so the next case needs a new one.
        delete w;
    }
}

TEST_F(StatementWindow, AFailedExportIsReportedAndLeavesNoFile) {
    balance(QStringLiteral("100"), 5);
    line(5, 7, QStringLiteral("100"), 1000, 0);
    // A plain file stands where the export path needs a folder, so the folder below it cannot be
    // created.
    QFile blocker(folder() + QStringLiteral("plik"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TfmWSaldaObroty* w = open(7);
    ASSERT_NE(w, nullptr);
    w->CbXLS()->click();
    ui().answerModal([&](QDialog& d) {
        auto& x = static_cast<ui::TfmNowyXLS&>(d);
        x.edKat()->setText(blocker.fileName() + QStringLiteral("/eksport"));
        x.SetFormat(0);
        x.edPlik()->setText(QStringLiteral("salda"));
        // No answer is queued for the question about showing the file, as a failed export does not
        // get that far.
        EXPECT_FALSE(x.Start());
        return int(QDialog::Rejected);
    });
    w->btnPrzygotujClick();
    // Exactly one message: the failure is reported once, and cancelling the dialog adds nothing.
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(blocker.fileName() + QStringLiteral("/eksport")));
    // The button has to come back after a failure, or the user could not try again.
    EXPECT_TRUE(w->btnPrzygotuj()->isEnabled());
}

} // namespace
