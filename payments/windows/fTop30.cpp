/*
 * Runs the bonus report dialog: a report is chosen, its customers are listed, and the work file of
 * the current customer is shown beside them. The shared state is report_, where zero means that no
 * report is chosen and computing, printing and exporting return at once. setReport changes it and
 * reloads both grids, while Compute, Print and Export take the rest of their input from the form
 * and the report's folder. ShowModal gives the order of calls: Prepare before the dialog runs,
 * Finish after it, to store two of the fields as parameters.
 */
#include "payments/windows/fTop30.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "masterdata/windows/fSzukKontrah.h"
#include "payments/bonus/Top30.h"
#include "payments/bonus/Top30Printout.h"
#include "platform/data/DataSet.h"
#include "platform/report/PrintPort.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridNewRows.h"
#include "ui/fWyborRekordu.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace payments {

namespace {

// Location, section and key together address one stored parameter. Changing any of these strings
// cuts the window off from the values already saved under them.
const QString kLocation = QStringLiteral("GLOBAL");
const QString kSectionFTop30 = QStringLiteral("SPRZEDAZ");
const QString kCondition = QStringLiteral("Top30_WarunAsort");
const QString kInputFile = QStringLiteral("PLIKDBFTOP30");
// The header of the extended sheet: the company's code and the system's label.
const QString kCompanyCode = QStringLiteral("Top30_KodSpolki");
const QString kSystemLabel = QStringLiteral("Top30_EtykietaSystemu");

QDateEdit* dateEdit(QWidget* parent, const QString& name, const QDate& d) {
    auto* e = new QDateEdit(d, parent);
    e->setObjectName(name);
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    e->setCalendarPopup(true);
    return e;
}

QPushButton* button(QWidget* parent, const QString& caption, const QString& name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Inside a QDialog push buttons are auto-default, so without this Enter in a line edit could
    // press one of them.
    b->setAutoDefault(false);
    return b;
}

// The list of reports, edited in place ("Lista rap").
class ReportListDialog : public QDialog {
public:
    // The lists are borrowed from the TOP30 window, so both work on the same reports data set and
    // this dialog must not outlive its owner.
    ReportListDialog(bonus::Top30Lists& lists, QWidget* parent) : QDialog(parent), lists_(lists) {
        setObjectName(QStringLiteral("TfmGrupyRap"));
        setWindowTitle(QStringLiteral("Lista raportów"));
        resize(640, 400);
        auto* lay = new QVBoxLayout(this);
        grid_ = new widgets::DBGrid(this);
        grid_->setObjectName(QStringLiteral("DBGridRap"));
        lists_.openReports();
        grid_->setDataSet(&lists_.reports());
        grid_->setColumns({{QStringLiteral("KODGRAP"), QStringLiteral("Nr")},
                           {QStringLiteral("NAZWA"), QStringLiteral("Nazwa")},
                           {QStringLiteral("VATRAP"), QStringLiteral("Stawki VAT")},
                           {QStringLiteral("WSKKUMUL"), QStringLiteral("Wg stawek")},
                           {QStringLiteral("WSKRAP"), QStringLiteral("XLS wg stawek")}});
        grid_->setReadOnly(false);
        // Edited rows are saved through postReport, the same call the close button uses for a row
        // still being edited.
        grid_->model()->setRowPoster([this](data::DataSet& ds) { return lists_.postReport(ds); });
        widgets::TakeNewRows(*grid_);
        grid_->view()->installEventFilter(this);
        lay->addWidget(grid_, 1);
        auto* close = button(this, QStringLiteral("&Zamknij okno"), QStringLiteral("btnZamknij"));
        lay->addWidget(close, 0, Qt::AlignRight);
        // A row still being edited is posted first, and if that fails the dialog stays open with
        // the row in place. Otherwise the row under the cursor becomes the chosen report, or 0
        // when the list is empty.
        connect(close, &QPushButton::clicked, this, [this] {
            data::DataSet& ds = lists_.reports();
            if (ds.state() != data::DataSet::State::Browse && !lists_.postReport(ds)) return;
            chosen_ = ds.isEmpty() ? 0 : static_cast<int>(ds.value(QStringLiteral("KODGRAP")).toInt());
            accept();
        });
    }
    // Set only by the close button. Leaving with Esc or the window frame keeps it at 0, which the
    // caller takes as "keep the present report".
    int chosen() const { return chosen_; }

protected:
    // Delete removes the current report only when the data set is in Browse state, has a row and
    // the user agrees. The key is consumed in the other cases too, so the grid's view does not act
    // on it.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == grid_->view() && e->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
            data::DataSet& ds = lists_.reports();
            if (ds.state() == data::DataSet::State::Browse && !ds.isEmpty() &&
                core::interaction().confirm(QStringLiteral("Skasować ten rekord ?")))
                lists_.deleteReport();
            return true;
        }
        return QDialog::eventFilter(o, e);
    }

private:
    bonus::Top30Lists& lists_;
    widgets::DBGrid* grid_;
    int chosen_ = 0;
};

} // namespace

// Returns a reference to a static function object, so assigning to the result replaces the opener
// for all later exports.
std::function<bool(const QString&)>& TfmTop30::OpenFile() {
    static std::function<bool(const QString&)> f = [](const QString& path) {
        // fromLocalFile matters for paths with a drive letter: parsed as a plain URL, C:/a.xls
        // would have "c" as its scheme.
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return f;
}

// The result of execModal is ignored, so Finish stores the parameters whichever way the dialog was
// closed.
void TfmTop30::ShowModal() {
    TfmTop30 w;
    w.Prepare();
    core::interaction().execModal(w);
    w.Finish();
}

// Whether the extended fields are offered is settled once, here. Without them the widgets are
// still created and only hidden, so Compute and Finish can read them with no null checks.
TfmTop30::TfmTop30(QWidget* parent)
    : QDialog(parent), extended_(core::UsesExtendedSalesAnalyses()),
      rows_(std::make_unique<data::DataSet>()) {
    setObjectName(QStringLiteral("TfmTop30"));
    setWindowTitle(QStringLiteral("Raport TOP30"));
    resize(1100, 700);
    lists_ = std::make_unique<bonus::Top30Lists>(core::dmBazaFB().IBDatabaseZORV());

    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    btnReports_ = button(this, QStringLiteral("Lista rap"), QStringLiteral("btnListaRap"));
    btnChoose_ = button(this, QStringLiteral("Zmiana raportu"), QStringLiteral("btnZmianaRap"));
    reportName_ = new QLabel(this);
    reportName_->setObjectName(QStringLiteral("lbRaport"));
    top->addWidget(btnReports_);
    top->addWidget(btnChoose_);
    top->addWidget(reportName_, 1);
    root->addLayout(top);

    auto* grids = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    customers_ = new widgets::DBGrid(this);
    customers_->setObjectName(QStringLiteral("DBGridKlienci"));
    customers_->setReadOnly(true);
    customers_->setDataSet(&lists_->customers());
    customers_->view()->installEventFilter(this);
    // The signal belongs to the view's present selection model. Qt gives a view a new one whenever
    // a model is set on it, so code that swaps the model must connect again.
    connect(customers_->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showWorkFile(); });
    auto* add = button(this, QStringLiteral("&Dodaj nowy kod"), QStringLiteral("btnDodaj"));
    left->addWidget(customers_, 1);
    left->addWidget(add);
    grids->addLayout(left, 2);
    auto* right = new QVBoxLayout;
    work_ = new widgets::DBGrid(this);
    work_->setObjectName(QStringLiteral("DBGridWyniki"));
    work_->setReadOnly(true);
    workPath_ = new QLabel(this);
    workPath_->setObjectName(QStringLiteral("lbPlik"));
    right->addWidget(work_, 1);
    right->addWidget(workPath_);
    grids->addLayout(right, 5);
    root->addLayout(grids, 1);

    auto* form = new QGridLayout;
    // The invoice period starts as the whole active month, for example 01.02 to 29.02 in a leap
    // year, while the report date starts as today.
    const QDate first = core::DateInActiveMonth(1);
    from_ = dateEdit(this, QStringLiteral("edOd"), first);
    to_ = dateEdit(this, QStringLiteral("edDo"), core::LastDayOfMonth(first));
    reportDate_ = dateEdit(this, QStringLiteral("edDataRap"), QDate::currentDate());
    tolerance_ = new QSpinBox(this);
    tolerance_->setObjectName(QStringLiteral("edDni"));
    // The lower bound keeps the number of days past the payment term from being negative.
    tolerance_->setRange(0, 9999);
    auto* period = new QHBoxLayout;
    period->addWidget(from_);
    period->addWidget(new QLabel(QStringLiteral("-"), this));
    period->addWidget(to_);
    form->addWidget(new QLabel(QStringLiteral("Faktury wystawione w okresie"), this), 0, 0);
    form->addLayout(period, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("Ilość dni ponad termin zapłaty"), this), 1, 0);
    form->addWidget(tolerance_, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("Data raportu"), this), 2, 0);
    form->addWidget(reportDate_, 2, 1);
    partly_ = new QCheckBox(QStringLiteral("Czy brać do BONUSA faktury częściowo zapłacone"), this);
    every_ = new QCheckBox(QStringLiteral("Brać wszystkie faktury zapłacone i niezapłacone"), this);
    wholeMonth_ = new QCheckBox(QStringLiteral("Rozliczenie za pełny miesiąc"), this);
    form->addWidget(partly_, 0, 2);
    form->addWidget(every_, 1, 2);
    form->addWidget(wholeMonth_, 2, 2);

    chosen_ = new QRadioButton(QStringLiteral("Dla wybranych wyrobów"), this);
    all_ = new QRadioButton(QStringLiteral("Dla wszystkich"), this);
    // The group keeps exactly one of the two buttons checked, which is why Compute asks only
    // chosen_. Without the extended fields all_ is the checked one and both are hidden.
    auto* mode = new QButtonGroup(this);
    mode->addButton(chosen_);
    mode->addButton(all_);
    (extended_ ? chosen_ : all_)->setChecked(true);
    chosen_->setVisible(extended_);
    all_->setVisible(extended_);
    inputFile_ = new QLineEdit(this);
    inputFile_->setObjectName(QStringLiteral("edPlikDbf"));
    btnFile_ = button(this, QStringLiteral("..."), QStringLiteral("btnPlikDbf"));
    auto* inputLabel = new QLabel(QStringLiteral("Nazwa zbioru z wybranymi fakturami"), this);
    fromWarehouse_ = new QCheckBox(QStringLiteral("Wybór faktur z tabeli MAGA"), this);
    condition_ = new QLineEdit(this);
    condition_->setObjectName(QStringLiteral("edWarunek"));
    auto* conditionLabel = new QLabel(QStringLiteral("Warunek na asortymenty"), this);
    for (QWidget* w :
         QList<QWidget*>{inputFile_, btnFile_, inputLabel, fromWarehouse_, condition_, conditionLabel})
        w->setVisible(extended_);
    form->addWidget(chosen_, 3, 0);
    form->addWidget(all_, 3, 1);
    form->addWidget(inputLabel, 4, 0);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(inputFile_, 1);
    fileRow->addWidget(btnFile_);
    form->addLayout(fileRow, 4, 1, 1, 2);
    form->addWidget(fromWarehouse_, 5, 0);
    form->addWidget(conditionLabel, 6, 0);
    form->addWidget(condition_, 6, 1, 1, 2);
    root->addLayout(form);

    auto* buttons = new QHBoxLayout;
    auto* compute = button(this, QStringLiteral("Obliczenia"), QStringLiteral("btnObliczenia"));
    auto* print = button(this, QStringLiteral("Wydruk"), QStringLiteral("btnWydruk"));
    auto* exportXls = button(this, QStringLiteral("Eksport do XLS"), QStringLiteral("btnXLS"));
    auto* close = button(this, QStringLiteral("&Wyjście"), QStringLiteral("btnWyjscie"));
    for (QPushButton* b : {compute, print, exportXls, close})
        buttons->addWidget(b);
    root->addLayout(buttons);

    connect(btnReports_, &QPushButton::clicked, this, &TfmTop30::ShowReportList);
    connect(btnChoose_, &QPushButton::clicked, this, &TfmTop30::ChooseReport);
    connect(add, &QPushButton::clicked, this, &TfmTop30::AddCustomer);
    connect(compute, &QPushButton::clicked, this, &TfmTop30::Compute);
    connect(print, &QPushButton::clicked, this, &TfmTop30::Print);
    connect(exportXls, &QPushButton::clicked, this, &TfmTop30::Export);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // The path changes only when a file was accepted; cancelling leaves the typed or stored one.
    connect(btnFile_, &QPushButton::clicked, this, [this] {
        QFileDialog dlg(this);
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.setNameFilter(QStringLiteral(" (*.dbf)"));
        if (core::interaction().execModal(dlg) == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            inputFile_->setText(dlg.selectedFiles().constFirst());
    });

    core::TdmBazaFB& dm = core::dmBazaFB();
    // Both fields start from the stored parameters, and Finish writes them back under the same
    // keys.
    condition_->setText(dm.ReadParamString(kLocation, kSectionFTop30, kCondition, QString()));
    inputFile_->setText(dm.ReadParamString(kLocation, kSectionFTop30, kInputFile, QString()));
}

TfmTop30::~TfmTop30() = default;

void TfmTop30::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Adds the maximized flag to the present state and keeps the other flags. The size set in the
    // constructor is then what the window has to fall back on when it is restored.
    setWindowState(windowState() | Qt::WindowMaximized);
}

// A database error while ensuring a first report is shown, but the window still goes on to the
// choice.
void TfmTop30::Prepare() {
    try {
        bonus::EnsureFirstReport(core::dmBazaFB().IBDatabaseZORV());
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
    // Puts the window into its empty state first, so that cancelling the choice leaves a blank
    // label and report number 0, not a half-filled window.
    setReport(0);
    ChooseReport();
}

QString TfmTop30::folder() const {
    return bonus::ReportFolder(report_);
}

// Makes the given report current. The number is stored first because folder() and showWorkFile()
// read it from report_. Number 7 named "Hurt" gives the label "7 Hurt"; 0 gives an empty label and
// creates no folder, but the customer list is still reopened so that both grids follow.
void TfmTop30::setReport(int number) {
    report_ = number;
    QString name;
    if (number > 0)
        if (const auto r = bonus::ReportOf(core::dmBazaFB().IBDatabaseZORV(), number)) name = r->name;
    reportName_->setText(number > 0 ? QString::number(number) + u' ' + name : QString());
    // The report's folder is made when the report is chosen.
    if (number > 0) QDir().mkpath(folder());
    lists_->openCustomers(number);
    customers_->setColumns(
        {{QStringLiteral("KOD"), QStringLiteral("Kod")}, {QStringLiteral("NAZWA"), QStringLiteral("Nazwa")}});
    // About forty average characters of the window's font. The width is written straight into the
    // column, so the grid has to be told through columnsChanged.
    customers_->column(1).width = 40 * fontMetrics().averageCharWidth();
    customers_->columnsChanged();
    // Called directly and not left to the row signal, which need not fire when the list is
    // reloaded.
    showWorkFile();
}

// Opens the reports afresh and lets the user pick one; the number is then read from the row on
// which the picker left the data set. Cancelling keeps the current report, or renews the empty
// state when there is none.
void TfmTop30::ChooseReport() {
    data::DataSet& reports = lists_->reports();
    lists_->openReports();
    if (!ui::PickRecord(reports, QStringLiteral("Jaki raport wybierasz ?"))) {
        if (report_ == 0) setReport(0);
        return;
    }
    setReport(static_cast<int>(reports.value(QStringLiteral("KODGRAP")).toInt()));
}

void TfmTop30::ShowReportList() {
    ReportListDialog list(*lists_, this);
    core::interaction().execModal(list);
    // Even when the same report comes back it is set again, so a name edited in the list reaches
    // the label.
    if (list.chosen() > 0) setReport(list.chosen());
}

// Adds a picked contractor to the current report. The picker hands its choice over in the shared
// globals, so the code is copied at once. After a database error the list stays as it was;
// otherwise it is reopened and the cursor moved to the new customer, so that his work file is the
// one shown.
void TfmTop30::AddCustomer() {
    if (report_ <= 0) return;
    if (!ui::PickContractorFromSearch()) return;
    const int code = core::g().PickedCode;
    try {
        bonus::AddCustomer(core::dmBazaFB().IBDatabaseZORV(), report_, code);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        return;
    }
    lists_->openCustomers(report_);
    lists_->customers().locate(QStringLiteral("KOD"), {code});
    showWorkFile();
}

// Called from eventFilter on the Delete key. The code is read from the current row before the list
// is reopened, since reopening moves the data set off that row.
void TfmTop30::DeleteCustomer() {
    data::DataSet& ds = lists_->customers();
    if (!ds.active() || ds.isEmpty()) return;
    if (!core::interaction().confirm(QStringLiteral("Skasować ten rekord ?"))) return;
    const int code = static_cast<int>(ds.value(QStringLiteral("KOD")).toInt());
    bonus::RemoveCustomer(core::dmBazaFB().IBDatabaseZORV(), report_, code);
    lists_->openCustomers(report_);
    showWorkFile();
}

// Fills the right-hand grid from the current customer's work file. With no report or no customer
// both the rows and the path stay empty, which clears what was shown before. A file that cannot be
// read gives a message and an empty grid, while the label still names the path that was tried.
void TfmTop30::showWorkFile() {
    data::DataSet& ds = lists_->customers();
    std::vector<bonus::WorkRow> rows;
    QString path;
    if (report_ > 0 && ds.active() && !ds.isEmpty()) {
        path = QDir(folder()).filePath(
            bonus::WorkFileName(static_cast<int>(ds.value(QStringLiteral("KOD")).toInt())));
        try {
            rows = bonus::ReadWorkFile(path, bonus::WorkOrder::Number);
        } catch (const bonus::BonusError& e) {
            core::interaction().message(e.text());
        }
    }
    // The grid is detached while rows_ is refilled and attached again afterwards, so it does not
    // follow the data set through the change.
    work_->setDataSet(nullptr);
    bonus::LoadWorkRows(*rows_, rows, extended_);
    work_->setDataSet(rows_.get());
    workPath_->setText(QDir::toNativeSeparators(path));
}

// Copies the form into one Run and hands it over for all the customers of the report. The report
// row is read again from the database, so changes made in the report list count; if the row is
// gone, nothing is computed.
void TfmTop30::Compute() {
    if (report_ <= 0) return;
    if (!core::interaction().confirm(QStringLiteral("Rozpocząć obliczenia ?"))) return;
    bonus::Run run;
    const auto report = bonus::ReportOf(core::dmBazaFB().IBDatabaseZORV(), report_);
    if (!report) return;
    run.report = *report;
    run.from = from_->date();
    run.to = to_->date();
    run.settings.toleranceDays = tolerance_->value();
    run.settings.reportDate = reportDate_->date();
    run.settings.partlyPaid = partly_->isChecked();
    run.settings.everyInvoice = every_->isChecked();
    run.extended = extended_;
    // Needs both conditions, so a run without the extended fields never claims chosen products.
    run.chosenProducts = extended_ && chosen_->isChecked();
    // This and the next two values are copied even when their fields are hidden. The box is then
    // still unchecked, but the condition and the file name may carry text loaded from the stored
    // parameters.
    run.fromWarehouse = fromWarehouse_->isChecked();
    run.stockCondition = condition_->text();
    run.inputFile = inputFile_->text().trimmed();
    run.folder = folder();
    // Stays false when ComputeAll throws, so the closing "KONIEC" appears only after it has
    // returned true.
    bool done = false;
    try {
        done = bonus::ComputeAll(core::dmBazaFB(), run);
    } catch (const bonus::BonusError& e) {
        core::interaction().message(e.text());
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
    // Done after a failure too, because the run may have rewritten the shown customer's file
    // before it stopped.
    showWorkFile();
    if (done) core::interaction().message(QStringLiteral("KONIEC"));
}

// Prints the current customer only, and from his work file, not from the grid. The period passed
// to the printout is whatever the two date fields hold at this moment.
void TfmTop30::Print() {
    data::DataSet& ds = lists_->customers();
    if (report_ <= 0 || !ds.active() || ds.isEmpty()) return;
    const QString path = QDir(folder()).filePath(
        bonus::WorkFileName(static_cast<int>(ds.value(QStringLiteral("KOD")).toInt())));
    try {
        // A separate read in invoice date order; the grid keeps its own rows, read in number
        // order.
        const auto rows = bonus::ReadWorkFile(path, bonus::WorkOrder::InvoiceDate);
        bonus::PrintRequest r;
        r.from = from_->date();
        r.to = to_->date();
        r.companyName = core::ParamStore().CompanyName();
        r.extended = extended_;
        auto report = bonus::MakeBonusReport(rows, r);
        report::showPreview(*report);
    } catch (const bonus::BonusError& e) {
        core::interaction().message(e.text());
    }
}

// Exports the report as one workbook from its folder, without regard to the customer selected in
// the list. The form adds only the whole-month choice; company code and system label come from the
// stored parameters and are empty when not set.
void TfmTop30::Export() {
    if (report_ <= 0) return;
    if (!core::interaction().confirm(QStringLiteral("Wyeksportować do XLS ?"))) return;
    core::TdmBazaFB& dm = core::dmBazaFB();
    const auto report = bonus::ReportOf(dm.IBDatabaseZORV(), report_);
    if (!report) return;
    bonus::WorkbookRequest r;
    r.report = *report;
    r.folder = folder();
    r.extended = extended_;
    r.wholeMonth = wholeMonth_->isChecked();
    r.activePeriod = core::ActivePeriod();
    r.companyCode = dm.ReadParamString(kLocation, kSectionFTop30, kCompanyCode, QString());
    r.systemLabel = dm.ReadParamString(kLocation, kSectionFTop30, kSystemLabel, QString());
    QString path;
    try {
        // The note lives only inside the try block, so it is gone before an error message or the
        // question about opening the file appears.
        core::WaitNote wait(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
        path = bonus::ExportBonusWorkbook(dm.IBDatabaseZORV(), r);
    } catch (const bonus::BonusError& e) {
        core::interaction().message(e.text());
        return;
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        return;
    }
    // Native separators are for the user's eyes only; the opener below gets the path as the export
    // returned it.
    const QString shown = QDir::toNativeSeparators(path);
    if (!core::interaction().confirm(QStringLiteral("Plik XLS został utworzony.\r") + shown +
                                     QStringLiteral("\r") + QStringLiteral("Pokazać XLS ?")))
        return;
    // The first call fetches the replaceable opener and the second runs it. A false result only
    // brings a message, as the workbook already exists.
    if (!OpenFile()(path))
        core::interaction().message(QStringLiteral("Wystąpił błąd:") +
                                    QStringLiteral(" nie można otworzyć pliku ") + shown);
}

// Stores the condition and the input file name. The flag is set before the writes, so a second
// call does nothing even if the first one failed. The parameter cache is opened after both writes,
// so that it can take them in; a database error at one step skips those after it.
void TfmTop30::Finish() {
    if (finished_) return;
    finished_ = true;
    core::TdmBazaFB& dm = core::dmBazaFB();
    try {
        dm.WriteParamString(kLocation, kSectionFTop30, kCondition, condition_->text());
        dm.WriteParamString(kLocation, kSectionFTop30, kInputFile, inputFile_->text().trimmed());
        dm.OpenParameterCache();
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
}

// Turns Delete in the customer list into DeleteCustomer. Returning true keeps the key from the
// view, even when the user declines or the list is empty; all other events go to the base class.
bool TfmTop30::eventFilter(QObject* o, QEvent* e) {
    if (o == customers_->view() && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        DeleteCustomer();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

} // namespace payments
