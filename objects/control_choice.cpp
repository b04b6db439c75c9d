// The colour choice (type 8): a 3 x 3 palette of eight colours around a
// centre cell that asks for any other colour, a band naming the chosen
// one and a wide border in it; or, in the variant form, one swatch that
// pops the palette up as a menu.
#include "data/messages.h"
#include "foundation/format_text.h"
#include "foundation/intl.h"
#include "foundation/messages.h"
#include "graphics/device.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "objects/control_pickers.h"
#include "objects/control_pickers_impl.h"
#include "sheet/core_names.h"
#include "sheet/user_hooks.h"

namespace {

// The tail: the selected cell and colour word 0 are stored in documents;
// the cell under the pointer and the cell at the press live in memory.
enum { SELECTED = 0, NEW_CELL = 1, PRESS_CELL = 2 };
constexpr int COLOUR_WORD = 0;
constexpr int GRID_SIDE = 3;
constexpr int32_t MARGIN_TWIPS = 200;
constexpr int32_t BORDER_TWIPS = 200;
constexpr int OVAL_COUNT = 6;
// The cells whose colours ring the other-colour cell, outermost first.
constexpr int OVAL_CELLS[OVAL_COUNT] = {0, 1, 2, 6, 7, 8};

constexpr uint32_t KIND_CHOSEN = 1u << COLOUR_KIND_SHIFT;
// The palette menu's answers, in the top byte of its colour word.
enum : uint32_t { ANSWER_NONE = 0, ANSWER_OTHER = 4 };

int16_t &cell_field(ControlRecord *c, int n) { return c->tail[n]; }

bool variant(const ControlRecord *c) { return (c->flags & CONTROL_VARIANT) != 0; }

int32_t line_height() { return dev_ops != nullptr ? ctl_metric(dev_ops->font_height) : 0; }

void cell_rect(ControlRecord *c, int cell, int32_t out[4]) {
  grid_cell_rect(GRID_SIDE, GRID_SIDE, picker_grid(c), picker_cell_height(c), picker_cell_width(c),
                 cell, out);
}

// The cell under the point, or `fallback` off the cells.
int cell_at(ControlRecord *c, int32_t v, int32_t h, int fallback) {
  int cell = grid_cell_at_point(v, h, GRID_SIDE, GRID_SIDE, picker_grid(c), picker_cell_height(c),
                                picker_cell_width(c), fallback);
  return cell >= 0 && cell < CHOICE_CELL_COUNT ? cell : fallback;
}

void fill_colour(uint32_t word) {
  if (dev_ops->set_fill != nullptr)
    dev_ops->set_fill(color_spec(word & COLOUR_RGB_MASK, PATTERN_SOLID), COLOR_WHITE);
}

// The swatch of the variant form: the content rectangle in the colour.
void draw_swatch(ControlRecord *c) {
  const int32_t *b = c->content_rect;
  const int32_t r[4] = {b[0], b[1], b[2] < b[0] ? b[0] : b[2], b[3] < b[1] ? b[1] : b[3]};
  fill_colour(choice_colour(c));
  picker_shape(c, r, 0);
}

int32_t inset_step(int32_t extent) {
  int32_t step = extent / 12;
  return step < 1 ? 1 : step;
}

void choice_draw_other_cell(ControlRecord *c, const int32_t rect[4], int full) {
  if (full == 0 && picker_transparent(c)) {
    ctl_invalidate(rect);
    return;
  }
  picker_select_fill(c);
  picker_select_pen(c);
  if (dev_ops->rect != nullptr) dev_ops->rect(rect[0], rect[1], rect[2], rect[3], 1, 1);
  const int32_t pen = ctl_px(c->frame_style.line_width);
  int32_t r[4] = {rect[0] + pen, rect[1] + pen, rect[2] - pen, rect[3] - pen};
  const int32_t dv = inset_step(r[2] - r[0]), dh = inset_step(r[3] - r[1]);
  for (int i = 0; i < OVAL_COUNT && r[0] < r[2] && r[1] < r[3]; i++) {
    fill_colour(choice_picker_palette[OVAL_CELLS[i]]);
    if (dev_ops->oval != nullptr) dev_ops->oval(r[0], r[1], r[2], r[3], 1, 0);
    r[0] += dv, r[1] += dh, r[2] -= dv, r[3] -= dh;
  }
}

void choice_draw_cell(ControlRecord *c, int cell, int full) {
  if (variant(c)) {
    draw_swatch(c);
    return;
  }
  int32_t r[4];
  cell_rect(c, cell, r);
  if (cell == CHOICE_OTHER_CELL) {
    choice_draw_other_cell(c, r, full);
    return;
  }
  fill_colour(choice_picker_palette[cell]);
  picker_select_pen(c);
  if (dev_ops->rect != nullptr) dev_ops->rect(r[0], r[1], r[2], r[3], 1, 1);
}

// The wide border in the chosen colour, drawn with the inside clipped out.
void choice_draw_border(ControlRecord *c) {
  if (variant(c) || dev_ops->set_pen == nullptr) return;
  const int32_t *b = c->content_rect;
  const int32_t mh = ctl_px(BORDER_TWIPS), mv = ctl_py(BORDER_TWIPS);
  dev_ops->set_pen(color_spec(choice_colour(c) & COLOUR_RGB_MASK, PATTERN_SOLID), COLOR_WHITE,
                   BORDER_TWIPS);
  if (dev_ops->push_clip != nullptr) dev_ops->push_clip();
  if (dev_ops->exclude_rect != nullptr)
    dev_ops->exclude_rect(b[0] + mv, b[1] + mh, b[2] - mv, b[3] - mh);
  auto frame = picker_rounded(c) ? dev_ops->round_rect : dev_ops->rect;
  if (frame != nullptr) frame(b[0], b[1], b[2], b[3], 0, 1);
  if (dev_ops->pop_clip != nullptr) dev_ops->pop_clip();
}

// The band above the grid naming the cell, and the selection mark on it.
void choice_draw_title(ControlRecord *c, int cell) {
  const int32_t *g = picker_grid(c);
  const int32_t band[4] = {g[0] - line_height() - 1, g[1], g[0], g[3]};
  picker_select_fill(c);
  picker_select_pen(c);
  if (dev_ops->rect != nullptr) dev_ops->rect(band[0], band[1], band[2], band[3], 1, 1);
  ctl_select_font(c->text_font);
  const LenString *name =
      cell >= 0 && cell < CORE_COLOUR_NAME_COUNT ? core_colour_names[cell] : nullptr;
  if (name != nullptr && dev_ops->pstring_at != nullptr) {
    const int32_t width = ctl_text_width(name);
    dev_ops->pstring_at(band[0] + ctl_metric(dev_ops->font_ascent), (band[1] + band[3] - width) / 2,
                        name);
  }
  int32_t r[4];
  cell_rect(c, cell, r);
  ctl_draw_selection_mark(c, r[0], r[1], r[2], r[3]);
}

// After the cell changed: the old cell without its mark, the band and
// mark for the new one.
int choice_redraw_change(ControlRecord *c, const int32_t *) {
  choice_layout(c);
  choice_draw_cell(c, cell_field(c, SELECTED), 0);
  if (!variant(c)) choice_draw_title(c, cell_field(c, NEW_CELL));
  return 0;
}

int redraw_border_or_swatch(ControlRecord *c, const int32_t *) {
  choice_layout(c);
  if (variant(c))
    draw_swatch(c);
  else
    choice_draw_border(c);
  return 0;
}

void change_cell(ControlRecord *c, int cell, ControlDrawHook hook) {
  if (cell == cell_field(c, SELECTED)) return;
  cell_field(c, NEW_CELL) = static_cast<int16_t>(cell);
  if (!variant(c)) picker_redraw(hook, choice_redraw_change, c);
  cell_field(c, SELECTED) = static_cast<int16_t>(cell);
}

// The palette cell holding the colour; the other-colour cell when none.
int cell_of_colour(uint32_t colour) {
  for (int cell = 0; cell < CHOICE_CELL_COUNT; cell++)
    if (cell != CHOICE_OTHER_CELL && choice_picker_palette[cell] == colour) return cell;
  return CHOICE_OTHER_CELL;
}

// Runs the other-colour dialog; the colour stays when it is cancelled.
void ask_other_colour(ControlRecord *c) {
  const uint32_t colour = choice_colour(c);
  char text[PICKER_SCRIPT_BYTES];
  const char separator = static_cast<char>(intl.list_separator);
  format_text(text, sizeof text, msg_cstr(MSG_ASK_OTHER_COLOUR), colour & 0xff, separator,
              (colour >> 8) & 0xff, separator, (colour >> 16) & 0xff);
  double answer = -1;
  const int32_t typed = picker_ask_number(text, &answer) ? picker_truncate(answer) : -1;
  if (typed >= 0) {
    choice_set_colour(c, (static_cast<uint32_t>(typed) & COLOUR_RGB_MASK) | KIND_CHOSEN);
    dialog_answer_flag = 1;
  } else {
    dialog_answer_flag = 0;
  }
}

}  // namespace

uint32_t choice_colour(const ControlRecord *control) { return picker_word(control, COLOUR_WORD); }

void choice_set_colour(ControlRecord *control, uint32_t colour) {
  picker_set_word(control, COLOUR_WORD, colour);
}

void choice_layout(ControlRecord *c) {
  const int32_t *b = c->content_rect;
  int32_t *g = picker_grid(c);
  if (variant(c)) {
    for (int i = 0; i < 4; i++) g[i] = b[i];
    picker_cell_width(c) = b[3] - b[1];
    picker_cell_height(c) = b[2] - b[0];
    return;
  }
  ctl_select_font(c->text_font);
  const int32_t mh = ctl_px(MARGIN_TWIPS), mv = ctl_py(MARGIN_TWIPS);
  g[0] = b[0] + line_height() + mv + 1;
  g[1] = b[1] + mh;
  g[2] = b[2] - mv;
  g[3] = b[3] - mh;
  picker_cell_width(c) = (g[3] - g[1] + 1) / GRID_SIDE;
  picker_cell_height(c) = (g[2] - g[0] + 1) / GRID_SIDE;
}

void choice_draw(ControlRecord *c) {
  if (dev_ops == nullptr) return;
  choice_layout(c);
  if (variant(c)) {
    draw_swatch(c);
    return;
  }
  for (int cell = 0; cell < CHOICE_CELL_COUNT; cell++) choice_draw_cell(c, cell, 1);
  choice_draw_border(c);
  choice_draw_title(c, cell_field(c, SELECTED));
}

void choice_press(ControlRecord *c, int32_t v, int32_t h, int modifiers, ControlDrawHook hook) {
  if ((modifiers & 0x20) != 0) return;
  choice_layout(c);
  if (variant(c)) {
    const uint32_t colour = choice_colour(c);
    const uint32_t asked = (colour & COLOUR_RGB_MASK) |
                           (static_cast<uint32_t>(cell_field(c, SELECTED)) << COLOUR_KIND_SHIFT);
    picker_own_word(c) = static_cast<int32_t>(user_hooks.choose_palette_colour(v, h, asked));
    return;
  }
  cell_field(c, PRESS_CELL) = cell_field(c, SELECTED);
  change_cell(c, cell_at(c, v, h, cell_field(c, SELECTED)), hook);
}

void choice_motion(ControlRecord *c, int32_t v, int32_t h, int modifiers, ControlDrawHook hook) {
  if (variant(c) || (modifiers & 0x20) != 0) return;
  choice_layout(c);
  change_cell(c, cell_at(c, v, h, cell_field(c, PRESS_CELL)), hook);
}

void choice_release(ControlRecord *c, int32_t, int32_t, int, ControlDrawHook hook) {
  choice_layout(c);
  int16_t &selected = cell_field(c, SELECTED);
  if (!variant(c) && selected != CHOICE_OTHER_CELL) {
    if (selected >= 0 && selected < CHOICE_CELL_COUNT)
      choice_set_colour(c, choice_picker_palette[selected]);
  } else {
    const auto answer = static_cast<uint32_t>(picker_own_word(c));
    const uint32_t kind = answer >> COLOUR_KIND_SHIFT;
    if (variant(c) && kind == ANSWER_NONE) return;
    if (!variant(c) || kind == ANSWER_OTHER) {
      selected = CHOICE_OTHER_CELL;
      ask_other_colour(c);
    } else {
      choice_set_colour(c, (answer & COLOUR_RGB_MASK) | KIND_CHOSEN);
    }
    change_cell(c, cell_of_colour(choice_colour(c)), hook);
  }
  picker_redraw(hook, redraw_border_or_swatch, c);
}
