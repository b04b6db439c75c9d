// Where the parts and items of controls lie in their content rectangle.
// Least forms: items in equal rows, pickers in fixed grids.
#include "graphics/device.h"
#include "objects/control.h"
#include "objects/control_ops.h"

namespace {

void set_rect(int32_t out[4], int32_t top, int32_t left, int32_t bottom, int32_t right) {
  out[0] = top;
  out[1] = left;
  out[2] = bottom;
  out[3] = right;
}

int32_t height_of(const ControlRecord *c) { return c->content_rect[2] - c->content_rect[0]; }
int32_t width_of(const ControlRecord *c) { return c->content_rect[3] - c->content_rect[1]; }

// Row i of n equal rows over the rectangle.
void row_rect(const int32_t area[4], int i, int n, int32_t out[4]) {
  int32_t h = area[2] - area[0];
  set_rect(out, area[0] + h * i / n, area[1], area[0] + h * (i + 1) / n, area[3]);
}

bool grid_of(const ControlRecord *c, int *columns, int *rows) {
  switch (c->type) {
    case CONTROL_CHOICE_PICKER:
      *columns = 3, *rows = 3;
      return true;
    case CONTROL_COLOUR_PICKER:
      *columns = 13, *rows = 3;
      return true;
    case CONTROL_STYLE_PICKER:
      *columns = 8, *rows = 2;
      return true;
    case CONTROL_TEXT_FIELD: {
      int count = ctl_item_count(c);
      *columns = count > 0 ? count : 1, *rows = 1;
      return true;
    }
    case CONTROL_ITEM_PICKER: {
      int count = ctl_item_count(c);
      *columns = 1, *rows = count > 0 ? count : 1;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

bool ctl_is_vertical(const ControlRecord *control) {
  // Scroll bars and sliders keep their orientation in their state byte.
  if (control->type == CONTROL_SCROLL_BAR || control->type == CONTROL_VALUE_SLIDER)
    return (control->tail_byte & 0x01) != 0;
  return height_of(control) > width_of(control);
}

void ctl13_layout_items(ControlRecord *control) {
  const int16_t *n = control_width_count(control);
  int count = n != nullptr ? *n : 0;
  for (int i = 0; i < count && control->widths != nullptr && i < control->width_capacity; i++)
    row_rect(control->content_rect, i, count, control->widths[i].rect);
}

void choice_picker_layout(ControlRecord *control) {
  PickerGrid grid;
  ctl_picker_grid(control, &grid);
}

int ctl_picker_grid(const ControlRecord *control, PickerGrid *grid) {
  int columns = 0, rows = 0;
  if (!grid_of(control, &columns, &rows)) return 0;
  grid->index = control->current_item;
  grid->columns = columns;
  grid->rows = rows;
  grid->cell_height = height_of(control) / rows;
  grid->cell_width = width_of(control) / columns;
  grid->origin_top = control->content_rect[0];
  grid->origin_left = control->content_rect[1];
  return 1;
}

int ctl_part_rect(const ControlRecord *control, int part, int32_t rect[4]) {
  if (part < PART_ARROW_BACK || part > PART_VALUE) return 0;
  bool has = false;
  switch (control->type) {
    case CONTROL_SCROLL_BAR:
    case CONTROL_VALUE_SLIDER:
      has = part <= PART_TRACK;
      break;
    case CONTROL_EMBEDDED_TEXT:
      has = part == PART_ARROW_BACK || part == PART_ARROW_AHEAD;
      break;
    case CONTROL_POPUP_BUTTON:
      has = part == PART_VALUE;
      break;
    default:
      break;
  }
  if (!has) return 0;
  for (int i = 0; i < 4; i++) rect[i] = control->part_rects[part][i];
  return 1;
}

int ctl_item_count(const ControlRecord *control) {
  auto *c = const_cast<ControlRecord *>(control);
  if (const int16_t *n = control_item_count(c)) return *n;
  if (const int16_t *n = control_width_count(c)) return *n;
  int columns = 0, rows = 0;
  if (control->type != CONTROL_TEXT_FIELD && grid_of(control, &columns, &rows))
    return columns * rows;
  return 0;
}

namespace {
// A check-box group's current item is its active state.
int16_t *current_slot(ControlRecord *control) {
  if (control->type == CONTROL_CHECK_GROUP) return &control->active_state;
  int16_t *selected = ctl_selected_slot(control);
  return selected != nullptr ? selected : &control->current_item;
}
}  // namespace

int ctl_current_item(const ControlRecord *control) {
  return *current_slot(const_cast<ControlRecord *>(control));
}

void ctl_set_current_item(ControlRecord *control, int item) {
  *current_slot(control) = static_cast<int16_t>(item);
}

int ctl_item_rect(const ControlRecord *control, int item, int32_t rect[4]) {
  if (item < 0 || item >= ctl_item_count(control)) return 0;
  const int32_t *from = nullptr;
  int32_t cell[4];
  PickerGrid grid;
  if (control_item_count(const_cast<ControlRecord *>(control)) != nullptr &&
      control->type != CONTROL_TEXT_FIELD) {
    from = control->items[item].rect;
  } else if (control->type == CONTROL_ITEM_PICKER) {
    if (control->widths == nullptr || item >= control->width_capacity) return 0;
    from = control->widths[item].rect;
  } else if (ctl_picker_grid(control, &grid)) {
    // Cells are numbered along the rows.
    int32_t top = grid.origin_top + (item / grid.columns) * grid.cell_height;
    int32_t left = grid.origin_left + (item % grid.columns) * grid.cell_width;
    set_rect(cell, top, left, top + grid.cell_height, left + grid.cell_width);
    from = cell;
  }
  if (from == nullptr) return 0;
  for (int i = 0; i < 4; i++) rect[i] = from[i];
  return 1;
}

// List box headings are not drawn: no point is on one.
bool listbox_on_heading(ControlRecord *, int32_t, int32_t) { return false; }
