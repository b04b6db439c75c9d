// A chart over a real data grid, drawn through a recording render driver
// with fixed text metrics, for the plot painters' tests. Categories run
// down column B from row 3, series across from column C; the cells hold
// the values a test gives (by default 10, 20, ... so that none is zero).
#ifndef VORLA_VT_TESTS_PAINTER_FIXTURE_H
#define VORLA_VT_TESTS_PAINTER_FIXTURE_H

#include <functional>
#include <string>

#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/graphics/display_driver.h"
#include "vt/plot/plot.h"
#include "vt/tests/grid_fixture.h"
#include "vt/tests/render_fixture.h"
#include "vt/tests/section_fixture.h"
#include "vt/tests/tagging_driver.h"

namespace vt_test {

class PainterChartTest : public GridSheetTest {
 protected:
  using CellText = std::function<std::string(int category, int series)>;

  void TearDown() override {
    chart.Reset();
    grid.Reset();
    GridSheetTest::TearDown();
  }

  static std::string tens(int category, int series) {
    return std::to_string(10 * (category + series + 1));
  }
  void make_chart(int categories, int series, const CellText &cell = tens) {
    chart.Reset();
    grid.Reset();
    for (int s = 0; s < series; s++) enter(1, 2 + s, "S" + std::to_string(s + 1));
    for (int r = 0; r < categories; r++) {
      enter(2 + r, 1, "C" + std::to_string(r + 1));
      for (int s = 0; s < series; s++) enter(2 + r, 2 + s, cell(r, s));
    }
    attach_grid(1 + categories, 1 + series);
  }
  // The chart over rows 1 to `last_row` and columns 1 to `last_column` of
  // the sheet (titles in the first row and column), legend hidden.
  void attach_grid(int last_row, int last_column) {
    grid.Adopt(vt_new<VtDataGrid>());
    grid->SetSourceRange(
        {1, static_cast<int16_t>(last_row), 1, static_cast<int16_t>(last_column), 0}, doc_);
    chart.Adopt(vt_new<VtChart>());
    ASSERT_EQ(chart->AttachDataGrid(grid.Get()), VT_OK);
    chart->SetExtent(VtPoint2i(641, 481));
    chart->GetLegend()->SetShown(0);
  }
  void draw(int type) {
    chart->SetChartType(type);
    draw_now();
  }
  // The whole chart drawn, the log holding only this drawing.
  void draw_now() {
    log.calls.clear();
    driver.opened.clear();
    driver.openedAt.clear();
    driver.calls = &log;
    ASSERT_EQ(chart->DrawWith(&driver, &display, VtRect2iFromFloat(chart->GetBounds())), VT_OK);
  }
  VtChartPlotPainter *painter() const { return chart->GetPlot()->GetPainter(); }
  template <typename Painter>
  Painter *painter_as() const {
    return static_cast<Painter *>(vt_cast_check(painter(), &Painter::classInfo));
  }

  FixedText text;
  ClipLog log{&text};
  TaggingDriver driver{&text, &log};
  VtDisplayDriver display;
  VtRef<VtDataGrid> grid;
  VtRef<VtChart> chart;
};

}  // namespace vt_test

#endif
