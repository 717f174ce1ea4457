/*
 * Edits the rights of one operator or profile, the holder whose id is in the global UserId and
 * whose rights the caller has already loaded. Numbered rights are shown as a checkable tree built
 * from two fixed tables, and letter rights as text fields. Toggling a tree node passes its level
 * to the rights module at once, whereas the letters are handed over on closing, when Zamknij
 * commits everything. Building the tree also produces the text lines for the rights catalogue. The
 * administrator flag is switched off from FormShow until Zamknij, so the dialog must be closed
 * through done().
 */
#include "core/windows/fUserPrawa.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/ErrorTexts.h"
#include "core/params/InstallationProfile.h"
#include "core/users/Operators.h"
#include "core/users/dDM.h"
#include "core/windows/MenuRights.h"
#include "core/windows/fNowUzyt.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MainFrame.h"

#include <QAction>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace admin {

using core::PadRightCut;
using core::RemoveChar;
using core::RepeatString;

namespace {

// Column 0 of each tree item keeps its right's number under this role; the two root items hold 0.
constexpr int NumberRole = Qt::UserRole;

// Says under which installation setting a row appears; rows that name none get Always from
// TreeRow's default.
enum class Shown { Always, TradeExchange, PromotionFund, AccountViewBlock };

// Asked each time the tree is built, so a row that is switched off is missing from the tree and
// from the catalogue lines too.
bool shown(Shown s) {
    switch (s) {
    case Shown::TradeExchange:
        return core::ShowsTradeExchangeRight();
    case Shown::PromotionFund:
        return core::UsesPromotionFundDeductions();
    case Shown::AccountViewBlock:
        return core::UsesAccountViewBlock();
    case Shown::Always:
        break;
    }
    return true;
}

// A row hangs under the nearest earlier row one level up, so the order of the table is the
// structure: {3, 4351} belongs to 4300, and {2, 4320} after it goes back under 4000. Rows with a
// condition have no children here; if one had, skipping it would hang them under the row before
// it.
struct TreeRow {
    int level; // 1 group, 2 second level, 3 third level
    int number;
    const char* caption; // nullptr: the caption of the menu item
    Shown when = Shown::Always;
};

// The guarded menu items under "UPRAWNIENIA DO MENU ", in the tree's order.
// clang-format off
const TreeRow kMenuTree[] = {
    {1, 1000, nullptr},
    {2, 1100, nullptr}, {3, 1110, nullptr}, {3, 1120, nullptr}, {3, 1130, nullptr}, {3, 1140, nullptr},
    {3, 1150, nullptr}, {3, 1160, nullptr}, {3, 1170, nullptr}, {3, 1180, nullptr}, {3, 1190, nullptr},
    {2, 1200, nullptr},
    {2, 1400, nullptr}, {3, 1401, nullptr}, {3, 1402, nullptr}, {3, 1403, nullptr},
    {2, 1410, nullptr, Shown::TradeExchange},
    {1, 2000, nullptr},
    {2, 2100, nullptr}, {3, 2110, nullptr}, {3, 2120, nullptr}, {3, 2130, nullptr}, {3, 2140, nullptr},
    {3, 2150, nullptr}, {3, 2160, nullptr}, {3, 2170, nullptr},
    {2, 2200, nullptr}, {3, 2210, nullptr}, {3, 2220, nullptr}, {3, 2230, nullptr}, {3, 2240, nullptr},
    {3, 2250, nullptr}, {3, 2260, nullptr}, {3, 2270, nullptr}, {3, 2271, nullptr}, {3, 2280, nullptr},
    {2, 2300, nullptr}, {3, 2310, nullptr}, {3, 2320, nullptr}, {3, 2321, nullptr}, {3, 2330, nullptr},
    {2, 2400, nullptr}, {2, 2401, nullptr}, {2, 2410, nullptr}, {2, 2500, nullptr}, {2, 2600, nullptr},
    {2, 2700, nullptr}, {2, 2800, nullptr},
    {2, 2900, nullptr},
    {3, 2910, "KARTOTEKA SALD I OBROTÓW"}, {3, 2920, "ZESTAWIENIE OBROTÓW"}, {3, 2930, "RACHUNEK WYNIKÓW"},
    {3, 2940, "ZESTAWIENIE BILANSU"}, {3, 2950, "ZESTAWIENIE KOSZTÓW I PRZYCHODÓW"},
    {3, 2960, "WYCIĄGI Z OBROTÓW ZA DOWLONY OKRES"}, {3, 2961, "RAPORTY Z DOWOLNEJ TABELI(definiowane)"},
    {1, 3000, nullptr},
    {2, 3100, nullptr}, {2, 3200, nullptr}, {2, 3300, nullptr}, {2, 3400, nullptr}, {2, 3500, nullptr},
    {2, 3600, nullptr},
    {1, 4000, nullptr},
    {2, 4101, nullptr, Shown::PromotionFund}, {2, 4100, nullptr}, {2, 4400, nullptr}, {2, 4200, nullptr},
    {2, 4300, nullptr}, {3, 4351, nullptr}, {3, 4352, nullptr}, {3, 4353, nullptr}, {3, 4354, nullptr},
    {3, 4355, nullptr},
    {2, 4320, nullptr},
    {1, 5000, nullptr},
    {2, 5100, nullptr}, {2, 5200, nullptr},
    {2, 5300, nullptr}, {3, 5310, nullptr}, {3, 5311, nullptr}, {3, 5320, nullptr}, {3, 5330, nullptr},
    {3, 5340, nullptr},
    {1, 6000, nullptr},
    {2, 6100, nullptr}, {2, 6200, nullptr}, {2, 6210, nullptr},
    {2, 6300, nullptr}, {3, 6310, nullptr}, {3, 6320, nullptr}, {3, 6325, nullptr}, {3, 6330, nullptr},
    {3, 6340, nullptr}, {3, 6341, nullptr, Shown::PromotionFund}, {3, 6344, nullptr}, {3, 6345, nullptr},
    {3, 6346, nullptr},
    {2, 6400, nullptr}, {3, 6410, nullptr}, {3, 6420, nullptr}, {3, 6440, nullptr}, {3, 6450, nullptr},
    {3, 6430, nullptr}, {3, 6431, nullptr},
    {2, 6500, nullptr}, {3, 6510, nullptr}, {3, 6520, nullptr}, {3, 6530, nullptr},
    {2, 6600, nullptr},
    {1, 7000, nullptr},
    {2, 7100, nullptr}, {2, 7200, nullptr}, {2, 7300, nullptr}, {2, 7310, nullptr}, {2, 7400, nullptr},
    {2, 7500, nullptr}, {2, 7600, nullptr}, {2, 7700, nullptr}, {2, 7800, nullptr}, {2, 7900, nullptr},
    {2, 7910, nullptr},
};

// The further guarded actions under "INNE UPRAWNIENIA ".
const TreeRow kOtherRights[] = {
    {1, 101, "KASOWANIE W RAPORCIE KASOWYM"},
    {1, 111, "ANULOWANIE W RAPORCIE KASOWYM"},
    {1, 109, "PRAWO DO POPRAWIANIA W RAPORCIE KASOWYM"},
    {1, 214, "Czy operator może przenumerować KP/KW w rejestrze kasowym ?"},
    {1, 131, "Blokowanie poprawek w miesiącu-KASA"},
    {1, 113, "DOPISYWANIE NOWYCH FAKTUR W REJESTRACH"},
    {1, 103, "POPRAWIANIE FAKTUR W REJESTRACH"},
    {1, 104, "KASOWANIE FAKTUR W REJESTRACH"},
    {1, 120, "PRAWO do eksportu wykazu kontrahentow do XLS"},
    {1, 121, "PRAWO do wydruku wykazu kontrahentów"},
    {1, 122, "PRAWO do wydruku \"Dok. dla kontrahentów nieaktywnych\""},
    {1, 105, "POPRAWIANIE W ZBIORZE ZAPLATY"},
    {1, 193, "Uprawnienie do zmiany DATA_WPR(zalożenie nowego kontrahenta) "},
    {1, 215, "Blokada podglądu kont 234- i 239-  oraz kontrahentów od 10000 do 14999", Shown::AccountViewBlock},
};
// clang-format on

bool isTopLevelGroupNumber(int n) {
    // Being listed here is not enough to be a group: callers also check that the node sits
    // directly under the menu root. 7500 is listed, yet in the tree it is an ordinary item under
    // 7000.
    switch (n) {
    case 1000:
    case 2000:
    case 3000:
    case 4000:
    case 4850:
    case 5000:
    case 6000:
    case 7000:
    case 7500:
    case 8000:
    case 9000:
    case 10000:
        return true;
    default:
        return false;
    }
}

// The id serves three purposes: key in letterEdits, object name of the field and name of the right
// in the rights module.
struct LetterRight {
    const char* id;
    const char* label; // nullptr: carried for the trade program, not shown
};
const LetterRight kShownLetters[] = {
    {"P_DKARTOD", "Wykaz kontrahentów"}, {"P_DKONTA", "Plan kont"}, {"P_DREJESTRY", "Wykaz rejestrów"}};
const LetterRight kGoodsTypeLetters[] = {{"P_DKARTASWG", "Wyrób gotowy"},
                                         {"P_DKARTASMB", "Mat.bezpośrednie"},
                                         {"P_DKARTASMT", "Mat.techniczne"},
                                         {"P_DKARTASU", "Usługi"}};
// These get hidden fields, so their values are loaded and written back unchanged; without a field,
// Zamknij would store an empty text over them.
const char* const kCarriedLetters[] = {"P_DFASP",      "P_DWZ",        "P_DFAZAK",    "P_DPZ",
                                       "P_DDOKMAG",    "P_DZAMSP",     "P_DKARTAS",   "P_DKIERUNKI",
                                       "P_DNARZEDZIA", "P_ZLEC_KVINT", "P_UPUST_MARK"};

// Searches depth first, looking into an action's submenu before its next sibling, and returns the
// first match or null.
QAction* findTagged(const QList<QAction*>& actions, int tag) {
    for (QAction* a : actions) {
        if (core::MenuTag(a) == tag) return a;
        if (QMenu* sub = a->menu())
            if (QAction* found = findTagged(sub->actions(), tag)) return found;
    }
    return nullptr;
}

// Gives null when there is no main MDI area, for instance without a main window; menuCaption copes
// with that.
QWidget* mainMenuBar() {
    QMdiArea* mdi = core::MainMdiArea();
    return mdi ? mdi->window()->findChild<QMenuBar*>() : nullptr;
}

} // namespace

// Zamknij writes exactly these ids. Each of them needs a field created in the constructor, shown
// or hidden, because a missing field is stored as an empty text.
const QStringList& TfmUserPrawa::StoredLetterRights() {
    static const QStringList ids = {
        QStringLiteral("P_DFASP"),      QStringLiteral("P_DWZ"),       QStringLiteral("P_DFAZAK"),
        QStringLiteral("P_DPZ"),        QStringLiteral("P_DZAMSP"),    QStringLiteral("P_DKARTAS"),
        QStringLiteral("P_DKIERUNKI"),  QStringLiteral("P_DREJESTRY"), QStringLiteral("P_DNARZEDZIA"),
        QStringLiteral("P_DKARTOD"),    QStringLiteral("P_DKONTA"),    QStringLiteral("P_DDOKMAG"),
        QStringLiteral("P_ZLEC_KVINT"), QStringLiteral("P_UPUST_MARK")};
    return ids;
}

// Builds the widgets only; the tree and the letters are filled by FormShow. Without an explicit
// menu, the captions are taken from the main window's menu bar.
TfmUserPrawa::TfmUserPrawa(QWidget* menu, QWidget* parent)
    : QDialog(parent), menu_(menu ? menu : mainMenuBar()) {
    setObjectName(QStringLiteral("TfmUserPrawa"));
    setWindowTitle(QStringLiteral("Przydział uprawnień"));
    resize(900, 640);
    auto* lay = new QVBoxLayout(this);
    lbTytul = new QLabel(this);
    lbTytul->setObjectName(QStringLiteral("lbTytul"));
    lay->addWidget(lbTytul);
    auto* body = new QHBoxLayout;
    tvPrawa = new QTreeWidget(this);
    tvPrawa->setObjectName(QStringLiteral("tvPrawa"));
    tvPrawa->setHeaderHidden(true);
    // Lets eventFilter catch the toggle keys before the tree handles them itself.
    tvPrawa->installEventFilter(this);
    body->addWidget(tvPrawa, 1);
    auto* side = new QVBoxLayout;
    auto* letters = new QFormLayout;
    // Creates a field and registers it in letterEdits, which is how loadLetters and Zamknij reach
    // it. The key is the right's id.
    auto letterEdit = [this](const char* id) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(id));
        e->setMaxLength(10);
        UpperCaseInput(e);
        letterEdits.insert(QLatin1String(id), e);
        return e;
    };
    for (const LetterRight& l : kShownLetters)
        letters->addRow(QString::fromUtf8(l.label), letterEdit(l.id));
    side->addLayout(letters);
    if (core::UsesGoodsTypeRights()) {
        auto* goods = new QGroupBox(QStringLiteral("Uprawnienia do wykazu asortymentów"), this);
        auto* gl = new QFormLayout(goods);
        for (const LetterRight& l : kGoodsTypeLetters)
            gl->addRow(QString::fromUtf8(l.label), letterEdit(l.id));
        side->addWidget(goods);
    }
    for (const char* id : kCarriedLetters)
        letterEdit(id)->hide();
    side->addWidget(
        new QLabel(QStringLiteral("D - dopisywanie pozycji\nP - poprawianie\nK - kasowanie pozycji\n"
                                  "U - usuwanie całego dokumentu\nA - anulowanie całego dokumentu\n"
                                  "X - odwołanie anulowania\nO - przeglądanie\n* - pełny dostęp"),
                   this));
    side->addStretch();
    btnKopiuj = widgets::button(this, QStringLiteral("&Kopiuj prawa"), "btnKopiuj");
    btnWyjscie = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    for (QPushButton* b : {btnKopiuj, btnWyjscie}) {
        // Otherwise Enter in a letter field could press one of these buttons and, for instance,
        // close the dialog.
        b->setAutoDefault(false);
        side->addWidget(b);
    }
    connect(btnKopiuj, &QPushButton::clicked, this, &TfmUserPrawa::KopiujPrawa);
    // accept() runs through done(), so leaving by this button stores the rights.
    connect(btnWyjscie, &QPushButton::clicked, this, &QDialog::accept);
    body->addLayout(side);
    lay->addLayout(body, 1);
}

TfmUserPrawa::~TfmUserPrawa() = default;

void TfmUserPrawa::Pokaz(QWidget* menu) {
    TfmUserPrawa w(menu);
    // The rights are loaded before the modal run; done() then restores what FormShow changed in
    // the globals.
    w.FormShow();
    core::interaction().execModal(w);
}

// Returns an empty text when there is no menu or no item with this tag, and ZaladujPrawa then
// shows the right's id instead. The ampersands that mark keyboard shortcuts are removed.
QString TfmUserPrawa::menuCaption(int tag) const {
    if (!menu_) return {};
    QAction* a = findTagged(menu_->actions(), tag);
    return a ? RemoveChar(a->text(), u'&') : QString();
}

void TfmUserPrawa::FormShow() {
    core::Globals& gl = core::g();
    // The holder's stored rights are shown, not the blanket rights of the
    // administrator who edits them.
    keptAdministrator_ = gl.IsAdministrator;
    // Must precede ZaladujPrawa, which reads the levels through the rights module. Zamknij puts
    // the kept value back.
    gl.IsAdministrator = false;
    if (const auto holder = core::ReadHolderNames(gl.UserId))
        lbTytul->setText(gl.RightsHolderKind == 2 ? QStringLiteral("PROFIL:") + holder->profile
                                                  : holder->login + u' ' + holder->name);
    ZaladujPrawa();
    loadLetters();
}

// A right the holder does not have gives an empty field, which also clears what an earlier load
// left there.
void TfmUserPrawa::loadLetters() {
    for (auto it = letterEdits.begin(); it != letterEdits.end(); ++it) {
        const core::TRightRow* r = core::DM().FindRight(it.key());
        it.value()->setText(r ? r->cPrawo.trimmed() : QString());
    }
}

// Adds one right to the tree, ticked if its level is 1, and at the same time appends its line to
// the catalogue text. The number becomes the right's name: 1110 is looked up as P_1110.
QTreeWidgetItem* TfmUserPrawa::addNode(QTreeWidgetItem* parent, int number, const QString& caption, int level,
                                       bool underMenu) {
    auto* item = new QTreeWidgetItem(parent, QStringList{caption});
    item->setData(0, NumberRole, number);
    const bool on = core::DM().RightLevel(QStringLiteral("P_") + QString::number(number)) == 1;
    setGranted(item, on);
    // Two blanks for each level below the first: a third-level menu row is indented by 2 * (3 - 1)
    // = 4. The other rights are not indented.
    const QString indent = underMenu ? RepeatString(QStringLiteral(" "), 2 * (level - 1)) : QString();
    const QString blank = QStringLiteral(" ");
    // One line holds the name in a field of 25 characters, the caption in one of 45, then TAK or
    // NIE for the state at loading time.
    lines_ << PadRightCut(indent + QStringLiteral("P_") + QString::number(number), blank, 25) +
                  PadRightCut(indent + RemoveChar(caption, u'&'), blank, 45) +
                  (on ? QStringLiteral("  TAK") : QStringLiteral("  NIE"));
    return item;
}

// Can be called again, as after copying rights: the tree and the catalogue lines are both emptied
// first, so nothing is doubled. clear() deletes the old items, and both root pointers are replaced
// here.
void TfmUserPrawa::ZaladujPrawa() {
    tvPrawa->clear();
    lines_.clear();
    menuRoot_ = new QTreeWidgetItem(tvPrawa, QStringList{QStringLiteral("UPRAWNIENIA DO MENU ")});
    menuRoot_->setData(0, NumberRole, 0);
    // Holds the latest node of each level, with the root at 0. Row 1110 at level 3 is added under
    // parents[2], which is then 1100, and becomes parents[3] itself.
    QTreeWidgetItem* parents[4] = {menuRoot_, nullptr, nullptr, nullptr};
    for (const TreeRow& r : kMenuTree) {
        if (!shown(r.when)) continue;
        QString caption = r.caption ? QString::fromUtf8(r.caption) : menuCaption(r.number);
        // Menu items that cannot be found are still listed, under a name such as P_1110, so their
        // rights can be edited.
        if (caption.isEmpty()) caption = QStringLiteral("P_") + QString::number(r.number);
        parents[r.level] = addNode(parents[r.level - 1], r.number, caption, r.level, true);
    }
    otherRoot_ = new QTreeWidgetItem(tvPrawa, QStringList{QStringLiteral("INNE UPRAWNIENIA ")});
    otherRoot_->setData(0, NumberRole, 0);
    for (const TreeRow& r : kOtherRights)
        if (shown(r.when)) addNode(otherRoot_, r.number, QString::fromUtf8(r.caption), 1, false);
    tvPrawa->expandAll();
}

// Searches both branches level by level and returns null for an unknown number. The roots are
// skipped as results, since their number 0 is no right.
QTreeWidgetItem* TfmUserPrawa::node(int number) const {
    for (QTreeWidgetItem* root : {menuRoot_, otherRoot_}) {
        if (!root) continue;
        QList<QTreeWidgetItem*> pending{root};
        while (!pending.isEmpty()) {
            QTreeWidgetItem* it = pending.takeFirst();
            if (it != root && it->data(0, NumberRole).toInt() == number) return it;
            for (int i = 0; i < it->childCount(); ++i)
                pending << it->child(i);
        }
    }
    return nullptr;
}

// A null item counts as not granted.
bool TfmUserPrawa::granted(const QTreeWidgetItem* item) const {
    return item && item->checkState(0) == Qt::Checked;
}

void TfmUserPrawa::setGranted(QTreeWidgetItem* item, bool on) {
    item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

// Writes the node's tick to the rights module as level 1 or 0; the commit follows when the dialog
// closes.
void TfmUserPrawa::store(QTreeWidgetItem* item) {
    core::DM().SetRightLevel(QStringLiteral("P_") + QString::number(item->data(0, NumberRole).toInt()),
                             granted(item) ? 1 : 0);
}

// Keeps a second-level node in step with its children. Ticking 1110 also ticks 1100 but leaves
// 1000 alone; unticking 1110 unticks 1100 once none of 1120 to 1190 is ticked either. Each node
// changed is stored right away.
void TfmUserPrawa::ToggleSelectedRight() {
    QTreeWidgetItem* item = tvPrawa->currentItem();
    if (!item || item == menuRoot_ || item == otherRoot_) return;
    QTreeWidgetItem* parent = item->parent();
    // True for a node such as 1000 or 2000 directly under the menu root.
    const bool topLevelGroup =
        parent == menuRoot_ && isTopLevelGroupNumber(item->data(0, NumberRole).toInt());
    if (item->childCount() > 0) {
        // A group toggles alone; second-level nodes with children follow
        // their children only.
        if (!topLevelGroup) return;
        setGranted(item, !granted(item));
        store(item);
        return;
    }
    setGranted(item, !granted(item));
    store(item);
    if (!parent || parent == menuRoot_ || parent == otherRoot_) return;
    // A granted child needs its parent granted, so the parent is ticked whatever its state was.
    // This goes up one level and no further.
    if (granted(item)) {
        setGranted(parent, true);
        store(parent);
        return;
    }
    // A top-level group stays granted when its last child is taken away: unticking 1200 never
    // unticks 1000. Such a group is switched off by toggling it directly.
    const bool parentIsGroup =
        parent->parent() == menuRoot_ && isTopLevelGroupNumber(parent->data(0, NumberRole).toInt());
    if (parentIsGroup) return;
    // One sibling still ticked is enough to keep the parent; the item itself is already unticked
    // at this point.
    for (int i = 0; i < parent->childCount(); ++i)
        if (granted(parent->child(i))) return;
    setGranted(parent, false);
    store(parent);
}

// Enter and Space toggle the selected right. Returning true keeps the event from the tree, which
// would otherwise flip the tick again on Space, and from the dialog, where Enter has a meaning of
// its own.
bool TfmUserPrawa::eventFilter(QObject* watched, QEvent* e) {
    if (watched == tvPrawa && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            ToggleSelectedRight();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TfmUserPrawa::KopiujPrawa() {
    {
        // The inner block destroys the copy dialog, and with it its list of holders, before the
        // rights are shown again.
        TfmWyborUser choice(this);
        core::interaction().execModal(choice);
    }
    // Rebuilds the tree from the copied levels and, with it, the lines that go to the catalogue on
    // closing.
    ZaladujPrawa();
    // The copied letter rights too: closing stores what the edits show.
    loadLetters();
}

void TfmUserPrawa::RefreshRightsCatalogue() {
    // The lines date from the last ZaladujPrawa; ticks changed since then are not reflected in
    // them.
    core::RefreshRightsCatalogue(lines_);
}

void TfmUserPrawa::Zamknij() {
    if (closed_) return;
    // Set first, so a failed attempt is not repeated by a second call.
    closed_ = true;
    core::TDM& rights = core::DM();
    try {
        // Letter fields are handed over here and nowhere else, so edits to them have no effect
        // before closing. The commit then covers the letters together with the levels stored while
        // toggling.
        for (const QString& id : StoredLetterRights()) {
            QLineEdit* e = letterEdits.value(id);
            rights.SetRightText(id, e ? e->text() : QString());
        }
        rights.CommitRights();
    } catch (...) {
        // The administrator flag must come back on failure too, or the logged administrator would
        // go on working without his rights.
        core::g().IsAdministrator = keptAdministrator_;
        throw;
    }
    core::g().IsAdministrator = keptAdministrator_;
    RefreshRightsCatalogue();
    core::g().FormCommand.clear();
}

void TfmUserPrawa::done(int r) {
    try {
        // A database error is reported and the dialog still closes; any other exception passes on
        // and QDialog::done is not reached.
        Zamknij();
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
    QDialog::done(r);
}

// ---- the copy dialog ----

TfmWyborUser::TfmWyborUser(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmWyborUser"));
    setWindowTitle(QStringLiteral("Wykaz operatorow"));
    // Has to exist before the grid is bound below, because holders() dereferences it. The first
    // argument selects profiles when a profile is being edited, and the second is the id of the
    // holder receiving the rights.
    holders_ = std::make_unique<core::OtherHolders>(core::g().RightsHolderKind == 2, core::g().UserId);
    auto* lay = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Czyje prawa skopiować  "), this);
    lay->addWidget(title);
    grid = new widgets::DBGrid(this);
    grid->setReadOnly(true);
    grid->setDataSet(&holders());
    lay->addWidget(grid, 1);
    btnSkopiuj = widgets::button(this, QStringLiteral("&Skopiuj prawa"), "btnSkopiuj");
    connect(btnSkopiuj, &QPushButton::clicked, this, &TfmWyborUser::SkopiujPrawa);
    lay->addWidget(btnSkopiuj);
}

TfmWyborUser::~TfmWyborUser() {
    // The grid is a child widget and is destroyed after this body, so it is detached before the
    // dataset it shows goes away.
    grid->setDataSet(nullptr);
    holders_.reset();
}

data::DataSet& TfmWyborUser::holders() {
    return holders_->dataSet();
}

// With no row selected nothing is copied, yet the dialog closes. Otherwise the rights come from
// the selected holder, and KopiujPrawa reloads the display afterwards.
void TfmWyborUser::SkopiujPrawa() {
    if (holders().recNo() >= 0)
        core::DM().CopyRightsFrom(static_cast<int>(holders().value(QStringLiteral("IDUZ")).toInt()));
    accept();
}

} // namespace admin
