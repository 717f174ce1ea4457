#pragma once
// "Forma zapłaty": the payment forms in the module's dictionary table, with
// the legend of the kinds of payment.

#include <QDialog>

namespace widgets {
class DBGrid;
}

namespace masterdata {

class TdmFBKartoteki;

class TfmFZAPL : public QDialog {
    Q_OBJECT
public:
    explicit TfmFZAPL(TdmFBKartoteki& md, QWidget* parent = nullptr);
    ~TfmFZAPL() override;
    static void Run();
    widgets::DBGrid* grid() const { return grid_; }
    // Commits and closes the list.
    void Finish();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TdmFBKartoteki& md_;
    widgets::DBGrid* grid_;
    bool finished_ = false;
};

} // namespace masterdata
