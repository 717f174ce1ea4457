/*
 * Prints payment demand letters, one for each contractor code found in the selected TEMP_WALR3
 * rows. Constructing the report does the reading: the invoices come from one database and decide
 * which contractors are looked up in the other, and the result is kept as report rows plus a map
 * of letters by KOD. The layout is then built once for all letters, mostly from functions that run
 * at print time and find the current row's letter through its KOD. Two members remember the page
 * and contractor a letter began with, so that continuation pages are headed and numbered within
 * the letter. The free functions at the end handle margins, the page estimate and the placeholders
 * of a custom heading.
 */
#include "payments/currency/DemandLetters.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/ValueOf.h"
#include "platform/report/DataSource.h"
#include "platform/report/Mask.h"
#include "platform/rtf/Rtf.h"

#include <QMap>
#include <QTextCursor>
#include <QTextDocument>
#include <map>

namespace payments {

namespace {

using report::Style;
using report::TextElement;

// Shared by the invoice lines and both forms of the totals, so that an amount looks the same
// wherever the letter shows it.
const QString kAmountMaskDemandLetters = QStringLiteral("### ### ##0.00");

// The cursor returned by find has the token selected, so insertText overwrites it. Searching
// starts at the top of the document and only one occurrence is replaced. A missing token leaves
// the document unchanged and gives false.
bool replaceFirst(QTextDocument& doc, const QString& token, const QString& value) {
    QTextCursor c = doc.find(token, 0, QTextDocument::FindCaseSensitively);
    if (c.isNull()) return false;
    c.insertText(value);
    return true;
}

// What is known of one contractor beyond his invoice lines. The row stays empty when KARTOD has no
// record for the code, and the letter is then printed with blank contractor data.
struct Letter {
    QHash<QString, fb::Value> row;
    int lines = 0;
    // A QMap iterates in key order, so the currencies are listed alphabetically both in the
    // opening sentence and in the footer.
    QMap<QString, core::Money> totals; // by currency
    // Stays empty unless the request asks for defined texts.
    QString heading;                   // HTML of the filled heading
};

// The constructor's order matters: fill gathers the rows and letters, then the data source is
// attached, then the bands are laid out. The band functions capture this, so the object must not
// be moved or copied once built.
class DemandReport : public report::Report {
public:
    DemandReport(fb::Database& main, fb::Database& temp, const DemandRequest& r) : r_(r) {
        name = QStringLiteral("fmQRwezwanie");
        title = name;
        page.size = QPageSize::A4;
        page.orientation = QPageLayout::Portrait;
        // A text that is no number, or is negative, falls back to 45 mm at the top and 30 mm at
        // the bottom, while "0" is a valid margin and is kept.
        page.marginsMm =
            QMarginsF(20, MarginMm(r.topMargin).value_or(45), 20, MarginMm(r.bottomMargin).value_or(30));
        fill(main, temp);
        setDataSource(&source_);
        layOut();
        // Clears what an earlier run left behind, so that a report started again does not compare
        // its first pages with the last letter of the previous run.
        onStart = [this](report::Report&) {
            letterStart_ = 1;
            letterKod_ = -1;
        };
    }

private:
    void fill(fb::Database& main, fb::Database& temp);
    void layOut();
    // Finds the letter of the row being printed. An unknown code gives a shared empty letter, so
    // callers need no check of their own. The reference stays valid because the map is not changed
    // after fill.
    const Letter& letter(const report::PrintContext& ctx) const {
        static const Letter none;
        auto it = letters_.find(static_cast<int>(ctx.value(QStringLiteral("KOD")).toInt()));
        return it == letters_.end() ? none : it->second;
    }
    // The name must be given in upper case, because fill stores the columns under upper-case
    // names. A column that is absent reads as a default value.
    QString text(const report::PrintContext& ctx, const char* field) const {
        return fb::trimmedText(letter(ctx).row.value(QString::fromLatin1(field)));
    }
    // Joins the totals for the fixed opening sentence. Totals in EUR and USD give two parts, each
    // the symbol followed by its amount, with a comma between them; currencies are not added
    // together.
    QString totalAmount(const Letter& l) const {
        QStringList parts;
        for (auto it = l.totals.begin(); it != l.totals.end(); ++it)
            parts << it.key() + u' ' +
                         report::formatNumber(it.value().toDecimal(), kAmountMaskDemandLetters).trimmed();
        return parts.join(QStringLiteral(", "));
    }

    DemandRequest r_;
    // The report is given a pointer to this member, so the rows live exactly as long as the
    // report.
    report::MemoryDataSource source_;
    std::map<int, Letter> letters_;
    // Page on which the current letter began. The group header sets it and the page header reads
    // it.
    int letterStart_ = 1;
    int letterKod_ = -1;
};

// Invoices are read first because the codes found there are the keys of letters_, and only those
// contractors are then fetched from the main database.
void DemandReport::fill(fb::Database& main, fb::Database& temp) {
    fb::Params params;
    QString where;
    if (r_.kod > 0) {
        where = QStringLiteral(" WHERE KOD=:KOD");
        params << std::make_pair(QStringLiteral("KOD"), fb::Value(r_.kod));
    }
    // The number of terms so far names the next parameter, starting with N0. A code and two
    // invoices give " WHERE KOD=:KOD AND (NR_FAKTURY=:N0 OR NR_FAKTURY=:N1)". The parentheses are
    // needed because AND binds tighter than OR; without them the second number would also match
    // other contractors' invoices.
    if (!r_.invoiceNumbers.isEmpty()) {
        QStringList terms;
        for (const QString& n : r_.invoiceNumbers) {
            const QString p = QStringLiteral("N%1").arg(terms.size());
            terms << QStringLiteral("NR_FAKTURY=:") + p;
            params << std::make_pair(p, fb::Value(n.trimmed()));
        }
        where += (where.isEmpty() ? QStringLiteral(" WHERE (") : QStringLiteral(" AND (")) +
                 terms.join(QStringLiteral(" OR ")) + u')';
    }
    // The order here must match the SELECT below: rows are filled by position, and the code also
    // reads 0 as KOD, 4 as the currency and 5 as the balance.
    const QStringList fields{QStringLiteral("KOD"),          QStringLiteral("NR_FAKTURY"),
                             QStringLiteral("DATA_FAKTURY"), QStringLiteral("TERMIN_ZAPL"),
                             QStringLiteral("SYM_WAL"),      QStringLiteral("SALDO_WAL")};
    source_.addField(fields[0], report::FieldType::Integer);
    source_.addField(fields[1], report::FieldType::Text);
    source_.addField(fields[2], report::FieldType::Date);
    source_.addField(fields[3], report::FieldType::Date);
    source_.addField(fields[4], report::FieldType::Text);
    source_.addField(fields[5], report::FieldType::Number);
    std::vector<std::vector<fb::Value>> rows;
    fb::inOwnTransaction(
        temp,
        [&](fb::Transaction& tr) {
            fb::Query q(temp, tr);
            // Sorting by KOD first keeps a contractor's invoices together, as the group that forms
            // a letter requires.
            q.setSql(
                QStringLiteral("SELECT KOD, NR_FAKTURY, DATA_FAKTURY, TERMIN_ZAPL, SYM_WAL, SALDO_WAL FROM "
                               "TEMP_WALR3") +
                where + QStringLiteral(" ORDER BY KOD, DATA_FAKTURY, NR_FAKTURY"));
            fb::bind(q, params);
            for (q.open(); !q.eof(); q.next()) {
                std::vector<fb::Value> row;
                row.reserve(6);
                for (int i = 0; i < 6; ++i)
                    row.push_back(q.field(i));
                // The first row of a code creates its letter; later rows add to it.
                Letter& l = letters_[static_cast<int>(row[0].toInt())];
                ++l.lines;
                // A null balance counts as zero but still gives its currency an entry. Trimming
                // the symbol keeps padded and unpadded forms in one total.
                l.totals[fb::trimmedText(row[4])] += row[5].isNull() ? core::Money() : row[5].toMoney();
                rows.push_back(std::move(row));
            }
            q.close();
        },
        fb::ReadOnlyOptions());
    fb::inOwnTransaction(
        main,
        [&](fb::Transaction& tr) {
            fb::Query k(main, tr);
            // One query serves all letters: only the parameter changes, and it is closed before
            // the next round opens it again.
            k.setSql(QStringLiteral("SELECT * FROM KARTOD WHERE KOD=:KOD"));
            for (auto& [kod, l] : letters_) {
                k.setParam(QStringLiteral("KOD"), kod);
                k.open();
                if (!k.eof())
                    for (int i = 0; i < k.fieldCount(); ++i)
                        l.row.insert(k.fieldInfo(i).name.toUpper(), k.field(i));
                k.close();
                if (r_.definedTexts) {
                    // A fresh document is read for each letter because filling the placeholders
                    // consumes them; a reused one would keep the first contractor's data.
                    QTextDocument doc;
                    rtf::ReadRtf(r_.heading, doc);
                    FillDemandPlaceholders(doc, l.row);
                    l.heading = doc.toHtml();
                }
            }
        },
        fb::ReadOnlyOptions());
    for (auto& row : rows)
        source_.addRow(std::move(row));
}

// Runs once, before anything is printed. Positions are fixed here, whereas texts that differ
// between letters are given as functions evaluated for each printed row.
void DemandReport::layOut() {
    const qreal pw = printableWidth();
    const qreal lh = 13;
    Style plain;
    plain.size = 9;
    Style bold = plain;
    bold.bold = true;
    Style right = plain;
    right.align = Qt::AlignRight;
    Style boldRight = bold;
    boldRight.align = Qt::AlignRight;
    const bool defaults = DefaultMargins(r_.topMargin, r_.bottomMargin);
    // Column starts and widths as shares of the printable width. The first four columns end one
    // hundredth before the next begins (0 + 0.26 against 0.27), and the last ends at the right
    // edge (0.78 + 0.22 = 1).
    const QList<qreal> xs{0, pw * 0.27, pw * 0.44, pw * 0.65, pw * 0.78};
    const QList<qreal> ws{pw * 0.26, pw * 0.16, pw * 0.2, pw * 0.12, pw * 0.22};
    const QStringList captions{QStringLiteral("Invoice Number"), QStringLiteral("Date invoice"),
                               QStringLiteral("Date of payment"), QStringLiteral("Currency"),
                               QStringLiteral("Amount currency")};
    // Used for the first page of a letter and for its continuation pages, so the captions stay
    // above the same columns in both.
    const auto tableHeader = [&](report::Band& band, qreal y) {
        for (int i = 0; i < 5; ++i)
            band.addLabel(captions[i], QRectF(xs[i], y, ws[i], lh), i == 4 ? boldRight : bold);
        band.addLine(QRectF(0, y + lh + 1, pw, 0));
    };

    // Continuation pages of a letter: the contractor and the page within the letter.
    pageHeader().height = 2 * lh + 6;
    // Not on the first page of a letter: that page begins with the letter's own band.
    pageHeader().beforePrint = [this](const report::PrintContext& ctx) {
        // The page test alone is not enough: when a new letter is due, the page is already past
        // the old start. Comparing the codes keeps the old letter's header off it. With a letter
        // of code 12 begun on page 3, page 4 gets this header only if its row still has code 12.
        return ctx.page > letterStart_ && ctx.value(QStringLiteral("KOD")).toInt() == letterKod_;
    };
    pageHeader().addFunction([this](const report::PrintContext& ctx) { return text(ctx, "NAZWA"); },
                             QRectF(0, 0, pw * 0.7, lh), bold);
    pageHeader().addFunction(
        [this](const report::PrintContext& ctx) {
            // For a letter begun on page 3, page 4 gives 4 - 3 + 1 = 2.
            return QStringLiteral("Page") + QString::number(ctx.page - letterStart_ + 1);
        },
        QRectF(pw * 0.7, 0, pw * 0.3, lh), boldRight);
    tableHeader(pageHeader(), lh + 2);

    report::Group& g = addGroup({QStringLiteral("KOD")});
    g.header.newPageBefore = true;
    g.header.stretch = true;
    // Records where the letter starts; the page header's test and numbering depend on it.
    // Returning true means the header is never suppressed.
    g.header.beforePrint = [this](const report::PrintContext& ctx) {
        letterStart_ = ctx.page;
        letterKod_ = static_cast<int>(ctx.value(QStringLiteral("KOD")).toInt());
        return true;
    };
    qreal y = 0;
    // Places a line at the current y and moves y down, so the order of the calls is the order on
    // paper. A line whose text turns out empty still takes up its height.
    const auto line = [&](report::Band& band, std::function<QString(const report::PrintContext&)> fn,
                          const Style& s = {}) {
        band.addFunction(std::move(fn), QRectF(0, y, pw * 0.7, lh), s);
        y += lh;
    };
    Style p = plain;
    line(
        g.header, [this](const auto& ctx) { return QStringLiteral("To: ") + text(ctx, "KOD"); }, bold);
    line(
        g.header, [this](const auto& ctx) { return text(ctx, "NAZWA"); }, bold);
    line(
        g.header, [this](const auto& ctx) { return text(ctx, "NAZWA2"); }, p);
    line(
        g.header,
        [this](const auto& ctx) {
            // The flat number and its slash are added only when there is one: "Gdynia Morska 5 /
            // 3", or "Gdynia Morska 5" without it.
            QString a = text(ctx, "MIEJSCE") + u' ' + text(ctx, "ULICA") + u' ' + text(ctx, "NR_DOMU");
            if (!text(ctx, "NR_LOKALU").isEmpty()) a += QStringLiteral(" / ") + text(ctx, "NR_LOKALU");
            return a.trimmed();
        },
        p);
    line(
        g.header,
        [this](const auto& ctx) {
            // The postal town falls back to the town of the address when POCZTA is empty.
            const QString post = text(ctx, "POCZTA");
            return text(ctx, "K_POCZTY") + u' ' + (post.isEmpty() ? text(ctx, "MIEJSCE") : post);
        },
        p);
    line(
        g.header, [this](const auto& ctx) { return QStringLiteral("NIP:") + text(ctx, "NIP"); }, p);
    y += lh / 2;
    // The same for all letters, so it is built here once. With a blank sender only the operator's
    // name is left, and the trim below removes the space before it.
    const QString sender =
        (r_.blankSender ? QString()
                        : QStringLiteral("From: ") + r_.companyName.trimmed() + QStringLiteral(" /")) +
        u' ' + r_.operatorName;
    g.header.addLabel(sender.trimmed(), QRectF(0, y, pw * 0.7, lh), p);
    // Shares its line with the sender, on the right, which is why y moves only afterwards.
    g.header.addFunction(
        [this, defaults](const report::PrintContext& ctx) {
            return QStringLiteral("Pages: ") + PageEstimate(letter(ctx).lines, defaults);
        },
        QRectF(pw * 0.7, y, pw * 0.3, lh), p);
    y += lh;
    g.header.addLabel(QStringLiteral("Date: ") + r_.today.toString(QStringLiteral("dd.MM.yyyy")),
                      QRectF(pw * 0.7, y, pw * 0.3, lh), p);
    y += 1.5 * lh;
    if (r_.definedTexts) {
        report::RichTextElement& rt = g.header.addRichText(QString(), QRectF(0, y, pw, lh), p);
        // A function, unlike the closing, because the heading has been filled with each
        // contractor's own data.
        rt.function = [this](const report::PrintContext& ctx) { return letter(ctx).heading; };
        y += lh + 2;
    } else {
        line(
            g.header, [](const auto&) { return QStringLiteral("Dear Sirs"); }, p);
        y += lh / 2;
        // Added directly instead of through line, since the sentence needs the full width rather
        // than seven tenths of it.
        g.header.addFunction(
            [this](const report::PrintContext& ctx) {
                return QStringLiteral("Our records show that you have an outstanding account with us for ") +
                       totalAmount(letter(ctx));
            },
            QRectF(0, y, pw, lh), p);
        y += lh;
        line(
            g.header, [](const auto&) { return QStringLiteral("represented by the following invoice(s)"); },
            p);
        y += lh / 2;
    }
    tableHeader(g.header, y);
    // Set last, when y is final: the captions take one line, the rule lies 1 below them, and 3 are
    // left under it.
    g.header.height = y + lh + 4;

    detail().height = lh;
    // A row without an invoice number prints no line, but its balance is already part of the
    // totals summed in fill.
    detail().beforePrint = [](const report::PrintContext& ctx) {
        return !ctx.value(QStringLiteral("NR_FAKTURY")).isNull();
    };
    detail().addField(QStringLiteral("NR_FAKTURY"), QRectF(xs[0], 0, ws[0], lh), {}, plain);
    detail().addField(QStringLiteral("DATA_FAKTURY"), QRectF(xs[1], 0, ws[1], lh),
                      QStringLiteral("dd.mm.yyyy"), plain);
    detail().addField(QStringLiteral("TERMIN_ZAPL"), QRectF(xs[2], 0, ws[2], lh),
                      QStringLiteral("dd.mm.yyyy"), plain);
    detail().addField(QStringLiteral("SYM_WAL"), QRectF(xs[3], 0, ws[3], lh), {}, plain);
    detail().addField(QStringLiteral("SALDO_WAL"), QRectF(xs[4], 0, ws[4], lh), kAmountMaskDemandLetters,
                      right);

    // One total per currency, then the closing.
    g.footer.stretch = true;
    // Starts at 0.65 - 0.2 = 0.45 of the width and is 0.42 wide, so it ends at 0.87.
    report::RichTextElement& totals =
        g.footer.addRichText(QString(), QRectF(xs[3] - pw * 0.2, 2, pw * 0.42, lh), bold);
    // A table with one row per currency, so the number of currencies need not be known at layout
    // time. The symbol is escaped because it goes into HTML.
    totals.function = [this](const report::PrintContext& ctx) {
        QString html = QStringLiteral("<table width=\"100%\">");
        const Letter& l = letter(ctx);
        for (auto it = l.totals.begin(); it != l.totals.end(); ++it)
            html +=
                QStringLiteral("<tr><td><b>TOTAL %1</b></td><td align=\"right\"><b>%2</b></td></tr>")
                    .arg(it.key().toHtmlEscaped(),
                         report::formatNumber(it.value().toDecimal(), kAmountMaskDemandLetters).trimmed());
        return html + QStringLiteral("</table>");
    };
    report::Band& closing = g.footer.addChild(lh);
    closing.stretch = true;
    if (r_.definedTexts) {
        // Converted once for all letters: no placeholders are filled in the closing.
        QTextDocument doc;
        rtf::ReadRtf(r_.closing, doc);
        closing.addRichText(doc.toHtml(), QRectF(0, 4, pw, lh), plain);
    } else {
        const QStringList texts{
            QStringLiteral(
                "If the non-payment of invoice(s) is an oversight on your part,we request your payment as "
                "soon as posible."),
            QStringLiteral(
                "Please disregard this letter if payment has already been made.We thank you for your "
                "valuable patronage."),
            QString(),
            QStringLiteral("Very truly yours,"),
            QString(),
            r_.operatorName};
        // Empty texts serve as blank lines. Six lines of 13 from 6 bring cy to 84, so the band
        // becomes 86 high.
        qreal cy = 6;
        for (const QString& t : texts) {
            closing.addLabel(t, QRectF(0, cy, pw, lh), plain);
            cy += lh;
        }
        closing.height = cy + 2;
    }
}

} // namespace

// Each limit is the largest number of lines that still fits the page count of its position: 21
// lines give 1, 22 give 2, 194 give 6. Beyond that, or with other margins, for which the limits do
// not hold, the result is a single space.
QString PageEstimate(int lines, bool defaultMargins) {
    if (!defaultMargins) return QStringLiteral(" ");
    const int limits[] = {21, 49, 82, 116, 160, 194};
    for (int i = 0; i < 6; ++i)
        if (lines <= limits[i]) return QString::number(i + 1);
    return QStringLiteral(" ");
}

// Compares only the first two characters, without trimming: "45.5" counts as the default, " 45"
// does not.
bool DefaultMargins(const QString& top, const QString& bottom) {
    return top.left(2) == u"45" && bottom.left(2) == u"30";
}

// Surrounding spaces are ignored. The conversion follows the C locale, so "12.5" is accepted while
// "12,5" gives nullopt, as do an empty text and a negative number.
std::optional<double> MarginMm(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || v < 0) return std::nullopt;
    return v;
}

// Placeholders missing from the text are skipped, so a heading may use any selection of them. Each
// is filled once; a repeated one stays as typed after its first occurrence.
void FillDemandPlaceholders(QTextDocument& doc, const QHash<QString, fb::Value>& c) {
    const auto f = [&](const char* name) { return fb::trimmedText(c.value(QString::fromLatin1(name))); };
    replaceFirst(doc, QStringLiteral("%02"), f("NAZWA"));
    replaceFirst(doc, QStringLiteral("%03"), f("K_POCZTY") + u' ' + f("MIEJSCE"));
    replaceFirst(doc, QStringLiteral("%22"), f("NAZWA2"));
    replaceFirst(doc, QStringLiteral("%30"), f("KOD"));
    replaceFirst(doc, QStringLiteral("%31"), f("K_POCZTY"));
    replaceFirst(doc, QStringLiteral("%32"), f("MIEJSCE"));
    replaceFirst(doc, QStringLiteral("%33"), f("POCZTA"));
    replaceFirst(doc, QStringLiteral("%34"), f("EMAIL"));
    // With a flat number the street reads "Morska 5 m 3", without one "Morska 5".
    QString street = f("ULICA") + u' ' + f("NR_DOMU");
    if (!f("NR_LOKALU").isEmpty()) street += QStringLiteral(" m ") + f("NR_LOKALU");
    replaceFirst(doc, QStringLiteral("%04"), street);
}

// Both databases are read before this returns and the report keeps no reference to them. The
// request is copied as well.
std::unique_ptr<report::Report> MakeDemandLetters(fb::Database& main, fb::Database& temp,
                                                  const DemandRequest& r) {
    return std::make_unique<DemandReport>(main, temp, r);
}

} // namespace payments
