/*
 * Turns the written conditions of the schema transcription into yes or no answers under the
 * options now in force. The two functions for whole conditions split the text into items and pass
 * the expressions to expressionHolds, which breaks them into alternatives and terms. termHolds
 * reads one term and fetches its number through optionValue, which calls a getter from a table
 * built once. A term that evaluation reaches and cannot read, or whose name is not in the table,
 * throws std::invalid_argument and does not count as false.
 */
#include "tests/support/SchemaConditions.h"

#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "schema/checks/SchemaOptions.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <functional>
#include <stdexcept>

namespace testsupport {

namespace {

using Getter = std::function<int()>;

// The table is filled on the first call and kept, but it holds functions and not their results. A
// test can switch the profile between two lookups and get the new value; storing the numbers would
// freeze the first profile.
const QHash<QString, Getter>& options() {
    static const QHash<QString, Getter> map = [] {
        QHash<QString, Getter> m;
        auto flag = [&m](const char* name, bool (*f)()) {
            m.insert(QString::fromLatin1(name), [f] { return f() ? 1 : 0; });
        };
        auto constant = [&m](const char* name, bool v) {
            m.insert(QString::fromLatin1(name), [v] { return v ? 1 : 0; });
        };
// The .def list is expanded through these four macros, so an option added there becomes readable
// by name without another line here. #n takes over the exact spelling, and lookups are
// case-sensitive.
#define PROFILE_OPTION(n) flag(#n, &core::n);
#define EVERY_INSTALLATION(n) flag(#n, &core::n);
#define ALWAYS_ON(n) constant(#n, true);
#define ALWAYS_OFF(n) constant(#n, false);
#include "core/params/ProfileOptions.def"
#undef PROFILE_OPTION
#undef EVERY_INSTALLATION
#undef ALWAYS_ON
#undef ALWAYS_OFF
        // insert replaces an earlier entry, so a name given from here on would win over the same
        // name from the .def list.
        flag("UsesExtraCostTypes", &core::UsesExtraCostTypes);
        flag("UsesRegisterDocumentNames", &core::UsesRegisterDocumentNames);
        flag("UsesProductionOrderNumbers", &core::UsesProductionOrderNumbers);
        flag("UsesHerdRegister", &core::UsesHerdRegister);
        flag("UsesPayerTable", &core::UsesPayerTable);
        flag("UsesOverweightAllowance", &core::UsesOverweightAllowance);
        flag("UsesRouteDistribution", &core::UsesRouteDistribution);
        flag("UsesDeliveryPlaces", &core::UsesDeliveryPlaces);
        flag("UsesCollectionBlockFlag", &core::UsesCollectionBlockFlag);
        flag("UsesShopTables", &core::UsesShopTables);
        flag("UsesGroupOverweightPercent", &core::UsesGroupOverweightPercent);
        flag("UsesPoultryAssortment", &core::UsesPoultryAssortment);
        flag("UsesSalesAgents", &core::UsesSalesAgents);
        flag("FinancialStatementsEnabled", &core::FinancialStatementsEnabled);
        // Switches only the schema reads.
        flag("UsesTransportOrders", &schema::opt::UsesTransportOrders);
        flag("UsesApparelProduction", &schema::opt::UsesApparelProduction);
        // The transcription names the model catalogue's switch after its Part.
        flag("UsesModelCatalogueTables", &schema::opt::UsesApparelProduction);
        flag("UsesShopListTable", &schema::opt::UsesShopListTable);
        flag("UsesSlaughterPlantTables", &schema::opt::UsesSlaughterPlantTables);
        flag("OmitsOrderLogsAndStockIndex", &schema::opt::OmitsOrderLogsAndStockIndex);
        flag("UsesFtpOrderLog", &schema::opt::UsesFtpOrderLog);
        flag("UsesComplaintListOnly", &schema::opt::UsesComplaintListOnly);
        flag("UsesReplenishmentPlanning", &schema::opt::UsesReplenishmentPlanning);
        flag("UsesDimensionedProduction", &schema::opt::UsesDimensionedProduction);
        flag("UsesCuttingOrders", &schema::opt::UsesCuttingOrders);
        flag("UsesDeliveryScanTables", &schema::opt::UsesDeliveryScanTables);
        flag("ComparesInvoicesWithReceipts", &schema::opt::ComparesInvoicesWithReceipts);
        flag("UsesItemIssueIndex", &schema::opt::UsesItemIssueIndex);
        flag("UsesDocumentBatchIndex", &schema::opt::UsesDocumentBatchIndex);
        // Profile values.
        m.insert(QStringLiteral("MobileSalesMode"), [] { return core::MobileSalesMode(); });
        m.insert(QStringLiteral("StatementBatchMode"), [] { return core::StatementBatchMode(); });
        m.insert(QStringLiteral("DataCollectorMode"), [] { return core::DataCollectorMode(); });
        m.insert(QStringLiteral("LoadedFlagCount"), [] { return core::LoadedFlagCount(); });
        return m;
    }();
    return map;
}

[[noreturn]] void unreadable(const QString& text) {
    throw std::invalid_argument(("cannot read the schema condition: " + text).toStdString());
}

// One term: a name, "not NAME", "NAME off", "NAME is N", "NAME is above N",
// "NAME is exactly N", "NAME is N or more", "NAME is on".
bool termHolds(QString t) {
    // Negations and "is on" are peeled off by recursion until a bare name or a comparison is left:
    // "not A is on" becomes "A is on", then "A", and the answer is turned round once.
    t = t.trimmed();
    if (t.startsWith(QStringLiteral("the marker file "))) {
        static const QRegularExpression file(QStringLiteral("\"([^\"]+)\""));
        const QString name = file.match(t).captured(1);
        return QFileInfo::exists(core::ParamStore().ProgramDir() + name);
    }
    if (t.startsWith(QStringLiteral("not "))) return !termHolds(t.mid(4));
    if (t.endsWith(QStringLiteral(" off"))) return !termHolds(t.chopped(4));
    if (t.endsWith(QStringLiteral(" is on"))) return termHolds(t.chopped(6));
    // expressionHolds has already joined "or more" to its number, so "V is 1 or more" arrives as
    // "V is 1_or_more" and is tested with >=. "is 2" and "is exactly 2" mean the same.
    static const QRegularExpression compare(
        QStringLiteral("^(\\w+) is (above |exactly )?(\\d+)(_or_more)?$"));
    if (const QRegularExpressionMatch m = compare.match(t); m.hasMatch()) {
        const int v = optionValue(m.captured(1));
        const int n = m.captured(3).toInt();
        if (m.captured(2) == u"above ") return v > n;
        if (!m.captured(4).isEmpty()) return v >= n;
        return v == n;
    }
    static const QRegularExpression name(QStringLiteral("^\\w+$"));
    // A phrase that none of the forms above covers ends here as an error, with the rest of the
    // term in the message.
    if (!name.match(t).hasMatch()) unreadable(t);
    return optionValue(t) != 0;
}

} // namespace

int optionValue(const QString& name) {
    auto it = options().constFind(name);
    if (it == options().cend())
        throw std::invalid_argument(("unknown option in the schema transcription: " + name).toStdString());
    return it.value()();
}

bool expressionHolds(const QString& expression) {
    QString e = expression.trimmed();
    // A remark in brackets after an expression ("(as R16)") changes nothing.
    static const QRegularExpression remark(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    // The bracket has to go before the split, since a comma or an "or" inside it would be taken
    // for an alternative.
    e.remove(remark);
    if (e.isEmpty()) unreadable(expression);
    // "any of A, B, C is on or D is 1 or more"
    if (e.startsWith(QStringLiteral("any of "))) e = e.mid(7);
    // "is 1 or more" is one comparison, not an alternative.
    e.replace(QStringLiteral(" or more"), QStringLiteral("_or_more"));
    // "A and B" binds closer than "or" and ",".
    for (const QString& alternative : e.split(QRegularExpression(QStringLiteral(",\\s*|\\s+or\\s+")))) {
        // "A and B, V is 1 or more" gives two alternatives, "A and B" and "V is 1_or_more". Terms
        // after a false one and alternatives after a true one are not evaluated, so an unknown
        // name there raises nothing under that profile.
        bool all = true;
        for (const QString& term : alternative.split(QStringLiteral(" and ")))
            all = all && termHolds(term);
        if (all) return true;
    }
    return false;
}

// The items are joined by "and", so an empty condition gives true. Items with other prefixes, such
// as "ensured: " or "width: ", are passed over here.
bool definedUnderProfile(const QString& condition) {
    for (const QString& raw : condition.split(QStringLiteral(" ; "))) {
        const QString item = raw.trimmed();
        if (item.isEmpty()) continue;
        if (item.startsWith(QStringLiteral("when "))) {
            // mid skips the prefix, here the five characters of "when ". A changed prefix needs a
            // changed number, here and in the branches below.
            if (!expressionHolds(item.mid(5))) return false;
        } else if (item.startsWith(QStringLiteral("table: "))) {
            // Such a table is left out whatever the options are. This test comes first because
            // expressionHolds would look for an option in these words.
            if (item.startsWith(QStringLiteral("table: implementer"))) return false;
            if (!expressionHolds(item.mid(7))) return false;
        } else if (item.startsWith(QStringLiteral("registry: "))) {
            if (!expressionHolds(item.mid(10))) return false;
        }
    }
    return true;
}

// A table that is not defined cannot be created, so that is asked first. After that each "ensured:
// " item has to pass, and a condition without one counts as created.
bool createdByStructureCheck(const QString& condition) {
    if (!definedUnderProfile(condition)) return false;
    for (const QString& raw : condition.split(QStringLiteral(" ; "))) {
        const QString item = raw.trimmed();
        if (!item.startsWith(QStringLiteral("ensured: "))) continue;
        const QString how = item.mid(9);
        if (how.startsWith(QStringLiteral("CheckedTables under "))) {
            // "A / B" lists two options that each add the name.
            bool any = false;
            // "CheckedTables under A / B" passes when A or B holds. The slash is split here
            // because expressionHolds does not know it as a separator.
            for (const QString& option : how.mid(20).split(QStringLiteral(" / ")))
                any = any || expressionHolds(option);
            if (!any) return false;
        } else if (how.startsWith(QStringLiteral("full check")) ||
                   how.startsWith(QStringLiteral("start-up"))) {
            continue;
        } else if (how.startsWith(QStringLiteral("auxiliary step"))) {
            // Without a " when " part the step counts as unconditional. Otherwise the text behind
            // those six characters decides.
            const qsizetype when = how.indexOf(QStringLiteral(" when "));
            if (when >= 0 && !expressionHolds(how.mid(when + 6))) return false;
        } else {
            // not in CheckedTables, on demand only, never
            return false;
        }
    }
    return true;
}

} // namespace testsupport
