// The select statement's chart part on a real chart object of the
// window: the whole chart, its sections, series by number, legend text
// and array, axes and their titles, data points and their labels, added
// to or replacing the chart's item selection; and the item selection
// ended when the cell pointer moves on.
#include "charts/chart_select.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/errors.h"
#include "script/run_script.h"
#include "sheetwin/tests/chart_object_fixture.h"
#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/chart/selection_item.h"

namespace {

// Kind and series index, point index (-1 where none applies).
struct Item {
  int kind;
  int first;
  // Stays -1 for a whole series. For a point or its label it is the point's index, counted from 0.
  int second;
  // Lets EXPECT_EQ compare whole vectors of items, order included.
  bool operator==(const Item &) const = default;
};

// Makes a failed comparison print readable items. It stands in the same namespace as Item so that
// the test library finds it by argument lookup.
std::ostream &operator<<(std::ostream &out, const Item &i) {
  return out << "{" << i.kind << ", " << i.first << ", " << i.second << "}";
}

// Each test starts with a chart of B2:E6, which has the series S1 to S3 with four points each.
// Tests send statements through run(), which addresses the chart by its object id, and read back
// what got selected through items().
class ChartSelectTest : public ChartSheetTest {
 protected:
  void SetUp() override {
    ChartSheetTest::SetUp();
    fill_table("Sales");
    object_ = create(1, 5, 1, 4);
    ASSERT_NE(object_, nullptr);
    chart_ = chart_glue_chart(object_);
    ASSERT_NE(chart_, nullptr);
    ASSERT_EQ(chart_->GetSeriesCount(), 3);
  }

  // Clears the pending error first, so that a code shown on failure comes from this statement. For
  // an object with id 7 and the part "SERIES 2" the statement is SELECT OBJECTS 7 SERIES 2. The
  // result is 1 on success.
  int run(const std::string &chart_part, bool more = false) {
    pending_error = PendingError{};
    const std::string statement = std::string(more ? "SELECT MORE OBJECTS " : "SELECT OBJECTS ") +
                                  std::to_string(object_->id) + " " + chart_part;
    return run_script_text_ex(statement.c_str(), 1);
  }

  // Lists the chart's selection in its own order. An entry that is no item selection, or whose id
  // cannot be read, becomes {-1, -1, -1}, so it fails a comparison instead of dropping out
  // unnoticed.
  std::vector<Item> items() const {
    std::vector<Item> out;
    for (int i = 0; i < chart_->GetSelectionCount(); i++) {
      auto *selection = dynamic_cast<VtChartItemSelection *>(chart_->GetSelectionAt(i));
      ChartItemId id;
      if (selection == nullptr || selection->GetItemId(&id) != VT_OK) {
        out.push_back({-1, -1, -1});
        continue;
      }
      out.push_back({id.kind, id.index[0], id.index[1]});
    }
    return out;
  }

  DrawObject *object_ = nullptr;
  VtChart *chart_ = nullptr;
};

TEST_F(ChartSelectTest, EachClauseSelectsItsItems) {
  // Statements count from 1 and items from 0: DATA 4 OF 1 is series 0, point 3. Series 0 stands
  // for all of them, names match whatever their case, and a fraction is cut off, so 2.7 is series
  // 2 with index 1. Items come in the order written: "s3", 2 gives index 2 before index 1.
  const struct {
    const char *part;
    std::vector<Item> items;
  } cases[] = {
      {"CHART", {{VT_ITEM_CHART, -1, -1}}},
      {"TITLE", {{VT_ITEM_TITLE, -1, -1}}},
      {"FOOTNOTE", {{VT_ITEM_FOOTNOTE, -1, -1}}},
      {"LEGEND", {{VT_ITEM_LEGEND, -1, -1}}},
      {"PLOT", {{VT_ITEM_PLOT, -1, -1}}},
      {"SERIES ALL", {{VT_ITEM_SERIES, 0, -1}, {VT_ITEM_SERIES, 1, -1}, {VT_ITEM_SERIES, 2, -1}}},
      {"SERIES 0", {{VT_ITEM_SERIES, 0, -1}, {VT_ITEM_SERIES, 1, -1}, {VT_ITEM_SERIES, 2, -1}}},
      {"SERIES \"s3\", 2", {{VT_ITEM_SERIES, 2, -1}, {VT_ITEM_SERIES, 1, -1}}},
      {"SERIES 2.7", {{VT_ITEM_SERIES, 1, -1}}},
      {"DATA 4 OF 1", {{VT_ITEM_POINT, 0, 3}}},
      {"DATA 2 OF 2, 3", {{VT_ITEM_POINT, 1, 1}, {VT_ITEM_POINT, 2, 1}}},
      {"LABEL 1 OF \"S2\"", {{VT_ITEM_POINT_LABEL, 1, 0}}},
  };
  for (const auto &c : cases) {
    // Selects the whole chart first, so a clause that did nothing would leave the chart item
    // behind and fail the comparison.
    ASSERT_EQ(run("CHART"), 1);
    EXPECT_EQ(run(c.part), 1) << c.part << " error " << pending_error.pending_code;
    EXPECT_EQ(items(), c.items) << c.part;
  }
}

// SELECT OBJECTS itself ends the item selection of the charts it leaves:
// these add to it.
TEST_F(ChartSelectTest, WhatNamesNothingLeavesTheSelectionAsItWas) {
  // The chart has three series of four points, so series 4 and points 0 and 5 are just outside.
  // Such parts are no error: the statement still succeeds.
  const char *parts[] = {"SERIES 4", "SERIES \"South\"", "DATA 0 OF 1", "DATA 5 OF 1",
                         "AXES 5, 0, -1"};
  for (const char *part : parts) {
    // The title is the mark that has to survive, alone and unchanged.
    ASSERT_EQ(run("TITLE"), 1);
    ASSERT_EQ(run(part, true), 1) << part << " error " << pending_error.pending_code;
    EXPECT_EQ(items(), (std::vector<Item>{{VT_ITEM_TITLE, -1, -1}})) << part;
  }
}

TEST_F(ChartSelectTest, AxesAndTheirTitles) {
  ASSERT_EQ(run("AXES ALL"), 1);
  const std::vector<Item> all = items();
  // Asserted rather than expected because all[0] is read further down.
  ASSERT_EQ(all.size(), 4u);
  for (const Item &i : all) EXPECT_EQ(i.kind, VT_ITEM_AXIS);
  // There is no fifth axis, so two titles are left, and the unknown number does not stop the
  // others.
  ASSERT_EQ(run("AXES 1, 3, 5 TITLES"), 1);
  const std::vector<Item> titles = items();
  ASSERT_EQ(titles.size(), 2u);
  for (const Item &i : titles) EXPECT_EQ(i.kind, VT_ITEM_AXIS_TITLE);
  // Axis numbers are rounded, while series numbers lose their fraction: 0.6 becomes axis 1, but
  // SERIES 2.7 stays series 2.
  ASSERT_EQ(run("AXES 0.6"), 1);
  EXPECT_EQ(items(), (std::vector<Item>{all[0]})) << "0.6 rounds to the X axis";
}

TEST_F(ChartSelectTest, MoreObjectsAddsToTheChartsSelection) {
  // First LEGEND starts a selection and MORE puts series 1 behind it. Then a statement without
  // MORE replaces both, leaving series 2 by itself.
  ASSERT_EQ(run("LEGEND"), 1);
  ASSERT_EQ(run("SERIES 1", true), 1);
  EXPECT_EQ(items(), (std::vector<Item>{{VT_ITEM_LEGEND, -1, -1}, {VT_ITEM_SERIES, 0, -1}}));
  ASSERT_EQ(run("SERIES 2"), 1);
  EXPECT_EQ(items(), (std::vector<Item>{{VT_ITEM_SERIES, 1, -1}}));
}

TEST_F(ChartSelectTest, MovingTheCellPointerEndsTheItemSelection) {
  ASSERT_EQ(run("SERIES 2"), 1);
  // Makes sure there is something to end, as otherwise the count of 0 below would prove nothing.
  ASSERT_EQ(chart_->GetSelectionCount(), 1);
  ASSERT_EQ(run_script_text_ex("SELECT A1", 1), 1);
  EXPECT_EQ(chart_->GetSelectionCount(), 0);
}

// An array's elements in index order, the last index fastest; nothing
// is read after it.
TEST_F(ChartSelectTest, AnArrayGivesItsElementsAndEndsTheList) {
  // The 3 written after the array would select the series with index 2. In the first case that
  // item is missing from the result, which shows that the list ends with the array.
  const struct {
    const char *array;
    std::vector<Item> items;
  } cases[] = {
      {"DECLARE a[2]\rARRAY FILL a WITH 1, 2", {{VT_ITEM_SERIES, 0, -1}, {VT_ITEM_SERIES, 1, -1}}},
      // 3, 1, 2, 4 in walking order; 4 names no series.
      {"DECLARE a[2, 2]\ra[1, 2] = 1\ra[2, 1] = 2\ra[1, 1] = 3\ra[2, 2] = 4",
       {{VT_ITEM_SERIES, 2, -1}, {VT_ITEM_SERIES, 0, -1}, {VT_ITEM_SERIES, 1, -1}}},
  };
  for (const auto &c : cases) {
    // These scripts do not go through run(), so the pending error is cleared by hand for each
    // case.
    pending_error = PendingError{};
    // Declaration, filling and select run as one script, with a carriage return between
    // statements, so that `a` is known when the select reads it.
    const std::string script =
        std::string(c.array) + "\rSELECT OBJECTS " + std::to_string(object_->id) + " SERIES a, 3";
    EXPECT_EQ(run_script_text_ex(script.c_str(), 1), 1)
        << c.array << " error " << pending_error.pending_code;
    EXPECT_EQ(items(), c.items) << c.array;
  }
}

}  // namespace
