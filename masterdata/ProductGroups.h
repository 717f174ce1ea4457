#pragma once
// The product-group options of the dictionary editor: automatic numbering of
// groups, the market-entry date of each group from the sales of three years,
// and the web-shop group panel (its placement, main groups, save and the
// group's picture).

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace fb {
class Database;
}

namespace masterdata {

// The pick list of the sales-type column: " " and three kinds padded to 18 characters.
QStringList ProductGroupSalesTypes();

// The next group number: the highest numeric GRUPA plus one (no rows or a
// blank result count as 0), padded with "0" to the goods-group length. A
// group that is not a number makes the server refuse (fb::Error).
QString NextProductGroupNumber(fb::Database& db, int length);

// The market-entry date of every group: the earliest sales date (TYPS 1)
// after 1990-01-01 in the warehouse tables of the year and the two before
// it. A group with no such date keeps DATA_WR; a missing year table is left
// out. One block with bound values in a transaction of its own; the years
// counted are answered (the server's refusal throws fb::Error).
QStringList ComputeMarketEntryDates(fb::Database& db, int year);
// The block for the given warehouse tables (names checked by the caller).
QString MarketEntryBlock(const QStringList& tables, int groupLength);

// Where the group panel stands: floating for "0", else left, top and height
// from the "."-separated fields (the height missing: defaultHeight).
struct GroupPanelPlacement {
    bool floating = false;
    int left = 0, top = 0, height = 0;
};
GroupPanelPlacement ParseGroupPanelPlacement(const QString& text, int defaultHeight);
constexpr int OpeningPanelHeight = 400;
constexpr int SavedPanelHeight = 274;

// The stored layout of the login (location UserLogin): the panel's position
// text (section "le_top", name the dictionary key, default "100.100.275")
// and the grid panel's width (section "split", name "GRUPYAS", default 600).
QString ReadGroupPanelPosition(const QString& key);
void WriteGroupPanelPosition(const QString& key, const QString& text);
int ReadGroupGridWidth();
void WriteGroupGridWidth(int width);

// The main groups as lines "grupaGL-lp-nazwa" in name order, each once;
// empty when the installation keeps no main groups.
QStringList MainGroupLines(fb::Database& db);
// Number and position of a main-group line (before the first "-", between the first and the second).
std::pair<int, int> MainGroupOfLine(const QString& line);

// The group panel's values.
struct GroupPanelValues {
    QString grupa, nazwa, typ, oldGrupa;
    int bezUpustu = 0, grupaGL = 0, grupaLP = 0, wwwTyp = 0, www = 0, wwwFiltr = 0;
};
// "Zapisz": an update-or-insert of the group in a transaction of its own,
// committed (the server's refusal throws fb::Error).
void SaveGroupPanel(fb::Database& db, const GroupPanelValues& v);

// The group's picture, by the group bound as a value.
void StoreGroupPicture(fb::Database& db, const QString& group, const QByteArray& bytes);
void ClearGroupPicture(fb::Database& db, const QString& group);
QByteArray ReadGroupPicture(fb::Database& db, const QString& group);
// True for a picture the window can show (JPG, BMP); a WMF file is kept but not shown.
bool IsDisplayablePicture(const QByteArray& bytes);

} // namespace masterdata
