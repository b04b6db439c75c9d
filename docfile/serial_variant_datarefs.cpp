// Chart data references (code 32): four coordinates and a kind from
// version 3 on (kind 7 followed by its literal list), the kind folded into
// the first coordinate before.
#include "charts/chart_dataref.h"
#include "docfile/serial_variant.h"
#include "foundation/memory.h"

namespace {

// Version 2 codes the kind in the first coordinate.
constexpr int16_t OLD_KIND_NONE = -2;
constexpr int16_t OLD_KIND_2 = -3;
constexpr int16_t DATAREF_KIND_2 = 2;
// Read as a cell range; its text is skipped.
constexpr int16_t DATAREF_KIND_8 = 8;

// The coordinates r0 to r3 of a reference.
void coordinates(const ChartDataRef *ref, int16_t r[4]) {
  r[0] = ref->range.first_row;
  r[1] = ref->range.first_column;
  r[2] = ref->range.last_row;
  r[3] = ref->range.last_column;
}

void set_coordinates(ChartDataRef *ref, const int16_t r[4]) {
  ref->range.first_row = r[0];
  ref->range.first_column = r[1];
  ref->range.last_row = r[2];
  ref->range.last_column = r[3];
  ref->has_range = ref->kind == DATAREF_CELLS && r[0] != BOUNDS_UNSET;
}

int write_literal(RecCall *call, const ChartDataRef *ref) {
  RvarLiteralList literal{};
  literal.text = ref->text;
  literal.font.font = ref->literal_font;
  return rvar_nested_write(call, &literal, &rvar_literal_list_binding, 1);
}

int read_literal(RecCall *call, ChartDataRef *ref) {
  RvarLiteralList literal{};
  int ok = rvar_nested_read(call, &literal, &rvar_literal_list_binding, 1);
  ref->text = literal.text;  // the reference owns what was read
  ref->literal_font = literal.font.font;
  if (!ok) return 0;
  static const LenString empty[1] = {0};
  return chart_dataref_parse_list(ref, ref->text != nullptr ? ref->text : empty);
}

int16_t old_first_coordinate(const ChartDataRef *ref, int16_t r0) {
  if (ref->kind == DATAREF_NONE || ref->kind == DATAREF_LITERAL) return OLD_KIND_NONE;
  return ref->kind == DATAREF_KIND_2 ? OLD_KIND_2 : r0;
}

}  // namespace

int rvar_dataref_write(RecCall *call, const ChartDataRef *ref) {
  int16_t r[4];
  coordinates(ref, r);
  if (call->version <= 2) {
    // The document's reference keeps its own first coordinate.
    r[0] = old_first_coordinate(ref, r[0]);
    rec_put_i16(call, r[2]);
    rec_put_i16(call, r[0]);
    rec_put_i16(call, r[3]);
    rec_put_i16(call, r[1]);
    return 1;
  }
  for (int16_t v : r) rec_put_i16(call, v);
  rec_put_i16(call, ref->kind);
  return ref->kind != DATAREF_LITERAL || write_literal(call, ref);
}

int rvar_dataref_read(RecCall *call, ChartDataRef *ref) {
  *ref = ChartDataRef{};
  int16_t r[4];
  if (call->version <= 2) {
    if (!rec_get_i16(call, &r[2]) || !rec_get_i16(call, &r[0]) || !rec_get_i16(call, &r[3]) ||
        !rec_get_i16(call, &r[1])) {
      return 0;
    }
    ref->kind = DATAREF_CELLS;
    if (r[0] == OLD_KIND_NONE) ref->kind = DATAREF_NONE;
    if (r[0] == OLD_KIND_2) ref->kind = DATAREF_KIND_2;
    set_coordinates(ref, r);
    return 1;
  }
  for (int16_t &v : r) {
    if (!rec_get_i16(call, &v)) return 0;
  }
  if (!rec_get_i16(call, &ref->kind)) return 0;
  set_coordinates(ref, r);
  if (ref->kind == DATAREF_LITERAL) return read_literal(call, ref);
  if (ref->kind == DATAREF_KIND_8) {
    LenString *skipped = nullptr;
    int ok = rec_get_pstr(call, &skipped);
    mem_free_and_null(&skipped);
    ref->kind = DATAREF_CELLS;
    ref->has_range = r[0] != BOUNDS_UNSET;
    return ok;
  }
  return 1;
}
