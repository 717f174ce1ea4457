/*
 * Prepares and runs the computation of a statement: it settles report numbers, periods and balance
 * tables, then lets ComputeStatement work on the definition rows. The three public computations
 * differ only in the StatementKind they pass to compute. There the rows are read, their procedure
 * names checked and the amounts computed inside one transaction, in that order, and failures end
 * as a message and false. The period rules stand apart as functions of their arguments, without
 * database access.
 */
#include "statements/engine/StatementComputation.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "statements/engine/StatementEvaluation.h"

#include <QStringList>
#include <optional>
#include <stdexcept>

namespace statements {

namespace {

// Pads to two digits, 3 becoming "03", so that periods have the form "YYYY.MM" and sort as text.
QString two(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString yearBefore(const QString& year) {
    return QString::number(year.toInt() - 1);
}

// The monthly balances of a year, or nothing when the database has no such table.
std::optional<QString> balancesOf(fb::Database& db, const QString& year) {
    try {
        return QStringLiteral("FKMIES") + core::checkedYear(db, year, QStringLiteral("FKMIES"));
    } catch (const std::invalid_argument&) {
        // Only the exception for an unusable year becomes "nothing"; other errors pass through to
        // the caller.
        return std::nullopt;
    }
}

// Every "PROCEDURA:" name of the type's formulas must name a stored
// procedure; the first that does not stops the computation.
bool proceduresExist(fb::Database& db, const std::vector<ComputationRow>& rows) {
    // The names are looked up in upper case because Firebird stores unquoted identifiers that way,
    // while the message shows the name as it was written.
    fb::Catalogue catalogue(db);
    for (const ComputationRow& r : rows)
        for (const QString& name : ProceduresOfFormula(r.procedureText))
            if (!catalogue.procedure(name.toUpper())) {
                core::interaction().message(QStringLiteral("Wiersz LP %1: nie ma procedury składowanej %2")
                                                .arg(r.lp ? QString::number(*r.lp) : QString(), name));
                return false;
            }
    return true;
}

bool compute(core::TdmBazaFB& dm, StatementKind kind, const ComputationRequest& request) {
    fb::Database& db = dm.IBDatabaseZORV();
    const QString active = core::ActivePeriod();
    const QString fiscalYear = core::GetActiveYear();
    // The current year's table is indispensable and its absence ends the computation. For the
    // previous year a missing table is tolerated and passed on as an empty name.
    const std::optional<QString> current = balancesOf(db, fiscalYear);
    if (!current) {
        core::interaction().message(QStringLiteral("Brak tabel roku ") + fiscalYear);
        return false;
    }
    // The report is numbered by the fiscal year whose rows the statement window
    // shows, fixes and locks, also where that year is not the calendar one.
    const ReportNumbers numbers =
        ReportNumbersOf(request.type, request.sameMonthComparison, fiscalYear, core::ActiveMonthNumber());
    StatementInput in;
    in.kind = kind;
    in.type = request.type;
    in.activePeriod = active;
    in.reportNumber = numbers.report;
    in.comparisonMonth = numbers.comparison;
    // The cumulative statement recomputes the opening whatever the request says; the other kinds
    // follow the request.
    in.recomputeOpening = kind == StatementKind::Cumulative || request.recomputeOpening;
    in.currentTable = *current;
    in.sameMonthComparison = request.type == QStringLiteral("RWP") && request.sameMonthComparison;
    in.formulaLength = kind == StatementKind::Income ? 250 : 200;
    if (kind == StatementKind::Balance) {
        // Must come before the previous table is chosen, because that table's year is derived from
        // this period.
        in.previousPeriod = PreviousBalancePeriod(request.type, core::FinancialYearFirstMonth(), active);
        in.openingPeriod = active.left(4) + QStringLiteral(".01");
        // FinancialYearOf is given month and year run together: "2023.12" is passed as "122023".
        const QString year = core::FinancialYearOf(in.previousPeriod.mid(5, 2) + in.previousPeriod.left(4));
        in.previousTable = balancesOf(db, year).value_or(QString());
    } else if (kind == StatementKind::Income) {
        in.previousTable = balancesOf(db, yearBefore(fiscalYear)).value_or(QString());
    }
    // A missing procedure leaves the lambda by a plain return, which the transaction helper cannot
    // tell from success. This flag carries the difference out, and it is tested before the outcome
    // so that no second message appears.
    bool stopped = false;
    fb::Outcome done;
    try {
        done = fb::tryInOwnTransaction(db, [&](fb::Transaction& tr) {
            const std::vector<ComputationRow> rows = ReadDefinitionRows(db, tr, in.type);
            if (!proceduresExist(db, rows)) {
                stopped = true;
                return;
            }
            ComputeStatement(db, tr, in, rows);
        });
    } catch (const std::exception& e) {
        // Exceptions that the helper lets through are turned into the same failed outcome, so they
        // are shown like its own errors.
        done = {false, QString::fromUtf8(e.what())};
    }
    if (stopped) return false;
    if (!done.ok) core::interaction().message(done.error);
    return done.ok;
}

} // namespace

ReportNumbers ReportNumbersOf(const QString& type, bool sameMonthComparison, const QString& fiscalYear,
                              int month) {
    const QString december = fiscalYear + QStringLiteral(".12");
    const QString thisMonth = fiscalYear + u'.' + two(month);
    if (type == QStringLiteral("RWP"))
        return sameMonthComparison ? ReportNumbers{thisMonth, yearBefore(fiscalYear) + u'.' + two(month)}
                                   : ReportNumbers{december, december};
    if (type == QStringLiteral("RWM") || type == QStringLiteral("RW1M")) return {thisMonth, december};
    if (type == QStringLiteral("RWK") || type == QStringLiteral("RWB")) return {december, december};
    return {december, QString()};
}

QString PreviousBalancePeriod(const QString& type, const QString& firstMonth, const QString& activePeriod) {
    if (IsOtherReportType(type)) return activePeriod.left(4) + QStringLiteral(".01");
    const int year = firstMonth.left(4).toInt();
    const int month = firstMonth.mid(5, 2).toInt();
    // A year starting in "2024.01" looks back to "2023.12", one starting in "2023.07" to
    // "2023.06".
    if (month <= 1) return QString::number(year - 1) + QStringLiteral(".12");
    return QString::number(year) + u'.' + two(month - 1);
}

// Spaces are dropped first, so "[PROCEDURA: Obrot]-[K:201]" gives only "Obrot". Repeated names are
// kept, and a bracket that is never closed ends the scan.
QStringList ProceduresOfFormula(const QString& formula) {
    QString text = formula;
    text.remove(u' ');
    QStringList names;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(u'[', from);
        if (open < 0) break;
        const qsizetype close = text.indexOf(u']', open);
        if (close < 0) break;
        const QString term = text.mid(open + 1, close - open - 1);
        // Account terms are recognised first, as the computation does.
        const bool account = term.contains(QStringLiteral("KONTO:")) || term.contains(QStringLiteral("K:")) ||
                             term.contains(QStringLiteral("SW:")) || term.contains(QStringLiteral("SM:")) ||
                             term.contains(QStringLiteral("SA:"));
        // "PROCEDURA:" is ten characters long, so the name is what follows them in the term.
        if (!account && term.contains(QStringLiteral("PROCEDURA:"))) names << term.mid(10).trimmed();
        from = close + 1;
    }
    return names;
}

// The kind passed here, not the request's type, decides which periods and tables compute prepares.
bool ComputeBalanceSheet(core::TdmBazaFB& dm, const ComputationRequest& request) {
    return compute(dm, StatementKind::Balance, request);
}

bool ComputeIncomeStatement(core::TdmBazaFB& dm, const ComputationRequest& request) {
    return compute(dm, StatementKind::Income, request);
}

bool ComputeCumulativeIncomeStatement(core::TdmBazaFB& dm, const ComputationRequest& request) {
    return compute(dm, StatementKind::Cumulative, request);
}

} // namespace statements
