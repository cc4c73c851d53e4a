// Free-form input and output.
//
// Input: one read starts on a new line, takes as many lines as it needs and
// ignores the rest of its last line; a read with no values skips one line.
// Values are separated by blanks, tabs, commas or line ends; blank lines are
// passed over; two commas with nothing between them (or a comma before the
// first value of a read) give a null value, which leaves its item unchanged;
// a slash ends the read and leaves the remaining items unchanged.
//
// Output: a record begins with one blank; int32 values take 12 columns, real32
// 15 columns with 7 significant digits, real64 24 columns with 15; text is
// written unchanged, preceded by one blank when it follows a number; a value
// that would cross column 80 starts a new line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/runtime/files.h"

namespace rt {

struct ListRead {
    SeqFile* file = nullptr;
    bool take_status = false;
    int status = 0;  // with take_status: 0 success, -1 end of file, 1 error
    bool fetched = false;
    bool after_value = false;
    bool terminated = false;
    std::string_view rest;
};

void read_begin(ListRead& rd, SeqFile& f, bool take_status = false);

// Each returns true when a value was stored, false for a null value, after a
// slash, or (with take_status) after a failure.
bool read_value(ListRead& rd, int32_t& v);
bool read_value(ListRead& rd, double& v);
bool read_value(ListRead& rd, float& v);

// Ends the read: drops the rest of its last line, or skips one line when the
// read took no line at all.
void read_end(ListRead& rd);

// One read statement of one value: the value is the first one met from the
// next line on, and the rest of its line (a label, a note) is ignored.
void read_one(SeqFile& f, int32_t& v);
void read_one(SeqFile& f, double& v);
void read_one(SeqFile& f, float& v);

// One read statement with no values: passes over one line unparsed.
void skip_record(SeqFile& f);

// A line that a read passes over as blank: nothing but blanks and tabs (a
// carriage return before the line end belongs to the line end). Readers of
// fixed-column records pass over the same lines, so that a count of the values
// of a file and the reads of its records meet the same lines.
bool blank_line(std::string_view line);

// Field text of free-form reals (exactly w characters).
std::string format_real32(float v);
std::string format_real64(double v);

struct FreeFormRecord {
    SeqFile* sink = nullptr;
    std::string line;
    bool after_number = false;
};

void record_begin(FreeFormRecord& r, SeqFile& sink);
void record_int(FreeFormRecord& r, int32_t v);
void record_real32(FreeFormRecord& r, float v);
void record_real64(FreeFormRecord& r, double v);
void record_text(FreeFormRecord& r, std::string_view text);
void record_end(FreeFormRecord& r);

// One free-form record holding one text item: the usual console message.
void free_form_line(SeqFile& sink, std::string_view text);

}  // namespace rt
