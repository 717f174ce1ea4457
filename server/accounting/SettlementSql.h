#pragma once
// Pieces shared by the texts of the settlements group.

#include <QString>

namespace server::settlements {

// The type of document and invoice numbers in generated procedures.
QString InvoiceNumberType();
// The type of account numbers in generated procedures.
QString AccountNumberType();

// The text with "$NRFA" and "$KONTO" replaced by the two types above.
QString WithTypes(QString text);

// PSQL lines, to stand right after a row was read into the variables
// TERM_ZAPL and TERM_ZAPL2: a missing second due date (null or 30.12.1899)
// becomes the first one; with WGTZ2 = 1 the second date replaces the first.
QString SecondDueDateSql(const QString& indent);

} // namespace server::settlements
