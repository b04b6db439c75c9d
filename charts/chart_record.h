// The charts' part of old chart records: the record itself, its bindings
// and its lifecycle are docfile's (docfile/chart_record.h).
#ifndef VORLA_CHARTS_CHART_RECORD_H
#define VORLA_CHARTS_CHART_RECORD_H

#include "docfile/chart_record.h"

// 1 when the current port draws in colour on a screen whose visual class
// is above StaticColor: new records then get coloured grid pens and a
// light.
int chart_record_colour_display();

#endif
