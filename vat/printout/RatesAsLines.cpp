// The rates-as-lines form of the VAT register printout: one line per rate of
// each document, and under every day, kind and register the sums of each rate.
#include "base/interaction/Interaction.h"
#include "base/types/NumberMask.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "core/texts/PrintoutCaptions.h"
#include "platform/db/Binding.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/StandardPageHeader.h"
#include "vat/printout/RegisterPrintout.h"

namespace vat {

namespace {

// The position of a code here is its index in the arrays of RateSums and the order in which
// takeNext hands the rates out. Adding a code means changing the count 11 in the loops that use
// it, the size of those arrays, and the special case for index 4.
const char* const kCodes[11] = {"23", "22", "08", "07", "65", "06", "05", "04", "03", "00", "ZW"};

int rateIndex(const QString& code) {
    for (int i = 0; i < 11; ++i)
        if (code == QLatin1String(kCodes[i])) return i;
    return -1;
}

const QString kMask = QStringLiteral("### ### ##0.00");

// Sums keep four decimals.
core::Decimal plus(const core::Decimal& a, const core::Decimal& b) {
    // Both amounts are brought to four places before their unscaled integers are added; adding
    // them at different scales would mix magnitudes. So 1.50 and 0.25 become 15000 and 2500, and
    // 17500 is read back as 1.7500.
    return core::Decimal(a.rescaled(4).unscaled() + b.rescaled(4).unscaled(), 4);
}

report::Style style(int size, bool bold = false, Qt::Alignment align = Qt::AlignLeft) {
    report::Style st;
    st.size = size;
    st.bold = bold;
    st.align = align;
    return st;
}

// Value and VAT columns alternate, so an even index is the upper line of a column and the odd one
// after it the lower. The captions and specialRect depend on this order.
const char* const kSpecial[] = {"WAR_POTR_BEZPO", "VAT_POTR_BEZPO", "WAR_DO_ROZLICZ",
                                "VAT_DO_ROZLICZ", "WAR_BEZ_POTRAC", "VAT_BEZ_POTRAC"};
// The place of a purchase-only column: three columns of two lines each.
QRectF specialRect(int i, qreal top, qreal height) {
    // Indexes 0 and 1 share the column at 586, 2 and 3 the one at 630, 4 and 5 the one at 674. The
    // caller shifts top by i % 2 to set the two lines apart.
    const int column = i / 2;
    return {586.0 + 44.0 * column, top, 44, height};
}

const char* const kSpecialCaptions[] = {"W.P.BEZPO",   "V.P.BEZPO",  "W.D.ROZLICZ",
                                        "V.D.ROZLICZ", "W.B.POTRAC", "V.B.POTRAC"};

} // namespace

// Puts the same amounts into all three levels at once, so that the day, kind and register footers
// can each empty a level of their own without disturbing the others. A code that rateIndex does
// not know, such as the blank one of a document without rates, leaves the sums as they are.
void RateSums::add(const QString& code, const core::Decimal& base, const core::Decimal& vat) {
    const int i = rateIndex(code.trimmed());
    if (i < 0) return;
    for (int level = 0; level < 3; ++level) {
        base_[level][i] = plus(base_[level][i], base);
        vat_[level][i] = plus(vat_[level][i], vat);
    }
}

// Hands out one rate per call and zeroes it, so repeated calls walk through the level. With 23 and
// 08 filled, the first call gives 23, the second 08 and the third a line with an empty code, which
// tells the footer that nothing is left. A level outside 1 to 3 gives the empty line at once.
RateSums::Line RateSums::takeNext(int level) {
    Line line;
    if (level < 1 || level > 3) return line;
    const int l = level - 1;
    for (int i = 0; i < 11; ++i) {
        if (base_[l][i].unscaled() == 0) continue;
        // Index 4 is the code "65", printed as 6.5.
        line.code = i == 4 ? QStringLiteral("6.5") : QLatin1String(kCodes[i]);
        line.base = base_[l][i];
        line.vat = vat_[l][i];
        // Zeroing on reading is what makes the next day, kind or register start from nothing;
        // there is no other reset between groups.
        base_[l][i] = core::Decimal();
        vat_[l][i] = core::Decimal();
        break;
    }
    return line;
}

// Called when the report starts, because a sum left from an earlier run, for instance one stopped
// midway, would otherwise enter the first footers of the next.
void RateSums::clear() {
    for (int l = 0; l < 3; ++l)
        for (int i = 0; i < 11; ++i) {
            base_[l][i] = core::Decimal();
            vat_[l][i] = core::Decimal();
        }
}

// Flattens documents and their rates into one row per rate. Every row repeats the document's own
// columns for grouping and printing, while the D_ columns carry its amounts on the first row only.
// A document worth 123.00 with two rates gives D_WARTOSC 123.00 and 0, so SUM(D_WARTOSC) counts it
// once.
void RegisterPrintout::loadLines(fb::Transaction& tr) {
    const QString day = c_.sales ? QStringLiteral("DATA_FAKTURY") : QStringLiteral("DATA_WPLYWU");
    // The order begins with register, kind, correction mark and day, the keys buildLines groups
    // by. Rows in another order would split a group into several with footers of their own. The
    // date kind is written into the text; the other values are bound, except the literal 0 that
    // stands for no payments.
    QString sql = QStringLiteral("SELECT * ") + QStringLiteral(" FROM ") +
                  (c_.sales ? QStringLiteral("P_REJSPRZ(") : QStringLiteral("P_REJZAK(")) +
                  QString::number(s_.dateKind) +
                  QStringLiteral(",:PDATA1,:PDATA2,:nKod1,:nKod2,:PDATA3,:PDATA0,0,:PROKMC)") + s_.condition +
                  QStringLiteral(" order by rej,FV,FANO,") + day + QStringLiteral(",LP_REJ");
    writeDebugText(QStringLiteral("q1.txt"), sql);
    fb::Query docs(db_, tr);
    docs.setSql(sql);
    fb::bindPresent(docs, PrintoutParams(c_, s_, false, true));
    docs.open();
    // One query object serves all documents: it is given the next NR_PACZKI, opened, read to the
    // end and closed for each.
    fb::Query rates(db_, tr);
    rates.setSql(c_.sales ? QStringLiteral("Select * from P_REJSPRZPION(:NR_PACZKI) Order by LP")
                          : QStringLiteral("Select * from P_REJZAKPION(:NR_PACZKI) Order by LP"));
    bool fields = false;
    const int docFields = docs.fieldCount();
    while (!docs.eof()) {
        // The fields are declared on the first document, in the very order in which the row is
        // filled below: ten computed columns, six purchase-only ones, then the document's own. A
        // column added to one list must be added at the same place in the other. With no documents
        // nothing is declared and Prepare stops on the empty row count.
        if (!fields) {
            lineRows_.addField(QStringLiteral("LINE_NO"), report::FieldType::Integer);
            lineRows_.addField(QStringLiteral("LINE_COUNT"), report::FieldType::Integer);
            lineRows_.addField(QStringLiteral("KOD_VAT"), report::FieldType::Text);
            lineRows_.addField(QStringLiteral("PODSTAWA"), report::FieldType::Number);
            lineRows_.addField(QStringLiteral("VAT"), report::FieldType::Number);
            lineRows_.addField(QStringLiteral("TXT_NAZWA"), report::FieldType::Text);
            lineRows_.addField(QStringLiteral("TXT_KOREKTA"), report::FieldType::Text);
            for (const char* f : {"D_WARTOSC", "D_NETTO", "D_PODATEK"})
                lineRows_.addField(QLatin1String(f), report::FieldType::Number);
            for (const char* f : kSpecial)
                lineRows_.addField(QStringLiteral("D_") + QLatin1String(f), report::FieldType::Number);
            for (int i = 0; i < docFields; ++i)
                lineRows_.addField(docs.fieldInfo(i).name.toUpper(),
                                   report::QueryDataSource::typeOf(fb::columnKind(docs.fieldInfo(i))));
            fields = true;
        }
        struct RateRow {
            QString code;
            fb::Value base, vat;
        };
        // Collected before any row is written, since LINE_COUNT has to stand on the first row
        // already.
        std::vector<RateRow> lines;
        rates.setParam(QStringLiteral("NR_PACZKI"), docs.field(QStringLiteral("NR_PACZKI")));
        rates.open();
        while (!rates.eof()) {
            lines.push_back({rates.field(QStringLiteral("KOD_VAT")).toString().trimmed(),
                             rates.field(QStringLiteral("PODSTAWA")), rates.field(QStringLiteral("VAT"))});
            rates.next();
        }
        rates.close();
        // A document without rates still gets a line, with a blank code and zero amounts, or it
        // would drop out of the printout and of the document sums.
        if (lines.empty())
            lines.push_back({QString(), fb::Value(core::Decimal()), fb::Value(core::Decimal())});
        // The name as this printout writes it.
        QString street = docs.field(QStringLiteral("ULICA")).toString().trimmed();
        // "Lipowa 5" becomes " ul.Lipowa 5", while "Ul. Lipowa 5" is left as it is and an empty
        // street stays empty.
        if (!street.isEmpty() && !street.left(3).toUpper().startsWith(QLatin1String("UL.")))
            street = QStringLiteral(" ul.") + street;
        const QString name = docs.field(QStringLiteral("NAZWA")).toString().trimmed() + QStringLiteral("  ") +
                             docs.field(QStringLiteral("MIEJSCE")).toString().trimmed() +
                             QStringLiteral("  ") + street;
        const bool correction = docs.field(QStringLiteral("FANO")).toInt() != 0;
        const QString note = correction
                                 ? QStringLiteral("Dotyczy f-ry:") +
                                       docs.field(QStringLiteral("NUMPOFAK")).toString().trimmed() +
                                       QStringLiteral(" z dnia:") +
                                       core::FormatDateDMY(docs.field(QStringLiteral("DATA_FAKOR")).toDate())
                                 : QStringLiteral("   ");
        int no = 0;
        for (const RateRow& l : lines) {
            ++no;
            const bool first = no == 1;
            // Gives zero from the second row on, and also where the query has no such column, so
            // the purchase-only fields can be filled for a sales register too.
            auto firstOnly = [&](const char* f) {
                const int i = docs.fieldIndex(QLatin1String(f));
                return first && i >= 0 ? docs.field(i) : fb::Value(core::Decimal());
            };
            std::vector<fb::Value> row{fb::Value(no),
                                       fb::Value(static_cast<int>(lines.size())),
                                       fb::Value(l.code),
                                       l.base,
                                       l.vat,
                                       fb::Value(name),
                                       fb::Value(note),
                                       firstOnly("WARTOSC"),
                                       firstOnly("NETTO"),
                                       firstOnly("PODATEK")};
            for (const char* f : kSpecial)
                row.push_back(firstOnly(f));
            for (int i = 0; i < docFields; ++i)
                row.push_back(docs.field(i));
            lineRows_.addRow(std::move(row));
        }
        docs.next();
    }
    docs.close();
}

// Builds the report over lineRows_ without printing it. The callbacks keep pointers to rateSums_
// and current_, and the data source is a member too, so the printout object must outlive the
// report's preview.
void RegisterPrintout::buildLines() {
    lines_ = std::make_unique<report::Report>();
    report::Report& r = *lines_;
    r.name = QStringLiteral("QRpionowe");
    r.title = r.name;
    r.setDataSource(&lineRows_);
    r.page.orientation = QPageLayout::Portrait;
    r.page.marginsMm = QMarginsF(8, 8, 8, 8);
    const bool sales = c_.sales;
    const report::Style text = style(7);
    const report::Style bold = style(7, true);
    const report::Style num = style(7, false, Qt::AlignRight);
    const report::Style boldNum = style(7, true, Qt::AlignRight);
    const qreal w = r.printableWidth();
    const QString day = sales ? QStringLiteral("DATA_FAKTURY") : QStringLiteral("DATA_WPLYWU");
    RateSums* sums = &rateSums_;
    RateSums::Line* current = &current_;
    r.onStart = [sums](report::Report&) { sums->clear(); };

    report::Band& h = r.pageHeader();
    h.height = 30;
    report::StandardPageHeader{.dateAt = QRectF(0, 0, 200, 12),
                               .dateStyle = text,
                               .firm = c_.companyName,
                               .firmAt = QRectF(210, 0, 400, 12),
                               .firmStyle = style(8, true),
                               .pageAt = QRectF(0, 14, 120, 12),
                               .pageStyle = text,
                               .pagePrefix = QStringLiteral("Strona nr. ")}
        .addTo(h);

    const RegisterChoices c = c_;
    // Without the split by kind, KindTitle would give an empty title or the one for WZ documents,
    // so the two titles are chosen here by FV alone.
    auto title = [c](const report::PrintContext& ctx) {
        if (!c.splitKinds)
            return ctx.value(QStringLiteral("FV")).toInt() == 1 ? QStringLiteral("FAKTURY VAT")
                                                                : QStringLiteral("RACHUNKI UPROSZCZONE");
        return KindTitle(c, static_cast<int>(ctx.value(QStringLiteral("FV")).toInt()),
                         static_cast<int>(ctx.value(QStringLiteral("FANO")).toInt()),
                         static_cast<int>(ctx.value(QStringLiteral("STATUS_UE")).toInt()));
    };
    report::Band& ch = r.columnHeader();
    ch.height = 30;
    ch.addFunction(
        [](const report::PrintContext& ctx) {
            const int rej = static_cast<int>(ctx.value(QStringLiteral("REJ")).toInt());
            return QStringLiteral("REJESTR nr ") + QString::number(rej) + QStringLiteral("  ") +
                   core::RegisterName(rej);
        },
        QRectF(0, 0, 360, 14), style(9, true));
    ch.addLabel((sales ? QStringLiteral("REJESTR SPRZEDAŻY ZA OKRES: ")
                       : QStringLiteral("REJESTR ZAKUPU ZA OKRES: ")) +
                    core::FormatDateDMY(c_.from) + QStringLiteral(" - ") + core::FormatDateDMY(c_.to),
                QRectF(0, 15, 360, 14), style(8, true));
    ch.addFunction(title, QRectF(370, 15, w - 370, 14), style(9, true));
    report::Band& caps = ch.addChild(30);
    const report::Style capsStyle = style(6, true);
    const report::Style capsNum = style(6, true, Qt::AlignRight);
    caps.addLine(QRectF(0, 0, w, 0));
    caps.addLabel(QStringLiteral("LP rej"), QRectF(0, 2, 34, 12), capsStyle);
    caps.addLabel(QStringLiteral("KOD"), QRectF(36, 2, 36, 12), capsStyle);
    caps.addLabel(QStringLiteral("NAZWA KONTRAHENTA"), QRectF(74, 2, 120, 12), capsStyle);
    caps.addLabel(QStringLiteral("ADRES"), QRectF(200, 2, 60, 12), capsStyle);
    caps.addLabel(QStringLiteral("NIP"), QRectF(480, 2, 80, 12), capsStyle);
    caps.addLabel(QStringLiteral("DATA FAKTURY"), QRectF(0, 15, 72, 12), capsStyle);
    caps.addLabel(sales ? QStringLiteral("DATA SPRZED.") : QStringLiteral("DATA WPŁYWU"),
                  QRectF(74, 15, 72, 12), capsStyle);
    caps.addLabel(QStringLiteral("NR FAKTURY"), QRectF(148, 15, 88, 12), capsStyle);
    caps.addLabel(QStringLiteral("WARTOŚĆ"), QRectF(238, 15, 60, 12), capsNum);
    caps.addLabel(QStringLiteral("NETTO "), QRectF(300, 15, 60, 12), capsNum);
    caps.addLabel(QStringLiteral("PODATEK "), QRectF(362, 15, 60, 12), capsNum);
    caps.addLabel(QStringLiteral("Kod vat"), QRectF(424, 15, 40, 12), capsStyle);
    caps.addLabel(QStringLiteral("NETTO "), QRectF(466, 15, 56, 12), capsNum);
    caps.addLabel(QStringLiteral("PODATEK "), QRectF(524, 15, 60, 12), capsNum);
    // Index 0 goes to height 2 and index 1 to height 15 of the same column, which puts the VAT
    // caption under its value caption.
    if (!sales)
        for (int i = 0; i < 6; ++i)
            caps.addLabel(QLatin1String(kSpecialCaptions[i]), specialRect(i, 2 + (i % 2) * 13, 12),
                          style(5, true, Qt::AlignRight));
    caps.addLine(QRectF(0, 29, w, 0));

    // Document sums, then every rate of the level as a line of its own.
    auto footer = [&](report::Band& f, int level,
                      std::function<QString(const report::PrintContext&)> caption) {
        f.height = 28;
        f.addLine(QRectF(0, 0, w, 0));
        f.addFunction(std::move(caption), QRectF(0, 2, 236, 12), bold);
        f.addExpression(QStringLiteral("SUM(D_WARTOSC)"), QRectF(238, 2, 60, 12), kMask, boldNum);
        f.addExpression(QStringLiteral("SUM(D_NETTO)"), QRectF(300, 2, 60, 12), kMask, boldNum);
        f.addExpression(QStringLiteral("SUM(D_PODATEK)"), QRectF(362, 2, 60, 12), kMask, boldNum);
        if (!sales)
            for (int i = 0; i < 6; ++i)
                f.addExpression(QStringLiteral("SUM(D_") + QLatin1String(kSpecial[i]) + QStringLiteral(")"),
                                specialRect(i, 2 + (i % 2) * 13, 12), kMask, style(5, true, Qt::AlignRight));
        report::Band* band = &f;
        // A footer cannot know in advance how many rates it needs, so it holds a chain of eleven
        // bands, one for each possible rate. Each band takes the next rate of its level just
        // before printing and returns false when none is left. With two rates filled, two bands
        // print and nine are skipped.
        for (int i = 0; i < 11; ++i) {
            band = &band->addChild(13);
            band->beforePrint = [sums, current, level](const report::PrintContext&) {
                *current = sums->takeNext(level);
                return !current->code.isEmpty();
            };
            band->addFunction([current](const report::PrintContext&) { return current->code; },
                              QRectF(426, 0, 34, 12), bold);
            band->addFunction(
                [current](const report::PrintContext&) {
                    return core::FormatNumberMask(current->base, kMask);
                },
                QRectF(462, 0, 60, 12), boldNum);
            band->addFunction(
                [current](const report::PrintContext&) {
                    return core::FormatNumberMask(current->vat, kMask);
                },
                QRectF(524, 0, 60, 12), boldNum);
        }
        report::Band& end = band->addChild(2);
        end.addLine(QRectF(0, 1, w, 0));
    };

    // Groups are added from the outermost inwards, with levels 3, 2 and 1. Each inner key repeats
    // the outer fields, so that a new register also closes the kind and the day even when their
    // own values stay the same.
    report::Group& reg = r.addGroup({QStringLiteral("REJ")});
    footer(reg.footer, 3, [](const report::PrintContext&) { return QStringLiteral("RAZEM REJESTR"); });
    report::Group& kind = r.addGroup({QStringLiteral("REJ"), QStringLiteral("FV"), QStringLiteral("FANO")});
    kind.header.newPageBefore = true;
    footer(kind.footer, 2,
           [title](const report::PrintContext& ctx) { return QStringLiteral("RAZEM ") + title(ctx); });
    report::Group& date =
        r.addGroup({QStringLiteral("REJ"), QStringLiteral("FV"), QStringLiteral("FANO"), day});
    date.header.height = 14;
    date.header.addLabel(sales ? QStringLiteral("Data faktur:") : QStringLiteral("DATA WPŁYWU"),
                         QRectF(0, 1, 80, 12), bold);
    date.header.addField(day, QRectF(84, 1, 70, 12), QString(), bold);
    footer(date.footer, 1, [day](const report::PrintContext& ctx) {
        return QStringLiteral("RAZEM DATA ") + core::FormatDateDMY(ctx.value(day).toDate());
    });

    // The document: its contractor line, its rate lines, its closing line.
    report::Group& doc = r.addGroup({QStringLiteral("NR_PACZKI")});
    doc.header.height = 13;
    doc.header.addField(QStringLiteral("LP_REJ"), QRectF(0, 0, 30, 12), QString(), text);
    doc.header.addField(QStringLiteral("KOD"), QRectF(36, 0, 36, 12), QString(), text);
    doc.header.addField(QStringLiteral("TXT_NAZWA"), QRectF(74, 0, 404, 12), QString(),
                        sales ? style(7) : text);
    doc.header.addField(QStringLiteral("NIP"), QRectF(480, 0, 100, 12), QString(), text);
    const auto firstLine = [](const report::PrintContext& ctx) {
        return ctx.value(QStringLiteral("LINE_NO")).toInt() == 1;
    };
    const auto cancelled = [](const report::PrintContext& ctx) {
        return ctx.value(QStringLiteral("ANUL")).toInt() == 1;
    };
    report::Band& det = r.detail();
    det.height = 13;
    auto onFirst = [&](const QString& field, const QRectF& rect, const QString& mask,
                       const report::Style& st) {
        // Every rate line has these fields, but only the first shows them. A non-empty mask marks
        // an amount, which a cancelled document shows as 0.00, whereas its dates keep their text.
        report::TextElement& e = det.addField(field, rect, mask, st);
        e.onPrint = [firstLine, cancelled, mask](const report::PrintContext& ctx, QString& t,
                                                 report::Style&) {
            if (!firstLine(ctx))
                t.clear();
            else if (!mask.isEmpty() && cancelled(ctx))
                t = QStringLiteral("0.00");
        };
    };
    onFirst(QStringLiteral("DATA_FAKTURY"), QRectF(0, 0, 72, 12), QString(), text);
    onFirst(sales ? QStringLiteral("DATA_DWP") : QStringLiteral("DATA_WPLYWU"), QRectF(74, 0, 72, 12),
            QString(), text);
    report::TextElement& number =
        det.addField(QStringLiteral("NUMFAK"), QRectF(148, 0, 88, 12), QString(), text);
    // The first line shows the invoice number. The second line of a document that is not a
    // correction uses the same place for TRESC; a correction shows that text in its closing line
    // instead, and later lines leave the place empty.
    number.onPrint = [](const report::PrintContext& ctx, QString& t, report::Style&) {
        const qint64 line = ctx.value(QStringLiteral("LINE_NO")).toInt();
        if (line == 2 && ctx.value(QStringLiteral("FANO")).toInt() == 0)
            t = ctx.value(QStringLiteral("TRESC")).toString().trimmed();
        else if (line != 1)
            t.clear();
    };
    onFirst(QStringLiteral("WARTOSC"), QRectF(238, 0, 60, 12), kMask, num);
    onFirst(QStringLiteral("NETTO"), QRectF(300, 0, 60, 12), kMask, num);
    onFirst(QStringLiteral("PODATEK"), QRectF(362, 0, 60, 12), kMask, num);
    det.addField(QStringLiteral("KOD_VAT"), QRectF(426, 0, 34, 12), QString(), text);
    det.addField(QStringLiteral("PODSTAWA"), QRectF(462, 0, 60, 12), kMask, num);
    det.addField(QStringLiteral("VAT"), QRectF(524, 0, 60, 12), kMask, num);
    // Value and VAT are squeezed into the one line of 13, at heights 0 and 6, each 7 high.
    if (!sales)
        for (int i = 0; i < 6; ++i)
            onFirst(QLatin1String(kSpecial[i]), specialRect(i, (i % 2) * 6, 7), kMask,
                    style(5, false, Qt::AlignRight));
    // The sums grow as lines are printed, so the footers that follow a line find it already
    // counted.
    det.afterPrint = [sums](const report::PrintContext& ctx) {
        sums->add(ctx.value(QStringLiteral("KOD_VAT")).toString(),
                  ctx.value(QStringLiteral("PODSTAWA")).toDecimal(),
                  ctx.value(QStringLiteral("VAT")).toDecimal());
    };
    doc.footer.height = 13;
    // TRESC normally stands on the second rate line. A document with one rate has no such line, so
    // a closing line is printed when there is text to show. A correction gets the closing line in
    // any case, for the note on the invoice it corrects.
    doc.footer.beforePrint = [](const report::PrintContext& ctx) {
        const bool correction = ctx.value(QStringLiteral("FANO")).toInt() != 0;
        const bool single = ctx.value(QStringLiteral("LINE_COUNT")).toInt() == 1 &&
                            !ctx.value(QStringLiteral("TRESC")).toString().trimmed().isEmpty();
        return correction || single;
    };
    doc.footer.addField(QStringLiteral("TXT_KOREKTA"), QRectF(0, 0, 234, 12), QString(), text);
    doc.footer.addLabel(QStringLiteral("Data POP"), QRectF(238, 0, 46, 12), text);
    doc.footer.addField(QStringLiteral("DATA_POP"), QRectF(286, 0, 60, 12), QString(), text);
    report::TextElement& desc =
        doc.footer.addField(QStringLiteral("TRESC"), QRectF(350, 0, 200, 12), QString(), text);
    desc.onPrint = [cancelled](const report::PrintContext& ctx, QString& t, report::Style&) {
        if (cancelled(ctx)) t = QStringLiteral("F.ANULOWANA");
    };
}

} // namespace vat
