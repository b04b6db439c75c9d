// The windows and the Motif bar as the script-defined menus reach them.
#include "shell/menu_model_hooks.h"

#include "foundation/memory.h"
#include "help/help_command.h"
#include "script/menu_hooks.h"
#include "script/script_window.h"
#include "sheet/repaint.h"
#include "shell/core_init.h"
#include "shell/menu_bar_motif.h"
#include "shell/option_words.h"
#include "shell/platform_hooks.h"
#include "shell/ui_init.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// Start-up scripts build the bars before the shell is shown; start-up
// shows the active one afterwards. A batch run shows no bar.
int show_bar(MenuBar *bar) {
  // Reports 1 without touching the bar.
  if (start_up_running || (ui_option_flags & OPTION_FLAG_BATCH) != 0) return 1;
  return menu_bar_refresh(bar);
}

bool is_document_window(const WindowRecord *window) {
  return window->window_type == WINDOW_TYPE_MAIN || window->window_type == WINDOW_TYPE_PALETTE;
}

WindowRecord *choice_window() {
  // A document window in front wins, then the remembered window. A front window of another type is
  // returned only when none is remembered, so null means there is neither.
  WindowRecord *front = win_first_realized();
  if (front != nullptr && is_document_window(front)) return front;
  WindowRecord *remembered = win_remembered();
  return remembered != nullptr ? remembered : front;
}

int is_help_window(const WindowRecord *window) { return window->kind == WINDOW_KIND_HELP; }

void update_sheets() { update_sheet_windows(1); }

const LenString *window_label(const WindowRecord *window) {
  // The path comes first if titles show paths, then the title, then the name, and last a static
  // zero-length string, so callers get no null. The result is borrowed; list_windows duplicates
  // it.
  const LenString *label =
      win_titles_show_paths() && window->path != nullptr ? window->path : window->title;
  if (label == nullptr) label = window->name;
  static const LenString kEmpty[1] = {0};
  return label != nullptr ? label : kEmpty;
}

bool listed(const WindowRecord *window) {
  return (window->flags & WIN_HIDDEN) == 0 && (window->flags & WIN_REALIZED) != 0;
}

int list_windows(MenuWindowList *out) {
  *out = {nullptr, 0, -1};
  WindowRecord *front = win_first_realized();
  int count = 0;
  for (WindowRecord *w = front; w != nullptr; w = next_window(w))
    if (listed(w)) count++;
  // No listed window is a success with no labels, unlike the 0 returned when memory runs out.
  if (count == 0) return 1;
  out->labels = static_cast<LenString **>(mem_alloc_zero(sizeof(LenString *) * count));
  if (out->labels == nullptr) return 0;
  // Second pass, filling the array sized by the first; the test against `count` keeps the writes
  // inside it.
  for (WindowRecord *w = front; w != nullptr && out->count < count; w = next_window(w)) {
    if (!listed(w)) continue;
    // Set only when the front window is itself listed; a hidden one leaves the initial value.
    if (w == front) out->front = out->count;
    out->labels[out->count] = pstr_dup(window_label(w));
    // The count rises before the result is tested, so on failure the list being freed includes the
    // null slot.
    if (out->labels[out->count++] == nullptr) {
      menu_window_list_free(out);
      return 0;
    }
  }
  return 1;
}

bool in_editor(const ScriptObject *script) { return scriptwin_of_script(script) != nullptr; }

}  // namespace

void menu_model_hooks_install() {
  // The whole table is assigned at once, so a member added to it but not named here becomes null.
  menu_hooks = {
      .show_bar = show_bar,
      .drop_bar = menu_bar_cache_drop,
      .rename_bar = menu_bar_cache_rename,
      .set_bar_sensitive = menu_bar_set_sensitive,
      .front_window = win_first_realized,
      .choice_window = choice_window,
      .is_help_window = is_help_window,
      .show_help_topic = help_show_keyword,
      .update_sheet_windows = update_sheets,
      .list_windows = list_windows,
      .printer_fonts = printer_font_names,
      .in_editor = in_editor,
  };
}
