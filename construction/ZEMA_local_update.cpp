#include "construction/ZEMA_local_update.h"
