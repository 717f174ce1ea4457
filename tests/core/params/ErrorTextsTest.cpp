// What windows show of a failure they catch as std::exception: whether it came
// from the database, whether another station held the rows, and the text shown.
#include "core/helpers/ErrorTexts.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"

#include <gtest/gtest.h>
#include <ibase.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// Describes one failure and what the error helpers must say about it; the test below builds each
// exception and asks all four helpers. The exception is held through a std::exception pointer, as
// a general catch would see it, so the answers must come from its actual type and contents.
struct Case {
    const char* name;
    std::function<std::unique_ptr<std::exception>()> make;
    bool database;
    // Either sign is enough: the LockConflict category, or the lock time-out code under the
    // category Other.
    bool busy;
    QString text;
    // The first line is dropped from database messages of several lines. A one-line message stays
    // whole, and so does the two-line text of an ordinary exception.
    QString fromSecondLine;
};

// The dataset error comes from the data layer, yet it must not count as a database failure.
TEST(ErrorTexts, DatabaseFailuresAreToldApartAndShownWithTheServersText) {
    const QString refusal = QStringLiteral(
        "Dynamic SQL Error\nSQL error code = -551\nno permission for UPDATE access to TABLE ZAPISY");
    const QString lock = QStringLiteral("lock conflict on no wait transaction\ndeadlock\nupdate conflicts");
    const QString timeout = QStringLiteral("lock time-out on wait transaction\nobject is in use");
    const Case cases[] = {
        {"a refusal of the server",
         [&] { return std::make_unique<fb::Error>(fb::ErrorCategory::Other, refusal, isc_no_priv, -551); },
         true, false, refusal,
         QStringLiteral("SQL error code = -551\nno permission for UPDATE access to TABLE ZAPISY")},
        {"a lock conflict",
         [&] {
             return std::make_unique<fb::Error>(fb::ErrorCategory::LockConflict, lock, isc_lock_conflict);
         },
         true, true, lock, QStringLiteral("deadlock\nupdate conflicts")},
        {"a lock wait that ran out, by its code alone",
         [&] { return std::make_unique<fb::Error>(fb::ErrorCategory::Other, timeout, isc_lock_timeout); },
         true, true, timeout, QStringLiteral("object is in use")},
        {"a one-line database message",
         [] {
             // Built without any server code, so the category has to be enough to recognise it.
             return std::make_unique<fb::Error>(fb::ErrorCategory::LostConnection,
                                                QStringLiteral("Błąd połączenia z serwerem"));
         },
         true, false, QStringLiteral("Błąd połączenia z serwerem"),
         QStringLiteral("Błąd połączenia z serwerem")},
        {"a dataset error",
         [] { return std::make_unique<data::DataError>(QStringLiteral("Nie ma pola KONTO")); }, false, false,
         QStringLiteral("Nie ma pola KONTO"), QStringLiteral("Nie ma pola KONTO")},
        {"any other failure", [] { return std::make_unique<std::runtime_error>("zły rok\nobrachunkowy"); },
         false, false, QStringLiteral("zły rok\nobrachunkowy"), QStringLiteral("zły rok\nobrachunkowy")},
    };
    for (const Case& c : cases) {
        // Adds the case name to each failed check, since all cases share the same lines.
        SCOPED_TRACE(c.name);
        const std::unique_ptr<std::exception> e = c.make();
        EXPECT_EQ(core::IsDatabaseError(*e), c.database);
        EXPECT_EQ(core::IsBusyError(*e), c.busy);
        EXPECT_EQ(core::ErrorText(*e), c.text);
        EXPECT_EQ(core::ErrorTextFromSecondLine(*e), c.fromSecondLine);
    }
}

} // namespace
