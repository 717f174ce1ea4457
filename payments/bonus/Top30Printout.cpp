/*
 * Turns one customer's work-file rows into a printable A4 portrait report with a title, a customer
 * line, a table and a totals line. MakeBonusReport() constructs the report, whose constructor
 * copies the rows into an in-memory source and then lays out the bands. The two halves meet only
 * through field names: a column laid out must name a field that fill() has added. Rows go in as
 * they arrive, so the caller decides their order.
 */
#include "payments/bonus/Top30Printout.h"

#include "platform/report/DataSource.h"
#include "platform/report/StandardPageHeader.h"

namespace payments::bonus {

namespace {

using report::FieldType;
using report::Style;
using report::TextElement;

const QString kAmountMask = QStringLiteral("### ### ##0.00");
// A mask for the report's fields, not a QDate format: the title's dates are formatted separately
// with "dd.MM.yyyy", since in Qt a lowercase mm means minutes.
const QString kDateMask = QStringLiteral("dd.mm.yyyy");

class BonusReport : public report::Report {
public:
    // The customer's code, name and number come from the first row, so all rows must belong to one
    // customer. With no rows the code stays 0 and the name empty. The page is set up before
    // layOut() asks for printableWidth().
    BonusReport(const std::vector<WorkRow>& rows, const PrintRequest& r) : r_(r) {
        name = QStringLiteral("TfmQrWydrTop30");
        title = name;
        page.size = QPageSize::A4;
        page.orientation = QPageLayout::Portrait;
        page.marginsMm = QMarginsF(8, 8, 8, 8);
        if (!rows.empty()) {
            code_ = rows.front().code;
            customer_ = rows.front().name.trimmed();
            number_ = rows.front().contractorNumber;
        }
        fill(rows);
        setDataSource(&source_);
        layOut();
    }

private:
    void fill(const std::vector<WorkRow>& rows);
    void layOut();

    PrintRequest r_;
    int code_ = 0, number_ = 0;
    QString customer_;
    // The report is given a pointer to this source, so it is a member and lives as long as the
    // report does.
    report::MemoryDataSource source_;
};

void BonusReport::fill(const std::vector<WorkRow>& rows) {
    const QList<std::pair<const char*, FieldType>> fields{
        {"NR_FAKTURY", FieldType::Text},    {"NETTO", FieldType::Number},   {"DATA_FA", FieldType::Date},
        {"TERM_ZAPL", FieldType::Date},     {"DATA_ZAPL", FieldType::Date}, {"DNI_PRZED", FieldType::Integer},
        {"DNI_ZWLOKI", FieldType::Integer}, {"ZAPLATA", FieldType::Number}, {"KWOTA_BON", FieldType::Number}};
    for (const auto& [n, t] : fields)
        source_.addField(QString::fromLatin1(n), t);
    // The values must follow the order of the fields added above, because they carry no names. A
    // paidOn that is not valid is passed as a null value instead of an invalid date.
    for (const WorkRow& w : rows)
        source_.addRow({w.number, w.net, w.invoiceDate, w.due,
                        w.paidOn.isValid() ? fb::Value(w.paidOn) : fb::Value(), w.daysBefore, w.daysLate,
                        w.paid, w.bonus});
}

void BonusReport::layOut() {
    const qreal pw = printableWidth();
    const qreal lh = 11;
    Style plain;
    plain.size = 7;
    Style bold = plain;
    bold.bold = true;
    Style right = plain;
    right.align = Qt::AlignRight;
    Style boldRight = bold;
    boldRight.align = Qt::AlignRight;
    // Captions in a smaller face, so that each fits its column.
    Style caption = bold;
    caption.size = 6;
    Style captionRight = caption;
    captionRight.align = Qt::AlignRight;

    pageHeader().height = 14;
    report::StandardPageHeader{.dateAt = QRectF(0, 1, pw / 4, 12),
                               .dateStyle = plain,
                               .firm = r_.companyName,
                               .firmAt = QRectF(pw / 4, 1, pw / 2, 12),
                               .firmStyle = plain,
                               .pageAt = QRectF(3 * pw / 4, 1, pw / 4, 12),
                               .pageStyle = right,
                               .pagePrefix = QStringLiteral("Strona nr. ")}
        .addTo(pageHeader());

    Style t = bold;
    t.size = 11;
    t.align = Qt::AlignHCenter;
    const auto dmy = [](const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); };
    titleBand().height = 18;
    titleBand().addLabel(QStringLiteral("ANALIZA ZA OKRES:") + dmy(r_.from) + QStringLiteral(" - ") +
                             dmy(r_.to),
                         QRectF(0, 0, pw, 14), t);

    // The customer, then the captions of the columns.
    QString who = QString::number(code_) + u' ' + customer_;
    if (r_.extended) who += QStringLiteral("   Kod centralny:") + QString::number(number_);
    columnHeader().addLabel(who, QRectF(0, 1, pw, lh), bold);
    // The amount flag only chooses right alignment. The two day-count columns set it too, yet they
    // have no mask and get no total.
    struct Column {
        QString caption, field;
        qreal width;
        bool amount;
        QString mask;
    };
    const QList<Column> cols{
        {QStringLiteral("NR_FAKTURY"), QStringLiteral("NR_FAKTURY"), 80, false, {}},
        {QStringLiteral("NETTO"), QStringLiteral("NETTO"), 56, true, kAmountMask},
        {QStringLiteral("DATA FAKT"), QStringLiteral("DATA_FA"), 56, false, kDateMask},
        {QStringLiteral("TERM ZAPL"), QStringLiteral("TERM_ZAPL"), 56, false, kDateMask},
        {QStringLiteral("DATA ZAPL"), QStringLiteral("DATA_ZAPL"), 56, false, kDateMask},
        {QStringLiteral("DNI P"), QStringLiteral("DNI_PRZED"), 28, true, {}},
        {QStringLiteral("DNI ZWLOKI"), QStringLiteral("DNI_ZWLOKI"), 60, true, {}},
        {QStringLiteral("ZAPŁATA"), QStringLiteral("ZAPLATA"), 56, true, kAmountMask},
        {QStringLiteral("Kwota do bonusa"), QStringLiteral("KWOTA_BON"), 86, true, kAmountMask}};
    // Each column starts 2 units after the previous one ends: the first at 0, NETTO at 82, DATA_FA
    // at 140. The last one ends at 550, so a wider column pushes everything after it to the right.
    qreal x = 0;
    detail().height = lh;
    summary().height = lh + 4;
    summary().addLabel(QStringLiteral("RAZEM"), QRectF(0, 2, 80, lh), bold);
    for (const Column& c : cols) {
        columnHeader().addLabel(c.caption, QRectF(x, lh + 2, c.width, lh), c.amount ? captionRight : caption);
        detail().addField(c.field, QRectF(x, 0, c.width, lh), c.mask, c.amount ? right : plain);
        // Totals are made for these three fields only. "RAZEM" takes the 80 units of the invoice
        // number column, which has no total to collide with.
        if (c.field == u"NETTO" || c.field == u"ZAPLATA" || c.field == u"KWOTA_BON")
            summary().addExpression(QStringLiteral("Sum(") + c.field + u')', QRectF(x, 2, c.width, lh),
                                    kAmountMask, boldRight, TextElement::Accumulation::Running);
        x += c.width + 2;
    }
    // Room for two lines: the customer from 1 to 12 and the captions from 13 to 24, within a
    // height of 26.
    columnHeader().height = 2 * lh + 4;
}

} // namespace

std::unique_ptr<report::Report> MakeBonusReport(const std::vector<WorkRow>& rows, const PrintRequest& r) {
    return std::make_unique<BonusReport>(rows, r);
}

} // namespace payments::bonus
