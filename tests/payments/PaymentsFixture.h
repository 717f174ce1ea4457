#pragma once
// A test database with the settlement procedures, the writer module and
// small helpers to write contractors and settlement rows of the template's
// year, read them back and see what the change log holds.

#include "core/users/dDM.h"
#include "core/writer/dZapis.h"
#include "tests/support/settlements/SettlementsFixture.h"

#include <memory>

namespace data {
class DataSet;
}

namespace paymentstest {

// The rows of an open dataset: the named fields joined by blanks, money
// with two decimals, "-" for a null.
QStringList datasetRows(data::DataSet& ds, const QStringList& fields);

using testsupport::Columns;
using testsupport::dec;

class PaymentsTest : public testsupport::SettlementsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void contractor(int kod, const QString& name, Columns extra = {});
    // A settlement row; answers its key.
    qint64 item(int kod, int robr, const QString& numfak, const QDate& invoiced, const char* value,
                const char* paid, Columns extra = {});
    // Values of one column of a row by key, as text.
    QString column(qint64 key, const char* name);
    // The change log's texts of an operation, oldest first.
    QStringList logged(const QString& operation);
    // Every change-log text joined.
    QString allLogged();
    qint64 count(const QString& sql);
    // An ordinary operator whose rights are set with right().
    void ordinaryOperator();
    void right(const char* id, int level);

    std::unique_ptr<core::TdmZapis> zapis_;
    std::unique_ptr<core::TDM> rights_;
    int nextPackage_ = 100;
};

} // namespace paymentstest
