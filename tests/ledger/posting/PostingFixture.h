#pragma once
// Ledger lines, register rows and monthly-balance rows written straight into
// a working database, for the posting, close and carry-forward tests.

#include "tests/ledger/LedgerFixture.h"

#include <QDate>

namespace ledgertest {

struct Line {
    QString period;
    int reg = 0;
    QString account;
    qint64 debit = 0; // cents
    qint64 credit = 0;
    QString document = QStringLiteral("D1");
    int day = 10;
    int package = 0;
    QString mark;     // KSIEGOWANE; empty for NULL
    int position = 1; // LP_REJ
    QString typFk = QStringLiteral("1");
};

class PostingTest : public LedgerTest {
protected:
    void SetUp() override;

    void add(const Line& l);
    void addRegister(int reg, const QString& type, const QString& name = QStringLiteral("Rejestr"));
    // A register row of REJZAK or REJSPRZ.
    void addRow(const QString& table, const QString& period, int reg, int package, int position = 1);
    // A monthly-balance row making the account off-balance ('P') or a balance account ('B').
    void addBalanceRow(const QString& account, const QString& period, const QString& type);
    // "DOC:mark" per line of a register and period, by date, number, account.
    QStringList marks(int reg, const QString& period);
    QStringList rows(const QString& sql);
    QString rowMark(const QString& table, int package);
};

} // namespace ledgertest
