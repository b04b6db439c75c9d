// The states of the chart commands in the menus, from the chart of the
// first selected chart object: the chart type checked, the positions of
// title, footnote and legend, the entries of the axis or series selected
// inside the chart, and the 3D, stacking and orientation entries. A state
// byte has bit 0 for enabled and bit 1 for checked; every entry number
// written is checked against the 512 entries of the state array, as the
// numbers come partly from stored codes.
#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "charts/chart_glue.h"
#include "charts/chart_queries.h"
#include "charts/chart_vm.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/chart/selection_item.h"
#include "vt/plot/series.h"

namespace {

constexpr int kStateCount = 512;
constexpr uint8_t kOn = 1, kChecked = 2, kOnChecked = 3;

// Selection kinds of the chart library used here.
constexpr int kKindSeries = 5, kKindAxis = 9;

// Code of each library section position 0 to 8.
constexpr int kTitleCodes[9] = {1, 5, 3, 0, 0, 0, 0, 0, 6};
constexpr int kLegendCodes[9] = {0, 2, 0, 1, 3, 0, 4, 0, 6};
constexpr int kFootnoteCodes[9] = {0, 0, 0, 0, 0, 1, 5, 3, 6};

// Entry offset of each axis scale type (linear, log, percent, 3).
constexpr int kScaleOffsets[4] = {0, 2, 1, 1};

// The chart's facts the entries follow.
struct MenuChart {
  VtChart *chart;
  int type;  // old chart type
  int kind;  // library kind of the first selection
  uint8_t *s;
};

void put(uint8_t *s, int entry, uint8_t state) {
  if (entry >= 0 && entry < kStateCount) s[entry] = state;
}

void put_all(uint8_t *s, std::initializer_list<int> entries, uint8_t state) {
  for (int e : entries) put(s, e, state);
}

bool type_in(int type, std::initializer_list<int> types) {
  for (int t : types)
    if (t == type) return true;
  return false;
}

bool type_between(int type, int first, int last) { return type >= first && type <= last; }

// The command of old chart type T; -1 for none.
int type_entry(int type) {
  if (type_between(type, 0, 9)) return 111 + type;
  if (type_between(type, 10, 12)) return 112 + type;
  switch (type) {
    case 13:
      return 249;
    case 14:
      return 125;
    case 15:
      return 248;
    case 21:
      return 121;
    default:
      break;
  }
  return type_between(type, 16, 20) || type_between(type, 22, 30) ? 110 + type : -1;
}

// The code of a section's position in `codes`; -1 without one.
int position_code(const VtChartSection *section, const int (&codes)[9]) {
  const int position = section != nullptr ? section->GetPosition() : -1;
  return position >= 0 && position < static_cast<int>(std::size(codes)) ? codes[position] : -1;
}

// A text section's shown entry and its four position entries (codes 0,
// 4, 1, 5), checked where the section's code is.
void text_section_states(uint8_t *s, const VtChartSection *section, const int (&codes)[9],
                         int shown_entry, const int (&position_entries)[4]) {
  const uint8_t shown = section != nullptr && section->IsShown() != 0 ? 1 : 0;
  const int code = position_code(section, codes);
  constexpr int kCodes[4] = {0, 4, 1, 5};
  put(s, shown_entry, shown);
  for (int i = 0; i < 4; i++)
    put(s, position_entries[i], code == kCodes[i] ? shown + kChecked : shown);
}

void section_states(const MenuChart &m) {
  uint8_t *s = m.s;
  text_section_states(s, m.chart->GetTitle(), kTitleCodes, 131, {132, 133, 134, 135});
  put(s, 136, kOn);
  text_section_states(s, m.chart->GetFootnote(), kFootnoteCodes, 231, {137, 138, 139, 140});
  put(s, 236, kOn);
  const VtChartLegend *legend = m.chart->GetLegend();
  if (legend != nullptr && legend->IsShown() != 0) {
    const int code = position_code(legend, kLegendCodes);
    constexpr int kCodes[5] = {0, 1, 2, 3, 5};
    put(s, 187, kOn);
    for (int i = 0; i < 5; i++) put(s, 141 + i, code == kCodes[i] ? kOnChecked : kOn);
  }
  s[166] |= kChecked;
}

void axis_states(const MenuChart &m) {
  uint8_t *s = m.s;
  VtAxis *axis = chart_glue_find_axis(m.chart, 0);
  if (axis == nullptr) return;
  put(s, 146, kOn);
  // The tick marks of the selected axis: no rule of its own, so it is
  // open wherever an axis is.
  put(s, 151, kOn);
  if (axis->IsValueScale() != 0 || axis->IsFixedScale() != 0) {
    put_all(s, {147, 148, 149}, kOn);
    const int scale = axis->GetScaleType();
    if (scale >= 0 && scale < static_cast<int>(std::size(kScaleOffsets)))
      put(s, 147 + kScaleOffsets[scale], kOnChecked);
    put(s, 253, kOn);
  }
  put(s, 150, axis->IsHidden() != 0 ? kOnChecked : kOn);
  if (m.type == 17) return;
  put(s, 152, kOn);
  if (axis->GetDisplayMode() != 0) {
    put(s, 153, kOnChecked);
    return;
  }
  constexpr int kTurnedTitle = 2;
  const VtTextBlock &title = axis->GetTitle();
  put(s, 153, kOn);
  put(s, 154,
      title.GetText() != nullptr && title.GetOrientation() == kTurnedTitle ? kOnChecked : kOn);
}

void series_states(const MenuChart &m) {
  uint8_t *s = m.s;
  const int t = m.type;
  VtSeries *series = chart_glue_find_series(m.chart, 0);
  if (series == nullptr) return;
  // The host series style: 0 bar, 1 line, 2 area, 3 step.
  const int c = chart_glue_combination_style(*series) - 1;
  put(s, 155, kOn);
  put(s, 156, t == 12 ? kOnChecked : (type_in(t, {14, 16, 17}) ? kChecked : kOn));
  put(s, 157, series->IsHidden() ? kOnChecked : kOn);
  const bool combination = type_in(t, {4, 9});
  if (type_in(t, {1, 2, 6, 7, 14, 17}) || (combination && type_in(c, {1, 2, 6, 7}))) {
    int smoothing = 0;
    int segments = 0;
    series->GetSmoothing(&smoothing, &segments);
    put(s, 158, smoothing != 0 ? kOnChecked : kOn);
  }
  if (!type_between(t, 5, 12) && t != 17)
    put(s, 160, series->GetSecondAxis() != 0 ? kOnChecked : kOn);
  if (type_between(t, 0, 4) || type_in(t, {10, 11})) put(s, 161, kOn);
  if (t == 1 || (t == 4 && c == 1) || type_in(t, {14, 16, 17})) put(s, 162, kOn);
  if (combination) put(s, 163, kOn);
}

void item_states(const MenuChart &m) {
  uint8_t *s = m.s;
  const bool surface = type_between(m.type, 18, 20);
  const bool pie = type_in(m.type, {10, 11});
  if (!surface) put(s, 206, kOn);
  if (s[146] == 0 && m.kind == kKindAxis && !pie) axis_states(m);
  if (s[155] == 0 && m.kind == kKindSeries && !surface) series_states(m);
}

void three_d_states(const MenuChart &m) {
  uint8_t *s = m.s;
  const int t = m.type;
  if (!type_between(t, 5, 9) && !type_in(t, {11, 18, 20})) return;
  put(s, 154, 0);
  put(s, 164, kOn);
  if (t == 18) put_all(s, {165, 195, 223}, kOn);
  if (t == 20) put_all(s, {165, 195, 196, 197, 223}, kOn);
  if (t == 11) put_all(s, {195, 197}, kOn);
  if (type_between(t, 5, 9)) put_all(s, {195, 196, 197, 223}, kOn);
}

void arrangement_states(const MenuChart &m) {
  uint8_t *s = m.s;
  const int t = m.type;
  if (type_between(t, 0, 3)) {
    put_all(s, {167, 168, 169}, kOn);
    put(s, chart_glue_any_series_stacked(m.chart) != 0 ? 168 : 169, kOnChecked);
  }
  put_all(s, {170, 171}, kOn);
  // Only the codes of rows and columns check an entry: ranges given by
  // hand (-1) or other codes check none.
  const VtDataGrid *grid = m.chart->GetDataGrid();
  const int orientation = grid != nullptr ? grid->GetOrientation() : -1;
  if (orientation == 0 || orientation == 1) s[170 + orientation] |= kChecked;
  if (!type_between(t, 18, 20)) {
    s[172] |= kOn;
    s[173] |= kOn;
  }
  put(s, 174, kOn);
  if (!type_in(t, {14, 16, 17})) put(s, 225, kOn);
  if (!type_in(t, {10, 11})) put_all(s, {175, 224}, kOn);
}

void selected_item_states(const MenuChart &m) {
  const int host_kind = chart_glue_host_item_kind(m.kind);
  if (host_kind == 1 || host_kind == 2 || host_kind == 7) put_all(m.s, {50, 161}, kOn);
  if (host_kind == 8) put(m.s, 161, kOn);
}

// The format command reaches the item selected inside the chart (the
// whole chart when none): the fill entries for an item with a fill, the
// font entries for one with text. Cells report theirs the same way.
void format_states(const MenuChart &m) {
  constexpr int kFilled[] = {VT_ITEM_CHART, VT_ITEM_TITLE,  VT_ITEM_FOOTNOTE, VT_ITEM_LEGEND,
                             VT_ITEM_PLOT,  VT_ITEM_SERIES, VT_ITEM_POINT,    VT_ITEM_AXIS_TITLE};
  constexpr int kLettered[] = {VT_ITEM_TITLE, VT_ITEM_FOOTNOTE, VT_ITEM_POINT_LABEL,
                               VT_ITEM_AXIS_TITLE};
  const auto listed = [&m](const auto &kinds) {
    return std::find(std::begin(kinds), std::end(kinds), m.kind) != std::end(kinds);
  };
  if (listed(kFilled))
    for (int e = 40; e <= 49; e++) m.s[e] |= kOn;
  if (!listed(kLettered)) return;
  put_all(m.s, {50, 51}, kOn);
  for (int e = 53; e <= 67; e++) m.s[e] |= kOn;
}

MenuChart menu_chart(const void *chart, uint8_t *states) {
  auto *c = static_cast<VtChart *>(const_cast<void *>(chart));
  return {c, chart_glue_old_type(c->GetChartType()), chart_glue_selected_kind_raw(c), states};
}

}  // namespace

void chart_glue_fill_menu_state(const void *chart, uint8_t *states) {
  if (chart == nullptr || states == nullptr) return;
  const MenuChart m = menu_chart(chart, states);
  for (int e = 111; e <= 130; e++) put(states, e, kOn);
  put_all(states, {248, 249}, kOn);
  put(states, type_entry(m.type), kOnChecked);
  put(states, 252, type_in(m.type, {10, 11}) ? 0 : kOn);
  if (chart_glue_is_manual_layout(static_cast<const VtChart *>(chart)) == 0) section_states(m);
  item_states(m);
  three_d_states(m);
  arrangement_states(m);
  selected_item_states(m);
  format_states(m);
}

void chart_glue_fill_item_menu_state(const void *chart, uint8_t *states) {
  if (chart == nullptr || states == nullptr) return;
  item_states(menu_chart(chart, states));
}
