// Page-254 functions of documents and windows: names and texts of
// references and cells, fields of the current document, the pending
// error, the front window, the placement of new windows, memory in use,
// measures in the drawing context and format pictures.
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "formula/arg_fetch.h"
#include "formula/lister.h"
#include "formula/pages_impl.h"
#include "formula/recalc.h"
#include "formula/ref_operands.h"
#include "formula/value_ref.h"
#include "formula/value_stack.h"
#include "formula/view_measure_hooks.h"
#include "foundation/errors.h"
#include "foundation/picture.h"
#include "graphics/output_context.h"
#include "script/event_window_hooks.h"
#include "script/script_window.h"
#include "script/window_default.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/current_cell.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/entry_line.h"
#include "sheet/names.h"
#include "sheet/oprec.h"
#include "sheet/reference.h"
#include "sheet/sheets.h"
#include "sheet/window_kind.h"

namespace {

enum : int16_t {
  PAGE_ERR_NOT_A_REFERENCE = 23,
  PAGE_ERR_NO_WINDOW = 67,
  PAGE_ERR_NO_PAGE_SETUP = 99,
};

enum {
  DOC_RANGE_NAME = 28,
  DOC_REFERENCE_TEXT = 29,
  DOC_REAL_1 = 31,
  DOC_TEST_CELL = 32,
  DOC_PASSWORD_TEXT = 33,
  DOC_PASSWORD_FLAG = 34,
  DOC_PAGE_SCALE = 36,
  DOC_CELL_TEXT = 37,
  DOC_ERROR_CODE = 64,
  DOC_ERROR_NUMBER = 65,
  DOC_ERROR_COUNT = 66,
  DOC_MODIFIED = 81,
  DOC_COUNTER_1 = 82,
  DOC_COUNTER_2 = 83,
  DOC_WINDOW_RECT_TOP = 127,  // to 130: top, left, bottom, right
  DOC_WINDOW_RECT_RIGHT = 130,
  DOC_VIEW_1 = 133,
  DOC_VIEW_2 = 134,
  DOC_WINDOW_KIND = 142,
  DOC_MEMORY = 143,
  DOC_FORMULA_TEXT = 148,
  DOC_VIEW_3 = 149,
  DOC_VIEW_4 = 150,
  DOC_USER_TEXT_WIDTH = 151,
  DOC_USER_LINE_HEIGHT = 152,
  DOC_CHECK_FORMAT = 163,
};

// The range of a reference argument, put in order; false (the argument
// then error 23) for any other value.
bool reference_argument(ValueRecord *v, RangeRef *range) {
  if (v->tag != VAL_REFERENCE && v->tag != VAL_LOCAL_REFERENCE) {
    page_set_error(v, PAGE_ERR_NOT_A_REFERENCE);
    return false;
  }
  val_reference_range(v, range);
  range_normalize_sheets(range, nullptr);
  return true;
}

bool same_range(const RangeRef &a, const RangeRef &b) {
  return a.first_row == b.first_row && a.last_row == b.last_row &&
         a.first_column == b.first_column && a.last_column == b.last_column &&
         a.document == b.document && a.first_sheet == b.first_sheet && a.last_sheet == b.last_sheet;
}

// 28: the defined name whose range is exactly the reference, or the empty
// text. Resolving a name runs its code above the argument, which may move
// the stack: *top is the argument's entry as it is afterwards.
void range_name(ValueRecord **top) {
  ValueRecord *v = *top;
  if (current_document == nullptr) return page_set_error(v, REFERR_NO_DOCUMENT);
  RangeRef wanted;
  if (!reference_argument(v, &wanted)) return;
  WorksheetDocument *document = current_document;
  uint32_t slot = vstack_index(v);
  vm_sp = v;
  const LenString *found = nullptr;
  for (int i = 0; i < document->name_count && found == nullptr; i++) {
    if (document->names[i] == nullptr || name_resolve_range(document, i) < 0) continue;
    RangeRef r = name_range.range;
    range_normalize_sheets(&r, nullptr);
    if (same_range(r, wanted)) found = name_record_text(document->names[i]);
  }
  *top = vm_sp = v = vstack_at(slot);
  page_set_number(v, 0);
  val_set_string(v, found);
}

// 29: the reference's text, with its document's name when that is not
// the current document.
void reference_text(ValueRecord *v) {
  RangeRef range;
  if (!reference_argument(v, &range)) return;
  if (!val_fetch_strings(v, 1)) return;
  // The text lies in the heap's free part: keep a copy before storing.
  LenString text[PSTR_MAX_LEN + 1];
  std::memcpy(text, vm_text_args[0], vm_text_args[0][0] + 1u);
  vm_release_value(v);
  val_set_string(v, text);
}

// 37: the referenced cell's text as the entry line shows it.
void cell_text(ValueRecord *v) {
  RangeRef range;
  if (!reference_argument(v, &range)) return;
  if (range.document == nullptr) return page_set_error(v, REFERR_NO_DOCUMENT);
  LenString text[EDIT_TEXT_BUFFER];
  cell_edit_text(range.document, range.first_sheet, range.first_row, range.first_column, text);
  page_set_number(v, 0);
  val_set_string(v, text);
}

// 148: "=" and the referenced cell's formula, listed for that cell.
void formula_text(ValueRecord *v) {
  RangeRef range;
  if (!reference_argument(v, &range)) return;
  if (range.document == nullptr || current_document == nullptr)
    return page_set_error(v, REFERR_NO_DOCUMENT);
  cell_lookup(range.document, range.first_sheet, range.first_row, range.first_column);
  const CellImage &cell = cell_lookup_state.image;
  if (!cell_is_formula(cell.state)) return page_set_error(v, VALERR_INVALID);
  int formula = cell.formula;
  CurrentCellGuard saved_cell;
  current_sheet = range.first_sheet;
  current_row = range.first_row;
  current_column = range.first_column;
  char listed[2 * PSTR_MAX_LEN] = "=";
  int length = list_formula(range.document, formula, listed + 1, sizeof listed - 1);
  saved_cell.restore();
  if (length < 0) return page_set_error(v, VALERR_INVALID);
  page_set_number(v, 0);
  val_set_cstring(v, listed);
}

// 163: -1 for a text that compiles as a format picture, else the position
// of the first character that does not; 0 for a value that is no text.
// A copy of the text argument into `text` (PSTR_MAX_LEN + 1 bytes), which
// outlives the value; false for a value that is no text.
bool text_argument(const ValueRecord *v, LenString *text) {
  if (v->tag != VAL_HEAP_TEXT && v->tag != VAL_OWNED_TEXT) return false;
  const LenString *source = val_text(v);
  text[0] = 0;
  if (source != nullptr) std::memcpy(text, source, source[0] + 1u);
  return true;
}

void check_format(ValueRecord *v) {
  LenString text[PSTR_MAX_LEN + 1];
  if (!text_argument(v, text)) return page_set_number(v, 0);
  page_set_number(v, compile_format_picture(text));
}

// 151: the text's width in the drawing context's user units; 0 outside
// a context and for a value that is no text.
void user_text_width(ValueRecord *v) {
  LenString text[PSTR_MAX_LEN + 1];
  double width = 0;
  if (text_argument(v, text)) gfx_user_text_width(text, &width);
  page_set_number(v, width);
}

// 81: whether the front document window's document (or script) differs
// from its file.
void front_modified(ValueRecord *v) {
  WindowRecord *window = event_window_hooks.find(SCRIPT_WINDOW_FRONT_DOCUMENT);
  if (window == nullptr) return page_set_error(v, PAGE_ERR_NO_WINDOW);
  switch (script_window_kind(window)) {
    case WINDOW_KIND_WORKSHEET:
      return page_set_number(
          v, current_document != nullptr ? doc_update_modified(current_document, 1) : 0);
    case WINDOW_KIND_SCRIPT_EDITOR:
      return page_set_number(v, scriptwin_modified(window, 1));
    default:
      return page_set_number(v, 0);
  }
}

// 33, 34 on slot n (1 or 2) of the document's two password slots: 34
// gives the slot's access byte; the password text itself (33) is never
// handed to a formula, so it reads as forbidden. `v` holds n.
void password_slot(ValueRecord *v, int id) {
  if (!val_fetch_int16s(v, 1)) return;
  const WorksheetDocument *d = current_document;
  if (d == nullptr) return page_set_error(v, REFERR_NO_DOCUMENT);
  int n = vm_int16_args[0];
  if (n < 1 || n > 2 || id == DOC_PASSWORD_TEXT || d->restricted_access != 0)
    return page_set_error(v, VALERR_INVALID);
  page_set_number(v, d->passwords[n - 1][PASSWORD_FLAG_BYTE]);
}

// A field of the current document into the pushed entry `v`.
void document_field(ValueRecord *v, int id) {
  WorksheetDocument *d = current_document;
  if (d == nullptr) return page_set_error(v, REFERR_NO_DOCUMENT);
  switch (id) {
    case DOC_REAL_1:
      val_set_real(v, d->document_value);
      return;
    case DOC_COUNTER_1:
    case DOC_COUNTER_2:
      return val_set_int(v, d->document_words[id - DOC_COUNTER_1]);
    case DOC_TEST_CELL: {
      // The iteration test cell, kept on the document's current sheet.
      if (d->test_row == RECALC_NO_TEST_ROW) return page_set_error(v, REFERR_NO_SHEET);
      RangeRef cell = {d->test_row, d->test_row,      d->test_column,  d->test_column,
                       d,           d->current_sheet, d->current_sheet};
      val_set_reference(v, &cell);
      return;
    }
    default: {  // DOC_PAGE_SCALE: the scale of the current sheet's page setup
      uint16_t flags;
      int16_t style, zoom;
      if (!sheet_page_setup_values(d, current_sheet, &flags, &style, &zoom))
        return page_set_error(v, PAGE_ERR_NO_PAGE_SETUP);
      val_set_real(v, zoom / 100.0);
      return;
    }
  }
}

// 127 to 130: an edge of the rectangle new windows are placed in, back in
// twips at the screen's resolution (top and bottom vertical, left and right
// horizontal), the units the script gave it in.
double window_rect_edge(int id) {
  int edge = id - DOC_WINDOW_RECT_TOP;
  int resolution = edge % 2 == 0 ? screen_dpi_vertical : screen_dpi_horizontal;
  return pixels_to_twips(resolution, default_window_rect[edge]);
}

// 133, 134, 149, 150: a view measure of the front worksheet window; 0
// without one.
void view_measure(ValueRecord *v, int id) {
  WindowRecord *window = sheet_front_view_window();
  int32_t measures[4] = {0, 0, 0, 0};
  if (window != nullptr && view_measure_hooks.measures != nullptr)
    view_measure_hooks.measures(window, measures);
  const int index = id == DOC_VIEW_1 ? 0 : id == DOC_VIEW_2 ? 1 : id == DOC_VIEW_3 ? 2 : 3;
  v->number = measures[index];
}

// Ids of the group without arguments.
bool pushes_result(int id) {
  if (id >= DOC_WINDOW_RECT_TOP && id <= DOC_WINDOW_RECT_RIGHT) return true;
  switch (id) {
    case DOC_REAL_1:
    case DOC_TEST_CELL:
    case DOC_COUNTER_1:
    case DOC_COUNTER_2:
    case DOC_PAGE_SCALE:
    case DOC_ERROR_CODE:
    case DOC_ERROR_NUMBER:
    case DOC_ERROR_COUNT:
    case DOC_MODIFIED:
    case DOC_WINDOW_KIND:
    case DOC_MEMORY:
    case DOC_USER_LINE_HEIGHT:
    case DOC_VIEW_1:
    case DOC_VIEW_2:
    case DOC_VIEW_3:
    case DOC_VIEW_4:
      return true;
    default:
      return false;
  }
}

// The value of an id without arguments into the pushed entry `v`.
void pushed_value(ValueRecord *v, int id) {
  if (id >= DOC_WINDOW_RECT_TOP && id <= DOC_WINDOW_RECT_RIGHT) {
    v->number = window_rect_edge(id);
    return;
  }
  switch (id) {
    case DOC_ERROR_CODE:
      v->number = pending_error.pending_code;
      return;
    case DOC_ERROR_NUMBER:
      v->number = pending_error.last_code;
      return;
    case DOC_ERROR_COUNT:
      v->number = pending_error.error_count;
      return;
    case DOC_MODIFIED:
      return front_modified(v);
    case DOC_WINDOW_KIND: {
      v->number = script_window_kind(event_window_hooks.next(nullptr));
      return;
    }
    case DOC_MEMORY:
      v->number = static_cast<double>(reinterpret_cast<uintptr_t>(sbrk(0)));
      return;
    case DOC_USER_LINE_HEIGHT:
      gfx_user_line_height(&v->number);
      return;
    case DOC_VIEW_1:
    case DOC_VIEW_2:
    case DOC_VIEW_3:
    case DOC_VIEW_4:
      return view_measure(v, id);
    default:
      return document_field(v, id);
  }
}

}  // namespace

void page_set_number(ValueRecord *v, double x) {
  vm_release_value(v);
  val_clear(v);
  v->number = x;
}

void page_set_error(ValueRecord *v, int code) {
  vm_release_value(v);
  val_set_error(v, code);
}

bool page_document_function(ValueRecord **top, int id) {
  ValueRecord *v = *top;
  switch (id) {
    case DOC_RANGE_NAME:
      range_name(top);
      return true;
    case DOC_REFERENCE_TEXT:
      reference_text(v);
      return true;
    case DOC_CELL_TEXT:
      cell_text(v);
      return true;
    case DOC_FORMULA_TEXT:
      formula_text(v);
      return true;
    case DOC_CHECK_FORMAT:
      check_format(v);
      return true;
    case DOC_PASSWORD_TEXT:
    case DOC_PASSWORD_FLAG:
      password_slot(v, id);
      return true;
    case DOC_USER_TEXT_WIDTH:
      user_text_width(v);
      return true;
    default:
      break;
  }
  if (!pushes_result(id)) return false;
  *top = v = vstack_push(v);
  if (v != nullptr) pushed_value(v, id);
  return true;
}
