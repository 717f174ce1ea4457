#pragma once
// What a transfer or a hand-over to another program tells its caller: whether
// it went through, and the error text when it did not.

#include <QString>

namespace net {

struct Outcome {
    bool ok = true;
    QString error;
    // A failure of the connection itself (host unreachable, login refused),
    // as opposed to a failure of one transfer over a working connection.
    bool connectionFailed = false;

    static Outcome failure(const QString& text, bool connection = false) { return {false, text, connection}; }
    explicit operator bool() const { return ok; }
    // Keeps the first failure's flags and gathers the texts of all.
    void add(const Outcome& other) {
        if (other.ok) return;
        if (ok) connectionFailed = other.connectionFailed;
        ok = false;
        error = error.isEmpty() ? other.error : error + QLatin1Char('\n') + other.error;
    }
};

} // namespace net
