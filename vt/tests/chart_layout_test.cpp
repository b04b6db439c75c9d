// The chart's layout and drawing through a recording render driver with
// fixed text metrics: the rectangle from the window extent, the sections
// placed in order, drawing through given drivers, and the section layout
// the glue resets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/device.h"
#include "testsupport/recording_device.h"
#include "vt/base/status.h"
#include "vt/base/string_value.h"
#include "vt/chart/chart.h"
#include "vt/chart/selection_item.h"
#include "vt/graphics/display_driver.h"
#include "vt/graphics/render_driver.h"
#include "vt/plot/plot.h"
#include "vt/plot/stub_plot_painter.h"
#include "vt/tests/section_fixture.h"

namespace {

using vt_test::rect;

class ChartLayout : public vt_test::SectionTest {
 protected:
  void SetUp() override {
    SectionTest::SetUp();
    chart.Adopt(vt_new<VtChart>());
    ASSERT_EQ(chart->AttachDataGrid(nullptr), VT_OK);
  }
  void TearDown() override {
    chart.Reset();
    SectionTest::TearDown();
  }

  static void show_text(VtChartText *section, const char *text) {
    VtString *string = vt_new<VtString>();
    string->SetText(text);
    section->SetText(string);
    string->Release();
  }
  // The texts the device was given, in order.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto &call : log.calls)
      if (!call.text.empty()) out.push_back(call.text);
    return out;
  }

  VtRef<VtChart> chart;
  VtDisplayDriver display;
};

// The window less one pixel each way, at least 10 x 10 pixels, in twips
// at 96 dots per inch.
TEST_F(ChartLayout, TheRectangleFollowsTheWindowExtent) {
  const struct {
    VtPoint2i extent;
    float width, height;
  } cases[] = {
      {{1, 1}, 150, 150},   {{101, 51}, 1500, 750}, {{0, 40}, 150, 150},
      {{-5, -5}, 150, 150}, {{97, 2}, 1440, 15},    {{641, 481}, 9600, 7200},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(chart->SetExtent(c.extent), -1);
    EXPECT_EQ(chart->GetBounds().min, VtPoint2f(0, 0));
    EXPECT_FLOAT_EQ(chart->GetBounds().max.x, c.width) << c.extent.x << "," << c.extent.y;
    EXPECT_FLOAT_EQ(chart->GetBounds().max.y, c.height) << c.extent.x << "," << c.extent.y;
  }
}

TEST_F(ChartLayout, TheSameExtentChangesNothingNotEvenTheMapping) {
  chart->SetExtent(VtPoint2i(101, 51));
  // The model's top left corner is the window's first pixel.
  EXPECT_EQ(chart->ModelToWindow(VtPoint2f(0, 750)), VtPoint2f(0.5f, 0.5f));
  chart->SetBounds(rect(0, 0, 3000, 750));
  EXPECT_EQ(chart->SetExtent(VtPoint2i(101, 51)), -1);
  EXPECT_FLOAT_EQ(chart->GetBounds().max.x, 3000);
  EXPECT_EQ(chart->ModelToWindow(VtPoint2f(0, 750)), VtPoint2f(0.5f, 0.5f));
}

TEST_F(ChartLayout, NewBoundsRescaleFreeSectionsAndAskForALayout) {
  chart->SetExtent(VtPoint2i(101, 51));
  VtChartLegend *legend = chart->GetLegend();
  legend->SetRect(rect(1000, 100, 1200, 300));
  legend->SetLayoutValid(-1);
  chart->GetTitle()->SetLayoutValid(-1);
  chart->SetBounds(rect(0, 0, 3000, 750));
  // Twice as wide: the free rectangle moves and grows with the chart.
  EXPECT_FLOAT_EQ(legend->GetRect().min.x, 2000);
  EXPECT_FLOAT_EQ(legend->GetRect().max.x, 2400);
  EXPECT_FLOAT_EQ(legend->GetRect().min.y, 100);
  EXPECT_EQ(legend->IsLayoutValid(), 0);
  EXPECT_EQ(chart->GetTitle()->IsLayoutValid(), 0);
  EXPECT_EQ(chart->IsLayoutValid(), 0);
  EXPECT_EQ(chart->IsSeriesValid(), 0);
}

TEST_F(ChartLayout, ResettingTheSectionLayoutKeepsTextsOnRequest) {
  const struct {
    int flag;
    int layout;     // every section's layoutValid after
    int textValid;  // title's and footnote's contentValid after
  } cases[] = {{0, 0, 0}, {-1, -1, -1}};
  for (const auto &c : cases) {
    VtChartSection *sections[] = {chart->GetTitle(), chart->GetFootnote(), chart->GetLegend()};
    for (VtChartSection *s : sections) {
      s->SetLayoutValid(-1);
      s->SetContentValid(-1);
    }
    chart->ResetSectionLayout(c.flag);
    for (VtChartSection *s : sections) EXPECT_EQ(s->IsLayoutValid(), c.layout) << c.flag;
    EXPECT_EQ(chart->GetTitle()->IsContentValid(), c.textValid);
    EXPECT_EQ(chart->GetFootnote()->IsContentValid(), c.textValid);
    EXPECT_EQ(chart->GetLegend()->IsContentValid(), 0);
  }
}

// Title at the top, footnote at the bottom: each takes its strip of what
// is left, and the drawing puts the title last.
TEST_F(ChartLayout, SectionsArePlacedInOrderAndDrawnByDrawWith) {
  chart->SetExtent(VtPoint2i(641, 481));
  show_text(chart->GetTitle(), "Sales");
  show_text(chart->GetFootnote(), "Source");
  chart->GetLegend()->SetShown(0);
  EXPECT_TRUE(chart->LayoutNeeded());
  ASSERT_EQ(chart->DrawWith(&driver, &display, VtRect2iFromFloat(chart->GetBounds())), VT_OK);
  const VtRect2f title = chart->GetTitle()->GetRect();
  const VtRect2f footnote = chart->GetFootnote()->GetRect();
  EXPECT_GT(title.min.y, footnote.max.y);
  EXPECT_FLOAT_EQ(title.max.y, 7200 - 120);
  EXPECT_FLOAT_EQ(footnote.min.y, 120);
  EXPECT_FLOAT_EQ(title.min.x + title.max.x, 9600);
  EXPECT_EQ(texts(), (std::vector<std::string>{"Source", "Sales"}));
  EXPECT_NE(chart->IsLayoutValid(), 0);
  EXPECT_NE(chart->GetTitle()->IsLayoutValid(), 0);
  // The flags are back.
  EXPECT_EQ(chart->InvalidateModelRect(rect(0, 0, 100, 100)), VT_OK);
}

// A pick pass fills the chart with the pick brush, so a pick anywhere
// finds it, and draws no backdrop.
TEST_F(ChartLayout, APickPassFillsTheChart) {
  chart->SetExtent(VtPoint2i(101, 51));
  driver.pickMode = 1;
  ASSERT_EQ(chart->DrawWith(&driver, &display, VtRect2i(VtPoint2i(0, 0), VtPoint2i(1500, 750))),
            VT_OK);
  ASSERT_FALSE(log.calls.empty());
  EXPECT_EQ(log.calls[0].kind, "rect");
  EXPECT_TRUE(log.calls[0].brush.IsSame(VtBrush::Solid(VtColor::Black)));
}

TEST_F(ChartLayout, AnEmptyRectangleKeepsTheOldPlaces) {
  chart->SetExtent(VtPoint2i(641, 481));
  show_text(chart->GetTitle(), "Sales");
  ASSERT_EQ(chart->Layout(&driver, &display), VT_OK);
  const VtRect2f placed = chart->GetTitle()->GetRect();
  chart->SetBounds(rect(0, 0, 0, 7200));
  chart->GetTitle()->SetLayoutValid(0);
  ASSERT_EQ(chart->Layout(&driver, &display), VT_OK);
  EXPECT_EQ(chart->GetTitle()->GetRect(), placed);
  EXPECT_EQ(chart->GetTitle()->IsLayoutValid(), 0);
}

// A layout moves the rectangles of the selected items with them.
TEST_F(ChartLayout, ASelectedItemFollowsTheLayout) {
  chart->SetExtent(VtPoint2i(641, 481));
  show_text(chart->GetTitle(), "Sales");
  ChartItemId title;
  title.kind = VT_ITEM_TITLE;
  ASSERT_EQ(chart->SelectItem(title), VT_OK);
  ASSERT_EQ(chart->GetSelectionCount(), 1);
  const VtSelection *selected = chart->GetSelectionAt(0);
  const struct {
    VtPoint2i extent;
    int centre;  // of the title, in window pixels
  } cases[] = {{{641, 481}, 320}, {{321, 241}, 160}};
  for (const auto &c : cases) {
    chart->SetExtent(c.extent);
    ASSERT_EQ(chart->Relayout(), VT_OK);
    const VtRect2i bounds = selected->GetBounds();
    EXPECT_GT(bounds.max.x, bounds.min.x) << c.centre;
    EXPECT_NEAR((bounds.min.x + bounds.max.x) / 2, c.centre, 2);
  }
}

// Maps data to plot points as a hundred twips a unit; z as given.
class ScalingPainter : public VtStubPlotPainter {
 public:
  int DataToPoint(VtChartPlot *, double x, double y, double, VtPoint3f *out) override {
    out->x = static_cast<float>(x * 100);
    out->y = static_cast<float>(y * 100);
    return VT_OK;
  }
};

// A data point through the painter and the window mapping, rounded
// down; a painter that maps no data answers 1004.
TEST_F(ChartLayout, ADataPointProjectsToWholeWindowPixels) {
  chart->SetExtent(VtPoint2i(101, 51));
  VtPoint2i at(-1, -1);
  EXPECT_EQ(chart->ProjectDataPoint(VtPoint3f(1, 2, 0), &at), VT_NOT_SUPPORTED);
  auto *painter = vt_new<ScalingPainter>();
  chart->GetPlot()->SetPainter(chart.Get(), painter);
  painter->Release();
  // Without a 3D view the projection is the identity: the plot point
  // itself, rounded down on both axes.
  const struct {
    VtPoint3f data;
    VtPoint2i expected;
  } cases[] = {
      {{14.405f, 2.405f, 0}, {1440, 240}}, {{-0.005f, -1.5f, 0}, {-1, -150}}, {{0, 0, 9}, {0, 0}}};
  for (const auto &c : cases) {
    ASSERT_EQ(chart->ProjectDataPoint(c.data, &at), VT_OK);
    EXPECT_EQ(at, c.expected) << c.data.x << "," << c.data.y;
  }
}

// Records the colour option of the driver the legend draws with.
class ColourProbe : public VtChartLegendPainter {
 public:
  void DrawEntries(VtRenderDriverBase &driver, const VtRect2f &, VtChart *,
                   VtChartLegend &) override {
    options.push_back(static_cast<VtRenderDriver &>(driver).GetColorOption());
  }
  int Measure(VtRenderDriverBase &, VtChart *, VtChartLegend &legend, VtPoint2f,
              VtPoint2f *size) override {
    *size = VtPoint2f(100, 100);
    legend.gridValid = -1;
    return 1;
  }
  std::vector<int> options;
};

// The chart on the recording device, which a new display driver draws
// on.
class ChartExport : public ChartLayout {
 protected:
  void SetUp() override {
    ChartLayout::SetUp();
    saved_table_ = device_tables[DEVICE_SCREEN];
    recording_device_install(DEVICE_SCREEN);
    recorded_calls.clear();
  }
  void TearDown() override {
    device_tables[DEVICE_SCREEN] = saved_table_;
    dev_select(DEVICE_SCREEN);
    ChartLayout::TearDown();
  }

 private:
  DeviceOps saved_table_{};
};

// Export draws through a new display driver for kinds 1 and 3 only, with
// the colour option from bit 1 of the flags; the window keeps no image,
// so the export answers 1500 and no file is made.
TEST_F(ChartExport, AnExportDrawsButKeepsNoImage) {
  chart->SetExtent(VtPoint2i(101, 51));
  auto *probe = vt_new<ColourProbe>();
  chart->GetLegend()->SetPainter(probe);
  probe->Release();
  const struct {
    int kind, flags, status, colour;
  } cases[] = {{0, 0, VT_NOT_SUPPORTED, -1}, {2, 0, VT_NOT_SUPPORTED, -1},
               {4, 0, VT_NOT_SUPPORTED, -1}, {1, 0, VT_NOT_DRAWN, 0},
               {3, 2, VT_NOT_DRAWN, 1},      {1, 1, VT_NOT_DRAWN, 0}};
  for (const auto &c : cases) {
    probe->options.clear();
    intptr_t image = 5;
    EXPECT_EQ(chart->ExportToHost(&image, c.kind, c.flags), c.status) << c.kind;
    EXPECT_EQ(image, 0);
    EXPECT_EQ(probe->options, c.colour < 0 ? std::vector<int>{} : std::vector<int>{c.colour})
        << c.kind << " " << c.flags;
    EXPECT_EQ(chart->GetDisplayAttachCount(), 0);
    // The device saw the drawing only for the kinds that export.
    EXPECT_EQ(recorded_calls.empty(), c.colour < 0) << c.kind;
    recorded_calls.clear();
  }
  const std::string name = testing::TempDir() + "chart_export_image";
  std::remove(name.c_str());
  EXPECT_EQ(chart->ExportToFile(name.c_str(), 1, 0), VT_NOT_DRAWN);
  EXPECT_EQ(std::fopen(name.c_str(), "rb"), nullptr);
  EXPECT_EQ(chart->ExportToFile(name.c_str(), 2, 0), VT_NOT_SUPPORTED);
}

}  // namespace
