// The Pareto record and summary line of the archive files, and the dominance
// test and non-dominated selection that both filters use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace PARETO_RECORD {

}  // namespace PARETO_RECORD
