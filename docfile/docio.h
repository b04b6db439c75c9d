// The native worksheet file container: the file head, the buffered byte
// sink of the writer and byte source of the reader (which scramble and
// unscramble protected documents), record headers and the order in which
// record types may follow one another.
//
// File head: "VRLAVLSS" and the version code ("01b1" 1, "0110" 2, "0200"
// 3, "0300" 10); for versions 3 and 10 the document's 32-bit character-set
// id; then the protection byte. Every later byte is scrambled when the
// protection byte is non-zero (doc_scramble). Records follow, each a
// 16-bit word (type in bits 0-13, bit 14 an index word follows, bit 15 a
// 32-bit length), the length and the index; type 4095 ends the file.
#ifndef VORLA_DOCFILE_DOCIO_H
#define VORLA_DOCFILE_DOCIO_H

#include <cstdint>

#include "docfile/serializer.h"
#include "foundation/stream.h"

// Native versions. Stored in documents: do not renumber.
enum { NATIVE_V1 = 1, NATIVE_V2 = 2, NATIVE_V3 = 3, NATIVE_V10 = 10 };

// Record types with a name of their own. Stored in documents: do not
// renumber.
enum : uint16_t {
  NREC_HEADER = 0,
  NREC_COLUMN_WIDTHS = 1,
  NREC_ROW_HEIGHTS = 2,
  NREC_MANUAL_BREAKS = 3,
  NREC_LIST4 = 4,
  NREC_LINK = 6,
  NREC_NAME = 7,
  NREC_FORMULA = 8,
  NREC_FORMAT = 9,
  NREC_MODULE = 10,
  NREC_EXTERNAL = 11,
  NREC_ROW = 12,
  NREC_SCRIPT = 13,
  NREC_OBJECT = 14,
  NREC_GROUP_END = 15,
  NREC_PRINT_CONFIG = 16,
  NREC_FONT_NAME = 17,
  NREC_ROW_BREAKS = 18,
  NREC_COLUMN_BREAKS = 19,
  NREC_SECOND_LINK = 21,
  NREC_PAGE_SETUP = 24,
  NREC_SHEETS_OLD = 31,
  NREC_DATA_BLOCK = 32,
  NREC_SHEET_SELECT = 33,
  NREC_SHEETS = 34,
  NREC_LIST35 = 35,
  NREC_LINKED_SECTION = 254,
  NREC_END = 4095,
};
constexpr uint16_t NREC_HAS_INDEX = 0x4000;
constexpr uint16_t NREC_LONG = 0x8000;
constexpr uint16_t NREC_TYPE_MASK = 0x3fff;

// Buffer sizes: the writer's (and its fallback), the reader's (and its
// fallback). The writer flushes when more than size - REC_MARGIN bytes
// are pending.
enum {
  DOCSAVE_BUFFER_SIZE = 31744,
  DOCSAVE_FALLBACK_SIZE = 1664,
  DOCREAD_BUFFER_SIZE = 12288,
  DOCREAD_FALLBACK_SIZE = 2048,
};

struct RecordHeader {
  uint16_t word;    // as read: type and the two flag bits
  uint16_t type;    // word & NREC_TYPE_MASK
  uint32_t length;  // body bytes after the header
  uint16_t index;   // 0 when the word has no index bit
};

// The signature of a native version ("VRLAVLSS0300"), or null for a
// version that is not written (1) or unknown.
const char *native_signature(int version);

// Writer side

// Starts writing to `stream`: takes a buffer of DOCSAVE_BUFFER_SIZE (or
// the fallback), points the serializer's output state and write callback
// at it, scrambling off and the counter at 0. Never fails: the fallback
// is kept for the whole run.
void docsave_begin(StreamRecord *stream);
// Writes what is pending and releases the buffer; with `failed` only
// releases. 1, or 0 after a write failure (reported).
int docsave_end(int failed);
// The writer's byte sink and the serializer's write callback: takes
// `count` bytes (copying unless they lie at the fill position already),
// scrambles them and writes the buffer out when more than size - 384 are
// pending. 1, or 0 after a write failure (report_io_error).
int docsave_write_bytes(const uint8_t *source, int32_t count);
// Turns scrambling on with the protection byte just written (or read):
// the counter restarts at 0 and every later byte is scrambled when
// `protection` is non-zero. While reading (and no save is in progress),
// the bytes the window already holds beyond the read position are
// unscrambled too: call it with the read position at the first byte
// after the protection byte.
void docio_set_protection(uint8_t protection);

// Reader side

// The reader's buffer state, saved and restored by a nested open: the
// buffer, the serializer's input state and read callback, and the
// scrambling mode and counter.
struct DocReadState {
  StreamRecord *stream;
  uint8_t *buffer;
  uint32_t size;
  int owned;  // the buffer was allocated here
  uint8_t *in_buffer;
  uint8_t *in_pos;
  uint32_t in_filled;
  int16_t in_at_end;
  RecReadCallback read_callback;
  uint16_t scramble_mode;
  uint32_t scramble_count;
};
// Starts reading `stream` from its present position: saves the previous
// reader state into `saved`, takes a DOCREAD_BUFFER_SIZE buffer (or
// `fallback`, DOCREAD_FALLBACK_SIZE bytes of the caller's frame, when
// memory is short), points the serializer's input state and read
// callback at it, scrambling off and the counter at 0.
void docio_read_begin(StreamRecord *stream, DocReadState *saved, uint8_t *fallback);
// Releases the buffer and puts the saved state back.
void docio_read_end(const DocReadState *saved);
// The reader's byte source and the serializer's read callback. With a
// null destination only refills (moving the unread bytes to the start);
// else copies `count` bytes, refilling as needed, and fails without
// copying when the stream ends first. Polls the interrupt: error 1272.
// 1 or 0.
int docio_read_bytes(uint8_t *destination, int32_t count);
// Moves the read position back over the last `count` bytes read from the
// window (the head of versions 1 and 2 ends 4 bytes before the 17 an
// opener reads at once). 0 when fewer lie before the read position.
int docio_read_back(uint32_t count);
// Skips `count` body bytes. 1, or 0 when the stream ends first.
int docio_skip_bytes(uint32_t count);
// The stream offset of the next byte the reader gives.
int32_t docio_read_offset();
// Reads one record header. 0 when the stream ends inside it (what was
// read is consumed).
int docio_read_record_header(RecordHeader *out);
// Whether a record of `type` may follow one of `previous` (0 at the
// start and after a linked-document section begins).
bool native_type_in_order(uint16_t previous, uint16_t type);

#endif
