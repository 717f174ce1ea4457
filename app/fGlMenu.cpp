/*
 * Runs the program's main window from construction to exit. The constructor lays out the MDI area,
 * memo, status panels, tool bar and menu, then reads the active month and the geometry; the first
 * show event calls FormShow, which settles menu visibility from rights and options. State is
 * shared through the Globals object behind g(), through ParamStore and through menu captions,
 * which serve as lookup keys. Changing the active month needs an empty MDI area and ends by
 * refreshing the month button and the opening-balance item. Leaving goes through
 * EndWithoutQuestion, whose flag lets closeEvent accept without asking.
 */
#include "app/fGlMenu.h"

#include "admin/StructureCheck.h"
#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/BuildStamp.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/lookups/MenuLists.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/Rights.h"
#include "core/users/dDM.h"
#include "core/windows/MenuRights.h"
#include "core/windows/fZmHasFB.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>
#include <QVBoxLayout>

namespace core {

namespace {

// The pointer lives in a function-local static and comes back by reference, so the constructor and
// destructor can write it while fmGlMenu() hands out a plain copy.
TfmGlMenu*& instance() {
    static TfmGlMenu* w = nullptr;
    return w;
}

const QString kSection = QStringLiteral("FK");

qint64 globalInt(const QString& name, qint64 def) {
    return ParamStore().ReadInteger(name, def, ScopeGlobal);
}

QDate passwordDate() {
    return ReadOperatorData(g().DbUserName).passwordDate;
}

// A password dated d is valid while at most limit days have passed since it.
bool passwordExpired(const QDate& d, qint64 limit) {
    // An operator without a valid password date counts as not expired. With a limit of 30, a
    // password 30 days old gives days = 31, and 30 > 30 is false, so it still passes; a day later
    // the test is 31 > 30 and it has expired. A date in the future is held at days = 0.
    if (!d.isValid()) return false;
    const qint64 days = std::max<qint64>(0, d.daysTo(QDate::currentDate()) + 1);
    return days - 1 > limit;
}

// The number keeps red in its low byte, then green, then blue. 8421376 is hexadecimal 808000, so
// it gives red 0, green 128 and blue 128.
QColor colourOf(qint64 bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

} // namespace

TfmGlMenu* fmGlMenu() {
    return instance();
}

TfmGlMenu::TfmGlMenu(QWidget* parent) : QMainWindow(parent) {
    // Published first, so that fmGlMenu() already answers while the rest of the constructor runs.
    instance() = this;
    setObjectName(QStringLiteral("fmGlMenu"));
    setWindowTitle(QStringLiteral("QartoFK (SQL)"));
    // The information memo sits under the windows' area, so that what the
    // program writes there (the update steps, the notes of the start) is seen.
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    mdi_ = new QMdiArea(central);
    mdi_->setBackground(colourOf(8421376));
    column->addWidget(mdi_, 1);
    setCentralWidget(central);
    SetMainMdiArea(mdi_);
    memo_ = new QPlainTextEdit(central);
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setMaximumHeight(160);
    column->addWidget(memo_);
    memo_->hide();
    // Keys go to the memo while it has the focus, so the window watches them through eventFilter.
    memo_->installEventFilter(this);
    // FormActivate addresses these labels by position, so their order must stay. The 444 panel
    // gets stretch 1 and takes the spare width of the bar.
    for (int width : {220, 444, 100}) {
        auto* panel = new QLabel(this);
        panel->setMinimumWidth(width);
        statusBar()->addWidget(panel, width == 444 ? 1 : 0);
        panels_ << panel;
    }
    // The tool bar has to come before the menu: buildMenu connects and disables its buttons.
    // RefreshActiveMonth below needs it too, as it writes the month button's text.
    buildToolBar();
    buildMenu();

    g().AccountNumberLength =
        static_cast<int>(globalInt(QStringLiteral("LenSayKonto"), g().AccountNumberLength));
    RefreshActiveMonth();
    resize(800, 570);
    readGeometry();
}

TfmGlMenu::~TfmGlMenu() {
    // Both shared pointers are cleared only while they still refer to this window, so a window
    // that has taken its place stays registered.
    if (instance() == this) instance() = nullptr;
    if (MainMdiArea() == mdi_) SetMainMdiArea(nullptr);
}

bool TfmGlMenu::CheckPasswordAge() {
    // The server administrator's account has no operator row and no password date.
    if (g().UserId == 0) return true;
    const qint64 limit = globalInt(QStringLiteral("DniZmianyHasla"), 9999);
    // 9999 is also the default for a missing parameter, so without a configured limit the password
    // date is not read at all.
    if (limit >= 9999) return true;
    try {
        if (!passwordExpired(passwordDate(), limit)) return true;
        interaction().message(QStringLiteral("Minął termin ważności hasła.Zmień hasło"));
        // What counts is not how the window was closed but the date read again on the next line.
        // If the window is not registered, nothing opens and the second test decides on an
        // unchanged date.
        if (const MenuWindowOpener* open = MenuWindow(QStringLiteral("TfmZmHasFB"))) (*open)({});
        if (!passwordExpired(passwordDate(), limit)) return true;
    } catch (const std::exception& e) {
        // A database error is shown and then falls through to the refusal below, so a password
        // date that cannot be read ends the start just as an unchanged password does. Other
        // exceptions go on to the caller.
        if (!core::IsDatabaseError(e)) throw;
        interaction().message(core::ErrorText(e));
    }
    interaction().message(QStringLiteral("Nie zmieniono hasła"));
    g().TerminateRequested = true;
    return false;
}

void TfmGlMenu::buildToolBar() {
    QToolBar* bar = addToolBar(QStringLiteral("CtrlBar"));
    bar->setObjectName(QStringLiteral("CtrlBar"));
    bar->setMovable(false);
    btnAktywnyMiesiac_ = widgets::button(bar, QString(), "btnAktywnyMiesiac");
    btnAktywnyMiesiac_->setToolTip(QStringLiteral("Aktywny miesiąc"));
    connect(btnAktywnyMiesiac_, &QPushButton::clicked, this, [this] { btnAktywnyMiesiacClick(); });
    bar->addWidget(btnAktywnyMiesiac_);
    btnKWAL_ = widgets::button(bar, QStringLiteral("Kasa walutowa"), "btnKWAL");
    bar->addWidget(btnKWAL_);
    btnKsef_ = widgets::button(bar, QStringLiteral("Obsługa KSeF"), "BitBtn4");
    bar->addWidget(btnKsef_);
}

void TfmGlMenu::RefreshActiveMonth() {
    const QString month = g().ActiveMonth;
    // The month is text in the form MMYYYY: from 032024, left(2) gives 3 for MonthName and mid(2,
    // 4) gives 2024. Normally ActiveYear becomes 2024 as well. With INNY_ROK_OBRACHUNKOWY on, it
    // takes the answer of FinancialYearOf, which may differ, and the button shows that year in
    // brackets after the calendar one.
    const int mm = month.left(2).toInt();
    const QString yyyy = month.mid(2, 4);
    if (!ParamStore().ReadBool(QStringLiteral("INNY_ROK_OBRACHUNKOWY"), false, ScopeGlobal)) {
        g().ActiveYear = yyyy;
        btnAktywnyMiesiac_->setText(MonthName(mm) + u' ' + g().ActiveYear);
    } else {
        g().ActiveYear = FinancialYearOf(month);
        btnAktywnyMiesiac_->setText(MonthName(mm) + u' ' + yyyy + QStringLiteral("  (") + g().ActiveYear +
                                    u')');
    }
}

void TfmGlMenu::UpdateOpeningBalanceItem() {
    const QString month = g().ActiveMonth;
    // With calendar years the first month is the one starting with 01. Otherwise the year and
    // month go to FiscalMonthNumber as numbers, 072024 as 2024 and 7, and the item shows when the
    // answer is 1.
    bool first = false;
    if (!ParamStore().ReadBool(QStringLiteral("INNY_ROK_OBRACHUNKOWY"), false, ScopeGlobal)) {
        first = month.left(2) == u"01";
    } else {
        // No calendar row, or no calendar at all: the item stays hidden.
        first = FiscalMonthNumber(month.mid(2, 4).toInt(), month.left(2).toInt()) == 1;
    }
    setShown(QStringLiteral("Wprowadzanie bilansu otwarcia"), first);
}

void TfmGlMenu::readGeometry() {
    TParam& p = ParamStore();
    const qint64 state = p.ReadInteger(QStringLiteral("WindowState"), 3, ScopeUser);
    const int w = static_cast<int>(p.ReadInteger(QStringLiteral("ClientWidth"), 800, ScopeUser));
    const int h = static_cast<int>(p.ReadInteger(QStringLiteral("ClientHeight"), 570, ScopeUser));
    const int top = static_cast<int>(p.ReadInteger(QStringLiteral("TopMenu"), 0, ScopeUser));
    const int left = static_cast<int>(p.ReadInteger(QStringLiteral("LeftMenu"), 0, ScopeUser));
    // Size and position are applied before the state, so that a maximised window has a normal
    // geometry to return to. A stored state other than 1 or 3 leaves the window state as it is.
    resize(w, h);
    move(left, top);
    if (state == 1)
        setWindowState(Qt::WindowMaximized);
    else if (state == 3)
        setWindowState(Qt::WindowNoState);
}

void TfmGlMenu::storeGeometry() {
    TParam& p = ParamStore();
    // 1 and 3 are the codes readGeometry acts on. A minimised window writes no state, so the one
    // stored earlier stands and the next start does not open minimised.
    if (isMaximized())
        p.WriteValue(QStringLiteral("WindowState"), 1, KindInteger, ScopeUser);
    else if (!isMinimized())
        p.WriteValue(QStringLiteral("WindowState"), 3, KindInteger, ScopeUser);
    // A maximised or minimised window keeps its normal geometry for the next start.
    const QRect r = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    p.WriteValue(QStringLiteral("ClientWidth"), r.width(), KindInteger, ScopeUser);
    p.WriteValue(QStringLiteral("ClientHeight"), r.height(), KindInteger, ScopeUser);
    p.WriteValue(QStringLiteral("TopMenu"), r.y(), KindInteger, ScopeUser);
    p.WriteValue(QStringLiteral("LeftMenu"), r.x(), KindInteger, ScopeUser);
}

void TfmGlMenu::setShown(const QString& caption, bool visible) {
    // An unknown caption is skipped without a message, so a caption changed in the menu table must
    // be changed in the calls too. Where a caption occurs twice, the first in menu order is the
    // one affected.
    if (QAction* a = item(caption)) a->setVisible(visible);
}

void TfmGlMenu::FormShow() {
    Globals& gl = g();
    // Before anything below reads a business table (the closed month, the
    // calendar, the registers): the check may be what creates them.
    RunDueStructureCheck();
    LoadFundTexts();
    setWindowTitle(QStringLiteral("QartoFk - wersja:") + ProgramVersionText() +
                   PadLeft(AboutTextParameter(), QStringLiteral(" "), 60));
    gl.RegisterKind = QStringLiteral("S");
    gl.AccountMarkerEnabled =
        ParamStore().ReadBool(QStringLiteral("CzyJestWyroznikKonta"), false, ScopeGlobal);
    // Cleared before the query, so that a database error cannot leave the flag of an earlier month
    // standing.
    gl.ActiveMonthClosed = false;
    try {
        gl.ActiveMonthClosed = IsMonthClosed(ActivePeriod());
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        // the flag stays off
    }
    QVariant colour;
    ParamStore().ReadLocationValue(gl.UserLogin, QStringLiteral("KolorTla"), QStringLiteral("Ustawienia"),
                                   8421376, KindInteger, colour);
    mdi_->setBackground(colourOf(colour.toLongLong()));

    // From here on visibility is settled by successive writes, and the last one for a caption
    // wins. The third item hidden here comes back under another text when
    // ExportsContractorsToDos() holds.
    setShown(QStringLiteral("Porównanie : REJZAK-WINDYKCJE"), false);
    setShown(QStringLiteral("Płatności transferowe"), false);
    setShown(QStringLiteral("Wymiana danych z Merkat SOFT i ZORV Dos"), false);
    setShown(QStringLiteral("Noty z innych systemów (DOS)"), true);
    setShown(QStringLiteral("Raporty definiowane SQL"), HasUserSqlReports());
    setShown(QStringLiteral("Import z ARBIGO"), OffersArbigoImport());
    if (ExportsContractorsToDos()) {
        // setText also changes the key that item() searches by, so the old caption finds nothing
        // afterwards. This is one reason why FormShow runs once per window, which showEvent's flag
        // ensures.
        QAction* a = item(QStringLiteral("Wymiana danych z Merkat SOFT i ZORV Dos"));
        a->setText(QStringLiteral("Eksport wykazu kontrahentów do ZORV DOS"));
        a->setVisible(true);
    }
    if (OffersInvoiceReceiptAnalysis()) setShown(QStringLiteral("Analiza faktur i PZ"), true);

    // Databases from before the current schema need a start by the administrator.
    if (!gl.IsAdministrator && StoredVersionDate() < QDate(2022, 11, 2)) {
        memo_->appendPlainText(QStringLiteral("Proszę uruchomić program jako SYSDBA"));
        memo_->show();
    }

    if (!IsAdministratorLogin(gl.UserLogin)) {
        ApplyMenuRights(menuBar());
        setShown(QStringLiteral("Wykaz operatorów programu"), false);
        setShown(QStringLiteral("Serwis SQL"), false);
        if (globalInt(QStringLiteral("HaslaPrywatne"), 0) == 0)
            setShown(QStringLiteral("Zmiana hasła dostępu"), false);
    }

    setShown(QStringLiteral("Sklepy firmowe"), UsesCompanyShops());
    setShown(QStringLiteral("Deklaracja VAT-UE"), OffersVatUeDeclarations());
    setShown(QStringLiteral("Deklaracja VAT- 27"), OffersVatUeDeclarations());
    setShown(QStringLiteral("ZŁE DŁUGI"), UsesBadDebtRelief());
    setShown(QStringLiteral("Doczytanie z POLCARD"), UsesPolcardBlikImport());
    if (!UsesPromotionFundDeductions()) {
        setShown(QStringLiteral("Wprowadzanie potrąceń"), false);
        setShown(QStringLiteral("Wydruk -Potrącenia na fundusze promocyjne"), false);
    }
    if (!UsesCostAccruals()) setShown(QStringLiteral("Rozliczenie międzyokresowe kosztów (RMK)"), false);
    setShown(QStringLiteral("Obsluga drukarek w trybie tekstowym"), UsesTextModePrinters());
    for (const char* caption :
         {"Wezwanie do zapłaty-waluta", "Zestawienia faktur-waluta", "Zestawienie różnic kursowych",
          "Zestawienie różnic kursowych-przeszacowanie na koniec roku"})
        setShown(QString::fromUtf8(caption), true);
    setShown(QStringLiteral("Zestawienia do bonusów"), false);

    if (OffersShopDataImport()) setShown(QStringLiteral("Doczytywanie danych ze sklepów"), true);
    // Shares its item with the shop import above. When both options hold, one item is shown and it
    // carries the EPP text.
    if (OffersEppImport()) {
        QAction* a = item(QStringLiteral("Doczytywanie danych ze sklepów"));
        a->setText(QStringLiteral("Import danych (EPP)"));
        a->setVisible(true);
    }
    if (OffersDosSettlementImport()) setShown(QStringLiteral("Doczytanie BO (rozrachunki) z dbfa"), true);
    if (OffersPurchaseCostAnalysis())
        setShown(QStringLiteral("Analiza faktur zakupowych - korekta kosztów/VAT"), true);
    if (OffersFuelCardImport()) setShown(QStringLiteral("Import DKV, SPX"), true);
    if (!OffersDosSettlementImport()) setShown(QStringLiteral("Zestawienie not potrąceniowych"), false);

    setShown(QStringLiteral("Przejęcie danych z wersji DOS"),
             QFileInfo::exists(ParamStore().ProgramDir() + QStringLiteral("ImpDane.dat")) &&
                 gl.IsAdministrator);

    setShown(QStringLiteral("KASA WALUTOWA"), true);
    btnKWAL_->setVisible(true);
    if (!UsesSalesBlocking()) setShown(QStringLiteral("Blokowanie sprzedaży kontrahentom"), false);
    if (!IsAgriProcessingProfile()) setShown(QStringLiteral("DZIALY"), false);
    setShown(QStringLiteral("WSKAŹNIKI FINANSOWE"), true);
    btnKsef_->setVisible(true);

    UpdateOpeningBalanceItem();

    // These captions name whole menus of the bar, so hiding them also puts their items out of
    // reach, whatever the items' own flags say. The ampersands are part of the lookup key.
    if (HidesBookkeepingMenus())
        for (const char* caption : {"&DANE", "&WYDRUKI", "D&ODATEK", "&KASA"})
            setShown(QString::fromUtf8(caption), false);

    if (masterdata::hasDmFBKartoteki()) masterdata::dmFBKartoteki().OpenRegisters(0);
}

void TfmGlMenu::RunDueStructureCheck() {
    // The full structure check, which clears the marker and reconnects the
    // central module; its waiting note shows each step and a bar.
    if (g().UpgradeMarker == 7777 && hasDmBazaFB()) dmBazaFB().ReinitializeTables();
    // A profile option switched on after the database was made waits for a
    // check that nothing above ran: the operator is told where it is run.
    if (!hasDmBazaFB()) return;
    try {
        const QString pending = admin::PendingStructureText(dmBazaFB(), g().IsAdministrator);
        if (!pending.isEmpty()) interaction().message(pending, {}, MsgIcon::Warning);
    } catch (const std::exception& e) {
        // A database error while looking for pending work is dropped, so that this notice does not
        // stop the window from opening.
        if (!IsDatabaseError(e)) throw;
    }
}

void TfmGlMenu::FormActivate() {
    panels_[0]->setText(ParamStore().CompanyName() + QStringLiteral(" (") + ParamStore().StationNoText() +
                        u')');
    panels_[1]->setText(QCoreApplication::applicationFilePath() + QStringLiteral(" z dnia ") + BuildStamp());
    panels_[2]->setText(g().UserLogin);
}

bool TfmGlMenu::ConfirmExit() {
    if (interaction().question(QStringLiteral("Koniec programu?"), QString(), {Answer::Yes, Answer::No},
                               Answer::Yes, Answer::No) != Answer::Yes)
        return false;
    EndWithoutQuestion();
    return true;
}

void TfmGlMenu::EndWithoutQuestion() {
    g().ParamCacheMode = 0;
    try {
        storeGeometry();
    } catch (...) {
        // the program ends anyway
    }
    // Set even when storing the geometry failed. The menu's exit command calls close() after
    // ConfirmExit, and without the flag closeEvent would ask the same question again.
    exiting_ = true;
    // Every event loop ends, those of open dialogs too: the program block
    // then returns and its modules roll back, give back and disconnect.
    // Outside any loop there is nothing to end, and an exit asked for then
    // would only make the next loop return before it starts.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

bool TfmGlMenu::GuardW1() {
    // Minimised windows count as open too. GuardW2 makes the same test and differs in its message.
    if (mdi_->subWindowList().isEmpty()) return true;
    interaction().message(
        QStringLiteral("UWAGA! \rpowinny być zamknięte wcześniej inne okna wprowadzania danych !"));
    return false;
}

bool TfmGlMenu::GuardW2() {
    if (mdi_->subWindowList().isEmpty()) return true;
    interaction().message(QStringLiteral("UWAGA! \rpowinny być zamknięte wcześniej inne okna!"));
    return false;
}

void TfmGlMenu::Open(const QString& window, const QVariantList& args) {
    // The name is looked up at the moment of the call, and an unregistered one does nothing;
    // buildMenu disables the items whose windows are not registered.
    if (const MenuWindowOpener* open = MenuWindow(window)) (*open)(args);
}

void TfmGlMenu::btnAktywnyMiesiacClick() {
    if (!mdi_->subWindowList().isEmpty()) {
        interaction().message(QStringLiteral(
            "UWAGA! \rPrzed zmianą aktywnego miesiąca \rpowinny być zamknięte inne okna z danymi !"));
        return;
    }
    Open(QStringLiteral("TfmAktMc"));
    // The dialog has stored the month it confirmed (or kept the old one).
    setWindowTitle(QStringLiteral("QartoFk - wersja:") + ProgramVersionText() +
                   PadLeft(AboutTextParameter(), QStringLiteral(" "), 60));
    // Runs after a cancelled dialog too, where it arrives at the same month again. It also renews
    // ActiveYear, which other commands read.
    RefreshActiveMonth();
    UpdateOpeningBalanceItem();
}

void TfmGlMenu::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (shownOnce_) return;
    // Set before FormShow, because that call can bring up message boxes and so let further events
    // in. Qt sends a show event again when a hidden or minimised window returns, and the menu must
    // not be set up twice.
    shownOnce_ = true;
    FormShow();
}

void TfmGlMenu::closeEvent(QCloseEvent* e) {
    if (exiting_ || ConfirmExit())
        e->accept();
    else
        e->ignore();
}

void TfmGlMenu::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    // The event comes both when the window gains and when it loses activation; the second test
    // keeps the refresh to the gain.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TfmGlMenu::mouseDoubleClickEvent(QMouseEvent* e) {
    // Qt delivers a press before the double-click, so when both reach the window, mousePressEvent
    // has already hidden the memo and this toggle shows it.
    memo_->setVisible(!memo_->isVisible());
    QMainWindow::mouseDoubleClickEvent(e);
}

void TfmGlMenu::mousePressEvent(QMouseEvent* e) {
    memo_->hide();
    QMainWindow::mousePressEvent(e);
}

void TfmGlMenu::keyPressEvent(QKeyEvent* e) {
    // Covers an Escape that reaches the window itself; while the memo has the focus, eventFilter
    // acts on the key's release.
    if (e->key() == Qt::Key_Escape) memo_->hide();
    QMainWindow::keyPressEvent(e);
}

bool TfmGlMenu::eventFilter(QObject* o, QEvent* e) {
    // The type is tested before the cast, which is valid just for key events. The base class's
    // answer is returned, so the memo still gets the event.
    if (o == memo_ && e->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
        memo_->hide();
    return QMainWindow::eventFilter(o, e);
}

} // namespace core
