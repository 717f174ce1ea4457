#pragma once
// "Twój wybór ?": an account of the imported chart that the table holds with
// other names; the operator replaces the checked parts, skips the account or
// stops the merge.

#include "admin/import/TableImport.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace admin {

class TfmDecyzjaKonta : public QDialog {
    Q_OBJECT
public:
    explicit TfmDecyzjaKonta(const AccountDifference& d, QWidget* parent = nullptr);
    // Shows the dialog modally and answers the operator's decision.
    static AccountDecision Pokaz(const AccountDifference& d);
    AccountDecision decision() const { return decision_; }

    QLineEdit *edKontoDbf, *edNazwaDbf, *edNazwaADbf, *edSyntDbf;
    QLineEdit *edKontoSql, *edNazwaSql, *edNazwaASql, *edSyntSql;
    QCheckBox *cbNazwa, *cbNazwaA, *cbSynt;
    QPushButton *btnWymien, *btnPomin, *btnPrzerwij;

private:
    AccountDecision decision_;
};

} // namespace admin
