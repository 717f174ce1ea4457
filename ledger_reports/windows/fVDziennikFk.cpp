/*
 * Browses the journal lines of a chosen register and, if the installation allows it, corrects the
 * account, text and position of the current line. Choosing a register, confirming a filter,
 * sorting and correcting all end in Reload, which loads the list through browser_ and restores the
 * look of the grid. Each change of the current line runs followLine, which refreshes the labels
 * and the correction fields. Keyboard handling for the grid and those fields sits in eventFilter.
 */
#include "ledger_reports/windows/fVDziennikFk.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/lookups/Lookups.h"
#include "core/params/InstallationProfile.h"
#include "ledger_reports/windows/ShownErrors.h"
#include "masterdata/windows/AccountEntry.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MainFrame.h"
#include "ui/DBSzukanie.h"
#include "ui/fWyborL.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ledger_reports {

namespace {

core::SingleWindow<TfmVDziennikFk>& theTfmVDziennikFk() {
    static core::SingleWindow<TfmVDziennikFk> w(core::SingleWindowOptions{true, true, false, {}});
    return w;
}

// Gives an empty text for a closed set, a missing current row or an unknown field, so followLine
// can run at any moment, even before a register is chosen.
QString currentText(data::DataSet& ds, const QString& field) {
    if (!ds.active() || ds.recNo() < 0 || ds.fieldIndex(field) < 0) return {};
    return ds.value(field).toString().trimmed();
}

} // namespace

TfmVDziennikFk::TfmVDziennikFk(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TfmVDziennikFk"));
    setWindowTitle(QStringLiteral("Przeglądanie obrotów w dzienniku"));
    // Read once per window; it decides whether the correction panel is visible and whether
    // ConfirmChanges does anything.
    editsLines_ = core::EditsJournalBrowserLines();
    browser_ = std::make_unique<JournalBrowser>(core::dmBazaFB().IBDatabaseZORV());

    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    SbtnRej = widgets::button(this, QStringLiteral("REJESTR"), "SbtnRej");
    connect(SbtnRej, &QPushButton::clicked, this, &TfmVDziennikFk::ChooseRegister);
    top->addWidget(SbtnRej);
    lbNAzwaRej = new QLabel(this);
    lbNAzwaRej->setObjectName(QStringLiteral("lbNAzwaRej"));
    top->addWidget(lbNAzwaRej, 1);
    v->addLayout(top);

    DBGrid1 = new widgets::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSet(&browser_->list());
    DBGrid1->view()->installEventFilter(this);
    // Dragged columns matter beyond the screen: SortByColumn passes their visual order on to the
    // browser.
    DBGrid1->view()->horizontalHeader()->setSectionsMovable(true);
    connect(DBGrid1->view()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfmVDziennikFk::SortByColumn);
    auto* popup = new QMenu(this);
    popup->addAction(QStringLiteral("Szukaj"), this, &TfmVDziennikFk::Search);
    DBGrid1->setPopupMenu(popup);
    connect(&browser_->list(), &data::DataSet::currentChanged, this, &TfmVDziennikFk::followLine);
    v->addWidget(DBGrid1, 1);

    lbNazwaKonta = new QLabel(this);
    lbNazwaKontr = new QLabel(this);
    lbTresc = new QLabel(this);
    v->addWidget(lbNazwaKonta);
    v->addWidget(lbNazwaKontr);
    v->addWidget(lbTresc);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Filtr konta"), this));
    edFiltr = new QLineEdit(this);
    edFiltr->setObjectName(QStringLiteral("edFiltr"));
    edFiltr->setToolTip(QStringLiteral("Można wpisać np początek konta 221"));
    // The filter takes effect on Enter only. Until then a reload goes on using the last confirmed
    // one.
    connect(edFiltr, &QLineEdit::returnPressed, this, [this] {
        browser_->filter = edFiltr->text();
        Reload();
    });
    bottom->addWidget(edFiltr);
    bottom->addStretch();
    auto* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    bottom->addWidget(exit);
    v->addLayout(bottom);

    pnPoprawa = new QGroupBox(this);
    pnPoprawa->setObjectName(QStringLiteral("pnPoprawa"));
    auto* p = new QHBoxLayout(pnPoprawa);
    p->addWidget(new QLabel(QStringLiteral("Konto"), pnPoprawa));
    edKonto = new QLineEdit(pnPoprawa);
    edKonto->setObjectName(QStringLiteral("edKonto"));
    edKonto->installEventFilter(this);
    p->addWidget(edKonto);
    p->addWidget(new QLabel(QStringLiteral("Tresc"), pnPoprawa));
    EdTresc = new QLineEdit(pnPoprawa);
    EdTresc->installEventFilter(this);
    p->addWidget(EdTresc, 1);
    p->addWidget(new QLabel(QStringLiteral("Lp rej"), pnPoprawa));
    edLp = new QLineEdit(pnPoprawa);
    p->addWidget(edLp);
    btnZatwierdz = widgets::button(pnPoprawa, QStringLiteral("&Zatwierdź zmiany"), "btnZatwierdz");
    connect(btnZatwierdz, &QPushButton::clicked, this, &TfmVDziennikFk::ConfirmChanges);
    p->addWidget(btnZatwierdz);
    lbPodpowiedz = new QLabel(QStringLiteral("   F5 - wykaz kont     "), pnPoprawa);
    lbPodpowiedz->hide();
    p->addWidget(lbPodpowiedz);
    pnPoprawa->setVisible(editsLines_);
    v->addWidget(pnPoprawa);
}

TfmVDziennikFk::~TfmVDziennikFk() {
    theTfmVDziennikFk().forget(this);
}

TfmVDziennikFk* TfmVDziennikFk::pokaz() {
    return theTfmVDziennikFk().show([] { return new TfmVDziennikFk; });
}

TfmVDziennikFk* TfmVDziennikFk::instance() {
    return theTfmVDziennikFk().instance();
}

void TfmVDziennikFk::ChooseRegister() {
    const int reg = ui::ChooseRegister(QStringLiteral("W"));
    // A negative number means no register was chosen, and the present list stays.
    if (reg < 0) return;
    ShowRegister(reg);
}

void TfmVDziennikFk::ShowRegister(int reg) {
    // The register has to be set before Reload, which loads whatever browser_ holds.
    browser_->setRegister(reg);
    lbNAzwaRej->setText(core::RegisterName(reg));
    SbtnRej->setText(QString::number(reg));
    Reload();
}

// keepKey is handed to the load as the key of the line to stay on. When the load fails, nothing
// below runs and the grid keeps its former look.
void TfmVDziennikFk::Reload(int keepKey) {
    if (!ShowingErrors([&] { browser_->Load(keepKey); })) return;
    if (editsLines_)
        if (data::Field* f = browser_->list().findField(QStringLiteral("KONTO"))) f->displayWidth = 22;
    // Tints the column the list is sorted by and resets the others to white, so the former sort
    // column loses its tint. Names are compared without regard to case.
    for (int c = 0; c < DBGrid1->columnCount(); ++c)
        DBGrid1->column(c).color =
            DBGrid1->column(c).fieldName.compare(browser_->sortColumn(), Qt::CaseInsensitive) == 0
                ? QColor(255, 255, 225)
                : QColor(Qt::white);
    DBGrid1->columnsChanged();
    DBGrid1->setSelectedIndex(selectedColumn_);
    DBGrid1->setFocus();
    // Called directly so that the labels and fields match the loaded line even if loading did not
    // signal a change of line.
    followLine();
}

void TfmVDziennikFk::SortByColumn(int column) {
    if (column < 0 || column >= DBGrid1->columnCount()) return;
    // Remembered because Reload selects this column again after the grid has been refreshed.
    selectedColumn_ = column;
    // The columns in the order the user arranged them on the screen.
    QHeaderView* header = DBGrid1->view()->horizontalHeader();
    // Visual positions are turned into logical ones, since the grid's columns are indexed
    // logically. With A, B, C on the screen and C dragged to the front, visual 0 is logical 2 and
    // the list becomes C, A, B. Hidden columns are left out.
    QStringList fields;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical >= 0 && logical < DBGrid1->columnCount() && !header->isSectionHidden(logical))
            fields << DBGrid1->column(logical).fieldName;
    }
    const QString sortField = DBGrid1->column(column).fieldName;
    ShowingErrors([&] { browser_->Resort(fields, sortField); });
    // Runs even when the sorting failed, and asks for the line that is current at this point.
    Reload(browser_->CurrentKey());
}

void TfmVDziennikFk::Search() {
    ui::TDBSzukanie search(this);
    search.setDataSet(&browser_->list());
    search.setDBGrid(DBGrid1);
    // The search starts on the column the list is sorted by.
    search.setDefaultField(browser_->sortColumn());
    search.Execute();
}

// Overwrites the correction fields as well as the labels, so texts typed but not confirmed are
// lost when the current line changes.
void TfmVDziennikFk::followLine() {
    data::DataSet& ds = browser_->list();
    lbNazwaKonta->setText(currentText(ds, QStringLiteral("NAZWA")));
    lbNazwaKontr->setText(currentText(ds, QStringLiteral("NAZWAKONTR")));
    lbTresc->setText(QStringLiteral("Treść:") + currentText(ds, QStringLiteral("TRESC")));
    edKonto->setText(currentText(ds, QStringLiteral("KONTO")));
    EdTresc->setText(currentText(ds, QStringLiteral("TRESC")));
    edLp->setText(currentText(ds, QStringLiteral("LP_REJ")));
}

// Returns true when the account can stand, and moves on to the confirm button. An empty account
// passes without a check; one without a name in the lookup goes to CheckAccount, whose answer
// replaces it.
bool TfmVDziennikFk::AccountEntered() {
    QString account = JournalAccountEntered(edKonto->text());
    edKonto->setText(account);
    if (!account.isEmpty() && core::AccountName(account).isEmpty()) {
        account = masterdata::CheckAccount(account);
        // An empty answer means no account was settled on, so the focus stays in the field and its
        // text is kept.
        if (account.isEmpty()) {
            edKonto->setFocus();
            return false;
        }
        edKonto->setText(account);
    }
    btnZatwierdz->setFocus();
    return true;
}

bool TfmVDziennikFk::ConfirmChanges() {
    if (!editsLines_) return false;
    const int key = browser_->CurrentKey();
    // Key 0 stands for no current line, so there is nothing to correct.
    if (key == 0) return false;
    JournalCorrection c;
    c.key = key;
    // Converted here again because the button can be clicked without Enter having been pressed in
    // the account field.
    c.account = JournalAccountEntered(edKonto->text());
    // An empty or non-numeric position becomes 0.
    c.position = edLp->text().trimmed().toInt();
    c.text = EdTresc->text();
    bool written = false;
    ShowingErrors([&] { written = browser_->Correct(c); });
    // Reloads whether or not the correction was written, so after a successful load the fields
    // show the stored line again and a refused entry is gone.
    Reload(key);
    return written;
}

bool TfmVDziennikFk::eventFilter(QObject* watched, QEvent* e) {
    if (watched == DBGrid1->view() && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Without the option the window only browses.
            if (editsLines_) edKonto->setFocus();
            // Enter is consumed in browsing mode too, so the grid never handles it itself.
            return true;
        }
    }
    if (watched == edKonto) {
        if (e->type() == QEvent::FocusIn) lbPodpowiedz->show();
        if (e->type() == QEvent::FocusOut) {
            lbPodpowiedz->hide();
            // Checked whenever the field loses focus, however that happens; a malformed account
            // brings the focus back after the message.
            if (JournalAccountMalformed(edKonto->text())) {
                core::interaction().message(QStringLiteral("Nieprawidłowo wpisane konto !!"));
                edKonto->setFocus();
            }
        }
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                AccountEntered();
                return true;
            }
            if (k->key() == Qt::Key_F5) {
                // Cleared first so that an account chosen earlier cannot linger in the global
                // while the list is open.
                core::g().ChosenAccount.clear();
                const QString chosen = masterdata::SuggestAccount(edKonto->text());
                // An empty answer leaves the typed text alone.
                if (!chosen.isEmpty()) edKonto->setText(chosen);
                return true;
            }
            // Completion starts only when the field already holds more than two characters. With
            // "22" a typed 1 takes the normal way; with "221" a typed 4 is handled here.
            if (k->key() >= Qt::Key_0 && k->key() <= Qt::Key_9 && edKonto->text().trimmed().size() > 2) {
                // The digit is entered first, so that completion sees "2214" and not "221".
                // Calling event() directly bypasses this filter, so it does not recurse, and
                // returning true keeps the digit from being entered twice.
                edKonto->event(e);
                masterdata::CompleteAccountInEdit(masterdata::VirtualKeyOf(*k), edKonto);
                return true;
            }
        }
    }
    if (watched == EdTresc && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in the text field acts like Tab and goes on to the next field.
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void TfmVDziennikFk::closeEvent(QCloseEvent* e) {
    // Forgotten on closing and not only in the destructor, since a closed widget may live on for a
    // while.
    theTfmVDziennikFk().forget(this);
    QWidget::closeEvent(e);
}

} // namespace ledger_reports
