// The shared-formula cache: the token lists of SHRFMLA records by the
// anchor cell of their group. The anchor's FORMULA comes first and the
// SHRFMLA right after it; later members of the group find the tokens here.
#include <cstring>

#include "formats/excel/biff_names_impl.h"
#include "formats/excel/biff_records.h"
#include "foundation/byteorder.h"
#include "foundation/memory.h"

namespace {

constexpr uint16_t BIFF_SHRFMLA = 0x04BC;
constexpr uint16_t BIFF_SHRFMLA_OLD = 0x00BC;
// SHRFMLA: range (rows u16 at 0 and 2, columns bytes at 4 and 5), token
// count u16 at 8, tokens from 10.
constexpr int32_t SHRFMLA_TOKENS = 10;

// The group of the last lookup: the members of a group mostly come
// together, and a new group is most likely one read lately.
int last_found = -1;

int find(ExcelReader *r, uint16_t row, uint16_t column) {
  const auto is = [&](int i) {
    return r->state.shared[i].row == row && r->state.shared[i].column == column;
  };
  if (last_found >= 0 && last_found < r->state.shared_count && is(last_found)) return last_found;
  for (int i = r->state.shared_count - 1; i >= 0; i--) {
    if (is(i)) return last_found = i;
  }
  return -1;
}

// The type of the record after the one in the buffer.
uint16_t next_record_type(ExcelReader *r) {
  if (r->state.read_length < 4) return 0;
  return le_get_u16(r->state.buffer + r->state.read_length - 4);
}

// Reads the SHRFMLA record and caches its tokens: the entry's index, -1
// failure, -2 a record too short for its tokens (left out).
int read_group(ExcelReader *r, uint16_t row, uint16_t column) {
  if (biff_read_next_record(r) != 0) return -1;
  const uint8_t *body = r->state.buffer;
  const int32_t length = biff_body_length(r);
  if (length < SHRFMLA_TOKENS) return -2;
  const uint16_t count = le_get_u16(body + 8);
  if (count == 0 || count > length - SHRFMLA_TOKENS || r->state.shared_count == UINT16_MAX)
    return -2;
  // The constant arrays of the list follow it: kept with it.
  const uint16_t kept = static_cast<uint16_t>(length - SHRFMLA_TOKENS);
  if (!biff_grow_array(reinterpret_cast<void **>(&r->state.shared), r->state.shared_count,
                       sizeof(BiffSharedFormula)))
    return -1;
  BiffSharedFormula *entry = &r->state.shared[r->state.shared_count];
  *entry = BiffSharedFormula{row, column, count, nullptr, kept};
  void *copy = nullptr;
  if (!mem_dup_block(body + SHRFMLA_TOKENS, &copy, kept)) return -1;
  entry->tokens = static_cast<uint8_t *>(copy);
  return r->state.shared_count++;
}

}  // namespace

int biff_shared_formula_tokens(ExcelReader *r, uint16_t row, uint16_t column,
                               const BiffSharedFormula **group) {
  *group = nullptr;
  int i = find(r, row, column);
  if (i < 0) {
    const uint16_t type = next_record_type(r);
    if (type != BIFF_SHRFMLA && type != BIFF_SHRFMLA_OLD) return 0;
    i = read_group(r, row, column);
    if (i == -1) return -1;
    if (i < 0) return 0;
  }
  *group = &r->state.shared[i];
  return 1;
}
