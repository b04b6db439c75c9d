// Importing lines of text into cells: one line a row, its fields in
// successive columns from the current cell, dates, times and numbers
// recognised, everything else text.
#include "sheet/text_import.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "data/messages.h"
#include "foundation/chartables.h"
#include "foundation/datetime.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/hooks.h"
#include "foundation/intl.h"
#include "foundation/messages.h"
#include "foundation/numtext.h"
#include "foundation/time_of_day.h"
#include "sheet/cell_release.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/format_family.h"
#include "sheet/import_options.h"
#include "sheet/row_table.h"
#include "sheet/user_hooks.h"

int import_lines_left;

namespace {

// Bits of the number-format word the import sets besides its family.
enum : uint16_t {
  FORMAT_SCIENTIFIC_CLEAR = 0x03f0,  // bits 4 to 9 go for the scientific family
  FORMAT_DECIMALS = 0x000f,
  FORMAT_BIT_15 = 0x8000,
};

// The text at `p` starts with the LenString `prefix` (not empty).
bool starts_with(const char *p, const unsigned char *prefix) {
  return prefix[0] > 0 &&
         std::strncmp(p, reinterpret_cast<const char *>(prefix + 1), prefix[0]) == 0;
}

// The decimals written in the number text [start, end) and the format word
// they give, scientific with an exponent or when the word already is.
uint16_t number_format(const char *start, const char *end, uint16_t format) {
  int decimals = 0;
  int digits = 0;
  bool exponent = false;
  bool after_decimal = false;
  for (const char *p = start; p < end; p++) {
    const bool digit = *p >= '0' && *p <= '9';
    if (static_cast<unsigned char>(*p) == intl.decimal_char) {
      after_decimal = true;
      continue;
    }
    if (!digit) after_decimal = false;
    if (LowerCaseTable[static_cast<unsigned char>(*p)] == 'e') exponent = true;
    if (digit && !exponent) digits++;
    if (digit && after_decimal && !exponent) decimals++;
  }
  if (exponent || format_family(format) == FAMILY_SCIENTIFIC) {
    format = static_cast<uint16_t>((format & ~FORMAT_SCIENTIFIC_CLEAR) | FAMILY_SCIENTIFIC);
    decimals = digits > 15 ? 14 : (digits > 0 ? digits - 1 : 0);
  }
  if (decimals > 15) decimals = 15;
  format = static_cast<uint16_t>((format & ~FORMAT_DECIMALS & ~FORMAT_BIT_15) | decimals);
  return format;
}

// Reads `text` (leading blanks skipped) as a number with currency or
// percent: 1 with the value and the format word in *cell.
int read_number(const char *text, CellImage *cell) {
  const char *p = text;
  const unsigned char first = static_cast<unsigned char>(*p);
  const bool digit = first >= '0' && first <= '9';
  if (!digit && first != '$' && first != '-' && first != '+' && first != intl.decimal_char &&
      !starts_with(p, intl.currency_prefix))
    return 0;
  uint16_t family = FAMILY_GENERAL;
  if (*p == '$') {
    p++;
    family = FAMILY_CURRENCY;
  } else if (starts_with(p, intl.currency_prefix)) {
    p += intl.currency_prefix[0];
    family = FAMILY_CURRENCY;
  }
  const char *number_start = p;
  double value = 0;
  text_to_real(&p, &value);
  const char *number_end = p;
  bool has_digit = false;
  for (const char *q = number_start; q < number_end; q++) has_digit |= *q >= '0' && *q <= '9';
  if (!has_digit || !std::isfinite(value)) return 0;
  if (*p == '%' && family == FAMILY_GENERAL) {
    family = FAMILY_PERCENT;
    value /= 100;
    p++;
  } else if (starts_with(p, intl.currency_suffix)) {
    family = FAMILY_CURRENCY;
    p += intl.currency_suffix[0];
  }
  if (*p != '\0') return 0;
  uint16_t format = cell->format;
  if (family != FAMILY_GENERAL) format = format_with_family(format, family);
  cell->format = number_format(number_start, number_end, format);
  cell->value.number = value;
  return 1;
}

// A sign, digits and at most one decimal character: never a date, which
// has three numbers, nor a time, which has a colon, so it is read as a
// number at once (most fields of a file of numbers are).
bool plain_decimal(const char *text) {
  const char *p = text + (*text == '-' || *text == '+');
  const unsigned char decimal =
      intl.decimal_char == '.' || intl.decimal_char == ',' ? intl.decimal_char : 0;
  bool digits = false;
  bool point = false;
  for (; *p != '\0'; p++) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == decimal && decimal != 0 && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

// Digits that make an exact double, and the powers of ten that are.
constexpr int EXACT_DIGITS = 15;
constexpr double EXACT_TENS[] = {1,    1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int DECIMALS_SHOWN_MOST = 15;

// A plain decimal (see plain_decimal) as read_number reads it, without
// looking for currency and percent signs it cannot have. Up to 15 digits
// the value is their integer over a power of ten, one correctly rounded
// division as text_to_real rounds; longer ones go through text_to_real.
int read_plain_decimal(const char *text, CellImage *cell) {
  const char *p = text + (*text == '-' || *text == '+');
  uint64_t whole = 0;
  int digits = 0, decimals = 0;
  bool point = false;
  for (; *p != '\0'; p++) {
    if (*p < '0' || *p > '9') {
      point = true;
      continue;
    }
    whole = whole * 10 + static_cast<uint64_t>(*p - '0');
    digits++;
    decimals += point;
  }
  uint16_t format = cell->format;
  double value;
  if (digits > EXACT_DIGITS || format_family(format) == FAMILY_SCIENTIFIC) {
    const char *end = text;
    text_to_real(&end, &value);
    if (*end != '\0' || !std::isfinite(value)) return 0;
    format = number_format(text, end, format);
  } else {
    value = static_cast<double>(whole) / EXACT_TENS[decimals];
    // As text_to_real reads it: "-0" is 0, "-0.0" negative zero.
    if (*text == '-' && (whole != 0 || point)) value = -value;
    const int shown = decimals < DECIMALS_SHOWN_MOST ? decimals : DECIMALS_SHOWN_MOST;
    format = static_cast<uint16_t>((format & ~FORMAT_DECIMALS & ~FORMAT_BIT_15) | shown);
  }
  cell->format = format;
  cell->value.number = value;
  return 1;
}

}  // namespace

int text_typed_field(const LenString *field, CellImage *cell) {
  const char *text = reinterpret_cast<const char *>(field + 1);
  while (*text == ' ' || *text == '\t') text++;
  if (plain_decimal(text)) return read_plain_decimal(text, cell);
  LenString trimmed[PSTR_MAX_LEN + 2];
  const size_t length = std::strlen(text);
  trimmed[0] = static_cast<LenString>(length);
  std::memcpy(trimmed + 1, text, length + 1);
  if (parse_date_text(trimmed)) {
    cell->value.number = date_fields_to_serial();
    cell->format = format_with_family(cell->format, family_of_date_form(date_parse_form));
    return 1;
  }
  if (time_of_day_parse(trimmed)) {
    cell->value.number = time_fields_to_fraction();
    cell->format = format_with_family(cell->format, family_of_time_form(time_parse_form));
    return 1;
  }
  return read_number(text, cell);
}

namespace {

// Where one import stands.
struct ImportRun {
  WorksheetDocument *document;
  int sheet;
  int row;
  int first_column;
  int step;  // +1 downwards, -1 upside down
  CellImage tmpl;
  bool columns_overflowed;
};

// Stores one field's cell, giving the old content back first. 0 when the
// store failed.
int store_field(ImportRun *run, int column, const LenString *field, bool quoted) {
  CellImage cell = run->tmpl;
  cell.format = cell_default_format;
  int kind = STORE_TEXT;
  if (!quoted && text_typed_field(field, &cell)) {
    kind = STORE_NUMBER;
  } else if (field[0] == 0) {
    return 1;
  }
  CellSlot *slot = cell_slot_find(run->document, run->sheet, run->row, column);
  if (slot != nullptr) cell_remove_content(run->document, slot, 1, run->sheet, run->row, column);
  foundation_hooks.show_busy();
  return store_cell(run->document, run->sheet, run->row, column,
                    kind == STORE_TEXT ? field : nullptr, &cell, kind, 0);
}

// The fields of one line into the run's row. 0 on an interrupt (error
// 1272) or a failed store.
int import_line(ImportRun *run, const TextImportOptions *options, char *line) {
  LenString field[PSTR_MAX_LEN + 2];
  char *next = line;
  int column = run->first_column;
  bool quoted = false;
  while (text_next_field(options, line, &next, field, &quoted) != nullptr) {
    if (foundation_hooks.poll_interrupt()) {
      report_error(ERR_INTERRUPTED);
      return 0;
    }
    if (column > SHEET_LAST_COLUMN) {
      run->columns_overflowed = true;
      continue;
    }
    if (!store_field(run, column, field, quoted)) return 0;
    column++;
  }
  return 1;
}

void show_stopped(int reason) {
  char detail[PSTR_MAX_LEN + 2];
  char text[2 * PSTR_MAX_LEN + 2];
  msg_copy_cstr(reason, detail);
  format_text(text, sizeof text, msg_cstr(MSG_IMPORT_STOPPED), detail);
  user_hooks.notice(text);
}

// Drops the lines before the first. 0 (error 9100) when the text ends first.
int skip_lines(ImportLineSource source, int32_t first) {
  char *line = nullptr;
  for (int32_t n = 1; n < first; n++) {
    if (!source(&line)) {
      report_error(ERR_TOO_FEW_LINES);
      return 0;
    }
  }
  return 1;
}

bool separators_sound(const TextImportOptions *options) {
  if (options == nullptr || options->kind != IMPORT_KIND_LIST_TEXTS) return true;
  if (options->list_count > 0 && options->texts == nullptr) return false;
  for (int i = 0; i < options->list_count; i++)
    if (options->texts[i] == nullptr || options->texts[i][0] == 0) return false;
  return true;
}

}  // namespace

int import_text_cells(ImportLineSource source, const TextImportOptions *options) {
  import_lines_left = 0;
  WorksheetDocument *document = current_document;
  if (document == nullptr) {
    report_error(ERR_NO_DOCUMENT);
    return 0;
  }
  cell_lookup(document, SHEET_CURRENT, current_row, current_column);
  ImportRun run{document, document->current_sheet, current_row, current_column,
                1,        cell_lookup_state.image, false};
  foundation_hooks.show_busy();
  if (!separators_sound(options)) {
    report_error(ERR_EMPTY_SEPARATOR);
    return 0;
  }
  int32_t first = options != nullptr && options->first_number > 0 ? options->first_number : 1;
  int32_t last = options != nullptr && options->second_number > 0 ? options->second_number : 0;
  if (last > 0 && last < first) {
    std::swap(first, last);
    run.step = -1;
    if (static_cast<int64_t>(run.row) + last - first > SHEET_LAST_ROW) {
      report_error(ERR_BEYOND_SHEET);
      return 0;
    }
    run.row += last - first;
  }
  if (!skip_lines(source, first)) return 0;
  char *line = nullptr;
  for (int32_t n = first; (last == 0 || n <= last) && source(&line); n++) {
    if (!import_line(&run, options, line)) return 0;
    row_fit(document, run.sheet, run.row);
    const bool more_wanted = last == 0 || n < last;
    const bool at_edge = run.step > 0 ? run.row >= SHEET_LAST_ROW : run.row <= 0;
    if (at_edge && more_wanted && source(&line)) {
      import_lines_left = 1;
      show_stopped(run.columns_overflowed ? MSG_IMPORT_BOTH_FULL : MSG_IMPORT_ROWS_FULL);
      return 1;
    }
    if (run.columns_overflowed) {
      show_stopped(MSG_IMPORT_COLUMNS_FULL);
      return 1;
    }
    if (at_edge) return 1;
    run.row += run.step;
  }
  return 1;
}
