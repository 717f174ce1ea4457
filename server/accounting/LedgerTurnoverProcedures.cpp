// Turnovers of the ledger of a year, account names, the settlement-account
// kind of an account, the register summary rows and the lines of a document.

#include "server/accounting/AccountingProcedureTexts.h"

namespace server {

// PREJ of 0 or more reads that one REJ, -1 gives a row per account and REJ, and -2 gives one row
// per account over all of them. Another negative value or null returns no rows.
QString WydrFkProcedure(const ProcContext& c) {
    // One grouped read per kind of PREJ; names from the month's balances.
    auto loop = [](const char* rej, const char* where, const char* group) {
        // The amounts are summed in the inner select before the names are joined, so the join
        // cannot inflate them. An account without a balance row for the month stays in the list
        // with null NAZWA, TYP and K_SYNT.
        return QStringLiteral(
                   "    FOR SELECT G.KONTO, G.REJ, G.WN, G.MA, M.NAZWA, M.TYP, M.K_SYNT\n"
                   "      FROM (SELECT KONTO, %1 AS REJ, SUM(KWOTA_WN) AS WN, SUM(KWOTA_MA) AS MA\n"
                   "            FROM FK_{Y} WHERE ROKMC = :PROKMC AND TYP_FK = '1'%2 GROUP BY %3) G\n"
                   "      LEFT JOIN FKMIES{Y} M ON M.KONTO = G.KONTO AND M.ROKMC = :PROKMC\n"
                   "      INTO :KONTO, :REJ, :KWOTA_WN, :KWOTA_MA, :NAZWAKONTA, :TYP, :K_SYNT\n"
                   "    DO SUSPEND;\n")
            .arg(QLatin1String(rej), QLatin1String(where), QLatin1String(group));
    };
    QString s = QStringLiteral(R"(CREATE OR ALTER PROCEDURE P_WYDRFK{Y} (PROKMC VARCHAR(7), PREJ DOM_INT)
RETURNS (KONTO {KONTO}, REJ DOM_INT, KWOTA_WN NUMERIC(12,2), KWOTA_MA NUMERIC(12,2),
  NAZWAKONTA VARCHAR({NAZWA}), TYP CHAR(1), K_SYNT {KONTO})
AS
BEGIN
  IF (PREJ >= 0) THEN
)");
    // Each loop text is a single FOR SELECT statement, which lets it stand as an IF branch without
    // BEGIN and END.
    s += loop("REJ", " AND REJ = :PREJ", "KONTO, REJ");
    s += QStringLiteral("  ELSE IF (PREJ = -1) THEN\n");
    s += loop("REJ", "", "KONTO, REJ");
    s += QStringLiteral("  ELSE IF (PREJ = -2) THEN\n");
    // REJ is left out of the grouping here, and the typed null keeps the column list the same for
    // the shared INTO.
    s += loop("CAST(NULL AS INTEGER)", "", "KONTO");
    s += QStringLiteral("END#\n");
    return c.fill(s);
}

// For example, WN0 500, MA0 300, month 100 and 50, first-period opening 200 and 0: OBROTY_WN is
// 500 - 200 + 100 = 400 and OBROTY_MA 300 - 0 + 50 = 350. The closing sums 600 and 350 leave
// SALDO_WN 250 and SALDO_MA 0. A blank or null PLIKE lists all accounts of the month and shows the
// opening balance on both sides as stored; with a pattern it is netted to one side. PLIKE gets no
// wildcards added.
QString FkObrotyProcedure(const ProcContext& c) {
    // The last two IFs must follow the general split, since they override it. With XW 0 and XM -40
    // the split first gives SALDO_WN 40; the override turns that into SALDO_MA -40 and SALDO_WN 0,
    // so a negative amount stays on its own side.
    return c.fill(QStringLiteral(
        R"(CREATE OR ALTER PROCEDURE P_FKOBROTY{Y} (PROKMC VARCHAR(7), PROKMC1 VARCHAR(7), PLIKE VARCHAR(25))
RETURNS (ROKMC VARCHAR(7), KONTO {KONTO}, K_SYNT {KONTO}, NAZWA VARCHAR({NAZWA}),
  BO_WN NUMERIC(12,2), BO_MA NUMERIC(12,2), OBROTY_WN NUMERIC(12,2), OBROTY_MA NUMERIC(12,2),
  KWOTA_WN NUMERIC(12,2), KWOTA_MA NUMERIC(12,2), SALDO_WN NUMERIC(12,2), SALDO_MA NUMERIC(12,2), TYP CHAR(1))
AS
DECLARE VARIABLE VMASKA VARCHAR(25);
DECLARE VARIABLE W0 NUMERIC(15,2);
DECLARE VARIABLE M0 NUMERIC(15,2);
DECLARE VARIABLE W1 NUMERIC(15,2);
DECLARE VARIABLE M1 NUMERIC(15,2);
DECLARE VARIABLE BW NUMERIC(15,2);
DECLARE VARIABLE BM NUMERIC(15,2);
DECLARE VARIABLE XW NUMERIC(15,2);
DECLARE VARIABLE XM NUMERIC(15,2);
DECLARE VARIABLE D NUMERIC(15,2);
BEGIN
  VMASKA = TRIM(TRAILING FROM COALESCE(PLIKE, ''));
  FOR SELECT ROKMC, KONTO, K_SYNT, NAZWA, TYP,
      COALESCE(KWOTA_WN0, 0), COALESCE(KWOTA_MA0, 0), COALESCE(KWOTA_WN, 0), COALESCE(KWOTA_MA, 0)
    FROM FKMIES{Y}
    WHERE ROKMC = :PROKMC AND (:VMASKA = '' OR KONTO LIKE :VMASKA)
    INTO :ROKMC, :KONTO, :K_SYNT, :NAZWA, :TYP, :W0, :M0, :W1, :M1
  DO
  BEGIN
    -- An account without a row in the first period has no opening balance.
    BW = 0;
    BM = 0;
    SELECT COALESCE(KWOTA_WN0, 0), COALESCE(KWOTA_MA0, 0) FROM FKMIES{Y}
      WHERE KONTO = :KONTO AND ROKMC = :PROKMC1 INTO :BW, :BM;
    KWOTA_WN = W1;
    KWOTA_MA = M1;
    OBROTY_WN = W0 - BW + W1;
    OBROTY_MA = M0 - BM + M1;
    IF (VMASKA = '') THEN
    BEGIN
      BO_WN = BW;
      BO_MA = BM;
    END
    ELSE
    BEGIN
      D = BW - BM;
      IF (D >= 0) THEN BEGIN BO_WN = D; BO_MA = 0; END
      ELSE BEGIN BO_MA = -D; BO_WN = 0; END
    END
    XW = W0 + W1;
    XM = M0 + M1;
    D = XW - XM;
    IF (D >= 0) THEN BEGIN SALDO_WN = D; SALDO_MA = 0; END
    ELSE BEGIN SALDO_MA = -D; SALDO_WN = 0; END
    IF (XW = 0 AND XM < 0) THEN BEGIN SALDO_MA = XM; SALDO_WN = 0; END
    IF (XW < 0 AND XM = 0) THEN BEGIN SALDO_WN = XW; SALDO_MA = 0; END
    SUSPEND;
  END
END#
)"));
}

// Returns exactly one row even when the account is not found, because SUSPEND runs in either case;
// a null KONTO then tells the caller that there was no match.
QString NkFkMiesProcedure(const ProcContext& c) {
    return c.fill(
        QStringLiteral(R"(CREATE OR ALTER PROCEDURE P_NKFKMIES{Y} (PKONTO {KONTO}, PROKMC VARCHAR(7))
RETURNS (KONTO {KONTO}, NAZWA VARCHAR({NAZWA}))
AS
BEGIN
  KONTO = NULL;
  NAZWA = NULL;
  SELECT FIRST 1 KONTO, NAZWA FROM FKMIES{Y} WHERE KONTO = :PKONTO AND ROKMC = :PROKMC INTO :KONTO, :NAZWA;
  SUSPEND;
END#
)"));
}

// Works like P_NKFKMIES, with one row of nulls for an unknown account, but reads the account
// table, which has no month, and returns RO_KONTA as TYP.
QString NKontaProcedure(const ProcContext& c) {
    return c.fill(QStringLiteral(R"(CREATE OR ALTER PROCEDURE P_NKONTA{Y} (PKONTO {KONTO})
RETURNS (KONTO {KONTO}, NAZWAKONTA VARCHAR({NAZWA}), TYP CHAR(1))
AS
BEGIN
  KONTO = NULL;
  NAZWAKONTA = NULL;
  TYP = NULL;
  SELECT FIRST 1 KONTO, NAZWA, RO_KONTA FROM KONTA{Y} WHERE KONTO = :PKONTO INTO :KONTO, :NAZWAKONTA, :TYP;
  SUSPEND;
END#
)"));
}

// For '201-15' the lookups are '201-15', '201-1', '201-', '201' and '20', ending at the first hit.
// The KONTO returned is the prefix that matched, not the argument. FOUND is cleared on each pass
// because a select without a row would not change it. An account of fewer than two characters is
// not looked up, and without a match the single row holds nulls.
QString TkrProcedure(const ProcContext& c) {
    // The account itself first, then ever shorter prefixes down to two characters.
    return c.fill(QStringLiteral(R"(CREATE OR ALTER PROCEDURE P_TKR (PKONTO {KONTO})
RETURNS (KONTO {KONTO}, PKWK DOM_INT, SZER DOM_INT, TYP CHAR(1))
AS
DECLARE VARIABLE V {KONTO};
DECLARE VARIABLE N INTEGER;
DECLARE VARIABLE FOUND INTEGER;
BEGIN
  KONTO = NULL; PKWK = NULL; SZER = NULL; TYP = NULL;
  V = TRIM(TRAILING FROM COALESCE(PKONTO, ''));
  N = CHAR_LENGTH(V);
  WHILE (N > 1) DO
  BEGIN
    FOUND = 0;
    SELECT FIRST 1 KONTO, TYP, SZER_KODU, PKWK, 1 FROM TKR WHERE KONTO = :V
      INTO :KONTO, :TYP, :SZER, :PKWK, :FOUND;
    N = N - 1;
    IF (FOUND = 1) THEN LEAVE;
    V = SUBSTRING(V FROM 1 FOR N);
  END
  SUSPEND;
END#
)"));
}

namespace {
// Insert-or-update of a summary row: PDODAJ 0 sets, 1 adds, others leave it.
QString summaryRowProcedure(const QString& header, const QString& table, const QString& key,
                            const QString& insertColumns, const QString& insertValues,
                            const QString& extraSet) {
    // A missing row is inserted whatever PDODAJ holds; the mode matters only for an existing one.
    // With 100 stored and PWN 30, mode 0 leaves 30 and mode 1 leaves 130. The extra set text
    // follows the last assignment directly, so it must be empty or start with a comma.
    QString s = header;
    s += QStringLiteral(R"(
AS
BEGIN
  IF (NOT EXISTS(SELECT 1 FROM %T WHERE %K)) THEN
    INSERT INTO %T (%C) VALUES (%V);
  ELSE IF (PDODAJ = 0) THEN
    UPDATE %T SET KWOTA_WN = :PWN, KWOTA_MA = :PMA%X WHERE %K;
  ELSE IF (PDODAJ = 1) THEN
    UPDATE %T SET KWOTA_WN = COALESCE(KWOTA_WN, 0) + :PWN, KWOTA_MA = COALESCE(KWOTA_MA, 0) + :PMA%X WHERE %K;
END#
)");
    // The replacements run one after another over the whole text, so an argument must not contain
    // a mark that is replaced later. Brace marks may stay, as the callers fill them afterwards.
    s.replace(QStringLiteral("%T"), table).replace(QStringLiteral("%K"), key);
    s.replace(QStringLiteral("%C"), insertColumns).replace(QStringLiteral("%V"), insertValues);
    return s.replace(QStringLiteral("%X"), extraSet);
}
} // namespace

// REJ and KONTO are part of the key, so each account has its own row per month and REJ, and an
// update touches only the two amounts.
QString AktKsGlProcedure(const ProcContext& c) {
    return c.fill(summaryRowProcedure(
        QStringLiteral(
            "CREATE OR ALTER PROCEDURE P_AKTKS_GL{Y} (PROKMC VARCHAR(7), PREJ DOM_INT, PKONTO {KONTO},\n"
            "  PWN NUMERIC(12,2), PMA NUMERIC(12,2), PDODAJ DOM_INT)"),
        QStringLiteral("KS_GL{Y}"), QStringLiteral("ROKMC = :PROKMC AND REJ = :PREJ AND KONTO = :PKONTO"),
        QStringLiteral("ROKMC, REJ, KONTO, KWOTA_WN, KWOTA_MA"),
        QStringLiteral(":PROKMC, :PREJ, :PKONTO, :PWN, :PMA"), QString()));
}

// LP is not part of the key: a call with a different PLP overwrites LP in the existing row, in
// modes 0 and 1, instead of adding a second row.
QString AktFkSuRejProcedure(const ProcContext& c) {
    return c.fill(summaryRowProcedure(
        QStringLiteral(
            "CREATE OR ALTER PROCEDURE P_AKTFKSUREJ (PROKMC VARCHAR(7), PREJ DOM_INT, PLP DOM_INT,\n"
            "  PWN NUMERIC(12,2), PMA NUMERIC(12,2), PDODAJ DOM_INT)"),
        QStringLiteral("FKSUREJ"), QStringLiteral("ROKMC = :PROKMC AND REJ = :PREJ"),
        QStringLiteral("ROKMC, REJ, LP, KWOTA_WN, KWOTA_MA"),
        QStringLiteral(":PROKMC, :PREJ, :PLP, :PWN, :PMA"), QStringLiteral(", LP = :PLP")));
}

QString Fk1RekProcedure(const ProcContext& c) {
    // Each column here must also be declared under the same name in RETURNS, because the INTO list
    // is derived from this text.
    const QString columns = QStringLiteral(
        "KLUCZ, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, KWOTA_WALUTA, KURS, SYM_WAL, TYP_FK,\n"
        "      NR_DOWODU, NUMFAK, NUMPOFAK, NR_DOK, ZLECENIE, DATA, DATA_FAKTURY, DATA_WPLYWU, DATA_FAKOR,\n"
        "      DATA_ZAPL, TERM_ZAPL, TRESC, KOMPENSATA, KOD, LP_DZIENNIK, RODZ_REK, KOMPUTER, OPERATOR,\n"
        "      KOL_REJ, NR_PACZKI, WSK, ROBR, SYMBOL_DOK, KSIEGOWANE");
    // Turns 'KLUCZ, ROKMC' into ':KLUCZ, :ROKMC'. Names that start a new line follow a comma and a
    // line break, which the ', ' replacement misses, so they are handled by the exact break and
    // six blanks. The first name has no separator before it and gets its colon last.
    QString into = columns;
    into.replace(QStringLiteral("\n      "), QStringLiteral("\n      :"));
    into.replace(QStringLiteral(", "), QStringLiteral(", :"));
    into.prepend(u':');
    // A positive PPACZKA returns the lines of that package and ignores PKLUCZ; 0 returns the line
    // with that PKLUCZ. A negative or null PPACZKA gives no rows.
    QString s = QStringLiteral(R"(CREATE OR ALTER PROCEDURE P_FK1REK{Y} (PPACZKA DOM_INT, PKLUCZ DOM_INT)
RETURNS (KLUCZ DOM_INT, ROKMC VARCHAR(7), REJ DOM_INT, LP_REJ DOM_INT, KONTO {KONTO},
  KWOTA_WN NUMERIC(12,2), KWOTA_MA NUMERIC(12,2), KWOTA_WALUTA NUMERIC(10,2), KURS NUMERIC(10,5),
  SYM_WAL VARCHAR(3), TYP_FK CHAR(1), NR_DOWODU {NRFA}, NUMFAK {NRFA}, NUMPOFAK {NRFA}, NR_DOK {NRFA},
  ZLECENIE {NRFA}, DATA DATE, DATA_FAKTURY DATE, DATA_WPLYWU DATE, DATA_FAKOR DATE, DATA_ZAPL DATE,
  TERM_ZAPL DATE, TRESC VARCHAR({TRESC}), KOMPENSATA VARCHAR(5), KOD DOM_INT, LP_DZIENNIK DOM_INT,
  RODZ_REK DOM_INT, KOMPUTER DOM_INT, OPERATOR VARCHAR(12), KOL_REJ DOM_INT, NR_PACZKI DOM_INT,
  WSK DOM_INT, ROBR DOM_INT, SYMBOL_DOK VARCHAR(5), KSIEGOWANE CHAR(1))
AS
BEGIN
  IF (PPACZKA > 0) THEN
    FOR SELECT %COLUMNS%
      FROM FK_{Y} WHERE NR_PACZKI = :PPACZKA
      INTO %INTO%
    DO SUSPEND;
  ELSE IF (PPACZKA = 0) THEN
    FOR SELECT %COLUMNS%
      FROM FK_{Y} WHERE KLUCZ = :PKLUCZ
      INTO %INTO%
    DO SUSPEND;
END#
)");
    s.replace(QStringLiteral("%COLUMNS%"), columns).replace(QStringLiteral("%INTO%"), into);
    return c.fill(s);
}

} // namespace server
