/*
 * Builds the dialog for printing payments of a period and runs the printout. A run copies the
 * controls into c_, lets the pick methods add lists to it one dialog at a time, builds one SQL
 * statement from the result and opens it in rows_. The rows then go either to the spreadsheet
 * window or to a report preview, and are closed again on each of these paths. The members c_,
 * headingLines_ and rows_ carry the state between the steps, so readControls has to come first: it
 * wipes what the previous run left in c_.
 */
#include "payments/windows/fWydrZapl.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "export/windows/fNowyXLS.h"
#include "masterdata/dFBKartoteki.h"
#include "masterdata/windows/fWybKontrZListy.h"
#include "payments/ListQuery.h"
#include "payments/period/PeriodPaymentsPrintout.h"
#include "platform/data/DataSet.h"
#include "platform/report/PrintPort.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"
#include "ui/fNewWybZlisty.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace payments {

namespace {

core::SingleWindow<TfmWydrZapl>& theTfmWydrZapl() {
    static core::SingleWindow<TfmWydrZapl> w;
    return w;
}

const QString kWait = QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !");
const QString kNoData = QStringLiteral("Brak danych do wydruku");

} // namespace

TfmWydrZapl* TfmWydrZapl::instance() {
    return theTfmWydrZapl().instance();
}

void TfmWydrZapl::pokaz() {
    theTfmWydrZapl().show([] { return new TfmWydrZapl; });
}

// The query object is created before the controls, so the close handler and the destructor can use
// rows_ without a null test. It is opened later, by a run.
TfmWydrZapl::TfmWydrZapl() : rows_(std::make_unique<ListQuery>()) {
    setObjectName(QStringLiteral("fmWydrZapl"));
    setWindowTitle(QStringLiteral("Wydruk zapłat za okres"));
    auto* main = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    main->addLayout(grid);

    auto* dates = new QGroupBox(QStringLiteral("Wydruk zapłat w okresie"), this);
    auto* datesLay = new QHBoxLayout(dates);
    date1_ = widgets::dateEdit(dates, "DateEdit1");
    date2_ = widgets::dateEdit(dates, "DateEdit2");
    // Sends the key presses of this field through eventFilter, which moves the focus to the second
    // date on Enter. The lower contractor code gets the same treatment below.
    date1_->installEventFilter(this);
    datesLay->addWidget(date1_);
    datesLay->addWidget(date2_);
    grid->addWidget(dates, 0, 0);

    auto* title = new QWidget(this);
    auto* titleLay = new QHBoxLayout(title);
    titleLay->addWidget(new QLabel(QStringLiteral("Dodatkowa informacja w tytule wydruku "), title));
    edTytul_ = widgets::lineEdit(title, QString(), "edTytul");
    titleLay->addWidget(edTytul_);
    grid->addWidget(title, 0, 1, 1, 2);

    rgtf_ = widgets::radioBox(
        this, QStringLiteral("Typy faktur"), "RGTF",
        {QStringLiteral("Zakup"), QStringLiteral("Sprzedaż"), QStringLiteral("Zak.+Sprz.")}, 1);
    grid->addWidget(box(rgtf_), 1, 0);

    // Three options are made here; the fourth, contractor groups, joins on the first show with id
    // 3. The ids are stored as c_.contractors and tested by number in btnDrukujClick, so
    // reordering the captions would open the wrong picker.
    rg2_ = widgets::radioBox(this, QString(), "RG2",
                             {QStringLiteral("Wszyscy kontrahenci"), QStringLiteral("Wybrani z zakresu"),
                              QStringLiteral("Wybrani z listy")},
                             0);
    panelRange_ = new QWidget(box(rg2_));
    panelRange_->setObjectName(QStringLiteral("Panel4"));
    auto* range = new QHBoxLayout(panelRange_);
    edK1_ = widgets::lineEdit(panelRange_, QStringLiteral("1"), "edK1");
    edK2_ = widgets::lineEdit(panelRange_, QStringLiteral("9999999"), "edK2");
    edK1_->installEventFilter(this);
    range->addWidget(edK1_);
    range->addWidget(edK2_);
    box(rg2_)->layout()->addWidget(panelRange_);
    panelRange_->hide();
    // The handler ignores its arguments and asks the group for its current state. The signal comes
    // twice per change, for the button going off and the one going on, and the last call settles
    // whether the range fields show.
    connect(rg2_, &QButtonGroup::idToggled, this,
            [this](int, bool) { panelRange_->setVisible(widgets::checkedIndex(rg2_) == 1); });
    grid->addWidget(box(rg2_), 1, 1, 2, 1);

    rg3_ = widgets::radioBox(
        this, QString(), "RG3",
        {QStringLiteral("Wszystkie rejestry kasa/bank"), QStringLiteral("Wybrane z listy")}, 0);
    grid->addWidget(box(rg3_), 2, 0);
    rgRej_ = widgets::radioBox(
        this, QString(), "RGRej",
        {QStringLiteral("Wszystkie rejestry faktur"), QStringLiteral("Wybrane z listy")}, 0);
    grid->addWidget(box(rgRej_), 3, 0);
    rg4_ = widgets::radioBox(
        this, QStringLiteral("Sposób zapłaty"), "RG4",
        {QStringLiteral("Bez względu na sposób zapłaty"), QStringLiteral("Wybrany z listy")}, 0);
    grid->addWidget(box(rg4_), 3, 1);
    rgTrasy_ = widgets::radioBox(this, QStringLiteral("Trasy(handlowcy)"), "RGTrasy",
                                 {QStringLiteral("Wszyscy "), QStringLiteral("Wybrani ...")}, 0);
    grid->addWidget(box(rgTrasy_), 1, 2);
    rgAkwizyt_ = widgets::radioBox(this, QStringLiteral("Akwizytorzy"), "RgAkwizyt",
                                   {QStringLiteral("Wszyscy "), QStringLiteral("Wybrani ...")}, 0);
    grid->addWidget(box(rgAkwizyt_), 2, 2);
    // The box is hidden, not left out, so rgAkwizyt_ exists in every installation. The same switch
    // is tested again before pickAgents.
    box(rgAkwizyt_)->setVisible(core::ShowsAgentChoiceInPaymentReports());

    rgKind_ = widgets::radioBox(
        this, QStringLiteral("Rodzaj wydruku faktur"), "RGRodzajWydruku",
        {QStringLiteral("Wydruk kontrahentami"), QStringLiteral("Wydruk dowodami zapłat")}, 0);
    grid->addWidget(box(rgKind_), 4, 0);
    rgSort_ = widgets::radioBox(
        this, QStringLiteral("Jak sortować wydruk"), "rgSort",
        {QStringLiteral("Data faktury"), QStringLiteral("Nr faktury"), QStringLiteral("Termin zapłaty")}, 0);
    grid->addWidget(box(rgSort_), 4, 1);
    // The sort order is offered for the layout by contractors, index 0. The value of the hidden
    // group is still copied into c_.sort for the other layout.
    connect(rgKind_, &QButtonGroup::idToggled, this,
            [this](int, bool) { box(rgSort_)->setVisible(widgets::checkedIndex(rgKind_) == 0); });

    cbTezKonto_ = widgets::checkBox(this, QStringLiteral("Czy drukować też konto bankowe"), "cbTezKonto");
    grid->addWidget(cbTezKonto_, 3, 2);

    gbWaluta_ = new QGroupBox(this);
    gbWaluta_->setObjectName(QStringLiteral("GbWaluta"));
    auto* walutaLay = new QHBoxLayout(gbWaluta_);
    rgWaluta_ = widgets::radioBox(gbWaluta_, QString(), "RGWaluta",
                                  {QStringLiteral("PLN"), QStringLiteral("WALUTA")}, 0);
    walutaLay->addWidget(box(rgWaluta_));
    walutaLay->addWidget(new QLabel(QStringLiteral("Symbol waluty"), gbWaluta_));
    cbWaluta_ = new QComboBox(gbWaluta_);
    cbWaluta_->setObjectName(QStringLiteral("cbWaluta"));
    walutaLay->addWidget(cbWaluta_);
    // Hidden controls keep their values, which is why readControls checks this switch again and
    // does not rely on the radio button alone.
    gbWaluta_->setVisible(core::UsesForeignCurrencies());
    grid->addWidget(gbWaluta_, 4, 2);

    cbXls_ = widgets::checkBox(this, QStringLiteral("Wydruk do XLS"), "CbXLS");
    grid->addWidget(cbXls_, 5, 0);

    auto* buttons = new QHBoxLayout;
    main->addLayout(buttons);
    QPushButton* run =
        widgets::button(this, QStringLiteral("Przygotowanie danych ,wydruk"), QStringLiteral("btnDrukuj"));
    connect(run, &QPushButton::clicked, this, [this] { btnDrukujClick(); });
    QPushButton* quit = widgets::button(this, QStringLiteral("&Wyjście"), QStringLiteral("BitBtn2"));
    connect(quit, &QPushButton::clicked, this, [this] { close(); });
    buttons->addWidget(run);
    buttons->addWidget(quit);
}

TfmWydrZapl::~TfmWydrZapl() {
    rows_->close();
    theTfmWydrZapl().forget(this);
}

void TfmWydrZapl::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Show events also come when a hidden or minimised window returns. Without this guard the
    // user's dates would be reset and another group option added each time.
    if (shown_) return;
    shown_ = true;
    QDate first = core::PeriodFirstDate(core::g().ActiveMonth);
    // An unusable active month, invalid or before 1900, falls back to the first day of the current
    // month.
    if (!first.isValid() || first.year() < 1900)
        first = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    date1_->setDate(first);
    // One month on and one day back gives the last day of the month whatever its length, provided
    // first is day 1: 1 February 2024 becomes 1 March, then 29 February.
    date2_->setDate(first.addMonths(1).addDays(-1));
    auto* r = new QRadioButton(QStringLiteral("Lista grup kontrahentów"), box(rg2_));
    // Id 3 is the value that leads btnDrukujClick to pickGroups. Position 3 in the layout places
    // the button after the three existing options and before the range panel, counting from 0. The
    // cast relies on the box having a QVBoxLayout, so a change of the group's orientation would
    // have to change it too.
    rg2_->addButton(r, 3);
    static_cast<QVBoxLayout*>(box(rg2_)->layout())->insertWidget(3, r);
    if (core::UsesForeignCurrencies()) {
        // A database error while loading the symbols is reported and the window still opens, so
        // printouts in PLN do not depend on this list. Errors of other kinds are passed on.
        try {
            const QStringList symbols = CurrencySymbols();
            cbWaluta_->addItems(symbols);
            cbWaluta_->setCurrentText(DefaultCurrencySymbol(symbols));
        } catch (const std::exception& ex) {
            if (!core::IsDatabaseError(ex)) throw;
            core::interaction().message(core::ErrorText(ex), QString(), core::MsgIcon::Error);
        }
    }
}

// Closing the widget need not destroy it, so the query and the holder's reference are released
// here as well as in the destructor.
void TfmWydrZapl::closeEvent(QCloseEvent* e) {
    rows_->close();
    theTfmWydrZapl().forget(this);
    QWidget::closeEvent(e);
}

// Enter in the first field of a pair moves to the second: from the start date to the end date,
// from the lower code to the upper one. Returning true consumes the key, so the field itself does
// not act on it. Both the main Enter key and the keypad one count.
bool TfmWydrZapl::eventFilter(QObject* watched, QEvent* e) {
    if ((watched == date1_ || watched == edK1_) && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            (watched == date1_ ? static_cast<QWidget*>(date2_) : edK2_)->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void TfmWydrZapl::readControls() {
    // Starting from a fresh object empties the lists as well as the simple values. Several pick
    // methods append with <<, so registers, routes or agents of the last run would otherwise stay
    // in the next one.
    c_ = PeriodPaymentChoices();
    c_.date1 = date1_->date();
    c_.date2 = date2_->date();
    c_.titleText = edTytul_->text().trimmed();
    c_.side = widgets::checkedIndex(rgtf_);
    c_.contractors = widgets::checkedIndex(rg2_);
    c_.codeFrom = edK1_->text();
    c_.codeTo = edK2_->text();
    c_.layout = widgets::checkedIndex(rgKind_);
    c_.sort = widgets::checkedIndex(rgSort_);
    c_.bankAccount = cbTezKonto_->isChecked();
    // Currency mode needs both the installation switch and the second radio button. The symbol
    // below is copied in either case, so c_.currency is the value that tells the two modes apart.
    c_.currency = core::UsesForeignCurrencies() && widgets::checkedIndex(rgWaluta_) == 1;
    c_.currencySymbol = cbWaluta_->currentText().trimmed();
    c_.spreadsheet = cbXls_->isChecked();
}

// ---- the choices ----

bool TfmWydrZapl::pickGroups() {
    ListQuery list;
    list.openGroups();
    if (!ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru grup kontrahentów"),
                             QStringLiteral("GRUPA")))
        return false;
    list.close();
    // A confirmed but empty choice is refused with a message, because the user asked for
    // particular groups. Cancelling returns false without one.
    c_.groupList = ChosenGroups(core::dmBazaFB().ChosenValues);
    if (c_.groupList.isEmpty()) {
        core::interaction().message(QStringLiteral("Nie wybrano grup"));
        return false;
    }
    return true;
}

bool TfmWydrZapl::pickContractors() {
    ui::TfmWybKontrZListy chooser(this);
    // This picker is a dialog of its own, not the common list, but its result arrives through the
    // same shared ChosenValues. It must be read before another picker runs.
    if (core::interaction().execModal(chooser) != QDialog::Accepted) return false;
    c_.contractorList = ChosenContractors(core::dmBazaFB().ChosenValues);
    if (c_.contractorList.isEmpty()) {
        core::interaction().message(QStringLiteral("Nie wybrano kontrahentów"));
        return false;
    }
    return true;
}

// A register or form list confirmed with nothing marked means every one.
bool TfmWydrZapl::pickCashRegisters() {
    ListQuery list;
    list.openCashRegisters();
    if (!ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru rejestrów kasowych/bankowych"),
                             QStringLiteral("REJ")))
        return false;
    list.close();
    const QList<std::pair<int, QString>> chosen = ChosenRegisters(core::dmBazaFB().ChosenValues);
    for (const auto& [rej, name] : chosen)
        c_.cashRegisters << rej;
    // The names of the cash registers go into the heading just for the layout by contractors,
    // index 0. The invoice registers are added to the heading in both layouts.
    if (c_.layout == 0) headingLines_ << ChosenRegisterLines(QStringLiteral("Zapłaty z rejestrów:"), chosen);
    return true;
}

bool TfmWydrZapl::pickInvoiceRegisters() {
    ListQuery list;
    // The list depends on the invoice type already copied into c_.side, so readControls must have
    // run before.
    list.openInvoiceRegisters(c_.side);
    if (!ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru rejestrów faktur"),
                             QStringLiteral("REJ")))
        return false;
    list.close();
    const QList<std::pair<int, QString>> chosen = ChosenRegisters(core::dmBazaFB().ChosenValues);
    for (const auto& [rej, name] : chosen)
        c_.invoiceRegisters << rej;
    headingLines_ << ChosenRegisterLines(QStringLiteral("Faktury z rejestrów:"), chosen);
    return true;
}

bool TfmWydrZapl::pickPaymentForms() {
    ListQuery list;
    list.openPaymentForms();
    if (!ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Jakie sposoby zapłaty wybrać"),
                             QStringLiteral("JAKPLACI")))
        return false;
    list.close();
    c_.paymentForms = ChosenPaymentForms(core::dmBazaFB().ChosenValues);
    return true;
}

// Returns nothing because it cannot stop the run: a cancelled list simply leaves c_.routes empty.
void TfmWydrZapl::pickRoutes() {
    // The local variable shares its name with the namespace ui. Calls such as ui::ChooseManyUnder
    // still work, because a name before :: is looked up among namespaces and types, not variables.
    core::Interaction& ui = core::interaction();
    // The answer is the index of the caption, so 1, the second button, turns logisticRoutes on and
    // 0 turns it off. It has to be known before openRoutes, which lists routes of that kind. Where
    // the question is not asked, the value set by readControls stands.
    if (core::ChoosesRouteKind())
        c_.logisticRoutes =
            ui.choice(QStringLiteral("Twój wybór "), QStringLiteral("Jakie trasy pokazać ?"),
                      {QStringLiteral(" &1 Handlowcy"), QStringLiteral(" &2 Trasa logistyczna")}, 0) == 1;
    ListQuery list;
    list.openRoutes(c_.logisticRoutes);
    // Nothing marked or the list cancelled: every route.
    if (!ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru tras"), QStringLiteral("TRASA"),
                             QStringLiteral("QUERYLISTA")))
        return;
    list.close();
    for (const QString& v : core::dmBazaFB().ChosenValues) {
        bool ok = false;
        // Values that are not whole numbers are skipped: " 12 " adds route 12, while an empty text
        // adds nothing and does not turn into route 0.
        const int route = v.trimmed().toInt(&ok);
        if (ok) c_.routes << route;
    }
}

void TfmWydrZapl::pickAgents() {
    ListQuery list;
    list.openAgents();
    // Nothing marked or the list cancelled: every agent.
    if (!ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru akwizytorów"),
                             QStringLiteral("ID"), QStringLiteral("QUERYLISTA")))
        return;
    list.close();
    // Agent identifiers stay text, unlike route numbers; they are trimmed and blanks are dropped.
    for (const QString& v : core::dmBazaFB().ChosenValues)
        if (!v.trimmed().isEmpty()) c_.agents << v.trimmed();
}

// ---- the run ----

void TfmWydrZapl::btnDrukujClick() {
    core::Interaction& ui = core::interaction();
    readControls();
    headingLines_.clear();
    if (!c_.titleText.isEmpty()) headingLines_ << c_.titleText;
    // The code range is checked before the first picker opens, so a mistyped code does not cost
    // the user a series of dialogs. An empty text means there is no objection.
    const QString refused = CheckCodeRange(c_);
    if (!refused.isEmpty()) {
        ui.message(refused, QString(), core::MsgIcon::Warning);
        return;
    }
    try {
        // The pickers run before the query is opened, so a cancelled one can return at once with
        // nothing to close. Their order also fixes the heading: the title text first, then cash
        // registers, then invoice registers. A false result ends the run, while routes and agents
        // cannot end it.
        if (c_.contractors == 3 && !pickGroups()) return;
        if (c_.contractors == 2 && !pickContractors()) return;
        if (widgets::checkedIndex(rg3_) == 1 && !pickCashRegisters()) return;
        if (widgets::checkedIndex(rgRej_) == 1 && !pickInvoiceRegisters()) return;
        if (widgets::checkedIndex(rg4_) == 1 && !pickPaymentForms()) return;
        if (widgets::checkedIndex(rgTrasy_) == 1) pickRoutes();
        if (core::ShowsAgentChoiceInPaymentReports() && widgets::checkedIndex(rgAkwizyt_) == 1) pickAgents();
        // Sorting by route is offered just for the layout by contractors and when at least one
        // route was picked; an unrestricted printout is not asked about.
        if (c_.layout == 0 && !c_.routes.isEmpty())
            c_.sortByRoute = ui.confirm(QStringLiteral("Czy wydruk posortować na trasy"));
        if (c_.layout == 1 && masterdata::hasDmFBKartoteki()) masterdata::dmFBKartoteki().OpenRegisters(0);
        {
            // The note and the cursor cover the query alone. Their block ends before the result is
            // examined, so they do not hang over the message or the preview.
            core::WaitNote wait(kWait);
            core::WaitCursor cursor;
            const receivables::InvoiceStatement st = PeriodPaymentsStatement(c_);
            rows_->open(st.sql, st.params);
        }
        data::DataSet& rows = rows_->dataSet();
        rows.first();
        // The end test comes first, so KOD is read only when a row exists. A first row whose KOD
        // converts to 0 counts as no data too, because a query can return a row that belongs to no
        // contractor. The rows are closed before the message, so the query does not stay open
        // while the user reads it.
        if (rows.eof() || rows.value(QStringLiteral("KOD")).toInt() == 0) {
            rows_->close();
            ui.message(kNoData);
            return;
        }
        if (c_.spreadsheet)
            exportRows();
        else
            print();
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        // Closes whatever the failed step left open before the message waits for the user. An
        // error that is not from the database is rethrown above, without passing this line.
        rows_->close();
        ui.message(core::ErrorText(e), QString(), core::MsgIcon::Error);
    }
}

void TfmWydrZapl::exportRows() {
    // The rows are closed as soon as Pokaz returns, so whatever it takes from the data set it has
    // to take during the call.
    ui::TfmNowyXLS::Pokaz(rows_->dataSet());
    rows_->close();
}

void TfmWydrZapl::print() {
    PeriodPaymentsPrintRequest r;
    r.choices = c_;
    r.headingLines = headingLines_;
    r.companyName = core::ParamStore().CompanyName();
    std::unique_ptr<report::Report> report = MakePeriodPaymentsReport(rows_->dataSet(), r);
    // The report is built while the rows are open and the query is closed before the preview, so
    // the database is not held while the user looks at the pages. The report must therefore have
    // read its rows by this point.
    rows_->close();
    report::showPreview(*report);
}

} // namespace payments
