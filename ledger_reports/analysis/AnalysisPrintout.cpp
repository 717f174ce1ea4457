/*
 * Lays out a grouped turnover analysis as a report and sends it to the preview. PrintFieldsOf
 * turns the result's columns into print fields, leaving out what the group captions already show.
 * AnalysisReport places those fields in the detail, header and sum bands, and its caption
 * functions call GroupCaption while the report is printed. GroupCaption takes names from the
 * result's own columns or through a NameLookup, so the layout can be built with a lookup that
 * needs no database. PrintAnalysis joins these steps, using DatabaseNames as the lookup.
 */
#include "ledger_reports/analysis/AnalysisPrintout.h"

#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "ledger_reports/history/HistoryPrintouts.h"
#include "platform/db/Query.h"
#include "platform/report/DataSource.h"
#include "platform/report/PrintPort.h"
#include "platform/report/StandardPageHeader.h"

namespace ledger_reports::analysis {

namespace {

using report::Band;
using report::PrintContext;
using report::Style;
using report::TextElement;

using ledger::printouts::font;
using ledger::printouts::kAmountMask;

// The text of a value for captions and group footers: NULL gives an empty text, and trimming
// removes the padding of fixed-length database columns.
QString shown(const fb::Value& v) {
    if (v.isNull()) return {};
    if (v.type() == fb::Value::Type::Date) return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    return v.toString().trimmed();
}

// A column of the result after its first one.
bool holdsLaterColumn(const PrintContext& ctx, const QString& name) {
    // Index 0 fails the test on purpose: a name column counts only when it stands behind another
    // column.
    return ctx.data && ctx.data->fieldIndex(name) > 0;
}

// The dictionaries a caption names: table and key column by group expression.
struct Dictionary {
    // Compared as a whole with the trimmed, upper-case expression, so KOD does not catch KOD_WOJ
    // and the order of the rows is free.
    const char* expression;
    const char* table;
    const char* column;
};
// The expression and the key column may differ: PLATNIK is looked up in KARTOD by KOD. A table
// added here needs a NAZWA column, since DatabaseNames selects that.
const Dictionary kDictionaries[] = {
    {"KOD_WOJ", "WOJEW", "KOD_WOJ"},      {"KOD_PROD", "LPRODUC", "KOD_PROD"},
    {"KIERUNEK", "KIERUNKI", "KIERUNEK"}, {"MAGAZYN", "KIERUNKI", "KIERUNEK"},
    {"REJ", "REJESTRY", "REJ"},           {"GRUPA_AS", "GRUPYAS", "GRUPA"},
    {"GRUPA_AS2", "GRUPYAS2", "GRUPA2"},  {"GRUPA_AS3", "GRUPYAS3", "GRUPA3"},
    {"GRUPA_AS4", "GRUPYAS4", "GRUPA4"},  {"GRUPA", "GRUPYK", "GRUPA"},
    {"PLATNIK", "KARTOD", "KOD"},         {"KOD", "KARTOD", "KOD"},
    {"TRASA", "TRASY", "TRASA"},          {"TRASA_LOG", "TRASY_LOG", "TRASA"},
};

} // namespace

// The comparison is case-sensitive; PrintFieldsOf passes names already in upper case.
int DefaultWidth(const QString& field) {
    if (field == u"NAZWAREJ") return 150;
    if (field == u"NAZWAKONTA") return 200;
    return 90;
}

std::vector<printing::ColumnRow> PrintFieldsOf(const QStringList& resultColumns, const QStringList& levels) {
    // Levels are trimmed and put in upper case to match the column names. With the level "konto",
    // the columns KONTO, NAZWAKONTA and KWOTA_WN leave only KWOTA_WN, as the caption shows the
    // other two.
    QStringList lv;
    for (const QString& l : levels)
        lv << l.trimmed().toUpper();
    std::vector<printing::ColumnRow> out;
    for (const QString& column : resultColumns) {
        const QString f = column.toUpper();
        if (lv.contains(f)) continue;
        if (f == u"NAZWAKONTA" && lv.contains(QStringLiteral("KONTO"))) continue;
        if (f == u"NAZWAREJ" && lv.contains(QStringLiteral("REJ"))) continue;
        printing::ColumnRow r;
        r.WYBOR = 1;
        r.POLE = f;
        r.TYTUL = f;
        r.SZER = DefaultWidth(f);
        r.ALIGNMENT = QStringLiteral("L");
        // The word may stand anywhere in the name. SUMA 1 is what later makes AnalysisReport add
        // the sums.
        if (f.contains(QStringLiteral("KWOTA"))) {
            r.MASKA = kAmountMask;
            r.ALIGNMENT = QStringLiteral("R");
            r.SUMA = 1;
        }
        out.push_back(r);
    }
    return out;
}

QString PrintTitle(const QDate& from, const QDate& to) {
    return QStringLiteral("ZESTAWIENIE OBROTÓW ZA OKRES ") + from.toString(QStringLiteral("dd.MM.yyyy")) +
           QStringLiteral(" - ") + to.toString(QStringLiteral("dd.MM.yyyy"));
}

// Has to advance just as the column loop of AnalysisReport does. Widths 90 and 200 end at 4 + 95 +
// 205 = 304; fields not chosen take no room.
int LayoutEnd(const std::vector<printing::ColumnRow>& fields) {
    int x = 4;
    for (const printing::ColumnRow& r : fields)
        if (r.WYBOR == 1) x += r.SZER + 5;
    return x;
}

// Looks for letters inside the text, so a longer or lower-case value works too, and anything
// without C or R goes to the left.
Qt::Alignment DetailAlignment(const QString& alignment) {
    const QString a = alignment.toUpper();
    if (a.contains(u'C')) return Qt::AlignHCenter;
    if (a.contains(u'R')) return Qt::AlignRight;
    return Qt::AlignLeft;
}

NameLookup DatabaseNames() {
    return [](const QString& table, const QString& column, const fb::Value& value) -> std::optional<QString> {
        // The connection is tested at each call, not when the lookup is made, so a lookup built
        // earlier follows the current state of the database.
        if (!core::hasDmBazaFB() || !core::dmBazaFB().connected()) return std::nullopt;
        fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
        std::optional<QString> name;
        try {
            // Each lookup runs in a read-only transaction of its own, apart from any work in
            // progress.
            fb::inOwnTransaction(
                db,
                [&](fb::Transaction& tr) {
                    QString t = table;
                    // Goods cards are kept per year: that of the active month.
                    if (t == u"KARTAS") t += core::checkedYear(db, tr, core::GetActiveYear(), t);
                    // Table and column names can't be bound as parameters, so they pass
                    // checkedIdentifier before they join the statement; the value itself is bound.
                    const auto row = fb::readRow(db, tr,
                                                 QStringLiteral("SELECT NAZWA FROM ") +
                                                     core::checkedIdentifier(t) + QStringLiteral(" WHERE ") +
                                                     core::checkedIdentifier(column) + QStringLiteral("=:V"),
                                                 {{QStringLiteral("V"), value}});
                    if (row) name = row->at(0).toString().trimmed();
                },
                fb::ReadOnlyOptions());
        } catch (const std::exception&) {
            return std::nullopt; // the value prints with a blank
        }
        return name;
    };
}

// Special expressions are handled first, then the dictionaries, and what is left prints as the
// bare value. KONSTRUK and REGION get a name only in the inner caption; as an outer level they
// fall through to the bare value.
QString GroupCaption(const QString& expression, const PrintContext& ctx, bool inner,
                     const NameLookup& names) {
    const QString e = expression.trimmed().toUpper();
    const fb::Value v = ctx.value(e);
    QString value = shown(v);
    if (e == u"KONTO") {
        // The account name comes only from the result; without that column the number stands
        // alone, with no blank after it.
        if (!holdsLaterColumn(ctx, QStringLiteral("NAZWAKONTA"))) return value;
        return value + u' ' + shown(ctx.value(QStringLiteral("NAZWAKONTA")));
    }
    if (inner && e == u"KONSTRUK") return value + u' ' + shown(ctx.value(QStringLiteral("OPIS_KONSTR")));
    if (inner && e == u"REGION") {
        if (holdsLaterColumn(ctx, QStringLiteral("NAZWAREG")))
            return value + u' ' + shown(ctx.value(QStringLiteral("NAZWAREG")));
        // SLOW_KART rows of kind 2 are the regions.
        QString name;
        // Read directly, because a NameLookup takes a single key column and this table also needs
        // the condition on TYP. Without a connection, a matching row or a working query, the
        // caption is the region's value and a blank.
        if (core::hasDmBazaFB() && core::dmBazaFB().connected()) {
            try {
                const auto row =
                    fb::readRow(core::dmBazaFB().IBDatabaseZORV(),
                                QStringLiteral("SELECT NAZWA FROM SLOW_KART WHERE TYP=2 AND KOD=:V"),
                                {{QStringLiteral("V"), v}});
                if (row) name = row->at(0).toString().trimmed();
            } catch (const std::exception&) {
            }
        }
        return value + u' ' + name;
    }
    // The table is named without a year here; DatabaseNames adds the year of the active month.
    if (e == u"ASORT")
        return value + u' ' + names(QStringLiteral("KARTAS"), QStringLiteral("ASORT"), v).value_or(QString());
    for (const Dictionary& d : kDictionaries) {
        if (e != QLatin1String(d.expression)) continue;
        const QString name =
            names(QString::fromLatin1(d.table), QString::fromLatin1(d.column), v).value_or(QString());
        const QString gap = inner && e == u"KOD_PROD" ? QStringLiteral("  ") : QStringLiteral(" ");
        return value + gap + name;
    }
    return value;
}

// The report keeps the address of rows, so rows must outlive it. The lookup is copied into the
// caption functions and may be a temporary.
std::unique_ptr<report::Report> AnalysisReport(report::DataSource& rows, const AnalysisPrint& print,
                                               const NameLookup& names) {
    auto r = std::make_unique<report::Report>();
    r->name = QStringLiteral("fmQRwydr3");
    r->title = print.title;
    r->page.marginsMm = QMarginsF(10, 10, 10, 10);
    // The orientation must be set before printableWidth is read, as the width of every band
    // follows from it. Eight columns of 90 end at 764 and stay upright, nine end at 859 and turn
    // the page; exactly 800 does not turn it.
    if (LayoutEnd(print.fields) > 800) r->page.orientation = QPageLayout::Landscape;
    r->setDataSource(&rows);
    const qreal pw = r->printableWidth();

    Band& ph = r->pageHeader();
    ph.height = 14;
    ph.addSystem(TextElement::Source::PageNumber, QStringLiteral("Strona nr. "), QRectF(0, 0, 120, 12),
                 font(8));
    report::StandardPageHeader{.dateAt = QRectF(120, 0, 200, 12),
                               .dateStyle = font(8),
                               .firm = core::ParamStore().CompanyName(),
                               .firmAt = QRectF(320, 0, pw - 320, 12),
                               .firmStyle = font(8, false, Qt::AlignRight)}
        .addTo(ph);

    Band& title = r->titleBand();
    title.height = 22;
    title.addLabel(print.title, QRectF(0, 2, pw, 18), font(12, true, Qt::AlignHCenter));

    Band& header = r->columnHeader();
    header.height = 16;
    header.addLine(QRectF(0, 15, pw, 0), 0.5);

    const QStringList& levels = print.levels;
    // Only the first two levels are used; any further ones get no group.
    const bool two = levels.size() >= 2;
    report::Group* outer = nullptr;
    if (two) {
        outer = &r->addGroup({levels.at(0)});
        outer->header.height = 16;
        const QString l0 = levels.at(0);
        outer->header.addFunction(
            [l0, names](const PrintContext& ctx) { return GroupCaption(l0, ctx, false, names); },
            QRectF(4, 2, pw - 4, 13), font(9, true));
        outer->footer.height = 16;
        outer->footer.addLabel(QStringLiteral("RAZEM:"), QRectF(4, 2, 60, 12), font(8, true));
    }
    report::Group* inner = nullptr;
    if (!levels.isEmpty()) {
        // A single level is treated as the inner group, so it gets the inner caption and the
        // "SUMA:" footer, and there is no "RAZEM:" line.
        const QString l = two ? levels.at(1) : levels.at(0);
        // With two levels the inner group breaks on both values. If one register ends with account
        // 201 and the next begins with it, the account still starts a new group with its own sum.
        inner = &r->addGroup(two ? QStringList{levels.at(0), levels.at(1)} : QStringList{levels.at(0)});
        inner->header.height = 14;
        inner->header.addFunction(
            [l, names](const PrintContext& ctx) { return GroupCaption(l, ctx, true, names); },
            QRectF(4, 1, pw - 4, 12), font(8, true));
        inner->footer.height = 16;
        inner->footer.addLabel(QStringLiteral("SUMA:"), QRectF(4, 2, 40, 12), font(8, true));
        // The value as the group holds it, before any name.
        inner->footer.addFunction([l](const PrintContext& ctx) { return shown(ctx.value(l)); },
                                  QRectF(44, 2, 120, 12), font(8, true));
    }

    Band& detail = r->detail();
    detail.height = 12;
    Band& summary = r->summary();
    summary.height = 18;
    summary.addLine(QRectF(0, 1, pw, 0), 0.5);
    summary.addLabel(QStringLiteral("OGÓLEM:"), QRectF(4, 3, 60, 12), font(8, true));

    // Detail value, title and sums of a field share the same x and width, which keeps them in one
    // column.
    qreal x = 4;
    for (const printing::ColumnRow& f : print.fields) {
        if (f.WYBOR != 1) continue;
        const qreal w = f.SZER;
        detail.addField(f.POLE, QRectF(x, 1, w, 11), f.MASKA, font(8, false, DetailAlignment(f.ALIGNMENT)));
        header.addLabel(f.TYTUL, QRectF(x, 2, w, 12),
                        font(8, true, f.ALIGNMENT == u"R" ? Qt::AlignRight : Qt::AlignLeft));
        if (f.SUMA == 1) {
            const QString sum = QStringLiteral("SUM(") + f.POLE + u')';
            const Style s = font(8, true, Qt::AlignRight);
            // The same sum goes into the footer of each group that exists and into the grand
            // total; without levels only the grand total remains.
            if (inner) inner->footer.addExpression(sum, QRectF(x, 2, w, 12), f.MASKA, s);
            if (outer) outer->footer.addExpression(sum, QRectF(x, 2, w, 12), f.MASKA, s);
            summary.addExpression(sum, QRectF(x, 3, w, 12), f.MASKA, s);
        }
        x += w + 5;
    }
    return r;
}

// The document holds a bare pointer to the report, and the report one to the rows, so both locals
// have to live until the preview call returns.
void PrintAnalysis(const Result& result, const AnalysisPrint& print) {
    report::MemoryDataSource rows;
    ledger::printouts::FillSource(rows, result);
    const std::unique_ptr<report::Report> r = AnalysisReport(rows, print, DatabaseNames());
    report::CompositeReport doc;
    doc.title = r->title;
    doc.reports.push_back(r.get());
    report::showPreview(doc);
}

} // namespace ledger_reports::analysis
