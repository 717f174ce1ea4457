#pragma once
// A test database in the fifth month of the template's year with a supplier
// known by its NIP, a purchase register 6, the writer module and the
// e-invoice library answering from files the test writes into the working
// folder ("dajF" for the next answer, "dajOK" per message id).

#include "core/writer/dZapis.h"
#include "taxid/Library.h"
#include "tests/support/vatreg/VatRegFixture.h"

#include <memory>

namespace vattest {

class KsefTest : public testsupport::VatRegTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static QString may() { return period(5); }
    static constexpr int kSupplier = 100;
    static QString supplierNip() { return QStringLiteral("5260250274"); }

    // The answer of the next fetch; of the confirmation of a message.
    void answerFetch(const QString& text);
    void answerConfirm(const QString& messageId, const QString& text);
    // A document answer carrying the invoice.
    static QString documentAnswer(const QString& documentId, const QString& messageId, const QString& xml);

    // A KSeF invoice of the supplier with that NIP (Podmiot1) in the layout
    // with the lines inside "FaWiersze" and "Platnosc" under the root: a 23 %
    // line of item ABC-1, a 5 % line of item XYZ-2, a line without a rate;
    // with a bank account and a due date when account is not empty.
    static QString invoiceXml(const QString& number, const QString& nip, const QString& account = {},
                              const QString& paymentForm = QStringLiteral("6"));
    // Puts an invoice where the next reading takes it.
    void placeInvoice(const QString& xml);

    // Rows of FA_KSEF as "A B C" of the named columns, sorted.
    QStringList ksefRows(const QStringList& names, const QString& where = {});
    int ksefCount();

    std::unique_ptr<core::TdmZapis> zapis_;
    std::unique_ptr<taxid::FileAnswerLibrary> pef_;
};

} // namespace vattest
