// Open settlement items as of a date: the debt balance by several modes, the
// assortment-group test, overdue items and unsettled items by a date range.

#include "server/accounting/SettlementProcedures.h"
#include "server/accounting/SettlementSql.h"

#include "core/params/InstallationProfile.h"

namespace server::settlements {

namespace {
// The sales agent of a settlement row, read only where the installation shows it.
QString agentColumn() {
    // The result is an SQL expression for the select list. The empty literal keeps the column
    // count equal to the INTO list, and the text then does not name the AKWIZYTOR column at all.
    return core::ShowsSettlementSalesAgent() ? QStringLiteral("Z.AKWIZYTOR") : QStringLiteral("''");
}

// The split-payment flag of the row's register entry (purchase or sales).
QString splitLookupSql(const QString& indent) {
    // The fragment reads the variables KOD, NUMFAK, DATA_FAKTURY and ROBR of the procedure around
    // it, so it must stand after the fetch and before anything rewrites ROBR. SPLIT is cleared
    // first because a row of another side, such as 3, runs neither query and would otherwise keep
    // the flag of the row before. MAX returns exactly one row even when the register has several
    // entries or none; with none the flag is null.
    return indent + QStringLiteral("SPLIT = NULL;\n") + indent + QStringLiteral("IF (ROBR = 1) THEN\n") +
           indent +
           QStringLiteral(
               "  SELECT MAX(SPLIT) FROM REJZAK WHERE KOD = :KOD AND NUMFAK = :NUMFAK AND DATA_FAKTURY = "
               ":DATA_FAKTURY INTO :SPLIT;\n") +
           indent + QStringLiteral("ELSE IF (ROBR = 2) THEN\n") + indent +
           QStringLiteral(
               "  SELECT MAX(SPLIT) FROM REJSPRZ WHERE KOD = :KOD AND NUMFAK = :NUMFAK AND DATA_FAKTURY = "
               ":DATA_FAKTURY INTO :SPLIT;\n");
}
} // namespace

// An invoice from April 2023 gives ROKMC '2023.04' and the table MAGA2023. A table name cannot be
// a parameter, so it is joined into the statement, built only from the fixed prefix and the
// checked number. TYPZ and TYPS say which kind of stock line counts: P_FADOSALDA passes 1, 0 for
// side 1 and 0, 1 for side 2. One matching line whose group has WYBOR 2 is enough for JEST 1. Each
// path suspends once, so a caller gets exactly one row.
QString P_DOBRAGRUPAAS() {
    // The stock table is chosen by the invoice's year; the year is a number
    // checked to four digits and the table must be in the catalogue, so a
    // year without stock documents answers 0 instead of failing. Every value
    // reaches the count as a parameter.
    return WithTypes(QStringLiteral(
        "CREATE OR ALTER PROCEDURE P_DOBRAGRUPAAS (KOD DOM_INT, DATA_FAKTURY DATE, NUMFAK {NRFA}, TYPZ "
        "DOM_INT, "
        "TYPS DOM_INT)\n"
        "RETURNS (JEST DOM_INT)\n"
        "AS\n"
        "DECLARE VARIABLE ROK INTEGER;\n"
        "DECLARE VARIABLE ROKMC VARCHAR(7);\n"
        "DECLARE VARIABLE TABELA VARCHAR(31);\n"
        "DECLARE VARIABLE ILE INTEGER;\n"
        "BEGIN\n"
        "  JEST = 0;\n"
        "  ROK = EXTRACT(YEAR FROM DATA_FAKTURY);\n"
        "  IF (ROK IS NULL OR ROK < 1900 OR ROK > 9999) THEN\n"
        "  BEGIN\n"
        "    SUSPEND;\n"
        "    EXIT;\n"
        "  END\n"
        "  ROKMC = ROK || '.' || LPAD(EXTRACT(MONTH FROM DATA_FAKTURY), 2, '0');\n"
        "  TABELA = 'MAGA' || ROK;\n"
        "  IF (NOT EXISTS(SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :TABELA\n"
        "                 AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0)) THEN\n"
        "  BEGIN\n"
        "    SUSPEND;\n"
        "    EXIT;\n"
        "  END\n"
        "  ILE = 0;\n"
        "  EXECUTE STATEMENT ('SELECT COUNT(*) FROM ' || TABELA ||\n"
        "    ' WHERE KOD = :PKOD AND NUMFAK = :PNUMFAK AND ROKMC = :PROKMC' ||\n"
        "    ' AND ((TYPZ = 1 AND :PTYPZ = 1) OR (TYPS = 1 AND :PTYPS = 1))' ||\n"
        "    ' AND GRUPA_AS IN (SELECT GRUPA FROM GRUPYAS WHERE WYBOR = 2)')\n"
        "    (PKOD := :KOD, PNUMFAK := :NUMFAK, PROKMC := :ROKMC, PTYPZ := :TYPZ, PTYPS := :TYPS)\n"
        "    INTO :ILE;\n"
        "  IF (ILE > 0) THEN JEST = 1;\n"
        "  SUSPEND;\n"
        "END"));
}

// PRODATY is split into separate switches. Codes 51, 52, 1011 and 1111 value purchases by
// accounting month. Other codes above 100 lose 100 and turn on the assortment-group test: 122
// becomes mode 22 with GRUPY 1. Modes 1 and 11 take purchases by receipt date; 2, 22, 3 and 4 go
// by invoice date and leave the side to PROBR. An unknown mode ends with no rows. PTEZWZ -1
// bypasses all this and returns pro-forma invoices only, while 1 appends delivery notes dated
// within the 60 days up to D1, in modes 2 and 22 only.
QString P_FADOSALDA() {
    // Rows, not invoices: every settlement row whose value less payment, as
    // of D1, is not zero; callers sum them per invoice or contractor.
    QString s = QStringLiteral(
        "CREATE OR ALTER PROCEDURE P_FADOSALDA (PRODATY DOM_INT, D1 DATE, PROBR DOM_INT, PKOD1 DOM_INT, "
        "PKOD2 DOM_INT,\n"
        "  PTEZWZ DOM_INT = 0, WGTZ2 DOM_INT = 0, PP_REJ DOM_INT = 0)\n"
        "RETURNS (KOD DOM_INT, KOD2 DOM_INT, TRASA DOM_INT, TRASA_LOG DOM_INT, FV DOM_INT, ROBR DOM_INT, "
        "REJ DOM_INT,\n"
        "  FANO DOM_INT, STATUS VARCHAR(3), NUMFAK {NRFA}, NUMPOFAK {NRFA}, SYM_WAL VARCHAR(3), JAKPLACI "
        "DOM_INT,\n"
        "  DATA_FAKTURY DATE, DATA_WPLYWU DATE, DATA_ZAPL DATE, TERM_ZAPL DATE, TERM_ZAPL2 DATE, "
        "AKWIZYTOR VARCHAR(4),\n"
        "  WARTOSC NUMERIC(12,2), ZAPLATA NUMERIC(12,2), NETTO NUMERIC(12,2), PODATEK NUMERIC(12,2),\n"
        "  WART_WALUTA NUMERIC(12,2), ZAPLATA_WALUTA NUMERIC(12,2), ROZNICA_KURS NUMERIC(12,2), DNI "
        "DOM_INT,\n"
        "  PPREJ DOM_INT, SPLIT DOM_INT)\n"
        "AS\n"
        "DECLARE VARIABLE PROKMC VARCHAR(7);\n"
        "DECLARE VARIABLE ROKMC VARCHAR(7);\n"
        "DECLARE VARIABLE DWZ DATE;\n"
        "DECLARE VARIABLE TRYB INTEGER;\n"
        "DECLARE VARIABLE GRUPY INTEGER;\n"
        "DECLARE VARIABLE ARCHIWUM INTEGER;\n"
        "DECLARE VARIABLE WGDATY INTEGER;\n"
        "DECLARE VARIABLE ZAKUP INTEGER;\n"
        "DECLARE VARIABLE OK INTEGER;\n"
        "DECLARE VARIABLE JEST DOM_INT;\n"
        "BEGIN\n"
        "  PROKMC = LPAD(EXTRACT(YEAR FROM D1), 4, '0') || '.' || LPAD(EXTRACT(MONTH FROM D1), 2, '0');\n"
        "  AKWIZYTOR = '';\n"
        "  NUMPOFAK = '';\n"
        "  PPREJ = 0;\n"
        "  DWZ = D1 - 60;\n"
        // Pro-forma invoices of the sales register that nothing has settled yet.
        "  IF (PTEZWZ = -1) THEN\n"
        "  BEGIN\n"
        "    FOR SELECT R.KOD, R.KOD2, R.TRASA, R.TRASA_LOG, R.FV, R.REJ, R.ROBR, R.FANO, R.STATUS, "
        "R.NUMFAK,\n"
        "               R.SYM_WAL, R.DATA_FAKTURY, R.DATA_WPLYWU, R.TERM_ZAPL, COALESCE(R.WARTOSC, 0),\n"
        "               COALESCE(R.NETTO, 0), COALESCE(R.PODATEK, 0), COALESCE(R.WART_WALUTA, 0), "
        "R.JAKPLACI\n"
        "        FROM REJSPRZ R\n"
        "        WHERE R.KOD BETWEEN :PKOD1 AND :PKOD2 AND R.RF = 7\n"
        "          AND NOT EXISTS (SELECT 1 FROM ZAPLATY Z WHERE Z.KOD = R.KOD AND Z.NUMFAK = R.NUMFAK)\n"
        "          AND NOT EXISTS (SELECT 1 FROM ZAPLATY Z WHERE Z.KOD = R.KOD AND Z.ZAPLATA = R.WARTOSC)\n"
        "        INTO :KOD, :KOD2, :TRASA, :TRASA_LOG, :FV, :REJ, :ROBR, :FANO, :STATUS, :NUMFAK,\n"
        "             :SYM_WAL, :DATA_FAKTURY, :DATA_WPLYWU, :TERM_ZAPL, :WARTOSC,\n"
        "             :NETTO, :PODATEK, :WART_WALUTA, :JAKPLACI\n"
        "    DO\n"
        "    BEGIN\n"
        "      ZAPLATA = 0;\n"
        "      ZAPLATA_WALUTA = 0;\n"
        "      ROZNICA_KURS = 0;\n"
        "      SUSPEND;\n"
        "    END\n"
        "    EXIT;\n"
        "  END\n"
        // The mode: which rows, which date values them, which sides.
        "  TRYB = PRODATY;\n"
        "  GRUPY = 0;\n"
        "  ARCHIWUM = 0;\n"
        "  ZAKUP = 1;\n"
        "  IF (PRODATY IN (51, 52, 1011, 1111)) THEN\n"
        "  BEGIN\n"
        "    WGDATY = 3;\n"
        "    IF (PRODATY IN (51, 1111)) THEN ARCHIWUM = 1;\n"
        "    IF (PRODATY > 100) THEN GRUPY = 1;\n"
        "  END\n"
        "  ELSE\n"
        "  BEGIN\n"
        "    IF (PRODATY > 100) THEN\n"
        "    BEGIN\n"
        "      TRYB = PRODATY - 100;\n"
        "      GRUPY = 1;\n"
        "    END\n"
        "    IF (TRYB IN (1, 11)) THEN\n"
        "      WGDATY = 1;\n"
        "    ELSE IF (TRYB IN (2, 22, 3, 4)) THEN\n"
        "    BEGIN\n"
        "      WGDATY = 2;\n"
        "      ZAKUP = 0;\n"
        "    END\n"
        "    ELSE\n"
        "      EXIT;\n"
        "    IF (TRYB IN (11, 22)) THEN ARCHIWUM = 1;\n"
        "  END\n"
        "  FOR SELECT Z.KOD, Z.KOD2, Z.TRASA, Z.TRASA_LOG, Z.FV, Z.ROBR, Z.REJ, Z.FANO, Z.STATUS, Z.NUMFAK,\n"
        "             Z.SYM_WAL, Z.JAKPLACI, Z.DATA_FAKTURY, Z.DATA_WPLYWU, Z.DATA_ZAPL, Z.TERM_ZAPL, "
        "Z.TERM_ZAPL2,\n"
        "             $AGENT, COALESCE(Z.WARTOSC, 0), COALESCE(Z.ZAPLATA, 0), COALESCE(Z.NETTO, 0),\n"
        "             COALESCE(Z.PODATEK, 0), COALESCE(Z.WART_WALUTA, 0), COALESCE(Z.ZAPLATA_WALUTA, 0),\n"
        "             COALESCE(Z.ROZNICA_KURS, 0), Z.ROKMC\n"
        "      FROM ZAPLATY Z\n"
        "      WHERE Z.KOD BETWEEN :PKOD1 AND :PKOD2 AND (Z.WSK_ARCH = 0 OR :ARCHIWUM = 1)\n"
        "      INTO :KOD, :KOD2, :TRASA, :TRASA_LOG, :FV, :ROBR, :REJ, :FANO, :STATUS, :NUMFAK,\n"
        "           :SYM_WAL, :JAKPLACI, :DATA_FAKTURY, :DATA_WPLYWU, :DATA_ZAPL, :TERM_ZAPL, :TERM_ZAPL2,\n"
        "           :AKWIZYTOR, :WARTOSC, :ZAPLATA, :NETTO,\n"
        "           :PODATEK, :WART_WALUTA, :ZAPLATA_WALUTA,\n"
        "           :ROZNICA_KURS, :ROKMC\n"
        "  DO\n"
        "  BEGIN\n"
        "$SECOND"
        "    OK = 1;\n"
        "    IF (WGDATY = 2 AND TRYB = 3 AND (TERM_ZAPL IS NULL OR TERM_ZAPL <> D1)) THEN OK = 0;\n"
        "    IF (WGDATY = 2 AND TRYB = 4 AND (TERM_ZAPL IS NULL OR TERM_ZAPL > D1)) THEN OK = 0;\n"
        "    DNI = D1 - TERM_ZAPL;\n"
        "    IF ((WGDATY = 1 AND DATA_WPLYWU > D1) OR (WGDATY = 2 AND DATA_FAKTURY > D1)\n"
        "        OR (WGDATY = 3 AND ROKMC > PROKMC)) THEN\n"
        "    BEGIN\n"
        "      WARTOSC = 0;\n"
        "      NETTO = 0;\n"
        "      PODATEK = 0;\n"
        "      WART_WALUTA = 0;\n"
        "    END\n"
        "    IF (DATA_ZAPL > D1) THEN\n"
        "    BEGIN\n"
        "      ZAPLATA = 0;\n"
        "      ZAPLATA_WALUTA = 0;\n"
        "      ROZNICA_KURS = 0;\n"
        "    END\n"
        "    IF (ZAKUP = 1) THEN\n"
        "    BEGIN\n"
        "      IF (ROBR IS DISTINCT FROM 1) THEN OK = 0;\n"
        "    END\n"
        "    ELSE IF (PROBR = 4) THEN\n"
        "    BEGIN\n"
        "      IF (ROBR IS DISTINCT FROM 3) THEN OK = 0;\n"
        "    END\n"
        "    ELSE IF (ROBR = 3) THEN\n"
        "      OK = 0;\n"
        "    ELSE IF (PROBR = 1 AND ROBR IS DISTINCT FROM 1) THEN\n"
        "      OK = 0;\n"
        "    ELSE IF (PROBR = 2 AND ROBR IS DISTINCT FROM 2) THEN\n"
        "      OK = 0;\n"
        "    IF (WARTOSC - ZAPLATA = 0) THEN OK = 0;\n"
        "    IF (OK = 1 AND GRUPY = 1) THEN\n"
        "    BEGIN\n"
        "      JEST = 0;\n"
        "      IF (ROBR = 1) THEN\n"
        "        SELECT JEST FROM P_DOBRAGRUPAAS(:KOD, :DATA_FAKTURY, :NUMFAK, 1, 0) INTO :JEST;\n"
        "      ELSE IF (ROBR = 2) THEN\n"
        "        SELECT JEST FROM P_DOBRAGRUPAAS(:KOD, :DATA_FAKTURY, :NUMFAK, 0, 1) INTO :JEST;\n"
        "      IF (JEST IS DISTINCT FROM 1) THEN OK = 0;\n"
        "    END\n"
        "    PPREJ = 0;\n"
        "    IF (OK = 1 AND PP_REJ > 0 AND FANO = 5) THEN\n"
        "    BEGIN\n"
        "      IF (EXISTS(SELECT 1 FROM ZAPLATY P WHERE P.KOD = :KOD AND P.REJ = :PP_REJ)) THEN\n"
        "        PPREJ = PP_REJ;\n"
        "      ELSE\n"
        "        OK = 0;\n"
        "    END\n"
        "    IF (OK = 1) THEN\n"
        "    BEGIN\n"
        "$SPLIT"
        "      SUSPEND;\n"
        "    END\n"
        "  END\n"
        // Delivery notes of the sales register not yet invoiced, once, after the settlement rows.
        "  IF (PTEZWZ = 1 AND TRYB IN (2, 22)) THEN\n"
        "  BEGIN\n"
        "    AKWIZYTOR = '';\n"
        "    PPREJ = 0;\n"
        "    FOR SELECT R.KOD, R.PLATNIK, R.TRASA, R.TRASA_LOG, R.FV, R.REJ, R.FANO, R.NUMFAK, R.SYM_WAL,\n"
        "               R.JAKPLACI, R.DATA_FAKTURY, R.DATA_WPLYWU, R.TERM_ZAPL, COALESCE(R.WARTOSC, 0),\n"
        "               COALESCE(R.NETTO, 0), COALESCE(R.PODATEK, 0), COALESCE(R.WART_WALUTA, 0), R.SPLIT\n"
        "        FROM REJSPRZ R\n"
        "        WHERE R.ROBR = 9 AND R.DATA_FAKTURY > :DWZ AND R.DATA_FAKTURY <= :D1\n"
        "          AND R.PLATNIK BETWEEN :PKOD1 AND :PKOD2 AND COALESCE(R.NUMPOFAK, '') = ''\n"
        "        INTO :KOD, :KOD2, :TRASA, :TRASA_LOG, :FV, :REJ, :FANO, :NUMFAK, :SYM_WAL,\n"
        "             :JAKPLACI, :DATA_FAKTURY, :DATA_WPLYWU, :TERM_ZAPL, :WARTOSC,\n"
        "             :NETTO, :PODATEK, :WART_WALUTA, :SPLIT\n"
        "    DO\n"
        "    BEGIN\n"
        "      IF (KOD2 <> 0) THEN KOD = KOD2;\n"
        "      ROBR = 2;\n"
        "      TERM_ZAPL2 = TERM_ZAPL;\n"
        "      DNI = D1 - TERM_ZAPL;\n"
        "      STATUS = '';\n"
        "      DATA_ZAPL = '1899-12-30';\n"
        "      ZAPLATA = 0;\n"
        "      ZAPLATA_WALUTA = 0;\n"
        "      ROZNICA_KURS = 0;\n"
        "      SUSPEND;\n"
        "    END\n"
        "  END\n"
        "END");
    s.replace(QStringLiteral("$AGENT"), agentColumn());
    // Goes in at the top of the loop, because modes 3 and 4 and the DNI count all read TERM_ZAPL
    // after it. With WGTZ2 = 1 the second due date takes its place; a missing second date has been
    // filled from the first by then, so such a row keeps its own due date.
    s.replace(QStringLiteral("$SECOND"), SecondDueDateSql(QStringLiteral("    ")));
    // The lookup stands behind all the tests, so the registers are read only for rows that will be
    // returned. The order of those tests matters. Amounts dated after D1 are zeroed first, then
    // the difference is tested: a row worth 1000 whose payment of 1000 came after D1 counts as
    // 1000 open. The group test, which runs a dynamic statement, is spent only on rows still in
    // play. With PP_REJ above 0, a FANO 5 row stays only if its contractor has a settlement row in
    // that register.
    s.replace(QStringLiteral("$SPLIT"), splitLookupSql(QStringLiteral("      ")));
    return WithTypes(s);
}

// Lists rows due on or before D1 and still open on that day. PROBR 1 or 2 keeps one side. PROBR 3
// means both sides and has two forms: netting per contractor where the profile asks for it,
// otherwise the ordinary loop with changed side codes. Both forms are assembled from the same
// fragments below, so a change to a fragment reaches both.
QString P_FAPOTERMINIE() {
    // The order here must match the INTO list below position by position. Amounts are fetched as 0
    // instead of null, because WARTOSC - ZAPLATA would otherwise be null and an unpaid row with no
    // payment recorded would fail the test for a difference.
    const QString columns = QStringLiteral(
        "Z.KOD, Z.KOD2, Z.TRASA, Z.TRASA_LOG, Z.FV, Z.ROBR, Z.REJ, Z.FANO, Z.STATUS, Z.NUMFAK,\n"
        "             Z.SYM_WAL, Z.JAKPLACI, Z.DATA_FAKTURY, Z.DATA_WPLYWU, Z.DATA_ZAPL, Z.TERM_ZAPL, "
        "Z.TERM_ZAPL2,\n"
        "             $AGENT, COALESCE(Z.WARTOSC, 0), COALESCE(Z.ZAPLATA, 0), COALESCE(Z.NETTO, 0),\n"
        "             COALESCE(Z.PODATEK, 0), COALESCE(Z.WART_WALUTA, 0), COALESCE(Z.ZAPLATA_WALUTA, 0),\n"
        "             COALESCE(Z.ROZNICA_KURS, 0)\n");
    // TERM_ZAPL2 is fetched into a local variable, since this procedure does not return it; the
    // ordinary loop needs it to choose the due date.
    const QString into = QStringLiteral(
        "      INTO :KOD, :KOD2, :TRASA, :TRASA_LOG, :FV, :ROBR, :REJ, :FANO, :STATUS, :NUMFAK,\n"
        "           :SYM_WAL, :JAKPLACI, :DATA_FAKTURY, :DATA_WPLYWU, :DATA_ZAPL, :TERM_ZAPL, :TERM_ZAPL2,\n"
        "           :AKWIZYTOR, :WARTOSC, :ZAPLATA, :NETTO,\n"
        "           :PODATEK, :WART_WALUTA, :ZAPLATA_WALUTA,\n"
        "           :ROZNICA_KURS\n");
    // Puts the amounts back to their state on D1. Both comparisons are strict, so an invoice or
    // payment dated on D1 itself still counts, and a null date leaves its amounts untouched. A row
    // due 7 days before D1 gets DNI 7. The fragment reads TERM_ZAPL, so any switch to the second
    // due date has to come before it.
    const QString valuation = QStringLiteral("DNI = D1 - TERM_ZAPL;\n"
                                             "IF (DATA_FAKTURY > D1) THEN\n"
                                             "BEGIN\n"
                                             "  WARTOSC = 0;\n"
                                             "  NETTO = 0;\n"
                                             "  PODATEK = 0;\n"
                                             "  WART_WALUTA = 0;\n"
                                             "END\n"
                                             "IF (DATA_ZAPL > D1) THEN\n"
                                             "BEGIN\n"
                                             "  ZAPLATA = 0;\n"
                                             "  ZAPLATA_WALUTA = 0;\n"
                                             "  ROZNICA_KURS = 0;\n"
                                             "END\n");
    // Lets one fragment sit at two nesting depths of the generated text. "A\nB\n" with an indent
    // of two spaces becomes "  A\n  B\n".
    const auto indented = [](const QString& text, const QString& indent) {
        QString out;
        // The fragment ends in a newline, so without skipping empty parts the result would end
        // with an extra line made of the indent alone.
        for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts))
            out += indent + line + u'\n';
        return out;
    };
    // True when the caller asked to leave out documents already on a transfer and this row has an
    // entry in FADOPRZEL. The outer parentheses matter: the netting branch puts NOT in front,
    // which must cover both conditions. With PBEZ_PRZEL 0 it is false and withholds nothing. It
    // compares ROBR, so it has to run while ROBR still holds the side as stored.
    const QString onTransfer = QStringLiteral(
        "(PBEZ_PRZEL = 1 AND EXISTS(SELECT 1 FROM FADOPRZEL F WHERE F.NUMFAK = :NUMFAK AND F.KOD = :KOD\n"
        "                                   AND F.ROBR = :ROBR))");

    // NUMPOFAK is not in the shared column list, so the empty text set here is what every returned
    // row carries. KODK and SUMA serve only the netting branch but are declared in either case,
    // which keeps the header the same for all installations.
    QString s = QStringLiteral(
        "CREATE OR ALTER PROCEDURE P_FAPOTERMINIE (D1 DATE, PROBR DOM_INT, PKOD1 DOM_INT, PKOD2 DOM_INT,\n"
        "  PBEZ_PRZEL DOM_INT = 0, WGTZ2 DOM_INT = 0)\n"
        "RETURNS (KOD DOM_INT, KOD2 DOM_INT, TRASA DOM_INT, TRASA_LOG DOM_INT, FV DOM_INT, ROBR DOM_INT, "
        "REJ DOM_INT,\n"
        "  FANO DOM_INT, STATUS VARCHAR(3), NUMFAK {NRFA}, NUMPOFAK {NRFA}, SYM_WAL VARCHAR(3), JAKPLACI "
        "DOM_INT,\n"
        "  DATA_FAKTURY DATE, DATA_WPLYWU DATE, DATA_ZAPL DATE, TERM_ZAPL DATE, AKWIZYTOR VARCHAR(4),\n"
        "  WARTOSC NUMERIC(12,2), ZAPLATA NUMERIC(12,2), NETTO NUMERIC(12,2), PODATEK NUMERIC(12,2),\n"
        "  WART_WALUTA NUMERIC(12,2), ZAPLATA_WALUTA NUMERIC(12,2), ROZNICA_KURS NUMERIC(9,2), DNI DOM_INT,\n"
        "  SPLIT DOM_INT)\n"
        "AS\n"
        "DECLARE VARIABLE TERM_ZAPL2 DATE;\n"
        "DECLARE VARIABLE OK INTEGER;\n"
        "DECLARE VARIABLE KODK DOM_INT;\n"
        "DECLARE VARIABLE SUMA NUMERIC(18,4);\n"
        "BEGIN\n"
        "  AKWIZYTOR = '';\n"
        "  NUMPOFAK = '';\n");
    // The profile is read while the text is built, so a changed setting takes effect only once the
    // procedure is created again. SUMA is the contractor's overdue purchase balance on D1,
    // exchange differences included. Purchases of 300 with 100 paid give 200, and the contractor's
    // overdue rows of both sides follow; a sum that rounds to 0 skips the contractor altogether. A
    // sales row of 150 with 50 paid comes out as -150 and -50, an open amount of -100, so adding
    // up the rows nets the two sides. The closing EXIT keeps the ordinary loop from listing the
    // same rows again.
    if (core::NetsOverdueBothSides()) {
        // Both sides of a contractor together: only contractors whose
        // overdue purchases are not netted out, sales rows with the sign turned.
        s += QStringLiteral("  IF (PROBR = 3) THEN\n"
                            "  BEGIN\n"
                            "    FOR SELECT DISTINCT KOD FROM ZAPLATY\n"
                            "        WHERE KOD BETWEEN :PKOD1 AND :PKOD2 AND WSK_ARCH = 0\n"
                            "        INTO :KODK\n"
                            "    DO\n"
                            "    BEGIN\n"
                            "      SUMA = NULL;\n"
                            "      SELECT SUM(IIF(DATA_FAKTURY > :D1, 0, COALESCE(WARTOSC, 0))\n"
                            "               - IIF(DATA_ZAPL > :D1, 0, COALESCE(ZAPLATA, 0) + "
                            "COALESCE(ROZNICA_KURS, 0)))\n"
                            "        FROM ZAPLATY\n"
                            "        WHERE KOD = :KODK AND WSK_ARCH = 0 AND ROBR = 1 AND TERM_ZAPL <= :D1\n"
                            "        INTO :SUMA;\n"
                            "      IF (ROUND(COALESCE(SUMA, 0), 2) <> 0) THEN\n"
                            "        FOR SELECT ") +
             columns +
             QStringLiteral("          FROM ZAPLATY Z\n"
                            "          WHERE Z.KOD = :KODK AND Z.WSK_ARCH = 0 AND Z.TERM_ZAPL <= :D1\n") +
             into +
             QStringLiteral("        DO\n"
                            "        BEGIN\n") +
             indented(valuation, QStringLiteral("          ")) +
             QStringLiteral("          IF (ROBR = 2) THEN\n"
                            "          BEGIN\n"
                            "            WARTOSC = -WARTOSC;\n"
                            "            ZAPLATA = -ZAPLATA;\n"
                            "          END\n"
                            "          IF (NOT ") +
             onTransfer +
             QStringLiteral(" AND WARTOSC - ZAPLATA <> 0) THEN\n"
                            "          BEGIN\n") +
             splitLookupSql(QStringLiteral("            ")) +
             QStringLiteral("            SUSPEND;\n"
                            "          END\n"
                            "        END\n"
                            "    END\n"
                            "    EXIT;\n"
                            "  END\n");
    }
    // The due date is tested inside the loop and not in WHERE, because with WGTZ2 = 1 the date
    // that counts is known only after the second due date has been applied. A row with no due date
    // fails the test and is left out. The change of side codes for PROBR 3, from 1 to 22 and from
    // 2 to 21, must stay last: the transfer test and the split lookup both need the stored code.
    // Where the netting branch is built in, PROBR 3 has already left the procedure and this change
    // is not reached.
    s += QStringLiteral("  FOR SELECT ") + columns +
         QStringLiteral("      FROM ZAPLATY Z\n"
                        "      WHERE Z.KOD BETWEEN :PKOD1 AND :PKOD2 AND Z.WSK_ARCH = 0\n") +
         into +
         QStringLiteral("  DO\n"
                        "  BEGIN\n") +
         SecondDueDateSql(QStringLiteral("    ")) +
         QStringLiteral("    IF (TERM_ZAPL <= D1) THEN\n"
                        "    BEGIN\n") +
         indented(valuation, QStringLiteral("      ")) +
         QStringLiteral("      OK = 1;\n"
                        "      IF (PROBR = 1 AND ROBR IS DISTINCT FROM 1) THEN OK = 0;\n"
                        "      IF (PROBR = 2 AND ROBR IS DISTINCT FROM 2) THEN OK = 0;\n"
                        "      IF (OK = 1 AND ") +
         onTransfer +
         QStringLiteral(") THEN OK = 0;\n"
                        "      IF (OK = 1 AND WARTOSC - ZAPLATA <> 0) THEN\n"
                        "      BEGIN\n") +
         splitLookupSql(QStringLiteral("        ")) +
         QStringLiteral("        IF (PROBR = 3 AND ROBR = 1) THEN ROBR = 22;\n"
                        "        ELSE IF (PROBR = 3 AND ROBR = 2) THEN ROBR = 21;\n"
                        "        SUSPEND;\n"
                        "      END\n"
                        "    END\n"
                        "  END\n"
                        "END");
    // Done on the finished text because the column list may occur twice, once in the netting
    // branch and once in the ordinary loop; replace() handles both.
    s.replace(QStringLiteral("$AGENT"), agentColumn());
    return WithTypes(s);
}

namespace {
// The unsettled rows by receipt date (1), invoice date (2, archive included)
// or due date (3); the second variant reads the second due date.
QString unsettledItems(bool secondDueDate) {
    // Both variants take the same parameters. The range D1 to D2 includes both ends. Amounts are
    // compared and returned as stored, with no valuation as of a day, so a payment made after D2
    // still settles a row. An amount that is null in the table counts as 0 in the comparison but
    // is returned as null.
    QString s =
        QStringLiteral("CREATE OR ALTER PROCEDURE ") +
        (secondDueDate ? QStringLiteral("P_FANIEUR2") : QStringLiteral("P_FANIEUR")) +
        QStringLiteral(" (RODATY DOM_INT, D1 DATE, D2 DATE, PROBR DOM_INT, PKOD1 DOM_INT,\n"
                       "  PKOD2 DOM_INT)\n"
                       "RETURNS (KOD DOM_INT, TRASA DOM_INT, TRASA_LOG DOM_INT, FV DOM_INT, ROBR DOM_INT, "
                       "REJ DOM_INT, FANO DOM_INT,\n"
                       "  STATUS VARCHAR(3), NUMFAK {NRFA}, NUMPOFAK {NRFA}, SYM_WAL VARCHAR(3), "
                       "DATA_FAKTURY DATE,\n"
                       "  DATA_WPLYWU DATE, DATA_ZAPL DATE, TERM_ZAPL DATE,");
    // These two columns stand in the middle of the list, so the columns after them have different
    // positions in the two procedures. The piece before ends in a comma and this one must as well,
    // because the amounts follow.
    if (!secondDueDate) s += QStringLiteral(" SPLIT DOM_INT, KONTO VARCHAR(35),");
    // TERM_ZAPL2 and KONTO_BANK are declared and fetched in both variants, although each variant
    // uses just one of them. That lets a single SELECT and INTO serve both.
    s += QStringLiteral(
        "\n  WARTOSC NUMERIC(12,2), ZAPLATA NUMERIC(12,2), NETTO NUMERIC(12,2), PODATEK NUMERIC(9,2),\n"
        "  WART_WALUTA NUMERIC(9,2), ZAPLATA_WALUTA NUMERIC(9,2), ROZNICA_KURS NUMERIC(9,2), JAKPLACI "
        "DOM_INT,\n"
        "  DO_PRZEL CHAR(1), DO_KASY CHAR(1))\n"
        "AS\n"
        "DECLARE VARIABLE TERM_ZAPL2 DATE;\n"
        "DECLARE VARIABLE KONTO_BANK VARCHAR(35);\n"
        "BEGIN\n"
        "  FOR SELECT Z.KOD, Z.TRASA, Z.TRASA_LOG, Z.FV, Z.ROBR, Z.REJ, Z.FANO, Z.STATUS, Z.NUMFAK, "
        "Z.NUMPOFAK,\n"
        "             Z.SYM_WAL, Z.DATA_FAKTURY, Z.DATA_WPLYWU, Z.DATA_ZAPL, Z.TERM_ZAPL, Z.TERM_ZAPL2, "
        "Z.KONTO_BANK,\n"
        "             Z.WARTOSC, Z.ZAPLATA, Z.NETTO, Z.PODATEK, Z.WART_WALUTA, Z.ZAPLATA_WALUTA, "
        "Z.ROZNICA_KURS,\n"
        "             Z.JAKPLACI, Z.DO_PRZEL, Z.DO_KASY\n"
        "      FROM ZAPLATY Z\n"
        "      WHERE Z.KOD BETWEEN :PKOD1 AND :PKOD2 AND Z.ROBR = :PROBR\n"
        "        AND COALESCE(Z.WARTOSC, 0) <> COALESCE(Z.ZAPLATA, 0)\n"
        "        AND ((:RODATY = 1 AND Z.WSK_ARCH = 0 AND Z.DATA_WPLYWU BETWEEN :D1 AND :D2)\n"
        "          OR (:RODATY = 2 AND Z.DATA_FAKTURY BETWEEN :D1 AND :D2)\n");
    // The second variant cannot filter by due date here, since the date that counts is settled
    // only in the loop; it fetches all unarchived open rows of the side and contractor range and
    // tests them there. Each alternative also closes the parenthesis opened before the first mode,
    // without which the OR branches would escape the contractor and side conditions.
    s += secondDueDate
             ? QStringLiteral("          OR (:RODATY = 3 AND Z.WSK_ARCH = 0))\n")
             : QStringLiteral(
                   "          OR (:RODATY = 3 AND Z.WSK_ARCH = 0 AND Z.TERM_ZAPL BETWEEN :D1 AND :D2))\n");
    // Follows the select list above position by position, so a column added there needs its
    // variable at the same place here.
    s += QStringLiteral(
        "      INTO :KOD, :TRASA, :TRASA_LOG, :FV, :ROBR, :REJ, :FANO, :STATUS, :NUMFAK, :NUMPOFAK,\n"
        "           :SYM_WAL, :DATA_FAKTURY, :DATA_WPLYWU, :DATA_ZAPL, :TERM_ZAPL, :TERM_ZAPL2, "
        ":KONTO_BANK,\n"
        "           :WARTOSC, :ZAPLATA, :NETTO, :PODATEK, :WART_WALUTA, :ZAPLATA_WALUTA, :ROZNICA_KURS,\n"
        "           :JAKPLACI, :DO_PRZEL, :DO_KASY\n"
        "  DO\n"
        "  BEGIN\n");
    // The second due date replaces the first with no switch, unlike SecondDueDateSql, which reads
    // a WGTZ2 parameter that this procedure does not have. With due dates on day 5 and day 20, a
    // range of 15 to 25 in mode 3 returns the row with TERM_ZAPL showing day 20, while a range of
    // 1 to 10 does not. Modes 1 and 2 were already filtered in WHERE, so they suspend at once, but
    // their TERM_ZAPL is replaced too.
    if (secondDueDate) {
        s += QStringLiteral(
            "    IF (TERM_ZAPL2 IS NULL OR TERM_ZAPL2 = '1899-12-30') THEN TERM_ZAPL2 = TERM_ZAPL;\n"
            "    TERM_ZAPL = TERM_ZAPL2;\n"
            "    IF (RODATY <> 3 OR TERM_ZAPL BETWEEN D1 AND D2) THEN SUSPEND;\n");
    } else {
        // The split flag is looked up only in the invoice-date mode; clearing it first makes modes
        // 1 and 3 return null. The lookup is several statements long, so it needs its own BEGIN
        // and END to stay under the condition.
        s += QStringLiteral("    KONTO = KONTO_BANK;\n"
                            "    SPLIT = NULL;\n"
                            "    IF (RODATY = 2) THEN\n"
                            "    BEGIN\n") +
             splitLookupSql(QStringLiteral("      ")) +
             QStringLiteral("    END\n"
                            "    SUSPEND;\n");
    }
    s += QStringLiteral("  END\n"
                        "END");
    return WithTypes(s);
}
} // namespace

// Filters mode 3 on the first due date in the query itself and returns SPLIT and KONTO.
QString P_FANIEUR() {
    return unsettledItems(false);
}

// Filters mode 3 on the second due date, or on the first where no second one is set, and has no
// SPLIT or KONTO column.
QString P_FANIEUR2() {
    return unsettledItems(true);
}

} // namespace server::settlements
