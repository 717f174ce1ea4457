/*
 * Edits the operator's saved scenarios on an in-memory copy, rows_, whose order matches the title
 * list index for index. Moving to another title first stores the typed texts of the row being
 * left, then shows the new one. Changed scenarios are remembered by key and written together when
 * the dialog finishes, while a deletion goes to the database at once.
 */
#include "ledger_reports/windows/fListaScenar.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "ledger_reports/windows/ShownErrors.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/NamedWidgets.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ledger_reports {

using namespace analysis;

TfmListaScenar::TfmListaScenar(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmListaScenar"));
    setWindowTitle(QStringLiteral("Lista scenariuszy"));
    auto* layout = new QHBoxLayout(this);
    lbTytuly = new QListWidget(this);
    lbTytuly->setObjectName(QStringLiteral("lbTytuly"));
    layout->addWidget(lbTytuly, 1);
    auto* right = new QVBoxLayout;
    auto* form = new QFormLayout;
    edPola = widgets::lineEdit(this, QString(), "edPola");
    edGrupowanie = widgets::lineEdit(this, QString(), "edGrupowanie");
    edSumy = widgets::lineEdit(this, QString(), "edSumy");
    edKlucz = widgets::lineEdit(this, QString(), "edKlucz");
    for (QLineEdit* e : {edPola, edGrupowanie, edSumy, edKlucz})
        e->setMaxLength(120);
    form->addRow(QStringLiteral("Pola wyboru"), edPola);
    form->addRow(QStringLiteral("Grupowanie"), edGrupowanie);
    form->addRow(QStringLiteral("Pola sumowania"), edSumy);
    form->addRow(QStringLiteral("Klucz sortowania"), edKlucz);
    right->addLayout(form);
    QPushButton* del = widgets::button(this, QStringLiteral("Skasuj scenariusz"), "btnSkasuj");
    QPushButton* close = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    right->addWidget(del);
    right->addStretch();
    right->addWidget(close);
    layout->addLayout(right);

    // If the load fails, rows_ stays empty and the dialog opens with its edits blank and disabled.
    ShowingErrors([&] {
        rows_ =
            OperatorScenarios(core::dmBazaFB().IBDatabaseZORV(), core::g().DbUserName, ScenarioOrder::ByKey);
    });
    for (const Scenario& s : rows_)
        lbTytuly->addItem(s.tytul);
    // keepEdits must come first: showRow overwrites both the edit texts and shown_, which says
    // whose texts they are.
    connect(lbTytuly, &QListWidget::currentRowChanged, this, [this](int row) {
        keepEdits();
        showRow(row);
    });
    connect(del, &QPushButton::clicked, this, &TfmListaScenar::Skasuj);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Selecting row 0 fires the handler above, where keepEdits does nothing because shown_ is
    // still -1. An empty list sends no signal, so the edits are disabled directly.
    if (!rows_.empty())
        lbTytuly->setCurrentRow(0);
    else
        showRow(-1);
}

void TfmListaScenar::Pokaz() {
    TfmListaScenar d;
    core::interaction().execModal(d);
}

void TfmListaScenar::showRow(int row) {
    shown_ = row;
    const bool any = row >= 0 && row < static_cast<int>(rows_.size());
    const Scenario s = any ? rows_.at(static_cast<size_t>(row)) : Scenario();
    edPola->setText(s.pola);
    edGrupowanie->setText(s.grupowanie);
    edSumy->setText(s.sumy);
    edKlucz->setText(s.kluczOrder);
    for (QLineEdit* e : {edPola, edGrupowanie, edSumy, edKlucz})
        e->setEnabled(any);
}

// Works from shown_, not from the list's current row, because the list has already moved on when
// the signal arrives.
void TfmListaScenar::keepEdits() {
    if (shown_ < 0 || shown_ >= static_cast<int>(rows_.size())) return;
    Scenario& s = rows_.at(static_cast<size_t>(shown_));
    const Scenario typed{s.klucz,
                         s.tytul,
                         edPola->text().trimmed(),
                         edGrupowanie->text().trimmed(),
                         edSumy->text().trimmed(),
                         edKlucz->text().trimmed(),
                         s.kryterium,
                         s.operatorName};
    if (typed.pola == s.pola && typed.grupowanie == s.grupowanie && typed.sumy == s.sumy &&
        typed.kluczOrder == s.kluczOrder)
        return;
    s = typed;
    // Keys stay valid when a deletion shifts the row indexes.
    changed_.insert(s.klucz);
}

void TfmListaScenar::Skasuj() {
    const int row = lbTytuly->currentRow();
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    const Scenario s = rows_.at(static_cast<size_t>(row));
    if (core::interaction().question(QStringLiteral("Skasowac ten rekord: ") + s.tytul, QString(),
                                     {core::Answer::Yes, core::Answer::No}, core::Answer::No,
                                     core::Answer::No) != core::Answer::Yes)
        return;
    // The database goes first, so a failed delete leaves the list and rows_ as they were.
    if (!ShowingErrors([&] { DeleteScenario(core::dmBazaFB().IBDatabaseZORV(), s.klucz); })) return;
    changed_.erase(s.klucz);
    // Taking the item out can fire currentRowChanged. Were shown_ still 1 after deleting row 1 of
    // three, keepEdits would put the deleted scenario's texts into the former row 2.
    shown_ = -1;
    rows_.erase(rows_.begin() + row);
    delete lbTytuly->takeItem(row);
    // The index signalled during the removal can predate the shift of the rows, so the final
    // current row is shown again.
    showRow(lbTytuly->currentRow());
}

// Accept and reject both end here, so Escape writes the edits too. The dialog closes even if the
// update reports an error.
void TfmListaScenar::done(int result) {
    keepEdits();
    std::vector<Scenario> changed;
    for (const Scenario& s : rows_)
        if (changed_.count(s.klucz)) changed.push_back(s);
    if (ShowingErrors([&] { UpdateScenarios(core::dmBazaFB().IBDatabaseZORV(), changed); })) changed_.clear();
    QDialog::done(result);
}

} // namespace ledger_reports
