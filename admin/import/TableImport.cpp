/*
 * Copies the rows of a file into a database table through one prepared INSERT, run inside one
 * save. The catalogue read by TargetColumns decides which source columns take part, and a source
 * column without a counterpart is left out. Both imports check the file and the table before the
 * save starts. The desktop import also compares accounts with those stored and may update them;
 * the text import converts each value by the kind of its column. RunImportScript stands apart and
 * runs SQL text after a confirmation.
 */
#include "admin/import/TableImport.h"

#include "admin/import/DesktopRows.h"
#include "admin/server/ServerObjects.h"
#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "base/types/Win1250.h"
#include "core/db/TypedStatements.h"
#include "core/db/dBazaFB.h"
#include "core/desktop/LocalTable.h"
#include "core/helpers/CodePages.h"
#include "core/helpers/Conversions.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace admin {

namespace {

// Column kinds from the catalogue's type codes (RDB$FIELDS.RDB$FIELD_TYPE).
fb::ColumnKind kindOfCatalogueType(int type, int subType, int scale) {
    switch (type) {
    case 7:
        // Firebird keeps NUMERIC and DECIMAL as integers with a negative scale: 12345 with scale
        // -2 means 123.45. Such a column has to be Fixed, or its decimals would be lost.
        return scale < 0 ? fb::ColumnKind::Fixed : fb::ColumnKind::SmallInt;
    case 8:
        return scale < 0 ? fb::ColumnKind::Fixed : fb::ColumnKind::Integer;
    case 16:
        return scale < 0 ? fb::ColumnKind::Fixed : fb::ColumnKind::LargeInt;
    case 10:
    case 27:
        return fb::ColumnKind::Float;
    case 12:
        return fb::ColumnKind::Date;
    case 13:
        return fb::ColumnKind::Time;
    case 35:
        return fb::ColumnKind::DateTime;
    case 14:
    case 37:
        return fb::ColumnKind::String;
    case 23:
        return fb::ColumnKind::Boolean;
    case 261:
        return subType == 1 ? fb::ColumnKind::Memo : fb::ColumnKind::Blob;
    default:
        return fb::ColumnKind::Unknown;
    }
}

// Expects an upper-cased name, since the comparison is exact. Tables it accepts go through
// decideAccount row by row.
bool isAccountTable(const QString& table) {
    return table.contains(QStringLiteral("KONTA")) && table != QStringLiteral("KONTASAP");
}

// Wider than isAccountTable: the FKMIES tables also leave out rows with a blank KONTO but are not
// merged. As it covers all tables of isAccountTable, decideAccount never gets a blank account.
bool skipsBlankAccount(const QString& table) {
    return (table.contains(QStringLiteral("KONTA")) || table.contains(QStringLiteral("FKMIES"))) &&
           table != QStringLiteral("KONTASAP");
}

// Each parameter has the name of its column, so the imports can bind by column name: A and B give
// (A,B)VALUES(:A,:B). Column names go in unquoted, which is why bindableColumns lets through plain
// identifiers alone.
QString insertSql(const QString& table, const QStringList& columns) {
    QStringList params;
    for (const QString& c : columns)
        params << QLatin1Char(':') + c;
    return QStringLiteral("INSERT INTO ") + QuotedName(table) + QLatin1Char('(') + columns.join(u',') +
           QStringLiteral(")VALUES(") + params.join(u',') + QLatin1Char(')');
}

// The columns of the table a value may be bound to by name.
std::optional<std::vector<TargetColumn>> bindableColumns(fb::Database& db, const QString& table) {
    auto columns = TargetColumns(db, table);
    // A dropped column is then unknown to FindColumn, so it is not named in the INSERT. An absent
    // table stays nullopt, distinct from a table whose columns were all dropped.
    if (columns)
        std::erase_if(*columns, [](const TargetColumn& c) { return !fb::isPlainIdentifier(c.name); });
    return columns;
}

struct Account {
    QString name, englishName, synthetic;
};

// The operator's decision for an account the table holds already (Skip when
// nothing differs); exists tells whether it does.
AccountDecision decideAccount(const QString& account, const Account& file, fb::Database& db,
                              fb::Transaction& tr, const QString& table, const AccountDecider& decide,
                              bool& exists) {
    const auto stored =
        fb::readRow(db, tr,
                    QStringLiteral("SELECT KONTO,NAZWA,NAZWAA,K_SYNT FROM ") + QuotedName(table) +
                        QStringLiteral(" WHERE KONTO=:KONTO ORDER BY KONTO"),
                    {{QStringLiteral("KONTO"), account}});
    exists = stored.has_value();
    // The decision returned here is the default Skip, the same as for an account without
    // differences. The caller must look at exists first, or new accounts would be skipped.
    if (!stored) return {};
    // The stored texts are trimmed because the file's are, so padding does not count as a
    // difference. Indexes 1 to 3 follow the order of the SELECT; 0 is KONTO.
    AccountDifference d{account,
                        file.name,
                        file.englishName,
                        file.synthetic,
                        (*stored)[1].toString().trimmed(),
                        (*stored)[2].toString().trimmed(),
                        (*stored)[3].toString().trimmed()};
    if (d.fileName == d.tableName && d.fileEnglishName == d.tableEnglishName &&
        d.fileSynthetic == d.tableSynthetic)
        return {};
    // decide must hold a function, as it is called without a test; progress, by contrast, may be
    // empty.
    return decide(d);
}

void updateAccount(fb::Database& db, fb::Transaction& tr, const QString& table, const QString& account,
                   const Account& file, const AccountDecision& how) {
    QStringList parts;
    fb::Params params{{QStringLiteral("KONTO"), account}};
    // Adds a column to the SET list and its value to the parameters together, so the two cannot
    // drift apart. With the name and the synthetic account checked the list is
    // NAZWA=:NAZWA,K_SYNT=:K_SYNT.
    const auto part = [&](bool on, const QString& column, const QString& value) {
        if (!on) return;
        parts << column + QStringLiteral("=:") + column;
        params.append({column, value});
    };
    part(how.name, QStringLiteral("NAZWA"), file.name);
    part(how.englishName, QStringLiteral("NAZWAA"), file.englishName);
    part(how.synthetic, QStringLiteral("K_SYNT"), file.synthetic);
    // With nothing checked the SET list would be empty and the statement invalid, so the row stays
    // as it is.
    if (parts.isEmpty()) return;
    fb::execute(db, tr,
                QStringLiteral("UPDATE ") + QuotedName(table) + QStringLiteral(" SET ") + parts.join(u',') +
                    QStringLiteral(" WHERE KONTO=:KONTO"),
                params);
}

QString decodeLine(const QByteArray& bytes, SourceLetters letters) {
    // The enum's number is itself the code page to convert from. The bytes become Win1250 (2)
    // first, because the decoder takes that page.
    return core::decodeWin1250(core::ConvertCodePage(bytes, static_cast<int>(letters), 2));
}

// A text value of a line for a column of the given kind; throws on an integer that does not convert.
fb::Value csvValue(const TargetColumn& column, const QString& text) {
    switch (column.kind) {
    case fb::ColumnKind::String:
    case fb::ColumnKind::Memo:
        // Kept as written, spaces included; an empty text stays an empty text and does not become
        // null, unlike an empty integer.
        return text;
    case fb::ColumnKind::SmallInt:
    case fb::ColumnKind::Integer:
    case fb::ColumnKind::LargeInt: {
        if (text.trimmed().isEmpty()) return {};
        bool ok = false;
        // The whole text must be a number: " 12 " gives 12, while "12a" and "1.5" are refused.
        const qint64 v = text.trimmed().toLongLong(&ok);
        if (!ok)
            throw core::SaveRefused(QStringLiteral("'") + text +
                                    QStringLiteral("' nie jest liczbą całkowitą"));
        return v;
    }
    case fb::ColumnKind::Float:
    case fb::ColumnKind::Fixed:
        // Taken to four decimals whatever the scale of the column.
        return core::Decimal::fromDouble(core::StrToFloatSafe(text), 4);
    case fb::ColumnKind::Date:
        return core::ParseDateText(text).date();
    case fb::ColumnKind::DateTime:
        return core::ParseDateText(text);
    default:
        // Time, Boolean, Blob and Unknown columns have no conversion from text here and receive an
        // empty value.
        return {};
    }
}

} // namespace

// RDB$RELATION_FIELDS gives the names and the order of the columns, RDB$FIELDS their types;
// RDB$FIELD_SOURCE links the two. The name is trimmed but compared in its given letter case, so
// callers pass it upper-cased.
std::optional<std::vector<TargetColumn>> TargetColumns(fb::Database& db, fb::Transaction& tr,
                                                       const QString& table) {
    fb::Query q(db, tr);
    q.setSql(QStringLiteral(
        "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, F.RDB$FIELD_SCALE, "
        "F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
        "RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = :T ORDER BY RF.RDB$FIELD_POSITION"));
    q.setParam(QStringLiteral("T"), table.trimmed());
    q.open();
    std::vector<TargetColumn> out;
    for (; !q.eof(); q.next()) {
        TargetColumn c;
        c.name = q.field(0).toString().trimmed();
        c.kind =
            kindOfCatalogueType(static_cast<int>(q.field(1).toInt()), static_cast<int>(q.field(2).toInt()),
                                static_cast<int>(q.field(3).toInt()));
        c.length = static_cast<int>(q.field(4).toInt());
        out.push_back(c);
    }
    q.close();
    if (out.empty()) return std::nullopt;
    return out;
}

std::optional<std::vector<TargetColumn>> TargetColumns(fb::Database& db, const QString& table) {
    std::optional<std::vector<TargetColumn>> columns;
    fb::inOwnTransaction(
        db, [&](fb::Transaction& tr) { columns = TargetColumns(db, tr, table); }, fb::ReadOnlyOptions());
    return columns;
}

// The pointer leads into the given vector and holds as long as that vector lives unchanged; null
// means no such column. Only the searched name is upper-cased, so a column stored with small
// letters is not found.
const TargetColumn* FindColumn(const std::vector<TargetColumn>& columns, const QString& name) {
    const QString n = name.trimmed().toUpper();
    for (const auto& c : columns)
        if (c.name == n) return &c;
    return nullptr;
}

QStringList UserTables(fb::Database& db) {
    return fb::readNames(
        db, QStringLiteral("SELECT DISTINCT RTRIM(RDB$RELATION_NAME) AS NAZWA FROM "
                           "RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 ORDER BY RDB$RELATION_NAME"));
}

QString FullColumnName(const QString& field) {
    // Keys are the first ten letters of the full name, the limit of a dBase field name. A long
    // column missing here would keep its cut name, match no target column and be left out of the
    // import.
    static const QHash<QString, QString> full = {
        {"DATA_FAKTU", "DATA_FAKTURY"},   {"DATA_ZAKUP", "DATA_ZAKUPU"},    {"DATA_WPLYW", "DATA_WPLYWU"},
        {"CENA_BRUTT", "CENA_BRUTTO"},    {"CENA_ZAKUP", "CENA_ZAKUPU"},    {"CENA_WALUT", "CENA_WALUTA"},
        {"WART_WALUT", "WART_WALUTA"},    {"NETTO_WALU", "NETTO_WALUTA"},   {"ZAPLATA_WA", "ZAPLATA_WALUTA"},
        {"ROZNICA_KU", "ROZNICA_KURS"},   {"KURS_ZAPLA", "KURS_ZAPLATA"},   {"KWOTA_UPUS", "KWOTA_UPUSTU"},
        {"PROCENT_UP", "PROCENT_UPUSTU"}, {"WART_BRUTT", "WART_BRUTTO"},    {"DATA_WAZNO", "DATA_WAZNOSCI"},
        {"WARUN_GRUP", "WARUN_GRUPY"},    {"DATA_WYDAN", "DATA_WYDANIA"},   {"LOKALIZACJ", "LOKALIZACJA"},
        {"ZATW_OPERA", "ZATW_OPERATOR"},  {"POLA_PRZES", "POLA_PRZESTAW"},  {"POLA_WYKRE", "POLA_WYKRESU"},
        {"POLA_PODSU", "POLA_PODSUMY"},   {"KOSZTY_MAN", "KOSZTY_MANIPUL"}, {"VAT_TRANSP", "VAT_TRANSPORT"},
        {"WAR_POTR_B", "WAR_POTR_BEZPO"}, {"VAT_POTR_B", "VAT_POTR_BEZPO"}, {"WAR_DO_ROZ", "WAR_DO_ROZLICZ"},
        {"VAT_DO_ROZ", "VAT_DO_ROZLICZ"}, {"WAR_BEZ_PO", "WAR_BEZ_POTRAC"}, {"VAT_BEZ_PO", "VAT_BEZ_POTRAC"},
        {"KWOTA_DOST", "KWOTA_DOSTAWCY"}, {"TABELA_KUR", "TABELA_KURS"},
    };
    const QString n = field.trimmed().toUpper();
    // The second argument is the fallback: "data_faktu" gives DATA_FAKTURY, "kod" gives KOD.
    return full.value(n, n);
}

bool ImportDesktopTable(core::TdmZapis& zapis, const TableImportRequest& request,
                        const AccountDecider& decide, const ImportProgress& progress) {
    auto& ui = core::interaction();
    if (!QFileInfo::exists(request.path)) {
        ui.message(QStringLiteral("Brak pliku ") + request.path);
        return false;
    }
    core::LocalTable src;
    QString error;
    // If open fails, the condition is not tried and error stays empty, so the message comes from
    // src; otherwise it is the filter's reason.
    if (!src.open(request.path) || !KeepRowsWhere(src, request.condition, error)) {
        ui.message(error.isEmpty() ? src.error() : error);
        return false;
    }
    const QString table = request.table.trimmed().toUpper();
    const auto target = bindableColumns(zapis.database(), table);
    if (!target) {
        ui.message(QStringLiteral("Brak tabeli ") + request.table);
        return false;
    }
    // Each target column with the source field it is read from (its short name).
    QStringList columns, fields;
    for (const QString& field : src.columns()) {
        const QString column = FullColumnName(field);
        // columns and fields grow together, so columns[i] is filled from fields[i]. When two
        // fields lead to one column, such as DATA_FAKTU and DATA_FAKTURY, the first wins; naming a
        // column twice would break the INSERT.
        if (FindColumn(*target, column) && !columns.contains(column)) {
            columns << column;
            fields << field;
        }
    }
    const int page = static_cast<int>(request.letters);
    const bool accounts = isAccountTable(table);
    const bool skipBlank = skipsBlankAccount(table);
    const QString sql = insertSql(table, columns);
    bool stopped = false;

    core::SaveOptions options;
    options.failAtOnce = true; // the operator's decisions are not asked twice
    core::Save save(zapis, options);
    const bool saved = save.run([&] {
        // Set again on entry, so that the body does not depend on the answer of an earlier run.
        stopped = false;
        auto& db = save.database();
        auto& tr = save.transaction();
        fb::Query insert(db, tr);
        insert.setSql(sql);
        // Prepared once; each row then only binds new values and executes.
        insert.prepare();
        for (int row = 0; row < src.rowCount(); ++row) {
            if (progress) progress(row + 1, src.rowCount());
            const QString account = src.text(row, QStringLiteral("KONTO"), page).trimmed();
            if (skipBlank && account.isEmpty()) continue;
            Account file;
            if (accounts) {
                // Charts of accounts come from the DOS program: their names are in code page 852.
                file = {src.text(row, QStringLiteral("NAZWA"), 3).trimmed(),
                        src.text(row, QStringLiteral("NAZWAA"), page).trimmed(),
                        src.text(row, QStringLiteral("K_SYNT"), page).trimmed()};
                bool exists = false;
                // The lookup runs in the transaction of the inserts, so an account repeated within
                // the file is found the second time and treated as existing.
                const AccountDecision how = decideAccount(account, file, db, tr, table, decide, exists);
                if (exists) {
                    if (how.kind == AccountDecision::Stop) {
                        stopped = true;
                        // A normal return, not an exception, so the save can still commit the rows
                        // written before. The import then answers true but shows no final message.
                        return;
                    }
                    if (how.kind == AccountDecision::Replace)
                        updateAccount(db, tr, table, account, file, how);
                    // Whether replaced or skipped, an existing account must not reach the INSERT
                    // below.
                    continue;
                }
            }
            // Every column is bound for every row, if only with an empty value, so nothing is
            // carried over from the row before.
            for (int i = 0; i < columns.size(); ++i) {
                fb::Value v;
                // Taken from the account read above, since a read with the operator's page would
                // garble a name kept in code page 852.
                if (accounts && columns[i] == QStringLiteral("NAZWA"))
                    v = file.name;
                else if (src.columnType(fields[i]) == 'C' || src.columnType(fields[i]) == 'M')
                    v = src.text(row, fields[i], page).trimmed();
                else
                    v = DesktopRow(src, row, {fields[i]}, page).front();
                insert.setParam(columns[i], v);
            }
            insert.execute();
        }
    });
    if (saved && !stopped) ui.message(QStringLiteral("Tabela doczytana"));
    return saved;
}

bool ImportCsvTable(core::TdmZapis& zapis, const TableImportRequest& request,
                    const ImportProgress& progress) {
    auto& ui = core::interaction();
    QFile file(request.path);
    if (!file.open(QIODevice::ReadOnly)) {
        ui.message(QStringLiteral("Brak pliku ") + request.path);
        return false;
    }
    // Split by line feeds alone; the carriage return of a Windows line goes with the later
    // trimming. Quotes have no meaning, so a value cannot contain a semicolon or a line break.
    const QList<QByteArray> raw = file.readAll().split('\n');
    if (raw.isEmpty()) return false;
    const QString header = decodeLine(raw.front(), request.letters).trimmed();
    // An empty file still splits into one empty piece and ends here, without a message.
    if (header.isEmpty()) return false;
    const QString table = request.table.trimmed().toUpper();
    const auto target = bindableColumns(zapis.database(), table);
    if (!target) {
        ui.message(QStringLiteral("Brak tabeli ") + request.table);
        return false;
    }
    const QStringList names = header.split(u';');
    const QString key = QStringLiteral("KLUCZ");
    const bool drawsKey = table == QStringLiteral("NORMY");
    const bool keyFromFile = table == QStringLiteral("OBROTY_KSK");
    // Three parallel lists: column c takes the value at positions[c], converted by kinds[c]. The
    // pointers lead into target, which must stay unchanged until the save is over.
    QStringList columns;
    std::vector<int> positions;
    std::vector<const TargetColumn*> kinds;
    // KLUCZ goes first, so index 0 is the key. For NORMY its position is -1, as the value comes
    // from a sequence and not from the line.
    if (drawsKey || keyFromFile) {
        columns << key;
        positions.push_back(keyFromFile ? static_cast<int>(names.indexOf(key)) : -1);
        kinds.push_back(FindColumn(*target, key));
    }
    for (int i = 0; i < names.size(); ++i) {
        const QString name = names[i].trimmed().toUpper();
        const TargetColumn* column = FindColumn(*target, name);
        // KLUCZ is passed over because it was added above or does not belong in the import. With
        // the header KLUCZ;KOD;X;KOD, table NORMY having KOD but no X, the columns are KLUCZ and
        // KOD with positions -1 and 1.
        if (name == key || !column || columns.contains(name)) continue;
        columns << name;
        positions.push_back(i);
        kinds.push_back(column);
    }
    const QString sql = insertSql(table, columns);

    core::SaveOptions options;
    options.failAtOnce = true;
    core::Save save(zapis, options);
    const bool saved = save.run([&] {
        auto& db = save.database();
        auto& tr = save.transaction();
        fb::Query insert(db, tr);
        insert.setSql(sql);
        insert.prepare();
        for (int n = 1; n < raw.size(); ++n) {
            if (progress) progress(n, static_cast<int>(raw.size()) - 1);
            const QString line = decodeLine(raw[n], request.letters).trimmed();
            if (line.isEmpty()) continue;
            try {
                const QStringList values = line.split(u';');
                for (int c = 0; c < columns.size(); ++c) {
                    // Stays empty when the line is too short: under the header A;B;C the line
                    // "1;2" leaves C null. Surplus values are ignored.
                    fb::Value v;
                    // RDB$DATABASE holds exactly one row, so one number is drawn per line.
                    // Sequences stand outside transactions: numbers drawn by an import that is
                    // rolled back are not given out again.
                    if (drawsKey && c == 0)
                        v = fb::readRow(db, tr,
                                        QStringLiteral("SELECT NEXT VALUE FOR GNKL_NORMY FROM RDB$DATABASE"))
                                ->front();
                    else if (positions[c] >= 0 && positions[c] < values.size() && kinds[c])
                        v = csvValue(*kinds[c], values[positions[c]]);
                    insert.setParam(columns[c], v);
                }
                insert.execute();
            } catch (const std::exception& e) {
                // Thrown on with the line in front, since the error text alone would not tell
                // which row failed. The exception leaves the loop, so later lines are not tried.
                throw core::SaveRefused(line + QStringLiteral("\r") + core::SaveFailureText(e));
            }
        }
    });
    if (saved) ui.message(QStringLiteral("Tabela doczytana"));
    return saved;
}

bool RunImportScript(core::TdmBazaFB& dm, const QString& text) {
    auto& ui = core::interaction();
    if (!ui.confirm(QStringLiteral("Wykonać skrypt SQL"))) return false;
    // Logged before the run, so a script that fails leaves its text as well; a refused question
    // logs nothing.
    core::LogLongText(dm, QStringLiteral("Uruchom skrypt SQL"), text);
    const bool ok = dm.RunScriptStepwise(text.trimmed());
    ui.message(ok ? QStringLiteral("Skrypt wykonany") : QStringLiteral("Skrypt nie został wykonany"));
    return ok;
}

} // namespace admin
