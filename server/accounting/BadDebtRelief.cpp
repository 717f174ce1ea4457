// Bad-debt VAT relief: the invoices that reach the day limit after their due
// date with the unpaid share of their register amounts, and the register rows
// that give the relief back for the share paid later.

#include "server/accounting/AccountingProcedureTexts.h"
#include "server/accounting/VatRegisterProcedures.h"

#include <QStringList>

namespace server {
namespace vatreg {

namespace {

// Register amounts the relief works on, both sides; purchases add the deduction pairs.
const QStringList kRateAmounts{
    QStringLiteral("WARTOSC"), QStringLiteral("NETTO"),  QStringLiteral("PODATEK"),  QStringLiteral("WAR_23"),
    QStringLiteral("WAR_08"),  QStringLiteral("WAR_07"), QStringLiteral("WAR_05"),   QStringLiteral("WAR_00"),
    QStringLiteral("WAR_ZW"),  QStringLiteral("WAR_NP"), QStringLiteral("VAT_23"),   QStringLiteral("VAT_08"),
    QStringLiteral("VAT_07"),  QStringLiteral("VAT_05"), QStringLiteral("DO_OPODAT")};

// The day after which an unpaid invoice qualifies: 150 days for invoices due
// before 3 October 2018 when the longer limit is asked for, else 90.
QString reliefDate(const QString& term) {
    // The one arg() call fills the three %1 places, so term has to be an expression that can stand
    // three times, such as a variable name. With ILEDNI = 150 a term of 2018-10-02 gives
    // 2019-03-01, while 2018-10-03 takes the 90 days and gives 2019-01-01. A null term gives null,
    // and a comparison with it does not hold.
    return QStringLiteral("IIF(ILEDNI = 150 AND %1 < DATE '2018-10-03', %1 + 150, %1 + 90)").arg(term);
}

} // namespace

// The procedure takes each invoice head once from ZAPLATY through DISTINCT, sums the payments made
// up to D2 and then reads the invoice's own row from REJZAK when PROBR is 1, else from REJSPRZ. An
// ILEDNI that is null or neither 90 nor 150 gives an empty result. An invoice paid to the full
// ZWARTOSC is left out; one without a register row is still returned, with PACZKA_REJ 0 and zero
// amounts.
QString P_FAZLEDLUGI(const ProcContext& c) {
    // The longer purchase list also serves the zeroing and the unpaid share of sales invoices.
    // Their deduction pairs then stay 0, since a share of 0 taken from 0 changes nothing, and one
    // output row fits both sides.
    const QStringList purchase = kRateAmounts + DeductionPairs();
    // For a register row of WARTOSC 1230, NETTO 1000 and PODATEK 230 with 246 paid by D2, RATIO is
    // 0.2 and the row leaves with 984, 800 and 184. Rows marked 654 or 655 in KOMPUTER are passed
    // over when the invoice's own row is sought: 655 marks what P_FAZLEDLUGI_ZAPL writes, and 654
    // is the mark it looks for before giving anything back.
    QString s = QStringLiteral(
        R"(CREATE OR ALTER PROCEDURE P_FAZLEDLUGI (D1 DATE, D2 DATE, PROBR DOM_INT, ILEDNI DOM_INT = 90)
RETURNS (NR_PACZKI DOM_INT, KOD DOM_INT, KOD2 DOM_INT, FV DOM_INT, ROBR DOM_INT, REJ DOM_INT, FANO DOM_INT,
  NUMFAK {NRFA}, NUMPOFAK {NRFA}, DATA_FAKTURY DATE, DATA_WPLYWU DATE, DATA_DWP DATE, DATA_ZAPL DATE,
  TERM_ZAPL DATE, SALDO NUMERIC(12,2), WARTOSC NUMERIC(16,4), ZWARTOSC NUMERIC(12,2), ZAPLATA NUMERIC(16,4),
  NETTO NUMERIC(16,4), PODATEK NUMERIC(16,4), WAR_23 NUMERIC(16,4), WAR_08 NUMERIC(16,4), WAR_07 NUMERIC(16,4),
  WAR_05 NUMERIC(16,4), WAR_00 NUMERIC(16,4), WAR_ZW NUMERIC(16,4), WAR_NP NUMERIC(16,4), VAT_23 NUMERIC(16,4),
  VAT_08 NUMERIC(16,4), VAT_07 NUMERIC(16,4), VAT_05 NUMERIC(16,4), %PAIRSDECL%, DO_OPODAT NUMERIC(16,4),
  PACZKA_REJ DOM_INT, DNI DOM_INT)
AS
DECLARE VARIABLE RATIO NUMERIC(18,6);
BEGIN
  IF (ILEDNI IS NULL OR ILEDNI NOT IN (90, 150)) THEN EXIT;
  FOR SELECT DISTINCT NR_PACZKI, KOD, KOD2, FV, ROBR, REJ, FANO, NUMFAK, NUMPOFAK, DATA_FAKTURY, DATA_WPLYWU,
      DATA_DWP, TERM_ZAPL, WARTOSC
    FROM ZAPLATY
    WHERE ROBR = :PROBR AND COALESCE(FV, 0) NOT IN (6, 7) AND COALESCE(WARTOSC, 0) <> 0
      AND (TERM_ZAPL + 90 BETWEEN :D1 AND :D2
        OR (:ILEDNI = 150 AND TERM_ZAPL < DATE '2018-10-03' AND TERM_ZAPL + 150 BETWEEN :D1 AND :D2))
    INTO :NR_PACZKI, :KOD, :KOD2, :FV, :ROBR, :REJ, :FANO, :NUMFAK, :NUMPOFAK, :DATA_FAKTURY, :DATA_WPLYWU,
      :DATA_DWP, :TERM_ZAPL, :ZWARTOSC
  DO
  BEGIN
    ZAPLATA = 0;
    DATA_ZAPL = NULL;
    SELECT COALESCE(SUM(ZAPLATA), 0), MAX(DATA_ZAPL) FROM ZAPLATY
      WHERE KOD = :KOD AND ROBR = :PROBR AND DATA_FAKTURY = :DATA_FAKTURY AND NUMFAK = :NUMFAK AND DATA_ZAPL <= :D2
      INTO :ZAPLATA, :DATA_ZAPL;
    SALDO = ZWARTOSC - ZAPLATA;
    DNI = D2 - TERM_ZAPL;
    IF (SALDO <> 0) THEN
    BEGIN
      -- Nothing of an earlier invoice's register row is carried over.
      PACZKA_REJ = 0;
      %ZERO%
      IF (PROBR = 1) THEN
        SELECT FIRST 1 NR_PACZKI, DATA_WPLYWU, NUMPOFAK, %PURCHASECOLS% FROM REJZAK
          WHERE KOD = :KOD AND NUMFAK = :NUMFAK AND DATA_FAKTURY = :DATA_FAKTURY AND COALESCE(FV, 0) <> 6
            AND COALESCE(KOMPUTER, 0) NOT IN (654, 655) AND COALESCE(WARTOSC, 0) <> 0
          INTO :PACZKA_REJ, :DATA_WPLYWU, :NUMPOFAK, %PURCHASEINTO%;
      ELSE
        SELECT FIRST 1 NR_PACZKI, DATA_WPLYWU, DATA_DWP, NUMPOFAK, %SALESCOLS% FROM REJSPRZ
          WHERE NUMFAK = :NUMFAK AND DATA_FAKTURY = :DATA_FAKTURY AND KOD = :KOD
            AND COALESCE(KOMPUTER, 0) NOT IN (654, 655) AND COALESCE(WARTOSC, 0) <> 0
          INTO :PACZKA_REJ, :DATA_WPLYWU, :DATA_DWP, :NUMPOFAK, %SALESINTO%;
      IF (PACZKA_REJ > 0 AND ZAPLATA <> 0 AND WARTOSC <> 0 AND WARTOSC <> ZAPLATA) THEN
      BEGIN
        -- The unpaid share of every amount.
        RATIO = ZAPLATA / WARTOSC;
        %UNPAID%
      END
      SUSPEND;
    END
  END
END#
)");
    s.replace(QStringLiteral("%PAIRSDECL%"),
              eachName(DeductionPairs(), QStringLiteral("%N NUMERIC(16,4)"), QStringLiteral(", ")));
    // In PSQL a SELECT INTO that finds no row leaves its variables as they were, so the reset has
    // to come before the register is read, in each pass of the loop.
    s.replace(QStringLiteral("%ZERO%"), eachName(purchase, QStringLiteral("%N = 0;"), QStringLiteral(" ")));
    // Null amounts are read as 0, because one null would make its share null as well. Columns and
    // INTO targets are built from the same list, which keeps them in the same order.
    s.replace(QStringLiteral("%PURCHASECOLS%"),
              eachName(purchase, QStringLiteral("COALESCE(%N, 0)"), QStringLiteral(", ")));
    s.replace(QStringLiteral("%PURCHASEINTO%"),
              eachName(purchase, QStringLiteral(":%N"), QStringLiteral(", ")));
    // Sales read the shorter list, without the deduction pairs; the columns and targets here must
    // both change if that list does.
    s.replace(QStringLiteral("%SALESCOLS%"),
              eachName(kRateAmounts, QStringLiteral("COALESCE(%N, 0)"), QStringLiteral(", ")));
    s.replace(QStringLiteral("%SALESINTO%"),
              eachName(kRateAmounts, QStringLiteral(":%N"), QStringLiteral(", ")));
    // WARTOSC is itself one of the amounts reduced here. That does no harm to the ones after it,
    // because RATIO is worked out once before this block and not from the reduced WARTOSC.
    s.replace(QStringLiteral("%UNPAID%"),
              eachName(purchase, QStringLiteral("%N = %N - ") + cents(QStringLiteral("%N * RATIO")) + u';',
                       QStringLiteral("\n        ")));
    return c.fill(s);
}

// The procedure first deletes the rows marked 655 of month PROKMC on the side PROBR names, so
// running it again does not double them. It then groups the payments dated D1 to D2 by invoice and
// goes on only where the relief day lies before D1 and register PREJ_SRC holds a row marked 654
// for that invoice. With a term of 2023-01-10 and 90 days the relief day is 2023-04-10: a period
// from 2023-05-01 qualifies, one from 2023-04-01 does not.
QString P_FAZLEDLUGI_ZAPL(const ProcContext& c) {
    // The invoice's own register row and the correction row written from it.
    const QStringList fixed{
        QStringLiteral("LP_REJ"),      QStringLiteral("KOD2"),     QStringLiteral("PLATNIK"),
        QStringLiteral("ROBR"),        QStringLiteral("NUMPOFAK"), QStringLiteral("NR_DOK"),
        QStringLiteral("DATA_WPLYWU"), QStringLiteral("DATA_DWP"), QStringLiteral("TERM_ZAPL"),
        QStringLiteral("DATA_FAKOR"),  QStringLiteral("JAKPLACI"), QStringLiteral("FV"),
        QStringLiteral("FANO"),        QStringLiteral("RF"),       QStringLiteral("STATUS_UE"),
        QStringLiteral("RC")};
    // Each name in fixed is used both as a column and as a variable, so a name added there needs
    // its DECLARE line here with the type of the column.
    const QString fixedDecl = QStringLiteral(
        "DECLARE VARIABLE LP_REJ INTEGER;\nDECLARE VARIABLE KOD2 INTEGER;\nDECLARE VARIABLE PLATNIK "
        "INTEGER;\n"
        "DECLARE VARIABLE ROBR INTEGER;\nDECLARE VARIABLE NUMPOFAK {NRFA};\nDECLARE VARIABLE NR_DOK {NRFA};\n"
        "DECLARE VARIABLE DATA_WPLYWU DATE;\nDECLARE VARIABLE DATA_DWP DATE;\nDECLARE VARIABLE TERM_ZAPL "
        "DATE;\n"
        "DECLARE VARIABLE DATA_FAKOR DATE;\nDECLARE VARIABLE JAKPLACI INTEGER;\nDECLARE VARIABLE FV "
        "INTEGER;\n"
        "DECLARE VARIABLE FANO INTEGER;\nDECLARE VARIABLE RF INTEGER;\nDECLARE VARIABLE STATUS_UE INTEGER;\n"
        "DECLARE VARIABLE RC INTEGER;\n");
    // Gives the PSQL block for one register side. Both blocks end up in the same procedure and
    // share its variables, so each clears them before it reads.
    auto side = [&](bool sales) {
        const QStringList amounts = sales ? kRateAmounts : kRateAmounts + DeductionPairs();
        const QString table = sales ? QStringLiteral("REJSPRZ") : QStringLiteral("REJZAK");
        // A payment of 615 on a row of WARTOSC 1230, NETTO 1000 and PODATEK 230 makes RATIO 0.5,
        // and the new row carries 615, 500 and 115. When the payment equals WARTOSC the amounts
        // are copied whole. The row gets a fresh key, the month and register asked for, the last
        // payment date in DATA_POP and the mark 655 by which the next run finds and deletes it.
        QString t = QStringLiteral(R"(      PACZKA = 0;
      %NULLS%
      SELECT FIRST 1 NR_PACZKI, %FIXED%, %AMOUNTS% FROM %TABLE%
        WHERE KOD = :GKOD AND NUMFAK = :GNUMFAK AND DATA_FAKTURY = :GDATA AND COALESCE(KOMPUTER, 0) NOT IN (654, 655)
          AND COALESCE(WARTOSC, 0) <> 0
        INTO :PACZKA, %FIXEDINTO%, %AMOUNTSINTO%;
      -- Without the invoice's own row there is nothing to give back.
      IF (PACZKA > 0) THEN
      BEGIN
        IF (WARTOSC <> 0 AND WARTOSC <> GZAPLATA) THEN
        BEGIN
          -- The paid share of every amount.
          RATIO = GZAPLATA / WARTOSC;
          %PAID%
        END
        INSERT INTO %TABLE% (NR_PACZKI, ROKMC, REJ, KOD, NUMFAK, DATA_FAKTURY, %FIXED%, %AMOUNTS%, DATA_WPISU,
            DATA_POP, KOMPUTER, OPERATOR, WSK, SR_TRANS, TRESC, ANUL, WSK_DEKR, WART_WALUTA, NETTO_WALUTA, KURS,
            TABELA_KURS, SYM_WAL%SALESCOLS%)
          VALUES (GEN_ID(GEN_KLUCZYK, 1), :PROKMC, :PREJ, :GKOD, :GNUMFAK, :GDATA, %FIXEDINTO%, %AMOUNTSINTO%,
            CURRENT_TIMESTAMP, :GZAPL, 655, SUBSTRING(CURRENT_USER FROM 1 FOR 4), 0, '', '', 0, 0, 0, 0, 0,
            '', '0'%SALESVALUES%);
      END
)");
        // Descriptive fields go back to null and amounts to 0 for each invoice, since a read that
        // finds nothing would leave the last invoice's values in place.
        t.replace(QStringLiteral("%NULLS%"),
                  eachName(fixed, QStringLiteral("%N = NULL;"), QStringLiteral(" ")) +
                      QStringLiteral("\n      ") +
                      eachName(amounts, QStringLiteral("%N = 0;"), QStringLiteral(" ")));
        t.replace(QStringLiteral("%FIXED%"), fixed.join(QStringLiteral(", ")));
        t.replace(QStringLiteral("%FIXEDINTO%"),
                  eachName(fixed, QStringLiteral(":%N"), QStringLiteral(", ")));
        // The names stand bare, without COALESCE, because the same text is also the column list of
        // the INSERT.
        t.replace(QStringLiteral("%AMOUNTS%"), amounts.join(QStringLiteral(", ")));
        t.replace(QStringLiteral("%AMOUNTSINTO%"),
                  eachName(amounts, QStringLiteral(":%N"), QStringLiteral(", ")));
        t.replace(QStringLiteral("%TABLE%"), table);
        // RATIO is fixed before these lines run, so overwriting WARTOSC first does not disturb the
        // rest.
        t.replace(QStringLiteral("%PAID%"),
                  eachName(amounts, QStringLiteral("%N = ") + cents(QStringLiteral("%N * RATIO")) + u';',
                           QStringLiteral("\n          ")));
        // These are extra columns of the INSERT and their values follow in the next replace; the
        // two lists must keep the same count and order. Each starts with a comma because it
        // continues a list, and is empty for purchases.
        t.replace(QStringLiteral("%SALESCOLS%"),
                  sales ? QStringLiteral(", VAT_WALUTA, NR_ZAMOW, NR_ZAMOBCE") : QString());
        t.replace(QStringLiteral("%SALESVALUES%"), sales ? QStringLiteral(", 0, '', ''") : QString());
        return t;
    };
    // The full purchase list is declared once, since the procedure holds the blocks of both sides
    // and the sales amounts are part of that list.
    QString amountDecl;
    for (const QString& a : kRateAmounts + DeductionPairs())
        amountDecl += QStringLiteral("DECLARE VARIABLE %1 NUMERIC(16,4);\n").arg(a);
    QString s = QStringLiteral(
        R"(CREATE OR ALTER PROCEDURE P_FAZLEDLUGI_ZAPL (D1 DATE, D2 DATE, PROBR DOM_INT, PREJ_SRC DOM_INT,
  PREJ DOM_INT, PROKMC VARCHAR(7), ILEDNI DOM_INT = 90)
AS
DECLARE VARIABLE GPACZKA INTEGER;
DECLARE VARIABLE GKOD INTEGER;
DECLARE VARIABLE GNUMFAK {NRFA};
DECLARE VARIABLE GDATA DATE;
DECLARE VARIABLE GTERM DATE;
DECLARE VARIABLE GZAPL DATE;
DECLARE VARIABLE GZAPLATA NUMERIC(16,4);
DECLARE VARIABLE PACZKA INTEGER;
DECLARE VARIABLE RATIO NUMERIC(18,6);
%FIXEDDECL%%AMOUNTDECL%BEGIN
  -- A new run replaces the corrections of the period.
  IF (PROBR = 1) THEN DELETE FROM REJZAK WHERE ROKMC = :PROKMC AND KOMPUTER = 655;
  ELSE DELETE FROM REJSPRZ WHERE ROKMC = :PROKMC AND KOMPUTER = 655;
  FOR SELECT NR_PACZKI, KOD, NUMFAK, DATA_FAKTURY, MAX(TERM_ZAPL), MAX(DATA_ZAPL), %ROUNDSUM%
    FROM ZAPLATY
    WHERE ROBR = :PROBR AND DATA_ZAPL BETWEEN :D1 AND :D2 AND COALESCE(ZAPLATA, 0) <> 0
    GROUP BY NR_PACZKI, KOD, NUMFAK, DATA_FAKTURY
    INTO :GPACZKA, :GKOD, :GNUMFAK, :GDATA, :GTERM, :GZAPL, :GZAPLATA
  DO
  BEGIN
    IF (%RELIEF% < D1) THEN
    BEGIN
      IF (PROBR = 1 AND EXISTS(SELECT 1 FROM REJZAK WHERE REJ = :PREJ_SRC AND NUMFAK = :GNUMFAK AND KOD = :GKOD
          AND DATA_FAKTURY = :GDATA AND KOMPUTER = 654)) THEN
      BEGIN
%PURCHASE%      END
      ELSE IF (PROBR = 2 AND EXISTS(SELECT 1 FROM REJSPRZ WHERE REJ = :PREJ_SRC AND NUMFAK = :GNUMFAK AND KOD = :GKOD
          AND DATA_FAKTURY = :GDATA AND KOMPUTER = 654)) THEN
      BEGIN
%SALES%      END
    END
  END
END#
)");
    s.replace(QStringLiteral("%FIXEDDECL%"), fixedDecl);
    s.replace(QStringLiteral("%AMOUNTDECL%"), amountDecl);
    s.replace(QStringLiteral("%ROUNDSUM%"), cents(QStringLiteral("SUM(ZAPLATA)")));
    // GTERM goes in without a colon because it stands in a PSQL IF and not inside an SQL
    // statement. An invoice with no term gives a null date, and the IF then skips it.
    s.replace(QStringLiteral("%RELIEF%"), reliefDate(QStringLiteral("GTERM")));
    // The block brings its own indentation and closing line break, which is why the mark sits
    // directly before END in the text above.
    s.replace(QStringLiteral("%PURCHASE%"), side(false));
    s.replace(QStringLiteral("%SALES%"), side(true));
    // The filling comes last because the declarations put in for %FIXEDDECL% carry {NRFA} marks of
    // their own.
    return c.fill(s);
}

} // namespace vatreg
} // namespace server
