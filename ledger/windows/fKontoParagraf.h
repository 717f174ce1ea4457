#pragma once
// "Konto ": an account built from the synthetic part handed over in
// ChosenAccount and the chapter, paragraph and (for synthetic parts with
// tasks) task of the budget classification; the composed account goes back
// in ChosenAccount, empty when the dialog is cancelled. The chooser of one
// classification list is TfmWybParagraf.

#include "ledger/budget/BudgetAccounts.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace widgets {
class DBGrid;
}

namespace ledger {

class TfmWybParagraf : public QDialog {
    Q_OBJECT
public:
    // The mode ("RD", "PAR", "ZAD") is read from ChosenAccount, which is cleared.
    explicit TfmWybParagraf(QWidget* parent = nullptr);
    widgets::DBGrid* grid() const { return grid_; }
    void Zatwierdz();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    budget::CodeList list_ = budget::CodeList::Chapter;
    widgets::DBGrid* grid_;
};

class TfmKontoParagraf : public QDialog {
    Q_OBJECT
public:
    explicit TfmKontoParagraf(QWidget* parent = nullptr);

    // Shows the dialog modally over ChosenAccount; answers whether it was confirmed.
    static bool Run();

    QLineEdit* edSynt() const { return synthetic_; }
    QLineEdit* edRozdzial() const { return chapter_; }
    QLineEdit* edParagraf() const { return paragraph_; }
    QLineEdit* edZadanie() const { return task_; }
    QLabel* lbZadanie() const { return taskLabel_; }
    QLabel* lbKonto() const { return accountLabel_; }
    QPushButton* btnZatwierdz() const { return confirm_; }

    // Enter in the synthetic-part field: the three choosers in turn.
    void EnterSynthetic();
    // Enter in, and leaving of, a code field.
    void EnterField(QLineEdit* field);
    void LeaveField(QLineEdit* field);
    // The focus has come to "&Zatwierdź konto": the composed account checked.
    void ConfirmFocus();
    void Zatwierdz();
    void Rezygnuj();
    void reject() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool hasTasks();
    void showTaskField();
    budget::CodeList listOf(QLineEdit* field) const;
    // Opens the chooser of the list; the chosen code or empty.
    QString choose(budget::CodeList list);
    void moveOn(QLineEdit* field);
    void focusConfirm();
    QString composed();

    QLineEdit* synthetic_;
    QLineEdit* chapter_;
    QLineEdit* paragraph_;
    QLineEdit* task_;
    QLabel* taskLabel_;
    QLabel* accountLabel_;
    QPushButton* confirm_;
    bool movingToConfirm_ = false;
    bool choosing_ = false;
};

} // namespace ledger
