/*
 * Runs a master and detail window: moving in the upper list reopens the invoices below, reapplies
 * the column settings and refreshes the two labels. The radio groups hold the view and the order,
 * and RefreshBlockList reads them whenever it reopens the list. The changing actions ask the user,
 * write through dmZapis, call RefreshBlockList and, in some orders, look for a row to stand on
 * again. Group names are loaded on the first show, before the first refresh, because the column
 * texts use them. Date questions pass through the shared globals.
 */
#include "trade/windows/fBlokadySprz.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "base/types/DateText.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/menu/MenuWindows.h"
#include "core/params/Param.h"
#include "core/users/dDM.h"
#include "core/writer/dZapis.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/GridSort.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"
#include "trade/blocks/BlocksPrintout.h"
#include "ui/IBDBGridPopupMenu.h"
#include "ui/fGetDaty.h"
#include "ui/fNewWybZlisty.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace trade {

namespace {

using blocks::BlockOrder;
using blocks::BlockView;

// The static local is built at the first call, so the holder does not depend on the order of
// static initialisation. instance() and Pokaz() share this one holder.
core::SingleWindow<TfmBlokadySprz>& theTfmBlokadySprz() {
    static core::SingleWindow<TfmBlokadySprz> w(core::SingleWindowOptions{
        .mdiChild = true, .maximized = true, .maximizeWhenActivated = false, .activated = {}});
    return w;
}

// Neither a date nor the empty date: not lifted.
bool notLifted(const fb::Value& v) {
    // The null test comes first, so toDate() is reached just for a real value. Null, an invalid
    // date and ZeroDate all mean that the block still stands. The row colour and the text of the
    // lift date both rest on this test.
    return v.isNull() || !v.toDate().isValid() || v.toDate() == core::ZeroDate();
}

} // namespace

TfmBlokadySprz* TfmBlokadySprz::instance() {
    return theTfmBlokadySprz().instance();
}

void TfmBlokadySprz::Pokaz() {
    theTfmBlokadySprz().show([] { return new TfmBlokadySprz; });
}

// Builds the widgets and their connections; the lists are opened later, in showEvent. The grids
// are given the addresses of the data sets held by list_, so list_ has to live as long as they use
// them.
TfmBlokadySprz::TfmBlokadySprz() : list_(core::dmBazaFB().IBDatabaseZORV()) {
    setObjectName(QStringLiteral("fmBlokadySprz"));
    setWindowTitle(QStringLiteral("Blokady sprzedaży"));
    auto* main = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    main->addLayout(top);
    // The order of the captions is part of the logic: view() takes id 1, the second button, for
    // the lifted blocks.
    rg2_ = widgets::radioBox(this, QString(), "RG2",
                             {QStringLiteral("Założone blokady"), QStringLiteral("Zdjęte  blokady")}, 0,
                             Qt::Horizontal);
    top->addWidget(widgets::boxOf(rg2_));
    // order() casts the button id straight to BlockOrder, so the captions must stay in the order
    // of that enum.
    rg1_ = widgets::radioBox(this, QStringLiteral("Jakie sortowanie"), "RG1",
                             {QStringLiteral("DATA+KOD"), QStringLiteral("KOD+DATA"),
                              QStringLiteral("NAZWA KONTRAHENTA"), QStringLiteral("MIEJSCOWOŚĆ")},
                             0, Qt::Horizontal);
    top->addWidget(widgets::boxOf(rg1_));
    top->addStretch();

    auto* split = new QSplitter(Qt::Vertical, this);
    grid1_ = new widgets::DBGrid(split);
    grid1_->setObjectName(QStringLiteral("DBGrid1"));
    grid1_->setReadOnly(true);
    grid1_->setDataSet(&list_.Blocks());
    // Red while the block is set, green once the customer has been told.
    grid1_->model()->setRowTextColor([](const data::DataSet& ds, int row) {
        // The told mark is tested before the lift date and wins: STATUS2 = 1 gives green even
        // while the block still stands. STATUS2 = 0 without a lift date gives red, and with a lift
        // date the invalid QColor, which sets no colour of its own. A column missing from the set
        // has index -1 and its test is skipped.
        const int told = ds.fieldIndex(QStringLiteral("STATUS2"));
        const int lifted = ds.fieldIndex(QStringLiteral("DATA_ZDJECIA"));
        if (told >= 0 && ds.valueAt(row, told).toInt() == 1) return QColor(Qt::darkGreen);
        if (lifted >= 0 && notLifted(ds.valueAt(row, lifted))) return QColor(Qt::red);
        return QColor();
    });
    connect(grid1_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { widgets::ToggleSortByColumn(list_.Blocks(), column, true, *grid1_); });
    grid2_ = new widgets::DBGrid(split);
    grid2_->setObjectName(QStringLiteral("DBGrid2"));
    grid2_->setReadOnly(true);
    grid2_->setDataSet(&list_.Rows());
    grid2_->view()->installEventFilter(this);
    main->addWidget(split, 1);
    // The invoices are reopened first, since shapeColumns touches their fields only while that set
    // is active.
    connect(&list_.Blocks(), &data::DataSet::currentChanged, this, [this] {
        list_.OpenRowsOfCurrent();
        shapeColumns();
        showCurrent();
    });

    popup_ = new ui::TIBDBGridPopupMenu(this);
    popup_->setObjectName(QStringLiteral("IBPM1"));
    told_ =
        popup_->addAction(QStringLiteral("Kontrahent został poinformowany"), this, &TfmBlokadySprz::MarkTold);
    deleteLifted_ = popup_->addAction(QStringLiteral("Usuń pozycje zdjętych blokad "), this,
                                      &TfmBlokadySprz::DeleteLiftedBlocks);
    deleteBlock_ = popup_->addAction(QStringLiteral("Kasuj rekord"), this, &TfmBlokadySprz::DeleteBlock);
    balance_ =
        popup_->addAction(QStringLiteral("Bilans płatniczy kontrahenta"), this, &TfmBlokadySprz::ShowBalance);
    popup_->setPozycjeMenu({ui::pmSzukaj, ui::pmRozmiarCzcionki});
    popup_->setDBGrid(grid1_);

    auto* info = new QHBoxLayout;
    main->addLayout(info);
    info->addWidget(new QLabel(QStringLiteral("Saldo przetermionowanych faktur"), this));
    saldo_ = new QLabel(this);
    saldo_->setObjectName(QStringLiteral("DBText1"));
    info->addWidget(saldo_);
    phone_ = new QLabel(this);
    phone_->setObjectName(QStringLiteral("DBText2"));
    info->addWidget(phone_);
    info->addStretch();

    auto* buttons = new QHBoxLayout;
    main->addLayout(buttons);
    auto add = [&](const QString& caption, const char* name, auto slot) {
        QPushButton* b = widgets::button(this, caption, name);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    btnBlokuj_ = add(QStringLiteral("Ustal nowe blokady"), "btnBlokuj", [this] { ComputeBlocks(); });
    btnOdwolaj_ = add(QStringLiteral("Odwołaj blokadę"), "btnOdwolaj", [this] { LiftBlock(); });
    btnWydruk_ =
        add(QStringLiteral("Wydruk blokad"), "btnWydruk", [this] { PrintBlocks(blocks::PrintMode::Report); });
    btnPliki_ = add(QStringLiteral("Grupy do plików TXT"), "BitBtn1",
                    [this] { PrintBlocks(blocks::PrintMode::GroupFiles); });
    buttons->addStretch();
    add(QStringLiteral("&Wyjście"), "BBtnClose", [this] { close(); });
    // The balance window is known here just by its registered name, and the menu entry is greyed
    // out where nobody registered it. The test is made once, so the registration must have run
    // before this window is built.
    balance_->setEnabled(core::MenuWindowExists(QStringLiteral("TfmBP1Kontr")));

    // idClicked answers a button click, not a setChecked() from code, so code that changes a radio
    // button has to call RefreshBlockList itself.
    connect(rg1_, &QButtonGroup::idClicked, this, [this] { RefreshBlockList(); });
    connect(rg2_, &QButtonGroup::idClicked, this, [this] { RefreshBlockList(); });
}

TfmBlokadySprz::~TfmBlokadySprz() = default;

// With no button checked the id is -1, which counts as Set like any id other than 1.
BlockView TfmBlokadySprz::view() const {
    return rg2_->checkedId() == 1 ? BlockView::Lifted : BlockView::Set;
}

BlockOrder TfmBlokadySprz::order() const {
    // checkedId() is -1 when no button is checked; max turns that into 0, the first order. The
    // third button, id 2, gives the enum value 2.
    return static_cast<BlockOrder>(std::max(0, rg1_->checkedId()));
}

void TfmBlokadySprz::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Qt sends a show event again after a hide, and shown_ keeps the loading to the first one.
    if (shown_) return;
    shown_ = true;
    masterdata::TdmFBKartoteki& k = masterdata::dmFBKartoteki();
    k.OpenContractors(QStringLiteral("KOD,NAZWA,GRUPA,MIEJSCE,TELEFON,ULICA,K_POCZTY,NIP"));
    k.Open(QStringLiteral("IBtblGrupyK"));
    // The group table must be open by now, as the names are read from it. They must also be ready
    // before RefreshBlockList, because shapeColumns copies them into the GRUPA column's text
    // function.
    groupNames_ = blocks::GroupNamesOf(k.dataset(QStringLiteral("IBtblGrupyK")));
    RefreshBlockList();
}

void TfmBlokadySprz::closeEvent(QCloseEvent* e) {
    // The module is asked for its existence first, so that closing the window does not call
    // dmFBKartoteki() when there is none.
    if (masterdata::hasDmFBKartoteki()) {
        masterdata::TdmFBKartoteki& k = masterdata::dmFBKartoteki();
        k.dataset(QStringLiteral("IBtblGrupyK")).close();
        k.IBQueryKartod().close();
    }
    list_.Close();
    QWidget::closeEvent(e);
}

// Enter, on the main keys or the keypad, opens the invoice under the cursor. Returning true ends
// the event here, so the table does not handle the key as well.
bool TfmBlokadySprz::eventFilter(QObject* watched, QEvent* e) {
    if (watched == grid2_->view() && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OpenInvoice();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// The right P_114 is read again at each refresh and governs the four changing commands; lifting
// also needs the Set view. The list is opened before the columns are shaped and the labels filled,
// as both work on the opened set. Reopening loses the cursor position, so a caller that wants it
// back notes it beforehand.
void TfmBlokadySprz::RefreshBlockList() {
    const bool mayChange = core::UserRightGranted(QStringLiteral("P_114"));
    btnOdwolaj_->setEnabled(view() == BlockView::Set && mayChange);
    btnBlokuj_->setEnabled(mayChange);
    deleteLifted_->setEnabled(mayChange);
    deleteBlock_->setEnabled(mayChange);
    list_.Open(view(), order());
    shapeColumns();
    showCurrent();
}

// Sets widths, formats and text functions on the fields of both sets. It is called after a set has
// been reopened; a closed set is passed over, and a missing field is skipped. columnsChanged()
// comes last in each part, once the settings it announces are in place.
void TfmBlokadySprz::shapeColumns() {
    data::DataSet& blocksList = list_.Blocks();
    if (blocksList.active()) {
        if (data::Field* f = blocksList.findField(QStringLiteral("GRUPA"))) {
            f->displayWidth = 30;
            // The function carries its own copy of the names, so a later change of groupNames_
            // shows only after shapeColumns has run again.
            f->onGetText = [names = groupNames_](const fb::Value& v) {
                return blocks::GroupText(v.toString(), names);
            };
        }
        if (data::Field* f = blocksList.findField(QStringLiteral("SALDO_FA"))) {
            f->displayWidth = 10;
            f->displayFormat = QStringLiteral("### ### ##0.00");
        }
        for (const char* hidden : {"STATUS", "STATUS2"})
            if (data::Field* f = blocksList.findField(QString::fromLatin1(hidden))) f->visible = false;
        // The lift date is a column of the Lifted view alone. An empty date is shown as a blank
        // instead of a formatted ZeroDate.
        if (data::Field* f = blocksList.findField(QStringLiteral("DATA_ZDJECIA"))) {
            f->visible = view() == BlockView::Lifted;
            f->onGetText = [](const fb::Value& v) {
                return notLifted(v) ? QStringLiteral(" ") : core::FormatDateDMY(v.toDate());
            };
        }
        grid1_->columnsChanged();
    }
    data::DataSet& rows = list_.Rows();
    if (rows.active()) {
        if (data::Field* f = rows.findField(QStringLiteral("SALDO_FA")))
            f->displayFormat = QStringLiteral("### ### ##0.00");
        // The shown delay is worked out from the due date in TERM_ZAPL and today's date, not taken
        // from the stored DNI_ZWLOKI value. The figure can therefore change from one day to the
        // next without a new computation.
        if (data::Field* f = rows.findField(QStringLiteral("DNI_ZWLOKI"))) {
            f->onGetRowText = [](const data::DataSet& ds, int row) {
                const QDate due = ds.valueAt(row, ds.fieldIndex(QStringLiteral("TERM_ZAPL"))).toDate();
                return QString::number(blocks::ShownDelayDays(due, QDate::currentDate()));
            };
        }
        grid2_->columnsChanged();
    }
}

void TfmBlokadySprz::showCurrent() {
    data::DataSet& ds = list_.Blocks();
    // An inactive list or a record number below zero means no current row. Both labels are then
    // emptied, so that the figures of the previous customer do not stay on screen.
    const bool row = ds.active() && ds.recNo() >= 0;
    saldo_->setText(row ? ds.text(QStringLiteral("SALDO_FA")) : QString());
    phone_->setText(row ? ds.value(QStringLiteral("TELEFON")).toString().trimmed() : QString());
}

// ui::AskDate() takes no arguments: the caption, the proposed date and the form command reach it
// through the globals, and the answer comes back in RangeDateFrom. FormCommand is put back
// afterwards, while InfoMessage and RangeDateFrom keep their new values. chosen is written even
// when the user cancels, so callers must go by the returned bool.
bool TfmBlokadySprz::askDate(const QString& caption, const QDate& proposed, bool wide, QDate& chosen) {
    core::Globals& g = core::g();
    const QString command = g.FormCommand;
    g.InfoMessage = caption;
    g.RangeDateFrom = proposed;
    if (wide) g.FormCommand = QStringLiteral("BLOKADY");
    const bool ok = ui::AskDate();
    g.FormCommand = command;
    chosen = g.RangeDateFrom;
    return ok && chosen.isValid();
}

// Asks for the date, then for the number of days. Cancelling either question leaves the blocks as
// they are, but the list is refreshed in any case.
void TfmBlokadySprz::ComputeBlocks() {
    QDate date;
    if (askDate(QStringLiteral("Ustalić blokady na dzień"), QDate::currentDate(), false, date)) {
        const std::optional<QString> typed = core::interaction().inputBox(
            QStringLiteral("Zablokować, gdy ilość dni zwłoki wynosi wiecęj niż "),
            QStringLiteral("Dni zwłoki > niż "), QString::number(blocks::ReadDelayDaysSetting()));
        // A cancelled box and a text that ParseDelayDays refuses both end as an empty optional
        // here. An accepted number is stored before the computation, so the next box proposes it
        // again.
        if (const std::optional<int> days = typed ? blocks::ParseDelayDays(*typed) : std::nullopt) {
            blocks::StoreDelayDaysSetting(*days);
            core::dmZapis().ComputeSalesBlocks(*days, date);
        }
    }
    RefreshBlockList();
}

// Works in the Set view only. The name, date and code are copied out of the row first, because
// they are still needed after the list has been reopened.
void TfmBlokadySprz::LiftBlock() {
    if (view() != BlockView::Set) return;
    const std::optional<blocks::BlockList::Current> c = list_.current();
    if (!c) return;
    const core::Answer a = core::interaction().question(
        QStringLiteral("Czy odwołać blokadę sprzedaży dla \r") + c->name + QStringLiteral("\r") +
            QStringLiteral(" dokonanej w dniu ") + core::FormatDateDMY(c->date),
        QString(), {core::Answer::Yes, core::Answer::No}, core::Answer::Yes, core::Answer::No);
    if (a != core::Answer::Yes) return;
    blocks::LiftBlock(core::dmZapis(), c->date, c->kod, QDate::currentDate());
    // The neighbour has to be fetched before the refresh, while the list still stands on the
    // lifted row. With rows A, B, C and B lifted, the cursor is then sent to C. The name order
    // looks for the customer's name instead, and the place order leaves the cursor where the
    // refresh put it.
    const std::optional<blocks::BlockList::Current> after = list_.next();
    RefreshBlockList();
    if (order() == BlockOrder::Place) return;
    if (order() == BlockOrder::Name) {
        list_.LocateName(c->name);
    } else if (after) {
        list_.Locate(after->date, after->kod);
    }
}

void TfmBlokadySprz::MarkTold() {
    const std::optional<blocks::BlockList::Current> c = list_.current();
    if (!c) return;
    if (!core::interaction().confirm(
            QStringLiteral("Zaznaczyć, że kontrahent został poinformowany o założonej blokadzie ?\r") +
            c->name))
        return;
    // The row number is noted before the refresh and used after it, which relies on the reopened
    // list having the same rows in the same order.
    const int row = list_.Blocks().recNo();
    blocks::MarkTold(core::dmZapis(), c->date, c->kod);
    RefreshBlockList();
    list_.Blocks().moveTo(row);
}

void TfmBlokadySprz::DeleteBlock() {
    const std::optional<blocks::BlockList::Current> c = list_.current();
    // The right is tested here as well as on the menu entry, so a direct call from other code is
    // held to it too.
    if (!c || !core::UserRightGranted(QStringLiteral("P_114"))) return;
    if (!core::interaction().confirm(QStringLiteral("Skasować blokadę sprzedaży dla \r") + c->name +
                                     QStringLiteral("\r") + QStringLiteral(" dokonanej w dniu ") +
                                     core::FormatDateDMY(c->date)))
        return;
    blocks::DeleteBlock(core::dmZapis(), c->date, c->kod);
    RefreshBlockList();
    // In the name order the cursor goes back to the same customer's name; in the other orders it
    // stays where the refresh left it.
    if (order() == BlockOrder::Name) list_.LocateName(c->name);
}

void TfmBlokadySprz::DeleteLiftedBlocks() {
    if (!core::UserRightGranted(QStringLiteral("P_114"))) return;
    QDate upTo;
    if (!askDate(QStringLiteral("Usunąć pozycje zdjętych blokad dokonanych do dnia"), QDate::currentDate(),
                 true, upTo))
        return;
    // With no current row the number is -1, and max(0, row) below turns that into the first row.
    const int row = list_.Blocks().recNo();
    {
        // The braces end the wait cursor when the deletion is over, before the lists are rebuilt,
        // and also when the deletion throws.
        core::WaitCursor busy;
        blocks::DeleteLiftedUpTo(core::dmZapis(), upTo);
    }
    RefreshBlockList();
    list_.Blocks().moveTo(std::max(0, row));
}

void TfmBlokadySprz::ShowBalance() {
    const std::optional<blocks::BlockList::Current> c = list_.current();
    if (!c) return;
    // Receivables only, in the window's own currency view.
    core::OpenMenuWindow(QStringLiteral("TfmBP1Kontr"), {c->kod, 2, 0});
}

void TfmBlokadySprz::OpenInvoice() {
    data::DataSet& rows = list_.Rows();
    // Enter can arrive while the invoice list is closed or empty; there is nothing to open then.
    // The arguments below go by position: customer code, invoice number without padding, invoice
    // date.
    if (!rows.active() || rows.recNo() < 0) return;
    core::OpenMenuWindow(QStringLiteral("TfmTrescFa"),
                         {int(rows.value(QStringLiteral("KOD")).toInt()),
                          rows.value(QStringLiteral("NR_FAKTURY")).toString().trimmed(),
                          rows.value(QStringLiteral("DATA_FAKTURY")).toDate()});
}

// Gathers the whole choice before anything is printed: the view and order on screen, the date,
// then the groups. Cancelling the date or the group list ends it without a printout.
void TfmBlokadySprz::PrintBlocks(blocks::PrintMode mode) {
    blocks::PrintChoice c;
    c.mode = mode;
    c.view = view();
    c.order = order();
    if (!askDate(QStringLiteral("Wydruk blokad założonych po dniu"),
                 blocks::DefaultPrintDate(core::ParamStore().ActiveMonth()), false, c.after))
        return;
    blocks::GroupChoice groups(core::dmBazaFB().IBDatabaseZORV());
    if (!groups.Open() ||
        !ui::ChooseManyUnder(groups.dataSet(), QStringLiteral("Dokonaj wyboru grup kontrahentów"),
                             QStringLiteral("GRUPA")))
        return;
    // The marked codes are copied into the choice before Close(), because they are read from the
    // set that is being closed.
    c.groups = groups.markedCodes();
    groups.Close();
    blocks::PrintBlocks(core::dmBazaFB().IBDatabaseZORV(), c, QDate::currentDate(), groupNames_);
}

} // namespace trade
