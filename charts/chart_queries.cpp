#include "charts/chart_queries.h"

#include "formula/value_stack.h"

bool chart_query_id(int id) {
  return (id >= 40 && id <= 61) || (id >= 67 && id <= 78) || (id >= 102 && id <= 126) ||
         (id >= 135 && id <= 141) || id == 158 || id == 161;
}

// Worksheet windows select no charts until charts exist as sheet objects:
// every query finds none and gives 0.
ValueRecord *chart_vm_selected_chart_function(int, ValueRecord *top) {
  ValueRecord *result = vstack_push(top);
  if (result != nullptr) result->number = 0;
  return result;
}
