// The records of the BIFF5/8 loop that set the document's settings:
// recalculation, protection, margins, the data table, default sizes,
// page header and footer texts, page breaks, size runs, and the tables of
// XFs, the palette and the Normal style that cells are resolved through.
#include <algorithm>
#include <cstring>

#include "data/messages.h"
#include "formats/excel/biff_loop_impl.h"
#include "formats/excel/biff_records.h"
#include "formula/recalc.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "script/format_table.h"
#include "sheet/document.h"
#include "sheetwin/data_table.h"
#include "shell/display_facts.h"

namespace {

const uint8_t *body() { return biff_state.buffer; }
uint16_t word_at(int offset) { return le_get_u16(body() + offset); }

double double_at(int offset) {
  const uint64_t bits = le_get_u64(body() + offset);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

int fail(int error) {
  report_error(error);
  return 0;
}

}  // namespace

int biff_workbook_setting_record() {
  WorksheetDocument *document = biff_document();
  switch (biff_state.record_type) {
    case BIFF_REC_CALCCOUNT:
      doc_max_passes(document) = static_cast<int16_t>(word_at(0));
      return 1;
    case BIFF_REC_CALCMODE:
      document->auto_recalc = word_at(0) != 0;
      return 1;
    case BIFF_REC_REFMODE:
      document->reference_style = body()[0] != 0 ? REF_STYLE_A1 : REF_STYLE_R1C1;
      return 1;
    case BIFF_REC_DELTA:
      document->max_change = double_at(0);
      document->test_row = document->test_column = RECALC_NO_TEST_ROW;
      return 1;
    case BIFF_REC_ITERATION:
      if (word_at(0) == 0) doc_max_passes(document) = 0;
      return 1;
    case BIFF_REC_PROTECT:
      if (biff_state.bof_subtype == 0x0010 && word_at(0) != 0) document->protection = 1;
      return 1;
    case BIFF_REC_PASSWORD:
      if (word_at(0) == 0) return 1;
      if (document->protection != 0) return fail(ERR_EXCEL_PROTECTED_PASSWORD);
      if (biff_loop.window_protect != 0) return fail(ERR_EXCEL_WINDOWS_PASSWORD);
      return 1;
    case BIFF_REC_WINDOWPROTECT:
      biff_loop.window_protect = word_at(0) != 0;
      return 1;
    case BIFF_REC_DATEMODE:
      biff_loop.date1904 = word_at(0) != 0;
      return 1;
    case BIFF_REC_FILEPASS:  // encrypted workbooks are not read
      return fail(ERR_EXCEL_ENCRYPTED);
    case BIFF_REC_IXFE:
      biff_state.biff2_xf = word_at(0);
      return 1;
    default:
      return 1;
  }
}

int biff_margin_record() {
  // Inches into the print configuration's points.
  constexpr double kPointsPerInch = 72.0;
  static constexpr int kSlot[] = {1, 3, 0, 2};  // left, right, top, bottom
  const double points = double_at(0) * kPointsPerInch;
  if (!(points >= 0 && points <= INT32_MAX)) return 1;
  biff_document()->print_config.margins[kSlot[biff_state.record_type - 0x0026]] =
      static_cast<int32_t>(points);
  return 1;
}

int biff_table_record() {
  WorksheetDocument *document = biff_document();
  const bool two_inputs = biff_state.record_type == BIFF_REC_TABLE2_V2;
  if (!two_inputs && body()[7] != 0) return 1;
  auto cell = [](int row, int column) {
    return SheetBounds{static_cast<int16_t>(row), static_cast<int16_t>(row),
                       static_cast<int16_t>(column), static_cast<int16_t>(column)};
  };
  auto index = [](int v) { return static_cast<int16_t>(std::min(v, SHEET_LAST_ROW)); };
  SheetBounds &range = document->stored_ranges[DATA_TABLE_RANGE];
  // The range takes in the row and column of inputs above and left of
  // the file's result cells.
  range.first_row = static_cast<int16_t>(std::max(index(word_at(0)) - 1, 0));
  range.last_row = index(word_at(2));
  range.first_column = static_cast<int16_t>(std::max(body()[4] - 1, 0));
  range.last_column = body()[5];
  const int input = two_inputs ? 12 : 8;
  document->stored_ranges[DATA_TABLE_INPUT] =
      cell(index(word_at(input)), index(word_at(input + 2)));
  document->stored_ranges[DATA_TABLE_SECOND_INPUT] =
      two_inputs ? cell(index(word_at(8)), index(word_at(10))) : cell(BOUNDS_UNSET, BOUNDS_UNSET);
  return 1;
}

int biff_default_size_record() {
  WorksheetDocument *document = biff_document();
  // The second run of a size list is the default one.
  if (biff_state.record_type == BIFF_REC_DEFCOLWIDTH) {
    if (document->column_width_count >= 2) document->column_widths[1].size = word_at(0) * 128;
  } else if (document->row_height_count >= 2) {
    document->row_heights[1].size = word_at(2);
  }
  return 1;
}

int biff_header_footer_record() {
  if (biff_state.bof_subtype != 0x0010 || biff_body_length() == 0) return 1;
  LenString text[PSTR_MAX_LEN + 1];
  if (biff_is_biff8()) {
    biff_unicode_text(body(), biff_body_length(), 2, text);
  } else {
    const int count = std::min<int>(body()[0], biff_body_length() - 1);
    text[0] = static_cast<LenString>(count);
    std::memcpy(text + 1, body() + 1, static_cast<size_t>(count));
  }
  LenString *copy = pstr_dup(text);
  if (copy == nullptr) return 0;
  LenString **slot =
      biff_state.record_type == BIFF_REC_HEADER ? &biff_run.page_header : &biff_run.page_footer;
  mem_free_and_null(slot);
  *slot = copy;
  return 1;
}

int biff_page_breaks_record() {
  const uint16_t type = static_cast<uint16_t>(biff_state.record_type);
  int32_t size = 0;
  uint8_t *joined = biff_join_continue(&size);
  if (joined == nullptr) return 0;
  // Each break is a 16-bit index (BIFF5) or an index and a span (BIFF8);
  // the count is held to what the record brings.
  const int entry = biff_is_biff8() ? 6 : 2;
  const int held = size >= 2 ? (size - 2) / entry : 0;
  const uint16_t count =
      static_cast<uint16_t>(std::min<int>(size >= 2 ? le_get_u16(joined) : 0, held));
  const int ok = biff_store_page_breaks(count, joined + 2, type);
  mem_free_and_null(&joined);
  return ok;
}

int biff_size_run_record() {
  return biff_store_size_run(body(), biff_state.record_type == BIFF_REC_COLWIDTH ? 1 : 0);
}

int biff_xf_record() {
  BiffImportState &s = biff_state;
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

int biff_formatcount_record() {
  biff_state.format_count_value = body()[0];
  return 1;
}

int biff_fontcolor_record() {
  WorksheetDocument *document = biff_document();
  const BiffImportState &s = biff_state;
  if (s.font_style_count == 0 || s.font_styles[s.font_style_count - 1] >= document->format_count)
    return 1;
  // BIFF colours 0-7 name the eight colours the program starts with;
  // others the first.
  static constexpr int kFixed[] = {UI_BLACK, UI_WHITE,  UI_RED,     UI_GREEN,
                                   UI_BLUE,  UI_YELLOW, UI_MAGENTA, UI_CYAN};
  const int index = body()[0] <= 7 ? body()[0] : 0;
  document->formats[s.font_styles[s.font_style_count - 1]].text_color =
      color_spec_word(ui_named_colors[kFixed[index]]);
  return 1;
}

int biff_style_record() {
  const uint16_t word = word_at(0);
  // Only the built-in Normal style (number 0) is taken.
  if ((word & 0x8000) == 0 || biff_body_length() < 3 || body()[2] != 0) return 1;
  const uint16_t xf = word & 0x0FFF;
  if (xf >= biff_state.xf_count) return 1;
  const uint8_t *record = biff_state.xfs[xf];
  const uint16_t colors = le_get_u16(record + (biff_is_biff8() ? 18 : 8));
  uint32_t rgb = 0;
  WorksheetDocument *document = biff_document();
  if (!biff_palette_color(colors & 0x7F, &rgb) || document->format_count == 0) return 1;
  uint32_t &background = document->formats[0].background_color;
  background = (background & 0xFF000000u) | rgb;
  return 1;
}

int biff_palette_record() {
  // Entries 1 .. count take the colours in order, as far as the record
  // holds them.
  const int count = std::min({static_cast<int>(word_at(0)), 56, (biff_body_length() - 2) / 4});
  for (int i = 0; i < count; i++) {
    uint8_t *entry = biff_state.palette.colors[i + 1];
    std::memcpy(entry, body() + 2 + 4 * i, 3);
    entry[3] = 0;
  }
  return 1;
}

void biff_free_format_tables() {
  BiffImportState &s = biff_state;
  for (int i = 0; i < s.xf_count; i++) mem_free_and_null(&s.xfs[i]);
  mem_free_and_null(&s.xfs);
  s.xf_count = 0;
  for (int i = 0; i < s.format_count; i++) mem_free_and_null(&s.formats[i].text);
  mem_free_and_null(&s.formats);
  s.format_count = 0;
  s.format_count_value = 0;
}
