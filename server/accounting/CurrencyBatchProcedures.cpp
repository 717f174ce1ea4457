// Foreign-currency batches of a currency register kept first in, first out:
// their state by mode, and the ledger turnover of a contractor's account set
// against the settlements month by month. The builder of the reconciliation
// group is here too.

#include "schema/procedures/ScriptSubmission.h"
#include "server/accounting/AccountingProcedureTexts.h"
#include "server/accounting/TransferProcedures.h"

#include "core/db/dBazaFB.h"
#include "core/params/InstallationProfile.h"

#include <QRegularExpression>

namespace server {

namespace transfers {

namespace {
// The rows of the register and period in the batch table (alias B).
const char* const kPeriod = "B.ROKMC = :PROKMC AND B.REJ = :PREJ";
} // namespace

// Builds one selectable procedure whose TYP picks the work. Mode 0 walks the TYP 1 rows newest
// first up to KWOTA, since first in, first out leaves the newest currency in hand: with KWOTA 100
// and rows of 70, 50 and 40 it returns 70 and 30. There a KWOTA of 0 means all rows. Modes 7, 33,
// 11 and -9 write to BANKWAL, so selecting from them changes data. Mode 2 only totals the TYP -9
// rows, so mode -9 must have run first; mode -9 in turn reads the TYP 0 rows that
// P_NAPRAWAFIFOWALUTA writes, so it follows that repair.
QString PWM_WAL() {
    // Modes 1 and 9 group the rows of mode 0, which they read from the
    // procedure itself. Modes 33 and 11 share the recomputation of the batch
    // columns.
    QString s =
        QStringLiteral(R"(CREATE OR ALTER PROCEDURE PWM_WAL (PROKMC VARCHAR(7), PREJ INTEGER, TYP INTEGER = 0,
  KWOTA NUMERIC(15,4) = 0)
RETURNS (DATA DATE, WAL_SP NUMERIC(15,4), WAL_P NUMERIC(15,4), WAL_R NUMERIC(15,4), WAL_SK NUMERIC(15,4),
  PLN_SP NUMERIC(15,4), PLN_P NUMERIC(15,4), PLN_R NUMERIC(15,4), PLN_SK NUMERIC(15,4), PLNK_SP NUMERIC(15,4),
  PLNK_SK NUMERIC(15,4), ROZNICA_KURS NUMERIC(15,4), KURS NUMERIC(15,4), PARTIA VARCHAR(20), STAN VARCHAR(2))
AS
DECLARE VARIABLE LIMIT NUMERIC(18,4);
DECLARE VARIABLE SUMA NUMERIC(18,4);
DECLARE VARIABLE A NUMERIC(18,4);
DECLARE VARIABLE PLN NUMERIC(18,4);
DECLARE VARIABLE K NUMERIC(15,4);
DECLARE VARIABLE NPARTIA INTEGER;
DECLARE VARIABLE KLUCZ INTEGER;
DECLARE VARIABLE SP NUMERIC(18,4);
DECLARE VARIABLE P NUMERIC(18,4);
DECLARE VARIABLE R NUMERIC(18,4);
BEGIN
  PLNK_SK = NULL;
  IF (:TYP = 7) THEN
  BEGIN
    IF (KWOTA = 0) THEN EXIT;
    DELETE FROM BANKWAL B WHERE %P AND B.TYP = -5;
    SUMA = 0;
    FOR SELECT B.KLUCZ, B.DATA, COALESCE(B.WART_WALUTA, 0), COALESCE(B.WART_PLN, 0), COALESCE(B.KURS_NBP, 0),
               COALESCE(B.ROZNICA_KURS, 0)
        FROM BANKWAL B WHERE %P AND B.TYP = 1
        ORDER BY B.DATA DESC, B.KLUCZ
        INTO :KLUCZ, :DATA, :A, :PLN, :K, :ROZNICA_KURS
    DO
    BEGIN
      IF (SUMA < KWOTA) THEN
      BEGIN
        IF (A > KWOTA - SUMA) THEN
        BEGIN
          A = KWOTA - SUMA;
          UPDATE BANKWAL SET WART_WALUTA = :A, WART_PLN = :A * :K WHERE KLUCZ = :KLUCZ;
        END
        SUMA = SUMA + A;
      END
      ELSE
        UPDATE BANKWAL SET TYP = -5 WHERE KLUCZ = :KLUCZ;
      PARTIA = KLUCZ; WAL_SP = A; PLN_SP = PLN; KURS = K; WAL_SK = SUMA;
      WAL_P = 0; WAL_R = 0; PLN_P = 0; PLN_R = 0; PLN_SK = 0; PLNK_SP = 0; STAN = '';
      SUSPEND;
    END
    EXIT;
  END
  IF (:TYP IN (1, 9)) THEN
  BEGIN
    LIMIT = KWOTA;
    IF (KWOTA = 0) THEN
    BEGIN
      LIMIT = 999999999;
      IF (:TYP = 9) THEN
        LIMIT = COALESCE((SELECT SUM(M.WAL_SP + M.WAL_P - M.WAL_R) FROM PWM_WAL(:PROKMC, :PREJ, 0, 0) M), 0);
    END
    SUMA = 0;
    FOR SELECT M.PARTIA, M.KURS, MIN(M.DATA), SUM(M.WAL_SP), SUM(M.WAL_P), SUM(M.WAL_R), SUM(M.ROZNICA_KURS)
        FROM PWM_WAL(:PROKMC, :PREJ, 0, IIF(:TYP = 1, :LIMIT, 0)) M
        GROUP BY M.PARTIA, M.KURS
        ORDER BY 3, 1
        INTO :PARTIA, :KURS, :DATA, :WAL_SP, :WAL_P, :WAL_R, :ROZNICA_KURS
    DO
    BEGIN
      PLN_SP = WAL_SP * KURS; PLN_P = WAL_P * KURS; PLN_R = WAL_R * KURS;
      WAL_SK = WAL_SP + WAL_P - WAL_R;
      PLN_SK = WAL_SK * KURS;
      STAN = '';
      IF (SUMA < LIMIT) THEN
      BEGIN
        IF (:TYP = 1) THEN
        BEGIN
          IF (WAL_SP > LIMIT - SUMA) THEN WAL_SP = LIMIT - SUMA;
          SUMA = SUMA + WAL_SP;
        END
        ELSE
        BEGIN
          IF (WAL_SK > LIMIT - SUMA) THEN WAL_SK = LIMIT - SUMA;
          SUMA = SUMA + WAL_SK;
        END
        PLNK_SP = WAL_SP * KURS;
        SUSPEND;
      END
    END
    EXIT;
  END
  IF (:TYP IN (33, 11)) THEN
  BEGIN
    UPDATE BANKWAL B SET B.WAL_SP = 0, B.WAL_P = 0, B.WAL_R = 0, B.WAL_SK = 0 WHERE %P;
    FOR SELECT DISTINCT B.NPARTIA FROM BANKWAL B WHERE %P INTO :NPARTIA
    DO
    BEGIN
      SP = 0; P = 0; R = 0;
      SELECT COALESCE(SUM(IIF(B.ROBR = 1 AND B.TYP = 1, B.WART_WALUTA, 0)), 0),
             COALESCE(SUM(IIF(B.ROBR = 1 AND B.TYP = 2, B.WART_WALUTA, 0)), 0),
             COALESCE(SUM(IIF(B.ROBR = 2 AND B.TYP = 2, B.WART_WALUTA, 0)), 0)
        FROM BANKWAL B WHERE %P AND B.NPARTIA IS NOT DISTINCT FROM :NPARTIA
        INTO :SP, :P, :R;
      UPDATE BANKWAL B SET B.WAL_SP = :SP, B.WAL_P = :P, B.WAL_R = :R
        WHERE %P AND B.NPARTIA IS NOT DISTINCT FROM :NPARTIA;
    END
    UPDATE BANKWAL B SET B.WAL_SK = B.WAL_SP + B.WAL_P - B.WAL_R WHERE %P;
    IF (:TYP = 33) THEN EXIT;
    FOR SELECT B.NPARTIA, B.KURS_NBP, B.WAL_SP, B.WAL_P, B.WAL_R, B.WAL_SK, MIN(B.DATA)
        FROM BANKWAL B WHERE %P AND B.ROBR = 1
        GROUP BY B.NPARTIA, B.KURS_NBP, B.WAL_SP, B.WAL_P, B.WAL_R, B.WAL_SK
        ORDER BY 7, 1
        INTO :PARTIA, :KURS, :WAL_SP, :WAL_P, :WAL_R, :WAL_SK, :DATA
    DO
    BEGIN
      PLN_SP = WAL_SP * KURS; PLN_P = WAL_P * KURS; PLN_R = WAL_R * KURS; PLN_SK = WAL_SK * KURS;
      PLNK_SP = 0; ROZNICA_KURS = 0; STAN = '';
      SUSPEND;
    END
    EXIT;
  END
  IF (:TYP = 2) THEN
  BEGIN
    SELECT COALESCE(SUM(B.WAL_SP), 0), COALESCE(SUM(B.WAL_SK), 0), COALESCE(SUM(B.WAL_SP * B.KURS_NBP), 0),
           COALESCE(SUM(B.WAL_SK * B.KURS_NBP), 0)
      FROM BANKWAL B WHERE %P AND B.TYP = -9
      INTO :WAL_SP, :WAL_SK, :PLN_SP, :PLN_SK;
    WAL_P = 0; WAL_R = 0; PLN_P = 0; PLN_R = 0; PLNK_SP = 0; ROZNICA_KURS = 0; KURS = 0; PARTIA = ''; STAN = '';
    SUSPEND;
    EXIT;
  END
  IF (:TYP = -9) THEN
  BEGIN
    DELETE FROM BANKWAL B WHERE %P AND B.TYP = -9;
    LIMIT = COALESCE((SELECT SUM(B.WART_WALUTA) FROM BANKWAL B WHERE %P AND B.TYP = 1), 0);
    SUMA = 0;
    FOR SELECT B.NPARTIA, B.DATA, COALESCE(B.WART_WALUTA, 0), B.KURS_NBP
        FROM BANKWAL B WHERE %P AND B.TYP = 1
        ORDER BY B.DATA DESC, B.NPARTIA
        INTO :NPARTIA, :DATA, :A, :K
    DO
    BEGIN
      IF (A > 0 AND SUMA < LIMIT) THEN
      BEGIN
        IF (A > LIMIT - SUMA) THEN A = LIMIT - SUMA;
        SUMA = SUMA + A;
        UPDATE BANKWAL B SET B.WAL_SP = COALESCE(B.WAL_SP, 0) + :A
          WHERE %P AND B.TYP = -9 AND B.NPARTIA IS NOT DISTINCT FROM :NPARTIA;
        IF (ROW_COUNT = 0) THEN
          INSERT INTO BANKWAL (ROKMC, REJ, NPARTIA, DATA, TYP, ROBR, KURS_NBP, WAL_SP, WAL_P, WAL_R, WAL_SK)
          VALUES (:PROKMC, :PREJ, :NPARTIA, :DATA, -9, 0, :K, :A, 0, 0, 0);
      END
    END
    FOR SELECT B.NPARTIA, B.DATA, COALESCE(B.WART_WALUTA, 0), B.KURS_NBP, B.ROBR
        FROM BANKWAL B WHERE %P AND ((B.TYP = 2 AND B.ROBR = 1) OR (B.TYP = 0 AND B.ROBR = 2))
        INTO :NPARTIA, :DATA, :A, :K, :KLUCZ
    DO
    BEGIN
      IF (KLUCZ = 1) THEN
        UPDATE BANKWAL B SET B.WAL_P = COALESCE(B.WAL_P, 0) + :A
          WHERE %P AND B.TYP = -9 AND B.NPARTIA IS NOT DISTINCT FROM :NPARTIA;
      ELSE
        UPDATE BANKWAL B SET B.WAL_R = COALESCE(B.WAL_R, 0) + :A
          WHERE %P AND B.TYP = -9 AND B.NPARTIA IS NOT DISTINCT FROM :NPARTIA;
      IF (ROW_COUNT = 0) THEN
        INSERT INTO BANKWAL (ROKMC, REJ, NPARTIA, DATA, TYP, ROBR, KURS_NBP, WAL_SP, WAL_P, WAL_R, WAL_SK)
        VALUES (:PROKMC, :PREJ, :NPARTIA, :DATA, -9, 0, :K, 0, IIF(:KLUCZ = 1, :A, 0), IIF(:KLUCZ = 1, 0, :A), 0);
    END
    UPDATE BANKWAL B SET B.WAL_SK = COALESCE(B.WAL_SP, 0) + COALESCE(B.WAL_P, 0) - COALESCE(B.WAL_R, 0)
      WHERE %P AND B.TYP = -9;
    PARTIA = 'OK'; STAN = '';
    SUSPEND;
    EXIT;
  END
  IF (:TYP = 0) THEN
  BEGIN
    LIMIT = KWOTA;
    IF (KWOTA = 0 OR KWOTA = 999999999) THEN
      LIMIT = COALESCE((SELECT SUM(B.WART_WALUTA) FROM BANKWAL B WHERE %P AND B.TYP = 1), 0);
    SUMA = 0;
    FOR SELECT B.NPARTIA, B.DATA, COALESCE(B.WART_WALUTA, 0), COALESCE(B.WART_PLN, 0), COALESCE(B.KURS_NBP, 0),
               COALESCE(B.ROZNICA_KURS, 0)
        FROM BANKWAL B WHERE %P AND B.TYP = 1
        ORDER BY B.DATA DESC, B.NPARTIA
        INTO :PARTIA, :DATA, :A, :PLN, :KURS, :ROZNICA_KURS
    DO
    BEGIN
      IF (SUMA < LIMIT) THEN
      BEGIN
        IF (A > LIMIT - SUMA) THEN A = LIMIT - SUMA;
        SUMA = SUMA + A;
        STAN = 'SP'; WAL_SP = A; PLN_SP = PLN; WAL_P = 0; PLN_P = 0; WAL_R = 0; PLN_R = 0;
        WAL_SK = 0; PLN_SK = 0; PLNK_SP = 0;
        SUSPEND;
      END
    END
    FOR SELECT B.NPARTIA, B.DATA, COALESCE(B.WART_WALUTA, 0), COALESCE(B.KURS_NBP, 0), COALESCE(B.ROZNICA_KURS, 0),
               B.ROBR
        FROM BANKWAL B WHERE %P AND B.TYP = 2 AND B.ROBR IN (1, 2)
        ORDER BY B.ROBR, B.DATA DESC, B.NPARTIA
        INTO :PARTIA, :DATA, :A, :KURS, :ROZNICA_KURS, :KLUCZ
    DO
    BEGIN
      WAL_SP = 0; PLN_SP = 0; PLNK_SP = 0; WAL_P = 0; PLN_P = 0; WAL_R = 0; PLN_R = 0; WAL_SK = 0; PLN_SK = 0;
      IF (KLUCZ = 1) THEN
      BEGIN
        STAN = 'P'; WAL_P = A; PLN_P = A * KURS;
      END
      ELSE
      BEGIN
        STAN = 'R'; WAL_R = A; PLN_R = A * KURS;
      END
      SUSPEND;
    END
  END
END)");
    // The condition uses the alias B, so %P may stand only in a statement that names BANKWAL as B;
    // the updates by KLUCZ in mode 7 need neither. Firebird runs a selectable procedure on only as
    // its rows are fetched. Mode 7 must therefore be read to the end, because the rows beyond
    // KWOTA are set to TYP -5 one fetch at a time, while mode -9 does all its writing before its
    // single SUSPEND and is complete with one row.
    return s.replace(QStringLiteral("%P"), QLatin1String(kPeriod));
}

// Only the year of PROKMC counts; each ledger month of the account is then compared. A ROKMC of
// 2024.02 gives FK_MC 02 and the days 2024-02-01 to 2024-02-29. Period 13 is left out because it
// would make no valid date. Invoices count by DATA_FAKTURY, payments by DATA_ZAPL. A ledger month
// of 1000 and 400 against settlements of 1000 and 300 returns ROZNICA_MA 100 and ROZNICA_SALDO
// -100. A month is returned only when the balances differ: 1100 and 400 against 1000 and 300
// returns -100 on neither side but 100 and 100, which cancel, so no row.
QString P_MC_FKWIND() {
    // The year's balance table is named at run time: the year must be four
    // digits and the table must be in the catalogue; the account is bound.
    return QStringLiteral(
        R"(CREATE OR ALTER PROCEDURE P_MC_FKWIND (PROKMC VARCHAR(7), PKONTO VARCHAR(25), PKOD INTEGER,
  PROBR INTEGER)
RETURNS (FK_MC VARCHAR(7), FK_WN NUMERIC(15,4), FK_MA NUMERIC(15,4), FK_SALDO NUMERIC(15,4), WART NUMERIC(15,4),
  ZAPL NUMERIC(15,4), SALDO NUMERIC(15,4), ROZNICA_WN NUMERIC(15,4), ROZNICA_MA NUMERIC(15,4),
  ROZNICA_SALDO NUMERIC(15,4))
AS
DECLARE VARIABLE ROK VARCHAR(4);
DECLARE VARIABLE TABELA VARCHAR(31);
DECLARE VARIABLE D1 DATE;
DECLARE VARIABLE D2 DATE;
BEGIN
  ROK = SUBSTRING(COALESCE(PROKMC, '') FROM 1 FOR 4);
  IF (NOT (ROK SIMILAR TO '[0-9]{4}')) THEN EXIT;
  TABELA = 'FKMIES' || ROK;
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :TABELA)) THEN EXIT;
  FOR EXECUTE STATEMENT
      ('SELECT SUBSTRING(ROKMC FROM 6 FOR 2), COALESCE(KWOTA_WN, 0), COALESCE(KWOTA_MA, 0), '
       || 'COALESCE(KWOTA_WN, 0) - COALESCE(KWOTA_MA, 0) FROM ' || TABELA
       || ' WHERE KONTO = :K AND ROKMC NOT LIKE ''%.13'' ORDER BY ROKMC') (K := :PKONTO)
      INTO :FK_MC, :FK_WN, :FK_MA, :FK_SALDO
  DO
  BEGIN
    D1 = CAST(ROK || '-' || FK_MC || '-01' AS DATE);
    D2 = DATEADD(-1 DAY TO DATEADD(1 MONTH TO D1));
    WART = COALESCE((SELECT SUM(WARTOSC) FROM ZAPLATY
                     WHERE KOD = :PKOD AND ROBR = :PROBR AND DATA_FAKTURY BETWEEN :D1 AND :D2), 0);
    ZAPL = COALESCE((SELECT SUM(ZAPLATA) FROM ZAPLATY
                     WHERE KOD = :PKOD AND ROBR = :PROBR AND DATA_ZAPL BETWEEN :D1 AND :D2), 0);
    SALDO = WART - ZAPL;
    ROZNICA_WN = FK_WN - WART;
    ROZNICA_MA = FK_MA - ZAPL;
    ROZNICA_SALDO = FK_SALDO - SALDO;
    IF (ROZNICA_SALDO <> 0) THEN SUSPEND;
  END
END)");
}

} // namespace transfers

// Submits the group for one fiscal year. P_NAPRAWAFIFOWALUTA names FK_, FKMIES and P_AKTUFKMIES of
// that year directly in its body, and Firebird resolves such names when a procedure is created, so
// those objects must exist before this call. PWM_WAL is not submitted here, although
// RepairCurrencyRegister needs it beside the repair procedure. Calling again for the same year is
// harmless to the definitions, since the texts use CREATE OR ALTER.
void CreateProceduresReconciliation(core::TdmBazaFB& dm, const QString& year) {
    // Anchoring makes the whole string count: 2024 passes, while 20245 or x2024 does not. The
    // pattern is static, so it is built once, on the first call.
    static const QRegularExpression fourDigits(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}")));
    // The year becomes part of object names, which cannot be bound as parameters, so its shape is
    // checked before any text is built. A year of another shape ends the call silently, and then
    // even P_MC_FKWIND, which carries no year, is not submitted.
    if (!fourDigits.match(year).hasMatch()) return;
    // The procedure texts end in a bare END, so the closing # is added here in one place; a text
    // that brought its own would end up with two.
    const auto run = [&dm](const QString& text) { schema::SubmitScript(dm, text + QStringLiteral("#\n")); };
    // This name has no year in it, so each further year submits the same definition again over the
    // last one.
    run(transfers::P_MC_FKWIND());
    // One procedure per year, with the installation's settings written into its text. After a
    // setting changes, this has to run again for each year in use, or the stored procedure goes on
    // with the old choice.
    run(transfers::P_NAPRAWAFIFOWALUTA(year));
    // Submitted only while the setting is on. Turning it off skips this step but drops nothing
    // that an earlier call created.
    if (core::UsesWarehouseBufferFifo()) run(transfers::P_ZBUFDOMAGI_FIFO2_(dm, year));
}

} // namespace server
