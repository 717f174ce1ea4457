/*
 * Builds the SQL text of the stored procedures an installation needs and submits it to its
 * Firebird database. Templates with placeholders are filled with the installation's column types
 * and the fiscal year, collected as name and text pairs, and sent one at a time. Before that, a
 * unique index on LICZNIKDOK is put in place, because the counter procedures depend on it to
 * refuse a second row for the same counter. Statements end in '#', since the procedure bodies are
 * full of semicolons. The remaining functions recognise a counter clash, generate rounding SQL and
 * read a price number from the parameters.
 */
#include "schema/procedures/BaseProcedures.h"
#include "schema/procedures/ScriptSubmission.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/db/Statements.h"
#include "schema/checks/dStartBazy.h"

#include <QRegularExpression>

namespace schema {

namespace {

// The texts below name the installation's types by placeholder:
//   {ACC} account numbers, {ITEM} stock-item codes, {INV} document numbers,
//   {MAG} warehouse codes, {GRP} stock-item groups, {Y} the fiscal year; the
//   stock-card inserts name the web-shop price column where it exists.
QString filledBaseProcedures(QString text, const QString& year) {
    // The types are read from the globals at each call, so those must be loaded before any text is
    // built: an empty type would leave a parameter without a type and the statement would not
    // compile. A placeholder that a text does not contain is simply not replaced, which lets one
    // function serve all templates.
    const core::Globals& gl = core::g();
    text.replace(QStringLiteral("{ACC}"), gl.AccountNumberType.trimmed());
    text.replace(QStringLiteral("{ITEM}"), gl.ItemCodeType.trimmed());
    text.replace(QStringLiteral("{INV}"), gl.InvoiceNumberType.trimmed());
    text.replace(QStringLiteral("{MAG}"), gl.WarehouseCodeType.trimmed());
    text.replace(QStringLiteral("{GRP}"),
                 QStringLiteral("VARCHAR(%1)").arg(core::ParamStore().GoodsGroupLength()));
    // Besides procedure names this completes table names, so with year 2024 KAMA{Y} becomes
    // KAMA2024 and FK_{Y} becomes FK_2024.
    text.replace(QStringLiteral("{Y}"), year);
    // The web-shop average price of a stock card is a required column.
    const bool shopPrice = core::UsesWebShopColumns();
    // The column and its value hang on the same flag and must be added or left out together;
    // otherwise the column list and the VALUES list of the inserts in P_AKTUKAMA would differ in
    // length.
    text.replace(QStringLiteral("{CENASR_COLUMN}"), shopPrice ? QStringLiteral(", CENASR") : QString());
    text.replace(QStringLiteral("{CENASR_VALUE}"), shopPrice ? QStringLiteral(", 0") : QString());
    return text;
}

// Returns exactly one row, found or not. A SELECT INTO that finds nothing leaves its variables as
// they were and SUSPEND still runs, so an unknown login gives a row of NULLs; callers have to test
// IDUZ rather than the absence of a row.
const char* const kDaneUsera = R"(CREATE OR ALTER PROCEDURE P_DANEUSERA (PLOGUZ VARCHAR(20))
RETURNS (IDUZ DOM_INT, LOGUZ VARCHAR(20), NAZWISKO VARCHAR(25), IMIE VARCHAR(25), EMAIL VARCHAR(50),
  DATAHAS DATE, ZAKLAD VARCHAR(3), USRADMIN DOM_INT, ROLA VARCHAR(20), HANDEL DOM_INT, FK DOM_INT,
  STATUS VARCHAR(15), WARUN_ASORT VARCHAR(30))
AS
BEGIN
  IDUZ = NULL; LOGUZ = NULL; NAZWISKO = NULL; IMIE = NULL; EMAIL = NULL; DATAHAS = NULL;
  ZAKLAD = NULL; USRADMIN = NULL; ROLA = NULL; HANDEL = NULL; FK = NULL; STATUS = NULL;
  WARUN_ASORT = NULL;
  SELECT FIRST 1 U.IDUZ, U.LOGUZ, U.NAZWISKO, U.IMIE, U.EMAIL, U.DATAHAS, U.ZAKLAD, U.USRADMIN,
      U.ROLA, U.HANDEL, U.FK, U.STATUS, U.WARUN_ASORT
    FROM MYUSERS U WHERE U.LOGUZ = :PLOGUZ ORDER BY U.IDUZ
    INTO :IDUZ, :LOGUZ, :NAZWISKO, :IMIE, :EMAIL, :DATAHAS, :ZAKLAD, :USRADMIN, :ROLA, :HANDEL,
      :FK, :STATUS, :WARUN_ASORT;
  SUSPEND;
END#
)";

// PROBR picks the register table: 1 reads REJZAK, 2 reads REJSPRZ. In both cases MAX yields one
// row, with NULL when nothing matches, while any other PROBR returns no row at all because SUSPEND
// stands inside the branches. PREJ is a lower bound on REJ, not an exact match.
const char* const kNrDokRejZaka = R"(CREATE OR ALTER PROCEDURE P_NRDOKREJZAKA (PROBR DOM_INT, PREJ DOM_INT,
  PKOD DOM_INT, PNUMFAK {INV})
RETURNS (NR_DOK {INV})
AS
BEGIN
  IF (PROBR = 1) THEN
  BEGIN
    SELECT MAX(R.NR_DOK) FROM REJZAK R
      WHERE R.REJ >= :PREJ AND R.KOD = :PKOD AND R.NUMFAK = :PNUMFAK INTO :NR_DOK;
    SUSPEND;
  END
  ELSE IF (PROBR = 2) THEN
  BEGIN
    SELECT MAX(R.NR_DOK) FROM REJSPRZ R
      WHERE R.REJ >= :PREJ AND R.KOD = :PKOD AND R.NUMFAK = :PNUMFAK INTO :NR_DOK;
    SUSPEND;
  END
END#
)";

// The number of days PD2 lies after PD1 (what counting day by day gives).
const char* const kDniD1D2 = R"(CREATE OR ALTER PROCEDURE P_DniD1D2 (PD1 DATE, PD2 DATE)
RETURNS (DNI DOM_INT)
AS
BEGIN
  DNI = 0;
  IF (PD2 > PD1) THEN DNI = PD2 - PD1;
  SUSPEND;
END#
)";

// Joins the parts with dots because Firebird reads a dotted date as day, month, year. A day the
// month does not have, such as 30 with month 2, raises a conversion error instead of rolling over
// into the next month.
const char* const kEncodeDate = R"(CREATE OR ALTER PROCEDURE P_ENCODEDATE (PYEAR DOM_INT, PMONTH DOM_INT,
  PDAY DOM_INT)
RETURNS (RESULT DATE)
AS
BEGIN
  RESULT = CAST(PDAY || '.' || PMONTH || '.' || PYEAR AS DATE);
  SUSPEND;
END#
)";

// Finds the last day of a month by trying to cast 31, 30 and 29 and catching the error of each
// impossible date. For February 2023 all three fail, DZIEN reaches 28 and the loop stops untested;
// the cast after the loop then sets 28.02.2023. That last cast is outside the handler, so an
// invalid month such as 13 still ends in an error instead of a wrong date.
const char* const kEom = R"(CREATE OR ALTER PROCEDURE P_EOM (PYEAR DOM_INT, PMONTH DOM_INT)
RETURNS (DATA DATE)
AS
DECLARE VARIABLE DZIEN INTEGER;
DECLARE VARIABLE JEST SMALLINT;
BEGIN
  DZIEN = 31;
  JEST = 0;
  WHILE (DZIEN > 28 AND JEST = 0) DO
  BEGIN
    BEGIN
      DATA = CAST(DZIEN || '.' || PMONTH || '.' || PYEAR AS DATE);
      JEST = 1;
      WHEN ANY DO DZIEN = DZIEN - 1;
    END
  END
  DATA = CAST(DZIEN || '.' || PMONTH || '.' || PYEAR AS DATE);
  SUSPEND;
END#
)";

// Every start position is tried, the last character included.
const char* const kPos = R"(CREATE OR ALTER PROCEDURE P_POS (PCIAG VARCHAR(255), PZNAK VARCHAR(10))
RETURNS (P DOM_INT)
AS
DECLARE VARIABLE CIAG VARCHAR(255);
DECLARE VARIABLE ZNAK VARCHAR(10);
DECLARE VARIABLE IK INTEGER;
DECLARE VARIABLE DL INTEGER;
DECLARE VARIABLE IP INTEGER;
BEGIN
  P = 0;
  CIAG = TRIM(PCIAG);
  ZNAK = TRIM(PZNAK);
  IK = COALESCE(CHAR_LENGTH(CIAG), 0);
  DL = COALESCE(CHAR_LENGTH(ZNAK), 0);
  IP = 1;
  WHILE (IP <= IK AND P = 0) DO
  BEGIN
    IF (SUBSTRING(CIAG FROM IP FOR DL) = ZNAK) THEN P = IP;
    IP = IP + 1;
  END
  SUSPEND;
END#
)";

// Fills the placeholders of an account mask with a code, both read from the right, so the code
// ends up right-aligned. Mask '201-XXXX' with code '57' and placeholder 'X' gives '201-XX57'. A
// code longer than the number of placeholders loses its leading characters: '12345' in '201-XXX'
// gives '201-345'. A NULL code counts as length 0 and leaves the mask as it is.
const char* const kZnakDoKonta = R"(CREATE OR ALTER PROCEDURE P_ZNAKDOKONTA (PKONTO {ACC}, PKOD VARCHAR(10),
  PZNAK CHAR(1))
RETURNS (KONTO {ACC})
AS
DECLARE VARIABLE MASKA {ACC};
DECLARE VARIABLE KOD VARCHAR(10);
DECLARE VARIABLE ZNAK CHAR(1);
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE DLK INTEGER;
BEGIN
  MASKA = TRIM(TRAILING FROM PKONTO);
  KOD = TRIM(TRAILING FROM PKOD);
  DLK = COALESCE(CHAR_LENGTH(KOD), 0);
  I = COALESCE(CHAR_LENGTH(MASKA), 0);
  KONTO = '';
  WHILE (I > 0) DO
  BEGIN
    ZNAK = SUBSTRING(MASKA FROM I FOR 1);
    /* A placeholder left when the code is used up stays in the account. */
    IF (ZNAK = PZNAK AND DLK > 0) THEN
    BEGIN
      KONTO = SUBSTRING(KOD FROM DLK FOR 1) || KONTO;
      DLK = DLK - 1;
    END
    ELSE
      KONTO = SUBSTRING(MASKA FROM I FOR 1) || KONTO;
    I = I - 1;
  END
  SUSPEND;
END#
)";

// Removes every occurrence of the character, not just the first, and gives NULL if either argument
// is NULL. P_SZUKNIP sends its numbers through here too, so {ACC} must be wide enough for those as
// well as for accounts.
const char* const kUsunZnak = R"(CREATE OR ALTER PROCEDURE P_USUNZNAK (PKONTO {ACC}, PZNAK CHAR(1))
RETURNS (KONTO {ACC})
AS
BEGIN
  KONTO = REPLACE(TRIM(TRAILING FROM PKONTO), PZNAK, '');
  SUSPEND;
END#
)";

// Unlike P_ZNAKDOKONTA this needs no placeholder: the code, padded with zeros to PSZERK digits,
// overwrites the account from the right and skips only hyphens. Account '201-9999-99' with PKOD 57
// and PSZERK 4 takes '0057' and becomes '201-9900-57'. A NULL code makes the padding condition
// unknown, so the loop does not run and the account comes back unchanged. CKOD holds 20
// characters, which is the upper limit for PSZERK.
const char* const kWlozKodDoKonta = R"(CREATE OR ALTER PROCEDURE P_WLOZKODDOKONTA (PKONTO {ACC}, PKOD DOM_INT,
  PSZERK DOM_INT)
RETURNS (KONTO {ACC})
AS
DECLARE VARIABLE MASKA {ACC};
DECLARE VARIABLE CKOD VARCHAR(20);
DECLARE VARIABLE ZNAK CHAR(1);
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE DLK INTEGER;
BEGIN
  CKOD = PKOD;
  WHILE (CHAR_LENGTH(CKOD) < PSZERK) DO CKOD = '0' || CKOD;
  DLK = COALESCE(CHAR_LENGTH(CKOD), 0);
  MASKA = TRIM(PKONTO);
  I = COALESCE(CHAR_LENGTH(MASKA), 0);
  KONTO = '';
  WHILE (I > 0) DO
  BEGIN
    ZNAK = SUBSTRING(MASKA FROM I FOR 1);
    IF (DLK > 0 AND ZNAK <> '-') THEN
    BEGIN
      KONTO = SUBSTRING(CKOD FROM DLK FOR 1) || KONTO;
      DLK = DLK - 1;
    END
    ELSE
      KONTO = SUBSTRING(MASKA FROM I FOR 1) || KONTO;
    I = I - 1;
  END
  SUSPEND;
END#
)";

// PPREFIX is the mask and sets the layout; each X, Y or Z in it takes the character at the same
// position of PKONTO. Mask 'XXX-401' with account '201-05' gives '201-401'. Where PKONTO is too
// short the position adds nothing, so the result shrinks. COALESCE matters for a NULL PKONTO,
// since joining a single NULL would turn the whole result into NULL.
const char* const kZamianaXY = R"(CREATE OR ALTER PROCEDURE P_ZAMIANA_XY (PPREFIX {ACC}, PKONTO {ACC})
RETURNS (KONTO {ACC})
AS
DECLARE VARIABLE MASKA {ACC};
DECLARE VARIABLE WZOR {ACC};
DECLARE VARIABLE ZNAK CHAR(1);
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE DL INTEGER;
BEGIN
  MASKA = TRIM(TRAILING FROM PPREFIX);
  WZOR = TRIM(TRAILING FROM PKONTO);
  DL = COALESCE(CHAR_LENGTH(MASKA), 0);
  KONTO = '';
  I = DL;
  WHILE (I > 0) DO
  BEGIN
    ZNAK = SUBSTRING(MASKA FROM I FOR 1);
    IF (ZNAK = 'X' OR ZNAK = 'Y' OR ZNAK = 'Z') THEN
      KONTO = COALESCE(SUBSTRING(WZOR FROM I FOR 1), '') || KONTO;
    ELSE
      KONTO = SUBSTRING(MASKA FROM I FOR 1) || KONTO;
    I = I - 1;
  END
  SUSPEND;
END#
)";

// Swaps one character for another throughout the text. It cannot delete: PZNAK2 is a CHAR(1), so
// an empty text arrives as a blank. P_USUNZNAK is the one for removal.
const char* const kZamienZnak = R"(CREATE OR ALTER PROCEDURE P_ZAMIENZNAK (PCIAG VARCHAR(25), PZNAK1 CHAR(1),
  PZNAK2 CHAR(1))
RETURNS (WYNIK VARCHAR(25))
AS
BEGIN
  WYNIK = REPLACE(TRIM(TRAILING FROM PCIAG), PZNAK1, PZNAK2);
  SUSPEND;
END#
)";

// Trailing blanks are cut first, so a search for a blank finds only one that has other text after
// it. A NULL argument makes the comparison unknown and the answer stays 0.
const char* const kJestZnak = R"(CREATE OR ALTER PROCEDURE P_JESTZNAK (PCIAG VARCHAR(25), PZNAK CHAR(1))
RETURNS (WYNIK DOM_INT)
AS
BEGIN
  WYNIK = 0;
  IF (POSITION(PZNAK IN TRIM(TRAILING FROM PCIAG)) > 0) THEN WYNIK = 1;
  SUSPEND;
END#
)";

// Reports 1 if the text holds '%' or '_', the wildcards of LIKE, or '?'. LIKE itself takes '?'
// literally, so a text flagged only for that character has to be translated before it works as a
// pattern.
const char* const kZnakiDoLike = R"(CREATE OR ALTER PROCEDURE P_ZNAKI_DO_LIKE (PCIAG VARCHAR(25))
RETURNS (WYNIK DOM_INT)
AS
DECLARE VARIABLE CIAG VARCHAR(25);
BEGIN
  WYNIK = 0;
  CIAG = TRIM(TRAILING FROM PCIAG);
  IF (POSITION('?' IN CIAG) > 0 OR POSITION('%' IN CIAG) > 0 OR POSITION('_' IN CIAG) > 0) THEN
    WYNIK = 1;
  SUSPEND;
END#
)";

// Searches as P_POS does, the last character included.
const char* const kStuff = R"(CREATE OR ALTER PROCEDURE P_STUFF (PCIAG VARCHAR(50), PCO VARCHAR(20),
  PNACO VARCHAR(20))
RETURNS (CWYNIK VARCHAR(50))
AS
DECLARE VARIABLE CIAG VARCHAR(50);
DECLARE VARIABLE CO VARCHAR(20);
DECLARE VARIABLE IK INTEGER;
DECLARE VARIABLE DL INTEGER;
DECLARE VARIABLE IP INTEGER;
DECLARE VARIABLE P INTEGER;
BEGIN
  CIAG = TRIM(PCIAG);
  CO = TRIM(PCO);
  IK = COALESCE(CHAR_LENGTH(CIAG), 0);
  DL = COALESCE(CHAR_LENGTH(CO), 0);
  P = 0;
  IP = 1;
  WHILE (IP <= IK AND P = 0) DO
  BEGIN
    IF (SUBSTRING(CIAG FROM IP FOR DL) = CO) THEN P = IP;
    IP = IP + 1;
  END
  IF (P = 1) THEN
    CWYNIK = PNACO || SUBSTRING(CIAG FROM 1 + DL FOR IK - DL);
  ELSE IF (P > 1) THEN
    CWYNIK = SUBSTRING(CIAG FROM 1 FOR P - 1) || PNACO || SUBSTRING(CIAG FROM P + DL FOR IK - P - DL + 1);
  ELSE
    CWYNIK = PCIAG;
  SUSPEND;
END#
)";

// Both cut toward zero; the divisions are kept exact-decimal, never integer.
const char* const kBlRound = R"(CREATE OR ALTER PROCEDURE PBL_ROUND (PARAMWE NUMERIC(15,4))
RETURNS (PARAMWY NUMERIC(15,4))
AS
BEGIN
  PARAMWY = SIGN(PARAMWE) * FLOOR(100 * ABS(PARAMWE)) / 100.0000;
  SUSPEND;
END#
)";

// Works as PBL_ROUND does, but DO_ILU sets how many parts a unit is cut into: -2.3456 with 100
// gives FLOOR(234.56) = 234, then -2.34, and with 1000 it gives -2.345. The sign is taken off
// before FLOOR because FLOOR alone would move negative values away from zero. DO_ILU must not be
// 0, as it is also the divisor.
const char* const kRoundIlosc =
    R"(CREATE OR ALTER PROCEDURE P_ROUNDILOSC (PARAMWE NUMERIC(15,4), DO_ILU DOM_INT)
RETURNS (PARAMWY NUMERIC(15,4))
AS
BEGIN
  PARAMWY = SIGN(PARAMWE) * FLOOR(DO_ILU * ABS(PARAMWE)) / (DO_ILU * 1.0000);
  SUSPEND;
END#
)";

// Adds one stock movement to the month's balances. The row with TYPM 1 holds the totals per ROKMC,
// warehouse and item; rows with TYPM 2 split them by batch and price and are kept only when
// PMETODA is 2. Each level is updated if its row exists and inserted otherwise: 10 received plus a
// movement of 5 gives 15, and a NULL quantity adds 0. The exit test uses IS DISTINCT FROM so that
// a NULL method also stops after the totals; a plain <> would fall through. Reservations are
// accumulated only in the TYPM 1 row.
const char* const kAktuKama = R"(CREATE OR ALTER PROCEDURE P_AKTUKAMA{Y} (PROKMC VARCHAR(7), PMETODA DOM_INT,
  PMAG {MAG}, PASORT {ITEM}, PPARTIA {INV}, PDATA DATE, PCENA NUMERIC(12,4), PCENA2 NUMERIC(12,4),
  PPRZYCHOD NUMERIC(12,3), PROZCHOD NUMERIC(12,3), PPRZYCHOD2 NUMERIC(12,3), PROZCHOD2 NUMERIC(12,3),
  PGRUPA {GRP}, PJM VARCHAR(3), PROBR DOM_INT, PREZERWA NUMERIC(12,3), PDOK {INV})
AS
DECLARE VARIABLE GRUPA {GRP};
DECLARE VARIABLE JM VARCHAR(3);
BEGIN
  IF (EXISTS(SELECT 1 FROM KAMA{Y} K WHERE K.ROKMC = :PROKMC AND K.MAGAZYN = :PMAG
      AND K.ASORT = :PASORT AND K.TYPM = 1)) THEN
    UPDATE KAMA{Y} SET
        PRZYCHODY = COALESCE(PRZYCHODY, 0) + COALESCE(:PPRZYCHOD, 0),
        ROZCHODY = COALESCE(ROZCHODY, 0) + COALESCE(:PROZCHOD, 0),
        PILOSC2 = COALESCE(PILOSC2, 0) + COALESCE(:PPRZYCHOD2, 0),
        RILOSC2 = COALESCE(RILOSC2, 0) + COALESCE(:PROZCHOD2, 0),
        REZERWACJA = COALESCE(REZERWACJA, 0) + COALESCE(:PREZERWA, 0)
      WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG AND ASORT = :PASORT AND TYPM = 1;
  ELSE
  BEGIN
    GRUPA = NULL;
    JM = NULL;
    SELECT FIRST 1 S.GRUPA, S.JM FROM KARTAS{Y} S WHERE S.ASORT = :PASORT INTO :GRUPA, :JM;
    INSERT INTO KAMA{Y} (ROKMC, TYPM, MAGAZYN, ASORT, SP, SP2, SP3, PRZYCHODY, ROZCHODY, PILOSC2,
        RILOSC2, DATA, CENA, PARTIA, WART_SP, WART_SP2, WART_PRZ, WART_ROZCH, CENA_SR, PILOSC3,
        RILOSC3, GRUPA_AS, JM, REZERWACJA{CENASR_COLUMN})
      VALUES (:PROKMC, 1, :PMAG, :PASORT, 0, 0, 0, :PPRZYCHOD, :PROZCHOD, :PPRZYCHOD2, :PROZCHOD2,
        :PDATA, :PCENA, 'P', 0, 0, 0, 0, 0, 0, 0, :GRUPA, :JM, :PREZERWA{CENASR_VALUE});
  END
  IF (PMETODA IS DISTINCT FROM 2) THEN EXIT;
  IF (EXISTS(SELECT 1 FROM KAMA{Y} K WHERE K.ROKMC = :PROKMC AND K.MAGAZYN = :PMAG
      AND K.ASORT = :PASORT AND K.TYPM = 2 AND K.PARTIA = :PPARTIA AND K.CENA = :PCENA)) THEN
  BEGIN
    IF (PROBR = 1) THEN
      UPDATE KAMA{Y} SET DOK_ZAK = :PDOK, CENA = :PCENA, CENA2 = :PCENA2
        WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG AND ASORT = :PASORT AND TYPM = 2
          AND PARTIA = :PPARTIA AND CENA = :PCENA;
    UPDATE KAMA{Y} SET
        PRZYCHODY = COALESCE(PRZYCHODY, 0) + COALESCE(:PPRZYCHOD, 0),
        ROZCHODY = COALESCE(ROZCHODY, 0) + COALESCE(:PROZCHOD, 0),
        PILOSC2 = COALESCE(PILOSC2, 0) + COALESCE(:PPRZYCHOD2, 0),
        RILOSC2 = COALESCE(RILOSC2, 0) + COALESCE(:PROZCHOD2, 0)
      WHERE ROKMC = :PROKMC AND MAGAZYN = :PMAG AND ASORT = :PASORT AND TYPM = 2
        AND PARTIA = :PPARTIA AND CENA = :PCENA;
  END
  ELSE
    INSERT INTO KAMA{Y} (ROKMC, TYPM, MAGAZYN, ASORT, SP, SP2, SP3, PRZYCHODY, ROZCHODY, PILOSC2,
        RILOSC2, DATA, CENA, CENA2, PARTIA, REZERWACJA, DOK_ZAK{CENASR_COLUMN})
      VALUES (:PROKMC, 2, :PMAG, :PASORT, 0, 0, 0, :PPRZYCHOD, :PROZCHOD, :PPRZYCHOD2, :PROZCHOD2,
        :PDATA, :PCENA, :PCENA2, :PPARTIA, 0, :PDOK{CENASR_VALUE});
END#
)";

// Matches by prefix after stripping separators with P_USUNZNAK: '525-12' becomes '52512' and finds
// a stored '525-123-45-67'. With more than two characters, the first three as typed go into a LIKE
// that narrows the rows, and only those with STATUS 0 count. A shorter or NULL argument scans
// KARTOD with KOD above 0 and strips only hyphens. Each match is a row of its own; if there is
// none, a single row with KOD 0 is returned, so callers must test KOD rather than expect an empty
// result.
const char* const kSzukNip = R"(CREATE OR ALTER PROCEDURE P_SZUKNIP (PNIP VARCHAR(20))
RETURNS (KOD DOM_INT, NIP VARCHAR(20), NIEAKTYWNY DOM_INT)
AS
DECLARE VARIABLE SZUKANY VARCHAR(20);
DECLARE VARIABLE CIAG VARCHAR(21);
DECLARE VARIABLE DL INTEGER;
DECLARE VARIABLE JEST SMALLINT;
DECLARE VARIABLE KKOD INTEGER;
DECLARE VARIABLE KNIP VARCHAR(20);
DECLARE VARIABLE KNIEAKTYWNY INTEGER;
BEGIN
  KOD = 0;
  JEST = 0;
  IF (CHAR_LENGTH(TRIM(TRAILING FROM PNIP)) > 2) THEN
  BEGIN
    SELECT KONTO FROM P_USUNZNAK(:PNIP, ' ') INTO :SZUKANY;
    SELECT KONTO FROM P_USUNZNAK(:SZUKANY, '-') INTO :SZUKANY;
    CIAG = SUBSTRING(TRIM(TRAILING FROM PNIP) FROM 1 FOR 3) || '%';
    DL = COALESCE(CHAR_LENGTH(SZUKANY), 0);
    FOR SELECT K.KOD, K.NIP, K.NIEAKTYWNY FROM KARTOD K WHERE K.NIP LIKE :CIAG AND K.STATUS = 0
      INTO :KKOD, :KNIP, :KNIEAKTYWNY
    DO
    BEGIN
      SELECT KONTO FROM P_USUNZNAK(:KNIP, ' ') INTO :KNIP;
      SELECT KONTO FROM P_USUNZNAK(:KNIP, '-') INTO :KNIP;
      IF (SUBSTRING(KNIP FROM 1 FOR DL) = SZUKANY) THEN
      BEGIN
        KOD = KKOD;
        NIP = KNIP;
        NIEAKTYWNY = KNIEAKTYWNY;
        JEST = 1;
        SUSPEND;
      END
    END
  END
  ELSE
  BEGIN
    SELECT KONTO FROM P_USUNZNAK(:PNIP, '-') INTO :SZUKANY;
    DL = COALESCE(CHAR_LENGTH(SZUKANY), 0);
    FOR SELECT K.KOD, K.NIP, K.NIEAKTYWNY FROM KARTOD K WHERE K.KOD > 0
      INTO :KKOD, :KNIP, :KNIEAKTYWNY
    DO
    BEGIN
      SELECT KONTO FROM P_USUNZNAK(:KNIP, '-') INTO :KNIP;
      IF (SUBSTRING(KNIP FROM 1 FOR DL) = SZUKANY) THEN
      BEGIN
        KOD = KKOD;
        NIP = KNIP;
        NIEAKTYWNY = KNIEAKTYWNY;
        JEST = 1;
        SUSPEND;
      END
    END
  END
  IF (JEST = 0) THEN
  BEGIN
    KOD = 0;
    NIP = NULL;
    NIEAKTYWNY = NULL;
    SUSPEND;
  END
END#
)";

// NKOD is the start of a code range: with codes 5, 1000 and 1007, asking from 1000 gives 1007. If
// no code reaches NKOD the single row holds NULL, not NKOD.
const char* const kLastKod = R"(CREATE OR ALTER PROCEDURE P_LASTKOD (NKOD DOM_INT)
RETURNS (MAXKOD DOM_INT)
AS
BEGIN
  SELECT MAX(K.KOD) FROM KARTOD K WHERE K.KOD >= :NKOD INTO :MAXKOD;
  SUSPEND;
END#
)";

// Every save of a register document reads the last position here. Each
// maximum is one probe of the register's descending position index (made by
// the table definitions); the plan is named because, with the statistics a
// database keeps from when its indexes were made, the optimizer also scans the
// whole register's entries of another index on REJ beside the probe.
const char* const kLastLpRej = R"(CREATE OR ALTER PROCEDURE P_LASTLPREJ (PPLIK VARCHAR(10), PROKMC VARCHAR(7),
  PREJ DOM_INT, PMAG {MAG}, PRODZDOK CHAR(4))
RETURNS (MAXLP DOM_INT)
AS
BEGIN
  MAXLP = NULL;
  IF (PPLIK = 'REJSPRZ') THEN
    SELECT MAX(R.LP_REJ) FROM REJSPRZ R WHERE R.ROKMC = :PROKMC AND R.REJ = :PREJ
      PLAN (R ORDER IDX_REJSPRZLPREJ) INTO :MAXLP;
  ELSE IF (PPLIK = 'REJZAK') THEN
    SELECT MAX(R.LP_REJ) FROM REJZAK R WHERE R.ROKMC = :PROKMC AND R.REJ = :PREJ
      PLAN (R ORDER IDX_REJZAKLPREJ) INTO :MAXLP;
  ELSE IF (PPLIK = 'REJMAG') THEN
    SELECT MAX(R.LP_REJ) FROM REJMAG R
      WHERE R.ROKMC = :PROKMC AND R.MAGAZYN = :PMAG AND R.RODZ_DOK = :PRODZDOK
      PLAN (R ORDER IDX_REJMAGLPREJ) INTO :MAXLP;
  SUSPEND;
END#
)";

// PREJ acts as a switch, not as a register number: 0 sums the entries with REJ = 0, and any other
// value sums all those with REJ <> 0. A non-empty PKONTO_SALDO replaces PKONTO and is used as a
// LIKE pattern, so '201-%' totals a whole group of accounts. With no entries both sums are NULL,
// which the caller has to turn into zero if it needs one.
const char* const kS1Konta = R"(CREATE OR ALTER PROCEDURE P_S1KONTA{Y} (PKONTO {ACC}, PREJ DOM_INT,
  PROKMC VARCHAR(7), PKONTO_SALDO {ACC} = '')
RETURNS (KWOTA_WN NUMERIC(12,2), KWOTA_MA NUMERIC(12,2))
AS
BEGIN
  IF (COALESCE(PKONTO_SALDO, '') = '') THEN
  BEGIN
    IF (PREJ = 0) THEN
      SELECT SUM(F.KWOTA_WN), SUM(F.KWOTA_MA) FROM FK_{Y} F
        WHERE F.ROKMC = :PROKMC AND F.KONTO = :PKONTO AND F.REJ = 0 INTO :KWOTA_WN, :KWOTA_MA;
    ELSE
      SELECT SUM(F.KWOTA_WN), SUM(F.KWOTA_MA) FROM FK_{Y} F
        WHERE F.ROKMC = :PROKMC AND F.KONTO = :PKONTO AND F.REJ <> 0 INTO :KWOTA_WN, :KWOTA_MA;
  END
  ELSE
  BEGIN
    IF (PREJ = 0) THEN
      SELECT SUM(F.KWOTA_WN), SUM(F.KWOTA_MA) FROM FK_{Y} F
        WHERE F.ROKMC = :PROKMC AND F.KONTO LIKE :PKONTO_SALDO AND F.REJ = 0 INTO :KWOTA_WN, :KWOTA_MA;
    ELSE
      SELECT SUM(F.KWOTA_WN), SUM(F.KWOTA_MA) FROM FK_{Y} F
        WHERE F.ROKMC = :PROKMC AND F.KONTO LIKE :PKONTO_SALDO AND F.REJ <> 0 INTO :KWOTA_WN, :KWOTA_MA;
  END
  SUSPEND;
END#
)";

// A counter is found with a missing REJ or MAG equal to a missing one, as the
// unique index counts it. The running value is raised by the UPDATE itself,
// so a concurrent draw ends in an update conflict (under any isolation)
// rather than in a number read before the other draw committed.
const char* const kLicznikDok = R"(CREATE OR ALTER PROCEDURE P_LICZNIKDOK (PROK DOM_INT, PNAZWA VARCHAR(15),
  PRDOK VARCHAR(5), PREJ DOM_INT, PMAG VARCHAR(3), PMC DOM_INT, PDATA DATE, PTYP VARCHAR(3),
  PTYPLICZ CHAR(1))
RETURNS (LICZNIK DOM_INT)
AS
DECLARE VARIABLE KLUCZ INTEGER;
BEGIN
  KLUCZ = NULL;
  SELECT FIRST 1 L.KLUCZ FROM LICZNIKDOK L
    WHERE L.ROK = :PROK AND L.NAZWA = :PNAZWA AND L.RDOK = :PRDOK
      AND L.REJ IS NOT DISTINCT FROM :PREJ AND L.MAG IS NOT DISTINCT FROM :PMAG
    ORDER BY L.KLUCZ
    INTO :KLUCZ;
  LICZNIK = NULL;
  IF (KLUCZ IS NOT NULL) THEN
    UPDATE LICZNIKDOK SET LICZNIK = COALESCE(LICZNIK, 0) + 1 WHERE KLUCZ = :KLUCZ
      RETURNING LICZNIK INTO :LICZNIK;
  IF (LICZNIK IS NULL) THEN
  BEGIN
    INSERT INTO LICZNIKDOK (ROK, NAZWA, RDOK, REJ, MAG, MC, DATA, LICZNIK, TYP, TYPLICZ)
      VALUES (:PROK, :PNAZWA, :PRDOK, :PREJ, :PMAG, :PMC, :PDATA, 1, :PTYP, :PTYPLICZ);
    LICZNIK = 1;
  END
  SUSPEND;
END#
)";

// Sets a counter to a given value instead of drawing the next one: after storing 41, the next
// P_LICZNIKDOK call returns 42. The lookup must stay the same as in P_LICZNIKDOK, missing REJ and
// MAG included, or the two would work on different rows. An existing row changes only its LICZNIK;
// month, date and types are written on insert alone.
const char* const kLicznikDokZapisz = R"(CREATE OR ALTER PROCEDURE P_LICZNIKDOK_ZAPISZ (PROK DOM_INT,
  PNAZWA VARCHAR(15), PRDOK VARCHAR(5), PREJ DOM_INT, PMAG {MAG}, PMC DOM_INT, PDATA DATE,
  PTYP VARCHAR(3), PTYPLICZ CHAR(1), LICZNIK DOM_INT)
AS
DECLARE VARIABLE KLUCZ INTEGER;
BEGIN
  KLUCZ = NULL;
  SELECT FIRST 1 L.KLUCZ FROM LICZNIKDOK L
    WHERE L.ROK = :PROK AND L.NAZWA = :PNAZWA AND L.RDOK = :PRDOK
      AND L.REJ IS NOT DISTINCT FROM :PREJ AND L.MAG IS NOT DISTINCT FROM :PMAG
    ORDER BY L.KLUCZ
    INTO :KLUCZ;
  IF (KLUCZ IS NOT NULL) THEN
    UPDATE LICZNIKDOK SET LICZNIK = :LICZNIK WHERE KLUCZ = :KLUCZ;
  ELSE
    INSERT INTO LICZNIKDOK (ROK, NAZWA, RDOK, REJ, MAG, MC, DATA, LICZNIK, TYP, TYPLICZ)
      VALUES (:PROK, :PNAZWA, :PRDOK, :PREJ, :PMAG, :PMC, :PDATA, :LICZNIK, :PTYP, :PTYPLICZ);
END#
)";

// The price of an item valid on a date, from one of the two price histories.
const char* const kLastPrice = R"(CREATE OR ALTER PROCEDURE {PROC} (PASORT {ITEM}, PDATA DATE)
RETURNS (CENA NUMERIC(12,4))
AS
DECLARE VARIABLE D DATE;
BEGIN
  CENA = NULL;
  SELECT MAX(C.DATA) FROM {TABLE} C WHERE C.ASORT = :PASORT AND C.DATA <= :PDATA INTO :D;
  IF (D IS NOT NULL) THEN
    SELECT FIRST 1 C.CENA FROM {TABLE} C WHERE C.ASORT = :PASORT AND C.DATA = :D INTO :CENA;
  {NONE}
  SUSPEND;
END#
)";

// Fills one price template for two histories. The procedure first finds the latest price date not
// after PDATA, then reads the price of that day: with prices from 1 January and 1 March, 15
// February gets the January one. The shared placeholders such as {ITEM} are left to
// filledBaseProcedures at the end.
QString lastPrice(const char* procedure, const char* table, bool zeroForNone, const QString& year) {
    QString text = QString::fromLatin1(kLastPrice);
    text.replace(QStringLiteral("{PROC}"), QString::fromLatin1(procedure));
    text.replace(QStringLiteral("{TABLE}"), QString::fromLatin1(table));
    // Decides what an item without a valid price yields: NULL when the line is left out, 0 when
    // COALESCE is put in. The COALESCE also covers a price row whose CENA is itself NULL.
    text.replace(QStringLiteral("{NONE}"),
                 zeroForNone ? QStringLiteral("CENA = COALESCE(CENA, 0);") : QString());
    return filledBaseProcedures(text, year);
}

} // namespace

// Kept in upper case because Firebird stores unquoted names that way and indexExists compares the
// name exactly as written here.
const char* const kCounterIndexName = "LICZNIKDOK_LICZNIK_MC_UNQ";

// The pattern is anchored at both ends, so '2024' passes while '24', '2024a' and an empty text
// fail. The year is pasted into table and procedure names, where a parameter cannot be used, so
// nothing but digits may get through.
bool IsYearText(const QString& year) {
    static const QRegularExpression fourDigits(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}")));
    return fourDigits.match(year).hasMatch();
}

// Returns each procedure with the name it has in the database and its finished text. The year is
// not checked here; CreateBaseProcedures does that before calling.
QList<ProcedureText> BaseProcedureTexts(const QString& year) {
    struct Entry {
        const char* name; // without the year
        // Affects only the listed name and must agree with the {Y} in the template's CREATE line:
        // P_AKTUKAMA with 2024 is listed as P_AKTUKAMA2024, just as the filled text creates it.
        bool perYear;
        // Null marks the procedure whose script comes from TdmStartBazy instead of a template
        // here.
        const char* text;
    };
    // The order is the order of creation. P_SZUKNIP selects from P_USUNZNAK, so that one has to
    // come first or P_SZUKNIP would not compile in a new database. Names are in upper case, as the
    // database folds the unquoted names in the texts: P_DniD1D2 is stored as P_DNID1D2.
    static const Entry entries[] = {
        {"P_DANEUSERA", false, kDaneUsera},
        {"P_MOJETBL", false, nullptr},
        {"P_NRDOKREJZAKA", false, kNrDokRejZaka},
        {"P_DNID1D2", false, kDniD1D2},
        {"P_ENCODEDATE", false, kEncodeDate},
        {"P_EOM", false, kEom},
        {"P_POS", false, kPos},
        {"P_ZNAKDOKONTA", false, kZnakDoKonta},
        {"P_USUNZNAK", false, kUsunZnak},
        {"P_WLOZKODDOKONTA", false, kWlozKodDoKonta},
        {"P_ZAMIANA_XY", false, kZamianaXY},
        {"P_ZAMIENZNAK", false, kZamienZnak},
        {"P_JESTZNAK", false, kJestZnak},
        {"P_ZNAKI_DO_LIKE", false, kZnakiDoLike},
        {"P_STUFF", false, kStuff},
        {"PBL_ROUND", false, kBlRound},
        {"P_ROUNDILOSC", false, kRoundIlosc},
        {"P_AKTUKAMA", true, kAktuKama},
        {"P_SZUKNIP", false, kSzukNip},
        {"P_LASTKOD", false, kLastKod},
        {"P_LASTLPREJ", false, kLastLpRej},
        {"P_S1KONTA", true, kS1Konta},
        {"P_LICZNIKDOK", false, kLicznikDok},
        {"P_LICZNIKDOK_ZAPISZ", false, kLicznikDokZapisz},
    };
    QList<ProcedureText> out;
    for (const Entry& e : entries) {
        ProcedureText p;
        p.name = QString::fromLatin1(e.name) + (e.perYear ? year : QString());
        // The registry listing is the one the start-up check creates.
        p.text = e.text ? filledBaseProcedures(QString::fromUtf8(e.text), year)
                        : TdmStartBazy::MojeTblProcedureScript();
        out << p;
    }
    // The two price procedures differ when no price is found: P_LASTCZAK returns NULL and
    // P_LASTCEWID returns 0.
    out << ProcedureText{QStringLiteral("P_LASTCZAK"), lastPrice("P_LASTCZAK", "CENYZAKUPU", false, year)};
    out << ProcedureText{QStringLiteral("P_LASTCEWID"), lastPrice("P_LASTCEWID", "CENYEWID", true, year)};
    return out;
}

// A year that is not four digits is reported and nothing at all is submitted, neither the index
// nor a procedure.
void CreateBaseProcedures(core::TdmBazaFB& dm, const QString& year) {
    if (!IsYearText(year)) {
        core::interaction().message(QStringLiteral("Zly rok"));
        return;
    }
    // Goes before the procedures because P_LICZNIKDOK inserts a counter's first row without
    // locking anything; only the index stops two sessions from both inserting it. If the index
    // cannot be made, the user is told and the procedures are still created.
    EnsureCounterUniqueIndex(dm);
    for (const ProcedureText& p : BaseProcedureTexts(year))
        SubmitScript(dm, p.text);
}

namespace {
// The index of the counters before the month became part of the key of the
// sales counters; an upgraded database loses it once the new one is made.
const char* const kFormerCounterIndexName = "LICZNIKDOK_LICZNIK_UNQ";

// One key text per counter: the text columns by length and value (trailing
// blanks do not count, as in comparisons), a missing REJ or MAG as "N". The
// sales counters (TYP "S") keep the kind and year in NAZWA and a monthly
// counter in MC, so their month belongs to the key.
const char* const kCounterIndexScript =
    R"(CREATE UNIQUE INDEX {NAME} ON LICZNIKDOK COMPUTED BY (
  COALESCE(CAST(ROK AS VARCHAR(11)), 'N') || '|' ||
  COALESCE(CHAR_LENGTH(TRIM(TRAILING FROM NAZWA)) || ':' || TRIM(TRAILING FROM NAZWA), 'N') || '|' ||
  COALESCE(CHAR_LENGTH(TRIM(TRAILING FROM RDOK)) || ':' || TRIM(TRAILING FROM RDOK), 'N') || '|' ||
  COALESCE('R' || REJ, 'N') || '|' ||
  COALESCE('M' || TRIM(TRAILING FROM MAG), 'N') || '|' ||
  COALESCE('C' || IIF(TYP = 'S', MC, NULL), 'N'))#
)";

// Writes a missing value out as NULL so that it stays visible in the list of repeated counters
// instead of leaving a gap between commas.
QString counterText(const fb::Value& v) {
    return v.isNull() ? QStringLiteral("NULL") : v.toString().trimmed();
}

// Asks the system catalogue. The query is closed again so that the caller can go on using the same
// object for its next statement.
bool indexExists(fb::Query& q, const char* name) {
    q.setSql(QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = :N"));
    q.setParam(QStringLiteral("N"), QString::fromLatin1(name));
    q.open();
    const bool found = !q.eof();
    q.close();
    return found;
}

// Call this only once the new index is known to exist; otherwise the counters would be left
// without a unique key.
void dropFormerIndex(core::TdmBazaFB& dm) {
    SubmitScript(dm, QStringLiteral("DROP INDEX ") + QString::fromLatin1(kFormerCounterIndexName) + u'#');
}
} // namespace

// Creates the index only if LICZNIKDOK exists, the index is not there yet and no counter is
// repeated. The checks run in a transaction of their own that ends before any script is submitted.
// Running it again is harmless to an up-to-date database, since it returns as soon as the index is
// found. With ScriptMode 11 it does nothing.
void EnsureCounterUniqueIndex(core::TdmBazaFB& dm) {
    if (core::g().ScriptMode == 11) return;
    QStringList repeats;
    bool former = false;
    try {
        fb::Transaction tr(dm.IBDatabaseZORV());
        fb::Query q(dm.IBDatabaseZORV(), tr);
        const bool indexed = indexExists(q, kCounterIndexName);
        former = indexExists(q, kFormerCounterIndexName);
        const bool table = fb::Catalogue(dm.IBDatabaseZORV(), tr).table(QStringLiteral("LICZNIKDOK"));
        if (indexed || !table) {
            // The statement is released and the transaction committed before the DROP INDEX below,
            // so that this function's own reads do not keep the table in use while its definition
            // changes.
            q.unprepare();
            tr.commit();
            // An upgrade that made the new index but stopped before dropping the former one.
            if (indexed && former) dropFormerIndex(dm);
            return;
        }
        // Looks for rows that would make CREATE UNIQUE INDEX fail. The grouping has to follow the
        // index key, including the month for TYP 'S' only: two rows alike except for MC 1 and 2
        // are separate counters with TYP 'S' and a repeat otherwise. GROUP BY puts NULLs together,
        // as the index does with its 'N'.
        q.setSql(QStringLiteral(
            "SELECT ROK, NAZWA, RDOK, REJ, MAG, IIF(TYP = 'S', MC, NULL) AS MCS, COUNT(*) AS ILE "
            "FROM LICZNIKDOK GROUP BY 1, 2, 3, 4, 5, 6 HAVING COUNT(*) > 1 "
            "ORDER BY 1, 2, 3, 4, 5, 6"));
        for (q.open(); !q.eof(); q.next()) {
            // One line of the message per repeated key, for example '2024, FV, F, 1, NULL, MC 3
            // (wierszy: 2)' for two rows of a sales counter for month 3.
            QStringList key;
            for (const char* column : {"ROK", "NAZWA", "RDOK", "REJ", "MAG"})
                key << counterText(q.field(QString::fromLatin1(column)));
            // The month of a sales counter, which tells its monthly counters apart.
            if (!q.field(QStringLiteral("MCS")).isNull())
                key << QStringLiteral("MC ") + q.field(QStringLiteral("MCS")).toString();
            repeats << key.join(QStringLiteral(", ")) + QStringLiteral(" (wierszy: ") +
                           q.field(QStringLiteral("ILE")).toString() + u')';
        }
        q.unprepare();
        tr.commit();
    } catch (const fb::Error& e) {
        // If the checks cannot be completed, nothing is created or dropped, because neither the
        // repeats nor the existing indexes are known for certain.
        core::interaction().message(e.textFromSecondLine());
        return;
    }
    // Repeated counters are only listed, not deleted, and the function stops here. A former index,
    // if there is one, stays in place until the user has cleaned up and run the check again.
    if (!repeats.isEmpty()) {
        core::interaction().message(
            QStringLiteral(
                "Tabela LICZNIKDOK zawiera powtórzone liczniki dokumentów (ROK, NAZWA, RDOK, REJ, MAG):\n") +
            repeats.join(u'\n') +
            QStringLiteral(
                "\nIndeks unikalny liczników nie został założony. Usuń powtórzenia i sprawdź procedury "
                "ponownie."));
        return;
    }
    // The new key first: the counters stay guarded throughout, and a failed
    // creation leaves the former index in place.
    QString script = QString::fromLatin1(kCounterIndexScript);
    script.replace(QStringLiteral("{NAME}"), QString::fromLatin1(kCounterIndexName));
    SubmitScript(dm, script);
    if (!former) return;
    // Looks in the catalogue again instead of assuming the script worked. A new transaction is
    // needed, as the first one has ended, and the former index is dropped only if the new one is
    // really there.
    try {
        fb::Transaction tr(dm.IBDatabaseZORV());
        fb::Query q(dm.IBDatabaseZORV(), tr);
        const bool made = indexExists(q, kCounterIndexName);
        q.unprepare();
        tr.commit();
        if (made) dropFormerIndex(dm);
    } catch (const fb::Error& e) {
        core::interaction().message(e.textFromSecondLine());
    }
}

// Tells a clash between two sessions drawing a number from other database errors. Two draws on an
// existing counter meet in the UPDATE and give a lock conflict; two first draws of a new counter
// both try to insert its row, and the unique index refuses the second.
bool IsCounterConflict(const fb::Error& e) {
    // Server codes of a unique index refusing a second row (isc_no_dup,
    // isc_unique_key_violation).
    constexpr long kNoDup = 335544349L;
    constexpr long kUniqueKeyViolation = 335544665L;
    return e.category() == fb::ErrorCategory::LockConflict || e.hasCode(kNoDup) ||
           e.hasCode(kUniqueKeyViolation);
}

// Generates PSQL that rounds var, which must hold the amount times 100, and scales it back. With S
// for both arguments and S = -1234.6, the negative branch takes 1234.6, rounds it to 1235, divides
// to 12.35 and restores the sign: -12.35. Rounding the absolute value makes negative amounts
// mirror positive ones. Dividing by 100.00 rather than 100 keeps the cents. Both arguments are
// pasted in as they are, so they must be valid PSQL.
QString AppendRoundToCentsSql(const QString& cond, const QString& var) {
    return QStringLiteral("      IF(") + cond + QStringLiteral("<0) THEN BEGIN ") + var +
           QStringLiteral("=ABS(") + var + QStringLiteral(");") + var + QStringLiteral("=I64ROUND(") + var +
           QStringLiteral(")/100.00;") + var + QStringLiteral("=-") + var +
           QStringLiteral("; END ELSE BEGIN ") + var + QStringLiteral("=I64ROUND(") + var +
           QStringLiteral(")/100.00; END");
}

// Reads a setting that completes the name of a price column, so '2' stands for CENA_2. The
// fallback is used if the row is missing, the value does not form a plain identifier or the read
// fails. The fallback itself is not checked, so callers must pass one that fits after CENA_.
QString GlobalPriceNumber(core::TdmBazaFB& dm, const QString& name, const QString& fallback) {
    try {
        fb::Transaction tr(dm.IBDatabaseZORV());
        fb::Query q(dm.IBDatabaseZORV(), tr);
        q.setSql(QStringLiteral(
            "SELECT PSTRING FROM PARAMETRY WHERE LOKALIZACJA = 'GLOBAL' AND SEKCJA = 'Ceny' AND "
            "NAZWA = :N"));
        q.setParam(QStringLiteral("N"), name);
        q.open();
        const QString v = q.eof() ? fallback : q.field(0).toString().trimmed();
        q.unprepare();
        tr.commit();
        // The number becomes part of a column name.
        return fb::isPlainIdentifier(QStringLiteral("CENA_") + v) ? v : fallback;
    } catch (const std::exception&) {
        // A failed read is not reported; the caller cannot tell it from a setting that is absent.
        return fallback;
    }
}

} // namespace schema
