// The worksheet document record: one open document whole (its sheets,
// names, formula tables, formats, links, cell pools, stream, print
// configuration and script) together with the settings of its current
// sheet, which live in the document and are saved into the sheet's
// SheetRecord whenever another sheet becomes current. Every cell operation
// reaches the document through this record; the worksheet window reads its
// geometry from it and stores its view state in it.
//
// The fields keep the order of the record as the native file and the
// serializer templates know it; groups kept by another module say so.
#ifndef VORLA_SHEET_DOCUMENT_H
#define VORLA_SHEET_DOCUMENT_H

#include <cstdint>

#include "foundation/pstring.h"
#include "foundation/stream.h"
#include "sheet/color_spec.h"
#include "sheet/print_config.h"

struct DocExternalName;  // sheet/links.h
struct DocLink;          // sheet/links.h
struct DocModule;        // sheet/links.h
struct DrawObject;       // objects/
struct FormatEntry;      // sheet/format_table.h
struct RefList;          // formula/formula_refs.h: the references of a formula record
struct FormulaIndex;     // sheet/formula_table.h: the lookup of records by code
struct FormulaRecord;    // sheet/formula_table.h
struct NameRecord;       // sheet/names.h
struct PageSetup;        // sheet/page_setup.h
struct DependencyTable;  // formula/dependencies.h: the recalculation queues of a document
struct RowVector;        // sheet/cell_storage.h
struct ScriptObject;     // script/script_object.h
struct WindowRecord;     // shell/
struct WorksheetDocument;

// Limits of the tables, fixed by the bytecode (a link or module index is
// one byte) and by the sheet name field of references.
constexpr int DOC_LINKS_MAX = 256;
constexpr int DOC_MODULES_MAX = 256;
constexpr int SHEET_NAME_MAX = 32;
// Sheet ids are signed 16-bit; the index never grows past this count.
constexpr int SHEET_INDEX_MAX = 32767;
// Sheet id that lookups read as the document's current sheet.
constexpr int16_t SHEET_CURRENT = -2;

// A password slot: the password (at most 15 characters) as a LenString,
// then at this byte the slot's access byte.
constexpr int PASSWORD_FLAG_BYTE = 16;

// Reference styles of a document.
enum { REF_STYLE_R1C1 = 0, REF_STYLE_A1 = 1 };

// Document flags (doc_flags).
enum : uint16_t {
  DOC_FLAG_OBJECTS_ONLY = 0x0001,  // holds drawing objects only
  DOC_FLAG_HIDDEN_08 = 0x0008,     // the hidden copies (clipboard, undo,
  DOC_FLAG_HIDDEN_10 = 0x0010,     // save-selection) set these four
  DOC_FLAG_HIDDEN_2000 = 0x2000,
  DOC_FLAG_HIDDEN = 0x8000,
};

// Option word bits.
enum : uint16_t { DOC_OPTION_SHOW_VALUES = 0x0100 };  // cell text shows values, not formulas

// Recalculation phase words that the worksheet model sets or tests.
enum {
  RECALC_IDLE = 0,
  RECALC_CLOSING = 1,  // document closing or a full rebuild pending: no dependency work
  RECALC_NO_DEPS = 4,  // dependency work off
};

// Bounds of a rectangle of cells: first row, last row, first column,
// last column (inclusive). A first row of -2 marks an unset stored range.
struct SheetBounds {
  int16_t first_row;
  int16_t last_row;
  int16_t first_column;
  int16_t last_column;
};
constexpr int16_t BOUNDS_UNSET = -2;
// The per-sheet ranges of the frequency count.
enum { FREQUENCY_DATA = 0, FREQUENCY_BINS = 1, FREQUENCY_RANGES = 2 };

// A line of the sheet: outline, title, grid or page-break line.
// Handed whole to the device's pen: colour, pattern word (the pen's
// second colour) and width.
struct LineStyle {
  ColorSpec color;
  ColorSpec pattern;
  int32_t width;  // twips
};

// A font: colour, size, style word and name.
struct FontSpec {
  ColorSpec color;
  int16_t size;     // points
  uint16_t style;   // style bits
  LenString *name;  // owned by the record holding the FontSpec
};

// The styled frame drawn around a page and the print-options block: nine
// 32-bit words as the frame drawing reads them (the seventh is the pen
// width).
struct FrameStyle {
  int32_t words[9];
};

// A page header or footer block: frame, the cells that form its text, its
// kind and alignment and four positions.
struct PageBand {
  FrameStyle frame;
  int16_t source[8];  // a range; first word -2 when none
  int16_t reserved;
  uint8_t kind;       // 2 by default
  uint8_t alignment;  // 4 by default
  int32_t positions[4];
};

// The view of one sheet in a window (22 16-bit words).
struct ViewState {
  int16_t reserved[8];
  int16_t title_rows[2];  // first and last frozen row; first -2 = none
  int16_t title_columns[2];
  int16_t first_row;  // scroll position of the scrolling pane
  int16_t first_column;
  int16_t pointer_row;  // cell pointer
  int16_t pointer_column;
  uint16_t view_flags;     // VIEW_*
  uint16_t drawing_flags;  // 1 port in twips, 2 printer metrics, 4 printer rendering
  int16_t doc_type;        // the window's script-defined document type, 0 none
  int16_t zoom;            // percent
  int16_t reserved3[2];
};

// View flags of ViewState.
enum : uint16_t {
  VIEW_CELLS_HIDDEN = 0x0001,
  VIEW_POINTER_FLAG = 0x0002,
  VIEW_NO_TITLE_ROWS = 0x0004,
  VIEW_EDIT_BAR_HIDDEN = 0x0008,
  VIEW_GRID_HIDDEN = 0x0020,
  VIEW_TITLE_LINES_HIDDEN = 0x0040,
  VIEW_OUTLINE_HIDDEN = 0x0080,
  VIEW_NO_TITLE_COLUMNS = 0x0800,
  VIEW_HEADINGS_OFF = 0x2000,
  VIEW_BREAKS_UNMARKED = 0x4000,
  VIEW_TAB_BAR_HIDDEN = 0x8000,
};

// One run of a size list: every index after the previous run's last index
// up to this one has `size` twips. The first run ends at -1 (the heading),
// the last at 0x7fff.
struct SizeRun {
  int16_t last;
  int32_t size;
};

// A manual page break: the row and column after which a page ends (-2
// where the pair has no row or no column break).
struct ManualBreak {
  int16_t row;
  int16_t column;
};

// An automatic page break run: pages of equal length after the previous
// run's last index.
struct BreakRun {
  int16_t last;      // last row (column) of the run's last page
  int16_t per_page;  // rows (columns) on each page of the run
};

// A rectangle waiting to be repainted; the first node of a sheet's list is
// held in its SheetRecord (kinds 0 there: the list is empty), the others
// are blocks of their own. The link is the first field, so list_free_all
// drains a list.
struct RepaintArea {
  RepaintArea *next;
  int16_t rows[2];     // first and last; -1 the heading row
  int16_t columns[2];  // first and last; -1 the heading column
  int16_t sheet;       // sheet id
  uint16_t kinds;      // the painter's flags; 0: an empty node
};

// One sheet id: its name, counts, flags and its position in the tab order
// (-1 when the sheet was deleted; the id stays taken).
struct SheetIndexEntry {
  LenString *name;                // owned, at most 32 characters; null: a free entry
  const LenString *setup_name;    // the page setup the sheet uses; borrowed
  int32_t cell_count;             // non-empty cells of the sheet
  int32_t control_formula_count;  // formulas held by the sheet's controls
  int32_t formula_cell_count;     // formula cells of the sheet
  int16_t position;
  int16_t own_setup;  // 1: the sheet has a page setup of its own
  int16_t untouched;  // 1 while a sheet made blank has not been changed
};

// The last used row and column of a sheet's cells as page numbering last
// found them, kept while no row vector changes: `stamp` is
// row_vector_stamp + 1 then, 0 before the first look.
struct KeptUsedRange {
  uint32_t stamp;
  int16_t last_row;
  int16_t last_column;
};

// One tab. Fields from `view` to `row_heights` (less last_row, rows,
// objects, last_recalc_column, repaint and change_flags) are the sheet's
// copy of the document's current-sheet settings.
struct SheetRecord {
  ViewState view;
  SheetBounds stored_ranges[6];  // the first six stored ranges
  SheetBounds stored_range_8;    // the eighth
  SheetBounds area;              // where the cell pointer and selection stay
  SheetBounds frequency_ranges[FREQUENCY_RANGES];
  int16_t column_width_count;  // runs of column_widths
  int16_t row_height_count;    // runs of row_heights
  int16_t last_row;            // highest row of `rows` in use; -1: no table
  int16_t layout_word;
  int16_t scroll_last_row;  // scroll extent
  int16_t scroll_last_column;
  PageBand page_layout;  // the sheet's page-layout block (the footer band)
  FrameStyle print_options;
  SheetBounds print_area;
  int16_t manual_break_count;
  int16_t row_break_count;
  int16_t column_break_count;
  ManualBreak *manual_breaks;  // owned
  BreakRun *row_breaks;        // owned
  BreakRun *column_breaks;     // owned
  RowVector **rows;            // owned, one per row up to the table's size; null: no cells
  DrawObject *objects;         // the sheet's drawing objects
  int16_t last_recalc_column;
  RepaintArea repaint;  // first node of the repaint list
  uint16_t change_flags;
  SizeRun *column_widths;  // owned
  SizeRun *row_heights;    // owned
  int16_t sheet_id;
  KeptUsedRange kept_used;  // page numbering's; never stored
  int16_t grown_row;        // the row cell_make_room last widened; never stored
};

// A library named by external functions; its command runs when the
// document closes.
struct DocLibraryName {
  LenString *name;  // owned
  int32_t word;
};

// The parameter block of a document: kinds 4 and 5 own a block of data.
struct DocParameters {
  int16_t kind;
  int16_t reserved;
  uint8_t *data;  // owned for kinds 4 and 5
};

struct SheetView;

struct WorksheetDocument {
  // Header values and document words
  double document_value;
  double autosave_interval;  // days; 0 or less: none
  int32_t deps_pending;      // pending dependency work
  uint16_t doc_flags;        // DOC_FLAG_*
  uint16_t option_word;      // DOC_OPTION_*
  int16_t shadow_links;      // non-zero: links get shadow documents
  int16_t deps_changed;      // set when a used name changes
  int16_t restricted_access;
  int16_t one_page_setup;  // one page setup serves every sheet
  int32_t document_words[3];

  // Headings and lines, painted by the worksheet window
  ColorSpec heading_color;
  uint32_t heading_background;
  LineStyle line_styles[4];  // outline, title, grid, page-break
  FontSpec heading_font;     // also the document's default font

  uint32_t header_word;
  uint8_t *title_block;  // owned
  int32_t cell_count;
  int32_t formula_cell_count;
  int32_t page_body_height;
  int32_t page_body_width;
  int32_t page_grid_height;
  int32_t page_grid_width;
  // The page the page painter positioned last: its first row and column
  // and the numbers of whole rows and columns on it.
  int16_t page_first_row;
  int16_t page_first_column;
  int16_t page_row_count;
  int16_t page_column_count;
  LenString *autosave_file;  // owned; empty or null: none

  // Current-sheet settings
  ViewState view;
  SheetBounds stored_ranges[9];  // database, criteria, sort, ...; per sheet: 1-6 and 8
  SheetBounds print_rects[3];
  int16_t stored_range_sheets[4];
  SheetBounds area;  // active area
  // The frequency count's data and bins ranges; a first row of
  // BOUNDS_UNSET: not set. New sheets start with both unset.
  SheetBounds frequency_ranges[FREQUENCY_RANGES];

  // Counts
  int16_t change_counter;
  int16_t reserved17;
  uint16_t range_list_count;
  uint16_t name_count;
  uint16_t formula_slot_count;
  uint16_t format_count;
  uint16_t font_name_count;
  uint16_t module_count;
  uint16_t external_count;
  uint16_t library_name_count;
  uint16_t number_format_count;
  int16_t model_words[2];
  uint16_t link_count;
  uint16_t referrer_count;
  int16_t column_width_count;  // current sheet: runs of column_widths
  int16_t row_height_count;
  int16_t row_break_count;
  int16_t column_break_count;
  int16_t page_setup_count;

  // Recalculation, protection, grid
  int16_t recalc_pending;
  int16_t auto_recalc;  // 1 automatic (recalculated in the background), 0 manual
  int16_t recalc_needed;
  int16_t recalc_words[3];
  int16_t deps_state;  // dependency-tracking state word
  int16_t test_row;    // the iteration test cell on the current sheet; row -2: none
  int16_t test_column;
  double max_change;   // iteration stops when the test cell changes by at most this
  int16_t protection;  // non-zero: protected
  int16_t
      file_protection;  // low byte: the protection byte of the native file; non-zero scrambles it
  int16_t autosave_on;
  int16_t grid_width;  // twips; 0: no grid lines

  int16_t layout_word;  // current sheet
  int16_t scroll_last_row;
  int16_t scroll_last_column;
  LenString passwords[2][17];  // at most 15 characters plus one byte each
  uint16_t file_version;
  int16_t reference_style;  // REF_STYLE_*

  // Printing, current sheet
  PageBand header_band;
  PageBand footer_band;      // per sheet
  FrameStyle print_options;  // the page frame of the current setup
  SheetBounds print_area;
  int16_t manual_break_count;
  uint8_t reserved41[10];
  int16_t forced_breaks[4];  // [1] a row, [3] a column after which a page ends

  // Tables
  DependencyTable *deps_table;  // owned, dependencies.h
  DocLink *links;               // owned, at most DOC_LINKS_MAX
  DocLink *referrers;           // owned, at most DOC_LINKS_MAX
  SheetBounds *range_list;      // recalculation ranges; owned
  int16_t *range_list_keys;
  SizeRun *column_widths;  // current sheet
  SizeRun *row_heights;
  ManualBreak *manual_breaks;
  BreakRun *row_breaks;
  BreakRun *column_breaks;
  PageSetup *page_setups;         // owned list; the first is the current one
  int16_t named_setup;            // 1 while a setup chosen by name is in force
  NameRecord **names;             // owned records by name index; null slots are free
  FormulaRecord **formulas;       // owned, formula_slot_count slots; null: free
  RefList **formula_deps;         // parallel to formulas; owned, formula_refs.h
  FormulaIndex *formula_index;    // owned lookup of formulas by code
  FormatEntry *formats;           // owned styles; entry 0 is the default
  LenString **font_names;         // owned
  DocModule *modules;             // owned, at most DOC_MODULES_MAX
  DocExternalName *externals;     // owned
  DocLibraryName *library_names;  // owned
  uint8_t **number_formats;       // owned picture texts
  // Entries the two tables above have room for (foundation/table_room.h):
  // whatever allocates, replaces or frees a table sets its room.
  uint16_t format_room;
  uint16_t number_format_room;

  // Sheets
  uint16_t sheet_index_count;
  // The id whose settings the current-sheet fields hold. Changed only with
  // the settings saved (doc_save_sheet_settings) and the new sheet's loaded.
  int16_t current_sheet;
  uint16_t sheet_count;
  SheetIndexEntry *sheet_index;  // owned, by sheet id
  SheetRecord *sheets;           // owned, in tab order
  int32_t sheet_list_count;
  void *sheet_lists[3];  // kept by sheet copying

  int16_t modified;     // the document differs from its file
  int16_t reader_busy;  // the native reader or writer works on it
  int16_t writer_busy;
  int16_t skipped_records;  // the file held records of types the reader skips
  StreamRecord stream;      // base name: the document's name; full path: its file
  uint8_t reserved65[16];
  ScriptObject *script;  // the document's script, or null
  int16_t open_word;
  int16_t file_backed;  // read from or wholly saved to its file: it can be reverted

  PrintConfig print_config;
  double next_autosave;  // serial time
  int16_t autosave_armed;
  int16_t recalc_phase;     // RECALC_*
  int16_t recalc_substate;  // picks the tab bar's status icon

  // Model block
  // Set by the file layer when it created the document's file and cleared
  // when it writes it: only such a file is deleted, when empty, at close.
  int16_t created_unwritten;
  uint8_t *name_block;        // owned: the block after the name fields
  DocParameters *parameters;  // owned
  uint8_t *parameter_tail;    // owned: the block after the parameter fields
  uint8_t *owned_block;       // owned: the document's raw data block (native record 32)
  uint32_t owned_block_size;  // bytes of owned_block
  double change_time;         // date-and-time serial of the last change
  FrameStyle display_options;
  int16_t *sort_keys;  // owned
  int16_t sort_key_count;
  int16_t sort_orientation;
  RowVector **rows;        // the current sheet's row table as the cell code caches it
  int16_t last_row;        // of `rows`; -1 once the sheets are freed
  DrawObject *objects;     // the current sheet's drawing objects
  int32_t object_counter;  // the last object id given out
  int16_t last_recalc_column;

  int32_t file_header_word;
  int16_t reserved75;
  uint16_t reserved75b;
  WorksheetDocument *next;  // in the list of open documents
  SheetView *views;         // its views, the most recent first (sheet/sheet_view.h)
};

// Globals

// The open documents, most recently opened first.
extern WorksheetDocument *doc_list;
// The context of compilation and evaluation. Code that works on another
// cell saves and restores all four.
extern WorksheetDocument *current_document;
extern int16_t current_sheet;
extern int16_t current_row;
extern int16_t current_column;

// Records

// A new zero-filled record that takes its settings (heading font, default
// format, sheet structure) from `source`, or from the current document
// when `source` is null. Named after the source's stream, or after `path`
// (its last component when it has a directory part). Not put into the
// document list. Null (error 21 posted, nothing left allocated) when
// memory is short.
WorksheetDocument *doc_new_record(const WorksheetDocument *source, const LenString *path);
// Makes a new document (doc_new_worksheet with the same arguments), puts
// it at the head of the document list, stores it in `*out` and rebinds
// the links of the open documents. 0 when it cannot be made.
int doc_new_registered(const LenString *name, int full, WorksheetDocument **out, int attach_option,
                       int no_page_setup, int sheet_count);
// The document's name (its stream's base name); null for none.
inline const LenString *doc_name(const WorksheetDocument *document) {
  return document != nullptr ? document->stream.base_name : nullptr;
}
// Whether `document` is in the list of open documents.
bool doc_is_open(const WorksheetDocument *document);

// Linked documents (sheet/doc_copy_cells.cpp)

// Gives `target` (a shadow record of `source`) a fresh copy of the
// source's sheet structure, room for the rows of the target's name ranges,
// and the values of every source cell that lies in the source's
// recalculation ranges or carries the recalculation link mark. With
// `notify` each changed cell is marked for recalculation. 0 when memory
// runs short or a name does not resolve; cells copied so far stay.
int doc_copy_named_range_cells(WorksheetDocument *source, WorksheetDocument *target, int notify);

// Window view and walk range (sheet/document_view.cpp)

// Copies the view, its own cell pointer and its window's document type
// included, into its document. A null view does nothing.
void sheetwin_save_view(SheetView *view);
// Bounds the range walker's range by the current sheet's used range: its
// last row (column) becomes the larger of the last used row (column) and
// its first row (column).
void used_range_bounds_update();

// Releasing (sheet/doc_free.cpp)

// Frees every cell and table of the document. With `unlink`, also its
// sheets, title and stream, takes it out of the document list, frees the
// record and rebinds the links of the open documents; without, the
// record, its sheets and its place in the list stay, empty.
void doc_free(WorksheetDocument *document, int unlink);
// Frees every node after `head` of a list whose link is each node's first
// field, and clears head's link.
void list_free_all(void *head);

#endif
