// Where the parts and items of controls lie in their content rectangle.
// Least forms: items in equal rows, scroll bars and sliders with square
// arrows and a square thumb. Pickers lay themselves out.
#include "graphics/device.h"
#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "objects/control_pickers.h"
#include "objects/control_pickers_impl.h"

namespace {

constexpr int32_t ARROW_SIZE = 16;  // number field arrows, list box scroll bar
constexpr int32_t DEFAULT_ROW_HEIGHT = 16;

void set_rect(int32_t out[4], int32_t top, int32_t left, int32_t bottom, int32_t right) {
  out[0] = top;
  out[1] = left;
  out[2] = bottom;
  out[3] = right;
}

int32_t height_of(const ControlRecord *c) { return c->content_rect[2] - c->content_rect[0]; }
int32_t width_of(const ControlRecord *c) { return c->content_rect[3] - c->content_rect[1]; }

// The thumb's offset along a track of `free` pixels for the value.
int32_t thumb_offset(const ControlRecord *c, int32_t free) {
  double value = c->reals[0], minimum = c->reals[1], maximum = c->reals[2];
  if (!(maximum > minimum) || free <= 0) return 0;
  double share = (value - minimum) / (maximum - minimum);
  share = share < 0 ? 0 : (share > 1 ? 1 : share);
  return static_cast<int32_t>(share * free);
}

// Arrows at both ends, the track between them, the thumb in it and the
// page areas either side of the thumb.
void lay_bar(ControlRecord *c, int32_t arrow) {
  int32_t(*p)[4] = c->part_rects;
  const int32_t *b = c->content_rect;
  bool vertical = ctl_is_vertical(c);
  int32_t length = vertical ? height_of(c) : width_of(c);
  if (arrow * 2 > length) arrow = length / 2;
  int32_t start = (vertical ? b[0] : b[1]) + arrow, end = (vertical ? b[2] : b[3]) - arrow;
  int32_t thickness = vertical ? width_of(c) : height_of(c);
  int32_t thumb = thickness < end - start ? thickness : end - start;
  int32_t at = start + thumb_offset(c, end - start - thumb);
  auto along = [&](int32_t out[4], int32_t from, int32_t to) {
    if (vertical)
      set_rect(out, from, b[1], to, b[3]);
    else
      set_rect(out, b[0], from, b[2], to);
  };
  along(p[PART_ARROW_BACK], start - arrow, start);
  along(p[PART_ARROW_AHEAD], end, end + arrow);
  along(p[PART_TRACK], start, end);
  along(p[PART_THUMB], at, at + thumb);
  along(p[PART_PAGE_BACK], start, at);
  along(p[PART_PAGE_AHEAD], at + thumb, end);
}

int32_t current_row_height() {
  int32_t h = dev_ops != nullptr && dev_ops->font_height != nullptr ? dev_ops->font_height() : 0;
  return h > 0 ? h : DEFAULT_ROW_HEIGHT;
}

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
  return height_of(control) > width_of(control);
}

void scrollbar_layout(ControlRecord *control) {
  bool vertical = ctl_is_vertical(control);
  lay_bar(control, vertical ? width_of(control) : height_of(control));
}

void slider_layout(ControlRecord *control) { lay_bar(control, 0); }

// The number field's text box on the left, its up and down arrows on the
// right.
void ctl_sync_text_style(ControlRecord *control) {
  const int32_t *b = control->content_rect;
  int32_t split = b[3] - ARROW_SIZE < b[1] ? b[1] : b[3] - ARROW_SIZE;
  int32_t middle = (b[0] + b[2]) / 2;
  set_rect(control->part_rects[PART_ARROW_BACK], b[0], split, middle, b[3]);
  set_rect(control->part_rects[PART_ARROW_AHEAD], middle, split, b[2], b[3]);
  if (control->part != nullptr) ctl_set_bounds(control->part, b[0], b[1], b[2], split);
}

// Rows of the current font's height from the first visible one on; the
// scroll bar along the right side.
void listbox_layout(ControlRecord *control) {
  ControlListBlock *block = &control->list_block;
  const int32_t *b = control->content_rect;
  int32_t right = b[3];
  if (control->part != nullptr) {
    right = b[3] - ARROW_SIZE < b[1] ? b[1] : b[3] - ARROW_SIZE;
    ctl_set_bounds(control->part, b[0], right, b[2], b[3]);
    scrollbar_layout(control->part);
  }
  block->row_height = current_row_height();
  int32_t rows = height_of(control) / block->row_height;
  block->words[1] = static_cast<int16_t>(rows < 0 ? 0 : (rows > INT16_MAX ? INT16_MAX : rows));
  block->rect[0] = static_cast<int16_t>(b[0]);
  block->rect[1] = static_cast<int16_t>(b[1]);
  block->rect[2] = static_cast<int16_t>(b[2]);
  block->rect[3] = static_cast<int16_t>(right);
  int count = ctl_item_count(control);
  for (int i = 0; i < count; i++) {
    int32_t top = b[0] + (i - block->words[0]) * block->row_height;
    set_rect(control->items[i].rect, top, b[1], top + block->row_height, right);
  }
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

int listbox_first_visible(const ControlRecord *list) { return list->list_block.words[0]; }

int listbox_visible_rows(const ControlRecord *list) { return list->list_block.words[1]; }

namespace {
int draw_list(ControlRecord *control, const int32_t rect[4]) {
  const int32_t rects[2][4] = {{rect[0], rect[1], rect[2], rect[3]},
                               {rect[0], rect[1], rect[2], rect[3]}};
  ctl_draw(control, rects);
  return 0;
}
}  // namespace

void listbox_set_first_visible(ControlRecord *list, int row, ControlDrawHook hook) {
  int last = ctl_item_count(list) - listbox_visible_rows(list);
  if (row > last) row = last;
  if (row < 0) row = 0;
  if (row == list->list_block.words[0]) return;
  list->list_block.words[0] = static_cast<int16_t>(row);
  listbox_layout(list);
  if (hook != nullptr) hook(draw_list, list);
}

// List boxes have no columns until they are built.
bool listbox_on_heading(ControlRecord *, int32_t, int32_t) { return false; }
