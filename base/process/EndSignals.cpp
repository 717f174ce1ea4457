/*
 * Blocks SIGTERM and SIGINT in the calling thread's mask and notes success in a process-wide flag.
 * The child scope reads that flag to decide whether there is a block to lift.
 */
#include "base/process/EndSignals.h"

#include <atomic>
#include <csignal>
#include <pthread.h>

namespace base {

namespace {

std::atomic<bool> g_blocked{false};

sigset_t endSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

} // namespace

void BlockEndSignals() {
    const sigset_t set = endSignals();
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0) g_blocked = true;
}

bool EndSignalsBlocked() {
    return g_blocked;
}

EndSignalsForChild::EndSignalsForChild() {
    // With nothing blocked, unblocked_ stays false and the destructor leaves the mask alone. The
    // mask belongs to one thread, so destroy the object on the thread that created it.
    if (!g_blocked) return;
    const sigset_t set = endSignals();
    unblocked_ = pthread_sigmask(SIG_UNBLOCK, &set, nullptr) == 0;
}

EndSignalsForChild::~EndSignalsForChild() {
    if (!unblocked_) return;
    const sigset_t set = endSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

} // namespace base
