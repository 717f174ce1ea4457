#pragma once
// Internal: the fbclient master interface and status handling.

#include "platform/db/Error.h"

#include <firebird/Interface.h>

namespace fb::detail {

using StatusT = Firebird::CheckStatusWrapper;

Firebird::IMaster* master();
Firebird::IUtil* util();
Firebird::IProvider* provider();

// Status wrapper that turns an error status into fb::Error.
class Status {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    StatusT* raw() { return &wrapper_; }
    // Throws fb::Error when the status holds an error.
    void check();
    void clear() { wrapper_.init(); }
    bool failed() { return (wrapper_.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }

private:
    Firebird::IStatus* status_;
    StatusT wrapper_;
};

// Runs an API call and converts a failure into fb::Error.
template <typename F> auto call(F&& f) {
    Status st;
    if constexpr (std::is_void_v<decltype(f(st.raw()))>) {
        f(st.raw());
        st.check();
    } else {
        auto r = f(st.raw());
        st.check();
        return r;
    }
}

[[noreturn]] void throwClient(const QString& text);

} // namespace fb::detail
