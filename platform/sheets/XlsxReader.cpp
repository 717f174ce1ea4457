#include "platform/sheets/XlsxReader.h"

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>
#include <minizip/unzip.h>

namespace sheets {

namespace {

std::optional<QByteArray> part(unzFile zip, const char* name) {
    if (unzLocateFile(zip, name, 1) != UNZ_OK) return std::nullopt;
    if (unzOpenCurrentFile(zip) != UNZ_OK) return std::nullopt;
    QByteArray out;
    char buf[8192];
    int n = 0;
    while ((n = unzReadCurrentFile(zip, buf, sizeof buf)) > 0)
        out.append(buf, n);
    unzCloseCurrentFile(zip);
    if (n < 0) return std::nullopt;
    return out;
}

// "B12" -> (11, 1)
std::pair<int, int> cellRef(const QString& ref) {
    int col = 0, i = 0;
    while (i < ref.size() && ref[i].isLetter())
        col = col * 26 + (ref[i++].toLatin1() - 'A' + 1);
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
    return cells.isEmpty() ? -1 : cells.lastKey().first;
}

std::optional<Workbook> ReadXlsx(const QString& path) {
    return ReadXlsx(path, 0);
}

std::optional<Workbook> ReadXlsx(const QString& path, int sheetIndex) {
    if (sheetIndex < 0) return std::nullopt;
    unzFile zip = unzOpen(QFile::encodeName(path).constData());
    if (!zip) return std::nullopt;
    auto shared = part(zip, "xl/sharedStrings.xml");
    const QByteArray sheetPart = "xl/worksheets/sheet" + QByteArray::number(sheetIndex + 1) + ".xml";
    auto sheet = part(zip, sheetPart.constData());
    auto book = part(zip, "xl/workbook.xml");
    auto styles = part(zip, "xl/styles.xml");
    unzClose(zip);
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
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"col") {
            const auto a = x.attributes();
            for (int c = a.value(QLatin1String("min")).toInt(); c <= a.value(QLatin1String("max")).toInt();
                 ++c)
                wb.widths[c - 1] = a.value(QLatin1String("width")).toDouble();
        } else if (x.isStartElement() && x.name() == u"c") {
            inCell = true;
            ref = cellRef(x.attributes().value(QLatin1String("r")).toString());
            type = x.attributes().value(QLatin1String("t")).toString();
            cell = Cell{};
            cell.style = x.attributes().value(QLatin1String("s")).toInt();
            cell.numberFormat = styleFormats.value(cell.style, QStringLiteral("General"));
        } else if (x.isStartElement() && inCell && (x.name() == u"v" || x.name() == u"t")) {
            const QString v = x.readElementText();
            if (type == u"s") {
                cell.kind = Cell::Text;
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
            wb.cells.insert(ref, cell);
            inCell = false;
        }
    }
    if (x.hasError()) return std::nullopt;
    return wb;
}

} // namespace sheets
