/*
 * Edits the printout definitions and the fields of the current one in two grids over datasets that
 * belong to the ledger data module. The window only builds its widgets in the constructor;
 * datasets are opened and bound on the first show, and from then on a change of definition reopens
 * the field list and reloads the two memos. The memos are not bound to the data: their text is
 * copied in by loadMemos and goes back through storeMemo when the header or the layout panel is
 * closed. Pending rows are posted before steps that depend on them. A small dialog moves the
 * current field's box and writes its four coordinates back to the same line dataset.
 */
#include "printing/windows/fProperty.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/writer/dFBDane.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"
#include "printing/text/PrintoutDefinitions.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace ui {

namespace {

// A window of its own over the active one, maximized, one at a time.
core::SingleWindow<TfmProperty>& theTfmProperty() {
    // The holder is a function-local static, so it outlives the windows it manages, which delete
    // themselves on close.
    static core::SingleWindow<TfmProperty> w({.mdiChild = false, .maximized = true});
    return w;
}

// Both datasets are shared with the rest of the program through the data module, so their state
// can change outside this window; the methods check it at the moment of use.
data::DataSet& defs() {
    return core::dmFBDane().tblLWydruki();
}
data::DataSet& lines() {
    return core::dmFBDane().tblDWydruki();
}

// Guards the calls to edit() and post() below: post() is skipped when nothing is pending, edit()
// when the row is already open for changes.
bool editing(const data::DataSet& ds) {
    return ds.state() == data::DataSet::State::Edit || ds.state() == data::DataSet::State::Insert;
}

} // namespace

TfmProperty::TfmProperty(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("TfmProperty"));
    setWindowTitle(QStringLiteral("Definicja wydruku"));
    // Closing destroys the window and its child widgets, so no pointer to it may be kept after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* lay = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("KONFIGUROWANIE WYDRUKU"), this);
    QFont hf = heading->font();
    hf.setBold(true);
    heading->setFont(hf);
    lay->addWidget(heading);

    grid1_ = new widgets::DBGrid(this);
    grid1_->setObjectName(QStringLiteral("XDBGrid1"));
    lay->addWidget(grid1_, 1);
    auto* bar1 = new QHBoxLayout;
    auto button = [this](QHBoxLayout* bar, const char* name, const QString& text,
                         void (TfmProperty::*slot)()) {
        auto* b = widgets::button(this, text, name);
        // A null slot is accepted: the button is then placed in the bar without a connection.
        if (slot) connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button(bar1, "btnNowy", QStringLiteral("&Nowy wydruk"), &TfmProperty::NewDefinitionClick);
    button(bar1, "btnSkasuj", QStringLiteral("&Skasuj "), &TfmProperty::DeleteDefinitionClick);
    btnHeader_ = button(bar1, "btnNaglowek", QStringLiteral("&Edycja nagłówka"), &TfmProperty::HeaderClick);
    button(bar1, "btnSql", QStringLiteral("Wyrażenie SQL"), &TfmProperty::SqlClick);
    bar1->addStretch();
    lay->addLayout(bar1);
    naglowek_ = new QPlainTextEdit(this);
    naglowek_->setObjectName(QStringLiteral("NAGLOWEK"));
    // The hidden state is also the toggle that HeaderClick reads, so the memo must start hidden
    // for the first click to open it.
    naglowek_->hide();
    lay->addWidget(naglowek_);

    grid2_ = new widgets::DBGrid(this);
    grid2_->setObjectName(QStringLiteral("XDBGrid2"));
    // The filter sits on the inner view, which receives the keys and focus changes; eventFilter
    // compares against the same object.
    grid2_->view()->installEventFilter(this);
    lay->addWidget(grid2_, 1);
    auto* bar2 = new QHBoxLayout;
    button(bar2, "btnDodajPole", QStringLiteral("&Dodaj element"), &TfmProperty::AddFieldClick);
    button(bar2, "btnSkasujPole", QStringLiteral("&Skasuj "), &TfmProperty::DeleteFieldClick);
    button(bar2, "btnRozklad", QStringLiteral("Pokaz rozkład pól"), &TfmProperty::ShowLayoutClick);
    button(bar2, "btnPrzelicz", QStringLiteral("&Przelicz współrzędne"), &TfmProperty::RecomputeClick);
    // The gap is kept as text and handed unparsed to RecomputeCoordinates.
    edOdstep_ = new QLineEdit(QStringLiteral("10"), this);
    edOdstep_->setObjectName(QStringLiteral("edOdstep"));
    edOdstep_->setToolTip(QStringLiteral("Odstę między kolumnami"));
    edOdstep_->setMaximumWidth(50);
    bar2->addWidget(edOdstep_);
    // Copying another printout's definition has no action yet.
    button(bar2, "btnKopiuj", QStringLiteral("&s&Kopiuj z innego wydruku"), nullptr)
        ->setToolTip(QStringLiteral("Umożliwia skopiowanie definicji innego wydruku "));
    bar2->addStretch();
    lay->addLayout(bar2);

    layoutPanel_ = new QWidget(this);
    auto* form = new QFormLayout(layoutPanel_);
    sql_ = new QPlainTextEdit(layoutPanel_);
    sql_->setObjectName(QStringLiteral("WYR_SQL"));
    form->addRow(QStringLiteral("Wyrażenie SQL"), sql_);
    // Each name serves three times: as row label, as object name and, in showEvent, as the field
    // the edit is bound to. Renaming an edit therefore changes its binding.
    for (const char* f : {"TYTUL", "E1", "E11", "E111", "E2", "E22", "E222", "E9"}) {
        auto* edit = new widgets::DBEdit(layoutPanel_);
        edit->setObjectName(QString::fromLatin1(f));
        form->addRow(QString::fromLatin1(f), edit);
        layoutEdits_ << edit;
    }
    auto* close = widgets::button(layoutPanel_, QStringLiteral("Zamknij okno"), "btnZamknijUklad");
    connect(close, &QPushButton::clicked, this, &TfmProperty::CloseLayoutClick);
    form->addRow(close);
    layoutPanel_->hide();
    lay->addWidget(layoutPanel_);
}

TfmProperty::~TfmProperty() = default;

void TfmProperty::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A window gets a show event each time it reappears, for example after being minimized.
    // Without this guard the signal below would be connected again and its handler would run
    // several times per change.
    if (opened_) return;
    opened_ = true;
    core::TdmFBDane& dane = core::dmFBDane();
    // The definitions are opened first because the lines shown are those of the current
    // definition.
    dane.OpenPrintoutDefinitions();
    dane.OpenPrintoutLines();
    grid1_->setDataSet(&defs());
    QList<widgets::GridColumn> c1{
        widgets::GridColumn(QStringLiteral("OPIS")),
        widgets::GridColumn(QStringLiteral("P1"), QStringLiteral("Czy podkreślać każdy wiersz"))};
    grid1_->setColumns(c1);
    grid2_->setDataSet(&lines());
    grid2_->setColumns({widgets::GridColumn(QStringLiteral("NR_WIERSZA"), QStringLiteral("Nr wiersza")),
                        widgets::GridColumn(QStringLiteral("LP")),
                        widgets::GridColumn(QStringLiteral("EXPRESSION"), QStringLiteral("Zawartość pola")),
                        widgets::GridColumn(QStringLiteral("TOP"), QStringLiteral("GÓRA")),
                        widgets::GridColumn(QStringLiteral("LEWY")),
                        widgets::GridColumn(QStringLiteral("WIDTH"), QStringLiteral("SZER")),
                        widgets::GridColumn(QStringLiteral("HEIGHT"), QStringLiteral("WYSOKOSC")),
                        widgets::GridColumn(QStringLiteral("CZY_SUMOWAC"), QStringLiteral("Czy sumować")),
                        widgets::GridColumn(QStringLiteral("ALIGNMENT")),
                        widgets::GridColumn(QStringLiteral("FONT_SIZE"), QStringLiteral("Rozmiar znaku")),
                        widgets::GridColumn(QStringLiteral("FONT_STYLE")),
                        widgets::GridColumn(QStringLiteral("MASK"), QStringLiteral("MASKA"))});
    for (widgets::DBEdit* edit : layoutEdits_)
        edit->setDataField(&defs(), edit->objectName());
    // The field list follows the current definition.
    connect(&defs(), &data::DataSet::currentChanged, this, [this] {
        // While a definition is being edited or inserted, the fields and memos stay as they are,
        // so a reload cannot replace text still being worked on.
        if (editing(defs())) return;
        core::dmFBDane().OpenPrintoutLines();
        loadMemos();
    });
    // The signal was connected after the datasets were opened, so the memos of the first row are
    // loaded by hand.
    loadMemos();

    if (core::g().PrintoutKind == u"K") {
        sql_->setToolTip(
            QStringLiteral("PRZYKŁAD: select * from KARTOD where GRUPA='1' order by NAZWA\n"
                           "PRZYKŁAD2 : select KOD, NAZWA, MIEJSCE from KARTOD order by MIEJSCE"));
        // The grouping fields E1 and E2 get a hint with plain column names, E11 and E22 one with
        // an expression such as a caption joined to a column; the other edits get none.
        for (widgets::DBEdit* edit : layoutEdits_) {
            const QString n = edit->objectName();
            if (n == u"E1" || n == u"E2") edit->setToolTip(QStringLiteral("MIEJSCE, GRUPA, TRASA"));
            if (n == u"E11" || n == u"E22") edit->setToolTip(QStringLiteral("'MIASTO:'+MIEJSCE"));
        }
        masterdata::TdmFBKartoteki& md = masterdata::dmFBKartoteki();
        // The contractors are opened here for their column names, not for their rows. If opening
        // fails, or the kind is not "K", the list of names stays empty.
        if (md.OpenContractors(QStringLiteral("*"))) {
            data::DataSet& k = md.IBQueryKartod();
            expressionNames_.clear();
            for (int i = 0; i < k.fieldCount(); ++i)
                expressionNames_ << k.field(i).name;
        }
    }
}

// With a closed dataset or no current row (recNo below 0) both memos are emptied, so they never
// keep the text of a row that is gone.
void TfmProperty::loadMemos() {
    naglowek_->setPlainText(defs().active() && defs().recNo() >= 0 ? defs().text(QStringLiteral("NAGLOWEK"))
                                                                   : QString());
    sql_->setPlainText(defs().active() && defs().recNo() >= 0 ? defs().text(QStringLiteral("WYR_SQL"))
                                                              : QString());
}

// Copies a memo into its field only when the text differs, so opening and closing an unchanged
// memo does not put the definition into edit mode. It does not post: both callers follow it with
// postDefinition.
void TfmProperty::storeMemo(QPlainTextEdit* memo, const QString& field) {
    data::DataSet& ds = defs();
    if (!ds.active() || ds.recNo() < 0 || ds.text(field) == memo->toPlainText()) return;
    if (!editing(ds)) ds.edit();
    ds.setValue(field, memo->toPlainText());
}

void TfmProperty::postDefinition() {
    if (editing(defs())) defs().post();
}

void TfmProperty::postField() {
    if (editing(lines())) lines().post();
}

// A pending definition is posted before the new row is appended. The new row itself stays open
// until a later postDefinition, for example when its header is closed or a field is added.
void TfmProperty::NewDefinitionClick() {
    postDefinition();
    defs().append();
}

void TfmProperty::DeleteDefinitionClick() {
    core::dmFBDane().DeletePrintoutRow(defs());
}

// Works as a toggle. The first click shows the memo and returns; the second stores its text, hides
// it and posts the definition.
void TfmProperty::HeaderClick() {
    if (naglowek_->isHidden()) {
        naglowek_->show();
        btnHeader_->setText(QStringLiteral("Schowaj &NagŁówek"));
        return;
    }
    storeMemo(naglowek_, QStringLiteral("NAGLOWEK"));
    naglowek_->hide();
    btnHeader_->setText(QStringLiteral("Edycja &Nagłowka"));
    postDefinition();
}

void TfmProperty::SqlClick() {
    layoutPanel_->show();
    sql_->setFocus();
}

// The SQL text and the modified edits are written first and posted together once, so the
// definition is saved as a whole.
void TfmProperty::CloseLayoutClick() {
    storeMemo(sql_, QStringLiteral("WYR_SQL"));
    for (widgets::DBEdit* edit : layoutEdits_)
        if (edit->isModified()) edit->updateRecord();
    postDefinition();
    layoutPanel_->hide();
}

// The definition is posted ahead of its lines, then any line in progress. The new line is posted
// at once, still blank, and is filled in afterwards in the grid.
void TfmProperty::AddFieldClick() {
    postDefinition();
    postField();
    lines().append();
    lines().post();
}

void TfmProperty::DeleteFieldClick() {
    core::dmFBDane().DeletePrintoutRow(lines());
}

// The dialog reads the current line in its constructor, so it is opened only when there is such a
// line and its EXPRESSION is not empty.
void TfmProperty::ShowLayoutClick() {
    if (!lines().active() || lines().recNo() < 0 || lines().text(QStringLiteral("EXPRESSION")).isEmpty())
        return;
    TfmGrafObj dlg(this);
    core::interaction().execModal(dlg);
}

void TfmProperty::RecomputeClick() {
    try {
        // Posting first lets the calculation see values just typed in the grid. It is inside the
        // try block so that a failed post is shown in the same message box as a failed
        // calculation.
        postField();
        printing::RecomputeCoordinates(lines(), edOdstep_->text());
    } catch (const std::exception& ex) {
        core::interaction().message(QString::fromUtf8(ex.what()), QStringLiteral("Błąd"),
                                    core::MsgIcon::Error);
    }
}

bool TfmProperty::eventFilter(QObject* o, QEvent* e) {
    if (o == grid2_->view()) {
        // Insert adds a field and is consumed, so the grid does not handle the key as well.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Insert) {
            AddFieldClick();
            return true;
        }
        // Leaving the grid posts the line in progress; the event is still passed on so the view
        // finishes its own focus handling.
        if (e->type() == QEvent::FocusOut) postField();
    }
    return QWidget::eventFilter(o, e);
}

void TfmProperty::Pokaz() {
    theTfmProperty().show([] { return new TfmProperty(QApplication::activeWindow()); });
}

// ---- TfmGrafObj ----

TfmGrafObj::TfmGrafObj(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("TfmGrafObj"));
    setWindowTitle(QStringLiteral("ROZKŁAD PÓL NA WYDRUKU"));
    setFixedWidth(600);
    auto* lay = new QVBoxLayout(this);
    auto* canvas = new QWidget(this);
    canvas->setMinimumHeight(260);
    box_ = new QWidget(canvas);
    box_->setAutoFillBackground(true);
    QPalette pal = box_->palette();
    pal.setColor(QPalette::Window, Qt::green);
    box_->setPalette(pal);
    lay->addWidget(canvas, 1);
    auto* form = new QHBoxLayout;
    auto spin = [&](const QString& label, int lo, int hi, int step) {
        form->addWidget(new QLabel(label, this));
        auto* s = new QSpinBox(this);
        s->setRange(lo, hi);
        s->setSingleStep(step);
        form->addWidget(s);
        // Connected after setRange on purpose: raising the minimum above 0 changes the value, and
        // moveBox would then run while some of the four spin box pointers are not yet set.
        connect(s, &QSpinBox::valueChanged, this, &TfmGrafObj::moveBox);
        return s;
    };
    // Left and width are in half units, so their step of 2 is one stored unit: the limit of 1100
    // stands for LEWY 550, and 800 for WIDTH 400. Top and height are shown as stored.
    left_ = spin(QStringLiteral("LEWY"), 1, 1100, 2);
    top_ = spin(QStringLiteral("GÓRA"), 1, 200, 1);
    height_ = spin(QStringLiteral("WYSOKOŚĆ"), 2, 100, 1);
    width_ = spin(QStringLiteral("SZEROKOŚĆ"), 1, 800, 2);
    lay->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* ok = widgets::button(this, QStringLiteral("&Zatwierdź zmiany"), "btnZatwierdz");
    auto* cancel = widgets::button(this, QStringLiteral("&Rezygnuj"), "btnRezygnuj");
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    lay->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TfmGrafObj::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    const data::DataSet& f = lines();
    auto v = [&f](const char* name) { return static_cast<int>(f.value(QString::fromLatin1(name)).toInt()); };
    top_->setValue(v("TOP"));
    height_->setValue(v("HEIGHT"));
    // LEWY 35 is shown as 70, drawn at x 35 and saved as 35 again.
    left_->setValue(v("LEWY") * 2);
    width_->setValue(v("WIDTH") * 2);
    // setValue signals only a real change, so the box is placed explicitly for values equal to
    // those the spin boxes already held.
    moveBox();
}

// Halving is integer division: 70 and 71 both put the left edge at 35, and accept rounds the same
// way, so the box shows what will be saved.
void TfmGrafObj::moveBox() {
    box_->setGeometry(left_->value() / 2, top_->value(), width_->value() / 2, height_->value());
}

// Writes to whichever line is current and posts it before the dialog closes. Rejecting the dialog
// leaves the line untouched, since moving the box changes no data.
void TfmGrafObj::accept() {
    data::DataSet& f = lines();
    if (!editing(f)) f.edit();
    f.setValue(QStringLiteral("TOP"), top_->value());
    f.setValue(QStringLiteral("HEIGHT"), height_->value());
    f.setValue(QStringLiteral("LEWY"), left_->value() / 2);
    f.setValue(QStringLiteral("WIDTH"), width_->value() / 2);
    f.post();
    QDialog::accept();
}

} // namespace ui
