// Running one fuzz input in a forked child. A malformed input ends a run with
// _Exit and one of the documented statuses, which is correct behaviour; the
// parent only accepts such an end and turns anything else (a signal, a
// sanitizer report, an undocumented status) into an abort that libFuzzer
// records with the input.
#pragma once

#include <fcntl.h>
#include <sanitizer/lsan_interface.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/runtime/failure.h"
#include "core/runtime/files.h"

// Out-of-memory must reach the program as a failed allocation (its error 41),
// not as a sanitizer report.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1:detect_leaks=1"; }

// The bounds of the coverage counters and of the PC table (counter_pages.cpp).
extern "C" void quorvix_fuzz_counter_bounds(char** begin, char** end, char** pcs_begin, char** pcs_end);

namespace fuzz_child {

// Status of a child whose run returned normally but left memory unreachable.
inline constexpr int STATUS_LEAK = 97;

// A leak scan costs more than the rest of a child's run, so only one child in
// LEAK_CHECK_EVERY scans.
inline constexpr int64_t LEAK_CHECK_EVERY = 8;
inline int64_t children_started = 0;

// Where the child stands, written into a page shared with the parent so that a
// child stopped by its CPU limit tells where it was. The readers' children
// never leave PHASE_NONE: a read is bounded by its file, so any stop is a hang.
enum PHASE : int32_t { PHASE_NONE = 0, PHASE_SETUP = 1, PHASE_ITERATIONS = 2, PHASE_END = 3 };

struct SHARED_PAGE {
    volatile int32_t phase;
};

inline SHARED_PAGE* shared_page() {
    static SHARED_PAGE* page = [] {
        void* p = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) std::abort();
        return static_cast<SHARED_PAGE*>(p);
    }();
    return page;
}

// The children run the code under test, so their coverage counters must be
// the parent's: the pages of the counters are replaced by a shared mapping of
// the same contents. They begin on a page boundary (counter_pages.cpp) and the
// rest of their last page belongs to the PC table, which is only read.
inline void share_coverage_with_children() {
    static bool done = false;
    if (done) return;
    done = true;
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    char *counters_begin = nullptr, *counters_end = nullptr, *pcs_begin = nullptr, *pcs_end = nullptr;
    quorvix_fuzz_counter_bounds(&counters_begin, &counters_end, &pcs_begin, &pcs_end);
    const uintptr_t begin = reinterpret_cast<uintptr_t>(counters_begin);
    const uintptr_t end = reinterpret_cast<uintptr_t>(counters_end);
    const uintptr_t mapped_end = (end + page - 1) / page * page;
    const uintptr_t pcs = reinterpret_cast<uintptr_t>(pcs_begin);
    if (begin % page != 0 || end <= begin || pcs < end || pcs - end >= 16 ||
        reinterpret_cast<uintptr_t>(pcs_end) < mapped_end) {
        std::fprintf(stderr, "fuzz: coverage counters [%#lx, %#lx) cannot be shared by whole pages\n",
                     static_cast<unsigned long>(begin), static_cast<unsigned long>(end));
        std::abort();
    }
    const std::size_t length = mapped_end - begin;
    void* shared = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) std::abort();
    std::memcpy(shared, counters_begin, length);
    if (mremap(shared, length, length, MREMAP_MAYMOVE | MREMAP_FIXED, counters_begin) == MAP_FAILED)
        std::abort();
}

// A scratch directory of this fuzzing process, made once under TMPDIR where it
// is set (else /tmp), as mktemp(1) places one, and removed when the process
// ends normally (children end with _Exit and leave it alone).
inline std::string scratch_directory;

inline void remove_scratch_directory() {
    if (!scratch_directory.empty()) std::filesystem::remove_all(scratch_directory);
}

inline const std::string& scratch_root() {
    if (scratch_directory.empty()) {
        const char* tmpdir = std::getenv("TMPDIR");
        std::string tmpl = std::string(tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp") + "/quorvix_fuzz_XXXXXX";
        if (!mkdtemp(tmpl.data())) {
            std::fprintf(stderr, "fuzz: cannot make a scratch directory %s: %s\n", tmpl.c_str(), std::strerror(errno));
            std::abort();
        }
        scratch_directory = tmpl;
        std::atexit(remove_scratch_directory);
    }
    return scratch_directory;
}

inline void write_whole_file(const std::string& path, const uint8_t* data, std::size_t size) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) std::abort();
    std::size_t done = 0;
    while (done < size) {
        ssize_t w = write(fd, data + done, size - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) std::abort();
        done += static_cast<std::size_t>(w);
    }
    close(fd);
}

inline std::string child_stderr_path() { return scratch_root() + "/child_stderr.txt"; }

// Forks. In the child (result 0): standard input from /dev/null so that pauses
// resume, the console to /dev/null, the error stream to a file the parent
// shows when the end is not accepted, a CPU limit, and an address-space limit
// a little above what is mapped already, so that a huge request fails as an
// allocation instead of exhausting the machine.
inline pid_t start_child(int cpu_seconds, int64_t extra_address_space_mb) {
    share_coverage_with_children();
    (void)scratch_root();
    ++children_started;
    shared_page()->phase = PHASE_NONE;
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) std::abort();
    if (pid > 0) return pid;

    int in = open("/dev/null", O_RDONLY);
    int out = open("/dev/null", O_WRONLY);
    int err = open(child_stderr_path().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(120);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    close(in);
    close(out);
    close(err);

    rlimit cpu{static_cast<rlim_t>(cpu_seconds), static_cast<rlim_t>(cpu_seconds + 2)};
    setrlimit(RLIMIT_CPU, &cpu);

    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    if (pages > 0) {
        const rlim_t mapped = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
        const rlim_t limit = mapped + static_cast<rlim_t>(extra_address_space_mb) * 1024 * 1024;
        rlimit as{limit, limit};
        setrlimit(RLIMIT_AS, &as);
    }
    return 0;
}

// The child's normal end after its work returned: a leak check (in one child
// of LEAK_CHECK_EVERY), then the run's own finish (which flushes and closes
// every file).
[[noreturn]] inline void child_returned() {
    if (children_started % LEAK_CHECK_EVERY == 1 && __lsan_do_recoverable_leak_check() != 0) {
        rt::flush_all();
        _exit(STATUS_LEAK);
    }
    rt::finish(0);
}

inline bool documented_status(int status) {
    switch (status) {
        case 0:
        case rt::ERR_END_OF_FILE:
        case rt::ERR_FILE_NOT_FOUND:
        case rt::ERR_OPEN_FAILED:
        case rt::ERR_WRITE_FAILED:
        case rt::ERR_NO_MEMORY:
        case rt::ERR_SYNTAX:
        case rt::ERR_CONVERSION:
        case rt::ERR_INDEX & 0xFF:
            return true;
        default:
            return false;
    }
}

inline void show_child_stderr() {
    if (FILE* f = std::fopen(child_stderr_path().c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) std::fwrite(buf, 1, n, stderr);
        std::fclose(f);
    }
}

// Peak resident size above which a child stopped by its CPU limit counts as
// doing legitimately huge work (the input asked for huge arrays).
inline constexpr long HUGE_WORK_RSS_KB = 256 * 1024;

// Waits for the child and aborts unless it ended with a documented status.
// A CPU-limit stop is accepted only in the set-up of a child that had grown
// huge: everything the set-up does is bounded by the input and the arrays it
// asked for, so a small child that keeps running is stuck.
inline void finish_child(pid_t pid) {
    int wstatus = 0;
    rusage usage{};
    // libFuzzer's timer signal interrupts the wait.
    pid_t waited;
    do waited = wait4(pid, &wstatus, 0, &usage);
    while (waited < 0 && errno == EINTR);
    if (waited != pid) {
        std::perror("fuzz: wait for the child");
        std::abort();
    }
    if (WIFEXITED(wstatus) && documented_status(WEXITSTATUS(wstatus))) return;
    const int32_t phase = shared_page()->phase;
    if (WIFSIGNALED(wstatus) && (WTERMSIG(wstatus) == SIGXCPU || WTERMSIG(wstatus) == SIGKILL) &&
        phase == PHASE_SETUP && usage.ru_maxrss >= HUGE_WORK_RSS_KB)
        return;
    show_child_stderr();
    if (WIFEXITED(wstatus))
        std::fprintf(stderr, "fuzz: child exited with undocumented status %d (phase %d)\n", WEXITSTATUS(wstatus),
                     phase);
    else if (WIFSIGNALED(wstatus))
        std::fprintf(stderr, "fuzz: child killed by signal %d (phase %d, peak RSS %ld KiB)\n", WTERMSIG(wstatus),
                     phase, usage.ru_maxrss);
    std::abort();
}

}  // namespace fuzz_child
