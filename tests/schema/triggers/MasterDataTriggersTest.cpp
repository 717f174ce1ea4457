// Field-by-field history of master data, the contractor deletion guard, the
// row histories of discounts, rights and foreign codes, and the change queue.
#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "schema/procedures/Triggers.h"
#include "tests/schema/triggers/TriggersFixture.h"

using namespace triggertest;

namespace {

using MasterDataTriggers = TriggerDb;

// The limit goes by calendar year, counted from today's date, so the cases stay on both sides of
// it whenever the test runs. In 2024 an invoice of 2019-12-31 would still block the deletion, and
// one of 2018-12-31 would not.
TEST_F(MasterDataTriggers, AContractorWithInvoicesOfTheLastFiveYearsCannotBeDeleted) {
    const int now = QDate::currentDate().year();
    struct Case {
        const char* name;
        int invoiceYearsBack; // -1: no invoice
        bool payersInvoice;   // the invoice belongs to the contractor's payer
        bool blocked;
    } cases[] = {
        {"own invoice five years back", 5, false, true},
        {"own invoice six years back", 6, false, false},
        {"own invoice this year", 0, false, true},
        {"payer's invoice five years back", 5, true, true},
        {"payer's invoice six years back", 6, true, false},
        {"no invoice", -1, false, false},
    };
    // The cases get contractors 501 to 506, and the checks after the loop name 501, 502 and 503
    // outright. A case added in front of these or moved would shift the numbers under them.
    int code = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The payer's code lies 1000 above the contractor's, so 504 has payer 1504 and the two
        // ranges do not meet. No card is made for the payer; the guard has to find its invoices by
        // the code in PLATNIK alone.
        const int contractor = ++code, payer = code + 1000;
        exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, PLATNIK) VALUES (%1, 'Odbiorca', %2)")
                 .arg(contractor)
                 .arg(c.payersInvoice ? payer : 0));
        if (c.invoiceYearsBack >= 0)
            exec(QStringLiteral("INSERT INTO ZAPLATY (ROBR, KOD, NUMFAK, DATA_FAKTURY) VALUES (2, %1, 'F', "
                                "DATE '%2-12-31')")
                     .arg(c.payersInvoice ? payer : contractor)
                     .arg(now - c.invoiceYearsBack));
        // The text is empty when the deletion went through, so it tells both outcomes apart. The
        // count below confirms them from the table itself.
        const QString refused = refusal(QStringLiteral("DELETE FROM KARTOD WHERE KOD = %1").arg(contractor));
        if (c.blocked)
            EXPECT_TRUE(
                refused.contains(QString::fromUtf8("Nie można usunąć kontrahenta który ma faktury (5 lat)")))
                << refused.toStdString();
        else
            EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT COUNT(*) FROM KARTOD WHERE KOD = %1").arg(contractor)).toInt(),
            c.blocked ? 1 : 0);
    }
    // The deletion that went through is logged.
    EXPECT_EQ(rows(QStringLiteral("SELECT OPIS, POLE, WARTOSC, OLD_WART FROM LOG_KARTOD WHERE KOD = 502")),
              QStringList{QStringLiteral("SKASOWANIE|KOD|0|502")});

    // The take-over that replaces the contractors marks its own transaction:
    // there the guard steps aside (any connection may set the mark: it
    // guards data against a slip, not a right); the next transaction is
    // guarded again, and so is one with another value.
    const QString marked =
        QStringLiteral("EXECUTE BLOCK AS BEGIN RDB$SET_CONTEXT('USER_TRANSACTION', 'KARTOD_TAKEOVER', '%1'); "
                       "DELETE FROM KARTOD WHERE KOD = %2; END");
    // Contractor 501 is still there because its invoice blocked the first case. The mark with the
    // value 0 must not open the guard, so the same contractor is left for the next line, where the
    // value 1 lets it go.
    EXPECT_FALSE(refusal(marked.arg(QStringLiteral("0")).arg(501)).isEmpty());
    EXPECT_EQ(refusal(marked.arg(QStringLiteral("1")).arg(501)), QString());
    EXPECT_FALSE(refusal(QStringLiteral("DELETE FROM KARTOD WHERE KOD = 503")).isEmpty());
    // Of the two, 501 went with the mark and 503, which has an invoice of this year, stayed.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KARTOD WHERE KOD IN (501, 503)")).toInt(), 1);
}

TEST_F(MasterDataTriggers, AContractorChangeIsLoggedFieldByField) {
    // The blank street, the payment number 0 and the missing phone are chosen on purpose. They are
    // the old values for which the cases below expect different treatment: the first two are
    // filled in without a trace, the phone is logged.
    exec(QStringLiteral(
        "INSERT INTO KARTOD (KOD, NAZWA, ULICA, MIEJSCE, JAKPLACI, TERM_ZAPL, STATUS_VAT, TELEFON) "
        "VALUES (9, 'Gamma', '', 'Opole', 0, 14, 'Czynny', NULL)"));
    // The row keeps its changes from case to case, so the order counts. Nowa, filled in silently
    // by the first case, is the old value in the second; in the same way JAKPLACI goes from 0 to 2
    // unlogged and then from 2 to 3 logged.
    struct Case {
        const char* set;
        const char* expected; // OPIS|POLE|WARTOSC|OLD_WART rows, ";"-joined
    } cases[] = {
        {"ULICA = 'Nowa'", ""}, // a blank street filled in
        {"ULICA = 'Stara'", "MODYFIKACJA|ULICA|Stara|Nowa"},
        {"MIEJSCE = 'Nysa', NAZWA = 'Gamma 2'",
         "MODYFIKACJA|MIEJSCE|Nysa|Opole;MODYFIKACJA|NAZWA|Gamma 2|Gamma"},
        {"STATUS_VAT = 'Zwolniony'", "BIALA LISTA|status_vat|Zwolniony|Czynny"},
        {"JAKPLACI = 2", ""}, // the old number was 0
        {"JAKPLACI = 3, TERM_ZAPL = 30", "MODYFIKACJA|JAKPLACI|3|2;MODYFIKACJA|TERM_ZAPL|30|14"},
        {"TELEFON = '600100200'", "MODYFIKACJA|TELEFON|600100200|<null>"}, // logged on any change
        {"UWAGI = 'nie logowane'", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        exec(QStringLiteral("DELETE FROM LOG_KARTOD"));
        exec(QStringLiteral("UPDATE KARTOD SET ") + QLatin1String(c.set) + QStringLiteral(" WHERE KOD = 9"));
        // A case that changes two columns gives two rows, and sorting by POLE puts them in a fixed
        // order, such as MIEJSCE before NAZWA.
        EXPECT_EQ(rows(QStringLiteral("SELECT OPIS, POLE, WARTOSC, OLD_WART FROM LOG_KARTOD ORDER BY POLE"))
                      .join(u';'),
                  QString::fromUtf8(c.expected));
        // The test on the first character separates an empty expectation from a filled one:
        // without history rows DISTINCT returns nothing, otherwise one contractor and one operator
        // must cover them.
        EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT KOD, OPERATOR FROM LOG_KARTOD")).join(u';'),
                  QLatin1String(*c.expected ? "9|SYSDBA" : ""));
    }
}

TEST_F(MasterDataTriggers, OtherMasterDataKeepTheirHistory) {
    exec(QStringLiteral("INSERT INTO NAZCENY (ID, NAZWA, CZYVAT) VALUES ('7', 'Hurt', 0)"));
    exec(QStringLiteral(
             "INSERT INTO KONTA%1 (KONTO, NAZWA, TYP, K_SYNT) VALUES ('201-1', 'Odbiorcy', 'A', '')")
             .arg(year()));
    exec(QStringLiteral("INSERT INTO PARAMETRY (LOKALIZACJA, SEKCJA, NAZWA, PSTRING, PINTEGER) VALUES "
                        "('GLOBAL', 'FK', 'P1', 'a', 1)"));
    exec(QStringLiteral(
        "INSERT INTO OBCYAS (KOD, ASORT, KOD_ODB, NAZWA_ODB) VALUES (7, 'A1', 'X1', 'Nazwa')"));
    // The history is not cleared between these cases, so the queries after a deletion pick their
    // row by OPIS or UWAGI. The updates must also run before the deletions of the same table. POLE
    // holds the trigger's own text and not always the column name: CZYVAT is logged as CZYZVAT.
    struct Case {
        const char* change;
        const char* query;
        const char* expected;
    } cases[] = {
        {"UPDATE NAZCENY SET CZYVAT = 1, WZOR = 'W' WHERE ID = '7'",
         "SELECT ID, OPIS, POLE, WARTOSC, OLD_WART FROM LOG_NAZCENY ORDER BY POLE",
         "7|MODYFIKACJA|CZYZVAT|1|0;7|MODYFIKACJA|WZOR|W|"},
        {"DELETE FROM NAZCENY WHERE ID = '7'",
         "SELECT ID, OPIS, POLE, WARTOSC, OLD_WART FROM LOG_NAZCENY WHERE OPIS = 'SKASOWANIE'",
         "7|SKASOWANIE|ID||7"},
        {"UPDATE KONTA%1 SET NAZWA = 'Odbiorcy krajowi', K_SYNT = '201'",
         "SELECT ROK, KONTO, POLE, WARTOSC, OLD_WART FROM LOG_KONTA",
         "%1|201-1|NAZWA|Odbiorcy krajowi|Odbiorcy"},
        {"UPDATE PARAMETRY SET PINTEGER = 2 WHERE NAZWA = 'P1'",
         "SELECT LOKALIZACJA, SEKCJA, NAZWA, POLE, WARTOSC, OLD_WART FROM LOG_PARAMETRY",
         "GLOBAL|FK|P1|Pinteger|2|1"},
        {"UPDATE OBCYAS SET KOD_ODB = 'X2'", "SELECT UWAGI, KOD_ODB FROM LOG_OBCYAS ORDER BY UWAGI",
         "BYLO|X1;TERAZ JEST|X2"},
        {"DELETE FROM OBCYAS", "SELECT UWAGI, KOD_ODB FROM LOG_OBCYAS WHERE UWAGI = 'SKASOWANO'",
         "SKASOWANO|X2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Just the KONTA case contains the marker. A plain replace leaves the other texts as they
        // are, whereas QString::arg would warn about a missing place marker.
        exec(QString::fromLatin1(c.change).replace(QStringLiteral("%1"), year()));
        EXPECT_EQ(rows(QString::fromLatin1(c.query)).join(u';'),
                  QString::fromLatin1(c.expected).replace(QStringLiteral("%1"), year()));
    }
    // A pair of foreign-code history rows shares one id of the history sequence.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT ID) FROM LOG_OBCYAS")).toInt(), 2);
}

TEST_F(MasterDataTriggers, DiscountsRightsAndOperatorsKeepTheirHistoryAndStamps) {
    exec(QStringLiteral(
        "INSERT INTO RABATY (KOD, ASORT, GRUPA, UPUST, CENA, ID_AKCJI) VALUES (7, 'A1', '*', 5, 0, 'AK')"));
    exec(QStringLiteral("UPDATE RABATY SET UPUST = 7"));
    exec(QStringLiteral("DELETE FROM RABATY"));
    // The discount goes from 5 to 7 and is then deleted. The deletion row therefore shows an empty
    // ASORT and 0 as the new values, with A1 and 7 as the old ones.
    EXPECT_EQ(rows(QStringLiteral("SELECT OPIS, KOD, ID_AKCJI, ASORT, OLD_ASORT, CAST(UPUST AS INTEGER), "
                                  "CAST(OLD_UPUST AS INTEGER) FROM LOG_RABATY ORDER BY OPIS")),
              (QStringList{QStringLiteral("MODYFIKACJA|7|AK|A1|A1|7|5"),
                           QStringLiteral("SKASOWANIE|7|AK||A1|0|7")}));

    // The id 77 and the counters of 5 must not survive the insert. GEN_ID with a step of 0 reads
    // the sequence without moving it, so the comparison shows that the id came from there.
    exec(QStringLiteral("INSERT INTO MYUSERS (IDUZ, LOGUZ, LOG_HA, LOG_FK) VALUES (77, 'JAN', 5, 5)"));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT IDUZ = GEN_ID(GEN_IDUZ, 0), LOG_HA, LOG_FK, LOG_ST, LOG_KO FROM MYUSERS "
                            "WHERE LOGUZ = 'JAN'")),
        QStringList{QStringLiteral("1|0|0|0|0")});

    exec(QStringLiteral("INSERT INTO PRAWA_USER (IDUZ, NR_PROGRAMU, KLUCZ, IDPRAWA, NPRAWO, CPRAWO) VALUES "
                        "(3, 1, 0, 'P_12', 0, '')"));
    EXPECT_EQ(rows(QStringLiteral("SELECT OPERATOR, DATA_WPISU IS NOT NULL, KLUCZ > 0 FROM PRAWA_USER")),
              QStringList{QStringLiteral("SYSDBA|1|1")});
    exec(QStringLiteral("UPDATE PRAWA_USER SET NPRAWO = 1"));
    // Changing the operator alone must add no history, so the one row expected below is from the
    // change of NPRAWO from 0 to 1.
    exec(QStringLiteral("UPDATE PRAWA_USER SET OPERATOR = 'X'"));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT IDUZ, IDPRAWA, NPRAWO_BYLO, NPRAWO_JEST, OPERATOR FROM LOG_PRAWAUSR")),
        QStringList{QStringLiteral("3|P_12|0|1|SYSDBA")});
}

TEST_F(MasterDataTriggers, WithoutTheQueueTableTheQueueOptionLeavesTheHistoryWorking) {
    // The option has to be on before the triggers are created again, so that they are made under
    // it while ZMIANY_ELSE has not been made in this test.
    core::setProfileOption(QStringLiteral("UsesChangeQueue"), true);
    schema::CreateTriggers(dm(), year());
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA) VALUES (3, 'Epsilon')"));
    exec(QStringLiteral("UPDATE KARTOD SET NAZWA = 'Eta' WHERE KOD = 3"));
    EXPECT_EQ(rows(QStringLiteral("SELECT POLE, WARTOSC, OLD_WART FROM LOG_KARTOD")),
              QStringList{QStringLiteral("NAZWA|Eta|Epsilon")});
}

// Provides what the test above goes without: the queue table. The option comes first, then the
// definitions that EnsureTable works from, then the table, and the triggers last, so that they are
// created with the table in place.
class ChangeQueue : public TriggerDb {
protected:
    void SetUp() override {
        TriggerDb::SetUp();
        core::setProfileOption(QStringLiteral("UsesChangeQueue"), true);
        schema::TdmStartBazy start;
        start.LoadDefinitions();
        start.EnsureTable(dm(), QStringLiteral("ZMIANY_ELSE"));
        schema::CreateTriggers(dm(), year());
        // A fatal failure in SetUp keeps googletest from running the test body, so the cases do
        // not run against triggers that were created with messages.
        ASSERT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    }
    // Sorting by KLUCZ gives the rows in the order of their keys, which the change of a
    // contractor's code depends on: the old code with status 3 is expected before the new one with
    // 1.
    QStringList queue() {
        return rows(QStringLiteral("SELECT TABELA, ID, STATUS FROM ZMIANY_ELSE ORDER BY KLUCZ"));
    }
};

TEST_F(ChangeQueue, ChangesOfSelectedTablesAreQueuedForTheOutsideProgram) {
    // The cases follow one contractor. With a blank name it is not queued, and once named it
    // counts as new with status 1. Making it inactive gives 3, the same as a deletion, and making
    // it active again gives 2. For ETYKIETY the numbers differ: there a deletion gives 2.
    struct Case {
        const char* change;
        const char* queued;
    } cases[] = {
        {"INSERT INTO KARTOD (KOD, NAZWA) VALUES (123456, ' ')", ""},
        {"UPDATE KARTOD SET NAZWA = 'Delta' WHERE KOD = 123456", "KARTOD|123456|1"},
        {"UPDATE KARTOD SET NIEAKTYWNY = 1 WHERE KOD = 123456", "KARTOD|123456|3"},
        {"UPDATE KARTOD SET NIEAKTYWNY = 0, MIEJSCE = 'Ełk' WHERE KOD = 123456", "KARTOD|123456|2"},
        {"UPDATE KARTOD SET KOD = 654321 WHERE KOD = 123456", "KARTOD|123456|3;KARTOD|654321|1"},
        {"DELETE FROM KARTOD WHERE KOD = 654321", "KARTOD|654321|3"},
        {"INSERT INTO ETYKIETY (ASORT, KOD) VALUES ('E1', 1)", "ETYKIETY|E1|1"},
        {"DELETE FROM ETYKIETY", "ETYKIETY|E1|2"},
        {"INSERT INTO ZZAMSPRZ (NR_PACZKI, WYSLANE) VALUES (31, 0)", ""},
        {"UPDATE ZZAMSPRZ SET NR_ZAMOW = 'Z/1'", ""}, // no dispatch row
        {"INSERT INTO KIERUNKI (KIERUNEK, NAZWA) VALUES ('M1', 'Magazyn')", "KIERUNKI|M1|1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Emptied before each change, so a case sees its own rows and an empty expectation really
        // means that nothing was queued.
        exec(QStringLiteral("DELETE FROM ZMIANY_ELSE"));
        exec(QString::fromUtf8(c.change));
        EXPECT_EQ(queue().join(u';'), QLatin1String(c.queued));
    }
}

} // namespace
