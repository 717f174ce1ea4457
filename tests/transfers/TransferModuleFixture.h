#pragma once
// A copy of the template database with the writer and the transfer data
// module connected to it, and small helpers that write contractors,
// settlement rows and offered invoices and read rows back as text.

#include "core/writer/dZapis.h"
#include "tests/support/TestDb.h"
#include "transfers/data/dPrzelewy.h"

#include <QDate>
#include <memory>
#include <utility>
#include <vector>

namespace testsupport {

using Values = std::vector<std::pair<QString, fb::Value>>;

// An amount from its text ("-30.00").
fb::Value amount(const char* text);

class TransferModuleTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    transfers::TdmPrzelewy& przelewy() { return *module_; }
    core::TdmZapis& zapis() { return *zapis_; }

    // The fiscal year of the template and dates in it.
    static int year() { return QDate::currentDate().year(); }
    static QDate d(int month, int day) { return QDate(year(), month, day); }
    // "P" + the two digits of the year + "/" + five digits.
    static QString number(int counter, int fiscalYear = year());

    void insert(const QString& table, const Values& values);
    // Every row of a select, its columns joined by "|" (amounts with two decimals, dates as dd.MM).
    QStringList rows(const QString& sql);

    void contractor(int kod, const QString& name, const Values& extra = {});
    // The invoice's settlement row in ZAPLATY.
    void settlement(int kod, int robr, const QString& numfak, const QDate& date, const char* value,
                    const Values& extra = {});
    // One offered invoice of this login (TEMP_FAPRZEL1) with its amount chosen.
    void offered(int key, int kod, int robr, const QString& numfak, const QDate& date, const char* due,
                 const char* chosen, const char* chosenVat = "0", const Values& extra = {});
    // The login's offered invoices of one side into the choice sets.
    void loadChoice(const QString& payableSides = QStringLiteral("1,3"),
                    const QString& offsetSides = QStringLiteral("2"));
    // A new transfer being issued for the contractor, issued and executed on the given days.
    void issue(int kod, const QDate& issued, const QDate& executed, const Values& extra = {});
    // A GLOBAL boolean setting.
    void globalFlag(const QString& name, bool on);

private:
    std::unique_ptr<core::TdmZapis> zapis_;
    std::unique_ptr<transfers::TdmPrzelewy> module_;
};

} // namespace testsupport
