#pragma once
// "Importowanie wyciągu": one bank statement file as a batch of lines of the
// cash report that opened it. Shows the file, the current line's
// contractor, the batch's totals per side, the lines under a filter and
// the current line's allocations; reads the file again, deletes an
// allocation or the data read, and opens the posting definitions. Modal;
// the cash report hands its values over through the globals.

#include "bank/statements/StatementImport.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QGroupBox;

namespace data {
class DataSet;
}
namespace widgets {
class DBGrid;
}

namespace bank {

class TfmImportujWyciag : public QDialog {
    Q_OBJECT
public:
    static void Pokaz(const QVariantList& args = {});
    explicit TfmImportujWyciag(QWidget* parent = nullptr);
    ~TfmImportujWyciag() override;

    statements::StatementImport& import() { return *import_; }
    QLabel* lbPlikInfo() const { return lbPlikInfo_; }
    QLabel* lbNazwa() const { return lbNazwa_; }
    // The file's code page: chosen here ("wykryta" first), shown beside it.
    QComboBox* cbStronaKodowa() const { return cbStronaKodowa_; }
    QLabel* lbStronaKodowa() const { return lbStronaKodowa_; }
    // The batches of the file, one for each statement account of an MT940
    // file; shown when there are several. Choosing one shows it.
    QComboBox* cbPaczka() const { return cbPaczka_; }
    QLineEdit* edS(int i) const { return edS_[i - 1]; } // 1..6
    QGroupBox* rgCo() const { return rgCo_; }
    QRadioButton* rgCoItem(int i) const { return rgCoItems_[i]; }
    widgets::DBGrid* DBGrid1() const { return grid1_; }
    widgets::DBGrid* XDBGrid2() const { return grid2_; }
    data::DataSet& lines() const { return *lines_; }
    data::DataSet& allocations() const { return *allocations_; }
    QPushButton* BitBtn1() const { return btnRead_; }
    QPushButton* btnZaksieguj() const { return btnPost_; }
    QPushButton* BitBtn2() const { return btnUnpost_; }
    QPushButton* btnWyjscie() const { return btnExit_; }
    QMenu* popup() const { return popup_; }
    // The search panel: search text, amount, result list, "X", "Zmień kontrahenta".
    QWidget* Panel10() const { return panel10_; }
    QLineEdit* Edit1() const { return edit1_; }
    QLineEdit* ekwota() const { return ekwota_; }
    widgets::DBGrid* XDBGrid1() const { return xgrid1_; }
    data::DataSet& searchResults() const { return *found_; }

    void FormShow();
    void ShowBatch();
    // Fills the batch chooser with the file's batches, the one in view chosen.
    void ListBatches();
    void rgCoClick();
    void DBGrid1KeyDown(int key);
    void DBGrid2KeyDown(int key);
    void BitBtn1Click();
    void DeleteReadDataClick();
    void SettingsClick();
    // "Zaksięguj", "Usuń wyciąg z obrotów FK", "Zatwierdź dok. wewn."
    void btnZaksiegujClick();
    void BitBtn2Click();
    void Zatwierdwynagrodzenia1Click();
    // "Szukaj kontrahenta" (fromMenu) and each change of Edit1 or ekwota.
    void Szukajkontrahenta1Click(bool fromMenu = true);
    // "X", a double click on the result list and a click on the line grid.
    void HideSearch();
    void Button2Click();
    void Usutokontobankowe1Click();
    void Przypiszkontrahentomkontobankowe1Click();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void build();
    void followLine();
    statements::LineFilter filter() const;
    QString currentText(const char* field) const;

    std::unique_ptr<statements::StatementImport> import_;
    // The import's lists the grids show.
    data::DataSet *lines_, *allocations_, *found_;
    int returnTo_ = 0; // the line key to place the view on after a command

    QLabel *lbPlikInfo_, *lbNazwa_, *lbMiejsce_, *lbUlica_, *lbStronaKodowa_;
    QComboBox* cbStronaKodowa_;
    QLabel* lbPaczka_;
    QComboBox* cbPaczka_;
    QList<statements::StatementImport::FileBatch> batches_;
    QLineEdit* edS_[6];
    QGroupBox* rgCo_;
    QRadioButton* rgCoItems_[5];
    widgets::DBGrid *grid1_, *grid2_;
    QPushButton *btnRead_, *btnPost_, *btnUnpost_, *btnExit_;
    QMenu* popup_;
    QWidget* panel10_;
    QLineEdit *edit1_, *ekwota_;
    widgets::DBGrid* xgrid1_;
};

} // namespace bank
