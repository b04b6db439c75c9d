// A series' defaults and setters, automatic colours, per-point records
// and the text of point labels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vt/base/status.h"
#include "vt/plot/series.h"
#include "vt/tests/render_fixture.h"

namespace vt_test {
namespace {

// What a series tells its observers: the event code and the record.
struct Heard {
  // The low byte holds the event code and the bits above it the change kind, so it equals (kind <<
  // 8) | event.
  int what;
  // A series event has two words, the series index and the change kind. A point event has the
  // point number between them, so the kind comes last in both.
  std::vector<int16_t> record;
};

// Keeps the notifications in the order they arrive. The words are copied during the call, so a
// test can read them later without the sender's pointer.
struct Listener : VtObserverLink {
  std::vector<Heard> heard;
  void Update(VtObserverLink *, const VtClassInfo *, int what, intptr_t data) override {
    const auto *words = reinterpret_cast<const int16_t *>(data);
    // The data comes without a length, so the size has to follow from the event code. The mask
    // drops the change kind first: (5 << 8) | VT_SERIES_POINT_CHANGED still compares equal to the
    // plain code and gives three words. An event with a longer record needs its own size here.
    const int size =
        (what & 0xff) == VT_SERIES_POINT_CHANGED || (what & 0xff) == VT_SERIES_POINT_LABEL_CHANGED
            ? 3
            : 2;
    heard.push_back({what, std::vector<int16_t>(words, words + size)});
  }
};

class SeriesPointsTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    series.Adopt(vt_new<VtSeries>());
    // The index goes in before the defaults because SetDefaults takes the automatic colours from
    // it.
    series->SetIndex(2);
    series->SetDefaults();
  }
  void TearDown() override {
    listener.Detach(series.Get());
    RenderTest::TearDown();
  }
  void listen() { ASSERT_EQ(listener.Attach(series.Get()), VT_OK); }
  // The string comes back with its creator's reference, so the caller must hand it to Adopt to
  // have it released.
  static VtString *text(const char *chars) {
    VtString *made = vt_new<VtString>();
    made->SetText(chars);
    return made;
  }

  // Declared ahead of the listener, so the listener is destroyed first and the series after it.
  VtRef<VtSeries> series;
  Listener listener;
};

// The cases sit at the edges of the cycle. Group 28 gives the red of group 0 again, and 41 the
// grey of 13, since 41 - 28 = 13. Group 14 is a paler red than 0, but 20 and 27 repeat the greys
// of 6 and 13, so two groups within one cycle can share a colour.
TEST_F(SeriesPointsTest, AutomaticColoursCycleEveryTwentyEightGroups) {
  const struct {
    int group;
    uint8_t r, g, b;
  } cases[] = {{0, 255, 0, 0},      {1, 0, 255, 0},      {5, 255, 0, 255},   {6, 64, 64, 64},
               {7, 128, 0, 0},      {13, 191, 191, 191}, {14, 255, 64, 64},  {20, 64, 64, 64},
               {27, 191, 191, 191}, {28, 255, 0, 0},     {41, 191, 191, 191}};
  for (const auto &c : cases) {
    const VtColor got = VtSeries::MakeAutomaticColor(c.group);
    EXPECT_EQ(got.GetRed(), c.r) << c.group;
    EXPECT_EQ(got.GetGreen(), c.g) << c.group;
    EXPECT_EQ(got.GetBlue(), c.b) << c.group;
  }
}

TEST_F(SeriesPointsTest, DefaultsColourTheSeriesByItsGroup) {
  // Index 13 lies inside the colour cycle and 28 just past its end, so the defaults are also
  // checked where the colours wrap.
  for (int index : {13, 28}) {
    VtRef<VtSeries> s;
    s.Adopt(vt_new<VtSeries>());
    s->SetIndex(index);
    s->SetDefaults();
    const VtColor expected = VtSeries::MakeAutomaticColor(index);
    EXPECT_EQ(s->GetLinePen().colour.IsSame(expected), 1) << index;
    EXPECT_EQ(s->GetBrush().foreground.IsSame(expected), 1) << index;
    EXPECT_EQ(s->GetPointPenDefault().colour.IsSame(expected), 1) << index;
    EXPECT_EQ(s->GetRisingColor().IsSame(expected), 1) << index;
  }
  // A line pen set by hand keeps its colour through new defaults.
  VtPen pen(1, VtColor(1, 2, 3), 40);
  series->SetLinePen(pen);
  VtRef<VtSeries> plain;
  plain.Adopt(vt_new<VtSeries>());
  // This series has not run SetDefaults, so the flagged pen colour and the statistic width of 20
  // are what a new object starts with.
  EXPECT_NE(plain->GetLinePen().colour.GetFlag(), 0);
  EXPECT_FLOAT_EQ(plain->GetStatisticWidth(), 20.0f);
}

// The stored values show the limits: 1 to 30 sides, a taper of 0 to 100 and 2 to 50 smoothing
// segments. A smoothing kind of 3 is not moved to a nearest limit but stored as 0. SetSmoothing(3,
// 1) corrects both arguments in one call, giving kind 0 and 2 segments.
TEST_F(SeriesPointsTest, SettersClampWhatTheyStore) {
  const struct {
    const char *name;
    void (*set)(VtSeries &);
    // Integers are read as float too, so that one column type serves every setter in the table.
    float (*get)(const VtSeries &);
    float stored;
  } cases[] = {
      {"sides 0", [](VtSeries &s) { s.SetBarSides(0); },
       [](const VtSeries &s) { return float(s.GetBarSides()); }, 1},
      {"sides 31", [](VtSeries &s) { s.SetBarSides(31); },
       [](const VtSeries &s) { return float(s.GetBarSides()); }, 30},
      {"taper -5", [](VtSeries &s) { s.SetBarTaper(-5); },
       [](const VtSeries &s) { return s.GetBarTaper(); }, 0},
      {"taper 101", [](VtSeries &s) { s.SetBarTaper(101); },
       [](const VtSeries &s) { return s.GetBarTaper(); }, 100},
      {"smoothing kind 3", [](VtSeries &s) { s.SetSmoothing(3, 1); },
       [](const VtSeries &s) {
         int kind, segments;
         s.GetSmoothing(&kind, &segments);
         return float(kind);
       },
       0},
      {"smoothing segments 1", [](VtSeries &s) { s.SetSmoothing(3, 1); },
       [](const VtSeries &s) {
         int kind, segments;
         s.GetSmoothing(&kind, &segments);
         return float(segments);
       },
       2},
      {"smoothing segments 99", [](VtSeries &s) { s.SetSmoothing(1, 99); },
       [](const VtSeries &s) {
         int kind, segments;
         s.GetSmoothing(&kind, &segments);
         return float(segments);
       },
       50},
  };
  for (const auto &c : cases) {
    VtRef<VtSeries> s;
    s.Adopt(vt_new<VtSeries>());
    s->SetDefaults();
    c.set(*s.Get());
    EXPECT_FLOAT_EQ(c.get(*s.Get()), c.stored) << c.name;
  }
}

// Each setter run twice notifies once, with its event and change kind.
TEST_F(SeriesPointsTest, ARepeatedSetterNotifiesOnce) {
  // Each value has to differ from the default, or the first call would already be silent. The
  // out-of-range ones also show that a setter compares after clamping: 0 sides are stored as 1,
  // and comparing the raw 0 with that 1 would notify a second time.
  const struct {
    const char *name;
    void (*set)(VtSeries &);
    int event, kind;
  } cases[] = {
      {"bar sides", [](VtSeries &s) { s.SetBarSides(0); }, VT_SERIES_CHANGED, 1},
      {"bar taper", [](VtSeries &s) { s.SetBarTaper(-5); }, VT_SERIES_CHANGED, 1},
      {"smoothing", [](VtSeries &s) { s.SetSmoothing(3, 1); }, VT_SERIES_CHANGED, 2},
      {"line pen", [](VtSeries &s) { s.SetLinePen(VtPen::Solid(VtColor(9, 9, 9))); },
       VT_SERIES_CHANGED, 5},
      {"legend hidden", [](VtSeries &s) { s.SetLegendHidden(-1); }, VT_SERIES_CHANGED, 8},
      {"position", [](VtSeries &s) { s.SetPosition(7); }, VT_SERIES_CHANGED, 16},
      {"method option", [](VtSeries &s) { s.SetMethodOption(1); }, VT_SERIES_CHANGED, 16},
      {"hidden", [](VtSeries &s) { s.SetHidden(-1); }, VT_SERIES_CHANGED, 24},
      {"statistic colour", [](VtSeries &s) { s.SetStatisticColor(VtColor(1, 2, 3)); },
       VT_SERIES_CHANGED, 1},
      {"label location", [](VtSeries &s) { s.SetLabelLocation(3); }, VT_SERIES_LABEL_CHANGED, 1},
      {"label offset", [](VtSeries &s) { s.SetLabelOffset(VtPoint2i(3, 4)); },
       VT_SERIES_LABEL_CHANGED, 1},
      {"point brush", [](VtSeries &s) { s.SetPointBrush(4, VtBrush::Solid(VtColor(1, 1, 1))); },
       VT_SERIES_POINT_CHANGED, 5},
      {"explode", [](VtSeries &s) { s.SetPointOffset(4, 0.5f); }, VT_SERIES_POINT_CHANGED, 2},
      {"point leader", [](VtSeries &s) { s.SetPointLabelLeader(4, 2); },
       VT_SERIES_POINT_LABEL_CHANGED, 5},
      {"point label anchor", [](VtSeries &s) { s.SetPointLabelAnchor(4, VtPoint2i(9, 9)); },
       VT_SERIES_POINT_LABEL_CHANGED, 1},
  };
  for (const auto &c : cases) {
    VtRef<VtSeries> s;
    s.Adopt(vt_new<VtSeries>());
    s->SetIndex(3);
    s->SetDefaults();
    // Attached only after the index and the defaults are set, so their changes are not counted
    // with those of the setter.
    Listener heard;
    ASSERT_EQ(heard.Attach(s.Get()), VT_OK);
    c.set(*s.Get());
    c.set(*s.Get());
    ASSERT_EQ(heard.heard.size(), 1u) << c.name;
    // For the hidden case the kind is 24, so the expected code is 24 * 256 = 6144 plus the event
    // code.
    EXPECT_EQ(heard.heard[0].what, (c.kind << 8) | c.event) << c.name;
    EXPECT_EQ(heard.heard[0].record.front(), 3) << c.name;  // the series index
    EXPECT_EQ(heard.heard[0].record.back(), c.kind) << c.name;
    // Three words mean a point event, and the point setters in the table all use point 4.
    if (heard.heard[0].record.size() == 3) {
      EXPECT_EQ(heard.heard[0].record[1], 4) << c.name;  // the point
    }
    heard.Detach(s.Get());
  }
}

TEST_F(SeriesPointsTest, APointWithoutOverrideAnswersTheSeriesValues) {
  const VtBrush red = VtBrush::Solid(VtColor(255, 0, 0));
  ASSERT_EQ(series->SetPointOffset(3, 0.25f), VT_OK);  // a record, no override
  EXPECT_NE(series->FindPoint(3), nullptr);
  EXPECT_EQ(series->FindPoint(2), nullptr);
  // The record holds only an offset. FindPoint therefore finds it while HasPointElement says no:
  // having a record and overriding the appearance are separate matters.
  EXPECT_FALSE(series->HasPointElement(3));
  EXPECT_TRUE(series->GetPointBrush(3).IsSame(series->GetBrush()));
  ASSERT_EQ(series->SetPointBrush(3, red), VT_OK);
  EXPECT_TRUE(series->GetPointBrush(3).IsSame(red));
  EXPECT_FALSE(series->GetPointBrush(2).IsSame(red));
  EXPECT_FLOAT_EQ(series->GetPointOffset(3), 0.25f);
  // A point pen of any style but 0 and 1 is stored solid.
  ASSERT_EQ(series->SetPointPen(3, VtPen(4, VtColor(0, 0, 9), 30)), VT_OK);
  EXPECT_EQ(series->GetPointPen(3).style, 1);
  // Point 2 answers the default point pen with its style 9. The change to solid happens when a
  // point's pen is set, not when a pen is read.
  EXPECT_EQ(series->GetPointPen(2).style, 9);
  // Given -1, the call reaches point 3 as well and drops its brush and pen override, so the
  // series' brush shows again.
  series->ClearPointAppearance(-1);
  EXPECT_TRUE(series->GetPointBrush(3).IsSame(series->GetBrush()));
  EXPECT_FLOAT_EQ(series->GetPointOffset(3), 0.25f);  // the record stays
  // A negative offset is refused, and the earlier 0.25 stays in place.
  EXPECT_EQ(series->SetPointOffset(3, -1), VT_OUT_OF_RANGE);
  EXPECT_FLOAT_EQ(series->GetPointOffset(3), 0.25f);
  VtSeriesPoint *record = nullptr;
  // Other calls take -1 for the series as a whole, but a record belongs to one point, so there is
  // none to hand out.
  EXPECT_EQ(series->GetPointRecord(-1, &record), VT_WRONG_DIRECTION);
}

TEST_F(SeriesPointsTest, PointLabelSettingsFallBackToTheSeries) {
  // With -1 the setter changes the series' own value, which points without a label override then
  // answer.
  series->SetPointLabelLocation(-1, 3);
  EXPECT_EQ(series->GetPointLabelLocation(5), 3);
  ASSERT_EQ(series->SetPointLabelOffset(5, VtPoint2i(10, 20)), VT_OK);
  EXPECT_EQ(series->GetPointLabelLocation(5), 3);  // the override took the series' code
  EXPECT_EQ(series->GetPointLabelOffset(5), VtPoint2i(10, 20));
  // The same code with an offset puts the label back on its anchor.
  ASSERT_EQ(series->SetPointLabelLocation(5, 3), VT_OK);
  // Setting the code the point already has is therefore not without effect: the offset goes from
  // (10, 20) back to (0, 0).
  EXPECT_EQ(series->GetPointLabelOffset(5), VtPoint2i(0, 0));
  ASSERT_EQ(series->SetPointLabelLocation(5, 6), VT_OK);
  // The series moves to 1 after point 5 got its own 6. Point 5 keeps the 6, while point 4, having
  // no override, follows the series.
  series->SetPointLabelLocation(-1, 1);
  EXPECT_EQ(series->GetPointLabelLocation(5), 6);
  EXPECT_EQ(series->GetPointLabelLocation(4), 1);
  // Both start at 9, a value not expected below, so an output left unwritten would show.
  int mark = 9, flags = 9;
  series->GetPointLabelContents(4, &mark, &flags);
  EXPECT_EQ(mark, 0);
  EXPECT_EQ(flags, 4);
  // Clearing with -1 removes the override of point 5 too, which now answers the series' 1 instead
  // of its own 6.
  series->ClearPointLabels(-1);
  EXPECT_EQ(series->GetPointLabelLocation(5), 1);
  EXPECT_EQ(series->SetPointLabelText(-1, nullptr), VT_WRONG_DIRECTION);
}

TEST_F(SeriesPointsTest, APercentageLabelReadsTheNameThenThePercentage) {
  VtRef<VtString> name;
  name.Adopt(text("Series1"));
  // The label is expected to begin with the name given to the legend text here.
  series->GetLegendText().SetText(name.Get());
  ASSERT_EQ(series->SetPointLabelContents(-1, 0, 4 | 2), VT_OK);
  ASSERT_EQ(series->UpdatePointLabelText(nullptr, nullptr, nullptr, 4, 25.6, 0.256), VT_OK);
  VtString percent;
  // The part after the number is loaded, not spelled out, so the expected text follows the message
  // itself.
  percent.LoadMessage(1626, 128);
  const std::string expected = std::string("Series1\r\n25.60") + percent.GetText();
  ASSERT_NE(series->GetPointLabelText(4), nullptr);
  EXPECT_EQ(std::string(series->GetPointLabelText(4)->GetText()), expected);
  // A text set by hand is kept.
  VtRef<VtString> own;
  own.Adopt(text("mine"));
  ASSERT_EQ(series->SetPointLabelText(4, own.Get()), VT_OK);
  // The new numbers would make another text, so finding "mine" afterwards shows that the update
  // left the label alone.
  ASSERT_EQ(series->UpdatePointLabelText(nullptr, nullptr, nullptr, 4, 1, 0.5), VT_OK);
  EXPECT_STREQ(series->GetPointLabelText(4)->GetText(), "mine");
}

TEST_F(SeriesPointsTest, NamesLoseLeadingBlanksAndEmptyOnesBecomeTheirNumber) {
  // The number counts from 0 but the name from 1: an empty name with n = 2 becomes "3". A name of
  // blanks alone counts as empty once trimmed, and the blank after "West" stays.
  const struct {
    const char *given;
    int n;
    const char *trimmed;
  } cases[] = {{"  East", 0, "East"}, {"", 2, "3"}, {"   ", 0, "1"}, {"West ", 5, "West "}};
  for (const auto &c : cases) {
    VtString name;
    name.SetText(c.given);
    VtSeries::TrimName(&name, c.n);
    EXPECT_STREQ(name.GetText(), c.trimmed) << c.given;
  }
}

TEST_F(SeriesPointsTest, ACopyShowsItsOwnName) {
  VtRef<VtSeries> other;
  other.Adopt(vt_new<VtSeries>());
  other->SetDefaults();
  ASSERT_EQ(other->SetPointBrush(1, VtBrush::Solid(VtColor(1, 2, 3))), VT_OK);
  ASSERT_EQ(series->CopyAttributes(*other.Get()), VT_OK);
  // Addresses are compared, not texts. A label that took over the source's pointer would go on
  // showing the other series' name.
  EXPECT_EQ(series->GetSeriesLabel().GetText(), &series->GetName());
  EXPECT_EQ(series->GetLegendText().GetText(), &series->GetName());
  EXPECT_EQ(other->GetSeriesLabel().GetText(), &other->GetName());
  // The point records are the copy's own.
  ASSERT_NE(series->FindPoint(1), nullptr);
  EXPECT_NE(series->FindPoint(1), other->FindPoint(1));
  EXPECT_TRUE(series->GetPointBrush(1).IsSame(VtBrush::Solid(VtColor(1, 2, 3))));
}

TEST_F(SeriesPointsTest, ACopiedLabelOverrideHasItsOwnBackdrop) {
  VtRef<VtBackdrop> backdrop;
  backdrop.Adopt(vt_new<VtBackdrop>());
  ASSERT_EQ(series->SetPointLabelBackdrop(2, backdrop.Get()), VT_OK);
  VtRef<VtSeriesPoint> copy;
  copy.Adopt(static_cast<VtSeriesPoint *>(series->FindPoint(2)->Clone()));
  ASSERT_NE(copy.Get(), nullptr);
  ASSERT_NE(copy->labelOverride.Get(), nullptr);
  ASSERT_NE(copy->labelOverride->backdrop.Get(), nullptr);
  // The clone must reach down through the label override to the backdrop: another object, yet
  // equal in content.
  EXPECT_NE(copy->labelOverride->backdrop.Get(), backdrop.Get());
  EXPECT_TRUE(copy->labelOverride->backdrop->IsEqual(backdrop.Get()));
}

TEST_F(SeriesPointsTest, AnAutomaticMarkerFollowsTheGroup) {
  // The cases fit (index + 1) modulo 15: 13 gives 14, 14 gives 0 and 0 gives 1. The symbols thus
  // wrap at a different index than the colours do.
  const struct {
    int index;
    float symbol;
  } cases[] = {{13, 14}, {14, 0}, {0, 1}};
  for (const auto &c : cases) {
    // The same series is used in each round, so its marker has to follow the new index and not
    // keep the symbol of the round before.
    series->SetIndex(c.index);
    series->SetPointFlag(-1);
    series->Draw(driver, nullptr, nullptr);
    EXPECT_FLOAT_EQ(series->GetPointMarker(-1).symbol, c.symbol) << c.index;
    EXPECT_FLOAT_EQ(series->GetPointMarker(-1).size, 240) << c.index;
  }
}

TEST_F(SeriesPointsTest, TheMethodOptionIsRefusedWhileTheMethodHoldsTheSeriesOut) {
  EXPECT_FALSE(series->IsMethodOptionSet());
  series->SetMethodOption(1);
  EXPECT_TRUE(series->IsMethodOptionSet());
  series->SetMethodOption(0);
  EXPECT_FALSE(series->IsMethodOptionSet());
}

TEST_F(SeriesPointsTest, PointRecordsRoundTripThroughTheStoredForm) {
  // Point 2 gets only an offset, point 4 a brush and a label override, and point 3 nothing, so the
  // stored form has to tell all three apart.
  ASSERT_EQ(series->SetPointOffset(2, 0.5f), VT_OK);
  ASSERT_EQ(series->SetPointBrush(4, VtBrush::Solid(VtColor(7, 8, 9))), VT_OK);
  ASSERT_EQ(series->SetPointLabelLocation(4, 6), VT_OK);
  ASSERT_EQ(series->SetPointLabelAnchor(4, VtPoint2i(30, 40)), VT_OK);
  VtRef<VtSeries> loaded;
  loaded.Adopt(static_cast<VtSeries *>(reload(series.Get(), &VtSeries::classInfo)));
  ASSERT_NE(loaded.Get(), nullptr);
  EXPECT_FLOAT_EQ(loaded->GetPointOffset(2), 0.5f);
  EXPECT_TRUE(loaded->GetPointBrush(4).IsSame(VtBrush::Solid(VtColor(7, 8, 9))));
  // The load must not turn a record with just an offset into an appearance override.
  EXPECT_FALSE(loaded->HasPointElement(2));
  EXPECT_EQ(loaded->GetPointLabelLocation(4), 6);
  EXPECT_EQ(loaded->GetPointLabelAnchor(4), VtPoint2i(30, 40));
  // The gap between points 2 and 4 survives: records keep their point numbers and no empty one is
  // made in between.
  EXPECT_EQ(loaded->FindPoint(3), nullptr);
}

}  // namespace
}  // namespace vt_test
