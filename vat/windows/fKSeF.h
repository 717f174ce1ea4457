#pragma once
// "KSeF: Wczytywanie faktur": fetches the next answer of the e-invoice
// library (a status of an own sales invoice or an incoming invoice read into
// FA_KSEF), lists the documents read with their lines, maps the suppliers'
// goods to own goods, confirms a document and writes it into the purchase
// register and the warehouse (vat/ksef).

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace widgets {
class DBGrid;
}
namespace vat::ksef {
class KsefList;
class KsefSession;
} // namespace vat::ksef

namespace vat {

class TfmKSeF : public QDialog {
    Q_OBJECT
public:
    explicit TfmKSeF(QWidget* parent = nullptr);
    ~TfmKSeF() override;

    // Shows the window modally, maximised, and frees it when it closes.
    static void Pokaz();

    QLabel* lblStatus() const { return status_; }
    QLabel* lblPlik() const { return fileInfo_; }
    QPlainTextEdit* Memo1() const { return memo_; }
    QLineEdit* edRej() const { return register_; }
    QLineEdit* edMagazyn() const { return warehouse_; }
    QLineEdit* edKierunek() const { return direction_; }
    QLineEdit* edSymbolKlienta() const { return theirCode_; }
    QLineEdit* edNazwaKlienta() const { return theirName_; }
    QLineEdit* edSymbolNasz() const { return ownCode_; }
    QLineEdit* edNazwaNasza() const { return ownName_; }
    QWidget* pnPrzypisz() const { return panel_; }
    widgets::DBGrid* gridFaktury() const { return documentsGrid_; }
    widgets::DBGrid* gridPozycje() const { return linesGrid_; }
    widgets::DBGrid* gridAsortyment() const { return goodsGrid_; }
    ksef::KsefSession& session() { return *session_; }

    void btnCzytajClick();
    void OpenInvoices();
    void OpenInvoiceLines();
    void LineChosen();
    void FilterGoods(const QString& code, const QString& name);
    void GoodsChosen();
    void Button3Click(); // "Przypisz asortyment"
    void Button2Click(); // "Zapisz w bazie"
    void bOdbiorClick(); // "Potwierdź"
    void Button1Click(); // "Nazwy Obce"

protected:
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showLog();
    void loadSettings();
    void saveSettings();
    void pickWarehouse(QLineEdit* edit, QLabel* name, const QString& kind);
    QString documentText(const QString& field) const;

    std::unique_ptr<ksef::KsefSession> session_;
    std::unique_ptr<ksef::KsefList> documents_, lines_, goods_;
    int lastLine_ = -1;
    QTabWidget* pages_;
    QLineEdit* folder_;
    QLineEdit* readRegister_;
    QLabel* status_;
    QLabel* fileInfo_; // which file was read and what it gave
    QPlainTextEdit* memo_;
    widgets::DBGrid* documentsGrid_;
    widgets::DBGrid* linesGrid_;
    widgets::DBGrid* goodsGrid_;
    QWidget* panel_;
    QLineEdit* theirCode_;
    QLineEdit* theirName_;
    QLineEdit* ownCode_;
    QLineEdit* ownName_;
    QLineEdit* register_;
    QLineEdit* warehouse_;
    QLineEdit* direction_;
    QLabel* warehouseName_;
    QLabel* directionName_;
    QLabel* f2Hint_;
};

} // namespace vat
