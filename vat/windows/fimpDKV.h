#pragma once
// "Import DKV": fuel-card invoice workbooks into the sales register, the
// GTU_02 / split-payment marks, the invoice lines as stock lines; under the
// profile's SPX option "Import SPX" with its sales and purchase files.
// A window of its own, open once.

#include "vat/imports/FuelCardImport.h"

#include <QWidget>
#include <memory>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace data {
class DataSet;
}
namespace widgets {
class DBGrid;
}

namespace vat {

class TfimpDKV : public QWidget {
    Q_OBJECT
public:
    explicit TfimpDKV(QWidget* parent = nullptr);
    ~TfimpDKV() override;

    static void pokaz();

    QLineEdit* Edit1() const { return edit1_; }
    QLineEdit* Edit3() const { return edit3_; }
    QLineEdit* Edit4() const { return edit4_; }
    QPlainTextEdit* Memo1() const { return memo1_; }
    QPlainTextEdit* Memo2() const { return memo2_; }
    QProgressBar* Gauge1() const { return gauge_; }
    QLabel* Label2() const { return label2_; }
    QLabel* Label3() const { return label3_; }
    QLabel* Label4() const { return label4_; }
    widgets::DBGrid* XDBGrid1() const { return grid_; }
    QButtonGroup* rgS() const { return rgS_; }
    QPushButton* btnWskaz() const { return btnWskaz_; }
    QPushButton* btnWczytaj() const { return btnWczytaj_; }
    QPushButton* btnWeryfikuj() const { return btnWeryfikuj_; }
    QPushButton* btnPokaz() const { return btnPokaz_; }
    QPushButton* btnXls() const { return btnXls_; }
    QPushButton* btnPozycje() const { return btnPozycje_; }
    QPushButton* btnUsun() const { return btnUsun_; }

    // The button handlers.
    void WskazPlikClick();
    void WczytajPlikClick();
    void WeryfikujClick();
    void PokazPlikClick();
    void ZapiszXlsClick();
    void ZapiszPozycjeClick();
    void UsunPozycjeClick();

private:
    void takeSettings();
    vat::imports::ImportProgress progress();
    void showOutcome(const vat::imports::ImportOutcome& out);

    std::unique_ptr<vat::imports::FuelCardImport> import_;
    bool spx_ = false;
    QLineEdit *edit1_, *edit3_, *edit4_;
    QPlainTextEdit *memo1_, *memo2_;
    QProgressBar* gauge_;
    QLabel *label2_, *label3_, *label4_;
    widgets::DBGrid* grid_;
    QButtonGroup* rgS_ = nullptr;
    QPushButton *btnWskaz_, *btnWczytaj_, *btnWeryfikuj_, *btnPokaz_, *btnXls_, *btnPozycje_, *btnUsun_;
};

} // namespace vat
