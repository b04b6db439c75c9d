// The size statement: row heights and column widths of the current sheet
// from the heading, the selection or a range argument.
#include <algorithm>
#include <vector>

#include "foundation/errors.h"
#include "foundation/memory.h"
#include "sheet/arg_readers.h"
#include "sheet/cell_storage.h"
#include "sheet/current_window.h"
#include "sheet/doc_commands.h"
#include "sheet/doc_commands_impl.h"
#include "sheet/document.h"
#include "sheet/listeners.h"
#include "sheet/repaint.h"
#include "sheet/selection.h"
#include "sheet/sheets.h"

namespace {

enum { SOURCE_HEADING = 0, SOURCE_SELECTION = 1, SOURCE_RANGE = 2 };
enum { ERR_HIDES_ALL = 12 };

struct Span {
  int first;
  int last;
};

// The list with [first, last] set to `size`: the runs before and after
// the span keep their sizes, and runs of equal size next to each other
// become one (the span may cover several runs; none is left out of
// order). The heading's run stays a run of its own, so the list always
// keeps at least two.
std::vector<SizeRun> runs_with_span(const SizeRun *list, int count, Span span, int32_t size) {
  std::vector<SizeRun> out;
  auto push = [&out](int last, int32_t run_size) {
    if (!out.empty() && out.back().last >= 0 && out.back().size == run_size)
      out.back().last = static_cast<int16_t>(last);
    else
      out.push_back(SizeRun{static_cast<int16_t>(last), run_size});
  };
  int start = -1;
  bool placed = false;
  for (int i = 0; i < count; i++) {
    const SizeRun &run = list[i];
    if (start < span.first) push(std::min<int>(run.last, span.first - 1), run.size);
    if (!placed && run.last >= span.first) {
      push(span.last, size);
      placed = true;
    }
    if (run.last > span.last) push(run.last, run.size);
    start = run.last + 1;
  }
  return out;
}

// Whether every row (column) from 0 on has size 0.
bool hides_all(const std::vector<SizeRun> &runs) {
  return std::all_of(runs.begin(), runs.end(),
                     [](const SizeRun &r) { return r.last < 0 || r.size == 0; });
}

// Sets one span in the list; 0 with error 12 when it would hide every row
// or column, or with error 21 when memory is short.
int set_span(SizeRun **list, int16_t *count, Span span, int32_t size) {
  std::vector<SizeRun> runs = runs_with_span(*list, *count, span, size);
  if (size == 0 && span.first >= 0 && hides_all(runs)) {
    report_error(ERR_HIDES_ALL);
    return 0;
  }
  auto *fresh = static_cast<SizeRun *>(mem_alloc_zero(runs.size() * sizeof(SizeRun)));
  if (fresh == nullptr) return 0;
  std::copy(runs.begin(), runs.end(), fresh);
  mem_free_and_null(list);
  *list = fresh;
  *count = static_cast<int16_t>(runs.size());
  return 1;
}

// The spans the statement names, and the size (read once, before the
// first span). 0 when an argument cannot be read.
int read_spans(const SheetArgReaders *readers, const uint8_t **cursor, int source, int columns,
               std::vector<Span> *spans, int32_t *size) {
  if (source == SOURCE_RANGE) {
    SheetBounds range;
    if (!readers->as_current_sheet_range(cursor, &range)) return 0;
    Span span = columns ? Span{range.first_column, range.last_column}
                        : Span{range.first_row, range.last_row};
    if (span.first > span.last) std::swap(span.first, span.last);
    spans->push_back(span);
  } else if (source == SOURCE_SELECTION) {
    const SheetView *view = sheet_front_view();
    for (const SelectionItem *item = front_cell_range(view, nullptr); item != nullptr;
         item = front_cell_range(view, item)) {
      spans->push_back(columns ? Span{item->first_column, item->last_column}
                               : Span{item->first_row, item->last_row});
    }
  } else {
    spans->push_back(Span{-1, -1});
  }
  if (!readers->as_integer(cursor, size)) return 0;
  if (*size < 0) *size = 0;
  return 1;
}

}  // namespace

int sheet_set_sizes_command_with(const uint8_t *block, const SheetArgReaders *readers) {
  WorksheetDocument *document = current_document;
  if (document == nullptr) {
    report_error(ERR_NO_DOCUMENT);
    return 0;
  }
  const uint8_t *cursor = block;
  const int columns = readers->raw_byte(&cursor) != 0;
  const int source = readers->raw_byte(&cursor);
  std::vector<Span> spans;
  int32_t size = 0;
  if (!read_spans(readers, &cursor, source, columns, &spans, &size)) return 0;
  SizeRun **list = columns ? &document->column_widths : &document->row_heights;
  int16_t *count = columns ? &document->column_width_count : &document->row_height_count;
  int changed = 0;
  bool refused = false;
  for (const Span &span : spans) {
    if (!set_span(list, count, span, size)) {
      refused = true;
      break;
    }
    changed = 1;
  }
  if (!changed) return 0;
  doc_save_current_sheet(document);
  sheet_invalidate_range(document, -1, -1, SHEET_LAST_ROW, -1, SHEET_LAST_COLUMN, CHANGE_PAGE_SETUP,
                         PAINT_ALL_OPTION);
  const Span &last = spans.back();
  const int low = static_cast<int16_t>(size & 0xffff);
  if (columns)
    notify_listeners(document, document->current_sheet, low, low, last.first, last.last,
                     CHANGE_STRUCTURE_COLUMNS);
  else
    notify_listeners(document, document->current_sheet, last.first, last.last, low, low,
                     CHANGE_STRUCTURE_ROWS);
  doc_mark_changed(document, -1, true);
  return refused ? 0 : 1;
}
