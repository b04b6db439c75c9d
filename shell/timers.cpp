#include "shell/timers.h"

#include <cstdint>

#include "shell/event_loop.h"

static_assert(sizeof(unsigned long) >= sizeof(uint64_t), "Xt intervals hold 64 bits");

unsigned long timer_interval_ms(int32_t seconds) {
  return seconds > 0 ? static_cast<unsigned long>(seconds) * 1000u : 0;
}

bool event_drag_tracked() { return track_state != nullptr && (*track_state & TRACK_ACTIVE_BITS); }

int timer_arm(EventSource *event) {
  if (app_context == nullptr) return 0;
  event->timer_id =
      XtAppAddTimeOut(app_context, timer_interval_ms(event->parameter), timer_fire, event);
  return 1;
}

void timer_arm_now(EventSource *event) {
  if (app_context == nullptr || event->timer_id != 0) return;
  event->timer_id = XtAppAddTimeOut(app_context, 0, timer_fire, event);
}

void timer_fire(XtPointer client, XtIntervalId *) {
  auto *event = static_cast<EventSource *>(client);
  event->timer_id = 0;
  if (event_drag_tracked()) {
    timer_arm_now(event);
    return;
  }
  // A signal event owed more deliveries gets its next one armed before the
  // callback runs, so that a callback removing the event also removes it.
  if (event->kind == EVENT_SOURCE_SIGNAL) {
    if (event->deliveries == 0) return;
    if (--event->deliveries > 0) timer_arm_now(event);
  }
  event->callback(event);
}
