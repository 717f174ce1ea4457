/*
 * Supplies the small conversions that receivables printouts have in common: text styles, HTML for
 * letters, field kinds and decimal arithmetic. The functions keep no state of their own; the
 * template reader needs a database, and the sender text comes from the global parameters.
 */
#include "receivables/PrintoutSupport.h"

#include "core/params/Param.h"
#include "platform/db/Database.h"
#include "platform/db/Statements.h"
#include "platform/db/Value.h"
#include "platform/rtf/Rtf.h"
#include "printing/text/TextTemplates.h"

#include <QTextDocument>
#include <algorithm>

namespace receivables {

TextStyles TextStylesOf(qreal size) {
    TextStyles s;
    s.plain.size = size;
    // The size must be set on the plain style first, because the other three are copied from it.
    s.bold = s.plain;
    s.bold.bold = true;
    s.right = s.plain;
    s.right.align = Qt::AlignRight;
    s.boldRight = s.right;
    s.boldRight.bold = true;
    return s;
}

QString TemplateHtml(fb::Database& db, int number) {
    QString text;
    bool found = false;
    fb::inOwnTransaction(
        db, [&](fb::Transaction& tr) { found = printing::ReadTemplate(db, tr, number, {}, text); });
    if (!found || text.trimmed().isEmpty()) return {};
    QTextDocument doc;
    if (!rtf::ReadRtf(text.toUtf8(), doc)) doc.setPlainText(text);
    return doc.toHtml();
}

QString CompanySenderHtml() {
    core::TParam& p = core::ParamStore();
    // The outer trim removes the space left over when the post code or the city is blank.
    const QString town = (p.CompanyPostCode().trimmed() + u' ' + p.CompanyCity().trimmed()).trimmed();
    const QString nip = p.CompanyNip().trimmed();
    // Blank parts are left out so that no empty line appears between breaks, and each line is
    // escaped because a name may hold characters such as & or <.
    QStringList lines;
    for (const QString& line : {p.CompanyName().trimmed(), p.CompanyStreet().trimmed(), town,
                                nip.isEmpty() ? QString() : QStringLiteral("NIP: ") + nip})
        if (!line.isEmpty()) lines << line.toHtmlEscaped();
    return lines.isEmpty() ? QString() : lines.join(QStringLiteral("<br>"));
}

report::FieldType ReportFieldType(data::FieldKind kind) {
    using report::FieldType;
    switch (kind) {
    case data::FieldKind::SmallInt:
    case data::FieldKind::Integer:
    case data::FieldKind::LargeInt:
        return FieldType::Integer;
    case data::FieldKind::Float:
    case data::FieldKind::Fixed:
        return FieldType::Number;
    case data::FieldKind::Date:
        return FieldType::Date;
    case data::FieldKind::DateTime:
        return FieldType::DateTime;
    default:
        return FieldType::Text;
    }
}

core::Decimal DecimalOrZero(const fb::Value& v) {
    return v.isNull() ? core::Decimal(0, 2) : v.toDecimal();
}

core::Decimal AddDecimals(const core::Decimal& a, const core::Decimal& b) {
    // Both operands are brought to the wider scale before their unscaled integers are added: 1.5
    // and 2.25 become 150 and 225 at scale 2, and 375 is 3.75.
    const int s = std::max(a.scale(), b.scale());
    return core::Decimal(a.rescaled(s).unscaled() + b.rescaled(s).unscaled(), s);
}

core::Decimal SubtractDecimals(const core::Decimal& a, const core::Decimal& b) {
    const int s = std::max(a.scale(), b.scale());
    return core::Decimal(a.rescaled(s).unscaled() - b.rescaled(s).unscaled(), s);
}

} // namespace receivables
