/*
 * Builds the chart of accounts window, where accounts are browsed, searched, filtered, edited,
 * printed and copied from another year. The data work is done by chart_, which sits on the shared
 * data module; the window turns clicks and keys into calls on it and shows its data set in the
 * grid. Calls that may be refused by the server go through guardedFPlanKont, which turns the
 * refusal into a message. Filters are written into chart_ first and take effect with ReloadChart.
 * One window exists at a time, held by a SingleWindow that has to be told when it goes away.
 */
#include "masterdata/windows/fPlanKont.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/Rights.h"
#include "core/writer/dFBDane.h"
#include "masterdata/ChartPrintout.h"
#include "masterdata/windows/fEdycjaKonta.h"
#include "masterdata/windows/fKonta7.h"
#include "masterdata/windows/fStruPlaKont.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MainFrame.h"
#include "printing/windows/fPodglad.h"
#include "ui/fNewWybZlisty.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace masterdata {

namespace {

core::SingleWindow<TfmPlanKont>& theTfmPlanKont() {
    // A function-local static, created on first use and shared by opening, instance() and both
    // places that forget the window.
    static core::SingleWindow<TfmPlanKont> w({.mdiChild = true,
                                              .maximized = true,
                                              .maximizeWhenActivated = false,
                                              .activated = {},
                                              .escapeCloses = true});
    return w;
}

// An edit whose letters become capitals.
void upperCase(QLineEdit* e) {
    // textEdited comes from the user's typing and not from setText, so replacing the text here
    // does not call this handler again.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (t == t.toUpper()) return;
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        // setText moves the cursor to the end. Putting it back lets the user type in the middle: a
        // "b" put between "A" and "C" gives "ABC" with the cursor still after the B.
        e->setCursorPosition(pos);
    });
}

// Work of a button that may meet a refusal of the server: shown, never thrown out of a slot.
template <class F> void guardedFPlanKont(F&& work) {
    try {
        work();
    } catch (const std::invalid_argument& e) {
        // std::invalid_argument carries its own text for the user. It is caught before
        // std::exception, its base class, which would otherwise take it first.
        core::interaction().message(QString::fromStdString(e.what()), {}, core::MsgIcon::Error);
    } catch (const std::exception& e) {
        // Anything that is not a database error is passed on, so that a programming error is not
        // shown as a refusal of the server.
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), {}, core::MsgIcon::Error);
    }
}

} // namespace

TfmPlanKont* TfmPlanKont::Pokaz(int mode, const QString& filter) {
    (void)filter; // the menu passes none; browsing and keeping the chart is the one mode
    // mode reaches the window through the lambda, so it matters only when a new window is created.
    return theTfmPlanKont().show([mode] { return new TfmPlanKont(mode); });
}

TfmPlanKont* TfmPlanKont::instance() {
    return theTfmPlanKont().instance();
}

TfmPlanKont::TfmPlanKont(int mode, QWidget* parent) : QWidget(parent), chart_(core::dmFBDane()) {
    setObjectName(QStringLiteral("TfmPlanKont"));
    setProperty("tag", mode);
    // Closing deletes the object, so a pointer kept after close() is no longer valid; closeEvent
    // therefore makes theTfmPlanKont() forget it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QGridLayout(this);

    // ---- the top panel ----
    auto* top = new QHBoxLayout;
    searchGroup_ = new QGroupBox(QStringLiteral("Szukaj"), this);
    auto* sg = new QGridLayout(searchGroup_);
    searchLabel_ = new QLabel(QStringLiteral("Szukane KONTO"), searchGroup_);
    edKonto_ = new QLineEdit(searchGroup_);
    edKonto_->setObjectName(QStringLiteral("edSzukKonto"));
    edNazwa_ = new QLineEdit(searchGroup_);
    edNazwa_->setObjectName(QStringLiteral("edSzukNazwa"));
    upperCase(edKonto_);
    upperCase(edNazwa_);
    sg->addWidget(searchLabel_, 0, 0);
    sg->addWidget(edKonto_, 0, 1);
    sg->addWidget(new QLabel(QStringLiteral("Nazwa"), searchGroup_), 1, 0);
    sg->addWidget(edNazwa_, 1, 1);
    searchGroup_->hide();
    top->addWidget(searchGroup_);

    auto* classBox = new QGroupBox(QStringLiteral("Jaki zespól kont pokazać"), this);
    auto* cl = new QHBoxLayout(classBox);
    classes_ = new QButtonGroup(classBox);
    const QStringList classNames = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "X"};
    // The button ids follow the list: 0 to 9 are the classes with the same digit, and 10 is "X".
    // The caption, not the id, is what chart_ gets as AccountClass.
    for (int i = 0; i < classNames.size(); ++i) {
        auto* r = new QRadioButton(classNames[i], classBox);
        classes_->addButton(r, i);
        cl->addWidget(r);
    }
    classes_->button(10)->setChecked(true);
    top->addWidget(classBox);
    synthetic_ = new QCheckBox(QStringLiteral("Tylko synetyka"), this);
    top->addWidget(synthetic_);
    auto* structure = widgets::button(this, QStringLiteral("Struktura planu kont"), "btnStruktura");
    top->addWidget(structure);
    copyPanel_ = new QWidget(this);
    auto* cp = new QHBoxLayout(copyPanel_);
    auto* importButton = widgets::button(copyPanel_, QStringLiteral("Importuj z roku"), "btnImportuj");
    copyYear_ = new QSpinBox(copyPanel_);
    copyYear_->setRange(1980, 2099);
    copyYear_->findChild<QLineEdit*>()->setReadOnly(true); // the arrows change it, typing does not
    copyYear_->setToolTip(QStringLiteral("Wprowadz rok obrachunkowy"));
    cp->addWidget(importButton);
    cp->addWidget(copyYear_);
    top->addWidget(copyPanel_);
    layout->addLayout(top, 0, 0, 1, 2);

    // ---- the grid ----
    grid_ = new widgets::DBGrid(this);
    grid_->setReadOnly(true);
    grid_->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setDataSet(&chart_.chart());
    layout->addWidget(grid_, 1, 0);
    auto* popup = new QMenu(this);
    popup->addAction(QStringLiteral("Przekopiuj konto"), this,
                     [this] { guardedFPlanKont([this] { chart_.CopyAccount(); }); });
    grid_->setPopupMenu(popup);

    // ---- the right-hand panel ----
    auto* right = new QVBoxLayout;
    auto* next = widgets::button(this, QStringLiteral("N&Astepny"), "btnNastepny");
    auto* prior = widgets::button(this, QStringLiteral("&Poprzedni"), "btnPoprzedni");
    auto* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    auto* print = widgets::button(this, QStringLiteral("&Drukuj"), "btnDrukuj");
    auto* edit = widgets::button(this, QStringLiteral("&Edycja"), "btnEdycja");
    auto* find = widgets::button(this, QStringLiteral("&Szukaj"), "btnSzukaj");
    auto* add = widgets::button(this, QStringLiteral("INS &Nowy"), "btnNowy");
    auto* del = widgets::button(this, QStringLiteral("DEL &Kasuj"), "btnKasuj");
    for (QPushButton* b : {next, prior, exit, print, edit, find, add, del})
        right->addWidget(b);
    // The button exists only in installations that use these accounts, so code that looks it up by
    // name has to expect null elsewhere.
    if (core::UsesClassSevenAccounts()) {
        auto* seven = widgets::button(this, QStringLiteral("Konta 7"), "btnKonta7");
        right->addWidget(seven);
        connect(seven, &QPushButton::clicked, this, &TfmPlanKont::ShowClassSeven);
    }
    // The navigator over the chart: moving and saving post a pending change
    // first, refreshing shows what others saved and keeps the account.
    struct Nav {
        const char* name;
        const char* caption;
        const char* hint;
        // Each button carries a member function of chart_, so a new step needs just one more row
        // in the table. The result of the step is not used.
        bool (TChartOfAccounts::*step)();
    };
    const Nav navs[] = {{"navPierwsze", "|<", "Pierwsze konto", &TChartOfAccounts::FirstAccount},
                        {"navPoprzednie", "<", "Poprzednie konto", &TChartOfAccounts::PriorAccount},
                        {"navNastepne", ">", "Następne konto", &TChartOfAccounts::NextAccount},
                        {"navOstatnie", ">|", "Ostatnie konto", &TChartOfAccounts::LastAccount},
                        {"navZapisz", "\u2713", "Zapisz zmiany", &TChartOfAccounts::PostPending},
                        {"navOdswiez", "\u21bb", "Odśwież", &TChartOfAccounts::RefreshChart}};
    auto* navigator = new QHBoxLayout;
    navigator->setSpacing(1);
    for (const Nav& n : navs) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(n.name));
        b->setText(QString::fromUtf8(n.caption));
        b->setToolTip(QString::fromUtf8(n.hint));
        // A click must not take the focus from the grid, whose view handles Enter, Insert, Delete
        // and Escape.
        b->setFocusPolicy(Qt::NoFocus);
        navigator->addWidget(b);
        // step is copied into the lambda, because navs and n are gone once the constructor ends.
        connect(b, &QToolButton::clicked, this, [this, step = n.step] {
            guardedFPlanKont([this, step] { (chart_.*step)(); });
            // Runs after a refused step as well, since the guard has already shown and swallowed
            // the error.
            grid_->view()->setFocus();
        });
    }
    right->addLayout(navigator);
    right->addStretch();
    layout->addLayout(right, 1, 1);

    // ---- the print panel ----
    printPanel_ = new QGroupBox(QStringLiteral("Jakie konta wydrukować"), this);
    auto* pp = new QGridLayout(printPanel_);
    printKind_ = new QButtonGroup(printPanel_);
    // The order is binding: the button id is cast to ChartPrintKind in PrintRequest, so the
    // captions must stay in step with that enum.
    const QStringList kinds = {"Wszystkie konta", "Zakres kont", "Wybrane z tabeli"};
    for (int i = 0; i < kinds.size(); ++i) {
        auto* r = new QRadioButton(kinds[i], printPanel_);
        printKind_->addButton(r, i);
        pp->addWidget(r, i, 0);
    }
    printKind_->button(0)->setChecked(true);
    edOd_ = new QLineEdit(printPanel_);
    edOd_->setObjectName(QStringLiteral("edOdKonta"));
    edDo_ = new QLineEdit(printPanel_);
    edDo_->setObjectName(QStringLiteral("edDoKonta"));
    auto* lbOd = new QLabel(QStringLiteral("Od konta"), printPanel_);
    auto* lbDo = new QLabel(QStringLiteral("Do konta"), printPanel_);
    pp->addWidget(lbOd, 0, 1);
    pp->addWidget(edOd_, 0, 2);
    pp->addWidget(lbDo, 1, 1);
    pp->addWidget(edDo_, 1, 2);
    auto* printGo = widgets::button(printPanel_, QStringLiteral("Wydruk"), "btnWydruk");
    auto* printClose = widgets::button(printPanel_, QStringLiteral("Zamknij okno"), "btnZamknijWydruk");
    pp->addWidget(printGo, 2, 1);
    pp->addWidget(printClose, 2, 2);
    // idClicked answers to clicks, not to setChecked above, so the range edits are hidden by hand
    // to match the first kind.
    for (QWidget* w : std::initializer_list<QWidget*>{lbOd, lbDo, edOd_, edDo_})
        w->hide();
    printPanel_->hide();
    layout->addWidget(printPanel_, 2, 0, 1, 2);
    connect(printKind_, &QButtonGroup::idClicked, this, [this, lbOd, lbDo](int id) {
        // Id 1 is "Zakres kont", the one kind that needs an account range.
        for (QWidget* w : std::initializer_list<QWidget*>{lbOd, lbDo, edOd_, edDo_})
            w->setVisible(id == 1);
        if (id == 1) edOd_->setFocus();
    });
    connect(printGo, &QPushButton::clicked, this, [this] { guardedFPlanKont([this] { PrintChart(); }); });
    connect(printClose, &QPushButton::clicked, this, [this] {
        printPanel_->hide();
        grid_->view()->setFocus();
    });

    // ---- wiring ----
    connect(next, &QPushButton::clicked, this, [this] {
        guardedFPlanKont([this] { chart_.NextAccount(); });
        grid_->view()->setFocus();
    });
    connect(prior, &QPushButton::clicked, this, [this] {
        guardedFPlanKont([this] { chart_.PriorAccount(); });
        grid_->view()->setFocus();
    });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    // Only opens the panel; the printing itself starts from "Wydruk" inside it.
    connect(print, &QPushButton::clicked, this, [this] { printPanel_->show(); });
    connect(edit, &QPushButton::clicked, this, &TfmPlanKont::EditCurrent);
    connect(find, &QPushButton::clicked, this, [this] {
        searchGroup_->show();
        edKonto_->setFocus();
    });
    connect(add, &QPushButton::clicked, this, &TfmPlanKont::NewAccount);
    connect(del, &QPushButton::clicked, this, &TfmPlanKont::DeleteCurrent);
    connect(structure, &QPushButton::clicked, this, &TfmPlanKont::ShowStructure);
    connect(importButton, &QPushButton::clicked, this, &TfmPlanKont::CopyChart);
    connect(classes_, &QButtonGroup::idClicked, this, &TfmPlanKont::FilterChanged);
    connect(synthetic_, &QCheckBox::clicked, this, &TfmPlanKont::FilterChanged);
    connect(grid_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfmPlanKont::TitleClick);
    // The account search runs on every change of the text, whereas the name filter waits for Enter
    // in eventFilter.
    connect(edKonto_, &QLineEdit::textChanged, this, [this](const QString& t) { chart_.FindPrefix(t); });
    // The filter sits on the inner table view, which receives the keys, and eventFilter compares
    // against that same view.
    grid_->view()->installEventFilter(this);
    edKonto_->installEventFilter(this);
    edNazwa_->installEventFilter(this);
    edDo_->installEventFilter(this);

    // ---- opening ----
    chart_.SortOrder = QStringLiteral("KONTO");
    const QString month = core::g().ActiveMonth;
    copyYear_->setValue(ChartCopyYear(month));
    // The check needs the database. If it is refused, the message is shown and the copy panel
    // stays as it was built.
    guardedFPlanKont(
        [&] { copyPanel_->setVisible(ChartCopyPanelVisible(core::dmBazaFB().IBDatabaseZORV(), month)); });
    if (core::ParamStore().ReadBool(QStringLiteral("CalyPlanKont"), false, core::ScopeGlobal))
        classes_->button(10)->setChecked(true);
    chart_.AccountClass = classes_->checkedButton()->text();
    // A failed load is reported but does not stop the constructor; the window still opens with its
    // columns and rights set.
    guardedFPlanKont([this] { chart_.ReloadChart(); });
    QList<widgets::GridColumn> columns;
    for (const char* c : {"KONTO", "NAZWA", "TYP", "K_SYNT", "RO_KONTA", "K_D", "K_K", "NazwaA"})
        columns << widgets::GridColumn(QString::fromLatin1(c));
    if (core::WritesAccountComponentSymbol()) columns << widgets::GridColumn(QStringLiteral("SYM_SKL"));
    grid_->setColumns(columns);
    // The year is the four characters after the first two of the active month: "032024" gives
    // "2024".
    setWindowTitle(QStringLiteral("PLAN KONT NA ROK ") + month.mid(2, 4));
    // Has to follow the creation of the buttons, which it finds by object name.
    applyRights();
}

TfmPlanKont::~TfmPlanKont() {
    // closeEvent forgets the window too; this call covers a window deleted without being closed,
    // for instance together with its parent.
    theTfmPlanKont().forget(this);
    // The grid is a child widget and is deleted after chart_, so it must let go of the data set
    // first.
    grid_->setDataSet(nullptr);
}

QPushButton* TfmPlanKont::btn(const char* objectName) const {
    // Gives null for a name no button has. The callers here use the result without a check, so
    // their names must match those given in the constructor.
    return findChild<QPushButton*>(QString::fromLatin1(objectName));
}

void TfmPlanKont::applyRights() {
    // One right with three letters: D enables adding, K deleting and P editing. The enabled state
    // also guards the keyboard, because the methods behind Insert, Delete and Enter test it before
    // they act.
    const QString right = QStringLiteral("P_DKONTA");
    btn("btnNowy")->setEnabled(core::UserHasRight(right, QStringLiteral("D")));
    btn("btnKasuj")->setEnabled(core::UserHasRight(right, QStringLiteral("K")));
    btn("btnEdycja")->setEnabled(core::UserHasRight(right, QStringLiteral("P")));
}

void TfmPlanKont::FilterChanged() {
    // Falls back to "X" when no button is checked, the same class the window starts with.
    chart_.AccountClass = classes_->checkedButton() ? classes_->checkedButton()->text() : QStringLiteral("X");
    chart_.SyntheticOnly = synthetic_->isChecked();
    guardedFPlanKont([this] { chart_.ReloadChart(); });
}

void TfmPlanKont::TitleClick(int column) {
    // Keeps a section number outside the grid's columns from being used as an index.
    if (column < 0 || column >= grid_->columnCount()) return;
    const QString field = grid_->column(column).fieldName;
    // Sorting also decides what the search edit looks for, so SortByColumn returns the text for
    // its label.
    guardedFPlanKont([&] { searchLabel_->setText(chart_.SortByColumn(field)); });
}

void TfmPlanKont::NewAccount() {
    if (!btn("btnNowy")->isEnabled()) return;
    guardedFPlanKont([this] {
        EditAccount(1, QStringLiteral("  "));
        data::DataSet& ds = chart_.chart();
        // The account on which the chart stands after editing is noted before the reload and
        // looked up again after it. It is empty when the chart is closed or has no current row.
        const QString current =
            ds.active() && ds.recNo() >= 0 ? ds.value(QStringLiteral("KONTO")).toString() : QString();
        chart_.ReloadChart();
        chart_.LocateAccount(current);
    });
    grid_->view()->setFocus();
}

void TfmPlanKont::EditCurrent() {
    if (!btn("btnEdycja")->isEnabled()) return;
    // Unlike NewAccount, this does not reload the chart afterwards.
    guardedFPlanKont([] { EditAccount(0, QString()); });
    grid_->view()->setFocus();
}

void TfmPlanKont::DeleteCurrent() {
    if (!btn("btnKasuj")->isEnabled()) return;
    data::DataSet& ds = chart_.chart();
    // DeleteAccount is given no account from here, so the window first makes sure that the chart
    // is open and stands on a row.
    if (!ds.active() || ds.recNo() < 0) return;
    guardedFPlanKont([] { core::dmFBDane().DeleteAccount(); });
}

void TfmPlanKont::CopyChart() {
    // The grid is detached while the chart is being copied and attached again below, also when the
    // copy was refused with a message.
    grid_->setDataSet(nullptr);
    guardedFPlanKont([this] {
        // A negative result keeps the panel for another attempt; zero or more hides it.
        if (chart_.CopyChartFromYear(copyYear_->value()) >= 0) copyPanel_->hide();
    });
    grid_->setDataSet(&chart_.chart());
}

void TfmPlanKont::ShowStructure() {
    // The structure window works with the grid detached, as in CopyChart, and the grid returns to
    // the chart once that window is closed.
    grid_->setDataSet(nullptr);
    guardedFPlanKont([this] {
        TfmStruPlaKont w(this);
        w.Fill();
        core::interaction().execModal(w);
    });
    grid_->setDataSet(&chart_.chart());
}

void TfmPlanKont::ShowClassSeven() {
    guardedFPlanKont([] { TfmKonta7::Run(); });
}

ChartPrintRequest TfmPlanKont::PrintRequest() const {
    ChartPrintRequest r;
    // checkedId gives -1 when nothing is checked; max turns that into 0, the first kind. The range
    // is filled in for each kind, even where its edits are hidden.
    r.kind = static_cast<ChartPrintKind>(std::max(0, printKind_->checkedId()));
    r.from = edOd_->text();
    r.to = edDo_->text();
    return r;
}

void TfmPlanKont::PrintChart() {
    ChartPrintRequest request = PrintRequest();
    // A rejected range ends the printout here and leaves the panel open, so the user can correct
    // the edits.
    if (!CheckChartPrintRange(request)) return;
    fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
    if (request.kind == ChartPrintKind::Chosen) {
        data::OwnedList choice(db);
        OpenChartChoiceList(choice);
        // The choice comes back through shared fields, so leftovers of an earlier choice are
        // cleared before the window opens.
        core::g().LookupField.clear();
        core::dmBazaFB().ChosenValues.clear();
        ui::TfmNewWybZlisty w(choice.dataSet(), this, QStringLiteral("Dokonaj wyboru kont"));
        const bool chosen = core::interaction().execModal(w) == QDialog::Accepted;
        request.chosen = core::dmBazaFB().ChosenValues;
        choice.close();
        // Cancelling and choosing nothing both end without a printout. The list is closed before
        // this test, so neither way out leaves it open.
        if (!chosen || request.chosen.isEmpty()) return;
    }
    data::OwnedList rows(db);
    OpenChartPrintRows(rows, request);
    // The report reads from rows, and both are locals, so the list is closed only after the
    // preview call has returned.
    TfmQRPlanKont report(rows.dataSet(), core::g().ActiveMonth.mid(2, 4), core::ParamStore().CompanyName());
    printing::TfmPodglad::Pokaz(report);
    rows.close();
    // Reached only after the preview; an error or an abandoned choice leaves the panel open.
    printPanel_->hide();
}

bool TfmPlanKont::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (o == grid_->view()) {
            if (enter) {
                EditCurrent();
                // Returning true consumes the key, so the table view does not also act on it; the
                // same holds for the other keys handled here.
                return true;
            }
            if (key == Qt::Key_Escape) {
                close();
                return true;
            }
            if (key == Qt::Key_Insert) {
                NewAccount();
                return true;
            }
            if (key == Qt::Key_Delete) {
                DeleteCurrent();
                return true;
            }
        } else if (o == edKonto_ && enter) {
            // FindPrefix has already run while the text was typed, so Enter has only to move to
            // the account found.
            grid_->view()->setFocus();
            return true;
        } else if (o == edNazwa_ && enter) {
            guardedFPlanKont([this] { chart_.FilterByName(edNazwa_->text()); });
            grid_->view()->setFocus();
            return true;
        } else if (o == edDo_ && enter) {
            // Enter in the upper end of the range moves on to the print button and does not start
            // the printout.
            btn("btnWydruk")->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfmPlanKont::closeEvent(QCloseEvent* e) {
    core::TdmFBDane& dane = core::dmFBDane();
    // The table is closed before the transaction it reads in is ended.
    dane.IBtblKonta().close();
    dane.IBTRKonta().end(); // the chart's read-only transaction, kept only while it is shown
    // Done before Qt deletes the closed window, so that instance() and the next Pokaz do not meet
    // a window on its way out.
    theTfmPlanKont().forget(this);
    QWidget::closeEvent(e);
}

} // namespace masterdata
