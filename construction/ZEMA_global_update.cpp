#include "construction/ZEMA_global_update.h"
