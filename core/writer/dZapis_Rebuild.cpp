// The month rebuild of the monthly balances, run as one block with the
// period bound as a parameter.
#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/dZapis.h"

#include <stdexcept>

namespace core {

namespace {

// Table names cannot be bound as parameters, so the year becomes part of the SQL text ("2024"
// gives FK_2024, FKMIES2024 and KONTA2024) and must have been checked by the caller. The period
// stays a real parameter.
QString rebuildBlock(const QString& year) {
    const QString fk = QStringLiteral("FK_") + year, mies = QStringLiteral("FKMIES") + year,
                  konta = QStringLiteral("KONTA") + year;
    // The month's balances are deleted and summed anew per account. Lines with REJ = 0 go to
    // KWOTA_WN0 and KWOTA_MA0, the others to KWOTA_WN and KWOTA_MA: debits of 100 in REJ 0 and 40
    // in REJ 3 give 100 and 40. Lines without REJ are deleted throughout the year's table first,
    // as IIF would count them among the others. JEST and the account data are reset per row,
    // because a select that finds nothing leaves variables unchanged. An account unknown to both
    // sources gets its first three characters as K_SYNT and type 'B'.
    return QStringLiteral("EXECUTE BLOCK (PROKMC VARCHAR(7) = ?) AS\n"
                          "DECLARE VARIABLE KONTO %1;\n"
                          "DECLARE VARIABLE NAZWA VARCHAR(%2);\n"
                          "DECLARE VARIABLE KSYNT %1;\n"
                          "DECLARE VARIABLE TYP VARCHAR(1);\n"
                          "DECLARE VARIABLE JEST INTEGER;\n"
                          "DECLARE VARIABLE WN0 NUMERIC(18,2);\n"
                          "DECLARE VARIABLE MA0 NUMERIC(18,2);\n"
                          "DECLARE VARIABLE WN NUMERIC(18,2);\n"
                          "DECLARE VARIABLE MA NUMERIC(18,2);\n"
                          "BEGIN\n"
                          "  DELETE FROM %3 WHERE ROKMC = :PROKMC;\n"
                          "  DELETE FROM %4 WHERE REJ IS NULL;\n"
                          "  UPDATE %4 SET KWOTA_WN = 0 WHERE KWOTA_WN IS NULL;\n"
                          "  UPDATE %4 SET KWOTA_MA = 0 WHERE KWOTA_MA IS NULL;\n"
                          "  FOR SELECT TRIM(TRAILING FROM KONTO),\n"
                          "      SUM(IIF(REJ = 0, KWOTA_WN, 0)), SUM(IIF(REJ = 0, KWOTA_MA, 0)),\n"
                          "      SUM(IIF(REJ = 0, 0, KWOTA_WN)), SUM(IIF(REJ = 0, 0, KWOTA_MA))\n"
                          "    FROM %4 WHERE ROKMC = :PROKMC AND KONTO IS NOT NULL AND TYP_FK = '1'\n"
                          "    GROUP BY 1 ORDER BY 1\n"
                          "    INTO :KONTO, :WN0, :MA0, :WN, :MA\n"
                          "  DO BEGIN\n"
                          "    NAZWA = NULL; KSYNT = NULL; TYP = NULL; JEST = 0;\n"
                          "    SELECT FIRST 1 NAZWA, K_SYNT, RO_KONTA, 1 FROM %5\n"
                          "      WHERE TRIM(TRAILING FROM KONTO) = :KONTO INTO :NAZWA, :KSYNT, :TYP, :JEST;\n"
                          "    IF (JEST = 0) THEN BEGIN\n"
                          "      SELECT FIRST 1 JEST, NAZWA, K_SYNT, TYP FROM P_DANEOKONCIE(:KONTO)\n"
                          "        INTO :JEST, :NAZWA, :KSYNT, :TYP;\n"
                          "      IF (COALESCE(JEST, 0) = 0) THEN BEGIN\n"
                          "        NAZWA = ''; KSYNT = SUBSTRING(KONTO FROM 1 FOR 3); TYP = 'B';\n"
                          "      END\n"
                          "    END\n"
                          "    IF (TYP IS NULL OR TRIM(TYP) = '') THEN TYP = 'B';\n"
                          "    INSERT INTO %3 (KONTO, NAZWA, ROKMC, KWOTA_WN0, KWOTA_MA0, KWOTA_WN, "
                          "KWOTA_MA, K_SYNT, TYP)\n"
                          "      VALUES (:KONTO, :NAZWA, :PROKMC, :WN0, :MA0, :WN, :MA, :KSYNT, :TYP);\n"
                          "  END\n"
                          "END")
        .arg(g().AccountNumberType)
        .arg(AccountNameWidth())
        .arg(mies, fk, konta);
}

} // namespace

bool TdmZapis::RebuildMonthBalances(const QString& period, const QString& year) {
    // The month is taken from positions 5 and 6 of the period: "2024.03" gives 3.
    WaitNote wait(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia (") +
                  MonthName(period.mid(5, 2).toInt()) + QStringLiteral(" ) "));
    fb::Transaction& tr = IBTRZapis();
    // Whatever is open in the shared transaction is rolled back here, so this must not be called
    // in the middle of a save.
    tr.end();
    try {
        tr.start();
        fb::Query block(database(), tr);
        // The colon names in the block are its own variables. With parameter checking on they
        // would be taken for parameters; the only one is the "?" set at index 0.
        block.setParamCheck(false);
        block.setSql(rebuildBlock(checkedYear(database(), tr, year)));
        block.setParam(0, period);
        block.execute();
        block.unprepare();
        tr.commit();
        return true;
    } catch (const fb::Error& e) {
        // Rolled back before the message, so that no rows stay locked while the operator reads it.
        tr.end();
        if (hasDmBazaFB())
            dmBazaFB().ShowText(e.text() + u'\n' + QStringLiteral("Autotestowanie przerwane!"));
        else
            interaction().message(e.text() + u'\n' + QStringLiteral("Autotestowanie przerwane!"));
        return false;
    } catch (...) {
        // Other exceptions are not shown here, but the transaction is ended before they go on to
        // the caller.
        tr.end();
        throw;
    }
}

} // namespace core
