#pragma once
// The deductions printout of a period: one letter per supplier (a text
// template with the supplier's data, then the table of his deducted
// invoices) or one statement of every deduction grouped by supplier.
//
// In the two-fund mode the deductions are recomputed per fund from the goods
// of each invoice by one EXECUTE BLOCK (registers, dates and the three
// percentages bound), one line per fund with a deduction; otherwise every
// deducted invoice gives one line with its stored deduction.

#include "base/types/Money.h"
#include "platform/data/OwnedList.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTextDocument;

namespace core {
class TdmBazaFB;
}
namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
class Value;
} // namespace fb

namespace payments::deductions {

struct DeductionPrintRequest {
    QList<int> registers;
    bool twoFunds = false;
    std::array<bool, 3> funds{}; // the ticked fund boxes
    enum class DateBy { Purchase, Invoice, Receipt } dateBy = DateBy::Purchase;
    QDate from, to;
    bool byDueDate = false; // "Uwzględnić termin zapłaty"
    QDate dueFrom, dueTo;
    std::optional<QList<int>> suppliers; // "Wybrani z tabeli": the ticked ones
    bool letters = true;                 // "Wydruk dla klienta", else "Wydruk zbiorczy"
    bool tableOnNewPage = true;          // "Tabelka z fakturami od nowej strony"
    bool formNumber = false;             // the "Nr Formularza" column
    QDateTime printDate;                 // "Data wydruku"
    QString companyName;
    std::array<double, 3> percent{};
    int digits = 2;
    QStringList fundDescriptions; // of funds 1 to 3
};

// The refusal of a request before anything is read, or an empty text.
QString CheckPrintRequest(const DeductionPrintRequest& r);

// The two-fund recomputation: the block's text for the number of registers
// and the stock tables of the year, and its parameters in order.
QString TwoFundBlock(int registerCount, const QString& stockYear, DeductionPrintRequest::DateBy dateBy);
QList<fb::Value> TwoFundParams(const DeductionPrintRequest& r);

struct DeductionLine {
    int kod = 0;
    QString documentNumber, formNumber, invoiceNumber; // NR_DOK, NR_PZ, NUMFAK
    QDate invoiceDate, purchaseDate, deductionDate, dueDate;
    core::Money net, deduction;
    int fund = 0;
};

struct Supplier {
    int kod = 0;
    QString name, name2, postCode, town, street, house, flat, post, email;
};

// The lines of the request (ticked funds, due dates and chosen suppliers),
// ordered by supplier, purchase date and invoice number. Throws what the
// server says.
std::vector<DeductionLine> ReadDeductionLines(fb::Database& db, const DeductionPrintRequest& r);
// The suppliers with lines, by code ("Wybrani z tabeli" offers them).
QList<Supplier> ReadSuppliers(fb::Database& db, const QList<int>& codes);
QList<int> SupplierCodes(const std::vector<DeductionLine>& lines);

// The template of the letters: 27 with fund 3 ticked, else 26 with fund 2, else 25.
int LetterTemplate(const std::array<bool, 3>& funds);
QString StatementTitle(const DeductionPrintRequest& r);
// The placeholders of a letter, each filled where it first occurs.
void FillLetter(QTextDocument& doc, const Supplier& s, const DeductionPrintRequest& r);

// The letter of a supplier as HTML: the template written to the station's
// template file, read back, its placeholders filled. Empty for a template
// that is missing or blank, and when the file could not be written (the
// write has told the operator).
QString LetterHtml(core::TdmBazaFB& dm, int templateNo, const Supplier& s, const DeductionPrintRequest& r);

// The printout; letters takes a supplier and answers the HTML of his letter
// (empty for none).
std::unique_ptr<report::Report> MakeDeductionReport(const DeductionPrintRequest& r,
                                                    const std::vector<DeductionLine>& lines,
                                                    const QList<Supplier>& suppliers,
                                                    const std::function<QString(const Supplier&)>& letters);

// The lists the printout offers for a choice: the purchase registers that
// take deductions (over a read-only transaction of its own) and the
// suppliers with deductions (in memory).
class PrintChoices {
public:
    explicit PrintChoices(fb::Database& db);
    ~PrintChoices();
    PrintChoices(const PrintChoices&) = delete;
    PrintChoices& operator=(const PrintChoices&) = delete;
    data::DataSet& OpenRegisters();
    // Every register that takes deductions (the register pick).
    data::DataSet& OpenDeductionRegisters();
    data::DataSet& FillSuppliers(const QList<Supplier>& suppliers);

private:
    data::OwnedList registers_;
    std::unique_ptr<data::DataSet> suppliers_;
};

} // namespace payments::deductions
