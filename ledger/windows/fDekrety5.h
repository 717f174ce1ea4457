#pragma once
// "DEKRETOWANIE ZESPOŁU 5": spreads a class-4 amount over the class-5
// accounts of the posting module's work set. Only the amounts are typed;
// "&Zapamiętaj" accepts (after a warning when the class-5 sum differs from
// Class4Total), "&Rezygnacja" cancels.

#include <QDialog>

class QLabel;
class QPushButton;

namespace widgets {
class DBGrid;
}

namespace ledger {

class TdmAutoKsiegowanie;

class TFmDekrety5 : public QDialog {
    Q_OBJECT
public:
    explicit TFmDekrety5(TdmAutoKsiegowanie& module, QWidget* parent = nullptr);
    widgets::DBGrid* grid() const { return grid_; }
    QPushButton* btnZapamietaj() const { return save_; }
    // Shows the dialog modally; true when accepted.
    static bool Run(TdmAutoKsiegowanie& module);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void showClass4Amount();
    void trySave();
    TdmAutoKsiegowanie& module_;
    widgets::DBGrid* grid_;
    QLabel* class4_;
    QPushButton* save_;
};

} // namespace ledger
