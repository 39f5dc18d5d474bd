#include "find_options.h"
