// Reading a help file's header and resident tables. The reader goes
// strictly forward and skips what the window leaves in the file; every
// count and offset is checked against its section and the file's size
// before anything is allocated by it, so a damaged file is refused with
// message 301 and never read outside.
#include <cstring>

#include "data/messages.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "help/help_file_impl.h"

namespace {

// The record tables between the font list and the name blocks, in file
// order: their count words, record sizes and the section's end word.
struct TableSection {
  // Index of the header word holding the section's record count. The word right after it is the
  // section's end offset, so the end needs no field of its own.
  int count_word;
  int size;
};
// The order must match the file's, because header_sound adds the section sizes up in this order
// and compares each running total with the stored end.
constexpr TableSection TABLE_SECTIONS[] = {
    {HELP_W_RELATED_COUNT, HELP_RELATED_SIZE}, {HELP_W_TOPIC_COUNT, HELP_TOPIC_SIZE},
    {HELP_W_REF_COUNT, HELP_REF_SIZE},         {HELP_W_SUB_COUNT, HELP_KEYWORD_SIZE},
    {HELP_W_KEYWORD_COUNT, HELP_KEYWORD_SIZE}, {HELP_W_NAME_COUNT, HELP_NAME_SIZE},
    {HELP_W_BODY_RUN_COUNT, HELP_RUN_SIZE},    {HELP_W_TITLE_RUN_COUNT, HELP_RUN_SIZE},
};
// The blocks after them: their size words (each end word follows).
constexpr int BLOCK_SIZE_WORDS[] = {HELP_W_RELATED_NAMES_SIZE, HELP_W_KEYWORD_NAMES_SIZE,
                                    HELP_W_TOPIC_NAMES_SIZE, HELP_W_BODY_SIZE};

// The signature and the header words: the sections must follow each
// other as the words say and end within the file.
int header_sound(const HelpFile *file, const uint8_t *signature) {
  // Exactly 12 bytes are compared, since the signature in the file has no terminating zero. Both
  // signatures lead to the same layout checks.
  if (std::memcmp(signature, HELP_SIGNATURE, HELP_SIGNATURE_SIZE) != 0 &&
      std::memcmp(signature, HELP_SIGNATURE_OLD, HELP_SIGNATURE_SIZE) != 0) {
    return 0;
  }
  const int32_t *w = file->words;
  // Every font name takes at least its length byte, so the font section must be at least as many
  // bytes long as there are fonts: with 3 fonts it cannot end before 124 + 3 = 127. The exact
  // length is known only once read_font_names has walked the names.
  if (w[HELP_W_FONT_START] != HELP_HEADER_SIZE || w[HELP_W_FONT_COUNT] < 0 ||
      w[HELP_W_FONT_END] - int64_t{HELP_HEADER_SIZE} < w[HELP_W_FONT_COUNT]) {
    return 0;
  }
  // The running end is kept in 64 bits so that a huge count cannot wrap round to a matching
  // offset. If the fonts end at 138, 2 related entries must end at 138 + 16 = 154 and 3 topics
  // after them at 154 + 96 = 250.
  int64_t end = w[HELP_W_FONT_END];
  for (const TableSection &table : TABLE_SECTIONS) {
    const int32_t count = w[table.count_word];
    end += int64_t{count} * table.size;
    if (count < 0 || w[table.count_word + 1] != end) return 0;
  }
  for (int word : BLOCK_SIZE_WORDS) {
    end += w[word];
    if (w[word] < 0 || w[word + 1] != end) return 0;
  }
  // The title texts come last and have no end word, so their end is held against the file's size
  // instead. As no section has a negative size, this bounds all the earlier ones too. Bytes after
  // the titles are accepted.
  end += w[HELP_W_TITLE_SIZE];
  return w[HELP_W_TITLE_SIZE] >= 0 && end <= file->file_size;
}

int read_header(HelpFile *file, HelpSource *source) {
  uint8_t bytes[HELP_HEADER_SIZE];
  if (!help_source_read(source, bytes, HELP_HEADER_SIZE)) return 0;
  for (int i = 0; i < HELP_HEADER_WORDS; i++) {
    // A stored word above INT32_MAX turns negative here, and header_sound then refuses it as a
    // count, a size or an end that does not match.
    file->words[i] = static_cast<int32_t>(le_get_u32(bytes + HELP_SIGNATURE_SIZE + 4 * i));
  }
  return header_sound(file, bytes);
}

int read_font_names(HelpFile *file, HelpSource *source) {
  const int32_t count = file->words[HELP_W_FONT_COUNT];
  if (count == 0) return source->position == file->words[HELP_W_FONT_END];
  // The pointer array is zeroed so that, when a later name fails, the entries not reached are null
  // and help_file_free can still walk the whole array.
  file->font_names = static_cast<LenString **>(mem_alloc_zero(sizeof(LenString *) * count));
  if (file->font_names == nullptr) return 0;
  for (int32_t i = 0; i < count; i++) {
    uint8_t length;
    if (!help_source_read(source, &length, 1)) return 0;
    // Room for the length byte, up to 255 characters and one spare byte.
    file->font_names[i] = static_cast<LenString *>(mem_alloc_raw(length + 2u));
    if (file->font_names[i] == nullptr) return 0;
    file->font_names[i][0] = length;
    if (!help_source_read(source, file->font_names[i] + 1, length)) return 0;
  }
  // The names must fill their section exactly: names of 5 and 7 characters take 6 + 8 = 14 bytes,
  // so the section has to end at 124 + 14 = 138. The tables that follow are read from this
  // position.
  return source->position == file->words[HELP_W_FONT_END];
}

// Allocates and reads one record table of `count` records.
template <typename Record>
int help_read_table(HelpSource *source, int32_t count, int size, HelpDecode decode, Record **out) {
  // An empty table succeeds and leaves its pointer null, which help_file_entry_refs and
  // help_file_entry_subs test for.
  if (count == 0) return 1;
  *out = static_cast<Record *>(mem_alloc_zero(sizeof(Record) * static_cast<size_t>(count)));
  if (*out == nullptr) return 0;
  return help_source_records(source, count, size, decode, *out, sizeof(Record));
}

int help_read_block(HelpSource *source, int32_t size, uint8_t **out) {
  // An empty block stays null. The checks in tables_sound then refuse any record pointing into it,
  // as no offset lies below a size of 0.
  if (size == 0) return 1;
  *out = static_cast<uint8_t *>(mem_alloc_raw(static_cast<size_t>(size) + 1));
  return *out != nullptr && help_source_read(source, *out, size);
}

int read_tables(HelpFile *file, HelpSource *source) {
  const int32_t *w = file->words;
  // The counts are set before the tables are loaded, so after a failure a count may be positive
  // while its pointer is still null. Only a successful read_help_file makes the pairs usable.
  file->topic_count = w[HELP_W_TOPIC_COUNT];
  file->ref_count = w[HELP_W_REF_COUNT];
  file->subkeyword_count = w[HELP_W_SUB_COUNT];
  file->keyword_count = w[HELP_W_KEYWORD_COUNT];
  file->name_count = w[HELP_W_NAME_COUNT];
  file->title_run_count = w[HELP_W_TITLE_RUN_COUNT];
  file->keyword_names_size = w[HELP_W_KEYWORD_NAMES_SIZE];
  file->topic_names_size = w[HELP_W_TOPIC_NAMES_SIZE];
  file->titles_size = w[HELP_W_TITLE_SIZE];
  // The sum cannot overflow: each entry takes 16 bytes of a file whose size fits in 32 bits.
  file->flat_keyword_count = w[HELP_W_KEYWORD_COUNT] + w[HELP_W_SUB_COUNT];
  file->body_start = w[HELP_W_TOPIC_NAMES_END];
  file->body_end = w[HELP_W_BODY_END];
  // The calls must stay in file order, since each one starts where the last stopped and && ends
  // the chain at the first failure. The related entries, body runs, related names and body texts
  // are skipped here; the topic loaders read them from the stream later.
  return help_skip_bytes(source, w[HELP_W_RELATED_END] - w[HELP_W_FONT_END]) &&
         help_read_table(source, file->topic_count, HELP_TOPIC_SIZE, help_decode_topic,
                         &file->topics) &&
         help_read_table(source, file->ref_count, HELP_REF_SIZE, help_decode_ref, &file->refs) &&
         help_read_table(source, file->subkeyword_count, HELP_KEYWORD_SIZE, help_decode_keyword,
                         &file->subkeywords) &&
         help_read_table(source, file->keyword_count, HELP_KEYWORD_SIZE, help_decode_keyword,
                         &file->keywords) &&
         help_read_table(source, file->name_count, HELP_NAME_SIZE, help_decode_name,
                         &file->names) &&
         help_skip_bytes(source, w[HELP_W_BODY_RUN_END] - w[HELP_W_NAME_END]) &&
         help_read_table(source, file->title_run_count, HELP_RUN_SIZE, help_decode_run,
                         &file->title_runs) &&
         help_skip_bytes(source, w[HELP_W_RELATED_NAMES_END] - w[HELP_W_TITLE_RUN_END]) &&
         help_read_block(source, file->keyword_names_size, &file->keyword_names) &&
         help_read_block(source, file->topic_names_size, &file->topic_names) &&
         help_skip_bytes(source, w[HELP_W_BODY_END] - w[HELP_W_TOPIC_NAMES_END]) &&
         help_read_block(source, file->titles_size, &file->titles);
}

// A topic record's fields lie in their sections; its title runs lie in
// its title, which ends with the end byte.
int topic_sound(const HelpFile *file, int32_t index) {
  const HelpTopicRecord &t = file->topics[index];
  const int32_t *w = file->words;
  // Title offsets are relative to the resident tables, while body and related offsets are absolute
  // in the file, hence the different bounds. For the body only its start and its run slice are
  // checked here, as its text is not in memory.
  if (t.topic_number != index || t.level < 1 || t.level > 6 || t.body_run_count < 1 ||
      !help_table_slice(t.body_run_offset, t.body_run_count, w[HELP_W_NAME_END],
                        w[HELP_W_BODY_RUN_END], HELP_RUN_SIZE) ||
      t.body_offset < w[HELP_W_TOPIC_NAMES_END] || t.body_offset >= w[HELP_W_BODY_END] ||
      (t.related_count > 0 &&
       !help_table_slice(t.related_offset, t.related_count, w[HELP_W_FONT_END],
                         w[HELP_W_RELATED_END], HELP_RELATED_SIZE)) ||
      !help_table_slice(t.title_run_offset, t.title_run_count, 0,
                        int64_t{file->title_run_count} * HELP_RUN_SIZE, HELP_RUN_SIZE) ||
      t.title_offset < 0 || t.title_offset >= file->titles_size) {
    return 0;
  }
  // The slice check above has shown the byte offset to be a whole number of 12-byte runs, so the
  // division is exact: offset 36 is run 3.
  const int64_t extent = help_runs_extent(file->title_runs + t.title_run_offset / HELP_RUN_SIZE,
                                          t.title_run_count, file->titles_size - t.title_offset);
  // The extent must be positive, which rejects both -1 and an empty title. With a title at offset
  // 40 whose runs cover 12 bytes, byte 51 must be the end byte.
  return extent > 0 && file->titles[t.title_offset + extent - 1] == HELP_TEXT_END;
}

// A keyword's name is a C string in the names block; its references and
// (for a keyword) its sub-keywords lie in their tables.
int keyword_sound(const HelpFile *file, const HelpKeywordEntry &entry, int is_keyword) {
  // The offset is tested before the search for the zero byte, which relies on it. Finding that
  // zero inside the block is what lets callers use strlen on the name.
  if (entry.name_offset < 0 || entry.name_offset >= file->keyword_names_size ||
      std::memchr(file->keyword_names + entry.name_offset, 0,
                  static_cast<size_t>(file->keyword_names_size - entry.name_offset)) == nullptr ||
      !help_table_slice(entry.ref_offset, entry.ref_count, 0,
                        int64_t{file->ref_count} * HELP_REF_SIZE, HELP_REF_SIZE)) {
    return 0;
  }
  // The sub-keyword fields of a sub-keyword are not looked at, so they must not be followed.
  return !is_keyword ||
         help_table_slice(entry.sub_offset, entry.sub_count, 0,
                          int64_t{file->subkeyword_count} * HELP_KEYWORD_SIZE, HELP_KEYWORD_SIZE);
}

int name_sound(const HelpFile *file, const HelpTopicName &name) {
  if (name.topic < 0 || name.topic >= file->topic_count || name.name_offset < 0 ||
      name.name_offset >= file->topic_names_size) {
    return 0;
  }
  // The length byte counts as well: a name at offset 10 with 5 characters takes bytes 10 to 15 and
  // needs a block of at least 16.
  return name.name_offset + 1 + file->topic_names[name.name_offset] <= file->topic_names_size;
}

// Runs only after everything is loaded, because the records are checked against blocks that come
// later in the file, such as the titles at its very end.
int tables_sound(const HelpFile *file) {
  for (int32_t i = 0; i < file->topic_count; i++) {
    if (!topic_sound(file, i)) return 0;
  }
  for (int32_t i = 0; i < file->ref_count; i++) {
    if (file->refs[i].topic < 0 || file->refs[i].topic >= file->topic_count) return 0;
  }
  for (int32_t i = 0; i < file->keyword_count; i++) {
    if (!keyword_sound(file, file->keywords[i], 1)) return 0;
  }
  for (int32_t i = 0; i < file->subkeyword_count; i++) {
    if (!keyword_sound(file, file->subkeywords[i], 0)) return 0;
  }
  for (int32_t i = 0; i < file->name_count; i++) {
    if (!name_sound(file, file->names[i])) return 0;
  }
  return 1;
}

int read_opened(HelpFile *file, StreamRecord *stream) {
  const int32_t size = stream_size(stream);
  if (size < HELP_HEADER_SIZE) return 0;
  // Must be set before read_header, which compares the end of the last section with it.
  file->file_size = size;
  HelpSource source;
  help_source_start(&source, stream, size);
  // Each step relies on the one before: the header's words size the tables, and the tables must
  // all be in memory before they are checked against each other.
  return help_source_seek(&source, 0) && read_header(file, &source) &&
         read_font_names(file, &source) && read_tables(file, &source) && tables_sound(file);
}

}  // namespace

int read_help_file(HelpFile *file, const LenString *path) {
  StreamRecord stream{};
  if (stream_init(&stream, path, 0, STREAM_MODE_READ) != IO_OK || stream_open(&stream) != IO_OK) {
    stream_dispose(&stream);
    report_error(ERR_HELP_OPEN);
    return 0;
  }
  // A failed allocation also ends up as 0 here and is reported with the same message as a damaged
  // file.
  const int ok = read_opened(file, &stream);
  stream_dispose(&stream);
  if (!ok) report_error(ERR_HELP_DAMAGED);
  return ok;
}

void help_file_free(HelpFile *file) {
  // The number of names comes from the header words, so these must stay unchanged until the names
  // are freed; the record is zeroed last.
  if (file->font_names != nullptr) {
    for (int32_t i = 0; i < file->words[HELP_W_FONT_COUNT]; i++) {
      mem_free_and_null(&file->font_names[i]);
    }
  }
  mem_free_and_null(&file->font_names);
  mem_free_and_null(&file->topics);
  mem_free_and_null(&file->refs);
  mem_free_and_null(&file->subkeywords);
  mem_free_and_null(&file->keywords);
  mem_free_and_null(&file->names);
  mem_free_and_null(&file->title_runs);
  mem_free_and_null(&file->keyword_names);
  mem_free_and_null(&file->topic_names);
  mem_free_and_null(&file->titles);
  *file = HelpFile{};
}

// The entry must belong to this file. The pointer leads into the file's own block, so it is valid
// until help_file_free and is not to be freed by the caller.
const char *help_file_keyword_name(const HelpFile *file, const HelpKeywordEntry *entry) {
  return reinterpret_cast<const char *>(file->keyword_names + entry->name_offset);
}

const LenString *help_file_topic_name(const HelpFile *file, const HelpTopicName *name) {
  return file->topic_names + name->name_offset;
}

// The stored offset counts 6-byte file records, but a record in memory is usually padded to 8, so
// it is turned into an index rather than added as bytes: offset 18 gives record 3.
const HelpKeywordRef *help_file_entry_refs(const HelpFile *file, const HelpKeywordEntry *entry) {
  return file->refs == nullptr ? nullptr : file->refs + entry->ref_offset / HELP_REF_SIZE;
}

// Meant for keywords, whose slice keyword_sound has checked. An offset of 48 gives sub-keyword 3,
// and sub_count entries follow from there.
const HelpKeywordEntry *help_file_entry_subs(const HelpFile *file, const HelpKeywordEntry *entry) {
  return file->subkeywords == nullptr ? nullptr
                                      : file->subkeywords + entry->sub_offset / HELP_KEYWORD_SIZE;
}
