// Formulas that read the charts of a worksheet window: the chart
// functions find their chart by selection, id or name and its axis or
// series by number or selection; the chart queries read the selected
// chart; the selection functions describe the items selected inside it.
#include "charts/chart_functions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "charts/chart_glue.h"
#include "charts/chart_object.h"
#include "charts/chart_vm.h"
#include "formula/function_table.h"
#include "formula/tests/fn_fixture.h"
#include "formula/value_stack.h"
#include "foundation/tests/pstr_util.h"
#include "objects/object_items.h"
#include "sheet/current_window.h"
#include "sheet/draw_object.h"
#include "sheetwin/tests/sheet_command_fixture.h"
#include "vt/base/status.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_text.h"
#include "vt/chart/selection_item.h"
#include "vt/plot/hilo_method.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"
#include "vt/plot/surface_desc.h"
#include "vt/plot/surface_items.h"

namespace {

// Evaluates formulas against a chart built over a small block of cells and compares each result as
// text. SetUp installs the chart functions, fills the block and creates the chart; a test then
// changes the chart through its own objects, and eval reads the change back by formula, with
// describe turning the value into a string. Many functions fall back on a selection when an
// argument is left out, either the chart selected on the sheet or an item selected inside it, so
// the order of selecting and evaluating matters. Formulas number series and points from 1, item
// ids from 0.
class ChartFunctionsTest : public SheetCommandTest {
 protected:
  void SetUp() override {
    SheetCommandTest::SetUp();
    lay_out_for_objects();
    function_table_install(&chart_function_list);
    // B2:E6: series S1..S3 in C..E, points P3..P6 in rows 3 to 6.
    const char *names[] = {"C2", "D2", "E2"};
    for (int i = 0; i < 3; i++) enter(names[i], "S" + std::to_string(i + 1));
    // Each value tells its cell: ten times the row plus the column's distance from A, so C3 holds
    // 32 and E6 holds 64.
    for (int r = 3; r <= 6; r++) {
      enter(("B" + std::to_string(r)).c_str(), "P" + std::to_string(r));
      for (char c : {'C', 'D', 'E'})
        enter((std::string(1, c) + std::to_string(r)).c_str(), std::to_string(r * 10 + c - 'A'));
    }
    // Zero-based rows 1 to 5 and columns 1 to 4, that is B2:E6 with the row and column of names
    // included.
    const GridRangeRecord range{1, 5, 1, 4, doc_->current_sheet};
    const int16_t anchor[4] = {8, 20, 1, 6};
    const uint8_t fractions[4] = {0, 0, 0, 0};
    // Creation reports success with -1.
    ASSERT_EQ(chart_glue_create(range, anchor, fractions), -1);
    object_ = doc_->objects;
    chart_ = chart_glue_chart(object_);
    ASSERT_NE(chart_, nullptr);
    sheetwin_build_object_items();
  }

  // Compiles and runs `formula` (without "="); what its result reads as.
  std::string eval(const char *formula) { return run_formula(formula, describe); }

  // Turns a value into text so that results of different kinds can be compared as strings. Whole
  // numbers print without a decimal point, errors as their code, references as zero-based bounds,
  // and an array calls this method again for its elements. An unexpected kind shows its tag
  // number, which makes a failed comparison readable.
  static std::string describe(const ValueRecord &v) {
    char buf[80];
    switch (v.tag) {
      case VAL_NUMBER:
        std::snprintf(buf, sizeof buf, "%.15g", v.number);
        return buf;
      case VAL_ERROR:
        return "error " + std::to_string(v.error);
      case VAL_HEAP_TEXT:
      case VAL_OWNED_TEXT:
        return "'" + from_pstr(val_text(&v)) + "'";
      case VAL_REFERENCE:
        std::snprintf(buf, sizeof buf, "rows %d..%d columns %d..%d", v.ref.first_row,
                      v.ref.last_row, v.ref.first_col, v.ref.last_col);
        return buf;
      case VAL_ARRAY: {
        std::string all = "{";
        // Walks the first dimension only, which suits the flat lists the selection functions
        // return.
        for (uint16_t i = 0; i < v.array.extent[0]; i++) {
          ValueRecord element{};
          val_array_get(&v, &i, &element);
          all += (i > 0 ? ", " : "") + describe(element);
        }
        return all + "}";
      }
      default:
        return "tag " + std::to_string(v.tag);
    }
  }

  // Takes the number as formulas do, from 1, so series(1) is the item that select_item knows as
  // index 0.
  VtSeries *series(int n) { return chart_glue_find_series(chart_, static_cast<int16_t>(n)); }

  // Indexes count from 0, and -1 stands for one that the kind of item does not use. For a point
  // the first is the series and the second the point. A failed assertion here leaves this helper
  // but not the calling test.
  void select_item(int kind, int index0 = -1, int index1 = -1) {
    ChartItemId id;
    id.kind = kind;
    id.index[0] = index0;
    id.index[1] = index1;
    ASSERT_EQ(chart_->SelectItem(id), VT_OK);
  }

  DrawObject *object_ = nullptr;
  VtChart *chart_ = nullptr;
};

TEST_F(ChartFunctionsTest, WithoutAWorksheetWindowEveryFunctionGives13) {
  SheetView *const front = front_view;
  WindowRecord *const window = current_sheet_window;
  SheetView *const view = current_view;
  // The current window and the front view are both cleared, and both are put back below because
  // they are globals that outlive this test.
  sheet_set_current(nullptr, nullptr);
  sheet_set_front_view(nullptr);
  for (const char *formula : {"chartseriescount()", "axisdisplay(1)", "serieslinepen(1, 3)",
                              "seriespointcell(1, 1, 1)", "chartrange(0)", "charttitle(\"x\")"})
    EXPECT_EQ(eval(formula), "error 13") << formula;
  EXPECT_EQ(eval("axisminimum()"), "0") << "a query without a chart gives 0";
  sheet_set_front_view(front);
  sheet_set_current(window, view);
}

TEST_F(ChartFunctionsTest, AChartIsFoundBySelectionIdOrNameWithoutCase) {
  EXPECT_EQ(eval("chartseriescount()"), "3") << "the selected chart";
  const std::string id = std::to_string(object_->id);
  EXPECT_EQ(eval(("chartseriescount(" + id + ")").c_str()), "3");
  // Adding 1 inside the formula gives an id that the only chart does not have.
  EXPECT_EQ(eval(("chartseriescount(" + id + " + 1)").c_str()), "error 62");
  // The name is written as a length-prefixed string into the object. The match ignores case but
  // needs the whole name, so "Sale" fails.
  to_pstr("Sales", object_->head_bytes);
  EXPECT_EQ(eval("chartseriescount(\"sALES\")"), "3");
  EXPECT_EQ(eval("chartseriescount(\"Sale\")"), "error 62");
  EXPECT_EQ(eval("chartseriescount(\"ABCDEFGHIJKLMNOP\")"), "error 62")
      << "a 16-character name finds none";
  // Selecting a cell takes the selection away from the chart, so calls that name no chart now
  // fail.
  select({bounds("A1", "A1")});
  EXPECT_EQ(eval("chartseriescount()"), "error 62") << "no chart selected";
  EXPECT_EQ(eval("chartseriescount(0)"), "error 62");
  EXPECT_EQ(eval("chartseriescount(\"sales\")"), "3") << "names need no selection";
}

// The status of the last call: 0 when it gave its value, -1 with the
// code of the error it left when it failed; an unknown id fails with 35.
TEST_F(ChartFunctionsTest, TheStatusTellsHowTheLastCallEnded) {
  // The last row follows a failing one, so it also shows that a success clears the status left by
  // an error.
  const struct {
    const char *formula;
    int16_t word;
    int16_t error;
  } cases[] = {
      {"chartseriescount()", 0, 0},    {"seriesvisibility(9)", -1, 62},
      {"serieslinepen(1, 7)", -1, 12}, {"chartrange(4)", -1, 12},
      {"chartrange(1)", 0, 0},
  };
  for (const auto &c : cases) {
    eval(c.formula);
    EXPECT_EQ(chart_vm_status().word, c.word) << c.formula;
    EXPECT_EQ(chart_vm_status().error, c.error) << c.formula;
  }
  // Kept as an index, which stays meaningful even if the stack's memory were to move.
  const uint32_t saved = vstack_index(vm_sp);
  const uint8_t unknown[] = {CHART_FUNCTION_COUNT, 0};
  const uint8_t *cursor = unknown;
  ValueRecord *result = chart_vm_function(vm_sp, &cursor);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(describe(*result), "error 35");
  // The two bytes of the id are consumed even though the call fails.
  EXPECT_EQ(cursor, unknown + 2);
  EXPECT_EQ(chart_vm_status().word, -1);
  EXPECT_EQ(chart_vm_status().error, 35);
  *result = ValueRecord{};
  // The direct call bypasses eval, so the test resets the stack top itself.
  vm_sp = vstack_at(saved);
}

TEST_F(ChartFunctionsTest, AxisCodesAndAxisLookup) {
  VtAxis *x = chart_->GetPlot()->GetAxis(1);
  ASSERT_NE(x, nullptr);
  x->SetHidden(1);
  EXPECT_EQ(eval("axisdisplay(1)"), "0") << "a hidden X axis";
  x->SetHidden(0);
  x->SetTickStyle(1);
  EXPECT_EQ(eval("axisdisplay(1)"), "2") << "shown with ticks";
  x->SetTickStyle(0);
  EXPECT_EQ(eval("axisdisplay(1)"), "1");
  EXPECT_EQ(eval("axisflag(1)"), "0");
  EXPECT_EQ(eval("axisflag(0)"), "error 62") << "no axis selected";
  // The codes do not follow the library's order: kinds 1 and 2 change places.
  struct {
    int kind;
    const char *code;
  } scales[] = {{0, "0"}, {2, "1"}, {1, "2"}};
  for (const auto &s : scales) {
    x->SetScaleType(s.kind);
    EXPECT_EQ(eval("axisscalekind(1)"), s.code) << "scale kind " << s.kind;
  }
  // The loop left the scale at kind 1, hence code 2. Index 0 is the axis that formulas call 1.
  select_item(VT_ITEM_AXIS, 0);
  EXPECT_EQ(eval("axisscalekind()"), "2") << "the selected axis, X";
}

TEST_F(ChartFunctionsTest, SeriesVisibilityPensAndColours) {
  VtSeries *first = series(1);
  ASSERT_NE(first, nullptr);
  // The code counts the places where the series shows, plot and legend: 0 for neither, 1 for
  // either one, 2 for both.
  struct {
    int hidden, legend_hidden;
    const char *visibility;
  } cases[] = {{1, 1, "0"}, {1, 0, "1"}, {0, 1, "1"}, {0, 0, "2"}};
  for (const auto &c : cases) {
    first->SetHidden(c.hidden);
    first->SetLegendHidden(c.legend_hidden);
    EXPECT_EQ(eval("seriesvisibility(1)"), c.visibility) << c.hidden << c.legend_hidden;
  }
  // The pen is a copy, so the new width takes effect only once it is set back.
  VtPen pen = first->GetLinePen();
  pen.width = 40.0f;
  first->SetLinePen(pen);
  EXPECT_EQ(eval("serieslinepen(1, 3)"), "40");
  EXPECT_EQ(eval("serieslinepen(1, 7)"), "error 12");
  // A single argument is the pen attribute, not the series, which then comes from the selection.
  EXPECT_EQ(eval("serieslinepen(3)"), "error 62") << "no series selected";
  select_item(VT_ITEM_SERIES, 0);
  EXPECT_EQ(eval("serieslinepen(3)"), "40") << "the first selected series";
  EXPECT_EQ(eval("chartselectedseries()"), "1");
  // Red takes the lowest byte of a colour number and blue the third, so pure blue is 255 * 65536 =
  // 16711680.
  first->SetBrush(VtBrush(VtColor(0, 0, 255), VtColor::White, 1));
  EXPECT_EQ(eval("seriesbrush(1, 0)"), "16711680") << "pure blue";
  // As a float, 0.29 lies slightly below 0.29, so cutting off the percentage could give 28; the
  // function has to round.
  first->SetBarTaper(0.29f);
  EXPECT_EQ(eval("seriesbartaper(1)"), "29") << "29 % reads 29";
  // The answer counts from 0 although the argument counts from 1. There is no fourth series.
  EXPECT_EQ(eval("seriesindex(2)"), "1");
  EXPECT_EQ(eval("seriesindex(4)"), "error 62");
}

// Functions 27 and 28 read the label interval and the bar shape, each
// high-low method answers its own style code and each title place its own
// position code.
TEST_F(ChartFunctionsTest, HighLowStylesAndTitlePlacesReadTheirOwnCodes) {
  chart_->GetPlot()->GetAxis(1)->SetLabelInterval(3);
  series(1)->SetBarSides(6);
  EXPECT_EQ(eval("axislabelinterval(1)"), "3");
  EXPECT_EQ(eval("chartbarshape()"), "2") << "hexagons";
  // In these rows the code is the method number less 15.
  const struct {
    int method;
    const char *code;
  } styles[] = {{17, "2"}, {18, "3"}, {20, "5"}};
  for (const auto &s : styles) {
    VtChartMethod *method = hilo_method_create(s.method);
    ASSERT_NE(method, nullptr) << s.method;
    series(1)->SetMethod(method);
    // Gives up the reference received from the create call. The formula below still reads the
    // method, so the series must hold its own reference.
    method->Release();
    EXPECT_EQ(eval("charthilostyle()"), s.code) << "method " << s.method;
  }
  VtChartTitle *title = chart_->GetTitle();
  title->SetShown(-1);
  // The codes follow no arithmetic rule, so each position needs its own entry in the mapping.
  const struct {
    int position;
    const char *code;
  } places[] = {{0, "1"}, {1, "5"}, {2, "3"}, {8, "6"}};
  for (const auto &p : places) {
    title->SetPosition(p.position);
    EXPECT_EQ(eval("titleposition()"), p.code) << "position " << p.position;
  }
}

TEST_F(ChartFunctionsTest, SeriesCellsAndChartRanges) {
  // Zero-based bounds again: rows 2 to 5 of column 2 are C3:C6, the values of S1 without its name.
  EXPECT_EQ(eval("seriesrange(1, 1)"), "rows 2..5 columns 2..2");
  // Point 2 of series 1 is C4. The points run from 1 to 4, so 0 and 5 are refused below.
  EXPECT_EQ(eval("seriespointcell(1, 2, 1)"), "rows 3..3 columns 2..2");
  EXPECT_EQ(eval("seriespointcell(1, 0, 1)"), "error 12");
  EXPECT_EQ(eval("seriespointcell(1, 5, 1)"), "error 12");
  EXPECT_EQ(eval("seriespointcell(1, 1, 5)"), "error 12");
  // Index 1 is S2 in column D, whose last point is D6. The single argument in the next formula is
  // the one that comes third in the full form.
  select_item(VT_ITEM_SERIES, 1);
  EXPECT_EQ(eval("seriespointcell(1)"), "rows 5..5 columns 3..3")
      << "without a point: the last point of the selected series";
  EXPECT_EQ(eval("chartrange(0)"), "rows 1..5 columns 1..4");
  // Code 1 leaves out the row and column of names that code 0 includes.
  EXPECT_EQ(eval("chartrange(1)"), "rows 2..5 columns 2..4");
  EXPECT_EQ(eval("chartrange(4)"), "error 12");
}

TEST_F(ChartFunctionsTest, QueriesRoundOrTruncateAsTheyShould) {
  VtChartPlot *plot = chart_->GetPlot();
  // 0.506 becomes 50.6 percent and rounds up to 51, while the angle 89.9 below loses its fraction
  // and reads 89.
  plot->SetViewPoint(VtPoint3f(0.506f, 0.2f, 0.3f));
  plot->SetStartAngle(89.9f);
  EXPECT_EQ(eval("chartviewx()"), "51") << "rounded";
  EXPECT_EQ(eval("chartstartangle()"), "89") << "truncated";
  EXPECT_EQ(eval("chartconstant60()"), "60");
  EXPECT_EQ(eval("seriesposition()"), "0") << "no series selected";
  chart_->SetChartType(1);
  EXPECT_EQ(eval("charttype()"), "0") << "a 2D bar chart";
  select_item(VT_ITEM_SERIES, 0);
  EXPECT_EQ(eval("seriesposition()"), "1");
  // Locations without a code read 0, including a negative one and one too large for a byte.
  struct {
    int location;
    const char *code;
  } locations[] = {{0, "1"}, {4, "2"}, {8, "4"}, {9, "0"}, {-1, "0"}, {300, "0"}};
  for (const auto &l : locations) {
    series(1)->SetPointLabelLocation(-1, l.location);
    EXPECT_EQ(eval("serieslabellocation()"), l.code) << "location " << l.location;
  }
}

TEST_F(ChartFunctionsTest, SelectionFunctionsDescribeItemsSelectedInsideTheChart) {
  // With nothing selected inside the chart yet, the answer depends on whether its layout is
  // manual.
  EXPECT_EQ(eval("seltype(1)"), chart_->IsManualLayout() != 0 ? "0" : "4");
  select_item(VT_ITEM_POINT, 1, 2);
  EXPECT_EQ(eval("selkind(1)"), "4");
  EXPECT_EQ(eval("seltype(1)"), "9") << "a data point";
  EXPECT_EQ(eval("seldata(1)"), "{2, 3}") << "series 2, point 3";
  select_item(VT_ITEM_POINT_LABEL, 0, 3);
  EXPECT_EQ(eval("seldata(1)"), "{1, 4}") << "the label of series 1, point 4";
  ValueRecord value{};
  select_item(VT_ITEM_SERIES, 2);
  EXPECT_EQ(eval("seldata(1)"), "3");
  // The axis id is not its index plus one: index 1 answers 3.
  select_item(VT_ITEM_AXIS, 1);
  EXPECT_EQ(eval("seltype(1)"), "6");
  EXPECT_EQ(eval("seldata(1)"), "3") << "the Y axis' id";
  // With the item selection emptied, the value is fetched directly from the chart, and the error
  // arrives as a value.
  chart_->ClearSelections();
  value = ValueRecord{};
  chart_glue_selected_item_value(chart_, &value);
  EXPECT_EQ(describe(value), "error 12") << "nothing selected inside the chart";
}

TEST_F(ChartFunctionsTest, StatisticLinesGuidesAndLabelContents) {
  VtSeries *first = series(1);
  // The flags set bits 1 and 4, so kinds 1 and 4 answer 1 and the other three 0.
  first->SetStatisticLines(0x02 | 0x10);
  const char *bits[] = {"0", "1", "0", "0", "1"};
  for (int k = 0; k < 5; k++)
    EXPECT_EQ(eval(("seriesstatistics(1, " + std::to_string(k) + ")").c_str()), bits[k]) << k;
  EXPECT_EQ(eval("seriesstatistics(1, 5)"), "error 12");
  // The library names the line by its flag and the formula by its bit number: 8 is 1 << 3, hence
  // kind 3.
  first->SetStatisticStyle(8, 3);
  EXPECT_EQ(eval("seriesstatisticstyle(1, 3)"), "3") << "the line of kind 8";
  EXPECT_EQ(eval("seriesstatisticstyle(1, 7)"), "error 12");
  first->SetGuideLines3(1);
  EXPECT_EQ(eval("seriesguides(1, 2)"), "1");
  EXPECT_EQ(eval("seriesguides(1, 8)"), "error 12");
  first->SetSecondAxis(1);
  EXPECT_EQ(eval("seriessecondaxis(1)"), "1");
  select_item(VT_ITEM_SERIES, 0);
  // Flag 4 counts 1 and flag 2 counts 2, so 2 | 4 gives 3. Flag 1 adds nothing next to flag 2, so
  // 1 | 2 gives 2.
  struct {
    int flags;
    const char *code;
  } contents[] = {{1 | 2, "2"}, {2 | 4, "3"}, {4, "1"}, {0, "0"}};
  for (const auto &c : contents) {
    first->SetPointLabelContents(-1, 0, c.flags);
    EXPECT_EQ(eval("serieslabelcontents()"), c.code) << "flags " << c.flags;
  }
}

TEST_F(ChartFunctionsTest, SurfaceChartsReadTheirDescription) {
  chart_->SetChartType(23);
  // A reference to the plot's own description, so the setters below change the chart at once, with
  // nothing to set back as there is for a pen.
  VtSurfaceDesc &desc = chart_->GetPlot()->GetSurfaceDesc();
  desc.SetElementFlags(0);
  desc.SetContourFlags(0);
  EXPECT_EQ(eval("charttype()"), "18") << "a plain mesh";
  // The chart type stays 23 in the library; the contour flag alone moves the formula's code from
  // 18 to 20.
  desc.SetContourFlags(0x04);
  EXPECT_EQ(eval("charttype()"), "20") << "with bands";
  // The combined flags read back as 1 + 4 = 5, while the solid and underside queries each answer
  // for a single property.
  desc.SetElementFlags(0x01 | 0x04);
  EXPECT_EQ(eval("surfacesolid()"), "1");
  EXPECT_EQ(eval("surfacebasecontour()"), "4");
  EXPECT_EQ(eval("surfaceunderside()"), "0");
  EXPECT_EQ(eval("surfaceelementflags()"), "5");
  desc.SetProjectionMode(2);
  EXPECT_EQ(eval("surfaceprojection()"), "2");
  desc.SetGradientStart(VtCLineItem(VtColor(0, 0, 255)));
  EXPECT_EQ(eval("surfacegradientstart()"), "16711680");
}

}  // namespace
