// What every control type draws around its content: the side label, the
// border with the title set into it, and the content bounds inside them;
// the dotted focus frame and the selection mark of picker cells.
#include <algorithm>

#include "data/messages.h"
#include "foundation/messages.h"
#include "graphics/color_shade.h"
#include "graphics/device.h"
#include "objects/control.h"
#include "objects/control_clip_impl.h"
#include "objects/control_draw_impl.h"
#include "objects/control_ops.h"

namespace {

constexpr uint8_t FOCUS_PATTERN = 4;

// Push and popup buttons draw over their whole rectangle; text boxes
// measure their text, caret and pointer from it.
bool bounds_are_whole(const ControlRecord *c) {
  return c->type == CONTROL_PUSH_BUTTON || c->type == CONTROL_POPUP_BUTTON ||
         c->type == CONTROL_TEXT_BOX;
}

// Measured in the font selected at the time of the call, so the title font has to be selected
// before this is used for a title.
int32_t line_height() { return ctl_metric(dev_ops != nullptr ? dev_ops->font_height : nullptr); }

// The label followed by the separator.
void side_label_text(const ControlRecord *c, LenString out[PSTR_MAX_LEN + 2]) {
  pstr_copy_n(out, c->label, PSTR_MAX_LEN);
  pstr_append(out, msg_lookup(MSG_LABEL_SEPARATOR));
}

// Draws the border and fill in one call for all types but the scroll bar, which needs its shade
// worked out and two passes.
void draw_border(ControlRecord *c, const int32_t r[4]) {
  if (dev_ops == nullptr || dev_ops->styled_frame == nullptr) return;
  if (c->type != CONTROL_SCROLL_BAR) {
    dev_ops->styled_frame(&c->frame_style, r[0], r[1], r[2], r[3]);
    return;
  }
  // A scroll bar's trough shows the select shade of its background.
  ColorSpec background = c->frame_style.fill_background;
  // The XORs are zero only when all three channels match the colour last shaded, so the shade is
  // computed again only after a colour change. The flag is not compared.
  if ((background.red ^ c->shade_source.red) | (background.green ^ c->shade_source.green) |
      (background.blue ^ c->shade_source.blue)) {
    // Packed with red highest: 0x12, 0x34, 0x56 become 0x123456.
    uint32_t rgb = (background.red << 16) | (background.green << 8) | background.blue;
    c->shade_colour = color_shade_pixel(rgb, SHADE_SELECT);
    c->shade_source = background;
  }
  // The first pass fills with the cached shade. The second draws the same style with its fill
  // pattern off, so the trough laid down by the first is kept. Both work on copies, leaving the
  // control's stored style unchanged.
  BorderStyle shaded = c->frame_style;
  shaded.fill = c->shade_colour;
  shaded.fill.flag = PATTERN_SOLID;
  shaded.fill_background = c->shade_source;
  // The cached source may hold an older flag, because a change of flag alone does not refresh it;
  // the current one is put back here.
  shaded.fill_background.flag = background.flag;
  dev_ops->styled_frame(&shaded, r[0], r[1], r[2], r[3]);
  BorderStyle plain = c->frame_style;
  plain.fill.flag = PATTERN_NONE;
  dev_ops->styled_frame(&plain, r[0], r[1], r[2], r[3]);
}

}  // namespace

// Stores the outer rectangle, then narrows it in place to the content. With a top of 100, a top
// inset of 10 and a title height of 20, the content starts at 130. The types that use their whole
// rectangle return before any narrowing.
void ctl_set_bounds(ControlRecord *control, int32_t top, int32_t left, int32_t bottom,
                    int32_t right) {
  int32_t *r = control->content_rect;
  r[0] = top, r[1] = left, r[2] = bottom, r[3] = right;
  if (bounds_are_whole(control)) return;
  Rect insets = ctl_insets(control);
  r[0] += insets.top + ctl_title_height(control);
  r[1] += insets.left + ctl_side_label_width(control);
  r[2] -= insets.bottom;
  r[3] -= insets.right;
}

void ctl_draw_side_label(ControlRecord *control, int32_t rect[4]) {
  if (!ctl_label_shown(control) || control->type == CONTROL_PUSH_BUTTON || dev_ops == nullptr)
    return;
  ctl_select_font(control->title_font);
  LenString text[PSTR_MAX_LEN + 2];
  side_label_text(control, text);
  // The baseline centres the ascent in the rectangle: an ascent of 8 between 0 and 20 gives 14, so
  // the letters span 6 to 14. The metric must be read after the font is selected.
  int32_t ascent = ctl_metric(dev_ops->font_ascent);
  draw_label_mnemonic((ascent + rect[0] + rect[2]) / 2, rect[1], text,
                      control->mnemonic_positions[0]);
  // The caller's left edge moves past the label, so what is drawn next starts to its right.
  rect[1] += ctl_text_width(text);
}

// Works from the outside in: side label, border, title. On return rect holds the area left for the
// content, so callers must go on with the changed values.
void ctl_draw_frame(ControlRecord *control, int32_t rect[4]) {
  ctl_draw_side_label(control, rect);
  // Copied after the side label has moved the left edge, so the border does not enclose the label.
  const int32_t kept[4] = {rect[0], rect[1], rect[2], rect[3]};
  Rect insets = ctl_insets(control);
  int32_t half = ctl_title_height(control) / 2;
  // The border line runs through the middle of the title. With a title height of 20 and a top
  // inset of 4, the border drops by 10 and the title box starts at the old top; with an inset of
  // 12 the border stays and the box starts 2 lower.
  int32_t border[4] = {kept[0] + (insets.top < half ? half : 0), kept[1], kept[2], kept[3]};
  bool titled = ctl_title_shown(control) && dev_ops != nullptr;
  if (titled) {
    // The border is not drawn behind the title.
    int32_t left = kept[1] + insets.left + ctl_px(100);
    int32_t top = kept[0] + std::max(half, insets.top) - half;
    const int32_t box[4] = {top, left, top + line_height(),
                            left + ctl_text_width(control->title) + ctl_px(40)};
    // The title box is cut out of the clip before the border is drawn. The same titled flag guards
    // the push and the pop, which keeps the clip stack balanced.
    ctl_clip_push(border);
    if (dev_ops->exclude_rect != nullptr) dev_ops->exclude_rect(box[0], box[1], box[2], box[3]);
  }
  draw_border(control, border);
  if (titled) ctl_clip_pop();
  // This top puts the title drawn below at the same height as the box cut out above, since
  // ctl_draw_title goes up again by half the title height.
  rect[0] = kept[0] + std::max(insets.top, half);
  rect[1] = kept[1] + insets.left;
  rect[2] = kept[2] - insets.bottom;
  rect[3] = kept[3] - insets.right;
  ctl_draw_title(control, rect);
}

void ctl_draw_title(ControlRecord *control, int32_t rect[4]) {
  if (!ctl_title_shown(control) || dev_ops == nullptr) return;
  int32_t height = ctl_title_height(control);  // selects the title font
  int32_t left = rect[1] + ctl_px(100);
  int32_t right = left + ctl_text_width(control->title) + ctl_px(40);
  int32_t top = rect[0], bottom = rect[0] + height;
  // A push button's title lies wholly below the top edge; for other types it straddles that edge,
  // half its height above.
  if (control->type != CONTROL_PUSH_BUTTON) {
    top = rect[0] - height / 2;
    bottom = top + line_height() + ctl_py(20);
  }
  const int32_t box[4] = {top, left, bottom, right};
  ctl_clip_push(box);
  ColorSpec fill = control->title_fill[0];
  // Only the local copy gets the substitute pattern; the control keeps its zero flag.
  if (fill.flag == 0) fill.flag = PATTERN_EMPTY;
  ctl_fill_rect(box, fill, control->title_fill[1]);
  draw_label_mnemonic(bottom - ctl_metric(dev_ops->font_descent), left + ctl_px(20), control->title,
                      control->mnemonic_positions[1]);
  ctl_clip_pop();
  // The content top moves down to the title's bottom but is never raised.
  if (rect[0] < bottom) rect[0] = bottom;
}

void ctl_draw_focus_frame(ControlRecord *control, int32_t top, int32_t left, int32_t bottom,
                          int32_t right, int on) {
  const int32_t r[4] = {top, left, bottom, right};
  if (on) {
    ColorSpec dotted = ctl_font_colour(control->text_font);
    dotted.flag = FOCUS_PATTERN;
    ctl_frame_rect(r, dotted, COLOR_WHITE, 1);
    return;
  }
  if (control->type == CONTROL_LIST_BOX) return;
  const BorderStyle &style = control->frame_style;
  // Erasing has to match what lies under the frame: white where the control has no fill, the
  // default frame style's fill for a popup button with a nonzero tail[1], and otherwise the
  // control's own fill.
  if (style.fill.flag == PATTERN_NONE) {
    ctl_frame_rect(r, COLOR_WHITE, COLOR_WHITE, 1);
  } else if (control->type == CONTROL_POPUP_BUTTON && control->tail[1] != 0) {
    BorderStyle raised = ctl_default_frame_style();
    ctl_frame_rect(r, raised.fill, raised.fill_background, 1);
  } else {
    ctl_frame_rect(r, style.fill, style.fill_background, 1);
  }
}

void ctl_draw_selection_mark(ControlRecord *control, int32_t top, int32_t left, int32_t bottom,
                             int32_t right) {
  ColorSpec text = ctl_font_colour(control->text_font);
  // Only exact white counts. The second colour then turns black, so that it differs from the text
  // colour.
  bool white_text = text.red == 0xff && text.green == 0xff && text.blue == 0xff;
  ColorSpec other = white_text ? COLOR_BLACK : COLOR_WHITE;
  ColorSpec dotted = COLOR_BLACK;
  dotted.flag = FOCUS_PATTERN;
  const int32_t r[4] = {top, left, bottom, right};
  ctl_frame_rect(r, dotted, other, 60);
  ctl_frame_rect(r, COLOR_BLACK, other, 5);
  // The inner line is inset by the same 60 twips as the dotted frame's pen width, converted
  // separately for each axis.
  int32_t dh = ctl_px(60), dv = ctl_py(60);
  const int32_t inner[4] = {top + dv, left + dh, bottom - dv, right - dh};
  ctl_frame_rect(inner, COLOR_BLACK, other, 5);
}
