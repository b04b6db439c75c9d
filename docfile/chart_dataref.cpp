/*
 * Handles the ownership and the arithmetic of data references without reading a cell. Copying and
 * sub-ranging both clear the destination first, so it must already be a valid reference,
 * zero-filled at least, and must not be the source itself. Literals are duplicated in depth, which
 * lets each reference free its own.
 */
#include "docfile/chart_dataref.h"

#include "foundation/memory.h"

namespace {

// Last minus first plus one, limited to 0..32767: a reversed range holds
// no cells (read unsigned, it would count 32767 lines a page).
int32_t span(int16_t first, int16_t last) {
  // Computed in 32 bits, so the extremes cannot overflow: rows 5 to 5 give 1, 5 to 2 give -2 and
  // thus 0, and -32768 to 32767 give 65536, cut to 32767.
  const int32_t count = int32_t{last} - first + 1;
  return count < 0 ? 0 : count > INT16_MAX ? INT16_MAX : count;
}

// A copy of `text` into `*out`; null stays null. 0 without memory.
int dup_text(const LenString *text, LenString **out) {
  *out = text != nullptr ? pstr_dup(text) : nullptr;
  // A null text counts as success, so only a failed duplication gives 0.
  return text == nullptr || *out != nullptr;
}

void free_literal(LiteralText **literal) {
  if (*literal == nullptr) return;
  mem_free_and_null(&(*literal)->text);
  mem_free_and_null(&(*literal)->font.name);
  mem_free_and_null(literal);
}

// A deep copy of `from`, or null without memory.
LiteralText *copy_literal(const LiteralText &from) {
  auto *made = static_cast<LiteralText *>(mem_alloc_zero(sizeof(LiteralText)));
  if (made == nullptr) return nullptr;
  *made = from;
  // The struct copy left both pointers aimed at the source's strings. They are cleared before
  // duplicating, so that a failure frees only what this copy owns.
  made->text = nullptr;
  made->font.name = nullptr;
  if (!dup_text(from.text, &made->text) || !dup_text(from.font.name, &made->font.name)) {
    free_literal(&made);
  }
  return made;
}

}  // namespace

int chart_dataref_is_set(const DataRef *ref) {
  return ref != nullptr && ref->kind != DATAREF_NONE ? 1 : 0;
}

int32_t chart_dataref_row_count(const DataRef *ref) {
  return chart_dataref_is_set(ref) ? span(ref->first_row, ref->last_row) : 0;
}

int32_t chart_dataref_col_count(const DataRef *ref) {
  return chart_dataref_is_set(ref) ? span(ref->first_col, ref->last_col) : 0;
}

int chart_dataref_clear(DataRef *ref) {
  if (ref == nullptr) return 1;
  free_literal(&ref->literal);
  ref->kind = DATAREF_NONE;
  return 1;
}

int chart_dataref_copy(const DataRef *from, DataRef *to) {
  if (to == nullptr) return 0;
  chart_dataref_clear(to);
  if (from == nullptr) return 1;
  *to = *from;
  // Drops the pointer shared by the struct copy; otherwise two references would free one literal.
  to->literal = nullptr;
  if (from->kind != DATAREF_LITERAL || from->literal == nullptr) return 1;
  to->literal = copy_literal(*from->literal);
  if (to->literal != nullptr) return 1;
  to->kind = DATAREF_NONE;
  return 0;
}

int chart_dataref_sub_range(const DataRef *from, DataRef *to, int16_t first_row, int16_t first_col,
                            int16_t last_row, int16_t last_col) {
  if (to == nullptr) return 0;
  chart_dataref_clear(to);
  if (from == nullptr) return 1;
  // Only a literal needs the full copy; for other kinds the kind and the new bounds are enough.
  if (from->kind == DATAREF_LITERAL && !chart_dataref_copy(from, to)) return 0;
  to->kind = from->kind;
  if (to->kind == DATAREF_NONE) return 1;
  // All four offsets count from the first row and column: with rows 10 to 20, offsets 1 and 3 give
  // rows 11 to 13. The source's last row and column are not consulted, so the result may reach
  // beyond them.
  to->first_row = static_cast<int16_t>(from->first_row + first_row);
  to->first_col = static_cast<int16_t>(from->first_col + first_col);
  to->last_row = static_cast<int16_t>(from->first_row + last_row);
  to->last_col = static_cast<int16_t>(from->first_col + last_col);
  return 1;
}
