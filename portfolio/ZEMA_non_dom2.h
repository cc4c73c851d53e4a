// Archive filter. Each program links its own.
#pragma once

namespace ZEMA_non_dom2 {

void NON_DOM_SORT2();

}  // namespace ZEMA_non_dom2
