/*
 * Holds SQL templates for stored procedures over the yearly ledger tables, the contractors' limits
 * and the extended rights, and turns them into scripts for the database. Text flows one way: a
 * template has its placeholders replaced from the installation's settings and the year, is paired
 * with its procedure name in a list, and is then submitted entry by entry. The procedures are
 * written as CREATE OR ALTER and can be submitted again, while the rights view is a plain CREATE
 * and is guarded by a catalogue check. The settings are read each time the texts are built, so a
 * changed setting reaches the database only when the procedures are submitted again.
 */
#include "schema/procedures/LedgerViewProcedures.h"
#include "schema/procedures/ScriptSubmission.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "schema/procedures/ObjectRegistry.h"

#include <algorithm>

namespace schema {

namespace {

// Placeholders: {ACC} account numbers, {INV} document numbers, {Y} the year,
// {NAME} the width of account names, {DESC} of descriptions, {COSTS} the
// cost-type columns of a ledger document and {COSTSEL} their values, {WMAG}
// warehouse codes as the rights listing returns them.
QString filled(QString text, const QString& year) {
    const core::Globals& gl = core::g();
    const bool costs = core::ListsCostTypesOnLedgerDocument();
    // Where the ledger table keeps no second and third cost type there is
    // none to list.
    const bool extraCosts = core::UsesExtraCostTypes();
    // {COSTS}, {COSTSEL} and {COSTINTO} stand for the same three columns in RETURNS, in the select
    // list and in INTO, so all three must follow the one flag and keep the same count and order;
    // otherwise the server rejects the procedure. Each replacement ends with a comma and a blank
    // because the template continues directly with the next column, and an empty one leaves a
    // valid list.
    text.replace(QStringLiteral("{COSTS}"),
                 costs ? QStringLiteral("RO_KO VARCHAR(6), RO_KO1 VARCHAR(10), RO_KO2 DOM_INT, ")
                       : QString());
    // Without the extra cost types the second and third values become typed NULLs rather than
    // being dropped, so three values still meet the three INTO variables and the result keeps the
    // same columns.
    text.replace(QStringLiteral("{COSTSEL}"),
                 !costs ? QString()
                 : extraCosts
                     ? QStringLiteral("F.RO_KO, F.RO_KO1, F.RO_KO2, ")
                     : QStringLiteral("F.RO_KO, CAST(NULL AS VARCHAR(10)), CAST(NULL AS INTEGER), "));
    text.replace(QStringLiteral("{COSTINTO}"),
                 costs ? QStringLiteral(":RO_KO, :RO_KO1, :RO_KO2, ") : QString());
    // {ACC} and {INV} are replaced by a whole SQL type, as in "KONTO {ACC}", whereas {NAME},
    // {DESC} and {WMAG} are only the number inside VARCHAR(...) that the template already writes.
    text.replace(QStringLiteral("{ACC}"), gl.AccountNumberType.trimmed());
    text.replace(QStringLiteral("{INV}"), gl.InvoiceNumberType.trimmed());
    text.replace(QStringLiteral("{NAME}"), QString::number(core::AccountNameWidth()));
    text.replace(QStringLiteral("{DESC}"), QString::number(core::DescriptionWidth()));
    // The width never falls below 4: a configured length of 2 gives VARCHAR(4), a length of 6
    // gives VARCHAR(6).
    text.replace(QStringLiteral("{WMAG}"),
                 QString::number(std::max(4, core::ParamStore().WarehouseCodeLength())));
    // The year becomes part of object names: with 2024, FK_{Y} turns into FK_2024 and FKMIES{Y}
    // into FKMIES2024. It is inserted as it comes, so the caller has to check it first.
    text.replace(QStringLiteral("{Y}"), year);
    return text;
}

// The select list, INTO and RETURNS are matched by hand, so a new column has to be added to all of
// them. The month belongs to the FKMIES join as well as the account; joining by account alone
// would repeat a line for each month the account has. A line whose account has no row for that
// month is still returned, with NAZWA and TYP null. There is no ORDER BY, so a caller that needs
// the lines in order must sort them.
const char* const kVfkrdNrd = R"(CREATE OR ALTER PROCEDURE P_VFKRD_NRD{Y} (PROKMC VARCHAR(7), PREJ DOM_INT,
  PNR_DOWODU {INV}, PDATA DATE)
RETURNS (LP_REJ DOM_INT, KONTO {ACC}, KWOTA_WN NUMERIC(12,2), KWOTA_MA NUMERIC(12,2), DATA DATE,
  {COSTS}NR_DOWODU {INV}, NUMFAK {INV}, DATA_FAKTURY DATE, NR_DOK {INV}, NUMPOFAK {INV},
  LP_DZIENNIK DOM_INT, KSIEGOWANE CHAR(1), OPERATOR VARCHAR(12), KOD DOM_INT,
  KWOTA_WALUTA NUMERIC(12,2), KURS NUMERIC(10,4), SYM_WAL VARCHAR(4), KLUCZ DOM_INT, DATA_WPISU DATE,
  TRESC VARCHAR({DESC}), RODZ_REK DOM_INT, NAZWA VARCHAR({NAME}), TYP CHAR(1), NR_PACZKI DOM_INT)
AS
BEGIN
  FOR SELECT F.LP_REJ, F.KONTO, F.KWOTA_WN, F.KWOTA_MA, F.DATA, {COSTSEL}F.NR_DOWODU, F.NUMFAK,
      F.DATA_FAKTURY, F.NR_DOK, F.NUMPOFAK, F.LP_DZIENNIK, F.KSIEGOWANE, F.OPERATOR, F.KOD,
      F.KWOTA_WALUTA, F.KURS, F.SYM_WAL, F.KLUCZ, CAST(F.DATA_WPISU AS DATE), F.TRESC, F.RODZ_REK,
      M.NAZWA, M.TYP, F.NR_PACZKI
    FROM FK_{Y} F
    LEFT JOIN FKMIES{Y} M ON M.KONTO = F.KONTO AND M.ROKMC = F.ROKMC
    WHERE F.ROKMC = :PROKMC AND F.REJ = :PREJ AND F.NR_DOWODU = :PNR_DOWODU AND F.DATA = :PDATA
      AND F.TYP_FK = '1'
    INTO :LP_REJ, :KONTO, :KWOTA_WN, :KWOTA_MA, :DATA, {COSTINTO}:NR_DOWODU, :NUMFAK, :DATA_FAKTURY,
      :NR_DOK, :NUMPOFAK, :LP_DZIENNIK, :KSIEGOWANE, :OPERATOR, :KOD, :KWOTA_WALUTA, :KURS, :SYM_WAL,
      :KLUCZ, :DATA_WPISU, :TRESC, :RODZ_REK, :NAZWA, :TYP, :NR_PACZKI
  DO SUSPEND;
END#
)";

// The contractor is looked up only for KOD above 0. NAZWAKONTR is an empty string, not null, both
// for lines without a contractor and for those whose KOD is not found in KARTOD, while NAZWA of
// the account can still be null.
const char* const kVDziennikFk =
    R"(CREATE OR ALTER PROCEDURE P_VDZIENNIKFK{Y} (PREJ DOM_INT, PROKMC VARCHAR(7))
RETURNS (LP_REJ DOM_INT, KONTO {ACC}, NAZWA VARCHAR({NAME}), KWOTA_WN NUMERIC(12,2),
  KWOTA_MA NUMERIC(12,2), DATA DATE, NUMFAK {INV}, DATA_FAKTURY DATE, NR_DOWODU {INV},
  TRESC VARCHAR({DESC}), KOD DOM_INT, NAZWAKONTR VARCHAR(50), KLUCZ DOM_INT)
AS
BEGIN
  FOR SELECT F.LP_REJ, F.KONTO, M.NAZWA, F.KWOTA_WN, F.KWOTA_MA, F.DATA, F.NUMFAK, F.DATA_FAKTURY,
      F.NR_DOWODU, F.TRESC, F.KOD,
      CASE WHEN F.KOD > 0 THEN COALESCE(K.NAZWA, '') ELSE '' END, F.KLUCZ
    FROM FK_{Y} F
    LEFT JOIN FKMIES{Y} M ON M.KONTO = F.KONTO AND M.ROKMC = F.ROKMC
    LEFT JOIN KARTOD K ON K.KOD = F.KOD AND F.KOD > 0
    WHERE F.REJ = :PREJ AND F.ROKMC = :PROKMC AND F.TYP_FK = '1'
    INTO :LP_REJ, :KONTO, :NAZWA, :KWOTA_WN, :KWOTA_MA, :DATA, :NUMFAK, :DATA_FAKTURY, :NR_DOWODU,
      :TRESC, :KOD, :NAZWAKONTR, :KLUCZ
  DO SUSPEND;
END#
)";

// The register's balancing lines on its own account are made again from the
// documents of the period; lines with WSK 5 are kept as they are.
const char* const kSprawdzSaldaKas = R"(CREATE OR ALTER PROCEDURE P_SPRAWDZ_SALDAKAS{Y} (PROKMC VARCHAR(7),
  PREJ DOM_INT, PKONTO {ACC})
AS
DECLARE VARIABLE DATA_DOK DATE;
DECLARE VARIABLE NR_DOWODU {INV};
DECLARE VARIABLE SUMA_WN NUMERIC(18,4);
DECLARE VARIABLE SUMA_MA NUMERIC(18,4);
DECLARE VARIABLE NAZWA VARCHAR({NAME});
DECLARE VARIABLE TYP VARCHAR(1);
DECLARE VARIABLE K_SYNT {ACC};
BEGIN
  DELETE FROM FK_{Y} F WHERE F.ROKMC = :PROKMC AND F.REJ = :PREJ AND F.LP_REJ = 0
    AND TRIM(F.KONTO) = TRIM(:PKONTO) AND COALESCE(F.WSK, 0) <> 5;
  DELETE FROM FK_{Y} F WHERE F.ROKMC = :PROKMC AND F.REJ = :PREJ AND F.LP_REJ = 0
    AND TRIM(COALESCE(F.KONTO, '')) = '' AND F.TYP_FK = '1';
  DELETE FROM FK_{Y} F WHERE F.ROKMC = :PROKMC AND F.REJ = :PREJ AND F.LP_REJ = 0 AND F.TYP_FK = '0';

  FOR SELECT F.DATA, F.NR_DOWODU, SUM(F.KWOTA_WN), SUM(F.KWOTA_MA) FROM FK_{Y} F
    WHERE F.ROKMC = :PROKMC AND F.REJ = :PREJ AND TRIM(F.KONTO) <> TRIM(:PKONTO)
      AND F.WSK IN (0, 5) AND TRIM(TRAILING FROM COALESCE(F.NR_DOWODU, '')) <> 'AUTO'
    GROUP BY F.DATA, F.NR_DOWODU
    INTO :DATA_DOK, :NR_DOWODU, :SUMA_WN, :SUMA_MA
  DO
    INSERT INTO FK_{Y} (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, KWOTA_WALUTA, KURS, TYP_FK,
        NR_DOWODU, DATA, DATA_FAKTURY, DATA_WPLYWU, TERM_ZAPL, DATA_FAKOR, DATA_ZAPL, DATA_WPISU, KOD,
        KOMPUTER, KOL_REJ, NR_PACZKI, WSK, ROBR, LP_DZIENNIK, RODZ_REK, OPERATOR)
      VALUES (:PROKMC, :PREJ, 0, :PKONTO, COALESCE(:SUMA_MA, 0), COALESCE(:SUMA_WN, 0), 0, 0, '1',
        :NR_DOWODU, :DATA_DOK, :DATA_DOK, :DATA_DOK, :DATA_DOK, :DATA_DOK, :DATA_DOK, CURRENT_TIMESTAMP,
        0, 0, 0, 0, 0, 0, 0, 0, CURRENT_USER);

  SUMA_WN = NULL;
  SUMA_MA = NULL;
  SELECT SUM(F.KWOTA_WN), SUM(F.KWOTA_MA) FROM FK_{Y} F
    WHERE F.ROKMC = :PROKMC AND F.REJ <> 0 AND F.TYP_FK = '1' AND F.KONTO = :PKONTO
    INTO :SUMA_WN, :SUMA_MA;
  SUMA_WN = COALESCE(SUMA_WN, 0);
  SUMA_MA = COALESCE(SUMA_MA, 0);
  IF (EXISTS(SELECT 1 FROM FKMIES{Y} M WHERE M.KONTO = :PKONTO AND M.ROKMC = :PROKMC)) THEN
    UPDATE FKMIES{Y} SET KWOTA_WN = :SUMA_WN, KWOTA_MA = :SUMA_MA
      WHERE KONTO = :PKONTO AND ROKMC = :PROKMC;
  ELSE
  BEGIN
    NAZWA = NULL;
    TYP = NULL;
    K_SYNT = NULL;
    SELECT FIRST 1 K.NAZWA, K.TYP, K.K_SYNT FROM KONTA{Y} K WHERE K.KONTO = :PKONTO
      INTO :NAZWA, :TYP, :K_SYNT;
    INSERT INTO FKMIES{Y} (KONTO, ROKMC, KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA, NAZWA, TYP, K_SYNT)
      VALUES (:PKONTO, :PROKMC, 0, 0, :SUMA_WN, :SUMA_MA, :NAZWA, :TYP, :K_SYNT);
  END
END#
)";

// {UPDATE} is the body of an IF without BEGIN and END, so it must expand to exactly one statement;
// a second one would run for every contractor regardless of the sum. A PWSK_ARCH that is null or
// neither 0 nor 1 ends the procedure before anything changes. Contractors with no rows in the
// range, or with a sum of zero or less, keep the limit they had. With the fixed divisor, a sum of
// 9000 and a TERM_ZAPL of 14 give 9000 * 14 / 90 = 1400.00.
const char* const kUstalLimitNal = R"(CREATE OR ALTER PROCEDURE P_USTAL_LIMITNAL_NEW (D1 DATE, D2 DATE,
  PWSK_ARCH DOM_INT = 0)
AS
DECLARE VARIABLE KOD INTEGER;
DECLARE VARIABLE WARTOSC NUMERIC(18,4);
DECLARE VARIABLE DATAMIN DATE;
DECLARE VARIABLE IDNI INTEGER;
DECLARE VARIABLE DZIELNIK INTEGER;
BEGIN
  IF (PWSK_ARCH IS NULL OR (PWSK_ARCH <> 0 AND PWSK_ARCH <> 1)) THEN EXIT;
  DZIELNIK = 90;
{BANDS}
  FOR SELECT Z.KOD, SUM(Z.WARTOSC) FROM ZAPLATY Z
    WHERE Z.ROBR = 2 AND Z.DATA_FAKTURY BETWEEN :D1 AND :D2 AND (:PWSK_ARCH = 1 OR Z.WSK_ARCH = 0)
    GROUP BY Z.KOD
    INTO :KOD, :WARTOSC
  DO
  BEGIN
    IF (WARTOSC > 0) THEN
{UPDATE}
  END
END#
)";

// Every contractor paying for this one takes a limit by its own terms.
const char* const kLimitUpdate =
    R"(      UPDATE KARTOD SET LIMIT_NAL = I64ROUND(:WARTOSC * TERM_ZAPL * 100 / 90) / 100.00
        WHERE KOD = :KOD OR PLATNIK = :KOD;)";

// The divisor follows the age of the earliest sale of the range.
const char* const kLimitBands = R"(  DATAMIN = NULL;
  SELECT MIN(Z.DATA_FAKTURY) FROM ZAPLATY Z
    WHERE Z.ROBR = 2 AND Z.DATA_FAKTURY BETWEEN :D1 AND :D2 AND (:PWSK_ARCH = 1 OR Z.WSK_ARCH = 0)
    INTO :DATAMIN;
  SELECT DNI FROM P_DNID1D2(:DATAMIN, :D2) INTO :IDNI;
  IF (IDNI <= 30) THEN DZIELNIK = 30;
  ELSE IF (IDNI <= 60) THEN DZIELNIK = 60;)";

// DZIELNIK is 30 up to 30 days, 60 up to 60 and otherwise stays 90, so 9000 with a TERM_ZAPL of 14
// gives 4200.00, 2100.00 or 1400.00. Unlike the fixed variant, this one leaves rows linked only
// through PLATNIK alone. COALESCE keeps contractors with a null TYP in the update, since a null
// compared with 'U' would exclude them.
const char* const kLimitBandsUpdate =
    R"(      UPDATE KARTOD SET LIMIT_NAL = I64ROUND(:WARTOSC * TERM_ZAPL * 100 / :DZIELNIK) / 100.00
        WHERE KOD = :KOD AND TRIM(TRAILING FROM COALESCE(TYP, '')) <> 'U';)";

// The conditions on PRAWA_EXT stand in the join, not in WHERE, so a warehouse for which the user
// has no rights row is still listed, with zeros in P1 to P5. Moving them to WHERE would drop those
// warehouses from the list.
const char* const kVPrawaExtMag = R"(CREATE OR ALTER PROCEDURE P_VPRAWAEXT_MAG (PLOGUZ VARCHAR(12))
RETURNS (KIERUNEK VARCHAR({WMAG}), NAZWA VARCHAR(60), P1 DOM_INT, P2 DOM_INT, P3 DOM_INT, P4 DOM_INT,
  P5 DOM_INT)
AS
BEGIN
  FOR SELECT K.KIERUNEK, K.NAZWA, COALESCE(E.P1, 0), COALESCE(E.P2, 0), COALESCE(E.P3, 0),
      COALESCE(E.P4, 0), COALESCE(E.P5, 0)
    FROM KIERUNKI K
    LEFT JOIN PRAWA_EXT E ON E.TYP = 1 AND E.LOGUZ = :PLOGUZ AND E.ID = K.KIERUNEK
    WHERE K.WSK = 'M'
    ORDER BY K.KIERUNEK
    INTO :KIERUNEK, :NAZWA, :P1, :P2, :P3, :P4, :P5
  DO SUSPEND;
END#
)";

// PRAWA_EXT.ID is compared as text, so register 12 finds its rights only under '12', not '012'.
// The cast allows five characters; a longer register number makes the query fail instead of
// finding no rights.
const char* const kVPrawaExtRej = R"(CREATE OR ALTER PROCEDURE P_VPRAWAEXT_REJ (PLOGUZ VARCHAR(12))
RETURNS (REJ DOM_INT, NAZWA VARCHAR(40), P1 DOM_INT, P2 DOM_INT, P3 DOM_INT, P4 DOM_INT, P5 DOM_INT)
AS
BEGIN
  FOR SELECT R.REJ, R.NAZWA, COALESCE(E.P1, 0), COALESCE(E.P2, 0), COALESCE(E.P3, 0),
      COALESCE(E.P4, 0), COALESCE(E.P5, 0)
    FROM REJESTRY R
    LEFT JOIN PRAWA_EXT E ON E.TYP = 2 AND E.LOGUZ = :PLOGUZ AND E.ID = CAST(R.REJ AS VARCHAR(5))
    ORDER BY R.REJ
    INTO :REJ, :NAZWA, :P1, :P2, :P3, :P4, :P5
  DO SUSPEND;
END#
)";

// One flag chooses both parts, because the banded update divides by the DZIELNIK that the bands
// block sets. Mixing the parts would lose either the bands or their effect on the limit.
QString limitProcedure() {
    QString text = QString::fromLatin1(kUstalLimitNal);
    const bool bands = core::UsesAgeBandedReceivableLimits();
    text.replace(QStringLiteral("{BANDS}"), bands ? QString::fromLatin1(kLimitBands) : QString());
    text.replace(QStringLiteral("{UPDATE}"), QString::fromLatin1(bands ? kLimitBandsUpdate : kLimitUpdate));
    return text;
}

} // namespace

// Each name must equal the one its template creates. The last three procedures carry no year, so
// building for another year replaces them with the same text. The last template has no
// placeholders and skips filled(); one added there would reach the server unreplaced.
QList<ProcedureText> LedgerViewProcedureTexts(const QString& year) {
    return {
        {QStringLiteral("P_VFKRD_NRD") + year, filled(QString::fromLatin1(kVfkrdNrd), year)},
        {QStringLiteral("P_VDZIENNIKFK") + year, filled(QString::fromLatin1(kVDziennikFk), year)},
        {QStringLiteral("P_SPRAWDZ_SALDAKAS") + year, filled(QString::fromLatin1(kSprawdzSaldaKas), year)},
        {QStringLiteral("P_USTAL_LIMITNAL_NEW"), limitProcedure()},
        {QStringLiteral("P_VPRAWAEXT_MAG"), filled(QString::fromLatin1(kVPrawaExtMag), year)},
        {QStringLiteral("P_VPRAWAEXT_REJ"), QString::fromLatin1(kVPrawaExtRej)},
    };
}

void CreateProceduresLedgerViews(core::TdmBazaFB& dm, const QString& year) {
    // Checked before any text is built, so a refused year leaves no part of the set submitted.
    if (!IsYearText(year)) {
        core::interaction().message(QStringLiteral("Zly rok"));
        return;
    }
    for (const ProcedureText& p : LedgerViewProcedureTexts(year))
        SubmitScript(dm, p.text);
}

// Users without rights appear once, with nulls in the rights columns. A right is repeated for each
// of its history rows: given one PRAWA_ID row per right, a user with two rights, one of them with
// three history rows and the other with none, yields four rows.
QString VPrawaUserViewText() {
    return QStringLiteral(
        "CREATE VIEW VPRAWA_USER AS\n"
        "SELECT U.IDUZ, U.NAZWISKO, U.IMIE, U.PROFIL, U.TYP, P.NR_PROGRAMU, P.IDPRAWA, K.OPIS, P.NPRAWO,\n"
        "  P.CPRAWO, P.DATA_WPISU, L.NPRAWO_BYLO, L.NPRAWO_JEST, L.CPRAWO_BYLO, L.CPRAWO_JEST,\n"
        "  L.OPERATOR, L.KIEDY\n"
        "FROM MYUSERS U\n"
        "LEFT JOIN PRAWA_USER P ON P.IDUZ = U.IDUZ\n"
        "LEFT JOIN LOG_PRAWAUSR L ON L.IDUZ = P.IDUZ AND L.IDPRAWA = P.IDPRAWA\n"
        "  AND L.NR_PROGRAMU = P.NR_PROGRAMU\n"
        "LEFT JOIN PRAWA_ID K ON K.NR_PROGRAMU = P.NR_PROGRAMU AND K.IDPRAWA = P.IDPRAWA#\n");
}

void CreateViewVPrawaUser(core::TdmBazaFB& dm) {
    // ProcedureExists searches whichever list was loaded last, so the relation names must be
    // loaded first for it to find a view. They stay in that shared list afterwards, and a later
    // check for procedures needs LoadProcedureNames again. If the catalogue cannot be read the
    // list is empty, and outside a registration run the view counts as missing and its creation is
    // submitted.
    LoadRelationNames(dm);
    if (!ProcedureExists(dm, QStringLiteral("VPRAWA_USER"))) SubmitScript(dm, VPrawaUserViewText());
}

} // namespace schema
