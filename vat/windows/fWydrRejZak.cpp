/*
 * Collects the choices for a sales or purchase VAT register and prints it. PrzygotujClick stores
 * some of them and opens the column panel, whose button leads through WydrukClick to
 * PrepareRegisterPrintout; the one-row layout goes there directly. That method takes a snapshot of
 * the controls, asks for registers and other lists, builds the selection and prints it.
 * btnWNTClick starts from the same snapshot but follows its own path to the EU register. The kind
 * is fixed at construction, and the global RegisterKind is set back to it after each
 * single-register choice.
 */
#include "vat/windows/fWydrRejZak.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/globals/PrintSettings.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "masterdata/dFBKartoteki.h"
#include "masterdata/windows/fWybKontrZListy.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fWyborL.h"
#include "vat/eu/EuRegister.h"
#include "vat/printout/RateChecklist.h"
#include "vat/printout/RegisterPrintout.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vat {

namespace {

core::SingleWindow<TfmWydrRejZak>& theTfmWydrRejZak() {
    // The lambda is called on the spot to build the options for the static's constructor, so this
    // happens once, on the first call.
    static core::SingleWindow<TfmWydrRejZak> w([] {
        core::SingleWindowOptions o;
        o.maximizeWhenActivated = true;
        return o;
    }());
    return w;
}

// readInt, readBool and writeValue all pass this same argument, which is why a value saved by one
// is found by the others.
const QString kFK = QStringLiteral("FK");

// The default goes to the parameter store as it is. A stored value that does not convert to a
// number comes back as 0, not as def.
qint64 readInt(const QString& name, qint64 def) {
    QVariant v;
    core::ParamStore().ReadGlobalValue(name, kFK, def, core::KindInteger, v);
    return v.toLongLong();
}

bool readBool(const QString& name, bool def) {
    QVariant v;
    core::ParamStore().ReadGlobalValue(name, kFK, def, core::KindBoolean, v);
    return v.toBool();
}

// The first day of the sales invoices of kind 1 that count as small-taxpayer invoices.
QDate smallTaxpayerInvoicesFrom() {
    // The parameter holds a day number counted from 30 December 1899, so 1 means the 31st. The
    // default 80355 lies about 220 years after that base day, which in practice means that no
    // invoice qualifies until the parameter is set.
    QVariant v;
    core::ParamStore().ReadGlobalValue(QStringLiteral("OdKiedyFakturaMP"), QStringLiteral("SPRZEDAZ"), 80355,
                                       core::KindInteger, v);
    return QDate(1899, 12, 30).addDays(v.toLongLong());
}

void writeValue(const QString& name, const QVariant& value, int kind) {
    core::ParamStore().WriteGlobalValue(name, kFK, value, kind);
}

// The values the multi-choice list leaves in the chosen values, trimmed.
bool chooseMany(data::DataSet& ds, const QString& caption, const QString& field, QStringList& out) {
    core::TdmBazaFB& dm = core::dmBazaFB();
    dm.ChosenValues.clear();
    const bool ok = ui::ChooseManyUnder(ds, caption, field);
    // Values are appended to out, which is not cleared first. The result is true only for an
    // accepted list with something in out, so accepting with nothing ticked counts as a cancel.
    for (const QString& v : dm.ChosenValues)
        out << v.trimmed();
    dm.ChosenValues.clear();
    return ok && !out.isEmpty();
}

} // namespace

TfmWydrRejZak* TfmWydrRejZak::pokaz(const QString& kind) {
    // The global is set on each call, whether or not a new window is built; the window itself
    // works from the copy passed to its constructor.
    core::g().RegisterKind = kind;
    return theTfmWydrRejZak().show([kind] { return new TfmWydrRejZak(kind); });
}

TfmWydrRejZak* TfmWydrRejZak::instance() {
    return theTfmWydrRejZak().instance();
}

// Compares the names exactly, case included, and returns null for an unknown one. The callers use
// the result without a test, so a name passed here has to stand in the boxes table of the
// constructor.
QCheckBox* TfmWydrRejZak::kindBox(const char* name) const {
    for (const auto& [n, box] : kinds_)
        if (qstrcmp(n, name) == 0) return box;
    return nullptr;
}

// Only "S" means sales; any other kind is treated as purchase throughout the window.
TfmWydrRejZak::TfmWydrRejZak(const QString& kind) : kind_(kind), sales_(kind == QLatin1String("S")) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("fmWydrRejZak"));
    setWindowTitle(sales_ ? QStringLiteral("Wydruk rejestru sprzedaży")
                          : QStringLiteral("Wydruk rejestru zakupu"));
    const QString period = core::ActivePeriod();
    const QString month = core::ParamStore().ActiveMonth();

    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    scroll->setWidget(body);
    outer->addWidget(scroll);
    auto* grid = new QGridLayout(body);

    // Left column: contractors, registers, dates, groups, operators.
    auto* left = new QVBoxLayout;
    rgKontr_ = widgets::radioBox(body, QStringLiteral("[ZAKRES WYBORU KONTRAHENTÓW]"), "RGKontr",
                                 {QStringLiteral("Wszyscy kontrahenci"), QStringLiteral("Wybrani z zakresu"),
                                  QStringLiteral("Wybrani  z tabeli")});
    left->addWidget(widgets::boxOf(rgKontr_));
    // The two labels and fields sit in a widget of their own, so that updateVisibility can hide
    // them together.
    rangePanel_ = new QWidget(body);
    auto* range = new QHBoxLayout(rangePanel_);
    range->addWidget(new QLabel(QStringLiteral("Od"), rangePanel_));
    edOdKodu_ = widgets::lineEdit(rangePanel_, QString(), "edOdKodu");
    range->addWidget(edOdKodu_);
    range->addWidget(new QLabel(QStringLiteral("Do"), rangePanel_));
    edDoKodu_ = widgets::lineEdit(rangePanel_, QString(), "edDoKOdu");
    range->addWidget(edDoKodu_);
    left->addWidget(rangePanel_);
    rgRej_ = widgets::radioBox(body, QStringLiteral(" [ ZAKRES WYBORU REJESTRÓW ]"), "RGrej",
                               {QStringLiteral("Jeden rejestr"), QStringLiteral("Wybrane z tabeli")});
    left->addWidget(widgets::boxOf(rgRej_));
    cbBezRej_ = widgets::checkBox(body, QStringLiteral("Bez podziału na rejestry"), "cbBezRej");
    left->addWidget(cbBezRej_);

    dateLabel_ = new QLabel(sales_ ? QStringLiteral("Data wystawienia faktury za okres")
                                   : QStringLiteral("Data wpływu faktury za okres"),
                            body);
    left->addWidget(dateLabel_);
    auto* dates = new QHBoxLayout;
    odDnia_ = widgets::dateEdit(body, "EDOdDnia");
    doDnia_ = widgets::dateEdit(body, "EdDoDnia");
    odDnia_->setDate(core::PeriodFirstDate(month));
    doDnia_->setDate(core::PeriodLastDate(month));
    dates->addWidget(odDnia_);
    dates->addWidget(doDnia_);
    left->addLayout(dates);
    // CurrentChoices passes on the bare index of this group: 0 is the invoice or inflow date, 1
    // the POP date, 2 the invoice date of a purchase. New items therefore belong at the end.
    QStringList dateItems{sales_ ? QStringLiteral("Wg daty faktury") : QStringLiteral("Wg daty wpływu"),
                          QStringLiteral("Wg daty POP")};
    // -1 serves as the mark of a parameter that is not set. When it is set, purchases get the
    // third item, and the first may be renamed to the purchase date.
    const qint64 daysToPop = readInt(QStringLiteral("DniDoPOP"), -1);
    if (daysToPop != -1 && !sales_) {
        dateItems << QStringLiteral("Wg daty faktury");
        if (core::NamesInflowDatePurchaseDate()) dateItems[0] = QStringLiteral("Wg daty zakupu");
    }
    // The period begins with the year. With the parameter set, one starting with 2014 preselects
    // the POP date (index 1), while one starting with 2013 gives index 0, as does an unset
    // parameter.
    const int dateDefault = daysToPop != -1 && period.left(4).toInt() > 2013 ? 1 : 0;
    rgWgDaty_ = widgets::radioBox(body, QString(), "RgWgDaty", dateItems, dateDefault);
    left->addWidget(widgets::boxOf(rgWgDaty_));
    cbZatwPop_ = widgets::checkBox(body, QStringLiteral("Tylko zatwierdzone"), "cbZatwPop");
    left->addWidget(cbZatwPop_);
    cbCalyMc_ = widgets::checkBox(body, QStringLiteral("Wybrać faktury z całego miesiąca"), "cbCalyMc",
                                  core::SelectsWholeMonthByDefault() ||
                                      (!sales_ && core::SelectsWholePurchaseMonthByDefault()));
    left->addWidget(cbCalyMc_);
    rgGrKontr_ = widgets::radioBox(body, QStringLiteral("Grupy kontrahentów"), "RGGrKontr",
                                   {QStringLiteral("Wszystkie"), QStringLiteral("Wybrane z tabeli")});
    left->addWidget(widgets::boxOf(rgGrKontr_));
    rgOper_ = widgets::radioBox(body, QStringLiteral("Operatorzy"), "RgOper",
                                {QStringLiteral("Wszyscy"), QStringLiteral("Wybrani")});
    left->addWidget(widgets::boxOf(rgOper_));
    cbTezZaplata_ =
        widgets::checkBox(body, QStringLiteral("Czy drukować też informacje o zapłacie"), "cbTezZaplata");
    left->addWidget(cbTezZaplata_);
    left->addWidget(new QLabel(QStringLiteral("Uwzględnić zapłaty dokonane do dnia"), body));
    edDataZapl_ = widgets::dateEdit(body, "edDataZapl");
    edDataZapl_->setDate(core::PeriodLastDate(month));
    left->addWidget(edDataZapl_);
    // The second and third items select invoices whose two periods differ, seen from one side or
    // the other. The group is hidden for sales, and CurrentChoices then reports 0 whatever it
    // holds.
    rgNieTypowy_ =
        widgets::radioBox(body, QStringLiteral("Wydruk nietypowy"), "RgNieTypowy",
                          {QStringLiteral("Wydruk zwykły"),
                           QStringLiteral("ROKMC=") + period + QStringLiteral(" i ROKMCFK<>") + period,
                           QStringLiteral("ROKMC<>") + period + QStringLiteral(" i ROKMCFK=") + period});
    left->addWidget(widgets::boxOf(rgNieTypowy_));
    widgets::boxOf(rgNieTypowy_)->setVisible(!sales_);
    left->addStretch();
    grid->addLayout(left, 0, 0);

    // Middle: the document kinds.
    auto* kindsBox = new QGroupBox(QStringLiteral("[ Rodzaje faktur ]"), body);
    kindsBox->setObjectName(QStringLiteral("gbRodzaje"));
    auto* kindRows = new QVBoxLayout(kindsBox);
    // Decided once, from the first day of the active month; the captions do not change when the
    // date field is edited later.
    const bool mpNames = sales_ && odDnia_->date() >= smallTaxpayerInvoicesFrom();
    // Each row gives the name, caption, initial tick and visibility. A hidden box still exists and
    // CurrentChoices reads it like the others: for purchases CBPar is hidden but ticked. The
    // initial tick thus matters for hidden boxes as well.
    const struct {
        const char* name;
        QString caption;
        bool checked;
        bool visible;
    } boxes[] = {
        {"CBfv", mpNames ? QStringLiteral("FAKTURY VAT-MP") : QStringLiteral("FAKTURY VAT"), true, true},
        {"CBfvk", mpNames ? QStringLiteral("FAKTURY VAT-MP KOREKTA") : QStringLiteral("FAKURY VAT-  KOREKTA"),
         true, true},
        {"cbFV_doPar", QStringLiteral("FAKTURY VAT DO PARAGONU"), false, true},
        {"cbUpro", QStringLiteral("FAKTURY UPROSZCZONE"), false, true},
        {"CbFVMp", QStringLiteral("FAKTURY VAT MP"), true, !sales_},
        {"CbfvkMP", QStringLiteral("FAKURY VAT MP -  KOREKTA"), true, !sales_},
        {"CBfvP", QStringLiteral("FAKTURY VAT - FISKALNA"), readInt(QStringLiteral("czyFFis") + kind, 0) == 1,
         true},
        {"CBFVPK", QStringLiteral("FAKT. VAT FISKALNA - KOREKTA"),
         readInt(QStringLiteral("czyKFis") + kind, 0) == 1, true},
        {"CBRU", QStringLiteral("RACHUNKI ZWYKŁE"), true, true},
        {"CBRUK", QStringLiteral("KOREKTY RACH-ZWYKŁYCH"), true, true},
        {"CBPZ", QStringLiteral("Dok. PZ"), false, !sales_},
        {"CBFW", QStringLiteral("FAKTURY WEWNĘTRZNE"), false, true},
        {"cbZwz", QStringLiteral("zWz"), false, core::ShowsCollectiveWzFilter()},
        {"CBFW_SKLEP", QStringLiteral("DOWÓD DOSTAWY DO SKLEPU"), false, true},
        {"CBUE", QStringLiteral("FAKTURY WEWN. (UE)"), false, true},
        {"CBFVRR", QStringLiteral("Faktury VAT-RR"), true, !sales_},
        {"CBPar", QStringLiteral("PARAGONY"), true, sales_},
        {"cbParZwrot", QStringLiteral("Zwrot paragonu"), false, sales_},
        {"CBDokWz", QStringLiteral("Dok. WZ"), false, sales_},
    };
    for (const auto& b : boxes) {
        QCheckBox* box = widgets::checkBox(kindsBox, b.caption, b.name, b.checked);
        box->setVisible(b.visible);
        kindRows->addWidget(box);
        // The names are string literals, so they outlive this local table. kindBox works only
        // after this loop, which is why the tooltip and the connections come below it.
        kinds_.emplace_back(b.name, box);
    }
    kindBox("cbZwz")->setToolTip(QStringLiteral("Zbiorcze Wz"));
    // "Dok. PZ" and the MP boxes exclude each other.
    connect(kindBox("CBPZ"), &QCheckBox::toggled, this, [this](bool on) {
        // Only ticking has an effect. Clearing the other boxes emits toggled with false, which
        // ends here, so the handlers do not chase one another; all three boxes may be off
        // together.
        if (!on) return;
        kindBox("CbFVMp")->setChecked(false);
        kindBox("CbfvkMP")->setChecked(false);
    });
    for (const char* mp : {"CbFVMp", "CbfvkMP"})
        connect(kindBox(mp), &QCheckBox::toggled, this, [this](bool on) {
            if (on) kindBox("CBPZ")->setChecked(false);
        });
    rgDzielic_ = widgets::radioBox(body, QStringLiteral("Czy dzielić na rodzaje faktur"), "RGdzielic",
                                   {QStringLiteral("TAK"), QStringLiteral("NIE")},
                                   static_cast<int>(readInt(QStringLiteral("czyDziel") + kind, 0)));
    auto* middle = new QVBoxLayout;
    middle->addWidget(kindsBox);
    middle->addWidget(widgets::boxOf(rgDzielic_));
    middle->addStretch();
    grid->addLayout(middle, 0, 1);

    // Right: the way of printing.
    auto* right = new QVBoxLayout;
    // The index is cast to PrintStyle, so the order has to match its enumerators. Index 0, the
    // detailed printout, is the one that shows the sort order and keeps the payments tick.
    rgSumyDz_ = widgets::radioBox(body, QStringLiteral("SPOSÓB DRUKOWANIA"), "RGSumyDz",
                                  {QStringLiteral("WYDRUK SZCZEGÓŁOWY"), QStringLiteral("SUMY DZIENNE"),
                                   QStringLiteral("ZBIORCZE SUMY REJESTRÓW"),
                                   QStringLiteral("SUMY W ROZBICIU NA M-CE (XLS)")});
    right->addWidget(widgets::boxOf(rgSumyDz_));
    // Sales start with the invoice date (index 1), purchases with the inflow date (index 0), each
    // followed by Lp.
    rgSort_ = widgets::radioBox(body, QStringLiteral("Jak posortować wydruk"), "RGsort",
                                {sales_ ? QStringLiteral("DATA SPRZEDAŻY") : QStringLiteral("DATA WPŁYWU+Lp"),
                                 QStringLiteral("DATA FAKTURY+Lp"), QStringLiteral("LP W REJESTRZE"),
                                 QStringLiteral("NUMER FAKTURY"), QStringLiteral("NUMER DOKUMENTU"),
                                 QStringLiteral("DATA FAKTURY+Nr faktury")},
                                sales_ ? 1 : 0);
    right->addWidget(widgets::boxOf(rgSort_));
    cbNarast_ =
        widgets::checkBox(body, QStringLiteral("Drukować też sumy narastająco od początku m-ca"), "cbNarast");
    right->addWidget(cbNarast_);
    cbSumaStrony_ = widgets::checkBox(body, QStringLiteral("Drukować sumę strony i narastająco"),
                                      "cbSumaStrony", readBool(QStringLiteral("SumaStronyRejZaka"), false));
    right->addWidget(cbSumaStrony_);
    cbBezNrWz_ =
        widgets::checkBox(body, QStringLiteral("Nie drukować nr wz przy fakturach zbiorczych"), "cbBezNrWz");
    cbBezNrWz_->setVisible(sales_ && core::ShowsHideWzNumberOption());
    right->addWidget(cbBezNrWz_);
    // The parameter holds the size, not the index: 9 selects the third button, 8 the second, and
    // any other value falls back to 7.
    const qint64 size = readInt(QStringLiteral("SizeWydrRejzak"), 7);
    rgCzcionka_ = widgets::radioBox(body, QStringLiteral("Czcionka"), "RGCzcionka",
                                    {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")},
                                    size == 9 ? 2 : (size == 8 ? 1 : 0), Qt::Horizontal);
    right->addWidget(widgets::boxOf(rgCzcionka_));
    cbBezZer_ = widgets::checkBox(
        body, QStringLiteral("Nie drukować faktur (same zera , dekrety w innym miesiacu)"), "cbBezZer");
    right->addWidget(cbBezZer_);
    cbZlaczRZ_ = widgets::checkBox(body, QStringLiteral("Dołącz też rejestry zakupu"), "cbZlaczRZ");
    cbZlaczRZ_->setVisible(sales_);
    right->addWidget(cbZlaczRZ_);
    // Without text-mode printers the group is hidden and stays at index 0, graphical, so later
    // tests of the index need no further check.
    rgDrukarka_ =
        widgets::radioBox(body, QStringLiteral("Jaka drukarka"), "RgJakaDrukarka",
                          {QStringLiteral("Graficzna"), QStringLiteral("Tekstowa")},
                          core::UsesTextModePrinters() && !core::PrefersGraphicRegisterPrintout() ? 1 : 0);
    widgets::boxOf(rgDrukarka_)->setVisible(core::UsesTextModePrinters());
    right->addWidget(widgets::boxOf(rgDrukarka_));
    // The third item exists only for sales in periods that offer it. Index 2 has its own path in
    // PrzygotujClick, and the order has to follow RateLayout.
    QStringList rateItems{QStringLiteral("W poziomie"), QStringLiteral("W pionie")};
    if (sales_ && OffersOneRowLayout(period)) rateItems << QStringLiteral("Fakt.w 1 wierszu");
    rgStawki_ = widgets::radioBox(body, QStringLiteral("Stawki VAT "), "RgStawkiPoziome", rateItems);
    right->addWidget(widgets::boxOf(rgStawki_));
    cbXLS_ = widgets::checkBox(body, QStringLiteral("Twórz XLS"), "cbXLS");
    right->addWidget(cbXLS_);
    rgWydruk_ = widgets::radioBox(body, QStringLiteral("Wydruk"), "rgWydruk",
                                  {QStringLiteral("W poziomie"), QStringLiteral("W pionie")},
                                  static_cast<int>(readInt(QStringLiteral("czyLandscape") + kind, 1)));
    right->addWidget(widgets::boxOf(rgWydruk_));
    chPrint_ = widgets::checkBox(body, QStringLiteral("Wydruk bezpośredni"), "chPrint");
    right->addWidget(chPrint_);
    cbDuplex_ = widgets::checkBox(body, QStringLiteral("Duplex"), "cbDuplex", core::DuplexPrinting());
    // DuplexPrinting gives a reference to the shared setting, which is changed at once. clicked
    // reacts to the user only, not to a tick set by code.
    connect(cbDuplex_, &QCheckBox::clicked, this,
            [this] { core::DuplexPrinting() = cbDuplex_->isChecked(); });
    right->addWidget(cbDuplex_);
    right->addStretch();
    grid->addLayout(right, 0, 2);

    // The column panel.
    panel_ = new QGroupBox(QStringLiteral("Jakie kolumny  wydrukować"), body);
    panel_->setObjectName(QStringLiteral("PanelKolumny"));
    auto* panelRows = new QVBoxLayout(panel_);
    clbStawki_ = new QListWidget(panel_);
    clbStawki_->setObjectName(QStringLiteral("clbStawki"));
    // The text of an item is also its data: CurrentChoices hands the texts of the ticked rows to
    // RateCodes, so they must stay as RateChecklist delivers them.
    for (const RateItem& item : RateChecklist(sales_, period)) {
        auto* it = new QListWidgetItem(item.text, clbStawki_);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(item.ticked ? Qt::Checked : Qt::Unchecked);
    }
    panelRows->addWidget(clbStawki_);
    cbBezVatOO_ = widgets::checkBox(panel_, QStringLiteral("Nie drukować VAT_oo"), "cbBezVatOO",
                                    readBool(QStringLiteral("NieDrukowacVAT_OO"), false));
    panelRows->addWidget(cbBezVatOO_);
    btnWydruk_ = widgets::button(panel_, QStringLiteral("Wydruk"), "btnWydruk");
    btnZamknij_ = widgets::button(panel_, QStringLiteral("Zamknij okno"), "btnZamknijOkno");
    panelRows->addLayout(widgets::buttonRow({btnWydruk_, btnZamknij_}));
    panel_->setVisible(false);
    grid->addWidget(panel_, 0, 3);

    btnWNT_ = widgets::button(
        this, sales_ ? QStringLiteral("Wydruk rejestru WDT") : QStringLiteral("Wydruk rejestru WNT"),
        "btnWNT");
    btnPrzygotuj_ = widgets::button(this, QStringLiteral("Przygotowanie danych do wydruku"), "BtnPrzygotuj");
    btnExit_ = widgets::button(this, QStringLiteral("&Wyjście"), "BitBtn2");
    // This row goes into the outer layout, outside the scroll area, so the buttons stay reachable
    // while the options are scrolled.
    outer->addLayout(widgets::buttonRow({btnWNT_, btnPrzygotuj_, btnExit_}));

    connect(btnPrzygotuj_, &QPushButton::clicked, this, [this] { PrzygotujClick(); });
    connect(btnWydruk_, &QPushButton::clicked, this, [this] { WydrukClick(); });
    // Closing the panel undoes what PrzygotujClick did: the panel goes and the preparing button
    // becomes usable again.
    connect(btnZamknij_, &QPushButton::clicked, this, [this] {
        panel_->setVisible(false);
        btnPrzygotuj_->setEnabled(true);
    });
    connect(btnExit_, &QPushButton::clicked, this, &QWidget::close);
    connect(btnWNT_, &QPushButton::clicked, this, [this] { btnWNTClick(); });
    // idClicked comes from clicks, not from buttons checked by code, so the initial state needs
    // the explicit updateVisibility call below.
    for (QButtonGroup* g : {rgKontr_, rgRej_, rgSumyDz_, rgWgDaty_})
        connect(g, &QButtonGroup::idClicked, this, [this] { updateVisibility(); });
    core::g().PrintoutKind = kind_;
    updateVisibility();
}

TfmWydrRejZak::~TfmWydrRejZak() = default;

// Only hides controls and never clears them. A tick set earlier survives behind a hidden box, so
// CurrentChoices has to repeat the conditions where it matters, as it does for noRegisterSplit and
// approvedOnly.
void TfmWydrRejZak::updateVisibility() {
    rangePanel_->setVisible(widgets::checkedIndex(rgKontr_) == 1);
    cbBezRej_->setVisible(widgets::checkedIndex(rgRej_) == 1);
    widgets::boxOf(rgSort_)->setVisible(widgets::checkedIndex(rgSumyDz_) == 0);
    cbZatwPop_->setVisible(widgets::checkedIndex(rgWgDaty_) == 1);
}

// Takes a snapshot of the controls without asking anything. The registers, groups, operators and
// chosen contractors are left for chooseSelection or btnWNTClick to fill in.
RegisterChoices TfmWydrRejZak::CurrentChoices() const {
    RegisterChoices c;
    c.sales = sales_;
    DocumentKinds& k = c.kinds;
    const auto on = [this](const char* n) { return kindBox(n)->isChecked(); };
    k.fv = on("CBfv");
    k.fvk = on("CBfvk");
    k.fvDoPar = on("cbFV_doPar");
    k.upro = on("cbUpro");
    k.fvMp = on("CbFVMp");
    k.fvkMp = on("CbfvkMP");
    k.fvP = on("CBfvP");
    k.fvPK = on("CBFVPK");
    k.ru = on("CBRU");
    k.ruk = on("CBRUK");
    k.pz = on("CBPZ");
    k.fw = on("CBFW");
    k.zwz = on("cbZwz");
    k.fwSklep = on("CBFW_SKLEP");
    k.ue = on("CBUE");
    k.fvRR = on("CBFVRR");
    k.par = on("CBPar");
    k.parZwrot = on("cbParZwrot");
    k.dokWz = on("CBDokWz");
    c.contractors = static_cast<ContractorRange>(widgets::checkedIndex(rgKontr_));
    c.codeFrom = edOdKodu_->text();
    c.codeTo = edDoKodu_->text();
    c.oneRegister = widgets::checkedIndex(rgRej_) == 0;
    // A tick left over from the table choice is ignored once a single register is selected.
    c.noRegisterSplit = !c.oneRegister && cbBezRej_->isChecked();
    c.from = odDnia_->date();
    c.to = doDnia_->date();
    c.dateChoice = widgets::checkedIndex(rgWgDaty_);
    c.inflowIsPurchaseDate = !sales_ && core::NamesInflowDatePurchaseDate();
    // The tick counts only with the POP date. Ticked under index 1 and then switched to index 0,
    // it gives false although the box is still checked.
    c.approvedOnly = cbZatwPop_->isChecked() && c.dateChoice == 1;
    c.wholeMonth = cbCalyMc_->isChecked();
    c.unusual = sales_ ? 0 : widgets::checkedIndex(rgNieTypowy_);
    c.skipZero = cbBezZer_->isChecked();
    c.period = core::ActivePeriod();
    c.style = static_cast<PrintStyle>(widgets::checkedIndex(rgSumyDz_));
    c.sort = widgets::checkedIndex(rgSort_);
    c.splitKinds = widgets::checkedIndex(rgDzielic_) == 0;
    c.payments = cbTezZaplata_->isChecked();
    c.paymentDate = edDataZapl_->date();
    c.runningTotals = cbNarast_->isChecked();
    c.pageSums = cbSumaStrony_->isChecked();
    // isVisible is also false while the window itself is hidden, so the snapshot has to be taken
    // with the window on screen.
    c.hideWzNumber = cbBezNrWz_->isVisible() && cbBezNrWz_->isChecked();
    c.noVatOo = cbBezVatOO_->isChecked();
    // The size already limited by WydrukClick, not the one shown by the radio group.
    c.fontSize = printedFont_;
    c.rates = static_cast<RateLayout>(widgets::checkedIndex(rgStawki_));
    c.landscape = widgets::checkedIndex(rgWydruk_) == 0;
    c.xls = cbXLS_->isChecked();
    QStringList ticked;
    for (int i = 0; i < clbStawki_->count(); ++i)
        if (clbStawki_->item(i)->checkState() == Qt::Checked) ticked << clbStawki_->item(i)->text();
    c.rateCodes = RateCodes(ticked);
    c.columnWidth = static_cast<int>(readInt(QStringLiteral("SzerKolWydrRejzak"), 70));
    // A stored 0, or a text that readInt turned into 0, would leave the columns without width, so
    // the default of 70 applies instead.
    if (c.columnWidth == 0) c.columnWidth = 70;
    c.mpFrom = smallTaxpayerInvoicesFrom();
    c.companyName = core::ParamStore().CompanyName();
    return c;
}

void TfmWydrRejZak::PrzygotujClick() {
    // The keys end with the kind, for example "czyFFisS" for sales, so sales and purchases
    // remember these four choices separately. The constructor reads the same keys.
    writeValue(QStringLiteral("czyFFis") + kind_, kindBox("CBfvP")->isChecked() ? 1 : 0, core::KindInteger);
    writeValue(QStringLiteral("czyKFis") + kind_, kindBox("CBFVPK")->isChecked() ? 1 : 0, core::KindInteger);
    writeValue(QStringLiteral("czyDziel") + kind_, widgets::checkedIndex(rgDzielic_), core::KindInteger);
    writeValue(QStringLiteral("czyLandscape") + kind_, widgets::checkedIndex(rgWydruk_), core::KindInteger);
    // Payment information goes only with the detailed printout; with any other style the tick is
    // removed before the snapshot is taken.
    if (widgets::checkedIndex(rgSumyDz_) != 0) cbTezZaplata_->setChecked(false);
    // Stays disabled while the column panel is open. Closing the panel enables it again, and so
    // does the end of PrepareRegisterPrintout.
    btnPrzygotuj_->setEnabled(false);
    // The one-row layout has no use for the column panel: it forces the detailed style and goes
    // straight to the printout.
    if (widgets::checkedIndex(rgStawki_) == 2) {
        widgets::setCheckedIndex(rgSumyDz_, 0);
        PrepareRegisterPrintout();
        return;
    }
    panel_->setVisible(true);
    core::GrowToFit(this);
}

void TfmWydrRejZak::WydrukClick() {
    // The index maps to 7, 8 or 9. The chosen size is what gets stored, so after printing with 9
    // the window offers 9 again, although printedFont_ is then 8.
    const int size = 7 + widgets::checkedIndex(rgCzcionka_);
    writeValue(QStringLiteral("SizeWydrRejzak"), size, core::KindInteger);
    // The layout has room for 8 at most.
    printedFont_ = size == 9 ? 8 : size;
    panel_->setVisible(false);
    PrepareRegisterPrintout();
}

// Asks in turn for contractors, registers, purchase registers, groups and operators, each only
// where the choices call for it. It returns false at the first cancelled or empty step; c may be
// partly filled by then and must not be used for printing.
bool TfmWydrRejZak::chooseSelection(RegisterChoices& c, QString& contractorCondition,
                                    fb::Params& contractorParams) {
    if (c.contractors == ContractorRange::Table) {
        ui::TfmWybKontrZListy chooser(this);
        if (core::interaction().execModal(chooser) != QDialog::Accepted) return false;
        // The call takes no argument from the chooser, so it has to follow the accepted dialog at
        // once. Condition and parameters come from the same result and belong together.
        const data::FieldFilter f = masterdata::TdmFBKartoteki::ChosenContractorsCondition();
        contractorCondition = f.condition;
        contractorParams = f.params;
        c.contractorsChosen = true;
    }
    fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
    const bool textPrinter = widgets::checkedIndex(rgDrukarka_) == 1;
    // The one-row layout takes a single register even if the table was selected, unless the text
    // printer is chosen. The two flags below are then brought into line with that.
    if (c.oneRegister || (c.rates == RateLayout::OneRow && !textPrinter)) {
        const int reg = ui::ChooseRegister(kind_);
        // Put back before the cancel test, so that the global kind is right on both ways out.
        core::g().RegisterKind = kind_;
        // Only a negative number means cancelled; 0 is accepted as a register.
        if (reg < 0) return false;
        c.registers = {reg};
        c.oneRegister = true;
        c.noRegisterSplit = false;
    } else {
        // The transaction is declared before the dataset here and in the blocks below, because
        // locals are destroyed in reverse order and the dataset must go first.
        fb::Transaction tr(db, fb::ReadOnlyOptions());
        data::DataSet list;
        list.setDatabase(&db, &tr);
        SetUpRegisterList(list, sales_);
        QStringList chosen;
        if (!chooseMany(list, QStringLiteral("Dokonaj wyboru rejestrów"), QStringLiteral("REJ"), chosen))
            return false;
        for (const QString& r : chosen)
            c.registers << r.toInt();
    }
    if (sales_ && c.style == PrintStyle::Totals && cbZlaczRZ_->isChecked()) {
        // The purchase registers join the sales ones; the kind is purchase while they are chosen.
        core::g().RegisterKind = QStringLiteral("Z");
        // A flag instead of a return: the global kind is "Z" at this point and has to be restored
        // below before the method may leave.
        bool chosen = true;
        if (widgets::checkedIndex(rgRej_) == 0) {
            const int reg = ui::ChooseRegister(QStringLiteral("Z"));
            if (reg < 0)
                chosen = false;
            else
                c.registers << reg;
        } else {
            fb::Transaction tr(db, fb::ReadOnlyOptions());
            data::DataSet list;
            list.setDatabase(&db, &tr);
            SetUpRegisterList(list, false);
            QStringList regs;
            chosen = chooseMany(list, QStringLiteral("Dokonaj wyboru rejestrów zakupu"),
                                QStringLiteral("REJ"), regs);
            for (const QString& r : regs)
                c.registers << r.toInt();
        }
        core::g().RegisterKind = kind_;
        if (!chosen) return false;
        // With sales register 3 and purchase register 5 the list is now {3, 5}, so it can no
        // longer count as a single register.
        c.withPurchaseRegisters = true;
        c.oneRegister = false;
    }
    if (widgets::checkedIndex(rgGrKontr_) == 1) {
        fb::Transaction tr(db, fb::ReadOnlyOptions());
        data::DataSet list;
        list.setDatabase(&db, &tr);
        SetUpGroupList(list);
        if (!chooseMany(list, QStringLiteral("Dokonaj wyboru grup kontrahentów"), QStringLiteral("GRUPA"),
                        c.groups))
            return false;
    }
    // Unlike the registers, operators are kept as text and not converted to numbers, and so are
    // the groups above.
    if (widgets::checkedIndex(rgOper_) == 1) {
        fb::Transaction tr(db, fb::ReadOnlyOptions());
        data::DataSet list;
        list.setDatabase(&db, &tr);
        SetUpOperatorList(list);
        if (!chooseMany(list, QStringLiteral("Wybór operatorów wystawiających faktury"),
                        QStringLiteral("LOGUZ"), c.operators))
            return false;
    }
    return true;
}

void TfmWydrRejZak::PrepareRegisterPrintout() {
    // The destructor enables the button again on every way out: a cancelled choice, a refusal, the
    // text printer, an exception or a finished printout. Being declared first, it runs last.
    struct Enable {
        QPushButton* b;
        ~Enable() { b->setEnabled(true); }
    } enable{btnPrzygotuj_};
    RegisterChoices c = CurrentChoices();
    QString contractorCondition;
    fb::Params contractorParams;
    try {
        if (!chooseSelection(c, contractorCondition, contractorParams)) return;
        const RegisterSelection s = BuildSelection(c, contractorCondition, contractorParams);
        // A filled refusal is a text for the user and means that the selection cannot be printed;
        // an empty one lets the run go on.
        if (!s.refusal.isEmpty()) {
            core::interaction().message(s.refusal);
            return;
        }
        // Rates as lines are always printed graphically.
        if (widgets::checkedIndex(rgDrukarka_) == 1 && c.style != PrintStyle::Monthly &&
            c.rates != RateLayout::Lines) {
            // The hook may be unset, hence the test before the call. The monthly style, like rates
            // as lines, does not come here even when the text printer is selected.
            if (TextPrinterPrintout()) TextPrinterPrintout()(c, s);
            return;
        }
        // Set only after the choices and the refusal message, so that those appear with the normal
        // cursor.
        core::WaitCursor wait;
        RegisterPrintout printout(core::dmBazaFB().IBDatabaseZORV(), c, s);
        printout.Run();
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), {}, core::MsgIcon::Error);
    }
}

// Shares the snapshot with the main printout but uses neither the column panel nor
// chooseSelection. Contractors travel as a list of numeric codes instead of a condition, and
// operators are not asked for.
void TfmWydrRejZak::btnWNTClick() {
    RegisterChoices c = CurrentChoices();
    QList<int> contractors;
    try {
        fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
        // A cancelled list leaves its condition out and the printout goes on.
        if (c.contractors == ContractorRange::Table) {
            fb::Transaction tr(db, fb::ReadOnlyOptions());
            data::DataSet list;
            list.setDatabase(&db, &tr);
            // This list is set up apart from the contractor chooser of the main printout and
            // depends on whether sales or purchases are printed.
            SetUpEuContractorList(list, sales_);
            QStringList chosen;
            chooseMany(list, QStringLiteral("Dokonaj wyboru kontrahentów"), QStringLiteral("KOD"), chosen);
            for (const QString& k : chosen)
                contractors << k.toInt();
        }
        if (widgets::checkedIndex(rgGrKontr_) == 1) {
            fb::Transaction tr(db, fb::ReadOnlyOptions());
            data::DataSet list;
            list.setDatabase(&db, &tr);
            SetUpGroupList(list);
            chooseMany(list, QStringLiteral("Dokonaj wyboru grup kontrahentów"), QStringLiteral("GRUPA"),
                       c.groups);
        }
        if (c.oneRegister) {
            const int reg = ui::ChooseRegister(kind_);
            core::g().RegisterKind = kind_;
            // Here a cancel does end the run, in contrast to the contractor and group lists above.
            if (reg < 0) return;
            c.registers = {reg};
            // Set only for a single register; with several chosen from the table the global keeps
            // its previous value.
            core::g().ActiveRegister = QString::number(reg);
        } else {
            fb::Transaction tr(db, fb::ReadOnlyOptions());
            data::DataSet list;
            list.setDatabase(&db, &tr);
            SetUpRegisterList(list, sales_);
            QStringList chosen;
            chooseMany(list, QStringLiteral("Dokonaj wyboru rejestrów"), QStringLiteral("REJ"), chosen);
            for (const QString& r : chosen)
                c.registers << r.toInt();
        }
        core::WaitCursor wait;
        EuRegisterPrintout printout(db, c, contractors);
        // The direct-print tick is passed to Run and is not part of the snapshot.
        printout.Run(chPrint_->isChecked());
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), {}, core::MsgIcon::Error);
    }
}

void TfmWydrRejZak::closeEvent(QCloseEvent* e) {
    // These settings are saved on closing, the font size as well even if nothing was printed. The
    // index is turned back into a size, so 2 is stored as 9, which is the form the constructor
    // expects.
    writeValue(QStringLiteral("SumaStronyRejZaka"), cbSumaStrony_->isChecked(), core::KindBoolean);
    writeValue(QStringLiteral("SizeWydrRejzak"), 7 + widgets::checkedIndex(rgCzcionka_), core::KindInteger);
    writeValue(QStringLiteral("NieDrukowacVAT_OO"), cbBezVatOO_->isChecked(), core::KindBoolean);
    // Ends what the constructor began when it set the global printout kind for this window.
    core::g().PrintoutKind.clear();
    // The window leaves its holder here, before the base class handles the close, so instance() no
    // longer offers an object that Qt is about to delete.
    theTfmWydrRejZak().forget(this);
    QWidget::closeEvent(e);
}

} // namespace vat
