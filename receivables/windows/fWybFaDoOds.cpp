/*
 * Lets the user choose which invoices go into an interest note and has the note issued, skipping
 * the question when there is nothing to choose. IssueNoteForCurrentContractor loads the rows for
 * the contractor of the current note record, then branches on the number LoadNoteCopy returns. The
 * dialog holds no marks of its own: its grid, keys and buttons all work through the module it is
 * given, so the rows are loaded before it is built.
 */
#include "receivables/windows/fWybFaDoOds.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "receivables/interest/dNotyOdsetkowe.h"

#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace receivables {

// The grid keeps a pointer to the module's data set, so the module must outlive the dialog.
TfmWybFaDoOds::TfmWybFaDoOds(TdmNotyOdsetkowe& module, QWidget* parent) : QDialog(parent), module_(module) {
    setObjectName(QStringLiteral("fmWybFaDoOds"));
    setWindowTitle(QStringLiteral("Jakie faktury do noty odsetkowej"));
    auto* l = new QVBoxLayout(this);
    grid_ = new widgets::DBGrid(this);
    grid_->setDataSet(&module.tblNotyCDS());
    grid_->setColumns(
        {widgets::GridColumn(QStringLiteral("WYBOR"), QStringLiteral("Wybor")),
         widgets::GridColumn(QStringLiteral("NUMFAK")), widgets::GridColumn(QStringLiteral("DATA_FAKTURY")),
         widgets::GridColumn(QStringLiteral("WARTOSC")), widgets::GridColumn(QStringLiteral("ODSETKI")),
         widgets::GridColumn(QStringLiteral("DNI_ZWLOKI"))});
    // Only the mark changes, and only through the keys and buttons below.
    grid_->setReadOnly(true);
    grid_->view()->installEventFilter(this);
    l->addWidget(grid_);
    QPushButton* issue = widgets::button(this, QStringLiteral("&Zaksięgowanie noty"), "btnZaksieguj");
    QPushButton* all = widgets::button(this, QStringLiteral("Z&aznacz "), "btnZaznacz");
    QPushButton* none = widgets::button(this, QStringLiteral("&Odznacz"), "btnOdznacz");
    QPushButton* close = widgets::button(this, QStringLiteral("&Zamknij okno"), "btnZamknij");
    l->addLayout(widgets::buttonRow({issue, all, none, close}));
    connect(issue, &QPushButton::clicked, this, &TfmWybFaDoOds::Issue);
    connect(all, &QPushButton::clicked, this, [this] {
        core::WaitCursor cursor;
        module_.MarkAllNoteRows(true);
    });
    connect(none, &QPushButton::clicked, this, [this] {
        core::WaitCursor cursor;
        module_.MarkAllNoteRows(false);
    });
    // Leaves without issuing; marks already changed are not undone here.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_->view(), &QTableView::doubleClicked, this, [this] { module_.ToggleNoteMark(); });
}

TfmWybFaDoOds::~TfmWybFaDoOds() = default;

// Returning true consumes the key, so Enter in the grid toggles a mark and cannot go on to press a
// default button of the dialog.
bool TfmWybFaDoOds::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_->view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            module_.ToggleNoteMark();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfmWybFaDoOds::Issue() {
    {
        // The inner block ends the wait cursor before accept() closes the dialog.
        core::WaitCursor cursor;
        module_.IssueNote(core::dmZapis());
    }
    accept();
}

// Does nothing when the notes are closed or empty. A result of 0 only shows the message, 1 issues
// at once, and 3, for example, opens the dialog.
void IssueNoteForCurrentContractor(TdmNotyOdsetkowe& module) {
    data::DataSet& notes = module.tblNoty();
    if (!notes.active() || notes.isEmpty()) return;
    const int key = static_cast<int>(notes.value(QStringLiteral("KLUCZ")).toInt());
    const int contractor = static_cast<int>(notes.value(QStringLiteral("KOD")).toInt());
    const int free = module.LoadNoteCopy(contractor);
    if (free == 0) {
        core::interaction().message(QStringLiteral("Była już wystawiona nota dla tego kontrahenta"));
    } else if (free == 1) {
        core::WaitCursor cursor;
        module.IssueNote(core::dmZapis());
    } else {
        TfmWybFaDoOds w(module);
        core::interaction().execModal(w);
    }
    // Reached from all three branches, even after a cancelled dialog, with the key read before the
    // load.
    module.OpenNotes(key);
}

} // namespace receivables
