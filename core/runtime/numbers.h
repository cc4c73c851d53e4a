// Recognising and converting number tokens, shared by the free-form reader and
// the fixed-column readers.
#pragma once

#include <cstdint>
#include <string_view>

namespace rt {

enum class TOKEN_RESULT { OK, SYNTAX, CONVERSION };

// An int32 token: optional sign and digits. A well-formed real (fraction,
// exponent, NaN, Inf) or an integer beyond the int32 range is a conversion
// error; anything else a syntax error.
TOKEN_RESULT convert_int32(std::string_view token, int32_t& v);

// A real token: optional sign, digits with or without a point, an optional
// exponent with E or D; or NaN, Inf, Infinity in any case. A finite value
// beyond the range of the kind is a conversion error.
TOKEN_RESULT convert_real64(std::string_view token, double& v);
TOKEN_RESULT convert_real32(std::string_view token, float& v);

}  // namespace rt
