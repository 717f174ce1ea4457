/*
 * Shows the take-over window, where the user picks a source folder, file kind, letter set and
 * item, and starts the work. The constructor builds the widgets and hooks them to one TakeOver
 * object, which reports progress and asks questions through callbacks; FormShow then fills in the
 * stored settings and shows the parts this installation uses. Choices stay in the widgets until
 * readChoices copies them into the TakeOver object, so a handler that reads source files calls it
 * first. The work is done by functions elsewhere in takeover; the window adds the month range, the
 * gauge and the tidying after an exception.
 */
#include "takeover/windows/fCzytajDoFB.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "export/windows/fUstalDir.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/NamedWidgets.h"
#include "takeover/common/Packages.h"
#include "takeover/items/Contractors.h"
#include "takeover/items/Definitions.h"
#include "takeover/items/Orders.h"
#include "takeover/items/Payments.h"
#include "takeover/items/Production.h"
#include "takeover/items/Transport.h"
#include "takeover/run/Dispatcher.h"
#include "ui/FDoWyboru.h"
#include "ui/fGetDaty.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

namespace takeover {

namespace {

// A caption's position becomes its button id, and RG2Click uses that id to get the caption back.
// RG2Click compares the texts ZEZAKI and FK_OBR literally, so renaming either here must be done
// there too.
const QStringList& shortList() {
    static const QStringList items{QStringLiteral("Kontrahenci"),
                                   QStringLiteral("Rejestry"),
                                   QStringLiteral("Dok_kasy"),
                                   QStringLiteral("Wykaz kont"),
                                   QStringLiteral("ZAPLATY"),
                                   QStringLiteral("ZEZAKI"),
                                   QStringLiteral("FK_OBR"),
                                   QStringLiteral("NASZBANK"),
                                   QStringLiteral("Stopy procentowe"),
                                   QStringLiteral("BENEF"),
                                   QStringLiteral("Przelewy"),
                                   QStringLiteral("Urzędy"),
                                   QStringLiteral("Banki"),
                                   QStringLiteral("HdKonta"),
                                   QStringLiteral("KORFAMK"),
                                   QStringLiteral("L_NOTY"),
                                   QStringLiteral("AUTOMAT (AUTO_01)"),
                                   QStringLiteral("Zaplaty archiwalne"),
                                   QStringLiteral("TOP30")};
    return items;
}

} // namespace

// FormShow has to run before the modal loop: the constructor leaves the optional parts hidden and
// the stored settings unread. The window is a local object, so it and its TakeOver object last
// until execModal returns.
void TfmCzytajDoFB::Pokaz() {
    TfmCzytajDoFB w(QApplication::activeWindow());
    w.FormShow();
    core::interaction().execModal(w);
}

TfmCzytajDoFB::TfmCzytajDoFB(QWidget* parent) : QDialog(parent), takeOver_(core::dmBazaFB()) {
    setObjectName(QStringLiteral("fmCzytajDoFB"));
    setWindowTitle(QStringLiteral("Przejęcie danych"));
    build();
    // The maximum is set before the value because QProgressBar ignores a value outside its range:
    // going from a step of 10 rows to row 200 of 500, the 200 would be dropped while the maximum
    // was still 10. A null label keeps the old text, while an empty one that is not null clears
    // it. The events are processed here because the work runs in the window's own thread, which
    // otherwise would not repaint until the end.
    takeOver_.Progress = [this](const QString& label, int done, int total) {
        // A step without a row label leaves the last one shown.
        if (!label.isNull()) rowInfo_->setText(label);
        gauge_->setMaximum(total);
        gauge_->setValue(done);
        core::interaction().processEvents();
    };
    takeOver_.StepInfo = [this](const QString& text) { info_->setText(text); };
    takeOver_.AskDay = [] { return ui::AskDate(); };
    takeOver_.PickRegisters = [](const QStringList& items, QStringList& selection) {
        return ui::PickManyFromList(items, selection, QStringLiteral("Rejestry"));
    };
}

TfmCzytajDoFB::~TfmCzytajDoFB() = default;

void TfmCzytajDoFB::build() {
    auto* root = new QVBoxLayout(this);

    auto* folderRow = new QHBoxLayout;
    auto* folderLabel = new QLabel(QStringLiteral("Gdzie są zbiory do przejęcia"), this);
    folder_ = widgets::lineEdit(this, QString(), "DirectoryEdit1");
    folderLabel->setBuddy(folder_);
    auto* open = widgets::button(this, QStringLiteral("..."), "btnOpenDlg");
    open->setToolTip(QStringLiteral("F2"));
    connect(open, &QPushButton::clicked, this, [this] { btnOpenDlgClick(); });
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, [this] { btnOpenDlgClick(); });
    folderRow->addWidget(folderLabel);
    folderRow->addWidget(folder_, 1);
    folderRow->addWidget(open);
    root->addLayout(folderRow);

    auto* choices = new QHBoxLayout;
    source_ = widgets::radioBox(this, QString(), "RGDbf", {QStringLiteral("DBF"), QStringLiteral("DB")}, 0,
                                Qt::Horizontal);
    sourceBox_ = widgets::boxOf(source_);
    letters_ = widgets::radioBox(this, QString(), "RGlitery",
                                 {QStringLiteral("MAZOVIA"), QStringLiteral("LATIN")}, 0, Qt::Horizontal);
    choices->addWidget(sourceBox_);
    choices->addWidget(widgets::boxOf(letters_));
    choices->addStretch(1);
    root->addLayout(choices);

    auto* middle = new QHBoxLayout;
    rg1Box_ = new QGroupBox(this);
    rg1Box_->setObjectName(QStringLiteral("RG1Box"));
    auto* grid = new QGridLayout(rg1Box_);
    items_ = new QButtonGroup(rg1Box_);
    items_->setObjectName(QStringLiteral("RG1"));
    const std::vector<Item>& list = Items();
    // Rounded up so that an odd count still fits two columns, filled downwards. With 25 items half
    // is 13: item 12 is the last of the first column, item 13 goes to row 0 of the second and item
    // 24 to row 11. Rounded down to 12, item 24 would open a third column.
    const int half = (kItemCount + 1) / 2;
    for (const Item& item : list) {
        auto* b = new QRadioButton(item.caption, rg1Box_);
        // An item with no work function stays in the list but cannot be chosen. The button's id is
        // the item's index, so checkedId can be handed straight to ShowsMonthRange and
        // RunChosenItem.
        b->setEnabled(static_cast<bool>(item.work));
        items_->addButton(b, item.index);
        grid->addWidget(b, item.index % half, item.index / half);
    }
    connect(items_, &QButtonGroup::idClicked, this, [this](int) { RG1Click(); });
    middle->addWidget(rg1Box_, 1);

    rg2Box_ = new QGroupBox(QStringLiteral("Co przejąć"), this);
    rg2Box_->setObjectName(QStringLiteral("RG2Box"));
    auto* rg2Layout = new QVBoxLayout(rg2Box_);
    shortItems_ = new QButtonGroup(rg2Box_);
    shortItems_->setObjectName(QStringLiteral("RG2"));
    for (int i = 0; i < shortList().size(); ++i) {
        auto* b = new QRadioButton(shortList().at(i), rg2Box_);
        shortItems_->addButton(b, i);
        rg2Layout->addWidget(b);
    }
    connect(shortItems_, &QButtonGroup::idClicked, this, [this](int) { RG2Click(); });
    rg2Box_->setVisible(false);
    middle->addWidget(rg2Box_);

    auto* side = new QVBoxLayout;
    gb2_ = new QGroupBox(this);
    gb2_->setObjectName(QStringLiteral("GB2"));
    auto* months = new QGridLayout(gb2_);
    month1_ = new QSpinBox(gb2_);
    month1_->setObjectName(QStringLiteral("edMc1"));
    month2_ = new QSpinBox(gb2_);
    month2_->setObjectName(QStringLiteral("edMc2"));
    // Month 13 is allowed besides the calendar months, as in the month functions of the stock
    // documents. The range also corrects what FormShow sets: a 0 becomes 1.
    for (QSpinBox* s : {month1_, month2_})
        s->setRange(1, 13);
    auto* from = new QLabel(QStringLiteral("Od miesiaca"), gb2_);
    from->setBuddy(month1_);
    auto* to = new QLabel(QStringLiteral("Do miesiaca"), gb2_);
    to->setBuddy(month2_);
    months->addWidget(from, 0, 0);
    months->addWidget(month1_, 0, 1);
    months->addWidget(to, 1, 0);
    months->addWidget(month2_, 1, 1);
    gb2_->setVisible(false);
    side->addWidget(gb2_);

    gb1_ = new QGroupBox(this);
    gb1_->setObjectName(QStringLiteral("GB1"));
    auto* gb1Layout = new QVBoxLayout(gb1_);
    cbKapac_ = widgets::checkBox(gb1_, QStringLiteral("Brak KAPAC (VarMem100=2)"), "cbKapac");
    chKama_ = widgets::checkBox(gb1_, QStringLiteral("Tylko KAMA"), "chKama");
    gb1Layout->addWidget(cbKapac_);
    gb1Layout->addWidget(chKama_);
    button3_ = widgets::button(gb1_, QStringLiteral("Uzupelnij grupy asortymentowe"), "Button3");
    button4_ = widgets::button(gb1_, QStringLiteral("JM: (Symbol->KOD)"), "Button4");
    gb1Layout->addWidget(button3_);
    gb1Layout->addWidget(button4_);
    connect(button3_, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(button4_, &QPushButton::clicked, this, [this] { Button4Click(); });
    btnDefFa_ = widgets::button(gb1_, QStringLiteral("Definicje faktur"), "btnDefFa");
    connect(btnDefFa_, &QPushButton::clicked, this, [this] { btnDefFaClick(); });
    btnDefFa_->setVisible(false);
    gb1Layout->addWidget(btnDefFa_);
    side->addWidget(gb1_);

    btnPaczkaRejzak_ =
        widgets::button(this, QStringLiteral("Powiązanie NR_PACZKI:REJZAK->FK"), "btnPaczkaRejzak");
    btnPaczkaRejzak_->setVisible(false);
    connect(btnPaczkaRejzak_, &QPushButton::clicked, this, [this] { btnPaczkaRejzakClick(); });
    side->addWidget(btnPaczkaRejzak_);

    btnDoplaty_ = widgets::button(this, QStringLiteral("Doczytaj zamów 1 dzien"), "btnDoplaty");
    connect(btnDoplaty_, &QPushButton::clicked, this, [this] { btnDoplatyClick(); });
    btnObce_ = widgets::button(this, QStringLiteral("Doczytaj AOBCE"), "btnObce");
    connect(btnObce_, &QPushButton::clicked, this, [this] { btnObceClick(); });
    btnAkwizyt_ = widgets::button(this, QStringLiteral("Doczytaj akwizytorow i trasy"), "btnAkwizyt");
    connect(btnAkwizyt_, &QPushButton::clicked, this, [this] { btnAkwizytClick(); });
    // An installation panel: its choices and its own "Doczytaj".
    const auto panel = [this](const char* name, const char* group, const QStringList& choices,
                              const char* button, void (TfmCzytajDoFB::*run)(), QButtonGroup*& out) {
        auto* w = new QWidget(this);
        w->setObjectName(QString::fromLatin1(name));
        auto* layout = new QVBoxLayout(w);
        out = widgets::radioBox(w, QString(), group, choices);
        connect(out, &QButtonGroup::idClicked, this, [this](int) { RGFeldoClick(); });
        auto* b = widgets::button(w, QStringLiteral("Doczytaj"), button);
        connect(b, &QPushButton::clicked, this, [this, run] { (this->*run)(); });
        layout->addWidget(widgets::boxOf(out));
        layout->addWidget(b);
        return w;
    };
    panelFeldo_ =
        panel("PanelFeldo", "RGFeldo", TransportChoices(), "BitBtn9", &TfmCzytajDoFB::BitBtn9Click, rgFeldo_);
    panelKvint_ = panel("PanelKvint", "rgKvint", ProductionChoices(), "BitBtn10",
                        &TfmCzytajDoFB::BitBtn10Click, rgKvint_);
    // The casts give the list one element type, which the loop needs to deduce it from buttons and
    // plain widgets. All five start hidden, and FormShow shows those the installation profile asks
    // for.
    for (QWidget* w : {static_cast<QWidget*>(btnDoplaty_), static_cast<QWidget*>(btnObce_),
                       static_cast<QWidget*>(btnAkwizyt_), panelFeldo_, panelKvint_}) {
        w->setVisible(false);
        side->addWidget(w);
    }
    side->addStretch(1);
    middle->addLayout(side);
    root->addLayout(middle, 1);

    info_ = new QLabel(this);
    info_->setObjectName(QStringLiteral("lbINfo"));
    rowInfo_ = new QLabel(this);
    rowInfo_->setObjectName(QStringLiteral("LabelInfo"));
    info2_ = new QLabel(this);
    info2_->setObjectName(QStringLiteral("lbInfo2"));
    gauge_ = new QProgressBar(this);
    gauge_->setObjectName(QStringLiteral("Gauge1"));
    gauge_->setStyleSheet(
        QStringLiteral("QProgressBar { background: yellow; } QProgressBar::chunk { background: red; }"));
    gauge_->setVisible(false);
    root->addWidget(info_);
    root->addWidget(rowInfo_);
    root->addWidget(info2_);
    root->addWidget(gauge_);

    run_ = widgets::button(this, QStringLiteral("Doczytaj"), "BitBtn1");
    auto* close = widgets::button(this, QStringLiteral("&Wyjscie"), "BitBtn2");
    sql_ = widgets::button(this, QStringLiteral("SQL "), "BitBtn4");
    connect(run_, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(close, &QPushButton::clicked, this, [this] { reject(); });
    connect(sql_, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    root->addLayout(widgets::buttonRow({run_, sql_, close}));
}

void TfmCzytajDoFB::FormShow() {
    takeOver_.RelinkProcedureBuilt = 0;
    widgets::setCheckedIndex(letters_, StoredDosLetters());
    widgets::setCheckedIndex(source_, StoredSourceKind());
    // The first two characters are the month: a text starting with 03 gives 3. A text that is no
    // number gives 0, which the spin boxes raise to 1.
    const int month = core::g().ActiveMonth.left(2).toInt();
    month1_->setValue(month);
    month2_->setValue(month);
    folder_->setText(StoredFolderText());
    // Must be set before SourceExists is asked below, since readChoices has not run yet and the
    // TakeOver object would not have the stored folder.
    takeOver_.FolderText = folder_->text();
    btnDefFa_->setVisible(takeOver_.SourceExists(QStringLiteral("WYKAZY\\LDWYDRFA.DB")));
    btnAkwizyt_->setVisible(core::TakesOverAgentsAndRoutes());
    btnDoplaty_->setVisible(core::TakesOverDailyOrders());
    btnObce_->setVisible(core::TakesOverForeignItemCodes());
    panelFeldo_->setVisible(core::TakesOverTransportOrders());
    panelKvint_->setVisible(core::TakesOverProductionData());
    // The short layout starts with LATIN whatever was stored, though the letters box stays visible
    // and can be changed. The source kind is hidden, not reset: readChoices still uses the stored
    // one.
    if (core::UsesShortTakeOverWindow()) {
        gb1_->setVisible(false);
        rg1Box_->setVisible(false);
        sourceBox_->setVisible(false);
        widgets::setCheckedIndex(letters_, 1);
        rg2Box_->setVisible(true);
    }
    // The SQL window is not among those RegisterWindows registers, so the button works only where
    // something else has registered that name.
    sql_->setEnabled(core::MenuWindowExists(QStringLiteral("TfmSQLBDE")));
}

// Stores the source kind and the letters as they stand at closing, even when no item was run. The
// folder is not passed on here.
void TfmCzytajDoFB::FormClose() {
    StoreChoices(widgets::checkedIndex(source_), widgets::checkedIndex(letters_));
}

// QDialog leads the close button, Esc and reject() here, so this one place catches them all. The
// flag keeps a second call from storing the choices again.
void TfmCzytajDoFB::done(int result) {
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
    QDialog::done(result);
}

void TfmCzytajDoFB::RG1Click() {
    const int index = items_->checkedId();
    gb2_->setVisible(ShowsMonthRange(index));
    // Once shown for the ledger lines, the package link stays offered.
    if (index == 12) btnPaczkaRejzak_->setVisible(true);
}

// With nothing checked the id is -1, and the empty text matches neither name, so the month range
// is hidden. Hiding it does not reset the two months.
void TfmCzytajDoFB::RG2Click() {
    const int index = shortItems_->checkedId();
    const QString chosen = index >= 0 ? shortList().at(index) : QString();
    gb2_->setVisible(chosen == QStringLiteral("ZEZAKI") || chosen == QStringLiteral("FK_OBR"));
    if (chosen == QStringLiteral("FK_OBR")) btnPaczkaRejzak_->setVisible(true);
}

// Changes the edit field alone; the TakeOver object gets the new folder at the next readChoices.
void TfmCzytajDoFB::btnOpenDlgClick() {
    folder_->setText(ui::ChooseFolder(folder_->text()));
}

void TfmCzytajDoFB::BitBtn1Click() {
    readChoices();
    takeOver_.StockCardsOnly = chKama_->isChecked();
    takeOver_.NoKapac = cbKapac_->isChecked();
    // The short layout runs no item of the long list.
    const int index = rg1Box_->isHidden() ? -1 : items_->checkedId();
    // Progress processes events during the run, so a second click could start the item again
    // inside the first; the button stays disabled until the run ends.
    run_->setEnabled(false);
    gauge_->setValue(0);
    gauge_->setVisible(true);
    try {
        RunChosenItem(takeOver_, index, month1_->value(), month2_->value());
    } catch (...) {
        gauge_->setVisible(false);
        run_->setEnabled(true);
        throw;
    }
    gauge_->setVisible(false);
    run_->setEnabled(true);
}

// Runs without readChoices, so the TakeOver object keeps the folder and letters of the last
// action. The 0 stands where btnPaczkaRejzakClick passes a month.
void TfmCzytajDoFB::Button3Click() {
    RunPackageProcedure(takeOver_, package::FillGoodsGroups, 0);
}

void TfmCzytajDoFB::Button4Click() {
    if (core::interaction().confirm(QStringLiteral("Czy zamienić kod jm na symbol Jm? ")))
        RunPackageProcedure(takeOver_, package::UnitSymbolsToCodes, 0);
}

// Runs the procedure once for each month, both ends included. With 3 to 5 and a failure in 4,
// month 5 is not tried and the closing message is not shown.
void TfmCzytajDoFB::btnPaczkaRejzakClick() {
    for (int month = month1_->value(); month <= month2_->value(); ++month) {
        info_->setText(core::MonthName(month));
        core::interaction().processEvents();
        if (!RunPackageProcedure(takeOver_, package::RegistersToLedger, month)) return;
    }
    core::interaction().message(QStringLiteral("KONIEC "));
}

void TfmCzytajDoFB::BitBtn4Click() {
    core::OpenMenuWindow(QStringLiteral("TfmSQLBDE"));
}

// The numbers follow the order of the captions in build: 1 is DB and LATIN. Any other answer, such
// as no button checked, counts as dBase and Mazovia, so a caption added or moved there must be
// matched here.
void TfmCzytajDoFB::readChoices() {
    takeOver_.FolderText = folder_->text();
    takeOver_.Source = widgets::checkedIndex(source_) == 1 ? SourceKind::Paradox : SourceKind::Dbase;
    takeOver_.Letters = widgets::checkedIndex(letters_) == 1 ? DosLetters::Latin : DosLetters::Mazovia;
}

void TfmCzytajDoFB::btnDefFaClick() {
    readChoices();
    if (TakeOverInvoicePrintDefinitions(takeOver_)) info_->setText(QStringLiteral("Doczytano"));
}

void TfmCzytajDoFB::btnDoplatyClick() {
    readChoices();
    AskDailyOrdersDay(takeOver_);
}

void TfmCzytajDoFB::btnObceClick() {
    readChoices();
    TakeOverForeignItemCodes(takeOver_);
}

// Takes over the choices before work starts, so the functions passed in need not do it themselves.
// The gauge is hidden again on both ways out.
void TfmCzytajDoFB::runWithGauge(const std::function<void()>& work) {
    readChoices();
    gauge_->setValue(0);
    gauge_->setVisible(true);
    try {
        work();
    } catch (...) {
        gauge_->setVisible(false);
        throw;
    }
    gauge_->setVisible(false);
}

// The transport group is asked even when the click came from the production panel, so a month
// range shown for ForeignCash stays while that choice is checked.
void TfmCzytajDoFB::RGFeldoClick() {
    // Clicked in either panel; only the currency rows of the transport panel go by month.
    gb2_->setVisible(rgFeldo_->checkedId() == static_cast<int>(TransportChoice::ForeignCash));
}

// The months are passed for every transport choice, also while their box is hidden.
void TfmCzytajDoFB::BitBtn9Click() {
    runWithGauge(
        [this] { RunTransportChoice(takeOver_, rgFeldo_->checkedId(), month1_->value(), month2_->value()); });
}

void TfmCzytajDoFB::BitBtn10Click() {
    runWithGauge([this] { RunProductionChoice(takeOver_, rgKvint_->checkedId()); });
}

void TfmCzytajDoFB::btnAkwizytClick() {
    runWithGauge([this] {
        // The destructor puts the cursor back even when the take-over throws. Qt keeps override
        // cursors on a stack, so each one set needs exactly one restore.
        struct Hourglass {
            Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
            ~Hourglass() { QApplication::restoreOverrideCursor(); }
        } hourglass;
        TakeOverSettlementRoutes(takeOver_);
    });
}

} // namespace takeover
