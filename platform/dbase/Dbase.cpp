/*
 * Writes and reads dBASE III tables with an optional memo file. In Writer, create() opens
 * temporary files and reserves the header, append() adds records, and finish() fills in the header
 * and moves the files to their targets; destroying an unfinished Writer removes its temporary
 * files. Table::open() loads the whole table and memo into memory and checks the header's lengths,
 * and value() then cuts fields out of those bytes. Field contents are raw bytes on both sides: the
 * code page is only recorded in the header, with no conversion.
 */
#include "platform/dbase/Dbase.h"

#include <QDate>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace dbase {

namespace {

// A memo field stores a block number, so Writer and Table must use the same size to find a text.
constexpr int MemoBlock = 512;
constexpr char EndOfFile = 0x1A;

// Dates, flags and memo pointers have a fixed width whatever length the caller gave; other types
// keep theirs.
int storedLength(const FieldDef& f) {
    switch (f.type) {
    case 'D':
        return 8;
    case 'L':
        return 1;
    case 'M':
        return 10;
    default:
        return f.length;
    }
}

// The files are written under a temporary name beside the target and renamed
// onto it only when complete, so a failed export keeps the previous table.
QString partName(const QString& target) {
    // "/out/KLI.DBF" becomes "/out/.KLI.DBF.part". Staying in the same directory keeps both names
    // on one file system, which rename needs.
    const QFileInfo fi(target);
    return fi.path() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".part");
}

bool renameOnto(const QString& part, const QString& target, QString& error) {
    // std::rename replaces an existing target on POSIX systems, whereas QFile::rename refuses to
    // overwrite one.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    error = QStringLiteral("Nie można zapisać pliku ") + target + QStringLiteral(": ") +
            QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

// The result is exactly width bytes: longer values are cut without notice and shorter ones padded,
// which keeps the record length constant.
QByteArray leftAligned(const QByteArray& v, int width) {
    QByteArray out = v.left(width);
    out.append(QByteArray(width - out.size(), ' '));
    return out;
}

QByteArray rightAligned(const QByteArray& v, int width) {
    QByteArray t = v.trimmed();
    // A number that does not fit is shown as stars, because cut digits would read as another
    // number: "12345" in width 4 gives "****".
    if (t.size() > width) return QByteArray(width, '*');
    return QByteArray(width - t.size(), ' ') + t;
}

} // namespace

Writer::~Writer() {
    discard();
}

// Closes and deletes the temporary files still held. After a successful finish() both pointers are
// empty, so the destructor leaves the finished files alone.
void Writer::discard() {
    for (auto* f : {dbf_.get(), dbt_.get()}) {
        if (!f) continue;
        f->close();
        f->remove();
    }
    dbf_.reset();
    dbt_.reset();
}

bool Writer::fail(const QString& what, const QFile& f) {
    // The message must be built before discard(), which destroys the file that f refers to.
    error_ = what + QStringLiteral(" ") + f.fileName() + QStringLiteral(": ") + f.errorString();
    discard();
    return false;
}

bool Writer::create(const QString& dbfPath, const QString& memoPath, const std::vector<FieldDef>& fields) {
    discard();
    error_.clear();
    records_ = 0;
    nextBlock_ = 1;
    // Every record starts with one byte for the deletion mark, before the first field.
    recordLength_ = 1;
    fields_ = fields;
    bool memo = false;
    for (FieldDef& f : fields_) {
        f.length = storedLength(f);
        // Ten characters leave a closing zero in the 11-byte name slot, and the length has to fit
        // one byte of the descriptor. Decimals must be fewer than the length: N 5.2 passes, N 2.2
        // does not.
        if (f.name.isEmpty() || f.name.size() > 10 || f.length < 1 || f.length > 254 ||
            (f.type == 'N' &&
             (f.length > 19 || f.decimals < 0 || f.decimals > 15 || f.decimals >= f.length))) {
            error_ = QStringLiteral("Zła definicja pola ") + QString::fromLatin1(f.name);
            return false;
        }
        if (f.type != 'N') f.decimals = 0;
        memo = memo || f.type == 'M';
        recordLength_ += f.length;
    }
    if (fields_.empty() || fields_.size() > 128) {
        error_ = QStringLiteral("Zła liczba pól tabeli");
        return false;
    }
    dbfTarget_ = dbfPath;
    dbtTarget_ = memoPath;
    dbf_ = std::make_unique<QFile>(partName(dbfPath));
    if (!dbf_->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("Nie można utworzyć"), *dbf_);
    if (memo) {
        dbt_ = std::make_unique<QFile>(partName(memoPath));
        if (!dbt_->open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(QStringLiteral("Nie można utworzyć"), *dbt_);
        // Block 0 is the memo file's own header, where finish() puts the next free block; texts
        // start at block 1.
        if (dbt_->write(QByteArray(MemoBlock, '\0')) != MemoBlock)
            return fail(QStringLiteral("Błąd zapisu"), *dbt_);
    }
    // The header is written again by finish() with the record count.
    const int headerLength = 32 + 32 * static_cast<int>(fields_.size()) + 1;
    // Three fields need 32 + 96 + 1 = 129 bytes. The records follow directly, so finish() must
    // produce a header of exactly this size.
    if (dbf_->write(QByteArray(headerLength, '\0')) != headerLength)
        return fail(QStringLiteral("Błąd zapisu"), *dbf_);
    return true;
}

bool Writer::append(const std::vector<QByteArray>& values) {
    if (!dbf_) return false;
    // The leading blank marks the record as not deleted.
    QByteArray rec(" ");
    for (size_t i = 0; i < fields_.size(); ++i) {
        const FieldDef& f = fields_[i];
        // Values are matched to fields by position; missing ones are written as blanks and surplus
        // ones ignored.
        const QByteArray v = i < values.size() ? values[i] : QByteArray();
        switch (f.type) {
        case 'N':
            rec += rightAligned(v, f.length);
            break;
        case 'M': {
            if (v.isEmpty()) {
                rec += QByteArray(10, ' ');
                break;
            }
            QByteArray body = v;
            // An end-of-file character inside the text could be taken for the end mark, so it is
            // replaced by a blank.
            body.replace(EndOfFile, ' ');
            body += QByteArray(2, EndOfFile);
            // Rounds up to whole blocks: 510 bytes of text plus the 2-byte mark fill one block,
            // 511 need two.
            const int blocks = static_cast<int>((body.size() + MemoBlock - 1) / MemoBlock);
            body.append(QByteArray(static_cast<qsizetype>(blocks) * MemoBlock - body.size(), '\0'));
            if (dbt_->write(body) != body.size()) return fail(QStringLiteral("Błąd zapisu"), *dbt_);
            // The record keeps the text's first block. After a two-block text at block 1, the next
            // one starts at block 3.
            rec += rightAligned(QByteArray::number(nextBlock_), 10);
            nextBlock_ += static_cast<quint32>(blocks);
            break;
        }
        default:
            rec += leftAligned(v, f.length);
        }
    }
    if (dbf_->write(rec) != rec.size()) return fail(QStringLiteral("Błąd zapisu"), *dbf_);
    ++records_;
    return true;
}

bool Writer::finish() {
    if (!dbf_) return false;
    // Must be written before the seek to the header, while the position is still just after the
    // last record.
    if (dbf_->write(QByteArray(1, EndOfFile)) != 1) return fail(QStringLiteral("Błąd zapisu"), *dbf_);
    QByteArray h(32, '\0');
    // The version byte tells readers whether a memo file belongs to the table.
    h[0] = static_cast<char>(dbt_ ? 0x83 : 0x03);
    const QDate today = QDate::currentDate();
    h[1] = static_cast<char>(today.year() % 100);
    h[2] = static_cast<char>(today.month());
    h[3] = static_cast<char>(today.day());
    // Multi-byte numbers in the header are little-endian whatever the machine: record count at 4,
    // header length at 8, record length at 10.
    qToLittleEndian<quint32>(records_, h.data() + 4);
    const int headerLength = 32 + 32 * static_cast<int>(fields_.size()) + 1;
    qToLittleEndian<quint16>(static_cast<quint16>(headerLength), h.data() + 8);
    qToLittleEndian<quint16>(static_cast<quint16>(recordLength_), h.data() + 10);
    h[29] = static_cast<char>(codePage_);
    for (const FieldDef& f : fields_) {
        QByteArray d(32, '\0');
        for (int i = 0; i < f.name.size(); ++i)
            d[i] = f.name[i];
        d[11] = f.type;
        d[16] = static_cast<char>(f.length);
        d[17] = static_cast<char>(f.decimals);
        h += d;
    }
    // The carriage return ends the field list and is the extra byte in headerLength.
    h += '\r';
    if (!dbf_->seek(0) || dbf_->write(h) != h.size()) return fail(QStringLiteral("Błąd zapisu"), *dbf_);
    if (dbt_) {
        QByteArray next(4, '\0');
        qToLittleEndian<quint32>(nextBlock_, next.data());
        if (!dbt_->seek(0) || dbt_->write(next) != 4) return fail(QStringLiteral("Błąd zapisu"), *dbt_);
    }
    for (auto* f : {dbf_.get(), dbt_.get()}) {
        // Flushing brings out write errors still hidden in the buffer before any target is
        // replaced.
        if (f && !f->flush()) return fail(QStringLiteral("Błąd zapisu"), *f);
    }
    dbf_->close();
    if (dbt_) dbt_->close();
    // The memo goes first, so a new table is not put in place before the texts it points to.
    if (dbt_ && !renameOnto(dbt_->fileName(), dbtTarget_, error_)) {
        discard();
        return false;
    }
    if (!renameOnto(dbf_->fileName(), dbfTarget_, error_)) {
        // The memo file is already in place: without its table it goes again.
        if (dbt_) QFile::remove(dbtTarget_);
        discard();
        return false;
    }
    dbf_.reset();
    dbt_.reset();
    return true;
}

bool Table::open(const QString& dbfPath, const QString& memoPath) {
    fields_.clear();
    records_.clear();
    offsets_.clear();
    memo_.clear();
    QFile f(dbfPath);
    if (!f.open(QIODevice::ReadOnly)) {
        error_ = f.errorString();
        return false;
    }
    const QByteArray all = f.readAll();
    // A 32-byte header and at least one more byte are needed before the fixed positions below can
    // be read.
    if (all.size() < 33) {
        error_ = QStringLiteral("Plik za krótki");
        return false;
    }
    version_ = static_cast<unsigned char>(all[0]);
    const quint32 count = qFromLittleEndian<quint32>(all.constData() + 4);
    const int headerLength = qFromLittleEndian<quint16>(all.constData() + 8);
    const int recordLength = qFromLittleEndian<quint16>(all.constData() + 10);
    // The header must lie within the bytes read before any field is taken from it.
    if (headerLength < 33 || headerLength > all.size()) {
        error_ = QStringLiteral("Uszkodzony nagłówek tabeli: długość nagłówka %1 poza plikiem o długości %2")
                     .arg(headerLength)
                     .arg(all.size());
        return false;
    }
    int offset = 1;
    // Stops at the carriage return, or when another whole descriptor would not fit in the header.
    for (int at = 32; at + 32 <= headerLength && all[at] != '\r'; at += 32) {
        FieldDef d;
        d.name = QByteArray(all.constData() + at, 11);
        // Names are padded with zeros; the name ends at the first one, or at 11 bytes when there
        // is none.
        d.name.truncate(static_cast<int>(qstrnlen(d.name.constData(), 11)));
        d.type = all[at + 11];
        d.length = static_cast<unsigned char>(all[at + 16]);
        d.decimals = static_cast<unsigned char>(all[at + 17]);
        fields_.push_back(d);
        offsets_.push_back(offset);
        offset += d.length;
    }
    // Fields C 10 and N 5 need a record length of 1 + 10 + 5 = 16. This equality keeps each field
    // that value() cuts within its record.
    if (offset != recordLength) {
        error_ = QStringLiteral("Uszkodzony nagłówek tabeli: długość rekordu %1 różna od sumy długości pól i "
                                "bajtu znacznika usunięcia (%2)")
                     .arg(recordLength)
                     .arg(offset);
        return false;
    }
    // Computed in 64 bits, since a 32-bit count times the record length can overflow an int. Bytes
    // after the last record, such as the end mark, are allowed.
    if (headerLength + static_cast<qint64>(count) * recordLength > all.size()) {
        error_ = QStringLiteral("Uszkodzony nagłówek tabeli: %1 rekordów po %2 bajtów nie mieści się w pliku "
                                "o długości %3")
                     .arg(count)
                     .arg(recordLength)
                     .arg(all.size());
        return false;
    }
    for (quint32 i = 0; i < count; ++i)
        records_.push_back(all.mid(headerLength + static_cast<qsizetype>(i) * recordLength, recordLength));
    // Without a memo path memo_ stays empty, and value() gives empty text for memo fields.
    if (!memoPath.isEmpty()) {
        QFile m(memoPath);
        if (!m.open(QIODevice::ReadOnly)) {
            error_ = m.errorString();
            return false;
        }
        memo_ = m.readAll();
    }
    return true;
}

int Table::fieldIndex(const QByteArray& name) const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

bool Table::deleted(int record) const {
    // Deleted records stay in the list and keep their numbers, so callers have to ask here to skip
    // them.
    return records_.at(static_cast<size_t>(record)).startsWith('*');
}

QByteArray Table::value(int record, int field) const {
    const FieldDef& f = fields_.at(static_cast<size_t>(field));
    const QByteArray raw =
        records_.at(static_cast<size_t>(record)).mid(offsets_.at(static_cast<size_t>(field)), f.length);
    // Character fields lose only their trailing padding, since leading blanks may belong to the
    // text. Other types are trimmed on both sides.
    if (f.type == 'C') {
        QByteArray t = raw;
        while (!t.isEmpty() && (t.endsWith(' ') || t.endsWith('\0')))
            t.chop(1);
        return t;
    }
    if (f.type != 'M') return raw.trimmed();
    bool ok = false;
    const qint64 block = raw.trimmed().toLongLong(&ok);
    // A blank pointer fails to parse and means no text. The added 1 admits a last, incomplete
    // block: with 1300 bytes, block 2 at 1024 is accepted and block 3 refused.
    if (!ok || block <= 0 || block >= memo_.size() / MemoBlock + 1) return {};
    const qsizetype start = block * MemoBlock;
    const qsizetype end = memo_.indexOf(QByteArray(2, EndOfFile), start);
    if (end >= 0) return memo_.mid(start, end - start);
    // A memo file cut short: what is left of the text, without a half of its end mark.
    QByteArray text = memo_.mid(start);
    while (text.endsWith(EndOfFile))
        text.chop(1);
    return text;
}

QByteArray Table::value(int record, const QByteArray& name) const {
    const int i = fieldIndex(name);
    // An unknown name reads as empty, just like a blank field; fieldIndex() tells them apart.
    return i < 0 ? QByteArray() : value(record, i);
}

} // namespace dbase
