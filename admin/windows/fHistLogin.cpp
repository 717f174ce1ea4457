/*
 * Shows the login log or the blocked accounts in one grid, and lets an administrator delete log
 * entries or unblock an account. Both lists come through the single data set owned by history_:
 * Reload fills it by the mode of RG1 and the text of edWarunek, and the grid, sorting, printing
 * and export read it. Unblock works in the blocked mode and DeleteEntries in the other, and both
 * end in Reload once they have called the history. Without a connection the window still opens,
 * with the error in lbBlad.
 */
#include "admin/windows/fHistLogin.h"

#include "admin/logs/LoginHistory.h"
#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "export/windows/fNowyXLS.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridSort.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"
#include "printing/windows/fQryWydruk.h"
#include "ui/fGetDaty.h"

#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSysInfo>
#include <QTableView>
#include <QVBoxLayout>

namespace admin {

namespace {

// The holder is a function-local static, built at the first call, so Pokaz and instance work on
// the same one.
core::SingleWindow<TfmHistLogin>& theTfmHistLogin() {
    static core::SingleWindow<TfmHistLogin> w;
    return w;
}

// The type is tested first because the cast to QKeyEvent is valid just for key events.
bool isKey(QEvent* e, int key) {
    return e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == key;
}

// A date asked with the one-day dialog under title, starting from start.
std::optional<QDate> askLogDate(const QString& title, const QDate& start) {
    // AskDate takes no arguments: its title and starting date travel through the globals, and the
    // chosen date comes back in RangeDateFrom. Both globals are therefore overwritten by this
    // call.
    core::Globals& g = core::g();
    g.InfoMessage = title;
    g.RangeDateFrom = start;
    if (!ui::AskDate()) return std::nullopt;
    return g.RangeDateFrom;
}

} // namespace

TfmHistLogin* TfmHistLogin::Pokaz() {
    return theTfmHistLogin().show([] { return new TfmHistLogin; });
}

TfmHistLogin* TfmHistLogin::instance() {
    return theTfmHistLogin().instance();
}

TfmHistLogin::TfmHistLogin() : history_(std::make_unique<LoginHistory>(core::dmBazaFB())) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TfmHistLogin"));
    setWindowTitle(QStringLiteral("Historia logowań"));
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    RG1 = widgets::radioBox(this, QString(), "RG1",
                            {QStringLiteral("Historia logowań"), QStringLiteral("Zablokowane konta")}, 0,
                            Qt::Horizontal);
    top->addWidget(widgets::boxOf(RG1));
    auto* condition = new QGroupBox(QStringLiteral("Kryterium wyboru"), this);
    auto* cl = new QHBoxLayout(condition);
    edWarunek = widgets::lineEdit(condition, QString(), "edWarunek");
    cl->addWidget(edWarunek);
    top->addWidget(condition, 1);
    btnWydruk = widgets::button(this, QStringLiteral("Wydruk"), "btnWydruk");
    btnXls = widgets::button(this, QStringLiteral("Eksport do XLS"), "btnXls");
    btnKasuj = widgets::button(this, QStringLiteral("&Kasuj "), "btnKasuj");
    btnWyjscie = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    for (QPushButton* b : {btnWydruk, btnXls, btnKasuj, btnWyjscie})
        top->addWidget(b);
    root->addLayout(top);
    lbBlad = new QLabel(this);
    lbBlad->setObjectName(QStringLiteral("lbBlad"));
    lbBlad->setStyleSheet(QStringLiteral("color: red"));
    lbBlad->hide();
    root->addWidget(lbBlad);
    DBGrid1 = new widgets::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    // The grid is bound to the data set itself and not to a copy, so the current row in the grid
    // is the row Unblock and DeleteEntries read.
    DBGrid1->setDataSet(&history_->dataSet());
    root->addWidget(DBGrid1, 1);
    popup = new QMenu(this);
    mOdblokuj = popup->addAction(QStringLiteral("Odblokuj konto"), this, &TfmHistLogin::Unblock);
    mOdblokuj->setObjectName(QStringLiteral("mOdblokuj"));
    // Visibility is set at every request because the mode can change while the window is open. It
    // follows the mode alone; Unblock checks the administrator right itself.
    connect(DBGrid1, &widgets::DBGrid::popupRequested, this, [this](const QPoint& at) {
        mOdblokuj->setVisible(blockedMode());
        popup->popup(at);
    });

    // Deleting and unblocking are the administrator's.
    btnKasuj->setVisible(core::g().IsAdministrator);
    connect(btnKasuj, &QPushButton::clicked, this, [this] { DeleteEntries(true); });
    connect(btnWyjscie, &QPushButton::clicked, this, &QWidget::close);
    connect(btnWydruk, &QPushButton::clicked, this, [this] {
        if (history_->dataSet().active()) printing::TfmQryWydruk::pokaz(*DBGrid1);
    });
    connect(btnXls, &QPushButton::clicked, this, [this] {
        if (!history_->dataSet().active()) return;
        core::g().ExportFileName = QStringLiteral("LOGIN.xls");
        ui::TfmNowyXLS::Pokaz(history_->dataSet());
    });
    connect(RG1, &QButtonGroup::idClicked, this, [this](int) { Reload(); });
    connect(DBGrid1->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        widgets::ToggleSortByColumn(history_->dataSet(), column, false, *DBGrid1);
    });
    // The filters go on after DBGrid1 exists, since eventFilter dereferences it for events of
    // either widget.
    edWarunek->installEventFilter(this);
    DBGrid1->view()->installEventFilter(this);

    if (history_->Connect())
        Reload();
    else
        lbBlad->setText(QStringLiteral("Brak połączenia z bazą historii logowań: ") + history_->error());
    lbBlad->setVisible(!history_->connected());
    resize(900, 520);
}

// Defined here, where LoginHistory is a complete type; the header just declares it, and unique_ptr
// needs the full type to delete it.
TfmHistLogin::~TfmHistLogin() = default;

bool TfmHistLogin::blockedMode() const {
    return widgets::checkedIndex(RG1) == 1;
}

// The two modes bring different columns, such as LOGIN and BLOKADA_FK against LOG_WIN and
// DATA_WPISU, so the grid is told to rebuild them after the load.
void TfmHistLogin::Reload() {
    if (!history_->connected()) return;
    history_->Load(blockedMode(), edWarunek->text());
    DBGrid1->columnsChanged();
}

// Repeats the checks on mode, right and current row here, because the menu item does not make them
// all. A row whose BLOKADA_FK is 0 has no block to lift and is left alone.
void TfmHistLogin::Unblock() {
    data::DataSet& ds = history_->dataSet();
    if (!blockedMode() || !core::g().IsAdministrator || !ds.active() || ds.eof()) return;
    if (ds.value(QStringLiteral("BLOKADA_FK")).toInt() == 0) return;
    try {
        history_->Unblock(ds.value(QStringLiteral("LOGIN")).toString().trimmed(), core::g().DbUserName,
                          QSysInfo::machineHostName());
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromUtf8(e.what()), QString(), core::MsgIcon::Error);
    }
    // Runs after a failure too, so the list shows what the database holds and not what was
    // attempted.
    Reload();
}

// Two routes lead to one Delete call: a typed condition, or the fixed condition for the current
// row. Cancelling a dialog on the way returns before anything is deleted.
void TfmHistLogin::DeleteEntries(bool askCondition) {
    if (!core::g().IsAdministrator || blockedMode()) return;
    data::DataSet& ds = history_->dataSet();
    const bool onRow = ds.active() && !ds.eof();
    // The row's time and user are taken before the dialogs open, so the deletion uses the row that
    // was current when the command was given. Without a row both stay empty.
    const QDateTime rowTime = onRow ? ds.value(QStringLiteral("DATA_WPISU")).toDateTime() : QDateTime();
    const QString rowUser = onRow ? ds.value(QStringLiteral("LOG_WIN")).toString().trimmed() : QString();
    QString condition;
    core::Interaction& ui = core::interaction();
    if (askCondition) {
        const auto typed =
            ui.inputBox(QStringLiteral("Które wpisy skasować ?"),
                        QStringLiteral("Warunek kasowania np.DATA_WPISU>=:D1 AND DATA_WPISU<=:D2"),
                        QStringLiteral("DATA_WPISU>=:D1 AND DATA_WPISU<:D2"));
        if (!typed) return;
        condition = *typed;
    } else {
        if (!onRow || !ui.confirm(QStringLiteral("Skasować ten rekord ?"))) return;
        condition = LoginHistory::RowCondition();
    }
    // Upper case lets the tests below find the parameters however they were typed: ":d1" becomes
    // ":D1". An empty condition stops here, so Delete is not reached without one.
    condition = condition.trimmed().toUpper();
    if (condition.isEmpty()) return;
    QDate d1, d2;
    if (condition.contains(QStringLiteral(":D1"))) {
        const auto d = askLogDate(QStringLiteral("Data wpisu (D1)"), rowTime.date());
        if (!d) return;
        d1 = *d;
    }
    if (condition.contains(QStringLiteral(":D2"))) {
        // Proposes the day after D1, which suits the offered condition with its open upper end: D1
        // of 5 March gives D2 of 6 March, and >= D1 with < D2 covers the whole of 5 March. Without
        // D1 the row's own date is proposed.
        const auto d =
            askLogDate(QStringLiteral("Data wpisu (D2)"), d1.isValid() ? d1.addDays(1) : rowTime.date());
        if (!d) return;
        d2 = *d;
    }
    // The typed route is confirmed last, once the dates are known; the single-row route was
    // already confirmed above.
    if (askCondition && !ui.confirm(QStringLiteral("Skasować ?"))) return;
    history_->Delete(condition, d1, d2, rowTime, rowUser);
    Reload();
}

// Enter in the condition field reloads the list and Delete in the grid removes the current entry.
// Answering true keeps the key from being handled a second time by the widget.
bool TfmHistLogin::eventFilter(QObject* o, QEvent* e) {
    if (o == edWarunek && (isKey(e, Qt::Key_Return) || isKey(e, Qt::Key_Enter))) {
        Reload();
        return true;
    }
    if (o == DBGrid1->view() && isKey(e, Qt::Key_Delete)) {
        DeleteEntries(false);
        return true;
    }
    return QWidget::eventFilter(o, e);
}

} // namespace admin
