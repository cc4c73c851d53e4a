// How the world outside ends a run. A broken console pipe and a file-size
// limit reach the run as failed writes (error 38) instead of killing it; any
// allocation that cannot be made ends it with error 41; an interrupt, a
// termination request or a hang-up only sets a flag, and the run stops at its
// next stop point (between two ants, at the end of an iteration, or in a
// pause) with every file flushed and exit status 128 + the signal's number.
// The same signal a second time ends the run at once. A stop signal also ends an open, a read or a write
// that is blocked (a FIFO nobody opens, a pipe whose reader has stalled): the
// run then stops as at a stop point, and on its way out nothing waits again.
#pragma once

#include <csignal>

#include "core/runtime/failure.h"

namespace rt {

// The number of the first stop signal received; 0 while none has come.
extern volatile std::sig_atomic_t STOP_SIGNAL;

// Set-up each program makes before its run. A stop signal that the run was
// started with ignored (nohup, a background job) stays ignored.
void start_run();

// A stop point: ends the run when a stop signal has come.
inline void stop_if_signalled() {
    if (__builtin_expect(STOP_SIGNAL != 0, 0)) stop_for_signal(STOP_SIGNAL);
}

// Waits until fd has input (or its end) to read. A stop signal that comes
// before or during the wait ends the run.
void wait_for_input(int fd);

// Waits until fd is ready for the poll events given (or has failed). Returns
// false, without ending the run, when a stop signal comes before or during
// the wait.
bool wait_until_ready(int fd, short events);

}  // namespace rt
