#pragma once
// "Doczytywanie noty": the posting note of one register and month with its
// debit and credit totals, read on request into the ledger lines of the
// active month; or the notes of several chosen registers at once. The kind
// comes from RegisterKind; from the accruals card (PickListQuery "NOTA_RMK")
// the accruals register's note is shown at once.

#include "ledger/notes/NoteReading.h"

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace data {
class DataSet;
}
namespace widgets {
class DBGrid;
}

namespace ledger {

class TfmDoczytajNote : public QWidget {
    Q_OBJECT
public:
    TfmDoczytajNote();
    ~TfmDoczytajNote() override;

    static TfmDoczytajNote* Pokaz();
    static TfmDoczytajNote* instance();

    QPushButton* btnStart() const { return start_; }
    QPushButton* btnDoczytaj() const { return read_; }
    QPushButton* BitBtn1() const { return several_; }
    QLineEdit* edRokMc() const { return notePeriod_; }
    QLabel* lblRejestr() const { return register_; }
    QLabel* lblWinien() const { return debit_; }
    QLabel* lblMa() const { return credit_; }
    QLabel* lblRoznica() const { return difference_; }
    widgets::DBGrid* DBGrid1() const { return grid_; }
    // Under UsesSheetNotes: the typed document number and register of a sheet note.
    QLineEdit* edNR_DOWODU() const { return document_; }
    QLineEdit* edREJ() const { return typedRegister_; }
    QPushButton* Button1() const { return loadSheet_; }
    QLabel* lblDopisane() const { return loaded_; }
    bool salesSummary() const { return salesSummary_; }
    data::DataSet& note() { return note_->dataSet(); }

    void btnStartClick();
    void btnDoczytajClick();
    void BitBtn1Click();
    // "Wczytaj .XLSX": a sheet chosen (or the one chosen before) loaded as the note.
    void Button1Click();
    // Both typed edits filled enable the load, for other notes only.
    void edNR_DOWODUChange();
    // Shows the note of the chosen register; false when the typed period is refused.
    bool ShowNote();
    void SetRegister(int reg);

private:
    // The request for the chosen register; nothing when the typed note period is refused.
    std::optional<notes::NoteRequest> request();

    notes::NoteKind kind_ = notes::NoteKind::Sales;
    int registerNo_ = 0;
    std::unique_ptr<notes::ShownNote> note_;
    QLabel* register_;
    QLineEdit* notePeriod_;
    widgets::DBGrid* grid_;
    QLabel *debit_, *credit_, *difference_;
    QPushButton *start_, *read_, *several_;
    QLineEdit* document_ = nullptr;
    QLineEdit* typedRegister_ = nullptr;
    QPushButton* loadSheet_ = nullptr;
    QLabel* loaded_ = nullptr;
    bool salesSummary_ = false; // a sales summary was loaded since the window was shown
};

} // namespace ledger
