/*
 * Lets the user pick a person from one of two lists kept by a single TPersonPicker: the persons of
 * the accounts or the personnel database. BuildList opens the list that showsPersonnel points to
 * and binds it to the grid, and Choose asks the same question, so it reads the fields of that same
 * source. Ticking the check box has to connect to the personnel database before its list can be
 * shown. SharedNumber and ChosenContractorCode are inputs read during construction; the choice
 * goes back through ChosenContractorCode and PickResult.
 */
#include "masterdata/windows/fSzukPracWbazieSQL.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "masterdata/MasterDataOptions.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace masterdata {

// The slot is copied from SharedNumber once, so a later change of that global does not change
// which slot this window lists persons for.
TfmSzukPracWbazieSQL::TfmSzukPracWbazieSQL(fb::Database& db, QWidget* parent)
    : QDialog(parent), picker_(db), slot_(core::g().SharedNumber) {
    setObjectName(QStringLiteral("TfmSzukPracWbazieSQL"));
    setWindowTitle(QStringLiteral("Wybór pracownika"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    edFiltr_ = new QLineEdit(this);
    edFiltr_->setObjectName(QStringLiteral("edFiltr"));
    auto* label = new QLabel(QStringLiteral("Kod lub fragment nazwiska"), this);
    label->setBuddy(edFiltr_);
    top->addWidget(label);
    top->addWidget(edFiltr_, 1);
    top->addWidget(new QLabel(QStringLiteral("F2"), this));
    cb1_ = new QCheckBox(QStringLiteral("Pokaż wszystkich"), this);
    cb1_->setObjectName(QStringLiteral("CB1"));
    top->addWidget(cb1_);
    layout->addLayout(top);
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    layout->addWidget(grid_, 1);
    auto* buttons = new QHBoxLayout;
    auto* choose = widgets::button(this, QStringLiteral("wybór &Pracownika"), "btnWybor");
    auto* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "BitBtn6");
    for (QPushButton* b : {choose, exit}) {
        // In a dialog Enter may press an auto-default button. Here Enter belongs to the filter box
        // and the grid, which eventFilter serves.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(choose, &QPushButton::clicked, this, [this] { Choose(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(cb1_, &QCheckBox::toggled, this, [this](bool on) { allToggled(on); });
    // Where the personnel database lies is a setting of the administrator.
    if (core::g().IsAdministrator) {
        popup_ = new QMenu(this);
        popup_->addAction(QStringLiteral("Scieżka do bazy centralnej"), this, [this] { AskPath(); });
        grid_->setPopupMenu(popup_);
    }
    edFiltr_->installEventFilter(this);
    grid_->view()->installEventFilter(this);

    BuildList();
    const int code = core::g().ChosenContractorCode;
    // BuildList reports a database error instead of passing it on, so the list may be closed here
    // and is tested before positioning.
    if (code != 0 && picker_.accounts().active())
        picker_.accounts().locate(QStringLiteral("KOD"), {fb::Value(code)});
}

TfmSzukPracWbazieSQL::~TfmSzukPracWbazieSQL() = default;

void TfmSzukPracWbazieSQL::Pokaz() {
    // The caller gets no result value. If the window is left without a choice, this class leaves
    // ChosenContractorCode as it was handed in.
    TfmSzukPracWbazieSQL w(core::dmBazaFB().IBDatabaseZORV());
    core::interaction().execModal(w);
}

bool TfmSzukPracWbazieSQL::showsPersonnel() const {
    // A ticked box alone is not enough: while there is no connection the accounts list counts as
    // the one shown. The cast is there because this method is const and connected() is called on a
    // non-const picker.
    return cb1_->isChecked() && const_cast<TPersonPicker&>(picker_).connected();
}

void TfmSzukPracWbazieSQL::BuildList() {
    try {
        if (showsPersonnel()) {
            picker_.OpenPersonnel(edFiltr_->text());
            // The grid is bound only after the list has opened, so when opening throws it keeps
            // the dataset it had.
            grid_->setDataSet(&picker_.personnel());
        } else {
            picker_.OpenAccounts(slot_, edFiltr_->text());
            grid_->setDataSet(&picker_.accounts());
        }
        // No column list is carried over, since the two sources have different fields, such as KOD
        // in one and NR_AKT in the other.
        grid_->setColumns({});
    } catch (const std::exception& e) {
        // Only database errors are turned into a message; anything else goes on to the caller
        // unchanged.
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
}

void TfmSzukPracWbazieSQL::allToggled(bool on) {
    if (!on) {
        BuildList();
        return;
    }
    try {
        // Without a connection the grid stays on the accounts. The box remains ticked, but
        // showsPersonnel also asks for the connection, so Choose still reads the accounts.
        if (!picker_.ConnectPersonnel()) return;
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        // The accounts list stays usable.
        core::interaction().message(core::ErrorText(e));
        return;
    }
    const int code = core::g().ChosenContractorCode;
    // The same global is matched with NR_AKT here and with KOD in the accounts list, just as
    // Choose fills it from either field.
    if (code != 0) picker_.personnel().locate(QStringLiteral("NR_AKT"), {fb::Value(code)});
    grid_->setDataSet(&picker_.personnel());
    grid_->setColumns({});
}

void TfmSzukPracWbazieSQL::Choose() {
    core::Globals& g = core::g();
    if (showsPersonnel()) {
        data::DataSet& ds = picker_.personnel();
        if (!ds.active() || ds.isEmpty()) return;
        g.ChosenContractorCode = ds.value(QStringLiteral("NR_AKT")).toInt();
        // Both parts are trimmed before joining so that padding does not end up between them: "A
        // " and "B " give "A B".
        g.PickResult = ds.value(QStringLiteral("NAZWISKO")).toString().trimmed() + u' ' +
                       ds.value(QStringLiteral("IMIE")).toString().trimmed();
    } else {
        data::DataSet& ds = picker_.accounts();
        if (!ds.active() || ds.isEmpty()) return;
        g.ChosenContractorCode = ds.value(QStringLiteral("KOD")).toInt();
        g.PickResult = ds.value(QStringLiteral("NAZWISKO")).toString();
    }
    // The choice travels in the globals; the dialog's result means nothing.
    reject();
}

void TfmSzukPracWbazieSQL::AskPath() {
    const auto path =
        core::interaction().inputBox(QStringLiteral("Baza KADRY"), QString(), PersonnelDatabasePath());
    // No value means the box was cancelled, which is different from an empty text.
    if (!path) return;
    // Where every login opens the database with one account, its name and
    // password are set here too; a cancelled or empty password keeps the stored one.
    std::optional<QString> account, password;
    // When this option is off, account stays unset, and only the path is stored below.
    if (opt::HrDatabaseAsAdministrator()) {
        account = core::interaction().inputBox(QStringLiteral("Baza KADRY"), QStringLiteral("Użytkownik"),
                                               PersonnelAccount());
        if (!account) return;
        password = core::interaction().passwordBox(QStringLiteral("Baza KADRY"), QStringLiteral("Hasło"));
        if (password && password->isEmpty()) password.reset();
    }
    // Writing starts only after the questions are answered, so cancelling the path or the account
    // leaves both settings as they were.
    try {
        StorePersonnelDatabasePath(*path);
        if (account) StorePersonnelAccount(core::dmBazaFB(), *account, password);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        return;
    }
    BuildList();
}

bool TfmSzukPracWbazieSQL::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (o == edFiltr_) {
                // Enter in the filter box rebuilds the list and moves to the grid, so a second
                // Enter there makes the choice.
                BuildList();
                grid_->view()->setFocus();
                return true;
            }
            if (o == grid_->view()) {
                Choose();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfmSzukPracWbazieSQL::keyPressEvent(QKeyEvent* e) {
    // Key presses the focused child does not use come up to the dialog, so F2 leads back to the
    // filter box from the grid as well.
    if (e->key() == Qt::Key_F2) {
        edFiltr_->setFocus();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace masterdata
