#pragma once
// A database with the accounting procedures of the template's year, the
// workstation's temporary database, the active month May and registers of
// every kind; the ledger printouts' documents are kept as page texts and
// PDF text instead of previewed.

#include "core/tempdb/dBazaFBTemp.h"
#include "ledger/printouts/RegisterNotePrint.h"
#include "tests/support/RecordingPrintPort.h"
#include "tests/support/procs/ProcFixture.h"

#include <QPageLayout>
#include <memory>
#include <vector>

// Lines are written with designated initializers naming only what a case
// needs; the rest keep their default member initializers, which GCC 12
// still reports as missing.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace ledgertest {

struct PrintedDocument {
    QString title;
    QStringList pages; // the texts of each page, one line per item
    std::vector<QPageLayout::Orientation> orientations;
    QString pdf;     // the file written
    QString pdfText; // as pdftotext gives it, the year written YYYY and the signature <PROGRAM>
};

// A ledger line of May; amounts as text ("12.50").
struct FkLine {
    int reg = 7;
    int position = 1;
    QString account;
    const char* debit = "0";
    const char* credit = "0";
    QString document = QStringLiteral("PK/1");
    int day = 10;
    int package = 0;
    QString invoice;
    QString text;
    int code = 0;
    QString internal; // NR_DOK
    int wsk = 0;
    QString typFk = QStringLiteral("1");
    const char* currency = "0"; // KWOTA_WALUTA
};

class PrintoutsTest : public accprocs::ProcTest {
protected:
    testsupport::RecordingPrintPort printPort_;
    void SetUp() override;
    void TearDown() override;

    QDate day(int d) const { return QDate(year.toInt(), 5, d); }
    QString period() const { return year + QStringLiteral(".05"); }
    void line(const FkLine& l);
    void account(const QString& account, const QString& name);
    // The printouts' context for a register of a kind in a mode.
    ledger::printouts::RegisterNoteContext context(int reg, const QString& kind, const QString& command = {});
    ledger::printouts::RegisterNoteSettings wholeMay() const;
    // The last document previewed.
    const PrintedDocument& last() const { return printed.back(); }
    // Compares a document's PDF text with the reviewed reference of that name.
    ::testing::AssertionResult matches(const PrintedDocument& doc, const QString& reference);

    std::unique_ptr<schema::TdmBazaFBTemp> temp_;
    std::vector<PrintedDocument> printed;
};

} // namespace ledgertest
