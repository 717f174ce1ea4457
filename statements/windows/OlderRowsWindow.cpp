/*
 * Shows the rows of one definition in a read-only grid, while the rows themselves live in the
 * shared data module; the window remembers which set and definition it serves. Insert, Enter and
 * the copy button bring a row into TfmEditDefFK, and after an edit or a copy a row still pending
 * is posted. Hiding the window posts a pending row as well, and closing it posts or drops the row
 * before the set is closed. Preparing the statement starts from the subclass's request and can go
 * on to the spreadsheet window.
 */
#include "statements/windows/OlderRowsWindow.h"

#include "core/globals/Globals.h"
#include "core/helpers/SmallHelpers.h"
#include "export/windows/fNowyXLS.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "statements/windows/DefinitionWindowParts.h"
#include "statements/windows/fEditDefFK.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace statements {

using older::DefinitionSet;
using older::dmWydruki;
using older::TdmWydruki;

OlderRowsWindow::OlderRowsWindow(DefinitionSet set, int definition, QWidget* parent)
    : QWidget(parent), set_(set), definition_(definition) {
    TdmWydruki& dm = dmWydruki();
    // The rows are opened before anything else, since the grid is attached to them and the test
    // for an empty definition at the end reads them.
    if (set == DefinitionSet::Income)
        dm.OpenIncomeRows(definition);
    else
        dm.OpenBalanceRows(definition);
    data::DataSet& rows = dm.rowsOf(set);

    auto* lay = new QVBoxLayout(this);
    top_ = new QVBoxLayout;
    lay->addLayout(top_);

    // Inside this lambda "set" is a pointer to the rows and hides the constructor's parameter of
    // the same name.
    lay->addLayout(RowNavigator(this, [set = &rows]() -> data::DataSet& { return *set; }));

    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setDataSet(&rows);
    QList<widgets::GridColumn> columns;
    for (const char* f : {"LP", "DANE", "STR", "OPIS", "DRUK", "CZY_SUMA", "Z_A", "Z_B", "Z_C", "Z_D", "Z_E"})
        columns << widgets::GridColumn(QString::fromLatin1(f));
    grid_->setColumns(columns);
    grid_->setReadOnly(true);
    // The filter sits on the grid and on its inner table view, because a key press goes to
    // whichever of the two has the focus; eventFilter() accepts both.
    grid_->installEventFilter(this);
    grid_->view()->installEventFilter(this);
    lay->addWidget(grid_, 1);
    popup_ = new QMenu(this);
    // This copy is posted as it stands, without the editor that CopyCurrentRow() opens on the new
    // row.
    popup_->addAction(QStringLiteral("Kopiuj rekord"), this, [this] {
        if (dmWydruki().CopyDefinitionRow(set_)) dmWydruki().PostRow(set_);
    });
    grid_->setPopupMenu(popup_);

    auto* buttons = new QHBoxLayout;
    lay->addLayout(buttons);
    const auto add = [&](const QString& caption, const char* name, auto action) {
        QPushButton* b = widgets::button(this, caption, name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, action);
        buttons->addWidget(b);
        return b;
    };
    add(QStringLiteral("&Renumeracja"), "btnRenumeracja", [this] { dmWydruki().RenumberRows(set_); });
    add(QStringLiteral("&Kopiuj aktualny rekord"), "btnKopiujRekord", [this] { CopyCurrentRow(); });
    spreadsheet_ = new QCheckBox(QStringLiteral("Zapisz też do Excela"), this);
    spreadsheet_->setObjectName(QStringLiteral("cbExcel"));
    buttons->addWidget(spreadsheet_);
    prepare_ =
        add(QStringLiteral("Przygotowanie danych "), "btnPrzygotowanie", [this] { PrepareStatement(); });
    QPushButton* dos = add(QStringLiteral("DOS"), "btnDos", [this] {
        if (dmWydruki().TakeOverFromDos(set_)) grid_->view()->setFocus();
    });
    QPushButton* paradox = add(QStringLiteral("Paradox"), "btnParadox", [this] {
        if (dmWydruki().TakeOverFromParadox(set_)) grid_->view()->setFocus();
    });
    exit_ = add(QStringLiteral("&Wyjście"), "btnWyjscie", [this] { close(); });
    // The older programs' definitions are offered only while there are none.
    const bool empty =
        rows.isEmpty() && (set == DefinitionSet::Income || definition == older::kBalanceNumber);
    // Emptiness is judged once, while the window is built. An empty balance definition with a
    // number other than kBalanceNumber offers neither button, and an empty income definition can
    // offer both.
    dos->setVisible(empty && TdmWydruki::OffersDosTakeOver());
    paradox->setVisible(empty && TdmWydruki::OffersParadoxTakeOver());
    grid_->view()->setFocus();
}

OlderRowsWindow::~OlderRowsWindow() = default;

void OlderRowsWindow::InsertRow() {
    data::DataSet& rows = dmWydruki().rowsOf(set_);
    // The LP is read before AppendRow(), because afterwards the current row is the new one. The
    // editor thus gets the LP of the row the user stood on, or 0 when there were no rows.
    const double remembered = rows.isEmpty() ? 0 : rows.value(QStringLiteral("LP")).toDouble();
    dmWydruki().AppendRow(set_);
    TfmEditDefFK::Edit(dmWydruki(), set_, remembered);
}

void OlderRowsWindow::EditRow() {
    data::DataSet& rows = dmWydruki().rowsOf(set_);
    if (rows.isEmpty()) return;
    rows.edit();
    // The row is already in edit state when the editor opens, and the LP handed over is its own.
    // If the editor returns with the row still pending, it is posted here; a row back in Browse
    // state needs nothing more.
    TfmEditDefFK::Edit(dmWydruki(), set_, rows.value(QStringLiteral("LP")).toDouble());
    if (rows.state() != data::DataSet::State::Browse) dmWydruki().PostRow(set_);
}

void OlderRowsWindow::CopyCurrentRow() {
    data::DataSet& rows = dmWydruki().rowsOf(set_);
    const double remembered = rows.isEmpty() ? 0 : rows.value(QStringLiteral("LP")).toDouble();
    // A copy that was not made ends here, so the editor never opens on the source row by mistake.
    if (!dmWydruki().CopyDefinitionRow(set_)) return;
    TfmEditDefFK::Edit(dmWydruki(), set_, remembered);
    if (rows.state() != data::DataSet::State::Browse) dmWydruki().PostRow(set_);
}

void OlderRowsWindow::PrepareStatement() {
    older::TdmWydruki::OlderRequest r = request();
    // The checkbox has the last word: it replaces whatever request() put into this field.
    r.spreadsheet = spreadsheet_->isChecked();
    bool done = false;
    {
        // The inner block ends the busy state before the spreadsheet window opens, so the cursor
        // and both buttons are back to normal by then, also when the preparation throws.
        BusyButtons busy({prepare_, exit_});
        done = dmWydruki().PrepareOlderStatement(r);
    }
    if (!done || !r.spreadsheet) return;
    data::OwnedList sheet;
    older::OpenOlderSpreadsheet(dmWydruki(), sheet, r.kind, core::g().SessionNumber);
    ui::TfmNowyXLS::Pokaz(sheet.dataSet());
    sheet.close();
}

bool OlderRowsWindow::eventFilter(QObject* o, QEvent* e) {
    // Returning true keeps the key from the grid, which would otherwise handle Insert or Enter in
    // its own way after the editor had closed.
    if ((o == grid_ || o == grid_->view()) && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Insert) {
            InsertRow();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EditRow();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void OlderRowsWindow::hideEvent(QHideEvent* e) {
    if (older::hasDmWydruki()) {
        // On a close Qt sends closeEvent() first, so the set may already be closed here; the
        // active() test then leaves it alone. A row refused on a plain hide is not cancelled.
        data::DataSet& rows = dmWydruki().rowsOf(set_);
        if (rows.active() && rows.state() != data::DataSet::State::Browse) dmWydruki().PostRow(set_);
    }
    QWidget::hideEvent(e);
}

void OlderRowsWindow::closeEvent(QCloseEvent* e) {
    // Without the data module there is no row set to post or close, and only the base class has
    // work to do.
    if (older::hasDmWydruki()) {
        TdmWydruki& dm = dmWydruki();
        data::DataSet& rows = dm.rowsOf(set_);
        // A pending row is kept when it can be; one refused (told) is dropped.
        if (rows.active() && rows.state() != data::DataSet::State::Browse && !dm.PostRow(set_)) rows.cancel();
        // The set is closed last, when no row is pending any more.
        dm.CloseRows(set_);
    }
    QWidget::closeEvent(e);
}

} // namespace statements
