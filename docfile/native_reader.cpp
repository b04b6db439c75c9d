#include "docfile/native_reader.h"

#include "data/messages.h"
#include "docfile/native_reader_impl.h"
#include "formula/dependencies.h"
#include "formula/recalc.h"
#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "sheet/document.h"
#include "sheet/sheets.h"

int16_t native_recovery_mode;
int16_t native_reader_errors;
int16_t native_add_runtime_module;

namespace {

// Types up to this one are the document's own; above it (254 and 4095
// aside) a record is skipped by its length.
constexpr uint16_t NREC_LAST_OWN = 35;
// Record 20 is skipped by this many bytes, whatever its header says.
constexpr uint32_t RECORD20_BYTES = 11;
// In recovery mode a failure after these types still loads the document.
constexpr uint16_t RECOVERY_FIRST_TYPE = 11;

using RecordReader = int (*)(NativeReadState *, const RecordHeader *);

int read_skipped(NativeReadState *, const RecordHeader *header) {
  return native_skip_body(header->length);
}

// Types no writer produces: skipped, and the document remembers that it
// held records that were not read.
int read_unknown(NativeReadState *state, const RecordHeader *header) {
  state->target->skipped_records = 1;
  return native_skip_body(header->length);
}

int read_record20(NativeReadState *, const RecordHeader *) {
  return native_skip_body(RECORD20_BYTES);
}

int read_print_config(NativeReadState *state, const RecordHeader *header) {
  if (state->version <= NATIVE_V2) return nrec_read_print_config(state, header);
  return native_skip_body(header->length);
}

int read_row(NativeReadState *state, const RecordHeader *header) {
  SheetRecord *sheet = native_state_sheet(state);
  if (sheet == nullptr) return 0;
  return read_row_cells(state->target, sheet, header->index, state->version, header->length);
}

int read_object(NativeReadState *state, const RecordHeader *) {
  SheetRecord *sheet = native_state_sheet(state);
  if (sheet == nullptr) return 0;
  return read_object_record(state->target, sheet, state->version);
}

int read_group_end(NativeReadState *, const RecordHeader *) { return nrec_read_group_end(); }

int read_page_setup_groups(NativeReadState *state, const RecordHeader *header) {
  if (read_page_setups(header, state->version, state->target)) return 1;
  report_error(ERR_RECORD_ORDER);
  return 0;
}

// Record 33: the sheet the following per-sheet records belong to.
int read_sheet_select(NativeReadState *state, const RecordHeader *header) {
  uint16_t position;
  if (header->length < 2 || !native_read_u16(&position)) return 0;
  if (position >= state->target->sheet_count) return 0;
  state->sheet_position = position;
  return native_skip_body(header->length - 2);
}

// The reader of each of the document's own types, by type.
const RecordReader record_readers[NREC_LAST_OWN + 1] = {
    nrec_read_header,        // 0
    nrec_read_size_runs,     // 1
    nrec_read_size_runs,     // 2
    nrec_read_pairs,         // 3
    nrec_read_pairs,         // 4
    read_skipped,            // 5
    nrec_read_table_entry,   // 6
    nrec_read_table_entry,   // 7
    nrec_read_table_entry,   // 8
    nrec_read_table_entry,   // 9
    nrec_read_table_entry,   // 10
    nrec_read_table_entry,   // 11
    read_row,                // 12
    nrec_read_script,        // 13
    read_object,             // 14
    read_group_end,          // 15
    read_print_config,       // 16
    nrec_read_table_entry,   // 17
    nrec_read_size_runs,     // 18
    nrec_read_size_runs,     // 19
    read_record20,           // 20
    nrec_read_table_entry,   // 21
    read_skipped,            // 22
    read_skipped,            // 23
    read_page_setup_groups,  // 24
    read_unknown,            // 25
    read_unknown,            // 26
    read_unknown,            // 27
    read_unknown,            // 28
    read_unknown,            // 29
    read_unknown,            // 30
    nrec_read_sheet_table,   // 31
    nrec_read_data_block,    // 32
    read_sheet_select,       // 33
    nrec_read_sheet_table,   // 34
    nrec_read_list35,        // 35
};

// Types whose records each belong to the sheet at the next position.
bool advances_sheet(uint16_t type) {
  return type == NREC_HEADER || type == NREC_COLUMN_WIDTHS || type == NREC_ROW_HEIGHTS ||
         type == NREC_ROW_BREAKS || type == NREC_COLUMN_BREAKS;
}

// Version 10: where the record goes. A new type other than 12 and 14
// starts again at the first sheet; the per-sheet types then skip absent
// sheets.
int position_for_record(NativeReadState *state, uint16_t type) {
  if (state->version < NATIVE_V10) return 1;
  if (type != state->previous_type && type != NREC_ROW && type != NREC_OBJECT) {
    state->sheet_position = 0;
  }
  if (!advances_sheet(type)) return 1;
  return native_skip_absent_sheets(state);
}

// Reads one record after its header; 1 to go on, 0 on failure. Sets
// *ended at the end record.
int read_record(NativeReadState *state, const RecordHeader *header, bool *ended) {
  const uint16_t type = header->type;
  if (type <= NREC_LAST_OWN) return record_readers[type](state, header);
  if (type == NREC_LINKED_SECTION) return native_begin_linked_section(state, header);
  if (type == NREC_END) {
    *ended = true;
    return native_read_end_record(state, header);
  }
  return native_skip_body(header->length);
}

// The record loop: 1 when the end record closed the file.
int read_records(NativeReadState *state) {
  for (;;) {
    // 1. The header; a file that ends inside it ends the loop.
    RecordHeader header;
    const int32_t header_at = docio_read_offset();
    if (!docio_read_record_header(&header)) return 0;
    // 2. The interrupt keys.
    if (foundation_hooks.poll_interrupt()) {
      report_error(ERR_INTERRUPTED);
      return 0;
    }
    // 3. Recovery keeps the highest type read before this record.
    if (native_recovery_mode && state->previous_type > state->highest_type) {
      state->highest_type = state->previous_type;
    }
    // 4. The order rule.
    const uint16_t type = header.word & NREC_TYPE_MASK;
    header.type = type;
    if (!native_type_in_order(state->previous_type, type))
      return report_damaged_input(ERR_RECORD_ORDER, type, header_at);
    // 5. The sheet the record belongs to.
    if (!position_for_record(state, type)) return 0;
    // 6. The record itself.
    bool ended = false;
    if (!read_record(state, &header, &ended)) return 0;
    if (ended) return 1;
    // A section starts the order over; everything else moves it on.
    state->previous_type = type == NREC_LINKED_SECTION ? 0 : type;
  }
}

// The opened document is rebuilt before its first recalculation, so every
// formula it holds is registered with dependency tracking.
void mark_for_rebuild(WorksheetDocument *document) {
  doc_deps_state(document) = DEPS_REBUILD;
  recalc_state.once = 1;
}

}  // namespace

int read_native_document(int version, const LenString *password) {
  NativeReadState state{};
  state.password = password;
  state.main = current_document;
  state.target = current_document;
  state.version = version;
  state.first_header = 1;
  native_objects_read_reset();
  native_bytes_begin(&state.main->stream);
  state.main->reader_busy = 1;
  int result = read_records(&state);
  state.main->reader_busy = 0;
  native_bytes_begin(nullptr);
  native_objects_read_reset();

  // 1. The main document is current again.
  current_document = state.main;
  // 2. Recovery keeps what could be read; a document always has a sheet.
  WorksheetDocument *document = state.main;
  if (!result && native_recovery_mode && state.highest_type > RECOVERY_FIRST_TYPE) {
    result = native_recover_partial(&state);
  }
  if (document->sheets == nullptr || document->sheet_count == 0) result = 0;
  // 3. The current sheet's settings.
  doc_load_sheet_settings(document, sheet_position(document, document->current_sheet));
  // 4. Old versions and recovered files have their tables recounted.
  if (result && (version <= NATIVE_V2 || native_recovery_mode)) {
    result = doc_compact_tables(version);
  }
  if (result) mark_for_rebuild(document);
  return result;
}
