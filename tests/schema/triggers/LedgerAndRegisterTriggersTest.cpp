// History pairs of register rows and ledger lines, the derived columns of new
// register and settlement rows, ledger keys, and the transfer-link reset.
#include "tests/schema/triggers/TriggersFixture.h"

using namespace triggertest;

namespace {

// Sets up two registers and two contractors that the tests below use by number. Register 1 belongs
// to plant Z1; register 5 belongs to Z5 and has 100 as its own account. Contractor 7 has a full
// address and a NIP, contractor 8 has the word BRAK in its place. Code 99 gets no card here, and a
// case below depends on that.
class RegisterTriggers : public TriggerDb {
protected:
    void SetUp() override {
        TriggerDb::SetUp();
        exec(QStringLiteral(
            "INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO, ZAKLAD) VALUES (1, 'Zakupy', 'Z', '300', 'Z1')"));
        exec(QStringLiteral(
            "INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO, ZAKLAD) VALUES (5, 'Kasa', 'K', '100', 'Z5')"));
        exec(QStringLiteral(
            "INSERT INTO KARTOD (KOD, NAZWA, NAZWA2, MIEJSCE, ULICA, K_POCZTY, NIP, NR_DOMU, NR_LOKALU) "
            "VALUES (7, 'Alfa', 'Sp. z o.o.', 'Łódź', 'Długa', '90-001', '7250000000', '1', '2')"));
        exec(QStringLiteral(
            "INSERT INTO KARTOD (KOD, NAZWA, NIP, MIEJSCE) VALUES (8, 'Beta', 'BRAK', 'Kraków')"));
    }
    // The ledger table carries the year in its name, so the tests build the name from the
    // fixture's year instead of writing it out.
    QString fk() const { return QStringLiteral("FK_") + year(); }
};

// One row goes through the cases in turn and is never put back, so each update starts from what
// the earlier ones left. The check after the loop relies on this: the invoice number is FZ/1A
// there because the third case wrote it.
TEST_F(RegisterTriggers, APurchaseRegisterRowChangeLeavesAPairWithOneId) {
    exec(QStringLiteral(
        "INSERT INTO REJZAK (NR_PACZKI, ROKMC, REJ, KOD, NUMFAK, NR_DOK, WARTOSC, NETTO, WAR_WNMCU, TRESC) "
        "VALUES (11, '2024.03', 1, 7, 'FZ/1', 'D/1', 123, 100, 0, 'opis')"));
    // The order of the two DATA_FAKTURY cases matters. The insert gives no date, so setting NULL
    // is expected to leave no trace, and the date that follows is a change from NULL. In SQL a
    // plain <> against NULL yields unknown, so a trigger comparing that way would miss it.
    struct Case {
        const char* set;
        bool logged;
    } cases[] = {
        {"WARTOSC = 150", true},
        {"WAR_WNMCU = 5", true},
        {"NUMFAK = 'FZ/1A'", true},
        {"TRESC = 'inny opis'", false},
        {"NUMPOFAK = 'K/1'", false},
        {"DATA_FAKTURY = NULL", false},
        {"DATA_FAKTURY = DATE '2024-03-05'", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        exec(QStringLiteral("DELETE FROM LOG_REJZAK"));
        // The old values have to be read ahead of the update, because the BYLO row is compared
        // with them afterwards.
        const QStringList before =
            rows(QStringLiteral("SELECT CAST(WARTOSC AS INTEGER), NUMFAK FROM REJZAK"));
        exec(QStringLiteral("UPDATE REJZAK SET ") + QLatin1String(c.set));
        // Sorting by UWAGI fixes the places in the list: BYLO sorts before TERAZ JEST, so index 0
        // is the old state and index 1 the new one.
        const QStringList log = rows(QStringLiteral("SELECT UWAGI, CAST(WARTOSC AS INTEGER), NUMFAK, NR_DOK, "
                                                    "OPERATOR FROM LOG_REJZAK ORDER BY UWAGI"));
        if (!c.logged) {
            EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
            continue;
        }
        const QStringList after = rows(QStringLiteral("SELECT CAST(WARTOSC AS INTEGER), NUMFAK FROM REJZAK"));
        // ASSERT rather than EXPECT, as the next lines index both entries and a shorter list must
        // end the test first.
        ASSERT_EQ(log.size(), 2);
        // In the first case this is BYLO|123|FZ/1|D/1|SYSDBA, and the line after expects TERAZ
        // JEST|150|FZ/1|D/1|SYSDBA. For WAR_WNMCU both rows show 150|FZ/1, since the changed
        // column is not selected.
        EXPECT_EQ(log[0], QStringLiteral("BYLO|") + before[0] + QStringLiteral("|D/1|SYSDBA"));
        EXPECT_EQ(log[1], QStringLiteral("TERAZ JEST|") + after[0] + QStringLiteral("|D/1|SYSDBA"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT ID) FROM LOG_REJZAK")).toInt(), 1);
    }
    exec(QStringLiteral("DELETE FROM LOG_REJZAK"));
    exec(QStringLiteral("DELETE FROM REJZAK"));
    // A deletion leaves a single row instead of a pair, and its NR_DOK is expected empty although
    // the deleted row had D/1.
    EXPECT_EQ(rows(QStringLiteral("SELECT UWAGI, NUMFAK, NR_DOK FROM LOG_REJZAK")),
              QStringList{QStringLiteral("SKASOWANO|FZ/1A|")});
}

TEST_F(RegisterTriggers, ASalesRegisterRowChangeLeavesAPair) {
    exec(QStringLiteral(
        "INSERT INTO REJSPRZ (NR_PACZKI, REJ, KOD, NUMFAK, WARTOSC, ANUL) VALUES (21, 1, 7, 'FS/1', 10, 0)"));
    // A change of TRESC alone must leave no history, while the change of ANUL from 0 to 1 below
    // must leave a pair.
    exec(QStringLiteral("UPDATE REJSPRZ SET TRESC = 'bez znaczenia'"));
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM LOG_REJSPRZ")).isEmpty());
    exec(QStringLiteral("UPDATE REJSPRZ SET ANUL = 1"));
    EXPECT_EQ(rows(QStringLiteral("SELECT UWAGI, NR_PACZKI, ANUL FROM LOG_REJSPRZ ORDER BY UWAGI")),
              (QStringList{QStringLiteral("BYLO|21|0"), QStringLiteral("TERAZ JEST|21|1")}));
    // Both sales and purchase history draw their ids from one sequence.
    exec(QStringLiteral("DELETE FROM REJSPRZ"));
    // The pair from the ANUL update shares one id and the deletion takes another, which makes two.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT ID) FROM LOG_REJSPRZ")).toInt(), 2);
}

TEST_F(RegisterTriggers, NewRegisterRowsTakeThePlantAndTheContractorsAddress) {
    // The insert writes the name Pisany, the town Gdańsk and 5 in WCZYTANO, but no plant and no
    // NIP. Whatever differs from that in the expected text was therefore filled in on the way: Z1
    // comes from register 1, and WCZYTANO is back at 0.
    struct Case {
        const char* table;
        int code;
        const char* expected; // ZAKLAD|NAZWA|MIEJSCE|NIP|WCZYTANO
    } cases[] = {
        {"REJZAK", 7, "Z1|Alfa|Łódź|7250000000|0"},
        {"REJZAK", 8, "Z1|Beta|Kraków|BRAK|0"}, // a purchase always takes the card's data
        {"REJSPRZ", 7, "Z1|Alfa|Łódź|7250000000|0"},
        {"REJSPRZ", 8, "Z1|Pisany|Gdańsk||0"}, // "BRAK": the writer's name and address stay
        {"REJSPRZ", 99, "Z1|Pisany|Gdańsk||0"},
    };
    // Raised before use, so the cases get packages 101 to 105. The check after the loop needs 104,
    // the sale to contractor 8, so adding or moving cases changes which row it looks at.
    int package = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.code));
        const QString t = QLatin1String(c.table);
        exec(QStringLiteral("INSERT INTO ") + t +
             QStringLiteral(" (NR_PACZKI, REJ, KOD, NAZWA, MIEJSCE, WCZYTANO) VALUES (") +
             QString::number(++package) + QStringLiteral(", 1, ") + QString::number(c.code) +
             QStringLiteral(", 'Pisany', 'Gdańsk', 5)"));
        EXPECT_EQ(rows(QStringLiteral("SELECT ZAKLAD, NAZWA, MIEJSCE, NIP, WCZYTANO FROM ") + t +
                       QStringLiteral(" WHERE NR_PACZKI = ") + QString::number(package)),
                  QStringList{QString::fromUtf8(c.expected)});
    }
    // A changed contractor brings its own address along.
    exec(QStringLiteral("UPDATE REJSPRZ SET KOD = 7 WHERE NR_PACZKI = 104"));
    // Package 104 kept its written name while it belonged to contractor 8. Moving it to contractor
    // 7 must replace the name and also bring the street, which the insert never gave.
    EXPECT_EQ(rows(QStringLiteral("SELECT NAZWA, ULICA FROM REJSPRZ WHERE NR_PACZKI = 104")),
              QStringList{QString::fromUtf8("Alfa|Długa")});
}

TEST_F(RegisterTriggers, LedgerLinesDrawConsecutiveKeys) {
    for (int i = 0; i < 3; ++i)
        exec(QStringLiteral("INSERT INTO ") + fk() +
             QStringLiteral(" (REJ, KONTO, WCZYTANO) VALUES (1, '300', 7)"));
    const QStringList keys = rows(QStringLiteral("SELECT KLUCZ, WCZYTANO, ZAKLAD FROM ") + fk() +
                                  QStringLiteral(" ORDER BY KLUCZ"));
    ASSERT_EQ(keys.size(), 3);
    // The first key serves as the base, so the test does not depend on where the sequence stands.
    // The keys must then be first, first + 1 and first + 2; a skipped number fails.
    const qint64 first = keys[0].section(u'|', 0, 0).toLongLong();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(keys[i], QString::number(first + i) + QStringLiteral("|0|Z1"));
}

TEST_F(RegisterTriggers, ALedgerLineChangeLeavesAPairUnlessItIsLedgerProperOrTheCashBalancingLine) {
    // The four lines differ in what decides about logging: K0 has register 0, Z1 is a purchase
    // line, and KAS and KAP share cash register 5. KAS stands on account 100, the register's own,
    // while KAP stands on 201.
    struct Line {
        const char* proof;
        int reg;
        const char* account;
        int contractor;
    } lines[] = {{"K0", 0, "300", 0}, {"Z1", 1, "300", 7}, {"KAS", 5, "100", 0}, {"KAP", 5, "201", 0}};
    for (const Line& l : lines)
        exec(QStringLiteral("INSERT INTO ") + fk() +
             QStringLiteral(" (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NR_DOWODU, KOD, TRESC) VALUES "
                            "('2024.03', ") +
             QString::number(l.reg) + QStringLiteral(", 1, '") + QLatin1String(l.account) +
             QStringLiteral("', 10, 0, '") + QLatin1String(l.proof) + QStringLiteral("', ") +
             QString::number(l.contractor) + QStringLiteral(", 'zakup towaru')"));
    // The cases build on each other: the text korekta written by the second is still there in the
    // third. Both rows of a pair show the new text, even the BYLO one. When the amount goes from
    // 10 to 0 the BYLO row has 1 in WCZYTANO, but from 10 to 30 it has 0.
    struct Case {
        const char* proof;
        const char* set;
        const char* expected; // the pair's UWAGI, KWOTA_WN, TRESC and WCZYTANO, or empty
    } cases[] = {
        {"K0", "KWOTA_WN = 20", ""},
        {"Z1", "TRESC = 'korekta'", "BYLO|10|korekta|0;TERAZ JEST|10|korekta|0"},
        {"Z1", "KWOTA_WN = 0", "BYLO|10|korekta|1;TERAZ JEST|0|korekta|0"},
        {"Z1", "DATA_WPLYWU = CURRENT_DATE", ""},
        {"KAS", "KWOTA_WN = 30", ""},
        {"KAP", "KWOTA_WN = 30", "BYLO|10|zakup towaru|0;TERAZ JEST|30|zakup towaru|0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.proof) + ": " + c.set);
        exec(QStringLiteral("DELETE FROM LOG_FK"));
        exec(QStringLiteral("UPDATE ") + fk() + QStringLiteral(" SET ") + QLatin1String(c.set) +
             QStringLiteral(" WHERE NR_DOWODU = '") + QLatin1String(c.proof) + u'\'');
        const QStringList log = rows(QStringLiteral(
            "SELECT UWAGI, CAST(KWOTA_WN AS INTEGER), TRESC, WCZYTANO FROM LOG_FK ORDER BY UWAGI"));
        EXPECT_EQ(log.join(u';'), QLatin1String(c.expected));
        // With no history the aggregates below would still return a row, with counts of 0, and
        // fail against 1|1|SYSDBA.
        if (log.isEmpty()) continue;
        EXPECT_EQ(rows(QStringLiteral(
                      "SELECT COUNT(DISTINCT ID), COUNT(DISTINCT KLUCZ_FK), MIN(OPERATOR) FROM LOG_FK")),
                  QStringList{QStringLiteral("1|1|SYSDBA")});
        // Either row of the pair will do here, because the check above has shown that they hold
        // the same KLUCZ_FK.
        EXPECT_EQ(scalar(QStringLiteral("SELECT KLUCZ_FK FROM LOG_FK ROWS 1")).toInt(),
                  scalar(QStringLiteral("SELECT KLUCZ FROM ") + fk() +
                         QStringLiteral(" WHERE NR_DOWODU = '") + QLatin1String(c.proof) + u'\'')
                      .toInt());
    }
    // Any change stamps who and when.
    EXPECT_EQ(scalar(QStringLiteral("SELECT MIN(KTO_AKT) FROM ") + fk() +
                     QStringLiteral(" WHERE NR_DOWODU <> 'K1'"))
                  .toString(),
              QStringLiteral("SYSDBA"));
}

TEST_F(RegisterTriggers, ANewSettlementRowGetsItsKeyAndStampsAndKeepsThemOnReadBackRows) {
    exec(QStringLiteral("INSERT INTO ZAPLATY (KLUCZ, WSK_ARCH, OPERATOR, DATA_WPISU, WCZYTANO, ROBR, NUMFAK) "
                        "VALUES (-5, 3, 'KTOS', TIMESTAMP '2001-01-01 00:00', 9, 2, 'FS/9')"));
    // The insert tried to set all of these itself: key -5, WSK_ARCH 3, operator KTOS, a date in
    // 2001 and WCZYTANO 9. None of them may survive. The comparisons come back as 1 when they
    // hold.
    const QStringList r = rows(QStringLiteral("SELECT KLUCZ > 0, WSK_ARCH, OPERATOR, WCZYTANO, "
                                              "CAST(DATA_WPISU AS DATE) = CURRENT_DATE FROM ZAPLATY"));
    EXPECT_EQ(r, QStringList{QStringLiteral("1|0|SYSDBA|0|1")});

    // Both updates write the same operator and date and differ just in WCZYTANO: with 2 the
    // written values stay, with 1 they are replaced. The first case leaves INNY and 2001 in the
    // row, so SYSDBA in the second must come from that update.
    struct Case {
        const char* set;
        bool stamped;
    } cases[] = {{"OPERATOR = 'INNY', DATA_WPISU = TIMESTAMP '2001-01-01 00:00', WCZYTANO = 2", false},
                 {"OPERATOR = 'INNY', DATA_WPISU = TIMESTAMP '2001-01-01 00:00', WCZYTANO = 1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        exec(QStringLiteral("UPDATE ZAPLATY SET ") + QLatin1String(c.set));
        EXPECT_EQ(
            rows(QStringLiteral("SELECT OPERATOR, CAST(DATA_WPISU AS DATE) = CURRENT_DATE FROM ZAPLATY")),
            QStringList{c.stamped ? QStringLiteral("SYSDBA|1") : QStringLiteral("INNY|0")});
    }
}

TEST_F(RegisterTriggers, AChangedPaymentResetsExactlyTheTransferThatPaidIt) {
    exec(QStringLiteral("INSERT INTO ZAPLATY (ROBR, KOD, NUMFAK, DATA_FAKTURY, ZAPLATA, DATA_ZAPL, NPRZEL) "
                        "VALUES (1, 7, 'FZ/1', DATE '2024-03-01', 100, DATE '2024-03-20', 'P/1')"));
    exec(QStringLiteral("INSERT INTO ZAPLATY (ROBR, KOD, NUMFAK, DATA_FAKTURY, ZAPLATA, DATA_ZAPL, NPRZEL) "
                        "VALUES (2, 7, 'FS/1', DATE '2024-03-01', 100, DATE '2024-03-20', 'P/1')"));
    // The second and third transfers differ from the first in one respect each, the amount or the
    // date, and the fourth belongs to the other settlement. A reset that ignored one of these
    // would hit more than the first row.
    struct Transfer {
        const char* invoice;
        int robr;
        int amount;
        const char* date;
    } transfers[] = {{"FZ/1", 1, 100, "2024-03-20"}, // the one that paid it
                     {"FZ/1", 1, 40, "2024-03-20"},
                     {"FZ/1", 1, 100, "2024-03-21"},
                     {"FS/1", 2, 100, "2024-03-20"}};
    for (const Transfer& t : transfers)
        exec(QStringLiteral(
                 "INSERT INTO FADOPRZEL (NPRZEL, KOD, ROBR, NUMFAK, DATA_FAKTURY, KWOTA, ZREAL, DATA_ZREAL) "
                 "VALUES ('P/1', 7, ") +
             QString::number(t.robr) + QStringLiteral(", '") + QLatin1String(t.invoice) +
             QStringLiteral("', DATE '2024-03-01', ") + QString::number(t.amount) +
             QStringLiteral(", 1, DATE '") + QLatin1String(t.date) + QStringLiteral("')"));
    const QString state = QStringLiteral(
        "SELECT NUMFAK, CAST(KWOTA AS INTEGER), DATA_ZREAL, ZREAL FROM FADOPRZEL ORDER BY KLUCZ");

    exec(QStringLiteral("UPDATE ZAPLATY SET TRESC = 'bez zmiany kwoty'"));
    exec(QStringLiteral("UPDATE ZAPLATY SET ZAPLATA = 60 WHERE ROBR = 2"));
    // Searching for |0 finds just the rows with ZREAL 0, since the amounts and the days in this
    // data do not begin with a zero. Other dates or amounts could break that.
    EXPECT_EQ(rows(state).filter(QStringLiteral("|0")).size(), 0);
    // The transfer is found by the amount before the change: the settlement goes from 100 to 60,
    // and the transfer of 100 is the one reset.
    exec(QStringLiteral("UPDATE ZAPLATY SET ZAPLATA = 60 WHERE ROBR = 1"));
    EXPECT_EQ(
        rows(state),
        (QStringList{QStringLiteral("FZ/1|100|20.03.2024|0"), QStringLiteral("FZ/1|40|20.03.2024|1"),
                     QStringLiteral("FZ/1|100|21.03.2024|1"), QStringLiteral("FS/1|100|20.03.2024|1")}));

    // Deleting the settlement resets the transfer of its present amount.
    exec(QStringLiteral("UPDATE FADOPRZEL SET ZREAL = 1"));
    exec(QStringLiteral("UPDATE ZAPLATY SET ZAPLATA = 40 WHERE ROBR = 1"));
    // Marks the transfers as done once more, so that a 0 found below can come only from the
    // deletion and not from the change to 40.
    exec(QStringLiteral("UPDATE FADOPRZEL SET ZREAL = 1"));
    exec(QStringLiteral("DELETE FROM ZAPLATY WHERE ROBR = 1"));
    EXPECT_EQ(rows(state).filter(QStringLiteral("|0")), QStringList{QStringLiteral("FZ/1|40|20.03.2024|0")});
}

TEST_F(RegisterTriggers, MovingAPaidSettlementToAnotherContractorIsLogged) {
    // Both settlements move from contractor 7 to 8, but this one has nothing paid, so the single
    // expected row is for FS/2 with its 12.5.
    exec(QStringLiteral("INSERT INTO ZAPLATY (ROBR, KOD, NUMFAK, ZAPLATA) VALUES (2, 7, 'FS/1', 0)"));
    exec(QStringLiteral("INSERT INTO ZAPLATY (ROBR, KOD, NUMFAK, ZAPLATA) VALUES (2, 7, 'FS/2', 12.5)"));
    exec(QStringLiteral("UPDATE ZAPLATY SET KOD = 8"));
    // The columns are used in an unusual way here: POLE_KLUCZ holds the text ZAPLATA<>0, KLUCZ the
    // invoice number and POLE the amount paid, followed by the old and the new contractor.
    EXPECT_EQ(rows(QStringLiteral("SELECT TABELA, POLE_KLUCZ, KLUCZ, POLE, OLD_WARTOSC, WARTOSC, TYP, "
                                  "OPERATOR, ID > 0 FROM LOG_TBL "
                                  "WHERE TABELA = 'ZAPLATY'")),
              QStringList{QStringLiteral("ZAPLATY|ZAPLATA<>0|FS/2|12.5000|7|8|99|SYSDBA|1")});
}

} // namespace
