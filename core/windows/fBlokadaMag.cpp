/*
 * Lists the registers with their lock state in the active period and toggles the lock of the
 * chosen one. Pokaz fills the list through FormShow before going modal, and button1Click toggles
 * and fills it again. The list items carry no data but their text: the register number is read
 * back out of the line, so FillList and RegisterOfLine must agree on the columns.
 */
#include "core/windows/fBlokadaMag.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/users/RegisterLocks.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"

#include <QApplication>
#include <QFontDatabase>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace admin {

TfmBlokadaMag::TfmBlokadaMag(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmBlokadaMag"));
    auto* lay = new QVBoxLayout(this);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // Fixed pitch keeps the columns of the lines aligned.
    ListBox1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lay->addWidget(ListBox1, 1);
    button1 = widgets::button(this, QStringLiteral("ZABLOKUJ/ODBLOKUJ"), "button1");
    button1->setDefault(true);
    button2 = widgets::button(this, QStringLiteral("ESC - WYJSCIE"), "button2");
    lay->addLayout(widgets::buttonRow({button1, button2}));
    connect(button1, &QPushButton::clicked, this, &TfmBlokadaMag::button1Click);
    connect(button2, &QPushButton::clicked, this, &TfmBlokadaMag::button2Click);
    resize(640, 400);
}

TfmBlokadaMag::~TfmBlokadaMag() = default;

void TfmBlokadaMag::Pokaz() {
    TfmBlokadaMag w(QApplication::activeWindow());
    if (!w.FormShow()) return; // nothing to lock: already told
    core::interaction().execModal(w);
}

bool TfmBlokadaMag::FormShow() {
    // The list is filled just for the query BLOKADAREJ, with the active register preselected.
    // Otherwise the window opens with an empty list, on which button1Click does nothing.
    if (core::g().PickListQuery != u"BLOKADAREJ") return true;
    return FillList(static_cast<int>(core::StrToIntSafe(core::g().ActiveRegister)));
}

// The semicolons on both sides make the match exact: ";3;12;" admits user 12 but not user 1. The
// first and last number need their outer semicolons too.
bool TfmBlokadaMag::MayLock(const QString& mozeBlok, int userId) {
    return mozeBlok.trimmed().contains(u';' + QString::number(userId) + u';');
}

// In " BLOK : 17  ..." the colon is at index 6 and the number starts at 8, hence colon + 2 and
// four characters: "17  " gives 17. The first colon is that of the prefix, so one in the name does
// no harm. A line without a colon gives 0.
int TfmBlokadaMag::RegisterOfLine(const QString& line) {
    const int colon = line.indexOf(u':');
    return colon < 0 ? 0 : static_cast<int>(core::StrToIntSafe(line.mid(colon + 2, 4).trimmed()));
}

bool TfmBlokadaMag::FillList(int key) {
    ListBox1->clear();
    const QString period = core::ActivePeriod();
    setWindowTitle(QStringLiteral("Blokowanie wprowadzania danych do rejestru w miesiacu ") + period);
    auto& md = masterdata::dmFBKartoteki();
    md.OpenRegisters(0);
    data::DataSet& regs = md.dataset(QStringLiteral("IBTblRejestry"));
    const bool admin = core::g().IsAdministrator;
    const int user = core::g().UserId;
    const std::map<int, core::RegisterLock> locks =
        core::RegisterLocksOfPeriod(core::dmBazaFB().IBDatabaseZORV(), period);
    int selected = -1;
    for (regs.first(); !regs.eof(); regs.next()) {
        if (!admin && !MayLock(regs.value(QStringLiteral("MOZEBLOK")).toString(), user)) continue;
        const int reg = static_cast<int>(regs.value(QStringLiteral("REJ")).toInt());
        const auto lock = locks.find(reg);
        const bool found = lock != locks.end();
        QString line = found && lock->second.locked ? QStringLiteral(" BLOK : ") : QStringLiteral("      : ");
        // The number must fit the four characters that RegisterOfLine reads. The name is padded
        // with dots or cut to 30, so that the operator and the date start in the same column.
        line += QString::number(reg).leftJustified(4, u' ') + QStringLiteral("  ") +
                regs.value(QStringLiteral("NAZWA")).toString().leftJustified(30, u'.', true) +
                QStringLiteral("  ");
        line += (found ? lock->second.operatorName : QString()).leftJustified(12, u' ') + u' ';
        line += found ? core::FormatDateDMY(lock->second.when) : QString(10, u' ');
        ListBox1->addItem(line);
        // The row in the list box is kept, not the position in the dataset, since registers the
        // user may not lock are skipped.
        if (reg == key) selected = ListBox1->count() - 1;
    }
    if (ListBox1->count() > 0) {
        ListBox1->setCurrentRow(selected < 0 ? 0 : selected);
        return true;
    }
    // No register may be locked by this user. The false result keeps Pokaz from going modal; done
    // closes the window when the list runs empty on a refill.
    core::interaction().message(QStringLiteral("Brak uprawnień do wyboru rejestru "), QString());
    done(QDialog::Rejected);
    return false;
}

void TfmBlokadaMag::button1Click() {
    QListWidgetItem* item = ListBox1->currentItem();
    if (!item) return;
    const int reg = RegisterOfLine(item->text());
    core::ToggleRegisterLock(core::dmBazaFB().IBDatabaseZORV(), core::ActivePeriod(), reg);
    // Filling again reads the new lock state from the database and keeps the toggled register
    // selected.
    FillList(reg);
}

void TfmBlokadaMag::button2Click() {
    reject();
}

} // namespace admin
