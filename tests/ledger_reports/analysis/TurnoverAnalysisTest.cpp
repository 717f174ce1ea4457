// The turnover analysis over a ledger of two registers: how the choices
// narrow the lines (the statement's conditions, their bound values and the
// rows they give), the grouped sums against the server's own GROUP BY, and
// what the operator is told when a choice or his condition cannot run.
#include "ledger_reports/analysis/TurnoverAnalysis.h"
#include "core/globals/Globals.h"
#include "platform/db/Statements.h"
#include "tests/ledger_reports/analysis/AnalysisFixture.h"

#include <gtest/gtest.h>

namespace analysistest {
namespace {

using namespace ledger_reports::analysis;

QString text(const fb::Value& v) {
    if (v.isNull()) return QStringLiteral("null");
    if (v.type() == fb::Value::Type::Decimal || v.type() == fb::Value::Type::Double)
        return v.toMoney().toString();
    if (v.type() == fb::Value::Type::Date) return v.toDate().toString(QStringLiteral("dd.MM"));
    return v.toString().trimmed();
}

QStringList rowsOf(const Result& r) {
    QStringList out;
    for (const auto& row : r.rows) {
        QStringList cells;
        for (const fb::Value& v : row)
            cells << text(v);
        out << cells.join(u'|');
    }
    return out;
}

QStringList boundValues(const Statement& st) {
    QStringList out;
    for (const auto& [name, value] : st.params)
        if (name != u"D1" && name != u"D2") out << name + u'=' + value.toString();
    return out;
}

class TurnoverAnalysis : public AnalysisTest {
protected:
    Criteria mayLines() const {
        Criteria c;
        c.from = may(1);
        c.to = may(31);
        return c;
    }
    static Layout byAccount() {
        Layout l;
        l.fields = QStringList{QStringLiteral("KONTO")};
        l.sums = AmountCaptions();
        l.sortKey = QStringLiteral("KONTO");
        return l;
    }
    std::optional<Result> run(const Criteria& c, const Layout& l) { return RunAnalysis(dm(), c, l); }
};

TEST_F(TurnoverAnalysis, ChoicesNarrowTheLinesThroughBoundConditions) {
    struct Case {
        const char* name;
        std::function<void(Criteria&)> choose;
        QString fragment; // in the statement's text
        QStringList bound;
        QStringList rows; // KONTO|WN|MA
    };
    const QStringList all = {"201|150.00|40.00",      "202|25.00|30.00",       "300|0.00|9.99",
                             "551-001-12|20.00|0.00", "551-001-13|11.00|0.00", "551-002-12|7.00|0.00",
                             "999|1.00|0.00"};
    const Case cases[] = {
        {"two chosen accounts",
         [](Criteria& c) {
             c.accounts = Criteria::Accounts::Chosen;
             c.chosenAccounts = {QStringLiteral("201"), QStringLiteral("202")};
         },
         QStringLiteral("AND (f.KONTO=:K0 OR f.KONTO=:K1)"),
         {"K0=201", "K1=202"},
         {"201|150.00|40.00", "202|25.00|30.00"}},
        {"one chosen account",
         [](Criteria& c) {
             c.accounts = Criteria::Accounts::Chosen;
             c.chosenAccounts = {QStringLiteral("201")};
         },
         QStringLiteral("AND (f.KONTO=:K0)"),
         {"K0=201"},
         {"201|150.00|40.00"}},
        {"no account chosen from the table",
         [](Criteria& c) { c.accounts = Criteria::Accounts::Chosen; },
         QStringLiteral("f.TYP_FK='1'"),
         {},
         all},
        {"a range left at one blank each",
         [](Criteria& c) {
             c.accounts = Criteria::Accounts::Range;
             c.rangeFrom = c.rangeTo = QStringLiteral(" ");
         },
         QStringLiteral("AND ( f.KONTO>=:KOD AND f.KONTO<=:KDO)"),
         {"KOD= ", "KDO= "},
         {}},
        {"a range of accounts",
         [](Criteria& c) {
             c.accounts = Criteria::Accounts::Range;
             c.rangeFrom = QStringLiteral("202");
             c.rangeTo = QStringLiteral("551-001-99");
         },
         QStringLiteral("f.KONTO>=:KOD"),
         {"KOD=202", "KDO=551-001-99"},
         {"202|25.00|30.00", "300|0.00|9.99", "551-001-12|20.00|0.00", "551-001-13|11.00|0.00"}},
        {"a free condition with question marks",
         [](Criteria& c) { c.condition = QStringLiteral("  KONTO LIKE '551-???-12%' "); },
         QStringLiteral("AND (KONTO LIKE '551-___-12%'\n)"),
         {},
         {"551-001-12|20.00|0.00", "551-002-12|7.00|0.00"}},
        {"one chosen register",
         [](Criteria& c) {
             c.chosenRegisters = true;
             c.registers = {7};
         },
         QStringLiteral("AND (f.REJ=:R0)"),
         {"R0=7"},
         {"201|0.00|40.00", "202|25.00|0.00", "300|0.00|9.99", "551-001-13|11.00|0.00", "999|1.00|0.00"}},
        {"every register",
         [](Criteria& c) { c.chosenRegisters = false; },
         QStringLiteral("f.TYP_FK='1'"),
         {},
         all},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Criteria c = mayLines();
        k.choose(c);
        const Statement st = AnalysisStatement(QString::number(Y()), c, byAccount());
        EXPECT_TRUE(st.sql.contains(k.fragment)) << st.sql.toStdString();
        EXPECT_EQ(boundValues(st), k.bound);
        const auto r = run(c, byAccount());
        ASSERT_TRUE(r.has_value()) << ui().messages().join('\n').toStdString();
        EXPECT_EQ(rowsOf(*r), k.rows);
    }
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join('\n').toStdString();
}

TEST_F(TurnoverAnalysis, GroupingLevelsComeBeforeTheSortKey) {
    struct Case {
        QStringList levels;
        QString sortKey;
        QString order;
        QStringList rows; // KOD|REJ|KONTO
    };
    const Case cases[] = {
        {{QStringLiteral("KOD")},
         QStringLiteral("REJ,KONTO"),
         QStringLiteral("ORDER BY KOD,REJ,KONTO"),
         {"0|3|551-001-12", "0|3|551-002-12", "0|7|300", "0|7|551-001-13", "0|7|999", "5|3|201", "5|7|201",
          "6|3|202", "6|7|202"}},
        {{},
         QStringLiteral("REJ,KONTO"),
         QStringLiteral("ORDER BY REJ,KONTO"),
         {"5|3|201", "6|3|202", "0|3|551-001-12", "0|3|551-002-12", "5|7|201", "6|7|202", "0|7|300",
          "0|7|551-001-13", "0|7|999"}},
        {{QStringLiteral("KOD")}, QString(), QStringLiteral("ORDER BY KOD"), {}},
    };
    for (const Case& k : cases) {
        Layout l;
        l.fields = QStringList{QStringLiteral("KOD"), QStringLiteral("REJ"), QStringLiteral("KONTO")};
        l.levels = k.levels;
        l.sums = QStringList{QStringLiteral("Kwota_WN")};
        l.sortKey = k.sortKey;
        SCOPED_TRACE(SortOrder(l).toStdString());
        const Statement st = AnalysisStatement(QString::number(Y()), mayLines(), l);
        EXPECT_TRUE(st.sql.endsWith(k.order)) << st.sql.toStdString();
        if (k.rows.isEmpty()) continue;
        const auto r = run(mayLines(), l);
        ASSERT_TRUE(r.has_value());
        QStringList keys;
        for (const QString& row : rowsOf(*r))
            keys << row.section(u'|', 0, 2);
        EXPECT_EQ(keys, k.rows);
    }
}

TEST_F(TurnoverAnalysis, GroupedSumsAndTotalsAgreeWithTheServer) {
    Layout l;
    l.fields = QStringList{QStringLiteral("REJ"), QStringLiteral("NAZWAREJ"), QStringLiteral("KONTO"),
                           QStringLiteral("NAZWAKONTA")};
    l.levels = QStringList{QStringLiteral("REJ")};
    l.sums = AmountCaptions();
    l.sortKey = QStringLiteral("KONTO");
    const auto r = run(mayLines(), l);
    ASSERT_TRUE(r.has_value()) << ui().messages().join('\n').toStdString();
    EXPECT_EQ(r->names, (QStringList{"REJ", "NAZWAREJ", "KONTO", "NAZWAKONTA", "KWOTA_WN", "KWOTA_MA"}));

    QStringList expected;
    fb::Database& db = dm().IBDatabaseZORV();
    const ledger::printouts::Rows byServer = ledger::printouts::ReadRows(
        db,
        QStringLiteral("SELECT REJ, KONTO, SUM(KWOTA_WN), SUM(KWOTA_MA) FROM FK_%1 WHERE TYP_FK='1' AND DATA "
                       "BETWEEN :A AND :B GROUP BY REJ, KONTO ORDER BY REJ, KONTO")
            .arg(Y()),
        {{QStringLiteral("A"), may(1)}, {QStringLiteral("B"), may(31)}});
    for (const auto& row : byServer.rows) {
        QStringList cells;
        for (const fb::Value& v : row)
            cells << text(v);
        expected << cells.join(u'|');
    }
    QStringList got;
    for (const QString& row : rowsOf(*r)) {
        const QStringList c = row.split(u'|');
        got << c[0] + u'|' + c[2] + u'|' + c[4] + u'|' + c[5];
    }
    EXPECT_EQ(got, expected);

    // The names come beside each line; an account without one gets none.
    EXPECT_TRUE(
        rowsOf(*r).contains(QStringLiteral("3|Kasa główna|201|Rozrachunki z odbiorcami|150.00|0.00")));
    EXPECT_TRUE(rowsOf(*r).contains(QStringLiteral("7|Polecenia księgowania|999|null|1.00|0.00")));

    const Totals t = TotalsOf(*r);
    const auto sums =
        fb::readRow(db,
                    QStringLiteral("SELECT SUM(KWOTA_WN), SUM(KWOTA_MA) FROM FK_%1 WHERE TYP_FK='1' "
                                   "AND DATA BETWEEN :A AND :B")
                        .arg(Y()),
                    {{QStringLiteral("A"), may(1)}, {QStringLiteral("B"), may(31)}});
    ASSERT_TRUE(t.debit && t.credit);
    EXPECT_EQ(t.debit->toString(), sums->at(0).toMoney().toString());
    EXPECT_EQ(t.credit->toString(), sums->at(1).toMoney().toString());
    EXPECT_EQ(t.debit->toString(), QStringLiteral("214.00"));

    // Without the credit amount there is no credit total.
    l.sums = QStringList{QStringLiteral("Kwota_WN")};
    const Totals debitOnly = TotalsOf(*run(mayLines(), l));
    EXPECT_TRUE(debitOnly.debit.has_value());
    EXPECT_FALSE(debitOnly.credit.has_value());
}

TEST_F(TurnoverAnalysis, ALayoutWithoutFieldsOrAmountsDoesNotRun) {
    Layout l;
    l.sums = AmountCaptions();
    EXPECT_EQ(LayoutRefusal(l).value_or(QString()), QStringLiteral("Nie wybrano pól do prezentacji"));
    l.fields = QStringList{QStringLiteral("KONTO")};
    l.sums.clear();
    EXPECT_EQ(LayoutRefusal(l).value_or(QString()), QStringLiteral("Nie wybrano pól do sumowania"));
    l.sums = QStringList{QStringLiteral("Kwota_Ma")};
    EXPECT_FALSE(LayoutRefusal(l).has_value());
}

TEST_F(TurnoverAnalysis, NamesOutsideTheAnalysisNeverReachTheStatement) {
    struct Case {
        QStringList fields, levels;
        QString sortKey;
    };
    const Case cases[] = {
        {{QStringLiteral("KONTO"), QStringLiteral("KWOTA_WALUTA")}, {}, {}},
        {{QStringLiteral("KONTO")}, {QStringLiteral("KONTO); DELETE FROM FK_")}, {}},
        {{QStringLiteral("KONTO")}, {}, QStringLiteral("KONTO; DROP TABLE REJESTRY")},
        {{QStringLiteral("KONTO")}, {}, QStringLiteral("(SELECT 1 FROM RDB$DATABASE)")},
        {{QStringLiteral("KONTO")}, {}, QStringLiteral("KONTO UP")},
    };
    for (const Case& k : cases) {
        Layout l;
        l.fields = k.fields;
        l.levels = k.levels;
        l.sums = AmountCaptions();
        l.sortKey = k.sortKey;
        EXPECT_THROW(AnalysisStatement(QString::number(Y()), mayLines(), l), std::invalid_argument);
        ui().clear();
        EXPECT_FALSE(run(mayLines(), l).has_value());
        EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Błędnie sformułowane kryterium wyboru")});
    }
    // Amounts sort by their sums, in either direction.
    Layout l = byAccount();
    l.sortKey = QStringLiteral("kwota_wn desc, KONTO");
    const auto r = run(mayLines(), l);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(rowsOf(*r).first(), QStringLiteral("201|150.00|40.00"));
}

TEST_F(TurnoverAnalysis, AConditionTheServerRefusesOrThatWritesShowsTheRefusalAndChangesNothing) {
    exec(QStringLiteral("CREATE PROCEDURE P_ZMIEN_REJ RETURNS (K VARCHAR(20)) AS BEGIN "
                        "UPDATE REJESTRY SET NAZWA = 'zmieniona'; K = '201'; SUSPEND; END"));
    struct Case {
        QString condition;
        QString caption; // of the one message shown
    };
    const Case cases[] = {
        {QStringLiteral("KONTO LIKE"), QStringLiteral("Błędne kryterium")},
        {QStringLiteral("KONTOX = '201'"), QStringLiteral("Błędne kryterium")},
        {QStringLiteral("KONTO IN (SELECT K FROM P_ZMIEN_REJ)"), QStringLiteral("Błędne kryterium")},
        // It would close the statement's own parenthesis: refused before it runs.
        {QStringLiteral("1=1) OR (1=1"), QString()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.condition.toStdString());
        ui().clear();
        exec(QStringLiteral("DELETE FROM COROBIL"));
        Criteria c = mayLines();
        c.condition = k.condition;
        EXPECT_FALSE(run(c, byAccount()).has_value());
        ASSERT_EQ(ui().messages().size(), 1);
        EXPECT_EQ(ui().log().back().caption, k.caption);
        if (!k.caption.isEmpty())
            EXPECT_EQ(ui().messages().at(0), QStringLiteral("Błędnie sformułowane kryterium wyboru"));
        // The whole statement is in the change log, the condition in it.
        QString logged;
        for (const fb::Value& v : fb::readColumn(
                 dm().IBDatabaseZORV(),
                 QStringLiteral("SELECT OPIS FROM COROBIL WHERE OPERACJA = 'AnalizaObrFk' ORDER BY KIEDY")))
            logged += v.toString();
        EXPECT_TRUE(logged.startsWith(QStringLiteral("SELECT KONTO,"))) << logged.toStdString();
        EXPECT_TRUE(logged.contains(k.condition)) << logged.toStdString();
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM REJESTRY WHERE NAZWA = 'zmieniona'")).toInt(), 0);
}

} // namespace
} // namespace analysistest
