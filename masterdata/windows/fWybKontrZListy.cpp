/*
 * Lets the user mark several contractors, or type their codes, and hands over the whole choice.
 * LoadList is the hub: the filter box, the debtors check box and SortBy all go through it, and it
 * reopens list_ with the current conditions and sortField_. Marks live in the dataset ds_ and come
 * from the user, the buttons or a stored set. Wybierz turns either the marked rows or the typed
 * lines into ChosenValues and a list of codes, and accepts only when WriteChosenContractors
 * agrees.
 */
#include "masterdata/windows/fWybKontrZListy.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/lookups/ChoiceSets.h"
#include "core/params/Param.h"
#include "masterdata/ContractorLists.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/OwnedList.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/PickListKeys.h"
#include "ui/ListFilter.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fWyborRekordu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <stdexcept>

namespace ui {

namespace {
// These names fill the filter box. They are in upper case because SortBy looks up its upper-cased
// field among them, and findText minds the case by default.
const QStringList listFields{QStringLiteral("KOD"),     QStringLiteral("PLATNIK"), QStringLiteral("NAZWA"),
                             QStringLiteral("MIEJSCE"), QStringLiteral("ULICA"),   QStringLiteral("NIP"),
                             QStringLiteral("TYP")};

// Only a plain column name may order the list.
bool plainColumnName(const QString& field) {
    try {
        // A name that does not pass is reported by an exception. Turning it into false lets SortBy
        // simply ignore the click on such a column.
        core::checkedIdentifier(field);
        return true;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

int codeTextNumber() {
    // Each user id gives its own number, for example 7 gives 13007. Loading and saving the code
    // list both take it from here and so meet on the same text.
    return core::g().UserId + 13000;
}
} // namespace

data::FieldFilter TypedFieldFilter(const data::DataSet& ds, const QString& field, const QString& typed) {
    QString text = typed.trimmed();
    QString op = QStringLiteral("=");
    // A leading sign becomes the operator: ">= 100" gives ">=" with "100", while plain "100" keeps
    // "=". A sign further inside, as in "a>b", stays part of the text.
    if (text.contains(u'<') || text.contains(u'>')) {
        // The two-character signs must be tried first; otherwise "<=5" would match "<" and leave
        // "=5" as the value.
        for (const char* o : {"<=", ">=", "<>", "<", ">"}) {
            const QString s = QString::fromLatin1(o);
            if (text.startsWith(s)) {
                op = s;
                text = text.mid(s.size()).trimmed();
                break;
            }
        }
    }
    return FilterOnField(ds, field, text, op);
}

TfmWybKontrZListy::TfmWybKontrZListy(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmWybKontrZListy"));
    setWindowTitle(QStringLiteral("Dokonaj wyboru kontrahentów"));
    list_ = std::make_unique<data::OwnedList>(core::dmBazaFB().IBDatabaseZORV());
    // ds_ points into list_ and is valid only as long as list_ lives.
    ds_ = &list_->dataSet();

    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("FILTR"), this));
    cbFiltr_ = new QComboBox(this);
    cbFiltr_->setObjectName(QStringLiteral("cbFiltr"));
    cbFiltr_->addItems(listFields);
    edFiltr_ = new QLineEdit(this);
    edFiltr_->setObjectName(QStringLiteral("edFiltr"));
    lbSzukaj_ = new QLabel(QStringLiteral("Szukaj:kod"), this);
    edSzukaj_ = new QLineEdit(this);
    edSzukaj_->setObjectName(QStringLiteral("edSzukaj"));
    edSzukaj_->setToolTip(QStringLiteral("Zmiana kolumny- Clik w tytuł kolumny"));
    dluznicy_ = new QCheckBox(QStringLiteral("Tylko dłużnicy"), this);
    dluznicy_->setObjectName(QStringLiteral("cbDluznicy"));
    reczna_ = new QCheckBox(QStringLiteral("Lista ręczna"), this);
    reczna_->setObjectName(QStringLiteral("cbListaReczna"));
    for (QWidget* w :
         {static_cast<QWidget*>(cbFiltr_), static_cast<QWidget*>(edFiltr_), static_cast<QWidget*>(lbSzukaj_),
          static_cast<QWidget*>(edSzukaj_), static_cast<QWidget*>(dluznicy_), static_cast<QWidget*>(reczna_)})
        top->addWidget(w);
    lay->addLayout(top);
    grid_ = new widgets::DBGrid(this);
    grid_->setReadOnly(true);
    lay->addWidget(grid_);
    panelKody_ = new QWidget(this);
    auto* kl = new QVBoxLayout(panelKody_);
    kl->addWidget(new QLabel(QStringLiteral("Należy wpisać listę kodów"), panelKody_));
    memo_ = new QPlainTextEdit(panelKody_);
    memo_->setObjectName(QStringLiteral("memoKody"));
    kl->addWidget(memo_);
    panelKody_->hide();
    lay->addWidget(panelKody_);
    auto* row = new QHBoxLayout;
    auto addButton = [&](const char* name, const QString& caption, auto slot) {
        auto* b = widgets::button(this, caption, name);
        // Without this, Enter in one of the two text boxes could press a button of the dialog.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
    };
    addButton("btnZaznacz", QStringLiteral("Z&aznacz "), [this] { ds_->markAll(); });
    addButton("btnOdznacz", QStringLiteral("&Odznacz"), [this] { ds_->unmarkAll(); });
    addButton("btnWybierz", QStringLiteral("&Wybierz"), [this] { Wybierz(); });
    addButton("btnZamknij", QStringLiteral("&Zamknij okno"), [this] { reject(); });
    lay->addLayout(row);
    connect(reczna_, &QCheckBox::toggled, panelKody_, &QWidget::setVisible);
    auto* codesMenu = new QMenu(memo_);
    codesMenu->addAction(QStringLiteral("Wczytaj kody z listy"), this, &TfmWybKontrZListy::LoadCodeList);
    codesMenu->addAction(QStringLiteral("Zapamiętaj listę kodów"), this, &TfmWybKontrZListy::SaveCodeList);
    memo_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(memo_, &QWidget::customContextMenuRequested, this,
            [this, codesMenu](const QPoint& p) { codesMenu->exec(memo_->mapToGlobal(p)); });
    auto* setsMenu = new QMenu(this);
    setsMenu->addAction(QStringLiteral("Wczytaj kontrahentów z zestawu"), this, &TfmWybKontrZListy::LoadSet);
    setsMenu->addAction(QStringLiteral("Zapamiętaj wybranych kontrahentów w zestawie"), this,
                        &TfmWybKontrZListy::SaveSet);
    grid_->setPopupMenu(setsMenu);
    // The signal is clicked, not toggled, so the setChecked at the end of the constructor does not
    // start a load of its own; the list is loaded once, by the explicit call.
    connect(dluznicy_, &QCheckBox::clicked, this, &TfmWybKontrZListy::LoadList);
    connect(grid_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
        // Column 0 holds the tick marks and has no field to sort by.
        if (col > 0 && col < grid_->columnCount()) SortBy(grid_->column(col).fieldName);
    });
    // Two boxes: F2 and Enter filter the list, F3 and Enter search in it.
    widgets::InstallPickListKeys(
        {.search = edFiltr_, .find = [this](const QString&) { LoadList(); }, .focusSearchKey = Qt::Key_F2});
    widgets::InstallPickListKeys({.search = edSzukaj_,
                                  .find = [this](const QString& text) { Search(text); },
                                  .focusSearchKey = Qt::Key_F3});

    // Show.
    QVariant remembered;
    // The names used here must stay the same as in Wybierz, which stores the state of the box
    // under the user's login.
    core::ParamStore().ReadLocationValue(core::g().UserLogin, QStringLiteral("tylkoDlugi"),
                                         QStringLiteral("FK"), true, core::KindBoolean, remembered);
    dluznicy_->setChecked(core::VariantToBool(remembered));
    LoadList();
}

TfmWybKontrZListy::~TfmWybKontrZListy() {
    // The grid is a child widget and is destroyed after list_, so it has to let go of the dataset
    // first.
    grid_->setDataSet(nullptr);
    list_->close();
}

data::DataSet& TfmWybKontrZListy::list() {
    return *ds_;
}

void TfmWybKontrZListy::LoadList() {
    // An empty box means no condition at all, rather than a search for an empty value.
    const data::FieldFilter typed = edFiltr_->text().isEmpty()
                                        ? data::FieldFilter()
                                        : TypedFieldFilter(*ds_, cbFiltr_->currentText(), edFiltr_->text());
    masterdata::OpenContractorChoiceList(*list_, dluznicy_->isChecked(), typed, sortField_);
    // The grid is bound and its columns built on the first load only, after the list has been
    // opened, because the columns are made from the dataset's fields. Later loads keep them.
    if (!grid_->dataSet()) {
        grid_->setDataSet(ds_);
        QList<widgets::GridColumn> cols;
        widgets::GridColumn tick;
        tick.tick = true;
        // The tick column goes in front, so field i of the dataset sits in grid column i + 1. That
        // is why the loop below and the header click leave out column 0.
        cols << tick;
        for (int i = 0; i < ds_->fieldCount(); ++i)
            cols << widgets::GridColumn(ds_->field(i).name, ds_->field(i).name.toUpper());
        grid_->setColumns(cols);
    }
    // The sorted column alone is cyan; an invalid QColor takes the colour off the one sorted
    // before. Case is ignored because sorting upper-cases the field name, while the columns keep
    // the dataset's spelling.
    for (int i = 1; i < grid_->columnCount(); ++i)
        grid_->column(i).color = grid_->column(i).fieldName.compare(sortField_, Qt::CaseInsensitive) == 0
                                     ? QColor(Qt::cyan)
                                     : QColor();
    // The colours were written straight into the column objects, so the grid has to be told about
    // them.
    grid_->columnsChanged();
    grid_->setSelectedField(sortField_);
    grid_->setFocus();
}

void TfmWybKontrZListy::SortBy(const QString& field) {
    if (!plainColumnName(field)) return;
    // Search compares this with "KOD" and "NIP", and the filter box holds upper-case names, so the
    // case is settled here.
    sortField_ = field.toUpper();
    const int i = cbFiltr_->findText(sortField_);
    // The filter box follows the sorted column, so text still standing in edFiltr_ is applied to
    // the new column by the load below. A field missing from the box leaves its selection alone.
    if (i >= 0) cbFiltr_->setCurrentIndex(i);
    lbSzukaj_->setText(QStringLiteral("Szukaj:") + sortField_);
    LoadList();
}

void TfmWybKontrZListy::Search(const QString& text) {
    try {
        data::LocateOptions partial;
        partial.partialKey = true;
        partial.caseInsensitive = true;
        // A code is matched whole, so "42" finds only 42. The other columns match from the
        // beginning of the value and ignore case.
        if (sortField_ == u"KOD") {
            ds_->locate(QStringLiteral("KOD"), {fb::Value(text.trimmed().toInt())});
        } else if (sortField_ == u"NIP") {
            // The number to look for comes from ContractorNipFound; when it returns nothing, the
            // current row does not move.
            if (const auto nip = masterdata::ContractorNipFound(text.trimmed()))
                ds_->locate(QStringLiteral("NIP"), {fb::Value(*nip)}, partial);
        } else {
            ds_->locate(sortField_, {fb::Value(text)}, partial);
        }
    } catch (const std::exception&) {
        // A search that fails leaves the list where it was.
    }
    grid_->setFocus();
}

void TfmWybKontrZListy::Wybierz() {
    // The box is remembered before anything is checked, so its state is kept even if the choice
    // turns out empty or is refused. Closing by the other button does not store it.
    core::ParamStore().WriteLocationValue(core::g().UserLogin, QStringLiteral("tylkoDlugi"),
                                          QStringLiteral("FK"), dluznicy_->isChecked(), core::KindBoolean);
    QStringList& chosen = core::dmBazaFB().ChosenValues;
    chosen.clear();
    QList<int> codes;
    // ChosenValues holds each text once, but codes keeps repeats: typing 12 twice gives one text
    // and two codes.
    auto add = [&](int code, const QString& text) {
        if (!chosen.contains(text)) chosen << text;
        codes << code;
    };
    // The two ways exclude each other: with the manual list ticked the marked rows are ignored,
    // otherwise the typed codes are.
    if (reczna_->isChecked()) {
        for (const QString& line : memo_->toPlainText().split(u'\n')) {
            const QString t = line.trimmed();
            if (t.isEmpty()) continue;
            const int code = t.toInt();
            // The text is made from the number again, so "007" and "7" both become "7" and count
            // as one value. Blank lines were skipped above.
            add(code, QString::number(code));
        }
    } else {
        // LookupField decides which value of a row is handed over. The code is read from that same
        // text, so the field has to hold a number.
        const QString lookup = core::g().LookupField;
        for (data::DataSet::Bookmark b : ds_->markedRows()) {
            // The row must be made current before its value can be read, which leaves the list on
            // the last marked row.
            ds_->gotoBookmark(b);
            const QString v = LookupValue(*ds_, lookup);
            add(v.toInt(), v);
        }
    }
    // An empty choice closes the window as if cancelled; by then ChosenValues has already been
    // emptied.
    if (codes.isEmpty()) {
        reject();
        return;
    }
    // If the codes are not taken, the window stays open with its marks and typed lines, so the
    // user can try again.
    if (masterdata::WriteChosenContractors(codes)) accept();
}

void TfmWybKontrZListy::LoadCodeList() {
    core::g().TemplateNumber = codeTextNumber();
    QString text;
    core::dmBazaFB().ReadText(codeTextNumber(), text);
    // The stored text replaces what stands in the box; it is not added to it.
    memo_->setPlainText(text);
}

void TfmWybKontrZListy::SaveCodeList() {
    core::g().TemplateNumber = codeTextNumber();
    // A refusal leaves the typed list in the window.
    masterdata::SaveCodeListText(codeTextNumber(), memo_->toPlainText());
}

void TfmWybKontrZListy::LoadSet() {
    // The sets are read through a separate list, so picking one does not move or reload the
    // contractors.
    data::OwnedList list(core::dmBazaFB().IBDatabaseZORV());
    masterdata::OpenContractorSets(list);
    data::DataSet& sets = list.dataSet();
    if (!PickRecord(sets, QStringLiteral("Jaki zestaw wybierasz ?"))) return;
    // Kept so that SaveSet can offer the same title again.
    lastSetTitle_ = sets.value(QStringLiteral("TYTUL")).toString();
    // Old marks go only after a set has been picked, so cancelling keeps them, and the result is
    // the set alone.
    ds_->unmarkAll();
    // TRESC holds one code per line. A code that the current filter has left out of the list is
    // passed over: with 12 and 40 in the set and only 40 listed, one row is marked.
    for (const QString& line :
         sets.value(QStringLiteral("TRESC")).toString().split(u'\n', Qt::SkipEmptyParts))
        if (ds_->locate(QStringLiteral("KOD"), {fb::Value(line.trimmed().toInt())})) ds_->setMarked(true);
}

void TfmWybKontrZListy::SaveSet() {
    const std::optional<QString> name = core::interaction().inputBox(
        QStringLiteral("Zestaw"), QStringLiteral("Jak nazwać zestaw ?"), lastSetTitle_);
    // Both a cancelled name and a list without marks end here with nothing stored.
    if (!name || ds_->markedCount() == 0) return;
    QStringList codes;
    for (data::DataSet::Bookmark b : ds_->markedRows()) {
        ds_->gotoBookmark(b);
        // LoadSet looks these lines up in KOD, so the first field of the list has to stay the
        // contractor's code.
        codes << ds_->value(0).toString().trimmed();
    }
    core::SaveChoiceSet(QStringLiteral("YK"), *name, codes);
}

} // namespace ui
