#pragma once
// The balance confirmation letter: two halves side by side on each page,
// "ODCINEK A" kept by the firm's side and "ODCINEK B" by the contractor's,
// each with the sender's stamp, the addressee, the title, a header text, the
// items with their balance in one of two amount columns, the balance and the
// place for the date, signature and stamp. The letter of one contractor
// (landscape or portrait) or a page per contractor (the bulk printouts).

#include "platform/report/DataSource.h"
#include "platform/report/Report.h"
#include "receivables/confirmations/BalanceConfirmation.h"

#include <map>
#include <utility>

namespace fb {
class Database;
}

namespace receivables::confirmations {

// Rich-text templates of the letter.
constexpr int kStampTemplate = 203;
// The first (half A) and second (half B) header: 212 and 213 in the home
// currency, 21200 and 21300 plus the currency mode in the invoice currency.
int FirstHeaderTemplate(int currencyMode);
int SecondHeaderTemplate(int currencyMode);

// The addressee as both halves show it.
struct ConfirmationHeading {
    int kod = 0;
    QString name, name2;
    QString address;        // the town line, a blank and the street line
    QString identification; // "Kod:12" (or the account of a ledger confirmation)
    QString nip;
    QString deliveryPlace; // landscape only
    QString titleA, titleB;
    QString currencySymbol; // shown under the amount headings in currency mode
};

enum class ConfirmationLayout { Landscape, Portrait };

// The confirmation window of one contractor while it is open: until it
// starts a portrait letter of its own, a portrait letter printed meanwhile
// (from the account history) goes on landscape paper.
struct ConfirmationWindowState {
    bool open = false;
    bool portraitStarted = false;
};
ConfirmationWindowState& confirmationWindow();

struct ConfirmationStyle {
    ConfirmationLayout layout = ConfirmationLayout::Landscape;
    bool english = false; // the currency mode's texts
    bool omitDocumentColumn = false;
    bool bulk = false; // a page per contractor, Polish texts only
    QString firstHeaderHtml, secondHeaderHtml, stampHtml;
    qreal topMarginMm = 10;
};

// "SPECYFIKACJA SALDA NA DZIEŃ " or "CONFIRMING THE BALANCE OF THE AMOUNT FOR
// DAY " and the date as day.month.year.
QString ConfirmationTitle(const QDate& date, bool english);
// The titles of both halves: English in half A only in portrait, in both in
// landscape; Polish otherwise.
void SetTitles(ConfirmationHeading& h, const QDate& date, bool english, ConfirmationLayout layout);

// The two amount columns of an item: its balance in the first when positive,
// its negation in the second when negative.
std::pair<QString, QString> ItemColumns(core::Money saldo);
// The two amount columns of the balance: the sum in the first unless it is
// negative, its absolute value in the second (no digit grouping) unless it
// is positive; a zero sum shows in both.
std::pair<QString, QString> SummaryColumns(core::Money sum);

class ConfirmationReport : public report::Report {
public:
    // One heading for the letter of one contractor; one per contractor code
    // for the bulk printouts (the items ordered by code).
    ConfirmationReport(const std::vector<ConfirmationItem>& items,
                       const std::vector<ConfirmationHeading>& headings, const ConfirmationStyle& style);

private:
    report::MemoryDataSource source_;
    std::map<int, ConfirmationHeading> headings_;
    std::map<int, core::Money> sums_;
};

} // namespace receivables::confirmations
