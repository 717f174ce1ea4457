#pragma once
// The ledger journals over a working database of the template's year with
// the workstation's temporary database and the active month May; previewed
// documents are kept as page texts.

#include "core/tempdb/dBazaFBTemp.h"
#include "ledger_reports/printouts/Journals.h"
#include "tests/ledger_reports/turnover/StatementFixture.h"
#include "tests/support/RecordingPrintPort.h"

#include <memory>

namespace journaltest {

using statementtest::period;
using statementtest::year;

struct Printed {
    QString title;
    QStringList pages; // the texts of each page, one line per item
    QString pdf;       // the file written
};

// A ledger line of TYP_FK '1'; amounts in cents.
struct JournalLine {
    int month = 5;
    int reg = 7;
    QString account;
    qint64 debit = 0, credit = 0;
    int position = 1;  // LP_REJ
    int journalNo = 0; // LP_DZIENNIK
    QString document = QStringLiteral("PK/1");
    QString invoice;
    int invoiceDay = 3; // DATA_FAKTURY in the line's month
};

class JournalTest : public statementtest::StatementTest {
protected:
    testsupport::RecordingPrintPort printPort_;
    void SetUp() override;
    void TearDown() override;

    void journalLine(const JournalLine& l);
    void registerRow(int reg, const QString& name, const QString& letters);
    void registerSums(int month, int reg, qint64 debitCents, qint64 creditCents);
    // The work table's rows as the listed columns joined by "|".
    QStringList workRows(const QString& sql);
    ledger_reports::printouts::JournalRange range(bool wholeYear) const;
    const Printed& last() const { return printed.back(); }
    // Compares the last document's PDF text with a reviewed reference.
    ::testing::AssertionResult matches(const QString& reference);

    std::unique_ptr<schema::TdmBazaFBTemp> temp_;
    std::vector<Printed> printed;
};

} // namespace journaltest
