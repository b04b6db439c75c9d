// Firing a named event: its handlers run in slot order with a window of
// each handler's document current, and its trigger is renewed.
#include "data/messages.h"
#include "foundation/errors.h"
#include "script/debugger.h"
#include "script/named_event_hooks.h"
#include "script/named_events.h"
#include "script/script_call.h"
#include "script/script_events.h"
#include "script/script_object.h"

namespace {

// Runs every handler of the event; false when one failed without an
// error handler of its own (1459 posted).
bool run_handlers(NamedEvent *event) {
  // A handler run from another event's handler leaves the debugger's mark
  // on the outer event.
  const bool mark = debugger_active() && !(debugger_state & DEBUG_NAMED_EVENT);
  if (mark) debugger_mark_named_event(event->name);
  NamedEventFocus focus;
  named_event_hooks.save_focus(&focus);
  bool ok = true;
  // Handlers may add slots (the array moves) or delete the event.
  for (int i = 0; !event->unlinked && i < event->handler_count; i++) {
    const NamedHandler slot = event->handlers[i];
    if (slot.script == nullptr) continue;
    named_event_hooks.focus_document(slot.document);
    const bool traps_errors = slot.script->handler_offsets[EVENT_RUNTIME_ERROR] != 0;
    if (script_call(slot.script, slot.offset < 0 ? 0 : slot.offset, 1, 0) || traps_errors) continue;
    // The handler's own error first, then that the event stops.
    report_flush_error();
    named_event_report(ERR_EVENT_HANDLER_FAILED, event->name);
    ok = false;
  }
  named_event_hooks.restore_focus(&focus);
  if (mark) debugger_mark_named_event(nullptr);
  return ok;
}

void renew_trigger(NamedEvent *event) {
  if (event->source != NAMED_SOURCE_TIMER) {
    event->armed = 1;
  } else if (named_event_hooks.arm_timer(event, event->value)) {
    event->armed = 1;
  } else {
    report_error(ERR_EVENT_NOT_REGISTERED);
  }
}

}  // namespace

void named_event_fire(NamedEvent *event) {
  if (!named_event_listed(event)) return;
  event->armed = 0;
  bool ok = true;
  event->firing++;
  if (event->active && !(debugger_state & DEBUG_STOPPED)) ok = run_handlers(event);
  event->firing--;
  if (event->unlinked) {
    if (event->firing == 0) named_event_remove(event);
    return;
  }
  if (!ok) {
    // A failing handler stops the trigger; the event stays defined.
    named_event_disarm(event);
  } else if (event->repeat && !event->armed) {
    renew_trigger(event);
  }
}

int event_post_now(const LenString *name) {
  NamedEvent *event = named_event_find(name);
  if (event == nullptr) {
    named_event_report(ERR_EVENT_UNKNOWN, name);
    return 0;
  }
  if (event->armed) return 1;
  event->value = 0;
  event->active = 1;
  event->repeat = 0;
  event->source = NAMED_SOURCE_TIMER;
  event->armed = 1;
  named_event_fire(event);
  return 1;
}
