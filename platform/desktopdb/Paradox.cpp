#include "platform/desktopdb/Paradox.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdlib>
// pxlib is a C library whose header does not say so.
extern "C" {
#include <paradox.h>
}

namespace desktopdb {

namespace {

constexpr long kSdnOfDayZero = 1721425; // pxlib counts days from 1 January of year 1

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
    if (std::abs(d) < 1e15 && d == std::floor(d)) return QByteArray::number(static_cast<qint64>(d));
    QByteArray t = QByteArray::number(d, 'f', 6);
    while (t.endsWith('0'))
        t.chop(1);
    if (t.endsWith('.')) t.chop(1);
    return t;
}

// pxlib reports through this handler; the last text is kept as the error.
void keepError(pxdoc_t*, int, const char* msg, void* data) {
    if (data && msg) *static_cast<QString*>(data) = QString::fromLocal8Bit(msg).trimmed();
}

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
    for (int i = 0; i < count; ++i)
        fields_.push_back({QByteArray(pf[i].px_fname), typeOf(pf[i].px_ftype), pf[i].px_flen});

    std::vector<char> record(static_cast<size_t>(PX_get_recordsize(px.doc)) + 1);
    const int records = PX_get_num_records(px.doc);
    for (int r = 0; r < records; ++r) {
        int deleted = 0;
        pxdatablockinfo_t info;
        if (!PX_get_record2(px.doc, r, record.data(), &deleted, &info)) {
            error_ = QStringLiteral("Nie można odczytać rekordu %1 tabeli ").arg(r + 1) + path;
            return false;
        }
        if (deleted) continue;
        std::vector<QByteArray> row;
        row.reserve(fields_.size());
        int offset = 0;
        for (int i = 0; i < count; ++i) {
            char* data = record.data() + offset;
            const int len = pf[i].px_flen;
            offset += len;
            QByteArray v;
            // A field of zero bytes is empty, whatever its kind.
            if (std::all_of(data, data + len, [](char c) { return c == 0; })) {
                row.push_back(v);
                continue;
            }
            switch (pf[i].px_ftype) {
            case pxfAlpha: {
                char* s = nullptr;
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
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

const QByteArray& ParadoxTable::value(int record, int field) const {
    static const QByteArray empty;
    if (record < 0 || record >= recordCount() || field < 0 || field >= static_cast<int>(fields_.size()))
        return empty;
    return values_[static_cast<size_t>(record)][static_cast<size_t>(field)];
}

struct ParadoxWriter::Doc {
    QString error;
    PxDoc px{&error};
};

ParadoxWriter::ParadoxWriter() = default;
ParadoxWriter::~ParadoxWriter() = default;

bool ParadoxWriter::create(const QString& path, const std::vector<FieldDef>& fields, int codePage) {
    error_.clear();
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
    QFile::remove(path);
    if (PX_create_file(doc_->px.doc, defs, static_cast<int>(fields.size()),
                       QFile::encodeName(path).constData(), pxfFileTypNonIndexDB) < 0) {
        error_ = QStringLiteral("Nie można utworzyć tabeli ") + path + QStringLiteral(": ") + doc_->error;
        return false;
    }
    doc_->px.opened = true;
    PX_set_value(doc_->px.doc, "codepage", static_cast<float>(codePage));
    return true;
}

bool ParadoxWriter::append(const std::vector<QByteArray>& values) {
    if (!doc_ || !doc_->px.opened) return false;
    pxdoc_t* doc = doc_->px.doc;
    std::vector<char> record(static_cast<size_t>(PX_get_recordsize(doc)), 0);
    int offset = 0;
    for (size_t i = 0; i < fields_.size(); ++i) {
        const FieldDef& f = fields_[i];
        const int len = storedLength(f);
        char* data = record.data() + offset;
        offset += len;
        const QByteArray v = i < values.size() ? values[i] : QByteArray();
        if (v.isEmpty()) continue; // all zero bytes: an empty field
        switch (f.type) {
        case FieldType::Alpha: {
            QByteArray text = v.left(len);
            PX_put_data_alpha(doc, data, len, text.data());
            break;
        }
        case FieldType::Date: {
            const QDate d = QDate::fromString(QString::fromLatin1(v), QStringLiteral("yyyyMMdd"));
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
    doc_.reset(); // closes the file and writes the header
    return true;
}

} // namespace desktopdb
