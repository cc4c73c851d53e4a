/*
 * Checks number tokens against a strict grammar and converts them to int32, double or float. Each
 * converter sorts its token into special value, well-formed number or neither, and that decides
 * between OK, CONVERSION and SYNTAX. The C library sees a token only after finite_real_literal has
 * matched it in full, so its looser syntax, such as hexadecimal, never gets in. The output value
 * is stored only when the result is OK.
 */
#include "core/runtime/numbers.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace rt {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Only a is lowered, so b must be given in lower case.
bool equals_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return true;
}

// Special reals: NaN, Inf, Infinity with an optional sign. Sets sign and kind.
bool special_real(std::string_view t, bool& negative, bool& is_nan) {
    negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    if (equals_nocase(t, "nan")) {
        is_nan = true;
        return true;
    }
    if (equals_nocase(t, "inf") || equals_nocase(t, "infinity")) {
        is_nan = false;
        return true;
    }
    return false;
}

// A finite real literal: [sign] (digits [. [digits]] | . digits) [(E|D) [sign] digits].
bool finite_real_literal(std::string_view t) {
    std::size_t i = 0, n = t.size();
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    // Digits on both sides of the point count together: "5." and ".5" pass, a lone "." does not.
    std::size_t digits = 0;
    while (i < n && is_digit(t[i])) ++i, ++digits;
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && is_digit(t[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (t[i] == 'e' || t[i] == 'E' || t[i] == 'd' || t[i] == 'D')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t exp_digits = 0;
        while (i < n && is_digit(t[i])) ++i, ++exp_digits;
        if (exp_digits == 0) return false;
    }
    // Trailing characters fail the match, as in "1.5x".
    return i == n;
}

// Copies a finite literal into buf as a C string with D exponents as E.
void to_c_literal(std::string_view t, char* buf, std::size_t cap) {
    // Cuts off what does not fit; the callers refuse such tokens beforehand.
    std::size_t n = t.size() < cap - 1 ? t.size() : cap - 1;
    for (std::size_t i = 0; i < n; ++i) buf[i] = (t[i] == 'd' || t[i] == 'D') ? 'e' : t[i];
    buf[n] = '\0';
}

}  // namespace

TOKEN_RESULT convert_int32(std::string_view t, int32_t& v) {
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    // False for an empty token or a lone sign, which end as syntax errors.
    bool all_digits = i < t.size();
    for (std::size_t k = i; k < t.size(); ++k)
        if (!is_digit(t[k])) all_digits = false;
    if (!all_digits) {
        bool neg, is_nan;
        // "3.0" is a number of the wrong kind, a conversion error; "3x" is no number, a syntax
        // error.
        if (finite_real_literal(t) || special_real(t, neg, is_nan)) return TOKEN_RESULT::CONVERSION;
        return TOKEN_RESULT::SYNTAX;
    }
    // Accumulate with a bound so that long digit strings cannot overflow.
    int64_t value = 0;
    for (std::size_t k = i; k < t.size(); ++k) {
        value = value * 10 + (t[k] - '0');
        // The bound is one above INT32_MAX so that "-2147483648" gets through; the range check
        // after the sign is applied refuses the same digits without a minus.
        if (value > int64_t{2147483648}) return TOKEN_RESULT::CONVERSION;
    }
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) return TOKEN_RESULT::CONVERSION;
    v = static_cast<int32_t>(value);
    return TOKEN_RESULT::OK;
}

TOKEN_RESULT convert_real64(std::string_view t, double& v) {
    bool negative, is_nan;
    if (special_real(t, negative, is_nan)) {
        v = is_nan ? std::nan("") : HUGE_VAL;
        if (negative) v = -v;
        return TOKEN_RESULT::OK;
    }
    if (!finite_real_literal(t)) return TOKEN_RESULT::SYNTAX;
    char buf[512];
    // A token of 512 characters or more is refused rather than converted from its first part.
    if (t.size() >= sizeof buf) return TOKEN_RESULT::CONVERSION;
    to_c_literal(t, buf, sizeof buf);
    errno = 0;
    double r = std::strtod(buf, nullptr);
    // The literal is finite, so an infinity means overflow, as for 1E999. A value too small for a
    // double is accepted as what strtod returns, zero or a tiny number.
    if (std::isinf(r)) return TOKEN_RESULT::CONVERSION;
    v = r;
    return TOKEN_RESULT::OK;
}

TOKEN_RESULT convert_real32(std::string_view t, float& v) {
    bool negative, is_nan;
    if (special_real(t, negative, is_nan)) {
        v = is_nan ? std::nanf("") : HUGE_VALF;
        if (negative) v = -v;
        return TOKEN_RESULT::OK;
    }
    if (!finite_real_literal(t)) return TOKEN_RESULT::SYNTAX;
    char buf[512];
    if (t.size() >= sizeof buf) return TOKEN_RESULT::CONVERSION;
    to_c_literal(t, buf, sizeof buf);
    // Converting straight to float rounds once; going through double could round twice and give a
    // different last bit. "1E39" overflows here although it fits a double.
    float r = std::strtof(buf, nullptr);
    if (std::isinf(r)) return TOKEN_RESULT::CONVERSION;
    v = r;
    return TOKEN_RESULT::OK;
}

}  // namespace rt
