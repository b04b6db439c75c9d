// The help file's byte source and record decoding.
#include <cstring>

#include "foundation/byteorder.h"
#include "help/help_file_impl.h"

// Reads a help file through a buffer kept in a HelpSource and turns its little-endian records into
// structs. A source has to be started before use, and a seek then places the stream for the reads.
// The reads go through take, which refills the buffer whenever it runs empty. A failed seek or
// read clears ok, and later seeks and reads then fail too, so callers can chain calls and test the
// last one. The decoders work on bytes already read and check nothing; the two functions at the
// end check runs and table ranges by arithmetic.
void help_source_start(HelpSource *source, StreamRecord *stream, int64_t limit) {
  source->stream = stream;
  source->position = 0;
  source->limit = limit;
  source->filled = 0;
  source->next = 0;
  source->ok = 1;
}

int help_source_seek(HelpSource *source, int64_t position) {
  // A position equal to the limit is accepted; a read of one byte or more from there then fails.
  if (!source->ok || position < 0 || position > source->limit ||
      stream_seek(source->stream, static_cast<int32_t>(position)) != IO_OK) {
    source->ok = 0;
    return 0;
  }
  source->position = position;
  // The buffered bytes belong to the old position, so the buffer is emptied to make the next read
  // refill from the new one.
  source->filled = 0;
  source->next = 0;
  return 1;
}

namespace {

// Refills the buffer from the stream: as much as it holds, and never past
// the file's size.
int refill(HelpSource *source) {
  // Refills happen only once the buffer is used up, so position, which counts bytes handed out,
  // also tells where the stream stands.
  int64_t wanted = source->limit - source->position;
  if (wanted > static_cast<int64_t>(sizeof source->buffer)) wanted = sizeof source->buffer;
  if (wanted <= 0) return 0;
  stream_read(source->stream, source->buffer, static_cast<int32_t>(wanted));
  // A short read is good enough, as take comes back for the rest; zero bytes must fail or take
  // would loop for ever.
  if (stream_byte_count == 0) return 0;
  source->filled = static_cast<int32_t>(stream_byte_count);
  source->next = 0;
  return 1;
}

// Hands out up to `count` bytes (to `destination` unless null).
int take(HelpSource *source, uint8_t *destination, int64_t count) {
  while (count > 0) {
    if (source->next == source->filled && !refill(source)) return 0;
    int64_t piece = source->filled - source->next;
    if (piece > count) piece = count;
    if (destination != nullptr) {
      std::memcpy(destination, source->buffer + source->next, static_cast<size_t>(piece));
      destination += piece;
    }
    source->next += static_cast<int32_t>(piece);
    source->position += piece;
    count -= piece;
  }
  return 1;
}

}  // namespace

int help_source_read(HelpSource *source, void *destination, int64_t count) {
  // The whole count is compared with what is left before a byte moves, so an overlong request
  // fails without a partial copy.
  if (!source->ok || count < 0 || count > source->limit - source->position ||
      !take(source, static_cast<uint8_t *>(destination), count)) {
    source->ok = 0;
  }
  return source->ok;
}

int help_skip_bytes(HelpSource *source, int64_t count) {
  return help_source_read(source, nullptr, count);
}

int help_source_records(HelpSource *source, int32_t count, int size, HelpDecode decode, void *out,
                        int stride) {
  uint8_t bytes[HELP_TOPIC_SIZE];  // the largest record
  auto *record = static_cast<uint8_t *>(out);
  for (int32_t i = 0; i < count; i++) {
    if (!help_source_read(source, bytes, size)) return 0;
    // Records are size bytes apart in the file but stride bytes apart in memory, where the struct
    // may be laid out differently.
    decode(bytes, record + static_cast<int64_t>(i) * stride);
  }
  return 1;
}

namespace {

int32_t i32(const uint8_t *p) { return static_cast<int32_t>(le_get_u32(p)); }

}  // namespace

void help_decode_run(const uint8_t *bytes, void *record) {
  auto *run = static_cast<HelpRun *>(record);
  std::memcpy(run->colour, bytes, 4);
  run->size = le_get_u16(bytes + 4);
  run->font = bytes[6];
  run->style = bytes[7];
  // A stored value above 32767 turns negative here, and help_runs_extent then refuses the run.
  run->start = static_cast<int16_t>(le_get_u16(bytes + 8));
  run->length = static_cast<int16_t>(le_get_u16(bytes + 10));
}

void help_decode_topic(const uint8_t *bytes, void *record) {
  auto *topic = static_cast<HelpTopicRecord *>(record);
  topic->title_offset = i32(bytes);
  topic->title_run_offset = i32(bytes + 4);
  topic->body_offset = i32(bytes + 8);
  topic->body_run_offset = i32(bytes + 12);
  topic->topic_number = i32(bytes + 16);
  topic->title_run_count = le_get_u16(bytes + 20);
  topic->body_run_count = le_get_u16(bytes + 22);
  topic->related_offset = i32(bytes + 24);
  topic->level = bytes[28];
  topic->related_count = bytes[29];
}

void help_decode_related(const uint8_t *bytes, void *record) {
  auto *entry = static_cast<HelpRelatedEntry *>(record);
  entry->name_offset = i32(bytes);
  entry->topic = i32(bytes + 4);
}

void help_decode_ref(const uint8_t *bytes, void *record) {
  auto *ref = static_cast<HelpKeywordRef *>(record);
  ref->topic = i32(bytes);
  ref->position = le_get_u16(bytes + 4);
}

void help_decode_keyword(const uint8_t *bytes, void *record) {
  auto *entry = static_cast<HelpKeywordEntry *>(record);
  entry->name_offset = i32(bytes);
  entry->ref_offset = i32(bytes + 4);
  entry->sub_offset = i32(bytes + 8);
  entry->ref_count = le_get_u16(bytes + 12);
  entry->sub_count = le_get_u16(bytes + 14);
}

void help_decode_name(const uint8_t *bytes, void *record) {
  auto *name = static_cast<HelpTopicName *>(record);
  name->name_offset = i32(bytes);
  name->topic = i32(bytes + 4);
}

// Returns the text length the runs cover, or -1. Runs of start 0, length 5 and start 6, length 4
// give 10; a second start of 7 gives -1, because at most one byte may lie between two runs.
int64_t help_runs_extent(const HelpRun *runs, int64_t count, int64_t room) {
  if (count < 1 || runs[0].start != 0) return -1;
  int64_t end = 0;
  for (int64_t i = 0; i < count; i++) {
    const int64_t start = runs[i].start;
    if (runs[i].length < 0 || (i > 0 && start != end && start != end + 1)) return -1;
    end = start + runs[i].length;
  }
  return end >= 1 && end <= room ? end : -1;
}

// The slice must begin on a record boundary and end inside the table. With first 100, end 160 and
// size 12, offset 124 passes with count 3, ending at 160, and fails with count 4.
int help_table_slice(int64_t offset, int64_t count, int64_t first, int64_t end, int size) {
  if (offset < first || (offset - first) % size != 0) return 0;
  return offset + count * size <= end;
}
