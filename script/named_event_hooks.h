// What named events and the wait statement need of the event loop and the
// windows above them: registering triggers, the current window and port
// around handlers, and waiting. Scripts reach the shell only through this
// table; the shell installs the real entries at start-up. Until then (and
// in tests that install their own) quiet defaults answer: nothing can be
// registered, the windows are left alone and a wait returns at once.
#ifndef VORLA_SCRIPT_NAMED_EVENT_HOOKS_H
#define VORLA_SCRIPT_NAMED_EVENT_HOOKS_H

#include <cstdint>

struct NamedEvent;
struct WorksheetDocument;

// The current window and drawing port a firing leaves as it found them.
struct NamedEventFocus {
  void *window;
  void *port;
};

struct NamedEventHooks {
  // Triggers: each keeps its record in event->registration and calls
  // named_event_fire(event) when due. 1, or 0 when it cannot register.
  // A timeout `seconds` from now (0: at the next pass of the loop).
  int (*arm_timer)(NamedEvent *event, int32_t seconds);
  // Readiness of a descriptor: condition 0 reading, 1 writing, 2 an
  // exceptional condition.
  int (*watch_descriptor)(NamedEvent *event, int32_t descriptor, int condition);
  // Deliveries of a user signal: 1 SIGUSR1, 2 SIGUSR2.
  int (*watch_signal)(NamedEvent *event, int32_t signal);
  // Undoes what was registered for the event (its registration is not
  // null) and frees the record; the caller clears the field.
  void (*disarm)(NamedEvent *event);

  // Around the handlers of a firing: the current window and port kept, a
  // window of the handler's document made current, both given back.
  void (*save_focus)(NamedEventFocus *focus);
  void (*focus_document)(WorksheetDocument *document);
  void (*restore_focus)(const NamedEventFocus *focus);

  // The wait statement: setting the base to now, repainting the sheet
  // windows before a wait, and running the event loop for `hundredths`
  // (rounded to whole seconds) from the base (from_base 1) or from now.
  void (*set_wait_base)();
  void (*repaint_before_wait)();
  void (*wait)(int64_t hundredths, int from_base);
};

extern NamedEventHooks named_event_hooks;

// The quiet defaults, as before start-up.
extern const NamedEventHooks named_event_quiet_hooks;

#endif
