// The invoices of a payment demand (overdue sales invoices netted with their
// corrections and charged with interest), of a balance confirmation, and the
// smaller item lists of invoice entry, register browsing and deduction notes.

#include "server/accounting/AccountingProcedureTexts.h"
#include "server/accounting/DebtorProcedures.h"

#include "core/params/InstallationProfile.h"

namespace server::debtors {

namespace {

// Two kinds of placeholder meet in these texts. Marks such as %DUE% are replaced by the functions
// below, while names in braces such as {NRFA} are left for ProcContext. The call therefore comes
// last in each function, once the text is complete.
QString filledDemandProcedures(const QString& text) {
    return ProcContext::current(QString()).fill(text);
}

// A group of settlement rows is settled when its amount less its payments
// lies within a tenth of a grosz; a group without payments is open.
const char* const kNotSettled = "SUM(%Z%) IS NULL OR ABS(SUM(%W%) - SUM(%Z%)) > 0.001";

// Takes expressions for one ZAPLATY row; the pattern adds the SUM itself. The result contains an
// OR and no outer brackets, so it must stand alone after HAVING or be bracketed before it is
// joined with AND. With 100.00 due, 99.9995 paid is settled (0.0005 apart), while 99.99 paid is
// open.
QString notSettled(const QString& due, const QString& paid) {
    return QString::fromLatin1(kNotSettled)
        .replace(QStringLiteral("%W%"), due)
        .replace(QStringLiteral("%Z%"), paid);
}

// Pln and Currency leave a numbered list in TEMP_WEZWA and return nothing. Rows returns its result
// set directly and leaves its working rows in the table until the next call with the same PKOMP.
enum class Demand { Pln, Currency, Rows };

// P_FADOWEZW2 (Pln), P_FADOWEZW2WAL (Currency) and P_FADOWEZW (Rows).
QString demandProcedure(Demand kind) {
    // Rows counts in zloty just as Pln does; what sets it apart is the missing second pass, not
    // the amount columns.
    const bool pln = kind != Demand::Currency;
    const bool final = kind != Demand::Rows;
    // Only the zloty demand can carry the payment method, and only where the installation asks for
    // it. The flag decides both the stored JAKPLACI and the special treatment of method 10.
    const bool method = kind == Demand::Pln && core::DemandsCarryPaymentMethod();
    const QString due = pln ? QStringLiteral("WARTOSC") : QStringLiteral("WART_WALUTA");
    // An exchange difference counts as payment in zloty: 95 paid with a difference of 5 settles an
    // invoice of 100. The currency amounts need no such term. COALESCE keeps one missing part from
    // turning the whole sum into NULL.
    const QString paidRow = pln ? QStringLiteral("COALESCE(ZAPLATA, 0) + COALESCE(ROZNICA_KURS, 0)")
                                : QStringLiteral("COALESCE(ZAPLATA_WALUTA, 0)");
    // The bare column serves the row filter before grouping. A row whose amount equals its
    // payment, such as 100 and 100, is left out there without looking at the exchange difference.
    const QString paidCol = pln ? QStringLiteral("ZAPLATA") : QStringLiteral("ZAPLATA_WALUTA");
    const QString name = kind == Demand::Pln        ? QStringLiteral("P_FADOWEZW2")
                         : kind == Demand::Currency ? QStringLiteral("P_FADOWEZW2WAL")
                                                    : QStringLiteral("P_FADOWEZW");
    // PKOMP keys the work rows. The body first deletes what is stored under it, so a repeated call
    // starts afresh, and two callers sharing a number would replace each other's list.
    QString s =
        QStringLiteral("CREATE OR ALTER PROCEDURE ") + name +
        QStringLiteral(" (PKOD DOM_INT, PDATA DATE, PDATAMIN DATE, PKOMP DOM_INT, PKOMPENSUJ DOM_INT");
    // The defaults let a caller pass five arguments and get TERM_ZAPL as due date, moved past days
    // off. Firebird counts Sunday as weekday 0 and Saturday as 6. A Saturday due date with the
    // following Monday in DNIWOLNE goes to Sunday, Monday and then Tuesday. Five checks run in
    // turn, so a date moves by at most five days, and interest is counted from the moved date.
    if (final)
        s += QStringLiteral(", WGTZ2 DOM_INT = 0, WOLNE DOM_INT = 1)\n");
    else
        s += QStringLiteral(
            ")\nRETURNS (KOD DOM_INT, NUMFAK {NRFA}, DATA_FAKTURY DATE, TERM_ZAPL DATE, FANO DOM_INT,\n"
            "  WARTOSC NUMERIC(12,2), ZAPLATA NUMERIC(12,2), ODSETKI NUMERIC(12,2), NUMPOFAK {NRFA})\n");
    // Grouping by DATA_ZAPL keeps payments of different dates apart, so later ones can be zeroed
    // without losing earlier ones. Take an invoice of 100 with payments of 40 on the 5th and 60 on
    // the 20th, stored as separate rows. Demanded on the 10th, it gives 100/0, 0/40 and 0/0, which
    // the closing query adds up to 60 open. A correction (FANO 2) is netted only if its invoice is
    // already in the list; otherwise it becomes a row of its own. FANO is stored as 7 or 0, so the
    // other kinds can share a group.
    s += QStringLiteral(R"(AS
DECLARE VARIABLE NF {NRFA};
DECLARE VARIABLE NPF {NRFA};
DECLARE VARIABLE DF DATE;
DECLARE VARIABLE TZ DATE;
DECLARE VARIABLE TZ2 DATE;
DECLARE VARIABLE DZ DATE;
DECLARE VARIABLE FN INTEGER;
DECLARE VARIABLE JP INTEGER;
DECLARE VARIABLE W NUMERIC(15,4);
DECLARE VARIABLE Z NUMERIC(15,4);
DECLARE VARIABLE OTWARTE NUMERIC(15,4);
DECLARE VARIABLE ODS NUMERIC(15,4);
DECLARE VARIABLE N INTEGER;
DECLARE VARIABLE K INTEGER;
BEGIN
  DELETE FROM TEMP_WEZWA WHERE KOMPUTER = :PKOMP;
  -- first pass: the open groups of the contractor's overdue sales rows
  FOR SELECT NUMFAK, NUMPOFAK, DATA_FAKTURY, TERM_ZAPL, DATA_ZAPL, FANO, MAX(TERM_ZAPL2), SUM(COALESCE(%DUE%, 0)),
             SUM(%PAIDROW%), MAX(JAKPLACI)
      FROM ZAPLATY
      WHERE KOD = :PKOD AND WSK_ARCH <> 9 AND ROBR = 2 AND COALESCE(%DUE%, 0) <> COALESCE(%PAIDCOL%, 0)
        AND TERM_ZAPL < :PDATA AND DATA_FAKTURY > :PDATAMIN
      GROUP BY KOD, ROBR, NUMFAK, NUMPOFAK, DATA_FAKTURY, TERM_ZAPL, DATA_ZAPL, FANO
      HAVING %OPEN%
      INTO :NF, :NPF, :DF, :TZ, :DZ, :FN, :TZ2, :W, :Z, :JP
  DO
  BEGIN
%SECONDDATE%    IF (DF > PDATA) THEN
    BEGIN
      W = 0; Z = 0;
    END
    IF (DZ > PDATA) THEN Z = 0;
    FN = COALESCE(FN, 0);
%TRIM%    IF (PKOMPENSUJ = 1 AND FN = 2 AND TRIM(COALESCE(NPF, '')) <> '' AND
        EXISTS (SELECT 1 FROM TEMP_WEZWA WHERE KOMPUTER = :PKOMP AND KOD = :PKOD AND NUMFAK = :NPF)) THEN
      -- a correction is added to its corrected invoice (to one row of it)
      UPDATE TEMP_WEZWA SET WARTOSC = WARTOSC + :W, ZAPLATA = ZAPLATA + :Z
        WHERE RDB$DB_KEY = (SELECT FIRST 1 RDB$DB_KEY FROM TEMP_WEZWA
                            WHERE KOMPUTER = :PKOMP AND KOD = :PKOD AND NUMFAK = :NPF);
    ELSE
      INSERT INTO TEMP_WEZWA (KOMPUTER, KLUCZ, KOD, DATA_FAKTURY, NUMFAK, TERM_ZAPL, FANO, WARTOSC, ZAPLATA, ODSETKI,
                              NUMPOFAK, JAKPLACI)
      VALUES (:PKOMP, 0, :PKOD, :DF, :NF, :TZ, IIF(:FN = 7, 7, 0), :W, :Z, 0, :NPF, %JP%);
  END
%SECOND%END)");
    // The WHERE clause has already required TERM_ZAPL before PDATA, so the last test matters when
    // WGTZ2 puts the second date in its place. With due dates of 1 and 20 March and a demand on 10
    // March, the invoice is skipped for WGTZ2 = 1 and kept for 0. NULL and 1899-12-30 both count
    // as no second date.
    const QString secondDate = QStringLiteral(R"(    IF (TZ2 IS NULL OR TZ2 = '1899-12-30') THEN TZ2 = TZ;
    IF (WGTZ2 = 1) THEN TZ = TZ2;
    IF (TZ >= PDATA) THEN CONTINUE;
)");
    // The second pass: the rows of one invoice become one, numbered, with the
    // due date moved past days off and the interest on the open amount.
    const QString second = QStringLiteral(R"(  N = 0;
  FOR SELECT KOD, NUMFAK, NUMPOFAK, DATA_FAKTURY, TERM_ZAPL, FANO, SUM(WARTOSC), SUM(ZAPLATA), MAX(JAKPLACI)
      FROM TEMP_WEZWA
      WHERE KOMPUTER = :PKOMP AND COALESCE(KLUCZ, 0) = 0
      GROUP BY KOD, NUMFAK, NUMPOFAK, DATA_FAKTURY, TERM_ZAPL, FANO
      HAVING ABS(SUM(WARTOSC) - SUM(ZAPLATA)) > 0.001
      INTO :K, :NF, :NPF, :DF, :TZ, :FN, :W, :Z, :JP
  DO
  BEGIN
    N = N + 1;
%METHOD%    OTWARTE = W - Z;
    IF (WOLNE = 1) THEN
    BEGIN
      IF (EXTRACT(WEEKDAY FROM TZ) IN (0, 6)) THEN TZ = TZ + 1;
      IF (EXISTS (SELECT 1 FROM DNIWOLNE WHERE DATA = :TZ)) THEN TZ = TZ + 1;
      IF (EXTRACT(WEEKDAY FROM TZ) IN (0, 6)) THEN TZ = TZ + 1;
      IF (EXISTS (SELECT 1 FROM DNIWOLNE WHERE DATA = :TZ)) THEN TZ = TZ + 1;
      IF (EXTRACT(WEEKDAY FROM TZ) IN (0, 6)) THEN TZ = TZ + 1;
    END
    ODS = 0;
    IF (OTWARTE > 0) THEN SELECT ODSETKI FROM P_ODSETKI(:PDATA, :TZ, :OTWARTE) INTO :ODS;
    INSERT INTO TEMP_WEZWA (KOMPUTER, KLUCZ, KOD, NUMFAK, NUMPOFAK, DATA_FAKTURY, TERM_ZAPL, FANO, WARTOSC, ZAPLATA,
                            ODSETKI, JAKPLACI)
    VALUES (:PKOMP, :N, :K, :NF, :NPF, :DF, :TZ, :FN, :W, :Z, COALESCE(:ODS, 0), %JP%);
  END
  DELETE FROM TEMP_WEZWA WHERE KOMPUTER = :PKOMP AND COALESCE(KLUCZ, 0) = 0;
%EMPTYNUMBER%)");
    // ODS is reset for each row because a SELECT INTO that finds nothing leaves the variable as it
    // was, and the previous invoice's interest would carry over. Overpaid invoices are returned
    // too, with interest 0. Interest runs from the stored due date, without the shift past days
    // off.
    const QString rows = QStringLiteral(
        R"(  FOR SELECT KOD, NUMFAK, NUMPOFAK, DATA_FAKTURY, TERM_ZAPL, FANO, SUM(WARTOSC), SUM(ZAPLATA)
      FROM TEMP_WEZWA
      WHERE KOMPUTER = :PKOMP
      GROUP BY KOD, NUMFAK, NUMPOFAK, DATA_FAKTURY, TERM_ZAPL, FANO
      HAVING ABS(SUM(WARTOSC) - SUM(ZAPLATA)) > 0.001
      INTO :KOD, :NUMFAK, :NUMPOFAK, :DATA_FAKTURY, :TERM_ZAPL, :FANO, :W, :Z
  DO
  BEGIN
    WARTOSC = W; ZAPLATA = Z; ODS = 0;
    OTWARTE = W - Z;
    IF (OTWARTE > 0) THEN SELECT ODSETKI FROM P_ODSETKI(:PDATA, :TERM_ZAPL, :OTWARTE) INTO :ODS;
    ODSETKI = COALESCE(ODS, 0);
    SUSPEND;
  END
)");
    // This replacement comes first because the inserted pass brings in the marks %METHOD%, %JP%
    // and %EMPTYNUMBER%. The pass reads rows with KLUCZ 0 and writes its results to the same table
    // numbered from 1, which keeps them out of its own query. The final delete of the KLUCZ 0 rows
    // then leaves only the results.
    s.replace(QStringLiteral("%SECOND%"), final ? second : rows);
    s.replace(QStringLiteral("%SECONDDATE%"), final ? secondDate : QString());
    // Firebird's equality ignores trailing blanks but not leading ones, so the number is trimmed
    // before the corrected invoice is looked up and before it is stored.
    s.replace(QStringLiteral("%TRIM%"),
              kind == Demand::Pln ? QStringLiteral("    NPF = TRIM(NPF);\n") : QString());
    // An invoice with payment method 10 that is not exactly settled is demanded in full: 100 with
    // 40 paid becomes 100 open. The line must stay ahead of the OTWARTE calculation, which the
    // interest depends on.
    s.replace(QStringLiteral("%METHOD%"),
              method ? QStringLiteral("    IF (JP = 10 AND Z <> W) THEN Z = 0;\n") : QString());
    // The blank corrected-invoice number of this login's rows is an empty text.
    s.replace(QStringLiteral("%EMPTYNUMBER%"),
              kind == Demand::Pln
                  ? QStringLiteral("  UPDATE TEMP_WEZWA SET NUMPOFAK = '' WHERE KOMPUTER = :PKOMP AND "
                                   "COALESCE(CHAR_LENGTH(NUMPOFAK), 0) = 0;\n")
                  : QString());
    // The mark stands in the inserts of both passes. The second pass reads the method back with
    // MAX(JAKPLACI), so the two inserts must agree.
    s.replace(QStringLiteral("%JP%"), method ? QStringLiteral(":JP") : QStringLiteral("NULL"));
    s.replace(QStringLiteral("%OPEN%"),
              notSettled(QStringLiteral("COALESCE(") + due + QStringLiteral(", 0)"), paidRow));
    s.replace(QStringLiteral("%DUE%"), due);
    s.replace(QStringLiteral("%PAIDROW%"), paidRow);
    s.replace(QStringLiteral("%PAIDCOL%"), paidCol);
    return filledDemandProcedures(s);
}

// PROBR 3 asks for both sides and takes the grouped query; 1 or 2 takes single rows of that side.
// The two halves of the UNION exclude each other, so no row is counted twice. A purchase of 100
// with 30 paid is returned as 30 against 100. An invoice and its payments may come back as
// separate rows, so its balance is the sum over them. Archived rows (WSK_ARCH 9) appear only with
// TEZARCH 1.
QString confirmationProcedure(bool currency) {
    QString s = QStringLiteral(
        R"(CREATE OR ALTER PROCEDURE %NAME% (PKOD DOM_INT, PDATA DATE, PROBR DOM_INT, TEZARCH DOM_INT = 0)
RETURNS (KOD DOM_INT, ROBR DOM_INT, NUMFAK {NRFA}, NR_DOWODU {NRFA}, DATA DATE, WARTOSC NUMERIC(12,2),
  ZAPLATA NUMERIC(12,2), JAKPLACI DOM_INT)
AS
DECLARE VARIABLE ARCH INTEGER;
DECLARE VARIABLE DZ DATE;
DECLARE VARIABLE W NUMERIC(15,4);
DECLARE VARIABLE Z NUMERIC(15,4);
BEGIN
  FOR SELECT WSK_ARCH, KOD, ROBR, NUMFAK, NUMPOFAK, DATA_FAKTURY, DATA_ZAPL, JAKPLACI, SUM(COALESCE(%DUE%, 0)),
             SUM(%PAID%)
        FROM ZAPLATY WHERE KOD = :PKOD AND :PROBR = 3
        GROUP BY WSK_ARCH, KOD, ROBR, NUMFAK, NUMPOFAK, DATA_FAKTURY, DATA_ZAPL, JAKPLACI
      UNION ALL
      SELECT WSK_ARCH, KOD, ROBR, NUMFAK, NUMPOFAK, DATA_FAKTURY, DATA_ZAPL, JAKPLACI, COALESCE(%DUE%, 0), %PAID%
        FROM ZAPLATY WHERE KOD = :PKOD AND ROBR = :PROBR AND :PROBR <> 3
      INTO :ARCH, :KOD, :ROBR, :NUMFAK, :NR_DOWODU, :DATA, :DZ, :JAKPLACI, :W, :Z
  DO
    IF ((TEZARCH = 1 OR ARCH IS DISTINCT FROM 9) AND ROBR IN (1, 2)) THEN
    BEGIN
      IF (DATA > PDATA) THEN
      BEGIN
        W = 0; Z = 0;
      END
      IF (DZ > PDATA) THEN Z = 0;
      -- seen from the contractor: what we bought is what he is owed
      IF (ROBR = 2) THEN
      BEGIN
        WARTOSC = W; ZAPLATA = Z;
      END
      ELSE
      BEGIN
        WARTOSC = Z; ZAPLATA = W;
      END
      IF (WARTOSC <> ZAPLATA) THEN SUSPEND;
    END
END)");
    s.replace(QStringLiteral("%NAME%"),
              currency ? QStringLiteral("P_FAPOTWSALDOWAL") : QStringLiteral("P_FAPOTWSALDO"));
    s.replace(QStringLiteral("%DUE%"), currency ? QStringLiteral("WART_WALUTA") : QStringLiteral("WARTOSC"));
    // The same expression is used inside SUM in the grouped half and bare in the other, so it must
    // be valid for a single row and must not contain an aggregate.
    s.replace(QStringLiteral("%PAID%"),
              currency ? QStringLiteral("COALESCE(ZAPLATA_WALUTA, 0)")
                       : QStringLiteral("COALESCE(ZAPLATA, 0) + COALESCE(ROZNICA_KURS, 0)"));
    return filledDemandProcedures(s);
}

} // namespace

QString P_FADOWEZW2() {
    return demandProcedure(Demand::Pln);
}
QString P_FADOWEZW2WAL() {
    return demandProcedure(Demand::Currency);
}
QString P_FADOWEZW() {
    return demandProcedure(Demand::Rows);
}
QString P_FAPOTWSALDO() {
    return confirmationProcedure(false);
}
QString P_FAPOTWSALDOWAL() {
    return confirmationProcedure(true);
}

// The filter WSK_ARCH <> 9 also drops rows where the flag is NULL, since that comparison is then
// unknown. Grouping includes package, register, rate and note number, so one invoice number can
// yield several rows. DATA_ZAPL is the latest payment date in the group.
QString P_FANIEUR1KOD() {
    QString s = QStringLiteral(R"(CREATE OR ALTER PROCEDURE P_FANIEUR1KOD (PKOD DOM_INT)
RETURNS (NR_PACZKI DOM_INT, REJ DOM_INT, KOD DOM_INT, KOD2 DOM_INT, ROBR DOM_INT, FV DOM_INT, FANO DOM_INT,
  JAKPLACI DOM_INT, STATUS VARCHAR(3), NUMFAK {NRFA}, NUMPOFAK {NRFA}, NR_NOTY {NRFA}, DATA_FAKTURY DATE,
  DATA_WPLYWU DATE, TERM_ZAPL DATE, KONTO {KONTO}, SYM_WAL VARCHAR(3), KURS NUMERIC(9,4), DATA_ZAPL DATE,
  WARTOSC NUMERIC(12,2), ZAPLATA NUMERIC(12,2), WART_WALUTA NUMERIC(12,2), ZAPLATA_WALUTA NUMERIC(12,2),
  ROZNICA_KURS NUMERIC(9,2))
AS
BEGIN
  FOR SELECT NR_PACZKI, REJ, KOD, KOD2, ROBR, FV, FANO, JAKPLACI, STATUS, NUMFAK, NUMPOFAK, NR_NOTY, DATA_FAKTURY,
             DATA_WPLYWU, TERM_ZAPL, KONTO, SYM_WAL, KURS, MAX(DATA_ZAPL), SUM(COALESCE(WARTOSC, 0)), SUM(%PAID%),
             SUM(WART_WALUTA), SUM(ZAPLATA_WALUTA), SUM(ROZNICA_KURS)
      FROM ZAPLATY
      WHERE KOD = :PKOD AND WSK_ARCH <> 9 AND COALESCE(WARTOSC, 0) <> COALESCE(ZAPLATA, 0)
      GROUP BY NR_PACZKI, REJ, KOD, KOD2, ROBR, FV, FANO, JAKPLACI, STATUS, NUMFAK, NUMPOFAK, NR_NOTY, DATA_FAKTURY,
               DATA_WPLYWU, TERM_ZAPL, KONTO, SYM_WAL, KURS
      HAVING %OPEN%
      INTO :NR_PACZKI, :REJ, :KOD, :KOD2, :ROBR, :FV, :FANO, :JAKPLACI, :STATUS, :NUMFAK, :NUMPOFAK, :NR_NOTY,
           :DATA_FAKTURY, :DATA_WPLYWU, :TERM_ZAPL, :KONTO, :SYM_WAL, :KURS, :DATA_ZAPL, :WARTOSC, :ZAPLATA,
           :WART_WALUTA, :ZAPLATA_WALUTA, :ROZNICA_KURS
  DO
    SUSPEND;
END)");
    // ZAPLATA has no COALESCE here on purpose of the NULL test in notSettled: a group without
    // payments sums to NULL, counts as open and is returned with ZAPLATA NULL.
    const QString paid = QStringLiteral("ZAPLATA + COALESCE(ROZNICA_KURS, 0)");
    s.replace(QStringLiteral("%OPEN%"), notSettled(QStringLiteral("COALESCE(WARTOSC, 0)"), paid));
    s.replace(QStringLiteral("%PAID%"), paid);
    return filledDemandProcedures(s);
}

// DNI_ZWLOKI is set to 0 before each lookup, so an empty answer from P_DNID1D2 cannot leave the
// previous invoice's days in place. Firebird resolves that procedure when this one is created, so
// it must already exist.
QString P_FANIEUREGKOD() {
    QString s = QStringLiteral(R"(CREATE OR ALTER PROCEDURE P_FANIEUREGKOD (PKOD DOM_INT, PDATA DATE)
RETURNS (KOD DOM_INT, ROBR DOM_INT, FANO DOM_INT, NUMFAK {NRFA}, DATA_FAKTURY DATE, TERM_ZAPL DATE, DATA_ZAPL DATE,
  WARTOSC NUMERIC(12,2), ZAPLATA NUMERIC(12,2), DNI_ZWLOKI DOM_INT, WART_WALUTA NUMERIC(12,2),
  ZAPLATA_WALUTA NUMERIC(12,2))
AS
BEGIN
  FOR SELECT KOD, NUMFAK, ROBR, FANO, DATA_FAKTURY, TERM_ZAPL, MAX(DATA_ZAPL), SUM(COALESCE(WARTOSC, 0)), SUM(%PAID%),
             SUM(WART_WALUTA), SUM(ZAPLATA_WALUTA)
      FROM ZAPLATY
      WHERE KOD = :PKOD AND WSK_ARCH = 0 AND COALESCE(WARTOSC, 0) <> COALESCE(ZAPLATA, 0)
      GROUP BY KOD, NUMFAK, ROBR, FANO, DATA_FAKTURY, TERM_ZAPL
      HAVING %OPEN%
      INTO :KOD, :NUMFAK, :ROBR, :FANO, :DATA_FAKTURY, :TERM_ZAPL, :DATA_ZAPL, :WARTOSC, :ZAPLATA, :WART_WALUTA,
           :ZAPLATA_WALUTA
  DO
  BEGIN
    DNI_ZWLOKI = 0;
    SELECT DNI FROM P_DNID1D2(:TERM_ZAPL, :PDATA) INTO :DNI_ZWLOKI;
    SUSPEND;
  END
END)");
    const QString paid = QStringLiteral("ZAPLATA + COALESCE(ROZNICA_KURS, 0)");
    s.replace(QStringLiteral("%OPEN%"), notSettled(QStringLiteral("COALESCE(WARTOSC, 0)"), paid));
    s.replace(QStringLiteral("%PAID%"), paid);
    return filledDemandProcedures(s);
}

// A positive PPACZKA selects the package alone, whatever the contractor or archive flag. Zero
// selects the contractor's rows outside the archive, and a negative or NULL number gives no rows.
QString P_ZAPLATY1KOD() {
    return filledDemandProcedures(
        QStringLiteral(R"(CREATE OR ALTER PROCEDURE P_ZAPLATY1KOD (PPACZKA DOM_INT, PKOD DOM_INT)
RETURNS (KLUCZ DOM_INT, NR_PACZKI DOM_INT, NR_PACZKI2 DOM_INT, ROKMC VARCHAR(7), KOD DOM_INT, KOD2 DOM_INT,
  ROBR DOM_INT, REJ DOM_INT, NUMFAK {NRFA}, NUMPOFAK {NRFA}, DATA_FAKTURY DATE, DATA_WPLYWU DATE, DATA_DWP DATE,
  TERM_ZAPL DATE, FANO DOM_INT, WARTOSC NUMERIC(12,2), ZAPLATA NUMERIC(12,2), DATA_ZAPL DATE, DOW_ZAPL {NRFA},
  KOMP_ZAPL DOM_INT, JAKPLACI DOM_INT, FV DOM_INT, NR_KASY DOM_INT, TRASA DOM_INT)
AS
BEGIN
  FOR SELECT KLUCZ, NR_PACZKI, NR_PACZKI2, ROKMC, KOD, KOD2, ROBR, REJ, NUMFAK, NUMPOFAK, DATA_FAKTURY, DATA_WPLYWU,
             DATA_DWP, TERM_ZAPL, FANO, WARTOSC, ZAPLATA, DATA_ZAPL, DOW_ZAPL, KOMP_ZAPL, JAKPLACI, FV, NR_KASY, TRASA
      FROM ZAPLATY
      WHERE (:PPACZKA > 0 AND NR_PACZKI = :PPACZKA) OR (:PPACZKA = 0 AND KOD = :PKOD AND WSK_ARCH <> 9)
      INTO :KLUCZ, :NR_PACZKI, :NR_PACZKI2, :ROKMC, :KOD, :KOD2, :ROBR, :REJ, :NUMFAK, :NUMPOFAK, :DATA_FAKTURY,
           :DATA_WPLYWU, :DATA_DWP, :TERM_ZAPL, :FANO, :WARTOSC, :ZAPLATA, :DATA_ZAPL, :DOW_ZAPL, :KOMP_ZAPL,
           :JAKPLACI, :FV, :NR_KASY, :TRASA
  DO
    SUSPEND;
END)"));
}

// Aggregates without GROUP BY give exactly one row, so an unknown invoice returns NULL in both
// columns rather than an empty set. With 100 due, 60 paid and an exchange difference of 5, SALDO
// is 35.
QString P_SALDO1FA() {
    return filledDemandProcedures(QStringLiteral(
        R"(CREATE OR ALTER PROCEDURE P_SALDO1FA (PKOD DOM_INT, PROBR DOM_INT, PDATA DATE, PNUMFAK {NRFA})
RETURNS (WARTOSC NUMERIC(12,2), SALDO NUMERIC(12,2))
AS
BEGIN
  SELECT SUM(WARTOSC), SUM(COALESCE(WARTOSC, 0) - COALESCE(ZAPLATA, 0) - COALESCE(ROZNICA_KURS, 0))
    FROM ZAPLATY
    WHERE KOD = :PKOD AND ROBR = :PROBR AND DATA_FAKTURY = :PDATA AND NUMFAK = :PNUMFAK
    INTO :WARTOSC, :SALDO;
  SUSPEND;
END)"));
}

// The outer query only picks contractors with a current sales row; the inner one then returns
// their current rows of every side. Amounts after D1 become 0, but the rows are still returned. An
// invoice before D1 paid after it keeps its amount and shows payment 0.
QString P_FADOSALDAEXP() {
    return filledDemandProcedures(
        QStringLiteral(R"(CREATE OR ALTER PROCEDURE P_FADOSALDAEXP (D1 DATE, PREJ DOM_INT)
RETURNS (KOD DOM_INT, NUMFAK {NRFA}, DATA_FAKTURY DATE, DATA_ZAPL DATE, TERM_ZAPL DATE, WARTOSC NUMERIC(12,2),
  ZAPLATA NUMERIC(12,2), GRUPA VARCHAR(3), STATUS1 DOM_INT, FV DOM_INT)
AS
DECLARE VARIABLE K INTEGER;
BEGIN
  FOR SELECT DISTINCT KOD FROM ZAPLATY WHERE WSK_ARCH = 0 AND ROBR = 2 INTO :K
  DO
    FOR SELECT KOD, NUMFAK, DATA_FAKTURY, DATA_ZAPL, TERM_ZAPL, FV, COALESCE(WARTOSC, 0),
               COALESCE(ZAPLATA, 0) + COALESCE(ROZNICA_KURS, 0)
        FROM ZAPLATY WHERE KOD = :K AND WSK_ARCH = 0
        INTO :KOD, :NUMFAK, :DATA_FAKTURY, :DATA_ZAPL, :TERM_ZAPL, :FV, :WARTOSC, :ZAPLATA
    DO
    BEGIN
      IF (DATA_FAKTURY > D1) THEN WARTOSC = 0;
      IF (DATA_ZAPL > D1) THEN ZAPLATA = 0;
      SUSPEND;
    END
END)"));
}

// The left join keeps notes whose contractor has no KARTOD entry, with an empty name. Both
// boundary dates are included, and rows without a payment date drop out.
QString P_NOTYPOTRAC() {
    return filledDemandProcedures(
        QStringLiteral(R"(CREATE OR ALTER PROCEDURE P_NOTYPOTRAC (PROBR DOM_INT, PDATA1 DATE, PDATA2 DATE)
RETURNS (KOD DOM_INT, NAZWA VARCHAR(50), ZAPLATA NUMERIC(12,2), DATA_ZAPL DATE, NUMFAK {NRFA}, NR_KASY DOM_INT,
  DOW_ZAPL {NRFA})
AS
BEGIN
  FOR SELECT Z.KOD, COALESCE(K.NAZWA, ''), Z.ZAPLATA, Z.DATA_ZAPL, Z.NUMFAK, Z.NR_KASY, Z.DOW_ZAPL
      FROM ZAPLATY Z LEFT JOIN KARTOD K ON K.KOD = Z.KOD
      WHERE Z.FANO = 6 AND Z.ROBR = :PROBR AND Z.DATA_ZAPL BETWEEN :PDATA1 AND :PDATA2
      INTO :KOD, :NAZWA, :ZAPLATA, :DATA_ZAPL, :NUMFAK, :NR_KASY, :DOW_ZAPL
  DO
    SUSPEND;
END)"));
}

} // namespace server::debtors
