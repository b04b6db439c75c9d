/*
 * Defines the shared recalculation countdown, which is zero until code sets it.
 */
#include "formula/recalc_poll.h"

int32_t recalc_poll_countdown;
