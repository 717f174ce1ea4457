#pragma once
// "Wybór faktur": which of one payee's open invoices a transfer pays and how
// much of each, and which sales invoices are offset against it. The window
// works on the two choice sets of the transfer data module and answers in
// core::g().EditedLineKey: 9 accepted (PickResult holds the account of the
// chosen invoices), 10 left.

#include <QDialog>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace widgets {
class DBGrid;
}

namespace transfers {

class TdmPrzelewy;

class TfmWybFaDoPrzel : public QDialog {
    Q_OBJECT
public:
    static constexpr int ResultAccepted = 9;
    static constexpr int ResultLeft = 10;

    explicit TfmWybFaDoPrzel(TdmPrzelewy& dm, QWidget* parent = nullptr);

    // Shows the window modally for the payee in ChosenContractorCode.
    static void Run(TdmPrzelewy& dm);

    QLineEdit* edSuma() const { return suma_; }
    QComboBox* cbkonta() const { return konta_; }
    QLabel* lblLiczba() const { return liczba_; }
    QLabel* lblSplit() const { return split_; }
    QLabel* lblTytul() const { return tytul_; }
    QGroupBox* pnlPotracenia() const { return potracenia_; }
    widgets::DBGrid* gridFaktury() const { return gridFaktury_; }

public slots:
    void btnRozdzielClick();
    void btnPrzydzielClick();
    void btnWyzerujClick();
    void btnZmienKontoClick();
    void btnZapamietajClick();
    void btnWyjscieClick();
    // Double click or Enter on an invoice to pay.
    void EditInvoiceRow();
    // Enter on an offset invoice: a row without an amount takes what is due and its VAT.
    void EditOffsetRow();
    // The sum, the count and the title preview afresh.
    void Recompute();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finish(int result);
    void showCurrentInvoice();
    bool splitTicked() const;
    void bulk(const std::function<void()>& change);

    TdmPrzelewy& dm_;
    int kod_ = 0;
    bool offsetsShown_ = false;
    bool bulk_ = false;
    QLabel* payee_;
    QLabel* nprzel_;
    QLabel* status_;
    QLineEdit* suma_;
    QComboBox* konta_;
    QLabel* liczba_;
    QLabel* split_;
    QGroupBox* preview_;
    QLabel* tytul_;
    QLabel* tooLong_;
    QGroupBox* potracenia_;
    widgets::DBGrid* gridFaktury_;
    widgets::DBGrid* gridPotracenia_;
};

} // namespace transfers
