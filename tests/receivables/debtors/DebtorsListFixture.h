#pragma once
// Contractors and settlement rows of the template's year for the debtors
// list: a sales invoice over its credit limit, one at the limit, a purchase,
// a currency invoice and a contractor of the reserved code range.

#include "core/writer/dZapis.h"
#include "receivables/balance/DebtorsList.h"
#include "tests/support/settlements/SettlementsFixture.h"

#include <QDate>
#include <memory>
#include <utility>
#include <vector>

namespace debtorstest {

using testsupport::Columns;

class DebtorsListTest : public testsupport::DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static int year() { return QDate::currentDate().year(); }
    static QDate d(int month, int day) { return QDate(year(), month, day); }

    void insert(const QString& table, const Columns& values);
    void contractor(int kod, const QString& name, const QString& shortName, Columns extra = {});
    // One live settlement row; package drawn when 0.
    void item(int kod, int robr, const QString& numfak, const QDate& invoiced, const QDate& due,
              const char* value, const char* paid = "0", Columns extra = {});
    // The standard contractors and items.
    void standardRows();

    // The list opened on a choice; rows as "KOD|col|col" of the given columns.
    QStringList list(const receivables::debtors::DebtorsChoice& c, const QStringList& columns);
    QStringList rowsOf(data::DataSet& ds, const QStringList& columns);
    // The change log's descriptions joined as written, oldest first.
    QString loggedText();
    // The list's column names, in order.
    QStringList columnNames();

    std::unique_ptr<receivables::debtors::DebtorsList> list_;
    std::unique_ptr<core::TdmZapis> zapis_;
    int nextPackage_ = 700;
};

using testsupport::dec;

} // namespace debtorstest
