#pragma once
// "Lista scenariuszy": the operator's saved layouts of the turnover
// analysis by name, with their fields, levels, amounts and sort key to
// edit; a scenario is deleted after a question, the edits are written when
// the list closes.

#include "ledger_reports/analysis/Scenarios.h"

#include <QDialog>
#include <set>

class QLineEdit;
class QListWidget;

namespace ledger_reports {

class TfmListaScenar : public QDialog {
    Q_OBJECT
public:
    explicit TfmListaScenar(QWidget* parent = nullptr);
    // Shows the list modally.
    static void Pokaz();

    QListWidget* lbTytuly = nullptr;
    QLineEdit *edPola = nullptr, *edGrupowanie = nullptr, *edSumy = nullptr, *edKlucz = nullptr;

public slots:
    void Skasuj();

protected:
    void done(int result) override;

private:
    void keepEdits();
    void showRow(int row);

    std::vector<analysis::Scenario> rows_;
    std::set<qint64> changed_;
    int shown_ = -1;
};

} // namespace ledger_reports
