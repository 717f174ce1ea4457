/*
 * Gives transfer tests a database with the writer and the transfer module connected, then lets
 * them seed rows, drive the module and read results back as text. SetUp fixes the globals and
 * registers both objects, and TearDown undoes that in reverse. The seeding helpers build a list of
 * column and value pairs and hand it to insert, which runs one statement. A test seeds its rows
 * first, then calls loadChoice to open the choice sets and issue to fill the transfer record. The
 * session number in the globals ties offered rows to loadChoice, so it must stay the same between
 * them.
 */
#include "tests/transfers/TransferModuleFixture.h"

#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/writer/dZapis.h"
#include "platform/db/Statements.h"
#include "tests/support/DataTestSupport.h"

namespace testsupport {

// The text must parse as a decimal, because the result is dereferenced directly.
fb::Value amount(const char* text) {
    return *core::Decimal::parse(QString::fromLatin1(text));
}

void TransferModuleTest::SetUp() {
    DbTest::SetUp();
    core::g().ActiveYear = QString::number(year());
    // Month and year are joined without a separator: in 2026 this gives "032026".
    core::g().ActiveMonth = QStringLiteral("03") + QString::number(year());
    core::g().SessionNumber = 1;
    core::g().TransferMode = 1;
    zapis_ = std::make_unique<core::TdmZapis>(dm().IBDatabaseZORV());
    core::setDmZapis(zapis_.get());
    module_ = std::make_unique<transfers::TdmPrzelewy>(dm());
    transfers::setDmPrzelewy(module_.get());
}

void TransferModuleTest::TearDown() {
    // The global pointers are cleared before the objects they point to are destroyed, and the
    // database goes last because both objects were built from it.
    transfers::setDmPrzelewy(nullptr);
    module_.reset();
    core::setDmZapis(nullptr);
    zapis_.reset();
    DbTest::TearDown();
}

// Zero padding keeps text order equal to counter order up to 99999. Counter 17 of 2026 gives
// "P26/00017".
QString TransferModuleTest::number(int counter, int fiscalYear) {
    return QStringLiteral("P%1/%2")
        .arg(fiscalYear % 100, 2, 10, QLatin1Char('0'))
        .arg(counter, 5, 10, QLatin1Char('0'));
}

// Names go into the SQL text and values are bound, with each column name doubling as its parameter
// name. KOD and NAZWA give "(KOD,NAZWA) VALUES (:KOD,:NAZWA)". A column may appear once, so the
// extra values of the helpers below can add columns but not replace the ones they already set.
void TransferModuleTest::insert(const QString& table, const Values& values) {
    QStringList columns, params;
    fb::Params p;
    for (const auto& [name, value] : values) {
        columns << name;
        params << u':' + name;
        p.append({name, value});
    }
    fb::execute(dm().IBDatabaseZORV(),
                QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(u',') +
                    QStringLiteral(") VALUES (") + params.join(u',') + u')',
                p);
}

QStringList TransferModuleTest::rows(const QString& sql) {
    return datatest::queryRows(dm().IBDatabaseZORV(), sql);
}

void TransferModuleTest::contractor(int kod, const QString& name, const Values& extra) {
    Values v{{QStringLiteral("KOD"), kod}, {QStringLiteral("NAZWA"), name}};
    v.insert(v.end(), extra.begin(), extra.end());
    insert(QStringLiteral("KARTOD"), v);
}

void TransferModuleTest::settlement(int kod, int robr, const QString& numfak, const QDate& date,
                                    const char* value, const Values& extra) {
    Values v{{QStringLiteral("KOD"), kod},
             {QStringLiteral("ROBR"), robr},
             {QStringLiteral("NUMFAK"), numfak},
             {QStringLiteral("DATA_FAKTURY"), date},
             {QStringLiteral("WARTOSC"), amount(value)},
             {QStringLiteral("ZAPLATA"), amount("0")}};
    v.insert(v.end(), extra.begin(), extra.end());
    insert(QStringLiteral("ZAPLATY"), v);
}

// The due amount fills both WARTOSC and DOZAPLATY, while the chosen one may be smaller to model a
// part payment, such as 120.00 of 200.00.
void TransferModuleTest::offered(int key, int kod, int robr, const QString& numfak, const QDate& date,
                                 const char* due, const char* chosen, const char* chosenVat,
                                 const Values& extra) {
    Values v{{QStringLiteral("KOMPUTER"), core::g().SessionNumber},
             {QStringLiteral("KLUCZYK"), key},
             {QStringLiteral("KOD"), kod},
             {QStringLiteral("ROBR"), robr},
             {QStringLiteral("NUMFAK"), numfak},
             {QStringLiteral("DATA"), date},
             {QStringLiteral("WARTOSC"), amount(due)},
             {QStringLiteral("DOZAPLATY"), amount(due)},
             {QStringLiteral("KWOTA"), amount(chosen)},
             {QStringLiteral("KWOTA_VAT"), amount(chosenVat)},
             {QStringLiteral("REJ"), 1}};
    v.insert(v.end(), extra.begin(), extra.end());
    insert(QStringLiteral("TEMP_FAPRZEL1"), v);
}

// The side lists are pasted into the IN clause, so they must be comma-separated numbers. Ordering
// by KLUCZYK lets a test fix the order of the invoices through its keys.
void TransferModuleTest::loadChoice(const QString& payableSides, const QString& offsetSides) {
    const QString base = QStringLiteral("select * from TEMP_FAPRZEL1 where KOMPUTER=:K and ROBR in (");
    const fb::Params own{{QStringLiteral("K"), core::g().SessionNumber}};
    przelewy().OpenInvoiceSelection(base + payableSides + QStringLiteral(") order by KLUCZYK"), own);
    przelewy().OpenDeductionInvoices(base + offsetSides + QStringLiteral(") order by KLUCZYK"), own);
}

void TransferModuleTest::issue(int kod, const QDate& issued, const QDate& executed, const Values& extra) {
    przelewy().NewIssuedTransfer();
    data::DataSet& t = przelewy().tblPrzelewy1();
    t.edit();
    t.setValue(QStringLiteral("KOD"), kod);
    t.setValue(QStringLiteral("DATA"), issued);
    t.setValue(QStringLiteral("DATATRAN"), executed);
    t.setValue(QStringLiteral("TYP_TRAN"), 110);
    t.setValue(QStringLiteral("NAZWA_1W"), QStringLiteral("Dostawca"));
    t.setValue(QStringLiteral("KONTO_W"), QStringLiteral("11 2222 3333 4444 5555 6666 7777"));
    t.setValue(QStringLiteral("NASZBANK"), 1);
    // These come after the defaults and before the post, so an extra value naming a field set
    // above replaces it.
    for (const auto& [name, value] : extra)
        t.setValue(name, value);
    t.post();
}

void TransferModuleTest::globalFlag(const QString& name, bool on) {
    core::ParamStore().WriteValue(name, on, core::KindBoolean, core::ScopeGlobal);
}

} // namespace testsupport
