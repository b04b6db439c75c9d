/*
 * Defines the shared truncation mark, which starts as "nothing cut".
 */
#include "objects/textengine.h"

int32_t text_truncation_mark = 0;
