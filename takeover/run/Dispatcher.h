#pragma once
// The item list of the take-over window and the run of the chosen item: the
// one place that knows every item, so that the items themselves depend only
// on the take-over's shared mechanics (takeover/common/).

#include "takeover/common/TakeOver.h"

#include <QString>
#include <functional>
#include <vector>

namespace takeover {

enum class SourceRule {
    Both,
    DbaseOnly,
    ParadoxOnly,
    // Paradox, and dBase under TakesOverTransferInvoiceLists.
    ParadoxOrTransferLists,
    // Paradox; a dBase source is told "Ten import tylko z wersji Paradox".
    ParadoxOnlyTold,
};

// The work of one item: month is the month taken over (0 for items that do
// not work per month); false when its write was rolled back or it stopped.
using ItemWork = std::function<bool(TakeOver&, int month)>;

struct Item {
    int index = 0;
    QString caption;
    SourceRule rule = SourceRule::Both;
    bool monthly = false; // runs for each month of the month range
    ItemWork work;        // empty: the item is not offered yet
};

constexpr int kItemCount = 38;
// The list "RG1" in its order.
const std::vector<Item>& Items();
// Whether the month range is shown for the item chosen (-1: none).
bool ShowsMonthRange(int index);
// Replaces the work of an item (tests); answers the previous one.
ItemWork ReplaceItemWork(int index, ItemWork work);

// "Doczytaj": asks "Rozpocząć doczytywanie ?", stores the folder text as
// "SciezkaDoDos", runs the chosen item (for each month from fromMonth to
// toMonth when it works per month) and reports "Doczytano" unless its write
// was rolled back or nothing was chosen. Answers whether "Doczytano" was said.
bool RunChosenItem(TakeOver& t, int index, int fromMonth, int toMonth);

} // namespace takeover
