// Chart data references in command arguments.
#include "charts/chart_dataref.h"
#include "formula/value_ref.h"
#include "foundation/memory.h"
#include "script/args.h"
#include "sheet/reference.h"

int arg_as_data_ref(const uint8_t **cursor, DataRef *out) {
  ValueRecord v;
  LenString text[PSTR_MAX_LEN + 2];
  if (!arg_as_value(cursor, &v, text)) return 0;
  // Built apart from out, so on failure the caller's reference stays as it was.
  DataRef made{};
  int ok = 1;
  switch (v.tag) {
    case VAL_REFERENCE:
    case VAL_LOCAL_REFERENCE: {
      RangeRef r;
      val_reference_range(&v, &r);
      if (v.tag == VAL_LOCAL_REFERENCE) range_normalize(&r, nullptr);
      made =
          DataRef{r.first_row, r.last_row, r.first_column, r.last_column, DATAREF_CELLS, nullptr};
      break;
    }
    case VAL_HEAP_TEXT:
    case VAL_OWNED_TEXT: {
      // Text comes from the value itself if it has one, otherwise from the local buffer that
      // arg_as_value was given.
      const LenString *own = val_text(&v);
      if (own == nullptr) own = text;
      // An empty text names no cells.
      if (own[0] == 0) {
        made = DataRef{BOUNDS_UNSET, 0, 0, 0, DATAREF_CELLS, nullptr};
        break;
      }
      ok = chart_dataref_parse_list(&made, own);
      break;
    }
    default:
      ok = 0;
      break;
  }
  // Released only now, because the text parsed above may belong to the value.
  val_clear(&v);
  if (!ok) return 0;
  // The old reference is cleared only once its replacement is complete.
  chart_dataref_clear(out);
  *out = made;
  return 1;
}
