// Contractor data and free contractor codes, the open-invoice view of an
// account's history, the work tables of the VAT settlement by payments, and
// two stock helpers (reserved quantity, daily order summary).

#include "server/accounting/AccountingProcedureTexts.h"

namespace server {

// Each function returns the text that creates one stored procedure, with the {...} marks filled in
// by the given ProcContext. Where a text is put together from %...% fragments, this happens before
// the fill, because the fragments contain such marks too. The procedures do not call one another,
// but P_VROZL_DEL and P_VROZL_WYDR are tied by data: one clears rows of RFZAKU and RFSPRZ, the
// other lists them, and the values 1 and 2 of PZBIOR mean the same table in both. P_DANEKARTODA
// returns exactly one row, filled with NULLs if the code does not exist.
QString DaneKartodaProcedure(const ProcContext& c) {
    return c.fill(QStringLiteral(R"(CREATE OR ALTER PROCEDURE P_DANEKARTODA (PKOD DOM_INT)
RETURNS (KOD DOM_INT, NAZWA VARCHAR(50), MIEJSCE VARCHAR(30), ULICA VARCHAR({ULICA}), NIP VARCHAR(20),
  K_POCZTY VARCHAR(10), PLATNIK DOM_INT, NAZWA2 VARCHAR(50), NAZWA3 VARCHAR(50), NIEAKTYWNY DOM_INT)
AS
BEGIN
  KOD = NULL; NAZWA = NULL; MIEJSCE = NULL; ULICA = NULL; NIP = NULL; K_POCZTY = NULL;
  NAZWA2 = NULL; NAZWA3 = NULL; NIEAKTYWNY = NULL;
  SELECT FIRST 1 KOD, NAZWA, MIEJSCE, ULICA, NIP, K_POCZTY, NAZWA2, NAZWA3, NIEAKTYWNY FROM KARTOD
    WHERE KOD = :PKOD
    INTO :KOD, :NAZWA, :MIEJSCE, :ULICA, :NIP, :K_POCZTY, :NAZWA2, :NAZWA3, :NIEAKTYWNY;
  SUSPEND;
END#
)"));
}

namespace {
// The first code after the last one without a gap, S starting below the range.
QString freeCodeProcedure(const QString& header, const QString& start, const QString& range) {
    // Walks the codes in ascending order and stops at the first step larger than 1. With codes 1,
    // 2, 5 and S starting at 0 the steps are 1, 1 and 3, so the result is 3; with 1, 2, 3 the loop
    // ends and the result is 4. Without codes it is the start value plus 1. The ORDER BY is
    // essential, since S must be the next lower code, and EXIT keeps the result to a single row.
    QString s = header + QStringLiteral(R"(
RETURNS (KOD DOM_INT)
AS
DECLARE VARIABLE S INTEGER;
DECLARE VARIABLE VKOD INTEGER;
BEGIN
  S = %START%;
  FOR SELECT KOD FROM KARTOD WHERE %RANGE% ORDER BY KOD INTO :VKOD
  DO
  BEGIN
    IF (VKOD - S > 1) THEN
    BEGIN
      KOD = S + 1;
      SUSPEND;
      EXIT;
    END
    S = VKOD;
  END
  KOD = S + 1;
  SUSPEND;
END#
)");
    // The start goes into a plain assignment, where a parameter is written without a colon, and
    // the range into a SELECT, where it needs one.
    return s.replace(QStringLiteral("%START%"), start).replace(QStringLiteral("%RANGE%"), range);
}
} // namespace

// Starting at 0 makes 1 the lowest code that can be offered, and the condition keeps codes of 0
// and below out of the search.
QString PwkKartodaProcedure(const ProcContext& c) {
    return c.fill(freeCodeProcedure(QStringLiteral("CREATE OR ALTER PROCEDURE P_PWKKARTODA"),
                                    QStringLiteral("0"), QStringLiteral("KOD > 0")));
}

// For 100 to 199 the search starts at 99, so an empty range gives 100. If the whole range is taken
// the result is 200, one past PKOD2.
QString PwkKartodaZakresProcedure(const ProcContext& c) {
    return c.fill(freeCodeProcedure(
        QStringLiteral("CREATE OR ALTER PROCEDURE P_PWKKARTODAZAKRES (PKOD1 DOM_INT, PKOD2 DOM_INT)"),
        QStringLiteral("PKOD1 - 1"), QStringLiteral("KOD BETWEEN :PKOD1 AND :PKOD2")));
}

// RO_DATY 0 takes the single month PROKMC1, 1 the posting date, 2 the invoice date and 3 a range
// of months. The doubled values 11, 22 and 33 choose the same and add the lines of register 0 in
// PROKMC0.
QString VKontoKompensataProcedure(const ProcContext& c) {
    // The lines chosen by RO_DATY; only invoice numbers whose debit and credit
    // do not cancel out are listed, each with all its chosen lines.
    const QString chosen = QStringLiteral(
        "KONTO = :PKONTO AND (\n"
        "      (:RO_DATY = 0 AND ROKMC = :PROKMC1 AND TYP_FK = '1' AND REJ <> 0)\n"
        "      OR (:RO_DATY IN (1, 11) AND DATA BETWEEN :PDATA1 AND :PDATA2 AND TYP_FK = '1' AND REJ <> 0)\n"
        "      OR (:RO_DATY IN (2, 22) AND DATA_FAKTURY BETWEEN :PDATA1 AND :PDATA2 AND TYP_FK = '1' AND REJ "
        "<> 0)\n"
        "      OR (:RO_DATY IN (3, 33) AND ROKMC BETWEEN :PROKMC1 AND :PROKMC2 AND TYP_FK = '1' AND REJ <> "
        "0)\n"
        "      OR (:RO_DATY IN (11, 22, 33) AND REJ = 0 AND ROKMC = :PROKMC0))");
    // The outer loop finds invoice numbers whose sums differ, the inner one returns their lines.
    // An invoice with 100 debit and 60 credit is listed with all its chosen lines, one with 100 on
    // both sides is not. The limit of 0.001 still lets a difference of 0.01 through. Lines without
    // an invoice number are left out, as they would form one meaningless group.
    QString s = QStringLiteral(
        R"(CREATE OR ALTER PROCEDURE P_VKONTOKOMPENSATA{Y} (RO_DATY DOM_INT, PROKMC1 VARCHAR(7),
  PROKMC2 VARCHAR(7), PKONTO {KONTO}, PDATA1 DATE, PDATA2 DATE, PROKMC0 VARCHAR(7))
RETURNS (KONTO {KONTO}, REJ DOM_INT, LP_REJ DOM_INT, DATA DATE, KWOTA_WN NUMERIC(12,2), KWOTA_MA NUMERIC(12,2),
  KSIEGOWANE VARCHAR(1), NUMFAK {NRFA}, NR_DOK {NRFA}, NR_DOWODU {NRFA}, DATA_FAKTURY DATE, DATA_ZAPL DATE,
  NUMPOFAK {NRFA}, OPERATOR VARCHAR(12), TRESC VARCHAR({TRESC}), KOD DOM_INT)
AS
DECLARE VARIABLE VNUMFAK {NRFA};
BEGIN
  FOR SELECT NUMFAK FROM FK_{Y}
    WHERE %CHOSEN% AND TRIM(COALESCE(NUMFAK, '')) <> ''
    GROUP BY NUMFAK
    HAVING ABS(SUM(COALESCE(KWOTA_WN, 0)) - SUM(COALESCE(KWOTA_MA, 0))) > 0.001
    INTO :VNUMFAK
  DO
    FOR SELECT KONTO, REJ, LP_REJ, DATA, KWOTA_WN, KWOTA_MA, KSIEGOWANE, NUMFAK, NR_DOK, NR_DOWODU,
        DATA_FAKTURY, DATA_ZAPL, NUMPOFAK, OPERATOR, TRESC, KOD
      FROM FK_{Y} WHERE %CHOSEN% AND NUMFAK = :VNUMFAK
      INTO :KONTO, :REJ, :LP_REJ, :DATA, :KWOTA_WN, :KWOTA_MA, :KSIEGOWANE, :NUMFAK, :NR_DOK, :NR_DOWODU,
        :DATA_FAKTURY, :DATA_ZAPL, :NUMPOFAK, :OPERATOR, :TRESC, :KOD
    DO SUSPEND;
END#
)");
    // Both queries get the same condition; otherwise the lines shown would not add up to the
    // difference that selected the invoice. Its alternatives are bracketed, so a further AND
    // applies to all of them.
    return c.fill(s.replace(QStringLiteral("%CHOSEN%"), chosen));
}

// The order of the statements matters. Rows are deleted first, then payments are cleared, and only
// then is DATA_POP reset, by a condition that looks at the cleared values. Given a PDZERO earlier
// than PDATA1, a row entered in February and paid in March loses its payment when clearing from 1
// March but keeps its February DATA_POP, while one entered in March gets PDZERO. With the updates
// exchanged, the February row would lose its date as well.
QString VRozlDelProcedure(const ProcContext& c) {
    QString s = QStringLiteral(
        R"(CREATE OR ALTER PROCEDURE P_VROZL_DEL (PZBIOR DOM_INT, PROK DOM_INT, PMC DOM_INT, PDATA1 DATE,
  PDATA2 DATE, PDZERO DATE)
AS
BEGIN
)");
    // The position fixes the PZBIOR value, index plus 1, so the order must stay in step with the
    // sources in VRozlWydrProcedure.
    const char* const tables[] = {"RFZAKU", "RFSPRZ"};
    for (int i = 0; i < 2; ++i) {
        // Rows paid from the month on, or unpaid and entered from it, lose
        // their payment; the others of the month on are removed.
        QString b = QStringLiteral(R"(  IF (PZBIOR = %N) THEN
  BEGIN
    DELETE FROM %T WHERE ROK = :PROK AND MC >= :PMC;
    DELETE FROM %T WHERE RG = 1 AND (DATA_ZAPL >= :PDATA1 OR (ZAPLATA = 0 AND DATA_POP >= :PDATA1));
    UPDATE %T SET NETTO_ROZL = 0, VAT_ROZL = 0, ZAPLATA = 0, DATA_ZAPL = :PDZERO, DOW_ZAPL = ''
      WHERE DATA_ZAPL >= :PDATA1 OR (ZAPLATA = 0 AND DATA_POP >= :PDATA1);
    UPDATE %T SET DATA_POP = :PDZERO
      WHERE DATA_ZAPL >= :PDATA1 OR (ZAPLATA = 0 AND DATA_POP >= :PDATA1);
  END
)");
        s += b.replace(QStringLiteral("%N"), QString::number(i + 1))
                 .replace(QStringLiteral("%T"), QLatin1String(tables[i]));
    }
    s += QStringLiteral("END#\n");
    return c.fill(s);
}

QString VRozlWydrProcedure(const ProcContext& c) {
    const QString rates =
        QStringLiteral("WAR_22, WAR_07, WAR_06, WAR_05, WAR_03, WAR_ZW, WAR_00, WAR_23, WAR_08, WAR_04,\n"
                       "        VAT_22, VAT_07, VAT_06, VAT_05, VAT_03, VAT_23, VAT_08, VAT_04, VAT_B_POTR");
    // This one list serves as the select list and, rewritten, as the INTO list. Except for
    // NR_PACZKI, each name must therefore also be declared in RETURNS below.
    const QString columns =
        QStringLiteral("KOD, ROK, MC, RG, RG2, KLUCZ, NIP, NR_FAKTURY, DATA_FAKTURY, DATA_DWP, TERM_ZAPL,\n"
                       "        WARTOSC, PODATEK, NETTO, ") +
        rates +
        QStringLiteral(",\n"
                       "        FV, FANO, REJ, STATUS_UE, RF, VAT_ROZL, NETTO_ROZL, ZAPLATA, DATA_ZAPL, "
                       "DATA_POP, DOW_ZAPL,\n"
                       "        NR_PACZKI");
    // Turns the column list into variables: "KOD, ROK" becomes ":KOD, :ROK". Names after a line
    // break are caught by the first replacement, which expects exactly eight spaces of indent, and
    // the rest by the comma and space. NR_PACZKI is not a result column, so its value goes to the
    // local VPACZKA, which the address lookup needs.
    QString into = columns;
    into.replace(QStringLiteral("\n        "), QStringLiteral("\n        :"))
        .replace(QStringLiteral(", "), QStringLiteral(", :"))
        .prepend(u':')
        .replace(QStringLiteral(":NR_PACZKI"), QStringLiteral(":VPACZKA"));
    QString s =
        QStringLiteral(R"(CREATE OR ALTER PROCEDURE P_VROZL_WYDR (PZBIOR DOM_INT, PDATA1 DATE, PDATA2 DATE)
RETURNS (KOD DOM_INT, ROK DOM_INT, MC DOM_INT, RG DOM_INT, RG2 DOM_INT, KLUCZ DOM_INT, NIP VARCHAR(20),
  NR_FAKTURY {NRFA}, DATA_FAKTURY DATE, DATA_DWP DATE, TERM_ZAPL DATE,
  WARTOSC NUMERIC(12,2), PODATEK NUMERIC(12,2), NETTO NUMERIC(12,2),
  WAR_22 NUMERIC(12,2), WAR_07 NUMERIC(12,2), WAR_06 NUMERIC(12,2), WAR_05 NUMERIC(12,2), WAR_03 NUMERIC(12,2),
  WAR_ZW NUMERIC(12,2), WAR_00 NUMERIC(12,2), WAR_23 NUMERIC(12,2), WAR_08 NUMERIC(12,2), WAR_04 NUMERIC(12,2),
  VAT_22 NUMERIC(12,2), VAT_07 NUMERIC(12,2), VAT_06 NUMERIC(12,2), VAT_05 NUMERIC(12,2), VAT_03 NUMERIC(12,2),
  VAT_23 NUMERIC(12,2), VAT_08 NUMERIC(12,2), VAT_04 NUMERIC(12,2), VAT_B_POTR NUMERIC(12,2),
  FV DOM_INT, FANO DOM_INT, REJ DOM_INT, STATUS_UE DOM_INT, RF DOM_INT,
  VAT_ROZL NUMERIC(12,2), NETTO_ROZL NUMERIC(12,2), ZAPLATA NUMERIC(12,2), DATA_ZAPL DATE, DATA_POP DATE,
  DOW_ZAPL {NRFA}, NAZWA VARCHAR(102), MIEJSCE VARCHAR(30), ULICA VARCHAR(50), NR_GOSP VARCHAR(18))
AS
DECLARE VARIABLE VPACZKA INTEGER;
DECLARE VARIABLE VULICA VARCHAR(60);
DECLARE VARIABLE VDOM VARCHAR(10);
DECLARE VARIABLE VLOKAL VARCHAR(10);
BEGIN
)");
    struct Source {
        int kind;
        const char* table;
        const char* dateColumn;
    };
    // Kinds 1 and 3 read the same table but choose by different dates, DATA_POP or DATA_ZAPL.
    // Another PZBIOR matches no branch and returns no rows.
    const Source sources[] = {
        {1, "RFZAKU", "DATA_POP"}, {2, "RFSPRZ", "DATA_POP"}, {3, "RFZAKU", "DATA_ZAPL"}};
    for (const Source& src : sources) {
        // The four texts go in with one arg call, so they are placed together and not searched for
        // further place markers. %ROW% has no number and stays in place until the loop over the
        // sources is done.
        s += QStringLiteral(
                 "  IF (PZBIOR = %1) THEN\n    FOR SELECT %2\n      FROM %3 WHERE %4 BETWEEN :PDATA1 AND "
                 ":PDATA2\n      INTO %5\n    DO\n    BEGIN\n      %ROW%\n    END\n")
                 .arg(src.kind)
                 .arg(columns, QLatin1String(src.table), QLatin1String(src.dateColumn), into);
    }
    s += QStringLiteral("END#\n");
    // Name and address: of the one-off contractor of the document, or of the
    // contractor, with the street line built as "ul.Street 5 m 7".
    // Every row starts without the previous row's name and address.
    const QString row = QStringLiteral(R"(NR_GOSP = ''; NAZWA = NULL; MIEJSCE = NULL; ULICA = NULL;
      IF (KOD = 0) THEN
      BEGIN
        SELECT FIRST 1 NAZWA, MIEJSCE, ULICA FROM ORAZ WHERE NR_PACZKI = :VPACZKA INTO :NAZWA, :MIEJSCE, :ULICA;
      END
      ELSE IF (KOD > 0) THEN
      BEGIN
        VULICA = NULL; VDOM = NULL; VLOKAL = NULL;
        SELECT FIRST 1 TRIM(NAZWA) || ' ' || TRIM(COALESCE(NAZWA2, '')), MIEJSCE, ULICA, NR_GOSP, NR_DOMU, NR_LOKALU
          FROM KARTOD WHERE KOD = :KOD
          INTO :NAZWA, :MIEJSCE, :VULICA, :NR_GOSP, :VDOM, :VLOKAL;
        IF (TRIM(COALESCE(VULICA, '')) = '') THEN VULICA = ' ';
        IF (TRIM(COALESCE(VDOM, '')) = '') THEN VDOM = ' ';
        IF (TRIM(COALESCE(VLOKAL, '')) = '') THEN VLOKAL = ' ';
        IF (TRIM(VULICA) <> '' AND UPPER(SUBSTRING(TRIM(VULICA) FROM 1 FOR 2)) <> 'UL') THEN
          VULICA = 'ul.' || TRIM(VULICA);
        VULICA = VULICA || ' ' || TRIM(VDOM);
        IF (TRIM(VLOKAL) <> '') THEN VULICA = VULICA || ' m ' || TRIM(VLOKAL);
        ULICA = VULICA;
      END
      SUSPEND;)");
    // The same row block serves all three branches. The blanks it puts in for missing street parts
    // matter because joining text with NULL gives NULL and would wipe out the whole address line.
    // A house number 5 without a flat gives "ul.Street 5", and the prefix is left off when the
    // street already begins with UL.
    s.replace(QStringLiteral("%ROW%"), row);
    return c.fill(s);
}

// A sum over no rows is NULL, so without a reservation the procedure still returns one row, with
// STAN NULL and not 0.
QString StanRaspProcedure(const ProcContext& c) {
    return c.fill(
        QStringLiteral(R"(CREATE OR ALTER PROCEDURE P_STANRASP (PMAG {MAG}, PASORT {ASORT}, PPARTIA {NRFA})
RETURNS (STAN NUMERIC(9,3))
AS
BEGIN
  SELECT SUM(ILOSC) FROM REZERWAS WHERE MAGAZYN = :PMAG AND ASORT = :PASORT AND PARTIA = :PPARTIA INTO :STAN;
  SUSPEND;
END#
)"));
}

// The amounts are increments for one warehouse, article and day: a first call with 10 ordered and
// a second with 5 leave ZAMOWIONO at 15, and a negative amount lowers it. COALESCE covers a NULL
// already stored but not a NULL parameter, so an unchanged quantity has to be passed as 0. STAN,
// STAN_MAG and PRODUKCJA are set to 0 with a new row and left alone afterwards.
QString AktuKZamSprzProcedure(const ProcContext& c) {
    return c.fill(
        QStringLiteral(R"(CREATE OR ALTER PROCEDURE P_AKTUKZAMSPRZ (PMAG {MAG}, PASORT {ASORT}, PDATA DATE,
  PZAMOWIONO NUMERIC(12,3), PODEBRANO NUMERIC(12,3), PREZERWA NUMERIC(12,3))
AS
BEGIN
  IF (NOT EXISTS(SELECT 1 FROM KZAMSPRZ WHERE MAGAZYN = :PMAG AND ASORT = :PASORT AND DATA = :PDATA)) THEN
    INSERT INTO KZAMSPRZ (MAGAZYN, ASORT, DATA, ZAMOWIONO, ODEBRANO, REZERWA, STAN, STAN_MAG, PRODUKCJA)
      VALUES (:PMAG, :PASORT, :PDATA, :PZAMOWIONO, :PODEBRANO, :PREZERWA, 0, 0, 0);
  ELSE
    UPDATE KZAMSPRZ SET ZAMOWIONO = COALESCE(ZAMOWIONO, 0) + :PZAMOWIONO,
        ODEBRANO = COALESCE(ODEBRANO, 0) + :PODEBRANO, REZERWA = COALESCE(REZERWA, 0) + :PREZERWA
      WHERE MAGAZYN = :PMAG AND ASORT = :PASORT AND DATA = :PDATA;
END#
)"));
}

} // namespace server
