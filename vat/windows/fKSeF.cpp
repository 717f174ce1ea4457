/*
 * Runs the dialog that reads e-invoices, lists them and ties their lines to own goods. Control
 * runs downwards: opening the second tab loads the documents, the current document loads its
 * lines, and the current line fills the assignment fields, which in turn filter the goods list.
 * The buttons act on whatever rows are current in those lists and pass the values to the session,
 * whose log or text is shown on the first tab. Each list is reloaded in the same order: its grid
 * is detached, the query reopened, and the grid attached again once that worked. Register,
 * warehouse and direction are loaded from the parameters in the constructor and saved in done().
 */
#include "vat/windows/fKSeF.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/lookups/Lookups.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "ui/fWyborM.h"
#include "vat/ksef/KsefExchange.h"
#include "vat/ksef/KsefLists.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace vat {

namespace {

// Builds an edit that turns typing into capitals. textEdited fires for user input and not for
// setText, so the correction inside the handler doesn't call itself. For the same reason text set
// by the program isn't converted here, and LineChosen and GoodsChosen call toUpper themselves.
QLineEdit* upperEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (t == t.toUpper()) return;
        // setText moves the cursor to the end, so the position is kept and put back; otherwise a
        // letter typed in the middle of a word would throw the cursor out of place.
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
    return e;
}

} // namespace

// The window lives on the stack, so execModal has to return before it is destroyed; by then done()
// has already stored the settings.
void TfmKSeF::Pokaz() {
    TfmKSeF w(QApplication::activeWindow());
    w.setWindowState(w.windowState() | Qt::WindowMaximized);
    core::interaction().execModal(w);
}

// Builds the widgets first, then connects the signals, and loads data last, because loadSettings,
// showLog and FilterGoods write into widgets that must exist by then. The documents aren't read
// here but when their tab is opened.
TfmKSeF::TfmKSeF(QWidget* parent)
    : QDialog(parent), session_(std::make_unique<ksef::KsefSession>()),
      documents_(std::make_unique<ksef::KsefList>()), lines_(std::make_unique<ksef::KsefList>()),
      goods_(std::make_unique<ksef::KsefList>()) {
    setObjectName(QStringLiteral("fmKSeF"));
    setWindowTitle(QStringLiteral("KSeF: Wczytywanie faktur"));
    auto* lay = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    lay->addWidget(pages_, 1);

    // Reading.
    auto* readPage = new QWidget(pages_);
    auto* readLay = new QVBoxLayout(readPage);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("katalog z plikami z PEF"), readPage));
    folder_ = new QLineEdit(readPage);
    folder_->setObjectName(QStringLiteral("edKatalog"));
    top->addWidget(folder_, 1);
    top->addWidget(new QLabel(QStringLiteral("Rej."), readPage));
    readRegister_ = new QLineEdit(readPage);
    readRegister_->setObjectName(QStringLiteral("edRejestr"));
    readRegister_->setMaximumWidth(60);
    top->addWidget(readRegister_);
    auto* read = widgets::button(readPage, QStringLiteral("Wczytaj KSeF"), "btnCzytaj");
    connect(read, &QPushButton::clicked, this, &TfmKSeF::btnCzytajClick);
    top->addWidget(read);
    readLay->addLayout(top);
    status_ = new QLabel(readPage);
    status_->setObjectName(QStringLiteral("lblStatus"));
    readLay->addWidget(status_);
    fileInfo_ = new QLabel(readPage);
    fileInfo_->setObjectName(QStringLiteral("lblPlik"));
    fileInfo_->setWordWrap(true);
    readLay->addWidget(fileInfo_);
    memo_ = new QPlainTextEdit(readPage);
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setReadOnly(true);
    readLay->addWidget(memo_, 1);
    pages_->addTab(readPage, QStringLiteral("KSeF"));

    // Documents.
    auto* docPage = new QWidget(pages_);
    auto* docLay = new QGridLayout(docPage);
    documentsGrid_ = new widgets::DBGrid(docPage);
    documentsGrid_->setObjectName(QStringLiteral("gridFaktury"));
    documentsGrid_->setReadOnly(true);
    linesGrid_ = new widgets::DBGrid(docPage);
    linesGrid_->setObjectName(QStringLiteral("gridPozycje"));
    linesGrid_->setReadOnly(true);
    goodsGrid_ = new widgets::DBGrid(docPage);
    goodsGrid_->setObjectName(QStringLiteral("gridAsortyment"));
    goodsGrid_->setReadOnly(true);
    docLay->addWidget(documentsGrid_, 0, 0);
    docLay->addWidget(linesGrid_, 1, 0);

    // The assignment panel starts hidden, is shown by OpenInvoiceLines after the lines were read,
    // and can be put away with the X button until the next such load.
    panel_ = new QWidget(docPage);
    panel_->setObjectName(QStringLiteral("pnPrzypisz"));
    auto* pl = new QGridLayout(panel_);
    theirCode_ = upperEdit(panel_, "edSymbolKlienta");
    theirName_ = upperEdit(panel_, "edNazwaKlienta");
    ownCode_ = upperEdit(panel_, "edSymbolNasz");
    ownName_ = upperEdit(panel_, "edNazwaNasza");
    pl->addWidget(new QLabel(QStringLiteral("symbol klienta"), panel_), 0, 0);
    pl->addWidget(theirCode_, 0, 1);
    pl->addWidget(new QLabel(QStringLiteral("nazwa klienta"), panel_), 1, 0);
    pl->addWidget(theirName_, 1, 1);
    pl->addWidget(new QLabel(QStringLiteral("symbol nasz"), panel_), 2, 0);
    pl->addWidget(ownCode_, 2, 1);
    pl->addWidget(new QLabel(QStringLiteral("nazwa nasza"), panel_), 3, 0);
    pl->addWidget(ownName_, 3, 1);
    register_ = new QLineEdit(panel_);
    register_->setObjectName(QStringLiteral("edRej"));
    register_->setToolTip(QStringLiteral("Numer rejestru"));
    warehouse_ = new QLineEdit(panel_);
    warehouse_->setObjectName(QStringLiteral("edMagazyn"));
    warehouse_->setToolTip(QStringLiteral("Numer magazynu"));
    direction_ = new QLineEdit(panel_);
    direction_->setObjectName(QStringLiteral("edKierunek"));
    direction_->setToolTip(QStringLiteral("Numer kierunku"));
    warehouseName_ = new QLabel(panel_);
    warehouseName_->setObjectName(QStringLiteral("lbMagazyn"));
    directionName_ = new QLabel(panel_);
    directionName_->setObjectName(QStringLiteral("lbKierunek"));
    f2Hint_ = new QLabel(QStringLiteral("F2"), panel_);
    // Shown by eventFilter while the warehouse or direction field has the focus, the two fields
    // where F2 opens a pick list.
    f2Hint_->setVisible(false);
    pl->addWidget(new QLabel(QStringLiteral("Rejestr"), panel_), 4, 0);
    pl->addWidget(register_, 4, 1);
    pl->addWidget(new QLabel(QStringLiteral("Numer magazynu"), panel_), 5, 0);
    pl->addWidget(warehouse_, 5, 1);
    pl->addWidget(warehouseName_, 5, 2);
    pl->addWidget(new QLabel(QStringLiteral("Numer kierunku sprzedaży"), panel_), 6, 0);
    pl->addWidget(direction_, 6, 1);
    pl->addWidget(directionName_, 6, 2);
    pl->addWidget(f2Hint_, 7, 2);
    auto* assign = widgets::button(panel_, QStringLiteral("Przypisz asortyment"), "Button3");
    auto* save = widgets::button(panel_, QStringLiteral("Zapisz w bazie"), "Button2");
    auto* confirm = widgets::button(panel_, QStringLiteral("Potwierdź"), "bOdbior");
    auto* foreign = widgets::button(panel_, QStringLiteral("Nazwy Obce"), "Button1");
    auto* hide = widgets::button(panel_, QStringLiteral("X"), "Button4");
    connect(assign, &QPushButton::clicked, this, &TfmKSeF::Button3Click);
    connect(save, &QPushButton::clicked, this, &TfmKSeF::Button2Click);
    connect(confirm, &QPushButton::clicked, this, &TfmKSeF::bOdbiorClick);
    connect(foreign, &QPushButton::clicked, this, &TfmKSeF::Button1Click);
    connect(hide, &QPushButton::clicked, panel_, &QWidget::hide);
    pl->addLayout(widgets::buttonRow({assign, save, confirm, foreign, hide}), 8, 0, 1, 3);
    docLay->addWidget(panel_, 0, 1);
    docLay->addWidget(goodsGrid_, 1, 1);
    pages_->addTab(docPage, QStringLiteral("Faktury, korekty"));

    auto* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    // reject() ends in done(), as do Esc and the window's close box, so each of these ways out
    // saves the settings.
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    lay->addLayout(widgets::buttonRow({exit}));

    // Page 1 is the documents tab, counted from 0. The list is read again at each switch to it, so
    // invoices read meanwhile on the first tab can appear.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1) OpenInvoices();
    });
    connect(documentsGrid_->view(), &QTableView::clicked, this, [this] { OpenInvoiceLines(); });
    connect(linesGrid_->view(), &QTableView::clicked, this, [this] { LineChosen(); });
    connect(linesGrid_->view(), &QTableView::activated, this, [this] { LineChosen(); });
    connect(goodsGrid_->view(), &QTableView::doubleClicked, this, [this] { GoodsChosen(); });
    // Filters while typing from the third character on: "AB" leaves the goods list as it is, "ABC"
    // queries it. Setting the field from code doesn't come through here, so choosing a line or an
    // article starts no extra query.
    connect(ownCode_, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.size() > 2) FilterGoods(t, QString());
    });
    connect(ownName_, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.size() > 2) FilterGoods(QString(), t);
    });
    // Enter searches by name whatever its length, which allows one or two letters, or an empty
    // name, that the typing handler above passes over.
    connect(ownName_, &QLineEdit::returnPressed, this, [this] { FilterGoods(QString(), ownName_->text()); });
    // These three fields need focus and key events that QLineEdit has no signals for; eventFilter
    // handles them.
    for (QLineEdit* e : {warehouse_, direction_, ownName_})
        e->installEventFilter(this);
    panel_->hide();
    resize(1000, 700);

    loadSettings();
    session_->open();
    showLog();
    FilterGoods(QString(), QString());
}

// The lists are members and are destroyed right after this body, while the grids are child widgets
// that live until the QWidget base destructor. Detaching them first keeps a grid from pointing at
// a dataset that is gone.
TfmKSeF::~TfmKSeF() {
    documentsGrid_->setDataSet(nullptr);
    linesGrid_->setDataSet(nullptr);
    goodsGrid_->setDataSet(nullptr);
}

// Fills the fields from the global parameters. Warehouse and direction are kept as one pair for
// each register, so the register has to be read first to form the key of the pair. It runs once,
// from the constructor; typing another register later doesn't load that register's pair.
void TfmKSeF::loadSettings() {
    core::TParam& p = core::ParamStore();
    folder_->setText(p.ReadString(QStringLiteral("impKSeF"), core::WorkingFolder() + QStringLiteral("KSeF"),
                                  core::ScopeGlobal));
    const QString reg =
        p.ReadString(QStringLiteral("impKSeF_REJ"), core::g().ActiveRegister, core::ScopeGlobal).trimmed();
    readRegister_->setText(reg);
    register_->setText(reg);
    // With no stored pair the default ";999" gives an empty warehouse and direction 999.
    const QString mag =
        p.ReadString(QStringLiteral("impKSeF_MAG") + reg, QStringLiteral(";999"), core::ScopeGlobal);
    // The pair is split at the first semicolon. For "12;305" sep is 2, so the warehouse is "12"
    // and the direction, at most 10 characters from position 3, is "305". Text with no semicolon
    // is taken whole as the warehouse and the direction stays empty.
    const qsizetype sep = mag.indexOf(u';');
    warehouse_->setText(sep < 0 ? mag : mag.left(sep));
    direction_->setText(sep < 0 ? QString() : mag.mid(sep + 1, 10));
    warehouseName_->setText(core::DirectionName(warehouse_->text()));
    directionName_->setText(core::DirectionName(direction_->text()));
}

// Writes back in the form loadSettings splits: register 3 with warehouse 12 and direction 305
// becomes "12;305" under "impKSeF_MAG3". The register comes from the assignment panel, not from
// the field on the reading tab. Both methods must trim the register alike, or the keys would no
// longer match.
void TfmKSeF::saveSettings() {
    core::TParam& p = core::ParamStore();
    const QString reg = register_->text().trimmed();
    p.WriteValue(QStringLiteral("impKSeF_REJ"), reg, core::KindString, core::ScopeGlobal);
    p.WriteValue(QStringLiteral("impKSeF_MAG") + reg,
                 warehouse_->text().trimmed() + u';' + direction_->text().trimmed(), core::KindString,
                 core::ScopeGlobal);
}

// The common end of accept, reject and closing the window, which makes it the one place to save.
// The fields are read before the base class hides the dialog.
void TfmKSeF::done(int r) {
    saveSettings();
    QDialog::done(r);
}

// Replaces the memo text with the whole session log and scrolls to the bottom, so the last entries
// are in view.
void TfmKSeF::showLog() {
    memo_->setPlainText(session_->log().join(u'\n'));
    memo_->verticalScrollBar()->setValue(memo_->verticalScrollBar()->maximum());
    memo_->moveCursor(QTextCursor::End);
}

// Has the session take its next step and shows the outcome. A register that isn't a number becomes
// 0 through toInt.
void TfmKSeF::btnCzytajClick() {
    session_->registerNo = readRegister_->text().trimmed().toInt();
    try {
        session_->fetchOrRead();
    } catch (const std::exception& e) {
        // Unlike the list methods, this one reports every std::exception as a message and goes on,
        // so the labels and the memo are refreshed after a failure as well.
        core::interaction().message(core::ErrorText(e));
    }
    status_->setText(session_->label());
    fileInfo_->setText(session_->readInfo());
    // Text the session offers for display takes the place of the log in the memo; with none, the
    // log is shown.
    if (session_->shownText().isEmpty())
        showLog();
    else
        memo_->setPlainText(session_->shownText());
}

// Reads a field of the current document as trimmed text. A closed list or one without a current
// row gives an empty string, which callers test with isEmpty() or turn into 0 with toInt().
QString TfmKSeF::documentText(const QString& field) const {
    data::DataSet& ds = documents_->dataSet();
    if (!ds.active() || ds.recNo() < 0) return {};
    return ds.value(field).toString().trimmed();
}

// Reloads the documents and stays on the same one. On a database error the message is shown and
// the grid stays detached, with the lines left unloaded; other exceptions go on to the caller.
void TfmKSeF::OpenInvoices() {
    // The package number has to be taken before the query is reopened, since reopening loses the
    // current row.
    const QString package = documentText(QStringLiteral("PACZKA"));
    documentsGrid_->setDataSet(nullptr);
    try {
        documents_->openDocuments();
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        return;
    }
    // Goes back to the remembered package, so confirming a document doesn't make the user look for
    // it again. On the first load there is nothing to return to.
    if (!package.isEmpty())
        documents_->dataSet().locate(QStringLiteral("PACZKA"), {fb::Value(package.toInt())});
    documentsGrid_->setDataSet(&documents_->dataSet());
    OpenInvoiceLines();
}

// Loads the lines of the current document. With no current document the package number is 0, from
// toInt() of an empty string. Finally it calls LineChosen, so the panel's fields follow the line
// that is now current.
void TfmKSeF::OpenInvoiceLines() {
    linesGrid_->setDataSet(nullptr);
    try {
        lines_->openLines(documentText(QStringLiteral("PACZKA")).toInt());
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        return;
    }
    // Returns to the line last given its goods. lastLine_ holds an LP value and is -1 until
    // Button3Click stores one.
    if (lastLine_ >= 0) lines_->dataSet().locate(QStringLiteral("LP"), {fb::Value(lastLine_)});
    linesGrid_->setDataSet(&lines_->dataSet());
    panel_->show();
    LineChosen();
}

// Copies the current line into the assignment fields and filters the goods by the result. With no
// current line the fields keep their text.
void TfmKSeF::LineChosen() {
    data::DataSet& ds = lines_->dataSet();
    if (!ds.active() || ds.recNo() < 0) return;
    theirCode_->setText(ds.value(QStringLiteral("ASORT_KLIENTA")).toString().trimmed().toUpper());
    theirName_->setText(ds.value(QStringLiteral("NAZWA")).toString().trimmed().toUpper());
    const QString own = ds.value(QStringLiteral("ASORT")).toString().trimmed().toUpper();
    ownCode_->setText(own);
    ownName_->setText(own.isEmpty() ? QString() : ksef::GoodsName(own).toUpper());
    // The order matters: when focus enters the empty name field, eventFilter copies the supplier's
    // name into it, and the filter on the next line can then search by that name for a line with
    // no own goods yet.
    if (ownName_->text().isEmpty()) ownName_->setFocus();
    FilterGoods(ownCode_->text(), ownName_->text());
}

// Reopens the goods list for a code, a name or both; an empty string means that part isn't given,
// and the constructor passes two. After a database error the grid stays empty until a later call
// succeeds.
void TfmKSeF::FilterGoods(const QString& code, const QString& name) {
    goodsGrid_->setDataSet(nullptr);
    try {
        goods_->openGoods(code, name);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        return;
    }
    if (goods_->dataSet().active()) goodsGrid_->setDataSet(&goods_->dataSet());
}

// A double-clicked article becomes the own code and name for the assignment. Nothing is stored
// until Button3Click.
void TfmKSeF::GoodsChosen() {
    data::DataSet& ds = goods_->dataSet();
    if (!ds.active() || ds.recNo() < 0) return;
    ownCode_->setText(ds.value(QStringLiteral("ASORT")).toString().trimmed().toUpper());
    ownName_->setText(ds.value(QStringLiteral("NAZWA")).toString().trimmed().toUpper());
    // A line without a supplier's code gets the first 20 characters of the supplier's name as its
    // code: "PAPIER KSERO A4 80G/M2" gives "PAPIER KSERO A4 80G/". A code already present is kept.
    if (theirCode_->text().trimmed().isEmpty()) theirCode_->setText(theirName_->text().left(20));
}

// Hands the session the pairing of the supplier's code and name with the own code, for the
// contractor of the current document, then reloads the lines.
void TfmKSeF::Button3Click() {
    data::DataSet& ds = lines_->dataSet();
    // LP is noted before the reload so that OpenInvoiceLines can find the same line again.
    if (ds.active() && ds.recNo() >= 0) lastLine_ = static_cast<int>(ds.value(QStringLiteral("LP")).toInt());
    const int contractor = documentText(QStringLiteral("KOD")).toInt();
    session_->assignGoods(contractor, ownCode_->text().trimmed(), theirCode_->text(), theirName_->text());
    OpenInvoiceLines();
}

// Sends the current document to the session with the target register, warehouse and direction from
// the panel. It does nothing without a current document, and a register that isn't a number is
// passed as 0.
void TfmKSeF::Button2Click() {
    const QString package = documentText(QStringLiteral("PACZKA"));
    if (package.isEmpty()) return;
    session_->saveToRegister(package.toInt(), register_->text().trimmed().toInt(),
                             warehouse_->text().trimmed(), direction_->text().trimmed());
}

// Confirms the current document by its three identifiers. Then the log on the first tab is
// refreshed and the documents are read again, which keeps the same package current.
void TfmKSeF::bOdbiorClick() {
    if (documentText(QStringLiteral("PACZKA")).isEmpty()) return;
    session_->confirm(documentText(QStringLiteral("DOKID")), documentText(QStringLiteral("MESID")),
                      documentText(QStringLiteral("NUMFAK")));
    showLog();
    OpenInvoices();
}

// Asks for a contractor code only while the global one is 0; once set, further clicks return at
// once. Cancelling or leaving the box blank keeps 0, and text that isn't a number gives 0 as well,
// so the next click asks again.
void TfmKSeF::Button1Click() {
    if (core::g().ChosenContractorCode != 0) return;
    const auto answer =
        core::interaction().inputBox(windowTitle(), QStringLiteral("Podaj kod klienta"), QString());
    if (answer && !answer->trimmed().isEmpty()) core::g().ChosenContractorCode = answer->trimmed().toInt();
}

// Opens the pick list starting from the code in the field. An empty answer leaves code and name
// untouched; otherwise both change together.
void TfmKSeF::pickWarehouse(QLineEdit* edit, QLabel* name, const QString& kind) {
    const QString code = ui::PickWarehouse(kind, edit->text());
    if (code.isEmpty()) return;
    edit->setText(code);
    name->setText(core::DirectionName(code));
}

// Adds F2 and the focus behaviour to the fields registered in the constructor. Focus events still
// go on to the base class, so the edits handle them as usual.
bool TfmKSeF::eventFilter(QObject* watched, QEvent* event) {
    const bool edit = watched == warehouse_ || watched == direction_;
    if (edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        f2Hint_->setVisible(event->type() == QEvent::FocusIn);
    if (edit && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        if (watched == warehouse_)
            pickWarehouse(warehouse_, warehouseName_, QStringLiteral("M"));
        else
            pickWarehouse(direction_, directionName_, QStringLiteral("W"));
        // F2 is used up here and doesn't reach the edit.
        return true;
    }
    // Offers the supplier's name as a starting point for the search, but only in an empty field,
    // so a name already found or typed isn't overwritten.
    if (watched == ownName_ && event->type() == QEvent::FocusIn && ownName_->text().isEmpty())
        ownName_->setText(theirName_->text());
    return QDialog::eventFilter(watched, event);
}

} // namespace vat
