/*
 * Defines the shared command kind, which starts out as -1.
 */
#include "objects/control_command.h"

int16_t control_current_kind = -1;
