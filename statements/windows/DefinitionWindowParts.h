#pragma once
// What the definition windows share: the main connection their lists read,
// the way a refusal of the database is shown, and the indicator trees.

#include <QList>
#include <exception>
#include <functional>
#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QWidget;
class QTreeWidget;

namespace fb {
class Database;
}
namespace data {
class DataSet;
}

namespace statements {

fb::Database& definitionDatabase();
// Shows a database error's text; any other exception goes on.
void showDefinitionError(const std::exception& e);

// The hourglass and the disabled buttons while work runs, given back however it ends.
class BusyButtons {
public:
    explicit BusyButtons(std::initializer_list<QPushButton*> buttons);
    ~BusyButtons();
    BusyButtons(const BusyButtons&) = delete;
    BusyButtons& operator=(const BusyButtons&) = delete;

private:
    QList<QPushButton*> buttons_;
};

// The first/prior/next/last buttons ("nb0" to "nb3") over the rows the
// callback gives at the time of the click, with a stretch after them.
QHBoxLayout* RowNavigator(QWidget* owner, const std::function<data::DataSet&()>& rows);

namespace indicators {
struct TreeRow;
}
// Fills the tree with the rows (each under its parent), expanded, with the
// row of selectKey current; each node keeps its key and number.
void FillIndicatorTree(QTreeWidget* tree, const QList<indicators::TreeRow>& rows, int selectKey = 0);

} // namespace statements
