// The macro recorder: the command lines of executed commands, upper-cased
// as the compiler reads them, written at the selection of the recording
// script editor's text.
#include "script/recorder.h"

#include <algorithm>
#include <cstring>

#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "foundation/pstring.h"
#include "script/debugger.h"
#include "script/script_window.h"

WindowRecord *recorder_target;

namespace {

// The last command line given to the recorder, as given.
char last_line[PSTR_MAX_LEN + 1];

enum { RECORD_NEW_LINE = 0, RECORD_REPLACE_LINE = 1, RECORD_EXTEND = 2 };

ScriptWindow *recording_tail(WindowRecord *window) {
  ScriptWindow *tail = scriptwin_tail(window);
  return tail != nullptr && tail->text_box != nullptr ? tail : nullptr;
}

// Lower-case letters become upper case except inside double-quoted
// strings and brace comments, whose case is the user's.
void upper_case_outside_quotes(char *text) {
  bool quoted = false;
  int braces = 0;
  for (auto *p = reinterpret_cast<unsigned char *>(text); *p != '\0'; p++) {
    if (*p == '"' && braces == 0) {
      quoted = !quoted;
    } else if (!quoted && *p == '{') {
      braces++;
    } else if (!quoted && *p == '}' && braces > 0) {
      braces--;
    } else if (!quoted && braces == 0 && (CharClassTable[*p] & CC_LOWER)) {
      *p = UpperCaseTable[*p];
    }
  }
}

void keep_last_line(const char *text) {
  const size_t length = std::min<size_t>(std::strlen(text), PSTR_MAX_LEN);
  std::memcpy(last_line, text, length);
  last_line[length] = '\0';
}

}  // namespace

// Every recorded text ends in a CR (mode 1's too, so that the line it
// replaces stays a line); the recorded lengths count it.
void recorder_append(const char *text, int mode) {
  ScriptWindow *tail = recording_tail(recorder_target);
  if (tail == nullptr || (debugger_state & (DEBUG_STOPPED | DEBUG_NESTED_LOOP))) return;
  const size_t given = std::strlen(text);
  if (given == 0 && mode == RECORD_NEW_LINE) return;
  // Room for the text, a CR and the NUL.
  auto *line = static_cast<char *>(mem_alloc_raw(given + 2));
  if (line == nullptr) return;
  std::memcpy(line, text, given + 1);
  upper_case_outside_quotes(line);
  keep_last_line(text);
  size_t used = given;
  if (used > 0 && line[used - 1] != '\r') line[used++] = '\r';
  line[used] = '\0';
  const auto length = static_cast<int32_t>(used);

  const ScriptEditorText shown = tail->ui->text(tail->text_box);
  int32_t start = shown.sel_start;
  if (mode == RECORD_REPLACE_LINE && tail->last_line_length > 0)
    start -= tail->last_line_length;
  else if (mode == RECORD_EXTEND)
    start -= tail->last_text_length;
  start = std::max(start, 0);
  tail->last_line_length = length;
  tail->last_text_length = length;
  tail->ui->replace_text(tail, start, shown.sel_end, line, length);
  mem_free_and_null(&line);
}

void recorder_set_window(int on, WindowRecord *window) {
  ScriptWindow *tail = on != 0 ? recording_tail(window) : nullptr;
  recorder_target = tail != nullptr ? window : nullptr;
  if (tail == nullptr) return;
  tail->last_line_length = 0;
  tail->last_text_length = 0;
}

const char *recorder_last_line() { return last_line; }
