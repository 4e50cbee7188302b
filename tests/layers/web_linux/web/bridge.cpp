#include "link/port_facts.h"
