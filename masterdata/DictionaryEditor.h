#pragma once
// The dictionary editor by table key: one list over one of a fixed set of
// small dictionary tables, its statements built from the key's rules and the
// table's own columns (quoted, every value bound), the search, the column
// filter, the sort by a column, new-row values, the pick of a text, and the
// CSV import of minimum stock levels.

#include "platform/data/DataSet.h"
#include "platform/data/FieldFilter.h"
#include "platform/data/OwnedList.h"

#include <QStringList>
#include <memory>

namespace masterdata {

// The keys the editor serves, in the order of their rules.
const QStringList& DictionaryKeys();
bool IsDictionaryKey(const QString& key);

class TDictionaryEditor {
public:
    explicit TDictionaryEditor(fb::Database& db);
    ~TDictionaryEditor();
    TDictionaryEditor(const TDictionaryEditor&) = delete;
    TDictionaryEditor& operator=(const TDictionaryEditor&) = delete;

    // Set-up by key from the globals (DictionaryTable, InfoMessage,
    // ChoiceContext, SharedNumber, HandoverText), then the list opened.
    // A key outside the list throws std::invalid_argument.
    void SetUp();

    // Each row posted or deleted is committed by a save of its own.
    data::DataSet& list() { return list_.dataSet(); }
    const QString& table() const { return table_; }
    const QString& caption() const { return caption_; }
    const QString& sortColumn() const { return sortColumn_; }
    const QString& rowKey() const { return rowKey_; }
    // The statements of the open list.
    const QString& selectSql() const { return selectSql_; }
    const QString& insertSql() const { return insertSql_; }
    const QString& modifySql() const { return modifySql_; }
    const QString& deleteSql() const { return deleteSql_; }
    const QString& refreshSql() const { return refreshSql_; }
    // Columns the grid hides.
    const QStringList& hiddenColumns() const { return hidden_; }
    // SLWTRESC and SLFVTRESC hand a chosen text back.
    bool pickable() const;
    // STANY_MIN: the CSV import and "Pokaż wszystko".
    bool minimumStock() const { return table_ == u"STANY_MIN"; }
    // Product groups numbered by the program and sorted by number (UsesProductCollections).
    bool numberedGroups() const;
    // Product groups with the web-shop panel and pictures (UsesWebShopColumns).
    bool webShopGroups() const;

    // Opens the list afresh with the restrictions, the filter and the sort column.
    void OpenList();
    // The column filter for the typed text ("=" on the column); empty text clears it.
    void SetFilter(const QString& column, const QString& text);
    // Sorts by a column of the list; the current row is found again.
    void SortBy(const QString& column);

    enum class SearchResult { Found, Greater, NotFound };
    // Searches the sort column; Greater: no row starts with the text and the
    // cursor stands on the first greater value (or the last row).
    SearchResult Search(const QString& text);

    // Appends a row with the key's values (the contractor code, the type).
    void NewRow();
    // Posts a pending edit: a duplicate key is shown ("Taki rekord już
    // istnieje "), other refusals with the server's text; the row stays in
    // editing (false).
    bool Post();
    // A numbered group: the next number posted at once, the list reopened
    // and standing on it. The server's refusal is shown (false).
    bool NewNumberedGroup();
    // "Oblicz datę wejścia na rynek": asks first (No only reopens the list),
    // posts a pending edit, computes the market-entry dates for
    // the active year under a wait note and reopens the list, also after a
    // refusal, which is shown. True when the dates were computed.
    bool ComputeMarketEntry();
    // Asks "Skasowac ten rekord: " and deletes.
    bool Delete();
    // The pick: TRESC into ExportFileName, ID_SZABLON into SharedNumber when the table has it.
    bool Pick();
    // "Pokaż wszystko": HandoverText "0" and the set-up again.
    void ShowAll();
    // Posts a pending edit and closes the list.
    void Close();

private:
    void buildStatements(const std::vector<std::pair<QString, fb::ColumnKind>>& columns);
    std::vector<std::pair<QString, fb::ColumnKind>> tableColumns();
    QString whereText() const;

    fb::Database& db_;
    data::OwnedList list_;
    QString table_, caption_, sortColumn_, rowKey_;
    QString rowCondition_, deleteCondition_;
    bool ownRowCondition_ = false;
    QString fixed_, caller_;
    fb::Params restrictionParams_;
    data::FieldFilter filter_;
    QStringList hidden_;
    int dictionaryType_ = 0;
    int contractor_ = 0;
    QString selectSql_, insertSql_, modifySql_, deleteSql_, refreshSql_;
};

// The CSV import of minimum stock levels: lines "code;item;minimum" (the
// minimum with a decimal comma), each an update-or-insert of STANY_MIN, all
// in one transaction. A line that does not read (a header line too) stops
// the import, which is then rolled back; line is its 1-based number.
struct CsvImportResult {
    bool ok = false;
    int rows = 0;
    int line = 0;
    QString error;
};
CsvImportResult ImportMinimumStockLines(fb::Database& db, const QStringList& lines);
CsvImportResult ImportMinimumStockFile(fb::Database& db, const QString& path);
// The message for a failed import.
QString CsvImportMessage(const CsvImportResult& r);

} // namespace masterdata
