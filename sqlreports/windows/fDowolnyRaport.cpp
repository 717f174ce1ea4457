/*
 * Runs user-defined SQL reports in a window with a results tab and a tab for the definitions.
 * RunReport is the main path: it reads the definition, gets the prompts answered through
 * WindowPrompter, opens the built statement in result_, may pivot and subtotal it, and showResult
 * dresses the grid. current_, values_ and context_ describe the last report run and are used again
 * for its title, printout and chart. The column looks in looks_ are shared by pointer with
 * LookDelegate. The definitions tab edits through TfmDefRapDow and reloads the list afterwards.
 * Several dialogs take and return data through core::Globals, so those fields must be set just
 * before the call and read right after it.
 */
#include "sqlreports/windows/fDowolnyRaport.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/SmallHelpers.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "export/windows/fNowyXLS.h"
#include "masterdata/windows/fWybKontrZListy.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridSort.h"
#include "platform/widgets/MainFrame.h"
#include "printing/windows/fQryWydruk.h"
#include "sqlreports/windows/fDefRapDow.h"
#include "sqlreports/windows/fKolumnaProperty.h"
#include "ui/FDoWyboru.h"
#include "ui/charts/fGrafika1.h"
#include "ui/fGetDaty.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fWyborL.h"
#include "ui/fWyborM.h"
#include "ui/fWyborRekordu.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace sqlreports {

namespace {

// Holds the one window of this class. Being a local static, it is created at the first use, and
// Pokaz, instance, closeEvent and the destructor all go through it.
core::SingleWindow<TfmDowolnyRaport>& theTfmDowolnyRaport() {
    static core::SingleWindow<TfmDowolnyRaport> w(core::SingleWindowOptions{true, true, true, {}});
    return w;
}

// The dialogs of the prompts.
class WindowPrompter : public Prompter {
public:
    // The dialog works on the global date range, so the proposed dates go in first and the chosen
    // ones are copied back. On cancel it returns false and leaves from and to as they were.
    bool askPeriod(QDate& from, QDate& to) override {
        core::Globals& g = core::g();
        g.RangeDateFrom = from;
        g.RangeDateTo = to;
        if (!ui::AskPeriod()) return false;
        from = g.RangeDateFrom;
        to = g.RangeDateTo;
        return true;
    }
    // Same exchange as askPeriod, but one day travels in RangeDateFrom and the question in
    // InfoMessage.
    bool askDate(QDate& day) override {
        core::Globals& g = core::g();
        g.RangeDateFrom = day;
        g.InfoMessage = QStringLiteral("Jaka data ?");
        if (!ui::AskDate()) return false;
        day = g.RangeDateFrom;
        return true;
    }
    int chooseRegister(const QString& kind) override { return ui::ChooseRegister(kind); }
    QString chooseWarehouse(const QString& kind) override { return ui::PickWarehouse(kind); }
    // Lets the user tick rows of a query and returns their values. An empty list comes back both
    // when the query fails, after a message, and when the choice is cancelled, so the caller
    // cannot tell the two apart.
    QStringList chooseCodes(const QString& caption, const QString& listSql) override {
        fb::Transaction tr(core::dmBazaFB().IBDatabaseZORV(), fb::ReadOnlyOptions());
        // Declared after the transaction and therefore destroyed before it, on the early returns
        // as well.
        data::DataSet list;
        try {
            OpenListQuery(list, tr, listSql);
        } catch (const std::exception& e) {
            core::interaction().message(core::ErrorTextFromSecondLine(e));
            return {};
        }
        // ChosenValues is shared by the choosers. Without clearing it, picks from an earlier
        // prompt could be returned as answers to this one.
        core::dmBazaFB().ChosenValues.clear();
        core::g().InfoMessage = caption;
        // The first column of the query is the key, so the order of columns in listSql matters.
        const QString key = list.fieldCount() > 0 ? list.field(0).name : QString();
        if (!ui::ChooseManyUnder(list, caption, key, QStringLiteral("QUERYLISTA"))) return {};
        return core::dmBazaFB().ChosenValues;
    }
    QStringList chooseContractors() override {
        core::dmBazaFB().ChosenValues.clear();
        ui::TfmWybKontrZListy chooser(QApplication::activeWindow());
        if (core::interaction().execModal(chooser) != QDialog::Accepted) return {};
        return core::dmBazaFB().ChosenValues;
    }
};

// Bold and the font colour of columns and rows; the backgrounds come from
// the grid's own column and row colours.
class LookDelegate : public QStyledItemDelegate {
public:
    // The window becomes the delegate's parent and so deletes it; a Qt view does not own its
    // delegate. looks_ points into the window, so changes to the vector show at the next paint
    // without telling the delegate.
    LookDelegate(TfmDowolnyRaport* w, const std::vector<ColumnLook>* looks)
        : QStyledItemDelegate(w), window_(w), looks_(looks) {}

protected:
    // Applies the column look first and the row look after it, so a row with its own text colour
    // wins over the column's font colour. Bold only adds up: a row that is not bold does not undo
    // a bold column.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        widgets::DBGrid* grid = window_->DBGrid1();
        const QString field = index.column() < grid->columnCount()
                                  ? grid->column(index.column()).fieldName.toUpper()
                                  : QString();
        for (const ColumnLook& l : *looks_)
            if (l.field == field) {
                if (l.bold) option->font.setBold(true);
                if (l.font) option->palette.setColor(QPalette::Text, ColorOfNumber(*l.font));
            }
        if (window_->rowBold(index.row())) option->font.setBold(true);
        const QColor text = window_->rowTextColor(index.row());
        if (text.isValid()) option->palette.setColor(QPalette::Text, text);
    }

private:
    TfmDowolnyRaport* window_;
    const std::vector<ColumnLook>* looks_;
};

// These columns steer the look of rows and are not data for the reader. They are hidden in the
// grid but stay in the data set, where rowBold, rowTextColor and rowBackground read them. The name
// must already be in upper case.
bool hiddenField(const QString& upper) {
    return upper == u"TSUM" || upper == u"TKOLOR" || upper == u"TKOLORT";
}

} // namespace

TfmDowolnyRaport* TfmDowolnyRaport::Pokaz() {
    return theTfmDowolnyRaport().show([] { return new TfmDowolnyRaport; });
}

TfmDowolnyRaport* TfmDowolnyRaport::instance() {
    return theTfmDowolnyRaport().instance();
}

TfmDowolnyRaport::TfmDowolnyRaport(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fmDowolnyRaport"));
    setWindowTitle(QStringLiteral("Raporty definiowane  SQL"));
    // The kind is taken once, here. A later change of DictionaryTable does not affect an open
    // window, and new or copied definitions get this kind.
    kind_ = core::g().DictionaryTable.left(2);
    auto* top = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    top->addWidget(tabs_);

    // "Wyniki"
    auto* results = new QWidget(tabs_);
    auto* rl = new QVBoxLayout(results);
    title_ = new QLabel(results);
    title_->setObjectName(QStringLiteral("lbTytul"));
    rl->addWidget(title_);
    grid_ = new widgets::DBGrid(results);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    // The data set is bound only here, so later reports appear in the grid only while result_
    // keeps handing out the same object.
    grid_->setDataSet(&result_.dataSet());
    grid_->view()->setItemDelegate(new LookDelegate(this, &looks_));
    grid_->model()->setRowTextColor([this](const data::DataSet&, int row) { return rowTextColor(row); });
    grid_->model()->setRowBackground([this](const data::DataSet&, int row) { return rowBackground(row); });
    rl->addWidget(grid_, 1);
    auto* buttons = new QHBoxLayout;
    btnView_ = widgets::button(results, QStringLiteral("Lista raportów"), "btnView");
    btnWydruk_ = widgets::button(results, QStringLiteral("&Wydruk"), "btnWydruk");
    btnXLS_ = widgets::button(results, QStringLiteral("Eksport do pliku"), "btnXLS");
    btnSaveWidths_ =
        widgets::button(results, QStringLiteral("Zapamiętaj szerokości kolumn"), "btnSzerokosci");
    btnClose_ = widgets::button(results, QStringLiteral("&Zamknij"), "btnZamknij");
    for (QPushButton* b : {btnView_, btnWydruk_, btnXLS_, btnSaveWidths_})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnClose_);
    rl->addLayout(buttons);
    tabs_->addTab(results, QStringLiteral("Wyniki"));

    gridMenu_ = new QMenu(this);
    aChart_ = gridMenu_->addAction(QStringLiteral("Pokaz wykres"), this, &TfmDowolnyRaport::ShowChart);
    aPivot_ = gridMenu_->addAction(QStringLiteral("Zbuduj tabele przestawną"), this,
                                   &TfmDowolnyRaport::AskPivotFields);
    // The index is read when the action is chosen, not when the menu is built, so it is the column
    // selected at that moment.
    aProperty_ = gridMenu_->addAction(QStringLiteral("Właściwości kolumny"), this,
                                      [this] { ColumnProperties(grid_->selectedIndex()); });
    aSaveLooks_ = gridMenu_->addAction(QStringLiteral("Zapamiętaj właściwości kolumn tabeli"), this,
                                       &TfmDowolnyRaport::SaveColumnProperties);
    grid_->setPopupMenu(gridMenu_);

    // "Definicja raportu"
    auto* defs = new QWidget(tabs_);
    auto* dl = new QVBoxLayout(defs);
    defGrid_ = new widgets::DBGrid(defs);
    defGrid_->setObjectName(QStringLiteral("DBGrid2"));
    defGrid_->setReadOnly(true);
    defGrid_->setDataSet(&definitions());
    defGrid_->setColumns(
        {widgets::GridColumn(QStringLiteral("LP"), QStringLiteral("LP")),
         widgets::GridColumn(QStringLiteral("TYTUL"), QStringLiteral("Tytuł")),
         widgets::GridColumn(QStringLiteral("POLA_PODSUMY2"), QStringLiteral("Pola do podsum"))});
    // Brings Enter in the list to eventFilter, where it opens the editor.
    defGrid_->view()->installEventFilter(this);
    dl->addWidget(defGrid_, 2);
    DBMemo1_ = new QPlainTextEdit(defs);
    DBMemo1_->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1_->setReadOnly(true);
    dl->addWidget(DBMemo1_, 1);
    auto* db = new QHBoxLayout;
    btnNowy_ = widgets::button(defs, QStringLiteral("&Nowy "), "btnNowy");
    btnPopraw_ = widgets::button(defs, QStringLiteral("&Edycja "), "btnPopraw");
    btnKasuj_ = widgets::button(defs, QStringLiteral("&Skasuj rekord"), "btnKasuj");
    btnOperator_ = widgets::button(defs, QStringLiteral("&Uprawnieni operatorzy"), "btnOperator");
    btnProcedury_ =
        widgets::button(defs, QStringLiteral("Utworzenie procedury składowanej lub widoku"), "btnProcedury");
    for (QPushButton* b : {btnNowy_, btnPopraw_, btnKasuj_, btnOperator_, btnProcedury_})
        db->addWidget(b);
    db->addStretch();
    dl->addLayout(db);
    tabs_->addTab(defs, QStringLiteral("Definicja raportu"));
    listMenu_ = new QMenu(this);
    aCopy_ =
        listMenu_->addAction(QStringLiteral("Skopiuj definicję"), this, &TfmDowolnyRaport::CopyDefinition);
    aOtherDb_ = listMenu_->addAction(QStringLiteral("Wkopiuj definicję z innej bazy"), this,
                                     &TfmDowolnyRaport::CopyFromOtherDatabase);
    defGrid_->setPopupMenu(listMenu_);

    connect(btnView_, &QPushButton::clicked, this, &TfmDowolnyRaport::btnViewClick);
    connect(btnWydruk_, &QPushButton::clicked, this, &TfmDowolnyRaport::btnWydrukClick);
    connect(btnXLS_, &QPushButton::clicked, this, &TfmDowolnyRaport::btnXLSClick);
    connect(btnSaveWidths_, &QPushButton::clicked, this, &TfmDowolnyRaport::SaveColumnProperties);
    connect(btnClose_, &QPushButton::clicked, this, &QWidget::close);
    connect(btnNowy_, &QPushButton::clicked, this, &TfmDowolnyRaport::btnNowyClick);
    connect(btnPopraw_, &QPushButton::clicked, this, &TfmDowolnyRaport::btnPoprawClick);
    connect(btnKasuj_, &QPushButton::clicked, this, &TfmDowolnyRaport::btnKasujClick);
    connect(btnOperator_, &QPushButton::clicked, this, &TfmDowolnyRaport::btnOperatorClick);
    connect(btnProcedury_, &QPushButton::clicked, this, &TfmDowolnyRaport::btnProceduryClick);
    // Connected after both tabs are in place: QTabWidget emits currentChanged when its first tab
    // is added, and the handler would otherwise run during construction.
    connect(tabs_, &QTabWidget::currentChanged, this, &TfmDowolnyRaport::tabChanged);
    connect(grid_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfmDowolnyRaport::SortByColumn);
    // Double click and Enter do not pass through the button, so they have to ask for its enabled
    // state themselves. That state is what keeps operators without the right out of the editor.
    connect(defGrid_->view(), &QTableView::doubleClicked, this, [this] {
        if (btnPopraw_->isEnabled()) btnPoprawClick();
    });
    connect(&definitions(), &data::DataSet::currentChanged, this, &TfmDowolnyRaport::definitionChanged);

    // What an operator may do with the definitions.
    const bool admin = core::g().IsAdministrator;
    btnProcedury_->setVisible(admin);
    aOtherDb_->setVisible(admin);
    aCopy_->setVisible(admin);
    btnNowy_->setVisible(admin);
    btnKasuj_->setVisible(admin);
    btnOperator_->setVisible(admin);
    // Disabled and not hidden like its neighbours, since the enabled state is also the test for
    // double click and Enter.
    btnPopraw_->setEnabled(admin);
    if (!admin && core::HidesSqlReportDefinitionTab()) tabs_->setTabVisible(1, false);

    // The same starting state as after clearResult: nothing to chart, pivot, print or export until
    // a report is open.
    aChart_->setVisible(false);
    aPivot_->setVisible(false);
    btnSaveWidths_->setVisible(false);
    btnWydruk_->setEnabled(false);
    btnXLS_->setEnabled(false);
}

// The holder must not keep a pointer to a deleted window, also when it is destroyed without a
// closeEvent.
TfmDowolnyRaport::~TfmDowolnyRaport() {
    theTfmDowolnyRaport().forget(this);
}

void TfmDowolnyRaport::closeEvent(QCloseEvent* e) {
    core::Globals& g = core::g();
    // RunReport leaves the grouping and subtotal fields of the report in these globals. They are
    // emptied so that they do not outlive the window.
    g.PickResult.clear();
    g.SharedText3.clear();
    theTfmDowolnyRaport().forget(this);
    QWidget::closeEvent(e);
}

bool TfmDowolnyRaport::eventFilter(QObject* o, QEvent* e) {
    if (o == defGrid_->view() && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && btnPopraw_->isEnabled()) {
            btnPoprawClick();
            // Returning true stops the table view from handling Enter as well.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Going to the definitions reloads them, as they may have changed meanwhile. Printing and export
// are possible only on the results tab and only with an open result, so coming back restores them
// from the state of the data set.
void TfmDowolnyRaport::tabChanged(int index) {
    const bool results = index == 0;
    if (!results) RefreshDefinitions(0);
    btnView_->setEnabled(results);
    const bool open = results && result_.dataSet().active();
    btnWydruk_->setEnabled(open);
    btnXLS_->setEnabled(open);
}

// Shows the text of the current definition; a closed or empty list clears the memo, so no text of
// a vanished row stays behind.
void TfmDowolnyRaport::definitionChanged() {
    DBMemo1_->setPlainText(definitions().active() && !definitions().isEmpty()
                               ? definitions().value(QStringLiteral("TRESC")).toString()
                               : QString());
}

// Reopens the list for this user and goes to the definition numbered lp; 0 means no particular
// row. Database errors are shown, others are thrown on.
void TfmDowolnyRaport::RefreshDefinitions(int lp) {
    core::Globals& g = core::g();
    try {
        definitions_.Open(kind_, g.UserId, g.IsAdministrator);
        if (lp > 0) definitions().locate(QStringLiteral("LP"), {fb::Value(lp)});
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
    // Called directly as well as by the signal, so the memo agrees with the list even when opening
    // it failed.
    definitionChanged();
}

// Brings the results tab back to its empty state. The row functions may still be called by a
// repaint afterwards; fieldAt answers -1 for a closed data set, so they return no look.
void TfmDowolnyRaport::clearResult() {
    result_.Close();
    looks_.clear();
    grid_->setColumns({});
    title_->clear();
    aChart_->setVisible(false);
    aPivot_->setVisible(false);
    btnSaveWidths_->setVisible(false);
    btnWydruk_->setEnabled(false);
    btnXLS_->setEnabled(false);
}

// The list opens on the report run last, through its LP, and KLUCZ is then read from the row the
// user left current.
void TfmDowolnyRaport::btnViewClick() {
    RefreshDefinitions(current_.LP);
    if (!ui::PickRecord(definitions(), QStringLiteral("Jaki raport wybierasz ?"))) return;
    RunReport(int(definitions().value(QStringLiteral("KLUCZ")).toInt()));
}

// Clears the old result before anything can stop the run, so a refusal, a cancelled prompt or a
// failed query leaves an empty grid and not the rows of another report.
void TfmDowolnyRaport::RunReport(int key) {
    core::Globals& g = core::g();
    clearResult();
    // The definition is read again by key with the user's rights, so the row picked in the list is
    // not relied on for either its text or the permission.
    const std::optional<Definition> d =
        ReadAllowedDefinition(core::dmBazaFB().IBDatabaseZORV(), key, g.UserId, g.IsAdministrator);
    if (!d || !ConfirmChangedText(core::dmBazaFB(), key, d->TRESC, false)) return;
    current_ = *d;
    // Left for windows outside this one, in upper case; closeEvent empties them.
    g.PickResult = current_.GRUPOWANIE.toUpper();
    g.SharedText3 = current_.POLA_PODSUMY2.toUpper();
    // Answers and context are made anew for each run. They are kept in members because the title,
    // the printout and the chart expand the same macros later.
    values_ = PromptValues{};
    context_ = CurrentContext();
    // Text colour code of subtotal rows: it is handed to BuildSubtotals and used by rowTextColor
    // for rows with TSUM = 1.
    colour_ = 13;
    WindowPrompter prompter;
    if (!AskPrompts(current_.TRESC, context_, prompter, values_)) return;
    const BuiltStatement built = BuildStatement(current_.TRESC, values_, context_);
    {
        core::WaitNote note(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool opened = result_.Open(core::dmBazaFB(), built.sql, built.params);
        // The cursor is restored and the note closed before the result is tested, so a failed
        // opening does not leave them on the screen.
        QApplication::restoreOverrideCursor();
        note.close();
        if (!opened) return;
    }
    const bool hasTemp = schema::hasDmBazaFBTemp();
    // The setting has the form "pivot field;value field". For "miesiac;kwota " the semicolon is at
    // 7, so the fields are MIESIAC and KWOTA. The split is at the first semicolon, and at most 50
    // characters after it are used. Without a semicolon there is no pivot.
    if (current_.POLA_PRZESTAW.contains(u';') && hasTemp) {
        const qsizetype semi = current_.POLA_PRZESTAW.indexOf(u';');
        BuildPivot(result_, schema::dmBazaFBTemp(), g.UserId, current_.POLA_PRZESTAW.left(semi).toUpper(),
                   current_.POLA_PRZESTAW.mid(semi + 1).left(50).trimmed().toUpper());
    }
    // Comes after the pivot, so the subtotals are built on the result as the pivot left it.
    // Swapping the two would pivot the subtotal rows along with the data.
    if (!current_.POLA_PODSUMY.trimmed().isEmpty() && hasTemp && result_.dataSet().active())
        BuildSubtotals(result_, schema::dmBazaFBTemp(), g.UserId, current_.POLA_PODSUMY, colour_);
    showResult();
}

void TfmDowolnyRaport::showResult() {
    data::DataSet& ds = result_.dataSet();
    const bool open = ds.active();
    // Looks are parsed before the columns are built from them; LookDelegate uses the same list
    // when painting.
    looks_ = ParseColumnLooks(current_.PROPERTY);
    applyColumnLooks();
    aChart_->setVisible(open && !current_.POLA_WYKRESU.trimmed().isEmpty());
    aPivot_->setVisible(open);
    btnSaveWidths_->setVisible(open);
    btnWydruk_->setEnabled(open);
    btnXLS_->setEnabled(open);
    title_->setText(ExpandTitle(current_.TYTUL, values_, context_));
}

// Rebuilds all grid columns from the data set and looks_. It has to follow each change of fields
// or looks, since setColumns replaces the former titles, widths and colours. A field without an
// entry in looks_ keeps its name as the title.
void TfmDowolnyRaport::applyColumnLooks() {
    data::DataSet& ds = result_.dataSet();
    QList<widgets::GridColumn> columns;
    if (ds.active()) {
        for (int i = 0; i < ds.fieldCount(); ++i) {
            const QString name = ds.field(i).name;
            widgets::GridColumn c(name);
            // Hidden columns stay in the list, so the column numbers of the grid still match the
            // field numbers.
            c.visible = !hiddenField(name.trimmed().toUpper());
            for (const ColumnLook& l : looks_)
                if (l.field == name.trimmed().toUpper()) {
                    // A heading makes a two-line title: "Sprzedaż" with the caption "Netto" puts
                    // "Netto" on the second line.
                    c.title = l.heading.isEmpty() ? l.caption : l.heading + u'\n' + l.caption;
                    c.width = l.width;
                    c.color = ColorOfNumber(l.background);
                }
            columns << c;
        }
    }
    grid_->setColumns(columns);
}

namespace {
// Gives -1 both for a closed data set and for a missing field, as reports need not have the
// steering columns.
int fieldAt(const data::DataSet& ds, const char* name) {
    return ds.active() ? ds.fieldIndex(QString::fromLatin1(name)) : -1;
}
} // namespace

// A row is bold when it is a subtotal (TSUM = 1) or has a TKOLOR code above 0. The const_cast is
// there because dataSet() is not const; nothing is changed.
bool TfmDowolnyRaport::rowBold(int row) const {
    data::DataSet& ds = const_cast<ReportResult&>(result_).dataSet();
    const int sum = fieldAt(ds, "TSUM");
    if (sum >= 0 && ds.valueAt(row, sum).toInt() == 1) return true;
    const int font = fieldAt(ds, "TKOLOR");
    return font > 0 && ds.valueAt(row, font).toInt() > 0;
}

// TSUM is tested first, so a subtotal keeps the subtotal colour even if its TKOLOR is set. An
// invalid QColor means the row has no colour of its own, and LookDelegate then leaves the column's
// colour alone.
QColor TfmDowolnyRaport::rowTextColor(int row) const {
    data::DataSet& ds = const_cast<ReportResult&>(result_).dataSet();
    const int sum = fieldAt(ds, "TSUM");
    if (sum >= 0 && ds.valueAt(row, sum).toInt() == 1) return core::ColorFromCode(colour_);
    const int font = fieldAt(ds, "TKOLOR");
    if (font > 0) {
        const qint64 code = ds.valueAt(row, font).toInt();
        if (code > 0) return core::ColorFromCode(int(code));
    }
    return {};
}

// Works like rowTextColor but from TKOLORT alone; a subtotal row gets no special background here.
QColor TfmDowolnyRaport::rowBackground(int row) const {
    data::DataSet& ds = const_cast<ReportResult&>(result_).dataSet();
    const int back = fieldAt(ds, "TKOLORT");
    if (back > 0) {
        const qint64 code = ds.valueAt(row, back).toInt();
        if (code > 0) return core::ColorFromCode(int(code));
    }
    return {};
}

void TfmDowolnyRaport::btnWydrukClick() {
    if (!result_.dataSet().active()) return;
    core::Globals& g = core::g();
    // Both globals must be set before the print window opens. The title is expanded with the
    // answers of the last run, so it fits the rows in the grid.
    g.InfoMessage = ExpandTitle(current_.TYTUL, values_, context_);
    g.FormCommand = QStringLiteral("DOWRAP");
    printing::TfmQryWydruk::XPokaz(*grid_);
}

void TfmDowolnyRaport::btnXLSClick() {
    if (!result_.dataSet().active()) return;
    // The proposed file name goes through a global too, so it is set before the export window is
    // shown.
    core::g().ExportFileName = QStringLiteral("Raport.xls");
    ui::TfmNowyXLS::Pokaz(result_.dataSet());
}

void TfmDowolnyRaport::SortByColumn(int column) {
    if (!result_.dataSet().active()) return;
    try {
        // The qualified name calls the grid helper; without it the member would be found instead.
        widgets::SortByColumn(result_.dataSet(), column, *grid_);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
    // Sorting goes through the data set and the grid, so the titles, widths and colours are put
    // back afterwards, also when sorting ended with a message.
    applyColumnLooks();
}

void TfmDowolnyRaport::ShowChart() {
    // The chart window opens only if FillChart reports that it had something to draw.
    if (FillChart(result_.dataSet(), current_.POLA_WYKRESU,
                  ExpandChartTitle(current_.TYTUL, values_, context_)))
        ui::TfmGrafika1::pokaz();
}

// Pivots the shown result by two fields the user picks, without touching the definition. It works
// on the rows already fetched, so the query is not run again and no prompts appear.
void TfmDowolnyRaport::AskPivotFields() {
    data::DataSet& ds = result_.dataSet();
    if (!ds.active() || !schema::hasDmBazaFBTemp()) return;
    QStringList names;
    for (int i = 0; i < ds.fieldCount(); ++i)
        names << ds.field(i).name.trimmed().toUpper();
    QString pivot;
    ui::PickFromList(names, QString(), QStringLiteral("Które pole przestawiamy ?"), pivot);
    // An empty name means nothing was picked, and the result stays as it is; the same holds for
    // the value field below.
    if (pivot.isEmpty()) return;
    // The pivot field is taken off the list so that it cannot be chosen as its own value.
    names.removeAll(pivot);
    QString value;
    ui::PickFromList(names, QString(), QStringLiteral("Pole \"wartość\" dla pola ") + pivot, value);
    if (value.isEmpty()) return;
    // The action stays hidden after this pivot until showResult offers it again for the next
    // report.
    aPivot_->setVisible(false);
    BuildPivot(result_, schema::dmBazaFBTemp(), core::g().UserId, pivot, value);
    applyColumnLooks();
    aPivot_->setVisible(false);
}

// Edits the look of one column in memory; SaveColumnProperties is what writes it to the
// definition. An index outside the grid, such as -1 for no selection, is ignored.
void TfmDowolnyRaport::ColumnProperties(int column) {
    if (column < 0 || column >= grid_->columnCount()) return;
    const QString field = grid_->column(column).fieldName.trimmed().toUpper();
    ColumnLook* look = nullptr;
    for (ColumnLook& l : looks_)
        if (l.field == field) look = &l;
    // A column without a look gets one with its present title and a white background. The pointer
    // is taken after push_back, which may move the elements of the vector.
    if (!look) {
        ColumnLook l;
        l.field = field;
        l.caption = grid_->column(column).title.isEmpty() ? grid_->column(column).fieldName
                                                          : grid_->column(column).title;
        l.background = NumberOfColor(QColor(Qt::white));
        looks_.push_back(l);
        look = &looks_.back();
    }
    // A width dragged by hand lives only in the view. It is copied into the look first, or
    // applyColumnLooks would set the old one again.
    look->width = grid_->view()->columnWidth(column);
    TfmKolumnaProperty dialog(LookTitle(*look), look->background, look->font.value_or(0), look->bold, this);
    if (core::interaction().execModal(dialog) != QDialog::Accepted) return;
    SetLookTitle(*look, dialog.title());
    look->background = dialog.background();
    look->font = dialog.fontColour();
    look->bold = dialog.bold();
    applyColumnLooks();
}

// Writes the looks of all grid columns, hidden ones included, to the definition. Nothing is saved
// without a stored definition (KLUCZ above 0) and an open result.
void TfmDowolnyRaport::SaveColumnProperties() {
    if (current_.KLUCZ <= 0 || !result_.dataSet().active()) return;
    std::vector<ColumnLook> out;
    for (int c = 0; c < grid_->columnCount(); ++c) {
        const widgets::GridColumn& col = grid_->column(c);
        ColumnLook l;
        l.field = col.fieldName.trimmed().toUpper();
        l.caption = col.fieldName;
        l.background = NumberOfColor(QColor(Qt::white));
        l.font = 0;
        for (const ColumnLook& k : looks_)
            if (k.field == l.field) l = k;
        l.width = grid_->view()->columnWidth(c);
        out.push_back(l);
    }
    const QString text = WriteColumnLooks(out);
    SaveColumnLooks(current_.KLUCZ, text);
    // The copy in memory follows the saved text, as showResult parses its looks from current_.
    current_.PROPERTY = text;
}

// The 0 is only a filler for the key, which mode 1 does not read. A return of 0 means nothing was
// saved, and the list is then left alone.
void TfmDowolnyRaport::btnNowyClick() {
    const int lp = TfmDefRapDow::Pokaz(1, 0, kind_);
    if (lp > 0) RefreshDefinitions(lp);
}

void TfmDowolnyRaport::btnPoprawClick() {
    if (!definitions().active() || definitions().isEmpty()) return;
    const int lp = TfmDefRapDow::Pokaz(2, int(definitions().value(QStringLiteral("KLUCZ")).toInt()), kind_);
    if (lp > 0) RefreshDefinitions(lp);
}

// Mode 3 opens the script of the current definition. The editor returns that definition's LP after
// running it, so the reload comes back to the same row.
void TfmDowolnyRaport::btnProceduryClick() {
    if (!definitions().active() || definitions().isEmpty()) return;
    const int lp = TfmDefRapDow::Pokaz(3, int(definitions().value(QStringLiteral("KLUCZ")).toInt()), kind_);
    if (lp > 0) RefreshDefinitions(lp);
}

void TfmDowolnyRaport::btnKasujClick() {
    if (!definitions().active() || definitions().isEmpty()) return;
    if (!core::interaction().confirm(QStringLiteral("Skasować ten rekord: "))) return;
    // The key has to be read before the list is closed, as there is no current row afterwards. The
    // list is closed for the deletion and opened again by RefreshDefinitions.
    const int key = int(definitions().value(QStringLiteral("KLUCZ")).toInt());
    definitions_.Close();
    DeleteDefinition(key);
    RefreshDefinitions(0);
}

void TfmDowolnyRaport::btnOperatorClick() {
    if (!definitions().active() || definitions().isEmpty()) return;
    // Key and LP are read up front: the key selects the rights row, the LP finds the definition
    // again after the reload.
    const int key = int(definitions().value(QStringLiteral("KLUCZ")).toInt());
    const int lp = int(definitions().value(QStringLiteral("LP")).toInt());
    try {
        fb::Transaction tr(core::dmBazaFB().IBDatabaseZORV());
        data::DataSet row;
        OpenRightsRow(row, tr, key);
        if (row.isEmpty()) return;
        // The window is opened by name and gets the address of the local data set as a void
        // pointer. It must be done with the row when this call returns, because row is closed and
        // the transaction committed right after.
        core::OpenMenuWindow(QStringLiteral("PokazfmNadOper"),
                             {QVariant::fromValue(static_cast<void*>(&row)),
                              QStringLiteral("Przydzial operatorów do raportu"),
                              row.value(QStringLiteral("TYTUL")).toString().trimmed()});
        row.close();
        tr.commit();
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
    RefreshDefinitions(lp);
}

// Copies a definition within this database under a number the user confirms. A cancelled box or
// text that is no integer ends it without a copy.
void TfmDowolnyRaport::CopyDefinition() {
    core::Globals& g = core::g();
    data::DataSet list;
    fb::Transaction tr(core::dmBazaFB().IBDatabaseZORV(), fb::ReadOnlyOptions());
    OpenDefinitionList(list, tr, kind_, g.UserId, true);
    if (!ui::PickRecord(list, QStringLiteral("Ktorą definicję przekopiować ?"))) return;
    // The row is taken over into a Definition of its own, so the list and its transaction can end
    // before the user is asked for the number and no transaction stays open meanwhile.
    const Definition source = DefinitionOfRow(list);
    list.close();
    tr.end();
    const std::optional<QString> number = core::interaction().inputBox(
        QStringLiteral("Jaki nadać numer definicji ?"), QStringLiteral("Numer definicji"),
        QString::number(NextNumber(core::dmBazaFB().IBDatabaseZORV(), kind_)));
    if (!number) return;
    bool ok = false;
    const int lp = number->trimmed().toInt(&ok);
    if (!ok) return;
    if (InsertCopy(source, kind_, lp)) RefreshDefinitions(lp);
}

// Copies a definition of the same kind from another database into this one. Cancelling any of the
// questions ends it with nothing written.
void TfmDowolnyRaport::CopyFromOtherDatabase() {
    // This local name does not hide the namespace in ui::PickRecord below, since a name before ::
    // is looked up only among namespaces and types.
    core::Interaction& ui = core::interaction();
    const std::optional<QString> name = ui.inputBox(
        QStringLiteral("Nazwa bazy ?"), QStringLiteral("Nazwa bazy (IP:sciezka\\nazwa)"), lastOtherDatabase_);
    if (!name || name->trimmed().isEmpty()) return;
    // The database name is remembered and proposed next time; the user name and password live only
    // in this call.
    lastOtherDatabase_ = *name;
    const std::optional<QString> user =
        ui.inputBox(QStringLiteral("Użytkownik bazy"), QStringLiteral("Nazwa użytkownika"), QString());
    if (!user) return;
    const std::optional<QString> password =
        ui.passwordBox(QStringLiteral("Hasło"), QStringLiteral("Hasło użytkownika"));
    if (!password) return;
    OtherDatabase other;
    if (!other.Open(name->trimmed(), *user, *password)) return;
    data::DataSet& list = other.dataSet();
    Definition source;
    try {
        other.OpenList(kind_);
        if (!ui::PickRecord(list, QStringLiteral("Ktorą definicję przekopiować ?"))) return;
        // Filled inside the try but declared outside it, because the copy is written after the
        // other database is closed.
        source = DefinitionOfRow(list);
        list.close();
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        ui.message(core::ErrorText(e));
        return;
    }
    // Closed before the number is asked for, so the other connection is not held while the user
    // thinks. list refers to its data set and must not be used from here on.
    other.Close();
    const std::optional<QString> number = ui.inputBox(
        QStringLiteral("Pod jakim numerem skopiować ?"), QStringLiteral("Jaki nadać numer definicji "),
        QString::number(NextNumber(core::dmBazaFB().IBDatabaseZORV(), kind_)));
    if (!number) return;
    bool ok = false;
    const int lp = number->trimmed().toInt(&ok);
    if (!ok) return;
    if (InsertCopy(source, kind_, lp)) RefreshDefinitions(lp);
}

} // namespace sqlreports
