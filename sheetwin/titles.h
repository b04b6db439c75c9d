// The fixed title rows and columns of a worksheet window.
#ifndef VORLA_SHEETWIN_TITLES_H
#define VORLA_SHEETWIN_TITLES_H

#include <cstdint>

struct WindowRecord;

// Packs a first index (low 16 bits) and a last index (high 16 bits).
constexpr int32_t titles_pack(int first, int last) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(first)) |
                              static_cast<uint32_t>(static_cast<uint16_t>(last)) << 16);
}

// Gives the window the title rows and columns packed in `rows` and
// `columns` (a first index of -2: none). A title ending at the active
// area's last row or column gives that one up to the scrolling part. The
// first scrolling row (column) moves below new titles, or back to where
// titles were when they go. With `move` the cell pointer goes to the
// first scrolling cell.
void sheetwin_set_titles(WindowRecord *window, int32_t rows, int32_t columns, int move);

#endif
