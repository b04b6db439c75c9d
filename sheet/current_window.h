// The current worksheet window: the one a cell or drawing operation works
// in and whose entry line is edited. The model keeps which window that is;
// the windows read it.
#ifndef VORLA_SHEET_CURRENT_WINDOW_H
#define VORLA_SHEET_CURRENT_WINDOW_H

struct WindowRecord;

// The current worksheet window, or null when none.
extern WindowRecord *current_sheet_window;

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
