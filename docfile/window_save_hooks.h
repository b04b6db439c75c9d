// What saving a document asks of the window it is saved from: the
// before-save event, the window options the next save writes in place of
// the live ones, and closing the window. The windows install the real
// entries at start-up; until then (a program without windows) a save goes
// ahead, writes what it has, and no window closes.
#ifndef VORLA_DOCFILE_WINDOW_SAVE_HOOKS_H
#define VORLA_DOCFILE_WINDOW_SAVE_HOOKS_H

#include <cstdint>

struct WindowRecord;

// What a save with window options writes for the window instead of its
// live geometry and flags.
struct WindowSaveOptions {
  int has_rect;
  int32_t rect[4];  // left, top, width, height, in twips
  uint32_t set;     // option letters: bits to set
  uint32_t keep;    // and bits to keep (all ones: none cleared)
};

struct WindowSaveHooks {
  // Runs the before-save script event of the window's document with the
  // save's file-type code (a native version, or 65000 + a foreign type).
  // False when the handler cancelled the save or the window went away
  // (win_notify_save, shell/window_registry.h).
  bool (*notify_save)(WindowRecord *window, int file_type);
  // Makes the next save of the window write `options` (null: the live
  // values again).
  void (*set_options)(WindowRecord *window, const WindowSaveOptions *options);
  // Asks the window to close as its close box would.
  void (*request_close)(WindowRecord *window);
  // Closes a worksheet window, asking first whether to save unless
  // `without_question`: 1 when closed or the user cancelled, 0 when a save
  // or an event refused (sheetwin_close, sheetwin/sheet_close.h).
  int (*close_worksheet)(WindowRecord *window, int without_question);
};

extern WindowSaveHooks window_save_hooks;

// The defaults, as before start-up.
extern const WindowSaveHooks window_save_quiet_hooks;

#endif
