// Cash and bank reports in the ledger of a year: the counter line that
// balances each report on the register's own account, the list of reports
// of a month and the report lines for printouts.

#include "server/accounting/AccountingProcedureTexts.h"

namespace server {

namespace {
// The columns of a new counter line and their values, SMA/SWN being the
// report's credit and debit totals (debit and credit exchanged).
const char* const kCounterLineInsert =
    R"(INSERT INTO FK_{Y} (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NR_DOWODU, DATA, TYP_FK,
        DATA_FAKTURY, DATA_WPLYWU, DATA_FAKOR, DATA_ZAPL, TERM_ZAPL, DATA_WPISU,
        KWOTA_WALUTA, KURS, KOD, LP_DZIENNIK, RODZ_REK, KOMPUTER, KOL_REJ, NR_PACZKI, WSK, ROBR)
      VALUES (:PROKMC, :PREJ, 0, :PKONTOREJ, :SMA, :SWN, :PDOWOD, :PDATA, :PTYP_FK,
        :PDATA, :PDATA, :PDATA, :PDATA, :PDATA, :PDATA,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
)";
// kCounterLineInsert and kReportOf refer to these parameters by name, so a renamed parameter has
// to be changed in all three texts.
const char* const kReportParams =
    "(PROKMC VARCHAR(7), PREJ DOM_INT, PDOWOD {NRFA}, PDATA DATE, PKONTOREJ {KONTO}, PTYP_FK CHAR(1))";
// These four values together identify one report. They are compared with plain equality, so a NULL
// parameter matches no line.
const char* const kReportOf = "ROKMC = :PROKMC AND REJ = :PREJ AND NR_DOWODU = :PDOWOD AND DATA = :PDATA";

// The printout columns of a report line; the account's name and kind come
// from the monthly balances of the line's period, and are empty without a row.
const char* const kPrintoutResult =
    R"(DATA DATE, LP_REJ DOM_INT, KONTO {KONTO}, KWOTA_WN NUMERIC(12,2), KWOTA_MA NUMERIC(12,2),
  WSK DOM_INT, SYMBOL_DOK VARCHAR(5), %ROKMC%NR_DOWODU {NRFA}, NR_DOK {NRFA}, NUMFAK {NRFA}, KOD DOM_INT,
  NAZWAKONTA VARCHAR({NAZWA}), TYP CHAR(1), OPERATOR VARCHAR(12), TRESC VARCHAR({TRESC}))";
// The order must agree one for one with kPrintoutInto, because SELECT ... INTO assigns by
// position. M is the monthly balance table, from which only the name and the kind are taken.
const char* const kPrintoutSelect =
    R"(F.DATA, F.LP_REJ, F.KONTO, F.KWOTA_WN, F.KWOTA_MA, F.WSK, F.SYMBOL_DOK, %ROKMC%F.NR_DOWODU,
      F.NR_DOK, F.NUMFAK, F.KOD, M.NAZWA, M.TYP, F.OPERATOR, F.TRESC)";
// M.NAZWA lands in NAZWAKONTA here; the other targets have the names of their source columns. The
// %ROKMC% slot stands at the same position as in the select list.
const char* const kPrintoutInto =
    R"(:DATA, :LP_REJ, :KONTO, :KWOTA_WN, :KWOTA_MA, :WSK, :SYMBOL_DOK, %ROKMC%:NR_DOWODU,
      :NR_DOK, :NUMFAK, :KOD, :NAZWAKONTA, :TYP, :OPERATOR, :TRESC)";

// The value brings its own trailing comma, as in "F.ROKMC, ", so an empty value removes the column
// without leaving a stray comma.
QString withPeriod(const char* text, const QString& value) {
    return QString::fromLatin1(text).replace(QStringLiteral("%ROKMC%"), value);
}
} // namespace

QString Ver1RapProcedure(const ProcContext& c) {
    QString s = QStringLiteral("CREATE OR ALTER PROCEDURE P_VER1RAP{Y} ") + QLatin1String(kReportParams);
    s += QStringLiteral(R"(
RETURNS (IREKORD DOM_INT, KWOTA_WN NUMERIC(12,2), KWOTA_MA NUMERIC(12,2))
AS
DECLARE VARIABLE SWN NUMERIC(15,2);
DECLARE VARIABLE SMA NUMERIC(15,2);
BEGIN
  SELECT COALESCE(SUM(KWOTA_WN), 0), COALESCE(SUM(KWOTA_MA), 0) FROM FK_{Y}
    WHERE %OF% AND LP_REJ > 0 AND WSK IN (0, 5)
    INTO :SWN, :SMA;
  KWOTA_WN = SWN;
  KWOTA_MA = SMA;
  IF (EXISTS(SELECT 1 FROM FK_{Y} WHERE %OF% AND KONTO = :PKONTOREJ AND LP_REJ = 0)) THEN
    UPDATE FK_{Y} SET KWOTA_WN = :SMA, KWOTA_MA = :SWN
      WHERE %OF% AND KONTO = :PKONTOREJ AND LP_REJ = 0;
  ELSE
    )");
    // This insert is the single statement that completes the open ELSE above. The SUSPEND after it
    // stands outside the IF and returns the row in both cases.
    s += QLatin1String(kCounterLineInsert);
    s += QStringLiteral("  SUSPEND;\nEND#\n");
    s.replace(QStringLiteral("%OF%"), QLatin1String(kReportOf));
    return c.fill(s);
}

// Does the same balancing as P_VER1RAP but returns nothing and tells the lines apart by account
// instead of by LP_REJ: what is not on PKONTOREJ is summed, and the line on PKONTOREJ receives the
// exchanged totals. A line with number 0 on another account therefore counts here, though not
// there.
QString Verify1RapProcedure(const ProcContext& c) {
    QString s = QStringLiteral("CREATE PROCEDURE P_VERIFY1RAP{Y} ") + QLatin1String(kReportParams);
    s += QStringLiteral(R"(
AS
DECLARE VARIABLE SWN NUMERIC(15,2);
DECLARE VARIABLE SMA NUMERIC(15,2);
BEGIN
  SELECT COALESCE(SUM(KWOTA_WN), 0), COALESCE(SUM(KWOTA_MA), 0) FROM FK_{Y}
    WHERE %OF% AND KONTO <> :PKONTOREJ AND WSK IN (0, 5)
    INTO :SWN, :SMA;
  IF (EXISTS(SELECT 1 FROM FK_{Y} WHERE %OF% AND KONTO = :PKONTOREJ)) THEN
    UPDATE FK_{Y} SET KWOTA_WN = :SMA, KWOTA_MA = :SWN WHERE %OF% AND KONTO = :PKONTOREJ;
  ELSE
    )");
    s += QLatin1String(kCounterLineInsert);
    s += QStringLiteral("END#\n");
    // The condition occurs several times in the text, and one shared string keeps the sum, the
    // check and the update on the same report.
    s.replace(QStringLiteral("%OF%"), QLatin1String(kReportOf));
    return c.fill(s);
}

// Rebuilds the counter lines of a register for a whole month. The old ones with LP_REJ 0 are
// deleted first, except those with WSK 5 on the register's account, so that a repeated run does
// not double them. Then each pair of date and report number gets one new line with exchanged
// totals, while reports numbered 'AUTO' get none. Last, the account's monthly turnover is summed
// afresh over all registers but 0 and overwritten, not added to; this has to follow the inserts,
// as the new lines are part of it.
QString VerRapKasyProcedure(const ProcContext& c) {
    // The account names come from the chart of the script's year, which is
    // the active year while the script runs.
    return c.fill(
        QStringLiteral(R"(CREATE OR ALTER PROCEDURE P_VERRAPKASY{Y} (PROKMC VARCHAR(7), PREJ DOM_INT)
AS
DECLARE VARIABLE KONTOREJ {KONTO};
DECLARE VARIABLE VDATA DATE;
DECLARE VARIABLE VDOWOD {NRFA};
DECLARE VARIABLE SWN NUMERIC(15,2);
DECLARE VARIABLE SMA NUMERIC(15,2);
DECLARE VARIABLE VNAZWA VARCHAR({NAZWA});
DECLARE VARIABLE VTYP VARCHAR(1);
DECLARE VARIABLE VKSYNT {KONTO};
BEGIN
  KONTOREJ = (SELECT FIRST 1 KONTO FROM REJESTRY WHERE REJ = :PREJ);
  DELETE FROM FK_{Y} WHERE ROKMC = :PROKMC AND REJ = :PREJ AND LP_REJ = 0
    AND TRIM(KONTO) = TRIM(:KONTOREJ) AND COALESCE(WSK, 0) <> 5;
  DELETE FROM FK_{Y} WHERE ROKMC = :PROKMC AND REJ = :PREJ AND LP_REJ = 0 AND TYP_FK = '0';
  FOR SELECT DATA, NR_DOWODU, COALESCE(SUM(KWOTA_WN), 0), COALESCE(SUM(KWOTA_MA), 0) FROM FK_{Y}
    WHERE ROKMC = :PROKMC AND REJ = :PREJ AND TRIM(KONTO) <> TRIM(:KONTOREJ) AND WSK IN (0, 5)
    GROUP BY DATA, NR_DOWODU
    INTO :VDATA, :VDOWOD, :SWN, :SMA
  DO
    IF (TRIM(TRAILING FROM COALESCE(VDOWOD, '')) <> 'AUTO') THEN
      INSERT INTO FK_{Y} (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, KWOTA_WALUTA, KURS, TYP_FK,
          NR_DOWODU, DATA, DATA_FAKTURY, DATA_WPLYWU, DATA_FAKOR, DATA_ZAPL, TERM_ZAPL,
          KOD, KOMPUTER, OPERATOR, KOL_REJ, NR_PACZKI, WSK, ROBR, LP_DZIENNIK, RODZ_REK)
        VALUES (:PROKMC, :PREJ, 0, :KONTOREJ, :SMA, :SWN, 0, 0, '1',
          :VDOWOD, :VDATA, :VDATA, :VDATA, :VDATA, :VDATA, :VDATA,
          0, 0, CURRENT_USER, 0, 0, 0, 0, 0, 0);
  SELECT COALESCE(SUM(KWOTA_WN), 0), COALESCE(SUM(KWOTA_MA), 0) FROM FK_{Y}
    WHERE ROKMC = :PROKMC AND KONTO = :KONTOREJ AND REJ <> 0 AND TYP_FK = '1'
    INTO :SWN, :SMA;
  IF (EXISTS(SELECT 1 FROM FKMIES{Y} WHERE KONTO = :KONTOREJ AND ROKMC = :PROKMC)) THEN
    UPDATE FKMIES{Y} SET KWOTA_WN = :SWN, KWOTA_MA = :SMA WHERE KONTO = :KONTOREJ AND ROKMC = :PROKMC;
  ELSE
  BEGIN
    VNAZWA = NULL; VTYP = NULL; VKSYNT = NULL;
    SELECT FIRST 1 NAZWA, TYP, K_SYNT FROM KONTA{Y} WHERE KONTO = :KONTOREJ INTO :VNAZWA, :VTYP, :VKSYNT;
    INSERT INTO FKMIES{Y} (KONTO, NAZWA, ROKMC, KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA, K_SYNT, TYP)
      VALUES (:KONTOREJ, :VNAZWA, :PROKMC, 0, 0, :SWN, :SMA, :VKSYNT, :VTYP);
  END
END#
)"));
}

QString RKasa1RejProcedure(const ProcContext& c) {
    return c.fill(QStringLiteral(R"(CREATE OR ALTER PROCEDURE P_RKASA1REJ{Y} (PROKMC VARCHAR(7), PREJ DOM_INT)
RETURNS (DATA DATE, NR_DOWODU {NRFA}, LP_REJ DOM_INT, KWOTA_WN NUMERIC(12,2), KWOTA_MA NUMERIC(12,2))
AS
BEGIN
  FOR SELECT DATA, NR_DOWODU, MAX(LP_REJ), SUM(KWOTA_WN), SUM(KWOTA_MA) FROM FK_{Y}
    WHERE ROKMC = :PROKMC AND REJ = :PREJ AND LP_REJ > 0 AND WSK IN (0, 5)
    GROUP BY DATA, NR_DOWODU
    INTO :DATA, :NR_DOWODU, :LP_REJ, :KWOTA_WN, :KWOTA_MA
  DO SUSPEND;
END#
)"));
}

// Both the month and the date range must fit, so a range reaching past the month still returns
// lines of PROKMC only. LP_REJ is not restricted, which means counter lines are printed too.
QString WydrRkProcedure(const ProcContext& c) {
    QString s =
        QStringLiteral("CREATE OR ALTER PROCEDURE P_WYDRRK{Y} (PROKMC VARCHAR(7), PREJ DOM_INT, PDATA1 DATE, "
                       "PDATA2 DATE)\nRETURNS (");
    s += withPeriod(kPrintoutResult, QString());
    s += QStringLiteral(")\nAS\nBEGIN\n  FOR SELECT ") + withPeriod(kPrintoutSelect, QString());
    // The month belongs in the join: FKMIES holds a row for each account and month, and joining on
    // the account alone would repeat a ledger line for each of those months.
    s += QStringLiteral(R"(
    FROM FK_{Y} F LEFT JOIN FKMIES{Y} M ON M.KONTO = F.KONTO AND M.ROKMC = :PROKMC
    WHERE F.ROKMC = :PROKMC AND F.REJ = :PREJ AND F.DATA BETWEEN :PDATA1 AND :PDATA2
    INTO )");
    s += withPeriod(kPrintoutInto, QString());
    s += QStringLiteral("\n  DO SUSPEND;\nEND#\n");
    return c.fill(s);
}

// Counterpart of P_WYDRRK for a range that crosses months. It has no month parameter, so each line
// returns its own ROKMC.
QString WydrRkDProcedure(const ProcContext& c) {
    QString s =
        QStringLiteral("CREATE OR ALTER PROCEDURE P_WYDRRK_D{Y} (PREJ DOM_INT, PDATA1 DATE, PDATA2 DATE)\n"
                       "RETURNS (");
    // The three withPeriod calls of this function belong together; if one of them lacked the
    // period, the result, select and target lists would no longer line up.
    s += withPeriod(kPrintoutResult, QStringLiteral("ROKMC VARCHAR(7), "));
    s += QStringLiteral(")\nAS\nBEGIN\n  FOR SELECT ") +
         withPeriod(kPrintoutSelect, QStringLiteral("F.ROKMC, "));
    // The balance row is looked up with the line's own month, so the account name printed is the
    // one recorded for that period.
    s += QStringLiteral(R"(
    FROM FK_{Y} F LEFT JOIN FKMIES{Y} M ON M.KONTO = F.KONTO AND M.ROKMC = F.ROKMC
    WHERE F.REJ = :PREJ AND F.DATA BETWEEN :PDATA1 AND :PDATA2
    INTO )");
    s += withPeriod(kPrintoutInto, QStringLiteral(":ROKMC, "));
    s += QStringLiteral("\n  DO SUSPEND;\nEND#\n");
    return c.fill(s);
}

} // namespace server
