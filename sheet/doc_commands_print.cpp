// The print statement on a worksheet: the page layout of the current
// sheet (print area, header and footer cells and alignment, manual page
// breaks) and printing, previewing and page-break computation.
#include <algorithm>
#include <iterator>

#include "foundation/errors.h"
#include "foundation/memory.h"
#include "sheet/arg_readers.h"
#include "sheet/cell_storage.h"
#include "sheet/current_window.h"
#include "sheet/doc_commands.h"
#include "sheet/doc_commands_impl.h"
#include "sheet/document.h"
#include "sheet/formula_hooks.h"
#include "sheet/page_setup.h"
#include "sheet/print_hooks.h"
#include "sheet/print_job_options.h"
#include "sheet/repaint.h"
#include "sheet/selection.h"
#include "sheet/sheet_view.h"
#include "sheet/sheets.h"

namespace {

// Values of the statement's first byte. A value that is not listed goes to print_kind, which hands
// it on to the print hook as the kind.
enum {
  SUB_SETUP_DONE = 2,
  SUB_HEADER_ALIGN = 4,
  SUB_HEADER_CELLS = 5,
  SUB_FOOTER_ALIGN = 6,
  SUB_FOOTER_CELLS = 7,
  SUB_ADD_BREAKS = 8,
  SUB_REMOVE_BREAKS = 9,
  SUB_PRINT_AREA = 10,
  SUB_CLEAR_BREAKS = 11,
  SUB_AVAILABLE = 12,
  SUB_PAGES = 13,
  SUB_PAGES_EVERY_SHEET = 15,
  SUB_CLEAR_PRINT_AREA = 18,
};

constexpr uint8_t BAND_SOURCE_CELLS = 6;
constexpr uint8_t BAND_SOURCE_NONE = 0;
// Marks an axis of a ManualBreak entry as carrying no break, which also makes it a free slot for
// place_break.
constexpr int16_t NO_BREAK = -2;
constexpr int LAST_PAGE = 0x7fff;

struct PrintTarget {
  const SheetView *view;
  WorksheetDocument *document;
};

// Mirrors the document's layout into its current page setup and marks the
// document changed.
void layout_changed(const PrintTarget &t) {
  page_setup_store_layout(t.document);
  doc_mark_changed(t.document, -1, false);
}

// The header (or footer) takes the first cell range of the selection.
int band_from_selection(const PrintTarget &t, PageBand *band) {
  const SelectionItem *item = front_cell_range(t.view, nullptr);
  // The old source is wiped before the selection is looked at, so a selection without a cell range
  // leaves the band with no source instead of its former one.
  std::fill(std::begin(band->source), std::end(band->source), 0);
  band->source[0] = BOUNDS_UNSET;
  band->kind = BAND_SOURCE_NONE;
  if (item != nullptr) {
    band->source[0] = item->first_row;
    band->source[1] = item->last_row;
    band->source[2] = item->first_column;
    band->source[3] = item->last_column;
    band->kind = BAND_SOURCE_CELLS;
  }
  layout_changed(t);
  return 1;
}

// The break values a range asks for: after its last row and column, none
// on an axis the range reaches the end of.
ManualBreak breaks_after(const SelectionItem &item) {
  // Rows 4 to 9 across all columns give {9, NO_BREAK}: a break after row 9 and none between
  // columns.
  return ManualBreak{item.last_row == SHEET_LAST_ROW ? NO_BREAK : item.last_row,
                     item.last_column == SHEET_LAST_COLUMN ? NO_BREAK : item.last_column};
}

// Places a pending break value: already present, or into the first free
// slot of its axis. False when it is still pending.
bool place_break(ManualBreak *breaks, int count, int16_t ManualBreak::*slot, int16_t value) {
  if (value == NO_BREAK) return true;
  // The whole list is searched before a free slot is used, so a value stored further on is not
  // entered twice. With rows NO_BREAK and 9 and the value 9, the second entry matches and the
  // first stays free.
  for (int i = 0; i < count; i++)
    if (breaks[i].*slot == value) return true;
  for (int i = 0; i < count; i++) {
    if (breaks[i].*slot == NO_BREAK) {
      breaks[i].*slot = value;
      return true;
    }
  }
  return false;
}

// Row and column are placed independently, so the two halves of an entry need not come from the
// same range. With only {9, NO_BREAK} in the list and {20, 3} wanted, column 3 goes into entry 0,
// row 20 finds no slot, and the list grows by {20, NO_BREAK}.
int add_breaks(WorksheetDocument *d, ManualBreak wanted) {
  const bool row_done =
      place_break(d->manual_breaks, d->manual_break_count, &ManualBreak::row, wanted.row);
  const bool column_done =
      place_break(d->manual_breaks, d->manual_break_count, &ManualBreak::column, wanted.column);
  if (row_done && column_done) return 1;
  const size_t count = static_cast<size_t>(d->manual_break_count);
  // The limit keeps the raised count within int16_t. If it is reached or memory runs out, an axis
  // already placed above stays in the list.
  if (count >= INT16_MAX || !mem_resize(&d->manual_breaks, count * sizeof(ManualBreak),
                                        (count + 1) * sizeof(ManualBreak)))
    return 0;
  d->manual_breaks[count] =
      ManualBreak{row_done ? NO_BREAK : wanted.row, column_done ? NO_BREAK : wanted.column};
  d->manual_break_count++;
  return 1;
}

// Frees the first match on each axis, which may lie in different entries. Entries are neither
// moved nor dropped and the count stays, so add_breaks can fill the freed slots later.
void remove_breaks(WorksheetDocument *d, ManualBreak unwanted) {
  // An axis without a break to remove counts as done from the start.
  bool row_done = unwanted.row == NO_BREAK, column_done = unwanted.column == NO_BREAK;
  for (int i = 0; i < d->manual_break_count; i++) {
    ManualBreak &entry = d->manual_breaks[i];
    if (!row_done && entry.row == unwanted.row) {
      entry.row = NO_BREAK;
      row_done = true;
    }
    if (!column_done && entry.column == unwanted.column) {
      entry.column = NO_BREAK;
      column_done = true;
    }
  }
}

int change_breaks(const PrintTarget &t, bool add) {
  int ok = 1;
  // Adding stops at the first range that fails. Breaks placed before that remain, and the layout
  // is stored and the document marked changed all the same.
  for (const SelectionItem *item = front_cell_range(t.view, nullptr); item != nullptr && ok;
       item = front_cell_range(t.view, item)) {
    if (add)
      ok = add_breaks(t.document, breaks_after(*item));
    else
      remove_breaks(t.document, breaks_after(*item));
  }
  layout_changed(t);
  return ok;
}

int clear_breaks(const PrintTarget &t) {
  mem_free_and_null(&t.document->manual_breaks);
  // The count must drop together with the array, because place_break and remove_breaks index the
  // array up to it.
  t.document->manual_break_count = 0;
  layout_changed(t);
  return 1;
}

int print_area_from_selection(const PrintTarget &t) {
  const SelectionItem *item = front_cell_range(t.view, nullptr);
  // Unlike a band, the print area keeps its old value when the selection holds no cell range.
  if (item != nullptr)
    t.document->print_area =
        SheetBounds{item->first_row, item->last_row, item->first_column, item->last_column};
  layout_changed(t);
  return 1;
}

// The whole sheet is printed again: the print area's ends are open.
int clear_print_area(const PrintTarget &t) {
  t.document->print_area = SheetBounds{0, SHEET_LAST_ROW, 0, SHEET_LAST_COLUMN};
  layout_changed(t);
  return 1;
}

int setup_done(const PrintTarget &t) {
  WorksheetDocument *d = t.document;
  // A refusal here returns before the page setup or the document's changed state is touched.
  if (!print_hooks.prepare_printer(&d->print_config)) return 0;
  if (PageSetup *setup = d->page_setups) {
    setup->spare_flag = 0;
    page_setup_from_print_config(&d->print_config, setup);
  }
  doc_mark_changed(d, -1, false);
  print_hooks.print_document(d, SUB_SETUP_DONE);
  return 1;
}

// Brings formulas up to date before output, so that the pages do not show values from before a
// pending change.
void recalc_if_pending(WorksheetDocument *d) {
  if (doc_change_flags(d) != 0 || doc_needs_recalc(d) != 0) formula_hooks->recalculate(1);
}

// Pages first to last (1 at least, in order), an output name when one is
// given, printed at once.
int print_pages(const PrintTarget &t, const SheetArgReaders *readers, const uint8_t **cursor,
                int kind) {
  int16_t first = 0, last = 0;
  LenString name[PSTR_MAX_LEN + 2] = {0};
  // The arguments are read in block order: first page, last page, a byte saying whether a name
  // follows, then the name. They are all decoded before the recalculation, so a failed decode
  // returns 0 with the job options untouched.
  if (!readers->as_int16(cursor, &first) || !readers->as_int16(cursor, &last)) return 0;
  if (readers->raw_byte(cursor) != 0 && !readers->as_string(cursor, name)) return 0;
  recalc_if_pending(t.document);
  // Both ends are raised to 1 before they are put in order: 5 and 0 become 5 and 1, then pages 1
  // to 5, while 0 and 0 print page 1 alone.
  first = std::max<int16_t>(first, 1);
  last = std::max<int16_t>(last, 1);
  if (last < first) std::swap(first, last);
  print_set_job_options(first, last, name);
  return print_hooks.print_document(t.document, kind);
}

int print_kind(const PrintTarget &t, int kind) {
  recalc_if_pending(t.document);
  // Asks for pages 1 to 32767, the largest int16_t, with no output name.
  print_set_job_options(1, LAST_PAGE, nullptr);
  return print_hooks.print_document(t.document, kind);
}

// A sheet still on the default page setup gets one of its own first, so
// the layout it is given stays with it.
void own_page_setup(const PrintTarget &t) {
  WorksheetDocument *d = t.document;
  const int id = d->current_sheet;
  if (d->page_setups == nullptr || !page_setup_is_default(d->page_setups)) return;
  // The id is checked against the index before it is used as a subscript. A sheet that already has
  // its own setup is left alone.
  if (d->sheet_index == nullptr || id < 0 || id >= d->sheet_index_count ||
      d->sheet_index[id].own_setup)
    return;
  sheet_make_own_page_setup(d, id);
}

int run_sub_command(const PrintTarget &t, int sub, const SheetArgReaders *readers,
                    const uint8_t **cursor) {
  WorksheetDocument *d = t.document;
  switch (sub) {
    case SUB_SETUP_DONE:
      return setup_done(t);
    // Header and footer share one path, and the alignment byte is stored as read.
    case SUB_HEADER_ALIGN:
    case SUB_FOOTER_ALIGN: {
      PageBand &band = sub == SUB_HEADER_ALIGN ? d->header_band : d->footer_band;
      band.alignment = readers->raw_byte(cursor);
      layout_changed(t);
      return 1;
    }
    case SUB_HEADER_CELLS:
      return band_from_selection(t, &d->header_band);
    case SUB_FOOTER_CELLS:
      return band_from_selection(t, &d->footer_band);
    case SUB_ADD_BREAKS:
    case SUB_REMOVE_BREAKS:
      return change_breaks(t, sub == SUB_ADD_BREAKS);
    case SUB_PRINT_AREA:
      return print_area_from_selection(t);
    case SUB_CLEAR_PRINT_AREA:
      return clear_print_area(t);
    case SUB_CLEAR_BREAKS:
      return clear_breaks(t);
    case SUB_AVAILABLE:
      doc_mark_changed(d, -1, false);
      return print_available();
    case SUB_PAGES:
    case SUB_PAGES_EVERY_SHEET:
      return print_pages(t, readers, cursor, sub);
    default:
      return print_kind(t, sub);
  }
}

}  // namespace

// Runs one print sub-command on the front view's document. The closing save and repaint also
// follow a sub-command that returned 0, since change_breaks, for one, can fail after part of the
// layout has changed.
int print_command_with(const uint8_t *block, const SheetArgReaders *readers) {
  const SheetView *view = sheet_front_view();
  PrintTarget t{view, view != nullptr ? view->document : nullptr};
  if (t.document == nullptr) {
    report_error(ERR_NO_DOCUMENT);
    return 0;
  }
  // This has to come before the sub-command, because layout_changed writes into the current page
  // setup, which would otherwise still be the default one.
  own_page_setup(t);
  const uint8_t *cursor = block;
  // Reading the sub-command byte moves the cursor on to the arguments. The callee gets the
  // cursor's address, so the order in which these arguments are evaluated does not matter.
  const int status = run_sub_command(t, readers->raw_byte(&cursor), readers, &cursor);
  doc_save_current_sheet(t.document);
  sheet_invalidate_range(t.document, -1, 0, SHEET_LAST_ROW, 0, SHEET_LAST_COLUMN, CHANGE_PAGE_SETUP,
                         PAINT_ALL_OPTION);
  return status;
}
