// Arrow, page, Home and End keys inside item controls: push buttons pass
// the default-button ring on, groups and pickers move their current item
// and click it.
#include <vector>

#include "objects/control.h"
#include "objects/control_ops.h"
#include "shell/dialog_handlers_impl.h"
#include "shell/dialog_keys.h"
#include "shell/dialog_keys_impl.h"

namespace {

// The item a key reaches in a ring of items first..last; -1 for keys
// that do not move.
int ring_step(int code, int current, int first, int last) {
  // Steps past an end wrap round, and a current item outside the ring enters it at an end. With
  // items 0 to 3, Up from 0 gives 3, Down from 3 gives 0, and from -1 Up gives 3 and Down gives 0.
  switch (code) {
    case CODE_UP:
    case CODE_LEFT:
      return current <= first || current > last ? last : current - 1;
    case CODE_DOWN:
    case CODE_RIGHT:
      return current >= last || current < first ? first : current + 1;
    case CODE_FIRST:
      return first;
    case CODE_LAST:
      return last;
    default:
      return -1;
  }
}

// Positions in this list count usable buttons only, in control order, so the ring skips the
// others.
std::vector<ControlRecord *> usable_push_buttons(WindowRecord *window) {
  std::vector<ControlRecord *> buttons;
  for (ControlNode *node = window->controls.first; node != nullptr; node = node->next)
    if (node->control->type == CONTROL_PUSH_BUTTON && dlg_control_usable(node->control))
      buttons.push_back(node->control);
  return buttons;
}

void button_look(WindowRecord *window, ControlRecord *button, int default_look) {
  ctl_set_default_look(window, button, default_look);
  ctl_copy_button_style(button, default_look);
}

// Clicks an item at the centre of its rectangle after laying them out.
void click_item(WindowRecord *window, ControlRecord *control, int item) {
  // Nothing is clicked if the layout fails or the item has no rectangle.
  int32_t rect[4];
  if (dialog_layout_items(window, control) && ctl_item_rect(control, item, rect))
    dialog_click_rect(window, control, rect, 1, 0);
}

}  // namespace

void dialog_cycle_button(WindowRecord *window, int code) {
  ControlList &list = window->controls;
  const std::vector<ControlRecord *> buttons = usable_push_buttons(window);
  if (buttons.empty()) return;
  const int last = static_cast<int>(buttons.size()) - 1;
  // Stays -1 when the active control is not a usable push button; ring_step then enters at the
  // last or first button.
  int current = -1;
  for (int i = 0; i <= last; i++)
    if (buttons[static_cast<size_t>(i)] == list.active) current = i;
  const int next = ring_step(code, current, 0, last);
  if (next < 0) return;
  ControlRecord *old = list.active;
  ControlRecord *button = buttons[static_cast<size_t>(next)];
  if (old != nullptr && old != button) {
    button_look(window, old, 0);
    old->active_state = 0;
    dialog_redraw_control(window, old);
  }
  list.active = button;
  button->active_state = 1;
  // The button becomes active in either case, but wears the default frame only in a window that
  // has a default button.
  button_look(window, button, dlg_default_button(window) != nullptr ? 1 : 0);
  dialog_redraw_control(window, button);
}

void radio_arrow(WindowRecord *window, ControlRecord *control, int code) {
  const int count = ctl_item_count(control);
  if (count <= 0) return;
  const int current = ctl_current_item(control);
  // Home or End on the item already current must not click it again.
  if ((code == CODE_FIRST && current == 0) || (code == CODE_LAST && current == count - 1)) return;
  const int next = ring_step(code, current, 0, count - 1);
  if (next >= 0) click_item(window, control, next);
}

// Moves the current item without clicking it. Items count from 1 here: with 4 items, Down from 4
// gives 1, and the items at index 3 and 0 are redrawn.
void checkgroup_arrow(WindowRecord *window, ControlRecord *control, int code) {
  const int count = ctl_item_count(control);
  if (count <= 0) return;
  const int current = ctl_current_item(control);
  const int next = ring_step(code, current, 1, count);
  if (next < 0 || next == current) return;
  dlg_set_port(window);
  ctl_set_current_item(control, next);
  // The items are drawn by their index (from 0).
  if (current >= 1 && current <= count) checkgroup_draw_item(control, current - 1);
  checkgroup_draw_item(control, next - 1);
}

// Unlike the rings, the grid stops at its edges. With 8 columns, index 10 is row 1, column 2, and
// Down leads to index 18.
void grid_picker_arrow(WindowRecord *window, ControlRecord *control, int code, int columns,
                       int rows) {
  PickerGrid grid;
  if (columns <= 0 || rows <= 0 || !ctl_picker_grid(control, &grid)) return;
  int index = grid.index;
  if (index < 0) index = 0;
  if (index >= columns * rows) index = columns * rows - 1;
  int row = index / columns;
  int column = index % columns;
  switch (code) {
    case CODE_UP:
      if (row > 0) row--;
      break;
    case CODE_LEFT:
      if (column > 0) column--;
      break;
    case CODE_DOWN:
      if (row < rows - 1) row++;
      break;
    case CODE_RIGHT:
      if (column < columns - 1) column++;
      break;
    case CODE_FIRST:
      row = column = 0;
      break;
    case CODE_LAST:
      row = rows - 1;
      column = columns - 1;
      break;
    default:
      return;
  }
  // Compared with the unclamped index: when that is -1, Up still clicks cell 0, while at a real
  // edge nothing is clicked.
  if (row * columns + column == grid.index) return;
  // The point is top first, then left, at the cell's centre: row 2 with height 16 and origin_top 4
  // gives 32 + 4 + 8 = 44.
  const int32_t point[2] = {row * grid.cell_height + grid.origin_top + grid.cell_height / 2,
                            column * grid.cell_width + grid.origin_left + grid.cell_width / 2};
  dialog_click_control(window, control, point, 1, 0);
}

void sizepicker_arrow(WindowRecord *window, ControlRecord *control, int code) {
  const int count = ctl_item_count(control);
  // Left and Right do nothing here; Up and Down wrap. Home on the first item clicks it again,
  // unlike in radio_arrow.
  if (count <= 0 || code == CODE_LEFT || code == CODE_RIGHT) return;
  const int next = ring_step(code, ctl_current_item(control), 0, count - 1);
  if (next >= 0) click_item(window, control, next);
}
