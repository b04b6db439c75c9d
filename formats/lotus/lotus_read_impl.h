// The 1-2-3 reader's own parts: the reader record that wraps the shared
// state, and the record handlers of its files.
#ifndef VORLA_FORMATS_LOTUS_LOTUS_READ_IMPL_H
#define VORLA_FORMATS_LOTUS_LOTUS_READ_IMPL_H

#include <cstdint>

#include "formats/lotus/lotus_state.h"
#include "foundation/pstring.h"

// Sheets of a multi-sheet file that keep formats.
constexpr int LOTUS_SHEETS = 100;
constexpr int LOTUS_LAST_ROW = 8191;
constexpr int LOTUS_LAST_COLUMN = 255;
constexpr int LOTUS_LAST_FOLDED_COLUMN = LOTUS_SHEETS * 256 - 1;
constexpr int LOTUS_BUFFER_SIZE = 1540;

// The formats of one sheet of a multi-sheet file. A record copy is
// {length u16, the record's data bytes}.
struct LotusSheetFormats {
  int16_t used;
  uint8_t *default_record;
  uint16_t row_capacity;
  uint8_t **rows;  // row_capacity record copies by row; null: none
};

struct LotusReader {
  LotusReadState state;
  int32_t *widths;  // 25600 column widths in twips
  int last_column;  // 255, or 25599 in multi-sheet files
  int sheet;        // the sheet id the cells go to
  int previous_row;
  int span_first;  // columns made room for in a new row; -1: none yet
  int span_last;
  int16_t auto_recalc;
  int32_t buffered;  // bytes in the buffer
};

enum LotusStep { LOTUS_GO_ON, LOTUS_DONE, LOTUS_FAILED };

uint16_t lotus_u16(const uint8_t *p);
int16_t lotus_i16(const uint8_t *p);
// Reports 1075 for damage in the record in hand (its type and offset kept
// with the error); LOTUS_FAILED.
LotusStep lotus_malformed(const LotusReader *r);

// Cell records: the record's data and length. A value of type 13-16 or
// 276-281.
LotusStep lotus_read_cell(LotusReader *r, const uint8_t *data, int length);
// Names: types 11 and 71 (fixed layout), 265 and 266 (multi-sheet).
LotusStep lotus_read_name(LotusReader *r, const uint8_t *data, int length);
LotusStep lotus_read_folded_name(LotusReader *r, const uint8_t *data, int length);
LotusStep lotus_read_system_range(LotusReader *r, const uint8_t *data, int length);
// Type 275: kept in the sheet-format table.
LotusStep lotus_read_format_record(LotusReader *r, const uint8_t *data, int length);
// The format byte of a multi-sheet cell; false when no record gives one.
bool lotus_sheet_format(const LotusReader *r, int sheet, int row, int column, uint8_t *format);
void lotus_free_formats(LotusReader *r);

// Counts a conversion problem and asks about it unless asking was turned
// off. False when the answer cancels.
bool lotus_read_problem(LotusReader *r, int message, const LenString *subject);

#endif
