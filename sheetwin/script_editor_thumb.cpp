// The editor's scroll-bar thumb (slot 7): while the vertical thumb is
// dragged a box at the window's right edge shows the line number the text
// will start at; the release scrolls there.
#include <algorithm>
#include <cstring>

#include "foundation/format_text.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "objects/control.h"
#include "objects/text_caret.h"
#include "objects/textbox_draw.h"
#include "sheet/repaint.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/script_editor.h"
#include "sheetwin/thumb_tip_box.h"
#include "shell/dialog_text_style.h"
#include "shell/window_registry.h"

namespace {

// Caps the tip's font: a dialog text size of 9 stays 9, while 16 becomes 12.
constexpr int16_t kLargestTipFont = 12;

// What the tip shows between the first drag call and the release; its
// `pending` is the thumb position.
ThumbTipBox tip = {0, {}, {}, -1};
int32_t tip_line;  // the line number shown

// Decides only whether the number is shown. A horizontal drag, or a window with the flag set, gets
// no tip but still scrolls on release.
bool tip_wanted(const WindowRecord *window, int horizontal) {
  return horizontal == 0 && window->kind == WINDOW_KIND_SCRIPT_EDITOR &&
         (window->flags & WIN_FLAG_1000) == 0;
}

// The product is taken in 64 bits, since line count times thumb position can exceed 32. A range of
// zero or less yields 0 instead of dividing by it.
int32_t scaled(int32_t value, int32_t numerator, int32_t denominator) {
  return denominator > 0 ? static_cast<int32_t>(int64_t{value} * numerator / denominator) : 0;
}

// The line the text starts at for a vertical thumb position, 1-based.
int32_t line_at(const TextEditState &text, int32_t position, int32_t range) {
  const int32_t count = std::max<int32_t>(text.line_count, 1);
  // With 200 lines and a range of 100, position 50 gives 1 + 100 = 101, and position 100 gives
  // 201, clamped to 200. For an empty text `count` is still 1, which keeps the clamp's bounds in
  // order.
  return std::clamp(1 + scaled(text.line_count, position, range), 1, count);
}

void set_tip_look() {
  const ColorSpec white = {255, 255, 255, PATTERN_SOLID}, black = {0, 0, 0, PATTERN_SOLID};
  dev_ops->set_fill(white, white);
  dev_ops->set_pen(black, white, 0);
  FontRequest font = {black, std::min(dialog_text_style.size, kLargestTipFont), 0, 0,
                      dialog_text_style.name};
  dev_ops->set_font(&font);
}

// The sizes come from the font in force, so set_tip_look must run first. A font height of 10 and a
// digit width of 6 give a box 20 high and 46 wide. The rectangle is kept in `tip.box` because
// erase_box repaints exactly that area.
void draw_box(const Port &port) {
  const int32_t line = dev_ops->font_height();
  const int32_t height = 2 * line, width = 6 * dev_ops->char_width('0') + line;
  const int32_t left = port.width - width - port.resolution_x / 4;
  const int32_t top = std::max(0, port.height / 2 - height / 2);
  const int32_t box[4] = {top, left, top + height, left + width};
  std::copy(box, box + 4, tip.box);
  dev_ops->round_rect(tip.box[0], tip.box[1], tip.box[2], tip.box[3], 1, 1);
  tip.state = 1;
}

void draw_label() {
  char digits[16];
  format_text(digits, sizeof digits, "%d", static_cast<int>(tip_line));
  LenString label[17];
  label[0] = static_cast<LenString>(std::strlen(digits));
  std::memcpy(label + 1, digits, label[0]);
  thumb_tip_draw_label(&tip, label, dev_ops->font_height());
}

void drag(WindowRecord *window, const TextEditState &text, int32_t position) {
  // Set even when nothing can be drawn, because scriptwin_thumb_label reports it too.
  tip_line = line_at(text, position, window->wm.vscroll_max);
  if (dev_ops != nullptr && win_shown(window)) {
    device_set_port(window);
    uint8_t saved[sizeof current_port->text_attributes];
    std::memcpy(saved, current_port->text_attributes, sizeof saved);
    std::memset(current_port->text_attributes, 0, sizeof saved);
    set_tip_look();
    // The frame is drawn on the first call of a drag; later calls find state 2 and redraw just the
    // label.
    if (tip.state == 0) draw_box(*current_port);
    draw_label();
    std::memcpy(current_port->text_attributes, saved, sizeof saved);
  }
  tip.state = 2;
}

// The box goes: its rectangle is painted again.
void erase_box(WindowRecord *window) {
  if (dev_ops != nullptr && win_shown(window)) {
    device_set_port(window);
    // The clip confines the window's painter to the box and is popped afterwards, so later drawing
    // is not cut to it.
    dev_ops->push_clip();
    dev_ops->clip_rect(tip.box[0], tip.box[1], tip.box[2], tip.box[3]);
    window->handlers.paint(window, tip.box[0], tip.box[1], tip.box[2], tip.box[3]);
    dev_ops->pop_clip();
  }
  tip.state = 0;
}

void scroll_to(WindowRecord *window, TextEditState *text, int horizontal, int32_t position) {
  // With screen updating off, the text is scrolled with no redraw callback.
  const TextRedraw redraw = screen_updating[0] != 0 ? scriptwin_run_for_text : nullptr;
  if (horizontal != 0) {
    const int32_t width = text_twips_to_pixels(text->layout_width, false);
    textbox_scroll_to_x(text, scaled(width, position, window->wm.hscroll_max), redraw);
  } else {
    textbox_scroll_to_line(text, scaled(text->line_count, position, window->wm.vscroll_max),
                           redraw);
  }
}

}  // namespace

// Drag calls (`final` 0) record the position and the release (`final` 1) scrolls to it; other
// values do nothing.
void scriptwin_thumb_track(WindowRecord *window, int horizontal, int final, int position) {
  ControlRecord *box = scriptwin_text_box(window);
  if (box == nullptr) return;
  if (final == 0) {
    tip.pending = position;
    if (tip_wanted(window, horizontal)) drag(window, box->text, position);
    return;
  }
  if (final != 1) return;
  if (tip.state != 0 && tip_wanted(window, horizontal)) erase_box(window);
  tip.state = 0;
  // A release with no drag before it finds -1 and uses its own position.
  if (tip.pending == -1) tip.pending = position;
  scroll_to(window, &box->text, horizontal, tip.pending);
  win_sync_scrollbars(window);
  tip.pending = -1;
}

// 0 means no drag is being shown, as line numbers start at 1.
int scriptwin_thumb_label() { return tip.state != 0 ? tip_line : 0; }
