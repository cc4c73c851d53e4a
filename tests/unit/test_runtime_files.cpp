// Sequential files: where reads and writes land, open kinds, failed writes
// and the operator pause.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "core/runtime/failure.h"
#include "core/runtime/freeform.h"
#include "tests/unit/test_support.h"

namespace {

using test_support::read_file;
using test_support::write_file;
using ::testing::ExitedWithCode;

rt::SeqFile FA, FB, FC;

class RuntimeFiles : public test_support::ScratchDir {
protected:
    void TearDown() override {
        rt::close_file(FA);
        rt::close_file(FB);
        rt::close_file(FC);
        test_support::ScratchDir::TearDown();
    }
};

void open_rw(rt::SeqFile& f, int unit, const char* name) {
    rt::open_file(f, unit, name, rt::OPEN_KIND::OPEN_OR_CREATE, rt::ACCESS::WRITE);
}

std::string line_of(rt::SeqFile& f) {
    std::string_view line;
    if (!rt::next_line(f, line)) return "<eof>";
    return std::string(line);
}

TEST_F(RuntimeFiles, OpenKeepsTheContentsUntilTheFirstWrite) {
    write_file("a.txt", "old 1\nold 2\n");
    open_rw(FA, 20, "a.txt");
    EXPECT_EQ(line_of(FA), "old 1");
    rt::close_file(FA);
    EXPECT_EQ(read_file("a.txt"), "old 1\nold 2\n");

    open_rw(FA, 20, "a.txt");
    rt::write_line(FA, "new");
    rt::close_file(FA);
    EXPECT_EQ(read_file("a.txt"), "new\n");
}

TEST_F(RuntimeFiles, WriteAfterReadsKeepsTheLinesRead) {
    write_file("a.txt", "one\ntwo\nthree\nfour\n");
    open_rw(FA, 20, "a.txt");
    EXPECT_EQ(line_of(FA), "one");
    EXPECT_EQ(line_of(FA), "two");
    rt::write_line(FA, "X");
    rt::write_line(FA, "Y");
    EXPECT_EQ(line_of(FA), "<eof>");  // the file now ends at the last line written
    rt::close_file(FA);
    EXPECT_EQ(read_file("a.txt"), "one\ntwo\nX\nY\n");
}

TEST_F(RuntimeFiles, FreeFormReadsThenAWriteKeepTheLinesTheReadsTook) {
    write_file("a.txt", "1 2\n3 rest\n4\n");
    open_rw(FA, 20, "a.txt");
    rt::ListRead rd;
    int32_t v[3];
    rt::read_begin(rd, FA);
    for (int32_t& x : v) rt::read_value(rd, x);
    rt::read_end(rd);
    rt::write_line(FA, "new");
    rt::close_file(FA);
    EXPECT_EQ(read_file("a.txt"), "1 2\n3 rest\nnew\n");
}

TEST_F(RuntimeFiles, RewindReadsWhatWasWrittenAndTheNextWriteCutsThere) {
    open_rw(FA, 20, "a.txt");
    rt::write_line(FA, "r1");
    rt::write_line(FA, "r2");
    rt::write_line(FA, "r3");
    rt::rewind_file(FA);
    EXPECT_EQ(line_of(FA), "r1");
    EXPECT_EQ(line_of(FA), "r2");
    rt::rewind_file(FA);
    EXPECT_EQ(line_of(FA), "r1");
    rt::write_line(FA, "s2");
    rt::close_file(FA);
    EXPECT_EQ(read_file("a.txt"), "r1\ns2\n");
}

TEST_F(RuntimeFiles, LastLineWithoutLineEndStaysALineOfItsOwn) {
    write_file("a.txt", "a\nb");
    open_rw(FA, 20, "a.txt");
    EXPECT_EQ(line_of(FA), "a");
    EXPECT_EQ(line_of(FA), "b");
    EXPECT_EQ(line_of(FA), "<eof>");
    rt::write_line(FA, "c");
    rt::close_file(FA);
    EXPECT_EQ(read_file("a.txt"), "a\nb\nc\n");

    // Read up to the unterminated line only: the write replaces what follows.
    write_file("a.txt", "a\nb");
    open_rw(FA, 20, "a.txt");
    EXPECT_EQ(line_of(FA), "a");
    rt::write_line(FA, "c");
    rt::close_file(FA);
    EXPECT_EQ(read_file("a.txt"), "a\nc\n");
}

TEST_F(RuntimeFiles, CrLfLinesReadWithoutTheCarriageReturn) {
    write_file("a.txt", "a\r\n\r\nb \r\nc\r");
    open_rw(FA, 20, "a.txt");
    EXPECT_EQ(line_of(FA), "a");
    EXPECT_EQ(line_of(FA), "");
    EXPECT_EQ(line_of(FA), "b ");
    EXPECT_EQ(line_of(FA), "c");
    EXPECT_EQ(line_of(FA), "<eof>");
    rt::rewind_file(FA);
    EXPECT_EQ(line_of(FA), "a");
    rt::write_line(FA, "X");
    rt::close_file(FA);
    EXPECT_EQ(read_file("a.txt"), "a\r\nX\n");
}

TEST_F(RuntimeFiles, LongLinesReadWhole) {
    std::string big(200000, 'x');
    write_file("a.txt", big + "\nend\n");
    open_rw(FA, 20, "a.txt");
    EXPECT_EQ(line_of(FA), big);
    EXPECT_EQ(line_of(FA), "end");
}

// Lines around and far beyond one read, with a carriage return at a read's
// edge; after the file has been read to its end and rewound, and after
// another file is opened on the same stream, the lines read the same.
TEST_F(RuntimeFiles, LinesOfAnyLengthReadWholeAgainAfterARewindOrAnOpen) {
    for (std::size_t n : {65535, 65536, 65537, 131071, 300000, 1 << 21}) {
        const std::string big(n, 'x');
        write_file("a.txt", "a\n" + big + "\r\n" + big + "\nb");
        open_rw(FA, 20, "a.txt");
        for (int pass = 1; pass <= 2; ++pass) {
            EXPECT_EQ(line_of(FA), "a") << n;
            EXPECT_EQ(line_of(FA), big) << n;
            EXPECT_EQ(line_of(FA), big) << n;
            EXPECT_EQ(line_of(FA), "b") << n;
            EXPECT_EQ(line_of(FA), "<eof>") << n;
            rt::rewind_file(FA);
        }
        EXPECT_EQ(line_of(FA), "a");
        EXPECT_EQ(line_of(FA), big);
        rt::write_line(FA, "c");
        rt::close_file(FA);
        EXPECT_EQ(read_file("a.txt"), "a\n" + big + "\r\nc\n") << n;

        write_file("b.txt", "1\n2\n");
        write_file("a.txt", big);
        open_rw(FA, 20, "a.txt");
        EXPECT_EQ(line_of(FA), big);
        open_rw(FA, 20, "b.txt");
        EXPECT_EQ(line_of(FA), "1");
        EXPECT_EQ(line_of(FA), "2");
        EXPECT_EQ(line_of(FA), "<eof>");
        rt::close_file(FA);
    }
}

TEST_F(RuntimeFiles, OpenKinds) {
    // Must exist, missing: status ENOENT and nothing created, or the run ends.
    EXPECT_EQ(rt::open_file(FA, 21, "none.txt", rt::OPEN_KIND::MUST_EXIST, rt::ACCESS::READ, true), ENOENT);
    EXPECT_FALSE(FA.is_open);
    EXPECT_FALSE(std::filesystem::exists("none.txt"));
    EXPECT_EXIT(rt::open_file(FA, 21, "none.txt", rt::OPEN_KIND::MUST_EXIST, rt::ACCESS::READ),
                ExitedWithCode(29), "stream 21, file \"none.txt\"");

    // Open-or-create makes an empty file, and reading it meets the end.
    EXPECT_EQ(rt::open_file(FA, 22, "new.txt", rt::OPEN_KIND::OPEN_OR_CREATE, rt::ACCESS::READ, true), 0);
    EXPECT_TRUE(std::filesystem::exists("new.txt"));
    EXPECT_EQ(std::filesystem::file_size("new.txt"), 0u);
    EXPECT_EQ(line_of(FA), "<eof>");
    rt::close_file(FA);

    // A directory of that name cannot be opened: 30, or a non-zero status.
    std::filesystem::create_directory("dir.txt");
    for (rt::OPEN_KIND kind : {rt::OPEN_KIND::MUST_EXIST, rt::OPEN_KIND::OPEN_OR_CREATE})
        for (rt::ACCESS access : {rt::ACCESS::READ, rt::ACCESS::WRITE}) {
            EXPECT_EXIT(rt::open_file(FA, 23, "dir.txt", kind, access), ExitedWithCode(30),
                        "stream 23, file \"dir.txt\"");
            EXPECT_NE(rt::open_file(FA, 23, "dir.txt", kind, access, true), 0);
        }
}

// An open-or-create open knows whether it made the file, and the end of a
// file the run made empty says so; a file that was there keeps the plain text.
TEST_F(RuntimeFiles, EndOfAFileTheOpenMadeSaysItWasMissing) {
    const char* MADE = "end of file during a read: the file did not exist, so this run created it empty";
    const mode_t mask = ::umask(022);
    for (rt::ACCESS access : {rt::ACCESS::READ, rt::ACCESS::WRITE}) {
        std::filesystem::remove("new.txt");
        EXPECT_EQ(rt::open_file(FA, 25, "new.txt", rt::OPEN_KIND::OPEN_OR_CREATE, access, true), 0);
        EXPECT_TRUE(FA.created);
        struct stat st {};
        ASSERT_EQ(::stat("new.txt", &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0644u);
        EXPECT_EXIT(rt::fail_end_of_file(FA), ExitedWithCode(24),
                    std::string("^QUORVIX: error 24: stream 25, file \"new.txt\": ") + MADE + "\n$");
        // Opened again, the file was there.
        EXPECT_EQ(rt::open_file(FA, 25, "new.txt", rt::OPEN_KIND::OPEN_OR_CREATE, access, true), 0);
        EXPECT_FALSE(FA.created);
        EXPECT_EXIT(rt::fail_end_of_file(FA), ExitedWithCode(24),
                    "^QUORVIX: error 24: stream 25, file \"new.txt\": end of file during a read\n$");
    }
    ::umask(mask);

    // A file made by the open but written since, or read from, is not empty.
    open_rw(FA, 26, "written.txt");
    EXPECT_TRUE(FA.created);
    rt::write_line(FA, "x");
    EXPECT_EXIT(rt::fail_end_of_file(FA), ExitedWithCode(24), "end of file during a read\n$");
    rt::close_file(FA);

    // A link to a file not yet there still makes that file, as the only open
    // that can; a must-exist open never makes one.
    std::filesystem::create_symlink("target.txt", "link.txt");
    EXPECT_EQ(rt::open_file(FA, 27, "link.txt", rt::OPEN_KIND::OPEN_OR_CREATE, rt::ACCESS::READ, true), 0);
    EXPECT_TRUE(FA.created);
    EXPECT_TRUE(std::filesystem::exists("target.txt"));
    EXPECT_EXIT(rt::fail_end_of_file(FA), ExitedWithCode(24), MADE);
    rt::close_file(FA);
    EXPECT_EQ(rt::open_file(FA, 27, "none.txt", rt::OPEN_KIND::MUST_EXIST, rt::ACCESS::READ, true), ENOENT);
    EXPECT_FALSE(FA.created);

    // A free-form read at the end of a made file reports it the same way.
    EXPECT_EQ(rt::open_file(FA, 28, "read.txt", rt::OPEN_KIND::OPEN_OR_CREATE, rt::ACCESS::READ, true), 0);
    int32_t v = 0;
    EXPECT_EXIT(rt::read_one(FA, v), ExitedWithCode(24), MADE);
    EXPECT_EXIT(rt::skip_record(FA), ExitedWithCode(24), MADE);
}

TEST_F(RuntimeFiles, UseOfAFileNeverOpenedIsFileNotFound) {
    FA = rt::SeqFile{};
    FA.unit = 24;
    FA.name = "never.txt";
    EXPECT_EXIT(line_of(FA), ExitedWithCode(29), "never.txt");
    EXPECT_EXIT(rt::rewind_file(FA), ExitedWithCode(29), "never.txt");
}

// A full disk: the write fails with 38 and names its stream and file, and the
// lines already written to other files reach the disk all the same.
class RuntimeFilesFullDisk : public RuntimeFiles {
protected:
    void SetUp() override {
        RuntimeFiles::SetUp();
        if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
        std::filesystem::create_symlink("/dev/full", "full.txt");
    }
};

TEST_F(RuntimeFilesFullDisk, FailedFlushEndsTheRunAfterFlushingTheOthers) {
    EXPECT_EXIT(
        {
            open_rw(FA, 30, "before.txt");
            open_rw(FB, 31, "full.txt");
            open_rw(FC, 32, "after.txt");
            rt::write_line(FA, "line A");
            rt::write_line(FB, "line B");
            rt::write_line(FC, "line C");
            rt::flush_file(FB);
        },
        ExitedWithCode(38), "stream 31, file \"full.txt\"");
    EXPECT_EQ(read_file("before.txt"), "line A\n");
    EXPECT_EQ(read_file("after.txt"), "line C\n");
}

TEST_F(RuntimeFilesFullDisk, FailedWriteAtTheNormalEndStillFlushesTheOthers) {
    EXPECT_EXIT(
        {
            open_rw(FA, 30, "other.txt");
            open_rw(FB, 31, "full.txt");
            rt::write_line(FA, "line A");
            rt::write_line(FB, "line B");
            rt::finish(0);
        },
        ExitedWithCode(38), "stream 31, file \"full.txt\"");
    EXPECT_EQ(read_file("other.txt"), "line A\n");
}

TEST_F(RuntimeFilesFullDisk, FailedWriteWhileAnotherFailureEndsTheRunKeepsItsNumber) {
    EXPECT_EXIT(
        {
            open_rw(FB, 31, "full.txt");
            open_rw(FA, 30, "other.txt");
            rt::write_line(FB, "line B");
            rt::write_line(FA, "line A");
            rt::fail(rt::ERR_CONVERSION, "a field does not convert");
        },
        ExitedWithCode(64), "a field does not convert(.|\n)*stream 31, file \"full.txt\"");
    EXPECT_EQ(read_file("other.txt"), "line A\n");
}

TEST_F(RuntimeFilesFullDisk, LargeWriteFailsWhileTheRunGoesOn) {
    EXPECT_EXIT(
        {
            open_rw(FA, 30, "other.txt");
            rt::write_line(FA, "line A");
            open_rw(FB, 31, "full.txt");
            std::string line(1000, 'x');
            for (int i = 0; i < 1000; ++i) rt::write_line(FB, line);
            rt::finish(0);
        },
        ExitedWithCode(38), "stream 31");
    EXPECT_EQ(read_file("other.txt"), "line A\n");
}

TEST_F(RuntimeFiles, NormalEndFlushesAndClosesEveryFile) {
    EXPECT_EXIT(
        {
            open_rw(FA, 30, "a.txt");
            open_rw(FB, 31, "b.txt");
            rt::write_line(FA, "A");
            rt::write_line(FB, "B");
            rt::finish(0);
        },
        ExitedWithCode(0), "");
    EXPECT_EQ(read_file("a.txt"), "A\n");
    EXPECT_EQ(read_file("b.txt"), "B\n");
}

TEST_F(RuntimeFiles, PauseEndsAPartLineAndTakesOneInputLine) {
    test_support::ConsoleCapture c;
    test_support::capture_begin(c, "\nsome words\n");
    rt::write_text(rt::CONSOLE, " partial");
    rt::pause();
    char rest[64] = {};
    ssize_t n = read(0, rest, sizeof rest - 1);  // the pause left the second line
    rt::console_line(" next");
    std::string out = test_support::capture_end(c);
    EXPECT_EQ(out, " partial\n Press Enter to continue.\n next\n");
    EXPECT_EQ(std::string(rest, n > 0 ? static_cast<std::size_t>(n) : 0), "some words\n");
}

TEST_F(RuntimeFiles, PauseResumesOnAnyLineAndAtTheEndOfTheInput) {
    test_support::ConsoleCapture c;
    test_support::capture_begin(c, "\nxyz\nlast line without end");
    for (int i = 0; i < 5; ++i) rt::pause();  // the last two meet the end of input
    std::string out = test_support::capture_end(c);
    EXPECT_EQ(test_support::count_of(out, " Press Enter to continue.\n"), 5);
    EXPECT_EQ(out.size(), 5 * std::string(" Press Enter to continue.\n").size());
}

}  // namespace
