/*
 * Checks how a chart section claims room, draws, rescales, notifies, compares and survives
 * storage. A probe section stands in for real content: it answers a size and status chosen by the
 * test and records what the base class calls on it. Layout measures the content, places the
 * section, arranges the content inside it and cuts the used strip from the caller's free
 * rectangle, so tests refill that rectangle before laying out again. Two flags, layout valid and
 * content valid, decide whether that work is repeated; setters clear them and a successful layout
 * sets them.
 */
#include "vt/chart/chart_section.h"

#include <gtest/gtest.h>

#include <vector>

#include "vt/base/status.h"
#include "vt/tests/section_fixture.h"

namespace {

using vt_test::Bytes;
using vt_test::rect;

// A section whose content asks for a fixed size and which records what
// the chart would see of it.
class ProbeSection : public VtChartSection {
 public:
  // The call count shows whether a layout was really redone, and the status lets a test make the
  // measuring fail. The offered size is kept because it shows how much the base class has already
  // deducted.
  int MeasureContent(VtRenderDriverBase &, VtPoint2f available, VtChart *,
                     VtPoint2f *size) override {
    measured++;
    offered = available;
    *size = content;
    return measureStatus;
  }
  void ArrangeContent(VtRenderDriverBase &, const VtRect2f &rect, VtChart *) override {
    arranged.push_back(rect);
  }
  void DrawContents(VtRenderDriverBase &, const VtRect2f &rect, VtChart *) override {
    drawn.push_back(rect);
  }
  void ClearLayout(VtChart *) override { cleared++; }
  void SectionChanged(int16_t change) override { changes.push_back(change); }

  VtPoint2f content{1000, 500};
  int measureStatus = VT_OK;
  int measured = 0;
  int cleared = 0;
  VtPoint2f offered;
  std::vector<VtRect2f> arranged;
  std::vector<VtRect2f> drawn;
  std::vector<int16_t> changes;
};

// Floats are compared with gtest's small rounding tolerance. A failure is reported at these lines
// and not at the caller's, so the label has to identify the case.
void expect_rect(const VtRect2f &got, const VtRect2f &want, const char *what) {
  EXPECT_FLOAT_EQ(got.min.x, want.min.x) << what;
  EXPECT_FLOAT_EQ(got.min.y, want.min.y) << what;
  EXPECT_FLOAT_EQ(got.max.x, want.max.x) << what;
  EXPECT_FLOAT_EQ(got.max.y, want.max.y) << what;
}

class ChartSections : public vt_test::SectionTest {
 protected:
  // Lays the probe out in `free` and answers the status.
  int layout(VtRect2f *free) { return probe.Layout(driver, free, nullptr); }

  // gtest builds a new fixture for each test, so the probe starts with default placement, cleared
  // flags and empty records.
  ProbeSection probe;
};

// A 1000 x 500 content with 120 spacing and margin in a 10000 x 8000
// chart: the section is 1240 x 740.
TEST_F(ChartSections, EachDockingPlaceTakesItsStrip) {
  const struct {
    int position;
    VtRect2f placed;
    VtRect2f left;
  } cases[] = {
      {0, rect(120, 7140, 1360, 7880), rect(0, 0, 10000, 7140)},
      {1, rect(4380, 7140, 5620, 7880), rect(0, 0, 10000, 7140)},
      {2, rect(8640, 7140, 9880, 7880), rect(0, 0, 10000, 7140)},
      {3, rect(120, 3630, 1360, 4370), rect(1360, 0, 10000, 8000)},
      {4, rect(8640, 3630, 9880, 4370), rect(0, 0, 8640, 8000)},
      {5, rect(120, 120, 1360, 860), rect(0, 860, 10000, 8000)},
      {6, rect(4380, 120, 5620, 860), rect(0, 860, 10000, 8000)},
      {7, rect(8640, 120, 9880, 860), rect(0, 860, 10000, 8000)},
      // Past the table: nothing placed, nothing taken.
      {9, rect(0, 0, 0, 0), rect(0, 0, 10000, 8000)},
      {-1, rect(0, 0, 0, 0), rect(0, 0, 10000, 8000)},
  };
  // The size is 1000 + 2 * 120 by 500 + 2 * 120. For position 1 the centred left edge is (10000 -
  // 1240) / 2 = 4380 and the high edge 8000 - 120 = 7880, which puts the low edge at 7140. The
  // free rectangle ends exactly there: the margin lies between the section and the chart's edge,
  // and none is added on the inner side.
  for (const auto &c : cases) {
    ProbeSection section;
    section.SetPosition(c.position);
    VtRect2f free = rect(0, 0, 10000, 8000);
    ASSERT_EQ(section.Layout(driver, &free, nullptr), VT_OK);
    const std::string what = "position " + std::to_string(c.position);
    expect_rect(section.GetRect(), c.placed, what.c_str());
    expect_rect(free, c.left, what.c_str());
    // Margin and spacing are both taken off on both sides before the content is asked, which
    // leaves 9520 by 7520. This holds even for positions outside the table.
    EXPECT_FLOAT_EQ(section.offered.x, 10000 - 240 - 240) << what;
    EXPECT_FLOAT_EQ(section.offered.y, 8000 - 240 - 240) << what;
    EXPECT_TRUE(section.IsLayoutValid() && section.IsContentValid()) << what;
  }
}

TEST_F(ChartSections, ContentIsArrangedInsideTheSpacingOnce) {
  VtRect2f free = rect(0, 0, 10000, 8000);
  ASSERT_EQ(layout(&free), VT_OK);
  ASSERT_EQ(probe.arranged.size(), 1u);
  // The section runs from (4380, 7140) to (5620, 7880); 120 of spacing on each side leaves the
  // content its 1000 by 500.
  expect_rect(probe.arranged[0], rect(4500, 7260, 5500, 7760), "content");
  free = rect(0, 0, 10000, 8000);
  ASSERT_EQ(layout(&free), VT_OK);
  EXPECT_EQ(probe.measured, 1);
  EXPECT_EQ(probe.arranged.size(), 1u);
  // A valid layout takes no room a second time.
  expect_rect(free, rect(0, 0, 10000, 8000), "free");
}

TEST_F(ChartSections, AHiddenSectionTakesNoRoom) {
  // Hiding does not skip the bookkeeping: the layout still ends with both flags set, or the chart
  // would find the section in need of layout again and again.
  probe.SetShown(0);
  VtRect2f free = rect(0, 0, 10000, 8000);
  EXPECT_EQ(layout(&free), VT_OK);
  expect_rect(free, rect(0, 0, 10000, 8000), "free");
  EXPECT_EQ(probe.measured, 0);
  EXPECT_TRUE(probe.IsLayoutValid() && probe.IsContentValid());
  probe.Draw(driver, nullptr);
  EXPECT_TRUE(log.calls.empty());
}

TEST_F(ChartSections, OversizedContentIsClampedToTheInnerRegion) {
  probe.content = VtPoint2f(20000, 500);
  VtRect2f free = rect(0, 0, 10000, 8000);
  ASSERT_EQ(layout(&free), VT_OK);
  // The width is cut to what the margins leave, 120 to 9880, while the height keeps its 740.
  expect_rect(probe.GetRect(), rect(120, 7140, 9880, 7880), "clamped");

  // Nothing left inside the margins: an all-zero rectangle, arranged and
  // drawn without content.
  ProbeSection tiny;
  // Two margins of 120 need 240 and only 200 are there, so the inner region would be negative.
  free = rect(0, 0, 200, 200);
  ASSERT_EQ(tiny.Layout(driver, &free, nullptr), VT_OK);
  expect_rect(tiny.GetRect(), VtRect2f(), "empty");
  EXPECT_TRUE(tiny.arranged.empty());
  tiny.Draw(driver, nullptr);
  EXPECT_TRUE(tiny.drawn.empty());
  EXPECT_EQ(log.count("clip"), 0);
}

TEST_F(ChartSections, AFailedMeasureKeepsTheOldPlace) {
  VtRect2f free = rect(0, 0, 10000, 8000);
  ASSERT_EQ(layout(&free), VT_OK);
  const VtRect2f before = probe.GetRect();
  // The new margin clears the flags. Without it the second layout would count as valid, return at
  // once and not reach the failing measure.
  probe.SetMargin(0);
  probe.measureStatus = VT_FONT_UNAVAILABLE;
  free = rect(0, 0, 10000, 8000);
  EXPECT_EQ(layout(&free), VT_FONT_UNAVAILABLE);
  expect_rect(probe.GetRect(), before, "rect");
  expect_rect(free, rect(0, 0, 10000, 8000), "free");
  // Both flags stay clear after a failure, so a later layout tries again.
  EXPECT_FALSE(probe.IsLayoutValid());
  EXPECT_FALSE(probe.IsContentValid());
}

// A free rectangle leaves the largest strip of the region around it;
// among equal strips below wins, then right, left and above.
TEST_F(ChartSections, AFreeRectangleLeavesTheLargestStrip) {
  const struct {
    VtRect2f placed;
    VtRect2f left;
  } cases[] = {
      {rect(400, 400, 600, 600), rect(0, 0, 1000, 400)},       // all equal: below
      {rect(0, 0, 200, 300), rect(200, 0, 1000, 1000)},        // right
      {rect(800, 0, 1000, 300), rect(0, 0, 800, 1000)},        // left
      {rect(0, 0, 1000, 200), rect(0, 200, 1000, 1000)},       // above
      {rect(400, 0, 600, 1000), rect(600, 0, 1000, 1000)},     // right before left
      {rect(2000, 2000, 3000, 3000), rect(0, 0, 1000, 1000)},  // apart: unchanged
      // Covering all of it: an empty strip, never a turned one.
      {rect(-10, -10, 1010, 1010), rect(0, 0, 1000, 0)},
  };
  // The strips compete by the room they leave. In the second case the right strip is 800 deep and
  // the one above 700, so right wins; in the fifth, right and left are both 400 deep and the order
  // decides.
  for (const auto &c : cases) {
    ProbeSection section;
    // Setting a rectangle makes the section free-standing, so the layout uses it as it is and does
    // not measure.
    section.SetRect(c.placed);
    VtRect2f free = rect(0, 0, 1000, 1000);
    ASSERT_EQ(section.Layout(driver, &free, nullptr), VT_OK);
    expect_rect(free, c.left, "free");
    expect_rect(section.GetRect(), c.placed, "rect");
    EXPECT_EQ(section.measured, 0);
  }
}

TEST_F(ChartSections, RepeatedSettersNotifyOnceAndClearTheirFlags) {
  using Setter = void (*)(ProbeSection &);
  const struct {
    const char *name;
    Setter set;
    bool layoutCleared;
    bool contentCleared;
  } cases[] = {
      {"shown", [](ProbeSection &s) { s.SetShown(0); }, true, true},
      {"position", [](ProbeSection &s) { s.SetPosition(4); }, true, false},
      {"margin", [](ProbeSection &s) { s.SetMargin(60); }, true, true},
      {"spacing", [](ProbeSection &s) { s.SetSpacing(60); }, true, true},
      {"rect", [](ProbeSection &s) { s.SetRect(rect(1, 2, 3, 4)); }, false, true},
      {"placement",
       [](ProbeSection &s) {
         // Each call builds a new placement object, so the second call is recognised as a repeat
         // by value and not by address.
         VtSectionPlacement p;
         p.position = 6;
         s.SetPlacement(p);
       },
       true, true},
  };
  for (const auto &c : cases) {
    ProbeSection section;
    // The flags are raised first, because a section starts with them clear and a setter's clearing
    // would not show.
    section.SetLayoutValid(-1);
    section.SetContentValid(-1);
    c.set(section);
    c.set(section);
    // Two identical calls leave a single entry: the second finds nothing to change and stays
    // silent.
    EXPECT_EQ(section.changes, std::vector<int16_t>{VT_SECTION_LAYOUT_CHANGED}) << c.name;
    EXPECT_EQ(section.IsLayoutValid() == 0, c.layoutCleared) << c.name;
    EXPECT_EQ(section.IsContentValid() == 0, c.contentCleared) << c.name;
  }
}

TEST_F(ChartSections, DefaultsKeepTheShownFlag) {
  probe.SetShown(0);
  probe.SetPosition(7);
  probe.SetMargin(5);
  probe.SetSpacing(6);
  probe.GetBackdropRef().frame.shown = VtFrame::kShown;
  // Drops the notifications of the set-up, so that the count below belongs to the defaults alone.
  // They change position, margin, spacing and backdrop, yet notify once.
  probe.changes.clear();
  EXPECT_EQ(probe.SetDefaults(), VT_OK);
  EXPECT_EQ(probe.IsShown(), 0);
  EXPECT_EQ(probe.GetPosition(), 1);
  EXPECT_EQ(probe.GetMargin(), 120);
  EXPECT_EQ(probe.GetSpacing(), 120);
  EXPECT_EQ(probe.GetBackdropRef().Differs(VtBackdrop::Default), 0);
  EXPECT_EQ(probe.changes.size(), 1u);
}

TEST_F(ChartSections, BackdropChangesRelayoutOnlyWhenTheyDiffer) {
  VtBackdrop same = probe.GetBackdropRef();
  probe.SetBackdrop(same);
  EXPECT_TRUE(probe.changes.empty());
  same.frame.shown = VtFrame::kShown;
  probe.SetBackdrop(same);
  EXPECT_EQ(probe.changes.size(), 1u);
  EXPECT_EQ(probe.GetBackdropRef().frame.shown, VtFrame::kShown);
}

TEST_F(ChartSections, LayoutIsNeededUntilBothFlagsAreSet) {
  // The question has a side effect: while a layout is needed it also has the section clear its old
  // one. Once both flags are set it answers 0 and clears nothing.
  EXPECT_EQ(probe.NeedsLayout(nullptr), 1);
  EXPECT_EQ(probe.cleared, 1);
  VtRect2f free = rect(0, 0, 10000, 8000);
  ASSERT_EQ(layout(&free), VT_OK);
  EXPECT_EQ(probe.NeedsLayout(nullptr), 0);
  EXPECT_EQ(probe.cleared, 1);
}

TEST_F(ChartSections, DrawingByPickMode) {
  VtRect2f free = rect(0, 0, 10000, 8000);
  ASSERT_EQ(layout(&free), VT_OK);
  const struct {
    int mode;
    int rects;  // the pick fill, or the backdrop while picking
    int clips;
    size_t contents;
  } cases[] = {
      {0, 0, 1, 1},  // the backdrop goes to the host's styled frame
      {1, 1, 0, 0},  // the whole rectangle picks the section
      {2, 0, 1, 1},  // only the picked section draws: no backdrop
  };
  for (const auto &c : cases) {
    // The log and the drawn list keep growing across draws, so both are emptied to count one mode
    // at a time.
    log.calls.clear();
    probe.drawn.clear();
    driver.pickMode = c.mode;
    probe.Draw(driver, nullptr);
    EXPECT_EQ(log.count("rect"), c.rects) << c.mode;
    EXPECT_EQ(log.count("clip"), c.clips) << c.mode;
    // Each clip has to be popped again, or it would go on cutting whatever is drawn after the
    // section.
    EXPECT_EQ(log.count("pop"), c.clips) << c.mode;
    ASSERT_EQ(probe.drawn.size(), c.contents) << c.mode;
    if (c.contents != 0) expect_rect(probe.drawn[0], rect(4500, 7260, 5500, 7760), "content");
  }
}

TEST_F(ChartSections, RescaleFollowsTheFarEdge) {
  const struct {
    VtRect2f oldChart, newChart, placed, scaled;
  } cases[] = {
      // Twice as wide: r = 1 on x, y unchanged.
      {rect(0, 0, 4000, 3000), rect(0, 0, 8000, 3000), rect(1000, 1000, 2000, 1500),
       rect(2000, 1000, 4000, 1500)},
      // No old width: the high edge becomes the growth, the low edge 0.
      {rect(0, 0, 0, 3000), rect(0, 0, 500, 3000), rect(100, 100, 200, 200),
       rect(0, 100, 500, 200)},
  };
  // In the first case the growth ratio is (8000 - 4000) / 4000 = 1, so each x gains itself once:
  // 1000 becomes 2000 and 2000 becomes 4000. With an old width of 0 there is no ratio, and the
  // growth of 500 serves as the high edge.
  for (const auto &c : cases) {
    ProbeSection section;
    section.SetRect(c.placed);
    section.Rescale(c.oldChart, c.newChart);
    expect_rect(section.GetRect(), c.scaled, "rescaled");
  }
  // A docked section keeps its rectangle and lays itself out again.
  VtRect2f free = rect(0, 0, 10000, 8000);
  ASSERT_EQ(layout(&free), VT_OK);
  const VtRect2f docked = probe.GetRect();
  probe.Rescale(rect(0, 0, 10000, 8000), rect(0, 0, 20000, 8000));
  expect_rect(probe.GetRect(), docked, "docked");
  EXPECT_FALSE(probe.IsLayoutValid() || probe.IsContentValid());
}

TEST_F(ChartSections, StoredSectionRoundTripsAndLaysOutAgain) {
  VtChartSection section;
  section.SetMargin(50);
  section.SetSpacing(70);
  section.SetShown(0);
  section.SetRect(rect(1.5f, 2, 300, 400.25f));
  section.GetBackdropRef().frame.shown = VtFrame::kShown;
  // Raised before storing, so that the check after loading proves the flags are not taken over: a
  // loaded section has to be laid out again.
  section.SetLayoutValid(-1);
  section.SetContentValid(-1);
  int status = -1;
  const Bytes bytes = store(&section, &status);
  ASSERT_EQ(status, VT_OK);
  VtObject *read = load(bytes, &VtChartSection::classInfo, &status);
  ASSERT_EQ(status, VT_OK);
  ASSERT_NE(read, nullptr);
  auto *back = static_cast<VtChartSection *>(read);
  EXPECT_EQ(back->GetMargin(), 50);
  EXPECT_EQ(back->GetSpacing(), 70);
  EXPECT_EQ(back->IsShown(), 0);
  EXPECT_EQ(back->GetPosition(), VT_SECTION_FREE);
  expect_rect(back->GetRect(), rect(1.5f, 2, 300, 400.25f), "rect");
  EXPECT_EQ(back->GetBackdropRef().Differs(section.GetBackdropRef()), 0);
  EXPECT_FALSE(back->IsLayoutValid() || back->IsContentValid());
  // Storing the loaded section gives the same bytes, which also covers stored values that are not
  // compared one by one above.
  EXPECT_EQ(store(back), bytes);
  read->Release();
}

// Margin 0x2222 sits right before the placement version 1.
size_t placement_version_at(const Bytes &bytes) {
  // Finds the marker followed by a 16-bit 1 in either byte order and returns the index of the byte
  // holding the 1: 22 22 01 00 gives i + 2, 22 22 00 01 gives i + 3. A result of 0 means not
  // found, since a real match is at least 2.
  for (size_t i = 0; i + 3 < bytes.size(); i++) {
    if (bytes[i] == 0x22 && bytes[i + 1] == 0x22 && bytes[i + 2] + bytes[i + 3] == 1)
      return bytes[i + 2] == 1 ? i + 2 : i + 3;
  }
  return 0;
}

TEST_F(ChartSections, NewerPlacementsAndCutArchivesFail) {
  VtChartSection section;
  // The two bytes of 0x2222 are equal, so the marker looks the same in either byte order.
  section.SetSpacing(0x2222);
  const Bytes bytes = store(&section);
  const size_t at = placement_version_at(bytes);
  ASSERT_NE(at, 0u);
  Bytes newer = bytes;
  newer[at] = 2;
  int status = 0;
  VtObject *read = load(newer, &VtChartSection::classInfo, &status);
  EXPECT_EQ(status, VT_NEWER_SCHEMA);
  EXPECT_EQ(read, nullptr);
  // Cuts near the start, in the middle and one byte before the end: even a single missing byte
  // fails the load and yields no object.
  for (size_t cut : {size_t{4}, bytes.size() / 2, bytes.size() - 1}) {
    status = 0;
    read = load(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(cut)),
                &VtChartSection::classInfo, &status);
    EXPECT_NE(status, VT_OK) << cut;
    EXPECT_EQ(read, nullptr) << cut;
  }
}

TEST_F(ChartSections, SectionsCompareByClassAndCopyAnySection) {
  VtChartSection a;
  ProbeSection b;
  b.SetMargin(7);
  b.SetRect(rect(1, 1, 9, 9));
  // The sections differ in margin and rectangle and still count as equal, because only the class
  // is compared. The probe declares no class information of its own and so passes as a plain
  // section.
  EXPECT_TRUE(a.IsEqual(&b));
  EXPECT_EQ(a.Compare(&b), 0);
  VtBackdrop other;
  EXPECT_FALSE(a.IsEqual(&other));
  EXPECT_NE(a.Compare(&other), 0);
  EXPECT_EQ(a.CopyFrom(&other), VT_INCOMPATIBLE);
  EXPECT_EQ(a.CopyFrom(&b), VT_OK);
  EXPECT_EQ(a.GetMargin(), 7);
  EXPECT_EQ(a.GetPosition(), VT_SECTION_FREE);
  expect_rect(a.GetRect(), rect(1, 1, 9, 9), "copied");
}

TEST_F(ChartSections, NotificationsNameTheSectionAndSelectionsNeedAClass) {
  VtChartSection section;
  vt_test::SectionListener chart;
  ASSERT_EQ(chart.Attach(&section), VT_OK);
  // Without a class argument the section names itself as the sender; with one, as in the next
  // call, that class is reported instead. The word arrives unchanged.
  section.Notify((32 << 8) | 27, 0, nullptr);
  section.Notify(5, 0, &VtBackdrop::classInfo);
  EXPECT_EQ(chart.words, (std::vector<int>{(32 << 8) | 27, 5}));
  EXPECT_EQ(chart.senders,
            (std::vector<const VtClassInfo *>{&VtChartSection::classInfo, &VtBackdrop::classInfo}));
  // The plain section makes no selection of its own.
  EXPECT_EQ(section.AttachSelection(nullptr), VT_NO_MEMORY);
  section.ActivateSelection();
  EXPECT_EQ(section.GetSelection(), nullptr);
}

}  // namespace
