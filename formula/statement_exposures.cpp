/*
 * Defines the two repaint switches, both zero until something sets them.
 */
#include "formula/statement_exposures.h"

int16_t exposure_switch;
uint16_t command_refresh_flags;
