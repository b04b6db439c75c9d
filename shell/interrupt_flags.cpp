/*
 * Holds the interrupt switches; polling is on from the start.
 */
#include "shell/interrupt_flags.h"

int16_t interrupt_flag;
int16_t interrupt_polling = 1;
