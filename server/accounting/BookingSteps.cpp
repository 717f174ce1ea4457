/*
 * Builds pieces of PSQL text that a booking procedure pastes into its body; nothing is run against
 * the database here. The pieces pass values through variables of the procedure that holds them,
 * such as SYMBOL, PROKMC, KONTO, WN, MA and NAZWA, so those have to be declared and set before a
 * piece is reached. The account name piece belongs before the turnover piece, which may write
 * NAZWA into a new row. The marks {Y}, {KONTO} and {NAZWA} stay in the text for the caller to
 * fill.
 */
#include "server/accounting/BookingSteps.h"

namespace server::booking {

// LNAZWA has room for 15 characters, so symbol, register, underscore, year and month must fit:
// KP12_202403 takes 11. CLICZ is text so that the number assigned to it can be padded with zeros.
QString CounterDeclarations() {
    return QStringLiteral("DECLARE VARIABLE LNAZWA VARCHAR(15);\n"
                          "DECLARE VARIABLE TYPL VARCHAR(1);\n"
                          "DECLARE VARIABLE LKLUCZ INTEGER;\n"
                          "DECLARE VARIABLE LICZ INTEGER;\n"
                          "DECLARE VARIABLE WZOR VARCHAR(80);\n"
                          "DECLARE VARIABLE SZER INTEGER;\n"
                          "DECLARE VARIABLE P INTEGER;\n"
                          "DECLARE VARIABLE CLICZ VARCHAR(20);\n");
}

// With symbol KP, register 12, year 2024 and a counter at 41, the name is KP12_2024, the next
// number 42, and a pattern holding LICZ4 makes it 0042, so NUMER becomes KP0042, plus /12 when the
// suffix applies. A missing counter row starts at 1. One digit after LICZ is read, so the width is
// at most 9.
QString CounterSql(const QString& reg, const QString& date, RegisterSuffix suffix) {
    // The counter runs per register and year, or per month with numbering
    // method 1; the number is padded to the width the kind's pattern gives
    // after LICZ. Drawn inside the caller's transaction: two workstations
    // drawing at once meet on the counter row.
    QString s = QStringLiteral(R"(      LNAZWA = SYMBOL || %REJ% || '_' || SUBSTRING(PROKMC FROM 1 FOR 4);
      TYPL = 'R';
      IF (METODANR = 1) THEN
      BEGIN
        LNAZWA = LNAZWA || SUBSTRING(PROKMC FROM 6 FOR 2);
        TYPL = 'M';
      END
      LKLUCZ = NULL; LICZ = NULL;
      SELECT FIRST 1 KLUCZ, LICZNIK FROM LICZNIKDOK
        WHERE ROK = :ROK AND NAZWA = :LNAZWA AND RDOK = :SYMBOL AND REJ = :%REJ%
        ORDER BY KLUCZ
        INTO :LKLUCZ, :LICZ;
      LICZ = COALESCE(LICZ, 0) + 1;
      IF (LKLUCZ IS NULL) THEN
        INSERT INTO LICZNIKDOK (ROK, NAZWA, RDOK, REJ, MAG, MC, DATA, LICZNIK, TYP, TYPLICZ)
        VALUES (:ROK, :LNAZWA, :SYMBOL, :%REJ%, '', CAST(SUBSTRING(:PROKMC FROM 6 FOR 2) AS INTEGER), :%DATE%, :LICZ,
                'RK', :TYPL);
      ELSE
        UPDATE LICZNIKDOK SET LICZNIK = :LICZ WHERE KLUCZ = :LKLUCZ;
      WZOR = COALESCE((SELECT FIRST 1 WZOR FROM DOK_KASY WHERE SYMBOL = :SYMBOL), '');
      SZER = 0;
      P = POSITION('LICZ' IN WZOR);
      IF (P > 0 AND SUBSTRING(WZOR FROM P + 4 FOR 1) BETWEEN '0' AND '9') THEN
        SZER = CAST(SUBSTRING(WZOR FROM P + 4 FOR 1) AS INTEGER);
      CLICZ = LICZ;
      -- a counter wider than the pattern keeps all its digits
      IF (CHAR_LENGTH(CLICZ) < SZER) THEN CLICZ = LPAD(CLICZ, SZER, '0');
      NUMER = SYMBOL || CLICZ%SUFFIX%;
)");
    // reg must be a bare variable name: the text uses it as it is in PSQL expressions and puts a
    // colon before it inside SQL statements.
    s.replace(QStringLiteral("%REJ%"), reg);
    s.replace(QStringLiteral("%DATE%"), date);
    // The pattern is known only when the procedure runs, so WhenPattern writes the test into the
    // SQL instead of deciding here. reg is joined in directly, as the %REJ% marks have already
    // been replaced.
    s.replace(QStringLiteral("%SUFFIX%"),
              suffix == RegisterSuffix::Always
                  ? QStringLiteral(" || '/' || ") + reg
                  : QStringLiteral(" || IIF(POSITION('[REJ' IN WZOR) > 0, '/' || ") + reg +
                        QStringLiteral(", '')"));
    return s;
}

// NAZWA is emptied first because a SELECT INTO without a row would keep the previous account's
// name; the COALESCE covers a row whose name is null.
QString AccountNameSql() {
    return QStringLiteral("        NAZWA = '';\n"
                          "        SELECT FIRST 1 NAZWA FROM P_DANEOKONCIE(:KONTO) INTO :NAZWA;\n"
                          "        NAZWA = COALESCE(NAZWA, '');\n");
}

// ROW_COUNT speaks of the statement just before it, so nothing may come between the UPDATE and the
// test. WN and MA must not be null, or the sums turn null. A new row takes the first three
// characters of the account as K_SYNT: 201-1-5 gives 201.
QString TurnoverSql() {
    return QStringLiteral(
        "        UPDATE FKMIES{Y} SET KWOTA_WN = COALESCE(KWOTA_WN, 0) + :WN, KWOTA_MA = COALESCE(KWOTA_MA, "
        "0) + :MA\n"
        "          WHERE KONTO = :KONTO AND ROKMC = :PROKMC;\n"
        "        IF (ROW_COUNT = 0) THEN\n"
        "          INSERT INTO FKMIES{Y} (KONTO, NAZWA, ROKMC, KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA, "
        "K_SYNT, TYP)\n"
        "          VALUES (:KONTO, SUBSTRING(:NAZWA FROM 1 FOR {NAZWA}), :PROKMC, 0, 0, :WN, :MA,\n"
        "                  SUBSTRING(:KONTO FROM 1 FOR 3), 'R');\n");
}

// ReversalSql also reads PROKMC, which is not declared here and has to come from the procedure.
QString ReversalDeclarations() {
    return QStringLiteral("DECLARE VARIABLE RKLUCZ INTEGER;\n"
                          "DECLARE VARIABLE RKONTO {KONTO};\n"
                          "DECLARE VARIABLE RWN NUMERIC(15,4);\n"
                          "DECLARE VARIABLE RMA NUMERIC(15,4);\n"
                          "DECLARE VARIABLE RROKMC VARCHAR(7);\n"
                          "DECLARE VARIABLE RREJ INTEGER;\n"
                          "DECLARE VARIABLE RSUMA INTEGER;\n");
}

// The row lock is held until the transaction ends. Registers without a row of their own all wait
// on the single WERSJA row.
QString RegisterLockSql(const QString& reg) {
    return QStringLiteral("  LOCKREJ = NULL;\n"
                          "  SELECT REJ FROM REJESTRY WHERE REJ = :%1 WITH LOCK INTO :LOCKREJ;\n"
                          "  IF (LOCKREJ IS NULL) THEN\n"
                          "    SELECT LP FROM WERSJA WHERE LP = 1 WITH LOCK INTO :LOCKREJ;\n")
        .arg(reg);
}

// condition is pasted as it stands into the WHERE over FK_{Y}, so it names that table's columns
// and gives variables a colon. A line without a month is taken from the turnover of PROKMC. If a
// ledger sum holds 500 and the line is 500, the sum row drops to 0 and is deleted; the register's
// FKSUREJ row goes only when its LP and both amounts are 0 and no KS_GL row of that month and
// register is left.
QString ReversalSql(const QString& condition) {
    // A line already posted to the general ledger is in that ledger's sums
    // of its register and month (balance accounts only, as the posting
    // rebuilds them): it leaves them too, and a sum row left with nothing in
    // it goes, so that the ledger shows what it showed before the booking.
    return QStringLiteral(
               R"(    FOR SELECT KLUCZ, KONTO, COALESCE(KWOTA_WN, 0), COALESCE(KWOTA_MA, 0), ROKMC, REJ,
               IIF(TYP_FK = '1' AND KSIEGOWANE = 'T', 1, 0)
        FROM FK_{Y}
        WHERE %COND%
        INTO :RKLUCZ, :RKONTO, :RWN, :RMA, :RROKMC, :RREJ, :RSUMA
    DO
    BEGIN
      UPDATE FKMIES{Y} SET KWOTA_WN = COALESCE(KWOTA_WN, 0) - :RWN, KWOTA_MA = COALESCE(KWOTA_MA, 0) - :RMA
        WHERE KONTO = :RKONTO AND ROKMC = COALESCE(:RROKMC, :PROKMC);
      IF (RSUMA = 1 AND NOT EXISTS (SELECT 1 FROM FKMIES{Y} M WHERE M.ROKMC = :RROKMC AND M.KONTO = :RKONTO
          AND M.TYP = 'P')) THEN
      BEGIN
        UPDATE KS_GL{Y} SET KWOTA_WN = COALESCE(KWOTA_WN, 0) - :RWN, KWOTA_MA = COALESCE(KWOTA_MA, 0) - :RMA
          WHERE ROKMC = :RROKMC AND REJ = :RREJ AND KONTO = :RKONTO;
        DELETE FROM KS_GL{Y} WHERE ROKMC = :RROKMC AND REJ = :RREJ AND KONTO = :RKONTO
          AND COALESCE(KWOTA_WN, 0) = 0 AND COALESCE(KWOTA_MA, 0) = 0;
        UPDATE FKSUREJ SET KWOTA_WN = COALESCE(KWOTA_WN, 0) - :RWN, KWOTA_MA = COALESCE(KWOTA_MA, 0) - :RMA
          WHERE ROKMC = :RROKMC AND REJ = :RREJ;
        DELETE FROM FKSUREJ WHERE ROKMC = :RROKMC AND REJ = :RREJ AND COALESCE(LP, 0) = 0
          AND COALESCE(KWOTA_WN, 0) = 0 AND COALESCE(KWOTA_MA, 0) = 0
          AND NOT EXISTS (SELECT 1 FROM KS_GL{Y} G WHERE G.ROKMC = :RROKMC AND G.REJ = :RREJ);
      END
      DELETE FROM FK_{Y} WHERE KLUCZ = :RKLUCZ;
    END
)")
        .replace(QStringLiteral("%COND%"), condition);
}

} // namespace server::booking
