// A whole chart drawn as the worksheet shows it, on the tests' X server
// at the window's 96 dots per inch, and rendered onto the PostScript
// device through RenderTo, rasterised by Ghostscript: with a painter that
// can draw, backdrop, title, footnote and legend show, and the title sits
// on paper where the screen has it; the bar chart's frame shows its axes,
// grid lines and value labels on both, and over numbers its bars stand
// and rise on paper as on the screen; with a painter that cannot draw,
// only the backdrop and the plot's message.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "formula/cmdfile.h"
#include "print/tests/chart_pixels_fixture.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/repaint.h"
#include "sheet/tests/model_fixture.h"
#include "vt/base/string_value.h"
#include "vt/chart/chart.h"
#include "vt/graphics/display_driver.h"
#include "vt/plot/plot.h"
#include "vt/plot/stub_plot_painter.h"

namespace {

// 400 x 300 pixels at 96 dpi: 6000 x 4500 twips.
constexpr int kWindowChartWidth = 400, kWindowChartHeight = 300;

void show_section_text(VtChartText *section, const char *text) {
  VtString *string = vt_new<VtString>();
  string->SetText(text);
  section->SetText(string);
  string->Release();
}

// A framed chart with a title, a footnote and two series in its legend.
struct ChartScene {
  bool canDraw = true;
  // The document whose cells the series read; none: no values.
  WorksheetDocument *document = nullptr;
  VtRef<VtChart> chart;
  VtRef<VtDataGrid> grid;

  void build() {
    grid.Adopt(vt_new<VtDataGrid>());
    grid->SetDocument(document);
    grid->AddSeries({1, 4, 1, 1, 0});
    grid->AddSeries({1, 4, 2, 2, 0});
    chart.Adopt(vt_new<VtChart>());
    chart->AttachDataGrid(grid.Get());
    VtBackdrop framed(VtBackdrop::Default);
    framed.frame = VtFrame(4, 1, VtPen(1, VtColor::Black, 20.0f));
    chart->SetBackdrop(framed);
    show_section_text(chart->GetTitle(), "Sales");
    show_section_text(chart->GetFootnote(), "Source");
    if (!canDraw) {
      // A stand-in for the bar painter that answers it cannot draw.
      VtRef<VtStubPlotPainter> painter;
      painter.Adopt(VtStubPlotPainter::CreateForType(1));
      painter->SetCanDraw(false);
      chart->GetPlot()->SetPainter(chart.Get(), painter.Get());
    }
    chart->SetExtent(VtPoint2i(kWindowChartWidth + 1, kWindowChartHeight + 1));
  }
  void release() {
    chart.Reset();
    grid.Reset();
  }
};

void draw_chart_on_window(void *user) {
  auto &scene = *static_cast<ChartScene *>(user);
  scene.build();
  const int16_t kept = screen_updating[0];
  screen_updating[0] = 1;
  // As the sheet charts do before drawing: the window's resolution.
  scene.chart->SetResolution(scene.chart->GetResolution());
  scene.chart->Draw();
  screen_updating[0] = kept;
  scene.release();
}

void render_chart_on_paper(void *user) {
  auto &scene = *static_cast<ChartScene *>(user);
  scene.build();
  VtDisplayDriver display;
  display.SetChart(scene.chart.Get());
  const VtRect2i target(VtPoint2i(0, 0), VtPoint2i(kWindowChartWidth, kWindowChartHeight));
  scene.chart->RenderTo(&display, VtPoint2i(96, 96), target, 0, 0);
  display.SetChart(nullptr);
  scene.release();
}

// Regions of the 400 x 300 chart, inside its frame.
struct SectionArea {
  const char *name;
  int left, top, right, bottom;
};
void export_chart_on_paper(void *user) {
  auto &scene = *static_cast<ChartScene *>(user);
  scene.build();
  VtDisplayDriver display;
  display.SetChart(scene.chart.Get());
  scene.chart->SetResolution(scene.chart->GetResolution());
  scene.chart->ExportTo(&display, 1, 0);
  display.SetChart(nullptr);
  scene.release();
}

// A chart laid out anew for a target of half its size, and what its
// rectangle and title were before and after.
struct FittedRendering {
  ChartScene scene;
  VtRect2f boundsBefore, boundsAfter, titleBefore, titleAfter;
};

void render_fitted_on_paper(void *user) {
  auto &f = *static_cast<FittedRendering *>(user);
  f.scene.build();
  VtChart *chart = f.scene.chart.Get();
  VtDisplayDriver display;
  display.SetChart(chart);
  chart->SetResolution(chart->GetResolution());
  chart->Relayout();
  f.boundsBefore = chart->GetBounds();
  f.titleBefore = chart->GetTitle()->GetRect();
  const VtRect2i target(VtPoint2i(0, 0), VtPoint2i(kWindowChartWidth / 2, kWindowChartHeight / 2));
  chart->RenderTo(&display, VtPoint2i(96, 96), target, -1, 0);
  f.boundsAfter = chart->GetBounds();
  f.titleAfter = chart->GetTitle()->GetRect();
  display.SetChart(nullptr);
  f.scene.release();
}

// The plot's frame runs from about (9, 51) to (319, 248).
constexpr SectionArea kTitleArea{"title", 100, 3, 300, 48};
constexpr SectionArea kFootnoteArea{"footnote", 3, 252, 150, 296};
constexpr SectionArea kLegendArea{"legend", 322, 100, 396, 200};
constexpr SectionArea kPlotInside{"plot", 20, 60, 310, 240};

InkBounds ink_of_area(const InkMask &mask, const SectionArea &r) {
  return mask.bounds(r.left, r.top, r.right, r.bottom);
}

// With the built messages, for the plot's message.
class ChartWindowPixelsX : public ChartPixelsTest {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(load_built_commands(), 1); }
  static void TearDownTestSuite() { cmdfile_unload(); }
};

TEST_F(ChartWindowPixelsX, APainterThatCanDrawShowsEverySection) {
  ChartScene scene;
  InkMask screen;
  ASSERT_TRUE(on_screen(draw_chart_on_window, &scene, &screen));
  // The frame runs along the chart's edges.
  EXPECT_TRUE(screen.bounds(0, 100, 2, 200).any);
  EXPECT_TRUE(screen.bounds(kWindowChartWidth - 3, 100, kWindowChartWidth, 200).any);
  for (const SectionArea &r : {kTitleArea, kFootnoteArea, kLegendArea})
    EXPECT_TRUE(ink_of_area(screen, r).any) << r.name;
}

TEST_F(ChartWindowPixelsX, APainterThatCannotDrawLeavesTheSectionsOut) {
  ChartScene scene;
  scene.canDraw = false;
  InkMask screen;
  ASSERT_TRUE(on_screen(draw_chart_on_window, &scene, &screen));
  EXPECT_TRUE(screen.bounds(0, 100, 2, 200).any);
  // The plot's message that it cannot draw.
  EXPECT_TRUE(ink_of_area(screen, kPlotInside).any);
  for (const SectionArea &r : {kTitleArea, kFootnoteArea, kLegendArea})
    EXPECT_FALSE(ink_of_area(screen, r).any) << r.name << " " << ink_of_area(screen, r);
}

// The title on paper centred and topped where the screen has it; the
// width follows each device's font.
void expect_title_as_on_screen(const InkBounds &on, const InkBounds &in) {
  ASSERT_TRUE(on.any);
  ASSERT_TRUE(in.any) << in;
  EXPECT_NEAR(on.left + on.right, in.left + in.right, 3) << on << " " << in;
  EXPECT_NEAR(on.top, in.top, 2) << on << " " << in;
}

TEST_F(ChartWindowPixelsX, OnPaperTheTitleSitsWhereTheScreenHasIt) {
  ChartScene scene;
  InkMask screen, printed;
  ASSERT_TRUE(on_screen(draw_chart_on_window, &scene, &screen));
  ASSERT_TRUE(in_postscript(render_chart_on_paper, &scene, &printed));
  const InkBounds on = ink_of_area(screen, kTitleArea);
  const InkBounds in = ink_of_area(printed, kTitleArea);
  expect_title_as_on_screen(on, in);
  // Its box's size follows each device's font.
  EXPECT_NEAR(on.right - on.left, in.right - in.left, 10) << on << " " << in;
  EXPECT_NEAR(on.bottom - on.top, in.bottom - in.top, 6) << on << " " << in;
}

// An export draws through a render driver of its own at the window's
// mapping: the title where the window has it.
TEST_F(ChartWindowPixelsX, AnExportDrawsTheChartAsTheWindowShowsIt) {
  ChartScene scene;
  InkMask screen, exported;
  ASSERT_TRUE(on_screen(draw_chart_on_window, &scene, &screen));
  ASSERT_TRUE(in_postscript(export_chart_on_paper, &scene, &exported));
  expect_title_as_on_screen(ink_of_area(screen, kTitleArea), ink_of_area(exported, kTitleArea));
  EXPECT_TRUE(ink_of_area(exported, kLegendArea).any);
}

TEST_F(ChartWindowPixelsX, AFittedRenderingFillsItsTargetAndLeavesTheChartAsItWas) {
  FittedRendering f;
  InkMask printed;
  ASSERT_TRUE(in_postscript(render_fitted_on_paper, &f, &printed));
  EXPECT_EQ(f.boundsAfter, f.boundsBefore);
  EXPECT_EQ(f.titleAfter, f.titleBefore);
  // The frame runs along the target's right edge; nothing beyond it.
  const InkBounds inside = printed.bounds(0, 40, kWindowChartWidth / 2 + 2, 100);
  EXPECT_NEAR(inside.right, kWindowChartWidth / 2 - 1, 2) << inside;
  EXPECT_FALSE(
      printed.bounds(kWindowChartWidth / 2 + 3, 0, kWindowChartWidth, kWindowChartHeight).any);
}

}  // namespace

namespace {

// Rows (columns with `vertical`) of the area holding at least `least`
// pixels darker than white (grid lines are grey): the lines running
// across it.
int lines_across(const InkMask &mask, const SectionArea &r, int least, bool vertical) {
  int lines = 0;
  const int outer0 = vertical ? r.left : r.top, outer1 = vertical ? r.right : r.bottom;
  const int inner0 = vertical ? r.top : r.left, inner1 = vertical ? r.bottom : r.right;
  for (int a = outer0; a <= outer1; a++) {
    int inked = 0;
    for (int b = inner0; b <= inner1; b++) {
      const int x = vertical ? a : b, y = vertical ? b : a;
      inked += mask.grey[static_cast<size_t>(y) * static_cast<size_t>(mask.width) + x] < 230;
    }
    if (inked >= least) lines++;
  }
  return lines;
}

// The value labels stand left of the Y axis, which runs up the plot's
// left side at about x 38; the X axis along its bottom at about y 232.
constexpr SectionArea kValueLabels{"value labels", 11, 55, 33, 240};
constexpr SectionArea kPlotFrame{"plot frame", 36, 60, 312, 240};

// The part of the area the X axis spans: the longest run of black pixels
// in a row (grid lines are grey). The right axis's labels and the legend's
// names take their room from the plot, so its width follows the device's
// fonts.
SectionArea x_axis_span(const InkMask &mask, const SectionArea &r) {
  SectionArea span{"x axis span", r.left, r.top, r.left - 1, r.bottom};
  for (int y = r.top; y <= r.bottom; y++) {
    int first = r.left;
    for (int x = r.left; x <= r.right; x++) {
      if (mask.grey[static_cast<size_t>(y) * static_cast<size_t>(mask.width) + x] >= 128) {
        first = x + 1;
        continue;
      }
      if (x - first <= span.right - span.left) continue;
      span.left = first;
      span.right = x;
    }
  }
  return span;
}

TEST_F(ChartWindowPixelsX, TheBarFrameShowsAxesGridLinesAndLabels) {
  ChartScene scene;
  InkMask screen, printed;
  ASSERT_TRUE(on_screen(draw_chart_on_window, &scene, &screen));
  ASSERT_TRUE(in_postscript(render_chart_on_paper, &scene, &printed));
  for (const InkMask *mask : {&screen, &printed}) {
    const char *where = mask == &screen ? "screen" : "paper";
    // The X axis and the value grid lines run across the plot, well over
    // half its frame; the Y axis and the category grid lines up it.
    const SectionArea plot = x_axis_span(*mask, kPlotFrame);
    const int width = plot.right - plot.left + 1;
    EXPECT_GT(width, (kPlotFrame.right - kPlotFrame.left) * 2 / 3) << where;
    EXPECT_GE(lines_across(*mask, plot, width * 9 / 10, false), 3) << where;
    EXPECT_GE(lines_across(*mask, kPlotFrame, 150, true), 4) << where;
    EXPECT_TRUE(ink_of_area(*mask, kValueLabels).any) << where;
  }
  // The lowest and highest value labels stand on paper where the screen
  // has them.
  const InkBounds on = ink_of_area(screen, kValueLabels);
  const InkBounds in = ink_of_area(printed, kValueLabels);
  EXPECT_NEAR(on.top, in.top, 8) << on << " " << in;
  EXPECT_NEAR(on.bottom, in.bottom, 8) << on << " " << in;
  EXPECT_NEAR(on.right, in.right, 6) << on << " " << in;
}

}  // namespace

namespace {

// The scene's two series over numbers in a document of their own: four
// bars of each.
struct BarScene : ChartScene {
  BarScene() {
    if (new_test_document("Bars", 1, &document) == 0) return;
    CellImage number{};
    for (int r = 1; r <= 4; r++) {
      for (int c = 1; c <= 2; c++) {
        number.value.number = c == 1 ? 10.0 * r : 50.0 - 10.0 * r;
        store_cell(document, document->current_sheet, r, c, nullptr, &number, STORE_NUMBER, 0);
      }
    }
  }
  BarScene(const BarScene &) = delete;
  BarScene &operator=(const BarScene &) = delete;
  ~BarScene() {
    if (document != nullptr) doc_free(document, 1);
  }
};

// The column spans (at least three wide) of the plot frame where at least
// 10 pixels are of a bar's mid grey: neither black ink nor white, grid
// lines one pixel wide or across.
std::vector<std::pair<int, int>> bar_spans(const InkMask &mask) {
  std::vector<std::pair<int, int>> spans;
  int start = -1;
  for (int x = kPlotFrame.left; x <= kPlotFrame.right + 1; x++) {
    int filled = 0;
    for (int y = kPlotFrame.top; x <= kPlotFrame.right && y <= kPlotFrame.bottom; y++) {
      const uint8_t g = mask.grey[static_cast<size_t>(y) * static_cast<size_t>(mask.width) + x];
      filled += g > 40 && g < 200 && g != 128;
    }
    if (filled >= 10 && start < 0) start = x;
    if (filled < 10 && start >= 0) {
      if (x - start >= 3) spans.emplace_back(start, x - 1);
      start = -1;
    }
  }
  return spans;
}

// The rows of the plot frame that column x shows a bar's grey in.
int bar_height(const InkMask &mask, int x) {
  int rows = 0;
  for (int y = kPlotFrame.top; y <= kPlotFrame.bottom; y++) {
    const uint8_t g = mask.grey[static_cast<size_t>(y) * static_cast<size_t>(mask.width) + x];
    rows += g > 40 && g < 200 && g != 128;
  }
  return rows;
}

// The bars' middles along the run from the first to the last (the plot's
// width follows each device's fonts) and their heights against the
// tallest, as the screen has them.
TEST_F(ChartWindowPixelsX, TheBarsStandOnPaperWhereTheScreenHasThem) {
  BarScene scene;
  ASSERT_NE(scene.document, nullptr);
  InkMask screen, printed;
  ASSERT_TRUE(on_screen(draw_chart_on_window, &scene, &screen));
  ASSERT_TRUE(in_postscript(render_chart_on_paper, &scene, &printed));
  struct Bars {
    std::vector<double> along, height;
  };
  const auto measure = [](const InkMask &mask) {
    Bars bars;
    const std::vector<std::pair<int, int>> spans = bar_spans(mask);
    if (spans.size() < 2) return bars;
    const auto middle = [](const std::pair<int, int> &s) { return (s.first + s.second) / 2; };
    const double first = middle(spans.front()), last = middle(spans.back());
    int tallest = 1;
    for (const auto &s : spans) tallest = std::max(tallest, bar_height(mask, middle(s)));
    for (const auto &s : spans) {
      bars.along.push_back((middle(s) - first) / (last - first));
      bars.height.push_back(static_cast<double>(bar_height(mask, middle(s))) / tallest);
    }
    return bars;
  };
  const Bars on = measure(screen), in = measure(printed);
  ASSERT_EQ(on.along.size(), 8u);
  ASSERT_EQ(in.along.size(), on.along.size());
  for (size_t i = 0; i < on.along.size(); i++) {
    EXPECT_NEAR(on.along[i], in.along[i], 0.02) << i;
    EXPECT_NEAR(on.height[i], in.height[i], 0.04) << i;
  }
  // Heights follow the values: 10, 40; 20, 30; 30, 20; 40, 10.
  EXPECT_NEAR(on.height[0], 0.25, 0.04);
  EXPECT_NEAR(on.height[1], 1.0, 0.04);
}

}  // namespace
