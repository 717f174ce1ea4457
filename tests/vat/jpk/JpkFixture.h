#pragma once
// A test database in the fifth month of the template's year with the decree
// templates of a sales register 5 and a purchase register 6, the writer
// module, the tax-number service answering from prepared files and the
// settings file of the JPK import in the working folder.

#include "core/writer/dZapis.h"
#include "taxid/Library.h"
#include "tests/support/vatreg/VatRegFixture.h"
#include "tests/vat/jpk/JpkTestFiles.h"

#include <memory>

namespace vattest {

class JpkTest : public testsupport::VatRegTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The period the import works in ("YYYY.05").
    static QString may() { return period(5); }
    // Writes a JPK file of the test data into the working folder under name.
    QString placeFile(const QString& source, const QString& name);
    // Writes "ImpJpk.ini" with the two registers.
    void writeSettings(int sales, int purchases);
    // Sorted rows of the register rows, ledger lines or settlement rows of the import.
    QStringList salesRows(const QStringList& names);
    QStringList purchaseRows(const QStringList& names);
    QStringList ledgerLines();
    QStringList settlementRows();
    QStringList monthBalances();
    // The contractor code of a NIP, 0 when none.
    int codeOf(const QString& nip);

    std::unique_ptr<core::TdmZapis> zapis_;
    std::unique_ptr<taxid::FileAnswerLibrary> nip_;
};

} // namespace vattest
