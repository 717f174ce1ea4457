#pragma once
// A copy of the template with the active month in May of the template's
// year Y, short ways to read rows, and a recorder of the scripts the
// procedure builders submit.

#include "schema/procedures/ScriptSubmission.h"
#include "tests/support/TestDb.h"

#include <QStringList>
#include <memory>

namespace tradetest {

// The object a script creates ("P_STANKAMA2026", "GEN_BILET"), else its first two words.
QString head(const QString& script);

class TradeTest : public testsupport::DbTest {
protected:
    void SetUp() override;

    static int y();
    static QString year(int delta = 0) { return QString::number(y() + delta); }
    // Every row of a query, fields joined by "|" (NULL as "<null>").
    QStringList rows(const QString& sql);
    // Heads of the scripts that fn submits; nothing reaches the server.
    QStringList recorded(const std::function<void()>& fn);
};

} // namespace tradetest
