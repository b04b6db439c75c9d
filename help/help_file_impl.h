// What the help file's reader and topic loaders share: a forward byte
// source over a stream that never reads past the file, the decoding of the
// records, and the checks of a topic's runs.
#ifndef VORLA_HELP_HELP_FILE_IMPL_H
#define VORLA_HELP_HELP_FILE_IMPL_H

#include <cstdint>

#include "foundation/stream.h"
#include "help/help_file.h"

// Reads forward through a buffer; every read is held to the file's size,
// and the first failure sticks in `ok`.
struct HelpSource {
  StreamRecord *stream;
  int64_t position;  // absolute, of the next byte to hand out
  int64_t limit;     // the file's size
  uint8_t buffer[2048];
  int32_t filled;
  int32_t next;
  int ok;
};

void help_source_start(HelpSource *source, StreamRecord *stream, int64_t limit);
// Moves to the absolute offset `position`, which must lie in the file.
int help_source_seek(HelpSource *source, int64_t position);
int help_source_read(HelpSource *source, void *destination, int64_t count);
// Reads and discards `count` bytes.
int help_skip_bytes(HelpSource *source, int64_t count);

// Reads `count` records of `size` bytes and decodes each into `out`
// through `decode`; `out` must hold count records of `stride` bytes.
typedef void (*HelpDecode)(const uint8_t *bytes, void *record);
int help_source_records(HelpSource *source, int32_t count, int size, HelpDecode decode, void *out,
                        int stride);

void help_decode_run(const uint8_t *bytes, void *record);
void help_decode_topic(const uint8_t *bytes, void *record);
void help_decode_related(const uint8_t *bytes, void *record);
void help_decode_ref(const uint8_t *bytes, void *record);
void help_decode_keyword(const uint8_t *bytes, void *record);
void help_decode_name(const uint8_t *bytes, void *record);

// The length of the text `count` runs cover (the end of the last), when
// they start at 0, follow each other with at most one byte between two,
// and end within `room` bytes; else -1.
int64_t help_runs_extent(const HelpRun *runs, int64_t count, int64_t room);
// 1 when `offset` lies in [first, end) and is a whole number of `size`
// records past `first`, with `count` records from there before `end`.
int help_table_slice(int64_t offset, int64_t count, int64_t first, int64_t end, int size);

#endif
