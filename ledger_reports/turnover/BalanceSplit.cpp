/*
 * Nets a debit total against a credit total in two forms: SplitBalance on Money values and
 * SplitBalanceSql as PSQL text. Both go through the same cases in the same order (a zero total
 * under Balance, both positive, both negative, mixed signs), so a change to one case has to be
 * made in both. The generated text needs the variables of SplitVariablesSql declared in its block.
 */
#include "ledger_reports/turnover/BalanceSplit.h"

namespace ledger_reports {

namespace {

// The difference's side when the two totals do not decide it by themselves.
SplitAmounts bySign(core::Money w3) {
    if (w3 > core::Money()) return {w3, {}};
    if (w3 < core::Money()) return {{}, -w3};
    return {};
}

core::Money abs(core::Money m) {
    return m < core::Money() ? -m : m;
}

} // namespace

// 100 and 30 give debit 70; -10 and -4 give debit -6, the larger reversal less the smaller; 5 and
// -3 give debit 8.
SplitAmounts SplitBalance(core::Money w1, core::Money w2, SplitRule rule) {
    const core::Money zero;
    if (rule == SplitRule::Balance) {
        if (w1 == zero) return {zero, w2};
        if (w2 == zero) return {w1, zero};
    }
    if (w1 > zero && w2 > zero) return bySign(w1 - w2);
    if (w1 < zero && w2 < zero) {
        // Both reversing: the larger reversal stays negative on its own side.
        const core::Money w3 = abs(w1) - abs(w2);
        if (w3 > zero) return {-w3, zero};
        if (w3 < zero) return {zero, w3};
        return {};
    }
    return bySign(w1 - w2);
}

QString SplitBalanceSql(const QString& debitTotal, const QString& creditTotal, const QString& debit,
                        const QString& credit, SplitRule rule) {
    // The totals are copied to W1 and W2 before the results are zeroed, so a caller may pass the
    // same variable as total and as result.
    QString s = QStringLiteral("W1 = %1; W2 = %2; W3 = W1 - W2; %3 = 0; %4 = 0;\n")
                    .arg(debitTotal, creditTotal, debit, credit);
    if (rule == SplitRule::Balance)
        s += QStringLiteral("IF (W1 = 0) THEN %2 = W2;\n"
                            "ELSE IF (W2 = 0) THEN %1 = W1;\n"
                            "ELSE ")
                 .arg(debit, credit);
    s += QStringLiteral(
             "IF (W1 > 0 AND W2 > 0) THEN\n"
             "BEGIN IF (W3 > 0) THEN %1 = W3; ELSE IF (W3 < 0) THEN %2 = -W3; END\n"
             "ELSE IF (W1 < 0 AND W2 < 0) THEN\n"
             "BEGIN W3 = ABS(W1) - ABS(W2); IF (W3 > 0) THEN %1 = -W3; ELSE IF (W3 < 0) THEN %2 = W3; "
             "END\n"
             "ELSE IF (W3 > 0) THEN %1 = W3; ELSE IF (W3 < 0) THEN %2 = -W3;\n")
             .arg(debit, credit);
    return s;
}

QString SplitVariablesSql() {
    return QStringLiteral("DECLARE VARIABLE W1 NUMERIC(14,2);\n"
                          "DECLARE VARIABLE W2 NUMERIC(14,2);\n"
                          "DECLARE VARIABLE W3 NUMERIC(14,2);\n");
}

} // namespace ledger_reports
