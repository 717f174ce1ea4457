#pragma once
// Correction notes of register invoices: one note per invoice in NOTA_KOR,
// keyed by the invoice's package. A new note is numbered from the counter of
// its kind (sales "NKS", purchases "NKZ"), monthly or yearly by the GLOBAL
// parameters "RN_NOTAKS" / "RN_NOTAKZ"; counter and row are written in one
// save of the writer. The company's letterhead (the register's stamp text)
// fills the company's side: the seller on a sales invoice, the buyer on a
// purchase.

#include "platform/data/OwnedList.h"
#include "platform/db/Statements.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace core {
class TdmZapis;
}
namespace data {
class DataSet;
}

namespace registers::notes {

// The invoice a note belongs to (its register row).
struct NoteInvoice {
    int package = 0;
    QString kind; // "S" or "Z"
    int kod = 0;
    int registerNo = 0;
    QString number;     // NUMFAK
    QDate invoiceDate;  // DATA_FAKTURY
    QDate deliveryDate; // DATA_DWP
};

struct CorrectionNote {
    int package = 0; // 0 until the note is stored
    QString kind;
    QString number; // NR_NOTY
    QDate date;
    QString nipS, nipN;
    QString seller, buyer;      // SPRZEDAWCA, NABYWCA
    QString corrected, correct; // TRESC_KOR, TRESC_POPR
    QString operatorName;       // OPERATOR
    QDateTime entered;          // DATA_WPISU
};

// The counter of a note: its name, pattern and counter type.
struct NoteCounter {
    QString name;    // "NKFS2024_03", "NKFZ2024"
    QString pattern; // "NKS/[LICZ5]/[MC]/[ROK4]"
    QString typLicz; // "M" or "R"
};
// method 0 monthly, 1 yearly; year and month of date.
NoteCounter NoteCounterFor(const QString& kind, int method, const QDate& date);
// The numbering method of the kind ("RN_NOTAKS" or "RN_NOTAKZ", section "SPRZEDAZ").
int NoteNumbering(const QString& kind);
void SetNoteNumbering(const QString& kind, int method);

// The register row of the package, from REJSPRZ (kind "S") or REJZAK.
std::optional<NoteInvoice> LoadNoteInvoice(fb::Database& db, const QString& kind, int package);
// The stored note of the package, if any.
std::optional<CorrectionNote> LoadNote(fb::Database& db, int package);

// The four lines of the contractor block: name, second name, postcode and
// place, "ul." street and number (" m " and the flat when there is one).
QStringList ContractorBlock(fb::Database& db, int kod);
// The plain lines of the letterhead text number (MTEKSTY), read from its RTF.
QStringList LetterheadLines(int textNumber);
// A new note for the invoice: the company's side from the letterhead and the
// company's NIP, the other from the contractor; dated date.
CorrectionNote NewNote(fb::Database& db, const NoteInvoice& invoice, const QStringList& letterhead,
                       const QString& companyNip, const QDate& date);

// Stores the note for the invoice: a new one (package 0) gets its number in
// the same save. OPERATOR and DATA_WPISU are rewritten on every save.
// Answers whether committed; the note then carries its package and number.
bool SaveNote(core::TdmZapis& zapis, const NoteInvoice& invoice, CorrectionNote& note);

// The list of notes of a register: of invoices of the period when
// activeMonthOnly, else all. Columns as the list window shows them.
QStringList NoteListSql(const QString& kind, bool activeMonthOnly);
fb::Params NoteListParams(int registerNo, const QString& period, bool activeMonthOnly);
void OpenNoteList(data::DataSet& ds, fb::Transaction& tr, const QString& kind, int registerNo,
                  const QString& period, bool activeMonthOnly);
bool DeleteNote(fb::Database& db, int package);
// The list the notes window shows, in a read-only list of its own.
class NoteList {
public:
    explicit NoteList(fb::Database& db) : list_(db) {}
    data::DataSet& dataSet() { return list_.dataSet(); }
    // Reopens the list; a database error is thrown with the list closed.
    void Open(const QString& kind, int registerNo, const QString& period, bool activeMonthOnly);
    void Close() { list_.close(); }

private:
    data::OwnedList list_;
};

// "Ostatni numer noty": the counter of the kind and method for the month of
// period ("YYYY.MM") as it stands (0 when none), and setting it to last.
qint64 LastNoteNumber(fb::Database& db, const QString& kind, int method, const QString& period);
bool SetLastNoteNumber(core::TdmZapis& zapis, const QString& kind, int method, const QString& period,
                       qint64 last);

// The surname (up to and including its first blank) and the first name (at
// most 40 characters after it) of a full name "Surname First".
std::pair<QString, QString> SurnameAndFirstName(const QString& fullName);

} // namespace registers::notes
