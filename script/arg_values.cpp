// Conversions of values shared by the scalar decoders and the iterator:
// a value's text, and the range or anchored range a value names.
#include <cstring>

#include "data/messages.h"
#include "formula/value_ref.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/intl.h"
#include "foundation/messages.h"
#include "foundation/numtext.h"
#include "script/args.h"
#include "script/args_impl.h"
#include "sheet/current_cell.h"
#include "sheet/reference.h"
#include "sheet/reference_text.h"

namespace {

// The text of an error value: its message, 1079 for the code -1, nothing
// for 0.
void error_text(int code, LenString *out) {
  if (code == 0) {
    out[0] = 0;
    return;
  }
  msg_copy_pstr(code < 0 ? MSG_NOT_AVAILABLE : code, out);
}

// The reference text of a reference value, without the sheet part when it
// lies on the current sheet of the current document only. Sheet names are
// those of the reference's own document.
void reference_text(const ValueRecord *v, LenString *out) {
  RangeRef r;
  val_reference_range(v, &r);
  CurrentCellGuard saved_cell;
  const bool here = (r.document == nullptr || r.document == current_document) &&
                    r.first_sheet == current_sheet && r.last_sheet == current_sheet;
  if (r.document != nullptr) current_document = r.document;
  const int first = here ? REF_TEXT_NO_SHEET : r.first_sheet;
  const int last = here ? REF_TEXT_NO_SHEET : r.last_sheet;
  range_ref_text(out, first, last, r.first_row, r.last_row, r.first_column, r.last_column,
                 VALUE_REF_TEXT_FLAGS, REF_TEXT_DOCUMENT_STYLE);
}

// An anchored range: its range text, then its fractions of the first row,
// first column, last row and last column, each after the list separator.
void anchored_text(const ValueRecord *v, LenString *out) {
  LenString range[REF_TEXT_SIZE];
  range_ref_text(range, REF_TEXT_NO_SHEET, REF_TEXT_NO_SHEET, v->ref.first_row, v->ref.last_row,
                 v->ref.first_col, v->ref.last_col, VALUE_REF_TEXT_FLAGS, REF_TEXT_DOCUMENT_STYLE);
  LenString format[PSTR_MAX_LEN + 2];
  char format_c[PSTR_MAX_LEN + 2];
  msg_copy_pstr(MSG_ANCHORED_RANGE, format);
  format_pstr(out, pstr_to_c_buf(format, format_c), range);
  uint8_t bytes[4];
  val_position_bytes(v, bytes);
  // Stored column first: first column, last column, first row, last row.
  const uint8_t order[4] = {bytes[2], bytes[0], bytes[3], bytes[1]};
  for (uint8_t fraction : order) {
    LenString part[PSTR_MAX_LEN + 2];
    part[0] = 1;
    part[1] = intl.list_separator;
    LenString digits[PSTR_MAX_LEN + 2];
    int_to_pstr(fraction, digits);
    pstr_append(part, digits);
    pstr_append(out, part);
  }
}

// The element of an array that stands for one value, into *element
// (borrowed); 0 when the array has several elements.
int single_element(const ValueRecord *v, ValueRecord *element) {
  const ArrayHead &head = v->array;
  for (int d = 0; d < ARRAY_MAX_DIMS; d++) {
    if (head.extent[d] > 1 || (d < head.dims && head.extent[d] == 0)) return 0;
  }
  const uint16_t subs[ARRAY_MAX_DIMS] = {0, 0, 0};
  val_array_get(v, subs, element);
  return 1;
}

}  // namespace

void arg_value_text(const ValueRecord *v, LenString *out, bool iter_rules) {
  out[0] = 0;
  switch (v->tag) {
    case VAL_NUMBER:
      real_to_pstr(out, v->number);
      break;
    case VAL_HEAP_TEXT:
    case VAL_OWNED_TEXT: {
      const LenString *text = val_text(v);
      if (text != nullptr) std::memcpy(out, text, 1u + text[0]);
      break;
    }
    case VAL_ERROR:
      error_text(v->error, out);
      break;
    case VAL_REFERENCE:
      reference_text(v, out);
      break;
    case VAL_LOCAL_REFERENCE:
      anchored_text(v, out);
      break;
    case VAL_ARRAY: {
      if (iter_rules) break;
      ValueRecord element;
      if (single_element(v, &element)) {
        arg_value_text(&element, out, false);
      } else {
        msg_copy_pstr(ERR_ARRAY_NOT_SINGLE, out);
      }
      break;
    }
    case VAL_EMPTY:
      if (iter_rules) real_to_pstr(out, 0);
      break;
    default:
      break;
  }
}

int arg_value_range(const ValueRecord *v, const LenString *text, RangeRef *out) {
  *out = RangeRef{};
  switch (v->tag) {
    case VAL_REFERENCE:
      val_reference_range(v, out);
      if (v->ref.document == 0) {
        out->document = current_document;
        return 1;
      }
      return doc_validate_ptr(&out->document);
    case VAL_LOCAL_REFERENCE:
      out->first_row = v->ref.first_row;
      out->last_row = v->ref.last_row;
      out->first_column = v->ref.first_col;
      out->last_column = v->ref.last_col;
      out->document = current_document;
      out->first_sheet = out->last_sheet = current_sheet;
      return 1;
    case VAL_EMPTY:
      out->first_row = out->last_row = current_row;
      out->first_column = out->last_column = current_column;
      out->document = current_document;
      out->first_sheet = out->last_sheet = current_sheet;
      return 1;
    case VAL_HEAP_TEXT:
    case VAL_OWNED_TEXT: {
      const LenString *own = val_text(v);
      if (own == nullptr) own = text;
      if (own == nullptr) return 0;
      char buf[PSTR_MAX_LEN + 2];
      return parse_reference_text(out, pstr_to_c_buf(own, buf), 0);
    }
    default:
      return 0;
  }
}

void arg_order_range(RangeRef *range, bool order_cells) {
  const RangeRef written = *range;
  range_normalize_sheets(range, nullptr);
  if (!order_cells) {
    range->first_row = written.first_row;
    range->last_row = written.last_row;
    range->first_column = written.first_column;
    range->last_column = written.last_column;
  }
}

int arg_value_anchored(const ValueRecord *v, const LenString *text, AnchoredRange *out) {
  *out = AnchoredRange{};
  if (v->tag == VAL_LOCAL_REFERENCE) {
    out->bounds = {v->ref.first_row, v->ref.last_row, v->ref.first_col, v->ref.last_col};
    uint8_t bytes[4];
    val_position_bytes(v, bytes);
    out->fractions[FRACTION_FIRST_COLUMN] = bytes[0];
    out->fractions[FRACTION_LAST_COLUMN] = bytes[1];
    out->fractions[FRACTION_FIRST_ROW] = bytes[2];
    out->fractions[FRACTION_LAST_ROW] = bytes[3];
    return 1;
  }
  RangeRef r;
  if (!arg_value_range(v, text, &r)) return 0;
  out->bounds = {r.first_row, r.last_row, r.first_column, r.last_column};
  // 0 at the written start of each axis, 255 at its written end.
  const bool rows_back = r.first_row > r.last_row;
  const bool columns_back = r.first_column > r.last_column;
  out->fractions[FRACTION_FIRST_ROW] = rows_back ? 255 : 0;
  out->fractions[FRACTION_LAST_ROW] = rows_back ? 0 : 255;
  out->fractions[FRACTION_FIRST_COLUMN] = columns_back ? 255 : 0;
  out->fractions[FRACTION_LAST_COLUMN] = columns_back ? 0 : 255;
  return 1;
}

int arg_check_current_document(const RangeRef *range, bool current_sheet_only) {
  int error = 0;
  if (current_document == nullptr) {
    error = ARGERR_NO_DOCUMENT;
  } else if (range->document != current_document) {
    error = ARGERR_OTHER_DOCUMENT;
  }
  if (error != 0) {
    report_error(error);
    return 0;
  }
  if (current_sheet_only) {
    if (range->first_sheet != current_sheet || range->last_sheet != current_sheet) {
      report_error(ARGERR_NOT_CURRENT_SHEET);
      return 0;
    }
  } else if (range->first_sheet != range->last_sheet) {
    report_error(ARGERR_SPANS_SHEETS);
    return 0;
  }
  return 1;
}
