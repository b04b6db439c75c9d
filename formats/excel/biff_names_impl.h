// What the steps of formulas, names, shared strings and external references
// share among themselves: records joined with their CONTINUE records, the
// cursor that reads BIFF8 strings across them, table growth and the cells
// these steps store.
#ifndef VORLA_FORMATS_EXCEL_BIFF_NAMES_IMPL_H
#define VORLA_FORMATS_EXCEL_BIFF_NAMES_IMPL_H

#include <cstddef>
#include <cstdint>

#include "formats/excel/biff_cells.h"  // biff_body_length
#include "foundation/pstring.h"
#include "sheet/cell_storage.h"  // CellImage

// The name of a built-in name's code (one-character NAME records).
const char *biff_builtin_name(unsigned code);

// A record's body joined with the bodies of the CONTINUE records after it,
// remembering where each CONTINUE began: a string whose characters cross
// into the next record goes on there after an option byte of its own.
struct BiffSegments {
  uint8_t *data;
  int32_t size;
  int32_t *starts;  // offset in data of each CONTINUE body, ascending
  int32_t count;
};

// Joins the current record with its CONTINUE records (reading them);
// buffers grow geometrically. 1, or 0 when the stream failed or memory ran
// out (reported); nothing is left allocated then.
int biff_join_segments(ExcelReader *r, BiffSegments *joined);
void biff_free_segments(BiffSegments *joined);

// Reads BIFF8 strings one after another from joined data.
struct BiffStringCursor {
  const BiffSegments *joined;
  int32_t pos;
  int32_t next;  // the first segment whose start is at or past pos
  bool raw;      // characters as the file's codes, not translated
};

// The string at the cursor (count of `count_size` bytes, option byte, run
// count, far-east size, characters, runs, far-east data) into `out`, cut
// to 255 characters; the cursor moves past it. 1, or 0 when the data ends
// inside the string (`out` holds the characters that came).
int biff_cursor_string(BiffStringCursor *cursor, int count_size, LenString *out);

// Makes room for one more element in an array of `count` elements that
// grows by doubling (room for 4, 8, 16 ...). 1, or 0 with error 21.
int biff_grow_array(void **array, uint32_t count, size_t element_size);

// Translates the characters of a decoded document name and of its sheet
// name (when not null) into the internal character set, in place.
void biff_document_name_to_internal(LenString *book, LenString *sheet);

// A heap copy of a book name, marked ones (length byte 255) included; null
// for null; 0 when memory ran out.
int biff_dup_book_name(const LenString *name, LenString **out);

// Free the shared-string table, and the external sheet, book and name
// tables; counts 0.
void biff_free_string_table(ExcelReader *r);
void biff_free_extern_tables(ExcelReader *r);

// The document sheet that cells of the current substream go to, or -1
// when the document has no such sheet.
int biff_cell_sheet(ExcelReader *r);
// Stores `text` as a text cell with the image's format at (row, column)
// of the current substream's sheet. 1 (also when there is no such sheet),
// 0 when the store failed.
int biff_store_text_at(ExcelReader *r, int row, int column, const LenString *text,
                       const CellImage *image);
// Appends up to `count` characters to `text`, stopping at 255; sets the
// import's field-cut mark when characters are dropped.
void biff_append_cut(LenString *text, const uint8_t *chars, int count);
// The same for characters of the file (8-bit, or 16-bit when `wide`),
// translated into the internal character set; those beyond it become "?".
void biff_append_file_text(LenString *text, const uint8_t *chars, int count, bool wide);

// Compiles imported formula text with the compiler's import flag set; the
// code length, 0 when it does not compile (the code in the compiler's
// buffer).
int biff_compile_imported(const char *text);
// Runs name_define with the import flag set.
int biff_define_imported(const LenString *name, const LenString *reference);

#endif
