// The chart statement (command 22) through the statement compiler and the
// dispatcher on charts selected in a real worksheet window, and clauses
// built byte by byte for what the syntax does not reach.
#include "charts/chart_command.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "charts/chart_glue.h"
#include "charts/chart_object.h"
#include "charts/tests/chart_window_fixture.h"
#include "formula/bytecode.h"
#include "foundation/mem_fault.h"
#include "objects/object_items.h"
#include "objects/object_select.h"
#include "script/args.h"
#include "script/run_script.h"
#include "sheet/cell_store.h"
#include "sheet/clear_cells.h"
#include "sheet/draw_object.h"
#include "sheet/repaint.h"
#include "sheet/selection.h"
#include "sheetwin/page_breaks.h"
#include "sheetwin/selection.h"
#include "sheetwin/worksheet_window.h"
#include "testsupport/fuzz_rounds.h"
#include "testsupport/x_session.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_legend.h"
#include "vt/chart/chart_text.h"
#include "vt/chart/selection_classes.h"
#include "vt/graphics/display_driver.h"
#include "vt/graphics/render_driver.h"
#include "vt/plot/method_set.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"
#include "vt/plot/surface_desc.h"
#include "vt/tests/render_log.h"

namespace {

// The statement forms under a root of the statement syntax source: each
// path of nodes that ends a statement, as its words with "@" for each
// argument slot (the syntax bytes add no words).
std::vector<std::string> statement_forms(const std::string &root) {
  std::ifstream in(std::string(VORLA_SOURCE_DIR) + "/data/statements.txt");
  std::vector<std::string> forms;
  std::vector<std::pair<size_t, std::string>> path;  // indent and words of each node
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    const size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos || line[indent] == '#') continue;
    if (indent == 0) inside = line.compare(0, root.size() + 1, root + " ") == 0 || line == root;
    if (!inside) continue;
    while (!path.empty() && path.back().first >= indent) path.pop_back();
    std::istringstream tokens(line.substr(indent));
    std::string words, token;
    while (tokens >> token) {
      if (token.rfind("<arg", 0) == 0) words += " @";
      if (token[0] != '<' && token.find('>') == std::string::npos) words += " " + token;
    }
    path.emplace_back(indent, words);
    if (line.find("<end ") == std::string::npos) continue;
    std::string form;
    for (const auto &node : path) form += node.second;
    forms.push_back(form.substr(1));
  }
  return forms;
}

// Arguments no statement expects: numbers at and past the integer ends,
// infinities, texts empty and at their longest, references to single
// cells, to the whole width of the sheet and past it.
const char *const kHostileArgs[] = {
    "0",
    "-1",
    "32767",
    "-32768",
    "65536",
    "2147483647.5",
    "-2147483648.5",
    "1e300",
    "(-1e300*1e300)",
    "((1e300*1e300)-(1e300*1e300))",
    "0.5",
    "\"\"",
    "\"x\"",
    "B1..B1",
    "A1",
    "A1..AVLH5",
    "D4..A1",
    "1/0",
    "\"A1..AVLH5\"",
    "-2737",
};

// A form with its slots filled from the hostile arguments, from `pick` on.
std::string fill_form(const std::string &form, size_t pick) {
  std::string text;
  for (char c : form) {
    if (c != '@') {
      text += c;
      continue;
    }
    text += kHostileArgs[pick++ % std::size(kHostileArgs)];
  }
  return text;
}

// A clause as compiled statements encode it: plain bytes and integer
// arguments (kind 4, a 32-bit integer).
class Clause {
 public:
  Clause &bytes(std::initializer_list<int> values) {
    for (int v : values) data_.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  const std::vector<uint8_t> &data() const { return data_; }

 private:
  std::vector<uint8_t> data_;
};

class ChartCommandTest : public vt_test::ChartWindowSheetTest {
 protected:
  void SetUp() override {
    ChartWindowSheetTest::SetUp();
    chart_glue_init();
    window_ = open_window();
    if (window_ == nullptr) GTEST_SKIP() << "no X server";
    sheetwin_make_current(window_);
    // Three series of four points in B2..D5, named in row 1.
    const char *names[] = {"North", "South", "East"};
    for (int c = 0; c < 3; c++) {
      enter(0, c + 1, names[c]);
      for (int r = 1; r <= 4; r++) enter(r, c + 1, std::to_string(r * (c + 1)));
    }
    first_ = make_chart();
    second_ = make_chart();
  }
  void TearDown() override {
    if (window_ != nullptr) sheetwin_clear_selection(window_);
    ChartWindowSheetTest::TearDown();
  }

  // Anchored {first row, last row, first column, last column}.
  DrawObject *make_chart(std::array<int16_t, 4> anchor = {6, 16, 1, 6}) {
    const uint8_t fractions[4] = {0, 0, 0, 0};
    const GridRangeRecord range{0, 4, 1, 3, doc_->current_sheet};
    EXPECT_EQ(chart_glue_create(range, anchor.data(), fractions), -1);
    // As when the user picks the chart: items inside it may be selected.
    chart(doc_->objects)->SetSelectionEnabled(-1);
    EXPECT_EQ(series_count(doc_->objects), 3);
    return doc_->objects;
  }
  // The objects selected in this order (one may come twice).
  void select(std::initializer_list<DrawObject *> objects) {
    sheetwin_clear_selection(window_);
    for (DrawObject *o : objects) {
      SelectionItem item{};
      item.kind = SEL_ITEM_OBJECT;
      item.object = o;
      ASSERT_EQ(sel_list_add(sheetwin_selection(window_), &item), 1);
    }
  }
  static VtChart *chart(DrawObject *o) { return chart_glue_chart(o); }
  static int series_count(DrawObject *o) { return chart(o)->GetSeriesArray()->GetSize(); }
  static VtSeries *series(DrawObject *o, int i) {
    return static_cast<VtSeries *>(chart(o)->GetSeriesArray()->GetAt(i));
  }
  // Selects the series inside the chart, the first alone.
  static void select_series(DrawObject *o, std::initializer_list<int> indexes) {
    VtAttachedDrivers drivers(chart(o));
    bool extend = false;
    for (int i : indexes) {
      VtChSeriesSelection *selection = series(o, i)->GetSeriesSelection();
      selection->SetItem(chart(o)->GetDataSource(), series(o, i));
      selection->SetSelected(extend);
      extend = true;
    }
  }
  static void select_axes(DrawObject *o, std::initializer_list<VtAxis *> axes) {
    VtAttachedDrivers drivers(chart(o));
    bool extend = false;
    for (VtAxis *axis : axes) {
      axis->GetAxisSelection()->SetSelected(extend);
      extend = true;
    }
  }
  void run(const std::string &statement) {
    pending_error = PendingError{};
    run_script_text(statement.c_str());
  }
  // The clause on one chart, bounded by its end as the dispatcher does.
  static void apply(DrawObject *o, const Clause &clause) {
    const std::vector<uint8_t> &bytes = clause.data();
    const uint8_t *saved = arg_block_end;
    arg_block_end = bytes.data() + bytes.size();
    chart_attribute_command(chart(o), bytes.data());
    arg_block_end = saved;
  }

  WindowRecord *window_ = nullptr;
  DrawObject *first_ = nullptr;
  DrawObject *second_ = nullptr;
};

TEST_F(ChartCommandTest, EverySelectedChartChangesOnceForARunOfItsItems) {
  select({first_, first_, second_});
  run("CHART SERIES INSERT");
  EXPECT_EQ(series_count(first_), 4);
  EXPECT_EQ(series_count(second_), 4);
  EXPECT_NE(doc_->modified, 0);
}

TEST_F(ChartCommandTest, TheHighLowFamilyGivesABarChartWithItsStyle) {
  select({first_});
  run("CHART TYPE STOCK BAR");
  EXPECT_EQ(chart(first_)->GetChartType(), 1);
  int expected = method_table_get(1)->GetDefaultMethodId();
  method_table_get(1)->ResolveMethodId(28, expected);
  for (int i = 0; i < series_count(first_); i++)
    EXPECT_EQ(series(first_, i)->GetMethodId(1), expected);
}

TEST_F(ChartCommandTest, ClusteredBarsStandOneBarAPointInRowsAlongTheDepth) {
  const struct {
    const char *statement;
    int orientation;
  } cases[] = {{"CHART TYPE CLUSTERED", 1}, {"CHART TYPE ZBAR", 0}};
  for (const auto &c : cases) {
    select({first_});
    const int made = series_count(first_);
    run(c.statement);
    EXPECT_EQ(chart(first_)->GetChartType(), 12) << c.statement;
    EXPECT_EQ(chart(first_)->GetSeriesOrientation(), c.orientation) << c.statement;
    // One value a point: the series are not paired into floating bars.
    EXPECT_EQ(series_count(first_), made) << c.statement;
    for (int i = 0; i < series_count(first_); i++) {
      EXPECT_EQ(series(first_, i)->GetMethodId(12), 4) << c.statement;
      EXPECT_EQ(series(first_, i)->GetMethodColumns(), 1) << c.statement;
    }
  }
}

TEST_F(ChartCommandTest, ADonutCancelledByItsNextByteChangesNothing) {
  const int before = chart(first_)->GetChartType();
  apply(first_, Clause().bytes({0, 29, 0}));
  EXPECT_EQ(chart(first_)->GetChartType(), before);
  select({first_});
  run("CHART TYPE DONUT");
  EXPECT_EQ(chart(first_)->GetChartType(), 15);
  EXPECT_FLOAT_EQ(chart(first_)->GetElevation(), 30);
  EXPECT_EQ(chart(first_)->GetPlot()->GetDonutSegments(), 12);
}

TEST_F(ChartCommandTest, AFixedScaleGoesToEverySelectedAxis) {
  VtChartPlot *plot = chart(first_)->GetPlot();
  select({first_});
  select_axes(first_, {plot->GetYAxis(), plot->GetXAxis()});
  run("CHART AXIS SCALE FROM 0 TO 100 MAJOR 5 MINOR 1");
  for (VtAxis *axis : {plot->GetYAxis(), plot->GetXAxis()}) {
    EXPECT_NE(axis->IsFixedScale(), 0) << axis->GetId();
    EXPECT_EQ(axis->GetFixedMinimum(), 0);
    EXPECT_EQ(axis->GetFixedMaximum(), 100);
    EXPECT_EQ(axis->GetUserMajorDivisions(), 5);
    EXPECT_EQ(axis->GetUserMinorDivisions(), 1);
  }
  EXPECT_EQ(plot->GetZAxis()->IsFixedScale(), 0);
}

TEST_F(ChartCommandTest, InsertingCopiesTheLastSeriesOncePerSelectedSeries) {
  select({first_});
  select_series(first_, {0, 1});
  run("CHART SERIES INSERT");
  ASSERT_EQ(series_count(first_), 5);
  VtChart *c = chart(first_);
  EXPECT_EQ(c->GetSelectionCount(), 2);
  for (int n = 0; n < c->GetSelectionCount(); n++) {
    ChartItemId id;
    auto *s = static_cast<VtChartItemSelection *>(c->GetSelectionAt(n));
    ASSERT_EQ(s->GetItemId(&id), VT_OK);
    EXPECT_EQ(id.kind, VT_ITEM_SERIES);
    EXPECT_GE(id.index[0], 3);
  }
}

TEST_F(ChartCommandTest, ClearingRemovesTheSelectedSeries) {
  select({first_});
  select_series(first_, {1});
  chart_clear_selected_item();
  EXPECT_EQ(series_count(first_), 2);
  EXPECT_EQ(series_count(second_), 3);
}

// The user's Clear on two charts, each with a series selected inside it,
// removes both series groups and erases no cells; with a cell range in
// the selection as well, it erases the cells (and the chart) as usual.
TEST_F(ChartCommandTest, ClearOnChartsRemovesTheirSelectedSeriesNotCells) {
  auto number = [this](int row, int column) {
    double value = 0;
    cell_number_value(doc_, doc_->current_sheet, row, column, &value);
    return value;
  };
  select({first_, second_});
  select_series(first_, {0});
  select_series(second_, {2});
  sheet_clear_selection();
  EXPECT_EQ(series_count(first_), 2);
  EXPECT_EQ(series_count(second_), 2);
  EXPECT_EQ(number(1, 1), 1.0);
  EXPECT_EQ(number(4, 3), 12.0);

  select({first_});
  select_series(first_, {0});
  SelectionItem cells{};
  cells.kind = SEL_ITEM_CELLS;
  cells.first_row = cells.last_row = 4;
  cells.first_column = cells.last_column = 3;
  ASSERT_EQ(sel_list_add(sheetwin_selection(window_), &cells), 1);
  sheet_clear_selection();
  EXPECT_EQ(number(4, 3), 0.0);
  EXPECT_NE(first_->type & OBJECT_DELETED, 0) << "the chart goes as any selected object";
}

// Bytes that index the command's tables out of their range change nothing.
TEST_F(ChartCommandTest, CodesPastTheTablesChangeNothing) {
  VtChart *c = chart(first_);
  const int type = c->GetChartType();
  const int legend = c->GetLegend()->GetPosition();
  const int shown = c->GetLegend()->IsShown();
  const struct {
    std::initializer_list<int> bytes;
    const char *what;
  } cases[] = {
      {{0, 33}, "type code 33"},       {{0, 255}, "type code 255"},
      {{3, 6}, "legend position 6"},   {{3, 255}, "legend position 255"},
      {{1, 0, 9}, "title position 9"}, {{6, 5, 13}, "option type 20 + 13"},
      {{5, 4, 4}, "series style 4"},   {{12}, "group 12"},
  };
  for (const auto &k : cases) {
    apply(first_, Clause().bytes(k.bytes));
    EXPECT_EQ(c->GetChartType(), type) << k.what;
    EXPECT_EQ(c->GetLegend()->GetPosition(), legend) << k.what;
    EXPECT_EQ(c->GetLegend()->IsShown(), shown) << k.what;
  }
}

TEST_F(ChartCommandTest, SurfaceSmoothingIsBounded) {
  select({first_});
  const struct {
    const char *given;
    int kept;
  } cases[] = {{"-1", 0}, {"65535", 50}, {"7", 7}};
  for (const auto &k : cases) {
    run(std::string("CHART OPTIONS SURFACE SMOOTHING ") + k.given);
    const VtSurfaceDesc &desc = chart(first_)->GetPlot()->GetSurfaceDesc();
    EXPECT_EQ(desc.GetSmoothing(0), k.kept) << k.given;
    EXPECT_EQ(desc.GetSmoothing(1), k.kept) << k.given;
  }
}

// Counting the pages lays the charts out in a page window that goes
// afterwards: the charts keep the view they are shown in and its
// resolution.
TEST_F(ChartCommandTest, ChartsKeepTheirWindowWhenThePagesAreCounted) {
  SheetView *shown = view_of(window_);
  chart(first_)->SetHostView(shown);
  chart(first_)->SetHostResolution(VtPoint2i(96, 96));
  chart(second_)->SetHostView(nullptr);
  sheetwin_make_current(window_);
  sheet_compute_page_breaks(doc_);
  EXPECT_EQ(chart(first_)->GetHostView(), shown);
  EXPECT_EQ(chart(first_)->GetResolution(), VtPoint2i(96, 96));
  EXPECT_EQ(chart(second_)->GetHostView(), nullptr);
}

TEST_F(ChartCommandTest, TheLegendMovesAndHides) {
  select({first_});
  run("CHART LEGEND HIDE");
  EXPECT_EQ(chart(first_)->GetLegend()->IsShown(), 0);
  run("CHART LEGEND BOTTOM");
  EXPECT_NE(chart(first_)->GetLegend()->IsShown(), 0);
  EXPECT_EQ(chart(first_)->GetLegend()->GetPosition(), 6);
}

// The words of a point label's contents give the selected series what
// they name: its values, its name, the percentages.
TEST_F(ChartCommandTest, PointLabelsShowWhatTheirWordNames) {
  constexpr int kValue = 1, kPercent = 2, kSeriesName = 4;
  const struct {
    const char *statement;
    int flags;
  } cases[] = {{"CHART SERIES SHOWING VALUE", kValue},
               {"CHART SERIES SHOWING NAME", kSeriesName},
               {"CHART SERIES SHOWING PERCENT", kPercent}};
  select({first_});
  select_series(first_, {1});
  int mark = 0, other = 0;
  series(first_, 0)->GetPointLabelContents(-1, &mark, &other);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.statement);
    run(c.statement);
    int flags = 0;
    series(first_, 1)->GetPointLabelContents(-1, &mark, &flags);
    EXPECT_EQ(flags, c.flags);
    series(first_, 0)->GetPointLabelContents(-1, &mark, &flags);
    EXPECT_EQ(flags, other) << "a series not selected changed";
  }
}

// A title or footnote taken from cells shows the first cell's text; the
// grid keeps its own text (the sanitizers watch what is released).
TEST_F(ChartCommandTest, ATitleFromCellsShowsTheFirstCellsText) {
  select({first_});
  const struct {
    const char *statement;
    bool footnote;
    const char *text;
  } cases[] = {
      {"CHART TITLE TEXT B1..B1", false, "North"},
      {"CHART FOOTNOTE TEXT C1", true, "South"},
      {"CHART TITLE TEXT A1..IV8192", false, ""},
      {"CHART TITLE TEXT D1..D3", false, "East"},
  };
  for (const auto &c : cases) {
    run(c.statement);
    VtChart *const shown = chart(first_);
    const VtString *text =
        c.footnote ? shown->GetFootnote()->GetText() : shown->GetTitle()->GetText();
    ASSERT_NE(text, nullptr) << c.statement;
    EXPECT_STREQ(text->GetText(), c.text) << c.statement;
  }
}

// A chart type its data cannot fill draws its message in the middle of
// the chart, whatever the chart's size.
TEST_F(ChartCommandTest, AChartItsDataCannotFillSaysSoInItsMiddle) {
  select({first_});
  run("CHART TYPE STOCK OPENCLOSE");
  vt_test::RenderLog log;
  VtRenderDriver render(&VtNullTextDriver::Instance, &log);
  VtDisplayDriver display;
  for (const VtRect2i rect : {VtRect2i(VtPoint2i(0, 0), VtPoint2i(640, 480)),
                              VtRect2i(VtPoint2i(100, 50), VtPoint2i(300, 450))}) {
    log.calls.clear();
    chart(first_)->DrawWith(&render, &display, rect);
    const auto texts = log.of({"text", "textf"});
    ASSERT_FALSE(texts.empty());
    // In the chart's own units, whatever the rectangle drawn into.
    const VtRect2f bounds = chart(first_)->GetBounds();
    const VtPoint2f at = texts.back().rings[0][0];
    const VtPoint2f middle((bounds.min.x + bounds.max.x) / 2, (bounds.min.y + bounds.max.y) / 2);
    EXPECT_NEAR(at.x, middle.x, bounds.Width() / 4) << texts.back().text;
    EXPECT_NEAR(at.y, middle.y, bounds.Height() / 4) << texts.back().text;
  }
}

// A title or footnote from a cell selected with the chart takes the
// cell's text and shows it where it is placed.
TEST_F(ChartCommandTest, TitleAndFootnoteComeFromTheSelectedCell) {
  for (const char *section : {"TITLE", "FOOTNOTE"}) {
    select({first_});
    SelectionItem cell{};
    cell.kind = SEL_ITEM_CELLS;
    cell.first_column = cell.last_column = 2;
    ASSERT_EQ(sel_list_add(sheetwin_selection(window_), &cell), 1);
    run(std::string("CHART ") + section + " CELLS");
    run(std::string("CHART ") + section + " POSITION CENTER");
    VtChartText *text = chart(first_)->GetFootnote();
    if (std::string(section) == "TITLE") text = chart(first_)->GetTitle();
    ASSERT_NE(text->GetText(), nullptr) << section;
    EXPECT_STREQ(text->GetText()->GetText(), "South") << section;
    EXPECT_NE(text->IsShown(), 0) << section;
  }
}

// Each selected chart is laid out and painted at most once for a change
// (a new bar shape needs a paint, not a layout), and not at all for a
// value it already has or a clause with nothing selected to act on.
TEST_F(ChartCommandTest, AChangeLaysOutAndPaintsEachChartOnceTheSameValueNeither) {
  constexpr int kWaitMs = 5000;
  // Two charts side by side in the window's first rows.
  DrawObject *const charts[2] = {make_chart({0, 3, 0, 1}), make_chart({0, 3, 2, 3})};
  select({charts[0], charts[1]});
  // The window shows the charts as the chart tool leaves them.
  doc_rebuild_object_items(doc_);
  force_update_sheet_windows();
  ASSERT_TRUE(x_drain(kWaitMs));
  const struct {
    const char *statement;
    int layouts, paints;
  } cases[] = {
      {"CHART OPTIONS BARSHAPE CYLINDERS", 0, 1},
      {"CHART OPTIONS BARSHAPE CYLINDERS", 0, 0},
      {"CHART SERIES HIDE", 0, 0},
      {"CHART SHOWALL", 0, 0},
      {"CHART LEGEND LEFT", 1, 1},
      {"CHART LEGEND LEFT", 0, 0},
  };
  for (const auto &c : cases) {
    int layouts[2], paints[2];
    for (int i = 0; i < 2; i++) {
      layouts[i] = chart(charts[i])->GetLayoutCount();
      paints[i] = chart(charts[i])->GetDrawCount();
    }
    run(c.statement);
    ASSERT_TRUE(x_drain(kWaitMs));
    for (int i = 0; i < 2; i++) {
      EXPECT_EQ(chart(charts[i])->GetLayoutCount() - layouts[i], c.layouts)
          << c.statement << ", chart " << i;
      EXPECT_EQ(chart(charts[i])->GetDrawCount() - paints[i], c.paints)
          << c.statement << ", chart " << i;
    }
  }
}

// Clause bytes of any value stay inside the tables (the sanitizers watch).
TEST_F(ChartCommandTest, RandomClausesStayInsideTheTables) {
  std::mt19937 random(85);
  FuzzBudget budget(300);
  for (int round = 0; budget.more(round); round++) {
    Clause clause;
    const int length = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < length; i++) {
      // Mostly small bytes, so that the groups and items are reached.
      const int byte =
          random() % 4 == 0 ? static_cast<int>(random() % 256) : static_cast<int>(random() % 34);
      clause.bytes({byte});
    }
    if (clause.data()[0] == 5 && clause.data().size() > 1 && clause.data()[1] <= 1) continue;
    apply(round % 2 == 0 ? first_ : second_, clause);
  }
  EXPECT_NE(chart(first_), nullptr);
}

// Every chart and attribute statement form with hostile arguments on two
// selected charts, each change drawn; then the 48 chart functions with
// hostile arguments. The sanitizers judge. VORLA_FUZZ_ROUNDS and
// VORLA_FUZZ_SECONDS run more rounds with arguments at random.
TEST_F(ChartCommandTest, EveryChartStatementAndFunctionTakesHostileArguments) {
  constexpr int kWaitMs = 5000;
  std::vector<std::string> forms = statement_forms("CHART");
  const size_t chart_forms = forms.size();
  const std::vector<std::string> attributes = statement_forms("ATTRIBUTE");
  forms.insert(forms.end(), attributes.begin(), attributes.end());
  ASSERT_GT(chart_forms, 100u);
  ASSERT_GT(attributes.size(), 30u);
  std::mt19937 random(104);
  FuzzBudget budget(static_cast<int>(forms.size()));
  for (int round = 0; budget.more(round); round++) {
    const bool first_pass = round < static_cast<int>(forms.size());
    const std::string &form = forms[first_pass ? round : random() % forms.size()];
    select({first_, second_});
    run(fill_form(form, first_pass ? round : random()));
    // The charts drawn in the window after each change.
    if (round % 8 == 0) {
      force_update_sheet_windows();
      ASSERT_TRUE(x_drain(kWaitMs));
    }
  }
  select({first_});
  for (int op = 768; op < 768 + 48; op++) {
    OpcodeDescriptor d{};
    ASSERT_EQ(opcode_descriptor(op, &d), 1) << op;
    for (int count = d.min_args; count <= d.max_args; count++) {
      std::string call = std::string("DECLARE r\rr = ") + d.name + "(";
      for (int i = 0; i < count; i++) call += std::string(i > 0 ? ", " : "") + "@";
      for (size_t pick = 0; pick < std::size(kHostileArgs); pick += 3)
        run(fill_form(call + ")", pick));
    }
  }
}

// The same forms with memory running out from one of their allocations
// on: each fails or completes, and the charts stay whole.
TEST_F(ChartCommandTest, ChartStatementsMeetMemoryRunningOut) {
  std::vector<std::string> forms = statement_forms("CHART");
  const std::vector<std::string> attributes = statement_forms("ATTRIBUTE");
  forms.insert(forms.end(), attributes.begin(), attributes.end());
  FuzzBudget budget(static_cast<int>(forms.size()));
  std::mt19937 random(105);
  for (int round = 0; budget.more(round); round++) {
    const std::string text = fill_form(forms[round % forms.size()], round);
    for (long n : {1L, 4L, 16L, 64L, 256L + static_cast<long>(random() % 256)}) {
      select({first_, second_});
      mem_fault_arm(n, true);
      run(text);
      if (mem_fault_disarm() == 0) break;
    }
  }
  select({first_, second_});
  run("CHART TYPE LINES");
  EXPECT_EQ(pending_error.pending_code, 0);
  EXPECT_EQ(chart(second_)->GetChartType(), chart(first_)->GetChartType());
}

// The format statement reaches the items selected inside each chart
// once, however often the chart stands in the selection.
TEST_F(ChartCommandTest, TheFormatStatementChangesTheItemsSelectedInsideEachChartOnce) {
  select({first_, first_, second_});
  select_series(first_, {1});
  chart(first_)->SetRotation(45.7f);
  run("ATTRIBUTE VIEW ROTATION BY 30");
  EXPECT_FLOAT_EQ(chart(first_)->GetRotation(), 75);
  run("ATTRIBUTE MARKER SYMBOL 17");
  EXPECT_EQ(series(first_, 1)->GetPointMarker(-1).symbol, 1);
  EXPECT_NE(series(first_, 0)->GetPointMarker(-1).symbol, 1);
  run("ATTRIBUTE FILL PATTERN 40");
  EXPECT_EQ(chart(second_)->GetBackdrop().fill.brush.pattern, 1) << "the whole second chart";
  EXPECT_EQ(pending_error.pending_code, 0);
}

}  // namespace
