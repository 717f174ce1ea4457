// The note printout and the summaries: their rows, layouts and the commands
// that hand them to the preview.
#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "core/params/Param.h"
#include "core/texts/AmountInWords.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Statements.h"
#include "platform/report/PrintPort.h"
#include "receivables/PrintoutSupport.h"
#include "receivables/contractor/ContractorBalance.h"
#include "receivables/interest/NotePrintouts.h"

namespace receivables {

namespace {

using report::Band;
using report::FieldType;
using report::Style;
using report::TextElement;

// The note's columns are text fields, so amounts go through this mask before they reach the
// report; the total uses it too and lines up with them.
const QString kNoteMask = QStringLiteral("# ### ##0.00");

// An invalid date prints as nothing.
QString dmy(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

Style font(qreal size, bool bold = false, Qt::Alignment align = Qt::AlignLeft) {
    Style s;
    s.size = size;
    s.bold = bold;
    s.align = align;
    return s;
}

} // namespace

// Reads one printed line per invoice and payment date into plain rows, in a read-only transaction
// of its own that is over before any layout starts. Result rows that agree in all seven grouping
// columns fold into one line with their amounts added, so a new descriptive column must go into
// both the select list and the GROUP BY.
QList<NoteRow> ReadNoteRows(fb::Database& db, InterestSide side, const QDate& date, int contractor,
                            const QString& number) {
    QList<NoteRow> rows;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("SELECT DATA,DATA_FAKTURY,NUMFAK,TERMIN,DNI_ZWLOKI,DATA_ZAPL,NR_NOTY,"
                                    "SUM(WARTOSC) As WARTOSC,SUM(ZAPLATA) As ZAPLATA,SUM(ODSETKI) As Odsetki "
                                    "FROM ") +
                     InterestTable(side) +
                     QStringLiteral(" WHERE DATA=:xData and NR_NOTY=:N AND KOD=:K GROUP BY 1,2,3,4,5,6,7 "
                                    "Order by DATA_FAKTURY,NUMFAK,DATA_ZAPL"));
            fb::bind(q, {{QStringLiteral("xData"), date},
                         {QStringLiteral("N"), number},
                         {QStringLiteral("K"), contractor}});
            // Field indexes count from 0 while the GROUP BY positions count from 1: DATA is field
            // 0 and NR_NOTY field 6, neither copied because the caller already has both.
            // Reordering the select list shifts these numbers.
            for (q.open(); !q.eof(); q.next()) {
                NoteRow r;
                r.invoiceDate = q.field(1).toDate();
                r.invoice = q.field(2).toString().trimmed();
                r.due = q.field(3).toDate();
                r.days = static_cast<int>(q.field(4).toInt());
                r.paidOn = q.field(5).toDate();
                r.value = DecimalOrZero(q.field(7));
                r.paid = DecimalOrZero(q.field(8));
                r.interest = DecimalOrZero(q.field(9));
                rows << r;
            }
            q.close();
        },
        fb::ReadOnlyOptions());
    return rows;
}

// Takes the first piece of the wording and collapses runs of spaces in it.
QString NoteTotalInWords(const core::Decimal& total) {
    return QStringLiteral("Słownie: ") + core::AmountInWords(150, total).value(0).simplified();
}

// Fills the text source and the total first, then lays out the bands from top to bottom. The
// letter is only read here; its texts go into labels and rich text, while the invoice lines come
// from the source.
Tqr_NotyOds::Tqr_NotyOds(const QList<NoteRow>& rows, const NoteLetter& l) {
    title = QStringLiteral("Nota ") + l.number;
    // The order here is the order of the values in each addRow below; a field added or moved in
    // one place must be changed in the other as well.
    const QStringList fields{QStringLiteral("DATA_FAKTURY"), QStringLiteral("NUMFAK"),
                             QStringLiteral("WARTOSC"),      QStringLiteral("ZAPLATA"),
                             QStringLiteral("TERMIN"),       QStringLiteral("DATA_ZAPL"),
                             QStringLiteral("DNI_ZWLOKI"),   QStringLiteral("ODSETKI")};
    for (const QString& f : fields)
        source_.addField(f, FieldType::Text);
    for (const NoteRow& r : rows) {
        // The total is added up from the decimal amounts, because the source holds only formatted
        // text. With no rows it keeps its starting value.
        total_ = AddDecimals(total_, r.interest);
        source_.addRow({dmy(r.invoiceDate), r.invoice, data::formatNumber(r.value, kNoteMask).trimmed(),
                        data::formatNumber(r.paid, kNoteMask).trimmed(), core::FormatDateDMY(r.due),
                        core::FormatDateDMY(r.paidOn), QString::number(r.days),
                        data::formatNumber(r.interest, kNoteMask).trimmed()});
    }
    // The report is given a pointer to its own member, so the rows stay in place for as long as
    // the report exists.
    setDataSource(&source_);

    const qreal pw = printableWidth();
    const qreal lh = 12;
    pageHeader().height = lh;
    pageHeader().addSystem(TextElement::Source::PageNumber, QStringLiteral("Strona: "), QRectF(0, 0, pw, lh),
                           font(8, false, Qt::AlignRight));

    // Sender and addressee side by side, then the note's number and date.
    Band& t = titleBand();
    t.stretch = true;
    t.addLabel(QStringLiteral("NADAWCA"), QRectF(0, 0, pw / 2, lh), font(8, true));
    // Ten units narrower than its half of the page, which keeps the stamp clear of the addressee
    // column.
    if (!l.stampHtml.isEmpty()) t.addRichText(l.stampHtml, QRectF(0, lh, pw / 2 - 10, 70));
    const qreal ax = pw / 2;
    qreal y = 0;
    t.addLabel(QStringLiteral("ADRESAT"), QRectF(ax, y, pw / 2, lh), font(8, true));
    // Each "y += lh" moves down one line before drawing. The NIP label that follows uses y
    // unchanged, so it stands on the same line as the code, in the right half of the column.
    t.addLabel(QStringLiteral("Kod:") + QString::number(l.kod), QRectF(ax, y += lh, pw / 4, lh), font(8));
    t.addLabel(QStringLiteral("NIP:") + l.nip, QRectF(ax + pw / 4, y, pw / 4, lh), font(8));
    t.addLabel(l.nazwa, QRectF(ax, y += lh, pw / 2, lh), font(8, true));
    t.addLabel(l.nazwa2, QRectF(ax, y += lh, pw / 2, lh), font(8));
    t.addLabel(QStringLiteral("Adres:") + l.postalLine, QRectF(ax, y += lh, pw / 2, lh), font(8));
    t.addLabel(l.streetLine, QRectF(ax + 30, y += lh, pw / 2 - 30, lh), font(8));
    // The addressee block ends with y at 60, so two more lines would give 84; the minimum of 90
    // wins and puts the heading below the stamp, whose box reaches from 12 to 82.
    y = std::max(y + 2 * lh, qreal(90));
    t.addLabel(QStringLiteral("NOTA ODSETKOWA Nr") + l.number, QRectF(0, y, pw, 18),
               font(12, true, Qt::AlignHCenter));
    t.addLabel(QStringLiteral("Z DNIA:") + dmy(l.date), QRectF(0, y += 20, pw, lh),
               font(9, true, Qt::AlignHCenter));
    // With the heading at 90 and the date line at 110, the band is 126 high.
    t.height = y + lh + 4;
    // The child band is added only when there is a header text, so a note without one has no blank
    // strip above the table.
    if (!l.headerHtml.isEmpty()) {
        Band& header = t.addChild(44);
        header.stretch = true;
        header.addRichText(l.headerHtml, QRectF(0, 0, pw, 40));
    }

    // The table: invoice date and number under one heading, then the amounts.
    struct Col {
        // Must be a name from the source's field list, as the detail band looks its value up by
        // it.
        const char* field;
        const char* top;
        const char* bottom;
        qreal width; // hundredths of the printable width
        bool right;
    };
    // The widths add up to 99, so the table ends just inside the right margin. An empty top
    // caption means no label in the upper heading line.
    std::vector<Col> cols{{"DATA_FAKTURY", "F A K T U R  A", "DATA", 11, false},
                          {"NUMFAK", "", "NUMER", 18, false},
                          {"WARTOSC", "", "WARTOŚĆ", 13, true},
                          {"ZAPLATA", "KWOTA", "ZAPŁATY", 13, true},
                          {"TERMIN", "TERMIN", "ZAPŁATY", 11, false},
                          {"DATA_ZAPL", "DATA", "ZAPŁATY", 11, false},
                          {"DNI_ZWLOKI", "ILOŚĆ DNI", "ZWŁOKI", 9, true},
                          {"ODSETKI", "", "ODSETKI", 13, true}};
    Band& h = columnHeader();
    h.height = 2 * lh + 4;
    Band& d = detail();
    d.height = lh;
    qreal x = 0;
    qreal interestLeft = 0, interestWidth = 0, numberLeft = 0;
    for (const Col& c : cols) {
        const qreal w = c.width * pw / 100;
        const QString f = QString::fromUtf8(c.field);
        const Qt::Alignment align = c.right ? Qt::AlignRight : Qt::AlignLeft;
        // The invoice heading is drawn twice as wide as its own column and runs on over the number
        // column, which has no top caption to collide with.
        if (*c.top)
            h.addLabel(QString::fromUtf8(c.top), QRectF(x, 1, f == u"DATA_FAKTURY" ? 2 * w : w, lh),
                       font(8, true, align));
        h.addLabel(QString::fromUtf8(c.bottom), QRectF(x, lh + 1, w, lh), font(8, true, align));
        // Two units are left free on the right so that neighbouring values do not touch.
        d.addField(f, QRectF(x, 0, w - 2, lh), {}, font(8, false, align));
        // Remembers where the interest and number columns fall, so the total and its caption in
        // the summary follow the table when widths change.
        if (f == u"ODSETKI") interestLeft = x, interestWidth = w - 2;
        if (f == u"NUMFAK") numberLeft = x;
        x += w;
    }
    // After the loop x is the right edge of the last column, so the rules here and in the summary
    // are as long as the table.
    h.addLine(QRectF(0, 2 * lh + 3, x, 0));

    // The total in figures and words around the closing text.
    Band& s = summary();
    s.stretch = true;
    s.addLine(QRectF(0, 1, x, 0));
    // The 18 repeats the width of the NUMFAK column above; change the two together.
    s.addLabel(QStringLiteral("RAZEM:"), QRectF(numberLeft, 3, 18 * pw / 100, lh), font(8, true));
    s.addLabel(data::formatNumber(total_, kNoteMask).trimmed(), QRectF(interestLeft, 3, interestWidth, lh),
               font(8, true, Qt::AlignRight));
    // The words start at 27 without a closing text, or at 71 after one (27 + 44). The band height
    // is taken from the final position, 39 or 83.
    qreal sy = 3 + 2 * lh;
    if (!l.closingHtml.isEmpty()) {
        s.addRichText(l.closingHtml, QRectF(0, sy, pw, 40));
        sy += 44;
    }
    s.addLabel(NoteTotalInWords(total_), QRectF(0, sy, pw, lh), font(8));
    s.height = sy + lh;
}

// Builds the where clause shared by both summary queries. Issued keeps only numbered rows, and a
// null NR_NOTY fails the comparison too; Proposed takes every row of the date, numbered or not.
// The caller binds :xData and the filter's own parameters.
QString SummaryRowCondition(TdmNotyOdsetkowe::SummaryKind kind, const data::FieldFilter& filter) {
    QString c = kind == TdmNotyOdsetkowe::SummaryKind::Issued
                    ? QStringLiteral("Where DATA=:xData and nr_noty<>''")
                    : QStringLiteral("Where DATA=:xData");
    // The brackets keep an "or" inside the filter from escaping the date: "DATA=:xData And (a or
    // b)" stays within one date, while without them b would match rows of other dates.
    if (!filter.condition.trimmed().isEmpty()) c += QStringLiteral(" And (") + filter.condition + u')';
    return c;
}

// The date comes from the first row read, so a summary without rows has a title with no date at
// its end.
QString SummaryTitle(TdmNotyOdsetkowe::SummaryKind kind, const QDate& firstRowDate) {
    return (kind == TdmNotyOdsetkowe::SummaryKind::Issued
                ? QStringLiteral("Zestawienie wystawionych not odsetkowych na dzień ")
                : QStringLiteral("Zestawienie proponowanych not odsetkowych na dzień ")) +
           (firstRowDate.isValid() ? core::FormatDateDMY(firstRowDate) : QString());
}

// Copies the whole dataset into the report's own source before laying anything out, so the caller
// may close the dataset once the constructor returns. The cursor is left past the last row.
TfmQrNotyProp::TfmQrNotyProp(data::DataSet& rows, TdmNotyOdsetkowe::SummaryLayout layout,
                             const QString& titleText, const QString& companyName) {
    title = titleText;
    // The lists name only columns the matching query returns: the per-contractor sums have no
    // invoice columns and no WART_KOR.
    const bool sums = layout == TdmNotyOdsetkowe::SummaryLayout::PerContractor;
    const QStringList texts =
        sums ? QStringList{QStringLiteral("KOD"), QStringLiteral("NAZWA"), QStringLiteral("NR_NOTY")}
             : QStringList{QStringLiteral("KOD"),       QStringLiteral("NAZWA"),
                           QStringLiteral("NR_NOTY"),   QStringLiteral("DATA_FAKTURY"),
                           QStringLiteral("NUMFAK"),    QStringLiteral("TERMIN"),
                           QStringLiteral("DATA_ZAPL"), QStringLiteral("DNI_ZWLOKI")};
    const QStringList amounts =
        sums ? QStringList{QStringLiteral("WARTOSC"), QStringLiteral("ZAPLATA"), QStringLiteral("ODSETKI")}
             : QStringList{QStringLiteral("WARTOSC"), QStringLiteral("ZAPLATA"), QStringLiteral("ODSETKI"),
                           QStringLiteral("WART_KOR")};
    for (const QString& f : texts)
        source_.addField(f, FieldType::Text);
    // Amounts are numbers here, unlike in the note, because the bands total them with SUM
    // expressions and apply the masks themselves.
    for (const QString& f : amounts)
        source_.addField(f, FieldType::Number);
    // A closed dataset gives a report with headings and no rows.
    if (rows.active()) {
        for (rows.first(); !rows.eof(); rows.next()) {
            // Values are appended in the order the fields were added, texts first and then
            // amounts.
            std::vector<fb::Value> v;
            for (const QString& f : texts) {
                const fb::Value& value = rows.value(f);
                if (f == u"DATA_FAKTURY")
                    v.emplace_back(dmy(value.toDate()));
                else if (f == u"TERMIN" || f == u"DATA_ZAPL")
                    v.emplace_back(core::FormatDateDMY(value.toDate()));
                else
                    v.emplace_back(value.isNull() ? QString() : value.toString().trimmed());
            }
            for (const QString& f : amounts)
                v.emplace_back(DecimalOrZero(rows.value(f)));
            source_.addRow(std::move(v));
        }
    }
    setDataSource(&source_);
    if (sums)
        perContractor(titleText, companyName);
    else
        byInvoice(titleText, companyName);
}

// Shared by both layouts. It measures the printable width when called, so the page orientation
// must be settled beforehand.
void TfmQrNotyProp::pageHeading(const QString& titleText, const QString& companyName) {
    const qreal pw = printableWidth();
    Band& ph = pageHeader();
    ph.height = 14;
    ph.addLabel(companyName, QRectF(0, 0, pw / 2, 12), font(8, true));
    ph.addSystem(TextElement::Source::PageNumber, QStringLiteral("Strona: "), QRectF(pw / 2, 0, pw / 4, 12),
                 font(8));
    ph.addSystem(TextElement::Source::PrintDateTime, QStringLiteral("Druk dn. "),
                 QRectF(3 * pw / 4, 0, pw / 4, 12), font(8, false, Qt::AlignRight));
    Band& t = titleBand();
    t.height = 22;
    t.addLabel(titleText, QRectF(0, 2, pw, 16), font(11, true, Qt::AlignHCenter));
}

// One line per result row, grouped by contractor and note number, with paid and interest totals
// under each group and a grand total of interest at the end.
void TfmQrNotyProp::byInvoice(const QString& titleText, const QString& companyName) {
    // Set before pageHeading and pw, since both take their widths from the page; later, the
    // columns would be sized for portrait.
    page.orientation = QPageLayout::Landscape;
    pageHeading(titleText, companyName);
    const qreal pw = printableWidth();
    const qreal lh = 12;
    struct Col {
        const char* field;
        const char* caption;
        qreal width; // hundredths
        const char* mask;
    };
    // The widths add up to 98. A null mask marks a column printed as the text prepared in the
    // constructor.
    const std::vector<Col> cols{{"DATA_FAKTURY", "Data faktury", 10, nullptr},
                                {"NUMFAK", "Numer faktury", 16, nullptr},
                                {"WARTOSC", "Wartość", 11, "### ### ##0.00"},
                                {"ZAPLATA", "Zapłata", 11, "### ### ##0.00"},
                                {"TERMIN", "Term.zapł", 10, nullptr},
                                {"DATA_ZAPL", "Data zapłaty", 10, nullptr},
                                {"DNI_ZWLOKI", "Dni zwłoki", 8, nullptr},
                                {"ODSETKI", "Odsetki", 11, "## ### ##0.00"},
                                {"WART_KOR", "Wart.korekty", 11, "### ### ##0.00"}};
    Band& h = columnHeader();
    h.height = lh + 4;
    Band& d = detail();
    d.height = lh;
    // The group changes whenever KOD or NR_NOTY does, so the rows must arrive sorted by these two,
    // as PrintSummary's query orders them. A contractor with two notes gets two groups, and rows
    // not on a note form another.
    report::Group& g = addGroup({QStringLiteral("KOD"), QStringLiteral("NR_NOTY")});
    g.header.height = lh + 2;
    g.header.addField(QStringLiteral("NAZWA"), QRectF(0, 1, pw / 2, lh), {}, font(8, true));
    g.header.addField(QStringLiteral("NR_NOTY"), QRectF(pw / 2, 1, pw / 5, lh), {}, font(8, true));
    g.header.addField(QStringLiteral("KOD"), QRectF(pw * 0.7, 1, pw / 10, lh), {}, font(8, true));
    g.footer.height = lh + 4;
    g.footer.addLabel(QStringLiteral("Razem"), QRectF(0, 2, pw / 5, lh), font(8, true));
    Band& s = summary();
    s.height = lh + 6;
    s.addLabel(QStringLiteral("Podsumowanie"), QRectF(0, 3, pw / 5, lh), font(8, true));
    qreal x = 0;
    for (const Col& c : cols) {
        const qreal w = c.width * pw / 100;
        const QString f = QString::fromUtf8(c.field);
        // The days have no mask but are still a number, so they are aligned right like the
        // amounts.
        const Qt::Alignment align = c.mask || f == u"DNI_ZWLOKI" ? Qt::AlignRight : Qt::AlignLeft;
        const QString mask = c.mask ? QString::fromUtf8(c.mask) : QString();
        h.addLabel(QString::fromUtf8(c.caption), QRectF(x, 2, w - 2, lh), font(8, true, align));
        d.addField(f, QRectF(x, 0, w - 2, lh), mask, font(8, false, align));
        // WARTOSC gets no total: an invoice of 1000 paid in two parts has two rows here, and a sum
        // would show 2000.
        if (f == u"ODSETKI" || f == u"ZAPLATA")
            g.footer.addExpression(QStringLiteral("SUM(") + f + u')', QRectF(x, 2, w - 2, lh), mask,
                                   font(8, true, align));
        if (f == u"ODSETKI")
            s.addExpression(QStringLiteral("SUM(ODSETKI)"), QRectF(x, 3, w - 2, lh), mask,
                            font(8, true, align));
        x += w;
    }
    h.addLine(QRectF(0, lh + 3, x, 0));
}

// One line for each row of PerContractorSumsSql, in portrait and without groups. A contractor with
// two notes has two lines, told apart by NR_NOTY. The column widths add up to 100.
void TfmQrNotyProp::perContractor(const QString& titleText, const QString& companyName) {
    pageHeading(titleText, companyName);
    const qreal pw = printableWidth();
    const qreal lh = 12;
    const QString mask = QStringLiteral("### ### ##0.00");
    struct Col {
        const char* field;
        const char* caption;
        qreal width;
        bool amount;
    };
    const std::vector<Col> cols{{"KOD", "KOD", 9, false},          {"NAZWA", "Nazwa kontrahenta", 37, false},
                                {"NR_NOTY", "NR_NOTY", 12, false}, {"WARTOSC", "Wartość", 14, true},
                                {"ZAPLATA", "Zapłata", 14, true},  {"ODSETKI", "Odsetki", 14, true}};
    Band& h = columnHeader();
    h.height = lh + 4;
    Band& d = detail();
    d.height = lh;
    Band& s = summary();
    s.height = lh + 6;
    s.addLabel(QStringLiteral("Razem"), QRectF(0, 3, pw / 5, lh), font(8, true));
    qreal x = 0;
    for (const Col& c : cols) {
        const qreal w = c.width * pw / 100;
        const QString f = QString::fromUtf8(c.field);
        const Qt::Alignment align = c.amount ? Qt::AlignRight : Qt::AlignLeft;
        h.addLabel(QString::fromUtf8(c.caption), QRectF(x, 2, w - 2, lh), font(8, true, align));
        d.addField(f, QRectF(x, 0, w - 2, lh), c.amount ? mask : QString(), font(8, false, align));
        // WARTOSC is left without a total here as well: an invoice whose payments are spread over
        // two notes carries its full value in both lines.
        if (f == u"ODSETKI" || f == u"ZAPLATA")
            s.addExpression(QStringLiteral("SUM(") + f + u')', QRectF(x, 3, w - 2, lh), mask,
                            font(8, true, align));
        x += w;
    }
    h.addLine(QRectF(0, lh + 3, x, 0));
}

// Gathers the letter's data, reads the rows and hands the finished report to the preview. As a
// side effect the printed contractor stays the chosen one in the globals.
bool TdmNotyOdsetkowe::PrintNote(int kod, const QString& number) {
    // A number made only of spaces is refused too, before anything is read or changed.
    if (number.trimmed().isEmpty()) {
        core::interaction().message(QStringLiteral("Należy wybrać fakture z notą!"), QStringLiteral("UWAGA"),
                                    core::MsgIcon::Warning);
        return false;
    }
    fb::Database& db = dm_.IBDatabaseZORV();
    const contractor::ContractorInfo k = contractor::ReadContractor(db, kod);
    NoteLetter l;
    l.number = number.trimmed();
    l.date = core::g().InterestCalculationDate;
    l.kod = kod;
    l.nip = k.nip;
    l.nazwa = k.nazwa;
    l.nazwa2 = k.nazwa2;
    // Set before the address lines are asked for: that call receives only the two strings to fill,
    // not the contractor.
    core::g().ChosenContractorCode = kod;
    core::ContractorAddressLines(l.streetLine, l.postalLine);
    l.stampHtml = TemplateHtml(db, kNoteStampTemplate);
    // Without a stamp template the sender block is built from the company's data instead.
    if (l.stampHtml.isEmpty()) l.stampHtml = CompanySenderHtml();
    OpenRates();
    l.headerHtml = TemplateHtml(db, kNoteHeaderTemplate);
    l.closingHtml = TemplateHtml(db, kNoteClosingTemplate);
    // The rows are looked up by the trimmed number, the same text the heading prints. The list is
    // complete before the report is built, so the preview needs no open transaction.
    Tqr_NotyOds report(ReadNoteRows(db, CurrentInterestSide(), InterestDateOrZero(), kod, l.number), l);
    report::showPreview(report);
    return true;
}

// Both layouts share one condition and differ only in the query. All reading is done in one
// read-only transaction that ends before the preview appears.
void TdmNotyOdsetkowe::PrintSummary(SummaryKind kind, SummaryLayout layout) {
    const InterestSide side = CurrentInterestSide();
    const QString condition = SummaryRowCondition(kind, NotesFilter);
    fb::Database& db = dm_.IBDatabaseZORV();
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    tr.start();
    data::DataSet rows;
    rows.setDatabase(&db, &tr);
    // The plain query sorts by contractor and note first because the report's groups rely on it,
    // then by invoice and payment date within a group.
    if (layout == SummaryLayout::PerContractor)
        rows.setSql(PerContractorSumsSql(side, condition));
    else
        rows.setSql(QStringLiteral("Select * from ") + InterestTable(side) + u' ' + condition +
                    QStringLiteral(" ORDER by kod,NR_NOTY,DATA_FAKTURY,NUMFAK,DATA_ZAPL"));
    rows.setParam(QStringLiteral("xData"), InterestDateOrZero());
    // The same test as in SummaryRowCondition: the filter's parameters are in the SQL only when
    // its condition was added, so they are bound only then.
    if (!NotesFilter.condition.trimmed().isEmpty()) data::bind(rows, NotesFilter.params);
    rows.open();
    rows.first();
    // Taken from the data for the title; an empty result gives an invalid date, which SummaryTitle
    // leaves out.
    const QDate first = rows.isEmpty() ? QDate() : rows.value(QStringLiteral("DATA")).toDate();
    // The constructor walks the open dataset, so it has to run before the close and the end of the
    // transaction below.
    TfmQrNotyProp report(rows, layout, SummaryTitle(kind, first), core::ParamStore().CompanyName());
    rows.close();
    tr.end();
    report::showPreview(report);
}

} // namespace receivables
