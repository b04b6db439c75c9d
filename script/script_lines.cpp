/*
 * Tells scripts how many lines an editor's text has. line_count_function takes an optional title
 * from the value stack and hands it to scriptwin_line_count, which finds the editor through
 * editor_named and asks its ui for the count. The count or the error goes back into the same stack
 * slot.
 */
#include "script/script_lines.h"

#include <cstring>
#include <iterator>

#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/value_stack.h"
#include "foundation/value.h"
#include "script/event_window_hooks.h"
#include "script/script_window.h"

namespace {

constexpr int kNoSuchWindow = 60;

// The part of `path` after its last separator, into `leaf`.
void file_name_of(const LenString *path, LenString *leaf) {
  // Byte 0 holds the length, so for "a/bc" n is 4, the scan stops at 2 and the leaf is "bc".
  // Without a separator start reaches 0 and the whole path is copied.
  const int n = path[0];
  int start = n;
  while (start > 0 && path[start] != '/') start--;
  leaf[0] = static_cast<LenString>(n - start);
  std::memcpy(leaf + 1, path + start + 1, static_cast<size_t>(n - start));
}

const ScriptWindow *editor_named(const LenString *name) {
  if (name == nullptr || name[0] == 0)
    return scriptwin_tail(event_window_hooks.find(SCRIPT_WINDOW_CURRENT));
  LenString leaf[PSTR_MAX_LEN + 2];
  file_name_of(name, leaf);
  return scriptwin_tail(scriptwin_find_by_title(leaf, SCRIPTWIN_EITHER_TITLE));
}

// The count byte says whether a name is on the stack; the answer takes
// its place (or a new slot).
ValueRecord *line_count_function(ValueRecord *top, const uint8_t **cursor, int) {
  const int argc = *(*cursor)++;
  const LenString *name = nullptr;
  ValueRecord *v = top;
  if (argc == 0) {
    v = vstack_push(top);
    if (v == nullptr) return nullptr;
  } else {
    if (!val_fetch_strings(v, 1)) return v;
    name = vm_text_args[0];
  }
  // The name may still lie in the argument's storage, so the count is taken before the value is
  // released.
  int32_t lines = 0;
  const int error = scriptwin_line_count(name, &lines);
  vm_release_value(v);
  val_clear(v);
  if (error != 0) {
    val_set_error(v, error);
  } else {
    v->number = lines;
  }
  return v;
}

constexpr int kBase = OP_PAGE239_BASE;

const FunctionEntry rows[] = {
    {static_cast<uint16_t>(kBase + SCRIPTWIN_LINE_COUNT_ID), line_count_function},
};

}  // namespace

int scriptwin_line_count(const LenString *name, int32_t *lines) {
  const ScriptWindow *editor = editor_named(name);
  // On this error *lines stays as the caller set it.
  if (editor == nullptr || editor->text_box == nullptr) return kNoSuchWindow;
  *lines = editor->ui->line_count(editor->text_box);
  return 0;
}

const FunctionList script_editor_lines_function_list = {rows, std::size(rows)};
