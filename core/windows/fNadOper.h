#pragma once
// The operators assigned to one row of a master-data list (a register, a
// goods group, a user-defined report): the dialog "Przypisanie operatora do
// wybranej pozycji" edits the row's operator list text.
//
// The text: empty means no assignment (every operator may use the row);
// otherwise ";" and each assigned IDUZ followed by ";" (";12;15;"), with "*"
// in front when the row stays open to the operators not named ("*;12;15;",
// "*;" with nobody named).

#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

namespace data {
class DataSet;
}

namespace admin {

// Whether the operator is named in the list text (";" + id + ";").
bool OperatorAssigned(const QString& listText, int iduz);
// Whether the text carries the "rest" marker "*;".
bool OperatorListHasRest(const QString& listText);
// The text of the ticked operators in their order; "*" in front with rest.
QString OperatorListText(const QList<int>& ticked, bool rest);

class TfmNadOper : public QDialog {
    Q_OBJECT
public:
    // Edits the current row of ds; the column is MOZEBLOK when FormCommand is
    // "BLOKADAMAG", else UPRAWNIENI.
    explicit TfmNadOper(data::DataSet& ds, QWidget* parent = nullptr);

    QLabel* lbInfo;
    QListWidget* clbOperatorzy; // "Lista użytkowników"
    QGroupBox* rgZaznaczanie;
    QRadioButton* rbZaznacz; // "Zaznacz wszystkich"
    QRadioButton* rbOdznacz; // "Odznacz wszystkich"
    QWidget* panelWszyscy;
    QCheckBox* cbWszyscy; // "W&szyscy bez przydzielania"
    QCheckBox* cbReszta;  // "Wybrani+Reszta"
    QPushButton* btnWyjscie;

    const QString& column() const { return column_; }
    // Asks the order and fills the list from the row's text.
    void FormShow();
    // The id stored for a line of the list (after its last ":").
    static int LineId(const QString& line);
    // Writes the list text into the caller's row and posts it.
    void Zapisz();

    void done(int r) override;

private:
    void setAllWithout(bool on);
    data::DataSet& ds_;
    QString column_;
    bool lockMode_ = false;
    bool stored_ = false;
};

// Shows the dialog modally over the current row of ds, with the caption and
// the info line when they are given.
void PokazfmNadOper(data::DataSet* ds, const QString& caption = {}, const QString& info = {});

} // namespace admin
