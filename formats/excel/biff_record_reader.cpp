// Reading BIFF records from the in-memory workbook stream: one read per
// record takes its body and the header of the record after it, and
// CONTINUE records are joined to the record they continue.
#include <cstring>

#include "data/messages.h"
#include "formats/excel/biff_loop_impl.h"
#include "formats/excel/biff_records.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/stream.h"
#include "sheet/document.h"

namespace {

constexpr int kHeaderBytes = 4;

int buffer_capacity(ExcelReader *r) {
  return biff_is_biff8(r) ? BIFF_BUFFER_LARGE : BIFF_BUFFER_SMALL;
}

// A record whose body cannot be in the buffer, or a stream that ends
// inside a record: the file is damaged at the record of `type` whose header
// begins at `offset`.
int damaged(uint16_t type, int32_t offset) {
  report_damaged_input(ERR_FILE_DAMAGED, type, offset);
  return IO_ERROR;
}

// Moves past a record's body that is not read; the next header becomes
// the buffer's only content.
int step_over(ExcelReader *r, StreamRecord *stream, uint16_t type, int length) {
  r->state.record_type = type;
  r->state.read_length = kHeaderBytes;
  r->state.next_is_continue = 0;
  std::memset(r->state.buffer, 0, kHeaderBytes);
  if (stream_seek(stream, stream_tell(stream) + length) != IO_OK) return stream_status;
  const int status = stream_read(stream, r->state.buffer, kHeaderBytes);
  r->state.next_is_continue = le_get_u16(r->state.buffer) == BIFF_REC_CONTINUE;
  return status;
}

}  // namespace

int biff_read_record(ExcelReader *r, int may_step_over) {
  BiffImportState &s = r->state;
  StreamRecord *stream = r->stream;
  const int32_t at = stream_tell(stream) - kHeaderBytes;
  if (s.buffer == nullptr || s.read_length < kHeaderBytes) return damaged(0, at);
  const uint8_t *header = s.buffer + s.read_length - kHeaderBytes;
  const uint16_t type = le_get_u16(header);
  const int length = le_get_u16(header + 2);
  if (length + kHeaderBytes > buffer_capacity(r)) {
    if (!may_step_over || biff_loop_takes(r, type)) return damaged(type, at);
    return step_over(r, stream, type, length);
  }
  const int status = stream_read(stream, s.buffer, length + kHeaderBytes);
  s.record_type = type;
  s.read_length = static_cast<uint16_t>(length + kHeaderBytes);
  if (status == IO_END) {
    // The stream ends here: nothing follows, and a body cut short is no
    // record.
    const uint32_t got = stream_byte_count;
    std::memset(s.buffer + got, 0, static_cast<size_t>(length + kHeaderBytes) - got);
    s.next_is_continue = 0;
    return got < static_cast<uint32_t>(length) ? damaged(type, at) : IO_END;
  }
  if (status != IO_OK) return status;
  s.next_is_continue = le_get_u16(s.buffer + length) == BIFF_REC_CONTINUE;
  return IO_OK;
}

int biff_read_next_record(ExcelReader *r) { return biff_read_record(r, 0); }

uint8_t *biff_join_continue(ExcelReader *r, int32_t *size) {
  *size = 0;
  int32_t used = r->state.read_length - kHeaderBytes;
  // Grows in doublings from a step of the largest BIFF8 body, so long
  // joins cost linear time.
  int32_t capacity =
      used > BIFF_BUFFER_LARGE - kHeaderBytes ? used : BIFF_BUFFER_LARGE - kHeaderBytes;
  auto *joined = static_cast<uint8_t *>(mem_alloc_raw(static_cast<size_t>(capacity)));
  if (joined == nullptr) return nullptr;
  std::memcpy(joined, r->state.buffer, static_cast<size_t>(used));
  while (r->state.next_is_continue) {
    // A CONTINUE at the stream's end leaves no EOF: the import fails.
    if (biff_read_next_record(r) != IO_OK) {
      mem_free_and_null(&joined);
      return nullptr;
    }
    const int32_t more = r->state.read_length - kHeaderBytes;
    if (used + more > capacity) {
      const int32_t grown = capacity > (INT32_MAX / 2) ? INT32_MAX : capacity * 2;
      if (used + more > grown ||
          !mem_resize(&joined, static_cast<size_t>(capacity), static_cast<size_t>(grown))) {
        if (used + more > grown) mem_report_out_of_memory();
        mem_free_and_null(&joined);
        return nullptr;
      }
      capacity = grown;
    }
    std::memcpy(joined + used, r->state.buffer, static_cast<size_t>(more));
    used += more;
  }
  *size = used;
  return joined;
}
