#include "core/runtime/fields.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "core/runtime/numbers.h"

namespace rt {

namespace {

void put_justified(std::string& out, const char* text, std::size_t len, int width) {
    const std::size_t w = static_cast<std::size_t>(width);
    // Fields are written by the hundred per line: build each in one piece.
    char field[64];
    if (w <= sizeof field) {
        if (len > w) {
            std::memset(field, '*', w);
        } else {
            std::memset(field, ' ', w - len);
            std::memcpy(field + (w - len), text, len);
        }
        out.append(field, w);
        return;
    }
    if (len > w) {
        out.append(w, '*');
        return;
    }
    out.append(w - len, ' ');
    out.append(text, len);
}

// The field's characters without blanks; false when they do not fit.
bool squeeze_blanks(std::string_view field, char* buf, std::size_t cap, std::size_t& len) {
    len = 0;
    for (char c : field) {
        if (c == ' ' || c == '\t') continue;
        if (len + 1 >= cap) return false;
        buf[len++] = c;
    }
    return true;
}

}  // namespace

void put_int(std::string& out, int64_t v, int width) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    put_justified(out, buf, static_cast<std::size_t>(r.ptr - buf), width);
}

void put_int_fields(std::string& out, const int32_t* v, int64_t stride, int32_t count, int width, char after) {
    if (count <= 0) return;
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t old = out.size();
    // Every field starts as blanks, so a value needs only its digits.
    out.resize(old + (w + 1) * static_cast<std::size_t>(count), ' ');
    char* p = out.data() + old;
    for (int32_t n = 0; n < count; ++n, v += stride, p += w + 1) {
        const int32_t x = *v;
        if (x >= 0 && x <= 9 && w >= 1) {
            p[w - 1] = static_cast<char>('0' + x);
        } else {
            char buf[16];
            auto r = std::to_chars(buf, buf + sizeof buf, x);
            const std::size_t len = static_cast<std::size_t>(r.ptr - buf);
            if (len > w)
                std::memset(p, '*', w);
            else
                std::memcpy(p + (w - len), buf, len);
        }
        p[w] = after;
    }
}

void put_fixed_general(std::string& out, double v, int width, int decimals) {
    if (std::isnan(v)) {
        put_justified(out, "NaN", 3, width);
        return;
    }
    if (std::isinf(v)) {
        if (v > 0)
            put_justified(out, "Infinity", 8, width);
        else
            put_justified(out, "-Infinity", 9, width);
        return;
    }
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) {
        out.append(static_cast<std::size_t>(width), '*');
        return;
    }
    put_justified(out, buf, static_cast<std::size_t>(r.ptr - buf), width);
}

namespace {

constexpr uint64_t POWERS_OF_TEN[20] = {1,
                                       10,
                                       100,
                                       1000,
                                       10000,
                                       100000,
                                       1000000,
                                       10000000,
                                       100000000,
                                       1000000000,
                                       10000000000,
                                       100000000000,
                                       1000000000000,
                                       10000000000000,
                                       100000000000000,
                                       1000000000000000,
                                       10000000000000000,
                                       100000000000000000,
                                       1000000000000000000,
                                       10000000000000000000u};

constexpr char DIGIT_PAIRS[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The field of v, |v| < 2^50, rounded to D decimals, right-justified in the w
// blanks at p, or w asterisks.
template <int D>
void fixed_field(uint64_t bits, char* p, std::size_t w) {
    static_assert(D >= 0 && D <= 4);
    constexpr uint64_t SCALE = D == 0 ? 1 : D == 1 ? 10 : D == 2 ? 100 : D == 3 ? 1000 : 10000;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    const uint64_t m = biased == 0 ? fraction : (fraction | (uint64_t{1} << 52));
    // v = m / 2^s exactly, with s from 3 (|v| just below 2^50) to 1074.
    const int s = biased == 0 ? 1074 : 1075 - biased;
    uint64_t q = 0;
    if (s < 128) {
        const unsigned __int128 product = static_cast<unsigned __int128>(m) * SCALE;
        q = static_cast<uint64_t>(product >> s);
        const unsigned __int128 rest = product - (static_cast<unsigned __int128>(q) << s);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (s - 1);
        if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    }
    // Otherwise m * 10^D < 2^67 is below half of 2^s: the value rounds to 0.
    uint64_t whole = q / SCALE;
    uint32_t part = static_cast<uint32_t>(q % SCALE);
    std::size_t digits = 1;
    while (digits < 20 && whole >= POWERS_OF_TEN[digits]) ++digits;
    const std::size_t len = (bits >> 63) + digits + (D > 0 ? D + 1 : 0);
    if (len > w) {
        std::memset(p, '*', w);
        return;
    }
    char* e = p + w;
    for (int k = 0; k < D; ++k) {
        *--e = static_cast<char>('0' + part % 10);
        part /= 10;
    }
    if (D > 0) *--e = '.';
    while (whole >= 100) {
        const uint32_t pair = static_cast<uint32_t>(whole % 100);
        whole /= 100;
        e -= 2;
        std::memcpy(e, DIGIT_PAIRS + 2 * pair, 2);
    }
    if (whole >= 10) {
        e -= 2;
        std::memcpy(e, DIGIT_PAIRS + 2 * whole, 2);
    } else {
        *--e = static_cast<char>('0' + whole);
    }
    if ((bits >> 63) != 0) *--e = '-';
}

// Writes the field of v into the width blanks at p. The digits are worked out
// in integers from the binary value: with v = m / 2^s, v * 10^d =
// m * 10^d / 2^s, whose integer part and remainder give the rounding to
// nearest with ties to the even digit, the general formatter's rounding. Below
// 2^50 and with at most four decimals every product fits 128 bits and the
// rounded value 64; everything else (NaN, the infinities, larger magnitudes,
// more decimals) is left to the general formatter, which also fills exactly
// width columns.
void write_fixed_field(char* p, double v, int width, int decimals) {
    const std::size_t w = static_cast<std::size_t>(width);
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    if (((bits >> 52) & 0x7FF) >= 1023 + 50 || decimals < 0 || decimals > 4) {
        std::string general;
        put_fixed_general(general, v, width, decimals);
        std::memcpy(p, general.data(), w);
        return;
    }
    switch (decimals) {
        case 0: fixed_field<0>(bits, p, w); break;
        case 1: fixed_field<1>(bits, p, w); break;
        case 2: fixed_field<2>(bits, p, w); break;
        case 3: fixed_field<3>(bits, p, w); break;
        default: fixed_field<4>(bits, p, w); break;
    }
}

}  // namespace

void put_fixed(std::string& out, double v, int width, int decimals) {
    if (width < 0) return put_fixed_general(out, v, width, decimals);
    const std::size_t old = out.size();
    out.resize(old + static_cast<std::size_t>(width), ' ');
    write_fixed_field(out.data() + old, v, width, decimals);
}

void put_fixed_fields(std::string& out, const double* v, int64_t stride, int32_t count, int width, int decimals,
                      std::string_view after) {
    if (count <= 0 || width < 0) return;
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t step = w + after.size();
    const std::size_t old = out.size();
    out.resize(old + step * static_cast<std::size_t>(count), ' ');
    char* p = out.data() + old;
    for (int32_t n = 0; n < count; ++n, v += stride, p += step) {
        write_fixed_field(p, *v, width, decimals);
        if (!after.empty()) std::memcpy(p + w, after.data(), after.size());
    }
}

std::string_view column_field(std::string_view line, int first_column, int width) {
    std::size_t start = static_cast<std::size_t>(first_column - 1);
    if (start >= line.size()) return {};
    return line.substr(start, static_cast<std::size_t>(width));
}

bool parse_int_field(std::string_view field, int32_t& v) {
    // The common field: blanks, up to nine digits, blanks.
    {
        std::size_t i = 0, n = field.size();
        while (i < n && field[i] == ' ') ++i;
        const std::size_t first = i;
        int32_t value = 0;
        while (i < n && i - first < 9 && field[i] >= '0' && field[i] <= '9') value = value * 10 + (field[i++] - '0');
        if (i > first && (i == n || field[i] == ' ')) {
            std::size_t k = i;
            while (k < n && field[k] == ' ') ++k;
            if (k == n) {
                v = value;
                return true;
            }
        }
    }
    char buf[64];
    std::size_t len;
    if (!squeeze_blanks(field, buf, sizeof buf, len)) return false;
    if (len == 0) {
        v = 0;
        return true;
    }
    return convert_int32(std::string_view(buf, len), v) == TOKEN_RESULT::OK;
}

bool parse_real_field_general(std::string_view field, double& v) {
    char buf[128];
    std::size_t len;
    if (!squeeze_blanks(field, buf, sizeof buf, len)) return false;
    if (len == 0) {
        v = 0.0;
        return true;
    }
    return convert_real64(std::string_view(buf, len), v) == TOKEN_RESULT::OK;
}

bool parse_real_field(std::string_view field, double& v) {
    // The common field: blanks, a sign, at most 15 digits with or without a
    // point, blanks. Its digits make an integer N below 10^15 < 2^53 and its
    // value is N / 10^k with k decimals; both are exact in real64, so the one
    // division rounds the decimal value to nearest, as the general reader's
    // conversion does. Everything else goes to the general reader.
    static constexpr double POW10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const std::size_t n = field.size();
    std::size_t i = 0;
    while (i < n && field[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
    int64_t value = 0;
    int digits = 0, decimals = 0;
    bool point = false;
    for (; i < n; ++i) {
        const char c = field[i];
        if (c >= '0' && c <= '9') {
            if (digits < 15) value = value * 10 + (c - '0');
            ++digits;
            decimals += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    std::size_t k = i;
    while (k < n && field[k] == ' ') ++k;
    if (digits == 0 || digits > 15 || k != n) return parse_real_field_general(field, v);
    const double magnitude = static_cast<double>(value) / POW10[decimals];
    v = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace rt
