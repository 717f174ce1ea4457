// Invoices offered for bank transfers: the unpaid invoices of one contractor
// for the transfer window, the proposal over all contractors, and the payees
// with approved invoices not yet on a transfer.

#include "server/accounting/AccountingProcedureTexts.h"
#include "server/accounting/TransferProcedures.h"

#include "core/params/InstallationProfile.h"

namespace server::transfers {

namespace {

// Fills the {NRFA} and {TRESC} markers that the texts here use to size columns and variables. Each
// of the three procedure functions must pass its finished text through here, because a marker left
// in place is not valid SQL. The context is built on the spot for every call, unlike the VAT
// register procedures, where the caller passes one in.
QString filled(QString text) {
    return ProcContext::current(QString()).fill(std::move(text));
}

// Reads "ZATWFADOPLACENIA" into ZATW (a missing value counts as 0).
const char* const kReadApproval =
    "  ZATW = (SELECT FIRST 1 PINTEGER FROM PARAMETRY\n"
    "          WHERE LOKALIZACJA = 'GLOBAL' AND SEKCJA = 'FK' AND NAZWA = 'ZATWFADOPLACENIA');\n"
    "  ZATW = COALESCE(ZATW, 0);\n";

// Description, status text and split payment of the invoice's first
// purchase-register row with a value; all empty when there is none.
QString descriptionSql(bool withStatusAndSplit) {
    // The four variables are cleared first because a PSQL SELECT INTO that finds no row leaves its
    // targets as they were, so the previous invoice's description would carry over to this one.
    // The row must match contractor, number and receipt date, and an invoice whose DATA_WPLYWU is
    // NULL matches nothing and keeps the empty values. The text is cut to the same {TRESC} length
    // that sizes the variable, so a long description is shortened and does not raise a truncation
    // error.
    QString s = QStringLiteral("    TRESC = ''; VSTATUS = ''; STATUS = ''; SPLIT = 0;\n"
                               "    SELECT FIRST 1 SUBSTRING(COALESCE(R.TRESC, '') FROM 1 FOR {TRESC}), "
                               "COALESCE(R.STATUS, ''), COALESCE(R.SPLIT, 0)\n"
                               "      FROM REJZAK R\n"
                               "      WHERE R.KOD = :PKODX AND R.NUMFAK = :NUMFAK AND R.DATA_WPLYWU = "
                               ":DATA_WPLYWU AND R.WARTOSC <> 0\n"
                               "      INTO :TRESC, :VSTATUS, :SPLIT;\n");
    // VSTATUS holds the short code from the register and STATUS the OPIS found for it in STAT_FA,
    // or '' when the code is not there. Without status and split, STATUS stays '' and SPLIT must
    // be set back to 0, because the shared SELECT above has already read the register's value into
    // it. P_FAPRZELPROP asks for this shorter form when METODA is 2.
    if (withStatusAndSplit)
        s += QStringLiteral(
            "    IF (VSTATUS <> '') THEN\n"
            "      STATUS = COALESCE((SELECT FIRST 1 OPIS FROM STAT_FA WHERE STATUS = :VSTATUS), '');\n");
    else
        s += QStringLiteral("    SPLIT = 0;\n");
    return s;
}

// Payment-form test and the payee account; leaves OFERUJ 0 when the form does not fit.
const char* const kFormAndPayee =
    "    IF (OFERUJ = 1 AND JAKIE_SZ <> 0) THEN\n"
    "      IF (NOT EXISTS (SELECT 1 FROM FZAPL F WHERE F.JAKPLACI = :JAKPLACI AND F.SZ = :JAKIE_SZ)) THEN "
    "OFERUJ = 0;\n"
    "    IF (COALESCE(TRIM(KONTO_BANK), '') = '') THEN\n"
    "      KONTO_BANK = COALESCE((SELECT FIRST 1 B.KONTO FROM BENEF B WHERE B.KOD = :PKODX), '');\n";

// Keeps groups whose value differs from payments plus exchange difference by more than 0.001. A
// value of 100.00 with 99.50 paid and a difference of 0.50 gives 0 and drops out, while 99.99 paid
// leaves 0.01 and stays. ABS lets overpaid and negative groups through as well. The IS NULL test
// holds when no row of the group has a ZAPLATA, which keeps even a group with value 0. The text
// must follow a GROUP BY directly and needs the alias Z.
const char* const kOpenInvoice = "      HAVING ABS(SUM(COALESCE(Z.WARTOSC, 0)) - SUM(COALESCE(Z.ZAPLATA, 0) "
                                 "+ COALESCE(Z.ROZNICA_KURS, 0))) > 0.001\n"
                                 "          OR SUM(Z.ZAPLATA) IS NULL\n";

// Goes between AS and BEGIN, and each procedure adds its own declarations after it, so a name
// added here must not be declared there too. PSQL variables start as NULL and keep their value
// from one loop pass to the next, which is why both loops reset the row variables before each
// single-row SELECT. The shared fragments use these names, PKODX, OFERUJ and KONTO_BANK among
// them, so renaming one means changing the fragments as well.
const char* const kCommonVariables = "DECLARE VARIABLE ZATW INTEGER;\n"
                                     "DECLARE VARIABLE N INTEGER;\n"
                                     "DECLARE VARIABLE OFERUJ INTEGER;\n"
                                     "DECLARE VARIABLE PKODX INTEGER;\n"
                                     "DECLARE VARIABLE KLUCZ INTEGER;\n"
                                     "DECLARE VARIABLE VROBR INTEGER;\n"
                                     "DECLARE VARIABLE NUMFAK {NRFA};\n"
                                     "DECLARE VARIABLE DATA_FAKTURY DATE;\n"
                                     "DECLARE VARIABLE TERM_ZAPL DATE;\n"
                                     "DECLARE VARIABLE DATA_WPLYWU DATE;\n"
                                     "DECLARE VARIABLE DATA_ZAKUPU DATE;\n"
                                     "DECLARE VARIABLE WARTOSC NUMERIC(15,4);\n"
                                     "DECLARE VARIABLE NETTO NUMERIC(15,4);\n"
                                     "DECLARE VARIABLE PODATEK NUMERIC(15,4);\n"
                                     "DECLARE VARIABLE ZAPLATA NUMERIC(15,4);\n"
                                     "DECLARE VARIABLE DOZAPLATY NUMERIC(15,4);\n"
                                     "DECLARE VARIABLE NAPRZEL NUMERIC(15,4);\n"
                                     "DECLARE VARIABLE ZPACZKA INTEGER;\n"
                                     "DECLARE VARIABLE REJ INTEGER;\n"
                                     "DECLARE VARIABLE FANO INTEGER;\n"
                                     "DECLARE VARIABLE FV INTEGER;\n"
                                     "DECLARE VARIABLE JAKPLACI INTEGER;\n"
                                     "DECLARE VARIABLE NPRZEL VARCHAR(10);\n"
                                     "DECLARE VARIABLE DO_PRZEL VARCHAR(1);\n"
                                     "DECLARE VARIABLE KONTO_BANK VARCHAR(40);\n"
                                     "DECLARE VARIABLE TRESC VARCHAR({TRESC});\n"
                                     "DECLARE VARIABLE VSTATUS VARCHAR(3);\n"
                                     "DECLARE VARIABLE STATUS VARCHAR(20);\n"
                                     "DECLARE VARIABLE SPLIT INTEGER;\n";

} // namespace

// The procedure returns no rows and leaves its result in TEMP_FAPRZEL1 under the workstation
// number PKOMP, whose earlier rows it deletes first. It groups the contractor's unarchived ZAPLATY
// rows by side, number and invoice date, then reads the columns that cannot be summed from the row
// with the lowest KLUCZ. OFERUJ starts at 1 for each group, the tests clear it, and what is still
// 1 at the end is inserted. PROBR = 0 takes all sides and the latest due date of a group; another
// value takes that side and the earliest.
QString P_FAPRZEL1KOD() {
    // One form for all sides and for one side: the single-side call reads the
    // settlement row, the register and the payment form as the all-sides call
    // does, so its rows carry the contractor, the register and the status.
    const bool onTransferExcluded = core::ExcludesInvoicesOnTransfers();
    // Both settings are read while the text is built, so the created procedure keeps them until it
    // is created again. This flag governs the deduction lookup, the extra insert columns and their
    // values, and the three have to change together.
    const bool deductions = core::UsesPromotionFundDeductions();
    // With the option on, any transfer number in NPRZEL drops the invoice. With it off, the
    // amounts in FADOPRZEL stand in for the payment, but only while ZAPLATA is 0. An invoice of
    // 500 with nothing paid and 200 on transfers gets ZAPLATA 200 and 300 left to pay; had 100
    // been paid already, the transfers would not be added and 400 would be left. An invoice fully
    // covered this way is still listed, with 0 to pay. Side 2 looks for ROBR 2 and every other
    // side for ROBR 1.
    QString transferTest =
        onTransferExcluded ? QStringLiteral("    IF (COALESCE(TRIM(NPRZEL), '') <> '') THEN OFERUJ = 0;\n")
                           : QStringLiteral("    IF (COALESCE(TRIM(NPRZEL), '') <> '' AND ZAPLATA = 0) THEN\n"
                                            "      ZAPLATA = COALESCE((SELECT SUM(P.KWOTA) FROM FADOPRZEL P\n"
                                            "                          WHERE P.NUMFAK = :NUMFAK AND P.KOD = "
                                            ":PKODX AND P.ROBR = IIF(:VROBR = 2, 2, 1)), 0);\n");
    // PKODX is set from PKOD because the shared fragments look up the contractor under that name.
    // Net and tax come from the register sums of the package for sides 1 and 2, unless a sum is
    // zero or missing, when the settlement sums stay. Side 2 skips the approval test. For the
    // others, FANO 5 or 6 sets OFERUJ back to 1, so that line must follow the transfer and
    // approval tests; the payment form is tested later and can still reject such an invoice. Side
    // 3 reverses the sign: value 100 and paid 30 give -70.
    QString s =
        QStringLiteral("CREATE OR ALTER PROCEDURE P_FAPRZEL1KOD (PKOD DOM_INT, PROBR DOM_INT, PKOMP DOM_INT, "
                       "JAKIE_SZ DOM_INT = 0)\n"
                       "AS\n") +
        QLatin1String(kCommonVariables) +
        QStringLiteral("DECLARE VARIABLE CZY_POTR INTEGER;\n"
                       "DECLARE VARIABLE POTRAC NUMERIC(15,4);\n"
                       "DECLARE VARIABLE RNETTO NUMERIC(18,4);\n"
                       "DECLARE VARIABLE RVAT NUMERIC(18,4);\n"
                       "BEGIN\n"
                       "  DELETE FROM TEMP_FAPRZEL1 WHERE KOMPUTER = :PKOMP;\n") +
        QLatin1String(kReadApproval) +
        QStringLiteral(
            "  PKODX = PKOD;\n"
            "  N = 0;\n"
            "  FOR SELECT Z.ROBR, Z.NUMFAK, Z.DATA_FAKTURY, MIN(Z.KLUCZ),\n"
            "             IIF(:PROBR = 0, MAX(Z.TERM_ZAPL), MIN(Z.TERM_ZAPL)), MIN(Z.DATA_WPLYWU),\n"
            "             SUM(COALESCE(Z.WARTOSC, 0)), SUM(COALESCE(Z.NETTO, 0)), SUM(COALESCE(Z.PODATEK, "
            "0)),\n"
            "             SUM(COALESCE(Z.ZAPLATA, 0) + COALESCE(Z.ROZNICA_KURS, 0))\n"
            "      FROM ZAPLATY Z\n"
            "      WHERE Z.KOD = :PKOD AND Z.WSK_ARCH = 0 AND (:PROBR = 0 OR Z.ROBR = :PROBR)\n"
            "      GROUP BY Z.ROBR, Z.NUMFAK, Z.DATA_FAKTURY\n") +
        QLatin1String(kOpenInvoice) +
        QStringLiteral(
            "      INTO :VROBR, :NUMFAK, :DATA_FAKTURY, :KLUCZ, :TERM_ZAPL, :DATA_WPLYWU,\n"
            "           :WARTOSC, :NETTO, :PODATEK, :ZAPLATA\n"
            "  DO\n"
            "  BEGIN\n"
            "    OFERUJ = 1;\n"
            "    ZPACZKA = 0; REJ = 0; FANO = 0; FV = 0; NPRZEL = ''; DO_PRZEL = ''; DATA_ZAKUPU = NULL;\n"
            "    KONTO_BANK = ''; JAKPLACI = 0;\n"
            "    SELECT NR_PACZKI, REJ, FANO, FV, NPRZEL, DO_PRZEL, DATA_DWP, KONTO_BANK, JAKPLACI\n"
            "      FROM ZAPLATY WHERE KLUCZ = :KLUCZ\n"
            "      INTO :ZPACZKA, :REJ, :FANO, :FV, :NPRZEL, :DO_PRZEL, :DATA_ZAKUPU, :KONTO_BANK, "
            ":JAKPLACI;\n"
            "    RNETTO = NULL; RVAT = NULL;\n"
            "    IF (VROBR = 2) THEN\n"
            "      SELECT ROUND(SUM(NETTO), 2), ROUND(SUM(PODATEK), 2) FROM REJSPRZ WHERE NR_PACZKI = "
            ":ZPACZKA\n"
            "        INTO :RNETTO, :RVAT;\n"
            "    ELSE IF (VROBR = 1) THEN\n"
            "      SELECT ROUND(SUM(NETTO), 2), ROUND(SUM(PODATEK), 2) FROM REJZAK WHERE NR_PACZKI = "
            ":ZPACZKA\n"
            "        INTO :RNETTO, :RVAT;\n"
            "    IF (COALESCE(RNETTO, 0) <> 0) THEN NETTO = RNETTO;\n"
            "    IF (COALESCE(RVAT, 0) <> 0) THEN PODATEK = RVAT;\n"
            "    TRESC = ''; VSTATUS = ''; STATUS = ''; SPLIT = 0;\n"
            "    IF (VROBR = 2) THEN\n"
            "    BEGIN\n") +
        transferTest +
        QStringLiteral("    END\n"
                       "    ELSE\n"
                       "    BEGIN\n") +
        transferTest +
        QStringLiteral("      IF (ZATW = 1 AND COALESCE(DO_PRZEL, '') <> 'T') THEN OFERUJ = 0;\n") +
        descriptionSql(true) +
        QStringLiteral("      IF (OFERUJ = 0 AND FANO IN (5, 6)) THEN OFERUJ = 1;\n"
                       "    END\n") +
        QLatin1String(kFormAndPayee) +
        QStringLiteral("    IF (OFERUJ = 1) THEN\n"
                       "    BEGIN\n"
                       "      DOZAPLATY = WARTOSC - ZAPLATA;\n"
                       "      IF (VROBR = 3) THEN DOZAPLATY = ZAPLATA - WARTOSC;\n"
                       "      CZY_POTR = 0; POTRAC = 0;\n");
    // CZY_POTR and POTRAC were set to 0 just before, so a register without the flag stores zeros
    // and not the previous invoice's figures. When the flag is above 0, POTRAC sums the payments
    // of the whole package that have RP 1 or 2. DOZAPLATY is already computed at this point and is
    // not reduced by POTRAC.
    if (deductions)
        s += QStringLiteral(
            "      CZY_POTR = COALESCE((SELECT FIRST 1 CZY_POTR FROM REJESTRY WHERE REJ = :REJ), 0);\n"
            "      IF (CZY_POTR > 0) THEN\n"
            "        POTRAC = COALESCE((SELECT SUM(ZAPLATA) FROM ZAPLATY WHERE NR_PACZKI = :ZPACZKA AND RP "
            "IN (1, 2)), 0);\n");
    // N rises only for invoices that are offered, so KLUCZYK runs without gaps: five groups with
    // two rejected give 1, 2 and 3. KWOTA and WYBOR start at 0. The account variable holds up to
    // 40 characters and is cut to 35 for the table. Column list and VALUES are matched by
    // position, so the four deduction columns must be added to both at the same place; POTRAC
    // fills both POTRACENIE and JUZ_POTRAC.
    s += QStringLiteral("      N = N + 1;\n"
                        "      INSERT INTO TEMP_FAPRZEL1 (KOMPUTER, KLUCZYK, ROBR, KOD, TRESC, NUMFAK, DATA, "
                        "WARTOSC, NETTO, PODATEK,\n"
                        "        ZAPLATA, DOZAPLATY, KWOTA, TERM_ZAPL, WYBOR, DATA_WPLYWU, DATA_ZAKUPU, FV, "
                        "STATUS, REJ, FANO,\n"
                        "        NPRZEL, KONTO_BANK, ZPACZKA, SPLIT") +
         (deductions ? QStringLiteral(", CZY_POTR, POTRACENIE, RO_POTRAC, JUZ_POTRAC") : QString()) +
         QStringLiteral(")\n"
                        "      VALUES (:PKOMP, :N, :VROBR, :PKOD, :TRESC, :NUMFAK, :DATA_FAKTURY, :WARTOSC, "
                        ":NETTO, :PODATEK,\n"
                        "        :ZAPLATA, :DOZAPLATY, 0, :TERM_ZAPL, 0, :DATA_WPLYWU, :DATA_ZAKUPU, :FV, "
                        ":STATUS, :REJ, :FANO,\n"
                        "        :NPRZEL, SUBSTRING(:KONTO_BANK FROM 1 FOR 35), :ZPACZKA, :SPLIT") +
         (deductions ? QStringLiteral(", :CZY_POTR, :POTRAC, 0, :POTRAC") : QString()) +
         QStringLiteral(");\n"
                        "    END\n"
                        "  END\n"
                        "END");
    // The markers are filled once the whole text is joined, which is why the shared fragments can
    // carry them unfilled.
    return filled(s);
}

// Works on side 1 only and groups by contractor and number, with the earliest invoice date
// standing for the group. The date window is applied to the settlement rows before they are
// summed: with one row due inside the window and another after it, WARTOSC holds just the first
// row's value. The tables are emptied before METODA is checked, so an unknown method leaves this
// workstation with no rows at all.
QString P_FAPRZELPROP() {
    // Only this login's rows of the two work tables are emptied: another
    // workstation's proposal in progress keeps its rows.
    // Methods: 0 and 1 by due date, 2 by approval date, 3 by invoice date.
    const bool onTransferExcluded = core::ExcludesInvoicesOnTransfers();
    // For METODA 0 and 1, transfers with ZREAL = 0 are added to what is paid. With 1000 due, 400
    // paid and 600 waiting, ZAPLATA equals WARTOSC and the invoice is left out; with 500 waiting
    // it is offered with 100 to pay. METODA 2 needs no approval test, because its WHERE clause
    // already demands DO_PRZEL = 'T', while the other methods follow ZATW. Unlike P_FAPRZEL1KOD,
    // nothing here sets OFERUJ back to 1, so an invoice once rejected stays out.
    QString s =
        QStringLiteral("CREATE OR ALTER PROCEDURE P_FAPRZELPROP (PKOMP DOM_INT, METODA DOM_INT, PDATA1 DATE, "
                       "PDATA2 DATE,\n"
                       "  JAKIE_SZ DOM_INT = 0)\n"
                       "AS\n") +
        QLatin1String(kCommonVariables) +
        QStringLiteral("DECLARE VARIABLE KWOTA_VAT NUMERIC(15,4);\n"
                       "BEGIN\n"
                       "  DELETE FROM TEMP_FAPRZEL1 WHERE KOMPUTER = :PKOMP;\n"
                       "  DELETE FROM TEMP_FAPRZEL3 WHERE KOMPUTER = :PKOMP;\n") +
        QLatin1String(kReadApproval) +
        QStringLiteral(
            "  IF (METODA NOT IN (0, 1, 2, 3)) THEN EXIT;\n"
            "  N = 0;\n"
            "  FOR SELECT Z.KOD, Z.NUMFAK, MIN(Z.DATA_FAKTURY), MIN(Z.KLUCZ), MIN(Z.TERM_ZAPL), "
            "MIN(Z.DATA_WPLYWU),\n"
            "             SUM(COALESCE(Z.WARTOSC, 0)), SUM(COALESCE(Z.ZAPLATA, 0) + COALESCE(Z.ROZNICA_KURS, "
            "0)),\n"
            "             SUM(COALESCE(Z.PODATEK, 0))\n"
            "      FROM ZAPLATY Z\n"
            "      WHERE Z.ROBR = 1 AND Z.WSK_ARCH = 0 AND (\n"
            "            (:METODA IN (0, 1) AND Z.TERM_ZAPL BETWEEN :PDATA1 AND :PDATA2)\n"
            "         OR (:METODA = 2 AND Z.DO_PRZEL = 'T' AND Z.D_PRZEL BETWEEN :PDATA1 AND :PDATA2)\n"
            "         OR (:METODA = 3 AND Z.DATA_FAKTURY BETWEEN :PDATA1 AND :PDATA2))\n"
            "      GROUP BY Z.KOD, Z.NUMFAK\n") +
        QLatin1String(kOpenInvoice) +
        QStringLiteral(
            "      INTO :PKODX, :NUMFAK, :DATA_FAKTURY, :KLUCZ, :TERM_ZAPL, :DATA_WPLYWU, :WARTOSC, "
            ":ZAPLATA, :KWOTA_VAT\n"
            "  DO\n"
            "  BEGIN\n"
            "    OFERUJ = 1;\n"
            "    REJ = 0; FANO = 0; FV = 0; NPRZEL = ''; DO_PRZEL = ''; DATA_ZAKUPU = NULL; KONTO_BANK = ''; "
            "JAKPLACI = 0;\n"
            "    SELECT REJ, FANO, FV, NPRZEL, DO_PRZEL, DATA_DWP, KONTO_BANK, JAKPLACI\n"
            "      FROM ZAPLATY WHERE KLUCZ = :KLUCZ\n"
            "      INTO :REJ, :FANO, :FV, :NPRZEL, :DO_PRZEL, :DATA_ZAKUPU, :KONTO_BANK, :JAKPLACI;\n"
            "    IF (METODA IN (2, 3)) THEN\n"
            "    BEGIN\n") +
        // By approval or invoice date a transfer counts only while nothing is
        // paid, and the option leaves invoices on a transfer out.
        (onTransferExcluded
             ? QStringLiteral("      IF (COALESCE(TRIM(NPRZEL), '') <> '') THEN OFERUJ = 0;\n")
             : QStringLiteral("      IF (COALESCE(TRIM(NPRZEL), '') <> '' AND ZAPLATA = 0) THEN\n"
                              "        ZAPLATA = COALESCE((SELECT SUM(P.KWOTA) FROM FADOPRZEL P\n"
                              "                            WHERE P.NUMFAK = :NUMFAK AND P.KOD = :PKODX AND "
                              "P.ROBR = 1), 0);\n")) +
        QStringLiteral("    END\n"
                       "    ELSE\n"
                       "    BEGIN\n"
                       "      -- transfers written but not carried out yet count as paid\n"
                       "      IF (COALESCE(TRIM(NPRZEL), '') <> '') THEN\n"
                       "      BEGIN\n"
                       "        ZAPLATA = ZAPLATA + COALESCE((SELECT SUM(P.KWOTA) FROM FADOPRZEL P\n"
                       "                   WHERE P.NUMFAK = :NUMFAK AND P.KOD = :PKODX AND P.ROBR = 1\n"
                       "                     AND P.DATA_FAKTURY = :DATA_FAKTURY AND P.ZREAL = 0), 0);\n"
                       "        IF (ZAPLATA = WARTOSC) THEN OFERUJ = 0;\n"
                       "      END\n"
                       "    END\n"
                       "    IF (METODA = 2) THEN\n"
                       "    BEGIN\n") +
        descriptionSql(false) +
        QStringLiteral("    END\n"
                       "    ELSE\n"
                       "    BEGIN\n"
                       "      IF (ZATW = 1 AND COALESCE(DO_PRZEL, '') <> 'T') THEN OFERUJ = 0;\n") +
        descriptionSql(true) + QStringLiteral("    END\n") + QLatin1String(kFormAndPayee) +
        QStringLiteral(
            "    IF (OFERUJ = 1) THEN\n"
            "    BEGIN\n"
            "      DOZAPLATY = WARTOSC - ZAPLATA;\n"
            "      N = N + 1;\n"
            "      INSERT INTO TEMP_FAPRZEL1 (KOMPUTER, KLUCZYK, ROBR, KOD, TRESC, NUMFAK, DATA, WARTOSC, "
            "ZAPLATA,\n"
            "        DOZAPLATY, KWOTA, KWOTA_VAT, TERM_ZAPL, WYBOR, DATA_WPLYWU, DATA_ZAKUPU, FV, STATUS, "
            "REJ, FANO,\n"
            "        NPRZEL, KONTO_BANK, SPLIT)\n"
            "      VALUES (:PKOMP, :N, 1, :PKODX, :TRESC, :NUMFAK, :DATA_FAKTURY, :WARTOSC, :ZAPLATA,\n"
            "        :DOZAPLATY, 0, :KWOTA_VAT, :TERM_ZAPL, 0, :DATA_WPLYWU, :DATA_ZAKUPU, :FV, :STATUS, "
            ":REJ, :FANO,\n"
            "        :NPRZEL, SUBSTRING(:KONTO_BANK FROM 1 FOR 35), :SPLIT);\n"
            "    END\n"
            "  END\n"
            "END");
    return filled(s);
}

// A selectable procedure: SUSPEND hands back one row for each contractor, and no work table is
// touched. The balance is taken over all of the contractor's matching rows together, so invoices
// of 100 and a correction of -150 give -50 and the contractor is not listed.
QString P_BENEFFAKTURY() {
    // Unlike kOpenInvoice, the balance leaves the exchange difference out, and it must also be
    // above 0, so a contractor with nothing recorded as paid still needs a positive total. The
    // outputs are cleared on each pass because either lookup may find no row; a contractor missing
    // from BENEF is then returned with empty name and account, not with those of the one before.
    // NIEAKTYWNY is passed on to the caller and does not filter the list.
    return filled(QStringLiteral(
        "CREATE OR ALTER PROCEDURE P_BENEFFAKTURY (PDATA1 DATE, PDATA2 DATE)\n"
        "RETURNS (KOD DOM_INT, TYP VARCHAR(2), NAZWA VARCHAR(50), NAZWA_CD VARCHAR(50), ADRES VARCHAR(40),\n"
        "  ADRES_CD VARCHAR(40), NR_BANKU VARCHAR(10), NAZWABANKU VARCHAR(50), KONTO VARCHAR(40), UWAGI "
        "{NRFA},\n"
        "  NIP VARCHAR(15), NIEAKTYWNY DOM_INT)\n"
        "AS\n"
        "BEGIN\n"
        "  FOR SELECT Z.KOD FROM ZAPLATY Z\n"
        "      WHERE Z.ROBR = 1 AND Z.WSK_ARCH = 0 AND Z.DO_PRZEL = 'T' AND Z.D_PRZEL BETWEEN :PDATA1 AND "
        ":PDATA2\n"
        "        AND COALESCE(TRIM(Z.NPRZEL), '') = ''\n"
        "      GROUP BY Z.KOD\n"
        "      HAVING (ABS(SUM(COALESCE(Z.WARTOSC, 0)) - SUM(COALESCE(Z.ZAPLATA, 0))) > 0.001 OR "
        "SUM(Z.ZAPLATA) IS NULL)\n"
        "         AND SUM(COALESCE(Z.WARTOSC, 0)) - SUM(COALESCE(Z.ZAPLATA, 0)) > 0\n"
        "      INTO :KOD\n"
        "  DO\n"
        "  BEGIN\n"
        "    TYP = ''; NAZWA = ''; NAZWA_CD = ''; ADRES = ''; ADRES_CD = ''; NR_BANKU = ''; NAZWABANKU = "
        "'';\n"
        "    KONTO = ''; UWAGI = ''; NIP = ''; NIEAKTYWNY = 0;\n"
        "    SELECT FIRST 1 TYP, NAZWA, NAZWA_CD, ADRES, ADRES_CD, NR_BANKU, NAZWABANKU, KONTO, UWAGI\n"
        "      FROM BENEF WHERE KOD = :KOD\n"
        "      INTO :TYP, :NAZWA, :NAZWA_CD, :ADRES, :ADRES_CD, :NR_BANKU, :NAZWABANKU, :KONTO, :UWAGI;\n"
        "    SELECT FIRST 1 NIP, NIEAKTYWNY FROM KARTOD WHERE KOD = :KOD INTO :NIP, :NIEAKTYWNY;\n"
        "    SUSPEND;\n"
        "  END\n"
        "END"));
}

} // namespace server::transfers
