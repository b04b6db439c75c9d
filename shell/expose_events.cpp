#include "shell/expose_events.h"

int16_t exposure_switch;
uint16_t command_refresh_flags;
