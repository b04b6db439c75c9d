// Work done in another worksheet window (computing its page breaks,
// saving its document, painting it for a picture) moves the current
// worksheet window; a guard puts it back.
#ifndef VORLA_SHEETWIN_CURRENT_WINDOW_H
#define VORLA_SHEETWIN_CURRENT_WINDOW_H

#include "sheetwin/entry_window.h"

// Saves the current worksheet window and puts it back when it goes out of
// scope, or earlier through restore. Either way it restores once: moves
// after restore or keep stand.
struct CurrentWindowGuard {
  CurrentWindowGuard() = default;
  ~CurrentWindowGuard() { restore(); }
  CurrentWindowGuard(const CurrentWindowGuard &) = delete;
  CurrentWindowGuard &operator=(const CurrentWindowGuard &) = delete;

  void restore() {
    if (done) return;
    done = true;
    current_sheet_window = window;
  }
  // Leaves the current window as it is when the guard ends.
  void keep() { done = true; }

  WindowRecord *const window = current_sheet_window;
  bool done = false;
};

#endif
