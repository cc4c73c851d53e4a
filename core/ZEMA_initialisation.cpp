#include "core/ZEMA_initialisation.h"
