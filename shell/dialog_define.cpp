// Defining dialog-type windows and placing them: the record, its name,
// tail and handler slots, and the two panes of the debugger window.
#include <initializer_list>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "graphics/device.h"
#include "graphics/output_context.h"
#include "graphics/port.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/text_layout.h"
#include "sheet/document.h"
#include "sheetwin/text_window.h"
#include "shell/dialog_handlers.h"
#include "shell/dialog_text_style.h"
#include "shell/dialog_window.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"

// Builds the record of a dialog-type window and works out where it lies. dialog_define allocates
// the record and its tail, makes it the window under definition, places it and then fills in what
// its kind needs; on failure it releases what it allocated and returns 0. Placement has to come
// before the debugger panes, which take their size from the stored rectangle. dialog_set_rect also
// serves windows that are already realised, and those it resizes and moves at once.
ColorSpec dialog_background = color_spec(0xc0c0c0, PATTERN_SOLID);

namespace {

bool is_doc_dialog_kind(int kind) {
  return kind == WINDOW_KIND_DOC_DIALOG || kind == WINDOW_KIND_DOC_DIALOG_ALT;
}

bool doc_dialog_name_used(const LenString *name) {
  // A window defined without a name clashes with none, so several can exist.
  if (name == nullptr) return false;
  for (WindowRecord *w = win_list_head(WINDOW_TYPE_DOC_DIALOG); w != nullptr; w = w->next)
    if (w->dialog_name != nullptr && pstr_compare_nocase(w->dialog_name, name) == 0) return true;
  return false;
}

void report_name_used(const LenString *name) {
  char text[PSTR_MAX_LEN + 1];
  format_text(text, sizeof text, msg_cstr(ERR_DOC_DIALOG_NAME_USED), name);
  report_error_cstr(text, ERR_DOC_DIALOG_NAME_USED);
}

// The tail is later reached through unchecked casts chosen by kind or group, so the size here must
// belong to the same type those casts name.
size_t tail_size(int kind) {
  if (is_doc_dialog_kind(kind)) return sizeof(DocDialogTail);
  if (kind == WINDOW_KIND_PALETTE) return sizeof(DebuggerTail);
  return sizeof(DialogTail);
}

// Also serves a half-built record, since mem_alloc_zero left the unfilled pointers null. The
// members go first because they are reached through the record.
void free_record(WindowRecord **w) {
  mem_free_and_null(&(*w)->dialog_name);
  mem_free_and_null(&(*w)->tail);
  mem_free_and_null(w);
}

void take_slots(WindowRecord *w, const WindowHandlers &table) {
  w->handlers.close = table.close;
  w->handlers.activate = table.activate;
}

void keep_node(WindowRecord *w, const ControlRecord *control) {
  if (ControlNode *node = ctl_find_by_control(w, control)) node->flags |= NODE_KEPT;
}

// The debugger's text pane and list pane over the window's whole area.
bool make_debugger_panes(WindowRecord *w) {
  auto *tail = static_cast<DebuggerTail *>(w->tail);
  // Relative to the window: a stored_rect of {100, 200, 1100, 2200} gives {0, 0, 1000, 2000}. Both
  // panes get this same area, and hiding the list pane further down leaves the text pane in view.
  const int32_t area[4] = {0, 0, w->stored_rect[2] - w->stored_rect[0],
                           w->stored_rect[3] - w->stored_rect[1]};
  const ControlFont font = control_font_from_spec(dialog_text_style);
  tail->text_pane = create_text_box(nullptr, &font);
  // A failure returns without cleaning up. The pane is already in the tail, where
  // destroy_debugger_panes finds it.
  if (tail->text_pane == nullptr || !ctl_add(w, tail->text_pane, area)) return false;
  keep_node(w, tail->text_pane);
  tail->list_pane = create_list_box();
  if (tail->list_pane == nullptr || !ctl_add(w, tail->list_pane, area)) return false;
  keep_node(w, tail->list_pane);
  tail->text_pane_active = 1;
  // The font is set with no window's port selected, and the former port, if there was one, is put
  // back at the end so that the caller's drawing goes on where it was.
  Port *saved = current_port;
  device_set_port(nullptr);
  if (dev_ops != nullptr) {
    FontRequest font = {dialog_text_style.color, dialog_text_style.size, 0,
                        static_cast<uint8_t>(dialog_text_style.style), dialog_text_style.name};
    dev_ops->set_font(&font);
  }
  tail->list_pane->flags |= CONTROL_HIDDEN;
  tail->text_pane->flags |= CONTROL_TAKES_TAB;
  // Digits have one width in the text pane, which tabs every 5.5 digits.
  textbox_set_wrap_mode(&tail->text_pane->text, 6, nullptr);
  if (dev_ops != nullptr && saved != nullptr) dev_ops->set_port(saved);
  return true;
}

void destroy_debugger_panes(WindowRecord *w) {
  auto *tail = static_cast<DebuggerTail *>(w->tail);
  for (ControlRecord **pane : {&tail->text_pane, &tail->list_pane}) {
    if (*pane == nullptr) continue;
    // A pane that ctl_add refused is in no list, so it is destroyed without one.
    ctl_destroy(ctl_in_list(w, *pane) ? &w->controls : nullptr, pane);
  }
}

}  // namespace

int dialog_define(const LenString *name, const int32_t rect[4], int kind) {
  if (dialog_debugger_stopped()) {
    report_error(ERR_REGISTER_LOCKED);
    return 0;
  }
  if (is_doc_dialog_kind(kind) && doc_dialog_name_used(name)) {
    report_name_used(name);
    return 0;
  }
  win_clear_marks();
  auto *w = static_cast<WindowRecord *>(mem_alloc_zero(sizeof(WindowRecord)));
  if (w == nullptr) return 0;
  w->port.owner = w;
  static const LenString kEmpty[1] = {0};
  w->tail = mem_alloc_zero(tail_size(kind));
  // win_begin_define comes last in the chain, so when an earlier step fails there is no definition
  // to withdraw and free_record is enough.
  if (w->tail == nullptr || !pstr_assign(&w->dialog_name, name != nullptr ? name : kEmpty) ||
      !win_begin_define(w, kind)) {
    free_record(&w);
    return 0;
  }
  w->background[0] = dialog_background;
  w->background[1] = ColorSpec{};
  dialog_set_rect(w, rect);
  if (is_doc_dialog_kind(kind)) {
    take_slots(w, doc_dialog_handlers);
  } else if (kind == WINDOW_KIND_PALETTE) {
    if (!make_debugger_panes(w)) {
      destroy_debugger_panes(w);
      // The definition is withdrawn before the record is freed, or the registry would go on naming
      // freed memory.
      win_begin_define(nullptr, WINDOW_KIND_PALETTE);
      free_record(&w);
      return 0;
    }
    take_slots(w, debugger_window_handlers);
  } else {
    static_cast<DialogTail *>(w->tail)->done = 1;
    take_slots(w, modal_dialog_handlers);
  }
  return 1;
}

namespace {

// One axis of the placement: a negative start centres a length (the end)
// in the desktop; `centre` places a pixel length between the desktop's
// edges. Pixels into px, twips into tw.
void place_axis(bool centred, int32_t start, int32_t end, int dpi, int32_t px[2], int32_t tw[2],
                int32_t (*centre)(int32_t length)) {
  if (!centred) {
    px[0] = scale_by_dpi(start, dpi);
    px[1] = scale_by_dpi(end, dpi);
    tw[0] = start;
    tw[1] = end;
    return;
  }
  // Here `end` is a length. At 96 dpi, 2880 twips are 192 pixels; between desktop edges 0 and 1280
  // centre_across gives 544, so px is 544 to 736 and tw is 8160 to 11040.
  int32_t length = scale_by_dpi(end, dpi);
  px[0] = centre(length);
  px[1] = px[0] + length;
  tw[0] = scale_to_twips(px[0], dpi);
  // Adding the length in twips keeps the requested size exact, where converting px[1] back could
  // round it.
  tw[1] = end + tw[0];
}

// Adding the two edges takes in a desktop that does not start at 0: edges 100 and 1100 with a
// width of 200 give 500, with 400 free on each side.
int32_t centre_across(int32_t width) { return (desktop_rect[1] + desktop_rect[3] - width) >> 1; }
int32_t centre_down(int32_t height) {
  // A third of the free height goes above the window: edges 0 and 900 with a height of 300 give
  // 601 / 3 = 200, which leaves 400 below.
  return (desktop_rect[2] - desktop_rect[0] - height + 1) / 3 + desktop_rect[0];
}

}  // namespace

void dialog_set_rect(WindowRecord *window, const int32_t rect[4]) {
  bool realised = (window->flags & WIN_REALIZED) != 0;
  int32_t px[2], tw[2];
  // Rectangles run top, left, bottom, right, so 1 and 3 are the horizontal pair. For a realised
  // window a negative start is a plain coordinate, which lets it be moved past the desktop's edge.
  place_axis(!realised && rect[1] < 0, rect[1], rect[3], screen_dpi_horizontal, px, tw,
             centre_across);
  window->pixel_rect[1] = px[0];
  window->pixel_rect[3] = px[1];
  window->stored_rect[1] = tw[0];
  window->stored_rect[3] = tw[1];
  place_axis(!realised && rect[0] < 0, rect[0], rect[2], screen_dpi_vertical, px, tw, centre_down);
  window->pixel_rect[0] = px[0];
  window->pixel_rect[2] = px[1];
  window->stored_rect[0] = tw[0];
  window->stored_rect[2] = tw[1];
  const int32_t *p = window->pixel_rect;
  if (realised) {
    // Both edge pixels count: 544 to 736 is a width of 193.
    int width = p[3] - p[1] + 1;
    int height = p[2] - p[0] + 1;
    if (window->kind == WINDOW_KIND_PALETTE) {
      win_resize(window, height, width);
    } else {
      win_set_size_px(window, height, width);
    }
    win_set_position_px(window, p[0], p[1]);
  } else if (window->kind == WINDOW_KIND_PALETTE) {
    win_fit_text_controls(window, 0);
  }
}
