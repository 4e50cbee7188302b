#pragma once
#include "document/../app/main_window.h"
