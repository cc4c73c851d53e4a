#include "portfolio/ZEMA_non_dom2.h"
