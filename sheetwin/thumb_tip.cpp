// The worksheet window's scroll-bar thumb (slot 7): while the thumb is
// dragged a small box beside the bar shows the row number or column name
// the view will scroll to; the release scrolls there.
#include <algorithm>
#include <cstring>

#include "graphics/device.h"
#include "graphics/port.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheet/reference_text.h"
#include "sheetwin/handlers.h"
#include "sheetwin/keyptr_impl.h"
#include "sheetwin/keys.h"
#include "sheetwin/selection.h"
#include "sheetwin/thumb_tip_box.h"
#include "sheetwin/worksheet_window.h"
#include "shell/cursor.h"
#include "shell/window_registry.h"

namespace {

// Scroll codes of sheetwin_scroll_view that set the first row (column).
enum { SCROLL_FIRST_ROW = 12 };
// Thumb positions kept free at each end of a long bar.
constexpr int kEndPositions = 2;

// What the tip shows between the first drag call and the release; its
// `pending` is the target index.
ThumbTipBox tip = {0, {}, {}, -1};
int16_t tip_line;  // the font's line height

// The window asked for no tip (a window command sets it).
bool tip_suppressed(const WindowRecord *window) { return (window->flags & WIN_FLAG_1000) != 0; }

ColorSpec document_colour(uint32_t word) {
  ColorSpec c = color_spec(word & 0xffffff, static_cast<uint8_t>(word >> 24));
  if (c.flag == PATTERN_NONE) c.flag = PATTERN_EMPTY;
  return c;
}

void set_background_and_font(const WorksheetDocument *document) {
  ColorSpec fill = document_colour(0xffffff), back = document_colour(0xffffff);
  if (document->formats != nullptr && document->format_count > 0) {
    fill = document_colour(document->formats[0].pattern_color);
    back = document_colour(document->formats[0].background_color);
  }
  dev_ops->set_fill(fill, back);
  FontRequest request{};
  request.text_color = document->heading_font.color;
  request.size = document->heading_font.size;
  request.style = static_cast<uint8_t>(document->heading_font.style);
  request.name = document->heading_font.name;
  dev_ops->set_font(&request);
}

// Places the box beside the middle of the bar and draws it.
void place_box(WindowRecord *window, int horizontal, bool drawn) {
  const Port &port = window->port;
  tip.state = 1;
  tip_line = static_cast<int16_t>(dev_ops->font_height());
  const int32_t height = 2 * tip_line;
  const int32_t line_h =
      port.resolution_y > 0 ? tip_line * port.resolution_x / port.resolution_y : tip_line;
  const int32_t width = 6 * dev_ops->char_width('0') + line_h;
  int32_t top = 0, left = 0;
  if (horizontal != 0)
    top = port.height - height - port.resolution_y / 4;
  else
    left = port.width - width - port.resolution_x / 4;
  if (drawn) {
    top = std::max(top, port.height / 2 - height / 2);
    left = std::max(left, port.width / 2 - width / 2);
  }
  tip.box[0] = top;
  tip.box[1] = left;
  tip.box[2] = top + height;
  tip.box[3] = left + width;
  if (!drawn) return;
  dev_ops->set_pen(window->port.text_color, window->port.text_color, 0);
  dev_ops->round_rect(tip.box[0], tip.box[1], tip.box[2], tip.box[3], 1, 1);
}

void draw_label(WindowRecord *window, int horizontal) {
  const WorksheetDocument *document = win_document(window);
  const bool letters = horizontal != 0 && document->reference_style == REF_STYLE_A1;
  char digits[REF_INDEX_TEXT_SIZE];
  LenString label[REF_INDEX_TEXT_SIZE + 1];
  label[0] = static_cast<LenString>(ref_index_text(digits, tip.pending, letters ? 1 : 0));
  std::memcpy(label + 1, digits, label[0]);
  thumb_tip_draw_label(&tip, label, tip_line);
}

void drag(WindowRecord *window, int horizontal, int value) {
  tip.pending = thumb_to_index(window, horizontal, value);
  cursor_push_busy(window);
  uint8_t saved[4];
  Port *port = current_port != nullptr ? current_port : &window->port;
  std::memcpy(saved, port->text_attributes, sizeof saved);
  std::memset(port->text_attributes, 0, sizeof saved);
  const bool drawn = !tip_suppressed(window) && dev_ops != nullptr;
  if (drawn) set_background_and_font(win_document(window));
  if (tip.state == 0) place_box(window, horizontal, drawn);
  if (drawn) draw_label(window, horizontal);
  tip.state = 2;
  keyptr_text_pop(window, saved);
  cursor_pop(window);
}

// The box goes: its rectangle of the window is painted again.
void erase_box(WindowRecord *window) {
  if (tip.state != 0 && !tip_suppressed(window) && dev_ops != nullptr) {
    dev_ops->push_clip();
    dev_ops->clip_rect(tip.box[0], tip.box[1], tip.box[2], tip.box[3]);
    sheetwin_paint_rect(window, tip.box[0], tip.box[1], tip.box[2], tip.box[3]);
    dev_ops->pop_clip();
  }
  tip.state = 0;
}

}  // namespace

void sheetwin_thumb_track(WindowRecord *window, int horizontal, int final, int value) {
  keyptr_make_current(window);
  if (win_document(window) == nullptr) return;
  if (final == 0) {
    drag(window, horizontal, value);
    return;
  }
  erase_box(window);
  if (final != 1) return;
  if (tip.pending == -1) tip.pending = thumb_to_index(window, horizontal, value);
  sheetwin_scroll_view(window, SCROLL_FIRST_ROW + (horizontal != 0 ? 1 : 0), tip.pending);
  tip.pending = -1;
}

int thumb_to_index(WindowRecord *window, int horizontal, int position) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  const WorksheetDocument *document = win_document(window);
  if (tail == nullptr || document == nullptr) return 0;
  const int range = horizontal != 0 ? window->wm.hscroll_max : window->wm.vscroll_max;
  const int offset = range > 6 ? kEndPositions : 0;
  const int span = range - 2 * offset;
  const int first =
      horizontal != 0 ? tail->layout.first_scrollable_column : tail->layout.first_scrollable_row;
  const int extent = horizontal != 0 ? document->scroll_last_column : document->scroll_last_row;
  const int last = horizontal != 0 ? document->area.last_column : document->area.last_row;
  int64_t index = first;
  if (span > 0) index = first + ((int64_t{position} - offset) * (extent - first) + span / 2) / span;
  return static_cast<int>(std::clamp<int64_t>(index, first, std::max(first, last)));
}
