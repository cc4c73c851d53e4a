// How the run's surroundings end it: stop signals, a file-size limit, a
// console that cannot be written, memory exhaustion, and how the console is
// buffered on a terminal and elsewhere.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <string>
#include <vector>

#include "core/runtime/arrays.h"
#include "core/runtime/failure.h"
#include "core/runtime/signals.h"
#include "tests/e2e/pty_probe.h"
#include "tests/unit/test_support.h"

namespace {

using test_support::read_file;
using ::testing::ExitedWithCode;
using ::testing::KilledBySignal;

rt::SeqFile FA;

class RuntimeEnding : public test_support::ScratchDir {
protected:
    void TearDown() override {
        rt::close_file(FA);
        test_support::ScratchDir::TearDown();
    }
};

void set_limit(int resource, rlim_t value) {
    rlimit limit;
    limit.rlim_cur = limit.rlim_max = value;
    ::setrlimit(resource, &limit);
}

void open_rw(rt::SeqFile& f, int unit, const char* name) {
    rt::open_file(f, unit, name, rt::OPEN_KIND::OPEN_OR_CREATE, rt::ACCESS::WRITE);
}

TEST_F(RuntimeEnding, StopSignalEndsTheRunAtTheStopPointWithEveryFileFlushed) {
    struct Case {
        int signal;
        int status;
        const char* text;
    };
    for (Case c : {Case{SIGINT, 130, "stopped by signal 2 \\(SIGINT\\)"},
                   Case{SIGTERM, 143, "stopped by signal 15 \\(SIGTERM\\)"},
                   Case{SIGHUP, 129, "stopped by signal 1 \\(SIGHUP\\)"}}) {
        EXPECT_EXIT(
            {
                rt::start_run();
                open_rw(FA, 30, "a.txt");
                rt::write_line(FA, "before");
                ::raise(c.signal);  // only noted: the run goes on to its stop point
                rt::write_line(FA, "after");
                rt::stop_if_signalled();
                rt::write_line(FA, "never");
                rt::finish(0);
            },
            ExitedWithCode(c.status), std::string("^QUORVIX: error ") + std::to_string(c.status) + ": " + c.text);
        EXPECT_EQ(read_file("a.txt"), "before\nafter\n");
    }
}

TEST_F(RuntimeEnding, SecondInterruptEndsTheRunAtOnce) {
    EXPECT_EXIT(
        {
            rt::start_run();
            ::raise(SIGINT);
            ::raise(SIGINT);
            rt::finish(0);
        },
        KilledBySignal(SIGINT), "");
}

TEST_F(RuntimeEnding, SignalIgnoredAtTheStartStaysIgnored) {
    EXPECT_EXIT(
        {
            ::signal(SIGHUP, SIG_IGN);
            rt::start_run();
            ::raise(SIGHUP);
            rt::finish(0);
        },
        ExitedWithCode(0), "");
}

TEST_F(RuntimeEnding, SignalAfterTheLastStopPointStillEndsTheRunAsStopped) {
    EXPECT_EXIT(
        {
            rt::start_run();
            ::raise(SIGTERM);
            rt::finish(0);
        },
        ExitedWithCode(143), "SIGTERM");
}

// Standard input a pipe that stays open and silent: only the signal can end
// the pause. One that came just before the pause began ends it too.
TEST_F(RuntimeEnding, StopSignalEndsAPause) {
    EXPECT_EXIT(
        {
            int p[2];
            if (::pipe(p) != 0) ::_exit(99);
            ::dup2(p[0], 0);
            test_support::point_console_at("console.out", "console.in", "");
            ::dup2(p[0], 0);
            rt::start_run();
            open_rw(FA, 30, "a.txt");
            rt::write_line(FA, "kept");
            ::raise(SIGINT);
            rt::pause();
            ::_exit(0);
        },
        ExitedWithCode(130), "SIGINT");
    EXPECT_EQ(read_file("a.txt"), "kept\n");
    EXPECT_EQ(read_file("console.out"), test_support::PROMPT + "\n");
}

// A stop signal that comes just before a call that then blocks (here it comes
// before the call starts, which no interrupted call would notice): the call
// still ends soon, and the run stops with the other files flushed. An open of
// a FIFO that nobody writes, and a write to a FIFO that nobody reads.
TEST_F(RuntimeEnding, StopSignalJustBeforeABlockingOpenEndsIt) {
    EXPECT_EXIT(
        {
            rt::start_run();
            if (::mkfifo("silent.fifo", 0600) != 0) ::_exit(99);
            open_rw(FA, 30, "a.txt");
            rt::write_line(FA, "kept");
            ::raise(SIGTERM);
            rt::SeqFile fifo;
            rt::open_file(fifo, 31, "silent.fifo", rt::OPEN_KIND::MUST_EXIST, rt::ACCESS::READ);
            ::_exit(0);
        },
        ExitedWithCode(143), "^QUORVIX: error 143: stopped by signal 15 \\(SIGTERM\\)\n$");
    EXPECT_EQ(read_file("a.txt"), "kept\n");
}

TEST_F(RuntimeEnding, StopSignalJustBeforeABlockingWriteEndsIt) {
    EXPECT_EXIT(
        {
            rt::start_run();
            if (::mkfifo("unread.fifo", 0600) != 0) ::_exit(99);
            open_rw(FA, 30, "a.txt");
            rt::write_line(FA, "kept");
            rt::SeqFile fifo;
            open_rw(fifo, 31, "unread.fifo");  // read and write: the open does not wait
            ::raise(SIGTERM);
            const std::string line(999, 'x');
            for (int i = 0; i < 1000; ++i) rt::write_line(fifo, line);
            ::_exit(0);
        },
        ExitedWithCode(143), "^QUORVIX: error 143: stopped by signal 15 \\(SIGTERM\\)\n$");
    EXPECT_EQ(read_file("a.txt"), "kept\n");
}

// A file-size limit: the write that crosses it fails (38), and the file keeps
// only the whole lines that fitted; the other files are flushed.
TEST_F(RuntimeEnding, FileSizeLimitCutsTheFileAtItsLastWholeLine) {
    EXPECT_EXIT(
        {
            rt::start_run();
            set_limit(RLIMIT_FSIZE, 1000);
            rt::SeqFile other;
            open_rw(other, 31, "other.txt");
            rt::write_line(other, "other line");
            open_rw(FA, 30, "big.txt");
            const std::string line(29, 'x');  // 30 bytes with its line end
            for (int i = 0; i < 100; ++i) rt::write_line(FA, line);
            rt::finish(0);
        },
        ExitedWithCode(38), "stream 30, file \"big.txt\": write failed: File too large");
    const std::string big = read_file("big.txt");
    EXPECT_EQ(big.size(), 990u);
    EXPECT_EQ(big, test_support::repeat(std::string(29, 'x') + "\n", 33));
    EXPECT_EQ(read_file("other.txt"), "other line\n");
}

// Standard output a pipe whose reader has gone: the run goes on to its end,
// drops the console output and then reports the failed write.
TEST_F(RuntimeEnding, BrokenConsolePipeIsReportedAtTheEndOfTheRun) {
    EXPECT_EXIT(
        {
            int p[2];
            if (::pipe(p) != 0) ::_exit(99);
            ::dup2(p[1], 1);
            ::close(p[0]);
            rt::start_run();
            rt::console_line(" first");
            rt::flush_file(rt::CONSOLE);
            open_rw(FA, 30, "a.txt");
            rt::write_line(FA, "written after the console failed");
            rt::console_line(" dropped");
            rt::finish(0);
        },
        ExitedWithCode(38), "^QUORVIX: error 38: stream 6, file \"standard output\": write failed: Broken pipe\n$");
    EXPECT_EQ(read_file("a.txt"), "written after the console failed\n");
}

// The console's buffering: line by line to a terminal, in blocks elsewhere.
// Where no pseudo-terminal can be opened the terminal half is skipped.
TEST_F(RuntimeEnding, ConsoleOnATerminalIsWrittenLineByLine) {
    EXPECT_EXIT(
        {
            int p[2];
            if (::pipe(p) != 0) ::_exit(99);
            ::dup2(p[1], 1);
            rt::choose_console_buffering();
            ::_exit(rt::CONSOLE.line_by_line ? 1 : 0);
        },
        ExitedWithCode(0), "");
    if (const std::string why = pty_probe::why_no_pseudo_terminal(); !why.empty()) GTEST_SKIP() << why;
    EXPECT_EXIT(
        {
            int master = ::posix_openpt(O_RDWR | O_NOCTTY);
            if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) ::_exit(99);
            int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
            if (slave < 0) ::_exit(99);
            ::dup2(slave, 1);
            rt::choose_console_buffering();
            ::_exit(rt::CONSOLE.line_by_line ? 0 : 1);
        },
        ExitedWithCode(0), "");
}

TEST_F(RuntimeEnding, LineByLineConsoleWritesEachLineWhenItEnds) {
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    ::fcntl(p[0], F_SETFL, O_NONBLOCK);
    auto pending = [&] {
        char buf[256];
        ssize_t n = ::read(p[0], buf, sizeof buf);
        return std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
    };
    for (bool line_by_line : {true, false}) {
        rt::SeqFile console;
        console.unit = 6;
        console.fd = p[1];
        console.is_open = console.is_console = console.writing = true;
        console.line_by_line = line_by_line;
        rt::write_text(console, " a prompt");
        EXPECT_EQ(pending(), "");
        rt::write_line(console, " and its answer");
        EXPECT_EQ(pending(), line_by_line ? " a prompt and its answer\n" : "");
        rt::write_text(console, " two\n lines\n");
        EXPECT_EQ(pending(), line_by_line ? " two\n lines\n" : "");
        rt::flush_file(console);
        EXPECT_EQ(pending(), line_by_line ? "" : " a prompt and its answer\n two\n lines\n");
    }
    ::close(p[0]);
    ::close(p[1]);
}

// Memory exhaustion outside the checked arrays (a string's, a container's
// allocation) reaches the new-handler, which ends the run with 41 like an
// array's and flushes the files. (This binary's allocation functions are
// replaced by counting ones, so the handler is called here directly.)
TEST_F(RuntimeEnding, NewHandlerEndsTheRunWith41) {
    EXPECT_EXIT(
        {
            rt::start_run();
            open_rw(FA, 30, "a.txt");
            rt::write_line(FA, "kept");
            std::new_handler handler = std::get_new_handler();
            if (handler != rt::out_of_memory) ::_exit(1);
            handler();
        },
        ExitedWithCode(41), "^QUORVIX: error 41: insufficient memory: an allocation failed\n$");
    EXPECT_EQ(read_file("a.txt"), "kept\n");
}

// The sanitizer's allocator reports a failed allocation itself.
TEST_F(RuntimeEnding, ArrayThatCannotBeAllocatedIsNamed) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator reports a failed allocation itself";
#endif
    EXPECT_EXIT(
        {
            rt::start_run();
            set_limit(RLIMIT_AS, rlim_t{1} << 30);
            rt::Array1<double> a;
            rt::allocate(a, "BIG_TABLE", int64_t{1} << 28);  // 2 GiB exactly: allowed, but beyond the limit
        },
        ExitedWithCode(41), "^QUORVIX: error 41: insufficient memory for BIG_TABLE: the allocation failed\n$");
}

TEST(RuntimeDiagnostics, LongDiagnosticIsCutAndKeepsItsLineEnd) {
    rt::FixedText t;
    rt::put_file_diagnostic(t, 38, 6, "standard output", "write failed: ", std::string(10000, 'x'));
    ASSERT_EQ(t.size, rt::FixedText::CAPACITY);
    EXPECT_EQ(std::string(rt::view(t)).rfind("QUORVIX: error 38: stream 6, file \"standard output\": write failed: x", 0),
              0u);
    EXPECT_EQ(t.data[t.size - 1], '\n');
    EXPECT_EQ(test_support::count_of(std::string(rt::view(t)), "\n"), 1);
}

}  // namespace
