// The operators, profiles and the rights catalogue as the operator windows
// read and write them, without the windows.
#include "core/users/Operators.h"
#include "core/users/dDM.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

// Fixture whose helpers write straight into MYUSERS, the table that holds operators (TYP 0) and
// profiles (TYP 1) side by side, so a test can show that the functions it calls tell the two kinds
// of row apart.
class OperatorsLogic : public testsupport::DbTest {
protected:
    // Login and profile are read as Latin-1 and only the name as UTF-8, because the names carry
    // Polish letters. The values are put between quotes in the SQL text, so they must not contain
    // an apostrophe.
    void addOperator(const char* login, const char* name, const char* profile) {
        exec(QStringLiteral("INSERT INTO MYUSERS (TYP, LOGUZ, NAZUZ, PROFIL) VALUES (0, '%1', '%2', '%3')")
                 .arg(QLatin1String(login), QString::fromUtf8(name), QLatin1String(profile)));
    }
    // A profile's row keeps its name in PROFIL, the same column that ties an operator to a
    // profile. The optional login lets a test plant a LOGUZ that belongs to no operator.
    void addProfile(const char* profile, const char* login = "") {
        exec(QStringLiteral("INSERT INTO MYUSERS (TYP, LOGUZ, PROFIL) VALUES (1, '%1', '%2')")
                 .arg(QLatin1String(login), QLatin1String(profile)));
    }
    // Gives a single value as text, so a test that compares several rows folds them into one
    // string with LIST first.
    QString rows(const QString& sql) { return scalar(sql).toString(); }
};

TEST_F(OperatorsLogic, ALoginIsTakenOnlyByAnOperator) {
    addOperator("ANNA", "Nowak Anna", "");
    addProfile("KSIEGOWI", "PIOTR"); // a profile's row names no operator
    EXPECT_TRUE(core::OperatorLoginTaken(QStringLiteral("ANNA")));
    EXPECT_FALSE(core::OperatorLoginTaken(QStringLiteral("PIOTR")));
    // The whole text has to be treated as one login. If it were spliced into the statement, the OR
    // would be true for every row and the login would be reported as taken.
    EXPECT_FALSE(core::OperatorLoginTaken(QStringLiteral("ANNA' OR '1'='1")));
}

TEST_F(OperatorsLogic, OperatorsAreSortedByLoginNameOrProfile) {
    addOperator("ZOSIA", "Adamska Zofia", "KASA");
    addOperator("ADAM", "Zieliński Adam", "BIURO");
    addOperator("EWA", "Kowalska Ewa", "BIURO");
    addProfile("BIURO");
    // Indexed by the sort order: 0 is by login, 1 by name (Adamska, Kowalska, Zieliński), 2 by
    // profile, and 3 gives the login order again. Under 2, EWA and ADAM share BIURO and come out
    // by name, since by login ADAM would be first.
    const char* expected[] = {"ADAM,EWA,ZOSIA", "ZOSIA,EWA,ADAM", "EWA,ADAM,ZOSIA", "ADAM,EWA,ZOSIA"};
    for (int order = 0; order < 4; ++order) {
        QStringList logins;
        // The result is narrowed to the three operators added above, so another row in the list
        // cannot upset the comparison.
        for (const core::OperatorListRow& r : core::OperatorsSorted(order))
            if (QStringList{"ADAM", "EWA", "ZOSIA"}.contains(r.login.trimmed())) logins << r.login.trimmed();
        EXPECT_EQ(logins.join(u','), QString::fromLatin1(expected[order])) << order;
    }
}

TEST_F(OperatorsLogic, AProfileIsMadeThenRenamedWithItsMembers) {
    // The two flags land in HANDEL and FK in that order: true, false is stored as 1:0 here, and
    // false, true as 0:1 after the rename below.
    core::SaveProfile(true, QStringLiteral("BIURO"), QString(), true, false);
    EXPECT_EQ(
        rows(QStringLiteral("SELECT TYP || ':' || HANDEL || ':' || FK FROM MYUSERS WHERE PROFIL='BIURO'")),
        QStringLiteral("1:1:0"));
    EXPECT_TRUE(core::ProfileNames().contains(QStringLiteral("BIURO")));
    addOperator("EWA", "Kowalska Ewa", "BIURO");
    addOperator("ADAM", "Zieliński Adam", "KASA");
    // The old name finds both the profile's own row and its members. EWA is in BIURO, so she gets
    // the new name and the new flags; ADAM is in KASA and must stay there.
    core::SaveProfile(false, QStringLiteral("KSIEGOWOSC"), QStringLiteral("BIURO"), false, true);
    // The inner ORDER BY puts the member's row (TYP 0) ahead of the profile's row (TYP 1) in the
    // folded string.
    EXPECT_EQ(rows(QStringLiteral("SELECT LIST(TYP || ':' || HANDEL || ':' || FK, ',') FROM "
                                  "(SELECT * FROM MYUSERS WHERE PROFIL='KSIEGOWOSC' ORDER BY TYP)")),
              QStringLiteral("0:0:1,1:0:1"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM MYUSERS WHERE PROFIL='BIURO'")), QStringLiteral("0"));
    EXPECT_EQ(rows(QStringLiteral("SELECT PROFIL FROM MYUSERS WHERE LOGUZ='ADAM'")), QStringLiteral("KASA"));
}

TEST_F(OperatorsLogic, TheRightsCatalogueTakesTheRightLinesOfTheMenuList) {
    // A row of this program with an outdated description, which the refresh must overwrite.
    exec(QStringLiteral(
             "INSERT INTO PRAWA_ID (NR_PROGRAMU, IDPRAWA, OPIS) VALUES (%1, 'P_KASA', 'stary opis')")
             .arg(core::TDM::ProgramNumber));
    // The same right under another program number. It must keep its description, which shows that
    // the refresh matches on the program as well as the id.
    exec(QStringLiteral(
        "INSERT INTO PRAWA_ID (NR_PROGRAMU, IDPRAWA, OPIS) VALUES (1, 'P_KASA', 'inny program')"));
    // The id takes the first 15 columns, the filler the next 10, and the description starts after
    // them. The second id is indented and must be stored trimmed; the third has no P_ prefix and
    // must not be stored.
    const QStringList lines = {
        QStringLiteral("P_KASA         xxxxxxxxxxKasa i bank"),
        QStringLiteral("  P_BANK       xxxxxxxxxxPrzelewy"),
        QStringLiteral("KONFIGURACJA   xxxxxxxxxxnie prawo"),
    };
    // P_KASA is updated in place and P_BANK is inserted, which leaves three rows for the query
    // below. They are sorted by program number, so the row of program 1 comes first.
    core::RefreshRightsCatalogue(lines);
    EXPECT_EQ(
        rows(QStringLiteral("SELECT LIST(NR_PROGRAMU || ':' || TRIM(IDPRAWA) || ':' || OPIS, ',') FROM "
                            "(SELECT * FROM PRAWA_ID WHERE IDPRAWA IN ('P_KASA', 'P_BANK', 'KONFIGURACJA') "
                            "ORDER BY NR_PROGRAMU, IDPRAWA)")),
        QStringLiteral("1:P_KASA:inny program,%1:P_BANK:Przelewy,%1:P_KASA:Kasa i bank")
            .arg(core::TDM::ProgramNumber));
}

} // namespace
