// Named ranges and system ranges of 1-2-3 files.
#include <cstring>

#include "data/messages.h"
#include "data/opcodes.h"
#include "formats/lotus/lotus_charset.h"
#include "formats/lotus/lotus_prompt.h"
#include "formats/lotus/lotus_read_impl.h"
#include "formula/compile_state.h"
#include "formula/lexer.h"
#include "foundation/chartables.h"
#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/names.h"
#include "sheet/reference.h"
#include "sheet/reference_text.h"

namespace {

constexpr int NAME_BYTES = 16;
constexpr uint16_t NAME_CHARACTERS = CC_UPPER | CC_LOWER | CC_OCTAL | CC_DIGIT;
constexpr uint8_t SYSTEM_MARK = 0x19;

// The seven system ranges, in the order of the document's range settings.
constexpr const char *SYSTEM_NAMES[] = {"DD0", "DD1", "DT0", "DT1", "DQ0", "DS0", "DSK"};

struct LotusRange {
  int first_row;
  int last_row;
  int first_column;
  int last_column;
};

// The 16-byte name as a LenString; false for a name that begins with a
// backslash (1-2-3's own macros).
bool name_text(const uint8_t *field, LenString *name) {
  int n = 0;
  while (n < NAME_BYTES && field[n] != 0) {
    name[1 + n] = lotus_char_to_internal(field[n]);
    n++;
  }
  name[0] = static_cast<LenString>(n);
  name[1 + n] = 0;
  return n > 0 && name[1] != '\\';
}

bool range_fits(const LotusReader *r, const LotusRange &range) {
  return range.first_row >= 0 && range.first_row <= range.last_row &&
         range.last_row <= LOTUS_LAST_ROW && range.first_column >= 0 &&
         range.first_column <= range.last_column && range.last_column <= r->last_column;
}

// Whether the whole text scans as one name of ours: no keyword,
// function, operator or reference.
bool is_identifier(const LenString *name) {
  if (name[0] == 0 || !(CharClassTable[name[1]] & (CC_UPPER | CC_LOWER))) return false;
  char text[PSTR_MAX_LEN + 2];
  pstr_to_c_buf(name, text);
  CurrentCellGuard saved;
  bool whole;
  {
    LexerSession session(text);
    formula_next_token();
    whole = formula_token.text_length == name[0] && *compile_cursor == '\0';
  }
  const int kind = formula_token.kind;
  return whole && !formula_token.call &&
         (kind == TOKEN_END || kind == OP_NAME || kind == OP_NAME_REF);
}

// The name as one of ours: characters outside names become underscores;
// a name that still is none is asked about (1267). False to stop.
bool usable_name(LenString *name) {
  for (int i = 1; i <= name[0]; i++)
    if (!(CharClassTable[name[i]] & NAME_CHARACTERS)) name[i] = '_';
  while (!is_identifier(name)) {
    if (foundation_hooks.poll_interrupt()) {
      report_error(ERR_INTERRUPTED);
      return false;
    }
    LenString renamed[PSTR_MAX_LEN + 2];
    if (!lotus_prompt_rename(name, renamed)) return false;
    std::memcpy(name, renamed, renamed[0] + 2u);
  }
  return true;
}

LotusStep define(LotusReader *r, const uint8_t *field, const LotusRange &range) {
  LenString name[PSTR_MAX_LEN + 2];
  // Ranges outside the sheet are left out, as a name that reads as none.
  if (!name_text(field, name) || !range_fits(r, range)) return LOTUS_GO_ON;
  if (!usable_name(name)) return LOTUS_FAILED;
  LenString reference[REF_TEXT_SIZE];
  range_ref_text(reference, REF_TEXT_NO_SHEET, REF_TEXT_NO_SHEET, range.first_row, range.last_row,
                 range.first_column, range.last_column,
                 REF_FIRST_ROW_ABS | REF_FIRST_COL_ABS | REF_LAST_ROW_ABS | REF_LAST_COL_ABS,
                 REF_TEXT_DOCUMENT_STYLE);
  return name_define(name, reference) ? LOTUS_GO_ON : LOTUS_FAILED;
}

// The range of a type 265 or 266 record: rows, and columns folded from
// sheet and column bytes.
LotusRange folded_range(const uint8_t *data) {
  return {lotus_i16(data + 18), lotus_i16(data + 22), data[20] * 256 + data[21],
          data[24] * 256 + data[25]};
}

}  // namespace

LotusStep lotus_read_name(LotusReader *r, const uint8_t *data, int length) {
  if (length != (r->state.record_type == 11 ? 24 : 25)) return lotus_malformed(r);
  const LotusRange range{lotus_i16(data + 18), lotus_i16(data + 22), lotus_i16(data + 16),
                         lotus_i16(data + 20)};
  return define(r, data, range);
}

LotusStep lotus_read_folded_name(LotusReader *r, const uint8_t *data, int length) {
  if (length < 26 || lotus_i16(data) != 0) return LOTUS_GO_ON;
  return define(r, data + 2, folded_range(data));
}

LotusStep lotus_read_system_range(LotusReader *r, const uint8_t *data, int length) {
  if (length < 26 || lotus_i16(data) == 1 || data[2] != SYSTEM_MARK) return LOTUS_GO_ON;
  const LotusRange range = folded_range(data);
  if (!range_fits(r, range)) return LOTUS_GO_ON;
  LenString name[PSTR_MAX_LEN + 2];
  if (!name_text(data + 3, name)) return LOTUS_GO_ON;
  for (size_t i = 0; i < sizeof SYSTEM_NAMES / sizeof *SYSTEM_NAMES; i++) {
    if (name[0] != 3 || std::memcmp(name + 1, SYSTEM_NAMES[i], 3) != 0) continue;
    current_document->stored_ranges[i] = {
        static_cast<int16_t>(range.first_row), static_cast<int16_t>(range.last_row),
        static_cast<int16_t>(range.first_column), static_cast<int16_t>(range.last_column)};
  }
  return LOTUS_GO_ON;
}
