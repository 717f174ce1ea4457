/*
 * Manages the list of turnover statement definitions and starts the work on the chosen one. The
 * window keeps no data itself: the buttons and keys call the data module, which holds the list and
 * the rows. EditDefinition opens the rows of one definition for the time of a modal editor and
 * closes them afterwards. A pending change of the list is posted before the editor opens, after it
 * ends and when the window hides; closing settles it and then closes the list.
 */
#include "statements/windows/fWODef.h"

#include "base/interaction/Interaction.h"
#include "core/texts/PrintoutCaptions.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MainFrame.h"
#include "statements/older/dWydruki.h"
#include "statements/windows/DefinitionWindowParts.h"
#include "statements/windows/fWODefE.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace statements {

using older::DefinitionSet;
using older::dmWydruki;
using older::TdmWydruki;

namespace {

core::SingleWindow<TfmWODef>& theTfmWODef() {
    static core::SingleWindow<TfmWODef> w({.escapeCloses = true});
    return w;
}

} // namespace

TfmWODef* TfmWODef::Pokaz() {
    return theTfmWODef().show([] { return new TfmWODef; });
}

TfmWODef::TfmWODef(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TfmWODef"));
    setWindowTitle(core::ActiveMonthCaption() + QStringLiteral("Definicje wydruków zestawień obrotów"));
    TdmWydruki& dm = dmWydruki();
    dm.OpenDefinitions();

    auto* lay = new QVBoxLayout(this);
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setDataSet(&dm.tblWO());
    widgets::GridColumn nr(QStringLiteral("NR"));
    nr.readOnly = true;
    widgets::GridColumn layout(QStringLiteral("TYP"));
    layout.upperCase = true;
    grid_->setColumns({nr, widgets::GridColumn(QStringLiteral("NAZWA")), layout});
    // Key presses may reach the grid or its inner view, so both are watched.
    grid_->installEventFilter(this);
    grid_->view()->installEventFilter(this);
    lay->addWidget(grid_, 1);

    auto* buttons = new QHBoxLayout;
    lay->addLayout(buttons);
    // Returns the button, so that those disabled or hidden later can be kept in members.
    const auto add = [&](const QString& caption, const char* name, auto action) {
        QPushButton* b = widgets::button(this, caption, name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, action);
        buttons->addWidget(b);
        return b;
    };
    add(QStringLiteral("&Nowy wydruk"), "btnNowy", [this] { NewDefinition(); });
    add(QStringLiteral("&Kasuj            "), "btnKasuj", [this] { DeleteDefinition(); });
    edit_ = add(QStringLiteral("&Edycja"), "btnEdycja", [this] { EditDefinition(); });
    prepare_ =
        add(QStringLiteral("Przygotowanie danych "), "btnPrzygotowanie", [this] { PrzygotujWydruk(); });
    dos_ = add(QStringLiteral("DOS"), "btnDos", [this] {
        if (dmWydruki().TakeOverFromDos(DefinitionSet::Turnover)) grid_->view()->setFocus();
    });
    paradox_ = add(QStringLiteral("Paradox"), "btnParadox", [this] {
        if (dmWydruki().TakeOverFromParadox(DefinitionSet::Turnover)) grid_->view()->setFocus();
    });
    add(QStringLiteral("&Wyjście"), "btnWyjscie", [this] { close(); });
    // The older programs' definitions are offered only while there are none.
    const bool empty = dm.tblWO().isEmpty();
    dos_->setVisible(empty && TdmWydruki::OffersDosTakeOver());
    paradox_->setVisible(empty && TdmWydruki::OffersParadoxTakeOver());
    grid_->view()->setFocus();
}

TfmWODef::~TfmWODef() = default;

void TfmWODef::NewDefinition() {
    dmWydruki().AppendDefinition();
    grid_->view()->setFocus();
}

void TfmWODef::DeleteDefinition() {
    dmWydruki().DeleteDefinition();
    grid_->view()->setFocus();
}

void TfmWODef::EditDefinition() {
    TdmWydruki& dm = dmWydruki();
    // The editor works on the current definition, so a new one must be stored first; a failed post
    // or an empty list ends here.
    if (!dm.PostDefinition() || dm.tblWO().isEmpty()) return;
    dm.OpenTurnoverRows(static_cast<int>(dm.tblWO().value(QStringLiteral("NR")).toInt()));
    {
        // The inner block destroys the editor, whose fields and grid are tied to these data sets,
        // before the rows are closed below.
        TfmWODefE editor(dm);
        core::interaction().execModal(editor);
    }
    // The editor writes the title and layout into the list's record when it ends; this post stores
    // them.
    dm.PostDefinition();
    data::DataSet& rows = dm.tblWODef();
    // A row left in edit or insert at this point is dropped, so that the set is closed in the
    // browse state.
    if (rows.state() != data::DataSet::State::Browse) rows.cancel();
    dm.CloseRows(DefinitionSet::Turnover);
    grid_->view()->setFocus();
}

void TfmWODef::PrzygotujWydruk() {
    // The object needs a name: an unnamed temporary would be gone before the preparation starts.
    BusyButtons busy({prepare_, edit_});
    dmWydruki().PrzygotujWydruk();
}

bool TfmWODef::eventFilter(QObject* o, QEvent* e) {
    if ((o == grid_ || o == grid_->view()) && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Enter opens the editor instead of acting within the grid.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EditDefinition();
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfmWODef::hideEvent(QHideEvent* e) {
    // The window may be hidden when the data module is already gone, so its presence is checked
    // first.
    if (older::hasDmWydruki()) dmWydruki().PostDefinition();
    QWidget::hideEvent(e);
}

void TfmWODef::closeEvent(QCloseEvent* e) {
    if (older::hasDmWydruki()) {
        TdmWydruki& dm = dmWydruki();
        data::DataSet& list = dm.tblWO();
        // Qt delivers the close event before it hides the window, so the list is settled here
        // first. Unlike an ordinary post, a failure does not keep the window open: the change is
        // cancelled and closing goes on.
        if (list.state() != data::DataSet::State::Browse && list.active()) {
            try {
                list.post();
            } catch (const std::exception&) {
                // An unfinished new definition is not kept.
                list.cancel();
            }
        }
        dm.CloseDefinitions();
    }
    QWidget::closeEvent(e);
}

} // namespace statements
