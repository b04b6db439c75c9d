/*
 * Defines the running total that each xl_count() call raises by one.
 */
#include "graphics/xlayer.h"

uint64_t xl_call_count = 0;
