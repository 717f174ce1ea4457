#pragma once
// "Wykaz pracowników": the editable list of employees and, in pick mode, the
// dialog that hands back one employee's code (core::Globals::PickedCode).

#include <QDialog>

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace widgets {
class DBGrid;
}

namespace masterdata {

class TdmFBKartoteki;

class TfmWykazPrac : public QDialog {
    Q_OBJECT
public:
    // mode 1 is pick mode, 0 the list.
    TfmWykazPrac(TdmFBKartoteki& m, int mode, QWidget* parent = nullptr);
    ~TfmWykazPrac() override;

    widgets::DBGrid* grid() const { return grid_; }
    QSpinBox* edKod() const { return edKod_; }
    QLineEdit* edNazwisko() const { return edNazwisko_; }

    // "&Wybór pracownika" and Enter in the grid of pick mode.
    void Choose();
    // Enter in the search edits.
    void SearchCode();
    void SearchName();
    // A click on a column's title.
    void SortByColumn(int column);
    // "&Kasuj ".
    void DeleteRow();
    // "Doczytaj z PRAC.DBF" / "Doczytaj z PRAC.DB" / "Import SAP".
    void ReadEmployees(const QString& command);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;
    void showEvent(QShowEvent* e) override;

private:
    void focusGrid();
    TdmFBKartoteki& m_;
    int mode_;
    bool finished_ = false;
    widgets::DBGrid* grid_;
    QSpinBox* edKod_;
    QLineEdit* edNazwisko_;
    QPushButton *btnWybor_, *btnKasuj_, *btnCzytaj_, *btnCzytaj2_, *btnCzytajSap_;
};

// Shows the list modally in the mode given; true when it closed with a
// choice. In pick mode PickedCode is the code to open on before, and the
// chosen code after (0 when none was chosen).
bool PickEmployee(int mode);

} // namespace masterdata
