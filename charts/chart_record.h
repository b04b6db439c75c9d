// The charts' part of old chart records: the record itself, its bindings
// and its lifecycle are docfile's (docfile/chart_record.h).
#ifndef VORLA_CHARTS_CHART_RECORD_H
#define VORLA_CHARTS_CHART_RECORD_H

#include "docfile/chart_record.h"

// 1 when the current port draws in colour on a screen whose visual class
// is above StaticColor: new records then get coloured grid pens and a
// light.
int chart_record_colour_display();

// Sets the record's values per series from its old chart type (3 for
// high-low and XYZ, 2 for XY and polar, else 1); 1 when its series run
// along the rows of the data (not for those, nor for a one-row pie).
int chart_series_arrangement(ChartRecord *record);
// Before a version-1 or version-2 document writes the record: the values
// per series, and bit 0x10 of the arrangement when series run by rows.
void chart_prepare_old_save(ChartRecord *record);
// Has docfile's old-record writer call chart_prepare_old_save.
void chart_record_install_save_hooks();

#endif
