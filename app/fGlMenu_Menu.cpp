// The main menu: its tree with captions, menu numbers (the rights' names)
// and layout visibility, and the commands, which set the mode globals the
// target window reads and then open it.
#include "app/fGlMenu.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/MenuLists.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/dDM.h"
#include "core/windows/MenuRights.h"
#include "ledger/posting/RegisterBalancing.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "ui/FDoWyboru.h"
#include "ui/alert.h"
#include "ui/fGetDaty.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fWyborL.h"
#include "ui/fWyborRekordu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace core {

namespace {

using Command = void (*)(TfmGlMenu&);

// The menu tree is a flat table read from top to bottom, with depth as the sole sign of nesting. A
// row is a menu when the row after it is deeper, and an item otherwise. Depth may grow by just one
// from a row to the next, since buildMenu hangs a row on the last menu still open. The windows
// text serves availability checks and listings, while the command names its window itself, so the
// two have to be kept in step.
struct Row {
    int depth;           // 0 a menu of the bar, 1 its item, 2 a sub-menu's item
    const char* caption; // "-" a separator
    int tag;             // menu number, 0 none
    bool shown;          // visible in the layout
    const char* windows; // the windows the command opens, comma-separated
    // A plain function pointer, so a lambda in the table can capture nothing and gets the main
    // window as its argument. It is nullptr for menus and for items that do nothing when chosen.
    Command command;
};

// ActiveRegister := the register chooser's answer (-1 when cancelled).
int chooseRegister(const char* kind) {
    // The answer is stored as text, 12 as "12", before the caller has looked at it, so a cancelled
    // choice overwrites the earlier register too. Callers compare the result with -1 and stop
    // there. Where a table row also has a guard, the guard stands to the left of this call, so the
    // chooser does not come up while other windows are open.
    const int r = ui::ChooseRegister(QString::fromLatin1(kind));
    g().ActiveRegister = QString::number(r);
    return r;
}

bool chooseKind(const char* kind) {
    // Unlike chooseRegister, this gives a yes or no and stores nothing here itself. A false answer
    // makes the menu commands stop before they open their window.
    return ui::ChooseRegisterOfKind(QString::fromLatin1(kind));
}

// The letter stays in the global after the command has ended, until another command or FormShow
// replaces it. Windows opened later, and interestNoteCleanUp, therefore see the kind of the last
// command that set one. Commands that need a certain kind have to call this before Open.
void setKind(const char* kind) {
    g().RegisterKind = QString::fromLatin1(kind);
}

// One window serves several dictionaries, told apart by the globals written here, so they must be
// set before Open. An empty command text is passed on as such and clears what an earlier
// dictionary left in FormCommand.
void dictionary(TfmGlMenu& w, const char* command, const char* table, const QString& caption) {
    Globals& gl = g();
    gl.FormCommand = QString::fromLatin1(command);
    gl.DictionaryTable = QString::fromLatin1(table);
    // A null string means that the caption is left alone, while an empty but non-null one would
    // replace it. The exchange-rate row passes QString() and so keeps whatever InfoMessage held
    // before; the other rows pass a literal, which is not null.
    if (!caption.isNull()) gl.InfoMessage = caption;
    w.Open(QStringLiteral("TfmWykazyFB"));
}

void currencyCash(TfmGlMenu& w) {
    QVariant account;
    // The account is a setting stored under the operator's login, so two operators can work with
    // different ones. When nothing is stored, the default "000" is handed over.
    ParamStore().ReadLocationValue(g().UserLogin, QStringLiteral("KontoRejWal"), QStringLiteral("Ustawienia"),
                                   QStringLiteral("000"), KindString, account);
    // Written before Open, so that the account is in place when the window starts. The menu item
    // and the tool-bar button both come through this function and therefore open the window with
    // the same account and the same argument 2.
    g().BankAccountCurrency = account.toString();
    w.Open(QStringLiteral("TfrmRaportBankowy"), {2});
}

void financialIndicators(TfmGlMenu& w) {
    TdmBazaFB& dm = dmBazaFB();
    // The list object owns the data set for the length of this function. It has to outlive the
    // picker and the reading of the chosen group at the end, as both work on the data set itself
    // and not on a copy.
    data::OwnedList list(dm.IBDatabaseZORV());
    list.openOrThrow([](data::DataSet& ds, fb::Database&, fb::Transaction&) {
        // The query is set up before the data set is opened, inside the callback that openOrThrow
        // runs. As the name says, a failure comes out as an exception, so the code below can count
        // on an open data set.
        SetUpIndicatorGroups(ds);
        ds.open();
    });
    data::DataSet& groups = list.dataSet();
    if (groups.isEmpty()) {
        // An empty pick would offer nothing: the groups come first, and the
        // window that defines them is the indicators' own.
        if (interaction().confirm(
                QStringLiteral("Nie zdefiniowano jeszcze żadnej grupy wskaźników finansowych. "
                               "Najpierw należy zdefiniować grupę wskaźników, a potem jej "
                               "wskaźniki.\nCzy otworzyć słownik grup wskaźników ?"))) {
            g().DictionaryTable = QStringLiteral("GRWFK");
            w.Open(QStringLiteral("TfmWykazGRupAso"));
        }
        // Returns after either answer. Even when a group has just been defined, the data set read
        // above does not know it, so the command has to be chosen again to work with the new
        // group.
        return;
    }
    // The picker leaves its choice as the current row of the data set, and GRUPA is read from that
    // row. The value is taken after a true answer and passed as text, the window's one argument.
    if (ui::PickRecord(groups, QStringLiteral("Grupa wskaźników")))
        w.Open(QStringLiteral("TfmWskazniki"),
               QVariantList{groups.value(QStringLiteral("GRUPA")).toString()});
}

// The bank-export layouts; the chosen one's keyword sets the format code.
void bankExport(TfmGlMenu& w) {
    const QStringList layouts = {
        QStringLiteral("1 Eksport przelewów do banku: Multi Cash PLI"),
        QStringLiteral("2 Eksport przelewów do banku: VideoTel"),
        QStringLiteral("3 Eksport przelewów do banku: PKO BP"),
        QStringLiteral("4 Eksport przelewów do banku: MBANK/BZ WBK"),
        QStringLiteral("5 Eksport przelewów do banku :"),
        QStringLiteral("7 Eksport przelewów do banku: SANTANDER"),
        QStringLiteral("8 Eksport przelewów do banku: Elixir-0"),
        QStringLiteral("P Eksport przelewów do banku: BNP Paribas (.csv)"),
    };
    // Starts empty and is filled by the picker, so an empty text after it means that nothing was
    // chosen.
    QString chosen;
    // A list cut down to one layout would need no question and is taken directly. With the eight
    // layouts above, the picker runs with the first one preselected.
    if (layouts.size() == 1)
        chosen = layouts.first();
    else
        ui::PickFromList(layouts, layouts.first(), QString(), chosen);
    // Leaves before BankExportFormat is touched, so the format of an earlier export stays in force
    // after a cancelled choice.
    if (chosen.isEmpty()) return;
    // The keywords below are in capitals, so the chosen text has to be raised before the search.
    // The second layout contains "Tel" in mixed case and matches TEL only in this form, which
    // gives code 2.
    const QString up = chosen.toUpper();
    const std::pair<const char*, const char*> codes[] = {
        {"MULTI CASH", "1"}, {"TEL", "2"}, {"PKO BP", "3"}, {"MBANK", "4"},
        {"SANTANDER", "7"},  {"BNP", "P"}, {"ELIXIR", "8"}};
    // Searches the whole text and does not stop at a match, so with two matching keywords the
    // later one would win. As the lists stand, no layout contains more than one keyword. A new
    // layout needs a keyword that occurs in no other line, the shared opening words included.
    for (const auto& [keyword, code] : codes)
        if (up.contains(QString::fromLatin1(keyword))) g().BankExportFormat = QString::fromLatin1(code);
    w.Open(QStringLiteral("TfmExportDoBanku"));
}

void cardSettlement(TfmGlMenu& w) {
    // The same option decides in FormShow whether the menu item is shown. Testing it here as well
    // keeps the command without effect when it is reached in some other way.
    if (!UsesPolcardBlikImport()) return;
    Globals& gl = g();
    // The mode and the emptied account text are set before the date is asked for, so they stay
    // changed even when the date dialog is cancelled.
    gl.CardImportMode = 2;
    gl.ImportAccountText.clear();
    // The dialog takes no arguments beyond its parent: RangeDateFrom carries the date in and out,
    // and InfoMessage carries the label. Both have to be set before the dialog is constructed,
    // since it may read them there.
    gl.RangeDateFrom = QDate::currentDate();
    gl.InfoMessage = QStringLiteral("Data raportu");
    ui::TfmGetData dateDialog(&w);
    const int rc = interaction().execModal(dateDialog);
    // Cleared before the result is tested, so that the label is gone after a cancelled dialog too
    // and does not turn up in the next window that reads InfoMessage.
    gl.InfoMessage.clear();
    if (rc != QDialog::Accepted) return;
    // RangeDateFrom is shared by several commands and dialogs. The confirmed date is copied to a
    // field of its own, so that a later change of the range does not alter the report date.
    gl.CardReportDate = gl.RangeDateFrom;
    w.Open(QStringLiteral("TfmPolcard"));
}

// The query viewer takes: the statement's lines, its parameters, the
// caption, and display widths "FIELD=width".
void deductionNotes(TfmGlMenu& w) {
    Globals& gl = g();
    // A start date far in the past, so that an operator who leaves it as it is gets the notes from
    // the beginning. The period dialog works on the shared range, and the confirmed dates are read
    // back from the same two globals further down.
    gl.RangeDateFrom = QDate(1899, 12, 30);
    ui::TfmGetDaty period(&w);
    if (interaction().execModal(period) != QDialog::Accepted) return;
    // The answer is the position of the button, counted from 0, and a negative number when none
    // was chosen. The order of the two texts therefore decides the value of PROBR below.
    const int answer = ui::ShowAlert(-1, -1, QStringLiteral("Jaki noty ?"), QStringLiteral("Twój wybór ? "),
                                     {QStringLiteral("&1 Zakupu"), QStringLiteral("&2 Sprzedaży")}, 0);
    if (answer < 0) return;
    const QStringList sql = DeductionNotesSql();
    // The query counts the kinds from 1, so the answer is raised by one: the purchase button gives
    // 0 and PROBR = 1, the sales button gives 1 and PROBR = 2. The names must match the parameters
    // in the text from DeductionNotesSql.
    const QVariantMap params = {{QStringLiteral("PROBR"), answer + 1},
                                {QStringLiteral("PDATA1"), gl.RangeDateFrom},
                                {QStringLiteral("PDATA2"), gl.RangeDateTo}};
    // The values are told apart by position, so an unused one still needs its place: the caption
    // is passed empty to keep the widths in fourth position.
    w.Open(QStringLiteral("TfmViewQuery"),
           {sql, params, QString(), QStringList{"DOW_ZAPL=15", "NAZWA=40", "KOD=5"}});
}

void registerBalancing(TfmGlMenu& w) {
    // The query text depends on the year and the parameter ROKMC on the period. Both follow from
    // the active month, but ActiveYear is a stored copy that RefreshActiveMonth renews, so it must
    // have run since the last change of month.
    const QStringList sql = ledger::posting::RegisterBalancingSql(g().ActiveYear);
    // The title is put in the global and also passed as an argument, and the global keeps it after
    // the command. The last argument is an empty list, so no display widths are given.
    g().InfoMessage = ledger::posting::RegisterBalancingTitle();
    w.Open(QStringLiteral("TfmViewQuery"),
           {sql, QVariantMap{{QStringLiteral("ROKMC"), ActivePeriod()}}, g().InfoMessage, QStringList()});
}

// Deletes the interest notes of the chosen dates, of purchases after a
// purchase-side command, else of sales.
void interestNoteCleanUp(TfmGlMenu& w) {
    Globals& gl = g();
    TdmBazaFB& dm = dmBazaFB();
    data::OwnedList list(dm.IBDatabaseZORV());
    list.openOrThrow([&gl](data::DataSet& ds, fb::Database&, fb::Transaction&) {
        // The comparison turns the kind into a yes or no: Z selects purchases and every other
        // value selects sales, also the M or D that another command may have left. The kind is
        // read when the list is opened, so changing it later would not change the dates offered.
        SetUpInterestNoteDays(ds, gl.RegisterKind == u"Z");
        ds.open();
    });
    data::DataSet& dates = list.dataSet();
    // These two globals tell the pick window which list it shows and what it does with the choice.
    // They are set before its constructor runs, and after the data set is open.
    gl.PickListQuery = QStringLiteral("QUERYLISTA");
    gl.FormCommand = QStringLiteral("KASNOTEODS");
    {
        // The window holds on to the data set it is given, so it lives in a block of its own and
        // is destroyed before the globals are cleared and the data set is closed. The result of
        // the dialog is not needed here, as nothing after it depends on the answer.
        ui::TfmNewWybZlisty choice(dates, &w);
        interaction().execModal(choice);
    }
    // Both are emptied after a cancelled dialog as well, because other windows read the same
    // globals and would otherwise take this command for theirs.
    gl.PickListQuery.clear();
    gl.FormCommand.clear();
    dates.close();
}

// Three menu rows share this function. Two of them use mode 5 and differ in the variant, 0 or 555;
// the third uses mode 2 with setVariant false, and the 0 it passes as variant is then ignored.
void setOff(TfmGlMenu& w, int variant, int mode, bool setVariant) {
    // The register comes first, so that a cancelled choice leaves WindowVariant untouched and
    // opens nothing.
    if (chooseRegister("K") == -1) return;
    // Without setVariant the global keeps the value of an earlier command. Variant 0 is written
    // explicitly for the ordinary set-off, since 555 would otherwise remain from the row that sets
    // it.
    if (setVariant) g().WindowVariant = variant;
    w.Open(QStringLiteral("TfmKPPLATY"), {mode});
}

// clang-format off
const Row kMenu[] = {
    {0, "KONFI&GURACJA", 1000, true, "", nullptr},
    {1, "Wykazy", 1100, true, "", nullptr},
    {2, "Wykaz kontrahentów", 1110, true, "TfmKontrahent", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmKontrahent"), {QString(), QString(), QStringLiteral("1")}); }},
    {2, "Wykaz kont", 1120, true, "TfmPlanKont", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmPlanKont"), {2, QString()}); }},
    {2, "Wykaz rejestrów", 1130, true, "TfmWykazRejestrow", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmWykazRejestrow")); }},
    {2, "Wykaz symboli dokumentów kasowych", 1140, true, "TfmDok_kasy", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmDok_kasy")); }},
    {2, "Forma zapłaty", 1150, true, "TfmFZAPL", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmFZAPL")); }},
    {2, "Wykaz urzędów", 1160, true, "TfmWykazyFB", [](TfmGlMenu& w) { dictionary(w, "VURZEDY", "URZEDY", QStringLiteral("Wykaz urzędów")); }},
    {2, "Wykaz pracowników", 1170, true, "PickEmployee", [](TfmGlMenu& w) { g().FormCommand = QStringLiteral("SAP"); w.Open(QStringLiteral("PickEmployee"), {0}); }},
    {2, "Grupy kontrahentów", 1180, true, "TfmWykazyFB", [](TfmGlMenu& w) { dictionary(w, "VGRK", "GRUPYK", QStringLiteral("Grupy kontrahentów")); }},
    {2, "Grupy asortymentowe", 0, true, "TfmWykazGRupAso", [](TfmGlMenu& w) { g().DictionaryTable = QStringLiteral("GRUPYAS"); w.Open(QStringLiteral("TfmWykazGRupAso")); }},
    {2, "Wykaz KRAJ", 0, true, "TfmWykazGRupAso", [](TfmGlMenu& w) { g().DictionaryTable = QStringLiteral("KRAJ"); w.Open(QStringLiteral("TfmWykazGRupAso")); }},
    {2, "Wykaz tras (akwizytorzy)", 1190, false, "TfmWykazyFB", [](TfmGlMenu& w) { dictionary(w, "VTRASY", "TRASY", QStringLiteral("WYKAZ TRAS")); }},
    {2, "Symbole walut", 0, true, "TfmWykazyFB", [](TfmGlMenu& w) { dictionary(w, "", "SYMWAL", QStringLiteral("Symbole walut")); }},
    {2, "Kursy walut", 0, true, "TfmWykazyFB", [](TfmGlMenu& w) { dictionary(w, "VKWALUT", "KURSY", QString()); }},
    {2, "DZIALY", 0, true, "TfmWykazGRupAso", [](TfmGlMenu& w) { g().DictionaryTable = QStringLiteral("DZIALY"); w.Open(QStringLiteral("TfmWykazGRupAso")); }},
    {1, "Parametry - ustawienia", 1200, true, "TFmParamFK", [](TfmGlMenu& w) { w.Open(QStringLiteral("TFmParamFK")); }},
    {1, "Administrator systemu", 1400, true, "", nullptr},
    {2, "Wykaz operatorów programu", 0, true, "TfmUserLista", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmUserLista")); }},
    {2, "Przeglądanie tabel", 1401, true, "TfmSerwisSQL", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmSerwisSQL")); }},
    {2, "Serwis SQL", 1402, true, "TfmAdminSQLa", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmAdminSQLa")); }},
    {2, "Przejęcie danych z wersji DOS", 0, false, "TfmCzytajDoFB", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmCzytajDoFB")); }},
    {2, "Wyslanie komunikatu do użytkowników", 0, true, "TfmPrzygKomunikat", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmPrzygKomunikat")); }},
    {2, "Przeglądanie historii poprawiania danych", 1403, true, "TfmViewLogi", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmViewLogi")); }},
    {2, "Doczytanie BO (rozrachunki) z dbfa", 0, false, "TfmCzytajFaktury", [](TfmGlMenu& w) { g().FormCommand = QStringLiteral("CZYTFKBO"); w.Open(QStringLiteral("TfmCzytajFaktury")); }},
    {1, "Wymiana danych z Merkat SOFT i ZORV Dos", 1410, false, "TfmEksportDos", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmEksportDos")); }},
    {1, "Zmiana hasła dostępu", 0, true, "TfmZmHasFB", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmZmHasFB")); }},
    {1, "Parametry indywidualne", 0, true, "TfmParamIndywid", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmParamIndywid")); }},
    {1, "Obsluga drukarek w trybie tekstowym", 0, false, "", nullptr},
    {2, "Konigurowanie drukarki", 0, true, "ShowPrinterCodesSetup", [](TfmGlMenu& w) { w.Open(QStringLiteral("ShowPrinterCodesSetup")); }},
    {2, "Ustawienie aktywnej drukarki", 0, true, "ShowActivePrinterChoice", [](TfmGlMenu& w) { w.Open(QStringLiteral("ShowActivePrinterChoice")); }},

    {0, "&DANE", 2000, true, "", nullptr},
    {1, "&1 Rejestry Zakupu", 2100, true, "", nullptr},
    {2, "Wprowadzanie ,przeglądanie danych", 2110, true, "TfmViewRejZak", [](TfmGlMenu& w) { if (!w.GuardW1()) return; setKind("Z"); if (chooseKind("Z")) w.Open(QStringLiteral("TfmViewRejZak")); }},
    {2, "Przeglądanie dekretów na kontach", 2120, true, "TfmVRejZakDekrety", [](TfmGlMenu& w) { if (w.GuardW2() && chooseRegister("Z") != -1) w.Open(QStringLiteral("TfmVRejZakDekrety")); }},
    {2, "Wydruk rejestru zakupu", 2130, true, "TfmWydrRejZak", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmWydrRejZak"), {QStringLiteral("Z")}); }},
    {2, "Wydruk rejestru faktur VAT RR (wg terminu zapłaty)", 0, true, "TfmWydrRejVatRR", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmWydrRejVatRR")); }},
    {2, "Wydruk rozliczeniowy VATU", 2160, true, "TfmRozlVatu", [](TfmGlMenu& w) { setKind("Z"); w.Open(QStringLiteral("TfmRozlVatu")); }},
    {2, "Definicja automatu księgującego", 2140, true, "TfmAutoDef", [](TfmGlMenu& w) { if (chooseKind("Z")) w.Open(QStringLiteral("TfmAutoDef"), {QStringLiteral("Z")}); }},
    {2, "Definicja kont w rejestrze", 2150, true, "TfmViewRzVat", [](TfmGlMenu& w) { setKind("Z"); if (chooseKind("Z")) w.Open(QStringLiteral("TfmViewRzVat")); }},
    {2, "Raport dekretowania faktur", 2170, false, "", nullptr},
    {2, "Analiza faktur i PZ", 0, false, "TfmAnalFaPz", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmAnalFaPz")); }},
    {1, "&2 Rejestry sprzedaży", 2200, true, "", nullptr},
    {2, "Wprowadzanie,przeglądanie danych", 2210, true, "TfmViewRejZak", [](TfmGlMenu& w) { if (!w.GuardW1()) return; setKind("S"); if (chooseKind("S")) w.Open(QStringLiteral("TfmViewRejZak")); }},
    {2, "Przeglądanie dekretów na kontach", 2220, true, "TfmVRejZakDekrety", [](TfmGlMenu& w) { if (w.GuardW1() && chooseRegister("S") != -1) w.Open(QStringLiteral("TfmVRejZakDekrety")); }},
    {2, "Wydruk rejestru sprzedaży", 2230, true, "TfmWydrRejZak", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmWydrRejZak"), {QStringLiteral("S")}); }},
    {2, "Wydruk rozliczeniowy VATU", 2260, true, "TfmRozlVatu", [](TfmGlMenu& w) { setKind("S"); w.Open(QStringLiteral("TfmRozlVatu")); }},
    {2, "Zatwierdzanie daty POP", 2271, true, "TfmZatwDoPop", [](TfmGlMenu& w) { setKind("S"); if (chooseKind("S")) w.Open(QStringLiteral("TfmZatwDoPop")); }},
    {2, "Zestawienie faktur - POP", 2270, true, "TfmWydrZestFa", [](TfmGlMenu& w) { setKind("S"); w.Open(QStringLiteral("TfmWydrZestFa")); }},
    {2, "Definicja automatu księgującego", 2240, true, "TfmAutoDef", [](TfmGlMenu& w) { if (chooseKind("S")) w.Open(QStringLiteral("TfmAutoDef"), {QStringLiteral("S")}); }},
    {2, "Definicja kont w rejestrze", 2250, true, "TfmViewRzVat", [](TfmGlMenu& w) { setKind("S"); if (chooseKind("S")) w.Open(QStringLiteral("TfmViewRzVat")); }},
    {2, "Raport dekretowania faktur", 2280, false, "", nullptr},
    {1, "&3 Rejestry dodatkowe", 2300, true, "", nullptr},
    {2, "Wprowadzanie danych", 2310, true, "EnterLedgerDocument", [](TfmGlMenu& w) { if (w.GuardW2() && chooseKind("D")) w.Open(QStringLiteral("EnterLedgerDocument")); }},
    {2, "Przeglądanie danych (rejestr)", 2320, true, "ShowLedgerRegister", [](TfmGlMenu& w) { if (w.GuardW1() && chooseRegister("DN") != -1) w.Open(QStringLiteral("ShowLedgerRegister"), {1}); }},
    {2, "Przeglądanie danych (Nr dowodu)", 2321, true, "ShowLedgerRegisterByNumber", [](TfmGlMenu& w) { if (w.GuardW1() && chooseRegister("DN") != -1) w.Open(QStringLiteral("ShowLedgerRegisterByNumber"), {1}); }},
    {2, "Definicja automatu księgującego", 2330, true, "TfmAutoDef", [](TfmGlMenu& w) { if (chooseKind("D")) w.Open(QStringLiteral("TfmAutoDef"), {QStringLiteral("D")}); }},
    {1, "&4 Przegladanie obrotów na kontach", 2400, true, "TfmVHistKonta", [](TfmGlMenu& w) { g().ChosenAccount.clear(); w.Open(QStringLiteral("TfmVHistKonta")); }},
    {1, "&5 Przeglądanie danych w dzienniku", 2401, true, "TfmVDziennikFk", [](TfmGlMenu& w) { g().ChosenAccount.clear(); w.Open(QStringLiteral("TfmVDziennikFk")); }},
    {1, "&6 Kartoteka sald i obrotów", 2410, true, "TfmKartoteka", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmKartoteka")); }},
    {1, "&7 Stan na początek miesiąca", 2500, true, "ShowLedgerRegister", [](TfmGlMenu& w) { g().ActiveRegister = QStringLiteral("0"); w.Open(QStringLiteral("ShowLedgerRegister"), {0}); }},
    {1, "&8 Księgowanie danych do ksiegi głównej", 2700, true, "TfmDokKs", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmDokKs")); }},
    {1, "&9 Przeglądanie księgi głównej", 2800, true, "TfmViewKG", [](TfmGlMenu& w) { g().WindowVariant = 0; w.Open(QStringLiteral("TfmViewKG")); }},
    {1, "Przeglądanie księgi głównej (przed zaksięgowaniem)", 0, true, "TfmViewKG", [](TfmGlMenu& w) { g().WindowVariant = 1; w.Open(QStringLiteral("TfmViewKG")); }},
    {1, "ANALIZY FK", 2900, true, "TfmAnalizyFK", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmAnalizyFK")); }},
    {1, "Analiza kosztów i przychodów dla działu", 0, true, "TfmAKDz", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmAKDz")); }},
    {1, "WSKAŹNIKI FINANSOWE", 0, true, "TfmWskazniki", financialIndicators},
    {1, "Wprowadzanie bilansu otwarcia", 2600, true, "TfmWprBo", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmWprBo")); }},
    {1, "Rozliczenie międzyokresowe kosztów (RMK)", 0, true, "TfmRmkKart", [](TfmGlMenu& w) { if (UsesCostAccruals()) w.Open(QStringLiteral("TfmRmkKart")); }},
    {1, "Import z ARBIGO", 0, false, "TfmArbigo", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmArbigo")); }},

    {0, "&WYDRUKI", 3000, true, "", nullptr},
    {1, "Zestawienie stanów i obrotow", 3100, true, "ShowTurnoverStatement", [](TfmGlMenu& w) { w.Open(QStringLiteral("ShowTurnoverStatement"), {1}); }},
    {1, "Wydruk dziennika zapisów FK", 3200, true, "TfmDziennik", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmDziennik")); }},
    {1, "Miesięczne sumy zbiorcze na kontach", 3300, true, "ShowTurnoverStatement", [](TfmGlMenu& w) { w.Open(QStringLiteral("ShowTurnoverStatement"), {3}); }},
    {1, "Wydruk bilansu otwarcia", 3400, true, "ShowTurnoverStatement", [](TfmGlMenu& w) { w.Open(QStringLiteral("ShowTurnoverStatement"), {5}); }},
    {1, "Wydruk wprowadzonych dokumentów", 3500, true, "TfmWydrukDok", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmWydrukDok")); }},
    {1, "Wydruk sald kont ", 3600, true, "ShowTurnoverStatement", [](TfmGlMenu& w) { w.Open(QStringLiteral("ShowTurnoverStatement"), {7}); }},
    {1, "Analiza faktur zakupowych - korekta kosztów/VAT", 0, false, "TfmAFZ_KK", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmAFZ_KK")); }},
    {1, "Deklaracja VAT-UE", 0, false, "TfmVatUE", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmVatUE")); }},
    {1, "Deklaracja VAT- 27", 0, false, "TfmVat27", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmVat27")); }},
    {1, "Sklepy firmowe", 0, false, "TfmSklepy762", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmSklepy762")); }},

    {0, "D&ODATEK", 4000, true, "", nullptr},
    {1, "Wprowadzanie potrąceń", 4101, true, "TfmWprPotracRR", [](TfmGlMenu& w) { g().ActiveRegister = QStringLiteral("0"); w.Open(QStringLiteral("TfmWprPotracRR")); }},
    {1, "Autotestowanie zapisów na kontach", 4100, true, "TfmAuTestFk", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmAuTestFk")); }},
    {1, "Przeniesienie sald na następny miesiąc", 4400, true, "TfmEndMca", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmEndMca")); }},
    {1, "Doczytywanie not księgowych", 4300, true, "", nullptr},
    {2, "Noty ze sprzedaży", 4351, true, "TfmDoczytajNote", [](TfmGlMenu& w) { setKind("S"); w.Open(QStringLiteral("TfmDoczytajNote")); }},
    {2, "Noty z zakupu", 4352, true, "TfmDoczytajNote", [](TfmGlMenu& w) { setKind("Z"); w.Open(QStringLiteral("TfmDoczytajNote")); }},
    {2, "Noty z magazynów", 4353, true, "TfmDoczytajNote", [](TfmGlMenu& w) { setKind("M"); w.Open(QStringLiteral("TfmDoczytajNote")); }},
    {2, "Inne noty SQL", 4354, true, "TfmDoczytajNote", [](TfmGlMenu& w) { setKind("D"); w.Open(QStringLiteral("TfmDoczytajNote")); }},
    {2, "Noty z innych systemów (DOS)", 4355, true, "TfmCzytajInneNoty", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmCzytajInneNoty")); }},
    {2, "Doczytanie z POLCARD", 0, false, "TfmPolcard", cardSettlement},
    {1, "Księgowanie według definicji automatu", 4200, true, "TfmKsAuto", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmKsAuto")); }},
    {1, "Księgowanie według definicji automatu (nowe)", 0, true, "TfmAutoFK", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmAutoFK")); }},
    {1, "KONTA HURTOWNI DANYCH,DAVUZ", 4310, false, "TfmDaneTRAVIK", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmDaneTRAVIK")); }},
    {1, "Porównanie salda FK-WINDYKACJE", 4320, true, "TfmFkWind", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmFkWind")); }},
    {1, "Doczytywanie danych ze sklepów", 0, false, "TfmSubiekt", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmSubiekt")); }},
    {1, "Raport z bilansowania rejestrów", 0, true, "TfmViewQuery", registerBalancing},
    {1, "Import XML z JPK", 0, true, "TfmImpJpk", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmImpJpk")); }},
    {1, "Import DKV, SPX", 0, false, "TfimpDKV", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfimpDKV")); }},

    {0, "&KASA", 5000, true, "", nullptr},
    {1, "Rejestr obrotu pieniężnego", 5100, true, "TfmRaportKasa", [](TfmGlMenu& w) { if (w.GuardW1() && chooseRegister("K") != -1) w.Open(QStringLiteral("TfmRaportKasa")); }},
    {1, "Przeglądanie rejestru kasowego", 5200, true, "TfmViewKasa", [](TfmGlMenu& w) { if (w.GuardW1() && chooseKind("K")) w.Open(QStringLiteral("TfmViewKasa")); }},
    {1, "Wydruki kasowe", 5300, true, "", nullptr},
    {2, "Wydruk raportu kasowego", 5310, true, "ShowCashPrintouts", [](TfmGlMenu& w) { w.Open(QStringLiteral("ShowCashPrintouts"), {4}); }},
    {2, "Raport kasowy-operacje jednego kasjera", 5311, true, "ShowCashPrintouts", [](TfmGlMenu& w) { w.Open(QStringLiteral("ShowCashPrintouts"), {44}); }},
    {2, "Zbiorcze zestawienie kasy", 5320, true, "ShowCashPrintouts", [](TfmGlMenu& w) { w.Open(QStringLiteral("ShowCashPrintouts"), {1}); }},
    {2, "Nota księgowa z kasy", 5330, true, "ShowCashPrintouts", [](TfmGlMenu& w) { w.Open(QStringLiteral("ShowCashPrintouts"), {2}); }},
    {2, "Wydruk obrotów na kontach", 5340, true, "ShowCashPrintouts", [](TfmGlMenu& w) { w.Open(QStringLiteral("ShowCashPrintouts"), {3}); }},
    {1, "KASA WALUTOWA", 0, true, "", nullptr},
    {2, "Wprowadzanie danych", 0, true, "TfrmRaportBankowy", currencyCash},
    {2, "Stany waluty", 0, true, "TfrmBoBank", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfrmBoBank")); }},
    {2, "Wydruk raportu bankowego", 0, true, "TfrmWydrRapBank", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfrmWydrRapBank")); }},
    {2, "Raport z wyceny waluty", 0, true, "TfmWycWaluta", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmWycWaluta")); }},

    {0, "W&INDYKACJE", 6000, true, "", nullptr},
    {1, "Bilans płatniczy kontrahenta", 6100, true, "TfmListaDluznikow", [](TfmGlMenu& w) { setKind("S"); g().ChosenContractorCode = 0; w.Open(QStringLiteral("TfmListaDluznikow")); }},
    {1, "Przeglądanie faktur i zapłat", 6200, true, "TfmViewZaplaty", [](TfmGlMenu& w) { setKind("S"); w.Open(QStringLiteral("TfmViewZaplaty")); }},
    {1, "Zatwierdzanie faktur do płacenia", 6210, true, "TfmZatwDoPlacenia", [](TfmGlMenu& w) { g().PaymentApprovalMode = 1; w.Open(QStringLiteral("TfmZatwDoPlacenia")); }},
    {1, "Płatności transferowe", 0, true, "TfmTransfer1", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmTransfer1")); }},
    {1, "Wydruki,raporty", 6300, true, "", nullptr},
    {2, "Saldo zadłużenia na dzien", 6310, true, "ShowDebtBalance", [](TfmGlMenu& w) { setKind("S"); w.Open(QStringLiteral("ShowDebtBalance")); }},
    {2, "Analiza należności w okresach", 6320, true, "TfmAnaleznosci", [](TfmGlMenu& w) { setKind("S"); w.Open(QStringLiteral("TfmAnaleznosci")); }},
    {2, "Analiza zobowiązań w okresach", 6325, true, "TfmAnaleznosci", [](TfmGlMenu& w) { setKind("Z"); w.Open(QStringLiteral("TfmAnaleznosci")); }},
    {2, "Zestawienia faktur", 6330, true, "TfmWindyWFA", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmWindyWFA")); }},
    {2, "Wydruk zapłat za okres", 6340, true, "TfmWydrZapl", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmWydrZapl")); }},
    {2, "Wydruk -Potrącenia na fundusze promocyjne", 6341, true, "TfmWydrPotraceniaRR", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmWydrPotraceniaRR")); }},
    {2, "Raporty definiowane SQL", 0, true, "TfmDowolnyRaport", [](TfmGlMenu& w) { g().DictionaryTable = QStringLiteral("W1"); w.Open(QStringLiteral("TfmDowolnyRaport")); }},
    {2, "Zestawienie not potrąceniowych", 0, true, "TfmViewQuery", deductionNotes},
    {2, "Zestawienie różnic kursowych", 0, true, "TfmWydrRoznice", [](TfmGlMenu& w) { g().ListModeCode = QStringLiteral("RK_WAL"); w.Open(QStringLiteral("TfmWydrRoznice")); }},
    {2, "Zestawienie różnic kursowych-przeszacowanie na koniec roku", 0, true, "TfmWydrRoznice", [](TfmGlMenu& w) { g().ListModeCode = QStringLiteral("RK_WALROK"); w.Open(QStringLiteral("TfmWydrRoznice")); }},
    {2, "Zestawienia faktur-waluta", 0, true, "TfmFaPoterm", [](TfmGlMenu& w) { g().FormCommand.clear(); w.Open(QStringLiteral("TfmFaPoterm")); }},
    {2, "Wezwanie do zapłaty-waluta", 0, true, "TfmFaPoterm", [](TfmGlMenu& w) { g().FormCommand = QStringLiteral("WEZWANIE"); w.Open(QStringLiteral("TfmFaPoterm")); }},
    {2, "Porównanie : REJZAK-WINDYKCJE", 6344, true, "TfmRejZakWind", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmRejZakWind")); }},
    {2, "Zestawienia do bonusów", 6345, true, "TfmTop30", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmTop30")); }},
    {2, "Koszty nieterminowych płatności", 6346, true, "TfmAnaKNP", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmAnaKNP")); }},
    {1, "Noty odsetkowe", 6400, true, "", nullptr},
    {2, "Wystawianie not odsetkowych - SPRZEDAŻ", 6420, true, "ShowInterestNotes", [](TfmGlMenu& w) { setKind("S"); w.Open(QStringLiteral("ShowInterestNotes")); }},
    {2, "Naliczanie odsetek - SPRZEDAŻ", 6410, true, "TfmNotyNaliczanie", [](TfmGlMenu& w) { setKind("S"); w.Open(QStringLiteral("TfmNotyNaliczanie")); }},
    {2, "Wystawianie not odsetkowych - ZAKUP", 6450, true, "ShowInterestNotes", [](TfmGlMenu& w) { setKind("Z"); w.Open(QStringLiteral("ShowInterestNotes")); }},
    {2, "Naliczanie odsetek - ZAKUP", 6440, true, "TfmNotyNaliczanie", [](TfmGlMenu& w) { setKind("Z"); w.Open(QStringLiteral("TfmNotyNaliczanie")); }},
    {2, "Parametry", 6430, true, "TfmNotyParametry", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmNotyParametry")); }},
    {2, "Kasowanie niepotrzebnych not", 6431, true, "", interestNoteCleanUp},
    {1, "Funkcje pomocnicze", 6500, true, "", nullptr},
    {2, "Kompensata przedpłat", 6510, true, "TfmKPPLATY", [](TfmGlMenu& w) { setOff(w, 0, 5, true); }},
    {2, "Kompensata przedpłat bez zapisu na kontach", 0, true, "TfmKPPLATY", [](TfmGlMenu& w) { setOff(w, 555, 5, true); }},
    {2, "Kompensata korekt", 6520, true, "TfmKPPLATY", [](TfmGlMenu& w) { setOff(w, 0, 2, false); }},
    {2, "Limity należności", 6530, true, "TfmLimityNal", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmLimityNal")); }},
    {2, "Sprawdzanie BANK-WINDYKACJE", 0, true, "TfmDiagKasa", [](TfmGlMenu& w) { g().FormCommand = QStringLiteral("VKASA"); w.Open(QStringLiteral("TfmDiagKasa")); }},
    {1, "Archiwowanie faktur", 6600, true, "TfmFaDoArch", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmFaDoArch")); }},
    {1, "Blokowanie sprzedaży kontrahentom", 0, true, "TfmBlokadySprz", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmBlokadySprz")); }},
    {1, "ZŁE DŁUGI", 0, false, "TfmZleDlugi", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmZleDlugi")); }},

    {0, "&PRZELEWY", 7000, true, "", nullptr},
    {1, "Wystawianie przelewów", 7200, true, "TfmPrzelWyst", [](TfmGlMenu& w) { g().TransferMode = 1; w.Open(QStringLiteral("TfmPrzelWyst")); }},
    {1, "Eksport przelewów do banku", 7900, true, "TfmExportDoBanku", bankExport},
    {1, "-", 0, true, "", nullptr},
    {1, "Wykaz kontrahentów", 7100, true, "TfmPrzelWK", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmPrzelWK")); }},
    {1, "Przeglądanie wystawionych przelewów", 7300, true, "TdmPrzelewy.ShowIssuedTransfers", [](TfmGlMenu& w) { w.Open(QStringLiteral("TdmPrzelewy.ShowIssuedTransfers")); }},
    {1, "Zatwierdzanie przelewów", 7310, true, "TfmPrzelDruk", [](TfmGlMenu& w) { g().PickListQuery = QStringLiteral("ZATWPRZEL"); w.Open(QStringLiteral("TfmPrzelDruk")); }},
    {1, "Wydruk przelewów", 7400, true, "TfmPrzelDruk", [](TfmGlMenu& w) { g().PickListQuery = QStringLiteral("DRUKPRZEL"); w.Open(QStringLiteral("TfmPrzelDruk")); }},
    {1, "Wydruk zestawienia przelewów", 7500, true, "TfmPrzelZest", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmPrzelZest")); }},
    {1, "Przenoszenie przelewów do archiwum", 7600, true, "TdmPrzelewy.ShowArchiveTransfers", [](TfmGlMenu& w) { w.Open(QStringLiteral("TdmPrzelewy.ShowArchiveTransfers")); }},
    {1, "Przeglądanie przelewów w archiwum", 7700, true, "TdmPrzelewy.ShowArchivedTransfers", [](TfmGlMenu& w) { w.Open(QStringLiteral("TdmPrzelewy.ShowArchivedTransfers")); }},
    {1, "Wykaz banków", 7800, true, "TfmBank", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfmBank")); }},
    {1, "Przelewy w imieniu odbiorcy", 7910, true, "TfmPrzelWyst", [](TfmGlMenu& w) { g().TransferMode = 2; w.Open(QStringLiteral("TfmPrzelWyst")); }},

    {0, "PO&MOC", 0, true, "", nullptr},
    {1, "Informacje o programie FK", 0, true, "ShowAboutBox", [](TfmGlMenu& w) { w.Open(QStringLiteral("ShowAboutBox")); }},
    {1, "Połączenie zdalne TV", 0, true, "RemoteSupportTV", [](TfmGlMenu& w) { w.Open(QStringLiteral("RemoteSupportTV")); }},
    {1, "Połączenie zdalne AD", 0, true, "RemoteSupportAD", [](TfmGlMenu& w) { w.Open(QStringLiteral("RemoteSupportAD")); }},
    {1, "Instalacja nowej wersji programu", 0, true, "ProgramUpdate", [](TfmGlMenu& w) { w.Open(QStringLiteral("ProgramUpdate")); }},
    {1, "Instalacja DLL", 0, true, "LibraryUpdate", [](TfmGlMenu& w) { w.Open(QStringLiteral("LibraryUpdate")); }},
    {1, "KALKULATOR", 0, true, "TfCalc", [](TfmGlMenu& w) { w.Open(QStringLiteral("TfCalc")); }},

    {0, "KO&NIEC", 0, true, "", [](TfmGlMenu& w) { if (w.ConfirmExit()) w.close(); }},
};
// clang-format on

bool windowsExist(const char* windows) {
    // Empty parts are dropped, so an empty text gives an empty list, and all_of is true for that.
    // Menu rows that name no window, such as the exit command or the deletion of interest notes,
    // therefore stay enabled.
    const QStringList names = QString::fromLatin1(windows).split(u',', Qt::SkipEmptyParts);
    // One unregistered name is enough for false: a command with two windows counts as available
    // when both exist. Names are trimmed, so a blank after the comma does no harm.
    return std::all_of(names.begin(), names.end(),
                       [](const QString& n) { return MenuWindowExists(n.trimmed()); });
}

// Searches depth first, in the order of the menu: a menu's own caption is compared before its
// items, and its items before the next menu. "Wykaz kontrahentów" stands under both KONFI&GURACJA
// and &PRZELEWY, and the search returns the first. Use itemAt to reach the second.
QAction* findIn(const QList<QAction*>& actions, const QString& caption) {
    for (QAction* a : actions) {
        // Compares the whole text, ampersands and trailing blanks included, and as it is now: an
        // item renamed by setText is found by its new text.
        if (a->text() == caption) return a;
        // An action without a sub-menu returns nullptr from menu() and is passed over. A sub-menu
        // without a match does not end the search, which goes on with the next action.
        if (QMenu* sub = a->menu())
            if (QAction* found = findIn(sub->actions(), caption)) return found;
    }
    return nullptr;
}

} // namespace

// Walks the table with the same rules of depth as buildMenu but creates no widgets, so it works
// without a main window. A change in how nesting is read has to be made in both functions.
QList<MenuCommandRow> MenuCommandRows() {
    QList<MenuCommandRow> rows;
    QStringList path;
    const int count = static_cast<int>(std::size(kMenu));
    for (int i = 0; i < count; ++i) {
        const Row& row = kMenu[i];
        const QString caption = QString::fromUtf8(row.caption);
        // Cuts the path back to the ancestors of this row. After an item of depth 2 the path holds
        // three captions; another item of depth 2 cuts it to two and adds its own, and a row of
        // depth 1 cuts it to one.
        while (path.size() > row.depth)
            path.removeLast();
        // Skipped before it is added, so that a separator does not become part of a path.
        if (caption == u"-") continue;
        path << caption;
        // The first test keeps the last row from looking past the end of the table. That row,
        // KO&NIEC, stands on the bar without items and is therefore listed as a command with a
        // path of one caption.
        const bool hasItems = i + 1 < count && kMenu[i + 1].depth > row.depth;
        // Menus add to the path but give no row of their own. An item without a window gets an
        // empty list, and hasCommand tells whether it still does something when chosen.
        if (!hasItems)
            rows.append({path, QString::fromLatin1(row.windows).split(u',', Qt::SkipEmptyParts),
                         row.command != nullptr});
    }
    return rows;
}

// Builds the widgets in one pass over the table, then connects the tool-bar buttons. Windows have
// to be registered before this runs, because availability is tested once here and not again when
// an item is shown. The visibility set here is the starting state, which FormShow then changes.
void TfmGlMenu::buildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("menuGl"));
    // Its length is the depth of the row that can be added next: empty for the bar, one menu for
    // its items, two for the items of a sub-menu.
    QList<QMenu*> open; // the menu of each depth being filled
    const int count = static_cast<int>(std::size(kMenu));
    for (int i = 0; i < count; ++i) {
        const Row& row = kMenu[i];
        const QString caption = QString::fromUtf8(row.caption);
        // Closes the menus that ended before this row. After the items of "Wykazy" the list holds
        // two menus; "Parametry - ustawienia" has depth 1, so "Wykazy" is dropped and the row goes
        // to KONFI&GURACJA.
        while (open.size() > row.depth)
            open.removeLast();
        // For a depth above 0 the list must hold the parent by now, which is so as long as the
        // table does not skip a level. The parent also owns the new menu or action and deletes it
        // with itself.
        QWidget* parent = row.depth == 0 ? static_cast<QWidget*>(bar) : open.last();
        if (caption == u"-") {
            // Needs an open menu, so a separator row must have a depth of at least 1. It gets no
            // menu number and no visibility of its own, since the rest of the loop is skipped.
            open.last()->addSeparator();
            continue;
        }
        // Looks one row ahead, as MenuCommandRows does, so a row turns into a menu just by having
        // deeper rows after it. Taking away its last item would make it a plain action.
        const bool hasItems = i + 1 < count && kMenu[i + 1].depth > row.depth;
        QAction* a;
        if (hasItems) {
            auto* menu = new QMenu(caption, parent);
            // Qt does not show the tool tips of menu actions unless asked to. Without this, the
            // hint on a disabled item would not be seen.
            menu->setToolTipsVisible(true);
            // The action that stands for the menu in its parent. The number and the visibility
            // below are set on it, so hiding it takes the whole sub-menu away, and item() can find
            // a menu as well as an item.
            a = menu->menuAction();
            parent->addAction(a);
            open << menu;
        } else {
            a = new QAction(caption, parent);
            parent->addAction(a);
            if (row.command) {
                // The pointer is copied, so the lambda keeps a value of its own after the loop has
                // moved on. With this as the context object, Qt drops the connection when the
                // window is destroyed.
                const Command command = row.command;
                connect(a, &QAction::triggered, this, [this, command] { command(*this); });
            }
            // An item whose window is not registered stays in the menu, greyed and with a hint,
            // instead of disappearing. Being disabled, it does not run the command that was
            // connected above.
            if (!windowsExist(row.windows)) {
                a->setEnabled(false);
                a->setToolTip(UnavailableFunctionHint());
            }
        }
        // Set on menus and items alike, with 0 for rows that have no number. It has to be in place
        // before FormShow hands the menu bar to ApplyMenuRights.
        SetMenuTag(a, row.tag);
        a->setVisible(row.shown);
    }

    // The tool-bar buttons run the commands of their menu items.
    connect(btnKWAL_, &QPushButton::clicked, this, [this] { currencyCash(*this); });
    // The import kind is written before the window is opened, like the mode globals of the menu
    // commands. This button has no row in the table, so its window is named here and again in the
    // check below.
    connect(btnKsef_, &QPushButton::clicked, this, [this] {
        g().XmlImportKind = QStringLiteral("KSeF");
        Open(QStringLiteral("TfmKSeF"));
    });
    // Applies the rule for menu items to the three buttons. The month button is included although
    // its click was connected in buildToolBar, because its window can be missing too. The pairs
    // have to name the windows that the click handlers open.
    for (auto [button, window] : {std::pair{btnKWAL_, "TfrmRaportBankowy"}, std::pair{btnKsef_, "TfmKSeF"},
                                  std::pair{btnAktywnyMiesiac_, "TfmAktMc"}}) {
        if (!MenuWindowExists(QString::fromLatin1(window))) {
            button->setEnabled(false);
            button->setToolTip(UnavailableFunctionHint());
        }
    }
}

QAction* TfmGlMenu::item(const QString& caption) const {
    // Starts from the actions of the bar, so the menus there can be found by caption too, which
    // FormShow uses to hide them whole.
    return findIn(menuBar()->actions(), caption);
}

// Follows one caption per level, so it can tell apart items with the same text: {"&PRZELEWY",
// "Wykaz kontrahentów"} leads to the second item of that name, which item() does not reach. An
// empty path gives nullptr.
QAction* TfmGlMenu::itemAt(const QStringList& path) const {
    QList<QAction*> actions = menuBar()->actions();
    QAction* found = nullptr;
    for (const QString& caption : path) {
        // Reset at each level, so that a caption missing there cannot return the menu found one
        // level higher.
        found = nullptr;
        // Looks at the actions of this level and not below them. The loop runs to the end, so
        // among equal captions in one menu the last one is taken.
        for (QAction* a : actions)
            if (a->text() == caption) found = a;
        if (!found) return nullptr;
        // A plain item has no sub-menu and leaves an empty list. If the path goes on beyond it,
        // the next round finds nothing and the answer is nullptr; if the path ends here, the item
        // itself is returned.
        actions = found->menu() ? found->menu()->actions() : QList<QAction*>{};
    }
    return found;
}

} // namespace core
