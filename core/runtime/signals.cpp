#include "core/runtime/signals.h"

#include <poll.h>
#include <signal.h>

#include <cerrno>
#include <new>

#include "core/runtime/files.h"

namespace rt {

volatile std::sig_atomic_t STOP_SIGNAL = 0;

namespace {

constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

// Only notes the signal: everything else happens at the next stop point.
extern "C" void note_stop_signal(int signal) {
    if (STOP_SIGNAL == 0) STOP_SIGNAL = signal;
}

}  // namespace

void start_run() {
    std::set_new_handler(out_of_memory);
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
    struct sigaction stop {};
    stop.sa_handler = note_stop_signal;
    sigemptyset(&stop.sa_mask);
    for (int s : STOP_SIGNALS) sigaddset(&stop.sa_mask, s);
    // No SA_RESTART: the signal ends a wait for the operator's input. The
    // handler gives way to the default action once it has run, so a second
    // interrupt ends the run at once.
    stop.sa_flags = SA_RESETHAND;
    for (int s : STOP_SIGNALS) {
        struct sigaction old {};
        if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        ::sigaction(s, &stop, nullptr);
    }
    choose_console_buffering();
}

void wait_for_input(int fd) {
    // The stop signals are held back until the wait itself takes them, so one
    // that comes just before the wait still ends it.
    sigset_t stops, outside;
    sigemptyset(&stops);
    for (int s : STOP_SIGNALS) sigaddset(&stops, s);
    ::sigprocmask(SIG_BLOCK, &stops, &outside);
    pollfd input{fd, POLLIN, 0};
    for (;;) {
        stop_if_signalled();
        if (::ppoll(&input, 1, nullptr, &outside) >= 0 || errno != EINTR) break;
    }
    ::sigprocmask(SIG_SETMASK, &outside, nullptr);
}

}  // namespace rt
