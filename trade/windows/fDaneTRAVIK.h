#pragma once
// "Hurtownia danych": the partner firm's cost centres, its chart of accounts
// and the map of the active month's ledger accounts onto it, edited in the
// grid (the map through its edit panel, with pickers on F2), a filter on the
// selected column, and the invoice corrections of the sibling trade program
// to look through. Modal; maximised whenever it becomes active.

#include "trade/mapping/WarehouseMapping.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QMenu;
class QTabBar;

namespace widgets {
class DBGrid;
class DBEdit;
} // namespace widgets
namespace ui {
class TDBSzukanie;
}

namespace trade {

class TfmDaneTRAVIK : public QDialog {
    Q_OBJECT
public:
    explicit TfmDaneTRAVIK(QWidget* parent = nullptr);
    ~TfmDaneTRAVIK() override;

    mapping::MappingTables& tables() { return tables_; }
    mapping::Tab tab() const;

    void PageControl1Change();
    // Enter in the filter edit.
    void ApplyFilter();
    // The popup's "Szukaj" on the corrections.
    void Search();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool finish();
    void showColumns();
    void showFilterLabel();
    void startPanel(bool append);
    void hidePanel();
    void deleteRow();
    void pick(int edit);
    void panelKey(int edit, QKeyEvent* k);

    mapping::MappingTables tables_;
    bool finished_ = false, picking_ = false;
    QTabBar* tabs_;
    widgets::DBGrid* grid_;
    QLabel *lbFiltr_, *lbF2_;
    QLineEdit* edFiltr_;
    QWidget* panel_;
    QList<widgets::DBEdit*> edits_;
    QMenu* popup_;
    ui::TDBSzukanie* search_;
    QString filterField_, searchField_;
};

} // namespace trade
