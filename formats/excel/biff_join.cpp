// Records that continue in CONTINUE records (SST, SUPBOOK) joined into one
// block, with the offset where each continuation began. Both blocks grow by
// doubling, so a long chain costs linear time.
#include <cstring>

#include "formats/excel/biff_names_impl.h"
#include "formats/excel/biff_records.h"
#include "foundation/errors.h"
#include "foundation/memory.h"

namespace {

constexpr int64_t JOIN_FIRST_ROOM = 8224;
// The joined block stays addressable by int32_t offsets.
constexpr int64_t JOIN_MOST = INT32_MAX / 2;

struct JoinRoom {
  int64_t data;
  int32_t starts;
};

int append_body(ExcelReader *r, BiffSegments *joined, JoinRoom *room) {
  const int32_t body = biff_body_length(r);
  if (joined->size + body > room->data) {
    int64_t grown = room->data;
    while (joined->size + body > grown) grown *= 2;
    if (grown > JOIN_MOST) {
      mem_report_out_of_memory();
      return 0;
    }
    if (!mem_resize(&joined->data, room->data, grown)) return 0;
    room->data = grown;
  }
  memcpy(joined->data + joined->size, r->state.buffer, body);
  joined->size += body;
  return 1;
}

int note_start(BiffSegments *joined, JoinRoom *room) {
  if (joined->count == room->starts) {
    const int32_t grown = room->starts == 0 ? 8 : room->starts * 2;
    if (!mem_resize(&joined->starts, sizeof(int32_t) * room->starts, sizeof(int32_t) * grown))
      return 0;
    room->starts = grown;
  }
  joined->starts[joined->count++] = joined->size;
  return 1;
}

}  // namespace

int biff_join_segments(ExcelReader *r, BiffSegments *joined) {
  *joined = BiffSegments{};
  JoinRoom room{JOIN_FIRST_ROOM, 0};
  joined->data = static_cast<uint8_t *>(mem_alloc_zero(JOIN_FIRST_ROOM));
  int ok = joined->data != nullptr && append_body(r, joined, &room);
  while (ok && r->state.next_is_continue) {
    ok =
        biff_read_next_record(r) == 0 && note_start(joined, &room) && append_body(r, joined, &room);
  }
  if (!ok) biff_free_segments(joined);
  return ok;
}

void biff_free_segments(BiffSegments *joined) {
  mem_free_and_null(&joined->data);
  mem_free_and_null(&joined->starts);
  *joined = BiffSegments{};
}
