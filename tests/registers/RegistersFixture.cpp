/*
 * Prepares what the register tests run on and gives them short ways to fill and read tables.
 * Setting up builds the ledger datasets and then the temporary database on top of the master-data
 * fixture, and publishes both through global pointers; tearing down undoes this in reverse. Rows
 * go in through one insert routine, to which the template and document helpers pass their column
 * lists. The readers turn rows into lists of texts, so that a test can compare a whole result at
 * once.
 */
#include "tests/registers/RegistersFixture.h"

#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"

#include <algorithm>

namespace regtest {

void RegistersTest::SetUp() {
    MasterDataTest::SetUp();
    core::g().IsAdministrator = true;
    dane_ = std::make_unique<core::TdmFBDane>(dm().IBDatabaseZORV());
    core::setDmFBDane(dane_.get());
    // Stored before the temporary database is started, so that its path is already set to the
    // test's own folder.
    core::ParamStore().WriteValue(QStringLiteral("SciezkaDoBazyTemp"), folder(), core::KindString,
                                  core::ScopeStation);
    temp_ = std::make_unique<schema::TdmBazaFBTemp>();
    // A failed start returns from SetUp() here, so the global pointer is never set to a database
    // that did not start.
    ASSERT_TRUE(temp_->Start());
    schema::setDmBazaFBTemp(temp_.get());
}

// Each global pointer is cleared before its object is destroyed, so it never points at freed
// memory. The base comes last because its database is used by both objects.
void RegistersTest::TearDown() {
    schema::setDmBazaFBTemp(nullptr);
    temp_.reset();
    core::setDmFBDane(nullptr);
    dane_.reset();
    MasterDataTest::TearDown();
}

// Columns A and B of table T give INSERT INTO T(A,B) VALUES(:A,:B). Names go into the text as they
// are and must be plain identifiers; values are bound, so quotes in them do no harm. The list
// needs at least one column.
void RegistersTest::insert(const QString& table, const Columns& values) {
    QStringList names, params;
    fb::Params bound;
    for (const auto& [name, value] : values) {
        names << name;
        params << u':' + name;
        bound.append({name, value});
    }
    fb::execute(dm().IBDatabaseZORV(),
                QStringLiteral("INSERT INTO ") + table + u'(' + names.join(u',') +
                    QStringLiteral(") VALUES(") + params.join(u',') + u')',
                bound);
}

void RegistersTest::templateRow(const QString& table, int owner, int lp, int column, const QString& field,
                                const QString& edit, const QString& debit, const QString& credit,
                                const QString& description, const QString& formula) {
    insert(table, {{"REJ", owner},
                   {"LP", lp},
                   {"KOL_REJ", column},
                   {"POLE_REJ", field},
                   {"EDYCJA", edit},
                   {"KONTO_WN", debit},
                   {"KONTO_MA", credit},
                   {"OPIS", description},
                   {"WZOR", formula},
                   {"KWOTA", 0}});
}

// Starts from a set of defaults and merges extra into it. With extra {KOD 0, NAZWA x}, the KOD
// already in the list is changed and NAZWA is appended.
void RegistersTest::document(const QString& table, int package, int reg, int lp, int kod,
                             const Columns& extra) {
    Columns c{{"NR_PACZKI", package},
              {"ROKMC", QStringLiteral("2011.03")},
              {"REJ", reg},
              {"LP_REJ", lp},
              {"KOD", kod},
              {"FV", 1},
              {"FANO", 0},
              {"ROBR", 2},
              {"ANUL", 0}};
    for (const auto& [name, value] : extra) {
        // A column already present is replaced and not added again, because SQL refuses an INSERT
        // that names a column twice.
        auto it = std::find_if(c.begin(), c.end(), [&](const auto& p) { return p.first == name; });
        if (it != c.end())
            it->second = value;
        else
            c.emplace_back(name, value);
    }
    insert(table, c);
}

// Rows with the same LP are ordered by KOL_REJ, so the result is comparable line by line. An empty
// text leaves nothing between its bars.
QStringList RegistersTest::templateRows(const QString& table, int owner) {
    QStringList out;
    fb::Transaction tr(dm().IBDatabaseZORV());
    tr.start();
    fb::Query q(dm().IBDatabaseZORV(), tr);
    q.setSql(
        QStringLiteral("SELECT LP, KOL_REJ, POLE_REJ, EDYCJA, KONTO_WN, KONTO_MA, OPIS, WZOR, KWOTA FROM ") +
        table + QStringLiteral(" WHERE REJ=:REJ ORDER BY LP, KOL_REJ"));
    q.setParam(QStringLiteral("REJ"), owner);
    for (q.open(); !q.eof(); q.next()) {
        QStringList parts;
        for (int i = 0; i < q.fieldCount(); ++i)
            parts << q.field(i).toString().trimmed();
        out << parts.join(u'|');
    }
    return out;
}

QStringList RegistersTest::column(const QString& sql) {
    return fb::readNames(dm().IBDatabaseZORV(), sql);
}

QStringList RegistersTest::values(data::DataSet& ds, const QString& field) {
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.value(field).toString().trimmed();
    return out;
}

// Amounts are brought to two decimals, so 5 and 5.00 both read "5.00". The dataset's cursor is
// left past the last row.
QStringList RegistersTest::amounts(data::DataSet& ds) {
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.value(QStringLiteral("KWOTA")).toDecimal().rescaled(2).toString();
    return out;
}

} // namespace regtest
