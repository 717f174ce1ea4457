/*
 * Turns the rows of a dataset into a workbook, a text file with ";" between values, or a dBase
 * table. Export picks the writer by format and runs it on a Run, which makes the folder, takes the
 * path from TargetPath and then walks the dataset from first() to eof(). NAZWAMAG and NAZWAKIER
 * are not read from the dataset: lookupName resolves them through the directionName callback. The
 * text and dBase writers pass their texts through EncodeText, while the workbook gets Unicode
 * strings. Failures come back in Result, whose ok turns true only after the file has been saved,
 * committed or finished.
 */
#include "export/Export.h"

#include "base/types/Win1250.h"
#include "core/helpers/CodePages.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "export/Files.h"
#include "export/Sheet.h"
#include "platform/data/DataSet.h"
#include "platform/dbase/Dbase.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace dataexport {

namespace {

const QString kNazwaMag = QStringLiteral("NAZWAMAG");
const QString kNazwaKier = QStringLiteral("NAZWAKIER");

// The comparison is case-sensitive, so names must be upper-cased first. The writers ask this
// before searching the dataset, because these two names are answered by a look-up.
bool isLookupName(const QString& n) {
    return n == kNazwaMag || n == kNazwaKier;
}
// The field whose value names the looked-up warehouse or direction.
QString lookupSource(const QString& n) {
    // Anything other than NAZWAMAG is answered with KIERUNEK, so call it only for names
    // isLookupName accepts.
    return n == kNazwaMag ? QStringLiteral("MAGAZYN") : QStringLiteral("KIERUNEK");
}

bool isPeriodField(const QString& n) {
    return n.startsWith(QStringLiteral("OKRES"));
}
// Takes the one character after the five letters of OKRES: "OKRES3" gives "3", and a bare "OKRES"
// gives an empty text.
QString periodLp(const QString& n) {
    return n.mid(5, 1);
}

// A date the spreadsheet takes as a date: years after 1909 only.
bool sheetDate(const fb::Value& v, QDate& d) {
    // d is assigned even when the answer is false, so use it only after true. 1910-01-01 passes;
    // 1909-12-31 does not.
    d = v.toDate();
    return d.isValid() && d.year() > 1909;
}
const QString kTenBlanks(10, u' ');

// Shared by the workbook and the flat files, so a date with time reads the same in both. An
// invalid one becomes an empty text.
QString dateTimeText(const fb::Value& v) {
    const QDateTime dt = v.toDateTime();
    return dt.isValid() ? dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : QString();
}

// The code-page mark of a dBase header for the letters of its texts; Mazovia has none.
quint8 dbaseCodePage(Letters letters) {
    switch (letters) {
    case Letters::Win1250:
        return 0xC8;
    case Letters::Latin:
        return 0x64;
    default:
        return 0;
    }
}

// Money is kept with two decimal places: the sheet shows 0.10, not 0.1.
constexpr int kMoneyScale = 2;

// One value written to a sheet cell by the kind of its field (scale: the
// decimal places of a fixed-point field).
void writeCell(Sheet& s, int row, int col, data::FieldKind kind, const fb::Value& v, int scale = 0) {
    using data::FieldKind;
    // The field's kind decides the cell type, not the value itself. A kind without its own case,
    // such as String or Memo, ends in the default branch as text.
    switch (kind) {
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::LargeInt:
        // A double holds whole numbers exactly only up to 2^53, so larger LargeInt values may be
        // rounded in the sheet.
        s.number(row, col, static_cast<double>(v.toInt()));
        break;
    case FieldKind::Fixed:
        // Only a scale of exactly 2 counts as money: a field with scale 2 goes to money(), one
        // with scale 3 or 0 to number(). The default argument of 0 therefore means a plain number.
        if (scale == kMoneyScale)
            s.money(row, col, v.toDouble());
        else
            s.number(row, col, v.toDouble());
        break;
    case FieldKind::Float:
        s.number(row, col, v.toDouble());
        break;
    case FieldKind::Boolean:
        s.number(row, col, v.toBool() ? 1 : 0);
        break;
    case FieldKind::Date: {
        QDate d;
        // A date that sheetDate refuses is written as ten blanks, so the cell holds text and is
        // not left empty.
        if (sheetDate(v, d))
            s.date(row, col, d);
        else
            s.text(row, col, kTenBlanks);
        break;
    }
    case FieldKind::DateTime:
        // A date with time goes in as finished text, not as a spreadsheet date, so the 1909 limit
        // does not apply to it.
        s.text(row, col, dateTimeText(v));
        break;
    case FieldKind::Time:
        s.text(row, col, v.isNull() ? QString() : v.toTime().toString(QStringLiteral("hh:mm:ss")));
        break;
    // Nothing is written for these kinds; the cell stays empty under its heading.
    case FieldKind::Blob:
    case FieldKind::Unknown:
        break;
    default:
        s.text(row, col, v.isNull() ? QString() : v.toString());
    }
}

// A value of a row from another statement, by the kind its value has.
void writeLooseCell(Sheet& s, int row, int col, const fb::Value& v) {
    // Rows from the callbacks come without a data::Field, so the value's own type and decimal
    // scale have to decide here. Dates are handed back to writeCell so that both paths keep the
    // same date rules.
    switch (v.type()) {
    case fb::Value::Type::Decimal:
        if (v.toDecimal().scale() == kMoneyScale)
            s.money(row, col, v.toDouble());
        else
            s.number(row, col, v.toDouble());
        break;
    case fb::Value::Type::Int:
    case fb::Value::Type::Double:
        s.number(row, col, v.toDouble());
        break;
    case fb::Value::Type::Date:
        writeCell(s, row, col, data::FieldKind::Date, v);
        break;
    case fb::Value::Type::Timestamp:
        writeCell(s, row, col, data::FieldKind::DateTime, v);
        break;
    case fb::Value::Type::Null:
        break;
    default:
        s.text(row, col, v.toString());
    }
}

// Gives an empty name when no callback is set or the dataset lacks the source field. The code is
// trimmed before it is asked for, so the same code with different padding leads to one name.
QString lookupName(const Options& o, data::DataSet& ds, const QString& name) {
    if (!o.directionName) return {};
    const data::Field* f = ds.findField(lookupSource(name));
    if (!f) return {};
    return o.directionName(ds.value(lookupSource(name)).toString().trimmed());
}

// Fits the first four columns and saves the workbook.
Result saved(Sheet& s, Result r) {
    // Columns are fitted before save() so that the widths are part of the saved workbook. The
    // Result arrives with its path already set; only ok and error are filled here.
    s.fitColumns(0, 3);
    r.ok = s.save();
    if (!r.ok) r.error = s.error();
    return r;
}

// Holds references to the dataset and the options, so both must outlive it. Its three writers move
// the dataset's own cursor and, when they succeed, leave it at the end.
class Run {
public:
    Run(data::DataSet& ds, const Options& o) : ds_(ds), o_(o) {}
    Result spreadsheet();
    Result flat(bool csv);
    Result dbf();

private:
    void progress(int row) {
        if (o_.progress) o_.progress(row);
    }
    // Period names are replaced only under OKRESYNAL and only when the callback is set: "OKRES3"
    // then becomes periodHeading("3"). Otherwise the field name itself is the heading.
    QString heading(const QString& name) const {
        if (o_.pickListQuery == u"OKRESYNAL" && isPeriodField(name) && o_.periodHeading)
            return o_.periodHeading(periodLp(name));
        return name;
    }
    QByteArray flatValue(const QString& name, bool csv);

    data::DataSet& ds_;
    const Options& o_;
};

// Writes the headings in row 0, then one line per dataset record. For FKPIONOWE and ANALIZAFA the
// detail lines of a record follow directly below it, in extra columns to the right of the ticked
// ones.
Result Run::spreadsheet() {
    Result r;
    if (!MakeFolder(o_.folder, &r.error)) return r;
    r.path = TargetPath(o_);
    Sheet s;
    if (!s.start(r.path)) {
        r.error = s.error();
        return r;
    }
    // The first column after the ticked fields, where detail values begin. With three ticked
    // fields (columns 0 to 2), REJ or DATA_FAKTURY stands in column 3.
    const int ticked = static_cast<int>(o_.fields.size());
    int col = 0;
    for (const QString& n : o_.fields)
        s.text(0, col++, heading(n));
    const bool vertical = o_.formCommand == u"FKPIONOWE";
    const bool analysis = o_.formCommand == u"ANALIZAFA";
    // Keeps the ticked order. The extra headings and the invoice amounts both loop over this list,
    // which is what keeps each amount under its period.
    QStringList periodFields;
    for (const QString& n : o_.fields)
        if (isPeriodField(n)) periodFields << n;
    if (vertical) {
        // This list and the keys read from the ledger lines further down must stay in the same
        // order. They differ in one name: the heading "NR FAKTURY" is filled from NUMFAK.
        for (const char* h :
             {"REJ", "LP_REJ", "DATA", "NR_DOWODU", "NR FAKTURY", "TRESC", "KWOTA_WN", "KWOTA_MA"})
            s.text(0, col++, QString::fromLatin1(h));
    } else if (analysis) {
        // The invoice loop below writes its values in this same order, with the periods last;
        // change both together.
        for (const char* h : {"DATA_FAKTURY", "NR_FAKTURY", "TERM_ZAPL", "RAZEM_NAL", "BIEZACE"})
            s.text(0, col++, QString::fromLatin1(h));
        for (const QString& n : periodFields)
            s.text(0, col++, o_.periodHeading ? o_.periodHeading(periodLp(n)) : n);
    }
    // ZWROT reads "Tak" where the dataset has KATEGORIA as its third or a later field.
    const int kategoria = ds_.fieldIndex(QStringLiteral("KATEGORIA"));
    const bool zwrotAsYes = kategoria >= 2;

    int row = 1;
    // Counts dataset records for progress, while row counts sheet lines. If the first record has
    // two detail lines, it takes rows 1 to 3; the second record is then written to row 4 but
    // reported as 2.
    int counter = 0;
    ds_.first();
    while (!ds_.eof()) {
        progress(++counter);
        col = 0;
        for (const QString& n : o_.fields) {
            if (isLookupName(n)) {
                s.text(row, col, lookupName(o_, ds_, n));
            } else if (const data::Field* f = ds_.findField(n)) {
                const fb::Value& v = ds_.value(n);
                // In this mode only the value 1 shows as "Tak"; anything else becomes a single
                // blank. Otherwise ZWROT is written by its kind like other fields.
                if (n == u"ZWROT" && zwrotAsYes)
                    s.text(row, col, v.toInt() == 1 ? QStringLiteral("Tak") : QStringLiteral(" "));
                else
                    writeCell(s, row, col, f->kind, v, f->scale);
            }
            // Advances even when the dataset has no such field, so the values that follow stay
            // under their own headings.
            ++col;
        }
        ++row;
        // The detail lines need the callback. Without it the extra headings are still there, but
        // nothing is written below them.
        if (vertical && o_.ledgerLines) {
            const QString account = ds_.value(QStringLiteral("KONTO")).toString().trimmed();
            for (const Row& line : o_.ledgerLines(account)) {
                // The account is repeated in column 0 of its ledger lines as trimmed text, over
                // whatever field was ticked first; the other ticked columns stay empty on these
                // lines.
                s.text(row, 0, account);
                int c = ticked;
                for (const char* k :
                     {"REJ", "LP_REJ", "DATA", "NR_DOWODU", "NUMFAK", "TRESC", "KWOTA_WN", "KWOTA_MA"})
                    writeLooseCell(s, row, c++, line.value(QString::fromLatin1(k)));
                ++row;
            }
        } else if (analysis && o_.invoices) {
            // Repeated in column 0 of the invoice lines. It keeps its own type through
            // writeLooseCell, unlike the account above, which is always text.
            const fb::Value kod = ds_.value(QStringLiteral("KOD"));
            QHash<QString, fb::Value> line;
            // The callback gets the whole record, hidden and unticked fields included, since its
            // query may need fields the user did not tick. Keys are upper-cased because the
            // callback looks them up that way.
            for (int i = 0; i < ds_.fieldCount(); ++i)
                line.insert(ds_.field(i).name.toUpper(), ds_.value(i));
            for (const Row& inv : o_.invoices(line)) {
                writeLooseCell(s, row, 0, kod);
                int c = ticked;
                writeCell(s, row, c++, data::FieldKind::Date, inv.value(QStringLiteral("DATA_FAKTURY")));
                s.text(row, c++, inv.value(QStringLiteral("NR_FAKTURY")).toString());
                writeCell(s, row, c++, data::FieldKind::Date, inv.value(QStringLiteral("TERM_ZAPL")));
                s.money(row, c++, inv.value(QStringLiteral("RAZEM_NAL")).toDouble());
                s.money(row, c++, inv.value(QStringLiteral("BIEZACE")).toDouble());
                for (const QString& n : periodFields)
                    s.money(row, c++, inv.value(n).toDouble());
                ++row;
            }
        }
        ds_.next();
    }
    return saved(s, r);
}

// Answers one value as bytes already in the file's code page. An unknown field or a kind without a
// case gives an empty value, and the caller still puts its separator, so the columns do not shift.
QByteArray Run::flatValue(const QString& name, bool csv) {
    using data::FieldKind;
    if (isLookupName(name)) return EncodeText(lookupName(o_, ds_, name), o_.letters);
    const data::Field* f = ds_.findField(name);
    if (!f) return {};
    const fb::Value& v = ds_.value(name);
    switch (f->kind) {
    case FieldKind::String:
    case FieldKind::Memo:
        // A ";" inside a text would split it into two columns, so it becomes a space: "A;B" is
        // written as "A B".
        return EncodeText(v.isNull() ? QString() : v.toString().replace(u';', u' '), o_.letters);
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::LargeInt:
        return QByteArray::number(v.toInt());
    case FieldKind::Float:
    case FieldKind::Fixed:
        // CSV gets a decimal point from the number itself; the text file gets the field's own text
        // with a decimal comma.
        return (csv ? core::FloatToStrDot(v.toDouble()) : core::DotToComma(f->textOf(v))).toLatin1();
    case FieldKind::Date: {
        if (o_.compactDates && !v.toDate().isValid()) return {};
        // Compact dates have no separator and win over the other choices. "-" needs both CSV and
        // CSV_FAKTORING; a text file under the same query still gets ".".
        const QString sep = o_.compactDates                               ? QString()
                            : csv && o_.pickListQuery == u"CSV_FAKTORING" ? QStringLiteral("-")
                                                                          : QStringLiteral(".");
        return core::FormatDateYMD(sep, v.toDate()).toLatin1();
    }
    case FieldKind::DateTime:
        return dateTimeText(v).toLatin1();
    default:
        return {};
    }
}

Result Run::flat(bool csv) {
    Result r;
    if (!MakeFolder(o_.folder, &r.error)) return r;
    r.path = TargetPath(o_);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so an early
    // return leaves an existing file as it was.
    QSaveFile file(r.path);
    if (!file.open(QIODevice::WriteOnly)) {
        r.error =
            QStringLiteral("Nie można utworzyć pliku ") + r.path + QStringLiteral(": ") + file.errorString();
        return r;
    }
    // Every write is checked: one that fails part way (a full disk) would
    // otherwise be committed as a short file and reported as done.
    bool written = true;
    // After the first short write the flag stays false and later calls do nothing, so one check at
    // the end covers all the writes.
    auto put = [&file, &written](const QByteArray& bytes) {
        if (written) written = file.write(bytes) == bytes.size();
    };
    const QByteArray tail = o_.trailingSemicolon ? QByteArray(";") : QByteArray();
    // The first line carries the field names as they are; the period headings of the workbook are
    // not used here.
    QByteArray out = core::encodeWin1250(o_.fields.join(u';')) + tail + "\r\n";
    int counter = 0;
    ds_.first();
    while (!ds_.eof()) {
        progress(++counter);
        QList<QByteArray> values;
        for (const QString& n : o_.fields)
            values << flatValue(n, csv);
        QByteArray line = values.join(';');
        // The closing ";" is added only when the joined line has something in it. One ticked field
        // with an empty value gives a bare line end; two empty values join to ";" and become ";;".
        if (!line.isEmpty()) line += tail;
        out += line + "\r\n";
        // Lines are gathered in memory and written once they pass 65536 bytes; the put() after the
        // loop writes the remainder.
        if (out.size() > (1 << 16)) {
            put(out);
            out.clear();
        }
        ds_.next();
    }
    put(out);
    // flush() pushes out buffered bytes, so that a write error shows here, before the target is
    // replaced. cancelWriting() then discards the temporary file.
    if (!written || !file.flush()) {
        r.error = QStringLiteral("Błąd zapisu pliku ") + r.path + QStringLiteral(": ") + file.errorString();
        file.cancelWriting();
        return r;
    }
    if (!file.commit()) {
        r.error = QStringLiteral("Błąd zapisu pliku ") + r.path + QStringLiteral(": ") + file.errorString();
        return r;
    }
    r.ok = true;
    return r;
}

Result Run::dbf() {
    using data::FieldKind;
    Result r;
    if (!MakeFolder(o_.folder, &r.error)) return r;
    r.path = TargetPath(o_);
    // The memo file lies in the table's folder and takes its name, with the extension dbt.
    const QString memoPath = QFileInfo(r.path).path() + u'/' +
                             core::ReplaceExtension(QFileInfo(r.path).fileName(), QStringLiteral("dbt"));

    // The table's fields: the ticked ones with a kind dBase keeps, by their
    // names cut to ten characters (a second field of the same cut name is left out).
    struct Column {
        QString source; // dataset field or NAZWAMAG/NAZWAKIER
        // Tells whole numbers from decimal ones when the rows are written, since both are type
        // 'N'. Look-up columns keep String.
        FieldKind kind = FieldKind::String;
    };
    // defs and cols run in parallel: cols[i] is the source of defs[i]. Always add to both or to
    // neither, or values land in the wrong column.
    std::vector<dbase::FieldDef> defs;
    std::vector<Column> cols;
    for (const QString& n : o_.fields) {
        dbase::FieldDef d;
        Column c{n};
        if (isLookupName(n)) {
            d.type = 'C';
            d.length = 40;
        } else {
            const data::Field* f = ds_.findField(n);
            // A name the dataset lacks gets no column at all, whereas the workbook and flat files
            // keep an empty one.
            if (!f) continue;
            c.kind = f->kind;
            switch (f->kind) {
            case FieldKind::String: {
                // With a display width of 10 and a size of 30 the column is 10 wide, or 30 when
                // columnWidths is set. If one of the two is not positive the other is used, and
                // the clamp keeps the result between 1 and 254.
                const int w =
                    f->displayWidth > 0 && !(o_.columnWidths && f->size > 0) ? f->displayWidth : f->size;
                d.type = 'C';
                d.length = std::clamp(w, 1, 254);
                break;
            }
            case FieldKind::SmallInt:
                d.type = 'N';
                d.length = 6;
                break;
            case FieldKind::Integer:
                d.type = 'N';
                d.length = 11;
                break;
            case FieldKind::Float:
            case FieldKind::Fixed:
                d.type = 'N';
                d.length = 19;
                // A fixed-point field keeps its own scale, limited to 15 places; a Float gets
                // four.
                d.decimals = f->kind == FieldKind::Fixed ? std::clamp(f->scale, 0, 15) : 4;
                break;
            // Both kinds become a plain date, so the time of day is not kept.
            case FieldKind::Date:
            case FieldKind::DateTime:
                d.type = 'D';
                break;
            case FieldKind::Memo:
                d.type = 'M';
                break;
            // This continue goes on with the next ticked field, so a kind without a case above is
            // left out of the table.
            default:
                continue;
            }
        }
        // KWOTA_NETTO and KWOTA_NETTA are both cut to KWOTA_NETT; the one ticked first keeps the
        // column.
        d.name = n.left(10).toUpper().toLatin1();
        const bool taken =
            std::any_of(defs.begin(), defs.end(), [&](const dbase::FieldDef& x) { return x.name == d.name; });
        if (taken) continue;
        defs.push_back(d);
        cols.push_back(c);
    }
    // The writer puts the table (and its memo file) in place only when complete.
    dbase::Writer w;
    w.setCodePage(dbaseCodePage(o_.letters));
    if (!w.create(r.path, memoPath, defs)) {
        r.error = w.error();
        return r;
    }
    int counter = 0;
    ds_.first();
    while (!ds_.eof()) {
        progress(++counter);
        std::vector<QByteArray> rec;
        for (size_t i = 0; i < cols.size(); ++i) {
            const Column& c = cols[i];
            if (isLookupName(c.source)) {
                rec.push_back(EncodeText(lookupName(o_, ds_, c.source), o_.letters));
                continue;
            }
            const fb::Value& v = ds_.value(c.source);
            switch (defs[i].type) {
            case 'N':
                // A null number is left blank instead of being written as 0. Decimal numbers use
                // the places declared for the column, so the row agrees with the table's header.
                rec.push_back(v.isNull() ? QByteArray()
                                         : (data::isIntegerKind(c.kind)
                                                ? QByteArray::number(v.toInt())
                                                : QByteArray::number(v.toDouble(), 'f', defs[i].decimals)));
                break;
            case 'D': {
                const QDate d = v.toDate();
                // 1899-12-30 counts as no date and is left blank, just like an invalid one.
                rec.push_back(d.isValid() && d != QDate(1899, 12, 30)
                                  ? d.toString(QStringLiteral("yyyyMMdd")).toLatin1()
                                  : QByteArray());
                break;
            }
            default:
                rec.push_back(v.isNull() ? QByteArray() : EncodeText(v.toString(), o_.letters));
            }
        }
        if (!w.append(rec)) {
            r.error = w.error();
            return r;
        }
        ds_.next();
    }
    if (!w.finish()) {
        r.error = w.error();
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace

QString FormatName(Format f) {
    switch (f) {
    case Format::Xlsx:
        return QStringLiteral("XLSX");
    case Format::Xls:
        return QStringLiteral("XLS");
    case Format::Dbf:
        return QStringLiteral("DBF");
    case Format::Csv:
        return QStringLiteral("CSV");
    case Format::Txt:
        return QStringLiteral("TXT");
    }
    return {};
}

// Only the part after the last point is replaced: "raport.2024.csv" becomes "raport.2024.XLSX",
// and "lista" becomes "lista.XLSX".
QString NameForFormat(const QString& fileName, Format f) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return (dot < 0 ? fileName : fileName.left(dot)) + u'.' + FormatName(f);
}

// Changes fileName only for the two spreadsheet formats, where "raport" becomes "raport.XLSX"; for
// the others a missing extension is refused. The test runs on an upper-cased copy, so "raport.csv"
// passes and keeps its letters as typed.
QString CheckFileName(Format f, QString& fileName) {
    if (fileName.trimmed().isEmpty()) return QStringLiteral("Brak nazwy pliku docelowego");
    const QString upper = fileName.toUpper();
    switch (f) {
    case Format::Xlsx:
        if (!upper.contains(QStringLiteral(".XLSX"))) fileName += QStringLiteral(".XLSX");
        break;
    case Format::Xls:
        if (!upper.contains(QStringLiteral(".XLS"))) fileName += QStringLiteral(".XLS");
        break;
    case Format::Dbf:
        if (!upper.contains(QStringLiteral(".DBF"))) return QStringLiteral("Złe rozszeżenie pliku !!");
        break;
    case Format::Csv:
        if (!upper.contains(QStringLiteral(".CSV")))
            return QStringLiteral("Złe rozszeżenie pliku - powino byc CSV!!");
        break;
    case Format::Txt:
        if (!upper.contains(QStringLiteral(".TXT")))
            return QStringLiteral("Złe rozszeżenie pliku - powino byc TXT!!");
        break;
    }
    return {};
}

QStringList OfferedFields(const data::DataSet& ds) {
    QStringList out;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const data::Field& f = ds.field(i);
        if (!f.visible) continue;
        const QString n = f.name.toUpper();
        if (n == u"WYBOR") continue;
        out << n;
        // The look-up name is offered although the dataset need not have such a field; the writers
        // recognise it by isLookupName.
        if (n == u"MAGAZYN") out << kNazwaMag;
        if (n == u"KIERUNEK") out << kNazwaKier;
    }
    return out;
}

// Windows-1250 is the common first step because both converters take its bytes. A character it
// lacks therefore cannot reach the other two code pages either.
QByteArray EncodeText(const QString& text, Letters letters) {
    const QByteArray w = core::encodeWin1250(text);
    switch (letters) {
    case Letters::Mazovia:
        return core::TextToMazovia(w);
    case Letters::Latin:
        return core::TextToCp852(w);
    default:
        return w;
    }
}

// Spreadsheet names are only trimmed here, as CheckFileName has already completed them. The other
// formats get their extension set again.
QString TargetPath(const Options& o) {
    QString name = o.fileName.trimmed();
    switch (o.format) {
    case Format::Csv:
        name = core::ReplaceExtension(name, QStringLiteral("CSV"));
        break;
    case Format::Txt:
        name = core::ReplaceExtension(name, QStringLiteral("TXT"));
        break;
    case Format::Dbf:
        name = core::ReplaceExtension(name, QStringLiteral("dbf"));
        break;
    default:
        break;
    }
    return QDir(o.folder).filePath(name);
}

Result WriteListSheet(data::DataSet& ds, const QString& path) {
    Result r;
    r.path = path;
    if (!MakeFolder(QFileInfo(path).path(), &r.error)) return r;
    Sheet s;
    if (!s.start(path)) {
        r.error = s.error();
        return r;
    }
    for (int c = 0; c < ds.fieldCount(); ++c)
        s.text(0, c, ds.field(c).name.toUpper());
    int row = 1;
    for (ds.first(); !ds.eof(); ds.next(), ++row) {
        for (int c = 0; c < ds.fieldCount(); ++c) {
            const data::Field& f = ds.field(c);
            // c is the field's index, so skipping the cell leaves its column empty and the later
            // ones in place.
            if (isLookupName(f.name.toUpper())) continue;
            writeCell(s, row, c, f.kind, ds.value(c), f.scale);
        }
    }
    return saved(s, r);
}

Result Export(data::DataSet& ds, const Options& o) {
    Run run(ds, o);
    switch (o.format) {
    case Format::Xlsx:
    case Format::Xls:
        return run.spreadsheet();
    case Format::Csv:
        return run.flat(true);
    case Format::Txt:
        return run.flat(false);
    case Format::Dbf:
        return run.dbf();
    }
    return {};
}

} // namespace dataexport
