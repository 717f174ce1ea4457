/*
 * Sets up the database and the shared globals for a line test, hands out lines ready to fill and
 * save, and reads back what a save left behind. SetUp adds the document symbols on top of the base
 * fixture, then entry() opens a register's reports, makes sure the report exists and shows a line
 * on it. That line lives in entry_, so the next call to entry() destroys it and leaves earlier
 * references dangling. otherWorkstation() copies the report from module_ and therefore needs the
 * reports opened before it.
 */
#include "tests/cash/lines/ReportLineFixture.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "platform/db/Statements.h"

namespace cashtest {

void ReportLineTest::SetUp() {
    CashReportsTest::SetUp();
    // Waiting for the semaphore costs no time here; a test that needs real waiting installs its
    // own function.
    dm().SemaphoreSleep = [](int) {};
    // These globals outlive a test. A leftover AddToLineNumber, for one, would make the next
    // test's line join an existing line instead of drawing a number.
    core::g().FormCommand.clear();
    core::g().RegisterFilter.clear();
    core::g().RememberedDocNumber.clear();
    core::g().AddToLineNumber = 0;
    core::g().AddToLineDocNumber.clear();
    run(QString::fromUtf8("INSERT INTO DOK_KASY (SYMBOL, STRONA, OPIS, CZY_KONTR, WZOR) "
                          "VALUES ('KP', 'P', 'Przyjęcie', 'T', 'KP/[LICZ4]')"));
    run(QString::fromUtf8("INSERT INTO DOK_KASY (SYMBOL, STRONA, OPIS, CZY_KONTR, WZOR) "
                          "VALUES ('KW', 'R', 'Wypłata', 'T', 'KW/[LICZ4]')"));
    run(QStringLiteral("INSERT INTO DOK_KASY (SYMBOL, STRONA, OPIS, CZY_KONTR, WZOR) "
                       "VALUES ('BO', '', 'Bez numeru', 'N', '')"));
}

void ReportLineTest::TearDown() {
    // The line was built on the modules of the base fixture, so it goes before they are torn down.
    entry_.reset();
    CashReportsTest::TearDown();
}

cash::TdmRap1Poz& ReportLineTest::entry(int reg, int mode) {
    entry_.reset();
    cash::TdmRaportKasa& reports = open(reg);
    // Nine days after the first is the 10th.
    const QDate date = core::PeriodFirstDate(core::g().ActiveMonth).addDays(9);
    // When R1 is already the current report nothing is added, which lets a test put several lines
    // into one report by calling entry() again.
    if (mode == 1 && (reports.ReportNumber != QStringLiteral("R1") || reports.ReportDate != date)) {
        EXPECT_TRUE(reports.AddNewReport(QStringLiteral("R1"), date))
            << ui().messages().join('\n').toStdString();
    }
    entry_ = std::make_unique<cash::TdmRap1Poz>(dm(), *dane_, reports, mode);
    entry_->FormShow();
    return *entry_;
}

void ReportLineTest::receipt(cash::TdmRap1Poz& e, const char* amount) {
    e.F.symbol = QStringLiteral("KP");
    e.F.receipt = money(amount);
    e.F.account = QStringLiteral("740");
    e.F.text = QString::fromUtf8("Wpłata");
}

core::Money ReportLineTest::money(const char* amount) {
    // The text must be a valid amount, because the parse result is dereferenced directly.
    return *core::Money::parse(QString::fromLatin1(amount));
}

QStringList ReportLineTest::ledgerRows() {
    return rowsOf(
        QStringLiteral("SELECT REJ, LP_REJ, SYMBOL_DOK, NR_DOK, KONTO, KWOTA_WN, KWOTA_MA, WSK, TYP_FK "
                       "FROM FK_{Y} ORDER BY KLUCZ"));
}

QStringList ReportLineTest::monthRows() {
    return rowsOf(QStringLiteral("SELECT KONTO, KWOTA_WN, KWOTA_MA FROM FKMIES{Y} WHERE ROKMC='") +
                  core::ActivePeriod() + QStringLiteral("' ORDER BY KONTO"));
}

QStringList ReportLineTest::counterRows() {
    return rowsOf(QStringLiteral("SELECT NAZWA, LICZNIK FROM LICZNIKDOK ORDER BY NAZWA"));
}

qint64 ReportLineTest::semaphore() {
    // A step of 0 reads the generator without moving it.
    return scalar(QStringLiteral("SELECT GEN_ID(GEN_SEMAKFK, 0) FROM RDB$DATABASE")).toInt();
}

void ReportLineTest::fiscalYearFromJuly() {
    // The active year stays that of the template, so the per-year tables remain the same while the
    // dates fall in the next calendar year. With yearNo() 2024 the active month becomes "032025".
    core::g().ActiveYear = year;
    core::g().ActiveMonth = QStringLiteral("03") + QString::number(yearNo() + 1);
}

std::unique_ptr<ReportLineTest::OtherStation> ReportLineTest::otherWorkstation(const QString& server,
                                                                               const QString& database) {
    // Held on the heap because the line keeps the address of command. Members are destroyed in
    // reverse order, so the line goes before the modules and the connection it was built on.
    auto other = std::make_unique<OtherStation>();
    other->dm.SemaphoreSleep = [](int) {}; // gives up waiting at once and forces the semaphore open
    // The caller gets null after the recorded failure and has to check for it before using the
    // station.
    if (!other->dm.OpenDatabase(server, database, QString(), false)) {
        ADD_FAILURE() << "the other workstation cannot connect to " << database.toStdString();
        return nullptr;
    }
    other->dane = std::make_unique<core::TdmFBDane>(other->dm.IBDatabaseZORV());
    other->reports = std::make_unique<cash::TdmRaportKasa>(other->dm, *other->dane, *temp_);
    other->reports->ReportNumber = module_->ReportNumber;
    other->reports->ReportDate = module_->ReportDate;
    other->line = std::make_unique<cash::TdmRap1Poz>(other->dm, *other->dane, *other->reports, 1);
    // A command string of its own keeps the two stations from overwriting each other's result in
    // the global one.
    other->line->FormCommand = &other->command;
    other->line->FormShow();
    return other;
}

} // namespace cashtest
