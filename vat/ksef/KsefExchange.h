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
#include <optional>
#include <utility>

namespace core {
class Save;
}

namespace vat::ksef {

// The register's VAT code and rate of a rate text (P_12), in any case and
// spacing: "23", "22", "8", "7", "5", "4", "3" give "23"/23, "22"/22,
// "08"/8, "07"/7, "05"/5, "04"/4, "03"/3; "0", "0 KR", "0 WDT" and "0 EX"
// give "00"/0; "zw" "ZW"/0; "np", "np I", "np II" and reverse charge "oo"
// give "NP"/0 (the register shows the NP amount of a reverse-charge
// register as "oo"). Any other text gives nothing.
std::optional<std::pair<QString, int>> RateOfText(const QString& rateText);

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
    // A line priced from gross: P_9B, P_11A and (FA(3)) P_11Vat; the net is
    // then worked out from them.
    QString grossPrice, gross, vatAmount;
    QString rateText; // P_12
    QString gtu;
    // The invoice's texts as read before the line.
    QString nip, invoiceNumber, issueDate, account, paymentForm;
};

// The invoice as read from a file. Both layouts are read: the lines inside
// a "FaWiersze" element of "Fa" and "Platnosc" under the root, and the
// published FA(2)/FA(3) one with each "FaWiersz" directly under "Fa" and
// "Platnosc" inside "Fa" ("TerminPlatnosci/Termin", "RachunekBankowy/NrRB").
struct KsefInvoice {
    // A document that is no invoice of the "FA" kind: its kind, for the
    // refusal ("FA_RR", or the root's name). Nothing else is read then.
    QString otherKind;
    QString nip; // the supplier's (Podmiot1)
    QString supplierName;
    QString supplierAddress;
    QString buyerNip; // Podmiot2, the firm itself on a purchase
    QString number;
    QString issueDate;
    QString dueDate;
    QString paymentForm;
    QString account;
    QList<KsefLine> lines; // only lines with a rate text
};
// Reads a KSeF invoice; an XML error, or elements nested deeper than 200
// levels, throws core::ConversionError with its text. Element names are
// compared without their namespace prefix.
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
    // next answer and handles it. label() then holds the status label,
    // shownText() what the memo shows and readInfo() which file was read.
    // The file goes to the history folder only when every line was written.
    void fetchOrRead();
    const QString& label() const { return label_; }
    const QString& shownText() const { return shown_; }

    // Reads one invoice file into FA_KSEF under a new package. Answers the
    // number of lines written, -1 when the file gave nothing to write; an
    // error of the file is told. readInfo() then says what came of it and
    // whether every line of the file was written (only then the file may
    // leave the in-folder).
    int readKsefFile(const QString& path);
    // Which file was read (or that none was found) and how many lines it gave.
    const QString& readInfo() const { return readInfo_; }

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
    void refuseFile(const QString& path, const QString& why);

    QStringList log_;
    QString logFile_;
    QString label_;
    QString shown_;
    QString readInfo_;
    bool wholeFileWritten_ = false;
    int package_ = 0;
    QString documentId_;
    QString messageId_;
};

} // namespace vat::ksef
