// Ledger lines of a document and of a register, the cash register's
// balancing lines and monthly balance, receivable limits, extended rights
// and the rights view, on a real database.
#include "schema/procedures/LedgerViewProcedures.h"
#include "core/params/InstallationProfile.h"
#include "tests/schema/procedures/ProcTest.h"

using proctest::ProcDbTest;

namespace {

// Adds a writer of ledger rows to ProcDbTest; the tests compare through rows(), which spells NULL
// out, so a missing join partner shows in the expected text.
class LedgerViews : public ProcDbTest {
protected:
    // A line of the year's ledger: period month 05 of the template's year.
    void line(const QString& values) {
        // Takes ten values, in column order from REJ to KOD. They are joined on after arg(), so
        // only {Y} is replaced in them: in 2024 '{Y}-05-10' becomes '2024-05-10'. ROKMC is month
        // 05 whatever DATA says.
        exec(QStringLiteral(
                 "INSERT INTO FK_%1 (ROKMC, REJ, LP_REJ, NR_DOWODU, DATA, KONTO, KWOTA_WN, KWOTA_MA, "
                 "TYP_FK, WSK, KOD) VALUES ('%1.05', ")
                 .arg(year()) +
             QString(values).replace(QStringLiteral("{Y}"), year()) + u')');
    }
};

TEST_F(LedgerViews, DocumentAndJournalLines) {
    exec(
        QStringLiteral("INSERT INTO FKMIES%1 (KONTO, ROKMC, NAZWA, TYP) VALUES ('100', '%1.05', 'Kasa', 'B')")
            .arg(year()));
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA) VALUES (5, 'Hurtownia Zbyszko')"));
    line(QStringLiteral("7, 1, 'KP/1', '{Y}-05-10', '100', 50, 0, '1', 0, 0"));
    line(QStringLiteral("7, 2, 'KP/1', '{Y}-05-10', '201-5', 0, 50, '1', 0, 5"));
    line(QStringLiteral(
        "7, 3, 'KP/1', '{Y}-05-10', '999', 1, 1, '0', 0, 0")); // not a line of the document proper
    line(QStringLiteral("7, 4, 'KP/2', '{Y}-05-10', '202-9', 0, 8, '1', 0, 9")); // a contractor that is gone
    line(QStringLiteral("7, 5, 'KP/1', '{Y}-05-11', '100', 3, 0, '1', 0, 0"));   // same number, other day
    line(QStringLiteral("8, 1, 'KP/1', '{Y}-05-10', '100', 4, 0, '1', 0, 0"));   // other register

    // Account 201-5 has no FKMIES row for the month, yet its line stays, with NULL name and type.
    EXPECT_EQ(rows(QStringLiteral("SELECT LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NAZWA, TYP, NR_DOWODU FROM "
                                  "P_VFKRD_NRD%1('%1.05', 7, 'KP/1', '%1-05-10') ORDER BY LP_REJ")
                       .arg(year())),
              (QStringList{QStringLiteral("1|100|50.00|0.00|Kasa|B|KP/1"),
                           QStringLiteral("2|201-5|0.00|50.00|<null>|<null>|KP/1")}));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT LP_REJ, KONTO, NAZWA, KOD, NAZWAKONTR FROM P_VDZIENNIKFK%1(7, '%1.05') "
                            "ORDER BY LP_REJ")
                 .arg(year())),
        (QStringList{QStringLiteral("1|100|Kasa|0|"), QStringLiteral("2|201-5|<null>|5|Hurtownia Zbyszko"),
                     QStringLiteral("4|202-9|<null>|9|"), QStringLiteral("5|100|Kasa|0|")}));
}

TEST_F(LedgerViews, CashRegisterBalancingLinesAreMadeAgain) {
    // The test writes no FKMIES row, so the name, type and K_SYNT expected in the monthly balance
    // come from here.
    exec(QStringLiteral(
             "INSERT INTO KONTA%1 (KONTO, NAZWA, TYP, K_SYNT) VALUES ('100', 'Kasa główna', 'B', '100')")
             .arg(year()));
    // register 7 keeps its cash on account 100
    line(QStringLiteral("7, 1, 'KP/1', '{Y}-05-10', '201-1', 0, 50, '1', 0, 1"));
    // Same number and date as the line before: the two credits join into one balancing debit of 50
    // + 20 = 70.
    line(QStringLiteral("7, 2, 'KP/1', '{Y}-05-10', '202', 0, 20, '1', 0, 0"));
    // WSK 5 is balanced just as 0 is, unlike the 1 of KW/2: this debit of 30 gets a credit of 30.
    line(QStringLiteral("7, 3, 'KW/1', '{Y}-05-11', '402', 30, 0, '1', 5, 0"));
    line(QStringLiteral("7, 4, 'AUTO', '{Y}-05-12', '403', 15, 0, '1', 0, 0")); // made by the system: no line
    line(QStringLiteral("7, 5, 'KW/2', '{Y}-05-13', '404', 99, 0, '1', 1, 0")); // marked otherwise: no line
    // old balancing lines: remade, kept (WSK 5), dropped
    line(QStringLiteral("7, 0, 'KP/1', '{Y}-05-10', '100', 999, 0, '1', 0, 0"));
    // No other line has the number KP/9, and the account has a trailing space; the row must still
    // survive both runs with its 7.
    line(QStringLiteral("7, 0, 'KP/9', '{Y}-05-09', '100 ', 7, 0, '1', 5, 0"));
    // This row and the next are not on account 100 and must go too, so the cleaning cannot be
    // limited to the cash account.
    line(QStringLiteral("7, 0, 'KP/8', '{Y}-05-09', '', 1, 0, '1', 0, 0"));
    line(QStringLiteral("7, 0, 'KP/7', '{Y}-05-09', '405', 1, 0, '0', 0, 0"));
    // the account in other registers counts in the month's turnover; the ledger proper does not
    line(QStringLiteral("8, 1, 'WB/1', '{Y}-05-15', '100', 1000, 0, '1', 0, 0"));
    line(QStringLiteral("0, 1, 'PK/1', '{Y}-05-31', '100', 5000, 0, '1', 0, 0"));

    // A second run finds its own lines and makes the same again.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        exec(QStringLiteral("EXECUTE PROCEDURE P_SPRAWDZ_SALDAKAS%1('%1.05', 7, '100')").arg(year()));
        // The old 999 of KP/1 gives way to the computed 70, and KW/1 gets a line it did not have.
        // A second run that failed to clear its own lines would show extra rows.
        EXPECT_EQ(rows(QStringLiteral("SELECT KONTO, KWOTA_WN, KWOTA_MA, NR_DOWODU, WSK, TYP_FK FROM FK_%1 "
                                      "WHERE REJ = 7 AND LP_REJ = 0 ORDER BY NR_DOWODU")
                           .arg(year())),
                  (QStringList{QStringLiteral("100|70.0000|0.0000|KP/1|0|1"),
                               QStringLiteral("100|7.0000|0.0000|KP/9|5|1"),
                               QStringLiteral("100|0.0000|30.0000|KW/1|0|1")}));
        // The new lines carry the document's date in every date and the database user.
        EXPECT_EQ(
            rows(QStringLiteral("SELECT COUNT(*) FROM FK_%1 WHERE REJ = 7 AND LP_REJ = 0 AND WSK = 0 AND "
                                "DATA_FAKTURY = DATA AND DATA_WPLYWU = DATA AND TERM_ZAPL = DATA AND "
                                "DATA_FAKOR = DATA AND DATA_ZAPL = DATA AND OPERATOR = 'SYSDBA' AND KOD = 0 "
                                "AND RODZ_REK = 0 AND KWOTA_WALUTA = 0")
                     .arg(year())),
            QStringList{QStringLiteral("2")});
        // Debit 1077 is 70 + 7 + 1000: the made line, the kept line and register 8. The turnover
        // has to be summed after the lines are remade, or the old 999 would count. A run that
        // added to the stored balance would reach 2154 the second time.
        EXPECT_EQ(
            rows(QStringLiteral("SELECT KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA, NAZWA, TYP, K_SYNT FROM "
                                "FKMIES%1 WHERE KONTO = '100' AND ROKMC = '%1.05'")
                     .arg(year())),
            QStringList{QStringLiteral("0.0000|0.0000|1077.0000|30.0000|Kasa główna|B|100")});
    }
}

TEST_F(LedgerViews, ReceivableLimitsFromSales) {
    // Contractor 11 has payer 10 but longer terms of its own, so its limit shows whose sales and
    // whose terms are used.
    struct Contractor {
        int kod, payer, terms;
        const char* kind;
    } contractors[] = {{10, 0, 14, "O"}, {11, 10, 30, "O"}, {12, 0, 7, "U"}, {13, 0, 21, "O"}};
    for (const Contractor& c : contractors)
        exec(QStringLiteral(
                 "INSERT INTO KARTOD (KOD, NAZWA, PLATNIK, TERM_ZAPL, TYP) VALUES (%1, 'K%1', %2, %3, '%4')")
                 .arg(c.kod)
                 .arg(c.payer)
                 .arg(c.terms)
                 .arg(QString::fromLatin1(c.kind)));
    // (contractor, kind, value, invoice date, archived)
    const char* settlements[] = {
        "10, 2, 1000, '2024-05-16', 0", // the earliest sale of the range: 45 days before its end
        "10, 2, 350, '2024-06-20', 1",  // archived
        "12, 2, 1000, '2024-06-10', 0",
        "11, 2, -50, '2024-06-25', 0",  // a negative sum sets nothing
        "10, 1, 5000, '2024-06-01', 0", // a purchase
        "13, 2, 800, '2024-04-01', 0",  // before the range
    };
    for (const char* s : settlements) {
        const QString v = QString::fromLatin1(s);
        exec(QStringLiteral("INSERT INTO ZAPLATY (KOD, ROBR, WARTOSC, DATA_FAKTURY, NUMFAK) VALUES (") +
             v.section(u',', 0, 3) + QStringLiteral(", 'F')"));
        // The row is found by its value alone, so an archived sample needs a value no other row
        // has: 350 is unique, while 1000 would mark two rows.
        if (v.section(u',', 4).trimmed() == u"1")
            exec(QStringLiteral("UPDATE ZAPLATY SET WSK_ARCH = 1 WHERE WARTOSC = ") + v.section(u',', 2, 2));
    }
    // Without bands the expected limit is sales times terms divided by 90, to two places: 1000 *
    // 14 / 90 = 155.56 for contractor 10. Contractor 11 takes its payer's sales with its own
    // terms: 1000 * 30 / 90 = 333.33. Archive value 1 adds the archived 350 to the rest, 1350 * 14
    // / 90 = 210, and value 2 sets nothing here. With bands the divisor is 60: 1000 * 14 / 60 =
    // 233.33.
    struct Case {
        bool banded;
        const char* archived;
        const char* expected; // LIMIT_NAL of 10, 11, 12, 13
    } cases[] = {
        {false, "0", "155.5600|333.3300|77.7800|5.0000"},
        {false, "1", "210.0000|450.0000|77.7800|5.0000"},
        {false, "2", "1.0000|1.0000|1.0000|5.0000"},
        // 45 days between the earliest sale and the end of the range: a 60-day band, the contractor
        // alone, one of kind "U" left out
        {true, "0", "233.3300|1.0000|1.0000|5.0000"},
        {true, "1", "315.0000|1.0000|1.0000|5.0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.banded ? "banded " : "") + c.archived);
        // A limit with nothing to set is left alone, so each case starts from known values: a 1 in
        // the result, or the 5 of contractor 13, means untouched.
        exec(QStringLiteral("UPDATE KARTOD SET LIMIT_NAL = IIF(KOD = 13, 5, 1)"));
        // The option shapes the procedure's text, so it must be set before the procedures are made
        // again; alone it would not change the one in the database.
        core::setProfileOption(QStringLiteral("UsesAgeBandedReceivableLimits"), c.banded);
        schema::CreateProceduresLedgerViews(dm(), year());
        exec(QStringLiteral("EXECUTE PROCEDURE P_USTAL_LIMITNAL_NEW('2024-05-01', '2024-06-30', ") +
             QString::fromLatin1(c.archived) + u')');
        EXPECT_EQ(
            rows(QStringLiteral("SELECT LIST(LIMIT_NAL, '|') FROM (SELECT LIMIT_NAL FROM KARTOD WHERE KOD "
                                "BETWEEN 10 AND 13 ORDER BY KOD)")),
            QStringList{QString::fromLatin1(c.expected)});
    }
    EXPECT_EQ(ui().messages(), QStringList());
}

TEST_F(LedgerViews, ExtendedRightsPerWarehouseAndRegister) {
    // Sixty characters with Polish letters, which the procedure's name column has to return whole.
    const QString longName = QStringLiteral("Magazyn wyrobów gotowych i półproduktów przy ulicy Długiej 1");
    exec(
        QStringLiteral("INSERT INTO KIERUNKI (KIERUNEK, NAZWA, WSK) VALUES ('M1', '%1', 'M')").arg(longName));
    exec(QStringLiteral("INSERT INTO KIERUNKI (KIERUNEK, NAZWA, WSK) VALUES ('M2', 'Sklep', 'M')"));
    // Not a warehouse, as WSK is 'K': K1 must be absent from the warehouse lists below.
    exec(QStringLiteral("INSERT INTO KIERUNKI (KIERUNEK, NAZWA, WSK) VALUES ('K1', 'Kierunek', 'K')"));
    exec(QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (7, 'Kasa', 'K')"));
    exec(QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (8, 'Bank', 'B')"));
    // TYP tells what ID points to: 1 a warehouse code, 2 a register number held as text.
    exec(QStringLiteral(
        "INSERT INTO PRAWA_EXT (TYP, LOGUZ, ID, P1, P2, P3, P4, P5) VALUES (1, 'jan', 'M2', 1, 0, 1, 0, 1)"));
    exec(QStringLiteral(
        "INSERT INTO PRAWA_EXT (TYP, LOGUZ, ID, P1, P2, P3, P4, P5) VALUES (2, 'jan', '8', 1, 1, 1, 1, 1)"));
    // A warehouse right whose ID equals register 8: a join on ID without TYP would give that
    // register a second row, 0|1|0|1|0.
    exec(QStringLiteral(
        "INSERT INTO PRAWA_EXT (TYP, LOGUZ, ID, P1, P2, P3, P4, P5) VALUES (1, 'jan', '8', 0, 1, 0, 1, 0)"));
    // M1 has no rights row and still appears, with zeros. Without ORDER BY, the row order is the
    // procedure's own.
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM P_VPRAWAEXT_MAG('jan')")),
              (QStringList{QStringLiteral("M1|") + longName + QStringLiteral("|0|0|0|0|0"),
                           QStringLiteral("M2|Sklep|1|0|1|0|1")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM P_VPRAWAEXT_REJ('jan')")),
              (QStringList{QStringLiteral("7|Kasa|0|0|0|0|0"), QStringLiteral("8|Bank|1|1|1|1|1")}));
    // Without extended rights: every register and warehouse with five zeros.
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM P_VPRAWAEXT_REJ('ewa')")),
              (QStringList{QStringLiteral("7|Kasa|0|0|0|0|0"), QStringLiteral("8|Bank|0|0|0|0|0")}));
    // One NULL flag would make the whole sum NULL, so 0 shows that none of the five is.
    EXPECT_EQ(rows(QStringLiteral("SELECT KIERUNEK, P1 + P2 + P3 + P4 + P5 FROM P_VPRAWAEXT_MAG('ewa')")),
              (QStringList{QStringLiteral("M1|0"), QStringLiteral("M2|0")}));
}

TEST_F(LedgerViews, RightsViewListsUsersRightsAndTheirHistory) {
    exec(QStringLiteral(
        "INSERT INTO MYUSERS (IDUZ, LOGUZ, NAZWISKO, IMIE) VALUES (1, 'jan', 'Kowalski', 'Jan')"));
    exec(QStringLiteral(
        "INSERT INTO MYUSERS (IDUZ, LOGUZ, NAZWISKO, IMIE) VALUES (2, 'ewa', 'Nowak', 'Ewa')"));
    // Described for program 1 only; the same IDPRAWA in program 2 must not borrow the text.
    exec(QStringLiteral(
        "INSERT INTO PRAWA_ID (NR_PROGRAMU, IDPRAWA, OPIS) VALUES (1, 'M101', 'Raport kasowy')"));
    exec(QStringLiteral(
        "INSERT INTO PRAWA_USER (KLUCZ, IDUZ, NR_PROGRAMU, IDPRAWA, NPRAWO) VALUES (1, 1, 1, 'M101', 1)"));
    exec(QStringLiteral(
        "INSERT INTO PRAWA_USER (KLUCZ, IDUZ, NR_PROGRAMU, IDPRAWA, NPRAWO) VALUES (2, 1, 2, 'M101', 0)"));
    // The third change is for M102, which the user does not have in PRAWA_USER, so the view does
    // not show it.
    for (const char* change : {"1, 1, 1, 'M101', 0, 1", "2, 1, 1, 'M101', 1, 0", "3, 1, 2, 'M102', 0, 1"})
        exec(QStringLiteral(
                 "INSERT INTO LOG_PRAWAUSR (KLUCZ, IDUZ, NR_PROGRAMU, IDPRAWA, NPRAWO_BYLO, NPRAWO_JEST) "
                 "VALUES (") +
             QString::fromLatin1(change) + u')');
    // A right is repeated for each of its changes. A right without changes or description stays,
    // with NULLs, and so does a user without rights. Sorting by NPRAWO_BYLO fixes the sequence of
    // the two M101 rows.
    EXPECT_EQ(rows(QStringLiteral("SELECT IDUZ, NAZWISKO, NR_PROGRAMU, IDPRAWA, OPIS, NPRAWO, NPRAWO_BYLO, "
                                  "NPRAWO_JEST FROM VPRAWA_USER ORDER BY IDUZ, NR_PROGRAMU, NPRAWO_BYLO")),
              (QStringList{QStringLiteral("1|Kowalski|1|M101|Raport kasowy|1|0|1"),
                           QStringLiteral("1|Kowalski|1|M101|Raport kasowy|1|1|0"),
                           QStringLiteral("1|Kowalski|2|M101|<null>|0|<null>|<null>"),
                           QStringLiteral("2|Nowak|<null>|<null>|<null>|<null>|<null>|<null>")}));
}

} // namespace
