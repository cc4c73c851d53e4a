/*
 * Reads free-form numbers from sequential files and writes free-form records to them. On input,
 * read_begin clears a ListRead, each read_value pulls one token through next_item, which fetches
 * lines as its text runs out, and read_end makes sure that the read used up at least one line. On
 * output, record_begin starts a line in a FreeFormRecord, the other record functions add fields
 * through append_item, which breaks long lines, and record_end writes the last line. Both structs
 * carry state between calls, so the begin call must come first.
 */
#include "core/runtime/freeform.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "core/runtime/failure.h"
#include "core/runtime/numbers.h"

namespace rt {

namespace {

// Columns of an output line, its leading blank included.
constexpr std::size_t LINE_LIMIT = 80;

enum class ITEM { VALUE, NULL_VALUE, SLASH, END_OF_FILE };

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string where(const ListRead& rd) { return " on line " + std::to_string(rd.file->lines_read); }

// Failure of a read: recorded in the status when the read takes one, otherwise
// the end of the run (fail_end_of_file words the end of the file).
void read_failure(ListRead& rd, int error_number, const std::string& what) {
    // A caller that takes the status must look at it after a false result, since a null value also
    // gives false. Setting terminated makes the remaining values of this read return false without
    // touching the file.
    if (rd.take_status) {
        rd.status = error_number == ERR_END_OF_FILE ? -1 : 1;
        rd.terminated = true;
        return;
    }
    if (error_number == ERR_END_OF_FILE) fail_end_of_file(*rd.file);
    fail_file(error_number, rd.file->unit, rd.file->name, what);
}

ITEM next_item(ListRead& rd, std::string_view& token) {
    for (;;) {
        while (!rd.rest.empty() && is_blank(rd.rest.front())) rd.rest.remove_prefix(1);
        if (rd.rest.empty()) {
            std::string_view line;
            if (!next_line(*rd.file, line)) return ITEM::END_OF_FILE;
            rd.fetched = true;
            if (!blank_line(line)) rd.rest = line;
            continue;
        }
        char c = rd.rest.front();
        if (c == ',') {
            rd.rest.remove_prefix(1);
            // A comma after a value only ends that value; the next one stands for a null item. In
            // "5,,7" the first comma clears after_value, the second returns NULL_VALUE, and 7
            // follows. The flag outlives a line end, so a comma that opens the next line still
            // belongs to the value before it.
            if (rd.after_value) {
                rd.after_value = false;
                continue;
            }
            return ITEM::NULL_VALUE;
        }
        if (c == '/') {
            // The slash itself stays in rest; value_token tests terminated first, so no later call
            // of this read meets it again.
            rd.terminated = true;
            return ITEM::SLASH;
        }
        std::size_t n = 0;
        while (n < rd.rest.size() && !is_blank(rd.rest[n]) && rd.rest[n] != ',' && rd.rest[n] != '/') ++n;
        token = rd.rest.substr(0, n);
        rd.rest.remove_prefix(n);
        rd.after_value = true;
        return ITEM::VALUE;
    }
}

// Fetches the next value token; false when the item stays unchanged.
bool value_token(ListRead& rd, std::string_view& token) {
    if (rd.terminated) return false;
    switch (next_item(rd, token)) {
        case ITEM::VALUE:
            return true;
        case ITEM::NULL_VALUE:
        case ITEM::SLASH:
            return false;
        case ITEM::END_OF_FILE:
            read_failure(rd, ERR_END_OF_FILE, {});
            return false;
    }
    return false;
}

void conversion_failure(ListRead& rd, TOKEN_RESULT r, std::string_view token, const char* kind) {
    const std::string t = quoted_token(token);
    if (r == TOKEN_RESULT::SYNTAX)
        read_failure(rd, ERR_SYNTAX, "syntax error in free-form input: " + t + where(rd));
    else
        read_failure(rd, ERR_CONVERSION, "input conversion error: " + t + " is not " + kind + where(rd));
}

template <class T, class Convert>
bool read_typed(ListRead& rd, T& v, Convert convert, const char* kind) {
    std::string_view token;
    if (!value_token(rd, token)) return false;
    // Converted into a local, so a token that fails leaves v unchanged.
    T value;
    TOKEN_RESULT r = convert(token, value);
    if (r != TOKEN_RESULT::OK) {
        conversion_failure(rd, r, token, kind);
        return false;
    }
    v = value;
    return true;
}

// Free-form field of v, width w, d significant digits, into out (room for 48
// characters); returns its length, which is w.
std::size_t real_field(char* out, double v, int w, int d) {
    std::size_t len = 0;
    // Right-justifies s in width columns. Longer text is not cut, so the result is w long only
    // when w leaves room for d digits: -1.23456789012345E-300 takes 22 of the 24 columns of a
    // real64.
    auto justify = [&](const char* s, std::size_t n, int width) {
        while (n + len < static_cast<std::size_t>(width)) out[len++] = ' ';
        std::memcpy(out + len, s, n);
        len += n;
    };
    if (std::isnan(v)) {
        justify("NaN", 3, w);
        return len;
    }
    if (std::isinf(v)) {
        if (v > 0)
            justify("Infinity", 8, w);
        else
            justify("-Infinity", 9, w);
        return len;
    }
    char text[48];
    std::size_t tl = 0;
    if (v == 0.0) {
        if (std::signbit(v)) text[tl++] = '-';
        text[tl++] = '0';
        text[tl++] = '.';
        for (int i = 0; i < d - 1; ++i) text[tl++] = '0';
        justify(text, tl, w - 4);
        std::memset(out + len, ' ', 4);
        return len + 4;
    }
    // Round to d significant digits first; the notation follows the rounded value.
    char sci[48];
    // With d = 15, 0.09999999999999998 rounds up to 1.00000000000000e-01 here, so it is written as
    // 0.100000000000000 and not with an exponent.
    auto r = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific, d - 1);
    std::string_view s(sci, static_cast<std::size_t>(r.ptr - sci));
    bool negative = s.front() == '-';
    if (negative) s.remove_prefix(1);
    std::size_t epos = s.find('e');
    int exponent = 0;
    // from_chars accepts a minus sign but no plus sign, so a plus is stepped over.
    std::from_chars(s.data() + epos + 1 + (s[epos + 1] == '+' ? 1 : 0), s.data() + s.size(), exponent);
    char digits[40];
    int nd = 0;
    for (std::size_t i = 0; i < epos; ++i)
        if (s[i] != '.') digits[nd++] = s[i];
    if (negative) text[tl++] = '-';
    // Fixed notation covers rounded values from 0.1 up to, but not including, 10 to the power d.
    // With d = 7, 0.1 gives 0.1000000 and 1234567 gives "1234567." with a bare point, while 0.05
    // becomes 5.000000E-02.
    if (exponent >= -1 && exponent <= d - 1) {
        if (exponent == -1) {
            text[tl++] = '0';
            text[tl++] = '.';
            for (int i = 0; i < nd; ++i) text[tl++] = digits[i];
        } else {
            for (int i = 0; i <= exponent; ++i) text[tl++] = digits[i];
            text[tl++] = '.';
            for (int i = exponent + 1; i < nd; ++i) text[tl++] = digits[i];
        }
        // Four blanks stand where a two-digit exponent would, which lines up the digits of both
        // notations: 1.5 as a real32 is three blanks, 1.500000 and four blanks.
        justify(text, tl, w - 4);
        std::memset(out + len, ' ', 4);
        return len + 4;
    }
    text[tl++] = digits[0];
    text[tl++] = '.';
    for (int i = 1; i < nd; ++i) text[tl++] = digits[i];
    text[tl++] = 'E';
    text[tl++] = exponent < 0 ? '-' : '+';
    int e = exponent < 0 ? -exponent : exponent;
    char ebuf[8];
    auto er = std::to_chars(ebuf, ebuf + sizeof ebuf, e);
    // The exponent has at least two digits, 7 giving E+07; a three-digit one takes one more
    // column.
    if (er.ptr - ebuf < 2) text[tl++] = '0';
    for (char* p = ebuf; p < er.ptr; ++p) text[tl++] = *p;
    justify(text, tl, w);
    return len;
}

// Appends one item of the given width: a blank when wanted, then the text; an
// item that would cross the line limit starts a new line.
void append_item(FreeFormRecord& r, bool lead_blank, std::string_view item) {
    std::size_t width = item.size() + (lead_blank ? 1 : 0);
    // A size of 1 means that the line holds only its leading blank; an item too long for any line
    // then goes out whole instead of leaving an empty line before it. Six int32 fields fill 1 + 6
    // * 12 = 73 columns, and a seventh would reach 85, so it starts a new line.
    if (r.line.size() > 1 && r.line.size() + width > LINE_LIMIT) {
        write_line(*r.sink, r.line);
        r.line.assign(1, ' ');
    }
    if (lead_blank) r.line.push_back(' ');
    r.line.append(item);
}

}  // namespace

void read_begin(ListRead& rd, SeqFile& f, bool take_status) {
    rd = ListRead{};
    rd.file = &f;
    rd.take_status = take_status;
}

bool read_value(ListRead& rd, int32_t& v) { return read_typed(rd, v, convert_int32, "an int32 value"); }
bool read_value(ListRead& rd, double& v) { return read_typed(rd, v, convert_real64, "a real64 value"); }
bool read_value(ListRead& rd, float& v) { return read_typed(rd, v, convert_real32, "a real32 value"); }

void read_end(ListRead& rd) {
    // Text left in rest needs no work, because the next read_begin drops it. After a failure no
    // further line is taken.
    if (rd.fetched || rd.status != 0) return;
    std::string_view line;
    if (!next_line(*rd.file, line)) read_failure(rd, ERR_END_OF_FILE, {});
}

namespace {

// Takes no status, so a failure ends the run. A null value or a slash leaves v as it was, so the
// caller should set v beforehand.
template <class T>
void read_single(SeqFile& f, T& v) {
    ListRead rd;
    read_begin(rd, f);
    read_value(rd, v);
    read_end(rd);
}

}  // namespace

void read_one(SeqFile& f, int32_t& v) { read_single(f, v); }
void read_one(SeqFile& f, double& v) { read_single(f, v); }
void read_one(SeqFile& f, float& v) { read_single(f, v); }

void skip_record(SeqFile& f) {
    // With no value asked for, fetched stays false and read_end takes exactly one line, blank or
    // not.
    ListRead rd;
    read_begin(rd, f);
    read_end(rd);
}

bool blank_line(std::string_view line) {
    for (char c : line)
        if (!is_blank(c)) return false;
    return true;
}

std::string format_real32(float v) {
    char field[48];
    // Widening a float to double is exact, so the seven digits are those of the float itself.
    return std::string(field, real_field(field, static_cast<double>(v), 15, 7));
}

std::string format_real64(double v) {
    char field[48];
    return std::string(field, real_field(field, v, 24, 15));
}

void record_begin(FreeFormRecord& r, SeqFile& sink) {
    r.sink = &sink;
    r.line.assign(1, ' ');
    r.after_number = false;
}

void record_int(FreeFormRecord& r, int32_t v) {
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::size_t len = static_cast<std::size_t>(res.ptr - buf);
    // The longest int32, -2147483648, has 11 characters, so at least one blank always separates
    // the number from what precedes it.
    char field[16];
    std::memset(field, ' ', 12);
    std::memcpy(field + 12 - len, buf, len);
    append_item(r, false, std::string_view(field, 12));
    r.after_number = true;
}

void record_real32(FreeFormRecord& r, float v) {
    char field[48];
    append_item(r, false, std::string_view(field, real_field(field, static_cast<double>(v), 15, 7)));
    r.after_number = true;
}

void record_real64(FreeFormRecord& r, double v) {
    char field[48];
    append_item(r, false, std::string_view(field, real_field(field, v, 24, 15)));
    r.after_number = true;
}

void record_text(FreeFormRecord& r, std::string_view text) {
    // Two texts in a row are joined without a blank between them.
    append_item(r, r.after_number, text);
    r.after_number = false;
}

// The line is not cleared, so the record needs record_begin before it is used again.
void record_end(FreeFormRecord& r) { write_line(*r.sink, r.line); }

void free_form_line(SeqFile& sink, std::string_view text) {
    FreeFormRecord r;
    record_begin(r, sink);
    record_text(r, text);
    record_end(r);
}

}  // namespace rt
