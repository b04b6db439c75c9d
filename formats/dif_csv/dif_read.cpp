// The DIF reader: header items of three lines, then one tuple per row of
// two-line data items, into the current sheet from the current cell.
// Numbers are read with a point whatever the decimal character, and
// strings stay texts: a DIF value is data, never typed input. A numeric
// item marked NA or ERROR is an error value.
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "data/messages.h"
#include "formats/foreign_import.h"
#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "foundation/pstring.h"
#include "sheet/cell_release.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/row_table.h"
#include "sheet/text_import.h"

namespace {

// Rows and columns a DIF table may reach from the current cell.
constexpr int DIF_LAST_INDEX = 32766;

// The errors of the value indicators NA and ERROR: the value NA() gives,
// and for any other error (the writers give no kind) the invalid-argument
// error that #VALUE! and #NUM! of other programs become.
constexpr uint16_t DIF_NOT_AVAILABLE = 0xFFFF;
constexpr uint16_t DIF_ERROR = 12;

struct DifRun {
  ImportLineSource next;
  // The line read last, the source's: the next read ends its life, so
  // every step judges a line before it reads the one after it.
  char *line;
  int row;  // of the table's first cell
  int column;
  int lines;  // read so far: the line the reading stopped at
};

// The next line, or null when none is left.
char *dif_line(DifRun *run) {
  if (!run->next(&run->line)) run->line = nullptr;
  run->lines++;
  return run->line;
}

// Reads a three-line header item whose topic must be `topic`; with
// `count` the number after the comma of its second line goes there.
bool dif_header_item(DifRun *run, const char *topic, int *count) {
  char *line = dif_line(run);
  if (line == nullptr || str_casecmp(line, topic) != 0) return false;
  char *value = dif_line(run);
  if (value == nullptr) return false;
  if (count != nullptr) {
    const char *comma = std::strchr(value, ',');
    if (comma == nullptr) return false;
    *count = std::atoi(comma + 1);
  }
  return dif_line(run) != nullptr;
}

// Skips header items up to and including DATA. A line lives only until
// the next is read: the topic is judged first.
bool dif_skip_to_data(DifRun *run) {
  for (;;) {
    char *topic = dif_line(run);
    if (topic == nullptr) return false;
    const bool data = str_casecmp(topic, "DATA") == 0;
    if (dif_line(run) == nullptr || dif_line(run) == nullptr) return false;
    if (data) return true;
  }
}

// Stores the value of `cell` of `kind` (STORE_NUMBER, STORE_ERROR, or
// STORE_TEXT with `text`) at (row, column), giving the old content back.
bool dif_store(const DifRun *run, int row, int column, const LenString *text, CellImage *cell,
               int kind) {
  cell->format = cell_default_format;
  const int r = run->row + row, c = run->column + column;
  CellSlot *slot = cell_slot_find(current_document, current_sheet, r, c);
  if (slot != nullptr) cell_remove_content(current_document, slot, 1, current_sheet, r, c);
  foundation_hooks.show_busy();
  return store_cell(current_document, current_sheet, r, c, text, cell, kind, 0) != 0;
}

// A numeric item: its number, or the error its value indicator marks.
bool dif_numeric(const DifRun *run, int row, int column, bool has_number, double number,
                 const char *indicator) {
  CellImage cell{};
  const bool not_available = str_casecmp(indicator, "NA") == 0;
  if (not_available || str_casecmp(indicator, "ERROR") == 0) {
    cell.value.error = not_available ? DIF_NOT_AVAILABLE : DIF_ERROR;
    return dif_store(run, row, column, nullptr, &cell, STORE_ERROR);
  }
  if (!has_number) return true;
  cell.value.number = number;
  return dif_store(run, row, column, nullptr, &cell, STORE_NUMBER);
}

// The number of a numeric item's first line: the digits, signs of
// exponents and points after the comma. False when no number is there.
bool dif_number(const char *line, double *value) {
  char digits[PSTR_MAX_LEN + 1];
  int n = 0;
  const char *comma = std::strchr(line, ',');
  for (const char *p = comma != nullptr ? comma + 1 : ""; *p != 0 && n < PSTR_MAX_LEN; p++) {
    if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '.' || *p == 'E' || *p == 'e')
      digits[n++] = *p;
  }
  return n > 0 && std::from_chars(digits, digits + n, *value).ptr != digits;
}

// A string item: the text between its double quotes (inner quotes come
// doubled) or the whole line, at most 255 characters.
bool dif_string(const DifRun *run, int row, int column, const char *line) {
  const char *start = std::strchr(line, '"');
  const char *end = line + std::strlen(line);
  if (start != nullptr) {
    start++;
    if (end > start && end[-1] == '"') end--;
  } else {
    start = line;
  }
  LenString text[PSTR_MAX_LEN + 2];
  int n = 0;
  for (const char *p = start; p < end; p++) {
    if (*p == '"' && p + 1 < end && p[1] == '"') p++;
    if (n == PSTR_MAX_LEN) {
      import_field_cut = 1;
      break;
    }
    text[1 + n++] = static_cast<LenString>(*p);
  }
  if (n == 0) return true;
  text[0] = static_cast<LenString>(n);
  text[1 + n] = 0;
  CellImage cell{};
  return dif_store(run, row, column, text, &cell, STORE_TEXT);
}

enum TupleEnd { TUPLE_DONE, TUPLE_NEXT_BEGUN, TUPLE_END_OF_DATA, TUPLE_FAILED };

// The items of one tuple. A special item "BOT" begins the next tuple at
// once, "EOD" ends the data. An item's first line is read out before its
// second is fetched: the line reader reuses its buffer.
TupleEnd dif_tuple(DifRun *run, int row, int columns) {
  for (int column = 0; column < columns; column++) {
    char *item = dif_line(run);
    if (item == nullptr) return TUPLE_DONE;
    const int type = std::atoi(item);
    double number = 0;
    const bool has_number = type == 0 && dif_number(item, &number);
    char *second = dif_line(run);
    if (second == nullptr) return TUPLE_FAILED;
    bool ok = true;
    if (type == -1) {
      if (std::strcmp(second, "BOT") == 0) return TUPLE_NEXT_BEGUN;
      return std::strcmp(second, "EOD") == 0 ? TUPLE_END_OF_DATA : TUPLE_FAILED;
    }
    if (type == 0) ok = dif_numeric(run, row, column, has_number, number, second);
    if (type == 1) ok = dif_string(run, row, column, second);
    // Other type indicators carry nothing this reader knows: the item is
    // stepped over and its cell left alone.
    if (!ok) return TUPLE_FAILED;
  }
  return TUPLE_DONE;
}

// The two lines that begin a tuple: "-1,0" and "BOT".
bool dif_begins_tuple(DifRun *run) {
  if (dif_line(run) == nullptr) return false;
  const char *bot = dif_line(run);
  return bot != nullptr && std::strcmp(bot, "BOT") == 0;
}

bool dif_data(DifRun *run, int rows, int columns) {
  bool begun = false;
  for (int row = 0; row < rows; row++) {
    if (!begun && !dif_begins_tuple(run)) break;
    switch (dif_tuple(run, row, columns)) {
      case TUPLE_END_OF_DATA:
        return true;
      case TUPLE_FAILED:
        return false;
      case TUPLE_NEXT_BEGUN:
        begun = true;
        break;
      case TUPLE_DONE:
        begun = false;
        break;
    }
  }
  if (dif_line(run) == nullptr) return false;
  const char *end = dif_line(run);
  return end != nullptr && std::strcmp(end, "EOD") == 0;
}

bool dif_read(DifRun *run) {
  int columns = 0, rows = 0;
  if (!dif_header_item(run, "TABLE", nullptr) || !dif_header_item(run, "VECTORS", &columns) ||
      !dif_header_item(run, "TUPLES", &rows) || !dif_skip_to_data(run))
    return false;
  if (rows < 0 || columns < 0 || run->row + rows > DIF_LAST_INDEX ||
      run->column + columns > DIF_LAST_INDEX)
    return false;
  if (!sheet_reserve_rows(current_document, current_sheet, run->row + rows)) return false;
  return dif_data(run, rows, columns);
}

}  // namespace

int read_dif(ImportLineSource source) {
  DifRun run{source, nullptr, current_row, current_column, 0};
  if (dif_read(&run)) return 1;
  // A line source knows no byte offsets: the line tells where.
  return report_damaged_input(ERR_FILE_MALFORMED, run.lines, -1);
}
