/*
 * A modal list in which the user marks rows of the caller's data set; the lookup values of the
 * chosen rows are left in ChosenValues of the database module. The globals PickListQuery,
 * LookupField, ChoiceContext and FormCommand steer it and must be set before construction. Marks
 * belong to the rows on screen, so a filter, or a sort while the filter panel is shown, first
 * turns them into chosen values and then reopens the query; Wybierz adds the marks that are left.
 * In the mode QUERYLISTA the original SQL is kept as the base for filters and for the panel of
 * earlier choices, and lists of groups or customers can be loaded from and saved to named sets.
 */
#include "ui/fNewWybZlisty.h"

#include "base/interaction/Interaction.h"
#include "base/types/Money.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/lookups/ChoiceSets.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/OwnedList.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridSort.h"
#include "platform/widgets/PickListKeys.h"
#include "ui/DBSzukanie.h"
#include "ui/ListFilter.h"
#include "ui/fWyborRekordu.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ui {

namespace {

// A reference to the shared list, not a copy: what is changed through it is what the caller reads
// after the dialog closes.
QStringList& chosen() {
    return core::dmBazaFB().ChosenValues;
}

// Keeps the order of first choice and drops repeats, so a row marked again after a filter adds
// nothing.
void addChosen(const QString& v) {
    if (!chosen().contains(v)) chosen() << v;
}

} // namespace

// Builds the widgets, opens or rewinds the data set, builds the columns from its fields and then
// adapts the window to the mode. The fields are known only once the query is open, so the columns
// can't be made earlier. The data set stays the caller's and must outlive the window.
TfmNewWybZlisty::TfmNewWybZlisty(data::DataSet& ds, QWidget* parent, const QString& title)
    : QDialog(parent), ds_(ds) {
    setObjectName(QStringLiteral("TfmNewWybZlisty"));
    setWindowTitle(QStringLiteral("Dokonaj wyboru"));
    auto* lay = new QVBoxLayout(this);
    panelFiltr_ = new QWidget(this);
    panelFiltr_->setObjectName(QStringLiteral("PanelFiltr"));
    auto* fl = new QHBoxLayout(panelFiltr_);
    lbFiltr_ = new QLabel(QStringLiteral("Warunek"), panelFiltr_);
    edFiltr_ = new QLineEdit(panelFiltr_);
    edFiltr_->setObjectName(QStringLiteral("edFiltr"));
    fl->addWidget(lbFiltr_);
    fl->addWidget(edFiltr_);
    panelFiltr_->hide();
    lay->addWidget(panelFiltr_);
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid11"));
    grid_->setReadOnly(true);
    lay->addWidget(grid_);
    auto* row = new QHBoxLayout;
    struct B {
        const char* name;
        const char* caption;
    };
    for (const B& b : {B{"btnZaznacz", "Z&aznacz "}, B{"btnOdznacz", "&Odznacz"}, B{"btnWybierz", "&Wybierz"},
                       B{"btnSzukaj", "&Szukaj"}, B{"btnZamknij", "&Zamknij"}}) {
        auto* p = widgets::button(this, QString::fromUtf8(b.caption), b.name);
        // Without this a button of the dialog could react to Enter, which belongs to the list and
        // the filter edit here.
        p->setAutoDefault(false);
        row->addWidget(p);
    }
    // The sum of the marked rows and the legend of exported rows, both hidden until the list asks for them.
    gbSuma_ = new QGroupBox(QStringLiteral("Suma ilości"), this);
    gbSuma_->setObjectName(QStringLiteral("gbSuma"));
    auto* sumLay = new QHBoxLayout(gbSuma_);
    edSuma_ = new QLineEdit(gbSuma_);
    edSuma_->setObjectName(QStringLiteral("edSuma"));
    edSuma_->setReadOnly(true);
    edSuma_->setAlignment(Qt::AlignRight);
    sumLay->addWidget(edSuma_);
    gbSuma_->hide();
    row->addWidget(gbSuma_);
    legend_ = new QWidget(this);
    legend_->setObjectName(QStringLiteral("Legenda"));
    auto* legendLay = new QHBoxLayout(legend_);
    auto* sample = new QLabel(legend_);
    sample->setFixedSize(16, 16);
    sample->setStyleSheet(QStringLiteral("background: red"));
    legendLay->addWidget(sample);
    legendLay->addWidget(new QLabel(QStringLiteral("Eksportowano do SWR"), legend_));
    legend_->hide();
    row->addWidget(legend_);
    lay->addLayout(row);
    // The buttons are found by the object names given in the table above; a name changed there
    // must be changed here too, or findChild returns null.
    connect(findChild<QPushButton*>(QStringLiteral("btnZaznacz")), &QPushButton::clicked, this, [this] {
        MarkAll(true);
        UpdateSum();
    });
    connect(findChild<QPushButton*>(QStringLiteral("btnOdznacz")), &QPushButton::clicked, this, [this] {
        MarkAll(false);
        UpdateSum();
    });
    connect(findChild<QPushButton*>(QStringLiteral("btnWybierz")), &QPushButton::clicked, this,
            &TfmNewWybZlisty::Wybierz);
    connect(findChild<QPushButton*>(QStringLiteral("btnSzukaj")), &QPushButton::clicked, this,
            &TfmNewWybZlisty::Search);
    connect(findChild<QPushButton*>(QStringLiteral("btnZamknij")), &QPushButton::clicked, this,
            &QDialog::reject);

    // The rows chosen before, in a panel of their own.
    panelEarlier_ = new QGroupBox(QStringLiteral("Pozycje wcześniej wybrane"), this);
    panelEarlier_->setObjectName(QStringLiteral("PanelWybrane"));
    auto* earlierLay = new QVBoxLayout(panelEarlier_);
    gridEarlier_ = new widgets::DBGrid(panelEarlier_);
    gridEarlier_->setObjectName(QStringLiteral("DBGridWybrane"));
    gridEarlier_->setReadOnly(true);
    earlierLay->addWidget(gridEarlier_);
    panelEarlier_->hide();
    lay->addWidget(panelEarlier_);
    // The earlier choices have a data set of their own, so showing them moves neither the cursor
    // nor the marks of the main list. It must exist before EarlierChosen() is called on the next
    // line.
    earlier_ = std::make_unique<data::OwnedList>(core::dmBazaFB().IBDatabaseZORV());
    gridEarlier_->setDataSet(&EarlierChosen());
    // The filter sits on the inner view, since that is the object eventFilter compares with for
    // Delete and the loss of focus.
    gridEarlier_->view()->installEventFilter(this);

    pm1_ = new QMenu(this);
    pm1_->setObjectName(QStringLiteral("PM1"));
    QAction* earlierItem =
        pm1_->addAction(QStringLiteral("Pokaż wcześniej wybrane"), this, &TfmNewWybZlisty::ShowEarlierChosen);
    earlierItem->setObjectName(QStringLiteral("PokazWczesniejWybrane"));

    // Creation.
    core::Globals& g = core::g();
    const QString mode = g.PickListQuery;
    // In these two modes, and for a data set that isn't a query, the rows are taken as the caller
    // prepared them and only rewound. Other queries are closed and opened again to get fresh rows.
    if (mode == u"QUERYLISTADOWOLNA" || mode == u"QUERYLISTA3" || !ds.isQuery()) {
        if (ds.active()) ds.first();
    } else {
        ds.close();
        ds.open();
    }
    ds.unmarkAll(); // the marks belong to this window
    QList<widgets::GridColumn> cols;
    // The tick column has no field name. It is always grid column 0, which SortByColumn and the
    // loops over titles rely on.
    widgets::GridColumn tick(QString(), QStringLiteral("Wybrac"));
    tick.tick = true;
    cols << tick;
    static const QStringList hidden{QStringLiteral("WYBOR"), QStringLiteral("NR_PACZKI"),
                                    QStringLiteral("KIERSORT"), QStringLiteral("KLUCZ")};
    for (int i = 0; i < ds.fieldCount(); ++i) {
        // Names are compared in upper case, so the spelling in the query doesn't matter. Hidden
        // fields stay in the data set, hence a grid column number and a field number can differ.
        const QString f = ds.field(i).name.toUpper();
        if (hidden.contains(f)) continue;
        if (f == u"KIERUNEK" || f == u"KIERPOB" || f == u"SYM_WAL") ds.field(i).displayWidth = 8;
        if (f == u"RODZ_DOK") ds.field(i).displayWidth = 6;
        cols << widgets::GridColumn(ds.field(i).name, f);
    }
    grid_->setDataSet(&ds);
    grid_->setColumns(cols);
    connect(grid_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfmNewWybZlisty::SortByColumn);
    // A Qt view gets a new selection model when its model is set, so this is connected after the
    // grid has received its data set.
    connect(grid_->view()->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            &TfmNewWybZlisty::SelectedColumnChanged);
    connect(grid_->view(), &QAbstractItemView::clicked, this, &TfmNewWybZlisty::UpdateSum);
    // Enter on the list steps to the next row (marking is the list's choice).
    widgets::InstallPickListKeys({.list = grid_->view(),
                                  .search = edFiltr_,
                                  .choose =
                                      [this] {
                                          ds_.next();
                                          UpdateSum();
                                      },
                                  .find = [this](const QString& text) { ApplyFilter(text); }});

    // Show.
    chosen().clear();
    if (g.ChoiceContext == u"WYB_FADOPP1")
        setWindowTitle(QStringLiteral("Do których faktur dobrać przedpłaty ?"));
    else if (g.ChoiceContext == u"WYB_FADOPP2")
        setWindowTitle(QStringLiteral("Które przedpłaty wybierasz ?"));
    else if (g.ChoiceContext == u"LOG_TBL")
        setWindowTitle(QStringLiteral("Dla których pól założyć śledzenie poprawek"));
    else if (g.FormCommand == u"KASNOTEODS")
        setWindowTitle(QStringLiteral("Które dni wykasować ?"));
    // UpdateSum works only while this box is shown, so in other contexts marking rows costs no
    // summing.
    if (g.ChoiceContext == u"WYB_FADOPP2") {
        gbSuma_->setTitle(QStringLiteral("Suma wartosci"));
        gbSuma_->show();
    }
    // The caption comes with the call: a report's title left in the shared
    // message text by an earlier window says nothing about this choice.
    if (!title.isEmpty()) setWindowTitle(title);
    searchField_ = ds.fieldCount() > 0 ? ds.field(0).name : QString();
    if (core::MarksExportedRows() && ds.fieldIndex(QStringLiteral("WCZYTANO")) > 0) {
        legend_->show();
        grid_->model()->setRowTextColor([](const data::DataSet& d, int r) {
            return d.valueAt(r, d.fieldIndex(QStringLiteral("WCZYTANO"))).toInt() == 1 ? QColor(Qt::red)
                                                                                       : QColor();
        });
    }
    if (mode == u"QUERYLISTA") {
        // Filters are built from this untouched copy, so a new condition replaces the former one
        // instead of adding to it.
        keptSql_ = ds.sql();
        // The filter panel needs a line starting with WHERE, as that is where a condition can be
        // put. The kind of set follows from the table named in the SQL: a line with GRUPYAS gives
        // YG, one with FROM KARTOD gives YK. If both occur, the later line wins, and within one
        // line YK does.
        for (const QString& line : keptSql_) {
            if (line.trimmed().startsWith(QStringLiteral("WHERE"), Qt::CaseInsensitive)) panelFiltr_->show();
            if (line.contains(QStringLiteral("GRUPYAS"), Qt::CaseInsensitive))
                setType_ = QStringLiteral("YG");
            if (line.contains(QStringLiteral("FROM KARTOD"), Qt::CaseInsensitive))
                setType_ = QStringLiteral("YK");
        }
        if (!setType_.isEmpty()) {
            const bool groups = setType_ == u"YG";
            pm1_->addAction(groups ? QStringLiteral("Wczytaj grupy z zestawu")
                                   : QStringLiteral("Wczytaj kontrahentów z zestawu"),
                            this, &TfmNewWybZlisty::LoadSet);
            pm1_->addAction(groups ? QStringLiteral("Zapamiętaj wybrane grupy w zestawie")
                                   : QStringLiteral("Zapamiętaj wybranych kontrahentów w zestawie"),
                            this, &TfmNewWybZlisty::SaveSet);
            if (groups)
                pm1_->addAction(QStringLiteral("Wykasuj niepotrzebny zestaw"), this,
                                &TfmNewWybZlisty::DeleteSet);
            // A list of groups keeps its choices in sets, not in the panel of earlier choices.
            earlierItem->setVisible(!groups);
        }
        // The menu is attached in this mode only, since its entries depend on keptSql_ and
        // setType_ filled above.
        grid_->setPopupMenu(pm1_);
    }
    grid_->setSelectedIndex(0);
    // Called directly so that the label and the edit suit the first column even if no change of
    // column was signalled.
    SelectedColumnChanged();
    grid_->setFocus();
}

// The search starts with the field of the last clicked header, or with the first field if no
// column was clicked yet.
bool TfmNewWybZlisty::Search() {
    TDBSzukanie search(this);
    search.setDataSet(&ds_);
    search.setDBGrid(grid_);
    search.setDefaultField(searchField_);
    const bool found = search.Execute();
    grid_->setFocus();
    return found;
}

// Sums ILE_ZOSTALO over the marked rows. Values are read by row number, so the cursor stays where
// it is. Visibility is asked relative to the dialog, which works before the window itself is on
// screen.
void TfmNewWybZlisty::UpdateSum() {
    if (!gbSuma_->isVisibleTo(this) || ds_.fieldIndex(QStringLiteral("ILE_ZOSTALO")) < 0) return;
    core::Money sum;
    const int f = ds_.fieldIndex(QStringLiteral("ILE_ZOSTALO"));
    // The loop runs to fetchedCount(), so all rows are fetched first; otherwise the sum would
    // cover just the part loaded so far.
    ds_.fetchAll();
    for (int r = 0; r < ds_.fetchedCount(); ++r)
        if (ds_.isMarkedAt(r)) sum = sum + ds_.valueAt(r, f).toMoney();
    edSuma_->setText(data::formatNumber(sum.toDecimal(), QStringLiteral("### ### ### ##0.00")));
}

// On the tick column the field name is empty, so the edit is hidden: there is nothing to filter
// on. The typed text is dropped on every change of column, because it was meant for the former
// field.
void TfmNewWybZlisty::SelectedColumnChanged() {
    const QString field = grid_->selectedField();
    lbFiltr_->setText(QStringLiteral("FILTR: ") + field);
    edFiltr_->clear();
    edFiltr_->setVisible(!field.isEmpty());
}

// Turns the chosen values into a condition with parameters. With an integer field KOD and the
// values 12 and 15 it gives KOD=:CH0 OR KOD=:CH1, with CH0 = 12 and CH1 = 15. The key is the first
// name of LookupField, so "KOD;NAZWA" means KOD, and with no name it is the first field. The
// result is empty if the field is missing, the name isn't plain or no value could be used.
data::FieldFilter TfmNewWybZlisty::ChosenValuesCondition() const {
    const core::Globals& g = core::g();
    QString keyField = g.LookupField.section(u';', 0, 0).trimmed();
    if (keyField.isEmpty() && ds_.fieldCount() > 0) keyField = ds_.field(0).name;
    const int f = ds_.fieldIndex(keyField);
    // The qualified name goes into the SQL, while the kind of the value is still looked up by the
    // plain key field.
    QString column = g.LookupFieldQualified.isEmpty() ? keyField : g.LookupFieldQualified;
    data::FieldFilter out;
    // The column is written into the condition: only plain names pass.
    auto plain = [](const QString& name) {
        try {
            core::checkedIdentifier(name);
            return true;
        } catch (const std::invalid_argument&) {
            return false;
        }
    };
    // For K.KOD both the alias K and the field KOD are checked; a name without a dot is simply
    // checked twice.
    if (f < 0 || !plain(column.section(u'.', -1)) || !plain(column.section(u'.', 0, 0))) return out;
    const data::FieldKind kind = ds_.field(f).kind;
    QStringList terms;
    for (const QString& v : chosen()) {
        fb::Value value;
        if (data::isTextKind(kind))
            value = fb::Value(v);
        else if (data::isIntegerKind(kind))
            value = fb::Value(v.trimmed().toLongLong());
        else if (data::isNumericKind(kind))
            value = fb::Value(v.trimmed().toDouble());
        else
            continue; // values of other kinds are left out
        // Numbered by the terms made so far, not by the position in the list, so skipped values
        // leave no gap and each name matches its parameter.
        const QString param = QStringLiteral("CH%1").arg(terms.size());
        terms << column + QStringLiteral("=:") + param;
        out.params << std::make_pair(param, value);
    }
    out.condition = terms.join(QStringLiteral(" OR "));
    return out;
}

data::DataSet& TfmNewWybZlisty::EarlierChosen() {
    return earlier_->dataSet();
}

// Repeats the original query narrowed to the chosen values. A line WHERE A=1 becomes WHERE A=1 AND
// (KOD=:CH0 OR KOD=:CH1); without the brackets the OR would let in rows that fail A=1. With no
// values or no condition it returns at once and leaves the panel as it was.
void TfmNewWybZlisty::ShowEarlierChosen() {
    if (chosen().isEmpty()) return;
    const data::FieldFilter condition = ChosenValuesCondition();
    if (condition.isEmpty()) return;
    QStringList lines;
    for (const QString& line : keptSql_)
        lines << (line.contains(QStringLiteral("WHERE"), Qt::CaseInsensitive)
                      ? line + QStringLiteral(" AND (") + condition.condition + u')'
                      : line);
    // The list of earlier choices is only a help: a refusal shows nothing.
    if (!earlier_->open(lines.join(u'\n'), condition.params)) return;
    panelEarlier_->show();
    gridEarlier_->setFocus();
}

// Takes the current row of the panel out of the chosen values; despite the wording of the
// question, no record in the database is deleted.
void TfmNewWybZlisty::RemoveEarlierChosen() {
    if (!EarlierChosen().active() || EarlierChosen().isEmpty()) return;
    if (!core::interaction().confirm(QStringLiteral("Skasować ten rekord: "))) return;
    QString keyField = core::g().LookupField.section(u';', 0, 0).trimmed();
    if (keyField.isEmpty() && EarlierChosen().fieldCount() > 0) keyField = EarlierChosen().field(0).name;
    if (EarlierChosen().fieldIndex(keyField) < 0) return;
    const fb::Value v = EarlierChosen().value(keyField);
    const QString text = v.toString().trimmed();
    // Both sides are trimmed, because padding from the database would otherwise keep equal values
    // apart.
    chosen().removeIf([&](const QString& c) { return c.trimmed() == text; });
    // Reruns the query without the removed value. After the last one it returns early and would
    // leave the old row on view, so the panel is hidden here.
    ShowEarlierChosen();
    if (chosen().isEmpty()) panelEarlier_->hide();
}

bool TfmNewWybZlisty::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (o == gridEarlier_->view() && k->key() == Qt::Key_Delete) {
            RemoveEarlierChosen();
            return true;
        }
    } else if (e->type() == QEvent::FocusOut && o == gridEarlier_->view()) {
        panelEarlier_->hide();
    }
    return QDialog::eventFilter(o, e);
}

// Clears the lookup and the mode so that the next list doesn't inherit them; a caller must set
// them again for each window. The grid is a child widget, destroyed after this body, so it lets go
// of the caller's data set first.
TfmNewWybZlisty::~TfmNewWybZlisty() {
    core::Globals& g = core::g();
    g.LookupField.clear();
    g.PickListQuery.clear();
    grid_->setDataSet(nullptr);
}

void TfmNewWybZlisty::MarkAll(bool on) {
    if (on)
        ds_.markAll();
    else
        ds_.unmarkAll();
}

// Moves the marks into the chosen values. Reading a value needs the cursor on its row, so the
// position is saved and restored; a negative bookmark means there was none. It must run while the
// marked rows are still open, that is before the SQL is changed.
void TfmNewWybZlisty::TakeMarks() {
    const QString lookup = core::g().LookupField;
    const auto saved = ds_.bookmark();
    for (data::DataSet::Bookmark b : ds_.markedRows()) {
        ds_.gotoBookmark(b);
        addChosen(LookupValue(ds_, lookup));
    }
    ds_.unmarkAll();
    if (saved >= 0) ds_.gotoBookmark(saved);
}

// With no marks and no values collected by earlier filters, the button counts as a cancel. Marks
// left in the current rows are added to the values already collected.
void TfmNewWybZlisty::Wybierz() {
    const core::Globals& g = core::g();
    const QList<data::DataSet::Bookmark> marked = ds_.markedRows();
    if (marked.isEmpty() && chosen().isEmpty()) {
        reject();
        return;
    }
    // In this mode the caller gets row bookmarks as numbers, not lookup values.
    if (g.PickListQuery == u"QUERYLISTADOWOLNA") {
        for (data::DataSet::Bookmark b : marked)
            chosen() << QString::number(b);
        accept();
        return;
    }
    for (data::DataSet::Bookmark b : marked) {
        ds_.gotoBookmark(b);
        // Here the marked rows are days to delete, and each is deleted at once after its own
        // question. The first refusal or database error ends the loop, but days already deleted
        // stay so and the dialog still closes as accepted.
        if (g.FormCommand == u"KASNOTEODS") {
            const QDate day = ds_.value(QStringLiteral("DATA")).toDate();
            const QString text = day.toString(QStringLiteral("dd.MM.yyyy"));
            if (!core::interaction().confirm(QStringLiteral("Skasować dzień ") + text)) break;
            try {
                core::dmBazaFB().DeleteInterestDay(g.RegisterKind == u"Z", day, text);
            } catch (const std::exception& e) {
                // Errors that don't come from the database are passed on to the caller.
                if (!core::IsDatabaseError(e)) throw;
                // Nothing of that day was deleted or logged; the days after it are left alone.
                core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
                break;
            }
        } else {
            addChosen(LookupValue(ds_, g.LookupField));
        }
    }
    accept();
}

// Each kept line containing WHERE is replaced as a whole. From the lines WHERE A=1 and AND B=2 the
// condition C=3 makes WHERE C=3 and AND B=2, so conditions that must survive a filter belong on
// lines of their own. An empty condition returns the original query.
QStringList TfmNewWybZlisty::currentSqlWithFilter(const QString& condition) const {
    QStringList lines;
    for (const QString& line : keptSql_)
        lines << (line.contains(QStringLiteral("WHERE"), Qt::CaseInsensitive) && !condition.isEmpty()
                      ? QStringLiteral("WHERE ") + condition
                      : line);
    return lines;
}

// Marks the rows whose key is among the values: groups by the text in GRUPA regardless of case,
// others by the number in KOD. Values without a row in the current list are passed over. The
// cursor ends up wherever the last search left it.
void TfmNewWybZlisty::markValues(const QStringList& values) {
    data::LocateOptions o;
    o.caseInsensitive = true;
    const bool groups =
        setType_ == u"YG" || (ds_.fieldIndex(QStringLiteral("GRUPA")) >= 0 && setType_ != u"YK");
    for (const QString& v : values) {
        const bool found = groups ? ds_.locate(QStringLiteral("GRUPA"), {fb::Value(v.trimmed())}, o)
                                  : ds_.locate(QStringLiteral("KOD"), {fb::Value(v.trimmed().toLongLong())});
        if (found) ds_.setMarked(true);
    }
}

// Order matters: the marks are taken from the old rows, the query is replaced and opened, and then
// the chosen groups are marked again.
void TfmNewWybZlisty::ApplyFilter(const QString& text) {
    const QString field = grid_->selectedField();
    if (field.isEmpty()) {
        core::interaction().message(QStringLiteral("Warunek należy określić na innym polu niż pole WYBRAĆ"));
        return;
    }
    TakeMarks();
    data::FieldFilter f = FilterOnField(ds_, field, text, QStringLiteral("="));
    const QString kept = keptSql_.join(u'\n');
    // If the kept query refers to the field through the alias G, the condition must too, or the
    // name could be ambiguous between joined tables. The 5 is the length of NAZWA; the same is
    // done for ASORT with the alias A.
    if (field.compare(QStringLiteral("NAZWA"), Qt::CaseInsensitive) == 0 &&
        kept.contains(QStringLiteral("G.NAZWA")))
        f.condition.replace(f.condition.indexOf(QStringLiteral("NAZWA")), 5, QStringLiteral("G.NAZWA"));
    if (field.compare(QStringLiteral("ASORT"), Qt::CaseInsensitive) == 0 &&
        kept.contains(QStringLiteral("A.ASORT")))
        f.condition.replace(f.condition.indexOf(QStringLiteral("ASORT")), 5, QStringLiteral("A.ASORT"));
    try {
        ds_.setSql(currentSqlWithFilter(f.condition));
        data::bind(ds_, f.params);
        ds_.open();
    } catch (const std::exception&) {
        ds_.setSql(keptSql_);
        ds_.open();
    }
    // The groups chosen before are marked again.
    if (ds_.fieldIndex(QStringLiteral("GRUPA")) >= 0) markValues(chosen());
    grid_->setSelectedIndex(0);
    grid_->setFocus();
}

// Sorts by rewriting the ORDER BY of the current query, so a filter stays in force. A query
// without ORDER BY is left as it is.
void TfmNewWybZlisty::SortByColumn(int gridColumn) {
    if (gridColumn <= 0 || gridColumn >= grid_->columnCount()) return; // the tick column sorts nothing
    // Done before the query is reopened, while the marked rows can still be read.
    if (panelFiltr_->isVisibleTo(this)) TakeMarks();
    const QString field = grid_->column(gridColumn).fieldName;
    searchField_ = field;
    // ORDER BY takes the position of the field in the query, counted from 1, not the grid column.
    // With the fields WYBOR, KOD and NAZWA, WYBOR is hidden, so KOD is grid column 1 but position
    // 2. An unknown field gives 0 and stops below.
    const int n = ds_.fieldIndex(field) + 1;
    const QString sql = ds_.sqlText();
    // The last ORDER BY is taken, as an earlier one may belong to an inner part of the query.
    // Everything after it is dropped, including a former DESC.
    const qsizetype at = sql.lastIndexOf(QStringLiteral("ORDER BY"), -1, Qt::CaseInsensitive);
    if (at < 0 || n <= 0) return;
    // The first click on a column sorts upwards, the second downwards, the third upwards again;
    // another column starts upwards.
    const bool descending = sortedColumn_ == gridColumn && ascending_;
    ds_.setSql(sql.left(at) + QStringLiteral("ORDER BY ") + QString::number(n) +
               (descending ? QStringLiteral(" DESC") : QString()));
    ds_.open();
    for (int i = 1; i < grid_->columnCount(); ++i) {
        widgets::GridColumn& c = grid_->column(i);
        QString t = c.title;
        // The old sign goes first, so +KOD becomes -KOD and not -+KOD, and columns no longer
        // sorted lose theirs.
        if (t.startsWith(u'+') || t.startsWith(u'-')) t.remove(0, 1);
        if (i == gridColumn) {
            c.color = descending ? widgets::SortDescendingColor() : widgets::SortAscendingColor();
            t.prepend(descending ? u'-' : u'+');
        } else {
            c.color = Qt::white;
        }
        c.title = t;
    }
    grid_->columnsChanged();
    grid_->setSelectedIndex(gridColumn);
    sortedColumn_ = gridColumn;
    ascending_ = !descending;
}

// The marks of the chosen set replace the present ones. TRESC holds one value per line. The title
// is remembered so that SaveSet can propose it.
void TfmNewWybZlisty::LoadSet() {
    data::OwnedList list(core::dmBazaFB().IBDatabaseZORV());
    core::OpenChoiceSets(list, setType_);
    data::DataSet& sets = list.dataSet();
    if (setType_ == u"YG" && sets.isEmpty()) return;
    if (!PickRecord(sets, QStringLiteral("Jaki zestaw wybierasz ?"))) return;
    lastSetTitle_ = sets.value(QStringLiteral("TYTUL")).toString();
    ds_.unmarkAll();
    markValues(sets.value(QStringLiteral("TRESC")).toString().split(u'\n', Qt::SkipEmptyParts));
}

// Saves the first field of the marked rows, not the lookup value. For groups the values chosen
// earlier are saved too and the chosen list grows accordingly: chosen A, B and marked B, C give A,
// B, C. For customers the set would hold just B, C.
void TfmNewWybZlisty::SaveSet() {
    const std::optional<QString> name = core::interaction().inputBox(
        QStringLiteral("Zestaw"), QStringLiteral("Jak nazwać zestaw ?"), lastSetTitle_);
    if (!name || ds_.markedCount() == 0) return;
    QStringList values;
    const auto saved = ds_.bookmark();
    for (data::DataSet::Bookmark b : ds_.markedRows()) {
        ds_.gotoBookmark(b);
        values << ds_.value(0).toString().trimmed();
    }
    if (saved >= 0) ds_.gotoBookmark(saved);
    QStringList all = chosen();
    for (const QString& v : values)
        if (!all.contains(v)) all << v;
    if (setType_ == u"YG") chosen() = all;
    core::SaveChoiceSet(setType_, *name, setType_ == u"YG" ? all : values);
}

void TfmNewWybZlisty::DeleteSet() {
    data::OwnedList list(core::dmBazaFB().IBDatabaseZORV());
    core::OpenChoiceSets(list, setType_);
    data::DataSet& sets = list.dataSet();
    if (!PickRecord(sets, QStringLiteral("Jaki zestaw wykasować ?"))) return;
    // The key is read before the list is closed, as the record can't be read afterwards.
    const qint64 key = sets.value(QStringLiteral("KLUCZ")).toInt();
    list.close();
    core::Interaction& ui = core::interaction();
    if (ui.question(QStringLiteral("Czy na pewno skasować? ") + u'\n' +
                        QStringLiteral("Jaki zestaw wykasować ?") + u'\n' +
                        QStringLiteral("Operacji nie będzie można odwołać !!!"),
                    QString(), {core::Answer::Yes, core::Answer::No}, core::Answer::Yes,
                    core::Answer::No) != core::Answer::Yes)
        return;
    try {
        core::DeleteChoiceSet(core::dmBazaFB().IBDatabaseZORV(), key);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        ui.message(core::ErrorTextFromSecondLine(e));
    }
}

namespace {
// The window is destroyed on return, which clears the lookup globals; the chosen values remain for
// the caller.
bool chooseManyTitled(data::DataSet& ds, const QString& title) {
    TfmNewWybZlisty d(ds, QApplication::activeWindow(), title);
    return core::interaction().execModal(d) == QDialog::Accepted;
}
} // namespace

// Relies on the lookup globals set by the caller; the title then follows from the context.
bool ChooseMany(data::DataSet& ds) {
    return chooseManyTitled(ds, QString());
}

bool ChooseManyUnder(data::DataSet& ds, const QString& caption, const QString& lookupField,
                     const QString& pickListQuery) {
    // The globals are set first because the constructor reads the mode. The local result hides the
    // function chosen() from here on.
    core::Globals& g = core::g();
    g.LookupField = lookupField;
    g.PickListQuery = pickListQuery;
    const bool chosen = chooseManyTitled(ds, caption);
    g.PickListQuery.clear();
    g.LookupField.clear();
    return chosen;
}

} // namespace ui
