// Data references (code 32): from version 3 on, the first and last row,
// the first and last column and the kind (kind 7 followed by its literal:
// the text and the literal font); before, the first column, first row,
// last column and last row, the kind folded into the first row.
#include <initializer_list>

#include "docfile/chart_dataref.h"
#include "docfile/serial_variant.h"
#include "foundation/memory.h"

namespace {

// Versions up to 2 code the kind in the first row.
constexpr int16_t OLD_KIND_NONE = -2;
constexpr int16_t OLD_KIND_AUTOMATIC = -3;
// Read as a cell range; the name after it is skipped.
constexpr int16_t DATAREF_KIND_8 = 8;

int write_literal(RecCall *call, const LiteralText *literal) {
  RvarLiteralList stored{};
  if (literal != nullptr) {
    const HostFont &font = literal->font;
    stored.text = literal->text;
    stored.font.font = FontSpec{{font.colour[0], font.colour[1], font.colour[2], font.colour_kind},
                                font.size,
                                font.style,
                                font.name};
  }
  return rvar_nested_write(call, &stored, &rvar_literal_list_binding, 1);
}

// A new literal owning what was read (a text of length 0 is none); the
// font's colour is a plain colour.
int read_literal(RecCall *call, DataRef *ref) {
  RvarLiteralList stored{};
  const int ok = rvar_nested_read(call, &stored, &rvar_literal_list_binding, 1);
  auto *literal = static_cast<LiteralText *>(mem_alloc_zero(sizeof(LiteralText)));
  if (literal != nullptr) {
    const FontSpec &font = stored.font.font;
    literal->text = stored.text;
    literal->font = HostFont{{font.color.red, font.color.green, font.color.blue},
                             1,
                             font.size,
                             0,
                             static_cast<uint8_t>(font.style),
                             font.name};
    if (literal->text != nullptr && literal->text[0] == 0) mem_free_and_null(&literal->text);
  } else {
    mem_free_and_null(&stored.text);
    mem_free_and_null(&stored.font.font.name);
  }
  ref->literal = literal;
  return ok && literal != nullptr;
}

int16_t old_first_row(const DataRef *ref) {
  if (ref->kind == DATAREF_NONE || ref->kind == DATAREF_LITERAL) return OLD_KIND_NONE;
  return ref->kind == DATAREF_AUTOMATIC ? OLD_KIND_AUTOMATIC : ref->first_row;
}

int16_t old_kind(int16_t first_row) {
  if (first_row == OLD_KIND_NONE) return DATAREF_NONE;
  return first_row == OLD_KIND_AUTOMATIC ? DATAREF_AUTOMATIC : DATAREF_CELLS;
}

}  // namespace

int rvar_dataref_write(RecCall *call, const DataRef *ref) {
  if (call->version <= 2) {
    // The reference in memory keeps its own first row.
    for (int16_t v : {ref->first_col, old_first_row(ref), ref->last_col, ref->last_row})
      rec_put_i16(call, v);
    return 1;
  }
  for (int16_t v : {ref->first_row, ref->last_row, ref->first_col, ref->last_col, ref->kind})
    rec_put_i16(call, v);
  return ref->kind != DATAREF_LITERAL || write_literal(call, ref->literal);
}

int rvar_dataref_read(RecCall *call, DataRef *ref) {
  *ref = DataRef{};
  if (call->version <= 2) {
    if (!rec_get_i16(call, &ref->first_col) || !rec_get_i16(call, &ref->first_row) ||
        !rec_get_i16(call, &ref->last_col) || !rec_get_i16(call, &ref->last_row)) {
      return 0;
    }
    ref->kind = old_kind(ref->first_row);
    return 1;
  }
  for (int16_t *v : {&ref->first_row, &ref->last_row, &ref->first_col, &ref->last_col, &ref->kind})
    if (!rec_get_i16(call, v)) return 0;
  if (ref->kind == DATAREF_LITERAL) return read_literal(call, ref);
  if (ref->kind == DATAREF_KIND_8) {
    LenString *skipped = nullptr;
    const int ok = rec_get_pstr(call, &skipped);
    mem_free_and_null(&skipped);
    ref->kind = DATAREF_CELLS;
    return ok;
  }
  return 1;
}
