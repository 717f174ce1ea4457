#pragma once
// "Edycja konta": one account of the chart of the active year, the current
// row of the ledger module's chart dataset, edited or created.

#include <QDialog>
#include <QHash>

class QButtonGroup;
class QComboBox;
class QKeyEvent;
class QPushButton;

namespace data {
class DataSet;
}
namespace widgets {
class DBEdit;
}

namespace masterdata {

// Mode 1 appends a new account with the number given (TYP "A"), opening the
// chart for it when it is closed; mode 0 edits the current row. True when
// the window was left with "Zatwierdz" after a successful save, with
// "&Wyjscie", or with Escape on a button.
bool EditAccount(int mode, const QString& account);

class TfmEdycjaKonta : public QDialog {
    Q_OBJECT
public:
    explicit TfmEdycjaKonta(QWidget* parent = nullptr);
    ~TfmEdycjaKonta() override;

    bool NewAccountMode = false;

    widgets::DBEdit* edit(const QString& field) const { return edits_.value(field); }
    QButtonGroup* radio(const QString& field) const { return radios_.value(field); }
    QPushButton* btn(const char* objectName) const;

    // "Zatwierdz": an empty number drops the row; else the row is saved and
    // the window closes, except after a refused duplicate answered No.
    void Save();
    // "&Wyjscie": changes dropped, closed with OK.
    void Leave();
    // "&Nastepny", "&Poprzedni": the typed values kept, the next (previous) account.
    void Next();
    void Prior();
    // The typed texts into the current row.
    void WriteEdits();
    // The indicator dictionary edited, then the indicator list read again.
    void EditIndicators();
    // A person's pick button (slot 1, 2 or 3): the code and name chosen in "Wybór pracownika".
    void PickPerson(int slot);
    // Under the agricultural profile: the indicators, the departments and the
    // second names used in the chart, read into their lists.
    void LoadAgriLists();
    QComboBox* combo(const QString& field) const { return combos_.value(field); }
    QComboBox* indicator() const { return indicator_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    data::DataSet& chart();
    void refreshRadios();
    bool analytic() const;
    QHash<QString, widgets::DBEdit*> edits_;
    QHash<QString, QButtonGroup*> radios_;
    QList<QPushButton*> escapeButtons_;
    void setField(const QString& field, const QVariant& value);
    QHash<QString, QComboBox*> combos_;
    QComboBox* indicator_ = nullptr;
    QList<QWidget*> enterMoves_;
    QWidget* firstPerson_ = nullptr;
};

} // namespace masterdata
