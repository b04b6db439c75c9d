// The BIFF5/8 record loop: every record of the workbook stream is read
// once, filtered by the substream it belongs to and handed to its step
// through one table; the end of the import stores what the steps left
// (page header and footer texts, names that stay text) and recalculates
// the document once.
#include <array>
#include <iterator>

#include "data/messages.h"
#include "formats/excel/biff_loop_impl.h"
#include "formats/excel/biff_records.h"
#include "formula/dependencies.h"
#include "formula/recalc.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/precondition.h"
#include "foundation/stream.h"
#include "sheet/document.h"

namespace {

struct RecordStep {
  uint16_t type;
  uint8_t min_length = 0;  // shorter bodies are dropped
  uint8_t biff8_only = 0;
  int (*step)(ExcelReader *) = nullptr;
};

int cell_step(ExcelReader *r) { return biff_cell_record(r); }

// Every record type the loop takes; any other is dropped. Records the
// steps of cells and names take check their own lengths (no min_length).
constexpr RecordStep kSteps[] = {
    {.type = BIFF_REC_INTEGER, .step = cell_step},
    {.type = BIFF_REC_FORMULA, .step = cell_step},
    {.type = BIFF_REC_STRING2, .step = biff_string_record},
    {.type = BIFF_REC_STRING, .step = biff_string_record},
    {.type = BIFF_REC_EOF, .step = biff_eof_record},
    {.type = BIFF_REC_CALCCOUNT, .min_length = 2, .step = biff_workbook_setting_record},
    {.type = BIFF_REC_CALCMODE, .min_length = 2, .step = biff_workbook_setting_record},
    {.type = BIFF_REC_REFMODE, .min_length = 1, .step = biff_workbook_setting_record},
    {.type = BIFF_REC_DELTA, .min_length = 8, .step = biff_workbook_setting_record},
    {.type = BIFF_REC_ITERATION, .min_length = 2, .step = biff_workbook_setting_record},
    {.type = BIFF_REC_PROTECT, .min_length = 2, .step = biff_workbook_setting_record},
    {.type = BIFF_REC_PASSWORD, .min_length = 2, .step = biff_workbook_setting_record},
    {.type = BIFF_REC_HEADER, .step = biff_header_footer_record},
    {.type = BIFF_REC_FOOTER, .step = biff_header_footer_record},
    {.type = BIFF_REC_EXTERNCOUNT, .step = biff_externcount_record},
    {.type = BIFF_REC_EXTERNSHEET, .step = biff_externsheet_record},
    {.type = BIFF_REC_NAME, .step = biff_name_record},
    {.type = BIFF_REC_WINDOWPROTECT, .min_length = 2, .step = biff_workbook_setting_record},
    {.type = BIFF_REC_VERTICALPAGEBREAKS, .min_length = 2, .step = biff_page_breaks_record},
    {.type = BIFF_REC_HORIZONTALPAGEBREAKS, .min_length = 2, .step = biff_page_breaks_record},
    {.type = BIFF_REC_FORMATCOUNT, .min_length = 1, .step = biff_formatcount_record},
    {.type = BIFF_REC_ARRAY, .step = biff_array_record},
    {.type = BIFF_REC_DATEMODE, .min_length = 2, .step = biff_workbook_setting_record},
    {.type = BIFF_REC_EXTERNNAME2, .step = biff_externname_record},
    {.type = BIFF_REC_EXTERNNAME, .step = biff_externname_record},
    {.type = BIFF_REC_COLWIDTH, .min_length = 4, .step = biff_size_run_record},
    {.type = BIFF_REC_LEFTMARGIN, .min_length = 8, .step = biff_margin_record},
    {.type = BIFF_REC_RIGHTMARGIN, .min_length = 8, .step = biff_margin_record},
    {.type = BIFF_REC_TOPMARGIN, .min_length = 8, .step = biff_margin_record},
    {.type = BIFF_REC_BOTTOMMARGIN, .min_length = 8, .step = biff_margin_record},
    {.type = BIFF_REC_FILEPASS, .step = biff_workbook_setting_record},
    {.type = BIFF_REC_FONT, .step = biff_font_record},
    {.type = BIFF_REC_TABLE1_V2, .min_length = 12, .step = biff_table_record},
    {.type = BIFF_REC_TABLE2_V2, .min_length = 16, .step = biff_table_record},
    {.type = BIFF_REC_WINDOW1, .min_length = 12, .step = biff_window1_record},
    {.type = BIFF_REC_XF3, .step = biff_xf_record},
    {.type = BIFF_REC_XF, .step = biff_xf_record},
    {.type = BIFF_REC_IXFE, .min_length = 2, .step = biff_workbook_setting_record},
    {.type = BIFF_REC_FONTCOLOR, .min_length = 1, .step = biff_fontcolor_record},
    {.type = BIFF_REC_DEFCOLWIDTH, .min_length = 2, .step = biff_default_size_record},
    {.type = BIFF_REC_OBJ, .step = biff_drop_record},
    {.type = BIFF_REC_COLINFO, .step = biff_colinfo_record},
    {.type = BIFF_REC_BOUNDSHEET, .min_length = 8, .step = biff_boundsheet_record},
    {.type = BIFF_REC_PALETTE, .min_length = 2, .step = biff_palette_record},
    {.type = BIFF_REC_MULRK, .step = cell_step},
    {.type = BIFF_REC_MULBLANK, .step = cell_step},
    {.type = BIFF_REC_SST, .step = biff_sst_record},
    {.type = BIFF_REC_LABELSST, .step = cell_step},
    {.type = BIFF_REC_SUPBOOK, .biff8_only = 1, .step = biff_supbook_record},
    {.type = BIFF_REC_DIMENSIONS, .min_length = 8, .step = biff_dimensions_record},
    {.type = BIFF_REC_BLANK, .step = cell_step},
    {.type = BIFF_REC_NUMBER, .step = cell_step},
    {.type = BIFF_REC_LABEL, .step = cell_step},
    {.type = BIFF_REC_BOOLERR, .step = cell_step},
    {.type = BIFF_REC_ROW, .min_length = 16, .step = biff_size_run_record},
    {.type = BIFF_REC_DEFAULTROWHEIGHT, .min_length = 4, .step = biff_default_size_record},
    {.type = BIFF_REC_WINDOW2, .min_length = 10, .step = biff_window2_record},
    {.type = BIFF_REC_RK, .step = cell_step},
    {.type = BIFF_REC_STYLE, .min_length = 2, .step = biff_style_record},
    {.type = BIFF_REC_FORMAT, .step = biff_format_record},
    {.type = BIFF_REC_BOF, .min_length = 4, .step = biff_bof_record},
    {.type = BIFF_REC_CHART, .step = biff_chart_record},
};

// The row of each record type, looked up once per record: 0 none, else
// the row's index + 1.
constexpr uint16_t kTypeLimit = BIFF_REC_CHART + 1;
constexpr auto kStepIndex = [] {
  std::array<uint8_t, kTypeLimit> index{};
  for (size_t i = 0; i < std::size(kSteps); i++)
    index[kSteps[i].type] = static_cast<uint8_t>(i + 1);
  return index;
}();

const RecordStep *step_of(ExcelReader *r, uint16_t type) {
  if (type >= kTypeLimit || kStepIndex[type] == 0) return nullptr;
  const RecordStep &row = kSteps[kStepIndex[type] - 1];
  return row.biff8_only && !biff_is_biff8(r) ? nullptr : &row;
}

// Step 5 of the loop: only the records of worksheets (and of the
// workbook's globals) are read.
bool record_wanted(ExcelReader *r) {
  const uint32_t type = r->state.record_type;
  if (type == BIFF_REC_BOF || type == BIFF_REC_EOF) return true;
  const uint16_t subtype = r->state.bof_subtype;
  if (subtype != BIFF_SUBTYPE_WORKSHEET && subtype != BIFF_SUBTYPE_GLOBALS &&
      subtype != BIFF_SUBTYPE_CHART)
    return false;
  const uint32_t counter = r->state.sheet_counter;
  if (counter >= 1 && counter <= BIFF_SHEETS_MAX && (r->run->sheets[counter - 1].type & 0x0F) != 0)
    return false;
  return r->run->depth <= 1 && !r->run->no_sheet;
}

// Steps 2 to 7 until the last sheet's EOF or the end of the stream. 1 at
// a normal end.
int run_records(ExcelReader *r) {
  for (;;) {
    r->run->previous_type = r->state.record_type;
    const int status = biff_read_record(r, 1);
    if (status == IO_END && r->state.record_type == BIFF_REC_EOF) return 1;
    // A workbook stream ends with an EOF record.
    if (status == IO_END)
      report_damaged_input(ERR_FILE_DAMAGED, r->state.record_type, stream_tell(r->stream));
    if (status != IO_OK) return 0;
    if (!record_wanted(r)) continue;
    const RecordStep *step = step_of(r, static_cast<uint16_t>(r->state.record_type));
    if (step == nullptr || r->state.read_length - 4 < step->min_length) continue;
    if (!step->step(r)) return 0;
    if (r->run->finished) return 1;
  }
}

void clear_run(ExcelReader *r, int *selected_sheet) {
  r->run->depth = 1;  // the first BOF is open
  r->run->selected_sheet = selected_sheet;
  r->loop->dim_last_row = r->loop->dim_last_column = -1;
  r->loop->last_cell_row = -2;
  r->loop->sheet = static_cast<int>(r->state.sheet_counter) - 1;
}

void free_run(ExcelReader *r) {
  biff_free_name_tables(r);
  biff_cells_free(r);
  biff_free_format_tables(r);
  for (BiffSheetEntry &e : r->run->sheets) mem_free_and_null(&e.name);
  mem_free_and_null(&r->run->page_header);
  mem_free_and_null(&r->run->page_footer);
  r->run->boundsheet_count = 0;
}

}  // namespace

int biff_end_of_import(ExcelReader *r);  // biff_import_end.cpp

bool biff_loop_takes(ExcelReader *r, uint16_t type) { return step_of(r, type) != nullptr; }

int biff_drop_record(ExcelReader *) { return 1; }

int16_t read_biff_compound(ExcelReader *r, int, int *selected_sheet) {
  // The entry has read the BOF into the buffer of the reader it made.
  PRECONDITION(r != nullptr && r->document != nullptr && r->stream != nullptr, 0);
  PRECONDITION(r->state.buffer != nullptr && r->state.read_length >= 4, 0);
  BiffCompoundRun run{};
  BiffLoopState loop{};
  r->run = &run;
  r->loop = &loop;
  clear_run(r, selected_sheet);
  // Dependencies are registered once, by the rebuild at the end, not
  // formula by formula while cells are stored.
  WorksheetDocument *document = r->document;
  doc_deps_state(document) = DEPS_REBUILD;
  int ok = run_records(r) && biff_end_of_import(r);
  free_run(r);
  r->run = nullptr;
  r->loop = nullptr;
  return ok ? 1 : 0;
}
