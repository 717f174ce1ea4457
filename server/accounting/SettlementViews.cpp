// Ready views of settlement rows: by invoice or payment date, settled
// invoices paid late or in time, the rows of one invoice, and the rows of an
// invoice number with the account of their register.

#include "server/accounting/SettlementProcedures.h"
#include "server/accounting/SettlementSql.h"

#include "core/params/InstallationProfile.h"

namespace server::settlements {

// Builds the texts of four selectable procedures that read ZAPLATY and hand its rows back one at a
// time with SUSPEND; none of them changes a table. Each function assembles one complete statement
// and passes it through WithTypes as the last step. Three of the texts are fixed, while
// P_ZAPLATY_ZAPLACONE asks about promotion fund deductions whenever it is called and adds lines to
// its text accordingly. The functions share no state, so they can be called in any order.
QString P_WIDOK_ZAPLATY() {
    // WGTZ2 0 or 1: rows by invoice date; above 10: payment rows by payment
    // date; 1 and 11 show the second due date as the due date.
    QString s = QStringLiteral(
        "CREATE OR ALTER PROCEDURE P_WIDOK_ZAPLATY (PROBR DOM_INT, WGTZ2 DOM_INT, PDATA1 DATE, PDATA2 DATE)\n"
        "RETURNS (KOD DOM_INT, KOD2 DOM_INT, TRASA DOM_INT, TRASA_LOG DOM_INT, FV DOM_INT, ROBR DOM_INT, "
        "REJ DOM_INT,\n"
        "  NR_KASY DOM_INT, FANO DOM_INT, STATUS VARCHAR(3), NUMFAK {NRFA}, NUMPOFAK {NRFA}, SYM_WAL "
        "VARCHAR(3),\n"
        "  JAKPLACI DOM_INT, DATA_FAKTURY DATE, DATA_WPLYWU DATE, DATA_ZAPL DATE, TERM_ZAPL DATE, TERM_ZAPL2 "
        "DATE,\n"
        "  DOW_ZAPL {NRFA}, WARTOSC NUMERIC(12,2), ZAPLATA NUMERIC(12,2), NETTO NUMERIC(12,2), "
        "PODATEK NUMERIC(12,2),\n"
        "  WART_WALUTA NUMERIC(12,2), ZAPLATA_WALUTA NUMERIC(12,2), ROZNICA_KURS NUMERIC(9,2), "
        "KURS NUMERIC(12,6),\n"
        "  KURS_ZAPLATA NUMERIC(12,6))\n"
        "AS\n"
        "BEGIN\n"
        "  FOR SELECT Z.KOD, Z.KOD2, Z.TRASA, Z.TRASA_LOG, Z.FV, Z.ROBR, Z.REJ, Z.NR_KASY, Z.FANO, "
        "Z.STATUS,\n"
        "             Z.NUMFAK, Z.NUMPOFAK, Z.SYM_WAL, Z.JAKPLACI, Z.DATA_FAKTURY, Z.DATA_WPLYWU, "
        "Z.DATA_ZAPL,\n"
        "             Z.TERM_ZAPL, Z.TERM_ZAPL2, Z.DOW_ZAPL, Z.WARTOSC, Z.ZAPLATA, Z.NETTO, Z.PODATEK,\n"
        "             Z.WART_WALUTA, Z.ZAPLATA_WALUTA, Z.ROZNICA_KURS, Z.KURS, Z.KURS_ZAPLATA\n"
        "      FROM ZAPLATY Z\n"
        "      WHERE Z.ROBR = :PROBR\n"
        "        AND ((:WGTZ2 > 10 AND Z.DATA_ZAPL BETWEEN :PDATA1 AND :PDATA2 AND Z.ZAPLATA <> 0)\n"
        "          OR (:WGTZ2 <= 10 AND Z.DATA_FAKTURY BETWEEN :PDATA1 AND :PDATA2))\n"
        "      INTO :KOD, :KOD2, :TRASA, :TRASA_LOG, :FV, :ROBR, :REJ, :NR_KASY, :FANO, :STATUS,\n"
        "           :NUMFAK, :NUMPOFAK, :SYM_WAL, :JAKPLACI, :DATA_FAKTURY, :DATA_WPLYWU, :DATA_ZAPL,\n"
        "           :TERM_ZAPL, :TERM_ZAPL2, :DOW_ZAPL, :WARTOSC, :ZAPLATA, :NETTO, :PODATEK,\n"
        "           :WART_WALUTA, :ZAPLATA_WALUTA, :ROZNICA_KURS, :KURS, :KURS_ZAPLATA\n"
        "  DO\n"
        "  BEGIN\n"
        "    IF (TERM_ZAPL2 IS NULL OR TERM_ZAPL2 = '1899-12-30') THEN TERM_ZAPL2 = TERM_ZAPL;\n"
        "    IF (WGTZ2 = 1 OR WGTZ2 = 11) THEN TERM_ZAPL = TERM_ZAPL2;\n"
        "    SUSPEND;\n"
        "  END\n"
        "END");
    // In the loop above the missing second due date is filled in before WGTZ2 is tested. With
    // TERM_ZAPL 10 May and no second date, modes 1 and 11 therefore still show 10 May instead of
    // an empty date.
    return WithTypes(s);
}

// An outer query picks the settled invoices and an inner one lists their rows. Take an invoice of
// 1000 with 600 paid in time and 400 paid late. Method 1 sums all rows, gets a balance of 0 and
// returns the late 400 only. Method 2 leaves the late row out of the sum, gets 1000 - 600 = 400
// and does not return the invoice.
QString P_ZAPLATY_ZAPLACONE() {
    // PMETODA 1: settled invoices with their payments made after the due
    // date; 2: invoices settled by the rows that came in time. The invoice's
    // value and deduction stand on its first returned row only, so that a
    // report summing the rows counts them once.
    const bool fund = core::UsesPromotionFundDeductions();
    // An invoice is the group of KOD, DATA_FAKTURY and NUMFAK. HAVING keeps balances of zero or
    // less, so overpaid invoices are listed too, and an exchange difference counts as payment. The
    // IIF turns a comparison with a null date into 0, which keeps unpaid rows, usually those
    // carrying the value, in the sum of method 2. A PMETODA other than 1 or 2, or null, ends the
    // procedure without rows.
    QString s = QStringLiteral(
        "CREATE OR ALTER PROCEDURE P_ZAPLATY_ZAPLACONE (PROBR DOM_INT, PMETODA DOM_INT, PDATA1 DATE, PDATA2 "
        "DATE,\n"
        "  WGTZ2 DOM_INT = 0)\n"
        "RETURNS (REJ DOM_INT, KOD DOM_INT, TRASA DOM_INT, TRASA_LOG DOM_INT, ROBR DOM_INT, DATA_FAKTURY "
        "DATE,\n"
        "  TERM_ZAPL DATE, TERM_ZAPL2 DATE, DATA_ZAPL DATE, NUMFAK {NRFA}, WARTOSC NUMERIC(12,2),\n"
        "  ZAPLATA NUMERIC(12,2), SALDO NUMERIC(10,2), ROZNICA_KURS NUMERIC(12,2), WART_FP NUMERIC(10,2),\n"
        "  IDENT VARCHAR(3))\n"
        "AS\n"
        "DECLARE VARIABLE WART NUMERIC(12,2);\n"
        "DECLARE VARIABLE FP NUMERIC(10,2);\n"
        "DECLARE VARIABLE PIERWSZY INTEGER;\n"
        "BEGIN\n"
        "  IDENT = '';\n"
        "  IF (PMETODA IS NULL OR PMETODA NOT IN (1, 2)) THEN EXIT;\n"
        "  FOR SELECT Z.KOD, Z.DATA_FAKTURY, Z.NUMFAK, SUM(COALESCE(Z.WARTOSC, 0)),\n"
        "             SUM(COALESCE(Z.WARTOSC, 0)) - SUM(COALESCE(Z.ZAPLATA, 0) + COALESCE(Z.ROZNICA_KURS, "
        "0))\n"
        "      FROM ZAPLATY Z\n"
        "      WHERE Z.WSK_ARCH = 0 AND Z.ROBR = :PROBR AND Z.DATA_FAKTURY BETWEEN :PDATA1 AND :PDATA2\n"
        "        AND (COALESCE(Z.WARTOSC, 0) <> 0 OR COALESCE(Z.ZAPLATA, 0) <> 0)\n"
        "        AND (:PMETODA = 1 OR IIF(Z.DATA_ZAPL > Z.TERM_ZAPL, 1, 0) = 0)\n"
        "      GROUP BY Z.KOD, Z.DATA_FAKTURY, Z.NUMFAK\n"
        "      HAVING SUM(COALESCE(Z.WARTOSC, 0)) - SUM(COALESCE(Z.ZAPLATA, 0) + COALESCE(Z.ROZNICA_KURS, "
        "0)) <= 0\n"
        "      INTO :KOD, :DATA_FAKTURY, :NUMFAK, :WART, :SALDO\n"
        "  DO\n"
        "  BEGIN\n"
        "    FP = 0;\n");
    // FP was set to 0 just before, so without the fund WART_FP is still returned, as 0, and the
    // result columns are the same in both variants.
    if (fund) {
        // An invoice with several deduction rows takes their sum.
        s += QStringLiteral("    SELECT COALESCE(SUM(ZAPLATA), 0) FROM ZAPLATY\n"
                            "      WHERE KOD = :KOD AND ROBR = :PROBR AND DATA_FAKTURY = :DATA_FAKTURY\n"
                            "        AND NUMFAK = :NUMFAK AND RP > 0\n"
                            "      INTO :FP;\n");
    }
    // PIERWSZY is raised again for each invoice; otherwise only the first invoice of the whole
    // report would show its value. Lateness is judged by the stored TERM_ZAPL, and WGTZ2 = 1
    // changes only the date that is shown.
    s += QStringLiteral(
        "    PIERWSZY = 1;\n"
        "    FOR SELECT REJ, ROBR, TERM_ZAPL, TERM_ZAPL2, DATA_ZAPL, ZAPLATA, ROZNICA_KURS, TRASA, "
        "TRASA_LOG\n"
        "        FROM ZAPLATY\n"
        "        WHERE KOD = :KOD AND ROBR = :PROBR AND DATA_FAKTURY = :DATA_FAKTURY AND NUMFAK = :NUMFAK\n"
        "          AND (:PMETODA = 2 OR DATA_ZAPL > TERM_ZAPL)\n");
    // The deduction rows are already summed into WART_FP, so listing them as payments as well
    // would count them twice.
    if (fund) s += QStringLiteral("          AND COALESCE(RP, 0) = 0\n");
    // The order by KLUCZ settles which row comes first and so carries WARTOSC and WART_FP. SALDO
    // is not cleared like these two: it repeats on every row of the invoice and must not be
    // summed.
    s += QStringLiteral(
        "        ORDER BY KLUCZ\n"
        "        INTO :REJ, :ROBR, :TERM_ZAPL, :TERM_ZAPL2, :DATA_ZAPL, :ZAPLATA, :ROZNICA_KURS, :TRASA, "
        ":TRASA_LOG\n"
        "    DO\n"
        "    BEGIN\n"
        "      IF (TERM_ZAPL2 IS NULL OR TERM_ZAPL2 = '1899-12-30') THEN TERM_ZAPL2 = TERM_ZAPL;\n"
        "      IF (WGTZ2 = 1) THEN TERM_ZAPL = TERM_ZAPL2;\n"
        "      WARTOSC = 0;\n"
        "      WART_FP = 0;\n"
        "      IF (PIERWSZY = 1) THEN\n"
        "      BEGIN\n"
        "        WARTOSC = WART;\n"
        "        WART_FP = FP;\n"
        "        PIERWSZY = 0;\n"
        "      END\n"
        "      SUSPEND;\n"
        "    END\n"
        "  END\n"
        "END");
    return WithTypes(s);
}

// All four arguments are compared with "=", so a null in any of them gives no rows. The rows come
// in no promised order, and their amounts are passed on as stored, null included.
QString P_1FAZAPL() {
    return WithTypes(QStringLiteral(
        "CREATE OR ALTER PROCEDURE P_1FAZAPL (PKOD DOM_INT, PROBR DOM_INT, PDATA DATE, PNUMFAK {NRFA})\n"
        "RETURNS (KOD DOM_INT, WARTOSC NUMERIC(12,2), ZAPLATA NUMERIC(12,2), ROZNICA_KURS NUMERIC(12,2),\n"
        "  DATA_ZAPL DATE, DOW_ZAPL {NRFA}, TERM_ZAPL DATE)\n"
        "AS\n"
        "BEGIN\n"
        "  FOR SELECT KOD, WARTOSC, ZAPLATA, ROZNICA_KURS, DATA_ZAPL, DOW_ZAPL, TERM_ZAPL\n"
        "      FROM ZAPLATY\n"
        "      WHERE KOD = :PKOD AND ROBR = :PROBR AND DATA_FAKTURY = :PDATA AND NUMFAK = :PNUMFAK\n"
        "      INTO :KOD, :WARTOSC, :ZAPLATA, :ROZNICA_KURS, :DATA_ZAPL, :DOW_ZAPL, :TERM_ZAPL\n"
        "  DO\n"
        "    SUSPEND;\n"
        "END"));
}

// The left join keeps rows whose REJ has no entry in REJESTRY and returns an empty KONTO for them.
// There is no condition on the year, so the same invoice number used by one KOD in several years
// returns the rows of all of them; ROBR tells them apart.
QString P_FASUBKONTO() {
    return WithTypes(QStringLiteral(
        "CREATE OR ALTER PROCEDURE P_FASUBKONTO (PKOD DOM_INT, PNUMFAK {NRFA})\n"
        "RETURNS (KOD DOM_INT, REJ DOM_INT, NUMFAK {NRFA}, KONTO {KONTO}, WARTOSC NUMERIC(12,2),\n"
        "  DATA_FAKTURY DATE, ROBR DOM_INT)\n"
        "AS\n"
        "BEGIN\n"
        "  FOR SELECT Z.KOD, Z.REJ, Z.NUMFAK, COALESCE(R.KONTO, ''), Z.WARTOSC, Z.DATA_FAKTURY, Z.ROBR\n"
        "      FROM ZAPLATY Z LEFT JOIN REJESTRY R ON R.REJ = Z.REJ\n"
        "      WHERE Z.KOD = :PKOD AND Z.NUMFAK = :PNUMFAK\n"
        "      INTO :KOD, :REJ, :NUMFAK, :KONTO, :WARTOSC, :DATA_FAKTURY, :ROBR\n"
        "  DO\n"
        "    SUSPEND;\n"
        "END"));
}

} // namespace server::settlements
