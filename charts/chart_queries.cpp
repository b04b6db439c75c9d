/*
 * Tells whether an id lies in the chart queries' id ranges.
 */
#include "charts/chart_queries.h"

bool chart_query_id(int id) {
  return (id >= 40 && id <= 61) || (id >= 67 && id <= 78) || (id >= 102 && id <= 126) ||
         (id >= 135 && id <= 141) || id == 158 || id == 161;
}
