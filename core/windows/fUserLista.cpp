/*
 * Manages operators and rights profiles in one window with two tabs, where the new, edit, delete
 * and rights buttons act on whichever tab is current. The operator and profile lists belong to the
 * shared rights module, while the members of the selected profile are read into a list owned here.
 * Dialogs opened from this window exchange data with it through globals such as UserId,
 * FormCommand and RightsHolderKind, so each handler sets them before the call and puts the logged
 * user back afterwards. Changes are followed by Odswiez, which reopens the lists, and the handlers
 * then look up the wanted row again by its id or name.
 */
#include "core/windows/fUserLista.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/params/InstallationProfile.h"
#include "core/users/Operators.h"
#include "core/users/dDM.h"
#include "core/windows/fNowUzyt.h"
#include "core/windows/fUserPrawa.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MainFrame.h"
#include "schema/procedures/Grants.h"
#include "ui/alert.h"
#include "ui/fViewQuery.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace admin {

namespace {

// One list at a time, maximized in the main window.
core::SingleWindow<TfmUserLista>& theList() {
    // A function-local static is built on first use, so no window bookkeeping exists before the
    // list is first asked for.
    static core::SingleWindow<TfmUserLista> w({.maximizeWhenActivated = true});
    return w;
}

// The history of rights changes lives as long as the viewer that shows it.
class HistorySource : public QObject {
public:
    // The list is built on the database passed in; the object is a QObject so that it can be
    // handed to a parent that deletes it.
    explicit HistorySource(fb::Database& db) : list(db) {}
    data::OwnedList list;
};

// Both the operators and the profiles carry their id in IDUZ, so this works on either list; the
// dataset must have a current row.
int idOf(const data::DataSet& ds) {
    return static_cast<int>(ds.value(QStringLiteral("IDUZ")).toInt());
}

} // namespace

// Unlike pokaz, this neither raises nor creates the window.
TfmUserLista* TfmUserLista::instance() {
    return theList().instance();
}

TfmUserLista* TfmUserLista::pokaz() {
    // An open list is raised and returned as it is, without reloading its data.
    if (TfmUserLista* open = theList().raised()) return open;
    // The callback looks the window up again instead of capturing a pointer, so a call that comes
    // after the list is gone does nothing.
    auto* w = theList().open(new TfmUserLista, [] {
        if (TfmUserLista* list = theList().instance()) list->Activated();
    });
    w->Odswiez();
    return w;
}

TfmUserLista::TfmUserLista() : QWidget(nullptr) {
    setObjectName(QStringLiteral("TfmUserLista"));
    setWindowTitle(QStringLiteral("WYKAZ OPERATORÓW PROGRAMU"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The window has to be created while the global still holds the logged user's id: this copy is
    // what Activated and closeEvent put back.
    keptUserId_ = core::g().UserId;
    core::TDM& rights = core::DM();
    auto* lay = new QVBoxLayout(this);
    auto* filter = new QGroupBox(QStringLiteral("Filtr"), this);
    auto* fl = new QHBoxLayout(filter);
    rbWszystko = new QRadioButton(QStringLiteral("Wszystko"), filter);
    rbFK = new QRadioButton(QStringLiteral("FK"), filter);
    rbMAG = new QRadioButton(QStringLiteral("MAG"), filter);
    rbWszystko->setChecked(true);
    for (QRadioButton* b : {rbWszystko, rbFK, rbMAG}) {
        fl->addWidget(b);
        // Switching a radio button fires toggled twice, once for the button going off and once for
        // the one going on; reacting to the second alone reloads the lists once.
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on) Odswiez();
        });
    }
    lay->addWidget(filter);

    pcZakladki = new QTabWidget(this);
    dbgUzytkownicy = new widgets::DBGrid(pcZakladki);
    dbgUzytkownicy->setObjectName(QStringLiteral("dbgUzytkownicy"));
    dbgUzytkownicy->setReadOnly(true);
    dbgUzytkownicy->setDataSet(&rights.tblFirUz());
    dbgUzytkownicy->setColumns({{QStringLiteral("LOGUZ"), QStringLiteral("Login")},
                                {QStringLiteral("NAZWISKO"), QStringLiteral("Nazwisko")},
                                {QStringLiteral("IMIE"), QStringLiteral("Imie")},
                                {QStringLiteral("PROFIL"), QStringLiteral("Profil")},
                                {QStringLiteral("USRADMIN"), QStringLiteral("UsrAdmin")},
                                {QStringLiteral("HANDEL"), QStringLiteral("MAG")},
                                {QStringLiteral("FK"), QStringLiteral("FK")},
                                {QStringLiteral("EMAIL"), QStringLiteral("Email")},
                                {QStringLiteral("STATUS"), QStringLiteral("Status")},
                                {QStringLiteral("UWAGI"), QStringLiteral("Uwagi")},
                                {QStringLiteral("DATAHAS"), QStringLiteral("DataHAS")},
                                {QStringLiteral("ZAKLAD"), QStringLiteral("ZAKLAD")},
                                {QStringLiteral("IDUZ"), QStringLiteral("IDUZ")},
                                {QStringLiteral("LOG_HA"), QStringLiteral("LOG_HA")},
                                {QStringLiteral("LOG_FK"), QStringLiteral("LOG_FK")}});
    connect(dbgUzytkownicy->view()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfmUserLista::TitleClick);
    pcZakladki->addTab(dbgUzytkownicy, QStringLiteral("Użytkownicy"));

    auto* profilesTab = new QWidget(pcZakladki);
    auto* pl = new QHBoxLayout(profilesTab);
    dbgProfile = new widgets::DBGrid(profilesTab);
    dbgProfile->setObjectName(QStringLiteral("dbgProfile"));
    dbgProfile->setReadOnly(true);
    dbgProfile->setDataSet(&rights.tblProfile());
    dbgProfile->setColumns({{QStringLiteral("PROFIL"), QStringLiteral("Profil")},
                            {QStringLiteral("FK"), QStringLiteral("FK")},
                            {QStringLiteral("HANDEL"), QStringLiteral("MAG")}});
    pl->addWidget(dbgProfile, 1);
    // Created before the signal connection below and before the first Odswiez, since both paths
    // use members_ without a null check.
    members_ = std::make_unique<data::OwnedList>(core::dmBazaFB().IBDatabaseZORV());
    dbgCzlonkowie = new widgets::DBGrid(profilesTab);
    dbgCzlonkowie->setObjectName(QStringLiteral("dbgCzlonkowie"));
    dbgCzlonkowie->setReadOnly(true);
    dbgCzlonkowie->setDataSet(&members_->dataSet());
    pl->addWidget(dbgCzlonkowie, 1);
    // The members follow the current profile: moving to another row reopens their list.
    connect(&rights.tblProfile(), &data::DataSet::currentChanged, this, [this] { openMembers(); });
    connect(dbgProfile->view(), &QTableView::activated, this, [this] { btnEdycjaClick(); });

    panelProfil = new QWidget(profilesTab);
    auto* pp = new QVBoxLayout(panelProfil);
    pp->addWidget(new QLabel(QStringLiteral("Profil"), panelProfil));
    edProfil = new QLineEdit(panelProfil);
    edProfil->setObjectName(QStringLiteral("edProfil"));
    edProfil->setMaxLength(20);
    UpperCaseInput(edProfil);
    pp->addWidget(edProfil);
    cbProfilFK = new QCheckBox(QStringLiteral("Dostęp do programu FK"), panelProfil);
    cbProfilMAG = new QCheckBox(QStringLiteral("Dostep do programu magazynowego"), panelProfil);
    pp->addWidget(cbProfilFK);
    pp->addWidget(cbProfilMAG);
    btnZapiszProfil = widgets::button(panelProfil, QStringLiteral("&Zapisz"), "btnZapiszProfil");
    btnAnulujProfil = widgets::button(panelProfil, QStringLiteral("&Anuluj"), "btnAnulujProfil");
    pp->addWidget(btnZapiszProfil);
    pp->addWidget(btnAnulujProfil);
    connect(btnZapiszProfil, &QPushButton::clicked, this, &TfmUserLista::btnZapiszProfilClick);
    connect(btnAnulujProfil, &QPushButton::clicked, this, [this] {
        panelProfil->hide();
        dbgProfile->setFocus();
    });
    panelProfil->hide();
    // The panel goes away as soon as the focus leaves it.
    connect(qApp, &QApplication::focusChanged, panelProfil, [this](QWidget*, QWidget* now) {
        if (panelProfil->isVisible() && now && now->window() == window() && !panelProfil->isAncestorOf(now))
            panelProfil->hide();
    });
    pl->addWidget(panelProfil);
    pcZakladki->addTab(profilesTab, QStringLiteral("Grupy(profile)"));
    lay->addWidget(pcZakladki, 1);

    auto* buttons = new QHBoxLayout;
    auto button = [&](QPushButton*& b, const char* name, const QString& text, void (TfmUserLista::*slot)()) {
        b = widgets::button(this, text, name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button(btnNowy, "btnNowy", QStringLiteral("&Nowy "), &TfmUserLista::btnNowyClick);
    button(btnEdycja, "btnEdycja", QStringLiteral("&Edycja "), &TfmUserLista::btnEdycjaClick);
    button(btnKasuj, "btnKasuj", QStringLiteral("s&Kasuj "), &TfmUserLista::btnKasujClick);
    button(btnPrawa, "btnPrawa", QStringLiteral("u&Prawnienia"), &TfmUserLista::btnPrawaClick);
    button(btnGranty, "btnGranty", QStringLiteral("Aktualizuj GRANTY"), &TfmUserLista::btnGrantyClick);
    button(btnHistoria, "btnHistoria", QStringLiteral("Historia zmian uprawnień"),
           &TfmUserLista::btnHistoriaClick);
    btnWyjscie = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    // When the list sits inside a frame, the frame is closed; as a window of its own it closes
    // itself.
    connect(btnWyjscie, &QPushButton::clicked, this, [this] {
        if (parentWidget())
            parentWidget()->close();
        else
            close();
    });
    buttons->addWidget(btnWyjscie);
    lay->addLayout(buttons);
    // The grants button is shown on the operators tab and hidden on the profiles tab.
    connect(pcZakladki, &QTabWidget::currentChanged, this, [this] { btnGranty->setVisible(!onProfiles()); });
}

TfmUserLista::~TfmUserLista() = default;

// Index 1 is the second tab added in the constructor, so this depends on the order of the addTab
// calls.
bool TfmUserLista::onProfiles() const {
    return pcZakladki->currentIndex() == 1;
}

// The code passed on is 1 for FK, 2 for MAG and 0 for no restriction.
data::FieldFilter TfmUserLista::filterText() const {
    return core::TDM::OperatorFilter(rbFK->isChecked() ? 1 : rbMAG->isChecked() ? 2 : 0);
}

// Starts by closing the old list, so when the profiles are not open the members stay closed
// instead of showing those of an earlier profile.
void TfmUserLista::openMembers() {
    members_->close();
    data::DataSet& profiles = core::DM().tblProfile();
    if (!profiles.active()) return;
    // Without a current row a blank name is used, since value() needs a row to read from.
    const fb::Value profile =
        profiles.recNo() >= 0 ? profiles.value(QStringLiteral("PROFIL")) : fb::Value(QString());
    // Capturing profile by reference relies on openOrThrow running the function before it returns.
    // The parameter is set after the query is prepared and before it is opened.
    members_->openOrThrow([&profile](data::DataSet& ds, fb::Database&, fb::Transaction&) {
        core::SetUpProfileMembers(ds);
        ds.setParam(QStringLiteral("PROFIL"), profile);
        ds.open();
    });
}

// The members are closed while the lists under them are reopened, then read for whichever profile
// is current afterwards. Callers that want to keep a row must remember its id first and look it up
// again. The button states and the plant column are worked out anew on each call.
void TfmUserLista::Odswiez() {
    members_->close();
    core::DM().OpenOperators(filterText());
    openMembers();
    const bool admin = core::IsAdministratorLogin(core::g().UserLogin);
    for (QPushButton* b : {btnNowy, btnEdycja, btnKasuj})
        b->setEnabled(admin);
    // The plant column is looked up by field name, as its position may change; a negative result
    // means the grid has no such column. columnsChanged makes the grid take over the new
    // visibility.
    const int plant = dbgUzytkownicy->model()->columnOfField(QStringLiteral("ZAKLAD"));
    if (plant >= 0) {
        dbgUzytkownicy->column(plant).visible = core::UsesMultiPlantMode();
        dbgUzytkownicy->columnsChanged();
    }
}

// Does nothing on a closed dataset, so callers need not check whether reopening succeeded.
void TfmUserLista::positionOn(data::DataSet& ds, int iduz) {
    if (ds.active()) ds.locate(QStringLiteral("IDUZ"), {iduz});
}

// Reopens the operators sorted by the clicked column with the radio filter still applied. The
// profile members are closed and reopened around it, as in Odswiez.
void TfmUserLista::TitleClick(int column) {
    const QString field = dbgUzytkownicy->column(column).fieldName;
    members_->close();
    core::DM().OpenOperatorsSortedBy(field, filterText());
    openMembers();
}

// The id has to be put back first: LoadUserRights takes no argument and works from the global.
void TfmUserLista::Activated() {
    core::g().UserId = keptUserId_;
    core::DM().LoadUserRights();
}

bool TfmUserLista::event(QEvent* e) {
    // Inside a frame, activation is reported through the callback given in pokaz; this branch
    // serves the list as a top-level window.
    if (e->type() == QEvent::WindowActivate && !parentWidget()) Activated();
    return QWidget::event(e);
}

void TfmUserLista::closeEvent(QCloseEvent* e) {
    core::TDM& rights = core::DM();
    // The members are closed before the lists they depend on, and the logged user's id is back in
    // place before his rights are reloaded.
    members_->close();
    rights.CloseOperators();
    core::g().UserId = keptUserId_;
    rights.LoadUserRights();
    QWidget::closeEvent(e);
}

void TfmUserLista::btnNowyClick() {
    if (onProfiles()) {
        // On the profiles tab this only prepares the panel; the record is written by
        // btnZapiszProfilClick, which reads newProfile_ to tell a new profile from an edited one.
        newProfile_ = true;
        edProfil->clear();
        cbProfilFK->setChecked(false);
        cbProfilMAG->setChecked(false);
        panelProfil->show();
        edProfil->setFocus();
        return;
    }
    core::Globals& gl = core::g();
    // The dialog learns what to do from FormCommand, which is cleared afterwards so that the
    // command does not linger.
    gl.FormCommand = QStringLiteral("NOWYUZYT");
    ShowOperatorDialog();
    gl.FormCommand.clear();
    // The dialog's result is read from the global UserId before the kept id overwrites it, and
    // then used to select the row in the reloaded list.
    const int added = gl.UserId;
    gl.UserId = keptUserId_;
    Odswiez();
    positionOn(core::DM().tblFirUz(), added);
}

void TfmUserLista::btnEdycjaClick() {
    core::TDM& rights = core::DM();
    if (onProfiles()) {
        data::DataSet& p = rights.tblProfile();
        if (p.recNo() < 0) return;
        newProfile_ = false;
        // The old name is kept as stored, surrounding blanks included; just the text shown for
        // editing is trimmed.
        oldProfile_ = p.value(QStringLiteral("PROFIL")).toString();
        edProfil->setText(oldProfile_.trimmed());
        cbProfilFK->setChecked(p.value(QStringLiteral("FK")).toInt() == 1);
        cbProfilMAG->setChecked(p.value(QStringLiteral("HANDEL")).toInt() == 1);
        panelProfil->show();
        edProfil->setFocus();
        return;
    }
    data::DataSet& users = rights.tblFirUz();
    if (users.recNo() < 0) return;
    // Read before the dialog, because Odswiez reopens the dataset and its current row is lost.
    const int edited = idOf(users);
    core::g().FormCommand = QStringLiteral("POPRAW");
    ShowOperatorDialog();
    core::g().FormCommand.clear();
    Odswiez();
    positionOn(users, edited);
}

void TfmUserLista::btnKasujClick() {
    core::TDM& rights = core::DM();
    data::DataSet& ds = onProfiles() ? rights.tblProfile() : rights.tblFirUz();
    if (!ds.active() || ds.recNo() < 0) return;
    // The id is taken while the row is still there. Database errors are shown as a message and
    // others pass on to the caller; after either a deletion or a reported error the lists are
    // reloaded.
    const int id = idOf(ds);
    try {
        if (onProfiles())
            rights.DeleteProfile(id);
        else
            rights.DeleteOperator(id);
        rights.CommitRights();
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
    Odswiez();
}

// Points the globals at the selected holder, loads his rights and opens the rights window on them.
// RightsHolderKind is 2 for a profile and 1 for an operator; the rights window uses it for its
// title and for the list of holders to copy from.
void TfmUserLista::btnPrawaClick() {
    core::Globals& gl = core::g();
    core::TDM& rights = core::DM();
    gl.FormCommand.clear();
    if (onProfiles()) {
        data::DataSet& p = rights.tblProfile();
        if (p.recNo() < 0) return;
        gl.UserId = idOf(p);
        rights.LoadUserRights();
        gl.RightsHolderKind = 2;
    } else {
        data::DataSet& u = rights.tblFirUz();
        if (u.recNo() < 0) return;
        gl.RightsHolderKind = 1;
        // An operator with a profile takes his rights from it, so they are edited on the profile
        // instead. This check comes before the administrator one, so an operator who meets both
        // gets the profile message.
        const QString profile = u.value(QStringLiteral("PROFIL")).toString().trimmed();
        if (!profile.isEmpty()) {
            core::interaction().message(QStringLiteral("UWAGA !!\rTen użytkownik ma uprawnienia z profilu:") +
                                        profile);
            return;
        }
        // Firebird's own administrator login counts even without the USRADMIN flag; the name is
        // trimmed and upper-cased, so "sysdba " matches too.
        if (u.value(QStringLiteral("USRADMIN")).toInt() == 1 ||
            u.value(QStringLiteral("LOGUZ")).toString().trimmed().toUpper() == u"SYSDBA") {
            core::interaction().message(
                QStringLiteral("UWAGA !!\rADMINISTRATOR NIE MUSI MIEC NADANYCH PRAW !"));
            return;
        }
        // Set after the checks, so an early return leaves the logged user's id in place.
        gl.UserId = idOf(u);
        rights.LoadUserRights();
    }
    TfmUserPrawa::Pokaz();
    // The holder's id and rights were loaded over the logged user's; this brings both back.
    Activated();
}

void TfmUserLista::btnGrantyClick() {
    schema::GrantTableRights(core::dmBazaFB());
    core::interaction().message(QStringLiteral("GRANTY sprawdzone"));
}

void TfmUserLista::btnHistoriaClick() {
    const int answer = ui::ShowAlert(
        0, 0, QStringLiteral("Twój wybór "), QStringLiteral("Jakie uprawnienia pokazać ? "),
        {QStringLiteral(" &1Operatorzy "), QStringLiteral(" &2Profile"), QStringLiteral(" &3Wszystko ")}, 0);
    // The three buttons stand for 0 to 2, and that number goes straight into the history query;
    // any other answer opens nothing.
    if (answer < 0 || answer > 2) return;
    // Allocated on the heap because the dataset must outlive this method. It ends up owned by the
    // viewer that shows it, or is deleted here when opening fails or the viewer shows another
    // dataset.
    auto* source = new HistorySource(core::dmBazaFB().IBDatabaseZORV());
    try {
        source->list.openOrThrow([answer](data::DataSet& ds, fb::Database&, fb::Transaction&) {
            core::SetUpRightsHistory(ds, answer);
            ds.open();
        });
    } catch (...) {
        delete source;
        throw;
    }
    core::g().InfoMessage = QStringLiteral("Historia zmian uprawnień !");
    core::g().PickListQuery = QStringLiteral("HUPRAW");
    ui::TfmViewQuery* viewer = ui::TfmViewQuery::Pokaz(source->list.dataSet());
    // An open viewer keeps its own dataset.
    if (&viewer->query() == &source->list.dataSet())
        source->setParent(viewer);
    else
        delete source;
}

void TfmUserLista::btnZapiszProfilClick() {
    const QString name = edProfil->text();
    // The profiles are being edited, but Odswiez reopens the operators as well, so their current
    // row is remembered too; 0 stands for no row.
    const int keptUser = core::DM().tblFirUz().recNo() >= 0 ? idOf(core::DM().tblFirUz()) : 0;
    try {
        // The access flags go in as MAG first and FK second, the reverse of their order on the
        // panel. oldProfile_ is passed for a new profile too, with newProfile_ telling the two
        // cases apart.
        core::SaveProfile(newProfile_, name, oldProfile_, cbProfilMAG->isChecked(), cbProfilFK->isChecked());
        Odswiez();
        core::DM().tblProfile().locate(QStringLiteral("PROFIL"), {name});
        positionOn(core::DM().tblFirUz(), keptUser);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
    // Reached after a successful save and after a reported database error alike; another exception
    // leaves the panel open.
    panelProfil->hide();
    dbgProfile->setFocus();
}

} // namespace admin
