// The event functions of scripts: what the mouse event being handled
// concerns (its kind, its cell, its object or control), the focused
// control, the pointer position and the window's extent, the entry
// line's text, the cursor kind and the event window's text mode.
#include "shell/event_functions.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "data/messages.h"
#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/value_ref.h"
#include "formula/value_stack.h"
#include "graphics/output_context.h"
#include "graphics/units.h"
#include "graphics/xdisplay.h"
#include "objects/control.h"
#include "objects/control_list.h"
#include "objects/control_ops.h"
#include "objects/control_value.h"
#include "objects/window_items.h"
#include "sheet/current_cell.h"
#include "sheet/draw_object.h"
#include "sheet/reference.h"
#include "sheet/reference_text.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/handlers.h"
#include "sheetwin/pixels_to_cells.h"
#include "sheetwin/worksheet_window.h"
#include "shell/cursor.h"
#include "shell/idle_tick.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

enum : int {
  FN_TEXT_MODE = 118,
  FN_FOCUS_CONTROL = 132,
  FN_POINTER = 147,
  FN_WINDOW_RECT = 148,
  FN_ENTRY_TEXT = 149,
  FN_EVENT_CELL = 166,
  FN_CURSOR_KIND = 167,
  FN_EVENT_TARGET = 186,
  FN_EVENT_KIND = 187,
};
// Error 127: no mouse event is being handled.
constexpr int ERR_NO_EVENT = 127;
// The worksheet event context codes.
enum : int { CONTEXT_NONE = 0, CONTEXT_CELL = 1, CONTEXT_OBJECT = 2 };
constexpr int CURSOR_BUSY_NOW = -5;
constexpr int CURSOR_BUSY = 5;

// Windows that keep the control of their current event.
bool keeps_event_control(const WindowRecord *w) {
  switch (w->kind) {
    case WINDOW_KIND_MODAL_DIALOG:
    case WINDOW_KIND_DOC_DIALOG:
    case WINDOW_KIND_MODELESS_DIALOG:
    case WINDOW_KIND_DOC_DIALOG_ALT:
    case WINDOW_KIND_PALETTE:
      return true;
    default:
      return false;
  }
}

int context_code(const WorksheetWindowTail *tail) {
  if (tail->events.cell_event_running) return CONTEXT_CELL;
  return tail->events.tracked_object != nullptr ? CONTEXT_OBJECT : CONTEXT_NONE;
}

// The control of the event a dialog handles, when the window holds it.
const ControlNode *event_node(WindowRecord *w) {
  if (ctl_event_control == nullptr) return nullptr;
  return ctl_find_by_control(w, ctl_event_control);
}

// Id 186 in a worksheet: the control's label when the object holds a
// labelled control, else the object's own name, else its id.
void object_target(const DrawObject *object, ValueRecord *v) {
  const auto *control = object->type == OBJECT_CONTROL_HOST
                            ? static_cast<const ControlRecord *>(object->data)
                            : nullptr;
  const LenString *name = win_object_name(object);
  if (control != nullptr && control->label != nullptr && control->label[0] > 0) {
    val_set_string(v, control->label);
  } else if (name[0] > 0) {
    val_set_string(v, name);
  } else {
    val_set_int(v, object->id);
  }
}

void sheet_event(WindowRecord *w, int id, ValueRecord *v) {
  const WorksheetWindowTail *tail = sheetwin_tail(w);
  const int code = tail != nullptr ? context_code(tail) : CONTEXT_NONE;
  if (id == FN_EVENT_KIND) {
    v->number = code;
    return;
  }
  const int wanted = id == FN_EVENT_CELL ? CONTEXT_CELL : CONTEXT_OBJECT;
  if (code != wanted) {
    val_set_error(v, code == CONTEXT_NONE ? ERR_NO_EVENT : ERR_NOTHING_SUITABLE);
    return;
  }
  if (id == FN_EVENT_TARGET) {
    object_target(static_cast<const DrawObject *>(tail->events.tracked_object), v);
    return;
  }
  CurrentCellGuard saved;
  current_document = win_document(w);
  LenString text[REF_TEXT_SIZE];
  cell_ref_text(text, tail->shown_sheet, tail->events.hover_cell[0], tail->events.hover_cell[1],
                VALUE_REF_TEXT_FLAGS, REF_TEXT_DOCUMENT_STYLE);
  val_set_string(v, text);
}

void dialog_event(WindowRecord *w, int id, ValueRecord *v) {
  const ControlNode *node = event_node(w);
  if (id == FN_EVENT_KIND) {
    v->number = node != nullptr ? CONTEXT_OBJECT : CONTEXT_NONE;
  } else if (node == nullptr) {
    val_set_error(v, ERR_NO_EVENT);
  } else if (node->control->label != nullptr && node->control->label[0] > 0) {
    val_set_string(v, node->control->label);
  } else {
    v->number = node->number;
  }
}

// Ids 166, 186 and 187.
void event_target(int id, ValueRecord *v) {
  WindowRecord *w =
      id == FN_EVENT_CELL ? find_window(WINDOW_KIND_WORKSHEET) : find_window(WIN_SELECT_ACTIVE);
  if (w == nullptr) {
    val_set_error(v, id == FN_EVENT_CELL ? ERR_NO_DOCUMENT : ERR_NO_WINDOW);
  } else if (w->kind == WINDOW_KIND_WORKSHEET) {
    sheet_event(w, id, v);
  } else if (keeps_event_control(w)) {
    dialog_event(w, id, v);
  } else {
    val_set_error(v, ERR_NO_WINDOW);
  }
}

// The horizontal and vertical resolutions a window's pixels are in: its
// zoomed ones, or the display's without a window. Before a display is open
// or a window laid out they are not known (0): the output context's stand
// in, as they do for everything drawn.
void resolutions(const WindowRecord *w, int32_t *dpi_x, int32_t *dpi_y) {
  *dpi_x = w != nullptr ? w->port.zoomed_resolution_x : xdisplay.dpi_x;
  *dpi_y = w != nullptr ? w->port.zoomed_resolution_y : xdisplay.dpi_y;
  if (*dpi_x <= 0) *dpi_x = screen_dpi_horizontal;
  if (*dpi_y <= 0) *dpi_y = screen_dpi_vertical;
}

double twips(int32_t pixels, int32_t dpi) { return dpi > 0 ? pixels_to_twips(dpi, pixels) : 0; }

bool numbers_array(ValueRecord *v, const double *numbers, int count) {
  const uint16_t extents[1] = {static_cast<uint16_t>(count)};
  if (!val_make_array(v, 1, extents)) {
    val_set_error(v, ERR_OUT_OF_MEMORY);
    return false;
  }
  for (uint16_t i = 0; i < count; i++) {
    const uint16_t subs[1] = {i};
    val_array_set_number(v, subs, &numbers[i]);
  }
  return true;
}

// The cell-position reference of a pixel rectangle of a worksheet window.
void cells_at(WindowRecord *w, const int32_t rect[4], ValueRecord *v) {
  CurrentViewGuard saved;
  sheetwin_make_current(w);
  RangeRef range{};
  uint8_t fractions[4];
  sheetwin_pixels_to_cell_ref(rect[0], rect[1], rect[2], rect[3], &range, fractions);
  val_set_position_ref(v, &range, fractions);
}

// Id 147: where the pointer is in the event window.
void pointer_position(ValueRecord *v) {
  WindowRecord *w = find_window(WIN_SELECT_ACTIVE);
  int32_t pos[2] = {0, 0};
  if (w != nullptr && !port_mouse_position(w, pos)) pos[0] = pos[1] = 0;
  if (w != nullptr && w->kind == WINDOW_KIND_WORKSHEET) {
    const int32_t rect[4] = {pos[0], pos[1], pos[0], pos[1]};
    return cells_at(w, rect, v);
  }
  int32_t dpi_x, dpi_y;
  resolutions(w, &dpi_x, &dpi_y);
  const double numbers[2] = {twips(pos[1], dpi_x), twips(pos[0], dpi_y)};
  numbers_array(v, numbers, 2);
}

// Id 148: the visible cells of a worksheet window; the window's (or the
// screen's) rectangle in twips otherwise.
void window_rect(ValueRecord *v) {
  WindowRecord *w = find_window(WIN_SELECT_ACTIVE);
  if (w != nullptr && w->kind == WINDOW_KIND_WORKSHEET) {
    const Rect &view = w->port.view;
    const int32_t rect[4] = {view.top, view.left, view.bottom - 1, view.right - 1};
    return cells_at(w, rect, v);
  }
  const int32_t width = w != nullptr ? w->port.width : xdisplay.screen_width;
  const int32_t height = w != nullptr ? w->port.height : xdisplay.screen_height;
  int32_t dpi_x, dpi_y;
  resolutions(w, &dpi_x, &dpi_y);
  const double numbers[4] = {0, 0, twips(width - 1, dpi_x), twips(height - 1, dpi_y)};
  numbers_array(v, numbers, 4);
}

// Id 149: the front worksheet window's entry line, in pieces of 255
// characters when longer.
void entry_text(ValueRecord *v) {
  WindowRecord *w = find_window(WINDOW_KIND_WORKSHEET);
  const ControlRecord *line = w != nullptr ? sheetwin_entry_line(w) : nullptr;
  if (w == nullptr) {
    val_set_error(v, ERR_NO_DOCUMENT);
    return;
  }
  const char *text = line != nullptr && line->text.text != nullptr ? line->text.text : "";
  const int32_t length = static_cast<int32_t>(std::strlen(text));
  if (length <= PSTR_MAX_LEN) {
    val_set_cstring(v, text);
    return;
  }
  const int count = (length + PSTR_MAX_LEN - 1) / PSTR_MAX_LEN;
  const uint16_t extents[1] = {static_cast<uint16_t>(count)};
  if (count > ARRAY_MAX_EXTENT || !val_make_array(v, 1, extents)) {
    val_set_error(v, ERR_OUT_OF_MEMORY);
    return;
  }
  for (int i = 0; i < count; i++) {
    LenString piece[PSTR_MAX_LEN + 2];
    const int32_t n = std::min<int32_t>(PSTR_MAX_LEN, length - i * PSTR_MAX_LEN);
    piece[0] = static_cast<LenString>(n);
    std::memcpy(piece + 1, text + i * PSTR_MAX_LEN, static_cast<size_t>(n));
    const uint16_t subs[1] = {static_cast<uint16_t>(i)};
    if (!val_array_set_string(v, subs, piece)) {
      val_clear(v);
      val_set_error(v, ERR_OUT_OF_MEMORY);
      return;
    }
  }
}

// Id 167: the special kinds read as the busy cursor or none; a worksheet
// event window's pointer area replaces them.
int cursor_kind() {
  WindowRecord *w = find_window(WIN_SELECT_ACTIVE);
  const WorksheetWindowTail *tail = w != nullptr ? sheetwin_tail(w) : nullptr;
  if (tail != nullptr) return tail->events.pointer_area;
  const int kind = current_cursor_kind;
  if (kind >= 0) return kind;
  return kind == CURSOR_BUSY_NOW ? CURSOR_BUSY : 0;
}

ValueRecord *without_arguments(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *v = vstack_push(top);
  if (v == nullptr) return nullptr;
  const int id = opcode - OP_PAGE239_BASE;
  switch (id) {
    case FN_TEXT_MODE:
      // Windows keep no text-mode flags.
      v->number = 0;
      break;
    case FN_FOCUS_CONTROL:
      vm_control_id(v, 1);
      break;
    case FN_POINTER:
      pointer_position(v);
      break;
    case FN_WINDOW_RECT:
      window_rect(v);
      break;
    case FN_ENTRY_TEXT:
      entry_text(v);
      break;
    case FN_CURSOR_KIND:
      v->number = cursor_kind();
      break;
    default:
      event_target(id, v);
      break;
  }
  return v;
}

constexpr uint16_t row(int id) { return static_cast<uint16_t>(OP_PAGE239_BASE + id); }

const FunctionEntry rows[] = {
    {row(FN_TEXT_MODE), without_arguments},   {row(FN_FOCUS_CONTROL), without_arguments},
    {row(FN_POINTER), without_arguments},     {row(FN_WINDOW_RECT), without_arguments},
    {row(FN_ENTRY_TEXT), without_arguments},  {row(FN_EVENT_CELL), without_arguments},
    {row(FN_CURSOR_KIND), without_arguments}, {row(FN_EVENT_TARGET), without_arguments},
    {row(FN_EVENT_KIND), without_arguments},
};

}  // namespace

const FunctionList event_function_list = {rows, std::size(rows)};
