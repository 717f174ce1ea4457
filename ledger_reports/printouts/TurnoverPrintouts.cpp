/*
 * Builds the printed account statements and shows them in a preview. An entry point near the end
 * reads rows for one session (or takes ready monthly rows), builds a layout object from them and
 * passes its composite to the preview. The layout constructors copy the rows into a memory source
 * and describe bands, while the amounts that add up are worked out later, in callbacks that run as
 * bands print. Those callbacks share running totals, so which band resets, fills or reads a total
 * matters as much as the arithmetic. Grouping relies on the rows arriving in account order.
 */
#include "ledger_reports/printouts/TurnoverPrintouts.h"

#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/texts/PrintoutCaptions.h"
#include "ledger_reports/MoneyValue.h"
#include "ledger_reports/turnover/BalanceSplit.h"
#include "ledger_reports/turnover/TurnoverStatement.h"
#include "platform/db/Statements.h"
#include "platform/report/PrintPort.h"
#include "platform/report/StandardPageHeader.h"

#include <QRegularExpression>
#include <stdexcept>

namespace ledger_reports::printouts {

namespace {

using ledger::printouts::AddFinancialYearCaption;
using ledger::printouts::AddProgramSignature;
using ledger::printouts::Amount;
using ledger::printouts::font;
using report::Band;
using report::FieldType;
using report::mm;
using report::PrintContext;
using report::TextElement;

// The order is a contract: indexes 0 and 1 are the opening balance, 2 and 3 the KWOTA pair, 4 and
// 5 OBROTY, 6 and 7 the closing balance, debit before credit. Block labels, column headings and
// code such as v[2] or lv->sums[0] address amounts by these positions, so a reordering has to be
// carried through to them.
const QStringList kEight{QStringLiteral("BO_Y_WN"),  QStringLiteral("BO_Y_MA"),   QStringLiteral("KWOTA_WN"),
                         QStringLiteral("KWOTA_MA"), QStringLiteral("OBROTY_WN"), QStringLiteral("OBROTY_MA"),
                         QStringLiteral("STK_WN"),   QStringLiteral("STK_MA")};

// Trimming removes blanks at the two ends only, so an empty name or street leaves no stray space
// there, while an empty city in the middle leaves two spaces in a row.
QString firmLine() {
    return (core::ParamStore().CompanyName() + u' ' + core::ParamStore().CompanyCity() + u' ' +
            core::ParamStore().CompanyStreet())
        .trimmed();
}

// "Druk dn.", the firm line, "Str." n " z " count and the program's signature.
void statementPageHeader(report::Report& r, const QString& firm) {
    // The row is shared out as fractions of the page width: date up to 20%, firm up to 75%, page
    // number up to 90%, page count in the rest. The number is right-aligned and the count starts
    // where it ends, so the two read as one phrase.
    const qreal pw = r.printableWidth();
    Band& ph = r.pageHeader();
    // The height covers two rows of 12: the date, firm and page row, and below it the program
    // signature, which is placed at y = 12.
    ph.height = 24;
    report::StandardPageHeader{.dateAt = QRectF(0, 0, pw * 0.2, 12),
                               .dateStyle = font(7),
                               .firm = firm,
                               .firmAt = QRectF(pw * 0.2, 0, pw * 0.55, 12),
                               .firmStyle = font(8, true),
                               .pageAt = QRectF(pw * 0.75, 0, pw * 0.15, 12),
                               .pageStyle = font(7, false, Qt::AlignRight),
                               .pagePrefix = QStringLiteral("Str. ")}
        .addTo(ph);
    ph.addSystem(TextElement::Source::PageCount, QStringLiteral(" z "), QRectF(pw * 0.9, 0, pw * 0.1, 12),
                 font(7));
    AddProgramSignature(ph, pw, 12);
}

// The four lines of an account block: label, debit, credit.
const std::array<QString, 4> kBlockLabels{
    QStringLiteral("STAN NA POCZĄTEK ROKU"), QStringLiteral("OBROTY W MIESIĄCU"),
    QStringLiteral("OBROTY OD POCZĄTKU ROKU"), QStringLiteral("SALDO KOŃCOWE")};

// Prints four lines of label and amount pairs from get(i) (i = 0..7) starting at y.
void addBlock(Band& b, qreal pw, qreal y, const std::function<core::Money(int)>& get) {
    // With 30 mm amounts and 2 mm gaps, the debit starts 64 mm and the credit 32 mm from the right
    // edge. The vertical layouts put their KWOTA WN and KWOTA MA headings at the same offsets, so
    // a change here must be made there too.
    const qreal wAmount = mm(30);
    for (int line = 0; line < 4; ++line) {
        const qreal ly = y + 12 * line;
        b.addLabel(kBlockLabels[static_cast<size_t>(line)], QRectF(mm(40), ly, mm(60), 11), font(8));
        for (int side = 0; side < 2; ++side) {
            const int i = line * 2 + side;
            // The amount is fetched when the band prints, not now. get and i are captured by value
            // because both are gone by then; what get reads must still exist and already be
            // filled.
            b.addFunction([get, i](const PrintContext&) { return Amount(get(i)); },
                          QRectF(pw - (2 - side) * (wAmount + mm(2)), ly, wAmount, 11),
                          font(8, false, Qt::AlignRight));
        }
    }
    // Four lines of 12 and one unit of spare make 49. Taking the maximum lets the block grow a
    // band that starts at height 0 without shrinking one that is already taller.
    b.height = std::max(b.height, y + 49);
}

fb::Value fieldOf(const PrintContext& c, const QString& name) {
    return c.value(name);
}

} // namespace

// Reads the rows of one session; the optional filter keeps an account when either KWOTA side is
// non-zero. The order by KONTO is needed further on: groups break when a key changes,
// syntheticValues compares neighbours, SyntheticLength looks at the first row, and the ledger-line
// layout merges two lists by account.
Rows StatementRows(fb::Database& db, int session, bool onlyWithTurnover) {
    return ledger::printouts::ReadRows(
        db,
        QStringLiteral("SELECT * FROM TEMP_WYDRFK1 WHERE KOMPUTER=:K") +
            (onlyWithTurnover ? QStringLiteral(" AND (KWOTA_WN<>0 OR KWOTA_MA<>0)") : QString()) +
            QStringLiteral(" ORDER BY KONTO"),
        {{QStringLiteral("K"), session}});
}

// Gives the number of leading characters that form the synthetic part. The search starts at index
// 4, so a dash at index 3 is passed over: "2010-001" gives 4, while "201-001" finds no later dash
// and gives 3. Callers apply the first account's result to the whole statement, and use 3
// themselves when there are no rows.
int SyntheticLength(const QString& firstAccount) {
    const qsizetype dash = firstAccount.indexOf(u'-', 4);
    return dash >= 4 ? static_cast<int>(dash) : 3;
}

// Looks up a name for each key with one query per value. A key without a row, or with a null name,
// is left out of the result, so callers that use value() get an empty string for it.
QHash<QString, QString> SyntheticNames(fb::Database& db, const QString& year, const QStringList& values) {
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    // The year is joined to the table name, and an identifier cannot be a bound parameter, so
    // anything that does not match four digits is refused before SQL text is built.
    if (!fourDigits.match(year).hasMatch()) throw std::invalid_argument("not a year");
    QHash<QString, QString> out;
    // A year without its KONTA table is not an error: the statement still prints, with no
    // synthetic names.
    if (!fb::Catalogue(db).table(QStringLiteral("KONTA") + year)) return out;
    for (const QString& v : values) {
        // A synthetic account may be stored in three spellings. For "201" the query accepts "201",
        // "201-" and "201-000-000", and the ordering settles which comes first if several exist.
        // The result is stored under the bare key, which is what the group headers look up.
        const auto row =
            fb::readRow(db,
                        QStringLiteral("SELECT NAZWA FROM KONTA") + year +
                            QStringLiteral(" WHERE KONTO=:K OR KONTO=:K1 OR KONTO=:K2 ORDER BY KONTO"),
                        {{QStringLiteral("K"), v},
                         {QStringLiteral("K1"), v + u'-'},
                         {QStringLiteral("K2"), v + QStringLiteral("-000-000")}});
        if (row && !row->at(0).isNull()) out.insert(v, row->at(0).toString().trimmed());
    }
    return out;
}

// ---------------------------------------------------------------------------
// Horizontal statement

TfmQrWSynt::Level& TfmQrWSynt::level(const QString& field) {
    // Finds the level for a field or appends a new one. Levels are held through unique_ptr, so a
    // Level keeps its address when the vector grows, and the band callbacks can hold plain
    // pointers to it. Creation order is also the nesting order that the detail band relies on.
    for (auto& l : levels_)
        if (l->field == field) return *l;
    levels_.push_back(std::make_unique<Level>());
    levels_.back()->field = field;
    return *levels_.back();
}

// Describes the whole landscape statement; amounts are added up only when it prints. The callbacks
// capture this and the addresses of member totals, and the report points at source_, so the object
// must stay where it is and outlive the preview.
TfmQrWSynt::TfmQrWSynt(const HorizontalSettings& s, const Rows& rows,
                       const QHash<QString, QString>& syntheticNames)
    : settings_(s) {
    report_.name = QStringLiteral("TfmQrWSynt");
    report_.title = s.title;
    report_.page.orientation = QPageLayout::Landscape;
    // Each start of the report clears the totals, so running it again does not add to the figures
    // of the run before.
    report_.onStart = [this](report::Report&) { reset(); };
    const qreal pw = report_.printableWidth();
    const bool analytical = s.type == 2;
    // One length serves every row, taken from the first account. PrintHorizontal computes it the
    // same way for the name lookup, and the two must agree or the G_SYNT keys would miss their
    // names.
    const int synthLen = rows.rows.empty() ? 3 : SyntheticLength(rows.text(0, QStringLiteral("KONTO")));

    // Group keys are computed once; the fields of the source are the keys, the row and the split inputs.
    const QStringList keys{QStringLiteral("G_CLASS"), QStringLiteral("G_TWO"), QStringLiteral("G_SYNT"),
                           QStringLiteral("G_X2"), QStringLiteral("G_X3")};
    // Fields are matched to values by position. The order declared here (five keys, KONTO, NAZWA,
    // the eight amounts, BO_WN, BO_MA, TYP) has to be the order in which each row vector is filled
    // below.
    for (const QString& k : keys)
        source_.addField(k, FieldType::Text);
    source_.addField(QStringLiteral("KONTO"), FieldType::Text);
    source_.addField(QStringLiteral("NAZWA"), FieldType::Text);
    for (const QString& f : kEight)
        source_.addField(f, FieldType::Number);
    source_.addField(QStringLiteral("BO_WN"), FieldType::Number);
    source_.addField(QStringLiteral("BO_MA"), FieldType::Number);
    source_.addField(QStringLiteral("TYP"), FieldType::Text);
    // Only the length of the extra settings counts, not their text: a six-character extra2 groups
    // accounts by their first six characters. Zero, from an empty setting or a synthetic
    // statement, leaves the key empty and the group is not added later.
    const int x2 = analytical ? static_cast<int>(s.extra2.trimmed().size()) : 0;
    const int x3 = analytical ? static_cast<int>(s.extra3.trimmed().size()) : 0;
    for (size_t i = 0; i < rows.rows.size(); ++i) {
        const QString account = rows.text(i, QStringLiteral("KONTO"));
        std::vector<fb::Value> r{fb::Value(account.left(1)),
                                 fb::Value(account.left(2)),
                                 fb::Value(account.left(synthLen)),
                                 fb::Value(account.left(x2)),
                                 fb::Value(account.left(x3)),
                                 fb::Value(account),
                                 fb::Value(rows.text(i, QStringLiteral("NAZWA")))};
        for (const QString& f : kEight)
            r.emplace_back(rows.money(i, f));
        r.emplace_back(rows.money(i, QStringLiteral("BO_WN")));
        r.emplace_back(rows.money(i, QStringLiteral("BO_MA")));
        r.emplace_back(rows.text(i, QStringLiteral("TYP")));
        source_.addRow(std::move(r));
    }
    report_.setDataSource(&source_);

    // Positions: pixels of the layout at 96 to the inch.
    const auto px = [](qreal p) { return p * 72.0 / 96.0; };
    const qreal accountWidth = px(s.accountWidthPixels);
    const qreal nameX = accountWidth + px(4), nameWidth = px(NameWidthPixels(s.accountWidthPixels));
    // The amounts begin after the name column but never left of 273 points, so a narrow account
    // column does not shift them. The rest of the width is divided equally among the amount
    // columns, and a wide account column therefore makes them narrower.
    const qreal amountsX = std::max(nameX + nameWidth, px(364));
    const qreal wAmount = (pw - amountsX) / kAmounts;
    const auto amountRect = [&](int i, qreal y) {
        // Two points are taken off each column so that right-aligned figures do not touch the next
        // one.
        return QRectF(amountsX + wAmount * i, y, wAmount - 2, 11);
    };
    // Adds one row of bold totals at y and makes the band tall enough for it. The inner callback
    // copies get and i, since the locals of this constructor no longer exist when the band prints.
    const auto addSums = [&](Band& b, qreal y, const std::function<core::Money(int)>& get) {
        for (int i = 0; i < kAmounts; ++i)
            b.addFunction([get, i](const PrintContext&) { return Amount(get(i)); }, amountRect(i, y),
                          font(7, true, Qt::AlignRight));
        b.height = std::max(b.height, y + 13);
    };
    // Captures a pointer rather than the values, so the row shows what the totals hold when the
    // band prints. It must point at something that lives as long as the report, such as a member
    // or a Level.
    const auto sumsOf = [](const Sums* sums) {
        return [sums](int i) { return (*sums)[static_cast<size_t>(i)]; };
    };

    statementPageHeader(report_, firmLine());
    // At the top of a page the grand total so far becomes the carried amount and the page total
    // restarts. If page 1 adds up to 100 and page 2 to 40, the footer of page 2 shows 40 for the
    // page, 100 carried and 140 running, so page plus carried equals running.
    report_.pageHeader().afterPrint = [this](const PrintContext&) {
        carried_ = running_;
        page_ = Sums{};
    };
    Band& again = report_.pageHeader().addChild(14);
    // The title band already shows the title on page 1, so this repeat is held back until page 2.
    again.beforePrint = [](const PrintContext& c) { return c.page > 1; };
    again.addLabel(s.title, QRectF(0, 1, pw, 12), font(8, true, Qt::AlignHCenter));

    Band& t = report_.titleBand();
    t.height = 30;
    t.addLabel(s.title, QRectF(0, 0, pw, 14), font(10, true, Qt::AlignHCenter));
    t.addLabel(s.title2, QRectF(0, 15, pw, 12), font(9, true, Qt::AlignHCenter));
    AddFinancialYearCaption(t.addChild(14), pw, 1, 2);

    Band& ch = report_.columnHeader();
    ch.height = 28;
    ch.addLabel(QStringLiteral("KONTO"), QRectF(0, 8, accountWidth, 12), font(7, true));
    ch.addLabel(QStringLiteral("NAZWA KONTA"), QRectF(nameX, 8, nameWidth, 12), font(7, true));
    const QStringList heads{QStringLiteral(" SALDO NA POCZ. ROKU"), QStringLiteral("OBROTY W OKRESIE  "),
                            QStringLiteral("OBR.OD POCZ. ROKU"), QStringLiteral("SALDO KOŃCOWE")};
    // Each heading spans a debit and credit pair, hence the steps of two columns: heading 2 sits
    // above columns 4 and 5, the OBROTY amounts.
    for (int i = 0; i < 4; ++i) {
        ch.addLabel(heads[i], QRectF(amountsX + wAmount * 2 * i, 1, wAmount * 2, 11),
                    font(7, true, Qt::AlignHCenter));
        ch.addLabel(QStringLiteral("WINIEN"), amountRect(2 * i, 14), font(7, true, Qt::AlignRight));
        ch.addLabel(QStringLiteral("MA"), amountRect(2 * i + 1, 14), font(7, true, Qt::AlignRight));
    }
    ch.addLine(QRectF(0, 26, pw, 0), 0.5);

    // Groups from the outermost: class, two characters, synthetic, the two extra lengths.
    QList<QString> active{QStringLiteral("G_CLASS")};
    if (s.twoCharacterGroup) active << QStringLiteral("G_TWO");
    if (s.syntheticGroup) active << QStringLiteral("G_SYNT");
    if (x2 > 0) active << QStringLiteral("G_X2");
    if (x3 > 0) active << QStringLiteral("G_X3");
    const bool namesInSynthetic = core::ShowsSyntheticNamesInSyntheticStatement();
    const bool nameOnly = core::ShowsSyntheticNameOnlyInGroupHeader();
    for (const QString& field : active) {
        Level* lv = &level(field);
        report::Group& g = report_.addGroup({field});
        Band& h = g.header;
        // Only the synthetic group prints a heading; the other groups have a header of no height
        // and show up through their footers alone.
        h.height = field == QStringLiteral("G_SYNT") ? 13 : 0;
        if (field == QStringLiteral("G_SYNT"))
            h.addFunction(
                [syntheticNames, analytical, namesInSynthetic, nameOnly](const PrintContext& c) {
                    // Chooses the heading text: the name alone if so configured (blank when no
                    // name was found), number and name for analytical statements or when names are
                    // switched on, otherwise just the number. The names are captured by value
                    // because the parameter may be gone at print time.
                    QString v = c.value(QStringLiteral("G_SYNT")).toString();
                    QString name = syntheticNames.value(v);
                    if (nameOnly) return name;
                    if (analytical || namesInSynthetic) return (v + u' ' + name).trimmed();
                    return v;
                },
                QRectF(0, 1, pw * 0.6, 11), font(8, true));
        Band& f = g.footer;
        f.height = 0;
        // Marks the groups whose subtotal depends on the line count. Class and two-character
        // groups are not among them and print their total even for a single account.
        const bool counted = field == QStringLiteral("G_SYNT") || field == QStringLiteral("G_X2") ||
                             field == QStringLiteral("G_X3");
        // No subtotal of a single account.
        if (counted) f.beforePrint = [lv](const PrintContext&) { return lv->lines > 1; };
        const QString label = field == QStringLiteral("G_SYNT") ? QStringLiteral("Razem")
                              : (field == QStringLiteral("G_X2") || field == QStringLiteral("G_X3"))
                                  ? QStringLiteral("Suma")
                                  : QStringLiteral("Razem zespól kont :");
        f.addFunction(
            [label, field](const PrintContext& c) { return label + u' ' + c.value(field).toString(); },
            QRectF(0, 1, nameX + nameWidth, 11), font(7, true));
        // The footer can read the level directly because a level is restarted by the next group's
        // first detail line, not when its own group ends. At this point it still holds the
        // finished group.
        addSums(f, 1, sumsOf(&lv->sums));
        if (field == QStringLiteral("G_SYNT") && analytical) {
            // The group's balances split as one account's would be, unless it is a settlement group.
            auto split = std::make_shared<Sums>();
            Band& sc = f.addChild(0);
            // The condition of the parent footer is repeated, so the synthetic line appears only
            // together with the subtotal it explains.
            sc.beforePrint = [lv](const PrintContext&) { return lv->lines > 1; };
            sc.addLabel(QStringLiteral("Sumy syntetycznie"), QRectF(0, 1, nameX + nameWidth, 11),
                        font(7, true));
            addSums(sc, 1, [split](int i) { return (*split)[static_cast<size_t>(i)]; });
            // Computed when the group ends, printed or not, and added into the synthetic summary.
            f.afterPrint = nullptr;
            const auto compute = [this, lv, split] {
                Sums v = lv->sums;
                // The opening pair (0 and 1) and the closing pair (6 and 7) are replaced by split
                // balances, while the turnovers in 2 to 5 stay plain sums. A settlement group
                // keeps plain sums in all eight, so its debit and credit balances remain side by
                // side.
                if (!lv->settlement) {
                    const SplitAmounts open = ledger_reports::SplitBalance(lv->sums[0], lv->sums[1]);
                    const SplitAmounts close =
                        ledger_reports::SplitBalance(lv->closingDebit, lv->closingCredit);
                    v[0] = open.debit;
                    v[1] = open.credit;
                    v[6] = close.debit;
                    v[7] = close.credit;
                }
                *split = v;
                // This adds to a total for the whole printout, so compute must run once per
                // finished group; calling it a second time would count the group twice.
                for (size_t i = 0; i < v.size(); ++i)
                    syntheticSummary_[i] += v[i];
            };
            // Takes the place of the line-count check set above and keeps its condition. The
            // computation comes before the return because a group with one account prints no
            // footer yet still belongs in the synthetic grand total. It also fills split before
            // the child band reads it.
            f.beforePrint = [lv, compute](const PrintContext&) {
                compute();
                return lv->lines > 1;
            };
        }
    }

    Band& d = report_.detail();
    d.height = 12;
    // Together with the word wrap on the name, this lets a long account name run over several
    // lines and the row grow with it.
    d.stretch = true;
    d.addField(QStringLiteral("KONTO"), QRectF(0, 0, accountWidth, 11), {}, font(7));
    report::Style wrap = font(7);
    wrap.wordWrap = true;
    d.addField(QStringLiteral("NAZWA"), QRectF(nameX, 0, nameWidth, 11), {}, wrap);
    for (int i = 0; i < kAmounts; ++i)
        d.addField(kEight[i], amountRect(i, 0), ledger::printouts::kAmountMask,
                   font(7, false, Qt::AlignRight));
    // Adds a row to the totals once it has been printed, so footers and page sums contain exactly
    // the rows above them.
    d.afterPrint = [this](const PrintContext& c) {
        Sums v{};
        for (int i = 0; i < kAmounts; ++i)
            v[static_cast<size_t>(i)] = moneyOf(c.value(kEight[i]));
        // The closing sides are gathered unsplit, as opening plus period turnover, for the
        // synthetic line. They cannot be taken from STK_WN and STK_MA, which are separate amounts
        // of the single accounts.
        const core::Money cd = moneyOf(c.value(QStringLiteral("BO_WN"))) + v[2];
        const core::Money cc = moneyOf(c.value(QStringLiteral("BO_MA"))) + v[3];
        // A group starts on its first line: an outer group's change starts the inner ones too.
        bool restart = false;
        // Runs from the outermost level inwards, and once restart is true it stays true for the
        // levels that follow. With a two-character extra group inside the synthetic one, going
        // from 201 to 202 leaves the inner key "20" unchanged, yet that level must restart because
        // the group around it did.
        for (auto& l : levels_) {
            const QString key = c.value(l->field).toString();
            // The check for zero lines covers the first row after reset(), which leaves the old
            // key in place; without it a second run could start on a matching key and skip the
            // restart.
            restart = restart || l->lines == 0 || key != l->key;
            if (restart) {
                l->key = key;
                l->sums = Sums{};
                l->lines = 0;
                l->closingDebit = l->closingCredit = core::Money();
                // The type is taken from the first account of the group and then holds for the
                // whole group.
                l->settlement = c.value(QStringLiteral("TYP")).toString().trimmed() == u"R";
            }
            for (size_t i = 0; i < v.size(); ++i)
                l->sums[i] += v[i];
            ++l->lines;
            l->closingDebit += cd;
            l->closingCredit += cc;
        }
        for (size_t i = 0; i < v.size(); ++i) {
            page_[i] += v[i];
            running_[i] += v[i];
        }
    };

    const qreal labelW = nameX + nameWidth;
    Band& pf = report_.pageFooter();
    // The last page has the summary band, which prints the same three total rows itself, so a
    // footer there would show them twice.
    pf.printOnLastPage = false;
    pf.height = 0;
    pf.addLabel(core::PrintFooterText(), QRectF(0, 40, pw, 10), font(6));
    pf.addLabel(QStringLiteral("Suma strony"), QRectF(0, 1, labelW, 11), font(7, true));
    addSums(pf, 1, sumsOf(&page_));
    pf.addLabel(QStringLiteral("Z przeniesienia"), QRectF(0, 14, labelW, 11), font(7, true));
    addSums(pf, 14, sumsOf(&carried_));
    pf.addLabel(QStringLiteral("Razem narastająco"), QRectF(0, 27, labelW, 11), font(7, true));
    addSums(pf, 27, sumsOf(&running_));
    // The three total rows end at 40 and the small footer text takes the 10 units below them. The
    // height is set last because addSums has only raised it to 40.
    pf.height = 52;

    Band& sm = report_.summary();
    sm.height = 0;
    sm.addLine(QRectF(0, 0, pw, 0), 0.5);
    sm.addLabel(QStringLiteral("Suma strony"), QRectF(0, 1, labelW, 11), font(7, true));
    addSums(sm, 1, sumsOf(&page_));
    sm.addLabel(QStringLiteral("Z przeniesienia"), QRectF(0, 14, labelW, 11), font(7, true));
    addSums(sm, 14, sumsOf(&carried_));
    // By the time the summary prints, the running total has taken in every row, so it serves as
    // the grand total.
    sm.addLabel(QStringLiteral("OGÓŁEM ZESTAWIENIE"), QRectF(0, 27, labelW, 11), font(7, true));
    addSums(sm, 27, sumsOf(&running_));
    const QString end = QStringLiteral("Koniec wydruku ") + core::PrintFooterText();
    // The closing text goes under whatever comes last: directly in the summary for a synthetic
    // statement, or in the child band, below the synthetic grand total, for an analytical one.
    if (!analytical) {
        sm.addLabel(end, QRectF(0, 42, pw, 11), font(7));
        sm.height = 55;
    } else {
        Band& sc = sm.addChild(0);
        sc.addLabel(QStringLiteral("OGOŁEM ZESTAWIENIE SYNTETYCZNIE"), QRectF(0, 1, labelW, 11),
                    font(7, true));
        addSums(sc, 1, sumsOf(&syntheticSummary_));
        sc.addLabel(end, QRectF(0, 16, pw, 11), font(7));
        sc.height = 29;
    }

    reset();
    composite_.title = report_.title;
    composite_.reports.push_back(&report_);
}

// Clears the totals and line counts only. Keys, closing sums and the settlement flag may stay
// stale, because a line count of zero makes the first detail row restart each level and set them
// afresh.
void TfmQrWSynt::reset() {
    page_ = carried_ = running_ = syntheticSummary_ = Sums{};
    for (auto& l : levels_) {
        l->sums = Sums{};
        l->lines = 0;
    }
}

// ---------------------------------------------------------------------------
// Vertical statement

Rows VerticalLedgerLines(fb::Database& db, const QString& year, const QString& period, int sort,
                         const QList<int>& registers) {
    // The same check as in SyntheticNames, for the same reason: the year ends up in the table
    // name.
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    if (!fourDigits.match(year).hasMatch()) throw std::invalid_argument("not a year");
    QString sql =
        QStringLiteral("SELECT KONTO, REJ, LP_REJ, DATA, NR_DOWODU, NUMFAK, NR_DOK, TRESC, KWOTA_WN, "
                       "KWOTA_MA FROM FK_") +
        year + QStringLiteral(" WHERE ROKMC=:P AND TYP_FK='1' AND REJ<>0");
    fb::Params params{{QStringLiteral("P"), period}};
    // An empty list adds no condition, so every non-zero register is read. Otherwise each register
    // gets its own bound parameter: the list 3, 7 adds "AND (REJ=:R0 OR REJ=:R1)". The brackets
    // matter because AND binds tighter than OR.
    if (!registers.isEmpty()) {
        QStringList terms;
        for (qsizetype i = 0; i < registers.size(); ++i) {
            terms << QStringLiteral("REJ=:R%1").arg(i);
            params.push_back({QStringLiteral("R%1").arg(i), registers[i]});
        }
        sql += QStringLiteral(" AND (") + terms.join(QStringLiteral(" OR ")) + u')';
    }
    // Indexed by the sort setting; a value outside 0 to 4 falls back to the first entry. The
    // sub-group key in TfmQrWAnal11 depends on the same numbers, so the two must be changed
    // together.
    static const QStringList orders{QStringLiteral("REJ, DATA"), QStringLiteral("DATA"),
                                    QStringLiteral("NR_DOWODU"), QStringLiteral("REJ, LP_REJ"),
                                    QStringLiteral("NUMFAK")};
    // The account comes before the chosen order, whatever it is, because the lines are later
    // merged into the account list in a single pass.
    sql += QStringLiteral(" ORDER BY KONTO, ") + orders.value(sort, orders[0]);
    return ledger::printouts::ReadRows(db, sql, params);
}

namespace {

// The source of the vertical layouts: the account, its name, its eight amounts and the group key.
void fillAccounts(report::MemoryDataSource& src, const Rows& rows, int synthLen) {
    // Values are matched by position, so the fields are declared in the order in which the loop
    // below fills each row: key, account, name, then the amounts in kEight order.
    src.addField(QStringLiteral("G_SYNT"), FieldType::Text);
    src.addField(QStringLiteral("KONTO"), FieldType::Text);
    src.addField(QStringLiteral("NAZWA"), FieldType::Text);
    for (const QString& f : kEight)
        src.addField(f, FieldType::Number);
    for (size_t i = 0; i < rows.rows.size(); ++i) {
        const QString account = rows.text(i, QStringLiteral("KONTO"));
        std::vector<fb::Value> r{fb::Value(account.left(synthLen)), fb::Value(account),
                                 fb::Value(rows.text(i, QStringLiteral("NAZWA")))};
        for (const QString& f : kEight)
            r.emplace_back(rows.money(i, f));
        src.addRow(std::move(r));
    }
}

} // namespace

// Prints each account as a block of four debit and credit lines, with the same block for each
// synthetic group and for the whole printout. The detail band loads row before it prints, adds it
// to group and total afterwards, and the footers read those.
TfmQRwanal2::TfmQRwanal2(const VerticalSettings& s, const Rows& rows,
                         const QHash<QString, QString>& syntheticNames) {
    report_.name = QStringLiteral("TfmQRwanal2");
    report_.title = s.title;
    const qreal pw = report_.printableWidth();
    const int synthLen = rows.rows.empty() ? 3 : SyntheticLength(rows.text(0, QStringLiteral("KONTO")));
    fillAccounts(source_, rows, synthLen);
    report_.setDataSource(&source_);

    // The totals are locals shared among the callbacks. Each lambda holds a shared_ptr, which
    // keeps them alive after the constructor returns.
    auto group = std::make_shared<std::array<core::Money, 8>>();
    auto total = std::make_shared<std::array<core::Money, 8>>();
    report_.onStart = [group, total](report::Report&) {
        *group = {};
        *total = {};
    };

    Band& t = report_.titleBand();
    t.height = 16;
    t.addLabel(s.title, QRectF(0, 0, pw, 14), font(10, true, Qt::AlignHCenter));
    Band& tc = t.addChild(28);
    AddFinancialYearCaption(tc, pw, 1, 2);
    tc.addLabel(s.title2, QRectF(0, 14, pw, 12), font(9, true, Qt::AlignHCenter));
    statementPageHeader(report_, firmLine());
    Band& ch = report_.columnHeader();
    ch.height = 16;
    ch.addLabel(QStringLiteral("KONTO"), QRectF(0, 1, mm(30), 12), font(8, true));
    ch.addLabel(QStringLiteral("NAZWA"), QRectF(mm(32), 1, mm(80), 12), font(8, true));
    ch.addLabel(QStringLiteral("KWOTA WN"), QRectF(pw - 2 * (mm(32)), 1, mm(30), 12),
                font(8, true, Qt::AlignRight));
    ch.addLabel(QStringLiteral("KWOTA MA"), QRectF(pw - mm(32), 1, mm(30), 12),
                font(8, true, Qt::AlignRight));
    ch.addLine(QRectF(0, 14, pw, 0), 0.5);

    report::Group& g = report_.addGroup({QStringLiteral("G_SYNT")});
    g.header.height = 14;
    g.header.addFunction(
        [syntheticNames](const PrintContext& c) {
            const QString v = c.value(QStringLiteral("G_SYNT")).toString();
            return (v + u' ' + syntheticNames.value(v)).trimmed();
        },
        QRectF(0, 1, pw, 12), font(9, true));
    // A new group starts from zero here, after the previous footer has printed its total and
    // before the first detail row of the new group is added.
    g.header.afterPrint = [group](const PrintContext&) { *group = {}; };

    Band& d = report_.detail();
    d.height = 0;
    d.addField(QStringLiteral("KONTO"), QRectF(0, 1, mm(30), 11), {}, font(8, true));
    d.addField(QStringLiteral("NAZWA"), QRectF(mm(32), 1, pw - mm(32), 11), {}, font(8));
    auto row = std::make_shared<std::array<core::Money, 8>>();
    // The amounts are loaded before the band prints because the block's callbacks read row and not
    // the data source. The same copy is then used in afterPrint, so printed and summed figures
    // agree.
    d.beforePrint = [row](const PrintContext& c) {
        for (int i = 0; i < 8; ++i)
            (*row)[static_cast<size_t>(i)] = moneyOf(fieldOf(c, kEight[i]));
        return true;
    };
    addBlock(d, pw, 13, [row](int i) { return (*row)[static_cast<size_t>(i)]; });
    d.afterPrint = [row, group, total](const PrintContext&) {
        for (size_t i = 0; i < 8; ++i) {
            (*group)[i] += (*row)[i];
            (*total)[i] += (*row)[i];
        }
    };

    Band& f = g.footer;
    f.height = 0;
    f.addLine(QRectF(0, 0, pw, 0), 0.5);
    f.addFunction(
        [](const PrintContext& c) {
            return QStringLiteral("RAZEM ") + c.value(QStringLiteral("G_SYNT")).toString();
        },
        QRectF(0, 1, mm(38), 11), font(8, true));
    addBlock(f, pw, 1, [group](int i) { return (*group)[static_cast<size_t>(i)]; });

    Band& sm = report_.summary();
    sm.height = 0;
    sm.addLabel(QStringLiteral("PODSUMOWANIE WYDRUKU"), QRectF(0, 1, pw, 12), font(9, true));
    addBlock(sm, pw, 14, [total](int i) { return (*total)[static_cast<size_t>(i)]; });

    Band& pf = report_.pageFooter();
    pf.height = 12;
    pf.addLabel(core::PrintFooterText(), QRectF(0, 1, pw, 10), font(6));

    composite_.title = report_.title;
    composite_.reports.push_back(&report_);
}

// Prints each account with its ledger lines under it. The two inputs are merged into one flat row
// list, where the account's own row opens its KONTO group and the ledger lines supply the detail
// rows. Both inputs must be in the same account order.
TfmQrWAnal11::TfmQrWAnal11(const VerticalSettings& s, const Rows& rows, const Rows& lines) {
    report_.name = QStringLiteral("TfmQrWAnal11");
    report_.title = s.title;
    const qreal pw = report_.printableWidth();

    // One row per account (KIND "A") followed by a row per ledger line of the account (KIND "L").
    const QStringList lineFields{
        QStringLiteral("REJ"),       QStringLiteral("LP_REJ"), QStringLiteral("DATA"),
        QStringLiteral("NR_DOWODU"), QStringLiteral("NUMFAK"), QStringLiteral("TRESC"),
        QStringLiteral("NR_DOK"),    QStringLiteral("L_WN"),   QStringLiteral("L_MA"),
        QStringLiteral("KIND"),      QStringLiteral("SUBKEY")};
    const int accountFields = 3 + 8;
    std::vector<std::vector<fb::Value>> all;
    // Gives the key that breaks the lines into sub-groups, matching the order used by
    // VerticalLedgerLines so that equal keys are neighbours: the day for sort 1, the document
    // number for 2, none for 4, and the register for the rest.
    const auto subKey = [&](size_t l) -> QString {
        switch (s.sort) {
        case 1:
            return ledger::printouts::Dmy(lines.at(l, QStringLiteral("DATA")));
        case 2:
            return lines.text(l, QStringLiteral("NR_DOWODU"));
        case 4:
            return {};
        default:
            return lines.text(l, QStringLiteral("REJ"));
        }
    };
    // This position only moves forward through the ledger lines, so a line is given to one account
    // at most and the merge is a single pass over both lists.
    size_t next = 0;
    for (size_t i = 0; i < rows.rows.size(); ++i) {
        const QString account = rows.text(i, QStringLiteral("KONTO"));
        std::vector<fb::Value> head{fb::Value(account.left(3)), fb::Value(account),
                                    fb::Value(rows.text(i, QStringLiteral("NAZWA")))};
        for (const QString& f : kEight)
            head.emplace_back(rows.money(i, f));
        std::vector<fb::Value> accountRow = head;
        // The account row gets empty values for the line fields, so that it has as many columns as
        // a ledger row. Having a row of its own also means that an account without ledger lines
        // still prints.
        for (int k = 0; k < lineFields.size(); ++k)
            accountRow.emplace_back();
        // KIND is entry 9 of lineFields and follows the 11 account fields, so it lands at index
        // 20. Inserting a line field before KIND would move it.
        accountRow[static_cast<size_t>(accountFields) + 9] = fb::Value(QStringLiteral("A"));
        all.push_back(accountRow);
        // Lines are ordered by account first: take those of this account.
        while (next < lines.rows.size() && lines.text(next, QStringLiteral("KONTO")) < account)
            ++next;
        for (; next < lines.rows.size() && lines.text(next, QStringLiteral("KONTO")) == account; ++next) {
            // Each ledger row repeats the account's name and eight amounts, so the group bands can
            // read them from whichever row is current.
            std::vector<fb::Value> r = head;
            r.emplace_back(lines.text(next, QStringLiteral("REJ")));
            r.emplace_back(lines.text(next, QStringLiteral("LP_REJ")));
            r.emplace_back(ledger::printouts::Dmy(lines.at(next, QStringLiteral("DATA"))));
            r.emplace_back(lines.text(next, QStringLiteral("NR_DOWODU")));
            r.emplace_back(lines.text(next, QStringLiteral("NUMFAK")));
            r.emplace_back(lines.text(next, QStringLiteral("TRESC")));
            r.emplace_back(lines.text(next, QStringLiteral("NR_DOK")));
            r.emplace_back(lines.money(next, QStringLiteral("KWOTA_WN")));
            r.emplace_back(lines.money(next, QStringLiteral("KWOTA_MA")));
            r.emplace_back(QStringLiteral("L"));
            r.emplace_back(subKey(next));
            all.push_back(std::move(r));
        }
    }
    source_.addField(QStringLiteral("G_SYNT"), FieldType::Text);
    source_.addField(QStringLiteral("KONTO"), FieldType::Text);
    source_.addField(QStringLiteral("NAZWA"), FieldType::Text);
    for (const QString& f : kEight)
        source_.addField(f, FieldType::Number);
    for (const QString& f : lineFields)
        source_.addField(f, f.startsWith(QStringLiteral("L_")) ? FieldType::Number : FieldType::Text);
    for (auto& r : all)
        source_.addRow(std::move(r));
    report_.setDataSource(&source_);

    statementPageHeader(report_, core::ParamStore().CompanyName());
    Band& t = report_.titleBand();
    t.height = 44;
    t.addLabel(s.title, QRectF(0, 0, pw, 14), font(10, true, Qt::AlignHCenter));
    t.addLabel(s.title2, QRectF(0, 15, pw, 12), font(9, true, Qt::AlignHCenter));
    AddFinancialYearCaption(t, pw, 29, 2);
    Band& ch = report_.columnHeader();
    ch.height = 16;
    ch.addLabel(QStringLiteral("KONTO"), QRectF(0, 1, mm(30), 12), font(8, true));
    ch.addLabel(QStringLiteral("NAZWA KONTA"), QRectF(mm(32), 1, mm(80), 12), font(8, true));
    ch.addLabel(QStringLiteral("KWOTA WN"), QRectF(pw - 2 * mm(32), 1, mm(30), 12),
                font(8, true, Qt::AlignRight));
    ch.addLabel(QStringLiteral("KWOTA MA"), QRectF(pw - mm(32), 1, mm(30), 12),
                font(8, true, Qt::AlignRight));
    ch.addLine(QRectF(0, 14, pw, 0), 0.5);

    const bool merged = s.settlementsTogether;
    const auto isMerged = [merged](const PrintContext& c) {
        // Matches the whole account number, so 200 and 201 qualify but "201-001" does not. For a
        // match with the setting on, the amounts block moves from below the ledger lines to the
        // account header; the header child and the account footer use this test in opposite
        // senses, so exactly one of them prints it.
        const QString a = c.value(QStringLiteral("KONTO")).toString().trimmed();
        return merged && (a == u"200" || a == u"201");
    };
    // Three stores with different lifetimes: sums runs over the whole printout, sub over one
    // sub-group, and row holds the amounts of the current account from its header until its
    // footer.
    auto sums = std::make_shared<std::array<core::Money, 8>>();
    auto sub = std::make_shared<std::pair<core::Money, core::Money>>();
    auto row = std::make_shared<std::array<core::Money, 8>>();
    report_.onStart = [sums, sub](report::Report&) {
        *sums = {};
        *sub = {};
    };

    // Group per account; within it the sub-groups of the chosen sort.
    report::Group& ga = report_.addGroup({QStringLiteral("KONTO")});
    ga.header.height = 0;
    // Totals are printed for the sorts that group by register (0 and 3) or by day (1). The
    // sub-group itself is added for any sort, and its footer is held back for the others.
    const bool subtotals = s.sort == 0 || s.sort == 1 || s.sort == 3;
    report::Group& gs = report_.addGroup({QStringLiteral("SUBKEY")});
    gs.header.height = 0;

    Band& d = report_.detail();
    d.height = 12;
    d.stretch = true;
    const QStringList captions{QStringLiteral("Rej"),        QStringLiteral("Lp rej"),
                               QStringLiteral("Data"),       QStringLiteral("Nr dowodu"),
                               QStringLiteral("Nr faktury"), QStringLiteral("Treść"),
                               QStringLiteral("Nr wewn")};
    const QList<qreal> widths{mm(10), mm(12), mm(20), mm(25), mm(25), mm(45), mm(20)};
    // The account row exists to open the group and carry its amounts, so it prints no detail line;
    // only ledger rows do.
    d.beforePrint = [](const PrintContext& c) { return c.value(QStringLiteral("KIND")).toString() == u"L"; };
    qreal x = 0;
    const QStringList fields{QStringLiteral("REJ"),       QStringLiteral("LP_REJ"), QStringLiteral("DATA"),
                             QStringLiteral("NR_DOWODU"), QStringLiteral("NUMFAK"), QStringLiteral("TRESC"),
                             QStringLiteral("NR_DOK")};
    for (int i = 0; i < fields.size(); ++i) {
        report::Style st = font(7);
        st.wordWrap = fields[i] == QStringLiteral("TRESC");
        d.addField(fields[i], QRectF(x, 0, widths[i] - 2, 11), {}, st);
        x += widths[i];
    }
    d.addField(QStringLiteral("L_WN"), QRectF(pw - 2 * mm(32), 0, mm(30), 11), QStringLiteral("# ##0.00"),
               font(7, false, Qt::AlignRight));
    d.addField(QStringLiteral("L_MA"), QRectF(pw - mm(32), 0, mm(30), 11), QStringLiteral("# ##0.00"),
               font(7, false, Qt::AlignRight));
    // A sub-group starts on its first line (its header prints nothing).
    auto openSub = std::make_shared<QString>();
    d.afterPrint = [sub, openSub](const PrintContext& c) {
        // The account is part of the key so that a register which ends one account and begins the
        // next still starts a new total. The separator keeps the two parts apart: without it "20"
        // with "11" and "201" with "1" would give the same text.
        const QString key = c.value(QStringLiteral("KONTO")).toString() + u'\x1f' +
                            c.value(QStringLiteral("SUBKEY")).toString();
        if (key != *openSub) {
            *openSub = key;
            *sub = {};
        }
        sub->first += moneyOf(c.value(QStringLiteral("L_WN")));
        sub->second += moneyOf(c.value(QStringLiteral("L_MA")));
    };
    // The account line is the group header of the account.
    Band& h = ga.header;
    h.height = 28;
    h.addField(QStringLiteral("KONTO"), QRectF(0, 1, mm(30), 11), {}, font(8, true));
    h.addField(QStringLiteral("NAZWA"), QRectF(mm(32), 1, pw - mm(32), 11), {}, font(8));
    // The captions use the same widths as the detail columns and start again from the left edge,
    // so they stand above the fields they name.
    x = 0;
    for (int i = 0; i < captions.size(); ++i) {
        h.addLabel(captions[i], QRectF(x, 14, widths[i] - 2, 11), font(7, true));
        x += widths[i];
    }
    // Loads the amounts when the account begins. They stay in row while the ledger lines print,
    // and the account footer reads them from there.
    h.beforePrint = [row](const PrintContext& c) {
        for (int i = 0; i < 8; ++i)
            (*row)[static_cast<size_t>(i)] = moneyOf(c.value(kEight[i]));
        return true;
    };
    // The grand total is taken from the header, once per account. The same amounts are repeated on
    // each ledger row, so adding them in the detail band would multiply an account by its number
    // of rows.
    h.afterPrint = [row, sums](const PrintContext&) {
        for (size_t i = 0; i < 8; ++i)
            (*sums)[i] += (*row)[i];
    };
    Band& hc = h.addChild(0);
    hc.beforePrint = isMerged;
    hc.addLine(QRectF(0, 0, pw, 0), 0.5);
    addBlock(hc, pw, 1, [row](int i) { return (*row)[static_cast<size_t>(i)]; });

    const QString subLabel = s.sort == 1 ? QStringLiteral("Razem dzień") : QStringLiteral("RAZEM REJESTR");
    Band& sf = gs.footer;
    sf.height = 13;
    // The account row has an empty SUBKEY and so can form a sub-group of its own; checking KIND
    // stops that one from printing a total.
    sf.beforePrint = [subtotals](const PrintContext& c) {
        return subtotals && c.value(QStringLiteral("KIND")).toString() == u"L";
    };
    sf.addLabel(subLabel, QRectF(mm(40), 1, mm(60), 11), font(7, true));
    sf.addFunction([sub](const PrintContext&) { return Amount(sub->first, QStringLiteral("# ##0.00")); },
                   QRectF(pw - 2 * mm(32), 1, mm(30), 11), font(7, true, Qt::AlignRight));
    sf.addFunction([sub](const PrintContext&) { return Amount(sub->second, QStringLiteral("# ##0.00")); },
                   QRectF(pw - mm(32), 1, mm(30), 11), font(7, true, Qt::AlignRight));

    Band& af = ga.footer;
    af.height = 0;
    af.beforePrint = [isMerged](const PrintContext& c) { return !isMerged(c); };
    af.addLine(QRectF(0, 0, pw, 0), 0.5);
    addBlock(af, pw, 1, [row](int i) { return (*row)[static_cast<size_t>(i)]; });

    Band& sm = report_.summary();
    sm.height = 0;
    sm.addLabel(QStringLiteral("PODSUMOWANIE WYDRUKU"), QRectF(0, 1, pw, 12), font(9, true));
    addBlock(sm, pw, 14, [sums](int i) { return (*sums)[static_cast<size_t>(i)]; });

    composite_.title = report_.title;
    composite_.reports.push_back(&report_);
}

// ---------------------------------------------------------------------------
// Balances

std::pair<core::Money, core::Money> Class4Total(fb::Database& db, int session) {
    // Sums the session's accounts that start with 4, leaving out those that start with 490: 401
    // and 402 count, 490 does not. The result is shown under the heading of group 490. SUM over no
    // matching rows still returns one row, holding nulls that pass through moneyOf; the empty
    // result is for no row at all.
    const auto row = fb::readRow(db,
                                 QStringLiteral("SELECT SUM(KWOTA_WN), SUM(KWOTA_MA) FROM TEMP_WYDRFK1 WHERE "
                                                "KOMPUTER=:K AND KONTO LIKE '4%' AND KONTO NOT LIKE '490%'"),
                                 {{QStringLiteral("K"), session}});
    if (!row) return {};
    return {moneyOf(row->at(0)), moneyOf(row->at(1))};
}

// Only kind 5 has a title of its own. For the rest it is empty, and the constructor then uses
// Title2 as the report's name and prints no first title line.
QString TfmQrWSalda::Title(const BalanceSettings& s) {
    return s.kind == 5 ? QStringLiteral("Wydruk bilansu otwarcia") : QString();
}

QString TfmQrWSalda::Title2(const BalanceSettings& s) {
    // Modes 1 and 3 are the analytical ones. The constructor makes the same test to decide on the
    // synthetic total lines, so the two conditions must stay alike.
    QString t = s.mode == 1 || s.mode == 3 ? QStringLiteral("Wydruk analityczny")
                                           : QStringLiteral("Wydruk syntetyczny");
    if (s.offBalance) t += QStringLiteral(" >>> KONTA POZABILANSOWE <<<");
    return t;
}

// Prints accounts with a turnover pair and a balance pair, grouped by the first three characters.
// Group figures live in members that the header resets, the detail band fills and the footer
// reads, so the order in which those bands print is part of the calculation.
TfmQrWSalda::TfmQrWSalda(const BalanceSettings& s, const Rows& rows,
                         const QHash<QString, QString>& syntheticNames, core::Money class4Debit,
                         core::Money class4Credit) {
    report_.name = QStringLiteral("TfmQrWSalda");
    report_.title = Title(s).isEmpty() ? Title2(s) : Title(s);
    const qreal pw = report_.printableWidth();
    const bool analytical = s.mode == 1 || s.mode == 3;
    const QStringList amounts{QStringLiteral("KWOTA_WN"), QStringLiteral("KWOTA_MA"),
                              QStringLiteral("STK_WN"), QStringLiteral("STK_MA")};
    source_.addField(QStringLiteral("G_SYNT"), FieldType::Text);
    source_.addField(QStringLiteral("KONTO"), FieldType::Text);
    source_.addField(QStringLiteral("NAZWA"), FieldType::Text);
    for (const QString& f : amounts)
        source_.addField(f, FieldType::Number);
    source_.addField(QStringLiteral("TYP"), FieldType::Text);
    for (size_t i = 0; i < rows.rows.size(); ++i) {
        const QString account = rows.text(i, QStringLiteral("KONTO"));
        // The key is always three characters here, unlike in the horizontal statement.
        // PrintBalances asks for names with the same length, so both have to change together.
        std::vector<fb::Value> r{fb::Value(account.left(3)), fb::Value(account),
                                 fb::Value(rows.text(i, QStringLiteral("NAZWA")))};
        for (const QString& f : amounts)
            r.emplace_back(rows.money(i, f));
        r.emplace_back(rows.text(i, QStringLiteral("TYP")));
        source_.addRow(std::move(r));
    }
    report_.setDataSource(&source_);
    report_.onStart = [this](report::Report&) {
        group_ = {};
        groupLines_ = 0;
        synthDebit_ = synthCredit_ = core::Money();
    };

    const qreal wAmount = mm(27);
    const auto amountRect = [&](int i, qreal y) {
        // Places column i counting from the right edge: each takes 28 mm with its gap, so column 0
        // starts 112 mm and column 3 starts 28 mm from the edge.
        return QRectF(pw - (4 - i) * (wAmount + mm(1)), y, wAmount, 11);
    };

    statementPageHeader(report_, firmLine());
    Band& t = report_.titleBand();
    t.height = 30;
    if (!Title(s).isEmpty()) t.addLabel(Title(s), QRectF(0, 0, pw, 14), font(11, true, Qt::AlignHCenter));
    t.addLabel(Title2(s), QRectF(0, 15, pw, 12), font(9, true, Qt::AlignHCenter));
    AddFinancialYearCaption(t.addChild(14), pw, 1, 2);

    Band& ch = report_.columnHeader();
    ch.height = 16;
    ch.addLabel(QStringLiteral("KONTO"), QRectF(0, 1, mm(28), 12), font(8, true));
    ch.addLabel(QStringLiteral("NAZWA"), QRectF(mm(29), 1, mm(50), 12), font(8, true));
    const QStringList heads{QStringLiteral("KWOTA WN"), QStringLiteral("KWOTA MA"),
                            QStringLiteral("SALDO WN"), QStringLiteral("SALDO MA")};
    for (int i = 0; i < 4; ++i)
        ch.addLabel(heads[i], amountRect(i, 1), font(8, true, Qt::AlignRight));
    ch.addLine(QRectF(0, 14, pw, 0), 0.5);

    report::Group& g = report_.addGroup({QStringLiteral("G_SYNT")});
    Band& h = g.header;
    h.height = 14;
    h.addFunction(
        [syntheticNames](const PrintContext& c) {
            const QString v = c.value(QStringLiteral("G_SYNT")).toString();
            return (v + u' ' + syntheticNames.value(v)).trimmed();
        },
        QRectF(0, 2, pw, 11), font(9, true));
    // The group is cleared once its heading has printed, before its first account is added. The
    // settlement type is read from the row that opens the group and applies to all of its
    // accounts.
    h.afterPrint = [this](const PrintContext& c) {
        group_ = {};
        groupLines_ = 0;
        groupSettlement_ = c.value(QStringLiteral("TYP")).toString().trimmed() == u"R";
    };
    Band& h4 = h.addChild(14);
    // The class 4 sum is printed only under the heading of 490, the account group that Class4Total
    // leaves out, so the two can be compared on the page.
    h4.beforePrint = [](const PrintContext& c) {
        return c.value(QStringLiteral("G_SYNT")).toString() == u"490";
    };
    h4.addLabel(QStringLiteral("SUMA KONT 4"), QRectF(mm(29), 1, mm(60), 11), font(8, true));
    h4.addLabel(Amount(class4Debit), amountRect(0, 1), font(8, true, Qt::AlignRight));
    h4.addLabel(Amount(class4Credit), amountRect(1, 1), font(8, true, Qt::AlignRight));

    Band& d = report_.detail();
    d.height = 12;
    d.stretch = true;
    d.addField(QStringLiteral("KONTO"), QRectF(0, 0, mm(28), 11), {}, font(8));
    report::Style wrap = font(8);
    wrap.wordWrap = true;
    // The name starts at 29 mm and this width ends it 1 mm before the first amount column.
    d.addField(QStringLiteral("NAZWA"), QRectF(mm(29), 0, amountRect(0, 0).left() - mm(30), 11), {}, wrap);
    for (int i = 0; i < 4; ++i)
        d.addField(amounts[i], amountRect(i, 0), ledger::printouts::kAmountMask,
                   font(8, false, Qt::AlignRight));
    auto total = std::make_shared<std::array<core::Money, 4>>();
    d.afterPrint = [this, amounts, total](const PrintContext& c) {
        for (int i = 0; i < 4; ++i) {
            const core::Money m = moneyOf(c.value(amounts[i]));
            group_[static_cast<size_t>(i)] += m;
            (*total)[static_cast<size_t>(i)] += m;
        }
        ++groupLines_;
    };
    auto split = std::make_shared<SplitAmounts>();
    Band& f = g.footer;
    f.height = 14;
    // Runs at the end of each group, whether or not the footer prints. The split and the two
    // synthetic totals are updated before the line count is tested, since a group with one account
    // shows no subtotal but must still count in the synthetic grand total.
    f.beforePrint = [this, split](const PrintContext&) {
        *split = groupSettlement_ ? SplitAmounts{group_[2], group_[3]}
                                  : ledger_reports::SplitBalance(group_[2], group_[3]);
        synthDebit_ += split->debit;
        synthCredit_ += split->credit;
        return groupLines_ > 1;
    };
    f.addFunction(
        [](const PrintContext& c) {
            return QStringLiteral("RAZEM ") + c.value(QStringLiteral("G_SYNT")).toString();
        },
        QRectF(0, 1, mm(60), 11), font(8, true));
    for (int i = 0; i < 4; ++i)
        f.addFunction([this, i](const PrintContext&) { return Amount(group_[static_cast<size_t>(i)]); },
                      amountRect(i, 1), font(8, true, Qt::AlignRight));
    // The synthetic line fills just the two balance columns, 2 and 3, because only the balances
    // are split; turnovers are the same either way.
    if (analytical) {
        Band& fc = f.addChild(14);
        fc.addLabel(QStringLiteral("RAZEM syntetycznie"), QRectF(0, 1, mm(60), 11), font(8, true));
        fc.addFunction([split](const PrintContext&) { return Amount(split->debit); }, amountRect(2, 1),
                       font(8, true, Qt::AlignRight));
        fc.addFunction([split](const PrintContext&) { return Amount(split->credit); }, amountRect(3, 1),
                       font(8, true, Qt::AlignRight));
    }

    Band& sm = report_.summary();
    sm.height = 16;
    sm.addLine(QRectF(0, 0, pw, 0), 0.5);
    sm.addLabel(QStringLiteral("OGÓŁEM ZESTAWIENIE"), QRectF(0, 2, mm(60), 11), font(8, true));
    for (int i = 0; i < 4; ++i)
        sm.addFunction([total, i](const PrintContext&) { return Amount((*total)[static_cast<size_t>(i)]); },
                       amountRect(i, 2), font(8, true, Qt::AlignRight));
    if (analytical) {
        Band& sc = sm.addChild(14);
        sc.addLabel(QStringLiteral("OGÓŁEM syntetycznie"), QRectF(0, 1, mm(60), 11), font(8, true));
        sc.addFunction([this](const PrintContext&) { return Amount(synthDebit_); }, amountRect(2, 1),
                       font(8, true, Qt::AlignRight));
        sc.addFunction([this](const PrintContext&) { return Amount(synthCredit_); }, amountRect(3, 1),
                       font(8, true, Qt::AlignRight));
    }
    // This replaces the start handler assigned near the top, as total did not exist there. A later
    // assignment wins, so the member resets have to be repeated here along with the clearing of
    // total.
    report_.onStart = [this, total](report::Report&) {
        group_ = {};
        groupLines_ = 0;
        synthDebit_ = synthCredit_ = core::Money();
        *total = {};
    };

    composite_.title = report_.title;
    composite_.reports.push_back(&report_);
}

// ---------------------------------------------------------------------------
// Monthly sums

QString TfmQRmszk::MonthCaption(const QString& period) {
    // Takes the year from characters 0 to 3 and the month from characters 5 and 6: "2024-03" gives
    // the name of month 3, a space and 2024. The character at index 4 is ignored.
    return core::MonthName(period.mid(5, 2).toInt()) + u' ' + period.left(4);
}

// Builds two reports shown as one: months listed per account, then one summary by month over all
// accounts. Both use the same column positions, worked out from the width of the first.
TfmQRmszk::TfmQRmszk(const QString& title, const QString& firstPeriod, const RowTable& byAccount,
                     const RowTable& byMonth) {
    accounts_.name = QStringLiteral("TfmQRmszk");
    accounts_.title = title;
    QRSumy_.name = QStringLiteral("QRSumy");
    QRSumy_.title = title;
    const qreal pw = accounts_.printableWidth();
    const QString opening = QStringLiteral("Bilans otwarcia ") + firstPeriod.left(4);
    const QStringList amounts{QStringLiteral("KWOTA_WN"),    QStringLiteral("KWOTA_MA"),
                              QStringLiteral("SALDO_WN"),    QStringLiteral("SALDO_MA"),
                              QStringLiteral("KWOTA_WN0"),   QStringLiteral("KWOTA_MA0"),
                              QStringLiteral("PERSALDO_WN"), QStringLiteral("PERSALDO_MA")};
    accountSource_.addField(QStringLiteral("KONTO"), FieldType::Text);
    accountSource_.addField(QStringLiteral("NAZWA"), FieldType::Text);
    accountSource_.addField(QStringLiteral("ROKMC"), FieldType::Text);
    accountSource_.addField(QStringLiteral("MIESIAC"), FieldType::Text);
    accountSource_.addField(QStringLiteral("FIRST"), FieldType::Text);
    for (const QString& f : amounts)
        accountSource_.addField(f, FieldType::Number);
    // The account of the row before is remembered to spot where a new account begins, so rows of
    // one account have to be neighbours.
    QString previous;
    for (size_t i = 0; i < byAccount.rows.size(); ++i) {
        const QString account = byAccount.value(i, QStringLiteral("KONTO")).toString().trimmed();
        const QString p = byAccount.value(i, QStringLiteral("ROKMC")).toString().trimmed();
        QString name = byAccount.value(i, QStringLiteral("NAZWA")).isNull()
                           ? QString()
                           : byAccount.value(i, QStringLiteral("NAZWA")).toString().trimmed();
        if (name.isEmpty()) name = core::AccountName(account);
        // The opening line belongs to an account whose first row is the fiscal year's first period.
        const bool first = account != previous && p == firstPeriod;
        previous = account;
        std::vector<fb::Value> r{fb::Value(account), fb::Value(name), fb::Value(p),
                                 fb::Value(MonthCaption(p)),
                                 fb::Value(first ? QStringLiteral("T") : QString())};
        for (const QString& f : amounts)
            r.emplace_back(byAccount.column(f) < 0 ? fb::Value() : fb::Value(moneyOf(byAccount.value(i, f))));
        accountSource_.addRow(std::move(r));
    }
    accounts_.setDataSource(&accountSource_);

    const qreal wAmount = mm(30);
    const auto rect = [&](int i, qreal y) {
        return QRectF(pw - (4 - i) * (wAmount + mm(1)), y, wAmount, 11);
    };
    Band& ph = accounts_.pageHeader();
    ph.height = 14;
    report::StandardPageHeader{.dateAt = QRectF(pw * 0.5, 0, pw * 0.3, 12),
                               .dateStyle = font(7),
                               .firm = firmLine(),
                               .firmAt = QRectF(0, 0, pw * 0.5, 12),
                               .firmStyle = font(8, true),
                               .pageAt = QRectF(pw * 0.8, 0, pw * 0.2, 12),
                               .pageStyle = font(7, false, Qt::AlignRight),
                               .firmFirst = true}
        .addTo(ph);
    accounts_.titleBand().height = 18;
    accounts_.titleBand().addLabel(title, QRectF(0, 0, pw, 14), font(10, true, Qt::AlignHCenter));
    Band& ch = accounts_.columnHeader();
    ch.height = 15;
    ch.addLabel(QStringLiteral("MIESIĄC"), QRectF(0, 1, mm(50), 12), font(8, true));
    const QStringList heads{QStringLiteral("KWOTA WN"), QStringLiteral("KWOTA MA"),
                            QStringLiteral("SALDO WN"), QStringLiteral("SALDO MA")};
    for (int i = 0; i < 4; ++i)
        ch.addLabel(heads[i], rect(i, 1), font(8, true, Qt::AlignRight));

    report::Group& g = accounts_.addGroup({QStringLiteral("KONTO")});
    g.header.height = 14;
    g.header.addField(QStringLiteral("KONTO"), QRectF(0, 1, mm(30), 12), {}, font(8, true));
    g.header.addField(QStringLiteral("NAZWA"), QRectF(mm(31), 1, pw - mm(31), 12), {}, font(8, true));
    Band& bo = g.header.addChild(13);
    // The header sees the first row of the account, and that is the one row the loop above can
    // have marked, so the opening line appears at most once per account.
    bo.beforePrint = [](const PrintContext& c) {
        return c.value(QStringLiteral("FIRST")).toString() == u"T";
    };
    bo.addLabel(opening, QRectF(0, 1, mm(60), 11), font(8));
    // The opening pair is printed twice on purpose: in the KWOTA columns and again in the SALDO
    // columns, since before any turnover the balance equals the opening amounts.
    const QStringList boFields{QStringLiteral("KWOTA_WN0"), QStringLiteral("KWOTA_MA0"),
                               QStringLiteral("KWOTA_WN0"), QStringLiteral("KWOTA_MA0")};
    for (int i = 0; i < 4; ++i)
        bo.addField(boFields[i], rect(i, 1), ledger::printouts::kAmountMask, font(8, false, Qt::AlignRight));

    Band& d = accounts_.detail();
    d.height = 12;
    d.addField(QStringLiteral("MIESIAC"), QRectF(0, 0, mm(50), 11), {}, font(8));
    for (int i = 0; i < 4; ++i)
        d.addField(amounts[i], rect(i, 0), ledger::printouts::kAmountMask, font(8, false, Qt::AlignRight));
    // The turnover totals include the opening amounts from the KWOTA_WN0 and KWOTA_MA0 columns, so
    // they cover the opening line as well as the months. The balance totals use the PERSALDO
    // columns instead, not the month-by-month SALDO figures shown in the detail.
    const QStringList sums{QStringLiteral("SUM(KWOTA_WN+KWOTA_WN0)"),
                           QStringLiteral("SUM(KWOTA_MA+KWOTA_MA0)"), QStringLiteral("SUM(PERSALDO_WN)"),
                           QStringLiteral("SUM(PERSALDO_MA)")};
    g.footer.height = 14;
    g.footer.addLabel(QStringLiteral("RAZEM"), QRectF(0, 1, mm(50), 11), font(8, true));
    Band& sm = accounts_.summary();
    sm.height = 16;
    sm.addLabel(QStringLiteral("OGÓŁEM"), QRectF(0, 2, mm(50), 11), font(8, true));
    // Footer and summary share the same expressions. The summary asks for running accumulation so
    // that its figure spans the accounts instead of the last group.
    for (int i = 0; i < 4; ++i) {
        g.footer.addExpression(sums[i], rect(i, 1), ledger::printouts::kAmountMask,
                               font(8, true, Qt::AlignRight));
        sm.addExpression(sums[i], rect(i, 2), ledger::printouts::kAmountMask, font(8, true, Qt::AlignRight),
                         TextElement::Accumulation::Running);
    }

    // The month summary.
    monthSource_.addField(QStringLiteral("ROKMC"), FieldType::Text);
    monthSource_.addField(QStringLiteral("MIESIAC"), FieldType::Text);
    monthSource_.addField(QStringLiteral("FIRST"), FieldType::Text);
    for (const QString& f : {QStringLiteral("KWOTA_WN"), QStringLiteral("KWOTA_MA"),
                             QStringLiteral("KWOTA_WN0"), QStringLiteral("KWOTA_MA0")})
        monthSource_.addField(f, FieldType::Number);
    for (size_t i = 0; i < byMonth.rows.size(); ++i) {
        const QString p = byMonth.value(i, QStringLiteral("ROKMC")).toString().trimmed();
        monthSource_.addRow({fb::Value(p), fb::Value(MonthCaption(p)),
                             fb::Value(p == firstPeriod ? QStringLiteral("T") : QString()),
                             fb::Value(moneyOf(byMonth.value(i, QStringLiteral("KWOTA_WN")))),
                             fb::Value(moneyOf(byMonth.value(i, QStringLiteral("KWOTA_MA")))),
                             fb::Value(moneyOf(byMonth.value(i, QStringLiteral("KWOTA_WN0")))),
                             fb::Value(moneyOf(byMonth.value(i, QStringLiteral("KWOTA_MA0"))))});
    }
    QRSumy_.setDataSource(&monthSource_);
    QRSumy_.titleBand().height = 18;
    QRSumy_.titleBand().addLabel(QStringLiteral("PODSUMOWANIA ZBIORCZE"), QRectF(0, 0, pw, 14),
                                 font(10, true, Qt::AlignHCenter));
    // Grouping by month gives each month a header of its own, which is how the opening line gets
    // printed above the first month; for other months that header is held back.
    report::Group& mg = QRSumy_.addGroup({QStringLiteral("ROKMC")});
    mg.header.height = 13;
    mg.header.beforePrint = [](const PrintContext& c) {
        return c.value(QStringLiteral("FIRST")).toString() == u"T";
    };
    mg.header.addLabel(opening, QRectF(0, 1, mm(60), 11), font(8));
    mg.header.addField(QStringLiteral("KWOTA_WN0"), rect(0, 1), ledger::printouts::kAmountMask,
                       font(8, false, Qt::AlignRight));
    mg.header.addField(QStringLiteral("KWOTA_MA0"), rect(1, 1), ledger::printouts::kAmountMask,
                       font(8, false, Qt::AlignRight));
    Band& md = QRSumy_.detail();
    md.height = 12;
    md.addField(QStringLiteral("MIESIAC"), QRectF(0, 0, mm(50), 11), {}, font(8));
    md.addField(QStringLiteral("KWOTA_WN"), rect(0, 0), ledger::printouts::kAmountMask,
                font(8, false, Qt::AlignRight));
    md.addField(QStringLiteral("KWOTA_MA"), rect(1, 0), ledger::printouts::kAmountMask,
                font(8, false, Qt::AlignRight));
    Band& ms = QRSumy_.summary();
    ms.height = 16;
    ms.addLabel(QStringLiteral("RAZEM"), QRectF(0, 2, mm(50), 11), font(8, true));
    ms.addExpression(QStringLiteral("SUM(KWOTA_WN+KWOTA_WN0)"), rect(0, 2), ledger::printouts::kAmountMask,
                     font(8, true, Qt::AlignRight), TextElement::Accumulation::Running);
    ms.addExpression(QStringLiteral("SUM(KWOTA_MA+KWOTA_MA0)"), rect(1, 2), ledger::printouts::kAmountMask,
                     font(8, true, Qt::AlignRight), TextElement::Accumulation::Running);

    composite_.title = title;
    // The order of the list puts the account pages ahead of the month summary.
    composite_.reports = {&accounts_, &QRSumy_};
}

// ---------------------------------------------------------------------------
// Entry points

namespace {

// Collects the distinct synthetic keys by comparing each with the last one stored, which is enough
// because the rows are sorted by account. With length 3, the accounts 201-1, 201-2 and 202-1 give
// 201 and 202.
QStringList syntheticValues(const Rows& rows, int length) {
    QStringList out;
    for (size_t i = 0; i < rows.rows.size(); ++i) {
        const QString v = rows.text(i, QStringLiteral("KONTO")).left(length);
        if (out.isEmpty() || out.last() != v) out << v;
    }
    return out;
}

} // namespace

// Reads the rows, looks up the names of their synthetic keys and previews the layout. The layout
// is a local object, so it exists only until showPreview returns and the callbacks must not be
// used after that.
bool PrintHorizontal(fb::Database& db, const QString& year, int session, bool onlyWithTurnover,
                     const HorizontalSettings& s) {
    return ledger::printouts::Shielded([&] {
        const Rows rows = StatementRows(db, session, onlyWithTurnover);
        const int length = rows.rows.empty() ? 3 : SyntheticLength(rows.text(0, QStringLiteral("KONTO")));
        TfmQrWSynt layout(s, rows, SyntheticNames(db, year, syntheticValues(rows, length)));
        report::showPreview(layout.composite());
        return true;
    });
}

// Chooses between two layouts. With ledger lines, the period, sort and registers select what is
// read from the ledger and no synthetic names are needed; without them, those settings play no
// part and the accounts are grouped under named synthetic headings.
bool PrintVertical(fb::Database& db, const QString& year, const QString& period, int session,
                   bool onlyWithTurnover, const VerticalSettings& s) {
    return ledger::printouts::Shielded([&] {
        const Rows rows = StatementRows(db, session, onlyWithTurnover);
        if (s.withLedgerLines) {
            TfmQrWAnal11 layout(s, rows, VerticalLedgerLines(db, year, period, s.sort, s.registers));
            report::showPreview(layout.composite());
        } else {
            const int length = rows.rows.empty() ? 3 : SyntheticLength(rows.text(0, QStringLiteral("KONTO")));
            TfmQRwanal2 layout(s, rows, SyntheticNames(db, year, syntheticValues(rows, length)));
            report::showPreview(layout.composite());
        }
        return true;
    });
}

// Reads all rows of the session, with no turnover filter, so accounts that have just a balance are
// included. The class 4 sum is fetched beforehand because the layout puts it into fixed labels
// while it is being built.
bool PrintBalances(fb::Database& db, const QString& year, int session, const BalanceSettings& s) {
    return ledger::printouts::Shielded([&] {
        const Rows rows = StatementRows(db, session, false);
        const auto [debit4, credit4] = Class4Total(db, session);
        TfmQrWSalda layout(s, rows, SyntheticNames(db, year, syntheticValues(rows, 3)), debit4, credit4);
        report::showPreview(layout.composite());
        return true;
    });
}

// Needs no database of its own: the same rows are summed twice, by account for the first report
// and by month for the second.
bool PrintMonthlySums(const QString& title, const QString& firstPeriod, const RowTable& blockRows) {
    return ledger::printouts::Shielded([&] {
        TfmQRmszk layout(title, firstPeriod, MonthlySumsByAccount(blockRows), MonthlySumsByMonth(blockRows));
        report::showPreview(layout.composite());
        return true;
    });
}

} // namespace ledger_reports::printouts
