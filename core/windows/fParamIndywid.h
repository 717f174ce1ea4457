#pragma once
// "Parametry ": the logged operator's own settings — the main window's
// colour, the row-visibility switch of register entry, the e-mail method and
// the cash-entry lock of the active month — with the register locks and the
// last cash document numbers.

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace admin {

class TCounterRows;

class TfmParamIndywid : public QDialog {
    Q_OBJECT
public:
    explicit TfmParamIndywid(QWidget* parent = nullptr); // FormCreate
    ~TfmParamIndywid() override;
    static void Pokaz();

    void FormShow();
    void FormClose();
    void btnBlokRejClick();
    void btnNrKpKwClick();
    void BitBtn2Click();
    TCounterRows& Counters() { return *counters_; }

    QComboBox* cbKolorTla = nullptr;
    QCheckBox* cbSterujVisible = nullptr;
    QComboBox* rgEmail = nullptr; // hidden: its value is only read and written back
    QCheckBox* cbBlokadaKas = nullptr;
    QPushButton* btnBlokRej = nullptr;
    QPushButton* btnNrKpKw = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QWidget* PanelLiczniki = nullptr;

protected:
    void done(int r) override;

private:
    std::unique_ptr<TCounterRows> counters_;
    bool cashLockAtShow_ = false;
    bool shown_ = false;
    bool closed_ = false;
};

} // namespace admin
