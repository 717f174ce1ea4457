#pragma once
// "Doczytywanie not do FK": the note-file list L_NOTA kept on its own page,
// the reading of the ticked notes and branch files of the active month (or
// of a CSV note), and the browsing of a note file with its totals.

#include <QWidget>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace data {
class DataSet;
}
namespace ledger::notes {
class NoteList;
}
namespace widgets {
class DBGrid;
}

namespace ledger {

class TfmCzytajInneNoty : public QWidget {
    Q_OBJECT
public:
    TfmCzytajInneNoty();
    ~TfmCzytajInneNoty() override;

    static TfmCzytajInneNoty* Pokaz();
    static TfmCzytajInneNoty* instance();

    QTabWidget* PageControl1() const { return pages_; }
    QPushButton* btnDoczytaj() const { return read_; }
    QListWidget* CLB1() const { return checkList_; }
    QCheckBox* cbRoKo1() const { return roKo1_; }
    QLabel* Label15() const { return label15_; }
    widgets::DBGrid* DBGrid1() const { return listGrid_; }
    data::DataSet& tblL_NOTA();
    QWidget* PanelEdycja() const { return panel_; }
    QLineEdit* edit(const QString& column) const; // the panel's edit of an L_NOTA column
    QListWidget* ListBox1() const { return files_; }
    widgets::DBGrid* DBGrid2() const { return noteGrid_; }
    data::DataSet& QueryNota() { return *note_; }
    QWidget* Panel7() const { return panel7_; }
    QLineEdit* edSumaWn() const { return sumWn_; }
    QLineEdit* edSumaMa() const { return sumMa_; }
    QLineEdit* edRoznica() const { return difference_; }
    QCheckBox* cbSumyKont() const { return accountSums_; }

    void PageChanged();
    void btnDoczytajClick();
    void zcsv1Click();
    void btnNowyClick();
    void btnEdycjaClick();
    // Saves the entry of the edit panel and closes it; false when the save failed.
    bool SaveEdit();
    void CancelEdit();
    void btnKasujClick();
    void TitleClick(const QString& column);
    void BitBtn2Click();
    void ShowSelectedNote();
    void BtnPrzygotujClick();

    int NextEntryKey = 0;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void openList(const QString& orderColumn = {});
    void fillLines(QListWidget* list, bool checkable);
    void showPanel(bool on);

    std::unique_ptr<notes::NoteList> list_;
    std::unique_ptr<data::DataSet> note_;
    std::optional<int> editedKey_;
    bool editing_ = false;

    QTabWidget* pages_;
    QPushButton* read_;
    QListWidget* checkList_;
    QCheckBox* roKo1_;
    QProgressBar* gauge_;
    QLabel* label15_;
    widgets::DBGrid* listGrid_;
    QWidget* panel_;
    QList<QLineEdit*> edits_;
    QListWidget* files_;
    widgets::DBGrid* noteGrid_;
    QWidget* panel7_;
    QLineEdit *sumWn_, *sumMa_, *difference_;
    QCheckBox* accountSums_;
};

} // namespace ledger
