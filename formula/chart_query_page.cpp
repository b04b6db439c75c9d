// The chart queries of function page 254. The interpreter reaches them
// here; the answers, which read the chart library, come through
// chart_query_answer, which the charts install with their hooks, so that
// the interpreter's call closes no loop through the library.
#include "formula/chart_query_page.h"

#include "formula/value_stack.h"

namespace {

// Before the charts are installed no chart is selected: every query
// gives 0, the number a pushed entry holds.
void no_chart_selected(int, ValueRecord *) {}

}  // namespace

void (*chart_query_answer)(int id, ValueRecord *out) = no_chart_selected;

bool chart_query_id(int id) {
  return (id >= 40 && id <= 61) || (id >= 67 && id <= 78) || (id >= 102 && id <= 126) ||
         (id >= 135 && id <= 141) || id == 158 || id == 161;
}

ValueRecord *chart_vm_selected_chart_function(int id, ValueRecord *top) {
  ValueRecord *result = vstack_push(top);
  if (result != nullptr) chart_query_answer(id, result);
  return result;
}
