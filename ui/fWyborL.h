#pragma once
// The register chooser "KTÓRY  REJESTR  WYBIERASZ ?": the active registers of
// one kind that the user may use, the last choice of this login and kind
// preselected; the chosen number goes to ActiveRegister.

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ui {

// The message of the chooser when no active register of the kind exists at
// all (as on a new database), naming where registers are defined.
QString NoRegisterOfKindText(const QString& kind);

// The extended right of the user to one register (a right letter); allows
// everything until the rights module installs its check.
std::function<bool(int registerNo, const QString& letter)>& RegisterRightCheck();

class TfmWyborZlisty : public QDialog {
    Q_OBJECT
public:
    explicit TfmWyborZlisty(const QString& rightLetter, QWidget* parent = nullptr);
    // Fills the list; false (after the message) when the user may use no
    // register: the rights message when registers of the kind exist, else
    // NoRegisterOfKindText.
    bool Fill();
    QListWidget* ListBox1() const { return list_; }
    QLineEdit* edRej() const { return edRej_; }
    QLabel* label() const { return label_; }
    int chosen() const { return chosen_; }
    void Choose();
    // Selects the line of the typed number (the "Szukaj" edit).
    void JumpTo(const QString& number);

private:
    QString rightLetter_;
    QListWidget* list_;
    QLineEdit* edRej_;
    QLabel* label_;
    int chosen_ = -1;
};

// The chosen register number, or -1 when the user cancelled or may use none.
int ChooseRegister(const QString& kind, const QString& rightLetter = {});
bool ChooseRegisterOfKind(const QString& kind);

} // namespace ui
