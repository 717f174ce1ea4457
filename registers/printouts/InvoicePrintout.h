#pragma once
// The invoice printouts of the register: a sales invoice ("FAKTURA nr: ")
// and the internal document of an intra-EU acquisition ("DOWÓD WEWNĘTRZNY
// nr: "), A4 portrait. Lines go to rate groups by their VAT code; the
// totals, the amount due, the payment line and the amount in words follow
// from those groups as the two layouts print them.

#include "base/types/Money.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QString>
#include <array>
#include <vector>

namespace registers::printouts {

enum class InvoiceLayout { Sales, PurchaseInternal };

// The rate groups of the layouts, in the order of the VAT-code table.
enum class RateGroup { R22, R7, R5, R6, R3, R0, Exempt, NotTaxable, R23, R8, R65, Count };
// The group of a VAT code ("8" and "08" are one group); Count for a code of none.
RateGroup RateGroupOf(const QString& kodVat);
// The code as the rate column prints it: "08" as "8", "05" as "5", "00" as "0".
QString PrintedRate(const QString& kodVat);

struct InvoiceLine {
    QString kodVat;
    core::Decimal quantity;    // ILOSC
    core::Money net;           // WARTOSC
    core::Money vat;           // PODATEK
    core::Money gross;         // WART_BRUTTO
    int bylo = 1;              // multiplies quantity, net and gross when printed
    QString pkwiu, unit;       // Pkwiu, nJm
    core::Decimal netPrice;    // Cena_netto
    core::Money currencyValue; // WART_WALUTA
    // The values the line prints.
    core::Decimal printedQuantity() const;
    core::Money printedNet() const { return net * bylo; }
    core::Money printedVat() const { return bylo == -1 ? vat * bylo : vat; }
    core::Money printedGross() const { return gross * bylo; }
};

struct RateSums {
    core::Money net, vat, gross;
};

struct InvoiceTotals {
    std::array<RateSums, static_cast<size_t>(RateGroup::Count)> groups{};
    core::Money linesNet, linesVat, linesGross; // sums of the printed line values
    core::Decimal linesQuantity;
    core::Money netTotal, vatTotal, grossTotal; // sums over the groups
    core::Money amountDue;                      // "RAZEM NALEŻNOŚĆ:  "
    QString paymentLabel;                       // sales: "DO ZAPŁATY: " ...
    core::Money paymentAmount;                  // sales: absolute, 0 under a form with SZ 3
    const RateSums& operator[](RateGroup g) const { return groups[static_cast<size_t>(g)]; }
};

// What the printout prints of one document.
struct InvoicePrintData {
    InvoiceLayout layout = InvoiceLayout::Sales;
    // The header (P_DRUKFA).
    QDate invoiceDate, saleDate, receiptDate, paymentDue;
    QString numfak, nrPz, nrDok, tresc, tekst, currency;
    int fano = 0;
    core::Money documentValue; // WARTOSC of the register row
    core::Decimal rate;        // KURS
    // The contractor.
    int kod = 0;
    QString name, name2, name3, nip, address1, address2;
    // The labels filled before printing.
    QString paymentForm; // OPIS, "PRZELEW" when the form is unknown
    int paymentFormSz = 0;
    QString companyNip, companyRegon, bankName, bankAccount;
    QString stampHtml; // the firm's stamp text
    QString userName;
    std::vector<InvoiceLine> lines;
};

InvoiceTotals ComputeInvoiceTotals(const InvoicePrintData& d);
// "### ### ##0.00" without the leading blanks.
QString FormatAmount(const core::Money& m);
// The amount in words of the amount due: one line of 120 (sales) or two of 70.
QStringList AmountDueInWords(const InvoicePrintData& d, const InvoiceTotals& t);

// The layouts; the report keeps its data and its line source.
class InvoiceReport : public report::Report {
public:
    explicit InvoiceReport(InvoicePrintData data);
    const InvoicePrintData& data() const { return d_; }
    const InvoiceTotals& totals() const { return t_; }

private:
    void buildSales();
    void buildPurchase();
    void pageBands(const QString& heading);
    InvoicePrintData d_;
    InvoiceTotals t_;
    report::MemoryDataSource lines_;
};

class TfmQrWydrFaFK1 : public InvoiceReport {
public:
    explicit TfmQrWydrFaFK1(InvoicePrintData data);
};
class TfmQrWydrFaFK2 : public InvoiceReport {
public:
    explicit TfmQrWydrFaFK2(InvoicePrintData data);
};

} // namespace registers::printouts
