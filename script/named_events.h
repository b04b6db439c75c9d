// Named events: events known by name (timers, input sources, signals,
// posted events) and the script handlers registered with them. Only the
// handler registry that script files and script objects need is here yet.
#ifndef VORLA_SCRIPT_NAMED_EVENTS_H
#define VORLA_SCRIPT_NAMED_EVENTS_H

#include <cstdint>

#include "foundation/pstring.h"

struct ScriptObject;

// Bytes the named-event table of a script file may take, its length word
// included.
enum { NAMED_EVENT_TABLE_MAX = 1024 };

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
// Removes every event and handler (for tests and shutdown).
void named_event_clear_all();

#endif
