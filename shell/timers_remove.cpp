// Disarming an event source, whatever armed it.
#include "shell/input_sources.h"
#include "shell/timers.h"
#include "shell/user_signals.h"

namespace {

void remove_timeout(EventSource *event) {
  // timer_fire zeroes timer_id before anything else, so a non-zero id here is a timeout still
  // pending and not one Xt may have reused.
  if (event->timer_id != 0) XtRemoveTimeOut(event->timer_id);
  event->timer_id = 0;
}

}  // namespace

int event_source_remove(EventSource *event) {
  switch (event->kind) {
    case EVENT_SOURCE_INPUT:
      event_remove_input(event->input_id);
      event->input_id = 0;
      // An input event can also have a 0 ms delivery waiting from timer_arm_now.
      remove_timeout(event);
      break;
    case EVENT_SOURCE_SIGNAL:
      usersig_unregister(event);
      event->deliveries = 0;
      remove_timeout(event);
      break;
    case EVENT_SOURCE_TIMER:
      remove_timeout(event);
      break;
    default:
      break;
  }
  return 1;
}
