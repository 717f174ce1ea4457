#pragma once
// "Wystawianie not odsetkowych": the proposed interest of one calculation
// date by invoice or as sums per contractor, where notes are issued,
// cancelled and printed, summaries printed, the list exported and a new
// calculation started. One window at a time, always maximized; while no date
// is chosen it asks for one each time it becomes active.

#include <QDate>
#include <QDialog>
#include <QWidget>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace widgets {
class DBGrid;
}

namespace receivables {

class TdmNotyOdsetkowe;

// The date dialog: the calculation dates, newest first and selected.
class TfmNotyData : public QDialog {
    Q_OBJECT
public:
    explicit TfmNotyData(const QList<QDate>& dates, QWidget* parent = nullptr);
    QListWidget* list() const { return list_; }
    // The selected date, invalid when none.
    QDate chosen() const;

private:
    QListWidget* list_;
};

class TfmNotyWystawianie : public QWidget {
    Q_OBJECT
public:
    explicit TfmNotyWystawianie(TdmNotyOdsetkowe& module, QWidget* parent = nullptr);
    ~TfmNotyWystawianie() override;

    // ShowInterestNotes: the open window brought up, or a new one.
    static void Pokaz();
    static TfmNotyWystawianie* instance();

    // Asks for a date while none is chosen.
    void FormActivate();
    // The date dialog; a chosen date is shown with its rows.
    void ChooseDate();
    // The per-contractor sums in the grid.
    void ShowSums();
    // The filter of the typed text on the selected column.
    void ApplyFilter();

    QLabel* lblNaglowek() const { return lblNaglowek_; }
    QLabel* lblTytul() const { return lblTytul_; }
    QLabel* lbFiltr() const { return lbFiltr_; }
    QButtonGroup* RG1() const { return rg1_; }
    widgets::DBGrid* DBGrid1() const { return grid_; }
    QComboBox* cbZnak() const { return cbZnak_; }
    QLineEdit* edFiltr() const { return edFiltr_; }
    QPushButton* btnZaksieguj() const { return btnIssue_; }
    QPushButton* btnAnuluj() const { return btnCancel_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void choiceChanged(int id);
    void showNotes();
    void calculate();
    void issue();
    void cancel();
    void printNote();
    void exportRows();
    void columnChanged();

    TdmNotyOdsetkowe& module_;
    QLabel *lblTytul_, *lblNaglowek_, *lblKontrahent_, *lbFiltr_;
    QButtonGroup* rg1_;
    widgets::DBGrid* grid_;
    QComboBox* cbZnak_;
    QLineEdit* edFiltr_;
    QPushButton *btnIssue_, *btnCancel_;
    QString filterField_;
    int activations_ = 0;
};

} // namespace receivables
