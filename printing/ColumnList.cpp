/*
 * Turns a grid's columns into the rows of a print column list and keeps such a list in memory or
 * in the table TEMP_DWY1. BuildColumnList derives title, width, mask, alignment and sum mark from
 * the field name, the field type and the rule set. Both stores pass appended and updated rows
 * through FittedColumnRow, find a row by its POLE and return the rows in LP order. The table store
 * needs its table to exist before rows are written or read.
 */
#include "printing/ColumnList.h"

#include "base/interaction/Interaction.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"

#include <algorithm>

namespace printing {

namespace {

bool isNumeric(report::FieldType t) {
    return t == report::FieldType::Integer || t == report::FieldType::Number;
}

// The tests run in order and a later match replaces an earlier one, so their order matters:
// DATA_KOSZTY first gets 0.00 for KOSZTY and ends with dd.mm.yyyy for DATA. A field that matches
// nothing gets an empty mask. Names are compared in upper case, as BuildColumnList passes them.
QString maskFor(const QString& f, RuleSet rules, bool unmaskedPrices) {
    const bool standard = rules == RuleSet::Standard;
    QString m;
    if (f.contains(QStringLiteral("KOSZTY"))) m = QStringLiteral("0.00");
    if (f.startsWith(QStringLiteral("WART"))) m = QStringLiteral("0.00");
    if (standard && f == u"UDZIAL") m = QStringLiteral("0.00");
    if (f == u"NETTO" || f == u"UPUST" || f == u"PODATEK") m = QStringLiteral("0.00");
    if (f == u"TARA" || f == u"TARA_FOLIA") m = QStringLiteral("0.000");
    if (f.startsWith(QStringLiteral("CENA"))) m = QStringLiteral("0.00");
    if (f.startsWith(QStringLiteral("DATA"))) m = QStringLiteral("dd.mm.yyyy");
    if (f.startsWith(QStringLiteral("KWOTA_"))) m = QStringLiteral("### ### ##0.00");
    if (f.startsWith(QStringLiteral("SALDO"))) m = QStringLiteral("0.00");
    if (f.startsWith(QStringLiteral("ROZNICA"))) m = QStringLiteral("0.00");
    if (standard && f == u"PR_MARZY") m = QStringLiteral("0.00");
    // This has to stay last, as it takes back a mask set above: under the standard rules
    // CENA_NETTO gets 0.00 and loses it here when unmaskedPrices is set.
    if (standard && unmaskedPrices && f.contains(QStringLiteral("CENA"))) m.clear();
    return m;
}

// Tells by name alone whether a column may be summed; the caller checks that it is numeric. The
// lists hold whole names, while CENA and UPUST exclude a field wherever they occur in its name.
// KODM, for example, is left out under the standard rules but may be summed under the extended
// ones.
bool sums(const QString& f, RuleSet rules) {
    static const QStringList standardOut = {
        QStringLiteral("REJ"),  QStringLiteral("ROBR"),  QStringLiteral("LP_REJ"), QStringLiteral("KOD"),
        QStringLiteral("KODM"), QStringLiteral("TRASA"), QStringLiteral("PLATNIK")};
    static const QStringList extendedOut = {QStringLiteral("REJ"), QStringLiteral("LP_REJ"),
                                            QStringLiteral("KOD")};
    if ((rules == RuleSet::Standard ? standardOut : extendedOut).contains(f)) return false;
    return !f.contains(QStringLiteral("CENA")) && !f.contains(QStringLiteral("UPUST"));
}

// Fixed widths apply to the standard rules only: NAZWAODB shown 120 wide in the grid becomes 300
// there and stays 120 under the extended rules.
int widthFor(const QString& f, int gridWidth, RuleSet rules) {
    if (rules != RuleSet::Standard) return gridWidth;
    if (f == u"ASORT" || f == u"KONTO") return 160; // 20 characters of 8 pixels
    if (f == u"NR_FAKTURY" || f == u"NUMFAK" || f == u"NR_WZ") return 100;
    if (f == u"NAZWAODB") return 300;
    if (f == u"NAZWA") return 250;
    return gridWidth;
}

// In the grouped mode the grouping columns are not printed as columns.
bool isGroupingColumn(const QString& f, const QString& pickResult) {
    if (pickResult.isEmpty()) return false;
    // The added comma lets the last name of the list match too: in KOD,NAZWA the field NAZWA is
    // looked for as "NAZWA,". The search is case-sensitive and f is in upper case, so pickResult
    // has to be in upper case as well.
    if (pickResult.contains(u',')) return (pickResult + u',').contains(f + u',');
    return pickResult.contains(f);
}

} // namespace

std::vector<ColumnRow> BuildColumnList(const std::vector<GridColumn>& columns, RuleSet rules,
                                       const QString& formCommand, const QString& pickResult,
                                       bool unmaskedPrices) {
    const bool grouped = formCommand == u"DOWRAP";
    std::vector<ColumnRow> out;
    int lp = 0;
    for (const GridColumn& c : columns) {
        // Counted before any column is skipped, so LP is the column's position in the grid and may
        // have gaps: with the second of three columns hidden, the rows get 1 and 3.
        ++lp;
        if (!c.visible) continue;
        const QString f = c.fieldName.toUpper();
        if (grouped && isGroupingColumn(f, pickResult)) continue;
        ColumnRow r;
        r.WYBOR = 1;
        r.LP = lp;
        r.POLE = f;
        // The grouped mode uses the field name as the title, whatever the grid or the rule set
        // says.
        if (grouped)
            r.TYTUL = f;
        else if (rules == RuleSet::Extended && !c.headerLine.isEmpty())
            r.TYTUL = c.headerLine + u' ' + c.title;
        else
            r.TYTUL = c.title;
        r.SZER = widthFor(f, c.width, rules);
        r.ALIGNMENT = isNumeric(c.type) ? QStringLiteral("R") : QString();
        // Reads the alignment set just above, so only numeric columns can be summed.
        r.SUMA = r.ALIGNMENT == u"R" && sums(f, rules) ? 1 : 0;
        r.MASKA = maskFor(f, rules, unmaskedPrices);
        out.push_back(r);
    }
    return out;
}

// Cuts the texts to the lengths columnListTable declares: 20 for POLE, 30 for TYTUL and MASKA, 2
// for ALIGNMENT. The two have to change together. POLE is put in upper case because the stores use
// it as the key.
ColumnRow FittedColumnRow(ColumnRow r) {
    r.POLE = r.POLE.left(20).toUpper();
    r.TYTUL = r.TYTUL.left(30);
    r.MASKA = r.MASKA.left(30);
    r.ALIGNMENT = r.ALIGNMENT.left(2);
    return r;
}

void MemoryColumnListStore::append(const ColumnRow& row) {
    rows_.push_back(FittedColumnRow(row));
}

std::vector<ColumnRow> MemoryColumnListStore::rows() const {
    // Sorts a copy, so the stored order stays that of the appends; rows with equal LP keep that
    // order among themselves.
    std::vector<ColumnRow> out = rows_;
    std::stable_sort(out.begin(), out.end(),
                     [](const ColumnRow& a, const ColumnRow& b) { return a.LP < b.LP; });
    return out;
}

void MemoryColumnListStore::update(const ColumnRow& row) {
    // The row is fitted before the comparison, so its POLE has the same form as the stored ones.
    // Each row with that POLE is replaced whole; when none has it, nothing is added.
    const ColumnRow r = FittedColumnRow(row);
    for (ColumnRow& x : rows_)
        if (x.POLE == r.POLE) x = r;
}

void MemoryColumnListStore::remove(const QString& pole) {
    // Stored names are in upper case, so the argument is raised to match them.
    std::erase_if(rows_, [&](const ColumnRow& r) { return r.POLE == pole.toUpper(); });
}

void MemoryColumnListStore::setAllSelected(bool on) {
    for (ColumnRow& r : rows_)
        r.WYBOR = on ? 1 : 0;
}

// ---- the work table of the temporary database ----

namespace {

// The SQL statements below spell this name out again, so a new name has to be put there too.
const QString kTable = QStringLiteral("TEMP_DWY1");

// The field names here are also the column and parameter names in the SQL below and in bindRow, so
// a field added here has to be added there as well.
schema::TDefinicjaTabeli columnListTable() {
    schema::TDefinicjaTabeli d;
    d.AddField(QStringLiteral("WYBOR"), schema::ftInteger, 0, 0);
    d.AddField(QStringLiteral("LP"), schema::ftSmallint, 0, 0);
    d.AddField(QStringLiteral("POLE"), schema::ftString, 20, 0);
    d.AddField(QStringLiteral("TYTUL"), schema::ftString, 30, 0);
    d.AddField(QStringLiteral("SZER"), schema::ftSmallint, 0, 0);
    d.AddField(QStringLiteral("MASKA"), schema::ftString, 30, 0);
    d.AddField(QStringLiteral("ALIGNMENT"), schema::ftString, 2, 0);
    d.AddField(QStringLiteral("SUMA"), schema::ftInteger, 0, 0);
    return d;
}

// Runs a statement on the work table in a transaction of its own; a refusal
// of the server is shown and leaves the list as it was.
template <typename Bind> void writeList(const QString& sql, Bind bind) {
    fb::Database& db = schema::dmBazaFBTemp().IBDatabaseTemp();
    try {
        fb::Transaction tr(db);
        tr.start();
        fb::Query q(db, tr);
        q.setSql(sql);
        // The parameters are bound after setSql, since they belong to the statement it sets.
        bind(q);
        q.execute();
        q.unprepare();
        tr.commit();
    } catch (const fb::Error& e) {
        // The error ends here: the stores' writing methods return normally after a refusal, and
        // their callers get no sign of it.
        core::interaction().message(e.text(), QString(), core::MsgIcon::Error);
    }
}

// Serves both INSERT and UPDATE, which name all eight parameters; in the UPDATE, POLE only selects
// the row and is not changed.
void bindRow(fb::Query& q, const ColumnRow& r) {
    q.setParam(QStringLiteral("WYBOR"), r.WYBOR);
    q.setParam(QStringLiteral("LP"), r.LP);
    q.setParam(QStringLiteral("POLE"), r.POLE);
    q.setParam(QStringLiteral("TYTUL"), r.TYTUL);
    q.setParam(QStringLiteral("SZER"), r.SZER);
    q.setParam(QStringLiteral("MASKA"), r.MASKA);
    q.setParam(QStringLiteral("ALIGNMENT"), r.ALIGNMENT);
    q.setParam(QStringLiteral("SUMA"), r.SUMA);
}

} // namespace

void TempColumnListStore::prepare() {
    schema::dmBazaFBTemp().PrepareTempTable(kTable, columnListTable());
}

void TempColumnListStore::append(const ColumnRow& row) {
    const ColumnRow r = FittedColumnRow(row);
    writeList(QStringLiteral("INSERT INTO TEMP_DWY1 (WYBOR, LP, POLE, TYTUL, SZER, MASKA, ALIGNMENT, SUMA) "
                             "VALUES (:WYBOR, :LP, :POLE, :TYTUL, :SZER, :MASKA, :ALIGNMENT, :SUMA)"),
              [&r](fb::Query& q) { bindRow(q, r); });
}

// Reads the whole list in a read-only transaction. After a database error the message is shown and
// the rows read up to then are returned, so an empty or short result can also mean a failure.
std::vector<ColumnRow> TempColumnListStore::rows() const {
    std::vector<ColumnRow> out;
    fb::Database& db = schema::dmBazaFBTemp().IBDatabaseTemp();
    try {
        fb::Transaction tr(db, fb::ReadOnlyOptions());
        tr.start();
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("SELECT WYBOR, LP, POLE, TYTUL, SZER, MASKA, ALIGNMENT, SUMA FROM TEMP_DWY1 "
                                "ORDER BY LP"));
        for (q.open(); !q.eof(); q.next()) {
            ColumnRow r;
            r.WYBOR = static_cast<int>(q.field(QStringLiteral("WYBOR")).toInt());
            r.LP = static_cast<int>(q.field(QStringLiteral("LP")).toInt());
            r.POLE = q.field(QStringLiteral("POLE")).toString();
            r.TYTUL = q.field(QStringLiteral("TYTUL")).toString();
            r.SZER = static_cast<int>(q.field(QStringLiteral("SZER")).toInt());
            r.MASKA = q.field(QStringLiteral("MASKA")).toString();
            r.ALIGNMENT = q.field(QStringLiteral("ALIGNMENT")).toString();
            r.SUMA = static_cast<int>(q.field(QStringLiteral("SUMA")).toInt());
            out.push_back(r);
        }
        q.close();
        tr.commit();
    } catch (const fb::Error& e) {
        core::interaction().message(e.text(), QString(), core::MsgIcon::Error);
    }
    return out;
}

void TempColumnListStore::update(const ColumnRow& row) {
    // Fitted in the same way as in append, so that the WHERE clause finds a POLE that was cut or
    // put in upper case when it was stored.
    const ColumnRow r = FittedColumnRow(row);
    writeList(
        QStringLiteral("UPDATE TEMP_DWY1 SET WYBOR=:WYBOR, LP=:LP, TYTUL=:TYTUL, SZER=:SZER, MASKA=:MASKA, "
                       "ALIGNMENT=:ALIGNMENT, SUMA=:SUMA WHERE POLE=:POLE"),
        [&r](fb::Query& q) { bindRow(q, r); });
}

void TempColumnListStore::remove(const QString& pole) {
    writeList(QStringLiteral("DELETE FROM TEMP_DWY1 WHERE POLE=:POLE"),
              [&pole](fb::Query& q) { q.setParam(QStringLiteral("POLE"), pole.toUpper()); });
}

void TempColumnListStore::setAllSelected(bool on) {
    // Without a WHERE clause, the statement marks or unmarks the whole list at once.
    writeList(QStringLiteral("UPDATE TEMP_DWY1 SET WYBOR=:WYBOR"),
              [on](fb::Query& q) { q.setParam(QStringLiteral("WYBOR"), on ? 1 : 0); });
}

void TempColumnListStore::clear() {
    // Does not go through writeList, so an error thrown here is not turned into a message but
    // reaches the caller.
    schema::dmBazaFBTemp().ClearTempTable(kTable);
}

} // namespace printing
