// Drawing list rows: the text with its selection colours, in an outline
// the expander picture, the indent per level and the row's picture; the
// insertion mark shown while rows are dragged.
#include <cstring>

#include "data/messages.h"
#include "foundation/messages.h"
#include "graphics/colormap_plan.h"
#include "graphics/device.h"
#include "graphics/port_scroll.h"
#include "objects/control.h"
#include "objects/control_clip_impl.h"
#include "objects/control_draw_impl.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "objects/control_track.h"
#include "objects/listbox.h"
#include "sheet/picture_names.h"

namespace {

// Paints the rows of a list box from the rectangles that listbox_layout leaves in the items. The
// entry points for the current row, the whole list, a scrolled list and a full control draw run
// that layout first and then hand rows to listbox_draw_item, which works from left to right:
// expander, level indent, picture, label. Each part moves the start column on, and drawing stops
// once it passes the right edge. The drop mark is separate: its place is kept in file-wide state,
// so there is one mark at a time and it must be hidden before another is shown.
constexpr int32_t EXPANDER_GAP_TWIPS = 40, EXPANDER_TWIPS = 220, AFTER_COLUMN_TWIPS = 80;
constexpr int32_t DEFAULT_PICTURE_TWIPS = 320, LABEL_INSET_TWIPS = 60;
// Leading tabs of a row's text indent it (the help window's contents list
// its topics so, a tab per level): the fonts have no picture for a tab.
constexpr int32_t TAB_INDENT_TWIPS = 240;
// Cannot meet a real placement, since the caller masks the alignment to 0 to 3.
constexpr int OWN_PLACEMENT = -1;

// The mark's last place, for all lists.
int32_t mark_line[4];
bool mark_shown = false;

// The expander's picture and mask messages by collapsed and alternate.
constexpr int EXPANDERS[2][2][2] = {{{541, 549}, {551, 553}}, {{540, 548}, {550, 552}}};

int32_t px(int32_t twips) { return track_px(twips, false); }
// A range mark looks the same as a selection, so listbox_release can turn marks into selections
// without redrawing the rows.
bool lit(uint16_t f) { return (f & (ROW_SELECTED | ROW_RANGE_MARK)) != 0; }
int count_of(const ControlRecord *l) { return l->tail[0]; }

// Edges are inclusive: left equal to right still paints one column, and only left beyond right is
// empty.
void fill(ColorSpec colour, ColorSpec background, int32_t top, int32_t left, int32_t bottom,
          int32_t right) {
  if (left > right) return;
  dev_ops->set_fill(colour, background);
  dev_ops->rect(top, left, bottom, right, 1, 0);
}

void list_fill(const ControlRecord *l, int32_t top, int32_t left, int32_t bottom, int32_t right) {
  fill(l->frame_style.fill, l->frame_style.fill_background, top, left, bottom, right);
}

// Placement OWN_PLACEMENT keeps the pictures' own.
void draw_named(const LenString *name, const LenString *mask_name, int placement, int32_t top,
                int32_t left, int32_t bottom, int32_t right) {
  // All the early returns come before the clip is pushed, so push and pop stay paired. A missing
  // picture draws nothing; a missing mask is passed on as null.
  if (name == nullptr || dev_ops->picture == nullptr || left > right) return;
  PictRecord *picture = picture_find(name);
  if (picture == nullptr) return;
  PictRecord *mask = mask_name != nullptr ? picture_find(mask_name) : nullptr;
  const int32_t box[4] = {top, left, bottom, right};
  ctl_clip_push(box);
  if (placement == OWN_PLACEMENT)
    dev_ops->picture(picture, mask, top, left, bottom, right);
  else
    ctl_draw_placed_picture(picture, mask, static_cast<uint16_t>(placement), box);
  ctl_clip_pop();
}

void draw_expander(const ControlTextItem &item, int32_t top, int32_t left, int32_t bottom,
                   int32_t right) {
  if (!(item.flags & ROW_HAS_CHILDREN)) return;
  // The first index is collapsed, the second the 0x0008 bit: a collapsed row without that bit
  // takes {540, 548}. The names must be ones listbox_register_pictures has registered, or
  // draw_named finds no picture.
  const int *pair = EXPANDERS[(item.flags & ROW_COLLAPSED) ? 1 : 0][(item.flags & 0x0008) ? 1 : 0];
  LenString name[256], mask[256];
  c_to_pstr(msg_cstr(pair[0]), name);
  c_to_pstr(msg_cstr(pair[1]), mask);
  draw_named(name, mask, OWN_PLACEMENT, top, left, bottom, right);
}

// The text and fill colours of a row.
void row_colours(const ControlRecord *l, bool is_lit, ColorSpec *text, ColorSpec fills[2]) {
  // The font colour is copied as raw bytes and its pattern forced to solid, because it may become
  // the row's fill as well as its text colour.
  ColorSpec font{};
  std::memcpy(&font, l->text_font.color, sizeof font);
  font.flag = PATTERN_SOLID;
  fills[0] = l->frame_style.fill;
  fills[1] = l->frame_style.fill_background;
  *text = font;
  if (!is_lit) return;
  // A lit row swaps colours: the fill becomes the font colour and the text takes the colour the
  // list shows behind it, which is the foreground for a solid fill and the background for an empty
  // one.
  switch (l->frame_style.fill.flag) {
    case PATTERN_SOLID:
      *text = l->frame_style.fill;
      fills[0] = fills[1] = font;
      break;
    case PATTERN_EMPTY:
      *text = l->frame_style.fill_background;
      fills[0] = fills[1] = font;
      break;
    // Any other pattern has no single colour to swap with, so the fill stays and only the text
    // changes.
    default:
      *text = ui_colors.select_foreground.color;
      break;
  }
}

void draw_label(const ControlRecord *l, const ControlTextItem &item, const ColorSpec &text,
                int32_t top, int32_t left, int32_t bottom, int32_t right) {
  if (right - left <= px(LABEL_INSET_TWIPS) || item.text == nullptr) return;
  int32_t ascent = dev_ops->font_ascent != nullptr ? dev_ops->font_ascent() : 0;
  int32_t line = dev_ops->font_height != nullptr ? dev_ops->font_height() : 0;
  int32_t height = bottom - top + 1;
  // Centres the line in the row. With top 100, bottom 119, line height 14 and ascent 11 the
  // baseline is 100 + 10 + 11 - 7 = 114. A line taller than the row is set from the top instead,
  // so that its lower part is what the clip cuts.
  int32_t base = line <= height ? top + height / 2 + ascent - line / 2 : top + ascent - 1;
  FontRequest request{};
  request.text_color = text;
  request.size = l->text_font.size;
  request.style = l->text_font.style_bits;
  request.name = l->text_font.font_name;
  if (dev_ops->set_font != nullptr) dev_ops->set_font(&request);
  const int32_t box[4] = {top, left, bottom, right};
  int tabs = 0;
  while (tabs < item.text[0] && item.text[1 + tabs] == '\t') tabs++;
  LenString shown[PSTR_MAX_LEN + 2];
  // The first element holds the length. A text of 10 with 3 leading tabs is copied as 7 and drawn
  // 60 + 3 * 240 = 780 twips in.
  shown[0] = LenString(item.text[0] - tabs);
  std::memcpy(shown + 1, item.text + 1 + tabs, shown[0]);
  ctl_clip_push(box);
  if (dev_ops->pstring_at != nullptr)
    dev_ops->pstring_at(base, left + px(LABEL_INSET_TWIPS + tabs * TAB_INDENT_TWIPS), shown);
  ctl_clip_pop();
}

}  // namespace

void listbox_draw_item(ControlRecord *l, int index, int32_t top, int32_t left, int32_t bottom,
                       int32_t right, int erase) {
  // The index may be out of range or the row hidden; both draw nothing. Without the erase
  // argument, the background and, unless LISTBOX_PICTURE_ROWS is set, the picture are left as they
  // are on screen.
  if (dev_ops == nullptr || dev_ops->rect == nullptr || dev_ops->set_fill == nullptr) return;
  if (index < 0 || index >= count_of(l)) return;
  const ControlTextItem &item = l->items[index];
  if (item.flags & ROW_HIDDEN) return;
  uint16_t flags = listbox_flags(l);
  bool rows = (flags & LISTBOX_COLUMNS) != 0, pictures_always = (flags & LISTBOX_PICTURE_ROWS) != 0;
  int32_t start = left;
  if (rows) {
    if (erase) list_fill(l, top, left, bottom, right);
    if (!(flags & LISTBOX_NO_TOGGLES)) {
      int32_t column = left + px(EXPANDER_GAP_TWIPS);
      int32_t end = column + px(EXPANDER_TWIPS);
      draw_expander(item, top, column, bottom, end < right ? end : right);
      // In twips the outline columns add up to 40 + 220 + 80 = 340 before the indent. At level 0 a
      // default picture then brings the label box to 340 + 320 + 80 = 740, and its inset puts the
      // text at 800.
      start = end + px(AFTER_COLUMN_TWIPS);
    }
  }
  ColorSpec text, fills[2];
  row_colours(l, lit(item.flags), &text, fills);
  if (rows) {
    int32_t indent = track_px(l->listbox.level_indent * item.level, false);
    // An indent that reaches the right edge gives right + 1, which skips the picture and ends the
    // row at the check below.
    start = start + indent < right ? start + indent : right + 1;
    if (!(flags & LISTBOX_NO_PICTURES) && start <= right) {
      int32_t width = px(l->listbox.icon_width > 0 ? l->listbox.icon_width : DEFAULT_PICTURE_TWIPS);
      int32_t end = start + width < right ? start + width : right;
      // Here the row colour also lies behind the picture, so it must be painted first and the
      // picture drawn again each time.
      if (pictures_always) fill(fills[0], fills[1], top, start, bottom, right);
      if (erase || pictures_always)
        draw_named(item.second_text, item.third_text, l->alignment & 3, top, start, bottom, end);
      start = end + px(AFTER_COLUMN_TWIPS);
    }
  }
  if (start > right) return;
  // Otherwise the row colour begins after the picture, which keeps the list's own background.
  if (!pictures_always) fill(fills[0], fills[1], top, start, bottom, right);
  draw_label(l, item, text, top, start, bottom, right);
  if (lit(item.flags) && l->active_state) ctl_draw_focus_frame(l, top, start, bottom, right, 1);
}

// An index past the last shown row puts the mark on that row's bottom edge; any other index uses
// the row's top edge.
void listbox_draw_drop_mark(ControlRecord *l, int index, int show) {
  if (dev_ops == nullptr || dev_ops->rect == nullptr || dev_ops->set_pen == nullptr) return;
  if (!show) {
    if (!mark_shown) return;
    // Hiding ignores the index and paints over the stored line in the list's fill colours, so it
    // works after rows have moved but needs the same list that showed the mark.
    dev_ops->set_pen(l->frame_style.fill, l->frame_style.fill_background, 1);
    dev_ops->rect(mark_line[0], mark_line[1], mark_line[2], mark_line[3], 0, 1);
    mark_shown = false;
    return;
  }
  int last = listbox_last_shown(l);
  int row = index > last ? last : index;
  if (row < 0 || row >= count_of(l)) return;
  const int32_t *r = l->items[row].rect;
  int32_t v = index > last ? r[2] : r[0];
  track_set_rect(mark_line, v, r[1], v, r[3] - 1);
  ColorSpec pen{};
  std::memcpy(&pen, l->text_font.color, sizeof pen);
  pen.flag = PATTERN_SOLID;
  dev_ops->set_pen(pen, pen, 1);
  dev_ops->rect(mark_line[0], mark_line[1], mark_line[2], mark_line[3], 0, 1);
  mark_shown = true;
}

int listbox_draw_current(ControlRecord *l, const int32_t *) {
  listbox_layout(l);
  // The row to draw arrives through current_item; redraw in the input code sets it briefly for
  // this purpose.
  int item = l->current_item;
  if (item < l->tail[LISTBOX_TOP] || item > listbox_last_shown(l) || item >= count_of(l)) return 0;
  const int32_t *r = l->items[item].rect;
  listbox_draw_item(l, item, r[0], r[1], r[2], r[3], 1);
  return 0;
}

int listbox_draw_rows(ControlRecord *l, const int32_t *) {
  listbox_layout(l);
  const int32_t *area = l->listbox.list_rect;
  if (dev_ops != nullptr && dev_ops->rect != nullptr && dev_ops->set_fill != nullptr)
    list_fill(l, area[0], area[1], area[2], area[3]);
  int last = listbox_last_shown(l);
  for (int i = l->tail[LISTBOX_TOP]; i <= last && i < count_of(l); i++) {
    const int32_t *r = l->items[i].rect;
    listbox_draw_item(l, i, r[0], r[1], r[2], r[3], 1);
  }
  return 0;
}

// After the top row changed: the rows that stay are copied, the rest drawn.
int listbox_scroll_rows(ControlRecord *l, const int32_t *rect) {
  // Must be read before the layout call; it is the old top row that the new one is compared with.
  int before = l->list_block.words[0];
  listbox_layout(l);
  int after = l->tail[LISTBOX_TOP];
  int shift = 0;
  // Hidden rows take no space and are not counted: from top 2 to top 5 with row 3 hidden the shift
  // is 2.
  for (int i = before < after ? before : after; i < (before < after ? after : before); i++)
    shift += (l->items[i].flags & ROW_HIDDEN) ? 0 : 1;
  const ListBoxState &s = l->listbox;
  // When no old row stays in view there is nothing to copy.
  if (shift >= s.rows_shown || dev_ops == nullptr) return listbox_draw_rows(l, rect);
  int32_t by = shift * s.row_pixels * (after > before ? -1 : 1);
  const int32_t *a = s.list_rect;
  // Moving down by 3 rows of 16 pixels gives by = -48: the source starts 48 below the list's top
  // and lands on it. Moving up, the source ends short of the bottom by the same amount.
  int32_t from_top = by < 0 ? a[0] - by : a[0], from_bottom = by < 0 ? a[2] : a[2] - by;
  port_scroll_rect(from_top, a[1], from_bottom, a[3], from_top + by, a[1], from_bottom + by, a[3]);
  int last = listbox_last_shown(l), row = 0;
  for (int i = after; i <= last && i < count_of(l); i++) {
    if (l->items[i].flags & ROW_HIDDEN) continue;
    // With 10 rows shown and a shift of 3, the rows at places 7 to 9 are drawn after moving down
    // and 0 to 2 after moving up. Places count visible rows, not item indexes.
    bool uncovered = by < 0 ? row >= s.rows_shown - shift : row < shift;
    const int32_t *r = l->items[i].rect;
    if (uncovered) listbox_draw_item(l, i, r[0], r[1], r[2], r[3], 1);
    row++;
  }
  return 0;
}

void listbox_draw(ControlRecord *l) {
  // A pending outline change is worked out before the layout, which places the rows.
  if (listbox_flags(l) & LISTBOX_RECOMPUTE) listbox_recompute_outline(l, nullptr);
  listbox_layout(l);
  int last = listbox_last_shown(l);
  for (int i = l->tail[LISTBOX_TOP]; i <= last && i < count_of(l); i++) {
    const int32_t *r = l->items[i].rect;
    listbox_draw_item(l, i, r[0], r[1], r[2], r[3], 1);
  }
  if (l->part != nullptr) ctl_draw(l->part, nullptr);
}
