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
#include "foundation/stream.h"
#include "sheet/document.h"

BiffImportState biff_state;
BiffLoopState biff_loop;
BiffCompoundRun biff_run;

namespace {

struct RecordStep {
  uint16_t type;
  uint8_t min_length;  // shorter bodies are dropped
  uint8_t biff8_only;
  int (*step)();
};

int cell_step() { return biff_cell_record(); }

// Every record type the loop takes; any other is dropped. Records the
// steps of cells and names take check their own lengths.
constexpr RecordStep kSteps[] = {
    {0x0002, 0, 0, cell_step},                     // INTEGER
    {0x0006, 0, 0, cell_step},                     // FORMULA
    {0x0007, 0, 0, biff_string_record},            // STRING (BIFF2 numbering)
    {0x0207, 0, 0, biff_string_record},            // STRING
    {BIFF_EOF, 0, 0, biff_eof_record},             // EOF
    {0x000C, 2, 0, biff_workbook_setting_record},  // CALCCOUNT
    {0x000D, 2, 0, biff_workbook_setting_record},  // CALCMODE
    {0x000F, 1, 0, biff_workbook_setting_record},  // REFMODE
    {0x0010, 8, 0, biff_workbook_setting_record},  // DELTA
    {0x0011, 2, 0, biff_workbook_setting_record},  // ITERATION
    {0x0012, 2, 0, biff_workbook_setting_record},  // PROTECT
    {0x0013, 2, 0, biff_workbook_setting_record},  // PASSWORD
    {0x0014, 0, 0, biff_header_footer_record},     // HEADER
    {0x0015, 0, 0, biff_header_footer_record},     // FOOTER
    {0x0016, 0, 0, biff_externcount_record},       // EXTERNCOUNT
    {0x0017, 0, 0, biff_externsheet_record},       // EXTERNSHEET
    {BIFF_NAME, 0, 0, biff_name_record},           // NAME
    {0x0019, 2, 0, biff_workbook_setting_record},  // WINDOWPROTECT
    {0x001A, 2, 0, biff_page_breaks_record},       // VERTICALPAGEBREAKS
    {0x001B, 2, 0, biff_page_breaks_record},       // HORIZONTALPAGEBREAKS
    {0x001F, 1, 0, biff_formatcount_record},       // FORMATCOUNT
    {0x0221, 0, 0, biff_array_record},             // ARRAY
    {0x0022, 2, 0, biff_workbook_setting_record},  // DATEMODE
    {0x0023, 0, 0, biff_externname_record},        // EXTERNNAME
    {0x0223, 0, 0, biff_externname_record},        // EXTERNNAME
    {0x0024, 4, 0, biff_size_run_record},          // COLWIDTH
    {0x0026, 8, 0, biff_margin_record},            // LEFTMARGIN
    {0x0027, 8, 0, biff_margin_record},            // RIGHTMARGIN
    {0x0028, 8, 0, biff_margin_record},            // TOPMARGIN
    {0x0029, 8, 0, biff_margin_record},            // BOTTOMMARGIN
    {0x002F, 0, 0, biff_workbook_setting_record},  // FILEPASS
    {0x0031, 0, 0, biff_font_record},              // FONT
    {0x0036, 12, 0, biff_table_record},            // TABLE, one input
    {0x0037, 16, 0, biff_table_record},            // TABLE, two inputs
    {0x003D, 12, 0, biff_window1_record},          // WINDOW1
    {0x0043, 0, 0, biff_xf_record},                // XF
    {0x00E0, 0, 0, biff_xf_record},                // XF
    {0x0044, 2, 0, biff_workbook_setting_record},  // IXFE
    {0x0045, 1, 0, biff_fontcolor_record},         // FONTCOLOR
    {0x0055, 2, 0, biff_default_size_record},      // DEFCOLWIDTH
    {0x005D, 0, 0, biff_drop_record},              // OBJ
    {0x007D, 0, 0, biff_colinfo_record},           // COLINFO
    {0x0085, 8, 0, biff_boundsheet_record},        // BOUNDSHEET
    {0x0092, 2, 0, biff_palette_record},           // PALETTE
    {0x00BD, 0, 0, cell_step},                     // MULRK
    {0x00BE, 0, 0, cell_step},                     // MULBLANK
    {0x00FC, 0, 0, biff_sst_record},               // SST
    {0x00FD, 0, 0, cell_step},                     // LABELSST
    {0x01AE, 0, 1, biff_supbook_record},           // SUPBOOK
    {0x0200, 8, 0, biff_dimensions_record},        // DIMENSIONS
    {0x0201, 0, 0, cell_step},                     // BLANK
    {0x0203, 0, 0, cell_step},                     // NUMBER
    {0x0204, 0, 0, cell_step},                     // LABEL
    {0x0205, 0, 0, cell_step},                     // BOOLERR
    {0x0208, 16, 0, biff_size_run_record},         // ROW
    {0x0225, 4, 0, biff_default_size_record},      // DEFAULTROWHEIGHT
    {0x023E, 10, 0, biff_window2_record},          // WINDOW2
    {0x027E, 0, 0, cell_step},                     // RK
    {0x0293, 2, 0, biff_style_record},             // STYLE
    {0x041E, 0, 0, biff_format_record},            // FORMAT
    {BIFF_BOF5, 4, 0, biff_bof_record},            // BOF
    {0x1002, 0, 0, biff_chart_record},             // CHART
};

// The row of each record type, looked up once per record: 0 none, else
// the row's index + 1.
constexpr uint16_t kTypeLimit = 0x1003;
constexpr auto kStepIndex = [] {
  std::array<uint8_t, kTypeLimit> index{};
  for (size_t i = 0; i < std::size(kSteps); i++)
    index[kSteps[i].type] = static_cast<uint8_t>(i + 1);
  return index;
}();

const RecordStep *step_of(uint16_t type) {
  if (type >= kTypeLimit || kStepIndex[type] == 0) return nullptr;
  const RecordStep &r = kSteps[kStepIndex[type] - 1];
  return r.biff8_only && !biff_is_biff8() ? nullptr : &r;
}

// Step 5 of the loop: only the records of worksheets (and of the
// workbook's globals) are read.
bool record_wanted() {
  const uint32_t type = biff_state.record_type;
  if (type == BIFF_BOF5 || type == BIFF_EOF) return true;
  const uint16_t subtype = biff_state.bof_subtype;
  if (subtype != BIFF_SUBTYPE_WORKSHEET && subtype != BIFF_SUBTYPE_GLOBALS &&
      subtype != BIFF_SUBTYPE_CHART)
    return false;
  const uint32_t counter = biff_state.sheet_counter;
  if (counter >= 1 && counter <= BIFF_SHEETS_MAX && (biff_run.sheets[counter - 1].type & 0x0F) != 0)
    return false;
  return biff_run.depth <= 1 && !biff_run.no_sheet;
}

// Steps 2 to 7 until the last sheet's EOF or the end of the stream. 1 at
// a normal end.
int run_records() {
  for (;;) {
    const int status = biff_read_record(1);
    if (status == IO_END && biff_state.record_type == BIFF_EOF) return 1;
    // A workbook stream ends with an EOF record.
    if (status == IO_END) report_error(ERR_FILE_DAMAGED);
    if (status != IO_OK) return 0;
    if (!record_wanted()) continue;
    const RecordStep *step = step_of(static_cast<uint16_t>(biff_state.record_type));
    if (step == nullptr || biff_state.read_length - 4 < step->min_length) continue;
    if (!step->step()) return 0;
    if (biff_run.finished) return 1;
  }
}

void clear_run(int *selected_sheet) {
  for (BiffSheetEntry &e : biff_run.sheets) mem_free_and_null(&e.name);
  mem_free_and_null(&biff_run.page_header);
  mem_free_and_null(&biff_run.page_footer);
  biff_run = BiffCompoundRun{};
  biff_run.depth = 1;  // the first BOF is open
  biff_run.selected_sheet = selected_sheet;
  biff_loop = BiffLoopState{};
  biff_loop.dim_last_row = biff_loop.dim_last_column = -1;
  biff_loop.last_cell_row = -2;
  biff_loop.sheet = static_cast<int>(biff_state.sheet_counter) - 1;
}

void free_run() {
  biff_free_name_tables();
  biff_cells_free();
  biff_free_format_tables();
  for (BiffSheetEntry &e : biff_run.sheets) mem_free_and_null(&e.name);
  mem_free_and_null(&biff_run.page_header);
  mem_free_and_null(&biff_run.page_footer);
  biff_run.boundsheet_count = 0;
}

}  // namespace

int biff_end_of_import();  // biff_import_end.cpp

bool biff_loop_takes(uint16_t type) { return step_of(type) != nullptr; }

int biff_drop_record() { return 1; }

int16_t read_biff_compound(int, int *selected_sheet) {
  clear_run(selected_sheet);
  // Dependencies are registered once, by the rebuild at the end, not
  // formula by formula while cells are stored.
  WorksheetDocument *document = biff_document();
  doc_deps_state(document) = DEPS_REBUILD;
  int ok = run_records() && biff_end_of_import();
  free_run();
  return ok ? 1 : 0;
}
