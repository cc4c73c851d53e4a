// Per-iteration non-dominated filter.
#pragma once

namespace ZEMA_non_dom_sort {

void NON_DOM_SORT();

}  // namespace ZEMA_non_dom_sort
