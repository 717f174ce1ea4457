#pragma once
// Contractors with settlement rows of the template's year, the writer module
// over the main connection, and short ways to read what was written.

#include "core/writer/dZapis.h"
#include "receivables/contractor/ContractorBalance.h"
#include "tests/support/settlements/SettlementsFixture.h"

#include <memory>

// Rows are written with designated initializers naming only what a case
// needs; the rest keep their default member initializers, which GCC 12
// still reports as missing.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace paymentstest {

// One settlement row of ZAPLATY.
struct Row {
    int kod = 12;
    int robr = 2;
    QString numfak;
    QDate invoiced;
    QString value = QStringLiteral("0");
    QString paid = QStringLiteral("0");
    int fano = 0;
    int archived = 0; // WSK_ARCH
    int fv = 0;
    QString foreignValue = QStringLiteral("0"); // WART_WALUTA
    QString foreignPaid = QStringLiteral("0");  // ZAPLATA_WALUTA
    int jakplaci = 0;
    QDate due;                                 // TERM_ZAPL; the invoice date + 14 when invalid
    QDate paidOn;                              // DATA_ZAPL; the zero date when invalid
    QString paidBy;                            // DOW_ZAPL
    int package = 0;                           // NR_PACZKI; 0: one of its own
    QString rate = QStringLiteral("0");        // KURS
    QString paymentRate = QStringLiteral("0"); // KURS_ZAPLATA
    QString correctionOf;                      // NUMPOFAK
};

class PaymentsTest : public testsupport::SettlementsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A contractor of KARTOD.
    void contractor(int kod, const QString& name, int vat = 0, int statusUe = 0);
    void row(const Row& r);
    // The rows of a statement as "cell|cell", money with two decimals.
    QStringList read(const QString& sql);

    core::TdmZapis& zapis() { return *zapis_; }
    // The grid of a choice as "NUMFAK" values in order.
    static QStringList numbers(data::DataSet& ds);

    int nextPackage_ = 500;
    std::unique_ptr<core::TdmZapis> zapis_;
};

} // namespace paymentstest
