/*
 * Computes a cost and revenue analysis from one year's chart and monthly balances, stores it per
 * login in TEMP_WFKAKIP1 and prints it from there. ComputeCostRevenueAnalysis reads the balances
 * once into a map, then walks the costs and after them the revenues, since the result row needs
 * both totals. Printing is a separate path: PrintCostRevenueAnalysis reads back only the account
 * rows and sums the groups again, so an analysis must have been computed for the session before
 * there is anything to print. The sums made here run on whole units at kValueScale, not on
 * floating point numbers.
 */
#include "statements/older/CostAnalysis.h"
#include "platform/report/PrintPort.h"

#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "core/texts/PrintoutCaptions.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/report/StandardPageHeader.h"
#include "statements/engine/StatementPrintout.h"
#include "statements/older/PrintoutParts.h"

namespace statements::older {

namespace {

// Brings the amount to kValueScale first, so that two results can be added or subtracted as plain
// integers whatever scale the amounts came with. amountCostAnalysis is the way back and expects
// units of that same scale.
std::int64_t unitsCostAnalysis(const core::Decimal& d) {
    return d.rescaled(kValueScale).unscaled();
}
core::Decimal amountCostAnalysis(std::int64_t u) {
    return core::Decimal(u, kValueScale);
}
// NULL, which SUM gives when it has no value to add up, counts as zero. Other values arrive as
// doubles and are brought to kValueScale at once, before they enter a sum.
core::Decimal amountOf(const fb::Value& v) {
    return v.isNull() ? amountCostAnalysis(0) : core::Decimal::fromDouble(v.toDouble(), kValueScale);
}

// An account of the chart marked for the analysis, or one found for a template.
struct MarkedAccount {
    QString konto;
    QString nazwa;
    // The key by which walkSide forms groups: taken from the chart for a marked account, the first
    // seven characters of the number for one found through a template.
    QString kSynt;
    // "X" stands for an account found through a template; buildPart prints no group name when the
    // group's first row has it.
    QString roKonta;
    int code = 0;
};

// The chart's accounts marked with a code in the column (K_K or K_D), in the
// order "K_SYNT, KONTO".
std::vector<MarkedAccount> markedAccounts(fb::Database& db, fb::Transaction& tr, const QString& chart,
                                          const QString& codeColumn) {
    std::vector<MarkedAccount> out;
    fb::Query q(db, tr);
    // The column name fills both places of %2. The condition admits just the codes AnalysisCodeOf
    // knows. K_SYNT must come first in the order, because walkSide closes a group as soon as the
    // next account has a different one.
    q.setSql(QStringLiteral("SELECT KONTO, NAZWA, K_SYNT, RO_KONTA, %2 FROM %1 WHERE %2 IN (1, 2, 3, 4) "
                            "ORDER BY K_SYNT, KONTO")
                 .arg(chart, codeColumn));
    // Trimmed like the keys of turnovers, so that an account is found there by its number even if
    // a column comes padded with blanks.
    for (q.open(); !q.eof(); q.next())
        out.push_back({q.field(0).toString().trimmed(), q.field(1).toString().trimmed(),
                       q.field(2).toString().trimmed(), q.field(3).toString().trimmed(),
                       static_cast<int>(q.field(4).toInt())});
    q.close();
    return out;
}

// Debits and credits of every account of the monthly balances up to the
// active month: one grouped read of the year.
std::map<QString, AccountTurnovers> turnovers(fb::Database& db, fb::Transaction& tr, const QString& balances,
                                              const QString& period) {
    std::map<QString, AccountTurnovers> out;
    fb::Query q(db, tr);
    // Comparing ROKMC as text works because "YYYY.MM" has a fixed width with the year in front:
    // "2024.09" sorts before "2024.10". Grouping by month as well as by account keeps the active
    // month apart within the single read.
    q.setSql(QStringLiteral("SELECT KONTO, ROKMC, SUM(KWOTA_WN), SUM(KWOTA_MA) FROM %1 WHERE ROKMC <= :P "
                            "GROUP BY KONTO, ROKMC")
                 .arg(balances));
    q.setParam(QStringLiteral("P"), period);
    for (q.open(); !q.eof(); q.next()) {
        AccountTurnovers& t = out[q.field(0).toString().trimmed()];
        const std::int64_t wn = unitsCostAnalysis(amountOf(q.field(2)));
        const std::int64_t ma = unitsCostAnalysis(amountOf(q.field(3)));
        t.debitToDate = amountCostAnalysis(unitsCostAnalysis(t.debitToDate) + wn);
        t.creditToDate = amountCostAnalysis(unitsCostAnalysis(t.creditToDate) + ma);
        // The active month counts in both sums. With the period "2024.03" and debits of 100, 200
        // and 50 from January to March, debitToDate ends at 350 and debitOfMonth at 50.
        if (q.field(1).toString().trimmed() == period) {
            t.debitOfMonth = amountCostAnalysis(unitsCostAnalysis(t.debitOfMonth) + wn);
            t.creditOfMonth = amountCostAnalysis(unitsCostAnalysis(t.creditOfMonth) + ma);
        }
    }
    q.close();
    return out;
}

// The writer of the login's result rows, its statements prepared once.
class ResultWriter {
public:
    ResultWriter(fb::Database& db, fb::Transaction& tr, int session, int month)
        : rows_(db, tr), found_(db, tr), session_(session), month_(month) {
        rows_.setSql(QStringLiteral(
            "INSERT INTO TEMP_WFKAKIP1 (KOMPUTER, KONTO, NAZWA_KONTA, WARTOSC_MC, WARTOSC_AKTUALNA, PROCENT, "
            "TYP, K_SYNT, RO_KONTA) VALUES (:KOMPUTER, :KONTO, :NAZWA, :MC, :AKT, :PROCENT, :TYP, :SYNT, "
            ":RO)"));
        found_.setSql(
            QStringLiteral("INSERT INTO TEMP_WFKAKIP2 (KOMPUTER, KONTO, K_K, K_D, K_SYNT, RO_KONTA) "
                           "VALUES (:KOMPUTER, :KONTO, :KK, :KD, :SYNT, 'X')"));
    }
    // Serves accounts and totals alike, told apart by typ. The percentage is worked out from the
    // values passed in, so a total's percentage comes from its summed amounts and is not a sum of
    // the accounts' percentages.
    void row(int typ, const QString& konto, const QString& nazwa, const QString& synt, const QString& ro,
             const TMcAktualna& v) {
        rows_.setParam(QStringLiteral("KOMPUTER"), session_);
        rows_.setParam(QStringLiteral("KONTO"), konto);
        rows_.setParam(QStringLiteral("NAZWA"), nazwa.left(50));
        rows_.setParam(QStringLiteral("MC"), v.WartoscMc.toDouble());
        rows_.setParam(QStringLiteral("AKT"), v.WartoscAktualna.toDouble());
        // The first month has nothing to compare with.
        rows_.setParam(QStringLiteral("PROCENT"),
                       month_ == 1 ? fb::Value() : fb::Value(v.ChangePercent(month_)));
        rows_.setParam(QStringLiteral("TYP"), typ);
        rows_.setParam(QStringLiteral("SYNT"), synt.isEmpty() ? fb::Value() : fb::Value(synt));
        rows_.setParam(QStringLiteral("RO"), ro.isEmpty() ? fb::Value() : fb::Value(ro));
        rows_.execute();
    }
    // Fills just one of K_K and K_D and sets the other to NULL, which also clears what the
    // previous call left in the parameter.
    void found(const QString& konto, int code, bool costs, const QString& synt) {
        found_.setParam(QStringLiteral("KOMPUTER"), session_);
        found_.setParam(QStringLiteral("KONTO"), konto);
        found_.setParam(QStringLiteral("KK"), costs ? fb::Value(code) : fb::Value());
        found_.setParam(QStringLiteral("KD"), costs ? fb::Value() : fb::Value(code));
        found_.setParam(QStringLiteral("SYNT"), synt);
        found_.execute();
    }

private:
    fb::Query rows_, found_;
    int session_;
    int month_;
};

// One side of the analysis (costs or revenues): the marked accounts, then the
// accounts found for the templates, each group of equal K_SYNT closed by its
// total. Answers the side's total.
TMcAktualna walkSide(ResultWriter& out, const std::vector<MarkedAccount>& marked,
                     const std::map<QString, AccountTurnovers>& sums, bool costs,
                     const AnalysisProgress& progress) {
    TMcAktualna total;
    // A side with no marked account writes no rows here; the caller still stores its zero total.
    if (marked.empty()) return total;
    const QString label = costs ? QStringLiteral("KOSZTY") : QStringLiteral("PRZYCHODY");
    const int typ = costs ? kCostRow : kRevenueRow;

    std::vector<MarkedAccount> found;
    // Templates are matched against the accounts that have balances, not against the chart, so an
    // account without any balance up to the active month is not found. Each one found inherits the
    // template's code.
    for (const MarkedAccount& a : marked) {
        if (!a.konto.contains(u'#')) continue;
        const QString mask = TemplateMask(a.konto);
        for (const auto& entry : sums) {
            const QString& konto = entry.first;
            if (!MatchesMask(konto, mask)) continue;
            // "401-123-05" gives the group "401-123". The map is sorted by account, so within one
            // template the accounts sharing these seven characters follow each other, as the
            // grouping in walk needs.
            const QString synt = konto.left(7);
            out.found(konto, a.code, costs, synt);
            found.push_back({konto, core::AccountName(konto), synt, QStringLiteral("X"), a.code});
        }
    }

    const AccountTurnovers none;
    // A marked account that has no balances is valued with empty turnovers, so it still gets its
    // row, with zeros.
    const auto valueOf = [&](const MarkedAccount& a) {
        const auto it = sums.find(a.konto);
        return AccountMonthAmounts(AnalysisCodeOf(a.code), it == sums.end() ? none : it->second);
    };
    int position = 0;
    // Counts the templates too. The position is raised for each marked entry before templates are
    // skipped, so the last call reports position equal to maximum.
    const int maximum = static_cast<int>(marked.size());
    const auto walk = [&](const std::vector<MarkedAccount>& accounts, bool countPosition) {
        size_t i = 0;
        while (i < accounts.size()) {
            const QString synt = accounts[i].kSynt;
            TMcAktualna group;
            // Continues on the outer loop's index and takes at least the account that opened the
            // group, so the outer loop is sure to advance.
            for (; i < accounts.size() && accounts[i].kSynt == synt; ++i) {
                const MarkedAccount& a = accounts[i];
                if (countPosition && progress) progress(label, ++position, maximum);
                // A template has no amounts of its own; the accounts it found bring theirs in the
                // second walk.
                if (a.konto.contains(u'#')) continue;
                const TMcAktualna row = valueOf(a);
                group.Add(row);
                // Group and side are both fed from the account rows, so the "RAZEM" rows must not
                // be added to the side's total again.
                total.Add(row);
                out.row(typ, a.konto, a.nazwa, synt, a.roKonta, row);
            }
            out.row(kGroupTotal, synt, QStringLiteral("RAZEM"), synt, {}, group);
        }
    };
    walk(marked, true);
    walk(found, false);
    return total;
}

// Touches one login's rows only. A table name cannot be bound as a parameter, so the two names are
// literals set into the text, while the session is bound.
void deleteLoginRows(fb::Database& db, int session) {
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        for (const char* table : {"TEMP_WFKAKIP1", "TEMP_WFKAKIP2"})
            fb::execute(db, tr,
                        QStringLiteral("DELETE FROM %1 WHERE KOMPUTER = :K").arg(QLatin1String(table)),
                        {{QStringLiteral("K"), session}});
    });
}

} // namespace

// The range is checked before the cast, so 0, 5 or -1 become None instead of an enum value without
// a name.
AnalysisCode AnalysisCodeOf(int code) {
    return code >= 1 && code <= 4 ? static_cast<AnalysisCode>(code) : AnalysisCode::None;
}

// WartoscMc receives the amount from the first month on and WartoscAktualna that of the active
// month alone. With debits of 900 and credits of 100 to date, and 300 and 50 in the month,
// DebitLessCredit gives 800 and 250, CreditLessDebit -800 and -250.
TMcAktualna AccountMonthAmounts(AnalysisCode code, const AccountTurnovers& t) {
    TMcAktualna v;
    const auto set = [&v](const core::Decimal& toDate, const core::Decimal& month) {
        v.WartoscMc = toDate.rescaled(kValueScale);
        v.WartoscAktualna = month.rescaled(kValueScale);
    };
    const auto less = [](const core::Decimal& a, const core::Decimal& b) {
        return amountCostAnalysis(unitsCostAnalysis(a) - unitsCostAnalysis(b));
    };
    switch (code) {
    case AnalysisCode::Debit:
        set(t.debitToDate, t.debitOfMonth);
        break;
    case AnalysisCode::Credit:
        set(t.creditToDate, t.creditOfMonth);
        break;
    case AnalysisCode::DebitLessCredit:
        set(less(t.debitToDate, t.creditToDate), less(t.debitOfMonth, t.creditOfMonth));
        break;
    case AnalysisCode::CreditLessDebit:
        set(less(t.creditToDate, t.debitToDate), less(t.creditOfMonth, t.debitOfMonth));
        break;
    case AnalysisCode::None:
        break;
    }
    return v;
}

// Characters five to seven always become "_", whatever the template has there: "401-###" gives
// "401-___", and "40#-12#-5" gives "40_-___-5", so the digits 12 no longer restrict the match.
QString TemplateMask(const QString& pattern) {
    QString p = pattern;
    p.replace(u'#', u'_');
    return p.left(4) + QStringLiteral("___") + p.mid(7);
}

// The whole account has to match. "401-123" fits "401-___"; "401-12" leaves one "_" over and
// fails; "401-1234" runs past the end of the mask with no "%" to return to and fails as well.
bool MatchesMask(const QString& account, const QString& mask) {
    // Backtracking over the last "%" is enough for the masks of LIKE.
    int a = 0, m = 0, starM = -1, starA = 0;
    while (a < account.size()) {
        if (m < mask.size() && (mask[m] == u'_' || mask[m] == account[a])) {
            ++a;
            ++m;
        } else if (m < mask.size() && mask[m] == u'%') {
            starM = m++;
            starA = a;
        } else if (starM >= 0) {
            // Lets the last "%" swallow one more character and tries the rest of the mask again.
            // For "4011" and "4%1" it takes nothing, then "0", then "01", after which the final
            // "1" matches.
            m = starM + 1;
            a = ++starA;
        } else {
            return false;
        }
    }
    // Each "%" left at the end may stand for nothing; any other character left over means the
    // account was too short.
    while (m < mask.size() && mask[m] == u'%')
        ++m;
    return m == mask.size();
}

CostAnalysisPeriod ActiveCostAnalysisPeriod() {
    return {core::GetActiveYear(), core::ActivePeriod(), core::ActiveMonthNumber()};
}

// Balances are read before either side is walked, and both sides share them. An exception from
// progress leaves through the second transaction, when the earlier rows are already gone.
void ComputeCostRevenueAnalysis(fb::Database& db, const CostAnalysisPeriod& period, int session,
                                const AnalysisProgress& progress) {
    // The earlier rows go first and for good, so that a failure below leaves
    // none of the login's rows rather than the last analysis.
    deleteLoginRows(db, session);
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        // The year becomes part of a table name and cannot be bound, so it passes through
        // checkedYear for each of the two tables.
        const QString chart = QStringLiteral("KONTA") + core::checkedYear(db, tr, period.year, "KONTA");
        const QString balances = QStringLiteral("FKMIES") + core::checkedYear(db, tr, period.year, "FKMIES");
        const std::map<QString, AccountTurnovers> sums = turnovers(db, tr, balances, period.period);
        ResultWriter out(db, tr, session, period.month);

        const TMcAktualna costs =
            walkSide(out, markedAccounts(db, tr, chart, QStringLiteral("K_K")), sums, true, progress);
        out.row(kCostsTotal, {}, QStringLiteral("KOSZTY"), {}, {}, costs);

        // The revenues' templates replace the costs' found accounts.
        fb::execute(db, tr, QStringLiteral("DELETE FROM TEMP_WFKAKIP2 WHERE KOMPUTER = :K"),
                    {{QStringLiteral("K"), session}});
        const TMcAktualna revenues =
            walkSide(out, markedAccounts(db, tr, chart, QStringLiteral("K_D")), sums, false, progress);
        out.row(kRevenuesTotal, {}, QStringLiteral("PRZYCHODY"), {}, {}, revenues);

        // Revenues less costs, so a loss is negative: revenues of 500 and costs of 420 give 80. It
        // is taken from the sides' totals, not read back from the stored rows.
        TMcAktualna result;
        result.Assign(revenues);
        result.Subtract(costs);
        out.row(kResult, {}, QStringLiteral("WYNIKI"), {}, {}, result);
    });
}

// Marked accounts and those found through templates share a typ, so the order mixes them and equal
// K_SYNT values stand together. buildPart relies on that when it forms its groups from
// neighbouring rows.
std::vector<CostAnalysisRow> ReadCostAnalysisRows(fb::Database& db, int session, int typ) {
    std::vector<CostAnalysisRow> out;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("SELECT KONTO, NAZWA_KONTA, K_SYNT, RO_KONTA, TYP, WARTOSC_MC, "
                                    "WARTOSC_AKTUALNA, PROCENT FROM TEMP_WFKAKIP1 WHERE KOMPUTER = :K AND "
                                    "TYP = :T ORDER BY K_SYNT, KONTO"));
            q.setParam(QStringLiteral("K"), session);
            q.setParam(QStringLiteral("T"), typ);
            for (q.open(); !q.eof(); q.next()) {
                CostAnalysisRow r;
                r.konto = q.field(0).toString().trimmed();
                r.nazwa = q.field(1).toString().trimmed();
                r.kSynt = q.field(2).toString().trimmed();
                r.roKonta = q.field(3).toString().trimmed();
                r.typ = static_cast<int>(q.field(4).toInt());
                r.wartoscMc = amountOf(q.field(5));
                r.wartoscAktualna = amountOf(q.field(6));
                // A NULL percentage, as stored for the first month, leaves procent empty and is
                // later printed as a blank, not as 0.00.
                if (!q.field(7).isNull()) r.procent = q.field(7).toDouble();
                out.push_back(r);
            }
            q.close();
        },
        fb::ReadOnlyOptions());
    return out;
}

// One row is enough for the answer, so the query stops at the first.
bool HasCostAnalysisRows(fb::Database& db, int session) {
    return fb::exists(db, QStringLiteral("SELECT FIRST 1 1 FROM TEMP_WFKAKIP1 WHERE KOMPUTER = :K"),
                      {{QStringLiteral("K"), session}});
}

// ---- the printout ----

namespace {

using report::Band;
using report::FieldType;
using report::Style;

const QString kChangeNote = QStringLiteral(
    "%zmiany=(wartość aktualna - średnia z poprzednich miesięcy) / średnia z poprzednich miesięcy");

QString money(std::int64_t u) {
    return core::FormatFloat(QStringLiteral("# ### ### ##0.00"),
                             core::Money::fromDecimal(amountCostAnalysis(u)).toDouble());
}

// The height of a printed line by the font size.
qreal lineHeight(int size) {
    // Sizes 8 and 9, and any other size not named, take 14.
    return size == 6 ? 11 : size == 7 ? 13 : 14;
}

// Whole units at kValueScale, as unitsCostAnalysis gives them.
struct Totals {
    std::int64_t mc = 0;
    std::int64_t akt = 0;
};

// Fills one part and lays it out; answers the part's totals.
Totals buildPart(report::MemoryDataSource& source, report::Report& r, const CostAnalysisPrintRequest& request,
                 const std::vector<CostAnalysisRow>& rows, bool costs, const Totals* costTotals) {
    for (const char* f : {"K_SYNT", "GROUP_NAME", "KONTO", "NAZWA_KONTA", "WARTOSC_MC", "WARTOSC_AKTUALNA",
                          "PROCENT", "GROUP_MC", "GROUP_AKT", "GROUP_TITLE"})
        source.addField(QString::fromLatin1(f), FieldType::Text);
    source.addField(QStringLiteral("HIDDEN"), FieldType::Integer);

    Totals all;
    size_t i = 0;
    while (i < rows.size()) {
        size_t end = i;
        Totals group;
        // Looks ahead to the end of the group before adding its rows, because every row carries
        // the group's finished totals for the footer. Rows of 100 and 250 are both stored with
        // GROUP_MC 350.
        while (end < rows.size() && rows[end].kSynt == rows[i].kSynt) {
            group.mc += unitsCostAnalysis(rows[end].wartoscMc);
            group.akt += unitsCostAnalysis(rows[end].wartoscAktualna);
            ++end;
        }
        all.mc += group.mc;
        all.akt += group.akt;
        // Only the group's first row is asked. Without an accountName function the header shows
        // the number alone.
        const QString groupName =
            rows[i].roKonta == u"X" || !request.accountName ? QString() : request.accountName(rows[i].kSynt);
        for (; i < end; ++i) {
            const CostAnalysisRow& row = rows[i];
            // Both amounts must be zero for a row to count as empty. Such a row is still added,
            // flagged as HIDDEN, so its group keeps its header and footer.
            const bool zero =
                unitsCostAnalysis(row.wartoscMc) == 0 && unitsCostAnalysis(row.wartoscAktualna) == 0;
            source.addRow(
                {row.kSynt, groupName, row.konto, row.nazwa, money(unitsCostAnalysis(row.wartoscMc)),
                 money(unitsCostAnalysis(row.wartoscAktualna)),
                 row.procent ? core::FormatFloat(QStringLiteral("####0.00"), *row.procent) : QString(),
                 money(group.mc), money(group.akt), QStringLiteral("RAZEM ") + row.kSynt,
                 request.hideZeroRows && zero ? 1 : 0});
        }
    }

    const QString side = costs ? QStringLiteral("KOSZTY") : QStringLiteral("PRZYCHODY");
    r.name = QStringLiteral("TfmQRAKIP");
    r.title = QStringLiteral("ANALIZA KOSZTÓW I PRZYCHODÓW ");
    r.printTime = request.printTime;
    r.page.orientation = request.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    // The report is given the address of the source, so the two have to live together;
    // CostAnalysisPrintout keeps each pair in one Part.
    r.setDataSource(&source);

    const int size = request.fontSize;
    const qreal h = lineHeight(size);
    const qreal pw = r.printableWidth();
    const qreal accountW = 90, nameX = 95;
    const qreal valueW = 95, percentW = 75;
    // Columns are placed from the right edge and the name takes what is left. A width of 700 gives
    // percentX 625, aktX 525, mcX 425 and nameW 325.
    const qreal percentX = pw - percentW;
    const qreal aktX = percentX - valueW - 5;
    const qreal mcX = aktX - valueW - 5;
    const qreal nameW = mcX - nameX - 5;

    Band& t = r.titleBand();
    t.height = 52;
    t.addLabel(QStringLiteral("ANALIZA KOSZTÓW I PRZYCHODÓW "), QRectF(0, 2, pw, 18),
               font(12, true, Qt::AlignHCenter));
    t.addLabel(side, QRectF(0, 20, pw, 16), font(11, true, Qt::AlignHCenter));
    t.addLabel(kChangeNote, QRectF(0, 37, pw, 13), font(7, false, Qt::AlignHCenter));

    Band& ph = r.pageHeader();
    ph.height = 30;
    report::StandardPageHeader{.dateAt = QRectF(pw / 2, 2, pw / 4, 13),
                               .dateStyle = font(8),
                               .firm = request.company,
                               .firmAt = QRectF(0, 2, pw / 2, 13),
                               .firmStyle = font(8),
                               .pageAt = QRectF(pw * 3 / 4, 2, pw / 4, 13),
                               .pageStyle = font(8, false, Qt::AlignRight),
                               .firmFirst = true}
        .addTo(ph);
    ph.addLabel(core::ProgramSignature(), QRectF(0, 15, pw, 13), font(7, false, Qt::AlignRight));

    Band& ch = r.columnHeader();
    ch.height = 32;
    ch.addFrame(QRectF(0, 0, pw, 32));
    ch.addLabel(QStringLiteral("KONTO"), QRectF(2, 9, accountW, 14), font(8, true));
    ch.addLabel(QStringLiteral("NAZWA KONTA"), QRectF(nameX, 9, nameW, 14), font(8, true));
    ch.addLabel(QStringLiteral("WARTOSC"), QRectF(mcX, 2, valueW, 14), font(8, true, Qt::AlignRight));
    ch.addLabel(QStringLiteral("MC 1- %1").arg(request.month), QRectF(mcX, 16, valueW, 14),
                font(8, true, Qt::AlignRight));
    ch.addLabel(QStringLiteral("WARTOSC"), QRectF(aktX, 2, valueW, 14), font(8, true, Qt::AlignRight));
    ch.addLabel(QStringLiteral("AKTUALNA"), QRectF(aktX, 16, valueW, 14), font(8, true, Qt::AlignRight));
    ch.addLabel(QStringLiteral("% ZMIANY"), QRectF(percentX, 9, percentW, 14), font(8, true, Qt::AlignRight));

    // Grouping follows changes of K_SYNT from row to row, so rows out of order would open the same
    // group more than once.
    report::Group& g = r.addGroup({QStringLiteral("K_SYNT")});
    g.header.height = h;
    g.header.addField(QStringLiteral("K_SYNT"), QRectF(2, 1, accountW, h - 2), {}, font(size, true));
    g.header.addField(QStringLiteral("GROUP_NAME"), QRectF(nameX, 1, nameW, h - 2), {}, font(size, true));

    Band& d = r.detail();
    d.height = h;
    d.addField(QStringLiteral("KONTO"), QRectF(2, 0, accountW, h - 1), {}, font(size));
    d.addField(QStringLiteral("NAZWA_KONTA"), QRectF(nameX, 0, nameW, h - 1), {}, font(size));
    d.addField(QStringLiteral("WARTOSC_MC"), QRectF(mcX, 0, valueW, h - 1), {},
               font(size, false, Qt::AlignRight));
    d.addField(QStringLiteral("WARTOSC_AKTUALNA"), QRectF(aktX, 0, valueW, h - 1), {},
               font(size, false, Qt::AlignRight));
    d.addField(QStringLiteral("PROCENT"), QRectF(percentX, 0, percentW, h - 1), {},
               font(size, false, Qt::AlignRight));
    d.beforePrint = [](const report::PrintContext& ctx) {
        return ctx.value(QStringLiteral("HIDDEN")).toInt() == 0;
    };

    g.footer.height = h + 2;
    g.footer.addLine(QRectF(mcX, 0, pw - mcX, 0));
    g.footer.addField(QStringLiteral("GROUP_TITLE"), QRectF(nameX, 1, nameW, h - 1), {}, font(size, true));
    g.footer.addField(QStringLiteral("GROUP_MC"), QRectF(mcX, 1, valueW, h - 1), {},
                      font(size, true, Qt::AlignRight));
    g.footer.addField(QStringLiteral("GROUP_AKT"), QRectF(aktX, 1, valueW, h - 1), {},
                      font(size, true, Qt::AlignRight));

    Band& s = r.summary();
    s.height = costTotals ? 2 * h + 8 : h + 4;
    s.addLine(QRectF(0, 1, pw, 0));
    s.addLabel(QStringLiteral("OGÓŁEM ") + side, QRectF(2, 3, mcX - 5, h - 1), font(size, true));
    s.addLabel(money(all.mc), QRectF(mcX, 3, valueW, h - 1), font(size, true, Qt::AlignRight));
    s.addLabel(money(all.akt), QRectF(aktX, 3, valueW, h - 1), font(size, true, Qt::AlignRight));
    // costTotals is passed only with the revenues, where "all" holds the revenues' sums; the
    // height set above already leaves room for this second line.
    if (costTotals) {
        const qreal y = h + 6;
        s.addLabel(QStringLiteral("WYNIK (PRZYCHODY-KOSZTY)"), QRectF(2, y, mcX - 5, h - 1),
                   font(size, true));
        s.addLabel(money(all.mc - costTotals->mc), QRectF(mcX, y, valueW, h - 1),
                   font(size, true, Qt::AlignRight));
        s.addLabel(money(all.akt - costTotals->akt), QRectF(aktX, y, valueW, h - 1),
                   font(size, true, Qt::AlignRight));
    }
    return all;
}

} // namespace

// Costs are built first because their totals are needed for the result line under the revenues.
CostAnalysisPrintout::CostAnalysisPrintout(const CostAnalysisPrintRequest& request,
                                           const std::vector<CostAnalysisRow>& costs,
                                           const std::vector<CostAnalysisRow>& revenues) {
    const Totals costTotals = buildPart(parts_[0].source, parts_[0].report, request, costs, true, nullptr);
    buildPart(parts_[1].source, parts_[1].report, request, revenues, false, &costTotals);
}

// The document only points at the reports in parts_, so the printout must outlive it.
report::CompositeReport CostAnalysisPrintout::document() {
    report::CompositeReport doc;
    doc.title = parts_[0].report.title;
    doc.reports = {&parts_[0].report, &parts_[1].report};
    return doc;
}

// Computes nothing itself. The printout is a named local so that the reports exist while
// showPreview runs on the document.
void PrintCostRevenueAnalysis(fb::Database& db, int session, const CostAnalysisPrintRequest& request) {
    CostAnalysisPrintout printout(request, ReadCostAnalysisRows(db, session, kCostRow),
                                  ReadCostAnalysisRows(db, session, kRevenueRow));
    report::showPreview(printout.document());
}

} // namespace statements::older
