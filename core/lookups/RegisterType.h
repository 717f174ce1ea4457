#pragma once
// A register's kind letters (REJESTRY.TYP) and what they mean: read with one
// statement, asked by meaning, and written into SQL conditions from one place.
//
// A register may carry several letters; a letter counts anywhere in the text
// unless said otherwise:
//   "Z" purchase, "S" sales, "K" money (cash or bank), "KK" cash book, a
//   text beginning with "KB" bank, "W" currency (the cash report), "KW"
//   currency money register (the currency register chooser), "D" additional,
//   "N" taken together with "D" when additional registers are asked for,
//   "I" purchase register of imports.

#include <QString>

namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace core {

// The kinds of register that SQL conditions select.
enum class RegisterKind {
    Purchase,         // "Z"
    Sales,            // "S"
    Money,            // "K": cash or bank
    CashBook,         // "KK"
    Bank,             // begins with "KB"
    CurrencyMoney,    // "KW"
    Additional,       // "D"
    AdditionalOrNote, // "D" or "N"
    Imports,          // "I"
};

// Where the kind's letter must stand for the condition to hold. Some lists
// take only registers whose text begins with the letter.
enum class RegisterLetterAt { Anywhere, First };

class RegisterType {
public:
    // A register that was not found: no letters.
    RegisterType() = default;
    // Letters as read from REJESTRY.TYP (blanks and case do not matter).
    explicit RegisterType(const QString& letters);

    // The register's TYP, read in the caller's transaction; not found when
    // the register does not exist.
    static RegisterType Read(fb::Database& db, fb::Transaction& tr, int registerNo);
    // The same in a short read-only transaction of its own.
    static RegisterType Read(fb::Database& db, int registerNo);
    // The same over the program's connection (not found without one).
    static RegisterType Of(int registerNo);

    bool found() const { return found_; }
    // The letters, trimmed and in upper case.
    const QString& letters() const { return letters_; }

    bool purchase() const;         // "Z"
    bool sales() const;            // "S"
    bool money() const;            // "K": a cash or bank register
    bool cashBook() const;         // "KK"
    bool bank() const;             // begins with "KB"
    bool currency() const;         // "W": the cash report keeps it in currency
    bool currencyMoney() const;    // "KW": a currency cash or bank register
    bool additional() const;       // "D"
    bool additionalOrNote() const; // "D" or "N"
    bool imports() const;          // "I": purchase register of imports
    // "D" without "S" and "Z": an additional register that is no VAT register.
    bool additionalOnly() const;
    // "DD": the register's lines are posted one date at a time.
    bool postedByDate() const;
    // Whether a register chooser asked for kindLetter lists this register:
    // "W" lists every register, "D" also those with "N", any other letter
    // those that carry it.
    bool offeredFor(const QString& kindLetter) const;
    // Whether the register is of the kind.
    bool is(RegisterKind kind) const;

    // The SQL condition over REJESTRY.TYP that selects the kind, for column
    // (e.g. "TYP", "R.TYP"): a constant text of the program, never input.
    static QString Condition(RegisterKind kind, const QString& column = QStringLiteral("TYP"),
                             RegisterLetterAt at = RegisterLetterAt::Anywhere);
    // The LIKE pattern that finds kindLetter anywhere (or at the beginning),
    // to be bound as a parameter of "TYP LIKE :param".
    static QString Pattern(const QString& kindLetter, RegisterLetterAt at = RegisterLetterAt::Anywhere);

private:
    QString letters_;
    bool found_ = false;
};

// Shorthand of RegisterType::Condition.
inline QString RegisterTypeCondition(RegisterKind kind, const QString& column = QStringLiteral("TYP"),
                                     RegisterLetterAt at = RegisterLetterAt::Anywhere) {
    return RegisterType::Condition(kind, column, at);
}

} // namespace core
