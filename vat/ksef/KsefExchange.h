#pragma once
// The exchange with the national e-invoice system through the e-invoice
// library: status answers for the firm's own sales invoices written to the
// sales register, incoming invoices (KSeF XML) read line by line into
// FA_KSEF, the suppliers' goods mapped to own goods (OBCYAS), a document
// confirmed to the library and written into the purchase register and the
// warehouse (P_CREATEFAKSEF of the year). Every event goes to the day's log
// "KSeF/hist/HIST_faKSeF" + yyyymmdd + ".txt" under the working folder.
//
// Values taken from an answer or a file are always bound as parameters.
// Failures are told through the interaction layer and logged.

#include "base/types/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

namespace core {
class Save;
}

namespace vat::ksef {

// The VAT code and rate of a rate text (P_12): "23" gives "23"/23, "5"
// gives "05"/5, "8" "08"/8, "0" "00"/0, "np" and "zw" in any case "NP"/0
// and "ZW"/0, anything else '' and 0.
std::pair<QString, int> RateOfText(const QString& rateText);

// The text with the Polish letters replaced by their base letters.
QString WithBaseLetters(QString text);

// Whether a document id may name a file: letters, digits, "-" and "_" only.
bool IsSafeDocumentId(const QString& id);

// A status answer ("!!!" in it) as read: the count before the first "!" and
// the document id after documentId":" (at most 40 characters).
struct StatusAnswer {
    QString count;
    QString documentId;
};
StatusAnswer ReadStatusAnswer(const QString& answer);

// A document answer: status text, "{dokID", a separator, the document id up
// to "}", then a block whose 9th character starts the message id, which ends
// one character before the block's "}", then the invoice XML.
struct DocumentAnswer {
    bool found = false; // "{dokID" present
    QString status;
    QString documentId;
    QString messageId;
    QString xml;
    // The label of the window: status + ": " + id + "- " + message id.
    QString label() const;
};
DocumentAnswer ReadDocumentAnswer(const QString& answer);

// The texts of one invoice line as read from the file.
struct KsefLine {
    QString number;               // NrWierszaFa
    QString itemId;               // UU_ID
    QString name;                 // P_7
    QString unit;                 // P_8A
    QString quantity, price, net; // P_8B, P_9A, P_11
    QString rateText;             // P_12
    QString gtu;
    // The invoice's texts as read before the line.
    QString nip, invoiceNumber, issueDate, account, paymentForm;
};

// The invoice as read from a file.
struct KsefInvoice {
    QString nip;
    QString number;
    QString issueDate;
    QString dueDate;
    QString paymentForm;
    QString account;
    QList<KsefLine> lines; // only lines with a rate text
};
// Reads a KSeF invoice; an XML error, or elements nested deeper than 200
// levels, throws core::ConversionError with its text.
KsefInvoice ParseKsefXml(const QByteArray& xml);

// The folders and files under the working folder.
QString KsefFolder();     // "KSeF/"
QString NewInvoiceFile(); // "KSeF/in/newFa.xml"
QString HistoryFolder();  // "KSeF/hist/"
QString PefInFolder();    // "pef/in/"
QString DayLogFile(const QDate& day);

// The state of one window: the day's log, the package, document and message
// id of the last reading, and the register the lines are written with.
class KsefSession {
public:
    KsefSession();

    // Creates the folders; loads the day's log when it exists.
    void open();

    const QStringList& log() const { return log_; }
    const QString& logFile() const { return logFile_; }
    // Appends a line and writes the log file; a failed write is told.
    void addLogLine(const QString& line);

    // "Wczytaj KSeF": reads "newFa.xml" when it is there, else fetches the
    // next answer and handles it. label() then holds the status label and
    // shownText() what the memo shows.
    void fetchOrRead();
    const QString& label() const { return label_; }
    const QString& shownText() const { return shown_; }

    // Reads one invoice file into FA_KSEF under a new package. Answers the
    // number of lines written; an error of the file is told.
    int readKsefFile(const QString& path);

    int package() const { return package_; }
    const QString& documentId() const { return documentId_; }
    const QString& messageId() const { return messageId_; }

    int registerNo = 0; // REJ of the lines written

    // "Przypisz asortyment": the lines of the contractor's item get the own
    // code and the mapping is remembered in OBCYAS. Answers whether it committed.
    bool assignGoods(int contractor, const QString& ownCode, const QString& theirCode,
                     const QString& theirName);

    // "Zapisz w bazie": P_CREATEFAKSEF of the year for the package into the
    // register, warehouse and sales direction; a closed active month is
    // refused. Answers whether it committed.
    bool saveToRegister(int package, int reg, const QString& warehouse, const QString& direction);

    // "Potwierdź": confirms the document to the library; "204" or "404" in
    // the answer becomes the STATUS of the document's rows. Answers the answer.
    QString confirm(const QString& documentId, const QString& messageId, const QString& invoiceNumber);

private:
    void handleStatus(const QString& answer);
    void handleDocument(const QString& answer);
    bool saveLine(const KsefInvoice& invoice, const KsefLine& line);
    bool setPackagePayment(const KsefInvoice& invoice);
    bool write(const QString& what, const std::function<void(core::Save&)>& body);
    void moveToHistory(const QString& path);

    QStringList log_;
    QString logFile_;
    QString label_;
    QString shown_;
    int package_ = 0;
    QString documentId_;
    QString messageId_;
};

} // namespace vat::ksef
