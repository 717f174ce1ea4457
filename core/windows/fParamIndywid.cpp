/*
 * Lets an operator edit a handful of personal settings in a modal dialog and writes them to the
 * parameter store when the dialog closes, whichever way it is closed. Pokaz builds the window,
 * FormShow loads the widgets from parameters, rights and globals, and FormClose writes them back
 * once, guarded by closed_. The cash counters stay hidden until btnNrKpKwClick opens them, and
 * FormClose then commits and tidies them. The active month in the globals decides both the cash
 * lock's parameter name and the counters' year.
 */
#include "core/windows/fParamIndywid.h"

#include "admin/ParamFK.h"
#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/Rights.h"
#include "core/users/dDM.h"
#include "core/windows/fBlokadaMag.h"
#include "core/windows/fParamFK.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace admin {

namespace {
const QString kEmail = QStringLiteral("SposobEMAIL");
const QString kVisible = QStringLiteral("STERUJ_VISIBLE_REJ");

// ActiveMonth holds two month digits followed by four year digits: "032024" ends the caption with
// "03.2024".
QString monthCaption() {
    const QString& m = core::g().ActiveMonth;
    return QStringLiteral("Blokada wprowadzania danych - KASA") + QStringLiteral("  ") + m.left(2) + u'.' +
           m.mid(2, 4);
}
// The cash counters are those of the calendar year of the active month.
int calendarYear() {
    // For "032024" this gives 2024; toInt returns 0 if the four characters are not a number.
    return core::g().ActiveMonth.mid(2, 4).toInt();
}
} // namespace

TfmParamIndywid::TfmParamIndywid(QWidget* parent)
    : QDialog(parent), counters_(std::make_unique<TCounterRows>(core::dmBazaFB().IBDatabaseZORV())) {
    setObjectName(QStringLiteral("fmParamIndywid"));
    setWindowTitle(QStringLiteral("Parametry "));
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    lay->addLayout(form);
    cbKolorTla = new QComboBox(this);
    cbKolorTla->setObjectName(QStringLiteral("cbKolorTla"));
    FillColourBox(cbKolorTla);
    form->addRow(QStringLiteral("Kolor tła programu :"), cbKolorTla);
    cbSterujVisible =
        new QCheckBox(QStringLiteral("Sterować widocznością wierszy przy wprowadzaniu rejestru "), this);
    cbSterujVisible->setObjectName(QStringLiteral("cbSterujVisible"));
    form->addRow(cbSterujVisible);
    auto* emailGroup = new QGroupBox(QStringLiteral("Sposób wysłania E-MAIL"), this);
    auto* eg = new QVBoxLayout(emailGroup);
    rgEmail = new QComboBox(emailGroup);
    rgEmail->setObjectName(QStringLiteral("rgEmail"));
    // The item's index is what FormClose stores: MAPI is 0, OLE 1, INDY 2, inny 3 and Firebird 4.
    // Reordering the items would change the meaning of values already stored.
    rgEmail->addItems({QStringLiteral("MAPI"), QStringLiteral("OLE"), QStringLiteral("INDY"),
                       QStringLiteral("inny"), QStringLiteral("Firebird")});
    eg->addWidget(rgEmail);
    emailGroup->setVisible(false);
    form->addRow(emailGroup);
    cbBlokadaKas = new QCheckBox(QStringLiteral("Blokada wprowadzania danych - KASA"), this);
    cbBlokadaKas->setObjectName(QStringLiteral("cbBlokadaKas"));
    form->addRow(cbBlokadaKas);
    auto button = [&](QPushButton*& b, const char* name, const QString& caption,
                      void (TfmParamIndywid::*slot)()) {
        b = widgets::button(this, caption, name);
        connect(b, &QPushButton::clicked, this, slot);
        lay->addWidget(b);
    };
    button(btnBlokRej, "btnBlokRej", QStringLiteral("Blokada wprowadzania danych do rejestru"),
           &TfmParamIndywid::btnBlokRejClick);
    button(btnNrKpKw, "btnNrKpKw", QStringLiteral("Ostatni numer KP KW"), &TfmParamIndywid::btnNrKpKwClick);
    PanelLiczniki = new QWidget(this);
    auto* pl = new QVBoxLayout(PanelLiczniki);
    auto* grid = new widgets::DBGrid(PanelLiczniki);
    grid->setObjectName(QStringLiteral("DBGridLiczniki"));
    grid->setDataSet(&counters_->rows());
    pl->addWidget(grid);
    PanelLiczniki->setVisible(false);
    lay->addWidget(PanelLiczniki, 1);
    counters_->setRenaming(false);
    button(BitBtn2, "BitBtn2", QStringLiteral("&Wyjscie"), &TfmParamIndywid::BitBtn2Click);
    // Starts from the colour the main window has now, not from a stored parameter; FormClose
    // applies and stores whatever is selected here.
    SelectColour(cbKolorTla, MainWindowColour());
}

TfmParamIndywid::~TfmParamIndywid() {
    // The child widgets still exist here, since the QDialog base destroys them later, so FormClose
    // can still read them.
    if (!closed_) FormClose();
}

void TfmParamIndywid::Pokaz() {
    TfmParamIndywid w(QApplication::activeWindow());
    w.FormShow();
    core::interaction().execModal(w);
    // Covers a modal run that returned without passing through done().
    if (!w.closed_) w.FormClose();
}

void TfmParamIndywid::FormShow() {
    // A second call must not reload the widgets: it would discard edits and move the
    // cashLockAtShow_ baseline.
    if (shown_) return;
    shown_ = true;
    core::TParam& p = core::ParamStore();
    cbSterujVisible->setChecked(p.ReadBool(kVisible, false, core::ScopeUser));
    QVariant email = 0;
    p.ReadLocationValue(core::g().UserLogin, kEmail, QStringLiteral("E_MAIL"), 0, core::KindInteger, email);
    rgEmail->setCurrentIndex(email.toInt());
    cbBlokadaKas->setText(monthCaption());
    cbBlokadaKas->setChecked(core::IsCashEntryLocked());
    // Taken after the box is set, so FormClose can tell a change by the operator from the state
    // merely shown.
    cashLockAtShow_ = cbBlokadaKas->isChecked();
    if (core::HidesCashCounterButton()) {
        btnNrKpKw->setVisible(false);
    } else {
        // In this branch an administrator gets the button enabled; others need right P_109 at
        // level 1, and without a rights module it stays disabled.
        const bool admin = core::IsAdministratorLogin(core::g().UserLogin);
        btnNrKpKw->setEnabled(admin ||
                              (core::hasDM() && core::DM().RightLevel(QStringLiteral("P_109")) == 1));
    }
    // Hiding the box leaves its check state alone, so it still equals cashLockAtShow_ for an
    // operator without P_131.
    cbBlokadaKas->setVisible(core::UserRightGranted(QStringLiteral("P_131")));
}

void TfmParamIndywid::done(int r) {
    // The exit button, Esc and the title bar's close button all lead here through reject(), so
    // leaving the dialog saves the settings instead of dropping them.
    if (!closed_) FormClose();
    QDialog::done(r);
}

void TfmParamIndywid::FormClose() {
    if (closed_) return;
    // Set before the work, so done(), Pokaz and the destructor cannot store the settings a second
    // time, even when a write below throws.
    closed_ = true;
    core::Globals& gl = core::g();
    core::TParam& p = core::ParamStore();
    const qint64 colour = cbKolorTla->currentData().toLongLong();
    SetMainWindowColour(colour);
    p.WriteLocationValue(gl.UserLogin, QStringLiteral("KolorTla"), QStringLiteral("Ustawienia"), colour,
                         core::KindInteger);
    p.WriteLocationValue(gl.UserLogin, kEmail, QStringLiteral("E_MAIL"), rgEmail->currentIndex(),
                         core::KindInteger);
    // The box shows the combined lock (closed month, locked register too):
    // only a change by someone allowed to make it is the month's cash lock.
    if (core::UserRightGranted(QStringLiteral("P_131")) && cbBlokadaKas->isChecked() != cashLockAtShow_)
        p.WriteGlobalValue(QStringLiteral("BlokadaKAS") + gl.ActiveMonth, QStringLiteral("KASA"),
                           cbBlokadaKas->isChecked(), core::KindBoolean);
    p.WriteValue(kVisible, cbSterujVisible->isChecked(), core::KindBoolean, core::ScopeUser);
    // The counters are open only if btnNrKpKwClick ran. The first Commit keeps the operator's
    // edits even if the later cleanup fails; the second stores the deletion of rows without a
    // register. An error becomes a message, so the cache below is still reopened.
    if (counters_->isOpen()) {
        try {
            counters_->Commit();
            counters_->Open(core::DocNumberRequest(), true, calendarYear());
            counters_->DeleteRowsWithoutRegister();
            counters_->Commit();
        } catch (const std::exception& e) {
            core::interaction().message(QString::fromUtf8(e.what()));
        }
    }
    // Comes after the writes above, so the cache is reopened with the new values already stored.
    gl.ParamCacheMode = 1;
    core::dmBazaFB().OpenParameterCache();
}

void TfmParamIndywid::btnBlokRejClick() {
    // Pokaz takes no argument, so the selection goes through the global and has to be set first.
    core::g().PickListQuery = QStringLiteral("BLOKADAREJ");
    TfmBlokadaMag::Pokaz();
}

void TfmParamIndywid::btnNrKpKwClick() {
    // r refers to the shared request, so the values set here are what FormClose passes when it
    // reopens the counters.
    core::TDaneLicznika& r = core::DocNumberRequest();
    r.TYP = QStringLiteral("RK");
    r.RDOK = QStringLiteral("KP");
    r.MAG = QStringLiteral("_");
    r.TYPLICZ = QStringLiteral("R");
    r.NAZWA = QStringLiteral("KP");
    counters_->Open(r, true, calendarYear());
    // The grid has no member of its own and is found by type, which relies on the panel holding a
    // single DBGrid.
    auto* grid = PanelLiczniki->findChild<widgets::DBGrid*>();
    grid->setColumns({{QStringLiteral("REJ")}, {QStringLiteral("RDOK")}, {QStringLiteral("LICZNIK")}});
    PanelLiczniki->setVisible(true);
}

void TfmParamIndywid::BitBtn2Click() {
    reject();
}

} // namespace admin
