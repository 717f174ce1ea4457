// The shared pieces of the document procedures, run by the server in a
// procedure made of them; the exceptions and where the group creates its
// procedures.
#include "server/trade/DocumentBlocks.h"
#include "core/db/dBazaFB.h"
#include "schema/procedures/ObjectRegistry.h"
#include "server/trade/TradeGroups.h"
#include "tests/server/trade/TradeTest.h"

using tradetest::TradeTest;

namespace {

using namespace server::trade;

// Tests SQL fragments by building them into a stored procedure, running it and comparing the one
// text it returns. run() takes a function that declares the variables, a body that sets them and
// includes the fragment, and an expression for the result, so the amounts come from the server's
// own decimal arithmetic. A second test runs the functions that create the group's procedures and
// looks at the exception messages and procedure names that result.
class DocumentBlocks : public TradeTest {
protected:
    // Creates a procedure of the pieces around body and answers its one row.
    QString run(const std::function<void(Statement&)>& declare, const QString& body, const QString& result) {
        // The name is the same on each call, so a call replaces the procedure of the one before.
        Statement s(QStringLiteral("P_TEST_BLOKI"));
        s.returns(QStringLiteral("R"), QStringLiteral("VARCHAR(250)"));
        declare(s);
        s.line(body + QStringLiteral("  R = ") + result + QStringLiteral(";\n  SUSPEND;\nEND"));
        QString text = s.text(QStringLiteral("#"));
        // The closing # is only a script terminator and no part of the statement that exec() runs.
        text.chop(1);
        exec(text);
        return rows(QStringLiteral("SELECT R FROM P_TEST_BLOKI")).value(0);
    }
};

TEST_F(DocumentBlocks, LineAmountsAndTotalsByVatCode) {
    struct Line {
        // Amounts are text so that they reach the SQL exactly as written, with no binary rounding
        // on the way.
        const char* net;
        const char* gross;
        const char* quantity;
        const char* rate;
        // With 1 the gross price leads: 12.30 x 10 = 123.00, and 123.00 / 1.23 = 100.00 net. With
        // 0 the net price leads: 0.10 at 23 % has a tax of 0.023, rounded to 0.02, and a gross of
        // 0.12. A rate below 0 overrides the 1: 2.50 x 2 = 5.00 comes from the net price and the
        // gross price 9 is left as given.
        int grossPricing;
    };
    // Line amounts: value | gross value | tax | gross price.
    const struct {
        const char* what;
        Line line;
        const char* expected;
    } lines[] = {
        {"a gross line at 23 %", {"0", "12.30", "10", "23", 1}, "100.0000|123.0000|23.0000|12.3000"},
        {"a net line at 23 %", {"0.10", "0", "1", "23", 0}, "0.1000|0.1200|0.0200|0.1200"},
        // -0.005 is a half: away from zero.
        {"a net credit line of a half cent", {"0.25", "0", "-0.02", "0", 0}, "-0.0100|-0.0100|0.0000|0.0000"},
        {"a taxed line of quantity 0 has no gross price",
         {"5", "0", "0", "8", 0},
         "0.0000|0.0000|0.0000|0.0000"},
        {"a rate below 0 leaves a gross line untaxed",
         {"2.50", "9", "2", "-1", 1},
         "5.0000|5.0000|0.0000|9.0000"},
    };
    for (const auto& c : lines) {
        const QString body =
            QStringLiteral("  XCENA_NETTO = %1; XCENA_BRUTTO = %2; XILOSC = %3; XSTAWKA_VAT = %4; "
                           "XCZYZVAT = %5;\n")
                .arg(QLatin1String(c.line.net), QLatin1String(c.line.gross), QLatin1String(c.line.quantity),
                     QLatin1String(c.line.rate))
                .arg(c.line.grossPricing) +
            LineAmountsSql();
        EXPECT_EQ(
            run(DeclareLineAmounts, body,
                QStringLiteral("XWARTOSC || '|' || XWART_BRUTTO || '|' || XPODATEK || '|' || XCENA_BRUTTO")),
            QString::fromLatin1(c.expected))
            << c.what;
    }

    // Currency prices: price | discounted price | net price.
    const struct {
        const char* what;
        const char* status;
        const char* expected;
    } currency[] = {
        {"a line in a currency", "XSTATUS_UE = 1; XKURS = 4.2500; XRC = 1;", "42.5000|34.0000|34.0000"},
        {"a domestic line keeps its prices", "XSTATUS_UE = 0; XKURS = 4.2500; XRC = 1;",
         "1.0000|1.0000|1.0000"},
        {"a currency line without a rate", "XSTATUS_UE = 1; XKURS = 0; XRC = 1;", "1.0000|1.0000|1.0000"},
    };
    // Prices are replaced only with XSTATUS_UE 1 and a rate other than 0: 10 x 4.25 = 42.50 and 8
    // x 4.25 = 34.00, the latter also as net price. Otherwise the 1 set beforehand stays;
    // multiplying by a rate of 0 would wipe it out.
    for (const auto& c : currency)
        EXPECT_EQ(
            run(DeclareCurrencyPrices,
                QStringLiteral(
                    "  XCENA = 1; XCENA_UPUST = 1; XCENA_NETTO = 1; XCENA_WALUTA = 10; XCENA_WAL = 8; ") +
                    QLatin1String(c.status) + u'\n' + CurrencyPricesSql(),
                QStringLiteral("XCENA || '|' || XCENA_UPUST || '|' || XCENA_NETTO")),
            QString::fromLatin1(c.expected))
            << c.what;

    // Totals: W23 | V23 | W08 | V08 | net | tax | gross | discount; a line is
    // (net value, gross value, VAT code, gross pricing).
    struct TotalLine {
        const char* net;
        const char* gross;
        const char* code;
        // Picks the amount a line adds, 1 gross and 0 net. The last line also decides how the sum
        // is read: 61.50 + 100 = 161.50 counts as net, its tax of 37.145 becomes 37.15 and the
        // gross 198.65.
        int grossPricing;
    };
    const struct {
        const char* what;
        std::vector<TotalLine> lines;
        // Tax comes from the sum per code, not from the lines: 0.30 x 23 % = 0.069 gives 0.07,
        // where three line taxes of 0.02 would make 0.06. The 10.00 under code 22 enters the net
        // untaxed, 100 + 10 = 110.
        const char* expected;
    } totals[] = {
        // Each line's tax is 0.02; the document's is 0.30 x 23 %.
        {"three net lines of 0.10 at 23 %",
         {{"0.10", "0.12", "23", 0}, {"0.10", "0.12", "23", 0}, {"0.10", "0.12", "23", 0}},
         "0.30|0.07|0.00|0.00|0.30|0.07|0.37|1.50"},
        {"a gross total at 23 %",
         {{"100", "123.00", "23", 1}},
         "100.00|23.00|0.00|0.00|100.00|23.00|123.00|0.50"},
        {"a gross total at 8 % with a net-only code 22",
         {{"0", "108.00", "08", 1}, {"0", "10.00", "22", 1}},
         "0.00|0.00|100.00|8.00|110.00|8.00|118.00|1.00"},
        // The first line adds its gross value, the last its net one and sets the mode.
        {"the mode of the last line",
         {{"50", "61.50", "23", 1}, {"100", "123.00", "23", 0}},
         "161.50|37.15|0.00|0.00|161.50|37.15|198.65|1.00"},
        {"exempt and not taxable lines",
         {{"40", "40", "ZW", 0}, {"2", "2", "NP", 0}},
         "0.00|0.00|0.00|0.00|42.00|0.00|42.00|1.00"},
        {"no line", {}, "0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00"},
    };
    for (const auto& c : totals) {
        // Has to come first: PSQL variables are null until set, and null plus an amount stays
        // null.
        QString body = TotalsStartSql();
        for (const TotalLine& l : c.lines)
            body += QStringLiteral("  XWARTOSC = %1; XWART_BRUTTO = %2; XKOD_VAT = '%3'; XCZYZVAT = %4; "
                                   "XKWOTA_UPUSTU = 0.50;\n")
                        .arg(QLatin1String(l.net), QLatin1String(l.gross), QLatin1String(l.code))
                        .arg(l.grossPricing) +
                    TotalsAddLineSql();
        body += TotalsDeriveSql();
        EXPECT_EQ(run(DeclareTotals, body,
                      QStringLiteral(
                          "W23 || '|' || V23 || '|' || W08 || '|' || V08 || '|' || TNETTO || '|' || TPODATEK "
                          "|| '|' || TWARTOSC || '|' || SUPUST")),
                  QString::fromLatin1(c.expected))
            << c.what;
    }
}

TEST_F(DocumentBlocks, ExceptionsAreMadeWhereMissingAndNeverAltered) {
    const QString messages =
        QStringLiteral("SELECT TRIM(RDB$EXCEPTION_NAME) || '|' || RDB$MESSAGE FROM RDB$EXCEPTIONS "
                       "WHERE RDB$EXCEPTION_NAME IN ('E_MINUSILOSCI', 'E_BLADDANYCH') ORDER BY 1");
    EXPECT_EQ(rows(messages),
              (QStringList{QStringLiteral("E_BLADDANYCH|Niepoprawne dane!"),
                           QStringLiteral("E_MINUSILOSCI|W fakurze stwierdzono pozycje ILOSC<0!")}));

    // The sibling program's own message stays; only the procedures are made again.
    exec(QStringLiteral("ALTER EXCEPTION E_MINUSILOSCI 'Ilość poniżej zera'"));
    const QString y = year();
    const QStringList made = recorded([&] { server::CreateProceduresTradeDocuments(dm(), y); });
    // The whole list is compared, so the order counts too; P_TESTWZ1 is the one name without the
    // year.
    EXPECT_EQ(made,
              (QStringList{QStringLiteral("P_TESTWZ1"), QStringLiteral("P_CREATEWZNAFA") + y,
                           QStringLiteral("P_CREATE_PAR_WZ") + y, QStringLiteral("PWM_DOPISZ_ZAPLATY") + y,
                           QStringLiteral("P_KOPIUJ_DOK") + y, QStringLiteral("P_CREATEFAXML") + y,
                           QStringLiteral("P_CREATEFAKSEF") + y, QStringLiteral("P_WYCENAWZ_ZFA") + y,
                           QStringLiteral("P_CREATE_FW_Z_MM") + y}));
    server::CreateProceduresTradeDocuments(dm(), y);
    // Sorted by name, E_MINUSILOSCI is the second row.
    EXPECT_EQ(rows(messages).value(1), QStringLiteral("E_MINUSILOSCI|Ilość poniżej zera"));

    // The stock-card group makes them for the fiscal year of the active month.
    const QStringList stage = recorded([&] { server::CreateProceduresStockCards(dm(), year(-1)); });
    EXPECT_TRUE(stage.contains(QStringLiteral("P_CREATEFAKSEF") + y)) << stage.join(u' ').toStdString();
}

} // namespace
