// A chart made from cells as a script makes it (the chart tool's command):
// a bar chart of the cells over a block of the sheet, the document saved
// (also as a version-3 copy, which stores the chart as an old chart
// record), and opened again to show the bars in their series' colours; a
// contour chart the same way, in the colours of its levels. Shown in two
// windows of its document, the chart follows a number typed into its cells
// in both. The reopened
// document saved as HTML has the chart's image beside the page; an old
// document whose chart names thousands of series opens into its window.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "scenarios/scenario.h"

namespace {

// The first two series' automatic colours.
constexpr uint32_t kFirstSeries = 0xFF0000;
constexpr uint32_t kSecondSeries = 0x00FF00;
// Bars of that many pixels at least count as drawn.
constexpr int kBarPixels = 40;
// A legend key, as high as a line of its name, is at least that high.
constexpr int kKeyPixels = 8;

class SheetChartScenario : public Scenario {
 protected:
  // The cells G2 to L14 the chart covers.
  XPixels chart_area(Window sheet) const {
    return picture(sheet, kSheet.first_cell_x + 6 * kSheet.column_width,
                   kSheet.first_cell_y + kSheet.row_height, 6 * kSheet.column_width,
                   13 * kSheet.row_height);
  }
  // Waits for bars of both series in the chart's cells, and a legend key
  // of at least `key` rows.
  ::testing::AssertionResult bars_drawn(Window sheet, int key = 0) {
    XPixels shown;
    if (await(
            [&] {
              shown = chart_area(sheet);
              return count(shown, kFirstSeries) > kBarPixels &&
                     count(shown, kSecondSeries) > kBarPixels && key_height(shown) >= key;
            },
            kDrawMs)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "no bars of both series: " << count(shown, kFirstSeries) << " and "
           << count(shown, kSecondSeries) << " pixels, or a legend key of " << key_height(shown)
           << " rows; " << child_.err;
  }
  static int count(const XPixels &pixels, uint32_t colour) {
    int n = 0;
    for (uint32_t p : pixels.rgb) n += (p & 0xffffff) == colour ? 1 : 0;
    return n;
  }
  // The height of the rightmost column of the first series' colour: its
  // legend key, a square as high as the series' name.
  static int key_height(const XPixels &pixels) {
    for (int x = pixels.width - 1; x >= 0; x--) {
      int n = 0;
      for (int y = 0; y < pixels.height; y++)
        n += (pixels.rgb[y * pixels.width + x] & 0xffffff) == kFirstSeries ? 1 : 0;
      if (n > 0) return n;
    }
    return 0;
  }
  // Opens the document and waits until its chart shows the first two
  // series' colours (and a legend key of at least `key` rows); quitting
  // then finds the document unchanged.
  void expect_both_colours_shown(const std::string &name, int key = 0) {
    const Window sheet = start({name}, name);
    ASSERT_NE(sheet, None) << child_.err;
    EXPECT_TRUE(bars_drawn(sheet, key));
    EXPECT_FALSE(quit_discarding()) << "opening the chart changed the document";
    expect_clean_exit();
  }
};

const std::vector<std::string> kChartScript = {
    "PUT \"North\" INTO C2", "PUT \"South\" INTO D2", "PUT \"Q1\" INTO B3",
    "PUT \"Q2\" INTO B4",    "PUT \"Q3\" INTO B5",    "PUT 10 INTO C3",
    "PUT 20 INTO C4",        "PUT 30 INTO C5",        "PUT 25 INTO D3",
    "PUT 15 INTO D4",        "PUT 35 INTO D5",        "OBJECT CREATE CHART G2..L14 DATA B2..D5"};

TEST_F(SheetChartScenario, ABarChartOfCellsIsSavedAndDrawnWhenOpenedAgain) {
  ASSERT_TRUE(make_document("chart.vpd", kChartScript));
  expect_both_colours_shown("chart.vpd", kKeyPixels);
}

// Window > New Window shows the document twice, Window > Tile side by
// side; a number typed into a cell the chart reads raises its bar in both
// windows, not only in the one typed into.
TEST_F(SheetChartScenario, ATypedNumberRedrawsTheChartInBothWindowsOfItsDocument) {
  std::vector<std::string> script = kChartScript;
  script.back() = "OBJECT CREATE CHART A7..E20 DATA B2..D5";
  ASSERT_TRUE(make_document("near.vpd", script));
  const Window first = start({"near.vpd"}, "near.vpd");
  ASSERT_NE(first, None) << child_.err;
  ASSERT_TRUE(choose_menu_item(MENU_WINDOW, "n")) << "no Window menu";
  const Window second = await_window("near.vpd:2");
  ASSERT_NE(second, None) << "Window > New Window made no window: " << child_.err;
  ASSERT_TRUE(choose_menu_item(MENU_WINDOW, "t")) << "no Window menu";
  // The chart's cells A7..E20, the North bars red.
  const auto north = [&](Window sheet) {
    return count(picture(sheet, kSheet.first_cell_x, kSheet.first_cell_y + 6 * kSheet.row_height,
                         5 * kSheet.column_width, 14 * kSheet.row_height),
                 kFirstSeries);
  };
  int before[2] = {0, 0};
  ASSERT_TRUE(await(
      [&] {
        before[0] = north(first);
        before[1] = north(second);
        return before[0] > kBarPixels && before[1] > kBarPixels;
      },
      kDrawMs))
      << "no chart in both windows: " << before[0] << " and " << before[1] << " red pixels";
  click_cell(second, {3, 2});
  type("38\n");  // C4, Q2 of North: 20 before
  int after[2] = {0, 0};
  EXPECT_TRUE(await(
      [&] {
        after[0] = north(first);
        after[1] = north(second);
        return after[0] > before[0] + kBarPixels && after[1] > before[1] + kBarPixels;
      },
      kDrawMs))
      << "the bar did not grow in both windows: " << before[0] << " to " << after[0]
      << " red pixels in the first, " << before[1] << " to " << after[1] << " in the second";
  quit_discarding();
  expect_clean_exit();
}

TEST_F(SheetChartScenario, AReopenedDocumentSavedAsHtmlHasItsChartImage) {
  ASSERT_TRUE(make_document("chart.vpd", kChartScript));
  // The image is drawn through a page window of its own: whatever the
  // test's options, the export's run looks for leaks at its end (a
  // sanitizer build's report fails the run).
  extra_env_["ASAN_OPTIONS"] = "detect_leaks=1:allocator_may_return_null=1";
  ASSERT_TRUE(run_batch(
      {"OPEN \"" + path("chart.vpd") + "\"", "SAVE AS HTML \"" + path("page.html") + "\""}));
  EXPECT_NE(read_file("page.html").find("<img src=\"page1.gif\""), std::string::npos)
      << read_file("page.html");
  // The image shows the chart as the screen does: bars of both series
  // in its left half, where the legend's keys are not.
  XPixels image = gif_pixels("page1.gif");
  ASSERT_GT(image.width, 0) << "page1.gif does not decode";
  // The chart's rectangle alone: its outer lines of pixels are plain or
  // the chart's own frame, one colour along each, where headings would
  // put row numbers and column letters.
  constexpr int kEdge = 3;
  const auto pixel = [&](int x, int y) { return image.rgb[y * image.width + x] & 0xffffff; };
  for (int edge = 0; edge < kEdge; edge++) {
    for (int y = kEdge; y < image.height - kEdge; y++)
      ASSERT_EQ(pixel(edge, y), pixel(edge, kEdge)) << "column " << edge << " row " << y;
    for (int x = kEdge; x < image.width - kEdge; x++)
      ASSERT_EQ(pixel(x, edge), pixel(kEdge, edge)) << "row " << edge << " column " << x;
  }
  for (int y = 0; y < image.height; y++)
    std::fill_n(image.rgb.begin() + y * image.width + image.width / 2,
                image.width - image.width / 2, 0u);
  EXPECT_GT(count(image, kFirstSeries), kBarPixels);
  EXPECT_GT(count(image, kSecondSeries), kBarPixels);
}

TEST_F(SheetChartScenario, AContourChartOfCellsIsDrawnInItsLevelColours) {
  // A hill of heights: its lowest band takes the first series' colour,
  // the next the second's.
  ASSERT_TRUE(make_document("contour.vpd",
                            {"PUT 1 INTO C3", "PUT 2 INTO D3", "PUT 3 INTO E3", "PUT 2 INTO C4",
                             "PUT 6 INTO D4", "PUT 8 INTO E4", "PUT 1 INTO C5", "PUT 4 INTO D5",
                             "PUT 5 INTO E5", "PUT 0 INTO C6", "PUT 1 INTO D6", "PUT 2 INTO E6",
                             "OBJECT CREATE CHART G2..L14 DATA C3..E6", "CHART TYPE CONTOUR"}));
  expect_both_colours_shown("contour.vpd");
}

TEST_F(SheetChartScenario, AVersion3CopyOpensWithItsChartDrawn) {
  std::vector<std::string> script = kChartScript;
  script.push_back("SAVE COPY \"3\" AS \"" + path("old.vpd") + "\"");
  ASSERT_TRUE(make_document("chart.vpd", script));
  ASSERT_TRUE(file_exists("old.vpd"));
  const Window sheet = start({"old.vpd"}, "old.vpd");
  ASSERT_NE(sheet, None) << child_.err;
  EXPECT_TRUE(bars_drawn(sheet));
  quit_discarding();
  expect_clean_exit();
}

// A version-1 document whose old chart record names 25,199 columns: a
// contour chart laid out while its window is not yet on screen. The
// window comes up and the program quits cleanly.
TEST_F(SheetChartScenario, AnOldContourChartOfManySeriesOpensIntoItsWindow) {
  const std::string name = "many.vpd";
  std::filesystem::copy_file(VORLA_CHART_FILES_DIR "/hostile/chartdoc-v1-25199-series.vpd",
                             path(name));
  const Window sheet = start({name}, name);
  ASSERT_NE(sheet, None) << child_.err;
  quit_discarding();
  expect_clean_exit();
}

}  // namespace
