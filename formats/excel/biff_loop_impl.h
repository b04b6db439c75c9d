// What the files of the BIFF5/8 record loop share among themselves: the
// state of one run that no record step of cells or names needs, the
// reader that may step over records the loop drops, and the steps of the
// records the loop takes itself.
#ifndef VORLA_FORMATS_EXCEL_BIFF_LOOP_IMPL_H
#define VORLA_FORMATS_EXCEL_BIFF_LOOP_IMPL_H

#include <cstdint>

#include "formats/excel/biff_import.h"
#include "foundation/pstring.h"

struct WorksheetDocument;

// Sheets a workbook may bring: later BOUNDSHEET records are dropped.
constexpr int BIFF_SHEETS_MAX = 256;

// BOF sub-types.
enum : uint16_t {
  BIFF_SUBTYPE_GLOBALS = 0x0005,
  BIFF_SUBTYPE_WORKSHEET = 0x0010,
  BIFF_SUBTYPE_CHART = 0x0020,
  BIFF_SUBTYPE_MACROS = 0x0040,
  BIFF_SUBTYPE_WORKSPACE = 0x0100,
};

struct BiffSheetEntry {
  uint16_t type;  // the BOUNDSHEET type byte: low 4 bits 0 for a worksheet
  uint16_t visibility;
  LenString *name;  // owned
};

// One run of read_biff_compound.
struct BiffCompoundRun {
  BiffSheetEntry sheets[BIFF_SHEETS_MAX];
  int boundsheet_count;
  int eof_count;
  // Substreams open: 1 from a BOF to its EOF; 2 and more while a chart is
  // embedded in a worksheet, whose records are dropped. The worksheet's
  // sub-type comes back at the embedded chart's EOF.
  int depth;
  uint16_t outer_subtype;
  uint32_t previous_type;  // the record read before the one in hand
  // The worksheet substream in hand has no sheet of the document (a BOF
  // beyond the BOUNDSHEET records): its records are dropped.
  int no_sheet;
  int finished;            // the EOF closing the last sheet was read
  LenString *page_header;  // owned
  LenString *page_footer;
  int *selected_sheet;  // read_excel's out parameter
};

// Reads the next record like biff_read_next_record; with `may_step_over`
// a record too long for the buffer whose type the loop drops is stepped
// over (its body is never read: the type is left in record_type and only
// the next header in the buffer).
int biff_read_record(ExcelReader *r, int may_step_over);
// Whether the loop has a step for records of `type`.
bool biff_loop_takes(ExcelReader *r, uint16_t type);

// Steps of records the loop takes itself: 1, or 0 to end the import as a
// failure.
int biff_bof_record(ExcelReader *r);
int biff_eof_record(ExcelReader *r);
int biff_boundsheet_record(ExcelReader *r);
int biff_dimensions_record(ExcelReader *r);
int biff_window1_record(ExcelReader *r);
int biff_window2_record(ExcelReader *r);
int biff_chart_record(ExcelReader *r);
int biff_workbook_setting_record(ExcelReader *r);  // by record_type: recalculation, protection
int biff_margin_record(ExcelReader *r);
int biff_table_record(ExcelReader *r);
int biff_default_size_record(ExcelReader *r);  // DEFCOLWIDTH, DEFAULTROWHEIGHT
int biff_header_footer_record(ExcelReader *r);
int biff_page_breaks_record(ExcelReader *r);
int biff_size_run_record(ExcelReader *r);  // COLWIDTH, ROW
int biff_xf_record(ExcelReader *r);
int biff_formatcount_record(ExcelReader *r);
int biff_fontcolor_record(ExcelReader *r);
int biff_style_record(ExcelReader *r);
int biff_palette_record(ExcelReader *r);
int biff_drop_record(ExcelReader *r);  // records taken and not kept (OBJ)

// Frees the XF and FORMAT tables and sets their counts to 0.
void biff_free_format_tables(ExcelReader *r);

#endif
