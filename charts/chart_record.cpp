#include "charts/chart_record.h"

int chart_record_to_old_layout(ChartRecord *, int) { return 1; }
