// Pointing: while a formula is typed, every move of the pointing range
// writes its reference into the formula at the caret, replacing the one
// the previous move wrote.
#include <algorithm>
#include <cstring>

#include "formula/bytecode.h"
#include "objects/control.h"
#include "objects/text_edit.h"
#include "sheet/document.h"
#include "sheet/reference.h"
#include "sheet/reference_text.h"
#include "sheetwin/axis.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_impl.h"
#include "sheetwin/entry_part.h"
#include "sheetwin/entry_point_impl.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/repaint.h"
#include "sheetwin/selection.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

PointingOrigin entry_pointing_origin;
int16_t entry_sum_box_shown;

namespace {

// The worksheet function whose name wraps a pointed range after an
// operator, and that marks a subtotal.
constexpr int WRAPPER_FUNCTION = 167;

const SelectionItem *pointing_range(const SheetSelection &sel) {
  for (const SelectionItem *i = &sel.head; i != nullptr; i = i->next) {
    if (i->kind == SEL_ITEM_POINTING) return i;
  }
  return nullptr;
}

// The active text control when it is the control with the focus.
const ControlRecord *focused_entry(WindowRecord *window) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr || tail->entry.active_text == nullptr) return nullptr;
  return window->controls.focus == tail->entry.active_text ? tail->entry.active_text : nullptr;
}

void append(LenString *out, const char *text, size_t n) {
  const size_t room = PSTR_MAX_LEN - out[0];
  n = std::min(n, room);
  std::memcpy(out + 1 + out[0], text, n);
  out[0] = static_cast<LenString>(out[0] + n);
  out[out[0] + 1] = 0;
}

void append(LenString *out, const LenString *text) {
  append(out, reinterpret_cast<const char *>(text + 1), text[0]);
}

void append(LenString *out, const char *text) { append(out, text, std::strlen(text)); }

// The reference of the pointing range as pointing writes it: with the
// wrapper when `wrapped`, with the document or sheet that the pointing
// went into; sets the window's insertion flags.
void build_reference(WindowRecord *window, const SelectionItem &range, bool wrapped,
                     LenString *out) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  WorksheetDocument *document = win_document(window);
  WindowRecord *origin = entry_pointing_origin.window;
  out[0] = 0;
  out[1] = 0;
  if (wrapped) {
    append(out, entry_wrapper_name());
    append(out, "(");
  }
  int16_t flags = ENTRY_REF_SAME_SHEET;
  if (origin != nullptr && origin != window && win_document(origin) != document) {
    LenString prefix[REF_TEXT_SIZE];
    entry_document_prefix(document, prefix);
    append(out, prefix);
    flags = ENTRY_REF_WITH_DOCUMENT;
  } else if (origin != nullptr && origin != window) {
    flags = ENTRY_REF_WITH_SHEET;
  } else {
    const int entry_sheet =
        tail->layout.reference_sheet >= 0 ? tail->layout.reference_sheet : tail->shown_sheet;
    if (entry_sheet != tail->shown_sheet) flags = ENTRY_REF_WITH_SHEET;
  }
  tail->entry.insertion_flags = flags;
  const int sheet = flags == ENTRY_REF_SAME_SHEET ? REF_TEXT_NO_SHEET : tail->shown_sheet;
  LenString text[REF_TEXT_SIZE];
  range_ref_text(text, sheet, sheet, range.first_row, range.last_row, range.first_column,
                 range.last_column, static_cast<unsigned>(flags), REF_TEXT_DOCUMENT_STYLE);
  append(out, text);
  if (wrapped) append(out, ")");
}

// The operator typed before a new reference, then the reference written over
// the one inserted before.
void insert_reference(WindowRecord *window, const LenString *text, bool wrapped) {
  SheetEntryPart &entry = sheetwin_tail(window)->entry;
  const int16_t state = entry.insertion_state;
  if (state >= 0) {
    entry.inserted_reference[0] = 0;
    if (state != 0) {
      const int button = entry.last_button;
      const char op = button >= 1 && button <= 4 ? ENTRY_BUTTON_CHARS[button] : '+';
      entry_key(window, static_cast<unsigned char>(op), 0, 0);
      entry.insertion_state = -2;
    } else {
      ControlRecord *control = entry.active_text;
      if (control != nullptr) {
        entry_replace_text(window, control->text.sel_start, control->text.sel_end, "", 0);
      }
    }
  }
  ControlRecord *control = entry.active_text;
  if (control == nullptr) return;
  if (state < 0 && pstr_compare(text, entry.inserted_reference) == 0) return;
  const int32_t end = control->text.sel_end;
  const int32_t start = std::max<int32_t>(0, end - entry.inserted_reference[0]);
  if (!entry_replace_text(window, start, end, reinterpret_cast<const char *>(text + 1), text[0])) {
    return;
  }
  std::memcpy(entry.inserted_reference, text, text[0] + 2u);
  entry.insertion_state = wrapped ? -2 : -1;
}

// The box follows the box range.
void place_box(WindowRecord *window, const SelectionItem &range, int redraw_box) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  int32_t box[4];
  entry_range_box(window, range.first_row, range.last_row, range.first_column, range.last_column,
                  box);
  if (!std::equal(box, box + 4, tail->sel.pointer_box)) {
    pointer_box_show(window, 0);
    std::copy(box, box + 4, tail->sel.pointer_box);
  }
  // Only the window with the keyboard focus shows its box, as the paint
  // does.
  if (redraw_box != 0 && (window->flags & WIN_FOCUS_MARK) != 0) pointer_box_show(window, 1);
}

}  // namespace

void entry_range_box(WindowRecord *window, int first_row, int last_row, int first_column,
                     int last_column, int32_t box[4]) {
  // From the middle of the grid line before the first row and column to
  // the middle of the one after the last.
  constexpr uint32_t fractions = 0xff00ff00;
  const auto pack = [](int first, int last) {
    return static_cast<uint16_t>(first) | static_cast<uint32_t>(static_cast<uint16_t>(last)) << 16;
  };
  box[0] = 0;
  box[1] = 0;
  box[2] = box[3] = -1;
  sheetwin_range_rect(pack(first_row, last_row), pack(first_column, last_column), fractions, box);
  const int32_t *panes = sheetwin_tail(window)->layout.panes[PANE_ALL].pixels;
  box[0] = std::max(box[0], panes[0]);
  box[1] = std::max(box[1], panes[1]);
  box[2] = std::min(box[2], panes[2]);
  box[3] = std::min(box[3], panes[3]);
}

const char *entry_wrapper_name() { return opcode_name(WRAPPER_FUNCTION); }

bool entry_pointing(WindowRecord *window) {
  if (entry_pointing_origin.window != nullptr) return true;
  const ControlRecord *control = focused_entry(window);
  return control != nullptr && control->text.length > 0 &&
         text_real_chars(&control->text)[0] == '=';
}

bool entry_plain(WindowRecord *window) {
  const ControlRecord *control = focused_entry(window);
  return control != nullptr &&
         (control->text.length == 0 || text_real_chars(&control->text)[0] != '=');
}

void entry_document_prefix(const WorksheetDocument *document, LenString *out) {
  out[0] = 0;
  out[1] = 0;
  const LenString *name = doc_name(document);
  if (name == nullptr) return;
  ref_append_name(out, name);
  append(out, ":");
}

int entry_replace_text(WindowRecord *window, int32_t start, int32_t end, const char *text,
                       int32_t count) {
  ControlRecord *control = sheetwin_tail(window)->entry.active_text;
  if (control == nullptr) return 0;
  const int done =
      text_replace_range(&control->text, start, end, text, count, 1, window->controls.draw_hook);
  entry_sync_edit_line(window);
  return done;
}

void entry_drop_inserted_reference(WindowRecord *window) {
  SheetEntryPart &entry = sheetwin_tail(window)->entry;
  if (entry.active_text != nullptr) {
    const int32_t caret = entry.active_text->text.sel_end;
    const int32_t start = caret - entry.inserted_reference[0];
    if (start >= 0) entry_replace_text(window, start, caret, "", 0);
  }
  entry.inserted_reference[0] = 0;
  entry.insertion_state = 0;
}

void pointer_update(int redraw_box, int force) {
  WindowRecord *window = current_sheet_window;
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr || tail->sel.saved != 0 || tail->layout.continuous == 0) return;
  SelectionItem cell{};
  sheetwin_cell_pointer(window, &cell.first_row, &cell.first_column);
  cell.last_row = cell.first_row;
  cell.last_column = cell.first_column;
  const SelectionItem *range = pointing_range(tail->sel);
  if (range != nullptr) {
    const int16_t state = tail->entry.insertion_state;
    const bool wrapped =
        state != 0 && state != -1 &&
        (range->first_row != range->last_row || range->first_column != range->last_column);
    LenString text[PSTR_MAX_LEN + 2];
    build_reference(window, *range, wrapped, text);
    insert_reference(window, text, wrapped);
  } else if (force != 0) {
    tail->entry.insertion_state = tail->entry.inserted_reference[0];
  }
  place_box(window, range != nullptr ? *range : cell, redraw_box);
}

void sheetwin_place_pointer_box(WindowRecord *window, int show) {
  if (show == 0) {
    pointer_box_show(window, 0);
    return;
  }
  CurrentViewGuard kept;
  sheetwin_make_current(window);
  // The cells are painted first, as after a move: the box is drawn by
  // inverting, over what they show then.
  sheetwin_update(window, 0);
  pointer_update(1, 0);
}
