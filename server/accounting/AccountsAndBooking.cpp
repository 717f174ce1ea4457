// Account masks, what an account number denotes, the monthly balances of a
// year and the list of an account's lines with their counter-accounts.

#include "server/accounting/AccountsAndBooking.h"
#include "schema/procedures/ScriptSubmission.h"

#include "core/db/dBazaFB.h"
#include "core/params/InstallationProfile.h"
#include "server/accounting/AccountingProcedureTexts.h"
#include "server/accounting/DebtorProcedures.h"
#include "server/accounting/TransferProcedures.h"
#include "server/accounting/VatRegisterProcedures.h"

namespace server {

namespace {
// The code, behind eight zeros, written from the right into the mask's
// placeholder characters; the code's width decides how long a code fits.
QString codeIntoMaskProcedure(const ProcContext& c, const QString& name, const QString& codeType,
                              const QString& codeTextType) {
    QString s =
        QStringLiteral(R"(CREATE OR ALTER PROCEDURE %NAME% (PKONTO {KONTO}, PKOD %CODE%, PZNAK CHAR(1))
RETURNS (KONTO {KONTO})
AS
DECLARE VARIABLE VKOD %TEXT%;
DECLARE VARIABLE VMASKA {KONTO};
DECLARE VARIABLE ZNAK VARCHAR(1);
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE J INTEGER;
BEGIN
  VKOD = '00000000' || TRIM(TRAILING FROM CAST(PKOD AS VARCHAR(25)));
  VMASKA = TRIM(TRAILING FROM COALESCE(PKONTO, ''));
  I = CHAR_LENGTH(VMASKA);
  J = CHAR_LENGTH(VKOD);
  KONTO = '';
  WHILE (I > 0) DO
  BEGIN
    ZNAK = SUBSTRING(VMASKA FROM I FOR 1);
    IF (ZNAK = PZNAK) THEN
    BEGIN
      IF (J > 0) THEN ZNAK = SUBSTRING(VKOD FROM J FOR 1);
      ELSE ZNAK = '0';
      J = J - 1;
    END
    KONTO = ZNAK || KONTO;
    I = I - 1;
  END
  SUSPEND;
END#
)");
    // Percent markers differ per procedure and are replaced here; the brace markers are common to
    // the installation and are left to fill.
    s.replace(QStringLiteral("%NAME%"), name).replace(QStringLiteral("%CODE%"), codeType);
    return c.fill(s.replace(QStringLiteral("%TEXT%"), codeTextType));
}
} // namespace

// VARCHAR(15) less the eight padding zeros leaves room for seven characters of code; a longer one
// raises a truncation error in the procedure.
QString KodDoKontaProcedure(const ProcContext& c) {
    return codeIntoMaskProcedure(c, QStringLiteral("P_KODDOKONTA"), QStringLiteral("DOM_INT"),
                                 QStringLiteral("VARCHAR(15)"));
}

// Here the working text leaves 17 characters after the padding. The code is text, so it need not
// be numeric.
QString CKodDoKontaProcedure(const ProcContext& c) {
    return codeIntoMaskProcedure(c, QStringLiteral("P_CKODDOKONTA"), QStringLiteral("VARCHAR(25)"),
                                 QStringLiteral("VARCHAR(25)"));
}

// Tries the customer and supplier templates first and turns to table TKR only if JEST is still 0
// and the account has more than three characters. JEST tells where the code belongs: 1 for KARTOD,
// 2 for PRACOW, 3 for URZEDY, 0 for not recognised. A nonzero JEST does not prove that the row
// exists, since NAZWA is NULL when the lookup finds nothing. A template code of nine or more
// characters leaves through EXIT, so a SELECT gets no row at all and TKR is not consulted.
QString DaneOKoncieProcedure(const ProcContext& c) {
    // The customer template, else the supplier template; an empty template
    // matches nothing. A match names the template and fills the synthetic one.
    auto templateTest = [](const char* account, const char* synthetic) {
        // Compares only the start of the account with the processed template, so the account's
        // length is judged later, against the L set here. On a match T goes into PREFIX, which
        // holds 15 characters. If the synthetic template comes out blank, the body skips the
        // template branch even though PREFIX is set, because it tests K_SYNT.
        return QStringLiteral(R"(  T = TRIM(TRAILING FROM COALESCE(%1, ''));
  L = CHAR_LENGTH(T);
  IF (T <> '') THEN
  BEGIN
    EXECUTE PROCEDURE P_USUNZNAK :T, '?' RETURNING_VALUES :F;
    EXECUTE PROCEDURE P_ZAMIANA_XY :F, :PKONTO RETURNING_VALUES :F;
    F = TRIM(TRAILING FROM COALESCE(F, ''));
    IF (SUBSTRING(VKONTO FROM 1 FOR CHAR_LENGTH(F)) = F) THEN
    BEGIN
      PREFIX = T;
      EXECUTE PROCEDURE P_ZAMIANA_XY :%2, :PKONTO RETURNING_VALUES :K_SYNT;
    END
  END
)")
            .arg(QLatin1String(account), QLatin1String(synthetic));
    };
    // After a template match the code is everything from position VPOZ on, without hyphens:
    // position 5 of '201-00123' gives '00123', so KOD is 123. It must be numeric or the CAST
    // fails. In the TKR branch the cut is one character wider than SZER_KODU to make room for a
    // hyphen: width 5 from position 5 of '234-001-23' reads '001-23' and yields 123. That SELECT
    // has no FIRST 1, so TKR may hold at most one row per three-character start; a second one
    // raises an error. With no row, PREFIX becomes NULL.
    QString s = QStringLiteral(R"(CREATE OR ALTER PROCEDURE P_DANEOKONCIE (PKONTO {KONTO})
RETURNS (JEST DOM_INT, NAZWA VARCHAR({NAZWA}), TYP CHAR(1), K_SYNT {KONTO}, KOD DOM_INT, SZER DOM_INT,
  PKWK DOM_INT, PREFIX VARCHAR(15))
AS
DECLARE VARIABLE VKONTO {KONTO};
DECLARE VARIABLE A INTEGER;
DECLARE VARIABLE L INTEGER;
DECLARE VARIABLE T VARCHAR(100);
DECLARE VARIABLE F {KONTO};
DECLARE VARIABLE VODB VARCHAR(100);
DECLARE VARIABLE VSYNTODB VARCHAR(100);
DECLARE VARIABLE VDOST VARCHAR(100);
DECLARE VARIABLE VSYNTDOST VARCHAR(100);
DECLARE VARIABLE VPOZ INTEGER;
DECLARE VARIABLE VKODT VARCHAR(25);
DECLARE VARIABLE VTKONTO VARCHAR(10);
DECLARE VARIABLE VTTYP VARCHAR(1);
DECLARE VARIABLE VTSZER INTEGER;
DECLARE VARIABLE VTPKWK INTEGER;
DECLARE VARIABLE VTSYNT VARCHAR(15);
DECLARE VARIABLE VNAZWISKO {NRFA};
DECLARE VARIABLE VIMIE {NRFA};
DECLARE VARIABLE VFOUND INTEGER;
BEGIN
  PREFIX = ''; SZER = 0; PKWK = 0; K_SYNT = ''; KOD = 0; JEST = 0;
  NAZWA = NULL; TYP = NULL;
  VODB = (SELECT FIRST 1 PSTRING FROM PARAMETRY WHERE LOKALIZACJA = 'GLOBAL' AND SEKCJA = 'FK' AND NAZWA = 'KONTOODBIORCY');
  VSYNTODB = (SELECT FIRST 1 PSTRING FROM PARAMETRY WHERE LOKALIZACJA = 'GLOBAL' AND SEKCJA = 'FK' AND NAZWA = 'KONTOSYNTODBIORCY');
  VDOST = (SELECT FIRST 1 PSTRING FROM PARAMETRY WHERE LOKALIZACJA = 'GLOBAL' AND SEKCJA = 'FK' AND NAZWA = 'KONTODOSTAWCY');
  VSYNTDOST = (SELECT FIRST 1 PSTRING FROM PARAMETRY WHERE LOKALIZACJA = 'GLOBAL' AND SEKCJA = 'FK' AND NAZWA = 'KONTOSYNTDOSTAWCY');
  VPOZ = (SELECT FIRST 1 PINTEGER FROM PARAMETRY WHERE LOKALIZACJA = 'GLOBAL' AND SEKCJA = 'FK' AND NAZWA = 'ODKTOREGOZNAKUKOD');
  VKONTO = TRIM(TRAILING FROM COALESCE(PKONTO, ''));
  A = CHAR_LENGTH(VKONTO);

%TEMPLATES%
  IF (TRIM(COALESCE(K_SYNT, '')) <> '') THEN
  BEGIN
    TYP = 'R';
    PKWK = VPOZ;
    -- An account as long as the template carries a code unless it is the
    -- template itself, placeholders and all.
    IF (A > L OR (A = L AND POSITION('?' IN VKONTO) = 0)) THEN
    BEGIN
      VKODT = REPLACE(COALESCE(SUBSTRING(VKONTO FROM PKWK), ''), '-', '');
      IF (VKODT = '') THEN
      BEGIN
        KOD = 0; JEST = 1; NAZWA = '';
      END
      ELSE IF (CHAR_LENGTH(VKODT) < 9) THEN
      BEGIN
        KOD = CAST(VKODT AS INTEGER);
        JEST = 1;
        NAZWA = (SELECT FIRST 1 NAZWA FROM KARTOD WHERE KOD = :KOD);
      END
      ELSE
      BEGIN
        -- A code of nine characters or more is no contractor's.
        KOD = 0; JEST = 0;
        EXIT;
      END
    END
    ELSE IF (A = L) THEN
    BEGIN
      KOD = 0; JEST = 1;
    END
    ELSE
    BEGIN
      KOD = 0; JEST = 0;
    END
  END

  IF (JEST = 0 AND A > 3) THEN
  BEGIN
    VTKONTO = NULL; VTTYP = NULL; VTSZER = NULL; VTPKWK = NULL; VTSYNT = NULL; VFOUND = 0;
    SELECT KONTO, TYP, SZER_KODU, PKWK, K_SYNT, 1 FROM TKR WHERE KONTO STARTING WITH SUBSTRING(:VKONTO FROM 1 FOR 3)
      INTO :VTKONTO, :VTTYP, :VTSZER, :VTPKWK, :VTSYNT, :VFOUND;
    PREFIX = VTKONTO;
    IF (VFOUND = 1) THEN
    BEGIN
      SZER = VTSZER;
      PKWK = VTPKWK;
      IF (VTTYP IN ('O', 'D', 'P', 'U')) THEN
      BEGIN
        IF (A >= VTPKWK) THEN
        BEGIN
          VKODT = REPLACE(SUBSTRING(VKONTO FROM VTPKWK FOR VTSZER + 1), '-', '');
          IF (VTTYP = 'P') THEN VKODT = TRIM(LEADING FROM VKODT);
          KOD = CAST(VKODT AS INTEGER);
          EXECUTE PROCEDURE P_ZAMIANA_XY :VTSYNT, :PKONTO RETURNING_VALUES :K_SYNT;
          TYP = 'R';
          IF (VTTYP IN ('O', 'D')) THEN
          BEGIN
            NAZWA = (SELECT FIRST 1 NAZWA FROM KARTOD WHERE KOD = :KOD);
            JEST = 1;
          END
          ELSE IF (VTTYP = 'P') THEN
          BEGIN
            VNAZWISKO = NULL; VIMIE = NULL;
            SELECT FIRST 1 NAZWISKO, IMIE FROM PRACOW WHERE KOD = :KOD INTO :VNAZWISKO, :VIMIE;
            NAZWA = VNAZWISKO || ' ' || COALESCE(VIMIE, '');
            JEST = 2;
          END
          ELSE
          BEGIN
            NAZWA = (SELECT FIRST 1 NAZWA FROM URZEDY WHERE KOD = :KOD);
            JEST = 3;
          END
        END
        ELSE
        BEGIN
          KOD = 0;
          JEST = IIF(VTTYP = 'P', 2, IIF(VTTYP = 'U', 3, 1));
        END
      END
    END
  END
  SUSPEND;
END#
)");
    // The supplier test is nested under an empty PREFIX not only for precedence: both tests write
    // T and L, and the body later compares the account's length with L. Running the supplier test
    // after a customer match would leave the wrong template's length there.
    s.replace(QStringLiteral("%TEMPLATES%"),
              templateTest("VODB", "VSYNTODB") + QStringLiteral("  IF (PREFIX = '') THEN\n  BEGIN\n") +
                  templateTest("VDOST", "VSYNTDOST") + QStringLiteral("  END\n"));
    return c.fill(s);
}

// Inserts the account's row for the month if there is none, otherwise updates it. PROBR 0
// addresses KWOTA_WN0 and KWOTA_MA0, 1 addresses KWOTA_WN and KWOTA_MA; anything else, NULL
// included, ends without a change. On an existing row PDODAJ 0 overwrites and 1 adds: 100 stored
// and 50 passed give 50 or 150. Other PDODAJ values leave that row alone, while an insert ignores
// PDODAJ. COALESCE guards only the stored amounts, so adding a NULL argument would make the column
// NULL.
QString AktuFkMiesProcedure(const ProcContext& c) {
    // VJEST is set to 0 before P_DANEOKONCIE is read because that procedure may return no row,
    // which leaves the variables as they were; the account then counts as unknown, with its first
    // three characters as the synthetic one. Name, kind and synthetic account are written only on
    // insert, so later changes in the chart do not reach existing rows through this procedure.
    return c.fill(QStringLiteral(
        R"(CREATE OR ALTER PROCEDURE P_AKTUFKMIES{Y} (PKONTO {KONTO}, PROKMC VARCHAR(7), PROBR DOM_INT,
  PWN NUMERIC(12,2), PMA NUMERIC(12,2), PDODAJ DOM_INT)
AS
DECLARE VARIABLE VKONTO {KONTO};
DECLARE VARIABLE VNAZWA VARCHAR({NAZWA});
DECLARE VARIABLE VKSYNT {KONTO};
DECLARE VARIABLE VRODZ VARCHAR(1);
DECLARE VARIABLE VJEST INTEGER;
BEGIN
  IF (PROBR IS NULL OR PROBR NOT IN (0, 1)) THEN EXIT;
  IF (NOT EXISTS(SELECT 1 FROM FKMIES{Y} WHERE KONTO = :PKONTO AND ROKMC = :PROKMC)) THEN
  BEGIN
    -- Name, synthetic account and kind: from the chart, else from what the
    -- account number denotes, else an unknown account of kind 'B'.
    VKONTO = NULL; VNAZWA = NULL; VKSYNT = NULL; VRODZ = NULL;
    SELECT FIRST 1 KONTO, NAZWA, K_SYNT, RO_KONTA FROM KONTA{Y} WHERE KONTO = :PKONTO
      INTO :VKONTO, :VNAZWA, :VKSYNT, :VRODZ;
    IF (VKONTO IS NULL) THEN
    BEGIN
      VJEST = 0;
      SELECT FIRST 1 JEST, NAZWA, TYP, K_SYNT FROM P_DANEOKONCIE(TRIM(TRAILING FROM :PKONTO))
        INTO :VJEST, :VNAZWA, :VRODZ, :VKSYNT;
      IF (COALESCE(VJEST, 0) = 0) THEN
      BEGIN
        VKSYNT = SUBSTRING(PKONTO FROM 1 FOR 3);
        VRODZ = 'B';
        VNAZWA = '';
      END
    END
    IF (PROBR = 0) THEN
      INSERT INTO FKMIES{Y} (KONTO, NAZWA, ROKMC, K_SYNT, TYP, KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA)
        VALUES (:PKONTO, :VNAZWA, :PROKMC, :VKSYNT, :VRODZ, :PWN, :PMA, 0, 0);
    ELSE
      INSERT INTO FKMIES{Y} (KONTO, NAZWA, ROKMC, K_SYNT, TYP, KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA)
        VALUES (:PKONTO, :VNAZWA, :PROKMC, :VKSYNT, :VRODZ, 0, 0, :PWN, :PMA);
  END
  ELSE IF (PROBR = 0) THEN
  BEGIN
    IF (PDODAJ = 0) THEN
      UPDATE FKMIES{Y} SET KWOTA_WN0 = :PWN, KWOTA_MA0 = :PMA WHERE KONTO = :PKONTO AND ROKMC = :PROKMC;
    ELSE IF (PDODAJ = 1) THEN
      UPDATE FKMIES{Y} SET KWOTA_WN0 = COALESCE(KWOTA_WN0, 0) + :PWN, KWOTA_MA0 = COALESCE(KWOTA_MA0, 0) + :PMA
        WHERE KONTO = :PKONTO AND ROKMC = :PROKMC;
  END
  ELSE
  BEGIN
    IF (PDODAJ = 0) THEN
      UPDATE FKMIES{Y} SET KWOTA_WN = :PWN, KWOTA_MA = :PMA WHERE KONTO = :PKONTO AND ROKMC = :PROKMC;
    ELSE IF (PDODAJ = 1) THEN
      UPDATE FKMIES{Y} SET KWOTA_WN = COALESCE(KWOTA_WN, 0) + :PWN, KWOTA_MA = COALESCE(KWOTA_MA, 0) + :PMA
        WHERE KONTO = :PKONTO AND ROKMC = :PROKMC;
  END
END#
)"));
}

// Returns the account's ledger lines with TYP_FK '1', each with a likely counter-account in
// KONTO_P. PMETODA picks the filter: 1 by DATA, 2 by DATA_FAKTURY, 3 by ROKMC; any other value
// returns nothing. ROKMC is compared as text, so its format must sort chronologically. Rows come
// in no guaranteed order, and RO_KO, RO_KO1 and RO_KO2 are blank or 0 on every row.
QString ObrNaKoncieProcedure(const ProcContext& c) {
    // Netting turns debit 100 and credit 30 into debit 70; the two checks after it put a lone
    // negative amount back on its own side, so debit -50 does not become credit 50. Side and
    // amount are saved before the search, whose inner loop reuses VWN and VMA. The search shortens
    // the account from the right until TKP has an entry, and LEAVE stops at that longest match
    // even if no ledger line fits. Among the invoice's lines of the same month, one with the equal
    // amount on the opposite side (K2) beats a mere prefix match (K1).
    return c.fill(QStringLiteral(
        R"(CREATE OR ALTER PROCEDURE P_OBRNAKONCIE{Y} (PKONTO {KONTO}, PDATA1 DATE, PDATA2 DATE,
  PROKMC1 VARCHAR(7), PROKMC2 VARCHAR(7), PMETODA DOM_INT = 1)
RETURNS (KONTO {KONTO}, KONTO_P {KONTO}, KSIEGOWANE VARCHAR(1), REJ DOM_INT, LP_REJ DOM_INT, DATA DATE,
  KWOTA_WN NUMERIC(12,2), KWOTA_MA NUMERIC(12,2), NUMFAK {NRFA}, NR_DOWODU {NRFA}, DATA_FAKTURY DATE,
  DATA_ZAPL DATE, DATA_WPISU DATE, KOD DOM_INT, NR_DOK {NRFA}, NUMPOFAK {NRFA}, OPERATOR VARCHAR(12),
  TRESC VARCHAR({TRESC}), ROKMC VARCHAR(7), RO_KO VARCHAR(6), RO_KO1 VARCHAR(10), RO_KO2 DOM_INT,
  TYP_FK VARCHAR(1))
AS
DECLARE VARIABLE VWN NUMERIC(15,2);
DECLARE VARIABLE VMA NUMERIC(15,2);
DECLARE VARIABLE SALDO NUMERIC(15,2);
DECLARE VARIABLE VKWOTA NUMERIC(15,2);
DECLARE VARIABLE VSTRONA VARCHAR(2);
DECLARE VARIABLE VRODZ VARCHAR(1);
DECLARE VARIABLE VTYPREJ VARCHAR(5);
DECLARE VARIABLE VPREF {KONTO};
DECLARE VARIABLE N INTEGER;
DECLARE VARIABLE FOUND INTEGER;
DECLARE VARIABLE VKP VARCHAR(15);
DECLARE VARIABLE VK {KONTO};
DECLARE VARIABLE K1 {KONTO};
DECLARE VARIABLE K2 {KONTO};
BEGIN
  FOR SELECT KONTO, KSIEGOWANE, REJ, LP_REJ, DATA, COALESCE(KWOTA_WN, 0), COALESCE(KWOTA_MA, 0), NUMFAK,
      NR_DOWODU, DATA_FAKTURY, DATA_ZAPL, CAST(DATA_WPISU AS DATE), KOD, NR_DOK, NUMPOFAK, OPERATOR, TRESC,
      ROKMC, TYP_FK
    FROM FK_{Y}
    WHERE KONTO = :PKONTO AND TYP_FK = '1' AND (
      (:PMETODA = 1 AND DATA BETWEEN :PDATA1 AND :PDATA2)
      OR (:PMETODA = 2 AND DATA_FAKTURY BETWEEN :PDATA1 AND :PDATA2)
      OR (:PMETODA = 3 AND ROKMC BETWEEN :PROKMC1 AND :PROKMC2))
    INTO :KONTO, :KSIEGOWANE, :REJ, :LP_REJ, :DATA, :KWOTA_WN, :KWOTA_MA, :NUMFAK,
      :NR_DOWODU, :DATA_FAKTURY, :DATA_ZAPL, :DATA_WPISU, :KOD, :NR_DOK, :NUMPOFAK, :OPERATOR, :TRESC,
      :ROKMC, :TYP_FK
  DO
  BEGIN
    RO_KO = ''; RO_KO1 = ''; RO_KO2 = 0;
    -- Opening lines of a date range are shown netted onto one side.
    IF (PMETODA = 1 AND REJ = 0) THEN
    BEGIN
      VWN = KWOTA_WN;
      VMA = KWOTA_MA;
      SALDO = VWN - VMA;
      IF (SALDO >= 0) THEN BEGIN KWOTA_WN = SALDO; KWOTA_MA = 0; END
      ELSE BEGIN KWOTA_MA = -SALDO; KWOTA_WN = 0; END
      IF (VWN < 0 AND VMA = 0) THEN BEGIN KWOTA_WN = VWN; KWOTA_MA = 0; END
      IF (VMA < 0 AND VWN = 0) THEN BEGIN KWOTA_WN = 0; KWOTA_MA = VMA; END
    END
    IF (KWOTA_WN <> 0) THEN BEGIN VKWOTA = KWOTA_WN; VSTRONA = 'WN'; END
    ELSE BEGIN VKWOTA = KWOTA_MA; VSTRONA = 'MA'; END
    KONTO_P = '';
    IF (TRIM(COALESCE(NUMFAK, '')) <> '') THEN
    BEGIN
      VRODZ = 'D';
      VTYPREJ = COALESCE((SELECT FIRST 1 TYP FROM REJESTRY WHERE REJ = :REJ), '');
      IF (POSITION('Z' IN VTYPREJ) > 0) THEN VRODZ = 'Z';
      IF (POSITION('S' IN VTYPREJ) > 0) THEN VRODZ = 'S';
      IF (POSITION('K' IN VTYPREJ) > 0) THEN VRODZ = 'K';
      K1 = NULL;
      K2 = NULL;
      VPREF = TRIM(TRAILING FROM KONTO);
      N = CHAR_LENGTH(VPREF);
      WHILE (N >= 1) DO
      BEGIN
        FOUND = 0;
        SELECT FIRST 1 KONTO_P, 1 FROM TKP WHERE TYP = :VRODZ AND KONTO = SUBSTRING(:VPREF FROM 1 FOR :N)
          INTO :VKP, :FOUND;
        IF (FOUND = 1) THEN
        BEGIN
          VKP = TRIM(COALESCE(VKP, ''));
          FOR SELECT KONTO, COALESCE(KWOTA_WN, 0), COALESCE(KWOTA_MA, 0) FROM FK_{Y}
            WHERE TYP_FK = '1' AND ROKMC = :ROKMC AND NUMFAK = :NUMFAK
            INTO :VK, :VWN, :VMA
          DO
            IF (VK STARTING WITH VKP) THEN
            BEGIN
              K1 = VK;
              IF ((VSTRONA = 'WN' AND VMA = VKWOTA) OR (VSTRONA = 'MA' AND VWN = VKWOTA)) THEN K2 = VK;
            END
          LEAVE;
        END
        N = N - 1;
      END
      KONTO_P = COALESCE(K2, K1, '');
    END
    SUSPEND;
  END
END#
)"));
}

// ---- the group ----

void CreateProceduresAccountCodes(core::TdmBazaFB& dm) {
    // None of these three texts contains {Y}, so an empty year is enough. A text that needs
    // per-year tables belongs in the booking group.
    const ProcContext c = ProcContext::current(QString());
    schema::SubmitScript(dm, KodDoKontaProcedure(c));
    schema::SubmitScript(dm, CKodDoKontaProcedure(c));
    schema::SubmitScript(dm, DaneOKoncieProcedure(c));
}

void CreateProceduresBooking(core::TdmBazaFB& dm, const QString& year) {
    // One context serves the whole group, so its texts agree on the year. The year becomes part of
    // object names: 2024 gives P_AKTUFKMIES2024 working on FKMIES2024.
    const ProcContext c = ProcContext::current(year);
    if (core::UsesCostAccruals()) schema::SubmitScript(dm, vatreg::P_PRZENIESRMK(c));
    // Reads the ledger of the year the script runs for.
    if (core::UsesPromotionFundDeductions()) schema::SubmitScript(dm, vatreg::P_TESTPOTRFP(c));
    schema::SubmitScript(dm, vatreg::P_VIEWREJFK(c));
    schema::SubmitScript(dm, vatreg::P_RKURS_ENDROKU(c));
    if (core::ShowsCounterAccounts()) schema::SubmitScript(dm, ObrNaKoncieProcedure(c));
    schema::SubmitScript(dm, vatreg::P_CzyAllFakturySaZadekr(c));
    // This text is built from the year alone and gets its "#" terminator here, unlike the
    // procedures written in this file, which already end with one.
    if (core::BooksTransferOrdersToReport())
        schema::SubmitScript(dm, transfers::P_KSIEGUJPRZELEWY(year) + QStringLiteral("#\n"));
    CreateProceduresStatementBooking(dm, year);
    // The body selects from P_DANEOKONCIE, which must already exist when this statement is
    // compiled.
    schema::SubmitScript(dm, AktuFkMiesProcedure(c));
}

void CreateProceduresAccountsAndBooking(core::TdmBazaFB& dm, const QString& year) {
    // Must come first: the monthly balance procedure in the booking group refers to P_DANEOKONCIE,
    // created here. Anyone calling the booking group alone has to make sure it is already in the
    // database.
    CreateProceduresAccountCodes(dm);
    CreateProceduresBooking(dm, year);
}

} // namespace server
