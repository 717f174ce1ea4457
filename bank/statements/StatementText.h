#pragma once
// The text side of bank statement files and their lines, without a
// database: the file key of each file type, the splitting of a line into
// fields, the Elixir line and its semicolon variant, the split-payment VAT
// amount, and the rules that read a contractor code, an invoice number or a
// posting definition out of a line's texts.

#include "base/types/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace bank::statements {

// The file types the cash report hands over.
enum FileType : int {
    ElixirFile = 1,
    Mt940File = 2,
    Mt940SecondFile = 3,
    TextLayoutFile = 31,
    UnreadLayoutFile = 32
};

// The key under which a file's batch is stored (PLIKBANK), one rule per type
// for both the look-up of an earlier batch and the reader:
//   1   the last 12 characters of the full path; with direct statement
//       booking (the semicolon layout) the last 30 characters of the file name;
//   2   the last 25 characters of the file name (of the full path when
//       MT940 imports are keyed by path);
//   3   the first 10 of the last 14 characters of the file name, then "DB";
//   >30 the last 25 characters of the file name.
// Any other type has no key (empty). Double quotes of the path are ignored.
QString StatementFileKey(int fileType, const QString& path, bool directBooking);

// The pieces of a line between separators that stand outside double
// quotes; the quotes stay in the pieces. A non-empty rest after the last
// separator is the last piece, an empty rest adds nothing.
QStringList SplitQuotedFields(const QString& line, QChar separator);

// One operation of a statement file, as read.
struct StatementLine {
    QString side; // "111" money in, "222" money out
    QDate date;
    core::Money amount;
    QString account, name, title;
};

// The outcome of reading one line of a file.
struct LineRead {
    enum class Kind { Operation, Skipped, Bad } kind = Kind::Skipped;
    StatementLine line;
    QString error; // for Bad: what could not be read
};

// An Elixir line: fields split at commas outside quotes; only lines whose
// side code (field 0) is "111" or "222" are operations. Field 1 the date
// (YYYYMMDD), 2 the amount in grosze, 5 the account (quotes and blanks
// removed, its last 26 characters), 7 the name and 11 the title (quotes and
// every '|' removed). A date that is no date, or an amount that is not plain
// digits (no sign: the side code gives the direction) or does not fit, makes
// the line Bad.
LineRead ReadElixirLine(const QString& text);
// The semicolon layout of direct statement booking: field 1 the date
// (year, month and day at fixed places), 5 the account and 9 + " " + 10 the
// name (apostrophes removed), 6 the amount with a decimal comma, 7 "MA" for
// money in, 13 the title. Blank lines are skipped.
LineRead ReadSemicolonLine(const QString& text);

// The VAT amount of a split-payment title: the 20 characters after "/VAT/",
// cut before "/IDC/", read with a decimal comma (the digits before the
// comma, a point, the two characters after it). present is false without a
// "/VAT/" part; amount is empty when the part is no amount.
struct VatPart {
    bool present = false;
    std::optional<core::Money> amount;
};
VatPart SplitPaymentVat(const QString& title);
inline QString VatTransferTitle() {
    return QStringLiteral("Przeksięgowanie VAT MPP");
}

// The contractor code written in an upper-cased title of a money-out line:
// a title beginning with "KOD DOSTAWCY" gives the five characters at
// position 14, another beginning with "KOD " those at position 5; only their
// digits count. 0 when there is none.
int ContractorCodeInTitle(const QString& upperTitle);

// The invoice number a title names: with blanks, '-' and '/' removed, the 13
// characters from "K" followed by the prefix, else the 11 characters from the
// prefix's first occurrence; empty when there is none.
QString InvoiceNumberInTitle(const QString& title, const QString& prefix = QStringLiteral("F0"),
                             int shortLength = 11, int longLength = 13);

// A title as invoice matching compares it: blanks, '-' and '/' removed,
// ASCII letters upper-cased.
QString NormalisedTitle(const QString& title);
// Whether an invoice number occurs in a normalised title: the number
// upper-cased and trimmed, without '/' and '-', Polish letters made plain;
// also its 11 characters after a leading "F" or "FV" and its 13 after "KF".
bool InvoiceFitsTitle(const QString& invoiceNumber, const QString& normalisedTitle);

// ASCII letters upper-cased, every other character kept.
QString UpperAscii(const QString& text);

// The posting definition kinds (DEFWYCIAGI.TYP).
enum DefinitionType : int { ByAccount = 2, ByTitle = 3, ByName = 4, ByTaxNumber = 5 };
// Whether a definition's text occurs in the line's text of its kind: the
// title kind compares both fully upper-cased, the others the definition
// with only ASCII letters upper-cased. An empty definition text never fits.
bool DefinitionFits(int type, const QString& definitionText, const QString& lineText);
// The account a fitting line is booked to: the definition's KONTO before its
// first ';', at most 20 characters.
QString MainDefinitionAccount(const QString& konto);

} // namespace bank::statements

namespace bank::statements {

// The operations of a text statement export (file type 31), each line in one
// of three layouts: "#OPERACJA#" lines with quoted fields (amount, title,
// name, -, date day first, account); lines with the date year first and ';'
// at position 38 or 40 (date; account; amount; title; name;); and lines of
// quoted fields separated by blanks (date day first, 5 amount, 6 title, 7
// name, 10 account). A value the line does not carry keeps that of the
// operation before; a line in no layout is skipped. Amounts are signed in the
// file: a negative one is money out ("222"), made positive. A layout-C
// amount that is no number makes its line Bad.
std::vector<LineRead> ReadTextLayoutLines(const QStringList& lines);

} // namespace bank::statements
