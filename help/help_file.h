// The compiled help file: the records of its sections, the reader that
// loads the resident tables for a help window, the loaders of one topic's
// share, and the writer the help compiler ends with.
//
// Layout, every integer little-endian, sections back to back in this
// order: the 12-byte signature, 28 header words, the font names
// (LenStrings), the related-topic entries (8 bytes), the topic records
// (32), the keyword references (6), the sub-keyword entries (16), the
// keyword entries (16), the topic names (8), the body runs (12), the
// title runs (12), then the related-name, keyword-name and topic-name
// blocks and the body and title texts. A topic text is paragraphs, each
// ended by a zero byte, then the end byte 0x7F.
//
// Stored in help files: do not renumber or reorder anything below.
#ifndef VORLA_HELP_HELP_FILE_H
#define VORLA_HELP_HELP_FILE_H

#include <cstdint>

#include "foundation/pstring.h"

struct StreamRecord;

constexpr int HELP_SIGNATURE_SIZE = 12;
constexpr char HELP_SIGNATURE[] = "VRLAVLHP0300";      // written
constexpr char HELP_SIGNATURE_OLD[] = "VRLAVLHP01b1";  // read alike
constexpr int HELP_HEADER_WORDS = 28;
constexpr int32_t HELP_HEADER_SIZE = HELP_SIGNATURE_SIZE + 4 * HELP_HEADER_WORDS;  // 124

// Record sizes in the file.
constexpr int HELP_RELATED_SIZE = 8;
constexpr int HELP_TOPIC_SIZE = 32;
constexpr int HELP_REF_SIZE = 6;
constexpr int HELP_KEYWORD_SIZE = 16;
constexpr int HELP_NAME_SIZE = 8;
constexpr int HELP_RUN_SIZE = 12;

// Header words: counts, sizes and the absolute offsets just past each
// section.
enum HelpHeaderWord {
  HELP_W_FONT_START = 0,
  HELP_W_FONT_COUNT = 1,
  HELP_W_FONT_END = 2,
  HELP_W_RELATED_COUNT = 3,
  HELP_W_RELATED_END = 4,
  HELP_W_TOPIC_COUNT = 5,
  HELP_W_TOPIC_END = 6,
  HELP_W_REF_COUNT = 7,
  HELP_W_REF_END = 8,
  HELP_W_SUB_COUNT = 9,
  HELP_W_SUB_END = 10,
  HELP_W_KEYWORD_COUNT = 11,
  HELP_W_KEYWORD_END = 12,
  HELP_W_NAME_COUNT = 13,
  HELP_W_NAME_END = 14,
  HELP_W_BODY_RUN_COUNT = 15,
  HELP_W_BODY_RUN_END = 16,
  HELP_W_TITLE_RUN_COUNT = 17,
  HELP_W_TITLE_RUN_END = 18,
  HELP_W_RELATED_NAMES_SIZE = 19,
  HELP_W_RELATED_NAMES_END = 20,
  HELP_W_KEYWORD_NAMES_SIZE = 21,
  HELP_W_KEYWORD_NAMES_END = 22,
  HELP_W_TOPIC_NAMES_SIZE = 23,
  HELP_W_TOPIC_NAMES_END = 24,  // = start of the body texts
  HELP_W_BODY_SIZE = 25,
  HELP_W_BODY_END = 26,  // = start of the title texts
  HELP_W_TITLE_SIZE = 27,
};

// Bytes of a topic text.
constexpr uint8_t HELP_TEXT_END = 0x7F;
constexpr uint8_t HELP_ESC = 0x1B;
constexpr uint8_t HELP_BULLET = 0xB7;
// Style bits of a run.
constexpr uint8_t HELP_STYLE_BOLD = 1;
constexpr uint8_t HELP_STYLE_ITALIC = 2;
// Run colours: red, green, blue and the kind byte 1. White marks a
// keyword anchor.
constexpr uint8_t HELP_COLOUR_KIND = 1;

// Records, in memory with the file's fields in the file's order.

// The format of a stretch of a title or body text.
struct HelpRun {
  uint8_t colour[4];  // red, green, blue, kind
  uint16_t size;      // points
  uint8_t font;       // index into the font names
  uint8_t style;      // HELP_STYLE_ bits
  int16_t start;      // first byte in the topic's text, 0-based
  int16_t length;
};

struct HelpTopicRecord {
  int32_t title_offset;      // in the title texts, from their start
  int32_t title_run_offset;  // in the title run table, bytes from its start
  int32_t body_offset;       // absolute
  int32_t body_run_offset;   // absolute
  int32_t topic_number;      // the record's own index
  uint16_t title_run_count;
  uint16_t body_run_count;
  int32_t related_offset;  // absolute; unused without related entries
  uint8_t level;           // 1 to 6
  uint8_t related_count;
};

struct HelpRelatedEntry {
  int32_t name_offset;  // absolute, a LenString in the related names
  int32_t topic;
};

struct HelpKeywordRef {
  int32_t topic;
  uint16_t position;  // start of the anchor run in the title, else the body
};

// A keyword or a sub-keyword (whose sub-keyword fields are 0).
struct HelpKeywordEntry {
  int32_t name_offset;  // a C string in the keyword names
  int32_t ref_offset;   // bytes into the reference table, a multiple of 6
  int32_t sub_offset;   // bytes into the sub-keyword table, a multiple of 16
  uint16_t ref_count;
  uint16_t sub_count;
};

struct HelpTopicName {
  int32_t name_offset;  // a LenString in the topic names
  int32_t topic;
};

// Reading

// What a help window keeps of its file: the header and the resident
// tables. Every offset and count in them was checked against its section
// and the file's size when the file was read, so that the loaders below
// and the viewer may follow them.
struct HelpFile {
  int32_t words[HELP_HEADER_WORDS];
  int32_t file_size;
  LenString **font_names;  // words[HELP_W_FONT_COUNT] blocks
  HelpTopicRecord *topics;
  int32_t topic_count;
  HelpKeywordRef *refs;
  int32_t ref_count;
  HelpKeywordEntry *subkeywords;
  int32_t subkeyword_count;
  HelpKeywordEntry *keywords;
  int32_t keyword_count;
  HelpTopicName *names;
  int32_t name_count;
  HelpRun *title_runs;
  int32_t title_run_count;
  uint8_t *keyword_names;
  int32_t keyword_names_size;
  uint8_t *topic_names;
  int32_t topic_names_size;
  uint8_t *titles;
  int32_t titles_size;
  int32_t flat_keyword_count;  // keywords and sub-keywords
  int32_t body_start;
  int32_t body_end;
};

// Opens `path` read-only (searched as other files are, bundles and URLs
// included), checks the signature and every offset and count, and loads
// the resident tables into `file`, which must be zeroed. 1 on success;
// 0 with message 300 (cannot be opened) or 301 (not a sound help file)
// posted. What was loaded stays in `file`: help_file_free releases it.
int read_help_file(HelpFile *file, const LenString *path);
// Frees the tables and zeroes the record.
void help_file_free(HelpFile *file);

// A keyword's or sub-keyword's name (a C string inside the names block).
const char *help_file_keyword_name(const HelpFile *file, const HelpKeywordEntry *entry);
// A topic name's LenString inside the topic-name block.
const LenString *help_file_topic_name(const HelpFile *file, const HelpTopicName *name);
// The references of a keyword or sub-keyword (ref_count of them), and a
// keyword's sub-keywords (sub_count of them).
const HelpKeywordRef *help_file_entry_refs(const HelpFile *file, const HelpKeywordEntry *entry);
const HelpKeywordEntry *help_file_entry_subs(const HelpFile *file, const HelpKeywordEntry *entry);

// One topic's title or body, with its runs: the text's length runs to
// the end byte 0x7F, which it includes.
struct HelpTopicText {
  uint8_t *text;
  int32_t length;
  HelpRun *runs;
  int32_t run_count;
};
// A topic's related entries with their names, in file order.
struct HelpRelatedList {
  HelpRelatedEntry *entries;
  LenString **names;
  int32_t count;
};

// Copies topic `topic`'s title and title runs from the resident tables.
// 1; 0 with message 301 when its runs do not lie in its text or the
// topic number is out of range, or error 21.
int help_file_load_title(const HelpFile *file, int32_t topic, HelpTopicText *out);
// Reads topic `topic`'s body and body runs from `stream`, open on the
// same file, by the offsets of its record alone. 1; 0 with message 301
// when they do not lie in their sections or the runs not in the text.
int help_file_load_body(const HelpFile *file, StreamRecord *stream, int32_t topic,
                        HelpTopicText *out);
// Reads topic `topic`'s related entries and their names. 1; 0 with 301.
int help_file_load_related(const HelpFile *file, StreamRecord *stream, int32_t topic,
                           HelpRelatedList *out);
void help_topic_text_free(HelpTopicText *text);
void help_related_list_free(HelpRelatedList *list);

// Writing

// The contents of a help file as the compiler hands them over; nothing
// is owned. Topics are in depth-first order of the topic tree; texts
// include their end byte.
struct HelpWriteRelated {
  const LenString *name;
  int32_t topic;
};
struct HelpWriteTopic {
  const uint8_t *title;
  int32_t title_length;
  const HelpRun *title_runs;
  int32_t title_run_count;
  const uint8_t *body;
  int32_t body_length;
  const HelpRun *body_runs;
  int32_t body_run_count;
  uint8_t level;
  const HelpWriteRelated *related;
  int32_t related_count;
};
struct HelpWriteKeyword {
  const char *name;
  const HelpKeywordRef *refs;
  int32_t ref_count;
  const HelpWriteKeyword *subs;  // none for a sub-keyword
  int32_t sub_count;
};
struct HelpWriteName {
  const LenString *name;
  int32_t topic;
};
struct HelpWriteSource {
  const LenString *const *fonts;
  int32_t font_count;
  const HelpWriteTopic *topics;
  int32_t topic_count;
  const HelpWriteKeyword *keywords;  // in index order
  int32_t keyword_count;
  const HelpWriteName *names;  // in topic-name order
  int32_t name_count;
};

// Lays the file out and writes it to `stream`, open for writing, at its
// current position. Every offset is computed before the first byte goes
// out. 1; 0 when the contents exceed the format (a file past 2 GB, a
// count past 16 bits, a run outside its text: nothing written) or a
// write failed (stream_status tells which). Reports nothing.
int help_file_write_stream(const HelpWriteSource *source, StreamRecord *stream);

#endif
