/*
 * Builds the database, globals and data modules that the cash report tests start from, and gives
 * them helpers that write ledger rows and read results back as text. The set-up goes from the base
 * database through the globals to the temporary database and the ledger datasets; open() then puts
 * the reports module on top, and the tear-down takes all of it apart in reverse. Rows written by
 * line() and openingRow() go straight into the ledger table and do not touch the month turnovers,
 * so a test that checks balances has to call addToTurnover() as well. The list helper reads
 * through the module and needs open() first.
 */
#include "tests/cash/reports/CashReportsFixture.h"

#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "tests/support/DataTestSupport.h"

namespace cashtest {

void CashReportsTest::SetUp() {
    ProcTest::SetUp();
    core::g().ActiveYear = year;
    // The active month is written month first without a dot, while ledger rows use the year first,
    // as in "YYYY.03". The two forms are not interchangeable.
    core::g().ActiveMonth = QStringLiteral("03") + year;
    core::g().SessionNumber = 1;
    core::g().UserId = 1;
    // The folder has to be stored before Start(), which opens the temporary database.
    core::ParamStore().WriteValue(QStringLiteral("SciezkaDoBazyTemp"), folder(), core::KindString,
                                  core::ScopeIni);
    temp_ = std::make_unique<schema::TdmBazaFBTemp>();
    ASSERT_TRUE(temp_->Start()) << ui().messages().join('\n').toStdString();
    // The global gets a plain pointer; temp_ keeps the ownership, and the tear-down has to clear
    // the global before it frees the object.
    schema::setDmBazaFBTemp(temp_.get());
    dane_ = std::make_unique<core::TdmFBDane>(dm().IBDatabaseZORV());
    core::setDmFBDane(dane_.get());
    // The registers differ in type and account so that tests can choose by number: 3 is the
    // ordinary one that open() takes by default, 5 has no account, and 6 also has a balance mask.
    run("INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (3, 'Kasa', 'K', '100')");
    run("INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (4, 'Książka kasowa', 'KK', '')");
    run("INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (5, 'Bank bez konta', 'K', '')");
    run("INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO, KONTO_SALDO) VALUES (6, 'Kasy', 'K', '101', '10%')");
}

void CashReportsTest::TearDown() {
    // The module was built on references to dane_ and temp_, so it goes first. Each global is set
    // to null before its object is freed, and the base comes last because its connection serves
    // them all.
    module_.reset();
    core::setDmFBDane(nullptr);
    dane_.reset();
    schema::setDmBazaFBTemp(nullptr);
    temp_.reset();
    ProcTest::TearDown();
}

cash::TdmRaportKasa& CashReportsTest::open(int reg) {
    // The old module is destroyed before the globals change, so just one exists at a time. A
    // reference from an earlier open() is dead after this call.
    module_.reset();
    core::g().ActiveRegister = QString::number(reg);
    core::g().RegisterKind = QStringLiteral("K");
    module_ = std::make_unique<cash::TdmRaportKasa>(dm(), *dane_, *temp_);
    module_->GetPierwszyRaport();
    return *module_;
}

// An empty period means March of the template's year. The date is a day of March even when another
// period is passed. The amounts must parse, because the results are dereferenced directly.
void CashReportsTest::line(int reg, int lp, const QString& number, int d, const char* konto, const char* wn,
                           const char* ma, int wsk, const QString& period) {
    fb::execute(
        dm().IBDatabaseZORV(),
        y("INSERT INTO FK_{Y} (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NR_DOWODU, DATA, TYP_FK, "
          "WSK, KG, KSIEGOWANE, NUMFAK) VALUES (:ROKMC, :REJ, :LP, :KONTO, :WN, :MA, :NR, :DATA, '1', "
          ":WSK, '', '', '')"),
        {{QStringLiteral("ROKMC"), period.isEmpty() ? year + QStringLiteral(".03") : period},
         {QStringLiteral("REJ"), reg},
         {QStringLiteral("LP"), lp},
         {QStringLiteral("KONTO"), QString::fromLatin1(konto)},
         {QStringLiteral("WN"), *core::Decimal::parse(QString::fromLatin1(wn))},
         {QStringLiteral("MA"), *core::Decimal::parse(QString::fromLatin1(ma))},
         {QStringLiteral("NR"), number},
         {QStringLiteral("DATA"), day(d)},
         {QStringLiteral("WSK"), wsk}});
}

void CashReportsTest::addToTurnover(const QString& account, core::Money debit, core::Money credit) {
    core::Save save(dm().IBDatabaseZORV(), dane_->IBTRFK());
    // The save runs over the transaction of the ledger datasets, and a refused save is reported as
    // a test failure.
    EXPECT_TRUE(save.run([&] {
        save.addToMonthBalance(core::GetActiveYear(), year + QStringLiteral(".03"), 1, account, debit,
                               credit);
    }));
}

void CashReportsTest::openingRow(const char* konto, const char* wn, const char* ma, const QString& period) {
    fb::execute(dm().IBDatabaseZORV(),
                y("INSERT INTO FK_{Y} (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NR_DOWODU, TYP_FK) "
                  "VALUES (:ROKMC, 0, 0, :KONTO, :WN, :MA, 'STAN POCZ', '1')"),
                {{QStringLiteral("ROKMC"), period.isEmpty() ? year + QStringLiteral(".03") : period},
                 {QStringLiteral("KONTO"), QString::fromLatin1(konto)},
                 {QStringLiteral("WN"), *core::Decimal::parse(QString::fromLatin1(wn))},
                 {QStringLiteral("MA"), *core::Decimal::parse(QString::fromLatin1(ma))}});
}

QStringList CashReportsTest::rowsOf(const QString& sql) {
    return datatest::queryRows(dm().IBDatabaseZORV(), y(sql));
}

QStringList CashReportsTest::listRows() {
    QStringList out;
    data::DataSet& list = module_->ReportList();
    // The walk leaves the list at its end, so a test that needs a certain report must position it
    // again.
    for (list.first(); !list.eof(); list.next()) {
        QStringList cells{list.value(QStringLiteral("NR_RAPORTU")).toString().trimmed(),
                          list.value(QStringLiteral("DATA")).toDate().toString(QStringLiteral("dd.MM"))};
        for (const char* f : {"PRZYCHOD", "ROZCHOD", "SALDO_RAPORTU", "SALDO_NARA"})
            cells << list.value(QString::fromLatin1(f)).toMoney().toString();
        cells << list.value(QStringLiteral("LP")).toString();
        out << cells.join(u'|');
    }
    return out;
}

void CashReportsTest::closeMonthElsewhere(const QString& period) {
    // A separate connection plays another workstation, so the module under test gets no notice of
    // the change. The statement works whether or not the month already has a row.
    auto second = secondConnection();
    fb::execute(*second,
                QStringLiteral("UPDATE OR INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES (:P, 1) "
                               "MATCHING (ROKMC)"),
                {{QStringLiteral("P"), period}});
}

} // namespace cashtest
