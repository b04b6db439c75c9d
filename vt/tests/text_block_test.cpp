// Text blocks: line breaking and word wrap, measured sizes, placement,
// the stored form and the host's title record.
#include "vt/graphics/text_block.h"

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "vt/base/status.h"
#include "vt/tests/inline_store.h"
#include "vt/tests/text_block_driver.h"
#include "vt/tests/vt_fixture.h"

namespace {

using vt_test::FixedTextDriver;

// Checks text blocks by laying them out and drawing them on a driver with fixed metrics, so
// expected sizes and points are plain arithmetic. A test usually gets a laid-out block from
// block(), changes it through setters, calls Layout again and then compares sizes or the calls the
// driver recorded. The driver and the two references are shared within a test: a further call of
// block() replaces the block and text held, so a test works only with the latest one.
class TextBlocks : public vt_test::VtTest {
 protected:
  // A laid-out block with `content` and, when `width` is not 0, a fixed
  // frame that wide with word wrap on.
  VtTextBlock *block(const std::string &content, int width = 0) {
    auto *made = vt_new<VtTextBlock>(0);
    holder.Adopt(made);
    text.Adopt(vt_new<VtString>());
    text->SetText(content.c_str());
    made->SetText(text.Get());
    if (width != 0) {
      // The height of 5000 leaves ample room, so the width alone decides where lines break.
      made->SetFrame(VtRect2i(VtPoint2i(0, 0), VtPoint2i(width, 5000)));
      made->SetWordWrap(1);
    }
    // Layout comes last because it measures with the text, frame and wrap set above; a setter
    // called later needs a new Layout before sizes are compared.
    EXPECT_EQ(made->Layout(driver), 0);
    return made;
  }
  std::vector<std::string> drawn_lines(VtTextBlock *b) {
    // Clearing first keeps earlier drawings out of the result. The calls stay in driver.drawn
    // afterwards, so a test can go on to read their points.
    driver.drawn.clear();
    EXPECT_EQ(b->RenderText(driver), 0);
    std::vector<std::string> lines;
    for (const auto &call : driver.drawn) lines.push_back(call.text);
    return lines;
  }

  FixedTextDriver driver;
  VtRef<VtTextBlock> holder;
  VtRef<VtString> text;
};

// A carriage return with a line feed is one line end, two line feeds leave an empty line between,
// a return at the very end adds no line, and empty text still takes one line.
TEST_F(TextBlocks, LineEndsCountAsTheyShould) {
  const struct {
    const char *text;
    int lines;
  } cases[] = {{"A\r\nB", 2}, {"A\n\nB", 3}, {"A\r", 1}, {"", 1}};
  for (const auto &c : cases) {
    VtTextBlock *b = block(c.text);
    const int n = c.lines;
    // Leading lies between lines and not after the last: two lines are 2 x 240 + 20 = 500 high,
    // three are 3 x 240 + 2 x 20 = 760.
    const int high = n == 1 ? FixedTextDriver::kLine
                            : n * FixedTextDriver::kLine + (n - 1) * FixedTextDriver::kLeading;
    EXPECT_EQ(b->GetTextSize().y, high) << c.text;
  }
  // The empty middle line still gets its own DrawText call, with an empty string.
  EXPECT_EQ(drawn_lines(block("A\n\nB")), (std::vector<std::string>{"A", "", "B"}));
}

TEST_F(TextBlocks, WordWrapBreaksAtTheLastBlankAndKeepsLongWordsWhole) {
  // Letters 120 twips, blanks 60: "aaaa bbb" is 900 wide, "aaaa bbb cc" 1200.
  EXPECT_EQ(drawn_lines(block("aaaa bbb cc", 1000)), (std::vector<std::string>{"aaaa bbb", "cc"}));
  // Twelve letters are 1440 wide and have no blank to break at, so the word overruns the 1000 wide
  // frame and only "b" moves down.
  EXPECT_EQ(drawn_lines(block("aaaaaaaaaaaa b", 1000)),
            (std::vector<std::string>{"aaaaaaaaaaaa", "b"}));
  // With one blank kept the next line begins at "b"; with none, at the
  // second blank.
  EXPECT_EQ(drawn_lines(block("aaaaaaaa  bbbbbb", 1050)),
            (std::vector<std::string>{"aaaaaaaa ", "bbbbbb"}));
  // Eight letters take 960, so one blank more (1020) fits in 1050 but not in 1000. The blank at
  // which the line breaks is dropped, and the other one stays with the line it falls on.
  EXPECT_EQ(drawn_lines(block("aaaaaaaa  bbbbbb", 1000)),
            (std::vector<std::string>{"aaaaaaaa", " bbbbbb"}));
}

// Without a fixed frame there is no width to wrap to, so the wrap flag has no effect: nine letters
// and two blanks stay on one line of 9 x 120 + 2 x 60 = 1200.
TEST_F(TextBlocks, AutomaticPlacementNeverWraps) {
  VtTextBlock *b = block("aaaa bbb cc");
  b->SetWordWrap(1);
  ASSERT_EQ(b->Layout(driver), 0);
  EXPECT_EQ(b->GetTextSize(), VtPoint2i(1200, FixedTextDriver::kLine));
  EXPECT_EQ(b->GetOffset(), VtPoint2i(1200, FixedTextDriver::kLine));
}

// Each letter gets a line of its own, 1.5 x 120 = 180 wide. The height is 2 x 240 with no leading
// between the letters, unlike lines split by a line end.
TEST_F(TextBlocks, StackedTextIsOneAndAHalfMWide) {
  VtTextBlock *b = block("AB");
  b->SetOrientation(VtTextPlacement::kStacked);
  ASSERT_EQ(b->Layout(driver), 0);
  EXPECT_EQ(b->GetTextSize(), VtPoint2i(180, 2 * FixedTextDriver::kLine));
}

// The text size stays as measured along the text, 360 by 240; only the frame swaps the two,
// reaching from (100, 200) to (100 + 240, 200 + 360).
TEST_F(TextBlocks, TurnedTextSwapsWidthAndHeight) {
  for (int turn : {VtTextPlacement::kTurnedLeft, VtTextPlacement::kTurnedRight}) {
    VtTextBlock *b = block("abc");
    b->SetPosition(VtPoint2i(100, 200));
    b->SetOrientation(turn);
    ASSERT_EQ(b->Layout(driver), 0);
    EXPECT_EQ(b->GetTextSize(), VtPoint2i(360, FixedTextDriver::kLine));
    EXPECT_EQ(b->GetFrame(),
              VtRect2i(VtPoint2i(100, 200), VtPoint2i(100 + FixedTextDriver::kLine, 560)));
  }
}

// Turned left, the text reads upwards in a frame from x 100 to 340: the baseline is at 340 - 60 =
// 280 and the middle at 200 + 360 / 2 = 380. Turned right, it reads downwards: the baseline is at
// 100 + 60 = 160 and left justification starts at the top, 200 + 360 = 560.
TEST_F(TextBlocks, LinesArePlacedByJustificationAnchorAndTurn) {
  // "abc" at (100, 200): 360 by 240, cap height 180, so the baseline sits
  // 60 above the text's lower edge with y up.
  const struct {
    int orientation, justification;
    VtPoint2i point;
    int align, angle;
  } cases[] = {
      {VtTextPlacement::kHorizontal, VtTextPlacement::kCentre, {280, 260}, 1, 0},
      {VtTextPlacement::kHorizontal, VtTextPlacement::kLeft, {100, 260}, 0, 0},
      {VtTextPlacement::kHorizontal, VtTextPlacement::kRight, {460, 260}, 2, 0},
      {VtTextPlacement::kTurnedLeft, VtTextPlacement::kCentre, {280, 380}, 1, 90},
      {VtTextPlacement::kTurnedRight, VtTextPlacement::kLeft, {160, 560}, 0, -90},
  };
  for (const auto &c : cases) {
    VtTextBlock *b = block("abc");
    b->SetPosition(VtPoint2i(100, 200));
    b->SetOrientation(c.orientation);
    b->SetJustification(c.justification);
    ASSERT_EQ(b->Layout(driver), 0);
    driver.drawn.clear();
    ASSERT_EQ(b->Draw(driver), 0);
    ASSERT_EQ(driver.drawn.size(), 1u);
    EXPECT_EQ(driver.drawn[0].point, c.point) << c.orientation << " " << c.justification;
    EXPECT_EQ(driver.drawn[0].align, c.align);
    EXPECT_EQ(driver.drawn[0].angle, c.angle);
  }
}

// A block placed at the ends of the int range is still drawn: its lines'
// places saturate rather than overflow.
TEST_F(TextBlocks, BlocksAtTheEndsOfTheIntRangeAreDrawn) {
  constexpr int kMost = INT32_MAX, kLeast = INT32_MIN;
  const VtPoint2i corners[] = {{kMost - 100, kMost - 100}, {kLeast, kLeast}, {kMost, kLeast}};
  for (const VtPoint2i corner : corners) {
    for (int orientation : {VtTextPlacement::kHorizontal, VtTextPlacement::kTurnedLeft,
                            VtTextPlacement::kTurnedRight}) {
      VtTextBlock *b = block("abc\ndef");
      b->SetPosition(corner);
      // The greatest offset on top of an extreme corner, with right justification, pushes the sums
      // for the lines past the int range in the turned cases as well as the upright one.
      b->SetOffset(VtPoint2i(kMost, kMost));
      b->SetOrientation(orientation);
      b->SetJustification(VtTextPlacement::kRight);
      ASSERT_EQ(b->Layout(driver), 0);
      driver.drawn.clear();
      EXPECT_EQ(b->Draw(driver), 0) << corner.x << " " << orientation;
      EXPECT_EQ(driver.drawn.size(), 2u);
    }
  }
}

// y down: the first line must still be drawn on top.
class DisplayLikeDriver : public FixedTextDriver {
 public:
  // A nonzero answer tells the block that y grows downwards; the metrics stay those of the base
  // class, so a layout made with one driver holds for the other.
  int IsDisplay() override { return 1; }
};

TEST_F(TextBlocks, LinesReadTopDownWhicheverWayYGoes) {
  VtTextBlock *b = block("A\nB\nC");
  // Called for the points it leaves in driver.drawn; the returned texts are not needed.
  drawn_lines(b);
  ASSERT_EQ(driver.drawn.size(), 3u);
  EXPECT_GT(driver.drawn[0].point.y, driver.drawn[1].point.y);  // y up

  DisplayLikeDriver display;
  b->SetPosition(VtPoint2i(0, 0));
  ASSERT_EQ(b->Draw(display), 0);
  ASSERT_EQ(display.drawn.size(), 3u);
  // From one baseline to the next is 240 + 20 = 260.
  const int step = FixedTextDriver::kLine + FixedTextDriver::kLeading;
  EXPECT_EQ(display.drawn[0].text, "A");
  EXPECT_EQ(display.drawn[1].point.y - display.drawn[0].point.y, step);
  EXPECT_EQ(display.drawn[2].point.y - display.drawn[1].point.y, step);
  // The last baseline stands the descent above the text's lower edge.
  EXPECT_EQ(display.drawn[2].point.y, b->GetTextRect().max.y - 60);
}

// A block that was never given a text measures zero, while one with an empty text is a line high.
TEST_F(TextBlocks, NoTextMeasuresNothingAndARefusedFontFails) {
  VtRef<VtTextBlock> empty;
  empty.Adopt(vt_new<VtTextBlock>());
  EXPECT_EQ(empty->Layout(driver), 0);
  EXPECT_EQ(empty->GetTextSize(), VtPoint2i());
  VtTextBlock *b = block("x");
  // Set only after block(), whose own Layout has to succeed.
  driver.refuseFont = true;
  b->SetMeasureOption(1);
  EXPECT_EQ(b->Layout(driver), VT_NOT_DRAWN);
}

// Writing back the present value is silent, and each real change notifies once, so the margin and
// the anchor together make two.
TEST_F(TextBlocks, SettersNotifyOnlyOnChange) {
  VtTextBlock *b = block("x");
  vt_test::CountingListener listener;
  listener.Attach(b);
  b->SetText(b->GetText());
  b->SetJustification(b->GetJustification());
  EXPECT_EQ(listener.heard, 0);
  b->SetMargin(70);
  b->SetAnchor(VtTextPlacement::kTop);
  EXPECT_EQ(listener.heard, 2);
  // The listener is local while the block lives on in the fixture, so the link is undone before
  // the scope ends.
  listener.Detach(b);
}

TEST_F(TextBlocks, StoredBlockRoundTripsAndSchemaOneHasNoMeasureOption) {
  VtTextBlock *b = block("Title");
  b->SetMeasureOption(3);
  b->SetOrientation(VtTextPlacement::kTurnedLeft);
  int status = -1;
  const vt_test::Bytes bytes = store(b, &status);
  ASSERT_EQ(status, 0);
  VtObject *read = load(bytes, &VtTextBlock::classInfo, &status);
  ASSERT_EQ(status, 0);
  auto *back = static_cast<VtTextBlock *>(read);
  EXPECT_STREQ(back->GetText()->GetText(), "Title");
  EXPECT_EQ(back->GetMeasureOption(), 3);
  EXPECT_EQ(back->GetOrientation(), VtTextPlacement::kTurnedLeft);
  EXPECT_EQ(back->GetTextSize(), b->GetTextSize());
  // This gives up the reference that load returned; back points to the same object and must not be
  // used after it.
  read->Release();

  // The schema 1 form: no measuring option before the VtObject part.
  const vt_test::Bytes schema1 = vt_test::store_inline(medium, [&](VtArchive &a) {
    // Fields are read back in the order they were written, so moving one of these lines would make
    // the later reads take the wrong data.
    b->GetPlacement().Write(a);
    a.WriteInt(0);
    a.WriteObject(nullptr);
    a.WriteObject(&b->GetFont());
    a.WriteInt(0).WriteLong(50);
    b->GetFrame().Write(a);
    a.WriteInt(0);
    a.WriteObject(b->GetText());
    b->GetTextSize().Write(a);
    b->GetTextRect().Write(a);
    // The qualified call writes only the base part; an unqualified one would write the whole block
    // again.
    b->VtObject::Write(a);
  });
  VtRef<VtTextBlock> old;
  old.Adopt(vt_new<VtTextBlock>());
  // A value other than 0 beforehand shows that reading schema 1 resets the option, rather than
  // that a new block starts with 0.
  old->SetMeasureOption(5);
  EXPECT_EQ(vt_test::load_inline(medium, schema1, [&](VtArchive &a) { old->ReadContents(a, 1); }),
            0);
  EXPECT_EQ(old->GetMeasureOption(), 0);
  EXPECT_STREQ(old->GetText()->GetText(), "Title");
}

TEST_F(TextBlocks, TitleRecordOfALiteralIsCutTo254) {
  VtTextBlock *b = block(std::string(300, 'q'));
  b->SetOrientation(VtTextPlacement::kStacked);
  TitleRecord record{};
  b->ToTitleRecord(&record);
  EXPECT_EQ(record.lines.kind, DATAREF_LITERAL);
  ASSERT_NE(record.lines.literal, nullptr);
  ASSERT_NE(record.lines.literal->text, nullptr);
  // The first element of the text holds its length, so 300 letters show up as 254.
  EXPECT_EQ(record.lines.literal->text[0], 254);
  EXPECT_NE(record.lines.literal->font.name, nullptr);
  EXPECT_EQ(record.lines.literal->font.size, 12);
  EXPECT_EQ(record.rotation, 90);
  // Cleared only after the last look at the literal it refers to.
  chart_dataref_clear(&record.lines);

  TitleRecord none{};
  // A mark set beforehand, so that an untouched reference can be told from one that was written.
  none.lines.kind = -5;
  block("")->ToTitleRecord(&none);
  EXPECT_EQ(none.lines.kind, -5);  // no text: the reference is left alone
}

TEST_F(TextBlocks, CopyFromTakesTextPlacementAndFrame) {
  VtTextBlock *source = block("copied");
  source->SetJustification(VtTextPlacement::kLeft);
  VtRef<VtTextBlock> target;
  target.Adopt(vt_new<VtTextBlock>());
  ASSERT_EQ(target->CopyFrom(source), 0);
  EXPECT_STREQ(target->GetText()->GetText(), "copied");
  // The target gets a string object of its own: equal content, different address. Later changes to
  // one block's text therefore do not reach the other.
  EXPECT_NE(target->GetText(), source->GetText());
  EXPECT_EQ(target->GetJustification(), VtTextPlacement::kLeft);
  EXPECT_EQ(target->GetFrame(), source->GetFrame());
  VtBackdrop backdrop;
  // A source of another class is turned down by the returned status.
  EXPECT_EQ(target->CopyFrom(&backdrop), VT_INCOMPATIBLE);
}

}  // namespace
