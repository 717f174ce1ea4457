#pragma once
// "Wydruk rozliczeniowy VATu": the settlement rows of a period for one or
// several registers, grouped by register and document kind, register month
// and invoice, with the amounts broken down by VAT rate at four levels. The
// sums are exact decimals; each rate's settled share is rounded per rate.

#include "base/types/Money.h"
#include "platform/data/OwnedList.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"
#include "vat/settlement/VatSettlement.h"

#include <QDate>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

namespace data {
class DataSet;
}

namespace vat::settlement {

enum class PrintMode { Print, Paid };
enum class PaidChoice {
    All = 0,
    Late = 1,
    OnTime = 2
}; // " &1 Wszystkie", " &2 Po terminie", " &3 W terminie"

struct PrintRequest {
    Side side = Side::Sales;
    PrintMode mode = PrintMode::Print;
    PaidChoice paid = PaidChoice::All;
    QDate from, to;
    bool vatInvoices = true; // "Faktury VAT"
    bool mpInvoices = true;  // "Faktury VAT-MP"
    bool rrInvoices = true;  // "Faktury VAT RR"
    bool byRates = false;    // "Drukować w rozbiciu na stawki VAT"
    bool newRates = true;    // the active month lies in 2011 or later: 8 % and 23 % take part
    std::vector<int> registers;
    QString companyName;
};

// One printed row of the settlement (P_VROZL_WYDR).
struct SettledRow {
    int kod = 0, rok = 0, mc = 0, rej = 0, fv = 0, fano = 0, statusUe = 0;
    QString nip, number, name, place, street, farm, document;
    QDate invoiceDate, issued, paidOn, term;
    core::Money gross, net, vat, noDeduction, paid, settledNet, settledVat;
    std::array<core::Money, 12> rateNet{}, rateVat{}; // by the rate index of the breakdown (1..11)
};

struct RegisterRows {
    int rej = 0;
    QString name;
    std::vector<SettledRow> rows;
};

// One line of the layout: its kind and the texts of its columns.
struct PrintLine {
    enum class Kind { Register, KindTitle, MonthTitle, Invoice, Farm, Detail, Rate, Total, End };
    Kind kind = Kind::Detail;
    QStringList cells; // Invoice: Lp, dates, KOD, NIP, name; others: the detail columns
    bool ruleBelow = false;
};

// The title of the printout.
QString PrintTitle(const PrintRequest& r);
// The kind condition of the ticked boxes; empty when none is ticked.
QString KindCondition(const PrintRequest& r);
// The lines of the layout for the rows of each register.
std::vector<PrintLine> LayOut(const std::vector<RegisterRows>& registers, const PrintRequest& r);
// Reads the rows of the request's registers.
std::vector<RegisterRows> ReadRows(fb::Database& db, const PrintRequest& r);

// The layout "TfmQRRozlVatu" over the lines.
class SettlementReport : public report::Report {
public:
    SettlementReport(const std::vector<PrintLine>& lines, const PrintRequest& r);

private:
    report::MemoryDataSource source_;
};

// The list of the side's registers to choose several from ("Kilka rejestrów"),
// in a read-only transaction of its own.
class RegisterChoice {
public:
    RegisterChoice(fb::Database& db, Side side);
    data::DataSet& dataSet() { return list_.dataSet(); }

private:
    data::OwnedList list_;
};

// Reads, lays out and previews the printout (report::showPreview); false
// when no kind is ticked (nothing is printed).
bool PrintSettlement(fb::Database& db, const PrintRequest& r);

} // namespace vat::settlement
