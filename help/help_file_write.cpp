// Writing a help file: the layout is computed whole before the first byte
// goes out, then the sections are written field by field in file order.
#include <cstring>

#include "foundation/byteorder.h"
#include "foundation/stream.h"
#include "help/help_file.h"

namespace {

// Buffered output; the first failed write sticks in `ok`.
struct HelpSink {
  StreamRecord *stream;
  uint8_t buffer[1280];
  // Bytes waiting in the buffer, from 0 to its full size.
  int32_t used;
  int ok;
};

void sink_flush(HelpSink *sink) {
  if (sink->ok && sink->used > 0)
    sink->ok = stream_write(sink->stream, sink->buffer, sink->used) == IO_OK;
  // Reset after a failed write too, so the buffer always has room again; the bytes are dropped and
  // ok keeps the failure.
  sink->used = 0;
}

void put_bytes(HelpSink *sink, const void *bytes, int64_t count) {
  const auto *from = static_cast<const uint8_t *>(bytes);
  while (count > 0 && sink->ok) {
    // A full buffer is written only when another byte arrives, so the last bytes stay behind until
    // help_file_write_stream flushes.
    if (sink->used == static_cast<int32_t>(sizeof sink->buffer)) sink_flush(sink);
    int64_t piece = static_cast<int64_t>(sizeof sink->buffer) - sink->used;
    if (piece > count) piece = count;
    std::memcpy(sink->buffer + sink->used, from, static_cast<size_t>(piece));
    sink->used += static_cast<int32_t>(piece);
    from += piece;
    count -= piece;
  }
}

void put_u8(HelpSink *sink, uint8_t v) { put_bytes(sink, &v, 1); }
void put_u16(HelpSink *sink, uint16_t v) {
  uint8_t b[2];
  le_put_u16(b, v);
  put_bytes(sink, b, 2);
}
// Offsets are summed in 64 bits. layout_compute has refused files beyond INT32_MAX, so the cast
// keeps their values.
void put_i32(HelpSink *sink, int64_t v) {
  uint8_t b[4];
  le_put_u32(b, static_cast<uint32_t>(v));
  put_bytes(sink, b, 4);
}
// The first byte holds the length and is written along with the text.
void put_pstr(HelpSink *sink, const LenString *text) { put_bytes(sink, text, text[0] + 1); }

// The header's counts and sizes, and the running offsets of the layout.
struct HelpLayout {
  // After the font words, a count or size is followed by the end offset of its section, up to the
  // title size, which has no end word.
  int64_t words[HELP_HEADER_WORDS];
};

// Counts the zero byte of each name. A keyword "font" with sub-keywords "size" and "face" takes 5
// + 5 + 5 = 15 bytes.
int64_t keyword_names_size(const HelpWriteKeyword &keyword) {
  int64_t size = static_cast<int64_t>(std::strlen(keyword.name)) + 1;
  for (int32_t s = 0; s < keyword.sub_count; s++) {
    size += static_cast<int64_t>(std::strlen(keyword.subs[s].name)) + 1;
  }
  return size;
}

// A topic's runs lie in its text and its counts fit their fields.
int topic_fits(const HelpWriteTopic &t) {
  // Run counts are stored in 16 bits and the related count in 8. At least one run is required,
  // which also keeps the indexes below from becoming -1.
  if (t.title_run_count < 1 || t.title_run_count > 0xFFFF || t.body_run_count < 1 ||
      t.body_run_count > 0xFFFF || t.related_count < 0 || t.related_count > 255) {
    return 0;
  }
  const HelpRun &title_last = t.title_runs[t.title_run_count - 1];
  const HelpRun &body_last = t.body_runs[t.body_run_count - 1];
  // Only the last run is examined: it must end exactly at the text's length. Earlier runs are
  // taken as given.
  return title_last.start + title_last.length == t.title_length &&
         body_last.start + body_last.length == t.body_length;
}

// Fills the counts and sizes, then the end words; 0 when the contents do
// not fit the format.
int layout_compute(const HelpWriteSource *src, HelpLayout *layout) {
  int64_t *w = layout->words;
  // The counts below are built up with +=, so they have to start at zero.
  std::memset(w, 0, sizeof layout->words);
  w[HELP_W_FONT_START] = HELP_HEADER_SIZE;
  w[HELP_W_FONT_COUNT] = src->font_count;
  int64_t font_size = 0;
  for (int32_t i = 0; i < src->font_count; i++) font_size += src->fonts[i][0] + 1;
  w[HELP_W_TOPIC_COUNT] = src->topic_count;
  for (int32_t i = 0; i < src->topic_count; i++) {
    const HelpWriteTopic &t = src->topics[i];
    if (!topic_fits(t)) return 0;
    w[HELP_W_RELATED_COUNT] += t.related_count;
    w[HELP_W_BODY_RUN_COUNT] += t.body_run_count;
    w[HELP_W_TITLE_RUN_COUNT] += t.title_run_count;
    for (int32_t r = 0; r < t.related_count; r++)
      w[HELP_W_RELATED_NAMES_SIZE] += t.related[r].name[0] + 1;
    w[HELP_W_BODY_SIZE] += t.body_length;
    w[HELP_W_TITLE_SIZE] += t.title_length;
  }
  w[HELP_W_KEYWORD_COUNT] = src->keyword_count;
  for (int32_t k = 0; k < src->keyword_count; k++) {
    const HelpWriteKeyword &keyword = src->keywords[k];
    if (keyword.ref_count > 0xFFFF || keyword.sub_count > 0xFFFF) return 0;
    w[HELP_W_REF_COUNT] += keyword.ref_count;
    w[HELP_W_SUB_COUNT] += keyword.sub_count;
    for (int32_t s = 0; s < keyword.sub_count; s++) {
      if (keyword.subs[s].ref_count > 0xFFFF) return 0;
      // Keywords and sub-keywords share one reference table, so both add to the same count.
      w[HELP_W_REF_COUNT] += keyword.subs[s].ref_count;
    }
    w[HELP_W_KEYWORD_NAMES_SIZE] += keyword_names_size(keyword);
  }
  w[HELP_W_NAME_COUNT] = src->name_count;
  for (int32_t n = 0; n < src->name_count; n++)
    w[HELP_W_TOPIC_NAMES_SIZE] += src->names[n].name[0] + 1;
  // The end words: each section starts where the one before it ends.
  static constexpr int RECORD_SIZES[] = {HELP_RELATED_SIZE, HELP_TOPIC_SIZE,   HELP_REF_SIZE,
                                         HELP_KEYWORD_SIZE, HELP_KEYWORD_SIZE, HELP_NAME_SIZE,
                                         HELP_RUN_SIZE,     HELP_RUN_SIZE};
  // The fonts follow the header directly, and their end is the base from which the other end words
  // are chained.
  w[HELP_W_FONT_END] = HELP_HEADER_SIZE + font_size;
  int word = HELP_W_RELATED_COUNT;
  for (int size : RECORD_SIZES) {
    // Takes the previous end and adds this section's records. If the fonts end at 200, 3 related
    // entries of 8 bytes end at 224 and 2 topics of 32 bytes then end at 288. RECORD_SIZES must
    // keep the order of the header words.
    w[word + 1] = w[word - 1] + w[word] * size;
    word += 2;
  }
  // The remaining sections are measured in bytes, so nothing is multiplied.
  for (; word < HELP_W_TITLE_SIZE; word += 2) w[word + 1] = w[word - 1] + w[word];
  // The titles come last, so body end plus title size is the length of the whole file, which must
  // fit the signed 32-bit offsets.
  return w[HELP_W_BODY_END] + w[HELP_W_TITLE_SIZE] <= INT32_MAX;
}

void write_header(HelpSink *sink, const HelpWriteSource *src, const HelpLayout &layout) {
  put_bytes(sink, HELP_SIGNATURE, HELP_SIGNATURE_SIZE);
  for (int64_t word : layout.words) put_i32(sink, word);
  for (int32_t i = 0; i < src->font_count; i++) put_pstr(sink, src->fonts[i]);
}

void write_related(HelpSink *sink, const HelpWriteSource *src, const HelpLayout &layout) {
  // Related names start where the title runs end. The offsets are absolute, and write_blocks must
  // write the names in this same order.
  int64_t name = layout.words[HELP_W_TITLE_RUN_END];
  for (int32_t i = 0; i < src->topic_count; i++) {
    for (int32_t r = 0; r < src->topics[i].related_count; r++) {
      const HelpWriteRelated &entry = src->topics[i].related[r];
      put_i32(sink, name);
      put_i32(sink, entry.topic);
      name += entry.name[0] + 1;
    }
  }
}

void write_topics(HelpSink *sink, const HelpWriteSource *src, const HelpLayout &layout) {
  const int64_t *w = layout.words;
  // Title and title run offsets count from the start of their own blocks, which the reader holds
  // in memory. Body, body run and related offsets are absolute, as the reader seeks to them.
  int64_t title = 0, title_run = 0;
  int64_t body = w[HELP_W_TOPIC_NAMES_END], body_run = w[HELP_W_NAME_END];
  int64_t related = w[HELP_W_FONT_END];
  for (int32_t i = 0; i < src->topic_count; i++) {
    const HelpWriteTopic &t = src->topics[i];
    put_i32(sink, title);
    put_i32(sink, title_run);
    put_i32(sink, body);
    put_i32(sink, body_run);
    put_i32(sink, i);
    put_u16(sink, static_cast<uint16_t>(t.title_run_count));
    put_u16(sink, static_cast<uint16_t>(t.body_run_count));
    put_i32(sink, related);
    put_u8(sink, t.level);
    put_u8(sink, static_cast<uint8_t>(t.related_count));
    // Fills the record up to 32 bytes; help_decode_topic does not read these two.
    put_u16(sink, 0);
    // The offsets move on after the record is written, so each record holds its own start: titles
    // of 6 and 9 bytes get offsets 0 and 6.
    title += t.title_length;
    title_run += int64_t{t.title_run_count} * HELP_RUN_SIZE;
    body += t.body_length;
    body_run += int64_t{t.body_run_count} * HELP_RUN_SIZE;
    related += int64_t{t.related_count} * HELP_RELATED_SIZE;
  }
}

void write_refs(HelpSink *sink, const HelpKeywordRef *refs, int32_t count) {
  for (int32_t r = 0; r < count; r++) {
    put_i32(sink, refs[r].topic);
    put_u16(sink, refs[r].position);
  }
}

// Serves both kinds of entry. The sub-keyword count is passed separately because sub-keywords are
// written with 0.
void write_keyword_entry(HelpSink *sink, int64_t name, int64_t ref, int64_t sub,
                         const HelpWriteKeyword &entry, int32_t sub_count) {
  put_i32(sink, name);
  put_i32(sink, ref);
  put_i32(sink, sub);
  put_u16(sink, static_cast<uint16_t>(entry.ref_count));
  put_u16(sink, static_cast<uint16_t>(sub_count));
}

// The references (every keyword's own, then every sub-keyword's), the
// sub-keyword entries and the keyword entries.
void write_index(HelpSink *sink, const HelpWriteSource *src) {
  int64_t own_refs = 0;
  for (int32_t k = 0; k < src->keyword_count; k++) {
    write_refs(sink, src->keywords[k].refs, src->keywords[k].ref_count);
    // The total tells the pass over the sub-keywords where their references begin in the shared
    // table.
    own_refs += src->keywords[k].ref_count;
  }
  for (int32_t k = 0; k < src->keyword_count; k++) {
    for (int32_t s = 0; s < src->keywords[k].sub_count; s++) {
      write_refs(sink, src->keywords[k].subs[s].refs, src->keywords[k].subs[s].ref_count);
    }
  }
  // Sub-keywords: their names follow their keyword's in the names block.
  int64_t name = 0, ref = own_refs * HELP_REF_SIZE;
  for (int32_t k = 0; k < src->keyword_count; k++) {
    const HelpWriteKeyword &keyword = src->keywords[k];
    // Steps over the keyword's own name, which stands before those of its sub-keywords.
    name += static_cast<int64_t>(std::strlen(keyword.name)) + 1;
    for (int32_t s = 0; s < keyword.sub_count; s++) {
      write_keyword_entry(sink, name, ref, 0, keyword.subs[s], 0);
      name += static_cast<int64_t>(std::strlen(keyword.subs[s].name)) + 1;
      ref += int64_t{keyword.subs[s].ref_count} * HELP_REF_SIZE;
    }
  }
  // The keywords are walked a second time, now for their own entries, so the name and reference
  // offsets start again from zero.
  int64_t sub = 0;
  name = 0;
  ref = 0;
  for (int32_t k = 0; k < src->keyword_count; k++) {
    const HelpWriteKeyword &keyword = src->keywords[k];
    write_keyword_entry(sink, name, ref, sub, keyword, keyword.sub_count);
    // Passes the sub-keywords' names as well, to reach the next keyword's name.
    name += keyword_names_size(keyword);
    ref += int64_t{keyword.ref_count} * HELP_REF_SIZE;
    // A keyword with 2 sub-keywords moves this on by 32 bytes, as an entry takes 16.
    sub += int64_t{keyword.sub_count} * HELP_KEYWORD_SIZE;
  }
}

void write_names_table(HelpSink *sink, const HelpWriteSource *src) {
  // Counts from the start of the topic names block and grows by each name's length byte plus its
  // text.
  int64_t name = 0;
  for (int32_t n = 0; n < src->name_count; n++) {
    put_i32(sink, name);
    put_i32(sink, src->names[n].topic);
    name += src->names[n].name[0] + 1;
  }
}

// Writes 12 bytes a run, in the field order help_decode_run expects.
void write_runs(HelpSink *sink, const HelpRun *runs, int32_t count) {
  for (int32_t r = 0; r < count; r++) {
    put_bytes(sink, runs[r].colour, 4);
    put_u16(sink, runs[r].size);
    put_u8(sink, runs[r].font);
    put_u8(sink, runs[r].style);
    put_u16(sink, static_cast<uint16_t>(runs[r].start));
    put_u16(sink, static_cast<uint16_t>(runs[r].length));
  }
}

void write_blocks(HelpSink *sink, const HelpWriteSource *src) {
  // The blocks carry no markers between them, so these loops must visit the names and texts in the
  // order in which the offsets were counted: related names, keyword names, topic names, bodies,
  // titles.
  for (int32_t i = 0; i < src->topic_count; i++) {
    for (int32_t r = 0; r < src->topics[i].related_count; r++)
      put_pstr(sink, src->topics[i].related[r].name);
  }
  for (int32_t k = 0; k < src->keyword_count; k++) {
    const HelpWriteKeyword &keyword = src->keywords[k];
    // Keyword names end in a zero byte, unlike the related and topic names, which begin with a
    // length byte.
    put_bytes(sink, keyword.name, static_cast<int64_t>(std::strlen(keyword.name)) + 1);
    for (int32_t s = 0; s < keyword.sub_count; s++) {
      put_bytes(sink, keyword.subs[s].name,
                static_cast<int64_t>(std::strlen(keyword.subs[s].name)) + 1);
    }
  }
  for (int32_t n = 0; n < src->name_count; n++) put_pstr(sink, src->names[n].name);
  for (int32_t i = 0; i < src->topic_count; i++)
    put_bytes(sink, src->topics[i].body, src->topics[i].body_length);
  for (int32_t i = 0; i < src->topic_count; i++)
    put_bytes(sink, src->topics[i].title, src->topics[i].title_length);
}

}  // namespace

int help_file_write_stream(const HelpWriteSource *source, StreamRecord *stream) {
  HelpLayout layout;
  // Contents that do not fit are refused here, before the stream has been touched.
  if (!layout_compute(source, &layout)) return 0;
  HelpSink sink;
  sink.stream = stream;
  sink.used = 0;
  sink.ok = 1;
  // The calls follow the order of the header's end words; moving one would make the offsets
  // already computed point into the wrong section.
  write_header(&sink, source, layout);
  write_related(&sink, source, layout);
  write_topics(&sink, source, layout);
  write_index(&sink, source);
  write_names_table(&sink, source);
  for (int32_t i = 0; i < source->topic_count; i++)
    write_runs(&sink, source->topics[i].body_runs, source->topics[i].body_run_count);
  for (int32_t i = 0; i < source->topic_count; i++)
    write_runs(&sink, source->topics[i].title_runs, source->topics[i].title_run_count);
  write_blocks(&sink, source);
  // Sends what is still buffered, so ok is final only after this call. The stream is left open for
  // the caller.
  sink_flush(&sink);
  return sink.ok;
}
