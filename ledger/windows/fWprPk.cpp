/*
 * Collects the lines of one booking order in a modal window, totals them and hands them to the
 * save. The list lines_ holds the order; the grid is only a picture of it, rebuilt by
 * RecomputeTotals. The row index current_ ties the two together: moves in the grid write it, and
 * the decree dialog gets it by reference together with the list, so both can come back changed.
 * The list starts with one blank line and returns to that state after a committed save. Leaving
 * the window asks first when the first line has an account.
 */
#include "ledger/windows/fWprPk.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/AccountMasks.h"
#include "core/lookups/Lookups.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "core/texts/PrintoutCaptions.h"
#include "core/users/Rights.h"
#include "core/writer/dZapis.h"
#include "ledger/dAutoKsiegowanie.h"
#include "ledger/windows/fWprPkPages.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"
#include "schema/tempdb/InvoiceWorkTables.h"
#include "ui/fGetDaty.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTextStream>
#include <QVBoxLayout>

namespace ledger {

namespace {

// The order here must match the cells built in RecomputeTotals; the list also sets the number of
// columns and their headings.
const QStringList kColumns = {QStringLiteral("KONTO"),        QStringLiteral("KWOTA_WN"),
                              QStringLiteral("KWOTA_MA"),     QStringLiteral("DATA"),
                              QStringLiteral("DATA_FAKTURY"), QStringLiteral("NR_DOWODU"),
                              QStringLiteral("NR FAKTURY"),   QStringLiteral("KOD"),
                              QStringLiteral("KOD2"),         QStringLiteral("LP_REJ")};

QString amount(core::Money m) {
    return widgets::CurrencyEdit::format(m);
}

// The lines of "DEFIN/StatFa.dat" under the working folder; none when the file is absent.
QStringList invoiceStatuses() {
    QFile f(core::ParamStore().ProgramDir() + QStringLiteral("DEFIN/StatFa.dat"));
    QStringList out;
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Lines of blanks alone are dropped, since a file holding nothing else must count as
        // having no statuses; the lines kept are not trimmed.
        if (!line.trimmed().isEmpty()) out << line;
    }
    return out;
}

} // namespace

TfmWprPk::TfmWprPk(QWidget* parent) : QDialog(parent) {
    // The month text is two digits of month and four of year: "032024" gives month 3 for the name
    // and "2024" for the year.
    const QString period = core::g().ActiveMonth;
    setWindowTitle(QStringLiteral("Wprowadzanie danych do rejestru dodatkowego - ") +
                   core::MonthName(period.left(2).toInt()).toUpper() + u' ' + period.mid(2, 4));
    auto* box = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    lbRejestr_ = new QLabel(this);
    lbRejestr_->setObjectName(QStringLiteral("lbRejestr"));
    lbRejestr_->setText(QString::number(registerNo()) + QStringLiteral("  ") +
                        core::RegisterName(registerNo()));
    top->addWidget(lbRejestr_);
    auto* op = new QLabel(core::g().UserLogin, this);
    top->addWidget(op);
    top->addWidget(new QLabel(QStringLiteral("DATA KSIĘGOWANIA"), this));
    bookingDate_ = new widgets::DateEdit(this);
    bookingDate_->setDate(QDate::currentDate());
    top->addWidget(bookingDate_);
    box->addLayout(top);

    grid_ = new QTableWidget(0, static_cast<int>(kColumns.size()), this);
    grid_->setObjectName(QStringLiteral("gridPk"));
    grid_->setHorizontalHeaderLabels(kColumns);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->installEventFilter(this);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    box->addWidget(grid_);
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row) {
        // Qt reports row -1 when the table has no current cell; current_ then keeps its last row
        // instead of pointing nowhere.
        if (row >= 0) current_ = row;
    });

    auto* totals = new QHBoxLayout;
    lbSumaWn = new QLabel(this);
    lbSumaMa = new QLabel(this);
    lbRoznica = new QLabel(this);
    totals->addWidget(new QLabel(QStringLiteral("SUMA WN"), this));
    totals->addWidget(lbSumaWn);
    totals->addWidget(new QLabel(QStringLiteral("SUMA MA"), this));
    totals->addWidget(lbSumaMa);
    totals->addWidget(new QLabel(QStringLiteral("RÓŻNICA"), this));
    totals->addWidget(lbRoznica);
    box->addLayout(totals);

    btnDodaj = widgets::button(this, QStringLiteral("&Dodaj nowy"), "btnins");
    btnPopraw = widgets::button(this, QStringLiteral("&Popraw"), "btnENTER");
    btnKasuj = widgets::button(this, QStringLiteral("&Kasuj"), "btnKasuj");
    btnZapisz = widgets::button(this, QStringLiteral("&Zapamiętaj PK"), "BtnZapisz");
    btnWyjscie = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnDodaj, btnPopraw, btnKasuj, btnZapisz, btnWyjscie})
        buttons->addWidget(b);
    box->addLayout(buttons);
    connect(btnDodaj, &QPushButton::clicked, this, &TfmWprPk::AddLine);
    connect(btnPopraw, &QPushButton::clicked, this, &TfmWprPk::CorrectLine);
    connect(btnKasuj, &QPushButton::clicked, this, &TfmWprPk::DeleteLine);
    connect(btnZapisz, &QPushButton::clicked, this, &TfmWprPk::Save);
    connect(btnWyjscie, &QPushButton::clicked, this, &QDialog::reject);

    popup_ = new QMenu(this);
    buildPopup();
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { popup_->popup(grid_->viewport()->mapToGlobal(pos)); });

    // The work table of the lines is made anew with the window (the lines
    // themselves stay in memory), and the class-5 work table is prepared.
    if (schema::hasDmBazaFBTemp() && schema::dmBazaFBTemp().connected()) {
        schema::dmBazaFBTemp().CreateTable(
            QStringLiteral("TEMP_WPRPK"), true,
            TempWprPkDefinition(core::ParamStore().AccountLength(), core::DescriptionWidth()));
        schema::dmBazaFBTemp().PrepareTempTable(QStringLiteral("TEMP_DEKR5"), schema::TempDekr5Definition());
    }
    // Comes last because it ends in RecomputeTotals, which writes to the grid and the three total
    // labels.
    startEmpty();
}

int TfmWprPk::registerNo() const {
    // Read anew at each call, so the save follows the globals and not the label text; a text that
    // is no number gives 0.
    return core::g().ActiveRegister.toInt();
}

// Fills the grid's menu in one of two ways: with statuses in the file it holds the status entry
// alone, otherwise the account history and the copy of an earlier order. The early return keeps
// the two sets apart.
void TfmWprPk::buildPopup() {
    const QStringList statuses = invoiceStatuses();
    if (!statuses.isEmpty()) {
        // Choosing a status changes nothing.
        QAction* status = popup_->addAction(QStringLiteral("Zmien status faktury w windykacjach"));
        // The statuses are captured by value because the lambda runs long after this function has
        // returned.
        connect(status, &QAction::triggered, this, [this, statuses] {
            if (current_ < 0 || current_ >= lines_.size()) return;
            if (core::ContractorCodeOfAccount(lines_.at(current_).KONTO) <= 0) return;
            QMenu menu(this);
            for (const QString& s : statuses)
                menu.addAction(s);
            menu.popup(QCursor::pos());
        });
        return;
    }
    QAction* history = popup_->addAction(QStringLiteral("Historia konta"));
    history->setEnabled(core::MenuWindowExists(QStringLiteral("TfmKontoV")));
    connect(history, &QAction::triggered, this, &TfmWprPk::ShowAccountHistory);
    connect(popup_->addAction(QStringLiteral("Skopiuj PK z poprzedniego m-ca")), &QAction::triggered, this,
            &TfmWprPk::CopyPreviousMonth);
}

void TfmWprPk::startEmpty() {
    lines_.clear();
    // The one blank line gives the decree dialog a line to take its dates from, and its empty
    // account is how done recognises that nothing has been entered.
    lines_.append(TWorkLines::blankLine(QDateTime::currentDateTime()));
    current_ = 0;
    RecomputeTotals();
}

void TfmWprPk::setCurrentLine(int row) {
    current_ = row;
    if (row >= 0 && row < grid_->rowCount()) grid_->setCurrentCell(row, 0);
}

void TfmWprPk::RecomputeTotals() {
    // Resizing and selecting would raise currentCellChanged, and its handler would overwrite
    // current_ before it is used below.
    const QSignalBlocker block(grid_);
    grid_->setRowCount(lines_.size());
    for (int r = 0; r < lines_.size(); ++r) {
        const WorkLine& l = lines_.at(r);
        const QStringList cells = {l.KONTO,
                                   amount(l.KWOTA_WN),
                                   amount(l.KWOTA_MA),
                                   core::FormatDateDMY(l.DATA),
                                   core::FormatDateDMY(l.DATA_FAKTURY),
                                   l.NR_DOWODU,
                                   l.NUMFAK,
                                   QString::number(l.KOD),
                                   QString::number(l.KOD2),
                                   QString::number(l.LP_REJ)};
        for (int c = 0; c < cells.size(); ++c)
            grid_->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
    lbSumaWn->setText(amount(lines_.debitTotal()));
    lbSumaMa->setText(amount(lines_.creditTotal()));
    lbRoznica->setText(amount(lines_.difference()));
    // Pulls the index back after a removal: with 2 lines left, an index of 2 becomes 1; an empty
    // list gives -1 and no cell is selected.
    if (current_ >= lines_.size()) current_ = lines_.size() - 1;
    if (current_ >= 0) grid_->setCurrentCell(current_, 0);
}

void TfmWprPk::AddLine() {
    if (core::ClosedMonthWarning()) return;
    // The dialog in mode 1 takes its starting values from the current line, so the last line is
    // made current to carry on the document just typed.
    current_ = lines_.size() - 1;
    TfmWprPkPages::OpenDecreeDialog(lines_, current_, 1);
    RecomputeTotals();
}

void TfmWprPk::CorrectLine() {
    if (core::ClosedMonthWarning()) return;
    if (lines_.isEmpty()) return;
    // Mode 2 corrects the current line; the dialog's answer is not needed, as the redraw shows
    // whatever the list now holds.
    TfmWprPkPages::OpenDecreeDialog(lines_, current_, 2);
    RecomputeTotals();
}

void TfmWprPk::DeleteLine() {
    if (core::interaction().question(QStringLiteral("Czy skasować ten rekord "), QStringLiteral("UWAGA ?"),
                                     {core::Answer::Yes, core::Answer::No}, core::Answer::Yes,
                                     core::Answer::No) == core::Answer::Yes)
        lines_.remove(current_);
    RecomputeTotals();
}

void TfmWprPk::Save() {
    SaveRequest rq;
    rq.registerNo = registerNo();
    rq.bookingDate = QDateTime(bookingDate_->date(), QTime::currentTime());
    const SaveOutcome out = SaveBookingOrder(core::dmBazaFB(), core::dmZapis(), rq, lines_);
    // Lines stay in the window when the save was not committed, so the user can correct them and
    // try again.
    if (out.committed) startEmpty();
    grid_->setFocus();
}

// Lets the user pick an order of the previous month and copies it under a number and a date asked
// for here. Each question can end the copy, and lines_ is touched only after the last one.
void TfmWprPk::CopyPreviousMonth() {
    const std::vector<PreviousOrder> orders = PreviousMonthOrders(core::dmBazaFB(), registerNo());
    QStringList items;
    for (const PreviousOrder& o : orders)
        items << o.number + QStringLiteral("  ") + core::FormatDateDMY(o.date) + QStringLiteral("  ") +
                     amount(o.debit) + QStringLiteral("  ") + amount(o.credit) + QStringLiteral("  ") +
                     amount(o.debit - o.credit) + QStringLiteral("  ") + o.text.trimmed();
    if (items.isEmpty()) return;
    // The texts were built in the order of orders, so the chosen position is also the index there;
    // -1 stands for no choice.
    const int chosen =
        core::interaction().choice(QStringLiteral("Który Pk wkopiować ?"), QString(), items, -1);
    if (chosen < 0 || chosen >= static_cast<int>(orders.size())) return;
    const PreviousOrder& order = orders.at(static_cast<size_t>(chosen));
    const auto number =
        core::interaction().inputBox(QStringLiteral("Nowy numer dowodu(PK)"), QString(), order.number);
    if (!number) return;
    core::g().InfoMessage = QStringLiteral("Data operacji");
    // AskDate works through the globals: the date set here is the proposal, and the same field is
    // read as the answer when it returns true.
    core::g().RangeDateFrom = QDate::currentDate();
    if (!ui::AskDate()) return;
    CopyPreviousOrder(core::dmBazaFB(), registerNo(), order.number, *number, core::g().RangeDateFrom, lines_);
    current_ = lines_.size() - 1;
    RecomputeTotals();
}

void TfmWprPk::ShowAccountHistory() {
    if (current_ < 0 || current_ >= lines_.size()) return;
    core::g().HistoryAccount = lines_.at(current_).KONTO;
    core::OpenMenuWindow(QStringLiteral("TfmKontoV"));
}

bool TfmWprPk::eventFilter(QObject* o, QEvent* e) {
    // Returning true stops the key here; an Enter passed on could reach the dialog and press its
    // default button.
    if (o == grid_ && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            CorrectLine();
            return true;
        }
        if (k->key() == Qt::Key_Insert) {
            AddLine();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Reject, Esc and the window's close button all end here, so this one question covers them. Only
// the first line is looked at: an account there means the order has not been saved, since a
// committed save leaves a blank line. Returning without QDialog::done keeps the window open.
void TfmWprPk::done(int r) {
    if (r != QDialog::Accepted && !lines_.isEmpty() && !lines_.at(0).KONTO.trimmed().isEmpty()) {
        if (core::interaction().question(
                QStringLiteral("To polecenie księgowania nie jest jeszcze zaksięgowane !!!\r") +
                    QStringLiteral("Czy dalej chcesz wyjść z tej opcji ?"),
                QString(), {core::Answer::Yes, core::Answer::No}, core::Answer::No,
                core::Answer::No) != core::Answer::Yes)
            return;
    }
    QDialog::done(r);
}

bool EnterLedgerDocument() {
    // Asked before the window is made, because its constructor remakes the work tables.
    if (core::ClosedMonthWarning()) return false;
    TfmWprPk w(QApplication::activeWindow());
    const int r = core::interaction().execModal(w);
    return r == QDialog::Accepted;
}

} // namespace ledger
