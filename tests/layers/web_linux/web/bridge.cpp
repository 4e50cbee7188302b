#include "ports/port_facts.h"
