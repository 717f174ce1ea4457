#pragma once
// "Płatności transferowe": the transfer-payment notes of one register whose
// report date lies in a range, the lines of the selected note, the entry
// window for a new or the selected note and the note's printout. Shown
// modally after a register of kind "D" was chosen.

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;

namespace data {
class DataSet;
}
namespace payments::notes {
class NotesList;
}
namespace widgets {
class DBGrid;
class DateEdit;
} // namespace widgets

namespace payments {

class TfmTransfer1 : public QDialog {
    Q_OBJECT
public:
    explicit TfmTransfer1(int registerNo, QWidget* parent = nullptr);
    ~TfmTransfer1() override;

    // The menu's command: a register of kind "D" is chosen, then the window is shown modally.
    static void Pokaz();

    data::DataSet& notes();
    data::DataSet& lines();
    widgets::DBGrid* notesGrid() const { return gridNotes_; }

    void RefreshNotes();
    void ChangeRegister(); // the register button
    void NewNote();        // "&Nowa nota"
    void EditNote();       // "&Edycja noty"
    void Print();          // "wy&Druk"

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void showRegister();
    void loadLines();
    int selectedPackage() const;
    void openEntry(int package);

    int registerNo_;
    std::unique_ptr<notes::NotesList> list_;
    widgets::DateEdit *edOd_, *edDo_;
    QPushButton* btnRejestr_;
    QLabel* lbRejestr_;
    widgets::DBGrid *gridNotes_, *gridLines_;
};

} // namespace payments
