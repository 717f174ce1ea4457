// The carry-forward block. The listed prefixes reach it as one parameter each;
// every name written into its text is a checked per-year name.
#include "ledger/posting/CarryForward.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <QRegularExpression>

namespace ledger::posting {

namespace {

QString twoCarryForward(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0'));
}

// With the parameter unset the answer is false: fiscal years are calendar years and LATA is not
// asked.
bool otherFiscalYearCarryForward() {
    return core::ParamStore().ReadBool(QStringLiteral("INNY_ROK_OBRACHUNKOWY"), false, core::ScopeGlobal);
}

std::optional<std::vector<fb::Value>> lataRow(const QString& sql, const fb::Params& params) {
    return fb::readRow(core::dmBazaFB().IBDatabaseZORV(), sql, params);
}

// Repeats the test for parameters L0, L1 and so on, the names carryBlock declares, and brackets
// the result so that a neighbouring AND binds correctly. Two prefixes give (KONTO STARTING WITH
// :L0 OR KONTO STARTING WITH :L1). With none, 0 = 1 keeps the statement valid and matches no
// account.
QString anyOf(const QString& test, int count) {
    if (count == 0) return QStringLiteral("0 = 1");
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << test.arg(QStringLiteral(":L%1").arg(i));
    return u'(' + parts.join(QStringLiteral(" OR ")) + u')';
}

// Both passes of carryBlock write their lines through this step. LP goes up before the insert and
// is zeroed once per run, so the second pass continues the numbering of the first: after 40
// account lines the first invoice line is 41. The date argument fills DATA_FAKTURY and
// DATA_WPLYWU, while DATA stays the line date.
QString carriedInsert(const QString& target, const QString& wn, const QString& ma, const QString& kod,
                      const QString& robr, const QString& numfak, const QString& date) {
    return QStringLiteral("      LP = LP + 1;\n"
                          "      INSERT INTO %1 (KLUCZ, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, "
                          "KWOTA_WALUTA, KURS,\n"
                          "        TYP_FK, NR_DOWODU, DATA, DATA_FAKTURY, DATA_WPLYWU, DATA_FAKOR, "
                          "DATA_ZAPL, TERM_ZAPL,\n"
                          "        DATA_WPISU, KOD, KOMPUTER, OPERATOR, NR_PACZKI, WSK, ROBR, SYMBOL_DOK, "
                          "KOL_REJ, NUMFAK,\n"
                          "        RODZ_REK)\n"
                          "      VALUES (0, :PROKMCNAST, 0, :LP, :KONTO, %2, %3, 0, 0, '1', 'STAN POCZ', "
                          ":PDATA, %7, %7,\n"
                          "        :PDATA0, :PDATA0, :PDATA0, CURRENT_TIMESTAMP, %4, :PKOMP, :POPER, "
                          ":PPACZKA, 0, %5, 'PK', 0,\n"
                          "        %6, 0);\n")
        .arg(target, wn, ma, kod, robr, numfak, date);
}

// Builds one server-side block: clear the old opening lines, carry account totals, carry listed
// accounts by invoice, add up what was written. The parameters are positional, so their order here
// and the values bound in CarryForward must change together. Source and target are the same table
// when the next period stays in the fiscal year.
QString carryBlock(const QString& source, const QString& target, const QString& konta, int listed) {
    QString h = QStringLiteral(
        "EXECUTE BLOCK (PROKMC VARCHAR(7) = ?, PROKMCNAST VARCHAR(7) = ?, PDATA DATE = ?, PDATA0 DATE = ?,\n"
        "  PKOMP INTEGER = ?, PKONT VARCHAR(20) = ?, PNOWYROK INTEGER = ?, P47 INTEGER = ?, P5 INTEGER = ?,\n"
        "  PLISTA INTEGER = ?, PKOREKTA INTEGER = ?, PPIERWSZY VARCHAR(7) = ?, POPER VARCHAR(12) = ?,\n"
        "  PPACZKA INTEGER = ?");
    for (int i = 0; i < listed; ++i)
        h += QStringLiteral(", L%1 VARCHAR(3) = ?").arg(i);
    // The sums leave in one row at the closing SUSPEND, read back from the target table. RO_KONTA
    // 'P' adds to SWNP and SMAP, anything else to SWN and SMA. RO is set to NULL before each
    // lookup because a SELECT INTO without a row keeps the old value; an account absent from KONTA
    // thus counts as a balance account.
    h += QStringLiteral(
        ")\nRETURNS (SWN NUMERIC(18,2), SMA NUMERIC(18,2), SWNP NUMERIC(18,2), SMAP NUMERIC(18,2))\n"
        "AS\n");
    const QString acc = core::g().AccountNumberType, nr = core::g().InvoiceNumberType.trimmed();
    QString s = h + QStringLiteral("DECLARE VARIABLE KONTO %1;\n"
                                   "DECLARE VARIABLE NUMFAK %2;\n"
                                   "DECLARE VARIABLE NUMPOFAK %2;\n"
                                   "DECLARE VARIABLE WN NUMERIC(18,2);\n"
                                   "DECLARE VARIABLE MA NUMERIC(18,2);\n"
                                   "DECLARE VARIABLE D NUMERIC(18,2);\n"
                                   "DECLARE VARIABLE LP INTEGER;\n"
                                   "DECLARE VARIABLE BRAC INTEGER;\n"
                                   "DECLARE VARIABLE KOD INTEGER;\n"
                                   "DECLARE VARIABLE ROBR INTEGER;\n"
                                   "DECLARE VARIABLE GROBR INTEGER;\n"
                                   "DECLARE VARIABLE FANO INTEGER;\n"
                                   "DECLARE VARIABLE DF DATE;\n"
                                   "DECLARE VARIABLE TKONTO VARCHAR(20);\n"
                                   "DECLARE VARIABLE PKWK INTEGER;\n"
                                   "DECLARE VARIABLE SZER INTEGER;\n"
                                   "DECLARE VARIABLE CIECIE VARCHAR(40);\n"
                                   "DECLARE VARIABLE RO VARCHAR(1);\n"
                                   "BEGIN\n")
                        .arg(acc, nr);
    const QString listedStart = anyOf(QStringLiteral("KONTO STARTING WITH %1"), listed);
    const QString listedThree = anyOf(QStringLiteral("SUBSTRING(KONTO FROM 1 FOR 3) = %1"), listed);
    // Deleting the earlier opening lines lets the carry be repeated without doubling. The first
    // pass sums the active month alone, whose own opening lines stand for the months before.
    // Within a year both sides pass unchanged. In a new year 100 debit and 30 credit become 70
    // debit, and equal sides are dropped. A lone negative amount keeps its side: a credit of -50
    // would otherwise turn into a debit of 50.
    s +=
        QStringLiteral(
            "  DELETE FROM %1 WHERE ROKMC = :PROKMCNAST AND REJ = 0 AND KONTO STARTING WITH :PKONT;\n"
            "  UPDATE %2 SET DATA_FAKTURY = :PDATA0 WHERE ROKMC = :PROKMC AND DATA_FAKTURY IS NULL;\n"
            "  LP = 0;\n"
            "  FOR SELECT KONTO, ROUND(SUM(COALESCE(KWOTA_WN, 0)), 2), ROUND(SUM(COALESCE(KWOTA_MA, 0)), 2)\n"
            "    FROM %2 WHERE ROKMC = :PROKMC AND TYP_FK = '1' AND KONTO STARTING WITH :PKONT\n"
            "    GROUP BY KONTO INTO :KONTO, :WN, :MA\n"
            "  DO BEGIN\n"
            "    BRAC = 1;\n"
            "    IF (PLISTA = 1 AND %3) THEN BRAC = 0;\n"
            "    IF (BRAC = 1 AND PNOWYROK = 1) THEN\n"
            "    BEGIN\n"
            "      IF ((KONTO STARTING WITH '4' OR KONTO STARTING WITH '7') AND P47 = 0) THEN BRAC = 0;\n"
            "      IF (KONTO STARTING WITH '5' AND P5 = 0) THEN BRAC = 0;\n"
            "      IF (WN = MA) THEN BRAC = 0;\n"
            "      ELSE IF (NOT ((WN = 0 AND MA < 0) OR (MA = 0 AND WN < 0))) THEN\n"
            "      BEGIN\n"
            "        D = ROUND(WN - MA, 2);\n"
            "        IF (D > 0) THEN BEGIN WN = D; MA = 0; END\n"
            "        ELSE BEGIN WN = 0; MA = -D; END\n"
            "      END\n"
            "    END\n"
            "    IF (BRAC = 1) THEN\n"
            "    BEGIN\n")
            .arg(target, source, listedThree);
    // An account line stands for no single invoice, hence the zero KOD and ROBR and the NULL
    // number.
    s += carriedInsert(target, QStringLiteral(":WN"), QStringLiteral(":MA"), QStringLiteral("0"),
                       QStringLiteral("0"), QStringLiteral("NULL"), QStringLiteral(":PDATA"));
    s += QStringLiteral("    END\n"
                        "  END\n");
    // Invoice-wise carry of the listed accounts.
    s += QStringLiteral("  IF (PLISTA = 1) THEN\n"
                        "  BEGIN\n"
                        "    DELETE FROM TEMP_PSFK WHERE KOMPUTER = :PKOMP;\n"
                        "    FOR SELECT KONTO, NUMFAK, MAX(ROBR), MAX(DATA_FAKTURY), "
                        "ROUND(SUM(COALESCE(KWOTA_WN, 0)), 2),\n"
                        "        ROUND(SUM(COALESCE(KWOTA_MA, 0)), 2)\n"
                        "      FROM %1 WHERE TYP_FK = '1' AND (REJ > 0 OR (REJ = 0 AND ROKMC = :PPIERWSZY))\n"
                        "        AND %2 AND KONTO STARTING WITH :PKONT\n"
                        "      GROUP BY KONTO, NUMFAK INTO :KONTO, :NUMFAK, :ROBR, :DF, :WN, :MA\n"
                        "    DO BEGIN\n"
                        "      IF (WN <> 0 OR MA <> 0) THEN\n"
                        "      BEGIN\n"
                        "        KOD = 0;\n")
             .arg(source, listedStart);
    // The invoice pass reads the whole year's table, but opening lines of the first period alone,
    // as later ones repeat amounts already counted. KOD is cut from the account where TKR says:
    // PKWK 5 and SZER_KODU 3 take 045 from 201-045, cast to 45. The variables are cleared first,
    // or a lookup without a row would leave the previous account's values. Without a position or
    // text KOD stays 0.
    for (int i = 0; i < listed; ++i)
        s += QStringLiteral(
                 "        IF (KONTO STARTING WITH :L%1) THEN\n"
                 "        BEGIN\n"
                 "          PKWK = NULL; SZER = NULL;\n"
                 "          SELECT FIRST 1 PKWK, SZER_KODU FROM TKR WHERE KONTO STARTING WITH :L%1\n"
                 "            INTO :PKWK, :SZER;\n"
                 "          IF (COALESCE(PKWK, 0) > 0) THEN\n"
                 "          BEGIN\n"
                 "            CIECIE = NULL;\n"
                 "            SELECT KONTO FROM P_USUNZNAK(SUBSTRING(TRIM(:KONTO) FROM :PKWK FOR "
                 "COALESCE(:SZER, 0)), '-')\n"
                 "              INTO :CIECIE;\n"
                 "            IF (TRIM(COALESCE(CIECIE, '')) <> '') THEN KOD = CAST(TRIM(CIECIE) AS "
                 "INTEGER);\n"
                 "          END\n"
                 "        END\n")
                 .arg(i);
    // A ZAPLATY row with FANO 2 moves a correction to the invoice in NUMPOFAK, and a non-zero ROBR
    // is taken over. The lines wait in TEMP_PSFK under the station number for a second grouping.
    // Invoice F1 with 100 debit and its correction with 100 credit then meet under F1, if account,
    // KOD and ROBR agree, and the zero balance is not carried. An invoice with 100 and 30 keeps
    // both sides.
    s += QStringLiteral(
        "        IF (PKOREKTA = 1 AND KOD > 0) THEN\n"
        "        BEGIN\n"
        "          NUMPOFAK = NUMFAK;\n"
        "          FOR SELECT ROBR, NUMPOFAK, FANO FROM ZAPLATY\n"
        "            WHERE NUMFAK = :NUMFAK AND KOD = :KOD AND DATA_FAKTURY IS NOT DISTINCT FROM :DF\n"
        "            GROUP BY ROBR, NUMPOFAK, FANO INTO :GROBR, :NUMPOFAK, :FANO\n"
        "          DO BEGIN\n"
        "            IF (FANO = 2 AND TRIM(COALESCE(NUMPOFAK, '')) <> '') THEN NUMFAK = NUMPOFAK;\n"
        "            IF (COALESCE(GROBR, 0) <> 0) THEN ROBR = GROBR;\n"
        "          END\n"
        "        END\n"
        "        INSERT INTO TEMP_PSFK (KOMPUTER, KONTO, KOD, ROBR, NUMFAK, DATA_FAKTURY, KWOTA_WN, "
        "KWOTA_MA)\n"
        "          VALUES (:PKOMP, :KONTO, :KOD, :ROBR, :NUMFAK, :DF, :WN, :MA);\n"
        "      END\n"
        "    END\n"
        "    FOR SELECT KONTO, NUMFAK, KOD, ROBR, MAX(DATA_FAKTURY), ROUND(SUM(KWOTA_WN), 2), "
        "ROUND(SUM(KWOTA_MA), 2)\n"
        "      FROM TEMP_PSFK WHERE KOMPUTER = :PKOMP GROUP BY KONTO, NUMFAK, KOD, ROBR\n"
        "      INTO :KONTO, :NUMFAK, :KOD, :ROBR, :DF, :WN, :MA\n"
        "    DO BEGIN\n"
        "      IF (ROUND(WN - MA, 2) <> 0) THEN\n"
        "      BEGIN\n");
    // A missing ROBR becomes 0, and an invoice without a date gets the line date.
    s += carriedInsert(target, QStringLiteral(":WN"), QStringLiteral(":MA"), QStringLiteral(":KOD"),
                       QStringLiteral("COALESCE(:ROBR, 0)"), QStringLiteral(":NUMFAK"),
                       QStringLiteral("COALESCE(:DF, :PDATA)"));
    s += QStringLiteral("      END\n"
                        "    END\n"
                        "  END\n");
    // The sums of the carried lines, balance and off-balance accounts apart.
    s += QStringLiteral(
             "  SWN = 0; SMA = 0; SWNP = 0; SMAP = 0;\n"
             "  FOR SELECT KONTO, SUM(COALESCE(KWOTA_WN, 0)), SUM(COALESCE(KWOTA_MA, 0)) FROM %1\n"
             "    WHERE ROKMC = :PROKMCNAST AND REJ = 0 AND TYP_FK = '1' AND KONTO STARTING WITH :PKONT\n"
             "    GROUP BY KONTO INTO :KONTO, :WN, :MA\n"
             "  DO BEGIN\n"
             "    RO = NULL;\n"
             "    SELECT FIRST 1 RO_KONTA FROM %2 WHERE KONTO = :KONTO INTO :RO;\n"
             "    IF (RO = 'P') THEN BEGIN SWNP = SWNP + WN; SMAP = SMAP + MA; END\n"
             "    ELSE BEGIN SWN = SWN + WN; SMA = SMA + MA; END\n"
             "  END\n"
             "  SUSPEND;\n"
             "END")
             .arg(target, konta);
    return s;
}

} // namespace

// In calendar years 122024 goes to 2024.13 when toThirteenth is set and to 2025.01 otherwise, and
// 132024 goes to 2025.01. With LATA years December goes to January whatever toThirteenth says.
CarryTarget TargetOf(const QString& monthText, bool toThirteenth) {
    const int m = monthText.left(2).toInt(), y = monthText.mid(2, 4).toInt();
    int nm = m + 1, ny = y;
    const bool other = otherFiscalYearCarryForward();
    if (m == 13 || (m == 12 && (other || !toThirteenth))) {
        nm = 1;
        ny = y + 1;
    }
    CarryTarget t;
    const QString nextMonth = twoCarryForward(nm) + QString::number(ny);
    t.nextPeriod = QString::number(ny) + u'.' + twoCarryForward(nm);
    t.nextYear = core::FinancialYearOf(nextMonth);
    t.lineDate = core::PeriodFirstDate(nextMonth);
    if (!other) {
        t.opensYear = nm == 1;
    } else {
        // The period opens a year when LATA lists it as month 1 of its fiscal year. Without such a
        // row opensYear stays false and the balances are carried gross.
        const auto row = lataRow(QStringLiteral("select ROK, MC from LATA where ROK_OBRACH=:R and NR_MC=1"),
                                 {{QStringLiteral("R"), t.nextYear.toInt()}});
        t.opensYear = row && row->at(0).toInt() == ny && row->at(1).toInt() == nm;
    }
    // January is the calendar answer and also what remains when LATA has no first month for the
    // active year. With a first month of July 2024 it becomes 2024.07.
    t.firstOfYear = QString::number(y) + QStringLiteral(".01");
    if (other) {
        // The first month of the active month's fiscal year.
        const QString fiscal = core::FinancialYearOf(monthText);
        const auto row = lataRow(QStringLiteral("select ROK, MC from LATA where ROK_OBRACH=:R and NR_MC=1"),
                                 {{QStringLiteral("R"), fiscal.toInt()}});
        if (row)
            t.firstOfYear = QString::number(row->at(0).toInt()) + u'.' +
                            twoCarryForward(static_cast<int>(row->at(1).toInt()));
    }
    return t;
}

// Repeats the month step of TargetOf, so the two must stay in line. In calendar years December
// offers the choice of target and the account list, period 13 just the list. With LATA years the
// list appears when the next month belongs to a fiscal year other than activeYear.
CarryControls ControlsFor(const QString& monthText, const QString& activeYear) {
    const int m = monthText.left(2).toInt(), y = monthText.mid(2, 4).toInt();
    CarryControls c;
    if (!otherFiscalYearCarryForward()) {
        c.yearEndChoice = m == 12;
        c.accountList = m == 12 || m == 13;
    } else {
        const int nm = m >= 12 ? 1 : m + 1, ny = m >= 12 ? y + 1 : y;
        c.accountList = core::FinancialYearOf(twoCarryForward(nm) + QString::number(ny)) != activeYear;
    }
    return c;
}

// The cut to three characters fits the VARCHAR(3) parameters of the block. The lines "201-05", a
// blank one and "24" give 201 and 24. Repeats are kept, each as a parameter of its own.
QStringList ListedPrefixes(const QString& memo) {
    QStringList out;
    for (const QString& line : memo.split(QRegularExpression(QStringLiteral("[\r\n]+")))) {
        const QString t = line.trimmed();
        if (!t.isEmpty()) out << t.left(3);
    }
    return out;
}

std::optional<CarrySums> CarryForward(core::TdmBazaFB& dm, core::TdmZapis& zapis, const CarryRequest& rq) {
    core::Interaction& ui = core::interaction();
    const CarryTarget target = TargetOf(rq.monthText, rq.toThirteenth);
    const QString period = rq.monthText.mid(2, 4) + u'.' + rq.monthText.left(2);
    // A list in the request counts only in a month for which ControlsFor shows it. Otherwise it is
    // emptied, which turns the invoice pass off and leaves those accounts to the first pass.
    const bool listApplies =
        ControlsFor(rq.monthText, rq.activeYear).accountList && !rq.listedPrefixes.isEmpty();
    const QStringList listed = listApplies ? rq.listedPrefixes : QStringList();
    const QString prefix = rq.prefix.trimmed();
    fb::Database& db = dm.IBDatabaseZORV();
    CarrySums sums;
    {
        core::WaitNote wait(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
        fb::Transaction tr(db);
        core::SaveOptions options;
        options.periods = {target.nextPeriod};
        options.dm = &dm;
        // The note goes before the seam's one message of a failure.
        options.report = [&](const std::exception& e) {
            wait.close();
            ui.message(core::SaveFailureText(e));
        };
        core::Save save(db, tr, options);
        const bool saved = save.run([&] {
            sums = CarrySums{};
            // Table names cannot be SQL parameters, so they go into the text with a year from
            // checkedYear. December 2024 carried to January 2025 in calendar years reads FK_2024
            // and writes FK_2025.
            const QString source = QStringLiteral("FK_") + core::checkedYear(db, tr, rq.activeYear);
            const QString targetTable = QStringLiteral("FK_") + core::checkedYear(db, tr, target.nextYear);
            const QString konta =
                QStringLiteral("KONTA") + core::checkedYear(db, tr, target.nextYear, QStringLiteral("KONTA"));
            fb::Query q(db, tr);
            // The block refers to its variables as :KONTO, :WN and so on. With parameter checking
            // off these stay part of the text, and values are set by position.
            q.setParamCheck(false);
            q.setSql(carryBlock(source, targetTable, konta, static_cast<int>(listed.size())));
            int i = 0;
            // Same order as the parameter list in carryBlock. The login is cut to the twelve
            // characters of POPER, and one NewKey becomes the NR_PACZKI shared by the lines of
            // this run.
            for (const fb::Value& v :
                 {fb::Value(period), fb::Value(target.nextPeriod), fb::Value(target.lineDate),
                  fb::Value(core::ZeroDate()), fb::Value(rq.station), fb::Value(prefix),
                  fb::Value(target.opensYear ? 1 : 0), fb::Value(rq.carry47 ? 1 : 0),
                  fb::Value(rq.carry5 ? 1 : 0), fb::Value(listApplies ? 1 : 0),
                  fb::Value(rq.compensateCorrections ? 1 : 0), fb::Value(target.firstOfYear),
                  fb::Value(rq.login.left(12)), fb::Value(dm.NewKey())})
                q.setParam(i++, v);
            for (const QString& p : listed)
                q.setParam(i++, p);
            // Fetching the row matters beyond the sums: a block that returns rows runs as they are
            // asked for, and this one reaches its SUSPEND after its writes.
            q.open();
            if (!q.eof()) {
                sums.debit = q.field(0).toMoney();
                sums.credit = q.field(1).toMoney();
                sums.offBalanceDebit = q.field(2).toMoney();
                sums.offBalanceCredit = q.field(3).toMoney();
            }
            q.close();
        });
        if (!saved) return std::nullopt;
    }
    // The braces above have ended the wait note and the transaction. The rebuild takes no
    // transaction from here, so the new lines must be committed before it starts.
    zapis.RebuildMonthBalances(target.nextPeriod, target.nextYear);
    dm.LogOperation(QStringLiteral("FK"), QStringLiteral("SALDA ") + prefix,
                    QStringLiteral("Przeniesienie sald FK z m-ca:") + period + QStringLiteral(" na mc:") +
                        target.nextPeriod);
    return sums;
}

QString LoadAccountList(fb::Database& db) {
    const auto row = fb::readRow(db, QStringLiteral("SELECT TEKST FROM MTEKSTY WHERE NR = 75"));
    return row ? row->at(0).toString() : QString();
}

// The test for row 75 and the write share one transaction; a first save inserts the row, later
// ones update it.
void StoreAccountList(fb::Database& db, const QString& text) {
    // A failure leaves the stored list as it was; the carry goes on.
    fb::tryInOwnTransaction(db, [&](fb::Transaction& tr) {
        if (fb::exists(db, tr, QStringLiteral("SELECT 1 FROM MTEKSTY WHERE NR = 75")))
            fb::execute(db, tr, QStringLiteral("UPDATE MTEKSTY SET TEKST = :T WHERE NR = 75"),
                        {{QStringLiteral("T"), text}});
        else
            fb::execute(db, tr, QStringLiteral("INSERT INTO MTEKSTY (NR, TEKST) VALUES (75, :T)"),
                        {{QStringLiteral("T"), text}});
    });
}

} // namespace ledger::posting
