#pragma once
// What is shown of a failure, for code that catches std::exception and does
// not include the database layer (the windows): whether the failure came from
// the database, and which of its texts to show.
//
//     } catch (const std::exception& e) {
//         if (!core::IsDatabaseError(e)) throw;   // anything else goes on as before
//         core::interaction().message(core::ErrorText(e));
//     }

#include <QString>

#include <exception>

namespace core {

// A failure of the database layer: the server refused, a lock, a lost connection...
bool IsDatabaseError(const std::exception& e) noexcept;
// A database failure because another station holds the rows: a lock conflict,
// or a lock wait that ran out.
bool IsBusyError(const std::exception& e) noexcept;
// The text of a failure as the change log keeps it: the server's message of a
// database error, else what() of the exception.
QString ErrorText(const std::exception& e);
// The server's message without its first line (the generic "Dynamic SQL
// Error" head) of a database error, else what() of the exception.
QString ErrorTextFromSecondLine(const std::exception& e);

} // namespace core
