/*
 * Lets the user pick a register of one kind from a list and hands its number on through the shared
 * globals. ChooseRegister sets RegisterKind, Fill reads it and builds the list from the registers
 * the user has rights to, and Choose parses the number back out of the selected line, stores it as
 * the last choice and accepts. Fill must succeed before the dialog is run, as it also cleans
 * RegisterKind, which Choose later uses as the storage key. ActiveRegister serves first as a hint
 * for the preselected line and is overwritten only after acceptance.
 */
#include "ui/fWyborL.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/lookups/PickLists.h"
#include "core/params/Param.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/PickListKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {
// Gives -1 when ActiveRegister is empty or not a number, so " 12 " yields 12 and "" yields -1.
int activeRegister() {
    bool ok = false;
    const int n = core::g().ActiveRegister.trimmed().toInt(&ok);
    return ok ? n : -1;
}
} // namespace

// The kind is compared trimmed and in upper case, so " dn" is treated as "DN" and gets the same
// wording as "D". A kind outside the list falls back to a general phrase, so the sentence is
// complete for any input.
QString NoRegisterOfKindText(const QString& kind) {
    const QString k = kind.trimmed().toUpper();
    const QString which = k == u"Z"                 ? QStringLiteral("rejestru zakupu")
                          : k == u"S"               ? QStringLiteral("rejestru sprzedaży")
                          : k == u"K"               ? QStringLiteral("rejestru kasowego")
                          : k == u"D" || k == u"DN" ? QStringLiteral("rejestru dodatkowego")
                          : k == u"KW"              ? QStringLiteral("rejestru walutowego")
                          : k == u"W"               ? QStringLiteral("rejestru")
                                                    : QStringLiteral("rejestru tego rodzaju");
    return QStringLiteral("Nie ma jeszcze żadnego aktywnego ") + which +
           QStringLiteral(".\nRejestry zakłada się w menu KONFIGURACJA, Wykazy, \"Wykaz rejestrów\".");
}

// Hands out a reference to one static function object, so assigning to the result replaces the
// check for every later Fill. The initial check allows everything while dmBazaFB does not exist
// and asks it afterwards.
std::function<bool(int, const QString&)>& RegisterRightCheck() {
    // The rights module's extended right of the register for the letter asked.
    static std::function<bool(int, const QString&)> check = [](int registerNo, const QString& letter) {
        return !core::hasDmBazaFB() || core::dmBazaFB().HasExtendedRightById(registerNo, letter);
    };
    return check;
}

TfmWyborZlisty::TfmWyborZlisty(const QString& rightLetter, QWidget* parent)
    : QDialog(parent), rightLetter_(rightLetter) {
    setObjectName(QStringLiteral("TfmWyborZlisty"));
    setWindowTitle(QStringLiteral(" "));
    auto* lay = new QVBoxLayout(this);
    label_ = new QLabel(this);
    // The question is chosen once, here, so FormCommand has to be set before the dialog is
    // constructed.
    const QString& fc = core::g().FormCommand;
    label_->setText(fc == u"ZDORK"   ? QStringLiteral("Do jakiego rejestru wpisać zapłatę ?")
                    : fc == u"KAUTO" ? QStringLiteral("Do jakiego rejestru zaksięgować wyniki obliczeń ?")
                                     : QStringLiteral("KTÓRY  REJESTR  WYBIERASZ ?"));
    lay->addWidget(label_);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ListBox1"));
    lay->addWidget(list_);
    auto* ok = widgets::button(this, QStringLiteral("ENTER - Wybór"), "btnWybor");
    auto* cancel = widgets::button(this, QStringLiteral("ESC - Rezygnacja"), "btnRezygnacja");
    auto* search = new QLabel(QStringLiteral("&Szukaj"), this);
    edRej_ = new QLineEdit(this);
    edRej_->setObjectName(QStringLiteral("edRej"));
    search->setBuddy(edRej_);
    lay->addWidget(ok);
    lay->addWidget(cancel);
    lay->addWidget(search);
    lay->addWidget(edRej_);
    connect(ok, &QPushButton::clicked, this, &TfmWyborZlisty::Choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &TfmWyborZlisty::Choose);
    widgets::InstallPickListKeys({.list = list_,
                                  .search = edRej_,
                                  .choose = [this] { Choose(); },
                                  .cancel = [this] { reject(); },
                                  .find = [this](const QString& text) { JumpTo(text); },
                                  .focusSearchKey = Qt::Key_S});
}

bool TfmWyborZlisty::Fill() {
    core::Globals& g = core::g();
    QString extra;
    const qsizetype colon = g.RegisterKind.indexOf(u':');
    // A kind may carry a tail after a colon: "K:abc" gives the kind "K" and the extra "abc", cut
    // to 100 characters. The shortened kind is written back to the globals because Choose saves
    // lastRej under RegisterKind; with the tail left in, the value would be stored under another
    // key than the one read below.
    if (colon >= 0) {
        extra = g.RegisterKind.mid(colon + 1).left(100);
        g.RegisterKind = g.RegisterKind.left(colon);
    }
    const QString kind = g.RegisterKind;
    QVariant last;
    core::ParamStore().ReadLocationValue(g.UserLogin, QStringLiteral("lastRej"), kind, 0, core::KindInteger,
                                         last);
    const int remembered = last.toInt();

    list_->hide();
    list_->clear();
    masterdata::TdmFBKartoteki& m = masterdata::dmFBKartoteki();
    data::DataSet& ds = m.dataset(QStringLiteral("IBTblRejestry"));
    core::SetUpRegisterChoice(ds, kind, extra);
    m.Open(QStringLiteral("IBTblRejestry"));

    // The active register when it is one of the list, else the one chosen
    // last for this kind, else the first: a register of another kind (the
    // purchase register the user has just worked in) says nothing of which
    // register of this kind is meant.
    const int active = activeRegister();
    int activeLine = -1, rememberedLine = -1;
    bool anyOfKind = false;
    for (ds.first(); !ds.eof(); ds.next()) {
        // Set before the rights are tested, so that an empty list can be told apart: registers
        // exist but are barred to the user, or there are none of this kind.
        anyOfKind = true;
        const int rej = int(ds.value(QStringLiteral("REJ")).toInt());
        if (!core::RegisterAllowed(ds.value(QStringLiteral("UPRAWNIENI")).toString(), g.UserId,
                                   g.IsAdministrator))
            continue;
        // A register must pass both tests: the UPRAWNIENI entry above and, when a right letter was
        // given, the extended right for that letter.
        if (!rightLetter_.isEmpty() && !RegisterRightCheck()(rej, rightLetter_)) continue;
        if (rej == active) activeLine = list_->count();
        if (rej == remembered) rememberedLine = list_->count();
        list_->addItem(QString::number(rej) + QStringLiteral(" : ") +
                       ds.value(QStringLiteral("NAZWA")).toString());
    }
    list_->show();
    if (list_->count() == 0) {
        // Where no register of the kind exists yet (a new database) the
        // operator lacks no right: he is told where registers are made.
        core::interaction().message(anyOfKind ? QStringLiteral("Brak uprawnień do wyboru rejestru ")
                                              : NoRegisterOfKindText(kind),
                                    QString());
        return false;
    }
    list_->setCurrentRow(activeLine >= 0 ? activeLine : std::max(rememberedLine, 0));
    list_->setFocus();
    return true;
}

void TfmWyborZlisty::Choose() {
    QListWidgetItem* it = list_->currentItem();
    if (!it) return;
    const QString line = it->text();
    // Fill wrote the line as number, " : " and name, so the text before the first colon is the
    // number: "12 : Kasa" gives 12. Further colons in the name do no harm.
    chosen_ = line.section(u':', 0, 0).trimmed().toInt();
    const core::Globals& g = core::g();
    core::ParamStore().WriteLocationValue(g.UserLogin, QStringLiteral("lastRej"), g.RegisterKind, chosen_,
                                          core::KindInteger);
    core::g().ParagraphRegister = line.endsWith(QStringLiteral(":P"));
    accept();
}

// Compares the whole number as text: "1" does not stop at register 12, and "05" does not find 5.
// Without a match the selection and the focus stay as they were.
void TfmWyborZlisty::JumpTo(const QString& number) {
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->text().section(QStringLiteral(" :"), 0, 0).trimmed() == number.trimmed()) {
            list_->setCurrentRow(i);
            list_->setFocus();
            return;
        }
}

// RegisterKind has to be set before Fill, which takes the kind from there, and it stays changed
// after a cancel. ActiveRegister, in contrast, keeps its old value unless a register was really
// chosen.
int ChooseRegister(const QString& kind, const QString& rightLetter) {
    core::g().RegisterKind = kind;
    TfmWyborZlisty d(rightLetter, QApplication::activeWindow());
    if (!d.Fill()) return -1;
    if (core::interaction().execModal(d) != QDialog::Accepted || d.chosen() < 0) return -1;
    core::g().ActiveRegister = QString::number(d.chosen());
    return d.chosen();
}

bool ChooseRegisterOfKind(const QString& kind) {
    return ChooseRegister(kind) >= 0;
}

} // namespace ui
