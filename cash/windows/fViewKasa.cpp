/*
 * Shows the rows of one cash register in a read-only grid and starts the exports, printouts and
 * lists that belong to it. The window keeps its own register number in register_, while the
 * windows it opens are told what to show through shared globals, set just before the opening. The
 * constructor, a change of register and a renumbering all go through OpenRows, which reloads the
 * rows held by list_. A move of the current row refreshes the two text fields above the grid
 * through showRowTexts.
 */
#include "cash/windows/fViewKasa.h"

#include "base/interaction/Interaction.h"
#include "cash/printouts/CashRegisterBrowsing.h"
#include "cash/printouts/CashRegisterRows.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/texts/PrintoutCaptions.h"
#include "core/writer/dFBDane.h"
#include "export/windows/fNowyXLS.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/GridSort.h"
#include "platform/widgets/MainFrame.h"
#include "ui/fWyborL.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace cash {

namespace {

// One holder for the whole program, made on the first call. Pokaz and instance() both ask it, so
// they agree on which window is open.
core::SingleWindow<TfmViewKasa>& theTfmViewKasa() {
    static core::SingleWindow<TfmViewKasa> w(core::SingleWindowOptions{true, true, false, {}, true});
    return w;
}

QString text(const char* s) {
    return QString::fromUtf8(s);
}

// Gives an empty string when the rows are closed, no row is current or the field is missing, so
// callers need only test for emptiness. The tests run from left to right: the value is read only
// once all of them have passed.
QString rowValue(const data::DataSet& ds, const char* field) {
    const QString name = QString::fromLatin1(field);
    if (!ds.active() || ds.recNo() < 0 || ds.eof() || ds.fieldIndex(name) < 0) return {};
    return ds.value(name).toString().trimmed();
}

} // namespace

TfmViewKasa* TfmViewKasa::Pokaz() {
    return theTfmViewKasa().show([] { return new TfmViewKasa; });
}

TfmViewKasa* TfmViewKasa::instance() {
    return theTfmViewKasa().instance();
}

TfmViewKasa::TfmViewKasa(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TfmViewKasa"));
    setWindowTitle(core::ActiveMonthCaption() + QStringLiteral("PRZEGLADANIE DANYCH W REJESTRZE KASOWYM"));
    setProperty("helpContext", HelpContext);
    // Read once here and kept; a text that is not a number gives register 0.
    register_ = core::g().ActiveRegister.trimmed().toInt();
    list_ = std::make_unique<CashRegisterRows>();

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    btnRej_ = widgets::button(this, QStringLiteral("REJ"), "sbtnRej");
    btnRej_->setToolTip(QStringLiteral("Zmiana rejestru"));
    lbRejestr_ = new QLabel(QStringLiteral("REJESTR KASOWY"), this);
    lbRejestr_->setObjectName(QStringLiteral("lbRejestr"));
    top->addWidget(btnRej_);
    top->addWidget(lbRejestr_, 1);
    layout->addLayout(top);

    auto* fields = new QHBoxLayout;
    edNazwaKonta_ = new QLineEdit(this);
    edNazwaKonta_->setObjectName(QStringLiteral("DBENazwaKonta"));
    edNazwaKonta_->setReadOnly(true);
    edTresc_ = new QLineEdit(this);
    edTresc_->setObjectName(QStringLiteral("DBETresc"));
    edTresc_->setReadOnly(true);
    fields->addWidget(new QLabel(QStringLiteral("Nazwa konta"), this));
    fields->addWidget(edNazwaKonta_, 1);
    fields->addWidget(new QLabel(text("Treść"), this));
    fields->addWidget(edTresc_, 1);
    layout->addLayout(fields);

    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    layout->addWidget(grid_, 1);

    auto* buttons = new QHBoxLayout;
    btnXls_ = widgets::button(this, QStringLiteral("Eksport do XLS"), "btnXls");
    btnBilans_ = widgets::button(this, QStringLiteral("&Bilans rejestru"), "btnBilans");
    btnWydruk_ = widgets::button(this, QStringLiteral("Wydruk"), "btnWydruk");
    btnNiebil_ = widgets::button(this, QStringLiteral("Dokumenty niezbilansowane"), "btnNiebil");
    btnRenumKp_ = widgets::button(this, QStringLiteral("Przenumeruj KP/KW"), "btnRenumKp");
    btnRenumKp_->setToolTip(QStringLiteral("Zmienia nr dok wg LP"));
    btnWyjscie_ = widgets::button(this, text("&Wyjście"), "btnWyjscie");
    for (QPushButton* b : {btnXls_, btnBilans_, btnWydruk_, btnNiebil_, btnRenumKp_, btnWyjscie_})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    popup_ = new QMenu(this);
    history_ = popup_->addAction(QStringLiteral("Historia konta"), this, &TfmViewKasa::ShowAccountHistory);
    history_->setObjectName(QStringLiteral("HistoriaKonta"));
    dosExport_ = popup_->addAction(QStringLiteral("Eksport kasy do programu ZORV DOS"), this,
                                   &TfmViewKasa::ExportToDos);
    dosExport_->setObjectName(QStringLiteral("EksportDos"));
    grid_->setPopupMenu(popup_);

    // Windows of other subsystems, each enabled once it exists.
    btnBilans_->setEnabled(core::MenuWindowExists(QStringLiteral("TfmSumy4i5")));
    btnWydruk_->setEnabled(core::MenuWindowExists(QStringLiteral("TfmWydrRejNota")));
    btnNiebil_->setEnabled(core::MenuWindowExists(QStringLiteral("TfmDokNieBil")));
    history_->setEnabled(core::MenuWindowExists(QStringLiteral("TfmKontoV")));
    btnRenumKp_->setVisible(RenumberingOffered());
    dosExport_->setVisible(core::ExportsCashToDosProgram());

    connect(btnRej_, &QPushButton::clicked, this, &TfmViewKasa::ChangeRegister);
    connect(btnXls_, &QPushButton::clicked, this, &TfmViewKasa::ExportToXls);
    connect(btnBilans_, &QPushButton::clicked, this, [this] {
        // ActiveRegister is shared and may have changed since this window opened, so the window's
        // own register is written back first.
        core::g().ActiveRegister = QString::number(register_);
        core::OpenMenuWindow(QStringLiteral("TfmSumy4i5"));
    });
    connect(btnWydruk_, &QPushButton::clicked, this, [this] {
        // The note of this cash register, not a mode another window left behind.
        core::g().ActiveRegister = QString::number(register_);
        core::g().RegisterKind = QStringLiteral("K");
        core::g().FormCommand.clear();
        core::OpenMenuWindow(QStringLiteral("TfmWydrRejNota"));
    });
    connect(btnNiebil_, &QPushButton::clicked, this,
            [] { core::OpenMenuWindow(QStringLiteral("TfmDokNieBil"), {QStringLiteral("KASA")}); });
    connect(btnRenumKp_, &QPushButton::clicked, this, &TfmViewKasa::btnRenumKpClick);
    connect(btnWyjscie_, &QPushButton::clicked, this, &QWidget::close);
    // A click on a header sorts by that column. Exceptions are stopped inside the slot because Qt
    // does not support throwing out of one.
    connect(grid_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        try {
            widgets::ToggleSortByColumn(rows(), column, true, *grid_);
        } catch (const std::exception&) {
            // A failed sort leaves the rows as they were.
        }
    });
    connect(&rows(), &data::DataSet::currentChanged, this, [this] { showRowTexts(); });
    grid_->view()->installEventFilter(this);

    // The grid gets its data set before the rows are opened, as OpenRows sets the columns on it
    // and then tells it that they changed.
    showRegister();
    grid_->setDataSet(&rows());
    OpenRows();
}

// Members are destroyed before the child widgets, which go in the QWidget destructor. Without this
// line the grid would outlive list_ and still point to its data set.
TfmViewKasa::~TfmViewKasa() {
    grid_->setDataSet(nullptr);
}

data::DataSet& TfmViewKasa::rows() {
    return list_->dataSet();
}

bool TfmViewKasa::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_->view() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Until the name may be shown, the label keeps the general text from the constructor, while the
// button gets the number on each call.
void TfmViewKasa::showRegister() {
    btnRej_->setText(QString::number(register_));
    // The register's name for an administrator; others see it once they chose one.
    if (core::g().IsAdministrator || registerChosen_) lbRejestr_->setText(core::RegisterName(register_));
}

void TfmViewKasa::OpenRows() {
    if (!list_->open(register_))
        core::interaction().message(list_->failureText(), QString(), core::MsgIcon::Error);
    // The columns are built from the visible fields on the first successful open only. If that
    // open fails the flag stays false, and the next success builds them.
    if (!columnsSet_ && rows().active()) {
        columnsSet_ = true;
        // The titles stay with the grid: a sort reopens the rows.
        QList<widgets::GridColumn> columns;
        for (int i = 0; i < rows().fieldCount(); ++i)
            if (rows().field(i).visible)
                columns << widgets::GridColumn(rows().field(i).name, rows().field(i).title());
        grid_->setColumns(columns);
    }
    grid_->columnsChanged();
    showRowTexts();
}

// A row without an account clears the name instead of looking up an empty one; with no current row
// both fields become empty.
void TfmViewKasa::showRowTexts() {
    const QString account = rowValue(rows(), "KONTO");
    edNazwaKonta_->setText(account.isEmpty() ? QString() : core::AccountName(account));
    edTresc_->setText(rowValue(rows(), "TRESC"));
}

// The choice arrives in ActiveRegister, where it is read back below. A negative result means that
// no register was chosen, and the former value is restored so that the other users of the global
// are not affected.
void TfmViewKasa::ChangeRegister() {
    const QString previous = core::g().ActiveRegister;
    if (ui::ChooseRegister(QStringLiteral("K")) < 0) {
        core::g().ActiveRegister = previous;
        return;
    }
    register_ = core::g().ActiveRegister.trimmed().toInt();
    // Set before showRegister, which tests the flag to decide whether the name may be shown to
    // someone who is not an administrator.
    registerChosen_ = true;
    showRegister();
    OpenRows();
}

// The file name reaches the export window through the globals and is cleared after the call, so
// that a later export does not inherit kasa.xls.
void TfmViewKasa::ExportToXls() {
    core::g().ExportFileName = QStringLiteral("kasa.xls");
    ui::TfmNowyXLS::Pokaz(rows());
    core::g().ExportFileName.clear();
}

// The history window takes its account from HistoryAccount, so the global is set before the window
// opens; a row without an account opens nothing.
void TfmViewKasa::ShowAccountHistory() {
    const QString account = rowValue(rows(), "KONTO");
    if (account.isEmpty()) return;
    core::g().HistoryAccount = account;
    core::OpenMenuWindow(QStringLiteral("TfmKontoV"));
}

void TfmViewKasa::ExportToDos() {
    ExportCashToDos(core::dmBazaFB().IBDatabaseZORV(), register_);
}

// Only a true result reloads the rows; otherwise the grid keeps its rows and its position.
void TfmViewKasa::btnRenumKpClick() {
    if (RenumberCashDocumentsAsked(core::dmBazaFB(), core::dmFBDane(), register_)) OpenRows();
}

} // namespace cash
