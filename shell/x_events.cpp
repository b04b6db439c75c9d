/*
 * Counts only X events as pending, so a due timer alone gives 0.
 */
#include "shell/x_events.h"

#include "shell/event_loop.h"

int (*x_events_probe)() = nullptr;

int x_events_pending() {
  if (x_events_probe != nullptr) return x_events_probe();
  return app_context != nullptr && (XtAppPending(app_context) & XtIMXEvent) != 0;
}
