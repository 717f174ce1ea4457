#pragma once
// The list of class-7 accounts (KONTA7), edited in place.

#include <QDialog>
#include <memory>

namespace data {
class DataSet;
class OwnedList;
} // namespace data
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
    // Posts what is pending (each row is committed as it is posted).
    void Finish();
    data::DataSet& list();
    widgets::DBGrid* grid() const { return grid_; }

private:
    std::unique_ptr<data::OwnedList> list_;
    widgets::DBGrid* grid_;
};

} // namespace masterdata
