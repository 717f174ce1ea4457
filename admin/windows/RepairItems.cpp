/*
 * Fills the tools and diagnostics menus with repair entries and carries out what they start. An
 * entry either puts a mode into the shared FormCommand and opens the diagnostics window, or calls
 * one of the action functions. An action first asks the operator, then lets the repairs functions
 * work on the main database, and ends with a message or a list of results. Periods and chosen
 * values pass through the program's globals, so they must be set before the window or list that
 * reads them.
 */
#include "admin/windows/RepairItems.h"

#include "admin/repairs/SettlementRepairs.h"
#include "admin/repairs/StockMaintenance.h"
#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/helpers/SmallHelpers.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "ui/fGetDaty.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fViewQuery.h"
#include "ui/fWyborM.h"

#include <QAction>
#include <QMenu>

namespace admin {

namespace {

// The object name identifies the entry apart from its Polish caption. The action is returned so
// that the caller can still hide it.
QAction* repairItem(QMenu* menu, const QString& caption, const char* name, void (*action)()) {
    QAction* a = menu->addAction(caption, [action] { action(); });
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

QAction* diagnosticsMode(QMenu* menu, const QString& caption, const char* name, const QString& mode) {
    const QString window = QStringLiteral("TfmDiagKasa");
    QAction* a = menu->addAction(caption, [mode, window] {
        // The mode is set at the click, not when the menu is built, because all these entries
        // share the one field. It must be in place before the window opens.
        core::g().FormCommand = mode;
        core::OpenMenuWindow(window);
    });
    a->setObjectName(QString::fromLatin1(name));
    // Decided once, while the menu is built: a window registered later leaves the entry disabled.
    a->setEnabled(core::MenuWindowExists(window));
    return a;
}

fb::Database& mainDatabase() {
    return core::dmBazaFB().IBDatabaseZORV();
}

void showFailure(const std::exception& e) {
    // Database errors and invalid arguments become a message; anything else goes on with its own
    // type. The bare throw needs an exception being handled, so this function may be called only
    // from a catch block.
    if (!core::IsDatabaseError(e) && !dynamic_cast<const std::invalid_argument*>(&e)) throw;
    core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
}

bool askMonths(qint64& months) {
    // 36 is the value offered first. Cancelling, zero and negative numbers all answer false, and
    // the actions then stop without a message.
    months = 36;
    return core::AskInteger(QStringLiteral("Ile miesięcy wstecz analizować obroty"),
                            QStringLiteral("Ile miesięcy wstecz analizować obroty"), months) &&
           months > 0;
}

void processEvents() {
    core::interaction().processEvents();
}

} // namespace

void AddRepairItems(QMenu* tools, QMenu* diagnostics) {
    diagnosticsMode(diagnostics, QStringLiteral("Brakujące faktury w windykacjach"), "mBrakujaceFaktury",
                    QStringLiteral("VREJSPRZ"));
    diagnosticsMode(diagnostics, QStringLiteral("Zdublowane faktury w windykacjach"), "mZdublowaneFaktury",
                    QStringLiteral("ZDUBLFA"));
    repairItem(diagnostics, QStringLiteral("Sprawdzenie terminu zapłaty"), "mTerminZaplaty",
               AlignPaymentTermsAction);
    diagnosticsMode(diagnostics, QStringLiteral("Sprawdzenie czy wpłaty kasa,bank są w windykacjach"),
                    "mWplatyKasaBank", QStringLiteral("VKASA"));
    // This entry is always created and merely hidden when the profile does not show it, so it can
    // still be found by its object name.
    diagnosticsMode(diagnostics, QStringLiteral("Sprawdzenie płatnika w windykacjach"), "mTestPlatnika",
                    QStringLiteral("TESTPLATNIKA"))
        ->setVisible(core::AdminShowsLoginHistory());
    repairItem(diagnostics, QStringLiteral("Uzupełnienie trasy w windykacjach"), "mTrasa", FillRoutesAction);
    repairItem(diagnostics, QStringLiteral("Oznacz pole NR_PACZKI"), "mNrPaczki", MarkPacketsAction);
    repairItem(diagnostics, QStringLiteral("Zdublowana zapłata w tabeli ZAPLATY"), "mZdublowanaZaplata",
               DuplicatedPaymentsAction);
    repairItem(tools, QStringLiteral("Zamiana FIFO1->FIFO2"), "mFifo12", SwitchValuationAction);
    repairItem(tools, QStringLiteral("Ustalanie nieaktywnych asortymentów"), "mNieaktywneAsortymenty",
               InactiveGoodsAction);
    repairItem(tools, QStringLiteral("Ustalanie nieaktywnych kontrahentów"), "mNieaktywniKontrahenci",
               InactiveContractorsAction);
    repairItem(tools, QStringLiteral("Zainicjowanie KAMA->PARTIE"), "mKamaPartie", InitialiseBatchesAction)
        ->setVisible(core::UsesWarehouseBatches());
}

void AlignPaymentTermsAction() {
    core::Interaction& ui = core::interaction();
    if (!ui.confirm(QStringLiteral("Sprawdzić czy faktury mają dobry termin zapłaty "))) return;
    try {
        // The note lives inside the try block, so it is gone before either the error or the
        // closing message appears.
        core::WaitNote note(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
        // The callback holds a reference to the note and is valid only during this call. Handling
        // events after each text lets the window repaint while the repair runs.
        repairs::AlignPaymentTerms(mainDatabase(), [&](const QString& text) {
            note.setText(text);
            processEvents();
        });
    } catch (const std::exception& e) {
        showFailure(e);
        return;
    }
    ui.message(QStringLiteral("KONIEC OBLICZEŃ"));
}

void MarkPacketsAction() {
    core::Interaction& ui = core::interaction();
    if (!ui.confirm(QStringLiteral("Rozpocząć sprawdzanie ?"))) return;
    try {
        core::WaitNote note(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
        // Here the year is cut out of the month-first text, "032024" giving "2024"; the listing of
        // inactive goods takes it from the left of a year-first period.
        repairs::MarkPackets(mainDatabase(), core::g().ActiveMonth.mid(2, 4), [&](const QString& text) {
            note.setText(text);
            processEvents();
        });
    } catch (const std::exception& e) {
        showFailure(e);
        return;
    }
    ui.message(QStringLiteral("Koniec sprawdzania"));
}

void FillRoutesAction() {
    core::Interaction& ui = core::interaction();
    if (!ui.confirm(QStringLiteral("Rozpocząć sprawdzanie ?"))) return;
    try {
        repairs::FillRoutes(mainDatabase(), core::ActivePeriod());
    } catch (const std::exception& e) {
        showFailure(e);
        return;
    }
    ui.message(QStringLiteral("Koniec sprawdzania"));
}

void DuplicatedPaymentsAction() {
    core::Globals& g = core::g();
    // Clears the start date left by an earlier question, so the period question does not begin
    // with it.
    g.RangeDateFrom = core::ZeroDate();
    if (!ui::AskPeriod()) return;
    if (!core::interaction().confirm(QStringLiteral("Rozpocząć sprawdzanie ?"))) return;
    g.InfoMessage = QStringLiteral("Wielokrotny wpis w kolumnie ZAPLATA");
    g.FormCommand = QStringLiteral("KILKAZAPL");
    // Both dates are read from the globals only now, after the period question was answered.
    ui::ShowStatement(repairs::DuplicatedPaymentsSql(),
                      {{QStringLiteral("D1"), g.RangeDateFrom}, {QStringLiteral("D2"), g.RangeDateTo}},
                      g.InfoMessage, {});
}

void InactiveGoodsAction() {
    if (!core::interaction().confirm(QStringLiteral("Rozpocząć sprawdzanie ?"))) return;
    qint64 months = 0;
    if (!askMonths(months)) return;
    // Kept in a variable so that the marking and the listing after it use the same period, even if
    // the active one changes in between.
    const QString period = core::ActivePeriod();
    try {
        core::WaitNote note(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
        repairs::MarkInactiveGoods(mainDatabase(), period, int(months), QDate::currentDate());
    } catch (const std::exception& e) {
        showFailure(e);
        return;
    }
    core::interaction().message(QStringLiteral("Koniec sprawdzania"));
    // A second try of its own: the marking is finished by now, so a failure here concerns only the
    // display.
    try {
        // The statement wants the year alone: "202403" gives "2024".
        ui::ShowStatement(repairs::InactiveGoodsSql(mainDatabase(), period.left(4)), {},
                          QStringLiteral("Nieaktywne asortymenty !"), {});
    } catch (const std::exception& e) {
        showFailure(e);
    }
}

void InactiveContractorsAction() {
    if (!core::interaction().confirm(QStringLiteral("Rozpocząć sprawdzanie ?"))) return;
    qint64 months = 0;
    if (!askMonths(months)) return;
    // The start is counted from the first day of the active period and not from today; today is
    // only the end passed to the marking.
    const QDate from =
        repairs::ContractorsStartDate(core::PeriodStartDate(core::ActivePeriod()), int(months));
    try {
        core::WaitNote note(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
        repairs::MarkInactiveContractors(mainDatabase(), from, QDate::currentDate());
    } catch (const std::exception& e) {
        showFailure(e);
        return;
    }
    core::interaction().message(QStringLiteral("Koniec sprawdzania"));
    ui::ShowStatement(repairs::InactiveContractorsSql(), {}, QStringLiteral("Nieaktywni kontrahenci !"), {});
}

void SwitchValuationAction() {
    const QString warehouse = ui::PickWarehouse(QStringLiteral("M")).trimmed();
    if (warehouse.isEmpty()) return;
    try {
        // A warehouse not valued by the first method ends the action silently, before the question
        // is asked.
        if (!repairs::UsesFirstMethod(mainDatabase(), warehouse)) return;
        if (!core::interaction().confirm(QStringLiteral("Przepisać cene zakupu z metody 1 na 2"))) return;
        repairs::SwitchToSecondMethod(mainDatabase(), warehouse, core::ActivePeriod());
    } catch (const std::exception& e) {
        showFailure(e);
        return;
    }
    // The text names two steps left to the operator, changing the method setting and running the
    // self-test; this action performs neither.
    core::interaction().message(
        QStringLiteral("KONIEC\n1. Przestawić w kierunkach FIFO->FIFO2\n2 Zrobić autotestowanie"));
}

void InitialiseBatchesAction() {
    data::DataSet list;
    // The choice list is built in memory. The order of these two definitions fixes the positions 0
    // and 1 used when the rows are filled.
    list.addFieldDef(QStringLiteral("KIERUNEK"), data::FieldKind::String, 3);
    list.addFieldDef(QStringLiteral("NAZWA"), data::FieldKind::String, 60);
    list.open();
    try {
        for (const auto& [code, name] : repairs::BatchWarehouses(mainDatabase())) {
            list.append();
            list.setValue(0, code);
            list.setValue(1, name);
            list.post();
        }
    } catch (const std::exception& e) {
        showFailure(e);
        return;
    }
    // After the appends the cursor stands on the last row; the chooser should begin at the top.
    list.first();
    core::g().LookupField.clear();
    // The chooser's result is read from this shared list, so values of an earlier choice must be
    // removed first.
    core::dmBazaFB().ChosenValues.clear();
    if (!ui::ChooseManyUnder(list, QString(), QString(), QStringLiteral("QUERYLISTA"))) return;
    QStringList chosen;
    // Blank entries are dropped and codes trimmed; when nothing remains, the action ends before
    // the question.
    for (const QString& code : core::dmBazaFB().ChosenValues)
        if (!code.trimmed().isEmpty()) chosen << code.trimmed();
    if (chosen.isEmpty()) return;
    if (!core::interaction().confirm(QStringLiteral("Zainicjować KAMA->PARTIE ?"))) return;
    try {
        core::WaitNote note(QStringLiteral("Zaczekaj chwilę"));
        repairs::InitialiseBatches(mainDatabase(), chosen, core::ActivePeriod(), [&](const QString& text) {
            note.setText(text);
            processEvents();
        });
    } catch (const std::exception& e) {
        showFailure(e);
        return;
    }
    core::interaction().message(QStringLiteral("Koniec aktualizacji"));
}

} // namespace admin
