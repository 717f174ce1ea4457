/*
 * Reads one sheet of an .xlsx workbook by unpacking four XML parts from the zip and parsing them
 * into a Workbook. readSheet closes the archive before it parses, then goes through styles,
 * workbook, shared strings and the sheet itself, because the cells refer to styles and strings by
 * index. Two kinds of failure are kept apart: a missing or broken file gives nullopt, while one
 * that exceeds a limit throws Refused, which the public ReadXlsx turns into nullopt plus a
 * message.
 */
#include "platform/sheets/XlsxReader.h"

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>
#include <minizip/unzip.h>

namespace sheets {

namespace {

// What a workbook may take: the sheet's own limits for columns, and for the
// unpacked parts and the cells, far more than any file the importers read,
// so that a small crafted file cannot take the machine's memory.
constexpr int kMaxColumns = 16384; // "XFD": three letters
constexpr qint64 kMaxPartBytes = 256LL * 1024 * 1024;
constexpr qint64 kMaxCells = 2'000'000;

// A file refused, with the reason.
struct Refused {
    QString text;
};

QString partTooLarge(const char* name) {
    return QStringLiteral("Część %1 pliku zajmuje po rozpakowaniu więcej niż %2 MB")
        .arg(QString::fromLatin1(name))
        .arg(kMaxPartBytes / (qint64{1024} * 1024));
}

// Unpacks one part of the archive into memory. A part that is absent or fails to unpack gives
// nullopt, and the caller decides whether it can do without it; one over the size limit throws
// Refused.
std::optional<QByteArray> part(unzFile zip, const char* name) {
    if (unzLocateFile(zip, name, 1) != UNZ_OK) return std::nullopt;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return std::nullopt;
    // The size the directory declares, and again what unpacking gives, in
    // case the directory lies.
    if (info.uncompressed_size > static_cast<ZPOS64_T>(kMaxPartBytes)) throw Refused{partTooLarge(name)};
    if (unzOpenCurrentFile(zip) != UNZ_OK) return std::nullopt;
    QByteArray out;
    char buf[8192];
    int n = 0;
    while ((n = unzReadCurrentFile(zip, buf, sizeof buf)) > 0) {
        // Checked before appending, so the buffer never grows past the limit.
        if (out.size() + n > kMaxPartBytes) {
            unzCloseCurrentFile(zip);
            throw Refused{partTooLarge(name)};
        }
        out.append(buf, n);
    }
    unzCloseCurrentFile(zip);
    // A negative count is an unpacking error, and what was read so far is thrown away.
    if (n < 0) return std::nullopt;
    return out;
}

// "B12" -> (11, 1); a reference of more than three column letters, or past
// the last column, is no cell of a sheet.
std::pair<int, int> cellRef(const QString& ref) {
    // The letters are digits of base 26 running from A = 1 to Z = 26. For "AB7" the column goes 1,
    // then 1 * 26 + 2 = 28, and the result is (6, 27) once both parts are made 0-based.
    int col = 0, i = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        const char c = ref[i].toLatin1();
        // Stopping at a fourth letter keeps col small however long the reference is. The letter
        // left at position i is what the check below refuses, and a lower-case letter is refused
        // the same way.
        if (i == 3 || c < 'A' || c > 'Z') break;
        col = col * 26 + (c - 'A' + 1);
        ++i;
    }
    if (col > kMaxColumns || (i < ref.size() && ref[i].isLetter()))
        throw Refused{QStringLiteral("Adres komórki %1 leży poza arkuszem").arg(ref.left(20))};
    return {ref.mid(i).toInt() - 1, col - 1};
}

} // namespace

std::optional<Cell> Workbook::at(int row, int col) const {
    auto it = cells.find({row, col});
    if (it == cells.end()) return std::nullopt;
    return *it;
}

QString Workbook::text(int row, int col) const {
    auto c = at(row, col);
    return c && c->kind == Cell::Text ? c->text : QString();
}

int Workbook::lastRow() const {
    // The map is ordered by row first and column second, so its last key lies in the highest row.
    return cells.isEmpty() ? -1 : cells.lastKey().first;
}

std::optional<Workbook> ReadXlsx(const QString& path) {
    return ReadXlsx(path, 0);
}

namespace {

// Does the reading for ReadXlsx and lets Refused pass through to it.
std::optional<Workbook> readSheet(const QString& path, int sheetIndex) {
    if (sheetIndex < 0) return std::nullopt;
    unzFile zip = unzOpen(QFile::encodeName(path).constData());
    if (!zip) return std::nullopt;
    std::optional<QByteArray> shared, sheet, book, styles;
    try {
        shared = part(zip, "xl/sharedStrings.xml");
        const QByteArray sheetPart = "xl/worksheets/sheet" + QByteArray::number(sheetIndex + 1) + ".xml";
        sheet = part(zip, sheetPart.constData());
        book = part(zip, "xl/workbook.xml");
        styles = part(zip, "xl/styles.xml");
    } catch (const Refused&) {
        // The zip handle has no owner that closes it, so it is closed here before the exception
        // goes on.
        unzClose(zip);
        throw;
    }
    unzClose(zip);
    // Shared strings and styles are optional: without them the string list and the format list
    // stay empty.
    if (!sheet || !book) return std::nullopt;

    // The format code of each cell style: the built-in codes by their
    // numbers, the workbook's own from numFmts.
    QMap<int, QString> codes = {{0, QStringLiteral("General")},
                                {1, QStringLiteral("0")},
                                {2, QStringLiteral("0.00")},
                                {3, QStringLiteral("#,##0")},
                                {4, QStringLiteral("#,##0.00")}};
    QList<QString> styleFormats;
    if (styles) {
        QXmlStreamReader sx(*styles);
        bool inCellXfs = false;
        while (!sx.atEnd()) {
            sx.readNext();
            if (sx.isStartElement() && sx.name() == u"numFmt") {
                codes[sx.attributes().value(QLatin1String("numFmtId")).toInt()] =
                    sx.attributes().value(QLatin1String("formatCode")).toString();
            } else if (sx.isStartElement() && sx.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (sx.isEndElement() && sx.name() == u"cellXfs") {
                inCellXfs = false;
            } else if (sx.isStartElement() && inCellXfs && sx.name() == u"xf") {
                // A cell names its style by position in this list, so every xf inside cellXfs adds
                // an entry, with an empty code when its number is unknown. The xf elements
                // elsewhere in the part must stay out, or the positions would shift.
                styleFormats << codes.value(sx.attributes().value(QLatin1String("numFmtId")).toInt());
            }
        }
        if (sx.hasError()) return std::nullopt;
    }

    Workbook wb;
    QXmlStreamReader bx(*book);
    int listed = 0;
    while (!bx.atEnd()) {
        bx.readNext();
        // The counter moves only on sheet elements, because the tests before it end the condition
        // early.
        if (bx.isStartElement() && bx.name() == u"sheet" && listed++ == sheetIndex) {
            wb.sheetName = bx.attributes().value(QLatin1String("name")).toString();
            break;
        }
    }

    QStringList strings;
    if (shared) {
        QXmlStreamReader x(*shared);
        QString current;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"si") {
                inSi = true;
                current.clear();
            } else if (x.isStartElement() && x.name() == u"t" && inSi) {
                // A string split into formatted runs has several t elements, which are joined:
                // "Ab" and "c" give "Abc".
                current += x.readElementText();
            } else if (x.isEndElement() && x.name() == u"si") {
                strings << current;
                inSi = false;
            }
        }
        if (x.hasError()) return std::nullopt;
    }

    QXmlStreamReader x(*sheet);
    std::pair<int, int> ref;
    Cell cell;
    QString type;
    bool inCell = false;
    qint64 cellCount = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"col") {
            // A range past the last column ends there.
            const auto a = x.attributes();
            const int first = std::max(1, a.value(QLatin1String("min")).toInt());
            const int last = std::min(kMaxColumns, a.value(QLatin1String("max")).toInt());
            const double width = a.value(QLatin1String("width")).toDouble();
            for (int c = first; c <= last; ++c)
                wb.widths[c - 1] = width;
        } else if (x.isStartElement() && x.name() == u"c") {
            // Counts the elements as they are read, so repeated references to one cell count too.
            if (++cellCount > kMaxCells)
                throw Refused{QStringLiteral("Arkusz ma więcej niż %1 komórek").arg(kMaxCells)};
            inCell = true;
            ref = cellRef(x.attributes().value(QLatin1String("r")).toString());
            type = x.attributes().value(QLatin1String("t")).toString();
            cell = Cell{};
            cell.style = x.attributes().value(QLatin1String("s")).toInt();
            // A style index outside the list falls back to "General".
            cell.numberFormat = styleFormats.value(cell.style, QStringLiteral("General"));
        } else if (x.isStartElement() && inCell && (x.name() == u"v" || x.name() == u"t")) {
            const QString v = x.readElementText();
            if (type == u"s") {
                cell.kind = Cell::Text;
                // An index past the end of the shared strings gives an empty text.
                cell.text = strings.value(v.toInt());
            } else if (type == u"str" || type == u"inlineStr") {
                cell.kind = Cell::Text;
                cell.text = v;
            } else {
                cell.kind = Cell::Number;
                cell.number = v.toDouble();
                cell.value = v.trimmed();
            }
        } else if (x.isEndElement() && x.name() == u"c") {
            // A cell element without a value is stored as well, as an empty Text that carries its
            // style, so lastRow() counts it. A repeated reference replaces the earlier cell.
            wb.cells.insert(ref, cell);
            inCell = false;
        }
    }
    if (x.hasError()) return std::nullopt;
    return wb;
}

} // namespace

std::optional<Workbook> ReadXlsx(const QString& path, int sheetIndex, QString* error) {
    if (error) error->clear();
    try {
        // Only limit violations fill error; other failures return nullopt and leave it empty.
        return readSheet(path, sheetIndex);
    } catch (const Refused& r) {
        if (error) *error = r.text;
        return std::nullopt;
    }
}

} // namespace sheets
