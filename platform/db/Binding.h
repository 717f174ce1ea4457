#pragma once
// Binders beside fb::bind (platform/db/Statements.h): values bound only where
// the statement names them, and named values handed in a QVariantMap.

#include "platform/db/Statements.h"

#include <QVariantMap>

namespace fb {

// Binds the values whose name the statement holds and leaves the others out:
// for a statement put together from optional parts, each of which may name
// some of the values. fb::bind refuses a name the statement lacks.
void bindPresent(Query& query, const Params& params);

// Named values held in a map (a window's or a definition's), each turned
// into a value as fb::fromVariant (platform/db/ValueOf.h) does.
Params paramsOf(const QVariantMap& values);

} // namespace fb
