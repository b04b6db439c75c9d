// The record steps of the BIFF5/8 loop: the loop reads records and hands
// them to the steps of cells, formats and fonts and of formulas, names,
// shared strings and external references; they read more records through
// the loop's reader where a record continues.
#ifndef VORLA_FORMATS_EXCEL_BIFF_RECORDS_H
#define VORLA_FORMATS_EXCEL_BIFF_RECORDS_H

#include <cstdint>

#include "formats/excel/biff_import.h"
#include "sheet/format_table.h"  // FormatEntry

// The state of one run of the BIFF5/8 loop that the record steps share.
struct BiffLoopState {
  int16_t dim_first_row;  // DIMENSIONS of the current sheet
  int16_t dim_last_row;
  int16_t dim_first_column;
  int16_t dim_last_column;
  int16_t last_cell_row;        // first row - 1 after DIMENSIONS; -2 before any
  int sheet;                    // the reader's current sheet
  int date1904;                 // DATEMODE
  int window_protect;           // WINDOWPROTECT
  FormatEntry format_template;  // format 0 before the first FONT
  int font_counter;
  CellImage image;  // the cell being built
  BiffColorRecord color;
  int16_t date_flag;  // the cell's number format is a date
};

// Reads the next record into the reader's buffer (body and the next header)
// and sets record_type, read_length and next_is_continue. The stream
// status: 0 read, 3 end of stream, other a failure.
int biff_read_next_record(ExcelReader *r);
// The current record's body joined with the CONTINUE records after it,
// in 8224-byte steps: a new heap block of *size bytes, or null (memory
// exhausted, reported, or the stream failed).
uint8_t *biff_join_continue(ExcelReader *r, int32_t *size);

// Cells, formats, fonts and sheet layout. Each gives 1, or 0 to end the
// import as a failure.
int biff_cell_record(ExcelReader *r);  // INTEGER .. RK, MULRK, MULBLANK: by record_type
int biff_font_record(ExcelReader *r);
int biff_format_record(ExcelReader *r);
int biff_colinfo_record(ExcelReader *r);
int biff5_xf_to_cell(ExcelReader *r, uint16_t xf, CellImage *image, uint16_t *format_index,
                     BiffColorRecord *color);
int biff8_xf_to_cell(ExcelReader *r, uint16_t xf, CellImage *image, uint16_t *format_index,
                     BiffColorRecord *color);
int biff_cell_number_format(ExcelReader *r, CellImage *image, uint16_t format_index,
                            int16_t *date_flag);
int biff_store_fill_text(ExcelReader *r, const uint8_t *value, CellImage *image);

// Formulas, names, shared strings and external references.
int biff_formula_cell(ExcelReader *r, CellImage *image);  // the FORMULA record's cell
int biff_string_record(ExcelReader *r);                   // STRING after a table formula
int biff_array_record(ExcelReader *r);
int biff_sst_record(ExcelReader *r);
int biff_name_record(ExcelReader *r);
int biff_externcount_record(ExcelReader *r);
int biff_externsheet_record(ExcelReader *r);
int biff_supbook_record(ExcelReader *r);
int biff_externname_record(ExcelReader *r);
// Decodes and defines the names not yet decoded (every EOF, and the end).
int biff_decode_pending_names(ExcelReader *r);
// The shared formula anchored at (row, column): from the cache, else
// from the SHRFMLA record that must follow. 1 found (the cache keeps the
// group); 0 no such group (the next record is no SHRFMLA: it is left
// unread); -1 the stream or memory failed.
int biff_shared_formula_tokens(ExcelReader *r, uint16_t row, uint16_t column,
                               const BiffSharedFormula **group);
// `encoded` is a length byte, a kind byte and characters. `book` (256
// bytes) gets the book name; one to be quoted is marked: length byte 255,
// then the real length and the characters. With a sheet name in the text
// ("[book]sheet") *sheet_name points at it as a LenString inside `book`.
void biff_decode_document_name(LenString *book, const uint8_t **sheet_name, const uint8_t *encoded);
// Frees the tables of names, strings, external references and shared
// formulas and sets their counts to 0.
void biff_free_name_tables(ExcelReader *r);

#endif
