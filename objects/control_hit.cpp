// Hit testing and the cursor over a control: the region of the control a
// point is on, by type.
#include "foundation/precondition.h"
#include "graphics/device.h"
#include "graphics/output_context.h"
#include "graphics/port.h"
#include "graphics/units.h"
#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "objects/control_pickers.h"

namespace {

// Finds the region of a control that a point is on, and from it the cursor to show. ctl_hit_test
// sets the shared ctl_hit_region to 1 inside content_rect and 0 outside, then hit_by_type refines
// it for the type. The returned hit and the region are separate answers: a popup button tracked
// off its value part gives region 2 but no hit. Points are v, h and rectangles top, left, bottom,
// right. The region outlives ctl_hit_test for its caller, while ctl_cursor_at clears it before
// returning.
constexpr int32_t NEAR_TWIPS = 400;

// All four edges count as inside: with r = {10, 20, 30, 40}, v = 30 is in and v = 31 is out.
bool in_rect(int32_t v, int32_t h, const int32_t r[4]) {
  return v >= r[0] && v <= r[2] && h >= r[1] && h <= r[3];
}

bool on_part(const ControlRecord *c, int part, int32_t v, int32_t h) {
  int32_t r[4];
  // r has no value unless ctl_part_rect returns nonzero, so that test must stay first.
  return ctl_part_rect(c, part, r) != 0 && in_rect(v, h, r);
}

bool on_attached(const ControlRecord *c, int32_t v, int32_t h) {
  return c->part != nullptr && in_rect(v, h, c->part->content_rect);
}

bool near_attached(const ControlRecord *c, int32_t v, int32_t h) {
  const int32_t point[2] = {v, h};
  return c->part != nullptr && point_near_rect(point, c->part->content_rect);
}

bool on_arrow(const ControlRecord *c, int32_t v, int32_t h) {
  return on_part(c, PART_ARROW_BACK, v, h) || on_part(c, PART_ARROW_AHEAD, v, h);
}

// A line-width picker's row holds the point.
bool on_width_row(ControlRecord *c, int32_t v, int32_t h) {
  // The loop below compares the rows' rectangles, so the layout runs first.
  sizepicker_layout(c);
  for (int i = 0; i < ctl_item_count(c) && c->widths != nullptr; i++)
    if (in_rect(v, h, c->widths[i].rect)) return true;
  return false;
}

// A null item array counts as empty, so the result can bound an index into c->items.
int item_count(const ControlRecord *c) { return c->items != nullptr ? ctl_item_count(c) : 0; }

// While a check-box group tracks a pressed item, only that item counts.
bool on_pressed_check(const ControlRecord *c, int32_t v, int32_t h, int tracking) {
  int pressed = c->tail[2];
  // True here means no restriction. The range test also guards the index into c->items below.
  if (c->type != CONTROL_CHECK_GROUP || !tracking || pressed < 0 || pressed >= item_count(c))
    return true;
  return in_rect(v, h, c->items[pressed].rect);
}

// The region by type for a point inside (or, tracking, near) the control;
// the result is whether the control is hit.
int hit_by_type(ControlRecord *c, int32_t v, int32_t h, int tracking, int16_t *region) {
  // The region arrives as 1 or 0 from ctl_hit_test and is read before a case overwrites it.
  const bool inside = *region != 0;
  const int32_t point[2] = {v, h};
  switch (c->type) {
    case CONTROL_PUSH_BUTTON:
      if (!inside) return 0;
      button_face_rect(c);
      if (!in_rect(v, h, c->part_rects[0])) *region = 2;
      return 1;
    case CONTROL_TEXT_BOX:
      if (c->part != nullptr) {
        // While tracking, being near the attached part is enough for region 3; otherwise the point
        // must be on it.
        if (tracking && near_attached(c, v, h))
          *region = 3;
        else if (!tracking && on_attached(c, v, h))
          *region = 3;
        else if (tracking && inside)
          *region = 2;
      }
      // Outside content_rect only the attached part can make a hit.
      return inside ? 1 : *region == 3;
    case CONTROL_RADIO_GROUP:
    case CONTROL_CHECK_GROUP:
      if (!inside) return 0;
      ctl_layout_button_items(c);
      // A point between the items is still a hit, but in region 2 instead of 1.
      if (!items_hit(v, h, c->items, item_count(c)) || !on_pressed_check(c, v, h, tracking))
        *region = 2;
      return 1;
    case CONTROL_SCROLL_BAR:
    case CONTROL_VALUE_SLIDER:
      // A tracked pointer that slips just outside still counts as region 1, so a drag need not
      // stay exactly on the bar.
      if (tracking && !inside) {
        *region = point_near_rect(point, c->content_rect) ? 1 : 0;
        return *region;
      }
      return inside;
    case CONTROL_EMBEDDED_TEXT:
      if (!inside) return 0;
      if (on_attached(c, v, h))
        *region = 3;
      else
        *region = on_arrow(c, v, h) ? 1 : 2;
      return 1;
    case CONTROL_LIST_BOX:
      if (!inside) return 0;
      // The attached part is tested before the rows, so while tracking a point near it gets region
      // 3 even over a row.
      if (on_attached(c, v, h) || (tracking && near_attached(c, v, h)))
        *region = 3;
      else if (!items_hit(v, h, c->items, item_count(c)))
        *region = 2;
      return 1;
    case CONTROL_CHOICE_PICKER:
      if (!inside) return 0;
      // With a negative variant the whole control counts as region 1 while tracking.
      if (tracking && ctl_variant(c) < 0) return 1;
      if (on_part(c, PART_VALUE, v, h)) return 1;
      *region = tracking ? 2 : 0;
      return 0;
    case CONTROL_POPUP_BUTTON:
      if (!inside) return 0;
      ctl9_layout(c);
      if (on_part(c, PART_VALUE, v, h)) return 1;
      *region = tracking ? 2 : 0;
      return 0;
    case CONTROL_ITEM_PICKER:
      if (!inside) return 0;
      if (tracking && ctl_variant(c) < 0) return 1;
      *region = on_width_row(c, v, h) ? 1 : 2;
      return 1;
    default:
      return inside;
  }
}

bool in_frame(const ControlRecord *c, int32_t v, int32_t h) {
  if (dev_ops == nullptr || dev_ops->border_insets == nullptr) return false;
  Rect insets{};
  dev_ops->border_insets(&c->frame_style, &insets);
  // The border lies outside content_rect, so the rectangle grows by the insets before the test.
  const int32_t *r = c->content_rect;
  const int32_t grown[4] = {r[0] - insets.top, r[1] - insets.left, r[2] + insets.bottom,
                            r[3] + insets.right};
  return in_rect(v, h, grown);
}

}  // namespace

// The margin is 400 twips on each side, about 27 pixels at 96 dpi, computed per axis because the
// two resolutions may differ. Without a current port the screen's resolution is used.
bool point_near_rect(const int32_t point[2], const int32_t rect[4]) {
  int32_t dpi_h = current_port != nullptr ? current_port->resolution_x : screen_dpi_horizontal;
  int32_t dpi_v = current_port != nullptr ? current_port->resolution_y : screen_dpi_vertical;
  int32_t dv = twips_to_pixels(dpi_v, NEAR_TWIPS);
  int32_t dh = twips_to_pixels(dpi_h, NEAR_TWIPS);
  return point[0] >= rect[0] - dv && point[0] <= rect[2] + dv && point[1] >= rect[1] - dh &&
         point[1] <= rect[3] + dh;
}

// Items with flag 0x20 are passed over, and a null array gives false.
bool items_hit(int32_t v, int32_t h, const ControlTextItem *items, int count) {
  for (int i = 0; items != nullptr && i < count; i++)
    if ((items[i].flags & 0x20) == 0 && in_rect(v, h, items[i].rect)) return true;
  return false;
}

int ctl_hit_test(ControlRecord *control, int32_t v, int32_t h, int tracking) {
  PRECONDITION(control != nullptr, 0);
  // This return leaves ctl_hit_region as it was, so a caller must look at the result first.
  if (!tracking && (control->flags & CONTROL_HIDDEN) != 0) return 0;
  ctl_hit_region = in_rect(v, h, control->content_rect) ? 1 : 0;
  int hit = hit_by_type(control, v, h, tracking, &ctl_hit_region);
  bool unusable = (control->flags & CONTROL_NO_INPUT) != 0 || ctl_linked_mode1(control);
  // A control that takes no input can still be hit, but regions 1 and 3 both become 2.
  if (ctl_hit_region != 0 && unusable) ctl_hit_region = 2;
  bool framed = control->type != CONTROL_PUSH_BUTTON && control->type != CONTROL_POPUP_BUTTON;
  // The frame is tried last, only when nothing else claimed the point; it sets region 2 and leaves
  // the result alone.
  if (ctl_hit_region == 0 && tracking && framed && in_frame(control, v, h)) ctl_hit_region = 2;
  return hit;
}

namespace {

// Relies on the region left by a ctl_hit_test that reported a hit.
int cursor_by_type(ControlRecord *c, int32_t v, int32_t h) {
  switch (c->type) {
    case CONTROL_TEXT_BOX:
      return ctl_hit_region == 3 ? 7 : 6;
    case CONTROL_EMBEDDED_TEXT:
      return ctl_hit_region == 3 ? 6 : (ctl_hit_region == 1 ? 7 : 0);
    case CONTROL_RADIO_GROUP:
    case CONTROL_CHECK_GROUP:
    case CONTROL_CHOICE_PICKER:
    case CONTROL_POPUP_BUTTON:
      return ctl_hit_region == 1 ? 7 : 0;
    case CONTROL_LIST_BOX:
      if (ctl_hit_region == 3) return 7;
      if (!items_hit(v, h, c->items, item_count(c))) return 0;
      // Rows that may be dragged to a new place.
      return (static_cast<uint16_t>(c->tail[LISTBOX_FLAGS]) & 0x0080) != 0 ? 21 : 7;
    default:
      return 7;
  }
}

}  // namespace

int ctl_cursor_at(ControlRecord *control, int32_t v, int32_t h, const int32_t rect[4]) {
  ctl_hit_region = 0;
  if (control == nullptr || (control->flags & CONTROL_NO_INPUT) != 0 || ctl_linked_mode1(control))
    return 0;
  // New bounds must be in place before the hit test, which compares against content_rect.
  if (rect != nullptr) ctl_set_bounds(control, rect[0], rect[1], rect[2], rect[3]);
  int cursor = ctl_hit_test(control, v, h, 0) ? cursor_by_type(control, v, h) : 0;
  ctl_hit_region = 0;
  return cursor;
}
