// Placing the selected objects into a cell range: each axis maps the
// union of their rectangles onto the range, scaling about a fixed point,
// and a range written backwards mirrors them.
#include <cstdint>
#include <utility>

#include "objects/chart_interaction_hooks.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/control_pickers.h"
#include "objects/frames/anchor.h"
#include "objects/object_command.h"
#include "objects/object_items.h"
#include "objects/object_select.h"
#include "objects/object_templates.h"
#include "objects/object_tree.h"
#include "script/args.h"
#include "sheet/chart_hooks.h"
#include "sheet/current_window.h"
#include "sheet/draw_object.h"
#include "sheetwin/axis.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/selection.h"
#include "sheetwin/sheet_window.h"

namespace {

// Rectangle indexes: {top, left, bottom, right}; an axis is its near and
// far index.
constexpr int kNear[2] = {0, 1}, kFar[2] = {2, 3};

// How one axis maps: scaled by s about f, or shifted by d.
struct AxisMap {
  bool shift;
  double s, f;
  int32_t d;
  int32_t old_near, old_far, new_near, new_far;
};

AxisMap axis_map(const int32_t old_box[4], const int32_t new_box[4], int axis) {
  AxisMap m{};
  m.old_near = old_box[kNear[axis]];
  m.old_far = old_box[kFar[axis]];
  m.new_near = new_box[kNear[axis]];
  m.new_far = new_box[kFar[axis]];
  const double old_extent = static_cast<double>(m.old_far) - m.old_near;
  m.s = old_extent == 0 ? 1 : (static_cast<double>(m.new_far) - m.new_near) / old_extent;
  m.shift = m.s == 1;
  m.d = m.new_far - m.old_far;
  if (!m.shift) m.f = (m.new_far - m.old_far * m.s) / (1 - m.s);
  return m;
}

int32_t map_edge(const AxisMap &m, int32_t x) {
  if (m.shift) return x + m.d;
  return static_cast<int32_t>(m.f + (x - m.f) * m.s + 0.5);
}

bool fits_16_bits(const int32_t r[4]) {
  for (int i = 0; i < 4; i++)
    if (r[i] < INT16_MIN || r[i] > INT16_MAX) return false;
  return true;
}

void object_rect(const DrawObject *object, int32_t out[4]) {
  anchor_pixel_rect(object_anchor(object), out);
}

// The union of the selected unlocked objects' rectangles; false when there
// is none or one lies beyond the window's 16-bit pixel range. `count`
// gets the number of selected object items.
bool selection_box(int32_t box[4], int *count) {
  bool any = false, fits = true;
  *count = 0;
  for (const SelectionItem *item = sheet_current_selection(); item != nullptr; item = item->next) {
    const DrawObject *object = selected_object(item, true);
    if (object == nullptr) continue;
    ++*count;
    if (object->flags & OBJECT_LOCKED) continue;
    int32_t r[4];
    object_rect(object, r);
    fits = fits && fits_16_bits(r);
    for (int i = 0; i < 2; i++) {
      box[kNear[i]] = any && box[kNear[i]] < r[kNear[i]] ? box[kNear[i]] : r[kNear[i]];
      box[kFar[i]] = any && box[kFar[i]] > r[kFar[i]] ? box[kFar[i]] : r[kFar[i]];
    }
    any = true;
  }
  return any && fits;
}

// The command's range on one axis as the anchor keeps it, near edge first.
void written_axis(const AnchoredRange &range, int axis, int16_t index[2], uint8_t fraction[2]) {
  const SheetBounds &b = range.bounds;
  index[0] = axis == 0 ? b.first_row : b.first_column;
  index[1] = axis == 0 ? b.last_row : b.last_column;
  fraction[0] = range.fractions[axis == 0 ? FRACTION_FIRST_ROW : FRACTION_FIRST_COLUMN];
  fraction[1] = range.fractions[axis == 0 ? FRACTION_LAST_ROW : FRACTION_LAST_COLUMN];
}

void store_axis(AnchorCells *anchor, int axis, const int16_t index[2], const uint8_t fraction[2]) {
  int16_t *near = axis == 0 ? &anchor->top_row : &anchor->left_column;
  int16_t *far = axis == 0 ? &anchor->bottom_row : &anchor->right_column;
  *near = index[0];
  *far = index[1];
  anchor->fractions[axis == 0 ? ANCHOR_TOP : ANCHOR_LEFT] = fraction[0];
  anchor->fractions[axis == 0 ? ANCHOR_BOTTOM : ANCHOR_RIGHT] = fraction[1];
}

void pixel_to_cell(int axis, int32_t pixel, int16_t *index, uint8_t *fraction) {
  if (axis == 0)
    sheetwin_y_to_row(pixel, index, fraction);
  else
    sheetwin_x_to_col(pixel, index, fraction);
}

bool position_before(int16_t a, uint8_t fa, int16_t b, uint8_t fb) {
  return a < b || (a == b && fa < fb);
}

struct Placement {
  AnchoredRange range;
  AxisMap maps[2];
  int32_t box[4];
  bool several, keep_size;
};

// Moves one object's axis; true when it comes out mirrored.
bool place_axis(const Placement &p, const int32_t r[4], int axis, AnchorCells *anchor) {
  const AxisMap &m = p.maps[axis];
  const int32_t near = r[kNear[axis]], far = r[kFar[axis]];
  const bool spans = near == m.old_near && far == m.old_far;
  int32_t edge[2];
  if (!p.keep_size && !spans) {
    edge[0] = map_edge(m, near);
    edge[1] = map_edge(m, far);
  } else {
    edge[0] = near + (m.new_near - m.old_near);
    edge[1] = far + (m.new_far - m.old_far);
  }
  int16_t index[2];
  uint8_t fraction[2];
  if (!p.several && (p.keep_size || spans)) {
    written_axis(p.range, axis, index, fraction);
  } else {
    pixel_to_cell(axis, edge[0], &index[0], &fraction[0]);
    pixel_to_cell(axis, edge[1], &index[1], &fraction[1]);
  }
  const bool backwards = position_before(index[1], fraction[1], index[0], fraction[0]);
  if (backwards) {
    std::swap(index[0], index[1]);
    std::swap(fraction[0], fraction[1]);
  }
  store_axis(anchor, axis, index, fraction);
  return backwards;
}

// A moved host's control takes the new rectangle and lays out its parts.
void relayout_control(DrawObject *object) {
  auto *control = static_cast<ControlRecord *>(object->data);
  if (control == nullptr) return;
  int32_t r[4];
  object_rect(object, r);
  ctl_set_bounds(control, r[0], r[1], r[2], r[3]);
  switch (control->type) {
    case CONTROL_PUSH_BUTTON:
    case CONTROL_RADIO_GROUP:
    case CONTROL_CHECK_GROUP:
      return ctl_layout_button_items(control);
    case CONTROL_SCROLL_BAR:
      return scrollbar_layout(control);
    case CONTROL_VALUE_SLIDER:
      return slider_layout(control);
    case CONTROL_LIST_BOX:
      return listbox_layout(control);
    case CONTROL_EMBEDDED_TEXT:
      return ctl_sync_text_style(control);  // its text box follows the arrows
    case CONTROL_POPUP_BUTTON:
      return ctl9_layout(control);
    default:
      picker_layout(control);  // the pickers and the palette; others have no parts
      return;
  }
}

void place_object(const Placement &p, DrawObject *object) {
  int32_t r[4];
  object_rect(object, r);
  AnchorCells anchor = object_anchor(object);
  const bool mirror_v = place_axis(p, r, 0, &anchor);
  const bool mirror_h = place_axis(p, r, 1, &anchor);
  anchor_normalize(&anchor);
  object_set_anchor(object, anchor);
  if (mirror_v) object_mirror(object, false);
  if (mirror_h) object_mirror(object, true);
  if (object->type == OBJECT_CONTROL_HOST) relayout_control(object);
  if (object->type != OBJECT_LINE) return;
  int32_t placed[4];
  object_rect(object, placed);
  uint16_t flags = static_cast<uint16_t>(object->words[1]);
  if (placed[1] == placed[3]) flags &= static_cast<uint16_t>(~LINE_SWAP_HORIZONTAL);
  if (placed[0] == placed[2]) flags &= static_cast<uint16_t>(~LINE_SWAP_VERTICAL);
  object->words[1] = static_cast<int16_t>(flags);
}

// A chart with an item selected inside it moves its selected sections to
// the frame instead of moving itself.
bool moved_chart_sections(DrawObject *object, const AnchoredRange &range) {
  VtChart *chart = chart_hooks.chart_of(object);
  if (chart == nullptr || chart_hooks.selected_item_kind(chart) == 0) return false;
  const SheetBounds &b = range.bounds;
  const int16_t cells[4] = {b.first_row, b.last_row, b.first_column, b.last_column};
  chart_interaction_hooks.move_sections(chart, cells, range.fractions);
  return true;
}

}  // namespace

int objects_place(const uint8_t *block, int keep_size) {
  const uint8_t *cursor = block;
  Placement p{};
  if (!arg_as_written_range_ref(&cursor, &p.range)) return 0;
  int count = 0;
  if (!selection_box(p.box, &count)) return 1;
  const SheetBounds &b = p.range.bounds;
  const int32_t new_box[4] = {
      sheetwin_row_to_y(b.first_row, p.range.fractions[FRACTION_FIRST_ROW], 0),
      sheetwin_col_to_x(b.first_column, p.range.fractions[FRACTION_FIRST_COLUMN], 0),
      sheetwin_row_to_y(b.last_row, p.range.fractions[FRACTION_LAST_ROW], 0),
      sheetwin_col_to_x(b.last_column, p.range.fractions[FRACTION_LAST_COLUMN], 0)};
  p.maps[0] = axis_map(p.box, new_box, 0);
  p.maps[1] = axis_map(p.box, new_box, 1);
  p.several = count > 1;
  p.keep_size = keep_size != 0;
  objsel_invalidate_in_windows(0);
  for (const SelectionItem *item = sheet_current_selection(); item != nullptr; item = item->next) {
    DrawObject *object = selected_object(item, true);
    if (object == nullptr || (object->flags & OBJECT_LOCKED)) continue;
    if (!moved_chart_sections(object, p.range)) place_object(p, object);
  }
  doc_rebuild_object_items(sheet_current_view_document());
  objsel_invalidate_in_windows(1);
  return 1;
}
