#pragma once
// "Przeniesienie sald na następny miesiąc": carries the active period's
// balances into the next period's opening lines and shows the sums carried;
// "Pokaż bilansowanie rejestrów" lists the registers that do not balance.

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace ledger {

class TfmEndMca : public QWidget {
    Q_OBJECT
public:
    TfmEndMca();
    ~TfmEndMca() override;

    static TfmEndMca* Pokaz();
    static TfmEndMca* instance();

    QPushButton* btnStart() const { return start_; }
    QPushButton* btnRoznice() const { return differences_; }
    QRadioButton* RG1(int i) const { return target_[i]; }
    QCheckBox* cb47() const { return cb47_; }
    QCheckBox* cb5() const { return cb5_; }
    QCheckBox* cbKorekta() const { return corrections_; }
    QPlainTextEdit* accountList() const { return list_; }
    QWidget* accountPanel() const { return listPanel_; }
    QWidget* resultPanel() const { return result_; }
    QLineEdit* eKonto() const { return prefix_; }
    QLabel* sums() const { return sums_; }

    void btnStartClick();
    void btnRozniceClick();
    void RG1Click();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QPushButton* start_;
    QPushButton* exit_;
    QPushButton* differences_;
    QRadioButton* target_[2];
    QCheckBox* cb47_;
    QCheckBox* cb5_;
    QCheckBox* corrections_;
    QPlainTextEdit* list_;
    QWidget* listPanel_;
    QWidget* yearEnd_;
    QWidget* result_;
    QLineEdit* prefix_;
    QLabel* sums_;
    bool running_ = false;
};

} // namespace ledger
