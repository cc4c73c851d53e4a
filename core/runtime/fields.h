// Fixed-layout fields: right-justified integers and reals with a fixed number
// of decimals, written as asterisks when too wide, and their readers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// Appends v right-justified in width columns, or width asterisks.
void put_int(std::string& out, int64_t v, int width);

// Appends count integers read at v, v + stride, ..., each right-justified in
// width columns (asterisks when too wide) and followed by the character after.
void put_int_fields(std::string& out, const int32_t* v, int64_t stride, int32_t count, int width, char after);

// Appends v in fixed-point notation with the given decimals (rounded to
// nearest, ties to even), right-justified in width columns; a magnitude below 1
// gets a 0 before the point. NaN and the infinities are written "NaN",
// "Infinity" and "-Infinity". Too wide: width asterisks.
void put_fixed(std::string& out, double v, int width, int decimals);

// Appends count such fields of the values read at v, v + stride, ..., each
// followed by the text after (none when it is empty).
void put_fixed_fields(std::string& out, const double* v, int64_t stride, int32_t count, int width, int decimals,
                      std::string_view after);

// The same field through the library's general formatter. put_fixed gives the
// same characters for every value and hands to this form the values its
// integer rounding does not cover.
void put_fixed_general(std::string& out, double v, int width, int decimals);

// Appends text unchanged.
inline void put_text(std::string& out, std::string_view text) { out.append(text); }

// Appends n blanks.
inline void put_blanks(std::string& out, int n) { out.append(static_cast<std::size_t>(n), ' '); }

// Column field of a line (1-based first column, width); columns beyond the end
// of the line read as blanks.
std::string_view column_field(std::string_view line, int first_column, int width);

// Reads an integer field: blanks anywhere in the field are ignored and an
// all-blank field reads 0. False when the field holds no int32 value.
bool parse_int_field(std::string_view field, int32_t& v);

// Reads a real field the same way; accepts NaN, Inf and Infinity in any case.
bool parse_real_field(std::string_view field, double& v);

// The same reader through the general conversion; parse_real_field gives the
// same result for every field and hands to this form the fields its exact
// short form does not cover.
bool parse_real_field_general(std::string_view field, double& v);

}  // namespace rt
