/*
 * Turns termination signals into a flag that the program polls through Received. The constructor
 * saves the old handlers and installs its own, and the destructor puts back those it replaced. The
 * state is shared by the process, so lifetimes must not overlap.
 */
#include "platform/QuitSignals.hpp"
#include <csignal>
#include <signal.h>

namespace {
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
volatile std::sig_atomic_t received = 0;
struct sigaction previous[sizeof kSignals / sizeof kSignals[0]];
bool installed[sizeof kSignals / sizeof kSignals[0]] = {};
struct sigaction previousPipe;
bool pipeIgnored = false;

void OnQuitSignal(int signal) {
    // Any of the handled signals counts as the second, such as SIGTERM after SIGINT.
    if (received != 0) {
        // Asked twice: the quit steps seem stuck, so do what the signal would have done.
        std::signal(signal, SIG_DFL);
        // The signal is blocked while its handler runs, so the default action strikes once this
        // returns.
        std::raise(signal);
        return;
    }
    received = signal;
}
}  // namespace

QuitSignals::QuitSignals() {
    // A request left from an earlier instance must not end this run.
    received = 0;
    for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
        struct sigaction old {};
        // A query without a change, so an ignored signal is never touched, even briefly.
        if (sigaction(kSignals[i], nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = OnQuitSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;  // no SA_RESTART: a blocked write returns, and its writer sees the request
        // Marks what the destructor has to restore; skipped or failed entries have no saved
        // handler.
        installed[i] = sigaction(kSignals[i], &action, &previous[i]) == 0;
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    pipeIgnored = sigaction(SIGPIPE, &ignore, &previousPipe) == 0;
}

QuitSignals::~QuitSignals() {
    for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
        if (installed[i]) {
            sigaction(kSignals[i], &previous[i], nullptr);
            installed[i] = false;
        }
    if (pipeIgnored) {
        sigaction(SIGPIPE, &previousPipe, nullptr);
        pipeIgnored = false;
    }
}

int QuitSignals::Received() { return received; }
