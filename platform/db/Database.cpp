/*
 * Opens, creates, inspects and closes Firebird attachments, and runs transactions on them, through
 * the client library's object interface. Opening packs the parameters into a parameter block,
 * hands it to the provider and stores the returned handle after the status check, so a failed open
 * leaves the Database detached. A Transaction starts on demand: its handle() calls start(), which
 * takes the attachment from Database::handle() and so fails when there is none. In both classes a
 * null interface pointer means inactive, and the destructors end what is still active without
 * throwing. A Transaction holds a reference to its Database, which must outlive it.
 */
#include "platform/db/Database.h"
#include "platform/db/FbApi.h"
#include "platform/db/PageCache.h"
#include "platform/db/TransactionCount.h"

#include <atomic>
#include <ibase.h>

using namespace Firebird;

namespace fb {

using detail::call;

namespace {
// The caller owns the builder and must dispose of it; the users below hand it to
// BuilderGuardDatabase at once.
IXpbBuilder* newDpb() {
    return call(
        [](detail::StatusT* s) { return detail::util()->getXpbBuilder(s, IXpbBuilder::DPB, nullptr, 0); });
}

void addStringDatabase(IXpbBuilder* b, unsigned char tag, const QString& v) {
    // The local array keeps the UTF-8 bytes alive while insertString() reads them through a bare
    // pointer.
    QByteArray bytes = v.toUtf8();
    call([&](detail::StatusT* s) { b->insertString(s, tag, bytes.constData()); });
}

void addIntDatabase(IXpbBuilder* b, unsigned char tag, int v) {
    call([&](detail::StatusT* s) { b->insertInt(s, tag, v); });
}

// Disposes of the builder at the end of the scope, also when a call throws. The block returned by
// getBuffer() belongs to the builder, so the guard has to live until the provider has read it.
struct BuilderGuardDatabase {
    IXpbBuilder* b;
    ~BuilderGuardDatabase() { b->dispose(); }
};
} // namespace

Database::Database() = default;
Database::~Database() {
    detach();
}

// Joins "srv" and "/d/a.fdb" to "srv:/d/a.fdb", and gives the same for "srv:". A blank server
// yields the path alone.
QString Database::joinName(const QString& server, const QString& path) {
    if (server.trimmed().isEmpty()) return path;
    if (server.endsWith(u':')) return server + path;
    return server + u':' + path;
}

IAttachment* Database::handle() const {
    if (!att_) detail::throwClient(QStringLiteral("Brak połączenia z bazą danych"));
    return att_;
}

// Drops the current attachment first, so after a failure the object is detached while name_ and
// params_ still hold the earlier values.
void Database::attach(const QString& name, const ConnectParams& params) {
    detach();
    IXpbBuilder* dpb = newDpb();
    BuilderGuardDatabase g{dpb};
    addIntDatabase(dpb, isc_dpb_version1, 1);
    if (!params.user.isEmpty()) addStringDatabase(dpb, isc_dpb_user_name, params.user);
    if (!params.password.isEmpty()) addStringDatabase(dpb, isc_dpb_password, params.password);
    if (!params.role.isEmpty()) addStringDatabase(dpb, isc_dpb_sql_role_name, params.role);
    if (!params.charset.isEmpty()) addStringDatabase(dpb, isc_dpb_lc_ctype, params.charset);
    addIntDatabase(dpb, isc_dpb_sql_dialect, 3);
    // A negative value leaves the tag out, so the database keeps its setting; any other non-zero
    // value is sent as 1.
    if (params.forcedWrites >= 0) addIntDatabase(dpb, isc_dpb_force_write, params.forcedWrites ? 1 : 0);
    QByteArray n = name.toUtf8();
    detail::Status st;
    unsigned len = call([&](detail::StatusT* s) { return dpb->getBufferLength(s); });
    const unsigned char* buf = call([&](detail::StatusT* s) { return dpb->getBuffer(s); });
    IAttachment* att = detail::provider()->attachDatabase(st.raw(), n.constData(), len, buf);
    st.check();
    att_ = att;
    name_ = name;
    params_ = params;
    // Reset so that attaching again with params() does not switch the database's setting a second
    // time.
    params_.forcedWrites = -1;
}

void setHeaderPageBuffers(const QString& name, const ConnectParams& params, int buffers) {
    IXpbBuilder* dpb = newDpb();
    BuilderGuardDatabase g{dpb};
    addIntDatabase(dpb, isc_dpb_version1, 1);
    if (!params.user.isEmpty()) addStringDatabase(dpb, isc_dpb_user_name, params.user);
    if (!params.password.isEmpty()) addStringDatabase(dpb, isc_dpb_password, params.password);
    if (!params.role.isEmpty()) addStringDatabase(dpb, isc_dpb_sql_role_name, params.role);
    addIntDatabase(dpb, isc_dpb_set_page_buffers, buffers);
    QByteArray n = name.toUtf8();
    detail::Status st;
    unsigned len = call([&](detail::StatusT* s) { return dpb->getBufferLength(s); });
    const unsigned char* buf = call([&](detail::StatusT* s) { return dpb->getBuffer(s); });
    IAttachment* att = detail::provider()->attachDatabase(st.raw(), n.constData(), len, buf);
    st.check();
    // The header holds the setting once the attachment is made.
    detail::Status closing;
    // A failed detach is not reported, as the setting is already stored. A successful one releases
    // the interface, so release() is called just on failure.
    att->detach(closing.raw());
    if (closing.failed()) att->release();
}

void Database::create(const QString& name, const CreateParams& params) {
    detach();
    IXpbBuilder* dpb = newDpb();
    BuilderGuardDatabase g{dpb};
    if (!params.user.isEmpty()) addStringDatabase(dpb, isc_dpb_user_name, params.user);
    if (!params.password.isEmpty()) addStringDatabase(dpb, isc_dpb_password, params.password);
    addIntDatabase(dpb, isc_dpb_page_size, params.pageSize);
    addStringDatabase(dpb, isc_dpb_set_db_charset, params.defaultCharset);
    addIntDatabase(dpb, isc_dpb_sql_dialect, params.dialect);
    // The tag above sets the dialect of this connection, this one the dialect kept in the new
    // database.
    addIntDatabase(dpb, isc_dpb_set_db_sql_dialect, params.dialect);
    if (!params.charset.isEmpty()) addStringDatabase(dpb, isc_dpb_lc_ctype, params.charset);
    // Sent just to switch forced writes off; otherwise the server's default for a new database
    // applies.
    if (!params.forcedWrites) addIntDatabase(dpb, isc_dpb_force_write, 0);
    QByteArray n = name.toUtf8();
    detail::Status st;
    unsigned len = call([&](detail::StatusT* s) { return dpb->getBufferLength(s); });
    const unsigned char* buf = call([&](detail::StatusT* s) { return dpb->getBuffer(s); });
    IAttachment* att = detail::provider()->createDatabase(st.raw(), n.constData(), len, buf);
    st.check();
    att_ = att;
    name_ = name;
    // The role stays empty and forcedWrites takes its default of -1, so these parameters can be
    // used to attach again.
    params_ = ConnectParams{params.user, params.password, {}, params.charset};
}

// Asks for a single item and decodes its integer. Throws a Client error with the text in missing
// when the reply does not begin with that item, and handle() throws when detached.
qint64 Database::infoNumber(unsigned char item, const QString& missing) const {
    const unsigned char items[] = {item, isc_info_end};
    unsigned char buf[32] = {};
    call([&](detail::StatusT* s) { handle()->getInfo(s, sizeof items, items, sizeof buf, buf); });
    // The item, a two-byte length, then the value, least significant byte first.
    if (buf[0] != item) detail::throwClient(missing);
    // Example: after the item byte, 4 0 0 16 0 0 means length 4 and value 16 * 256 = 4096. Bytes
    // past the eighth are ignored, and a shorter value is not sign-extended.
    const int len = buf[1] | (buf[2] << 8);
    qint64 value = 0;
    for (int i = 0; i < len && i < 8; ++i)
        value |= static_cast<qint64>(buf[3 + i]) << (8 * i);
    return value;
}

bool Database::forcedWrites() const {
    return infoNumber(isc_info_forced_writes, QStringLiteral("Brak informacji o zapisie wymuszonym")) != 0;
}

qint64 Database::pageCount() const {
    return infoNumber(isc_info_db_size_in_pages, QStringLiteral("Brak informacji o wielkości bazy"));
}

qint64 Database::pageBuffers() const {
    return infoNumber(isc_info_num_buffers, QStringLiteral("Brak informacji o buforach stron"));
}

// May be called repeatedly. It uses a Status directly instead of call(), which would throw out of
// a noexcept function.
void Database::detach() noexcept {
    if (!att_) return;
    detail::Status st;
    att_->detach(st.raw()); // releases the interface when it succeeds
    if (st.failed()) {
        // A lost connection cannot be detached cleanly; drop the handle.
        st.clear();
        att_->release();
    }
    att_ = nullptr;
}

void Database::drop() {
    if (!att_) return;
    // If this throws, att_ stays set and the object still counts as attached.
    call([&](detail::StatusT* s) { att_->dropDatabase(s); }); // releases the interface
    att_ = nullptr;
}

Transaction::Transaction(Database& db, TransactionOptions options) : db_(db), options_(options) {}

Transaction::~Transaction() {
    end();
}

// After a commit or rollback the next call starts a new transaction with the options then set.
ITransaction* Transaction::handle() {
    if (!tra_) start();
    return tra_;
}

namespace {
// Shared by all Transaction objects in the process. Relaxed order is enough because the counter
// guards no other data.
std::atomic<quint64> startedTransactions{0};
} // namespace

quint64 transactionsStartedInProcess() {
    return startedTransactions.load(std::memory_order_relaxed);
}

// Does nothing while a transaction is active, so changed options wait for the next start. The
// block is a version byte followed by tags; the lock timeout tag also carries a length and a
// value.
void Transaction::start() {
    if (tra_) return;
    std::vector<unsigned char> tpb{isc_tpb_version3};
    tpb.push_back(options_.readOnly ? isc_tpb_read : isc_tpb_write);
    switch (options_.isolation) {
    case Isolation::ReadCommitted:
        tpb.push_back(isc_tpb_read_committed);
        tpb.push_back(isc_tpb_rec_version);
        break;
    case Isolation::Snapshot:
        tpb.push_back(isc_tpb_concurrency);
        break;
    case Isolation::Consistency:
        tpb.push_back(isc_tpb_consistency);
        break;
    }
    tpb.push_back(options_.wait ? isc_tpb_wait : isc_tpb_nowait);
    if (options_.noAutoUndo) tpb.push_back(isc_tpb_no_auto_undo);
    if (options_.wait && options_.lockTimeout > 0) {
        tpb.push_back(isc_tpb_lock_timeout);
        tpb.push_back(4);
        int t = options_.lockTimeout;
        // Least significant byte first: 300 seconds is 0x012C and goes out as 2C 01 00 00.
        for (int i = 0; i < 4; ++i)
            tpb.push_back(static_cast<unsigned char>((t >> (8 * i)) & 0xff));
    }
    IAttachment* att = db_.handle();
    tra_ = call([&](detail::StatusT* s) {
        return att->startTransaction(s, static_cast<unsigned>(tpb.size()), tpb.data());
    });
    // Reached after a successful start only, so failed attempts are not counted.
    startedTransactions.fetch_add(1, std::memory_order_relaxed);
}

// When the commit fails, tra_ is kept, so the caller can still roll back; otherwise end() does it
// in the destructor.
void Transaction::commit() {
    if (!tra_) return;
    call([&](detail::StatusT* s) { tra_->commit(s); });
    tra_ = nullptr; // commit releases the interface
}

// The handle stays valid and active() stays true; the count of started transactions does not
// change.
void Transaction::commitRetaining() {
    if (!tra_) return;
    call([&](detail::StatusT* s) { tra_->commitRetaining(s); });
}

void Transaction::rollback() {
    if (!tra_) return;
    call([&](detail::StatusT* s) { tra_->rollback(s); });
    tra_ = nullptr;
}

void Transaction::rollbackRetaining() {
    if (!tra_) return;
    call([&](detail::StatusT* s) { tra_->rollbackRetaining(s); });
}

// Unlike rollback(), it gives up the handle even when the server reports an error, which the
// destructor relies on.
void Transaction::end() noexcept {
    if (!tra_) return;
    detail::Status st;
    tra_->rollback(st.raw());
    if (st.failed()) {
        st.clear();
        tra_->release();
    }
    tra_ = nullptr;
}

} // namespace fb
