#pragma once
// MT940 statement files without a database: the operations of a file of
// type 2 (the dialects Polish banks write, with the information field as
// "<", "^" or "~" sub-field lines, ">20"/">31"/">32" marks, or "/TYPE/",
// "/ACC/" and "/REMI/" parts) or type 3 (one ":86:" text with "Adresat" and
// "Treść"), the joining of wrapped lines, and the keyword accounts of lines
// booked straight to an account.

#include "bank/statements/StatementText.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace bank::statements {

struct Mt940Options {
    // An operation ends with a line "-"; the balance lines :62: and :64:
    // set side and amount; :86: lines are not parsed.
    bool dashTerminated = false;
    // The amount of :61: is the 15 characters at position 16 and the side
    // the letter at position 15.
    bool fixedPositionAmounts = false;
};

// One operation as the file gives it. The account and the date carry over
// from the operation before when the file does not set them again.
struct Mt940Operation {
    StatementLine line;
    // Set by the file's own marks (bank fees, salaries, taxes): booked
    // straight to an account, without a contractor.
    bool toAccount = false;
};

// The lines of a file's bytes (Windows-1250), without line ends.
QStringList Mt940FileLines(const QByteArray& bytes);

// Wrapped lines joined: a non-empty line beginning with ':' starts a new
// line, any other is appended to the one gathered, both trimmed.
QStringList JoinWrappedMt940Lines(const QStringList& lines);

// The operations of a file of type 2 or 3, in the order the file completes them.
std::vector<Mt940Operation> ReadMt940Lines(const QStringList& lines, int fileType,
                                           const Mt940Options& options);

// An amount of a :61: line: the part before the decimal comma, a point and the
// two characters after it; 0 when that is no number.
core::Money Mt940Amount(const QString& text);

// The ten characters after "/IDC/" of a title, empty without one.
QString TaxNumberInTitle(const QString& title);

// The installation's own identification for the keyword rules.
struct OwnFirm {
    QString taxNumber;    // digits only
    QStringList accounts; // the firm's own bank accounts, blanks removed
};
// The account of a line booked straight to an account, chosen by keywords
// of the title (later rules override earlier ones); title may be rewritten
// (salaries: the counterparty's first words, ": " and the title). Empty when
// no rule fits.
QString KeywordAccount(QString& title, const QString& name, const QString& account, const QString& taxNumber,
                       const OwnFirm& own);

} // namespace bank::statements
