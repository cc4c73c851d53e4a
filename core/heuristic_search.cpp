#include "core/heuristic_search.h"
