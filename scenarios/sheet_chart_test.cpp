// A chart made from cells as a script makes it (the chart tool's command):
// a bar chart of the cells over a block of the sheet, the document saved,
// and opened again to show the bars in their series' colours.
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
};

TEST_F(SheetChartScenario, ABarChartOfCellsIsSavedAndDrawnWhenOpenedAgain) {
  ASSERT_TRUE(make_document(
      "chart.vpd",
      {"PUT \"North\" INTO C2", "PUT \"South\" INTO D2", "PUT \"Q1\" INTO B3", "PUT \"Q2\" INTO B4",
       "PUT \"Q3\" INTO B5", "PUT 10 INTO C3", "PUT 20 INTO C4", "PUT 30 INTO C5", "PUT 25 INTO D3",
       "PUT 15 INTO D4", "PUT 35 INTO D5", "OBJECT CREATE CHART G2..L14 DATA B2..D5"}));
  const Window sheet = start({"chart.vpd"}, "chart.vpd");
  ASSERT_NE(sheet, None) << child_.err;
  XPixels shown;
  EXPECT_TRUE(await(
      [&] {
        shown = chart_area(sheet);
        return count(shown, kFirstSeries) > kBarPixels &&
               count(shown, kSecondSeries) > kBarPixels && key_height(shown) >= kKeyPixels;
      },
      kDrawMs))
      << "no bars of both series: " << count(shown, kFirstSeries) << " and "
      << count(shown, kSecondSeries) << " pixels, or a legend key of " << key_height(shown)
      << " rows; " << child_.err;
  EXPECT_FALSE(quit_discarding()) << "opening the chart changed the document";
  expect_clean_exit();
}

}  // namespace
