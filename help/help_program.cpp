/*
 * Opens the program's help file in a help window and moves that window to a topic or a found text.
 * Every operation that shows something goes through program_window, which reuses a window already
 * showing the file and otherwise opens one, so a failure there ends the operation with 0. Topics
 * are looked up by name, with a text search or topic 0 as the fallback. The callback that asks for
 * the search text is the one piece of state kept between calls, and it must be installed before
 * asking can do anything.
 */
#include "help/help_program.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/messages.h"
#include "foundation/startup_globals.h"
#include "help/help_navigation.h"
#include "help/help_window.h"
#include "objects/control.h"
#include "sheetwin/entry_window.h"
#include "shell/window_kinds.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"

namespace {

HelpAskText ask_text = nullptr;

// <product directory>/<message 316>: where the build and the installation
// put the compiled help.
bool help_path(LenString *out) {
  const char *product = startup_globals.product_dir;
  // The directory comes from the startup globals, then from the environment, then from the current
  // directory; an empty string counts as not set.
  if (product == nullptr || product[0] == '\0') product = std::getenv("VORLA3");
  if (product == nullptr || product[0] == '\0') product = ".";
  LenString name[PSTR_MAX_LEN + 2];
  msg_copy_pstr(MSG_HELP_WINDOW_NAME, name);
  const size_t length = std::strlen(product);
  // The length byte must hold directory, slash and name together: a directory of 6 and a name of 8
  // characters make 15. A path that would be too long is refused rather than cut.
  if (length + 1 + name[0] > PSTR_MAX_LEN) return false;
  out[0] = static_cast<LenString>(length + 1 + name[0]);
  std::memcpy(out + 1, product, length);
  out[1 + length] = '/';
  std::memcpy(out + 2 + length, name + 1, name[0]);
  return true;
}

bool shows(const WindowRecord *w, const LenString *path) {
  const HelpWindow *h = help_window_of(w);
  return h != nullptr && h->file_name != nullptr && pstr_compare(h->file_name, path) == 0;
}

// The help window on the program's help file, brought to the front, or a
// new one; null with the error posted.
WindowRecord *program_window() {
  LenString path[PSTR_MAX_LEN + 2];
  if (!help_path(path)) {
    report_error(ERR_HELP_OPEN);
    return nullptr;
  }
  for (WindowRecord *w = first_window_of_kind(WINDOW_KIND_HELP); w != nullptr;
       w = next_window_of_kind(w))
    if (shows(w, path)) {
      win_raise(w);
      return w;
    }
  WindowRecord *window = nullptr;
  return help_open_window(&window, path, 0) ? window : nullptr;
}

bool identifier_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The function name before the last "(" that opens before `caret`, else
// the first function name of the text; empty when there is none.
void function_at(const char *text, int32_t caret, LenString *out) {
  out[0] = 0;
  const int32_t length = static_cast<int32_t>(std::strlen(text));
  int32_t chosen_end = -1;
  for (int32_t i = 0; i < length; i++) {
    // A parenthesis with no identifier character before it merely groups and names no function.
    if (text[i] != '(' || i == 0 || !identifier_char(text[i - 1])) continue;
    // The first call is taken wherever the caret is, and later ones replace it while they open
    // before the caret. In "sum(a)+max(b", caret 11 gives "max", and caret 0 or 5 gives "sum".
    if (chosen_end < 0 || i < caret) chosen_end = i;
  }
  if (chosen_end < 0) return;
  int32_t start = chosen_end;
  while (start > 0 && identifier_char(text[start - 1])) start--;
  const int32_t n = chosen_end - start < PSTR_MAX_LEN ? chosen_end - start : PSTR_MAX_LEN;
  out[0] = static_cast<LenString>(n);
  for (int32_t i = 0; i < n; i++)
    out[1 + i] = static_cast<LenString>(std::tolower(static_cast<unsigned char>(text[start + i])));
}

}  // namespace

void help_install_ask_text(HelpAskText ask) { ask_text = ask; }

int help_program_contents() {
  WindowRecord *window = program_window();
  return window != nullptr && help_go_to_topic(window, 0) ? 1 : 0;
}

int help_program_search(const LenString *text) {
  WindowRecord *window = program_window();
  if (window == nullptr) return 0;
  const int32_t topic = help_topic_named(help_window_of(window), text);
  // A topic's name takes precedence; the text itself is searched, from topic 0, when no topic
  // bears that name.
  if (topic >= 0) return help_go_to_topic(window, topic);
  char sought[PSTR_MAX_LEN + 1];
  return help_find(window, 0, pstr_to_c_buf(text, sought));
}

int help_program_ask_and_search() {
  LenString text[PSTR_MAX_LEN + 2];
  if (ask_text == nullptr || !ask_text(text) || text[0] == 0) return 1;
  return help_program_search(text);
}

int help_program_context(const LenString *name) {
  WindowRecord *window = program_window();
  if (window == nullptr) return 0;
  const int32_t topic = help_topic_named(help_window_of(window), name);
  return help_go_to_topic(window, topic >= 0 ? topic : 0);
}

int help_program_front_context() {
  WindowRecord *front = find_window(WIN_SELECT_ACTIVE);
  const ControlRecord *line = front != nullptr && front->kind == WINDOW_KIND_WORKSHEET
                                  ? sheetwin_entry_line(front)
                                  : nullptr;
  LenString name[PSTR_MAX_LEN + 2] = {0};
  if (line != nullptr && line->text.text != nullptr)
    function_at(line->text.text, line->text.sel_start, name);
  return help_program_context(name);
}
