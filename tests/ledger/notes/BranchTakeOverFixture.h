#pragma once
// Branch files written with the project's DBF writer under the mapped drive
// C: of the test's folder, entries of L_NOTA for them, and the settlement rows
// of the head office.

#include "ledger/notes/OtherSystemNotes.h"
#include "platform/dbase/Dbase.h"
#include "tests/ledger/LedgerFixture.h"

#include <QDate>

namespace ledgertest {

using BranchFields = std::vector<dbase::FieldDef>;
using BranchRows = std::vector<std::vector<QByteArray>>;

// "YYYYMMDD" of a day of the template year's month.
QByteArray dbfDate(int month, int day);
QDate day(int month, int d);

class BranchTest : public LedgerTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes C:\ODDZ\<name>.dbf; answers the stored name the read command gets.
    QString writeFile(const QString& name, const BranchFields& fields, const BranchRows& rows);
    // Runs the read command on an entry of the kind for the file.
    bool takeOver(int kind, int reg, const QString& storedName);
    // A settlement row; answers its KLUCZ.
    qint64 addSettlement(int kod, int robr, const QString& invoice, const QDate& invoiceDate,
                         qint64 valueCents, qint64 paidCents = 0, int komputer = 0,
                         const QString& account = QStringLiteral("201-12"), int reg = 0);
    QStringList rows(const QString& sql);
    void closeMonth();
};

} // namespace ledgertest
