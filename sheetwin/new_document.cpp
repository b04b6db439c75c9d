/*
 * Builds a new worksheet document in memory. The document starts zeroed, so the defaults mainly
 * fill in fields whose starting value is not zero. Opening the stream, setting the defaults and
 * creating the sheets run in that order, each only if the step before succeeded. Helpers report
 * failure by null or 0, and doc_new_worksheet then releases the whole document at one place.
 */
#include "sheetwin/new_document.h"

#include "data/messages.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/stream.h"
#include "script/format_table.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/sheets.h"
#include "sheetwin/page_setup.h"

namespace {

constexpr int FILE_VERSION = 10;
constexpr int GRID_WIDTH_TWIPS = 5;
constexpr uint16_t NEW_VIEW_FLAGS = 0x0904;
// The first byte is the length, 9 for the nine letters, and must change with the name. The hex
// escape ends there only because H is no hex digit.
const LenString DEFAULT_FONT_NAME[] = "\x09Helvetica";

PageSetup *first_page_setup() {
  auto *setup = static_cast<PageSetup *>(mem_alloc_zero(sizeof(PageSetup)));
  if (setup == nullptr) return nullptr;
  setup->layout = static_cast<PageLayout *>(mem_alloc_zero(sizeof(PageLayout)));
  // The setup belongs to no document yet, so a failure has to free it here, perhaps with its
  // layout or name still null.
  if (setup->layout == nullptr || !pstr_assign(&setup->name, msg_lookup(MSG_DEFAULT_SETUP))) {
    page_setup_free(setup);
    return nullptr;
  }
  setup->kind = PAGE_SETUP_WORKSHEET;
  setup->print_flag_a = setup->print_flag_b = 1;
  setup->copies = 1;
  setup->placement = 0x11;
  setup->spare_flag = 1;
  setup->view_flags = NEW_VIEW_FLAGS;
  setup->zoom = 100;
  setup->layout->print_range = SheetBounds{0, SHEET_LAST_ROW, 0, SHEET_LAST_COLUMN};
  setup->layout->reference_style = REF_STYLE_A1;
  return setup;
}

// The settings of a new document.
int set_defaults(WorksheetDocument *d, int no_page_setup) {
  d->heading_font.size = static_cast<int16_t>(app_default_font_points);
  d->autosave_interval = 1.0 / 288;
  d->file_version = FILE_VERSION;
  d->grid_width = GRID_WIDTH_TWIPS;
  d->view.view_flags = NEW_VIEW_FLAGS;
  d->view.zoom = 100;
  d->view.title_rows[0] = BOUNDS_UNSET;
  for (SheetBounds &range : d->stored_ranges) range.first_row = BOUNDS_UNSET;
  for (SheetBounds &rect : d->print_rects) rect.first_row = BOUNDS_UNSET;
  // is_page_break compares these two with the row and column index; left at zero they would end a
  // page after row 0 and column 0.
  d->forced_breaks[1] = d->forced_breaks[3] = BOUNDS_UNSET;
  d->area = SheetBounds{0, SHEET_LAST_ROW, 0, SHEET_LAST_COLUMN};
  d->print_area = SheetBounds{0, SHEET_LAST_ROW, 0, SHEET_LAST_COLUMN};
  d->layout_word = 5;
  d->reference_style = REF_STYLE_A1;
  d->recalc_substate = -1;
  if (!pstr_assign(&d->heading_font.name, DEFAULT_FONT_NAME)) return 0;
  d->formats = static_cast<FormatEntry *>(mem_alloc_zero(sizeof(FormatEntry)));
  if (d->formats == nullptr || !pstr_assign(&d->formats[0].font_name, DEFAULT_FONT_NAME)) return 0;
  d->format_count = 1;
  // Copies the size set at the top, so the heading font has to be filled in first.
  d->formats[0].font_size = d->heading_font.size;
  if (!no_page_setup) {
    d->page_setups = first_page_setup();
    if (d->page_setups == nullptr) return 0;
    d->page_setup_count = 1;
  }
  return 1;
}

}  // namespace

// With `full` zero the defaults are skipped and those fields stay zero. Returns null on failure;
// the caller then has nothing to free.
WorksheetDocument *doc_new_worksheet(const LenString *name, int full, int, int no_page_setup,
                                     int sheet_count) {
  auto *d = static_cast<WorksheetDocument *>(mem_alloc_zero(sizeof(WorksheetDocument)));
  if (d == nullptr) return nullptr;
  d->last_row = -1;
  bool ok = stream_init(&d->stream, name, 0, STREAM_MODE_READ) == IO_OK;
  ok = ok && (!full || set_defaults(d, no_page_setup));
  ok = ok && doc_create_sheets(d, sheet_count);
  if (!ok) {
    doc_free(d, 1);
    return nullptr;
  }
  return d;
}
