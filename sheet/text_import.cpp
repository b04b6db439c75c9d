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
#include "sheet/formula_hooks.h"
#include "sheet/import_options.h"
#include "sheet/listeners.h"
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

// A sign, digits and at most one decimal character, scanned from the
// start of a field up to the first other character.
struct PlainDecimal {
  const char *end;  // where the scan stopped
  uint64_t whole;   // the digits as an integer (exact up to 19 of them)
  int digits;
  int decimals;  // digits after the decimal character
  bool point;
  bool negative;
};

// The digits from *p appended to `whole`, two at a time; *p moves past them.
uint64_t append_digits(const char **p, uint64_t whole) {
  const char *q = *p;
  for (;;) {
    const unsigned first = static_cast<unsigned char>(q[0]) - '0';
    if (first > 9) break;
    const unsigned second = static_cast<unsigned char>(q[1]) - '0';
    if (second > 9) {
      whole = whole * 10 + first;
      q++;
      break;
    }
    whole = whole * 100 + first * 10 + second;
    q += 2;
  }
  *p = q;
  return whole;
}

// The decimal character a plain decimal may hold: the user's, when it is
// a point or a comma; 0 for none.
unsigned char plain_decimal_char() {
  return intl.decimal_char == '.' || intl.decimal_char == ',' ? intl.decimal_char : 0;
}

// Scans the plain decimal at `text`, `decimal` its decimal character
// (plain_decimal_char).
inline PlainDecimal scan_plain_decimal(const char *text, unsigned char decimal) {
  PlainDecimal d{text, 0, 0, 0, false, *text == '-'};
  const char *p = text + (*text == '-' || *text == '+');
  const char *digits = p;
  uint64_t whole = append_digits(&p, 0);
  if (decimal != 0 && static_cast<unsigned char>(*p) == decimal) {
    d.point = true;
    const char *fraction = ++p;
    whole = append_digits(&p, whole);
    d.decimals = static_cast<int>(p - fraction);
  }
  d.digits = static_cast<int>(p - digits) - d.point;
  d.whole = whole;
  d.end = p;
  return d;
}

// Digits that make an exact double, and the powers of ten that are.
constexpr int EXACT_DIGITS = 15;
constexpr double EXACT_TENS[] = {1,    1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int DECIMALS_SHOWN_MOST = 15;

// Whether the scanned decimal is read exactly, without the general
// conversion: at most 15 digits, into a cell not of the scientific family.
bool exact_plain_decimal(const PlainDecimal &d, uint16_t format) {
  return d.digits <= EXACT_DIGITS && format_family(format) != FAMILY_SCIENTIFIC;
}

// The value and format of an exact plain decimal: the integer of its
// digits over a power of ten, one correctly rounded division as
// text_to_real rounds, and the decimals as written.
void store_exact_decimal(const PlainDecimal &d, CellImage *cell) {
  double value = static_cast<double>(d.whole) / EXACT_TENS[d.decimals];
  // As text_to_real reads it: "-0" is 0, "-0.0" negative zero.
  if (d.negative && (d.whole != 0 || d.point)) value = -value;
  const int shown = d.decimals < DECIMALS_SHOWN_MOST ? d.decimals : DECIMALS_SHOWN_MOST;
  cell->format = static_cast<uint16_t>((cell->format & ~FORMAT_DECIMALS & ~FORMAT_BIT_15) | shown);
  cell->value.number = value;
}

// A plain decimal (all of `text`): never a date, which has three numbers,
// nor a time, which has a colon, so it is read as a number at once (most
// fields of a file of numbers are). Long ones go through text_to_real.
int read_plain_decimal(const char *text, const PlainDecimal &d, CellImage *cell) {
  if (exact_plain_decimal(d, cell->format)) {
    store_exact_decimal(d, cell);
    return 1;
  }
  const char *end = text;
  double value = 0;
  text_to_real(&end, &value);
  if (*end != '\0' || !std::isfinite(value)) return 0;
  cell->format = number_format(text, end, cell->format);
  cell->value.number = value;
  return 1;
}

}  // namespace

int text_typed_field(const LenString *field, CellImage *cell) {
  const char *text = reinterpret_cast<const char *>(field + 1);
  while (*text == ' ' || *text == '\t') text++;
  const PlainDecimal plain = scan_plain_decimal(text, plain_decimal_char());
  if (plain.digits > 0 && *plain.end == '\0') return read_plain_decimal(text, plain, cell);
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
  int span;           // columns the last line gave: room made at once for the next
  bool reserved;      // room was made for this line's row ahead of its fields
  bool covered;       // a range of the document's lists may hold a cell of the row
  SheetBounds noted;  // cells of the row whose change formulas wait for
  RowVector *vector;  // the row's vector as last seen (null: none)
  // Where fields beginning with "=" go (null: they are texts).
  const ImportFormulaSink *formulas;
};

constexpr SheetBounds NOTHING_TO_NOTE = {-1, -1, -1, -1};

// The slot of the run's row at `column`, from the row's vector when it
// covers the column. A row without a vector is made one as wide as the
// last line, so that a line's fields are stored into slots in place.
// Null when no room could be made (error posted).
CellSlot *import_slot(ImportRun *run, int column) {
  RowVector *vector = run->vector;
  if (vector != nullptr && column >= vector->first && column <= vector->last)
    return row_slot(vector, column);
  int last = column;
  if (vector == nullptr && run->span > 1) {
    last = column + run->span - 1 < SHEET_LAST_COLUMN ? column + run->span - 1 : SHEET_LAST_COLUMN;
    run->reserved = true;
  }
  if (!cell_make_room(run->document, run->sheet, run->row, column, last)) return nullptr;
  run->vector = cell_store_state.row;
  return cell_store_state.slot;
}

// The vector of the run's row as the sheet holds it now.
RowVector *row_vector_now(const ImportRun *run) {
  const SheetRecord *record = sheet_record_of(run->document, run->sheet);
  return record != nullptr && run->row <= record->last_row ? record->rows[run->row] : nullptr;
}

// Whether the slot holds anything a store must give back first.
bool slot_has_content(const CellSlot *slot) {
  return slot->state != 0 || slot->marks != 0 || slot->format != 0 || slot->style != 0;
}

// Stores into the cell of the run's row, its old content given back
// first, in place in its slot, the change noted with the row's others
// once the line is stored. Range listeners, who may store anywhere, are
// told of each store as store_cell tells them. 0 when the store failed.
int store_in_row(ImportRun *run, int column, const LenString *text, const CellImage *cell,
                 int kind) {
  if (listener_tables.range_count > 0) {
    CellSlot *slot = cell_slot_find(run->document, run->sheet, run->row, column);
    if (slot != nullptr) cell_remove_content(run->document, slot, 1, run->sheet, run->row, column);
    const int stored = store_cell(run->document, run->sheet, run->row, column, text, cell, kind, 0);
    run->vector = row_vector_now(run);
    return stored;
  }
  CellSlot *slot = import_slot(run, column);
  if (slot == nullptr) return 0;
  const bool had_content = slot_has_content(slot);
  if (had_content) {
    cell_remove_content(run->document, slot, 1, run->sheet, run->row, column);
    slot = import_slot(run, column);
  }
  SlotStore done;
  if (kind == STORE_NUMBER && !had_content) {
    done = store_number_in_empty_slot(run->document, run->sheet, run->row, column, slot, cell,
                                      run->covered);
  } else {
    CellImage image{};
    cell_unpack(slot, &image);
    done = store_cell_in_slot(run->document, run->sheet, run->row, column, slot, &image, text, cell,
                              kind, run->covered);
  }
  if (done == SLOT_STORE_TO_NOTE) cell_store_note_cell(&run->noted, run->row, column);
  return done != SLOT_STORE_FAILED;
}

// Hands a field beginning with "=" to the run's formula sink, in a slot
// made as a text's would be (the row's room reserved alike); the entry
// may move the row's vector. 0 when the store failed.
int store_formula_field(ImportRun *run, int column, const LenString *field) {
  if (listener_tables.range_count == 0 && import_slot(run, column) == nullptr) return 0;
  const ImportFormulaSink &formulas = *run->formulas;
  const int stored = formulas.enter(formulas.context, run->sheet, run->row, column,
                                    reinterpret_cast<const char *>(field + 1));
  run->vector = row_vector_now(run);
  return stored;
}

// Stores one field's cell. 0 when the store failed.
int store_field(ImportRun *run, int column, const LenString *field, bool quoted) {
  CellImage cell = run->tmpl;
  cell.format = cell_default_format;
  int kind = STORE_TEXT;
  if (!quoted && text_typed_field(field, &cell)) {
    kind = STORE_NUMBER;
  } else if (field[0] == 0) {
    return 1;
  } else if (field[1] == '=' && run->formulas != nullptr) {
    return store_formula_field(run, column, field);
  }
  return store_in_row(run, column, kind == STORE_TEXT ? field : nullptr, &cell, kind);
}

// The separator of a line whose fields are cut at one character, when a
// field that is a plain decimal can be read straight from the line (the
// character is neither a digit, a sign nor the decimal character); 0 else.
unsigned char quick_separator(const TextImportOptions *options) {
  const int kind = options != nullptr ? options->kind : static_cast<int>(IMPORT_KIND_TABS);
  if (kind != IMPORT_KIND_TABS && kind != IMPORT_KIND_LIST_SEPARATOR) return 0;
  const unsigned char c = kind == IMPORT_KIND_TABS ? '\t' : intl.list_separator;
  const bool clashes = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == intl.decimal_char;
  return clashes ? 0 : c;
}

// Stores the field at `start` when it is an exact plain decimal ended by
// the separator or the line's end, as text_next_field and store_field
// would store it, and moves *next past it; false, nothing done, for any
// other field.
bool store_quick_number(ImportRun *run, int column, char *start, unsigned char separator,
                        unsigned char decimal, char **next, int *stored) {
  const PlainDecimal d = scan_plain_decimal(start, decimal);
  const unsigned char stop = static_cast<unsigned char>(*d.end);
  if (d.digits == 0 || (stop != separator && stop != '\0')) return false;
  CellImage cell = run->tmpl;
  cell.format = cell_default_format;
  if (!exact_plain_decimal(d, cell.format)) return false;
  store_exact_decimal(d, &cell);
  *next = stop == separator ? const_cast<char *>(d.end) + 1 : nullptr;
  // Most often a fresh slot of the row's vector.
  RowVector *vector = run->vector;
  CellSlot *slot = vector != nullptr && column >= vector->first && column <= vector->last
                       ? row_slot(vector, column)
                       : nullptr;
  if (slot == nullptr || slot_has_content(slot) || listener_tables.range_count > 0) {
    *stored = store_in_row(run, column, nullptr, &cell, STORE_NUMBER);
    return true;
  }
  const SlotStore done = store_number_in_empty_slot(run->document, run->sheet, run->row, column,
                                                    slot, &cell, run->covered);
  if (done == SLOT_STORE_TO_NOTE) cell_store_note_cell(&run->noted, run->row, column);
  *stored = done != SLOT_STORE_FAILED;
  return true;
}

constexpr unsigned FIELDS_A_POLL = 64;

// The fields of one line into the run's row. 0 on an interrupt (error
// 1272) or a failed store.
int import_line(ImportRun *run, const TextImportOptions *options, char *line) {
  LenString field[PSTR_MAX_LEN + 2];
  char *next = line;
  int column = run->first_column;
  bool quoted = false;
  const unsigned char separator = quick_separator(options);
  const unsigned char decimal = plain_decimal_char();
  for (unsigned fields = 0; next != nullptr; fields++) {
    // Polled every so many fields: a line of thousands stays interruptible.
    if (fields % FIELDS_A_POLL == 0 && foundation_hooks.poll_interrupt()) {
      report_error(ERR_INTERRUPTED);
      return 0;
    }
    int stored = 1;
    const bool quick = separator != 0 && column <= SHEET_LAST_COLUMN &&
                       store_quick_number(run, column, next, separator, decimal, &next, &stored);
    if (!quick) {
      if (text_next_field(options, line, &next, field, &quoted) == nullptr) break;
      if (column > SHEET_LAST_COLUMN) {
        run->columns_overflowed = true;
        continue;
      }
      stored = store_field(run, column, field, quoted);
    }
    if (!stored) return 0;
    column++;
  }
  run->span = column - run->first_column;
  return 1;
}

// After a line: its changes formulas wait for noted, and its row's vector
// cut to its cells (room made ahead and not filled given back) and its
// spare room given back.
void finish_row(ImportRun *run) {
  if (run->noted.first_row >= 0) formula_hooks->note_block(run->document, run->sheet, run->noted);
  run->noted = NOTHING_TO_NOTE;
  // A trim keeps a vector whose ends are filled as it is, grown past the
  // room made or not: the fit gives its spare room back.
  if (run->reserved) row_trim(run->document, run->sheet, run->row);
  row_fit(run->document, run->sheet, run->row);
  run->reserved = false;
}

// Before a line: whether a range of the document's lists may hold a cell
// of the row, as far as the line may reach.
void begin_row(ImportRun *run) {
  const SheetBounds row = {static_cast<int16_t>(run->row), static_cast<int16_t>(run->row),
                           static_cast<int16_t>(run->first_column), SHEET_LAST_COLUMN};
  run->covered = formula_hooks->block_covered(run->document, run->sheet, row);
  run->vector = row_vector_now(run);
  foundation_hooks.show_busy();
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

int import_text_cells(ImportLineSource source, const TextImportOptions *options,
                      const ImportFormulaSink *formulas) {
  import_lines_left = 0;
  WorksheetDocument *document = current_document;
  if (document == nullptr) {
    report_error(ERR_NO_DOCUMENT);
    return 0;
  }
  cell_lookup(document, SHEET_CURRENT, current_row, current_column);
  ImportRun run{document,
                document->current_sheet,
                current_row,
                current_column,
                1,
                cell_lookup_state.image,
                false,
                1,
                false,
                true,
                NOTHING_TO_NOTE,
                nullptr,
                formulas};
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
    begin_row(&run);
    const int imported = import_line(&run, options, line);
    finish_row(&run);
    if (!imported) return 0;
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
