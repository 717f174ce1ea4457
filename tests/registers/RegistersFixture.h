#pragma once
// A test database with the master-data module, the ledger datasets and the
// per-user temporary database, a few registers, and helpers that write
// template rows and register documents.

#include "core/tempdb/dBazaFBTemp.h"
#include "core/writer/dFBDane.h"
#include "tests/support/masterdata/MasterDataFixture.h"

#include <utility>
#include <vector>

namespace regtest {

using Columns = std::vector<std::pair<QString, fb::Value>>;

class RegistersTest : public mdtest::MasterDataTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Inserts one row, values bound.
    void insert(const QString& table, const Columns& values);
    // A template row of table under owner.
    void templateRow(const QString& table, int owner, int lp, int column, const QString& field,
                     const QString& edit, const QString& debit = {}, const QString& credit = {},
                     const QString& description = {}, const QString& formula = {});
    // The rows of a template owner as "LP|KOL_REJ|POLE_REJ|EDYCJA|KONTO_WN|KONTO_MA|OPIS|WZOR|KWOTA", by LP.
    QStringList templateRows(const QString& table, int owner);
    // A register document of the period 2011.03 (FV 1, FANO 0, ROBR 2); extra columns override.
    void document(const QString& table, int package, int reg, int lp, int kod, const Columns& extra = {});
    // The values of one column over the rows of a statement, as trimmed text.
    QStringList column(const QString& sql);
    // The first column of every row of a dataset, from its first row.
    static QStringList values(data::DataSet& ds, const QString& field);
    // The amounts (KWOTA) of every row with two decimals.
    static QStringList amounts(data::DataSet& ds);

    std::unique_ptr<core::TdmFBDane> dane_;
    std::unique_ptr<schema::TdmBazaFBTemp> temp_;
};

} // namespace regtest
