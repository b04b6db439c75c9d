#include "script/script_events.h"

#include <cstring>

#include "data/messages.h"
#include "formula/value_stack.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/hooks.h"
#include "foundation/messages.h"
#include "foundation/value.h"
#include "graphics/paint_context.h"
#include "script/args.h"
#include "script/debugger.h"
#include "script/event_window_hooks.h"
#include "script/namedset.h"
#include "script/script_object.h"
#include "script/script_use.h"
#include "sheet/user_hooks.h"
#include "sheet/window_kind.h"

EventFrame *script_event_frame;
const int32_t *script_event_rect;

namespace {

// Bits of the modifier word a handler may set.
constexpr uint16_t SETTABLE_MODIFIERS = 0x043f;
// The highest key of the second key stage, and the one it never takes.
constexpr int LAST_SECOND_STAGE_KEY = 13;
constexpr int SECOND_STAGE_EXCLUDED_KEY = 11;

// The result word of the last firing.
int16_t event_result_word;

// With a named set current, a worksheet window gets only these kinds.
bool passes_named_set(int kind) {
  return (kind >= EVENT_PAINT && kind <= EVENT_BEFORE_SAVE) || kind == EVENT_WINDOW_STATE ||
         kind == EVENT_RECALC_START || kind > EVENT_NAMED;
}

// Kinds whose record's rectangle becomes the current event rectangle.
bool takes_record_rect(int kind) {
  return (kind >= EVENT_PRESS && kind <= EVENT_PAINT) ||
         (kind >= EVENT_KEY && kind <= EVENT_DOUBLE_CLICK && kind != EVENT_WINDOW_STATE);
}

// Kinds after which the mouse cursor is the normal one again.
bool resets_cursor(int kind) {
  return kind == EVENT_CLICK || (kind >= EVENT_DEFAULT_ACTION && kind <= EVENT_DESELECT) ||
         (kind >= EVENT_RUNTIME_ERROR && kind <= EVENT_KEY_SECOND) || kind == EVENT_WINDOW_STATE ||
         kind == EVENT_DOUBLE_CLICK || kind == EVENT_RECALC_START ||
         (kind >= 26 && kind <= EVENT_NAMED);
}

// Kinds of the mouse whose modifier word the built-in reads.
bool is_mouse_kind(int kind) {
  return (kind >= EVENT_PRESS && kind <= EVENT_DEFAULT_ACTION) || kind == EVENT_RELEASE ||
         kind == EVENT_PRESS_MODIFIED || kind == EVENT_PRESS_ALT || kind == EVENT_DOUBLE_CLICK ||
         kind == EVENT_OBJECT_PRESS || kind == EVENT_OBJECT_RELEASE;
}

bool is_key_kind(int kind) { return kind == EVENT_KEY || kind == EVENT_KEY_SECOND; }

// Word n (from 0) of the blank-separated words of `text` into `out`; the
// number of words of `text` when it has fewer (out is then untouched).
int nth_word(const LenString *text, int n, LenString *out) {
  int words = 0;
  int i = 1;
  int end = text[0] + 1;
  while (i < end) {
    while (i < end && text[i] == ' ') i++;
    if (i == end) break;
    int start = i;
    while (i < end && text[i] != ' ') i++;
    if (words == n) {
      out[0] = static_cast<LenString>(i - start);
      std::memcpy(out + 1, text + start, i - start);
      return -1;
    }
    words++;
  }
  return words;
}

// Runs the handler at `offset` now, without arguments; a paint handler
// draws into a context clipped to the event's rectangle.
void run_handler(ScriptObject *script, int kind, int32_t offset, const ControlEvent *record) {
  if (kind != EVENT_PAINT) {
    script_call(script, offset, 1, 0);
    return;
  }
  WindowRecord *window = event_window_hooks.current();
  event_window_hooks.set_current(nullptr);
  if (push_output_context(record->rect[0], record->rect[1], record->rect[2], record->rect[3])) {
    script_call(script, offset, 1, 0);
    pop_output_context();
  }
  event_window_hooks.set_current(window);
}

}  // namespace

void script_fire_event(ScriptObject *script, int kind, void *record, WindowRecord *window) {
  const int window_kind = script_window_kind(window);
  // While the debugger holds a script only its palettes get events.
  if ((debugger_state & DEBUG_STOPPED) && window_kind != WINDOW_KIND_PALETTE) return;
  event_result_word = 0;
  // A chosen drawing tool owns the worksheet's mouse and keys; the set's
  // "no tool" (the start-up set is always current) leaves them to scripts.
  if (window_kind == WINDOW_KIND_WORKSHEET && namedset_current_id() != 0 &&
      !passes_named_set(kind)) {
    return;
  }
  // Named events have their own lists; kind 4 runs the main code when
  // there is no handler.
  if (script == nullptr || kind < 0 || kind >= SCRIPT_HANDLER_KINDS) return;
  int32_t offset = script->handler_offsets[kind];
  if ((offset == 0 && kind != EVENT_DEFAULT_ACTION) || script->event_busy[kind] != 0) return;
  EventFrame frame = {};
  frame.previous = script_event_frame;
  frame.previous_window = event_window_hooks.event_window();
  frame.previous_rect = script_event_rect;
  if (record != nullptr) {
    frame.record = static_cast<ControlEvent *>(record);
    if (takes_record_rect(kind)) script_event_rect = frame.record->rect;
  } else {
    frame.record = &frame.built;
    // Read now: a tool set switched above may have moved the content.
    std::memcpy(frame.built.rect, script_window_facts(window).content_rect,
                sizeof frame.built.rect);
    frame.built.point[0] = frame.built.rect[0];
    frame.built.point[1] = frame.built.rect[1];
    frame.built.code = static_cast<int16_t>(kind);
  }
  frame.kind = static_cast<int16_t>(kind);
  frame.previous_window_state =
      static_cast<uint8_t>(event_window_hooks.set_event_window(window, 1));
  script_event_frame = &frame;
  script->use_count++;
  script->event_busy[kind]++;
  // The debugger's own windows never stop; other events may.
  uint16_t debugger_marks = 0;
  if (window_kind == WINDOW_KIND_PALETTE) {
    if ((frame.record->control != nullptr || is_debugger_script(script)) &&
        !(debugger_state & DEBUG_OWN_WINDOWS)) {
      debugger_marks = DEBUG_OWN_WINDOWS;
    }
  } else if ((debugger_state & (DEBUG_ARMED | DEBUG_STOPPED)) == DEBUG_ARMED) {
    debugger_event_noted = static_cast<int16_t>(kind + 1);
    debugger_marks = DEBUG_IN_EVENT;
  }
  debugger_state |= debugger_marks;
  run_handler(script, kind, offset, frame.record);
  // The script may go with this use.
  script->event_busy[kind]--;
  script_release(&script);
  event_result_word = frame.cancel != 0 || foundation_hooks.interrupt_pending() ||
                      (frame.record->code == EVENT_KEY && frame.record->extra == 0);
  script_event_rect = frame.previous_rect;
  event_window_hooks.set_event_window(frame.previous_window, frame.previous_window_state);
  script_event_frame = frame.previous;
  debugger_state &= static_cast<uint16_t>(~debugger_marks);
  if ((debugger_state & (DEBUG_ARMED | DEBUG_STOPPED)) == DEBUG_ARMED) {
    debugger_event_noted =
        frame.previous != nullptr ? static_cast<int16_t>(frame.previous->kind + 1) : 0;
  }
  if (resets_cursor(kind)) user_hooks.set_cursor(CURSOR_NORMAL);
}

int16_t script_event_result() { return event_result_word; }

int16_t script_event_kind() {
  return script_event_frame != nullptr ? script_event_frame->kind : static_cast<int16_t>(-1);
}

int event_cancel(int kind) {
  EventFrame *frame = script_event_frame;
  int current = script_event_kind();
  // The default action of a click.
  if ((current == EVENT_CLICK || current == EVENT_RELEASE || current == EVENT_DOUBLE_CLICK) &&
      kind == EVENT_DEFAULT_ACTION) {
    frame->cancel = 1;
    return 1;
  }
  // The current event itself; an error handler drops the error.
  if (frame != nullptr && kind == current) {
    if (kind == EVENT_RUNTIME_ERROR) {
      pending_error.pending_code = 0;
      pending_error.shown_count = pending_error.error_count;
    } else {
      frame->cancel = 1;
    }
    return 1;
  }
  if (current == EVENT_RUNTIME_ERROR) return 0;
  LenString name[PSTR_MAX_LEN + 2];
  char format[PSTR_MAX_LEN + 2];
  LenString text[PSTR_MAX_LEN + 2];
  format_pstr(text, msg_copy_cstr(EVERR_NOT_CURRENT, format), event_kind_name(kind, name));
  report_error_text(text, EVERR_NOT_CURRENT);
  return 0;
}

int event_key_get(int which) {
  int kind = script_event_kind();
  if (kind < 0) return 0;
  const ControlEvent *record = script_event_frame->record;
  if (is_mouse_kind(kind)) return which == 0 ? record->modifiers : 0;
  if (is_key_kind(kind))
    return which == 0 ? record->modifiers : static_cast<uint16_t>(record->extra);
  return 0;
}

int event_key_set(const uint8_t *arguments) {
  const uint8_t *cursor = arguments;
  int modifiers = *cursor++;
  EventFrame *frame = script_event_frame;
  if (modifiers != 0) {
    int16_t value;
    if (!arg_as_int16(&cursor, &value)) return 0;
    if (frame == nullptr) {
      report_error(EVERR_NO_EVENT);
      return 0;
    }
    uint16_t bits = static_cast<uint16_t>(value) & SETTABLE_MODIFIERS;
    frame->record->modifiers =
        static_cast<uint16_t>((frame->record->modifiers & ~SETTABLE_MODIFIERS) | bits);
    return 1;
  }
  ValueRecord value;
  LenString text[PSTR_MAX_LEN + 2] = {0};
  if (!arg_as_value(&cursor, &value, text)) return 0;
  long key;
  bool valid = true;
  if (value.tag == VAL_HEAP_TEXT || value.tag == VAL_OWNED_TEXT) {
    key = text[0] > 0 ? text[1] : 0;
  } else if (value.tag == VAL_NUMBER && value.number > -1e9 && value.number < 1e9) {
    key = static_cast<long>(value.number);  // truncated toward zero
  } else {
    key = -1;
    valid = false;
  }
  val_clear(&value);
  if (frame == nullptr || !is_key_kind(frame->kind)) {
    report_error(EVERR_NO_KEY_EVENT);
    return 0;
  }
  if (!valid || key < 0 || key > 255 ||
      (frame->kind == EVENT_KEY_SECOND &&
       (key > LAST_SECOND_STAGE_KEY || key == SECOND_STAGE_EXCLUDED_KEY))) {
    report_error(EVERR_BAD_KEY);
    return 0;
  }
  frame->record->extra = static_cast<int16_t>(key);
  return 1;
}

const LenString *event_kind_name(int kind, LenString *buffer) {
  buffer[0] = 0;
  if (kind < 0) return buffer;
  LenString names[PSTR_MAX_LEN + 2];
  int first = nth_word(msg_copy_pstr(MSG_EVENT_NAMES, names), kind, buffer);
  if (first >= 0) nth_word(msg_copy_pstr(MSG_EVENT_NAMES_MORE, names), kind - first, buffer);
  return buffer;
}
