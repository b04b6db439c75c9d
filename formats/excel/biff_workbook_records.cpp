// The records of the BIFF5/8 loop that set the document's settings:
// recalculation, protection, margins, the data table, default sizes,
// page header and footer texts, page breaks, size runs, and the tables of
// XFs, the palette and the Normal style that cells are resolved through.
#include <algorithm>
#include <cstring>

#include "data/messages.h"
#include "docfile/ui_default_values.h"
#include "formats/excel/biff_loop_impl.h"
#include "formats/excel/biff_records.h"
#include "formula/recalc.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "sheet/data_table_ranges.h"
#include "sheet/document.h"
#include "sheet/format_table.h"

namespace {

const uint8_t *body(ExcelReader *r) { return r->state.buffer; }
uint16_t word_at(ExcelReader *r, int offset) { return le_get_u16(body(r) + offset); }

double double_at(ExcelReader *r, int offset) {
  const uint64_t bits = le_get_u64(body(r) + offset);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

int fail(int error) {
  report_error(error);
  return 0;
}

}  // namespace

int biff_workbook_setting_record(ExcelReader *r) {
  WorksheetDocument *document = r->document;
  switch (r->state.record_type) {
    case BIFF_REC_CALCCOUNT:
      doc_max_passes(document) = static_cast<int16_t>(word_at(r, 0));
      return 1;
    case BIFF_REC_CALCMODE:
      document->auto_recalc = word_at(r, 0) != 0;
      return 1;
    case BIFF_REC_REFMODE:
      document->reference_style = body(r)[0] != 0 ? REF_STYLE_A1 : REF_STYLE_R1C1;
      return 1;
    case BIFF_REC_DELTA:
      document->max_change = double_at(r, 0);
      document->test_row = document->test_column = RECALC_NO_TEST_ROW;
      return 1;
    case BIFF_REC_ITERATION:
      if (word_at(r, 0) == 0) doc_max_passes(document) = 0;
      return 1;
    case BIFF_REC_PROTECT:
      if (r->state.bof_subtype == 0x0010 && word_at(r, 0) != 0) document->protection = 1;
      return 1;
    case BIFF_REC_PASSWORD:
      if (word_at(r, 0) == 0) return 1;
      if (document->protection != 0) return fail(ERR_EXCEL_PROTECTED_PASSWORD);
      if (r->loop->window_protect != 0) return fail(ERR_EXCEL_WINDOWS_PASSWORD);
      return 1;
    case BIFF_REC_WINDOWPROTECT:
      r->loop->window_protect = word_at(r, 0) != 0;
      return 1;
    case BIFF_REC_DATEMODE:
      r->loop->date1904 = word_at(r, 0) != 0;
      return 1;
    case BIFF_REC_FILEPASS:  // encrypted workbooks are not read
      return fail(ERR_EXCEL_ENCRYPTED);
    case BIFF_REC_IXFE:
      r->state.biff2_xf = word_at(r, 0);
      return 1;
    default:
      return 1;
  }
}

int biff_margin_record(ExcelReader *r) {
  // Inches into the print configuration's points.
  constexpr double kPointsPerInch = 72.0;
  static constexpr int kSlot[] = {1, 3, 0, 2};  // left, right, top, bottom
  const double points = double_at(r, 0) * kPointsPerInch;
  if (!(points >= 0 && points <= INT32_MAX)) return 1;
  r->document->print_config.margins[kSlot[r->state.record_type - 0x0026]] =
      static_cast<int32_t>(points);
  return 1;
}

int biff_table_record(ExcelReader *r) {
  WorksheetDocument *document = r->document;
  const bool two_inputs = r->state.record_type == BIFF_REC_TABLE2_V2;
  if (!two_inputs && body(r)[7] != 0) return 1;
  auto cell = [](int row, int column) {
    return SheetBounds{static_cast<int16_t>(row), static_cast<int16_t>(row),
                       static_cast<int16_t>(column), static_cast<int16_t>(column)};
  };
  auto index = [](int v) { return static_cast<int16_t>(std::min(v, SHEET_LAST_ROW)); };
  SheetBounds &range = document->stored_ranges[DATA_TABLE_RANGE];
  // The range takes in the row and column of inputs above and left of
  // the file's result cells.
  range.first_row = static_cast<int16_t>(std::max(index(word_at(r, 0)) - 1, 0));
  range.last_row = index(word_at(r, 2));
  range.first_column = static_cast<int16_t>(std::max(body(r)[4] - 1, 0));
  range.last_column = body(r)[5];
  const int input = two_inputs ? 12 : 8;
  document->stored_ranges[DATA_TABLE_INPUT] =
      cell(index(word_at(r, input)), index(word_at(r, input + 2)));
  document->stored_ranges[DATA_TABLE_SECOND_INPUT] =
      two_inputs ? cell(index(word_at(r, 8)), index(word_at(r, 10)))
                 : cell(BOUNDS_UNSET, BOUNDS_UNSET);
  return 1;
}

int biff_default_size_record(ExcelReader *r) {
  WorksheetDocument *document = r->document;
  // The second run of a size list is the default one.
  if (r->state.record_type == BIFF_REC_DEFCOLWIDTH) {
    if (document->column_width_count >= 2) document->column_widths[1].size = word_at(r, 0) * 128;
  } else if (document->row_height_count >= 2) {
    document->row_heights[1].size = word_at(r, 2);
  }
  return 1;
}

int biff_header_footer_record(ExcelReader *r) {
  if (r->state.bof_subtype != 0x0010 || biff_body_length(r) == 0) return 1;
  LenString text[PSTR_MAX_LEN + 1];
  if (biff_is_biff8(r)) {
    biff_unicode_text(body(r), biff_body_length(r), 2, text);
  } else {
    const int count = std::min<int>(body(r)[0], biff_body_length(r) - 1);
    text[0] = static_cast<LenString>(count);
    std::memcpy(text + 1, body(r) + 1, static_cast<size_t>(count));
  }
  LenString *copy = pstr_dup(text);
  if (copy == nullptr) return 0;
  LenString **slot =
      r->state.record_type == BIFF_REC_HEADER ? &r->run->page_header : &r->run->page_footer;
  mem_free_and_null(slot);
  *slot = copy;
  return 1;
}

int biff_page_breaks_record(ExcelReader *r) {
  const uint16_t type = static_cast<uint16_t>(r->state.record_type);
  int32_t size = 0;
  uint8_t *joined = biff_join_continue(r, &size);
  if (joined == nullptr) return 0;
  // Each break is a 16-bit index (BIFF5) or an index and a span (BIFF8);
  // the count is held to what the record brings.
  const int entry = biff_is_biff8(r) ? 6 : 2;
  const int held = size >= 2 ? (size - 2) / entry : 0;
  const uint16_t count =
      static_cast<uint16_t>(std::min<int>(size >= 2 ? le_get_u16(joined) : 0, held));
  const int ok = biff_store_page_breaks(r, count, joined + 2, type);
  mem_free_and_null(&joined);
  return ok;
}

int biff_size_run_record(ExcelReader *r) {
  return biff_store_size_run(r, body(r), r->state.record_type == BIFF_REC_COLWIDTH ? 1 : 0);
}

int biff_xf_record(ExcelReader *r) {
  BiffImportState &s = r->state;
  // Room for the pointers grows in doublings.
  const uint16_t count = s.xf_count;
  if (count == UINT16_MAX) return 1;
  if (count == 0 || (count >= 16 && (count & (count - 1)) == 0)) {
    const size_t old_room = count == 0 ? 0 : count;
    const size_t room = count == 0 ? 16 : size_t{count} * 2;
    if (!mem_resize(&s.xfs, old_room * sizeof(uint8_t *), room * sizeof(uint8_t *))) return 0;
  }
  // A short XF is zero-filled to the full BIFF8 size, so resolution never
  // reads past the copy.
  constexpr int kFullXf = 20 + 4;
  const int length = s.read_length;
  auto *copy =
      static_cast<uint8_t *>(mem_alloc_zero(static_cast<size_t>(std::max(length, kFullXf))));
  if (copy == nullptr) return 0;
  std::memcpy(copy, s.buffer, static_cast<size_t>(length));
  s.xfs[s.xf_count++] = copy;
  return 1;
}

int biff_formatcount_record(ExcelReader *r) {
  r->state.format_count_value = body(r)[0];
  return 1;
}

int biff_fontcolor_record(ExcelReader *r) {
  WorksheetDocument *document = r->document;
  const BiffImportState &s = r->state;
  if (s.font_style_count == 0 || s.font_styles[s.font_style_count - 1] >= document->format_count)
    return 1;
  // BIFF colours 0-7 name the eight colours the program starts with;
  // others the first.
  static constexpr int kFixed[] = {UI_BLACK, UI_WHITE,  UI_RED,     UI_GREEN,
                                   UI_BLUE,  UI_YELLOW, UI_MAGENTA, UI_CYAN};
  const int index = body(r)[0] <= 7 ? body(r)[0] : 0;
  document->formats[s.font_styles[s.font_style_count - 1]].text_color =
      color_spec_word(ui_named_colors[kFixed[index]]);
  return 1;
}

int biff_style_record(ExcelReader *r) {
  const uint16_t word = word_at(r, 0);
  // Only the built-in Normal style (number 0) is taken.
  if ((word & 0x8000) == 0 || biff_body_length(r) < 3 || body(r)[2] != 0) return 1;
  const uint16_t xf = word & 0x0FFF;
  if (xf >= r->state.xf_count) return 1;
  const uint8_t *record = r->state.xfs[xf];
  const uint16_t colors = le_get_u16(record + (biff_is_biff8(r) ? 18 : 8));
  uint32_t rgb = 0;
  WorksheetDocument *document = r->document;
  if (!biff_palette_color(r, colors & 0x7F, &rgb) || document->format_count == 0) return 1;
  uint32_t &background = document->formats[0].background_color;
  background = (background & 0xFF000000u) | rgb;
  return 1;
}

int biff_palette_record(ExcelReader *r) {
  // Entries 1 .. count take the colours in order, as far as the record
  // holds them.
  const int count = std::min({static_cast<int>(word_at(r, 0)), 56, (biff_body_length(r) - 2) / 4});
  for (int i = 0; i < count; i++) {
    uint8_t *entry = r->state.palette.colors[i + 1];
    std::memcpy(entry, body(r) + 2 + 4 * i, 3);
    entry[3] = 0;
  }
  return 1;
}

void biff_free_format_tables(ExcelReader *r) {
  BiffImportState &s = r->state;
  for (int i = 0; i < s.xf_count; i++) mem_free_and_null(&s.xfs[i]);
  mem_free_and_null(&s.xfs);
  s.xf_count = 0;
  for (int i = 0; i < s.format_count; i++) mem_free_and_null(&s.formats[i].text);
  mem_free_and_null(&s.formats);
  s.format_count = 0;
  s.format_count_value = 0;
}
