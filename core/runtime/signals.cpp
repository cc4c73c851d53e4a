#include "core/runtime/signals.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "core/runtime/files.h"

namespace rt {

volatile std::sig_atomic_t STOP_SIGNAL = 0;

namespace {

constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t stop_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : STOP_SIGNALS) sigaddset(&set, s);
    return set;
}

// Once a stop signal has come, an alarm every second interrupts whatever
// system call the run is blocked in: a call that was entered just after the
// signal was noted, and so did not see it, still ends soon.
extern "C" void repeat_stop_alarm(int) {
    const int saved = errno;
    ::alarm(1);
    errno = saved;
}

// Notes the signal, and starts the alarm: everything else happens at the
// next stop point, or where the blocked call it interrupts returns.
extern "C" void note_stop_signal(int signal) {
    const int saved = errno;
    if (STOP_SIGNAL == 0) STOP_SIGNAL = signal;
    struct sigaction tick {};
    tick.sa_handler = repeat_stop_alarm;
    sigemptyset(&tick.sa_mask);
    tick.sa_flags = 0;  // no SA_RESTART: the alarm ends the blocked call
    ::sigaction(SIGALRM, &tick, nullptr);
    ::alarm(1);
    errno = saved;
}

}  // namespace

void start_run() {
    std::set_new_handler(out_of_memory);
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
    // A parent may leave signals blocked, and the mask passes through exec: a
    // stop signal held back would never stop the run, and an alarm held back
    // would never end a call entered just after the stop.
    sigset_t needed = stop_signal_set();
    sigaddset(&needed, SIGALRM);
    ::sigprocmask(SIG_UNBLOCK, &needed, nullptr);
    struct sigaction stop {};
    stop.sa_handler = note_stop_signal;
    stop.sa_mask = stop_signal_set();
    // No SA_RESTART: the signal ends a wait for the operator's input. The
    // handler gives way to the default action once it has run, so the same
    // signal a second time ends the run at once.
    stop.sa_flags = SA_RESETHAND;
    for (int s : STOP_SIGNALS) {
        struct sigaction old {};
        if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        ::sigaction(s, &stop, nullptr);
    }
    choose_console_buffering();
}

bool wait_until_ready(int fd, short events) {
    // The stop signals are held back until the wait itself takes them, so one
    // that comes just before the wait still ends it.
    const sigset_t stops = stop_signal_set();
    sigset_t outside;
    ::sigprocmask(SIG_BLOCK, &stops, &outside);
    pollfd ready{fd, events, 0};
    // A failed wait leaves the fault to the call that follows it.
    while (STOP_SIGNAL == 0 && ::ppoll(&ready, 1, nullptr, &outside) < 0 && errno == EINTR) {
    }
    ::sigprocmask(SIG_SETMASK, &outside, nullptr);
    return STOP_SIGNAL == 0;
}

void wait_for_input(int fd) {
    if (!wait_until_ready(fd, POLLIN)) stop_if_signalled();
}

}  // namespace rt
