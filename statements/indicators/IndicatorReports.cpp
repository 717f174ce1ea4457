// The value printout and the rich-text reports of the indicators.
#include "statements/indicators/IndicatorReports.h"
#include "platform/report/PrintPort.h"

#include "base/interaction/Interaction.h"
#include "base/types/NumberMask.h"
#include "base/types/Win1250.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "core/params/IniFile.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/report/Expression.h"
#include "platform/report/StandardPageHeader.h"
#include "platform/rtf/Rtf.h"
#include "statements/engine/StatementPrintout.h"
#include "statements/indicators/Indicators.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace statements::indicators {

namespace {

using report::Band;
using report::Style;

const QString kMask = QStringLiteral("### ### ##0.00");

Style font(qreal size, bool bold = false, Qt::Alignment align = Qt::AlignLeft) {
    Style s;
    s.size = size;
    s.bold = bold;
    s.align = align;
    return s;
}

} // namespace

// The period is "YYYY.MM": for "2024.03" the month number is taken from position 5 and the year
// from the first four characters, giving the name of month 3, a point and 2024.
QString MonthTitle(const QString& groupCaption, const QString& period) {
    return groupCaption + QStringLiteral(" za miesiąc:") + core::MonthName(period.mid(5, 2).toInt()) + u'.' +
           period.left(4);
}

// Level 2 is indented by two blanks, levels 3 and 4 by three and level 5 by four. Any other level
// is returned unchanged.
QString IndentedId(int lp, const QString& id) {
    switch (TreeLevel(lp)) {
    case 2:
        return QStringLiteral("  ") + id;
    case 3:
    case 4:
        return QStringLiteral("   ") + id;
    case 5:
        return QStringLiteral("    ") + id;
    default:
        return id;
    }
}

bool PrintedBold(int lp) {
    // Bold when the second digit is 0: 10000 and 20100 are, 21000 is not. The lower bound is
    // tested first, which also guarantees that there is a second digit to look at.
    return lp >= 10000 && QString::number(lp).at(1) == u'0';
}

// Copies the rows into a source of its own and lays the report out over that copy, so printing
// does not move the data set. The report holds a pointer to source_, a member of the same object,
// so the object must stay alive and in place while its layout is in use.
TfmQrWydrWskFK::TfmQrWydrWskFK(data::DataSet& rows, const QStringList& amountFields, const QString& title,
                               const QString& company) {
    source_.addField(QStringLiteral("LP"), report::FieldType::Integer);
    source_.addField(QStringLiteral("ID"), report::FieldType::Text);
    source_.addField(QStringLiteral("OPIS"), report::FieldType::Text);
    for (const QString& f : amountFields)
        source_.addField(f, report::FieldType::Number);
    rows.fetchAll();
    for (int r = 0; r < rows.fetchedCount(); ++r) {
        std::vector<fb::Value> values;
        // The values must be added in the order in which the fields were declared above: LP, ID,
        // OPIS, then the amounts.
        values.push_back(rows.valueAt(r, rows.fieldIndex(QStringLiteral("LP"))));
        values.push_back(
            fb::Value(rows.valueAt(r, rows.fieldIndex(QStringLiteral("ID"))).toString().trimmed()));
        values.push_back(
            fb::Value(rows.valueAt(r, rows.fieldIndex(QStringLiteral("OPIS"))).toString().trimmed()));
        for (const QString& f : amountFields) {
            const int i = rows.fieldIndex(f);
            // A column the data set lacks still takes its place as an empty value; skipping it
            // would shift the amounts after it into the wrong columns.
            values.push_back(i < 0 ? fb::Value() : rows.valueAt(r, i));
        }
        source_.addRow(std::move(values));
    }

    report_.name = QStringLiteral("fmQrWydrWskFK");
    report_.title = title;
    report_.setDataSource(&source_);
    const qreal pw = report_.printableWidth();

    Band& ph = report_.pageHeader();
    ph.height = 16;
    // The firm's box runs from 200 to pw - 130, which leaves a gap of 10 before the page number at
    // pw - 120.
    report::StandardPageHeader{.dateAt = QRectF(0, 0, 200, 14),
                               .dateStyle = font(8),
                               .firm = company,
                               .firmAt = QRectF(200, 0, pw - 330, 14),
                               .firmStyle = font(8, true, Qt::AlignHCenter),
                               .pageAt = QRectF(pw - 120, 0, 120, 14),
                               .pageStyle = font(8, false, Qt::AlignRight),
                               .pagePrefix = QStringLiteral("Strona nr.")}
        .addTo(ph);

    Band& t = report_.titleBand();
    t.height = 26;
    t.addLabel(title, QRectF(0, 2, pw, 20), font(11, true, Qt::AlignHCenter));

    Band& ch = report_.columnHeader();
    ch.height = 18;
    ch.addLabel(QStringLiteral("ID"), QRectF(0, 1, 60, 15), font(8, true));
    ch.addLabel(QStringLiteral("Opis"), QRectF(62, 1, 330, 15), font(8, true));

    Band& d = report_.detail();
    d.height = 17;
    auto boldRow = [](const report::PrintContext& ctx, QString&, Style& style) {
        // Decided afresh for each printed row from its LP, which is in the source for this purpose
        // and has no column on paper.
        style.bold = PrintedBold(static_cast<int>(ctx.value(QStringLiteral("LP")).toInt()));
    };
    auto& id = d.addField(QStringLiteral("ID"), QRectF(0, 1, 60, 15), {}, font(8));
    // The indentation is added while printing, so the source keeps the plain ID. This field sets
    // its own bold because it has just one handler and cannot use boldRow as well.
    id.onPrint = [](const report::PrintContext& ctx, QString& text, Style& style) {
        const int lp = static_cast<int>(ctx.value(QStringLiteral("LP")).toInt());
        text = IndentedId(lp, text);
        style.bold = PrintedBold(lp);
    };
    d.addField(QStringLiteral("OPIS"), QRectF(62, 1, 330, 15), {}, font(8)).onPrint = boldRow;
    for (int i = 0; i < amountFields.size(); ++i) {
        // Columns are 90 wide and 93 apart, so they start at 400, 493, 586 and so on. The caption
        // and the amount take the same rectangle in their two bands, which keeps them aligned.
        const QRectF at(400 + 93 * i, 1, 90, 15);
        auto& caption = ch.addLabel(amountFields.at(i), at, font(8, true, Qt::AlignRight));
        caption.name = QStringLiteral("caption") + amountFields.at(i);
        auto& amount = d.addField(amountFields.at(i), at, kMask, font(8, false, Qt::AlignRight));
        amount.name = QStringLiteral("amount") + amountFields.at(i);
        amount.onPrint = boldRow;
    }

    Band& s = report_.summary();
    s.height = 18;
    s.addLabel(QStringLiteral("Koniec wydruku"), QRectF(0, 2, 200, 14), font(8));
}

// Finds the KWOTA_ columns in the order of the data set, whatever their case, and returns the
// names as spelled there. A plain KWOTA has no underscore and is not taken.
QStringList AmountFieldsOf(data::DataSet& rows) {
    QStringList fields;
    for (int i = 0; i < rows.fieldCount(); ++i)
        if (rows.field(i).name.toUpper().startsWith(QStringLiteral("KWOTA_"))) fields << rows.field(i).name;
    return fields;
}

void PrintIndicators(data::DataSet& rows, const QStringList& amountFields, const QString& title) {
    try {
        TfmQrWydrWskFK printout(rows, amountFields, title, core::ParamStore().CompanyName());
        report::CompositeReport doc;
        doc.title = title;
        // Only a pointer is stored, so printout has to outlive the preview; both are local to this
        // block and the preview is opened within it.
        doc.reports.push_back(&printout.layout());
        report::showPreview(doc);
    } catch (const fb::Error& e) {
        core::interaction().message(e.text(), {}, core::MsgIcon::Error);
    } catch (const report::ReportError& e) {
        core::interaction().message(e.text(), {}, core::MsgIcon::Error);
    }
}

// ---- rich-text reports ----

QString ReferenceText(fb::Database& db, const QString& period, const QString& content) {
    // Content has the form group.number:field. "A.10:KWOTA_WN" gives group "A", LP 10 and the
    // field KWOTA_WN. The group ends at the first point, and without a point both the group and
    // the rest are empty.
    const qsizetype point = content.indexOf(u'.');
    const QString group = content.left(point < 0 ? 0 : point);
    const QString rest = point < 0 ? QString() : content.mid(point + 1);
    const qsizetype colon = rest.indexOf(u':');
    bool ok = false;
    int lp = (colon < 0 ? rest : rest.left(colon)).trimmed().toInt(&ok);
    // A number that cannot be read becomes 0, so the lookup still runs, with LP 0, and no error is
    // raised.
    if (!ok) lp = 0;
    const QString field = colon < 0 ? QString() : rest.mid(colon + 1).trimmed().toUpper();
    // With no matching row the result is still a text: an empty description and the formatted
    // empty value, so the brackets do not stay in the report.
    const auto row = fb::readRow(
        db,
        QStringLiteral("Select OPIS,KWOTA,KWOTA_WN,KWOTA_MA from WSK_FK where ROKMC=:ROKMC "
                       "And Grupa=:GRUPA AND LP=:LP"),
        {{QStringLiteral("ROKMC"), period}, {QStringLiteral("GRUPA"), group}, {QStringLiteral("LP"), lp}});
    const QString opis = row ? row->at(0).toString().trimmed() : QString();
    if (field.contains(QStringLiteral("KWOTA"))) {
        // KWOTA_WN and KWOTA_MA have to match exactly; any other field containing KWOTA gives the
        // plain amount. A reference without such a field gives the description followed by the
        // amount.
        const int column = field == u"KWOTA_WN" ? 2 : field == u"KWOTA_MA" ? 3 : 1;
        return IndicatorAmountText(row ? row->at(static_cast<size_t>(column)) : fb::Value());
    }
    return opis + u' ' + IndicatorAmountText(row ? row->at(1) : fb::Value());
}

// Works paragraph by paragraph, so a reference must open and close within one. The spans are found
// before anything is replaced, so brackets inside an inserted text are not looked up in their
// turn.
void FillReportTemplate(QTextDocument& doc, const std::function<QString(const QString&)>& reference) {
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        // From the end of the line backwards, so that positions still to come stay valid.
        const QString text = block.text();
        QList<std::pair<qsizetype, qsizetype>> spans; // start, length with the brackets
        for (qsizetype open = text.indexOf(u'['); open >= 0; open = text.indexOf(u'[', open + 1)) {
            const qsizetype close = text.indexOf(u']', open + 1);
            if (close < 0) break; // a "[" without "]" on its line stays as written
            // In "Zysk [A.10]" the brackets are at 5 and 10, so the span is 5 with length 6, and
            // the content is the 4 characters from position 6.
            spans.append({open, close - open + 1});
            // The search goes on behind the closing bracket, so spans do not overlap.
            open = close;
        }
        // The index is signed, so a paragraph without references starts at -1 and is passed over.
        for (qsizetype i = spans.size() - 1; i >= 0; --i) {
            const auto [start, length] = spans.at(i);
            QTextCursor c(block);
            c.setPosition(block.position() + static_cast<int>(start));
            // KeepAnchor selects the reference with its brackets, and insertText then replaces
            // that selection.
            c.setPosition(block.position() + static_cast<int>(start + length), QTextCursor::KeepAnchor);
            const QString content = text.mid(start + 1, length - 2);
            c.insertText(reference(content));
        }
    }
}

// An unknown key gives back a default Template, not an error.
Template ReadTemplate(fb::Database& db, int key) {
    Template t;
    const auto row =
        fb::readRow(db, QStringLiteral("Select KLUCZ,NR,OPIS,TRESC from DWWFK where KLUCZ=:KLUCZ"),
                    {{QStringLiteral("KLUCZ"), key}});
    if (!row) return t;
    t.key = static_cast<int>(row->at(0).toInt());
    t.nr = static_cast<int>(row->at(1).toInt());
    t.opis = row->at(2).toString().trimmed();
    t.tresc = row->at(3).toString();
    return t;
}

// The Template is not changed, so the caller has to put the returned key into it; with key 0 left
// there, the next save would insert a second row.
int SaveTemplate(fb::Database& db, const Template& t) {
    fb::Params p = {
        {QStringLiteral("NR"), t.nr}, {QStringLiteral("OPIS"), t.opis}, {QStringLiteral("TRESC"), t.tresc}};
    int key = t.key;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        if (key == 0) {
            // The new template keeps its key, so that saving it again updates it.
            q.setSql(
                QStringLiteral("INSERT INTO DWWFK(NR,OPIS,TRESC) VALUES(:NR,:OPIS,:TRESC) RETURNING KLUCZ"));
            fb::bind(q, p);
            q.execute();
            key = static_cast<int>(q.field(0).toInt());
        } else {
            p.append({QStringLiteral("KLUCZ"), key});
            q.setSql(QStringLiteral("UPDATE DWWFK SET NR=:NR,OPIS=:OPIS,TRESC=:TRESC WHERE KLUCZ=:KLUCZ"));
            fb::bind(q, p);
            q.execute();
        }
    });
    return key;
}

void DeleteTemplate(fb::Database& db, int key) {
    fb::execute(db, QStringLiteral("DELETE FROM DWWFK WHERE KLUCZ=:KLUCZ"), {{QStringLiteral("KLUCZ"), key}});
}

// The station number is part of the name, so stations sharing a temporary directory do not
// overwrite each other's report. Each new report of a station replaces its last one.
QString TemplateFile() {
    return core::ParamStore().TempDir() + QStringLiteral("WFK") + core::ParamStore().StationNoText() +
           QStringLiteral(".RTF");
}

// Turns the stored text into a document, fills in the references for the period and writes it to
// TemplateFile as RTF. False means that a message has already been shown.
bool WriteFilledTemplate(fb::Database& db, int key, const QString& period) {
    QByteArray rtfText;
    try {
        const Template t = ReadTemplate(db, key);
        QTextDocument doc;
        // The template is stored as text, while the reader works on bytes, hence the encoding to
        // Windows-1250 first.
        rtf::ReadRtf(core::encodeWin1250(t.tresc), doc);
        // Each reference is a query of its own. An error in one of them leaves through the catch
        // below before the file is touched.
        FillReportTemplate(doc, [&](const QString& content) { return ReferenceText(db, period, content); });
        // A blank template gives an empty file, not the RTF of an empty document.
        rtfText = t.tresc.trimmed().isEmpty() ? QByteArray() : rtf::WriteRtf(doc);
    } catch (const fb::Error& e) {
        core::interaction().message(e.text(), {}, core::MsgIcon::Error);
        return false;
    }
    const QString file = TemplateFile();
    // Creates the directory when it is missing, as the write below needs it.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QString error;
    if (!core::writeFileAtomically(file, rtfText, &error)) {
        core::interaction().message(QStringLiteral("Nie można zapisać pliku ") + file + u'\n' + error, {},
                                    core::MsgIcon::Error);
        return false;
    }
    return true;
}

void PrintReport(fb::Database& db, int key, const QString& period) {
    // The failure has already been reported, so nothing more is shown. The preview reads the file
    // just written, by the same name.
    if (!WriteFilledTemplate(db, key, period)) return;
    report::showRichTextPreview(TemplateFile());
}

// Produces the form FillReportTemplate looks for, such as "Zysk [A.10]". The group is trimmed
// because ReferenceText compares it as written, and it must contain no point, since the number is
// read after the first one.
QString InsertedReference(const QString& group, int lp, const QString& opis) {
    return opis + QStringLiteral(" [") + group.trimmed() + u'.' + QString::number(lp) + u']';
}

} // namespace statements::indicators
