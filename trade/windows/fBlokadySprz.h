#pragma once
// "Blokady sprzedaży": the sales blocks of customers with overdue invoices,
// one row per customer and block date over the customer's invoices; a new
// computation for a date, the lift, the "told" mark, the deletions, the
// printout and the group text files, and the customer's payment balance.
// One window at a time.

#include "trade/blocks/BlocksPrintout.h"

#include <QWidget>

class QAction;
class QButtonGroup;
class QLabel;
class QPushButton;

namespace widgets {
class DBGrid;
}
namespace ui {
class TIBDBGridPopupMenu;
}

namespace trade {

class TfmBlokadySprz : public QWidget {
    Q_OBJECT
public:
    TfmBlokadySprz();
    ~TfmBlokadySprz() override;

    static TfmBlokadySprz* instance();
    static void Pokaz();

    blocks::BlockList& list() { return list_; }
    blocks::BlockView view() const;
    blocks::BlockOrder order() const;

    // Rebuilds both lists (the rights and the view decide what is enabled).
    void RefreshBlockList();
    void ComputeBlocks();      // "Ustal nowe blokady"
    void LiftBlock();          // "Odwołaj blokadę"
    void MarkTold();           // "Kontrahent został poinformowany"
    void DeleteBlock();        // "Kasuj rekord"
    void DeleteLiftedBlocks(); // "Usuń pozycje zdjętych blokad "
    void ShowBalance();        // "Bilans płatniczy kontrahenta"
    void OpenInvoice();        // Enter in the invoice list
    void PrintBlocks(blocks::PrintMode mode);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void shapeColumns();
    void showCurrent();
    bool askDate(const QString& caption, const QDate& proposed, bool wide, QDate& chosen);

    blocks::BlockList list_;
    blocks::GroupNames groupNames_;
    bool shown_ = false;
    QButtonGroup *rg1_, *rg2_;
    widgets::DBGrid *grid1_, *grid2_;
    QLabel *saldo_, *phone_;
    QPushButton *btnBlokuj_, *btnOdwolaj_, *btnWydruk_, *btnPliki_;
    ui::TIBDBGridPopupMenu* popup_;
    QAction *told_, *deleteLifted_, *deleteBlock_, *balance_;
};

} // namespace trade
