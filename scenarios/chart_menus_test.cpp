// Charts made and changed as a user does it, with the menus and the
// mouse alone: a table typed in and selected, Tools > Chart and a band
// dragged over the sheet make a bar chart in the series' colours; the
// Chart menu turns it into a pie, moves its legend and gives it a title
// from a cell, while the recorder writes each choice as its statement. A
// click on a bar marks its series, the arrow's band round the chart shows
// the object's handles, and a Control-drag on a 3D plot turns it. 3D
// horizontal bars chosen from the menu run across the chart.
#include <X11/X.h>
#include <X11/keysym.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "scenarios/scenario.h"
#include "shell/form_dialog.h"
#include "testsupport/x_input.h"
#include "testsupport/x_pixels.h"

namespace {

// The first two series' automatic colours.
constexpr uint32_t kFirstSeries = 0xFF0000;
constexpr uint32_t kSecondSeries = 0x00FF00;
// Bars of that many pixels at least count as drawn.
constexpr int kBarPixels = 40;

class ChartMenusScenario : public Scenario {
 protected:
  // The cells G2 to K14 the chart covers, {x, y, width, height}.
  const int chart_[4] = {kSheet.first_cell_x + 6 * kSheet.column_width,
                         kSheet.first_cell_y + kSheet.row_height, 5 * kSheet.column_width,
                         13 * kSheet.row_height};
  XPixels chart_area(Window sheet) const {
    return picture(sheet, chart_[0], chart_[1], chart_[2], chart_[3]);
  }
  static int count(const XPixels &pixels, uint32_t colour) {
    return static_cast<int>(std::count_if(pixels.rgb.begin(), pixels.rgb.end(),
                                          [&](uint32_t p) { return (p & 0xffffff) == colour; }));
  }
  static bool both_series(const XPixels &shown) {
    return count(shown, kFirstSeries) > kBarPixels && count(shown, kSecondSeries) > kBarPixels;
  }

  // The table B2:D5 typed in: series North and South over the quarters
  // Q1 to Q3, and a title text in B1.
  void type_table(Window sheet) {
    enter_column(sheet, {0, 1}, {"Sales"});
    enter_column(sheet, {2, 1}, {"Q1", "Q2", "Q3"});
    enter_column(sheet, {1, 2}, {"North", "10", "20", "30"});
    enter_column(sheet, {1, 3}, {"South", "25", "15", "35"});
  }
  // Selects the table, chooses Tools > Chart and drags the chart's band;
  // whether bars of both series came.
  bool make_chart(Window sheet) {
    type_table(sheet);
    const int table_from[2] = {cell_x(1), cell_y(1)}, table_to[2] = {cell_x(3), cell_y(4)};
    drag(sheet, table_from, table_to);
    if (!choose_menu_item(MENU_TOOLS, "t")) return false;  // Chart
    const int from[2] = {chart_[0] + 2, chart_[1] + 2};
    const int to[2] = {chart_[0] + chart_[2] - 2, chart_[1] + chart_[3] - 2};
    drag(sheet, from, to);
    return await([&] { return both_series(chart_area(sheet)); }, kDrawMs);
  }
  Window start_with_chart(const std::string &type);
  // The point of the chart's area at fractions of its width and height.
  const int *at(double x, double y) {
    point_[0] = chart_[0] + static_cast<int>(x * chart_[2]);
    point_[1] = chart_[1] + static_cast<int>(y * chart_[3]);
    return point_;
  }
  int point_[2] = {0, 0};
  // Bands the chart with the arrow, from a cell beside it to past its
  // lower right corner: a handle comes on each corner of its frame,
  // which lies a little inside the cells G2 to K14.
  void band_select_chart(Window sheet) {
    click_cell(sheet, {20, 1});
    ASSERT_TRUE(choose_menu_item(MENU_TOOLS, "s"));  // Select Objects
    handle_pictures(sheet, bare_handles_);
    for (int i = 0; i < 4; i++) {
      const int *corner = corners_[i];
      bare_corners_[i] = picture(sheet, corner[0], corner[1], corner[2], corner[3]).rgb;
    }
    const int band_from[2] = {cell_x(5), cell_y(0)};
    const int band_to[2] = {chart_[0] + chart_[2] + 20, chart_[1] + chart_[3] + 20};
    drag(sheet, band_from, band_to);
    for (int i = 0; i < 4; i++)
      EXPECT_TRUE(await_picture(sheet, corners_[i], bare_corners_[i], false))
          << "no handle on the chart's corner " << i << ": " << child_.err;
  }
  // The squares round the frame's corners the handles fall in, and what
  // they showed before the band.
  static constexpr int kCorner = 24;
  const int corners_[4][4] = {
      {chart_[0] - 3, chart_[1] - 3, kCorner, kCorner},
      {chart_[0] + chart_[2] + 3 - kCorner, chart_[1] - 3, kCorner, kCorner},
      {chart_[0] - 3, chart_[1] + chart_[3] + 3 - kCorner, kCorner, kCorner},
      {chart_[0] + chart_[2] + 3 - kCorner, chart_[1] + chart_[3] + 3 - kCorner, kCorner, kCorner}};
  std::vector<uint32_t> bare_corners_[4];
  // Squares centred on the cells' corners, each a handle whole, and what
  // they showed before the band: little of the chart's own picture, so
  // they hold from one chart type to another.
  static constexpr int kHandle = 12;
  const int handles_[4][4] = {
      {chart_[0] - kHandle / 2, chart_[1] - kHandle / 2, kHandle, kHandle},
      {chart_[0] + chart_[2] - kHandle / 2, chart_[1] - kHandle / 2, kHandle, kHandle},
      {chart_[0] - kHandle / 2, chart_[1] + chart_[3] - kHandle / 2, kHandle, kHandle},
      {chart_[0] + chart_[2] - kHandle / 2, chart_[1] + chart_[3] - kHandle / 2, kHandle, kHandle}};
  void handle_pictures(Window sheet, std::vector<uint32_t> out[4]) const {
    for (int i = 0; i < 4; i++) {
      const int *h = handles_[i];
      out[i] = picture(sheet, h[0], h[1], h[2], h[3]).rgb;
    }
  }
  std::vector<uint32_t> bare_handles_[4];
  // The chart's picture once it has changed from `before` and holds.
  std::vector<uint32_t> changed_chart(Window sheet, const std::vector<uint32_t> &before) {
    return await_other_picture(sheet, chart_, before);
  }
};

TEST_F(ChartMenusScenario, AChartIsMadeAndChangedWithTheMenusAloneAndRecorded) {
  Window editor = None;
  const Window sheet = start_recording("recorded.vsc", &editor);
  ASSERT_NE(sheet, None) << child_.err;
  ASSERT_TRUE(make_chart(sheet)) << "no bars in the series' colours: " << child_.err;
  const std::vector<uint32_t> bars = changed_chart(sheet, {});

  ASSERT_TRUE(choose_menu_item(MENU_CHART, "tp")) << "Chart > Type > Pie";
  const std::vector<uint32_t> pie = changed_chart(sheet, bars);
  EXPECT_NE(pie, bars) << "the bars stayed";
  EXPECT_TRUE(both_series(chart_area(sheet))) << "the pie lost a series' colour";

  ASSERT_TRUE(choose_menu_item(MENU_CHART, "gl")) << "Chart > Legend > Left";
  const std::vector<uint32_t> legend_left = changed_chart(sheet, pie);
  EXPECT_NE(legend_left, pie) << "the legend did not move";

  // The title's cell joins the chart in the selection.
  click_cell(sheet, {0, 1}, 1, ControlMask);
  ASSERT_TRUE(choose_menu_item(MENU_CHART, "lf")) << "Chart > Title > From Selected Cell";
  const std::vector<uint32_t> titled = changed_chart(sheet, legend_left);
  EXPECT_NE(titled, legend_left) << "no title came";

  // A title typed in, quotes and all, in place of the cell's.
  ASSERT_TRUE(choose_menu_item(MENU_CHART, "lt")) << "Chart > Title > Text...";
  const Window dialog = await_dialog("chart_text_popup");
  ASSERT_NE(dialog, None) << "no question for the title: " << child_.err;
  click(dialog, kFormLayout.field_x + 40, kFormLayout.first_row_y + kFormLayout.row_height / 2);
  key(XK_Home);
  key(XK_End, ShiftMask);
  type("North \"and\" South\n");
  ASSERT_TRUE(await([&] { return window_named("chart_text_popup") == None; }));
  const std::vector<uint32_t> retitled = changed_chart(sheet, titled);
  EXPECT_TRUE(retitled != titled) << "the typed title did not come";

  ASSERT_TRUE(choose_menu_item(MENU_MACRO, "s")) << "Macro > Stop Recording: " << child_.err;
  click(editor, 300, -8);  // its title bar, above the sheet's window
  ASSERT_TRUE(await_front(editor, BAR_SCRIPT_EDITOR)) << "the editor did not come forward";
  key(XK_s, ControlMask);  // File > Save
  std::string recorded;
  const auto has = [&](const std::string &line) {
    return recorded.find(line) != std::string::npos;
  };
  EXPECT_TRUE(await([&] {
    recorded = read_file("recorded.vsc");
    return has("CHART TITLE CELLS");
  })) << recorded;
  for (const char *line :
       {"OBJECT CREATE CHART", "CHART TYPE PIE", "CHART LEGEND LEFT", "CHART TITLE POSITION CENTER",
        "CHART TITLE TEXT \"North \"\"and\"\" South\""})
    EXPECT_TRUE(has(line)) << line << " not in\n" << recorded;
  EXPECT_FALSE(has("DIALOG")) << "the question was recorded:\n" << recorded;
  // Run in batch on a new document, the statements written make the
  // chart again: the page's image shows both series.
  std::vector<std::string> replay = {"OPEN NEW WORKSHEET \"Book1\""};
  std::istringstream lines(recorded);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) replay.push_back(line);
  replay.push_back("SAVE AS HTML \"" + path("replayed.html") + "\"");
  EXPECT_TRUE(run_batch(replay)) << recorded;
  EXPECT_TRUE(both_series(gif_pixels("replayed1.gif"))) << "no chart from\n" << recorded;
  quit_discarding();
  expect_clean_exit();
}

// A chart of the table over G2:K14 made at start-up, of `type`, with the
// cell pointer back in the sheet; the chart drawn whole.
Window ChartMenusScenario::start_with_chart(const std::string &type) {
  const Window sheet = start_new_document(
      {"PUT \"North\" INTO C2", "PUT \"South\" INTO D2", "PUT \"Q1\" INTO B3", "PUT \"Q2\" INTO B4",
       "PUT 10 INTO C3", "PUT 20 INTO C4", "PUT 25 INTO D3", "PUT 15 INTO D4",
       "OBJECT CREATE CHART G2..K14 DATA B2..D4", "CHART TYPE " + type, "SELECT CURRENT CELL"});
  if (sheet != None && !await([&] { return both_series(chart_area(sheet)); }, kDrawMs)) return None;
  return sheet;
}

// Whether every pixel that differs between `before` and `after` (both
// the chart's area) lies within a few pixels of one of the second
// series' colour in `before`: on its bars or its legend key. How many
// differ goes to `changed`.
bool changes_on_second_series(const std::vector<uint32_t> &before,
                              const std::vector<uint32_t> &after, int width, int *changed) {
  constexpr int kNear = 4;
  const int height = static_cast<int>(before.size()) / width;
  const auto near_second = [&](int x, int y) {
    for (int dy = -kNear; dy <= kNear; dy++)
      for (int dx = -kNear; dx <= kNear; dx++) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < width && ny < height &&
            (before[ny * width + nx] & 0xffffff) == kSecondSeries)
          return true;
      }
    return false;
  };
  *changed = 0;
  bool all_near = true;
  for (int i = 0; i < static_cast<int>(before.size()) && i < static_cast<int>(after.size()); i++) {
    if (before[i] == after[i]) continue;
    ++*changed;
    all_near = all_near && near_second(i % width, i / width);
  }
  return all_near;
}

// The middle of the top edge of the second series' bar through `inside`
// ({x, y} of the window), as {x, y} of the window; y -1 without a bar.
void bar_top(const XPixels &shown, const int inside[2], int out[2]) {
  const auto second = [&](int x, int y) { return (shown.at(x, y) & 0xffffff) == kSecondSeries; };
  int left = inside[0], right = inside[0];
  while (second(left - 1, inside[1])) left--;
  while (second(right + 1, inside[1])) right++;
  out[0] = (left + right) / 2;
  out[1] = -1;
  for (int y = shown.y; y < shown.y + shown.height && out[1] < 0; y++)
    if (second(out[0], y)) out[1] = y;
}

// A click on a bar marks its series: marks on that series' bars and
// legend key, nowhere else. The arrow's band round the chart then shows
// the object's handles.
TEST_F(ChartMenusScenario, ASelectedSeriesShowsItsMarksAndABandedChartItsHandles) {
  const Window sheet = start_with_chart("BAR");
  ASSERT_NE(sheet, None) << child_.err;
  const std::vector<uint32_t> plain = changed_chart(sheet, {});
  // The second series' first bar, a third of the way in, half way down.
  const int *bar = at(0.316, 0.47);
  click(sheet, bar[0], bar[1]);
  const std::vector<uint32_t> marked = changed_chart(sheet, plain);
  int changed = 0;
  EXPECT_TRUE(changes_on_second_series(plain, marked, chart_[2], &changed))
      << "marks off the series' bars: " << child_.err;
  // Two marks a bar and one on the key, each a few pixels square.
  EXPECT_GT(changed, 5 * 9) << "too few marks on the series: " << child_.err;
  EXPECT_TRUE(both_series(chart_area(sheet)));

  band_select_chart(sheet);
  quit_discarding();
  expect_clean_exit();
}

// A chart command on the banded chart leaves it selected, and its
// handles stay on every corner after the chart's repaint.
TEST_F(ChartMenusScenario, AChartCommandOnTheBandedChartKeepsItsHandles) {
  const Window sheet = start_with_chart("BAR");
  ASSERT_NE(sheet, None) << child_.err;
  const std::vector<uint32_t> bars = changed_chart(sheet, {});
  band_select_chart(sheet);
  // With the handles on before the command, the same after it.
  std::vector<uint32_t> handled[4];
  handle_pictures(sheet, handled);
  ASSERT_TRUE(choose_menu_item(MENU_CHART, "tp")) << "Chart > Type > Pie";
  changed_chart(sheet, bars);
  const std::vector<uint32_t> pie = chart_area(sheet).rgb;
  ASSERT_NE(pie, bars) << "the bars stayed: " << child_.err;
  for (int i = 0; i < 4; i++)
    EXPECT_TRUE(await_picture(sheet, handles_[i], handled[i], true))
        << "the chart command took the handle off corner " << i << ": " << child_.err;
  // A cell selected again takes the handles away.
  click_cell(sheet, {20, 1});
  for (int i = 0; i < 4; i++)
    EXPECT_TRUE(await_picture(sheet, handles_[i], bare_handles_[i], true))
        << "the handle stayed on corner " << i << " after a cell was selected: " << child_.err;
  quit_discarding();
  expect_clean_exit();
}

// A click on a bar selects its series, a second press on the bar's top
// its point: the tip shows the point's value while the button is down,
// and the reference box names the series, then the point, as it names
// a cell, until a cell is selected again.
TEST_F(ChartMenusScenario, ASecondPressOnABarShowsThePointsTipAndTheReferenceBoxNamesTheItem) {
  const Window sheet = start_with_chart("BAR");
  ASSERT_NE(sheet, None) << child_.err;
  const std::vector<uint32_t> plain = changed_chart(sheet, {});
  const int *box = kSheet.reference_box;
  const auto reference = [&] { return picture(sheet, box[0], box[1], box[2], box[3]).rgb; };
  const std::vector<uint32_t> cell_named = reference();
  const int *bar = at(0.316, 0.47);
  int top[2];
  bar_top(chart_area(sheet), bar, top);
  ASSERT_GE(top[1], 0) << "no bar of the second series at " << bar[0] << ", " << bar[1];
  click(sheet, bar[0], bar[1]);
  const std::vector<uint32_t> marked = changed_chart(sheet, plain);
  const std::vector<uint32_t> series_named = await_other_picture(sheet, box, cell_named);
  EXPECT_TRUE(series_named != cell_named) << "the reference box still names the cell";

  // Below and right of the pointer, where the tip stands.
  const int tip[4] = {top[0] + 4, top[1] + 4, 30, 18};
  const std::vector<uint32_t> untipped = picture(sheet, tip[0], tip[1], tip[2], tip[3]).rgb;
  xtest_move(display_, sheet, top[0], top[1] + 1);
  xtest_button(display_, Button1, true, 600);
  const bool tipped = await_picture(sheet, tip, untipped, false);
  const std::vector<uint32_t> point_named = reference();
  xtest_button(display_, Button1, false);
  EXPECT_TRUE(tipped) << "no tip at the pressed point: " << child_.err;
  EXPECT_TRUE(point_named != series_named) << "the reference box does not name the point";
  EXPECT_TRUE(await_picture(sheet, tip, untipped, true)) << "the tip stayed after the release";

  click_cell(sheet, {0, 0});
  EXPECT_TRUE(await_picture(sheet, box, cell_named, true))
      << "the reference box does not name the cell again";
  quit_discarding();
  expect_clean_exit();
}

// A point of the value axis's line a third of the way down, as {x, y}
// of the window (away from the selected plot's handles at the corners
// and the middles of its edges); x -1 without one. The line is the
// column of the chart's left half, inside the object's frame and its
// handles, with the longest black run.
void value_axis_line(const XPixels &shown, int out[2]) {
  constexpr int kFrame = 12;
  const auto black = [&](int x, int y) { return (shown.at(x, y) & 0xffffff) == 0; };
  int longest = 0;
  out[0] = -1;
  for (int x = shown.x + kFrame; x < shown.x + shown.width / 2; x++) {
    int run = 0;
    for (int y = shown.y; y < shown.y + shown.height; y++) {
      run = black(x, y) ? run + 1 : 0;
      if (run > longest) longest = run, out[0] = x, out[1] = y - run * 2 / 3;
    }
  }
}

// A click on the value axis's line selects the axis, not the plot the
// line borders: the reference box names it, and the Chart menu's Axis
// items then change it.
TEST_F(ChartMenusScenario, AClickOnTheValueAxisSelectsItForTheAxisMenu) {
  const Window sheet = start_with_chart("BAR");
  ASSERT_NE(sheet, None) << child_.err;
  changed_chart(sheet, {});
  const int *box = kSheet.reference_box;
  const std::vector<uint32_t> cell_named = picture(sheet, box[0], box[1], box[2], box[3]).rgb;
  // The plot's own background, above the bars and right of the middle.
  const int *inside = at(0.6, 0.12);
  click(sheet, inside[0], inside[1]);
  const std::vector<uint32_t> plot_named = await_other_picture(sheet, box, cell_named);
  int line[2];
  value_axis_line(chart_area(sheet), line);
  ASSERT_GE(line[0], 0) << "no value axis line";
  click(sheet, line[0], line[1]);
  const std::vector<uint32_t> axis_named = await_other_picture(sheet, box, plot_named);
  EXPECT_TRUE(axis_named != plot_named) << "the click on the axis still names the plot";

  const std::vector<uint32_t> selected = chart_area(sheet).rgb;
  ASSERT_TRUE(choose_menu_item(MENU_CHART, "ak")) << "Chart > Axis > No Tick Marks";
  const std::vector<uint32_t> bare = changed_chart(sheet, selected);
  EXPECT_TRUE(bare != selected) << "the axis kept its tick marks: " << child_.err;
  EXPECT_TRUE(both_series(chart_area(sheet)));
  quit_discarding();
  expect_clean_exit();
}

// The category axis's line in the plot (the chart's lower left part,
// the legend stands at the right), as {x, y} of the window at a point
// between the bars that stand on it, and the middle of the first label's
// text below it; x -1 without them. The line is the row with the longest
// black run there, inside the object's frame and its handles.
void category_axis(const XPixels &shown, int line[2], int label[2]) {
  constexpr int kFrame = 12, kBelow = 4, kLabelRows = 30, kLabelWidth = 30;
  const int right_end = shown.x + shown.width * 3 / 4;
  const auto black = [&](int x, int y) { return (shown.at(x, y) & 0xffffff) == 0; };
  // Label text may be drawn smoothed.
  const auto dark = [&](int x, int y) {
    const uint32_t p = shown.at(x, y);
    return (p >> 16 & 0xff) < 0x80 && (p >> 8 & 0xff) < 0x80 && (p & 0xff) < 0x80;
  };
  int longest = 0;
  line[0] = label[0] = -1;
  for (int y = shown.y + shown.height / 2; y < shown.y + shown.height - kFrame; y++) {
    int run = 0;
    for (int x = shown.x + kFrame; x < right_end; x++) {
      run = black(x, y) ? run + 1 : 0;
      if (run > longest) longest = run, line[0] = x - run / 2, line[1] = y;
    }
  }
  if (longest == 0) return;
  // Tick marks hang from the line; a label's text stands apart from it.
  int top = -1, bottom = -1, left = right_end, right = -1;
  for (int y = line[1] + kBelow; y < line[1] + kLabelRows; y++)
    for (int x = shown.x + kFrame; x < std::min(right_end, left + kLabelWidth); x++)
      if (dark(x, y) && !dark(x, line[1] + 2)) {
        if (top < 0) top = y;
        bottom = y, left = std::min(left, x), right = std::max(right, x);
      }
  if (top >= 0) label[0] = (left + right) / 2, label[1] = (top + bottom) / 2;
}

// On a chart not clicked before, a click on the category axis's line
// selects the axis and the Chart menu's Axis items change it. A click on
// its labels, which have no name of their own, leaves the reference box
// empty rather than naming the plot selected before.
TEST_F(ChartMenusScenario, TheCategoryAxisTakesTheAxisMenuAndItsLabelsNameNoOtherItem) {
  const Window sheet = start_with_chart("BAR");
  ASSERT_NE(sheet, None) << child_.err;
  const std::vector<uint32_t> plain = changed_chart(sheet, {});
  int line[2], label[2];
  category_axis(chart_area(sheet), line, label);
  ASSERT_GE(line[0], 0) << "no category axis line";
  ASSERT_GE(label[0], 0) << "no category label below " << line[0] << ", " << line[1];
  click(sheet, line[0], line[1]);
  const std::vector<uint32_t> selected = changed_chart(sheet, plain);
  ASSERT_TRUE(choose_menu_item(MENU_CHART, "ak")) << "Chart > Axis > No Tick Marks";
  const std::vector<uint32_t> bare = changed_chart(sheet, selected);
  EXPECT_TRUE(bare != selected) << "the category axis kept its tick marks: " << child_.err;
  EXPECT_TRUE(both_series(chart_area(sheet)));

  const int *box = kSheet.reference_box;
  const std::vector<uint32_t> axis_named = picture(sheet, box[0], box[1], box[2], box[3]).rgb;
  const int *inside = at(0.6, 0.12);
  click(sheet, inside[0], inside[1]);
  const std::vector<uint32_t> plot_named = await_other_picture(sheet, box, axis_named);
  click(sheet, label[0], label[1]);
  // Empty on two looks in a row: not a moment of the box's repainting.
  bool was_empty = false;
  EXPECT_TRUE(await([&] {
    const bool empty = !has_ink(picture(sheet, box[0], box[1], box[2], box[3]));
    const bool settled = empty && was_empty;
    was_empty = empty;
    return settled;
  })) << "the labels' click still names an item";
  quit_discarding();
  expect_clean_exit();
}

// How far, in per cent, the first series' shades in the plot (left of
// the legend) of `before`, shifted by {dx, dy}, cover those of `after`
// and no others; both pictures of the chart's area, `width` wide.
int shifted_match(const std::vector<uint32_t> &before, const std::vector<uint32_t> &after,
                  int width, int dx, int dy) {
  if (after.size() != before.size()) return 0;
  const int height = static_cast<int>(before.size()) / width;
  const auto first_at = [&](const std::vector<uint32_t> &picture, int i) {
    const uint32_t p = picture[i], red = p >> 16 & 0xff, green = p >> 8 & 0xff, blue = p & 0xff;
    return i % width < width * 3 / 4 && red >= 64 && red >= 2 * green && red >= 2 * blue;
  };
  int in_before = 0, in_after = 0, kept = 0;
  for (int i = 0; i < static_cast<int>(before.size()); i++) {
    in_after += first_at(after, i);
    if (!first_at(before, i)) continue;
    in_before++;
    const int x = i % width + dx, y = i / width + dy;
    kept += x >= 0 && y >= 0 && x < width && y < height && first_at(after, y * width + x);
  }
  const int most = std::max(in_before, in_after);
  return most > 0 ? kept * 100 / most : 0;
}

// The best of those matches for a shift of the plot anywhere from where
// it stood to `across` pixels right: near 100 when the plot stayed or
// was dragged along, far less when it turned.
int best_shifted_match(const std::vector<uint32_t> &before, const std::vector<uint32_t> &after,
                       int width, int across) {
  constexpr int kNear = 10, kStep = 2;
  int best = 0;
  for (int dy = -kNear; dy <= kNear; dy += kStep)
    for (int dx = -kNear; dx <= across + kNear; dx += kStep)
      best = std::max(best, shifted_match(before, after, width, dx, dy));
  return best;
}

// The match below which a picture is no shift of another.
constexpr int kShiftedMatch = 60;

// Control held, a drag across the plot of a 3D bar chart turns it (its
// bars are no mere shift of the old ones, as a drag without Control
// gives); the Chart menu's 3D items turn and tilt it.
TEST_F(ChartMenusScenario, AControlDragTurnsA3dBarChart) {
  const Window sheet = start_with_chart("BAR3D");
  ASSERT_NE(sheet, None) << child_.err;
  const std::vector<uint32_t> before = changed_chart(sheet, {});
  // The back wall, above the bars.
  const int *from = at(0.5, 0.23);
  const int start[2] = {from[0], from[1]}, to[2] = {from[0] + 80, from[1]};
  // The empty cells right of the chart, where a chart dragged along
  // would go.
  const int beside[4] = {chart_[0] + chart_[2] + 12, chart_[1], 2 * kSheet.column_width, chart_[3]};
  const std::vector<uint32_t> empty =
      picture(sheet, beside[0], beside[1], beside[2], beside[3]).rgb;
  drag(sheet, start, to, ControlMask);
  // The selection's handles may come first, the turned plot after them.
  EXPECT_TRUE(await([&] {
    return best_shifted_match(before, chart_area(sheet).rgb, chart_[2], to[0] - start[0]) <
           kShiftedMatch;
  })) << "the plot did not turn, or moved only: "
      << child_.err;
  const std::vector<uint32_t> turned = changed_chart(sheet, before);
  EXPECT_TRUE(both_series(chart_area(sheet)));
  EXPECT_TRUE(picture(sheet, beside[0], beside[1], beside[2], beside[3]).rgb == empty)
      << "the drag moved the chart instead of turning its plot";

  // The chart stays selected: the 3D menu turns and tilts it further.
  ASSERT_TRUE(choose_menu_item(MENU_CHART, "3l")) << "Chart > 3D > Turn Left";
  const std::vector<uint32_t> left = changed_chart(sheet, turned);
  EXPECT_TRUE(left != turned) << "Turn Left changed nothing: " << child_.err;
  ASSERT_TRUE(choose_menu_item(MENU_CHART, "3u")) << "Chart > 3D > Tilt Up";
  const std::vector<uint32_t> tilted = changed_chart(sheet, left);
  EXPECT_TRUE(tilted != left) << "Tilt Up changed nothing: " << child_.err;
  quit_discarding();
  expect_clean_exit();
}

// The horizontal extent, in pixels, of the first series' shades of red
// in the picture's left three quarters, the plot's (the legend stands
// at the right); 0 without them.
int first_series_width(const XPixels &shown) {
  int left = shown.width, right = -1;
  for (int i = 0; i < static_cast<int>(shown.rgb.size()); i++) {
    const uint32_t p = shown.rgb[i];
    if (i % shown.width >= shown.width * 3 / 4) continue;
    const uint32_t red = p >> 16 & 0xff, green = p >> 8 & 0xff, blue = p & 0xff;
    if (red < 64 || red < 2 * green || red < 2 * blue) continue;
    left = std::min(left, i % shown.width);
    right = std::max(right, i % shown.width);
  }
  return right < left ? 0 : right - left + 1;
}

// Chart > Type turns the bar chart into 3D bars and then into 3D
// horizontal bars, whose values run across the chart: the first
// series' bars take at least the width the vertical 3D bars take.
TEST_F(ChartMenusScenario, A3dHorizontalBarChartRunsAcrossItsPlace) {
  const Window sheet = start_new_document({});
  ASSERT_NE(sheet, None) << child_.err;
  ASSERT_TRUE(make_chart(sheet)) << "no bars in the series' colours: " << child_.err;
  const std::vector<uint32_t> bars = changed_chart(sheet, {});
  ASSERT_TRUE(choose_menu_item(MENU_CHART, "td")) << "Chart > Type > 3D Bar";
  const std::vector<uint32_t> bars3d = changed_chart(sheet, bars);
  ASSERT_TRUE(both_series(chart_area(sheet))) << child_.err;
  const int upright = first_series_width(chart_area(sheet));
  ASSERT_TRUE(choose_menu_item(MENU_CHART, "t3")) << "Chart > Type > 3D Horizontal Bar";
  const std::vector<uint32_t> across = changed_chart(sheet, bars3d);
  EXPECT_NE(across, bars3d) << "the bars did not turn: " << child_.err;
  const XPixels shown = chart_area(sheet);
  EXPECT_TRUE(both_series(shown)) << child_.err;
  EXPECT_GE(first_series_width(shown), upright) << "narrower than the upright bars";
  EXPECT_GT(first_series_width(shown), chart_[2] / 5) << "the first series' bars are short";
  quit_discarding();
  expect_clean_exit();
}

}  // namespace
