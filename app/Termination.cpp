#include "app/Termination.h"

#include "app/fGlMenu.h"
#include "base/process/EndSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace core {

namespace {

// The self-pipe: the handler writes the signal's number to one end, the event
// loop reads it from the other.
int g_pipe[2] = {-1, -1};

std::function<void()>& action() {
    static std::function<void()> a;
    return a;
}

// Only async-signal-safe work here: one write, errno kept.
void onSignal(int signal) {
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    if (g_pipe[0] >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(g_pipe[0], &byte, 1);
    }
    errno = saved;
}

void defaultAction() {
    if (TfmGlMenu* w = fmGlMenu())
        w->EndWithoutQuestion();
    else
        QCoreApplication::exit(0);
}

bool openPipe() {
    if (g_pipe[0] >= 0) return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return false;
    }
    // A handler never blocks on a full pipe: one byte waiting is enough.
    ::fcntl(g_pipe[0], F_SETFL, ::fcntl(g_pipe[0], F_GETFL) | O_NONBLOCK);
    auto* notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char bytes[16];
        [[maybe_unused]] const ssize_t n = ::read(g_pipe[1], bytes, sizeof bytes);
        RequestTermination();
    });
    return true;
}

// Where the end signals are blocked in every thread (base::BlockEndSignals),
// this thread alone takes them, and hands them on as the handler does.
void startSignalWatcher() {
    static std::once_flag started;
    std::call_once(started, [] {
        std::thread([] {
            sigset_t set;
            sigemptyset(&set);
            sigaddset(&set, SIGTERM);
            sigaddset(&set, SIGINT);
            for (;;) {
                int signal = 0;
                if (::sigwait(&set, &signal) == 0) onSignal(signal);
            }
        }).detach();
    });
}

} // namespace

void InstallTerminationHandlers(std::function<void()> onTerminate) {
    action() = onTerminate ? std::move(onTerminate) : std::function<void()>(defaultAction);
    if (!openPipe()) return;
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    // The handler serves a thread that takes the signals unblocked (a program
    // that did not block them, or a child being started).
    for (int signal : {SIGTERM, SIGINT})
        ::sigaction(signal, &sa, nullptr);
    if (base::EndSignalsBlocked()) startSignalWatcher();
}

void RequestTermination() {
    // A second signal while the first is being served changes nothing.
    if (terminationFlag().exchange(true)) return;
    if (action()) action()();
}

} // namespace core
