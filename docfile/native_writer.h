// Writing a worksheet document as a native file of version 2, 3 or 10:
// the file head, every record in the fixed order, the linked documents
// that travel with it, and the conversions old versions need (made on
// copies that are dropped afterwards).
#ifndef VORLA_DOCFILE_NATIVE_WRITER_H
#define VORLA_DOCFILE_NATIVE_WRITER_H

#include <cstdint>

struct WindowRecord;
struct WorksheetDocument;
struct SheetRecord;
struct DrawObject;
struct ControlRecord;
struct PageSetup;

// The document's own version: the one it was read with when 10 or more.
constexpr int NATIVE_OWN_VERSION = 0x7fff;
// Result of write_native_document when a script window holds unsaved text.
constexpr int NATIVE_SAVE_BLOCKED = -99;

// Saves the window's document (the current document when `window` is
// null: batch runs; either must exist) to its stream as `version` (2, 3, 10 or
// NATIVE_OWN_VERSION) through a safe save: a failure keeps the old file.
// 1 on success, 0 on failure (reported), NATIVE_SAVE_BLOCKED (error 1195: a script
// window holds text its script lacks).
int write_native_document(WindowRecord *window, int version);
// Whether a save of the document as `version` is refused because a
// script window holds text its script lacks (error 1195 reported): asked
// before a file is made or renamed for the save, so that a refused save
// leaves no file behind.
bool native_save_refused(const WorksheetDocument *document, int version);
// Writes every record and the end record into the writer's buffer
// (write_native_document flushes it); the document as there. 1 or 0.
int write_native_records(WindowRecord *window, int version);

// Record writers (docfile/native_records*.cpp), one per record type or
// group; each writes nothing when the type has nothing for the document
// or version. 1 or 0 (the first failure stops the save).
int nrec_write_sheet_table(WorksheetDocument *document, int version);          // 34
int nrec_write_headers(WorksheetDocument *document, int version);              // 0
int nrec_write_size_runs(WorksheetDocument *document, int type, int version);  // 1, 2, 18, 19
int nrec_write_pairs(WorksheetDocument *document, int type, int version);      // 3, 4
int nrec_write_table(WorksheetDocument *document, int type, int version);      // 6-11, 17, 21
int nrec_write_print_config(WorksheetDocument *document, int version);         // 16
int nrec_write_data_block(WorksheetDocument *document, int version);           // 32
int nrec_write_list35(WorksheetDocument *document, int version);               // 35
// Records 33 and 12 of one sheet.
int write_row_cells(WorksheetDocument *document, SheetRecord *sheet, int version);

// Writers of the records other subsystems own (docfile/native_objects*).
int nrec_write_script(WorksheetDocument *document, int version);  // 13
// Records 14 and 15 of one object list.
int write_object_list(DrawObject *list, int version);
// The page-setup groups (record 24, printer data, 24, 3).
int page_setup_write_all(WindowRecord *window, WorksheetDocument *document, int version);
// The page setups a save below version 10 writes: the per-sheet ones
// (named after the default name) are left out but for the current one.
int page_setup_count_default(WorksheetDocument *document);
// Record 24 of `setup`: its fields and printer record; the length is the
// stored size of the fields and texts plus the printer record's. 1 or 0.
int page_setup_write(const PageSetup *setup, int version);
// One page-setup group of `setup`: record 24, its layout (24) and manual
// breaks (3). 1 or 0.
int page_setup_write_group(const PageSetup *setup, int version);

// Size helpers: the exact stored length of a control's record, and of a
// control's item list.
int32_t object_record_size(const ControlRecord *control, int version);
int32_t control_items_size(int count, const void *entries, int version);
int type_ref_size(uint16_t type_code);

#endif
