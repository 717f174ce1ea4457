/*
 * Copies definition tables of the older program into database tables, field by field. Each
 * exported function describes its work as Copy entries, and open() then opens the sources before
 * anything is deleted, so a source that cannot be opened changes nothing. Only after that do the
 * deletes and inserts run, inside one SaveItem call, with cell() converting each field by the kind
 * its Column names. The posting schemes, invoice printouts and statements share write(), while the
 * automatic posting runs a loop of its own because it numbers its rows itself.
 */
#include "takeover/items/Definitions.h"

#include "takeover/common/TakeOver.h"
#include "takeover/common/Writing.h"

#include <vector>

namespace takeover {

namespace {

using core::LocalTable;

// Chooses the branch of cell(). Text is the default in Column, so an entry listed with two names
// only is copied as read; the numbers in Converted30 and Text240 are the lengths the text is cut
// to.
enum class Cell { Text, Integer, Number, Fraction4, Converted30, Text240 };

// The target is both the column in the INSERT and the name its value is bound under, so one
// spelling has to serve both. The source is the field name in the file and may differ, as with
// GORA read from TOP.
struct Column {
    QString target;
    QString source;
    Cell cell = Cell::Text;
};

// One source copied into one table after a delete.
struct Copy {
    QString file;
    // Handed to OpenSourceTable with the file; stays empty unless the builder sets it, as
    // statement() does with LP.
    QString order;
    // Runs once, before the first insert of this copy. Its condition decides what survives: with
    // WHERE NR=:NR the rows of other numbers stay.
    QString deleteSql;
    fb::Params deleteParams;
    QString table;
    std::vector<Column> columns;
    QList<std::pair<QString, QString>> literals; // column, literal
    // Used twice by write(): for the names in the INSERT and as the starting parameters of each
    // row.
    fb::Params fixed;                            // columns every row gets the same value in
    QString label;                               // progress: label + row number
};

fb::Value cell(const TakeOver& t, const LocalTable& s, int r, const Column& c) {
    switch (c.cell) {
    case Cell::Integer:
        return fb::Value(s.integer(r, c.source));
    case Cell::Number:
        return fb::Value(AmountOrZero(s, r, c.source));
    // Same reading as Number, then rescaled to 4 decimal places; used for PROCENT of the automatic
    // posting.
    case Cell::Fraction4:
        return fb::Value(AmountOrZero(s, r, c.source).rescaled(4));
    case Cell::Converted30:
        // One byte per character: cutting after the conversion cuts the same text.
        return fb::Value(t.ConvertDosText(s, r, c.source).left(30));
    case Cell::Text240:
        return fb::Value(TakeOver::AsRead(s, r, c.source).left(240));
    case Cell::Text:
        break;
    }
    return fb::Value(TakeOver::AsRead(s, r, c.source));
}

// The copies whose files exist, opened; false when one could not be opened.
struct Opened {
    // Points into the vector given to open(), so that vector must outlive the Opened list and must
    // not grow or be reassigned meanwhile.
    const Copy* copy;
    LocalTable source;
};

// Keeps the order of the copies, which is also the order write() works in. After a false the list
// may hold the sources opened so far; the callers then return without writing.
bool open(const TakeOver& t, const std::vector<Copy>& copies, std::vector<Opened>& out) {
    for (const Copy& c : copies) {
        LocalTable s;
        if (!t.OpenSourceTable(c.file, c.order, s)) return false;
        out.push_back({&c, std::move(s)});
    }
    return true;
}

// Puts all copies into one SaveItem call, so several files, such as the schemes of many registers,
// are replaced together.
bool write(TakeOver& t, std::vector<Opened>& sources) {
    return SaveItem(t, [&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        for (auto& [copy, s] : sources) {
            // Runs before the rows are counted, so a source that opens but has no rows still
            // empties its definitions.
            fb::execute(db, tr, copy->deleteSql, copy->deleteParams);
            QStringList names;
            for (const Column& c : copy->columns)
                names << c.target;
            // The fixed columns must be named here as well as bound below; a name present on one
            // side only would leave the statement and its parameters out of step.
            for (const auto& f : copy->fixed)
                names << f.first;
            // One statement is prepared per copy and executed again for each row, since only the
            // values change.
            fb::Query insert(db, tr);
            insert.setSql(InsertSql(copy->table, names, copy->literals));
            insert.prepare();
            const int total = s.rowCount();
            for (int r = 0; r < total; ++r) {
                const QString label = copy->label + QString::number(r + 1);
                if (t.Progress) t.Progress(label, r + 1, total);
                // Each row starts from a fresh copy of the fixed values, so nothing bound for the
                // previous row carries over.
                fb::Params p = copy->fixed;
                for (const Column& c : copy->columns)
                    p << std::pair{c.target, cell(t, s, r, c)};
                ExecuteRow(insert, p, label + QStringLiteral("\r"));
            }
        }
    });
}

std::vector<Column> columns(std::initializer_list<Column> list) {
    return list;
}

// A reg of 0 means the whole table, with REJ read from each source row. Another reg means that
// register alone: for 5 the delete is limited to REJ=5 and each inserted row gets REJ 5, whatever
// the file holds.
Copy postingSchemes(const QString& file, int reg) {
    Copy c;
    c.file = file;
    c.table = QStringLiteral("FKDEKR");
    c.deleteSql =
        reg == 0 ? QStringLiteral("Delete from FKDEKR") : QStringLiteral("Delete from FKDEKR WHERE REJ=:REJ");
    if (reg != 0) c.deleteParams = {{QStringLiteral("REJ"), reg}};
    c.columns = columns({{QStringLiteral("LP"), QStringLiteral("LP"), Cell::Integer},
                         {QStringLiteral("NAZWASUMY"), QStringLiteral("NAZWASUMY"), Cell::Converted30},
                         {QStringLiteral("ZAKRES"), QStringLiteral("ZAKRES")},
                         {QStringLiteral("CO_LICZYC"), QStringLiteral("CO_LICZYC"), Cell::Text240},
                         {QStringLiteral("KONTO_WN"), QStringLiteral("KONTO_WN")},
                         {QStringLiteral("KONTO_MA"), QStringLiteral("KONTO_MA")},
                         {QStringLiteral("ROBR"), QStringLiteral("ROBR"), Cell::Integer},
                         {QStringLiteral("WSK"), QStringLiteral("WSK"), Cell::Integer}});
    // REJ enters the INSERT exactly once, either as a source column or as a fixed one; setting
    // both would name the column twice.
    if (reg == 0)
        c.columns.insert(c.columns.begin(),
                         Column{QStringLiteral("REJ"), QStringLiteral("REJ"), Cell::Integer});
    else
        c.fixed = c.deleteParams;
    c.label = QStringLiteral("FKDEKR ");
    return c;
}

// The number serves as the delete condition and as the fixed NR of the new rows, so exactly the
// statement being refilled is emptied.
Copy statement(const QString& file, const QString& table, int number) {
    Copy c;
    c.file = file;
    c.order = QStringLiteral("LP");
    c.table = table;
    c.deleteSql = QStringLiteral("Delete from ") + table + QStringLiteral(" WHERE NR=:NR");
    c.deleteParams = {{QStringLiteral("NR"), number}};
    c.fixed = c.deleteParams;
    c.columns = columns({{QStringLiteral("LP"), QStringLiteral("LP"), Cell::Number}});
    for (const char* n : {"DANE", "STR", "OPIS", "DRUK", "Z_A", "Z_B", "Z_C", "Z_D", "Z_E"})
        c.columns.push_back({QString::fromLatin1(n), QString::fromLatin1(n)});
    c.label = table + u' ';
    return c;
}

} // namespace

// Does not go through write(), because LP is the position of the row in the file and not one of
// its fields. The delete covers TYP 'A' under any ID, while the new rows all get ID 'A01'.
bool TakeOverAutoPostingDefinitions(TakeOver& t) {
    Copy c;
    c.file = QStringLiteral("AUTO_01.DBF");
    c.table = QStringLiteral("AUTO_FK");
    c.deleteSql = QStringLiteral("Delete from AUTO_FK WHERE TYP='A'");
    c.literals = {{QStringLiteral("TYP"), QStringLiteral("'A'")},
                  {QStringLiteral("ID"), QStringLiteral("'A01'")},
                  {QStringLiteral("REJ"), QStringLiteral("0")}};
    c.columns = columns({{QStringLiteral("SKAD"), QStringLiteral("SKAD")},
                         {QStringLiteral("CO"), QStringLiteral("CO")},
                         {QStringLiteral("PROCENT"), QStringLiteral("PROCENT"), Cell::Fraction4},
                         {QStringLiteral("DOKAD"), QStringLiteral("DOKAD")},
                         {QStringLiteral("STRONA"), QStringLiteral("STRONA")}});
    c.label = QStringLiteral("AUTOMAT ");
    // The file is compulsory here: without it the result is false and nothing is deleted, unlike
    // the items below that return true when their files are absent.
    if (!t.RequireSource(c.file)) return false;
    std::vector<Copy> copies{c};
    std::vector<Opened> sources;
    if (!open(t, copies, sources)) return false;
    // There is exactly one copy, so after a successful open() the list has a first element.
    auto& s = sources.front();
    return SaveItem(t, [&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        fb::execute(db, tr, c.deleteSql);
        fb::Query insert(db, tr);
        // The names after the colons must match the targets in c.columns plus LP, as the values
        // are bound by name.
        insert.setSql(QStringLiteral("INSERT INTO AUTO_FK(TYP,ID,REJ,LP,SKAD,CO,PROCENT,DOKAD,STRONA)"
                                     " VALUES ('A','A01',0,:LP,:SKAD,:CO,:PROCENT,:DOKAD,:STRONA)"));
        insert.prepare();
        const int total = s.source.rowCount();
        for (int r = 0; r < total; ++r) {
            const QString label = c.label + QString::number(r + 1);
            if (t.Progress) t.Progress(label, r + 1, total);
            fb::Params p{{QStringLiteral("LP"), r + 1}}; // the running row number
            for (const Column& col : c.columns)
                p << std::pair{col.target, cell(t, s.source, r, col)};
            ExecuteRow(insert, p, label + QStringLiteral("\r"));
        }
    });
}

// For dBase the files are probed one by one. With only FKDEKR1.DBF and FKDEKR3.DBF present,
// registers 1 and 3 are replaced and register 2 keeps its schemes. For Paradox the single file is
// compulsory.
bool TakeOverPostingSchemes(TakeOver& t) {
    std::vector<Copy> copies;
    if (t.Source == SourceKind::Paradox) {
        if (!t.RequireSource(QStringLiteral("WYKAZY\\FKDEKR.DB"))) return false;
        copies.push_back(postingSchemes(QStringLiteral("WYKAZY\\FKDEKR.DB"), 0));
    } else {
        for (int n = 1; n <= 99; ++n) {
            const QString file = QStringLiteral("FKDEKR") + QString::number(n) + QStringLiteral(".DBF");
            if (t.SourceExists(file)) copies.push_back(postingSchemes(file, n));
        }
        // Having no register file is no failure: nothing is deleted and the item reports success.
        if (copies.empty()) return true;
    }
    std::vector<Opened> sources;
    return open(t, copies, sources) && write(t, sources);
}

// The list file decides whether anything happens. When the file of the lines is absent, only
// LWYDRFA is replaced and DWYDRFA is not touched.
bool TakeOverInvoicePrintDefinitions(TakeOver& t) {
    const QString list = QStringLiteral("WYKAZY\\LDWYDRFA.DB");
    const QString lines = QStringLiteral("WYKAZY\\DWYDRFA.DB");
    if (!t.SourceExists(list)) return true;
    Copy l;
    l.file = list;
    l.table = QStringLiteral("LWYDRFA");
    l.deleteSql = QStringLiteral("Delete from LWYDRFA");
    l.label = QStringLiteral("LWYDRFA ");
    l.columns = columns({{QStringLiteral("TYP"), QStringLiteral("TYP")},
                         {QStringLiteral("NR"), QStringLiteral("NR"), Cell::Integer},
                         {QStringLiteral("OPIS"), QStringLiteral("OPIS")},
                         {QStringLiteral("WARUNEK"), QStringLiteral("WARUNEK")},
                         {QStringLiteral("PLIK"), QStringLiteral("PLIK")}});
    // Adds R0 to R10 and then H0 to H10, 22 text columns whose names are the same in the file and
    // the table.
    for (const char* p : {"R", "H"})
        for (int i = 0; i <= 10; ++i) {
            const QString n = QString::fromLatin1(p) + QString::number(i);
            l.columns.push_back({n, n});
        }
    // The margins are numbers in our table.
    for (const char* n : {"TM", "LM", "BM", "RM"})
        l.columns.push_back({QString::fromLatin1(n), QString::fromLatin1(n), Cell::Integer});
    l.columns.push_back({QStringLiteral("ORIENTACJA"), QStringLiteral("ORIENTACJA")});
    l.columns.push_back({QStringLiteral("ILE_POZ"), QStringLiteral("ILE_POZ"), Cell::Integer});
    std::vector<Copy> copies{l};
    if (t.SourceExists(lines)) {
        Copy d;
        d.file = lines;
        d.table = QStringLiteral("DWYDRFA");
        d.deleteSql = QStringLiteral("Delete from DWYDRFA");
        d.label = QStringLiteral("DWYDRFA ");
        // Position and size fields carry other names in the file: TOP, Left, Width, HIGHT and SIZE
        // feed GORA, LEWY, SZEROKOSC, WYSOKOSC and WIELKOSC.
        d.columns = columns({{QStringLiteral("TYP"), QStringLiteral("TYP")},
                             {QStringLiteral("NR"), QStringLiteral("NR"), Cell::Integer},
                             {QStringLiteral("WIERSZ"), QStringLiteral("WIERSZ"), Cell::Integer},
                             {QStringLiteral("LP"), QStringLiteral("LP"), Cell::Integer},
                             {QStringLiteral("DANE"), QStringLiteral("DANE")},
                             {QStringLiteral("EXPR"), QStringLiteral("EXPR")},
                             {QStringLiteral("GORA"), QStringLiteral("TOP"), Cell::Integer},
                             {QStringLiteral("LEWY"), QStringLiteral("Left"), Cell::Integer},
                             {QStringLiteral("SZEROKOSC"), QStringLiteral("Width"), Cell::Integer},
                             {QStringLiteral("WYSOKOSC"), QStringLiteral("HIGHT"), Cell::Integer},
                             {QStringLiteral("WIELKOSC"), QStringLiteral("SIZE"), Cell::Integer},
                             {QStringLiteral("STYL"), QStringLiteral("STYL")},
                             {QStringLiteral("ALIGN"), QStringLiteral("ALIGN")},
                             {QStringLiteral("MASKA"), QStringLiteral("MASKA")}});
        copies.push_back(d);
    }
    std::vector<Opened> sources;
    return open(t, copies, sources) && write(t, sources);
}

// The two statements are independent: if just one file exists, just that one is replaced, and with
// neither the result is true and nothing changes. Folder and file names depend on the kind of
// source.
bool TakeOverStatementDefinitions(TakeOver& t) {
    const bool dbase = t.Source == SourceKind::Dbase;
    std::vector<Copy> copies;
    const QString income =
        dbase ? QStringLiteral("DEFWYDR\\DefRawyn.dbf") : QStringLiteral("DEFIN\\DEF_OBR\\DEFRAWY1.DB");
    const QString balance =
        dbase ? QStringLiteral("DEFWYDR\\DefBilFk.dbf") : QStringLiteral("DEFIN\\DEF_OBR\\DEFBILFK.DB");
    if (t.SourceExists(income)) copies.push_back(statement(income, QStringLiteral("FKDEFRAWY"), 1));
    if (t.SourceExists(balance)) copies.push_back(statement(balance, QStringLiteral("FKDEFBIL"), 9999));
    if (copies.empty()) return true;
    std::vector<Opened> sources;
    return open(t, copies, sources) && write(t, sources);
}

} // namespace takeover
