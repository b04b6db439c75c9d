/*
 * Defines the global script flags word, which starts at zero.
 */
#include "script/run_script.h"

uint32_t script_flags_word = 0;
