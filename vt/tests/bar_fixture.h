// A chart over a table of sheet cells whose plot axes are laid out by
// hand, so that the bar methods' boxes can be read in plot units: the
// category axis runs along x from 0 with `unit` twips a category, the
// value axis along y with 10 twips a unit from its minimum.
#ifndef VORLA_VT_TESTS_BAR_FIXTURE_H
#define VORLA_VT_TESTS_BAR_FIXTURE_H

#include <string>
#include <vector>

#include "sheet/range_walk.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_placement.h"
#include "vt/chart/chart.h"
#include "vt/chart/scale_interval.h"
#include "vt/lib/btree.h"
#include "vt/plot/bar_element.h"
#include "vt/plot/bar_method.h"
#include "vt/plot/method_set.h"
#include "vt/plot/plot.h"
#include "vt/plot/plot_painter.h"
#include "vt/plot/series.h"
#include "vt/tests/grid_fixture.h"
#include "vt/tests/render_fixture.h"
#include "vt/tests/section_fixture.h"

namespace vt_test {

// Chart types the bar tests draw.
constexpr int kBar3d = 0;
constexpr int kBar2d = 1;
constexpr int kBarHorz2d = 11;
constexpr int kGantt2d = 21;

// The painter of a category axis: positions by index, no value scale.
class CategoryTestPainter : public VtAxisPainter {
 public:
  int GetScaleKind() const override { return 0; }
};

class BarChartTest : public GridSheetTest {
 protected:
  void SetUp() override {
    GridSheetTest::SetUp();
    driver.SetView2D(VtPoint2f(0, 0), VtPoint2f(0, 0), VtPoint2f(1440, 1440));
    // The plot's flat view, which the elements take up while they draw.
    VtView3 flat;
    flat.Set(3, 0, 0, VtPoint3f(0.5f, 0.5f, 2.0f), 0);
    VtBox3f data(VtPoint3f(0, 0, 0), VtPoint3f(1000, 1000, 0));
    VtBox3f outer = data;
    driver.SetView3D(flat, VtRect2f(VtPoint2f(0, 0), VtPoint2f(5760, 5760)), 0, nullptr, data,
                     outer);
    driver.Disable3D(0);
  }
  void TearDown() override {
    chart.Reset();
    grid.Reset();
    GridSheetTest::TearDown();
  }

  // One series per column of `rows` (each row a point; "" an empty
  // cell), charted as `type`, all in one stack when `stacked`; the axes
  // laid out by hand.
  void chart_over(const std::vector<std::vector<std::string>> &rows, int type,
                  bool stacked = false) {
    const int columns = static_cast<int>(rows[0].size());
    for (int c = 0; c < columns; c++) enter(1, c + 2, "S" + std::to_string(c));
    for (size_t r = 0; r < rows.size(); r++) {
      const int row = static_cast<int>(r) + 2;
      enter(row, 1, "P" + std::to_string(r));
      for (int c = 0; c < columns; c++) {
        // An empty cell is cleared of what an earlier case left there.
        if (rows[r][c].empty()) cell_clear(doc_, doc_->current_sheet, row, c + 2);
        if (!rows[r][c].empty()) enter(row, c + 2, rows[r][c]);
      }
    }
    grid.Adopt(vt_new<VtDataGrid>());
    grid->SetSourceRange(
        {1, static_cast<int16_t>(rows.size() + 1), 1, static_cast<int16_t>(columns + 1), 0}, doc_);
    chart.Adopt(vt_new<VtChart>());
    ASSERT_EQ(chart->AttachDataGrid(grid.Get()), VT_OK);
    // Series of one position stack in the next series pass.
    if (stacked) {
      VtArray *all = chart->GetSeriesArray();
      for (int k = 0; k < all->GetSize(); k++)
        static_cast<VtSeries *>(all->GetAt(k))->SetPosition(0);
    }
    chart->CreatePainter(type);
    plot = chart->GetPlot();
    ASSERT_NE(plot, nullptr);
    lay_axes(false);
  }

  // The axes by hand, each time the painter changed (a painter gives the
  // axes its own painters); `horizontal` puts the categories up y.
  void lay_axes(bool horizontal) {
    set_axis(plot->GetXAxis(), true, 0, 0, 1, horizontal ? 1 : 0, 0);
    set_axis(plot->GetYAxis(), false, 0, 100, 10, horizontal ? 0 : 1, 0);
    set_axis(plot->GetZAxis(), true, 0, 0, 1, 2, 0);
  }

  // The axis along `direction` with an interval of min..max in steps of
  // `step`, 100 twips a step (a category a step), 400 long from `offset`.
  void set_axis(VtAxis *axis, bool category, double min, double max, double step, int direction,
                float offset) {
    VtRef<VtAxisPainter> painter;
    if (category) {
      painter.Adopt(vt_new<CategoryTestPainter>());
    } else {
      painter.Adopt(vt_new<VtAxisPainter>());
    }
    install_axis(axis, painter.Get(), min, max, step, category ? 4 : -1);
    axis->SetDirection(direction);
    axis->SetOffset(offset);
    axis->SetLength(400);
    axis->SetUnitLength(100);
  }

  // `painter` on the axis with an interval of min..max in steps of `step`;
  // `divisions` -1 divides the range by the step.
  void install_axis(VtAxis *axis, VtAxisPainter *painter, double min, double max, double step,
                    int divisions) {
    VtRef<VtScaleInterval> interval;
    interval.Adopt(vt_new<VtScaleInterval>());
    interval->SetMinimum(min);
    interval->SetMaximum(max);
    interval->SetStep(step);
    interval->SetDivisionCount(divisions >= 0 ? divisions : static_cast<int>((max - min) / step));
    painter->SetInterval(interval.Get());
    axis->SetPainter(painter);
  }

  // The X axis running the other way (its frame's direction sign -1).
  void reverse_x() {
    VtBox3f spare, cube{{0, 0, 0}, {1000, 800, 0}}, margins;
    VtFlatAxisPlacement placement(&spare, &cube, &cube, &margins);
    placement.Classify(0, 0, 0, 0);
    placement.signA = -1;
    VtAxis *x = plot->GetXAxis();
    x->Measure(nullptr, nullptr, nullptr, &placement, -1, -1);
    // Measuring starts the axis anew: back to the hand-made layout.
    x->SetOffset(0);
    x->SetUnitLength(100);
  }

  // Method `id` of chart type `type`'s method set into `out`, checked to
  // be of class `name`: false when none is made.
  static bool make_method(VtRef<VtChartMethod> *out, int type, int id, const char *name) {
    VtChartMethodSet *set = method_table_get(type);
    if (set == nullptr) return false;
    out->Adopt(set->chart_method_create(id));
    if (out->Get() == nullptr) return false;
    EXPECT_STREQ((*out)->GetClassName(), name);
    return true;
  }
  VtSeries *series(int k) { return static_cast<VtSeries *>(chart->GetSeriesList().GetAt(k)); }
  VtBar3dMethod *method(int k) { return static_cast<VtBar3dMethod *>(series(k)->GetMethod()); }

  // The series' point label texts, as the plot builds them after the
  // series' elements.
  void label_pass(VtSeries *s) {
    plot->GetPainter()->LayoutSeriesLabels(plot, chart.Get(), s, chart->GetDataSource());
  }

  // Every plotted series laid out through its method, as the plot's
  // layout does after the scale pass.
  void layout() {
    const VtArray &list = chart->GetSeriesList();
    chart->GetElementList()->RemoveAll();
    const int points = chart->GetDataSource()->GetCellCount();
    VtPosition at = nullptr;
    for (VtObject *o = list.GetFirst(&at); o != nullptr; o = list.GetNext(&at)) {
      static_cast<VtSeries *>(o)->ResetStack(points);
    }
    at = nullptr;
    for (VtObject *o = list.GetFirst(&at); o != nullptr; o = list.GetNext(&at)) {
      static_cast<VtSeries *>(o)->Draw(driver, plot, chart.Get());
      label_pass(static_cast<VtSeries *>(o));
    }
  }

  // The chart's data elements in drawing order.
  std::vector<VtBar3dElement *> bars() {
    std::vector<VtBar3dElement *> out;
    VtPosition at = nullptr;
    const VtBtree *list = chart->GetElementList();
    for (VtObject *o = list->GetFirst(&at); o != nullptr; o = list->GetNext(&at)) {
      if (o->IsA(&VtDataElement::classInfo)) out.push_back(static_cast<VtBar3dElement *>(o));
    }
    return out;
  }
  // The series' first data element in drawing order, or null.
  VtDataElement *element_of(int k) {
    VtPosition at = nullptr;
    const VtBtree *list = chart->GetElementList();
    for (VtObject *o = list->GetFirst(&at); o != nullptr; o = list->GetNext(&at)) {
      auto *element = static_cast<VtDataElement *>(o);
      if (o->IsA(&VtDataElement::classInfo) && element->GetSeries() == series(k)) return element;
    }
    return nullptr;
  }
  VtBar3dElement *bar_of(int seriesIndex, int point) {
    for (VtBar3dElement *b : bars()) {
      if (b->GetSeries() == series(seriesIndex) && b->GetPointIndex() == point) return b;
    }
    return nullptr;
  }

  FixedText text;
  ClipLog log{&text};
  PickingDriver driver{&text, &log};
  VtRef<VtDataGrid> grid;
  VtRef<VtChart> chart;
  VtChartPlot *plot = nullptr;
};

}  // namespace vt_test

#endif
