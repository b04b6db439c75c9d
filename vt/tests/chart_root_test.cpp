// The chart root: defaults, storing and reading, copying.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sheet/repaint.h"
#include "vt/base/host_hooks.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/chart.h"
#include "vt/plot/plot.h"
#include "vt/plot/plot_painter.h"
#include "vt/plot/series.h"
#include "vt/tests/grid_fixture.h"

namespace vt_test {
namespace {

// A counted string for a text section; the section takes its own count.
void set_text(VtChartText *section, const char *chars) {
  auto *text = vt_new<VtString>();
  text->SetText(chars);
  section->SetText(text);
  text->Release();
}

// A title with no text counts as an empty one. The title section itself must exist, so this can't
// be asked of a cleared chart.
std::string title_of(VtChart *chart) {
  const VtString *text = chart->GetTitle()->GetText();
  return text != nullptr ? text->GetText() : "";
}

class ChartRoot : public VtTest {
 protected:
  // A chart whose every section and setting differs from the defaults.
  static void dress(VtChart *chart) {
    // A failed ASSERT leaves just this function; the test that called it goes on.
    ASSERT_EQ(chart->Initialize(), VT_OK);
    ASSERT_EQ(chart->ResetToDefaults(), VT_OK);
    set_text(chart->GetTitle(), "Sales");
    set_text(chart->GetFootnote(), "Source: the books");
    chart->GetLegend()->SetPosition(VT_SECTION_TOP);
    chart->GetPlot()->SetWallWidth(500);
    chart->GetPlot()->SetDonutSegments(40);
    chart->SetLayoutOption(3);
    chart->SetLabelTextOption(0);
    chart->SetRotationEnabled(0);
    chart->SetSeriesFirst(0);
    chart->SetUseBitmap(1);
  }

  // Stores, loads and stores again: the second bytes, and the chart.
  VtChart *round_trip(VtChart *chart, Bytes *first, Bytes *second) {
    // The chart handed back belongs to the caller, who must Release it. When the load gives
    // nothing, null comes back and the second bytes stay as they were.
    int status = -1;
    *first = store(chart, &status);
    EXPECT_EQ(status, VT_OK);
    VtObject *loaded = load(*first, &VtChart::classInfo, &status);
    EXPECT_EQ(status, VT_OK);
    if (loaded == nullptr) return nullptr;
    *second = store(loaded, &status);
    EXPECT_EQ(status, VT_OK);
    return static_cast<VtChart *>(loaded);
  }
};

// Equal bytes alone would also pass for a setting that is never stored, so the loaded chart's
// settings are checked one by one against those dress() gave.
TEST_F(ChartRoot, StoreLoadStoreGivesTheSameBytes) {
  VtChart chart;
  dress(&chart);
  Bytes first, second;
  VtChart *loaded = round_trip(&chart, &first, &second);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(title_of(loaded), "Sales");
  EXPECT_EQ(loaded->GetLegend()->GetPosition(), VT_SECTION_TOP);
  EXPECT_EQ(loaded->GetPlot()->GetWallWidth(), 500);
  EXPECT_EQ(loaded->GetLayoutOption(), 3);
  EXPECT_EQ(loaded->GetLabelTextOption(), 0);
  EXPECT_EQ(loaded->IsRotationEnabled(), 0);
  EXPECT_EQ(loaded->IsSeriesFirst(), 0);
  EXPECT_EQ(loaded->GetUseBitmap(), 1);
  // Read, the chart is initialised: drivers made, the painter of its type.
  EXPECT_NE(loaded->GetPickDriver(), nullptr);
  EXPECT_EQ(loaded->GetChartType(), 1);
  EXPECT_NE(loaded->GetPlot()->GetPainter(), nullptr);
  loaded->Release();
}

// After the chart's class header: the null grid, the orientation and the
// bounds as four bare doubles, with no class header of their own.
TEST_F(ChartRoot, TheBoundsFollowTheGridAsFourDoubles) {
  VtChart chart;
  dress(&chart);
  // The bounds are one pixel less than the extent each way: 97 by 49 gives 96 by 48, and at 15
  // twips a pixel 1440 by 720.
  chart.SetExtent(VtPoint2i(97, 49));  // 96 x 48 pixels: 1440 x 720 twips
  const Bytes bytes = store(&chart);
  // Object 0, class 0 "VtChart" (stored from its NUL back), schema 6.
  const Bytes header{0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 't', 'r', 'a', 'h', 'C', 't', 'V', 6, 0};
  // After the 20 header bytes come 4 for the null grid, 2 for the orientation and 8 for each of
  // the four bounds: 6 + 32 = 38. The doubles therefore start at byte 26.
  ASSERT_GT(bytes.size(), header.size() + 38);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 20), header);
  const Bytes nullGridAndOrientation{0xff, 0xff, 0xff, 0xff, 0, 0};
  EXPECT_EQ(Bytes(bytes.begin() + 20, bytes.begin() + 26), nullGridAndOrientation);
  const double expected[4] = {0, 0, 1440, 720};
  for (int i = 0; i < 4; i++) {
    double stored = -1;
    // Byte 26 need not be aligned for a double, so the bytes are copied out instead of being read
    // through a cast pointer.
    std::memcpy(&stored, bytes.data() + 26 + 8 * i, sizeof stored);
    EXPECT_EQ(stored, expected[i]) << i;
  }
}

// Type 27 has no painter, which must not fail the load: the chart comes back without one but keeps
// the number. Storing both charts then gives the same bytes, so a chart that can't be painted
// still survives the trip.
TEST_F(ChartRoot, ATypeOutsideTheTableLoadsWithoutAPainter) {
  VtChart chart;
  dress(&chart);
  chart.CreatePainter(27);
  EXPECT_EQ(chart.GetChartType(), 27);
  int status = -1;
  VtObject *loaded = load(store(&chart), &VtChart::classInfo, &status);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(status, VT_OK);
  auto *read = static_cast<VtChart *>(loaded);
  EXPECT_EQ(read->GetPlot()->GetPainter(), nullptr);
  // The type stays, so the chart stores as it came.
  EXPECT_EQ(read->GetChartType(), 27);
  EXPECT_EQ(store(read), store(&chart));
  loaded->Release();
}

// Cut anywhere, the archive fails its load and leaves no chart.
TEST_F(ChartRoot, ATruncatedArchiveFailsItsLoad) {
  VtChart chart;
  dress(&chart);
  const Bytes whole = store(&chart);
  ASSERT_GT(whole.size(), 100u);
  // The step grows with the position: each length up to 64, then every second one to 128, then
  // every third, and so on. The start of the archive is tried closely without running a load for
  // each of its bytes.
  for (size_t cut = 0; cut < whole.size(); cut += 1 + cut / 64) {
    // Starts as VT_OK, so a load that fails without setting the status is noticed.
    int status = VT_OK;
    VtObject *loaded = load(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)),
                            &VtChart::classInfo, &status);
    EXPECT_NE(status, VT_OK) << cut;
    EXPECT_EQ(loaded, nullptr) << cut;
    if (loaded != nullptr) loaded->Release();
  }
}

// The array accepts the backdrop and the chart is stored with it; it is the load that finds the
// wrong class and gives no chart back.
TEST_F(ChartRoot, ASeriesArrayHoldingAnotherClassIsRefused) {
  VtChart chart;
  dress(&chart);
  auto *stranger = vt_new<VtBackdrop>();
  ASSERT_EQ(chart.GetSeriesArray()->SetAt(0, stranger), VT_OK);
  stranger->Release();
  int status = -1;
  VtObject *loaded = load(store(&chart), &VtChart::classInfo, &status);
  EXPECT_EQ(status, VT_WRONG_CLASS);
  EXPECT_EQ(loaded, nullptr);
}

TEST_F(ChartRoot, OnlyAChartIsCopiedIntoAChart) {
  VtChart chart;
  VtBackdrop backdrop;
  EXPECT_EQ(chart.CopyFrom(&backdrop), VT_INCOMPATIBLE);
  EXPECT_EQ(chart.CopyFrom(nullptr), VT_INCOMPATIBLE);
}

// Charts over a 4 x 5 block of numbers on a real sheet.
class ChartOnSheet : public GridSheetTest {
 protected:
  void SetUp() override {
    GridSheetTest::SetUp();
    // The hooks are global to the program, so TearDown must put them back for the tests that
    // follow.
    saved_hooks_ = vt_host_hooks;
    // The hook is a plain function pointer, so its lambda can't capture the fixture and finds it
    // through this static. A test changes the current member to stand in another document.
    active() = this;
    vt_host_hooks.current_window_document = [] { return active()->current; };
    current = doc_;
    for (int r = 0; r < 4; r++)
      for (int c = 0; c < 5; c++) enter(r, c, std::to_string(10 * r + c));
    grid = vt_new<VtDataGrid>();
    // Rows 0 to 3 and columns 0 to 4; each column becomes a series, hence the counts of 5 in the
    // tests.
    grid->SetSourceRange({0, 3, 0, 4, 0}, doc_);
  }
  void TearDown() override {
    grid->Release();
    vt_host_hooks = saved_hooks_;
    GridSheetTest::TearDown();
  }
  static ChartOnSheet *&active() {
    static ChartOnSheet *test = nullptr;
    return test;
  }

  VtDataGrid *grid = nullptr;
  WorksheetDocument *current = nullptr;

 private:
  VtHostHooks saved_hooks_{};
};

TEST_F(ChartOnSheet, AttachingAGridGivesTheDefaultChart) {
  VtChart chart;
  ASSERT_EQ(chart.AttachDataGrid(grid), VT_OK);
  EXPECT_EQ(chart.GetChartType(), 1);
  EXPECT_FLOAT_EQ(chart.GetRotation(), 30);
  EXPECT_FLOAT_EQ(chart.GetElevation(), 30);
  EXPECT_EQ(chart.GetTitle()->IsShown(), 0);
  EXPECT_EQ(chart.GetFootnote()->IsShown(), 0);
  EXPECT_NE(chart.GetLegend()->IsShown(), 0);
  EXPECT_EQ(chart.GetLegend()->GetPosition(), VT_SECTION_RIGHT);
  EXPECT_EQ(chart.GetDataGrid(), grid);
  ASSERT_NE(chart.GetDataSource(), nullptr);
  EXPECT_EQ(chart.GetSeriesArray()->GetSize(), 5);
  // Stale series run the series pass before they are counted.
  EXPECT_EQ(chart.IsSeriesValid(), 0);
  EXPECT_EQ(chart.GetSeriesCount(), 5);
  EXPECT_NE(chart.IsSeriesValid(), 0);
  // Unlabelled series are numbered only with the placeholder.
  VtString name;
  // With the last argument 1, an unnamed series gets its number counted from one, so index 1 shows
  // a 2; with 0 the name stays empty.
  ASSERT_EQ(chart.GetDataSource()->GetSeriesName(1, &name, 1), VT_OK);
  EXPECT_STREQ(name.GetText(), "<2>");
  ASSERT_EQ(chart.GetDataSource()->GetSeriesName(1, &name, 0), VT_OK);
  EXPECT_STREQ(name.GetText(), "");
}

// What decides is the document the host hook names when CopyFrom runs. If it is the grid's own,
// the copy holds the same grid object; if not, it gets a new grid over the same cells of the other
// document.
TEST_F(ChartOnSheet, ACopySharesTheGridOnlyWithinItsDocument) {
  VtChart chart;
  ASSERT_EQ(chart.AttachDataGrid(grid), VT_OK);
  set_text(chart.GetTitle(), "Sales");
  chart.SetSeriesFirst(0);

  VtChart same;
  ASSERT_EQ(same.CopyFrom(&chart), VT_OK);
  EXPECT_EQ(same.GetDataGrid(), grid);
  EXPECT_EQ(title_of(&same), "Sales");
  EXPECT_EQ(same.IsSeriesFirst(), 0);

  WorksheetDocument *other = nullptr;
  ASSERT_EQ(doc_create_for_file(pstr_temp("Other"), 1, &other, 0, 0, 1), 1);
  current = other;
  VtChart elsewhere;
  elsewhere.SetExtent(VtPoint2i(120, 80));
  ASSERT_EQ(elsewhere.CopyFrom(&chart), VT_OK);
  ASSERT_NE(elsewhere.GetDataGrid(), nullptr);
  EXPECT_NE(elsewhere.GetDataGrid(), grid);
  EXPECT_EQ(elsewhere.GetDataGrid()->GetDocument(), other);
  GridRangeRecord mine{}, theirs{};
  elsewhere.GetDataGrid()->GetSourceRangeRecord(&mine);
  grid->GetSourceRangeRecord(&theirs);
  EXPECT_EQ(mine, theirs) << "the same cells";
  EXPECT_EQ(title_of(&elsewhere), "Sales");
  EXPECT_EQ(elsewhere.GetExtent(), VtPoint2i(120, 80)) << "the copy keeps its own extent";
  EXPECT_EQ(grid->GetDocument(), doc_);
  current = doc_;
  doc_free(other, 1);
}

TEST_F(ChartOnSheet, ACopyTakesTheSettingsAndTheEventHandlers) {
  VtChart chart;
  ASSERT_EQ(chart.AttachDataGrid(grid), VT_OK);
  auto handler = [](VtChart *, int16_t, void *, void *) { return 5; };
  int user = 0;
  chart.SetEventHandler(VT_EVENT_DRAW_FAILED, handler, &user);
  chart.SetSelectionEnabled(0);
  chart.SetUseBitmap(1);
  chart.SetLayoutOption(7);
  chart.SetExtent(VtPoint2i(200, 100));
  VtChart copy;
  ASSERT_EQ(copy.CopyFrom(&chart), VT_OK);
  VtChartEventHandler got = nullptr;
  void *gotUser = nullptr;
  copy.GetEventHandler(VT_EVENT_DRAW_FAILED, &got, &gotUser);
  EXPECT_EQ(got, +handler);
  EXPECT_EQ(gotUser, &user);
  EXPECT_EQ(copy.IsSelectionEnabled(), 0);
  EXPECT_EQ(copy.GetUseBitmap(), 1);
  EXPECT_EQ(copy.GetLayoutOption(), 7);
  EXPECT_EQ(copy.GetSeriesArray()->GetSize(), 5);
  // Its bounds follow its own extent, none yet: 10 x 10 pixels at 96 dpi.
  EXPECT_EQ(copy.GetExtent(), VtPoint2i(0, 0));
  // 10 pixels at 15 twips each.
  EXPECT_FLOAT_EQ(copy.GetBounds().Width(), 150);
}

// Attaching shares the caller's grid; cloning the elements swaps it for one of the chart's own,
// with the same five series.
TEST_F(ChartOnSheet, CloningTheElementsGivesTheChartItsOwnGrid) {
  VtChart chart;
  ASSERT_EQ(chart.AttachDataGrid(grid), VT_OK);
  ASSERT_EQ(chart.CloneElements(), VT_OK);
  ASSERT_NE(chart.GetDataGrid(), nullptr);
  EXPECT_NE(chart.GetDataGrid(), grid);
  EXPECT_EQ(chart.GetDataGrid()->GetSeriesCount(), 5);
  EXPECT_EQ(chart.GetSeriesArray()->GetSize(), 5);
}

// The moved series is not counted: it must not outlive its place.
TEST_F(ChartOnSheet, TheLastMovedSeriesLeavesWithTheSeries) {
  const struct {
    const char *name;
    void (*drop)(VtChart *);
  } cases[] = {
      {"reset", [](VtChart *chart) { chart->ResetToDefaults(); }},
      {"cleared", [](VtChart *chart) { chart->Clear(); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    VtChart chart;
    ASSERT_EQ(chart.AttachDataGrid(grid), VT_OK);
    auto *first = static_cast<VtSeries *>(chart.GetSeriesArray()->GetAt(0));
    // The insertion is what sets the last moved series, and the assertion after it makes sure
    // there is something to lose before the case drops the series.
    ASSERT_EQ(chart.InsertSeriesAfter(first), VT_OK);
    ASSERT_NE(chart.GetLastMovedSeries(), nullptr);
    c.drop(&chart);
    EXPECT_EQ(chart.GetLastMovedSeries(), nullptr);
  }
}

// After Clear the series array is still there, though empty, while the title, plot, grid, source
// and pick driver are gone, so their getters give null and must be tested before use.
TEST_F(ChartOnSheet, ClearingLetsEverythingGo) {
  VtChart chart;
  ASSERT_EQ(chart.AttachDataGrid(grid), VT_OK);
  chart.Clear();
  EXPECT_EQ(chart.GetSeriesArray()->GetSize(), 0);
  EXPECT_EQ(chart.GetDataGrid(), nullptr);
  EXPECT_EQ(chart.GetDataSource(), nullptr);
  EXPECT_EQ(chart.GetTitle(), nullptr);
  EXPECT_EQ(chart.GetPlot(), nullptr);
  EXPECT_EQ(chart.GetPickDriver(), nullptr);
  // The grid no longer tells the chart anything.
  static int heard = 0;
  heard = 0;
  chart.SetEventHandler(
      VT_EVENT_GRID_CHANGED, [](VtChart *, int16_t, void *, void *) { return ++heard, 0; },
      nullptr);
  grid->NotifyChanged();
  EXPECT_EQ(heard, 0);
}

// One cell of a 10 x 1,000 block changes: the chart hears it once, draws nothing while screen
// updating is off, and one layout brings it up to date.
TEST_F(ChartOnSheet, OneCellChangeIsOneNotificationAndOneLayout) {
  for (int r = 0; r < 1000; r++)
    for (int c = 0; c < 10; c++) enter(r, c, std::to_string(r + c));
  grid->SetSourceRange({0, 999, 0, 9, 0}, doc_);
  VtChart chart;
  ASSERT_EQ(chart.AttachDataGrid(grid), VT_OK);
  chart.SetExtent(VtPoint2i(400, 300));
  ASSERT_EQ(chart.Relayout(), VT_OK);
  ASSERT_EQ(chart.IsLayoutValid(), -1);
  ASSERT_EQ(chart.GetPlot()->IsLayoutValid(), -1);
  static int heard = 0;
  heard = 0;
  // Set after the cells are filled and the chart is laid out, so that the counter sees just the
  // one edit below.
  chart.SetEventHandler(
      VT_EVENT_GRID_CHANGED, [](VtChart *, int16_t, void *, void *) { return ++heard, 0; },
      nullptr);
  const int16_t updating = screen_updating[0];
  // Turned off so that Draw has to leave the chart stale; the saved value goes back at the end,
  // since the flag is global.
  screen_updating[0] = 0;
  enter(500, 4, "12345");
  EXPECT_EQ(heard, 1);
  // The edit just marks things stale. Layout, series and plot content are valid again (-1) after
  // Relayout, which sends no second notification.
  EXPECT_EQ(chart.IsLayoutValid(), 0);
  EXPECT_EQ(chart.GetPlot()->IsContentValid(), 0);
  chart.Draw();
  EXPECT_EQ(chart.IsLayoutValid(), 0) << "nothing laid out or drawn";
  ASSERT_EQ(chart.Relayout(), VT_OK);
  EXPECT_EQ(chart.IsLayoutValid(), -1);
  EXPECT_EQ(chart.IsSeriesValid(), -1);
  EXPECT_EQ(chart.GetPlot()->IsContentValid(), -1) << "the plot arranged once more";
  EXPECT_EQ(heard, 1);
  screen_updating[0] = updating;
}

}  // namespace
}  // namespace vt_test
