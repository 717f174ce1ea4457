/*
 * Gives the trade tests plain strings to compare. SetUp points the global active period at May of
 * the current year, rows reads a query inside its own transaction and flattens the result, and
 * recorded holds a script recorder just while its callback runs, so it returns the heads of what
 * was submitted in that time.
 */
#include "tests/server/trade/TradeTest.h"

#include "core/globals/Globals.h"

#include <QDate>
#include <QRegularExpression>

namespace tradetest {

QString head(const QString& script) {
    // "create or alter procedure p_x" gives P_X; a text that matches no form, such as a GRANT
    // EXECUTE, gives its first two words.
    static const QRegularExpression created(
        QStringLiteral(
            R"(^\s*CREATE\s+(?:OR\s+ALTER\s+)?(?:PROCEDURE|TRIGGER|VIEW|SEQUENCE|EXCEPTION)\s+(\w+))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = created.match(script);
    if (m.hasMatch()) return m.captured(1).toUpper();
    return script.simplified().section(u' ', 0, 1);
}

void TradeTest::SetUp() {
    DbTest::SetUp();
    core::g().ActiveMonth = QStringLiteral("05") + year();
    core::g().ActiveYear = year();
}

int TradeTest::y() {
    return QDate::currentDate().year();
}

QStringList TradeTest::rows(const QString& sql) {
    fb::Transaction tr(dm().IBDatabaseZORV());
    fb::Query q(dm().IBDatabaseZORV(), tr);
    q.setSql(sql);
    QStringList out;
    for (q.open(); !q.eof(); q.next()) {
        QStringList f;
        for (int i = 0; i < q.fieldCount(); ++i)
            f << (q.field(i).isNull() ? QStringLiteral("<null>") : q.field(i).toString().trimmed());
        out << f.join(u'|');
    }
    q.unprepare();
    tr.commit();
    return out;
}

QStringList TradeTest::recorded(const std::function<void()>& fn) {
    QStringList heads;
    schema::ScopedScriptRecorder recorder([&heads](const QString& script) { heads << head(script); });
    fn();
    return heads;
}

} // namespace tradetest
