#pragma once
// "Pytanie": a question answered TAK or NIE. Escape and closing the dialog
// by its system menu both answer NIE.

#include <QDialog>

class QLabel;
class QPushButton;

namespace ledger {

class TfmPTN : public QDialog {
    Q_OBJECT
public:
    explicit TfmPTN(const QString& question, QWidget* parent = nullptr);

    QLabel* Pytanie() const { return label_; }
    QPushButton* TAK() const { return yes_; }
    QPushButton* NIE() const { return no_; }

private:
    QLabel* label_;
    QPushButton* yes_;
    QPushButton* no_;
};

// Shows the question modally; true for TAK, false for NIE, Escape or closing.
bool AskQuestion(const QString& question);

} // namespace ledger
