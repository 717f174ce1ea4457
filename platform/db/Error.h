#pragma once
// Errors of the database layer: the server's whole message text, its codes,
// and a category that windows can act on.

#include <QString>
#include <stdexcept>

namespace fb {

enum class ErrorCategory {
    Other,
    LockConflict,
    Constraint,
    LostConnection,
    Transliteration,
    NotFound,
    Client
};

class Error : public std::runtime_error {
public:
    Error(ErrorCategory category, const QString& text, long gdsCode = 0, int sqlCode = 0);

    ErrorCategory category() const { return category_; }
    // The server's message, one line per status entry.
    const QString& text() const { return text_; }
    // The message without its first line (the generic "Dynamic SQL Error" head).
    QString textFromSecondLine() const;
    // What a user is shown of a refused write: the text from its second line
    // on, or the whole text when it has one line only.
    QString shownText() const;
    long gdsCode() const { return gdsCode_; }
    int sqlCode() const { return sqlCode_; }
    bool hasCode(long gds) const;
    // A lock wait that ran out (the transaction's lock timeout).
    bool isLockTimeout() const;
    // Another transaction changed or locked the row first (an update conflict or deadlock):
    // repeating the whole unit of work is the cure.
    bool isUpdateConflict() const;

    // Every gds code of the status vector.
    std::vector<long> codes;

private:
    ErrorCategory category_;
    QString text_;
    long gdsCode_;
    int sqlCode_;
};

} // namespace fb
