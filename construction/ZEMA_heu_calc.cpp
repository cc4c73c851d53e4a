#include "construction/ZEMA_heu_calc.h"
