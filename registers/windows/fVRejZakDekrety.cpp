/*
 * Browses the invoices of the active register in an upper grid and the decree lines of the current
 * invoice in a lower one. DecreeBrowser holds both data sets; WlozDoQuery loads them for the
 * register and period in the globals, and from then on each move in the invoice list reopens the
 * lines and rewrites the labels and sums. Activating the window loads everything again, except on
 * return from a window opened through openOther, which reload_ keeps track of.
 */
#include "registers/windows/fVRejZakDekrety.h"

#include "base/interaction/Interaction.h"
#include "base/types/NumberMask.h"
#include "core/db/FieldFormats.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/texts/PrintoutCaptions.h"
#include "core/users/dDM.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/GridSort.h"
#include "platform/widgets/MainFrame.h"
#include "printing/windows/fQryWydruk.h"
#include "registers/browse/DecreeBrowser.h"
#include "registers/browse/RegisterBrowsing.h"
#include "ui/fWyborL.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace registers {

namespace {

core::SingleWindow<TfmVRejZakDekrety>& theTfmVRejZakDekrety() {
    static core::SingleWindow<TfmVRejZakDekrety> w(
        core::SingleWindowOptions{true, true, true, [] {
                                      // The holder is static and outlives the windows it shows, so
                                      // the callback looks the window up on each call and allows
                                      // for there being none.
                                      if (TfmVRejZakDekrety* v = TfmVRejZakDekrety::instance())
                                          v->Activated();
                                  }});
    return w;
}

QString amountText(core::Money m) {
    return core::FormatNumberMask(m.toDecimal(), QStringLiteral("# ### ### ##0.00"));
}

// Adjusts one field's display settings and silently skips a name the query does not return. Width
// 0 and an empty label mean "leave as it is", but visibility has no such neutral value: a call
// that omits it makes the field visible.
void setField(data::DataSet& ds, const char* name, int width, const QString& label = {},
              bool visible = true) {
    data::Field* f = ds.findField(QString::fromLatin1(name));
    if (!f) return;
    if (width > 0) f->displayWidth = width;
    if (!label.isEmpty()) f->displayLabel = label;
    f->visible = visible;
}

} // namespace

TfmVRejZakDekrety* TfmVRejZakDekrety::instance() {
    return theTfmVRejZakDekrety().instance();
}

TfmVRejZakDekrety* TfmVRejZakDekrety::pokaz() {
    return theTfmVRejZakDekrety().show([] { return new TfmVRejZakDekrety; });
}

TfmVRejZakDekrety::TfmVRejZakDekrety(QWidget* parent)
    : QWidget(parent), browser_(std::make_unique<decrees::DecreeBrowser>(core::dmBazaFB().IBDatabaseZORV())) {
    setObjectName(QStringLiteral("TfmVRejZakDekrety"));
    setWindowTitle(core::ActiveMonthCaption() + QStringLiteral("Przegladanie dekretów w rejestrze"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    sbtnRej_ = widgets::button(this, core::g().ActiveRegister.trimmed(), "SbtnRej");
    sbtnRej_->setToolTip(QStringLiteral("Zmiana rejestru"));
    lbNazwaRej_ = new QLabel(this);
    lbNazwaRej_->setObjectName(QStringLiteral("lbNazwaRej"));
    top->addWidget(sbtnRej_);
    top->addWidget(lbNazwaRej_, 1);
    layout->addLayout(top);

    grid1_ = new widgets::DBGrid(this);
    grid1_->setObjectName(QStringLiteral("DBGrid1"));
    grid1_->setReadOnly(true);
    layout->addWidget(grid1_, 3);

    auto* fields = new QHBoxLayout;
    for (const char* column : {"TRESC", "NAZWA", "NIP"}) {
        auto* e = new widgets::DBEdit(this);
        e->setObjectName(QStringLiteral("db") + QString::fromLatin1(column));
        e->setReadOnly(true);
        // The column name is stored on the widget because there is no data set to bind yet;
        // WlozDoQuery reads it back after each load.
        e->setProperty("column", QString::fromLatin1(column));
        rowFields_ << e;
        // The two-letter test singles out NIP, which gets stretch 1. NAZWA also begins with N, but
        // its second letter is A, so it gets 3 like TRESC.
        fields->addWidget(e, column[0] == 'N' && column[1] == 'I' ? 1 : 3);
    }
    layout->addLayout(fields);

    auto* labels = new QHBoxLayout;
    lbInfoFa_ = new QLabel(this);
    lbInfoFa_->setObjectName(QStringLiteral("lbInfoFa"));
    lbStatFa_ = new QLabel(this);
    lbStatFa_->setObjectName(QStringLiteral("lbStatFa"));
    lbStatFa_->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    lbInfo_ = new QLabel(this);
    lbInfo_->setObjectName(QStringLiteral("lbInfo"));
    labels->addWidget(lbInfoFa_);
    labels->addWidget(lbStatFa_);
    labels->addWidget(lbInfo_, 1);
    layout->addLayout(labels);

    grid2_ = new widgets::DBGrid(this);
    grid2_->setObjectName(QStringLiteral("DBGrid2"));
    grid2_->setReadOnly(true);
    layout->addWidget(grid2_, 2);

    auto* sums = new QGridLayout;
    const auto sumEdit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    edWn_ = sumEdit("edWn");
    edMa_ = sumEdit("edMA");
    edRoznica_ = sumEdit("edRoznica");
    sums->addWidget(new QLabel(QStringLiteral("Suma WN"), this), 0, 0);
    sums->addWidget(edWn_, 1, 0);
    sums->addWidget(new QLabel(QStringLiteral("Suma MA"), this), 0, 1);
    sums->addWidget(edMa_, 1, 1);
    sums->addWidget(new QLabel(QStringLiteral("Różnica"), this), 0, 2);
    sums->addWidget(edRoznica_, 1, 2);
    layout->addLayout(sums);

    auto* buttons = new QHBoxLayout;
    btnSkasuj_ = widgets::button(this, QStringLiteral("Skasuj"), "btnSkasuj");
    btnWydrukFa_ = widgets::button(this, QStringLiteral("Wydruk"), "BitBtn4");
    btnNiezbil_ = widgets::button(this, QStringLiteral("Dokumenty niezbilansowane"), "btnNiezbil");
    btnTest_ = widgets::button(this, QStringLiteral("Test na podwojone dekrety"), "btnTest2Dekr");
    btnBilans_ = widgets::button(this, QStringLiteral("&Bilans"), "btnBilans");
    btnNota_ = widgets::button(this, QStringLiteral("Wydruk"), "BitBtn13");
    btnWyjscie_ = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    for (QPushButton* b :
         {btnSkasuj_, btnWydrukFa_, btnNiezbil_, btnTest_, btnBilans_, btnNota_, btnWyjscie_})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    btnSkasuj_->setEnabled(false);
    // Windows of other subsystems: their buttons wait for their openers.
    btnBilans_->setEnabled(core::MenuWindowExists(QStringLiteral("TfmSumy4i5")));
    btnNiezbil_->setEnabled(core::MenuWindowExists(QStringLiteral("TfmDokNieBil")));
    btnNota_->setEnabled(core::MenuWindowExists(QStringLiteral("TfmWydrRejNota")));
    btnWydrukFa_->setEnabled(core::MenuWindowExists(QStringLiteral("TfmQRWydrPK")));

    connect(sbtnRej_, &QPushButton::clicked, this, &TfmVRejZakDekrety::ChangeRegister);
    connect(btnSkasuj_, &QPushButton::clicked, this, &TfmVRejZakDekrety::DeleteLine);
    connect(btnWydrukFa_, &QPushButton::clicked, this, &TfmVRejZakDekrety::PrintDecrees);
    connect(btnBilans_, &QPushButton::clicked, this, [this] { openOther(QStringLiteral("TfmSumy4i5")); });
    connect(btnNiezbil_, &QPushButton::clicked, this,
            [this] { openOther(QStringLiteral("TfmDokNieBil"), {QStringLiteral("REJZAK")}); });
    connect(btnNota_, &QPushButton::clicked, this, [this] { openOther(QStringLiteral("TfmWydrRejNota")); });
    connect(btnTest_, &QPushButton::clicked, this, [this] { openOther(QStringLiteral("TfmTest2Dekr")); });
    connect(btnWyjscie_, &QPushButton::clicked, this, &QWidget::close);

    auto* popup1 = new QMenu(this);
    popup1->addAction(QStringLiteral("Wydruk"), this, [this] { printing::TfmQryWydruk::pokaz(*grid1_); })
        ->setObjectName(QStringLiteral("WydrukRejestru"));
    grid1_->setPopupMenu(popup1);
    auto* popup2 = new QMenu(this);
    QAction* history =
        popup2->addAction(QStringLiteral("Historia konta"), this, &TfmVRejZakDekrety::ShowAccountHistory);
    history->setObjectName(QStringLiteral("HistoriaKonta"));
    history->setEnabled(core::MenuWindowExists(QStringLiteral("TfmKontoV")));
    grid2_->setPopupMenu(popup2);

    grid1_->view()->installEventFilter(this);
    grid2_->view()->installEventFilter(this);
    connect(&browser_->invoices(), &data::DataSet::currentChanged, this, [this] {
        // While WlozDoQuery loads, the controls are disabled and row changes are ignored here.
        // Otherwise the lines would be queried again for rows passed on the way; the load writes
        // the sums itself at its end.
        if (browser_->invoices().controlsDisabled()) return;
        browser_->OpenLines();
        NapiszSumyFaDekr();
    });
    connect(grid1_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        try {
            widgets::ToggleSortByColumn(browser_->invoices(), column, true, *grid1_);
        } catch (const std::exception&) {
            // a failed sort leaves the list as it was
        }
    });
    // Rows with ANUL equal to 1 are drawn in red, and the others get an invalid QColor, meaning no
    // colour of their own. The index is checked first because the field may be absent from the
    // data set.
    grid1_->model()->setRowTextColor([](const data::DataSet& d, int r) {
        const int anul = d.fieldIndex(QStringLiteral("ANUL"));
        return anul >= 0 && d.valueAt(r, anul).toInt() == 1 ? QColor(Qt::red) : QColor();
    });
    lbNazwaRej_->setText(core::RegisterName(core::g().ActiveRegister.trimmed().toInt()));
    // The first load comes last, once the grids, fields and labels it fills exist and the
    // row-change handler is connected.
    WlozDoQuery();
    reload_ = true;
}

// browser_ and its data sets are destroyed before the child widgets, so both grids are detached
// while the sets still exist.
TfmVRejZakDekrety::~TfmVRejZakDekrety() {
    grid1_->setDataSet(nullptr);
    grid2_->setDataSet(nullptr);
}

// The register name and number are refreshed on each activation, the lists only when reload_ is
// set. The flag skips one load: openOther clears it, the next activation keeps the lists and sets
// it again, and the one after that reloads.
void TfmVRejZakDekrety::Activated() {
    lbNazwaRej_->setText(core::RegisterName(core::g().ActiveRegister.trimmed().toInt()));
    sbtnRej_->setText(core::g().ActiveRegister.trimmed());
    if (reload_) WlozDoQuery();
    reload_ = true;
}

void TfmVRejZakDekrety::openOther(const QString& name, const QVariantList& args) {
    // Cleared before the other window opens, so that the activation on coming back finds it
    // already false and leaves the current invoice and the sorting alone.
    reload_ = false;
    core::OpenMenuWindow(name, args);
}

// Reloads both lists for the register, period and year in the globals. The order matters: grids
// off, controls disabled, query, field settings, controls enabled, grids on. The grids thus pick
// up fields that are already formatted and do not follow the set while it changes.
void TfmVRejZakDekrety::WlozDoQuery() {
    grid1_->setDataSet(nullptr);
    grid2_->setDataSet(nullptr);
    data::DataSet& inv = browser_->invoices();
    const QString kind = core::g().RegisterKind.trimmed();
    inv.disableControls();
    try {
        browser_->Open(kind, core::g().ActiveRegister.trimmed().toInt(), core::ActivePeriod(),
                       core::GetActiveYear(), core::MatchesDecreesByRegisterPosition());
    } catch (const std::exception& e) {
        // This path must undo disableControls too, or later row changes would go on being ignored.
        // The grids stay detached after a failed load.
        inv.enableControls();
        core::interaction().message(QString::fromUtf8(e.what()));
        return;
    }
    // The general formatting runs first so that the widths, captions and visibility set below have
    // the last word.
    core::FormatFields(inv);
    const bool purchase = kind == u"Z";
    // DATA_POP is shown only when the DniDoPOP parameter is something other than -1, the value
    // also passed as its default.
    setField(inv, "DATA_POP", 0, {},
             core::ParamStore().ReadInteger(QStringLiteral("DniDoPOP"), -1, core::ScopeGlobal) != -1);
    setField(inv, "DATA_DWP", 0, purchase ? QStringLiteral("DATA ZAKUPU") : QStringLiteral("DATA SPRZEDAŻY"));
    setField(inv, "KSIEGOWANE", 3, QStringLiteral("KS"));
    setField(inv, "NAZWA", 22);
    setField(inv, "LP_REJ", 5);
    setField(inv, "NUMFAK", 18);
    for (const char* hidden : {"WSK_DEKR", "RF", "NR_PACZKI2"})
        setField(inv, hidden, 0, {}, false);
    inv.enableControls();
    grid1_->setDataSet(&inv);
    for (widgets::DBEdit* e : rowFields_)
        e->setDataField(&inv, e->property("column").toString());
    // The lines are formatted only when their set is open; the grid is bound to it in either case.
    if (browser_->lines().active()) core::FormatFields(browser_->lines());
    grid2_->setDataSet(&browser_->lines());
    grid2_->setColumns({widgets::GridColumn(QStringLiteral("KONTO")),
                        widgets::GridColumn(QStringLiteral("KWOTA_WN"), QStringLiteral("Kwota WN")),
                        widgets::GridColumn(QStringLiteral("KWOTA_MA"), QStringLiteral("Kwota MA")),
                        widgets::GridColumn(QStringLiteral("NAZWA"))});
    // Needed because the row-change handler kept quiet during the load.
    NapiszSumyFaDekr();
}

// Labels and sums are both taken from the browser's present state, so this must run after every
// change to the invoice or its lines: after a load, a move to another row and a deletion.
void TfmVRejZakDekrety::NapiszSumyFaDekr() {
    const decrees::InvoiceLabels l = browser_->Labels();
    lbInfoFa_->setText(l.kind);
    lbStatFa_->setText(l.status);
    lbInfo_->setText(l.month);
    const decrees::DecreeSums s = browser_->Sums();
    edWn_->setText(amountText(s.debit));
    edMa_->setText(amountText(s.credit));
    edRoznica_->setText(amountText(s.difference()));
}

void TfmVRejZakDekrety::DeleteLine() {
    browser_->DeleteCurrentLine(core::dmZapis());
    // Both grids are bound again after the deletion, and then the totals are rewritten to match
    // the lines that are left.
    grid1_->setDataSet(&browser_->invoices());
    grid2_->setDataSet(&browser_->lines());
    NapiszSumyFaDekr();
}

void TfmVRejZakDekrety::ChangeRegister() {
    const QString kind = core::g().RegisterKind.trimmed();
    // A negative result means that nothing was chosen, and the window stays as it is. Otherwise
    // the new register is read back from the globals, so the name, the button and the query all
    // use the same value.
    if (ui::ChooseRegister(kind) < 0) return;
    lbNazwaRej_->setText(core::RegisterName(core::g().ActiveRegister.trimmed().toInt()));
    sbtnRej_->setText(core::g().ActiveRegister.trimmed());
    WlozDoQuery();
    // For registers of a kind other than Z, the fourth column is retitled, index 3 counting from
    // 0. This follows the load because WlozDoQuery binds the grid again, and the count is checked
    // so that a shorter grid is not indexed past its end. columnsChanged() makes the grid take up
    // the new title.
    if (kind != u"Z" && grid1_->columnCount() > 3) {
        grid1_->column(3).title = QStringLiteral("Data sprzedaży");
        grid1_->columnsChanged();
    }
}

void TfmVRejZakDekrety::PrintDecrees() {
    const int package = browser_->CurrentPackage();
    // Package 0 means there is no document to print, so the command does nothing.
    if (package == 0) return;
    PrintDocumentDecree(package);
}

void TfmVRejZakDekrety::ShowAccountHistory() {
    data::DataSet& lines = browser_->lines();
    // A closed set or a negative record number means there is no current line to take an account
    // from.
    if (!lines.active() || lines.recNo() < 0) return;
    // The account travels through a global, not as an argument, so it has to be set before the
    // window is opened.
    core::g().HistoryAccount = lines.value(QStringLiteral("KONTO")).toString().trimmed();
    openOther(QStringLiteral("TfmKontoV"));
}

bool TfmVRejZakDekrety::eventFilter(QObject* o, QEvent* e) {
    // "Skasuj" works on the decree grid: enabled while it has the focus.
    if (e->type() == QEvent::FocusIn) {
        // Only focus arriving in the upper grid switches the button off again. Clicking "Skasuj"
        // moves the focus away from the lower grid, and the button has to stay enabled for that
        // click to work.
        if (o == grid2_->view()) btnSkasuj_->setEnabled(true);
        if (o == grid1_->view()) btnSkasuj_->setEnabled(false);
    }
    // The filter only watches the focus; events always go on to the base class, so the grids
    // behave as usual.
    return QWidget::eventFilter(o, e);
}

} // namespace registers
