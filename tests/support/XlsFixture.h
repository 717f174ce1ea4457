/*
 * Collects cells in memory and turns them into file bytes in one go when save is called. The bytes
 * are made in two layers: workbookStream lays out the records of the workbook and its sheets, and
 * compoundFile wraps that stream in header, directory and allocation table. Both layers rest on
 * positions computed from sizes, so a change in the length or order of any part must be carried
 * into the offsets. Nothing is kept between saves but the cells, so a fixture can be extended and
 * saved again.
 */
#pragma once
// Writes a small BIFF8 workbook (.xls) for the tests of its readers: sheets
// of texts and numbers in a compound file of 512-byte sectors. Texts go to
// the shared string table as UTF-16, numbers as 8-byte doubles; the stream is
// padded to 4096 bytes so that no mini stream is needed.

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <cstring>
#include <utility>
#include <variant>

namespace testsupport {

class XlsFixture {
public:
    // Cells go to the last sheet added; the first, "Arkusz1", is there from the start.
    void text(int row, int col, const QString& value) { sheets_.back().cells[{row, col}] = value; }
    // Row and column count from zero. Writing to a cell again replaces its value, even one of the
    // other kind.
    void number(int row, int col, double value) { sheets_.back().cells[{row, col}] = value; }
    void addSheet(const QString& name) { sheets_.push_back({name, {}}); }

    bool save(const QString& path) const {
        const QByteArray stream = workbookStream();
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return false;
        return f.write(compoundFile(stream)) > 0;
    }

private:
    using Value = std::variant<QString, double>;
    struct Sheet {
        QString name;
        // The map sorts by row and then by column, which is the order in which the cell records
        // are written.
        QMap<std::pair<int, int>, Value> cells;
    };

    // Both file layers are little-endian; the conversion gives the same bytes on any host.
    static void u16(QByteArray& b, quint16 v) {
        char c[2];
        qToLittleEndian(v, c);
        b.append(c, 2);
    }
    static void u32(QByteArray& b, quint32 v) {
        char c[4];
        qToLittleEndian(v, c);
        b.append(c, 4);
    }
    // A record is type, body length and body. The length has 16 bits and nothing here splits a
    // long body over several records, so the texts of a fixture have to stay few and short.
    static void record(QByteArray& b, quint16 type, const QByteArray& body) {
        u16(b, type);
        u16(b, static_cast<quint16>(body.size()));
        b.append(body);
    }
    // kind tells the workbook globals (0x0005) from a worksheet (0x0010); the rest is the same for
    // both.
    static QByteArray bof(quint16 kind) {
        QByteArray b;
        u16(b, 0x0600);
        u16(b, kind);
        u16(b, 0x0DBB);
        u16(b, 0x07CC);
        u32(b, 0);
        u32(b, 0x06);
        return b;
    }
    static void utf16(QByteArray& b, const QString& s) {
        for (QChar c : s)
            u16(b, c.unicode());
    }

    // Globals come first, then the sheets. Distinct texts are gathered in order of first
    // appearance, and a text cell later stores its position in that list.
    QByteArray workbookStream() const {
        QStringList strings;
        for (const Sheet& sheet : sheets_)
            for (const Value& v : sheet.cells)
                if (const auto* s = std::get_if<QString>(&v); s && !strings.contains(*s)) strings << *s;

        QByteArray globals;
        record(globals, 0x0809, bof(0x0005));
        QByteArray cp;
        u16(cp, 1200);
        record(globals, 0x0042, cp);
        // Room so that the stream outgrows the mini stream's limit.
        for (int i = 0; i < 40; ++i)
            record(globals, 0x005C, QByteArray(112, ' '));
        QList<int> boundsheetAt;
        for (const Sheet& sheet : sheets_) {
            QByteArray sheetEntry;
            u32(sheetEntry, 0); // the sheet's offset, set below
            u16(sheetEntry, 0);
            // The length takes one byte and the zero after it marks one-byte characters, so a
            // sheet name must fit Latin-1 and 255 characters.
            sheetEntry.append(static_cast<char>(sheet.name.size()));
            sheetEntry.append('\0');
            sheetEntry.append(sheet.name.toLatin1());
            // Skips the 4 bytes of record header to reach the offset field at the start of the
            // body. For the first sheet that is 20 + 6 + 4640 + 4 = 4670.
            boundsheetAt << static_cast<int>(globals.size()) + 4;
            record(globals, 0x0085, sheetEntry);
        }
        QByteArray sst;
        u32(sst, static_cast<quint32>(strings.size()));
        u32(sst, static_cast<quint32>(strings.size()));
        for (const QString& s : strings) {
            u16(sst, static_cast<quint16>(s.size()));
            // Marks two-byte characters; the length before it counts UTF-16 units, not bytes.
            sst.append('\x01');
            utf16(sst, s);
        }
        record(globals, 0x00FC, sst);
        record(globals, 0x000A, {});

        QByteArray sheets;
        for (int i = 0; i < sheets_.size(); ++i) {
            // The globals have their final length by now, and overwriting four bytes in place does
            // not change it. The first sheet therefore starts at globals.size(), and a later one
            // after the sheets already appended.
            qToLittleEndian(static_cast<quint32>(globals.size() + sheets.size()),
                            globals.data() + boundsheetAt[i]);
            sheets += sheetStream(sheets_[i].cells, strings);
        }
        return globals + sheets;
    }

    static QByteArray sheetStream(const QMap<std::pair<int, int>, Value>& cells, const QStringList& strings) {
        QByteArray sheet;
        record(sheet, 0x0809, bof(0x0010));
        int lastRow = 0, lastCol = 0;
        for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
            lastRow = std::max(lastRow, it.key().first);
            lastCol = std::max(lastCol, it.key().second);
        }
        // The upper bounds are one past the last used row and column: cells (0,0) and (4,2) give 5
        // and 3. A sheet without cells gives 1 and 1.
        QByteArray dim;
        u32(dim, 0);
        u32(dim, static_cast<quint32>(lastRow + 1));
        u16(dim, 0);
        u16(dim, static_cast<quint16>(lastCol + 1));
        u16(dim, 0);
        record(sheet, 0x0200, dim);
        for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
            QByteArray c;
            u16(c, static_cast<quint16>(it.key().first));
            u16(c, static_cast<quint16>(it.key().second));
            u16(c, 0x000F);
            if (const auto* s = std::get_if<QString>(&it.value())) {
                // The text is sure to be found, as strings was gathered from these same sheets.
                u32(c, static_cast<quint32>(strings.indexOf(*s)));
                record(sheet, 0x00FD, c);
            } else {
                const double d = std::get<double>(it.value());
                quint64 bits;
                // Copies the bit pattern of the double, so that it can be put in little-endian
                // order like an integer.
                std::memcpy(&bits, &d, sizeof bits);
                char raw[8];
                qToLittleEndian(bits, raw);
                c.append(raw, 8);
                record(sheet, 0x0203, c);
            }
        }
        record(sheet, 0x000A, {});
        return sheet;
    }

    // Makes exactly 128 bytes, so four entries fill the single directory sector. Entries refer to
    // each other by number, and 0xFFFFFFFF stands for none.
    static QByteArray directoryEntry(const QString& name, quint8 type, quint32 child, quint32 start,
                                     quint32 size) {
        QByteArray e;
        utf16(e, name);
        e.append(QByteArray(64 - e.size(), '\0'));
        // The name's length in bytes with its closing zero: "Workbook" gives (8 + 1) * 2 = 18. An
        // unused entry has 0.
        u16(e, static_cast<quint16>(name.isEmpty() ? 0 : (name.size() + 1) * 2));
        e.append(static_cast<char>(type));
        e.append('\x01');
        u32(e, 0xFFFFFFFF);
        u32(e, 0xFFFFFFFF);
        u32(e, child);
        e.append(QByteArray(16 + 4 + 16, '\0'));
        u32(e, start);
        u32(e, size);
        u32(e, 0);
        return e;
    }

    // Sector 0 is the directory, the stream starts at sector 1 and the FAT follows it. A stream of
    // 5000 bytes is padded to 5120, takes sectors 1 to 10 and puts the FAT at 11.
    static QByteArray compoundFile(QByteArray stream) {
        constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD;
        // Taken before the padding, because the directory must state the true length.
        const quint32 size = static_cast<quint32>(stream.size());
        stream.append(QByteArray((512 - stream.size() % 512) % 512, '\0'));
        const quint32 streamSectors = static_cast<quint32>(stream.size() / 512);
        const quint32 fatAt = 1 + streamSectors;

        QByteArray header;
        header.append(QByteArray::fromHex("D0CF11E0A1B11AE1"));
        header.append(QByteArray(16, '\0'));
        u16(header, 0x003E);
        u16(header, 0x0003);
        u16(header, 0xFFFE);
        // Sector sizes as powers of two: 9 gives 512 bytes, and the 6 below gives 64 for mini
        // sectors.
        u16(header, 9);
        u16(header, 6);
        header.append(QByteArray(6, '\0'));
        u32(header, 0); // directory sectors (none counted in version 3)
        u32(header, 1); // FAT sectors
        u32(header, 0); // the directory's first sector
        u32(header, 0);
        // Readers look for a stream shorter than this in the mini stream, which this file does not
        // have.
        u32(header, 4096);
        u32(header, kEnd);
        u32(header, 0);
        u32(header, kEnd);
        u32(header, 0);
        u32(header, fatAt);
        while (header.size() < 512)
            u32(header, kFree);

        QByteArray directory = directoryEntry(QStringLiteral("Root Entry"), 5, 1, kEnd, 0) +
                               directoryEntry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 1, size) +
                               directoryEntry(QString(), 0, 0xFFFFFFFF, 0, 0) +
                               directoryEntry(QString(), 0, 0xFFFFFFFF, 0, 0);

        QByteArray fat;
        // One entry per sector, holding the number of the next. One FAT sector has 128 entries;
        // the directory and the FAT take two, so the stream may fill at most 126 sectors (64512
        // bytes).
        u32(fat, kEnd); // the directory
        for (quint32 s = 1; s <= streamSectors; ++s)
            u32(fat, s == streamSectors ? kEnd : s + 1);
        u32(fat, kFatSector);
        while (fat.size() < 512)
            u32(fat, kFree);
        return header + directory + stream + fat;
    }

    // Starts with one sheet and none is ever removed, so back() is valid from the first cell on.
    QList<Sheet> sheets_{{QStringLiteral("Arkusz1"), {}}};
};

} // namespace testsupport
