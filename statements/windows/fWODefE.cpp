/*
 * Edits one turnover definition in a modal dialog: the title and layout are bound to the current
 * record of the definitions list, the grid to the rows opened by the caller. The grid is
 * read-only, so a row is changed in the row editor TfmEditDefFK, after the row has been appended,
 * copied or put into edit here. Both data sets must be open and the list must stand on the wanted
 * definition before the dialog is built. Posting the list's record and closing the rows are left
 * to the caller.
 */
#include "statements/windows/fWODefE.h"

#include "base/interaction/Interaction.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/SmallHelpers.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "statements/older/dWydruki.h"
#include "statements/windows/DefinitionWindowParts.h"
#include "statements/windows/fEditDefFK.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace statements {

using older::DefinitionSet;

TfmWODefE::TfmWODefE(older::TdmWydruki& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("TfmWODefE"));
    setWindowTitle(QStringLiteral("Definiowanie wydruku zestawień obrotów"));
    resize(900, 600);
    auto* lay = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    lay->addLayout(top);
    auto* title = title_ = new widgets::DBEdit(this);
    title->setObjectName(QStringLiteral("NAZWA"));
    title->setDataField(&dm_.tblWO(), QStringLiteral("NAZWA"));
    top->addRow(QStringLiteral("Tytul wydruku"), title);
    auto* layout = layout_ = new widgets::DBEdit(this);
    layout->setObjectName(QStringLiteral("TYP"));
    layout->setDataField(&dm_.tblWO(), QStringLiteral("TYP"));
    layout->setToolTip(
        QStringLiteral("Uklad wydruku\r\n\r\n1 :                     Saldo pocz.   obroty  w "
                       "miesiacu         Saldo koncowe   \r\n\r\n0 lub pusto                      "
                       "      Obroty w miesiacu"));
    top->addRow(QStringLiteral("Typ wydruku"), layout);

    // The navigator over the rows.
    lay->addLayout(RowNavigator(this, [this]() -> data::DataSet& { return dm_.tblWODef(); }));

    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setDataSet(&dm_.tblWODef());
    QList<widgets::GridColumn> columns;
    for (const char* f : {"LP", "DANE", "OPIS", "DRUK", "CZY_SUMA", "Z_A", "Z_B", "Z_C", "Z_D", "Z_E"})
        columns << widgets::GridColumn(QString::fromLatin1(f));
    grid_->setColumns(columns);
    grid_->setReadOnly(true);
    grid_->installEventFilter(this);
    grid_->view()->installEventFilter(this);
    lay->addWidget(grid_, 1);
    popup_ = new QMenu(this);
    popup_->addAction(QStringLiteral("Kopiuj rekord"), this, [this] {
        // The menu stores the copy at once, while the button goes through CopyCurrentRow and shows
        // it in the row editor first.
        if (dm_.CopyDefinitionRow(DefinitionSet::Turnover)) dm_.PostRow(DefinitionSet::Turnover);
    });
    popup_->addAction(QStringLiteral("Renumeracja"), this,
                      [this] { dm_.RenumberRows(DefinitionSet::Turnover); });
    grid_->setPopupMenu(popup_);

    auto* buttons = new QHBoxLayout;
    lay->addLayout(buttons);
    QPushButton* renumber = widgets::button(this, QStringLiteral("&Renumeracja"), "btnRenumeracja");
    connect(renumber, &QPushButton::clicked, this, [this] { dm_.RenumberRows(DefinitionSet::Turnover); });
    buttons->addWidget(renumber);
    QPushButton* copyRow =
        widgets::button(this, QStringLiteral("&Kopiuj aktualny rekord"), "btnKopiujRekord");
    connect(copyRow, &QPushButton::clicked, this, [this] { CopyCurrentRow(); });
    buttons->addWidget(copyRow);
    auto* copyLabel = new QLabel(QStringLiteral("Kopiuj &definicję"), this);
    copyDefinition_ = new QComboBox(this);
    copyDefinition_->setObjectName(QStringLiteral("cbKopiujDefinicje"));
    // Filled once, for the definition current now; the dialog itself does not move the list.
    copyDefinition_->addItems(dm_.OtherDefinitions(definitionNumber()));
    // No entry is preselected, as choosing one starts a copy.
    copyDefinition_->setCurrentIndex(-1);
    copyLabel->setBuddy(copyDefinition_);
    // activated comes only from the user's choice, also of the same entry again, so resetting the
    // index in code does not start another copy.
    connect(copyDefinition_, &QComboBox::activated, this, [this](int index) { CopyDefinition(index); });
    buttons->addWidget(copyLabel);
    buttons->addWidget(copyDefinition_, 1);
    QPushButton* exit = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(exit);
    // In a dialog Enter presses an auto-default button; here the key has to edit the current row.
    for (QPushButton* b : {renumber, copyRow, exit})
        b->setAutoDefault(false);
    grid_->view()->setFocus();
}

TfmWODefE::~TfmWODefE() = default;

// Accepting, rejecting and closing the dialog all pass through here, so typed text still held by a
// field that has not lost the focus reaches the record in each case.
void TfmWODefE::done(int result) {
    title_->updateRecord();
    layout_->updateRecord();
    QDialog::done(result);
}

int TfmWODefE::definitionNumber() const {
    return static_cast<int>(dm_.tblWO().value(QStringLiteral("NR")).toInt());
}

void TfmWODefE::InsertRow() {
    data::DataSet& rows = dm_.tblWODef();
    // Read before the append, which leaves the new row current. With the cursor on LP 30 the row
    // editor gets 30; with no rows it gets 0.
    const double remembered = rows.isEmpty() ? 0 : rows.value(QStringLiteral("LP")).toDouble();
    dm_.AppendRow(DefinitionSet::Turnover);
    TfmEditDefFK::Edit(dm_, DefinitionSet::Turnover, remembered);
}

void TfmWODefE::EditRow() {
    data::DataSet& rows = dm_.tblWODef();
    if (rows.isEmpty()) return;
    // The row is put into edit before the row editor opens, as that works on the current record of
    // the set.
    rows.edit();
    TfmEditDefFK::Edit(dm_, DefinitionSet::Turnover, rows.value(QStringLiteral("LP")).toDouble());
}

void TfmWODefE::DeleteRow() {
    if (dm_.tblWODef().isEmpty()) return;
    if (!core::interaction().confirm(QStringLiteral("Skasować ten rekord?"))) return;
    dm_.DeleteRow(DefinitionSet::Turnover);
}

void TfmWODefE::CopyCurrentRow() {
    data::DataSet& rows = dm_.tblWODef();
    const double remembered = rows.isEmpty() ? 0 : rows.value(QStringLiteral("LP")).toDouble();
    // Without a copy the current row is still the source, so the row editor must not open on it.
    if (!dm_.CopyDefinitionRow(DefinitionSet::Turnover)) return;
    TfmEditDefFK::Edit(dm_, DefinitionSet::Turnover, remembered);
    // The row editor may already have stored or dropped the copy; only a row still pending is
    // posted.
    if (rows.state() != data::DataSet::State::Browse) dm_.PostRow(DefinitionSet::Turnover);
}

void TfmWODefE::CopyDefinition(int index) {
    if (index < 0) return;
    const QString item = copyDefinition_->itemText(index);
    // The number stands before the first dash: "12 - ABC" gives "12 ", trimmed to 12. Without a
    // dash indexOf gives -1, left() returns the whole text, and toInt gives 0 unless that is a
    // number.
    const int source = item.left(item.indexOf(u'-')).trimmed().toInt();
    // Disabled during the copy, so that a second choice cannot start another one.
    copyDefinition_->setEnabled(false);
    dm_.CopyDefinition(source);
    copyDefinition_->setEnabled(true);
    copyDefinition_->setCurrentIndex(-1);
}

bool TfmWODefE::eventFilter(QObject* o, QEvent* e) {
    if ((o == grid_ || o == grid_->view()) && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Handled keys return true and stop here, so the grid does not act on them as well.
        if (key == Qt::Key_Insert) {
            InsertRow();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EditRow();
            return true;
        }
        if (key == Qt::Key_Delete) {
            DeleteRow();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace statements
