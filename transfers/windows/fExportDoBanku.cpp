/*
 * Lists the transfers of the chosen bank and day, lets the user tick them, and passes the ticked
 * ones to the export that writes the bank file. ListTransfers is the central step: filters, dates,
 * edits, deletions and exports lead back to it, and it reopens the list, resets the format
 * controls and recounts the sum. The chosen bank is an index into a list read once in the
 * constructor, while the format code lives in the global BankExportFormat, which decides the
 * visible controls and the default file name. Closing the window stores two filter choices and
 * closes the list.
 */
#include "transfers/windows/fExportDoBanku.h"
#include "transfers/windows/TransferWidgets.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/MainFrame.h"
#include "transfers/data/dPrzelewy.h"
#include "transfers/export/DefinedLayout.h"
#include "transfers/windows/fDefinPBANK.h"
#include "ui/FDoWyboru.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace transfers {

namespace {

// The holder is built at the first call and then shared by pokaz and the destructor, which must
// act on the same object.
core::SingleWindow<TfmExportDoBanku>& theTfmExportDoBanku() {
    static core::SingleWindow<TfmExportDoBanku> w(core::SingleWindowOptions{true, false, true, {}});
    return w;
}

const QString kSection = QStringLiteral("FK");

// Reads a saved radio button choice of the logged-in user and forces it into 0 to 2, so that it
// names one of three buttons. A stored 7 gives 2, a stored -1 gives 0, and a value that is no
// number also gives 0.
int storedIndex(const QString& name) {
    QVariant v;
    core::ParamStore().ReadLocationValue(core::g().UserLogin, name, kSection, 1, core::KindInteger, v);
    return std::clamp(v.toInt(), 0, 2);
}

} // namespace

TfmExportDoBanku* TfmExportDoBanku::pokaz() {
    return theTfmExportDoBanku().show([] { return new TfmExportDoBanku; });
}

// The list is made before the widgets because the grid is given its data set. The saved choices
// are set while the groups are built, before their signals are connected, and the bank is chosen
// last, once the labels it fills exist.
TfmExportDoBanku::TfmExportDoBanku(QWidget* parent)
    : QWidget(parent), list_(std::make_unique<bankexport::ExportList>(core::dmBazaFB().IBDatabaseZORV())) {
    setObjectName(QStringLiteral("TfmExportDoBanku"));
    // Closing deletes the window, so nobody may keep the pointer from pokaz after that; the
    // destructor tells the holder to drop its own.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("EXPORT PRZELEWÓW DO BANKU"));
    auto* root = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* bankBox = new QGroupBox(QStringLiteral("NASZ BANK"), this);
    auto* bankForm = new QFormLayout(bankBox);
    bankName_ = new QLabel(bankBox);
    bankAccount_ = new QLabel(bankBox);
    bankFolder_ = new QLabel(bankBox);
    bankForm->addRow(QStringLiteral("Nazwa"), bankName_);
    bankForm->addRow(QStringLiteral("Nr rachunku"), bankAccount_);
    bankForm->addRow(QStringLiteral("Scieżka eksp"), bankFolder_);
    top->addWidget(bankBox);

    // The checked ids of this group and the next go unchanged into the list request and the saved
    // parameters, so reordering the captions would change the meaning of both.
    dateKind_ = CaptionedRadioGroup(
        this, top, QStringLiteral("Z jakiego dnia export do banku"),
        {QStringLiteral("Data transakcji"), QStringLiteral("Data wystawienia"), QStringLiteral("Cały zbiór")},
        "rgWgDaty", storedIndex(QStringLiteral("wgDaty")));
    which_ = CaptionedRadioGroup(
        this, top, QStringLiteral("Jakie przelewy pokazać"),
        {QStringLiteral("Wszystkie"), QStringLiteral("Nieeksportowane"), QStringLiteral("Eksportowane")},
        "rgJakie", storedIndex(QStringLiteral("jakiePrzel")));
    // Id 1, Operatora, limits the list to the current database user. This choice is not saved and
    // starts at 0 in a new window.
    whose_ = CaptionedRadioGroup(this, top, QStringLiteral("Czyje przelewy"),
                                 {QStringLiteral("Wszystkich"), QStringLiteral("Operatora")}, "rgCzyje", 0);
    // The VTEL layout's variants, offered where the installation allows them.
    variant_ = CaptionedRadioGroup(this, top, QStringLiteral("Wariant"),
                                   {QStringLiteral("VTel"), QStringLiteral("Pko biznes")}, "rgWariant", 0);
    // Kept so that the buttons can be hidden together: hiding a parent widget hides its children.
    variantBox_ = variant_->button(0)->parentWidget();
    root->addLayout(top);

    auto* line = new QHBoxLayout;
    date_ = new QDateEdit(QDate::currentDate(), this);
    date_->setObjectName(QStringLiteral("edData"));
    date_->setCalendarPopup(true);
    date_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    auto* datesButton = widgets::button(this, QStringLiteral("."), "btnDaty");
    auto* show = widgets::button(this, QStringLiteral("Pokaż przelewy"), "btnPokaz");
    anyBank_ = new QCheckBox(QStringLiteral("Pokazuj bez względu na bank"), this);
    line->addWidget(date_);
    line->addWidget(datesButton);
    line->addWidget(show);
    line->addWidget(anyBank_);
    // The caption and the combo box share one panel, so a single setVisible call shows or hides
    // both.
    fileKindPanel_ = new QWidget(this);
    auto* kindLayout = new QHBoxLayout(fileKindPanel_);
    kindLayout->setContentsMargins(0, 0, 0, 0);
    kindLayout->addWidget(new QLabel(QStringLiteral("Format pliku"), fileKindPanel_));
    fileKind_ = new QComboBox(fileKindPanel_);
    fileKind_->addItems({QStringLiteral("PLI      przelewy i płatności ZUS"),
                         QStringLiteral("PLD    polecenia zapłaty"),
                         QStringLiteral("PLE    specjalne i specjalne ZUS")});
    kindLayout->addWidget(fileKind_);
    line->addWidget(fileKindPanel_);
    line->addWidget(new QLabel(QStringLiteral("Nazwa pliku do banku"), this));
    fileName_ = new QLineEdit(this);
    fileName_->setObjectName(QStringLiteral("edPlik"));
    line->addWidget(fileName_);
    format_ = new QLabel(this);
    format_->setObjectName(QStringLiteral("lblFormat"));
    line->addWidget(format_);
    definition_ = widgets::button(this, QStringLiteral("Definicja pliku do exportu"), "btnDefinicja");
    line->addWidget(definition_);
    line->addStretch();
    root->addLayout(line);

    dates_ = new QListWidget(this);
    dates_->setObjectName(QStringLiteral("lstDaty"));
    dates_->hide();
    root->addWidget(dates_);

    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setDataSet(&list_->dataSet());
    QList<widgets::GridColumn> columns;
    // The tick column has to stay first: the click handler below recounts the sum for clicks in
    // column 0.
    widgets::GridColumn tick(QString(), QStringLiteral("Wybór"));
    tick.tick = true;
    columns << tick;
    for (const char* name :
         {"EXPORT", "LP",        "OPERATOR",   "TYP_TRAN", "NASZBANK", "DATA", "DATATRAN", "KOD",
          "KWOTA",  "KWOTA_VAT", "RO_PRZEKAZ", "NAZWA_1W", "KONTO_W",  "INFO", "PLIK",     "ADRES_1W",
          "BANK_W", "TYTULEM1",  "TYTULEM2",   "TYTULEM3", "TYTULEM4", "SPLIT"}) {
        widgets::GridColumn c(QString::fromLatin1(name));
        if (c.fieldName == u"RO_PRZEKAZ") c.title = QStringLiteral("TT");
        c.readOnly = true;
        columns << c;
    }
    grid_->setColumns(columns);
    grid_->setReadOnly(true);
    // Transfers with EXPORT equal to 1 are written in red. If the data set has no such field, the
    // index is negative and an invalid QColor is returned, so no colour is chosen here.
    grid_->model()->setRowTextColor([](const data::DataSet& ds, int row) {
        const int e = ds.fieldIndex(QStringLiteral("EXPORT"));
        return e >= 0 && ds.valueAt(row, e).toInt() == 1 ? QColor(Qt::red) : QColor();
    });
    // Rows whose KONTO_W is empty or just spaces get a tinted background, so a transfer without a
    // payee account stands out.
    grid_->model()->setRowBackground([](const data::DataSet& ds, int row) {
        const int k = ds.fieldIndex(QStringLiteral("KONTO_W"));
        return k >= 0 && ds.valueAt(row, k).toString().trimmed().isEmpty() ? QColor(0xFF, 0xFB, 0xF0)
                                                                           : QColor();
    });
    grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Poprawianie przelewu"), this, [this] {
            // The key is read before the list is closed, as it comes from the current row; 0 means
            // there is none.
            const int key = list_->CurrentKey();
            if (key == 0) return;
            list_->Close();
            // The edit window gets its transfer through this global, which is reset to 0 as soon
            // as OpenMenuWindow returns. The window therefore has to take the key during that
            // call.
            core::g().EditedLineKey = key;
            core::OpenMenuWindow(QStringLiteral("TfmPoprawPrzelew"));
            core::g().EditedLineKey = 0;
            // The list was closed for the edit, so it is opened again here and shows the changed
            // row.
            ListTransfers();
        });
        menu.addAction(QStringLiteral("Usuń pozycję"), this, &TfmExportDoBanku::DeleteCurrent);
        menu.exec(grid_->view()->viewport()->mapToGlobal(at));
    });
    root->addWidget(grid_, 1);

    account_ = new QLabel(this);
    account_->setObjectName(QStringLiteral("lblKonto"));
    root->addWidget(account_);
    sum_ = new QLabel(QStringLiteral("Suma zaznaczonych przelewów: 0.00"), this);
    sum_->setObjectName(QStringLiteral("lblSuma"));
    root->addWidget(sum_);

    auto* select = widgets::button(this, QStringLiteral("&Zaznacz "), "btnZaznacz");
    auto* clear = widgets::button(this, QStringLiteral("&Odznacz"), "btnOdznacz");
    auto* change = widgets::button(this, QStringLiteral("Zmień &Bank"), "btnZmienBank");
    auto* create = widgets::button(this, QStringLiteral("&Tworzenie pliku do banku"), "BitBtn1");
    auto* summary = widgets::button(this, QStringLiteral("Wy&druk zestawienia"), "btnZestawienie");
    auto* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    root->addLayout(widgets::buttonRow({select, clear, change, create, summary, exit}));
    result_ = new QLabel(this);
    result_->setObjectName(QStringLiteral("lblWynik"));
    root->addWidget(result_);

    connect(show, &QPushButton::clicked, this, &TfmExportDoBanku::ListTransfers);
    // The signal comes from the user finishing the edit and not from setDate, which is why picking
    // a day from dates_ calls ListTransfers itself.
    connect(date_, &QDateEdit::editingFinished, this, &TfmExportDoBanku::ListTransfers);
    // idClicked reports user clicks, not buttons checked by code. The variant group is left out
    // because it changes the written file and not the list.
    for (QButtonGroup* g : {dateKind_, which_, whose_})
        connect(g, &QButtonGroup::idClicked, this, [this] { ListTransfers(); });
    // Connected after the items were added, because filling an empty combo box moves its index
    // from -1 to 0 and would emit this signal during construction.
    connect(fileKind_, &QComboBox::currentIndexChanged, this, [this] { refreshFormat(); });
    connect(datesButton, &QPushButton::clicked, this, &TfmExportDoBanku::ShowDates);
    connect(dates_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // The text is parsed with the same pattern that ShowDates used to write it, so the two
        // must change together. The date is set first because ListTransfers reads it from the
        // editor.
        date_->setDate(QDate::fromString(item->text(), QStringLiteral("dd.MM.yyyy")));
        dates_->hide();
        ListTransfers();
    });
    connect(select, &QPushButton::clicked, this, &TfmExportDoBanku::SelectAll);
    connect(clear, &QPushButton::clicked, this, &TfmExportDoBanku::ClearSelection);
    connect(change, &QPushButton::clicked, this, &TfmExportDoBanku::ChangeBank);
    connect(create, &QPushButton::clicked, this, &TfmExportDoBanku::BitBtn1Click);
    connect(summary, &QPushButton::clicked, this, [this] {
        // The summary reads the file's name and the operator as values of its own.
        core::g().PickListQuery = QStringLiteral("ZP");
        core::g().RangeDateFrom = date_->date();
        // The values go by position: the stored file name, the operator's name or an empty string
        // when Wszystkich is chosen, and the bank number or 0 when there is no bank.
        core::OpenMenuWindow(QStringLiteral("TfmZestPBank"),
                             {bankexport::StoredFileName(fileName_->text().trimmed()),
                              whose_->checkedId() == 1 ? core::g().DbUserName : QString(),
                              bank_ >= 0 && bank_ < banks_.size() ? banks_.at(bank_).nr : 0});
    });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    connect(definition_, &QPushButton::clicked, this, [] { TfmDefinPBANK::Pokaz(dmPrzelewy()); });
    // Mouse clicks arrive through the clicked signal below; the filter covers ticking by keyboard.
    grid_->view()->installEventFilter(this);
    connect(grid_->view(), &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == 0) SumSelected();
        CheckAccount();
    });

    banks_ = bankexport::ExportBanks(core::dmBazaFB().IBDatabaseZORV());
    // The loop does not stop at a match, so the last bank with the current format wins: with
    // formats 1, 2, 2 and a current format of 2, bank_ becomes 2, the third entry.
    for (int i = 0; i < banks_.size(); ++i)
        if (banks_.at(i).format == core::g().BankExportFormat) bank_ = i;
    // Without a match the first bank is taken. With no banks at all bank_ stays -1, and the
    // methods below test for that before they index banks_.
    if (bank_ < 0 && !banks_.isEmpty()) bank_ = 0;
    showBank();
    refreshFormat();
    // The user-defined layout is edited in its own transaction while the window is open.
    if (core::g().BankExportFormat == u"3") dmPrzelewy().DefinPBank().Open();
}

// Clears the holder's record of this window, so that a later pokaz does not reach a deleted
// object.
TfmExportDoBanku::~TfmExportDoBanku() {
    theTfmExportDoBanku().forget(this);
}

// Without a bank the labels are filled from a default OwnBank instead of reading banks_ at -1.
void TfmExportDoBanku::showBank() {
    const bankexport::OwnBank b = bank_ >= 0 ? banks_.at(bank_) : bankexport::OwnBank{};
    bankName_->setText(b.name);
    bankAccount_->setText(b.account);
    bankFolder_->setText(b.folder);
}

// Fits the controls to the current format code: the file kind for 1 and 4, the variant for 2 where
// the installation offers it, and the layout definition for 3. The file name is left alone, which
// ChangeBank relies on.
void TfmExportDoBanku::showFormatControls() {
    const QString code = core::g().BankExportFormat;
    format_->setText(bankexport::FormatDisplayName(code));
    fileKindPanel_->setVisible(code == u"1" || code == u"4");
    variantBox_->setVisible(code == u"2" && core::OffersVtelVariants());
    definition_->setVisible(code == u"3");
}

// Also puts the default file name back, built from the code, date and file kind. A name typed by
// hand thus lasts until the next listing or change of file kind.
void TfmExportDoBanku::refreshFormat() {
    const QString code = core::g().BankExportFormat;
    showFormatControls();
    fileName_->setText(bankexport::DefaultFileName(code, date_->date(), fileKind_->currentIndex(),
                                                   core::UsesMbankUnlLayout()));
}

// Gathers the filters from the widgets at the moment of the call, so the list follows what is on
// screen. Bank number 0 stands for no own bank.
bankexport::ListRequest TfmExportDoBanku::request() const {
    bankexport::ListRequest r;
    r.dateKind = dateKind_->checkedId();
    r.which = which_->checkedId();
    r.anyBank = anyBank_->isChecked();
    r.operatorOnly = whose_->checkedId() == 1;
    r.operatorName = core::g().DbUserName;
    r.date = date_->date();
    r.bank = bank_ >= 0 ? banks_.at(bank_).nr : 0;
    r.approvalRequired = bankexport::ListRequest::ApprovalRequired();
    return r;
}

// Reopening comes first, because the sum is taken from the list's selection and would otherwise
// describe the previous rows.
void TfmExportDoBanku::ListTransfers() {
    list_->Open(request(), bank_ >= 0 ? banks_.at(bank_).account : QString());
    refreshFormat();
    SumSelected();
}

// Marking needs an open data set, and the list may be closed. The sum is recounted in either case,
// so the label matches the selection.
void TfmExportDoBanku::SelectAll() {
    if (list_->dataSet().active()) list_->dataSet().markAll();
    SumSelected();
}

void TfmExportDoBanku::ClearSelection() {
    if (list_->dataSet().active()) list_->dataSet().unmarkAll();
    SumSelected();
}

void TfmExportDoBanku::SumSelected() {
    sum_->setText(QStringLiteral("Suma zaznaczonych przelewów: ") + list_->SelectedSum().toString());
}

// Checks the payee account of the current row, not of the ticked ones, and shows the verdict in
// green or red.
void TfmExportDoBanku::CheckAccount() {
    const bankexport::AccountCheck check = bankexport::CheckBeneficiaryAccount(list_->CurrentAccount());
    account_->setText(check.text);
    account_->setStyleSheet(check.ok ? QStringLiteral("color: green") : QStringLiteral("color: red"));
}

// Lets the user pick another own bank and takes over its format. The choice comes back as text, so
// it is turned into an index by its place in items, which is built in the same order as banks_.
// Number 3 with the name Main is offered as "3 Main".
void TfmExportDoBanku::ChangeBank() {
    QStringList items;
    for (const bankexport::OwnBank& b : banks_)
        items << QString::number(b.nr) + u' ' + b.name;
    QString chosen;
    ui::PickFromList(items, bank_ >= 0 ? items.value(bank_) : QString(), QStringLiteral("Wybór banku"),
                     chosen);
    const qsizetype at = items.indexOf(chosen);
    // A text that matches no item leaves the bank and the format as they were.
    if (at < 0) return;
    bank_ = static_cast<int>(at);
    // The format is global, so the change reaches whatever else reads it. It has to be set before
    // showFormatControls, which takes the code from there.
    core::g().BankExportFormat = banks_.at(bank_).format;
    showBank();
    showFormatControls();
    // The name after a bank change has its own rule, so showFormatControls is called above instead
    // of refreshFormat, which would fill in the default name.
    fileName_->setText(bankexport::NameAfterBankChange(core::g().BankExportFormat, date_->date()));
}

// Builds an export request from the ticked transfers and the screen, runs it, reports the outcome
// and lists again. It stops before writing if there is no bank, no ticked row or, for format 4, no
// package number.
void TfmExportDoBanku::BitBtn1Click() {
    if (bank_ < 0) {
        // Without an own bank there is no account, folder or layout to write with.
        core::interaction().message(
            QStringLiteral("Nie ma własnego banku z formatem pliku do banku.\rWpisz go na stronie \"Banki\" "
                           "okna \"PARAMETRY FK\": numer, nazwę, numer rachunku i \"Id eksport\"."),
            {}, core::MsgIcon::Warning);
        return;
    }
    const QList<int> keys = list_->SelectedKeys();
    if (keys.isEmpty()) return;
    const QString code = core::g().BankExportFormat;
    bankexport::ExportRequest r;
    r.code = code;
    r.bank = banks_.at(bank_);
    r.settings = bankexport::RecordSettings::Current(date_->date());
    // The variant counts if its box is offered for this format, otherwise 0 is sent. isVisibleTo
    // asks whether the box would show along with the window, so the answer does not depend on the
    // window being on screen.
    r.settings.vtelVariant = variantBox_->isVisibleTo(this) ? variant_->checkedId() : 0;
    r.keys = keys;
    r.anyBank = anyBank_->isChecked();
    r.userName = core::g().DbUserName;
    if (code == u"4") {
        // Format 4 gets a freshly built name, which replaces the one in the field. It must be set
        // before the field is read into the request below.
        fileName_->setText(bankexport::MbankFileName(date_->date(), core::UsesMbankUnlLayout()));
        const std::optional<QString> package = core::interaction().inputBox(
            QString(), QStringLiteral("Numer paczki"), date_->date().toString(QStringLiteral("ddMMyyyy")));
        // No answer ends the export before a file is written. The offered number is the chosen
        // date, for example 05032024 for 5 March 2024.
        if (!package) return;
        r.packageNumber = *package;
    }
    r.fileName = fileName_->text().trimmed();
    bankexport::ExportResult result;
    {
        // The inner block ends the wait cursor's life before the messages below are shown.
        core::WaitCursor wait;
        result = bankexport::RunExport(core::dmBazaFB().IBDatabaseZORV(), r);
    }
    // Notes are shown whether or not the export succeeded, and before the error.
    for (const QString& note : result.notes)
        core::interaction().message(note, {}, core::MsgIcon::Information);
    if (!result.error.isEmpty()) core::interaction().message(result.error, {}, core::MsgIcon::Error);
    // After a failure the label is emptied, so the path of an earlier export does not stay on
    // screen.
    result_->setText(result.ok ? QStringLiteral("Powstał plik ") + result.path : QString());
    // Runs after a failure too, so the rows and the sum are read anew whatever the export did.
    ListTransfers();
}

// Takes the key while the list is still open, closes the list, deletes the transfer and lists
// again. Key 0 means there is no current row, and the list then stays open.
void TfmExportDoBanku::DeleteCurrent() {
    const int key = list_->CurrentKey();
    if (key == 0) return;
    list_->Close();
    bankexport::DeleteTransfer(core::dmBazaFB().IBDatabaseZORV(), key);
    ListTransfers();
}

// Offers the days that have transfers for the current bank and the chosen kind of date. The list
// widget stays hidden until this call and is hidden again when a day is activated.
void TfmExportDoBanku::ShowDates() {
    dates_->clear();
    for (const QDate& d : bankexport::TransferDates(
             core::dmBazaFB().IBDatabaseZORV(), bank_ >= 0 ? banks_.at(bank_).nr : 0, dateKind_->checkedId()))
        dates_->addItem(d.toString(QStringLiteral("dd.MM.yyyy")));
    dates_->show();
    dates_->setFocus();
}

// Saves the two choices that the constructor restores, under the same names and section, so a
// renamed parameter must be changed in both places.
void TfmExportDoBanku::closeEvent(QCloseEvent* event) {
    core::ParamStore().WriteLocationValue(core::g().UserLogin, QStringLiteral("wgDaty"), kSection,
                                          dateKind_->checkedId(), core::KindInteger);
    core::ParamStore().WriteLocationValue(core::g().UserLogin, QStringLiteral("jakiePrzel"), kSection,
                                          which_->checkedId(), core::KindInteger);
    list_->Close();
    // The definition list is read afresh when the window opens again.
    if (hasDmPrzelewy()) dmPrzelewy().DefinPBank().Rollback();
    event->accept();
}

bool TfmExportDoBanku::eventFilter(QObject* watched, QEvent* event) {
    // Enter and Space in the list change the selection: its sum follows.
    if (watched == grid_->view() && event->type() == QEvent::KeyRelease) {
        // Acting on release lets the view handle the key press first, so the sum is taken
        // afterwards.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) SumSelected();
    }
    // The event goes on to the base filter, so the view still receives the keys looked at here.
    return QWidget::eventFilter(watched, event);
}

} // namespace transfers
