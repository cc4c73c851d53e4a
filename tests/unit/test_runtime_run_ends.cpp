// The ends of a run: the two logs kept together at every early end, a file
// that fills up on the way out of a stopped run, and the signal mask a run
// starts with.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>

#include "core/runtime/failure.h"
#include "core/runtime/run_ends.h"
#include "core/runtime/signals.h"
#include "tests/unit/test_support.h"

namespace {

using test_support::count_of;
using test_support::read_file;
using ::testing::ExitedWithCode;

rt::SeqFile LOG_A, LOG_B;

class RunEnds : public test_support::ScratchDir {};

void limit_file_size(rlim_t bytes) {
    rlimit limit;
    limit.rlim_cur = limit.rlim_max = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

void open_rw(rt::SeqFile& f, int unit, const char* name) {
    rt::open_file(f, unit, name, rt::OPEN_KIND::OPEN_OR_CREATE, rt::ACCESS::WRITE);
}

// Two logs kept together, written as the run writes its two logs of the
// ants: one line a stop point in a.txt, two in b.txt.
void write_ants(int from, int to, int a_width) {
    for (int ant = from; ant <= to; ++ant) {
        rt::mark_stop_point();
        std::string a = "ant " + std::to_string(ant) + " ";
        a.resize(static_cast<std::size_t>(a_width), 'a');
        rt::write_line(LOG_A, a);
        rt::write_line(LOG_B, "b " + std::to_string(ant) + " first");
        rt::write_line(LOG_B, "b " + std::to_string(ant) + " second");
    }
}

void keep_both() {
    rt::start_run();
    open_rw(LOG_A, 31, "a.txt");
    open_rw(LOG_B, 32, "b.txt");
    rt::keep_together(LOG_A);
    rt::keep_together(LOG_B);
}

// A file-size limit ends the run with a failed write of one log part way
// through an ant: both logs end at the last ant the failed one holds in full,
// however many buffers of stop points the run passed before.
TEST_F(RunEnds, FailedWriteOfOneLogCutsTheOtherBackToTheSameAnts) {
    struct Case {
        int ants;
        int a_width;  // a.txt's line, so that it fills up first
        rlim_t limit;
        int whole_ants;  // what a.txt holds in full under the limit
    };
    for (Case c : {Case{100, 200, 2000, 9}, Case{50000, 200, 3000000, 14925}, Case{1000, 200, 201, 1}}) {
        EXPECT_EXIT(
            {
                keep_both();
                limit_file_size(c.limit);
                write_ants(1, c.ants, c.a_width);
                rt::finish(0);
            },
            ExitedWithCode(38), "stream 31, file \"a.txt\": write failed: File too large");
        const std::string a = read_file("a.txt"), b = read_file("b.txt");
        EXPECT_EQ(count_of(a, "\n"), c.whole_ants) << c.ants;
        EXPECT_EQ(count_of(b, "\n"), 2 * c.whole_ants) << c.ants;
        const std::string last = "b " + std::to_string(c.whole_ants) + " second\n";
        EXPECT_TRUE(b.size() >= last.size() && b.compare(b.size() - last.size(), last.size(), last) == 0) << c.ants;
    }
}

// The run closes one log (at its end) and the other's last write fails: the
// closed one is still cut back with it.
TEST_F(RunEnds, LogClosedFirstGoesBackWithTheOther) {
    EXPECT_EXIT(
        {
            keep_both();
            write_ants(1, 500, 4);
            rt::close_file(LOG_A);
            // b.txt's lines are the longer: only its write meets the limit.
            limit_file_size(4000);
            rt::finish(0);
        },
        ExitedWithCode(38), "stream 32, file \"b.txt\": write failed: File too large");
    const std::string a = read_file("a.txt"), b = read_file("b.txt");
    const int ants = count_of(a, "\n");
    EXPECT_GT(ants, 0);
    EXPECT_LT(ants, 500);
    EXPECT_EQ(count_of(b, "\n"), 2 * ants);
    EXPECT_NE(b.find("b " + std::to_string(ants) + " second\n"), std::string::npos);
    EXPECT_EQ(b.find("b " + std::to_string(ants + 1) + " "), std::string::npos);
}

// On the way out of a stopped run a log that is a pipe is written only while
// it takes bytes at once: what it took stays, up to part of an ant, and the
// other log goes back to the ants the pipe got whole.
TEST_F(RunEnds, StreamThatStopsTakingOnTheWayOutKeepsWhatItGot) {
    EXPECT_EXIT(
        {
            int p[2];
            if (::pipe(p) != 0 || ::fcntl(p[1], F_SETPIPE_SZ, 8192) != 8192) ::_exit(99);
            // 2000 bytes wait unread, so the pipe takes one write of 4096
            // bytes and then no more.
            const std::string unread(2000, 'x');
            if (::write(p[1], unread.data(), unread.size()) != 2000) ::_exit(99);
            rt::start_run();
            open_rw(LOG_A, 31, ("/dev/fd/" + std::to_string(p[1])).c_str());
            open_rw(LOG_B, 32, "b.txt");
            if (LOG_A.regular) ::_exit(98);
            rt::keep_together(LOG_A);
            rt::keep_together(LOG_B);
            write_ants(1, 60, 99);  // 100 bytes a line: 40 whole ants fit in 4096
            ::raise(SIGTERM);
            rt::stop_if_signalled();
        },
        ExitedWithCode(143), "stopped by signal 15");
    const std::string b = read_file("b.txt");
    EXPECT_EQ(count_of(b, "\n"), 2 * 40);
    EXPECT_NE(b.find("b 40 second\n"), std::string::npos);
}

// On the way out of a stopped run a regular file that meets a full disk part
// way through its buffer is written on, and the failure that follows is
// reported after the stop: a short write to a regular file is no signal's.
TEST_F(RunEnds, FullDiskAfterAStopIsReportedAfterTheStopLine) {
    EXPECT_EXIT(
        {
            keep_both();
            write_ants(1, 300, 40);
            ::raise(SIGTERM);
            limit_file_size(1000);
            rt::stop_if_signalled();
        },
        ExitedWithCode(143),
        "^QUORVIX: error 143: stopped by signal 15 \\(SIGTERM\\)\n"
        "QUORVIX: error 38: stream 31, file \"a.txt\": write failed: File too large\n$");
    const std::string a = read_file("a.txt"), b = read_file("b.txt");
    EXPECT_EQ(count_of(a, "\n"), 1000 / 41);
    EXPECT_EQ(count_of(b, "\n"), 2 * (1000 / 41));
}

// A parent may leave SIGALRM or the stop signals blocked, and the mask passes
// through exec: the run unblocks them, so that a stop is noted and a call it
// came just before is still ended by the alarm.
TEST_F(RunEnds, RunUnblocksTheAlarmAndTheStopSignals) {
    EXPECT_EXIT(
        {
            sigset_t blocked;
            sigemptyset(&blocked);
            for (int s : {SIGALRM, SIGINT, SIGTERM, SIGHUP, SIGUSR1}) sigaddset(&blocked, s);
            ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
            rt::start_run();
            sigset_t now;
            ::sigprocmask(SIG_BLOCK, nullptr, &now);
            for (int s : {SIGALRM, SIGINT, SIGTERM, SIGHUP})
                if (sigismember(&now, s)) ::_exit(s);
            // Signals the run has no business with keep the mask they came with.
            ::_exit(sigismember(&now, SIGUSR1) ? 0 : 1);
        },
        ExitedWithCode(0), "");
}

}  // namespace
