/*
 * Collects on one form which invoices are to be archived or brought back, and hands that choice to
 * the archive functions. Both commands ask for confirmation, read the form through choice(), let
 * the user complete it from pick lists and stop at the first refusal. The lists hand their picks
 * back through the shared ChosenValues of dmBazaFB, so these are read straight after the dialog.
 * Bringing invoices back takes its period from a separate question, passed through the date range
 * in Globals, and not from the invoice dates on the form.
 */
#include "payments/windows/fFaDoArch.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "payments/ReadList.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"
#include "ui/fGetDaty.h"
#include "ui/fNewWybZlisty.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace payments {

namespace {

core::SingleWindow<TfmFaDoArch>& theTfmFaDoArch() {
    // The options count only on the first call, when the static is built: an MDI child that is not
    // maximised, either on opening or on activation.
    static core::SingleWindow<TfmFaDoArch> w(core::SingleWindowOptions{
        .mdiChild = true, .maximized = false, .maximizeWhenActivated = false, .activated = {}});
    return w;
}

// The parent is also the context of the connection, so the handler, which captures the window, is
// disconnected when that window is destroyed.
template <class F>
QPushButton* pushButtonFFaDoArch(QWidget* parent, const QString& caption, const char* name, F clicked) {
    QPushButton* b = widgets::button(parent, caption, name);
    QObject::connect(b, &QPushButton::clicked, parent, clicked);
    return b;
}

// Turns the picked texts into numbers, keeping their order. A text that is not a whole number is
// skipped: "12 " gives 12, while "A1" or an empty text gives nothing.
QList<int> chosenNumbersFFaDoArch() {
    QList<int> out;
    for (const QString& v : core::dmBazaFB().ChosenValues) {
        bool ok = false;
        const int n = v.trimmed().toInt(&ok);
        if (ok) out << n;
    }
    return out;
}

// The multi-select over an opened list; the chosen numbers when confirmed.
bool chooseFrom(ReadList& list, bool opened, const QString& caption, const QString& field,
                QList<int>& chosen) {
    // A list that did not open counts as a refusal, so the calling command ends.
    if (!opened) return false;
    const bool confirmed = ui::ChooseManyUnder(list.dataSet(), caption, field);
    // After a cancel the result is emptied and ChosenValues is not read, so picks left from an
    // earlier dialog cannot slip in.
    chosen = confirmed ? chosenNumbersFFaDoArch() : QList<int>();
    return confirmed;
}

} // namespace

TfmFaDoArch* TfmFaDoArch::instance() {
    return theTfmFaDoArch().instance();
}

void TfmFaDoArch::pokaz() {
    theTfmFaDoArch().show([] { return new TfmFaDoArch; });
}

TfmFaDoArch::TfmFaDoArch() {
    setObjectName(QStringLiteral("fmFaDoArch"));
    setWindowTitle(QStringLiteral("ARCHIWOWANIE FAKTUR"));
    // The defaults depend on the year alone, taken from the first four characters of the active
    // period: a period beginning "2024" gives 2024.
    const archive::ArchiveChoice defaults =
        archive::DefaultArchiveChoice(core::ActivePeriod().left(4).toInt());
    auto* main = new QVBoxLayout(this);
    // The position of the checked button becomes ArchiveChoice::side: 0 for purchases, 1 for
    // sales, which is preset.
    rgtfTyp_ = widgets::radioBox(this, QString(), "RGTFTyp",
                                 {QStringLiteral("Faktury zakupu"), QStringLiteral("Faktury sprzedaży")}, 1,
                                 Qt::Horizontal);
    main->addWidget(widgets::boxOf(rgtfTyp_));
    auto* dates = new QGridLayout;
    main->addLayout(dates);
    dates->addWidget(new QLabel(QStringLiteral("Wysłać faktury wystawione w okresie"), this), 0, 0);
    dateEdit1_ = widgets::dateEdit(this, "DateEdit1");
    dateEdit2_ = widgets::dateEdit(this, "DateEdit2");
    dateEdit1_->setDate(defaults.from);
    dateEdit2_->setDate(defaults.to);
    dates->addWidget(dateEdit1_, 0, 1);
    dates->addWidget(dateEdit2_, 0, 2);
    dates->addWidget(new QLabel(QStringLiteral("Uwzględnić zapłaty do dnia"), this), 1, 0);
    edDataZapl_ = widgets::dateEdit(this, "edDataZapl");
    edDataZapl_->setDate(defaults.paidUpTo);
    dates->addWidget(edDataZapl_, 1, 1);
    for (QWidget* w : {static_cast<QWidget*>(dateEdit1_), static_cast<QWidget*>(edDataZapl_)})
        w->installEventFilter(this);

    // The order of the captions matters, because the position is stored as the contractor choice:
    // 0 all, 1 a range, 2 a list, 3 a condition. pickContractors() tests for 2 and both commands
    // test for 3, so a reordered caption needs those tests changed too.
    rg2_ = widgets::radioBox(this, QString(), "RG2",
                             {QStringLiteral("Wszyscy kontrahenci"), QStringLiteral("Wybrani z zakresu"),
                              QStringLiteral("Wybrani z listy"), QStringLiteral("Warunek")},
                             0);
    main->addWidget(widgets::boxOf(rg2_));
    auto* range = new QHBoxLayout;
    edK1_ = widgets::lineEdit(this, QStringLiteral("0"), "edK1");
    edK2_ = widgets::lineEdit(this, QStringLiteral("0"), "edK2");
    edK1_->installEventFilter(this);
    range->addWidget(edK1_);
    range->addWidget(edK2_);
    main->addLayout(range);
    edWarunek_ = widgets::lineEdit(this, QString(), "edWarunek");
    main->addWidget(edWarunek_);
    auto rangeShown = [this](int id) {
        edK1_->setVisible(id == 1);
        edK2_->setVisible(id == 1);
    };
    // idClicked comes only from a user's click, so the preset choice has to be applied by hand;
    // without this call the range fields would be visible at the start.
    rangeShown(0);
    connect(rg2_, &QButtonGroup::idClicked, this, rangeShown);

    rgtf_ = widgets::radioBox(this, QStringLiteral("Typy faktur"), "RGTF",
                              {QStringLiteral("Tylko zapłacone"), QStringLiteral("Wszystkie faktury")}, 0);
    main->addWidget(widgets::boxOf(rgtf_));
    rg3_ = widgets::radioBox(this, QStringLiteral("Z jakich rejestrów faktury"), "RG3",
                             {QStringLiteral("Wszystkie rejestry"), QStringLiteral("Wybrane z listy")}, 0);
    main->addWidget(widgets::boxOf(rg3_));
    lbKod_ = new QLabel(this);
    lbKod_->setObjectName(QStringLiteral("lbKod"));
    main->addWidget(lbKod_);

    auto* buttons = new QHBoxLayout;
    btnStart_ = pushButtonFFaDoArch(this, QStringLiteral("Rozpocznij archiwowanie faktur"), "btnStart",
                                    [this] { StartArchiving(); });
    btnPowrot_ = pushButtonFFaDoArch(this, QStringLiteral("Powrót faktur z archiwum"), "BitBtn1",
                                     [this] { ReturnFromArchive(); });
    // The administrator flag is read once, when the window is built.
    btnPowrot_->setVisible(core::g().IsAdministrator);
    btnWyjscie_ = pushButtonFFaDoArch(this, QStringLiteral("&Wyjscie"), "btnWyjscie", [this] { close(); });
    buttons->addWidget(btnStart_);
    buttons->addWidget(btnPowrot_);
    buttons->addWidget(btnWyjscie_);
    main->addLayout(buttons);
    main->addStretch();
}

TfmFaDoArch::~TfmFaDoArch() = default;

// Copies the form as it stands, without checking it. Code fields that are not whole numbers become
// 0, so " 15 " gives 15 and "abc" gives 0. The picked codes and registers are not filled here but
// by pickContractors() and pickRegisters().
archive::ArchiveChoice TfmFaDoArch::choice() const {
    archive::ArchiveChoice c;
    c.side = widgets::checkedIndex(rgtfTyp_);
    c.from = dateEdit1_->date();
    c.to = dateEdit2_->date();
    c.paidUpTo = edDataZapl_->date();
    c.contractors = widgets::checkedIndex(rg2_);
    c.codeFrom = edK1_->text().trimmed().toInt();
    c.codeTo = edK2_->text().trimmed().toInt();
    c.condition = edWarunek_->text();
    c.paidOnly = widgets::checkedIndex(rgtf_) == 0;
    c.chosenRegisters = widgets::checkedIndex(rg3_) == 1;
    return c;
}

// Asks only when the list was chosen; otherwise it returns true at once and leaves the codes
// alone.
bool TfmFaDoArch::pickContractors(archive::ArchiveChoice& c) {
    if (c.contractors != 2) return true;
    ReadList list;
    return chooseFrom(list, archive::OpenContractorChoice(list),
                      QStringLiteral("Dokonaj wyboru kontrahentów"), QStringLiteral("KOD"), c.codes);
}

bool TfmFaDoArch::pickRegisters(archive::ArchiveChoice& c) {
    if (!c.chosenRegisters) return true;
    ReadList list;
    // The registers offered depend on the side, so the choice must already have been read from the
    // form. The list is opened while the arguments are evaluated, before chooseFrom() uses it
    // through the reference.
    return chooseFrom(list, archive::OpenRegisterChoice(list, c.side),
                      QStringLiteral("Dokonaj wyboru rejestrów"), QStringLiteral("REJ"), c.registers);
}

void TfmFaDoArch::setButtonsEnabled(bool on) {
    for (QPushButton* b : {btnStart_, btnPowrot_, btnWyjscie_})
        b->setEnabled(on);
}

// The steps run from the cheapest refusal to the real work, so nothing has been moved if the user
// backs out at any question.
void TfmFaDoArch::StartArchiving() {
    if (!core::interaction().confirm(QStringLiteral("Czy napewno chcesz przenieść faktury do archiwum")))
        return;
    archive::ArchiveChoice c = choice();
    // A condition was asked for but left blank; the command ends here and the archive never
    // receives an empty condition.
    if (c.contractors == 3 && c.condition.trimmed().isEmpty()) return;
    // The registers are not asked for once the contractors have been cancelled.
    if (!pickContractors(c) || !pickRegisters(c)) return;
    // The progress callback below processes events, so a click could otherwise start a second run
    // or close the window during this one.
    setButtonsEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The callback shows the code in progress. Events are processed after each change so that the
    // label is repainted while this call still occupies the thread.
    archive::RunArchive(c, core::UsesForeignCurrencies(), [this](int code) {
        lbKod_->setText(QStringLiteral("KOD: ") + QString::number(code));
        core::interaction().processEvents();
    });
    QApplication::restoreOverrideCursor();
    setButtonsEnabled(true);
}

void TfmFaDoArch::ReturnFromArchive() {
    if (!core::interaction().confirm(QStringLiteral("Czy napewno chcesz powrotu faktur z archiwum "))) return;
    core::Globals& g = core::g();
    // Today is set at both ends before the question, so that a range left by another window is not
    // offered; AskPeriod() leaves its answer in the same two fields.
    g.RangeDateFrom = QDate::currentDate();
    g.RangeDateTo = QDate::currentDate();
    if (!ui::AskPeriod()) return;
    archive::ArchiveChoice c = choice();
    if (c.contractors == 3 && c.condition.trimmed().isEmpty()) return;
    if (!pickContractors(c)) return;
    // The period is passed separately from the choice, which still carries the dates of the form.
    archive::ReturnFromArchive(c, g.RangeDateFrom, g.RangeDateTo);
}

// Enter moves the focus on, for example from edK1_ to edK2_, and is consumed so that the field
// does not handle it as well. Only the fields that had this filter installed in the constructor
// arrive here.
bool TfmFaDoArch::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (o == edK1_) {
                edK2_->setFocus();
                return true;
            }
            if (o == dateEdit1_ || o == edDataZapl_) {
                dateEdit2_->setFocus();
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace payments
