// The chart glue as the worksheet window and the drawing objects see it,
// until sheet charts are drawn: a chart has no cell references to test,
// no selected parts and no selection to show.
#include "charts/chart_glue.h"

int chart_any_reference(const void *, ChartRefTest, const void *) { return 0; }
void chart_clear_selection(void *) {}
void chart_selection_display(DrawObject *, int) {}
