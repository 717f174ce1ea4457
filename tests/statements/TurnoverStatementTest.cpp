// The turnover statements: the preparation of a definition over the monthly
// balances into the login's work lines (account rows, masks, totals, text,
// rule and expression lines, the netting of the closing pairs), and the two
// printouts of those lines compared with reviewed reference text.
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/report/Render.h"
#include "statements/engine/StatementPrintout.h"
#include "statements/older/TurnoverPreparation.h"
#include "statements/older/TurnoverPrintouts.h"
#include "statements/older/dWydruki.h"
#include "tests/statements/StatementFixture.h"
#include "tests/support/RecordingPrintPort.h"
#include "tests/support/report/ReportTestUtil.h"

#include <gtest/gtest.h>

namespace statementtest {
namespace {

using statements::older::ActiveTurnoverPeriod;
using statements::older::PrepareTurnoverLines;

// Seeds a year's monthly balances with a few accounts, stores a statement definition row by row,
// and compares the work lines left in TEMP_TRAWYN with expected text. put() fills the balances,
// definition() and row() the statement; prepare() then builds the lines for the current session
// and lines() reads them back. A derived fixture sends the same balances through the print module
// instead, catches the report at the print port and turns it into PDF text. The definition must be
// stored before prepare() or print() runs, since both work from the database.
class TurnoverStatement : public StatementTest {
protected:
    void SetUp() override {
        StatementTest::SetUp();
        // Comes before the inserts because put() writes into the FKMIES table of this year.
        ensureBalances(year());
        const QString p = period(year(), 3);
        // Opening sums before March and March's turnovers.
        put(QStringLiteral("401"), QStringLiteral("Zużycie materiałów"), p, 0, 0, 100, 0);
        // 401 and its longer accounts hold separate amounts: the expected line of 401 stays at
        // 100.00 and does not take in the 50 and 30 below it.
        put(QStringLiteral("4011"), QStringLiteral("Materiały biurowe"), p, 0, 0, 50, 10);
        put(QStringLiteral("4012"), QStringLiteral("Paliwo"), p, 0, 0, 30, 0);
        // An account that exists but has no amounts, as opposed to 499, which has no balance row.
        put(QStringLiteral("402"), QStringLiteral("Usługi obce"), p, 0, 0, 0, 0);
        // 130 and 131 mirror each other with negative opening sums, so the netting has to pick a
        // side for a negative difference.
        put(QStringLiteral("130"), QStringLiteral("Bank"), p, -100, -30, 0, 0);
        put(QStringLiteral("131"), QStringLiteral("Bank walutowy"), p, -30, -100, 0, 0);
        put(QStringLiteral("135"), QStringLiteral("Lokaty"), p, 80, 0, 20, 30);
        // A February row for an account that also has March turnovers. If the two months were
        // added up, 4011 would show 1049.00 instead of 50.00.
        put(QStringLiteral("4011"), QStringLiteral("Materiały biurowe"), period(year(), 2), 0, 0, 999, 0);
        // Another login's lines stay as they are.
        exec(QStringLiteral("INSERT INTO TEMP_TRAWYN (KOMPUTER, KLUCZYK, KONTO) VALUES (99, 1, 'obcy')"));
    }
    // wn0 and ma0 are the opening debit and credit, wn and ma the turnovers of month p. The year
    // is joined into the table name because SQL accepts no parameter there, while the values are
    // bound.
    void put(const QString& account, const QString& name, const QString& p, double wn0, double ma0, double wn,
             double ma) {
        fb::execute(
            dm().IBDatabaseZORV(),
            QStringLiteral("INSERT INTO FKMIES") + year() +
                QStringLiteral(" (KONTO, ROKMC, KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA, NAZWA, TYP) "
                               "VALUES (:K, :R, :WN0, :MA0, :WN, :MA, :N, 'B')"),
            {{QStringLiteral("K"), account},
             {QStringLiteral("R"), p},
             {QStringLiteral("WN0"), wn0},
             {QStringLiteral("MA0"), ma0},
             {QStringLiteral("WN"), wn},
             {QStringLiteral("MA"), ma},
             {QStringLiteral("N"), name}});
    }
    void definition(int nr, const QString& layout) {
        fb::execute(dm().IBDatabaseZORV(),
                    QStringLiteral("INSERT INTO FKDEFOB (NR, NAZWA, TYP) VALUES (:NR, :N, :T)"),
                    {{QStringLiteral("NR"), nr},
                     {QStringLiteral("N"), QStringLiteral("Zestawienie kosztów")},
                     {QStringLiteral("T"), layout}});
    }
    // lp sets the row's place in the statement. An empty czySuma is stored as NULL, so a row
    // without the flag differs from one with an explicit "N". zA and zB mark rows for the [ZA] and
    // [ZB] of later expression rows.
    void row(int nr, double lp, const QString& dane, const QString& opis = {}, const QString& czySuma = {},
             const QString& druk = QStringLiteral("T"), const QString& zA = {}, const QString& zB = {}) {
        fb::execute(
            dm().IBDatabaseZORV(),
            QStringLiteral("INSERT INTO FKDEFOBR (NR, LP, DANE, OPIS, CZY_SUMA, DRUK, Z_A, Z_B) VALUES "
                           "(:NR, :LP, :D, :O, :S, :P, :ZA, :ZB)"),
            {{QStringLiteral("NR"), nr},
             {QStringLiteral("LP"), lp},
             {QStringLiteral("D"), dane},
             {QStringLiteral("O"), opis},
             {QStringLiteral("S"), czySuma.isEmpty() ? fb::Value() : fb::Value(czySuma)},
             {QStringLiteral("P"), druk},
             {QStringLiteral("ZA"), zA},
             {QStringLiteral("ZB"), zB}});
    }
    // "TYP|KONTO|OPIS|BO|KWOTA|STK|KRESKA" of the login's lines in the order produced.
    QStringList lines(int session = 11) {
        QStringList out;
        // A transaction of its own sees what the preparation has committed.
        fb::inOwnTransaction(dm().IBDatabaseZORV(), [&](fb::Transaction& tr) {
            fb::Query q(dm().IBDatabaseZORV(), tr);
            q.setSql(QStringLiteral(
                "SELECT TYP, KONTO, OPIS, BO_WN, BO_MA, KWOTA_WN, KWOTA_MA, STK_WN, STK_MA, KRESKA "
                "FROM TEMP_TRAWYN WHERE KOMPUTER = :K ORDER BY KLUCZYK"));
            // The default of 11 has to equal the session number prepare() passes, otherwise the
            // result is empty.
            q.setParam(QStringLiteral("K"), session);
            for (q.open(); !q.eof(); q.next()) {
                QStringList r{q.field(0).toString(), q.field(1).toString().trimmed(),
                              q.field(2).toString().trimmed()};
                // Fields 3 to 8 are three debit/credit pairs, hence the step of two: opening,
                // turnovers, closing.
                for (int i = 3; i < 9; i += 2)
                    r << amount(q.field(i).toDouble()) + u'/' + amount(q.field(i + 1).toDouble());
                r << q.field(9).toString().trimmed();
                out << r.join(u'|');
            }
        });
        return out;
    }
    // The layout is passed on its own and not read from the definition here, so callers give the
    // same value to definition() and prepare().
    void prepare(const QString& layout, int nr) {
        PrepareTurnoverLines(dm().IBDatabaseZORV(), layout, nr, ActiveTurnoverPeriod(),
                             core::g().SessionNumber);
    }
};

// Nine rows give ten lines: "401%" yields three, the zero row 402 none, and the others one each.
// In this layout the opening and closing pairs stay at zero.
TEST_F(TurnoverStatement, TurnoversOfAccountsMasksTotalsAndTextLines) {
    definition(1, QStringLiteral("0"));
    row(1, 1, QStringLiteral("KOSZTY"), QStringLiteral("Koszty rodzajowe"), {}, QStringLiteral("B"));
    row(1, 2, QStringLiteral("401"));
    // The mask also matches 401 itself. Its own text does not appear, because single account lines
    // carry the account's name.
    row(1, 3, QStringLiteral("401%"), QStringLiteral("Grupa 401"));
    // With the total flag the matches collapse into one line: 50 + 30 = 80 debit and 10 credit.
    // Having no text of its own, the line shows the number and name of the last match, 4012.
    row(1, 4, QStringLiteral("401?"), {}, QStringLiteral("T"));
    row(1, 5, QStringLiteral("402"), {}, QStringLiteral("N"));
    row(1, 6, QStringLiteral("402"), QStringLiteral("Usługi razem"), QStringLiteral("T"));
    row(1, 7, QStringLiteral("499"), QStringLiteral("Brak konta"));
    row(1, 8, QStringLiteral("--"));
    // The expression is kept as text with zero amounts at this stage; the preparation does not
    // calculate it.
    row(1, 9, QStringLiteral("SALDO:[ZA]-[ZB]"), QStringLiteral("Wynik"));
    prepare(QStringLiteral("0"), 1);
    EXPECT_EQ(lines(), (QStringList{
                           "0|KOSZTY|Koszty rodzajowe|0.00/0.00|0.00/0.00|0.00/0.00|2",
                           "1|401|Zużycie materiałów|0.00/0.00|100.00/0.00|0.00/0.00|",
                           "1|401|Zużycie materiałów|0.00/0.00|100.00/0.00|0.00/0.00|",
                           "1|4011|Materiały biurowe|0.00/0.00|50.00/10.00|0.00/0.00|",
                           "1|4012|Paliwo|0.00/0.00|30.00/0.00|0.00/0.00|",
                           // "401?": the accounts longer than 401, as one total.
                           "1|4012|Paliwo|0.00/0.00|80.00/10.00|0.00/0.00|",
                           // Zero turnovers: nothing; as a total one line of zeros.
                           "1|402|Usługi razem|0.00/0.00|0.00/0.00|0.00/0.00|",
                           "1|499|Brak konta|0.00/0.00|0.00/0.00|0.00/0.00|",
                           "0|||0.00/0.00|0.00/0.00|0.00/0.00|1",
                           "1|SALDO:[ZA]-[ZB]|Wynik|0.00/0.00|0.00/0.00|0.00/0.00|",
                       }));
    // The foreign line inserted in SetUp must survive the preparation for this session.
    EXPECT_EQ(lines(99).size(), 1);
    // A second preparation replaces the login's lines.
    prepare(QStringLiteral("0"), 1);
    // Appending instead of replacing would give 20.
    EXPECT_EQ(lines().size(), 10);
}

// The side with the larger magnitude keeps the difference and the other becomes zero: -100/-30
// gives -70/0, -30/-100 gives 0/-70. For 135, 80 + 20 against 30 gives 70/0. The single lines keep
// their opening pairs unnetted.
TEST_F(TurnoverStatement, BalancesNetTheClosingPairs) {
    definition(2, QStringLiteral("1"));
    // The account number doubles as the row position, so 200 below puts the total last.
    for (const char* account : {"130", "131", "135"})
        row(2, QString::fromLatin1(account).toDouble(), QString::fromLatin1(account));
    // The openings add up to -50/-130, which nets to 0/-80. The three closing pairs add up to
    // 0/-70.
    row(2, 200, QStringLiteral("13%"), QStringLiteral("Środki"), QStringLiteral("T"));
    prepare(QStringLiteral("1"), 2);
    EXPECT_EQ(lines(), (QStringList{
                           "1|130|Bank|-100.00/-30.00|0.00/0.00|-70.00/0.00|",
                           "1|131|Bank walutowy|-30.00/-100.00|0.00/0.00|0.00/-70.00|",
                           "1|135|Lokaty|80.00/0.00|20.00/30.00|70.00/0.00|",
                           // The total nets the opening sums and the closing sums again.
                           "1|135|Środki|0.00/-80.00|20.00/30.00|0.00/-70.00|",
                       }));
}

// Printing ends in the callback set up here, which leaves its result in pdf_, text_ and
// orientation_. They keep their initial values when nothing reaches the print port.
class TurnoverPrintout : public TurnoverStatement {
protected:
    testsupport::RecordingPrintPort printPort_;
    void SetUp() override {
        TurnoverStatement::SetUp();
        core::ParamStore().SetCompanyName(QStringLiteral("Spółdzielnia Źródło"));
        printPort_.onComposite = [this](const report::CompositeReport& doc) {
            // A fixed print time keeps the extracted text equal to the reference on every run.
            for (report::Report* r : doc.reports)
                r->printTime = QDateTime(QDate(2024, 12, 13), QTime(10, 5));
            pdf_ = folder() + QStringLiteral("/turnover.pdf");
            QString error;
            EXPECT_TRUE(report::writePdf(doc, pdf_, &error)) << error.toStdString();
            // The year is masked so that the reference text does not depend on the year the
            // fixture uses.
            text_ = reporttest::pdfText(pdf_).replace(year(), QStringLiteral("YYYY"));
            orientation_ = doc.reports.front()->page.orientation;
        };
        // Created after the base SetUp because it is built on dm(), and released before the base
        // TearDown for the same reason.
        module_ = std::make_unique<statements::older::TdmWydruki>(dm());
    }
    void TearDown() override {
        module_.reset();
        TurnoverStatement::TearDown();
    }
    // Prepares and prints the first definition as the window does.
    bool print() {
        // The definitions must be open before the module can prepare one. The tests store just
        // one, so the first is the one meant.
        module_->OpenDefinitions();
        return module_->PrzygotujWydruk();
    }
    // Shared by both layouts, so their references differ by layout and not by content. The account
    // rows feed ZA and ZB first, and the two expressions after them use the results.
    void definitionRows() {
        row(1, 1, QStringLiteral("KOSZTY"), QStringLiteral("Koszty rodzajowe"), {}, QStringLiteral("B"));
        row(1, 2, QStringLiteral("401%"), {}, {}, QStringLiteral("T"), QStringLiteral("+"));
        row(1, 3, QStringLiteral("13%"), {}, {}, QStringLiteral("N"), {}, QStringLiteral("+"));
        row(1, 4, QStringLiteral("-="));
        row(1, 5, QStringLiteral("[ZA]-[ZB]"), QStringLiteral("Różnica"));
        row(1, 6, QStringLiteral("MAX([ZB]:0)"), QStringLiteral("Dodatnie"));
    }

    std::unique_ptr<statements::older::TdmWydruki> module_;
    QString pdf_, text_;
    QPageLayout::Orientation orientation_ = QPageLayout::Portrait;
};

TEST_F(TurnoverPrintout, BalancesLayoutLandscape) {
    definition(1, QStringLiteral("1"));
    definitionRows();
    ASSERT_TRUE(print()) << ui().messages().join(u'|').toStdString();
    EXPECT_EQ(orientation_, QPageLayout::Landscape);
    EXPECT_TRUE(reporttest::matchesReference(text_, QStringLiteral("turnover-balances.txt"), pdf_));
}

TEST_F(TurnoverPrintout, TurnoversLayoutPortrait) {
    definition(1, QStringLiteral("0"));
    definitionRows();
    ASSERT_TRUE(print()) << ui().messages().join(u'|').toStdString();
    EXPECT_EQ(orientation_, QPageLayout::Portrait);
    EXPECT_TRUE(reporttest::matchesReference(text_, QStringLiteral("turnover-turnovers.txt"), pdf_));
}

// The first row is valid, yet nothing is printed: one bad expression stops the whole statement and
// not just its own line.
TEST_F(TurnoverPrintout, AnUnreadableExpressionEndsTheTurnoversLayout) {
    definition(1, QStringLiteral("0"));
    row(1, 1, QStringLiteral("401"));
    // Two operators in a row leave the multiplication without a left operand.
    row(1, 2, QStringLiteral("([ZA]+*2)"), QStringLiteral("Błąd"));
    EXPECT_FALSE(print());
    // Still empty because the print callback never ran.
    EXPECT_TRUE(pdf_.isEmpty());
    // Asserted, not just expected, since first() on an empty list is undefined.
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().startsWith(QStringLiteral("Zle wyrazenie:")));
}

} // namespace
} // namespace statementtest
