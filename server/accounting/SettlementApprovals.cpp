// Lists of settlement items for decisions taken in windows: approval for
// payment, open prepayments, correction items for compensation, open items of
// one side and deduction notes not yet matched to an invoice.

#include "server/accounting/SettlementProcedures.h"
#include "server/accounting/SettlementSql.h"

#include "core/params/InstallationProfile.h"

namespace server::settlements {

namespace {
// An open item: value sum and payment sum differ by more than 0.001.
const char* const kOpenGroup = "ABS(SUM(COALESCE(Z.WARTOSC, 0)) - SUM(COALESCE(Z.ZAPLATA, 0))) > 0.001";

// The correction-like lists grouped per document with the corrected invoice's number.
QString compensationList(const QString& name, const QString& parameters, const QString& rows,
                         const QString& declarations, const QString& body) {
    // The pieces meet in one text before WithTypes runs, so a {NRFA} in any of them is filled too.
    // "rows" is joined with AND behind the side and FV tests, so an OR inside it needs its own
    // parentheses or it would bypass them. "declarations" lands between AS and BEGIN. "body" runs
    // once per group and must issue SUSPEND itself, or the procedure returns nothing. A document
    // worth 100 with 40 paid gives ILE_ZOSTALO 60, and one paid in full falls out at HAVING. Rows
    // of one document with different NR_PACZKI stay separate groups.
    return WithTypes(
        QStringLiteral("CREATE OR ALTER PROCEDURE ") + name + QStringLiteral(" (") + parameters +
        QStringLiteral(")\n"
                       "RETURNS (KOD DOM_INT, NAZWA VARCHAR(50), DATA_FAKTURY DATE, NUMFAK {NRFA}, "
                       "NUMPOFAK {NRFA},\n"
                       "  NR_PACZKI DOM_INT, WARTOSC NUMERIC(12,2), ILE_ZOSTALO NUMERIC(12,2))\n"
                       "AS\n") +
        declarations +
        QStringLiteral("BEGIN\n"
                       "  FOR SELECT Z.KOD, K.NAZWA, Z.DATA_FAKTURY, Z.NUMFAK, Z.NUMPOFAK, Z.NR_PACZKI,\n"
                       "             SUM(COALESCE(Z.WARTOSC, 0)),\n"
                       "             SUM(COALESCE(Z.WARTOSC, 0)) - SUM(COALESCE(Z.ZAPLATA, 0))\n"
                       "      FROM ZAPLATY Z LEFT JOIN KARTOD K ON K.KOD = Z.KOD\n"
                       "      WHERE Z.ROBR = :PROBR AND (Z.FV IS NULL OR Z.FV <> 7) AND ") +
        rows +
        QStringLiteral("\n"
                       "      GROUP BY Z.KOD, K.NAZWA, Z.DATA_FAKTURY, Z.NUMFAK, Z.NUMPOFAK, "
                       "Z.NR_PACZKI\n"
                       "      HAVING ") +
        QLatin1String(kOpenGroup) +
        QStringLiteral("\n"
                       "      INTO :KOD, :NAZWA, :DATA_FAKTURY, :NUMFAK, :NUMPOFAK, :NR_PACZKI,\n"
                       "           :WARTOSC, :ILE_ZOSTALO\n"
                       "  DO\n"
                       "  BEGIN\n") +
        body +
        QStringLiteral("  END\n"
                       "END"));
}
} // namespace

// PMETODA 2 reads side 3, other methods side 1. PKTORE 2 takes rows whatever their mark; 0 takes
// the unmarked and 1 the marked ones, by DO_KASY for method 1 and by DO_PRZEL for methods 0 and 2.
// The due-date range filters rows before they are summed, so the sums cover only the rows inside
// it. DO_PRZEL is a grouping key, so a document with mixed marks comes out once per mark. The
// lookup variables are cleared in each pass because a SELECT INTO that finds no row leaves the
// previous contractor's values in place.
QString P_ZATWDOPLACENIA() {
    // The cash-approval columns carry the group's own marks, so that the
    // cash mode, which selects on them, shows what it selected.
    return WithTypes(QStringLiteral(
        "CREATE OR ALTER PROCEDURE P_ZATWDOPLACENIA (PMETODA DOM_INT, PKTORE DOM_INT, PDATA1 DATE, PDATA2 "
        "DATE)\n"
        "RETURNS (KOD DOM_INT, NAZWA VARCHAR(50), TERM_ZAPL DATE, NUMFAK {NRFA}, DATA_FAKTURY DATE,\n"
        "  DATA_WPLYWU DATE, DATA_ZAKUPU DATE, WARTOSC NUMERIC(12,2), ZAPLATA NUMERIC(12,2), REJ DOM_INT,\n"
        "  DO_PRZEL CHAR(1), D_PRZEL DATE, DO_KASY CHAR(1), D_KASY DATE, MIEJSCE VARCHAR(30), ULICA "
        "VARCHAR(40),\n"
        "  FANO DOM_INT, STATUS {NRFA})\n"
        "AS\n"
        "DECLARE VARIABLE STRONA INTEGER;\n"
        "DECLARE VARIABLE KODSTATUSU VARCHAR(3);\n"
        "BEGIN\n"
        "  STRONA = 1;\n"
        "  IF (PMETODA = 2) THEN STRONA = 3;\n"
        "  FOR SELECT Z.KOD, Z.REJ, Z.NUMFAK, Z.DATA_FAKTURY, Z.FANO, Z.DO_PRZEL, MAX(Z.D_PRZEL),\n"
        "             MIN(Z.TERM_ZAPL), MIN(Z.DATA_WPLYWU), SUM(COALESCE(Z.WARTOSC, 0)),\n"
        "             SUM(COALESCE(Z.ZAPLATA, 0)), COALESCE(MAX(Z.DO_KASY), ' '), MAX(Z.D_KASY)\n"
        "      FROM ZAPLATY Z\n"
        "      WHERE Z.WSK_ARCH = 0 AND Z.ROBR = :STRONA AND Z.TERM_ZAPL BETWEEN :PDATA1 AND :PDATA2\n"
        "        AND (:PKTORE = 2\n"
        "          OR (:PMETODA IN (0, 2) AND :PKTORE = 0 AND (Z.DO_PRZEL IS NULL OR Z.DO_PRZEL <> 'T'))\n"
        "          OR (:PMETODA IN (0, 2) AND :PKTORE = 1 AND Z.DO_PRZEL = 'T')\n"
        "          OR (:PMETODA = 1 AND :PKTORE = 0 AND (Z.DO_KASY IS NULL OR Z.DO_KASY <> 'T'))\n"
        "          OR (:PMETODA = 1 AND :PKTORE = 1 AND Z.DO_KASY = 'T'))\n"
        "      GROUP BY Z.KOD, Z.REJ, Z.NUMFAK, Z.DATA_FAKTURY, Z.FANO, Z.DO_PRZEL\n"
        "      INTO :KOD, :REJ, :NUMFAK, :DATA_FAKTURY, :FANO, :DO_PRZEL, :D_PRZEL,\n"
        "           :TERM_ZAPL, :DATA_WPLYWU, :WARTOSC,\n"
        "           :ZAPLATA, :DO_KASY, :D_KASY\n"
        "  DO\n"
        "  BEGIN\n"
        "    NAZWA = NULL;\n"
        "    MIEJSCE = NULL;\n"
        "    ULICA = NULL;\n"
        "    SELECT NAZWA, MIEJSCE, ULICA FROM KARTOD WHERE KOD = :KOD INTO :NAZWA, :MIEJSCE, :ULICA;\n"
        "    DATA_ZAKUPU = NULL;\n"
        "    KODSTATUSU = NULL;\n"
        "    SELECT MAX(DATA_DWP), MAX(STATUS) FROM REJZAK WHERE KOD = :KOD AND NUMFAK = :NUMFAK\n"
        "      INTO :DATA_ZAKUPU, :KODSTATUSU;\n"
        "    STATUS = '';\n"
        "    IF (KODSTATUSU IS NOT NULL) THEN\n"
        "      SELECT FIRST 1 COALESCE(OPIS, '') FROM STAT_FA WHERE STATUS = :KODSTATUSU INTO :STATUS;\n"
        "    SUSPEND;\n"
        "  END\n"
        "END"));
}

QString P_SALDOPP() {
    // PFANO 56 asks for kinds 5 and 6 together. The query then lets in every FANO from 5 up, and
    // this test keeps 5 and 6 but admits a higher kind only when its number is '*' or starts with
    // PP. With PFANO 6 the last clause is false, so the number alone decides.
    QString filter = QStringLiteral("TRIM(TRAILING FROM NUMFAK) = '*' OR NUMFAK STARTING WITH 'PP' OR FANO = "
                                    "5 OR (PFANO = 56 AND FANO = 6)");
    // Card-settlement imports leave their prepayments under other numbers: every open item counts.
    if (core::UsesPolcardImport()) filter = QStringLiteral("1 = 1");
    // The balance is payment less value, the reverse of the compensation lists: a prepayment of
    // 500 with no value gives 500, while a value of 100 with 30 paid gives -70. The filter runs in
    // the loop on the fetched variables, which is why FANO is fetched and declared although it is
    // not returned.
    return WithTypes(
        QStringLiteral("CREATE OR ALTER PROCEDURE P_SALDOPP (PFANO DOM_INT, PROBR DOM_INT)\n"
                       "RETURNS (KOD DOM_INT, NAZWA VARCHAR(50), DATA_FAKTURY DATE, NUMFAK {NRFA}, "
                       "NR_PACZKI DOM_INT,\n"
                       "  WARTOSC NUMERIC(12,2), ILE_ZOSTALO NUMERIC(12,2))\n"
                       "AS\n"
                       "DECLARE VARIABLE FANO DOM_INT;\n"
                       "BEGIN\n"
                       "  FOR SELECT Z.KOD, K.NAZWA, Z.DATA_FAKTURY, Z.NUMFAK, Z.NR_PACZKI, Z.FANO,\n"
                       "             SUM(COALESCE(Z.WARTOSC, 0)),\n"
                       "             SUM(COALESCE(Z.ZAPLATA, 0)) - SUM(COALESCE(Z.WARTOSC, 0))\n"
                       "      FROM ZAPLATY Z LEFT JOIN KARTOD K ON K.KOD = Z.KOD\n"
                       "      WHERE Z.WSK_ARCH = 0 AND Z.ROBR = :PROBR\n"
                       "        AND ((:PFANO = 56 AND Z.FANO >= 5) OR (:PFANO <> 56 AND Z.FANO = :PFANO))\n"
                       "      GROUP BY Z.KOD, K.NAZWA, Z.DATA_FAKTURY, Z.NUMFAK, Z.NR_PACZKI, Z.FANO\n"
                       "      HAVING ") +
        QLatin1String(kOpenGroup) +
        QStringLiteral("\n"
                       "      INTO :KOD, :NAZWA, :DATA_FAKTURY, :NUMFAK, :NR_PACZKI, :FANO,\n"
                       "           :WARTOSC, :ILE_ZOSTALO\n"
                       "  DO\n"
                       "    IF (") +
        filter +
        QStringLiteral(") THEN SUSPEND;\n"
                       "END"));
}

// HAVING alone decides which groups come out, since the body suspends without a test. A row whose
// WSK_ARCH is null fails the equality and is left out.
QString P_KOMPENKOR() {
    return compensationList(QStringLiteral("P_KOMPENKOR"), QStringLiteral("PROBR DOM_INT"),
                            QStringLiteral("Z.WSK_ARCH = 0 AND Z.FANO IN (1, 2)"), QString(),
                            QStringLiteral("    SUSPEND;\n"));
}

// A null WSK_ARCH counts as 0 here, and only the value 9 is shut out. RESZTA adds up all rows of
// the corrected invoice on the same side: value 1000 with 900 paid leaves 100 and the correction
// is listed, with 1000 paid it is not. When no row carries the number in NUMPOFAK the sum is null,
// the comparison is not true, and the correction is skipped.
QString P_KOMPENKOR1() {
    // Only corrections whose corrected invoice still has something to pay.
    return compensationList(
        QStringLiteral("P_KOMPENKOR1"), QStringLiteral("PROBR DOM_INT"),
        QStringLiteral("COALESCE(Z.WSK_ARCH, 0) <> 9 AND Z.FANO IN (1, 2)"),
        QStringLiteral("DECLARE VARIABLE RESZTA NUMERIC(18,4);\n"),
        QStringLiteral("    RESZTA = NULL;\n"
                       "    SELECT SUM(COALESCE(WARTOSC, 0)) - SUM(COALESCE(ZAPLATA, 0)) FROM ZAPLATY\n"
                       "      WHERE KOD = :KOD AND ROBR = :PROBR AND NUMFAK = :NUMPOFAK\n"
                       "      INTO :RESZTA;\n"
                       "    IF (RESZTA > 0) THEN SUSPEND;\n"));
}

// Leaving out I, or passing 0, lists FANO 0; another number lists the remaining kinds, and a null
// FANO matches neither. The test in the body comes after the balance has been stored with two
// decimals: a difference of 0.003 passes the 0.001 limit in HAVING, becomes 0.00 in ILE_ZOSTALO
// and is dropped here.
QString PWM_KOMP() {
    return compensationList(
        QStringLiteral("PWM_KOMP"), QStringLiteral("PROBR DOM_INT, I DOM_INT = 0"),
        QStringLiteral(
            "COALESCE(Z.WSK_ARCH, 0) <> 9 AND ((:I = 0 AND Z.FANO = 0) OR (:I <> 0 AND Z.FANO <> 0))"),
        QString(), QStringLiteral("    IF (ILE_ZOSTALO <> 0) THEN SUSPEND;\n"));
}

// Returns single payment rows, not sums, so a note paid in two parts appears twice, each with its
// own KLUCZ. The row that hides a note must share its contractor, side and number, be of a kind
// other than 6 and have a value other than zero; its archive flag is not looked at, so an archived
// invoice hides the note as well.
QString P_DANE6POTRACENIA() {
    // A deduction note that was later entered as an invoice of the same
    // number is no longer offered.
    return WithTypes(QStringLiteral(
        "CREATE OR ALTER PROCEDURE P_DANE6POTRACENIA (PKOD DOM_INT, PROBR DOM_INT)\n"
        "RETURNS (NR_KASY DOM_INT, NR_NOTY DOM_NRFA, DATA_ZAPL DATE, ZAPLATA NUMERIC(12,2), DOW_ZAPL "
        "{NRFA},\n"
        "  KOD DOM_INT, KLUCZ DOM_INT, NR_PACZKI2 DOM_INT)\n"
        "AS\n"
        "BEGIN\n"
        "  FOR SELECT Z.NR_KASY, Z.NUMFAK, Z.DATA_ZAPL, Z.ZAPLATA, Z.DOW_ZAPL, Z.KOD, Z.KLUCZ, Z.NR_PACZKI2\n"
        "      FROM ZAPLATY Z\n"
        "      WHERE Z.KOD = :PKOD AND Z.ROBR = :PROBR AND Z.WSK_ARCH = 0 AND Z.FANO = 6\n"
        "        AND COALESCE(Z.ZAPLATA, 0) <> 0\n"
        "        AND NOT EXISTS (SELECT 1 FROM ZAPLATY F\n"
        "                        WHERE F.KOD = Z.KOD AND F.ROBR = Z.ROBR AND F.NUMFAK = Z.NUMFAK\n"
        "                          AND F.FANO <> 6 AND COALESCE(F.WARTOSC, 0) <> 0)\n"
        "      INTO :NR_KASY, :NR_NOTY, :DATA_ZAPL, :ZAPLATA, :DOW_ZAPL, :KOD, :KLUCZ, :NR_PACZKI2\n"
        "  DO\n"
        "    SUSPEND;\n"
        "END"));
}

} // namespace server::settlements
