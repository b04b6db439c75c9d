// The SYLK writer: the records before the cells, in the order other
// programs expect them, and the end of the export.
#include "data/messages.h"
#include "formats/foreign_writers.h"
#include "formats/sylk/sylk_escape.h"
#include "formats/sylk/sylk_mode.h"
#include "formats/sylk/sylk_write_impl.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/intl.h"
#include "foundation/messages.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/names.h"
#include "sheet/range_walk.h"
#include "sheet/reference.h"
#include "sheet/user_hooks.h"

namespace {

// Writes the current sheet as SYLK text, line by line, into a byte sink. write_sylk fills a
// SylkWriter with the document and its used range, and write_all then runs the steps in a fixed
// order, stopping at the first that fails or is cancelled. The order matters: formats are
// collected before the picture and font records that number them, and the bounds step may shorten
// the range and sets the position from which the cell records count. Every line goes through
// sylk_write_line, which also reports a failed write.
constexpr int BOX_OK_CANCEL = 2;
// 0-based, so the last row or column written is number 32767.
constexpr int CLIPPED_LAST = 32766;
constexpr int WIDTH_UNIT = 144;

// The position is the number a cell refers to: format kinds 5 to 13 use pictures 0 to 8, so the
// order must match those kinds.
constexpr const char *DATE_PICTURES[SYLK_DATE_PICTURES] = {
    "d\\-mmm\\-yy",         "d\\-mmm",         "mmm\\-yy",     "mm\\-dd\\-yy", "mm\\-dd",
    "hh\\:mm\\:ss\\ AM/PM", "hh\\:mm\\ AM/PM", "hh\\:mm\\:ss", "hh\\:mm",
};

// These take font numbers 1 to 4, so the document's own fonts start at 5, the FIRST_FONT of the
// cell writer.
constexpr const char *BASE_FONTS[] = {"", ";SB", ";SI", ";SBI"};

std::string number(long value) { return std::to_string(value); }

// Cells name pictures and fonts by their place in this output. With nine date pictures and three
// number pictures, the first custom picture is number 12.
bool pictures_and_fonts(SylkWriter *w) {
  for (const char *picture : DATE_PICTURES)
    if (!sylk_write_line(w, std::string("P;P") + picture)) return false;
  for (uint16_t attribute : w->number_order)
    if (!sylk_write_line(w, "P;P" + sylk_number_picture(attribute))) return false;
  for (const std::string &picture : w->custom_pictures)
    if (!sylk_write_line(w, "P;P" + picture)) return false;
  for (const char *style : BASE_FONTS)
    if (!sylk_write_line(w, std::string("P;FGeneva;M200") + style)) return false;
  for (const std::string &font : w->fonts)
    if (!sylk_write_line(w, font)) return false;
  return true;
}

// "R" and the row, "C" and the column of one corner of a range.
std::string corner(int row, int column, bool all_rows, bool all_columns) {
  std::string text;
  if (!all_rows) text.append("R").append(number(row + 1));
  // A whole-row range drops its column and a whole-column range its row: columns 2 to 4 become
  // `C2:C4`. A range over the entire sheet keeps the column, so the text is never empty.
  if (!all_columns || all_rows) text.append("C").append(number(column + 1));
  return text;
}

bool names(SylkWriter *w) {
  WorksheetDocument *d = w->document;
  for (int i = d->name_count - 1; i >= 0; i--) {
    // Names that don't resolve to a range are left out of the file.
    if (d->names == nullptr || d->names[i] == nullptr || name_resolve_range(d, i) < 0) continue;
    // Refers to the shared result that name_resolve_range filled for this name, so it is used up
    // before the next name is resolved.
    const RangeRef &r = name_range.range;
    const bool all_rows = r.first_row == 0 && r.last_row == SHEET_LAST_ROW;
    const bool all_columns = r.first_column == 0 && r.last_column == SHEET_LAST_COLUMN;
    std::string range = corner(r.first_row, r.first_column, all_rows, all_columns);
    // A single cell is written as one corner, without a colon.
    if (r.first_row != r.last_row || r.first_column != r.last_column)
      range.append(":").append(corner(r.last_row, r.last_column, all_rows, all_columns));
    const LenString *name = name_record_text(d->names[i]);
    std::string line = "NN;N";
    // The first byte is the length and the text follows it.
    line.append(reinterpret_cast<const char *>(name + 1), name[0]);
    if (!sylk_write_line(w, line + ";E" + range)) return false;
  }
  return true;
}

// The bounds record; a sheet that reaches its last row or column asks
// first (0: cancelled).
bool bounds(SylkWriter *w) {
  if (w->last_row == SHEET_LAST_ROW || w->last_column == SHEET_LAST_COLUMN) {
    char text[2 * PSTR_MAX_LEN];
    format_text(text, sizeof text, msg_cstr(MSG_IMPORT_STOPPED), "SYLK");
    if (user_hooks.ask(text, BOX_OK_CANCEL) == BOX_ANSWER_CANCEL) return false;
    // Later steps take their limits from these two, so rows and columns past the clip get no
    // cells, and rows no heights.
    if (w->last_row > CLIPPED_LAST) w->last_row = CLIPPED_LAST;
    if (w->last_column > CLIPPED_LAST) w->last_column = CLIPPED_LAST;
  }
  // The B record names this position, and format_record leaves out Y or X when a cell lies on it.
  w->written_row = w->last_row + 1;
  w->written_column = w->last_column + 1;
  return sylk_write_line(w, "B;Y" + number(w->last_row + 1) + ";X" + number(w->last_column + 1));
}

bool options_and_display(SylkWriter *w) {
  const WorksheetDocument *d = w->document;
  std::string options = "O";
  if (d->reference_style != 0) options += ";L";
  if (d->auto_recalc == 0) options += ";M";
  // A bare `O` would say nothing, so the record is written only when an option was added.
  if (options.size() > 1 && !sylk_write_line(w, options)) return false;
  // General format with 2 decimals and a column width of 10 characters.
  std::string display = "F;DG2G10";
  // The view shows formulas unless its flags ask for values.
  if (!(d->view.view_flags & DOC_OPTION_SHOW_VALUES)) display += ";E";
  if (d->view.view_flags & VIEW_HEADINGS_OFF) display += ";H";
  if (d->view.view_flags & VIEW_GRID_HIDDEN) display += ";G";
  return sylk_write_line(w, display);
}

bool column_widths(SylkWriter *w) {
  const WorksheetDocument *d = w->document;
  // Counted from 1. Widths are written up to column 256 at least, even when the used range ends
  // sooner.
  const int limit = w->last_column <= 254 ? 256 : w->last_column + 1;
  for (int i = 1; i < d->column_width_count; i++) {
    const SizeRun &run = d->column_widths[i];
    // A run starts after the end of the one before it, and ends are 0-based: an end of 4 gives
    // column 6 here. Run 0 only supplies such an end.
    const int first = d->column_widths[i - 1].last + 2;
    const int last = run.last + 1 < limit ? run.last + 1 : limit;
    if (first <= last && !sylk_write_line(w, "F;W" + number(first) + " " + number(last) + " " +
                                                 number(run.size / WIDTH_UNIT)))
      return false;
    if (run.last + 1 >= limit || run.last == SHEET_LAST_COLUMN) break;
  }
  return true;
}

bool row_heights(SylkWriter *w) {
  const WorksheetDocument *d = w->document;
  for (int i = 1; i < d->row_height_count; i++) {
    const SizeRun &run = d->row_heights[i];
    // A height of 0 stays 0; others get the 20 that current_height takes off again, so 240 is
    // written as 260.
    const long height = run.size == 0 ? 0 : run.size + 20L;
    // M goes before R on each line because R applies the height last given.
    for (int row = d->row_heights[i - 1].last + 1; row <= run.last && row <= w->last_row; row++)
      if (!sylk_write_line(w, "F;M" + number(height) + ";R" + number(row + 1))) return false;
    if (run.last >= w->last_row) break;
  }
  return true;
}

bool write_all(SylkWriter *w) {
  // Must come first: the P records list what it gathers, and the cells look their numbers up in
  // it.
  sylk_collect_formats(w);
  return sylk_write_line(w, "ID;PVrla;N") && pictures_and_fonts(w) && names(w) && bounds(w) &&
         options_and_display(w) && column_widths(w) && row_heights(w) && sylk_write_cells(w) &&
         sylk_write_line(w, "E");
}

}  // namespace

bool sylk_write_line(SylkWriter *w, const std::string &line) {
  std::string escaped;
  escaped.reserve(line.size() + 1);
  sylk_append_escaped(&escaped, line.data(), line.size());
  escaped.push_back('\n');
  // The error is reported here, so callers only pass the false on.
  if (w->sink(reinterpret_cast<const uint8_t *>(escaped.data()),
              static_cast<int32_t>(escaped.size())))
    return true;
  report_error(ERR_FOREIGN_WRITE);
  return false;
}

int write_sylk(ExportByteSink sink) {
  WorksheetDocument *d = current_document;
  if (d == nullptr) return 0;
  CurrentCellGuard saved;
  // The sheet is made current before the used range is computed, and the results are read from the
  // used_last globals right after.
  current_sheet = d->current_sheet;
  SylkModeGuard sylk_mode;
  IntlPointGuard point;
  sheet_used_range(1);
  SylkWriter w{};
  w.sink = sink;
  w.document = d;
  w.sheet = d->current_sheet;
  w.last_row = used_last_row;
  w.last_column = used_last_col;
  // 0 covers a cancelled question as well as a failed write; lines already sent to the sink are
  // not taken back.
  if (!write_all(&w)) return 0;
  // Once asking was turned off, later problems passed silently, so their total is reported at the
  // end.
  if (w.stop_asking && w.problems > 0) {
    char text[PSTR_MAX_LEN + 1];
    format_text(text, sizeof text, msg_cstr(ERR_CONVERT_PROBLEMS), w.problems);
    report_error_cstr(text, ERR_CONVERT_PROBLEMS);
  }
  return 1;
}
