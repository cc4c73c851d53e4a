// Parts of the portfolio set-up and permission check that both programs share.
#pragma once

#include <cstdint>

namespace RUDI_PORTFOLIO_PROBLEM {

inline constexpr int UNIT_PORTFOLIO_DATA = 8935;
inline constexpr int UNIT_PORTFOLIO_CONSTRAINTS = 6845;

}  // namespace RUDI_PORTFOLIO_PROBLEM
