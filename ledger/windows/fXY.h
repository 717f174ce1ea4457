#pragma once
// "Odpowiedniki X Y": completes an account template that still holds X, Y, Z
// or XX. In: ChosenAccount, XYDialogTop, PickResult; out: ChosenAccount (on
// every close), PickResult (the Y text after Enter in Y or Z, empty after
// Enter in the two-character X), XYDialogTop 0.

#include "ledger/AccountTemplate.h"

#include <QDialog>

class QLineEdit;

namespace ledger {

class TfmXY : public QDialog {
    Q_OBJECT
public:
    explicit TfmXY(QWidget* parent = nullptr);
    QLineEdit* edX() const { return x_; }
    QLineEdit* edY() const { return y_; }
    QLineEdit* edZ() const { return z_; }
    // Shows the dialog modally on ChosenAccount.
    static void Run();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void done(int r) override;

private:
    XYParts parts_;
    QLineEdit *prefix_, *x_, *y_, *z_, *rest_;
};

} // namespace ledger
