#include "portfolio/RUDI_Portfolio_common.h"
