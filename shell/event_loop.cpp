#include "shell/event_loop.h"

int16_t interrupt_flag;
uint16_t track_state;
