// Where the keys of the accounting-side tables come from: a table with a key
// sequence draws the key of a new row from its own sequence through its insert
// trigger; the registers whose keys are written by their callers or by other
// triggers get a sequence only (delivery notes) or nothing; a yearly ledger
// continues after the value kept in the version row.
#include "core/params/InstallationProfile.h"
#include "platform/db/Query.h"
#include "schema/checks/dStartBazy.h"
#include "tests/schema/tables_acc/AccountingSchema.h"
#include "tests/support/SchemaConditions.h"

using namespace tablesacc;
using testsupport::Catalogue;

namespace {

// The accounting-side tables whose key an insert trigger fills from the
// table's own sequence, with the column it fills.
struct Keyed {
    const char* table;
    const char* keyColumn;
};
const Keyed kKeyed[] = {
    {"DEFWYCIAGI", "KLUCZ"},  {"PRZELEWY", "KLUCZ"},      {"FADOPRZEL", "KLUCZ"},   {"DEFPRZEL", "KLUCZ"},
    {"TYTULEM", "KLUCZ"},     {"RMK_KOSZTY", "KLUCZ"},    {"RMK_DKOSZTY", "KLUCZ"}, {"DEFBILRA", "KLUCZ"},
    {"KBILRA_NEW", "KLUCZ"},  {"BILRAWYN", "KLUCZ"},      {"LWFK", "KLUCZ"},        {"DWWFK", "KLUCZ"},
    {"WSK_FK", "KLUCZ"},      {"OBROTY_KSK_IN", "KLUCZ"}, {"NR_WZFA", "KLUCZ"},     {"NR_FAPK", "KLUCZ"},
    {"ZAPLATY", "KLUCZ"},     {"ZAPLATY_RATY", "KLUCZ"},  {"ZAPL_BIS", "KLUCZ"},    {"TRANSFER", "KLUCZ"},
    {"ODSETKI", "KLUCZ"},     {"ODSETKI_F", "KLUCZ"},     {"ODSETKI_ZAK", "KLUCZ"}, {"HISTFA", "KLUCZ"},
    {"HISTFAP", "KLUCZ"},     {"HISTDM", "KLUCZ"},        {"HISTKASA", "KLUCZ"},    {"BANKWAL", "KLUCZ"},
    {"RWM_KLUC", "KLUCZ"},    {"RZVAT", "KLUCZ"},         {"RZVATI", "KLUCZ"},      {"RSVAT", "KLUCZ"},
    {"NOTA_FK", "KLUCZ"},     {"NOTA_FKGM", "KLUCZ"},     {"FKDEKR", "KLUCZ"},      {"FKMDEKR", "KLUCZ"},
    {"FKMDEKR1", "KLUCZ"},    {"TYP_AUTO_FK", "ID"},      {"AUTO_FKNEW", "KLUCZ"},  {"IMPORT", "KLUCZ"},
    {"RFZAKU", "KLUCZ"},      {"RFSPRZ", "KLUCZ"},        {"RFZAKU_KK", "KLUCZ"},   {"RFZAKU_KKM", "KLUCZ"},
    {"RFZAKU_KVAT", "KLUCZ"}, {"LWYDRUKI", "KLUCZ"},      {"DWYDRUKI", "KLUCZ"},    {"DEFSQLFK", "KLUCZ"},
    {"FKDEFOBR", "KLUCZ"},    {"FKDEFRAWY", "KLUCZ"},     {"FKDEFBIL", "KLUCZ"},    {"KGRUPY", "KLUCZ"},
    {"KGRUPYM", "KLUCZ"},     {"INW2031", "KLUCZ"},       {"INW_KOP", "KLUCZ"},     {"INW_SKAN", "KLUCZ"},
    {"INFO_OK", "KLUCZ"},     {"POCZTA", "KLUCZ"},        {"MDOSTAWY", "KLUCZ"},    {"HAPROWIZJA", "KLUCZ"},
    {"ZMIANY_ELSE", "KLUCZ"}, {"KONTRAKTY", "KLUCZ"},     {"PRZECMAG", "KLUCZ"},    {"SKL_OBR", "KLUCZ"},
    {"PRAWA_USER", "KLUCZ"},  {"LOG_PRAWAUSR", "KLUCZ"},  {"GMINY", "KLUCZ"},       {"AUTO_FK", "KLUCZ"},
    {"LICZNIKDOK", "KLUCZ"},  {"ANKRYTER", "KLUCZ"},      {"RAPDOWOLNY", "KLUCZ"},  {"DWYDRFA", "KLUCZ"},
    {"KORFAMK", "KLUCZ"},
};

// A register whose rows get their keys elsewhere: a sequence without trigger, or nothing.
const struct {
    const char* table;
    bool sequence;
} kExceptions[] = {{"REJWZ", true}, {"REJZAK", false}, {"REJSPRZ", false}, {"REJMAG", false}};

class KeySequences : public testsupport::DbTest {
protected:
    fb::Database& db() { return dm().IBDatabaseZORV(); }
    qint64 draw(const QString& sequence, qint64 step) {
        return scalar(QStringLiteral("SELECT GEN_ID(") + sequence + QStringLiteral(", ") +
                      QString::number(step) + QStringLiteral(") FROM RDB$DATABASE"))
            .toInt();
    }
    bool exists(const char* relation, const char* column, const QString& name) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(relation) +
                      QStringLiteral(" WHERE ") + QString::fromLatin1(column) + QStringLiteral(" = '") +
                      name + u'\'')
                   .toInt() != 0;
    }
    bool sequenceExists(const QString& name) { return exists("RDB$GENERATORS", "RDB$GENERATOR_NAME", name); }
    bool triggerExists(const QString& name) { return exists("RDB$TRIGGERS", "RDB$TRIGGER_NAME", name); }

    // An insert giving a value to every required column but the key; text
    // columns take the given text (two rows of a table with a unique index
    // over its text columns differ by it).
    QString minimalInsert(const Catalogue& c, const QString& table, const QString& key,
                          const QString& extra = {}, const QString& text = QStringLiteral("'A'")) {
        QStringList names, values;
        for (const auto& [name, col] : c.columns.at(table)) {
            if (name == key || !col.notNull) continue;
            names << name;
            if (col.type.startsWith(QStringLiteral("VARCHAR")) || col.type.startsWith(QStringLiteral("BLOB")))
                values << text;
            else if (col.type == u"DATE")
                values << QStringLiteral("'2024-01-31'");
            else if (col.type == u"TIMESTAMP")
                values << QStringLiteral("'2024-01-31 10:00:00'");
            else
                values << QStringLiteral("1");
        }
        if (!extra.isEmpty()) {
            names << extra.section(u'=', 0, 0);
            values << extra.section(u'=', 1);
        }
        if (names.isEmpty())
            return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" DEFAULT VALUES");
        return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(u',') +
               QStringLiteral(") VALUES (") + values.join(u',') + u')';
    }
};

TEST_F(KeySequences, EachKeyedTableDrawsFromItsOwnSequence) {
    core::setProfileOption(QStringLiteral("UsesCostAccruals"), true);
    core::setProfileOption(QStringLiteral("UsesLoyaltyCards"), true);
    schema::TdmStartBazy start;
    start.LoadDefinitions();
    for (const Keyed& k : kKeyed)
        start.EnsureTable(dm(), QString::fromLatin1(k.table));
    for (const auto& e : kExceptions)
        start.EnsureTable(dm(), QString::fromLatin1(e.table));
    ASSERT_EQ(ui().messages(), QStringList());
    const Catalogue c = Catalogue::read(db());

    // Each sequence is moved on by its own step first, so that a key drawn
    // from any other sequence would show.
    qint64 step = 100;
    for (const Keyed& k : kKeyed) {
        const QString table = QString::fromLatin1(k.table);
        const QString sequence = QStringLiteral("GNKL_") + table;
        ASSERT_TRUE(c.hasTable(table)) << k.table;
        EXPECT_TRUE(triggerExists(QStringLiteral("TRI_") + table)) << k.table;
        step += 10;
        const qint64 start = draw(sequence, step);
        exec(minimalInsert(c, table, QString::fromLatin1(k.keyColumn)));
        exec(minimalInsert(c, table, QString::fromLatin1(k.keyColumn), {}, QStringLiteral("'B'")));
        const QString keys =
            scalar(QStringLiteral("SELECT LIST(") + QString::fromLatin1(k.keyColumn) +
                   QStringLiteral(", ',') FROM (SELECT ") + QString::fromLatin1(k.keyColumn) +
                   QStringLiteral(" FROM ") + table + QStringLiteral(" ORDER BY 1)"))
                .toString();
        EXPECT_EQ(keys, QString::number(start + 1) + u',' + QString::number(start + 2)) << k.table;
        EXPECT_EQ(draw(sequence, 0), start + 2) << k.table;
    }
    for (const auto& e : kExceptions) {
        const QString table = QString::fromLatin1(e.table);
        EXPECT_EQ(sequenceExists(QStringLiteral("GNKL_") + table), e.sequence) << e.table;
        EXPECT_FALSE(triggerExists(QStringLiteral("TRI_") + table)) << e.table;
        if (e.sequence) {
            EXPECT_EQ(draw(QStringLiteral("GNKL_") + table, 0), 0) << e.table;
        }
    }

    // Every other table of these listings has no key sequence and no key trigger.
    QStringList keyedNames;
    for (const Keyed& k : kKeyed)
        keyedNames << QString::fromLatin1(k.table);
    for (const auto& e : kExceptions)
        keyedNames << QString::fromLatin1(e.table);
    for (const QString& written : accountingTables()) {
        if (written.contains(u'<') || keyedNames.contains(written) || !c.hasTable(written)) continue;
        EXPECT_FALSE(sequenceExists(QStringLiteral("GNKL_") + written)) << written.toStdString();
        // History ids and operator ids are drawn by insert triggers of the trigger stage.
        if (written == u"LOG_TBL" || written == u"MYUSERS") continue;
        EXPECT_FALSE(triggerExists(QStringLiteral("TRI_") + written)) << written.toStdString();
    }
}

TEST_F(KeySequences, ANewSettlementRowIsNeverArchived) {
    schema::TdmStartBazy start;
    start.LoadDefinitions();
    start.EnsureTable(dm(), QStringLiteral("ZAPL_BIS"));
    const Catalogue c = Catalogue::read(db());
    for (const char* table : {"ZAPLATY", "ZAPL_BIS"}) {
        exec(minimalInsert(c, QString::fromLatin1(table), QStringLiteral("KLUCZ"),
                           QStringLiteral("WSK_ARCH=5")));
        EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(WSK_ARCH) FROM ") + QString::fromLatin1(table)).toInt(),
                  0)
            << table;
    }
}

TEST_F(KeySequences, AYearlyLedgerContinuesAfterTheVersionRowsValue) {
    exec(QStringLiteral("DELETE FROM WERSJA"));
    exec(QStringLiteral(
        "INSERT INTO WERSJA (LP, WERSJABAZY, DATA, INIC_GEN_FK) VALUES (1, 'x', '2031-01-01', 5000)"));
    schema::TdmStartBazy start;
    start.LoadDefinitions();
    start.EnsureTable(dm(), QStringLiteral("FK_2031"));
    start.EnsureTable(dm(), QStringLiteral("FK_2032"));
    ASSERT_EQ(ui().messages(), QStringList());
    const Catalogue c = Catalogue::read(db());
    for (const char* table : {"FK_2031", "FK_2031", "FK_2032"})
        exec(minimalInsert(c, QString::fromLatin1(table), QStringLiteral("KLUCZ"),
                           QStringLiteral("WCZYTANO=7")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(KLUCZ || '/' || WCZYTANO, ',') FROM (SELECT KLUCZ, WCZYTANO "
                                    "FROM FK_2031 ORDER BY 1)"))
                  .toString(),
              QStringLiteral("5001/0,5002/0"));
    // The next year's ledger has a sequence of its own, starting from the same value.
    EXPECT_EQ(scalar(QStringLiteral("SELECT KLUCZ FROM FK_2032")).toInt(), 5001);
}

} // namespace
