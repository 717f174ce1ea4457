#pragma once
// The dialog "Filtrowanie": a condition put together line by line from a
// field, an operator and a value, and the dialog "Wybór pól do sortowania"
// of the free sort.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace ui {

class TfmFiltruj : public QDialog {
    Q_OBJECT
public:
    explicit TfmFiltruj(QWidget* parent = nullptr);

    // One line of the condition; boolOperator is empty for the first line.
    static QString ConditionLine(const QString& field, const QString& op, const QString& value,
                                 const QString& boolOperator);
    // "&Dodaj": appends the line of the chosen field, operator and value.
    void AddLine();
    // The filter text: every line of the condition after one blank.
    QString FilterText() const;

    QComboBox* lsPole;
    QComboBox* lsOperator;
    QLineEdit* edWartosc;
    QComboBox* lsBooleanOperator;
    QPushButton* btnDodaj;
    QPushButton* btnWyczysc;
    QPlainTextEdit* memWarunek;
    QCheckBox* cbCaseSensitive;
    QCheckBox* cbPartialCompare;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

private:
    void conditionChanged();
};

class TfmSortujDowolnieQuery : public QDialog {
    Q_OBJECT
public:
    explicit TfmSortujDowolnieQuery(QWidget* parent = nullptr);

    // "->": the selected available fields go to the end of the sorted ones with the chosen direction.
    void MoveRight();
    // "<-": the selected sorted fields go back, without their direction.
    void MoveLeft();
    // Moves a sorted entry to another place of the sort order.
    void MoveWithin(int from, int to);
    QStringList SortedEntries() const;

    QListWidget* lsSource;
    QListWidget* lsDest;
    QRadioButton* rbAsc;
    QRadioButton* rbDesc;
    QPushButton* btnRight;
    QPushButton* btnLeft;
    QPushButton* btnOK;
    QPushButton* btnAnuluj;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

} // namespace ui
