#pragma once
// "TEST NA PODWOJONE DEKRETY": the decree lines of the active register and
// month written twice for one invoice position; the test runs each time the
// window is shown.

#include <QWidget>

#include <memory>

class QLabel;

namespace data {
class DataSet;
}
namespace registers::duplicates {
class DuplicateResult;
}
namespace widgets {
class DBGrid;
}

namespace registers {

class TfmTest2Dekr : public QWidget {
    Q_OBJECT
public:
    explicit TfmTest2Dekr(QWidget* parent = nullptr);
    ~TfmTest2Dekr() override;
    static TfmTest2Dekr* pokaz();
    static TfmTest2Dekr* instance();

    // Runs the test for the active register and month and shows the result.
    void RunTest();
    widgets::DBGrid* grid() const { return grid_; }
    data::DataSet& result();
    QLabel* registerLabel() const { return label1_; }

private:
    QLabel* label1_;
    widgets::DBGrid* grid_;
    std::unique_ptr<duplicates::DuplicateResult> result_;
};

} // namespace registers
