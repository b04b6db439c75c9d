// The chart part of the select statement and the end of a chart's item
// selection when the cell pointer leaves it.
#include "charts/chart_select.h"

#include <cmath>
#include <cstring>

#include "charts/chart_driver_scope.h"
#include "script/args.h"
#include "vt/base/array.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/chart/selection_classes.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"

namespace {

enum : uint8_t {
  CLAUSE_CHART = 0,
  CLAUSE_TITLE = 1,
  CLAUSE_FOOTNOTE = 2,
  CLAUSE_LEGEND = 3,
  CLAUSE_SERIES = 4,
  CLAUSE_PLOT = 5,
  CLAUSE_AXES = 6,
  CLAUSE_WHOLE = 7,
  CLAUSE_NOTHING = 8,
  CLAUSE_POINT = 9,
  CLAUSE_POINT_LABEL = 10,
};

// The axis ids in the order "every axis" selects them: X, Y, Z, second Y.
constexpr int kEveryAxis[4] = {1, 3, 2, 4};

// Clears the value only when the walk made it, as with copied texts. Array elements and plain
// operands are just forgotten, since owns_value stays 0 for them.
void release_value(ChartArgIterator *it) {
  if (it->owns_value != 0) val_clear(&it->value);
  it->value = ValueRecord{};
  it->owns_value = 0;
}

// The empty tag matters beyond cleanup: chart_glue_next_arg_value looks at it to tell whether an
// array is still being walked.
void release_array(ChartArgIterator *it) {
  if (it->array.tag == VAL_ARRAY) val_clear(&it->array);
  it->array = ValueRecord{};
  it->array.tag = VAL_EMPTY;
}

// The odometer of the array walk, the last index fastest; false when
// every index wrapped.
bool advance_index(ChartArgIterator *it) {
  const ArrayHead &head = it->array.array;
  // With extents {2, 3}, index {0, 2} moves on to {1, 0}, and {1, 2} wraps to {0, 0} and returns
  // false.
  for (int d = head.dims - 1; d >= 0; d--) {
    if (++it->index[d] < head.extent[d]) return true;
    it->index[d] = 0;
  }
  return false;
}

int16_t next_element(ChartArgIterator *it) {
  // Steps before it reads, because take_operand already gave out the first element. The walk ends
  // with its array.
  if (!advance_index(it)) {
    it->ended = 1;
    return 0;
  }
  val_array_get(&it->array, it->index, &it->value);
  return 1;
}

// A text read from the stream is kept as the walk's own copy.
int16_t take_operand(ChartArgIterator *it, ValueRecord *read) {
  if (read->tag == VAL_ARRAY) {
    // The walk takes the array over from `read`, which is not cleared here; release_array does
    // that later.
    it->array = *read;
    std::memset(it->index, 0, sizeof it->index);
    // An array with an empty dimension has no first element, so 0 ends the walk; the array is
    // already stored and is still released.
    for (int d = 0; d < read->array.dims; d++)
      if (read->array.extent[d] == 0) return 0;
    val_array_get(&it->array, it->index, &it->value);
    return 1;
  }
  if (read->tag != VAL_HEAP_TEXT && read->tag != VAL_OWNED_TEXT) {
    it->value = *read;
    return 1;
  }
  const LenString *text = val_text(read);
  // The text may already sit in it->text, which arg_as_value was given as its buffer. The count is
  // the length byte plus the characters, so a text of 3 copies 4 bytes.
  if (text != nullptr && text != it->text) std::memcpy(it->text, text, 1u + text[0]);
  // Only after the copy, since `text` can point into what `read` holds.
  val_clear(read);
  it->owns_value = 1;
  return static_cast<int16_t>(val_set_text_copy(&it->value, it->text));
}

VtChartPlot *plot_of(VtChart *chart) { return chart->GetPlot(); }

void add(VtArray *found, VtObject *selection) {
  // Storing at index GetSize() appends; null selections are dropped here so that callers need not
  // check.
  if (selection != nullptr) found->SetAt(found->GetSize(), selection);
}

// Every series the designators of the list name.
void collect_series(VtChart *chart, const uint8_t *stream, VtArray *found) {
  ChartArgIterator it;
  chart_glue_begin_args(&it, stream);
  const ValueRecord *value = nullptr;
  while (chart_glue_next_arg_value(&it, &value) != 0) chart->FindSeries(found, *value);
  chart_glue_end_args(&it);
}

void collect_all_series(VtChart *chart, VtArray *found) {
  const VtArray &list = chart->GetSeriesList();
  for (int i = 0; i < list.GetSize(); i++) {
    auto *series = static_cast<VtSeries *>(list.GetAt(i));
    if (series != nullptr) add(found, series->GetSeriesSelection());
  }
}

VtChartItemSelection *axis_selection(VtAxis *axis, bool title) {
  if (axis == nullptr) return nullptr;
  return title ? axis->GetTitleSelection() : axis->GetAxisSelection();
}

// The value list is walked once to find the byte after it, then again
// for the axis ids.
void collect_axes(VtChart *chart, const uint8_t **cursor, VtArray *found) {
  VtChartPlot *plot = plot_of(chart);
  // A first byte of 1 means every axis and no value list follows.
  if (arg_raw_byte(cursor) == 1) {
    for (int id : kEveryAxis)
      add(found, plot != nullptr ? axis_selection(plot->GetAxis(id), false) : nullptr);
    return;
  }
  ChartArgIterator it;
  chart_glue_begin_args(&it, *cursor);
  const ValueRecord *value = nullptr;
  while (chart_glue_next_arg_value(&it, &value) != 0) {
  }
  // The flag byte is read through a copy of the cursor, as the titles choice must be known before
  // the second walk adds anything.
  const uint8_t *after = it.cursor;
  const bool titles = arg_raw_byte(&after) != 0;
  chart_glue_rewind_args(&it);
  while (chart_glue_next_arg_value(&it, &value) != 0) {
    // Values that are not numbers strictly between 0 and 5 are skipped without ending the walk.
    // The rest are rounded, so 2.6 picks axis 3.
    if (value->tag != VAL_NUMBER || !(value->number > 0 && value->number < 5) || plot == nullptr)
      continue;
    add(found, axis_selection(plot->GetAxis(static_cast<int>(std::lround(value->number))), titles));
  }
  chart_glue_end_args(&it);
}

// A clone of the series' point (or point label) selection at point n - 1.
VtObject *point_clone(VtChart *chart, VtSeries *series, int n, bool label) {
  // Works on a clone so that the series' own selection keeps its state. The caller owns the
  // reference returned, which is null if the series has no such selection or cloning fails.
  VtChartDataSource *source = chart->GetDataSource();
  if (label) {
    VtChDataPointLabelSelection *own = series->GetPointLabelSelection();
    auto *clone =
        own != nullptr ? static_cast<VtChDataPointLabelSelection *>(own->Clone()) : nullptr;
    if (clone != nullptr) clone->SetSeriesPoint(source, series, n - 1);
    return clone;
  }
  VtChDataPointSelection *own = series->GetPointSelection();
  auto *clone = own != nullptr ? static_cast<VtChDataPointSelection *>(own->Clone()) : nullptr;
  if (clone != nullptr) clone->SetItem(source, series, n - 1);
  return clone;
}

// A series' selection learns its series when the series is drawn; a
// chart not drawn yet is told here.
void bind_series_selections(VtChart *chart) {
  // Must run before collect, because collect_points passes over a selection whose series is still
  // null. Selections already bound are left alone.
  const VtArray &list = chart->GetSeriesList();
  for (int i = 0; i < list.GetSize(); i++) {
    auto *series = static_cast<VtSeries *>(list.GetAt(i));
    VtChSeriesSelection *whole = series != nullptr ? series->GetSeriesSelection() : nullptr;
    if (whole != nullptr && whole->GetSeries() == nullptr)
      whole->SetItem(chart->GetDataSource(), series);
  }
}

void collect_points(VtChart *chart, const uint8_t **cursor, bool label, VtArray *found) {
  int32_t n = 0;
  if (!arg_as_integer(cursor, &n)) return;
  VtChartDataSource *source = chart->GetDataSource();
  // Point numbers count from 1 up to the source's cell count; one outside that range selects
  // nothing.
  if (source == nullptr || n < 1 || n > source->GetCellCount()) return;
  VtArray series;
  collect_series(chart, *cursor, &series);
  for (int i = 0; i < series.GetSize(); i++) {
    auto *selection = static_cast<VtChSeriesSelection *>(series.GetAt(i));
    VtObject *clone = selection->GetSeries() != nullptr
                          ? point_clone(chart, selection->GetSeries(), n, label)
                          : nullptr;
    if (clone == nullptr) continue;
    add(found, clone);
    // Drops this function's reference, leaving the clone to the array.
    clone->Release();
  }
}

void skip_bytes(const uint8_t **cursor, int count) {
  for (int i = 0; i < count; i++) arg_raw_byte(cursor);
}

void collect(VtChart *chart, const uint8_t *stream, VtArray *found) {
  const uint8_t *cursor = stream;
  const uint8_t code = arg_raw_byte(&cursor);
  switch (code) {
    case CLAUSE_CHART:
    case CLAUSE_TITLE:
    case CLAUSE_FOOTNOTE:
    case CLAUSE_LEGEND:
    case CLAUSE_PLOT:
    case CLAUSE_WHOLE:
      // The clause code goes on as the part number, so these enum values must agree with what
      // CollectPartSelection takes.
      chart->CollectPartSelection(found, code);
      return;
    case CLAUSE_SERIES:
      if (arg_raw_byte(&cursor) == 1) {
        collect_all_series(chart, found);
      } else {
        collect_series(chart, cursor, found);
      }
      return;
    case CLAUSE_AXES:
      collect_axes(chart, &cursor, found);
      return;
    case CLAUSE_POINT:
      // Two bytes precede the point number here but only one for a point label; they are stepped
      // over without being used.
      skip_bytes(&cursor, 2);
      collect_points(chart, &cursor, false, found);
      return;
    case CLAUSE_POINT_LABEL:
      skip_bytes(&cursor, 1);
      collect_points(chart, &cursor, true, found);
      return;
    // The nothing clause and unknown codes leave `found` empty, so no Select call follows.
    default:
      return;
  }
}

}  // namespace

void chart_glue_begin_args(ChartArgIterator *it, const uint8_t *stream) {
  // Overwrites the iterator without releasing anything, so one still holding a value or an array
  // must go through chart_glue_end_args first.
  std::memset(it, 0, sizeof *it);
  it->start = stream;
  it->cursor = stream;
  it->array.tag = VAL_EMPTY;
}

void chart_glue_rewind_args(ChartArgIterator *it) {
  // Releases what the first walk left before the cursor goes back; clearing `ended` lets the walk
  // run again.
  chart_glue_end_args(it);
  it->cursor = it->start;
  it->ended = 0;
}

// May be called repeatedly, since both releases reset what they test.
void chart_glue_end_args(ChartArgIterator *it) {
  release_value(it);
  release_array(it);
}

int16_t chart_glue_next_arg_value(ChartArgIterator *it, const ValueRecord **value) {
  *value = &it->value;
  if (it->ended != 0) return 0;
  // A running array is used up before the stream is read again. `*value` points into the iterator,
  // so its contents last only until the next call.
  if (it->array.tag == VAL_ARRAY) return next_element(it);
  release_value(it);
  // A nonzero byte stands before each operand and a zero byte closes the list.
  if (arg_raw_byte(&it->cursor) == 0) {
    it->ended = 1;
    return 0;
  }
  ValueRecord read{};
  if (!arg_as_value(&it->cursor, &read, it->text)) {
    val_clear(&read);
    it->ended = 1;
    return 0;
  }
  const int16_t produced = take_operand(it, &read);
  if (produced == 0) it->ended = 1;
  return produced;
}

void chart_glue_select_items(const uint8_t *stream, VtChart *chart, int extend) {
  if (chart == nullptr) return;
  VtArray found;
  bind_series_selections(chart);
  collect(chart, stream, &found);
  ChartDriverScope driver(chart);
  for (int i = 0; i < found.GetSize(); i++) {
    auto *selection = static_cast<VtSelection *>(found.GetAt(i));
    // Only the first item follows `extend`; the later ones pass true so that they join it instead
    // of replacing it.
    selection->Select(i == 0 ? extend != 0 : true);
  }
  found.RemoveAll();
}

void chart_glue_clear_selection(VtChart *chart) {
  if (chart == nullptr) return;
  auto *library_chart = static_cast<VtChart *>(chart);
  // The scope has to outlive the ClearSelections call, so it is a named local and not a temporary.
  ChartDriverScope driver(library_chart);
  library_chart->ClearSelections();
}
