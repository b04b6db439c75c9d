// The line-width picker (type 13): one row per width with its size in
// points and a sample line, the chosen row framed; or, in the variant
// form, one box with the current size and a sample line that pops the
// widths up as a menu ending in an entry for any other width.
#include <cstdint>

#include "data/messages.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "graphics/device.h"
#include "objects/control_items_impl.h"
#include "objects/control_ops.h"
#include "objects/control_pickers.h"
#include "objects/control_pickers_impl.h"
#include "sheet/user_hooks.h"

namespace {

// The tail: colour words 0 and 1 (sample lines), then these 16-bit fields.
enum { SELECTED = 0, PATTERN = 1, COUNT = 2, CUSTOM = 3 };
constexpr int LINE_COLOUR = 0, LINE_SECOND_COLOUR = 1;
constexpr int32_t MARGIN_TWIPS = 160;
constexpr int32_t VARIANT_MARGIN_TWIPS = 80;
constexpr int ALIGN_RIGHT_MIDDLE = 0x22, ALIGN_LEFT_MIDDLE = 0x20;

bool variant(const ControlRecord *c) { return (c->flags & CONTROL_VARIANT) != 0; }
int count_of(const ControlRecord *c) { return c->widths != nullptr ? c->tail[COUNT] : 0; }
int16_t &selected(ControlRecord *c) { return c->tail[SELECTED]; }
// The entry the pointer or the menu chose, and the one a press falls back to.
int32_t &new_entry(ControlRecord *c) { return picker_hot(c); }
int32_t &fallback(ControlRecord *c) { return picker_at_press(c); }

bool valid_entry(const ControlRecord *c, int entry) { return entry >= 0 && entry < count_of(c); }

// "%.2f " of the width in points.
void width_label(int32_t twips, LenString out[PSTR_MAX_LEN + 2]) {
  char text[PSTR_MAX_LEN + 1];
  format_text(text, sizeof text, "%.2f ", twips / 20.0);
  c_to_pstr(text, out);
}

void select_sample_pen(const ControlRecord *c, int32_t width_twips) {
  if (dev_ops->set_pen == nullptr) return;
  const auto pattern = static_cast<uint8_t>(c->tail[PATTERN] & 0xff);
  dev_ops->set_pen(color_spec(picker_word(c, LINE_COLOUR) & COLOUR_RGB_MASK, pattern),
                   color_spec(picker_word(c, LINE_SECOND_COLOUR) & COLOUR_RGB_MASK, PATTERN_SOLID),
                   width_twips);
}

// A horizontal sample line centred on v, each end inset by half its width;
// nothing when no length is left.
void sample_line(int32_t v, int32_t from, int32_t to, int32_t pixels) {
  from += pixels / 2;
  to -= pixels / 2;
  if (to < from || dev_ops->hv_line == nullptr) return;
  dev_ops->hv_line(v - pixels / 2, from, v - pixels / 2 + pixels - 1, to, 0);
}

void frame_row(ControlRecord *c, int entry, int erase) {
  if (valid_entry(c, entry)) picker_frame_rect(c, c->widths[entry].rect, erase);
}

int redraw_selection(ControlRecord *c, const int32_t *) {
  sizepicker_layout(c);
  frame_row(c, selected(c), 1);
  frame_row(c, new_entry(c), 0);
  return 0;
}

int redraw_whole(ControlRecord *c, const int32_t *) {
  ctl_draw(c, nullptr);
  return 0;
}

void draw_rows(ControlRecord *c) {
  LenString label[PSTR_MAX_LEN + 2];
  int32_t widest = 0;
  for (int i = 0; i < count_of(c); i++) {
    width_label(c->widths[i].width, label);
    const int32_t w = ctl_text_width(label);
    if (w > widest) widest = w;
  }
  for (int i = 0; i < count_of(c); i++) {
    const ControlWidthItem &e = c->widths[i];
    const int32_t v = (e.rect[0] + e.rect[2]) / 2, h = e.rect[1] + widest + 2;
    width_label(e.width, label);
    if (dev_ops->text_aligned != nullptr) dev_ops->text_aligned(v, h, label, ALIGN_RIGHT_MIDDLE);
    select_sample_pen(c, e.width);
    sample_line(v, h, e.rect[3], e.pixels);
  }
  frame_row(c, selected(c), 0);
}

// The width the variant's box shows, 0 when none is chosen.
int32_t shown_width(ControlRecord *c) {
  if (valid_entry(c, selected(c))) return c->widths[selected(c)].width;
  return selected(c) == count_of(c) && c->tail[CUSTOM] > 0 ? c->tail[CUSTOM] : 0;
}

void shown_text(ControlRecord *c, LenString out[PSTR_MAX_LEN + 2]) {
  if (valid_entry(c, selected(c)))
    width_label(c->widths[selected(c)].width, out);
  else if (selected(c) == count_of(c) && c->tail[CUSTOM] > 0)
    msg_copy_pstr(MSG_CUSTOM_WIDTH, out);
  else
    picker_no_value_name(out);
}

void draw_box(ControlRecord *c) {
  const int32_t *b = c->content_rect;
  if (dev_ops->push_clip != nullptr) dev_ops->push_clip();
  if (dev_ops->clip_rect != nullptr) dev_ops->clip_rect(b[0], b[1], b[2], b[3]);
  picker_select_fill(c);
  picker_shape(c, b, 0);
  const int32_t margin = ctl_px(VARIANT_MARGIN_TWIPS), v = (b[0] + b[2]) / 2;
  int32_t from = b[1] + margin;
  LenString text[PSTR_MAX_LEN + 2];
  if (ctl_text_width(msg_lookup(MSG_CUSTOM_WIDTH)) + 4 * margin <= b[3] - b[1]) {
    shown_text(c, text);
    if (dev_ops->text_aligned != nullptr) dev_ops->text_aligned(v, from, text, ALIGN_LEFT_MIDDLE);
    from += ctl_text_width(text) + margin;
  }
  int32_t width = shown_width(c);
  if (width > 0) {
    // The line stays inside the box: at most half its height.
    const int32_t room = (b[2] - b[0]) / 2 > 1 ? (b[2] - b[0]) / 2 : 1;
    int32_t pixels = ctl_py(width);
    if (pixels > room) {
      width = static_cast<int32_t>(int64_t{width} * room / pixels);
      pixels = room;
    }
    select_sample_pen(c, width);
    sample_line(v, from, b[3] - margin, pixels);
  }
  if (dev_ops->pop_clip != nullptr) dev_ops->pop_clip();
}

// The row holding the point, or the fallback entry.
int entry_at(ControlRecord *c, int32_t v, int32_t h) {
  for (int i = 0; i < count_of(c); i++) {
    const int32_t *r = c->widths[i].rect;
    if (v >= r[0] && v <= r[2] && h >= r[1] && h <= r[3]) return i;
  }
  return fallback(c);
}

void pop_up_widths(ControlRecord *c, int32_t v, int32_t h) {
  const int count = count_of(c);
  auto *widths =
      static_cast<LineWidthEntry *>(mem_alloc_zero(sizeof(LineWidthEntry) * (count + 1)));
  int16_t chosen = -1;
  if (widths != nullptr) {
    for (int i = 0; i < count; i++)
      widths[i] = LineWidthEntry{c->widths[i].width, c->widths[i].pixels};
    user_hooks.choose_line_width(v, h, widths, count, &chosen);
    mem_free_and_null(&widths);
  }
  new_entry(c) = chosen;
}

// The other-width dialog: an entry of the typed width is chosen, else the
// width becomes the custom one; the selection stays when it is cancelled.
void ask_width(ControlRecord *c) {
  char text[PICKER_SCRIPT_BYTES];
  format_text(text, sizeof text, msg_cstr(MSG_ASK_WIDTH), shown_width(c) / 20.0);
  double answer = -1;
  const bool ran = picker_ask_number(text, &answer) != 0;
  const auto typed = static_cast<int16_t>(ran ? picker_truncate(answer) : -1);
  dialog_answer_flag = typed >= 0 ? 1 : 0;
  if (typed < 0) return;
  for (int i = 0; i < count_of(c); i++) {
    if (c->widths[i].width == typed) {
      selected(c) = static_cast<int16_t>(i);
      return;
    }
  }
  c->tail[CUSTOM] = typed;
  selected(c) = static_cast<int16_t>(count_of(c));
}

}  // namespace

int sizepicker_add_value(ControlRecord *c, int32_t width) {
  int16_t &count = c->tail[COUNT];
  if (!items_make_room(c, count + 1, ITEM_GROWTH)) return 0;
  c->widths[count] = ControlWidthItem{width, ctl_py(width), {0, 0, 0, 0}};
  // The first entry is chosen unless the picker may stay without a choice.
  if (count == 0 && (c->flags & 0x80) == 0) selected(c) = 0;
  count++;
  return 1;
}

int sizepicker_add_values(ControlRecord *c, const int32_t *widths, int count) {
  for (int i = 0; i < count; i++)
    if (widths[i] > 0 && !sizepicker_add_value(c, widths[i])) return 0;
  return 1;
}

void sizepicker_layout(ControlRecord *c) {
  const int count = count_of(c);
  if (count <= 0) return;
  int32_t r[4] = {c->content_rect[0], c->content_rect[1], c->content_rect[2], c->content_rect[3]};
  const int32_t m = ctl_px(MARGIN_TWIPS);
  if (border_kind(c->frame_style) == BORDER_KIND_NONE) {
    if ((c->flags & CONTROL_TITLE_SHOWN) != 0 && c->title != nullptr && c->title[0] != 0) r[0] += m;
  } else {
    r[0] += m, r[1] += m, r[2] -= m, r[3] -= m;
  }
  const int32_t h = variant(c) ? 1 : (r[2] - r[0] - 1) / count;
  int32_t top = r[0];
  for (int i = 0; i < count; i++) {
    int32_t *row = c->widths[i].rect;
    row[0] = top, row[1] = r[1], row[2] = top + h - 1, row[3] = r[3];
    top = row[2] + (h > 1 ? 1 : 0);
  }
}

void sizepicker_select(ControlRecord *c, int entry, ControlDrawHook hook) {
  if (entry == selected(c)) return;
  new_entry(c) = entry;
  picker_redraw(hook, redraw_selection, c);
  selected(c) = static_cast<int16_t>(entry);
}

void sizepicker_draw(ControlRecord *c) {
  if (dev_ops == nullptr || count_of(c) <= 0) return;
  sizepicker_layout(c);
  ctl_select_font(c->text_font);
  if (variant(c))
    draw_box(c);
  else
    draw_rows(c);
}

void sizepicker_press(ControlRecord *c, int32_t v, int32_t h, int modifiers, ControlDrawHook hook) {
  if ((modifiers & 0x20) != 0) return;
  sizepicker_layout(c);
  fallback(c) = (c->flags & 0x80) != 0 ? -1 : selected(c);
  if (variant(c))
    pop_up_widths(c, v, h);
  else
    sizepicker_select(c, entry_at(c, v, h), hook);
}

void sizepicker_motion(ControlRecord *c, int32_t v, int32_t h, int modifiers,
                       ControlDrawHook hook) {
  if (variant(c) || (modifiers & 0x20) != 0) return;
  sizepicker_layout(c);
  sizepicker_select(c, entry_at(c, v, h), hook);
}

void sizepicker_release(ControlRecord *c, int32_t, int32_t, int, ControlDrawHook hook) {
  if (!variant(c) || new_entry(c) < 0) return;
  sizepicker_layout(c);
  if (new_entry(c) == count_of(c))
    ask_width(c);
  else if (valid_entry(c, new_entry(c)))
    selected(c) = static_cast<int16_t>(new_entry(c));
  picker_redraw(hook, redraw_whole, c);
}

void sizepicker_free(ControlRecord *c) {
  mem_free_and_null(&c->widths);
  c->width_capacity = 0;
  c->tail[COUNT] = 0;
}
