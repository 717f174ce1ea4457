#pragma once
// A writer database with the active month March of the template's year, the
// program folder in the test's working folder, and the hand-made import
// files of tests/vat/imports/data.

#include "tests/support/writer/WriterFixture.h"

#include <QStringList>

namespace vattest {

class ImportTest : public writertest::WriterTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // "YYYY.03" of the template's year.
    static QString march();
    // A data file copied into the working folder; its path there. Text files
    // have "{YYYY}" replaced by the template's year.
    QString copyData(const QString& name, const QString& as = {});
    // The rows of a select as "A|B|C" (numbers as the server gives them), in the select's order.
    QStringList rows(const QString& sql);
    void closeMonth(const QString& period);

    QString oldProgramDir_;
};

} // namespace vattest
