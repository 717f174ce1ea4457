#pragma once
// The DDL of the create-or-alter table engine: a new table's script and the
// SQL types and domains its columns take.

#include <QString>

namespace schema {
class TDefinicjaTabeli;
}

namespace core {

// Work tables whose rows one login fills and reads on its own connection,
// which no other program reads: made as global temporary tables (rows kept
// until the connection ends), so that filling them costs no synchronous write
// of the database.
bool IsConnectionWorkTable(const QString& table);
// Work tables whose rows are filled and read within one transaction (one
// procedure's call, or a transaction that is never committed): global
// temporary tables whose rows end with the transaction.
bool IsTransactionWorkTable(const QString& table);
// The CREATE TABLE and CREATE INDEX script of a new table; empty, with the
// message in error, when a column has no type.
QString NewTableScript(const QString& name, const schema::TDefinicjaTabeli& definition, QString* error);
// The SQL type of a column in a new table, or added to an existing one.
QString ColumnType(const QString& table, const QString& field, int fieldType, int size, bool newTable);
// Text columns of names, towns and streets sort by Polish rules.
bool NeedsPolishCollation(const QString& column);
// The tables whose GRUPA is the contractor group's column.
bool HasContractorGroupColumn(const QString& table);
// Whether a table's KONTO takes the ledger account's domain.
bool UsesLedgerAccountDomain(const QString& table);

} // namespace core
