#pragma once
// What the definition windows share: the main connection their lists read
// and the way a refusal of the database is shown.

#include <exception>

namespace fb {
class Database;
}

namespace statements {

fb::Database& definitionDatabase();
// Shows a database error's text; any other exception goes on.
void showDefinitionError(const std::exception& e);

} // namespace statements
