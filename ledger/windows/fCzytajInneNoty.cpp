/*
 * Manages a list of note files, reads chosen ones into the ledger and previews their contents,
 * with one tab for each task. The list tab edits the stored entries; the reading and browsing tabs
 * rebuild their lines from those entries whenever they are shown. Reading hands each ticked line
 * to notes::ReadListedFile, while browsing loads the selected file into the shared note_ set.
 * Saving or deleting an entry closes list_ before the write and reopens it afterwards, so the grid
 * shows the stored state.
 */
#include "ledger/windows/fCzytajInneNoty.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/dZapis.h"
#include "ledger/notes/OtherSystemNotes.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MainFrame.h"
#include "printing/windows/fQryWydruk.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace ledger {

namespace {

// The holder is created on first use and shared by Pokaz and instance(), which is how both refer
// to the same window.
core::SingleWindow<TfmCzytajInneNoty>& theTfmCzytajInneNoty() {
    static core::SingleWindow<TfmCzytajInneNoty> w(core::SingleWindowOptions{true, true, true, {}});
    return w;
}

fb::Database& databaseFCzytajInneNoty() {
    return core::dmBazaFB().IBDatabaseZORV();
}

// The panel's fields: caption and column of L_NOTA, in the order Enter moves through them.
const std::vector<std::pair<QString, QString>>& panelFields() {
    // The column name also becomes the object name of the edit, and edit(), btnEdycjaClick and
    // eventFilter find fields by it. SORTOWANIE has to stay last, because Enter there saves
    // instead of moving on.
    static const std::vector<std::pair<QString, QString>> fields{
        {QStringLiteral("Opis"), QStringLiteral("OPIS")},
        {QStringLiteral("Robr"), QStringLiteral("ROBR")},
        {QStringLiteral("Rej"), QStringLiteral("REJ")},
        {QStringLiteral("Scieżka"), QStringLiteral("SCIEZKA")},
        {QStringLiteral("Treść"), QStringLiteral("TRESC")},
        {QStringLiteral("Nr dowodu"), QStringLiteral("NR_DOWODU")},
        {QStringLiteral("LP"), QStringLiteral("KLUCZ")},
        {QStringLiteral("Sortowanie"), QStringLiteral("SORTOWANIE")}};
    return fields;
}

} // namespace

TfmCzytajInneNoty* TfmCzytajInneNoty::Pokaz() {
    return theTfmCzytajInneNoty().show([] { return new TfmCzytajInneNoty; });
}

TfmCzytajInneNoty* TfmCzytajInneNoty::instance() {
    return theTfmCzytajInneNoty().instance();
}

TfmCzytajInneNoty::TfmCzytajInneNoty() {
    // The window is allocated with new in Pokaz, so Qt deletes it once a close is accepted;
    // closeEvent therefore runs before the destructor.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Doczytywanie not do FK"));
    auto* root = new QVBoxLayout(this);
    auto* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    root->addLayout(widgets::buttonRow({exit}));
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    root->addWidget(pages_, 1);

    // ---- reading ----
    auto* readPage = new QWidget(pages_);
    auto* readLayout = new QVBoxLayout(readPage);
    read_ = widgets::button(readPage, QStringLiteral("Doczytaj noty "), "btnDoczytaj");
    auto* popup = new QMenu(read_);
    QAction* csv = popup->addAction(QStringLiteral("z .csv"));
    csv->setObjectName(QStringLiteral("zcsv1"));
    // A plain click reads the ticked files, while the context menu on the same button offers the
    // CSV import.
    read_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the position relative to the button, but the menu needs screen coordinates.
    connect(read_, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->exec(read_->mapToGlobal(at)); });
    connect(csv, &QAction::triggered, this, &TfmCzytajInneNoty::zcsv1Click);
    connect(read_, &QPushButton::clicked, this, &TfmCzytajInneNoty::btnDoczytajClick);
    readLayout->addLayout(widgets::buttonRow({read_}));
    readLayout->addWidget(new QLabel(QStringLiteral("Które pliki doczytać"), readPage));
    checkList_ = new QListWidget(readPage);
    checkList_->setObjectName(QStringLiteral("CLB1"));
    readLayout->addWidget(checkList_, 1);
    roKo1_ = new QCheckBox(QStringLiteral("Czy dopisać RO_KO1 z planu kont"), readPage);
    roKo1_->setObjectName(QStringLiteral("cbRoKo1"));
    roKo1_->hide();
    readLayout->addWidget(roKo1_);
    gauge_ = new QProgressBar(readPage);
    gauge_->setObjectName(QStringLiteral("Gauge1"));
    gauge_->hide();
    readLayout->addWidget(gauge_);
    label15_ = new QLabel(readPage);
    label15_->setObjectName(QStringLiteral("Label15"));
    readLayout->addWidget(label15_);
    pages_->addTab(readPage, QStringLiteral("Doczytywanie not"));

    // ---- the list ----
    auto* listPage = new QWidget(pages_);
    auto* listLayout = new QVBoxLayout(listPage);
    list_ = std::make_unique<notes::NoteList>(databaseFCzytajInneNoty());
    listGrid_ = new widgets::DBGrid(listPage);
    listGrid_->setReadOnly(true);
    // Key presses arrive at the inner view, not at the DBGrid around it, so the filter sits there
    // and eventFilter compares against the same object.
    listGrid_->view()->installEventFilter(this);
    connect(listGrid_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // The section number is checked against the grid's columns before it is used as an index.
        if (section >= 0 && section < listGrid_->columnCount())
            TitleClick(listGrid_->column(section).fieldName);
    });
    listLayout->addWidget(listGrid_, 1);
    auto* nowy = widgets::button(listPage, QStringLiteral("&Nowy "), "btnNowy");
    auto* edycja = widgets::button(listPage, QStringLiteral("&Edycja"), "btnEdycja");
    auto* kasuj = widgets::button(listPage, QStringLiteral("s&Kasuj "), "btnKasuj");
    auto* check =
        widgets::button(listPage, QStringLiteral("Sprawdź czy noty są w wykazie rejestrów"), "BitBtn2");
    connect(nowy, &QPushButton::clicked, this, &TfmCzytajInneNoty::btnNowyClick);
    connect(edycja, &QPushButton::clicked, this, &TfmCzytajInneNoty::btnEdycjaClick);
    connect(kasuj, &QPushButton::clicked, this, &TfmCzytajInneNoty::btnKasujClick);
    connect(check, &QPushButton::clicked, this, &TfmCzytajInneNoty::BitBtn2Click);
    listLayout->addLayout(widgets::buttonRow({nowy, edycja, kasuj, check}));
    panel_ = new QWidget(listPage);
    panel_->setObjectName(QStringLiteral("PanelEdycja"));
    auto* form = new QFormLayout(panel_);
    // edits_ receives the fields in table order, and that order is what Enter follows.
    for (const auto& [caption, column] : panelFields()) {
        auto* e = new QLineEdit(panel_);
        e->setObjectName(column);
        e->installEventFilter(this);
        form->addRow(caption, e);
        edits_ << e;
        // Enter in OPIS, index 0, moves to ROBR at index 1, and so on up to SORTOWANIE at index 7,
        // which stores the entry through SaveEdit.
        connect(e, &QLineEdit::returnPressed, this, [this, e] {
            const qsizetype i = edits_.indexOf(e);
            if (e->objectName() == QLatin1String("SORTOWANIE"))
                SaveEdit();
            else if (i + 1 < edits_.size())
                edits_.at(i + 1)->setFocus();
        });
    }
    panel_->hide();
    listLayout->addWidget(panel_);
    pages_->addTab(listPage, QStringLiteral("Lista zbiorów do przejęcia"));

    // ---- browsing ----
    auto* browsePage = new QWidget(pages_);
    auto* browseLayout = new QHBoxLayout(browsePage);
    files_ = new QListWidget(browsePage);
    files_->setObjectName(QStringLiteral("ListBox1"));
    connect(files_, &QListWidget::itemDoubleClicked, this, [this] { ShowSelectedNote(); });
    connect(files_, &QListWidget::itemActivated, this, [this] { ShowSelectedNote(); });
    browseLayout->addWidget(files_);
    auto* right = new QVBoxLayout;
    // One set serves every previewed note; ShowSelectedNote has it filled again for each
    // selection.
    note_ = std::make_unique<data::DataSet>();
    noteGrid_ = new widgets::DBGrid(browsePage);
    noteGrid_->setReadOnly(true);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    noteGrid_->setFont(fixed);
    right->addWidget(noteGrid_, 1);
    panel7_ = new QWidget(browsePage);
    panel7_->setObjectName(QStringLiteral("Panel7"));
    auto* totals = new QFormLayout(panel7_);
    totals->addRow(new QLabel(QStringLiteral("BILANS NOTY"), panel7_));
    const auto amountEdit = [this](const char* name) {
        auto* e = new QLineEdit(panel7_);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    sumWn_ = amountEdit("edSumaWn");
    sumMa_ = amountEdit("edSumaMa");
    difference_ = amountEdit("edRoznica");
    totals->addRow(QStringLiteral("Winien"), sumWn_);
    totals->addRow(QStringLiteral("Ma"), sumMa_);
    totals->addRow(QStringLiteral("Różnica"), difference_);
    accountSums_ = new QCheckBox(QStringLiteral("Pokazuj sumy kont"), panel7_);
    accountSums_->setObjectName(QStringLiteral("cbSumyKont"));
    // Whether account sums are included is decided while the note is loaded, so a click has to
    // load the selected note again.
    connect(accountSums_, &QCheckBox::clicked, this, [this] { ShowSelectedNote(); });
    totals->addRow(accountSums_);
    auto* print = widgets::button(panel7_, QStringLiteral("Wydruk"), "BtnPrzygotuj");
    connect(print, &QPushButton::clicked, this, &TfmCzytajInneNoty::BtnPrzygotujClick);
    totals->addRow(print);
    right->addWidget(panel7_);
    browseLayout->addLayout(right, 1);
    pages_->addTab(browsePage, QStringLiteral("Przeglądanie not "));

    // ---- showing ----
    // The write-time guard refuses a month closed later; the button follows the month now.
    read_->setVisible(!core::IsMonthClosed(core::ActivePeriod()));
    // The box was created hidden, and only installations that use note cost types get to see it,
    // ticked by default.
    if (core::UsesNoteCostTypes()) {
        roKo1_->show();
        roKo1_->setChecked(true);
    }
    openList();
    // Connected only after the tabs exist, because QTabWidget already reports a change of page
    // when the first tab is added. The direct call that follows fills the first page instead.
    connect(pages_, &QTabWidget::currentChanged, this, [this] { PageChanged(); });
    PageChanged();
}

TfmCzytajInneNoty::~TfmCzytajInneNoty() {
    list_->close();
    note_->close();
}

data::DataSet& TfmCzytajInneNoty::tblL_NOTA() {
    return list_->dataSet();
}

// Gives nullptr for a name outside panelFields(). Callers use the result unchecked, so a column
// renamed or removed there must be changed in showPanel, btnNowyClick and SaveEdit too.
QLineEdit* TfmCzytajInneNoty::edit(const QString& column) const {
    for (QLineEdit* e : edits_)
        if (e->objectName() == column) return e;
    return nullptr;
}

// Only TitleClick names a sort column; the calls after a save or a deletion do not pass on the one
// last clicked.
void TfmCzytajInneNoty::openList(const QString& orderColumn) {
    list_->open(orderColumn);
    listGrid_->setDataSet(&list_->dataSet());
}

// The lines are read from the database again and narrowed by the active month. Since all items are
// recreated, earlier ticks are lost.
void TfmCzytajInneNoty::fillLines(QListWidget* list, bool checkable) {
    list->clear();
    const QStringList lines =
        notes::OfferedLines(notes::LoadEntries(databaseFCzytajInneNoty()), core::g().ActiveMonth);
    for (const QString& line : lines) {
        // Passing the list as parent both inserts the item and hands over ownership, so clear()
        // deletes it.
        auto* item = new QListWidgetItem(line, list);
        // Qt draws a check box only for items that have a check state, which is why the browsing
        // list shows plain lines.
        if (checkable) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
}

// The indexes follow the order of the addTab calls: 0 is reading, 2 is browsing. Page 1 needs
// nothing here because its list is opened by the constructor and reopened after each change.
void TfmCzytajInneNoty::PageChanged() {
    if (pages_->currentIndex() == 0) {
        fillLines(checkList_, true);
    } else if (pages_->currentIndex() == 2) {
        fillLines(files_, false);
        if (files_->count() > 0) {
            // ShowSelectedNote works on the current item, so a row must be selected first.
            files_->setCurrentRow(0);
            ShowSelectedNote();
        }
    }
}

void TfmCzytajInneNoty::btnDoczytajClick() {
    if (!core::interaction().confirm(QStringLiteral("Doczytać noty"))) return;
    // The check avoids asking for the master data module when it does not exist.
    if (masterdata::hasDmFBKartoteki()) masterdata::dmFBKartoteki().OpenRegisters(0);
    notes::ReadOptions options;
    // The box counts only while it is visible, so a hidden one cannot switch the option on,
    // whatever its check state.
    options.costTypeFromChart = roKo1_->isVisible() && roKo1_->isChecked();
    // Handling events inside the callback lets the gauge repaint while a file is still being read.
    options.progress = [this](int done, int total) {
        gauge_->setMaximum(total);
        gauge_->setValue(done);
        core::interaction().processEvents();
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    gauge_->show();
    // Files are handled one by one, and a database error is shown without stopping the rest. Only
    // a completed file loses its tick: with three ticked and the second failing, the first and
    // third are cleared and the second remains marked for another attempt.
    for (int i = 0; i < checkList_->count(); ++i) {
        QListWidgetItem* item = checkList_->item(i);
        if (item->checkState() != Qt::Checked) continue;
        bool done = false;
        try {
            done = notes::ReadListedFile(core::dmBazaFB(), core::dmZapis(), item->text(), options);
        } catch (const std::exception& e) {
            if (!core::IsDatabaseError(e)) throw;
            core::interaction().message(core::ErrorText(e));
        }
        if (done) item->setCheckState(Qt::Unchecked);
    }
    gauge_->hide();
    QApplication::restoreOverrideCursor();
    // Registers made by the notes join the shared list.
    if (masterdata::hasDmFBKartoteki()) masterdata::dmFBKartoteki().OpenRegisters(0);
}

void TfmCzytajInneNoty::zcsv1Click() {
    QFileDialog dlg(this);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setNameFilter(QStringLiteral("(*.csv)"));
    // Cancelling the dialog leaves everything as it was.
    if (core::interaction().execModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    const std::optional<int> lines =
        notes::ReadCsvNote(core::dmBazaFB(), core::dmZapis(), dlg.selectedFiles().constFirst());
    // The label changes only when a line count came back; otherwise the earlier text stays.
    if (lines) label15_->setText(notes::CsvReadText(*lines));
}

// Keeps editing_ in step with the visibility of the panel, since SaveEdit relies on the flag to
// know whether there is anything to store. Focus goes to OPIS, where the Enter sequence begins.
void TfmCzytajInneNoty::showPanel(bool on) {
    editing_ = on;
    panel_->setVisible(on);
    if (on) edit(QStringLiteral("OPIS"))->setFocus();
}

void TfmCzytajInneNoty::btnNowyClick() {
    NextEntryKey = notes::NextEntryKey(databaseFCzytajInneNoty());
    // An empty editedKey_ marks the entry as new when SaveEdit passes it on.
    editedKey_.reset();
    for (QLineEdit* e : edits_)
        e->clear();
    // The key is a proposal in an editable field; SaveEdit takes whatever the field holds by then.
    edit(QStringLiteral("KLUCZ"))->setText(QString::number(NextEntryKey));
    edit(QStringLiteral("ROBR"))->setText(QStringLiteral("0"));
    showPanel(true);
}

void TfmCzytajInneNoty::btnEdycjaClick() {
    data::DataSet& list = tblL_NOTA();
    if (!list.active() || list.isEmpty()) return;
    // Remembers the key the entry had when opened, because the LP field can be edited. If entry 12
    // is renumbered to 15, SaveEntry receives 15 in the entry and 12 as the edited key.
    editedKey_ = static_cast<int>(list.value(QStringLiteral("KLUCZ")).toInt());
    // Each edit carries its column name as object name, so one loop loads them all; trimming
    // removes padding from the stored text.
    for (QLineEdit* e : edits_)
        e->setText(list.value(e->objectName()).toString().trimmed());
    showPanel(true);
}

// Returns true when the entry was stored or nothing was being edited, and false after a database
// error.
bool TfmCzytajInneNoty::SaveEdit() {
    if (!editing_) return true;
    notes::NoteEntry e;
    // The number fields have no validator, and text that is not a number, including an empty
    // field, converts to 0.
    e.KLUCZ = edit(QStringLiteral("KLUCZ"))->text().trimmed().toInt();
    e.OPIS = edit(QStringLiteral("OPIS"))->text();
    e.ROBR = edit(QStringLiteral("ROBR"))->text().trimmed().toInt();
    e.REJ = edit(QStringLiteral("REJ"))->text().trimmed().toInt();
    e.SCIEZKA = edit(QStringLiteral("SCIEZKA"))->text();
    e.TRESC = edit(QStringLiteral("TRESC"))->text();
    e.NR_DOWODU = edit(QStringLiteral("NR_DOWODU"))->text();
    e.SORTOWANIE = edit(QStringLiteral("SORTOWANIE"))->text();
    list_->close();
    try {
        notes::SaveEntry(databaseFCzytajInneNoty(), e, editedKey_);
    } catch (const std::exception& err) {
        if (!core::IsDatabaseError(err)) throw;
        core::interaction().message(core::ErrorText(err));
        // The list was closed for the write and has to be reopened here as well. The panel stays
        // open with the typed values, so the user can correct them and press Enter again.
        openList();
        return false;
    }
    showPanel(false);
    openList();
    // Reopening loses the position, so the cursor is put back on the entry just saved, using its
    // new key.
    tblL_NOTA().locate(QStringLiteral("KLUCZ"), {e.KLUCZ});
    return true;
}

// Nothing has been written at this point, so hiding the panel is enough; the next new or edited
// entry refills the fields and sets editedKey_ again.
void TfmCzytajInneNoty::CancelEdit() {
    showPanel(false);
}

void TfmCzytajInneNoty::btnKasujClick() {
    data::DataSet& list = tblL_NOTA();
    if (!list.active() || list.isEmpty()) return;
    if (core::interaction().question(QStringLiteral("Skasowac ten rekord: "), QString(),
                                     {core::Answer::Yes, core::Answer::No}, core::Answer::Yes,
                                     core::Answer::No) != core::Answer::Yes)
        return;
    // The key is read before the list closes, because the current row is no longer available
    // afterwards.
    const int key = static_cast<int>(list.value(QStringLiteral("KLUCZ")).toInt());
    list_->close();
    try {
        notes::DeleteEntry(databaseFCzytajInneNoty(), key);
    } catch (const std::exception& err) {
        if (!core::IsDatabaseError(err)) throw;
        core::interaction().message(core::ErrorText(err));
    }
    // Reached after a successful deletion and after a reported database error alike, so the grid
    // gets its data back in both cases.
    openList();
}

void TfmCzytajInneNoty::TitleClick(const QString& column) {
    openList(column);
}

void TfmCzytajInneNoty::BitBtn2Click() {
    const std::optional<int> added = notes::CheckRegisters(core::dmBazaFB(), core::dmZapis());
    // Tests whether a count was returned, not its value: a result of 0 is still announced, while
    // no result gives no message.
    if (added)
        core::interaction().message(QStringLiteral("ILOŚĆ DOCZYTANYCH REKORDÓW:") + QString::number(*added));
}

void TfmCzytajInneNoty::ShowSelectedNote() {
    // A file that is not a note hides this panel, so it is brought back before the next one is
    // loaded. The account sums box and the print button sit on it and come and go with it.
    panel7_->show();
    QListWidgetItem* item = files_->currentItem();
    if (!item) return;
    const QString fileName = notes::FileOfListLine(item->text()).toUpper();
    const std::optional<notes::NoteView> view =
        notes::LoadNoteView(fileName, accountSums_->isChecked(), *note_);
    noteGrid_->setDataSet(note_.get());
    if (!view) return;
    panel7_->setVisible(view->isNote);
    sumWn_->setText(view->totals.debit.toString());
    sumMa_->setText(view->totals.credit.toString());
    // Debit minus credit: 1200.00 against 1150.50 gives 49.50, a balanced note gives zero, and a
    // larger credit makes the result negative.
    difference_->setText((view->totals.debit - view->totals.credit).toString());
}

void TfmCzytajInneNoty::BtnPrzygotujClick() {
    // Hands over the grid itself, so the printout starts from what is being previewed.
    printing::TfmQryWydruk::pokaz(*noteGrid_);
}

void TfmCzytajInneNoty::closeEvent(QCloseEvent* e) {
    // An open panel is saved on closing just as Enter in its last field would do; without an edit
    // SaveEdit returns at once.
    SaveEdit();
    list_->close();
    QWidget::closeEvent(e);
}

// Serves both the list view and the panel's edits, told apart by the object the event is meant
// for. Keys that are not handled go on to the base class and then to the widget.
bool TfmCzytajInneNoty::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (o == listGrid_->view()) {
            // The comma runs the action and then returns true, which keeps the key from also
            // reaching the grid.
            if (key == Qt::Key_Insert) return btnNowyClick(), true;
            if (key == Qt::Key_Return || key == Qt::Key_Enter) return btnEdycjaClick(), true;
            if (key == Qt::Key_Delete) return btnKasujClick(), true;
        } else if (key == Qt::Key_Escape) {
            const QString name = o->objectName();
            // Escape abandons the edit from these three fields only; in the others it passes
            // through unchanged.
            if (name == QLatin1String("OPIS") || name == QLatin1String("ROBR") ||
                name == QLatin1String("KLUCZ")) {
                CancelEdit();
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace ledger
