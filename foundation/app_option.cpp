/*
 * Holds the application option word; its bits start out clear.
 */
#include "foundation/app_option.h"

uint16_t app_option_word = 0;
