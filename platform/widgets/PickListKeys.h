#pragma once
// The keys every pick list answers alike: Enter on the list chooses, Esc on
// the list gives up, Enter in the search box searches (or filters) by what
// was typed, Down in the search box goes to the list when asked, and a key of
// the window (F2 in most lists) puts the cursor in the search box. A list
// whose window has other keys of its own keeps its own filter for those.

#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

namespace widgets {

struct PickListKeys {
    QWidget* list = nullptr;                  // the grid's view or the list widget
    QLineEdit* search = nullptr;              // may be none
    std::function<void()> choose;             // Enter on the list; none: the key goes on
    std::function<void()> cancel;             // Esc on the list; none: the key goes on
    std::function<void(const QString&)> find; // Enter in the search box, with its text
    int focusSearchKey = 0; // a key (without Ctrl or Alt) anywhere in the window that moves to the search box
                            // (Qt::Key_F2); 0 none
    bool downToList = false; // Down in the search box moves to the list
};

class PickListKeyFilter : public QObject {
public:
    // Installs itself on the list, the search box and the window holding the list.
    explicit PickListKeyFilter(PickListKeys keys);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PickListKeys keys_;
    QWidget* window_ = nullptr;
};

// Installs the filter; it lives as long as the list's window.
PickListKeyFilter* InstallPickListKeys(PickListKeys keys);

} // namespace widgets
