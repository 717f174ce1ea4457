#pragma once
// What the older balance and income statement windows share: the grid of
// one definition's rows with its navigator, the row editor on Insert and
// Enter, renumbering and copying a row, the take-over of the older programs'
// definitions while there are none, "Zapisz też do Excela" and the
// preparation of the statement.

#include "statements/older/dWydruki.h"

#include <QWidget>

class QBoxLayout;
class QCheckBox;
class QMenu;
class QPushButton;

namespace widgets {
class DBGrid;
}

namespace statements {

class OlderRowsWindow : public QWidget {
public:
    OlderRowsWindow(older::DefinitionSet set, int definition, QWidget* parent = nullptr);
    ~OlderRowsWindow() override;

    void InsertRow();
    void EditRow();
    void CopyCurrentRow();
    void PrepareStatement();

protected:
    // The request of the statement as the window's fields ask for it.
    virtual older::TdmWydruki::OlderRequest request() const = 0;
    // Where a subclass puts its own fields, above the grid.
    QBoxLayout* top() const { return top_; }
    QMenu* popup() const { return popup_; }
    older::DefinitionSet set() const { return set_; }
    int definition() const { return definition_; }

    bool eventFilter(QObject* o, QEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    older::DefinitionSet set_;
    int definition_;
    QBoxLayout* top_ = nullptr;
    widgets::DBGrid* grid_ = nullptr;
    QMenu* popup_ = nullptr;
    QCheckBox* spreadsheet_ = nullptr;
    QPushButton* prepare_ = nullptr;
    QPushButton* exit_ = nullptr;
};

} // namespace statements
