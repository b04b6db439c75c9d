// Laying a topic out into lines, on a device whose characters have known
// widths (120 twips, the blank 60; lines 260 high with an ascent of 180):
// word wrap, list indents, table columns, runs and anchors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/port.h"
#include "help/help_impl.h"
#include "help/help_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"
#include "testsupport/fixed_metric_device.h"

namespace {

// The expected positions and widths below are worked out from these two, so they must match the
// device's metrics.
constexpr int32_t CHAR = 120, BLANK = 60;

HelpRun run(int start, int length, uint8_t style = 0, bool anchor = false) {
  const uint8_t c = anchor ? 255 : 0;
  return HelpRun{{c, c, c, HELP_COLOUR_KIND}, 10, 0, style, int16_t(start), int16_t(length)};
}

// A topic text of its own: the bytes and the runs over them.
struct Text {
  std::string bytes;
  std::vector<HelpRun> runs;
  // The view points into `bytes` and `runs` without owning them: the Text must outlive it, and
  // changing either member can leave it dangling.
  HelpTopicText view() {
    return HelpTopicText{reinterpret_cast<uint8_t *>(bytes.data()), int32_t(bytes.size()),
                         runs.data(), int32_t(runs.size())};
  }
};

// A body of the given paragraphs, as the compiler ends them, one run
// over it all unless runs are given.
Text body(const std::string &paragraphs, std::vector<HelpRun> runs = {}) {
  // Two bytes come before the first paragraph, so its text starts at offset 2, which the tests add
  // when they place runs. The zero bytes are built as one-character strings because a zero inside
  // a literal would end it. For para("only") the whole is 2 + 6 + 3 = 11 bytes.
  Text t{" " + std::string(1, '\0') + paragraphs + " " + std::string(1, '\0') + "\x7F", runs};
  if (t.runs.empty()) t.runs.push_back(run(0, int(t.bytes.size())));
  return t;
}

std::string para(const std::string &text) { return text + " " + std::string(1, '\0'); }

class HelpLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_port_ = current_port;
    current_port = nullptr;  // measured in twips
    window_.kind = WINDOW_KIND_HELP;
    // help_layout is given the window alone and finds the help data through `tail`, so both links
    // must be set before the first layout.
    window_.tail = &help_;
    help_.window = &window_;
    help_.topic = 0;
    title_ = Text{std::string("T ") + '\0' + "\x7F", {run(0, 4)}};
    help_.title = title_.view();
    set_width(20 * CHAR);
  }
  void TearDown() override {
    // The title and body point into title_ and body_, which own the bytes, so the views are only
    // emptied here and not freed.
    help_free_lines(&help_);
    help_.title = help_.body = HelpTopicText{};
    current_port = saved_port_;
  }
  // The text width W; the content is 20 pixels wider.
  void set_width(int32_t w) { window_.port.view_width = w + 20; }
  // The text is copied into body_ first, so the views and segments stay valid whatever the test
  // does with its own Text. `anchor` is a byte offset in the body, or -1 for none.
  void lay(Text &t, int32_t anchor = -1) {
    body_ = t;
    help_.body = body_.view();
    ASSERT_EQ(help_layout(&window_, anchor), 1);
  }
  // The body's lines (after the title's).
  std::vector<const HelpLine *> body_lines() const {
    // The pointers lead into help_.lines and hold only until the lines are freed or laid out
    // again.
    std::vector<const HelpLine *> out;
    for (int32_t n = 0; n < help_.line_count; n++)
      if (help_.lines[n].part == HELP_PART_BODY) out.push_back(&help_.lines[n]);
    return out;
  }
  std::string text_of(const HelpSegment &s) const {
    return std::string(reinterpret_cast<const char *>(s.text), s.length);
  }
  std::string line_text(const HelpLine *l) const {
    std::string out;
    for (int i = 0; i < l->segment_count; i++) out += text_of(l->segments[i]);
    return out;
  }
  // The first body line whose text begins with `start`.
  const HelpLine *line_starting(const std::string &start) const {
    // rfind from position 0 can match only at the start, which makes it a prefix test. The result
    // lies in the array of lines, so adding 1 to it gives the line laid out next.
    for (const HelpLine *l : body_lines())
      if (line_text(l).rfind(start, 0) == 0) return l;
    return nullptr;
  }
  // Looks through the title's lines too, and within one segment at a time: text split over two
  // segments is not found.
  const HelpSegment *segment_with(const std::string &text) const {
    for (int32_t n = 0; n < help_.line_count; n++)
      for (int i = 0; i < help_.lines[n].segment_count; i++)
        if (text_of(help_.lines[n].segments[i]).find(text) != std::string::npos)
          return &help_.lines[n].segments[i];
    return nullptr;
  }

  FixedMetricDevice device_;
  Port *saved_port_ = nullptr;
  WindowRecord window_{};
  HelpWindow help_{};
  Text title_, body_;
};

TEST_F(HelpLayoutTest, AWordWiderThanTheLineStaysWholeOnALineOfItsOwn) {
  // The line has room for 1200 twips and the long word needs 30 * 120 = 3600.
  set_width(10 * CHAR);
  Text t = body(para("ab " + std::string(30, 'w') + " cd"));
  lay(t);
  const HelpLine *wide = line_starting("www");
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(line_text(wide), std::string(30, 'w') + " ");
  EXPECT_NE(line_starting("ab"), nullptr);
  EXPECT_NE(line_starting("cd"), nullptr);
}

TEST_F(HelpLayoutTest, TwoSpacesAreOneBreakPointAndBothAreKept) {
  // "aaa  " is 3 * 120 + 2 * 60: it fits where "aaa  bbb" does not.
  set_width(3 * CHAR + 2 * BLANK + 2 * CHAR);
  // The width is 360 + 120 + 240 = 720. "aaa  " takes 480, but "aaa  bbb" would take 840.
  Text t = body(para("aaa  bbb ccc"));
  lay(t);
  const HelpLine *first = line_starting("aaa");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(line_text(first), "aaa  ");
  EXPECT_NE(line_starting("bbb"), nullptr);
}

TEST_F(HelpLayoutTest, ListItemsHangAndTheNextParagraphStartsAtTheMargin) {
  set_width(8 * CHAR);
  const std::string words = "one two three four five six seven";
  // The codes stand in literals of their own because B is a hex digit and would be read as part of
  // \x1B.
  Text t = body(para("\x1B"
                     "BUL\xB7\t" +
                     words) +
                para("\x1B"
                     "NUM12. " +
                     words) +
                para("plain text after the lists"));
  lay(t);
  const HelpLine *bullet = line_starting("\xB7");
  ASSERT_NE(bullet, nullptr);
  ASSERT_GE(bullet->segment_count, 2);
  // The bullet is a segment by itself; the tab after it shows up only as the indent of the next
  // segment.
  EXPECT_EQ(bullet->segments[0].length, 1);
  EXPECT_EQ(bullet->segments[0].font.size, HELP_BULLET_SIZE);
  EXPECT_EQ(bullet->segments[1].x, HELP_BULLET_INDENT);
  EXPECT_EQ(text_of(bullet->segments[1]).rfind("one", 0), 0u);
  // A second line is certain: the words take 27 * 120 + 6 * 60 = 3600 twips and the width is 960.
  const HelpLine *bullet_more = bullet + 1;
  EXPECT_EQ(bullet_more->segments[0].x, HELP_BULLET_INDENT);
  const HelpLine *number = line_starting("12. ");
  ASSERT_NE(number, nullptr);
  // The number is ordinary text at the margin; only the lines after it are indented.
  EXPECT_EQ(number->segments[0].x, 0);
  EXPECT_EQ((number + 1)->segments[0].x, HELP_NUMBER_INDENT);
  const HelpLine *plain = line_starting("plain");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->segments[0].x, 0);
}

TEST_F(HelpLayoutTest, TableColumnsFollowTheirCodes) {
  const int32_t w = 40 * CHAR;
  // Columns have a gap of 10 before and between them, and divisions round down. With w = 4800, 2EQ
  // puts the second column at 10 + 2395 + 10 = 2415 and 2WN at 10 + 3193 + 10 = 3213. 2NN centres
  // two columns of 798: they start at 1607 and 2415.
  const struct {
    const char *code;
    int columns;
    int32_t x0, x1;
  } cases[] = {
      {"2EQ", 2, 10, 10 + (w - 10) / 2 + 10},
      {"FOR", 2, 10, 10 + (w - 10) / 2 + 10},
      {"2WN", 2, 10, 10 + 2 * (w - 10) / 3 + 10},
      {"2NW", 2, 10, 10 + (w - 10) / 3 + 10},
      {"2NN", 2, 10 + ((w - 10) - 2 * ((w - 10) / 6)) / 2,
       10 + ((w - 10) - 2 * ((w - 10) / 6)) / 2 + (w - 10) / 6 + 10},
      {"3EQ", 3, 10, 10 + (w - 20) / 3 + 10},
      {"4EQ", 4, 10, 10 + (w - 30) / 4 + 10},
  };
  set_width(w);
  for (const auto &c : cases) {
    std::string row;
    // Every cell, the first included, opens with a tab: two columns give "\tc0\tc1".
    for (int k = 0; k < c.columns; k++) row += "\tc" + std::to_string(k);
    Text t = body(std::string("\x1B") + c.code + para(row) + para("after"));
    lay(t);
    const HelpSegment *first = segment_with("c0");
    const HelpSegment *second = segment_with("c1");
    ASSERT_NE(first, nullptr) << c.code;
    ASSERT_NE(second, nullptr) << c.code;
    EXPECT_EQ(first->x, c.x0) << c.code;
    EXPECT_EQ(second->x, c.x1) << c.code;
    EXPECT_EQ(second->column, 1) << c.code;
    const HelpLine *after = line_starting("after");
    ASSERT_NE(after, nullptr) << c.code;
    // The column layout ends with its paragraph.
    EXPECT_EQ(after->columns, 1) << c.code;
    // The next round replaces body_, which these segments point into.
    help_free_lines(&help_);
  }
}

TEST_F(HelpLayoutTest, ABoldWordStaysInItsTableCell) {
  set_width(40 * CHAR);
  const std::string cells =
      "\x1B"
      "2EQ\tone bold two\tthree";
  Text t = body(para(cells));
  // "bold" is at 9 in `cells`, after the escape, the code, a tab and "one ", so it is at 2 + 9 =
  // 11 in the body. The explicit length keeps the zero byte in the count.
  const int bold = int(std::string(" \0", 2).size() + cells.find("bold"));
  t.runs = {run(0, bold), run(bold, 4, HELP_STYLE_BOLD),
            run(bold + 4, int(t.bytes.size()) - bold - 4)};
  lay(t);
  const HelpSegment *segment = segment_with("bold");
  ASSERT_NE(segment, nullptr);
  EXPECT_EQ(segment->font.style, HELP_STYLE_BOLD);
  EXPECT_EQ(segment->column, 0);
  // x is the left edge of the cell, not the place where "one " ended, even for a segment in the
  // middle of the line.
  EXPECT_EQ(segment->x, 10);
  const HelpSegment *after = segment_with(" two");
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->column, 0);
}

TEST_F(HelpLayoutTest, TheByteAfterABoldSpanBelongsToNoSegment) {
  // "see bold ." where the blank after "bold" lies between two runs.
  Text t = body(para("see bold ."));
  const int at = 2 + 4;
  // The bold run covers 6 to 9 and the next starts at 11, so byte 10, the blank, is in neither and
  // drops out of the line.
  t.runs = {run(0, at), run(at, 4, HELP_STYLE_BOLD), run(at + 5, int(t.bytes.size()) - at - 5)};
  lay(t);
  const HelpLine *line = line_starting("see");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line_text(line), "see bold. ");
  const HelpSegment *bold = segment_with("bold");
  EXPECT_EQ(text_of(*bold), "bold");
}

TEST_F(HelpLayoutTest, OnlyTheReferencedAnchorKeepsItsWhite) {
  Text t = body(para("first anchor") + para("second anchor"));
  // The first paragraph takes 14 bytes after the opening two, so `second` is 16. That offset,
  // where the second anchor's run starts, is what the layout is given.
  const int first = 2, second = int(t.bytes.find("second"));
  // An anchor's run takes in the blank after its word.
  t.runs = {run(0, first), run(first, 6, 0, true), run(first + 6, second - first - 6),
            run(second, 7, 0, true), run(second + 7, int(t.bytes.size()) - second - 7)};
  lay(t, second);
  const HelpSegment *a = segment_with("first");
  const HelpSegment *b = segment_with("second");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(help_is_anchor_colour(a->font.colour));
  EXPECT_TRUE(help_is_anchor_colour(b->font.colour));
  ASSERT_GE(help_.anchor_line, 0);
  // anchor_line indexes all the lines, the title's included, not just the body's.
  EXPECT_EQ(line_text(&help_.lines[help_.anchor_line]).rfind("second", 0), 0u);
}

TEST_F(HelpLayoutTest, ACommentParagraphShowsItsText) {
  Text t = body(para("\x1B"
                     "COMa remark") +
                para("next"));
  lay(t);
  const HelpLine *line = line_starting("a remark");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->segments[0].x, 0);
}

TEST_F(HelpLayoutTest, ARelayoutKeepsTheSameTextAtTheTop) {
  set_width(12 * CHAR);
  std::string words;
  for (int i = 0; i < 60; i++) words += "w" + std::to_string(i) + " ";
  Text t = body(para(words));
  lay(t);
  ASSERT_GT(help_.line_count, 6);
  help_.first_line = 5;
  // Line numbers change with the width, so the place is remembered as a pointer into the body. The
  // second layout works on the same buffer, which keeps the two pointers comparable.
  const uint8_t *top = help_.lines[5].segments[0].text;
  set_width(7 * CHAR);
  ASSERT_EQ(help_layout(&window_, -1), 1);
  const HelpLine &now = help_.lines[help_.first_line];
  // The new top line is the first that starts at or after the old one: the line before it starts
  // earlier.
  EXPECT_GE(now.segments[0].text, top);
  EXPECT_LT(help_.lines[help_.first_line - 1].segments[0].text, top);
}

TEST_F(HelpLayoutTest, ALongStretchIsSplitIntoSegmentsOf255Bytes) {
  set_width(1000 * CHAR);
  Text t = body(para(std::string(600, 'x')));
  lay(t);
  const HelpLine *line = line_starting("xxx");
  ASSERT_NE(line, nullptr);
  // The blank after the word counts too: 601 bytes make segments of 255, 255 and 91. At 120 twips
  // each, the 600 letters fit the width, so the split is not a wrap.
  ASSERT_EQ(line->segment_count, 3);
  EXPECT_EQ(line->segments[0].length, 255);
  EXPECT_EQ(line->segments[1].x, 0);
  EXPECT_EQ(line_text(line), std::string(600, 'x') + " ");
}

TEST_F(HelpLayoutTest, TheClosingBlankParagraphIsDropped) {
  Text t = body(para("only"));
  lay(t);
  const auto lines = body_lines();
  ASSERT_FALSE(lines.empty());
  // body() closes every text with a blank paragraph of its own, which would otherwise be the last
  // line here.
  EXPECT_EQ(line_text(lines.back()), "only ");
}

}  // namespace
