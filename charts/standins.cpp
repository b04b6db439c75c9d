// The sheet charts' stand-ins, in one place so that later work finds them:
// charts as sheet objects replace the queries of the selected chart.
#include "formula/standins.h"

#include "charts/chart_glue.h"
#include "charts/chart_queries.h"
#include "formula/value_stack.h"

ValueRecord *chart_vm_selected_chart_function(int, ValueRecord *top) {
  ValueRecord *result = vstack_push(top);
  if (result != nullptr) val_set_not_built(result);
  return result;
}

// The chart commands keep their states until the chart library knows the
// chart's type.
void chart_glue_fill_menu_state(const void *, uint8_t *) {}
