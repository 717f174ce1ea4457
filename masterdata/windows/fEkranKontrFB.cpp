/*
 * Shows and edits one contractor as a card with pages, working on the single row that the module
 * holds open in IBTblKartod. build() makes the controls once, mostly from the table fieldDefs, and
 * loadRow() fills them; it has to run again whenever OpenContractorEdit opens another row. Bound
 * edits write to the row, while the remaining controls are gathered by input() and handed to
 * SaveCard when save() runs. Notes, delivery places, e-mails and the main bank account don't wait
 * for that: they go to the database through calls of their own, keyed by code(). Most dialogs get
 * their arguments and give their answers through the globals, which are therefore set just before
 * each call.
 */
#include "masterdata/windows/fEkranKontrFB.h"
#include "masterdata/windows/fWykazyDlg.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/dDM.h"
#include "masterdata/ContractorLookups.h"
#include "masterdata/DeliveryPlaces.h"
#include "masterdata/dFBKartoteki.h"
#include "masterdata/windows/fMiejsceDostawy.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"
#include "printing/windows/fEdytorRTF.h"
#include "printing/windows/fViewMemoTxt.h"
#include "ui/fGetDaty.h"
#include "ui/fWyborRekordu.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace masterdata {

namespace {

// Holds the one card that may be open at a time and opens it maximized. Pokaz, instance,
// closeEvent and the destructor all go through it.
core::SingleWindow<TfmEkranKontrFB>& theTfmEkranKontrFB() {
    static core::SingleWindow<TfmEkranKontrFB> w(
        {.maximized = true, .maximizeWhenActivated = false, .activated = {}});
    return w;
}

TdmFBKartoteki& moduleFEkranKontrFB() {
    return dmFBKartoteki();
}

fb::Database& dbFEkranKontrFB() {
    return core::dmBazaFB().IBDatabaseZORV();
}

bool always() {
    return true;
}
bool contactData() {
    return core::UsesContractorOwnerData();
}
bool tradeTerms() {
    return core::UsesContractorTradeTerms();
}
bool brandClients() {
    return core::UsesBrandClientFlags();
}
// Differs from outletCode by ShowsContractorFtp alone: such an installation gets the FTP field
// without the outlet code.
bool ftpBox() {
    return core::UsesBrandClientFlags() || core::ShowsContractorFtp() ||
           core::ShowsContractorFtpWithOutlet() || core::ChoosesOurBankByCurrency();
}
bool outletCode() {
    return core::UsesBrandClientFlags() || core::ShowsContractorFtpWithOutlet() ||
           core::ChoosesOurBankByCurrency();
}

// A column of the row shown in an edit (or a tick box) on a page, when its option is on.
struct FieldDef {
    // Index into the forms of build(), or Header (-1) for the grid above the pages.
    int page;
    const char* caption;
    // Column of the row and at the same time the key under which edits_ or checks_ keeps the
    // control.
    const char* column;
    // A function instead of a ready value, so the option is asked when a card is built and not
    // when this table is set up.
    bool (*shown)();
    bool tick = false;
};

// The values are page positions in build(). Position 3 has no name because the notes page isn't
// made of fields and has no form.
enum Page { Header = -1, Basic = 0, Other = 1, Accounts = 2, Xml = 4 };

// The order here is the order on the page. An empty caption continues the field above it, as
// MDOSTAWY1 does for MDOSTAWY. A column should stand here once, because the maps find its control
// by the column name.
const FieldDef fieldDefs[] = {
    {Header, "Skrót nazwy", "NAZWA_SKR", always},
    {Header, "Kod", "KOD", always},
    {Header, "Nasz kod u kontr.", "NASZKOD", always},
    {Header, "Typ kontrahenta", "TYP", always},
    {Header, "SPLIT", "SPLIT", always, true},
    {Header, "Podmiot powiązany", "POWIAZANIE", always, true},
    {Basic, "Nazwa", "NAZWA", always},
    {Basic, "Nazwa cd", "NAZWA2", always},
    {Basic, "Nazwa cd", "NAZWA3", always},
    {Basic, "Kod pocztowy", "K_POCZTY", always},
    {Basic, "Poczta", "POCZTA", always},
    {Basic, "Miasto", "MIEJSCE", always},
    {Basic, "Ulica", "ULICA", always},
    {Basic, "Nr domu", "NR_DOMU", always},
    {Basic, "Nr lok", "NR_LOKALU", always},
    {Basic, "NIP", "NIP", always},
    {Basic, "REGON", "REGON", always},
    {Basic, "Uwagi", "UWAGI", always},
    {Basic, "Telefon", "TELEFON", always},
    {Basic, "E-mail", "EMAIL", always},
    {Basic, "Kraj", "KOD_KRAJU", always},
    {Basic, "Wyr.konta", "WYRKONTA", always},
    {Basic, "Sym.waluty", "SYM_WAL", always},
    {Basic, "Forma zaplaty", "JAKPLACI", always},
    {Basic, "Termin zapł\r\n w dniach", "TERM_ZAPL", always},
    {Basic, "D.Faktury(1) / D.Sprz(2)", "TZ_ODDATY", always},
    {Basic, "Numer ceny", "NRCENY", always},
    {Basic, "Ile drukować egzemplarzy faktury", "ILEKOPII", always},
    {Basic, "WZ", "ILEKOPII_WZ", always},
    {Basic, "Zam", "ILEKOPIIZ", [] { return !core::ShowsPartnerFirmFields(); }},
    {Basic, "Czy kontrahent podpisał oświadczenie VAT", "OSWVAT", always, true},
    {Basic, "Fakturę odbiera", "ODBIERA", always},
    {Basic, "Kredyt\r\nkupiecki", "KREDYT", always},
    {Basic, "Limit\r\nnależności", "LIMIT_NAL", always},
    {Basic, "Czy kontrahent ma odbiorców (miejsce dostawy)", "MAODBIORCE", always, true},
    {Basic, "Płatnik", "PLATNIK", always},
    {Basic, "Czy płaci ODBIORCA", "KTO_PLACI", always, true},
    {Basic, "Czy drukować paragon fiskalny", "CZYPARFISK", always, true},
    {Basic, "Który bank drukować na fakturze", "NASZBANK", always},
    {Basic, "Nieaktywny", "NIEAKTYWNY", always, true},
    {Basic, "od kiedy", "N_ODKIEDY", always},
    {Basic, "Gmina", "GMINA", always},
    {Basic, "Powiat", "POWIAT", always},
    {Basic, "Dni POP", "DNI_POP",
     [] { return core::ParamStore().ReadInteger(QStringLiteral("DniDoPOP"), -1, core::ScopeGlobal) != -1; }},
    {Basic, "Fa.do PDF", "FAPDF", always, true},
    {Basic, "do PEF", "PEF", always, true},
    {Basic, "EAN(karta stalego klienta)", "EAN", [] { return core::UsesCatalogueNumbers(); }},
    {Basic, "Czy na fakturze drukować nr katalogowy", "CZY_NRKAT",
     [] { return core::UsesCatalogueNumbers(); }, true},
    {Basic, "Czy to sklep firmowy", "TO_SKLEP",
     [] { return core::UsesShopContractorFlag() || core::KeepsShopFlag(); }, true},
    {Basic, "Nie drukować upustu na fakturze", "BEZ_UPFA", tradeTerms, true},
    {Basic, "Windykacja", "WSK_WIND", tradeTerms},
    {Basic, "Czy dostawca", "CZY_DOSTAWCA", tradeTerms, true},
    {Basic, "Czy dostawca - RYNEK", "CZY_RYNEK", tradeTerms, true},
    {Basic, "Czy to komis", "KOMIS", contactData, true},
    {Basic, "Konto FK", "KONTO_FK", [] { return core::UsesContractorLedgerAccount(); }},
    {Other, "Trasa - handlowcy", "TRASA", always},
    {Other, "Trasa logistyczna ..", "TRASA_LOG", always},
    {Other, "Grupa ....................", "GRUPA", always},
    {Other, "Kierunek sprzedaży", "KIER", always},
    {Other, "Kierunek zwrotu ze sprzedaży", "KIER_ZWR", always},
    {Other, "Czy ma mieć dokument WZ ", "MA_WZ", always},
    {Other, "Miejsce dostawy ", "MDOSTAWY", always},
    {Other, "", "MDOSTAWY1", always},
    {Other, "Odległość  w km ", "ODLEGLOSC", always},
    {Other, "Forma prawna", "FORMA_P", always},
    {Other, "Zabezpieczenie", "ZABEZP", always},
    {Other, "Informacja dodatkowa", "REZERWA1", always},
    {Other, "", "REZERWA2", always},
    {Other, "", "REZERWA3", always},
    {Other, "Kanał dystrybucji", "KAN_DYSTR", always},
    {Other, "Region", "REGION", always},
    {Other, "Status", "STATUS1", always},
    {Other, "Akwizytor ............", "AKWIZYTOR", [] { return core::UsesSalesAgents(); }},
    {Other, "Forma graficzna: Faktura", "FDRUK_FA", [] { return !core::OffersPayeeBookUpdate(); }},
    {Other, "WZ", "FDRUK_WZ", always},
    {Other, "Progi marketingowe: Miesięczny", "PROG1MARK", always},
    {Other, "%", "PROC1MARK", always},
    {Other, "Kwartalny", "PROG2MARK", always},
    {Other, "%", "PROC2MARK", always},
    {Other, "Nie stosować nadważki", "BEZ_NADWAZKI", [] { return core::UsesOverweightAllowance(); }, true},
    {Other, "Nie uwzględniać w kontraktach", "NIE_KONTRAKT", [] { return core::UsesContracts(); }, true},
    {Other, "Realizować w pełni zamówienie", "K5",
     [] { return !core::UsesContracts() && core::UsesFullOrderFlag(); }, true},
    {Other, "Umowa: Wartość ", "WART_UMOWY", tradeTerms},
    {Other, "Ubezpieczenie", "UBEZP", tradeTerms},
    {Other, "Na FTP", "NA_FTP", [] { return ftpBox() || core::ShowsFtpFlagOnOtherData(); }},
    {Other, "Kod placówki", "KOD_SIECI", outletCode},
    {Other, "Czy to jest klient NESTLE", "KL_NESTLE", brandClients, true},
    {Other, "Globalny numer lokalizacyjny", "GLN_KLI", brandClients},
    {Other, "Identyf.typu globalnego", "ID_GLN_TYP", brandClients},
    {Other, "Czy to jest klient WAWEL", "KL_WAWEL", brandClients, true},
    {Other, "Czy to jest klient JUTRZENKI", "KL_JUTRZEN", brandClients, true},
    {Other, "Osoba do kontaktu: Nazwisko", "OSOBA", contactData},
    {Other, "Telefon", "TEL", contactData},
    {Other, "Fax", "FAX", contactData},
    {Other, "E-mail", "EMAIL2", contactData},
    {Other, "WWW", "WWW2", contactData},
    {Other, "Data urodzin", "DURODZ_ODK", contactData},
    {Other, "Właściciel firmy: Nazwisko", "WLASCICIEL", contactData},
    {Other, "Data urodzin właściciela", "DURODZWLF", contactData},
    {Other, "Data powstania firmy", "DPFIRMY", contactData},
    {Other, "Opiekun klienta(osoba stacjonarna)", "OPIEKUN", contactData},
    {Other, "Warunki wysyłki", "WARUNKI", contactData},
    {Accounts, "PESEL:", "PESEL", always},
    {Accounts, "Nr dowodu osob.", "NR_DOWODU", always},
    {Accounts, "Wydany przez", "WYDANY", always},
    {Accounts, "Data wydania", "DATA_WYDANIA", always},
    {Accounts, "Numer gospodarstwa", "NR_GOSP", always},
    {Accounts, "Czy jest umowa (T/N)", "UMOWA", always},
    {Accounts, "Umowa: Nr", "NR_UMOWY", always},
    {Accounts, "Data", "DATA_UMOWY", always},
    {Xml, "Ma mieć XML", "XML", always, true},
    {Xml, "ILN kontrahenta", "GLN", always},
    {Xml, "ILN miejsca dostawy", "GLN_DOST", always},
    {Xml, "ILN PŁATNIKA", "GLN_PLAT", always},
    {Xml, "Nazwa sklepu", "NAZ_SKL", contactData},
};

// The order is shared with the captions below and with values[] in loadSatellites; a change in one
// has to be made in all three.
const char* const addressParts[] = {"NAZWA", "NAZWA2", "K_POCZTY", "POCZTA", "ULICA", "MIEJSCE"};
const char* const addressCaptions[] = {"Nazwa", "Nazwa cd", "Kod poczta", "Poczta", "Ulica", "Miejscowość"};

void fill(QComboBox* combo, const QStringList& items) {
    combo->clear();
    combo->addItems(items);
}

// A page of the card in a scroll area of its own: the card fits a small
// screen with its buttons in sight, and a tall page scrolls.
QScrollArea* scrolled(QWidget* page) {
    auto* area = new QScrollArea(page->parentWidget());
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // Keeps the area itself from taking the focus, so Tab goes from field to field.
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidget(page);
    return area;
}

} // namespace

// ---- opening and closing ----

TfmEkranKontrFB* TfmEkranKontrFB::instance() {
    return theTfmEkranKontrFB().instance();
}

// A card that is already open is raised and returned as it stands, and the mode asked for is then
// ignored. Otherwise a new window is made.
TfmEkranKontrFB* TfmEkranKontrFB::Pokaz(int mode) {
    if (TfmEkranKontrFB* open = theTfmEkranKontrFB().raised()) return open;
    return theTfmEkranKontrFB().open(new TfmEkranKontrFB(mode));
}

// Mode 0 is taken as a new contractor. The lists are created before build(), which connects to the
// signal of notes_, and the row is shown last, when all the controls exist.
TfmEkranKontrFB::TfmEkranKontrFB(int mode) : QWidget(nullptr), mode_(mode == 0 ? CardNew : mode) {
    setObjectName(QStringLiteral("TfmEkranKontrFB"));
    setWindowTitle(QStringLiteral("KARTOTEKA KONTRAHENTA"));
    // The window deletes itself once a close is accepted, so a pointer from Pokaz mustn't be used
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    // Each satellite table gets a list of its own on the main database. The plain pointers below
    // refer into these lists and live exactly as long; banksList_ has none, as CurrencyLeft uses
    // it directly.
    for (auto* list : {&notesList_, &contractsList_, &rightsList_, &placesList_, &banksList_})
        *list = std::make_unique<data::OwnedList>(dbFEkranKontrFB());
    notes_ = &notesList_->dataSet();
    contracts_ = &contractsList_->dataSet();
    rights_ = &rightsList_->dataSet();
    places_ = &placesList_->dataSet();
    build();
    core::Globals& g = core::g();
    g.ChosenContractorCode = 0;
    g.ContractorListStale = false;
    loadRow();
}

// closeEvent forgets the window too; this covers a card destroyed without having been closed.
TfmEkranKontrFB::~TfmEkranKontrFB() {
    theTfmEkranKontrFB().forget(this);
}

// The module owns this dataset and opens it anew for each contractor, so the current values have
// to be asked for here each time.
data::DataSet& TfmEkranKontrFB::row() {
    return moduleFEkranKontrFB().IBTblKartod();
}

// Key for all the satellite tables. It is 0 when the row is closed or empty, and the reads that
// use it are then made with 0.
int TfmEkranKontrFB::code() {
    return row().active() && row().recNo() >= 0 ? int(row().value(QStringLiteral("KOD")).toInt()) : 0;
}

// Null for a name that isn't in addressParts; the callers use the result without a test, so they
// must pass one of those six.
QLineEdit* TfmEkranKontrFB::address(const char* part) const {
    return address_.value(QString::fromLatin1(part));
}

void TfmEkranKontrFB::build() {
    // A column the dataset lacks gets no control, so row() has to know its columns by now. It is
    // also why the rest of the class tests edit(...) for null before using it.
    data::DataSet& ds = row();
    auto* lay = new QVBoxLayout(this);

    // Header.
    auto* header = new QGridLayout;
    lay->addLayout(header);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pcKarta"));
    // forms[3] stays null: the notes page lays itself out further down, and it goes into the tabs
    // without a scroll area.
    QFormLayout* forms[5] = {};
    const char* pageNames[] = {"&1 Dane podstawowe", "&2 Inne dane", "&3 Konta i Dane do faktury VAT RR",
                               "&4 Informacje o kliencie", "Dane do XML"};
    QWidget* pageWidgets[5] = {};
    for (int i = 0; i < 5; ++i) {
        pageWidgets[i] = new QWidget(pages_);
        if (i != 3) forms[i] = new QFormLayout;
        if (forms[i]) {
            auto* v = new QVBoxLayout(pageWidgets[i]);
            v->addLayout(forms[i]);
        }
        // Without EDI the XML page is built but hidden and never becomes a tab. The field loop
        // leaves out its columns in that case, so nothing is placed on it.
        if (i != Xml || core::UsesEdiXml())
            pages_->addTab(forms[i] ? scrolled(pageWidgets[i]) : pageWidgets[i],
                           QString::fromUtf8(pageNames[i]));
        else
            pageWidgets[i]->hide();
    }

    int headerColumn = 0;
    for (const FieldDef& d : fieldDefs) {
        const QString column = QString::fromLatin1(d.column);
        // A field is left out when its option is off, when the column doesn't exist in this
        // database, or when it belongs to the XML page and that page isn't used.
        if (!d.shown() || ds.fieldIndex(column) < 0 || (d.page == Xml && !core::UsesEdiXml())) continue;
        QWidget* w;
        if (d.tick) {
            auto* c = new QCheckBox(QString::fromUtf8(d.caption), this);
            // clicked is sent for the user and not for setChecked, so loadRow can set the box
            // without touching the row. The tick goes into the row at once as 1 or 0.
            connect(c, &QCheckBox::clicked, this, [this, column](bool on) {
                if (!row().active()) return;
                if (row().state() == data::DataSet::State::Browse) row().edit();
                row().setValue(column, on ? 1 : 0);
            });
            checks_.insert(column, c);
            w = c;
        } else {
            auto* e = new widgets::DBEdit(this);
            e->setDataField(&ds, column);
            // The filter gives the edit its Enter, Escape, F2 and focus handling; see eventFilter.
            e->installEventFilter(this);
            edits_.insert(column, e);
            w = e;
        }
        w->setObjectName(QStringLiteral("db") + column);
        // Such a column is shown twice, as an edit with the code and as a combo with captions.
        // Both go into one box, which then stands in for the edit on the page.
        if (!d.tick && HasCardList(column)) {
            // Typed in the edit or chosen from the list beside it.
            auto* box = new QWidget(this);
            auto* h = new QHBoxLayout(box);
            h->setContentsMargins(0, 0, 0, 0);
            auto* combo = new QComboBox(box);
            combo->setObjectName(QStringLiteral("cb") + column);
            // Registered before fillList, which looks the combo up here and returns without
            // filling if it isn't found.
            lists_.insert(column, combo);
            fillList(column);
            h->addWidget(w);
            h->addWidget(combo, 1);
            // The combo's index is also the index in listItems_, where the code is. setText clears
            // the modified flag, so it is set again before the edit is told to write its text to
            // the row.
            connect(combo, qOverload<int>(&QComboBox::activated), this, [this, column](int i) {
                const QList<CodedItem> items = listItems_.value(column);
                widgets::DBEdit* e = edit(column);
                if (i < 0 || i >= items.size() || !e || !row().active()) return;
                e->setText(items.at(i).code);
                e->setModified(true);
                e->updateRecord();
                // Choosing from the list doesn't move the focus out of the edit, so the step that
                // normally follows leaving the currency is made here.
                if (column == u"SYM_WAL") CurrencyLeft();
            });
            if (column == u"WSK_WIND") {
                // The collection statuses are kept in their own dictionary, edited from here.
                auto* statuses = new QPushButton(QStringLiteral("..."), box);
                statuses->setObjectName(QStringLiteral("btnSTAT_WIND"));
                statuses->setToolTip(QStringLiteral("Status klienta-windykacje"));
                connect(statuses, &QPushButton::clicked, this, &TfmEkranKontrFB::EditCollectionStatuses);
                h->addWidget(statuses);
            }
            // The other direction: a code typed in the edit selects its entry in the list. The
            // cast holds because w is still the edit here and becomes the box two steps later.
            connect(static_cast<widgets::DBEdit*>(w), &QLineEdit::editingFinished, this,
                    [this, column] { showListItem(column); });
            w = box;
        }
        // In the header the caption stands in row 0 and the control under it in row 1. A tick box
        // carries its own caption, so its label is left blank to keep the columns even.
        if (d.page == Header) {
            header->addWidget(new QLabel(d.tick ? QString() : QString::fromUtf8(d.caption), this), 0,
                              headerColumn);
            header->addWidget(w, 1, headerColumn++);
        } else if (d.tick) {
            forms[d.page]->addRow(w);
        } else {
            auto* label = new QLabel(QString::fromUtf8(d.caption), this);
            // Both labels are remembered because their wording changes with the kind of
            // contractor.
            if (column == u"NAZWA") nameCaption_ = label;
            if (column == u"NAZWA2") name2Caption_ = label;
            forms[d.page]->addRow(label, w);
        }
    }
    // The code is the key by which notes, accounts and places are found, so it can't be typed
    // over.
    if (auto* k = edit(QStringLiteral("KOD"))) k->setEnabled(false);
    if (auto* n = edit(QStringLiteral("NIP"))) n->setMaxLength(20);
    if (auto* w = edit(QStringLiteral("WYRKONTA")))
        w->setVisible(
            core::ParamStore().ReadBool(QStringLiteral("CzyJestWyroznikKonta"), false, core::ScopeGlobal));
    if (auto* f = edit(QStringLiteral("NA_FTP"))) f->setMaxLength(5);

    // Choices that stand for columns.
    euStatus_ = new QComboBox(this);
    euStatus_->setObjectName(QStringLiteral("cbStatusUE"));
    fill(euStatus_, EuStatusItems());
    // The position in the list is the stored value, so the third item stores 2, and loadRow uses
    // the number as the index again. The order of EuStatusItems therefore can't change freely.
    connect(euStatus_, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (row().state() == data::DataSet::State::Browse) row().edit();
        row().setValue(QStringLiteral("STATUS_UE"), i);
    });
    header->addWidget(new QLabel(QStringLiteral("Status kontrahenta"), this), 0, headerColumn);
    header->addWidget(euStatus_, 1, headerColumn++);
    vatKind_ = new QComboBox(this);
    vatKind_->setObjectName(QStringLiteral("cbRodzaj"));
    for (const auto& [caption, vat] : VatKinds())
        vatKind_->addItem(caption, vat);
    header->addWidget(new QLabel(QStringLiteral("Rodzaj kontrahenta"), this), 0, headerColumn);
    header->addWidget(vatKind_, 1, headerColumn++);
    // Picking a kind by hand puts the plain captions back, whatever NameCaptions chose for the
    // stored kind. The kind isn't written to the row here; its index goes to SaveCard through
    // input().
    auto namesBack = [this] {
        if (nameCaption_) nameCaption_->setText(QStringLiteral("Nazwa"));
        if (name2Caption_) name2Caption_->setText(QStringLiteral("Nazwa"));
    };
    connect(vatKind_, qOverload<int>(&QComboBox::activated), this, namesBack);

    // "Pobierz dane kontrahenta", its source and the firms of a registry answer.
    source_ = new QComboBox(this);
    source_->setObjectName(QStringLiteral("cbSkad"));
    source_->setToolTip(QStringLiteral("Skąd pobrać dane"));
    fill(source_, LookupSources());
    QPushButton* fetch = widgets::button(this, QStringLiteral("Pobierz dane kontrahenta"), "btnPobierz");
    fetch->setToolTip(QStringLiteral("Pobiera z Białej Listy lub CEIDG"));
    connect(fetch, &QPushButton::clicked, this, &TfmEkranKontrFB::FetchData);
    statusVat_ = new QLabel(this);
    statusVat_->setObjectName(QStringLiteral("lbStatusVat"));
    statusVat_->installEventFilter(this); // a click asks again
    firms_ = new QListWidget(this);
    firms_->setObjectName(QStringLiteral("lbFirmy"));
    firms_->hide();
    // The position in the list tells TakeFirm which firm's lines to take from the kept answer.
    connect(firms_, &QListWidget::itemDoubleClicked, this, [this] { TakeFirm(firms_->currentRow()); });
    entryDate_ = new QLabel(this);
    entryDate_->setObjectName(QStringLiteral("lbDataWpr"));
    header->addWidget(entryDate_, 2, 5, 1, 2);
    updateDate_ = new QLabel(this);
    updateDate_->setObjectName(QStringLiteral("lbDataAkt"));
    header->addWidget(updateDate_, 2, 7, 1, 2);
    // Without this right the label gets no menu, and so no way to change the entry date.
    if (core::UserRightGranted(QStringLiteral("P_193"))) {
        auto* change = new QAction(QStringLiteral("Zmiana daty wprowadzenia kontrahenta do systemu"), this);
        change->setObjectName(QStringLiteral("actDataWpr"));
        connect(change, &QAction::triggered, this, &TfmEkranKontrFB::ChangeEntryDateClick);
        entryDate_->setContextMenuPolicy(Qt::ActionsContextMenu);
        entryDate_->addAction(change);
    }
    header->addWidget(source_, 2, 0);
    header->addWidget(fetch, 2, 1);
    header->addWidget(statusVat_, 2, 2, 1, 3);
    lay->addWidget(firms_);
    lay->addWidget(pages_, 1);

    voivodeship_ = new QComboBox(this);
    voivodeship_->setObjectName(QStringLiteral("cbWojew"));
    // The blank entry takes position 0, so the voivodeships proper start at 1 and "none" can be
    // chosen.
    voivodeship_->addItem(QString());
    for (const CodedItem& v : Voivodeships())
        voivodeship_->addItem(v.caption);
    forms[Basic]->addRow(QStringLiteral("Wojew"), voivodeship_);
    country_ = new QComboBox(this);
    country_->setObjectName(QStringLiteral("cbKraj"));
    // A line such as "PL : Polska" is split at the first " : ": the code goes to countryCodes_ and
    // the name to the combo, at the same position. The name is everything after that separator, so
    // one containing " : " stays whole.
    for (const QString& line : CountryLines(dbFEkranKontrFB())) {
        countryCodes_ << line.section(QStringLiteral(" : "), 0, 0);
        country_->addItem(line.section(QStringLiteral(" : "), 1));
    }
    // Writes the code alone; the country's name reaches the save through input().
    connect(country_, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (row().state() == data::DataSet::State::Browse) row().edit();
        row().setValue(QStringLiteral("KOD_KRAJU"), countryCodes_.value(i));
    });
    forms[Basic]->addRow(QStringLiteral("Kraj"), country_);
    // Never shown, but their columns are loaded and stored.
    container_ = new QComboBox(this);
    container_->setObjectName(QStringLiteral("cbKaucje"));
    fill(container_, ContainerItems());
    container_->hide();
    language_ = new QComboBox(this);
    language_->setObjectName(QStringLiteral("cbJezyk"));
    // Kept, because loadRow looks for the stored language in the same list that fills the combo.
    languages_ = LanguageItems(dbFEkranKontrFB());
    fill(language_, languages_);
    language_->hide();
    payerLabel_ = new QLabel(this);
    payerLabel_->setObjectName(QStringLiteral("lbPlatnik"));
    forms[Basic]->addRow(QString(), payerLabel_);
    if (auto* e = edit(QStringLiteral("EMAIL"))) {
        QPushButton* mail = widgets::button(this, QStringLiteral("E-mail"), "btnEmail");
        // Uses the text in the edit at the time of the click, so an address not saved yet can be
        // tried as well.
        connect(mail, &QPushButton::clicked, this,
                [e] { QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + e->text().trimmed())); });
        forms[Basic]->addRow(QString(), mail);
    }

    // When the option is off placesGrid_ stays null, and loadPlaces, eventFilter and closeEvent
    // test for that.
    if (core::UsesDeliveryPlaces()) {
        auto* places =
            new QGroupBox(QStringLiteral("Miejsce dostawy       INS:Nowy   ENTER:Popraw   DEL:Kasuj"), this);
        auto* pl = new QVBoxLayout(places);
        placesGrid_ = new widgets::DBGrid(places);
        placesGrid_->setObjectName(QStringLiteral("dbgMiejscaDostawy"));
        // Insert, Enter and Delete on this grid are handled in eventFilter, as the box's title
        // promises.
        placesGrid_->installEventFilter(this);
        pl->addWidget(placesGrid_);
        forms[Basic]->addRow(places);
    }

    // Page 2: the invoice e-mail list.
    emaile_ = new QListWidget(this);
    emaile_->setObjectName(QStringLiteral("lbEmaile"));
    emaile_->installEventFilter(this);
    forms[Other]->addRow(
        new QLabel(QStringLiteral("Lista e-maili oddzielonych średnikami do wysyłki faktur (Enter "
                                  "pozwala dopisać, zmienić, usunąć)"),
                   this));
    forms[Other]->addRow(emaile_);

    // Page 3: correspondence address, bank accounts, collection account.
    auto* adres = new QGroupBox(QStringLiteral("Dane adresowe do korespondencji"), this);
    auto* af = new QFormLayout(adres);
    // Plain edits not bound to the row: loadSatellites fills them and input() collects them for
    // the save.
    for (int i = 0; i < 6; ++i) {
        auto* e = new QLineEdit(adres);
        e->setObjectName(QStringLiteral("edAdres") + QString::fromLatin1(addressParts[i]));
        address_.insert(QString::fromLatin1(addressParts[i]), e);
        af->addRow(QString::fromUtf8(addressCaptions[i]), e);
    }
    adresMemo_ = new QPlainTextEdit(adres);
    adresMemo_->setObjectName(QStringLiteral("mmAdres"));
    af->addRow(adresMemo_);
    QPushButton* init = widgets::button(adres, QStringLiteral("Inicjuj adres"), "btnInicjujAdres");
    connect(init, &QPushButton::clicked, this, &TfmEkranKontrFB::InitAddress);
    af->addRow(init);
    forms[Accounts]->addRow(adres);

    auto* banks = new QGroupBox(QStringLiteral("Dane o kontach bankowych"), this);
    auto* bf = new QVBoxLayout(banks);
    mainAccount_ = new QLabel(banks);
    mainAccount_->setObjectName(QStringLiteral("lbKonto"));
    konta_ = new QListWidget(banks);
    konta_->setObjectName(QStringLiteral("lbKonta"));
    // A double click on an account makes it the main one at once, without waiting for the card's
    // save.
    connect(konta_, &QListWidget::itemDoubleClicked, this, [this] { MakeMainAccount(konta_->currentRow()); });
    bankEdit_ = widgets::button(banks, QStringLiteral("Edy&cja kont bankowych"), "btnEdycjaKont");
    // Enabled where the window that EditBankAccounts opens is registered; elsewhere the click
    // would have nothing to open.
    bankEdit_->setEnabled(core::MenuWindow(QStringLiteral("TfmPrzelNK")) != nullptr);
    connect(bankEdit_, &QPushButton::clicked, this, &TfmEkranKontrFB::EditBankAccounts);
    QPushButton* whiteList = widgets::button(banks, QStringLiteral("Biała Lista"), "btnBialaLista");
    whiteList->setToolTip(QStringLiteral("Biała Lista: Sprawdza konta i dopisuje "));
    connect(whiteList, &QPushButton::clicked, this, &TfmEkranKontrFB::CheckWhiteList);
    bf->addWidget(mainAccount_);
    bf->addWidget(konta_);
    bf->addLayout(widgets::buttonRow({bankEdit_, whiteList}));
    forms[Accounts]->addRow(banks);
    // Needs both the option and the column. Otherwise vkonto_ stays null, which loadRow and
    // GenerateAccount allow for.
    if (core::UsesContractorPaymentAccount() && ds.fieldIndex(QStringLiteral("VKONTO")) >= 0) {
        auto* box = new QGroupBox(QStringLiteral("Konto wirtualne"), this);
        auto* h = new QHBoxLayout(box);
        vkonto_ = new QLabel(box);
        vkonto_->setObjectName(QStringLiteral("lbVKonto"));
        QPushButton* make = widgets::button(box, QStringLiteral("Generuj"), "btnGenerujKonto");
        connect(make, &QPushButton::clicked, this, &TfmEkranKontrFB::GenerateAccount);
        h->addWidget(vkonto_, 1);
        h->addWidget(make);
        forms[Accounts]->addRow(box);
    }
    if (core::IsAgriProcessingProfile()) {
        // Farmer contracts, edited in the grid in their own transaction.
        auto* group = new QGroupBox(QStringLiteral("Umowy"), pageWidgets[Accounts]);
        auto* gl = new QVBoxLayout(group);
        // Exists under this profile alone; the contract methods return at once when it is null.
        contractsGrid_ = new widgets::DBGrid(group);
        contractsGrid_->setObjectName(QStringLiteral("dbgUmowy"));
        contractsGrid_->installEventFilter(this);
        QPushButton* agreement = widgets::button(group, QStringLiteral("&Umowa o współpracy"), "btnUmowa");
        connect(agreement, &QPushButton::clicked, this, &TfmEkranKontrFB::EditAgreement);
        gl->addWidget(contractsGrid_, 1);
        gl->addLayout(widgets::buttonRow({agreement}));
        forms[Accounts]->addRow(group);
    }

    // Page 4: customer notes.
    QWidget* notesPage = pageWidgets[3];
    auto* nl = new QVBoxLayout(notesPage);
    notesGrid_ = new widgets::DBGrid(notesPage);
    notesGrid_->setObjectName(QStringLiteral("dbgInfo"));
    noteText_ = new QPlainTextEdit(notesPage);
    noteText_->setObjectName(QStringLiteral("mmInfo"));
    noteText_->setReadOnly(true);
    nl->addWidget(notesGrid_, 1);
    nl->addWidget(noteText_);
    // The memo follows the current note. loadNotes reopens the same dataset, so this one
    // connection serves for every contractor shown.
    connect(notes_, &data::DataSet::currentChanged, this, [this] {
        if (noteEdit_ != NoteEdit::None) return; // keeps what is being typed
        noteText_->setPlainText(notes_->active() && notes_->recNo() >= 0
                                    ? notes_->value(QStringLiteral("INFO_OK")).toString()
                                    : QString());
    });
    notesGrid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* shownAtInvoice =
        new QAction(QStringLiteral("Wyświetlić automatycznie przy wprowadzaniu faktury"), notesGrid_);
    shownAtInvoice->setObjectName(QStringLiteral("actWyswietlac"));
    notesGrid_->addAction(shownAtInvoice);
    connect(shownAtInvoice, &QAction::triggered, this, [this] {
        if (!notes_->active() || notes_->recNo() < 0) return;
        const qint64 key = notes_->value(QStringLiteral("KLUCZ")).toInt();
        // The answer itself is the new setting: Yes turns the display on, No turns it off. Neither
        // leaves the note as it was unless it already had that value.
        SetCustomerNoteShown(
            dbFEkranKontrFB(), key,
            core::interaction().confirm(QStringLiteral("Wyświetlić przy wprowadzaniu faktury ?")));
        loadNotes();
        // The reload loses the position, so the note is found again by its key.
        notes_->locate(QStringLiteral("KLUCZ"), {fb::Value(key)});
    });
    QPushButton* noteNew = widgets::button(notesPage, QStringLiteral("Now&y"), "btnNowaInfo");
    QPushButton* noteEdit = widgets::button(notesPage, QStringLiteral("Edy&cja"), "btnEdycjaInfo");
    QPushButton* noteDelete = widgets::button(notesPage, QStringLiteral("sKasu&j"), "btnKasujInfo");
    nl->addLayout(widgets::buttonRow({noteNew, noteEdit, noteDelete}));
    // A note is typed in the memo itself, the card's own buttons hidden meanwhile.
    noteSave_ = widgets::button(notesPage, QStringLiteral("Z&atwierdź zmiany "), "btnZatwierdzInfo");
    noteCancel_ = widgets::button(notesPage, QStringLiteral("Rezygn&uj"), "btnRezygnujInfo");
    // editNote shows these two in place of the card's own buttons while a note is being typed.
    noteSave_->hide();
    noteCancel_->hide();
    nl->addLayout(widgets::buttonRow({noteSave_, noteCancel_}));
    connect(noteNew, &QPushButton::clicked, this, &TfmEkranKontrFB::NewNote);
    connect(noteEdit, &QPushButton::clicked, this, &TfmEkranKontrFB::EditNote);
    connect(noteSave_, &QPushButton::clicked, this, &TfmEkranKontrFB::SaveNote);
    connect(noteCancel_, &QPushButton::clicked, this, &TfmEkranKontrFB::CancelNote);
    connect(noteDelete, &QPushButton::clicked, this, [this] {
        if (!notes_->active() || notes_->recNo() < 0) return;
        if (!core::interaction().confirm(QStringLiteral("Skasować ten rekord: "))) return;
        DeleteCustomerNote(core::dmBazaFB(), notes_->value(QStringLiteral("KLUCZ")).toInt(),
                           notes_->value(QStringLiteral("INFO_OK")).toString().left(40));
        loadNotes();
    });

    // The XML page's path.
    if (core::UsesEdiXml()) {
        xmlPath_ = new QLineEdit(this);
        xmlPath_->setObjectName(QStringLiteral("edSciezkaXML"));
        // Sent on Enter and again when the focus leaves; StoreXmlPathClick uses the modified flag
        // to store a change once.
        connect(xmlPath_, &QLineEdit::editingFinished, this, &TfmEkranKontrFB::StoreXmlPathClick);
        forms[Xml]->addRow(QStringLiteral("Ścieżka do pliku XML"), xmlPath_);
    }

    // The web portal's page.
    if (core::UsesWebShopColumns() && ds.fieldIndex(QStringLiteral("PAS_WWW")) >= 0) {
        auto* web = new QWidget(pages_);
        auto* wf = new QFormLayout(web);
        webLogin_ = new QLineEdit(web);
        webLogin_->setObjectName(QStringLiteral("edLoginWWW"));
        webPassword_ = new QLineEdit(web);
        webPassword_->setObjectName(QStringLiteral("edHasloWWW"));
        webPassword_->setEchoMode(QLineEdit::Password);
        webStatus_ = new QComboBox(web);
        webStatus_->setObjectName(QStringLiteral("cbStatusWWW"));
        webStatus_->addItems(
            {QStringLiteral("blokada dostępu dla klienta"), QStringLiteral("klient posiada dostęp")});
        webChange_ = widgets::button(web, QStringLiteral("Dodaj"), "btnZmienWWW");
        webSave_ = widgets::button(web, QStringLiteral("Zapisz"), "btnZapiszWWW");
        webCancel_ = widgets::button(web, QStringLiteral("Rezygnuj"), "btnRezygnujWWW");
        QPushButton* rights = widgets::button(web, QStringLiteral("Uprawnienia WWW"), "btnUprawnieniaWWW");
        connect(webChange_, &QPushButton::clicked, this, &TfmEkranKontrFB::ChangeWebLogin);
        connect(webSave_, &QPushButton::clicked, this, &TfmEkranKontrFB::SaveWebLogin);
        connect(webCancel_, &QPushButton::clicked, this, &TfmEkranKontrFB::CancelWebLogin);
        connect(rights, &QPushButton::clicked, this, &TfmEkranKontrFB::WebRights);
        // Run after each keystroke in login or password: "Zapisz" and "Rezygnuj" are both enabled
        // while the pair is acceptable and both disabled while it isn't. Text set by loadWeb
        // doesn't trigger it.
        auto check = [this] {
            const bool ok = WebLoginAcceptable(dbFEkranKontrFB(), webLogin_->text(), webPassword_->text());
            webSave_->setEnabled(ok);
            webCancel_->setEnabled(ok);
        };
        connect(webLogin_, &QLineEdit::textEdited, this, check);
        connect(webPassword_, &QLineEdit::textEdited, this, check);
        // The value isn't written here, as input() reads the combo at save. The row is put into
        // edit so that closing or moving on sees an unsaved change and asks.
        connect(webStatus_, qOverload<int>(&QComboBox::activated), this, [this] {
            if (row().state() == data::DataSet::State::Browse) row().edit();
        });
        wf->addRow(QStringLiteral("Login (e-mail)"), webLogin_);
        wf->addRow(QStringLiteral("Hasło"), webPassword_);
        wf->addRow(QStringLiteral("Status"), webStatus_);
        wf->addRow(widgets::buttonRow({webChange_, webSave_, webCancel_, rights}));
        rightsGrid_ = new widgets::DBGrid(web);
        rightsGrid_->setObjectName(QStringLiteral("dbgUprawnienia"));
        wf->addRow(rightsGrid_);
        pages_->addTab(scrolled(web), QStringLiteral("Parametry WWW"));
    }

    // The buttons.
    QPushButton* saveClose =
        widgets::button(this, QStringLiteral("&Zatwierdź zmiany i wyjdź"), "btnZatwierdzIWyjdz");
    QPushButton* saveStay = widgets::button(this, QStringLiteral("Za&twierdź zmiany "), "btnZatwierdz");
    QPushButton* cancel = widgets::button(this, QStringLiteral("&Rezygnuj"), "btnRezygnuj");
    QPushButton* next = widgets::button(this, QStringLiteral("Na&stępny"), "btnNastepny");
    QPushButton* prior = widgets::button(this, QStringLiteral("Poprz&edni"), "btnPoprzedni");
    connect(saveClose, &QPushButton::clicked, this, &TfmEkranKontrFB::SaveAndClose);
    connect(saveStay, &QPushButton::clicked, this, &TfmEkranKontrFB::SaveAndStay);
    connect(cancel, &QPushButton::clicked, this, &TfmEkranKontrFB::Cancel);
    connect(next, &QPushButton::clicked, this, &TfmEkranKontrFB::Next);
    connect(prior, &QPushButton::clicked, this, &TfmEkranKontrFB::Prior);
    lay->addLayout(widgets::buttonRow({saveClose, saveStay, cancel, next, prior}));
    // The buttons that editNote hides while a note is being typed.
    cardButtons_ = {saveClose, saveStay, cancel, next, prior};
}

// ---- showing the row ----

void TfmEkranKontrFB::loadRow() {
    // Shows the current row in all the controls. It must run after each OpenContractorEdit,
    // because labels, combos and satellite lists don't follow the row by themselves.
    data::DataSet& ds = row();
    // Each edit is bound anew to the column it already has, so that it shows the row opened since.
    for (widgets::DBEdit* e : std::as_const(edits_))
        e->setDataField(&ds, e->dataField());
    // Without a row the boxes are cleared; the tests come first so that no value is asked of an
    // empty dataset.
    for (auto it = checks_.cbegin(); it != checks_.cend(); ++it)
        it.value()->setChecked(ds.active() && ds.recNo() >= 0 && ds.value(it.key()).toInt() != 0);
    if (!ds.active() || ds.recNo() < 0) return;
    // The VAT value decides three things at once: the kind shown in the combo and the captions of
    // the two name fields.
    const int vat = int(ds.value(QStringLiteral("VAT")).toInt());
    vatKind_->setCurrentIndex(VatKindIndex(vat));
    const auto [name, name2] = NameCaptions(vat);
    if (nameCaption_) nameCaption_->setText(name);
    if (name2Caption_) name2Caption_->setText(name2);
    euStatus_->setCurrentIndex(int(ds.value(QStringLiteral("STATUS_UE")).toInt()));
    voivodeship_->setCurrentIndex(VoivodeshipItem(ds.value(QStringLiteral("KOD_WOJ")).toString()));
    container_->setCurrentIndex(ContainerItem(ds.value(QStringLiteral("MAKAUCJE")).toString()));
    language_->setCurrentIndex(LanguageItem(languages_, int(ds.value(QStringLiteral("JEZYK")).toInt())));
    for (auto it = lists_.cbegin(); it != lists_.cend(); ++it)
        showListItem(it.key());
    // countryCodes_ runs parallel to the combo. A code not found gives -1, so no country is
    // selected and input() falls back on the name stored in KRAJ.
    country_->setCurrentIndex(
        countryCodes_.indexOf(ds.value(QStringLiteral("KOD_KRAJU")).toString().trimmed()));
    if (vkonto_) vkonto_->setText(ds.value(QStringLiteral("VKONTO")).toString());
    // Not every database has this column; without it the label is blank.
    statusVat_->setText(ds.fieldIndex(QStringLiteral("STATUS_VAT")) >= 0
                            ? ds.value(QStringLiteral("STATUS_VAT")).toString()
                            : QString());
    showAuthors();
    showPayer();
    loadSatellites();
    // Each contractor starts on the first page, also after Next, Prior and a save that keeps the
    // card open.
    pages_->setCurrentIndex(0);
}

// Reads everything kept outside the row, by the code of the contractor now current. It has to
// follow the opening of the row, or the lists would be the previous contractor's.
void TfmEkranKontrFB::loadSatellites() {
    const CorrespondenceAddress a = ReadCorrespondenceAddress(dbFEkranKontrFB(), code());
    // Listed in the order of addressParts, with the street ahead of the place.
    const QString values[] = {a.nazwa, a.nazwa2, a.kPoczty, a.poczta, a.ulica, a.miejsce};
    for (int i = 0; i < 6; ++i)
        address_.value(QString::fromLatin1(addressParts[i]))->setText(values[i]);
    adresMemo_->setPlainText(a.adres);
    emaile_->clear();
    emaile_->addItems(ReadInvoiceEmails(dbFEkranKontrFB(), code()));
    // setText also clears the modified flag, so the path just read isn't stored again by
    // StoreXmlPathClick when the field is left.
    if (xmlPath_) xmlPath_->setText(ReadXmlPath(dbFEkranKontrFB(), code()));
    loadAccounts();
    loadNotes();
    loadContracts();
    loadPlaces();
    loadWeb();
}

void TfmEkranKontrFB::loadAccounts() {
    const BankAccount main = MainBankAccount(dbFEkranKontrFB(), code());
    // Account and bank are joined by one blank, here and in the list. MakeMainAccount cuts the
    // list's text at the first blank to get the account back.
    mainAccount_->setText(main.account + u' ' + main.bank);
    konta_->clear();
    for (const BankAccount& a : ContractorBankAccounts(dbFEkranKontrFB(), code()))
        konta_->addItem(a.account + u' ' + a.bank);
    if (konta_->count() > 0) konta_->setCurrentRow(0);
}

void TfmEkranKontrFB::loadNotes() {
    // The grid is taken off the dataset while it is reopened and its fields are set up, so it is
    // attached to finished columns.
    notesGrid_->setDataSet(nullptr);
    OpenCustomerNotes(*notesList_, code());
    for (int i = 0; i < notes_->fieldCount(); ++i) {
        data::Field& f = notes_->field(i);
        // The grid shows date, operator and status; the note's text, INFO_OK, is shown in the memo
        // below by the currentChanged handler.
        f.visible = f.name == u"DATA" || f.name == u"OPERATOR" || f.name == u"STATUS";
        if (f.name == u"STATUS") f.displayLabel = QStringLiteral("W");
    }
    notesGrid_->setDataSet(notes_);
}

void TfmEkranKontrFB::loadContracts() {
    if (!contractsGrid_) return;
    contractsGrid_->setDataSet(nullptr);
    // A contract still in edit is dropped before the list is reopened. Whoever wants it kept calls
    // storeContracts() first, as save() and closeEvent() do.
    if (contracts_->active() && contracts_->state() != data::DataSet::State::Browse) contracts_->cancel();
    OpenFarmerContracts(*contractsList_, code());
    for (int i = 0; i < contracts_->fieldCount(); ++i) {
        data::Field& f = contracts_->field(i);
        // Every column is shown except the contractor's code and TEKST.
        f.visible = f.name != u"KOD" && f.name != u"TEKST";
        if (f.name == u"NR_KAT") f.displayWidth = 15;
        if (f.name == u"RODZ_DOK") f.displayLabel = QStringLiteral("R.D");
    }
    contractsGrid_->setDataSet(contracts_);
}

// Posts the contract being edited in the grid, if there is one. An error is shown and goes no
// further, so the card's own save still counts as done and closing continues.
void TfmEkranKontrFB::storeContracts() {
    if (!contractsGrid_ || !contracts_->active()) return;
    try {
        if (contracts_->state() != data::DataSet::State::Browse) contracts_->post();
    } catch (const std::exception& ex) {
        core::interaction().message(QString::fromUtf8(ex.what()), {}, core::MsgIcon::Error);
    }
}

void TfmEkranKontrFB::EditAgreement() {
    core::Globals& g = core::g();
    // The editor is told through PickListQuery what to open, so its former content is put aside
    // here and put back after the call.
    const QString kind = g.PickListQuery;
    g.PickListQuery = QStringLiteral("UMOWY_RR");
    // The contractor's code travels in the global TemplateNumber, and the date given is today's.
    g.TemplateNumber = code();
    g.RangeDateFrom = QDate::currentDate();
    ui::TfmEdytorRTF::Pokaz();
    g.PickListQuery = kind;
}

// Reads the places of the current contractor. A key other than 0 names the place to stand on, and
// it is located before the grid is attached; with 0 no place is looked for.
void TfmEkranKontrFB::loadPlaces(qint64 key) {
    if (!placesGrid_) return;
    placesGrid_->setDataSet(nullptr);
    OpenDeliveryPlaces(*placesList_, code());
    if (key != 0) places_->locate(QStringLiteral("KLUCZ"), {fb::Value(key)});
    placesGrid_->setDataSet(places_);
}

void TfmEkranKontrFB::EditDeliveryPlace(bool newPlace) {
    // Changing needs a place to change, so with an empty list Enter does nothing, while Insert
    // still works.
    if (!newPlace && (!places_->active() || places_->recNo() < 0)) return;
    core::Globals& g = core::g();
    g.SharedCode = code();
    g.ExportFileName = row().value(QStringLiteral("NAZWA")).toString();
    // Tells the dialog what to do: 0 for a new place, otherwise the key of the one to change.
    g.SharedNumber = newPlace ? 0 : int(places_->value(QStringLiteral("KLUCZ")).toInt());
    ui::TfmMiejsceDostawy dlg(this);
    core::interaction().execModal(dlg);
    // Whatever key the global holds after the dialog is the place the list is positioned on.
    loadPlaces(g.SharedNumber);
}

void TfmEkranKontrFB::DeleteDeliveryPlaceClick() {
    if (!places_->active() || places_->recNo() < 0) return;
    DeleteDeliveryPlace(core::dmBazaFB(), places_->value(QStringLiteral("KLUCZ")).toInt(),
                        places_->value(QStringLiteral("NAZWA")).toString());
    // The row was deleted outside this dataset, so the list is read again to match.
    loadPlaces();
}

void TfmEkranKontrFB::loadWeb() {
    if (!webLogin_) return;
    rightsGrid_->setDataSet(nullptr); // the rights shown were another contractor's
    rights_->close();
    data::DataSet& ds = row();
    webLogin_->setText(ds.value(QStringLiteral("LOG_WWW")).toString());
    webPassword_->setText(ds.value(QStringLiteral("PAS_WWW")).toString());
    // The combo has two entries, so a stored number outside 0 to 1 is brought to the nearer end: 5
    // becomes 1 and -1 becomes 0.
    webStatus_->setCurrentIndex(std::clamp(int(ds.value(QStringLiteral("STATUS_WWW")).toInt()), 0, 1));
    webChange_->setText(webLogin_->text().trimmed().isEmpty() ? QStringLiteral("Dodaj")
                                                              : QStringLiteral("Zmień"));
    // Used here for its effect on the controls: both edits are locked and the buttons disabled
    // until ChangeWebLogin unlocks them.
    CancelWebLogin();
}

// Shows the payer stored in the row. A blank or non-numeric code converts to 0 and leaves the
// label empty, without a message; complaints are left to PayerLeft.
void TfmEkranKontrFB::showPayer() {
    payerLabel_->clear();
    const qint64 payer = row().value(QStringLiteral("PLATNIK")).toString().trimmed().toLongLong();
    if (payer <= 0) return;
    payerLabel_->setText(PayerDescription(dbFEkranKontrFB(), payer));
}

// Checks the payer as typed, so it reads the edit and not the row. A blank, a non-number or a
// number below 1 just clears the label.
void TfmEkranKontrFB::PayerLeft() {
    widgets::DBEdit* e = edit(QStringLiteral("PLATNIK"));
    if (!e) return;
    bool number = false;
    const qint64 payer = e->text().trimmed().toLongLong(&number);
    payerLabel_->clear();
    if (!number || payer <= 0) return;
    const QString text = PayerDescription(dbFEkranKontrFB(), payer);
    if (text.isEmpty()) {
        core::interaction().message(QStringLiteral("Nie ma takiego płatnika:") + e->text());
        // An unknown payer is reported and the user is sent back to the field.
        e->setFocus();
        return;
    }
    payerLabel_->setText(text);
}

// ---- saving ----

void TfmEkranKontrFB::flushEdits() {
    // Text typed in an edit may not be in the row yet when a button or a key acts. Everything that
    // reads the row's values or its state calls this first; unmodified edits are skipped, so it
    // doesn't put an unchanged row into edit by itself.
    for (widgets::DBEdit* e : std::as_const(edits_))
        if (e->isModified()) e->updateRecord();
}

// Gathers what the bound edits don't carry: the unbound combos, the web login and the
// correspondence address. It reads the controls alone, except for the country's name.
CardInput TfmEkranKontrFB::input() {
    CardInput in;
    in.vatItem = vatKind_->currentIndex();
    in.containerItem = container_->currentText();
    in.languageItem = language_->currentText();
    in.voivodeshipItem = voivodeship_->currentText();
    // With no country selected, the name already in the row is passed on, so a code missing from
    // the list doesn't blank it.
    in.countryName = country_->currentIndex() >= 0 ? country_->currentText()
                                                   : row().value(QStringLiteral("KRAJ")).toString();
    // Without the web page these members keep their defaults.
    if (webLogin_) {
        in.webLogin = webLogin_->text();
        in.webPassword = webPassword_->text();
        in.webStatus = webStatus_->currentIndex();
    }
    // Filled by position, with the place ahead of the street, the other way round than in
    // addressParts.
    in.address = {address("NAZWA")->text(),  address("NAZWA2")->text(),  address("K_POCZTY")->text(),
                  address("POCZTA")->text(), address("MIEJSCE")->text(), address("ULICA")->text(),
                  adresMemo_->toPlainText()};
    return in;
}

// Restyles every edit and not just the missing ones, so a field filled since the last attempt
// loses its yellow. An empty list clears them all.
void TfmEkranKontrFB::markMissing(const QStringList& columns) {
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it)
        it.value()->setStyleSheet(columns.contains(it.key()) ? QStringLiteral("background-color: yellow;")
                                                             : QString());
}

// Looks among the edits and then among the tick boxes. A column without a control on this card
// leaves the focus where it is.
void TfmEkranKontrFB::focusColumn(const QString& column) {
    if (widgets::DBEdit* e = edit(column)) {
        e->setFocus();
        return;
    }
    if (QCheckBox* c = check(column)) c->setFocus();
}

// The one way to save the card, used by both save buttons, by closing and by moving on. False
// means nothing was accepted and the card must stay; the first failing step ends it, and the
// missing or faulty field gets the focus.
bool TfmEkranKontrFB::save() {
    if (!row().active()) return false;
    // Validation and checks read the row, so what is still in the edits has to be there first.
    flushEdits();
    const CardValidation v = ValidateCard(row(), StoredRequiredFieldsText(core::dmBazaFB()));
    markMissing(v.missing);
    if (!v.ok) {
        focusColumn(v.focus);
        return false;
    }
    QString focus;
    // Runs after the required fields are known to be filled. It gets mode_, so a new and an
    // existing contractor can be checked differently.
    if (!CheckCard(dbFEkranKontrFB(), row(), mode_, &focus)) {
        focusColumn(focus);
        return false;
    }
    const CardSave result = SaveCard(moduleFEkranKontrFB(), input());
    // Any other result counts as saved.
    if (result == CardSave::PostRefused) return false;
    // The contracts come after the card, so a refused card leaves them unposted.
    storeContracts();
    return true;
}

void TfmEkranKontrFB::SaveAndClose() {
    if (!save()) return;
    cancelled_ = true; // saved: closing asks nothing
    // When closeEvent has called this, the window is already closing and a second close() would
    // start it over.
    if (!closeSave_) close();
}

void TfmEkranKontrFB::SaveAndStay() {
    if (!row().active()) return;
    flushEdits();
    // Remembered before saving, because the row is opened again by this code afterwards.
    core::g().CurrentContractorCode = code();
    if (!save()) return;
    mode_ = CardEdit; // saved: cancelling now keeps the row
    // The row is read afresh and shown by loadRow, so the card displays what was stored.
    moduleFEkranKontrFB().OpenContractorEdit(
        {QStringLiteral("KOD=:KOD"), {{QStringLiteral("KOD"), fb::Value(core::g().CurrentContractorCode)}}});
    loadRow();
}

void TfmEkranKontrFB::Cancel() {
    cancelled_ = true;
    // mode_ tells CancelCard whether the contractor was being created here or existed before.
    CancelCard(moduleFEkranKontrFB(), mode_);
    if (!closeSave_) close();
}

// Decides what happens to unsaved changes, then releases the datasets. After SaveAndClose or
// Cancel cancelled_ is set, and the question is skipped.
void TfmEkranKontrFB::closeEvent(QCloseEvent* e) {
    if (!cancelled_ && row().active()) {
        // Typed text that isn't in the row yet would leave it in Browse, and the change would be
        // lost without a question.
        flushEdits();
        if (row().state() != data::DataSet::State::Browse) {
            // Keeps SaveAndClose and Cancel from calling close() again from inside this handler.
            closeSave_ = true;
            const bool yes = core::interaction().confirm(QStringLiteral(
                "Ta pozycja nie została jeszcze zatwierdzona ?\rCzy chcesz zatwierdzić tę pozycję ?"));
            if (yes) {
                SaveAndClose();
            } else {
                Cancel();
            }
            closeSave_ = false;
            // Both a successful save and Cancel set cancelled_, so false here can come only from
            // "Yes" followed by a refused save.
            if (!cancelled_) { // the save was refused: the card stays with what was typed
                e->ignore();
                return;
            }
        } else {
            // Nothing is pending, but the contractor may have been left without a name.
            OfferDeleteUnnamed(moduleFEkranKontrFB());
        }
    }
    // Contracts are posted apart from the card's row, so one still in edit is stored here however
    // the card itself was left.
    storeContracts();
    // The grids let go of their datasets before those are closed.
    if (contractsGrid_) contractsGrid_->setDataSet(nullptr);
    contractsList_->close();
    notesGrid_->setDataSet(nullptr);
    if (rightsGrid_) rightsGrid_->setDataSet(nullptr);
    if (placesGrid_) placesGrid_->setDataSet(nullptr);
    notesList_->close();
    rightsList_->close();
    placesList_->close();
    if (row().active()) row().close();
    // From here on Pokaz makes a new card instead of raising this one, which Qt deletes only after
    // the event.
    theTfmEkranKontrFB().forget(this);
    QWidget::closeEvent(e);
}

// ---- navigation ----

void TfmEkranKontrFB::moveBy(int step) {
    // The list of contractors sets the order and the card follows it. With the list closed there
    // is nowhere to move and the buttons do nothing.
    data::DataSet& list = moduleFEkranKontrFB().IBQueryKartod();
    if (!list.active()) return;
    flushEdits();
    // The question comes before the move, while the row is still the one it asks about. "Yes" with
    // a refused save stays on this contractor; "No" drops the row's changes and moves on.
    if (row().active() && row().state() != data::DataSet::State::Browse) {
        if (core::interaction().confirm(QStringLiteral(
                "Ta pozycja nie została jeszcze zatwierdzona ?\rCzy chcesz zatwierdzić tę pozycję ?"))) {
            if (!save()) return;
        } else {
            row().cancel();
        }
    }
    if (step > 0)
        list.next();
    else
        list.prior();
    // An empty list has no contractor to show.
    if (list.recNo() < 0) return;
    const int next = int(list.value(QStringLiteral("KOD")).toInt());
    core::g().CurrentContractorCode = next;
    moduleFEkranKontrFB().OpenContractorEdit(
        {QStringLiteral("KOD=:KOD"), {{QStringLiteral("KOD"), fb::Value(next)}}});
    // The row now shown exists already, even if the card was opened for a new one, so a later
    // Cancel mustn't treat it as new.
    mode_ = CardEdit;
    loadRow();
}

void TfmEkranKontrFB::Next() {
    moveBy(1);
}

void TfmEkranKontrFB::Prior() {
    moveBy(-1);
}

// ---- satellites ----

void TfmEkranKontrFB::ChangeEntryDateClick() {
    core::Globals& g = core::g();
    g.InfoMessage = QStringLiteral("Kiedy wprowadzono kontrahenta");
    // The global carries the date both ways: the dialog starts from the stored one and leaves the
    // chosen one in the same place.
    g.RangeDateFrom = row().value(QStringLiteral("DATA_WPR")).toDate();
    if (!ui::AskDate()) return;
    // ChangeEntryDate works on the row, so the typed text is put there first. The label is redrawn
    // only if the change was made.
    flushEdits();
    if (ChangeEntryDate(moduleFEkranKontrFB(), g.RangeDateFrom)) showAuthors();
}

void TfmEkranKontrFB::InitAddress() {
    // The question is asked when the name is filled in; an address without a name is overwritten
    // straight away.
    if (!address("NAZWA")->text().isEmpty() &&
        !core::interaction().confirm(QStringLiteral("Czy nadpisać istniejące dane ?")))
        return;
    flushEdits();
    // The address now in the edits goes along with the row, and the result fills the six edits.
    // The free-text memo isn't touched, and nothing is stored until the card is saved.
    const CorrespondenceAddress a = AddressFromRow(row(), input().address);
    address("NAZWA")->setText(a.nazwa);
    address("NAZWA2")->setText(a.nazwa2);
    address("K_POCZTY")->setText(a.kPoczty);
    address("POCZTA")->setText(a.poczta);
    address("MIEJSCE")->setText(a.miejsce);
    address("ULICA")->setText(a.ulica);
}

void TfmEkranKontrFB::EditEmails() {
    const QString current = emaile_->currentItem() ? emaile_->currentItem()->text() : QString();
    const auto list = core::interaction().inputBox(QStringLiteral("Zmień listę e-maili"),
                                                   QStringLiteral("Zmień listę e-maili"), current);
    // A cancelled box changes nothing, while an emptied text is an answer and is stored.
    if (!list) return;
    StoreInvoiceEmails(dbFEkranKontrFB(), code(), *list);
    // Read back from the database, so the list shows what was stored and not what was typed.
    emaile_->clear();
    emaile_->addItems(ReadInvoiceEmails(dbFEkranKontrFB(), code()));
}

void TfmEkranKontrFB::StoreXmlPathClick() {
    if (xmlPath_ && xmlPath_->isModified()) {
        StoreXmlPath(dbFEkranKontrFB(), code(), xmlPath_->text());
        // Clears the mark so that the next editingFinished doesn't store the same path again.
        xmlPath_->setModified(false);
    }
}

void TfmEkranKontrFB::MakeMainAccount(int index) {
    // The account is the text up to the first blank: "123456 Bank" gives "123456". With no row at
    // that index the text is empty and nothing is done.
    const QString account = konta_->item(index) ? konta_->item(index)->text().section(u' ', 0, 0) : QString();
    if (account.isEmpty()) return;
    SetMainBankAccount(dbFEkranKontrFB(), code(), account);
    loadAccounts();
}

void TfmEkranKontrFB::EditBankAccounts() {
    // EnsurePayee takes its data from the row, so the typed text has to be there.
    flushEdits();
    try {
        EnsurePayee(dbFEkranKontrFB(), row());
    } catch (const std::exception& e) {
        // Without a payee there is nothing for the window to edit, so a database error is shown
        // and the window isn't opened. Other exceptions are passed on.
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        return;
    }
    // "1BENEF" locks the code and the NIP in the payee dialog; the dialog
    // leaves the typed account in the same text, so it is cleared afterwards.
    core::g().PickListQuery = QStringLiteral("1BENEF");
    core::OpenMenuWindow(QStringLiteral("TfmPrzelNK"), {code(), QStringLiteral("Edycja danych kontrahenta")});
    core::g().PickListQuery.clear();
    // The window may have changed the accounts, so both the main one and the list are read again.
    loadAccounts();
}

void TfmEkranKontrFB::WebRights() {
    if (!rightsGrid_) return;
    try {
        // The rights missing for the contractor's group are added before the list is opened, so
        // that they are in it.
        AddMissingWebRights(dbFEkranKontrFB(), code(), row().value(QStringLiteral("GRUPA")).toString());
        rightsGrid_->setDataSet(nullptr);
        OpenWebRights(*rightsList_, code());
        // Key columns are of no use in the grid; one that the query doesn't return is simply
        // passed over.
        for (const char* hidden : {"ID_KTODGK", "ID_LIBUPR", "POWLIB_KTODGK"})
            if (data::Field* f = rights_->findField(QString::fromLatin1(hidden))) f->visible = false;
        rightsGrid_->setDataSet(rights_);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
    }
}

// Unlocks the login and the password that loadWeb left locked. Once the user types, the check made
// in build() decides about the buttons.
void TfmEkranKontrFB::ChangeWebLogin() {
    webLogin_->setReadOnly(false);
    webPassword_->setReadOnly(false);
    webSave_->setEnabled(true);
    webCancel_->setEnabled(true);
}

// Putting the row into edit marks the card as changed, so closing or moving on will ask about it.
void TfmEkranKontrFB::SaveWebLogin() {
    // The values reach the database with the card's save.
    if (row().state() == data::DataSet::State::Browse) row().edit();
    webLogin_->setReadOnly(true);
    webPassword_->setReadOnly(true);
}

// Puts the controls in their resting state: edits locked, both buttons off. loadWeb calls it for
// each contractor shown.
void TfmEkranKontrFB::CancelWebLogin() {
    webLogin_->setReadOnly(true);
    webPassword_->setReadOnly(true);
    webSave_->setEnabled(false);
    webCancel_->setEnabled(false);
}

// The one switch between reading and typing a note. While typing, the grid is disabled, so the
// note under the memo can't be changed for another, and the card's five buttons give way to the
// note's two.
void TfmEkranKontrFB::editNote(NoteEdit kind) {
    noteEdit_ = kind;
    const bool editing = kind != NoteEdit::None;
    noteText_->setReadOnly(!editing);
    noteSave_->setVisible(editing);
    noteCancel_->setVisible(editing);
    notesGrid_->setEnabled(!editing);
    for (QPushButton* b : std::as_const(cardButtons_))
        b->setVisible(!editing);
    if (editing) noteText_->setFocus();
}

void TfmEkranKontrFB::NewNote() {
    // A note already being typed isn't thrown away by a second click.
    if (noteEdit_ != NoteEdit::None) return;
    // The memo is emptied here because the current note in the grid doesn't change, and so
    // wouldn't clear it.
    noteText_->clear();
    editNote(NoteEdit::New);
}

void TfmEkranKontrFB::EditNote() {
    if (noteEdit_ != NoteEdit::None || !notes_->active() || notes_->recNo() < 0) return;
    // Remembered so that SaveNote can find this note again, wherever the list then stands.
    noteKey_ = notes_->value(QStringLiteral("KLUCZ")).toInt();
    editNote(NoteEdit::Change);
}

void TfmEkranKontrFB::SaveNote() {
    const NoteEdit kind = noteEdit_;
    if (kind == NoteEdit::None) return;
    // Kind and text are taken before the editing state ends, because from then on any move in the
    // list writes another note into the memo.
    const QString text = noteText_->toPlainText();
    editNote(NoteEdit::None);
    if (kind == NoteEdit::New) {
        AddNote(text);
        // The new note's key isn't known here, so the list is placed on a note with today's date.
        notes_->locate(QStringLiteral("DATA"), {fb::Value(QDate::currentDate())});
    } else {
        // ChangeNote changes the current note, so the right one is made current first; its reload
        // then loses the position, which the second locate restores.
        notes_->locate(QStringLiteral("KLUCZ"), {fb::Value(noteKey_)});
        ChangeNote(text);
        notes_->locate(QStringLiteral("KLUCZ"), {fb::Value(noteKey_)});
    }
}

void TfmEkranKontrFB::CancelNote() {
    if (noteEdit_ == NoteEdit::None) return;
    editNote(NoteEdit::None);
    // The current note hasn't changed, so no signal will refill the memo; its text is put back by
    // hand, or blank if there is no note.
    noteText_->setPlainText(notes_->active() && notes_->recNo() >= 0
                                ? notes_->value(QStringLiteral("INFO_OK")).toString()
                                : QString());
}

void TfmEkranKontrFB::AddNote(const QString& text) {
    AddCustomerNote(dbFEkranKontrFB(), code(), text);
    loadNotes();
}

// Changes the note that is current in the list, so the caller has to position it beforehand.
void TfmEkranKontrFB::ChangeNote(const QString& text) {
    ChangeCustomerNote(dbFEkranKontrFB(), notes_->value(QStringLiteral("KLUCZ")).toInt(), text);
    loadNotes();
}

void TfmEkranKontrFB::PickCommune() {
    const auto text = core::interaction().inputBox(QStringLiteral("Nazwa gminy ?"),
                                                   QStringLiteral("Nazwa gminy"), communeName_);
    if (!text) return;
    // A list for this one choice, gone when the method returns; the chosen commune has to be used
    // before that.
    data::OwnedList list(dbFEkranKontrFB());
    data::DataSet& communes = list.dataSet();
    OpenCommunes(list, *text);
    // No commune found, or none chosen, leaves the row as it was.
    if (communes.isEmpty() || !ui::PickRecord(communes, QStringLiteral("Jaką gminę wybierasz ?"))) return;
    // Puts text still waiting in the edits into the row before TakeCommune writes there, so that
    // it can't overwrite the chosen commune afterwards.
    flushEdits();
    TakeCommune(row(), communes);
    communeName_ = communes.value(QStringLiteral("NAZWA")).toString().trimmed();
    // The voivodeship combo isn't bound to the row, so it is set by hand from the code the row now
    // holds.
    voivodeship_->setCurrentIndex(VoivodeshipItem(row().value(QStringLiteral("KOD_WOJ")).toString()));
    if (auto* e = edit(QStringLiteral("GMINA"))) e->setToolTip(communeName_);
    if (auto* e = edit(QStringLiteral("POWIAT")))
        e->setToolTip(communes.value(QStringLiteral("POWIAT_NAZWA")).toString().trimmed());
}

// Empties the commune together with its district, and the remembered name, so the next PickCommune
// starts with a blank question.
void TfmEkranKontrFB::ClearCommune() {
    if (!core::interaction().confirm(QStringLiteral("Wyczyścić pole ?"))) return;
    if (row().state() == data::DataSet::State::Browse) row().edit();
    row().setValue(QStringLiteral("GMINA"), QString());
    row().setValue(QStringLiteral("POWIAT"), QString());
    communeName_.clear();
}

// ---- look-ups ----

void TfmEkranKontrFB::FetchData() {
    // Firms left from an earlier look-up are removed first, so they can't be combined with the new
    // answer.
    firms_->clear();
    firms_->hide();
    // The NIP is read from the row, so one just typed has to be written there before the look-up.
    flushEdits();
    const LookupAnswer a =
        FetchContractorData(row().value(QStringLiteral("NIP")).toString().trimmed(), source_->currentText());
    if (!a.ok) return;
    answerLines_ = a.lines;
    // A registry may answer with several firms. They are listed for the user, and the lines wait
    // in answerLines_ until TakeFirm is called with the choice.
    if (!a.firms.isEmpty()) {
        firms_->addItems(a.firms);
        firms_->setCurrentRow(0);
        firms_->show();
        return;
    }
    const QString status = TakeOverAnswer(row(), answerLines_);
    // An answer without a VAT status leaves the one shown.
    if (!status.isEmpty()) statusVat_->setText(status);
    answerLines_.clear();
}

// Ends a look-up that gave several firms: the lines of the chosen one go into the row. The answer
// is then dropped and the list hidden, so another choice needs a new look-up.
void TfmEkranKontrFB::TakeFirm(int index) {
    firms_->hide();
    const QString status = TakeOverAnswer(row(), LinesOfFirm(answerLines_, index));
    if (!status.isEmpty()) statusVat_->setText(status);
    answerLines_.clear();
}

void TfmEkranKontrFB::CheckWhiteList() {
    flushEdits();
    FetchWhiteListAccounts(code(), row().value(QStringLiteral("NIP")).toString().trimmed());
    // The viewer takes its file from the globals: the full path to nip.txt in the temporary
    // directory, and the bare name beside it.
    core::g().ExportFileName = QDir(core::ParamStore().TempDir()).filePath(QStringLiteral("nip.txt"));
    core::g().SharedText = QStringLiteral("nip.txt");
    ui::TfmViewMemoTxt::Pokaz();
    // Accounts may have been added during the check, so the list is read again before it gets the
    // focus.
    loadAccounts();
    konta_->setFocus();
}

void TfmEkranKontrFB::GenerateAccount() {
    // The label isn't bound to the row, so a newly generated account is copied into it; on failure
    // the old text stays.
    if (GenerateCollectionAccount(row(), CollectionAccountPrefix()) && vkonto_)
        vkonto_->setText(row().value(QStringLiteral("VKONTO")).toString());
}

// Fills combo and listItems_ from the same items in the same order, which lets an index in one be
// used in the other. Clearing loses the selection, so showListItem has to follow once a row is
// shown.
void TfmEkranKontrFB::fillList(const QString& column) {
    QComboBox* combo = lists_.value(column);
    if (!combo) return;
    const QList<CodedItem> items = CardListItems(dbFEkranKontrFB(), column);
    combo->clear();
    for (const CodedItem& item : items)
        combo->addItem(item.caption);
    listItems_.insert(column, items);
}

void TfmEkranKontrFB::EditCollectionStatuses() {
    // Tells the dictionary window what to edit, so it is set before Run. The list is then filled
    // and positioned again, as the statuses may have changed.
    core::g().FormCommand = QStringLiteral("STAT_WIND");
    TfmWykazyDlg::Run();
    fillList(QStringLiteral("WSK_WIND"));
    showListItem(QStringLiteral("WSK_WIND"));
}

void TfmEkranKontrFB::showListItem(const QString& column) {
    QComboBox* combo = lists_.value(column);
    if (!combo) return;
    const data::DataSet& ds = row();
    const bool onRow = ds.active() && ds.recNo() >= 0;
    widgets::DBEdit* e = edit(column);
    // Typed text that isn't in the row yet wins over the stored value; with neither a typed text
    // nor a row, the list is positioned for a blank.
    const QString value = e && e->isModified() ? e->text() : onRow ? ds.value(column).toString() : QString();
    combo->setCurrentIndex(CardListItem(listItems_.value(column), value));
}

// Shows who entered and who last updated the contractor, with the dates; the tooltips give the
// full names for the user codes.
void TfmEkranKontrFB::showAuthors() {
    const data::DataSet& ds = row();
    const QString entered = ds.value(QStringLiteral("KTO_WPR")).toString().trimmed();
    entryDate_->setText(QStringLiteral("Kto wpr: ") + entered + u' ' +
                        ds.text(QStringLiteral("DATA_WPR")).trimmed());
    entryDate_->setToolTip(UserDisplayName(dbFEkranKontrFB(), entered));
    // Databases without KTO_AKT have no update stamp: DATA_AKT isn't asked for either, and the
    // label keeps just its caption.
    const bool stamped = ds.fieldIndex(QStringLiteral("KTO_AKT")) >= 0;
    const QString updated = stamped ? ds.value(QStringLiteral("KTO_AKT")).toString().trimmed() : QString();
    updateDate_->setText(QStringLiteral("Kto akt: ") + updated + u' ' +
                         (stamped ? ds.text(QStringLiteral("DATA_AKT")).trimmed() : QString()));
    updateDate_->setToolTip(UserDisplayName(dbFEkranKontrFB(), updated));
}

// After a change of currency, lets our bank be chosen for it. Installations without that choice
// return at once, as does a card without a row.
void TfmEkranKontrFB::CurrencyLeft() {
    if (!core::ChoosesOurBankByCurrency() || !row().active() || row().recNo() < 0) return;
    // The choice depends on the currency in the row, and the edit may not have written it yet.
    flushEdits();
    if (ChooseOurBank(row(), *banksList_, ui::PickRecord)) {
        // The bank was set in the row past its edit; binding the edit anew makes it show the new
        // value.
        if (widgets::DBEdit* b = edit(QStringLiteral("NASZBANK"))) b->setDataField(&row(), b->dataField());
    }
    banksList_->close();
}

// Handles the card's keys, a click on the VAT status and the leaving of two fields. The order of
// the tests counts: the grids and the e-mail list take their keys before the general rule for
// Enter.
bool TfmEkranKontrFB::eventFilter(QObject* o, QEvent* e) {
    if (o == statusVat_ && e->type() == QEvent::MouseButtonRelease) {
        // The question is asked about the NIP now typed, not the one last stored.
        flushEdits();
        statusVat_->setText(VatStatus(row().value(QStringLiteral("NIP")).toString().trimmed()));
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (placesGrid_ && o == placesGrid_ && (enter || key == Qt::Key_Insert || key == Qt::Key_Delete)) {
            if (key == Qt::Key_Delete)
                DeleteDeliveryPlaceClick();
            else
                EditDeliveryPlace(key == Qt::Key_Insert);
            return true;
        }
        if (contractsGrid_ && o == contractsGrid_ && key == Qt::Key_Delete) {
            // A refusal or an empty list still ends the key here, so the grid doesn't act on
            // Delete itself.
            if (contracts_->active() && contracts_->recNo() >= 0 &&
                core::interaction().confirm(QStringLiteral("Skasować ten rekord ?"))) {
                try {
                    contracts_->remove();
                } catch (const std::exception& ex) {
                    core::interaction().message(QString::fromUtf8(ex.what()), {}, core::MsgIcon::Error);
                }
            }
            return true;
        }
        if (o == emaile_ && enter) {
            EditEmails();
            return true;
        }
        // In the bound edits Enter works like Tab. The payer is checked before the focus moves on.
        if (enter && qobject_cast<widgets::DBEdit*>(o)) {
            if (o == edit(QStringLiteral("PLATNIK"))) PayerLeft();
            focusNextChild();
            return true;
        }
        if (o == edit(QStringLiteral("GMINA")) && key == Qt::Key_F2) {
            PickCommune();
            return true;
        }
        // Delete in the commune clears the whole field after a question, instead of removing one
        // character.
        if (o == edit(QStringLiteral("GMINA")) && key == Qt::Key_Delete) {
            ClearCommune();
            return true;
        }
        // Escape closes the card from the code and the short name alone. It goes through
        // closeEvent, so unsaved changes are still asked about.
        if (key == Qt::Key_Escape &&
            (o == edit(QStringLiteral("KOD")) || o == edit(QStringLiteral("NAZWA_SKR")))) {
            close();
            return true;
        }
    }
    // The event isn't swallowed, so the edit still handles the loss of focus itself. A filter runs
    // before that, which is why PayerLeft reads the edit's text and CurrencyLeft writes the edits
    // to the row first.
    if (e->type() == QEvent::FocusOut && o == edit(QStringLiteral("PLATNIK"))) PayerLeft();
    if (e->type() == QEvent::FocusOut && o == edit(QStringLiteral("SYM_WAL"))) CurrencyLeft();
    return QWidget::eventFilter(o, e);
}

} // namespace masterdata
