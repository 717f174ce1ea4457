/*
 * Prepares the database and the program-wide state that the payment tests share, and writes and
 * reads their rows. SetUp builds on the settlements fixture, sets the active month and year,
 * installs the data module the payment code works through and adds contractor 12; TearDown undoes
 * this in reverse. Tests then add items with row, run the code under test and look at the outcome
 * through read or numbers. The globals outlive a single test, so they are reset on both sides.
 */
#include "tests/receivables/payments/PaymentsFixture.h"

#include "base/types/DateText.h"
#include "core/globals/Globals.h"
#include "platform/data/DataSet.h"
#include "tests/support/DataTestSupport.h"

namespace paymentstest {

void PaymentsTest::SetUp() {
    SettlementsTest::SetUp();
    if (HasFatalFailure()) return;
    core::g().ActiveMonth = QStringLiteral("03") + QString::number(year());
    core::g().ActiveYear = QString::number(year());
    // The module is built on the database opened by the base class, so it can only be made after
    // that succeeded.
    zapis_ = std::make_unique<core::TdmZapis>(dm().IBDatabaseZORV());
    core::setDmZapis(zapis_.get());
    receivables::contractor::balanceInputs() = {};
    contractor(12, QStringLiteral("Hurtownia Żak"));
}

void PaymentsTest::TearDown() {
    receivables::contractor::balanceInputs() = {};
    // The global pointer is cleared before the module is destroyed, so nothing can reach a dead
    // object, and the database goes last because the module uses it.
    core::setDmZapis(nullptr);
    zapis_.reset();
    SettlementsTest::TearDown();
}

void PaymentsTest::contractor(int kod, const QString& name, int vat, int statusUe) {
    insert(
        QStringLiteral("KARTOD"),
        {{"KOD", kod}, {"NAZWA", name}, {"NAZWA_SKR", name.left(15)}, {"VAT", vat}, {"STATUS_UE", statusUe}});
}

// Fills in what a test leaves out. Without a due date it is the invoice date plus 14 days, so 5
// January gives 19 January. Without a package number the next free one is taken; the archive
// update can then use nextPackage_ unchanged, as it still holds the number just inserted. An
// unpaid row gets the zero date instead of null.
void PaymentsTest::row(const Row& r) {
    insert(QStringLiteral("ZAPLATY"),
           {{"KOD", r.kod},
            {"ROBR", r.robr},
            {"NUMFAK", r.numfak},
            {"NUMPOFAK", r.correctionOf},
            {"FANO", r.fano},
            {"FV", r.fv},
            {"JAKPLACI", r.jakplaci},
            {"NR_PACZKI", r.package ? r.package : ++nextPackage_},
            {"DATA_FAKTURY", r.invoiced},
            {"DATA_WPLYWU", r.invoiced},
            {"ROKMC", period(r.invoiced.month())},
            {"TERM_ZAPL", r.due.isValid() ? r.due : r.invoiced.addDays(14)},
            {"DATA_ZAPL", r.paidOn.isValid() ? r.paidOn : core::ZeroDate()},
            {"DOW_ZAPL", r.paidBy},
            {"WARTOSC", testsupport::dec(r.value.toUtf8().constData())},
            {"ZAPLATA", testsupport::dec(r.paid.toUtf8().constData())},
            {"WART_WALUTA", testsupport::dec(r.foreignValue.toUtf8().constData())},
            {"ZAPLATA_WALUTA", testsupport::dec(r.foreignPaid.toUtf8().constData())},
            {"KURS", testsupport::dec(r.rate.toUtf8().constData())},
            {"KURS_ZAPLATA", testsupport::dec(r.paymentRate.toUtf8().constData())},
            {"ROZNICA_KURS", 0}});
    // The insert trigger starts every row live; archived rows are marked after it.
    if (r.archived)
        exec(QStringLiteral("UPDATE ZAPLATY SET WSK_ARCH=%1 WHERE NR_PACZKI=%2")
                 .arg(r.archived)
                 .arg(r.package ? r.package : nextPackage_));
}

QStringList PaymentsTest::read(const QString& sql) {
    return datatest::queryRows(dm().IBDatabaseZORV(), sql);
}

// Moves the dataset to its end while collecting, so a caller that wants a certain row afterwards
// has to position it again.
QStringList PaymentsTest::numbers(data::DataSet& ds) {
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.value(QStringLiteral("NUMFAK")).toString().trimmed();
    return out;
}

} // namespace paymentstest
