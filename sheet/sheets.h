// The sheets of a document: the sheet index, which gives every sheet a
// stable id and a name, and the SheetRecords in tab order, which hold each
// sheet's cells, objects, sizes and saved settings. Cells, formulas, names
// and windows name a sheet by id; a deleted sheet keeps its id with
// position -1.
#ifndef VORLA_SHEET_SHEETS_H
#define VORLA_SHEET_SHEETS_H

#include <cstdint>

#include "foundation/pstring.h"
#include "sheet/document.h"

struct SheetView;

// The application's sheet settings: the template every new sheet starts
// from, and the number of sheets a new document gets.
extern SheetRecord sheet_template;
extern int sheet_template_pending;  // 1 until the template is made
extern int32_t doc_default_sheets;
// The font size in points of the application's default style, from which
// new sheets take their column widths and row heights.
extern int32_t app_default_font_points;

// Settings copy

// Copies the document's current-sheet settings into the record (the size
// lists and break arrays by pointer: the record takes them over).
void sheet_save_settings(SheetRecord *record, const WorksheetDocument *document);
// Copies the record's settings into the document's current-sheet fields.
void sheet_load_settings(WorksheetDocument *document, const SheetRecord *record);
// The same by tab position; a position without a record does nothing.
void doc_save_sheet_settings(WorksheetDocument *document, int position);
void doc_load_sheet_settings(WorksheetDocument *document, int position);
// Marks the document modified and sheet id `sheet` (negative: the current
// sheet) changed for the file writer; with `count` its change counter
// rises too.
void doc_mark_changed(WorksheetDocument *document, int sheet, bool count);

// Records and the template

// Makes the record a copy of the sheet template (keeping its sheet id) with
// fresh two-run width and height lists. 0 (error 21) when a list cannot be
// allocated; the record then has null lists.
int sheet_record_init(SheetRecord *record);
// Sets the template from the document's current-sheet settings with every
// per-sheet list cleared.
void sheet_template_capture(const WorksheetDocument *document);
// Frees the record's row table, page breaks and size lists and clears the
// pointers; its row vectors are the caller's to have freed.
void sheet_record_free_lists(SheetRecord *record);

// Making sheets

// Gives a new document `count` (>= 1) blank sheets named by message 1086.
int doc_create_sheets(WorksheetDocument *document, int count);
// Gives `document` the source's sheet index and as many empty sheets with
// the same ids; the current sheet and counts are copied.
int doc_copy_sheet_layout(const WorksheetDocument *source, WorksheetDocument *document);
// Appends one empty sheet and makes it current (the importers' way).
int doc_append_sheet(WorksheetDocument *document);

// Editing the sheets of a document (null: none, which fails)

// Inserts a blank sheet named `name` (empty: message 1086 with the next
// number) before `position` (0..sheet count). 0 for a bad position, a
// missing, too long or taken name, or no memory.
int sheet_insert(WorksheetDocument *document, int position, const LenString *name);
// Deletes the sheet at `position`; 0 for a bad position or the last sheet.
// Views showing it switch to a neighbour, `own` (the commanding view, or
// null) last.
int sheet_delete(SheetView *own, WorksheetDocument *document, int position);
// Moves the sheet at `from` so that it stands before the sheet now at `to`
// (the end for `to` = sheet count). Ids do not change.
int sheet_move(WorksheetDocument *document, int from, int to);
// Copies record `from` over record `to`, likewise each window's view
// entry, and points the record's index entry at `to`.
void sheet_move_record(WorksheetDocument *document, int from, int to);
// Names sheet id `sheet`. `unique` 0: the name must be new (case ignored),
// 1 to 32 characters. `unique` 1: an empty or null name keeps the current
// one, and a name taken by a sheet of smaller id is renumbered (Data,
// Data1, Data2 ...). 0 when refused.
int sheet_rename(WorksheetDocument *document, int sheet, const LenString *name, int unique);

// Finding sheets

// The name of sheet id `sheet` (a LenString owned by the document), or
// null for an id that is free, deleted or out of range, or no document.
const LenString *sheet_name(const WorksheetDocument *document, int sheet);
// The name of the sheet at tab position `position`, or null.
const LenString *sheet_name_at(const WorksheetDocument *document, int position);
// The id of the live sheet named `name` (case ignored, first in id order),
// or -1.
int sheet_find_by_name(const WorksheetDocument *document, const LenString *name);
// Whether `sheet` is an id inside the document's index (its entry may be
// free or its sheet deleted), and whether `position` is a tab position.
inline bool sheet_id_valid(const WorksheetDocument *document, int sheet) {
  return document != nullptr && sheet >= 0 && sheet < document->sheet_index_count;
}
inline bool sheet_position_valid(const WorksheetDocument *document, int position) {
  return document != nullptr && position >= 0 && position < document->sheet_count;
}
// The tab position of sheet id `sheet`, or -1 for a deleted or unknown id.
// Inline, as the next: recalculation asks them for every range it meets.
inline int sheet_position(const WorksheetDocument *document, int sheet) {
  return sheet_id_valid(document, sheet) ? document->sheet_index[sheet].position : -1;
}
// The id of the sheet at tab position `position`, or -1.
inline int sheet_at_position(const WorksheetDocument *document, int position) {
  return sheet_position_valid(document, position) ? document->sheets[position].sheet_id : -1;
}
// The number of sheets (tabs).
int doc_sheet_count(const WorksheetDocument *document);
// A new array of copies of the sheet names in tab order; `shape` receives
// {count, 1, 0}. Null (nothing left allocated) when memory is short. The
// caller frees each name and the array.
LenString **doc_sheet_name_list(const WorksheetDocument *document, int32_t shape[3]);

// Page setups of sheets

// The name of sheet id `sheet`'s own page setup (message 362 with the
// default page-setup name and the id) into `out` (256 bytes).
void sheet_own_setup_name(LenString *out, int sheet);

// Gives sheet id `sheet` a page setup of its own (a copy of the current
// one named by message 362). 0 when it has one already or on failure.
int sheet_make_own_page_setup(WorksheetDocument *document, int sheet);
// The view flags, reference style and zoom of the page setup that applies
// to sheet id `sheet`; 0 when none is found.
int sheet_page_setup_values(const WorksheetDocument *document, int sheet, uint16_t *flags,
                            int16_t *reference_style, int16_t *zoom);

// Settings and teardown

// Sets the default sheet count; 0 unless 1 <= count <= 32767.
int doc_set_default_sheet_count(int32_t count);
int32_t doc_default_sheet_count();
// On the current document: frees the empty names kept by deleted sheets
// (not while references to them may remain, sheet_references_may_remain)
// and drops the unresolved document links.
void doc_purge_deleted_sheet_names();
// Frees every sheet (the content of any cells left, row tables, breaks,
// size lists, names, the index) and resets the current-sheet fields.
void doc_free_sheets(WorksheetDocument *document);

#endif
