// Renumbering a register month, changing one position, moving a document to
// another register and the two purchase-row fixes.
#include "registers/removal/RegisterMoves.h"
#include "core/users/dDM.h"
#include "platform/data/DataSet.h"
#include "schema/procedures/Grants.h"
#include "tests/registers/removal/RemovalFixture.h"

namespace regtest {
namespace {

using namespace registers::removal;

// Each check reads the tables back as one joined string, so a changed, missing or extra row shows
// in a single comparison.
class Moves : public RemovalTest {
protected:
    // Kind and register number are independent arguments. A sales case has to pass both, such as 8
    // with "S", because the defaults name purchase register 5.
    RenumberRequest request(RenumberOrder order, bool separate, int reg = 5, const QString& kind = "Z") {
        RenumberRequest r;
        r.kind = kind;
        r.registerNo = reg;
        r.period = period();
        r.year = year;
        r.order = order;
        r.separate = separate;
        return r;
    }
    // Sorted by package and not by position, so the n-th entry is the same document before and
    // after a renumbering; "C|3" reads as document C at position 3.
    QString positions(const QString& table = QStringLiteral("REJZAK")) {
        return rows(QStringLiteral("SELECT NUMFAK, LP_REJ FROM ") + table +
                    QStringLiteral(" ORDER BY NR_PACZKI"))
            .join(u';');
    }
    QString linePositions() {
        return rows(QStringLiteral("SELECT NR_PACZKI, REJ, NUMFAK, LP_REJ FROM ") + fk() +
                    QStringLiteral(" ORDER BY KLUCZ"))
            .join(u';');
    }
    // Three parts divided by slashes: the register row, the settlement rows and the decree lines.
    // "5/5/5" is a document wholly in register 5; lines spread over two registers would list both
    // in the last part.
    QString registersOf(int package) {
        return one(QStringLiteral("SELECT REJ FROM REJZAK WHERE NR_PACZKI=") + QString::number(package)) +
               u'/' +
               rows(QStringLiteral("SELECT DISTINCT REJ FROM ZAPLATY WHERE NR_PACZKI=") +
                    QString::number(package))
                   .join(u',') +
               u'/' +
               rows(QStringLiteral("SELECT DISTINCT REJ FROM ") + fk() + QStringLiteral(" WHERE NR_PACZKI=") +
                    QString::number(package))
                   .join(u',');
    }
    // The Yes is queued before the call because the question comes up while Renumber runs.
    bool renumber(const RenumberRequest& r) {
        ui().answer(core::Answer::Yes);
        return Renumber(*zapis_, r);
    }
};

TEST_F(Moves, SeparateNumberingPerDocumentKind) {
    // Receipt dates decide the order of a purchase register under the first choice.
    doc("REJZAK", 1, 5, 9, "C", {{"DATA_WPLYWU", day(20)}});
    doc("REJZAK", 2, 5, 4, "A", {{"DATA_WPLYWU", day(2)}});
    doc("REJZAK", 3, 5, 7, "KOR", {{"FANO", 1}});
    doc("REJZAK", 4, 5, 2, "B", {{"DATA_WPLYWU", day(5)}});
    doc("REJZAK", 5, 5, 8, "RACH", {{"FV", 8}});
    doc("REJZAK", 6, 7, 5, "OTHER");
    line(1, 5, 9, "401", 100, 0, "C");
    line(1, 3, 9, "100", 0, 100, "C");     // a payment in the cash register keeps its position
    line(1, 5, 9, "402", 100, 0, "OTHER"); // another number keeps it too
    // By receipt date A (the 2nd), B (the 5th) and C (the 20th) get 1 to 3, while KOR with FANO 1
    // and RACH with FV 8 each start a count of their own at 1. OTHER lies in register 7 and keeps
    // its 5.
    ASSERT_TRUE(renumber(request(RenumberOrder::InvoiceDate, true)));
    EXPECT_EQ(positions(), QStringLiteral("C|3;A|1;KOR|1;B|2;RACH|1;OTHER|5"));
    // Only the first line follows its document from 9 to 3, since it agrees with it in both
    // register and number.
    EXPECT_EQ(linePositions(), QStringLiteral("1|5|C|3;1|3|C|9;1|5|OTHER|9"));

    // With one count A gets 1 and B 2; KOR and RACH share the default receipt date of the 12th, so
    // their numbers decide 3 and 4, and C comes last with 5.
    ASSERT_TRUE(renumber(request(RenumberOrder::InvoiceDate, false)));
    EXPECT_EQ(positions(), QStringLiteral("C|5;A|1;KOR|3;B|2;RACH|4;OTHER|5"));
}

TEST_F(Moves, ClosingGapsKeepsTheOrder) {
    // Sorted, the old positions are 1, 2, 5 and 9, held by S/2, S/4, S/3 and S/1, which therefore
    // get 1 to 4.
    const int lps[] = {9, 1, 5, 2};
    for (int i = 0; i < 4; ++i)
        doc("REJSPRZ", i + 1, 8, lps[i], QStringLiteral("S/%1").arg(i + 1));
    ASSERT_TRUE(renumber(request(RenumberOrder::CloseGaps, false, 8, "S")));
    EXPECT_EQ(positions("REJSPRZ"), QStringLiteral("S/1|4;S/2|1;S/3|3;S/4|2"));
}

TEST_F(Moves, OrdersOfTheChoices) {
    // One choice can sort by different columns: InvoiceDate takes the receipt date for purchases
    // and the invoice date for sales. NUMFAK ends the date orders, so documents of one day still
    // get a definite order.
    const struct {
        const char* kind;
        RenumberOrder order;
        const char* orderBy;
    } cases[] = {
        {"Z", RenumberOrder::InvoiceDate, "DATA_WPLYWU,NUMFAK"},
        {"S", RenumberOrder::InvoiceDate, "DATA_FAKTURY,NUMFAK"},
        {"S", RenumberOrder::IssueDate, "DATA_FAKTURY,DATA_WPLYWU,NUMFAK"},
        {"Z", RenumberOrder::EntryDate, "DATA_WPISU,NUMFAK"},
        {"Z", RenumberOrder::InternalNumber, "NR_DOK"},
        {"S", RenumberOrder::CloseGaps, "LP_REJ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RenumberOrderBy(QLatin1String(c.kind), c.order), QLatin1String(c.orderBy)) << c.orderBy;
}

TEST_F(Moves, AnOrdinaryUserRenumbersUnderTheWorkingRole) {
    doc("REJZAK", 1, 5, 3, "A");
    doc("REJZAK", 2, 5, 8, "B", {{"DATA_WPLYWU", day(20)}});
    schema::GrantTableRights(dm());
    exec(QStringLiteral("GRANT ROLA_SELECT TO JAN"));
    fb::Database jan;
    // The connection has to name the role, because in Firebird a role's rights apply to a
    // connection that was attached with it.
    jan.attach(dbPath(), fb::ConnectParams{QStringLiteral("JAN"), QString(), QStringLiteral("ROLA_SELECT")});
    // A second writer is needed since zapis_ works on the test's own connection, not on JAN's.
    core::TdmZapis janZapis(jan);
    ui().answer(core::Answer::Yes);
    EXPECT_TRUE(Renumber(janZapis, request(RenumberOrder::InvoiceDate, true)));
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_EQ(positions(), QStringLiteral("A|1;B|2"));
}

TEST_F(Moves, ClosedMonthRefusesEveryChange) {
    doc("REJZAK", 1, 5, 3, "A");
    line(1, 5, 3, "401", 100, 0, "A");
    settlement(1, 5, "A", 100, 0);
    closeMonth();
    // Taken after the month is closed and before the first attempt, so it covers the three calls
    // below together.
    const QString before = positions() + linePositions() + registersOf(1);
    ASSERT_FALSE(renumber(request(RenumberOrder::CloseGaps, false)));
    EXPECT_FALSE(SetPosition(*zapis_, regDoc("REJZAK", 1), 7));
    data::DataSet& row = dane_->QueryRejZak();
    // With a Yes waiting, the refusal has to come from the closed month and not from a declined
    // question.
    ui().answer(core::Answer::Yes);
    EXPECT_FALSE(MoveDocument(*zapis_, regDoc("REJZAK", 1), 7, row));
    EXPECT_EQ(positions() + linePositions() + registersOf(1), before);
    // One message for each refused call: renumbering, setting a position and moving the document.
    EXPECT_EQ(ui().messages().count(
                  QStringLiteral("MIESIĄC JEST JUŻ ZAMKNIĘTY!!\r DOKONYWANIE POPRAWEK JEST NIEMOŻLIWE")),
              3);
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM HISTFA")), QStringLiteral("0"));
}

TEST_F(Moves, PositionAskedAgainUntilANumber) {
    doc("REJZAK", 1, 5, 3, "A");
    line(1, 5, 3, "401", 100, 0, "A");
    // The inputs are used up in this order; the first two are not whole numbers, so the third is
    // the one that gets stored.
    ui().answerInput(QStringLiteral("12a"));
    ui().answerInput(QStringLiteral("abc"));
    ui().answerInput(QStringLiteral("12"));
    ASSERT_TRUE(ChangePosition(*zapis_, regDoc("REJZAK", 1)));
    EXPECT_EQ(positions(), QStringLiteral("A|12"));
    // The decree line takes the new position along with the register row, going from 3 to 12.
    EXPECT_EQ(linePositions(), QStringLiteral("1|5|A|12"));
}

TEST_F(Moves, MovingEitherPartnerMovesBoth) {
    for (const int moved : {5001, 5002}) {
        SCOPED_TRACE(moved);
        // Both passes use the same packages in one database, so the rows of the first have to go
        // before the second writes them again.
        for (const char* t : {"REJZAK", "ZAPLATY", "HISTFA"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        exec(QStringLiteral("DELETE FROM ") + fk());
        bookedPurchase();
        // This payment line starts in register 3. The single 7 expected in the last part of
        // registersOf shows that it changes register together with the other lines of the package.
        line(5001, 3, 4, "100", 0, 12300, "FV/1");
        settlement(5001, 5, "FV/1", 12300, 0);
        // The partners point at each other through NR_PACZKI2; the decree lines belong to 5001,
        // marked 1, and 5002, marked 2, has none.
        exec(QStringLiteral("UPDATE REJZAK SET WSK_DEKR=1, NR_PACZKI2=5002 WHERE NR_PACZKI=5001"));
        doc("REJZAK", 5002, 5, 2, "FV/1", {{"WSK_DEKR", 2}, {"NR_PACZKI2", 5001}});
        data::DataSet& row = dane_->QueryRejZak();
        // The dataset is reopened on just the moved document, so that its current row and the
        // RegisterDocument passed with it describe the same package.
        row.close();
        row.setSql(
            QStringList{QStringLiteral("SELECT * FROM REJZAK WHERE NR_PACZKI=") + QString::number(moved)});
        row.open();
        ui().clear();
        ui().answer(core::Answer::Yes);
        ASSERT_TRUE(MoveDocument(*zapis_, regDoc("REJZAK", moved), 7, row));
        EXPECT_TRUE(ui().shown(QStringLiteral("Czy przenieś fakture do rejestru nr.7")));
        EXPECT_EQ(registersOf(5001), QStringLiteral("7/7/7"));
        EXPECT_EQ(one(QStringLiteral("SELECT REJ FROM REJZAK WHERE NR_PACZKI=5002")), QStringLiteral("7"));
        // One history row is expected whichever partner was moved, and it holds the old register 5
        // in both its text and its REJ column.
        EXPECT_EQ(rows(QStringLiteral("SELECT RO, TRESC, REJ FROM HISTFA")),
                  QStringList{QStringLiteral("FZAK|Był rejestr:5|5")});
    }
}

TEST_F(Moves, FailedMoveLeavesEverythingAndNoHistory) {
    bookedPurchase();
    settlement(5001, 5, "FV/1", 12300, 0);
    // The trigger is set after the purchase is written and breaks the step that updates the decree
    // lines.
    failOn(fk(), QStringLiteral("UPDATE"));
    data::DataSet& row = dane_->QueryRejZak();
    ui().answer(core::Answer::Yes);
    EXPECT_FALSE(MoveDocument(*zapis_, regDoc("REJZAK", 5001), 7, row));
    // The register row and settlement row must be back in 5 as well, so a partly done move does
    // not survive the failure.
    EXPECT_EQ(registersOf(5001), QStringLiteral("5/5/5"));
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM HISTFA")), QStringLiteral("0"));
    EXPECT_EQ(ui().messages().size(), 1);
}

TEST_F(Moves, RowFixesNeedTheRightAndANumber) {
    doc("REJZAK", 1, 5, 3, "A", {{"NETTO", core::Money::fromCents(100)}});
    const RegisterDocument d = regDoc("REJZAK", 1);
    // A decimal comma is accepted: 12,34 is stored as 12.34. The rejected entry that follows must
    // leave this value in place.
    ui().answerInput(QStringLiteral("12,34"));
    ASSERT_TRUE(FixVatNp(*zapis_, d));
    ui().answerInput(QStringLiteral("1; DROP TABLE REJZAK"));
    EXPECT_FALSE(FixVatNp(*zapis_, d));
    EXPECT_TRUE(ui().shown(QStringLiteral("To nie jest kwota: 1; DROP TABLE REJZAK")));
    ASSERT_TRUE(SetNetToGross(*zapis_, d));
    EXPECT_EQ(one(QStringLiteral("SELECT VAT_NP, NETTO FROM REJZAK")), QStringLiteral("12.34|123.00"));

    core::g().IsAdministrator = false;
    // NETTO already equals the gross 123.00 from the step above, so it is set to 1 first;
    // otherwise a forbidden overwrite could not be noticed.
    exec(QStringLiteral("UPDATE REJZAK SET NETTO=1"));
    ui().clear();
    EXPECT_FALSE(SetNetToGross(*zapis_, d));
    EXPECT_FALSE(ChangePosition(*zapis_, d));
    EXPECT_EQ(ui().messages(),
              (QStringList{"Brak uprawnień do poprawiania", "Brak uprawnień do poprawiania"}));
    EXPECT_EQ(one(QStringLiteral("SELECT NETTO, LP_REJ FROM REJZAK")), QStringLiteral("1.00|3"));
}

} // namespace
} // namespace regtest
