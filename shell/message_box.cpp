#include "shell/message_box.h"

#include <cstring>

#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/pstring.h"
#include "graphics/output_context.h"
#include "script/args.h"
#include "script/script_call.h"
#include "shell/box_ops.h"
#include "shell/message_box_impl.h"

int16_t box_result;
int16_t box_count;
int16_t notices_enabled = 1;
int16_t alerts_enabled = 1;
const char *title_string;

namespace {

// The answer when no box is shown: questions answer no or cancel, so that
// nothing goes ahead unasked, except while a script draws into a context.
int16_t default_answer(int buttons) {
  switch (buttons) {
    case MSGBOX_YES_NO:
    case MSGBOX_OK_CANCEL_SAFE:
      return BOX_ANSWER_CANCEL;
    case MSGBOX_RETRY:
    case MSGBOX_SAVE:
    case MSGBOX_SAVE_DISCARD:
      return gfx_context_depth != 0 ? BOX_ANSWER_FIRST : BOX_ANSWER_CANCEL;
    default:
      return BOX_ANSWER_FIRST;
  }
}

int no_box(int buttons) {
  box_result = default_answer(buttons);
  return box_result;
}

// A running debuggable script may take the message into its debugger.
bool debugger_takes(const char *text) {
  LenString message[PSTR_MAX_LEN + 2];
  return script_report_runtime_error(c_to_pstr(text, message), 0) != 0;
}

}  // namespace

bool box_blocked() {
  return gfx_context_depth != 0 || foundation_hooks.poll_interrupt() ||
         (window_options & WINDOW_OPTION_BOX_UP) != 0;
}

int win_message_box(const char *text, const char *title, int buttons) {
  box_count++;
  if (buttons == MSGBOX_ERROR && alerts_enabled == 0) return box_result = BOX_ANSWER_FIRST;
  if (box_blocked()) return no_box(buttons);
  // The alert command sets box_result to -1 so that its errors always go
  // to the debugger.
  const bool offer = !(buttons == MSGBOX_ERROR && box_result >= 0);
  if (offer && debugger_takes(text) && (buttons == MSGBOX_INFO || buttons == MSGBOX_ERROR))
    return box_result = BOX_ANSWER_FIRST;
  const int answer = box_show_modal(
      [&] { return box_ops.message_box(text, title != nullptr ? title : title_string, buttons); });
  // A box that could not be made answers as none shown; an interrupt key
  // pressed while it was up overrides the button.
  if (answer == 0 || foundation_hooks.poll_interrupt()) return no_box(buttons);
  return box_result = static_cast<int16_t>(answer);
}

int box_last_result() { return box_result; }

int alert_command(const uint8_t *command) {
  const uint8_t *cursor = command;
  const int buttons = arg_raw_byte(&cursor);
  if (buttons == 254) {
    const int which = arg_raw_byte(&cursor);
    if (which <= 1)
      notices_enabled = static_cast<int16_t>(which);
    else
      alerts_enabled = which == 2 ? 1 : 0;
    return 1;
  }
  if ((buttons == MSGBOX_NOTICE && notices_enabled == 0) ||
      (buttons == MSGBOX_ERROR && alerts_enabled == 0)) {
    box_result = BOX_ANSWER_FIRST;
    return 1;
  }
  char *text = nullptr;
  long length = 0;
  arg_eval_depth++;
  const int joined = arg_join_texts(&cursor, &text, &length, 0);
  arg_eval_depth--;
  if (!joined) return 0;
  if (length > PSTR_MAX_LEN) text[PSTR_MAX_LEN] = '\0';
  LenString *title = nullptr;
  int result = 0;
  if (arg_raw_byte(&cursor) != 1 || arg_as_heap_string(&cursor, &title)) {
    char title_text[PSTR_MAX_LEN + 1];
    box_result = -1;
    result = win_message_box(text, title != nullptr ? pstr_to_c_buf(title, title_text) : nullptr,
                             buttons) != 0;
  }
  mem_free_and_null(&title);
  mem_free_and_null(&text);
  return result;
}
