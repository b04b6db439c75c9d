// SST: the shared-string table that LABELSST cells index. Its strings run
// on through CONTINUE records, a string split between two records going on
// after an option byte of its own. The table is one array of pointers into
// one block of characters; its size is bounded by the data the record
// holds, not by the count it declares.
#include <cstring>

#include "formats/excel/biff_names_impl.h"
#include "formats/excel/biff_records.h"
#include "foundation/byteorder.h"
#include "foundation/memory.h"

namespace {

// SST: total count u32 at 0, unique count u32 at 4, the strings from 8.
constexpr int32_t SST_STRINGS = 8;
// The least a string takes: its count and option byte.
constexpr int32_t SHORTEST_STRING = 3;

void free_strings(ExcelReader *r) {
  mem_free_and_null(&r->state.strings);
  mem_free_and_null(&r->state.string_arena);
  r->state.string_count = 0;
}

// Each string read takes at least 3 bytes of data and at most 2 more bytes
// than its characters in the block: the block needs no more than the data.
int read_strings(ExcelReader *r, const BiffSegments *joined) {
  const int32_t data = joined->size - SST_STRINGS;
  const uint32_t declared = le_get_u32(joined->data + 4);
  const uint32_t rooms = declared < static_cast<uint32_t>(data / SHORTEST_STRING)
                             ? declared
                             : static_cast<uint32_t>(data / SHORTEST_STRING);
  if (rooms == 0) return 1;
  r->state.strings = static_cast<LenString **>(mem_alloc_zero(sizeof(LenString *) * rooms));
  r->state.string_arena = static_cast<uint8_t *>(mem_alloc_raw(static_cast<size_t>(data) + 1));
  if (r->state.strings == nullptr || r->state.string_arena == nullptr) return 0;
  BiffStringCursor cursor{joined, SST_STRINGS, 0, false};
  uint8_t *next = r->state.string_arena;
  LenString text[PSTR_MAX_LEN + 1];
  // A string that runs past the data is left out, and all after it.
  while (r->state.string_count < rooms && biff_cursor_string(&cursor, 2, text)) {
    memcpy(next, text, text[0] + 1u);
    r->state.strings[r->state.string_count++] = next;
    next += text[0] + 1;
  }
  return 1;
}

}  // namespace

int biff_sst_record(ExcelReader *r) {
  free_strings(r);
  BiffSegments joined{};
  if (!biff_join_segments(r, &joined)) return 0;
  const int ok = joined.size < SST_STRINGS || read_strings(r, &joined);
  biff_free_segments(&joined);
  if (!ok) free_strings(r);
  return ok;
}

void biff_free_string_table(ExcelReader *r) { free_strings(r); }
