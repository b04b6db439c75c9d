// Arranging windows: cascade and tiles over the desktop, and the window
// sets the window commands arrange.
#ifndef VORLA_SHELL_WINDOW_ARRANGE_H
#define VORLA_SHELL_WINDOW_ARRANGE_H

#include <cstdint>

struct WindowRecord;

// The most windows one arrangement handles.
constexpr int ARRANGE_MAX = 256;

// A window of an arrangement and its target rectangle in pixels.
struct ArrangeEntry {
  WindowRecord *window;
  int32_t top, left, height, width;
};

// Arrangements.
enum { ARRANGE_CASCADE = 0, ARRANGE_SIDE_BY_SIDE = 1, ARRANGE_TILE = 2, ARRANGE_STACKED = 3 };

// Fills `array` (ARRANGE_MAX entries) with the registered windows in
// registry order that are shown and of WindowType 0 or 6 (and 4 with
// `with_modeless`), skipping iconified and other inactive ones unless
// `with_iconified`; stops at ARRANGE_MAX. Returns the count.
int collect_document_windows(ArrangeEntry *array, int with_modeless, int with_iconified);
// The same filter over the windows the argument stream names (names and
// numbers), or the default window alone when it names none. The count,
// or -1 when an argument could not be decoded (error posted).
int collect_windows_from_args(WindowRecord *fallback, const uint8_t **cursor, ArrangeEntry *array,
                              int with_modeless, int with_iconified);
// Whether the filter above takes the window.
bool arrange_takes(const WindowRecord *window, int with_modeless, int with_iconified);

// Moves and sizes the windows of `array` (the first `count`) by the
// arrangement; modal and modeless dialogs and hidden or inactive windows
// are left where they are.
void arrange_windows(ArrangeEntry *array, int count, int arrangement);

#endif
