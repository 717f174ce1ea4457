// Balances by side code, the balance of one side as of a date, interest on
// late payments, and the builder of the whole settlements group.

#include "schema/procedures/ScriptSubmission.h"
#include "server/accounting/AccountingProcedureTexts.h"
#include "server/accounting/AgentCommission.h"
#include "server/accounting/SettlementProcedures.h"
#include "server/accounting/SettlementSql.h"
#include "server/accounting/TransferProcedures.h"
#include "server/accounting/VatRegisterProcedures.h"

#include "core/db/dBazaFB.h"

namespace server {

namespace settlements {

QString WithTypes(QString text) {
    return ProcContext::current(QString()).fill(std::move(text));
}

QString SecondDueDateSql(const QString& indent) {
    return indent +
           QStringLiteral(
               "IF (TERM_ZAPL2 IS NULL OR TERM_ZAPL2 = '1899-12-30') THEN TERM_ZAPL2 = TERM_ZAPL;\n") +
           indent + QStringLiteral("IF (WGTZ2 = 1) THEN TERM_ZAPL = TERM_ZAPL2;\n");
}

QString P_FKSALDOLICZB() {
    // A side code picks the amount a statement line takes from an account.
    // "SW" and "SM" keep only a debit (credit) balance; when both sides were
    // entered as reversals (negative), the balance stays negative.
    return QStringLiteral(
        "CREATE OR ALTER PROCEDURE P_FKSALDOLICZB (STRONA VARCHAR(3), WN NUMERIC(12,2), MA NUMERIC(12,2))\n"
        "RETURNS (KWOTA NUMERIC(12,2))\n"
        "AS\n"
        "DECLARE VARIABLE S VARCHAR(3);\n"
        "DECLARE VARIABLE D NUMERIC(12,2);\n"
        "BEGIN\n"
        "  KWOTA = 0;\n"
        "  S = TRIM(TRAILING FROM STRONA);\n"
        "  IF (S = 'Z') THEN EXIT;\n"
        "  IF (WN IS NULL OR MA IS NULL) THEN\n"
        "    KWOTA = NULL;\n"
        "  ELSE IF (S = '' OR S = 'SA') THEN\n"
        "    KWOTA = WN - MA;\n"
        "  ELSE IF (S = '-S') THEN\n"
        "    KWOTA = MA - WN;\n"
        "  ELSE IF (S = 'WN' OR S = 'OWN') THEN\n"
        "    KWOTA = WN;\n"
        "  ELSE IF (S = 'MA' OR S = 'OMA') THEN\n"
        "    KWOTA = MA;\n"
        "  ELSE IF (S = 'SW' OR S = 'SM') THEN\n"
        "  BEGIN\n"
        "    IF (S = 'SW') THEN D = WN - MA; ELSE D = MA - WN;\n"
        "    IF (WN < 0 AND MA < 0) THEN\n"
        "    BEGIN\n"
        "      IF (D < 0) THEN KWOTA = D;\n"
        "    END\n"
        "    ELSE IF (D > 0) THEN\n"
        "      KWOTA = D;\n"
        "  END\n"
        "  SUSPEND;\n"
        "END");
}

QString P_SALDOMCA() {
    // Sums first and rounds once, so that amounts kept to four places do not
    // lose a grosz row by row.
    return QStringLiteral(
        "CREATE OR ALTER PROCEDURE P_SALDOMCA (PDATA DATE, PROBR DOM_INT)\n"
        "RETURNS (ROKMC VARCHAR(7), SALDO NUMERIC(12,2))\n"
        "AS\n"
        "DECLARE VARIABLE S NUMERIC(18,4);\n"
        "BEGIN\n"
        "  ROKMC = LPAD(EXTRACT(YEAR FROM PDATA), 4, '0') || '.' || LPAD(EXTRACT(MONTH FROM PDATA), 2, "
        "'0');\n"
        "  S = NULL;\n"
        "  SELECT SUM(IIF(DATA_FAKTURY > :PDATA, 0, COALESCE(WARTOSC, 0))\n"
        "           - IIF(DATA_ZAPL > :PDATA, 0, COALESCE(ZAPLATA, 0) + COALESCE(ROZNICA_KURS, 0)))\n"
        "    FROM ZAPLATY WHERE ROBR = :PROBR\n"
        "    INTO :S;\n"
        "  SALDO = ROUND(COALESCE(S, 0), 2);\n"
        "  SUSPEND;\n"
        "END");
}

QString P_ODSETKI() {
    // Simple interest on a 365-day year, each day of delay at the rate in
    // force on that day. The terms are added exactly (four places) and the
    // total is rounded to the grosz once, half away from zero.
    return QStringLiteral(
        "CREATE OR ALTER PROCEDURE P_ODSETKI (PDATA_ZAPL DATE, PTERM_ZAPL DATE, KWOTA NUMERIC(12,4))\n"
        "RETURNS (ODSETKI NUMERIC(12,4))\n"
        "AS\n"
        "DECLARE VARIABLE DNI INTEGER;\n"
        "DECLARE VARIABLE MDATA DATE;\n"
        "DECLARE VARIABLE SDATA DATE;\n"
        "DECLARE VARIABLE D DATE;\n"
        "DECLARE VARIABLE N INTEGER;\n"
        "DECLARE VARIABLE R NUMERIC(8,2);\n"
        "DECLARE VARIABLE PROCENT NUMERIC(8,2);\n"
        "DECLARE VARIABLE X NUMERIC(12,4);\n"
        "BEGIN\n"
        "  ODSETKI = 0;\n"
        "  X = 0;\n"
        "  IF (KWOTA IS NULL OR KWOTA <= 0 OR PDATA_ZAPL IS NULL OR PTERM_ZAPL IS NULL) THEN\n"
        "  BEGIN\n"
        "    SUSPEND;\n"
        "    EXIT;\n"
        "  END\n"
        "  DNI = 0;\n"
        "  EXECUTE PROCEDURE P_DniD1D2 PTERM_ZAPL, PDATA_ZAPL RETURNING_VALUES DNI;\n"
        "  IF (COALESCE(DNI, 0) <= 0) THEN\n"
        "  BEGIN\n"
        "    SUSPEND;\n"
        "    EXIT;\n"
        "  END\n"
        "  MDATA = NULL;\n"
        "  R = NULL;\n"
        "  SELECT MAX(DATA) FROM STOPY WHERE DATA <= :PTERM_ZAPL + 1 INTO :MDATA;\n"
        "  IF (MDATA IS NOT NULL) THEN\n"
        "    SELECT FIRST 1 PROCENT FROM STOPY WHERE DATA = :MDATA INTO :R;\n"
        "  IF (R IS NULL) THEN\n"
        "  BEGIN\n"
        "    ODSETKI = NULL;\n"
        "    SUSPEND;\n"
        "    EXIT;\n"
        "  END\n"
        "  D = PTERM_ZAPL;\n"
        "  FOR SELECT DATA, PROCENT FROM STOPY\n"
        "      WHERE DATA > :MDATA AND DATA <= :PDATA_ZAPL\n"
        "      ORDER BY DATA\n"
        "      INTO :SDATA, :PROCENT\n"
        "  DO\n"
        "  BEGIN\n"
        "    N = (SDATA - 1) - D;\n"
        "    IF (N > 0) THEN X = X + R * N * KWOTA / 36500;\n"
        "    D = SDATA - 1;\n"
        "    R = PROCENT;\n"
        "  END\n"
        "  N = PDATA_ZAPL - D;\n"
        "  IF (N > 0) THEN X = X + R * N * KWOTA / 36500;\n"
        "  ODSETKI = ROUND(X, 2);\n"
        "  SUSPEND;\n"
        "END");
}

} // namespace settlements

void CreateProceduresSettlements(core::TdmBazaFB& dm, const QString& year) {
    Q_UNUSED(year); // the group's procedures use no per-year table by name
    using namespace settlements;
    // Each procedure is sent and run on its own; a refused one is reported by
    // the runner and the group goes on with the next.
    const auto run = [&dm](const QString& text) { schema::SubmitScript(dm, text + QStringLiteral("#\n")); };
    run(P_FKSALDOLICZB());
    run(P_ODSETKI()); // after P_DniD1D2, which it calls
    run(transfers::P_FAPRZEL1KOD());
    run(transfers::P_FAPRZELPROP());
    run(P_ZAPLATY_ZAPLACONE());
    run(transfers::P_BENEFFAKTURY());
    run(P_ZATWDOPLACENIA());
    run(P_SALDOPP());
    run(P_KOMPENKOR());
    run(PWM_KOMP());
    run(P_KOMPENKOR1());
    run(P_FASUBKONTO());
    run(P_1FAZAPL());
    CreateProceduresAgentCommission(dm); // under UsesSalesAgents
    run(P_FANIEUR());
    run(P_FANIEUR2());
    run(P_DANE6POTRACENIA());
    run(P_DOBRAGRUPAAS()); // before P_FADOSALDA, which calls it
    run(P_SALDOMCA());
    run(P_WIDOK_ZAPLATY());
    run(P_FADOSALDA());
    run(P_FAPOTERMINIE());
    const ProcContext c = ProcContext::current(QString());
    schema::SubmitScript(dm, vatreg::P_FAZLEDLUGI(c));
    schema::SubmitScript(dm, vatreg::P_FAZLEDLUGI_ZAPL(c));
    CreateProceduresCollection(dm);
}

} // namespace server
