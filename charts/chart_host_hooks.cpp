#include "charts/chart_host_hooks.h"

#include <algorithm>
#include <cstdint>

#include "charts/chart_interaction.h"
#include "foundation/messages.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "objects/frames/objtrack.h"
#include "objects/object_select.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/drawing_flag.h"
#include "sheet/sheet_view.h"
#include "sheet/sheets.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/worksheet_window.h"
#include "shell/cursor.h"
#include "shell/event_window.h"
#include "shell/idle_tick.h"
#include "shell/message_box.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"
#include "vt/base/host_hooks.h"

namespace {

// A window can be drawn in when it is realized and neither hidden nor
// going.
constexpr uint16_t kDrawableMask = 0x4050;
constexpr uint16_t kDrawable = 0x4000;

Port *view_port(const SheetView *view) {
  WindowRecord *window = view->window;
  if (window == nullptr || (window->flags & kDrawableMask) != kDrawable) return nullptr;
  return win_port(window);
}

bool pointer_position(const SheetView *view, int32_t pos[2]) {
  if (view->window == nullptr) {
    pos[0] = pos[1] = 0;
    return false;
  }
  return port_mouse_position(view->window, pos);
}

int cursor_kind() { return current_cursor_kind; }

// The sheet's handle word: the chart shows its marks while the sheet
// shows the handles of its objects.
int16_t selection_display_word() { return object_drawing_flag; }

// The host pointer kind of each library pointer shape; -1 has none.
constexpr int kPointerKinds[16] = {0, 2, 6, 7, 13, 15, 11, 17, 12, 18, 14, 16, 21, 5, -1, 9};

// The worksheet window whose port is the current drawing port, or null.
WindowRecord *window_of_current_port() {
  for (WindowRecord *w = first_window_of_kind(WINDOW_KIND_WORKSHEET); w != nullptr;
       w = next_window_of_kind(w)) {
    if (win_port(w) == current_port) return w;
  }
  return nullptr;
}

WorksheetDocument *current_window_document() {
  return current_sheet_window != nullptr ? sheetwin_document(current_sheet_window) : nullptr;
}

// The document keeps its current sheet's objects itself; the other
// sheets keep theirs in their records.
DrawObject *current_window_objects() {
  WorksheetDocument *document = current_window_document();
  if (document == nullptr) return nullptr;
  const int shown = sheetwin_shown_sheet(current_sheet_window);
  if (shown == document->current_sheet) return document->objects;
  const int position = sheet_position(document, shown);
  return position >= 0 ? document->sheets[position].objects : nullptr;
}

// The lowest and highest row or column the axis shows, frozen titles
// included; false when nothing is laid out.
bool axis_span(const SheetAxis &axis, int32_t &first, int32_t &last) {
  first = INT32_MAX;
  last = -1;
  for (int i = 0; i < axis.count; i++) {
    const int32_t index = axis.entries[i].index;
    if (index < 0) continue;
    first = std::min(first, index);
    last = std::max(last, index);
  }
  return last >= 0;
}

bool current_window_visible_range(int32_t range[4]) {
  range[0] = range[1] = range[2] = range[3] = 0;
  const WorksheetWindowTail *tail =
      current_sheet_window != nullptr ? sheetwin_tail(current_sheet_window) : nullptr;
  if (tail == nullptr) return false;
  int32_t rows[2], columns[2];
  if (!axis_span(tail->layout.rows, rows[0], rows[1]) ||
      !axis_span(tail->layout.columns, columns[0], columns[1]))
    return false;
  range[0] = rows[0];
  range[1] = columns[0];
  range[2] = rows[1];
  range[3] = columns[1];
  return true;
}

}  // namespace

void chart_glue_set_pointer(int shape) {
  if (shape < 0 || shape > 15 || kPointerKinds[shape] < 0) return;
  set_cursor_kind(kPointerKinds[shape]);
}

void host_invalidate_chart(WorksheetDocument *document, const int32_t rect[4]) {
  WindowRecord *window = window_of_current_port();
  if (window == nullptr || document == nullptr || window->document != document) return;
  if (document->recalc_phase == RECALC_CLOSING) return;
  device_set_port(window);
  int32_t pane[4];
  win_content_rect(window, pane);
  // The object's handles reach past the chart's frame: a chart change
  // takes them off whole, so the repaint that brings them back takes in
  // their outer halves too.
  const int32_t top = std::max(rect[0] - HANDLE_HALF, pane[0]);
  const int32_t left = std::max(rect[1] - HANDLE_HALF, pane[1]);
  const int32_t bottom = std::min(rect[2] + HANDLE_HALF, pane[2]);
  const int32_t right = std::min(rect[3] + HANDLE_HALF, pane[3]);
  if (top > bottom || left > right) return;
  if (update_ops != nullptr && update_ops->invalidate != nullptr)
    update_ops->invalidate(top, left, bottom, right);
}

const LenString *chart_glue_core_message(int number) { return msg_lookup(number); }

void chart_install_host_hooks() {
  vt_host_hooks = {
      .current_cursor_kind = cursor_kind,
      .set_cursor_kind = set_cursor_kind,
      .chart_glue_set_pointer = chart_glue_set_pointer,
      .pointer_position = pointer_position,
      .view_port = view_port,
      .host_invalidate_chart = host_invalidate_chart,
      .selection_display_word = selection_display_word,
      .message_box = win_message_box,
      .chart_glue_on_chart_selected = chart_glue_on_chart_selected,
      .chart_glue_show_handles = chart_glue_show_handles,
      .draw_selection_handle = draw_selection_handle,
      .current_window_document = current_window_document,
      .current_window_objects = current_window_objects,
      .current_window_visible_range = current_window_visible_range,
      .chart_glue_record_view = chart_glue_record_view,
      .chart_glue_core_message = chart_glue_core_message,
  };
}
