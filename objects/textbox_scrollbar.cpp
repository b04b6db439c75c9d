// The text box's vertical scroll bar kept in step with the view: its
// value, limits and page step, its colours and its place over the box's
// right edge.
#include <algorithm>
#include <cstring>

#include "graphics/device.h"
#include "graphics/units.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/text_caret.h"
#include "objects/textbox_draw.h"

namespace {

// The scroll bar's values (reals of its tail).
enum { BAR_VALUE = 0, BAR_MAXIMUM = 2, BAR_PAGE = 4, BAR_RANGE = 5 };
constexpr int32_t NARROW_BOX_TWIPS = 560;
constexpr int32_t BAR_WIDTH_TWIPS = 280;

// The flag is set only on a real difference, so syncing twice with the same view asks for no
// second redraw.
void set_value(TextEditState *text, int which, double value) {
  double &slot = text->scroll_bar->reals[which];
  if (slot == value) return;
  slot = value;
  text->flags |= TEXTF_SCROLLBAR_CHANGED;
}

// Lines count from 0, so the last index is the maximum. With 40 lines, 10 of them visible, the
// maximum is 39 and the page step 9, which keeps one line of the old page in sight; a view of one
// or two lines steps by 1.
void sync_values(TextEditState *text) {
  double last = text->line_count - 1;
  set_value(text, BAR_MAXIMUM, last);
  set_value(text, BAR_RANGE, last);
  set_value(text, BAR_VALUE, text->top_line <= 0 ? 0.0 : text->top_line);
  set_value(text, BAR_PAGE, text->view_last > 2 ? text->view_last - 1 : 1.0);
}

// Over the box's right edge, outside its frame: half as wide as the box
// is high in a low box.
void place_bar(TextEditState *text) {
  ControlRecord *box = text->owner, *bar = text->scroll_bar;
  bar->title_fill[0] = box->title_fill[0];
  bar->title_fill[1] = box->title_fill[1];
  bar->frame_style = box->frame_style;
  Rect insets{};
  if (dev_ops != nullptr && dev_ops->border_insets != nullptr) {
    dev_ops->border_insets(&box->frame_style, &insets);
  }
  const int32_t *b = box->content_rect;
  int32_t height = b[2] - b[0];
  int32_t w = height < text_twips_to_pixels(NARROW_BOX_TWIPS, true)
                  ? height / 2
                  : text_twips_to_pixels(BAR_WIDTH_TWIPS, false);
  int32_t right = b[3] + insets.right;
  // Edges run top, left, bottom, right, as in content_rect; the insets carry the bar over the
  // frame on three sides.
  int32_t place[4] = {b[0] - insets.top, right - w, b[2] + insets.bottom, right};
  if (!std::equal(place, place + 4, bar->content_rect)) {
    ctl_set_bounds(bar, place[0], place[1], place[2], place[3]);
    text->flags |= TEXTF_SCROLLBAR_CHANGED;
  }
  text->scrollbar_width = place[3] - place[1] + 1 + zoom_scale(4);
}

int draw_bar(ControlRecord *bar, const int32_t rect[4]) {
  const int32_t rects[2][4] = {{rect[0], rect[1], rect[2], rect[3]},
                               {rect[0], rect[1], rect[2], rect[3]}};
  ctl_draw(bar, rects);
  return 0;
}

int invalidate_bar(ControlRecord *, const int32_t rect[4]) {
  if (update_ops != nullptr && update_ops->invalidate != nullptr) {
    update_ops->invalidate(rect[0], rect[1], rect[2], rect[3]);
  }
  return 0;
}

}  // namespace

// While TEXTF_MOUSE_IN_SCROLLBAR is set the bar's values are left alone and just its look and
// place are updated. The result stays 1 until textbox_redraw_scrollbar clears the changed flag.
int textbox_sync_scrollbar(TextEditState *text) {
  if (text->scroll_bar == nullptr || text->owner == nullptr) return 0;
  if (!(text->flags & TEXTF_MOUSE_IN_SCROLLBAR)) sync_values(text);
  place_bar(text);
  return (text->flags & TEXTF_SCROLLBAR_CHANGED) != 0;
}

void textbox_redraw_scrollbar(TextEditState *text, TextRedraw redraw) {
  // Without a redraw callback the changed flag is left set, so a later call with one still redraws
  // the bar.
  if (!textbox_sync_scrollbar(text) || redraw == nullptr) return;
  text->flags &= static_cast<uint16_t>(~TEXTF_SCROLLBAR_CHANGED);
  textbox_draw_state.update[1] = TEXT_NO_POSITION;
  textbox_draw_state.update[3] = TEXT_NO_POSITION;
  // A box that cannot be drawn now gets the bar's area invalidated instead.
  redraw(textbox_drawable(text->owner) ? draw_bar : invalidate_bar, text->scroll_bar);
}
