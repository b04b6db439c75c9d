#include "script/run_script.h"

#include <cstring>

#include "formula/value_stack.h"
#include "foundation/errors.h"
#include "foundation/intl.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "script/debugger.h"
#include "script/recorder.h"
#include "script/script_file.h"
#include "script/script_object.h"
#include "script/script_settings_word.h"
#include "script/script_use.h"
#include "sheet/user_hooks.h"

namespace {

// Load options of a line of command text: no name, on the script list,
// run at once, the record and text the caller's, and 0x4000 kept in the
// script's flags. Without the list when the script settings say so.
constexpr uint32_t LINE_OPTIONS = 0x6099;
constexpr uint32_t LINE_OPTIONS_UNLISTED = 0x6091;
// Debugger state bits that make a line debuggable (armed, nothing else),
// and those that keep it out of the recorder.
constexpr uint16_t DEBUG_LINE_MASK = 0x0203;
constexpr uint16_t NO_RECORDING = 0x2002;
// Bytes of the buffer a command message is run from.
constexpr int MESSAGE_LINE_BYTES = 260;

bool international_separators_fixed() {
  return intl.decimal_char == FIXED_DECIMAL && intl.list_separator == FIXED_LIST &&
         intl.statement_separator == FIXED_STATEMENT;
}

uint32_t line_options() {
  uint32_t options =
      (script_settings_word & SCRIPT_SETTINGS_TEMP_OFF_LIST) ? LINE_OPTIONS_UNLISTED : LINE_OPTIONS;
  const bool running_debuggable =
      vm_script == nullptr || (vm_script->header_flags & SCRIPT_HDR_DEBUGGABLE);
  if (running_debuggable && (debugger_state & DEBUG_LINE_MASK) == DEBUG_ARMED) {
    options |= SCRIPT_LOAD_DEBUG;
  } else {
    options |= SCRIPT_LOAD_NO_SOURCE;
  }
  return options;
}

// The recorder always receives the user's separators: a fixed line is
// recorded from a converted copy, the caller's text staying as it is.
void record_line(const char *line, bool swap) {
  if (!swap) {
    recorder_append(line, 0);
    return;
  }
  const size_t length = std::strlen(line);
  char *copy = static_cast<char *>(mem_alloc_raw(length + 1));
  if (copy == nullptr) return;
  std::memcpy(copy, line, length + 1);
  swap_separators(copy, FIXED_DECIMAL, FIXED_LIST, FIXED_STATEMENT, intl.decimal_char,
                  intl.list_separator, intl.statement_separator);
  recorder_append(copy, 0);
  mem_free_and_null(&copy);
}

// Compiles and runs the line in `storage`; nothing of the temporary script
// outlives this: whatever the run left is released here.
void run_line(const char *line, bool swap, uint32_t options) {
  static const LenString no_name[1] = {0};
  ScriptObject storage{};
  script_load(no_name, options, line, nullptr, &storage, SCRIPT_VERSION_CURRENT, swap ? 1 : 0,
              nullptr);
  script_detach(&storage);
  if (storage.code != nullptr || storage.use_count != 0) {
    storage.use_count = 1;
    ScriptObject *held = &storage;
    script_release(&held);
  }
}

}  // namespace

int16_t run_script_text_ex(const char *text, int fixed) {
  const int32_t errors_before = pending_error.error_count;
  // The value a line leaves is its own last call's, never an earlier one.
  vm_set_result(0);
  if (text != nullptr && text[0] != '\0') {
    user_hooks.set_cursor(CURSOR_BUSY);
    const bool swap = fixed != 0 && !international_separators_fixed();
    const uint32_t options = line_options();
    const char *line = text;
    if (*line == '+') line++;
    bool record = true;
    if (*line == '@') {
      line++;
      record = false;
    }
    if (record && recorder_target != nullptr && !(debugger_state & NO_RECORDING)) {
      record_line(line, swap);
    }
    run_line(line, swap, options);
    user_hooks.set_cursor(CURSOR_NORMAL);
  }
  const int32_t errors = pending_error.error_count;
  return errors == 0 || errors == errors_before ? 1 : 0;
}

int16_t run_script_message(int n) {
  char line[MESSAGE_LINE_BYTES];
  msg_copy_cstr(n, line);
  for (char *c = line; *c != '\0'; c++) {
    if (*c == static_cast<char>(intl.statement_separator)) *c = '\r';
  }
  return run_script_text_ex(line, 1);
}

void swap_separators(char *text, char a, char b, char c, char x, char y, char z) {
  enum { NONE, DOUBLE_QUOTE, SINGLE_QUOTE, COMMENT } state = NONE;
  for (char *p = text; *p != '\0'; p++) {
    const char ch = *p;
    if (ch == '"') {
      state = state == DOUBLE_QUOTE ? NONE : DOUBLE_QUOTE;
    } else if (ch == '\'') {
      state = state == SINGLE_QUOTE ? NONE : SINGLE_QUOTE;
    } else if (ch == '{') {
      if (state == NONE) state = COMMENT;
    } else if (ch == '}') {
      if (state == COMMENT) state = NONE;
    } else if (state == NONE) {
      const char from[3] = {a, b, c};
      const char to[3] = {x, y, z};
      for (int i = 0; i < 3; i++) {
        if (ch != from[i]) continue;
        if (p[1] == ch) {
          while (p[1] == ch) p++;  // a run stays as it stands
        } else {
          *p = to[i];
        }
        break;
      }
    }
  }
}
