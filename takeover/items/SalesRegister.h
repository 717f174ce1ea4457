#pragma once
// The sales VAT register of a month taken over into REJSPRZ: from the DOS
// version's monthly file "ZEFA_.DBF" or per-register files "ZEZAK<n>.dbf",
// or from the later version's "REJSPRZ.DB". TPolaRz carries one register
// row between reading and writing; the sales and purchase writers share it.

#include "base/types/DateText.h"
#include "base/types/Money.h"
#include "platform/db/Statements.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace takeover {

class TakeOver;

struct TPolaRz {
    int package = 0;
    int registerNo = 0;
    int position = 0;
    int contractor = 0;
    int payer = 0;
    int side = 0;
    QString invoiceNumber, secondNumber, documentNumber, receiptNumber, orderNumber, currencySymbol;
    // The zero date 30.12.1899 stands for "no date".
    QDate invoiceDate = core::ZeroDate(), receiptDate = core::ZeroDate(), deliveryDate = core::ZeroDate(),
          correctedInvoiceDate = core::ZeroDate(), dueDate = core::ZeroDate(),
          underlyingDate = core::ZeroDate();
    QDateTime entryDate;
    core::Decimal gross, net, tax, taxable;
    core::Decimal war22, vat22, war07, vat07, war06, vat06, war05, vat05, war03, vat03, war00, warZw, warNp,
        war23, vat23, war08, vat08;
    core::Decimal discount;
    core::Decimal warPotrBezpo, vatPotrBezpo, warDoRozlicz, vatDoRozlicz, warBezPotrac, vatBezPotrac;
    core::Decimal supplierAmount, duty, importTax, excise, handlingCosts;
    core::Decimal currencyGross, currencyNet, currencyTransport, currencyTax;
    core::Decimal nextMonthNet, nextMonthTax;
    int reverseCharge = 0;
    QString description, confirmedBy, transportMeans, operatorName;
    int workstation = 0, paymentForm = 0, invoiceKind = 0, correctionKind = 0, registerFlag = 0, euStatus = 0,
        flag = 0, cancelled = 0;
};

// The modes of TakeOverSalesRegisterMonth.
enum class SalesRegisterMode {
    Month = 1,        // the monthly file, replacing the month
    RegisterFile = 11 // one per-register file of the month, added to it
};

// The gross, net and tax amounts with their per-rate columns, as both
// registers hold them; only the purchase register has the 6% rate.
void AppendRegisterAmounts(fb::Params& p, const TPolaRz& r, bool withRate06, bool newVatRates);
// The columns the sales (REJSPRZ) and the purchase (REJZAK) registers take
// alike from a row, with its values: the head, the dates, the amounts and
// the row's marks. Each register's values add its own columns to them.
void AppendRegisterRow(fb::Params& p, const TPolaRz& r, const QString& period, bool withRate06,
                       bool newVatRates);
// The values of a row of the sales insert; the 23 % and 8 % columns only
// where the period has those rates.
fb::Params SalesRegisterValues(const TPolaRz& r, const QString& period, bool newVatRates);
// The columns the sales insert binds: the names of those values.
QStringList SalesRegisterColumns(bool newVatRates);

// Takes the sales register of a month (1 to 13) of the active month's year.
// RegisterFile reads file (the register's own "ZEZAK<n>.dbf") of the dBase
// month folder for register core::g().ActiveRegister. A missing file ends
// the month silently with nothing changed; the month is emptied (Month) and
// written in one transaction, refused when the month is closed. Answers
// false when the month was rolled back.
bool TakeOverSalesRegisterMonth(TakeOver& t, int month, SalesRegisterMode mode, const QString& file = {});

// Writes one row through the prepared REJSPRZ insert ("REJSPRZ:" + the
// invoice number and the server's text when refused).
void WriteSalesRegisterRow(fb::Query& insert, const TPolaRz& r, const QString& period, bool newVatRates);

} // namespace takeover
