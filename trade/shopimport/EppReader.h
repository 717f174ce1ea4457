#pragma once
// Reading of an EDI++ (".epp") export of a shop's trade program: the file's
// lines become records, the records become documents (invoices and their
// corrections, receipts, cash and bank documents) and the customers the file
// lists, held as rows of the work tables TEMP_SUBIEKT2 and TEMP_SUBIEKT1.
// Reading is pure; storing writes the rows of one login only (KOMPUTER is the
// session number), so two workstations may import at the same time.

#include "base/types/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace trade::shopimport {

// The comma-separated fields of a text, numbered from 1 (index 0 here). A
// field that begins with a double quote runs to the next double quote
// followed by a comma, a doubled double quote inside it standing for one; an
// unclosed quoted field runs to the end of the text. An empty last field
// adds nothing.
QStringList SplitEppFields(const QString& text);

// An amount of a shop file, exact to the cent: blanks removed, "." or ","
// as the decimal point, 0 for a text that is no number. A number no amount
// can hold throws core::ConversionError, which stops the reading as a
// wrong date does: passed through a double it would change its sign.
core::Money ShopAmount(const QString& text);

// One record of the file: a non-empty line, trimmed, with the continuation
// lines that follow it appended, kept in three pieces of 250 characters.
struct EppRecord {
    QString tresc, tresc1, tresc2;
    int lp = 0;
    // The three pieces, each trimmed, joined.
    QString text() const;
};
// The records of a file's lines: the first line (the information section)
// is skipped, and nothing from the line holding "GRUPYKONTRAHENTOW" on is read.
std::vector<EppRecord> EppRecords(const QStringList& lines);

// The rewrite that the plain mode reads instead of the file: non-empty lines
// trimmed; inside a header section ("[N" opens it, another "[" closes it) a
// line takes the next one or two lines that hold no "[".
QStringList PlainModeLines(const QStringList& lines);

// A document read: one row of TEMP_SUBIEKT2.
struct ShopDocument {
    QString TYP, SKROT, OLDKOD, NAZWA, NAZWA2, MIASTO, ULICA, K_POCZTY, NIP, NUMFAK, NRDOK, TRESC;
    QString NUMPOFAK; // the corrected document's number
    QDate DATA_FAKOR; // and its date
    int NKOD = 0, ROBR = 0, TERM_ZAP = 0, JAKPLACI = 0, FV = 0, WSK = 0, FANO = 0, REJ = 0;
    QDate DATA, DATADWP, DATA_WPLYWU, TERM_ZAPL;
    core::Money NETTO, PODATEK, WARTOSC, DO_ZAPLATY;
    core::Money WAR_23, WAR_08, WAR_05, VAT_23, VAT_08, VAT_05, WAR_22, VAT_22, WAR_07, VAT_07, WAR_06,
        VAT_06, WAR_03, VAT_03, WAR_ZW, WAR_00;
    core::Money WAR_POTR_BEZPO, VAT_POTR_BEZPO;
};

// A customer the file lists: one row of TEMP_SUBIEKT1.
struct ShopCustomer {
    QString OLDKOD, SKROT, NAZWA, NAZWA2, MIASTO, K_POCZTY, ULICA, NIP, TELEFON, BANK, KKONTO;
};

struct EppSettings {
    int purchaseRegister = 0;
    int salesRegister = 0;
    int cashRegister = 0;
    int receiptCustomer = 0;         // the contractor code of retail receipts
    QString receiptCodeText;         // the same as typed: a listed customer of that symbol is not read
    bool readCash = false;           // "KASA": cash receipts and payments (bank documents always)
    bool fullDocumentNumber = false; // the document number of field 7 for every kind
};

struct EppContents {
    std::vector<ShopDocument> documents;
    std::vector<ShopCustomer> customers;
    QStringList messages; // documents that could not be read, as the operator is told
};

// Reads the records. A header whose issue, receipt or payment date is no
// date stops the reading: core::ConversionError is thrown and nothing is kept.
// progress is told the running number of every "[NAGLOWEK]" record.
EppContents ReadEpp(const std::vector<EppRecord>& records, const EppSettings& settings,
                    const std::function<void(int lp)>& progress = {});

// Replaces the work rows of this login (KOMPUTER = session) with those read,
// in the caller's transaction. A row the database refuses is named in the
// answer and left out.
QStringList StoreEppContents(fb::Database& db, fb::Transaction& tr, int session, const EppContents& contents);
// Removes the work rows of this login.
void ClearShopRows(fb::Database& db, fb::Transaction& tr, int session);

// The lines of a Windows-1250 text file; an unreadable file gives none.
QStringList ReadWin1250Lines(const QString& path);

} // namespace trade::shopimport
