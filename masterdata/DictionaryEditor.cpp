// The dictionary editor by table key: the rules of each key, the statements
// built from the table's columns, search, filter, sort, pick and the CSV
// import of minimum stock levels.
#include "masterdata/DictionaryEditor.h"

#include "base/interaction/Interaction.h"
#include "base/types/Money.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/SavedEdits.h"
#include "masterdata/ProductGroups.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <QFile>
#include <stdexcept>

namespace masterdata {

namespace {

// Post() looks for this code to show a short message about a duplicate row instead of the server's
// own text.
constexpr long UniqueKeyViolationDictionaryEditor = 335544665;

// One key: its caption ("@" takes InfoMessage), the sort and row-key column
// (empty: the table's second column), and the two-column row conditions.
struct KeyRule {
    // Upper case, because SetUp() turns the requested key into upper case and ruleOf() compares
    // exactly.
    const char* key;
    const char* caption;
    const char* sort;
    // Begins with a blank and WHERE, as it is appended straight to the UPDATE text. When empty,
    // buildStatements() makes a condition from the row-key column.
    const char* rowCondition;
    // When empty, SetUp() uses rowCondition for deleting too.
    const char* deleteCondition;
};

const KeyRule rules[] = {
    {"GRUPYAS", "Grupy asortymentowe", "GRUPA", "", ""},
    {"KRAJ", "WYKAZ KRAJÓW", "KOD_KRAJU", "", ""},
    {"DZIALY", "Działy", "SYMBOL", "", ""},
    {"SLOW_IH", "@", "KOD", " WHERE TYP=:OLD_TYP AND KOD=:OLD_KOD", ""},
    {"SLWTRESC", "Treść operacji", "TRESC", "", ""},
    {"SLFVTRESC", "Treść operacji", "TRESC", "", ""},
    {"WSK_LOG", "Stałe dla LOGISTYKI", "SKLADNIK", " WHERE SKLADNIK=:OLD_SKLADNIK AND OD_KIEDY=:OLD_OD_KIEDY",
     ""},
    {"J_TR", "Stałe:jednostka transportowa", "J_TR", " WHERE J_TR=:OLD_J_TR AND OD_KIEDY=:OLD_OD_KIEDY", ""},
    {"SLOW_KASY", "Wykaz kas fiskalnych kontrahenta :", "NUMER", " WHERE KOD=:OLD_KOD AND NUMER=:OLD_NUMER",
     ""},
    {"STANY_MIN", "Grupy asortymentowe", "ASORT", " WHERE KOD=:OLD_KOD AND asort=:OLD_asort",
     " WHERE kod=:OLD_kod AND asort=:OLD_asort"},
    {"GRWFK", "Grupy wskaźników", "", "", ""},
    {"TKP", "@", "TYP", " WHERE TYP=:OLD_TYP AND KONTO=:OLD_KONTO", ""},
    {"SLOW_ROKO", "RO_KO", "RO_KO", "", ""},
    {"SLOW_ROKO1", "@", "RO_KO1", "", ""},
    {"SLOW_ROKO2", "@", "RO_KO2", "", ""},
};

// The pointer leads into the static table above, so it stays valid; nullptr means that the key is
// unknown.
const KeyRule* ruleOf(const QString& key) {
    for (const KeyRule& r : rules)
        if (key == QLatin1String(r.key)) return &r;
    return nullptr;
}

// Quotes inside the name are doubled, so a"b becomes "a""b". A quoted name is case-sensitive for
// the server and must be spelled as the table has it.
QString quoted(const QString& name) {
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

// " 12 " gives 12, while "12a" and an empty text give 0. The caller cannot tell those from a real
// zero.
int intOrZero(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

} // namespace

const QStringList& DictionaryKeys() {
    static const QStringList keys = [] {
        QStringList k;
        for (const KeyRule& r : rules)
            k << QString::fromLatin1(r.key);
        return k;
    }();
    return keys;
}

bool IsDictionaryKey(const QString& key) {
    return ruleOf(key) != nullptr;
}

TDictionaryEditor::TDictionaryEditor(fb::Database& db) : db_(db), list_(db) {
    list_.dataSet().setObjectName(QStringLiteral("tblGrupy"));
    list_.dataSet().setRowWriter(core::SavedEdits(db));
}

TDictionaryEditor::~TDictionaryEditor() = default;

// Decides several things at once for product groups: which columns are hidden, whether the
// promotion flag is written, and that the list sorts by number, so that "10" comes after "9" and
// not before "2".
bool TDictionaryEditor::numberedGroups() const {
    return table_ == u"GRUPYAS" && core::UsesProductCollections();
}

bool TDictionaryEditor::webShopGroups() const {
    return table_ == u"GRUPYAS" && core::UsesWebShopColumns();
}

// The two tables whose TRESC text Pick() can hand back.
bool TDictionaryEditor::pickable() const {
    return table_ == u"SLWTRESC" || table_ == u"SLFVTRESC";
}

// Takes its input from the globals: DictionaryTable always, and ChoiceContext, SharedNumber,
// HandoverText or InfoMessage depending on the key. They must be set before the call. An unknown
// key throws before anything in the editor has changed; otherwise the call ends with the list
// opened.
void TDictionaryEditor::SetUp() {
    core::Globals& g = core::g();
    const QString key = g.DictionaryTable.trimmed().toUpper();
    const KeyRule* rule = ruleOf(key);
    if (!rule) throw std::invalid_argument("not a dictionary key: " + key.toStdString());
    table_ = key;
    // Everything left from the previous key is reset, because the same editor can be set up again,
    // as ShowAll() does. An old filter or restriction would otherwise end up in the new table's
    // statements.
    filter_ = {};
    fixed_.clear();
    caller_.clear();
    restrictionParams_.clear();
    hidden_ = {QStringLiteral("WYBOR")};
    sortColumn_.clear();
    rowKey_.clear();
    rowCondition_.clear();
    deleteCondition_.clear();
    dictionaryType_ = 0;
    contractor_ = 0;

    // SLOW_IH outside this profile opens without caption, restriction or conditions of its own.
    // buildStatements() then takes the second column for sorting and as the row key.
    const bool applies = key != u"SLOW_IH" || core::IsAgriProcessingProfile();
    if (applies) {
        caption_ = QLatin1String(rule->caption) == QLatin1String("@") ? g.InfoMessage
                                                                      : QString::fromUtf8(rule->caption);
        sortColumn_ = QString::fromLatin1(rule->sort);
        rowKey_ = sortColumn_;
        rowCondition_ = QString::fromLatin1(rule->rowCondition);
        // Of the rules above only STANY_MIN has a delete condition of its own; the others delete
        // by the condition they update by.
        deleteCondition_ =
            *rule->deleteCondition ? QString::fromLatin1(rule->deleteCondition) : rowCondition_;
    } else {
        caption_.clear();
    }
    if (numberedGroups()) {
        hidden_ << QStringLiteral("BEZ_UPUSTU") << QStringLiteral("NAZWA_ETYK");
        for (int i = 1; i <= 5; ++i)
            hidden_ << QStringLiteral("SKLAD_%1").arg(i);
    }
    if (webShopGroups()) hidden_ << QStringLiteral("IKONA") << QStringLiteral("LOGO");
    if (key == u"SLOW_IH" && applies) {
        // The type is read from the fourth and fifth characters: "abc07" gives 7. A shorter text
        // or one without a number there gives 0.
        dictionaryType_ = intOrZero(g.ChoiceContext.mid(3, 2));
        fixed_ = QStringLiteral("TYP=:FIX_TYP");
        restrictionParams_ << std::pair{QStringLiteral("FIX_TYP"), fb::Value(dictionaryType_)};
        hidden_ << QStringLiteral("TYP");
    } else if (key == u"SLOW_KASY") {
        // The list shows only this contractor's rows. KOD is hidden, so NewRow() has to fill it
        // in. The name is added to the end of the caption, and nothing is added when the
        // contractor is not found.
        contractor_ = g.SharedNumber;
        fixed_ = QStringLiteral("KOD=:FIX_KOD");
        restrictionParams_ << std::pair{QStringLiteral("FIX_KOD"), fb::Value(contractor_)};
        hidden_ << QStringLiteral("KOD");
        const auto name = fb::readRow(db_, QStringLiteral("select NAZWA FROM KARTOD WHERE KOD=:KOD"),
                                      {{QStringLiteral("KOD"), fb::Value(contractor_)}});
        caption_ += name ? name->at(0).toString() : QString();
    } else if (key == u"STANY_MIN" && g.HandoverText.trimmed() != u"0") {
        // The text "0" means all contractors and skips this branch. Other text is taken as a
        // contractor's code, and text that is not a number restricts the list to code 0.
        contractor_ = intOrZero(g.HandoverText);
        caller_ = QStringLiteral("kod=:CALL_KOD");
        restrictionParams_ << std::pair{QStringLiteral("CALL_KOD"), fb::Value(contractor_)};
    }
    OpenList();
}

// Gives the condition without the word WHERE, or an empty text when nothing restricts the list.
// With a caller's contractor and a filter it reads "kod=:CALL_KOD AND " followed by the filter.
// Only parameter names are in it; OpenList() supplies the values from restrictionParams_ and
// filter_.
QString TDictionaryEditor::whereText() const {
    QString where;
    if (!caller_.isEmpty() && !fixed_.isEmpty())
        where = u'(' + caller_ + QStringLiteral(") AND (") + fixed_ + u')';
    else if (!fixed_.isEmpty())
        where = u'(' + fixed_ + u')';
    else
        where = caller_;
    if (!filter_.isEmpty())
        where = where.isEmpty() ? filter_.condition : where + QStringLiteral(" AND ") + filter_.condition;
    return where;
}

std::vector<std::pair<QString, fb::ColumnKind>> TDictionaryEditor::tableColumns() {
    // The columns of the table in their order, as the server describes them.
    fb::Transaction tr(db_, fb::ReadOnlyOptions());
    fb::Query q(db_, tr);
    q.setSql(QStringLiteral("SELECT * FROM ") + quoted(table_));
    // Preparing is enough to learn the columns, so no row is fetched.
    q.prepare();
    std::vector<std::pair<QString, fb::ColumnKind>> cols;
    cols.reserve(static_cast<size_t>(q.fieldCount()));
    for (int i = 0; i < q.fieldCount(); ++i)
        cols.emplace_back(q.fieldInfo(i).name, fb::columnKind(q.fieldInfo(i)));
    return cols;
}

// Fills the statement texts from the table's real columns and the conditions chosen by SetUp().
// hidden_ is not looked at here, so hidden columns are still selected and written. The row
// conditions go by rowKey_ and the order by sortColumn_, which may differ after SortBy().
void TDictionaryEditor::buildStatements(const std::vector<std::pair<QString, fb::ColumnKind>>& columns) {
    // A table with a single column keeps both names empty and is read without an ORDER BY.
    if (sortColumn_.isEmpty() && columns.size() > 1) {
        sortColumn_ = columns[1].first;
        rowKey_ = sortColumn_;
    }
    QStringList all, written, params, sets;
    // Keeps the three lists in step, so that the n-th column of the INSERT matches its n-th
    // parameter. NAZWA adds "NAZWA", :NAZWA and "NAZWA"=:NAZWA.
    const auto write = [&](const QString& name) {
        written << quoted(name);
        params << u':' + name;
        sets << quoted(name) + QStringLiteral("=:") + name;
    };
    const auto isPromotion = [this](const QString& name) {
        return table_ == u"GRUPYAS" && name.compare(QStringLiteral("CZY_PROM"), Qt::CaseInsensitive) == 0;
    };
    // Looked up in a pass of its own because the flag may stand after NAZWA in the table, while it
    // has to be known when NAZWA is written.
    QString promotion;
    for (const auto& [name, kind] : columns)
        if (isPromotion(name)) promotion = name;
    for (const auto& [name, kind] : columns) {
        all << quoted(name);
        // The promotion flag of product groups is written, right after the
        // name, only where the groups are numbered.
        if (isPromotion(name)) continue;
        if (!fb::isPlainIdentifier(name)) continue; // no parameter can carry it
        write(name);
        if (numberedGroups() && !promotion.isEmpty() &&
            name.compare(QStringLiteral("NAZWA"), Qt::CaseInsensitive) == 0)
            write(promotion);
    }
    ownRowCondition_ = rowCondition_.isEmpty();
    QString row = rowCondition_;
    QString del = deleteCondition_;
    // For KRAJ this gives WHERE "KOD_KRAJU"=:OLD_KOD_KRAJU, used for both updating and deleting. A
    // key name that cannot be a parameter gives no condition, and then the update and delete texts
    // stay empty instead of touching the whole table.
    if (ownRowCondition_) {
        const bool plain = fb::isPlainIdentifier(rowKey_);
        row = plain ? QStringLiteral(" WHERE ") + quoted(rowKey_) + QStringLiteral("=:OLD_") + rowKey_
                    : QString();
        del = row;
    }
    const QString t = quoted(table_);
    insertSql_ = QStringLiteral("INSERT INTO ") + t + u'(' + written.join(u',') + QStringLiteral(")VALUES(") +
                 params.join(u',') + u')';
    modifySql_ = row.isEmpty()
                     ? QString()
                     : QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + sets.join(u',') + row;
    deleteSql_ = del.isEmpty() ? QString() : QStringLiteral("DELETE FROM ") + t + del;
    refreshSql_ = ownRowCondition_ && !row.isEmpty()
                      ? QStringLiteral("Select * from  ") + t + QStringLiteral(" where  ") + quoted(rowKey_) +
                            QStringLiteral("=:") + rowKey_
                      : QString();
    selectSql_ = QStringLiteral("Select ") + all.join(u',') + QStringLiteral(" from ") + t;
    const QString where = whereText();
    if (!where.isEmpty()) selectSql_ += QStringLiteral(" WHERE ") + where;
    // Numbered groups are text holding numbers: they sort by their value.
    if (numberedGroups() && sortColumn_.compare(QStringLiteral("GRUPA"), Qt::CaseInsensitive) == 0)
        selectSql_ += QStringLiteral(" ORDER BY CAST(\"GRUPA\" AS INTEGER)");
    else if (!sortColumn_.isEmpty())
        selectSql_ += QStringLiteral(" ORDER BY ") + quoted(sortColumn_.toUpper());
}

// Builds everything again on each call, since the filter, the sort column or the table may have
// changed. The write statements are set before the list opens, and a refusal by the server is
// thrown to the caller.
void TDictionaryEditor::OpenList() {
    list_.close();
    buildStatements(tableColumns());
    data::OwnedList::Params params;
    for (const auto& [name, value] : restrictionParams_)
        params.append({name, value});
    params += filter_.params;
    data::DataSet& ds = list_.dataSet();
    ds.setInsertSql(insertSql_);
    ds.setModifySql(modifySql_);
    ds.setDeleteSql(deleteSql_);
    list_.openOrThrow(selectSql_, params);
}

// Replaces the earlier filter instead of adding to it. Blank text or an unknown column leaves no
// filter, so all rows within the key's restriction come back. The column is looked up in the
// current list, before it is opened again.
void TDictionaryEditor::SetFilter(const QString& column, const QString& text) {
    filter_ = {};
    if (!text.trimmed().isEmpty()) {
        if (const data::Field* f = list().findField(column))
            filter_ = data::BuildFieldFilter(f->name, f->kind, text.trimmed(), QStringLiteral("="));
    }
    OpenList();
}

void TDictionaryEditor::SortBy(const QString& column) {
    const int i = list().fieldIndex(column);
    if (i < 0) return;
    const QString name = list().field(i).name;
    // Remembers the current row by its key, because opening the list again loses the position.
    // rowKey_ itself does not follow the new sort column; otherwise updates and deletes would
    // address rows by a column that need not be unique.
    const fb::Value key = rowKey_.isEmpty() || list().fieldIndex(rowKey_) < 0 || list().isEmpty()
                              ? fb::Value()
                              : list().value(rowKey_);
    sortColumn_ = name;
    OpenList();
    if (!key.isNull() && !rowKey_.isEmpty()) {
        data::LocateOptions o;
        o.caseInsensitive = true;
        list().locate(rowKey_, {key}, o);
    }
}

// Searches the column the list is sorted by, and moves to the row it finds. The type of that
// column decides how the text is read.
TDictionaryEditor::SearchResult TDictionaryEditor::Search(const QString& text) {
    const data::Field* f = list().findField(sortColumn_);
    if (!f || !list().active()) return SearchResult::NotFound;
    // With rows "Ka" and "Kc", searching "K" finds "Ka", while "Kb" stops on "Kc" and answers
    // Greater.
    if (data::isTextKind(f->kind)) {
        data::LocateOptions o;
        o.partialKey = true;
        if (list().locate(f->name, {fb::Value(text)}, o)) return SearchResult::Found;
        // No row starts with the text: the first greater value, else the last row.
        for (list().first(); !list().eof(); list().next()) {
            if (list().value(f->name).toString() > text) return SearchResult::Greater;
        }
        list().last();
        return SearchResult::Greater;
    }
    // Text that is not a whole number is searched for as 0.
    if (data::isIntegerKind(f->kind))
        return list().locate(f->name, {fb::Value(intOrZero(text))}) ? SearchResult::Found
                                                                    : SearchResult::NotFound;
    // The remaining types are compared as decimal numbers; text that cannot be read as one finds
    // nothing.
    const auto number = core::Decimal::parse(text.trimmed());
    if (!number) return SearchResult::NotFound;
    return list().locate(f->name, {fb::Value(number->toDouble())}) ? SearchResult::Found
                                                                   : SearchResult::NotFound;
}

// Leaves the new row unposted for the user to fill in. The helper skips columns that the table
// does not have, so the same code serves every key.
void TDictionaryEditor::NewRow() {
    list().append();
    auto set = [&](const char* field, const fb::Value& v) {
        if (list().fieldIndex(QString::fromLatin1(field)) >= 0)
            list().setValue(QString::fromLatin1(field), v);
    };
    set("WYBOR", 0);
    // The restricting columns are hidden from the user. Without these values the new row would not
    // belong to the contractor or type shown and would drop out of the list when it is read again.
    if (table_ == u"SLOW_KASY") set("KOD", contractor_);
    if (table_ == u"SLOW_IH" && !fixed_.isEmpty()) set("TYP", dictionaryType_);
}

// An edit still open is posted first, and a refusal there stops the new group before a number is
// taken.
bool TDictionaryEditor::NewNumberedGroup() {
    if (!Post()) return false;
    QString group;
    try {
        group = NextProductGroupNumber(db_, core::ParamStore().GoodsGroupLength());
        list().append();
        if (list().fieldIndex(QStringLiteral("WYBOR")) >= 0) list().setValue(QStringLiteral("WYBOR"), 0);
        list().setValue(QStringLiteral("GRUPA"), group);
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return false;
    }
    if (!Post()) {
        // A refused row is taken back, so that no half-made group stays in the list.
        if (list().state() != data::DataSet::State::Browse) list().cancel();
        return false;
    }
    // Opening again puts the new group in its sorted place, and the locate below returns to it.
    OpenList();
    list().locate(QStringLiteral("GRUPA"), {fb::Value(group)});
    return true;
}

bool TDictionaryEditor::ComputeMarketEntry() {
    if (core::interaction().question(QStringLiteral("Obliczyć datę wejścia na rynek"), QString(),
                                     {core::Answer::Yes, core::Answer::No}, core::Answer::Yes,
                                     core::Answer::No) != core::Answer::Yes) {
        OpenList();
        return false;
    }
    // A refused edit shows its message here and is dropped on the next line, so the calculation
    // goes on with what is stored in the database.
    Post();
    if (list().state() != data::DataSet::State::Browse && list().active()) list().cancel();
    const QString month =
        core::g().ActiveMonth.isEmpty() ? core::ParamStore().ActiveMonth() : core::g().ActiveMonth;
    bool done = false;
    core::interaction().waitOpen(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
    try {
        // The year is the third to sixth characters of the month: "052023" gives 2023.
        ComputeMarketEntryDates(db_, month.mid(2, 4).toInt());
        done = true;
    } catch (const fb::Error& e) {
        // The waiting window is closed before the message appears, and the list is opened again
        // after a failure as well.
        core::interaction().waitClose();
        core::interaction().message(e.text());
        OpenList();
        return false;
    }
    core::interaction().waitClose();
    OpenList();
    return done;
}

// Answers true when there is nothing to post, so callers can use it freely before another step.
// After a refusal the row is not cancelled here; that is left to the caller, and the user can
// still correct the entry.
bool TDictionaryEditor::Post() {
    if (list().state() != data::DataSet::State::Edit && list().state() != data::DataSet::State::Insert)
        return true;
    try {
        list().post();
        return true;
    } catch (const fb::Error& e) {
        core::interaction().message(e.hasCode(UniqueKeyViolationDictionaryEditor)
                                        ? QStringLiteral("Taki rekord już istnieje ")
                                        : e.text());
        return false;
    }
}

// False stands for three cases: no current row, a declined question and a refusal by the server,
// and only the last shows a message.
bool TDictionaryEditor::Delete() {
    if (!list().active() || list().isEmpty()) return false;
    if (core::interaction().question(QStringLiteral("Skasowac ten rekord: "), QString(),
                                     {core::Answer::Yes, core::Answer::No}, core::Answer::Yes,
                                     core::Answer::No) != core::Answer::Yes)
        return false;
    try {
        list().remove();
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return false;
    }
    return true;
}

// The choice is handed over through the globals: the text in ExportFileName and, where the table
// has ID_SZABLON, its number in SharedNumber. Without that column SharedNumber keeps its earlier
// value.
bool TDictionaryEditor::Pick() {
    if (!pickable() || !list().active() || list().isEmpty()) return false;
    core::Globals& g = core::g();
    g.ExportFileName = list().value(QStringLiteral("TRESC")).toString();
    if (list().fieldIndex(QStringLiteral("ID_SZABLON")) >= 0)
        g.SharedNumber = static_cast<int>(list().value(QStringLiteral("ID_SZABLON")).toInt());
    return true;
}

// Lifts the contractor restriction of STANY_MIN, as "0" makes SetUp() skip it. The filter and a
// changed sort column are reset too.
void TDictionaryEditor::ShowAll() {
    core::g().HandoverText = QStringLiteral("0");
    SetUp();
}

// Tries to save an open edit; if it is refused, the message is shown, the change is dropped and
// the list closes all the same.
void TDictionaryEditor::Close() {
    if (list().state() == data::DataSet::State::Edit || list().state() == data::DataSet::State::Insert)
        Post();
    if (list().state() != data::DataSet::State::Browse && list().active()) list().cancel();
    list_.close();
}

// ---- CSV import of minimum stock levels ----

CsvImportResult ImportMinimumStockLines(fb::Database& db, const QStringList& lines) {
    // All lines share one transaction, committed only after the last of them. A bad line returns
    // before the commit, so r.rows may then count lines that were run but not kept.
    CsvImportResult r;
    fb::Transaction tr(db);
    tr.start();
    fb::Query q(db, tr);
    // Without a MATCHING clause the server finds the row by the table's primary key: an existing
    // row gets the new level, otherwise one is added.
    q.setSql(QStringLiteral("update or insert into STANY_MIN (kod,asort,stan_min)values(:ko,:aso,:sm)"));
    try {
        for (int i = 0; i < lines.size(); ++i) {
            // Counted from 1 and set before the line is read, so both a bad value and a refusal by
            // the server name the right line.
            r.line = i + 1;
            const QString& line = lines.at(i);
            const qsizetype first = line.indexOf(u';');
            bool ok = false;
            // A line without a semicolon leaves ok false and is refused like a code that is not a
            // number. This includes an empty line in the middle of the file.
            const int code = first < 0 ? 0 : line.left(first).trimmed().toInt(&ok);
            if (!ok) {
                r.error = QStringLiteral("kod kontrahenta nie jest liczbą");
                return r;
            }
            // "12;A1;5" gives code 12, item "A1" and stock 5. Only the first 50 characters after
            // the code are read, so the item and the level must fit in them together. The item is
            // not trimmed, and blanks around it are stored.
            const QString rest = line.mid(first + 1).left(50);
            const qsizetype second = rest.indexOf(u';');
            const QString item = second < 0 ? rest : rest.left(second);
            const auto stock =
                second < 0 ? std::nullopt : core::Decimal::parse(rest.mid(second + 1).left(50).trimmed());
            if (!stock) {
                r.error = QStringLiteral("stan minimalny nie jest liczbą");
                return r;
            }
            q.setParam(QStringLiteral("ko"), fb::Value(code));
            q.setParam(QStringLiteral("aso"), fb::Value(item));
            q.setParam(QStringLiteral("sm"), fb::Value(*stock));
            q.execute();
            ++r.rows;
        }
        tr.commit();
    } catch (const fb::Error& e) {
        r.error = e.text();
        return r;
    }
    r.ok = true;
    r.line = 0;
    return r;
}

CsvImportResult ImportMinimumStockFile(fb::Database& db, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        CsvImportResult r;
        r.error = QStringLiteral("Nie można otworzyć pliku ") + path;
        return r;
    }
    // Lines ending in a carriage return and line feed lose the carriage return below; it would
    // otherwise stay at the end of the last value.
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    // A line break at the end of the file leaves an empty last element, which the import would
    // refuse as a bad line.
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return ImportMinimumStockLines(db, lines);
}

QString CsvImportMessage(const CsvImportResult& r) {
    if (r.line == 0) return r.error;
    return QStringLiteral("Błąd w linii %1 pliku: %2. Nic nie zostało dopisane.").arg(r.line).arg(r.error);
}

} // namespace masterdata
