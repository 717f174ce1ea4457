#pragma once
// Validates an XML document against a published schema offline: the schema
// and everything it imports are found through an XML catalog that maps their
// addresses to copies kept under tests/data; nothing is fetched.

#include <QByteArray>
#include <QString>

namespace testsupport {

// The problems found, one a line; empty when the document is valid.
// schema: the schema's published address (or a local path), catalog: the
// catalog file that maps the addresses to local copies.
QString SchemaErrors(const QByteArray& xml, const QString& schema, const QString& catalog);

} // namespace testsupport
