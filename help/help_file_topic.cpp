// Loading one topic's share of a help file: its title from the resident
// tables, its body and related entries from the file by the offsets of
// its record alone. The record's offsets were checked when the file was
// read; what lies behind them (runs, texts, names) is checked here.
#include <cstring>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "help/help_file_impl.h"

namespace {

// Loads one topic's title, body or related list into a struct that the caller then owns and
// releases with the matching free function. Titles are copied from tables already in memory, while
// bodies and related entries are read from the stream through a HelpSource. Each loader clears its
// output first and returns 1 on success; on failure it releases what it had allocated and returns
// 0. Damaged data and topic numbers out of range go through refuse, which reports the error, while
// a failed allocation returns 0 without a report from here.
int refuse() {
  report_error(ERR_HELP_DAMAGED);
  return 0;
}

const HelpTopicRecord *topic_record(const HelpFile *file, int32_t topic) {
  return topic < 0 || topic >= file->topic_count ? nullptr : file->topics + topic;
}

// Allocates the text and its runs in `out`.
int allocate_text(HelpTopicText *out, int32_t run_count, int64_t length) {
  // If the text allocation below fails, the runs stay in out, so the caller has to free it.
  out->runs = static_cast<HelpRun *>(mem_alloc_zero(sizeof(HelpRun) * run_count));
  out->run_count = run_count;
  if (out->runs == nullptr) return 0;
  // The spare byte past the text is not set here; length is what bounds the text.
  out->text = static_cast<uint8_t *>(mem_alloc_raw(static_cast<size_t>(length) + 1));
  out->length = static_cast<int32_t>(length);
  return out->text != nullptr;
}

}  // namespace

int help_file_load_title(const HelpFile *file, int32_t topic, HelpTopicText *out) {
  *out = HelpTopicText{};
  const HelpTopicRecord *record = topic_record(file, topic);
  if (record == nullptr) return refuse();
  // The record holds a byte offset in the file's run table, but title_runs is an array of decoded
  // structs. With 12 bytes to a run, offset 36 becomes index 3.
  const HelpRun *runs = file->title_runs + record->title_run_offset / HELP_RUN_SIZE;
  const int64_t length =
      help_runs_extent(runs, record->title_run_count, file->titles_size - record->title_offset);
  if (length < 1) return refuse();
  if (!allocate_text(out, record->title_run_count, length)) {
    help_topic_text_free(out);
    return 0;
  }
  std::memcpy(out->runs, runs, sizeof(HelpRun) * record->title_run_count);
  std::memcpy(out->text, file->titles + record->title_offset, static_cast<size_t>(length));
  return 1;
}

int help_file_load_body(const HelpFile *file, StreamRecord *stream, int32_t topic,
                        HelpTopicText *out) {
  *out = HelpTopicText{};
  const HelpTopicRecord *record = topic_record(file, topic);
  if (record == nullptr) return refuse();
  // The runs come before the text because the text's length is known only from where the last run
  // ends.
  out->runs = static_cast<HelpRun *>(mem_alloc_zero(sizeof(HelpRun) * record->body_run_count));
  if (out->runs == nullptr) return 0;
  out->run_count = record->body_run_count;
  HelpSource source;
  help_source_start(&source, stream, file->file_size);
  const int64_t length =
      help_source_seek(&source, record->body_run_offset) &&
              help_source_records(&source, out->run_count, HELP_RUN_SIZE, help_decode_run,
                                  out->runs, sizeof(HelpRun))
          ? help_runs_extent(out->runs, out->run_count, file->body_end - record->body_offset)
          : -1;
  // A failed seek, a failed read and runs that do not join up all arrive here as -1.
  if (length < 1) {
    help_topic_text_free(out);
    return refuse();
  }
  out->text = static_cast<uint8_t *>(mem_alloc_raw(static_cast<size_t>(length) + 1));
  if (out->text == nullptr) {
    help_topic_text_free(out);
    return 0;
  }
  out->length = static_cast<int32_t>(length);
  // The text must close with its end byte; a body that lacks it is refused even though its runs
  // add up.
  if (!help_source_seek(&source, record->body_offset) ||
      !help_source_read(&source, out->text, length) || out->text[length - 1] != HELP_TEXT_END) {
    help_topic_text_free(out);
    return refuse();
  }
  return 1;
}

int help_file_load_related(const HelpFile *file, StreamRecord *stream, int32_t topic,
                           HelpRelatedList *out) {
  *out = HelpRelatedList{};
  const HelpTopicRecord *record = topic_record(file, topic);
  if (record == nullptr) return refuse();
  const int32_t count = record->related_count;
  // A topic without related entries is a success with an empty list.
  if (count == 0) return 1;
  out->entries = static_cast<HelpRelatedEntry *>(mem_alloc_zero(sizeof(HelpRelatedEntry) * count));
  out->names = static_cast<LenString **>(mem_alloc_zero(sizeof(LenString *) * count));
  if (out->entries == nullptr || out->names == nullptr) {
    help_related_list_free(out);
    return 0;
  }
  // The count is set once both arrays exist, since help_related_list_free walks names by it. The
  // arrays start zeroed, so names not yet loaded are null.
  out->count = count;
  HelpSource source;
  // The names follow each other in the related-name block from the first.
  help_source_start(&source, stream, file->words[HELP_W_RELATED_NAMES_END]);
  // Only the first entry's name offset is used for seeking. It may not lie before the name block,
  // and the source's limit stops reads at the block's end.
  int ok = help_source_seek(&source, record->related_offset) &&
           help_source_records(&source, count, HELP_RELATED_SIZE, help_decode_related, out->entries,
                               sizeof(HelpRelatedEntry)) &&
           out->entries[0].name_offset >= file->words[HELP_W_TITLE_RUN_END] &&
           help_source_seek(&source, out->entries[0].name_offset);
  for (int32_t i = 0; ok && i < count; i++) {
    uint8_t length = 0;
    ok = out->entries[i].topic >= 0 && out->entries[i].topic < file->topic_count &&
         help_source_read(&source, &length, 1);
    // Room for the length byte, the text and one spare byte: a name of 5 characters takes 7.
    out->names[i] = ok ? static_cast<LenString *>(mem_alloc_raw(length + 2u)) : nullptr;
    // A failed allocation leaves ok set, while damaged data has cleared it; the test after the
    // loop tells the two apart this way.
    if (out->names[i] == nullptr) break;
    out->names[i][0] = length;
    ok = help_source_read(&source, out->names[i] + 1, length);
  }
  // The last name is null when the loop broke off early, which catches a failed allocation at any
  // entry.
  if (!ok || out->names[count - 1] == nullptr) {
    const int damaged = !ok;
    help_related_list_free(out);
    return damaged ? refuse() : 0;
  }
  return 1;
}

void help_topic_text_free(HelpTopicText *text) {
  mem_free_and_null(&text->text);
  mem_free_and_null(&text->runs);
  *text = HelpTopicText{};
}

void help_related_list_free(HelpRelatedList *list) {
  if (list->names != nullptr) {
    // The names go first, while the array that points to them still exists.
    for (int32_t i = 0; i < list->count; i++) mem_free_and_null(&list->names[i]);
  }
  mem_free_and_null(&list->entries);
  mem_free_and_null(&list->names);
  *list = HelpRelatedList{};
}
