#pragma once
// The management costs of the department cost analysis: the accounts (or
// masks) whose balance they are and the fixed percentage of each department,
// edited in two grids (Insert adds a row, Delete removes one) and written
// when "&Zapisz" is pressed.

#include <QDialog>
#include <memory>

namespace data {
class DataSet;
}
namespace widgets {
class DBGrid;
}

namespace statements {

class TfmAKDzKoszty : public QDialog {
public:
    explicit TfmAKDzKoszty(QWidget* parent = nullptr);
    ~TfmAKDzKoszty() override;

    // Shows the editor modally.
    static void Edit();
    void Save();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::unique_ptr<data::DataSet> accounts_, keys_;
    widgets::DBGrid* accountGrid_ = nullptr;
    widgets::DBGrid* keyGrid_ = nullptr;
};

} // namespace statements
