/*
 * Each armed named event owns one heap record, kept in its registration field, with the event
 * source handed to the timer, descriptor or signal code embedded in it. When the source fires, its
 * callback gets from the source back to the record and fires the event. Arming again reuses the
 * record, while a failed arming frees it. The other functions save, switch and restore the current
 * window and port, and run the wait statement. All of them are reached through the hook table that
 * the install function fills.
 */
#include "shell/named_event_triggers.h"

#include <cstddef>

#include "foundation/memory.h"
#include "graphics/port.h"
#include "script/named_event_hooks.h"
#include "script/named_events.h"
#include "sheet/repaint.h"
#include "shell/input_sources.h"
#include "shell/timers.h"
#include "shell/user_signals.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// A named event's registration: the event source the loop serves, and the
// event it fires. The source comes first so its callback finds the rest.
struct NamedTrigger {
  EventSource source;
  NamedEvent *event;
};
static_assert(offsetof(NamedTrigger, source) == 0);

void fire_trigger(EventSource *source) {
  named_event_fire(reinterpret_cast<NamedTrigger *>(source)->event);
}

// The event's trigger record, emptied of what was armed before; null when
// memory fails (error 21).
NamedTrigger *fresh_trigger(NamedEvent *event, int16_t kind, int32_t parameter) {
  auto *trigger = static_cast<NamedTrigger *>(event->registration);
  if (trigger == nullptr) {
    trigger = static_cast<NamedTrigger *>(mem_alloc_zero(sizeof(NamedTrigger)));
    if (trigger == nullptr) return nullptr;
    trigger->event = event;
    trigger->source.callback = fire_trigger;
    event->registration = trigger;
  } else {
    // Taken out while the record still holds the old kind and parameter, which are overwritten
    // below.
    event_source_remove(&trigger->source);
  }
  trigger->source.kind = kind;
  trigger->source.parameter = parameter;
  return trigger;
}

void disarm(NamedEvent *event) {
  auto *trigger = static_cast<NamedTrigger *>(event->registration);
  // The source lies inside the record, so it has to leave the loop before the block is freed.
  event_source_remove(&trigger->source);
  mem_free_and_null(&trigger);
  // Freeing nulled only the local pointer; a stale field would make fresh_trigger reuse freed
  // memory.
  event->registration = nullptr;
}

// Leaves the event without a registration when one could not be made.
int registered(NamedEvent *event, bool ok) {
  if (!ok) disarm(event);
  return ok;
}

int arm_timer(NamedEvent *event, int32_t seconds) {
  NamedTrigger *trigger = fresh_trigger(event, EVENT_SOURCE_TIMER, seconds);
  // When no record could be made, && skips registered, so disarm is not called without one.
  return trigger != nullptr && registered(event, timer_arm(&trigger->source) != 0);
}

int watch_descriptor(NamedEvent *event, int32_t descriptor, int condition) {
  NamedTrigger *trigger = fresh_trigger(event, EVENT_SOURCE_INPUT, descriptor);
  return trigger != nullptr && registered(event, input_add(&trigger->source, condition) != 0);
}

int watch_signal(NamedEvent *event, int32_t signal) {
  NamedTrigger *trigger = fresh_trigger(event, EVENT_SOURCE_SIGNAL, signal);
  return trigger != nullptr && registered(event, usersig_register(&trigger->source));
}

void save_focus(NamedEventFocus *focus) { *focus = {current_window, current_port}; }

void focus_document(WorksheetDocument *document) {
  // A document that no window shows leaves the current window as it is.
  WindowRecord *window = document != nullptr ? first_window_showing(document) : nullptr;
  if (window != nullptr) win_set_current(window);
}

// The window whose port `port` is, or null (the window may be gone).
WindowRecord *window_of_port(const void *port) {
  for (WindowRecord *w = win_next(nullptr); w != nullptr; w = win_next(w)) {
    if (win_port(w) == port) return w;
  }
  return nullptr;
}

// Window and port are restored separately, as the saved port may belong to another window than the
// saved current one. If the saved window is gone but the port's owner is still open, that owner
// becomes current instead.
void restore_focus(const NamedEventFocus *focus) {
  auto *window = static_cast<WindowRecord *>(focus->window);
  const bool window_open = window != nullptr && is_window_of_type(window, -1);
  if (window_open) win_set_current(window);
  // The saved port is only compared by address, so it may have gone with its window.
  WindowRecord *port_window = window_of_port(focus->port);
  if (port_window == nullptr) return;
  if (!window_open) win_set_current(port_window);
  device_set_port(port_window);
}

void repaint_before_wait() { update_sheet_windows(0); }

void wait(int64_t hundredths, int from_base) {
  if (from_base) {
    wait_until_base_offset(hundredths);
  } else {
    wait_seconds(hundredths);
  }
}

}  // namespace

void named_event_triggers_install() {
  named_event_hooks = {
      .arm_timer = arm_timer,
      .watch_descriptor = watch_descriptor,
      .watch_signal = watch_signal,
      .disarm = disarm,
      .save_focus = save_focus,
      .focus_document = focus_document,
      .restore_focus = restore_focus,
      .set_wait_base = set_time_base,
      .repaint_before_wait = repaint_before_wait,
      .wait = wait,
  };
}
