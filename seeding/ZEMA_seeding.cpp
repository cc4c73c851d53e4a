#include "seeding/ZEMA_seeding.h"
