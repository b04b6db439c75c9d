// One worksheet substream of the Excel 5 writer: BOF, the sheet's settings,
// column widths, DIMENSIONS, ROW records, the cells, DBCELL, TABLE, WINDOW2
// and SELECTION; the INDEX record goes in right after the BOF once the
// DBCELL's position is known.
#include "formats/excel/biff_write.h"
#include "formula/recalc.h"
#include "sheet/cell_store.h"
#include "sheet/cell_text.h"
#include "sheet/data_table_ranges.h"
#include "sheet/document.h"
#include "sheet/row_table.h"

namespace {

// Writes the records of one worksheet in a fixed order, each step returning 0 to end the sheet.
// Stream positions noted on the way, after the BOF and before the ROW records, are kept in
// SheetPass and serve the INDEX and DBCELL at the end. Because the BOUNDSHEET records are inserted
// ahead of all sheets later, an absolute position stored in a record has xlw.boundsheet_bytes
// added, while a distance within the sheet needs no correction.
constexpr int BOF_WORKSHEET = 0x0010;
constexpr int DEFAULT_ROW_HEIGHT = 255;
// The header and the fixed fields index_and_dbcell writes: 4 + 2 + 2 + 4 bytes.
constexpr int32_t INDEX_BYTES = 4 + 12;  // without the DBCELL offset
constexpr int32_t INDEX_OFFSET_BYTES = 4;

// Where the sheet's records stand while it is written.
struct SheetPass {
  int number;
  int last_row;
  int last_column;
  // Where the INDEX is inserted once the cells are out.
  int32_t after_bof;     // Q
  int32_t first_row_at;  // R
};

WorksheetDocument *doc() { return xlw.document; }

int emit_double(int type, double value) {
  xlw_begin();
  xlw_double(value);
  return xlw_emit(type);
}

int settings(WorksheetDocument *d) {
  const int option = d->option_word;
  const int passes = doc_max_passes(d);
  const int row_runs = d->row_height_count;
  // The size of the last height run stands in as the sheet's default height.
  const int row_height = row_runs > 0 ? d->row_heights[row_runs - 1].size : DEFAULT_ROW_HEIGHT;
  return xlw_emit_words(BIFF_REC_CALCMODE, {d->auto_recalc}) &&
         xlw_emit_words(BIFF_REC_CALCCOUNT, {passes}) &&
         xlw_emit_words(BIFF_REC_REFMODE, {d->reference_style}) &&
         xlw_emit_words(BIFF_REC_ITERATION, {passes}) &&
         emit_double(BIFF_REC_DELTA, d->max_change) && xlw_emit_words(BIFF_REC_SAVERECALC, {1}) &&
         xlw_emit_words(BIFF_REC_PRINTHEADERS, {option & 0x2000}) &&
         xlw_emit_words(BIFF_REC_PRINTGRIDLINES, {option & 0x0020}) &&
         xlw_emit_words(BIFF_REC_GRIDSET, {1}) && xlw_emit_words(BIFF_REC_GUTS, {0, 0, 0, 0}) &&
         xlw_emit_words(BIFF_REC_DEFAULTROWHEIGHT, {0, row_height}) &&
         xlw_emit_words(BIFF_REC_COUNTRY, {1, 1}) && xlw_emit_words(BIFF_REC_WSBOOL, {0x04C1});
}

// HORIZONTALPAGEBREAKS (rows) or VERTICALPAGEBREAKS (columns), when the
// document has such breaks.
int page_breaks(const WorksheetDocument *d, bool rows) {
  xlw_begin();
  // Holds the place of the count, which is known only after the loop.
  xlw_u16(0);
  int count = 0;
  for (int i = 0; i < d->manual_break_count; i++) {
    const int at = rows ? d->manual_breaks[i].row : d->manual_breaks[i].column;
    // A break unset on this axis is skipped. The cap is the number of words that fit in a body
    // beside the count; breaks beyond it are dropped.
    if (at == BOUNDS_UNSET || count == (XLW_BODY_MAX - 2) / 2) continue;
    xlw_u16(at + 1);
    count++;
  }
  // Nothing has been emitted yet, so the begun body is simply abandoned; the next xlw_begin starts
  // over.
  if (count == 0) return 1;
  // Bytes 4 and 5 are the first of the body, right behind the header.
  xlw.record[4] = static_cast<uint8_t>(count);
  xlw.record[5] = static_cast<uint8_t>(count >> 8);
  return xlw_emit(rows ? BIFF_REC_HORIZONTALPAGEBREAKS : BIFF_REC_VERTICALPAGEBREAKS);
}

// HEADER or FOOTER: the alignment code and the text of the band's cell.
int band_text(const PageBand &band, int sheet, int type) {
  const int row = band.source[0], column = band.source[2];
  // Starts as an empty text, so an unset band still gets its record, with a length of 0.
  LenString text[PSTR_MAX_LEN + 2] = {0};
  if (row >= 0 && column >= 0) {  // unset is -2
    const char *code = band.alignment == 0 ? "&L" : band.alignment == 1 ? "&R" : "&C";
    text[0] = 2;
    text[1] = static_cast<LenString>(code[0]);
    text[2] = static_cast<LenString>(code[1]);
    cell_lookup(doc(), sheet, row, column);
    // This refers to the shared lookup state, so the text is copied out before any other cell is
    // looked up.
    const CellImage &image = cell_lookup_state.image;
    const int kind = cell_kind(image.state);
    const LenString *cell_text = cell_image_text(&image);
    const char *datum = kind == CELL_DATUM ? image.value.datum : nullptr;
    // text[0] is both the length and the write position. The alignment code already takes two
    // characters, which leaves PSTR_MAX_LEN - 2 for the cell's text.
    for (int i = 1; cell_text != nullptr && i <= cell_text[0] && text[0] < PSTR_MAX_LEN; i++)
      text[++text[0]] = cell_text[i];
    for (; datum != nullptr && *datum != '\0' && text[0] < PSTR_MAX_LEN; datum++)
      text[++text[0]] = static_cast<LenString>(*datum);
  }
  xlw_begin();
  xlw_pstr(text);
  return xlw_emit(type);
}

// The margins in inches; stored as dots at the horizontal resolution.
int margins(const WorksheetDocument *d) {
  const PrintConfig &p = d->print_config;
  // The fallback also keeps the division below from dividing by zero. At 72 dots, a margin of 144
  // becomes 2 inches.
  const double dpi = p.resolution_h > 0 ? p.resolution_h : 72;
  // Each record type with its index in print_config.margins, which are held as top, left, bottom,
  // right.
  static const int order[4][2] = {{BIFF_REC_LEFTMARGIN, 1},
                                  {BIFF_REC_RIGHTMARGIN, 3},
                                  {BIFF_REC_TOPMARGIN, 0},
                                  {BIFF_REC_BOTTOMMARGIN, 2}};
  for (const auto &m : order)
    if (!emit_double(m[0], p.margins[m[1]] / dpi)) return 0;
  return 1;
}

int page_setup(const WorksheetDocument *d, int sheet) {
  const int flags = d->print_config.options;
  if (!page_breaks(d, true) || !page_breaks(d, false) ||
      !band_text(d->header_band, sheet, BIFF_REC_HEADER) ||
      !band_text(d->footer_band, sheet, BIFF_REC_FOOTER) ||
      !xlw_emit_words(BIFF_REC_HCENTER, {flags & 0x02}) ||
      !xlw_emit_words(BIFF_REC_VCENTER, {flags & 0x20}) || !margins(d))
    return 0;
  xlw_begin();
  for (int w : {0, 1, 1, 1, 1, 4, 3672, 98}) xlw_u16(w);
  xlw_double(0.5);
  xlw_double(0.5);
  xlw_u16(0xFFFF);
  return xlw_emit(BIFF_REC_SETUP);
}

int column_widths(const WorksheetDocument *d) {
  const int runs = d->column_width_count;
  const SizeRun *w = d->column_widths;
  const int last_width = runs > 0 ? w[runs - 1].size : 0;
  if (!xlw_emit_words(BIFF_REC_DEFCOLWIDTH, {last_width / 128})) return 0;
  // The first run is read only for where it ends, and the last has already given the default
  // width, so neither gets a COLINFO.
  for (int i = 1; i < runs - 1; i++) {
    // A run starts behind the end of the one before: ends of 2 and 5 make this run columns 3 to 5.
    const int first = w[i - 1].last + 1, last = w[i].last;
    if (last == BOUNDS_UNSET || last == SHEET_LAST_COLUMN || first > XLW_LAST_COLUMN + 1) continue;
    // Sizes count 128 to a character and COLINFO 256, hence the doubling: 1280 is 10 characters
    // and is written as 2560. The 64-bit type keeps a large size from overflowing before it is
    // capped.
    const int64_t width = int64_t{w[i].size} * 2;
    xlw_begin();
    xlw_u16(first);
    xlw_u16(last < XLW_LAST_COLUMN + 1 ? last : XLW_LAST_COLUMN + 1);
    xlw_u16(width > 0xFFFF ? 0xFFFF : static_cast<int>(width));
    xlw_u16(0);
    xlw_u16(0);
    xlw_byte(0);
    if (!xlw_emit(BIFF_REC_COLINFO)) return 0;
  }
  return 1;
}

// ROW records of the rows that have a vector, within the written rows.
int rows(const WorksheetDocument *d, int sheet, const SheetPass &pass) {
  const SheetRecord *record = sheet_record_of(d, sheet);
  if (record == nullptr || record->rows == nullptr) return 1;
  const int last = record->last_row < pass.last_row ? record->last_row : pass.last_row;
  // Moves only forward, since rows are visited in ascending order. With runs ending at -1, 4 and
  // 9, row 6 brings it to 2.
  int run = 1;
  for (int row = 0; row <= last; row++) {
    const RowVector *v = record->rows[row];
    if (v == nullptr || v->first > XLW_LAST_COLUMN) continue;
    while (run < d->row_height_count && d->row_heights[run].last < row) run++;
    // False for rows inside run 0 and for rows behind the last run; both get the default height.
    const bool sized = run < d->row_height_count && d->row_heights[run - 1].last < row;
    const int height = sized ? d->row_heights[run].size : DEFAULT_ROW_HEIGHT;
    // One past the row's last column, held to the columns that are written.
    const int end = v->last < XLW_LAST_COLUMN ? v->last + 1 : XLW_LAST_COLUMN + 1;
    if (!xlw_emit_words(BIFF_REC_ROW, {row, v->first, end, height, 0, 98, 0x0100, 0})) return 0;
  }
  return 1;
}

int data_table(const WorksheetDocument *d) {
  const SheetBounds &r = d->stored_ranges[DATA_TABLE_RANGE];
  const SheetBounds &first = d->stored_ranges[DATA_TABLE_INPUT];
  const SheetBounds &second = d->stored_ranges[DATA_TABLE_SECOND_INPUT];
  // Without a table or its first input there is nothing to write, which counts as success.
  if (first.first_row == BOUNDS_UNSET || r.first_row == BOUNDS_UNSET) return 1;
  const bool two = second.first_row != BOUNDS_UNSET;
  xlw_begin();
  // The written area leaves out the top row and left column of the stored range: rows 2 to 6
  // become 3 to 6.
  xlw_u16(r.first_row + 1);
  xlw_u16(r.last_row);
  xlw_byte(r.first_column + 1);
  xlw_byte(r.last_column);
  xlw_u16(two ? 9 : 1);
  // With two inputs the second one is written first; with one, both places hold the same cell.
  const SheetBounds &lead = two ? second : first;
  xlw_u16(lead.first_row);
  xlw_u16(lead.first_column);
  xlw_u16(first.first_row);
  xlw_u16(first.first_column);
  return xlw_emit(BIFF_REC_TABLE);
}

int window2(const WorksheetDocument *d, int number) {
  const int option = d->option_word;
  // Only the first written sheet gets the 0x0600 bits.
  int flags = 0x0030 | (number == 0 ? 0x0600 : 0);
  if (!cell_text_view_shows(d)) flags |= 0x0001;
  if (!(option & 0x0020)) flags |= 0x0002;
  if (!(option & 0x2000)) flags |= 0x0004;
  const ColorSpec grid = d->line_styles[2].color;
  xlw_begin();
  xlw_u16(flags);
  // A negative first row or column is written as 0.
  xlw_u16(d->view.first_row > 0 ? d->view.first_row : 0);
  xlw_u16(d->view.first_column > 0 ? d->view.first_column : 0);
  xlw_byte(grid.blue);
  xlw_byte(grid.green);
  xlw_byte(grid.red);
  xlw_byte(0);
  return xlw_emit(BIFF_REC_WINDOW2);
}

// Always selects the single cell at row 0, column 0; the document's own selection is not
// consulted.
int selection() {
  xlw_begin();
  xlw_byte(3);
  for (int w : {0, 0, 0, 1, 0, 0}) xlw_u16(w);
  xlw_byte(0);
  xlw_byte(0);
  return xlw_emit(BIFF_REC_SELECTION);
}

// INDEX at Q and, once any cell is written in the export, DBCELL.
int index_and_dbcell(const SheetPass &pass) {
  // The counter runs on through all sheets of the workbook, so an empty sheet behind a filled one
  // still gets a DBCELL.
  const bool cells = xlw.cell_counter > 0;
  // Taken before the INDEX goes in, so it is short by that record's size.
  const int32_t dbcell_at = xlw_tell();
  xlw_begin();
  xlw_u32(0);
  xlw_u16(0);
  xlw_u16(cells ? pass.last_row + 1 : 0);
  xlw_u32(0);
  // The DBCELL's final position: 5000 here, with 30 bytes of BOUNDSHEETs, becomes 5000 + 16 + 4 +
  // 30 = 5050.
  if (cells)
    xlw_u32(
        static_cast<uint32_t>(dbcell_at + INDEX_BYTES + INDEX_OFFSET_BYTES + xlw.boundsheet_bytes));
  if (!xlw_insert(BIFF_REC_INDEX, pass.after_bof) || !cells) return !xlw.failed;
  xlw_begin();
  // Both positions date from before the INDEX was inserted, so their difference still holds.
  xlw_u32(static_cast<uint32_t>(dbcell_at - pass.first_row_at));
  xlw_u16(0);
  return xlw_emit(BIFF_REC_DBCELL);
}

}  // namespace

int xlw_write_sheet(int n) {
  SheetPass pass{n, 0, 0, 0, 0};
  // `n` counts written sheets, while the document's own sheet id comes from xlw.sheet_ids. This
  // call supplies the last row and column that the later steps rely on.
  xlw_enter_sheet(n, &pass.last_row, &pass.last_column);
  WorksheetDocument *d = doc();
  const int sheet = xlw.sheet_ids[n];
  if (!xlw_emit_words(BIFF_REC_BOF, {0x0500, BOF_WORKSHEET, 4915, 1994})) return 0;
  pass.after_bof = xlw_tell();
  // The external references go out ahead of the cells whose formulas use them. DIMENSIONS takes
  // its ends as one past the last row and column.
  if (!settings(d) || !page_setup(d, sheet) || !xlw_write_externs(n, n) || !column_widths(d) ||
      !xlw_emit_words(BIFF_REC_DIMENSIONS, {0, pass.last_row + 1, 0, pass.last_column + 1, 0}))
    return 0;
  pass.first_row_at = xlw_tell();
  if (!rows(d, sheet, pass) || !xlw_write_cells(n) || !index_and_dbcell(pass)) return 0;
  return data_table(d) && window2(d, n) && selection();
}
