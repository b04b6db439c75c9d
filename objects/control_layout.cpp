// Where the parts and items of controls lie in their content rectangle.
// Least forms: items in equal rows. Pickers lay themselves out.
#include "graphics/device.h"
#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "objects/control_pickers.h"
#include "objects/control_pickers_impl.h"

namespace {

int32_t height_of(const ControlRecord *c) { return c->content_rect[2] - c->content_rect[0]; }
int32_t width_of(const ControlRecord *c) { return c->content_rect[3] - c->content_rect[1]; }

// The shape of the pickers with a fixed grid; false for other types.
bool fixed_grid(const ControlRecord *c, int *columns, int *rows) {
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
    default:
      return false;
  }
}

// Lays a grid-shaped picker out and gives its grid's shape; false for
// other types.
bool lay_out_grid(ControlRecord *c, int *columns, int *rows) {
  if (c->type == CONTROL_TEXT_FIELD) {
    palette_layout(c);
    *columns = c->tail[2], *rows = c->tail[3];
    return true;
  }
  if (!fixed_grid(c, columns, rows)) return false;
  if (c->type == CONTROL_CHOICE_PICKER)
    choice_layout(c);
  else
    gridpicker_layout(c);
  return true;
}

// Where the grid pickers keep their chosen cell; null for other types.
int16_t *picker_choice(ControlRecord *c) {
  switch (c->type) {
    case CONTROL_CHOICE_PICKER:
    case CONTROL_COLOUR_PICKER:
    case CONTROL_STYLE_PICKER:
      return &c->tail[0];
    default:
      return nullptr;
  }
}

}  // namespace

bool ctl_is_vertical(const ControlRecord *control) {
  // Scroll bars and sliders keep their orientation in their state byte.
  if (control->type == CONTROL_SCROLL_BAR || control->type == CONTROL_VALUE_SLIDER)
    return (control->tail_byte & 0x01) != 0;
  return height_of(control) > width_of(control);
}

bool picker_layout(ControlRecord *control) {
  int columns = 0, rows = 0;
  if (control->type != CONTROL_ITEM_PICKER) return lay_out_grid(control, &columns, &rows);
  sizepicker_layout(control);
  return true;
}

int ctl_picker_grid(const ControlRecord *control, PickerGrid *grid) {
  auto *c = const_cast<ControlRecord *>(control);
  int columns = 0, rows = 0;
  if (!lay_out_grid(c, &columns, &rows)) return 0;
  grid->index = ctl_current_item(c);
  grid->columns = columns;
  grid->rows = rows;
  grid->cell_height = picker_cell_height(c);
  grid->cell_width = picker_cell_width(c);
  const int32_t *area = c->type == CONTROL_CHOICE_PICKER ? picker_grid(c) : c->content_rect;
  grid->origin_top = area[0];
  grid->origin_left = area[1];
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
    case CONTROL_CHOICE_PICKER:
      // The grid of colours.
      has = part == PART_VALUE;
      if (has) choice_layout(const_cast<ControlRecord *>(control));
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
  if (fixed_grid(control, &columns, &rows)) return columns * rows;
  return 0;
}

namespace {
// A check-box group's current item is its active state; the pickers keep
// their chosen cell in their tail.
int16_t *current_slot(ControlRecord *control) {
  if (control->type == CONTROL_CHECK_GROUP) return &control->active_state;
  if (int16_t *choice = picker_choice(control)) return choice;
  int16_t *selected = ctl_selected_slot(control);
  return selected != nullptr ? selected : &control->current_item;
}
}  // namespace

int ctl_current_item(const ControlRecord *control) {
  return *current_slot(const_cast<ControlRecord *>(control));
}

void ctl_set_current_item(ControlRecord *control, int item) {
  if (control->type == CONTROL_TEXT_FIELD)
    palette_set_selection(control, item);
  else
    *current_slot(control) = static_cast<int16_t>(item);
}

int ctl_item_rect(const ControlRecord *control, int item, int32_t rect[4]) {
  if (item < 0 || item >= ctl_item_count(control)) return 0;
  auto *c = const_cast<ControlRecord *>(control);
  const int32_t *from = nullptr;
  int32_t cell[4];
  int columns = 0, rows = 0;
  if (control_item_count(c) != nullptr && control->type != CONTROL_TEXT_FIELD) {
    from = control->items[item].rect;
  } else if (control->type == CONTROL_ITEM_PICKER) {
    if (control->widths == nullptr || item >= control->width_capacity) return 0;
    sizepicker_layout(c);
    from = control->widths[item].rect;
  } else if (lay_out_grid(c, &columns, &rows)) {
    const int32_t *area = c->type == CONTROL_CHOICE_PICKER ? picker_grid(c) : c->content_rect;
    grid_cell_rect(rows, columns, area, picker_cell_height(c), picker_cell_width(c), item, cell);
    from = cell;
  }
  if (from == nullptr) return 0;
  for (int i = 0; i < 4; i++) rect[i] = from[i];
  return 1;
}

// List box headings are not drawn: no point is on one.
bool listbox_on_heading(ControlRecord *, int32_t, int32_t) { return false; }
