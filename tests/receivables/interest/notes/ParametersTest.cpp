// The days off as functions of dates and years, their loading, and the
// parameters window: parameters, rates, texts and days off.
#include "tests/receivables/interest/notes/NotesFixture.h"

#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "printing/windows/fEdytorRTF.h"
#include "receivables/interest/NoteParameters.h"
#include "receivables/windows/fNotyParametry.h"
#include "tests/support/OpenTransactions.h"
#include "tests/support/typing/Typing.h"
#include "ui/fGetDaty.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>

namespace interesttest {
namespace {

using receivables::TfmNotyParametry;

// Day first, as in the tables below. A text that does not parse gives an invalid date.
QDate dmy(const char* text) {
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("dd.MM.yyyy"));
}

TEST(InterestDaysOff, WeekdaysOfAPeriod) {
    // Weekdays are numbered from Sunday as 1 to Saturday as 7. Qt counts from Monday as 1, so its
    // Saturday is 6 and the two numberings must not be mixed.
    const QList<QDate> saturdays = receivables::WeekdaysBetween(dmy("01.01.2022"), dmy("31.12.2022"), 7);
    // 2022 has 365 days, 52 weeks and one day, and begins on a Saturday. It therefore ends on one
    // too, which makes 53 and shows that both ends of the period are included.
    ASSERT_EQ(saturdays.size(), 53);
    EXPECT_EQ(saturdays.first(), dmy("01.01.2022"));
    EXPECT_EQ(saturdays.last(), dmy("31.12.2022"));
    for (const QDate& d : saturdays)
        EXPECT_EQ(d.dayOfWeek(), Qt::Saturday);
    // January 2024 begins on a Monday, so its first Sunday is the 7th.
    EXPECT_EQ(receivables::WeekdaysBetween(dmy("01.01.2024"), dmy("31.01.2024"), 1),
              (QList<QDate>{dmy("07.01.2024"), dmy("14.01.2024"), dmy("21.01.2024"), dmy("28.01.2024")}));
    // A period that ends before it begins gives an empty list, not an error.
    EXPECT_TRUE(receivables::WeekdaysBetween(dmy("02.01.2024"), dmy("01.01.2024"), 1).isEmpty());
}

TEST(InterestDaysOff, EasterAndTheHolidaysOfAYear) {
    // The last two rows are the extremes of the Gregorian calendar: 25 April is the latest
    // possible Easter and 22 March the earliest.
    for (const auto& [year, easter] : {std::pair{2019, "21.04.2019"},
                                       {2020, "12.04.2020"},
                                       {2021, "04.04.2021"},
                                       {2022, "17.04.2022"},
                                       {2023, "09.04.2023"},
                                       {2024, "31.03.2024"},
                                       {2025, "20.04.2025"},
                                       {2038, "25.04.2038"},
                                       {2285, "22.03.2285"}})
        EXPECT_EQ(receivables::EasterSunday(year), dmy(easter)) << year;

    // The list is wider than the year asked for: it also holds moving feasts of 2019 to 2023, such
    // as 22.04.2019 and 08.06.2023. A caller must not assume that its dates share one year.
    const QList<QDate> y2024 = receivables::HolidaysOf(2024);
    for (const char* day :
         {"01.01.2024", "06.01.2024", "01.04.2024", "01.05.2024", "03.05.2024", "30.05.2024", "15.08.2024",
          "01.11.2024", "11.11.2024", "25.12.2024", "26.12.2024", "22.04.2019", "08.06.2023"})
        EXPECT_TRUE(y2024.contains(dmy(day))) << day;
    // The computed moving feasts of 2019-2023 are the dated ones.
    for (int year = 2019; year <= 2023; ++year) {
        const QList<QDate> list = receivables::HolidaysOf(year);
        // Easter Monday. For 2024 this would be 31 March plus one day, 1 April.
        const QDate monday = receivables::EasterSunday(year).addDays(1);
        // Two entries, one computed from Easter and one from the dated list. A wrong computation
        // would leave the date there once.
        EXPECT_EQ(list.count(monday), 2) << year;
        // Corpus Christi is 60 days after Easter, so 59 after the Monday. The doubled entries also
        // mean that whoever stores the list has to skip dates it already has.
        EXPECT_EQ(list.count(monday.addDays(59)), 2) << year;
    }
}

// Looks past the window into the tables, so that a test can tell what was stored from what is
// merely shown.
class NoteParametersWindow : public NoteFixture {
protected:
    // The query sets no order, so the tests compare a single row, a count or whether a day is
    // present.
    QStringList daysOff() {
        return rows(QStringLiteral("SELECT DATA FROM DNIWOLNE"), [](const fb::Query& q) {
            return q.field(0).toDate().toString(QStringLiteral("yyyy-MM-dd"));
        });
    }
    // Reads the table itself and not the parameter cache. The column is joined into the statement
    // because SQL cannot bind a column name; the parameter's name is bound.
    QString parameter(const char* name, const char* column) {
        const auto r = fb::readRow(dm().IBDatabaseZORV(),
                                   QStringLiteral("SELECT ") + QString::fromLatin1(column) +
                                       QStringLiteral(" FROM PARAMETRY WHERE LOKALIZACJA='GLOBAL' AND "
                                                      "SEKCJA='NOTYODSETKOWE' AND NAZWA=:N"),
                                   {{QStringLiteral("N"), QString::fromLatin1(name)}});
        // "none" stands for a missing row, which keeps it apart from a row whose value is empty.
        return r ? (*r)[0].toString().trimmed() : QStringLiteral("none");
    }
    // Sent straight to the widget, so neither focus nor an active window is needed. Delivery is
    // synchronous, which allows the event to live on the stack.
    void press(QWidget* w, Qt::Key key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
};

TEST_F(NoteParametersWindow, OkWritesTheParametersAndTheCounterNumbersTheNextNote) {
    TfmNotyParametry w(*module);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Noty odsetkowe - Parametry"));
    EXPECT_EQ(w.tabs()->count(), 5);
    EXPECT_EQ(w.tabs()->currentIndex(), 0);
    // Nothing is stored yet, so 0 and 10 are the values the window falls back on.
    EXPECT_EQ(w.edNumer()->text(), QStringLiteral("0"));
    EXPECT_EQ(w.edTermin()->text(), QStringLiteral("10"));
    w.edNumer()->setText(QStringLiteral("41"));
    w.edTermin()->setText(QStringLiteral("14"));
    w.edDataPocz()->setDate(d(1, 1));
    w.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(parameter("NUMEROSTATNIEJNOTY", "PINTEGER"), QStringLiteral("41"));
    EXPECT_EQ(parameter("TERMINZAPLATY", "PINTEGER"), QStringLiteral("14"));
    // The method was not touched above: OK writes it along with the edited fields.
    EXPECT_EQ(parameter("METODALICZENIA", "PSTRING"), QStringLiteral("W skali roku"));
    // OK wrote to the table. The cache is reopened so that the module works with the new values in
    // the checks that follow.
    dm().OpenParameterCache();
    EXPECT_EQ(module->InvoiceStartDate(), d(1, 1));

    row({"A", d(3, 1), d(3, 15), "1000", "1000", d(3, 17)});
    run(options());
    ASSERT_EQ(issueFor(1), receivables::TdmNotyOdsetkowe::IssueResult::Issued);
    // The counter is the last number used, not the next one: 41 stored gives note 42.
    EXPECT_EQ(module->LastNoteNumber, note(42));
}

TEST_F(NoteParametersWindow, ACounterThatIsNotANumberWritesNothing) {
    TfmNotyParametry w(*module);
    w.show();
    // A valid change next to the invalid counter. It must not be written either, so a bad number
    // has to stop the whole save and not just its own field.
    w.edTermin()->setText(QStringLiteral("21"));
    w.edNumer()->setText(QStringLiteral("4a"));
    w.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    EXPECT_EQ(ui().messages(), QStringList{"'4a' nie jest poprawną liczbą całkowitą"});
    // The window stays open, so the number can be corrected without typing the rest again.
    EXPECT_TRUE(w.isVisible());
    // Which column is read does not matter here: "none" means that there is no row, whatever the
    // parameter's type.
    for (const char* name : {"NUMEROSTATNIEJNOTY", "TERMINZAPLATY", "DATAPOCZATKOWAFAKTUR", "METODALICZENIA"})
        EXPECT_EQ(parameter(name, "PINTEGER"), QStringLiteral("none")) << name;
    // "Anuluj" writes nothing either.
    w.findChild<QPushButton*>(QStringLiteral("btnAnuluj"))->click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(parameter("TERMINZAPLATY", "PINTEGER"), QStringLiteral("none"));
}

TEST_F(NoteParametersWindow, RateChangesStayAndDeletionsAreAsked) {
    {
        TfmNotyParametry w(*module);
        w.show();
        data::DataSet& rates = module->IBDSStopy();
        // The fixture supplies one rate, dated 1 January. It is the row edited next.
        ASSERT_EQ(rates.recordCount(), 1);
        rates.edit();
        rates.setValue(QStringLiteral("PROCENT"), testsupport::dec("11.25"));
        rates.post();
        rates.append();
        // The same date as the existing rate. Two rates for one day are accepted, as the list
        // below shows.
        rates.setValue(QStringLiteral("DATA"), d(1, 1));
        rates.setValue(QStringLiteral("PROCENT"), testsupport::dec("12"));
        rates.post();
        // Cancelling the window does not take back rates that were posted.
        w.findChild<QPushButton*>(QStringLiteral("btnAnuluj"))->click();
    }
    // Queries the table at each call, so it can be used before and after a deletion.
    const auto ratesNow = [this] {
        return rows(QStringLiteral("SELECT DATA, PROCENT FROM STOPY"), [](const fb::Query& q) {
            return q.field(0).toDate().toString(QStringLiteral("MM-dd")) + u'|' +
                   testsupport::money(q.field(1));
        });
    };
    EXPECT_EQ(ratesNow(), (QStringList{"01-01|11.25", "01-01|12.00"}));

    dayOff(d(5, 1));
    {
        TfmNotyParametry w(*module);
        w.show();
        // The Delete key asks first; No keeps the row.
        ASSERT_TRUE(module->IBDSStopy().locate(QStringLiteral("PROCENT"), {testsupport::dec("12")}));
        // The cursor was placed on the 12 per cent row, which is therefore the one Delete refers
        // to. The answer is queued before the key, because the question blocks until it is
        // answered.
        ui().answer(core::Answer::No);
        press(w.gridStopy()->view(), Qt::Key_Delete);
        EXPECT_EQ(ratesNow().size(), 2);
        ui().answer(core::Answer::Yes);
        press(w.gridStopy()->view(), Qt::Key_Delete);
        // The second grid asks the same question and needs its own answer; the three questions
        // logged match the three key presses.
        ui().answer(core::Answer::Yes);
        press(w.gridDniWolne()->view(), Qt::Key_Delete);
        EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
                  (QStringList{"Skasowac ten rekord: ", "Skasowac ten rekord: ", "Skasowac ten rekord: "}));
        w.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        // 12.00 is gone and 11.25 is left, so the row under the cursor was deleted and not the
        // first one.
        EXPECT_EQ(ratesNow(), QStringList{"01-01|11.25"});
    }
    // The days off are committed when the window goes.
    EXPECT_TRUE(daysOff().isEmpty());
}

// A rate typed and a day off deleted are written as they are posted, while
// the window stays open, and no writing transaction is left behind.
TEST_F(NoteParametersWindow, RowsAreWrittenAsTheyArePosted) {
    // Two days, so that the deletion leaves one behind and shows which of them went.
    dayOff(d(5, 1));
    dayOff(d(5, 2));
    fb::Database& db = dm().IBDatabaseZORV();
    TfmNotyParametry w(*module);
    w.show();
    // The test types and clicks as a user would, so the window has to be active for focus to move
    // between the widgets.
    ASSERT_TRUE(typing::activate(&w));

    ASSERT_TRUE(typing::chooseTab(QStringLiteral("Stopy procentowe"), &w));
    QTableView* rates = w.gridStopy()->view();
    ASSERT_TRUE(typing::clickCell(rates, 0, QStringLiteral("PROCENT")));
    // Typing on a selected cell opens the editor in place, with the digit as its content.
    QTest::keyClicks(rates, QStringLiteral("7"));
    // The editor sits on the current cell while it is open. Null would mean that the key never
    // started an edit.
    QWidget* editor = rates->indexWidget(rates->currentIndex());
    ASSERT_NE(editor, nullptr);
    // The editor gives its value up as the post button takes the focus.
    ASSERT_TRUE(typing::pressButton(QStringLiteral("✓"), w.gridStopy()->parentWidget()));
    // The typed 7 replaced the old rate and was not added to its digits. The value is read from
    // the database while the window is still open.
    EXPECT_EQ(rows(QStringLiteral("SELECT PROCENT FROM STOPY"),
                   [](const fb::Query& q) { return testsupport::money(q.field(0)); }),
              QStringList{"7.00"});
    // A writing transaction left open would mean that the row was posted but not committed, and it
    // could hold up other users of the table.
    EXPECT_EQ(testsupport::openWritingTransactions(db), 0);

    ASSERT_TRUE(typing::chooseTab(QStringLiteral("Dni wolne"), &w));
    QTableView* days = w.gridDniWolne()->view();
    ASSERT_TRUE(typing::clickCell(days, 0, QStringLiteral("DATA")));
    // Queued before the key press, as the question appears inside it.
    ui().answer(core::Answer::Yes);
    QTest::keyClick(days, Qt::Key_Delete);
    // The first row, 1 May, was deleted and 2 May remains. This is read before the window closes,
    // so closing cannot be what wrote it.
    EXPECT_EQ(daysOff(), QStringList{d(5, 2).toString(QStringLiteral("yyyy-MM-dd"))});
    EXPECT_EQ(testsupport::openWritingTransactions(db), 0);
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u';').toStdString();
    w.findChild<QPushButton*>(QStringLiteral("btnAnuluj"))->click();
}

TEST_F(NoteParametersWindow, SundaysSaturdaysAndHolidaysAreLoadedOnce) {
    // Starts from empty tables, so that the exact counts below owe nothing to the fixture's rows.
    clearRows();
    TfmNotyParametry w(*module);
    w.show();
    // The period asked for: the Saturdays of 2022, twice.
    for (int i = 0; i < 2; ++i) {
        // Registered inside the loop because an answer serves one dialog. The second pass asks for
        // the same year again and must add nothing.
        ui().answerModal([](QDialog& dialog) {
            auto& period = static_cast<ui::TfmGetDaty&>(dialog);
            EXPECT_EQ(period.windowTitle(), QStringLiteral("Za jaki okres"));
            period.edOdDnia()->setDate(QDate(2022, 1, 1));
            period.edDoDnia()->setDate(QDate(2022, 12, 31));
            period.findChild<QPushButton*>(QStringLiteral("btnZatwierdz"))->click();
            return static_cast<int>(QDialog::Accepted);
        });
        w.findChild<QPushButton*>(QStringLiteral("btnSoboty"))->click();
    }
    QStringList days = daysOff();
    // The 53 Saturdays of 2022, not 106 after two loads.
    EXPECT_EQ(days.size(), 53);
    EXPECT_TRUE(days.contains(QStringLiteral("2022-12-31")));
    // The grid's own data set has the same count, so the window shows the loaded days without
    // being reopened.
    EXPECT_EQ(w.gridDniWolne()->dataSet()->recordCount(), 53);
    // A cancelled period loads nothing.
    w.findChild<QPushButton*>(QStringLiteral("btnNiedziele"))->click();
    // No answer was scripted for this dialog, which counts as cancelling it.
    EXPECT_EQ(daysOff().size(), 53);

    // Month and year run together, here June 2024. The holidays are loaded for its year.
    core::g().ActiveMonth = QStringLiteral("062024");
    for (int i = 0; i < 2; ++i)
        w.findChild<QPushButton*>(QStringLiteral("btnSwieta"))->click();
    EXPECT_EQ(ui().messages(), (QStringList{"Wczytane", "Wczytane"}));
    days = daysOff();
    // 53 Saturdays, 11 holidays of 2024, and two moving feasts for each of the five years 2019 to
    // 2023.
    EXPECT_EQ(days.size(), 53 + 11 + 10); // none of the dated feasts of 2022 is a Saturday
    // The return value is how many entries were removed. Zero shows that the second click found
    // all the dates already there.
    EXPECT_EQ(days.removeDuplicates(), 0);
    EXPECT_TRUE(days.contains(QStringLiteral("2024-04-01")));
    EXPECT_TRUE(days.contains(QStringLiteral("2024-05-30")));
}

TEST_F(NoteParametersWindow, EditedTextsAreShownAndPrinted) {
    text(210, "{\\rtf1\\ansi Stary nag\\u322?\\u243?wek\\par}");
    TfmNotyParametry w(*module);
    w.show();
    EXPECT_TRUE(w.naglowek()->toPlainText().contains(QStringLiteral("Stary nagłówek")));
    EXPECT_TRUE(w.podpis()->toPlainText().trimmed().isEmpty());
    // The heading is edited first and the signature second; the check of the template number below
    // relies on this order.
    for (const auto& [button, typed] : {std::pair{"btnEdycjaNaglowka", "Nowy nagłówek noty"},
                                        std::pair{"btnEdycjaPodpisu", "Z poważaniem, Księgowość"}}) {
        const QString newText = QString::fromUtf8(typed);
        // The text is captured by value, so the answer does not depend on the loop's variable.
        ui().answerModal([newText](QDialog& dialog) {
            auto& editor = static_cast<ui::TfmEdytorRTF&>(dialog);
            editor.Editor()->setPlainText(newText);
            // Saving is called explicitly; the value returned afterwards just closes the editor.
            editor.SaveClick();
            return static_cast<int>(QDialog::Accepted);
        });
        w.findChild<QPushButton*>(QString::fromLatin1(button))->click();
    }
    // The number of the text edited last stays in the globals: 210 is the heading and 211 the
    // signature.
    EXPECT_EQ(core::g().TemplateNumber, 211);
    EXPECT_EQ(w.naglowek()->toPlainText().trimmed(), QStringLiteral("Nowy nagłówek noty"));
    EXPECT_EQ(w.podpis()->toPlainText().trimmed(), QStringLiteral("Z poważaniem, Księgowość"));
    // The texts were stored when the editor saved them. Cancelling the window does not undo that,
    // as the printout below confirms.
    w.findChild<QPushButton*>(QStringLiteral("btnAnuluj"))->click();

    result({1, "FV/1", d(3, 1), "1000", d(3, 15), "400", d(3, 20), 5, "2.00", "N_0001/00"});
    core::g().InterestCalculationDate = C;
    // The note is found by contractor and number together. The row above is the one that matches
    // both.
    ASSERT_TRUE(module->PrintNote(1, QStringLiteral("N_0001/00")));
    EXPECT_TRUE(printed().contains(QStringLiteral("Nowy nagłówek noty")));
    EXPECT_TRUE(printed().contains(QStringLiteral("Z poważaniem, Księgowość")));
}

} // namespace
} // namespace interesttest
