// Issuing interest notes from the proposed rows and cancelling them.

#include "tests/receivables/interest/InterestFixture.h"

#include "core/globals/Globals.h"

#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/db/Plans.h"
#include "platform/db/Statements.h"
#include "receivables/windows/fWybFaDoOds.h"
#include "tests/support/Plans.h"

#include <thread>

namespace interesttest {
namespace {

using receivables::InterestNoteNumber;
using Result = receivables::TdmNotyOdsetkowe::IssueResult;

class NotesTest : public InterestTest {
protected:
    void SetUp() override {
        InterestTest::SetUp();
        if (HasFatalFailure()) return;
        yy = QString::number(year() % 100).rightJustified(2, u'0');
        // Contractor 1: two late invoices (2.00 and 5.00); contractor 2: one (10.00).
        row({"A", d(3, 1), d(3, 15), "1000", "1000", d(3, 17)});
        row({"B", d(3, 2), d(3, 15), "1000", "1000", d(3, 20)});
        row({"C", d(3, 1), d(3, 15), "1000", "1000", d(3, 25), 0, 2});
        run(options());
        core::g().InterestCalculationDate = C;
        module->OpenNotes(0);
    }
    // Stands the notes list on the contractor's first row.
    void standOn(int kod) {
        module->OpenNotes(0);
        ASSERT_TRUE(module->tblNoty().locate(QStringLiteral("KOD"), {fb::Value(kod)}));
    }
    QString note(int n) const { return QStringLiteral("N_%1/").arg(n, 4, 10, QLatin1Char('0')) + yy; }
    QString yy;
};

TEST(InterestNoteNumbers, CounterAndYearOfTheCalculation) {
    EXPECT_EQ(InterestNoteNumber(1, QDate(2024, 6, 30)), QStringLiteral("N_0001/24"));
    EXPECT_EQ(InterestNoteNumber(3, QDate(2024, 1, 1)), QStringLiteral("N_0003/24"));
    EXPECT_EQ(InterestNoteNumber(12, QDate(2009, 12, 31)), QStringLiteral("N_0012/09"));
}

TEST_F(NotesTest, IssueNumbersMarksAndRecordsTheNote) {
    EXPECT_EQ(counter(), QStringLiteral("0")); // made by the calculation's lock
    ASSERT_EQ(issueFor(1), Result::Issued);
    EXPECT_EQ(module->LastNoteNumber, note(1));
    EXPECT_EQ(counter(), QStringLiteral("1"));
    // FANO 7, the amount, the note date and its due date TerminZaplaty (10) days on.
    EXPECT_EQ(noteRows(), QStringList{QStringLiteral("1|%1|7.00|%2|%3|2|X")
                                          .arg(note(1), C.toString(QStringLiteral("dd.MM.yyyy")),
                                               C.addDays(10).toString(QStringLiteral("dd.MM.yyyy")))});
    EXPECT_EQ(invoiceMarks(), (QStringList{"1|A|" + note(1), "1|B|" + note(1), "2|C|"}));
    EXPECT_EQ(results(), (QStringList{"1|A|1000.00|2.00|2|" + note(1), "1|B|1000.00|5.00|5|" + note(1),
                                      "2|C|1000.00|10.00|10|"}));

    // A stored counter goes on; the due date follows the parameter.
    exec(QStringLiteral("UPDATE PARAMETRY SET PINTEGER = 41 WHERE NAZWA = 'NUMEROSTATNIEJNOTY'"));
    core::ParamStore().WriteGlobalValue(QStringLiteral("TerminZaplaty"), QStringLiteral("NotyOdsetkowe"), 14,
                                        core::KindInteger);
    dm().OpenParameterCache();
    ASSERT_EQ(issueFor(2), Result::Issued);
    EXPECT_EQ(module->LastNoteNumber, note(42));
    EXPECT_TRUE(noteRows().contains(QStringLiteral("2|%1|10.00|%2|%3|2|X")
                                        .arg(note(42), C.toString(QStringLiteral("dd.MM.yyyy")),
                                             C.addDays(14).toString(QStringLiteral("dd.MM.yyyy")))));
}

// No statement of a note's issue, nor a procedure body or trigger it reaches,
// reads the settlements or the notes from end to end (the server's plans;
// tests/support/Plans.h).
TEST_F(NotesTest, TheIssueScansNoHistory) {
    ASSERT_EQ(issueFor(1), Result::Issued);
    QStringList statements;
    fb::Database& db = dm().IBDatabaseZORV();
    fb::setPrepareTrace([&](fb::Database& on, const QString& sql) {
        if (&on == &db && !statements.contains(sql)) statements << sql;
    });
    const Result issued = issueFor(2);
    fb::setPrepareTrace({});
    ASSERT_EQ(issued, Result::Issued);
    EXPECT_FALSE(statements.filter(QStringLiteral("NOTY"), Qt::CaseInsensitive).isEmpty());

    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        QStringList visited;
        const QStringList found = testsupport::historyScans(db, tr, statements, &visited);
        EXPECT_FALSE(visited.isEmpty());
        EXPECT_EQ(found, QStringList()) << statements.join(u'\n').toStdString();
    });
}

TEST_F(NotesTest, TheIssueFromTheNotesList) {
    // A single row: issued at once, no choice window.
    standOn(2);
    receivables::IssueNoteForCurrentContractor(*module);
    EXPECT_EQ(noteRows().size(), 1);
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Modal).isEmpty());
    EXPECT_EQ(module->tblNoty().value(QStringLiteral("KOD")).toInt(), 2); // back on the row

    // Every row on a note: said so, nothing more.
    ui().clear();
    standOn(2);
    receivables::IssueNoteForCurrentContractor(*module);
    EXPECT_EQ(ui().messages(), QStringList{"Była już wystawiona nota dla tego kontrahenta"});
    EXPECT_EQ(noteRows().size(), 1);

    // Several rows: the choice window, in which only B stays marked.
    ui().clear();
    standOn(1);
    ui().answerModal([this](QDialog& d) {
        data::DataSet& copy = module->tblNotyCDS();
        EXPECT_TRUE(copy.locate(QStringLiteral("NUMFAK"), {fb::Value("A")}));
        module->ToggleNoteMark();
        static_cast<receivables::TfmWybFaDoOds&>(d).Issue();
        return static_cast<int>(QDialog::Accepted);
    });
    receivables::IssueNoteForCurrentContractor(*module);
    EXPECT_EQ(ui().pendingReplies(), 0);
    EXPECT_EQ(invoiceMarks(), (QStringList{"1|A|", "1|B|" + note(2), "2|C|" + note(1)}));
    EXPECT_TRUE(noteRows().contains(
        QStringLiteral("1|%1|5.00|").arg(note(2)) + C.toString(QStringLiteral("dd.MM.yyyy")) + u'|' +
        C.addDays(10).toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("|2|X")));

    // A row on a note is shown but cannot be marked again.
    module->LoadNoteCopy(1);
    data::DataSet& copy = module->tblNotyCDS();
    ASSERT_TRUE(copy.locate(QStringLiteral("NUMFAK"), {fb::Value("B")}));
    EXPECT_EQ(copy.value(QStringLiteral("WYBOR")).toInt(), 0);
    module->ToggleNoteMark();
    EXPECT_EQ(copy.value(QStringLiteral("WYBOR")).toInt(), 0);
    module->MarkAllNoteRows(true);
    ASSERT_TRUE(copy.locate(QStringLiteral("NUMFAK"), {fb::Value("B")}));
    EXPECT_EQ(copy.value(QStringLiteral("WYBOR")).toInt(), 0);
}

TEST_F(NotesTest, NothingIsIssuedWhenItCannotBe) {
    const QStringList marks = invoiceMarks(), proposed = results();

    // Marked interest summing to 0.
    core::g().InterestCalculationDate = C;
    module->LoadNoteCopy(1);
    module->MarkAllNoteRows(false);
    EXPECT_EQ(module->IssueNote(*writer), Result::ZeroAmount);
    exec(QStringLiteral("UPDATE ODSETKI SET ODSETKI = 0 WHERE KOD = 1"));
    EXPECT_EQ(issueFor(1), Result::ZeroAmount);

    // A note dated in a closed month.
    exec(QStringLiteral("UPDATE ODSETKI SET ODSETKI = 1 WHERE KOD = 1"));
    exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES ('%1', 1)").arg(period(C.month())));
    ui().clear();
    EXPECT_EQ(issueFor(1), Result::Failed);
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    exec(QStringLiteral("DELETE FROM ENDMCAFK"));

    // A failure while marking.
    exec(QStringLiteral("CREATE EXCEPTION E_TEST_ODS 'marking refused'"));
    exec(QStringLiteral(
        "CREATE TRIGGER T_TEST_ODS FOR ODSETKI BEFORE UPDATE AS BEGIN EXCEPTION E_TEST_ODS; END"));
    ui().clear();
    EXPECT_EQ(issueFor(1), Result::Failed);
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("marking refused")));

    EXPECT_TRUE(noteRows().isEmpty());
    EXPECT_EQ(invoiceMarks(), marks);
    EXPECT_EQ(results().size(), proposed.size());
    for (const QString& r : results())
        EXPECT_TRUE(r.endsWith(u'|')) << r.toStdString();
    EXPECT_EQ(counter(), QStringLiteral("0"));
}

TEST_F(NotesTest, TwoWorkstationsTakeConsecutiveNumbers) {
    // The other workstation draws a number and has not committed its note yet.
    std::unique_ptr<fb::Database> other = secondConnection();
    fb::Transaction tr(*other);
    tr.start();
    EXPECT_EQ(receivables::DrawNoteCounter(*other, tr), 1);

    Result mine = Result::Failed;
    std::thread issuing([&] { mine = issueFor(1); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    tr.commit();
    issuing.join();
    EXPECT_EQ(mine, Result::Issued);
    EXPECT_EQ(module->LastNoteNumber, note(2));
    EXPECT_EQ(counter(), QStringLiteral("2"));
}

TEST_F(NotesTest, CancellingANote) {
    ASSERT_EQ(issueFor(1), Result::Issued);
    ASSERT_EQ(issueFor(2), Result::Issued);
    // The second note has been paid in part.
    exec(QStringLiteral("UPDATE ZAPLATY SET ZAPLATA = 4, DATA_ZAPL = '%1' WHERE NUMFAK = '%2'")
             .arg(C.addDays(3).toString(QStringLiteral("dd.MM.yyyy")), note(2)));

    // Not confirmed: nothing changes.
    standOn(1);
    ui().answer(core::Answer::No);
    EXPECT_FALSE(module->CancelNote(*writer));
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{"Czy na pewno anulować notę odsetkową " + note(1) + " ?"});
    EXPECT_EQ(noteRows().size(), 2);

    // A note in a closed month stays.
    exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES ('%1', 1)").arg(period(C.month())));
    ui().clear();
    ui().answer(core::Answer::Yes);
    EXPECT_FALSE(module->CancelNote(*writer));
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    EXPECT_EQ(noteRows().size(), 2);
    exec(QStringLiteral("DELETE FROM ENDMCAFK"));

    // The unpaid note goes; its rows are proposed again.
    ui().clear();
    ui().answer(core::Answer::Yes);
    EXPECT_TRUE(module->CancelNote(*writer));
    EXPECT_EQ(ui().messages(), QStringList{"Nota odsetkowa została anulowana"});
    EXPECT_EQ(ui().log().back().caption, QStringLiteral("Anulowanie noty"));
    EXPECT_EQ(fb::readNames(dm().IBDatabaseZORV(), QStringLiteral("SELECT OPIS FROM COROBIL WHERE OPERACJA = "
                                                                  "'ODSETKI' AND PROGRAM = 'FK'")),
              QStringList{"Anulowanie noty ODS->KOD:1 NrNoty:" + note(1)});
    EXPECT_EQ(module->tblNoty().value(QStringLiteral("KOD")).toInt(), 1);
    EXPECT_EQ(invoiceMarks(), (QStringList{"1|A|", "1|B|", "2|C|" + note(2)}));
    EXPECT_EQ(noteRows().size(), 1);

    // The paid note keeps its row with the payment and no value.
    standOn(2);
    ui().clear();
    ui().answer(core::Answer::Yes);
    EXPECT_TRUE(module->CancelNote(*writer));
    EXPECT_EQ(rows(QStringLiteral("SELECT WARTOSC, ZAPLATA FROM ZAPLATY WHERE FANO = 7"),
                   [](const fb::Query& q) {
                       return testsupport::money(q.field(0)) + u'|' + testsupport::money(q.field(1));
                   }),
              QStringList{"0.00|4.00"});
    for (const QString& r : results())
        EXPECT_TRUE(r.endsWith(u'|')) << r.toStdString();

    // A new note takes the next number; the counter never goes back.
    ASSERT_EQ(issueFor(1), Result::Issued);
    EXPECT_EQ(module->LastNoteNumber, note(3));
}

} // namespace
} // namespace interesttest
