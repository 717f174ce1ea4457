#pragma once
// "Import danych XML z JPK": a JPK file read into "ImpJpk.CSV" and written
// into the registers of the active month (vat/jpk), with the rows written
// listed on the "Sprzedaz" and "Zakupy" pages and "ImpJpk.ini" edited on
// "Parametry".

#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace widgets {
class DBGrid;
}
namespace vat::jpk {
class ImportedRows;
}

namespace vat {

class TfmImpJpk : public QDialog {
    Q_OBJECT
public:
    explicit TfmImpJpk(QWidget* parent = nullptr);
    ~TfmImpJpk() override;

    // Shows the window modally and frees it when it closes.
    static void Pokaz();

    QLineEdit* edNazwa() const { return fileName_; }
    QCheckBox* cbBezDekretowania() const { return withoutPosting_; }
    QCheckBox* cbPomijaj() const { return skipExisting_; }
    QRadioButton* rbXmx() const { return xmx_; }
    QTabWidget* PageControl1() const { return pages_; }
    widgets::DBGrid* DBGrid1() const { return grid_; }
    QPlainTextEdit* Memo1() const { return memo_; }
    QLabel* lblStatus() const { return status_; }

    void btnCzytajClick();
    void btnOpenDlgClick();
    void PageControl1Change();
    void BitBtn2Click();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString folder() const;
    void showSettings();

    std::unique_ptr<jpk::ImportedRows> rows_;
    QLineEdit* fileName_;
    QRadioButton* xml_;
    QRadioButton* xmx_;
    QCheckBox* withoutPosting_;
    QCheckBox* skipExisting_;
    QLabel* status_;
    QTabWidget* pages_;
    widgets::DBGrid* grid_;
    QPlainTextEdit* memo_;
};

} // namespace vat
