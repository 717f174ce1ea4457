#pragma once
// The sibling trade program's open orders against the customers' credit
// limits: the order file (a header line, then ";"-separated lines: the
// customer's name in the second field, the code in the third, the order sum
// in the fifth) refills WYKO_LIM with each customer's limits and what is left
// of them; the list of customers the file names but KARTOD lacks; and the
// list of customers whose use of the limit answers a typed condition, read
// from the selectable P_V_WYKOLIM after P_UPDATE_WYKOLIM computed the
// balances of a day (both kept by the installation, not by this system).

#include "base/types/Money.h"
#include "takeover/exchange/DosPurchases.h"

#include "platform/data/OwnedList.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace core {
class TdmBazaFB;
class TdmZapis;
} // namespace core
namespace data {
class DataSet;
}

namespace takeover::exchange {

struct OrderLine {
    qint64 code = 0;
    QString name;
    core::Decimal sum; // at kAmountScale
};

// The lines of an order file (Windows-1250 text). A line that cannot be read
// (fewer than five fields, a sum that is no number) gives nothing, with its
// number (1-based) in badLine.
std::optional<std::vector<OrderLine>> ReadOrderLines(const QByteArray& text, int* badLine = nullptr);

// What is left of a limit and its share of the limit in percent (0 when there is no limit).
core::Decimal LimitLeft(const core::Decimal& limit, const core::Decimal& balance,
                        const core::Decimal& orders);
core::Decimal LimitLeftPercent(const core::Decimal& left, const core::Decimal& limit);

// "Start doczytywania": the question, the file, WYKO_LIM emptied and refilled
// in one transaction, "Doczytano". True when committed.
bool ImportOrders(core::TdmZapis& zapis, const QString& storedFile, const TakeInProgress& progress = {});

// Which customers the credit-limit list takes.
struct CustomerChoice {
    enum class Kind { All = 0, Chosen = 1, Range = 2 } kind = Kind::All;
    QList<int> codes;         // Chosen
    int from = 0, to = 99999; // Range
};

// The two lists of the tab, each read in a fresh read-only transaction of
// the list while shown.
class LimitLists {
public:
    explicit LimitLists(core::TdmBazaFB& dm);
    ~LimitLists();
    data::DataSet& dataSet() { return rows_.dataSet(); }
    // 1: the absent customers, 2: the credit-limit list (the title of its export).
    int mode() const { return mode_; }

    // "Kontrahenci , których nie ma w kartotece".
    void showAbsent();
    // "Wykorzystanie limitów kredytowych" for a balance day: P_UPDATE_WYKOLIM
    // run and committed (its failure told with the server's text), then the
    // customers that answer the condition, read-only, the typed text logged.
    // A list that cannot be read stays empty. False when the condition was refused.
    bool showLimits(const QDate& day, const CustomerChoice& choice, const QString& condition);
    // The XLS title of the list shown.
    QString title() const;

private:
    core::TdmBazaFB& dm_;
    data::OwnedList rows_;
    int mode_ = 0;
};

} // namespace takeover::exchange
