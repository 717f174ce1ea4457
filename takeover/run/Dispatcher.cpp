/*
 * Holds the numbered table of take-over items and runs the chosen one. RunChosenItem puts the
 * month range, ledger year and folder text in order on the shared TakeOver object, checks the
 * item's rule against the source kind, and calls its work once or month by month. A work answers
 * false to stop the run, which also withholds the closing report. The longer works, such as
 * stockMonth and registerFiles, chain calls to the item modules in a fixed order and leave at the
 * first failure. Works receive only a month, so whatever else they need has to be set on TakeOver
 * or the globals beforehand.
 */
#include "takeover/run/Dispatcher.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/RegisterType.h"
#include "core/params/InstallationProfile.h"
#include "platform/db/Statements.h"
#include "takeover/common/Packages.h"
#include "takeover/common/TakeOver.h"
#include "takeover/common/TakeOverOptions.h"
#include "takeover/items/Complaints.h"
#include "takeover/items/Contractors.h"
#include "takeover/items/Definitions.h"
#include "takeover/items/Dictionaries.h"
#include "takeover/items/Items.h"
#include "takeover/items/Ledger.h"
#include "takeover/items/Orders.h"
#include "takeover/items/Payments.h"
#include "takeover/items/SalesRegister.h"
#include "takeover/items/SmallLists.h"
#include "takeover/items/Transfers.h"
#include "takeover/stock/PurchaseRegister.h"
#include "takeover/stock/RegisterAdditions.h"
#include "takeover/stock/RegisterCopies.h"
#include "takeover/stock/StockDocuments.h"

namespace takeover {

namespace {

// Builds the work of an item that consists of one or more dictionaries. The numbers are copied
// into a vector held by the returned function, because an initializer_list does not own its
// elements and the work runs long after this call has ended.
ItemWork dictionaries(std::initializer_list<int> numbers) {
    const std::vector<int> list(numbers);
    return [list](TakeOver& t, int) {
        bool all = true;
        // The call stands to the left of &&, so a refusal does not keep the later dictionaries
        // from being taken: with 17, 18 and 19, a refused 17 still lets 18 and 19 run, and the
        // answer is false. Only Refused counts as a failure.
        for (int n : list)
            all = TakeOverDictionary(t, n) != DictionaryResult::Refused && all;
        return all;
    };
}

// The work of items that are listed but take nothing over, such as PKWIU. It answers true so that
// the run ends normally; an empty work would be met with "Nie wybrano pozycji do przejęcia"
// instead.
bool nothing(TakeOver&, int) {
    return true;
}

// Shows the step's name with the month, then lets waiting events be handled so that the text can
// appear before the long call that follows.
void step(TakeOver& t, const QString& name, int month) {
    if (t.StepInfo) t.StepInfo(name + core::MonthName(month));
    core::interaction().processEvents();
}

// The sales registers ("S" in TYP) in register order.
QList<int> salesRegisters(TakeOver& t) {
    QList<int> out;
    fb::Database& db = t.dm().IBDatabaseZORV();
    // The registers are gathered into a list first, so this query and its transaction are finished
    // before the caller starts writing register by register.
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("Select REJ,TYP from REJESTRY order by REJ"));
        q.open();
        for (; !q.eof(); q.next())
            if (core::RegisterType(q.field(1).toString()).sales())
                out << static_cast<int>(q.field(0).toInt());
    });
    return out;
}

// The month of "MAGAZYN": the steps in their order (those of other items
// join them where they stand).
bool stockMonth(TakeOver& t, int month) {
    step(t, QStringLiteral("MAGA: "), month);
    // With StockCardsOnly the documents, the monthly sales and purchase registers and the
    // containers are left out. Their step names may still be shown, and the stock cards, the
    // delivery notes and the goods groups run in either case.
    if (!t.StockCardsOnly && !TakeOverStockDocumentsMonth(t, month)) return false;
    step(t, QStringLiteral("KAMA: "), month);
    if (!TakeOverStockCardsMonth(t, month, true)) return false;
    step(t, QStringLiteral("REJSPRZ: "), month);
    if (!t.StockCardsOnly && !TakeOverSalesRegisterMonth(t, month, SalesRegisterMode::Month)) return false;
    if (t.Source == SourceKind::Dbase) {
        // Asked again for each month of the range. A refusal skips only the register files; the
        // steps after them still run.
        if (core::interaction().confirm(QStringLiteral("Czy doczytać też sprzedaż ze zbiorów ZEZAK??"))) {
            for (const int reg : salesRegisters(t)) {
                // Set before each call so that the global agrees with the file name: register 12
                // goes with ZEZAK12.dbf. After the loop it keeps the last register's number.
                core::g().ActiveRegister = QString::number(reg);
                if (!TakeOverSalesRegisterMonth(t, month, SalesRegisterMode::RegisterFile,
                                                QStringLiteral("ZEZAK") + QString::number(reg) +
                                                    QStringLiteral(".dbf")))
                    return false;
            }
        }
        step(t, QStringLiteral("REJSPRZ(paczka): "), month);
        // 2 is the sales kind, as in registerFiles. The call stands after the monthly sales and
        // the register files, so the rows of both are already in.
        if (!FillSalesRegisterVatColumns(t, 2, month)) return false;
        if (opt::TakesOverTransportData() && !TakeOverTransportData(t, month)) return false;
        if (!TakeOverDeliveryNoteLinks(t, month)) return false;
    }
    // Reached from both source kinds, once the sales rows and, from dBase, the delivery note links
    // have been taken over.
    if (!RunPackageProcedure(t, package::DeliveryNotes, month)) return false;
    step(t, QStringLiteral("REJZAK: "), month);
    if (!t.StockCardsOnly) {
        if (!TakeOverPurchaseRegisterMonth(t, month)) return false;
        if (t.Source == SourceKind::Paradox && !TakeOverWarehouseRegisterMonth(t, month)) return false;
    }
    step(t, QStringLiteral("GRUPY: "), month);
    if (!RunPackageProcedure(t, package::FillGoodsGroups, month)) return false;
    if (!t.StockCardsOnly) {
        step(t, QStringLiteral("POJEMNIKI: "), month);
        if (!RunPackageProcedure(t, package::Containers, month)) return false;
        // Relinking closes the month, after the documents, register rows and package procedures
        // above.
        if (t.Source == SourceKind::Paradox && !RelinkMonthPackages(t, month)) return false;
    }
    return true;
}

// "ZEZAKI": the ticked registers' own files, month by month, each followed
// by the package links of its kind (1 purchases, 2 sales).
ItemWork registerFiles(int kind) {
    // The returned work ignores its month argument, because these items are not marked monthly. It
    // walks RangeFrom to RangeTo itself, so the user picks the registers once for the whole range
    // and not once per month.
    return [kind](TakeOver& t, int) {
        const QStringList choices = RegisterFileChoices(t, kind == 1 ? u'Z' : u'S');
        QStringList ticked;
        // No registers to offer, no picker installed, or a picker that answers false all mean
        // there is nothing to do. That counts as success, not as a failed write.
        if (choices.isEmpty() || !t.PickRegisters || !t.PickRegisters(choices, ticked)) return true;
        for (int month = t.RangeFrom; month <= t.RangeTo; ++month) {
            // Goes through the full list and not the ticked one, so the registers are taken in
            // list order whatever order they were ticked in.
            for (const QString& line : choices) {
                if (!ticked.contains(line)) continue;
                // The register number stands in the first three characters of the line, so a line
                // starting with " 12" gives 12. Text that is no number gives 0, which is passed
                // over below.
                const int reg = line.left(3).trimmed().toInt();
                t.CurrentRegister = reg;
                if (t.StepInfo)
                    t.StepInfo((kind == 1 ? QStringLiteral("ZEZAK:") : QStringLiteral("ZEZAK SPRZ:")) +
                               QString::number(reg) + QStringLiteral(" -> ") + QString::number(reg) +
                               QStringLiteral("  ") + core::MonthName(month));
                core::interaction().processEvents();
                if (reg <= 0) continue;
                if (!TakeOverRegisterFile(t, month, reg, kind)) return false;
                // Runs after each single register file, so three ticked registers mean three calls
                // for the same month.
                if (!FillSalesRegisterVatColumns(t, kind, month)) return false;
            }
        }
        return true;
    };
}

// The payees are taken even after the transfers failed.
bool transfersAndPayees(TakeOver& t, int) {
    const bool transfers = TakeOverTransfers(t);
    // The payee call stands first because && would skip it after failed transfers. The answer is
    // true only when both succeeded.
    return TakeOverPayees(t) && transfers;
}

// The registers are posted only after the month's ledger was taken over; && leaves the procedure
// out when the first call fails.
bool ledgerMonth(TakeOver& t, int month) {
    return TakeOverLedgerMonth(t, month) && RunPackageProcedure(t, package::RegistersToLedger, month);
}

// Built at the first call and kept for the life of the program. It is handed out as changeable so
// that ReplaceItemWork can swap a work in place, while Items shows it to others as const.
std::vector<Item>& table() {
    static std::vector<Item> items = [] {
        using R = SourceRule;
        // An entry's position must equal its index, and their number must equal kItemCount,
        // because the look-ups go by position and are bounded by that constant. Dictionary numbers
        // are a separate numbering: item 3 takes dictionary 2, and item 22 takes dictionaries 22
        // and 24.
        std::vector<Item> v{
            {0, QStringLiteral("KONTRAHENCI"), R::Both, false,
             [](TakeOver& t, int) { return TakeOverContractors(t); }},
            {1, QStringLiteral("NAZCENY"), R::Both, false, dictionaries({1})},
            {2, QStringLiteral("ASORT"), R::Both, false, [](TakeOver& t, int) { return TakeOverItems(t); }},
            {3, QStringLiteral("KIERUNKI"), R::Both, false, dictionaries({2})},
            {4, QStringLiteral("REJESTRY"), R::Both, false, dictionaries({3})},
            {5, QStringLiteral("DOK_KASY"), R::Both, false, dictionaries({4})},
            {6, QStringLiteral("RODZ_DOK"), R::Both, false, dictionaries({5})},
            {7, QStringLiteral("JM"), R::Both, false, dictionaries({6})},
            {8, QStringLiteral("GRUPYAS"), R::Both, false, dictionaries({7})},
            {9, QStringLiteral("WYKAZ KONT"), R::Both, false, dictionaries({8})},
            {10, QStringLiteral("ZAPLATY"), R::Both, false,
             [](TakeOver& t, int) { return TakeOverPayments(t, PaymentsMode::Current); }},
            {11, QStringLiteral("MAGAZYN"), R::Both, true, stockMonth},
            {12, QStringLiteral("FK_OBR"), R::Both, true, ledgerMonth},
            {13, QStringLiteral("ZAMOWIENIA"), R::Both, false,
             [](TakeOver& t, int) { return TakeOverOrders(t); }},
            {14, QStringLiteral("RFZAKU"), R::Both, false,
             [](TakeOver& t, int) { return TakeOverRegisterCopies(t); }},
            {15, QStringLiteral("FKDEKR"), R::Both, false,
             [](TakeOver& t, int) { return TakeOverPostingSchemes(t); }},
            {16, QStringLiteral("NASZBANK"), R::Both, false, dictionaries({16})},
            {17, QStringLiteral("RZVAT"), R::ParadoxOnlyTold, false, dictionaries({17, 18, 19})},
            {18, QStringLiteral("FKMIES"), R::Both, false,
             [](TakeOver& t, int) { return TakeOverMonthlyBalances(t); }},
            {19, QStringLiteral("Rach wyn,Bilans"), R::Both, false,
             [](TakeOver& t, int) { return TakeOverStatementDefinitions(t); }},
            {20, QStringLiteral("RABATY"), R::DbaseOnly, false,
             [](TakeOver& t, int) { return TakeOverDiscounts(t); }},
            {21, QStringLiteral("REKLAMACJE"), R::DbaseOnly, false,
             [](TakeOver& t, int) { return TakeOverComplaints(t); }},
            {22, QStringLiteral("Stopy procentowe"), R::Both, false, dictionaries({22, 24})},
            {23, QStringLiteral("Przelewy,Benef (DB)"), R::ParadoxOrTransferLists, false, transfersAndPayees},
            {24, QStringLiteral("Urzędy"), R::ParadoxOnly, false, dictionaries({25})},
            {25, QStringLiteral("Banki"), R::ParadoxOnly, false, dictionaries({26})},
            {26, QStringLiteral("ORAZ"), R::Both, true, TakeOverOraz},
            {27, QStringLiteral("LPRODUC"), R::Both, false,
             [](TakeOver& t, int) { return TakeOverProducers(t); }},
            {28, QStringLiteral("TRASY"), R::Both, false, [](TakeOver& t, int) { return TakeOverRoutes(t); }},
            {29, QStringLiteral("PKWIU"), R::Both, false, nothing},
            {30, QStringLiteral("AUTOMAT (AUTO_01)"), R::DbaseOnly, false,
             [](TakeOver& t, int) { return TakeOverAutoPostingDefinitions(t); }},
            {31, QStringLiteral("MDEKRET"), R::DbaseOnly, false, nothing},
            {32, QStringLiteral("SLWTRESC"), R::DbaseOnly, false, nothing},
            {33, QStringLiteral("ZAPLATY archiwalne"), R::DbaseOnly, false,
             [](TakeOver& t, int) { return TakeOverPayments(t, PaymentsMode::Archive); }},
            {34, QStringLiteral("ZEZAKI (zakup)"), R::DbaseOnly, false, registerFiles(1)},
            {35, QStringLiteral("ZEZAKI(Sprzedaz)"), R::DbaseOnly, false, registerFiles(2)},
            {36, QStringLiteral("MARK_GR"), R::DbaseOnly, false,
             [](TakeOver& t, int) { return TakeOverMarketGroups(t); }},
            {37, QStringLiteral("KAPOJ"), R::DbaseOnly, false,
             [](TakeOver& t, int) { return TakeOverContainerBalances(t); }},
        };
        return v;
    }();
    return items;
}

// Whether the item works from the chosen source kind.
bool runsFrom(SourceRule rule, SourceKind source) {
    // ParadoxOnly and ParadoxOnlyTold get the same answer here; they differ only in the message
    // RunChosenItem gives for a dBase source.
    switch (rule) {
    case SourceRule::Both:
        return true;
    case SourceRule::DbaseOnly:
        return source == SourceKind::Dbase;
    case SourceRule::ParadoxOnly:
    case SourceRule::ParadoxOnlyTold:
        return source == SourceKind::Paradox;
    case SourceRule::ParadoxOrTransferLists:
        return source == SourceKind::Paradox || core::TakesOverTransferInvoiceLists();
    }
    return false;
}

} // namespace

const std::vector<Item>& Items() {
    return table();
}

bool ShowsMonthRange(int index) {
    // The bounds are tested first, so -1 answers false instead of making at() throw.
    return index >= 0 && index < kItemCount && table().at(static_cast<size_t>(index)).monthly;
}

// The list is shared by the whole program, so a replacement stays in force until the returned work
// is put back. An index outside the list makes at() throw.
ItemWork ReplaceItemWork(int index, ItemWork work) {
    Item& item = table().at(static_cast<size_t>(index));
    ItemWork before = std::move(item.work);
    item.work = std::move(work);
    return before;
}

bool RunChosenItem(TakeOver& t, int index, int fromMonth, int toMonth) {
    if (!core::interaction().confirm(QStringLiteral("Rozpocząć doczytywanie ?"))) return false;
    // Cleared because registerFiles leaves the number of its last register here.
    t.CurrentRegister = 0;
    // Kept on the shared object for works that walk the months themselves, such as registerFiles.
    t.RangeFrom = fromMonth;
    t.RangeTo = toMonth;
    t.LedgerYear = core::FinancialYearOf(core::g().ActiveMonth);
    // Stored before the choice is checked, so the folder text is kept even when no item was
    // chosen.
    StoreFolderText(t.FolderText);

    // No choice and an item without work get the same message. The bounds come first in the
    // condition because at() throws outside the list.
    if (index < 0 || index >= kItemCount || !table().at(static_cast<size_t>(index)).work) {
        core::interaction().message(QStringLiteral("Nie wybrano pozycji do przejęcia"));
        return false;
    }
    const Item& item = table().at(static_cast<size_t>(index));
    // Stays true when the source kind rules the item out: no work runs then, and the closing
    // report still follows.
    bool written = true;
    if (!runsFrom(item.rule, t.Source)) {
        if (item.rule == SourceRule::ParadoxOnlyTold)
            core::interaction().message(QStringLiteral("Ten import tylko z wersji Paradox"));
    } else if (item.monthly) {
        const QString year = core::g().ActiveMonth.right(4);
        // Testing written in the condition ends the loop at the first month that fails. A range
        // that ends before it starts runs no month and still reaches the report.
        for (int month = fromMonth; month <= toMonth && written; ++month) {
            // Set before the work is called; month 3 with an active month ending in 2024 gives
            // 2024.03.
            t.CurrentPeriod = year + u'.' + QStringLiteral("%1").arg(month, 2, 10, QChar(u'0'));
            if (t.StepInfo) t.StepInfo(core::MonthName(month));
            core::interaction().processEvents();
            written = item.work(t, month);
        }
    } else {
        written = item.work(t, 0);
    }
    if (!written) return false;
    if (t.StepInfo) t.StepInfo(QStringLiteral("Doczytano"));
    core::interaction().message(QStringLiteral("Doczytano"));
    return true;
}

} // namespace takeover
