#pragma once
// A report line over the list of contractor 5's invoices: rows paid through
// the payment box and the line saved as one several-invoices line.

#include "cash/lines/dRap1Poz.h"
#include "platform/data/DataSet.h"
#include "tests/cash/payments/InvoicePaymentFixture.h"

namespace cashtest {

class SeveralInvoicesTest : public InvoicePaymentTest {
protected:
    // "NUMFAK|WPLATA|RODZAJ|KLUCZYK|LP" of every row of the line's list.
    static QStringList listRows(cash::TdmRap1Poz& e) {
        QStringList out;
        data::DataSet& list = e.Invoices();
        for (int i = 0; list.moveTo(i); ++i) {
            QStringList f;
            for (const char* name : {"NUMFAK", "WPLATA", "RODZAJ", "KLUCZYK", "LP"}) {
                const fb::Value v = list.value(QString::fromLatin1(name));
                const bool number = v.type() == fb::Value::Type::Decimal || v.type() == fb::Value::Type::Int;
                f << (v.isNull() ? QString()
                      : number   ? v.toDecimal().rescaled(v.type() == fb::Value::Type::Int ? 0 : 2).toString()
                                 : v.toString().trimmed());
            }
            out << f.join(u'|');
        }
        return out;
    }

    // The row of that number paid through the payment box on account 201-5.
    static void payRow(cash::TdmRap1Poz& e, const char* number, const char* amount,
                       const char* account = "201-5") {
        ASSERT_TRUE(e.Invoices().locate(QStringLiteral("NUMFAK"), {QString::fromUtf8(number)})) << number;
        cash::TdmRap1Poz::PaymentBox box = e.PaymentBoxFor();
        box.amount = money(amount);
        box.account = QString::fromLatin1(account);
        ASSERT_TRUE(e.PaymentBoxOk(box));
    }

    // The line saved under the symbol; true when written without a message.
    bool save(cash::TdmRap1Poz& e, const char* symbol) {
        e.F.symbol = QString::fromLatin1(symbol);
        e.F.text = QStringLiteral("Kilka faktur");
        e.F.reportNumber = QStringLiteral("R1");
        e.ContractorName = QStringLiteral("Hurtownia Alfa");
        return e.ValidateAndSave() == cash::TdmRap1Poz::Outcome::Written;
    }

    // The line's list of contractor 5's open invoices (F3).
    cash::TdmRap1Poz& listed() {
        cash::TdmRap1Poz& e = entry();
        e.F.contractor = QStringLiteral("5");
        e.BtnF3Click();
        return e;
    }
};

} // namespace cashtest
