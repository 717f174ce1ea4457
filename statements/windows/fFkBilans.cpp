/*
 * Shows the stored result rows of one statement type in a grid and starts the work on them:
 * computing, correcting, locking, deleting, exporting and printing. The constructor derives view_
 * from the type, the active year and the active month; view_.report and tab_ then pick the rows
 * that RefreshResults loads. Actions that change results call the statement engine on the database
 * and then RefreshResults, so the grid shows what is stored, not what was typed. rows_ points into
 * results_, so it is valid only while results_ exists. Choices kept between sessions go through
 * global parameters.
 */
#include "statements/windows/fFkBilans.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/helpers/SmallHelpers.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "export/windows/fNowyXLS.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/MainFrame.h"
#include "statements/engine/StatementComputation.h"
#include "statements/engine/StatementDefinitions.h"
#include "statements/engine/StatementPrintout.h"
#include "statements/windows/fDefinBil.h"
#include "ui/alert.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace statements {

namespace {

// The holder is a function-local static, so it is built on the first call and Pokaz and instance
// share the same one.
core::SingleWindow<TfmFkBilans>& theTfmFkBilans() {
    static core::SingleWindow<TfmFkBilans> w(core::SingleWindowOptions{true, true, true, {}});
    return w;
}

QVariant readGlobal(const QString& name, const QVariant& def, int kind) {
    QVariant v;
    core::ParamStore().ReadValue(name, def, kind, core::ScopeGlobal, v);
    return v;
}

// Takes the year from the first four characters and the month from the two after a separator,
// which is not checked: "2024-03" gives 1 March 2024. Text without these numbers yields an invalid
// date.
QDate activeMonth() {
    const QString p = core::ActivePeriod();
    return QDate(p.left(4).toInt(), p.mid(5, 2).toInt(), 1);
}

// One key per statement type, for example "WYS_BILRAWY_BIL"; Print and EditRowHeight must both
// build it here to meet on the same value.
QString rowHeightParam(const QString& type) {
    return QStringLiteral("WYS_BILRAWY_") + type;
}

} // namespace

// The base call comes first because it fills the option, font included; bold set before it could
// be overwritten. BOLD is read from the data set by the row of the index, so it need not be a grid
// column, and a result without that field is drawn normally.
void BoldRowsDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    widgets::GridDelegate::initStyleOption(option, index);
    const auto* model = qobject_cast<const widgets::DataSetModel*>(index.model());
    const data::DataSet* ds = model ? model->dataSet() : nullptr;
    if (!ds || !ds->active()) return;
    const int bold = ds->fieldIndex(QStringLiteral("BOLD"));
    if (bold >= 0 && ds->valueAt(index.row(), bold).toInt() == 1) option->font.setBold(true);
}

// Construction is handed over as a lambda, so the type and title given here count only when the
// holder actually builds a window.
TfmFkBilans* TfmFkBilans::Pokaz(const QString& type, const QString& reportTitle) {
    return theTfmFkBilans().show([&] { return new TfmFkBilans(type, reportTitle); });
}

TfmFkBilans* TfmFkBilans::instance() {
    return theTfmFkBilans().instance();
}

// The installation profile wins over the stored parameter, which is then not even read. Otherwise
// true is the default passed for the parameter.
bool TfmFkBilans::ComparesWithPreviousYearPeriod() {
    // Some installations compare the cumulative statement with the start of the year only.
    if (core::UsesYearStartRwpComparisonOnly()) return false;
    return core::VariantToBool(readGlobal(QStringLiteral("FKMetodaRWP"), true, core::KindBoolean));
}

TfmFkBilans::TfmFkBilans(const QString& type, const QString& reportTitle, QWidget* parent)
    : QWidget(parent), type_(type) {
    setObjectName(QStringLiteral("TfmFkBilans"));
    setWindowTitle(QStringLiteral("Zestawienie bilansu"));
    // The type is also published in a global; ShowDefinition saves and restores it around the
    // definition window.
    core::g().AnalysisKind = type;
    // Must be set before the widgets, which take captions, visibility and the font parameter name
    // from it. The last argument can be true only for "RWP".
    view_ = ViewOf(type, core::GetActiveYear(), activeMonth(),
                   type == QStringLiteral("RWP") && ComparesWithPreviousYearPeriod());
    results_ = std::make_unique<ResultList>(core::dmBazaFB().IBDatabaseZORV());
    // Borrowed pointer: results_ keeps ownership of the data set.
    rows_ = &results_->dataSet();

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    caption_ = new QLabel(view_.caption, this);
    caption_->setObjectName(QStringLiteral("lblCaption"));
    title_ = new QLabel(reportTitle, this);
    title_->setObjectName(QStringLiteral("lblTytul"));
    title_->setVisible(view_.showsReportTitle);
    top->addWidget(caption_);
    top->addWidget(title_, 1);
    layout->addLayout(top);

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("tabKolumny"));
    tabs_->addTab(view_.firstTabTitle);
    if (view_.secondTab) tabs_->addTab(QStringLiteral("PASYWA"));
    layout->addWidget(tabs_);

    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    // Key presses arrive at the inner table view, not at the DBGrid around it, so the filter has
    // to sit there.
    grid_->view()->installEventFilter(this);
    // A Qt view does not take ownership of its delegate; the grid as parent is what deletes it.
    grid_->view()->setItemDelegate(new BoldRowsDelegate(grid_));
    layout->addWidget(grid_, 1);

    auto* options = new QHBoxLayout;
    opening_ = new QCheckBox(view_.openingBoxCaption, this);
    opening_->setObjectName(QStringLiteral("cbBO"));
    opening_->setChecked(view_.openingBoxTicked);
    opening_->setVisible(view_.openingBoxVisible);
    font_ = new QComboBox(this);
    font_->setObjectName(QStringLiteral("cbCzcionka"));
    font_->addItems({QStringLiteral("7"), QStringLiteral("8")});
    // The parameter holds the list index, not the font size: 0 means "7" and 1 means "8". The
    // clamp keeps a stray stored number on a real entry, so 5 becomes 1.
    font_->setCurrentIndex(
        std::clamp(static_cast<int>(readGlobal(view_.fontParam, 1, core::KindInteger).toInt()), 0, 1));
    description_ = new QLineEdit(view_.printDescription, this);
    description_->setObjectName(QStringLiteral("edOpis"));
    QVariant until;
    core::ParamStore().ReadSectionValue(QStringLiteral("FK"), QStringLiteral("DoKiedyBilans_RW"),
                                        QDate::currentDate(), core::KindDate, core::ScopeGlobal, until);
    until_ = new QDateEdit(core::VariantToDate(until), this);
    until_->setObjectName(QStringLiteral("edDoKiedy"));
    // Never shown by this window: the date read above is held here and written back by closeEvent.
    until_->hide();
    options->addWidget(opening_);
    options->addWidget(new QLabel(QStringLiteral("Czcionka-liczby"), this));
    options->addWidget(font_);
    options->addWidget(new QLabel(QStringLiteral("Opis na wydruku"), this));
    options->addWidget(description_, 1);
    layout->addLayout(options);

    auto* compute = widgets::button(this, QStringLiteral("Obliczenia"), "btnObliczenia");
    auto* definition = widgets::button(this, QStringLiteral("Definicja raportu"), "btnDefinicja");
    auto* xls = widgets::button(this, QStringLiteral("Eksport do XLS"), "btnXls");
    auto* print = widgets::button(this, QStringLiteral("Wydruk "), "btnWydruk");
    auto* exit = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    layout->addLayout(widgets::buttonRow({compute, definition, xls, print, exit}));

    popup_ = new QMenu(this);
    popup_->addAction(QStringLiteral("Poprawianie wartości"), this, &TfmFkBilans::FixValue)
        ->setObjectName(QStringLiteral("actPoprawianie"));
    popup_->addAction(QStringLiteral("Zablokowanie/Odblokowanie rekordu "), this, &TfmFkBilans::ToggleLock)
        ->setObjectName(QStringLiteral("actBlokada"));
    popup_->addAction(QStringLiteral("Przelicz wiersze kalkulowane"), this, &TfmFkBilans::RecalculateRows)
        ->setObjectName(QStringLiteral("actPrzelicz"));
    comparison_ = popup_->addAction(QStringLiteral("Variant raportu porównawczego"), this,
                                    &TfmFkBilans::ChooseComparison);
    comparison_->setObjectName(QStringLiteral("actWariant"));
    // Hidden where the profile fixes the comparison, since ComparesWithPreviousYearPeriod would
    // ignore the choice there.
    comparison_->setVisible(view_.comparisonItems && !core::UsesYearStartRwpComparisonOnly());
    columnTitles_ = popup_->addAction(QStringLiteral("Opisy kolumn"), this, &TfmFkBilans::EditColumnTitles);
    columnTitles_->setObjectName(QStringLiteral("actOpisyKolumn"));
    columnTitles_->setVisible(view_.comparisonItems);
    popup_->addAction(QStringLiteral("Wysokość wiersza na wydruku"), this, &TfmFkBilans::EditRowHeight)
        ->setObjectName(QStringLiteral("actWysokosc"));
    popup_->addAction(QStringLiteral("testowanie"), this, &TfmFkBilans::DeleteActivePeriodReport)
        ->setObjectName(QStringLiteral("actTestowanie"));
    grid_->setPopupMenu(popup_);

    connect(compute, &QPushButton::clicked, this, &TfmFkBilans::Compute);
    connect(definition, &QPushButton::clicked, this, &TfmFkBilans::ShowDefinition);
    connect(xls, &QPushButton::clicked, this, &TfmFkBilans::ExportToXls);
    connect(print, &QPushButton::clicked, this, &TfmFkBilans::Print);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    // Connected only after the tabs were added, because adding the first tab already emits
    // currentChanged, at a time when the grid did not exist. tab_ counts from 1, so index 0
    // selects tab 1.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        tab_ = index + 1;
        RefreshResults(0);
    });

    grid_->setDataSet(rows_);
    RefreshResults(0);
}

// Members are destroyed before the base class deletes the child widgets, so the grid would outlive
// results_ for a moment. Detaching it first keeps it from holding a dangling data set.
TfmFkBilans::~TfmFkBilans() {
    grid_->setDataSet(nullptr);
    results_->close();
}

void TfmFkBilans::showError(const std::exception& e) {
    core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
}

// Opens the rows for the present type, report and tab. A positive lp puts the cursor back on that
// row; 0 skips the search. If opening fails, the error is shown and the columns stay as they were.
void TfmFkBilans::RefreshResults(int lp) {
    try {
        results_->open(type_, view_.report, tab_);
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    QList<widgets::GridColumn> columns;
    for (const char* name : {"LP", "ID", "OPIS", "KWOTA1", "KWOTA2", "E_SPR1", "E_SPR2"}) {
        const QString field = QString::fromLatin1(name);
        // Statement types and tabs may differ in their fields, so one list serves them and absent
        // names are skipped. This needs the open result, hence the order after open.
        if (rows_->fieldIndex(field) < 0) continue;
        widgets::GridColumn c(field);
        if (field == QStringLiteral("OPIS")) c.width = 50 * 8;
        if (field.startsWith(QStringLiteral("KWOTA"))) c.width = 14 * 8;
        columns << c;
    }
    grid_->setColumns(columns);
    if (lp > 0) rows_->locate(QStringLiteral("LP"), {fb::Value(lp)});
}

// Returns 0 when there is no current row. Callers test for that value, and RefreshResults accepts
// it as "do not search", so the two can be chained on an empty grid.
int TfmFkBilans::currentLp() const {
    if (!rows_->active() || rows_->recNo() < 0 || rows_->eof()) return 0;
    return static_cast<int>(rows_->value(QStringLiteral("LP")).toInt());
}

// Recomputes the statement in the database, then reloads the grid on the row that was current.
void TfmFkBilans::Compute() {
    ComputationRequest request;
    request.type = type_;
    request.recomputeOpening = opening_->isChecked();
    core::interaction().waitOpen(QStringLiteral("Zaczekaj chwilę !.  Trwają obliczenia   "));
    if (IsIncomeType(type_)) {
        const bool same = type_ == QStringLiteral("RWP") && ComparesWithPreviousYearPeriod();
        // The comparison method or active period may have changed since the window was built, so
        // the report number is derived again; otherwise the grid could reload a different report
        // from the one computed. Only the report and comparison are copied, and the other view
        // settings stay as constructed.
        const StatementView again = ViewOf(type_, core::GetActiveYear(), activeMonth(), same);
        view_.report = again.report;
        view_.comparison = again.comparison;
        if (type_ == QStringLiteral("RWP")) opening_->setText(again.openingBoxCaption);
        if (type_ == QStringLiteral("RW1M")) opening_->setText(RecalcCaption(false));
        request.sameMonthComparison = same;
        // "RWM" has its own computation; the other income types share one, and types that are not
        // income fall to the balance sheet below.
        if (type_ == QStringLiteral("RWM"))
            ComputeCumulativeIncomeStatement(core::dmBazaFB(), request);
        else
            ComputeIncomeStatement(core::dmBazaFB(), request);
    } else {
        ComputeBalanceSheet(core::dmBazaFB(), request);
    }
    core::interaction().waitClose();
    // The argument is evaluated first, so the row number still comes from the rows loaded before
    // the computation.
    RefreshResults(currentLp());
}

void TfmFkBilans::FixValue() {
    const QString column = grid_->selectedField();
    const int lp = currentLp();
    // An empty stored column means the selected grid column cannot be corrected on this tab, for
    // example a description, so no question is asked.
    if (lp == 0 || StoredAmountColumn(tab_, column).isEmpty()) return;
    double value = rows_->value(column).toDouble();
    if (!core::AskFloat(QStringLiteral("Jaka wartość"), QStringLiteral("Wprowadź kwotę"), value)) return;
    try {
        FixAmount(core::dmBazaFB().IBDatabaseZORV(), type_, view_.report, lp, tab_, column, value);
    } catch (const std::exception& e) {
        showError(e);
    }
    // Also runs after a failed write, putting the stored amount back in view.
    RefreshResults(lp);
}

void TfmFkBilans::ToggleLock() {
    const int lp = currentLp();
    if (lp == 0) return;
    const bool locked = rows_->value(QStringLiteral("BLOK")).toInt() == 1;
    const core::Answer a = core::interaction().question(
        locked ? QStringLiteral("Odblokować rekord do przeliczania ?")
               : QStringLiteral("Zablokować rekord do przeliczania ?"),
        QString(), {core::Answer::Yes, core::Answer::No}, core::Answer::Yes, core::Answer::No);
    try {
        // Either answer writes: Yes stores the opposite state and No stores the present one again.
        // For a locked row, Yes gives false and No gives true.
        SetRowLock(core::dmBazaFB().IBDatabaseZORV(), type_, view_.report, lp, tab_,
                   a == core::Answer::Yes ? !locked : locked);
    } catch (const std::exception& e) {
        showError(e);
    }
    RefreshResults(lp);
}

void TfmFkBilans::RecalculateRows() {
    // Has to be read before the close, because currentLp returns 0 for an inactive data set.
    const int lp = currentLp();
    results_->close();
    try {
        RecomputeCalculatedRows(core::dmBazaFB().IBDatabaseZORV(), type_, view_.report,
                                opening_->isChecked());
    } catch (const std::exception& e) {
        showError(e);
    }
    RefreshResults(lp);
}

void TfmFkBilans::DeleteRow() {
    if (currentLp() == 0) return;
    const int key = static_cast<int>(rows_->value(QStringLiteral("KLUCZ")).toInt());
    // The deleted row's LP cannot be searched for afterwards, so the position is remembered
    // instead, and the cursor returns to the same place in the list. The key and description are
    // also taken while the row is still loaded.
    const int row = rows_->recNo();
    const QString description = rows_->value(QStringLiteral("OPIS")).toString().trimmed().left(40);
    // A false result leaves the grid and its cursor untouched.
    if (!DeleteResultRow(core::dmBazaFB(), key, description)) return;
    RefreshResults(0);
    rows_->moveTo(row);
}

void TfmFkBilans::ExportToXls() {
    // Set before the export window opens, which receives the live data set and therefore the rows
    // of the current tab.
    core::g().ExportFileName = ExportFileNameOf(type_);
    ui::TfmNowyXLS::Pokaz(*rows_);
}

// Gathers the settings into one request. It carries the report number but no tab, so the printout
// does not depend on the tab being viewed.
void TfmFkBilans::Print() {
    PrintRequest r;
    r.type = type_;
    r.report = view_.report;
    r.reportTitle = title_->text();
    r.description = description_->text();
    r.fontChoice = font_->currentIndex();
    r.activeMonth = activeMonth();
    r.columnTitles =
        readGlobal(QStringLiteral("FKOpisyRWP"), QStringLiteral("Poprzedni;Sprawozdania"), core::KindString)
            .toString();
    // The defaults, 21 for "BIL" and 17 for other types, are repeated in EditRowHeight; they must
    // agree, or the dialog would offer a height other than the one printed.
    r.rowHeight = static_cast<int>(
        readGlobal(rowHeightParam(type_), type_ == QStringLiteral("BIL") ? 21 : 17, core::KindInteger)
            .toInt());
    TfmQrFkBilans::Print(core::dmBazaFB(), r);
}

void TfmFkBilans::ChooseComparison() {
    const bool same = ComparesWithPreviousYearPeriod();
    const int chosen =
        ui::ShowAlert(-1, -1, QStringLiteral("Twój wybór ? "), QStringLiteral("Variant porównania ?"),
                      {QStringLiteral("&1 Porównanie z początkiem roku"),
                       QStringLiteral("&2 Porównanie z okresem z poprzed. roku")},
                      same ? 1 : 0);
    // The answer is the option's index, 0 for the start of the year and 1 for the previous year's
    // period; a negative one means nothing was chosen and the parameter is kept.
    if (chosen < 0) return;
    core::ParamStore().WriteValue(QStringLiteral("FKMetodaRWP"), chosen == 1, core::KindBoolean,
                                  core::ScopeGlobal);
    // Only the caption changes at once. view_.report and the rows shown stay as they are until
    // Compute reads the parameter again.
    opening_->setText(RecalcCaption(chosen == 1));
}

void TfmFkBilans::EditColumnTitles() {
    const QString current =
        readGlobal(QStringLiteral("FKOpisyRWP"), QStringLiteral("Poprzedni;Sprawozdania"), core::KindString)
            .toString();
    const std::optional<QString> typed =
        core::interaction().inputBox(QStringLiteral("Opisy kolumn na wydruku"), QString(), current);
    // Tests whether an answer was given, not whether it has text: a cancelled box changes nothing,
    // while an empty entry is stored.
    if (typed)
        core::ParamStore().WriteValue(QStringLiteral("FKOpisyRWP"), *typed, core::KindString,
                                      core::ScopeGlobal);
}

void TfmFkBilans::EditRowHeight() {
    qint64 height =
        readGlobal(rowHeightParam(type_), type_ == QStringLiteral("BIL") ? 21 : 17, core::KindInteger)
            .toInt();
    if (core::AskInteger(QStringLiteral("Wysokość wiersza wydruku"), QString(), height))
        core::ParamStore().WriteValue(rowHeightParam(type_), height, core::KindInteger, core::ScopeGlobal);
}

// Works on the period active at the moment of the call, not on view_.report. The result set is
// closed before the deletion and opened again by the refresh.
void TfmFkBilans::DeleteActivePeriodReport() {
    results_->close();
    DeletePeriodReport(core::dmBazaFB(), type_, core::ActivePeriod());
    RefreshResults(0);
}

void TfmFkBilans::ShowDefinition() {
    // The definition window may leave another kind in the global, so the value from before the
    // call is put back.
    const QString kind = core::g().AnalysisKind;
    TfmDefinBil::Pokaz(type_, title_->text(), currentLp());
    core::g().AnalysisKind = kind;
}

// Enter opens the definition and Delete removes the row. Returning true consumes the key, so the
// table does not act on it as well; other events go on to the base class.
bool TfmFkBilans::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_->view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ShowDefinition();
            return true;
        }
        if (key == Qt::Key_Delete) {
            DeleteRow();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfmFkBilans::closeEvent(QCloseEvent* event) {
    // For the reports excluded here the font choice lasts only as long as the window. What is
    // saved is the list index, as the constructor expects.
    if (!IsOtherReport(type_))
        core::ParamStore().WriteValue(view_.fontParam, font_->currentIndex(), core::KindInteger,
                                      core::ScopeGlobal);
    core::ParamStore().WriteSectionValue(QStringLiteral("FK"), QStringLiteral("DoKiedyBilans_RW"),
                                         until_->date(), core::KindDate, core::ScopeGlobal);
    results_->close();
    QWidget::closeEvent(event);
}

} // namespace statements
