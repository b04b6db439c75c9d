// The run tables of a sheet and the document's lists of pairs: column
// widths and row heights (records 1 and 2), automatic page-break runs
// (18 and 19), manual page breaks of old versions (3), the sort keys
// (4), the recalculation ranges (35) and the print configuration of old
// versions (16).
#include "docfile/native_reader.h"
#include "docfile/native_records.h"
#include "docfile/native_writer.h"
#include "formula/range_deps.h"
#include "foundation/memory.h"
#include "sheet/document.h"
#include "sheet/page_setup.h"
#include "sheet/print_config.h"
#include "sheet/sheets.h"
#include "sheet/size_runs.h"

namespace {

// Where a record's entries live in the document and how they are bound.
struct ListPlace {
  void *entries;
  int count;
  const RecBinding *binding;
  uint32_t entry_bytes;  // in the file
};

// The run table of `type` in the document's current-sheet fields.
ListPlace sheet_runs(WorksheetDocument *d, int type, int version) {
  const uint32_t run_bytes = version >= NATIVE_V3 ? 6 : 4;
  switch (type) {
    case NREC_COLUMN_WIDTHS:
      return {d->column_widths, d->column_width_count, &size_run_binding, run_bytes};
    case NREC_ROW_HEIGHTS:
      return {d->row_heights, d->row_height_count, &size_run_binding, run_bytes};
    case NREC_ROW_BREAKS:
      return {d->row_breaks, d->row_break_count, &break_run_binding, 4};
    default:
      return {d->column_breaks, d->column_break_count, &break_run_binding, 4};
  }
}

// A size list read from a file may be out of order or stop short: it is
// repaired before anything looks sizes up in it. Page-break runs are
// checked so that no page walk divides by a period of 0 or goes back.
int repair_size_runs(WorksheetDocument *d, int type) {
  switch (type) {
    case NREC_COLUMN_WIDTHS:
      return size_runs_repair(&d->column_widths, &d->column_width_count, 1);
    case NREC_ROW_HEIGHTS:
      return size_runs_repair(&d->row_heights, &d->row_height_count, 0);
    case NREC_ROW_BREAKS:
      d->row_break_count =
          static_cast<int16_t>(break_runs_check(d->row_breaks, d->row_break_count));
      return 1;
    default:
      d->column_break_count =
          static_cast<int16_t>(break_runs_check(d->column_breaks, d->column_break_count));
      return 1;
  }
}

// The pairs of record 3 or 4.
ListPlace document_pairs(WorksheetDocument *d, int type) {
  if (type == NREC_MANUAL_BREAKS) {
    return {d->manual_breaks, d->manual_break_count, &pair16_binding, 4};
  }
  return {d->sort_keys, d->sort_key_count, &pair16_binding, 4};
}

// Reads a record of `place.count` entries; its length must be theirs.
int read_list(const ListPlace &place, const RecordHeader *header, int version) {
  if (place.count < 0 || header->length != place.count * place.entry_bytes) return 0;
  if (place.count == 0) return 1;
  return place.entries != nullptr &&
         rec_read_struct(place.entries, place.binding, static_cast<int16_t>(place.count),
                         static_cast<uint16_t>(version));
}

// Writes a record of the entries (a record of length 0 for none).
int write_list(uint16_t type, const ListPlace &place, int version) {
  const int count = place.entries != nullptr ? place.count : 0;
  return rec_write_struct(type, place.entries, place.binding, static_cast<int16_t>(count),
                          static_cast<uint32_t>(count) * place.entry_bytes,
                          static_cast<uint16_t>(version));
}

// Record 35: a recalculation range, the sheet it belongs to and a word
// stored as 0.
struct List35Entry {
  int16_t words[6];
};
constexpr RecSlot list35_slots[] = {REC_ARRAY(List35Entry, words)};
constexpr RecBinding list35_binding = {"six16", list35_slots, 1, sizeof(List35Entry)};
constexpr uint32_t LIST35_BYTES = 12;

// Record 16: the print configuration's printer part.
constexpr RecSlot print_config_slots[] = {RecSlot{0, sizeof(PrintConfig), 1}};
constexpr RecBinding print_config_binding = {"print-config", print_config_slots, 1,
                                             sizeof(PrintConfig)};
constexpr RecBinding print_config_oldest_binding = {"print-config-oldest", print_config_slots, 1,
                                                    sizeof(PrintConfig)};
// The fixed part of record 16 before the printer data.
constexpr uint32_t PRINT_CONFIG_FIXED_BYTES = 18;

}  // namespace

int nrec_read_size_runs(NativeReadState *state, const RecordHeader *header) {
  WorksheetDocument *document = state->target;
  const int position = state->version >= NATIVE_V10 ? state->sheet_position : 0;
  if (document->sheets == nullptr || position < 0 || position >= document->sheet_count) return 0;
  doc_load_sheet_settings(document, position);
  int ok = read_list(sheet_runs(document, header->type, state->version), header, state->version);
  if (ok) ok = repair_size_runs(document, header->type);
  doc_save_sheet_settings(document, position);
  if (state->version >= NATIVE_V10) state->sheet_position++;
  return ok;
}

int nrec_write_size_runs(WorksheetDocument *document, int type, int version) {
  if (document->sheets == nullptr) return 0;
  const int current = sheet_position(document, document->current_sheet);
  if (version < NATIVE_V10) {
    return write_list(static_cast<uint16_t>(type), sheet_runs(document, type, version), version);
  }
  doc_save_sheet_settings(document, current);
  int ok = 1;
  for (int p = 0; ok && p < document->sheet_count; p++) {
    if (sheet_absent_at(document, p)) continue;
    doc_load_sheet_settings(document, p);
    ok = write_list(static_cast<uint16_t>(type), sheet_runs(document, type, version), version);
  }
  doc_load_sheet_settings(document, current);
  return ok;
}

int nrec_read_pairs(NativeReadState *state, const RecordHeader *header) {
  return read_list(document_pairs(state->target, header->type), header, state->version);
}

int nrec_write_pairs(WorksheetDocument *document, int type, int version) {
  // From version 3 the manual breaks follow their page setups.
  if (type == NREC_MANUAL_BREAKS && version >= NATIVE_V3) return 1;
  return write_list(static_cast<uint16_t>(type), document_pairs(document, type), version);
}

// Each entry is stored once for each formula using it, as a list of an
// entry per use was; a free entry not at all.
int nrec_range_list_saved(const WorksheetDocument *document) {
  int64_t total = 0;
  for (int i = 0; i < document->range_list_count; i++) total += doc_range_list_uses(document, i);
  return total <= SHEET_INDEX_MAX ? static_cast<int>(total) : 0;
}

int nrec_read_list35(NativeReadState *state, const RecordHeader *header) {
  WorksheetDocument *document = state->target;
  const int count = document->range_list_count;
  if (header->length != count * LIST35_BYTES) return 0;
  for (int i = 0; i < count; i++) {
    List35Entry entry{};
    if (!rec_read_struct(&entry, &list35_binding, 1, static_cast<uint16_t>(state->version))) {
      return 0;
    }
    const int16_t *w = entry.words;
    document->range_list[i] = SheetBounds{w[0], w[1], w[2], w[3]};
    document->range_list_keys[i] = w[4];
  }
  return 1;
}

int nrec_write_list35(WorksheetDocument *document, int version) {
  if (version < NATIVE_V10) return 1;
  const int total = document->range_list != nullptr ? nrec_range_list_saved(document) : 0;
  int ok = 1;
  int written = 0;
  for (int i = 0; ok && total > 0 && i < document->range_list_count; i++) {
    const SheetBounds &b = document->range_list[i];
    const int16_t key = document->range_list_keys[i];
    const List35Entry entry = {{b.first_row, b.last_row, b.first_column, b.last_column, key, 0}};
    for (int copy = doc_range_list_uses(document, i); ok && copy > 0; copy--, written++) {
      // The header goes with the first entry.
      const uint32_t length = written == 0 ? static_cast<uint32_t>(total) * LIST35_BYTES : 0;
      ok = rec_write_struct(NREC_LIST35, &entry, &list35_binding, 1, length,
                            static_cast<uint16_t>(version));
    }
  }
  return ok;
}

int nrec_read_print_config(NativeReadState *state, const RecordHeader *) {
  WorksheetDocument *document = state->target;
  PrintConfig &config = document->print_config;
  mem_free_and_null(&config.printer_record);
  const RecBinding *binding =
      state->version == NATIVE_V1 ? &print_config_oldest_binding : &print_config_binding;
  if (!rec_read_struct(&config, binding, 1, static_cast<uint16_t>(state->version))) return 0;
  // The page setup of an old file takes the printer data.
  PageSetup *setup = document->page_setups;
  if (setup == nullptr) return 1;
  mem_free_and_null(&setup->printer_record);
  setup->printer_kind = config.printer_kind;
  setup->printer_size = config.printer_size;
  const bool has_data = config.printer_record != nullptr && config.printer_size > 0;
  return mem_dup_block(config.printer_record, reinterpret_cast<void **>(&setup->printer_record),
                       has_data ? static_cast<size_t>(config.printer_size) : 0);
}

int nrec_write_print_config(WorksheetDocument *document, int version) {
  const PrintConfig &config = document->print_config;
  if (version > NATIVE_V2 || config.printer_record == nullptr || config.printer_size <= 0) {
    return 1;
  }
  const uint32_t length = PRINT_CONFIG_FIXED_BYTES + static_cast<uint32_t>(config.printer_size);
  return rec_write_struct(NREC_PRINT_CONFIG, &config, &print_config_binding, 1, length,
                          static_cast<uint16_t>(version));
}
