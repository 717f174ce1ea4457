// The window "Inicjowanie tabel": the structure check piece by piece.
#include "admin/windows/fInicjujTabele.h"

#include "admin/StructureCheck.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/MainFrame.h"
#include "ui/FDoWyboru.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace admin {

namespace {

// A window of its own beside the main window, one at a time.
core::SingleWindow<TfmInicjujTabele>& theTfmInicjujTabele() {
    // A function-local static, so the holder is built on the first call and each caller in this
    // file gets the same one. The mdiChild option is switched off here, which keeps the window out
    // of the main window's child area.
    static core::SingleWindow<TfmInicjujTabele> w({.mdiChild = false});
    return w;
}

// ActiveMonth holds the month in two digits followed by the year in four, so characters 2 to 5 are
// the year: "122024" gives "2024". A shorter value gives a shorter or empty text, which toInt()
// turns into a small number or 0.
QString activeYearText() {
    return core::g().ActiveMonth.mid(2, 4);
}

// The tables ticked in the picker; the context tells the shared list which check asks.
QStringList pickTables(const QStringList& offered) {
    QStringList chosen;
    // The context is a global, so it is set just before the picker opens and cleared right after
    // it returns; left in place, it would still name this check when another list is opened.
    core::g().ChoiceContext = QStringLiteral("SPRTABELE");
    ui::PickManyFromList(offered, chosen, QStringLiteral("Sprawdzanie tabel"));
    core::g().ChoiceContext.clear();
    return chosen;
}

} // namespace

// Qt::Window makes this a top-level window even when a parent is given; the parent still owns it.
// Closing it deletes the object, so a pointer from Pokaz must not be kept beyond that.
TfmInicjujTabele::TfmInicjujTabele(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("TfmInicjujTabele"));
    setWindowTitle(QStringLiteral("Inicjowanie tabel"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* lay = new QVBoxLayout(this);
    // Takes the member pointer by reference, so one call creates the box, stores it in the member
    // and adds it to the layout in call order.
    auto box = [&](QCheckBox*& cb, const char* name, const QString& text) {
        cb = new QCheckBox(text, this);
        cb->setObjectName(QLatin1String(name));
        lay->addWidget(cb);
    };
    box(CB1, "CB1", QStringLiteral("Tabele "));
    box(CB2, "CB2", QStringLiteral("Tabele roczne"));
    box(CB4, "CB4", QStringLiteral("Tabele pomocnicze"));
    // The slot is a pointer to a member function and "this" is the receiver, so the connection
    // ends with the window.
    auto button = [&](QPushButton*& b, const char* name, const QString& text,
                      void (TfmInicjujTabele::*slot)()) {
        b = widgets::button(this, text, name);
        connect(b, &QPushButton::clicked, this, slot);
        lay->addWidget(b);
    };
    button(BitBtn4, "BitBtn4", QStringLiteral("Sprawdź wszystko (1+2+3)"), &TfmInicjujTabele::BitBtn4Click);
    button(BitBtn1, "BitBtn1", QStringLiteral("1.Sprawdź strukture tabel          "),
           &TfmInicjujTabele::BitBtn1Click);
    button(BitBtn3, "BitBtn3", QStringLiteral("2. Sprawdź procedury składowane"),
           &TfmInicjujTabele::BitBtn3Click);
    button(BitBtn2, "BitBtn2", QStringLiteral("3. Wykasuj procedury tymczasowe"),
           &TfmInicjujTabele::BitBtn2Click);
    button(BitBtn5, "BitBtn5",
           QStringLiteral("Sprawdź strukture tabel rocznych i procedur od roku ... do roku ..."),
           &TfmInicjujTabele::BitBtn5Click);
    button(BitBtn6, "BitBtn6", QStringLiteral("Usuń triggery i procedury składowane z roku (i starsze)"),
           &TfmInicjujTabele::BitBtn6Click);
}

TfmInicjujTabele* TfmInicjujTabele::Pokaz(QWidget* parent) {
    // The parent is used only by the factory; when the window is already open, the parent passed
    // in has no effect.
    return theTfmInicjujTabele().show([parent] { return new TfmInicjujTabele(parent); });
}

void TfmInicjujTabele::showEvent(QShowEvent* e) {
    FormShow();
    QWidget::showEvent(e);
}

void TfmInicjujTabele::FormShow() {
    // The constructor gives this box a text without a year. The year is filled in at show time, so
    // reopening the window after a change of the active month names the right one.
    CB2->setText(QStringLiteral("Tabele na rok ") + activeYearText());
}

void TfmInicjujTabele::BitBtn4Click() {
    // The only check button without a message of its own: CheckStructure ends by showing one.
    CheckStructure(core::dmBazaFB());
}

void TfmInicjujTabele::BitBtn1Click() {
    // An unticked box gives an empty list, not all tables. With nothing ticked CheckTables still
    // runs, and does the steps that don't depend on the boxes. Each box is cleared once it has
    // been read, so a second click does not repeat the same choice.
    const QStringList tables = CB1->isChecked() ? pickTables(OfferedTables()) : QStringList();
    CB1->setChecked(false);
    const QStringList yearTables =
        CB2->isChecked() ? pickTables(OfferedYearTables(activeYearText().toInt())) : QStringList();
    CB2->setChecked(false);
    const bool auxiliary = CB4->isChecked();
    CB4->setChecked(false);
    CheckTables(core::dmBazaFB(), tables, yearTables, auxiliary);
    core::interaction().message(QStringLiteral("Tabele przygotowane"));
}

void TfmInicjujTabele::BitBtn3Click() {
    CheckProcedures(core::dmBazaFB());
    core::interaction().message(QStringLiteral("Sprawdzone"));
}

void TfmInicjujTabele::BitBtn2Click() {
    DropTemporaryProcedures(core::dmBazaFB());
    core::interaction().message(QStringLiteral("Procedury tymczasowe usunięte"));
}

void TfmInicjujTabele::BitBtn5Click() {
    const QString y = activeYearText();
    // The proposed answer is the active year twice, such as "2024 2024". The first four characters
    // are the start year, and up to ten characters after them, trimmed, are the end year, so the
    // start year must come first and have four digits.
    const std::optional<QString> answer =
        core::interaction().inputBox(QStringLiteral("Sprawdzanie tabel i procedur"),
                                     QStringLiteral("Jakie lata sprawdzić ?"), y + u' ' + y);
    if (!answer) return;
    const int from = static_cast<int>(core::StrToIntSafe(answer->left(4)));
    const int to = static_cast<int>(core::StrToIntSafe(answer->mid(4, 10).trimmed()));
    // Both ends must lie within 2000 to 2030, checked before any table is touched.
    if (from < 2000 || from > 2030 || to < 2000 || to > 2030) {
        core::interaction().message(QStringLiteral("Zly rok"));
        return;
    }
    CheckYearRange(core::dmBazaFB(), from, to);
    core::interaction().message(QStringLiteral("Sprawdzone"));
}

void TfmInicjujTabele::BitBtn6Click() {
    const std::optional<QString> answer =
        core::interaction().inputBox(QStringLiteral("Wykasować triggery i procedury z roku"),
                                     QStringLiteral("Wykasować triggery i procedury z roku (i starsze)"),
                                     QString::number(activeYearText().toInt() - 1));
    if (!answer) return;
    const int year = static_cast<int>(core::StrToIntSafe(answer->left(4)));
    if (year < 2000 || year > 2050) {
        core::interaction().message(QStringLiteral("Zly rok"));
        return;
    }
    // The number goes back to text after the range check, so only four clean digits reach the
    // removal, whatever else was typed behind them.
    DropOldYearObjects(core::dmBazaFB(), QString::number(year));
    core::interaction().message(QStringLiteral("KONIEC"));
}

} // namespace admin

void OpenStructureCheckWindow(QWidget* parent) {
    admin::TfmInicjujTabele::Pokaz(parent);
}
