/*
 * Runs the window that prepares the cash printouts of one register, and the three print actions of
 * the reports window. Both routes put the work into CashPrintouts or PrintCashSlips; the code here
 * gathers the choices, passes the database modules along and supplies the dialogs. For the window,
 * a register is chosen first, then setKind fits the single shared window to the printout kind, and
 * the prepare button copies the fields into the CashPrintouts object before Prepare runs. The
 * reports window's prints skip the window and work on the TdmRaportKasa they are given. The active
 * register and register kind live in the global state, so a choice made here is seen outside this
 * window too.
 */
#include "cash/windows/fWydrukiKasy.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "cash/reports/dRaportKasa.h"
#include "cash/windows/fWyb1R.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "core/texts/PrintoutCaptions.h"
#include "core/writer/dFBDane.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/MainFrame.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fWyborL.h"
#include "ui/fWyborRekordu.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace cash {

namespace {

// Built at the first call and then kept, so opening, looking up and forgetting the window all go
// through the same holder.
core::SingleWindow<TfmWydrukiKasy>& theTfmWydrukiKasy() {
    static core::SingleWindow<TfmWydrukiKasy> w;
    return w;
}

QString dateText(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// A cashier chosen in the record picker over the operators.
std::optional<QString> pickCashier(const QStringList& operators) {
    // The operators are put into a dataset in memory because the record picker works on a dataset;
    // its single text field is 12 characters wide.
    data::DataSet ds;
    ds.addFieldDef(QStringLiteral("OPERATOR"), data::FieldKind::String, 12);
    ds.open();
    for (const QString& op : operators) {
        ds.append();
        ds.setValue(QStringLiteral("OPERATOR"), op);
        ds.post();
    }
    // Appending leaves the cursor on the last operator, so it is moved back for the picker to
    // start at the top.
    ds.first();
    if (!ui::PickRecord(ds, QStringLiteral("Dla którego kasjera wydruk ?"))) return std::nullopt;
    // The picker leaves the dataset on the chosen row, and the name is read from there before the
    // dataset goes away with this function. A cancelled choice has already answered nullopt, which
    // differs from an empty name.
    return ds.value(QStringLiteral("OPERATOR")).toString().trimmed();
}

// Gives a CashPrintouts its two questions to the user as callbacks, so that class needs no dialog
// of its own. Each new object has to pass through here before it prints, as the window's and the
// one in PrintCurrentReport do. The report chooser runs in mode 2 and reports its choice through
// the cursor of the list it was handed.
void wireChoosers(CashPrintouts& p) {
    p.chooseReport = [](data::DataSet& list) {
        return ChooseCashReport(2, list, QStringLiteral("Dokonaj wyboru raportu kasowego"));
    };
    p.chooseCashier = pickCashier;
}

} // namespace

TfmWydrukiKasy::TfmWydrukiKasy()
    : printouts_(
          std::make_unique<CashPrintouts>(core::dmBazaFB(), core::dmFBDane(), schema::dmBazaFBTemp())) {
    // Closing deletes the window, so its address must not be kept; instance() gives the current
    // one.
    setAttribute(Qt::WA_DeleteOnClose);
    wireChoosers(*printouts_);
    auto* root = new QVBoxLayout(this);

    auto* reg = new QHBoxLayout;
    register_ = widgets::button(this, QStringLiteral("REJ"), "SbtnRej");
    registerName_ = new QLabel(this);
    reg->addWidget(register_);
    reg->addWidget(registerName_, 1);
    root->addLayout(reg);

    auto* dates = new QHBoxLayout;
    datesLabel_ = new QLabel(QStringLiteral("Od dnia"), this);
    from_ = new QLineEdit(this);
    from_->setObjectName(QStringLiteral("edOdDnia"));
    from_->setToolTip(QStringLiteral("Data z aktywnego miesiąca"));
    to_ = new QLineEdit(this);
    to_->setObjectName(QStringLiteral("edDoDnia"));
    to_->setToolTip(QStringLiteral("Data z aktywnego miesiąca"));
    dates->addWidget(datesLabel_);
    dates->addWidget(from_);
    dates->addWidget(new QLabel(QStringLiteral("Do dnia"), this));
    dates->addWidget(to_);
    root->addLayout(dates);

    reportGroup_ = new QGroupBox(this);
    auto* group = new QVBoxLayout(reportGroup_);
    decrees_ = new QCheckBox(QStringLiteral("Drukować też dodatkowe dekrety"), reportGroup_);
    decrees_->setChecked(true);
    synthetic_ = new QCheckBox(QStringLiteral("Drukować też notę syntetyczną"), reportGroup_);
    synthetic_->setChecked(true);
    oneReport_ = new QRadioButton(QStringLiteral("Jeden raport"), reportGroup_);
    oneReport_->setChecked(true);
    period_ = new QRadioButton(QStringLiteral("Raport za okres"), reportGroup_);
    // The list type is spelled out because the check boxes and radio buttons have different
    // pointer types, and the loop needs them as one.
    for (QWidget* w : std::initializer_list<QWidget*>{decrees_, synthetic_, oneReport_, period_})
        group->addWidget(w);
    root->addWidget(reportGroup_);

    prepare_ = widgets::button(this, QStringLiteral("Przygotowanie danych do wydruku"), "btnPrzygotuj");
    prepare_->setContextMenuPolicy(Qt::CustomContextMenu);
    exit_ = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    root->addLayout(widgets::buttonRow({prepare_, exit_}));

    connect(register_, &QPushButton::clicked, this, &TfmWydrukiKasy::SbtnRejClick);
    connect(prepare_, &QPushButton::clicked, this, &TfmWydrukiKasy::btnPrzygotujClick);
    connect(exit_, &QPushButton::clicked, this, &QWidget::close);
    connect(prepare_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        connect(menu.addAction(QStringLiteral("Ustawienie domyślnej drukarki")), &QAction::triggered, this,
                [] { core::interaction().message(QStringLiteral("Tutaj ustawimy aktywna drukare")); });
        menu.exec(prepare_->mapToGlobal(at));
    });
    connect(from_, &QLineEdit::returnPressed, to_, [this] { to_->setFocus(); });
    // Enter walks through the fields: from the first date to the second, and from the second
    // straight into the preparation.
    connect(to_, &QLineEdit::returnPressed, this, &TfmWydrukiKasy::btnPrzygotujClick);
    // setKind hides the dates for the cash report kinds; a click on either radio button brings
    // them back. The buttons' clicked signal is not sent by setChecked, so the default set above
    // does not show them.
    auto showDates = [this] {
        for (QWidget* w : std::initializer_list<QWidget*>{datesLabel_, from_, to_})
            w->setVisible(true);
        from_->setFocus();
    };
    connect(oneReport_, &QRadioButton::clicked, this, showDates);
    connect(period_, &QRadioButton::clicked, this, showDates);
    // The filter makes Escape work as an exit while the prepare button has the focus.
    prepare_->installEventFilter(this);
    if (masterdata::hasDmFBKartoteki()) masterdata::dmFBKartoteki().OpenRegisters(0);
}

TfmWydrukiKasy::~TfmWydrukiKasy() {
    theTfmWydrukiKasy().forget(this);
}

TfmWydrukiKasy* TfmWydrukiKasy::instance() {
    return theTfmWydrukiKasy().instance();
}

// The register is asked for before the window is touched, so a cancelled choice neither opens nor
// changes it. An open window is reused and only switched to the new kind.
bool TfmWydrukiKasy::ShowCashPrintouts(int kind) {
    if (ui::ChooseRegister(QStringLiteral("K")) <= 0) return false;
    TfmWydrukiKasy* w = theTfmWydrukiKasy().show([] { return new TfmWydrukiKasy; });
    core::g().RegisterKind = QStringLiteral("K");
    w->setKind(kind);
    return false;
}

// Runs at each showing, also on a window that is already open, so whatever depends on the kind has
// to be set again here. Dates typed earlier are replaced by those ResetDates puts into the
// printouts object. Kinds 4 and 44 show the report options and hide the dates; for the others it
// is the other way round. A help context of 0 keeps the former one.
void TfmWydrukiKasy::setKind(int kind) {
    printouts_->Kind = kind;
    showRegister();
    const int help = CashPrintouts::KindHelpContext(kind);
    if (help != 0) helpContext_ = help;
    setWindowTitle(core::ActiveMonthCaption() + CashPrintouts::KindTitle(kind));
    printouts_->ResetDates();
    from_->setText(dateText(printouts_->From));
    to_->setText(dateText(printouts_->To));
    const bool report = kind == 4 || kind == 44;
    reportGroup_->setVisible(report);
    for (QWidget* w : std::initializer_list<QWidget*>{datesLabel_, from_, to_})
        w->setVisible(!report);
}

void TfmWydrukiKasy::showRegister() {
    const int reg = core::g().ActiveRegister.toInt();
    register_->setText(QString::number(reg));
    registerName_->setText(core::RegisterName(reg));
    prepare_->setEnabled(true);
}

void TfmWydrukiKasy::SbtnRejClick() {
    // The register is remembered before the chooser runs and put back when nothing is chosen, so a
    // cancelled choice cannot leave the global register different from the one the window shows.
    const QString previous = core::g().ActiveRegister;
    if (ui::ChooseRegister(QStringLiteral("K")) <= 0) {
        core::g().ActiveRegister = previous;
        return;
    }
    showRegister();
}

void TfmWydrukiKasy::readFields() {
    const QDate from = core::ParseDmyText(from_->text());
    const QDate to = core::ParseDmyText(to_->text());
    if (from.isValid()) printouts_->From = from;
    if (to.isValid()) printouts_->To = to;
    printouts_->Decrees = decrees_->isChecked();
    printouts_->Synthetic = synthetic_->isChecked();
    printouts_->WholePeriod = period_->isChecked();
}

// The fields are read only now, so readFields must come before Prepare, which works from the
// values stored in the printouts object. The exit button is off while the preparation runs.
void TfmWydrukiKasy::btnPrzygotujClick() {
    exit_->setEnabled(false);
    readFields();
    const int kind = printouts_->Kind;
    if (kind == 1 || kind == 2) setWindowTitle(core::ActiveMonthCaption() + CashPrintouts::KindTitle(kind));
    printouts_->Prepare();
    exit_->setEnabled(true);
}

bool TfmWydrukiKasy::eventFilter(QObject* watched, QEvent* event) {
    if (watched == prepare_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        // True ends the handling of the key here, so the button does not receive it after the
        // window has been closed.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfmWydrukiKasy::closeEvent(QCloseEvent* event) {
    // The deletion after a close comes later, from the event loop. Forgetting the window already
    // here keeps instance() from answering one that is closing; the destructor repeats it for a
    // window deleted without being closed.
    theTfmWydrukiKasy().forget(this);
    QWidget::closeEvent(event);
}

// ---- the reports window's prints ----

bool PrintCurrentReport(TdmRaportKasa& reports) {
    // The opening balance report is not printed, and the answer is a plain false without a
    // message.
    if (reports.IsOpeningBalanceReport()) return false;
    // The balances are computed before the list is read, so the rows copied below are taken after
    // that step.
    reports.ComputeRunningBalances();
    const QList<ReportListRow> rows = ReportListRows(reports.ReportList());
    const ReportListRow* one = nullptr;
    // Number and date must both match, as the number alone need not single out a report. If
    // several rows match, the last one is taken. The pointer leads into rows, which therefore has
    // to live until the print returns.
    for (const ReportListRow& r : rows)
        if (r.number == reports.ReportNumber.trimmed() && r.date == reports.ReportDate) one = &r;
    if (!one) return false;
    CashPrintouts printouts(core::dmBazaFB(), core::dmFBDane(), schema::dmBazaFBTemp());
    wireChoosers(printouts);
    return printouts.PrintCashReport(4, one);
}

bool PrintCurrentVoucher(TdmRaportKasa& reports) {
    data::DataSet& lines = reports.Lines();
    // The line the cursor stands on; the last line (where a saved line is
    // put) is one too, although the list's eof() is already true there.
    if (!lines.active() || lines.recNo() < 0) {
        core::interaction().message(QStringLiteral("Brak pozycji raportu do wydruku KP/KW"), {},
                                    core::MsgIcon::Warning);
        return false;
    }
    // The slip is identified by the line's LP_REJ, not by its position in the list, and goes on as
    // a list of one.
    const int line = static_cast<int>(lines.value(QStringLiteral("LP_REJ")).toInt());
    return PrintCashSlips(core::dmBazaFB(), schema::dmBazaFBTemp(), lines, {line}, reports.Register());
}

bool PrintSeveralVouchers(TdmRaportKasa& reports) {
    core::TdmBazaFB& dm = core::dmBazaFB();
    data::OwnedList choice(dm.IBDatabaseZORV());
    choice.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        OpenVoucherLineChoice(ds, db, tr, core::g().ActiveYear, core::ActivePeriod(), reports.Register(),
                              reports.ReportNumber, reports.ReportDate);
    });
    // The chosen values are kept in the shared database module, so they are emptied first;
    // otherwise values from an earlier choice could be printed as well.
    dm.ChosenValues.clear();
    const bool chosen =
        ui::ChooseManyUnder(choice.dataSet(), QStringLiteral("Dokonaj wyboru"), QStringLiteral("LP_REJ"));
    // Closed before the answer is examined, so the list is released on both the cancelled and the
    // accepted path.
    choice.close();
    if (!chosen || dm.ChosenValues.isEmpty()) return false;
    QList<int> lines;
    for (const QString& v : dm.ChosenValues)
        lines << v.trimmed().toInt();
    return PrintCashSlips(dm, schema::dmBazaFBTemp(), reports.Lines(), lines, reports.Register());
}

// The buttons hold the module by reference, so it has to outlive them. With the window as context,
// the connections end when the window is destroyed. The true or false of the prints is dropped
// here.
void AddReportPrintButtons(QWidget* window, QBoxLayout* layout, TdmRaportKasa& reports) {
    auto* report = widgets::button(window, QStringLiteral("&Wydruk raportu"), "BtnWydrukRaportu");
    auto* one = widgets::button(window, QStringLiteral("dr&uk 1 KP,KW"), "BtnDrukKpKw");
    auto* several = widgets::button(window, QStringLiteral("ki&Lka KP,KW"), "BtnKilkaKpKw");
    QObject::connect(report, &QPushButton::clicked, window, [&reports] { PrintCurrentReport(reports); });
    QObject::connect(one, &QPushButton::clicked, window, [&reports] { PrintCurrentVoucher(reports); });
    QObject::connect(several, &QPushButton::clicked, window, [&reports] { PrintSeveralVouchers(reports); });
    layout->addLayout(widgets::buttonRow({report, one, several}));
}

} // namespace cash
