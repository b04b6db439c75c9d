// The conversion of an array's elements into texts that a script can join:
// each element's text followed by the list separator, except the last.
#include <cstring>

#include "data/messages.h"
#include "formula/value_ref.h"
#include "formula/value_stack.h"
#include "foundation/intl.h"
#include "foundation/messages.h"
#include "foundation/value.h"
#include "script/args_impl.h"
#include "script/settings_functions.h"
#include "sheet/current_cell.h"
#include "sheet/reference_text.h"

namespace {

// A range with its sheet names, in the reference style of its document.
void reference_text(const ValueRecord *v, LenString *out) {
  RangeRef r;
  val_reference_range(v, &r);
  CurrentCellGuard saved_cell;
  if (r.document != nullptr && doc_validate_ptr(&r.document)) current_document = r.document;
  range_ref_text(out, r.first_sheet, r.last_sheet, r.first_row, r.last_row, r.first_column,
                 r.last_column, VALUE_REF_TEXT_FLAGS, REF_TEXT_DOCUMENT_STYLE);
}

void element_text(const ValueRecord *v, LenString *out) {
  out[0] = 0;
  switch (v->tag) {
    case VAL_ERROR:
      msg_copy_pstr(v->error < 1 ? static_cast<int>(MSG_NOT_AVAILABLE) : v->error, out);
      return;
    case VAL_REFERENCE:
      return reference_text(v, out);
    case VAL_NUMBER:
    case VAL_HEAP_TEXT:
    case VAL_OWNED_TEXT:
    case VAL_LOCAL_REFERENCE:
      return arg_value_text(v, out, false);
    default:
      return;
  }
}

// The element count of an array head (extents beyond dims count as 1).
int element_count(const ArrayHead &head) {
  int count = 1;
  for (int d = 0; d < head.dims; d++) count *= head.extent[d];
  return count;
}

// The subscripts of the k-th element, the first subscript outermost.
void subscripts_of(const ArrayHead &head, int k, uint16_t *subs) {
  for (int d = head.dims - 1; d >= 0; d--) {
    subs[d] = static_cast<uint16_t>(k % head.extent[d]);
    k /= head.extent[d];
  }
}

}  // namespace

void vm_array_to_texts(ValueRecord *v) {
  if (v->tag != VAL_ARRAY) return;
  const ArrayHead head = v->array;
  uint16_t extents[ARRAY_MAX_DIMS] = {0, 0, 0};
  for (int d = 0; d < head.dims; d++) extents[d] = head.extent[d];
  ValueRecord texts{};
  bool ok = val_make_array(&texts, head.dims, extents) != 0;
  const int count = ok ? element_count(head) : 0;
  for (int k = 0; ok && k < count; k++) {
    uint16_t subs[ARRAY_MAX_DIMS] = {0, 0, 0};
    subscripts_of(head, k, subs);
    ValueRecord element{};
    val_array_get(v, subs, &element);
    LenString text[PSTR_MAX_LEN + 2];
    element_text(&element, text);
    if (text[0] < PSTR_MAX_LEN && k + 1 < count) text[++text[0]] = intl.list_separator;
    ok = val_array_set_string(&texts, subs, text) != 0;
  }
  vm_release_value(v);
  if (!ok) {
    val_clear(&texts);
    val_set_error(v, ERR_OUT_OF_MEMORY);
    return;
  }
  *v = texts;
}
