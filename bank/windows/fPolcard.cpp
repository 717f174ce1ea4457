/*
 * Builds the card settlement window in code and turns its clicks and keys into calls on one
 * CardSettlement object, which holds the state and the data set the grid shows. The constructor
 * lays out the widgets and then calls FormShow, which takes the mode and registers from the
 * globals and opens the first list. RefreshGrid reopens the list of the current tab; it runs on a
 * tab change and after renumbering, editing, posting or removing. Reading a list or a file and
 * editing the plan turn database errors into messages and let other exceptions through. Posting
 * passes through a confirmation, a check of the plan and the questions about register and document
 * before the settlement is called.
 */
#include "bank/windows/fPolcard.h"

#include "bank/windows/fParPolcard.h"
#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridSort.h"
#include "ui/fViewQuery.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace bank {

using cards::CardTab;

namespace {

// Kept while the program runs: the point number F5 remembered and the
// number and type of the last clicked row.
QString& remembered() {
    static QString point;
    return point;
}
// Unlike the remembered point, the clicked number and type are not cleared by FormShow. Insert in
// a window opened later still offers the key of the row last clicked or deleted in the plan.
QString& clickedNumber() {
    static QString number;
    return number;
}
QString& clickedType() {
    static QString type;
    return type;
}

// The order must match CardTab, because showTab and currentTab convert between enum value and tab
// index by a plain cast. The texts hold Polish letters, hence fromUtf8 in build.
const char* const kTabs[] = {"Przelewy", "Sprzedaż", "Transakcje", "Transakcje-sumy", "Plan dekretacji"};

} // namespace

// The window lives on the stack, and with it the settlement object, until the modal call returns.
// With no argument the report number is an empty string.
void TfmPolcard::Pokaz(const QVariantList& args) {
    TfmPolcard w(args.isEmpty() ? QString() : args.first().toString(), QApplication::activeWindow());
    core::interaction().execModal(w);
}

// ds_ points into the object owned by cards_, so cards_ has to stay declared before ds_ in the
// class. FormShow must come after build, since it uses the tabs, the tick boxes and the grid.
TfmPolcard::TfmPolcard(const QString& reportNumber, QWidget* parent)
    : QDialog(parent), cards_(std::make_unique<cards::CardSettlement>(core::dmBazaFB().IBDatabaseZORV())),
      ds_(&cards_->dataSet()) {
    setObjectName(QStringLiteral("fmPolcard"));
    setWindowTitle(QStringLiteral("Polcard"));
    cards_->reportNumber = reportNumber;
    cards_->refreshed = [this] { RefreshGrid(); };
    build();
    FormShow();
}

// Members are destroyed before the QDialog base deletes its child widgets. The grid therefore
// outlives cards_ for a moment and must let go of the data set first.
TfmPolcard::~TfmPolcard() {
    grid_->setDataSet(nullptr);
}

void TfmPolcard::build() {
    auto* lay = new QVBoxLayout(this);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Nazwa zbioru z danymi do przejęcia"), this));
    edFileXml_ = new QLineEdit(this);
    edFileXml_->setObjectName(QStringLiteral("edFileXml"));
    edFileXml_->installEventFilter(this);
    fileRow->addWidget(edFileXml_, 1);
    btnOpenDlg_ = widgets::button(this, QStringLiteral("..."), "btnOpenDlg");
    btnOpenDlg_->setToolTip(QStringLiteral("F2"));
    fileRow->addWidget(btnOpenDlg_);
    lay->addLayout(fileRow);

    auto* optionsRow = new QHBoxLayout;
    rg1_ = new QGroupBox(this);
    rg1_->setObjectName(QStringLiteral("RG1"));
    auto* rgLay = new QHBoxLayout(rg1_);
    rgFirst_ = new QRadioButton(rg1_);
    rgSecond_ = new QRadioButton(rg1_);
    rgLay->addWidget(rgFirst_);
    rgLay->addWidget(rgSecond_);
    optionsRow->addWidget(rg1_);
    cbBlik_ = new QCheckBox(QStringLiteral("BLIK/CSV"), this);
    cbBlik_->setObjectName(QStringLiteral("cbBlik"));
    cbZamien_ = new QCheckBox(QStringLiteral("zamień"), this);
    cbZamien_->setObjectName(QStringLiteral("cbZamien"));
    optionsRow->addWidget(cbBlik_);
    optionsRow->addWidget(cbZamien_);
    modeLabel_ = new QLabel(this);
    modeLabel_->setObjectName(QStringLiteral("lbTryb"));
    optionsRow->addWidget(modeLabel_);
    optionsRow->addStretch(1);
    lay->addLayout(optionsRow);

    btnCzytaj_ = widgets::button(this, QStringLiteral("Wczytaj plik z POLCARD"), "btnCzytaj");
    btnZaksieguj_ = widgets::button(this, QStringLiteral("Zaksięguj do FK"), "btnZaksieguj");
    btnUsun_ = widgets::button(this, QStringLiteral("Usuń wyciąg z obrotów FK"), "BitBtn2");
    btnWyjscie_ = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text field
    // could then press one of these, for example the one that posts to the ledger.
    for (QPushButton* b : {btnCzytaj_, btnZaksieguj_, btnUsun_, btnWyjscie_})
        b->setAutoDefault(false);
    auto* buttons = widgets::buttonRow({btnCzytaj_, btnZaksieguj_, btnUsun_, btnWyjscie_});
    dbText1_ = new QLabel(this);
    dbText1_->setObjectName(QStringLiteral("DBText1"));
    buttons->addWidget(dbText1_, 1);
    lay->addLayout(buttons);

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    for (const char* t : kTabs)
        tabs_->addTab(QString::fromUtf8(t));
    lay->addWidget(tabs_);
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    grid_->view()->installEventFilter(this);
    lay->addWidget(grid_, 1);

    panel3_ = new QWidget(this);
    panel3_->setObjectName(QStringLiteral("Panel3"));
    auto* form = new QFormLayout(panel3_);
    // Every field of the plan panel gets the event filter, which moves on with Enter and hides the
    // panel when the focus leaves it.
    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(panel3_);
        e->setObjectName(QString::fromLatin1(name));
        e->installEventFilter(this);
        return e;
    };
    form->addRow(QStringLiteral("Nr punktu"), edNr_ = edit("edNr"));
    form->addRow(QStringLiteral("Typ"), edTyp_ = edit("edTyp"));
    form->addRow(QStringLiteral("Ulica"), edUlica_ = edit("edUlica"));
    form->addRow(QStringLiteral("Konto Winien"), edWn_ = edit("edWn"));
    form->addRow(QStringLiteral("Konto Ma"), edMa_ = edit("edMa"));
    panel3_->hide();
    lay->addWidget(panel3_);

    connect(btnOpenDlg_, &QPushButton::clicked, this, &TfmPolcard::btnOpenDlgClick);
    connect(cbBlik_, &QCheckBox::clicked, this, &TfmPolcard::cbBlikClick);
    connect(btnCzytaj_, &QPushButton::clicked, this, &TfmPolcard::btnCzytajClick);
    connect(btnZaksieguj_, &QPushButton::clicked, this, &TfmPolcard::btnZaksiegujClick);
    connect(btnUsun_, &QPushButton::clicked, this, &TfmPolcard::BitBtn2Click);
    connect(btnWyjscie_, &QPushButton::clicked, this, &QDialog::reject);
    // Any change of the current tab reloads the list, including one made from code through
    // showTab; FormShow blocks the signal for that reason.
    connect(tabs_, &QTabBar::currentChanged, this, [this] { RefreshGrid(); });
    connect(grid_->view(), &QTableView::clicked, this, [this] { DBGrid1CellClick(); });
    connect(grid_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { widgets::ToggleSortByColumn(*ds_, column, true, *grid_); });
    // The label follows the grid's current row. It is emptied when the list is closed, has no PLIK
    // field or has no current row.
    connect(ds_, &data::DataSet::currentChanged, this, [this] {
        dbText1_->setText(ds_->active() && ds_->findField(QStringLiteral("PLIK")) && ds_->recNo() >= 0
                              ? ds_->value(QStringLiteral("PLIK")).toString()
                              : QString());
    });
    // Posted rows in red on the tabs that show their state.
    grid_->model()->setRowTextColor([this](const data::DataSet& ds, int row) {
        const CardTab tab = currentTab();
        // The sums tab takes part only with the BLIK import. Lists without a STATUS field give a
        // negative index and stay uncoloured, as do rows whose status is not 1.
        const bool coloured = tab == CardTab::Sales || tab == CardTab::Transactions ||
                              (tab == CardTab::TransactionSums && core::UsesPolcardBlikImport());
        const int status = ds.fieldIndex(QStringLiteral("STATUS"));
        if (!coloured || status < 0) return QColor();
        return ds.valueAt(row, status).toInt() == 1 ? QColor(Qt::red) : QColor();
    });
    resize(1000, 600);
}

// Captions the two radio buttons and goes back to the first one, so a choice of the second does
// not survive a change of file kind. An empty first caption hides the whole group.
void TfmPolcard::fillRg1(const QString& first, const QString& second) {
    rgFirst_->setText(first);
    rgSecond_->setText(second);
    rgFirst_->setChecked(true);
    rg1_->setVisible(!first.isEmpty());
}

// QTabBar reports -1 when no tab is current; that is read as the first tab so that the cast stays
// within the enum.
CardTab TfmPolcard::currentTab() const {
    return static_cast<CardTab>(std::max(0, tabs_->currentIndex()));
}

// QTabBar signals only a real change of index, so showing the tab that is already current does not
// reload its list.
void TfmPolcard::showTab(CardTab tab) {
    tabs_->setCurrentIndex(static_cast<int>(tab));
}

QString TfmPolcard::rememberedPoint() {
    return remembered();
}

// Copies what the caller left in the globals into the settlement, then fits the window to the
// installation profile. With the BLIK import the captions, tick boxes and visible tabs differ.
void TfmPolcard::FormShow() {
    core::Globals& gl = core::g();
    cards::CardSettlement& c = *cards_;
    // Only 2 selects the additional register. Any other value, 0 for instance, is taken as mode 1.
    c.mode = gl.CardImportMode == 2 ? 2 : 1;
    c.activeRegister = gl.ActiveRegister.toInt();
    c.LoadStoredState();
    remembered().clear();
    c.reportDate = gl.CardReportDate;
    c.lineDocument = gl.ImportAccountText;
    // Hides the radio group at first; only the BLIK branch below gives it captions and shows it
    // again.
    fillRg1(QString(), QString());
    if (core::UsesPolcardAnyFile()) filter_ = QStringLiteral("(*.*)|*.*");
    const bool blik = core::UsesPolcardBlikImport();
    cbBlik_->setVisible(blik);
    cbZamien_->setVisible(blik);
    if (blik) {
        if (c.mode == 1) {
            fillRg1(QStringLiteral("MT940"), QStringLiteral("MT94X"));
            filter_ = QStringLiteral("(*.MT94?)|*.MT94X?");
        } else {
            fillRg1(QStringLiteral("TXT"), QStringLiteral("TXX"));
            filter_ = QStringLiteral("(*.Tx?)|*.TX?");
        }
        // Hides the tabs with index 0, 1 and 2, which leaves the transaction sums and the posting
        // plan.
        for (int i = 0; i < 3; ++i)
            tabs_->setTabVisible(i, false);
        if (c.mode == 2) modeLabel_->setText(QStringLiteral("DO REJESTRU DODATKOWEGO"));
    }
    // Without the blocker a change of tab would load the list through currentChanged and the call
    // below would load it again. The explicit call is needed anyway, because no signal comes when
    // the index stays the same.
    const QSignalBlocker block(tabs_);
    showTab(blik ? CardTab::TransactionSums : CardTab::Transfers);
    RefreshGrid();
}

// The checks go from the strongest rule down: any file, then the BLIK tick, then the mode, then
// plain XML. With the BLIK import on, the tick off, mode 2 and the second radio button checked,
// the result is "(*.TXX)|*.TXX".
QString TfmPolcard::ChooserFilter() const {
    if (core::UsesPolcardAnyFile()) return QStringLiteral("(*.*)|*.*");
    const bool processed = rgSecond_->isChecked();
    if (core::UsesPolcardBlikImport()) {
        if (cbBlik_->isChecked())
            return processed ? QStringLiteral("(*.CSX)|*.CSX") : QStringLiteral("(*.CSV)|*.CSV");
        if (cards_->mode == 1)
            return processed ? QStringLiteral("(*.MT94X)|*.MT94X") : QStringLiteral("(*.MT940)|*.MT940");
        return processed ? QStringLiteral("(*.TXX)|*.TXX") : QStringLiteral("(*.TXT)|*.TXT");
    }
    return processed ? QStringLiteral("(*.xmx)|*.xmx") : QStringLiteral("(*.xml)|*.xml");
}

void TfmPolcard::btnOpenDlgClick() {
    // Worked out at each opening, because the tick and the radio buttons may have changed since
    // the window was shown.
    filter_ = ChooserFilter();
    QFileDialog dlg(this);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::ExistingFile);
    // The filter is a caption and a pattern parted by a bar. Qt takes the pattern from the
    // brackets in the caption, so "(*.xml)|*.xml" is passed on as "(*.xml)".
    dlg.setNameFilter(filter_.section(u'|', 0, 0));
    if (core::interaction().execModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    edFileXml_->setText(dlg.selectedFiles().constFirst());
}

// Tied to clicked, so setting the tick from code does not come here. Unticking goes straight to
// the file chooser, and a cancelled choice leaves the path as it was.
void TfmPolcard::cbBlikClick() {
    if (!core::UsesPolcardBlikImport()) return;
    if (cbBlik_->isChecked()) {
        // ZAPLATY.PLIKBANK holds the BLIK key already: no change of the schema here.
        fillRg1(QStringLiteral("CSV"), QStringLiteral("CSX"));
        filter_ = QStringLiteral("(*.csv)|*.csv");
    } else {
        btnOpenDlgClick();
    }
}

// Hands the path over as typed together with the two ticks. Nothing here reloads the grid: that is
// left to the refreshed callback which the constructor gave to the settlement.
void TfmPolcard::btnCzytajClick() {
    cards::CardReadOptions options;
    options.path = edFileXml_->text();
    options.blik = cbBlik_->isChecked();
    options.replace = cbZamien_->isChecked();
    try {
        cards_->ReadChosenFile(options);
    } catch (const std::exception& e) {
        // Only database errors become a message. The bare throw passes everything else on with its
        // own type.
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
}

// When the list cannot be opened, the method returns before it touches the columns and the file
// label. Otherwise the columns are built anew from the field names, since the tabs share one data
// set but not one set of fields.
void TfmPolcard::RefreshGrid() {
    try {
        cards_->OpenTab(currentTab(), cbBlik_->isChecked());
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        return;
    }
    if (grid_->dataSet() != ds_) grid_->setDataSet(ds_);
    QList<widgets::GridColumn> columns;
    for (int i = 0; i < ds_->fieldCount(); ++i)
        columns << widgets::GridColumn(ds_->field(i).name);
    grid_->setColumns(columns);
    // Set here as well as on a change of row, so that an empty list or one without PLIK blanks the
    // label.
    dbText1_->setText(ds_->findField(QStringLiteral("PLIK")) && !ds_->isEmpty()
                          ? ds_->value(QStringLiteral("PLIK")).toString()
                          : QString());
}

// Keeps the key of a clicked plan row. openPanel offers it as the starting number and type of a
// new row.
void TfmPolcard::DBGrid1CellClick() {
    if (currentTab() != CardTab::Plan || ds_->recNo() < 0) return;
    clickedNumber() = ds_->value(QStringLiteral("NR_PUNKTU")).toString();
    clickedType() = ds_->value(QStringLiteral("TYP_REK")).toString();
}

// F5 works on any tab whose list has NR_PUNKTU and a current row; the other keys act on the plan
// tab only. Insert needs no current row, so an empty plan can get its first entry.
void TfmPolcard::DBGrid1KeyDown(int key) {
    const bool plan = currentTab() == CardTab::Plan;
    const bool onRow = ds_->active() && ds_->recNo() >= 0 && ds_->findField(QStringLiteral("NR_PUNKTU"));
    if (key == Qt::Key_F5) {
        if (!onRow) return;
        const QString current = ds_->value(QStringLiteral("NR_PUNKTU")).toString();
        // Renumbering takes two presses. F5 on point 101 remembers 101; F5 on point 205 then asks
        // to change 205 into 101. An empty number leaves nothing remembered, so the next press
        // counts as the first again.
        if (remembered().isEmpty()) {
            remembered() = current;
            return;
        }
        const QString target = remembered();
        // Cleared before the attempt, so the pair of presses starts afresh whether or not the
        // change succeeds. The copy in target is needed because this empties the static itself.
        remembered().clear();
        try {
            if (cards_->RenumberPoint(current, target) > 0)
                core::interaction().message(QStringLiteral("zmieniony ") + target);
        } catch (const std::exception& e) {
            if (!core::IsDatabaseError(e)) throw;
            // The target already has a row of one of these types: nothing moved.
            core::interaction().message(core::ErrorText(e));
        }
        RefreshGrid();
    } else if (plan && (key == Qt::Key_Return || key == Qt::Key_Enter) && onRow) {
        openPanel(false);
    } else if (plan && key == Qt::Key_Insert) {
        openPanel(true);
    } else if (plan && key == Qt::Key_Delete && onRow) {
        if (!core::interaction().confirm(QStringLiteral("Skasować ten rekord ?"))) return;
        // The deleted key also becomes the clicked one, so Insert right after Delete offers the
        // same number and type again.
        clickedNumber() = ds_->value(QStringLiteral("NR_PUNKTU")).toString();
        clickedType() = ds_->value(QStringLiteral("TYP_REK")).toString();
        try {
            cards_->DeletePlanRow(clickedNumber(), clickedType());
        } catch (const std::exception& e) {
            if (!core::IsDatabaseError(e)) throw;
            core::interaction().message(core::ErrorText(e));
        }
        RefreshGrid();
    }
}

// Number and type form the key of a plan row: they can be typed for a new row and are read-only
// for an existing one. Street and accounts come from the current row in both cases, so a similar
// entry needs few changes.
void TfmPolcard::openPanel(bool isNew) {
    newRow_ = isNew;
    const bool onRow = ds_->recNo() >= 0;
    // Insert in an empty plan gets here without a current row; the fields then start empty.
    const auto text = [this, onRow](const char* f) {
        return onRow ? ds_->value(QString::fromLatin1(f)).toString() : QString();
    };
    if (isNew) {
        edNr_->setText(clickedNumber());
        edTyp_->setText(clickedType());
    } else {
        edNr_->setText(remembered().isEmpty() ? text("NR_PUNKTU") : remembered());
        edTyp_->setText(text("TYP_REK"));
    }
    edNr_->setReadOnly(!isNew);
    edTyp_->setReadOnly(!isNew);
    edUlica_->setText(text("ULICA"));
    edWn_->setText(text("KONTO_WN"));
    edMa_->setText(text("KONTO_MA"));
    panel3_->show();
    (isNew ? edNr_ : edWn_)->setFocus();
}

// Leaves the panel without saving and gives the keyboard back to the grid, whose keys work only
// while it has the focus.
void TfmPolcard::hidePanel() {
    panel3_->hide();
    grid_->view()->setFocus();
}

void TfmPolcard::SavePlanRow() {
    cards::PlanRow row{edNr_->text().trimmed(), edTyp_->text().trimmed(), edWn_->text().trimmed(),
                       edMa_->text().trimmed(), edUlica_->text()};
    // An existing row is saved under the key in the data set, whatever the number field shows, as
    // openPanel may have put the number remembered by F5 there.
    if (!newRow_ && ds_->recNo() >= 0) {
        row.number = ds_->value(QStringLiteral("NR_PUNKTU")).toString();
        row.type = ds_->value(QStringLiteral("TYP_REK")).toString();
    }
    try {
        cards_->SavePlanRow(row, newRow_);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        // Leaves the panel open with the typed values, so the user can correct them and save
        // again.
        return;
    }
    RefreshGrid();
    // Reopening the list loses the position, so the saved row is looked up again by both parts of
    // its key.
    ds_->locate(QStringLiteral("NR_PUNKTU;TYP_REK"), {row.number, row.type});
    panel3_->hide();
}

bool TfmPolcard::CheckPostingPlan() {
    try {
        if (!cards_->CheckPostingPlan()) return false;
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        // A failed check counts like a gap: true makes btnZaksiegujClick stop before anything is
        // posted.
        return true;
    }
    // The heading travels in a global, which is emptied once the query window closes so that it
    // does not stay for another window.
    core::g().InfoMessage = QStringLiteral("Brak dekretów dla sklepów");
    ui::TfmViewQueryModal::Pokaz(cards_->planGaps());
    core::g().InfoMessage.clear();
    return true;
}

void TfmPolcard::btnZaksiegujClick() {
    if (!core::interaction().confirm(QStringLiteral("Zaksięgować wyciąg do obrotów FK ?"))) return;
    if (CheckPostingPlan()) return;
    // The additional register is asked for in every case but the BLIK import in mode 1.
    if (!(core::UsesPolcardBlikImport() && cards_->mode == 1)) {
        const auto answer = core::interaction().inputBox(
            QString(), QStringLiteral("W którym rejestrze dodatkowym zaksięgować SPRZEDAŻ ?"),
            QString::number(cards_->secondRegister));
        if (!answer) return;
        bool ok = false;
        const int reg = answer->trimmed().toInt(&ok);
        // Text that is not a whole number, such as "12a" or an empty answer, ends the posting
        // without a message.
        if (!ok) return;
        cards_->secondRegister = reg;
        // Stored before the posting, so the chosen register is kept even if the user gives up at
        // the document number in PostSettlement.
        cards_->StoreSecondRegister();
    }
    PostSettlement();
    RefreshGrid();
}

// The texts come from one of three places. The BLIK import in mode 2 asks for a document number,
// in mode 1 it uses the initial texts unchanged, and without that import the parameter window
// edits them.
void TfmPolcard::PostSettlement() {
    cards::PostingTexts texts = cards_->InitialPostingTexts();
    if (core::UsesPolcardBlikImport()) {
        if (cards_->mode == 2) {
            const auto number =
                core::interaction().inputBox(QString(), QStringLiteral("Nr dowodu księgowego"), QString());
            if (!number) return;
            if (number->trimmed().isEmpty()) {
                core::interaction().message(
                    QStringLiteral("Nie jest wpisany numer dowodu w rejestrze dodatkowym"));
                return;
            }
            texts.document2 = *number;
        }
    } else {
        // Joins number and name for the parameter window: register 3 named "Karty" reads "3
        // Karty".
        const auto caption = [this](int reg) {
            return QString::number(reg) + QLatin1Char(' ') + cards_->RegisterName(reg);
        };
        TfmParPolcard par(texts, caption(cards_->activeRegister), caption(cards_->secondRegister), this);
        core::interaction().execModal(par);
        texts = par.texts();
    }
    cards_->PostSettlement(texts);
}

void TfmPolcard::BitBtn2Click() {
    if (!core::interaction().confirm(QStringLiteral("Usunąć wyciąg z obrotów FK ?"))) return;
    cards_->LoadSecondRegister();
    cards_->RemovePosting();
    RefreshGrid();
}

// Adds the maximized flag to the present state at each showing. The size set in build applies when
// the user restores the window.
void TfmPolcard::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Sees the events of the path field, the grid and the five panel fields before they do. Returning
// true ends the event there, so a handled Enter does not reach the dialog.
bool TfmPolcard::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (o == grid_->view() && (key == Qt::Key_F5 || key == Qt::Key_Return || key == Qt::Key_Enter ||
                                   key == Qt::Key_Insert || key == Qt::Key_Delete)) {
            DBGrid1KeyDown(key);
            return true;
        }
        if (o == edFileXml_ && key == Qt::Key_F2) {
            btnOpenDlgClick();
            return true;
        }
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // The comma runs the call and then yields true. Enter leads from number to type, street,
        // debit account and credit account, and in the last one saves the row.
        if (enter && o == edNr_) return edTyp_->setFocus(), true;
        if (enter && o == edTyp_) return edUlica_->setFocus(), true;
        if (enter && o == edUlica_) return edWn_->setFocus(), true;
        if (enter && o == edWn_) return edMa_->setFocus(), true;
        if (enter && o == edMa_) return SavePlanRow(), true;
        // Taken here because QDialog answers Escape by closing the whole window.
        if (key == Qt::Key_Escape && o == edNr_) return hidePanel(), true;
    }
    if (e->type() == QEvent::FocusOut && panel3_->isVisible() &&
        (o == edNr_ || o == edTyp_ || o == edUlica_ || o == edWn_ || o == edMa_)) {
        // Moving between the panel's own fields keeps it open; moving elsewhere in the program
        // hides it without saving. There is no focus widget when another program becomes active,
        // and the panel then stays.
        QWidget* next = QApplication::focusWidget();
        if (next && !panel3_->isAncestorOf(next)) panel3_->hide();
    }
    return QDialog::eventFilter(o, e);
}

} // namespace bank
