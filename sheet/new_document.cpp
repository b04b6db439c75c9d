#include "sheet/new_document.h"

#include <cstdint>

#include "data/messages.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/stream.h"
#include "sheet/cell_storage.h"
#include "sheet/color_pairs.h"
#include "sheet/doc_table.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheet/line_styles.h"
#include "sheet/page_setup.h"
#include "sheet/sheets.h"

namespace {

constexpr int FILE_VERSION = 10;
constexpr int GRID_WIDTH_TWIPS = 5;
constexpr uint16_t NEW_VIEW_FLAGS = 0x0904;
const LenString DEFAULT_FONT_NAME[] = "\x09Helvetica";

// The first page setup, current as the only one, lays out the document
// and becomes the print configuration's.
void apply_first_setup(WorksheetDocument *d) {
  if (page_setup_apply_layout(d)) print_config_from_page_setup(&d->print_config, d->page_setups);
  d->page_setups->spare_flag = 0;
}

// Every line style starts solid black; the grid and the page breaks get
// colour kinds of their own.
void set_line_styles(WorksheetDocument *d) {
  for (LineStyle &style : d->line_styles)
    style = LineStyle{color_spec(0, PATTERN_SOLID), ColorSpec{}, d->grid_width};
  d->line_styles[LINE_GRID].color.flag = 4;
  d->line_styles[LINE_PAGE_BREAK].color.flag = 7;
}

// The settings of a new document.
int set_defaults(WorksheetDocument *d, int no_page_setup) {
  d->heading_font.size = static_cast<int16_t>(app_default_font_points);
  d->autosave_interval = 1.0 / 288;
  d->file_version = FILE_VERSION;
  d->grid_width = GRID_WIDTH_TWIPS;
  set_line_styles(d);
  d->view.view_flags = NEW_VIEW_FLAGS;
  d->view.zoom = 100;
  // No frozen titles: a view flag alone does not keep column A frozen
  // once an opened file's flags are dropped.
  d->view.title_rows[0] = d->view.title_columns[0] = BOUNDS_UNSET;
  for (SheetBounds &range : d->stored_ranges) range.first_row = BOUNDS_UNSET;
  for (SheetBounds &rect : d->print_rects) rect.first_row = BOUNDS_UNSET;
  d->forced_breaks[1] = d->forced_breaks[3] = BOUNDS_UNSET;
  d->area = SheetBounds{0, SHEET_LAST_ROW, 0, SHEET_LAST_COLUMN};
  d->print_area = SheetBounds{0, SHEET_LAST_ROW, 0, SHEET_LAST_COLUMN};
  d->layout_word = 5;
  d->reference_style = REF_STYLE_A1;
  // Formulas follow their inputs, and links keep copies of the documents
  // they name.
  d->auto_recalc = 1;
  d->shadow_links = 1;
  d->recalc_substate = -1;
  if (!pstr_assign(&d->heading_font.name, DEFAULT_FONT_NAME)) return 0;
  d->formats = static_cast<FormatEntry *>(mem_alloc_zero(sizeof(FormatEntry)));
  if (d->formats == nullptr || !pstr_assign(&d->formats[0].font_name, DEFAULT_FONT_NAME)) return 0;
  d->format_count = d->format_room = 1;
  // New sheets are filled with the new-window pair, headings too.
  const UiColorPair &pair = ui_color_pairs[PAIR_NEW_WINDOW];
  d->formats[0].pattern_color = pair.first;
  d->formats[0].background_color = pair.second;
  d->heading_color = color_spec(pair.first & 0xffffff, static_cast<uint8_t>(pair.first >> 24));
  d->heading_background = pair.second;
  d->formats[0].font_size = d->heading_font.size;
  if (!pstr_assign(&d->autosave_file, msg_lookup(MSG_AUTOSAVE_FILE))) return 0;
  if (!no_page_setup) {
    d->page_setups = page_setup_create(PAGE_SETUP_WORKSHEET, msg_lookup(MSG_DEFAULT_SETUP));
    if (d->page_setups == nullptr) return 0;
    d->page_setup_count = 1;
  }
  return 1;
}

}  // namespace

WorksheetDocument *doc_alloc_unique(int full) {
  auto *d = static_cast<WorksheetDocument *>(mem_alloc_zero(sizeof(WorksheetDocument)));
  if (d == nullptr || !full || !doc_table_holds(d)) return d;
  // A closed document's memory came back: the records with known
  // addresses stay held, chained through their first word, while others
  // are taken, so the last one has a new address.
  void *held = nullptr;
  while (d != nullptr && doc_table_holds(d)) {
    *reinterpret_cast<void **>(d) = held;
    held = d;
    d = static_cast<WorksheetDocument *>(mem_alloc_zero(sizeof(WorksheetDocument)));
  }
  while (held != nullptr) {
    void *next = *static_cast<void **>(held);
    mem_free_and_null(&held);
    held = next;
  }
  return d;
}

WorksheetDocument *doc_new_worksheet(const LenString *name, int full, int, int no_page_setup,
                                     int sheet_count) {
  if (full && !doc_table_reserve()) return nullptr;
  WorksheetDocument *d = doc_alloc_unique(full);
  if (d == nullptr) return nullptr;
  d->last_row = -1;
  bool ok = stream_init(&d->stream, name, 0, STREAM_MODE_READ) == IO_OK;
  ok = ok && (!full || set_defaults(d, no_page_setup));
  ok = ok && doc_create_sheets(d, sheet_count);
  if (!ok) {
    doc_free(d, 1);
    return nullptr;
  }
  if (!full) return d;
  doc_table_add(d);
  if (!no_page_setup) apply_first_setup(d);
  return d;
}
