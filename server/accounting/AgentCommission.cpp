// Sales agents' invoices and commission. An invoice's settlement items carry
// its agent and the agent's effective percent for the period; commission is
// paid on what the customers paid, unless they paid later than the delay
// rules allow for the invoice's payment term.
#include "server/accounting/AgentCommission.h"

#include "core/params/InstallationProfile.h"
#include "schema/procedures/ScriptSubmission.h"
#include "server/accounting/SettlementSql.h"

namespace server {

namespace agents {

using settlements::WithTypes;

QString P_AKWI1FA() {
    // From an invoice's second payment on, its gross and net are 0, so that
    // sums over the result count each invoice once. An invoice without
    // payments has no payment date or percent.
    return WithTypes(QStringLiteral(
        "CREATE OR ALTER PROCEDURE P_AKWI1FA (PAKWI VARCHAR(4), PDATA1 DATE, PDATA2 DATE)\n"
        "RETURNS (KOD DOM_INT, NAZWA VARCHAR(50), DATA_FAKTURY DATE, NUMFAK {NRFA}, TERM_ZAPL DATE,\n"
        "  WARTOSC NUMERIC(12,2), NETTO NUMERIC(12,2), ZAPLATA NUMERIC(12,2), DATA_ZAPL DATE, DOW_ZAPL "
        "{NRFA},\n"
        "  PROCENT NUMERIC(12,4))\n"
        "AS\n"
        "DECLARE VARIABLE XN DOM_INT;\n"
        "BEGIN\n"
        "  FOR SELECT KOD, DATA_FAKTURY, NUMFAK, TERM_ZAPL, WARTOSC, NETTO FROM REJSPRZ\n"
        "      WHERE AKWIZYTOR = :PAKWI AND DATA_FAKTURY BETWEEN :PDATA1 AND :PDATA2\n"
        "      ORDER BY DATA_FAKTURY, NUMFAK\n"
        "      INTO :KOD, :DATA_FAKTURY, :NUMFAK, :TERM_ZAPL, :WARTOSC, :NETTO\n"
        "  DO\n"
        "  BEGIN\n"
        "    NAZWA = NULL;\n"
        "    SELECT NAZWA FROM KARTOD WHERE KOD = :KOD INTO :NAZWA;\n"
        "    XN = 0;\n"
        "    FOR SELECT ZAPLATA, DATA_ZAPL, DOW_ZAPL, PROCENT FROM ZAPLATY\n"
        "        WHERE NUMFAK = :NUMFAK AND KOD = :KOD AND DATA_FAKTURY = :DATA_FAKTURY AND ROBR = 2\n"
        "        ORDER BY DATA_ZAPL\n"
        "        INTO :ZAPLATA, :DATA_ZAPL, :DOW_ZAPL, :PROCENT\n"
        "    DO\n"
        "    BEGIN\n"
        "      XN = XN + 1;\n"
        "      IF (XN > 1) THEN\n"
        "      BEGIN\n"
        "        WARTOSC = 0;\n"
        "        NETTO = 0;\n"
        "      END\n"
        "      SUSPEND;\n"
        "    END\n"
        "    IF (XN = 0) THEN\n"
        "    BEGIN\n"
        "      ZAPLATA = 0;\n"
        "      DOW_ZAPL = '';\n"
        "      DATA_ZAPL = NULL;\n"
        "      PROCENT = NULL;\n"
        "      SUSPEND;\n"
        "    END\n"
        "  END\n"
        "END"));
}

QString P_AKWIPROW() {
    // The commission of the period's net sales, as an effective percent put
    // on every settlement item of the agent's invoices of the period. An
    // agent without net sales gets 0.
    return WithTypes(QStringLiteral(
        "CREATE OR ALTER PROCEDURE P_AKWIPROW (PDATA1 DATE, PDATA2 DATE)\n"
        "AS\n"
        "DECLARE VARIABLE XID VARCHAR(4);\n"
        "DECLARE VARIABLE XW1 DOUBLE PRECISION;\n"
        "DECLARE VARIABLE XP1 DOUBLE PRECISION;\n"
        "DECLARE VARIABLE XW2 DOUBLE PRECISION;\n"
        "DECLARE VARIABLE XP2 DOUBLE PRECISION;\n"
        "DECLARE VARIABLE XNETTO NUMERIC(18,4);\n"
        "DECLARE VARIABLE XPROW DOUBLE PRECISION;\n"
        "DECLARE VARIABLE XPROC NUMERIC(18,4);\n"
        "DECLARE VARIABLE XKOD DOM_INT;\n"
        "DECLARE VARIABLE XDATA DATE;\n"
        "DECLARE VARIABLE XNUMFAK {NRFA};\n"
        "BEGIN\n"
        "  FOR SELECT ID, COALESCE(WARTOSC1, 0), COALESCE(PROCENT1, 0), COALESCE(WARTOSC2, 0), "
        "COALESCE(PROCENT2, 0)\n"
        "      FROM AKWIZYTOR INTO :XID, :XW1, :XP1, :XW2, :XP2\n"
        "  DO\n"
        "  BEGIN\n"
        "    SELECT COALESCE(SUM(NETTO), 0) FROM REJSPRZ\n"
        "      WHERE AKWIZYTOR = :XID AND FANO = 0 AND DATA_FAKTURY BETWEEN :PDATA1 AND :PDATA2\n"
        "      INTO :XNETTO;\n"
        "    IF (XNETTO > XW2) THEN\n"
        "      XPROW = XP1 * XW1 / 100.00 + (XNETTO - XW1) * XP2 / 100.00;\n"
        "    ELSE\n"
        "      XPROW = XNETTO * XP1 / 100.00;\n"
        "    XPROW = ROUND(XPROW * 10000) / 10000.0000;\n"
        "    XPROC = 0;\n"
        "    IF (XNETTO <> 0) THEN XPROC = XPROW * 100 / XNETTO;\n"
        "    FOR SELECT KOD, DATA_FAKTURY, NUMFAK FROM REJSPRZ\n"
        "        WHERE AKWIZYTOR = :XID AND FANO = 0 AND DATA_FAKTURY BETWEEN :PDATA1 AND :PDATA2\n"
        "        INTO :XKOD, :XDATA, :XNUMFAK\n"
        "    DO\n"
        "      UPDATE ZAPLATY SET AKWIZYTOR = :XID, PROCENT = :XPROC\n"
        "        WHERE NUMFAK = :XNUMFAK AND KOD = :XKOD AND DATA_FAKTURY = :XDATA AND ROBR = 2;\n"
        "  END\n"
        "END"));
}

QString P_AKWIROZLICZ() {
    // The period's payments are read in one pass over their pages, each with
    // the percent of its invoice's own item, and then sorted by agent,
    // customer and invoice; the register row of an invoice is read once, at
    // its first payment. Read agent by agent, the payments and the register
    // pages went through the page cache once per agent.
    return WithTypes(QStringLiteral(
        "CREATE OR ALTER PROCEDURE P_AKWIROZLICZ (PDATA1 DATE, PDATA2 DATE)\n"
        "RETURNS (ID VARCHAR(4), KOD DOM_INT, DATA_FAKTURY DATE, NUMFAK {NRFA}, NETTO NUMERIC(10,2),\n"
        "  BRUTTO NUMERIC(10,2), ZAPLATA NUMERIC(10,2), DATA_ZAPL DATE, DOW_ZAPL {NRFA}, DNI DOM_INT,\n"
        "  TERM_ZAPL DATE, PROWIZJA NUMERIC(10,2))\n"
        "AS\n"
        "DECLARE VARIABLE XKOD2 DOM_INT;\n"
        "DECLARE VARIABLE XKODR DOM_INT;\n"
        "DECLARE VARIABLE XIDP VARCHAR(4);\n"
        "DECLARE VARIABLE XKODP DOM_INT;\n"
        "DECLARE VARIABLE XNUMFAKP {NRFA};\n"
        "DECLARE VARIABLE XPROCF NUMERIC(18,4);\n"
        "DECLARE VARIABLE XPROC NUMERIC(18,4);\n"
        "DECLARE VARIABLE XBRUTTO NUMERIC(18,4);\n"
        "DECLARE VARIABLE XNET NUMERIC(18,4);\n"
        "DECLARE VARIABLE XZAPL NUMERIC(18,4);\n"
        "DECLARE VARIABLE XPROW NUMERIC(18,4);\n"
        "DECLARE VARIABLE XTERM DOM_INT;\n"
        "DECLARE VARIABLE XZWLOKA DOM_INT;\n"
        "BEGIN\n"
        // No rule can refuse a payment no later than the least delay allowed.
        "  SELECT MIN(DNI_ZWLOKI) FROM AKWIOKR INTO :XZWLOKA;\n"
        "  BRUTTO = 0; NETTO = 0;\n"
        // The percent is read in the inner select, before the sort, which then
        // carries one value rather than the item's whole row. The agent is
        // joined through expressions on both sides, so that neither index
        // serves the join: the engine hashes the few agents once instead of
        // looking one up for every payment, and the payments are not read
        // agent by agent through the agent's index.
        "  FOR SELECT ID, KOD, KOD2, DATA_FAKTURY, NUMFAK, TERM_ZAPL, ZAPLATA, DATA_ZAPL, DOW_ZAPL, "
        "PROCENT\n"
        "      FROM (SELECT A.ID, Z.KOD, COALESCE(Z.KOD2, 0) KOD2, Z.DATA_FAKTURY, Z.NUMFAK, "
        "Z.TERM_ZAPL,\n"
        "          Z.ZAPLATA, Z.DATA_ZAPL, Z.DOW_ZAPL, Z.KLUCZ,\n"
        "          (SELECT FIRST 1 COALESCE(P.PROCENT, 0) FROM ZAPLATY P\n"
        "            WHERE P.NUMFAK = Z.NUMFAK AND P.KOD = Z.KOD AND P.DATA_FAKTURY = Z.DATA_FAKTURY\n"
        "              AND P.ROBR = 2 AND P.WARTOSC <> 0) PROCENT\n"
        "        FROM ZAPLATY Z\n"
        "        JOIN AKWIZYTOR A ON A.ID || '' = Z.AKWIZYTOR || ''\n"
        "        WHERE Z.ROBR = 2 AND Z.DATA_ZAPL BETWEEN :PDATA1 AND :PDATA2 AND Z.ZAPLATA <> 0) D\n"
        "      ORDER BY ID, KOD, NUMFAK, DATA_FAKTURY, DATA_ZAPL, KLUCZ\n"
        "      INTO :ID, :KOD, :XKOD2, :DATA_FAKTURY, :NUMFAK, :TERM_ZAPL, :XZAPL, :DATA_ZAPL, "
        ":DOW_ZAPL,\n"
        "        :XPROCF\n"
        "  DO\n"
        "  BEGIN\n"
        "    ZAPLATA = XZAPL;\n"
        "    XKODR = KOD;\n"
        "    IF (XKOD2 <> 0) THEN XKODR = XKOD2;\n"
        "    IF (XIDP IS DISTINCT FROM ID OR KOD IS DISTINCT FROM XKODP\n"
        "        OR NUMFAK IS DISTINCT FROM XNUMFAKP) THEN\n"
        "    BEGIN\n"
        "      XIDP = ID; XKODP = KOD; XNUMFAKP = NUMFAK;\n"
        "      XPROC = COALESCE(XPROCF, 0); XBRUTTO = 0; XNET = 0;\n"
        "      SELECT FIRST 1 COALESCE(WARTOSC, 0), COALESCE(NETTO, 0) FROM REJSPRZ\n"
        "        WHERE NUMFAK = :NUMFAK AND DATA_FAKTURY = :DATA_FAKTURY AND KOD = :XKODR\n"
        "        INTO :XBRUTTO, :XNET;\n"
        "    END\n"
        // Days late and the payment term, counted as P_DniD1D2 counts them
        // (0 unless the second date is later), written out rather than called
        // for every payment.
        "    DNI = 0;\n"
        "    IF (DATA_ZAPL > TERM_ZAPL) THEN DNI = DATA_ZAPL - TERM_ZAPL;\n"
        "    XTERM = 0;\n"
        "    IF (TERM_ZAPL > DATA_FAKTURY) THEN XTERM = TERM_ZAPL - DATA_FAKTURY;\n"
        // MNOZNIK of the delay rules is not applied: the factor is 1.
        "    IF (XZWLOKA IS NULL OR DNI <= XZWLOKA OR NOT EXISTS(SELECT 1 FROM AKWIOKR\n"
        "        WHERE DNI_OD <= :XTERM AND :XTERM <= DNI_DO AND :DNI > DNI_ZWLOKI)) THEN\n"
        "    BEGIN\n"
        "      IF (XKODR = KOD) THEN\n"
        "      BEGIN\n"
        "        BRUTTO = XBRUTTO; NETTO = XNET;\n"
        "      END\n"
        "      ELSE\n"
        "        SELECT FIRST 1 WARTOSC, NETTO FROM REJSPRZ\n"
        "          WHERE NUMFAK = :NUMFAK AND DATA_FAKTURY = :DATA_FAKTURY AND KOD = :KOD\n"
        "          INTO :BRUTTO, :NETTO;\n"
        "      XPROW = 0;\n"
        "      IF (XZAPL = XBRUTTO) THEN XPROW = XNET * XPROC;\n"
        "      ELSE IF (XBRUTTO <> 0) THEN\n"
        "        XPROW = CAST(XZAPL AS DOUBLE PRECISION) / XBRUTTO * XNET * XPROC;\n"
        // The percent is a percentage: cents are the commission over 100,
        // rounded half away from zero by the built-in ROUND (the external
        // I64ROUND of the shared fragment cost 20 microseconds a payment).
        "      PROWIZJA = ROUND(XPROW) / 100.00;\n"
        "      SUSPEND;\n"
        "      BRUTTO = 0; NETTO = 0;\n"
        "    END\n"
        "  END\n"
        "END"));
}

} // namespace agents

void CreateProceduresAgentCommission(core::TdmBazaFB& dm) {
    if (!core::UsesSalesAgents()) return;
    for (const QString& text : {agents::P_AKWI1FA(), agents::P_AKWIPROW(), agents::P_AKWIROZLICZ()})
        schema::SubmitScript(dm, text + QStringLiteral("#\n"));
}

} // namespace server
