#pragma once
// "Import z ARBIGO": the four sources' settings, the files waiting in their
// folders, and their import. Open once.

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vat {

class TfmArbigo : public QWidget {
    Q_OBJECT
public:
    explicit TfmArbigo(QWidget* parent = nullptr);
    ~TfmArbigo() override;

    static void Pokaz();

    // Row i (W1 .. W4): sales register, purchase register, warehouse, folder.
    QLineEdit* edRs(int i) const { return rs_[i]; }
    QLineEdit* edRz(int i) const { return rz_[i]; }
    QLineEdit* edMag(int i) const { return mag_[i]; }
    QLineEdit* edSc(int i) const { return sc_[i]; }
    QListWidget* lbPliki() const { return files_; }
    QComboBox* cbRejestry() const { return registers_; }
    QLabel* lbStatus() const { return status_; }
    QPushButton* btnPokaz() const { return btnPokaz_; }
    QPushButton* bImport() const { return bImport_; }
    QPushButton* Button3() const { return button3_; }
    QPushButton* BtnClose() const { return btnClose_; }

    void btnPokazClick();
    void bImportClick();
    void Button3Click();

protected:
    void changeEvent(QEvent* e) override;

private:
    void loadSettings();

    QLineEdit *rs_[4], *rz_[4], *mag_[4], *sc_[4];
    QListWidget* files_;
    QComboBox* registers_;
    QLabel* status_;
    QPushButton *btnPokaz_, *bImport_, *button3_, *btnClose_;
    bool importing_ = false;
    bool leftForDialog_ = false;
};

} // namespace vat
