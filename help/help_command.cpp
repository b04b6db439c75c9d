// The help statement: opening help files, showing topics by number or by
// name, finding, the about box and its picture; and help files opened as
// documents.
#include "help/help_command.h"

#include <cstring>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "help/help_compiler.h"
#include "help/help_navigation.h"
#include "help/help_program.h"
#include "help/help_window.h"
#include "script/args.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// Sub-commands: stored in compiled scripts, do not renumber.
enum : uint8_t {
  // Values 7 to 9 are unassigned, and help_command reports them as unknown commands.
  HELP_SUB_OPEN = 0,
  HELP_SUB_OPEN_AT = 1,
  HELP_SUB_TOPIC = 2,
  HELP_SUB_TOPIC_IN = 3,
  HELP_SUB_FIND = 4,
  HELP_SUB_FIND_NEXT = 5,
  HELP_SUB_FIND_PREVIOUS = 6,
  HELP_SUB_ABOUT = 10,
  HELP_SUB_ABOUT_PICTURE = 11,
  HELP_SUB_COMPILE = 12,
  HELP_SUB_CONTENTS = 13,
  HELP_SUB_SEARCH_FOR = 14,
  HELP_SUB_SEARCH = 15,
  HELP_SUB_CONTEXT_FOR = 16,
  HELP_SUB_CONTEXT = 17,
};

// Both pointers are null until help_install_about_box is called, so each is tested before it is
// used.
HelpAboutBox about_box;

// Returns 0 so that a handler can post the error and fail in one statement.
int refuse_unavailable() {
  report_error(ERR_NOT_AVAILABLE);
  return 0;
}

// Sub-command 1: topic n (1-based) of the file in a new window; a number
// out of range shows topic 1 and leaves message 311 pending.
int open_at(const uint8_t **cursor) {
  int16_t n = 0;
  LenString path[PSTR_MAX_LEN + 2];
  // The number comes before the path in the block, and each read moves the cursor, so the order is
  // fixed.
  if (!arg_as_int16(cursor, &n) || !arg_as_string(cursor, path)) return 0;
  WindowRecord *window = nullptr;
  if (!help_open_window(&window, path, n - 1)) return 0;
  HelpWindow *h = help_window_of(window);
  const int32_t count = h->file.topic_count;
  // The topic count is known only once the file is open, so the range is checked after the window
  // exists. For n = 9 in a file of 5 topics, the message is built from 9 and 5, and n becomes 1.
  if (n < 1 || n > count) {
    char text[PSTR_MAX_LEN + 1];
    LenString message[PSTR_MAX_LEN + 2];
    format_text(text, sizeof text, msg_cstr(ERR_HELP_NO_TOPIC_NUMBER), int(n), int(count));
    report_error_text(c_to_pstr_buf(text, message), ERR_HELP_NO_TOPIC_NUMBER);
    n = 1;
    // The window was opened with the number out of range, so previous and next are set again for
    // topic 0.
    help_set_topic_buttons(h, 0);
  }
  // Topics count from 0 here and from 1 in the statement, hence n - 1.
  if (!help_show(window, n - 1, -1, 0, HELP_MODE_TOPICS)) return 0;
  help_redraw_navigation(window);
  return 1;
}

// Works on the active help window; without one it returns 0 and posts no error itself.
int topic_by_name(const uint8_t **cursor) {
  LenString name[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, name)) return 0;
  WindowRecord *window = help_active_window();
  return window != nullptr ? help_goto_topic_name(window, name) : 0;
}

// Sub-command 3: in the first help window of that name (message 316's
// without one).
int topic_in_window(const uint8_t **cursor) {
  LenString name[PSTR_MAX_LEN + 2], window_name[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, name)) return 0;
  // This byte tells whether a window name follows; when it is 0 nothing more is read and the
  // default name is used.
  if (arg_raw_byte(cursor) != 0) {
    if (!arg_as_string(cursor, window_name)) return 0;
  } else {
    msg_copy_pstr(MSG_HELP_WINDOW_NAME, window_name);
  }
  // Windows without a name or a help record are passed over. When none matches, the result is 0
  // with no error posted here.
  for (WindowRecord *w = first_window_of_kind(WINDOW_KIND_HELP); w != nullptr;
       w = next_window_of_kind(w))
    if (w->name != nullptr && pstr_compare(w->name, window_name) == 0 &&
        help_window_of(w) != nullptr)
      return help_goto_topic_name(w, name);
  return 0;
}

// Mode 0 reads the text to find from the arguments. Modes 1 (next) and 2 (previous) read nothing
// and hand help_find a null text.
int find(const uint8_t **cursor, int mode) {
  LenString text[PSTR_MAX_LEN + 2];
  if (mode == 0 && !arg_as_string(cursor, text)) return 0;
  WindowRecord *window = help_active_window();
  if (window == nullptr) return 0;
  return help_find(window, mode, mode == 0 ? pstr_to_c_inplace(text) : nullptr);
}

// Sub-commands 14 and 16: the program's help on a text.
int with_text(const uint8_t **cursor, int (*show)(const LenString *)) {
  LenString text[PSTR_MAX_LEN + 2];
  return arg_as_string(cursor, text) ? show(text) : 0;
}

int about_picture(const uint8_t **cursor) {
  // Tested before the path is read; a missing loader is the only case that returns 0.
  if (about_box.load_picture == nullptr) return refuse_unavailable();
  LenString path[PSTR_MAX_LEN + 2];
  if (arg_as_string(cursor, path)) about_box.load_picture(path);
  return 1;  // a picture that cannot be read leaves the box without one
}

}  // namespace

// The handlers share one local cursor, which stands just after the sub-command byte when they
// start, so each must read its arguments in the order they were stored. Their result is returned
// unchanged.
int help_command(const uint8_t *block) {
  const uint8_t *cursor = block;
  switch (arg_raw_byte(&cursor)) {
    case HELP_SUB_OPEN: {
      LenString path[PSTR_MAX_LEN + 2];
      return arg_as_string(&cursor, path) ? help_open_document(path) : 0;
    }
    case HELP_SUB_OPEN_AT:
      return open_at(&cursor);
    case HELP_SUB_TOPIC:
      return topic_by_name(&cursor);
    case HELP_SUB_TOPIC_IN:
      return topic_in_window(&cursor);
    case HELP_SUB_FIND:
      return find(&cursor, 0);
    case HELP_SUB_FIND_NEXT:
      return find(&cursor, 1);
    case HELP_SUB_FIND_PREVIOUS:
      return find(&cursor, 2);
    case HELP_SUB_ABOUT:
      return about_box.show != nullptr ? about_box.show() : refuse_unavailable();
    case HELP_SUB_ABOUT_PICTURE:
      return about_picture(&cursor);
    case HELP_SUB_COMPILE:
      return help_compile_command(&cursor);
    case HELP_SUB_CONTENTS:
      return help_program_contents();
    case HELP_SUB_SEARCH_FOR:
      return with_text(&cursor, help_program_search);
    case HELP_SUB_SEARCH:
      return help_program_ask_and_search();
    case HELP_SUB_CONTEXT_FOR:
      return with_text(&cursor, help_program_context);
    case HELP_SUB_CONTEXT:
      return help_program_front_context();
    default:
      report_error(ERR_UNKNOWN_COMMAND);
      return 0;
  }
}

// The record is copied, so `box` need not outlive the call, but it must not be null.
void help_install_about_box(const HelpAboutBox *box) { about_box = *box; }

// Topic index 0 is the file's first topic; the new window's pointer is not passed back.
int help_open_document(const LenString *path) {
  WindowRecord *window = nullptr;
  return help_open_window(&window, path, 0);
}
