/*
 * Turns evaluator values into worksheet references and back, and loads cell contents as values. A
 * reference keeps its document as a number from a small table: document_handle finds or makes the
 * entry, drop_handles removes entries whose document is gone, and a pointer read back is checked
 * against the open documents before use. Conversions pass through normalize_reference, which
 * orders the corners and fills in a missing document. Reading a cell also leaves the row's extent
 * and the raw error code in two globals.
 */
#include "formula/value_ref.h"

#include <cstring>

#include "formula/arg_fetch.h"
#include "formula/recalc_poll.h"
#include "formula/value_stack.h"
#include "foundation/memory.h"
#include "foundation/value.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/current_window.h"
#include "sheet/links.h"
#include "sheet/reference.h"
#include "sheet/reference_text.h"
#include "sheet/row_table.h"
#include "sheet/sheet_view.h"
#include "sheet/sheets.h"

int16_t vm_cell_row_last_column = -1;
int16_t vm_cell_error_word;

namespace {

// Payload bytes of a cell-position reference that hold its four bytes (the
// place of a reference's document).
constexpr size_t POSITION_BYTES_AT = offsetof(ValueRef, document);

// The handles reference values carry, one per document. A closing
// document ends its handle (val_forget_document); handles of documents
// found closed are also ended whenever a new one is made.
struct DocumentHandle {
  // Matched by address only: once the document is freed this pointer must not be followed, so
  // doc_validate_ptr looks for it in the open list instead.
  WorksheetDocument *document;
  uint32_t handle;
};
DocumentHandle *document_handles = nullptr;
size_t document_handle_count = 0;
size_t document_handle_capacity = 0;

// Ends the handles of `gone` and of every document no longer open.
void drop_handles(const WorksheetDocument *gone) {
  // Survivors slide down in place. kept never passes i, so no entry is overwritten before it is
  // read: with A, B, C and B gone, A stays at 0, C moves to 1 and the count becomes 2.
  size_t kept = 0;
  for (size_t i = 0; i < document_handle_count; i++) {
    DocumentHandle &h = document_handles[i];
    // The address of gone is tested first because a document being closed may still be in the open
    // list, where the second test would keep its entry.
    if (h.document != gone && doc_validate_ptr(&h.document)) {
      document_handles[kept++] = h;
    } else {
      value_handle_release(h.handle);
    }
  }
  document_handle_count = kept;
}

// The handle of `document`: 0 for null, and when no handle can be made
// (error 21 posted).
uint32_t document_handle(WorksheetDocument *document) {
  if (document == nullptr) return 0;
  for (size_t i = 0; i < document_handle_count; i++) {
    if (document_handles[i].document == document) return document_handles[i].handle;
  }
  // Sweeping before the capacity test lets entries of closed documents make room, so the table
  // grows only when it is full of live ones.
  drop_handles(nullptr);
  if (document_handle_count == document_handle_capacity) {
    size_t grown = document_handle_capacity + 16;
    if (!mem_resize(&document_handles, document_handle_capacity * sizeof(DocumentHandle),
                    grown * sizeof(DocumentHandle))) {
      return 0;
    }
    document_handle_capacity = grown;
  }
  uint32_t handle = value_handle_new(document, VALUE_HANDLE_DOCUMENT);
  if (handle != 0) document_handles[document_handle_count++] = {document, handle};
  return handle;
}

// The sheet -2 stands for in `document`.
int resolve_current_sheet(const WorksheetDocument *document, int sheet) {
  if (sheet != SHEET_CURRENT) return sheet;
  return document == current_document ? current_sheet : document->current_sheet;
}

template <typename T>
void put_in_order(T *first, T *last) {
  if (*first > *last) {
    T swap = *first;
    *first = *last;
    *last = swap;
  }
}

// val_to_reference on a tag-3 value: the open document it names, or null.
WorksheetDocument *normalize_reference(ValueRecord *value) {
  ValueRef &ref = value->ref;
  // Rows and columns are sorted apart, so two opposite corners become top left and bottom right:
  // row 9, column 1 to row 2, column 4 turns into row 2, column 1 to row 9, column 4.
  put_in_order(&ref.first_row, &ref.last_row);
  put_in_order(&ref.first_col, &ref.last_col);
  // A value that names no document is in the current one; one whose
  // document has closed keeps naming it.
  if (ref.document == 0) ref.document = document_handle(current_document);
  WorksheetDocument *document = val_ref_document(value);
  // Without an open document the rows and columns are already sorted, but the sheets stay as they
  // were, SHEET_CURRENT included, since there is nothing to resolve them against.
  if (!doc_validate_ptr(&document)) return nullptr;
  ref.first_sheet = static_cast<int16_t>(resolve_current_sheet(document, ref.first_sheet));
  ref.last_sheet = static_cast<int16_t>(resolve_current_sheet(document, ref.last_sheet));
  int first = sheet_position(document, ref.first_sheet);
  int last = sheet_position(document, ref.last_sheet);
  if (first >= 0 && last >= 0 && first > last) put_in_order(&ref.first_sheet, &ref.last_sheet);
  return document;
}

// The range of a reference value in `document`, already checked.
void range_in(const ValueRecord *value, WorksheetDocument *document, RangeRef *range) {
  range->first_row = value->ref.first_row;
  range->last_row = value->ref.last_row;
  range->first_column = value->ref.first_col;
  range->last_column = value->ref.last_col;
  range->document = document;
  range->first_sheet = value->ref.first_sheet;
  range->last_sheet = value->ref.last_sheet;
}

// val_to_reference on a text: the text parsed as a reference, with the
// stack top at the value while a name may run.
int text_to_reference(ValueRecord *value, const LenString *text) {
  char c_text[PSTR_MAX_LEN + 2];
  pstr_to_c_buf(text, c_text);
  bool on_stack = value >= vm_stack.base && value < vm_stack.base + vm_stack.capacity;
  uint32_t index = on_stack ? vstack_index(value) : 0;
  ValueRecord *saved_sp = vm_sp;
  uint32_t saved_index = vstack_index(saved_sp);
  if (on_stack) vm_sp = value;
  RangeRef range;
  int parsed = parse_reference_text(&range, c_text, 0);
  if (on_stack) {
    // The name's code may have moved the stack, so both pointers are rebuilt from their indices;
    // saved_sp and the old value pointer may be stale here.
    vm_sp = vstack_at(saved_index);
    value = vstack_at(index);
  }
  // A document part that names no open document gives no reference.
  if (parsed != 1 || (range.document == nullptr && ref_document_name[0] != 0)) return 0;
  // Cleared only once the parse has succeeded, so a failed text stays intact, and before
  // val_set_reference, which overwrites the payload without releasing what it held.
  val_clear(value);
  val_set_reference(value, &range);
  normalize_reference(value);
  return 1;
}

}  // namespace

// Reference values

void val_set_reference(ValueRecord *value, const RangeRef *range) {
  std::memset(value->payload, 0, sizeof value->payload);
  value->ref.first_row = range->first_row;
  value->ref.last_row = range->last_row;
  value->ref.first_col = range->first_column;
  value->ref.last_col = range->last_column;
  value->ref.document = document_handle(range->document);
  value->ref.first_sheet = range->first_sheet;
  value->ref.last_sheet = range->last_sheet;
  value->tag = VAL_REFERENCE;
}

void val_reference_range(const ValueRecord *value, RangeRef *range) {
  // A tag 5 value holds its position bytes where a handle would be, so only tag 3 is asked for a
  // document; otherwise those bytes would be taken for a handle.
  WorksheetDocument *document = value->tag == VAL_REFERENCE ? val_ref_document(value) : nullptr;
  doc_validate_ptr(&document);
  range_in(value, document, range);
}

void val_position_bytes(const ValueRecord *value, uint8_t bytes[4]) {
  std::memcpy(bytes, value->payload + POSITION_BYTES_AT, 4);
}

void val_set_position_ref(ValueRecord *value, const RangeRef *range, const uint8_t bytes[4]) {
  std::memset(value->payload, 0, sizeof value->payload);
  value->ref.first_row = range->first_row;
  value->ref.last_row = range->last_row;
  value->ref.first_col = range->first_column;
  value->ref.last_col = range->last_column;
  std::memcpy(value->payload + POSITION_BYTES_AT, bytes, 4);
  value->tag = VAL_LOCAL_REFERENCE;
}

int val_to_reference(ValueRecord *value) {
  switch (value->tag) {
    case VAL_LOCAL_REFERENCE: {
      int16_t sheet = current_document != nullptr ? current_sheet : 0;
      // The handle overwrites the four position bytes, so val_position_bytes must be called before
      // this conversion.
      value->ref.document = document_handle(current_document);
      value->ref.first_sheet = value->ref.last_sheet = sheet;
      value->tag = VAL_REFERENCE;
      normalize_reference(value);
      return 1;
    }
    case VAL_HEAP_TEXT:
    case VAL_OWNED_TEXT: {
      const LenString *text = val_text(value);
      return text != nullptr && text_to_reference(value, text);
    }
    case VAL_EMPTY: {
      if (current_document == nullptr) {
        val_set_error(value, VALERR_NO_DOCUMENT);
        return 0;
      }
      RangeRef here = {current_row,      current_row,   current_column, current_column,
                       current_document, current_sheet, current_sheet};
      val_set_reference(value, &here);
      return 1;
    }
    case VAL_REFERENCE:
      // The result is 1 even when the document has closed, so callers still have to check the
      // range's document for null.
      normalize_reference(value);
      return 1;
    default:
      return 0;
  }
}

int val_to_range(ValueRecord *value, RangeRef *range) {
  if (value->tag == VAL_REFERENCE) {
    range_in(value, normalize_reference(value), range);
    return 1;
  }
  const int made = val_to_reference(value);
  if (value->tag == VAL_REFERENCE) val_reference_range(value, range);
  return made;
}

void val_forget_document(const WorksheetDocument *document) {
  if (document != nullptr) drop_handles(document);
}

int doc_validate_ptr(WorksheetDocument **document) {
  // Addresses are compared without touching the wanted document, which may be freed. A new
  // document at an old address would pass, so val_forget_document has to end the old handle when
  // the record is freed.
  const WorksheetDocument *wanted = *document;
  if (wanted != nullptr) {
    for (const WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
      if (d == wanted) return 1;
      for (int i = 0; i < d->link_count; i++) {
        if (d->links[i].name != nullptr && d->links[i].shadow == wanted) return 1;
      }
    }
  }
  *document = nullptr;
  return 0;
}

// Cells

// In this order:
// 1. One unit of recalculation work is counted.
// 2. No document: error 13.
// 3. The blank flag is cleared and sheet -2 becomes a current sheet.
// 4. A sheet that does not exist: error 10.
// 5. The cell is looked up.
// 6. Its content gives the value.
int vm_push_cell_value(ValueRecord *value, WorksheetDocument *document, int sheet, int row,
                       int column) {
  // 1.
  recalc_poll_countdown--;
  // 2.
  if (document == nullptr) {
    val_set_error(value, VALERR_NO_DOCUMENT);
    return 0;
  }
  // 3.
  value->flags &= static_cast<uint16_t>(~VAL_FLAG_BLANK);
  // This follows the null test because it may read the document's own current sheet, and precedes
  // the next one so that the real sheet is tested, not -2.
  sheet = resolve_current_sheet(document, sheet);
  // 4.
  if (sheet_record_of(document, sheet) == nullptr) {
    val_set_error(value, VALERR_NO_SHEET);
    return 0;
  }
  // 5.
  cell_lookup(document, sheet, row & SHEET_INDEX_MASK, column & SHEET_INDEX_MASK);
  const CellCursor &cell = cell_lookup_state;
  // The error exits above skip this, leaving the column of an earlier call.
  vm_cell_row_last_column = cell.row != nullptr ? cell.last : -1;
  // 6.
  const CellImage &image = cell.image;
  switch (cell.slot != nullptr ? cell_kind(image.state) : CELL_EMPTY) {
    case CELL_SHORT_TEXT:
    case CELL_LONG_TEXT:
      return val_set_string(value, cell_image_text(&image));
    case CELL_ERROR: {
      int code = vm_cell_error_word = static_cast<int16_t>(image.value.error);
      // The raw code stays in vm_cell_error_word while the value gets a narrowed one: a cell
      // holding 6 leaves 6 there and loads error 5, but -1 and 0 pass unchanged.
      if (code != VALERR_NOT_AVAILABLE && code != 0) code = VALERR_CELL_ERROR;
      val_set_error(value, code);
      return 1;
    }
    case CELL_NUMBER:
      std::memset(value->payload, 0, sizeof value->payload);
      value->number = image.value.number;
      value->tag = VAL_NUMBER;
      return 1;
    case CELL_DATUM:
      return val_set_cstring(value, image.value.datum != nullptr ? image.value.datum : "");
    default:
      // Here the whole record is cleared, flags included, so that the blank mark is the only flag
      // left; nothing is released, so the value must own nothing by now.
      std::memset(value, 0, sizeof *value);
      value->flags = VAL_FLAG_BLANK;
      return 0;
  }
}

// Texts of the current cell

int val_set_current_cell_text(ValueRecord *value) {
  if (current_document == nullptr) return val_set_string(value, nullptr);
  LenString text[REF_TEXT_SIZE];
  LenString cell[REF_TEXT_SIZE];
  const LenString *name = doc_name(current_document);
  // The length byte must be zero before the first append, as the array starts uninitialised. A
  // document without a name gives a text that begins with the colon.
  text[0] = 0;
  if (name != nullptr) pstr_append(text, name);
  const LenString colon[] = {1, ':'};
  pstr_append(text, colon);
  cell_ref_text(cell, current_sheet, current_row, current_column, VALUE_REF_TEXT_FLAGS,
                REF_TEXT_DOCUMENT_STYLE);
  pstr_append(text, cell);
  return val_set_string(value, text);
}

// Stored item values

int val_from_item_value(ValueRecord *value, const StoredItemValue *item) {
  // A null item takes kind 0, which matches no case below and so ends as the number 0 without item
  // being followed again.
  int16_t kind = item != nullptr ? item->kind : 0;
  if (kind == STORED_ITEM_TEXT) return val_set_string(value, item->text);
  std::memset(value->payload, 0, sizeof value->payload);
  value->tag = VAL_NUMBER;
  if (kind == STORED_ITEM_ON) {
    value->number = 1;
  } else if (kind == STORED_ITEM_RANGE) {
    const SheetView *front = sheet_front_view();
    WorksheetDocument *document = front != nullptr ? front->document : nullptr;
    // Without a front document the reference names none, and normalize_reference would place it in
    // the current document, which current_sheet fits.
    int16_t sheet = document != nullptr
                        ? static_cast<int16_t>(resolve_current_sheet(document, SHEET_CURRENT))
                        : current_sheet;
    RangeRef range = {item->range.first_row,
                      item->range.last_row,
                      item->range.first_column,
                      item->range.last_column,
                      document,
                      sheet,
                      sheet};
    val_set_reference(value, &range);
  }
  return 1;
}
