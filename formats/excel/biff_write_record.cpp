// The writer's record buffer: bodies built field by field, handed whole to
// the export's sink, or inserted into the in-memory stream behind it.
#include <cstring>

#include "docfile/export.h"
#include "formats/excel/biff_encode.h"
#include "formats/excel/biff_write.h"
#include "foundation/memory.h"
#include "foundation/stream.h"

// Builds one record at a time in a buffer that the whole writer shares. A caller opens it with
// xlw_begin, appends fields, and closes it with xlw_emit, xlw_insert or xlw_collect, which fill in
// the header; a second record cannot be started before the first is closed. Field writers return
// nothing: an overflow sets xlw.failed, and from then on the closing calls return 0 and write
// nothing.
ExcelWriter xlw;

namespace {

void put(const void *bytes, int count) {
  if (xlw.fill + count > XLW_RECORD_SIZE) {
    xlw.failed = true;  // a body the record cannot hold is never cut silently
    return;
  }
  std::memcpy(xlw.record + xlw.fill, bytes, static_cast<size_t>(count));
  xlw.fill = static_cast<uint16_t>(xlw.fill + count);
}

// Sets the record's type and body length; its whole size.
int finish(int type) {
  // The fill counts the four header bytes, the length does not: a body of three words gives fill
  // 10 and length 6.
  const int length = xlw.fill - 4;
  xlw.record[0] = static_cast<uint8_t>(type);
  xlw.record[1] = static_cast<uint8_t>(type >> 8);
  xlw.record[2] = static_cast<uint8_t>(length);
  xlw.record[3] = static_cast<uint8_t>(length >> 8);
  return xlw.fill;
}

}  // namespace

// Filling from 4 leaves room for the header that finish writes last. The failed flag stays as it
// is.
void xlw_begin() { xlw.fill = 4; }

void xlw_byte(int value) {
  const uint8_t b = static_cast<uint8_t>(value);
  put(&b, 1);
}

// Low byte first, so 0x0500 goes out as 00 05; bits above the sixteenth are dropped.
void xlw_u16(int value) {
  const uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  put(b, 2);
}

void xlw_u32(uint32_t value) {
  xlw_u16(static_cast<int>(value & 0xFFFF));
  xlw_u16(static_cast<int>(value >> 16));
}

void xlw_double(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  xlw_u32(static_cast<uint32_t>(bits));
  xlw_u32(static_cast<uint32_t>(bits >> 32));
}

void xlw_pstr(const LenString *text) { put(text, text[0] + 1); }

void xlw_bytes(const void *bytes, int count) { put(bytes, count); }

int xlw_emit(int type) {
  if (xlw.failed) return 0;
  const int size = finish(type);
  if (!xlw.sink(xlw.record, size)) xlw.failed = true;
  return !xlw.failed;
}

int xlw_emit_words(int type, std::initializer_list<int> words) {
  xlw_begin();
  for (int w : words) xlw_u16(w);
  return xlw_emit(type);
}

int32_t xlw_tell() { return stream_tell(xlw.stream); }

// Whatever stands behind `position` moves back by the record's size, so positions noted there
// earlier have to be corrected by the caller.
int xlw_insert(int type, int32_t position) {
  if (xlw.failed) return 0;
  const int size = finish(type);
  if (stream_insert(xlw.stream, position, xlw.record, size) != IO_OK) {
    report_io_error();
    xlw.failed = true;
  }
  return !xlw.failed;
}

// Here the array's count is in bytes. The array belongs to the caller, who frees it even after a
// failure.
int xlw_collect(int type, XlwArray *records) {
  if (xlw.failed) return 0;
  const int size = finish(type);
  if (!xlw_array_reserve(records, records->count + size, 1)) {
    xlw.failed = true;
    return 0;
  }
  std::memcpy(records->data + records->count, xlw.record, static_cast<size_t>(size));
  records->count += static_cast<uint32_t>(size);
  return 1;
}

int xlw_insert_all(const XlwArray *records, int32_t position) {
  if (xlw.failed) return 0;
  if (stream_insert(xlw.stream, position, records->data, static_cast<int32_t>(records->count)) !=
      IO_OK) {
    report_io_error();
    xlw.failed = true;
  }
  return !xlw.failed;
}

int xlw_array_reserve(XlwArray *array, uint32_t count, uint32_t size) {
  if (count <= array->capacity) return 1;
  // Capacity counts elements and starts at 1000: a need of 2500 goes through 2000 to 4000. The
  // data may move, so pointers into it must be fetched again.
  uint32_t capacity = array->capacity < 1000 ? 1000 : array->capacity;
  while (capacity < count) capacity *= 2;
  if (!mem_resize(&array->data, static_cast<size_t>(array->capacity) * size,
                  static_cast<size_t>(capacity) * size))
    return 0;
  array->capacity = capacity;
  return 1;
}

void xlw_free() {
  mem_free_and_null(&xlw.record);
  mem_free_and_null(&xlw.cell_formats.data);
  mem_free_and_null(&xlw.cell_xfs.data);
  mem_free_and_null(&xlw.sheet_ids);
  mem_free_and_null(&xlw.sheet_bofs);
  mem_free_and_null(&xlw.user_keys.data);
  mem_free_and_null(&xlw.key_lookup);
  mem_free_and_null(&xlw.user_xfs.data);
  mem_free_and_null(&xlw.xf_hash);
  mem_free_and_null(&xlw.style_fonts);
  mem_free_and_null(&xlw.style_formats);
  mem_free_and_null(&excel_externs.name_positions);
  excel_externs.name_position_count = 0;
  excel_encode_free();
  // This clears the failed flag too, so the result must be read before.
  xlw = ExcelWriter{};
}
