// The SYLK reader: the line loop, the field scanner, the B, I, O and N
// records and the end of the import. Cells, formats and fonts are in
// their own files.
#include <charconv>
#include <cstring>

#include "data/messages.h"
#include "docfile/import_services.h"
#include "formats/foreign_import.h"
#include "formats/lotus/lotus_prompt.h"
#include "formats/sylk/sylk_escape.h"
#include "formats/sylk/sylk_mode.h"
#include "formats/sylk/sylk_read_impl.h"
#include "formula/recalc.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "sheet/cell_entry.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheet/row_table.h"

namespace {

// Imports a SYLK file into the current sheet, one line at a time. Each line is unescaped in place
// and handed on by its first letter, and the record's handler walks its fields with the scanner
// below. Position, bounds, sizes and options gather in one SylkReader, and some of them reach the
// document only after the last line. A handler that returns false ends the import, whereas
// malformed bounds are merely passed over. The reader's memory is released on both outcomes.
constexpr int SIZE_BLOCK = 256;
constexpr int DEFAULT_FONT_POINTS = 10;
constexpr uint16_t CHANGE_FLAG_IMPORTED = 0x0100;
constexpr uint16_t VIEW_PROTECTION_CONVENTION = VIEW_NO_TITLE_ROWS | VIEW_NO_TITLE_COLUMNS;

// The fields of a record start at its first semicolon.
char *fields_of(char *line) {
  // Without a semicolon the result is the end of the line, where the field scanner stops at once.
  char *semicolon = std::strchr(line, ';');
  return semicolon != nullptr ? semicolon : line + std::strlen(line);
}

// B: the first and the second number of the line are the counts of rows
// and columns.
bool bounds(SylkReader *r, char *fields) {
  long rows = 0, columns = 0;
  const char *after = fields;
  // The field letters are not looked at, only the order of the numbers: ";Y10;X5" gives last_row 9
  // and last_column 4.
  if (!sylk_number(fields, &rows, &after) || !sylk_number(after, &columns, &after)) return true;
  if (rows < 1 || rows - 1 > SYLK_LAST_INDEX || columns < 1 || columns - 1 > SYLK_LAST_INDEX)
    return true;
  // The current position moves to the last cell as well, and stays there until a later record sets
  // it.
  r->last_row = r->row = static_cast<int>(rows - 1);
  r->last_column = r->column = static_cast<int>(columns - 1);
  r->first_column = 0;
  return sheet_reserve_rows(current_document, r->sheet, r->last_row) != 0;
}

// ID: ";N" turns the protection convention on; the program LibreOffice
// names in ";P" writes its formulas in A1 form.
void identification(SylkReader *r, char *line) {
  if (line[1] != 'D') return;
  char *cursor = fields_of(line);
  SylkField field{};
  while (sylk_next_field(&cursor, &field)) {
    if (field.letter == 'P' && std::strcmp(field.value, "CALCOOO32") == 0) r->a1_formulas = true;
    if (field.letter != 'N') continue;
    r->protection_convention = true;
    current_document->view.view_flags |= VIEW_PROTECTION_CONVENTION;
    current_document->protection = 1;
  }
}

void options(SylkReader *r, char *fields) {
  SylkField field{};
  while (sylk_next_field(&fields, &field)) {
    if (field.letter == 'L') current_document->reference_style++;
    // Kept in the reader because the document's own switch is held at 0 during the import;
    // finish() writes it.
    if (field.letter == 'M') r->auto_recalc = false;
  }
}

bool read_line(SylkReader *r, char *line) {
  // This must come before the fields are split, since a sequence such as "-;" holds a semicolon
  // that would end a field.
  sylk_unescape_line(line);
  switch (line[0]) {
    case 'B':
      return bounds(r, fields_of(line));
    case 'C':
      return sylk_read_cell(r, fields_of(line));
    case 'F':
      return sylk_read_format(r, fields_of(line));
    case 'I':
      identification(r, line);
      return true;
    case 'N':
      return line[1] != 'N' || sylk_read_name(r, fields_of(line));
    case 'O':
      options(r, fields_of(line));
      return true;
    case 'P':
      return sylk_read_font_or_picture(r, fields_of(line));
    default:
      return true;
  }
}

// Sizes up to `last` (within the array) become the document's runs.
bool store_sizes(const SylkSizes *sizes, int last, int columns) {
  // `last` is still -1 when no usable bounds came, and then no sizes are stored.
  if (last < 0) return true;
  // The arrays reach only as far as sizes were asked for: with last_row 999 and 256 heights,
  // `last` becomes 255.
  if (last >= sizes->count) last = sizes->count - 1;
  return import_set_extents(sizes->values, last, columns) != 0;
}

bool finish(SylkReader *r) {
  WorksheetDocument *d = current_document;
  d->recalc_needed = 1;
  d->auto_recalc = r->auto_recalc ? 1 : 0;
  SheetRecord *sheet = sheet_record_of(d, r->sheet);
  if (sheet != nullptr) sheet->change_flags |= CHANGE_FLAG_IMPORTED;
  sheet_trim_rows(d, r->sheet);
  return store_sizes(&r->heights, r->last_row, 0) && store_sizes(&r->widths, r->last_column, 1);
}

bool reader_begin(SylkReader *r, ImportLineSource source) {
  WorksheetDocument *d = current_document;
  r->source = source;
  r->sheet = d->current_sheet;
  r->last_row = r->last_column = -1;
  r->font_size = d->format_count > 0 && d->formats[0].font_size > 0 ? d->formats[0].font_size
                                                                    : DEFAULT_FONT_POINTS;
  // The colour of the first colour row is the fonts' default.
  r->default_color = color_spec_word(format_colors[0].value);
  // Multiplying first keeps the fraction until the division: 10 points give 14000 / 12 + 80 =
  // 1246, and a height of 240. Both `fresh` values must be set before the arrays are first covered
  // below, which fills them.
  r->widths.fresh = r->font_size * 1400 / 12 + 80;
  r->heights.fresh = r->row_height = r->font_size * 20 + 40;
  r->auto_recalc = true;
  d->auto_recalc = 0;
  d->reference_style = 0;
  return sylk_sizes_cover(&r->widths, 0) && sylk_sizes_cover(&r->heights, 0);
}

void reader_end(SylkReader *r) {
  mem_free_and_null(&r->widths.values);
  mem_free_and_null(&r->heights.values);
  mem_free_and_null(&r->pictures);
  mem_free_and_null(&r->fonts);
  // The total is reported only if the questions were switched off; otherwise each problem was
  // already asked about.
  if (r->stop_asking && r->failed_formulas > 0) {
    char text[PSTR_MAX_LEN + 1];
    format_text(text, sizeof text, msg_cstr(ERR_CONVERT_PROBLEMS), r->failed_formulas);
    report_error_cstr(text, ERR_CONVERT_PROBLEMS);
  }
}

}  // namespace

// Splits the line by writing zeros into it, so a value lasts only as long as the line's buffer.
// Doubled semicolons do not end a field and stay doubled in the value: ";Y3;KA;;B" gives Y with
// "3", then K with "A;;B".
bool sylk_next_field(char **cursor, SylkField *field) {
  char *p = *cursor;
  // Only the first field still has its semicolon; later calls start behind the one overwritten
  // below.
  if (*p == ';') p++;
  if (*p == '\0') return false;
  field->letter = *p++;
  field->value = p;
  while (*p != '\0' && !(*p == ';' && p[1] != ';')) p += *p == ';' ? 2 : 1;
  field->rest = p;
  if (*p == ';') *p++ = '\0';
  *cursor = p;
  return true;
}

// Skips to the first digit, or to a minus directly before one, and leaves `after` behind the
// number for the next call: "12-5" gives 12, then -5. A number too large for long fails.
bool sylk_number(const char *p, long *out, const char **after) {
  while (*p != '\0' && !(*p >= '0' && *p <= '9') && !(*p == '-' && p[1] >= '0' && p[1] <= '9')) p++;
  if (*p == '\0') return false;
  const char *end = p;
  while (*end == '-' || (*end >= '0' && *end <= '9')) end++;
  const auto result = std::from_chars(p, end, *out);
  if (result.ec != std::errc()) return false;
  *after = result.ptr;
  return true;
}

// Turns a number counted from 1 into an index from 0, so "3" gives 2. On failure `out` is
// untouched, and callers keep their old position.
bool sylk_index(const char *p, int *out) {
  long n = 0;
  const char *after = p;
  if (!sylk_number(p, &n, &after) || n < 1 || n - 1 > SYLK_LAST_INDEX) return false;
  *out = static_cast<int>(n - 1);
  return true;
}

// `dst` needs room for the length, up to PSTR_MAX_LEN characters and a closing zero; longer text
// is cut.
void sylk_text_cut(const char *src, LenString *dst) {
  const size_t n = strnlen(src, PSTR_MAX_LEN);
  std::memcpy(dst + 1, src, n);
  dst[0] = static_cast<LenString>(n);
  dst[1 + n] = 0;
}

bool sylk_sizes_cover(SylkSizes *sizes, int index) {
  if (index < sizes->count) return true;
  // Rounds up to whole blocks: index 255 needs 256 entries, index 256 needs 512.
  const int count = (index / SIZE_BLOCK + 1) * SIZE_BLOCK;
  if (!mem_resize(&sizes->values, sizeof(int32_t) * static_cast<size_t>(sizes->count),
                  sizeof(int32_t) * static_cast<size_t>(count)))
    return false;
  // Only the added entries get the default size; those already set are kept.
  for (int i = sizes->count; i < count; i++) sizes->values[i] = sizes->fresh;
  sizes->count = count;
  return true;
}

bool sylk_read_problem(SylkReader *r, int n, const LenString *subject) {
  // Counted even when no question follows, so that the total in reader_end() is complete.
  r->failed_formulas++;
  if (r->stop_asking) return true;
  double answer = 0;
  if (!lotus_prompt_ask(n, subject, &answer) || answer <= 0) return false;
  // Answer 1 goes on and asks again next time, answer 2 goes on without asking; 0 or less has
  // already ended the import.
  r->stop_asking = static_cast<int>(answer - 1);
  return true;
}

int read_sylk(ImportLineSource source) {
  if (current_document == nullptr) return 0;
  SylkModeGuard sylk_mode;
  SylkReader reader{};
  bool ok = false;
  if (reader_begin(&reader, source)) {
    // Cells register no dependencies one by one: the document is
    // recalculated once, in dependency order, after the last line.
    entry_bulk_begin(current_document);
    ok = true;
    char *line = nullptr;
    while (ok && reader.source(&line)) ok = read_line(&reader, line);
    // Closes the bulk entry after a failed line too, and before finish() works on the sheet.
    entry_bulk_end(current_document);
    ok = ok && finish(&reader);
  }
  reader_end(&reader);
  return ok && recalc_after_import(current_document);
}
