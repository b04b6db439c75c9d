// One format clause on the items selected inside a sheet chart: fills,
// lines, frames and shadows, fonts go through the chart window's format
// operations to each selection; markers to the selected series; the
// view and the light to the plot.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "charts/chart_command_impl.h"
#include "charts/chart_item_style.h"
#include "foundation/value.h"
#include "script/args.h"
#include "vt/base/string_value.h"
#include "vt/chart/chart.h"
#include "vt/graphics/light.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"

namespace {

constexpr int kPatternCount = 39;
constexpr int kShapeCount = 16;
constexpr int kLastLineStyle = 9;

// A clause being applied: the chart and the read position.
struct StyleClause {
  VtChart *chart;
  const uint8_t *cursor;
};

// The remainder that is never negative: -3 modulo 16 is 13.
int wrap(int value, int count) { return ((value % count) + count) % count; }

uint8_t next_byte(StyleClause &c) { return arg_raw_byte(&c.cursor); }

bool read_pattern(StyleClause &c, int16_t *pattern) {
  int32_t value = 0;
  if (arg_as_integer(&c.cursor, &value) == 0) return false;
  *pattern = static_cast<int16_t>(wrap(value, kPatternCount));
  return true;
}

// Codes 0 colour, 1 second colour, 2 pattern of a fill, line or shadow.
template <typename Color, typename Back, typename Pattern>
void colour_part(StyleClause &c, int code, Color color, Back back, Pattern pattern) {
  VtColor colour;
  int16_t value = 0;
  if (code == 0 && chart_glue_arg_color(&c.cursor, &colour) != 0) color(colour);
  if (code == 1 && chart_glue_arg_color(&c.cursor, &colour) != 0) back(colour);
  if (code == 2 && read_pattern(c, &value)) pattern(value);
}

void fill_group(StyleClause &c, int sub) {
  VtChart *chart = c.chart;
  colour_part(
      c, sub, [chart](const VtColor &v) { chart->SetFillColor(v); },
      [chart](const VtColor &v) { chart->SetFillBackColor(v); },
      [chart](int16_t v) { chart->SetFillPattern(v); });
}

void line_group(StyleClause &c, int sub) {
  VtChart *chart = c.chart;
  int16_t width = 0;
  switch (sub) {
    case 0:
      if (arg_as_int16(&c.cursor, &width) != 0) chart->SetLineWidth(width);
      return;
    case 1:
      return colour_part(
          c, next_byte(c), [chart](const VtColor &v) { chart->SetLineColor(v); },
          [chart](const VtColor &v) { chart->SetLineBackColor(v); },
          [chart](int16_t v) { chart->SetLineValueC(v); });
    case 2: {
      // Style codes above 9 draw as 9.
      int style = next_byte(c) & 15;
      if (style > kLastLineStyle) style = kLastLineStyle;
      return chart->SetLineStyle(&style);
    }
    case 3: {
      int value = next_byte(c);
      return chart->SetLineValueA(&value);
    }
    case 4: {
      int value = next_byte(c);
      return chart->SetLineValueB(&value);
    }
    default:
      return;
  }
}

void frame_group(StyleClause &c, int sub) {
  VtChart *chart = c.chart;
  int32_t value = 0;
  int16_t offset = 0;
  switch (sub) {
    case 0: {
      const uint8_t field = next_byte(c);
      return chart->SetBackdropValue(field, next_byte(c));
    }
    case 1: {
      const uint8_t which = next_byte(c);
      if (arg_as_int16(&c.cursor, &offset) != 0) chart->SetShadowOffset(which, offset);
      return;
    }
    case 2:
      return colour_part(
          c, next_byte(c), [chart](const VtColor &v) { chart->SetShadowColor(v); },
          [chart](const VtColor &v) { chart->SetShadowBackColor(v); },
          [chart](int16_t v) { chart->SetShadowPattern(v); });
    case 3:
      if (arg_as_integer(&c.cursor, &value) != 0)
        chart->SetShadowValue(static_cast<int16_t>(value));
      return;
    default:
      return;
  }
}

void font_name(StyleClause &c) {
  LenString text[PSTR_MAX_LEN + 2];
  if (arg_as_string(&c.cursor, text) == 0) return;
  VtString name;
  if (name.SetTextN(reinterpret_cast<const char *>(text + 1), text[0]) == VT_OK)
    c.chart->SetFontName(name);
}

void font_group(StyleClause &c, int sub) {
  VtColor colour;
  int32_t size = 0;
  uint16_t set = 0;
  uint16_t keep = 0xffff;
  switch (sub) {
    case 0:
      if (chart_glue_arg_color(&c.cursor, &colour) != 0) c.chart->SetFontColor(colour);
      return;
    case 1:
      return font_name(c);
    case 2:
      if (arg_as_integer(&c.cursor, &size) != 0) {
        int value = size;
        c.chart->SetFontSize(&value);
      }
      return;
    case 3:
      if (arg_as_comparison(&c.cursor, &set, &keep) != 0) {
        int keep_mask = keep;
        int set_mask = set;
        c.chart->SetFontStyle(&keep_mask, &set_mask);
      }
      return;
    default:
      return;
  }
}

// One setting of every selected series' marker for all points.
void marker_group(StyleClause &c, int sub) {
  VtColor colour;
  int32_t value = 0;
  if (sub == 0 ? chart_glue_arg_color(&c.cursor, &colour) == 0
               : (sub > 3 || arg_as_integer(&c.cursor, &value) == 0))
    return;
  VtSeries *series[kMaxClauseTargets];
  const int count = clause_selected_series(c.chart, series, kMaxClauseTargets);
  for (int i = 0; i < count; i++) {
    VtMarker marker(series[i]->GetPointMarker(-1));
    if (sub == 0) marker.pen.colour = colour;
    if (sub == 1) marker.pen.width = static_cast<float>(value);
    if (sub == 2) marker.size = static_cast<float>(value);
    if (sub == 3) marker.symbol = static_cast<float>(wrap(value, kShapeCount));
    series[i]->SetMarker(-1, marker);
  }
}

// Rotation or elevation: the value, relative to the present angle in
// whole degrees when its byte is 1. The byte comes before the value, as
// the attribute statement writes it ("BY").
void angle(StyleClause &c, bool rotation) {
  const bool relative = next_byte(c) == 1;
  int16_t value = 0;
  if (arg_as_int16(&c.cursor, &value) == 0) return;
  const float now = rotation ? c.chart->GetRotation() : c.chart->GetElevation();
  const float degrees = value + (relative ? std::trunc(now) : 0.0f);
  if (rotation) {
    c.chart->SetRotation(degrees);
  } else {
    c.chart->SetElevation(degrees);
  }
}

// Viewpoint coordinate 0 z, 1 x, 2 y.
void viewpoint(StyleClause &c, VtChartPlot &plot, int coordinate) {
  double ratio = 0;
  if (arg_as_percent(&c.cursor, &ratio) == 0) return;
  VtPoint3f point = plot.GetView().GetViewPoint();
  if (coordinate == 0) point.z = static_cast<float>(std::clamp(ratio, 0.5, 10.01));
  if (coordinate == 1) point.x = static_cast<float>(std::clamp(ratio, 0.0, 1.0));
  if (coordinate == 2) point.y = static_cast<float>(std::clamp(ratio, 0.0, 1.0));
  plot.SetViewPoint(point);
}

void view_group(StyleClause &c, int sub) {
  VtChartPlot *plot = c.chart->GetPlot();
  if (sub <= 1) return angle(c, sub == 0);
  if (plot == nullptr) return;
  if (sub <= 4) return viewpoint(c, *plot, sub - 2);
  if (sub == 5) plot->SetDisplayOption(next_byte(c));
}

// Row `row` of a light table: x, y, z and the intensity in percent.
bool light_row(const ValueRecord &table, int dims, int row, double entry[4]) {
  for (uint16_t column = 0; column < 4; column++) {
    const uint16_t subs[ARRAY_MAX_DIMS] = {dims == 1 ? column : static_cast<uint16_t>(row), column,
                                           0};
    ValueRecord element{};
    if (val_array_get(&table, subs, &element) == 0 || element.tag != VAL_NUMBER) return false;
    entry[column] = element.number;
  }
  return true;
}

// The lights of a table of one row of four numbers, or of rows of four:
// a row with something else is skipped, and an incomplete last row
// leaves no light at all.
void light_sources(const ValueRecord &table, VtLight3 *light) {
  light->Clear();
  const ArrayHead &head = table.array;
  const bool one = head.dims == 1 && head.extent[0] == 4;
  const bool rows = head.dims == 2 && head.extent[1] == 4;
  if (table.tag != VAL_ARRAY || (!one && !rows)) return;
  const int count = one ? 1 : head.extent[0];
  bool complete = true;
  for (int row = 0; row < count; row++) {
    double e[4];
    complete = light_row(table, head.dims, row, e);
    if (complete) light->AddLight(VtVector3f(-e[0], -e[1], e[2]), static_cast<float>(e[3] / 100));
  }
  if (!complete) light->Clear();
}

void light_group(StyleClause &c, int sub) {
  VtChartPlot *plot = c.chart->GetPlot();
  if (plot == nullptr || sub > 2) return;
  VtLight3 light;
  light.Assign(plot->GetLight());
  double level = 0;
  if (sub == 1) {
    ValueRecord table{};
    if (arg_as_value(&c.cursor, &table, nullptr) == 0) return;
    light_sources(table, &light);
    val_clear(&table);
  } else {
    if (arg_as_real(&c.cursor, &level) == 0) return;
    if (sub == 0) light.SetAmbient(static_cast<float>(level));
    if (sub == 2) light.SetEdgeShade(static_cast<float>(level));
  }
  plot->SetLight(light);
}

using StyleGroup = void (*)(StyleClause &c, int sub);

// Groups 0 fill, 1 line, 2 frame and shadow, 3 font, 6 marker, 7 view,
// 11 light; the others change nothing.
constexpr StyleGroup kGroups[] = {fill_group, line_group, frame_group,  font_group,
                                  nullptr,    nullptr,    marker_group, view_group,
                                  nullptr,    nullptr,    nullptr,      light_group};

}  // namespace

void chart_glue_apply_style(VtChart *chart, const uint8_t *clause) {
  if (chart == nullptr || clause == nullptr) return;
  chart_glue_select_whole_if_none(chart);
  StyleClause c{chart, clause};
  const uint8_t group = next_byte(c);
  const uint8_t sub = next_byte(c);
  if (group < std::size(kGroups) && kGroups[group] != nullptr) kGroups[group](c, sub);
}
