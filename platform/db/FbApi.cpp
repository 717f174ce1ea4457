/*
 * Gives access to the client library's shared interfaces and turns its status vectors into
 * fb::Error. The interfaces are fetched on first use and kept for the life of the process. call()
 * makes a Status for one API call, and check() then collects the codes, picks a category, formats
 * the text and throws.
 */
#include "platform/db/FbApi.h"

#include <ibase.h>
#include <iberror.h>

namespace fb::detail {

Firebird::IMaster* master() {
    static Firebird::IMaster* m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil* util() {
    static Firebird::IUtil* u = master()->getUtilInterface();
    return u;
}

Firebird::IProvider* provider() {
    static Firebird::IProvider* p = master()->getDispatcher();
    return p;
}

// The wrapper writes into status_, so status_ has to be declared and initialised before it.
Status::Status() : status_(master()->getStatus()), wrapper_(status_) {}
Status::~Status() {
    status_->dispose();
}

namespace {
// The first recognised code in vector order decides; unknown codes before it are skipped.
ErrorCategory categorise(const std::vector<long>& codes) {
    for (long c : codes) {
        switch (c) {
        case isc_lock_conflict:
        case isc_update_conflict:
        case isc_deadlock:
        case isc_lock_timeout:
            return ErrorCategory::LockConflict;
        case isc_unique_key_violation:
        case isc_no_dup:
        case isc_foreign_key:
        case isc_not_valid:
        case isc_check_constraint:
        case isc_primary_key_ref:
            return ErrorCategory::Constraint;
        case isc_network_error:
        case isc_net_read_err:
        case isc_net_write_err:
        case isc_lost_db_connection:
        case isc_shutdown:
        case isc_att_shutdown:
        case isc_conn_lost:
            return ErrorCategory::LostConnection;
        case isc_transliteration_failed:
            return ErrorCategory::Transliteration;
        case isc_io_error:
        case isc_bad_db_format:
        case isc_dsql_relation_err:
        case isc_dsql_procedure_err:
            return ErrorCategory::NotFound;
        default:
            break;
        }
    }
    return ErrorCategory::Other;
}
} // namespace

void Status::check() {
    if (!failed()) return;
    const ISC_STATUS* vec = wrapper_.getErrors();
    std::vector<long> codes;
    // Entries are a kind followed by one value, except isc_arg_cstring, which has two; missing
    // that extra step would read a pointer as the next kind.
    for (const ISC_STATUS* p = vec; *p != isc_arg_end;) {
        ISC_STATUS kind = *p++;
        if (kind == isc_arg_gds) codes.push_back(static_cast<long>(*p));
        if (kind == isc_arg_cstring) ++p; // length, then the pointer
        ++p;
    }
    char buf[4096];
    util()->formatStatus(buf, sizeof(buf), &wrapper_);
    QString text = QString::fromUtf8(buf).trimmed();
    int sqlcode = isc_sqlcode(vec);
    long first = codes.empty() ? 0 : codes.front();
    Error e(categorise(codes), text, first, sqlcode);
    e.codes = std::move(codes);
    // Text and codes are copied by now, so the status can be cleared for another call.
    wrapper_.init();
    throw e;
}

void throwClient(const QString& text) {
    throw Error(ErrorCategory::Client, text);
}

} // namespace fb::detail
