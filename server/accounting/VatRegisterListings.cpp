// The VAT register listings: register rows by period or date with the
// contractor as printed and the payment state, their per-rate form, the
// delivery notes of an invoice and the purchase documents whose register
// amounts differ from their goods lines.

#include "schema/procedures/ScriptSubmission.h"
#include "server/accounting/VatRegisterProcedures.h"

#include "core/db/dBazaFB.h"
#include "core/params/InstallationProfile.h"
#include "server/accounting/AccountingProcedureTexts.h"

#include <QStringList>

namespace server {
namespace vatreg {

// Wraps an SQL expression so that the database does the rounding. reverseCharge and perRate both
// use it for the 23 % VAT, which keeps the listing and the per-rate rows equal to the cent: a base
// of 10.55 gives 2.4265, stored as 2.43.
QString cents(const QString& expr) {
    return QStringLiteral("ROUND(%1, 2)").arg(expr);
}

// Columns that only the purchase register supplies. P_REJESTRY_SMCA returns them as NULL for
// sales, and registerListing leaves them out of the sales form altogether. The list is built on
// the first call and lives until the program ends, so the returned reference stays valid. Its
// order carries over into RETURNS, SELECT and INTO.
const QStringList& DeductionPairs() {
    static const QStringList pairs{QStringLiteral("WAR_POTR_BEZPO"), QStringLiteral("VAT_POTR_BEZPO"),
                                   QStringLiteral("WAR_DO_ROZLICZ"), QStringLiteral("VAT_DO_ROZLICZ"),
                                   QStringLiteral("WAR_WNMCU"),      QStringLiteral("VAT_WNMCU"),
                                   QStringLiteral("WAR_BEZ_POTRAC"), QStringLiteral("VAT_BEZ_POTRAC"),
                                   QStringLiteral("WAR_BPOTR2"),     QStringLiteral("VAT_BPOTR2")};
    return pairs;
}

// Repeats the pattern for each name with %N replaced, then joins the pieces: NETTO and PODATEK
// with the pattern ":%N" and a comma separator give ":NETTO, :PODATEK". The pattern is copied for
// each name because replace() changes the string it is called on. An empty list gives an empty
// string, which would leave a stray comma in a text that expects columns there.
QString eachName(const QStringList& names, const QString& pattern, const QString& sep) {
    QStringList out;
    for (const QString& n : names)
        out << QString(pattern).replace(QStringLiteral("%N"), n);
    return out.join(sep);
}

namespace {

// Declares output columns, with no DECLARE VARIABLE and no semicolon, so the result fits inside
// RETURNS but not in the block of local variables; perRate builds that form itself.
QString moneyColumns(const QStringList& names) {
    return eachName(names, QStringLiteral("%N NUMERIC(12,2)"));
}

// The not-taxable amount of an invoice in a register that lists such sales as
// reverse charge moves to WAR_oo with 23 % VAT. VZLOM holds the register's flag.
QString reverseCharge() {
    // The two oo amounts are zeroed for every row, since they are not register columns and would
    // otherwise keep the last row's values. WAR_NP is cleared last because both assignments before
    // it read it: 1000.00 becomes WAR_oo 1000.00, VAT_oo 230.00 and WAR_NP 0. The block tests FV,
    // so it has to run before any step that rewrites FV. The invoice totals are not changed.
    return QStringLiteral(
               "    WAR_oo = 0;\n    VAT_oo = 0;\n"
               "    IF (COALESCE(VZLOM, 0) = 1 AND FV = 1 AND COALESCE(WAR_NP, 0) <> 0) THEN\n"
               "    BEGIN\n      WAR_oo = WAR_NP;\n      VAT_oo = %1;\n      WAR_NP = 0;\n    END\n")
        .arg(cents(QStringLiteral("WAR_NP * 0.23")));
}

// The printed address line of a street, house and flat number (PSQL variables).
QString addressLine(const QString& street, const QString& house, const QString& flat, int width) {
    // Street Polna, house 5 and flat 3 give "ul.Polna 5 m 3"; a street that already begins with UL
    // gets no second prefix, and an empty flat drops the " m " part. Each part goes through
    // COALESCE because one NULL in a concatenation would make the whole line NULL. The first arg()
    // call fills the three names and the second the width, which must not exceed the size of the
    // target column.
    return QStringLiteral("SUBSTRING((CASE WHEN TRIM(COALESCE(%1, '')) = '' THEN ' '"
                          " WHEN UPPER(TRIM(%1)) STARTING WITH 'UL' THEN TRIM(%1)"
                          " ELSE 'ul.' || TRIM(%1) END)"
                          " || ' ' || TRIM(COALESCE(%2, ' '))"
                          " || IIF(TRIM(COALESCE(%3, '')) <> '', ' m ' || TRIM(%3), '') FROM 1 FOR %4)")
        .arg(street, house, flat)
        .arg(width);
}

} // namespace

// Joins purchases and sales with UNION ALL, where each half tests NTYP against its own constant: 1
// returns purchase rows, 2 sales rows, and any other value nothing.
QString P_REJESTRY_SMCA(const ProcContext& c) {
    // This one list produces the RETURNS columns, both SELECT lists and the INTO list, which keeps
    // them in step, as SELECT and INTO are matched by position. A name added here must be a column
    // of both registers, or get its own case in the lambda below.
    const QStringList amounts =
        QStringList{QStringLiteral("WARTOSC"), QStringLiteral("NETTO"),  QStringLiteral("PODATEK"),
                    QStringLiteral("WAR_22"),  QStringLiteral("VAT_22"), QStringLiteral("WAR_07"),
                    QStringLiteral("VAT_07"),  QStringLiteral("WAR_06"), QStringLiteral("VAT_06"),
                    QStringLiteral("WAR_05"),  QStringLiteral("VAT_05"), QStringLiteral("WAR_03"),
                    QStringLiteral("VAT_03"),  QStringLiteral("WAR_00"), QStringLiteral("WAR_ZW"),
                    QStringLiteral("WAR_NP"),  QStringLiteral("WAR_oo"), QStringLiteral("VAT_oo"),
                    QStringLiteral("WAR_23"),  QStringLiteral("VAT_23"), QStringLiteral("WAR_08"),
                    QStringLiteral("VAT_08")} +
        DeductionPairs() + QStringList{QStringLiteral("WART_WALUTA")};
    // One select per side; the columns only purchase rows have stay empty for sales.
    auto select = [&](bool sales) {
        QStringList cols;
        // Both halves of a UNION need the same number of columns with matching types, so a value
        // that a side lacks is replaced by a typed constant and not left out. The oo amounts are
        // not read from either table: they start as 0 and reverseCharge sets them inside the loop.
        for (const QString& a : amounts) {
            if (a.endsWith(QLatin1String("_oo")))
                cols << QStringLiteral("CAST(0 AS NUMERIC(12,2))");
            else if (sales && DeductionPairs().contains(a))
                cols << QStringLiteral("CAST(NULL AS NUMERIC(12,2))");
            else
                cols << QStringLiteral("R.") + a;
        }
        // The LEFT JOIN keeps register rows whose REJ is not in REJESTRY; their name and flag are
        // NULL, and reverseCharge counts a NULL flag as 0. COALESCE around WSK_DEKR is needed
        // because NULL <> 1 is not true in SQL, so rows without a value would drop out.
        return QStringLiteral(
                   "    SELECT R.ROKMC, R.ROKMCFK, R.REJ, G.NAZWA, G.CZY_ZLOM, R.KOD, R.FV, R.ROBR, R.RF, "
                   "R.FANO,\n"
                   "      R.STATUS_UE, %1,\n"
                   "      R.NUMFAK, R.DATA_POP, R.DATA_FAKTURY, R.DATA_DWP, %2, R.WSK_DEKR, R.OPERATOR\n"
                   "    FROM %3 R LEFT JOIN REJESTRY G ON G.REJ = R.REJ\n"
                   "    WHERE :NTYP = %4 AND R.DATA_POP BETWEEN :PDATA1 AND :PDATA2 AND R.KOD BETWEEN :PKOD1 "
                   "AND :PKOD2\n"
                   "      AND COALESCE(R.WSK_DEKR, 0) <> 1\n")
            .arg(cols.join(QStringLiteral(", ")),
                 sales ? QStringLiteral("CAST(NULL AS NUMERIC(12,2))") : QStringLiteral("R.POTRACENIE"),
                 sales ? QStringLiteral("REJSPRZ") : QStringLiteral("REJZAK"),
                 sales ? QStringLiteral("2") : QStringLiteral("1"));
    };
    // The order of the assignments decides the result. RF 1 becomes 111, which clears STATUS_UE,
    // and both come before RODZAJ is worked out: a purchase with FV 7, STATUS_UE 1 and FANO 1
    // reads 'FAKTURY - WNT - KOREKTY', but with RF 1 it reads 'FAKTURY - IMPORT - KOREKTY'. The
    // later tests replace the whole text, so ROBR 9 or FV 8 also removes the corrections suffix.
    // LPAD gives MIESIAC two month digits, '03' for March, so the text sorts by time.
    QString s = QStringLiteral(
        R"(CREATE OR ALTER PROCEDURE P_REJESTRY_SMCA (NTYP DOM_INT, PDATA1 DATE, PDATA2 DATE, PKOD1 DOM_INT, PKOD2 DOM_INT)
RETURNS (ROKMC VARCHAR(7), ROKMCFK VARCHAR(7), MIESIAC VARCHAR(7), REJ DOM_INT, NAZWAREJ VARCHAR(40), KOD DOM_INT,
  FV DOM_INT, ROBR DOM_INT, RF DOM_INT, FANO DOM_INT, STATUS_UE DOM_INT, RODZAJ VARCHAR(40), %DECL%,
  NUMFAK DOM_NRFA, DATA_POP DATE, DATA_FAKTURY DATE, DATA_DWP DATE, POTRACENIE NUMERIC(12,2), GRUPA VARCHAR(4),
  WSK_DEKR DOM_INT, OPERATOR VARCHAR(12))
AS
DECLARE VARIABLE VZLOM INTEGER;
BEGIN
  FOR
%SELECT1%    UNION ALL
%SELECT2%    INTO :ROKMC, :ROKMCFK, :REJ, :NAZWAREJ, :VZLOM, :KOD, :FV, :ROBR, :RF, :FANO, :STATUS_UE, %INTO%,
      :NUMFAK, :DATA_POP, :DATA_FAKTURY, :DATA_DWP, :POTRACENIE, :WSK_DEKR, :OPERATOR
  DO
  BEGIN
%REVERSE%    WSK_DEKR = COALESCE(WSK_DEKR, 0);
    IF (RF = 1) THEN RF = 111;
    GRUPA = '';
    IF (RF = 111) THEN STATUS_UE = 0;
    MIESIAC = EXTRACT(YEAR FROM DATA_POP) || '.' || LPAD(EXTRACT(MONTH FROM DATA_POP), 2, '0');
    IF (FANO = 1) THEN FANO = 2;
    RODZAJ = '';
    IF (FV = 1) THEN RODZAJ = 'FAKTURY';
    IF (FV = 7) THEN RODZAJ = IIF(NTYP = 1, 'FAKTURY - IMPORT', 'FAKTURY - EKSPORT');
    IF (FV = 7 AND STATUS_UE = 1) THEN RODZAJ = IIF(NTYP = 1, 'FAKTURY - WNT', 'FAKTURY - WDT');
    IF (FANO = 2) THEN RODZAJ = RODZAJ || ' - KOREKTY';
    IF (ROBR = 9) THEN RODZAJ = 'DOKUMENTY WZ';
    IF (NTYP = 1 AND FV = 111) THEN RODZAJ = 'DOKUMENTY PZ';
    IF (NTYP = 1 AND FV = 6) THEN RODZAJ = 'FAKTURY VAT RR';
    IF (FV = 8) THEN RODZAJ = 'RACHUNEK';
    SUSPEND;
  END
END#
)");
    // Each marker has its own name and none of the inserted texts contains another marker, so the
    // order of these replacements does not matter. The context fills its own markers at the very
    // end.
    s.replace(QStringLiteral("%DECL%"), moneyColumns(amounts));
    s.replace(QStringLiteral("%SELECT1%"), select(false));
    s.replace(QStringLiteral("%SELECT2%"), select(true));
    s.replace(QStringLiteral("%INTO%"), eachName(amounts, QStringLiteral(":%N")));
    s.replace(QStringLiteral("%REVERSE%"), reverseCharge());
    return c.fill(s);
}

namespace {

// P_REJZAK and P_REJSPRZ share their shape; the sales form drops the purchase
// columns and adds the deposit, the approval flag and the buyer's order number.
QString registerListing(const ProcContext& c, bool sales) {
    // Even with the option on, the sales form never gets POTRACENIE. The flag adds the column to
    // RETURNS and to both read lists, so the shape of the P_REJZAK result depends on the setting
    // at the time the procedure is created.
    const bool deductions = !sales && core::UsesPromotionFundDeductions();
    QStringList amounts{QStringLiteral("WARTOSC"), QStringLiteral("NETTO"),  QStringLiteral("PODATEK"),
                        QStringLiteral("WAR_22"),  QStringLiteral("VAT_22"), QStringLiteral("WAR_07"),
                        QStringLiteral("VAT_07"),  QStringLiteral("WAR_06"), QStringLiteral("VAT_06"),
                        QStringLiteral("WAR_05"),  QStringLiteral("VAT_05"), QStringLiteral("WAR_03"),
                        QStringLiteral("VAT_03"),  QStringLiteral("WAR_00"), QStringLiteral("WAR_ZW"),
                        QStringLiteral("WAR_NP")};
    if (sales) amounts << QStringLiteral("KAUCJA");
    // Read from the row: everything up to WAR_NP (KAUCJA), then these.
    const QStringList after{QStringLiteral("WAR_23"), QStringLiteral("VAT_23"), QStringLiteral("WAR_08"),
                            QStringLiteral("VAT_08")};
    // Kept apart from the rates before it because the purchase form puts WAR_65 and VAT_65 between
    // the two groups in RETURNS. When the row is read, the groups follow each other directly.
    const QStringList last{QStringLiteral("WAR_04"), QStringLiteral("VAT_04")};
    QStringList purchaseOnly{QStringLiteral("VAT_TRANSPORT"), QStringLiteral("WAR_NIEVAT")};
    purchaseOnly += DeductionPairs();

    // Builds the RETURNS list, whose order is what a caller sees. It need not follow the order in
    // which the row is read, because INTO assigns by name. A column declared here but not read
    // from the row, such as TO_SKLEP, ZAPLATA or NAZWA, has to be set in the loop for every row.
    QString decl = QStringLiteral("ROKMC VARCHAR(7), ");
    if (!sales) decl += QStringLiteral("ROKMCFK VARCHAR(7), ");
    decl += QStringLiteral("NR_PACZKI DOM_INT, REJ DOM_INT, LP_REJ DOM_INT, KOD DOM_INT, ROBR DOM_INT,\n"
                           "  NUMFAK {NRFA}, NUMPOFAK {NRFA}, NR_DOK {NRFA}, NR_PZ {NRFA}, DATA_FAKTURY "
                           "DATE, DATA_WPLYWU DATE,\n"
                           "  DATA_DWP DATE, DATA_FAKOR DATE, DATA_POP DATE, DATA_WPISU DATE,\n  ") +
            moneyColumns(amounts) + QStringLiteral(", WAR_oo NUMERIC(12,2), VAT_oo NUMERIC(12,2), ") +
            moneyColumns(after);
    if (!sales) decl += QStringLiteral(", WAR_65 NUMERIC(12,2), VAT_65 NUMERIC(12,2)");
    decl += QStringLiteral(", ") + moneyColumns(last) +
            QStringLiteral(",\n  TO_SKLEP DOM_INT, JAKPLACI DOM_INT, FV DOM_INT, FANO DOM_INT, RF DOM_INT, "
                           "STATUS_UE DOM_INT,\n"
                           "  TRESC VARCHAR({TRESC}), NIP {NRFA}, ");
    if (!sales) decl += QStringLiteral("NR_GOSP VARCHAR(18), ");
    // ULICA gets the same streetWidth + 25 that addressLine later receives as its limit, and the
    // two must stay equal. With a street of full streetWidth, the prefix, the space, a
    // ten-character house, " m " and a ten-character flat add 27 characters, two more than the 25
    // allowed, so it is the cut in addressLine that prevents an overflow.
    decl +=
        QStringLiteral("NAZWA VARCHAR(102), MIEJSCE VARCHAR(30), ULICA VARCHAR(%1), GRUPA VARCHAR(3),\n  ")
            .arg(c.streetWidth + 25);
    if (!sales) {
        decl += moneyColumns(purchaseOnly) + QStringLiteral(", WSK_DEKR DOM_INT, ");
        if (deductions) decl += QStringLiteral("POTRACENIE NUMERIC(12,2), ");
    }
    decl += QStringLiteral(
        "WART_WALUTA NUMERIC(12,2), SYM_WAL VARCHAR(5), ZAPLATA NUMERIC(12,2), DOW_ZAPL {NRFA},\n"
        "  DATA_ZAPL DATE, TERM_ZAPL DATE, ANUL DOM_INT, ");
    decl += sales ? QStringLiteral("ZATW_POP DOM_INT, NR_ZAMOBCE {NRFA}, ")
                  : QStringLiteral("KONTO_BANK VARCHAR(35), ");
    decl += QStringLiteral("OPERATOR VARCHAR(12)");

    // From here on, read holds the INTO targets and readExpr the selected expressions, and entry n
    // of one belongs to entry n of the other. Whatever is added to one must be added to the other
    // at the same point. A missing entry makes the statement invalid, and a swapped one puts
    // values into the wrong columns.
    QStringList read{QStringLiteral("ROKMC")};
    if (!sales) read << QStringLiteral("ROKMCFK");
    read << QStringLiteral("NR_PACZKI") << QStringLiteral("REJ") << QStringLiteral("LP_REJ")
         << QStringLiteral("KOD") << QStringLiteral("ROBR") << QStringLiteral("NUMFAK")
         << QStringLiteral("NUMPOFAK") << QStringLiteral("NR_DOK") << QStringLiteral("NR_PZ")
         << QStringLiteral("DATA_FAKTURY") << QStringLiteral("DATA_WPLYWU") << QStringLiteral("DATA_DWP")
         << QStringLiteral("DATA_FAKOR") << QStringLiteral("DATA_POP");
    QStringList readExpr;
    for (const QString& r : read)
        readExpr << QStringLiteral("R.") + r;
    // Added after the loop, since the loop would turn it into a plain R. column. The cast drops
    // the time of day, as the output column is a DATE.
    readExpr << QStringLiteral("CAST(R.DATA_WPISU AS DATE)");
    read << QStringLiteral("DATA_WPISU");
    for (const QString& a : amounts + after + last) {
        readExpr << QStringLiteral("R.") + a;
        read << a;
    }
    // These columns are read for purchases and sales alike, so each of them must exist in both
    // REJZAK and REJSPRZ.
    for (const char* col : {"JAKPLACI", "FV", "FANO", "RF", "STATUS_UE", "TRESC", "WART_WALUTA", "SYM_WAL",
                            "TERM_ZAPL", "ANUL", "OPERATOR"}) {
        readExpr << QStringLiteral("R.") + QLatin1String(col);
        read << QLatin1String(col);
    }
    if (!sales) {
        for (const QString& p : purchaseOnly) {
            readExpr << QStringLiteral("R.") + p;
            read << p;
        }
        readExpr << QStringLiteral("R.WSK_DEKR");
        read << QStringLiteral("WSK_DEKR");
        if (deductions) {
            readExpr << QStringLiteral("R.POTRACENIE");
            read << QStringLiteral("POTRACENIE");
        }
    } else {
        // The buyer's order number goes into the variable VZAMOBCE and not straight into the
        // output, because the loop returns it only when PRODATY is 2.
        readExpr << QStringLiteral("R.ZATW_POP") << QStringLiteral("R.NR_ZAMOBCE");
        read << QStringLiteral("ZATW_POP") << QStringLiteral("VZAMOBCE");
    }
    // Name and address as stored on the document are read into V variables, because the loop has
    // yet to choose between them, ORAZ and KARTOD. Reading them straight into NAZWA or ULICA would
    // settle that choice too early.
    readExpr << QStringLiteral("G.CZY_ZLOM") << QStringLiteral("R.NAZWA") << QStringLiteral("R.NAZWA2")
             << QStringLiteral("R.NIP") << QStringLiteral("R.MIEJSCE") << QStringLiteral("R.ULICA")
             << QStringLiteral("R.NR_DOMU") << QStringLiteral("R.NR_LOKALU");
    read << QStringLiteral("VZLOM") << QStringLiteral("VNAZWA") << QStringLiteral("VNAZWA2")
         << QStringLiteral("VNIP") << QStringLiteral("VMIEJSCE") << QStringLiteral("VULICA")
         << QStringLiteral("VDOM") << QStringLiteral("VLOKAL");

    // PRODATY chooses the date or period that selects the rows, and its values do not mean the
    // same on both sides: 12 goes by DATA_POP for sales but by ROKMC for purchases. For purchases,
    // 99 takes the whole register, and the brackets are set so that it also skips the contractor
    // range. A value that is not listed matches no row.
    QString where;
    if (sales) {
        where = QStringLiteral("((:PRODATY = 1 AND R.DATA_FAKTURY BETWEEN :PDATA1 AND :PDATA2)\n"
                               "      OR (:PRODATY IN (2, 12) AND R.DATA_POP BETWEEN :PDATA1 AND :PDATA2)\n"
                               "      OR (:PRODATY = 11 AND R.ROKMC = :PROKMC))");
        // With this option on, PKOD1 and PKOD2 stay in the parameter list, so callers pass the
        // same arguments, but they no longer limit the sales rows.
        if (!core::SalesListingIgnoresContractorRange())
            where += QStringLiteral("\n      AND R.KOD BETWEEN :PKOD1 AND :PKOD2");
    } else {
        where = QStringLiteral(
            "(:PRODATY = 99 OR (((:PRODATY = 1 AND R.DATA_WPLYWU BETWEEN :PDATA1 AND :PDATA2)\n"
            "      OR (:PRODATY = 2 AND R.DATA_POP BETWEEN :PDATA1 AND :PDATA2)\n"
            "      OR (:PRODATY = 3 AND R.DATA_FAKTURY BETWEEN :PDATA1 AND :PDATA2)\n"
            "      OR (:PRODATY IN (11, 12, 13) AND R.ROKMC = :PROKMC))\n"
            "      AND R.KOD BETWEEN :PKOD1 AND :PKOD2))");
    }

    const int line = c.streetWidth + 25;
    // The contractor is chosen in steps: KOD 0 reads ORAZ, a name stored on the document then
    // replaces that, and KARTOD is used only when the document has no name and KOD is above 0.
    // Payments are read only for TEZZAPLATA = 1, up to PDATA3. Those aggregates always return a
    // row, so an invoice without payments ends with NULL in ZAPLATA and DATA_ZAPL; when payments
    // are not asked for, the starting values 0 and PDATA0 remain.
    QString s = QStringLiteral(
        R"(CREATE OR ALTER PROCEDURE %NAME% (PRODATY DOM_INT, PDATA1 DATE, PDATA2 DATE, PKOD1 DOM_INT,
  PKOD2 DOM_INT, PDATA3 DATE, PDATA0 DATE, TEZZAPLATA DOM_INT, PROKMC VARCHAR(7))
RETURNS (%DECL%)
AS
DECLARE VARIABLE VZLOM INTEGER;
DECLARE VARIABLE VNAZWA VARCHAR(50);
DECLARE VARIABLE VNAZWA2 VARCHAR(50);
DECLARE VARIABLE VNIP VARCHAR(20);
DECLARE VARIABLE VMIEJSCE VARCHAR(30);
DECLARE VARIABLE VULICA VARCHAR({ULICA});
DECLARE VARIABLE VDOM VARCHAR(10);
DECLARE VARIABLE VLOKAL VARCHAR(10);
DECLARE VARIABLE VZAMOBCE {NRFA};
DECLARE VARIABLE KNAZWA VARCHAR(50);
DECLARE VARIABLE KNAZWA2 VARCHAR(50);
DECLARE VARIABLE KULICA VARCHAR({ULICA});
DECLARE VARIABLE KDOM VARCHAR(10);
DECLARE VARIABLE KLOKAL VARCHAR(10);
BEGIN
  FOR SELECT %READEXPR%
    FROM %TABLE% R LEFT JOIN REJESTRY G ON G.REJ = R.REJ
    WHERE %WHERE%
    INTO %READ%
  DO
  BEGIN
    -- Every derived column is set afresh for each row.
    TO_SKLEP = 0;
    ZAPLATA = 0;
    DOW_ZAPL = '';
    DATA_ZAPL = PDATA0;
    NAZWA = NULL; MIEJSCE = NULL; ULICA = NULL; NIP = NULL; GRUPA = '';
%ROWSTART%%REVERSE%%SIDE%
    IF (KOD = 0) THEN
    BEGIN
      SELECT FIRST 1 NAZWA, MIEJSCE, ULICA, NIP FROM ORAZ WHERE NR_PACZKI = :NR_PACZKI
        INTO :NAZWA, :MIEJSCE, :ULICA, :NIP;
      GRUPA = '';
    END
    IF (TRIM(COALESCE(VNAZWA, '')) <> '') THEN
    BEGIN
      -- The contractor as copied onto the document, whatever the master data says now.
      NIP = VNIP;
      MIEJSCE = VMIEJSCE;
      NAZWA = TRIM(VNAZWA) || ' ' || TRIM(COALESCE(VNAZWA2, ''));
      ULICA = %LINEV%;
      SELECT FIRST 1 GRUPA, TO_SKLEP FROM KARTOD WHERE KOD = :KOD INTO :GRUPA, :TO_SKLEP;
      TO_SKLEP = COALESCE(TO_SKLEP, 0);
    END
    ELSE IF (KOD > 0) THEN
    BEGIN
      KNAZWA = NULL; KNAZWA2 = NULL; KULICA = NULL; KDOM = NULL; KLOKAL = NULL;
%CLEARK%      SELECT FIRST 1 NAZWA, NAZWA2, MIEJSCE, ULICA, GRUPA, NIP, NR_DOMU, NR_LOKALU%KEXTRA% FROM KARTOD WHERE KOD = :KOD
        INTO :KNAZWA, :KNAZWA2, :MIEJSCE, :KULICA, :GRUPA, :NIP, :KDOM, :KLOKAL%KINTO%;
      NAZWA = TRIM(COALESCE(KNAZWA, '')) || ' ' || TRIM(COALESCE(KNAZWA2, ''));
      ULICA = %LINEK%;
    END
    IF (TEZZAPLATA = 1) THEN
    BEGIN
      SELECT MAX(DATA_ZAPL), MAX(DOW_ZAPL), SUM(ZAPLATA) FROM ZAPLATY
        WHERE KOD = :KOD AND DATA_FAKTURY = :DATA_FAKTURY AND NUMFAK = :NUMFAK AND ROBR = %ROBR%
          AND DATA_ZAPL <= :PDATA3
        INTO :DATA_ZAPL, :DOW_ZAPL, :ZAPLATA;
%PAYEXTRA%    END
%SALESEND%    SUSPEND;
  END
END#
)");
    QString side;
    // This block is placed after reverseCharge, which tests FV = 1. If the sales step that turns
    // RF 11 into FV 10 came first, such a row would keep its amount in WAR_NP. For purchases, RF 1
    // must become 111 before the next line can clear STATUS_UE.
    if (sales) {
        side = QStringLiteral("    IF (RF = 11) THEN FV = 10;\n    IF (STATUS_UE = 3) THEN STATUS_UE = 0;\n"
                              "    IF (TRIM(COALESCE(SYM_WAL, '')) = '') THEN SYM_WAL = 'PLN';\n"
                              "    NR_ZAMOBCE = IIF(PRODATY = 2, VZAMOBCE, NULL);\n");
    } else {
        side = QStringLiteral("    WSK_DEKR = COALESCE(WSK_DEKR, 0);\n    IF (RF = 1) THEN RF = 111;\n"
                              "    IF (RF = 111) THEN STATUS_UE = 0;\n");
    }
    s.replace(QStringLiteral("%NAME%"), sales ? QStringLiteral("P_REJSPRZ") : QStringLiteral("P_REJZAK"));
    s.replace(QStringLiteral("%TABLE%"), sales ? QStringLiteral("REJSPRZ") : QStringLiteral("REJZAK"));
    s.replace(QStringLiteral("%DECL%"), decl);
    s.replace(QStringLiteral("%READEXPR%"), readExpr.join(QStringLiteral(", ")));
    s.replace(QStringLiteral("%READ%"), eachName(read, QStringLiteral(":%N")));
    s.replace(QStringLiteral("%WHERE%"), where);
    // Purchase outputs that a row may leave untouched: NR_GOSP is filled only when KARTOD supplies
    // the contractor, and KONTO_BANK only when payments are read. Without this reset they would
    // show the previous row's values.
    s.replace(
        QStringLiteral("%ROWSTART%"),
        sales ? QString()
              : QStringLiteral(
                    "    KONTO_BANK = '';\n    NR_GOSP = NULL;\n    WAR_65 = NULL;\n    VAT_65 = NULL;\n"));
    s.replace(QStringLiteral("%REVERSE%"), reverseCharge());
    s.replace(QStringLiteral("%SIDE%"), side);
    s.replace(QStringLiteral("%LINEV%"),
              addressLine(QStringLiteral("VULICA"), QStringLiteral("VDOM"), QStringLiteral("VLOKAL"), line));
    s.replace(QStringLiteral("%LINEK%"),
              addressLine(QStringLiteral("KULICA"), QStringLiteral("KDOM"), QStringLiteral("KLOKAL"), line));
    // Clears the outputs that the KARTOD lookup fills directly, so a KOD with no KARTOD row
    // returns NULL for them. GRUPA therefore ends as NULL here and not as the '' set at the top of
    // the loop.
    s.replace(QStringLiteral("%CLEARK%"),
              QStringLiteral("      MIEJSCE = NULL; GRUPA = NULL; NIP = NULL;\n"));
    s.replace(QStringLiteral("%KEXTRA%"), sales ? QStringLiteral(", TO_SKLEP") : QStringLiteral(", NR_GOSP"));
    s.replace(QStringLiteral("%KINTO%"),
              sales ? QStringLiteral(", :TO_SKLEP") : QStringLiteral(", :NR_GOSP"));
    // Sales payments are always looked up under side 2, whatever ROBR the register row has.
    // Purchases use the row's own ROBR.
    s.replace(QStringLiteral("%ROBR%"), sales ? QStringLiteral("2") : QStringLiteral(":ROBR"));
    // Replaces the DOW_ZAPL found by the first payment query with the highest one that does not
    // begin with 'POTR.FP', or NULL when there is no other. ZAPLATA and DATA_ZAPL still include
    // the deduction rows. The account is taken from all payments of the invoice, including those
    // after PDATA3.
    s.replace(
        QStringLiteral("%PAYEXTRA%"),
        sales ? QString()
              : QStringLiteral("      -- Deductions for promotion funds are not the payment document shown.\n"
                               "      SELECT MAX(DOW_ZAPL) FROM ZAPLATY\n"
                               "        WHERE KOD = :KOD AND DATA_FAKTURY = :DATA_FAKTURY AND NUMFAK = "
                               ":NUMFAK AND ROBR = :ROBR\n"
                               "          AND DATA_ZAPL <= :PDATA3 AND SUBSTRING(COALESCE(DOW_ZAPL, '') FROM "
                               "1 FOR 7) <> 'POTR.FP'\n"
                               "        INTO :DOW_ZAPL;\n"
                               "      SELECT MAX(KONTO_BANK) FROM ZAPLATY\n"
                               "        WHERE KOD = :KOD AND DATA_FAKTURY = :DATA_FAKTURY AND NUMFAK = "
                               ":NUMFAK AND ROBR = :ROBR\n"
                               "        INTO :KONTO_BANK;\n"));
    // Runs at the end of the loop because TO_SKLEP is known only after the contractor lookup. The
    // FANO line must stay before the one that sets FV to 99: a shop row with FV 3 and FANO 1 keeps
    // FANO 1, whereas in the reverse order FV would already be 99 and FANO would turn into 2.
    s.replace(QStringLiteral("%SALESEND%"),
              sales
                  ? QStringLiteral("    TO_SKLEP = COALESCE(TO_SKLEP, 0);\n"
                                   "    IF (FANO = 1 AND FV <> 3) THEN FANO = 2;\n") +
                        (core::KeepsShopSalesKind() ? QString()
                                                    : QStringLiteral("    IF (TO_SKLEP = 1) THEN FV = 99;\n"))
                  : QString());
    return c.fill(s);
}

// The per-rate rows of one register row: (code, base, VAT or empty for none).
struct Rate {
    const char* code;
    const char* base;
    // nullptr means that the rate has no VAT column: none is declared or read, and the row is
    // returned with VAT 0.
    const char* vat;
};

// One rate table drives everything: its entries give the variables to declare, the columns to read
// and one output block each, so a rate is added or removed in a single place. The procedure reads
// one package and returns a row for each rate whose base is not zero.
QString perRate(const ProcContext& c, bool sales) {
    // The order of the entries is the order of the returned rows. LP counts only rows that are
    // returned, so bases of 100 under 23 and 50 under 08 give LP 1 and 2, with no gap for the
    // empty 22. The sales table differs: it has no 06 and puts ZW before 00.
    static const Rate purchase[] = {{"23", "WAR_23", "VAT_23"}, {"22", "WAR_22", "VAT_22"},
                                    {"08", "WAR_08", "VAT_08"}, {"07", "WAR_07", "VAT_07"},
                                    {"06", "WAR_06", "VAT_06"}, {"05", "WAR_05", "VAT_05"},
                                    {"04", "WAR_04", "VAT_04"}, {"03", "WAR_03", "VAT_03"},
                                    {"00", "WAR_00", nullptr},  {"ZW", "WAR_ZW", nullptr}};
    static const Rate sale[] = {
        {"23", "WAR_23", "VAT_23"}, {"22", "WAR_22", "VAT_22"}, {"08", "WAR_08", "VAT_08"},
        {"07", "WAR_07", "VAT_07"}, {"05", "WAR_05", "VAT_05"}, {"04", "WAR_04", "VAT_04"},
        {"03", "WAR_03", "VAT_03"}, {"ZW", "WAR_ZW", nullptr},  {"00", "WAR_00", nullptr}};
    QStringList cols;
    QString rows;
    auto addRow = [&](const Rate& r) {
        rows += QStringLiteral(
                    "  IF (COALESCE(%1, 0) <> 0) THEN\n  BEGIN\n    LP = LP + 1;\n    KOD_VAT = '%2';\n"
                    "    PODSTAWA = %1;\n    VAT = %3;\n    SUSPEND;\n  END\n")
                    .arg(QLatin1String(r.base), QLatin1String(r.code),
                         r.vat ? QStringLiteral("COALESCE(%1, 0)").arg(QLatin1String(r.vat))
                               : QStringLiteral("0"));
    };
    // Takes the table as a reference to the array itself, because the two tables differ in length
    // and a plain pointer could not be used in the range loop.
    const auto emitAll = [&](const auto& list) {
        for (const Rate& r : list) {
            cols << QLatin1String(r.base);
            if (r.vat) cols << QLatin1String(r.vat);
            addRow(r);
        }
    };
    if (sales)
        emitAll(sale);
    else
        emitAll(purchase);
    // Needs to be declared and read like the rates but gets no block from addRow, because its row
    // may carry either of two codes. The fixed part at the end of the procedure writes it.
    cols << QStringLiteral("WAR_NP");
    QString decl;
    for (const QString& col : cols)
        decl += QStringLiteral("DECLARE VARIABLE %1 NUMERIC(12,2);\n").arg(col);
    // NR_PACZKI is set to NULL first and stays so when the package is not found, which makes the
    // procedure end without a row. A not-taxable amount gives exactly one row: 200.00 comes back
    // as 'oo' with VAT 46.00 when the register has the flag and FV is 1, otherwise as 'NP' with
    // VAT 0. The rate blocks test only the base, so a rate with base 0 is skipped whatever its
    // VAT.
    QString s = QStringLiteral(R"(CREATE OR ALTER PROCEDURE %NAME% (PPACZKA DOM_INT)
RETURNS (NR_PACZKI DOM_INT, LP DOM_INT, KOD_VAT VARCHAR(4), PODSTAWA NUMERIC(12,2), VAT NUMERIC(12,2), OPERATOR VARCHAR(12))
AS
%DECL%DECLARE VARIABLE FV INTEGER;
DECLARE VARIABLE VZLOM INTEGER;
BEGIN
  LP = 0;
  NR_PACZKI = NULL;
  SELECT FIRST 1 R.NR_PACZKI, R.OPERATOR, R.FV, G.CZY_ZLOM, %COLS% FROM %TABLE% R LEFT JOIN REJESTRY G ON G.REJ = R.REJ
    WHERE R.NR_PACZKI = :PPACZKA
    INTO :NR_PACZKI, :OPERATOR, :FV, :VZLOM, %INTO%;
  IF (NR_PACZKI IS NULL) THEN EXIT;
%ROWS%  IF (COALESCE(VZLOM, 0) = 1 AND COALESCE(WAR_NP, 0) <> 0 AND FV = 1) THEN
  BEGIN
    -- Not-taxable sales of a reverse-charge register: shown as "oo" with 23 % VAT, not as "NP".
    LP = LP + 1;
    KOD_VAT = 'oo';
    PODSTAWA = WAR_NP;
    VAT = %OOVAT%;
    SUSPEND;
  END
  ELSE IF (COALESCE(WAR_NP, 0) <> 0) THEN
  BEGIN
    LP = LP + 1;
    KOD_VAT = 'NP';
    PODSTAWA = WAR_NP;
    VAT = 0;
    SUSPEND;
  END
END#
)");
    // The prefix keeps the column names unambiguous next to the joined REJESTRY. The SELECT and
    // INTO lists both come from cols and so keep the same order.
    QStringList qualified;
    for (const QString& col : cols)
        qualified << QStringLiteral("R.") + col;
    s.replace(QStringLiteral("%NAME%"),
              sales ? QStringLiteral("P_REJSPRZPION") : QStringLiteral("P_REJZAKPION"));
    s.replace(QStringLiteral("%TABLE%"), sales ? QStringLiteral("REJSPRZ") : QStringLiteral("REJZAK"));
    s.replace(QStringLiteral("%DECL%"), decl);
    s.replace(QStringLiteral("%COLS%"), qualified.join(QStringLiteral(", ")));
    s.replace(QStringLiteral("%INTO%"), eachName(cols, QStringLiteral(":%N")));
    s.replace(QStringLiteral("%ROWS%"), rows);
    s.replace(QStringLiteral("%OOVAT%"), cents(QStringLiteral("WAR_NP * 0.23")));
    return c.fill(s);
}

} // namespace

QString P_REJZAK(const ProcContext& c) {
    return registerListing(c, false);
}
QString P_REJSPRZ(const ProcContext& c) {
    return registerListing(c, true);
}
QString P_REJZAKPION(const ProcContext& c) {
    return perRate(c, false);
}
QString P_REJSPRZPION(const ProcContext& c) {
    return perRate(c, true);
}

// Takes the notes linked to the package in NR_WZFA and finds each one's amounts in REJSPRZ by
// number, date and ROBR 9. A note without such a row is still returned, with NULL amounts;
// clearing the three outputs on every pass keeps it from showing the amounts of the note before
// it.
QString P_LISTAWZDOFA(const ProcContext& c) {
    return c.fill(QStringLiteral(R"(CREATE OR ALTER PROCEDURE P_LISTAWZDOFA (PPACZKA DOM_INT)
RETURNS (NR_WZ DOM_NRFA, DATA_WZ DATE, WARTOSC NUMERIC(12,2), NETTO NUMERIC(12,2), PACZKA_WZ DOM_INT)
AS
BEGIN
  FOR SELECT NR_WZ, DATA_WZ FROM NR_WZFA WHERE NR_PACZKI = :PPACZKA INTO :NR_WZ, :DATA_WZ
  DO
  BEGIN
    WARTOSC = NULL; NETTO = NULL; PACZKA_WZ = NULL;
    SELECT FIRST 1 WARTOSC, NETTO, NR_PACZKI FROM REJSPRZ
      WHERE NUMFAK = :NR_WZ AND DATA_FAKTURY = :DATA_WZ AND ROBR = 9
      INTO :WARTOSC, :NETTO, :PACZKA_WZ;
    SUSPEND;
  END
END#
)"));
}

// Compares each purchase document of one period and register with the sums of its goods lines and
// returns only the documents that differ. The register amount keeps the plain name, the goods sum
// gets the prefix M and the difference the prefix R.
QString P_ZLEWART_REJZAKA(const ProcContext& c) {
    // Register column, result name; goods rate code ("" for the totals).
    struct Col {
        const char* reg;
        // The goods block below builds MWAR and MVAT names from the rate code, so the name of a
        // rate column has to be WAR or VAT followed directly by that code.
        const char* name;
        const char* code;
    };
    static const Col cols[] = {
        {"WARTOSC", "BRUTTO", ""}, {"NETTO", "NETTO", ""},    {"PODATEK", "PODATEK", ""},
        {"WAR_23", "WAR23", "23"}, {"WAR_22", "WAR22", "22"}, {"WAR_08", "WAR08", "08"},
        {"WAR_07", "WAR07", "07"}, {"WAR_06", "WAR06", "06"}, {"WAR_05", "WAR05", "05"},
        {"WAR_03", "WAR03", "03"}, {"VAT_23", "VAT23", "23"}, {"VAT_22", "VAT22", "22"},
        {"VAT_08", "VAT08", "08"}, {"VAT_07", "VAT07", "07"}, {"VAT_05", "VAT05", "05"},
        {"VAT_06", "VAT06", "06"}, {"VAT_03", "VAT03", "03"}};
    QStringList decl, readExpr, read, zero, diff, differs, goods;
    // One pass fills all the lists, so they share the order of the table. For WARTOSC the result
    // columns are BRUTTO, MBRUTTO and RBRUTTO: a register value of 123.00 against goods of 120.00
    // gives RBRUTTO 3.00. COALESCE matters here because a comparison with NULL is never true, and
    // a difference would go unnoticed.
    for (const Col& col : cols) {
        const QString n = QLatin1String(col.name);
        decl << QStringLiteral("%1 NUMERIC(12,2), M%1 NUMERIC(12,2), R%1 NUMERIC(12,2)").arg(n);
        readExpr << QStringLiteral("COALESCE(%1, 0)").arg(QLatin1String(col.reg));
        read << QStringLiteral(":") + n;
        zero << QStringLiteral("M%1 = 0;").arg(n);
        diff << QStringLiteral("R%1 = %1 - M%1;").arg(n);
        differs << QStringLiteral("%1 <> M%1").arg(n);
    }
    // Each code needs both its WAR and its VAT entry in the table above, otherwise the text
    // assigns to a variable that is not declared. Goods under any other rate code count only
    // towards the net, tax and gross totals.
    for (const char* code : {"23", "08", "05", "22", "07", "06", "03"})
        goods << QStringLiteral(
                     "      IF (VKOD = '%1') THEN BEGIN MWAR%1 = MWAR%1 + VNET; MVAT%1 = MVAT%1 + VVAT; END")
                     .arg(QLatin1String(code));
    // The goods sums are zeroed for each document, so one without goods lines is compared with
    // zeros and listed if any compared register amount is not zero. The comparison is exact and
    // covers each rate: 10.00 booked under 23 instead of 08 is reported even when the totals
    // agree. The contractor's name is looked up only for documents that are returned. {Y} marks
    // both the procedure name and the goods table, so the two belong to the same year.
    QString s =
        QStringLiteral(R"(CREATE OR ALTER PROCEDURE P_ZLEWART_REJZAKA{Y} (PROKMC VARCHAR(7), PREJ DOM_INT)
RETURNS (ROKMC VARCHAR(7), REJ DOM_INT, KOD DOM_INT, NAZWA VARCHAR(50), NUMFAK {NRFA}, DATA_FAKTURY DATE,
  DATA_WPLYWU DATE, DATA_ZAKUPU DATE, %DECL%)
AS
DECLARE VARIABLE VPACZKA INTEGER;
DECLARE VARIABLE VKOD VARCHAR(2);
DECLARE VARIABLE VNET NUMERIC(15,2);
DECLARE VARIABLE VVAT NUMERIC(15,2);
DECLARE VARIABLE VBRUTTO NUMERIC(15,2);
BEGIN
  FOR SELECT NR_PACZKI, ROKMC, REJ, KOD, NUMFAK, DATA_FAKTURY, DATA_WPLYWU, DATA_DWP, %READEXPR%
    FROM REJZAK WHERE ROKMC = :PROKMC AND REJ = :PREJ AND COALESCE(RF, 0) <> 2 AND COALESCE(FV, 0) <> 111
    INTO :VPACZKA, :ROKMC, :REJ, :KOD, :NUMFAK, :DATA_FAKTURY, :DATA_WPLYWU, :DATA_ZAKUPU, %READ%
  DO
  BEGIN
    %ZERO%
    FOR SELECT KOD_VAT, COALESCE(SUM(WARTOSC), 0), COALESCE(SUM(PODATEK), 0), COALESCE(SUM(WART_BRUTTO), 0)
      FROM MAGA{Y} WHERE NR_PACZKI = :VPACZKA GROUP BY KOD_VAT
      INTO :VKOD, :VNET, :VVAT, :VBRUTTO
    DO
    BEGIN
%GOODS%
      MNETTO = MNETTO + VNET;
      MPODATEK = MPODATEK + VVAT;
      MBRUTTO = MBRUTTO + VBRUTTO;
    END
    IF (%DIFFERS%) THEN
    BEGIN
      NAZWA = NULL;
      SELECT FIRST 1 NAZWA FROM KARTOD WHERE KOD = :KOD INTO :NAZWA;
      %DIFF%
      SUSPEND;
    END
  END
END#
)");
    s.replace(QStringLiteral("%DECL%"), decl.join(QStringLiteral(",\n  ")));
    s.replace(QStringLiteral("%READEXPR%"), readExpr.join(QStringLiteral(", ")));
    s.replace(QStringLiteral("%READ%"), read.join(QStringLiteral(", ")));
    // These pieces already end in a semicolon, so a space is enough between them, whereas the
    // comparisons need OR: one difference is enough to return the document.
    s.replace(QStringLiteral("%ZERO%"), zero.join(QLatin1Char(' ')));
    s.replace(QStringLiteral("%GOODS%"), goods.join(QLatin1Char('\n')));
    s.replace(QStringLiteral("%DIFFERS%"), differs.join(QStringLiteral(" OR ")));
    s.replace(QStringLiteral("%DIFF%"), diff.join(QLatin1Char(' ')));
    return c.fill(s);
}

} // namespace vatreg

// Builds all seven texts first, then submits them one at a time in the listed order. Each is a
// CREATE OR ALTER, so running this again replaces the procedures with texts built from the current
// settings.
void CreateProceduresVatRegisters(core::TdmBazaFB& dm, const QString& year) {
    using namespace vatreg;
    // One context serves all the texts, so they share the same column widths and year. Only
    // P_ZLEWART_REJZAKA has the {Y} marker; the other names carry no year, and a call for another
    // year replaces the same procedures.
    const ProcContext c = ProcContext::current(year);
    for (const QString& text : {P_REJESTRY_SMCA(c), P_REJZAK(c), P_REJSPRZ(c), P_REJSPRZPION(c),
                                P_REJZAKPION(c), P_LISTAWZDOFA(c), P_ZLEWART_REJZAKA(c)})
        schema::SubmitScript(dm, text);
}

} // namespace server
