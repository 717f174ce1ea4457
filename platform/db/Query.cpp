/*
 * Runs SQL statements: named parameters become question marks, bound values are packed into an
 * input message, and output rows are unpacked into Values. setSql() parses the text, and execute()
 * and open() prepare it when needed, call buildInput() and run it. next() fetches a row into the
 * output buffer, and fetchRow() decodes that into row_, where field() finds it. Impl owns the
 * client interfaces and caches the types and offsets that stay fixed while the statement is
 * prepared. close() ends just the cursor, so the same statement can run again with new values;
 * unprepare() gives up everything taken from the server.
 */
#include "platform/db/Query.h"
#include "platform/db/FbApi.h"
#include "platform/db/Plans.h"

#include "base/types/Win1250.h"

#include <cstring>
#include <ibase.h>

using namespace Firebird;

namespace fb {

using detail::call;

namespace {
// Character set numbers as they appear in message metadata; they choose the decoding of output and
// label the text and bytes sent.
constexpr unsigned kCharsetNone = 0;
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;
constexpr unsigned kCharsetWin1250 = 51;
// Longest value in bytes sent as VARCHAR; buildInput() sends anything longer as a blob.
constexpr int kMaxVarchar = 32765;

// A digit cannot start a name, so the colon in "[1:5]" is not taken for a parameter.
bool isIdentStart(QChar c) {
    return c.isLetter() || c == u'_' || c == u'$';
}
bool isIdentChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Character sets without a case of their own are read as Latin-1, one character per byte.
QString decodeText(const char* p, unsigned len, unsigned charset) {
    switch (charset) {
    case kCharsetUtf8:
        return QString::fromUtf8(p, len);
    case kCharsetWin1250:
        return core::decodeWin1250(QByteArray(p, static_cast<int>(len)));
    default:
        return QString::fromLatin1(p, len);
    }
}
} // namespace

// Scans once and copies the text, replacing each :name outside quotes and comments with a question
// mark. names[i] belongs to the i-th mark, so a repeated name is listed again: "A = :id OR B =
// :ID" becomes "A = ? OR B = ?" with the names ID, ID.
ParsedSql parseNamedParams(const QString& sql) {
    ParsedSql out;
    out.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    // In EXECUTE BLOCK, names after the header's AS are the block's own variables.
    const bool isBlock = sql.trimmed().startsWith(QStringLiteral("EXECUTE BLOCK"), Qt::CaseInsensitive);
    // Parenthesis depth, so that an AS inside the block's header, as in CAST(X AS INTEGER), does
    // not end the header.
    int depth = 0;
    for (qsizetype i = 0; i < n; ++i) {
        QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            // Looks for the closing quote; a doubled quote is part of the text, so 'it''s :x' is
            // copied whole. With no closing quote j reaches n and the rest of the text is copied.
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out.sql += sql.mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            qsizetype j = sql.indexOf(u'\n', i);
            // A comment on the last line has no line break and runs to the end of the text.
            if (j < 0) j = n - 1;
            out.sql += sql.mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n - 1 : j + 1;
            out.sql += sql.mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (c == u'(') ++depth;
        if (c == u')') --depth;
        // Finds AS as a whole word outside parentheses: the checks on both neighbours reject BASE
        // and ASC. The rest is copied unchanged, which keeps ":X" in the body as a variable.
        if (isBlock && depth == 0 && (c == u'A' || c == u'a') && i + 1 < n &&
            (sql[i + 1] == u'S' || sql[i + 1] == u's') && (i == 0 || !isIdentChar(sql[i - 1])) &&
            (i + 2 >= n || !isIdentChar(sql[i + 2]))) {
            out.sql += sql.mid(i);
            return out;
        }
        // The empty name keeps names in step with the question marks; such a parameter is bound by
        // its index.
        if (c == u'?') {
            out.names << QString();
            out.sql += c;
            continue;
        }
        // The colon must not follow a name character, so "A:B" is left alone.
        if (c == u':' && i + 1 < n && isIdentStart(sql[i + 1]) && (i == 0 || !isIdentChar(sql[i - 1]))) {
            qsizetype j = i + 1;
            while (j < n && isIdentChar(sql[j]))
                ++j;
            out.names << sql.mid(i + 1, j - i - 1).toUpper();
            out.sql += u'?';
            // The loop's own increment then moves on to the character after the name.
            i = j - 1;
            continue;
        }
        out.sql += c;
    }
    return out;
}

// Has no destructor that frees the interfaces: releaseAll() does that, called by ~Query() and
// unprepare().
struct Query::Impl {
    IStatement* stmt = nullptr;
    IMessageMetadata* inDescribed = nullptr;
    IMessageMetadata* outMeta = nullptr;
    IResultSet* cursor = nullptr;
    std::vector<unsigned char> outBuf;
    // (value offset, null-flag offset) of each output field in outBuf: fixed
    // for the statement, so read once and not for every field of every row.
    std::vector<std::pair<unsigned, unsigned>> outOffsets;
    // Input message built from the bound values, kept while its shape fits.
    IMessageMetadata* inMeta = nullptr;
    // The type is a key made by buildInput(): the low 16 bits hold the SQL type, the bits above a
    // decimal's scale plus one or the mark for raw bytes, and -1 stands for null.
    std::vector<std::pair<int, unsigned>> inShape; // (type, length) per parameter
    // (value offset, null-flag offset) of each parameter in inBuf, read once per input message.
    std::vector<std::pair<unsigned, unsigned>> inOffsets;
    std::vector<unsigned char> inBuf;
    // The type the statement describes for each parameter: fixed once it is
    // prepared, so not asked again for every parameter of every row.
    std::vector<int> inTypes;
    // The kind of statement (select, insert...), asked once when prepared: a
    // statement run row by row asks before every run.
    unsigned type = 0;

    // Forgets the message's description. inBuf may keep its old contents, since buildInput() sizes
    // it again for the next message or clears it.
    void releaseInput() {
        if (inMeta) inMeta->release();
        inMeta = nullptr;
        inShape.clear();
        inOffsets.clear();
    }
    // Closes the cursor before freeing the statement it came from. Pointers are set to null as
    // they go, so a second call does nothing. A successful close or free releases the interface
    // itself; release() is for the failed case.
    void releaseAll() {
        releaseInput();
        if (cursor) {
            detail::Status st;
            cursor->close(st.raw());
            if (st.failed()) cursor->release();
            cursor = nullptr;
        }
        if (outMeta) outMeta->release();
        outMeta = nullptr;
        if (inDescribed) inDescribed->release();
        inDescribed = nullptr;
        inTypes.clear();
        type = 0;
        if (stmt) {
            detail::Status st;
            stmt->free(st.raw());
            if (st.failed()) stmt->release();
            stmt = nullptr;
        }
    }
};

Query::Query(Database& db, Transaction& tr) : db_(db), tr_(&tr), impl_(std::make_unique<Impl>()) {}

Query::~Query() {
    impl_->releaseAll();
}

// Drops the prepared statement and all bound values. The new parameters start as null, one for
// each placeholder found; with parameter checking off none are known until prepare() asks the
// server.
void Query::setSql(const QString& sql) {
    unprepare();
    sql_ = sql;
    parsed_ = paramCheck_ ? parseNamedParams(sql) : ParsedSql{sql, {}};
    params_.assign(static_cast<size_t>(parsed_.names.size()), Value());
}

void Query::setParamCheck(bool on) {
    if (paramCheck_ == on) return;
    paramCheck_ = on;
    // Parses the text again under the new rule, which also clears the bound values. A copy is
    // passed because setSql() assigns to sql_ while its argument is still in use.
    if (!sql_.isEmpty()) setSql(QString(sql_));
}

// Lists names once, in order of first appearance, and leaves out plain question marks.
QStringList Query::paramNames() const {
    QStringList out;
    for (const QString& n : parsed_.names)
        if (!n.isEmpty() && !out.contains(n)) out << n;
    return out;
}

bool Query::hasParam(const QString& name) const {
    return parsed_.names.contains(name.toUpper());
}

// Sets the value at every place where the name occurs, ignoring case, and throws a Client error
// when it occurs nowhere.
void Query::setParam(const QString& name, const Value& v) {
    const QString up = name.toUpper();
    bool found = false;
    for (qsizetype i = 0; i < parsed_.names.size(); ++i)
        if (parsed_.names[i] == up) {
            params_[static_cast<size_t>(i)] = v;
            found = true;
        }
    if (!found) detail::throwClient(QStringLiteral("Nie ma parametru %1").arg(name));
}

// Counts placeholders from 0, named ones included. The list may grow here because with parameter
// checking off the real number is unknown before prepare(); values beyond the statement's count
// are not sent.
void Query::setParam(int index, const Value& v) {
    if (index < 0) detail::throwClient(QStringLiteral("Zły numer parametru %1").arg(index));
    if (static_cast<size_t>(index) >= params_.size()) params_.resize(static_cast<size_t>(index) + 1);
    params_[static_cast<size_t>(index)] = v;
}

// Sets the values to null but keeps their number.
void Query::clearParams() {
    std::fill(params_.begin(), params_.end(), Value());
}

namespace detail {
PrepareTrace& prepareTrace(); // Plans.cpp
} // namespace detail

// Does nothing when already prepared. It needs an attached database and starts the transaction if
// it is not active. The trace receives the text as given to setSql(), before names are replaced.
void Query::prepare() {
    if (impl_->stmt) return;
    if (const PrepareTrace& trace = detail::prepareTrace()) trace(db_, sql_);
    QByteArray text = parsed_.sql.toUtf8();
    IAttachment* att = db_.handle();
    ITransaction* tra = tr_->handle();
    impl_->stmt = call([&](detail::StatusT* s) {
        // Length 0 means the text ends at its null byte, and 3 is the SQL dialect. The flag asks
        // for the metadata along with the prepare, since the calls below read it.
        return att->prepare(s, tra, 0, text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    });
    stmt_ = impl_->stmt;
    impl_->inDescribed = call([&](detail::StatusT* s) { return impl_->stmt->getInputMetadata(s); });
    impl_->outMeta = call([&](detail::StatusT* s) { return impl_->stmt->getOutputMetadata(s); });
    impl_->type = call([&](detail::StatusT* s) { return impl_->stmt->getType(s); });
    unsigned inCount = call([&](detail::StatusT* s) { return impl_->inDescribed->getCount(s); });
    impl_->inTypes.resize(inCount);
    for (unsigned i = 0; i < inCount; ++i)
        impl_->inTypes[i] =
            static_cast<int>(call([&](detail::StatusT* s) { return impl_->inDescribed->getType(s, i); }));
    // Parameters that were not bound are sent as null.
    if (params_.size() < inCount) params_.resize(inCount);
    if (!paramCheck_ && parsed_.names.size() < static_cast<qsizetype>(inCount))
        while (parsed_.names.size() < static_cast<qsizetype>(inCount))
            parsed_.names << QString();
    describe();
}

// Reads the output description once, so that fetchRow() needs no metadata calls for a row.
void Query::describe() {
    fields_.clear();
    impl_->outOffsets.clear();
    IMessageMetadata* m = impl_->outMeta;
    unsigned count = call([&](detail::StatusT* s) { return m->getCount(s); });
    for (unsigned i = 0; i < count; ++i) {
        FieldInfo f;
        f.name = QString::fromUtf8(call([&](detail::StatusT* s) { return m->getAlias(s, i); }));
        // Falls back to the column's own name when the server gives no alias.
        if (f.name.isEmpty())
            f.name = QString::fromUtf8(call([&](detail::StatusT* s) { return m->getField(s, i); }));
        f.relation = QString::fromUtf8(call([&](detail::StatusT* s) { return m->getRelation(s, i); }));
        // The lowest bit of an SQL type marks it as nullable; clearing it lets fetchRow() compare
        // with the plain constants, so SQL_LONG + 1 becomes SQL_LONG.
        f.sqlType = static_cast<int>(call([&](detail::StatusT* s) { return m->getType(s, i); })) & ~1;
        f.subType = call([&](detail::StatusT* s) { return m->getSubType(s, i); });
        f.scale = call([&](detail::StatusT* s) { return m->getScale(s, i); });
        f.length = static_cast<int>(call([&](detail::StatusT* s) { return m->getLength(s, i); }));
        f.charset = static_cast<int>(call([&](detail::StatusT* s) { return m->getCharSet(s, i); }));
        f.nullable = call([&](detail::StatusT* s) { return m->isNullable(s, i); });
        fields_.push_back(f);
        impl_->outOffsets.emplace_back(call([&](detail::StatusT* s) { return m->getOffset(s, i); }),
                                       call([&](detail::StatusT* s) { return m->getNullOffset(s, i); }));
    }
    // One buffer holds a whole row and is overwritten by the next fetch.
    impl_->outBuf.assign(call([&](detail::StatusT* s) { return m->getMessageLength(s); }), 0);
    row_.assign(fields_.size(), Value());
}

// Works in three steps: choose a type and length for each value, build a new message if the
// present one does not fit, then write null flags and values into inBuf. It must run after
// prepare(), which fills inTypes and makes params_ at least as long.
void Query::buildInput() {
    IMessageMetadata* described = impl_->inDescribed;
    const auto count = static_cast<unsigned>(impl_->inTypes.size());
    if (count == 0) {
        // With an empty buffer execute() and open() pass a null pointer for the input.
        impl_->inBuf.clear();
        return;
    }
    // Each parameter travels in the type of its value; the server converts.
    std::vector<std::pair<int, unsigned>> shape(count);
    // Keeps the encoded bytes, because their length is needed for the shape before they can be
    // copied into the buffer.
    std::vector<QByteArray> texts(count);
    for (unsigned i = 0; i < count; ++i) {
        const Value& v = params_[i];
        const int descType = impl_->inTypes[i] & ~1;
        switch (v.type()) {
        case Value::Type::Null:
            // A null has no type of its own; the type the server described is used when the
            // message is built.
            shape[i] = {-1, 0};
            break;
        case Value::Type::Int:
            shape[i] = {SQL_INT64, 8};
            break;
        case Value::Type::Decimal:
            // The scale is part of the key, so a value with another scale forces a new message.
            // For 12.34 with scale 2 the part above the low 16 bits is 3.
            shape[i] = {SQL_INT64 + 0x10000 * (v.toDecimal().scale() + 1), 8};
            break;
        case Value::Type::Double:
            shape[i] = {SQL_DOUBLE, 8};
            break;
        case Value::Type::Bool:
            // A parameter that is not described as BOOLEAN gets the value as a 64-bit integer.
            shape[i] = descType == SQL_BOOLEAN ? std::pair{SQL_BOOLEAN, 1u} : std::pair{SQL_INT64, 8u};
            break;
        case Value::Type::Date:
            shape[i] = {SQL_TYPE_DATE, 4};
            break;
        case Value::Type::Time:
            shape[i] = {SQL_TYPE_TIME, 4};
            break;
        case Value::Type::Timestamp:
            shape[i] = {SQL_TIMESTAMP, 8};
            break;
        case Value::Type::Text:
        case Value::Type::Bytes: {
            // Lengths from here on count bytes of UTF-8, not characters.
            texts[i] = v.type() == Value::Type::Text ? v.toString().toUtf8() : v.toBytes();
            bool bytes = v.type() == Value::Type::Bytes;
            if (descType == SQL_BLOB || texts[i].size() > kMaxVarchar) {
                shape[i] = {SQL_BLOB + (bytes ? 0x20000 : 0), 8};
            } else {
                // An empty text still gets a field one byte long.
                unsigned want = std::max<unsigned>(1, static_cast<unsigned>(texts[i].size()));
                shape[i] = {SQL_VARYING + (bytes ? 0x20000 : 0), want};
            }
            break;
        }
        }
    }
    // The present message fits when the types are equal and no text is longer than its field: with
    // a field of 10 bytes, 7 bytes reuse it and 12 do not.
    bool reuse = impl_->inMeta && impl_->inShape.size() == count;
    if (reuse)
        for (unsigned i = 0; i < count && reuse; ++i) {
            const auto& old = impl_->inShape[i];
            // Another type, or a longer text than the buffer was made for.
            if (old.first != shape[i].first ||
                ((shape[i].first & 0xffff) == SQL_VARYING && shape[i].second > old.second))
                reuse = false;
        }
    if (!reuse) {
        // A text keeps the longest length its parameter had: a statement run
        // over many rows then settles on one message shape instead of making
        // a new one whenever some text is longer than in the row before.
        if (impl_->inShape.size() == count)
            for (unsigned i = 0; i < count; ++i)
                if ((shape[i].first & 0xffff) == SQL_VARYING && impl_->inShape[i].first == shape[i].first)
                    shape[i].second = std::max(shape[i].second, impl_->inShape[i].second);
        // Clears inShape, so the old lengths have to be merged in before this call.
        impl_->releaseInput();
        // The builder starts from the server's own description, and the loop below overrides the
        // fields for the values at hand.
        IMetadataBuilder* b = call([&](detail::StatusT* s) { return described->getBuilder(s); });
        struct G {
            IMetadataBuilder* b;
            ~G() { b->release(); }
        } g{b};
        for (unsigned i = 0; i < count; ++i) {
            int t = shape[i].first;
            if (t == -1) {
                const int dt = impl_->inTypes[i];
                call([&](detail::StatusT* s) { b->setType(s, i, static_cast<unsigned>(dt | 1)); });
                continue;
            }
            int base = t & 0xffff;
            bool bytes = (t & 0x20000) != 0;
            // The added bit makes the field nullable.
            call([&](detail::StatusT* s) { b->setType(s, i, static_cast<unsigned>(base | 1)); });
            switch (base) {
            case SQL_INT64:
                call([&](detail::StatusT* s) { b->setLength(s, i, 8); });
                // Undoes the key made above: 3 gives 2 and is sent as scale -2. A plain integer
                // has 0 there and a decimal of scale 0 has 1, and both give 0.
                call(
                    [&](detail::StatusT* s) { b->setScale(s, i, -((t >> 16) - 1 > 0 ? (t >> 16) - 1 : 0)); });
                break;
            case SQL_VARYING:
                call([&](detail::StatusT* s) { b->setLength(s, i, shape[i].second); });
                call([&](detail::StatusT* s) { b->setCharSet(s, i, bytes ? kCharsetOctets : kCharsetUtf8); });
                break;
            case SQL_BLOB:
                // Subtype 1 is text and 0 is binary.
                call([&](detail::StatusT* s) { b->setSubType(s, i, bytes ? 0 : 1); });
                call([&](detail::StatusT* s) { b->setCharSet(s, i, bytes ? kCharsetNone : kCharsetUtf8); });
                break;
            default:
                break;
            }
        }
        impl_->inMeta = call([&](detail::StatusT* s) { return b->getMetadata(s); });
        impl_->inShape = shape;
        impl_->inBuf.assign(call([&](detail::StatusT* s) { return impl_->inMeta->getMessageLength(s); }), 0);
        IMessageMetadata* built = impl_->inMeta;
        // Offsets can be read only from the finished metadata, as they depend on the types and
        // lengths of the fields.
        impl_->inOffsets.resize(count);
        for (unsigned i = 0; i < count; ++i)
            impl_->inOffsets[i] = {call([&](detail::StatusT* s) { return built->getOffset(s, i); }),
                                   call([&](detail::StatusT* s) { return built->getNullOffset(s, i); })};
    }
    unsigned char* buf = impl_->inBuf.data();
    IUtil* u = detail::util();
    for (unsigned i = 0; i < count; ++i) {
        const Value& v = params_[i];
        const auto [off, nullOff] = impl_->inOffsets[i];
        auto* nullFlag = reinterpret_cast<short*>(buf + nullOff);
        *nullFlag = v.isNull() ? -1 : 0;
        // The value's bytes keep what an earlier run left there; the null flag tells the server to
        // ignore them.
        if (v.isNull()) continue;
        unsigned char* p = buf + off;
        int base = shape[i].first & 0xffff;
        switch (base) {
        case SQL_INT64: {
            // A decimal goes as its unscaled integer, 1234 for 12.34; the message's metadata
            // carries the scale.
            qint64 x = v.type() == Value::Type::Decimal ? v.toDecimal().unscaled() : v.toInt();
            std::memcpy(p, &x, 8);
            break;
        }
        case SQL_DOUBLE: {
            double d = v.toDouble();
            std::memcpy(p, &d, 8);
            break;
        }
        case SQL_BOOLEAN:
            *p = v.toBool() ? 1 : 0;
            break;
        case SQL_TYPE_DATE: {
            QDate d = v.toDate();
            ISC_DATE x = u->encodeDate(static_cast<unsigned>(d.year()), static_cast<unsigned>(d.month()),
                                       static_cast<unsigned>(d.day()));
            std::memcpy(p, &x, 4);
            break;
        }
        case SQL_TYPE_TIME: {
            QTime t = v.toTime();
            // The last argument counts ten-thousandths of a second, so 250 ms is passed as 2500.
            ISC_TIME x =
                u->encodeTime(static_cast<unsigned>(t.hour()), static_cast<unsigned>(t.minute()),
                              static_cast<unsigned>(t.second()), static_cast<unsigned>(t.msec() * 10));
            std::memcpy(p, &x, 4);
            break;
        }
        case SQL_TIMESTAMP: {
            QDateTime dt = v.toDateTime();
            ISC_TIMESTAMP x;
            x.timestamp_date = u->encodeDate(static_cast<unsigned>(dt.date().year()),
                                             static_cast<unsigned>(dt.date().month()),
                                             static_cast<unsigned>(dt.date().day()));
            QTime t = dt.time();
            x.timestamp_time =
                u->encodeTime(static_cast<unsigned>(t.hour()), static_cast<unsigned>(t.minute()),
                              static_cast<unsigned>(t.second()), static_cast<unsigned>(t.msec() * 10));
            std::memcpy(p, &x, 8);
            break;
        }
        case SQL_VARYING: {
            const QByteArray& t = texts[i];
            // A VARCHAR field is a two-byte length followed by the bytes. The size fits because
            // longer values were made blobs above.
            auto len = static_cast<unsigned short>(t.size());
            std::memcpy(p, &len, 2);
            std::memcpy(p + 2, t.constData(), len);
            break;
        }
        // The message holds just the blob's id, so the contents are written first, in the same
        // transaction that runs the statement. This happens anew for every run.
        case SQL_BLOB: {
            const QByteArray& t = texts[i];
            ISC_QUAD id{};
            IAttachment* att = db_.handle();
            ITransaction* tra = tr_->handle();
            IBlob* blob = call([&](detail::StatusT* s) { return att->createBlob(s, tra, &id, 0, nullptr); });
            try {
                // Writes in pieces: 70000 bytes go as 32768, 32768 and 4464. An empty value writes
                // no segment and leaves an empty blob.
                for (qsizetype pos = 0; pos < t.size(); pos += 32768) {
                    auto chunk = static_cast<unsigned>(std::min<qsizetype>(32768, t.size() - pos));
                    call([&](detail::StatusT* s) { blob->putSegment(s, chunk, t.constData() + pos); });
                }
                call([&](detail::StatusT* s) { blob->close(s); });
            } catch (...) {
                // The separate status keeps a failing cancel from replacing the error that is
                // passed on.
                detail::Status st;
                blob->cancel(st.raw());
                throw;
            }
            std::memcpy(p, &id, sizeof(id));
            break;
        }
        default:
            break;
        }
    }
}

// Sends selects to open(). Other statements run once, and one that returns values, such as an
// INSERT with RETURNING, leaves them in row_ as a single row.
void Query::execute() {
    prepare();
    unsigned type = statementType();
    if (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd) {
        open();
        return;
    }
    // Ends a cursor left from an earlier run before the input is rebuilt.
    close();
    buildInput();
    ITransaction* tra = tr_->handle();
    bool hasOutput = !fields_.empty();
    call([&](detail::StatusT* s) {
        return impl_->stmt->execute(
            s, tra, impl_->inMeta, impl_->inBuf.empty() ? nullptr : impl_->inBuf.data(),
            hasOutput ? impl_->outMeta : nullptr, hasOutput ? impl_->outBuf.data() : nullptr);
    });
    if (hasOutput) {
        fetchRow();
        // close() set eof_, so it is cleared to show that a row is there. open_ stays false, so
        // next() returns false after it.
        eof_ = false;
    }
}

// Fetches the first row at once: the caller reads it before calling next(), and an empty result
// shows as eof_ already set.
void Query::open() {
    prepare();
    close();
    buildInput();
    ITransaction* tra = tr_->handle();
    impl_->cursor = call([&](detail::StatusT* s) {
        return impl_->stmt->openCursor(
            s, tra, impl_->inMeta, impl_->inBuf.empty() ? nullptr : impl_->inBuf.data(), impl_->outMeta, 0);
    });
    open_ = true;
    eof_ = false;
    next();
}

// Returns false without asking the server when no cursor is open or the end was reached.
bool Query::next() {
    if (!open_ || eof_) return false;
    int r = call([&](detail::StatusT* s) { return impl_->cursor->fetchNext(s, impl_->outBuf.data()); });
    if (r != IStatus::RESULT_OK) {
        eof_ = true;
        // After the last row the fields read as null instead of keeping that row's values. The
        // cursor stays open until close().
        std::fill(row_.begin(), row_.end(), Value());
        return false;
    }
    fetchRow();
    return true;
}

// Decodes outBuf into row_ by the offsets that describe() stored. Most types are copied straight
// from the buffer, but a blob field needs further calls to the server.
void Query::fetchRow() {
    const unsigned char* buf = impl_->outBuf.data();
    IUtil* u = detail::util();
    for (size_t i = 0; i < fields_.size(); ++i) {
        const FieldInfo& f = fields_[i];
        const auto [off, nullOff] = impl_->outOffsets[i];
        short nullFlag;
        // Values are copied out with memcpy, so the reads do not depend on how the buffer is
        // aligned.
        std::memcpy(&nullFlag, buf + nullOff, 2);
        if (nullFlag) {
            row_[i] = Value();
            continue;
        }
        const unsigned char* p = buf + off;
        // The server gives the scale as a negative power of ten: 1234 with scale -2 becomes the
        // decimal 12.34, and scale 0 stays an integer.
        auto scaled = [&](qint64 x) { return f.scale < 0 ? Value(core::Decimal(x, -f.scale)) : Value(x); };
        switch (f.sqlType) {
        case SQL_VARYING: {
            unsigned short len;
            std::memcpy(&len, p, 2);
            const char* s = reinterpret_cast<const char*>(p + 2);
            // OCTETS holds raw bytes, which must not pass through a text decoder.
            row_[i] = f.charset == static_cast<int>(kCharsetOctets)
                          ? Value(QByteArray(s, len))
                          : Value(decodeText(s, len, static_cast<unsigned>(f.charset)));
            break;
        }
        // A CHAR field has no length prefix; it fills its declared length.
        case SQL_TEXT: {
            const char* s = reinterpret_cast<const char*>(p);
            auto len = static_cast<unsigned>(f.length);
            if (f.charset == static_cast<int>(kCharsetOctets)) {
                row_[i] = Value(QByteArray(s, static_cast<qsizetype>(len)));
            } else {
                QString t = decodeText(s, len, static_cast<unsigned>(f.charset));
                // CHAR(n) in UTF-8 arrives padded to 4n bytes; keep n characters.
                if (f.charset == static_cast<int>(kCharsetUtf8)) {
                    // Example: CHAR(5) has a length of 20 bytes, so "ab" arrives with 18 spaces
                    // and is cut to 5 characters. The padding within those 5 stays.
                    qsizetype chars = f.length / 4;
                    if (t.size() > chars) t.truncate(chars);
                }
                row_[i] = Value(t);
            }
            break;
        }
        case SQL_SHORT: {
            qint16 x;
            std::memcpy(&x, p, 2);
            row_[i] = scaled(x);
            break;
        }
        case SQL_LONG: {
            qint32 x;
            std::memcpy(&x, p, 4);
            row_[i] = scaled(x);
            break;
        }
        case SQL_INT64: {
            qint64 x;
            std::memcpy(&x, p, 8);
            row_[i] = scaled(x);
            break;
        }
        case SQL_FLOAT: {
            float x;
            std::memcpy(&x, p, 4);
            row_[i] = Value(static_cast<double>(x));
            break;
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double x;
            std::memcpy(&x, p, 8);
            row_[i] = Value(x);
            break;
        }
        case SQL_BOOLEAN:
            row_[i] = Value(*p != 0);
            break;
        case SQL_TYPE_DATE: {
            ISC_DATE x;
            std::memcpy(&x, p, 4);
            unsigned y, mo, d;
            u->decodeDate(x, &y, &mo, &d);
            row_[i] = Value(QDate(static_cast<int>(y), static_cast<int>(mo), static_cast<int>(d)));
            break;
        }
        case SQL_TYPE_TIME: {
            ISC_TIME x;
            std::memcpy(&x, p, 4);
            unsigned h, mi, s, fr;
            u->decodeTime(x, &h, &mi, &s, &fr);
            // Ten-thousandths become milliseconds, and the last digit is dropped: 2509 gives 250.
            row_[i] = Value(QTime(static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s),
                                  static_cast<int>(fr / 10)));
            break;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP x;
            std::memcpy(&x, p, 8);
            unsigned y, mo, d, h, mi, s, fr;
            u->decodeDate(x.timestamp_date, &y, &mo, &d);
            u->decodeTime(x.timestamp_time, &h, &mi, &s, &fr);
            row_[i] = Value(QDateTime(QDate(static_cast<int>(y), static_cast<int>(mo), static_cast<int>(d)),
                                      QTime(static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s),
                                            static_cast<int>(fr / 10))));
            break;
        }
        // The row holds just the blob's id; the contents are read here in full, through the
        // query's current transaction.
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, p, sizeof(id));
            IAttachment* att = db_.handle();
            ITransaction* tra = tr_->handle();
            // The server hands a text blob over in the connection's character set
            // unless told otherwise, also when the statement casts it to binary; a
            // field that is not text asks for the stored bytes as they are.
            static const unsigned char kRawBytes[] = {isc_bpb_version1, isc_bpb_target_type, 1,
                                                      isc_blob_untyped};
            const bool text = f.subType == isc_blob_text;
            IBlob* blob = call([&](detail::StatusT* s) {
                return att->openBlob(s, tra, &id, text ? 0 : sizeof kRawBytes, text ? nullptr : kRawBytes);
            });
            QByteArray data;
            char chunk[32768];
            // A segment longer than the chunk comes in several parts, which are simply appended
            // until the server reports no more data.
            for (;;) {
                unsigned got = 0;
                detail::Status st;
                int r = blob->getSegment(st.raw(), sizeof(chunk), chunk, &got);
                if (st.failed()) {
                    // The close gets its own status, so that st still holds the read error for
                    // check() to throw.
                    detail::Status st2;
                    blob->close(st2.raw());
                    st.check();
                }
                if (r == IStatus::RESULT_NO_DATA) break;
                data.append(chunk, static_cast<qsizetype>(got));
            }
            call([&](detail::StatusT* s) { blob->close(s); });
            // Decoding waits for the complete data because a chunk may end in the middle of a
            // multi-byte character.
            if (text)
                row_[i] = Value(decodeText(data.constData(), static_cast<unsigned>(data.size()),
                                           static_cast<unsigned>(f.charset)));
            else
                row_[i] = Value(data);
            break;
        }
        // A type with no case above reads as null.
        default:
            row_[i] = Value();
            break;
        }
    }
}

// Keeps the statement, the input message and the current row_. An error on closing is not thrown;
// the handle is released instead.
void Query::close() {
    if (impl_->cursor) {
        detail::Status st;
        impl_->cursor->close(st.raw());
        if (st.failed()) impl_->cursor->release();
        impl_->cursor = nullptr;
    }
    open_ = false;
    eof_ = true;
}

// The statement stays prepared and runs in the new transaction from then on. The database must be
// the same, as the statement belongs to its attachment, and an open cursor is closed because it
// belongs to the old transaction.
void Query::setTransaction(Transaction& tr) {
    if (tr_ == &tr) return;
    if (&tr.database() != &db_)
        detail::throwClient(QStringLiteral("Transakcja innej bazy dla przygotowanego zapytania"));
    close();
    tr_ = &tr;
}

// Keeps the text and the bound values, so the next execute() or open() prepares the statement
// again.
void Query::unprepare() {
    close();
    impl_->releaseAll();
    stmt_ = nullptr;
    fields_.clear();
    row_.clear();
}

// Ignores case and returns the first match, so a later column with the same name is reached by its
// index only. Gives -1 when there is none.
int Query::fieldIndex(const QString& name) const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

// The reference points into row_: the next fetch overwrites the value, and unprepare() ends its
// life.
const Value& Query::field(const QString& name) const {
    int i = fieldIndex(name);
    if (i < 0) detail::throwClient(QStringLiteral("Nie ma pola %1").arg(name));
    return row_[static_cast<size_t>(i)];
}

qint64 Query::rowsAffected() const {
    if (!impl_->stmt) return 0;
    return static_cast<qint64>(call([&](detail::StatusT* s) { return impl_->stmt->getAffectedRecords(s); }));
}

// Gives 0 before prepare(), which is why execute() prepares before asking.
unsigned Query::statementType() const {
    return impl_->stmt ? impl_->type : 0;
}

} // namespace fb
