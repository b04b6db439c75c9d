// Chart data references: where a chart series or title takes its data
// from, a range of cells or one literal text. The records only; filling
// them is the charts' (charts/chart_dataref.h), and so is freeing them.
#ifndef VORLA_DOCFILE_CHART_DATAREF_H
#define VORLA_DOCFILE_CHART_DATAREF_H

#include <cstdint>

#include "foundation/pstring.h"
#include "sheet/document.h"

// Kinds of a data reference. Stored in documents: do not renumber.
enum : int16_t {
  DATAREF_NONE = 0,
  DATAREF_CELLS = 6,    // a range of cells; has_range 0 for none
  DATAREF_LITERAL = 7,  // a literal text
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
  LenString *text;         // DATAREF_LITERAL: the text as written, owned
  ChartLiteralList *list;  // DATAREF_LITERAL: owned
  FontSpec literal_font;   // DATAREF_LITERAL: the text's font, name owned
};

// Empties a data reference, freeing a literal list, its text and font.
// Defined with the charts.
void chart_dataref_clear(ChartDataRef *ref);

#endif
