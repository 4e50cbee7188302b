#include "../link/exchange.h"
