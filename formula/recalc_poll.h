// The work countdown of recalculation: evaluation passes, range walks and
// cell reads count their work against it, and when it runs out the driver
// looks for pending input and reloads it from the poll interval.
#ifndef VORLA_FORMULA_RECALC_POLL_H
#define VORLA_FORMULA_RECALC_POLL_H

#include <cstdint>

extern int32_t recalc_poll_countdown;

#endif
