// The sheet table (record 34, and record 31 of older files) and the
// document's raw data block (record 32).
#include "data/messages.h"
#include "docfile/native_reader.h"
#include "docfile/native_reader_impl.h"
#include "docfile/native_records.h"
#include "docfile/native_writer.h"
#include "docfile/object_file_hooks.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/object_list_free.h"
#include "sheet/sheets.h"

namespace {

struct SheetCounts {
  int16_t entries;  // index entries
  int16_t current;  // the current sheet's entry
  int16_t records;  // sheet records
};
constexpr RecSlot sheet_counts_slots[] = {REC_FIELD(SheetCounts, entries),
                                          REC_FIELD(SheetCounts, current),
                                          REC_FIELD(SheetCounts, records)};
constexpr RecBinding sheet_counts_binding = {"triple16", sheet_counts_slots, 3,
                                             sizeof(SheetCounts)};
constexpr uint32_t SHEET_COUNTS_BYTES = 6;

constexpr RecSlot entry_slots[] = {RecSlot{0, sizeof(RecEntry), 1}};
constexpr RecBinding sheet_name_binding = {"sheet-name", entry_slots, 1, sizeof(RecEntry)};
constexpr RecBinding sheet_name_oldest_binding = {"sheet-name-oldest", entry_slots, 1,
                                                  sizeof(RecEntry)};
// The least bytes an entry takes in the file: two empty texts and the
// numbers (record 34), or an empty text and the record number (31).
constexpr int ENTRY_BYTES_MIN = 14;
constexpr int ENTRY_OLDEST_BYTES_MIN = 3;
// The id of a sheet record no entry has claimed yet: no id, and never the
// document's current sheet (-1 while the table is read), so that freeing
// the sheets after a failure saves no settings into it.
constexpr int16_t UNCLAIMED = -3;
// The cell count of an absent sheet's entry.
constexpr int32_t ABSENT_CELL_COUNT = -3;

// The page-setup name of an entry: the default setup's name is the
// message's text, which the entry borrows; any other name is bound when
// its setup is read.
const LenString *setup_name_of(const LenString *text) {
  const LenString *default_name = msg_lookup(MSG_DEFAULT_SETUP);
  if (text == nullptr || default_name == nullptr) return nullptr;
  return pstr_compare_nocase(text, default_name) == 0 ? default_name : nullptr;
}

// Fills index entry `id` from what the file holds; 0 when its sheet
// record is out of range or taken.
int take_entry(WorksheetDocument *d, int id, RecEntry *e) {
  SheetIndexEntry &entry = d->sheet_index[id];
  entry.position = -1;
  if (e->word1 < 0) return 1;  // no sheet record: the name is dropped
  if (e->word1 >= d->sheet_count || d->sheets[e->word1].sheet_id >= 0) return 0;
  entry.name = e->name;
  e->name = nullptr;
  entry.setup_name = setup_name_of(e->text2);
  entry.cell_count = 0;
  entry.formula_cell_count = e->value2;
  entry.position = e->word1;
  entry.own_setup = e->word2;
  entry.untouched = e->value1 == ABSENT_CELL_COUNT ? 1 : 0;
  d->sheets[e->word1].sheet_id = static_cast<int16_t>(id);
  return 1;
}

// Reads the entries after the count block; every sheet record must be
// claimed by one entry.
int read_entries(WorksheetDocument *d, const RecBinding *binding, int version) {
  for (int id = 0; id < d->sheet_index_count; id++) {
    RecEntry e{};
    int ok =
        rec_read_struct(&e, binding, 1, static_cast<uint16_t>(version)) && take_entry(d, id, &e);
    mem_free_and_null(&e.name);
    mem_free_and_null(&e.text2);
    if (!ok) return 0;
  }
  for (int p = 0; p < d->sheet_count; p++) {
    if (d->sheets[p].sheet_id < 0) return 0;
  }
  return 1;
}

bool counts_sound(const SheetCounts &c, uint64_t bytes_left, int entry_bytes) {
  return c.entries >= 1 && c.records >= 1 && c.records <= c.entries && c.current >= 0 &&
         c.current < c.entries &&
         static_cast<uint64_t>(c.entries) * static_cast<uint64_t>(entry_bytes) <= bytes_left;
}

// Fresh sheet records (unclaimed until an entry names them) and empty
// index entries.
int make_sheets(WorksheetDocument *d, const SheetCounts &c) {
  d->sheet_index =
      static_cast<SheetIndexEntry *>(mem_alloc_zero(c.entries * sizeof(SheetIndexEntry)));
  d->sheets = static_cast<SheetRecord *>(mem_alloc_zero(c.records * sizeof(SheetRecord)));
  if (d->sheet_index == nullptr || d->sheets == nullptr) {
    mem_free_and_null(&d->sheet_index);
    mem_free_and_null(&d->sheets);
    return 0;
  }
  d->sheet_index_count = static_cast<uint16_t>(c.entries);
  d->sheet_count = static_cast<uint16_t>(c.records);
  int ok = 1;
  for (int p = 0; p < c.records; p++) {
    d->sheets[p].sheet_id = UNCLAIMED;
    d->sheets[p].last_row = -1;
    if (ok) ok = sheet_record_init(&d->sheets[p]);
  }
  return ok;
}

}  // namespace

int nrec_read_sheet_table(NativeReadState *state, const RecordHeader *header) {
  WorksheetDocument *d = state->target;
  const bool oldest = header->type == NREC_SHEETS_OLD;
  SheetCounts counts{};
  if (header->length != SHEET_COUNTS_BYTES ||
      !rec_read_struct(&counts, &sheet_counts_binding, 1, static_cast<uint16_t>(state->version)) ||
      !counts_sound(counts, native_bytes_left(),
                    oldest ? ENTRY_OLDEST_BYTES_MIN : ENTRY_BYTES_MIN)) {
    return 0;
  }
  // The document's current-sheet fields name the current sheet's lists
  // again (a header of version 10 leaves them to the sheet), so that
  // freeing the sheets frees each list once.
  doc_load_sheet_settings(d, sheet_position(d, d->current_sheet));
  // The sheets' drawing objects go with them.
  doc_free_objects(d);
  doc_free_sheets(d);
  // No sheet is current until the table holds together.
  d->current_sheet = -1;
  const RecBinding *binding = oldest ? &sheet_name_oldest_binding : &sheet_name_binding;
  const bool ok = make_sheets(d, counts) && read_entries(d, binding, state->version) &&
                  d->sheet_index[counts.current].position >= 0;
  // A table that does not hold together leaves the document without sheets.
  if (!ok) {
    doc_free_sheets(d);
    return 0;
  }
  const int position = d->sheet_index[counts.current].position;
  d->current_sheet = counts.current;
  current_sheet = counts.current;
  doc_load_sheet_settings(d, position);
  return 1;
}

int nrec_write_sheet_table(WorksheetDocument *d, int version) {
  if (version < NATIVE_V10 || d->sheet_index == nullptr) return 1;
  if (d->current_sheet >= 0 && d->current_sheet < d->sheet_index_count) {
    d->sheet_index[d->current_sheet].untouched = 0;
  }
  const SheetCounts counts = {static_cast<int16_t>(d->sheet_index_count), d->current_sheet,
                              static_cast<int16_t>(d->sheet_count)};
  if (!rec_write_struct(NREC_SHEETS, &counts, &sheet_counts_binding, 1, SHEET_COUNTS_BYTES,
                        static_cast<uint16_t>(version))) {
    return 0;
  }
  for (int id = 0; id < d->sheet_index_count; id++) {
    const SheetIndexEntry &entry = d->sheet_index[id];
    RecEntry e = {entry.name,       const_cast<LenString *>(entry.setup_name),
                  entry.cell_count, entry.formula_cell_count,
                  entry.position,   entry.own_setup,
                  entry.untouched};
    // The entry's texts stay the document's: nothing here frees them.
    if (!rec_write_struct(NREC_SHEETS, &e, &sheet_name_binding, 1, 0,
                          static_cast<uint16_t>(version))) {
      return 0;
    }
  }
  return 1;
}

int nrec_read_data_block(NativeReadState *state, const RecordHeader *header) {
  WorksheetDocument *d = state->target;
  mem_free_and_null(&d->owned_block);
  d->owned_block_size = 0;
  if (header->length == 0) return 1;
  BodyIn in{header->length};
  if (!body_get_block(&in, header->length, &d->owned_block)) return 0;
  d->owned_block_size = header->length;
  return 1;
}

int nrec_write_data_block(WorksheetDocument *d, int version) {
  if (version < NATIVE_V10 || d->owned_block == nullptr || d->owned_block_size == 0) return 1;
  // Always the long header: the type word with bit 15 and a 32-bit length.
  BodyOut out;
  body_out_begin(&out);
  if (!body_out_check(&out)) return 0;
  body_put_i16(&out, static_cast<int16_t>(NREC_DATA_BLOCK | NREC_LONG));
  body_put_i32(&out, static_cast<int32_t>(d->owned_block_size));
  return body_put_bytes(&out, d->owned_block, d->owned_block_size) && body_out_commit(&out);
}
