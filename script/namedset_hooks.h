// What tool sets and document types need of the windows above them, beside
// what any script asks (script/event_window_hooks.h): the window a type is
// given to, the front modeless dialog, the mode word and the tool
// palettes. The shell installs the real entries
// at start-up; until then (and in tests that install their own) quiet
// defaults answer: no windows, a zero mode word, nothing to refresh.
#ifndef VORLA_SCRIPT_NAMEDSET_HOOKS_H
#define VORLA_SCRIPT_NAMEDSET_HOOKS_H

#include <cstdint>

struct WindowRecord;

struct NamedSetHooks {
  // The window being defined, else the top modal dialog, else the front
  // window; null when none.
  WindowRecord *(*type_target)();
  // Stores the window's script-defined type; its menu bar and tool set
  // follow.
  void (*set_window_type)(WindowRecord *window, int16_t type);
  // The application mode word: 0x2000 and 0x0002 keep menus and tool sets
  // from following the front window; 0x2000 refuses type changes.
  uint16_t (*mode_word)();
  // The front modeless dialog, or null.
  WindowRecord *(*front_modeless_dialog)();
  // Shows the current tool in the tool palettes of the palette windows
  // that cover the current type (every one during a quiet switch).
  void (*refresh_palettes)(int quiet);
};

extern NamedSetHooks namedset_hooks;
extern const NamedSetHooks namedset_quiet_hooks;

#endif
