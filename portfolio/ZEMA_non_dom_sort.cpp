#include "portfolio/ZEMA_non_dom_sort.h"
