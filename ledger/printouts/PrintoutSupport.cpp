/*
 * Carries statement rows from the database into a report and supplies the pieces the printouts
 * share. ReadRows copies a whole result into a Rows value, whose lookups by name turn absent or
 * NULL values into empty ones, and FillSource hands it to the report's data source. Rows relies on
 * its names, types and row widths staying in step. The remaining functions format values, place
 * header parts and turn exceptions into messages.
 */
#include "ledger/printouts/PrintoutSupport.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "base/types/Win1250.h"
#include "core/db/dBazaFB.h"
#include "core/texts/PrintoutCaptions.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/report/Expression.h"
#include "platform/report/Mask.h"
#include "platform/report/StandardPageHeader.h"
#include "platform/rtf/Rtf.h"

#include <QTextDocument>

namespace ledger::printouts {

using report::TextElement;

// The work's own answer is passed through, and false after a caught exception. Something thrown
// that is none of the three kinds still reaches the caller.
bool Shielded(const std::function<bool()>& work) {
    try {
        return work();
    } catch (const fb::Error& e) {
        core::interaction().message(e.text(), {}, core::MsgIcon::Error);
    } catch (const report::ReportError& e) {
        core::interaction().message(e.text(), {}, core::MsgIcon::Error);
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromUtf8(e.what()), {}, core::MsgIcon::Error);
    }
    return false;
}

// The first match wins, so of two fields with the same name in a query only the earlier can be
// reached by name.
int Rows::index(const QString& name) const {
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

const fb::Value& Rows::at(size_t row, const QString& name) const {
    // Static because a reference to it is returned; it also serves a row number past the end.
    static const fb::Value none;
    const int i = index(name);
    if (i < 0 || row >= rows.size()) return none;
    // This reference points into the row itself, so do not keep it across addField, which may move
    // the row's values.
    return rows[row][static_cast<size_t>(i)];
}

QString Rows::text(size_t row, const QString& name) const {
    const fb::Value& v = at(row, name);
    return v.isNull() ? QString() : v.toString().trimmed();
}

core::Money Rows::money(size_t row, const QString& name) const {
    const fb::Value& v = at(row, name);
    return v.isNull() ? core::Money() : v.toMoney();
}

// NULL, an absent field and a stored 0 all come out as 0; use at() where the difference matters.
int Rows::integer(size_t row, const QString& name) const {
    const fb::Value& v = at(row, name);
    return v.isNull() ? 0 : static_cast<int>(v.toInt());
}

// For a field already present the given type is ignored. Otherwise name, type and one NULL per row
// are added together, which keeps the index valid in every row.
int Rows::addField(const QString& name, report::FieldType type) {
    const int at = index(name);
    if (at >= 0) return at;
    names << name;
    types.push_back(type);
    for (auto& r : rows)
        r.emplace_back();
    return static_cast<int>(names.size() - 1);
}

Rows ReadRows(fb::Database& db, const QString& sql, const fb::Params& params) {
    Rows out;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(sql);
            fb::bind(q, params);
            q.open();
            // Fields are recorded even when no row follows, so an empty result still has its
            // columns.
            for (int i = 0; i < q.fieldCount(); ++i) {
                out.names << q.fieldInfo(i).name;
                out.types.push_back(report::QueryDataSource::typeOf(fb::columnKind(q.fieldInfo(i))));
            }
            for (; !q.eof(); q.next())
                out.rows.push_back(q.row());
            q.close();
        },
        fb::ReadOnlyOptions());
    return out;
}

void FillSource(report::MemoryDataSource& source, const Rows& rows) {
    for (qsizetype i = 0; i < rows.names.size(); ++i)
        source.addField(rows.names[i], rows.types[static_cast<size_t>(i)]);
    for (const auto& r : rows.rows)
        source.addRow(r);
}

QString TemplateHtml(core::TdmBazaFB& dm, int number) {
    QString stored;
    dm.ReadText(number, stored);
    if (stored.trimmed().isEmpty()) return {};
    QTextDocument doc;
    // The RTF reader works on bytes, so the text is first turned back into its Windows-1250 form.
    // What cannot be read as RTF is shown as plain text.
    if (!rtf::ReadRtf(core::encodeWin1250(stored), doc)) doc.setPlainText(stored);
    return doc.toHtml();
}

void AddPageHeader(report::Report& r, const QString& firmLine) {
    const qreal pw = r.printableWidth();
    report::Band& ph = r.pageHeader();
    ph.height = 16;
    report::StandardPageHeader{.dateAt = QRectF(0, 0, pw * 0.25, 12),
                               .dateStyle = font(7),
                               .firm = firmLine,
                               .firmAt = QRectF(pw * 0.25, 0, pw * 0.55, 12),
                               .firmStyle = font(8, true),
                               .pageAt = QRectF(pw * 0.8, 0, pw * 0.2, 12),
                               .pageStyle = font(7, false, Qt::AlignRight)}
        .addTo(ph);
    AddProgramSignature(ph, pw, 12);
    // Raised after the signature, which ends at 21, to make room for it and for the rule at 22.
    ph.height = 24;
    ph.addLine(QRectF(0, 22, pw, 0), 0.5);
}

void AddProgramSignature(report::Band& band, qreal pw, qreal y) {
    band.addLabel(core::ProgramSignature(), QRectF(pw * 0.6, y, pw * 0.4, 9), font(6, false, Qt::AlignRight));
}

void AddFinancialYearCaption(report::Band& band, qreal pw, qreal y, int mode) {
    band.addLabel(core::FinancialYearCaption(mode), QRectF(0, y, pw, 11), font(8, false, Qt::AlignHCenter));
}

QString Amount(const core::Money& m, const QString& mask) {
    return report::formatValue(fb::Value(m), mask);
}

// A value that gives no valid date also prints as empty text.
QString Dmy(const fb::Value& v) {
    if (v.isNull()) return {};
    const QDate d = v.toDate();
    if (!d.isValid() || d == core::ZeroDate()) return {};
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace ledger::printouts
