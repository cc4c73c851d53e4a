#include "construction/ZEMA_prob_determination.h"
