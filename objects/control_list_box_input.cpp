// List boxes under the pointer: selecting rows, Shift ranges, dragging a
// range past the ends (one item per report), the outline's toggles, the
// scroll bar and reordering by dragging with Control.
#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "objects/control_track.h"
#include "objects/listbox.h"
#include "objects/scrollbar.h"

namespace {

// Turns pointer presses, motion and releases into selection, scrolling, outline toggling and
// reordering. A press settles what the gesture is and records it in the list's flags and state:
// scroll bar, toggle, row tracking, or tracking with dragging. Motion reads that record and goes
// on with the same gesture, and release finishes it and clears the flags. While a range is dragged
// its rows carry a provisional mark that becomes a selection at release. A null hook changes the
// state without drawing.
constexpr int MOD_SHIFT = 0x02;
constexpr int MOD_CONTROL = 0x01;
constexpr int MOD_REPEAT = 0x20;
// The top bit of drag_state, kept apart from the low 15 bits, which tell a drag's phase: 1 while
// the drop mark is showing, 3 once outside_rows has taken it down.
constexpr uint16_t RANGE_SELECTS = 0x8000;

int count_of(const ControlRecord *l) { return l->tail[0]; }
bool has(const ControlRecord *l, uint16_t flag) { return (listbox_flags(l) & flag) != 0; }
ListBoxState &st(ControlRecord *l) { return l->listbox; }

// listbox_draw_current draws whichever item is current, so the item is made current for the call
// and the real one put back.
void redraw(ControlRecord *l, int item, ControlDrawHook hook) {
  if (hook == nullptr || item < 0 || item >= count_of(l)) return;
  int16_t kept = l->current_item;
  l->current_item = static_cast<int16_t>(item);
  hook(listbox_draw_current, l);
  l->current_item = kept;
}

// The flag may combine several bits. The row is redrawn only if a bit really changed, which lets
// callers sweep the whole list without flicker. The item must be a valid index.
void set_flag(ControlRecord *l, int item, uint16_t flag, bool on, ControlDrawHook hook) {
  uint16_t &f = l->items[item].flags;
  uint16_t before = f;
  f = on ? (f | flag) : static_cast<uint16_t>(f & ~flag);
  if (f != before) redraw(l, item, hook);
}

// The shown row holding the point, or -1.
int row_at(const ControlRecord *l, int32_t v, int32_t h) {
  int last = listbox_last_shown(l);
  for (int i = l->tail[LISTBOX_TOP]; i <= last && i < count_of(l); i++)
    if (!(l->items[i].flags & ROW_HIDDEN) && track_holds(l->items[i].rect, v, h)) return i;
  return -1;
}

int32_t middle(const ControlRecord *l, int i) {
  return (l->items[i].rect[0] + l->items[i].rect[2]) / 2;
}

// Where a dragged item would go for the point.
int drop_position(const ControlRecord *l, int32_t v) {
  // The result is a gap: the index of the item it lies before, or last + 1 below the last row.
  // With rows at 100-119, 120-139 and 140-159 the middles are 109, 129 and 149, so 125 gives the
  // gap before the second row and 150 the one after the third.
  int first = l->tail[LISTBOX_TOP], last = listbox_last_shown(l);
  if (v < middle(l, first)) return first;
  if (v >= middle(l, last)) return last + 1;
  for (int i = last; i > first; i--) {
    if (l->items[i].flags & ROW_HIDDEN) continue;
    // Steps back over hidden rows, so the gap is measured between two rows that are really shown.
    int previous = i - 1;
    while (previous > first && (l->items[previous].flags & ROW_HIDDEN)) previous--;
    if (v >= middle(l, previous) && v < middle(l, i)) return i;
  }
  return first;
}

// The range from the anchor to the current item takes the press's state.
void extend_range(ControlRecord *l, ControlDrawHook hook) {
  ListBoxState &s = st(l);
  // If the press switched its row off, the drag extends nothing.
  if (!(s.drag_state & RANGE_SELECTS) || s.range_anchor < 0) return;
  int a = s.range_anchor, b = l->current_item;
  int low = a < b ? a : b, high = a < b ? b : a;
  s.moving_end = l->current_item;
  for (int i = 0; i < count_of(l); i++) {
    uint16_t f = l->items[i].flags;
    bool inside = i >= low && i <= high;
    // Rows already selected get no mark, so they stay selected if the range shrinks again. With
    // anchor 2 and current item 5, rows 3 to 5 are marked; going back to 3 unmarks 4 and 5.
    if (inside && !(f & ROW_SELECTED) && !(f & ROW_RANGE_MARK)) {
      set_flag(l, i, ROW_RANGE_MARK, true, hook);
    } else if (!inside && (f & ROW_RANGE_MARK)) {
      // Cleared directly, because the set_flag call below redraws the row once for both changes.
      l->items[i].flags &= static_cast<uint16_t>(~ROW_SELECTED);
      set_flag(l, i, ROW_RANGE_MARK, false, hook);
    }
  }
}

void select_only(ControlRecord *l, int item, ControlDrawHook hook) {
  for (int i = 0; i < count_of(l); i++)
    if (i != item) set_flag(l, i, ROW_SELECTED | ROW_RANGE_MARK, false, hook);
  set_flag(l, item, ROW_SELECTED, true, hook);
}

// A single-selection list moves its selection to the row. Otherwise a plain press deselects first,
// Control toggles the row and keeps the others, and Shift selects from the anchor.
void press_rows(ControlRecord *l, int modifiers, ControlDrawHook hook) {
  ListBoxState &s = st(l);
  int item = l->current_item;
  if (!has(l, LISTBOX_MULTIPLE)) return select_only(l, item, hook);
  bool shift = (modifiers & MOD_SHIFT) != 0;
  if (!(modifiers & (MOD_SHIFT | MOD_CONTROL))) listbox_deselect_all(l, hook);
  if (shift && s.range_anchor >= 0 && s.moving_end >= 0) {
    // The previous range goes: a second Shift-click replaces it.
    int a = s.range_anchor, b = s.moving_end;
    // With anchor 3 and an earlier Shift-click on 6, a Shift-click on 1 clears 3 to 6 here and
    // selects 1 to 3 below. The anchor stays at 3 for the next one.
    for (int i = a < b ? a : b; i <= (a < b ? b : a) && i < count_of(l); i++)
      set_flag(l, i, ROW_SELECTED | ROW_RANGE_MARK, false, hook);
  }
  s.moving_end = static_cast<int16_t>(item);
  if (!shift || s.range_anchor < 0) {
    bool on = !(l->items[item].flags & ROW_SELECTED);
    // Remembers whether the press selected or deselected, which extend_range tests during the
    // drag.
    s.drag_state = on ? (s.drag_state | RANGE_SELECTS) : (s.drag_state & ~RANGE_SELECTS);
    set_flag(l, item, ROW_SELECTED, on, hook);
    s.range_anchor = static_cast<int16_t>(item);
    return;
  }
  s.drag_state |= RANGE_SELECTS;
  int a = s.range_anchor;
  for (int i = a < item ? a : item; i <= (a < item ? item : a); i++)
    set_flag(l, i, ROW_SELECTED, true, hook);
}

void follow_bar(ControlRecord *l, ControlDrawHook hook) {
  // Adding 0.5 rounds the bar's value. For value 2 with item 1 hidden, the visible items are 0, 2,
  // 3, so item 3 becomes the top. A value past the end leaves the last visible item. The list must
  // have a bar.
  int first = static_cast<int>(l->part->reals[0] + 0.5), top = 0;
  // The bar counts visible items: step over the hidden ones.
  for (int i = 0; i < count_of(l); i++) {
    if (l->items[i].flags & ROW_HIDDEN) continue;
    top = i;
    if (first-- == 0) break;
  }
  listbox_scroll_to(l, top, hook);
}

void start_drag(ControlRecord *l, int32_t v, ControlDrawHook hook) {
  ListBoxState &s = st(l);
  listbox_set_flags(l, LISTBOX_DRAGGING, 0);
  l->current_item = static_cast<int16_t>(drop_position(l, v));
  // During a reorder moving_end holds the drop gap, not the end of a range.
  s.moving_end = l->current_item;
  if (hook != nullptr) listbox_draw_drop_mark(l, s.moving_end, 1);
  s.drag_state = (s.drag_state & RANGE_SELECTS) | 1;
  s.drag_origin = -1;
  // Leaves the last selected item as the origin, or -1 if none is selected, in which case release
  // moves nothing.
  for (int i = 0; i < count_of(l); i++)
    if (l->items[i].flags & ROW_SELECTED) s.drag_origin = static_cast<int16_t>(i);
}

// The pointer outside the rows while tracking: scroll one item and extend.
void outside_rows(ControlRecord *l, int32_t v, int32_t h, ControlDrawHook hook) {
  ListBoxState &s = st(l);
  bool dragging = has(l, LISTBOX_DRAGGING);
  if (dragging && (s.drag_state & 0x7fff) == 1) {
    // The mark goes before the rows scroll under it. Phase 3 then tells listbox_motion not to hide
    // it again and to show it anew when the pointer returns.
    if (hook != nullptr) listbox_draw_drop_mark(l, s.moving_end, 0);
    s.drag_state = (s.drag_state & RANGE_SELECTS) | 3;
  }
  bool below = v > s.list_rect[2];
  // Scrolls only while the pointer is level with the list sideways, straight above or below it.
  if (h >= s.list_rect[1] && h <= s.list_rect[3]) {
    int top = l->tail[LISTBOX_TOP];
    if (below && listbox_last_shown(l) < count_of(l) - 1)
      listbox_scroll_to(l, listbox_next_visible(l, top + 1, 1), hook);
    else if (!below && v < s.list_rect[0] && top > 0)
      listbox_scroll_to(l, listbox_next_visible(l, top - 1, 0), hook);
  }
  if (has(l, LISTBOX_MULTIPLE) || dragging) {
    if (below && !dragging) {
      l->current_item = static_cast<int16_t>(listbox_last_shown(l));
      extend_range(l, hook);
    }
  } else {
    // A single selection is dropped while the pointer is outside; coming back selects the row
    // under it, and release calls listbox_ensure_selection.
    listbox_deselect_all(l, hook);
  }
}

}  // namespace

void listbox_press(ControlRecord *l, int32_t v, int32_t h, int modifiers, ControlDrawHook hook) {
  if (count_of(l) == 0) return;
  // The hit tests below use rectangles that the layout sets.
  listbox_layout(l);
  ListBoxState &s = st(l);
  if (l->part != nullptr && track_holds(l->part->content_rect, v, h)) {
    listbox_set_flags(l, LISTBOX_BAR_PRESSED, 0);
    scrollbar_press(l->part, v, h, modifiers, hook);
    return follow_bar(l, hook);
  }
  int item = row_at(l, v, h);
  if (item < 0) return;
  l->current_item = static_cast<int16_t>(item);
  // A press in the toggle column never selects; on a row without children it does nothing.
  if (listbox_toggle_hit(l, v, h)) {
    if (l->items[item].flags & ROW_HAS_CHILDREN) {
      set_flag(l, item, ROW_TOGGLE_PRESSED, true, hook);
      s.pressed_toggle = static_cast<int16_t>(item);
    }
    return;
  }
  // Set only after the bar and the toggle are ruled out, so motion and release can tell a row
  // gesture from those.
  listbox_set_flags(l, LISTBOX_TRACKING, 0);
  if (has(l, LISTBOX_REORDER) && (modifiers & MOD_CONTROL)) return start_drag(l, v, hook);
  press_rows(l, modifiers, hook);
}

void listbox_motion(ControlRecord *l, int32_t v, int32_t h, int modifiers, ControlDrawHook hook) {
  if (count_of(l) == 0) return;
  listbox_layout(l);
  ListBoxState &s = st(l);
  if (has(l, LISTBOX_BAR_PRESSED) && l->part != nullptr) {
    scrollbar_motion(l->part, v, h, modifiers, hook);
    return follow_bar(l, hook);
  }
  if (s.pressed_toggle >= 0) {
    int item = s.pressed_toggle;
    const int32_t *r = l->items[item].rect;
    // The toggle looks pressed only while the pointer is over it: the toggle rectangle and the
    // pressed row's own top and bottom must both hold the point.
    bool on = track_holds(s.toggle_rect, v, h) && v >= r[0] && v <= r[2];
    set_flag(l, item, ROW_TOGGLE_PRESSED, on, hook);
    return;
  }
  if (!has(l, LISTBOX_TRACKING)) return;
  if (!track_holds(s.list_rect, v, h)) return outside_rows(l, v, h, hook);
  // Repeated reports count only outside the rows, where each may scroll one item; that case has
  // already returned.
  if (modifiers & MOD_REPEAT) return;
  if (!has(l, LISTBOX_DRAGGING)) {
    int item = row_at(l, v, h);
    if (item < 0) return;
    l->current_item = static_cast<int16_t>(item);
    if (has(l, LISTBOX_MULTIPLE))
      extend_range(l, hook);
    else
      select_only(l, item, hook);
    return;
  }
  int to = drop_position(l, v);
  if (to == s.moving_end && (s.drag_state & 0x7fff) == 1) return;
  // The old mark must go first, as showing a new one overwrites its stored place.
  if (hook != nullptr && (s.drag_state & 0x7fff) == 1) listbox_draw_drop_mark(l, s.moving_end, 0);
  s.moving_end = static_cast<int16_t>(to);
  l->current_item = static_cast<int16_t>(to);
  if (hook != nullptr) listbox_draw_drop_mark(l, to, 1);
  s.drag_state = (s.drag_state & RANGE_SELECTS) | 1;
}

void listbox_release(ControlRecord *l, int32_t v, int32_t h, int modifiers, ControlDrawHook hook) {
  ListBoxState &s = st(l);
  if (has(l, LISTBOX_MULTIPLE))
    for (int i = 0; i < count_of(l); i++) {
      uint16_t &f = l->items[i].flags;
      if (!(f & ROW_RANGE_MARK)) continue;
      f &= static_cast<uint16_t>(~ROW_RANGE_MARK);
      // A row hidden within the range loses its mark without becoming selected.
      if (!(f & ROW_HIDDEN)) f |= ROW_SELECTED;
    }
  if (has(l, LISTBOX_BAR_PRESSED) && l->part != nullptr)
    scrollbar_release(l->part, v, h, modifiers, hook);
  if (s.pressed_toggle >= 0) {
    int item = s.pressed_toggle;
    s.pressed_toggle = -1;
    // Motion clears this flag when the pointer leaves the toggle, so letting go elsewhere changes
    // nothing.
    if (l->items[item].flags & ROW_TOGGLE_PRESSED) {
      l->items[item].flags &= static_cast<uint16_t>(~ROW_TOGGLE_PRESSED);
      // The collapsed state serves as the new expanded state, which flips the row.
      listbox_set_expanded(l, item, (l->items[item].flags & ROW_COLLAPSED) != 0, hook);
    }
  }
  if (has(l, LISTBOX_TRACKING)) {
    if (has(l, LISTBOX_DRAGGING)) {
      if (hook != nullptr && (s.drag_state & 0x7fff) == 1)
        listbox_draw_drop_mark(l, s.moving_end, 0);
      int from = s.drag_origin, to = s.moving_end;
      // Gaps from and from + 1 both touch the item itself: item 4 dropped at 4 or 5 would stay
      // put, so a single selection skips the move. Letting go outside the list cancels it.
      bool moves = track_holds(s.list_rect, v, h) && from >= 0 &&
                   (has(l, LISTBOX_MULTIPLE) || (to != from && to != from + 1));
      if (moves) {
        ctl_move_item(l, from, to);
        listbox_layout(l);
        if (hook != nullptr) hook(listbox_draw_rows, l);
      }
    }
    listbox_ensure_selection(l, l->current_item, hook);
  }
  listbox_set_flags(l, 0, LISTBOX_BAR_PRESSED | LISTBOX_TRACKING | LISTBOX_DRAGGING);
}
