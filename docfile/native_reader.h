// Reading a native worksheet file into a new document: the record loop,
// linked-document sections, the end record, recovery of damaged files,
// and the notices and recounts that recovery and the table compaction
// use.
#ifndef VORLA_DOCFILE_NATIVE_READER_H
#define VORLA_DOCFILE_NATIVE_READER_H

#include <cstdint>

#include "docfile/docio.h"
#include "foundation/pstring.h"

struct WorksheetDocument;
struct DrawObject;
struct SheetRecord;
struct PageSetup;

// The state of one read_native_document call, handed to every record
// reader.
struct NativeReadState {
  WorksheetDocument *main;    // the document the call started with
  WorksheetDocument *target;  // main, or the linked document of a section
  int version;                // 1, 2, 3 or 10
  uint16_t previous_type;
  uint16_t highest_type;  // recovery mode only
  int sheet_position;     // version 10: the sheet record of the next per-sheet record
  int first_header;       // set until the open password has been asked for
  // The password given with the open (empty or null: none).
  const LenString *password;
  // The document whose tables record 0 has sized: the first header of a
  // document empties it and sizes its tables, later ones must agree.
  const WorksheetDocument *tables_owner;
  // Set when old code was converted into calls of real-time functions:
  // the end record gives the document the module they name.
  bool rt_link_needed;
};

// Program-wide inputs of the reader, set by the open command for one call.
extern int16_t native_recovery_mode;
// Raised when the reader reported a failure itself (a cancelled password);
// the opener resets it before each file.
extern int16_t native_reader_errors;
// Set: the end record appends the external module "rt".
extern int16_t native_add_runtime_module;
// Set by the file-type detection when the signature is a runtime one; the
// end record clears it.
extern int16_t native_runtime_file_mark;

// Reads the records of the current document's file (the head has been
// read, the read state set up) with `version`; `password` (empty or null:
// none) is tried at a protected document's first header, never logged or
// shown. 1 on success, 0 on failure (the document keeps what was read,
// only whole cells, and may be saved, recalculated or freed by the
// caller); a document left without sheets fails, in recovery mode too.
// Errors: 1272
// interrupt, 1275 order or page-setup group, 1259 wrong password with
// notices off, 21 memory; the caller reports 1276 for a failure without a
// message.
int read_native_document(int version, const LenString *password);
// Shows `text` in the recovery alert; 1 when the user goes on.
int confirm_recovery_notice(const char *text);
// Allocates `n` bytes into `*slot` and fills them from the byte source.
// 1 on success; 0 on failure (1272 on an interrupt) or when n is 0.
int read_record_bytes(uint8_t **slot, uint32_t n);
// True for the bytes that end a word of old script text.
bool is_script_word_delimiter(int c);

// Record readers (docfile/native_records*.cpp, the reader of each type);
// each reads the body of a record whose header has been read. 1 or 0.
int nrec_read_header(NativeReadState *state, const RecordHeader *header);
int nrec_read_size_runs(NativeReadState *state, const RecordHeader *header);     // 1, 2, 18, 19
int nrec_read_pairs(NativeReadState *state, const RecordHeader *header);         // 3, 4
int nrec_read_table_entry(NativeReadState *state, const RecordHeader *header);   // 6-11, 17, 21
int nrec_read_print_config(NativeReadState *state, const RecordHeader *header);  // 16, v1/v2
int nrec_read_sheet_table(NativeReadState *state, const RecordHeader *header);   // 31, 34
int nrec_read_data_block(NativeReadState *state, const RecordHeader *header);    // 32
int nrec_read_list35(NativeReadState *state, const RecordHeader *header);        // 35
// Record 12 (its body of `length` bytes) into the sheet record at the
// state's sheet position.
int read_row_cells(WorksheetDocument *document, SheetRecord *sheet, int row, int version,
                   uint32_t length);

// Readers of the records other subsystems own (docfile/native_objects*).
int nrec_read_script(NativeReadState *state, const RecordHeader *header);  // 13
// Record 14; the group stack restarts when the sheet's list is empty.
int read_object_record(WorksheetDocument *document, SheetRecord *sheet, int version);        // 14
int nrec_read_group_end();                                                                   // 15
int read_page_setups(const RecordHeader *header, int version, WorksheetDocument *document);  // 24
// A page setup of record 24 (its header read) with its printer record; a
// setup stored without a name gets the default name. Null on failure.
PageSetup *page_setup_read(const RecordHeader *header, int version);
// The layout record 24 and the record 3 that follow a setup.
int read_page_layout(PageSetup *setup, int version);

// Recounts of the table compaction (docfile/native_recount.cpp), as range
// walker callbacks and object-list walks; 1 to go on, 0 to stop.
int count_cell_formula_use();
int check_cell_after_recovery();
int count_object_formula_uses(WorksheetDocument *document, DrawObject *list, int sheet);
int check_object_formula_uses(WorksheetDocument *document, DrawObject *list, int sheet);

// Runs after reading a version 1 or 2 file, or any file in recovery
// mode, on the current document (which must exist): recounts every
// table use, repairs dangling references, frees what nothing uses
// (docfile/compact_tables.cpp). 1, or 0 when memory runs out or the user
// stops at a notice.
int doc_compact_tables(int version);

#endif
