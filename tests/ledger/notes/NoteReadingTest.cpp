// Reading trade-side posting notes into the ledger lines of the active month:
// a repeated reading replaces its lines, the document number rules, the
// refusals of a closed month and of a typed period, a failure that leaves
// nothing, several registers at once and the accruals note.
#include "ledger/notes/NoteReading.h"

#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "tests/ledger/LedgerFixture.h"
#include "tests/support/DataTestSupport.h"

#include <gtest/gtest.h>

namespace ledgertest {
namespace {

using ledger::notes::NoteKind;
using ledger::notes::NoteRequest;

// One NOTA_FK row as add() inserts it. The members with defaults stand last, so a test can stop
// after the credit amount and name only what differs; salesNote() overrides just the document for
// FV/2.
struct NoteRow {
    int typ;
    int reg;
    int lp;
    QString account;
    qint64 wn, ma; // cents
    QString document = QStringLiteral("FV/1");
    QString numpofak = QStringLiteral("P/1");
    QString nrDok = QStringLiteral("D/1");
    // The function needs its namespace here, because inside the struct the plain name period means
    // this member.
    QString period = ledgertest::period(5);
};

class NoteReading : public LedgerTest {
protected:
    // Overrides are cleared before and after each test, so an option set by the document number
    // test cannot change the result of another one.
    void SetUp() override {
        LedgerTest::SetUp();
        core::clearProfileOverrides();
        // Both the number and the name come from %1, so one arg call fills them together: 10
        // becomes register 10 named R10. Only the first element spells out std::pair, and the type
        // of the list is deduced from it.
        for (const auto& [reg, type] : {std::pair{10, "S"}, {11, "S"}, {12, "Z"}, {13, "S"}})
            exec(QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (%1, 'R%1', '%2')")
                     .arg(reg)
                     .arg(QString::fromLatin1(type)));
    }
    void TearDown() override {
        core::clearProfileOverrides();
        LedgerTest::TearDown();
    }
    // FLAGA starts at 0, which unread() counts as not yet read. NUMFAK, KOD and TRESC are fixed
    // for every row, and the test of the line marks relies on F/1 and 77.
    void add(const NoteRow& r) {
        fb::execute(dm().IBDatabaseZORV(),
                    QStringLiteral(
                        "INSERT INTO NOTA_FK (KLUCZ, TYP, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, "
                        "NUMFAK, NUMPOFAK, NR_DOK, NR_DOWODU, TRESC, DATA, KOD, FLAGA) VALUES (0, :TYP, "
                        ":ROKMC, :REJ, :LP, :KONTO, :WN, :MA, 'F/1', :NUMPOFAK, :NRDOK, :DOC, 'opis', :DATA, "
                        "77, 0)"),
                    {{QStringLiteral("TYP"), r.typ},
                     {QStringLiteral("ROKMC"), r.period},
                     {QStringLiteral("REJ"), r.reg},
                     {QStringLiteral("LP"), r.lp},
                     {QStringLiteral("KONTO"), r.account},
                     {QStringLiteral("WN"), core::Money::fromCents(r.wn)},
                     {QStringLiteral("MA"), core::Money::fromCents(r.ma)},
                     {QStringLiteral("NUMPOFAK"), r.numpofak},
                     {QStringLiteral("NRDOK"), r.nrDok},
                     {QStringLiteral("DOC"), r.document},
                     {QStringLiteral("DATA"), QDate(year().toInt(), 5, 20)}});
    }
    // A balanced sales note of two documents in the register.
    void salesNote(int reg) {
        // Each document balances by itself, 123.00 on FV/1 and 50.00 on FV/2. The debit turnover
        // of account 201 is therefore 17300 cents for each register the note is read into.
        add({2, reg, 1, QStringLiteral("201"), 12300, 0});
        add({2, reg, 2, QStringLiteral("700"), 0, 12300});
        add({2, reg, 3, QStringLiteral("201"), 5000, 0, QStringLiteral("FV/2")});
        add({2, reg, 4, QStringLiteral("700"), 0, 5000, QStringLiteral("FV/2")});
    }
    // Both periods are month 5, the active one. A test that needs them to differ changes
    // notePeriod in the returned request.
    static NoteRequest request(NoteKind kind, int reg) { return {kind, reg, period(5), period(5), year()}; }
    bool read(NoteKind kind, int reg) { return ledger::notes::ReadNote(dm(), zapis(), request(kind, reg)); }
    // Gives one string per ledger line with the columns joined by a bar. Lines with the same
    // position follow their key, so the expected lists have a fixed order.
    QStringList lines(int reg,
                      const QString& cols = QStringLiteral("LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NR_DOWODU")) {
        return datatest::queryRows(dm().IBDatabaseZORV(),
                                   QStringLiteral("SELECT ") + cols + QStringLiteral(" FROM FK_") + year() +
                                       QStringLiteral(" WHERE REJ = ") + QString::number(reg) +
                                       QStringLiteral(" ORDER BY LP_REJ, KLUCZ"));
    }
    // COALESCE matters for a row without a flag: null <> 1 is not true in SQL, and such a row
    // would drop out of the count.
    qint64 unread(int reg) {
        return count(QStringLiteral("SELECT COUNT(*) FROM NOTA_FK WHERE REJ = %1 AND COALESCE(FLAGA, 0) <> 1")
                         .arg(reg));
    }
    // The ledger table refuses lines of account 999.
    void refuseAccount999() {
        // The exception has to exist before the trigger whose body names it. The trigger acts on
        // the ledger table of the test year only, so rows of account 999 still go into NOTA_FK.
        exec(QStringLiteral("CREATE EXCEPTION E_TEST_FK 'line refused'"));
        exec(QStringLiteral("CREATE TRIGGER T_TEST_FK FOR FK_") + year() +
             QStringLiteral(" BEFORE INSERT AS BEGIN IF (NEW.KONTO = '999') THEN EXCEPTION E_TEST_FK; END"));
    }
    void closeMonth() {
        exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, OPERATOR, ZAMKNIETY) VALUES ('%1', 'JAN', 1)")
                 .arg(period(5)));
    }
};

TEST_F(NoteReading, ReadingASalesNoteTwiceLeavesOneSetOfMarkedLines) {
    salesNote(10);
    ASSERT_TRUE(read(NoteKind::Sales, 10));
    // All four note rows already carry FLAGA 1 at this point. A reading that removed the old lines
    // and then skipped marked rows would leave the register empty.
    ASSERT_TRUE(read(NoteKind::Sales, 10));
    EXPECT_EQ(lines(10), (QStringList{"1|201|123.00|0.00|FV/1", "2|700|0.00|123.00|FV/1",
                                      "3|201|50.00|0.00|FV/2", "4|700|0.00|50.00|FV/2"}));
    // The marks of a read line, the sales turnover, the package of the reading.
    EXPECT_EQ(
        lines(10, QStringLiteral("DISTINCT ROKMC, KOMPUTER, RODZ_REK, ROBR, TYP_FK, SYMBOL_DOK, NR_DOK, KOD, "
                                 "KSIEGOWANE, WSK, NUMFAK, NUMPOFAK")),
        QStringList{period(5) + QStringLiteral("|432|5|2|1|PK|P/1|77||0|F/1|P/1")});
    // Lines left over from the first reading would bring a second package number and make this
    // count 2.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT NR_PACZKI) FROM FK_") + year() +
                    QStringLiteral(" WHERE REJ = 10")),
              1);
    EXPECT_EQ(unread(10), 0);
    EXPECT_EQ(ui().messages(), (QStringList{"Nota została doczytana", "Nota została doczytana"}));
    // The month's balances follow the lines; each reading is in the change log.
    EXPECT_EQ(balance(QStringLiteral("201"), period(5)), (std::vector<qint64>{0, 0, 17300, 0}));
    // The log counts readings, not lines: two entries stay although only one set of lines does.
    EXPECT_EQ(count(QStringLiteral(
                        "SELECT COUNT(*) FROM COROBIL WHERE OPERACJA = 'WCZYTANIE NOTY' AND PROGRAM = 'FK' "
                        "AND OPIS = 'Wczytanie noty do FK. MC:%1 Rejestr:10'")
                        .arg(period(5))),
              2);
}

// P/1 comes from NUMPOFAK and D/1 from NR_DOK of the note row. Sales notes give P/1 whatever the
// option says, purchase notes switch to D/1 when it is on, and other notes give D/1.
TEST_F(NoteReading, DocumentNumberOfTheLinesByKindAndOption) {
    const struct {
        NoteKind kind;
        int typ;
        int reg;
        bool keepsPurchaseNumber;
        const char* nrDok;
        int robr;
    } cases[] = {
        {NoteKind::Sales, 2, 10, false, "P/1", 2},    {NoteKind::Sales, 2, 10, true, "P/1", 2},
        {NoteKind::Purchase, 1, 12, false, "P/1", 1}, {NoteKind::Purchase, 1, 12, true, "D/1", 1},
        {NoteKind::Other, 9, 7, false, "D/1", 0},
    };
    for (const auto& c : cases) {
        // The trace packs the case into one number: 11 is TYP 1 with the option on, 20 is TYP 2
        // with it off.
        SCOPED_TRACE(c.typ * 10 + c.keepsPurchaseNumber);
        core::setProfileOption(QStringLiteral("KeepsPurchaseNoteDocumentNumber"), c.keepsPurchaseNumber);
        // Registers 10 and 12 each occur twice. Without this the row of the earlier case would be
        // read again and the register would get two lines.
        exec(QStringLiteral("DELETE FROM NOTA_FK"));
        add({c.typ, c.reg, 1, QStringLiteral("300"), 1000, 0});
        ASSERT_TRUE(read(c.kind, c.reg));
        // The list has one element, so this also demands that the second case in a register
        // replaced the line of the first.
        EXPECT_EQ(lines(c.reg, QStringLiteral("NR_DOK, ROBR")),
                  QStringList{QString::fromLatin1(c.nrDok) + u'|' + QString::number(c.robr)});
    }
}

TEST_F(NoteReading, AnUnbalancedNoteIsShownWithItsDifferenceAndReadAllTheSame) {
    add({2, 10, 1, QStringLiteral("201"), 10000, 0});
    add({2, 10, 2, QStringLiteral("700"), 0, 9000});
    const ledger::notes::NoteTotals t =
        ledger::notes::ReadTotals(dm().IBDatabaseZORV(), request(NoteKind::Sales, 10));
    EXPECT_EQ(t.debit, zl(10000));
    EXPECT_EQ(t.credit, zl(9000));
    // The difference is debit less credit, 100.00 - 90.00 = 10.00. ReadTotals only reports it;
    // ReadNote below still returns true.
    EXPECT_EQ(t.difference(), zl(1000));
    ASSERT_TRUE(read(NoteKind::Sales, 10));
    EXPECT_EQ(lines(10).size(), 2);
}

TEST_F(NoteReading, AClosedMonthRefusesEveryReading) {
    salesNote(10);
    closeMonth();
    EXPECT_FALSE(read(NoteKind::Sales, 10));
    // Register 0 in the request is a placeholder, as the registers come from the list. The refusal
    // is given once for the whole list: two messages are expected below, one from ReadNote and one
    // from this call with two registers.
    EXPECT_EQ(ledger::notes::ReadRegisters(dm(), zapis(), request(NoteKind::Sales, 0), {10, 11}), 0);
    EXPECT_TRUE(lines(10).isEmpty());
    EXPECT_EQ(unread(10), 4);
    EXPECT_EQ(ui().messages(), (QStringList{core::ClosedMonthText(), core::ClosedMonthText()}));
}

TEST_F(NoteReading, AFailingReadingLeavesTheEarlierLinesAndTheMarks) {
    salesNote(10);
    ASSERT_TRUE(read(NoteKind::Sales, 10));
    // With the flags back at 0, marks set by the failing reading would show up in unread().
    exec(QStringLiteral("UPDATE NOTA_FK SET FLAGA = 0"));
    // A line the ledger refuses stops the second reading.
    refuseAccount999();
    // The trigger is made only after the first reading has succeeded. Position 5 puts the refused
    // row behind four good ones, so the check covers a note that is faulty only in part.
    add({2, 10, 5, QStringLiteral("999"), 100, 0, QStringLiteral("FV/3")});
    ui().clear();
    EXPECT_FALSE(read(NoteKind::Sales, 10));
    EXPECT_EQ(lines(10).size(), 4);
    // Four rows were reset to 0 and one was added, so five unread rows mean that no mark survived
    // the failure.
    EXPECT_EQ(unread(10), 5);
    ASSERT_EQ(ui().messages().size(), 2);
    EXPECT_EQ(ui().messages().last(), QStringLiteral("Nota nie została doczytana"));
}

TEST_F(NoteReading, SeveralRegistersAreReadOneByOneAndCounted) {
    salesNote(10);
    salesNote(11);
    refuseAccount999();
    add({2, 13, 1, QStringLiteral("999"), 100, 0});
    // The failing register 13 stands between two good ones: its failure must neither undo register
    // 10 nor keep register 11 from being read.
    const int n = ledger::notes::ReadRegisters(dm(), zapis(), request(NoteKind::Sales, 0), {10, 13, 11});
    EXPECT_EQ(n, 2);
    EXPECT_EQ(ledger::notes::ReadCountText(n), QStringLiteral("Doczytane 2 rej."));
    EXPECT_EQ(lines(10).size(), 4);
    EXPECT_EQ(lines(11).size(), 4);
    EXPECT_TRUE(lines(13).isEmpty());
    EXPECT_TRUE(ui().shown(QStringLiteral("Rej. 13: Nota nie została doczytana")));
    // Each good register credits 123.00 + 50.00 = 173.00 to account 700, and two of them make
    // 34600 cents. Register 13 adds nothing.
    EXPECT_EQ(balance(QStringLiteral("700"), period(5)), (std::vector<qint64>{0, 0, 0, 34600}));
}

TEST_F(NoteReading, ANoteOfAnotherPeriodIsReadIntoTheActiveOne) {
    NoteRow r{2, 10, 1, QStringLiteral("201"), 700, 0};
    r.period = period(4);
    add(r);
    NoteRequest rq = request(NoteKind::Sales, 10);
    // Only the period the note is looked up by changes. The ledger line must still carry month 5,
    // as the check of ROKMC shows.
    rq.notePeriod = period(4);
    ASSERT_TRUE(ledger::notes::ReadNote(dm(), zapis(), rq));
    EXPECT_EQ(lines(10, QStringLiteral("ROKMC, KWOTA_WN")), QStringList{period(5) + QStringLiteral("|7.00")});
}

TEST_F(NoteReading, TypedNotePeriods) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {{"2024.05", true},  {"2024.12", true}, {"2024.5", false},  {"2024.13", false},
                 {"2024.00", false}, {"24.05", false},  {"2024-05", false}, {"2024.05 ", false}};
    // A valid period is four digits, a point and a two-digit month from 01 to 12. A trailing blank
    // is refused, not trimmed away.
    for (const auto& c : cases)
        EXPECT_EQ(ledger::notes::IsNotePeriod(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST_F(NoteReading, AnAccrualsNoteReplacesOnlyTheLinesReadBefore) {
    // A booking order typed into the register and an earlier accruals reading.
    addLedgerLine(period(5), 7, QStringLiteral("100"), 5000, 0, QStringLiteral("PK/1"));
    add({55, 7, 0, QStringLiteral("640"), 3000, 0, QStringLiteral("RMK/1")});
    ASSERT_TRUE(read(NoteKind::Accruals, 7));
    // A changed amount tells the second reading from the first: 40.00 must stand where 30.00 was,
    // with no second 640 line beside it.
    exec(QStringLiteral("UPDATE NOTA_FK SET KWOTA_WN = 40"));
    ASSERT_TRUE(read(NoteKind::Accruals, 7));
    EXPECT_EQ(lines(7, QStringLiteral("KONTO, KWOTA_WN, NR_DOWODU, COALESCE(RODZ_REK, 0)")),
              (QStringList{"640|40.00|RMK/1|5", "100|50.00|PK/1|0"}));
}

TEST_F(NoteReading, AWarehouseNoteIsReadFromItsOwnTable) {
    exec(QStringLiteral(
             "INSERT INTO NOTA_FKGM (KLUCZ, ROKMC, REJ, LP_REJ, MAGAZYN, KONTO, KWOTA_WN, KWOTA_MA, NUMFAK, "
             "NR_DOWODU, TRESC, DATA, FLAGA) VALUES (0, '%1', 7, 1, 'M1', '330', 25, 0, 'WZ/1', 'WZ/1', "
             "'wydanie', '%2-05-03', 0)")
             .arg(period(5), year()));
    ASSERT_TRUE(read(NoteKind::Warehouse, 7));
    EXPECT_EQ(lines(7, QStringLiteral("KONTO, KWOTA_WN, NR_DOWODU, NUMPOFAK, NR_DOK, KOD, ROBR, RODZ_REK")),
              QStringList{"330|25.00|WZ/1|||0|0|5"});
    // The mark is set in NOTA_FKGM, the table the note came from, just as it is in NOTA_FK for the
    // other kinds.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NOTA_FKGM WHERE FLAGA = 1")), 1);
}

} // namespace
} // namespace ledgertest
