/*
 * Lists the turnovers of shop accounts for a date range above the registers of the current
 * account, and prints statements for the rows the user has marked. One TurnoverList feeds both
 * grids: Reopen loads it from the two date fields, and a change of the current account loads the
 * registers below. Marks live in the accounts data set itself, so the toggling, the row colour,
 * the counter and the printing share one state. The first load waits for the first show event.
 */
#include "trade/windows/fSklepy762.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace trade {

namespace {

core::SingleWindow<TfmSklepy762>& theTfmSklepy762() {
    static core::SingleWindow<TfmSklepy762> w(core::SingleWindowOptions{
        .mdiChild = true, .maximized = false, .maximizeWhenActivated = false, .activated = {}});
    return w;
}

} // namespace

TfmSklepy762* TfmSklepy762::instance() {
    return theTfmSklepy762().instance();
}

void TfmSklepy762::Pokaz() {
    theTfmSklepy762().show([] { return new TfmSklepy762; });
}

TfmSklepy762::TfmSklepy762() : list_(core::dmBazaFB().IBDatabaseZORV()) {
    setObjectName(QStringLiteral("fmSklepy762"));
    setWindowTitle(QStringLiteral("Sklepy firmowe"));
    auto* main = new QVBoxLayout(this);

    auto* dates = new QHBoxLayout;
    main->addLayout(dates);
    dates->addWidget(new QLabel(QStringLiteral("Od dnia"), this));
    from_ = widgets::dateEdit(this, "od_dnia");
    dates->addWidget(from_);
    dates->addWidget(new QLabel(QStringLiteral("Do dnia"), this));
    to_ = widgets::dateEdit(this, "do_dnia");
    dates->addWidget(to_);
    dates->addStretch();
    // The range starts as the active period: one month on from its start, less a day. A start of 1
    // February 2023 goes to 1 March and back to 28 February.
    const QDate first = core::PeriodStartDate(core::ActivePeriod());
    from_->setDate(first);
    to_->setDate(first.addMonths(1).addDays(-1));
    for (widgets::DateEdit* e : {from_, to_}) {
        // The signal also comes when the field merely loses focus, so the modified flag limits the
        // reload to a date the user has typed. The flag is cleared before Reopen so that leaving
        // the field later does not load again.
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            if (e->isModified()) {
                e->setModified(false);
                Reopen();
            }
        });
        // Return reloads even when neither date was edited, so it also serves as a refresh.
        connect(e, &QLineEdit::returnPressed, this, [this] { Reopen(); });
    }

    main->addWidget(new QLabel(QStringLiteral("Pozycje zaznaczamy klikając myszą z wciśniętym Ctrl "), this));
    auto* split = new QSplitter(Qt::Vertical, this);
    grid1_ = new widgets::DBGrid(split);
    grid1_->setObjectName(QStringLiteral("XDBGrid1"));
    grid1_->setReadOnly(true);
    grid1_->setDataSet(&list_.Accounts());
    // The filter goes on both objects because key presses reach the view itself while mouse
    // presses reach its viewport.
    grid1_->view()->installEventFilter(this);
    grid1_->view()->viewport()->installEventFilter(this);
    // Marked rows stand out.
    grid1_->model()->setRowTextColor(
        [](const data::DataSet& ds, int row) { return ds.isMarkedAt(row) ? QColor(Qt::blue) : QColor(); });
    grid2_ = new widgets::DBGrid(split);
    grid2_->setObjectName(QStringLiteral("XDBGrid2"));
    grid2_->setReadOnly(true);
    grid2_->setDataSet(&list_.Registers());
    main->addWidget(split, 1);
    // The registers are opened before the labels are refreshed, so both describe the account just
    // reached.
    connect(&list_.Accounts(), &data::DataSet::currentChanged, this, [this] {
        list_.OpenRegistersOfCurrent();
        showCurrent();
    });

    auto* bottom = new QHBoxLayout;
    main->addLayout(bottom);
    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    bottom->addWidget(label1_);
    label2_ = new QLabel(this);
    label2_->setObjectName(QStringLiteral("Label2"));
    bottom->addWidget(label2_);
    bottom->addStretch();
    QPushButton* print = widgets::button(this, QStringLiteral("Wydruk zaznaczonych pozycji"), "Button1");
    connect(print, &QPushButton::clicked, this, [this] { PrintMarked(); });
    bottom->addWidget(print);
    QPushButton* exit = widgets::button(this, QStringLiteral("&Wyjście"), "BBtnClose");
    connect(exit, &QPushButton::clicked, this, [this] { close(); });
    bottom->addWidget(exit);
}

TfmSklepy762::~TfmSklepy762() = default;

void TfmSklepy762::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Show events can repeat in a window's life, for instance after it was minimised. The flag
    // keeps a later one from reloading the lists.
    if (shown_) return;
    shown_ = true;
    Reopen();
}

void TfmSklepy762::closeEvent(QCloseEvent* e) {
    list_.Close();
    QWidget::closeEvent(e);
}

void TfmSklepy762::Reopen() {
    list_.Open(from_->date(), to_->date(), core::GetActiveYear());
    showCurrent();
}

void TfmSklepy762::showCurrent() {
    label1_->setText(list_.CurrentShopLabel());
    // A closed accounts set is not asked for its marks and simply counts as 0.
    label2_->setText(QString::number(list_.Accounts().active() ? list_.Accounts().markedCount() : 0) +
                     QStringLiteral(" poz."));
}

// Works on the data set's current row, so a caller acting on another row must move there first. A
// closed or empty set is left alone.
void TfmSklepy762::toggleMark() {
    data::DataSet& ds = list_.Accounts();
    if (!ds.active() || ds.isEmpty()) return;
    ds.setMarked(!ds.isMarked());
    showCurrent();
}

bool TfmSklepy762::eventFilter(QObject* watched, QEvent* e) {
    // Ctrl with a click, or the space bar, marks a row or takes its mark off.
    if (watched == grid1_->view()->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->modifiers() & Qt::ControlModifier) {
            const QModelIndex at = grid1_->view()->indexAt(me->position().toPoint());
            if (at.isValid()) {
                // The view and the data set are both brought to the clicked row before the toggle,
                // or the mark would land on the previously current row.
                grid1_->view()->setCurrentIndex(at);
                list_.Accounts().moveTo(at.row());
                toggleMark();
            }
            // The event ends here even when the click hit no row, so the view does not apply its
            // own Ctrl selection.
            return true;
        }
        // An ordinary click still goes to the view. The refresh is queued so that it runs after
        // the view has handled the press and the current row has changed.
        QTimer::singleShot(0, this, [this] { showCurrent(); });
    }
    if (watched == grid1_->view() && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space) {
        toggleMark();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void TfmSklepy762::PrintMarked() {
    // The marked rows are collected before the controls are disabled, and printing works from that
    // list. With no marks nothing is printed.
    const QList<shops::ShopTurnover> rows = list_.marked();
    if (rows.isEmpty()) return;
    list_.Accounts().disableControls();
    shops::PrintStatements(core::dmBazaFB().IBDatabaseZORV(), rows, core::g().UserLogin, from_->date(),
                           to_->date(), QDateTime::currentDateTime());
    list_.Accounts().enableControls();
}

} // namespace trade
