// One run to a directory: the lock a run takes on the first file it opens.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "core/runtime/run_ends.h"
#include "tests/unit/test_support.h"

namespace {

using test_support::read_file;
using test_support::write_file;
using ::testing::ExitedWithCode;

rt::SeqFile LOCKED;

class DirectoryLock : public test_support::ScratchDir {
protected:
    void TearDown() override {
        rt::close_file(LOCKED);
        test_support::ScratchDir::TearDown();
    }
};

void open_rw(rt::SeqFile& f, const char* name) {
    rt::open_file(f, 123, name, rt::OPEN_KIND::OPEN_OR_CREATE, rt::ACCESS::WRITE);
}

// Whether another open of the file, as another process would make it, finds
// the lock taken.
bool held_elsewhere(const char* name) {
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// How many descriptors of this process are open on the file name of the
// current directory; close_on_exec counts those that close on exec.
int descriptors_on(const std::string& name, int* close_on_exec) {
    const std::string want = std::filesystem::current_path().string() + "/" + name;
    int found = 0;
    for (int fd = 3; fd < 1024; ++fd) {
        char target[PATH_MAX];
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
        if (n <= 0 || std::string(target, static_cast<std::size_t>(n)) != want) continue;
        ++found;
        if (close_on_exec != nullptr && (::fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0) ++*close_on_exec;
    }
    return found;
}

TEST_F(DirectoryLock, HeldOnADescriptorOfItsOwnThroughTheRunsCloseAndReopen) {
    write_file("p.txt", "kept\n");
    open_rw(LOCKED, "p.txt");
    rt::lock_directory_of_run(LOCKED);
    EXPECT_TRUE(held_elsewhere("p.txt"));
    rt::close_file(LOCKED);
    EXPECT_TRUE(held_elsewhere("p.txt"));
    int close_on_exec = 0;
    EXPECT_EQ(descriptors_on("p.txt", &close_on_exec), 1);
    EXPECT_EQ(close_on_exec, 1);
    open_rw(LOCKED, "p.txt");
    rt::write_line(LOCKED, "new");
    rt::close_file(LOCKED);
    EXPECT_TRUE(held_elsewhere("p.txt"));
    EXPECT_EQ(read_file("p.txt"), "new\n");

    // A run started again in the same process takes the lock anew: the one it
    // held does not stand in its way.
    open_rw(LOCKED, "p.txt");
    rt::lock_directory_of_run(LOCKED);
    EXPECT_TRUE(held_elsewhere("p.txt"));
    EXPECT_EQ(descriptors_on("p.txt", nullptr), 2);
}

TEST_F(DirectoryLock, AFileLockedByAnotherRunEndsTheRunWith30AndChangesNothing) {
    write_file("p.txt", "first run's line\n");
    const int other = ::open("p.txt", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    open_rw(LOCKED, "p.txt");
    EXPECT_EXIT(rt::lock_directory_of_run(LOCKED), ExitedWithCode(30),
                "^QUORVIX: error 30: stream 123, file \"p.txt\": the directory is in use by another run\n$");
    EXPECT_EQ(read_file("p.txt"), "first run's line\n");
    ::close(other);
}

TEST_F(DirectoryLock, AFileThatIsNotARegularFileIsNotLocked) {
    ASSERT_EQ(::mkfifo("p.fifo", 0600), 0);
    open_rw(LOCKED, "p.fifo");
    rt::lock_directory_of_run(LOCKED);
    EXPECT_FALSE(held_elsewhere("p.fifo"));
    EXPECT_EQ(descriptors_on("p.fifo", nullptr), 1);
}

}  // namespace
