#pragma once
// Accounts built from a synthetic part and the budget classification: the
// chapter, the paragraph and, for synthetic parts whose members include the
// task, the task, joined by "-".

#include <QString>

namespace fb {
class Database;
}

namespace ledger::budget {

enum class CodeList { Chapter, Paragraph, Task };

// The chooser's mode for a list ("RD", "PAR", "ZAD") and back.
QString ChooserMode(CodeList list);
// The dataset of the master-data module that holds the list, and its code column.
QString ListDataset(CodeList list);
QString CodeColumn(CodeList list);

// Whether PARAG_KONTA has the synthetic part (exact) with "3" among its CZLONY.
bool HasTasks(fb::Database& db, const QString& synthetic);
// Whether the list holds the code (exact).
bool CodeExists(fb::Database& db, CodeList list, const QString& code);
QString ComposeAccount(const QString& synthetic, const QString& chapter, const QString& paragraph,
                       const QString& task, bool withTask);
// Whether the chart of the active year holds the account.
bool AccountExists(fb::Database& db, const QString& account);

} // namespace ledger::budget
