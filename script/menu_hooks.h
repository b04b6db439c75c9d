// What the script-defined menus need of the windows and the Motif bar
// above them: showing a bar and keeping its cached widgets in step, the
// front window and its kind, the bar's sensitivity, the window list, the printer's fonts, help
// topics and repainting the worksheets. The shell installs the real
// entries at start-up; until then quiet defaults answer: nothing is shown,
// there is no window and no font.
#ifndef VORLA_SCRIPT_MENU_HOOKS_H
#define VORLA_SCRIPT_MENU_HOOKS_H

#include "foundation/pstring.h"

struct MenuBar;
struct ScriptObject;
struct WindowRecord;

// The windows a window menu lists: owned copies of their labels (titles,
// or paths when titles show paths) in registry order, and which of them
// is the front window (-1 none).
struct MenuWindowList {
  LenString **labels;
  int count;
  int front;
};

struct MenuHooks {
  // The Motif bar: show `bar` (switching to its widgets), forget the
  // widgets of its name, give them a new name.
  int (*show_bar)(MenuBar *bar);
  void (*drop_bar)(const MenuBar *bar);
  void (*rename_bar)(const MenuBar *bar, const LenString *name);
  // Makes the bar take choices or not (script/menu_bar_state.h).
  void (*set_bar_sensitive)(bool sensitive);

  // The first realised window, or null.
  WindowRecord *(*front_window)();
  // The window a chosen item acts for: the front window, or the
  // remembered document window when the front one is not a document.
  WindowRecord *(*choice_window)();
  // Whether the window is a help window.
  int (*is_help_window)(const WindowRecord *window);
  // Shows the topic the help window indexes under `text`.
  void (*show_help_topic)(WindowRecord *window, const LenString *text);
  // Recalculates and repaints every worksheet window.
  void (*update_sheet_windows)();

  // The window list; 0 when memory ran out (nothing left allocated).
  int (*list_windows)(MenuWindowList *out);
  // The current printer's font names (owned by the callee until its next
  // call); 0 when none can be had.
  int (*printer_fonts)(char ***names, int *count);
  // Whether a script-editor window edits `script` (the scripts a user
  // can run from the scripts menu).
  bool (*in_editor)(const ScriptObject *script);
};

extern MenuHooks menu_hooks;

// The quiet defaults, as before start-up.
extern const MenuHooks menu_quiet_hooks;

// Frees the labels of a window list.
void menu_window_list_free(MenuWindowList *list);

#endif
