/*
 * Runs backups and restores through the Firebird service manager, and asks it whether a server's
 * attachments share a page cache. Backup and restore each open their own ServiceAttachment, fill a
 * parameter block with the request, start the service with it and then read its output to the end.
 * The reading is part of the job and not just display: start() sets the service going, and a
 * failure during the work shows up while its lines are read. The attachment is detached on return
 * and on a throw alike.
 */
#include "platform/db/Services.h"
#include "platform/db/FbApi.h"

#include <QStringList>
#include <ibase.h>

using namespace Firebird;

namespace fb {

using detail::call;

namespace {

// The capability a server reports when all its attachments share one engine
// (and so one page cache per database); a Classic server leaves it out.
constexpr unsigned kMultiClientSupport = 0x2;

// Disposes the builder at the end of the scope, also when a call in between throws. The pointer
// from getBuffer() points into the builder's own memory, so the guard must live until the call
// that uses that pointer has returned.
struct BuilderGuard {
    IXpbBuilder* b;
    ~BuilderGuard() { b->dispose(); }
};

IXpbBuilder* newBuilder(unsigned kind) {
    return call([&](detail::StatusT* s) { return detail::util()->getXpbBuilder(s, kind, nullptr, 0); });
}

void addString(IXpbBuilder* b, unsigned char tag, const QString& v) {
    const QByteArray bytes = v.toUtf8();
    call([&](detail::StatusT* s) { b->insertString(s, tag, bytes.constData()); });
}

void addInt(IXpbBuilder* b, unsigned char tag, int v) {
    call([&](detail::StatusT* s) { b->insertInt(s, tag, v); });
}

void addTag(IXpbBuilder* b, unsigned char tag) {
    call([&](detail::StatusT* s) { b->insertTag(s, tag); });
}

// An attachment to the service manager, detached when it goes.
class ServiceAttachment {
public:
    explicit ServiceAttachment(const ServiceLogin& login) {
        IXpbBuilder* spb = newBuilder(IXpbBuilder::SPB_ATTACH);
        BuilderGuard g{spb};
        // Empty credentials are left out of the block instead of being sent as empty strings.
        if (!login.user.isEmpty()) addString(spb, isc_spb_user_name, login.user);
        if (!login.password.isEmpty()) addString(spb, isc_spb_password, login.password);
        const QString server = login.server.trimmed();
        // The service name carries the host: " db1 " gives "db1:service_mgr", while a blank server
        // gives plain "service_mgr", without a host.
        const QByteArray name =
            (server.isEmpty() ? QStringLiteral("service_mgr") : server + QStringLiteral(":service_mgr"))
                .toUtf8();
        const unsigned len = call([&](detail::StatusT* s) { return spb->getBufferLength(s); });
        const unsigned char* buf = call([&](detail::StatusT* s) { return spb->getBuffer(s); });
        // When attaching throws, the constructor has not finished, so the destructor does not run
        // and never meets a null svc_.
        svc_ = call([&](detail::StatusT* s) {
            return detail::provider()->attachServiceManager(s, name.constData(), len, buf);
        });
    }
    ~ServiceAttachment() {
        // The status is local and its error is not thrown, since a destructor may run while
        // another exception is on its way. A successful detach gives up the interface itself;
        // after a failed one the reference is still held and has to be released here.
        detail::Status st;
        svc_->detach(st.raw());
        if (st.failed()) svc_->release();
    }
    ServiceAttachment(const ServiceAttachment&) = delete;
    ServiceAttachment& operator=(const ServiceAttachment&) = delete;

    void start(IXpbBuilder* request) {
        const unsigned len = call([&](detail::StatusT* s) { return request->getBufferLength(s); });
        const unsigned char* buf = call([&](detail::StatusT* s) { return request->getBuffer(s); });
        call([&](detail::StatusT* s) { svc_->start(s, len, buf); });
    }

    // Reads the output line by line until the service ends; a failure of the
    // service comes back from the query as its error.
    void readLines(const ServiceLine& line) {
        const unsigned char items[] = {isc_info_svc_line};
        unsigned char buffer[16384];
        // Each query returns a buffer of tagged items, and the outer loop asks again until a reply
        // shows that the output has ended.
        for (;;) {
            call([&](detail::StatusT* s) {
                svc_->query(s, 0, nullptr, sizeof(items), items, sizeof(buffer), buffer);
            });
            const unsigned char* p = buffer;
            const unsigned char* end = buffer + sizeof(buffer);
            bool ended = false;
            bool gotLine = false;
            while (p < end && *p != isc_info_end) {
                const unsigned char item = *p++;
                if (item == isc_info_svc_line) {
                    if (end - p < 2) break;
                    // The length is two bytes, low byte first: 5, 0 means that five bytes of text
                    // follow. A length of zero is taken as the end of the output.
                    const int n = static_cast<int>(isc_portable_integer(p, 2));
                    p += 2;
                    if (n <= 0) {
                        ended = true;
                        break;
                    }
                    if (end - p < n) break;
                    gotLine = true;
                    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(p), n);
                    // Kept instead of thrown at once, so that the caller still receives the lines
                    // that follow. They are joined into one error after the loop.
                    if (text.contains(QStringLiteral("ERROR:"))) failure_ << text.trimmed();
                    if (line) line(text);
                    p += n;
                } else if (item == isc_info_truncated || item == isc_info_data_not_ready ||
                           item == isc_info_svc_timeout) {
                    break;
                } else {
                    ended = true; // nothing this reader asked for
                    break;
                }
            }
            // A reply holding a line is followed by another query; one with nothing before
            // isc_info_end finishes the reading.
            if (ended || (!gotLine && p < end && *p == isc_info_end)) break;
        }
        // A service that reports its failure only in its output fails here.
        if (!failure_.isEmpty()) throw Error(ErrorCategory::Other, failure_.join(u'\n'));
    }

    // The server's capability flags (isc_info_svc_capabilities).
    unsigned capabilities() {
        const unsigned char items[] = {isc_info_svc_capabilities};
        unsigned char buffer[64] = {};
        call([&](detail::StatusT* s) {
            svc_->query(s, 0, nullptr, sizeof(items), items, sizeof(buffer), buffer);
        });
        if (buffer[0] != isc_info_svc_capabilities)
            throw Error(ErrorCategory::Other, QStringLiteral("no capabilities"));
        // The value follows its tag byte, low byte first: 2, 0, 0, 0 reads as 2.
        return static_cast<unsigned>(isc_portable_integer(buffer + 1, 4));
    }

private:
    IService* svc_ = nullptr;
    QStringList failure_;
};

} // namespace

void backupDatabase(const ServiceLogin& login, const QString& database, const QString& backupFile,
                    const BackupOptions& options, const ServiceLine& line) {
    ServiceAttachment svc(login);
    IXpbBuilder* req = newBuilder(IXpbBuilder::SPB_START);
    BuilderGuard g{req};
    addTag(req, isc_action_svc_backup);
    addString(req, isc_spb_dbname, database);
    addString(req, isc_spb_bkp_file, backupFile);
    // The options are bits of a single integer item, so they are gathered first; with none set the
    // item is left out.
    int flags = 0;
    if (options.ignoreLimbo) flags |= isc_spb_bkp_ignore_limbo;
    if (options.nonTransportable) flags |= isc_spb_bkp_non_transportable;
    if (flags) addInt(req, isc_spb_options, flags);
    if (options.verbose) addTag(req, isc_spb_verbose);
    svc.start(req);
    svc.readLines(line);
}

void restoreDatabase(const ServiceLogin& login, const QString& backupFile, const QString& database,
                     const RestoreOptions& options, const ServiceLine& line) {
    ServiceAttachment svc(login);
    IXpbBuilder* req = newBuilder(IXpbBuilder::SPB_START);
    BuilderGuard g{req};
    addTag(req, isc_action_svc_restore);
    addString(req, isc_spb_bkp_file, backupFile);
    addString(req, isc_spb_dbname, database);
    // Exactly one of the two modes is sent. With isc_spb_res_create the restore fails if the
    // database already exists.
    int flags = options.replace ? isc_spb_res_replace : isc_spb_res_create;
    if (options.useAllSpace) flags |= isc_spb_res_use_all_space;
    addInt(req, isc_spb_options, flags);
    // Zero or a negative number leaves the item out, and the choice to the server.
    if (options.pageBuffers > 0) addInt(req, isc_spb_res_buffers, options.pageBuffers);
    if (options.pageSize > 0) addInt(req, isc_spb_res_page_size, options.pageSize);
    if (options.verbose) addTag(req, isc_spb_verbose);
    svc.start(req);
    svc.readLines(line);
}

bool serverSharesPageCache(const ServiceLogin& login) {
    // The embedded engine runs in this process: whatever cache it keeps is
    // this program's alone.
    if (login.server.trimmed().isEmpty()) return true;
    ServiceAttachment svc(login);
    // Any nonzero result becomes true: flags of 0x6 give 0x2, hence true; 0x4 gives 0, hence
    // false.
    return svc.capabilities() & kMultiClientSupport;
}

} // namespace fb
