#pragma once
// The context menu of a data grid: filtering, sorting, searching and the
// font size. Windows may put items of their own into it; the menu's items
// then follow them after a separator.

#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"

#include <QMenu>
#include <QPointer>
#include <initializer_list>

namespace ui {

enum TPozycjaMenu {
    pmFiltruj = 0,               // "Filtruj..."
    pmFiltrujAktywnaKomorke = 1, // "Filtruj według aktywnej komórki"
    pmSortuj = 2,                // "Sortuj"
    pmSortujAktywnaKolumne = 3,  // "Sortuj aktywną kolumnę"
    pmSortujDowolnieQuery = 4,   // "Sortuj dowolnie..."
    pmSzukaj = 5,                // "Szukaj..."
    pmSzukajPoIndeksie = 6,      // "Szukaj po indeksie..."
    pmRozmiarCzcionki = 7        // "Rozmiar czcionki"
};

class TPozycjeMenu {
public:
    TPozycjeMenu() = default;
    TPozycjeMenu(std::initializer_list<TPozycjaMenu> items) {
        for (auto i : items)
            bits_ |= 1u << i;
    }
    bool contains(TPozycjaMenu p) const { return (bits_ >> p) & 1u; }
    bool operator==(const TPozycjeMenu&) const = default;

private:
    unsigned bits_ = 0;
};

class TIBDBGridPopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit TIBDBGridPopupMenu(QWidget* parent = nullptr);
    ~TIBDBGridPopupMenu() override;

    // The grid served; this menu becomes its context menu.
    void setDBGrid(widgets::DBGrid* grid);
    widgets::DBGrid* dbGrid() const { return grid_; }
    void setPozycjeMenu(const TPozycjeMenu& items);
    const TPozycjeMenu& pozycjeMenu() const { return items_; }

    // Prepares the items and shows the menu.
    void Popup(const QPoint& pos);
    // What Popup does before showing: rebuilds the sort submenu on first use,
    // rearranges the items, marks "Filtr aktywny" and refreshes the enabled states.
    void Prepare();
    // The action of "Szukaj...".
    bool Search();

    // The menu's own items.
    QMenu* SortMenu() const { return sortMenu_; }
    QMenu* FilterMenu() const { return filterMenu_; }
    QMenu* FontMenu() const { return fontMenu_; }
    QAction* item(TPozycjaMenu p) const;
    QAction* FiltrAktywny() const { return filtrAktywny_; }

private:
    void rebuildSortMenu();
    void rearrange();
    data::DataSet* dataSet() const;
    void sortActiveColumn();
    void sortFreely();
    void filterDialog();
    void filterByCell();
    void toggleFilter();
    void searchByKey();

    QPointer<widgets::DBGrid> grid_;
    TPozycjeMenu items_;
    bool rebuild_ = true;
    bool rearrange_ = true;

    QMenu* sortMenu_;
    QMenu* filterMenu_;
    QMenu* fontMenu_;
    QAction* sortuj_;
    QAction* sortujKolumne_;
    QAction* sortujDowolnie_;
    QAction* szukaj_;
    QAction* szukajPoIndeksie_;
    QAction* rozmiar_;
    QAction* filtruj_;
    QAction* filtrujDialog_;
    QAction* filtrujKomorke_;
    QAction* filtrAktywny_;
    QAction* separator_;
};

// Sorts a dataset's statement by the order text: the statement's own ORDER
// BY gives way to " ORDER BY " + order; the dataset reopens on the row that
// held the same value when the order is one field. On an error the
// statement is restored and reopened, and the answer is false.
bool SortQuery(data::DataSet& query, const QString& orderText);

} // namespace ui
