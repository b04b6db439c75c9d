/*
 * Puts a chart's text sections (titles, footnotes and plain text) through gaining and losing text,
 * defaults, measuring, layout, drawing, storing and copying. The fixture owns the strings it hands
 * out, while each test owns its sections and lends them the shared chart and the recording driver.
 * Setting the text decides whether a section is shown, and titles and footnotes report that change
 * to an attached listener. Measuring answers to the region on offer and to the text block's wrap
 * and orientation, and layout then takes the section's share out of the free rectangle.
 */
#include "vt/chart/chart_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/tests/section_fixture.h"

namespace {

using vt_test::Bytes;

class ChartTexts : public vt_test::SectionTest {
 protected:
  // A counted string the caller releases.
  VtString *text(const char *chars) {
    auto *s = vt_new<VtString>();
    s->SetText(chars);
    // The fixture keeps the reference made here and gives it up in TearDown, so a test that
    // released the string as well would drop one reference too many.
    strings.push_back(s);
    return s;
  }
  void TearDown() override {
    // This runs after the test body, so a section local to the test is already destroyed when its
    // strings are released.
    for (VtString *s : strings) s->Release();
    SectionTest::TearDown();
  }

  VtChart chart;
  std::vector<VtString *> strings;
};

TEST_F(ChartTexts, TheTextShowsOrHidesTheSectionAndTheChartHearsIt) {
  const struct {
    VtChartText *section;
    int source;  // -1: a plain text section tells no one
  } cases[] = {
      {vt_new<VtChartTitle>(), 27},
      {vt_new<VtChartFootnote>(), 28},
      {vt_new<VtChartText>(), -1},
  };
  for (const auto &c : cases) {
    vt_test::SectionListener listener;
    ASSERT_EQ(listener.Attach(c.section), VT_OK);
    // Four SetText calls lead to three words: replacing Sales by Costs is the quiet one, so this
    // first empty text already counts as a change.
    c.section->SetText(text(""));
    EXPECT_EQ(c.section->IsShown(), 0);
    c.section->SetText(text("Sales"));
    EXPECT_EQ(c.section->IsShown(), 1);
    c.section->SetText(text("Costs"));  // still shown: no change
    c.section->SetText(nullptr);
    EXPECT_EQ(c.section->IsShown(), 0);
    if (c.source < 0) {
      EXPECT_TRUE(listener.words.empty());
    } else {
      // The code sits above the low byte and the source in it: a title gives 32 * 256 + 27 = 8219,
      // a footnote 8220.
      const int word = (32 << 8) + c.source;
      EXPECT_EQ(listener.words, (std::vector<int>{word, word, word}));
      EXPECT_EQ(listener.codes, (std::vector<int16_t>{32, 32, 32}));
      EXPECT_EQ(listener.senders[0], c.section->GetClassInfo());
    }
    listener.Detach(c.section);
    vt_delete(c.section);
  }
}

TEST_F(ChartTexts, NewTitlesAndFootnotesAreHidden) {
  VtChartTitle title;
  VtChartFootnote footnote;
  VtChartText *const sections[] = {&title, &footnote};
  for (VtChartText *section : sections) {
    // Text, position and orientation are moved off their defaults first, so the checks prove that
    // SetDefaults resets them and not merely that a new section starts that way.
    section->SetText(text("Old"));
    section->SetPosition(VT_SECTION_RIGHT);
    section->GetTextBlock().SetOrientation(2);
    ASSERT_EQ(section->SetDefaults(), VT_OK);
    EXPECT_EQ(section->IsShown(), 0);
    EXPECT_EQ(section->GetSpacing(), 100);
    EXPECT_EQ(section->GetMargin(), 120);
    EXPECT_EQ(section->GetText(), nullptr);
    EXPECT_EQ(section->GetTextBlock().GetOrientation(), 0);
  }
  EXPECT_EQ(title.GetPosition(), VT_SECTION_TOP);
  EXPECT_EQ(footnote.GetPosition(), VT_SECTION_BOTTOM_LEFT);
}

TEST_F(ChartTexts, AFontChangeRelaysOutOnce) {
  VtChartTitle title;
  vt_test::SectionListener listener;
  ASSERT_EQ(listener.Attach(&title), VT_OK);
  VtFont same = title.GetFont();
  title.SetFont(same);
  EXPECT_TRUE(listener.words.empty());
  // Both flags are raised by hand so that the font change can be seen to clear them.
  title.SetLayoutValid(-1);
  title.SetContentValid(-1);
  VtFont bigger = same;
  bigger.SetSize(30);
  title.SetFont(bigger);
  // The second call brings a font equal to the current one, so the count stays at one word.
  title.SetFont(bigger);
  EXPECT_EQ(listener.words.size(), 1u);
  EXPECT_FALSE(title.IsLayoutValid() || title.IsContentValid());
  EXPECT_FLOAT_EQ(title.GetFont().GetSize(), 30);
  listener.Detach(&title);
}

// Ten twips a character, lines of 280, a block margin of 50 on each side.
TEST_F(ChartTexts, AWideTitleWrapsToTheRegionAndGrows) {
  VtChartTitle title;
  title.SetText(text("aaaa bbbb cccc"));
  VtPoint2f wide;
  // Fourteen characters at ten twips make 140 before any margin, so without wrapping the width
  // must pass the 100 offered in the second measurement.
  ASSERT_EQ(title.MeasureContent(driver, VtPoint2f(5000, 5000), &chart, &wide), VT_OK);
  title.GetTextBlock().SetWordWrap(1);
  VtPoint2f narrow;
  ASSERT_EQ(title.MeasureContent(driver, VtPoint2f(100, 5000), &chart, &narrow), VT_OK);
  EXPECT_GT(wide.x, 100);
  EXPECT_FLOAT_EQ(narrow.x, 100);
  EXPECT_GT(narrow.y, wide.y);
  EXPECT_EQ(title.GetTextBlock().GetMeasureOption(), chart.GetLabelTextOption());
}

TEST_F(ChartTexts, ATurnedTitleWrapsToTheRegionsHeight) {
  VtChartTitle title;
  title.SetText(text("aaaa bbbb cccc"));
  // Orientation 2 runs the text along y, so the region's height becomes the wrapping limit and
  // added lines make the section wider instead of higher.
  title.GetTextBlock().SetOrientation(2);
  title.GetTextBlock().SetWordWrap(1);
  VtPoint2f tall;
  ASSERT_EQ(title.MeasureContent(driver, VtPoint2f(5000, 5000), &chart, &tall), VT_OK);
  VtPoint2f low;
  ASSERT_EQ(title.MeasureContent(driver, VtPoint2f(5000, 100), &chart, &low), VT_OK);
  EXPECT_GT(tall.y, 100);
  EXPECT_FLOAT_EQ(low.y, 100);
  EXPECT_GT(low.x, tall.x);
}

TEST_F(ChartTexts, ALaidOutTitleDrawsItsTextInItsContent) {
  VtChartTitle title;
  title.SetText(text("Sales"));
  VtRect2f free(VtPoint2f(0, 0), VtPoint2f(5000, 4000));
  ASSERT_EQ(title.Layout(driver, &free, &chart), VT_OK);
  // Layout changes the rectangle it is given: the title takes its strip at the max.y edge, which
  // comes down from 4000.
  EXPECT_LT(free.max.y, 4000);
  title.Draw(driver, &chart);
  int texts = 0;
  for (const auto &call : log.calls) {
    if (call.text != "Sales") continue;
    texts++;
    const VtRect2f content = title.GetContentRect(driver);
    EXPECT_GE(call.rings[0][0].x, content.min.x);
    EXPECT_LE(call.rings[0][0].x, content.max.x);
  }
  EXPECT_EQ(texts, 1);
  EXPECT_EQ(title.GetTagCode(), VT_TEXT_SECTION_TAG);
}

TEST_F(ChartTexts, AStoredTitleKeepsTextFontAndPlacement) {
  VtChartTitle title;
  title.SetText(text("Quarterly"));
  VtFont font = title.GetFont();
  font.SetSize(18);
  title.SetFont(font);
  title.SetPosition(VT_SECTION_BOTTOM);
  title.GetTextBlock().SetOrientation(2);
  int status = -1;
  const Bytes bytes = store(&title, &status);
  ASSERT_EQ(status, VT_OK);
  // The load asks only for the section base class, so the concrete class has to come from the
  // stored bytes.
  VtObject *read = load(bytes, &VtChartSection::classInfo, &status);
  ASSERT_EQ(status, VT_OK);
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->GetClassInfo(), &VtChartTitle::classInfo);
  auto *back = static_cast<VtChartTitle *>(read);
  ASSERT_NE(back->GetText(), nullptr);
  EXPECT_STREQ(back->GetText()->GetText(), "Quarterly");
  EXPECT_FLOAT_EQ(back->GetFont().GetSize(), 18);
  EXPECT_EQ(back->GetPosition(), VT_SECTION_BOTTOM);
  EXPECT_EQ(back->IsShown(), 1);
  EXPECT_EQ(back->GetTextPlacement().orientation, 2);
  // Storing the loaded title again must give the same bytes, which also covers fields that are not
  // compared one by one above.
  EXPECT_EQ(store(back), bytes);
  read->Release();
}

TEST_F(ChartTexts, CopiesStayWithinTheirClass) {
  VtChartTitle title;
  VtChartTitle other;
  VtChartFootnote footnote;
  other.SetText(text("Copied"));
  other.SetMargin(33);
  // Both classes are text sections, but a shared base is not enough: copying and equality ask for
  // the same class.
  EXPECT_EQ(title.CopyFrom(&footnote), VT_INCOMPATIBLE);
  EXPECT_EQ(title.CopyFrom(&other), VT_OK);
  ASSERT_NE(title.GetText(), nullptr);
  EXPECT_STREQ(title.GetText()->GetText(), "Copied");
  EXPECT_EQ(title.GetMargin(), 33);
  EXPECT_TRUE(title.IsEqual(&other));
  EXPECT_FALSE(title.IsEqual(&footnote));
}

}  // namespace
