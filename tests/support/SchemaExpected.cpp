/*
 * Loads the schema transcription from two tab-separated files, reads the real tables and indexes
 * from the Firebird catalogue, and reports the differences as lines of text. The files are read
 * once per process, while the catalogue functions query the database at each call. typeText is
 * where both sides meet: it spells catalogue types in the notation of the transcription, so that
 * types can be compared as strings. One compareTable reads the catalogue itself and filters the
 * transcription; the other works on a Catalogue and on lists that the caller has prepared.
 */
#include "tests/support/SchemaExpected.h"

#include "platform/db/Query.h"

#include <QFile>
#include <QTextStream>
#include <stdexcept>

namespace testsupport {

namespace {
// Rows come back as raw fields, with no check of their number, so the loader reads them through
// at. Counting starts at 1 to skip the header line, and blank lines, such as the rest after a
// final line break, are dropped.
std::vector<QStringList> readTsv(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read the schema transcription " + file).toStdString());
    std::vector<QStringList> rows;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty()) continue;
        rows.push_back(lines[i].split(u'\t'));
    }
    return rows;
}

// A row may end early: a missing field reads as an empty string, which becomes false for a flag
// and 0 for the order.
QString at(const QStringList& row, int i) {
    return i < row.size() ? row[i] : QString();
}

QString partOf(const QString& source) {
    // The source ends with a bracketed reference whose last word is the section number.
    qsizetype open = source.lastIndexOf(u'(');
    qsizetype close = source.lastIndexOf(u')');
    // Without a usable pair of brackets the part is empty. For "Goods (Part 2.130)" the inside is
    // "Part 2.130" and the last word gives "2.130".
    if (open < 0 || close < open) return {};
    QString inside = source.mid(open + 1, close - open - 1);
    return inside.section(u' ', -1);
}
} // namespace

const ExpectedSchema& ExpectedSchema::get() {
    // If a file cannot be opened, the exception leaves the static uninitialised and the next call
    // tries again. Once loaded, later changes to the files are not seen.
    static ExpectedSchema s = [] {
        ExpectedSchema e;
        const QString dir = QStringLiteral(ZORV_SHARED_SCHEMA_DIR);
        for (const QStringList& r : readTsv(dir + QStringLiteral("/schema-expected.tsv"))) {
            ExpectedColumn c;
            // The numbers are field positions in the row, so a field inserted in the file shifts
            // those behind it. Positions 2 and 7 are not taken over.
            c.table = at(r, 0);
            c.column = at(r, 1);
            c.fbType = at(r, 3);
            c.required = at(r, 4) == u"1";
            c.condition = at(r, 5);
            c.source = at(r, 6);
            c.domain = at(r, 8);
            c.defaultValue = at(r, 9);
            c.notNullInDb = at(r, 10) == u"1";
            c.collate = at(r, 11);
            c.defaultPresent = at(r, 12) == u"1";
            c.order = at(r, 13).toInt();
            e.columns.push_back(c);
        }
        for (const QStringList& r : readTsv(dir + QStringLiteral("/schema-expected-indexes.tsv"))) {
            ExpectedIndex x;
            x.table = at(r, 0);
            x.index = at(r, 1);
            // The order of the columns is kept, because compareTable compares the lists element by
            // element.
            x.columns = at(r, 2).split(u';', Qt::SkipEmptyParts);
            x.unique = at(r, 3) == u"1";
            x.condition = at(r, 4);
            x.source = at(r, 5);
            x.defaultPresent = at(r, 6) == u"1";
            e.indexes.push_back(x);
        }
        return e;
    }();
    return s;
}

// One matching column is enough to name the table, so a table described in several parts is found
// under each of them. Names appear once, in the order of the file.
QStringList ExpectedSchema::tablesOfParts(const QStringList& parts) const {
    QStringList out;
    for (const auto& c : columns)
        if (parts.contains(partOf(c.source)) && !out.contains(c.table)) out << c.table;
    return out;
}

// A single column marked as present is enough for its table to be listed.
QStringList ExpectedSchema::defaultTables() const {
    QStringList out;
    for (const auto& c : columns)
        if (c.defaultPresent && !out.contains(c.table)) out << c.table;
    return out;
}

// The name is compared as written, placeholder included, so a real per-year name finds nothing. An
// unknown table gives an empty list and no error.
std::vector<ExpectedColumn> ExpectedSchema::columnsOf(const QString& table) const {
    std::vector<ExpectedColumn> out;
    for (const auto& c : columns)
        if (c.table == table) out.push_back(c);
    return out;
}

std::vector<ExpectedIndex> ExpectedSchema::indexesOf(const QString& table) const {
    std::vector<ExpectedIndex> out;
    for (const auto& x : indexes)
        if (x.table == table) out.push_back(x);
    return out;
}

// Both placeholders take the same value. An empty value just removes them, and a name without a
// placeholder comes back unchanged.
QString fillPlaceholder(const QString& written, const QString& value) {
    QString s = written;
    s.replace(QStringLiteral("<YYYY>"), value);
    s.replace(QStringLiteral("<XXXX>"), value);
    return s;
}

namespace {
// The codes are Firebird's RDB$FIELD_TYPE values. The text must match the transcription letter for
// letter, spaces included, or each column of that type is reported as different.
QString typeText(int type, int subType, int length, int charLength, int precision, int scale) {
    auto numeric = [&](const char* plain) {
        // Firebird stores exact decimals as integers with a negative scale: type 16 with precision
        // 15 and scale -4 gives NUMERIC(15,4). Sub-types 1 and 2 mark a declared NUMERIC or
        // DECIMAL even at scale 0; both are written NUMERIC, so the comparison does not tell them
        // apart.
        if (scale < 0 || subType == 1 || subType == 2)
            return QStringLiteral("NUMERIC(%1,%2)").arg(precision).arg(-scale);
        return QString::fromLatin1(plain);
    };
    switch (type) {
    case 7:
        return numeric("SMALLINT");
    case 8:
        return numeric("INTEGER");
    case 16:
        return numeric("BIGINT");
    case 10:
        return QStringLiteral("FLOAT");
    case 27:
        return QStringLiteral("DOUBLE PRECISION");
    case 12:
        return QStringLiteral("DATE");
    case 13:
        return QStringLiteral("TIME");
    case 35:
        return QStringLiteral("TIMESTAMP");
    case 14:
        // The field length counts bytes, so the character count is preferred: a VARCHAR(20) in
        // UTF8 has length 80. A count of 0 means the catalogue gave none.
        return QStringLiteral("CHAR(%1)").arg(charLength ? charLength : length);
    case 37:
        return QStringLiteral("VARCHAR(%1)").arg(charLength ? charLength : length);
    case 261:
        return subType == 1 ? QStringLiteral("BLOB SUB_TYPE TEXT") : QStringLiteral("BLOB");
    case 23:
        return QStringLiteral("BOOLEAN");
    default:
        // A type not listed above still gets a text with its code, so it shows up as a difference
        // and does not stop the comparison.
        return QStringLiteral("TYPE%1").arg(type);
    }
}
} // namespace

std::map<QString, std::map<QString, CatalogueColumn>> catalogueColumns(fb::Database& db) {
    std::map<QString, std::map<QString, CatalogueColumn>> out;
    fb::Transaction tr(db, fb::TransactionOptions{fb::Isolation::ReadCommitted, true, true, 0});
    fb::Query q(db, tr);
    // Type data come from the domain behind each column, which Firebird creates itself when none
    // is named. NOT NULL can be set on the column or on that domain, hence two flags in one
    // COALESCE. TRIM removes the padding of catalogue names, which would break lookups. The field
    // numbers below follow this select list.
    q.setSql(QStringLiteral(
        "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, "
        "COALESCE(F.RDB$FIELD_SUB_TYPE, 0), "
        "F.RDB$FIELD_LENGTH, COALESCE(F.RDB$CHARACTER_LENGTH, 0), COALESCE(F.RDB$FIELD_PRECISION, 0), "
        "COALESCE(F.RDB$FIELD_SCALE, 0), COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0), "
        "RF.RDB$FIELD_POSITION "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
        "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL"));
    for (q.open(); !q.eof(); q.next()) {
        CatalogueColumn c;
        c.type = typeText(static_cast<int>(q.field(2).toInt()), static_cast<int>(q.field(3).toInt()),
                          static_cast<int>(q.field(4).toInt()), static_cast<int>(q.field(5).toInt()),
                          static_cast<int>(q.field(6).toInt()), static_cast<int>(q.field(7).toInt()));
        c.notNull = q.field(8).toInt() != 0;
        c.position = static_cast<int>(q.field(9).toInt());
        // The map sorts columns by name, so their order in the table survives only in position.
        out[q.field(0).toString()][q.field(1).toString()] = c;
    }
    return out;
}

std::map<QString, std::vector<CatalogueIndex>> catalogueIndexes(fb::Database& db) {
    std::map<QString, std::vector<CatalogueIndex>> out;
    fb::Transaction tr(db, fb::TransactionOptions{fb::Isolation::ReadCommitted, true, true, 0});
    fb::Query q(db, tr);
    // The index columns are joined from an inner select sorted by segment position, since their
    // order matters. A primary key is recognised by its constraint and not by its name, which the
    // engine may have made up.
    q.setSql(QStringLiteral(
        "SELECT TRIM(I.RDB$RELATION_NAME), TRIM(I.RDB$INDEX_NAME), COALESCE(I.RDB$UNIQUE_FLAG, 0), "
        "(SELECT LIST(TRIM(S.RDB$FIELD_NAME), ';') FROM (SELECT RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS S2 "
        " WHERE S2.RDB$INDEX_NAME = I.RDB$INDEX_NAME ORDER BY S2.RDB$FIELD_POSITION) S), "
        "(SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS C WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
        " AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY') "
        "FROM RDB$INDICES I WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0"));
    for (q.open(); !q.eof(); q.next()) {
        CatalogueIndex x;
        x.name = q.field(1).toString();
        x.unique = q.field(2).toInt() != 0;
        x.columns = q.field(3).toString().split(u';', Qt::SkipEmptyParts);
        x.primaryKey = q.field(4).toInt() != 0;
        // A table without indexes gets no entry, so a lookup has to allow for a missing key.
        out[q.field(0).toString()].push_back(x);
    }
    return out;
}

// What include refuses counts as not expected, so finding it in the database is reported. A null
// include accepts everything. The whole catalogue is read at each call, which the Catalogue
// overload avoids when many tables are compared.
QStringList compareTable(fb::Database& db, const QString& expectedName, const QString& actualName,
                         bool (*include)(const QString& condition, bool defaultPresent)) {
    QStringList diffs;
    const ExpectedSchema& e = ExpectedSchema::get();
    const auto cols = catalogueColumns(db);
    const auto idx = catalogueIndexes(db);
    auto colIt = cols.find(actualName);
    if (colIt == cols.end()) return {actualName + QStringLiteral(": table missing")};
    // Both names share the text before the placeholder, so its position finds the year: with
    // "FA_<YYYY>" and "FA_2024" it is 3, and four characters from there give "2024".
    const QString year =
        expectedName.contains(u'<') ? actualName.mid(expectedName.indexOf(u'<'), 4) : QString();

    QStringList expectedNames;
    for (const auto& c : e.columnsOf(expectedName)) {
        // The filter comes before the check for repeats: if a column is written twice under
        // different conditions, a refused row must not hide the accepted one.
        if (include && !include(c.condition, c.defaultPresent)) continue;
        if (expectedNames.contains(c.column)) continue; // a column written twice counts once
        expectedNames << c.column;
        auto it = colIt->second.find(c.column);
        if (it == colIt->second.end()) {
            diffs << actualName + u'.' + c.column + QStringLiteral(": missing");
            continue;
        }
        if (it->second.type != c.fbType)
            diffs << actualName + u'.' + c.column + QStringLiteral(": type ") + it->second.type +
                         QStringLiteral(", expected ") + c.fbType;
        if (it->second.notNull != c.notNullInDb)
            diffs << actualName + u'.' + c.column + QStringLiteral(": NOT NULL ") +
                         QString::number(it->second.notNull) + QStringLiteral(", expected ") +
                         QString::number(c.notNullInDb);
    }
    for (const auto& [name, col] : colIt->second)
        if (!expectedNames.contains(name))
            diffs << actualName + u'.' + name + QStringLiteral(": not expected");

    const std::vector<CatalogueIndex> actual =
        idx.count(actualName) ? idx.at(actualName) : std::vector<CatalogueIndex>{};
    QStringList matchedIndexes;
    for (const auto& x : e.indexesOf(expectedName)) {
        if (include && !include(x.condition, x.defaultPresent)) continue;
        const bool pk = x.index == u"PK";
        const QString wanted = fillPlaceholder(x.index, year);
        const CatalogueIndex* found = nullptr;
        // The "PK" entry is matched by flag, the others by their filled name without regard to
        // case. found points into actual, which must not change while it is in use.
        for (const auto& a : actual)
            if (pk ? a.primaryKey : a.name.compare(wanted, Qt::CaseInsensitive) == 0) found = &a;
        if (!found) {
            diffs << actualName + QStringLiteral(": index ") + wanted + QStringLiteral(" missing");
            continue;
        }
        matchedIndexes << found->name;
        if (found->columns != x.columns)
            diffs << actualName + QStringLiteral(": index ") + wanted + QStringLiteral(" on ") +
                         found->columns.join(u';') + QStringLiteral(", expected ") + x.columns.join(u';');
    }
    // Names that begin with RDB$ are given by Firebird to the indexes of unnamed constraints, so
    // they are not reported here.
    for (const auto& a : actual)
        if (!matchedIndexes.contains(a.name) && !a.name.startsWith(QStringLiteral("RDB$")))
            diffs << actualName + QStringLiteral(": index ") + a.name + QStringLiteral(" not expected");
    return diffs;
}

// This is a snapshot: after a change to the tables it has to be read again.
Catalogue Catalogue::read(fb::Database& db) {
    return Catalogue{catalogueColumns(db), catalogueIndexes(db)};
}

// The columns are taken as given, without a filter, so conditions, width rules and <N> names must
// be settled by the caller beforehand.
QStringList compareTable(const Catalogue& catalogue, const QString& actualName,
                         const std::vector<ExpectedColumn>& columns,
                         const std::vector<ExpectedIndex>& indexes, const QString& placeholder) {
    QStringList diffs;
    auto colIt = catalogue.columns.find(actualName);
    if (colIt == catalogue.columns.end()) return {actualName + QStringLiteral(": table missing")};
    const auto& actual = colIt->second;

    std::vector<ExpectedColumn> ordered = columns;
    // Columns with an equal order keep the caller's sequence, which matters for copies made from
    // one written row.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const ExpectedColumn& a, const ExpectedColumn& b) { return a.order < b.order; });
    QStringList expectedNames;
    // Firebird counts positions from 0, so -1 lets the first column pass.
    int lastPosition = -1;
    QString lastName;
    for (const ExpectedColumn& c : ordered) {
        if (expectedNames.contains(c.column)) continue; // a column written twice counts once
        expectedNames << c.column;
        auto it = actual.find(c.column);
        if (it == actual.end()) {
            diffs << actualName + u'.' + c.column + QStringLiteral(": missing");
            continue;
        }
        if (it->second.type != c.fbType)
            diffs << actualName + u'.' + c.column + QStringLiteral(": type ") + it->second.type +
                         QStringLiteral(", expected ") + c.fbType;
        if (it->second.notNull != c.notNullInDb)
            diffs << actualName + u'.' + c.column + QStringLiteral(": NOT NULL ") +
                         QString::number(it->second.notNull) + QStringLiteral(", expected ") +
                         QString::number(c.notNullInDb);
        if (it->second.position < lastPosition)
            diffs << actualName + u'.' + c.column + QStringLiteral(": stands before ") + lastName;
        // The last position is kept, not the highest. With positions 0, 5, 2, 3 only the third
        // column is reported; against the highest, 5, the fourth would be reported as well.
        // Missing columns do not move it.
        lastPosition = it->second.position;
        lastName = c.column;
    }
    for (const auto& [name, col] : actual)
        if (!expectedNames.contains(name))
            diffs << actualName + u'.' + name + QStringLiteral(": not expected");

    // It is static so that the reference below can bind to it without copying a vector.
    static const std::vector<CatalogueIndex> none;
    auto ixIt = catalogue.indexes.find(actualName);
    const std::vector<CatalogueIndex>& actualIndexes = ixIt == catalogue.indexes.end() ? none : ixIt->second;
    QStringList matched;
    for (const ExpectedIndex& x : indexes) {
        const bool pk = x.index == u"PK";
        const QString wanted = fillPlaceholder(x.index, placeholder);
        const CatalogueIndex* found = nullptr;
        // A primary key answers only to the "PK" entry here, even if its index bears the wanted
        // name.
        for (const auto& a : actualIndexes)
            if (pk ? a.primaryKey : (!a.primaryKey && a.name.compare(wanted, Qt::CaseInsensitive) == 0))
                found = &a;
        if (!found) {
            diffs << actualName + QStringLiteral(": index ") + wanted + QStringLiteral(" missing");
            continue;
        }
        matched << found->name;
        if (found->columns != x.columns)
            diffs << actualName + QStringLiteral(": index ") + wanted + QStringLiteral(" on ") +
                         found->columns.join(u';') + QStringLiteral(", expected ") + x.columns.join(u';');
        if (!pk && found->unique)
            diffs << actualName + QStringLiteral(": index ") + wanted + QStringLiteral(" is unique");
    }
    // An unexpected primary key is reported even under an RDB$ name; other indexes with such a
    // name are passed over.
    for (const auto& a : actualIndexes)
        if (!matched.contains(a.name) && (a.primaryKey || !a.name.startsWith(QStringLiteral("RDB$"))))
            diffs << actualName + QStringLiteral(": index ") +
                         (a.primaryKey ? QStringLiteral("PK") : a.name) + QStringLiteral(" not expected");
    return diffs;
}

} // namespace testsupport
