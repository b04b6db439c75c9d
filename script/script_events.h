// Script events: windows, controls, drawing objects, documents, the
// recalculation driver and the error reporter fire an event kind at a
// script, its handler of that kind runs, and the firer asks afterwards
// whether the handler cancelled the default action. Handlers read and
// change the current event through the built-ins below.
#ifndef VORLA_SCRIPT_SCRIPT_EVENTS_H
#define VORLA_SCRIPT_SCRIPT_EVENTS_H

#include <cstdint>

#include "foundation/pstring.h"
#include "script/script_call.h"  // the call stack the handlers run on

struct ControlRecord;
struct ScriptObject;
struct WindowRecord;

// Event kinds (0..30) that the firers name.
enum ScriptEventKind {
  EVENT_PRESS = 0,
  EVENT_CLICK = 1,
  EVENT_TRACK = 2,
  EVENT_TRACK_ALT = 3,
  EVENT_DEFAULT_ACTION = 4,  // fired also without a handler: the main code runs
  EVENT_PAINT = 5,
  EVENT_RECALCULATED = 6,
  EVENT_SELECT = 7,
  EVENT_DESELECT = 8,
  EVENT_ACTIVATE = 9,
  EVENT_RUNTIME_ERROR = 10,
  EVENT_DEACTIVATE = 11,
  EVENT_CLOSE_REQUEST = 12,
  EVENT_BEFORE_SAVE = 13,
  EVENT_KEY = 14,
  EVENT_ENTRY_COMMIT = 15,
  EVENT_ENTRY_BEGIN = 16,
  EVENT_KEY_SECOND = 17,
  EVENT_RELEASE = 18,
  EVENT_PRESS_MODIFIED = 19,
  EVENT_WINDOW_STATE = 20,
  EVENT_PRESS_ALT = 21,
  EVENT_DOUBLE_CLICK = 22,
  EVENT_RECALC_START = 23,
  EVENT_CELL_ENTER = 24,
  EVENT_CELL_LEAVE = 25,
  EVENT_OBJECT_PRESS = 28,
  EVENT_OBJECT_RELEASE = 29,
  EVENT_NAMED = 30,  // handlers live with the named events, never fired here
};

// Errors of the event built-ins (core messages).
enum {
  EVERR_NOT_CURRENT = 120,  // cancelling a kind that is not the current event's
  EVERR_BAD_KEY = 121,      // a key code out of range
  EVERR_NO_KEY_EVENT = 126,
  EVERR_NO_EVENT = 127,
};

// The record of one running event, on the firer's stack. Control events
// link them through `next` into the stack of running control events;
// other firers leave it null. A handler changes `modifiers` and `extra`;
// bit 15 of `modifiers` marks the event cancelled (its control gone).
struct ControlEvent {
  ControlEvent *next;
  ControlRecord *control;  // the control the event concerns, or null
  int32_t rect[4];         // top, left, bottom, right
  int32_t point[2];        // vertical first
  int16_t code;            // the event kind
  uint16_t modifiers;      // mouse buttons and modifier keys
  int16_t extra;           // the key of a key event, the command of a scroll event
};

// One handler in progress, on the firer's stack.
struct EventFrame {
  EventFrame *previous;
  WindowRecord *previous_window;  // the event window before this event
  const int32_t *previous_rect;   // the event rectangle before this event
  ControlEvent *record;           // the firer's record, or `built`
  ControlEvent built;             // the record made when the firer passes none
  int16_t kind;
  uint8_t cancel;
  uint8_t previous_window_state;
};

// The innermost event in progress, or null.
extern EventFrame *script_event_frame;
// The rectangle of the current event, read by the built-ins; null when none.
extern const int32_t *script_event_rect;

// Firing

// Runs the handler of event `kind` of `script` (a null script only clears
// the result word). `record` is an ControlEvent or null; `window` the
// window the event belongs to, or null. Nothing runs without a handler
// (kind 4 runs the main code instead) or while that handler already runs.
void script_fire_event(ScriptObject *script, int kind, void *record, WindowRecord *window);
// 1 when the last handler cancelled the default action, the interrupt key
// was pressed, or a key event's key was set to 0; else 0.
int16_t script_event_result();
// The kind of the innermost event in progress, -1 when none.
int16_t script_event_kind();

// The current event, for statements and built-ins

// Cancels the default action of the current event (`kind` 4 during a
// click) or the current event itself; kind 10 drops the pending error.
// 0 when `kind` is not the current event's (error 120 unless in an error
// handler).
int event_cancel(int kind);
// The modifier word (`which` 0) or the key code of the current event.
int event_key_get(int which);
// Changes the current event's modifiers or key from a command's argument
// stream: a byte, non-zero for the modifiers, then the value.
int event_key_set(const uint8_t *arguments);
// The name of event kind `kind` into `buffer` (256 bytes); empty when the
// messages name fewer kinds.
const LenString *event_kind_name(int kind, LenString *buffer);

#endif
