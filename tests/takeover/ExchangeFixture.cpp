/*
 * Builds DOS register files and database rows for the exchange tests. Three column tables hold a
 * usual purchase, sales and settlement row; a test names just the cells that differ, and writeFile
 * merges them over the table before the base fixture's dbf puts the file in the folder. Dates,
 * periods and month folders are derived from year(), so they agree with each other. The writer
 * module is published through a global pointer between SetUp and TearDown. Files, flags and listed
 * folders must be in place before readPurchases or readSales runs.
 */
#include "tests/takeover/ExchangeFixture.h"

#include "core/params/Param.h"
#include "takeover/exchange/DosPurchases.h"
#include "takeover/exchange/DosSales.h"

namespace takeovertest {

namespace {

using Column = std::pair<dbase::FieldDef, QByteArray>;

const std::vector<Column>& purchaseColumns() {
    // Built on the first call, so year() is first asked while a test runs and not during static
    // initialisation; the dates then stay the same for the whole process.
    static const std::vector<Column> c = {
        {{"DATA", 'D', 8, 0}, may(10)},
        {{"DATADWP", 'D', 8, 0}, may(8)},
        {{"DATAZKP", 'D', 8, 0}, may(7)},
        {{"DATAF", 'D', 8, 0}, {}},
        {{"DTER_ZAP", 'D', 8, 0}, {}},
        {{"TERM_ZAP", 'N', 4, 0}, "14"},
        {{"KOD", 'N', 6, 0}, "12"},
        {{"PLATNIK", 'N', 6, 0}, "0"},
        {{"NUMFAK", 'C', 40, 0}, "FZ/1"},
        {{"NUMPOFAK", 'C', 20, 0}, ""},
        {{"DWP", 'C', 20, 0}, "PZ/1"},
        {{"LP", 'N', 6, 0}, "1"},
        {{"ROBR", 'N', 2, 0}, "1"},
        {{"FV", 'N', 3, 0}, "1"},
        {{"ANUL", 'N', 2, 0}, "0"},
        {{"WARTOSC", 'N', 12, 2}, "123.00"},
        {{"BEZ_VATU", 'N', 12, 2}, "100.00"},
        {{"PODATEK", 'N', 12, 2}, "23.00"},
        {{"DOOPODAT", 'N', 12, 2}, "100.00"},
        {{"WAR_22", 'N', 12, 2}, "0"},
        {{"VAT_22", 'N', 12, 2}, "0"},
        {{"WAR_07", 'N', 12, 2}, "0"},
        {{"VAT_07", 'N', 12, 2}, "0"},
        {{"WAR_03", 'N', 12, 2}, "0"},
        {{"VAT_03", 'N', 12, 2}, "0"},
        {{"WAR_06", 'N', 12, 2}, "0"},
        {{"VAT_06", 'N', 12, 2}, "0"},
        {{"WAR_05", 'N', 12, 2}, "0"},
        {{"VAT_05", 'N', 12, 2}, "0"},
        {{"WAR_23", 'N', 12, 2}, "100.00"},
        {{"VAT_23", 'N', 12, 2}, "23.00"},
        {{"WAR_08", 'N', 12, 2}, "0"},
        {{"VAT_08", 'N', 12, 2}, "0"},
        {{"WAR_00", 'N', 12, 2}, "0"},
        {{"WAR_ZW", 'N', 12, 2}, "0"},
        {{"WAR_NP", 'N', 12, 2}, "0"},
        {{"WAR_BEZPO", 'N', 12, 2}, "0"},
        {{"POTR_BEZP", 'N', 12, 2}, "0"},
        {{"WAR_ROZL", 'N', 12, 2}, "0"},
        {{"V_DO_ROZL", 'N', 12, 2}, "0"},
        {{"WAR_B_POTR", 'N', 12, 2}, "0"},
        {{"VAT_B_POTR", 'N', 12, 2}, "0"},
        {{"WDOWNM", 'N', 12, 2}, "0"},
        {{"VDOWNM", 'N', 12, 2}, "0"},
        {{"KWOTA_DOST", 'N', 12, 2}, "0"},
        {{"KOMANIPUL", 'N', 12, 2}, "0"},
        {{"POD_IMP", 'N', 12, 2}, "0"},
        {{"CLO", 'N', 12, 2}, "0"},
        {{"AKCYZA", 'N', 12, 2}, "0"},
        {{"UNIA", 'N', 2, 0}, "0"},
        {{"WSK", 'N', 2, 0}, "7"},
        {{"OPERATOR", 'C', 12, 0}, "DOS"},
        {{"KOMPUTER", 'N', 4, 0}, "3"},
        {{"JAKPLACI", 'N', 2, 0}, "2"},
        {{"FANO", 'N', 2, 0}, "1"},
        {{"TRESC", 'C', 40, 0}, "towar"},
    };
    return c;
}

// Here 200.00 net and 46.00 tax make 246.00. The register is a cell of the row, REJ, whereas a
// purchase file carries it in its name.
const std::vector<Column>& salesColumns() {
    static const std::vector<Column> c = {
        {{"KOD", 'N', 6, 0}, "12"},
        {{"PLATNIK", 'N', 6, 0}, "0"},
        {{"DATA", 'D', 8, 0}, may(10)},
        {{"DATADWP", 'D', 8, 0}, may(9)},
        {{"DATAF", 'D', 8, 0}, {}},
        {{"NUMFAK", 'C', 20, 0}, "FS/1"},
        {{"NUMPOFAK", 'C', 20, 0}, ""},
        {{"WARTOSC", 'N', 12, 2}, "246.00"},
        {{"BEZ_VATU", 'N', 12, 2}, "200.00"},
        {{"PODATEK", 'N', 12, 2}, "46.00"},
        {{"ANUL", 'N', 2, 0}, "0"},
        {{"REJ", 'C', 5, 0}, "4"},
        {{"FV", 'N', 3, 0}, "1"},
        {{"TRASA", 'N', 4, 0}, "2"},
        {{"TERM_ZAP", 'N', 4, 0}, "14"},
        {{"FANO", 'N', 2, 0}, "1"},
        {{"JAKPLACI", 'N', 2, 0}, "2"},
        {{"KOMPUTER", 'N', 4, 0}, "3"},
        {{"OPERATOR", 'C', 12, 0}, "DOS"},
        {{"ROBR", 'N', 2, 0}, "2"},
    };
    return c;
}

// KOD, DATA, NUMFAK and ROBR equal those of the usual sales row, so the two rows describe one
// invoice. TERM_ZAP is 30 here and 14 there, which tells the files apart in a result.
const std::vector<Column>& dosSettlementColumns() {
    static const std::vector<Column> c = {
        {{"KOD", 'N', 6, 0}, "12"},      {{"DATA", 'D', 8, 0}, may(10)}, {{"NUMFAK", 'C', 20, 0}, "FS/1"},
        {{"TERM_ZAP", 'N', 4, 0}, "30"}, {{"ROBR", 'N', 2, 0}, "2"},
    };
    return c;
}

} // namespace

// The day is padded to two digits: may(9) ends in 0509. Without the zero the text would be seven
// characters long and no longer fill a date field of width 8.
QByteArray may(int day) {
    return (year() + QStringLiteral("05%1").arg(day, 2, 10, QChar(u'0'))).toLatin1();
}

QString period(int month) {
    return year() + QStringLiteral(".%1").arg(month, 2, 10, QChar(u'0'));
}

void ExchangeTest::SetUp() {
    TakeOverTest::SetUp();
    // The writer needs the data module's database, so the base fixture has to be set up first.
    zapis_ = std::make_unique<core::TdmZapis>(dm().IBDatabaseZORV());
    core::setDmZapis(zapis_.get());
    // Clears the flag on every register of the template, so the flagged ones are exactly those a
    // test sets through flagRegister.
    exec(QStringLiteral("UPDATE REJESTRY SET IMPDOS=0"));
}

void ExchangeTest::TearDown() {
    // The global pointer is cleared before its object is destroyed, and the object goes before the
    // base fixture that provides its database.
    core::setDmZapis(nullptr);
    zapis_.reset();
    TakeOverTest::TearDown();
}

// Overwrites a register that already has this number, so a test may reuse one from the template.
// The texts are pasted into the statement and must hold no single quote.
void ExchangeTest::flagRegister(int reg, const QString& name, const QString& type, bool flagged) {
    exec(
        QStringLiteral("UPDATE OR INSERT INTO REJESTRY (REJ, NAZWA, TYP, IMPDOS) VALUES (%1, '%2', '%3', %4) "
                       "MATCHING (REJ)")
            .arg(reg)
            .arg(name, type)
            .arg(flagged ? 1 : 0));
}

void ExchangeTest::closeMonth(const QString& p) {
    exec(QStringLiteral("UPDATE OR INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES ('%1', 1) MATCHING (ROKMC)")
             .arg(p));
}

// Anything that is not a bool is stored as an integer; string parameters are written through
// ParamStore directly with KindString.
void ExchangeTest::setGlobal(const QString& name, const QString& section, const QVariant& value) {
    core::ParamStore().WriteGlobalValue(
        name, section, value, value.typeId() == QMetaType::Bool ? core::KindBoolean : core::KindInteger);
}

namespace {

// Fields and cells are filtered by the same test in the same column order, so cell n always
// belongs to field n. A key of Cells that matches no column is ignored, and the usual value stays.
// No rows at all still gives a file with its fields, while one empty Cells gives one usual row.
void writeFile(
    TakeOverTest& t,
    const std::function<void(const QString&, const std::vector<dbase::FieldDef>&, const Rows&)>& dbf,
    const QString& relative, const std::vector<Column>& columns, const std::vector<Cells>& rows,
    const QByteArrayList& without) {
    (void)t;
    std::vector<dbase::FieldDef> fields;
    for (const Column& c : columns)
        if (!without.contains(c.first.name)) fields.push_back(c.first);
    Rows out;
    for (const Cells& cells : rows) {
        std::vector<QByteArray> row;
        // The usual value is used only when the key is absent; a key with an empty value blanks
        // the cell.
        for (const Column& c : columns)
            if (!without.contains(c.first.name)) row.push_back(cells.value(c.first.name, c.second));
        out.push_back(row);
    }
    dbf(relative, fields, out);
}

} // namespace

// Register 3 becomes DANE_05.yy/ZEZAK3.DBF, with yy the last two digits of the template's year.
void ExchangeTest::purchaseFile(int reg, const std::vector<Cells>& rows, const QByteArrayList& without) {
    writeFile(
        *this, [this](const QString& r, const auto& f, const Rows& rs) { dbf(r, f, rs); },
        QStringLiteral("DANE_05.") + year().right(2) + QStringLiteral("/ZEZAK") + QString::number(reg) +
            QStringLiteral(".DBF"),
        purchaseColumns(), rows, without);
}

void ExchangeTest::salesFile(const QString& folder, const std::vector<Cells>& rows) {
    writeFile(*this, [this](const QString& r, const auto& f, const Rows& rs) { dbf(r, f, rs); },
              folder + QStringLiteral("/DANE_05.") + year().right(2) + QStringLiteral("/ZEFA_.DBF"),
              salesColumns(), rows, {});
}

// Lies directly in the folder, not in its month folder as the sales file does.
void ExchangeTest::dosSettlements(const QString& folder, const std::vector<Cells>& rows) {
    writeFile(*this, [this](const QString& r, const auto& f, const Rows& rs) { dbf(r, f, rs); },
              folder + QStringLiteral("/ZAPLATY.DBF"), dosSettlementColumns(), rows, {});
}

// The stored path is the DOS one: B1 is listed as DOS\B1, while salesFile takes plain B1 for the
// same folder.
void ExchangeTest::listFolder(int key, const QString& folder) {
    exec(QStringLiteral(
             "INSERT INTO L_NOTA (KLUCZ, OPIS, ROBR, REJ, SCIEZKA) VALUES (%1, 'oddział', -2, 0, '%2')")
             .arg(key)
             .arg(QStringLiteral("DOS\\") + folder));
}

bool ExchangeTest::readPurchases(int reg) {
    return takeover::exchange::ReadDosPurchaseRegister(dm(), zapis(), dos(), reg);
}

// The folders are asked from the database on each call, so listFolder has to come first.
bool ExchangeTest::readSales(int reg) {
    return takeover::exchange::ReadDosSalesRegister(
        dm(), zapis(), takeover::exchange::DosSalesFolders(dm().IBDatabaseZORV()), reg);
}

// Firebird gives a record a new version when another transaction updates it, even with unchanged
// values, so this catches writes that comparing the contents would miss. Ordering by the record
// key makes two lists comparable.
QStringList ExchangeTest::versions(const QString& table) {
    return rows(QStringLiteral("SELECT RDB$DB_KEY, RDB$RECORD_VERSION FROM ") + table +
                QStringLiteral(" ORDER BY 1"));
}

} // namespace takeovertest
