// The Excel reader record, shared by the BIFF5/8 record loop, the BIFF2-4
// reader and the formula decoder, and the record helpers they call each
// other through. read_excel makes a fresh one for each import and the
// readers free their tables on every way out.
#ifndef VORLA_FORMATS_EXCEL_BIFF_IMPORT_H
#define VORLA_FORMATS_EXCEL_BIFF_IMPORT_H

#include <cstdint>

#include "formats/excel/biff_record_types.h"
#include "foundation/pstring.h"
#include "sheet/cell_storage.h"  // CellImage

struct BiffCompoundRun;
struct BiffLoopState;
struct BiffPlainRun;
struct FormatEntry;
struct StreamRecord;
struct WorksheetDocument;

// Largest record body plus the next record's header: BIFF2-5 and BIFF8.
constexpr int BIFF_BUFFER_SMALL = 2084;
constexpr int BIFF_BUFFER_LARGE = 8228;
// The decoder's formula text buffer.
constexpr int BIFF_TEXT_BUFFER = 1026;

// The kinds of Excel file read_excel takes, as the file-type detection
// gives them by number.
enum BiffFileKind : int {
  BIFF_KIND_2 = 1,           // BIFF2 worksheet
  BIFF_KIND_3 = 2,           // BIFF3 worksheet
  BIFF_KIND_4 = 3,           // BIFF4 worksheet
  BIFF_KIND_4_WORKBOOK = 4,  // BIFF4 workbook of column blocks
  BIFF_KIND_5 = 5,           // BIFF5 workbook in a compound document ("Book")
  BIFF_KIND_8 = 6,           // BIFF8 workbook in a compound document ("Workbook")
};

struct BiffFormatEntry {
  uint16_t index;  // the file's format index
  LenString *text;
};

struct BiffNameEntry {
  // The decoder's single_ref after decoding; 0: decoded again at every
  // later EOF, its earlier text replaced.
  uint16_t reference_flag;
  LenString *name;
  LenString *definition;  // null until decoded
  uint16_t token_length;
  uint8_t *tokens;
};

struct BiffExternSheet {  // BIFF8
  uint16_t book;
  uint16_t first_sheet;
  uint16_t last_sheet;
};

struct BiffExternSheet5 {  // BIFF5
  LenString *book;
  LenString *sheet;
};

struct BiffExternBook {  // BIFF8
  uint16_t sheet_count;
  LenString *book;  // null for the workbook itself and for add-ins
  LenString **sheets;
};

struct BiffExternNames {
  uint16_t count;
  LenString **names;
};

struct BiffSharedFormula {
  uint16_t row;
  uint16_t column;
  uint16_t token_length;
  uint8_t *tokens;
  uint16_t data_length;  // the tokens and the constant arrays after them
};

// What XF resolution gives besides the cell image.
struct BiffColorRecord {
  int spare;
  uint32_t background;
  uint32_t foreground;
  uint8_t pattern;  // native pattern byte
};

// Entries 1-56 stand for BIFF colour indexes 8-63 (red, green, blue, 0);
// entry 0 is not used.
struct BiffPalette {
  uint8_t colors[57][4];
};

struct BiffImportState {
  uint8_t *buffer;       // one record body and the next record's header
  uint16_t read_length;  // bytes of the last read: body length + 4
  uint32_t record_type;
  int file_kind;           // a BiffFileKind
  uint16_t bof_subtype;    // 5 or 0x100 globals, 0x10 sheet, 0x20 chart, 0x40 macros
  uint32_t sheet_counter;  // BOFs after the first; cells go to counter - 1
  uint16_t next_is_continue;
  char *text;  // BIFF_TEXT_BUFFER bytes, filled by decode_biff_formula
  BiffPalette palette;

  uint16_t xf_count;
  uint8_t **xfs;               // copies of XF bodies and the 4 bytes after each
  uint8_t format_count_value;  // FORMATCOUNT, BIFF2 only
  uint16_t format_count;
  BiffFormatEntry *formats;
  uint16_t name_count;
  BiffNameEntry *names;

  uint16_t extern_sheet_count;
  BiffExternSheet *extern_sheets;    // BIFF8
  BiffExternSheet5 *extern_sheets5;  // BIFF5, room for extern_capacity
  uint16_t extern_capacity;          // EXTERNCOUNT
  uint16_t extern_book_count;
  BiffExternBook *extern_books;  // BIFF8
  uint16_t extern_name_list_count;
  BiffExternNames *extern_names;  // per book (BIFF8) or sheet entry (BIFF5)

  uint32_t string_count;
  LenString **strings;  // the shared-string table

  uint16_t shared_count;
  BiffSharedFormula *shared;

  uint16_t biff2_xf;          // IXFE
  uint16_t last_fill_format;  // made last by biff_apply_fill; 0 none

  // BIFF2-4 reader
  uint16_t *biff2_xf_fonts;  // BIFF2: each XF record's font (its first byte, less one)
  uint16_t biff2_xf_font_count;
  uint16_t font_base;        // document formats before this substream's fonts
  uint8_t record_type_high;  // set aside: the low byte is dispatched

  // Formulas, names, shared strings and external references.
  uint8_t *string_arena;       // the shared strings' bytes; strings[i] point into it
  uint16_t extern_book_rooms;  // entries extern_books has room for
  int16_t string_result;       // the STRING next is: 1 a data-table cell's, 2 a formula's
  int16_t string_row;          // of that cell
  int16_t string_column;
  CellImage string_image;  // a data-table cell's format

  // Formula decoding: where the bytes after a token list (its constant
  // arrays) end when the list is a copy; null: a list inside `buffer`
  // reaches to the record body's end, any other has no array data.
  const uint8_t *formula_data_end;

  // Cells, formats and fonts. Each XF is resolved, its formats interned,
  // once per import; the cache holds one reference to each format it
  // interned. font_styles: the document format of each FONT, file order.
  // All freed, and rows_dropped cleared, by biff_cells_free.
  struct BiffXfCached *xf_cache;
  uint16_t xf_cache_room;  // entries of xf_cache, resolved or not
  uint16_t font_style_count;
  uint16_t font_style_capacity;
  uint16_t *font_styles;
  uint8_t rows_dropped;  // a row past the sheet was left out, notice shown
};

// One Excel import: the document it fills and the stream it reads, the
// import context, and the state of the reader that runs. read_excel makes
// one per import and hands it to every step; each reader points `loop`
// and its own run record at records that live while it runs.
struct ExcelReader {
  WorksheetDocument *document;
  StreamRecord *stream;  // the document's (kinds 5, 6: the workbook stream's memory copy)
  BiffImportState state;
  BiffLoopState *loop;   // the record steps' state, either reader
  BiffCompoundRun *run;  // read_biff_compound's sheets and page texts
  BiffPlainRun *plain;   // read_biff_plain's
};

// BIFF8 workbooks widen several fields.
inline bool biff_is_biff8(ExcelReader *r) { return r->state.file_kind == BIFF_KIND_8; }

// Bytes of the record body in the buffer (the next header follows them).
inline int biff_body_length(ExcelReader *r) {
  return r->state.read_length >= 4 ? r->state.read_length - 4 : 0;
}

// The import's entry, called by the file-type detection.
int read_excel(int kind, int *selected_sheet);
// The record loop of BIFF5 and BIFF8 workbooks.
int16_t read_biff_compound(ExcelReader *r, int kind, int *selected_sheet);
// The reader of plain BIFF2, BIFF3 and BIFF4 files.
int16_t read_biff_plain(ExcelReader *r, int kind);

// Default palette (file kind above 1) and the zero-hiding walk callback.
void biff_palette_reset(ExcelReader *r);
int biff_hide_zeros_callback();
// The palette entry (1..56) of a BIFF colour index: 0-7 the eight fixed
// colours, which the palette's first entries repeat, 8-63 entries 1-56;
// 0 for the system colours (64 and up), which keep the caller's colour.
inline int biff_palette_entry(unsigned index) {
  if (index >= 64) return 0;
  return index < 8 ? static_cast<int>(index) + 1 : static_cast<int>(index) - 7;
}
// The RGB word (red in the low byte) of palette entry 1..56.
uint32_t biff_palette_rgb(ExcelReader *r, int entry);
// The colour of a BIFF colour index as XF, STYLE and WINDOW2 records give
// it; false for the system colours (64, 65) and anything beyond.
bool biff_palette_color(ExcelReader *r, uint32_t biff_index, uint32_t *rgb);

// Cell helpers shared by both readers.
double biff_rk_value(uint32_t rk);
// Gives back what a cell that is stored again holds (its text, formula
// and style references) first: store_cell takes an empty cell.
void biff_clear_cell(ExcelReader *r, int sheet, int row, int column);
// A text cell at the current cell, whatever it held before.
int biff_store_text_cell(ExcelReader *r, CellImage *image, const LenString *text);
// A ROW (column_flag 0) or COLWIDTH (1) record into the size runs.
int biff_store_size_run(ExcelReader *r, const uint8_t *record, int column_flag);
int biff_apply_fill(ExcelReader *r, CellImage *image, uint32_t background, uint32_t foreground,
                    uint8_t pattern);
uint16_t biff_builtin_format_code(uint16_t biff_index);
int biff_store_page_breaks(ExcelReader *r, uint16_t count, const uint8_t *list,
                           uint16_t record_type);
// 1 when a row of the file fits the sheet; else 0, and the first row left
// out of an import shows the notice that rows were dropped.
int biff_row_kept(ExcelReader *r, uint32_t row);
// The native error code of a BIFF error value (#DIV/0! and the others).
uint16_t biff_error_code(uint8_t biff_error);
// The BIFF error value that stands for a native error code (#VALUE! when
// none does).
uint8_t biff_excel_error_code(uint16_t native_error);
// Releases what the cell steps keep across records (the XF cache and its
// format references, the font formats): at the end of every import.
void biff_cells_free(ExcelReader *r);

// BIFF8 text: the string at `bytes` (16-bit count, option flags, characters)
// as a LenString, cut to 255 characters. Inside the record buffer it reads
// no further than the record's body; elsewhere the caller vouches that the
// whole string is there (prefer biff_unicode_text, which is told).
void biff_pstr_from_unicode(ExcelReader *r, const uint8_t *bytes, LenString *out);
// The same for a string of which `available` bytes may be read, whose
// character count takes `count_size` bytes (2; 1 in the short strings of
// sheet, name and external-name records). Characters past 255 are cut (the
// import's field-cut mark is set), 16-bit characters above 255 become "?".
// The bytes the whole string takes (rich-text runs and far-east data
// included), or -1 when it runs past `available`: `out` then holds the
// characters that were there.
int32_t biff_unicode_text(const uint8_t *bytes, int32_t available, int count_size, LenString *out);

// The token list of a formula as formula text in the reader's text; the
// length of the text, or -1 when the buffer cannot be had.
int16_t decode_biff_formula(ExcelReader *r, const uint8_t *tokens, uint16_t size,
                            uint16_t name_mode, uint16_t shared_mode, int16_t *unsupported,
                            int16_t *single_ref, int16_t *has_exp, int16_t *has_table);

#endif
