// The BIFF2-4 reader's own state and the record steps its loop dispatches
// to. Only the files of this reader include it.
#ifndef VORLA_FORMATS_EXCEL_BIFF_PLAIN_H
#define VORLA_FORMATS_EXCEL_BIFF_PLAIN_H

#include <cstdint>
#include <cstring>

#include "formats/excel/biff_records.h"
#include "foundation/byteorder.h"

// BOUNDSHEET entries kept; later ones are dropped.
constexpr int BIFF_PLAIN_SHEET_ENTRIES = 256;
// Workbook sheets that fit the document's columns: sheet k takes the
// columns (k - 1) * 256 to (k - 1) * 256 + 255, and 128 * 256 - 1 is the
// last column.
constexpr int BIFF_PLAIN_SHEETS_MAX = 128;
constexpr int BIFF_PLAIN_BLOCK = 256;

struct BiffPlainSheet {
  uint16_t visibility;
  uint16_t type;
  LenString *name;  // owned; null: no name
};

// One run of read_biff_plain.
struct BiffPlainRun {
  LenString header[PSTR_MAX_LEN + 1];  // page header text; empty: none
  LenString footer[PSTR_MAX_LEN + 1];
  BiffPlainSheet sheets[BIFF_PLAIN_SHEET_ENTRIES];
  int sheet_entries;
  int substreams;     // substreams ended
  int16_t has_table;  // of the last decoded formula
  int row;            // the row of the last cell record; -1 none
  int first_end_row;  // where the first worksheet ended; -1 none
  int first_end_column;
  uint16_t name_room;    // NAME table capacity
  uint16_t format_room;  // FORMAT table capacity
  uint16_t last_font;    // the document format of the last FONT
  int format_interned;   // set when biff_custom_number_format interned a format
  int sheets_cut;        // a worksheet beyond the last column block was met
};

// The double at `p` of a record body.
inline double plain_double(const uint8_t *p) {
  const uint64_t bits = le_get_u64(p);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The current record's body.
inline const uint8_t *plain_body(ExcelReader *r) { return r->state.buffer; }
// BIFF2 files (kind 1) lay several records out apart from BIFF3 and BIFF4.
inline bool plain_biff2(ExcelReader *r) { return r->state.file_kind == BIFF_KIND_2; }
// The document column of column `field` of the current sheet's block.
int plain_column(ExcelReader *r, int field);

// Record steps: 1, or 0 to end the import as a failure. Each may assume
// the body holds the minimum length of its dispatch row.
int plain_cell_record(ExcelReader *r);
int plain_mulrk_record(ExcelReader *r);
int plain_mulblank_record(ExcelReader *r);
int plain_string_record(ExcelReader *r);
int plain_formula_record(ExcelReader *r);
int plain_array_record(ExcelReader *r);
int plain_name_record(ExcelReader *r);
int plain_externcount_record(ExcelReader *r);
int plain_externsheet_record(ExcelReader *r);
int plain_externname_record(ExcelReader *r);
int plain_xf_record(ExcelReader *r);
int plain_format_record(ExcelReader *r);
int plain_formatcount_record(ExcelReader *r);
int plain_font_record(ExcelReader *r);
int plain_dimensions_record(ExcelReader *r);
int plain_protect_record(ExcelReader *r);
int plain_default_row_height_record(ExcelReader *r);
int plain_window2_record(ExcelReader *r);
int plain_colinfo_record(ExcelReader *r);
int plain_boundsheet_record(ExcelReader *r);
int plain_page_text_record(ExcelReader *r);
int plain_page_breaks_record(ExcelReader *r);

// Helpers of the reader.
void biff_xf_to_cell_v2_4(ExcelReader *r, const uint8_t *attributes, CellImage *image,
                          uint16_t *format_index, BiffColorRecord *color);
bool biff_custom_number_format(ExcelReader *r, CellImage *image, uint16_t format_index,
                               int16_t *date_flag);
bool biff_store_fill_text_v2_4(ExcelReader *r, const uint8_t *value, CellImage *image);
void biff_decode_document_name_v2_4(ExcelReader *r, LenString *out, const uint8_t *encoded);

// The attributes of a cell (fill and number format included) into
// `image` and the date flag, resolved once per attribute set. 0 to end
// the import.
int plain_cell_attributes(ExcelReader *r, const uint8_t *attributes, CellImage *image);
// Gives back the formats the resolved attribute sets hold.
void plain_xf_cache_free(ExcelReader *r);
// Stores a value of `kind` (STORE_*) at the current row and column, the
// cell's old content given back first.
int plain_store(ExcelReader *r, const CellImage *image, const uint8_t *data, int kind,
                size_t length);
// Stores a number cell at the current row and column with the 1904 rule.
int plain_store_number(ExcelReader *r, CellImage *image, double value);
// Stores `text` (cut to 255 characters, noted for the notice) at the
// current row and column.
int plain_store_text(ExcelReader *r, CellImage *image, const uint8_t *chars, int count);
// Resolves the cell's attributes, fill and custom format (steps 1 to 4 of
// every cell): moves to the row, makes room and fills the image.
int plain_cell_prologue(ExcelReader *r, int row, int column, const uint8_t *attributes,
                        CellImage *image);
// The message-1291 text cell of a formula that cannot be carried.
int plain_store_unsupported(ExcelReader *r, CellImage *image, const char *text, int length);

// Names: decodes every entry of the NAME table, defines the references
// and writes the others below the data. `workbook` selects the rules of
// the end of a BIFF4 workbook substream.
int plain_define_names(ExcelReader *r, int workbook);
// Header and footer cells at the current row, moving down.
int plain_store_page_texts(ExcelReader *r);
// Freeing the tables the reader owns.
void plain_free_names(ExcelReader *r);
void plain_free_xfs(ExcelReader *r);
void plain_free_externs(ExcelReader *r);
void plain_free_tables(ExcelReader *r);

#endif
