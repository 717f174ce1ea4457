#pragma once
// Invoices of contractor 5 ("Hurtownia Alfa") in the settlement table, and a
// report line entry that chooses one of them from the contractor's list.

#include "base/types/Money.h"
#include "platform/data/DataSet.h"
#include "tests/cash/lines/ReportLineFixture.h"

namespace cashtest {

class InvoicePaymentTest : public ReportLineTest {
protected:
    void SetUp() override {
        ReportLineTest::SetUp();
        run("INSERT INTO KARTOD (KOD, NAZWA, STATUS) VALUES (5, 'Hurtownia Alfa', 0)");
    }

    // The own settlement row of an invoice of contractor 5 dated the day of
    // March; more columns as "NAME=value" SQL literals.
    void invoice(int side, const char* number, int d, const char* value, const char* paid = "0",
                 const QStringList& more = {}) {
        QStringList columns = {"KOD",       "ROBR",    "NUMFAK",  "DATA_FAKTURY", "DATA_WPLYWU",
                               "TERM_ZAPL", "WARTOSC", "ZAPLATA", "REJ",          "WSK_ARCH",
                               "NR_PACZKI", "ROKMC",   "JAKPLACI"};
        QStringList values = {"5",
                              QString::number(side),
                              quoted(QString::fromUtf8(number)),
                              quoted(day(d).toString(Qt::ISODate)),
                              quoted(day(d).toString(Qt::ISODate)),
                              quoted(day(d).addDays(14).toString(Qt::ISODate)),
                              QString::fromLatin1(value),
                              QString::fromLatin1(paid),
                              "1",
                              "0",
                              "77",
                              quoted(year + QStringLiteral(".03")),
                              "0"};
        for (const QString& m : more) {
            const int eq = m.indexOf(u'=');
            const int at = columns.indexOf(m.left(eq));
            if (at >= 0) {
                values[at] = m.mid(eq + 1);
            } else {
                columns << m.left(eq);
                values << m.mid(eq + 1);
            }
        }
        run(QStringLiteral("INSERT INTO ZAPLATY (") + columns.join(u',') + QStringLiteral(") VALUES (") +
            values.join(u',') + QStringLiteral(")"));
    }
    static QString quoted(const QString& s) { return u'\'' + s + u'\''; }

    // Contractor 5's list, the invoice of that number chosen from it.
    void choose(cash::TdmRap1Poz& e, const char* number) {
        e.F.contractor = QStringLiteral("5");
        e.ZapakujFakturyKontrahenta(5);
        data::DataSet& list = e.Invoices();
        ASSERT_TRUE(list.locate(QStringLiteral("NUMFAK"), {QString::fromUtf8(number)}));
        e.TakeListRow();
    }

    // A line paying the chosen invoice, saved.
    void pay(cash::TdmRap1Poz& e, const char* symbol, const char* receipt, const char* payment) {
        e.F.symbol = QString::fromLatin1(symbol);
        e.F.receipt = money(receipt);
        e.F.payment = money(payment);
        e.F.account = QStringLiteral("201-5");
        e.F.text = QStringLiteral("F-ra");
        e.F.reportNumber = QStringLiteral(" 12/2024 ");
        EXPECT_EQ(e.ValidateAndSave(), cash::TdmRap1Poz::Outcome::Written);
        EXPECT_EQ(ui().messages(), QStringList()) << ui().messages().join('\n').toStdString();
    }

    // "NUMFAK|WARTOSC|ZAPLATA|DOW_ZAPL|NR_KASY|WCZYTANO" of every settlement row, in key order.
    QStringList settlementRows() {
        return rowsOf(QStringLiteral(
            "SELECT NUMFAK, WARTOSC, ZAPLATA, DOW_ZAPL, NR_KASY, WCZYTANO FROM ZAPLATY ORDER BY KLUCZ"));
    }
};

} // namespace cashtest
