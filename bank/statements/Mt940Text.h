#pragma once
// MT940 statement files without a database: the operations of a file of
// type 2 (the dialects Polish banks write, with the information field as
// "<", "^" or "~" sub-field lines, "<NN" marks also inside a line and lines
// the bank wrapped going on with the sub-field before them, ">20"/">31"/">32" marks, or "/TYPE/",
// "/ACC/" and "/REMI/" parts) or type 3 (one ":86:" text with "Adresat" and
// "Treść", or free text with "Z RACH.:", "OD:", "TYT.:" marks), the joining of wrapped lines, and the keyword
// accounts of lines booked straight to an account.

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
    // The statement's own account (":25:") and the 1-based file line of its ":61:".
    QString statementAccount;
    int fileLine = 0;
};

// What a file could not give: the 1-based line and the reason, in Polish.
struct Mt940Problem {
    int line = 0;
    QString reason;
};

// Everything read from a file: the operations, the faults that keep it
// from being written, and the warnings (balances that disagree).
struct Mt940Reading {
    std::vector<Mt940Operation> operations;
    std::vector<Mt940Problem> errors;
    std::vector<Mt940Problem> warnings;
    // The statement accounts in the order the file gives them (one batch each).
    QStringList accounts() const;
};

// The parts of a ":61:" line: value date YYMMDD, optional entry date MMDD,
// mark C, D, RC or RD, optional funds code, amount with a decimal comma,
// then the transaction type and references. False with a reason when the
// line does not follow that syntax.
struct Mt940Entry {
    QDate valueDate;
    QString side; // "111" money in, "222" money out
    core::Money amount;
};
bool ParseMt940Entry(const QString& line, Mt940Entry& entry, QString& reason);

// The code page of a statement file's bytes: 0 UTF-8 (valid and not plain
// ASCII), else 1 ISO 8859-2, 2 Windows-1250 or 3 CP852, whichever reads the
// most bytes above 127 as Polish letters.
enum StatementCodePage { Utf8Page = 0, Iso88592Page = 1, Win1250Page = 2, Cp852Page = 3 };
int DetectStatementCodePage(const QByteArray& bytes);
QString StatementCodePageName(int page);
QString DecodeStatementText(const QByteArray& bytes, int page);

// The lines of a file's bytes in the given code page (-1: detected), without
// line ends and control bytes.
QStringList Mt940FileLines(const QByteArray& bytes, int page = -1);

// Wrapped lines joined: a non-empty line beginning with ':' starts a new
// line, any other is appended to the one gathered, both trimmed.
QStringList JoinWrappedMt940Lines(const QStringList& lines);

// The operations of a file of type 2 or 3, in the order the file completes them.
std::vector<Mt940Operation> ReadMt940Lines(const QStringList& lines, int fileType,
                                           const Mt940Options& options);
// The same with the faults and warnings, by file line.
Mt940Reading ReadMt940(const QStringList& lines, int fileType, const Mt940Options& options);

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
