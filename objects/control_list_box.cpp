// List boxes: their rows and scrolling, selection and outline.
#include "foundation/precondition.h"
#include "graphics/device.h"
#include "graphics/units.h"
#include "objects/control.h"
#include "objects/control_draw_impl.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "objects/control_track.h"
#include "objects/listbox.h"
#include "objects/scrollbar.h"

namespace {

// Keeps a list box's rows, scroll bar and selection in step with its rectangle and items.
// listbox_layout is the centre: it measures a row, counts the rows that fit and the visible items,
// limits the top item, then updates the bar and stacks the item rectangles, each step using what
// the earlier ones stored. Selection changes edit item flags and redraw through the hook passed
// in. Outline changes work out the hidden rows first and then lay out again. The top item lives in
// the tail, with a copy in the list block for scrolling.
constexpr int32_t OUTLINE_ROW_TWIPS = 320;
constexpr int32_t BAR_WIDTH_TWIPS = 280;
// Together 340 twips: the width of the strip at the left of the rows that listbox_layout stores as
// toggle_rect.
constexpr int32_t TOGGLE_PARTS_TWIPS[3] = {40, 220, 80};

int count_of(const ControlRecord *l) { return l->tail[0]; }
bool hidden(const ControlRecord *l, int i) { return (l->items[i].flags & ROW_HIDDEN) != 0; }
bool selected(const ControlRecord *l, int i) {
  return (l->items[i].flags & (ROW_SELECTED | ROW_RANGE_MARK)) != 0;
}
bool outline(const ControlRecord *l) { return (listbox_flags(l) & LISTBOX_COLUMNS) != 0; }
bool multiple(const ControlRecord *l) { return (listbox_flags(l) & LISTBOX_MULTIPLE) != 0; }
bool may_be_empty(const ControlRecord *l) { return (l->flags & 0x80) != 0; }

// The drawing operation receives only the control, so the item to draw is passed through
// current_item, which is put back afterwards.
void redraw_item(ControlRecord *l, int item, ControlDrawHook hook) {
  if (hook == nullptr) return;
  int16_t kept = l->current_item;
  l->current_item = static_cast<int16_t>(item);
  hook(listbox_draw_current, l);
  l->current_item = kept;
}

// Redraws only when the flags really change. Switching off also drops the range mark; switching on
// leaves it alone.
void set_selected(ControlRecord *l, int item, bool on, ControlDrawHook hook) {
  uint16_t &f = l->items[item].flags;
  uint16_t before = f;
  f = on ? (f | ROW_SELECTED) : static_cast<uint16_t>(f & ~(ROW_SELECTED | ROW_RANGE_MARK));
  if (f != before) redraw_item(l, item, hook);
}

// The end of the item's subtree (one past its last descendant).
int subtree_end(const ControlRecord *l, int item) {
  // Descendants are the following items with a deeper level. With levels 0, 1, 2, 1, 0 the subtree
  // of item 0 ends at 4.
  int n = count_of(l), level = l->items[item].level, i = item + 1;
  while (i < n && l->items[i].level > level) i++;
  return i;
}

void place_bar(ControlRecord *l, int32_t *rows_right) {
  ControlRecord *bar = l->part;
  const int32_t *b = l->content_rect;
  bar->frame_style.fill_background.flag = l->frame_style.fill_background.flag;
  Rect in{};
  if (dev_ops != nullptr && dev_ops->border_insets != nullptr)
    dev_ops->border_insets(&bar->frame_style, &in);
  int32_t right = b[3] + in.right;
  // The bar is made larger than the list's content by its own border insets, so its inside lines
  // up with the rows. The insets stay zero when the device supplies none.
  ctl_set_bounds(bar, b[0] - in.top, right - track_px(BAR_WIDTH_TWIPS, false), b[2] + in.bottom,
                 right);
  *rows_right = bar->content_rect[1] - in.right - zoom_scale(5);
}

void update_bar(ControlRecord *l, bool moved) {
  ControlRecord *bar = l->part;
  if (bar == nullptr) return;
  ListBoxState &s = l->listbox;
  // The bar's value follows the top item only when the caller says it moved; otherwise it is just
  // held within the new maximum below.
  if (moved) bar->reals[0] = l->tail[LISTBOX_TOP];
  bar->reals[4] = s.rows_shown > 1 ? s.rows_shown - 1 : 1;
  // With 30 visible items and 8 rows shown the maximum is 22, and the page step above is 7, which
  // keeps one row in view.
  int maximum = s.visible_items - s.rows_shown;
  bar->reals[1] = 0;
  bar->reals[2] = maximum > 0 ? maximum : 0;
  bar->reals[5] = bar->reals[2];
  if (bar->reals[0] > bar->reals[2]) bar->reals[0] = bar->reals[2];
}

// Rows from the top item on; hidden items take the next row's place and
// items not shown no place at all.
void stack_rows(ControlRecord *l) {
  ListBoxState &s = l->listbox;
  int n = count_of(l), last = listbox_last_shown(l), first = l->tail[LISTBOX_TOP];
  int32_t top = s.list_rect[0];
  for (int i = 0; i < n; i++) {
    int32_t *r = l->items[i].rect;
    if (i < first || i > last) {
      // An empty rectangle, its bottom and right before its top and left, takes the item out of
      // view.
      track_set_rect(r, 0, 0, -1, -1);
      continue;
    }
    // The bottom is inclusive: with 16 pixel rows, one from 100 ends at 115 and the next starts at
    // 116. A hidden item gets a rectangle too, but does not move top on.
    track_set_rect(r, top, s.list_rect[1], top + s.row_pixels - 1, s.list_rect[3]);
    if (!hidden(l, i)) top += s.row_pixels;
  }
}

}  // namespace

uint16_t listbox_flags(const ControlRecord *list) {
  return static_cast<uint16_t>(list->tail[LISTBOX_FLAGS]);
}

void listbox_set_flags(ControlRecord *list, uint16_t set, uint16_t clear) {
  uint16_t f = static_cast<uint16_t>((listbox_flags(list) | set) & ~clear);
  list->tail[LISTBOX_FLAGS] = static_cast<int16_t>(f);
}

int32_t listbox_row_height(const ControlRecord *list) {
  // A row height set by command counts only in an outline; a plain list takes the font's height.
  if (outline(list) && list->listbox.row_height > 0)
    return track_px(list->listbox.row_height, true);
  // The rows are drawn in the list's font, whatever font was current.
  ctl_select_font(list->text_font);
  int32_t line = dev_ops != nullptr && dev_ops->font_height != nullptr ? dev_ops->font_height() : 0;
  // Stands in when the device gives no usable font height.
  if (line <= 0) line = track_px(240, true);
  if (outline(list) && !(listbox_flags(list) & LISTBOX_NO_PICTURES)) {
    int32_t least = track_px(OUTLINE_ROW_TWIPS, true);
    if (line < least) line = least;
  }
  return line;
}

int listbox_next_visible(const ControlRecord *list, int item, int forward) {
  int n = count_of(list);
  if (n <= 0) return 0;
  if (item < 0) item = 0;
  if (item >= n) item = n - 1;
  // Searches from the item in the wanted direction, then the other way from its neighbour. The
  // result is 0 when every item is hidden or there are none, so callers can't tell that from a
  // real item 0.
  int step = forward ? 1 : -1;
  for (int i = item; i >= 0 && i < n; i += step)
    if (!hidden(list, i)) return i;
  for (int i = item - step; i >= 0 && i < n; i -= step)
    if (!hidden(list, i)) return i;
  return 0;
}

int listbox_last_shown(const ControlRecord *list) {
  // Hidden items use up no row. The top item itself is the answer when no row can be counted.
  int n = count_of(list), rows = list->listbox.rows_shown, last = list->tail[LISTBOX_TOP];
  for (int i = list->tail[LISTBOX_TOP]; i < n && rows > 0; i++) {
    if (hidden(list, i)) continue;
    last = i;
    rows--;
  }
  return last;
}

void listbox_set_first(ControlRecord *list, int item) {
  int n = count_of(list);
  if (n <= 0) {
    list->tail[LISTBOX_TOP] = 0;
    return;
  }
  int first = listbox_next_visible(list, item, 1);
  // The lowest top that still fills every row: the last rows_shown
  // visible items (0 when there are fewer).
  int limit = 0, rows = list->listbox.rows_shown;
  // With 10 visible items and 4 rows this stops at item 6, so a request for item 9 puts 6 on top
  // and the last row is filled.
  for (int i = n - 1; i >= 0 && rows > 0; i--) {
    if (hidden(list, i)) continue;
    limit = i;
    if (--rows == 0) break;
  }
  // Rows left over mean that all visible items fit; the top is then the first visible one, as item
  // 0 may be hidden.
  if (rows > 0) limit = listbox_next_visible(list, 0, 1);
  list->tail[LISTBOX_TOP] = static_cast<int16_t>(first > limit ? limit : first);
}

void listbox_layout(ControlRecord *list) {
  PRECONDITION(list != nullptr);
  ListBoxState &s = list->listbox;
  const int32_t *b = list->content_rect;
  s.row_pixels = listbox_row_height(list);
  // Keeps the division below from dividing by zero.
  if (s.row_pixels <= 0) s.row_pixels = 1;
  int32_t right = b[3];
  if (list->part != nullptr) place_bar(list, &right);
  int n = count_of(list);
  // The bottom edge is inclusive, hence the + 1: from 0 to 99 with 16 pixel rows gives 6 whole
  // rows.
  int rows = (b[2] - b[0] + 1) / s.row_pixels;
  if (rows > n) rows = n;
  // A box lower than one row still shows one, so a list with items has something to scroll and
  // draw.
  if (rows == 0 && n > 0) rows = 1;
  s.rows_shown = static_cast<int16_t>(rows);
  int visible = 0;
  for (int i = 0; i < n; i++) visible += hidden(list, i) ? 0 : 1;
  s.visible_items = static_cast<int16_t>(visible);
  int16_t before = list->tail[LISTBOX_TOP];
  // The old top may be out of range after a change of size or of hidden items. This needs
  // rows_shown, and stack_rows below needs the top it settles.
  listbox_set_first(list, before);
  update_bar(list, list->tail[LISTBOX_TOP] != before);
  if (list->part != nullptr) scrollbar_layout(list->part);
  // Ends at the last whole row, not at the box's bottom edge: 6 rows of 16 pixels from 0 end at
  // 95.
  track_set_rect(s.list_rect, b[0], b[1], b[0] - 1 + rows * s.row_pixels, right);
  stack_rows(list);
  int32_t toggles = 0;
  for (int32_t part : TOGGLE_PARTS_TWIPS) toggles += track_px(part, false);
  track_set_rect(s.toggle_rect, s.list_rect[0], s.list_rect[1], s.list_rect[2],
                 s.list_rect[1] + toggles);
  list->list_block.words[0] = list->tail[LISTBOX_TOP];
  list->list_block.words[1] = s.rows_shown;
  list->list_block.row_height = s.row_pixels;
}

int listbox_first_visible(const ControlRecord *list) { return list->tail[LISTBOX_TOP]; }

int listbox_visible_rows(const ControlRecord *list) { return list->listbox.rows_shown; }

void listbox_scroll_to(ControlRecord *list, int item, ControlDrawHook hook) {
  int16_t before = list->tail[LISTBOX_TOP];
  listbox_set_first(list, item);
  // An unmoved top costs no layout and no drawing.
  if (list->tail[LISTBOX_TOP] == before) return;
  // The rows scroll from the top the list block still remembers.
  listbox_layout(list);
  // listbox_layout has just stored the new top here, so the old one must be put back after it and
  // before the hook runs.
  list->list_block.words[0] = before;
  // The layout found the top already changed and so took it as unmoved; without this call the bar
  // would keep its old value.
  update_bar(list, true);
  if (hook != nullptr) hook(listbox_scroll_rows, list);
}

void listbox_set_first_visible(ControlRecord *list, int row, ControlDrawHook hook) {
  listbox_scroll_to(list, row, hook);
}

void listbox_deselect_all(ControlRecord *list, ControlDrawHook hook) {
  bool any = false;
  for (int i = 0; i < count_of(list); i++) {
    if (!(list->items[i].flags & (ROW_SELECTED | ROW_RANGE_MARK))) continue;
    set_selected(list, i, false, hook);
    any = true;
    // Single selection has at most one row to clear, so the search ends there.
    if (!multiple(list)) break;
  }
  if (any) return;
  // Nothing was selected, so no row has been redrawn yet: the row with the focus is redrawn
  // instead, or the top row when none is recorded.
  int focus = list->listbox.empty_focus >= 0 ? list->listbox.empty_focus : list->tail[LISTBOX_TOP];
  if (focus < count_of(list)) redraw_item(list, focus, hook);
}

void listbox_ensure_selection(ControlRecord *list, int item, ControlDrawHook hook) {
  // Flag 0x80: the selection may be empty.
  if (may_be_empty(list) || item < 0 || item >= count_of(list)) return;
  for (int i = 0; i < count_of(list); i++)
    if (selected(list, i)) return;
  set_selected(list, item, true, hook);
}

void list_select_item(ControlRecord *list, int item, ControlDrawHook hook, int mode) {
  if (item < 0 || item >= count_of(list)) return;
  switch (mode) {
    case 0:
      set_selected(list, item, false, hook);
      // Deselecting the last selected row selects row 0 instead, unless the list may be empty. Row
      // 0 itself can come straight back this way.
      listbox_ensure_selection(list, 0, hook);
      return;
    case 1:
      // Multiple selection adds to the chosen rows; single selection replaces them.
      if (!multiple(list)) listbox_deselect_all(list, hook);
      set_selected(list, item, true, hook);
      return;
    case 2:
      listbox_deselect_all(list, hook);
      set_selected(list, item, true, hook);
      listbox_scroll_to(list, item, hook);
      return;
    default:
      listbox_scroll_to(list, item, hook);
      return;
  }
}

void listbox_recompute_outline(ControlRecord *list, ControlDrawHook hook) {
  int n = count_of(list);
  int hide_until = -1;  // items before this index are inside a collapsed parent
  for (int i = 0; i < n; i++) {
    ControlTextItem &item = list->items[i];
    // The flag is refreshed for hidden rows as well, before the test below skips them.
    bool children = i + 1 < n && list->items[i + 1].level > item.level;
    item.flags = children ? (item.flags | ROW_HAS_CHILDREN)
                          : static_cast<uint16_t>(item.flags & ~ROW_HAS_CHILDREN);
    if (i < hide_until) {
      item.flags |= ROW_HIDDEN;
      continue;
    }
    item.flags &= static_cast<uint16_t>(~ROW_HIDDEN);
    // With levels 0, 1, 1, 0 and item 0 collapsed, hide_until becomes 3: items 1 and 2 are hidden
    // and 3 is shown. Hidden parents keep their own collapsed flag and show it again once the
    // outer one opens.
    if (children && (item.flags & ROW_COLLAPSED)) hide_until = subtree_end(list, i);
  }
  listbox_set_flags(list, 0, LISTBOX_RECOMPUTE);
  listbox_layout(list);
  if (hook != nullptr) hook(listbox_draw_rows, list);
}

void listbox_set_expanded(ControlRecord *list, int item, int expand, ControlDrawHook hook) {
  if (item < 0 || item >= count_of(list)) return;
  uint16_t &f = list->items[item].flags;
  f = expand ? static_cast<uint16_t>(f & ~ROW_COLLAPSED) : (f | ROW_COLLAPSED);
  listbox_recompute_outline(list, hook);
}

int listbox_toggle_hit(ControlRecord *list, int32_t v, int32_t h) {
  if (!outline(list) || (listbox_flags(list) & LISTBOX_NO_TOGGLES) || count_of(list) == 0) return 0;
  // Brings toggle_rect up to date first. The strip covers all shown rows, so the answer does not
  // tell which row was hit.
  listbox_layout(list);
  return track_holds(list->listbox.toggle_rect, v, h) ? 1 : 0;
}

int listbox_attach_scroll_bar(ControlRecord *list, int16_t *out, int attach) {
  bool has = list->part != nullptr;
  // Already in the wanted state: this is the one case that writes to out.
  if ((attach != 0) == has) {
    if (out != nullptr) *out = 0;
    return 1;
  }
  if (!attach) {
    ctl_destroy(nullptr, &list->part);
    listbox_set_flags(list, 0, LISTBOX_HAS_BAR);
    return 1;
  }
  ControlRecord *bar = create_scroll_bar(nullptr);
  if (bar == nullptr) return 0;
  // The page step counts the rows shown: the thumb stays in proportion.
  bar->tail_byte |= SCROLLBAR_LIST_PAGE;
  bar->reals[0] = list->tail[LISTBOX_TOP];
  bar->reals[3] = bar->reals[4] = 1;
  // Provisional range: the next listbox_layout replaces the page step and both maximum values
  // through update_bar.
  bar->reals[2] = bar->reals[5] = list->listbox.visible_items;
  list->part = bar;
  listbox_set_flags(list, LISTBOX_HAS_BAR, 0);
  return 1;
}

void listbox_free(ControlRecord *list) {
  ctl_clear_items(list);
  ctl_destroy(nullptr, &list->part);
}
