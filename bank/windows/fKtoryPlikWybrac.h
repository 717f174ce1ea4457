#pragma once
// "Który plik wybrać ?": the choice of a statement file for the cash
// report's import. The caller hands the file filter in through
// ImportFileFilter and gets the chosen path back in it (empty when none);
// in the import mode the folder is kept per workstation.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace bank {

class TfmKtoryPlikWybrac : public QDialog {
    Q_OBJECT
public:
    static void Pokaz(const QVariantList& args = {});
    explicit TfmKtoryPlikWybrac(QWidget* parent = nullptr);

    QLineEdit* edFileXml() const { return edFileXml_; }
    QPushButton* btnOpenDlg() const { return btnOpenDlg_; }
    QPushButton* btnCzytaj() const { return btnCzytaj_; }
    QPushButton* btnWyjscie() const { return btnWyjscie_; }
    // The file dialog's filter and initial folder, as FormShow set them.
    QString dialogFilter() const { return filter_; }
    QString initialDir() const { return initialDir_; }

    void FormShow();
    void btnOpenDlgClick();
    void btnCzytajClick();

private:
    QString filter_, initialDir_;
    QLineEdit* edFileXml_;
    QPushButton *btnOpenDlg_, *btnCzytaj_, *btnWyjscie_;
};

} // namespace bank
