// The tools of the contractor list: menus, popup items and buttons that work
// on the contractor of the current row or on every row of the list.
#include "masterdata/windows/fKontrahent.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "base/types/DateText.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/Rights.h"
#include "core/users/dDM.h"
#include "export/windows/fNowyXLS.h"
#include "masterdata/ContractorPrintouts.h"
#include "masterdata/ContractorTools.h"
#include "masterdata/ContractorTransferData.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/report/DataSetSource.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "printing/windows/fPodglad.h"
#include "taxid/Library.h"
#include "taxid/NipService.h"
#include "ui/charts/fGrafika1.h"
#include "ui/fGetDaty.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fViewQuery.h"
#include "ui/fWyborRekordu.h"

#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>

namespace masterdata {

namespace {

// The tools below take the connection from here for their direct reads and writes, and ask for it
// anew on each call instead of keeping a reference.
fb::Database& database() {
    return core::dmBazaFB().IBDatabaseZORV();
}

} // namespace

// Reads a field of the current row as trimmed text. An inactive or empty list gives an empty text,
// so callers test the result instead of the list; the tax number tools, for example, stop on a
// text that is too short.
QString TfmKontrahent::currentText(const char* field) const {
    data::DataSet& ds = list();
    if (!ds.active() || ds.isEmpty()) return {};
    // The columns of the list can vary, so a field may be absent from what was read. The value is
    // then looked up by the contractor's code, which is why tools can ask for NRCENY or PLATNIK
    // without caring which columns are shown.
    if (ds.fieldIndex(QString::fromLatin1(field)) >= 0)
        return ds.value(QString::fromLatin1(field)).toString().trimmed();
    return core::ContractorFieldAsText(currentCode(), QString::fromLatin1(field)).trimmed();
}

// Adds the tool items to the two menus, two buttons to the given row and the memo for tax number
// answers. The menus, the grid, the window's layout and the button btnNipUE must exist before this
// runs, because they are used here without a check.
void TfmKontrahent::installTools(QHBoxLayout* buttons) {
    // The operation may be a method of the window or a lambda, as connect accepts both. Passing
    // the window as the context ends the connection when the window is destroyed.
    auto mainItem = [this](const QString& caption, const char* name, auto op) {
        QAction* a = menu_->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, op);
        return a;
    };
    // The payee dialog and the payment balance are other subsystems' windows:
    // their items wait for them.
    QAction* przelewy =
        mainItem(QStringLiteral("Dane do przelewów"), "DaneDoPrzelewow", &TfmKontrahent::ShowTransferData);
    // Decided once, while the menu is built: a window registered later doesn't enable the item
    // until the list is created again.
    przelewy->setEnabled(core::MenuWindowExists(QStringLiteral("TfmPrzelNK")));
    QAction* saldo =
        mainItem(QStringLiteral("Saldo zadłużenia"), "SaldoZadluzenia", &TfmKontrahent::ShowBalance);
    saldo->setEnabled(core::MenuWindowExists(QStringLiteral("TfmBP1Kontr")));
    mainItem(QStringLiteral("Obroty kontrahenta"), "ObrotyKontrahenta", &TfmKontrahent::ShowTurnover);
    QAction* slowniki = mainItem(QStringLiteral("Słowniki"), "Slowniki",
                                 [] { core::OpenMenuWindow(QStringLiteral("TfmSlowKartod")); });
    QAction* gminy = mainItem(QStringLiteral("Gminy,Powiaty"), "Gminy",
                              [] { core::OpenMenuWindow(QStringLiteral("TfmGminy")); });
    Q_UNUSED(slowniki);
    Q_UNUSED(gminy);

    auto popupItem = [this](const QString& caption, const char* name, auto op) {
        QAction* a = popup_->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, op);
        return a;
    };
    popup_->addSeparator();
    popupItem(QStringLiteral("Przygotuj ofertę cenową"), "OfertaCenowa", &TfmKontrahent::PrepareOffer);
    QAction* chart = popupItem(QStringLiteral("Wykres dla kontrahenta"), "WykresKontrahenta",
                               &TfmKontrahent::ShowSalesChart);
    // The right is read only at this point, so a change of rights shows up in a newly created
    // list. The item is hidden rather than greyed out.
    chart->setVisible(core::UserRightGranted(QStringLiteral("P_3808")));
    popupItem(QStringLiteral("Aktywne promocje kontrahenta"), "AktywnePromocje",
              &TfmKontrahent::ShowPromotions);
    popupItem(QStringLiteral("Odblokowanie zamówień"), "OdblokowanieZamowien", &TfmKontrahent::ReleaseBlock);
    QAction* card = popupItem(QStringLiteral("Wydruk karty klienta"), "WydrukKartyKlienta",
                              &TfmKontrahent::PrintClientCard);
    card->setVisible(core::ShowsClientCardPrintout());
    popupItem(QStringLiteral("Sprawdza NIP w Białej Liście i VIES"), "SprawdzaNip",
              &TfmKontrahent::SaveNipAnswerAndShow);
    popupItem(QStringLiteral("Sprawdzanie statusu VAT dla wszystkich (max 100/min)"), "StatusVatWszystkich",
              &TfmKontrahent::CheckAllVatStatuses);
    popupItem(QStringLiteral("Usuwa kreski z NIP"), "UsuwaKreski", &TfmKontrahent::CleanNipDashes);
    popupItem(QStringLiteral("LISTA AKTYWNOŚCI NUMERÓW VAT KONTRAHENTÓW UE"), "ListaUE",
              &TfmKontrahent::ExportEuVatNumbers);
    // The dictionary window gets no arguments: the contractor and the table name travel in the
    // globals, so both must be set before it is opened. This item passes the code as a number in
    // SharedNumber, while the next one passes it as text in HandoverText.
    popupItem(QStringLiteral("Wykaz kas fiskalnych"), "KasyFiskalne", [this] {
        core::g().SharedNumber = currentCode();
        core::g().DictionaryTable = QStringLiteral("SLOW_KASY");
        core::OpenMenuWindow(QStringLiteral("TfmWykazyDlg"));
    });
    popupItem(QStringLiteral("Stany minimalne"), "StanyMinimalne", [this] {
        core::g().HandoverText = QString::number(currentCode());
        core::g().DictionaryTable = QStringLiteral("STANY_MIN");
        core::OpenMenuWindow(QStringLiteral("TfmWykazyDlg"));
    });

    QPushButton* ceny = widgets::button(this, QStringLiteral("Pokaż ceny"), "btnPokazCeny");
    connect(ceny, &QPushButton::clicked, this, &TfmKontrahent::ShowPrices);
    // Inserting at count() - 1 keeps the last element of the row last. With 5 elements the first
    // button goes to index 4; the count is then 6, so the second goes to index 5, between the
    // first one and the old last element.
    buttons->insertWidget(buttons->count() - 1, ceny);
    QPushButton* czynny = widgets::button(this, QStringLiteral("Czynny?"), "btnCzynny");
    connect(czynny, &QPushButton::clicked, this, &TfmKontrahent::CheckActiveTaxpayer);
    buttons->insertWidget(buttons->count() - 1, czynny);
    connect(button("btnNipUE"), &QPushButton::clicked, this, &TfmKontrahent::ShowNipAnswer);

    memoNip_ = new QPlainTextEdit(this);
    memoNip_->setObjectName(QStringLiteral("MemoNip"));
    memoNip_->setReadOnly(true);
    memoNip_->hide();
    // Key presses in the memo pass through the window's own eventFilter first.
    memoNip_->installEventFilter(this);
    // Position 2 counts the elements already in the window's vertical layout, so changing what
    // stands above moves the memo. The cast is unchecked and relies on that layout being a
    // QVBoxLayout. While hidden, the memo takes no space.
    static_cast<QVBoxLayout*>(layout())->insertWidget(2, memoNip_);
    // A click in the grid removes the answer, so it doesn't stay on screen beside a contractor it
    // was not asked for.
    connect(grid_->view(), &QTableView::clicked, memoNip_, &QWidget::hide);
}

// ---- other windows ----

void TfmKontrahent::ShowTurnover() {
    core::OpenMenuWindow(QStringLiteral("TfmObrMagaKontr"));
}

// Repeats the test of the window's existence, because this method is public and can be called
// without the menu item. The preparation has to succeed before any shared value is touched; when
// it returns false, the globals stay as they were.
void TfmKontrahent::ShowTransferData() {
    const int code = currentCode();
    if (code == 0 || !core::MenuWindowExists(QStringLiteral("TfmPrzelNK"))) return;
    if (!PrepareTransferData(database(), code)) return;
    // "1BENEF" locks the code in the payee dialog; the dialog may leave a
    // chosen account in the same text, which nothing here uses.
    core::Globals& g = core::g();
    g.PickListQuery = QStringLiteral("1BENEF");
    g.ChosenContractorCode = 0;
    core::OpenMenuWindow(QStringLiteral("TfmPrzelNK"), {code, QStringLiteral("Edycja danych kontrahenta")});
    // Cleared as soon as the opening call returns, so that neither the mode nor an account left
    // there reaches the next reader of this shared text.
    g.PickListQuery.clear();
}

void TfmKontrahent::ShowBalance() {
    // The balance window takes the view mode (3: from the contractor list) and the contractor.
    core::g().ChosenContractorCode = currentCode();
    core::g().ContractorListStale = true;
    core::OpenMenuWindow(QStringLiteral("TfmBP1Kontr"), {3, currentCode()});
}

// ---- the contractor of the row ----

void TfmKontrahent::ShowSalesChart() {
    // The answer is an index: 0 for months, 1 for years, negative when nothing was chosen. It
    // becomes the yes/no argument of the preparation, where true means years.
    const int which = core::interaction().choice(QString(), QStringLiteral("Jaki wykres ?"),
                                                 {QStringLiteral(" &1 M-ce"), QStringLiteral(" &2 Lata")}, 0);
    if (which < 0) return;
    try {
        // The chart window opens only when the preparation reports success. It is inside the try
        // block too, so a database error raised while it opens is also shown as a message; other
        // errors pass on to the caller.
        if (PrepareSalesChart(database(), currentCode(), currentText("NAZWA"), which == 1))
            ui::TfmGrafika1::pokaz();
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
}

// A free function, so that it needs only a code and no open contractor list. The statement and the
// title are prepared under a wait notice, then handed to the query viewer.
void ShowContractorPromotions(int code) {
    QStringList sql;
    QString title;
    {
        // The inner block ends the life of the wait cursor before the viewer opens.
        core::WaitCursor cursor;
        core::interaction().waitOpen(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
        try {
            sql = ContractorPromotionsSql(
                core::checkedYear(database(), core::GetActiveYear(), QStringLiteral("KARTAS")));
            title = ContractorPromotionsTitle(database(), code);
        } catch (const std::exception& e) {
            // The notice is closed before the message appears. This handler shows every standard
            // exception, whereas most tools here pass on those that don't come from the database.
            core::interaction().waitClose();
            core::interaction().message(core::ErrorText(e));
            return;
        }
        core::interaction().waitClose();
    }
    // Both date parameters get the same day, which narrows the period to today. The date is read
    // once, so the two can't differ around midnight.
    const QDate today = QDate::currentDate();
    core::g().InfoMessage = title;
    ui::ShowStatement(
        sql, {{QStringLiteral("KOD"), code}, {QStringLiteral("PD1"), today}, {QStringLiteral("PD2"), today}},
        title, {});
}

void TfmKontrahent::ShowPromotions() {
    ShowContractorPromotions(currentCode());
}

// Asks in turn for a price, a day, the content and the goods groups, then shows the price list for
// the current contractor. Leaving the price, date or group selection ends it before the price list
// is built.
void TfmKontrahent::ShowPrices() {
    core::Globals& g = core::g();
    data::OwnedList list(database());
    data::DataSet& names = list.dataSet();
    QString priceId;
    try {
        OpenPriceNames(list);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        return;
    }
    if (!ui::PickRecord(names, QStringLiteral("Którą cenę pokazać ?"))) {
        // Without a price the viewer shows the price names.
        ui::ShowStatement(names.sql(), {}, QStringLiteral("Którą cenę pokazać ?"), {});
        return;
    }
    priceId = names.value(QStringLiteral("ID")).toString().trimmed();
    // The date dialog works on the shared range: today is put in as the starting value and the
    // answer is read from the same place.
    g.RangeDateFrom = g.RangeDateTo = QDate::currentDate();
    g.InfoMessage = QStringLiteral("Na jaki dzień analizować cenę ? ");
    const bool dated = ui::AskDate();
    // The prompt is cleared before the answer is tested, so a cancelled dialog doesn't leave its
    // question behind for the next window that reads InfoMessage.
    g.InfoMessage.clear();
    if (!dated) return;
    const QDate day = g.RangeDateFrom;
    const int content = core::interaction().choice(
        QString(), QStringLiteral("Co drukować ?"),
        {QStringLiteral(" &1 Wszystko"), QStringLiteral(" &2 Cena<>0 "),
         QStringLiteral(" &3 Cena<>0 i STAN>0"), QStringLiteral(" &4 Asortymenty w promocji")},
        0);
    const int which = core::interaction().choice(
        QString(), QStringLiteral("Jakie grupy drukować ?"),
        {QStringLiteral(" &1 Wszystko"), QStringLiteral(" &2 Wybrane z tabeli")}, 0);
    QStringList groups;
    if (which == 1) {
        data::OwnedList all(database());
        OpenGoodsGroups(all);
        if (!ui::ChooseManyUnder(all.dataSet(), QStringLiteral("Dokonaj wyboru grup asortymentowych"),
                                 QStringLiteral("GRUPA"), QString()))
            return;
        groups = core::dmBazaFB().ChosenValues;
        // Confirming with nothing marked has to stop here: an empty group list is also what the
        // answer "Wszystko" produces, so the two would become indistinguishable further on.
        if (groups.isEmpty()) return;
    }
    // The order must match the captions of the question "Co drukować ?", because the answer is
    // used as an index: answer 2, the third caption, selects PriceAndStock.
    const PriceListContent kinds[] = {PriceListContent::All, PriceListContent::PriceSet,
                                      PriceListContent::PriceAndStock, PriceListContent::Promotion};
    QVariantMap params{
        {QStringLiteral("PKOD"), currentCode()},      {QStringLiteral("PDATA"), day},
        {QStringLiteral("PDATA0"), core::ZeroDate()}, {QStringLiteral("PID"), priceId},
        {QStringLiteral("PASORT"), QString()},        {QStringLiteral("PMAG"), g.CurrentWarehouse}};
    // Each group gets its own numbered parameter: two groups give GRP0 and GRP1. The numbering
    // follows the same list, in the same order, that is passed to PriceListSql, so the list must
    // not be changed or sorted between the two steps.
    for (int i = 0; i < groups.size(); ++i)
        params.insert(QStringLiteral("GRP") + QString::number(i), groups[i]);
    QStringList sql;
    try {
        // The clamp keeps the index inside the four kinds: a negative answer becomes 0 and so
        // means the full list. An invalid_argument from the builder is shown to the user by its
        // own text; any other exception leaves the method.
        sql = PriceListSql(core::GetActiveYear(), kinds[std::clamp(content, 0, 3)], groups);
    } catch (const std::invalid_argument& e) {
        core::interaction().message(QString::fromUtf8(e.what()));
        return;
    }
    g.FormCommand = QStringLiteral("DOWRAP");
    ui::ShowStatement(sql, params,
                      QStringLiteral("CENNIK NA DZIEŃ ") + core::FormatDateDMY(day) +
                          QStringLiteral("  DLA KONTRAHENTA ") + currentText("NAZWA"),
                      {});
}

// Works like ShowPrices, but the price comes from the contractor's own data instead of a question,
// and single goods can be chosen as well. Here a negative answer to either question ends the
// operation.
void TfmKontrahent::PrepareOffer() {
    core::Globals& g = core::g();
    // Read once before the dialogs, so the confirmation and the title of the offer carry the same
    // name.
    const QString name = currentText("NAZWA");
    if (!core::interaction().confirm(QStringLiteral("Przygotować ofertę cenową dla \r") + name)) return;
    g.RangeDateFrom = g.RangeDateTo = QDate::currentDate();
    g.InfoMessage = QStringLiteral("Na jaki dzień przygotować ofertę ? ");
    const bool dated = ui::AskDate();
    g.InfoMessage.clear();
    if (!dated) return;
    const QDate day = g.RangeDateFrom;
    QStringList groups, items;
    const QStringList allOrChosen{QStringLiteral(" &1 Wszystkie"), QStringLiteral(" &2 Wybrane z listy")};
    const int groupChoice =
        core::interaction().choice(QString(), QStringLiteral("Jakie grupy analizować ?"), allOrChosen, -1);
    if (groupChoice < 0) return;
    try {
        if (groupChoice == 1) {
            data::OwnedList all(database());
            OpenGoodsGroups(all, true);
            if (!ui::ChooseManyUnder(all.dataSet(), QStringLiteral("Dokonaj wyboru grup asortymentowych"),
                                     QStringLiteral("GRUPA")))
                return;
            groups = core::dmBazaFB().ChosenValues;
        }
        const int itemChoice = core::interaction().choice(
            QString(), QStringLiteral("Jakie asortymenty analizować ?"),
            allOrChosen + QStringList{QStringLiteral(" &3 Asortymenty w promocji")}, -1);
        if (itemChoice < 0) return;
        if (itemChoice == 1) {
            data::OwnedList goods(database());
            // The groups must be settled first, because they are passed on to the reading of the
            // goods offered for choice.
            OpenOfferGoods(goods, core::GetActiveYear(), groups, core::ActivePeriod());
            if (!ui::ChooseManyUnder(goods.dataSet(), QStringLiteral("Dokonaj wyboru asortymentów"),
                                     QStringLiteral("ASORT")))
                return;
            items = core::dmBazaFB().ChosenValues;
        }
        // PID is worked out from the contractor's NRCENY together with the installation's setting
        // for multiple price numbers. The groups and goods are added below as GRP0, GRP1 and ASO0,
        // ASO1, in the order of the lists given to PriceOfferSql.
        QVariantMap params{{QStringLiteral("PKOD"), currentCode()},
                           {QStringLiteral("PDATA"), day},
                           {QStringLiteral("PDATA0"), core::ZeroDate()},
                           {QStringLiteral("PID"),
                            OfferPriceNumber(currentText("NRCENY"), core::UsesMultiplePriceNumbers())},
                           {QStringLiteral("PASORT"), QString()},
                           {QStringLiteral("PMAG"), g.CurrentWarehouse}};
        for (int i = 0; i < groups.size(); ++i)
            params.insert(QStringLiteral("GRP") + QString::number(i), groups[i]);
        for (int i = 0; i < items.size(); ++i)
            params.insert(QStringLiteral("ASO") + QString::number(i), items[i]);
        // Answer 2 asks for goods in promotion; no goods were picked then, so the item list is
        // empty and the flag alone carries the choice.
        const QStringList sql =
            PriceOfferSql(core::GetActiveYear(), groups, items, itemChoice == 2, core::OffersOnlyEanGoods());
        // Set only after the statement was built, so a failure up to that point leaves the shared
        // text untouched.
        g.PickListQuery = QStringLiteral("OFERTA");
        ui::ShowStatement(sql, params,
                          QStringLiteral("CENNIK NA DZIEŃ ") + core::FormatDateDMY(day) +
                              QStringLiteral("  DLA KONTRAHENTA ") + name,
                          {});
    } catch (const std::invalid_argument& e) {
        // This handler must stay ahead of the general one: invalid_argument is a std::exception
        // too, and the general handler would throw it again as not being a database error.
        core::interaction().message(QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
}

// The code is taken before the re-read, since the current row may change with it, and is then used
// to return to the same contractor. An empty or non-numeric PLATNIK is passed as 0. When nothing
// was released the list isn't read again.
void TfmKontrahent::ReleaseBlock() {
    const int code = currentCode();
    if (code == 0) return;
    if (!ReleaseOrderBlock(database(), code, currentText("PLATNIK").toInt())) return;
    Reload();
    positionOn(code);
}

void TfmKontrahent::PrintClientCard() {
    const auto card = ReadClientCard(database(), currentCode());
    // No card data means no printout and no message. The data is copied below because the company
    // name, which comes from the parameters, still has to be added.
    if (!card) return;
    ClientCardData c = *card;
    c.companyName = core::ParamStore().CompanyName();
    TfmQRWydrKartaKLienta report(c);
    printing::TfmPodglad::Pokaz(report);
}

// Asks for the period, the kind of contractor and the destination before anything is read, so
// leaving any of the questions costs no query. The condition is handed on unchanged to the reading
// of the documents.
void TfmKontrahent::PrintInactiveDocuments(const ListCondition& c) {
    core::Globals& g = core::g();
    g.RangeDateFrom = g.RangeDateTo = QDate::currentDate();
    g.InfoMessage = QStringLiteral("Za jaki okres");
    const bool period = ui::AskPeriod();
    g.InfoMessage.clear();
    if (!period) return;
    const QDate from = g.RangeDateFrom, to = g.RangeDateTo;
    const auto who = core::interaction().inputBox(QString(), QStringLiteral("Dla jakich kontrahentów ?"),
                                                  QStringLiteral("1:Wszyscy  2: Odbiorcy  3:Dostawcy "));
    // The length test is needed beside contains(): an empty text and "12" are both found in "123",
    // yet neither is a valid answer. After this line the answer is exactly one of 1, 2 or 3, so
    // the later conversion to a number can't fail.
    if (!who || who->trimmed().size() != 1 || !QStringLiteral("123").contains(who->trimmed())) return;
    const auto where = core::interaction().inputBox(QString(), QStringLiteral("Gdzie skierować wydruk ?"),
                                                    QStringLiteral("1:Na drukarke  2: Do XLS"));
    if (!where || where->trimmed().size() != 1 || !QStringLiteral("12").contains(where->trimmed())) return;
    // The data set belongs to this list, which therefore has to live until the preview or the
    // spreadsheet call has returned.
    data::OwnedList list(database());
    data::DataSet& ds = list.dataSet();
    try {
        core::interaction().waitOpen(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
        OpenInactiveDocuments(list, from, to, who->trimmed().toInt(), c);
        core::interaction().waitClose();
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().waitClose();
        core::interaction().message(core::ErrorText(e));
        return;
    }
    if (where->trimmed() == u"1") {
        report::DataSetSource rows(ds);
        TfmQrWydrNieAktKontr report(rows, InactiveDocumentsTitle(from, to), core::ParamStore().CompanyName());
        printing::TfmPodglad::Pokaz(report);
    } else {
        ui::TfmNowyXLS::Pokaz(ds);
    }
}

// ---- tax numbers ----

void TfmKontrahent::CheckActiveTaxpayer() {
    const QString nip = currentText("NIP");
    // Requires at least 10 characters and ends silently otherwise, for instance on an empty field.
    // Dashes count as characters, since only outer spaces were removed.
    if (nip.size() <= 9) return;
    core::interaction().message(ActiveTaxpayerText(nip));
}

// The text is obtained before the memo is shown, so an earlier answer never flashes up. The focus
// goes to the memo, and its keys then reach the window's eventFilter.
void TfmKontrahent::ShowNipAnswer() {
    memoNip_->setPlainText(NipServiceText(currentText("NIP")));
    memoNip_->show();
    memoNip_->setFocus();
}

void TfmKontrahent::SaveNipAnswerAndShow() {
    const QString path = SaveNipAnswer(currentText("NIP"));
    // An empty path means there is no file to show. Otherwise the path is also left in
    // ExportFileName, and the text displayed is read back from the saved file as UTF-8.
    if (path.isEmpty()) return;
    core::g().ExportFileName = path;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly | QIODevice::Text))
        core::interaction().viewText(QStringLiteral("nip.txt"), QString::fromUtf8(f.readAll()));
}

// Walks the list's own data set rather than a copy, so the current row moves along and the loop
// finishes past the last one.
void TfmKontrahent::CheckAllVatStatuses() {
    data::DataSet& ds = list();
    if (!ds.active()) return;
    // At most 100 numbers a minute go to the service; the answers are not used here.
    for (ds.first(); !ds.eof(); ds.next()) {
        const QString nip = ds.value(QStringLiteral("NIP")).toString().trimmed();
        if (nip.size() <= 9) continue;
        // A service error for one number is dropped, so the remaining rows are still asked about.
        // Other exceptions end the whole run.
        try {
            taxid::CallNipService(nip, QStringLiteral("S"));
        } catch (const taxid::ServiceError&) {
        }
        // Pending events are handled once per number sent; without this the window would not react
        // until the end of a long list.
        core::interaction().processEvents();
        // 60000 ms divided by 600 ms gives 100 calls a minute; the time taken by the call itself
        // only lowers that rate. Rows skipped for a short number don't wait.
        QThread::msleep(600);
    }
}

void TfmKontrahent::CleanNipDashes() {
    RemoveNipDashes(database(), list());
}

void TfmKontrahent::ExportEuVatNumbers() {
    core::Globals& g = core::g();
    // The proposed day comes from EuListDefaultDate, not from today as in the other tools. Only
    // the start of the shared range is used afterwards.
    g.RangeDateFrom = g.RangeDateTo = EuListDefaultDate();
    g.InfoMessage = QStringLiteral("Data analizy ? ");
    const bool asked = ui::AskDate();
    g.InfoMessage.clear();
    if (!asked) return;
    data::OwnedList list(database());
    data::DataSet& ds = list.dataSet();
    try {
        OpenEuVatNumbers(list, g.RangeDateFrom);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        return;
    }
    // The file name is handed over through the globals, so it must be set before the spreadsheet
    // window opens.
    g.ExportFileName = QStringLiteral("KONTR_UE.XLS");
    ui::TfmNowyXLS::Pokaz(ds);
}

} // namespace masterdata
