/*
 * Loads rows of a desktop table or a spreadsheet into a database table. LoadPlan reads the
 * source's columns and proposes a mapping; ImportColumns takes the edited mapping, matches it with
 * the target's columns, opens the source again and looks up the key of a row to choose between
 * UPDATE and INSERT. The rows go through one save, and the table's own procedure, if found, runs
 * afterwards in a separate transaction. A sheet for ASO_SPECJAL bypasses the mapping and is read
 * by its headers. Separate helpers empty a table and find or create its report row.
 */
#include "admin/import/ColumnImport.h"

#include "admin/import/DesktopRows.h"
#include "admin/server/ServerObjects.h"
#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/TypedStatements.h"
#include "core/db/dBazaFB.h"
#include "core/desktop/LocalTable.h"
#include "core/helpers/Conversions.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/sheets/XlsReader.h"

#include <QFileInfo>

namespace admin {

namespace {

constexpr int kDosPage = 3; // the DOS program's files: code page 852

// A cell as the reader presents it: a text, or a number's stored digits.
QString cellText(const sheets::Workbook& book, int row, int col) {
    const auto cell = book.at(row, col);
    // A missing cell reads as empty text, so callers treat it like a blank one.
    if (!cell) return {};
    if (cell->kind == sheets::Cell::Text) return cell->text;
    // Fifteen significant digits hide binary noise: 0.30000000000000004 becomes "0.3".
    return cell->value.isEmpty() ? QString::number(cell->number, 'g', 15) : cell->value;
}

bool isInteger(fb::ColumnKind k) {
    return k == fb::ColumnKind::SmallInt || k == fb::ColumnKind::Integer || k == fb::ColumnKind::LargeInt;
}
bool isNumber(fb::ColumnKind k) {
    return k == fb::ColumnKind::Float || k == fb::ColumnKind::Fixed;
}
bool isText(fb::ColumnKind k) {
    return k == fb::ColumnKind::String || k == fb::ColumnKind::Memo;
}

// A cell that does not convert ends the import; what was written stays.
struct CellFailure {
    QString text;
};

// Turns the three answers of SheetCellDate into a value or a failure: "31.12.2024" gives the date,
// a blank cell an empty value, and "brak" in OD_DNIA throws a CellFailure with the text "OD_DNIA:
// brak".
fb::Value dateValue(const QString& column, const QString& cell) {
    const auto d = SheetCellDate(cell);
    if (!d) throw CellFailure{column + QStringLiteral(": ") + cell};
    return d->isValid() ? fb::Value(*d) : fb::Value();
}

// What the converted cell is for; sheetValue cuts texts and rounds numbers differently for each
// use.
enum class Write { Key, Update, Insert };

fb::Value sheetValue(const TargetColumn& column, const QString& cell, Write write) {
    if (isText(column.kind)) {
        if (write == Write::Insert && column.kind == fb::ColumnKind::String && column.length > 0)
            return cell.left(column.length);
        return cell;
    }
    if (isInteger(column.kind)) return core::StrToIntSafe(cell);
    if (isNumber(column.kind)) {
        const double v = core::StrToFloatSafe(cell);
        return core::Decimal::fromDouble(write == Write::Update ? core::RoundAmount(2, v) : v, 4);
    }
    if (column.kind == fb::ColumnKind::Date || column.kind == fb::ColumnKind::DateTime)
        return dateValue(column.name, cell);
    return {};
}

// The key of a dBase row bound by the kind of the target's key column.
fb::Value dbfKey(const TargetColumn& key, const core::LocalTable& src, int row, const QString& field) {
    // Trimmed, since dBase pads character fields with blanks that would otherwise become part of
    // the key.
    if (isText(key.kind)) return src.text(row, field, kDosPage).trimmed();
    if (isInteger(key.kind)) return src.integer(row, field);
    if (isNumber(key.kind)) {
        const auto n = src.number(row, field);
        // Four decimals, the same scale sheetValue gives a numeric key.
        return n ? fb::Value(n->rescaled(4)) : fb::Value();
    }
    return DesktopRow(src, row, {field}).front();
}

struct Statements {
    QString insert, update, count;
};

// For the key KOD and the columns ASORT and CENA the update reads "SET ASORT=:ASORT,CENA=:CENA
// WHERE KOD=:POLEKLUCZ". The key has a parameter name of its own because the key column may also
// be among the columns set. The insert holds the mapped columns only, so the key reaches a new row
// only when the plan maps it. Column names go in unquoted: the caller must have checked them with
// isPlainIdentifier.
Statements statementsFor(const QString& table, const QString& key, const QStringList& columns) {
    QStringList params, sets;
    for (const QString& c : columns) {
        params << QLatin1Char(':') + c;
        sets << c + QStringLiteral("=:") + c;
    }
    const QString t = QuotedName(table);
    return {QStringLiteral("INSERT INTO ") + t + QLatin1Char('(') + columns.join(u',') +
                QStringLiteral(")VALUES(") + params.join(u',') + QLatin1Char(')'),
            QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + sets.join(u',') +
                QStringLiteral(" WHERE ") + key + QStringLiteral("=:POLEKLUCZ"),
            QStringLiteral("SELECT COUNT(") + key + QStringLiteral(") FROM ") + t +
                QStringLiteral(" WHERE ") + key + QStringLiteral("=:POLEKLUCZ")};
}

// An empty (NULL) key equals nothing in SQL, so it counts 0 and the row is taken as new. The query
// is closed before returning because the same prepared count is opened again for the next row.
bool keyExists(fb::Query& count, const fb::Value& key) {
    count.setParam(QStringLiteral("POLEKLUCZ"), key);
    count.open();
    const bool found = !count.eof() && count.field(0).toInt() != 0;
    count.close();
    return found;
}

// Finds its columns by the headers in sheet row 0, columns 0 to 10, in any order; the plan and the
// key of the request are not used. Rows already present are left as they are, not updated.
void importSpecials(fb::Database& db, fb::Transaction& tr, const sheets::Workbook& book,
                    const ColumnImportRequest& r) {
    int kod = -1, asort = -1, from = -1, to = -1;
    for (int c = 0; c <= 10; ++c) {
        const QString h = cellText(book, 0, c).trimmed().toUpper();
        if (h == QStringLiteral("KOD"))
            kod = c;
        else if (h == QStringLiteral("ASORT"))
            asort = c;
        else if (h == QStringLiteral("OD_DNIA"))
            from = c;
        else if (h == QStringLiteral("DO_DNIA"))
            to = c;
    }
    const auto cell = [&](int row, int col) {
        // A header that was not found left its column at -1, which reads as blank text here.
        return col < 0 ? QString() : cellText(book, row, col).trimmed();
    };
    for (int row = r.firstRow; row <= r.lastRow; ++row) {
        const qint64 code = core::StrToIntSafe(cell(row, kod));
        // A row without a usable code is passed over, which also skips the blank rows up to
        // lastRow.
        if (code == 0) continue;
        // The order matters: the lookup below takes the first three entries as its parameters and
        // leaves out DO_DNIA, so a row differing only in its end date counts as present.
        const fb::Params p{{QStringLiteral("KOD"), code},
                           {QStringLiteral("ASORT"), cell(row, asort)},
                           {QStringLiteral("OD_DNIA"), dateValue(QStringLiteral("OD_DNIA"), cell(row, from))},
                           {QStringLiteral("DO_DNIA"), dateValue(QStringLiteral("DO_DNIA"), cell(row, to))}};
        if (fb::exists(db, tr,
                       QStringLiteral("SELECT KOD FROM ASO_SPECJAL WHERE KOD=:KOD AND ASORT=:ASORT AND "
                                      "OD_DNIA=:OD_DNIA"),
                       p.mid(0, 3)))
            continue;
        fb::execute(db, tr,
                    QStringLiteral("INSERT INTO ASO_SPECJAL(KOD,ASORT,OD_DNIA,DO_DNIA) "
                                   "VALUES(:KOD,:ASORT,:OD_DNIA,:DO_DNIA)"),
                    p);
    }
}

} // namespace

// Keeps two kinds of "no date" apart: an invalid QDate for a blank cell, which may be stored as
// empty, and nullopt for a text that cannot be read, which ends an import.
std::optional<QDate> SheetCellDate(const QString& cell) {
    const QString t = cell.trimmed();
    if (t.isEmpty()) return QDate();
    if (t.size() > 2 && (t[2] == u'.' || t[2] == u'-')) {
        try {
            return core::ParseDmyDate(t);
        } catch (const core::ConversionError&) {
            return std::nullopt;
        }
    }
    bool ok = false;
    const double serial = t.toDouble(&ok);
    // 2958465 days after the base below is 31 December 9999, the last day accepted.
    if (!ok || serial < 0 || serial > 2958465) return std::nullopt;
    // Counting from 30 December 1899 fits serials from 61 (1 March 1900) on, because the 1900
    // system counts a 29 February 1900 that never was. 45292 gives 1 January 2024, and so does
    // 45292.75: the cast drops the time of day.
    return QDate(1899, 12, 30).addDays(static_cast<qint64>(serial));
}

std::optional<LoadedPlan> LoadPlan(ColumnSource format, const QString& path, const QString& condition,
                                   int sheet, int firstRow, const QString& table) {
    auto& ui = core::interaction();
    if (!QFileInfo::exists(path)) {
        ui.message(QStringLiteral("Brak pliku ") + path);
        return std::nullopt;
    }
    LoadedPlan plan;
    if (format == ColumnSource::Dbf) {
        core::LocalTable src;
        QString error;
        // The filter runs although only the column names are needed, so a condition that cannot be
        // applied is told now and not first at the import. An empty error means that opening
        // failed, and the table's own message is shown.
        if (!src.open(path) || !KeepRowsWhere(src, condition, error)) {
            ui.message(error.isEmpty() ? src.error() : error);
            return std::nullopt;
        }
        const QStringList fields = src.columns();
        // Each field is proposed for a target column of the same name; the window can change it.
        for (int i = 0; i < fields.size(); ++i)
            plan.rows.push_back({i, fields[i].toUpper(), fields[i].toUpper()});
        if (!fields.isEmpty()) plan.key = fields.front().toUpper();
        return plan;
    }
    QString why;
    const auto book = sheets::ReadWorkbook(path, sheet, &why);
    if (!book) {
        ui.message(QStringLiteral("Nie można odczytać arkusza ") + path +
                   (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
        return std::nullopt;
    }
    // A price sheet's headers vary from supplier to supplier; its columns do not.
    const bool priceSheet = core::UsesPriceSheetImportDefaults() &&
                            table.trimmed().compare(QStringLiteral("TEMP_KARTAS"), Qt::CaseInsensitive) == 0;
    for (int c = 0; c <= 50; ++c) {
        // Rows count from 0 and the header is the one before the data: firstRow 1 reads the header
        // from row 0.
        const QString header = cellText(*book, firstRow - 1, c);
        if (header.isEmpty()) continue;
        QString target = header;
        // The other columns stay in the plan with an empty target, so they are shown but not
        // imported.
        if (priceSheet)
            target = c == 2 ? QStringLiteral("ASORT") : c == 5 ? QStringLiteral("CENA") : QString();
        plan.rows.push_back({c, header, target});
        if (plan.keyColumn < 0) plan.keyColumn = c;
    }
    return plan;
}

// Checks the table, the key and the source before the save starts, so these refusals write
// nothing. Answers true once the save succeeded, even if a cell ended it early or the table's
// procedure failed.
bool ImportColumns(core::TdmZapis& zapis, const ColumnImportRequest& r, const ImportProgress& progress) {
    auto& ui = core::interaction();
    const QString table = r.table.trimmed().toUpper();
    QString key = r.key.trimmed().toUpper();
    // For a sheet the key is the target of the chosen key column: with keyColumn 2 mapped to ASORT
    // the key becomes ASORT. The key of the request remains when that column is not mapped.
    if (r.format == ColumnSource::Xls)
        for (const auto& p : r.plan)
            if (p.lp == r.keyColumn && !p.target.trimmed().isEmpty()) key = p.target.trimmed().toUpper();

    const auto target = TargetColumns(zapis.database(), table);
    if (!target) {
        ui.message(QStringLiteral("Brak tabeli ") + r.table);
        return false;
    }
    // Points into target, as do the entries of columns below, so target must stay alive and
    // unchanged until the import ends.
    const TargetColumn* keyColumn = FindColumn(*target, key);
    const bool specials = r.format == ColumnSource::Xls && table == QStringLiteral("ASO_SPECJAL");
    if (!specials && (!keyColumn || !fb::isPlainIdentifier(key))) {
        ui.message(QStringLiteral("Tabela ") + table + QStringLiteral(" nie ma kolumny ") + key);
        return false;
    }
    // The mapped columns in plan order, each with its source.
    std::vector<const TargetColumn*> columns;
    // columns, sources and names are filled together: index i means the same mapping in all three,
    // and the loops below rely on it.
    std::vector<PlanRow> sources;
    QStringList names;
    for (const auto& p : r.plan) {
        const TargetColumn* c = FindColumn(*target, p.target);
        // Rows with an empty or unknown target are dropped silently. When two source columns name
        // the same target the first one wins, as a column may stand only once in the statements.
        if (!c || !fb::isPlainIdentifier(c->name) || names.contains(c->name)) continue;
        columns.push_back(c);
        sources.push_back(p);
        names << c->name;
    }

    core::LocalTable src;
    std::optional<sheets::Workbook> book;
    if (r.format == ColumnSource::Dbf) {
        QString error;
        if (!QFileInfo::exists(r.path)) {
            ui.message(QStringLiteral("Brak pliku ") + r.path);
            return false;
        }
        if (!src.open(r.path) || !KeepRowsWhere(src, r.condition, error)) {
            ui.message(error.isEmpty() ? src.error() : error);
            return false;
        }
    } else {
        QString why;
        book = sheets::ReadWorkbook(r.path, r.sheet, &why);
        if (!book) {
            ui.message(QStringLiteral("Nie można odczytać arkusza ") + r.path +
                       (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
            return false;
        }
    }

    const Statements sql = statementsFor(table, key, names);
    QString cellFailure;
    core::SaveOptions options;
    options.failAtOnce = true;
    core::Save save(zapis, options);
    const bool saved = save.run([&] {
        cellFailure.clear();
        auto& db = save.database();
        auto& tr = save.transaction();
        if (specials) {
            // The failure is caught inside the save's body, so the body ends normally and the rows
            // before the bad cell are kept.
            try {
                importSpecials(db, tr, *book, r);
            } catch (const CellFailure& f) {
                cellFailure = f.text;
            }
            return;
        }
        fb::Query insert(db, tr), update(db, tr), count(db, tr);
        // Without mapped columns the insert and update would have empty lists and be invalid SQL,
        // so they are not set, and run returns before using them.
        if (!names.isEmpty()) {
            insert.setSql(sql.insert);
            update.setSql(sql.update);
        }
        count.setSql(sql.count);
        const auto run = [&](fb::Query& q, const fb::Value& keyValue, const std::vector<fb::Value>& values,
                             bool withKey) {
            if (names.isEmpty()) return;
            for (size_t i = 0; i < values.size(); ++i)
                q.setParam(names[static_cast<int>(i)], values[i]);
            // The insert has no :POLEKLUCZ; only the update is given the key.
            if (withKey) q.setParam(QStringLiteral("POLEKLUCZ"), keyValue);
            q.execute();
        };
        if (r.format == ColumnSource::Dbf) {
            const QString keyField = src.hasColumn(key) ? key : QString();
            for (int row = 0; row < src.rowCount(); ++row) {
                if (progress) progress(row + 1, src.rowCount());
                const fb::Value keyValue = dbfKey(*keyColumn, src, row, keyField.isEmpty() ? key : keyField);
                std::vector<fb::Value> values;
                // Values of a desktop table go by the source field's type and do not pass through
                // sheetValue, so they are neither cut to the column's length nor rounded here.
                // Character and memo fields are decoded from the DOS code page and trimmed.
                for (const auto& s : sources) {
                    const QString field = s.source.trimmed().toUpper();
                    const char type = src.columnType(field);
                    values.push_back(type == 'C' || type == 'M'
                                         ? fb::Value(src.text(row, field, kDosPage).trimmed())
                                         : DesktopRow(src, row, {field}).front());
                }
                // The lookup runs in the save's transaction and so sees rows this import has just
                // inserted: a key repeated in the file updates the row its first occurrence added.
                if (keyExists(count, keyValue))
                    run(update, keyValue, values, true);
                else if (!r.updateOnly)
                    run(insert, keyValue, values, false);
            }
            return;
        }
        try {
            for (int row = r.firstRow; row <= r.lastRow; ++row) {
                if (progress) progress(row - r.firstRow + 1, r.lastRow - r.firstRow + 1);
                const QString keyText = cellText(*book, row, r.keyColumn).trimmed();
                // A row without a key is skipped, so the default lastRow of 10000 may lie far
                // below the sheet's last filled row.
                if (keyText.isEmpty()) continue;
                const fb::Value keyValue = sheetValue(*keyColumn, keyText, Write::Key);
                const bool found = keyExists(count, keyValue);
                // Skipped before its cells are converted, so a bad date in a row that would not be
                // written does not end the import.
                if (!found && r.updateOnly) continue;
                // The whole row is converted before anything is executed; a cell that fails leaves
                // its own row unwritten.
                std::vector<fb::Value> values;
                for (size_t i = 0; i < columns.size(); ++i)
                    values.push_back(sheetValue(*columns[i], cellText(*book, row, sources[i].lp),
                                                found ? Write::Update : Write::Insert));
                if (found)
                    run(update, keyValue, values, true);
                else
                    run(insert, keyValue, values, false);
            }
        } catch (const CellFailure& f) {
            cellFailure = f.text; // what was written is committed
        }
    });
    if (!saved) return false;
    // Runs after the import is committed and in its own transaction: a failing procedure is
    // reported but does not undo the rows.
    if (const auto procedure = PostProcedure(zapis.database(), table)) {
        const auto outcome = fb::tryInOwnTransaction(zapis.database(), [&](fb::Transaction& tr) {
            fb::execute(zapis.database(), tr, QStringLiteral("EXECUTE PROCEDURE ") + QuotedName(*procedure));
        });
        if (!outcome) ui.message(outcome.error);
    }
    if (!cellFailure.isEmpty())
        ui.message(cellFailure);
    else
        ui.message(specials ? QStringLiteral("Doczytano") : QStringLiteral("Tabela doczytana"));
    return true;
}

// For the table KARTAS this looks for PXXX_KARTAS whatever its letter case. The answer is the name
// as the database stores it, which the caller needs because it quotes the name, and quoted names
// are case sensitive.
std::optional<QString> PostProcedure(fb::Database& db, const QString& table) {
    const QString name = QStringLiteral("PXXX_") + table.trimmed().toUpper();
    const QStringList found =
        fb::readNames(db,
                      QStringLiteral("SELECT DISTINCT RDB$PROCEDURE_NAME AS NAZWA FROM RDB$PROCEDURES WHERE "
                                     "UPPER(RDB$PROCEDURE_NAME)=:NAZWA"),
                      {{QStringLiteral("NAZWA"), name}});
    if (found.isEmpty()) return std::nullopt;
    return found.front();
}

bool ClearImportTable(core::TdmBazaFB& dm, const QString& tableName) {
    const QString table = tableName.trimmed().toUpper();
    static const QStringList kept = {"KARTAS", "MAGA", "ZAPLATY", "REJSPRZ", "ZAMSPRZ", "KARTOD", "FK_"};
    // Compared as prefixes, so KARTAS also protects a table such as KARTAS_2, while TEMP_KARTAS,
    // which only ends in the name, may be emptied. The refusal shows no message.
    for (const QString& prefix : kept)
        if (table.startsWith(prefix)) return false;
    auto& ui = core::interaction();
    fb::Database& db = dm.IBDatabaseZORV();
    if (table.isEmpty() || !fb::Catalogue(db).table(table)) {
        ui.message(QStringLiteral("Brak tabeli ") + tableName);
        return false;
    }
    const QString statement = QStringLiteral("DELETE FROM ") + table;
    if (!ui.confirm(QStringLiteral("Wyczyścić tabele ") + table + QStringLiteral("\r") + statement))
        return false;
    // Log entry and deletion share one transaction, so neither is kept without the other.
    const auto outcome = fb::tryInOwnTransaction(db, [&](fb::Transaction& tr) {
        core::LogLongText(dm, tr, QStringLiteral("Wyczyść tabele"), statement);
        fb::execute(db, tr, QStringLiteral("DELETE FROM ") + QuotedName(table));
    });
    if (!outcome) ui.message(outcome.error);
    // Tells that the deletion succeeded, which is also the case for a table that was already
    // empty.
    return outcome.ok;
}

// Looks the report up by kind and title, the title being the trimmed table name in capitals, so
// differently typed names of one table lead to the same report.
qint64 ProcedureReportKey(fb::Database& db, const QString& table) {
    const QString title = table.trimmed().toUpper();
    const fb::Params p{{QStringLiteral("TYP"), QStringLiteral("XL")}, {QStringLiteral("TYTUL"), title}};
    const QString find =
        QStringLiteral("SELECT KLUCZ,TYP,TYTUL FROM RAPDOWOLNY WHERE TYP=:TYP AND TYTUL=:TYTUL");
    qint64 key = 0;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        auto row = fb::readRow(db, tr, find, p);
        if (!row) {
            fb::execute(
                db, tr,
                QStringLiteral("INSERT INTO RAPDOWOLNY(TYP,LP,TYTUL,TRESC,GRUPOWANIE,TXT_PROC,POLA_WYKRESU,"
                               "POLA_PRZESTAW,POLA_PODSUMY) VALUES (:TYP,1,:TYTUL,'','',:TXT_PROC,'','','')"),
                p + fb::Params{{QStringLiteral("TXT_PROC"), QString()}});
            // Read again after the insert, which does not give KLUCZ itself; the same transaction
            // already sees the new row.
            row = fb::readRow(db, tr, find, p);
        }
        // KLUCZ must stay the first column of the find statement, as it is taken by position. 0
        // means that no row was found even after the insert.
        key = row ? row->front().toInt() : 0;
    });
    return key;
}

} // namespace admin
