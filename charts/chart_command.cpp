// The chart attribute command: finding the charts, reading a clause and
// handing it to its group.
#include "charts/chart_command.h"

#include <iterator>

#include "charts/chart_command_impl.h"
#include "charts/chart_dataref.h"
#include "charts/chart_item_style.h"
#include "charts/chart_object.h"
#include "charts/chart_vm.h"
#include "script/args.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/oprec.h"
#include "sheet/range_walk.h"
#include "sheet/selection.h"
#include "sheetwin/selection.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/lib/list.h"
#include "vt/plot/series.h"

namespace {

// The Clear command's clause: group 5 (series), item 1 (remove).
constexpr uint8_t kRemoveSelectedSeries[] = {5, 1};

// A chart object that is not being built, or a chart part of one.
VtChart *chart_of_item(const SelectionItem &item) {
  // A negative flags word, its top bit set, marks an object still being built, so it gives no
  // chart. A whole object must have the chart type, while a part is accepted without that type
  // check. Other item kinds give null.
  auto *object = static_cast<const DrawObject *>(item.object);
  if (object == nullptr || static_cast<int16_t>(object->flags) < 0) return nullptr;
  if (item.kind == SEL_ITEM_OBJECT && object->type != OBJECT_CHART) return nullptr;
  if (item.kind != SEL_ITEM_OBJECT && item.kind != SEL_ITEM_OBJECT_PART) return nullptr;
  return chart_glue_chart(object);
}

using GroupFunction = void (*)(ChartClause &c);

// Titles and footnotes share one function; these two wrappers supply its index, 0 or 1, so that
// both fit the one-argument signature of the group table.
void clause_title(ChartClause &c) { chart_clause_title(c, 0); }
void clause_footnote(ChartClause &c) { chart_clause_title(c, 1); }
void clause_nothing(ChartClause &) {}

// By group byte 0..11.
constexpr GroupFunction kGroups[] = {
    chart_clause_type, clause_title,        clause_footnote,       chart_clause_legend,
    chart_clause_axes, chart_clause_series, chart_clause_options,  chart_clause_walls,
    clause_nothing,    chart_clause_base,   chart_clause_new_data, chart_clause_reset_visibility,
};

// The list's objects into `out`, at most `capacity`; their number.
template <typename T>
int take_list(const VtList &list, T **out, int capacity) {
  // The cast to T is unchecked, so the caller must pass a list that holds nothing but T objects.
  // Objects beyond the capacity are dropped without notice, and the result is the number stored,
  // not the length of the list.
  int count = 0;
  VtPosition at = nullptr;
  for (VtObject *o = list.GetFirst(&at); o != nullptr && count < capacity; o = list.GetNext(&at)) {
    out[count++] = static_cast<T *>(o);
  }
  return count;
}

// A 16-bit argument as the edit's value.
bool read_short(ChartClause &c, PartEdit::Part part, PartEdit *edit) {
  // When the argument can't be read as a 16-bit number, the edit is left as it was and false tells
  // the caller to apply nothing.
  int16_t number = 0;
  if (arg_as_int16(&c.cursor, &number) == 0) return false;
  edit->part = part;
  edit->value = number;
  return true;
}

}  // namespace

// Reading moves the clause's cursor on, so the order of calls is the order of the operands. Two
// calls belong in separate statements or in a sequenced expression, otherwise the bytes may swap
// roles.
uint8_t clause_byte(ChartClause &c) { return arg_raw_byte(&c.cursor); }

int clause_selected_axes(VtChart *chart, VtAxis **out, int capacity) {
  VtList list;
  chart_glue_collect_selected_axes(&list, chart);
  return take_list(list, out, capacity);
}

int clause_selected_series(VtChart *chart, VtSeries **out, int capacity) {
  VtList list;
  chart_glue_collect_selected_series(&list, chart);
  return take_list(list, out, capacity);
}

// One selected series is enough to keep the others out; the whole array is used just when the
// selection is empty. Elements that fail the class check are skipped, so the result may be smaller
// than the array.
int clause_selected_or_all_series(VtChart *chart, VtSeries **out, int capacity) {
  const int selected = clause_selected_series(chart, out, capacity);
  if (selected > 0) return selected;
  VtArray *all = chart->GetSeriesArray();
  int count = 0;
  for (int i = 0; i < all->GetSize() && count < capacity; i++) {
    auto *series = static_cast<VtSeries *>(vt_cast_check(all->GetAt(i), &VtSeries::classInfo));
    if (series != nullptr) out[count++] = series;
  }
  return count;
}

// Takes the first range of the sheet's selection and ignores further ones. Without a current
// document the sheet number is -1; without a range the function returns false and leaves `out`
// alone.
bool clause_selected_cells(GridRangeRecord *out) {
  SheetBounds bounds;
  if (sel_list_first_range(sheet_current_selection(), &bounds) == 0) return false;
  const WorksheetDocument *document = current_document;
  *out = GridRangeRecord{bounds.first_row, bounds.last_row, bounds.first_column, bounds.last_column,
                         static_cast<int16_t>(document != nullptr ? document->current_sheet : -1)};
  return true;
}

// The colour is written after the argument has been read in full, so a result of 0 leaves the
// caller's colour unchanged.
int chart_glue_arg_color(const uint8_t **cursor, VtColor *color) {
  ColorSpec rgb{};
  if (arg_as_rgb(cursor, &rgb) == 0) return 0;
  color->SetValues(rgb.red, rgb.green, rgb.blue);
  return 1;
}

// Byte 0 of a pen or brush clause names its colour, 1 its back colour:
// either is read from the arguments.
bool read_colour_edit(ChartClause &c, uint8_t byte, PartEdit *edit) {
  // The part is set before the colour is read. After a false result the edit is half filled and
  // must not be applied.
  edit->part = byte == 0 ? PartEdit::kColor : PartEdit::kBackColor;
  return chart_glue_arg_color(&c.cursor, &edit->color) != 0;
}

// A first byte of 0 means a width follows. Otherwise a second byte picks the field: 0 colour, 1
// back colour, 2 pattern code. So the bytes 1, 1 and a colour set the back colour, and 0 followed
// by a number sets the width.
bool clause_read_pen_edit(ChartClause &c, PartEdit *edit) {
  if (clause_byte(c) == 0) return read_short(c, PartEdit::kWidth, edit);
  const uint8_t byte = clause_byte(c);
  if (byte <= 1) return read_colour_edit(c, byte, edit);
  // The comparison comes first, so an unknown byte is refused without reading an operand.
  return byte == 2 && read_short(c, PartEdit::kCode, edit);
}

// Series pens use a single selecting byte with no width prefix: 0 colour, 1 back colour, 2 pattern
// code, 3 width. Reading them with the function above would take the 0 of a colour for a width.
bool clause_read_series_pen_edit(ChartClause &c, PartEdit *edit) {
  const uint8_t byte = clause_byte(c);
  if (byte <= 1) return read_colour_edit(c, byte, edit);
  if (byte == 3) return read_short(c, PartEdit::kWidth, edit);
  int32_t code = 0;
  if (byte != 2 || arg_as_integer(&c.cursor, &code) == 0) return false;
  // The remainder keeps the sign of the integer: -40 gives -1.
  edit->part = PartEdit::kCode;
  // Results run from -38 to 38: 40 gives 1 and 39 gives 0.
  edit->value = code % 39;
  return true;
}

// Selecting bytes are 0 foreground, 1 background and 2 pattern. The pattern number is passed on as
// read, without the remainder taken for series pens.
bool clause_read_brush_edit(ChartClause &c, PartEdit *edit) {
  const uint8_t byte = clause_byte(c);
  if (byte <= 1) return read_colour_edit(c, byte, edit);
  return byte == 2 && read_short(c, PartEdit::kPattern, edit);
}

// Three results: -1 when the argument can't be read, 1 when it names cells and `range` is filled,
// 0 for anything else, such as a literal or a reference with a negative first row. On 0 the caller
// still needs `ref`.
int clause_read_title_source(ChartClause &c, DataRef *ref, GridRangeRecord *range) {
  if (chart_dataref_from_arg(&c.cursor, ref) == 0) return -1;
  if (ref->kind != DATAREF_CELLS || ref->first_row < 0) return 0;
  const WorksheetDocument *document = current_document;
  *range = GridRangeRecord{ref->first_row, ref->last_row, ref->first_col, ref->last_col,
                           static_cast<int16_t>(document ? document->current_sheet : -1)};
  return 1;
}

// A pen takes its pattern from kCode, a brush from kPattern. Parts that don't belong to the target
// fall to the default and change nothing.
void part_edit_apply(const PartEdit &edit, VtPen *pen) {
  switch (edit.part) {
    case PartEdit::kWidth:
      pen->width = static_cast<float>(edit.value);
      break;
    case PartEdit::kColor:
      pen->colour = edit.color;
      break;
    case PartEdit::kBackColor:
      pen->backColour = edit.color;
      break;
    case PartEdit::kCode:
      pen->pattern = static_cast<int16_t>(edit.value);
      break;
    default:
      break;
  }
}

void part_edit_apply(const PartEdit &edit, VtBrush *brush) {
  switch (edit.part) {
    case PartEdit::kColor:
      brush->foreground = edit.color;
      break;
    case PartEdit::kBackColor:
      brush->background = edit.color;
      break;
    case PartEdit::kPattern:
      brush->pattern = static_cast<int16_t>(edit.value);
      break;
    default:
      break;
  }
}

// The cursor is a local copy of the block pointer, so the same block can be run again from its
// start on the next chart. The group byte is unsigned, so one upper bound keeps it inside the
// table; larger values do nothing. The result is -1 in all cases.
int chart_attribute_command(VtChart *chart, const uint8_t *block) {
  if (chart == nullptr || block == nullptr) return -1;
  ChartClause c{chart, block};
  const uint8_t group = clause_byte(c);
  if (group < std::size(kGroups)) kGroups[group](c);
  return -1;
}

// First means first in the order of the sheet's selection list, which is also the order in which
// the command visits the charts.
VtChart *clause_first_chart() {
  WindowRecord *front = find_window(WINDOW_KIND_WORKSHEET);
  if (front == nullptr) return nullptr;
  for (const SelectionItem *item = sheetwin_selection(front); item != nullptr; item = item->next)
    if (VtChart *chart = chart_of_item(*item)) return chart;
  return nullptr;
}

int exec_chart_command(const uint8_t *block) {
  WindowRecord *front = find_window(WINDOW_KIND_WORKSHEET);
  if (front != nullptr) {
    VtChart *previous = nullptr;
    for (const SelectionItem *item = sheetwin_selection(front); item != nullptr;
         item = item->next) {
      // The next item is fetched after the command has run, so a clause must leave the sheet's
      // selection list intact.
      VtChart *chart = chart_of_item(*item);
      if (chart != nullptr && chart != previous) {
        chart_attribute_command(chart, block);
        // A command may drop the chart's own selection (a new type, a new
        // range) while the sheet keeps the object selected: the whole
        // chart selected again brings back its handles.
        chart_glue_select_whole_if_none(chart);
      }
      // Also set to null by an item that is no chart, so just direct neighbours are compared: the
      // selection A, A, B runs the clause once on A and once on B.
      previous = chart;
    }
  }
  // Done once after the walk, even if the walk met no chart.
  if (current_document != nullptr) doc_update_modified(current_document, -1);
  return -1;
}

void chart_clear_selected_item() {
  // The built-in clause lies outside the block being read, so the global end pointer is moved to
  // just past its two bytes for the call. It must be put back afterwards, or a caller still
  // reading its own arguments would be left with the wrong end.
  const uint8_t *saved_end = arg_block_end;
  arg_block_end = kRemoveSelectedSeries + sizeof kRemoveSelectedSeries;
  exec_chart_command(kRemoveSelectedSeries);
  arg_block_end = saved_end;
}
