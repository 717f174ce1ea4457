/*
 * Prepares a database and a CardSettlement for each card test and gives the tests helpers to feed
 * files in and read rows out. The BLIK and any-file fixtures each name their own template
 * database, built with their profile option switched on, and set that option again in SetUp.
 * CardTest::SetUp runs the base setup first, then fills the global month, year and register and
 * creates the settlement on the test's database. The row helpers depend on the settlement's key,
 * so they show the file read last.
 */
#include "tests/bank/cards/CardFixture.h"

#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "server/accounting/DebtorProcedures.h"
#include "tests/support/StructureCheck.h"

#include <QFile>

namespace banktest {

namespace {

// The profile options are set before the tables are made, so they are in force while the structure
// and the procedures are created.
void buildCardTemplate(const QString& path, const char* option) {
    testsupport::buildFromTemplate(path, [option](core::TdmBazaFB& dm) {
        core::setProfileValue(QStringLiteral("StatementBatchMode"), 1);
        core::setProfileOption(QStringLiteral("UsesPolcardImport"), true);
        core::setProfileOption(QString::fromLatin1(option), true);
        schema::TdmStartBazy start;
        const int year = QDate::currentDate().year();
        testsupport::ensureStructureTables(dm, start, year);
        start.EnsureAuxiliaryTables(dm);
        // Firebird checks the tables a procedure names when it is created, so the procedures come
        // after the tables.
        server::CreateProceduresStatementBooking(dm, QString::number(year));
    });
}

} // namespace

void CardTest::SetUp() {
    DebtorsTest::SetUp();
    // A fatal failure in the base setup returns only from that function. Without this check the
    // settlement would be built on a database that may not be open.
    if (HasFatalFailure()) return;
    core::Globals& gl = core::g();
    gl.ActiveMonth = QStringLiteral("03") + QString::number(year());
    gl.ActiveYear = QString::number(year());
    gl.ActiveRegister = QString::number(kRegister);
    cards_ = std::make_unique<bank::cards::CardSettlement>(db());
    // Mode 2 is the starting point; tests of the cash report switch to mode 1 before they read a
    // file.
    cards_->mode = 2;
    cards_->activeRegister = kRegister;
    cards_->secondRegister = kSecondRegister;
    cards_->reportNumber = QStringLiteral("RK 7");
    cards_->reportDate = d(3, 12);
}

void CardTest::TearDown() {
    // The settlement was built on the test's database, so it goes before the base class takes that
    // down.
    cards_.reset();
    DebtorsTest::TearDown();
}

QString CardTest::fixtureText(const QString& name) {
    QFile f(QStringLiteral(ZORV_CARD_FILES_DIR "/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    QString text = QString::fromUtf8(f.readAll());
    text.replace(QStringLiteral("{YYYY-1}"), QString::number(year() - 1));
    text.replace(QStringLiteral("{YYYY}"), QString::number(year()));
    text.replace(QStringLiteral("{YY}"), yy());
    return text;
}

QString CardTest::copyFile(const QString& name, const QString& as) {
    // No separator is added, so folder() has to end in one. The file is closed when the function
    // returns, so the caller can read or rename it at once.
    const QString path = folder() + (as.isEmpty() ? name : as);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(fixtureText(name).toUtf8());
    return path;
}

void CardTest::plan(const QString& point, const QString& type, const fb::Value& debit,
                    const fb::Value& credit, const QString& street) {
    insert(QStringLiteral("POLCARD_PUNKTY"), {{QStringLiteral("NR_PUNKTU"), point},
                                              {QStringLiteral("TYP_REK"), type},
                                              {QStringLiteral("KONTO_WN"), debit},
                                              {QStringLiteral("KONTO_MA"), credit},
                                              {QStringLiteral("ULICA"), street}});
}

// Rows are picked by the settlement's current key, so a read has to set it first, and rows of
// other files stay out of the result.
QStringList CardTest::cardRows(const QStringList& columns) {
    return table(QStringLiteral("SELECT * FROM TEMP_POLCARD WHERE PLIK = :PLIK"), columns,
                 {{QStringLiteral("PLIK"), cards().key}});
}

QStringList CardTest::planRows() {
    return table(QStringLiteral("SELECT * FROM POLCARD_PUNKTY"),
                 {"NR_PUNKTU", "TYP_REK", "KONTO_WN", "KONTO_MA", "ULICA"});
}

// The two profiles use different database names, so neither gets the template built for the other.
QString BlikCardTest::templatePath() {
    return testsupport::databaseBuiltOnce(QStringLiteral("cards-blik.fdb"), [](const QString& path) {
        buildCardTemplate(path, "UsesPolcardBlikImport");
    });
}

void BlikCardTest::SetUp() {
    CardTest::SetUp();
    core::setProfileOption(QStringLiteral("UsesPolcardBlikImport"), true);
}

QString AnyFileCardTest::templatePath() {
    return testsupport::databaseBuiltOnce(QStringLiteral("cards-any.fdb"), [](const QString& path) {
        buildCardTemplate(path, "UsesPolcardAnyFile");
    });
}

void AnyFileCardTest::SetUp() {
    CardTest::SetUp();
    core::setProfileOption(QStringLiteral("UsesPolcardAnyFile"), true);
}

} // namespace banktest
