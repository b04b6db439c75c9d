// A sheet chart placed and drawn through the current device: the
// worksheet window gives its object rectangle in pixels of the current
// port, {top, left, bottom, right}; the chart measures its text alike on
// every device (the port's metrics from the fonts' stored descriptions)
// and draws through the device table, so screen, zoomed views, preview and
// PostScript share one road.
#ifndef VORLA_CHARTS_CHART_DEVICE_H
#define VORLA_CHARTS_CHART_DEVICE_H

#include <cstdint>

class VtChart;

// Lays the chart out for the rectangle before anything is drawn (the
// builder of the window's on-screen items calls it for each chart it
// shows).
void chart_glue_place(VtChart *chart, int32_t top, int32_t left, int32_t bottom, int32_t right);
// Draws the chart into the rectangle. Drawn off the screen (printing, a
// picture of the sheet), it covers one more pixel column and row and
// shows no selection handles.
void chart_glue_draw(VtChart *chart, int32_t top, int32_t left, int32_t bottom, int32_t right);

#endif
