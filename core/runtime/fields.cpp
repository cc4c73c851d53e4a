#include "core/runtime/fields.h"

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
    out.resize(old + (w + 1) * static_cast<std::size_t>(count));
    char* p = out.data() + old;
    for (int32_t n = 0; n < count; ++n, v += stride, p += w + 1) {
        const int32_t x = *v;
        if (x >= 0 && x <= 9 && w >= 1) {
            std::memset(p, ' ', w - 1);
            p[w - 1] = static_cast<char>('0' + x);
        } else {
            char buf[16];
            auto r = std::to_chars(buf, buf + sizeof buf, x);
            const std::size_t len = static_cast<std::size_t>(r.ptr - buf);
            if (len > w) {
                std::memset(p, '*', w);
            } else {
                std::memset(p, ' ', w - len);
                std::memcpy(p + (w - len), buf, len);
            }
        }
        p[w] = after;
    }
}

void put_fixed(std::string& out, double v, int width, int decimals) {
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

bool parse_real_field(std::string_view field, double& v) {
    char buf[128];
    std::size_t len;
    if (!squeeze_blanks(field, buf, sizeof buf, len)) return false;
    if (len == 0) {
        v = 0.0;
        return true;
    }
    return convert_real64(std::string_view(buf, len), v) == TOKEN_RESULT::OK;
}

}  // namespace rt
