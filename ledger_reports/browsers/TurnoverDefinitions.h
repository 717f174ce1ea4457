#pragma once
// Stored selections of the account turnover-and-balance sheet (DEFSQLFK):
// a title, a condition on the rows of P_FKOBROTY, an order, analytic rows or
// sums by synthetic account, and the amount columns shown. The condition and
// the order are texts the operators write, so a definition runs through the
// typed-statement helper: read-only, logged whole, refusal shown.

#include "platform/db/Statements.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace data {
class DataSet;
}

namespace ledger_reports {

class BrowserList;

struct TurnoverDefinition {
    int klucz = 0;
    QString opis;
    QString pola;
    QString warunek;
    QString kluczOrder;
    QString rodzaj; // "S": sums by synthetic account; anything else analytic
};

// The eight amount columns in the order the sheet shows them.
const QStringList& TurnoverAmountColumns();

// The definition on the current row of the dataset (tblDefSQL).
TurnoverDefinition DefinitionOfRow(const data::DataSet& ds);

// The amount columns a definition shows: every one named in POLA (upper-cased,
// one trailing comma ignored), all eight when it is empty.
QStringList ShownAmountColumns(const QString& pola);

// The sheet's statement for the year's procedure (":PROKMC", ":PROKMC1").
QString DefinitionStatement(const TurnoverDefinition& def, const QString& year);

// Builds and opens the definition's sheet for the active month on the list:
// amount columns it does not show are hidden, NAZWA widens to 40 when two are
// shown. A statement that does not run shows "Błąd ustawienia SQL"
// (captioned "Błąd") after the server's refusal; answers whether it opened.
bool RunTurnoverDefinition(BrowserList& list, const TurnoverDefinition& def);

// ---- "Przepisz konta z listy" ----
// The chart of the year with its tick column, in a transaction of its own
// that is never committed: ticks go through the dataset's update statement
// and are rolled back, so the chart keeps its own marks.
class AccountTickList {
public:
    explicit AccountTickList(fb::Database& db);
    ~AccountTickList();
    AccountTickList(const AccountTickList&) = delete;
    AccountTickList& operator=(const AccountTickList&) = delete;

    data::DataSet& dataSet();
    // The condition of the ticked accounts ("(konto='…' OR …)", or k_SYNT of
    // a synthetic definition), read before the ticks are rolled back; nothing
    // when no account was ticked.
    std::optional<QString> TickedCondition(bool synthetic);
    // Drops the ticks.
    void Abandon();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// A literal of the condition text: quotes doubled.
QString SqlTextLiteral(const QString& text);

} // namespace ledger_reports
