// Pending: pointing, the edit-bar buttons and the direction pad replace these.
// The cell-pointer box already follows the pointer.
#include <algorithm>

#include "sheetwin/axis.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_part.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/selection.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

// Fractions of a box: from the middle of the grid line before the first
// row and column to the middle of the one after the last.
constexpr uint32_t BOX_FRACTIONS = 0xff00ff00;

// Puts first in the low 16 bits and last in the high 16, so pack(2, 5) is 0x00050002. The cast
// through uint16_t keeps the sign bits of a negative first out of the half that holds last.
uint32_t pack(int first, int last) {
  return static_cast<uint16_t>(first) | static_cast<uint32_t>(static_cast<uint16_t>(last)) << 16;
}

// The head is part of the selection itself, so the walk starts at a real item; the first pointing
// item in list order wins.
const SelectionItem *pointing_range(const SheetSelection &sel) {
  for (const SelectionItem *i = &sel.head; i != nullptr; i = i->next) {
    if (i->kind == SEL_ITEM_POINTING) return i;
  }
  return nullptr;
}

}  // namespace

// Works out the box from the pointing range, or from the cell pointer when there is none, and
// keeps it in pointer_box, which pointer_box_toggle draws from.
void pointer_update(int redraw_box, int force) {
  (void)force;
  WindowRecord *window = current_sheet_window;
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr || tail->sel.saved != 0 || tail->layout.continuous == 0) return;
  int16_t row = 0, column = 0;
  sheetwin_cell_pointer(window, &row, &column);
  SelectionItem cell{};
  cell.first_row = cell.last_row = row;
  cell.first_column = cell.last_column = column;
  const SelectionItem *range = pointing_range(tail->sel);
  if (range == nullptr) range = &cell;
  // Starts as an empty rectangle, with bottom and right before top and left.
  int32_t box[4] = {0, 0, -1, -1};
  sheetwin_range_rect(pack(range->first_row, range->last_row),
                      pack(range->first_column, range->last_column), BOX_FRACTIONS, box);
  const int32_t *panes = tail->layout.panes[PANE_ALL].pixels;
  // Clamping can turn the box inside out: a box ending at 10 above panes starting at 20 gets top
  // 20 and bottom 10, which pointer_box_toggle takes as empty and does not draw.
  box[0] = std::max(box[0], panes[0]);
  box[1] = std::max(box[1], panes[1]);
  box[2] = std::min(box[2], panes[2]);
  box[3] = std::min(box[3], panes[3]);
  if (!std::equal(box, box + 4, tail->sel.pointer_box)) {
    // The old box must go before the copy, because hiding inverts the frame at the stored
    // pointer_box; after the copy it would invert the new place and leave the old frame on screen.
    pointer_box_show(window, 0);
    std::copy(box, box + 4, tail->sel.pointer_box);
  }
  // Only the window with the keyboard focus shows its box, as the paint
  // does.
  if (redraw_box != 0 && (window->flags & WIN_FOCUS_MARK) != 0) pointer_box_show(window, 1);
}

PointingOrigin entry_pointing_origin;
int16_t entry_sum_box_shown;
// False keeps show_cursor on AREA_CELLS and lets a press or release in the sheet go to the drawing
// objects first.
bool entry_pointing(WindowRecord *window) {
  (void)window;
  return false;
}
bool entry_plain(WindowRecord *window) {
  (void)window;
  return false;
}
void entry_point_switch(WindowRecord *window) { (void)window; }
int entrybar_button_at(WindowRecord *window, int vertical, int horizontal) {
  (void)window;
  (void)vertical;
  (void)horizontal;
  return 0;
}
int entrybar_button_at_2(WindowRecord *window, int vertical, int horizontal) {
  (void)window;
  (void)vertical;
  (void)horizontal;
  return 0;
}
void entrybar_press(WindowRecord *window, int vertical, int horizontal) {
  (void)window;
  (void)vertical;
  (void)horizontal;
}
void entrybar_track(WindowRecord *window, int vertical, int horizontal) {
  (void)window;
  (void)vertical;
  (void)horizontal;
}
void entrybar_release(WindowRecord *window) { (void)window; }
// Zero means the pad did not take the press, so press_outside goes on to the tab bar, the
// reference box and the edit bar.
int dirpad_press(WindowRecord *window, int vertical, int horizontal) {
  (void)window;
  (void)vertical;
  (void)horizontal;
  return 0;
}
void dirpad_track(WindowRecord *window, int vertical, int horizontal) {
  (void)window;
  (void)vertical;
  (void)horizontal;
}
void dirpad_release(WindowRecord *window, int modifiers) {
  (void)window;
  (void)modifiers;
}
void sheetwin_jump_to_data_edge(WindowRecord *window, int direction, int modifiers) {
  (void)window;
  (void)direction;
  (void)modifiers;
}
