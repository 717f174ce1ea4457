#pragma once
// "Doczytywanie danych": a shop's export file read into this login's work
// rows. In the shop-chain mode the registers, the receipt customer and the
// FTP data come from the shop chosen in the company-shop list; in the plain
// mode they are typed and kept in the parameter store. One window at a time.

#include "trade/shopimport/ShopImport.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace widgets {
class DateEdit;
}

namespace trade {

class TfmSubiekt : public QWidget {
    Q_OBJECT
public:
    TfmSubiekt();
    ~TfmSubiekt() override;

    static TfmSubiekt* instance();
    static void Pokaz();

    void ChooseShop();   // "Wybór sklepu"
    void OpenShopList(); // "Wykaz sklepów"
    void ChooseFile();   // the button beside the file name
    void FetchFromFtp(); // "Pobierz plik z FTP": the chosen shop's file
    void Start();        // "Doczytanie danych"

private:
    void chooseRegister(const QString& kind, QSpinBox* into);
    shopimport::ImportRequest request() const;

    bool plain_;
    shopimport::Shop shop_;
    QPushButton *btnWybor_, *btnWykaz_, *btnStart_, *btnFtp_, *btnWyjscie_, *btnOpenDlg_;
    QLineEdit* fileName_;
    widgets::DateEdit *edOd_, *edDo_;
    QCheckBox *cbS_, *cbZ_, *cbK_, *cbRW_, *cbKO_;
    QSpinBox *edRejS_, *edRejZ_, *edKodPar_;
    QPushButton *btnH1_, *btnH2_;
    QGroupBox* rgFormat_;
    QButtonGroup* format_;
    QLabel *lbShop_, *lbInfo_;
};

} // namespace trade
