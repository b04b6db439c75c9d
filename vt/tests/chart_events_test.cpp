/*
 * Checks how a chart reacts when one of its parts changes: which sections lose their layout or
 * content, what is repainted and which event the handler hears. Changes come in through a setter,
 * through UpdateSelf, or through Update with a sender class and a code whose low byte is the event
 * id and whose next byte holds the flags, except for the data grid, whose codes stand alone. The
 * fixture logs repaints and events, so tests mark the sections valid and clear old entries where
 * needed before triggering a change. Validity is -1 when valid and 0 when stale.
 */
#include "vt/chart/chart_events.h"

#include <gtest/gtest.h>

#include <string>

#include "vt/base/status.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"
#include "vt/tests/chart_event_fixture.h"

namespace {

using vt_test::ChartEventTest;

// 0x02 brings 0x01, 0x08 brings 0x04, and 0x10 and 0x20 each bring all four lower flags. Combined
// flags give the union: 0x0a is 0x02 and 0x08, so 0x03 and 0x0c make 0x0f.
TEST(ChartChangeFlags, EachFlagBringsWhatItImplies) {
  const struct {
    int flags, applied;
  } cases[] = {
      {0x00, 0x00}, {0x01, 0x01}, {0x02, 0x03}, {0x04, 0x04}, {0x08, 0x0c},
      {0x10, 0x1f}, {0x20, 0x2f}, {0x30, 0x3f}, {0x0a, 0x0f},
  };
  for (const auto &c : cases) EXPECT_EQ(vt_chart_change_flags(c.flags), c.applied) << c.flags;
}

TEST_F(ChartEventTest, ATitleChangeThatMovesEverythingRepaintsTheWholeChart) {
  // Without this the sections might be stale already, and the checks for 0 below would prove
  // nothing.
  mark_sections_valid();
  chart.GetTitle()->SetMargin(50);  // moves every section: flags 0x20
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].id, VT_EVENT_TITLE_CHANGED);
  EXPECT_EQ(events[0].word, VT_SECTION_LAYOUT_CHANGED);
  ASSERT_FALSE(repaints.empty());
  EXPECT_EQ(repaints[0], whole());
  for (VtChartSection *section : sections()) EXPECT_EQ(section->IsLayoutValid(), 0);
  EXPECT_EQ(chart.GetPlot()->IsContentValid(), 0);
  EXPECT_EQ(chart.GetLegend()->IsContentValid(), 0);
  EXPECT_EQ(document.modified, 1);
}

// The event and the document's modified mark come in each case. With screen updating off the
// sections even stay valid, while an object outside the shown rows loses its layout but is not
// repainted.
TEST_F(ChartEventTest, WhatAChangeMarksRepaintsAndFiresByCase) {
  const struct {
    const char *name;
    int16_t updating;
    bool onScreen;
    bool repainted;
    int layoutValid;  // of the sections after the change
  } cases[] = {
      {"visible", 1, true, true, 0},
      {"screen updating off", 0, true, false, -1},
      {"off the shown rows", 1, false, false, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    screen_updating[0] = c.updating;
    // The window shows rows 0 to 40, so an object on rows 50 to 60 lies wholly outside it.
    object.first_row = c.onScreen ? 2 : 50;
    object.last_row = c.onScreen ? 12 : 60;
    document.modified = 0;
    repaints.clear();
    events.clear();
    mark_sections_valid();
    chart.UpdateSelf(VT_UPDATE_ALL);
    EXPECT_EQ(!repaints.empty(), c.repainted);
    for (VtChartSection *section : sections()) EXPECT_EQ(section->IsLayoutValid(), c.layoutValid);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, VT_EVENT_CHART_CHANGED);
    EXPECT_EQ(events[0].word, VT_UPDATE_ALL);
    EXPECT_EQ(document.modified, 1);
  }
}

TEST_F(ChartEventTest, AnObjectOnAnotherSheetIsNotRepainted) {
  DrawObject other{};
  objects = &other;  // the window shows a sheet without the chart's object
  mark_sections_valid();
  chart.UpdateSelf(VT_UPDATE_ALL);
  EXPECT_TRUE(repaints.empty());
  EXPECT_EQ(chart.GetTitle()->IsLayoutValid(), 0);
  ASSERT_EQ(events.size(), 1u);
}

// A series change with 0x10 makes the series stale and rearranges plot
// and legend; an axis change with 0x02 rearranges the plot alone.
TEST_F(ChartEventTest, SeriesAndAxisChangesMarkWhatTheirFlagsSay) {
  const struct {
    const VtClassInfo *sender;
    int flags, id;
    int layoutValid, plotContent, legendContent;
    size_t repaints;  // plot and legend rectangles
  } cases[] = {
      {&VtSeries::classInfo, VT_CHANGE_SERIES, 34, 0, 0, 0, 2},
      {&VtAxis::classInfo, VT_CHANGE_PLOT_CONTENT, 31, -1, 0, -1, 1},
      {&VtAxis::classInfo, VT_CHANGE_LEGEND_LOOK, 32, -1, -1, -1, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.id);
    // The series case leaves the chart's own layout stale, so each case starts by laying the chart
    // out again.
    ASSERT_EQ(chart.Relayout(), VT_OK);
    ASSERT_EQ(chart.IsLayoutValid(), -1);
    mark_sections_valid();
    repaints.clear();
    events.clear();
    int16_t detail = static_cast<int16_t>(c.flags);
    // The flags travel twice: in the code's second byte, and as a 16-bit word behind the data
    // pointer, which the handler logs as the event's word.
    chart.Update(nullptr, c.sender, (c.flags << 8) | c.id, reinterpret_cast<intptr_t>(&detail));
    EXPECT_EQ(chart.IsLayoutValid(), c.layoutValid);
    if (c.layoutValid == 0) {
      EXPECT_EQ(chart.IsSeriesValid(), 0);
    }
    EXPECT_EQ(chart.GetPlot()->IsContentValid(), c.plotContent);
    EXPECT_EQ(chart.GetLegend()->IsContentValid(), c.legendContent);
    // The title keeps its place.
    EXPECT_EQ(chart.GetTitle()->IsLayoutValid(), -1);
    EXPECT_EQ(repaints.size(), c.repaints);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, c.id);
    EXPECT_EQ(events[0].word, c.flags);
  }
}

// Suspensions nest, so the first resume fires nothing. The second sends one general event for all
// three margin changes, without data, and returns the handler's answer of 7.
TEST_F(ChartEventTest, SuspendedEventsComeBackAsOne) {
  chart.SuspendEvents();
  chart.SuspendEvents();
  for (int16_t margin : {10, 20, 30}) chart.GetTitle()->SetMargin(margin);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(chart.ResumeEvents(), 1);
  EXPECT_TRUE(events.empty());
  answer = 7;
  EXPECT_EQ(chart.ResumeEvents(), 7);  // the handler's answer
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].id, VT_EVENT_OTHER);
  EXPECT_EQ(events[0].word, 0);
  // Nothing more is pending, and the count stays at 0.
  EXPECT_EQ(chart.ResumeEvents(), 0);
  EXPECT_EQ(chart.GetEventSuspendCount(), 0);
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(ChartEventTest, HandlersRunWithTheDriversDetached) {
  // Attaching twice shows that the full count is restored after the event, not just one
  // attachment.
  ASSERT_EQ(chart.AttachDrivers(), VT_OK);
  ASSERT_EQ(chart.AttachDrivers(), VT_OK);
  testing::internal::CaptureStdout();
  chart.UpdateSelf(0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].textAttached, 0);
  EXPECT_EQ(events[0].displayAttached, 0);
  EXPECT_EQ(chart.GetTextAttachCount(), 2);
  EXPECT_EQ(chart.GetDisplayAttachCount(), 2);
  // Fired straight from code that holds the drivers, the event warns.
  testing::internal::CaptureStdout();
  // A direct call does not detach the drivers. It prints the warning, but the handler still runs,
  // as the second logged event shows.
  chart.FireEvent(VT_EVENT_CHART_CHANGED, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "FireEvent() called with drivers attached to window\n");
  EXPECT_EQ(events.size(), 2u);
  chart.DetachDrivers();
  chart.DetachDrivers();
}

// The code picks the slots the two words go to: 2 fills slots 0 and 1, 3 fills 2 and 4, 4 fills 3
// and 4. Unfilled slots hold -1 and the last one holds 10, also for code 9, which takes no word.
TEST_F(ChartEventTest, GridCodesFillTheGridChangeRecord) {
  const int32_t data[2] = {5, 7};  // 16-bit words at bytes 0 and 4
  const struct {
    int code;
    VtGridChange expected;
  } cases[] = {
      {2, {{5, 7, -1, -1, -1, 10}}},
      {3, {{-1, -1, 5, -1, 7, 10}}},
      {4, {{-1, -1, -1, 5, 7, 10}}},
      {9, {{-1, -1, -1, -1, -1, 10}}},
  };
  for (const auto &c : cases) {
    events.clear();
    mark_sections_valid();
    chart.Update(nullptr, &VtDataGrid::classInfo, c.code, reinterpret_cast<intptr_t>(data));
    ASSERT_EQ(events.size(), 1u) << c.code;
    EXPECT_EQ(events[0].id, VT_EVENT_GRID_CHANGED);
    for (int i = 0; i < 6; i++) EXPECT_EQ(gridChange.values[i], c.expected.values[i]) << c.code;
    for (VtChartSection *section : sections()) EXPECT_EQ(section->IsLayoutValid(), 0) << c.code;
    EXPECT_EQ(chart.IsSeriesValid(), 0);
  }
  // A complete change of the grid: the whole chart is repainted.
  repaints.clear();
  chart.NotifyDataChanged();
  ASSERT_FALSE(repaints.empty());
  EXPECT_EQ(repaints[0], whole());
  EXPECT_EQ(gridChange.values[5], 10);
}

TEST_F(ChartEventTest, OtherSubjectsFireEventZeroWithTheirData) {
  int16_t word = 99;
  mark_sections_valid();
  // For this sender the code is not split into flags and id: 0x20 in the second byte marks nothing
  // stale, and the low byte 5 does not become the event id.
  chart.Update(nullptr, &VtBackdrop::classInfo, 0x2005, reinterpret_cast<intptr_t>(&word));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].id, VT_EVENT_OTHER);
  EXPECT_EQ(events[0].word, 99);
  EXPECT_TRUE(repaints.empty());
  EXPECT_EQ(chart.GetTitle()->IsLayoutValid(), -1);
}

TEST_F(ChartEventTest, TheEventTableTakesOnlyIdsZeroToForty) {
  int marker = 0;
  for (int id : {-1, 41, 1000}) {
    chart.SetEventHandler(id, nullptr, &marker);
    VtChartEventHandler handler = log_event;
    void *user = &marker;
    // For an id outside the table the caller's variables are left as they were, so both must still
    // hold the values set just above.
    chart.GetEventHandler(id, &handler, &user);
    EXPECT_EQ(handler, log_event) << id;
    EXPECT_EQ(user, &marker) << id;
    EXPECT_EQ(chart.FireEvent(id, nullptr), 0) << id;
  }
  VtChartEventHandler handler = nullptr;
  void *user = nullptr;
  chart.GetEventHandler(40, &handler, &user);
  EXPECT_EQ(handler, log_event);
  EXPECT_EQ(user, this);
  EXPECT_TRUE(events.empty());
  // An empty entry answers 0; the null event carries a 32-bit 0.
  chart.SetEventHandler(VT_EVENT_NULL, nullptr, nullptr);
  EXPECT_EQ(chart.FireNullEvent(), 0);
  chart.SetEventHandler(VT_EVENT_NULL, log_event, this);
  answer = 3;
  EXPECT_EQ(chart.FireNullEvent(), 3);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].id, VT_EVENT_NULL);
}

TEST_F(ChartEventTest, ANewBackdropPlacesEverythingAnew) {
  // The comparison is by content: a separate but equal copy is accepted with VT_OK and fires
  // nothing.
  VtBackdrop same(chart.GetBackdrop());
  EXPECT_EQ(chart.SetBackdrop(same), VT_OK);
  EXPECT_TRUE(events.empty()) << "an equal backdrop changes nothing";
  const VtBackdrop framed(VtShadow(), VtFrame(8, VtFrame::kShown, VtPen()), VtFill());
  mark_sections_valid();
  EXPECT_EQ(chart.SetBackdrop(framed), VT_OK);
  EXPECT_TRUE(chart.GetBackdrop().IsEqual(&framed));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].id, VT_EVENT_CHART_CHANGED);
  EXPECT_EQ(events[0].word, VT_UPDATE_ALL);
  EXPECT_EQ(chart.GetTitle()->IsLayoutValid(), 0);
}

// What observes the chart hears (detail << 8) | 26 with the detail.
TEST_F(ChartEventTest, ObserversHearTheChartsChanges) {
  struct Heard : VtObserverLink {
    void Update(VtObserverLink *, const VtClassInfo *from, int what, intptr_t data) override {
      words.push_back(what);
      sender = from;
      // The data is read during the call because the pointer belongs to the sender.
      detail = *reinterpret_cast<const int16_t *>(data);
    }
    std::vector<int> words;
    const VtClassInfo *sender = nullptr;
    int16_t detail = 0;
  } glue;
  ASSERT_EQ(glue.Attach(&chart), VT_OK);
  chart.SetLayoutOption(3);
  chart.SetLabelTextOption(0);
  // 0x001a is 26 with a second byte of 0. There is one entry for two setter calls, so setting the
  // label text option to 0 here told observers nothing.
  EXPECT_EQ(glue.words, (std::vector<int>{0x001a}));
  EXPECT_EQ(glue.sender, &VtChart::classInfo);
  EXPECT_EQ(chart.GetLayoutOption(), 3);
  // The layout option reached the chart's own reaction: plot and legend
  // rearranged, event 26 with detail 10.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].word, VT_UPDATE_REARRANGE);
  // The observer is a local while the chart belongs to the fixture, so it has to be detached
  // before it goes out of scope.
  glue.Detach(&chart);
}

}  // namespace
