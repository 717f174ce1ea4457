/*
 * Edits the list of other reports in a grid and hands the current one to the window that computes
 * it. The rows belong to the data module behind dmWydruki(): the constructor has it open them, the
 * grid and the buttons work on that one data set, and closeEvent has it close them. Moving with
 * the buttons, appending, opening a report and closing the window first post an edit in progress,
 * and a failed post stops the action. Signals of the data set lead to updateNavigator, which works
 * out again which buttons are enabled.
 */
#include "statements/windows/fInneRap.h"

#include "core/globals/Globals.h"
#include "core/helpers/SmallHelpers.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MainFrame.h"
#include "statements/engine/AnalysesHub.h"
#include "statements/older/dWydruki.h"
#include "statements/windows/fFkBilans.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace statements {

using older::dmWydruki;

namespace {

core::SingleWindow<TfmInneRap>& theTfmInneRap() {
    static core::SingleWindow<TfmInneRap> w({.escapeCloses = true});
    return w;
}

// The navigator's buttons, by their place among the shared hints (no delete:
// the Delete key asks first).
enum Nav {
    First = 0,
    Prior = 1,
    Next = 2,
    Last = 3,
    Insert = 4,
    Edit = 6,
    Post = 7,
    Cancel = 8,
    Refresh = 9
};
// The order here is the order of the buttons on screen and of the flags in updateNavigator, so the
// two lists change together.
constexpr Nav kNavigator[] = {First, Prior, Next, Last, Insert, Edit, Post, Cancel, Refresh};
// Both arrays are indexed by the Nav value, not by the place in kNavigator, so they keep an entry
// at 5 that no button uses. Without it Edit = 6 would show the glyph of Post.
constexpr const char* kGlyphs[] = {"|<", "<", ">", ">|", "+", "-", "^", "\u2713", "\u2717", "\u21bb"};
constexpr const char* kNames[] = {"nbFirst",  "nbPrior", "nbNext", "nbLast",   "nbInsert",
                                  "nbDelete", "nbEdit",  "nbPost", "nbCancel", "nbRefresh"};

data::DataSet& reports() {
    return dmWydruki().tblLRBIL();
}

// A new row not yet posted counts as an edit too.
bool editing(const data::DataSet& ds) {
    return ds.state() == data::DataSet::State::Edit || ds.state() == data::DataSet::State::Insert;
}

} // namespace

TfmInneRap* TfmInneRap::Pokaz() {
    return theTfmInneRap().show([] { return new TfmInneRap; });
}

TfmInneRap::TfmInneRap(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TfmInneRap"));
    setWindowTitle(QStringLiteral("INNE RAPORTY"));
    older::TdmWydruki& dm = dmWydruki();
    dm.OpenOtherReports();

    auto* lay = new QVBoxLayout(this);
    auto* navigator = new QHBoxLayout;
    for (Nav n : kNavigator) {
        auto* b = new QToolButton(this);
        b->setText(QString::fromUtf8(kGlyphs[n]));
        b->setObjectName(QString::fromLatin1(kNames[n]));
        b->setToolTip(core::NavigatorHints().at(n));
        // A click leaves the keyboard focus in the grid, where Escape and Delete are handled.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, n] { navigate(n); });
        navigator->addWidget(b);
        navigator_ << b;
    }
    navigator->addStretch();
    lay->addLayout(navigator);

    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setDataSet(&dm.tblLRBIL());
    widgets::GridColumn lp(QStringLiteral("LP"));
    lp.readOnly = true;
    widgets::GridColumn type(QStringLiteral("TYPRAP"));
    widgets::GridColumn title(QStringLiteral("TYTUL"), QStringLiteral("TYTUL WYDRUKU"));
    // The older engine knows no report types or titles.
    type.visible = title.visible = core::FinancialStatementsEnabled();
    grid_->setColumns(
        {widgets::GridColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa raportu")), lp, type, title});
    grid_->view()->installEventFilter(this);
    connect(grid_->view(), &QTableView::doubleClicked, this, [this] { OpenContents(); });
    lay->addWidget(grid_, 1);

    auto* contents = widgets::button(this, QStringLiteral("Zawartość definicji"), "btnZawartosc");
    contents->setAutoDefault(false);
    connect(contents, &QPushButton::clicked, this, [this] { OpenContents(); });
    lay->addLayout(widgets::buttonRow({contents}));

    data::DataSet& ds = dm.tblLRBIL();
    // The signals in the braced list must share one pointer type; the other two are connected one
    // by one below.
    for (auto signal : {&data::DataSet::opened, &data::DataSet::closed, &data::DataSet::rowsReset,
                        &data::DataSet::stateChanged})
        connect(&ds, signal, this, &TfmInneRap::updateNavigator);
    connect(&ds, &data::DataSet::currentChanged, this, &TfmInneRap::updateNavigator);
    connect(&ds, &data::DataSet::rowsFetched, this, &TfmInneRap::updateNavigator);
    // The rows were opened before the signals were connected, so the first state has to be set by
    // hand.
    updateNavigator();
    grid_->view()->setFocus();
}

TfmInneRap::~TfmInneRap() = default;

void TfmInneRap::OpenContents() {
    data::DataSet& ds = reports();
    if (!ds.active() || ds.isEmpty()) return;
    // The target is chosen from the row's values, so they are posted first; if that fails the user
    // stays in the row.
    if (editing(ds) && !dmWydruki().PostOtherReport()) return;
    const OtherReportTarget t =
        OtherReportOpening(static_cast<int>(ds.value(QStringLiteral("LP")).toInt()),
                           ds.value(QStringLiteral("TYPRAP")).toString(),
                           ds.value(QStringLiteral("TYTUL")).toString(), core::FinancialStatementsEnabled());
    switch (t.window) {
    case OtherReportTarget::Window::None:
        return;
    case OtherReportTarget::Window::Statement:
        TfmFkBilans::Pokaz(t.kind, t.title);
        return;
    case OtherReportTarget::Window::OlderBalance:
        // The kind is passed through the global, so it is set before the window opens; only the
        // definition goes along as an argument.
        core::g().AnalysisKind = t.kind;
        core::OpenMenuWindow(kOlderBalanceWindow, {t.definition});
        return;
    }
}

void TfmInneRap::navigate(int button) {
    data::DataSet& ds = reports();
    older::TdmWydruki& dm = dmWydruki();
    switch (button) {
    case First:
    case Prior:
    case Next:
    case Last:
        // A failed post leaves the cursor on the row being edited. The return also skips the focus
        // and button update at the end.
        if (editing(ds) && !dm.PostOtherReport()) return;
        if (!ds.active()) return;
        if (button == First)
            ds.first();
        else if (button == Prior)
            ds.prior();
        else if (button == Next)
            ds.next();
        else
            ds.last();
        break;
    case Insert:
        if (editing(ds) && !dm.PostOtherReport()) return;
        dm.AppendOtherReport();
        // Typing starts in the name, as LP is read-only in the grid.
        grid_->setSelectedField(QStringLiteral("NAZWA"));
        break;
    case Edit:
        if (ds.active() && !ds.isEmpty() && !editing(ds)) ds.edit();
        break;
    case Post:
        dm.PostOtherReport();
        break;
    case Cancel:
        if (editing(ds)) ds.cancel();
        break;
    case Refresh:
        // Reopening would disturb a row being edited, so it waits until the edit is posted or
        // cancelled.
        if (!editing(ds)) dm.OpenOtherReports();
        break;
    }
    grid_->view()->setFocus();
    updateNavigator();
}

void TfmInneRap::updateNavigator() {
    // The flags below are indexed by button, so their number must match.
    if (navigator_.size() != int(std::size(kNavigator))) return;
    data::DataSet& ds = reports();
    const bool active = ds.active();
    const bool edit = editing(ds);
    const bool rows = active && !ds.isEmpty();
    // recNo() counts from 0, so the first row has nothing above it.
    const bool up = rows && ds.recNo() > 0;
    // Rows arrive in portions. On the last of 50 fetched rows 49 + 1 < 50 is false, yet Next stays
    // enabled while allFetched() is false.
    const bool down = rows && (ds.recNo() + 1 < ds.fetchedCount() || !ds.allFetched());
    const bool enabled[] = {up, up, down, down, active, rows && !edit, edit, edit, active && !edit};
    for (int i = 0; i < navigator_.size(); ++i)
        navigator_[i]->setEnabled(enabled[i]);
}

bool TfmInneRap::eventFilter(QObject* o, QEvent* e) {
    if (o == grid_->view() && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Escape works in two steps: the first press drops the edit, the next one closes the
        // window.
        if (key == Qt::Key_Escape) {
            if (editing(reports())) {
                reports().cancel();
                return true;
            }
            close();
            return true;
        }
        // During an edit the key goes on to the default handling, so it does not delete the whole
        // report.
        if (key == Qt::Key_Delete && !editing(reports())) {
            dmWydruki().DeleteOtherReport();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfmInneRap::closeEvent(QCloseEvent* e) {
    older::TdmWydruki& dm = dmWydruki();
    // An ignored event keeps the window open with the unposted row still in it; the rows are
    // closed only after the post succeeded.
    if (editing(reports()) && !dm.PostOtherReport()) {
        e->ignore();
        return;
    }
    dm.CloseOtherReports();
    QWidget::closeEvent(e);
}

} // namespace statements
