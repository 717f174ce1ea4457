#pragma once
// A database with the ledger procedures of the template's year (the turnover
// list and the journal view among them), the writer and ledger-data modules,
// the active month May, and short ways to write ledger lines, monthly
// balances, chart rows and registers.

#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "tests/support/writer/WriterFixture.h"

#include <memory>

namespace browsertest {

using writertest::year;

// "YYYY.MM" of the template's year.
QString period(int month);

struct Line {
    int month;
    int reg;
    QString konto;
    qint64 wn;
    qint64 ma;
    QString document = QStringLiteral("D1");
    QString tresc = {};
    int lp = 1;
    QString posted = {}; // KSIEGOWANE
};

class BrowserTest : public writertest::WriterTest {
protected:
    QString templatePath() override;
    void SetUp() override;
    void TearDown() override;

    // Answers the line's KLUCZ.
    int line(const Line& l);
    // A monthly-balance row of year Y named "Konto " + account; amounts in cents.
    void balance(const QString& konto, int month, qint64 wn, qint64 ma, const QString& synthetic = {},
                 const QString& typ = QStringLiteral("B"), qint64 wn0 = 0, qint64 ma0 = 0);
    void chart(const QString& konto, const QString& nazwa, const QString& synthetic = {});
    void registerRow(int reg, const QString& name);
    void setActiveMonth(int month);

    // The named columns of every row, joined by "|" (amounts as money text, texts trimmed).
    static QStringList rowsOf(data::DataSet& ds, const QStringList& columns);
    // Every row of a statement as datatest::queryRows gives it.
    QStringList datatestRows(const QString& sql);
    // The change-log texts of an operation joined in the order they were written.
    QString loggedText(const QString& operation);
    // The visible fields of an open dataset, in order.
    static QStringList visibleFields(data::DataSet& ds);

    std::unique_ptr<core::TdmFBDane> dane_;
};

} // namespace browsertest
