/*
 * Sets up the test database for the sales-block tests and fills it with contractors, groups and
 * block rows. SetUp builds the writer and master-data modules on the open database and registers
 * them globally; TearDown undoes this in reverse before the database goes. The insert helpers
 * write straight to the tables, bypassing the code under test, and blockRows() reads BLOKADY back
 * for comparison.
 */
#include "tests/trade/blocks/BlocksFixture.h"

#include "base/types/DateText.h"
#include "core/globals/Globals.h"
#include "platform/db/Statements.h"
#include "tests/support/Catalogue.h"

namespace blockstest {

void BlocksTest::SetUp() {
    DbTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it is checked here
    // before dm() is used.
    if (HasFatalFailure()) return;
    core::g().UserLogin = QStringLiteral("SYSDBA");
    core::g().UserId = 3;
    core::g().ActiveMonth = QStringLiteral("032024");
    // The fixture owns the module; the global setter gets a plain pointer to it.
    zapis_ = std::make_unique<core::TdmZapis>(dm().IBDatabaseZORV());
    core::setDmZapis(zapis_.get());
    md_ = std::make_unique<masterdata::TdmFBKartoteki>(dm());
    masterdata::setDmFBKartoteki(md_.get());
}

// Googletest calls this even after a failed SetUp; the pointers are then null and resetting them
// does nothing. Each global is cleared before its module is destroyed, so none is left dangling.
void BlocksTest::TearDown() {
    masterdata::setDmFBKartoteki(nullptr);
    md_.reset();
    core::setDmZapis(nullptr);
    zapis_.reset();
    DbTest::TearDown();
}

void BlocksTest::contractor(int kod, const QString& name, const QString& group, const QString& place,
                            const QString& street, const QString& phone) {
    fb::execute(
        dm().IBDatabaseZORV(),
        QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, NAZWA_SKR, GRUPA, MIEJSCE, ULICA, TELEFON) VALUES "
                       "(:KOD, :NAZWA, :SKR, :GRUPA, :MIEJSCE, :ULICA, :TELEFON)"),
        {{QStringLiteral("KOD"), kod},
         {QStringLiteral("NAZWA"), name},
         {QStringLiteral("SKR"), name.left(10)},
         {QStringLiteral("GRUPA"), group},
         {QStringLiteral("MIEJSCE"), place},
         {QStringLiteral("ULICA"), street},
         {QStringLiteral("TELEFON"), phone}});
}

void BlocksTest::group(const QString& code, const QString& name) {
    fb::execute(dm().IBDatabaseZORV(), QStringLiteral("INSERT INTO GRUPYK (GRUPA, NAZWA) VALUES (:G, :N)"),
                {{QStringLiteral("G"), code}, {QStringLiteral("N"), name}});
}

// b.rest must be a decimal text such as "100.00", since the parse result is dereferenced at once.
// A block without a lift date is stored with ZeroDate, which blockRows() shows as 1899-12-30.
void BlocksTest::block(const Block& b) {
    fb::execute(
        dm().IBDatabaseZORV(),
        QStringLiteral("INSERT INTO BLOKADY (DATA, KOD, NR_FAKTURY, DATA_FAKTURY, TERM_ZAPL, DNI_ZWLOKI, "
                       "SALDO_FA, STATUS, STATUS2, DATA_ZDJECIA, GRUPA) VALUES (:D, :KOD, :NR, :DF, :TZ, "
                       "0, :SALDO, :S, :S2, :DZ, '')"),
        {{QStringLiteral("D"), b.date},
         {QStringLiteral("KOD"), b.kod},
         {QStringLiteral("NR"), QString::fromUtf8(b.number)},
         {QStringLiteral("DF"), b.invoiceDate},
         {QStringLiteral("TZ"), b.due},
         {QStringLiteral("SALDO"), *core::Decimal::parse(QString::fromLatin1(b.rest))},
         {QStringLiteral("S"), b.status},
         {QStringLiteral("S2"), b.told},
         {QStringLiteral("DZ"), b.lifted.isValid() ? b.lifted : core::ZeroDate()}});
}

// Sorted by date, customer and invoice, so a test can compare the whole list.
QStringList BlocksTest::blockRows() {
    return schematest::rows(
        dm().IBDatabaseZORV(),
        QStringLiteral("SELECT CAST(DATA AS VARCHAR(10)), KOD, NR_FAKTURY, STATUS, STATUS2, "
                       "CAST(DATA_ZDJECIA AS VARCHAR(10)) FROM BLOKADY ORDER BY DATA, KOD, "
                       "NR_FAKTURY"));
}

} // namespace blockstest
