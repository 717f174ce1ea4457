/*
 * Builds and runs one EXECUTE BLOCK that turns the rows of a FKDEFOBR definition into a login's
 * TEMP_TRAWYN lines, with amounts taken from a year's monthly balances. The helpers return pieces
 * of SQL text, so their order in the string is the order in which the server runs them, and they
 * share the block's variables rather than C++ state. Rows naming an account go through
 * accountLoop, which writes lines or gathers sums for the code after it; other rows are stored
 * with zero amounts. Layout "1" carries opening, turnovers and closing, while other layouts carry
 * turnovers alone. PrepareTurnoverLines ties this together in one transaction.
 */
#include "statements/older/TurnoverPreparation.h"

#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "ledger_reports/turnover/BalanceSplit.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

namespace statements::older {

namespace {

using ledger_reports::SplitBalanceSql;
using ledger_reports::SplitRule;

// The netting of a debit and credit pair: the difference on its side, a
// pair of reversals keeping the larger reversal negative on its own side.
QString net(const QString& debit, const QString& credit, const QString& toDebit, const QString& toCredit) {
    // Returns statements to paste into the block, not a result. The debit and credit may be
    // expressions such as "SWN0 + SWN", while the two targets must be variables the block
    // declares.
    return SplitBalanceSql(debit, credit, toDebit, toCredit, SplitRule::Month);
}

// Two statements in one piece: the counter rises first, so each line gets its own KLUCZYK. Paste
// it only between BEGIN and END, since a bare IF would guard the increment alone. Each VALUES list
// must follow this column order.
const QString kInsertHead = QStringLiteral(
    "KLUCZYK = KLUCZYK + 1;\n"
    "INSERT INTO TEMP_TRAWYN (KOMPUTER, KLUCZYK, LP, TYP, DANE, DRUK, KRESKA, KONTO, OPIS, BO_WN, BO_MA, "
    "KWOTA_WN, KWOTA_MA, STK_WN, STK_MA, PROCENT, Z_A, Z_B, Z_C, Z_D, Z_E)\n");
// Ends the VALUES list and the statement. The signs come from the definition row, so when one row
// expands into several accounts, each of its lines carries the same five.
const QString kSigns = QStringLiteral(":Z_A, :Z_B, :Z_C, :Z_D, :Z_E);\n");

// An insert of a line with amounts: opening, turnovers, closing.
QString insertLine(const QString& typ, const QString& opis, const QString& bo, const QString& obroty,
                   const QString& stk) {
    // bo, obroty and stk each fill two columns, so each must hold two values parted by a comma,
    // such as "0, 0". typ is put in quotes as a literal; the zero after the pairs is PROCENT.
    return kInsertHead +
           QStringLiteral("VALUES (:PKOMP, :KLUCZYK, :LP, '%1', :DANE, :DRUK, :KRESKA, :KONTO, %2, "
                          "%3, %4, %5, 0, ")
               .arg(typ, opis, bo, obroty, stk) +
           kSigns;
}

// The account part of a row for one account condition.
QString accountLoop(bool balances, const QString& fkmies, const QString& condition) {
    // The caller must clear the sums and JESTKONTO before this text runs, and reads them after it.
    // Any fetched account sets JESTKONTO, even one with zero amounts, which itself writes no line.
    QString s;
    if (!balances) {
        // ROKMC is compared as text, which follows the calendar because months have two digits.
        // Grouping by account merges the months of the range into one row per account.
        s += QStringLiteral("FOR SELECT KONTO, NAZWA, SUM(KWOTA_WN), SUM(KWOTA_MA) FROM %1\n"
                            "  WHERE ROKMC >= :P1 AND ROKMC <= :P2 AND %2\n"
                            "  GROUP BY KONTO, NAZWA INTO :KONTO, :NAZWA, :KWOTA_WN, :KWOTA_MA DO\n"
                            "BEGIN\n")
                 .arg(fkmies, condition);
        // An account's own line prefers NAZWA; the definition's OPIS stays only when the account
        // has no name. A CZY_SUMA of NULL counts as 'N', so accounts are listed one by one unless
        // it is 'T'.
        s += QStringLiteral("  KWOTA_WN = COALESCE(KWOTA_WN, 0); KWOTA_MA = COALESCE(KWOTA_MA, 0);\n"
                            "  COPIS = OPIS; IF (TRIM(COALESCE(OPIS, '')) = '') THEN COPIS = NAZWA;\n"
                            "  JESTKONTO = 1;\n"
                            "  IF (KWOTA_WN <> 0 OR KWOTA_MA <> 0) THEN BEGIN\n"
                            "    IF (CZY_SUMA IS NULL) THEN CZY_SUMA = 'N';\n"
                            "    IF (UPPER(CZY_SUMA) <> 'T') THEN BEGIN\n"
                            "      IF (TRIM(COALESCE(NAZWA, '')) <> '') THEN COPIS = NAZWA;\n");
        s += insertLine(QStringLiteral("1"), QStringLiteral(":COPIS"), QStringLiteral("0, 0"),
                        QStringLiteral(":KWOTA_WN, :KWOTA_MA"), QStringLiteral("0, 0"));
        s += QStringLiteral("    END ELSE BEGIN\n"
                            "      SKWOTA1 = SKWOTA1 + KWOTA_WN; SKWOTA2 = SKWOTA2 + KWOTA_MA;\n"
                            "    END\n"
                            "  END\n"
                            "END\n");
        return s;
    }
    // Only the month P1 is read here, since its row already holds the opening pair (KWOTA_WN0,
    // KWOTA_MA0) beside the month's turnovers. TYP is fetched for the choice made later on the sum
    // line.
    s += QStringLiteral("FOR SELECT KONTO, NAZWA, TYP, SUM(KWOTA_WN0), SUM(KWOTA_MA0), SUM(KWOTA_WN), "
                        "SUM(KWOTA_MA) FROM %1\n"
                        "  WHERE ROKMC = :P1 AND %2\n"
                        "  GROUP BY KONTO, NAZWA, TYP INTO :KONTO, :NAZWA, :KTYP, :WN0, :MA0, :KWOTA_WN, "
                        ":KWOTA_MA DO\n"
                        "BEGIN\n")
             .arg(fkmies, condition);
    // The closing pair is opening plus turnovers on each side: an opening debit of 100 with
    // turnovers of 30 debit and 150 credit gives KWOTA1 = 130 and KWOTA2 = 150.
    s += QStringLiteral("  WN0 = COALESCE(WN0, 0); MA0 = COALESCE(MA0, 0);\n"
                        "  KWOTA_WN = COALESCE(KWOTA_WN, 0); KWOTA_MA = COALESCE(KWOTA_MA, 0);\n"
                        "  COPIS = OPIS; IF (TRIM(COALESCE(OPIS, '')) = '') THEN COPIS = NAZWA;\n"
                        "  JESTKONTO = 1;\n"
                        "  KWOTA1 = WN0 + KWOTA_WN; KWOTA2 = MA0 + KWOTA_MA;\n"
                        "  IF (KWOTA1 <> 0 OR KWOTA2 <> 0) THEN BEGIN\n");
    // Netting stands before the CZY_SUMA test because both branches use NWN and NMA: one stores
    // them as the line's closing, the other adds them to SKWOTA1 and SKWOTA2.
    s +=
        net(QStringLiteral("KWOTA1"), QStringLiteral("KWOTA2"), QStringLiteral("NWN"), QStringLiteral("NMA"));
    s += QStringLiteral("    IF (CZY_SUMA IS NULL) THEN CZY_SUMA = 'N';\n"
                        "    IF (UPPER(CZY_SUMA) <> 'T') THEN BEGIN\n"
                        "      IF (TRIM(COALESCE(NAZWA, '')) <> '') THEN COPIS = NAZWA;\n");
    s += insertLine(QStringLiteral("1"), QStringLiteral(":COPIS"), QStringLiteral(":WN0, :MA0"),
                    QStringLiteral(":KWOTA_WN, :KWOTA_MA"), QStringLiteral(":NWN, :NMA"));
    // Two sets of sums are kept: the gross opening and turnovers, and the closing pairs already
    // netted account by account. The sum line picks between them by account type.
    s += QStringLiteral(
        "    END ELSE BEGIN\n"
        "      SWN0 = SWN0 + WN0; SMA0 = SMA0 + MA0; SWN = SWN + KWOTA_WN; SMA = SMA + KWOTA_MA;\n"
        "      SKWOTA1 = SKWOTA1 + NWN; SKWOTA2 = SKWOTA2 + NMA;\n"
        "    END\n"
        "  END\n"
        "END\n");
    return s;
}

} // namespace

// With an active period of 2024.03 the head is "2024." and first becomes "2024.03". The zero
// padding matters because these texts are compared with ROKMC. The year that selects the balance
// table is taken separately, from GetActiveYear.
TurnoverPeriod ActiveTurnoverPeriod() {
    TurnoverPeriod p;
    const QString active = core::ActivePeriod();
    p.from = core::PeriodFirstDate(core::g().ActiveMonth);
    p.to = core::PeriodLastDate(core::g().ActiveMonth);
    const QString head = active.left(5);
    p.first = head + QStringLiteral("%1").arg(p.from.month(), 2, 10, QLatin1Char('0'));
    p.last = head + QStringLiteral("%1").arg(p.to.month(), 2, 10, QLatin1Char('0'));
    p.year = core::GetActiveYear();
    return p;
}

// The number of captions follows the layout: three for "1", in the order opening, turnovers,
// closing, and one otherwise. The test on layout must agree with the one in
// TurnoverPreparationBlock.
QStringList ColumnCaptions(const QString& layout, const TurnoverPeriod& period) {
    const QString from = core::FormatDateDMY(period.from);
    const QString to = core::FormatDateDMY(period.to);
    if (layout == u"1")
        return {QStringLiteral("Bilans na ") + from, QStringLiteral("Obroty w miesiącu"),
                QStringLiteral("Bilans na ") + to};
    return {QStringLiteral("Obroty za okres ") + from + QStringLiteral(" - ") + to};
}

// Only composes the text and its parameters and touches no database. balances is the full table
// name, already joined with its year.
PreparationBlock TurnoverPreparationBlock(const QString& layout, int definition, const TurnoverPeriod& period,
                                          int session, const QString& balances) {
    const bool withBalances = layout == u"1";
    // A table name cannot be bound as a parameter, so it becomes part of the text and is checked
    // before that.
    const QString fkmies = core::checkedIdentifier(balances);
    QString s = QStringLiteral(
        "EXECUTE BLOCK (PKOMP INTEGER = ?, PNR INTEGER = ?, P1 VARCHAR(7) = ?, P2 VARCHAR(7) = ?)\nAS\n");
    // Names must be parted by exactly one space; a double space would produce a declaration
    // without a name.
    const auto declare = [&s](const char* names, const char* type) {
        for (const QString& n : QString::fromLatin1(names).split(u' '))
            s += QStringLiteral("DECLARE VARIABLE %1 %2;\n").arg(n, QString::fromLatin1(type));
    };
    declare("PKONTO PKONTOSZUK PREFIKS KONTO", "VARCHAR(25)");
    declare("KRESKA", "VARCHAR(2)");
    declare("KWOTA1 KWOTA2 SKWOTA1 SKWOTA2 SWN SMA KWOTA_WN KWOTA_MA WN0 MA0 SWN0 SMA0 NWN NMA OWN OMA",
            "NUMERIC(18,2)");
    declare("KLUCZYK JESTKONTO DACLIKE", "INTEGER");
    declare("NAZWA", "VARCHAR(250)");
    declare("COPIS OPIS", "VARCHAR(50)");
    declare("Z DRUK CZY_SUMA Z_A Z_B Z_C Z_D Z_E KTYP TYP_LINII", "VARCHAR(1)");
    declare("LP", "NUMERIC(15,4)");
    declare("DANE", "VARCHAR(25)");
    s += ledger_reports::SplitVariablesSql();
    // The login's earlier lines go first, so a new run replaces them. KLUCZYK then grows in the
    // order LP, KLUCZ of the definition. DANE loses its NULL early, because a NULL would make the
    // later tests on it unknown. For "201-?" the pattern becomes "201-_%" and PREFIKS "201-"; for
    // "40%" they are "40%" and "40". PREFIKS is never empty, as this branch requires a leading
    // digit.
    s += QStringLiteral(
        "BEGIN\n"
        "KLUCZYK = 0;\n"
        "DELETE FROM TEMP_TRAWYN WHERE KOMPUTER = :PKOMP;\n"
        "FOR SELECT LP, DANE, OPIS, DRUK, CZY_SUMA, Z_A, Z_B, Z_C, Z_D, Z_E FROM FKDEFOBR WHERE NR = :PNR "
        "ORDER BY LP, KLUCZ\n"
        "  INTO :LP, :DANE, :OPIS, :DRUK, :CZY_SUMA, :Z_A, :Z_B, :Z_C, :Z_D, :Z_E DO\n"
        "BEGIN\n"
        "  DANE = COALESCE(DANE, ''); KRESKA = ''; KONTO = DANE;\n"
        "  Z = SUBSTRING(TRIM(DANE) FROM 1 FOR 1);\n"
        "  IF (Z >= '0' AND Z <= '9') THEN BEGIN\n"
        "    SKWOTA1 = 0; SKWOTA2 = 0; SWN0 = 0; SMA0 = 0; SWN = 0; SMA = 0; JESTKONTO = 0; KTYP = '';\n"
        "    DACLIKE = 0;\n"
        "    IF (POSITION('?' IN TRIM(DANE)) > 0 OR POSITION('%' IN TRIM(DANE)) > 0 OR "
        "POSITION('_' IN TRIM(DANE)) > 0) THEN DACLIKE = 1;\n"
        "    IF (DACLIKE = 1) THEN BEGIN\n"
        "      PKONTO = REPLACE(TRIM(TRAILING FROM DANE), '?', '_');\n"
        "      PKONTOSZUK = TRIM(PKONTO);\n"
        "      IF (POSITION('%' IN DANE) = 0) THEN PKONTOSZUK = PKONTOSZUK || '%';\n"
        // The characters before the first wildcard let the server walk the
        // accounts' index instead of every balance row of the year.
        "      PREFIKS = PKONTOSZUK;\n"
        "      IF (POSITION('_' IN PREFIKS) > 0) THEN PREFIKS = LEFT(PREFIKS, POSITION('_' IN PREFIKS) - "
        "1);\n"
        "      IF (POSITION('%' IN PREFIKS) > 0) THEN PREFIKS = LEFT(PREFIKS, POSITION('%' IN PREFIKS) - "
        "1);\n");
    // The prefix test drops no account that LIKE would accept, since any match begins with the
    // characters before the first wildcard.
    s += accountLoop(withBalances, fkmies,
                     QStringLiteral("KONTO STARTING WITH :PREFIKS AND KONTO LIKE RTRIM(:PKONTOSZUK)"));
    s += QStringLiteral("    END ELSE BEGIN\n"
                        "      PKONTOSZUK = TRIM(DANE);\n");
    // Without a wildcard the account must match whole: "201" does not take in "201-1". The same
    // loop text appears in both branches, and one of them runs for a row.
    s += accountLoop(withBalances, fkmies, QStringLiteral("KONTO = RTRIM(:PKONTOSZUK)"));
    s += QStringLiteral("    END\n"
                        "    IF (JESTKONTO = 1 AND UPPER(COALESCE(CZY_SUMA, '')) = 'T') THEN BEGIN\n"
                        "      IF (TRIM(COALESCE(OPIS, '')) = '') THEN OPIS = NAZWA;\n");
    // Accounts closing at 100 debit and 40 credit reach net as 100 against 40 when their type is
    // not 'R', but stay 100 and 40 for 'R'. IS DISTINCT FROM sends a NULL type to the netting
    // branch, where a plain <> would not.
    if (withBalances) {
        // A settlement account's opening sums stay gross; its closing pair is
        // the sum of the netted pairs.
        s += QStringLiteral("      IF (KTYP IS DISTINCT FROM 'R') THEN BEGIN\n");
        s +=
            net(QStringLiteral("SWN0"), QStringLiteral("SMA0"), QStringLiteral("OWN"), QStringLiteral("OMA"));
        // NWN and NMA still hold the last account's pair here, so they are worked out again from
        // the gross sums.
        s += net(QStringLiteral("SWN0 + SWN"), QStringLiteral("SMA0 + SMA"), QStringLiteral("NWN"),
                 QStringLiteral("NMA"));
        s += QStringLiteral("      END ELSE BEGIN\n"
                            "        OWN = SWN0; OMA = SMA0; NWN = SKWOTA1; NMA = SKWOTA2;\n"
                            "      END\n");
        s += insertLine(QStringLiteral("1"), QStringLiteral(":OPIS"), QStringLiteral(":OWN, :OMA"),
                        QStringLiteral(":SWN, :SMA"), QStringLiteral(":NWN, :NMA"));
    } else {
        // This layout reads no opening amounts, so those columns and the closing ones are stored
        // as zero, and the turnover sums stay gross on both sides.
        s += insertLine(QStringLiteral("1"), QStringLiteral(":OPIS"), QStringLiteral("0, 0"),
                        QStringLiteral(":SKWOTA1, :SKWOTA2"), QStringLiteral("0, 0"));
    }
    // A row that matched no account still leaves one zero line under its own DANE. Accounts found
    // with zero amounts do not lead here, as they have set JESTKONTO.
    s += QStringLiteral("    END\n"
                        "    IF (JESTKONTO = 0) THEN BEGIN\n"
                        "      KONTO = DANE;\n");
    s += insertLine(QStringLiteral("1"), QStringLiteral(":OPIS"), QStringLiteral("0, 0"),
                    QStringLiteral("0, 0"), QStringLiteral("0, 0"));
    // Order matters: DRUK 'B' is tested after the dashes, so a "--" row with 'B' ends with KRESKA
    // '2' but keeps its empty KONTO. TYP_LINII is '1' for the listed beginnings and '0' for other
    // text, including an empty DANE.
    s += QStringLiteral(
        "    END\n"
        "  END ELSE BEGIN\n"
        "    TYP_LINII = '0';\n"
        "    IF (TRIM(DANE) IN ('--', '-*', '-=')) THEN BEGIN KRESKA = '1'; KONTO = ''; END\n"
        "    IF (UPPER(TRIM(COALESCE(DRUK, ''))) = 'B') THEN KRESKA = '2';\n"
        "    IF (Z = '[' OR Z = '(' OR TRIM(DANE) STARTING WITH 'MAX' OR TRIM(DANE) STARTING WITH 'SALDO:' "
        "OR TRIM(DANE) STARTING WITH 'SA:') THEN TYP_LINII = '1';\n");
    // Written out instead of calling insertLine, which would quote the type as a literal, while
    // here it is a variable. The seven zeros are the three pairs and PROCENT.
    s += kInsertHead +
         QStringLiteral("VALUES (:PKOMP, :KLUCZYK, :LP, :TYP_LINII, :DANE, :DRUK, :KRESKA, :KONTO, "
                        ":OPIS, 0, 0, 0, 0, 0, 0, 0, ") +
         kSigns;
    s += QStringLiteral("  END\n"
                        "END\n"
                        "END");
    // The parameters must keep the order of the block's header: PKOMP, PNR, P1, P2. P2 is bound
    // for layout "1" too, though its query reads P1 alone.
    return {s, {session, definition, period.first, period.last}};
}

void PrepareTurnoverLines(fb::Database& db, const QString& layout, int definition,
                          const TurnoverPeriod& period, int session) {
    // Deleting and filling are one statement, so a failure part way also undoes the deletion, as
    // Firebird rolls back a failed statement whole.
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        // The table name is settled before the block is built, so no line is deleted until the
        // year has passed its check.
        const QString balances = QStringLiteral("FKMIES") + core::checkedYear(db, tr, period.year, "FKMIES");
        const PreparationBlock block =
            TurnoverPreparationBlock(layout, definition, period, session, balances);
        fb::Query q(db, tr);
        q.setSql(block.sql);
        // Parameters are bound by position, from 0, matching the question marks in the block's
        // header.
        for (int i = 0; i < block.params.size(); ++i)
            q.setParam(i, block.params.at(i));
        q.execute();
    });
}

} // namespace statements::older
