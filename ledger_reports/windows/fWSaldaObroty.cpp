/*
 * Collects the options for account statements and turns them into a printout or an XLS export. The
 * kind given at construction, 1, 3, 5 or 7, decides which options are visible and which statement
 * the prepare button starts. A click clears the earlier picks, asks for registers and accounts
 * where the options call for them, prepares the data through choices() and period(), and then
 * prints or exports. Exports pass through exportDataSet, which also resets the global file name
 * and form command used on the way. Some options are remembered between openings as global
 * parameters.
 */
#include "ledger_reports/windows/fWSaldaObroty.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/params/Param.h"
#include "core/texts/PrintoutCaptions.h"
#include "core/writer/dFBDane.h"
#include "export/windows/fNowyXLS.h"
#include "ledger_reports/printouts/TurnoverPrintouts.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"
#include "ui/fInfoBaza.h"
#include "ui/fNewWybZlisty.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ledger_reports {

namespace {

core::SingleWindow<TfmWSaldaObroty>& theTfmWSaldaObroty() {
    static core::SingleWindow<TfmWSaldaObroty> w;
    return w;
}

// Kind 1 falls under default. An unlisted kind would get the same caption, but btnPrzygotujClick
// starts no statement for it.
QString captionOf(int kind) {
    switch (kind) {
    case 3:
        return QStringLiteral("Miesięczne sumy zbiorcze na kontach");
    case 5:
        return QStringLiteral("Wydruk stanu na początek miesiąca");
    case 7:
        return QStringLiteral("Zestawienie sald kont");
    default:
        return QStringLiteral("Zestawienie obrotów i sald kont księgi głównej");
    }
}

const QString kWait = QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !");
const QString kChooseCaption = QStringLiteral("Dokonaj wyboru");
const QString kPickList = QStringLiteral("QUERYLISTA");
// These names are the keys of the stored settings; under a changed name the values saved so far
// would no longer be found.
const QString kWidthParam = QStringLiteral("LenSayKontoPixel");
const QString kMemoParam = QStringLiteral("MEMO1_WSIBOBR");
const QString kSum2Param = QStringLiteral("Suma2Czlon");
const QString kSum3Param = QStringLiteral("Suma3Czlon");

// Turns the output argument of ReadValue into a return value that can be converted in place. The
// kind has to agree with the one used when the same parameter is written.
QVariant readGlobal(const QString& name, const QVariant& def, int kind) {
    QVariant v;
    core::ParamStore().ReadValue(name, def, kind, core::ScopeGlobal, v);
    return v;
}

} // namespace

TfmWSaldaObroty* TfmWSaldaObroty::instance() {
    return theTfmWSaldaObroty().instance();
}

// The kind travels only through the factory, so a window that already exists keeps the kind it was
// built with.
void TfmWSaldaObroty::ShowTurnoverStatement(int kind) {
    theTfmWSaldaObroty().show([kind] { return new TfmWSaldaObroty(kind); });
}

TfmWSaldaObroty::TfmWSaldaObroty(int kind) : kind_(kind) {
    setObjectName(QStringLiteral("fmWSaldaObroty"));
    setWindowTitle(captionOf(kind));
    auto* main = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    main->addLayout(grid);

    rg4_ = widgets::radioBox(this, QStringLiteral("Rodzaj kont"), "RG4",
                             {QStringLiteral("KONTA BILANSOWE"), QStringLiteral("KONTA POZABILANSOWE")}, 0);
    rg1_ = widgets::radioBox(this, QStringLiteral("Rodzaj wydruku"), "RG1",
                             {QStringLiteral("WYDRUK ANALITYCZNY"), QStringLiteral("WYDRUK SYNTETYCZNY")}, 0);
    // The position of each entry is its meaning: choices() casts the index to AccountScope, while
    // updateOptions and btnPrzygotujClick compare it with 1, 2 and 3. Reordering the texts would
    // change which accounts are taken.
    rg5_ = widgets::radioBox(this, QStringLiteral("[  ZAKRES WYBORU KONT  ]"), "RG5",
                             {QStringLiteral("Wszystkie konta"), QStringLiteral("Wybrane z zakresu"),
                              QStringLiteral("Wybrane z tabeli"), QStringLiteral("Inne kryterium")},
                             0);
    rg3_ = widgets::radioBox(this, QStringLiteral("Jak drukować konta rozrachunkowe"), "RG3",
                             {QStringLiteral("RAZEM"), QStringLiteral("ODDZIELNIE")}, 0);
    // Starts at 1, "NIE", so documents are listed only on request, and the sort box stays hidden
    // until then.
    rg2_ = widgets::radioBox(this, QStringLiteral("Czy drukowac w rozbiciu na dokumenty"), "RG2",
                             {QStringLiteral("TAK"), QStringLiteral("NIE")}, 1);
    rgUklad_ = widgets::radioBox(this, QStringLiteral("Jaki układ wydruku?"), "RGuklad",
                                 {QStringLiteral("POZIOMY"), QStringLiteral("PIONOWY")}, 0);
    // The index goes unchanged to PrintVertical as the sort setting, so the order of these texts
    // must match what the printout expects.
    rgSort_ = widgets::radioBox(this, QStringLiteral("Jak posortowac dokumenty?"), "RGsort",
                                {QStringLiteral("REJESTR, DATA"), QStringLiteral("DATA"),
                                 QStringLiteral("NR_DOWODU"), QStringLiteral("REJESTR, LP_REJ"),
                                 QStringLiteral("NR FAKTURY")},
                                0);
    rg6_ = widgets::radioBox(this, QStringLiteral("[  JAKIE REJESTRY  ]"), "RG6",
                             {QStringLiteral("Wszystkie rejestry"), QStringLiteral("Wybrane z tabeli")}, 0);

    panelZakres_ = new QWidget(box(rg5_));
    panelZakres_->setObjectName(QStringLiteral("PanelZakres"));
    auto* range = new QHBoxLayout(panelZakres_);
    range->addWidget(new QLabel(QStringLiteral("Konta"), panelZakres_));
    range->addWidget(new QLabel(QStringLiteral("Od"), panelZakres_));
    edOdKonta_ = widgets::lineEdit(panelZakres_, QStringLiteral("0"), "edOdKonta");
    range->addWidget(edOdKonta_);
    range->addWidget(new QLabel(QStringLiteral("Do"), panelZakres_));
    edDoKonta_ = widgets::lineEdit(panelZakres_, QStringLiteral("9"), "edDoKonta");
    range->addWidget(edDoKonta_);
    edDoKonta_->installEventFilter(this);
    box(rg5_)->layout()->addWidget(panelZakres_);
    cbPrzedzial_ = widgets::checkBox(box(rg5_), QStringLiteral("z przedziału kont"), "cbPrzedzial", true);
    box(rg5_)->layout()->addWidget(cbPrzedzial_);
    lbInne_ = new QLabel(QStringLiteral("Inny zakres wyboru kont"), box(rg5_));
    lbInne_->setObjectName(QStringLiteral("lbInne"));
    memo1_ = new QPlainTextEdit(box(rg5_));
    memo1_->setObjectName(QStringLiteral("Memo1"));
    memo1_->setToolTip(QStringLiteral("204-004-%\n704-004-%\n201%\n5?\?-?\?\?-431%"));
    box(rg5_)->layout()->addWidget(lbInne_);
    box(rg5_)->layout()->addWidget(memo1_);

    gbKiedySumowac_ = new QGroupBox(QStringLiteral("Dodatkowe sumowania"), this);
    gbKiedySumowac_->setObjectName(QStringLiteral("GBKiedySumowac"));
    auto* sums = new QHBoxLayout(gbKiedySumowac_);
    edSuma2_ = widgets::lineEdit(gbKiedySumowac_, QStringLiteral("XXX-XXX"), "edSuma2");
    edSuma2_->setToolTip(QStringLiteral("XXX-XXX"));
    edSuma3_ = widgets::lineEdit(gbKiedySumowac_, QStringLiteral("XX-XXX-X"), "edSuma3");
    edSuma3_->setToolTip(QStringLiteral("XXX-XXX-X"));
    sums->addWidget(edSuma2_);
    sums->addWidget(edSuma3_);

    cbXls_ = widgets::checkBox(this, QStringLiteral("Wydruk do XLS"), "CbXLS", false);
    dlSayKonto_ = new QSpinBox(this);
    dlSayKonto_->setObjectName(QStringLiteral("DlSayKonto"));
    dlSayKonto_->setRange(0, 2000);
    auto* label4 = new QLabel(QStringLiteral("Szerokość pola KONTO (pixel)"), this);
    label4->setObjectName(QStringLiteral("Label4"));
    cbSuma2Znak_ = widgets::checkBox(this, QStringLiteral("Też sumy po 2 znaku"), "cbSuma2Znak", false);
    cbBoDoObrotow_ = widgets::checkBox(this, QStringLiteral("Czy obroty narastająco od początku roku z BO ?"),
                                       "cbBO_do_Obrotow", false);

    grid->addWidget(box(rg4_), 0, 0);
    grid->addWidget(box(rg1_), 0, 1);
    grid->addWidget(box(rg5_), 1, 0, 2, 1);
    grid->addWidget(box(rg3_), 1, 1);
    grid->addWidget(box(rgUklad_), 2, 1);
    grid->addWidget(box(rg2_), 3, 0);
    grid->addWidget(box(rgSort_), 3, 1);
    grid->addWidget(box(rg6_), 4, 0);
    grid->addWidget(gbKiedySumowac_, 4, 1);
    auto* widthRow = new QHBoxLayout;
    widthRow->addWidget(label4);
    widthRow->addWidget(dlSayKonto_);
    main->addLayout(widthRow);
    main->addWidget(cbSuma2Znak_);
    main->addWidget(cbBoDoObrotow_);
    main->addWidget(cbXls_);
    auto* buttons = new QHBoxLayout;
    btnPrzygotuj_ =
        widgets::button(this, QStringLiteral("Przygotowanie danych "), QStringLiteral("btnPrzygotuj"));
    bitBtn2_ = widgets::button(this, QStringLiteral("&Wyjście"), QStringLiteral("BitBtn2"));
    buttons->addWidget(btnPrzygotuj_);
    buttons->addWidget(bitBtn2_);
    main->addLayout(buttons);

    connect(btnPrzygotuj_, &QPushButton::clicked, this, [this] { btnPrzygotujClick(); });
    connect(bitBtn2_, &QPushButton::clicked, this, [this] { close(); });
    connect(rg1_, &QButtonGroup::idClicked, this, [this](int) { RG1Click(); });
    connect(rg2_, &QButtonGroup::idClicked, this, [this](int) { RG2Click(); });
    connect(rg5_, &QButtonGroup::idClicked, this, [this](int) { RG5Click(); });
    connect(rgUklad_, &QButtonGroup::idClicked, this, [this](int) { RGukladClick(); });
    connect(cbPrzedzial_, &QCheckBox::clicked, this, [this] { cbPrzedzialClick(); });

    if (kind_ == 3) {
        // Masks are not offered for the monthly sums.
        QAbstractButton* masks = rg5_->button(3);
        // The button leaves the group before it is destroyed. It has the highest id, so ids 0 to 2
        // keep their meaning, and scope 3 cannot be selected for this kind.
        rg5_->removeButton(masks);
        delete masks;
    }
    // Sets the visibility once before the window appears; showEvent repeats it after loading the
    // stored values.
    updateOptions();
}

int TfmWSaldaObroty::helpContext() const {
    switch (kind_) {
    case 3:
        return 324000;
    case 5:
        return 332000;
    case 7:
        return 348000;
    default:
        return 308000;
    }
}

TfmWSaldaObroty::~TfmWSaldaObroty() {
    theTfmWSaldaObroty().forget(this);
}

bool TfmWSaldaObroty::analytical() const {
    return widgets::checkedIndex(rg1_) == 0;
}

bool TfmWSaldaObroty::vertical() const {
    return widgets::checkedIndex(rgUklad_) == 1;
}

// Derives the visibility of the dependent controls from the current choices, so each click handler
// only has to call it. For kind 1, analytical, vertical and "TAK" in RG2, it shows the document,
// register and sort boxes and hides the extra subtotals. A hidden control keeps its value, so code
// that reads one must test the same conditions or tolerate a leftover choice.
void TfmWSaldaObroty::updateOptions() {
    const bool turnovers = kind_ == 1;
    const bool verticalAnalytical = turnovers && analytical() && vertical();
    box(rg3_)->setVisible(analytical());
    box(rgUklad_)->setVisible(turnovers && analytical());
    box(rg2_)->setVisible(verticalAnalytical);
    box(rg6_)->setVisible(verticalAnalytical);
    box(rgSort_)->setVisible(verticalAnalytical && widgets::checkedIndex(rg2_) == 0);
    // The presence of this file in the program directory hides the extra subtotals. It is looked
    // up at each update, so adding or removing it takes effect with the next click on an option
    // that calls this method.
    const bool marker =
        QFileInfo::exists(QDir(core::ParamStore().ProgramDir()).filePath(QStringLiteral("qSelvor.dat")));
    gbKiedySumowac_->setVisible(turnovers && analytical() && !vertical() && !marker);
    const int scope = widgets::checkedIndex(rg5_);
    // The account range serves two scopes: on its own for scope 1, and for scope 2 as a limit on
    // the list offered for picking, if the box is ticked.
    panelZakres_->setVisible(scope == 1 || (scope == 2 && cbPrzedzial_->isChecked()));
    cbPrzedzial_->setVisible(scope == 2);
    memo1_->setVisible(scope == 3);
    lbInne_->setVisible(scope == 3);
    cbBoDoObrotow_->setVisible(turnovers);
}

void TfmWSaldaObroty::RG1Click() {
    updateOptions();
}

void TfmWSaldaObroty::RG2Click() {
    updateOptions();
}

void TfmWSaldaObroty::RG5Click() {
    updateOptions();
}

void TfmWSaldaObroty::RGukladClick() {
    // The document question is hidden in the horizontal layout, so a leftover "TAK" has to be
    // reset to "NIE". Otherwise WydrAnalityczny would send a horizontal request to the vertical
    // printout. setChecked does not emit idClicked, so updateOptions is called explicitly below.
    if (!vertical()) rg2_->button(1)->setChecked(true);
    updateOptions();
}

void TfmWSaldaObroty::cbPrzedzialClick() {
    updateOptions();
}

void TfmWSaldaObroty::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Qt sends show events again, for example after the window is restored. Loading only on the
    // first one keeps what the user has typed since.
    if (shown_) return;
    shown_ = true;
    dlSayKonto_->setValue(readGlobal(kWidthParam, 130, core::KindInteger).toInt());
    memo1_->setPlainText(readGlobal(kMemoParam, QString(), core::KindString).toString());
    // The stored lengths replace the sample masks that the constructor put into both edits.
    edSuma2_->setText(readGlobal(kSum2Param, QString(), core::KindString).toString());
    edSuma3_->setText(readGlobal(kSum3Param, QString(), core::KindString).toString());
    updateOptions();
}

void TfmWSaldaObroty::closeEvent(QCloseEvent* e) {
    core::ParamStore().WriteValue(kWidthParam, dlSayKonto_->value(), core::KindInteger, core::ScopeGlobal);
    // Only the first 100 characters of the masks are kept for the next opening; a statement made
    // now uses the whole text through choices(). The subtotal lengths are not saved here but when
    // WydrSyntetyczny prints.
    core::ParamStore().WriteValue(kMemoParam, memo1_->toPlainText().left(100), core::KindString,
                                  core::ScopeGlobal);
    if (rows_) rows_->close();
    theTfmWSaldaObroty().forget(this);
    QWidget::closeEvent(e);
}

// Enter in the upper end of the range moves the focus to the prepare button without pressing it,
// so a second key press is needed to start.
bool TfmWSaldaObroty::eventFilter(QObject* watched, QEvent* e) {
    if (watched == edDoKonta_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnPrzygotuj_->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// Takes a snapshot of the controls each time a statement is prepared. The picked accounts and
// registers come from members, so chooseAccounts and chooseRegisters have to run before it. Values
// of hidden controls are included too.
StatementChoices TfmWSaldaObroty::choices() const {
    StatementChoices c;
    // The enumerators of AccountScope must stay in the order of the RG5 entries, because nothing
    // translates between them.
    c.scope = static_cast<AccountScope>(widgets::checkedIndex(rg5_));
    c.fromAccount = edOdKonta_->text();
    c.toAccount = edDoKonta_->text();
    c.chosenAccounts = chosenAccounts_;
    c.maskLines = MaskLines(memo1_->toPlainText());
    c.offBalance = widgets::checkedIndex(rg4_) == 1;
    c.settlementsTogether = widgets::checkedIndex(rg3_) == 0;
    c.chosenRegisters = chosenRegisters_;
    c.openingInTurnovers = cbBoDoObrotow_->isChecked();
    return c;
}

// Read afresh at each call and not kept in the window.
StatementPeriod TfmWSaldaObroty::period() const {
    return CurrentStatementPeriod(core::dmFBDane());
}

// Appends to chosenRegisters_, which the caller must have cleared. Returns false both when the
// picker is cancelled and when nothing was ticked, so the statement stops instead of running with
// an empty selection.
bool TfmWSaldaObroty::chooseRegisters() {
    core::TdmBazaFB& dm = core::dmBazaFB();
    StatementRowsList list;
    list.openRegisters();
    // ChosenValues is shared by both pickers through the data module. Clearing it first keeps
    // values of an earlier choice, for example account numbers, out of this one.
    dm.ChosenValues.clear();
    const bool chosen = ui::ChooseManyUnder(list.dataSet(), kChooseCaption, QStringLiteral("REJ"), kPickList);
    list.close();
    if (!chosen) return false;
    for (const QString& v : dm.ChosenValues)
        chosenRegisters_ << v.trimmed().toInt();
    return !chosenRegisters_.isEmpty();
}

// Asks for the source first, then offers its accounts. Cancelling either step, or ticking nothing,
// returns false and ends the whole operation.
bool TfmWSaldaObroty::chooseAccounts() {
    const std::optional<QString> source =
        core::interaction().inputBox(QStringLiteral("Z jakiego zbioru wybrac konta ?"),
                                     QStringLiteral("1:Z obrotówki   2:Z planu kont "), QStringLiteral("1"));
    if (!source) return false;
    core::TdmBazaFB& dm = core::dmBazaFB();
    StatementRowsList list;
    // Only the answer 1, spaces aside, selects the turnover source; any other text, even an empty
    // one, means the chart of accounts. The range is always passed, with the checkbox telling
    // whether it applies.
    list.openAccounts(period(), source->trimmed() == u"1", cbPrzedzial_->isChecked(), edOdKonta_->text(),
                      edDoKonta_->text());
    dm.ChosenValues.clear();
    const bool chosen =
        ui::ChooseManyUnder(list.dataSet(), kChooseCaption, QStringLiteral("KONTO"), kPickList);
    list.close();
    if (!chosen) return false;
    for (const QString& v : dm.ChosenValues)
        chosenAccounts_ << v.trimmed();
    return !chosenAccounts_.isEmpty();
}

void TfmWSaldaObroty::btnPrzygotujClick() {
    // The button stays disabled while prompts, pickers and wait windows are open, so a second run
    // cannot start inside the first. The destructor of the local struct enables it again on every
    // way out, including the early returns and an exception.
    btnPrzygotuj_->setEnabled(false);
    struct Restore {
        QPushButton* b;
        ~Restore() { b->setEnabled(true); }
    } restore{btnPrzygotuj_};
    // Both lists are emptied on each run, because the pickers append to them and choices() passes
    // them on whether or not a picker was used.
    chosenAccounts_.clear();
    chosenRegisters_.clear();
    try {
        // Repeats the conditions under which updateOptions shows the register box. Without them a
        // choice left in the hidden box would open the picker for a statement that does not offer
        // it.
        if (kind_ == 1 && analytical() && vertical() && widgets::checkedIndex(rg6_) == 1 &&
            !chooseRegisters())
            return;
        if (widgets::checkedIndex(rg5_) == 2 && !chooseAccounts()) return;
        switch (kind_) {
        case 1:
            if (analytical())
                WydrAnalityczny();
            else
                WydrSyntetyczny(1);
            break;
        case 3:
            WydrSumyAnalitycznie();
            break;
        case 5:
            // GrafWydrBo takes one number for both kind and detail: 1 and 2 are the analytical and
            // synthetic forms of kind 5, 3 and 4 those of kind 7.
            GrafWydrBo(analytical() ? 1 : 2);
            break;
        case 7:
            GrafWydrBo(analytical() ? 3 : 4);
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        // Only database errors are shown here and leave the window open for another try; other
        // exceptions go on to the caller.
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
    }
}

// Returns 0 when the question is cancelled, 2 for the answer 2, and 1 for anything else, so a
// mistyped answer means all accounts. Callers must treat 0 as a stop.
int TfmWSaldaObroty::askWhichAccounts(const QString& caption) {
    const std::optional<QString> a = core::interaction().inputBox(
        caption, QStringLiteral("1:Wszystkie  2:Tylko konta z obrotami z bieżącgo miesiąca "),
        QStringLiteral("1"));
    if (!a) return 0;
    return a->trimmed() == u"2" ? 2 : 1;
}

// The horizontal printout is used only without documents. The vertical layout goes to
// GrafWydrAnalityczny with or without them.
void TfmWSaldaObroty::WydrAnalityczny() {
    if (widgets::checkedIndex(rg2_) == 1 && !vertical())
        WydrSyntetyczny(2);
    else
        GrafWydrAnalityczny();
}

// Produces the horizontal statement in both forms. Type 1 is the synthetic one and asks for its
// grouping, which gives mode 1 or 3. Type 2 is the analytical one, called from WydrAnalityczny,
// and keeps mode 2 without asking.
void TfmWSaldaObroty::WydrSyntetyczny(int type) {
    int mode = 2;
    if (type == 1) {
        const std::optional<QString> a = core::interaction().inputBox(
            QStringLiteral("Jaka syntetyka ?"), QStringLiteral("1:Zgodnie z planem kont    3: Po 3 znaku"),
            QStringLiteral("1"));
        if (!a) return;
        const QString t = a->trimmed();
        // The empty answer needs its own test because every string contains the empty string. An
        // answer of 2 is not found in "13" and ends the operation.
        if (t.isEmpty() || !QStringLiteral("13").contains(t)) return;
        mode = t == u"1" ? 1 : 3;
    }
    {
        // The inner block removes the wait cursor and the wait window before the next question or
        // printout appears.
        core::WaitCursor cursor;
        ui::TfmInfoBaza wait(kWait);
        if (!PrepareTurnoverTable(core::dmBazaFB(), choices(), mode, period())) return;
    }
    // The answer is not needed for preparing the table. It only limits which prepared rows are
    // printed or exported, so asking after the calculation gives the same result as asking before
    // it.
    const int which = askWhichAccounts(QStringLiteral("Jakie konta wybrac ?"));
    if (which == 0) return;
    if (cbXls_->isChecked()) {
        exportTurnovers(which == 2, false);
        return;
    }
    printouts::HorizontalSettings s;
    s.type = type;
    s.title =
        (type == 1
             ? QStringLiteral("Zestawienie syntetyczne obrotów i sald kont księgi głównej za miesiąc ")
             : QStringLiteral("Zestawienie analityczne obrotów i sald kont księgi głównej za miesiąc ")) +
        core::ActiveMonthCaption();
    s.title2 = widgets::checkedIndex(rg4_) == 1 ? QStringLiteral("KONTA POZABILANSOWE") : QString();
    // False in a single case, the synthetic statement grouped after the third character; mode 1
    // and the analytical form have it on.
    s.syntheticGroup = !(type == 1 && mode == 3);
    s.twoCharacterGroup = cbSuma2Znak_->isChecked();
    // The extra subtotals belong to the analytical form. An export has returned by now, so their
    // lengths are stored only when this form is printed.
    if (type == 2) {
        s.extra2 = edSuma2_->text();
        s.extra3 = edSuma3_->text();
        // The lengths of the extra subtotals are offered again next time.
        core::ParamStore().WriteValue(kSum2Param, s.extra2, core::KindString, core::ScopeGlobal);
        core::ParamStore().WriteValue(kSum3Param, s.extra3, core::KindString, core::ScopeGlobal);
    }
    s.accountWidthPixels = dlSayKonto_->value();
    const StatementPeriod p = period();
    printouts::PrintHorizontal(core::dmBazaFB().IBDatabaseZORV(), p.year, p.session, which == 2, s);
}

// Produces the vertical analytical statement. Here the question about accounts comes before the
// calculation, so cancelling it costs no waiting.
void TfmWSaldaObroty::GrafWydrAnalityczny() {
    const int which = askWhichAccounts(QStringLiteral("Jakie konta wybrać ?"));
    if (which == 0) return;
    {
        core::WaitCursor cursor;
        ui::TfmInfoBaza wait(kWait);
        if (!PrepareTurnoverTable(core::dmBazaFB(), choices(), 2, period())) return;
    }
    if (cbXls_->isChecked()) {
        // With "TAK" in RG2 the export is also told to include the ledger lines, matching
        // withLedgerLines of the printout below.
        exportTurnovers(which == 2, widgets::checkedIndex(rg2_) == 0);
        return;
    }
    printouts::VerticalSettings s;
    s.title = QStringLiteral("Zestawienie analityczne obrotów i sald kont księgi głównej za Miesiąc ") +
              core::ActiveMonthCaption();
    s.title2 = widgets::checkedIndex(rg4_) == 1 ? QStringLiteral("KONTA POZABILANSOWE") : QString();
    s.withLedgerLines = widgets::checkedIndex(rg2_) == 0;
    s.sort = widgets::checkedIndex(rgSort_);
    s.settlementsTogether = widgets::checkedIndex(rg3_) == 0;
    // Empty unless registers were picked in this run, since btnPrzygotujClick clears the list at
    // the start.
    s.registers = chosenRegisters_;
    const StatementPeriod p = period();
    printouts::PrintVertical(core::dmBazaFB().IBDatabaseZORV(), p.year, p.active, p.session, which == 2, s);
}

void TfmWSaldaObroty::WydrSumyAnalitycznie() {
    // Gives 2 for the synthetic form, whatever RG3 holds, because that box is then hidden. For the
    // analytical form, "ODDZIELNIE" gives 0 and "RAZEM" gives 1.
    const int method = !analytical() ? 2 : (widgets::checkedIndex(rg3_) == 1 ? 0 : 1);
    // Declared outside the block so that the rows survive the wait window. An empty optional means
    // there is nothing to show, and the method ends quietly.
    std::optional<RowTable> rows;
    {
        core::WaitCursor cursor;
        ui::TfmInfoBaza wait(kWait);
        rows = ReadMonthlySums(core::dmBazaFB(), choices(), method, period());
    }
    if (!rows) return;
    if (!cbXls_->isChecked()) {
        // The year in the title is the four characters after the first two of ActiveMonth: a value
        // of 032024 would give 2024.
        const QString title =
            (method == 2 ? QStringLiteral("Zestawienie syntetyczne sum zbiorczych na kontach w roku ")
                         : QStringLiteral("Zestawienie analityczne sum zbiorczych na kontach w roku ")) +
            core::g().ActiveMonth.mid(2, 4);
        printouts::PrintMonthlySums(title, period().first, *rows);
        return;
    }
    // This export is built in memory from the rows already read, not reopened from the database.
    // The set is local, and exportDataSet closes it before returning.
    data::DataSet sums;
    FillDataSet(sums, MonthlySumsByAccount(*rows));
    // Has to be set before exportDataSet, which opens the export window and then clears the name.
    core::g().ExportFileName = QStringLiteral("Sumy.xls");
    exportDataSet(sums);
}

void TfmWSaldaObroty::GrafWydrBo(int mode) {
    {
        core::WaitCursor cursor;
        ui::TfmInfoBaza wait(kWait);
        if (!PrepareBalanceTable(core::dmBazaFB(), choices(), mode, period())) return;
    }
    if (!cbXls_->isChecked()) {
        const StatementPeriod p = period();
        // Recovers the kind from the mode, reversing the mapping in btnPrzygotujClick: mode 2
        // gives kind 5, mode 3 gives kind 7.
        printouts::PrintBalances(core::dmBazaFB().IBDatabaseZORV(), p.year, p.session,
                                 {mode <= 2 ? 5 : 7, mode, widgets::checkedIndex(rg4_) == 1});
        return;
    }
    // The row list is created at the first export and reused by later ones; closeEvent closes it
    // if it exists.
    if (!rows_) rows_ = std::make_unique<StatementRowsList>();
    rows_->openBalanceRows(period());
    exportDataSet(rows_->dataSet());
}

// Opens the rows left by PrepareTurnoverTable, so that call must have succeeded first. The form
// command is set only when ledger lines are wanted.
void TfmWSaldaObroty::exportTurnovers(bool onlyWithTurnover, bool withLedgerLines) {
    if (!rows_) rows_ = std::make_unique<StatementRowsList>();
    rows_->openTurnoverRows(period(), onlyWithTurnover);
    if (withLedgerLines) core::g().FormCommand = QStringLiteral("FKPIONOWE");
    exportDataSet(rows_->dataSet());
}

// Common end of the exports. The two globals are cleared once the window call returns, so that a
// file name or command set for this export does not carry over to the next one. The set passed in
// may belong to rows_ or be a local one, so both are closed.
void TfmWSaldaObroty::exportDataSet(data::DataSet& ds) {
    ui::TfmNowyXLS::Pokaz(ds);
    core::g().ExportFileName.clear();
    core::g().FormCommand.clear();
    ds.close();
    if (rows_) rows_->close();
}

} // namespace ledger_reports
