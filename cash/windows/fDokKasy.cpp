/*
 * Shows the list of cash document symbols in a read-only grid, with an edit box below it that
 * stays hidden until a row is edited or added. The grid and the edit box share one data set of the
 * masterdata module. Fields are filled from the current row by showRow and go back to the data set
 * only in Zapisz, so typing alone changes no row. The flag appending_ tells showRow and Zapisz
 * whether the box holds a new symbol or the current one. Numbering counters are kept apart from
 * the row and are written after it has been posted.
 */
#include "cash/windows/fDokKasy.h"

#include "base/interaction/Interaction.h"
#include "cash/lines/CashSymbolCounters.h"
#include "core/db/dBazaFB.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MainFrame.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace cash {

namespace {

// The holder is a function-local static, created on first use and shared by Pokaz, the destructor
// and closeEvent.
core::SingleWindow<TfmDok_kasy>& theTfmDok_kasy() {
    static core::SingleWindow<TfmDok_kasy> w(core::SingleWindowOptions{.escapeCloses = true});
    return w;
}

QString textFDokKasy(const char* s) {
    return QString::fromUtf8(s);
}

// Stored codes of the side, in the order of the radio buttons: index 0, the empty code, stands for
// both receipts and payments. The captions in the constructor must keep the same order, since
// showRow and Zapisz match them by index.
const char* const kSides[] = {"", "P", "R"};

} // namespace

TfmDok_kasy* TfmDok_kasy::Pokaz() {
    return theTfmDok_kasy().show([] { return new TfmDok_kasy; });
}

TfmDok_kasy::TfmDok_kasy() {
    setObjectName(QStringLiteral("TfmDok_kasy"));
    // Closing destroys the window, so text left in the fields does not last until the next
    // opening.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(textFDokKasy("Wykaz symboli dokumentów kasowych"));
    auto* root = new QVBoxLayout(this);
    auto* menuBar = new QMenuBar(this);
    connect(menuBar->addAction(textFDokKasy("Wyjście")), &QAction::triggered, this, &QWidget::close);
    root->setMenuBar(menuBar);

    // The table is opened before the grid is bound to the data set that symbols() returns.
    masterdata::dmFBKartoteki().OpenTable(QStringLiteral("DOK_KASY"));
    grid_ = new widgets::DBGrid(this);
    grid_->setReadOnly(true);
    grid_->setDataSet(&symbols());
    grid_->setColumns({{QStringLiteral("SYMBOL"), QStringLiteral("Symbol")},
                       {QStringLiteral("OPIS"), QStringLiteral("Opis")}});
    grid_->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    root->addWidget(grid_, 1);

    editGroup_ = new QGroupBox(this);
    auto* form = new QFormLayout(editGroup_);
    symbol_ = new QLineEdit(editGroup_);
    // Qt applies this limit to text set by code as well as to typing, so it also bounds what
    // showRow can display and Zapisz can write back.
    symbol_->setMaxLength(5);
    form->addRow(QStringLiteral("Symbol "), symbol_);
    auto* sideGroup = new QGroupBox(QStringLiteral("STRONA"), editGroup_);
    auto* sideRow = new QVBoxLayout(sideGroup);
    const char* sideCaptions[] = {"      Przychodowo-Rozchodowy", "P    Przychodowy", "R   Rozchodowy"};
    for (int i = 0; i < 3; ++i) {
        sides_[i] = new QRadioButton(textFDokKasy(sideCaptions[i]), sideGroup);
        sideRow->addWidget(sides_[i]);
    }
    form->addRow(sideGroup);
    description_ = new QLineEdit(editGroup_);
    description_->setMaxLength(15);
    form->addRow(QStringLiteral("Opis dokumentu"), description_);
    auto* contractorGroup = new QGroupBox(QStringLiteral("Czy dotyczy kontrahenta"), editGroup_);
    auto* contractorRow = new QHBoxLayout(contractorGroup);
    contractorYes_ = new QRadioButton(QStringLiteral("TAK"), contractorGroup);
    contractorNo_ = new QRadioButton(QStringLiteral("NIE"), contractorGroup);
    contractorRow->addWidget(contractorYes_);
    contractorRow->addWidget(contractorNo_);
    form->addRow(contractorGroup);
    pattern_ = new QLineEdit(editGroup_);
    pattern_->setMaxLength(80);
    pattern_->setToolTip(textFDokKasy("Przyklad ustalania wzoru numeracji dokumentów\n"
                                      "========================================\n"
                                      "[RDOK][LICZ5]/[REJ]\n[RDOK]-[LICZ5]"));
    form->addRow(textFDokKasy("Sposób numerowania"), pattern_);
    register_ = new QLineEdit(editGroup_);
    lastNumber_ = new QLineEdit(editGroup_);
    form->addRow(QStringLiteral("Rejestr"), register_);
    form->addRow(QStringLiteral("Ostatni numer"), lastNumber_);
    auto* save = widgets::button(editGroup_, QStringLiteral("&Zapisz"), "BtnZapisz");
    save->setToolTip(QStringLiteral("Zapis danych do bazy"));
    auto* cancel = widgets::button(editGroup_, QStringLiteral("&Rezygnuj"), "BtnRezygnuj");
    form->addRow(widgets::buttonRow({save, cancel}));
    root->addWidget(editGroup_);
    editGroup_->hide();

    auto* next = widgets::button(this, textFDokKasy("&Następny"), "BtnNastepny");
    auto* prior = widgets::button(this, QStringLiteral("&Poprzedni"), "BtnPoprzedni");
    auto* remove = widgets::button(this, QStringLiteral("&Kasuj"), "BtnKasuj");
    auto* edit = widgets::button(this, QStringLiteral(" &Edycja"), "BtnEdycja");
    auto* add = widgets::button(this, QStringLiteral("&Dodaj nowy"), "BtnDodaj");
    auto* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "BtnWyjscie");
    root->addLayout(widgets::buttonRow({next, prior, remove, edit, add, exit}));

    connect(next, &QPushButton::clicked, this, [this] {
        // Moving to another row while the box is open saves first, because the fields belong to
        // the row being left.
        if (editGroup_->isVisible()) Zapisz();
        symbols().next();
    });
    connect(prior, &QPushButton::clicked, this, [this] {
        if (editGroup_->isVisible()) Zapisz();
        symbols().prior();
    });
    connect(remove, &QPushButton::clicked, this, &TfmDok_kasy::Kasuj);
    connect(edit, &QPushButton::clicked, this, &TfmDok_kasy::Edycja);
    connect(add, &QPushButton::clicked, this, &TfmDok_kasy::DodajNowy);
    connect(save, &QPushButton::clicked, this, &TfmDok_kasy::Zapisz);
    connect(cancel, &QPushButton::clicked, this, &TfmDok_kasy::Rezygnuj);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    // Choosing an option moves the cursor on to the numbering pattern. The clicked signal comes
    // from the user and not from setChecked, so filling the buttons in showRow does not move the
    // focus.
    for (QRadioButton* r : {sides_[0], sides_[1], sides_[2], contractorYes_, contractorNo_})
        connect(r, &QRadioButton::clicked, pattern_, [this] { pattern_->setFocus(); });
    // Both filters lead to eventFilter: the grid's gives the list its shortcut keys, the symbol
    // field's lets Escape drop the edit instead of closing the window.
    grid_->view()->installEventFilter(this);
    symbol_->installEventFilter(this);
}

TfmDok_kasy::~TfmDok_kasy() {
    theTfmDok_kasy().forget(this);
}

data::DataSet& TfmDok_kasy::symbols() {
    return masterdata::dmFBKartoteki().dataset(QStringLiteral("IBTblWykazy"));
}

// Fills the fields from the current row. When there is no row, or a new symbol is being entered,
// each value is read as empty, so the text fields are cleared and the empty side selects the first
// button.
void TfmDok_kasy::showRow() {
    data::DataSet& ds = symbols();
    const bool any = ds.recNo() >= 0 && !appending_;
    auto value = [&](const char* f) {
        return any ? ds.value(QString::fromLatin1(f)).toString().trimmed() : QString();
    };
    symbol_->setText(value("SYMBOL"));
    // Values are trimmed before comparing, so a padded "R " becomes "R", equals the code at index
    // 2 and checks the third button.
    const QString side = value("STRONA");
    for (int i = 0; i < 3; ++i)
        sides_[i]->setChecked(side == QLatin1String(kSides[i]));
    description_->setText(value("OPIS"));
    contractorYes_->setChecked(value("CZY_KONTR") == u"T");
    contractorNo_->setChecked(value("CZY_KONTR") == u"N");
    pattern_->setText(value("WZOR"));
}

// Opens the box on the current row and does nothing when there is none. The data set is not put
// into editing here; Zapisz does that.
void TfmDok_kasy::Edycja() {
    if (symbols().recNo() < 0) return;
    // Must be cleared before showRow, which would otherwise show the row as empty.
    appending_ = false;
    showRow();
    editGroup_->show();
    // Called after the box is shown, because a hidden widget takes no room in a Qt layout.
    core::GrowToFit(this);
    symbol_->setFocus();
    lastNumber_->setText(LastCashDocumentNumber(core::dmBazaFB(), symbol_->text().trimmed()));
}

// Only prepares an empty box. The row itself is appended in Zapisz, so giving up before saving
// leaves no row behind.
void TfmDok_kasy::DodajNowy() {
    appending_ = true;
    showRow();
    lastNumber_->clear();
    editGroup_->show();
    core::GrowToFit(this);
    symbol_->setFocus();
}

// Writes the fields to a new row or to the current one, posts it, and then stores the counter.
// When no symbol is being added and there is no current row, it returns without writing.
void TfmDok_kasy::Zapisz() {
    data::DataSet& ds = symbols();
    // A new symbol without a numbering pattern would give its documents no
    // number at all: it is refused until the pattern is typed.
    if (appending_ && pattern_->text().trimmed().isEmpty()) {
        core::interaction().message(textFDokKasy("Wpisz sposób numerowania dokumentów symbolu ") +
                                        symbol_->text().trimmed() +
                                        textFDokKasy(", np. [RDOK]-[LICZ5].\nBez niego dokumenty tego "
                                                     "symbolu nie dostaną numeru."),
                                    {}, core::MsgIcon::Warning);
        pattern_->setFocus();
        return;
    }
    if (appending_)
        masterdata::dmFBKartoteki().AppendRow(ds);
    else if (ds.recNo() >= 0)
        ds.edit();
    else
        return;
    ds.setValue(QStringLiteral("SYMBOL"), symbol_->text().trimmed());
    for (int i = 0; i < 3; ++i)
        if (sides_[i]->isChecked()) ds.setValue(QStringLiteral("STRONA"), QString::fromLatin1(kSides[i]));
    ds.setValue(QStringLiteral("OPIS"), description_->text());
    // When neither answer is chosen, the column is left as it is in the row.
    if (contractorYes_->isChecked()) ds.setValue(QStringLiteral("CZY_KONTR"), QStringLiteral("T"));
    if (contractorNo_->isChecked()) ds.setValue(QStringLiteral("CZY_KONTR"), QStringLiteral("N"));
    ds.setValue(QStringLiteral("WZOR"), pattern_->text());
    // A refused row (a duplicate or empty symbol) stays in editing.
    if (!masterdata::dmFBKartoteki().PostRow(ds)) return;
    // Reached only after a successful post, so a refused row keeps both the open box and its
    // new-or-existing mode.
    appending_ = false;
    hideEdit();
    // The counter is set only when a register was typed; with that field empty, the last number is
    // ignored. The symbol is still read from its field, since hiding the box does not clear it.
    if (!register_->text().trimmed().isEmpty())
        SetLastCashDocumentNumber(core::dmBazaFB(), symbol_->text().trimmed(), register_->text(),
                                  lastNumber_->text());
}

// Drops the edit. The data set is usually still browsing, as Zapisz alone starts a change; the
// cancel matters after a refused post, which leaves the row in editing.
void TfmDok_kasy::Rezygnuj() {
    data::DataSet& ds = symbols();
    if (ds.state() != data::DataSet::State::Browse) ds.cancel();
    appending_ = false;
    hideEdit();
}

void TfmDok_kasy::hideEdit() {
    editGroup_->hide();
    // The list's shortcut keys work only while the grid has the focus, so it is handed back here.
    grid_->view()->setFocus();
}

void TfmDok_kasy::Kasuj() {
    data::DataSet& ds = symbols();
    // A negative record number means there is no current row to delete.
    if (ds.recNo() < 0) return;
    ds.remove();
}

// Returning true consumes the key, so the grid or the field does not handle it as well; everything
// else goes on to the base class.
bool TfmDok_kasy::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == symbol_ && key == Qt::Key_Escape) {
        Rezygnuj();
        return true;
    }
    if (watched != grid_->view()) return QWidget::eventFilter(watched, event);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Edycja();
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_Insert:
        DodajNowy();
        return true;
    case Qt::Key_Delete:
        Kasuj();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void TfmDok_kasy::closeEvent(QCloseEvent* event) {
    masterdata::dmFBKartoteki().OpenDictionaries();
    // Deletion on close is deferred to the event loop, so the holder is told now and not only in
    // the destructor.
    theTfmDok_kasy().forget(this);
    QWidget::closeEvent(event);
}

} // namespace cash
