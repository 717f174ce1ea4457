/*
 * Sets prepayments or corrections off against a contractor's invoices, one by one with editable
 * amounts or many in one go. The window holds the widgets while its TdmSetOff module holds the
 * data: LoadItems() copies side and date into the module and refills the list, and proposing an
 * allocation fills the module's work rows, which posting then writes. Both ways of working share
 * that single set of work rows, so a proposal has to be posted before the next one is made. The
 * mode chosen at opening decides the layout, and register and ledger switch come from the globals.
 */
#include "receivables/windows/fKPPLATY.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/lookups/Lookups.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/PickListKeys.h"
#include "ui/alert.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fWyborL.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace receivables {

namespace {

// The single window is kept in a local static, created on first use; pokaz(), instance(),
// closeEvent() and the destructor all go through it.
core::SingleWindow<TfmKPPLATY>& theTfmKPPLATY() {
    static core::SingleWindow<TfmKPPLATY> w(core::SingleWindowOptions{true, true, false, {}, true});
    return w;
}

QString amountText(core::Money m) {
    return widgets::CurrencyEdit::format(m);
}

// The rows marked in the multi-select over ds (its "free list" form, which
// answers the marked rows); empty when it was cancelled or nothing was marked.
QList<data::DataSet::Bookmark> chooseRows(data::DataSet& ds, const QString& context) {
    // ChooseMany() gets only the data set; the form of the list and its context travel in the
    // globals. They are set just for this call and cleared right after it, so that the next pick
    // list does not open with them.
    core::Globals& g = core::g();
    g.PickListQuery = QStringLiteral("QUERYLISTADOWOLNA");
    g.ChoiceContext = context;
    const bool chosen = ui::ChooseMany(ds);
    g.PickListQuery.clear();
    g.ChoiceContext.clear();
    QList<data::DataSet::Bookmark> rows;
    if (chosen)
        for (const QString& v : core::dmBazaFB().ChosenValues)
            rows << v.toLongLong();
    return rows;
}

} // namespace

TfmKPPLATY* TfmKPPLATY::pokaz(int mode) {
    if (TfmKPPLATY* w = theTfmKPPLATY().raised()) {
        // The layout stays; the mode, register and ledger switch the menu set are taken.
        w->module_->Mode = mode;
        w->takeMenuChoices();
        return w;
    }
    // Nobody has to delete the new window: the constructor sets WA_DeleteOnClose, so Qt deletes it
    // once it is closed.
    return theTfmKPPLATY().open(new TfmKPPLATY(mode));
}

TfmKPPLATY* TfmKPPLATY::instance() {
    return theTfmKPPLATY().instance();
}

TfmKPPLATY::TfmKPPLATY(int mode)
    : module_(std::make_unique<TdmSetOff>(core::dmBazaFB().IBDatabaseZORV(), core::dmZapis(),
                                          schema::dmBazaFBTemp())) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TfmKPPLATY"));
    setWindowTitle(QStringLiteral("Kompesata przedplat"));
    const QString active = core::g().ActiveMonth; // MMYYYY
    // The list starts on 1 January of the year before the active month: "052021" gives the year
    // 2021 and so 1 January 2020. With a text of any other length the module keeps its own
    // starting date.
    if (active.size() == 6) module_->FromDate = QDate(active.mid(2, 4).toInt() - 1, 1, 1);

    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    title_ = new QLabel(this);
    noLedger_ = new QLabel(QStringLiteral("BEZ ZAPISU NA KONTA"), this);
    btnRegister_ = widgets::button(this, QString(), "SbtnRej");
    btnRegister_->setToolTip(QStringLiteral("Zmiana rejestru"));
    registerName_ = new QLabel(this);
    side_ = new QComboBox(this);
    side_->addItems({QStringLiteral("Zakup"), QStringLiteral("Sprzedaż")});
    // The side is preset before its signal is connected further down; otherwise the change would
    // call LoadItems() while half of the widgets do not exist yet.
    side_->setCurrentIndex(1);
    top->addWidget(title_);
    top->addWidget(noLedger_);
    top->addWidget(btnRegister_);
    top->addWidget(registerName_);
    top->addWidget(new QLabel(QStringLiteral("Typ faktur"), this));
    top->addWidget(side_);
    fromBox_ = new QWidget(this);
    auto* fromLay = new QHBoxLayout(fromBox_);
    fromLay->setContentsMargins(0, 0, 0, 0);
    fromDate_ = new widgets::DateEdit(fromBox_);
    fromDate_->setDate(module_->FromDate);
    fromLay->addWidget(new QLabel(QStringLiteral("Pokaż kompensaty od dnia"), fromBox_));
    fromLay->addWidget(fromDate_);
    top->addWidget(fromBox_);
    date_ = new widgets::DateEdit(this);
    date_->setDate(QDate::currentDate());
    top->addWidget(new QLabel(QStringLiteral("Data kompensaty"), this));
    top->addWidget(date_);
    top->addStretch();
    root->addLayout(top);

    list_ = new widgets::DBGrid(this);
    list_->setDataSet(&module_->Query1());
    list_->setReadOnly(true);
    root->addWidget(list_, 1);

    correctedPanel_ = new QWidget(this);
    auto* corrLay = new QVBoxLayout(correctedPanel_);
    corrLay->addWidget(new QLabel(QStringLiteral("DANE O"), correctedPanel_));
    corrLay->addWidget(new QLabel(QStringLiteral("FAKTURZE KORYGOWANEJ"), correctedPanel_));
    corrected_ = new widgets::DBGrid(correctedPanel_);
    corrected_->setDataSet(&module_->CorrectedInvoice());
    corrected_->setReadOnly(true);
    corrLay->addWidget(corrected_);
    root->addWidget(correctedPanel_);

    auto* buttons = new QHBoxLayout;
    btnSetOff_ = widgets::button(this, QStringLiteral("Skompensuj przedpłatę"), "btnKompensuj");
    btnBatch_ = widgets::button(this, QStringLiteral("&Skompensuj wybrane przedpłaty"), "btnWszystkie");
    btnMatch_ = widgets::button(this, QStringLiteral("Dobierz przedpłaty do faktury"), "btnDobierz");
    auto* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    for (QPushButton* b : {btnSetOff_, btnBatch_, btnMatch_, exit})
        buttons->addWidget(b);
    buttons->addStretch();
    root->addLayout(buttons);

    allocation_ = new QWidget(this);
    auto* allocLay = new QVBoxLayout(allocation_);
    // The grid gets its data set and columns only in ProposeCurrent(); until then the whole panel
    // stays hidden.
    work_ = new widgets::DBGrid(allocation_);
    allocLay->addWidget(work_);
    auto* sums = new QHBoxLayout;
    available_ = new QLabel(allocation_);
    sum_ = new QLabel(allocation_);
    sums->addWidget(new QLabel(QStringLiteral("Kwota możliwa do skompensowania"), allocation_));
    sums->addWidget(available_);
    sums->addWidget(new QLabel(QStringLiteral("Kwota do skompensowania"), allocation_));
    sums->addWidget(sum_);
    auto* post = widgets::button(allocation_, QStringLiteral("&Rozksięguj kompensatę"), "btnRozksieguj");
    auto* zero = widgets::button(allocation_, QStringLiteral("Wyzeruj"), "btnWyzeruj");
    auto* cancel = widgets::button(allocation_, QStringLiteral("Rezygnacja"), "btnRezygnacja");
    sums->addWidget(post);
    sums->addWidget(zero);
    sums->addWidget(cancel);
    allocLay->addLayout(sums);
    allocation_->hide();
    root->addWidget(allocation_);

    connect(btnRegister_, &QPushButton::clicked, this, &TfmKPPLATY::ChangeRegister);
    connect(side_, &QComboBox::currentIndexChanged, this, [this] { LoadItems(); });
    // A new date reloads the list only on Enter, but any other reload, such as a change of side,
    // picks up the typed date too.
    connect(fromDate_, &QLineEdit::returnPressed, this, [this] { LoadItems(); });
    connect(btnSetOff_, &QPushButton::clicked, this, &TfmKPPLATY::ProposeCurrent);
    connect(btnBatch_, &QPushButton::clicked, this, &TfmKPPLATY::SetOffMany);
    connect(btnMatch_, &QPushButton::clicked, this, &TfmKPPLATY::MatchToInvoices);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    connect(post, &QPushButton::clicked, this, &TfmKPPLATY::PostCurrent);
    connect(zero, &QPushButton::clicked, this, &TfmKPPLATY::ZeroAll);
    // Giving up only hides the panel: nothing is posted, and the next proposal is made anew.
    connect(cancel, &QPushButton::clicked, allocation_, &QWidget::hide);
    // The sum shown under the grid is recomputed from the module after each changed row, so it
    // follows the amounts as the user edits them.
    connect(&module_->WorkRows(), &data::DataSet::rowChanged, this, [this] { updateSum(); });
    connect(&module_->Query1(), &data::DataSet::currentChanged, this, [this] { showCorrected(); });
    widgets::InstallPickListKeys({.list = list_->view(),
                                  .choose = [this] { ProposeCurrent(); },
                                  .cancel = [this] { close(); },
                                  .find = {}});
    // The filter watches for the list getting the focus back; see eventFilter().
    list_->view()->installEventFilter(this);

    // The order matters: LoadItems() needs the mode and the register already in the module, and
    // uses the mode again to choose the columns.
    setMode(mode);
    takeMenuChoices();
    LoadItems();
}

TfmKPPLATY::~TfmKPPLATY() {
    theTfmKPPLATY().forget(this);
}

void TfmKPPLATY::closeEvent(QCloseEvent* e) {
    core::g().WindowVariant = 0; // the no-ledger switch lasts while the window is open
    // Deletion on close is deferred, so the window is forgotten already here; otherwise pokaz()
    // could still raise a window that is about to vanish. The destructor does the same for a
    // window destroyed without being closed, which means forget() is normally called twice.
    theTfmKPPLATY().forget(this);
    QWidget::closeEvent(e);
}

// Fits a newly built window to its mode. The constructor has given the buttons their prepayment
// captions, so only corrections need other texts; they also show the corrected invoice, while the
// starting date and matching to invoices belong to prepayments.
void TfmKPPLATY::setMode(int mode) {
    module_->Mode = mode;
    const bool corrections = mode == kSetOffCorrections;
    if (corrections) {
        title_->setText(QStringLiteral("KOMPENSATA KOREKT"));
        btnSetOff_->setText(QStringLiteral("Skompensuj korektę"));
        btnBatch_->setText(QStringLiteral("Skompensuj wszystkie korekty"));
    }
    correctedPanel_->setVisible(corrections);
    fromBox_->setVisible(!corrections);
    btnMatch_->setVisible(!corrections);
}

void TfmKPPLATY::takeMenuChoices() {
    // The value 555 in WindowVariant switches the ledger lines off and shows the "BEZ ZAPISU NA
    // KONTA" label; any other value, such as the 0 left by closeEvent(), keeps them on.
    module_->WithLedgerLines = core::g().WindowVariant != 555;
    noLedger_->setVisible(!module_->WithLedgerLines);
    // A register text that is not a number becomes 0.
    module_->Register = core::g().ActiveRegister.toInt();
    showRegister();
}

void TfmKPPLATY::showRegister() {
    btnRegister_->setText(QString::number(module_->Register));
    registerName_->setText(core::RegisterName(module_->Register));
}

void TfmKPPLATY::ChangeRegister() {
    // -1 means that no register was chosen, and everything stays as it was. Otherwise the new
    // register is taken from the globals, not from the answer.
    if (ui::ChooseRegister(QStringLiteral("K")) == -1) return;
    module_->Register = core::g().ActiveRegister.toInt();
    showRegister();
    LoadItems();
}

void TfmKPPLATY::LoadItems() {
    // The module counts sides from 1: "Zakup" at index 0 becomes 1 and "Sprzedaż" at index 1
    // becomes 2.
    module_->Side = side_->currentIndex() + 1;
    if (fromDate_->date().isValid()) module_->FromDate = fromDate_->date();
    // An open proposal belongs to a row of the old list, so it is put away before the rows change,
    // even if loading then fails.
    allocation_->hide();
    try {
        module_->LoadItems();
    } catch (const std::exception& e) {
        // Any failure ends as a message, since this also runs from the constructor and from
        // signals; the columns are then left as they were.
        core::interaction().message(QString::fromUtf8(e.what()));
        return;
    }
    QList<widgets::GridColumn> cols;
    for (const char* f : {"KOD", "NAZWA", "NUMFAK", "DATA_FAKTURY", "WARTOSC", "ILE_ZOSTALO"}) {
        widgets::GridColumn c(QString::fromLatin1(f));
        // Prepayments are listed without WARTOSC; what counts there is ILE_ZOSTALO, the amount
        // still left to set off.
        c.visible = !(module_->Mode == kSetOffPrepayments && QLatin1String(f) == QLatin1String("WARTOSC"));
        cols << c;
    }
    list_->setColumns(cols);
    showCorrected();
}

// Keeps the set-off button in step with the current row. A prepayment can always be tried; a
// correction only when its corrected invoice is found.
void TfmKPPLATY::showCorrected() {
    if (module_->Mode != kSetOffCorrections) {
        btnSetOff_->setEnabled(true);
        return;
    }
    const data::DataSet& list = module_->Query1();
    // The tests run from left to right: the row is read only when the list is open and stands on a
    // row. LoadCorrectedInvoice() does two jobs, loading the lower grid and telling whether there
    // was anything to load.
    const bool found =
        list.active() && list.recNo() >= 0 && module_->LoadCorrectedInvoice(TdmSetOff::SourceOf(list));
    btnSetOff_->setEnabled(found);
}

void TfmKPPLATY::updateSum() {
    sum_->setText(amountText(module_->AllocatedSum()));
}

// Makes a proposal for the current row and opens it for editing. Nothing is written yet;
// PostCurrent() does that once the user accepts the amounts.
void TfmKPPLATY::ProposeCurrent() {
    data::DataSet& list = module_->Query1();
    if (!list.active() || list.recNo() < 0) return;
    const SetOffSource source = TdmSetOff::SourceOf(list);
    if (!module_->ProposeAllocation(source, true)) return;
    work_->setDataSet(&module_->WorkRows());
    QList<widgets::GridColumn> cols;
    for (const char* f : {"KOD", "DATA_FAKTURY", "NUMFAK", "WARTOSC", "ZAPLATA", "SALDO", "ILE_ZAPLACIC"}) {
        widgets::GridColumn c(QString::fromLatin1(f));
        // ILE_ZAPLACIC, the amount to set off against each invoice, is the one column the user may
        // change; the others only help to decide.
        c.readOnly = QLatin1String(f) != QLatin1String("ILE_ZAPLACIC");
        cols << c;
    }
    work_->setColumns(cols);
    // This amount is what the source row has left and stays fixed while the proposal is open; the
    // sum beside it moves with the edits.
    available_->setText(amountText(source.ileZostalo));
    updateSum();
    allocation_->show();
    // The button is looked up by the object name given in the constructor. If the two names
    // differ, nothing fails, but the focus does not move to the button.
    if (auto* post = allocation_->findChild<QPushButton*>(QStringLiteral("btnRozksieguj"))) post->setFocus();
}

void TfmKPPLATY::PostCurrent() {
    data::DataSet& work = module_->WorkRows();
    // An amount still being typed sits in an unfinished edit; it is posted to the work rows first,
    // or the set-off would be made without it.
    if (work.state() == data::DataSet::State::Edit) work.post();
    // The source is copied out before LoadItems() replaces the rows, as its nrPaczki is needed
    // afterwards to find the place in the new list.
    const SetOffSource source = TdmSetOff::SourceOf(module_->Query1());
    // When posting is refused the panel stays open with the amounts as entered, so they can be
    // corrected and tried again.
    if (!module_->PostSetOff(source, date_->date())) return;
    LoadItems();
    module_->Query1().locate(QStringLiteral("NR_PACZKI"), {fb::Value(source.nrPaczki)});
    allocation_->hide();
    list_->view()->setFocus();
}

void TfmKPPLATY::ZeroAll() {
    module_->ZeroAllocation();
    updateSum();
}

// Copies the rows out as plain values, so callers may close or reload the data set before using
// them. Without chosen it takes all rows from first to last; with it only the marked ones, in the
// order given, and a bookmark that is no longer found is skipped. Either way the current row of
// the data set moves.
QList<SetOffSource> TfmKPPLATY::sourcesOf(data::DataSet& rows, const QList<qint64>* chosen) {
    QList<SetOffSource> sources;
    if (chosen) {
        for (const qint64 b : *chosen)
            if (rows.gotoBookmark(b)) sources << TdmSetOff::SourceOf(rows);
        return sources;
    }
    for (rows.first(); !rows.eof(); rows.next())
        sources << TdmSetOff::SourceOf(rows);
    return sources;
}

// Proposes and posts source by source, because each proposal uses the same work rows. A source
// without a proposal is passed over: if the second of three has none, the first and the third
// still go to posting. The list is reloaded once, at the end, not between the sources.
void TfmKPPLATY::postAll(const QList<SetOffSource>& sources, const std::optional<QStringList>& invoices) {
    for (const SetOffSource& s : sources)
        if (module_->ProposeAllocation(s, false, invoices)) module_->PostSetOff(s, date_->date());
    core::interaction().message(QStringLiteral("Koniec kompensowania !"));
    LoadItems();
}

void TfmKPPLATY::SetOffMany() {
    const bool corrections = module_->Mode == kSetOffCorrections;
    if (!core::interaction().confirm(corrections ? QStringLiteral("Czy skompensować wszystkie korekty ?")
                                                 : QStringLiteral("Czy skompensować przedpłaty ?")))
        return;
    const int choice =
        ui::ShowAlert(0, 0, QStringLiteral("Twój wybór "), QStringLiteral("Które przedpłaty skompensować ?"),
                      {QStringLiteral(" &1 Wszystkie "), QStringLiteral(" &2 Wybrane z listy"),
                       QStringLiteral(" &3 Rezygnacja")},
                      2);
    data::DataSet& list = module_->Query1();
    if (choice == 0) {
        // "All" means the rows now in the list, that is, those loaded for the current side,
        // register and starting date.
        postAll(sourcesOf(list, nullptr));
    } else if (choice == 1) {
        const QList<qint64> chosen = chooseRows(list, QString());
        // With nothing marked the method ends quietly, without the closing message of postAll().
        // The third answer, 2, matches neither branch and does nothing as well.
        if (!chosen.isEmpty()) postAll(sourcesOf(list, &chosen));
    }
}

// Takes the contractor of the current row through two pick lists, first the unsettled invoices and
// then the prepayments, and sets the marked prepayments off against the marked invoices. Leaving
// either list without a mark ends it with nothing posted.
void TfmKPPLATY::MatchToInvoices() {
    data::DataSet& list = module_->Query1();
    if (!list.active() || list.recNo() < 0) return;
    const int kod = static_cast<int>(list.value(QStringLiteral("KOD")).toInt());
    data::DataSet& items = module_->SetUpUnsettledItems(kod);
    if (items.isEmpty()) {
        core::interaction().message(QStringLiteral("Kontrahent nie ma nieuregulowanych faktur !"));
        return;
    }
    // Nothing marked is a cancel: there is nothing to match the prepayments to.
    QStringList invoices;
    // Bookmarks mean something only in their own data set, so the marked rows are turned into
    // invoice numbers while it is still open. The numbers are trimmed so that padding does not get
    // in the way of matching them.
    for (const qint64 b : chooseRows(items, QStringLiteral("WYB_FADOPP1")))
        if (items.gotoBookmark(b)) invoices << items.value(QStringLiteral("NUMFAK")).toString().trimmed();
    items.close();
    if (invoices.isEmpty()) return;
    data::DataSet& prepayments = module_->SetUpContractorPrepayments(kod);
    const QList<qint64> chosen = chooseRows(prepayments, QStringLiteral("WYB_FADOPP2"));
    if (chosen.isEmpty()) return;
    // The prepayments are copied out before their data set is closed; postAll() works on the
    // copies alone.
    const QList<SetOffSource> sources = sourcesOf(prepayments, &chosen);
    prepayments.close();
    postAll(sources, invoices);
}

bool TfmKPPLATY::eventFilter(QObject* o, QEvent* e) {
    // Back in the list, the proposal is put away.
    if (o == list_->view() && e->type() == QEvent::FocusIn) allocation_->hide();
    // The filter only watches: the event goes on, so the list still receives its focus.
    return QWidget::eventFilter(o, e);
}

} // namespace receivables
