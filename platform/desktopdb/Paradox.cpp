/*
 * Reads Paradox tables whole into memory and writes new ones, both through pxlib. Reading checks
 * the file's own bytes first, lets the library open the file only when they add up, compares the
 * two views of the layout, and then turns each record into a row of byte strings. Writing goes the
 * other way: create() lays down the definitions, append() packs one record at a time, and finish()
 * closes the table. Both sides hold the library's document in a PxDoc, which closes and frees it
 * on every way out. Library messages land in a QString that must outlive that document.
 */
#include "platform/desktopdb/Paradox.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
// pxlib is a C library whose header does not say so.
extern "C" {
#include <paradox.h>
}

namespace desktopdb {

namespace {

// Day 1 gives 1721426, the serial day number of 1 January of year 1. Reading adds the constant and
// append() subtracts it, so both must use the same one.
constexpr long kSdnOfDayZero = 1721425; // pxlib counts days from 1 January of year 1

// Both memo kinds become Memo, and kinds without a case, such as times and BCD numbers, become
// Other. Fields of these two types stay in the list, but open() gives them empty values.
FieldType typeOf(char t) {
    switch (t) {
    case pxfAlpha:
        return FieldType::Alpha;
    case pxfDate:
        return FieldType::Date;
    case pxfShort:
        return FieldType::Short;
    case pxfLong:
        return FieldType::Long;
    case pxfCurrency:
        return FieldType::Currency;
    case pxfNumber:
        return FieldType::Number;
    case pxfLogical:
        return FieldType::Logical;
    case pxfAutoInc:
        return FieldType::AutoInc;
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb:
        return FieldType::Memo;
    default:
        return FieldType::Other;
    }
}

// The reverse of typeOf() for the kinds that can be written. Memo and Other give 0, which create()
// takes as a refusal.
char pxTypeOf(FieldType t) {
    switch (t) {
    case FieldType::Alpha:
        return pxfAlpha;
    case FieldType::Date:
        return pxfDate;
    case FieldType::Short:
        return pxfShort;
    case FieldType::Long:
        return pxfLong;
    case FieldType::Currency:
        return pxfCurrency;
    case FieldType::Number:
        return pxfNumber;
    case FieldType::Logical:
        return pxfLogical;
    case FieldType::AutoInc:
        return pxfAutoInc;
    default:
        return 0;
    }
}

// create() declares these widths to the library and append() places the fields by them, so the two
// agree on where each field starts. The default covers Date, Long and AutoInc; Memo and Other
// never get that far, since create() refuses them first.
int storedLength(const FieldDef& f) {
    switch (f.type) {
    case FieldType::Alpha:
        return f.length;
    case FieldType::Short:
        return 2;
    case FieldType::Logical:
        return 1;
    case FieldType::Currency:
    case FieldType::Number:
        return 8;
    default:
        return 4;
    }
}

// A double as the shortest plain decimal text that reads back the same.
QByteArray numberText(double d) {
    // Whole numbers take the integer path and get no decimal point: 5.0 becomes 5. Below 1e15 the
    // cast to qint64 cannot overflow.
    if (std::abs(d) < 1e15 && d == std::floor(d)) return QByteArray::number(static_cast<qint64>(d));
    QByteArray t = QByteArray::number(d, 'f', 6);
    // The point stops this loop, so zeros of the whole part stay: 1e15 is first
    // 1000000000000000.000000, loses its six decimals here and the point in the next step.
    // 12.500000 ends as 12.5.
    while (t.endsWith('0'))
        t.chop(1);
    if (t.endsWith('.')) t.chop(1);
    return t;
}

// pxlib reports through this handler; the last text is kept as the error.
void keepError(pxdoc_t*, int, const char* msg, void* data) {
    // data is the string PxDoc was given. Each message replaces the one before it.
    if (data && msg) *static_cast<QString*>(data) = QString::fromLocal8Bit(msg).trimmed();
}

// Little-endian numbers of the header, read only within the bytes given.
int word(const QByteArray& b, int at) {
    // The casts to uchar keep a byte above 0x7F from turning negative: bytes 0x80 0x01 give 128 +
    // 256 = 384. The caller must make sure that both at and at + 1 lie within b.
    return static_cast<uchar>(b[at]) | static_cast<uchar>(b[at + 1]) << 8;
}
int signedWord(const QByteArray& b, int at) {
    // The same two bytes as a signed value: 0x9C 0xFF is 65436 as a word and -100 here.
    return static_cast<qint16>(static_cast<quint16>(word(b, at)));
}
qint32 longWord(const QByteArray& b, int at) {
    // The halves are joined as unsigned numbers, so a high half of 0x8000 or more is not shifted
    // into the sign bit of a signed type; only the finished value is made signed.
    return static_cast<qint32>(static_cast<quint32>(word(b, at)) | static_cast<quint32>(word(b, at + 2))
                                                                       << 16);
}

// The width a field of a kind takes in a record; 0 when the kind takes the
// width its definition declares.
int fixedLength(int type) {
    // layoutFault() compares a width given here with the declared one. BCD is the exception: it
    // takes 17 bytes whatever its definition says.
    switch (type) {
    case pxfShort:
        return 2;
    case pxfDate:
    case pxfLong:
    case pxfAutoInc:
    case pxfTime:
        return 4;
    case pxfNumber:
    case pxfCurrency:
    case pxfTimestamp:
        return 8;
    case pxfLogical:
        return 1;
    case pxfBCD:
        return 17;
    default:
        return 0;
    }
}

bool knownType(int type) {
    // 7 and 8 fall inside the first range but are no field kinds, so they are left out by hand.
    return (type >= pxfAlpha && type <= pxfLogical && type != 7 && type != 8) ||
           (type >= pxfMemoBLOb && type <= pxfGraphic) || (type >= pxfTime && type <= pxfBytes);
}

// The library trusts every number of a file's header: a field wider than
// its kind overruns its buffers, a header or block beyond the end of the
// file is read as if it were there. So the layout is checked here first,
// from the file's own bytes, and a table that does not add up is refused.
// On success, lengths holds the width of each field in a record.
QString layoutFault(QFile& file, std::vector<int>& lengths) {
    // The checks build on each other, so their order matters: each number is tested before it
    // serves as an offset, a divisor or a block position. An empty result means no fault;
    // otherwise it is the reason open() shows.
    constexpr int kFixedHeader = 0x58; // the common header of every version
    constexpr int kBlockHead = 6;      // next block, previous block, bytes used
    const qint64 size = file.size();
    // word() and longWord() do not test their offsets, so the whole common header must be there
    // before the first number is taken from it.
    if (size < kFixedHeader) return QStringLiteral("plik jest krótszy niż nagłówek tabeli");
    const QByteArray fixed = file.read(kFixedHeader);
    if (fixed.size() != kFixedHeader) return QStringLiteral("plik jest krótszy niż nagłówek tabeli");
    const int recordSize = word(fixed, 0x00);
    const int headerSize = word(fixed, 0x02);
    const int fileType = static_cast<uchar>(fixed[0x04]);
    const int blockKb = static_cast<uchar>(fixed[0x05]);
    const qint32 records = longWord(fixed, 0x06);
    const int fileBlocks = word(fixed, 0x0C);
    const int firstBlock = word(fixed, 0x0E);
    // Read as signed, so a count with its top bit set comes out negative and fails the range test
    // below.
    const int fieldCount = signedWord(fixed, 0x21);
    const int version = static_cast<uchar>(fixed[0x39]);
    if (fileType != pxfFileTypIndexDB && fileType != pxfFileTypNonIndexDB)
        return QStringLiteral("plik nie jest tabelą Paradox (rodzaj pliku %1)").arg(fileType);
    if (version < 3 || version > 12) return QStringLiteral("nieznana wersja pliku (%1)").arg(version);
    if (blockKb < 1 || blockKb > 32) return QStringLiteral("nieznany rozmiar bloku (%1 KB)").arg(blockKb);
    if (fieldCount < 1 || fieldCount > 255)
        return QStringLiteral("nagłówek podaje niemożliwą liczbę pól (%1)").arg(fieldCount);
    if (headerSize > size) return QStringLiteral("plik jest krótszy niż nagłówek tabeli");

    // After the common header (and, from version 4 on, the data header):
    // a kind and a width per field, the table name's pointer, a pointer per
    // field name, the table name and the field names, each ended by a zero.
    const int infoAt = version >= 5 ? 0x78 : kFixedHeader;
    const int nameLength = version == 12 ? 261 : 79;
    // With version 7 and 3 fields, infoAt is 120, the kinds and widths take 6 bytes, the table
    // name's pointer 4 and the name pointers 12, so the table name starts at 142. Its 79 bytes put
    // the first field name at 221.
    const int tableNameAt = infoAt + 2 * fieldCount + 4 + 4 * fieldCount;
    int at = tableNameAt + nameLength;
    if (headerSize < at) return QStringLiteral("nagłówek tabeli jest niepełny");
    file.seek(0);
    const QByteArray head = file.read(headerSize);
    if (head.size() != headerSize) return QStringLiteral("plik jest krótszy niż nagłówek tabeli");
    // The table name must end within its own area; a zero found only among the field names does
    // not count.
    if (head.indexOf('\0', tableNameAt) < 0 || head.indexOf('\0', tableNameAt) >= at)
        return QStringLiteral("nagłówek tabeli jest niepełny");
    for (int i = 0; i < fieldCount; ++i) {
        const qsizetype end = head.indexOf('\0', at);
        // The library cuts a name at 299 characters and would take the rest
        // for the next field's name.
        if (end < 0 || end - at > 298) return QStringLiteral("nagłówek tabeli jest niepełny");
        // Steps over the closing zero to the next name. Names have no fixed width, so each one can
        // be found only through the one before it.
        at = static_cast<int>(end) + 1;
    }

    lengths.clear();
    int sum = 0;
    for (int i = 0; i < fieldCount; ++i) {
        const int type = static_cast<uchar>(head[infoAt + 2 * i]);
        const int declared = static_cast<uchar>(head[infoAt + 2 * i + 1]);
        if (!knownType(type)) return QStringLiteral("pole %1 ma nieznany rodzaj (%2)").arg(i + 1).arg(type);
        const int fixedWidth = fixedLength(type);
        // A kind of fixed width must declare exactly that width: a Long declared with 8 bytes is
        // refused, not read as 4.
        if (fixedWidth > 0 && type != pxfBCD && declared != fixedWidth)
            return QStringLiteral("pole %1 ma długość %2 zamiast %3")
                .arg(i + 1)
                .arg(declared)
                .arg(fixedWidth);
        // Kinds that set their own width need at least one byte. With this, each field adds to the
        // sum, so the record size that must equal it is above 0 and can be divided by later.
        if (fixedWidth == 0 && declared == 0) return QStringLiteral("pole %1 ma długość 0").arg(i + 1);
        lengths.push_back(fixedWidth > 0 ? fixedWidth : declared);
        sum += lengths.back();
    }
    if (sum != recordSize)
        return QStringLiteral("suma długości pól (%1) różni się od długości rekordu (%2)")
            .arg(sum)
            .arg(recordSize);

    const int blockSize = blockKb * 1024;
    // Ensures that at least one record fits in a block, so perBlock is never 0.
    if (recordSize > blockSize - kBlockHead)
        return QStringLiteral("rekord (%1 B) nie mieści się w bloku (%2 B)").arg(recordSize).arg(blockSize);
    // Computed in 64 bits: 65535 blocks of 32 KB are 2147450880 bytes, and a large header added to
    // that would no longer fit in an int.
    if (size < static_cast<qint64>(headerSize) + static_cast<qint64>(fileBlocks) * blockSize)
        return QStringLiteral("plik jest krótszy niż jego nagłówek i bloki danych");
    // A 2 KB block with records of 100 bytes holds (2048 - 6) / 100 = 20, so 3 such blocks allow a
    // record count of up to 60.
    const int perBlock = (blockSize - kBlockHead) / recordSize;
    if (records < 0 || static_cast<qint64>(records) > static_cast<qint64>(fileBlocks) * perBlock)
        return QStringLiteral("nagłówek podaje %1 rekordów, a bloki danych mieszczą mniej").arg(records);

    // The chain of data blocks: each link within the file, each block
    // holding no more records than fit in it.
    int block = fileBlocks > 0 ? firstBlock : 0;
    // Block 0 ends the chain. The step limit ends the walk even when the links form a circle.
    for (int step = 0; block != 0 && step < fileBlocks; ++step) {
        if (block < 1 || block > fileBlocks)
            return QStringLiteral("blok danych %1 leży poza plikiem").arg(block);
        // Blocks are numbered from 1, so block 1 starts right after the header.
        file.seek(headerSize + static_cast<qint64>(block - 1) * blockSize);
        const QByteArray blockHead = file.read(kBlockHead);
        if (blockHead.size() != kBlockHead)
            return QStringLiteral("plik jest krótszy niż jego nagłówek i bloki danych");
        const int used = signedWord(blockHead, 4);
        // The number is the offset of the last record, not a byte count. With 100-byte records and
        // 20 to a block, 1900 means 19 + 1 = 20 records and passes, 2000 would be 21 and is
        // refused, and -100 marks an empty block.
        if (used < -recordSize || used / recordSize + 1 > perBlock)
            return QStringLiteral("blok danych %1 podaje więcej rekordów, niż mieści").arg(block);
        block = word(blockHead, 0);
    }
    return {};
}

// Owns one pxlib document. opened is set only after the library has opened or created a file, so
// PX_close() is called just for those, while the document itself is freed in either case. The
// error string is kept by address and must outlive this object.
struct PxDoc {
    pxdoc_t* doc = nullptr;
    bool opened = false;
    explicit PxDoc(QString* error) {
        doc = PX_new2(keepError, nullptr, nullptr, nullptr);
        if (doc) doc->errorhandler_user_data = error;
    }
    ~PxDoc() {
        if (!doc) return;
        if (opened) PX_close(doc);
        PX_delete(doc);
    }
};

} // namespace

ParadoxTable::ParadoxTable() = default;
ParadoxTable::~ParadoxTable() = default;

bool ParadoxTable::open(const QString& path) {
    fields_.clear();
    values_.clear();
    codePage_ = 0;
    error_.clear();
    if (!QFileInfo(path).isFile()) {
        error_ = QStringLiteral("Brak pliku ") + path;
        return false;
    }
    std::vector<int> lengths;
    {
        // The inner scope closes this handle before the library opens the file for itself.
        QFile file(path);
        const QString fault = file.open(QIODevice::ReadOnly) ? layoutFault(file, lengths)
                                                             : QStringLiteral("nie można otworzyć pliku");
        if (!fault.isEmpty()) {
            error_ = QStringLiteral("Nie można odczytać tabeli ") + path + QStringLiteral(": ") + fault;
            return false;
        }
    }
    // Declared before px, so it is destroyed after it: the library can still report while PxDoc
    // closes the document.
    QString pxError;
    PxDoc px(&pxError);
    if (!px.doc || PX_open_file(px.doc, QFile::encodeName(path).constData()) < 0) {
        error_ = QStringLiteral("Nie można odczytać tabeli ") + path +
                 (pxError.isEmpty() ? QString() : QStringLiteral(": ") + pxError);
        return false;
    }
    px.opened = true;
    const pxhead_t* head = px.doc->px_head;
    codePage_ = head->px_doscodepage;
    const int count = PX_get_num_fields(px.doc);
    const pxfield_t* pf = PX_get_fields(px.doc);
    const int recordSize = PX_get_recordsize(px.doc);
    // The library read the same header; should it see another layout, no
    // value is read through it.
    bool same = pf && count == static_cast<int>(lengths.size()) &&
                recordSize == std::accumulate(lengths.begin(), lengths.end(), 0);
    // The comparison of counts comes first in same, so lengths is not indexed past its end here.
    for (int i = 0; same && i < count; ++i)
        same = pf[i].px_flen == lengths[static_cast<size_t>(i)];
    if (!same) {
        error_ = QStringLiteral("Nie można odczytać tabeli ") + path +
                 QStringLiteral(": nagłówek tabeli jest uszkodzony");
        return false;
    }
    // The names are copied, as the library's own go away with px at the end of this method.
    for (int i = 0; i < count; ++i)
        fields_.push_back({QByteArray(pf[i].px_fname), typeOf(pf[i].px_ftype), pf[i].px_flen});

    std::vector<char> record(static_cast<size_t>(recordSize) + 1);
    const int records = PX_get_num_records(px.doc);
    for (int r = 0; r < records; ++r) {
        int deleted = 0;
        pxdatablockinfo_t info;
        if (!PX_get_record2(px.doc, r, record.data(), &deleted, &info)) {
            error_ = QStringLiteral("Nie można odczytać rekordu %1 tabeli ").arg(r + 1) + path;
            return false;
        }
        // Skipped records leave no gap: row numbers in values_ count only the kept ones and can be
        // lower than the library's.
        if (deleted) continue;
        std::vector<QByteArray> row;
        row.reserve(fields_.size());
        int offset = 0;
        for (int i = 0; i < count; ++i) {
            char* data = record.data() + offset;
            const int len = pf[i].px_flen;
            // Moved on before any value is looked at, so an empty or unsupported field still
            // shifts the next one. Widths 10, 4 and 8 start at 0, 10 and 14.
            offset += len;
            QByteArray v;
            // A field of zero bytes is empty, whatever its kind.
            if (std::all_of(data, data + len, [](char c) { return c == 0; })) {
                // An entry is added even for an empty field, since value() relies on each row
                // having one per field. A stored 0 is not caught here: Paradox flips the sign bit
                // of its numbers, so a Short of 0 is the bytes 0x80 0x00.
                row.push_back(v);
                continue;
            }
            switch (pf[i].px_ftype) {
            case pxfAlpha: {
                char* s = nullptr;
                // The library allocates the text, so it goes back through the document's own free
                // after being copied. The copy ends at the first zero byte, which drops the
                // padding.
                if (PX_get_data_alpha(px.doc, data, len, &s) > 0 && s) {
                    v = QByteArray(s);
                    px.doc->free(px.doc, s);
                }
                break;
            }
            case pxfDate: {
                long days = 0;
                if (PX_get_data_long(px.doc, data, len, &days) > 0) {
                    int y = 0, m = 0, d = 0;
                    PX_SdnToGregorian(days + kSdnOfDayZero, &y, &m, &d);
                    // An impossible date makes an invalid QDate, whose text is empty, so the field
                    // then reads as empty.
                    v = QDate(y, m, d).toString(QStringLiteral("yyyyMMdd")).toLatin1();
                }
                break;
            }
            case pxfShort: {
                short s = 0;
                if (PX_get_data_short(px.doc, data, len, &s) > 0) v = QByteArray::number(s);
                break;
            }
            case pxfLong:
            case pxfAutoInc: {
                long l = 0;
                if (PX_get_data_long(px.doc, data, len, &l) > 0)
                    v = QByteArray::number(static_cast<qint64>(l));
                break;
            }
            case pxfCurrency:
            case pxfNumber: {
                double d = 0;
                if (PX_get_data_double(px.doc, data, len, &d) > 0) v = numberText(d);
                break;
            }
            case pxfLogical: {
                char c = 0;
                if (PX_get_data_byte(px.doc, data, len, &c) > 0) v = c ? "T" : "F";
                break;
            }
            // Memos, times, BCD numbers and raw bytes are not converted: the column stays, with an
            // empty value.
            default:
                break;
            }
            row.push_back(v);
        }
        values_.push_back(std::move(row));
    }
    return true;
}

int ParadoxTable::fieldIndex(const QByteArray& name) const {
    // When two fields share a name, the first one wins.
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

const QByteArray& ParadoxTable::value(int record, int field) const {
    // Returned by reference for any position outside the table. A reference to a real value holds
    // only until the next open() or the end of the table object.
    static const QByteArray empty;
    if (record < 0 || record >= recordCount() || field < 0 || field >= static_cast<int>(fields_.size()))
        return empty;
    return values_[static_cast<size_t>(record)][static_cast<size_t>(field)];
}

// error stands before px because px takes its address when built and may still report through it
// when destroyed. Living on the heap, the pair keeps that address for as long as the document
// exists.
struct ParadoxWriter::Doc {
    QString error;
    PxDoc px{&error};
};

ParadoxWriter::ParadoxWriter() = default;
// Defined here and not in the header, because unique_ptr needs the complete Doc to delete it.
ParadoxWriter::~ParadoxWriter() = default;

bool ParadoxWriter::create(const QString& path, const std::vector<FieldDef>& fields, int codePage) {
    error_.clear();
    // A new document replaces an earlier one, which closes a table that was not finished.
    doc_ = std::make_unique<Doc>();
    fields_ = fields;
    if (!doc_->px.doc) {
        error_ = QStringLiteral("Brak pamięci");
        return false;
    }
    // pxlib keeps the names and frees them with the document.
    auto* defs = static_cast<pxfield_t*>(
        doc_->px.doc->malloc(doc_->px.doc, sizeof(pxfield_t) * fields.size(), "defs"));
    for (size_t i = 0; i < fields.size(); ++i) {
        const char t = pxTypeOf(fields[i].type);
        if (t == 0) {
            doc_->px.doc->free(doc_->px.doc, defs);
            error_ = QStringLiteral("Nieobsługiwany typ pola ") + QString::fromLatin1(fields[i].name);
            return false;
        }
        defs[i].px_fname = PX_strdup(doc_->px.doc, fields[i].name.constData());
        defs[i].px_ftype = t;
        defs[i].px_flen = storedLength(fields[i]);
        defs[i].px_fdc = 0;
    }
    // The old file is removed only after every definition has been accepted, so an unsupported
    // type returns above with that file still in place.
    QFile::remove(path);
    if (PX_create_file(doc_->px.doc, defs, static_cast<int>(fields.size()),
                       QFile::encodeName(path).constData(), pxfFileTypNonIndexDB) < 0) {
        error_ = QStringLiteral("Nie można utworzyć tabeli ") + path + QStringLiteral(": ") + doc_->error;
        return false;
    }
    // Until this is set, append() and finish() return false.
    doc_->px.opened = true;
    PX_set_value(doc_->px.doc, "codepage", static_cast<float>(codePage));
    return true;
}

bool ParadoxWriter::append(const std::vector<QByteArray>& values) {
    if (!doc_ || !doc_->px.opened) return false;
    pxdoc_t* doc = doc_->px.doc;
    // Starts as all zeros, so a field that is not written below reads back as empty.
    std::vector<char> record(static_cast<size_t>(PX_get_recordsize(doc)), 0);
    int offset = 0;
    for (size_t i = 0; i < fields_.size(); ++i) {
        const FieldDef& f = fields_[i];
        const int len = storedLength(f);
        char* data = record.data() + offset;
        offset += len;
        // A short list leaves the remaining fields empty; surplus values are ignored.
        const QByteArray v = i < values.size() ? values[i] : QByteArray();
        if (v.isEmpty()) continue; // all zero bytes: an empty field
        switch (f.type) {
        case FieldType::Alpha: {
            // Cut to the field's width in bytes, so "Kowalski" in a field of 5 is stored as
            // "Kowal". The copy also gives the library the writable buffer it asks for.
            QByteArray text = v.left(len);
            PX_put_data_alpha(doc, data, len, text.data());
            break;
        }
        case FieldType::Date: {
            const QDate d = QDate::fromString(QString::fromLatin1(v), QStringLiteral("yyyyMMdd"));
            // Text that is no real date, such as 20240230, leaves the zeros in place and so an
            // empty field.
            if (d.isValid())
                PX_put_data_long(
                    doc, data, len,
                    static_cast<int>(PX_GregorianToSdn(d.year(), d.month(), d.day()) - kSdnOfDayZero));
            break;
        }
        case FieldType::Short:
            PX_put_data_short(doc, data, len, static_cast<short>(v.toInt()));
            break;
        case FieldType::Long:
        case FieldType::AutoInc:
            PX_put_data_long(doc, data, len, v.toInt());
            break;
        case FieldType::Currency:
        case FieldType::Number:
            PX_put_data_double(doc, data, len, v.toDouble());
            break;
        case FieldType::Logical:
            // Only the exact text "T" is stored as true; any other text that is not empty is
            // stored as false.
            PX_put_data_byte(doc, data, len, v == "T" ? 1 : 0);
            break;
        default:
            break;
        }
    }
    if (PX_put_record(doc, record.data()) < 0) {
        error_ = QStringLiteral("Nie można zapisać rekordu: ") + doc_->error;
        return false;
    }
    return true;
}

bool ParadoxWriter::finish() {
    if (!doc_ || !doc_->px.opened) return false;
    // doc_ is null afterwards, so a further append() or finish() returns false until the next
    // create().
    doc_.reset(); // closes the file and writes the header
    return true;
}

} // namespace desktopdb
