// The sibling trade program's orders against the customers' credit limits:
// the order file's lines, WYKO_LIM refilled (or left whole when a line
// fails), the absent customers, and the credit-limit list over the
// installation's procedures with its typed condition run read-only.
#include "takeover/exchange/CreditLimits.h"
#include "platform/data/DataSet.h"
#include "tests/takeover/ExchangeFixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace takeovertest {
namespace {

using takeover::exchange::CustomerChoice;

// Follows a trade program's order file from its text lines to the credit-limit list. Two tests
// check the reading of lines and the arithmetic alone. The CreditLimits fixture seeds customers 20
// and 21; orderFile writes the file and import loads it into WYKO_LIM, which the lists of
// LimitLists then show. The limit list also needs a procedure and a view, created by
// standInProcedures. Messages gather in ui(), so a test clears them before it counts again.
TEST(OrderLines, AreReadByTheirFields) {
    // The name is the second field, the code the third and the sum the fifth. A line without a
    // usable code is passed over without an error, which the table shows as bad 0 with nothing
    // read; too few fields or a wrong sum fail the whole file.
    struct Case {
        const char* name;
        QByteArray line;
        int bad; // the failing line, 0 when read
        QString read;
    } cases[] = {
        {"decimal comma", ";Hurt;12;x;1234,56\r\n", 0, QStringLiteral("12|Hurt|1234.5600")},
        {"decimal point and more fields", "1;Hurt;12;x;99.5;y;\r\n", 0, QStringLiteral("12|Hurt|99.5000")},
        {"blank sum", ";Hurt;12;x; \r\n", 0, QStringLiteral("12|Hurt|0.0000")},
        {"blank code", ";Hurt; ;x;5\r\n", 0, {}},
        {"no number as code", ";Hurt;A1;x;5\r\n", 0, {}},
        {"code zero", ";Hurt;0;x;5\r\n", 0, {}},
        {"four fields", ";Hurt;12;x\r\n", 2, {}},
        {"four fields and a last separator", ";Hurt;12;x;\r\n", 2, {}},
        {"a sum that is no number", ";Hurt;12;x;12x\r\n", 2, {}},
    };
    for (const Case& c : cases) {
        int bad = 0;
        // A heading and an empty line come before the line under test, and both count: a bad line
        // is reported as 3, which is c.bad + 1.
        const auto lines =
            takeover::exchange::ReadOrderLines("NR;NAZWA;KOD;DATA;SUMA\r\n\r\n" + c.line, &bad);
        if (c.bad) {
            EXPECT_FALSE(lines) << c.name;
            EXPECT_EQ(bad, c.bad + 1) << c.name;
            continue;
        }
        ASSERT_TRUE(lines) << c.name;
        QStringList got;
        for (const auto& l : *lines)
            got << QString::number(l.code) + u'|' + l.name + u'|' + l.sum.toString();
        // An empty c.read expects a successful reading with no lines, which is not the same as a
        // failed one.
        EXPECT_EQ(got, c.read.isEmpty() ? QStringList() : QStringList{c.read}) << c.name;
    }
}

TEST(OrderLines, LimitLeftAndItsShare) {
    using takeover::exchange::LimitLeft;
    using takeover::exchange::LimitLeftPercent;
    // The result of parse is dereferenced unchecked, so this is fit only for literals that are
    // valid numbers.
    const auto d = [](const char* t) { return *core::Decimal::parse(QString::fromLatin1(t)); };
    // 10000 - 2500 - 1500 leaves 6000, and 6000 of 10000 is 60 percent. With a limit of 0 the
    // share is 0 instead of a division by zero, and a third is cut to four decimals, 33.3333.
    const core::Decimal left = LimitLeft(d("10000"), d("2500"), d("1500"));
    EXPECT_EQ(left.toString(), QStringLiteral("6000.0000"));
    EXPECT_EQ(LimitLeftPercent(left, d("10000")).toString(), QStringLiteral("60.0000"));
    EXPECT_EQ(LimitLeftPercent(d("-1500"), d("0")).toString(), QStringLiteral("0.0000"));
    EXPECT_EQ(LimitLeftPercent(d("1"), d("3")).toString(), QStringLiteral("33.3333"));
}

class CreditLimits : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        exec(QStringLiteral("UPDATE OR INSERT INTO KARTOD (KOD, NAZWA, GRUPA, LIMIT_NAL, SALDO_KTH) "
                            "VALUES (20, 'Hurtownia', 'A', 10000, 2500) MATCHING (KOD)"));
        exec(QStringLiteral("UPDATE OR INSERT INTO KARTOD (KOD, NAZWA, GRUPA, LIMIT_NAL, SALDO_KTH) "
                            "VALUES (21, 'Sklep', 'B', 10000, 0) MATCHING (KOD)"));
    }
    // The file is closed when f goes out of scope, so its content is on disk before import reads
    // it. A failed ASSERT_TRUE leaves only this helper, not the calling test.
    void orderFile(const QByteArray& body) {
        QFile f(dos() + QStringLiteral("zam.csv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("NR;NAZWA;KOD;DATA;SUMA\r\n" + body);
    }
    // The answer has to be set before the call, because ImportOrders runs to its end without
    // returning to the test. The relative path leads to the same zam.csv that orderFile writes
    // under dos().
    bool import() {
        ui().answer(core::Answer::Yes);
        return takeover::exchange::ImportOrders(zapis(), QStringLiteral("DOS\\zam.csv"));
    }
    // The casts fix two decimals, so the expected texts do not depend on the scale of the columns.
    QStringList limits() {
        return rows(QStringLiteral("SELECT KOD, NR_KONTR, NAZWA, GRUPA, CAST(SUMA_ZAM AS NUMERIC(15,2)), "
                                   "CAST(LIMIT_NAL AS NUMERIC(15,2)), "
                                   "CAST(SALDO_KTH AS NUMERIC(15,2)), CAST(LIM_WNIOSK AS NUMERIC(15,2)), "
                                   "CAST(LIM_UBEZP AS NUMERIC(15,2)), "
                                   "CAST(LIM_DOWYKO AS NUMERIC(15,2)), CAST(PROCENT AS NUMERIC(15,2)), WSK, "
                                   "UWAGI FROM WYKO_LIM ORDER BY KOD"));
    }
    // A data set that is not open gives an empty list too, so this alone does not tell a failed
    // query from one without rows.
    static QStringList codes(data::DataSet& ds) {
        QStringList out;
        if (!ds.active()) return out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(QStringLiteral("KOD")).toString();
        return out;
    }
    // What the installation keeps beside this system, in its simplest form.
    void standInProcedures() {
        // The date is accepted but not used. Copying SALDO_KTH to SALDO leaves a trace by which a
        // test can see that the procedure ran.
        exec(QStringLiteral("CREATE PROCEDURE P_UPDATE_WYKOLIM (D1 DATE) AS BEGIN "
                            "UPDATE WYKO_LIM SET SALDO = SALDO_KTH; END"));
        // Rows with a limit of 0 stay out of the view, which matters because the default condition
        // divides by LIMIT_NAL.
        exec(QStringLiteral(
            "CREATE VIEW P_V_WYKOLIM AS SELECT KOD, NR_KONTR, NAZWA, SALDO, SALDO_KTH, SUMA_ZAM, "
            "LIMIT_NAL, LIM_WNIOSK, LIM_UBEZP, LIM_DOWYKO, PROCENT FROM WYKO_LIM WHERE LIMIT_NAL <> 0"));
    }
};

TEST_F(CreditLimits, TheOrderFileRefillsTheTableOrLeavesItWhole) {
    orderFile(";x;20;;1500\r\n;Nowy klient;99;;1234,56\r\n");
    ASSERT_TRUE(import());
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Doczytano")});
    // Customer 20 is in KARTOD, so its name there replaces the file's "x"; 10000 - 2500 - 1500
    // gives 6000 and 60 percent. Customer 99 is unknown: it keeps the file's name, gets WSK 1 and
    // the remark, and with no limit the order alone leaves -1234.56.
    const QStringList filled{
        QStringLiteral("20|0|Hurtownia|A|1500.00|10000.00|2500.00|0.00|0.00|6000.00|60.00|0|"),
        QStringLiteral("99|0|Nowy klient||1234.56|0.00|0.00|0.00|0.00|-1234.56|0.00|1|Brak w kartotece")};
    EXPECT_EQ(limits(), filled);

    takeover::exchange::LimitLists lists(dm());
    lists.showAbsent();
    EXPECT_EQ(codes(lists.dataSet()), QStringList{QStringLiteral("99")});
    EXPECT_EQ(lists.title(), QStringLiteral("Kontrahenci, których nie ma w kartotece"));

    // A line of four fields stops the import; the table keeps what it had.
    ui().clear();
    // The good line for 21 comes first, so a table emptied or partly filled before the failure
    // would differ from the earlier content.
    orderFile(";x;21;;100\r\n;x;20;\r\n");
    EXPECT_FALSE(import());
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Błąd : Doczytywanie anulowanie !")});
    EXPECT_EQ(limits(), filled);

    // A second good file replaces the whole content.
    ui().clear();
    orderFile(";x;21;;500\r\n");
    ASSERT_TRUE(import());
    EXPECT_EQ(limits(),
              QStringList{QStringLiteral("21|0|Sklep|B|500.00|10000.00|0.00|0.00|0.00|9500.00|95.00|0|")});
}

TEST_F(CreditLimits, TheListRunsTheConditionOverTheInstallationsProcedures) {
    // The sums put the customers on either side of the default 0.10: (1500 + 2500) / 10000 is 0.40
    // for 20, and (500 + 0) / 10000 is 0.05 for 21.
    orderFile(";x;20;;1500\r\n;x;21;;500\r\n");
    ASSERT_TRUE(import());
    takeover::exchange::LimitLists lists(dm());
    const QDate day(year().toInt(), 5, 31);
    const QString byDefault = QStringLiteral("(SUMA_ZAM+SALDO_KTH)/LIMIT_NAL>0.10");

    // Without the procedures: the server's message and an empty list.
    ui().clear();
    // The return value is true although nothing could be listed; false is the answer to a refused
    // condition, as the end of this test shows.
    EXPECT_TRUE(lists.showLimits(day, {}, byDefault));
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("P_UPDATE_WYKOLIM")))
        << ui().messages().first().toStdString();
    EXPECT_TRUE(codes(lists.dataSet()).isEmpty());

    standInProcedures();
    struct Case {
        const char* name;
        CustomerChoice choice;
        QString condition;
        QStringList codes;
    };
    CustomerChoice chosen;
    chosen.kind = CustomerChoice::Kind::Chosen;
    // Code 99 is not in this order file, so choosing it adds no row and raises no message.
    chosen.codes = {21, 99};
    CustomerChoice range;
    range.kind = CustomerChoice::Kind::Range;
    range.from = 21;
    range.to = 30;
    const Case cases[] = {
        {"the default condition: above 10 %", {}, byDefault, {QStringLiteral("20")}},
        {"no condition", {}, QString(), {QStringLiteral("20"), QStringLiteral("21")}},
        {"chosen codes", chosen, QStringLiteral("LIMIT_NAL>0"), {QStringLiteral("21")}},
        {"a range", range, QString(), {QStringLiteral("21")}},
        {"a range that the condition empties", range, byDefault, {}},
    };
    for (const Case& c : cases) {
        ui().clear();
        EXPECT_TRUE(lists.showLimits(day, c.choice, c.condition)) << c.name;
        EXPECT_TRUE(ui().messages().isEmpty()) << c.name << ": " << ui().messages().join(u'\n').toStdString();
        EXPECT_EQ(codes(lists.dataSet()), c.codes) << c.name;
    }
    EXPECT_EQ(lists.title(), QStringLiteral("Wykorzystanie limitów kredytowych"));
    // SALDO now equals each customer's SALDO_KTH, which shows that the update procedure really ran
    // before the view was read.
    EXPECT_EQ(rows(QStringLiteral("SELECT CAST(SALDO AS NUMERIC(15,2)) FROM WYKO_LIM ORDER BY KOD")),
              (QStringList{QStringLiteral("2500.00"), QStringLiteral("0.00")}));

    // A condition that writes, or that leaves its parentheses, is refused and logged.
    for (const QString& typed :
         {QStringLiteral("GEN_ID(GEN_KORFAMK_ID, 1) > 0"), QStringLiteral("1=1) OR (1=1")}) {
        ui().clear();
        // The log is emptied for each condition, so the first four characters looked for below,
        // "GEN_" or "1=1)", cannot come from an earlier entry.
        exec(QStringLiteral("DELETE FROM COROBIL"));
        EXPECT_FALSE(lists.showLimits(day, {}, typed)) << typed.toStdString();
        EXPECT_EQ(ui().messages().size(), 1) << typed.toStdString();
        EXPECT_TRUE(codes(lists.dataSet()).isEmpty());
        EXPECT_TRUE(rows(QStringLiteral("SELECT OPIS FROM COROBIL ORDER BY KIEDY"))
                        .join(QString())
                        .contains(typed.left(4)))
            << typed.toStdString();
    }
    // One that the server refuses in a read-only transaction leaves the list empty, told.
    ui().clear();
    // This condition passes the check of its text and fails only at the server, hence true with
    // one message.
    EXPECT_TRUE(lists.showLimits(day, {}, QStringLiteral("NO_SUCH_COLUMN > 0")));
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(codes(lists.dataSet()).isEmpty());
}

} // namespace
} // namespace takeovertest
