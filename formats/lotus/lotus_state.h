// The state of one 1-2-3 import and of one 1-2-3 export, shared by the
// worksheet-file reader and writer and the formula byte converters.
#ifndef VORLA_FORMATS_LOTUS_LOTUS_STATE_H
#define VORLA_FORMATS_LOTUS_LOTUS_STATE_H

#include <cstdint>

struct WorksheetDocument;
struct LotusSheetFormats;

// The decoder's status when a formula cannot be converted.
constexpr int16_t LOTUS_DECODE_FAILED = 3;

// One import: allocated by read_lotus and freed at its end.
struct LotusReadState {
  LotusSheetFormats *sheet_formats;  // 100 slots, multi-sheet files
  uint8_t *buffer;                   // 1540 bytes
  uint8_t *position;                 // the current record's header
  int16_t bytes_left;
  int16_t record_length;
  int16_t record_type;  // multi-sheet files: types above 1 plus 256
  // The formula decoder's state.
  char **string_stack;
  const uint8_t *formula;      // the next formula byte
  const uint8_t *formula_end;  // one past the formula's last byte
  int16_t decode_status;
  int16_t stack_depth;
  int16_t argument_count;
  WorksheetDocument *saved_document;
  int16_t later_than_wks;  // variants 2-4
  uint8_t default_format;
  int16_t stop_asking;
  int16_t failed_formulas;
  int16_t multi_sheet;  // variants 3 and 4
};

extern LotusReadState *lotus_read_state;

// Why a formula could not be encoded.
enum LotusEncodeFailure : int16_t {
  LOTUS_ENCODE_OK = 0,
  LOTUS_ENCODE_OUT_OF_RANGE = 1,
  LOTUS_ENCODE_NOT_EXPRESSIBLE = 2,
};

// One export.
struct LotusWriteState {
  int16_t variant;      // 0 WKS, other WK1
  int16_t row_limit;    // 2047 WKS, 8191 WK1
  int16_t last_column;  // the last written column
  int16_t problems;
  int16_t stop_asking;
  LotusEncodeFailure failure;  // of the last encoding
  int16_t formula_length;      // bytes of the last encoding, end code included
};

extern LotusWriteState lotus_write_state;

// The formula at lotus_read_state->formula as formula text into `text`
// (NUL-terminated). 1 when the end code was reached; 0 with the decoder
// status LOTUS_DECODE_FAILED.
int lotus_decode_formula(char *text);
// The formula text at the lexer's cursor as 1-2-3 formula bytes at `out`
// (room for 2048 bytes), end code 3 appended. Non-zero with the length in
// lotus_write_state.formula_length; 0 with the failure kind set.
int lotus_encode_formula(uint8_t *out);

// The formula converters.

// Bytes of the text buffer of lotus_decode_formula, its NUL included.
constexpr int LOTUS_FORMULA_TEXT_SIZE = 2000;
// Bytes of the output of lotus_encode_formula.
constexpr int LOTUS_FORMULA_BYTES_MAX = 2048;

#endif
