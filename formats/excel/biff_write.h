// The Excel 5 workbook writer's own state and steps: a record buffer
// handed record by record to the export's sink, the globals substream
// (fonts, number formats and XF records matched through hashed keys) and
// one worksheet substream per named sheet, with the BOUNDSHEET and INDEX
// records inserted into the in-memory stream once their offsets are known.
// Only one export runs at a time; everything here is dropped at its end.
#ifndef VORLA_FORMATS_EXCEL_BIFF_WRITE_H
#define VORLA_FORMATS_EXCEL_BIFF_WRITE_H

#include <cstdint>
#include <initializer_list>

#include "formats/excel/biff_record_types.h"
#include "formats/foreign_writers.h"
#include "foundation/pstring.h"
#include "sheet/reference.h"  // RangeRef

struct StreamRecord;
struct WorksheetDocument;

// Record buffer: type, body length, body of at most this many bytes.
constexpr int XLW_RECORD_SIZE = 2084;
constexpr int XLW_BODY_MAX = XLW_RECORD_SIZE - 4;
// The written area of a sheet: the rows and columns Excel 5 holds.
constexpr int XLW_LAST_ROW = 16382;
constexpr int XLW_LAST_COLUMN = 254;
// The most user number formats and style fonts written.
constexpr int XLW_USER_FORMATS_MAX = 63;
constexpr int XLW_STYLE_FONTS_MAX = 254;
// Excel 5 holds at most this many characters in a LABEL or STRING.
constexpr int XLW_TEXT_MAX = 255;
constexpr int XLW_DEFAULT_XFS = 21;
constexpr int XLW_DEFAULT_KEYS = 21;
// The default XF of cells, and the most user XFs a 16-bit index reaches.
constexpr int XLW_CELL_XF = 15;
constexpr uint32_t XLW_USER_XFS_MAX = 0xFFFF - XLW_DEFAULT_XFS;
constexpr int XLW_FIRST_USER_FORMAT = 50;
constexpr int XLW_FIRST_STYLE_FORMAT = 164;

// Clipping flags.
enum : uint8_t { XLW_CLIPPED_ROWS = 0x01, XLW_CLIPPED_COLUMNS = 0x02 };

// The eight 16-bit words of an XF record, as written.
struct XlwXf {
  uint16_t words[8];
};

// Number-format key: the format word's kind, its parentheses and
// thousands flags and its decimals.
struct XlwKey {
  uint8_t kind;
  uint8_t parentheses;
  uint8_t thousands;
  uint8_t decimals;
};

// One FORMAT record of the built-in set.
struct XlwBuiltinFormat {
  uint16_t index;
  const char *text;
};

// One STYLE record: XF index and built-in style number.
struct XlwStyle {
  uint16_t xf;
  uint8_t builtin;
};

extern const XlwKey xlw_default_keys[XLW_DEFAULT_KEYS];
extern const XlwXf xlw_default_xfs[XLW_DEFAULT_XFS];
extern const XlwBuiltinFormat xlw_builtin_formats[8];
extern const XlwStyle xlw_styles[6];
// Excel's built-in format of each format-word kind (0x50 → 15 ...), or
// -1 for the kinds that take a written format and 0 for general.
int xlw_kind_builtin_format(int kind);

// A growable array of fixed-size entries, doubled as it fills.
struct XlwArray {
  uint8_t *data;
  uint32_t count;
  uint32_t capacity;
};

// The writer's state, process-wide for the one export.
struct ExcelWriter {
  ExportByteSink sink;
  StreamRecord *stream;
  WorksheetDocument *document;
  uint8_t *record;  // XLW_RECORD_SIZE bytes
  uint16_t fill;
  uint8_t clipping;
  bool failed;
  int16_t original_sheet;  // the document's current sheet before the export  // a step failed:
                           // nothing more is written

  uint32_t cell_counter;
  XlwArray cell_formats;  // uint16_t per non-empty cell
  XlwArray cell_xfs;      // uint16_t per non-empty cell

  // The written sheets: ids in tab order, their BOF positions.
  int sheet_count;
  int16_t *sheet_ids;
  int32_t *sheet_bofs;
  int32_t boundsheet_bytes;  // total size of all BOUNDSHEET records

  uint16_t user_format_count;
  XlwArray user_keys;   // XlwKey per user format row
  int16_t *key_lookup;  // first key row of each packed key, -1 none
  XlwArray user_xfs;    // XlwXf per user XF row
  int32_t *xf_hash;     // open-addressed XF indexes, -1 empty
  uint32_t xf_hash_size;

  int16_t *style_fonts;    // style font number per document style
  int16_t *style_formats;  // style format number per style, -1 none
  int32_t style_count;
  int style_font_count;
};

extern ExcelWriter xlw;

// Records (biff_write_record.cpp)

// Starts a record body.
void xlw_begin();
// Appends to the body: a byte, a 16-bit word, a 32-bit word, eight bytes
// of a double, a LenString as stored, or raw bytes. Bytes past the buffer
// are dropped and fail the export.
void xlw_byte(int value);
void xlw_u16(int value);
void xlw_u32(uint32_t value);
void xlw_double(double value);
void xlw_pstr(const LenString *text);
void xlw_bytes(const void *bytes, int count);
// Hands the record of `type` to the sink; 0 (the export failed) when the
// sink refused it or the body overflowed.
int xlw_emit(int type);
// Emits a record of `type` whose body is the 16-bit words given.
int xlw_emit_words(int type, std::initializer_list<int> words);
// The output stream's position and the insertion of the record just
// built at `position`. 0 on failure.
int32_t xlw_tell();
int xlw_insert(int type, int32_t position);
// Appends the record just built, as `type`, to `records` (bytes); 0 on
// failure. xlw_insert_all inserts such a collection at `position` at once.
int xlw_collect(int type, XlwArray *records);
int xlw_insert_all(const XlwArray *records, int32_t position);
// Grows `array` to hold `count` entries of `size` bytes; 0 on failure.
int xlw_array_reserve(XlwArray *array, uint32_t count, uint32_t size);
// Frees everything the writer holds.
void xlw_free();

// Passes over cells (biff_write_walk.cpp)

// The per-cell step of a pass, over the range walker's current cell
// (range_iter); 0 stops it.
using XlwCellFn = int (*)();
// Whether the walker's current cell is written: a formula or a kind other
// than empty, not erased.
bool xlw_cell_written();
// Makes written sheet `n` current in its document (settings loaded) and
// gives its last written row and column; sets the clipping flags.
void xlw_enter_sheet(int n, int *last_row, int *last_column);
// Enters written sheet `n` (as xlw_enter_sheet) and gives its written
// area as a range.
RangeRef xlw_sheet_range(int n);
// Makes the document's sheet of before the export current again.
void xlw_restore_sheet();
// Runs `fn` over every non-empty cell of the written area of written
// sheet `n`, with the cell unpacked in the range walker's state. 0 when
// a step stopped it.
int xlw_walk_sheet(int n, XlwCellFn fn);
// The same over every written sheet in turn, the cell counter counting
// the cells from 0.
int xlw_walk_all(XlwCellFn fn);

// Globals (biff_write_globals.cpp, biff_write_styles.cpp)

int xlw_write_globals();
int xlw_write_fonts();
int xlw_write_formats();
int xlw_write_xfs();
// The external references (EXTERNCOUNT, EXTERNSHEET, EXTERNNAME) of the
// formulas of written sheets `first`..`last`. The lists stay for the
// formulas encoded afterwards; the caller empties them when its part of
// the workbook is done.
int xlw_write_externs(int first, int last);

// Sheets (biff_write_sheet.cpp, biff_write_cells.cpp)

int xlw_write_sheet(int n);
// The cell records of written sheet `n`.
int xlw_write_cells(int n);

#endif
