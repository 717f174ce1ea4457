/*
 * Edits the ledger parameters in one tabbed dialog: the settings listed by FkSettings, company
 * data, field sizes and several small tables. The constructor creates the tables, builds the
 * controls and loads the values; FormShow then adapts captions and visibility to the user's rights
 * and the installation. Settings wait in the controls until BBtnOKClick calls writeSettings,
 * whereas grid rows are posted on their own, so the cancel button drops the former and keeps the
 * latter. FormClose, reached from done, Pokaz or the destructor, posts pending rows, closes the
 * tables and reopens the parameter cache.
 */
#include "core/windows/fParamFK.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/helpers/SmallHelpers.h"
#include "core/lookups/MasterDataLinks.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/dZapis.h"
#include "export/windows/fUstalDir.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/GridNewRows.h"
#include "platform/widgets/MainFrame.h"
#include "printing/windows/fEdytorRTF.h"
#include "ui/fGetDaty.h"
#include "ui/fWyborL.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace admin {

namespace {

// The name serves as the page's object name and as its key in pages_; the page of each FkSetting
// has to be one of these names. The caption is UTF-8 text for the tab.
struct PageDef {
    const char* name;
    const char* caption;
};
// The order here is the order of the tabs. FormShow finds "DaneOFirmie" by name, so reordering is
// harmless but renaming is not.
const PageDef kPages[] = {
    {"DaneOFirmie", "Dane o firmie"},
    {"Ustawienia", "Parametry FK-WIndykacje"},
    {"Srodowisko", "Inne"},
    {"RozmiaryPol", "Rozmiary pól w tabelach"},
    {"banki", "Banki"},
    {"TabPrzelewy", "Przelewy"},
};

// Depends on the structure made in buildPages: page, then scroll area, then an inner widget whose
// layout is a QFormLayout. The page must already be built, as none of the steps is checked for
// null.
QFormLayout* formOf(QWidget* page) {
    auto* scroll = page->findChild<QScrollArea*>();
    return qobject_cast<QFormLayout*>(scroll->widget()->layout());
}

// The table of settings must contain FunduszF1Opis and FunduszF2Opis, because the entry found
// supplies the default and is dereferenced directly. For n = 1 the key becomes "FunduszF1Opis".
QString fundDescription(int n) {
    QVariant v = QString();
    core::ParamStore().ReadGlobalValue(QStringLiteral("FunduszF%1Opis").arg(n), QStringLiteral("FK"),
                                       FindFkSetting(QStringLiteral("FunduszF%1Opis").arg(n))->def,
                                       core::KindString, v);
    return v.toString();
}

// Decides visibility only. The control is created either way, so readSettings and writeSettings
// can treat a hidden setting like a visible one.
bool shownHere(FkShown shown) {
    switch (shown) {
    case FkShown::Always:
        return true;
    case FkShown::Funds:
        return core::UsesPromotionFundDeductions();
    case FkShown::FundsSysdba:
        // The fund definitions are the administrator's: a right, not a login name.
        return core::UsesPromotionFundDeductions() && core::IsAdministratorLogin(core::g().UserLogin);
    case FkShown::BadDebts:
        return core::UsesBadDebtRelief();
    case FkShown::Hidden:
        return false;
    }
    return true;
}

// Posts a pending edit; a refused one is shown and dropped.
void postPending(data::DataSet& ds) {
    // A data set in any other state, closed ones included, has nothing to post.
    if (ds.state() != data::DataSet::State::Edit && ds.state() != data::DataSet::State::Insert) return;
    try {
        ds.post();
    } catch (const std::exception& e) {
        // Cancelling before the message takes the data set out of its edit state, so the close
        // that follows in FormClose does not meet the refused values again.
        ds.cancel();
        core::interaction().message(QString::fromUtf8(e.what()));
    }
}

// Colours are stored with red in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue.
const qint64 kStandardColours[] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                   0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                   0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

} // namespace

// Takes the bytes from the lowest up as red, green and blue. For 0x808000 that gives red 0, green
// 128 and blue 128.
QColor ColourOfSetting(qint64 bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

// The inverse of ColourOfSetting: red 255, green 0, blue 0 becomes 255. The alpha channel is not
// kept.
qint64 SettingOfColour(const QColor& c) {
    return static_cast<qint64>(c.red()) | (static_cast<qint64>(c.green()) << 8) |
           (static_cast<qint64>(c.blue()) << 16);
}

// SelectColour adds a missing colour and also selects it, so after this loop the last colour,
// white, is current. The constructor sets the real one afterwards.
void FillColourBox(QComboBox* box) {
    for (qint64 c : kStandardColours)
        SelectColour(box, c);
}

// Selects the entry with this value, appending it first if the box lacks it. That way a stored
// colour outside the standard sixteen is still shown and saved back unchanged.
void SelectColour(QComboBox* box, qint64 bgr) {
    int i = box->findData(bgr);
    if (i < 0) {
        QPixmap swatch(16, 16);
        swatch.fill(ColourOfSetting(bgr));
        // The item's text is the colour in Qt's notation, red first, while its data keeps the
        // stored number: 0x0000FF is listed as "#ff0000". backgroundColour reads the data, never
        // the text.
        box->addItem(QIcon(swatch), ColourOfSetting(bgr).name(), bgr);
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}

// Without a main MDI area a fixed colour is returned; it is 0x808000, the value with red 0, green
// 128 and blue 128, which is also among the standard colours.
qint64 MainWindowColour() {
    if (QMdiArea* area = core::MainMdiArea()) return SettingOfColour(area->background().color());
    return 8421376;
}

void SetMainWindowColour(qint64 bgr) {
    if (QMdiArea* area = core::MainMdiArea()) area->setBackground(ColourOfSetting(bgr));
}

// The order matters: tables, then controls bound to them, then the calendar rows and the loaded
// values. FormShow has to be called separately before the dialog is shown.
TFmParamFK::TFmParamFK(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FmParamFK"));
    setWindowTitle(QStringLiteral("PARAMETRY FK"));
    fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
    // These objects must exist before buildPages, which hands the bank, calendar and counter data
    // sets to its grids.
    banks_ = std::make_unique<EditedTable>(db, admin::SetUpOwnBankRows);
    banks_->dataSet().setObjectName(QStringLiteral("IBTblNaszeBanki"));
    statFa_ = std::make_unique<EditedTable>(db, admin::SetUpInvoiceStatusRows);
    statFa_->dataSet().setObjectName(QStringLiteral("tblStatFa"));
    algSum_ = std::make_unique<EditedTable>(db, admin::SetUpSubtotalPatterns);
    algSum_->dataSet().setObjectName(QStringLiteral("tblAlgSum"));
    calendar_ = std::make_unique<EditedTable>(db, admin::SetUpCalendarRows);
    calendar_->dataSet().setObjectName(QStringLiteral("IBtblLATA"));
    counters_ = std::make_unique<TCounterRows>(db);

    buildPages();

    // FormCreate.
    core::TParam& p = core::ParamStore();
    edPrzylaczonaBaza->setText(
        ConnectedDatabaseText(p.ReadIniString(QStringLiteral("SerwerBazy"), QStringLiteral("127.0.0.1")),
                              p.ReadIniString(QStringLiteral("SciezkaDoBazy"), p.ProgramDir()),
                              p.ReadIniString(QStringLiteral("BazaSQL"), QStringLiteral("ZORV.GDB"))));
    // The master-data module may be absent. Each use of it in this dialog tests for it first, and
    // FormClose closes the two data sets opened here.
    if (masterdata::hasDmFBKartoteki()) {
        masterdata::dmFBKartoteki().Open(QStringLiteral("tblSzablony"));
        masterdata::dmFBKartoteki().Open(QStringLiteral("IBtbltkr"));
    }
    // Runs before the calendar is opened, so rows it adds are already in what the grid reads. The
    // year is the four characters after the first two of ActiveMonth: "032024" gives 2024.
    FillEmptyCalendar(core::dmBazaFB().IBDatabaseZORV(), core::g().ActiveMonth.mid(2, 4).toInt());
    calendar_->open();
    // The window's present colour goes into the box first, because readSettings uses the box's
    // value as the default when the user has no stored colour.
    setBackgroundColour(MainWindowColour());
    readSettings();
}

// Covers a dialog destroyed without having passed through done, so that pending rows are still
// posted and the parameter cache is restored.
TFmParamFK::~TFmParamFK() {
    if (!closed_) FormClose();
}

// FormShow is called here rather than by a show event. Normally done has already run FormClose
// when execModal returns; the test covers a modal run that ended without it.
void TFmParamFK::Pokaz() {
    TFmParamFK w(QApplication::activeWindow());
    w.FormShow();
    core::interaction().execModal(w);
    if (!w.closed_) w.FormClose();
}

QWidget* TFmParamFK::page(const QString& name) const {
    return pages_.value(name);
}

data::DataSet& TFmParamFK::Lata() {
    return calendar_->dataSet();
}

// Creates all widgets once, without loading settings. Pages come first, since the helpers below
// look them up in pages_ and add rows to their forms; controls are then added in the order in
// which they appear on the page.
void TFmParamFK::buildPages() {
    auto* lay = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl1"));
    lay->addWidget(PageControl, 1);
    for (const PageDef& d : kPages) {
        auto* page = new QWidget;
        page->setObjectName(QLatin1String(d.name));
        auto* pl = new QVBoxLayout(page);
        auto* scroll = new QScrollArea(page);
        scroll->setWidgetResizable(true);
        auto* inner = new QWidget;
        new QFormLayout(inner);
        scroll->setWidget(inner);
        pl->addWidget(scroll, 1);
        PageControl->addTab(page, QString::fromUtf8(d.caption));
        pages_.insert(QLatin1String(d.name), page);
    }
    auto line = [this](const char* page, const char* name, const QString& caption) {
        auto* e = new QLineEdit;
        e->setObjectName(QLatin1String(name));
        formOf(pages_.value(QLatin1String(page)))->addRow(caption, e);
        return e;
    };
    // The button is created without a parent; adding it to the form gives it one, so the page owns
    // and deletes it.
    auto button = [this](const char* page, const char* name, const QString& caption, auto slot) {
        auto* b = widgets::button(nullptr, caption, name);
        formOf(pages_.value(QLatin1String(page)))->addRow(b);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };

    // Company page.
    edPrzylaczonaBaza = line("DaneOFirmie", "edPrzylaczonaBaza", QStringLiteral("Przyłączona baza"));
    edPrzylaczonaBaza->setReadOnly(true);
    edNazwaFirmy = line("DaneOFirmie", "edNazwaFirmy", QStringLiteral("Nazwa firmy"));
    edKodPocztowy = line("DaneOFirmie", "edKodPocztowy", QStringLiteral("Kod pocztowy"));
    edMiasto = line("DaneOFirmie", "edMiasto", QStringLiteral("Miasto"));
    edUlica = line("DaneOFirmie", "edUlica", QStringLiteral("Ulica"));
    edNip = line("DaneOFirmie", "edNip", QStringLiteral("NIP"));
    edKatalogProgramu = line("DaneOFirmie", "edKatalogProgramu", QStringLiteral("Katalog programu"));
    edKatalogTymczasowy = line("DaneOFirmie", "edKatalogTymczasowy", QStringLiteral("Katalog tymczasowy :"));
    cbKolorTla = new QComboBox;
    cbKolorTla->setObjectName(QStringLiteral("cbKolorTla"));
    FillColourBox(cbKolorTla);
    formOf(pages_.value(QStringLiteral("DaneOFirmie")))->addRow(cbKolorTla);
    // TemplateNumber tells the editor which template to open, so it is set just before the call;
    // the other stamp button uses the same editor with 3.
    btnStempelFirmy = button("DaneOFirmie", "btnStempelFirmy", QStringLiteral("&Edycja stempla firmy"), [] {
        core::g().TemplateNumber = 1;
        ui::TfmEdytorRTF::Pokaz();
    });
    btnStempelKP = button("DaneOFirmie", "btnStempelKP", QStringLiteral("&Edycja stempla na KP,KW"), [] {
        core::g().TemplateNumber = 3;
        ui::TfmEdytorRTF::Pokaz();
    });

    // The settings of the table, each on its page.
    for (const FkSetting& s : FkSettings()) {
        QWidget* pg = pages_.value(s.page);
        QWidget* c = makeControl(s, pg);
        // Registered under the setting's key, which is how readSettings, writeSettings and the
        // lookups by name reach the control. Keys must therefore be unique.
        controls_.insert(s.key, c);
        if (!shownHere(s.shown)) {
            c->setVisible(false);
            // A check box occupies its row alone and has no label in the form, hence the test for
            // null; without hiding the label, its caption would stay beside an empty place.
            if (QWidget* l = formOf(pg)->labelForField(c)) l->setVisible(false);
        }
    }
    // eventFilter opens the folder choice when F2 is pressed in this edit.
    controls_.value(QStringLiteral("SciezkaFaPdf"))->installEventFilter(this);
    // The clicked signal comes from the user, not from setChecked, so loading the settings does
    // not reach the slot; FormShow calls it once for the initial state.
    connect(qobject_cast<QCheckBox*>(controls_.value(QStringLiteral("INNY_ROK_OBRACHUNKOWY"))),
            &QCheckBox::clicked, this, &TFmParamFK::CBRokObrachClick);
    for (const char* k : {"BILANS490", "FunduszFP_Round", "MoznaDrugiRazFa", "STERUJ_VISIBLE_REJ"})
        connect(qobject_cast<QCheckBox*>(controls_.value(QLatin1String(k))), &QCheckBox::clicked, this,
                &TFmParamFK::CBRokObrachClick);

    // Ledger page: grids and counters.
    button("Ustawienia", "btnSzablony", QStringLiteral("&Szablony kont"), [this] {
        if (masterdata::hasDmFBKartoteki()) {
            data::DataSet& ds = masterdata::dmFBKartoteki().dataset(QStringLiteral("tblSzablony"));
            ShowGrid(ds);
            // The column is hidden after ShowGrid, because ShowGrid resets the grid's columns. A
            // negative index means the data set has no such field.
            if (GridPanel->model()->columnOfField(QStringLiteral("CZY_PARAGRAF")) >= 0) {
                GridPanel->column(GridPanel->model()->columnOfField(QStringLiteral("CZY_PARAGRAF"))).visible =
                    false;
                GridPanel->columnsChanged();
            }
        }
    });
    button("Ustawienia", "btnAlgSum", QStringLiteral("&Algorytm sumowania kont"), [this] {
        // This table is opened at first use rather than with the dialog; FormClose copes with it
        // having stayed closed.
        if (!algSum_->dataSet().active()) algSum_->open();
        ShowGrid(algSum_->dataSet());
    });
    button("Ustawienia", "btnTkr", QStringLiteral("Inne konta rozrachunkowe"), [this] {
        if (masterdata::hasDmFBKartoteki())
            ShowGrid(masterdata::dmFBKartoteki().dataset(QStringLiteral("IBtbltkr")));
    });
    btnKontaPrzeciwstawne =
        button("Ustawienia", "btnKontaPrzeciwstawne", QStringLiteral("Tabela kont przeciwstawnych"), [] {
            // The dictionary editor lives with the master-data windows: opened by name.
            core::Globals& g = core::g();
            // The window opened by name takes its table and title from these globals, so they are
            // set before OpenMenuWindow.
            g.DictionaryTable = QStringLiteral("TKP");
            g.InfoMessage = QStringLiteral("Tabela kont przeciwstawnych");
            core::OpenMenuWindow(QStringLiteral("TfmWykazGRupAso"));
        });
    btnKontaPrzeciwstawne->setVisible(false);
    btnNrKpKw = button("Ustawienia", "btnNrKpKw", QStringLiteral("Ostatni numer KP KW"),
                       [this] { CounterButtonClick(CounterButton::CashKpKw); });
    btnNrWewn = button("Ustawienia", "btnNrWewn", QStringLiteral("Ostatni numer  dok wew"),
                       [this] { CounterButtonClick(CounterButton::Internal); });
    btnNrPK = button("Ustawienia", "btnNrPK", QStringLiteral("Ostatni numer  PK"),
                     [this] { CounterButtonClick(CounterButton::Pk); });
    btnNrPrzelewu = button("Ustawienia", "btnNrPrzelewu", QStringLiteral("Ostatni nr przelewu"),
                           [this] { CounterButtonClick(CounterButton::Transfer); });
    btnNrPrzedplaty = button("Ustawienia", "btnNrPrzedplaty", QStringLiteral("Ostatni nr przedpłaty"),
                             [this] { PrepaymentCounterClick(); });

    // Other page: statuses and the calendar panel.
    button("Srodowisko", "btnStatusFaktur", QStringLiteral("Status faktur"), [this] {
        if (!statFa_->dataSet().active()) statFa_->open();
        ShowGrid(statFa_->dataSet());
    });
    // The calendar panel is a read-only grid with a separate edit panel below it. Insert or Enter
    // in the grid opens that panel through eventFilter, and CalendarStore writes what it holds.
    PanelLata = new QWidget;
    PanelLata->setObjectName(QStringLiteral("PanelLata"));
    auto* latLay = new QVBoxLayout(PanelLata);
    auto* lataGrid = new widgets::DBGrid(PanelLata);
    lataGrid->setObjectName(QStringLiteral("DBGridLata"));
    lataGrid->setDataSet(&Lata());
    QList<widgets::GridColumn> lataCols;
    for (const char* f : {"ROK", "MC", "ROK_OBRACH", "NR_MC"})
        lataCols << widgets::GridColumn(QLatin1String(f));
    lataCols[1].width = 4 * 10;
    lataCols[3].width = 5 * 10;
    lataGrid->setColumns(lataCols);
    lataGrid->setReadOnly(true);
    lataGrid->view()->installEventFilter(this);
    latLay->addWidget(lataGrid);
    auto* latDelete = widgets::button(PanelLata, QStringLiteral("Usuń"), "btnLataUsun");
    connect(latDelete, &QPushButton::clicked, this, &TFmParamFK::CalendarDelete);
    latLay->addWidget(latDelete);
    PanelEdycjaLata = new QWidget(PanelLata);
    auto* edLay = new QFormLayout(PanelEdycjaLata);
    lbEdycjaLata = new QLabel(PanelEdycjaLata);
    edLay->addRow(lbEdycjaLata);
    auto calendarEdit = [&](QLineEdit*& e, const char* name, const QString& caption) {
        e = new QLineEdit(PanelEdycjaLata);
        e->setObjectName(QLatin1String(name));
        // Enter and Escape in the calendar edits are handled by eventFilter, which would otherwise
        // not see them.
        e->installEventFilter(this);
        edLay->addRow(caption, e);
    };
    calendarEdit(edRok, "edRok", QStringLiteral("ROK"));
    calendarEdit(edMc, "edMc", QStringLiteral("MC"));
    calendarEdit(edRokObrach, "edRokObrach", QStringLiteral("Rok obrachunkowy"));
    calendarEdit(edNrMc, "edNrMc", QStringLiteral("Nr mca w roku obrach"));
    PanelEdycjaLata->setVisible(false);
    latLay->addWidget(PanelEdycjaLata);
    formOf(pages_.value(QStringLiteral("Srodowisko")))->addRow(PanelLata);
    // Stays hidden until CBRokObrachClick finds the separate accounting year switched on.
    PanelLata->setVisible(false);

    // Field sizes.
    edDlKoduKontrahenta = line("RozmiaryPol", "edDlKoduKontrahenta", QStringLiteral("Kod kontrahenta"));
    edDlKonta = line("RozmiaryPol", "edDlKonta", QStringLiteral("Konto"));
    edDlNrFaktury = line("RozmiaryPol", "edDlNrFaktury", QStringLiteral("Nr faktury"));
    // Both sizes are hidden but still loaded, checked by fieldSizesValid and written back by
    // writeSettings.
    for (QLineEdit* e : {edDlKonta, edDlNrFaktury}) {
        e->setVisible(false);
        formOf(pages_.value(QStringLiteral("RozmiaryPol")))->labelForField(e)->setVisible(false);
    }

    // Banks: a grid that takes new rows (Insert, Down past the last row) and its navigator.
    auto* bankGrid = new widgets::DBGrid;
    DBCtrlGridBanki = bankGrid;
    bankGrid->setObjectName(QStringLiteral("DBCtrlGridBanki"));
    bankGrid->setReadOnly(false);
    widgets::TakeNewRows(*bankGrid);
    bankGrid->setDataSet(&banks_->dataSet());
    bankGrid->setColumns({{QStringLiteral("NR"), QStringLiteral("Lp")},
                          {QStringLiteral("NAZWA"), QStringLiteral("Nazwa")},
                          {QStringLiteral("KONTO"), QStringLiteral("Nr rachunku")},
                          {QStringLiteral("TEKST"), QStringLiteral("Komentarz")},
                          {QStringLiteral("ID_EXP"), QStringLiteral("Id eksport")},
                          {QStringLiteral("SWIFT"), QStringLiteral("Kod SWIFT")},
                          {QStringLiteral("REJESTR"), QStringLiteral("Rejestr")},
                          {QStringLiteral("NIEAKTYWNY"), QStringLiteral("1 - Nieaktywny")},
                          {QStringLiteral("SC_EXP"), QStringLiteral("Scieżka do eksportu przelewów")}});
    formOf(pages_.value(QStringLiteral("banki")))->addRow(bankGrid);
    auto* navigator = new QHBoxLayout;
    // Glyphs, object names, hints and the cases of BankNavigate share one index: 4 is "+",
    // "nbInsert" and the case that starts a new row. A change to one list has to be made in all
    // four.
    static const char* const glyphs[] = {"|<", "<", ">", ">|", "+", "-", "^", "\u2713", "\u2717", "\u21bb"};
    static const char* const names[] = {"nbFirst",  "nbPrior", "nbNext", "nbLast",   "nbInsert",
                                        "nbDelete", "nbEdit",  "nbPost", "nbCancel", "nbRefresh"};
    for (int i = 0; i < 10; ++i) {
        auto* b = new QToolButton;
        b->setText(QString::fromUtf8(glyphs[i]));
        b->setObjectName(QString::fromLatin1(names[i]));
        b->setToolTip(core::NavigatorHints().at(i));
        // A click leaves the focus in the grid, so pressing a navigator button does not by itself
        // end the editing of a cell.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, i] { BankNavigate(i); });
        navigator->addWidget(b);
        bankNavigator << b;
    }
    navigator->addStretch();
    formOf(pages_.value(QStringLiteral("banki")))->addRow(navigator);
    lbIdEksport = new QLabel;
    lbIdEksport->setObjectName(QStringLiteral("lbIdEksport"));
    formOf(pages_.value(QStringLiteral("banki")))->addRow(lbIdEksport);

    // The grid panel of the buttons and the counters panel, under the pages.
    GridPanel = new widgets::DBGrid(this);
    GridPanel->setObjectName(QStringLiteral("GridPanel"));
    GridPanel->setVisible(false);
    // Needed for the Delete key, by which eventFilter removes a subtotal pattern.
    GridPanel->view()->installEventFilter(this);
    lay->addWidget(GridPanel, 1);
    PanelLiczniki = new QWidget(this);
    PanelLiczniki->setObjectName(QStringLiteral("PanelLiczniki"));
    auto* cl = new QVBoxLayout(PanelLiczniki);
    lbLiczniki = new QLabel(PanelLiczniki);
    lbRokLiczniki = new QLabel(PanelLiczniki);
    cl->addWidget(lbLiczniki);
    cl->addWidget(lbRokLiczniki);
    auto* counterGrid = new widgets::DBGrid(PanelLiczniki);
    counterGrid->setObjectName(QStringLiteral("DBGridLiczniki"));
    counterGrid->setDataSet(&counters_->rows());
    counterGrid->view()->installEventFilter(this);
    cl->addWidget(counterGrid, 1);
    auto* closeCounters =
        widgets::button(PanelLiczniki, QStringLiteral("Zamknij okno"), "btnZamknijLiczniki");
    closeCounters->setToolTip(QStringLiteral("Aby zapamiętać, zmień wiersz "));
    connect(closeCounters, &QPushButton::clicked, this, &TFmParamFK::CloseCounters);
    cl->addWidget(closeCounters);
    PanelLiczniki->setVisible(false);
    lay->addWidget(PanelLiczniki, 1);
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        // The counter rows belong to the button that opened them, so they are committed when the
        // tab changes. isVisibleTo looks at the panel's own state and works even before the dialog
        // is on the screen.
        if (PanelLiczniki->isVisibleTo(this)) CloseCounters();
    });

    auto* ok = widgets::button(
        this, QStringLiteral("&Zapamiętaj wszystkie parametry i zamknij okna parametrów"), "BBtnOK");
    connect(ok, &QPushButton::clicked, this, &TFmParamFK::BBtnOKClick);
    auto* cancel = widgets::button(this, QStringLiteral("Zamknij okna parametrów"), "BBtnAnuluj");
    connect(cancel, &QPushButton::clicked, this, &TFmParamFK::BBtnAnulujClick);
    lay->addLayout(widgets::buttonRow({ok, cancel}));
}

// Creates the widget that fits the setting's kind and adds it to the page's form. controlValue and
// setControlValue cast by the same kind without checking, so a new kind or another widget class
// has to be introduced in all three.
QWidget* TFmParamFK::makeControl(const FkSetting& s, QWidget* pg) {
    QFormLayout* form = formOf(pg);
    QWidget* c = nullptr;
    switch (s.control) {
    case FkControl::Check: {
        auto* b = new QCheckBox(s.caption);
        form->addRow(b);
        c = b;
        break;
    }
    case FkControl::Choice: {
        auto* b = new QComboBox;
        b->addItems(s.items);
        form->addRow(s.caption, b);
        c = b;
        break;
    }
    case FkControl::Date: {
        auto* e = new widgets::DateEdit;
        form->addRow(s.caption, e);
        c = e;
        break;
    }
    case FkControl::Text:
    case FkControl::Number:
    case FkControl::Float: {
        auto* e = new QLineEdit;
        form->addRow(s.caption, e);
        c = e;
        break;
    }
    }
    c->setObjectName(s.key);
    return c;
}

// The type of the result depends on the setting: a bool for a check box, the index for a choice, a
// date, a text or a number. An unknown key gives an invalid QVariant, which callers see as false,
// 0 or an empty text.
QVariant TFmParamFK::controlValue(const QString& key) const {
    const FkSetting* s = FindFkSetting(key);
    QWidget* c = controls_.value(key);
    if (!s || !c) return {};
    switch (s->control) {
    case FkControl::Check:
        return static_cast<QCheckBox*>(c)->isChecked();
    case FkControl::Choice:
        // The position in the list is the stored value, so reordering the items of a choice would
        // change the meaning of saved settings.
        return static_cast<QComboBox*>(c)->currentIndex();
    case FkControl::Date:
        return static_cast<widgets::DateEdit*>(c)->date();
    case FkControl::Text:
        return static_cast<QLineEdit*>(c)->text();
    case FkControl::Number:
        return core::StrToIntSafe(static_cast<QLineEdit*>(c)->text());
    case FkControl::Float:
        return core::StrToFloatSafe(static_cast<QLineEdit*>(c)->text());
    }
    return {};
}

// The counterpart of controlValue; an unknown key is ignored. For a choice the value is an index,
// for example 2 selects the third item.
void TFmParamFK::setControlValue(const QString& key, const QVariant& value) {
    const FkSetting* s = FindFkSetting(key);
    QWidget* c = controls_.value(key);
    if (!s || !c) return;
    switch (s->control) {
    case FkControl::Check:
        static_cast<QCheckBox*>(c)->setChecked(value.toBool());
        break;
    case FkControl::Choice:
        static_cast<QComboBox*>(c)->setCurrentIndex(value.toInt());
        break;
    case FkControl::Date:
        static_cast<widgets::DateEdit*>(c)->setDate(value.toDate());
        break;
    case FkControl::Text:
        static_cast<QLineEdit*>(c)->setText(value.toString());
        break;
    case FkControl::Number:
        static_cast<QLineEdit*>(c)->setText(QString::number(value.toLongLong()));
        break;
    case FkControl::Float:
        static_cast<QLineEdit*>(c)->setText(core::FloatToStrDot(value.toDouble()));
        break;
    }
}

// Reads the number kept as item data, in the form SettingOfColour produces.
qint64 TFmParamFK::backgroundColour() const {
    return cbKolorTla->currentData().toLongLong();
}

void TFmParamFK::setBackgroundColour(qint64 bgr) {
    SelectColour(cbKolorTla, bgr);
}

// Runs once, from the constructor, after buildPages has registered the controls. It also creates
// cbKatalogSieciowy, so writeSettings, which reads that box, depends on this method having run.
void TFmParamFK::readSettings() {
    core::TParam& p = core::ParamStore();
    for (const FkSetting& s : FkSettings())
        setControlValue(s.key, ReadFkSetting(s));
    // Remembers the value loaded from storage; writeSettings compares against it to log only a
    // real change.
    noDateCheckAtOpen_ = controlValue(QStringLiteral("FaBezKontroliDaty")).toBool();
    edNazwaFirmy->setText(p.CompanyName());
    edKodPocztowy->setText(p.CompanyPostCode());
    edMiasto->setText(p.CompanyCity());
    edUlica->setText(p.CompanyStreet());
    edNip->setText(p.CompanyNip());
    edKatalogProgramu->setText(p.ProgramDir());
    edKatalogTymczasowy->setText(p.TempDir());
    cbKatalogSieciowy =
        new QCheckBox(QStringLiteral("Czy używać katalogu sieciowego."), pages_.value("Srodowisko"));
    cbKatalogSieciowy->setObjectName(QStringLiteral("cbKatalogSieciowy"));
    // Kept out of sight, the box just carries the stored value through to the save.
    cbKatalogSieciowy->setVisible(false);
    cbKatalogSieciowy->setChecked(p.UseNetworkFolder());
    // The same variable passes in the default and receives the result, so a user without a stored
    // colour keeps the one already selected. The colour is stored per login, not for the whole
    // installation.
    QVariant colour = backgroundColour();
    p.ReadLocationValue(core::g().UserLogin, QStringLiteral("KolorTla"), QStringLiteral("Ustawienia"), colour,
                        core::KindInteger, colour);
    setBackgroundColour(colour.toLongLong());
    edDlKoduKontrahenta->setText(QString::number(p.ContractorCodeLength()));
    edDlKonta->setText(QString::number(p.AccountLength()));
    edDlNrFaktury->setText(QString::number(p.InvoiceNumberLength()));
}

// Adapts the loaded dialog to the installation and the user. A second call does nothing, which
// matters because items are removed below and must not be removed twice.
void TFmParamFK::FormShow() {
    if (shown_) return;
    shown_ = true;
    core::Globals& gl = core::g();
    if (core::ParamStore().ReadBool(QStringLiteral("ObslugaDatyPOP"), true, core::ScopeGlobal)) {
        auto* zak = static_cast<QComboBox*>(controls_.value(QStringLiteral("MCREJVAT_ZAKUP")));
        auto* sprz = static_cast<QComboBox*>(controls_.value(QStringLiteral("MCREJVAT_SPRZ")));
        QFormLayout* form = formOf(pages_.value(QStringLiteral("Ustawienia")));
        // The caption belongs to the form's label rather than to the combo box, so it is found
        // through the layout.
        if (auto* l = qobject_cast<QLabel*>(form->labelForField(zak)))
            l->setText(QStringLiteral("Ustalanie daty POP (ZAKUPY)"));
        if (auto* l = qobject_cast<QLabel*>(form->labelForField(sprz)))
            l->setText(QStringLiteral("Ustalanie daty POP (SPRZEDAŻ)"));
        // The fourth choice is dropped from the end of the list, so the indexes 0 to 2 of the
        // others keep their stored meaning.
        if (zak->count() > 3) zak->removeItem(3);
    }
    if (core::UsesPromotionFundDeductions()) {
        QFormLayout* form = formOf(pages_.value(QStringLiteral("Srodowisko")));
        // For fund 1 the labels of ProcentPotrRR1 and KontoPotrRR1 get the stored name of that
        // fund, likewise for fund 2.
        for (int n : {1, 2}) {
            const QString fund = fundDescription(n);
            if (auto* l = qobject_cast<QLabel*>(
                    form->labelForField(controls_.value(QStringLiteral("ProcentPotrRR%1").arg(n)))))
                l->setText(QStringLiteral("Procent potrąceń na ") + fund);
            if (auto* l = qobject_cast<QLabel*>(
                    form->labelForField(controls_.value(QStringLiteral("KontoPotrRR%1").arg(n)))))
                l->setText(QStringLiteral("Konto - ") + fund);
        }
    }
    btnKontaPrzeciwstawne->setVisible(core::OffersContraAccountTable());
    lbIdEksport->setText(QStringLiteral("1: Multi Cash (.PLI)\r7,8:Elixir-0(*.PLI)\r"));
    // The counter buttons follow the methods as loaded: with method 0 the button is hidden.
    // Changing the method in the dialog does not alter them until it is opened again.
    btnNrWewn->setVisible(controlValue(QStringLiteral("MetodaNrWewn")).toInt() != 0);
    btnNrPK->setVisible(controlValue(QStringLiteral("MetodaNrPK")).toInt() != 0);
    // Stays in force while the dialog is open; FormClose sets it back to 1 and reopens the cache.
    gl.ParamCacheMode = 2;
    const bool admin = core::IsAdministratorLogin(gl.UserLogin);
    // Other users see just the company page. Their hidden pages remain built and loaded, so the
    // code that reads controls by key works the same for them.
    for (const PageDef& d : kPages)
        if (QLatin1String(d.name) != QLatin1String("DaneOFirmie"))
            PageControl->setTabVisible(PageControl->indexOf(pages_.value(QLatin1String(d.name))), admin);
    for (QLineEdit* e : {edKatalogProgramu, edKodPocztowy, edMiasto, edUlica, edNip})
        e->setReadOnly(!admin);
    btnStempelFirmy->setEnabled(admin);
    btnStempelKP->setEnabled(admin);
    if (!banks_->dataSet().active()) banks_->open();
    if (!statFa_->dataSet().active()) statFa_->open();
    // Sets the calendar panel to match the loaded check box, since no click has happened yet.
    CBRokObrachClick();
}

// Several check boxes are connected here, yet the result depends solely on INNY_ROK_OBRACHUNKOWY;
// clicking another one just applies the same visibility again.
void TFmParamFK::CBRokObrachClick() {
    PanelLata->setVisible(controlValue(QStringLiteral("INNY_ROK_OBRACHUNKOWY")).toBool());
}

// Spaces around a number are accepted, but an empty field is not an integer and blocks the save.
// The hidden fields are checked as well.
bool TFmParamFK::fieldSizesValid() const {
    for (const QLineEdit* e : {edDlKoduKontrahenta, edDlKonta, edDlNrFaktury})
        if (!core::IsInteger(e->text().trimmed())) return false;
    return true;
}

void TFmParamFK::BBtnOKClick() {
    // Sizes first: a refused save writes nothing.
    if (!fieldSizesValid()) {
        core::interaction().message(
            QStringLiteral("Ustaw poprawnie rozmiary pól w tabelach !\rMuszą być one liczbami całkowitymi."),
            QStringLiteral("Błąd !!!"));
        PageControl->setCurrentWidget(pages_.value(QStringLiteral("RozmiaryPol")));
        return;
    }
    {
        // The block ends the wait cursor before accept, which goes on to close the tables and may
        // show messages.
        core::WaitCursor busy;
        writeSettings();
    }
    accept();
}

// Called only from BBtnOKClick, after the sizes were validated. Besides storing each value it
// updates the globals that the running program works with. The cache is reopened later, when
// accept leads to FormClose.
void TFmParamFK::writeSettings() {
    core::Globals& gl = core::g();
    core::TParam& p = core::ParamStore();
    // During the loop the global holds the stored value of the marker; the value chosen in the
    // dialog replaces it after all settings are written.
    gl.AccountMarkerEnabled = p.ReadBool(QStringLiteral("CzyJestWyroznikKonta"), false, core::ScopeGlobal);
    const bool funds = core::UsesPromotionFundDeductions();
    for (const FkSetting& s : FkSettings()) {
        // Without fund deductions the fund rows are skipped and keep what is stored. Settings
        // hidden for another reason are still written, with the value their control was loaded
        // with.
        if ((s.shown == FkShown::Funds || s.shown == FkShown::FundsSysdba) && !funds) continue;
        WriteFkSetting(s, controlValue(s.key));
        // At this key the full account numbers are stored too: the text of KontoOdbiorcy,
        // formatted by the template, goes to PelneKontoOdbiorcy, and the same for Dostawcy. The
        // short forms come from the controls, so it does not matter whether their own rows have
        // been written yet.
        if (s.key == u"KontoZaliczkiPracownika") {
            for (const char* who : {"Odbiorcy", "Dostawcy"}) {
                const QString account =
                    controlValue(QStringLiteral("Konto") + QLatin1String(who)).toString().trimmed();
                p.WriteGlobalValue(QStringLiteral("PelneKonto") + QLatin1String(who), QStringLiteral("FK"),
                                   core::FormatAccountByTemplate(account).trimmed(), core::KindString);
            }
        }
    }
    gl.NoAccountPadding = controlValue(QStringLiteral("KontoBezDopelnienia")).toBool();
    const bool noDateCheck = controlValue(QStringLiteral("FaBezKontroliDaty")).toBool();
    // The switch of the date check leaves an entry in the operation log, with TAK when it was
    // turned on and NIE when turned off. An unchanged value logs nothing.
    if (noDateCheck != noDateCheckAtOpen_)
        core::dmBazaFB().LogOperation(QStringLiteral("FK"), QStringLiteral("PARAMETR"),
                                      QStringLiteral("Zmiana paramteru:Bez kontroli daty w rejzak: ") +
                                          (noDateCheck ? QStringLiteral("TAK") : QStringLiteral("NIE")));
    // The new value becomes the basis of the next comparison, so one change is not logged twice.
    noDateCheckAtOpen_ = noDateCheck;
    // The globals below take the values just saved, so code reading them sees the new settings
    // without waiting for a restart.
    gl.AccountNumberLength = static_cast<int>(controlValue(QStringLiteral("LenSayKonto")).toLongLong());
    gl.AccountMarkerEnabled = controlValue(QStringLiteral("CzyJestWyroznikKonta")).toInt() == 1;

    p.SetProgramDir(edKatalogProgramu->text());
    p.SetTempDir(edKatalogTymczasowy->text());
    p.SetUseNetworkFolder(cbKatalogSieciowy->isChecked());
    // Applied to the main window only on saving; choosing a colour in the box alone changes
    // nothing outside the dialog.
    SetMainWindowColour(backgroundColour());
    p.WriteLocationValue(gl.UserLogin, QStringLiteral("KolorTla"), QStringLiteral("Ustawienia"),
                         backgroundColour(), core::KindInteger);
    p.SetCompanyName(edNazwaFirmy->text());
    p.SetCompanyPostCode(edKodPocztowy->text());
    p.SetCompanyCity(edMiasto->text());
    p.SetCompanyStreet(edUlica->text());
    p.SetCompanyNip(edNip->text());
    p.SetContractorCodeLength(static_cast<int>(core::StrToIntSafe(edDlKoduKontrahenta->text())));
    p.SetAccountLength(static_cast<int>(core::StrToIntSafe(edDlKonta->text())));
    p.SetInvoiceNumberLength(static_cast<int>(core::StrToIntSafe(edDlNrFaktury->text())));
}

// Discards the values in the controls, but rows pending in the grids are still posted, because
// reject ends in done and so in FormClose.
void TFmParamFK::BBtnAnulujClick() {
    reject();
}

// Accept, reject and closing the window meet here, so the tables are closed once whichever way the
// dialog ends.
void TFmParamFK::done(int r) {
    if (!closed_) FormClose();
    QDialog::done(r);
}

// Settles everything the dialog holds open. After a save the settings are already written at this
// point, so the cache reopened at the end contains them.
void TFmParamFK::FormClose() {
    if (closed_) return;
    // Set before the work starts: if a message or an exception below leads back here, the closing
    // is not repeated.
    closed_ = true;
    // Has to precede the posting below, which would otherwise try to store a new bank row in which
    // nothing was typed.
    widgets::DropUntouchedNewRow(*DBCtrlGridBanki);
    // Each table is settled separately, so a refused row in one of them is shown and dropped
    // without preventing the others from closing.
    for (data::DataSet* ds : {&banks_->dataSet(), &statFa_->dataSet(), &algSum_->dataSet(), &Lata()}) {
        postPending(*ds);
        ds->close();
    }
    try {
        if (masterdata::hasDmFBKartoteki()) {
            auto& md = masterdata::dmFBKartoteki();
            for (const char* c : {"tblSzablony", "IBtbltkr"}) {
                data::DataSet& ds = md.dataset(QLatin1String(c));
                postPending(ds);
                ds.close();
            }
        }
        // Counter rows are committed even if their panel was left open. A database error is shown,
        // and the cache is still restored afterwards.
        counters_->Commit();
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorTextFromSecondLine(e));
    }
    // Leaves the mode set in FormShow before the cache is reopened; the account prefixes are
    // loaded last.
    core::g().ParamCacheMode = 1;
    core::dmBazaFB().OpenParameterCache();
    core::LoadAccountPrefixes();
}

// ---- own banks ----

void TFmParamFK::BankNavigate(int button) {
    // The argument is the position in the navigator: 0 to 3 move, 4 inserts, 5 deletes, 6 edits, 7
    // posts, 8 cancels and 9 refreshes. Nothing happens while the table is closed.
    data::DataSet& ds = banks_->dataSet();
    if (!ds.active()) return;
    QTableView* view = DBCtrlGridBanki->view();
    // Taken before the switch, because moving and refreshing first have to know whether there is
    // something to post.
    const bool editing =
        ds.state() == data::DataSet::State::Edit || ds.state() == data::DataSet::State::Insert;
    try {
        switch (button) {
        case 0:
        case 1:
        case 2:
        case 3:
            // Moving keeps what was typed, as leaving a row does.
            if (editing) ds.post();
            if (button == 0)
                ds.first();
            else if (button == 1)
                ds.prior();
            else if (button == 2)
                ds.next();
            else
                ds.last();
            break;
        case 4:
            widgets::StartNewRow(*DBCtrlGridBanki, false);
            break;
        case 5:
            // A row still being inserted is not in the table yet, so deleting it means cancelling,
            // without a question.
            if (ds.state() == data::DataSet::State::Insert) {
                ds.cancel();
                break;
            }
            if (ds.isEmpty()) break;
            if (core::interaction().question(QStringLiteral("Skasować ten rekord: "), QString(),
                                             {core::Answer::Yes, core::Answer::No}, core::Answer::Yes,
                                             core::Answer::No) == core::Answer::Yes)
                ds.remove();
            break;
        case 6:
            // Editing starts in the selected cell; with no cell selected the button does nothing.
            if (view->currentIndex().isValid()) view->edit(view->currentIndex());
            break;
        case 7:
            ds.post();
            break;
        case 8:
            ds.cancel();
            break;
        case 9:
            // Typed values are posted before the table is closed, then opening it again reads the
            // rows afresh.
            if (editing) ds.post();
            ds.close();
            ds.open();
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        // A refused write is shown from its second line on (the whole text when it has one line).
        QString shown = core::ErrorTextFromSecondLine(e);
        if (core::IsDatabaseError(e) && shown.isEmpty()) shown = core::ErrorText(e);
        core::interaction().message(shown);
    }
    // Returns the focus to the grid after a question or a message, so the keyboard continues to
    // work on the rows.
    view->setFocus();
}

// ---- grids ----

void TFmParamFK::ShowGrid(data::DataSet& ds) {
    // One grid serves several tables in turn. The data set shown last stays attached, which is how
    // eventFilter recognises whether Delete concerns the subtotal patterns.
    GridPanel->setDataSet(&ds);
    // The empty list removes the columns set for the table shown before.
    GridPanel->setColumns({});
    GridPanel->setVisible(true);
}

// ---- calendar ----

void TFmParamFK::CalendarNew() {
    // Starts from the values of the current row as a template, with NR_MC preset to 0. Nothing is
    // added to the table until CalendarStore, so cancelling leaves no trace.
    data::DataSet& lata = Lata();
    // CalendarStore decides by this flag between append and edit, so both opening methods have to
    // set it.
    calendarNewRow_ = true;
    lbEdycjaLata->setText(QStringLiteral("Nowy"));
    edRok->setText(lata.value(QStringLiteral("ROK")).toString());
    edMc->setText(lata.value(QStringLiteral("MC")).toString());
    edRokObrach->setText(lata.value(QStringLiteral("ROK_OBRACH")).toString());
    edNrMc->setText(QStringLiteral("0"));
    PanelEdycjaLata->setVisible(true);
    edRok->setFocus();
}

// Same panel as for a new row, but NR_MC is loaded as well and the current row will be
// overwritten. The grid must stay on that row until CalendarStore runs.
void TFmParamFK::CalendarEdit() {
    data::DataSet& lata = Lata();
    calendarNewRow_ = false;
    lbEdycjaLata->setText(QStringLiteral("Edycja"));
    edRok->setText(lata.value(QStringLiteral("ROK")).toString());
    edMc->setText(lata.value(QStringLiteral("MC")).toString());
    edRokObrach->setText(lata.value(QStringLiteral("ROK_OBRACH")).toString());
    edNrMc->setText(lata.value(QStringLiteral("NR_MC")).toString());
    PanelEdycjaLata->setVisible(true);
    edRok->setFocus();
}

// Writes the four edits as one row and closes the edit panel, whether the write succeeded or not.
void TFmParamFK::CalendarStore() {
    data::DataSet& lata = Lata();
    const qint64 rok = core::StrToIntSafe(edRok->text());
    const qint64 mc = core::StrToIntSafe(edMc->text());
    try {
        if (calendarNewRow_)
            lata.append();
        else
            lata.edit();
        lata.setValue(QStringLiteral("ROK"), rok);
        lata.setValue(QStringLiteral("MC"), mc);
        lata.setValue(QStringLiteral("ROK_OBRACH"), core::StrToIntSafe(edRokObrach->text()));
        lata.setValue(QStringLiteral("NR_MC"), core::StrToIntSafe(edNrMc->text()));
        lata.post();
        // The calendar is opened again after the post, and the cursor is then put on the stored
        // row by its year and month.
        calendar_->open();
        lata.locate(QStringLiteral("ROK;MC"), {fb::Value(rok), fb::Value(mc)});
    } catch (const std::exception& e) {
        // A refused row would leave the data set in its edit state; cancel returns it to browsing,
        // so the next append or edit starts from a settled row. If the failure came after the post
        // there is nothing to cancel.
        if (lata.state() != data::DataSet::State::Browse) lata.cancel();
        core::interaction().message(QString::fromUtf8(e.what()));
    }
    CalendarCancel();
}

// Hiding the panel is enough, because the edits are not bound to the table; their text is replaced
// when the panel is opened next.
void TFmParamFK::CalendarCancel() {
    PanelEdycjaLata->setVisible(false);
}

void TFmParamFK::CalendarDelete() {
    try {
        Lata().remove();
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromUtf8(e.what()));
    }
}

// PickResult carries the path both ways: the present text goes in, and whatever it holds after the
// dialog goes back into the edit. It is cleared at the end so the path does not linger for another
// user of that global.
void TFmParamFK::folderChoice() {
    auto* e = static_cast<QLineEdit*>(controls_.value(QStringLiteral("SciezkaFaPdf")));
    core::g().PickResult = e->text();
    ui::TfmUstalDir d(this);
    core::interaction().execModal(d);
    e->setText(core::g().PickResult);
    core::g().PickResult.clear();
}

// Gives the watched widgets their keys: F2 for the folder, Delete for the subtotal patterns,
// Insert and Enter in the calendar grid, Enter and Escape in its edits, Insert in the counters.
// Returning true consumes the key, so the grid or dialog does not act on it as well.
bool TFmParamFK::eventFilter(QObject* o, QEvent* e) {
    // This test must stay first. Filters are installed while buildPages is still running, and the
    // code below dereferences panels that may not exist when the early events arrive.
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (o == controls_.value(QStringLiteral("SciezkaFaPdf")) && key == Qt::Key_F2) {
        folderChoice();
        return true;
    }
    // A summing pattern is deleted from its grid after the question.
    if (o == GridPanel->view() && key == Qt::Key_Delete && GridPanel->dataSet() == &algSum_->dataSet()) {
        if (AlgSum().active() && !AlgSum().isEmpty() &&
            core::interaction().question(QStringLiteral("Skasować ten rekord?"), QString(),
                                         {core::Answer::Yes, core::Answer::No}, core::Answer::Yes,
                                         core::Answer::No) == core::Answer::Yes)
            AlgSum().remove();
        // The key is consumed even if the answer was no or the table is empty, so the grid does
        // not handle Delete in its own way.
        return true;
    }
    auto* lataView = PanelLata->findChild<widgets::DBGrid*>(QStringLiteral("DBGridLata"))->view();
    if (o == lataView) {
        if (key == Qt::Key_Insert)
            CalendarNew();
        else if (key == Qt::Key_Return || key == Qt::Key_Enter)
            CalendarEdit();
        else
            return QDialog::eventFilter(o, e);
        return true;
    }
    // The order of this list is the path Enter takes: from ROK to MC, to the accounting year, to
    // its month number, and from there to storing. Any object not in it gives -1.
    const QList<QLineEdit*> chain = {edRok, edMc, edRokObrach, edNrMc};
    const int at = chain.indexOf(qobject_cast<QLineEdit*>(o));
    if (at >= 0) {
        if (key == Qt::Key_Escape && o != edRokObrach) {
            CalendarCancel();
            lataView->setFocus();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // In the last edit, position 3 of 4, Enter stores the row and returns to the grid.
            if (at == chain.size() - 1) {
                CalendarStore();
                lataView->setFocus();
            } else {
                chain[at + 1]->setFocus();
            }
            return true;
        }
        return QDialog::eventFilter(o, e);
    }
    auto* counterView = PanelLiczniki->findChild<widgets::DBGrid*>(QStringLiteral("DBGridLiczniki"))->view();
    if (o == counterView && key == Qt::Key_Insert) {
        // The row being typed is posted before a new one is appended, so its values are not lost.
        counters_->PostRow();
        counters_->AppendRow();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// ---- counters ----

void TFmParamFK::CounterButtonClick(CounterButton button) {
    // Prepares a request for the kind of counter, shows the panel and opens the rows. The
    // numbering methods come from the controls, so a method just changed in the dialog applies
    // even before it is saved.
    const int kpMethod = controlValue(QStringLiteral("MetodaNrKpKw")).toInt();
    QDate day;
    // With method 2 a day is needed. AskDate starts from today and returns the choice in
    // RangeDateFrom; refusing it leaves before the panel is touched. In other cases the day stays
    // a null date.
    if (button == CounterButton::CashKpKw && kpMethod == 2) {
        core::g().RangeDateFrom = QDate::currentDate();
        if (!ui::AskDate()) return;
        day = core::g().RangeDateFrom;
    }
    // Fills the shared request that counters_->Open reads through DocNumberRequest, so it has to
    // come before the opening.
    PrepareCounterRequest(button, kpMethod, controlValue(QStringLiteral("MetodaNrWewnRM")).toInt(),
                          controlValue(QStringLiteral("MetodaNrPKRM")).toInt(), day);
    // Indexed by the value of CounterButton, so the texts must follow the order of that enum. A
    // null entry leaves the label as it was.
    static const char* const titles[] = {"Ostatni nr Kp/KW", "Ostatni nr wewn.", "Ostatni nr PK", nullptr};
    if (const char* t = titles[static_cast<int>(button)]) lbLiczniki->setText(QString::fromUtf8(t));
    lbRokLiczniki->setText(button == CounterButton::Transfer ? QStringLiteral("ROK") + core::GetActiveYear()
                                                             : QString());
    PanelLiczniki->setVisible(true);
    try {
        counters_->Open(core::DocNumberRequest());
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorTextFromSecondLine(e));
        return;
    }
    auto* grid = PanelLiczniki->findChild<widgets::DBGrid*>(QStringLiteral("DBGridLiczniki"));
    // Each kind of counter may bring other fields, so the columns of the previous one are cleared
    // after the rows are open.
    grid->setColumns({});
    // Transfers do not show their first two columns; the second condition keeps the loop within a
    // grid that has fewer.
    if (button == CounterButton::Transfer)
        for (int c = 0; c < 2 && c < grid->columnCount(); ++c)
            grid->column(c).visible = false;
    grid->columnsChanged();
}

// The panel is hidden even when the commit fails; the message then tells the user what was
// refused.
void TFmParamFK::CloseCounters() {
    try {
        counters_->Commit();
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromUtf8(e.what()));
    }
    PanelLiczniki->setVisible(false);
}

// Prepayments are counted per register, so this button asks for a register instead of using the
// counter panel.
void TFmParamFK::PrepaymentCounterClick() {
    const int reg = ui::ChooseRegister(QStringLiteral("K"));
    core::g().ActiveRegister = QString::number(reg);
    // A result above zero is a chosen register: 5 sets ActiveRegister to "5" and opens the manual
    // change of that register's counter. The module that does it may be absent, hence the second
    // test.
    if (reg > 0 && core::hasDmZapis()) core::dmZapis().SetRegisterCounterManually(reg);
}

} // namespace admin
