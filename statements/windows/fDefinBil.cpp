/*
 * Shows a statement definition in a modal dialog as two columns, each held in a Side with the same
 * parts. openRows loads a column and places the cursor; follow then brings the account list and
 * the formula in line with the current row, and it also runs whenever that row changes. Edits,
 * deletions, copies and the code fill happen in functions outside the dialog, after which openRows
 * reads the column afresh instead of patching the grid. Exceptions from loading, deleting, copying
 * and filling are caught and shown, so the dialog stays open.
 */
#include "statements/windows/fDefinBil.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "statements/engine/StatementDefinitions.h"
#include "statements/windows/DefinitionWindowParts.h"
#include "statements/windows/fWprDefBilRaWyn.h"
#include "ui/alert.h"

#include <QAction>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <algorithm>

namespace statements {

TfmDefinBil::TfmDefinBil(const QString& type, const QString& reportTitle, int startLp, QWidget* parent)
    : QDialog(parent), type_(type), startLp_(startLp) {
    setObjectName(QStringLiteral("TfmDefinBil"));
    setWindowTitle(DefinitionCaption(type, reportTitle));
    auto* layout = new QGridLayout(this);
    // Income statements and other reports have one column. The second side is still built for
    // them, but its widgets are hidden and its rows are not opened here.
    const bool oneColumn = IsIncomeType(type) || IsOtherReport(type);
    for (int i = 0; i < 2; ++i) {
        Side& s = sides_[static_cast<size_t>(i)];
        // Columns count from 1 in the definitions, while sides_ counts from 0: sides_[0] is column
        // 1, the assets, and sides_[1] is column 2, the liabilities.
        s.column = i + 1;
        s.rows = std::make_unique<DefinitionList>(definitionDatabase());
        s.accounts = std::make_unique<DefinitionList>(definitionDatabase());
        auto* title = new QLabel(i == 0 ? QStringLiteral("AKTYWA") : QStringLiteral("PASYWA"), this);
        s.rowGrid = new widgets::DBGrid(this);
        s.rowGrid->setObjectName(i == 0 ? QStringLiteral("gridAktywa") : QStringLiteral("gridPasywa"));
        s.rowGrid->setReadOnly(true);
        s.rowGrid->setDataSet(&s.rows->dataSet());
        s.rowGrid->installEventFilter(this);
        s.accountGrid = new widgets::DBGrid(this);
        s.accountGrid->setObjectName(i == 0 ? QStringLiteral("gridKontaAktywa")
                                            : QStringLiteral("gridKontaPasywa"));
        s.accountGrid->setReadOnly(true);
        s.accountGrid->setDataSet(&s.accounts->dataSet());
        if (i == 1) s.accountGrid->installEventFilter(this);
        s.formula = new QLabel(this);
        s.formula->setObjectName(i == 0 ? QStringLiteral("lblFormulaAktywa")
                                        : QStringLiteral("lblFormulaPasywa"));
        s.formula->setWordWrap(true);
        layout->addWidget(title, 0, i);
        layout->addWidget(s.rowGrid, 1, i);
        layout->addWidget(s.accountGrid, 2, i);
        layout->addWidget(s.formula, 3, i);
        // The index is captured by value, since the loop variable is gone by the time the signal
        // arrives.
        connect(&s.rows->dataSet(), &data::DataSet::currentChanged, this,
                [this, i] { follow(sides_[static_cast<size_t>(i)]); });
        if (i == 1 && oneColumn) {
            title->hide();
            s.rowGrid->hide();
            s.accountGrid->hide();
            s.formula->hide();
        }
        if (i == 0 && oneColumn) title->hide();
    }
    copyAction_ = new QAction(QStringLiteral("Wkopiuj definicje z innego wariantu"), this);
    copyAction_->setObjectName(QStringLiteral("actWkopiuj"));
    // Copying replaces nothing outside income statements, so the action shows for those types
    // alone, and there just for administrators.
    copyAction_->setVisible(IsIncomeType(type) && core::g().IsAdministrator);
    auto* fill = new QAction(QStringLiteral("Popraw do E-SPRAWOZDANIA"), this);
    fill->setObjectName(QStringLiteral("actPoprawESpr"));
    sides_[0].rowGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    sides_[0].rowGrid->addAction(copyAction_);
    sides_[0].rowGrid->addAction(fill);
    connect(copyAction_, &QAction::triggered, this, [this] { CopyVariant(); });
    connect(fill, &QAction::triggered, this, [this] { FillECodes(); });
    auto* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    layout->addLayout(widgets::buttonRow({exit}), 4, 0, 1, 2);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);

    // The rows are opened last because openRows and follow write to the grids and the formula
    // label, which must exist by then.
    OpenAssetRows(0, 0);
    if (!oneColumn) OpenLiabilityRows(0, 0);
}

TfmDefinBil::~TfmDefinBil() = default;

// The dialog lives on the stack, so it and its lists are gone once the modal run returns.
void TfmDefinBil::Pokaz(const QString& type, const QString& reportTitle, int startLp) {
    TfmDefinBil w(type, reportTitle, startLp);
    w.setWindowState(w.windowState() | Qt::WindowMaximized);
    core::interaction().execModal(w);
}

void TfmDefinBil::OpenAssetRows(int key, int lp) {
    openRows(sides_[0], key, lp);
}

void TfmDefinBil::OpenLiabilityRows(int key, int lp) {
    openRows(sides_[1], key, lp);
}

// Reads one column again and places the cursor. A zero in key or lp means "not given". The LP is
// tried first, then the key, and when neither finds a row the starting LP of the dialog is used,
// if there is one.
void TfmDefinBil::openRows(Side& s, int key, int lp) {
    try {
        s.rows->openRows(type_, s.column);
        data::DataSet& rows = s.rows->dataSet();
        QList<widgets::GridColumn> cols{{QStringLiteral("LP")},
                                        {QStringLiteral("ID")},
                                        {QStringLiteral("OPIS")},
                                        {QStringLiteral("STRONA"), QStringLiteral("Strona")}};
        // The row type, the e-statement code and the print flag are shown in the first column
        // only; both columns share the four fields above.
        if (s.column == 1)
            cols << widgets::GridColumn(QStringLiteral("TYPWIERSZA"), QStringLiteral("TypWiersza"))
                 << widgets::GridColumn(QStringLiteral("E_SPR"))
                 << widgets::GridColumn(QStringLiteral("DRUK"));
        s.rowGrid->setColumns(cols);
        // The tests stop at the first hit: with lp 12 and key 0 only LP 12 is looked for. With
        // both zero nothing is found and startLp_ decides.
        const bool found = (lp != 0 && rows.locate(QStringLiteral("LP"), {lp})) ||
                           (key != 0 && rows.locate(QStringLiteral("KLUCZ"), {key}));
        if (!found && startLp_ != 0) rows.locate(QStringLiteral("LP"), {startLp_});
        // Called directly so that accounts and formula match the cursor even when no locate took
        // place.
        follow(s);
    } catch (const std::exception& e) {
        showDefinitionError(e);
    }
}

// Loads what belongs to the current row of one side. With no current row the accounts are opened
// for LP 0 and the formula label is emptied.
void TfmDefinBil::follow(Side& s) {
    try {
        const data::DataSet& rows = s.rows->dataSet();
        const bool any = rows.active() && rows.recNo() >= 0;
        const int lp = any ? static_cast<int>(rows.value(QStringLiteral("LP")).toInt()) : 0;
        s.accounts->openAccounts(type_, s.column, any ? lp : 0);
        s.accountGrid->setColumns({{QStringLiteral("KONTO")},
                                   {QStringLiteral("STRONA")},
                                   {QStringLiteral("MNOZNIK"), QStringLiteral("Mnoznik")}});
        QString formula;
        if (any)
            if (const auto row = ReadDefinitionRow(
                    definitionDatabase(), static_cast<int>(rows.value(QStringLiteral("KLUCZ")).toInt())))
                formula = row->formula;
        s.formula->setText(formula);
    } catch (const std::exception& e) {
        showDefinitionError(e);
    }
}

// Opens the row editor for a new or the current row, then reloads the column. Adding also works on
// an empty list; editing without a current row does nothing.
void TfmDefinBil::editRow(Side& s, bool add) {
    const data::DataSet& rows = s.rows->dataSet();
    const bool any = rows.active() && rows.recNo() >= 0;
    if (!add && !any) return;
    // A new row is passed as a negative key made from the session number: session 7 gives -7, and
    // session 0 gives -1, so the key is never zero.
    const int key = add ? -std::max(1, core::g().SessionNumber)
                        : static_cast<int>(rows.value(QStringLiteral("KLUCZ")).toInt());
    const std::optional<int> lp = TfmWprDefBilRaWyn::Pokaz(type_, s.column, key);
    // After an insert the cursor goes to the LP the editor returned, or to the fallback of
    // openRows if it returned none. After an edit the row is found by key, so the search does not
    // depend on its LP.
    if (add)
        openRows(s, 0, lp.value_or(0));
    else
        openRows(s, key, 0);
}

// Key and description are read before the cursor moves, because they must name the row to delete
// and not its neighbour.
void TfmDefinBil::deleteRow(Side& s) {
    data::DataSet& rows = s.rows->dataSet();
    if (!rows.active() || rows.recNo() < 0) return;
    const int key = static_cast<int>(rows.value(QStringLiteral("KLUCZ")).toInt());
    const QString description = rows.value(QStringLiteral("OPIS")).toString();
    // The cursor moves to the next row whether or not the row went.
    rows.next();
    // Deleting the last row leaves the cursor past the end, so the key is 0 and openRows falls
    // back to startLp_.
    const int nextKey = rows.eof() ? 0 : static_cast<int>(rows.value(QStringLiteral("KLUCZ")).toInt());
    // The list is closed before the deletion and opened again below. As the exception is caught in
    // between, the column also comes back when the deletion fails.
    s.rows->close();
    try {
        DeleteDefinitionRow(core::dmBazaFB(), key, description);
    } catch (const std::exception& e) {
        showDefinitionError(e);
    }
    openRows(s, nextKey, 0);
}

// Both grids of a side lead to the same Side, so a key that arrives from an account grid acts on
// the statement row, not on the account.
TfmDefinBil::Side* TfmDefinBil::sideOf(QObject* o) {
    for (Side& s : sides_)
        if (o == s.rowGrid || o == s.accountGrid) return &s;
    return nullptr;
}

bool TfmDefinBil::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress)
        if (Side* s = sideOf(o)) {
            switch (static_cast<QKeyEvent*>(e)->key()) {
            case Qt::Key_Insert:
                editRow(*s, true);
                // Returning true consumes the key, so neither the grid nor the dialog acts on it
                // as well; otherwise Enter could reach the dialog's own handling.
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                editRow(*s, false);
                return true;
            case Qt::Key_Delete:
                deleteRow(*s);
                return true;
            default:
                break;
            }
        }
    return QDialog::eventFilter(o, e);
}

void TfmDefinBil::CopyVariant() {
    const QStringList buttons{QStringLiteral("&1 RWP "), QStringLiteral("&2 RWK"), QStringLiteral("&3 RWM "),
                              QStringLiteral("&4 RW1M"), QStringLiteral("&5 REZYGNACJA")};
    const int chosen = ui::ShowAlert(0, 0, QStringLiteral("Twój wybór ? "),
                                     QStringLiteral("Z której definicji skopiować ?"), buttons, 4);
    // The position of the pressed button is used directly as an index, so the captions must keep
    // the order of CopyableVariants. An answer outside that list ends here without a copy.
    if (chosen < 0 || chosen >= CopyableVariants().size()) return;
    try {
        // The qualified name is needed because this method hides the free function of the same
        // name. The rows are read again only if the function returned true.
        if (statements::CopyVariant(definitionDatabase(), type_, CopyableVariants().at(chosen)))
            OpenAssetRows(0, 0);
    } catch (const std::exception& e) {
        showDefinitionError(e);
    }
}

void TfmDefinBil::FillECodes() {
    try {
        FillEStatementCodes(definitionDatabase());
    } catch (const std::exception& e) {
        showDefinitionError(e);
    }
    // The reload also runs after an error. Both cursors go back to their starting place, as
    // neither key nor LP is passed; the second column is read for the balance sheet alone.
    OpenAssetRows(0, 0);
    if (type_ == QStringLiteral("BIL")) OpenLiabilityRows(0, 0);
}

} // namespace statements
