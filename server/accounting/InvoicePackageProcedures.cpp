// The invoices one line of a cash or bank report may settle, and the
// compensation run that moves overpayments to the same contractor's unpaid
// invoices.

#include "schema/procedures/ScriptSubmission.h"
#include "server/accounting/AccountingProcedureTexts.h"
#include "server/accounting/TransferProcedures.h"

#include "core/db/dBazaFB.h"

namespace server {

namespace transfers {

namespace {

// The procedure texts are joined from shared fragments first and filled once as a whole, so a
// brace placeholder is resolved wherever it stands, in the head or in a fragment. The text is
// taken by value because the callers have no further use for it, and it can then be moved on.
QString filledInvoicePackageProcedures(QString text) {
    return ProcContext::current(QString()).fill(std::move(text));
}

// One row of the login's list in TEMP_KILKAFA from the variables of the procedure.
const char* const kInsertListRow = "      N = N + 1;\n"
                                   "      INSERT INTO TEMP_KILKAFA (KOMPUTER, KLUCZYK, LP, KOLEJNOSC, "
                                   "KOD_GMINA, REJ, KOD, KOD2, DATA_FAKTURY,\n"
                                   "        TERM_ZAPL, NUMFAK, ROBR, WARTOSC, ZAPLATA, ROZNICA, WPLATA, "
                                   "SYM_WAL, WART_WALUTA, ZAPLATA_WALUTA,\n"
                                   "        ROZNICA_WALUTA, KURS, RODZAJ, KONTO, TRESC, NR_PACZKI, FV, "
                                   "JAKPLACI, FANO, STATUS, NUMPOFAK, NR_NOTY,\n"
                                   "        DATA_WPLYWU, DATA_DWP, DATA_ZAPL, NAZWAREJ, KLUCZ_ZAPL, IDENT)\n"
                                   "      VALUES (:PKOMP, :N, :N, :N, 0, :REJ, :KOD, :KOD2, :DATA_FAKTURY,\n"
                                   "        :TERM_ZAPL, :NUMFAK, :VROBR, :WARTOSC, :ZAPLATA, :WARTOSC - "
                                   ":ZAPLATA, :WPLATA, :SYM_WAL, :WART_WALUTA,\n"
                                   "        :ZAPLATA_WALUTA, :WART_WALUTA - :ZAPLATA_WALUTA, :KURS, :RODZAJ, "
                                   ":KONTO, :TRESC, :NR_PACZKI, :FV,\n"
                                   "        :JAKPLACI, :FANO, :STATUS, :NUMPOFAK, :NR_NOTY, :DATA_WPLYWU, "
                                   ":DATA_DWP, :DATA_ZAPL, :NAZWAREJ, :KLUCZ_ZAPL, '');\n";

// The invoice's first settlement row, into the procedure's variables.
const char* const kReadFirstRow =
    "      REJ = 0; NR_PACZKI = 0; KOD = :PKOD; KOD2 = 0; FV = 0; FANO = 0; JAKPLACI = 0; STATUS = '';\n"
    "      NUMPOFAK = ''; NR_NOTY = ''; DATA_WPLYWU = NULL; DATA_DWP = NULL; TERM_ZAPL = NULL; KONTO = '';\n"
    "      SYM_WAL = ''; KURS = 0; DO_PRZEL = ''; DO_KASY = ''; VTRESC = '';\n"
    "      SELECT REJ, NR_PACZKI, KOD, KOD2, FV, FANO, JAKPLACI, STATUS, NUMPOFAK, NR_NOTY, DATA_WPLYWU, "
    "DATA_DWP,\n"
    "             TERM_ZAPL, KONTO, SYM_WAL, KURS, DO_PRZEL, DO_KASY, TRESC\n"
    "        FROM ZAPLATY WHERE KLUCZ = :KLUCZ_ZAPL\n"
    "        INTO :REJ, :NR_PACZKI, :KOD, :KOD2, :FV, :FANO, :JAKPLACI, :STATUS, :NUMPOFAK, :NR_NOTY, "
    ":DATA_WPLYWU,\n"
    "             :DATA_DWP, :TERM_ZAPL, :KONTO, :SYM_WAL, :KURS, :DO_PRZEL, :DO_KASY, :VTRESC;\n";

// A compensation row of the run on the invoice in the variables, with amount
// and date given as PSQL expressions.
QString compensationRow(const QString& indent, const QString& amount, const QString& date) {
    // The row carries a payment but no invoice amount, so it changes the balance without changing
    // what was invoiced. A negative amount takes money off: an invoice of 100 with 120 paid gets
    // -20 and stands at 100. The calling loop must have set REJ, KOD, NUMFAK, DATA_FAKTURY,
    // DATA_WPLYWU and TERM_ZAPL, since the VALUES list reads them by name. KOMPUTER 666 together
    // with 'KOMPENSATA' is what the next run deletes by; changing either here alone would leave
    // old rows in place and compensate twice.
    return indent +
           QStringLiteral("INSERT INTO ZAPLATY (NR_PACZKI, ROKMC, REJ, KOD, KOD2, ROBR, NUMFAK, NUMPOFAK, "
                          "DATA_FAKTURY, DATA_WPLYWU,\n") +
           indent +
           QStringLiteral("  DATA_DWP, DATA_WPISU, TERM_ZAPL, WARTOSC, NETTO, PODATEK, KAUCJA, ZAPLATA, "
                          "DATA_ZAPL, DOW_ZAPL, NR_KASY,\n") +
           indent +
           QStringLiteral("  NR_PACZKI2, TRASA, KOMPUTER, OPERATOR, JAKPLACI, FV, FANO, WART_WALUTA, KURS, "
                          "SYM_WAL, ROZNICA_KURS,\n") +
           indent + QStringLiteral("  ZAPLATA_WALUTA, KURS_ZAPLATA)\n") + indent +
           QStringLiteral(
               "VALUES (0, '', :REJ, :KOD, 0, :PROBR, :NUMFAK, '', :DATA_FAKTURY, :DATA_WPLYWU,\n") +
           indent + QStringLiteral("  :DATA_WPLYWU, CURRENT_TIMESTAMP, :TERM_ZAPL, 0, 0, 0, 0, ") + amount +
           QStringLiteral(", ") + date + QStringLiteral(", 'KOMPENSATA', 0,\n") + indent +
           QStringLiteral("  0, 0, 666, SUBSTRING(CURRENT_USER FROM 1 FOR 12), 1, 1, 0, 0, 0, '', 0,\n") +
           indent + QStringLiteral("  0, 0);\n");
}

} // namespace

// The main loop finds one group per invoice, takes the row with the smallest KLUCZ for its
// descriptive fields, and lets BIERZ decide whether it enters the list. N grows only on insertion,
// so the numbers have no gaps, and method 22 continues from the highest one stored. Method 3
// matches nothing in the main loop and reads FADOPRZEL instead, using the first ten characters of
// PNUMFAK as the transfer number. An invoice missing from ZAPLATY is still listed there, with zero
// balances and the preset defaults, and the transfer amount goes to WPLATA.
QString P_ZAPAKUJFAKTURY() {
    // Methods: 1 a contractor's open invoices (not side 3), 111 of one side,
    // 7 transfer-payment notes, 10 all invoices, 11 open ones and the one
    // being edited, 2 and 22 one open invoice (22 appends), 21 one invoice
    // paid or not, 3 the invoices of a transfer, 222 empties the list.
    QString s =
        QStringLiteral(
            "CREATE OR ALTER PROCEDURE P_ZAPAKUJFAKTURY (PMETODA DOM_INT, PKOD DOM_INT, PROBR DOM_INT, "
            "PNUMFAK {NRFA},\n"
            "  PDATA DATE, PKASA DOM_INT, PREJWYBORU DOM_INT, PKOMP DOM_INT)\n"
            "RETURNS (SUMAFAKTUR NUMERIC(12,2))\n"
            "AS\n"
            "DECLARE VARIABLE N INTEGER;\n"
            "DECLARE VARIABLE ZATW INTEGER;\n"
            "DECLARE VARIABLE BIERZ INTEGER;\n"
            "DECLARE VARIABLE NAZWAREJ VARCHAR(40);\n"
            "DECLARE VARIABLE TYPREJ VARCHAR(5);\n"
            "DECLARE VARIABLE VROBR INTEGER;\n"
            "DECLARE VARIABLE NUMFAK {NRFA};\n"
            "DECLARE VARIABLE DATA_FAKTURY DATE;\n"
            "DECLARE VARIABLE KLUCZ_ZAPL INTEGER;\n"
            "DECLARE VARIABLE DATA_ZAPL DATE;\n"
            "DECLARE VARIABLE WARTOSC NUMERIC(15,4);\n"
            "DECLARE VARIABLE ZAPLATA NUMERIC(15,4);\n"
            "DECLARE VARIABLE WART_WALUTA NUMERIC(15,4);\n"
            "DECLARE VARIABLE ZAPLATA_WALUTA NUMERIC(15,4);\n"
            "DECLARE VARIABLE ROZNICA_KURS NUMERIC(15,4);\n"
            "DECLARE VARIABLE WPLATA NUMERIC(15,4);\n"
            "DECLARE VARIABLE REJ INTEGER;\n"
            "DECLARE VARIABLE NR_PACZKI INTEGER;\n"
            "DECLARE VARIABLE KOD INTEGER;\n"
            "DECLARE VARIABLE KOD2 INTEGER;\n"
            "DECLARE VARIABLE FV INTEGER;\n"
            "DECLARE VARIABLE FANO INTEGER;\n"
            "DECLARE VARIABLE JAKPLACI INTEGER;\n"
            "DECLARE VARIABLE STATUS VARCHAR(3);\n"
            "DECLARE VARIABLE NUMPOFAK {NRFA};\n"
            "DECLARE VARIABLE NR_NOTY {NRFA};\n"
            "DECLARE VARIABLE DATA_WPLYWU DATE;\n"
            "DECLARE VARIABLE DATA_DWP DATE;\n"
            "DECLARE VARIABLE TERM_ZAPL DATE;\n"
            "DECLARE VARIABLE KONTO {KONTO};\n"
            "DECLARE VARIABLE SYM_WAL VARCHAR(3);\n"
            "DECLARE VARIABLE KURS NUMERIC(15,4);\n"
            "DECLARE VARIABLE DO_PRZEL VARCHAR(1);\n"
            "DECLARE VARIABLE DO_KASY VARCHAR(1);\n"
            "DECLARE VARIABLE VTRESC VARCHAR({TRESC});\n"
            "DECLARE VARIABLE TRESC VARCHAR({TRESC});\n"
            "DECLARE VARIABLE RODZAJ VARCHAR(5);\n"
            "DECLARE VARIABLE NPRZEL VARCHAR(10);\n"
            "BEGIN\n"
            "  SUMAFAKTUR = 0;\n"
            "  IF (PMETODA = 222) THEN\n"
            "  BEGIN\n"
            "    DELETE FROM TEMP_KILKAFA WHERE KOMPUTER = :PKOMP;\n"
            "    SUSPEND;\n"
            "    EXIT;\n"
            "  END\n"
            "  IF (PMETODA < 22 OR PMETODA = 111) THEN DELETE FROM TEMP_KILKAFA WHERE KOMPUTER = :PKOMP;\n"
            "  N = 0;\n"
            "  IF (PMETODA = 22) THEN\n"
            "    N = COALESCE((SELECT MAX(KLUCZYK) FROM TEMP_KILKAFA WHERE KOMPUTER = :PKOMP), 0);\n"
            "  NAZWAREJ = ''; TYPREJ = '';\n"
            "  SELECT FIRST 1 COALESCE(NAZWA, ''), COALESCE(TYP, '') FROM REJESTRY WHERE REJ = :PKASA INTO "
            ":NAZWAREJ, :TYPREJ;\n"
            "  ZATW = COALESCE((SELECT FIRST 1 PINTEGER FROM PARAMETRY\n"
            "                   WHERE LOKALIZACJA = 'GLOBAL' AND SEKCJA = 'FK' AND NAZWA = "
            "'ZATWFADOPLACENIA'), 0);\n"
            "  REJ = 0; KOD = PKOD; KOD2 = 0; RODZAJ = ''; KONTO = '';\n"
            "  WPLATA = 0;\n"
            "  FOR SELECT Z.ROBR, Z.NUMFAK, Z.DATA_FAKTURY, MIN(Z.KLUCZ), MAX(Z.DATA_ZAPL), "
            "SUM(COALESCE(Z.WARTOSC, 0)),\n"
            "             SUM(COALESCE(Z.ZAPLATA, 0) + IIF(:PMETODA = 7, 0, COALESCE(Z.ROZNICA_KURS, 0))),\n"
            "             SUM(COALESCE(Z.WART_WALUTA, 0)), SUM(COALESCE(Z.ZAPLATA_WALUTA, 0)), "
            "SUM(COALESCE(Z.ROZNICA_KURS, 0))\n"
            "      FROM ZAPLATY Z\n"
            "      WHERE Z.KOD = :PKOD AND (\n"
            "            (:PMETODA IN (2, 22, 21) AND Z.ROBR = :PROBR AND Z.DATA_FAKTURY = :PDATA AND "
            "Z.NUMFAK = :PNUMFAK)\n"
            "         OR (Z.WSK_ARCH = 0 AND (\n"
            "               :PMETODA IN (10, 11)\n"
            "            OR (:PMETODA = 1 AND Z.ROBR <> 3)\n"
            "            OR (:PMETODA = 111 AND Z.ROBR = :PROBR)\n"
            "            OR (:PMETODA = 7 AND Z.ROBR = 3 AND (:PNUMFAK = 'XXXXX' OR Z.NUMFAK = "
            ":PNUMFAK)))))\n"
            "      GROUP BY Z.DATA_FAKTURY, Z.NUMFAK, Z.ROBR\n"
            "      HAVING :PMETODA IN (10, 21)\n"
            "          OR ABS(SUM(COALESCE(Z.WARTOSC, 0))\n"
            "                 - SUM(COALESCE(Z.ZAPLATA, 0) + IIF(:PMETODA = 7, 0, COALESCE(Z.ROZNICA_KURS, "
            "0)))) > 0.001\n"
            "          OR SUM(Z.ZAPLATA) IS NULL\n"
            "          OR (:PMETODA = 11 AND Z.NUMFAK = :PNUMFAK)\n"
            "      ORDER BY Z.DATA_FAKTURY, Z.NUMFAK\n"
            "      INTO :VROBR, :NUMFAK, :DATA_FAKTURY, :KLUCZ_ZAPL, :DATA_ZAPL, :WARTOSC, :ZAPLATA, "
            ":WART_WALUTA,\n"
            "           :ZAPLATA_WALUTA, :ROZNICA_KURS\n"
            "  DO\n"
            "  BEGIN\n") +
        QLatin1String(kReadFirstRow) +
        QStringLiteral(
            "      TRESC = IIF(PMETODA IN (1, 111, 7), VTRESC, '');\n"
            "      RODZAJ = CASE WHEN PMETODA = 7 THEN 'TRANS' WHEN VROBR = 1 THEN 'ZAKUP' WHEN VROBR = 2 "
            "THEN 'SPRZ' ELSE '' END;\n"
            "      BIERZ = 1;\n"
            "      IF (PREJWYBORU <> 0 AND REJ IS DISTINCT FROM PREJWYBORU) THEN BIERZ = 0;\n"
            "      IF (PMETODA IN (1, 111, 7) AND ROUND(WARTOSC - ZAPLATA, 2) = 0) THEN BIERZ = 0;\n"
            "      IF (PMETODA IN (11, 2, 22) AND WARTOSC = ZAPLATA) THEN BIERZ = 0;\n"
            "      IF (ZATW = 1) THEN\n"
            "      BEGIN\n"
            "        IF (COALESCE(TRIM(DO_PRZEL), '') = '') THEN DO_PRZEL = 'X';\n"
            "        IF (COALESCE(TRIM(DO_KASY), '') = '') THEN DO_KASY = 'X';\n"
            "        IF (PMETODA = 7) THEN\n"
            "        BEGIN\n"
            "          IF (NOT (DO_PRZEL = 'T' AND DO_KASY <> 'T')) THEN BIERZ = 0;\n"
            "        END\n"
            "        ELSE IF (VROBR = 1) THEN\n"
            "        BEGIN\n"
            "          IF (TYPREJ STARTING WITH 'KB') THEN\n"
            "          BEGIN\n"
            "            IF (NOT (DO_PRZEL = 'T' AND DO_KASY <> 'T')) THEN BIERZ = 0;\n"
            "          END\n"
            "          ELSE IF (DO_KASY <> 'T') THEN BIERZ = 0;\n"
            "        END\n"
            "      END\n"
            "      IF (BIERZ = 1) THEN\n"
            "      BEGIN\n") +
        QLatin1String(kInsertListRow) +
        QStringLiteral(
            "      END\n"
            "  END\n"
            "  IF (PMETODA = 3) THEN\n"
            "  BEGIN\n"
            "    NPRZEL = SUBSTRING(PNUMFAK FROM 1 FOR 10);\n"
            "    FOR SELECT P.ROBR, P.NUMFAK, P.DATA_FAKTURY, COALESCE(P.KWOTA, 0) FROM FADOPRZEL P\n"
            "        WHERE P.NPRZEL = :NPRZEL\n"
            "        ORDER BY P.DATA_FAKTURY, P.NUMFAK\n"
            "        INTO :VROBR, :NUMFAK, :DATA_FAKTURY, :WPLATA\n"
            "    DO\n"
            "    BEGIN\n"
            "      KLUCZ_ZAPL = NULL; DATA_ZAPL = NULL;\n"
            "      SELECT MIN(KLUCZ), MAX(DATA_ZAPL), SUM(COALESCE(WARTOSC, 0)),\n"
            "             SUM(COALESCE(ZAPLATA, 0) + COALESCE(ROZNICA_KURS, 0)),\n"
            "             SUM(COALESCE(WART_WALUTA, 0)), SUM(COALESCE(ZAPLATA_WALUTA, 0))\n"
            "        FROM ZAPLATY\n"
            "        WHERE KOD = :PKOD AND ROBR = :VROBR AND DATA_FAKTURY = :DATA_FAKTURY AND NUMFAK = "
            ":NUMFAK\n"
            "        INTO :KLUCZ_ZAPL, :DATA_ZAPL, :WARTOSC, :ZAPLATA, :WART_WALUTA, :ZAPLATA_WALUTA;\n"
            "      WARTOSC = COALESCE(WARTOSC, 0); ZAPLATA = COALESCE(ZAPLATA, 0);\n"
            "      WART_WALUTA = COALESCE(WART_WALUTA, 0); ZAPLATA_WALUTA = COALESCE(ZAPLATA_WALUTA, 0);\n") +
        QLatin1String(kReadFirstRow) +
        QStringLiteral(
            "      KOD = PKOD; TRESC = '';\n"
            "      RODZAJ = CASE WHEN VROBR = 1 THEN 'ZAKUP' WHEN VROBR = 2 THEN 'SPRZ' ELSE '' END;\n") +
        QLatin1String(kInsertListRow) +
        QStringLiteral(
            "    END\n"
            "  END\n"
            "  IF (PMETODA NOT IN (22, 7)) THEN\n"
            "  BEGIN\n"
            "    N = N + 1;\n"
            "    INSERT INTO TEMP_KILKAFA (KOMPUTER, KLUCZYK, LP, KOLEJNOSC, KOD_GMINA, REJ, KOD, KOD2, "
            "ROBR, WARTOSC,\n"
            "      ZAPLATA, ROZNICA, WPLATA, WART_WALUTA, ZAPLATA_WALUTA, ROZNICA_WALUTA, KURS, RODZAJ, "
            "KONTO,\n"
            "      NR_PACZKI, FV, JAKPLACI, FANO, NAZWAREJ, KLUCZ_ZAPL, IDENT)\n"
            "    VALUES (:PKOMP, :N, :N, :N, 0, :REJ, :KOD, :KOD2, 0, 0,\n"
            "      0, 0, 0, 0, 0, 0, 0, :RODZAJ, :KONTO,\n"
            "      0, 0, 0, 0, :NAZWAREJ, 0, '');\n"
            "  END\n"
            "  SUMAFAKTUR = (SELECT SUM(WARTOSC - ZAPLATA) FROM TEMP_KILKAFA WHERE KOMPUTER = :PKOMP);\n"
            "  SUSPEND;\n"
            "END");
    // With ZATWFADOPLACENIA at 1, purchases also need approval flags. Blank flags become 'X'
    // first, since a comparison with NULL would leave BIERZ at 1. A purchase with DO_PRZEL 'T' and
    // DO_KASY blank is listed for a register whose type starts with 'KB', but not for another
    // type. Except for methods 22 and 7, a row with zero amounts and ROBR 0 closes the list.
    // SUMAFAKTUR covers the whole list, including rows appended earlier; for 22 and 7 it is NULL
    // when the list is empty.
    return filledInvoicePackageProcedures(s);
}

// Earlier compensation rows go first, so balances are computed from the other payments alone.
// Suppose invoice A is 100 with 130 paid, and B of 10 is unpaid. The first loop books -30 on A and
// notes 30 as a work row; the second books 10 on B and reduces the note to 20; the last returns 20
// to A, which ends at 120. The run's rows add up to zero (-30 + 10 + 20), so money is moved and
// never created. An overpayment stays with its contractor because the second loop matches KOD.
QString P_KOMPENWIND() {
    // Work rows are keyed by the caller's login number, and only the rows this
    // run wrote before (KOMPUTER 666 with DOW_ZAPL "KOMPENSATA") are taken
    // back: payments read from other systems' notes carry 666 as well.
    QString s =
        QStringLiteral(
            "CREATE OR ALTER PROCEDURE P_KOMPENWIND (PROBR DOM_INT, PKOMP DOM_INT)\n"
            "AS\n"
            "DECLARE VARIABLE N INTEGER;\n"
            "DECLARE VARIABLE KOD INTEGER;\n"
            "DECLARE VARIABLE NUMFAK {NRFA};\n"
            "DECLARE VARIABLE DATA_FAKTURY DATE;\n"
            "DECLARE VARIABLE DATA_WPLYWU DATE;\n"
            "DECLARE VARIABLE TERM_ZAPL DATE;\n"
            "DECLARE VARIABLE DATA_ZAPL DATE;\n"
            "DECLARE VARIABLE REJ INTEGER;\n"
            "DECLARE VARIABLE SALDO NUMERIC(15,2);\n"
            "DECLARE VARIABLE RESZTA NUMERIC(15,4);\n"
            "DECLARE VARIABLE KLUCZYK INTEGER;\n"
            "DECLARE VARIABLE WDATA DATE;\n"
            "BEGIN\n"
            "  DELETE FROM TEMP_FAPRZEL1 WHERE KOMPUTER = :PKOMP;\n"
            "  DELETE FROM ZAPLATY WHERE KOMPUTER = 666 AND DOW_ZAPL = 'KOMPENSATA' AND ROBR = :PROBR;\n"
            "  N = 0;\n"
            "  -- overpaid invoices: the overpayment is taken off them and noted as a work row\n"
            "  FOR SELECT KOD, NUMFAK, DATA_FAKTURY, MIN(DATA_WPLYWU), MIN(TERM_ZAPL), MAX(DATA_ZAPL), "
            "MAX(REJ),\n"
            "             ROUND(SUM(COALESCE(WARTOSC, 0)) - SUM(COALESCE(ZAPLATA, 0)), 2)\n"
            "      FROM ZAPLATY\n"
            "      WHERE ROBR = :PROBR AND WSK_ARCH = 0\n"
            "      GROUP BY KOD, NUMFAK, DATA_FAKTURY\n"
            "      HAVING ABS(SUM(COALESCE(WARTOSC, 0)) - SUM(COALESCE(ZAPLATA, 0))) > 0.001 OR SUM(ZAPLATA) "
            "IS NULL\n"
            "      INTO :KOD, :NUMFAK, :DATA_FAKTURY, :DATA_WPLYWU, :TERM_ZAPL, :DATA_ZAPL, :REJ, :SALDO\n"
            "  DO\n"
            "  BEGIN\n"
            "    IF (SALDO < 0) THEN\n"
            "    BEGIN\n"
            "      N = N + 1;\n"
            "      INSERT INTO TEMP_FAPRZEL1 (KOMPUTER, KLUCZYK, ROBR, KOD, NUMFAK, DATA, ZAPLATA, "
            "DATA_ZAKUPU, DATA_WPLYWU,\n"
            "        TERM_ZAPL, REJ, TRESC, WARTOSC, DOZAPLATY, KWOTA, WYBOR, STATUS, FANO, NPRZEL, FV)\n"
            "      VALUES (:PKOMP, :N, :PROBR, :KOD, :NUMFAK, :DATA_FAKTURY, -:SALDO, :DATA_ZAPL, "
            ":DATA_WPLYWU,\n"
            "        :TERM_ZAPL, :REJ, '', 0, 0, 0, 0, '', 0, '', 1);\n") +
        compensationRow(QStringLiteral("      "), QStringLiteral(":SALDO"), QStringLiteral(":DATA_ZAPL")) +
        QStringLiteral(
            "    END\n"
            "  END\n"
            "  -- unpaid invoices, oldest first, take the overpayments in the order of their last payment\n"
            "  FOR SELECT KOD, NUMFAK, DATA_FAKTURY, MIN(DATA_WPLYWU), MIN(TERM_ZAPL), MAX(REJ),\n"
            "             ROUND(SUM(COALESCE(WARTOSC, 0)) - SUM(COALESCE(ZAPLATA, 0)), 2)\n"
            "      FROM ZAPLATY\n"
            "      WHERE ROBR = :PROBR AND WSK_ARCH = 0\n"
            "      GROUP BY KOD, NUMFAK, DATA_FAKTURY\n"
            "      HAVING ABS(SUM(COALESCE(WARTOSC, 0)) - SUM(COALESCE(ZAPLATA, 0))) > 0.001 OR SUM(ZAPLATA) "
            "IS NULL\n"
            "      ORDER BY KOD, DATA_FAKTURY\n"
            "      INTO :KOD, :NUMFAK, :DATA_FAKTURY, :DATA_WPLYWU, :TERM_ZAPL, :REJ, :SALDO\n"
            "  DO\n"
            "  BEGIN\n"
            "    IF (SALDO > 0) THEN\n"
            "    BEGIN\n"
            "      FOR SELECT KLUCZYK, ZAPLATA, DATA_ZAKUPU FROM TEMP_FAPRZEL1\n"
            "          WHERE KOMPUTER = :PKOMP AND KOD = :KOD AND ROBR <> 0 AND ZAPLATA <> 0\n"
            "          ORDER BY DATA_ZAKUPU, KLUCZYK\n"
            "          INTO :KLUCZYK, :RESZTA, :WDATA\n"
            "      DO\n"
            "      BEGIN\n"
            "        IF (SALDO > 0) THEN\n"
            "        BEGIN\n"
            "          IF (SALDO > RESZTA) THEN\n"
            "          BEGIN\n") +
        compensationRow(QStringLiteral("            "), QStringLiteral(":RESZTA"), QStringLiteral(":WDATA")) +
        QStringLiteral("            UPDATE TEMP_FAPRZEL1 SET ROBR = 0, ZAPLATA = 0 WHERE KOMPUTER = :PKOMP "
                       "AND KLUCZYK = :KLUCZYK;\n"
                       "            SALDO = SALDO - RESZTA;\n"
                       "          END\n"
                       "          ELSE\n"
                       "          BEGIN\n") +
        compensationRow(QStringLiteral("            "), QStringLiteral(":SALDO"), QStringLiteral(":WDATA")) +
        QStringLiteral(
            "            UPDATE TEMP_FAPRZEL1 SET ZAPLATA = ZAPLATA - :SALDO WHERE KOMPUTER = :PKOMP AND "
            "KLUCZYK = :KLUCZYK;\n"
            "            SALDO = 0;\n"
            "          END\n"
            "        END\n"
            "      END\n"
            "    END\n"
            "  END\n"
            "  -- what could not be placed goes back to the invoice it came from\n"
            "  FOR SELECT KOD, NUMFAK, DATA, DATA_WPLYWU, TERM_ZAPL, REJ, ZAPLATA, DATA_ZAKUPU FROM "
            "TEMP_FAPRZEL1\n"
            "      WHERE KOMPUTER = :PKOMP AND ROBR <> 0 AND ZAPLATA <> 0\n"
            "      ORDER BY DATA_ZAKUPU, KLUCZYK\n"
            "      INTO :KOD, :NUMFAK, :DATA_FAKTURY, :DATA_WPLYWU, :TERM_ZAPL, :REJ, :RESZTA, :WDATA\n"
            "  DO\n"
            "  BEGIN\n") +
        compensationRow(QStringLiteral("    "), QStringLiteral(":RESZTA"), QStringLiteral(":WDATA")) +
        QStringLiteral("  END\nEND");
    // An unpaid invoice larger than the overpayment uses it up: 50 open against 30 books 30, sets
    // the work row's ROBR and ZAPLATA to 0, and looks for the next overpayment with 20 left. ROBR
    // 0 therefore means spent, and the later queries skip such rows. The bookings on both invoices
    // carry the last payment date of the overpaid one, so the transfer also balances for a report
    // cut off at a date. Unlike the invoice list above, this run compares amounts with ZAPLATA
    // alone and leaves exchange differences out.
    return filledInvoicePackageProcedures(s);
}

} // namespace transfers

// Firebird checks the tables and columns a procedure names when the procedure is created, so
// ZAPLATY, REJESTRY, PARAMETRY, FADOPRZEL and the two TEMP tables must be in place before this is
// called. Repeating the call is possible because both texts are CREATE OR ALTER and replace the
// stored version. Options are read while the texts are assembled, so a changed setting that
// affects them takes effect only after another call.
void CreateProceduresInvoicePackages(core::TdmBazaFB& dm) {
    // The texts end at their last END without a terminator. The "#" added here closes the
    // statement, because the semicolons inside the body cannot mark its end. The lambda holds dm
    // by reference and is used only within this call.
    const auto run = [&dm](const QString& text) { schema::SubmitScript(dm, text + QStringLiteral("#\n")); };
    // This procedure has no RETURNS and is run for its effect on ZAPLATY, one side (PROBR) per
    // call. PKOMP separates only the work rows; the compensation rows it first deletes are those
    // of the whole side, whichever login wrote them.
    run(transfers::P_KOMPENWIND());
    // Neither procedure calls the other, so the order of these two lines is free. This one ends
    // each path with a single SUSPEND, including the early exit of method 222, so a caller selects
    // from it and reads one row with the total, while the invoices themselves are read from
    // TEMP_KILKAFA under the same PKOMP.
    run(transfers::P_ZAPAKUJFAKTURY());
}

} // namespace server
