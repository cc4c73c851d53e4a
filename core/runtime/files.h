// Sequential text files and the console.
//
// A file opens positioned at its first line with its old contents kept.
// Reading moves on line by line; a line written goes where the file stands and
// becomes its last line, so the first write after opening replaces the old
// contents and a write that follows reads keeps the lines read before it.
// Every open file is flushed and closed at any end of the run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

enum class OPEN_KIND { MUST_EXIST, OPEN_OR_CREATE };

// READ files are only read (a read-only input file still opens); WRITE files
// are written and may be read back.
enum class ACCESS { READ, WRITE };

struct SeqFile {
    int unit = 0;
    std::string name;
    int fd = -1;
    bool is_open = false;
    bool is_console = false;
    bool regular = false;
    int open_error = 0;  // errno of the last failed open; 0 when never opened
    bool must_exist = false;  // kind of the last open
    bool created = false;  // the last open made the file: it did not exist

    // Reading: bytes [rbeg, rend) of rbuf are read from the file but not yet
    // consumed; position is the file offset of the next unread line. Bytes
    // from rbeg up to rscan are known to hold no line end, so that a long line
    // is searched once however many reads it takes.
    std::string rbuf;
    std::size_t rbeg = 0, rend = 0;
    std::size_t rscan = 0;
    bool reached_eof = false;
    bool last_line_unterminated = false;  // the last line read had no line end
    int64_t position = 0;
    int64_t lines_read = 0;

    // Writing: once a line is written the file ends at the last line written.
    bool writing = false;
    std::string wbuf;
    bool line_open = false;  // console: a partly written line is pending
    bool line_by_line = false;  // console on a terminal: each line written when it ends
    int write_error = 0;  // console: errno of a failed write, reported at the end of the run
    int64_t wpos = 0;  // the file offset at which the buffered bytes go
    bool cut_off = false;  // a stop signal ended a write that was blocked: the stream gets nothing more
    int kept = 0;  // 1-based place among the files kept together at the stop points; 0 for none

    SeqFile* next_open = nullptr;  // the next file in the set of open files
};

// Opens f on the given stream number. With take_status the result is 0 or the
// platform's error number and a failed open does not end the run (the first
// read then does); without it a failure ends the run (29 for a must-exist file
// that is missing, 30 for any other failure).
int open_file(SeqFile& f, int unit, std::string_view name, OPEN_KIND kind, ACCESS access,
              bool take_status = false);

// Ends the run at the end of f during a read (error 24). When the open made
// f and nothing has been read from it or written to it since, the diagnostic
// says that the file did not exist and the run created it empty.
[[noreturn]] void fail_end_of_file(const SeqFile& f);

// Flushes and closes f; closing a file that is not open has no effect. A
// close that fails for a file the run wrote is a failed write (error 38).
void close_file(SeqFile& f);

// Positions f at its first line again.
void rewind_file(SeqFile& f);

// Reads the next line into line (without its line end; a carriage return before
// the line end belongs to the line end). Returns false at the end of the file.
// Reading a file that is not open ends the run: file not found (29) when it was
// never opened or its must-exist open failed; 30 when its open-or-create open
// failed for another reason than a missing file.
bool next_line(SeqFile& f, std::string_view& line);

// Writes one whole line.
void write_line(SeqFile& f, std::string_view line);

// Writes bytes without ending the line (console prompts and partial records).
void write_text(SeqFile& f, std::string_view text);

void flush_file(SeqFile& f);

// Flushes every open file and the console; used at every end of the run.
void flush_all();

// Closes every open file (normal end of the program).
void close_all();

// Flushes (and with close_files also closes) every open file and the console
// at an end of the run. A failed write does not stop the others: the result
// holds the diagnostics of the failed writes, empty when every write succeeded.
// Allocates nothing; the text stays valid until the next call.
std::string_view flush_all_at_end(bool close_files);

// Writes at most PIPE_BUF bytes of data to a stream that takes them at once,
// as the run writes a non-regular file on its way out after a stop signal.
// Returns the number of bytes written, 0 when the stream takes none now, or
// -1 with errno set when the write fails. Never waits.
long write_if_ready(int fd, const char* data, std::size_t size);

// The console: standard output, stream 6. On a terminal each line is written
// when it ends; otherwise it is written in blocks, before every pause and
// wherever the run flushes it. A console write that fails does not end the
// run, whose results are its files: the rest of the console output is dropped
// and the failure ends the run with 38 when it ends.
extern SeqFile CONSOLE;

// Writes the console line by line when standard output is a terminal.
void choose_console_buffering();

// Writes one console line as it stands.
void console_line(std::string_view line);

// The operator pause: ends a partly written console line, prompts, and waits
// for one line of standard input; any line or the end of the input resumes,
// and a stop signal ends the run.
void pause();

}  // namespace rt
