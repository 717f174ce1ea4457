#include "statements/engine/AnalysesHub.h"

namespace statements {

QStringList IncomeStatementChoices() {
    return {QStringLiteral("&1 Wariant porównawczy "), QStringLiteral("&2 Wariant kalkulacyjny"),
            QStringLiteral("&3 Mc - narastająco"), QStringLiteral("&4 1Mc"),
            QStringLiteral("&5 Wariant porównawczy BIL")};
}

QString IncomeStatementKind(int answer) {
    static const QStringList kinds = {QStringLiteral("RWP"), QStringLiteral("RWK"), QStringLiteral("RWM"),
                                      QStringLiteral("RW1M"), QStringLiteral("RWB")};
    return answer >= 0 && answer < kinds.size() ? kinds.at(answer) : kinds.first();
}

OtherReportTarget OtherReportOpening(int lp, const QString& type, const QString& title,
                                     bool statementsEnabled) {
    OtherReportTarget t;
    if (lp <= 0) return t;
    const QString trimmed = type.trimmed();
    if (statementsEnabled && !trimmed.isEmpty()) {
        t.window = OtherReportTarget::Window::Statement;
        t.kind = QStringLiteral("X") + trimmed;
        t.title = title;
        return t;
    }
    t.window = OtherReportTarget::Window::OlderBalance;
    t.kind = QStringLiteral("I");
    t.definition = lp;
    return t;
}

} // namespace statements
