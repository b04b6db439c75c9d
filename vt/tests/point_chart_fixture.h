// A chart over a table of sheet cells drawn through a recording render
// driver with fixed text metrics, for the painters of pies, XY, 3D
// scatter and XYZ charts: rows are the points (labelled R1, R2, ...),
// columns the series (S1, S2, ...).
#ifndef VORLA_VT_TESTS_POINT_CHART_FIXTURE_H
#define VORLA_VT_TESTS_POINT_CHART_FIXTURE_H

#include <string>
#include <vector>

#include "sheet/range_walk.h"
#include "vt/plot/series.h"
#include "vt/tests/painter_fixture.h"

namespace vt_test {

class PointChartTest : public PainterChartTest {
 protected:
  // A chart of `type` over the rows ("" an empty cell), legend hidden.
  void make_chart(const std::vector<std::vector<std::string>> &rows, int type) {
    const int columns = static_cast<int>(rows[0].size());
    for (int c = 0; c < columns; c++) enter(1, 2 + c, "S" + std::to_string(c + 1));
    for (size_t r = 0; r < rows.size(); r++) {
      const int row = 2 + static_cast<int>(r);
      enter(row, 1, "R" + std::to_string(r + 1));
      for (int c = 0; c < columns; c++) {
        if (rows[r][c].empty()) cell_clear(doc_, doc_->current_sheet, row, 2 + c);
        if (!rows[r][c].empty()) enter(row, 2 + c, rows[r][c]);
      }
    }
    attach_grid(static_cast<int>(rows.size()) + 1, columns + 1);
    chart->SetChartType(type);
    plot = chart->GetPlot();
  }
  void draw() { draw_now(); }
  // The texts drawn by the last drawing.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto &call : log.calls)
      if (!call.text.empty()) out.push_back(call.text);
    return out;
  }
  VtSeries *series_of(int k) const {
    return static_cast<VtSeries *>(chart->GetSeriesList().GetAt(k));
  }
  template <typename Painter>
  Painter *painter() const {
    return painter_as<Painter>();
  }

  VtChartPlot *plot = nullptr;
};

}  // namespace vt_test

#endif
