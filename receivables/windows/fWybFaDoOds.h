#pragma once
// "Jakie faktury do noty odsetkowej": the proposed interest rows of one
// contractor, of which the marked ones go on the note; and the issue of a
// note from the notes list, which opens it when there is a choice to make.

#include <QDialog>

namespace widgets {
class DBGrid;
}

namespace receivables {

class TdmNotyOdsetkowe;

class TfmWybFaDoOds : public QDialog {
    Q_OBJECT
public:
    explicit TfmWybFaDoOds(TdmNotyOdsetkowe& module, QWidget* parent = nullptr);
    ~TfmWybFaDoOds() override;

    widgets::DBGrid* grid() const { return grid_; }
    // "&Zaksięgowanie noty": issues the note from the marked rows and closes.
    void Issue();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TdmNotyOdsetkowe& module_;
    widgets::DBGrid* grid_;
};

// Issues a note for the contractor of the current notes row: none when every
// row of the contractor is on a note already, at once for a single row, else
// through the choice window; the notes list is reopened on the same row.
void IssueNoteForCurrentContractor(TdmNotyOdsetkowe& module);

} // namespace receivables
