// The event loop's side of named events (script/named_event_hooks.h):
// their timers, descriptors and signals become event sources of the loop,
// their handlers run with a window of their document current, and the
// wait statement runs the loop.
#ifndef VORLA_SHELL_NAMED_EVENT_TRIGGERS_H
#define VORLA_SHELL_NAMED_EVENT_TRIGGERS_H

// Points the named-event hooks at the event loop and the window registry.
void named_event_triggers_install();

#endif
