// A chart over a table of sheet cells drawn through a recording render
// driver with fixed text metrics, for the painters of pies, XY, 3D
// scatter and XYZ charts: rows are the points (labelled R1, R2, ...),
// columns the series (S1, S2, ...).
#ifndef VORLA_VT_TESTS_POINT_CHART_FIXTURE_H
#define VORLA_VT_TESTS_POINT_CHART_FIXTURE_H

#include <string>
#include <vector>

#include "sheet/range_walk.h"
#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/graphics/display_driver.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"
#include "vt/tests/grid_fixture.h"
#include "vt/tests/render_fixture.h"
#include "vt/tests/section_fixture.h"
#include "vt/tests/tagging_driver.h"

namespace vt_test {

class PointChartTest : public GridSheetTest {
 protected:
  void TearDown() override {
    chart.Reset();
    grid.Reset();
    GridSheetTest::TearDown();
  }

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
    grid.Adopt(vt_new<VtDataGrid>());
    grid->SetSourceRange(
        {1, static_cast<int16_t>(rows.size() + 1), 1, static_cast<int16_t>(columns + 1), 0}, doc_);
    chart.Adopt(vt_new<VtChart>());
    ASSERT_EQ(chart->AttachDataGrid(grid.Get()), VT_OK);
    chart->SetExtent(VtPoint2i(641, 481));
    chart->GetLegend()->SetShown(0);
    chart->SetChartType(type);
    plot = chart->GetPlot();
  }
  // The whole chart drawn, the log holding only this drawing.
  void draw() {
    log.calls.clear();
    driver.opened.clear();
    ASSERT_EQ(chart->DrawWith(&driver, &display, VtRect2iFromFloat(chart->GetBounds())), VT_OK);
  }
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
    return static_cast<Painter *>(
        vt_cast_check(chart->GetPlot()->GetPainter(), &Painter::classInfo));
  }

  FixedText text;
  ClipLog log{&text};
  TaggingDriver driver{&text, &log};
  VtDisplayDriver display;
  VtRef<VtDataGrid> grid;
  VtRef<VtChart> chart;
  VtChartPlot *plot = nullptr;
};

}  // namespace vt_test

#endif
