// Running a report: its prompts, the statement built from the text and the
// answers, the title, and the statement run under the operator's account.

#include "tests/sqlreports/SqlReportsFixture.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "schema/procedures/Grants.h"
#include "sqlreports/ReportResult.h"
#include "sqlreports/Statement.h"

#include <deque>
#include <gtest/gtest.h>

namespace sqlreportstest {
namespace {

using sqlreports::PromptValues;
using sqlreports::RunContext;

// Follows a report from its text to its rows. In the table test AskPrompts puts its questions to a
// scripted prompter and stores the answers in a PromptValues, BuildStatement turns text and
// answers into SQL with bound parameters, and both are compared as text. The title test fills
// PromptValues by hand. The database tests hand statements to ReportResult::Open and then check
// the rows, the messages and the table itself. The fixed dates returned here keep proposals and
// expanded table names, such as FK_2024 from fk_2%, independent of the day the tests run.
RunContext context() {
    RunContext c;
    // Today is what a single date prompt proposes, and it also ends the proposed range: the range
    // case expects 2024-03-01 to 2024-03-20, not the last day of the month.
    c.today = QDate(2024, 3, 20);
    c.monthFirst = QDate(2024, 3, 1);
    c.monthLast = QDate(2024, 3, 31);
    // Both years are 2024, so an expected FK_2024 does not tell which of the two fields filled it.
    c.monthYear = QStringLiteral("2024");
    c.fiscalYear = QStringLiteral("2024");
    c.period = QStringLiteral("2024.03");
    return c;
}

// Answers the prompts from queues and records what was asked.
class ScriptedPrompter : public sqlreports::Prompter {
public:
    // Questions in the order they came, with what was proposed. Comparing the whole list catches a
    // missing, repeated or reordered prompt.
    QStringList asked;
    // A nullopt in the queue and an empty queue both act as a cancelled prompt. An empty QString
    // is an answer: the module number case uses one to get NR_MOD<>'XXX'.
    std::deque<std::optional<QString>> inputs;
    std::deque<int> registers;
    std::deque<int> questions;
    // Unlike the queues these are not used up, so a second chooser in the same case would get the
    // same list. Left empty, they mean that nothing was chosen.
    QStringList codes, contractors;
    // Chosen to differ from the proposals, so that PD1=05.03.2024 can only come from the answer
    // and not from the proposed 20 March.
    QDate periodFrom{2024, 2, 1}, periodTo{2024, 2, 29}, day{2024, 3, 5};

    bool askPeriod(QDate& from, QDate& to) override {
        // The proposal arrives in the same references that carry the answer back, so it has to be
        // noted before they are overwritten.
        asked << QStringLiteral("okres %1-%2").arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
        from = periodFrom;
        to = periodTo;
        return true;
    }
    bool askDate(QDate& d) override {
        asked << QStringLiteral("data %1").arg(d.toString(Qt::ISODate));
        d = day;
        return true;
    }
    int chooseRegister(const QString& kind) override {
        asked << QStringLiteral("rejestr ") + kind;
        // Front is read only when there is something in the queue, since front and pop_front on an
        // empty deque are undefined. The same guard stands in input and allOrChosen.
        const int r = registers.empty() ? -1 : registers.front();
        if (!registers.empty()) registers.pop_front();
        return r;
    }
    QString chooseWarehouse(const QString& kind) override {
        asked << QStringLiteral("magazyn ") + kind;
        return QStringLiteral("M1");
    }
    // The second argument is ignored, so these tests say nothing about what is passed there.
    QStringList chooseCodes(const QString& caption, const QString&) override {
        asked << caption;
        return codes;
    }
    QStringList chooseContractors() override {
        asked << QStringLiteral("kontrahenci");
        return contractors;
    }
    std::optional<QString> input(const QString& caption, const QString& prompt,
                                 const QString& proposal) override {
        // A trailing slash in an expected entry means an empty proposal, as in "Jaki tekst ?/Tekst
        // do wyszukania/".
        asked << caption + u'/' + prompt + u'/' + proposal;
        const std::optional<QString> a = inputs.empty() ? std::nullopt : inputs.front();
        if (!inputs.empty()) inputs.pop_front();
        return a;
    }
    // The number is the answer's position: 1 goes on to the chooser, while 0 in the contractor
    // case and -1 in the goods group case both give a condition that takes all.
    int allOrChosen(const QString& text, const QStringList&) override {
        asked << text;
        const int a = questions.empty() ? -1 : questions.front();
        if (!questions.empty()) questions.pop_front();
        return a;
    }
};

// Writes the parameters as NAME=value, joined by commas in the order the container yields them.
// Values are not quoted, so an apostrophe in a bound text shows as it is.
QString paramsText(const fb::Params& params) {
    QStringList out;
    for (const auto& [name, value] : params)
        out << name + u'=' + value.toString();
    return out.join(u',');
}

TEST(SqlReportStatement, PromptsAndTheStatementTheyGive) {
    struct Case {
        const char* name;
        QString text;
        // May be empty for a case that needs no queued answers.
        std::function<void(ScriptedPrompter&)> answers;
        // When false, sql and params stay empty in the table and are not compared.
        bool runs;
        QStringList asked;
        QString sql;
        QString params;
    };
    // Numbers replace a macro in place, padded with blanks to its length: :PROK1 has six
    // characters, so 2023 takes two blanks, and :PPROCENT has nine, so 12,5 becomes 12.5 and five
    // blanks. A year macro is replaced once per line, which leaves the second :PROK1 of a line
    // standing. The text is put in upper case, constants included, while a search text keeps its
    // case because it is bound. A quoted '%:TEKST%' is replaced whole, quotes included, and its
    // percent signs move into the value.
    const Case cases[] = {
        {"one date",
         QStringLiteral("select * from fk_2% where data=:PD1"),
         {},
         true,
         {"data 2024-03-20"},
         QStringLiteral("SELECT * FROM FK_2024 WHERE DATA=:PD1"),
         QStringLiteral("PD1=05.03.2024")},
        {"a range",
         QStringLiteral("select * from x where data between :pd1 and :PD2"),
         {},
         true,
         {"okres 2024-03-01-2024-03-20"},
         QStringLiteral("SELECT * FROM X WHERE DATA BETWEEN :PD1 AND :PD2"),
         QStringLiteral("PD1=01.02.2024,PD2=29.02.2024")},
        {"registers share the last choice",
         QStringLiteral("select * from x where rej=:REJ or rej=:SREJ"),
         [](ScriptedPrompter& p) {
             // The first question, W, gets 4 and the second, S, gets 7. Both parameters come out
             // as 7 because the two macros share one value and the later choice replaces the
             // earlier.
             p.registers = {4, 7};
         },
         true,
         {"rejestr W", "rejestr S"},
         QStringLiteral("SELECT * FROM X WHERE REJ=:REJ OR REJ=:SREJ"),
         QStringLiteral("REJ=7,SREJ=7")},
        {"a year padded to the macro",
         QStringLiteral("select :PROK1 as r from rdb$database"),
         [](ScriptedPrompter& p) { p.inputs = {QStringLiteral("2023")}; },
         true,
         {"Analizowany rok ?/Analizowany rok/2024"},
         QStringLiteral("SELECT 2023   AS R FROM RDB$DATABASE"),
         {}},
        {"only the first occurrence in a line",
         QStringLiteral("select :PROK1, :PROK1 from t\nwhere :PROK1=1"),
         [](ScriptedPrompter& p) { p.inputs = {QStringLiteral("2024")}; },
         true,
         {"Analizowany rok ?/Analizowany rok/2024"},
         QStringLiteral("SELECT 2024  , :PROK1 FROM T\nWHERE 2024  =1"),
         {}},
        {"two years",
         QStringLiteral("select * from x where rok between :PROK1 and :PROK2"),
         [](ScriptedPrompter& p) {
             // The answers are taken in the order of the questions. The proposals are the year
             // before the context's and the context's own, 2023 and 2024.
             p.inputs = {QStringLiteral("2022"), QStringLiteral("2024")};
         },
         true,
         {"Jaki pierwszy rok ?/Pierwszy rok/2023", "Jaki drugi rok ?/Drugi rok/2024"},
         QStringLiteral("SELECT * FROM X WHERE ROK BETWEEN 2022   AND 2024  "),
         {}},
        {"a year of five digits ends the run",
         QStringLiteral("select :PROK1 from t"),
         [](ScriptedPrompter& p) { p.inputs = {QStringLiteral("2024 or 1=1")}; },
         false,
         {"Analizowany rok ?/Analizowany rok/2024"},
         {},
         {}},
        {"a cancelled prompt ends the run",
         QStringLiteral("select :PROK1 from t"),
         {},
         false,
         {"Analizowany rok ?/Analizowany rok/2024"},
         {},
         {}},
        {"a percentage is a number",
         QStringLiteral("select wartosc*:PPROCENT/100 from t"),
         [](ScriptedPrompter& p) { p.inputs = {QStringLiteral("12,5")}; },
         true,
         {"Jaki procent ?/Jakie procent ?/80"},
         QStringLiteral("SELECT WARTOSC*12.5     /100 FROM T"),
         {}},
        {"the search text keeps its case, constants do not",
         QStringLiteral("select * from t where nazwa like 'abc%' or nazwa = :TEKST"),
         [](ScriptedPrompter& p) { p.inputs = {QStringLiteral("Mąka")}; },
         true,
         {"Jaki tekst ?/Tekst do wyszukania/"},
         QStringLiteral("SELECT * FROM T WHERE NAZWA LIKE 'ABC%' OR NAZWA = :TEKST_1"),
         QStringLiteral("TEKST_1=Mąka")},
        {"a quoted search text becomes one value",
         QStringLiteral("select * from t where nazwa like '%:TEKST%'"),
         [](ScriptedPrompter& p) { p.inputs = {QStringLiteral("O'Brien")}; },
         true,
         {"Jaki tekst ?/Tekst do wyszukania/"},
         QStringLiteral("SELECT * FROM T WHERE NAZWA LIKE :TEKST_1"),
         QStringLiteral("TEKST_1=%O'Brien%")},
        {"an alias in front of the column",
         QStringLiteral("select * from kartod ka where :LKONTR and ka.kod>0"),
         [](ScriptedPrompter& p) {
             // Answer 1 brings up the contractor chooser, hence two entries in asked. The two
             // codes are then joined by OR inside parentheses, so that the AND after the macro
             // applies to the whole choice.
             p.questions = {1};
             p.contractors = {QStringLiteral("12"), QStringLiteral("40")};
         },
         true,
         {"Jakich kontrahentów wybrać ?", "kontrahenci"},
         QStringLiteral("SELECT * FROM KARTOD KA WHERE (A.KOD=12 OR A.KOD=40) AND KA.KOD>0"),
         {}},
        {"every contractor",
         QStringLiteral("select * from kartod where :LKONTR"),
         [](ScriptedPrompter& p) { p.questions = {0}; },
         true,
         {"Jakich kontrahentów wybrać ?"},
         QStringLiteral("SELECT * FROM KARTOD WHERE (KOD<>0)"),
         {}},
        {"quoted codes double their apostrophes",
         QStringLiteral("select * from kartod where :LGRK"),
         [](ScriptedPrompter& p) {
             // These codes go into the SQL as quoted text, so A'B must become 'A''B' or the
             // constant would end early. Route codes are written without quotes, and there "1 OR
             // 1=1" ends the run instead.
             p.codes = {QStringLiteral("A'B"), QStringLiteral("C")};
         },
         true,
         {"Dokonaj wyboru grup kontrahentów"},
         QStringLiteral("SELECT * FROM KARTOD WHERE (GRUPA='A''B' OR GRUPA='C')"),
         {}},
        {"an unquoted code must be a number",
         QStringLiteral("select * from trasy where :LTRASA"),
         [](ScriptedPrompter& p) { p.codes = {QStringLiteral("1 OR 1=1")}; },
         false,
         {"Dokonaj wyboru trasy"},
         {},
         {}},
        {"nothing chosen ends the run",
         QStringLiteral("select * from rejestry where :LREJS"),
         {},
         false,
         {"Dokonaj wyboru rejestru"},
         {},
         {}},
        {"operators",
         QStringLiteral("select * from fk where :LOPERATOR"),
         [](ScriptedPrompter& p) { p.codes = {QStringLiteral("ADAM")}; },
         true,
         {"Dokonaj wyboru operatorów"},
         QStringLiteral("SELECT * FROM FK WHERE (OPERATOR='ADAM')"),
         {}},
        {"a module number is quoted",
         QStringLiteral("select * from t where :NR_MOD"),
         [](ScriptedPrompter& p) { p.inputs = {QStringLiteral("7'X")}; },
         true,
         {"Nr modułu ?/Nr modułu/"},
         QStringLiteral("SELECT * FROM T WHERE NR_MOD='7''X'"),
         {}},
        {"no module number takes all",
         QStringLiteral("select * from t where :NR_MOD"),
         [](ScriptedPrompter& p) { p.inputs = {QString()}; },
         true,
         {"Nr modułu ?/Nr modułu/"},
         QStringLiteral("SELECT * FROM T WHERE NR_MOD<>'XXX'"),
         {}},
        {"goods groups, all",
         QStringLiteral("select * from kartas2% where :LGRAS"),
         [](ScriptedPrompter& p) { p.questions = {-1}; },
         true,
         {"Jakie grupy asortymentowe wybrać ?"},
         QStringLiteral("SELECT * FROM KARTAS2024 WHERE (GRUPA_AS<>'YYY')"),
         {}},
        {"the period and a warehouse are bound",
         QStringLiteral("select * from maga2% where rokmc=:PROKMC and mag=:MAG"),
         {},
         true,
         {"magazyn M"},
         QStringLiteral("SELECT * FROM MAGA2024 WHERE ROKMC=:PROKMC AND MAG=:MAG"),
         QStringLiteral("PROKMC=2024.03,MAG=M1")},
    };
    for (const Case& c : cases) {
        // The interaction and the prompter are made anew in each round, so no answer or record of
        // one case reaches the next.
        core::ScopedScriptedInteraction ui;
        ScriptedPrompter p;
        // Calling an empty std::function would throw, and several cases leave it empty.
        if (c.answers) c.answers(p);
        PromptValues values;
        const bool runs = sqlreports::AskPrompts(c.text, context(), p, values);
        EXPECT_EQ(runs, c.runs) << c.name;
        // Checked for ended runs too, as it shows at which question the run stopped.
        EXPECT_EQ(p.asked, c.asked) << c.name;
        // After an ended run the values are incomplete and there is no statement to expect. A
        // wrong outcome has already been reported by the check on runs.
        if (!runs || !c.runs) continue;
        const sqlreports::BuiltStatement built = sqlreports::BuildStatement(c.text, values, context());
        EXPECT_EQ(built.sql, c.sql) << c.name;
        EXPECT_EQ(paramsText(built.params), c.params) << c.name;
    }
}

// Unlike in the statement, a year in a title is not padded and a macro is replaced wherever it
// occurs: :PD1 stands twice and both become 01.02.2024.
TEST(SqlReportStatement, TitleMacros) {
    PromptValues v;
    v.from = QDate(2024, 2, 1);
    v.to = QDate(2024, 2, 29);
    v.year1 = QStringLiteral("2023");
    v.year2 = QStringLiteral("2024");
    v.percent = 12.5;
    v.text = QStringLiteral("Mąka");
    const QString title = QStringLiteral("Od :PD1 do :PD2, :PROK1/:PROK2, :PROKMC, :PPROCENT, :TEKST, :PD1");
    EXPECT_EQ(sqlreports::ExpandTitle(title, v, context()),
              QStringLiteral("Od 01.02.2024 do 29.02.2024, 2023/2024, 2024.03, 12.5 %, Mąka, 01.02.2024"));
    // The chart title uses the same dates, years and period but leaves :PPROCENT and :TEKST as
    // written.
    EXPECT_EQ(
        sqlreports::ExpandChartTitle(title, v, context()),
        QStringLiteral("Od 01.02.2024 do 29.02.2024, 2023/2024, 2024.03, :PPROCENT, :TEKST, 01.02.2024"));
}

// Adds nothing to the fixture. Googletest does not let TEST and TEST_F share a suite name, so the
// tests that need a database get their own.
class SqlReportRun : public SqlReportsTest {};

TEST_F(SqlReportRun, ASearchTextWithAnApostropheFindsItsRowAndChangesNothing) {
    // The definitions serve as data here: the query reads their table, and their own text "x" is
    // not run.
    addDefinition(QStringLiteral("W1"), 1, QStringLiteral("O'Brien"), QStringLiteral("x"));
    addDefinition(QStringLiteral("W1"), 2, QStringLiteral("Inny"), QStringLiteral("x"));
    // The macro stands inside quotes twice, once alone and once before a percent sign, so both
    // constants have to become bound values for the apostrophe to do no harm to the syntax.
    const QString text =
        QStringLiteral("select lp, tytul from rapdowolny where tytul = ':TEKST' or tytul like ':TEKST%'");
    PromptValues v;
    v.text = QStringLiteral("O'Brien");
    const sqlreports::BuiltStatement built = sqlreports::BuildStatement(text, v, context());
    sqlreports::ReportResult r;
    // The rows are read next, so a refused statement stops the test here and prints the messages.
    ASSERT_TRUE(r.Open(dm(), built.sql, built.params)) << ui().messages().join('\n').toStdString();
    EXPECT_EQ(rowsOf(r.dataSet()), QStringList{QStringLiteral("1|O'Brien")});
    r.Close();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM RAPDOWOLNY")).toInt(), 2);
}

TEST_F(SqlReportRun, AStatementTheServerRefusesShowsItsMessageAndNoRows) {
    sqlreports::ReportResult r;
    EXPECT_FALSE(r.Open(dm(), QStringLiteral("SELECT * FROM NIE_MA_TAKIEJ_TABELI"), {}));
    EXPECT_FALSE(r.dataSet().active());
    // Asserted, because first() must not be called on an empty list.
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("NIE_MA_TAKIEJ_TABELI")));
}

TEST_F(SqlReportRun, AnOrdinaryUserChangesNoDataThroughAReportAndItsTextIsLogged) {
    addDefinition(QStringLiteral("W1"), 1, QStringLiteral("Stały"), QStringLiteral("x"));
    schema::GrantTableRights(dm());
    // A Firebird role takes effect only for a user it was granted to, so this precedes JAN's login
    // under ROLA_SELECT.
    exec(QStringLiteral("GRANT ROLA_SELECT TO JAN"));
    core::TdmBazaFB jan;
    // The login name is a global and not an argument of OpenDatabase, so it is set before opening
    // and the owner's is put back at the end.
    const QString owner = core::g().DbUserName;
    core::g().DbUserName = QStringLiteral("JAN");
    core::g().IsAdministrator = false;
    ASSERT_TRUE(jan.OpenDatabase(QString(), dbPath(), QStringLiteral("ROLA_SELECT"), false))
        << ui().messages().join('\n').toStdString();
    // Drops what the login may have shown, so that the count of two below covers the refused
    // statements alone.
    ui().clear();
    sqlreports::ReportResult r;
    const QString update = QStringLiteral("UPDATE RAPDOWOLNY SET TYTUL='Zmieniony'");
    EXPECT_FALSE(r.Open(jan, update, {}));
    // The block returns a row through SUSPEND as a query does, yet it deletes. Being able to
    // deliver rows must not be enough for a statement to change data.
    EXPECT_FALSE(r.Open(jan,
                        QStringLiteral("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN "
                                       "DELETE FROM RAPDOWOLNY; N = ROW_COUNT; SUSPEND; END"),
                        {}));
    EXPECT_EQ(ui().messages().size(), 2);
    // The same ReportResult opens a plain query after two refusals, so a failed Open does not
    // spoil it.
    EXPECT_TRUE(r.Open(jan, QStringLiteral("SELECT TYTUL FROM RAPDOWOLNY"), {}));
    EXPECT_EQ(rowsOf(r.dataSet()), QStringList{QStringLiteral("Stały")});
    r.Close();
    jan.Disconnect();
    core::g().DbUserName = owner;
    // Read through the owner's connection, which shows the state of the table and not just what
    // JAN's connection sees.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM RAPDOWOLNY WHERE TYTUL='Stały'")).toInt(), 1);
    // The refused UPDATE is logged under JAN with its full text. That text contains apostrophes,
    // so it is bound as a parameter. COUNT gives one row even when nothing matches, which is why
    // the result can be dereferenced.
    const auto logged =
        fb::readRow(dm().IBDatabaseZORV(),
                    QStringLiteral("SELECT COUNT(*) FROM COROBIL WHERE OPERATOR='JAN' AND OPIS=:T"),
                    {{QStringLiteral("T"), update}});
    EXPECT_EQ(logged->at(0).toInt(), 1);
}

} // namespace
} // namespace sqlreportstest
