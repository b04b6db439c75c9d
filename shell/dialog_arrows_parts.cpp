// Arrow and page keys on controls with parts: scroll bars and sliders
// click or drag their parts, number fields click their arrows, list boxes
// move their current row.
#include <algorithm>

#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "shell/dialog_handlers.h"
#include "shell/dialog_handlers_impl.h"
#include "shell/dialog_keys.h"
#include "shell/dialog_keys_impl.h"

namespace {

constexpr int DRAG_FLAGS = 0xc0;  // button 1, simulated
constexpr uint16_t ROW_HIDDEN = 0x20;

bool click_part(WindowRecord *window, ControlRecord *control, int part) {
  int32_t rect[4];
  if (!ctl_part_rect(control, part, rect)) return false;
  dialog_click_rect(window, control, rect, 1, 0);
  return true;
}

// Presses the thumb at its centre, moves it to `to` and
// releases it; each step only while the window stays open.
void drag_thumb(WindowRecord *window, ControlRecord *control, const int32_t to[2]) {
  const int type = window->window_type;
  int32_t thumb[4], from[2];
  if (!ctl_part_rect(control, PART_THUMB, thumb)) return;
  dlg_rect_centre(thumb, from);
  simulated_click_target = control;
  dlg_mouse_press(window, from[0], from[1], DRAG_FLAGS);
  if (!dlg_open(window, type)) return;
  dlg_mouse_drag(window, to[0], to[1], DRAG_FLAGS);
  if (!dlg_open(window, type)) return;
  dlg_mouse_release(window, to[0], to[1], DRAG_FLAGS);
  if (dlg_open(window, type)) click_flags = 0;
}

// The point a drag to the start (or end) of the track ends at.
bool track_end(const ControlRecord *control, bool vertical, bool end, int32_t to[2]) {
  int32_t track[4], thumb[4];
  if (!ctl_part_rect(control, PART_TRACK, track) || !ctl_part_rect(control, PART_THUMB, thumb))
    return false;
  dlg_rect_centre(thumb, to);
  if (vertical)
    to[0] = end ? track[2] : track[0];
  else
    to[1] = end ? track[3] : track[1];
  return true;
}

// The part a scroll-bar key clicks on a bar of that orientation, or -1.
int scrollbar_part(int code, bool vertical) {
  const int along = vertical ? code : code - 1;
  if (vertical != (code % 2 == 1)) return -1;
  switch (along) {
    case CODE_UP:
      return PART_ARROW_BACK;
    case CODE_DOWN:
      return PART_ARROW_AHEAD;
    case CODE_PAGE_UP:
      return PART_PAGE_BACK;
    case CODE_PAGE_DOWN:
      return PART_PAGE_AHEAD;
    default:
      return -1;
  }
}

// How far a slider key moves the thumb along the slider, in pixels; 0
// for keys that do not move it on that orientation.
int32_t slider_step(int code, bool vertical, int32_t thumb_length) {
  if (code < CODE_UP || code > CODE_PAGE_RIGHT || vertical != (code % 2 == 1)) return 0;
  const bool back = vertical ? (code == CODE_UP || code == CODE_PAGE_UP)
                             : (code == CODE_LEFT || code == CODE_PAGE_LEFT);
  const int32_t length = code >= CODE_PAGE_UP ? thumb_length : 1;
  return back ? -length : length;
}

}  // namespace

void scrollbar_arrow(WindowRecord *window, ControlRecord *control, int code) {
  const bool vertical = ctl_is_vertical(control);
  if (code == CODE_FIRST || code == CODE_LAST) {
    int32_t to[2];
    if (track_end(control, vertical, code == CODE_LAST, to)) drag_thumb(window, control, to);
    return;
  }
  const int part = scrollbar_part(code, vertical);
  if (part >= 0) click_part(window, control, part);
}

void slider_arrow(WindowRecord *window, ControlRecord *control, int code) {
  const bool vertical = ctl_is_vertical(control);
  int32_t to[2];
  if (code == CODE_FIRST || code == CODE_LAST) {
    if (track_end(control, vertical, code == CODE_LAST, to)) drag_thumb(window, control, to);
    return;
  }
  int32_t thumb[4];
  if (!ctl_part_rect(control, PART_THUMB, thumb)) return;
  const int32_t length = vertical ? thumb[2] - thumb[0] + 1 : thumb[3] - thumb[1] + 1;
  const int32_t step = slider_step(code, vertical, length);
  if (step == 0) return;
  dlg_rect_centre(thumb, to);
  to[vertical ? 0 : 1] += step;
  drag_thumb(window, control, to);
}

void numfield_arrow(WindowRecord *window, ControlRecord *control, int code) {
  if (code == CODE_UP) click_part(window, control, PART_ARROW_BACK);
  if (code == CODE_DOWN) click_part(window, control, PART_ARROW_AHEAD);
}

namespace {

bool row_hidden(const ControlTextItem *rows, int row) {
  return (rows[row].flags & ROW_HIDDEN) != 0;
}

// The nearest row from `row` on in the direction that is not hidden, else
// the nearest the other way; -1 when every row is hidden.
int shown_row(const ControlTextItem *rows, int count, int row, int direction) {
  for (int i = row; i >= 0 && i < count; i += direction)
    if (!row_hidden(rows, i)) return i;
  for (int i = row; i >= 0 && i < count; i -= direction)
    if (!row_hidden(rows, i)) return i;
  return -1;
}

}  // namespace

void listbox_arrow(WindowRecord *window, ControlRecord *control, int code, int modifiers) {
  const void *items = nullptr;
  int16_t count = 0;
  if (!ctl_get_items(control, &items, &count) || items == nullptr || count <= 0) return;
  const auto *rows = static_cast<const ControlTextItem *>(items);
  const int current = ctl_current_item(control);
  const int page = std::max(listbox_visible_rows(control) - 1, 1);
  int row = 0;
  int direction = 1;
  int row_modifiers = 0;
  if (current < 0 || current >= count) {
    row = listbox_first_visible(control);
  } else {
    switch (code) {
      case CODE_UP:
      case CODE_DOWN:
        row = code == CODE_UP ? current - 1 : current + 1;
        direction = code == CODE_UP ? -1 : 1;
        row_modifiers = modifiers;
        break;
      case CODE_PAGE_UP:
        row = current - page;
        direction = -1;
        break;
      case CODE_PAGE_DOWN:
        row = current + page;
        break;
      case CODE_FIRST:
        row = 0;
        break;
      case CODE_LAST:
        row = count - 1;
        direction = -1;
        break;
      default:
        return;
    }
  }
  row = shown_row(rows, count, std::clamp(row, 0, count - 1), direction);
  if (row >= 0) listbox_click_row(window, control, row, row_modifiers);
}
