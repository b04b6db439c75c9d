// Named events: process-wide events known by name, the script handlers
// registered with them, and their triggers (timers, moments, descriptors,
// the user signals). The event loop, the idle tick and scripts fire them;
// the named-event and wait statements drive them.
#ifndef VORLA_SCRIPT_NAMED_EVENTS_H
#define VORLA_SCRIPT_NAMED_EVENTS_H

#include <cstdint>

#include "foundation/pstring.h"

struct ScriptObject;
struct WorksheetDocument;

// Bytes the named-event table of a script file may take, its length word
// included.
enum { NAMED_EVENT_TABLE_MAX = 1024 };

// What triggers an event (NamedEvent::source).
enum : int16_t { NAMED_SOURCE_DESCRIPTOR = 0, NAMED_SOURCE_SIGNAL = 1, NAMED_SOURCE_TIMER = 2 };

// One handler slot of an event.
struct NamedHandler {
  WorksheetDocument *document;  // made current before the handler runs
  ScriptObject *script;         // null: a free slot
  // Code offset of the handler. Negative: a script attached by the
  // named-event statement; it belongs to the event (which holds one use),
  // runs from its start and is released with the event.
  int32_t offset;
};

// One event, in the list of events in creation order.
struct NamedEvent {
  LenString *name;  // owned; lookups ignore case
  int32_t handler_count;
  NamedHandler *handlers;  // owned, handler_count slots
  int16_t armed;           // a trigger is registered or a firing is due
  int16_t active;          // the handlers run when the event fires
  int16_t repeat;          // the trigger stays after a firing
  int16_t source;          // NAMED_SOURCE_*
  // Timer: seconds; descriptor: the descriptor; signal: 1 SIGUSR1, 2 SIGUSR2.
  int32_t value;
  void *registration;  // the event loop's record of the trigger, or null
  int16_t firing;      // firings in progress
  int16_t unlinked;    // removed during a firing: the firing frees it
  NamedEvent *previous;
  NamedEvent *next;
};

// Lookups

// The event called `name` (case ignored), or null.
NamedEvent *named_event_find(const LenString *name);
// New array of the names of all events in list order (the caller frees
// the array, not the names, which stay the events'); the count in
// *out_count, -1 when memory fails (error 21, null).
const LenString **named_event_names(int *out_count);

// Creation and handlers

// A new event with one free handler slot, appended to the list; null when
// memory fails (error 21).
NamedEvent *named_event_create(const LenString *name);
// Stores the handler in the first free slot, growing the array by one
// when none is free: 0/1 (error 21). Its document is the script's owner
// document, or the current one.
int named_event_add_handler(NamedEvent *event, ScriptObject *script, int32_t offset);
// Finds or creates the event `name` and adds the script's handler at code
// `offset` (negative: the script belongs to the event). 0/1 (error 21).
int named_event_add_handler_by_name(const LenString *name, ScriptObject *script, int32_t offset);
// Clears every handler slot of the script in all events and sets its
// named_handler_count to 0.
void named_event_drop_script(ScriptObject *script);
// Moves every handler slot of `old` to `replacement`, and the count.
void named_event_move_script(ScriptObject *old, ScriptObject *replacement);
// Writes the script's named-event table into `buffer`: a 16-bit length of
// the entries, then per event (list order) and handler slot holding the
// script the event name (length byte, text) and the 32-bit offset. The
// bytes written, or -1 when an entry does not fit in `capacity`.
int named_event_write_table(uint8_t *buffer, int capacity, const ScriptObject *script);

// Triggers and removal

// Unregisters the event's trigger: not armed afterwards.
void named_event_disarm(NamedEvent *event);
// Deletes the event: its trigger goes and the scripts attached by the
// statement are released; an event that a script's own handler still
// names stays listed without a trigger. An event being fired is unlinked
// at once and freed when its firing ends (which removes it again).
void named_event_remove(NamedEvent *event);
// Removes every event and handler (for tests and shutdown).
void named_event_clear_all();
// Whether `event` is still listed: triggers may outlive their event.
bool named_event_listed(const NamedEvent *event);

// Posts error n, its core message formatted with the event's name.
void named_event_report(int n, const LenString *name);

// Firing

// Runs the handlers of the event whose trigger came due (the event loop,
// the idle tick's signal deliveries, posting). A failing handler without
// an error handler posts 1459 and leaves the trigger stopped; otherwise a
// repeating event is armed again (a timer for another period).
void named_event_fire(NamedEvent *event);
// Posts the event now: its handlers run at once unless it is armed.
// 0 with error 1452 (with the name) when there is no such event.
int event_post_now(const LenString *name);

// Statements

// The named-event statement (command 50): define, delete, stop, trigger
// and attach a script.
int named_event_command(const uint8_t *block);
// The wait statement (command 31): resets the wait base, or runs the event
// loop for a number of seconds from the base or from now.
int wait_command(const uint8_t *block);
// The interaction state word: WAIT_REPAINTING while the wait statement
// repaints before it waits; 0 while it waits.
enum : uint16_t { WAIT_REPAINTING = 0x0008 };
extern uint16_t interaction_state;

#endif
