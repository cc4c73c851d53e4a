#include "portfolio/RUDI_Portfolio_Problem.h"
