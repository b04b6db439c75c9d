// What the window-manager operations keep in every window record: the
// geometry saved by maximising, the scroll bars' ranges and values, and
// which ranges are stale.
#ifndef VORLA_SHELL_WINDOW_STATE_PART_H
#define VORLA_SHELL_WINDOW_STATE_PART_H

#include <cstdint>

// Ranges to recompute before the bars are next set.
enum : uint16_t { SCROLL_V_STALE = 0x10, SCROLL_H_STALE = 0x20 };

struct WindowStatePart {
  // The window's position (root pixels, its frame's corner) and content
  // size before maximising; restore_width 0: nothing saved.
  int32_t restore_x, restore_y, restore_width, restore_height;
  // The largest value each bar may take (0: not computed) and the last
  // value set on it.
  int32_t vscroll_max, hscroll_max, vscroll_value, hscroll_value;
  uint16_t scroll_flags;  // SCROLL_*_STALE
};

#endif
