#pragma once
// The additional register grouped by document: the documents (number and
// date) of the register shown in the active month and the lines of the
// selected one, the deletion of a line or of a whole booking order, and the
// booking-order printout of one document.

#include "ledger/printouts/BookingOrderPrint.h"
#include "platform/data/OwnedList.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

namespace core {
class TdmBazaFB;
class TdmZapis;
} // namespace core
namespace data {
class DataSet;
}
namespace fb {
class Transaction;
}

namespace ledger::browser {

class DocumentBrowser {
public:
    explicit DocumentBrowser(core::TdmBazaFB& dm);

    data::DataSet& documents() { return documents_.dataSet(); }
    data::DataSet& lines() { return lines_.dataSet(); }

    QStringList DocumentsSql() const;
    QStringList LinesSql() const;
    // Reopens both lists and stands on the document (number and date; the
    // first of that number when the date is invalid) and its line of lineKey.
    bool LoadDocuments(const QString& number = {}, const QDate& date = {}, qint64 lineKey = 0);
    // Reopens the lines of the document the upper list stands on.
    void LoadLines();

    QString CurrentNumber() const;
    QDate CurrentDate() const;
    qint64 CurrentLineKey() const;
    // A posted line and a settlement line are refused with their messages.
    bool MayCorrectCurrentLine();

    // "&Kasuj": asks "Skasować tę pozycję?", then removes the current line with
    // its settlement row and turnover in one save refused in a closed month.
    // The lists stand on the following line of the document.
    bool DeleteCurrentLine(core::TdmZapis& zapis);
    // "Wykasuj cały PK": refused when any line of the document is posted;
    // asks "Skasować ten PK: " + number, then removes every line of the
    // document (number and date) in one save refused in a closed month. The
    // lists stand on the next document.
    bool DeleteCurrentDocument(core::TdmZapis& zapis);

private:
    core::TdmBazaFB& dm_;
    data::OwnedList documents_, lines_;
};

// "Wydruk PK" of one document (number and date) of the register and month.
printouts::BookingOrderRequest DocumentByNumberBookingOrder(const QString& number, const QDate& date,
                                                            bool byAccount, bool internalNumbers,
                                                            bool invoiceNumbers);

} // namespace ledger::browser
