// Chart data references: where a chart series takes its data from, a
// range of cells or a literal list written in a script.
#ifndef VORLA_CHARTS_CHART_DATAREF_H
#define VORLA_CHARTS_CHART_DATAREF_H

#include <cstdint>

#include "foundation/pstring.h"
#include "sheet/document.h"

// Kinds of a data reference. Stored in documents: do not renumber.
enum : int16_t {
  DATAREF_NONE = 0,
  DATAREF_CELLS = 6,    // a range of cells; has_range 0 for none
  DATAREF_LITERAL = 7,  // a literal list
};

// A literal list as the chart engine's list reader builds it: the values
// in order.
struct ChartLiteralList {
  uint16_t count;
  double *values;  // owned
};

struct ChartDataRef {
  int16_t kind;
  int16_t has_range;
  SheetBounds range;       // DATAREF_CELLS
  LenString *text;         // DATAREF_LITERAL: the list as written, owned
  ChartLiteralList *list;  // DATAREF_LITERAL: owned
  FontSpec literal_font;   // DATAREF_LITERAL: the list's font, name owned
};

// Empties a data reference, freeing a literal list, its text and font.
void chart_dataref_clear(ChartDataRef *ref);
// Builds the list of a literal data reference from `text`: numbers
// separated by the list separator. 0 with error 21 when memory fails, with
// error 12 for a number beyond the range of doubles.
int chart_dataref_parse_list(ChartDataRef *ref, const LenString *text);

#endif
