#include "platform/Termination.h"

#include <signal.h>

#include <array>
#include <atomic>

namespace platform {

namespace {

// Fixed slots of lock-free atomics: the handler may read them at any moment.
constexpr std::size_t kTrackedGroups = 64;
std::array<std::atomic<pid_t>, kTrackedGroups> g_childGroups{};
std::atomic<int> g_signal{0};

static_assert(std::atomic<pid_t>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

void EndChildGroups(int signal) {
    for (std::atomic<pid_t>& slot : g_childGroups) {
        const pid_t group = slot.load();
        if (group > 0) {
            ::kill(-group, signal);
        }
    }
}

extern "C" void OnTerminationSignal(int signal) {
    int none = 0;
    // The first request counts; later ones only repeat the children's end.
    g_signal.compare_exchange_strong(none, signal);
    // A polite end first: the printer and the office suite remove their
    // unfinished files. Whoever waits for them kills what is left.
    EndChildGroups(SIGTERM);
}

}  // namespace

void InstallTerminationHandlers() {
    struct sigaction action {};
    action.sa_handler = &OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: blocking calls return with EINTR
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaddset(&action.sa_mask, signal);
    }
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(signal, &action, nullptr);
    }
}

int TerminationSignal() {
    return g_signal.load();
}

void TrackChildProcessGroup(pid_t group) {
    for (std::atomic<pid_t>& slot : g_childGroups) {
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, group)) {
            return;
        }
    }
    // More children at once than slots: this one is not ended by a
    // request, but its waiter still ends it at its time limit.
}

void ForgetChildProcessGroup(pid_t group) {
    for (std::atomic<pid_t>& slot : g_childGroups) {
        pid_t tracked = group;
        if (slot.compare_exchange_strong(tracked, 0)) {
            return;
        }
    }
}

}  // namespace platform
