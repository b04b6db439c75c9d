// Running a chart function: its arguments by its pattern, the chart, axis
// or series they name, and one value left in place of the arguments.
#include "charts/chart_functions.h"

#include <array>
#include <utility>

#include "charts/chart_vm.h"
#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/function_table.h"
#include "formula/value_stack.h"
#include "vt/chart/chart.h"
#include "vt/lib/data_grid.h"

namespace {

// The arguments of a call, null where not given.
struct ChartArguments {
  ValueRecord *chart;
  ValueRecord *item;  // axis or series number
  ValueRecord *point;
  ValueRecord *selector;
};

bool takes_selector(ChartPattern pattern) {
  return pattern == CHART_SERIES_SELECTOR || pattern == CHART_SELECTOR ||
         pattern == CHART_POINT_CELL;
}

// The leading arguments, from the one nearest the selector outward.
ChartArguments arguments_of(ChartPattern pattern, ValueRecord *first, int count) {
  ChartArguments a{};
  if (count <= 0) return a;
  ValueRecord *last = first + count - 1;
  if (takes_selector(pattern)) a.selector = last--;
  ValueRecord **order[3] = {&a.item, &a.chart, nullptr};
  if (pattern == CHART_ONLY || pattern == CHART_SELECTOR) order[0] = &a.chart, order[1] = nullptr;
  if (pattern == CHART_POINT_CELL) order[0] = &a.point, order[1] = &a.item, order[2] = &a.chart;
  for (ValueRecord **slot : order) {
    if (slot == nullptr || last < first) break;
    *slot = last--;
  }
  return a;
}

int16_t int16_of(ValueRecord *v, int16_t otherwise) {
  return v != nullptr && val_fetch_int16s(v, 1) ? vm_int16_args[0] : otherwise;
}

// Finds what the call works on; 0, or the error of what is missing.
int look_up(ChartPattern pattern, const ChartArguments &a, ChartCall *call) {
  const bool window = chart_glue_activate_window() != nullptr;
  const int missing = window ? CHART_ERR_NOT_FOUND : CHART_ERR_NO_WINDOW;
  call->selector = int16_of(a.selector, -1);
  call->chart = a.chart != nullptr ? chart_glue_value_chart(a.chart) : chart_glue_find_chart(0);
  if (call->chart == nullptr) return missing;
  call->document = chart_glue_chart_document(call->chart);
  if (pattern == CHART_AXIS) {
    call->axis = chart_glue_find_axis(call->chart, int16_of(a.item, 0));
    return call->axis != nullptr ? 0 : missing;
  }
  if (pattern == CHART_ONLY || pattern == CHART_SELECTOR) return 0;
  call->series = chart_glue_find_series(call->chart, int16_of(a.item, 0));
  if (call->series == nullptr) return missing;
  const VtDataGrid *grid = call->chart->GetDataGrid();
  call->point =
      a.point != nullptr ? int16_of(a.point, 0) : (grid != nullptr ? grid->GetPointCount() : 0);
  return 0;
}

// Set to 0 by each call, to -1 with the code when the call fails.
ChartFunctionStatus status{};

void fail(int code) { status = ChartFunctionStatus{-1, static_cast<int16_t>(code)}; }

// Pops `count` arguments from `top` and leaves the failed call's error in
// their place.
ValueRecord *fail_with(ValueRecord *top, int count, int code) {
  fail(code);
  ValueRecord *result =
      count > 0 ? vm_pop_values(top, static_cast<uint32_t>(count), 1) : vstack_push(top);
  if (result != nullptr) val_set_error(result, status.error);
  return result;
}

ValueRecord *run_chart_opcode(ValueRecord *top, const uint8_t **cursor, int) {
  const uint8_t *at_id = *cursor - 1;
  ValueRecord *result = chart_vm_function(top, &at_id);
  *cursor = at_id;
  return result;
}

constexpr FunctionEntry entry(int id) {
  return {static_cast<uint16_t>(OP_PAGE240_BASE + id), run_chart_opcode};
}

template <size_t... Ids>
constexpr auto make_entries(std::index_sequence<Ids...>) {
  return std::array<FunctionEntry, sizeof...(Ids)>{entry(Ids)...};
}

constexpr auto kEntries = make_entries(std::make_index_sequence<CHART_FUNCTION_COUNT>());

}  // namespace

const FunctionList chart_function_list = {kEntries.data(), kEntries.size()};

ValueRecord *chart_vm_function(ValueRecord *top, const uint8_t **cursor) {
  status = ChartFunctionStatus{};
  const int id = *(*cursor)++;
  const int count = *(*cursor)++;
  if (id >= CHART_FUNCTION_COUNT) return fail_with(top, count, CHART_ERR_UNKNOWN_ID);
  const ChartFunctionEntry &function = chart_functions[id];
  ValueRecord *first = top - (count - 1);
  ChartCall call{};
  const int missing =
      look_up(function.pattern, arguments_of(function.pattern, first, count), &call);
  if (missing != 0) return fail_with(top, count, missing);
  ValueRecord *result =
      count > 0 ? vm_pop_values(top, static_cast<uint32_t>(count), 1) : vstack_push(top);
  if (result == nullptr) return nullptr;
  if (const int error = function.run(call, result); error != 0) fail(error);
  if (status.word == -1 && status.error != 0) val_set_error(result, status.error);
  return result;
}

const ChartFunctionStatus &chart_vm_status() { return status; }
