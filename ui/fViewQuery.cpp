/*
 * Shows rows that the caller has already opened in a read-only grid, and offers search, sums,
 * printing, export and a few database edits on them. What a viewer can do is decided when it is
 * built: showHandler() reads the mode from the shared globals, switches the matching controls on
 * and keeps copies, and later handlers mostly test those copies. So a caller must set the globals
 * before it asks for the viewer. Edits go through functions in core, after which the list is
 * reopened where the changed rows should show. The non-modal viewer exists once at a time and
 * closes its dataset when it closes, while the modal one leaves the dataset open.
 */
#include "ui/fViewQuery.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "base/types/NumberMask.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/helpers/SmallHelpers.h"
#include "core/lookups/ViewerList.h"
#include "core/params/Param.h"
#include "core/writer/DuplicatePayments.h"
#include "core/writer/ViewerEdits.h"
#include "export/Export.h"
#include "export/windows/fNowyXLS.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridSort.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/PickListKeys.h"
#include "printing/windows/fPodglad.h"
#include "printing/windows/fQrGridWydruk.h"
#include "printing/windows/fQryWydruk.h"
#include "ui/DBSzukanie.h"
#include "ui/ListFilter.h"
#include "ui/fNewWybZlisty.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ui {

namespace {

// The holder is a function-local static, so it is built at the first call and one instance serves
// Pokaz(), instance() and closeEvent() alike.
core::SingleWindow<TfmViewQuery>& theViewer() {
    static core::SingleWindow<TfmViewQuery> w({.escapeCloses = true});
    return w;
}

// showHandler() compares the caller's title with this text to decide whether "Opróżnij tabelę" is
// offered, so the two must stay equal letter for letter.
const QString kRecordCounts = QStringLiteral("ILOŚĆ REKORDÓW W TABELACH");

// A write the server refused reaches the user with the server's whole text
// (its first line names the violated rule): an exception must not leave a Qt
// slot or event filter. Called from a catch block; what is not the
// database's failure goes on.
void showWriteError(const std::exception& e) {
    // A bare throw passes on the exception being handled; outside a catch block it would end the
    // program.
    if (!core::IsDatabaseError(e)) throw;
    core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
}

// A statement's list that belongs to the viewer showing it.
class OwnedStatement : public QObject {
public:
    // Being a QObject lets the list be handed to the viewer as a child, so Qt deletes it together
    // with the viewer.
    explicit OwnedStatement(fb::Database& db) : list(db) {}
    core::ViewerStatement list;
};

} // namespace

// Opens the statement first and builds the viewer only when that worked. A database error is shown
// and gives nullptr; any other exception goes on to the caller.
TfmViewQuery* ShowStatement(const QStringList& sql, const QVariantMap& params, const QString& caption,
                            const QStringList& widths) {
    auto source = std::make_unique<OwnedStatement>(core::dmBazaFB().IBDatabaseZORV());
    data::DataSet& ds = source->list.dataSet();
    try {
        core::WaitCursor busy;
        source->list.open(sql, params);
    } catch (const std::exception& e) {
        showWriteError(e);
        return nullptr;
    }
    // "NAZWA=30" splits at position 5 into the field NAZWA and the width 30. An entry without "="
    // or with nothing before it is skipped, and so is a field the list does not have.
    for (const QString& w : widths) {
        const qsizetype eq = w.indexOf(u'=');
        if (eq <= 0) continue;
        if (data::Field* f = ds.findField(w.left(eq).trimmed())) f->displayWidth = w.mid(eq + 1).toInt();
    }
    // This has to come before Pokaz(), because a new viewer takes its title from InfoMessage while
    // it is being constructed.
    if (!caption.isEmpty()) core::g().InfoMessage = caption;
    // When a viewer is already open, Pokaz() returns that one with its other dataset. Ownership is
    // then not handed over, and the list opened here is destroyed on return.
    TfmViewQuery* viewer = TfmViewQuery::Pokaz(ds);
    // An open viewer keeps its own dataset.
    if (&viewer->query() == &ds) source.release()->setParent(viewer);
    return viewer;
}

TfmViewQuery* TfmViewQuery::instance() {
    return theViewer().instance();
}

// An open viewer wins over the new query, which is then ignored. The activation callback asks
// theViewer() for the window instead of holding a pointer, so it does nothing when no viewer is
// there.
TfmViewQuery* TfmViewQuery::Pokaz(data::DataSet& query) {
    if (TfmViewQuery* open = theViewer().raised()) return open;
    auto* w = theViewer().open(new TfmViewQuery(query), [] {
        if (TfmViewQuery* viewer = theViewer().instance()) viewer->Activated();
    });
    // The WHERE line the filter works on: the first one from the top.
    if (w->filterMode_) {
        const QStringList& lines = query.sql();
        for (qsizetype i = lines.size() - 1; i >= 0; --i)
            if (lines[i].toUpper().contains(QStringLiteral("WHERE "))) w->keptWhere_ = lines[i];
    }
    return w;
}

TfmViewQuery::TfmViewQuery(data::DataSet& query) : QWidget(nullptr), ds_(query) {
    setObjectName(QStringLiteral("TfmViewQuery"));
    setWindowTitle(QStringLiteral("Podgląd"));
    resize(900, 560);
    auto* lay = new QVBoxLayout(this);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("LabelTytul"));
    lay->addWidget(title_);

    panelFiltr_ = new QWidget(this);
    panelFiltr_->setObjectName(QStringLiteral("PanelFiltr"));
    auto* fl = new QHBoxLayout(panelFiltr_);
    lbFiltr_ = new QLabel(panelFiltr_);
    lbFiltr_->setObjectName(QStringLiteral("lbFiltr"));
    cbZnak_ = new QComboBox(panelFiltr_);
    cbZnak_->setObjectName(QStringLiteral("cbZnak"));
    cbZnak_->addItems({QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<"), QStringLiteral(">="),
                       QStringLiteral("<=")});
    edFiltr_ = new QLineEdit(panelFiltr_);
    edFiltr_->setObjectName(QStringLiteral("edFiltr"));
    fl->addWidget(lbFiltr_);
    fl->addWidget(cbZnak_);
    fl->addWidget(edFiltr_, 1);
    panelFiltr_->hide();
    lay->addWidget(panelFiltr_);

    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid2"));
    grid_->setReadOnly(true);
    grid_->setDataSet(&ds_);
    lay->addWidget(grid_, 1);

    auto* buttons = new QHBoxLayout;
    auto add = [&](const char* name, const QString& caption) {
        auto* b = widgets::button(this, caption, name);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    auto* wyjscie = add("btnWyjscie", QStringLiteral("&Wyjscie"));
    auto* wydruk = add("btnWydruki", QStringLiteral("wy&Druk"));
    auto* xls = add("btnXls", QStringLiteral("Eksport do XLS"));
    btnPopraw_ = add("btnPopraw", QString());
    btnPopraw_->hide();
    buttons->addStretch();
    lay->addLayout(buttons);
    connect(wyjscie, &QPushButton::clicked, this, &QWidget::close);
    connect(wydruk, &QPushButton::clicked, this, &TfmViewQuery::Wydruk);
    connect(xls, &QPushButton::clicked, this, &TfmViewQuery::EksportXls);

    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenu1"));
    popup_->addAction(QStringLiteral("Szukaj"), this, &TfmViewQuery::Szukaj)
        ->setObjectName(QStringLiteral("Szukaj1"));
    popup_->addAction(QStringLiteral("Suma kolumny"), this, &TfmViewQuery::SumaKolumny)
        ->setObjectName(QStringLiteral("Sumakolumny1"));
    // Actions tied to a mode or to the administrator start hidden here; showHandler() reveals
    // them.
    drop_ = popup_->addAction(QStringLiteral("Drop powiązania"), this, &TfmViewQuery::DropPowiazania);
    drop_->setObjectName(QStringLiteral("mDropPowiazania"));
    drop_->setVisible(false);
    usunStanPocz_ = popup_->addAction(QStringLiteral("Usuń STAN POCZ"), this, &TfmViewQuery::UsunStanPocz);
    usunStanPocz_->setObjectName(QStringLiteral("UsuSTANPOCZ1"));
    emptyTable_ = popup_->addAction(QStringLiteral("Opróżnij tabelę"), this, &TfmViewQuery::OproznijTabele);
    emptyTable_->setObjectName(QStringLiteral("emptyTable"));
    emptyTable_->setVisible(false);
    compensated_ = popup_->addAction(QStringLiteral("Pokaż skompensowane faktury"));
    compensated_->setVisible(false);
    grid_->setPopupMenu(popup_);

    search_ = new TDBSzukanie(this);
    search_->setDataSet(&ds_);
    search_->setDBGrid(grid_);

    connect(grid_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfmViewQuery::TitleClick);
    connect(grid_->view(), &QTableView::doubleClicked, this, [this] { DoubleClicked(); });
    // A table view paints on its viewport, so the filter that notices repaints has to sit there
    // and not on the view itself.
    grid_->view()->viewport()->installEventFilter(this);
    // The text passed to find is ignored because ApplyFilter() reads the edit itself, together
    // with the comparison sign and the selected column.
    widgets::InstallPickListKeys({.list = grid_->view(),
                                  .search = edFiltr_,
                                  .choose = [this] { EnterPressed(); },
                                  .cancel = [this] { close(); },
                                  .find = [this](const QString&) { ApplyFilter(); }});

    // Must stay last: it shows, hides and labels widgets and actions created above.
    showHandler();
}

// The grid lets go of the dataset before any child is destroyed. With ShowStatement() the dataset
// is itself held by a child of this window, so the grid must not depend on the order in which
// children go.
TfmViewQuery::~TfmViewQuery() {
    grid_->setDataSet(nullptr);
}

// Turns the caller's globals into the state of this viewer. The copies matter because other
// windows can change the globals while this one stays open; a mode read later from the globals
// might belong to another window.
void TfmViewQuery::showHandler() {
    core::Globals& g = core::g();
    // Dropping objects and emptying tables belong to the administrator.
    if (g.PickListQuery == u"DROPPOWIAZANIA" && g.IsAdministrator) drop_->setVisible(true);
    if (g.IsAdministrator && g.InfoMessage == kRecordCounts) emptyTable_->setVisible(true);
    formCommand_ = g.FormCommand;
    pickListQuery_ = g.PickListQuery;
    choiceContext_ = g.ChoiceContext;
    // filterMode_ also tells Pokaz() to look for the WHERE line. Without that line ApplyFilter()
    // leaves the query as it is.
    if (g.PickListQuery == u"HUPRAW") {
        panelFiltr_->show();
        filterMode_ = true;
    }
    if (g.PickListQuery == u"OFERTA") {
        btnPopraw_->setText(QStringLiteral("Wyślij ofertę"));
        btnPopraw_->show();
    }
    condition_.clear();
    keptColumn_ = -1;
    searchField_.clear();
    title_->setText(g.InfoMessage);
    usunStanPocz_->setVisible(g.PickListQuery == u"TEMP_OFPSFW");
    compensated_->setVisible(false);
    keptWhere_.clear();
}

// Puts back two of the three kept values. PickListQuery is not written back; the handlers here
// test the copy pickListQuery_ instead.
void TfmViewQuery::Activated() {
    core::g().FormCommand = formCommand_;
    core::g().ChoiceContext = choiceContext_;
}

// Only a viewer without a parent widget reacts to its own activation event here. The callback
// given to open() in Pokaz() is the other way to Activated().
bool TfmViewQuery::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && !parentWidget()) Activated();
    return QWidget::event(e);
}

// The kept pickListQuery_ decides how the dataset is closed, since the global may have changed
// since the viewer opened. The two globals are emptied afterwards so that the mode of this viewer
// does not reach the next window.
void TfmViewQuery::closeEvent(QCloseEvent* e) {
    // The comparisons with the older program's data end their transaction with the viewer.
    if (pickListQuery_ == u"PORSQLDOS")
        core::CloseWithTransaction(ds_);
    else
        ds_.close();
    core::g().PickListQuery.clear();
    core::g().ChoiceContext.clear();
    theViewer().forget(this);
    QWidget::closeEvent(e);
}

// Only watches the paint event and then passes it to the base class, so the grid is still drawn.
bool TfmViewQuery::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_->view()->viewport() && event->type() == QEvent::Paint) GridRepainted();
    return QWidget::eventFilter(watched, event);
}

// Besides sorting, the click remembers the field that Szukaj() will propose. An index outside the
// grid's columns changes neither.
void TfmViewQuery::TitleClick(int column) {
    if (column < 0 || column >= grid_->columnCount()) return;
    searchField_ = grid_->column(column).fieldName;
    widgets::ToggleSortByColumn(ds_, column, true, *grid_);
}

// Runs at each paint of the grid, so the label and edit are touched only when they differ from
// what is wanted. Text typed in the edit lasts until the next repaint, and therefore ApplyFilter()
// reads it before it touches the dataset.
void TfmViewQuery::GridRepainted() {
    condition_.clear();
    const QString text = QStringLiteral("FILTR: ") + grid_->selectedField();
    if (lbFiltr_->text() != text) lbFiltr_->setText(text);
    if (!edFiltr_->text().isEmpty()) edFiltr_->clear();
}

// Builds the condition from the selected column, the sign and the typed text, then reopens the
// query with it. Each run starts from keptWhere_, so a new filter replaces the previous one
// instead of adding to it, and an empty condition brings the full list back.
void TfmViewQuery::ApplyFilter() {
    keptColumn_ = grid_->selectedIndex();
    const QString field = grid_->selectedField();
    const data::FieldFilter f = field.isEmpty()
                                    ? data::FieldFilter{}
                                    : FilterOnField(ds_, field, edFiltr_->text(), cbZnak_->currentText());
    condition_ = f.condition;
    if (keptWhere_.isEmpty()) return; // a query without a WHERE line is not filtered
    const QStringList lines = ds_.sql();
    auto replaced = [&](const QString& with) {
        QStringList out;
        for (const QString& l : lines)
            out << (l.toUpper().contains(QStringLiteral("WHERE ")) ? with : l);
        return out;
    };
    // The grid is kept from following the dataset while it is closed, changed and opened again.
    ds_.disableControls();
    ds_.close();
    try {
        // With the kept line "WHERE A=1" and the condition "B>2" the line becomes "WHERE A=1 AND
        // (B>2)". The brackets hold a condition with OR together. The values travel as parameters,
        // bound after the new text is set and before the query opens.
        ds_.setSql(replaced(
            condition_.isEmpty() ? keptWhere_ : keptWhere_ + QStringLiteral(" AND (") + condition_ + u')'));
        data::bind(ds_, f.params);
        ds_.open();
    } catch (const std::exception&) {
        // The server refused the condition: the unfiltered list again.
        ds_.close();
        ds_.setSql(replaced(keptWhere_));
        ds_.open();
    }
    ds_.enableControls();
    // Reopening can move the selection, so the column the user filtered on is selected again; -1
    // means there was none.
    if (keptColumn_ >= 0) grid_->setSelectedIndex(keptColumn_);
    grid_->setFocus();
}

void TfmViewQuery::Szukaj() {
    search_->setDefaultField(searchField_);
    search_->Execute();
}

// Adds whole numbers instead of doubles, so no binary rounding builds up: 12.50 and 0.75 become
// 125000 and 7500, and their sum 132500 at scale 4 is 13.25. Each value is brought to four places
// before it is added. Nulls are skipped, and a list without rows gives 0.
void ShowColumnSum(data::DataSet& ds, const QString& field) {
    const data::Field* f = field.isEmpty() ? nullptr : ds.findField(field);
    if (!f || (f->kind != data::FieldKind::Fixed && f->kind != data::FieldKind::Float)) return;
    try {
        const auto mark = ds.bookmark();
        ds.disableControls();
        qint64 sum = 0; // in ten-thousandths, as currency arithmetic keeps it
        for (ds.first(); !ds.eof(); ds.next()) {
            const fb::Value& v = ds.value(field);
            if (!v.isNull()) sum += v.toDecimal().rescaled(4).unscaled();
        }
        if (mark >= 0) ds.gotoBookmark(mark);
        ds.enableControls();
        core::interaction().message(QStringLiteral("SUMA=") +
                                    core::FormatNumberMask(core::Decimal(sum, 4), QStringLiteral("0.##")));
    } catch (const std::exception&) {
        // The failure may come before the controls were disabled or after they were enabled again,
        // hence the test.
        if (ds.controlsDisabled()) ds.enableControls();
    }
}

void TfmViewQuery::SumaKolumny() {
    ShowColumnSum(ds_, grid_->selectedField());
}

void TfmViewQuery::reopen() {
    core::ReopenAfresh(ds_); // a fresh view of the rows
}

// The try block spans the whole function, so a failure in the edit, the reopening or the search
// for the row ends in showWriteError(). The kept formCommand_ selects the edit; in other modes
// Enter does nothing.
void TfmViewQuery::EnterPressed() try {
    core::Interaction& ui = core::interaction();
    if (ds_.isEmpty()) return;
    if (formCommand_ == u"VATUE") {
        // The four key values are copied now because reopening loses the current row; they address
        // the record to change and afterwards find it again.
        const fb::Value robr = ds_.value(QStringLiteral("ROBR")), kod = ds_.value(QStringLiteral("KOD")),
                        lp = ds_.value(QStringLiteral("LP")), ngrupa = ds_.value(QStringLiteral("NGRUPA"));
        double value = ds_.value(QStringLiteral("WARTOSC")).toDouble();
        // Cancelling the input leaves before anything is written. An accepted value is stored as a
        // decimal with four places.
        if (!core::AskFloat(QString(), QStringLiteral("Wartość"), value)) return;
        core::SetEuSummaryValue(core::dmBazaFB().IBDatabaseZORV(), robr, kod, lp, ngrupa,
                                core::Decimal::fromDouble(value, 4));
        reopen();
        // NGRUPA is only part of the key and is hidden again after the reopening, both on the
        // field and on the grid column. columnsChanged() then tells the grid about it.
        if (data::Field* f = ds_.findField(QStringLiteral("NGRUPA"))) f->visible = false;
        for (int c = 0; c < grid_->columnCount(); ++c)
            if (grid_->column(c).fieldName.compare(QStringLiteral("NGRUPA"), Qt::CaseInsensitive) == 0)
                grid_->column(c).visible = false;
        grid_->columnsChanged();
        ds_.locate(QStringLiteral("ROBR;KOD;LP;NGRUPA"), {robr, kod, lp, ngrupa});
        return;
    }
    if (formCommand_ != u"KILKAZAPL") return;
    if (ui.question(QStringLiteral("Usunć zdublowany wpis ?"), QString(),
                    {core::Answer::Yes, core::Answer::No}, core::Answer::Yes,
                    core::Answer::No) != core::Answer::Yes)
        return;
    // All values are read from the current row before the removal, which identifies the payment by
    // these six fields, the amount and the two document numbers.
    core::PaymentEntry entry;
    for (const char* p : {"NUMFAK", "KOD", "DATA_FAKTURY", "ROBR", "DATA_ZAPL", "NR_KASY"})
        entry.keys[QString::fromLatin1(p)] = ds_.value(QString::fromLatin1(p));
    entry.amount = ds_.value(QStringLiteral("ZAPLATA"));
    entry.document = ds_.value(QStringLiteral("DOW_ZAPL")).toString();
    entry.cashDocument = ds_.value(QStringLiteral("NRKPKW")).toString();
    core::RemoveDuplicatePayments(core::dmBazaFB().IBDatabaseZORV(), entry);
    // The invoice number of the following row is remembered, since the current row may be gone
    // after the reopening; the cursor then goes to that invoice.
    ds_.next();
    const fb::Value numfak = ds_.value(QStringLiteral("NUMFAK"));
    reopen();
    ds_.locate(QStringLiteral("NUMFAK"), {numfak});
} catch (const std::exception& e) {
    showWriteError(e);
}

// The row gives only the invoice number. The contractor and the picked code come from the globals
// as they stand at the moment of the double-click.
void TfmViewQuery::DoubleClicked() try {
    if (pickListQuery_ != u"TEMP_OFPSFW" || ds_.isEmpty()) return;
    if (!core::interaction().confirm(QStringLiteral("Opuścić fakturę przy następnej analizie ?"))) return;
    const core::Globals& g = core::g();
    core::SkipInvoiceAtNextAnalysis(core::dmBazaFB().IBDatabaseZORV(), g.ChosenContractorCode, g.PickedCode,
                                    ds_.value(QStringLiteral("NUMFAK")));
} catch (const std::exception& e) {
    showWriteError(e);
}

void TfmViewQuery::UsunStanPocz() try {
    if (ds_.isEmpty()) return;
    core::Interaction& ui = core::interaction();
    const core::Globals& g = core::g();
    // Ledger lines go only by the administrator's hand, and only when asked.
    if (!g.IsAdministrator) {
        ui.message(QStringLiteral("Usuwać zapisy księgowe może tylko administrator"), QString(),
                   core::MsgIcon::Warning);
        return;
    }
    // The number is trimmed only for the question; the deletion gets the value as the row holds
    // it.
    const fb::Value numfak = ds_.value(QStringLiteral("NUMFAK"));
    if (!ui.confirm(QStringLiteral("Usunąć z księgi zapisy faktury ") + numfak.toString().trimmed() +
                    QStringLiteral(" ?")))
        return;
    // The message appears only when the call reports that it deleted the invoice.
    if (core::DeleteOpeningInvoice(core::dmBazaFB().IBDatabaseZORV(), g.ActiveYear, numfak,
                                   ds_.value(QStringLiteral("DATA_FAKTURY")), g.ChosenContractorCode))
        ui.message(QStringLiteral("usunięta faktura ") + numfak.toString());
} catch (const std::exception& e) {
    showWriteError(e);
}

// Checks the administrator again, although the action is shown only to one, because the method is
// public and can be called without the menu.
void TfmViewQuery::DropPowiazania() {
    core::Globals& g = core::g();
    if (!g.IsAdministrator) return;
    // Both globals must be set before ChooseMany(): LookupField makes the list return the NAZWA of
    // each marked row in ChosenValues.
    g.PickListQuery = QStringLiteral("QUERYLISTA");
    g.LookupField = QStringLiteral("NAZWA");
    if (!ChooseMany(ds_)) return;
    // A copy of its own, so the loop does not depend on ChosenValues staying unchanged while
    // objects are dropped.
    const QStringList names = core::dmBazaFB().ChosenValues;
    for (const QString& chosen : names) {
        // Only an object the catalogue holds under exactly this name is dropped.
        try {
            core::DropTriggerOrProcedure(core::dmBazaFB().IBDatabaseZORV(), chosen.trimmed());
        } catch (const std::exception&) {
            // An object that cannot be dropped is passed over; the next one is tried.
        }
    }
}

// The order carries the protection: the administrator and a current row first, then the catalogue
// check, then the question, and only then the emptying.
void TfmViewQuery::OproznijTabele() {
    const core::Globals& g = core::g();
    if (!g.IsAdministrator || ds_.isEmpty()) return;
    const QString name = ds_.value(QStringLiteral("NAZWA")).toString().trimmed();
    // Only a user table the catalogue holds under exactly this name, never a view or a system table.
    if (!core::IsUserTable(core::dmBazaFB().IBDatabaseZORV(), name)) return;
    core::Interaction& ui = core::interaction();
    if (!ui.confirm(QStringLiteral("Opróżnić tabelę ") + name + QStringLiteral(" ?"))) return;
    try {
        core::EmptyUserTable(core::dmBazaFB().IBDatabaseZORV(), name);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        ui.message(core::ErrorTextFromSecondLine(e), QString(), core::MsgIcon::Error);
        return;
    }
    // Reached only when the table was emptied, because the catch block above returns; a refused
    // attempt leaves no such log entry.
    core::dmBazaFB().LogOperation(QStringLiteral("FK"), QStringLiteral("OPRÓŻNIENIE TABELI"),
                                  QStringLiteral("Opróżniono tabelę ") + name);
}

namespace {

// Created at first use, so a library can register its printout at any time, even before the first
// viewer exists.
QHash<QString, ViewerPrintout>& viewerPrintouts() {
    static QHash<QString, ViewerPrintout> printouts;
    return printouts;
}

} // namespace

// A second registration for the same mode replaces the first, as insert() overwrites the value of
// an existing key.
void SetViewerPrintout(const QString& formCommand, const ViewerPrintout& printout) {
    if (printout)
        viewerPrintouts().insert(formCommand, printout);
    else
        viewerPrintouts().remove(formCommand);
}

// Looks up the printout by the kept formCommand_, so the choice follows the mode this viewer was
// opened in. Without an entry the grid is printed.
void TfmViewQuery::Wydruk() {
    const auto own = viewerPrintouts().constFind(formCommand_);
    if (own != viewerPrintouts().cend()) {
        (*own)(ds_, title_->text());
        return;
    }
    printing::TfmQryWydruk::pokaz(*grid_);
}

void TfmViewQuery::EksportXls() {
    core::Globals& g = core::g();
    // "Wykaz PKWIU" has 11 characters, so a title such as "Wykaz PKWIU 2" matches as well. The
    // name must be set before the export window opens; for other titles ExportFileName stays as it
    // was.
    if (g.InfoMessage.left(11) == u"Wykaz PKWIU") g.ExportFileName = QStringLiteral("PKWIU.XLS");
    TfmNowyXLS::Pokaz(ds_);
}

// ---- the modal twin ----

TfmViewQueryModal::TfmViewQueryModal(data::DataSet& list, QWidget* parent) : QDialog(parent), ds_(list) {
    setObjectName(QStringLiteral("TfmViewQueryModal"));
    resize(900, 560);
    auto* lay = new QVBoxLayout(this);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("LabelTytul"));
    lay->addWidget(title_);
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    grid_->setDataSet(&ds_);
    lay->addWidget(grid_, 1);
    auto* buttons = new QHBoxLayout;
    auto* wyjscie = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    auto* wydruk = widgets::button(this, QStringLiteral("wy&Druk"), "btnWydruki");
    for (QPushButton* b : {wyjscie, wydruk}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the list
        // could then press one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    lay->addLayout(buttons);
    connect(wyjscie, &QPushButton::clicked, this, &QDialog::reject);
    connect(wydruk, &QPushButton::clicked, this, &TfmViewQueryModal::Wydruk);
    auto* popup = new QMenu(this);
    popup->addAction(QStringLiteral("Wydruk"), this, &TfmViewQueryModal::Wydruk)
        ->setObjectName(QStringLiteral("Wydruk1"));
    popup->addAction(QStringLiteral("XLS"), this, &TfmViewQueryModal::Xls)
        ->setObjectName(QStringLiteral("XLS1"));
    grid_->setPopupMenu(popup);
    widgets::InstallPickListKeys({.list = grid_->view(), .cancel = [this] { reject(); }});
    // Kept as a copy so that a later printout carries the title shown here, even if InfoMessage
    // has changed by then.
    caption_ = core::g().InfoMessage;
    title_->setText(caption_);
    grid_->setFocus();
}

// The dialog lives on the stack for the length of the modal run. The dataset is not closed here,
// so the caller goes on owning an open list.
void TfmViewQueryModal::Pokaz(data::DataSet& list) {
    TfmViewQueryModal d(list, QApplication::activeWindow());
    core::interaction().execModal(d);
}

// Takes the columns from the grid, lays them out by the standard rule set with the title and
// company name, and hands the result to the preview.
void TfmViewQueryModal::Wydruk() {
    const printing::GridPrint print = printing::GridPrintOf(*grid_);
    printing::GridPrintOptions opt;
    opt.title1 = caption_;
    opt.companyName = core::ParamStore().CompanyName();
    printing::TfmQrGridWydruk layout(print);
    layout.Build(printing::BuildColumnList(print.columns, printing::RuleSet::Standard, QString(), QString()),
                 opt);
    printing::TfmPodglad::Pokaz(layout);
}

// The file name is fixed, so each export goes to the same workbook.
void TfmViewQueryModal::Xls() {
    core::Interaction& ui = core::interaction();
    const QString file = QDir(core::ParamStore().ProgramDir()).filePath(QStringLiteral("XLS/Obroty.xls"));
    dataexport::Result r;
    {
        // The inner block ends the wait cursor before any message or question appears.
        core::WaitCursor cursor;
        try {
            r = dataexport::WriteListSheet(ds_, file);
        } catch (const std::exception& e) {
            // An exception is turned into the same kind of result as a reported failure, so both
            // end in the one message below.
            r.error = QString::fromUtf8(e.what());
        }
    }
    if (!r.ok) {
        ui.message(r.error, QString(), core::MsgIcon::Error);
        return;
    }
    const QString shown = QDir::toNativeSeparators(file);
    // The file is opened only after Yes, as && stops at the first false part, and the error
    // message follows only when opening fails. The path with native separators is for display; the
    // opener gets the original one.
    if (ui.question(QStringLiteral("Plik XLS (") + shown + QStringLiteral(") został utworzony.Pokazać XLS ?"),
                    QString(), {core::Answer::Yes, core::Answer::No}, core::Answer::Yes,
                    core::Answer::No) == core::Answer::Yes &&
        !TfmNowyXLS::OpenFile()(file))
        ui.message(QStringLiteral("Wystąpił błąd:") + shown, QString(), core::MsgIcon::Error);
}

} // namespace ui
