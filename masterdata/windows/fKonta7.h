#pragma once
// The list of class-7 accounts (KONTA7), edited in place.

#include <QDialog>
#include <memory>

namespace data {
class DataSet;
}
namespace fb {
class Transaction;
}
namespace widgets {
class DBGrid;
}

namespace masterdata {

class TfmKonta7 : public QDialog {
    Q_OBJECT
public:
    explicit TfmKonta7(QWidget* parent = nullptr);
    ~TfmKonta7() override;
    // Shows the list modally; nothing when the list cannot be opened.
    static void Run();
    // Opens the list (making KONTA7 when an administrator opens it first).
    bool Open();
    // Posts what is pending and commits.
    void Finish();
    data::DataSet& list() { return *ds_; }
    widgets::DBGrid* grid() const { return grid_; }

private:
    std::unique_ptr<fb::Transaction> tr_;
    std::unique_ptr<data::DataSet> ds_;
    widgets::DBGrid* grid_;
};

} // namespace masterdata
