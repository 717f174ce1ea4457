/*
 * Modal window over one StatementImport, which owns the data sets of lines, allocations and search
 * results; the window holds plain pointers to them and puts them in its grids. Pokaz builds the
 * window, and FormShow opens the import, lists the batches of the file and calls ShowBatch, the
 * common refresh that most commands end in. Moving through the lines calls followLine, which fills
 * the contractor labels and the allocation grid. A command that must come back to its line sets
 * returnTo_ before ShowBatch, which uses the key once and resets it.
 */
#include "bank/windows/fImportujWyciag.h"

#include "bank/statements/Mt940Text.h"

#include "bank/statements/ContractorCorrections.h"
#include "bank/statements/LineConfirmation.h"
#include "bank/statements/StatementText.h"
#include "bank/windows/frmDefWyciagi.h"
#include "base/interaction/Interaction.h"
#include "core/db/FieldFormats.h"
#include "core/db/dBazaFB.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace bank {

using statements::LineFilter;

namespace {

// The position is the meaning: filter() casts the index of the checked button to LineFilter, so
// caption i must describe the enumerator with value i. The count of 5 is repeated in build(), in
// filter() and in the size of rgCoItems_.
const char* const kFilters[] = {"Wszystko", "Zlokalizowany kontrahent", "Gotowe do zaksięgowania",
                                "Do decyzji operatora", "Zaksięgowane"};

QString amountTextFImportujWyciag(core::Money m) {
    return m.toString();
}

} // namespace

// The window lives on the stack, so it and its import end when the modal loop returns. FormShow
// runs first, so the data is already loaded when the window appears. The arguments are not used.
void TfmImportujWyciag::Pokaz(const QVariantList&) {
    TfmImportujWyciag w(QApplication::activeWindow());
    w.FormShow();
    core::interaction().execModal(w);
}

// import_ is declared before the three pointers and so is initialised first; they point at data
// sets inside it and are valid only as long as it lives.
TfmImportujWyciag::TfmImportujWyciag(QWidget* parent)
    : QDialog(parent), import_(std::make_unique<statements::StatementImport>(core::dmBazaFB())),
      lines_(&import_->lines()), allocations_(&import_->allocations()), found_(&import_->found()) {
    setObjectName(QStringLiteral("fmImportujWyciag"));
    setWindowTitle(QStringLiteral("Importowanie wyciągu"));
    import_->TakeInputs();
    build();
    // Connected after build(), because followLine writes to labels and to a grid that do not exist
    // before it.
    connect(lines_, &data::DataSet::currentChanged, this, [this](int) { followLine(); });
}

// The grids are child widgets, deleted by the base class destructor after import_ is already gone.
// Detaching them here keeps them from holding a pointer to a destroyed data set.
TfmImportujWyciag::~TfmImportujWyciag() {
    grid1_->setDataSet(nullptr);
    grid2_->setDataSet(nullptr);
    xgrid1_->setDataSet(nullptr);
}

void TfmImportujWyciag::build() {
    auto* lay = new QVBoxLayout(this);
    auto* fileRow = new QHBoxLayout;
    lbPlikInfo_ = new QLabel(QStringLiteral("PLIK:"), this);
    fileRow->addWidget(lbPlikInfo_, 1);
    // The code page the file was read in; another one chosen reads it again.
    lbStronaKodowa_ = new QLabel(this);
    fileRow->addWidget(lbStronaKodowa_);
    // The handler stores index - 1 as the code page: entry 0, "wykryta", gives -1, which ShowBatch
    // treats as detection, and entry 3 gives 2. The pages below must therefore stand in the order
    // of their numbers, counted from 0.
    cbStronaKodowa_ = new QComboBox(this);
    cbStronaKodowa_->setObjectName(QStringLiteral("cbStronaKodowa"));
    cbStronaKodowa_->addItem(QStringLiteral("wykryta"));
    for (int page :
         {statements::Utf8Page, statements::Iso88592Page, statements::Win1250Page, statements::Cp852Page})
        cbStronaKodowa_->addItem(statements::StatementCodePageName(page));
    connect(cbStronaKodowa_, &QComboBox::activated, this, [this](int index) {
        import_->codePage = index - 1;
        BitBtn1Click();
    });
    fileRow->addWidget(cbStronaKodowa_);
    lbPaczka_ = new QLabel(QStringLiteral("Wyciąg rachunku:"), this);
    cbPaczka_ = new QComboBox(this);
    cbPaczka_->setObjectName(QStringLiteral("cbPaczka"));
    lbPaczka_->setBuddy(cbPaczka_);
    // The activated signal comes only from a choice by the user, so ListBatches can clear and
    // refill the box without starting a refresh. The index is looked up in batches_, which has the
    // same order as the entries.
    connect(cbPaczka_, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= batches_.size()) return;
        import_->batch = batches_.at(index).number;
        ShowBatch();
    });
    fileRow->addWidget(lbPaczka_);
    fileRow->addWidget(cbPaczka_);
    // Hidden until ListBatches finds more than one batch.
    lbPaczka_->hide();
    cbPaczka_->hide();
    lay->addLayout(fileRow);
    auto* header = new QHBoxLayout;
    lbNazwa_ = new QLabel(this);
    lbMiejsce_ = new QLabel(this);
    lbUlica_ = new QLabel(this);
    header->addWidget(lbNazwa_, 2);
    header->addWidget(lbMiejsce_, 1);
    header->addWidget(lbUlica_, 1);
    lay->addLayout(header);

    auto* totals = new QGridLayout;
    totals->addWidget(new QLabel(QStringLiteral("Przychód"), this), 0, 1);
    totals->addWidget(new QLabel(QStringLiteral("Rozchód"), this), 0, 2);
    const char* rows[] = {"Suma wyciągu", "Zadysponowano", "Różnica"};
    for (int r = 0; r < 3; ++r) {
        totals->addWidget(new QLabel(QString::fromUtf8(rows[r]), this), r + 1, 0);
        // The fields are stored by side, three for income and then three for expense: row 1 of
        // side 1 goes to edS_[4] and is named edS5. ShowBatch fills them in the same order, and
        // the accessor edS() counts from 1.
        for (int side = 0; side < 2; ++side) {
            auto* e = new QLineEdit(this);
            e->setReadOnly(true);
            e->setAlignment(Qt::AlignRight);
            e->setObjectName(side == 0 ? QStringLiteral("edS%1").arg(r + 1)
                                       : QStringLiteral("edS%1").arg(r + 4));
            edS_[side * 3 + r] = e;
            totals->addWidget(e, r + 1, side + 1);
        }
    }
    lay->addLayout(totals);

    rgCo_ = new QGroupBox(this);
    auto* rl = new QHBoxLayout(rgCo_);
    for (int i = 0; i < 5; ++i) {
        rgCoItems_[i] = new QRadioButton(QString::fromUtf8(kFilters[i]), rgCo_);
        rl->addWidget(rgCoItems_[i]);
        // Changing the choice toggles two buttons, the one left and the one taken; only the one
        // switched on refreshes the view.
        connect(rgCoItems_[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on) rgCoClick();
        });
    }
    // This already calls rgCoClick, at a point where grid1_ is not yet created. The test for an
    // active data set there is what stops the call from going on to ShowBatch.
    rgCoItems_[0]->setChecked(true);
    lay->addWidget(rgCo_);

    grid1_ = new widgets::DBGrid(this);
    grid1_->setReadOnly(true);
    // The status is read from the row being painted, not from the current one, so the cursor must
    // not be used here. A missing STATUS column counts as status 0.
    grid1_->model()->setRowTextColor([](const data::DataSet& ds, int row) {
        const int col = ds.fieldIndex(QStringLiteral("STATUS"));
        switch (col < 0 ? 0 : static_cast<int>(ds.valueAt(row, col).toInt())) {
        case statements::Located:
            return QColor(Qt::blue);
        case statements::ReadyToPost:
            return QColor(Qt::darkGreen);
        case statements::Posted:
            return QColor(Qt::red);
        default:
            return QColor();
        }
    });
    // Keys go to the inner table view and not to the DBGrid around it, so the filter is installed
    // on the view, and eventFilter compares against the view as well.
    grid1_->view()->installEventFilter(this);
    lay->addWidget(grid1_, 3);
    grid2_ = new widgets::DBGrid(this);
    grid2_->setReadOnly(true);
    grid2_->view()->installEventFilter(this);
    lay->addWidget(grid2_, 1);

    popup_ = new QMenu(this);
    popup_->addAction(QStringLiteral("Usuń wczytane dane"), this, [this] { DeleteReadDataClick(); });
    popup_->addAction(QStringLiteral("Ustawienia"), this, [this] { SettingsClick(); });
    popup_->addAction(QStringLiteral("Zatwierdź dok. wewn."), this,
                      [this] { Zatwierdwynagrodzenia1Click(); });
    popup_->addAction(QStringLiteral("Szukaj kontrahenta"), this, [this] { Szukajkontrahenta1Click(); });
    popup_->addAction(QStringLiteral("Usuń kontrahentowi to konto bankowe"), this,
                      [this] { Usutokontobankowe1Click(); });
    popup_->addAction(QStringLiteral("Przypisz kontrahentom konto bankowe"), this,
                      [this] { Przypiszkontrahentomkontobankowe1Click(); });
    grid1_->setPopupMenu(popup_);
    connect(grid1_->view(), &QTableView::clicked, this, [this] { HideSearch(); });

    panel10_ = new QWidget(this);
    panel10_->setObjectName(QStringLiteral("Panel10"));
    auto* searchLay = new QVBoxLayout(panel10_);
    auto* searchRow = new QHBoxLayout;
    edit1_ = new QLineEdit(panel10_);
    edit1_->setObjectName(QStringLiteral("Edit1"));
    ekwota_ = new QLineEdit(panel10_);
    ekwota_->setObjectName(QStringLiteral("ekwota"));
    auto* close = widgets::button(panel10_, QStringLiteral("X"), QStringLiteral("Button1"));
    auto* change = widgets::button(panel10_, QStringLiteral("Zmień kontrahenta"), QStringLiteral("Button2"));
    searchRow->addWidget(edit1_, 3);
    searchRow->addWidget(ekwota_, 1);
    searchRow->addWidget(change);
    searchRow->addWidget(close);
    searchLay->addLayout(searchRow);
    xgrid1_ = new widgets::DBGrid(panel10_);
    xgrid1_->setReadOnly(true);
    searchLay->addWidget(xgrid1_);
    panel10_->hide();
    lay->addWidget(panel10_, 2);
    // The textEdited signal reacts to typing but not to setText, so a menu search that fills the
    // two fields does not start a second search from here.
    connect(edit1_, &QLineEdit::textEdited, this, [this] { Szukajkontrahenta1Click(false); });
    connect(ekwota_, &QLineEdit::textEdited, this, [this] { Szukajkontrahenta1Click(false); });
    connect(close, &QPushButton::clicked, this, [this] { HideSearch(); });
    connect(change, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(xgrid1_->view(), &QTableView::doubleClicked, this, [this] { HideSearch(); });

    auto* buttons = new QHBoxLayout;
    btnRead_ = widgets::button(this, QStringLiteral("Przeczytaj plik TXT"), QStringLiteral("BitBtn1"));
    btnRead_->setToolTip(QStringLiteral("Format ELIXIR"));
    btnPost_ = widgets::button(this, QStringLiteral("Zaksięguj"), QStringLiteral("btnZaksieguj"));
    // Stays disabled until FormShow has opened the import.
    btnPost_->setEnabled(false);
    btnUnpost_ = widgets::button(this, QStringLiteral("Usuń wyciąg z obrotów FK"), QStringLiteral("BitBtn2"));
    btnExit_ = widgets::button(this, QStringLiteral("&Wyjscie"), QStringLiteral("btnWyjscie"));
    connect(btnPost_, &QPushButton::clicked, this, [this] { btnZaksiegujClick(); });
    connect(btnUnpost_, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(btnRead_, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(btnExit_, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(btnRead_);
    buttons->addWidget(btnPost_);
    buttons->addWidget(btnUnpost_);
    buttons->addStretch();
    buttons->addWidget(btnExit_);
    lay->addLayout(buttons);
}

// The buttons share one parent and exclude each other, so at most one is checked; the fallback
// covers the case of none.
LineFilter TfmImportujWyciag::filter() const {
    for (int i = 0; i < 5; ++i)
        if (rgCoItems_[i]->isChecked()) return static_cast<LineFilter>(i);
    return LineFilter::All;
}

// Open comes first: the path, the batch list and the lines are all taken from the import after it.
void TfmImportujWyciag::FormShow() {
    setWindowState(windowState() | Qt::WindowMaximized);
    import_->Open();
    lbPlikInfo_->setText(QStringLiteral("PLIK:") + import_->path);
    ListBatches();
    ShowBatch();
    btnPost_->setEnabled(true);
}

// Reopens the lines of the import's current batch under the chosen filter and refreshes everything
// that depends on them. Callers set import_->batch and returnTo_ beforehand.
void TfmImportujWyciag::ShowBatch() {
    // Two values are involved: readCodePage is the page of the last reading, negative when there
    // is none to show, while codePage is the user's choice. The suffix "(wykryta)" appears when a
    // page is known but none was chosen.
    const int page = import_->readCodePage;
    lbStronaKodowa_->setText(
        page < 0 ? QString()
                 : QStringLiteral("Strona kodowa: ") + statements::StatementCodePageName(page) +
                       (import_->codePage < 0 ? QStringLiteral(" (wykryta)") : QString()));
    // The grid is detached while the lines are reopened and their fields formatted, and gets the
    // data set back only when the columns are final.
    grid1_->setDataSet(nullptr);
    import_->OpenLines(filter());
    core::FormatFields(*lines_);
    // Hidden from the grid only; KLUCZ is still read by the commands and by locate below.
    for (const char* hidden : {"KLUCZ", "NR_PACZKI"})
        lines_->fieldByName(QString::fromLatin1(hidden)).visible = false;
    for (const char* wide : {"NAZWA_BKONTR", "TYTULEM"})
        lines_->fieldByName(QString::fromLatin1(wide)).displayWidth = 40;
    grid1_->setDataSet(lines_);
    // Key 0 means that no line was asked for. The reset makes the request good for one refresh, so
    // a later change of filter or batch does not jump back to an old line.
    if (returnTo_) lines_->locate(QStringLiteral("KLUCZ"), {returnTo_});
    returnTo_ = 0;
    // Called directly, so the labels and allocations match the reopened lines without relying on a
    // currentChanged signal.
    followLine();

    // The array follows the layout of edS_, three values in and three out: t.out.allocated is
    // values[4] and lands in the field named edS5.
    const statements::BatchTotals t = import_->Totals();
    const core::Money values[] = {t.in.amount,  t.in.allocated,  t.in.difference,
                                  t.out.amount, t.out.allocated, t.out.difference};
    for (int i = 0; i < 6; ++i)
        edS_[i]->setText(amountTextFImportujWyciag(values[i]));
}

// Entries are numbered from 1 by their position in the file, which is separate from the batch
// number the import uses; the third batch reads "3: " and its key. import_->batch must be set
// before the call, as it decides which entry is selected.
void TfmImportujWyciag::ListBatches() {
    batches_ = import_->FileBatches();
    cbPaczka_->clear();
    for (qsizetype i = 0; i < batches_.size(); ++i) {
        cbPaczka_->addItem(QStringLiteral("%1: %2").arg(i + 1).arg(batches_.at(i).key));
        if (batches_.at(i).number == import_->batch) cbPaczka_->setCurrentIndex(static_cast<int>(i));
    }
    const bool several = batches_.size() > 1;
    lbPaczka_->setVisible(several);
    cbPaczka_->setVisible(several);
}

// Without a current line the labels are emptied and the allocations are opened for key 0, so the
// lower grid does not go on showing those of the line before.
void TfmImportujWyciag::followLine() {
    const bool any = lines_->active() && lines_->recNo() >= 0;
    const int key = any ? static_cast<int>(lines_->value(QStringLiteral("KLUCZ")).toInt()) : 0;
    lbNazwa_->setText(any ? lines_->value(QStringLiteral("NAZWA")).toString() : QString());
    lbMiejsce_->setText(any ? lines_->value(QStringLiteral("MIEJSCE")).toString() : QString());
    lbUlica_->setText(any ? lines_->value(QStringLiteral("ULICA")).toString() : QString());
    grid2_->setDataSet(nullptr);
    import_->OpenAllocations(key);
    core::FormatFields(*allocations_);
    allocations_->fieldByName(QStringLiteral("KLUCZ")).visible = false;
    grid2_->setDataSet(allocations_);
}

void TfmImportujWyciag::rgCoClick() {
    if (lines_->active()) ShowBatch();
}

// Opens the confirmation window for the current line, unless the line is already posted. The key
// is read before that window opens, so the refresh afterwards can return to the same line.
void TfmImportujWyciag::DBGrid1KeyDown(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    if (!lines_->active() || lines_->recNo() < 0) return;
    if (lines_->value(QStringLiteral("STATUS")).toInt() == statements::Posted) {
        core::interaction().message(QStringLiteral("Pozycja już zaksięgowana"));
        return;
    }
    const int lineKey = static_cast<int>(lines_->value(QStringLiteral("KLUCZ")).toInt());
    // The arguments are positional: line key, bank account, contractor code and file type.
    core::OpenMenuWindow(QStringLiteral("TfmPotwPozImpWyciag"),
                         {lineKey, lines_->value(QStringLiteral("RACHUNEK")).toString(),
                          static_cast<int>(lines_->value(QStringLiteral("KOD")).toInt()), import_->fileType});
    returnTo_ = lineKey;
    ShowBatch();
}

// In this data set KLUCZ is the key of the allocation and KLUCZP that of the line it belongs to;
// the latter goes to returnTo_. Rows with a key of 0 or less are left alone.
void TfmImportujWyciag::DBGrid2KeyDown(int key) {
    if (key != Qt::Key_Delete || !allocations_->active() || allocations_->recNo() < 0) return;
    const int allocationKey = static_cast<int>(allocations_->value(QStringLiteral("KLUCZ")).toInt());
    if (allocationKey <= 0) return;
    const int lineKey = static_cast<int>(allocations_->value(QStringLiteral("KLUCZP")).toInt());
    import_->DeleteAllocation(allocationKey, lineKey);
    returnTo_ = lineKey;
    ShowBatch();
}

// Also run when another code page is chosen, after codePage has been set. A new reading can change
// the path and the batches, so both are shown afresh before the lines.
void TfmImportujWyciag::BitBtn1Click() {
    import_->Reread();
    lbPlikInfo_->setText(QStringLiteral("PLIK:") + import_->path);
    ListBatches();
    ShowBatch();
}

// A false result from the import leaves the window as it was.
void TfmImportujWyciag::DeleteReadDataClick() {
    if (!lines_->active() || lines_->recNo() < 0) return;
    if (!import_->DeleteReadData(lines_->value(QStringLiteral("PLIKBANK")).toString())) return;
    // The file's other batches stay: the window shows the first of them and
    // closes when none is left.
    const auto left = std::find_if(batches_.cbegin(), batches_.cend(),
                                   [this](const auto& b) { return b.number != import_->batch; });
    // batches_ still holds the list from before the deletion, so the search skips the current
    // batch by its number. With batches 7 and 8 and 7 in view, 8 is shown next; with 7 alone the
    // window closes.
    if (left == batches_.cend()) {
        accept();
        return;
    }
    // Set before ListBatches, which selects the entry matching this number.
    import_->batch = left->number;
    ListBatches();
    ShowBatch();
}

// The import keeps the definitions it has loaded, so they are loaded again after the settings
// window.
void TfmImportujWyciag::SettingsClick() {
    TfrmDefWyciagi::Pokaz();
    import_->LoadDefinitions();
}

// Gives an empty string when there is no current line, so the menu commands can call it without a
// check of their own.
QString TfmImportujWyciag::currentText(const char* field) const {
    if (!lines_->active() || lines_->recNo() < 0) return {};
    return lines_->value(QString::fromLatin1(field)).toString();
}

// The file key comes from the current line. When the filter leaves no line, it is worked out from
// the file type, the path and the booking mode instead. The filter in view is passed on to the
// posting as well.
void TfmImportujWyciag::btnZaksiegujClick() {
    const QString fileKey = currentText("PLIKBANK");
    import_->Post(core::dmZapis(), currentText("WYCIAG"),
                  fileKey.isEmpty() ? statements::StatementFileKey(import_->fileType, import_->path,
                                                                   core::DirectStatementBooking())
                                    : fileKey,
                  filter());
    ShowBatch();
}

void TfmImportujWyciag::BitBtn2Click() {
    import_->Unpost(core::dmZapis());
    ShowBatch();
}

void TfmImportujWyciag::Zatwierdwynagrodzenia1Click() {
    import_->ConfirmInternalDocuments(currentText("PLIKBANK"));
    ShowBatch();
}

// The selected column of the line grid decides what is searched: the contractor name or the title.
// From the menu the fields are first filled from the current line; while typing, parts stays empty
// and the text of Edit1 is what counts.
void TfmImportujWyciag::Szukajkontrahenta1Click(bool fromMenu) {
    if (!lines_->active() || lines_->recNo() < 0) return;
    const QString column = grid1_->selectedField().toUpper();
    statements::SplitPaymentParts parts;
    if (fromMenu) {
        const QString name = currentText("NAZWA_BKONTR").toUpper();
        const QString title = currentText("TYTULEM").toUpper();
        ekwota_->setText(lines_->value(QStringLiteral("ROZNICA")).toMoney().toString());
        // Text already in Edit1 is kept; HideSearch empties it, so that the next menu search takes
        // the name or title of its own line.
        if (edit1_->text().isEmpty()) {
            if (column == u"NAZWA_BKONTR") edit1_->setText(name.trimmed());
            if (column == u"TYTULEM") edit1_->setText(title.trimmed());
        }
        parts = statements::SplitPaymentTitle(title);
    }
    xgrid1_->setDataSet(nullptr);
    // An invoice number found in the title starts the invoice search from whichever column is
    // selected, and it takes precedence over the text in Edit1.
    if (!parts.invoiceNumber.isEmpty() || column == u"TYTULEM") {
        panel10_->show();
        import_->OpenInvoiceSearch(parts.invoiceNumber.isEmpty() ? edit1_->text() : parts.invoiceNumber,
                                   ekwota_->text());
    }
    if (column == u"NAZWA_BKONTR") {
        panel10_->show();
        import_->OpenContractorSearch(parts.taxNumber, edit1_->text());
    }
    if (found_->active()) {
        core::FormatFields(*found_);
        // Each field is looked up before its width is set, so a result list without one of these
        // columns is accepted.
        for (const auto& [field, width] :
             {std::pair{"KOD", 5}, std::pair{"WARTOSC", 8}, std::pair{"ZAPLATA", 8}})
            if (found_->fieldIndex(QString::fromLatin1(field)) >= 0)
                found_->fieldByName(QString::fromLatin1(field)).displayWidth = width;
        xgrid1_->setDataSet(found_);
    }
}

void TfmImportujWyciag::HideSearch() {
    panel10_->hide();
    edit1_->clear();
}

// KOD is read from two data sets: the search result gives the new contractor, the statement line
// gives the present one. Both need a current row, otherwise the panel just closes.
void TfmImportujWyciag::Button2Click() {
    panel10_->hide();
    if (!found_->active() || found_->recNo() < 0 || !lines_->active() || lines_->recNo() < 0) return;
    const int newCode = static_cast<int>(found_->value(QStringLiteral("KOD")).toInt());
    const int key = static_cast<int>(lines_->value(QStringLiteral("KLUCZ")).toInt());
    statements::ChangeLineContractor(import_->database(), key, currentText("RACHUNEK"),
                                     static_cast<int>(lines_->value(QStringLiteral("KOD")).toInt()), newCode);
    returnTo_ = key;
    ShowBatch();
}

// Passes the line's key, account and contractor code, all read before the refresh reopens the
// lines.
void TfmImportujWyciag::Usutokontobankowe1Click() {
    if (!lines_->active() || lines_->recNo() < 0) return;
    const int key = static_cast<int>(lines_->value(QStringLiteral("KLUCZ")).toInt());
    statements::RemoveLineAccount(import_->database(), key, currentText("RACHUNEK"),
                                  static_cast<int>(lines_->value(QStringLiteral("KOD")).toInt()));
    returnTo_ = key;
    ShowBatch();
}

void TfmImportujWyciag::Przypiszkontrahentomkontobankowe1Click() {
    import_->LearnAccounts(filter());
}

// Handled keys return true and go no further. Otherwise Enter in the line grid could reach
// QDialog, which presses its default button on that key.
bool TfmImportujWyciag::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (o == grid1_->view() && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            DBGrid1KeyDown(key);
            return true;
        }
        if (o == grid2_->view() && key == Qt::Key_Delete) {
            DBGrid2KeyDown(key);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace bank
