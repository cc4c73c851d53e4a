// Look-ups of the construction routines' option loops. Each loop is written
// once and instantiated in two forms: CHECKED, every look-up goes through the
// checked arrays, so an index beyond an extent ends the run (408) at the very
// look-up and after every console event before it (the routines themselves);
// unchecked, the look-ups read the arrays' storage directly (the construction
// step's one pass, only after finding before the passes every index they will
// use within the extents, where the checked form could not fail). Both forms
// give the same values and events.
#pragma once

#include <cstdint>

#include "core/modules.h"

namespace construction_lookup {

template <bool CHECKED, class T>
T& entry(rt::Array1<T>& a, int32_t i) {
    if constexpr (CHECKED) return a(i);
    return a.data[i - 1];
}

template <bool CHECKED, class T, int32_t N>
T& entry(rt::Fixed1<T, N>& a, int32_t i) {
    if constexpr (CHECKED) return a(i);
    return a.data[i - 1];
}

template <bool CHECKED, class T>
T& entry(rt::Array2<T>& a, int32_t i, int32_t j) {
    if constexpr (CHECKED) return a(i, j);
    return a.data[(i - 1) + (j - 1) * static_cast<int64_t>(a.n1)];
}

// Whether option numbers 1..n_options of decision point j index EDGE of path,
// CON of an ant and, when the portfolio rules apply, the columns of PROJ_CON
// with j one of its rows. None of these extents changes during a run.
inline bool options_within_bounds(const PATH_RECORD& path, int32_t j, int32_t n_options, bool apply_rules) {
    if (n_options > path.EDGE.n || n_options > MAX_OPTIONS) return false;
    if (!apply_rules) return true;
    const auto& permission = RUDI_PORTFOLIO_PROBLEM::PROJ_CON;
    return n_options <= permission.n2 && j >= 1 && j <= permission.n1;
}

}  // namespace construction_lookup
