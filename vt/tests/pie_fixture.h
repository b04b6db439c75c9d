// Pies over the series of a chart of sheet cells, with the painter's side
// given by a table of values (or read from the chart's cells) and square
// cells side by side.
#ifndef VORLA_VT_TESTS_PIE_FIXTURE_H
#define VORLA_VT_TESTS_PIE_FIXTURE_H

#include <string>
#include <vector>

#include "vt/chart/chart_data_source.h"
#include "vt/plot/pie.h"
#include "vt/tests/bar_fixture.h"

namespace vt_test {

constexpr int kPieChart2d = 14;

// Values by (pie, slice), or the chart's cells when `cells` is set (an
// empty cell 0, as the pie painters read it), and square cells `cell`
// twips wide, side by side; pies of `kind` 0 flat, 1 3D, 2 donut.
class TablePies : public VtPieSource {
 public:
  int GetPieCount() const override { return static_cast<int>(values.size()); }
  int GetSliceCount() const override { return static_cast<int>(series.size()); }
  VtSeries *GetSliceSeries(int slice) const override { return series[slice]; }
  float GetSliceValue(int slice, int pie) const override {
    if (cells == nullptr) return values[pie][slice < 0 ? 0 : slice];
    const VtValue *value = cells->GetCell(pie, slice < 0 ? 0 : slice);
    double number = 0;
    if (value != nullptr) value->GetDouble(&number);
    return static_cast<float>(number);
  }
  VtRect2f GetPieCell(int pie, int) const override {
    const float x = cell * static_cast<float>(pie);
    return VtRect2f(VtPoint2f(x, 0), VtPoint2f(x + cell, cell));
  }
  VtPie2D *NewPie() const override {
    if (kind == 1) return vt_new<VtPie3D>();
    if (kind == 2) return vt_new<VtDonut>();
    return vt_new<VtPie2D>();
  }

  std::vector<VtSeries *> series;
  std::vector<std::vector<float>> values;
  const VtChartDataSource *cells = nullptr;
  float cell = 2000;
  int kind = 0;
};

// The wedges, solids and leader lines a pie asks for, with their
// arguments in the pie's units, then drawn as usual.
class SolidsDriver : public PickingDriver {
 public:
  using PickingDriver::PickingDriver;
  struct Solid {
    float start, sweep, height, taper;
    int startCap, endCap;
    std::vector<VtPathVertex> profile;
  };
  int DrawSector(const VtArc2f &arc, float height, const VtBrush &brush, const VtPen &pen,
                 float topScale, int step, int startCap, int endCap, int allEdges) override {
    solids.push_back({arc.start, arc.sweep, height, topScale, startCap, endCap, {}});
    return PickingDriver::DrawSector(arc, height, brush, pen, topScale, step, startCap, endCap,
                                     allEdges);
  }
  int DrawRevolvedSector(const VtPath2f &profile, const VtBrush &brush, const VtPen &pen,
                         float start, float sweep, int step, int startCap, int endCap) override {
    Solid solid{start, sweep, 0, 0, startCap, endCap, {}};
    for (uint32_t i = 0; i < profile.GetCount(); i++) solid.profile.push_back(profile.GetVertex(i));
    solids.push_back(solid);
    return PickingDriver::DrawRevolvedSector(profile, brush, pen, start, sweep, step, startCap,
                                             endCap);
  }
  int DrawArc(const VtArc2f &arc, int kind, const VtBrush &brush, const VtPen &pen) override {
    if (inner == 0) arcs.push_back(arc);  // not the fill the driver draws for it
    inner++;
    const int drawn = PickingDriver::DrawArc(arc, kind, brush, pen);
    inner--;
    return drawn;
  }
  int DrawPolyline(VtPath2i &path, const VtPen &pen) override {
    polylines.emplace_back();
    for (uint32_t i = 0; i < path.GetCount(); i++) polylines.back().push_back(path.GetPoint(i));
    return PickingDriver::DrawPolyline(path, pen);
  }
  VtPoint2i GetPickPoint() override { return pickAt; }
  int inner = 0;
  std::vector<std::vector<VtPoint2f>> polylines;
  VtPoint2i pickAt;
  std::vector<Solid> solids;
  std::vector<VtArc2f> arcs;
};

class PieTest : public BarChartTest {
 protected:
  // One pie per row, a slice per column.
  void pies_over(const std::vector<std::vector<float>> &rows) {
    const std::vector<std::string> cells(rows[0].size(), "1");
    chart_over(std::vector<std::vector<std::string>>(rows.size(), cells), kPieChart2d);
    table.values = rows;
    table.series.clear();
    for (size_t k = 0; k < rows[0].size(); k++) table.series.push_back(series(static_cast<int>(k)));
  }
  std::vector<VtSlice *> slices_of(const VtPie2D &pie) { return slices_in(pie.GetSlices()); }
  static std::vector<VtSlice *> slices_in(const VtBtree &tree) {
    std::vector<VtSlice *> out;
    VtPosition at = nullptr;
    for (VtObject *o = tree.GetFirst(&at); o != nullptr; o = tree.GetNext(&at)) {
      out.push_back(static_cast<VtSlice *>(o));
    }
    return out;
  }

  TablePies table;
};

}  // namespace vt_test

#endif
