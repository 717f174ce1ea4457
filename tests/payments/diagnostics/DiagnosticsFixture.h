#pragma once
// A database with cash, bank, purchase and sales registers, contractors,
// ledger lines of the active period (March of the template's year), register
// invoices and their settlement items, and the writer module over the main
// connection.

#include "core/writer/dZapis.h"
#include "tests/support/settlements/SettlementsFixture.h"

#include <memory>

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace data {
class DataSet;
}

namespace diagnosticstest {

// A cash or bank line of the ledger.
struct Line {
    int rej = 10;
    int kod = 501;
    int robr = 2;
    QString numfak;
    int invoicedDay = 1; // DATA_FAKTURY in March
    int paidDay = 10;    // DATA_ZAPL in March
    QString wn = QStringLiteral("0");
    QString ma = QStringLiteral("0");
    int wsk = 0;
    QString konto = QStringLiteral("201-501");
    QString dowod = QStringLiteral("KP/1");
    QDate received; // DATA_WPLYWU; the invoice date when invalid
};

// A settlement item of ZAPLATY.
struct Item {
    int kod = 501;
    int robr = 2;
    QString numfak;
    int invoicedDay = 1;
    QString value = QStringLiteral("0");
    QString paid = QStringLiteral("0");
    int packet = 0;
    int rej = 30;
    int kasa = 0;
    int paidDay = 0; // 0: the zero date
    int kod2 = 0;
    QString transfer; // NPRZEL
    QString document; // DOW_ZAPL
    int month = 3;    // ROKMC and the month of the dates
};

// A register invoice of REJSPRZ or REJZAK.
struct Invoice {
    int packet;
    int rej = 30;
    int kod = 501;
    QString numfak;
    int invoicedDay = 1;
    QString value = QStringLiteral("0");
    int robr = 2;
    int platnik = 0;
    int kod2 = 0;
    int fv = 1;
    int rf = 0;
    int anul = 0;
    int receivedDay = 0; // DATA_WPLYWU; the invoice date when 0
    int month = 3;
};

class DiagnosticsTest : public testsupport::SettlementsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static QDate march(int day) { return d(3, day); }
    void line(const Line& l);
    void item(const Item& i);
    void sale(const Invoice& i) { invoice(QStringLiteral("REJSPRZ"), i); }
    void purchase(const Invoice& i) { invoice(QStringLiteral("REJZAK"), i); }
    void invoice(const QString& table, const Invoice& i);
    void contractor(int kod, int ktoPlaci = 0);
    void setting(const char* name, const QVariant& value, int kind);

    // The rows of a result as "value|value" of the given fields (money with
    // two decimals, dates as dd.MM, texts trimmed).
    static QStringList rowsOf(data::DataSet& ds, const QStringList& fields);
    // Every row of a statement as "cell|cell".
    QStringList read(const QString& sql);

    core::TdmZapis& writer() { return *writer_; }
    std::unique_ptr<core::TdmZapis> writer_;
    int nextKey_ = 9000;
};

} // namespace diagnosticstest
