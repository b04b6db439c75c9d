// Selected drawing objects: selection items of kind 3 linked both ways to
// the on-screen items of the cells pane, the handles drawn on them in
// highlight mode (drawing again removes them) and found under the
// pointer. Locked objects show hollow handles that cannot be pressed.
#include "objects/object_select.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/rect_point.h"
#include "graphics/device.h"
#include "graphics/hilite.h"
#include "graphics/port.h"
#include "objects/chart_interaction_hooks.h"
#include "objects/frames/anchor.h"
#include "objects/object_hit.h"
#include "objects/object_items.h"
#include "objects/object_style.h"
#include "sheet/chart_hooks.h"
#include "sheet/current_window.h"
#include "sheet/draw_object.h"
#include "sheet/drawing_flag.h"
#include "sheet/repaint.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/layout.h"
#include "sheetwin/selection.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// Frames at least this wide (high) get handles in the middle of their
// top and bottom (left and right) edges.
constexpr int32_t kMiddleHandleSpan = 19;
// A window can be drawn in when its flags masked with this equal realised.
constexpr uint16_t kDrawableMask = 0x4050;
// Without this window flag handles_shown refuses, so no handle is toggled in the window whatever
// its selection holds.
constexpr uint16_t kShowHandles = 0x0004;
// The repaint change flag that brings every window of the sheet up to date.
constexpr uint16_t kChangeRepaint = 0x0100;

// Set to 1 when objsel_add_object puts in a new item; finding the object already selected leaves
// it alone. Nothing here resets it, so callers clear it with objsel_set_changed before an
// operation they want to watch.
int changed_flag;
// Written together with the offset below when a polygon vertex is hit. A miss, or a hit on a line
// or a frame, leaves the older values standing, so read them only right after a polygon hit.
int pressed_vertex;
int32_t pressed_vertex_offset[2];

bool selection_saved(WindowRecord *window) {
  // A window without a worksheet tail counts as saved. handles_shown then refuses it, which lets
  // objitem_draw_handles use the tail without a null check.
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  return tail == nullptr || tail->sel.saved != 0;
}

bool window_drawable(const WindowRecord *window) {
  return (window->flags & kDrawableMask) == WIN_REALIZED;
}

void invalidate(const int32_t rect[4]) {
  if (update_ops != nullptr && update_ops->invalidate != nullptr)
    update_ops->invalidate(rect[0], rect[1], rect[2], rect[3]);
}

// Points and boxes run vertical first: a handle at v 50, h 80 gets {47, 77, 53, 83}.
void handle_box(int32_t v, int32_t h, int32_t box[4]) {
  box[0] = v - HANDLE_HALF;
  box[1] = h - HANDLE_HALF;
  box[2] = v + HANDLE_HALF;
  box[3] = h + HANDLE_HALF;
}

// Both edges count as inside, so a box from 47 to 53 takes seven pixel positions on that axis.
bool in_box(const int32_t box[4], int v, int h) {
  return v >= box[0] && v <= box[2] && h >= box[1] && h <= box[3];
}

// Vertices are stored relative to the frame, a between top and bottom and b between left and
// right, so they follow the frame when it moves or grows. The index is not checked here; callers
// keep it below words[2] and make sure points is not null.
Point polygon_pixel(const ObjectItem *item, int index) {
  const RecPoint &p = item->object->points[index];
  return Point{rel_to_abs(p.a, item->frame[0], item->frame[2]),
               rel_to_abs(p.b, item->frame[1], item->frame[3])};
}

// Calls visit(v, h) for every handle of a rectangle-like frame.
template <typename Visit>
void frame_handles(const int32_t f[4], Visit visit) {
  const int32_t mid_v = (f[0] + f[2]) / 2, mid_h = (f[1] + f[3]) / 2;
  const int32_t height = f[2] - f[0], width = f[3] - f[1];
  // Flat frames are handled apart because handles are toggled: visiting the coinciding corners of
  // a collapsed frame twice would erase the handle just drawn. A frame that is a single point
  // therefore gets one visit.
  if (height == 0 && width == 0) return visit(f[0], f[1]);
  if (width == 0) {
    visit(f[0], f[1]);
    visit(f[2], f[1]);
    if (height >= kMiddleHandleSpan) visit(mid_v, f[1]);
    return;
  }
  // For {10, 20, 10, 60} this visits (10, 20) and (10, 60), then (10, 40), as the width of 40
  // reaches the middle handle span.
  if (height == 0) {
    visit(f[0], f[1]);
    visit(f[0], f[3]);
    if (width >= kMiddleHandleSpan) visit(f[0], mid_h);
    return;
  }
  visit(f[0], f[1]);
  visit(f[0], f[3]);
  visit(f[2], f[1]);
  visit(f[2], f[3]);
  // At the smallest span, 0 to 19, the middle is 9 and its box 6 to 12 stays clear of the end
  // boxes, which stop at 3 and start at 16. Overlapping boxes would cancel out where they meet.
  if (width >= kMiddleHandleSpan) {
    visit(f[0], mid_h);
    visit(f[2], mid_h);
  }
  if (height >= kMiddleHandleSpan) {
    visit(mid_v, f[1]);
    visit(mid_v, f[3]);
  }
}

// Calls visit(v, h) for every handle of the item.
template <typename Visit>
void item_handles(const ObjectItem *item, Visit visit) {
  const DrawObject *object = item->object;
  switch (object->type) {
    case OBJECT_LINE: {
      int32_t ends[4];
      // A line has two handles, not four: the flags tell which corners of the frame its ends lie
      // in.
      line_ends(item->frame, line_flags(object), ends);
      visit(ends[0], ends[1]);
      visit(ends[2], ends[3]);
      return;
    }
    case OBJECT_POLYGON:
      for (int i = 0; i < object->words[2] && object->points != nullptr; i++) {
        Point p = polygon_pixel(item, i);
        visit(p.v, p.h);
      }
      return;
    case OBJECT_CONTROL_HOST:
    case OBJECT_GROUP:
      // While the selection names text inside the control, the host shows no handles. This reads
      // the item's back link, so it works only as long as the item is linked.
      if (item->selection != nullptr && item->selection->kind == SEL_ITEM_CONTROL_TEXT) return;
      break;
    default:
      break;
  }
  frame_handles(item->frame, visit);
}

bool handles_shown(WindowRecord *window) {
  // The null test must stay first, since the later tests read the window.
  return window != nullptr && screen_updating[0] != 0 && (object_drawing_flag & 1) != 0 &&
         !selection_saved(window) && window_drawable(window) && (window->flags & kShowHandles);
}

// Links the on-screen item and the selection item both ways.
void link(ObjectItem *item, SelectionItem *selected) {
  // Former partners are not cleared here; objsel_link_items resets both sides before it calls
  // this.
  item->selection = selected;
  selected->item_link = item;
}

ObjectItem *cells_item_of(const WorksheetWindowTail *tail, const DrawObject *object) {
  for (ObjectItem *item = tail->object_items; item != nullptr; item = item->next) {
    // The pane is compared too, so an item showing the object in another pane is passed over. Null
    // means the object has no item in the cells pane, as when it is not on screen.
    if (item->pane == OBJITEM_PANE_CELLS && item->object == object) return item;
  }
  return nullptr;
}

// The handle of a rectangle-like frame under the point: the handles form
// three columns (left, middle, right) of up to three rows.
bool frame_handle_hit(const int32_t f[4], int v, int h) {
  int32_t top_left[4], centre[4], bottom_right[4];
  handle_box(f[0], f[1], top_left);
  handle_box((f[0] + f[2]) / 2, (f[1] + f[3]) / 2, centre);
  handle_box(f[2], f[3], bottom_right);
  // The limit of 18 must agree with kMiddleHandleSpan: a span of 19 is the first to have a middle
  // handle both here and in frame_handles. If they differ, a visible handle cannot be pressed or
  // an invisible one can.
  const bool tall = f[2] - f[0] > 18, wide = f[3] - f[1] > 18;
  const bool row_edge =
      (v >= top_left[0] && v <= top_left[2]) || (v >= bottom_right[0] && v <= bottom_right[2]);
  const bool row_middle = tall && v >= centre[0] && v <= centre[2];
  if ((h >= top_left[1] && h <= top_left[3]) || (h >= bottom_right[1] && h <= bottom_right[3]))
    return row_edge || row_middle;
  // The middle column answers at the top and bottom rows but not at the centre, because no handle
  // is drawn in the middle of the frame.
  return wide && h >= centre[1] && h <= centre[3] && row_edge;
}

bool item_handle_hit(const ObjectItem *item, int v, int h) {
  const DrawObject *object = item->object;
  if (object->type == OBJECT_LINE) {
    int32_t ends[4], box[4];
    line_ends(item->frame, line_flags(object), ends);
    handle_box(ends[0], ends[1], box);
    if (in_box(box, v, h)) return true;
    handle_box(ends[2], ends[3], box);
    return in_box(box, v, h);
  }
  if (object->type == OBJECT_POLYGON) {
    int32_t box[4];
    // The box is laid around the pointer and the vertices are tested against it, which gives the
    // same answer as a box around each vertex. Where vertices lie close together the first in the
    // array wins.
    handle_box(v, h, box);
    for (int i = 0; i < object->words[2] && object->points != nullptr; i++) {
      const Point p = polygon_pixel(item, i);
      if (!in_box(box, p.v, p.h)) continue;
      pressed_vertex = i;
      // The offset is vertex minus pointer: a press at (100, 50) near a vertex at (102, 49) stores
      // {2, -1}, and adding it to the pointer gives the vertex back.
      pressed_vertex_offset[0] = p.v - v;
      pressed_vertex_offset[1] = p.h - h;
      return true;
    }
    return false;
  }
  return frame_handle_hit(item->frame, v, h);
}

// Whether the selection item makes the on-screen item's area stale.
bool touches(const SelectionItem *selected, const ObjectItem *item) {
  const auto *object = static_cast<const DrawObject *>(selected->object);
  if (object == nullptr) return false;
  const int16_t kind = selected->kind;
  if ((kind == SEL_ITEM_OBJECT || kind == SEL_ITEM_CONTROL_TEXT || kind == 5) &&
      object == item->object)
    return true;
  // Two chart objects also match when they share the same data and words[0], so a different
  // drawing object showing the selected chart is made stale as well.
  const bool chart_kind =
      kind == SEL_ITEM_OBJECT || kind == SEL_ITEM_CONTROL_TEXT || kind == SEL_ITEM_OBJECT_PART;
  return chart_kind && object->type == OBJECT_CHART && item->object->type == OBJECT_CHART &&
         object->data == item->object->data && object->words[0] == item->object->words[0];
}

}  // namespace

void draw_selection_handle(int h, int v, int look, int mode, int32_t box[4]) {
  // The box is filled in before the mode is looked at, so callers get it in modes that draw
  // nothing. Note that this function takes h before v, unlike the helpers above.
  handle_box(v, h, box);
  if (mode == HANDLE_INVALIDATE) {
    invalidate(box);
    return;
  }
  if (mode < 0 || mode >= HANDLE_COMPUTE) return;
  const bool round = look == HANDLE_ROUND_HOLLOW || look == HANDLE_ROUND_SOLID;
  auto fill = round ? hilite_oval_fill : hilite_rect_fill;
  fill(box[0], box[1], box[2], box[3]);
  // Filling the inside a second time in highlight mode turns it back, leaving an outline one pixel
  // wide. A second call with the same look undoes both fills.
  if (look == HANDLE_SQUARE_HOLLOW || look == HANDLE_ROUND_HOLLOW)
    fill(box[0] + 1, box[1] + 1, box[2] - 1, box[3] - 1);
}

void objitem_draw_handles(const ObjectItem *item, int mode) {
  WindowRecord *window = current_sheet_window;
  // A device that cannot clip (a bare table) shows no handles.
  if (!handles_shown(window) || dev_ops == nullptr || dev_ops->push_clip == nullptr) return;
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  const int32_t *pane = tail->layout.panes[PANE_SCROLLING].pixels;
  const int look =
      (item->object->flags & OBJECT_LOCKED) ? HANDLE_SQUARE_HOLLOW : HANDLE_SQUARE_SOLID;
  // Clipping to the scrolling pane keeps the handles of a partly scrolled object off the rest of
  // the window. The push must be matched by the pop below.
  dev_ops->push_clip();
  dev_ops->clip_rect(pane[0], pane[1], pane[2], pane[3]);
  item_handles(item, [&](int32_t v, int32_t h) {
    int32_t box[4];
    draw_selection_handle(h, v, look, mode, box);
  });
  dev_ops->pop_clip();
}

// Since drawing toggles, a change of selection needs one call with the old links to remove the
// handles and another with the new links to show them. Leaving out either call, or changing links
// in between without unlinking, leaves stray handles.
void objsel_draw_handles(int mode, int unlink) {
  WindowRecord *window = current_sheet_window;
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr || tail->sel.saved != 0) return;
  if (window_drawable(window)) device_set_port(window);
  for (SelectionItem *s = &tail->sel.head; s != nullptr; s = s->next) {
    auto *item = static_cast<ObjectItem *>(s->item_link);
    if (s->kind != SEL_ITEM_OBJECT || item == nullptr) continue;
    // Charts selected as objects show their own selection.
    if (item->object->type != OBJECT_CHART) objitem_draw_handles(item, mode);
    // Links are cleared after drawing because drawing reads them. Both sides go, charts included,
    // even when the window could not show handles.
    if (unlink) {
      s->item_link = nullptr;
      item->selection = nullptr;
    }
  }
}

void objsel_clear_links(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return;
  // Only the selection's side is cleared; the on-screen items keep their pointers, which is enough
  // when they are about to go away.
  for (SelectionItem *s = &tail->sel.head; s != nullptr; s = s->next) s->item_link = nullptr;
  for (SelectionItem *s = &tail->sel.saved_head; s != nullptr; s = s->next) s->item_link = nullptr;
}

SelectionItem *objsel_handle_at_point(int v, int h) {
  for (SelectionItem *item = sheet_current_selection(); item != nullptr; item = item->next) {
    // An item without a link has no on-screen frame to test, so it cannot be pressed. Among
    // overlapping handles the earlier item in the selection wins.
    if (item->kind != SEL_ITEM_OBJECT || item->item_link == nullptr) continue;
    const auto *object = static_cast<const DrawObject *>(item->object);
    if (object->flags & OBJECT_LOCKED) continue;
    if (item_handle_hit(static_cast<const ObjectItem *>(item->item_link), v, h)) return item;
  }
  return nullptr;
}

int objsel_pressed_vertex(int32_t offset[2]) {
  offset[0] = pressed_vertex_offset[0];
  offset[1] = pressed_vertex_offset[1];
  return pressed_vertex;
}

// Areas are read from the on-screen items as they are at the call. objects_place therefore calls
// this before moving anything and again after rebuilding the items, so that both the old and the
// new places are repainted.
void objsel_invalidate_in_windows(int redraw) {
  WindowRecord *origin = current_sheet_window;
  const WorksheetWindowTail *origin_tail = sheetwin_tail(origin);
  if (origin_tail == nullptr || screen_updating[0] == 0) return;
  WorksheetDocument *document = sheetwin_document(origin);
  Port *saved_port = current_port;
  {
    // The inner block ends the guard's life before the port is put back below, so the saved port
    // is what remains set.
    CurrentViewGuard saved_window;
    for (WindowRecord *w = first_window_of_kind(WINDOW_KIND_WORKSHEET); w != nullptr;
         w = next_window_of_kind(w)) {
      const WorksheetWindowTail *tail = sheetwin_tail(w);
      if (tail == nullptr || sheetwin_document(w) != document) continue;
      sheetwin_make_current(w);
      device_set_port(w);
      for (const ObjectItem *item = tail->object_items; item != nullptr; item = item->next) {
        for (const SelectionItem *s = &origin_tail->sel.head; s != nullptr; s = s->next) {
          if (!touches(s, item)) continue;
          invalidate(item->extent);
          // One matching selection item is enough to make the area stale, so the search stops
          // there.
          break;
        }
      }
    }
  }
  if (dev_ops != nullptr && dev_ops->set_port != nullptr) dev_ops->set_port(saved_port);
  if (redraw) sheet_invalidate_range(document, -1, 0, -1, 0, -1, kChangeRepaint, 0);
}

SelectionItem *objsel_add_object(DrawObject *object) {
  SelectionItem *head = sheet_current_selection();
  if (head == nullptr) return nullptr;
  SelectionItem *last = head;
  for (SelectionItem *item = head; item != nullptr; item = item->next) {
    if (item->kind == SEL_ITEM_OBJECT && item->object == object) return item;
    last = item;
  }
  SelectionItem added{};
  added.kind = SEL_ITEM_OBJECT;
  added.object = object;
  if (!sel_list_add(last, &added)) return nullptr;
  changed_flag = 1;
  // The new item may have gone into last itself instead of a node after it, so the place is
  // checked before it is returned.
  return last->kind == SEL_ITEM_OBJECT && last->object == object ? last : last->next;
}

SelectionItem *objsel_select_object(DrawObject *object) {
  SelectionItem *item = objsel_add_object(object);
  if (item != nullptr) objsel_link_items();
  return item;
}

void objsel_select_in_rect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  const WorksheetWindowTail *tail = sheetwin_tail(current_sheet_window);
  if (tail == nullptr) return;
  // The old handles must go while the links still describe the old selection; the second call
  // draws for the enlarged one. Objects selected earlier stay selected, because the loop only
  // adds.
  objsel_draw_handles(0, 0);
  for (ObjectItem *item = tail->object_items; item != nullptr; item = item->next) {
    const int32_t *f = item->frame;
    if (item->pane == OBJITEM_PANE_CELLS && f[0] >= top && f[1] >= left && f[2] <= bottom &&
        f[3] <= right)
      objsel_add_object(item->object);
  }
  objsel_link_items();
  objsel_draw_handles(1, 0);
  // Charts draw their frame's handles with their own selection.
  for (const SelectionItem *s = &tail->sel.head; s != nullptr; s = s->next) {
    const auto *object = static_cast<const DrawObject *>(s->object);
    if (s->kind == SEL_ITEM_OBJECT && object != nullptr && object->type == OBJECT_CHART)
      if (VtChart *chart = chart_hooks.chart_of(object))
        chart_interaction_hooks.select_whole(chart);
  }
}

SelectionItem *objsel_link_items() {
  WorksheetWindowTail *tail = sheetwin_tail(current_sheet_window);
  if (tail == nullptr || tail->sel.head.kind == SEL_ITEM_EMPTY) return nullptr;
  SelectionItem *last = &tail->sel.head;
  while (last->next != nullptr) last = last->next;
  // While a saved selection exists the links are left as they are, but the last item is still
  // returned.
  if (tail->sel.saved != 0) return last;
  // Back links are cleared on the whole list first, so that no on-screen item keeps pointing at a
  // selection item that has since been freed.
  for (ObjectItem *item = tail->object_items; item != nullptr; item = item->next)
    item->selection = nullptr;
  for (SelectionItem *s = &tail->sel.head; s != nullptr; s = s->next) {
    if (s->kind != SEL_ITEM_OBJECT) continue;
    // Cleared before the search, so an object that has scrolled out of view ends up with no link
    // and the handle code skips it.
    s->item_link = nullptr;
    ObjectItem *item = cells_item_of(tail, static_cast<const DrawObject *>(s->object));
    if (item != nullptr) link(item, s);
  }
  return last;
}

int objsel_changed() { return changed_flag; }
void objsel_set_changed(int changed) { changed_flag = changed; }

int object_pixel_frame(const DrawObject *object, int32_t out[4]) {
  const WorksheetWindowTail *tail = sheetwin_tail(current_sheet_window);
  const ObjectItem *item = tail != nullptr ? cells_item_of(tail, object) : nullptr;
  if (item != nullptr) {
    std::copy(item->frame, item->frame + 4, out);
    return 1;
  }
  // The object keeps its fractions as top, bottom, left, right, while the frame runs top, left,
  // bottom, right; hence the indexes 0, 2, 1, 3.
  out[0] = sheetwin_row_to_y(object->first_row, object->fractions[0], 0);
  out[1] = sheetwin_col_to_x(object->first_column, object->fractions[2], 0);
  out[2] = sheetwin_row_to_y(object->last_row, object->fractions[1], 0);
  out[3] = sheetwin_col_to_x(object->last_column, object->fractions[3], 0);
  return 0;
}

int object_pixel_frame_bounded(const DrawObject *object, int32_t out[4]) {
  // A frame taken from an on-screen item passes without a range check. A computed one fails from
  // 32768 on either side of zero, with the edges still written to out.
  if (object_pixel_frame(object, out)) return 1;
  return std::all_of(out, out + 4, [](int32_t edge) { return std::abs(edge) <= 32767; }) ? 1 : 0;
}

int objsel_bounds(const SelectionItem *head, int32_t out[4], int include_locked) {
  int found = 0;
  for (const SelectionItem *s = head; s != nullptr; s = s->next) {
    if (s->kind != SEL_ITEM_OBJECT || s->object == nullptr) continue;
    const auto *object = static_cast<const DrawObject *>(s->object);
    // Skipped before the frame is computed, so a locked object far outside the range does not make
    // the whole call fail.
    if ((object->flags & OBJECT_LOCKED) && !include_locked) continue;
    int32_t frame[4];
    // One object out of range fails the whole union, and out may then hold a partial result; use
    // it only when 1 is returned.
    if (!object_pixel_frame_bounded(object, frame)) return 0;
    // The first frame seeds the union, so out needs no starting value. Frames {10, 20, 30, 40} and
    // {5, 25, 20, 60} give {5, 20, 30, 60}.
    if (!found) std::copy(frame, frame + 4, out);
    out[0] = std::min(out[0], frame[0]);
    out[1] = std::min(out[1], frame[1]);
    out[2] = std::max(out[2], frame[2]);
    out[3] = std::max(out[3], frame[3]);
    found = 1;
  }
  return found;
}
