/*
 * Lists invoices with their tax-point dates and approves or revokes those dates, singly or for a
 * chosen set. Three radio groups and two dates are packed by choice() into a PopListChoice, from
 * which PopListStatement builds the query that OpenList shows in the grid. The approval filter
 * doubles as the mode: on the unapproved list the buttons approve, on the approved list they
 * revoke, and on the full list they are disabled. Both actions write through SetPopApproval and
 * reopen the list afterwards. The active register, the active period and the date typed by the
 * user pass through shared globals.
 */
#include "vat/windows/fZatwDoPop.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/NamedWidgets.h"
#include "ui/alert.h"
#include "ui/fGetDaty.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fWyborL.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vat {

using namespace taxpoint;

namespace {

// Qt reports the main Enter key and the keypad one as different keys, so both are tested. The type
// test has to come first, since the cast to QKeyEvent is valid only for key events.
bool isEnterKey(QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

const QString kDateQuestion = QStringLiteral("DATA POP ? ");

} // namespace

void TfmZatwDoPop::Pokaz() {
    TfmZatwDoPop w;
    w.setWindowState(w.windowState() | Qt::WindowMaximized);
    core::interaction().execModal(w);
}

TfmZatwDoPop::TfmZatwDoPop() : list_(core::dmBazaFB().IBDatabaseZORV()) {
    setObjectName(QStringLiteral("TfmZatwDoPop"));
    setWindowTitle(QStringLiteral("Zatwierdzanie daty POP"));
    auto* main = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    main->addLayout(top);

    auto* reg = new QVBoxLayout;
    sbtnRej_ = widgets::button(this, QStringLiteral("&REJ"), "SbtnRej");
    sbtnRej_->setToolTip(QStringLiteral("Zmiana rejestru"));
    lbRej_ = new QLabel(this);
    lbRej_->setObjectName(QStringLiteral("lbRej"));
    reg->addWidget(sbtnRej_);
    reg->addWidget(lbRej_);
    top->addLayout(reg);

    // The positions of the three radio groups are cast to PeriodFilter, DocumentFilter and
    // ApprovalFilter, so the captions have to keep the order of those enums.
    rgOkres_ = widgets::radioBox(
        this, QString(), "RgOKres",
        {QStringLiteral("Aktywny miesiąc"), QStringLiteral("Data Faktury"), QStringLiteral("Data POP")}, 0);
    top->addWidget(widgets::boxOf(rgOkres_));
    auto* dates = new QVBoxLayout;
    auto* odRow = new QHBoxLayout;
    odRow->addWidget(new QLabel(QStringLiteral("Od"), this));
    edOdDnia_ = widgets::dateEdit(this, "edOdDnia");
    odRow->addWidget(edOdDnia_);
    auto* doRow = new QHBoxLayout;
    doRow->addWidget(new QLabel(QStringLiteral("Do"), this));
    edDoDnia_ = widgets::dateEdit(this, "edDoDnia");
    doRow->addWidget(edDoDnia_);
    dates->addLayout(odRow);
    dates->addLayout(doRow);
    top->addLayout(dates);
    rgFaktury_ = widgets::radioBox(
        this, QString(), "RgFaktury",
        {QStringLiteral("Wszystko"), QStringLiteral("Faktury VAT"), QStringLiteral("Korekty VAT")}, 0);
    top->addWidget(widgets::boxOf(rgFaktury_));
    rgZatw_ = widgets::radioBox(
        this, QString(), "RgZatw",
        {QStringLiteral("Wszystko"), QStringLiteral("Niezatwierdzone"), QStringLiteral("Zatwierdzone")}, 0);
    top->addWidget(widgets::boxOf(rgZatw_));

    auto* buttons = new QVBoxLayout;
    btn1_ = widgets::button(this, QStringLiteral("Zatwierdź 1 fakturę"), "btn1");
    btn2_ = widgets::button(this, QStringLiteral("Zatwierdź faktury z listy"), "btn2");
    auto* exit = widgets::button(this, QStringLiteral("&Wyjście"), "BitBtn1");
    buttons->addWidget(btn1_);
    buttons->addWidget(btn2_);
    buttons->addWidget(exit);
    top->addLayout(buttons);
    top->addStretch();

    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("XDBGrid1"));
    grid_->setDataSet(&list_.dataSet());
    // Approved rows, with ZATW_POP equal to 1, turn green. An invalid QColor stands for no colour
    // of its own, and the index test covers a dataset that lacks the column.
    grid_->model()->setRowBackground([](const data::DataSet& ds, int row) {
        const int field = ds.fieldIndex(QStringLiteral("ZATW_POP"));
        if (field < 0 || ds.valueAt(row, field).toInt() != 1) return QColor();
        return QColor(Qt::green);
    });
    main->addWidget(grid_, 1);
    info_ = new QLabel(this);
    info_->setObjectName(QStringLiteral("lbInfo"));
    main->addWidget(info_);

    connect(sbtnRej_, &QPushButton::clicked, this, [this] { changeRegister(); });
    // idClicked comes from user clicks and not from buttons ticked in code, so the first opening
    // needs the explicit call at the end of the constructor.
    for (QButtonGroup* g : {rgOkres_, rgFaktury_, rgZatw_})
        connect(g, &QButtonGroup::idClicked, this, [this] { filtersChanged(); });
    connect(btn1_, &QPushButton::clicked, this, [this] { ApproveOne(); });
    connect(btn2_, &QPushButton::clicked, this, [this] { ApproveList(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    edOdDnia_->installEventFilter(this);
    edDoDnia_->installEventFilter(this);
    grid_->view()->installEventFilter(this);

    // The dates have to be set before filtersChanged, because that call opens the list with the
    // values then in the window.
    const QString month = core::g().ActiveMonth;
    edOdDnia_->setDate(core::PeriodFirstDate(month));
    edDoDnia_->setDate(core::PeriodLastDate(month));
    showRegister();
    filtersChanged();
}

TfmZatwDoPop::~TfmZatwDoPop() = default;

ApprovalFilter TfmZatwDoPop::approvalFilter() const {
    return static_cast<ApprovalFilter>(widgets::checkedIndex(rgZatw_));
}

PopListChoice TfmZatwDoPop::choice() const {
    PopListChoice c;
    c.registerNo = core::g().ActiveRegister.trimmed().toInt();
    c.period = static_cast<PeriodFilter>(widgets::checkedIndex(rgOkres_));
    c.documents = static_cast<DocumentFilter>(widgets::checkedIndex(rgFaktury_));
    c.approval = approvalFilter();
    c.from = edOdDnia_->date();
    c.to = edDoDnia_->date();
    c.activePeriod = core::ActivePeriod();
    return c;
}

void TfmZatwDoPop::showRegister() {
    const QString rej = core::g().ActiveRegister.trimmed();
    lbRej_->setText(rej + QStringLiteral("  ") + core::RegisterName(rej.toInt()).trimmed());
}

void TfmZatwDoPop::changeRegister() {
    if (ui::ChooseRegister(QStringLiteral("S")) == -1) return;
    showRegister();
    OpenList();
}

void TfmZatwDoPop::filtersChanged() {
    switch (approvalFilter()) {
    case ApprovalFilter::NotApproved:
        btn1_->setText(QStringLiteral("Zatwierdź 1 fakturę"));
        btn2_->setText(QStringLiteral("Zatwierdź faktury z listy"));
        btn2_->setToolTip(QStringLiteral("Można użyć gdy DATA_POP=DATA_FAKTURY"));
        break;
    case ApprovalFilter::Approved:
        btn1_->setText(QStringLiteral("Odwołaj zatwierdzenie 1 faktury"));
        btn2_->setText(QStringLiteral("Odwołaj zatwierdzenie faktur z listy"));
        btn2_->setToolTip(QString());
        break;
    // Captions stay as they were, because both buttons are disabled below for this filter.
    case ApprovalFilter::All:
        break;
    }
    const bool enabled = approvalFilter() != ApprovalFilter::All;
    btn1_->setEnabled(enabled);
    btn2_->setEnabled(enabled);
    OpenList();
}

void TfmZatwDoPop::OpenList(int package) {
    list_.Open(PopListStatement(choice()), package);
    grid_->columnsChanged();
}

bool TfmZatwDoPop::eventFilter(QObject* o, QEvent* e) {
    // Enter leads from the first date to the second, then reopens the list, and in the grid acts
    // on the current row. Returning true consumes the key; passed on, it could reach QDialog,
    // which answers Enter by pressing its default button.
    if (isEnterKey(e)) {
        if (o == edOdDnia_) {
            edDoDnia_->setFocus();
            return true;
        }
        if (o == edDoDnia_) {
            OpenList();
            return true;
        }
        if (o == grid_->view()) {
            ApproveOne();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfmZatwDoPop::ApproveOne() {
    const ApprovalFilter filter = approvalFilter();
    // Needed although the buttons are disabled for this filter: Enter in the grid calls this
    // method directly.
    if (filter == ApprovalFilter::All) return;
    data::DataSet& ds = list_.dataSet();
    if (!ds.active() || ds.isEmpty()) return;
    const int package = static_cast<int>(ds.value(QStringLiteral("NR_PACZKI")).toInt());
    // The row's own flag is checked against the filter, so an approved row is not approved again
    // and an unapproved one is not revoked.
    const bool approved = ds.value(QStringLiteral("ZATW_POP")).toInt() == 1;
    // Takes the first four characters as the year; a period written as 202305 would give 2023.
    const QString year = core::ActivePeriod().left(4);
    const int rej = core::g().ActiveRegister.trimmed().toInt();
    if (filter == ApprovalFilter::NotApproved) {
        if (approved) return;
        const QDate pop = ds.value(QStringLiteral("DATA_POP")).toDate();
        core::Globals& g = core::g();
        g.InfoMessage = kDateQuestion;
        // RangeDateFrom carries the proposed date into the dialog and the answer back out.
        // ZeroDate replaces a missing DATA_POP, so a date left from earlier use is not proposed.
        g.RangeDateFrom = pop.isValid() ? pop : core::ZeroDate();
        if (!ui::AskDate()) return;
        SetPopApproval(true, {package}, PopDateMode::GivenDate, g.RangeDateFrom, rej, year);
    } else {
        if (!approved) return;
        if (!core::interaction().confirm(QStringLiteral("Odwołać zatwierdzenie do POP"))) return;
        SetPopApproval(false, {package}, PopDateMode::GivenDate,
                       ds.value(QStringLiteral("DATA_POP")).toDate(), rej, year);
    }
    OpenList(package);
}

void TfmZatwDoPop::ApproveList() {
    const ApprovalFilter filter = approvalFilter();
    if (filter == ApprovalFilter::All) return;
    core::TdmBazaFB& dm = core::dmBazaFB();
    QList<int> packages;
    {
        // A second list is opened so that choosing does not disturb the one in the grid. The block
        // ends its life before anything is written.
        PopList choices(dm.IBDatabaseZORV());
        if (!choices.Open(PopListStatement(choice(), false))) return;
        dm.ChosenValues.clear();
        if (!ui::ChooseManyUnder(choices.dataSet(), QStringLiteral("Dokonaj wyboru"),
                                 QStringLiteral("NR_PACZKI"), QStringLiteral("QUERYLISTA")))
            return;
        for (const QString& v : dm.ChosenValues) {
            bool ok = false;
            const int package = v.trimmed().toInt(&ok);
            if (ok) packages << package;
        }
        dm.ChosenValues.clear();
    }
    if (packages.isEmpty()) return;
    core::Globals& g = core::g();
    PopDateMode mode = PopDateMode::InvoiceDate;
    const bool approve = filter == ApprovalFilter::NotApproved;
    if (approve) {
        const int answer =
            ui::ShowAlert(0, 0, QStringLiteral("Twój wybór "), QStringLiteral("Co wybierasz ?"),
                          {QStringLiteral(" &1 DATA POP=DATA FAKTURY"),
                           QStringLiteral(" &2 DATA POP= Wpisana przez operatora")},
                          0);
        // Position 1 asks for a date; any other answer keeps InvoiceDate, and the confirmation
        // below still follows.
        if (answer == 1) {
            mode = PopDateMode::GivenDate;
            // A date from 2000 onwards is kept as the proposal, so the last one used comes up
            // again. An invalid or older one gives way to the invoice date of the current grid
            // row: 1999-12-31 is replaced, 2000-01-01 is kept.
            if (!g.RangeDateFrom.isValid() || g.RangeDateFrom < QDate(2000, 1, 1)) {
                data::DataSet& ds = list_.dataSet();
                if (ds.active() && !ds.isEmpty())
                    g.RangeDateFrom = ds.value(QStringLiteral("DATA_FAKTURY")).toDate();
            }
            g.InfoMessage = kDateQuestion;
            if (!ui::AskDate()) {
                OpenList();
                return;
            }
        }
        if (!core::interaction().confirm(QStringLiteral("Zatwierdzić wybrane faktury ?"))) {
            OpenList();
            return;
        }
    } else if (!core::interaction().confirm(QStringLiteral("Odwołać zatwierdzenie wybranych faktur"))) {
        OpenList();
        return;
    }
    info_->setText(QString::number(packages.size()));
    // One call serves both directions, with approve false for revoking. The date was asked for
    // only in GivenDate mode; otherwise the global is passed as it stands.
    SetPopApproval(approve, packages, mode, g.RangeDateFrom, core::g().ActiveRegister.trimmed().toInt(),
                   core::ActivePeriod().left(4));
    info_->clear();
    OpenList();
}

} // namespace vat
