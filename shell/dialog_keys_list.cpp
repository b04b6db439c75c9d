// List boxes from the keyboard: a typed letter selects the next row that
// begins with it, and a row is selected by a click on it after it has
// been scrolled into view.
#include "foundation/chartables.h"
#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "shell/dialog_handlers.h"
#include "shell/dialog_handlers_impl.h"
#include "shell/dialog_keys.h"
#include "shell/dialog_keys_impl.h"

namespace {

constexpr uint16_t ROW_SELECTED = 0x01;
constexpr uint16_t ROW_HIDDEN = 0x20;
// List flags (the third tail word of a list box): several rows may be
// selected, so a selected row may be clicked again.
constexpr int16_t LIST_MULTIPLE = 0x0020;

struct Rows {
  const ControlTextItem *row = nullptr;
  int16_t count = 0;
};

Rows rows_of(const ControlRecord *list) {
  Rows rows;
  const void *items = nullptr;
  if (ctl_get_items(list, &items, &rows.count) && items != nullptr)
    rows.row = static_cast<const ControlTextItem *>(items);
  else
    rows.count = 0;
  return rows;
}

bool starts_with(const ControlTextItem &row, int character) {
  return row.text != nullptr && row.text[0] > 0 && UpperCaseTable[row.text[1]] == character;
}

// The first row shown when `row` is the last row shown, counting only the
// rows that are not hidden.
int first_showing_last(const Rows &rows, int row, int visible) {
  int first = row;
  int shown = 0;
  for (int i = row; i >= 0; i--) {
    if ((rows.row[i].flags & ROW_HIDDEN) != 0) continue;
    first = i;
    if (++shown >= visible) break;
  }
  return first;
}

// The row after `first` that ends the page of `visible` rows.
int last_showing(const Rows &rows, int first, int visible) {
  int last = first;
  int shown = 0;
  for (int i = first; i < rows.count && shown < visible; i++) {
    if ((rows.row[i].flags & ROW_HIDDEN) != 0) continue;
    last = i;
    shown++;
  }
  return last;
}

}  // namespace

int listbox_type_select(WindowRecord *window, ControlRecord *list, int character) {
  const Rows rows = rows_of(list);
  if (rows.count <= 0) return 0;
  character = UpperCaseTable[character & 0xff];
  const int current = ctl_current_item(list);
  const bool from_current =
      current >= 0 && current < rows.count && (rows.row[current].flags & ROW_SELECTED) != 0;
  const int start = from_current ? current + 1 : 0;
  const int tries = from_current ? rows.count - 1 : rows.count;
  for (int k = 0; k < tries; k++) {
    const int i = (start + k) % rows.count;
    if ((rows.row[i].flags & ROW_HIDDEN) != 0 || !starts_with(rows.row[i], character)) continue;
    listbox_click_row(window, list, i, 0);
    return 1;
  }
  return 0;
}

void listbox_click_row(WindowRecord *window, ControlRecord *list, int row, int modifiers) {
  const Rows rows = rows_of(list);
  if (row < 0 || row >= rows.count) return;
  if ((rows.row[row].flags & ROW_SELECTED) != 0 && (list->tail[LISTBOX_FLAGS] & LIST_MULTIPLE) == 0)
    return;
  const int first = listbox_first_visible(list);
  const int visible = listbox_visible_rows(list) > 0 ? listbox_visible_rows(list) : 1;
  int new_first = first;
  if (row < first)
    new_first = row;
  else if (row > last_showing(rows, first, visible))
    new_first = first_showing_last(rows, row, visible);
  if (new_first != first) listbox_set_first_visible(list, new_first, window->controls.draw_hook);
  if (!dialog_layout_items(window, list)) return;
  int32_t rect[4];
  if (ctl_item_rect(list, row, rect)) dialog_click_rect(window, list, rect, 1, modifiers);
}
