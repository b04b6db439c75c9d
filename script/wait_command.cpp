// The wait statement: the event loop runs, serving timers, inputs and
// named events, until a moment a number of seconds away.
#include <cmath>
#include <cstdint>

#include "data/messages.h"
#include "foundation/errors.h"
#include "script/args.h"
#include "script/named_event_hooks.h"
#include "script/named_events.h"

namespace {

// Mode bytes of the statement.
enum { WAIT_RESET_BASE = 0, WAIT_FROM_BASE = 1 };

}  // namespace

uint16_t interaction_state;

int wait_command(const uint8_t *block) {
  const uint8_t *cursor = block;
  const int mode = arg_raw_byte(&cursor);
  if (mode == WAIT_RESET_BASE) {
    named_event_hooks.set_wait_base();
    return 1;
  }
  interaction_state |= WAIT_REPAINTING;
  named_event_hooks.repaint_before_wait();
  interaction_state = 0;
  double seconds;
  if (!arg_as_real(&cursor, &seconds)) return 0;
  // Hundredths in 64 bits; a wait beyond 2^31-1 seconds is refused, one
  // below zero is over at once.
  const double hundredths = std::trunc(seconds * 100 + 0.5);
  if (!(hundredths <= static_cast<double>(INT32_MAX) * 100)) {
    report_error(ERR_EVENT_BAD_ARGUMENT);
    return 0;
  }
  named_event_hooks.wait(hundredths > 0 ? static_cast<int64_t>(hundredths) : 0,
                         mode == WAIT_FROM_BASE);
  return 1;
}
