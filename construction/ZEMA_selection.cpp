#include "construction/ZEMA_selection.h"
