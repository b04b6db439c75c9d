// A chart made from cells as a script makes it (the chart tool's command):
// a bar chart of the cells over a block of the sheet, the document saved,
// and opened again to show the bars in their series' colours; a contour
// chart the same way, in the colours of its levels.
#include "scenarios/scenario.h"

namespace {

// The first two series' automatic colours.
constexpr uint32_t kFirstSeries = 0xFF0000;
constexpr uint32_t kSecondSeries = 0x00FF00;
// Bars of that many pixels at least count as drawn.
constexpr int kBarPixels = 40;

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
  // Opens the document, waits until its chart shows the first two series'
  // colours, and quits: opening it changed nothing.
  void expect_both_colours_shown(const std::string &name) {
    const Window sheet = start({name}, name);
    ASSERT_NE(sheet, None) << child_.err;
    XPixels shown;
    EXPECT_TRUE(await(
        [&] {
          shown = chart_area(sheet);
          return count(shown, kFirstSeries) > kBarPixels &&
                 count(shown, kSecondSeries) > kBarPixels;
        },
        kDrawMs))
        << "not both series' colours: " << count(shown, kFirstSeries) << " and "
        << count(shown, kSecondSeries) << " pixels; " << child_.err;
    EXPECT_FALSE(quit_discarding()) << "opening the chart changed the document";
    expect_clean_exit();
  }
};

TEST_F(SheetChartScenario, ABarChartOfCellsIsSavedAndDrawnWhenOpenedAgain) {
  ASSERT_TRUE(make_document(
      "chart.vpd",
      {"PUT \"North\" INTO C2", "PUT \"South\" INTO D2", "PUT \"Q1\" INTO B3", "PUT \"Q2\" INTO B4",
       "PUT \"Q3\" INTO B5", "PUT 10 INTO C3", "PUT 20 INTO C4", "PUT 30 INTO C5", "PUT 25 INTO D3",
       "PUT 15 INTO D4", "PUT 35 INTO D5", "OBJECT CREATE CHART G2..L14 DATA B2..D5"}));
  expect_both_colours_shown("chart.vpd");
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

}  // namespace
