/*
 * Holds the settings word, zero at start-up: every switch off.
 */
#include "script/script_settings_word.h"

uint16_t script_settings_word;
