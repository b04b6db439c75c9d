// Cell rows through the recording device: which texts are drawn where,
// clipped to which cells, in which colour.
#include <string>
#include <vector>

#include "formula/recalc.h"
#include "foundation/picture_format.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/entry_line.h"
#include "sheetwin/tests/paint_cells_fixture.h"

namespace {

using Clip = std::vector<int64_t>;

class PaintCellsTest : public CellRowTest {};

TEST_F(PaintCellsTest, LeftTextRunsOverEmptyNeighboursUpToTheNextFilledCell) {
  // A right border on A1 goes too: nothing divides the cells a text covers.
  put_text(0, 0, std::string(30, 'a'), 0, 0, 0x02);
  // The text of A1 is 30 * 8 = 240 pixels wide from 43 on, so it would reach 282. D1 begins at
  // 281, and this filled cell forces the clip at 280.
  put_text(0, 3, "x");
  // With the grid off, grid lines cannot put pixels at x = 120, which the last check needs to show
  // that A1's right border is gone.
  doc_->line_styles[LINE_GRID].color.flag = PATTERN_NONE;
  paint(0, 0, 0, 4);
  const auto texts = drawn_texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, std::string(30, 'a'));
  EXPECT_EQ(texts[0].anchor, 43);
  EXPECT_EQ(texts[0].baseline, 35);
  EXPECT_EQ(texts[0].flags, 0x10);
  EXPECT_TRUE(texts[0].clipped);
  EXPECT_EQ(texts[0].clip, (Clip{21, 41, 40, 280}));  // clipped at D1's left edge
  EXPECT_EQ(texts[1].text, "x");
  EXPECT_EQ(texts[1].anchor, 283);
  EXPECT_FALSE(texts[1].clipped);  // fits its cell
  for (const auto &[y, x] : line_pixels()) EXPECT_FALSE(x == 120 && y > 20) << y;
}

TEST_F(PaintCellsTest, RightAlignedTextRunsLeftEvenWhenOnlyTheNeighbourIsPainted) {
  // 17 characters are 136 pixels. Ending at 277 in C1, the text starts at about 141, so it covers
  // part of B1 and does not touch A1.
  put_text(0, 2, std::string(17, 'r'), CELL_ALIGN_RIGHT);
  struct Case {
    int col1, col2;
    Clip clip;
  };
  const Case cases[] = {
      {0, 4, {}},                  // fits B1 and C1 together: no clip
      {1, 1, {21, 121, 39, 200}},  // B1 alone finds C1's text
      {2, 2, {21, 201, 39, 279}},
  };
  for (const Case &c : cases) {
    recorded_calls.clear();
    paint(0, 0, c.col1, c.col2);
    const auto texts = drawn_texts();
    ASSERT_EQ(texts.size(), 1u) << c.col1;
    EXPECT_EQ(texts[0].anchor, 277) << c.col1;
    EXPECT_EQ(texts[0].flags, 0x12) << c.col1;
    EXPECT_EQ(texts[0].clipped, !c.clip.empty()) << c.col1;
    EXPECT_EQ(texts[0].clip, c.clip) << c.col1;
  }
  recorded_calls.clear();
  paint(0, 0, 0, 0);  // the text ends before A1
  EXPECT_TRUE(drawn_texts().empty());
}

TEST_F(PaintCellsTest, TooWideNumbersLoseDecimalsOrTurnToAsterisks) {
  struct Case {
    double value;
    uint16_t format;
    std::string shown;
  };
  // A cell has 75 pixels of room, which is 9 characters of 8. 1234.56789 has 10 characters and
  // loses one decimal; 9.999999999 has 11 and rounds to a 9 character text. Where no decimals may
  // go, each character of the full text becomes an asterisk: 12345678.50 gives 11.
  const Case cases[] = {
      {1234.56789, 0, "1234.5679"},        // rounded, one decimal less
      {0.123456789, 0, "0.1234568"},       //
      {9.999999999, 0, "10.000000"},       // rounding carries
      {1234567890, 0, "**********"},       // an integer cannot shrink
      {12345678.5, 0x12, "***********"},   // nor a fixed format
      {1234567.5, 0x0112, "***********"},  // one for the ")" placeholder
      {12345.5, 0x12, "12345.50"},         // fits as it is
  };
  for (const Case &c : cases) {
    put_number(0, 0, c.value, c.format);
    recorded_calls.clear();
    paint(0, 0, 0, 0);
    const auto texts = drawn_texts();
    ASSERT_EQ(texts.size(), 1u) << c.value;
    EXPECT_EQ(texts[0].text, c.shown) << c.value;
    // Numbers end the cell margin of 2 before the cell's last pixel: 120 - 2.
    EXPECT_EQ(texts[0].anchor, 118) << c.value;
    EXPECT_EQ(texts[0].flags, 0x12) << c.value;
  }
}

TEST_F(PaintCellsTest, PositiveNumbersLeaveRoomForTheNegativesParenthesis) {
  put_number(0, 0, 5, 0x0112);
  put_number(1, 0, -5, 0x0112);
  paint(0, 1, 0, 0);
  const auto texts = drawn_texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "5.00");
  EXPECT_EQ(texts[1].text, "(5.00)");
  // "5.00" ends where the ")" of "(5.00)" begins (8 pixels, less one).
  EXPECT_EQ(texts[0].anchor, 111);
  EXPECT_EQ(texts[1].anchor, 118);
}

TEST_F(PaintCellsTest, NegativeNumbersTakeTheNegativeColourUnlessSelected) {
  // The last argument picks format 1, whose border_color the fixture sets to red; the painter uses
  // that field for negative numbers.
  put_number(0, 0, -5, 0, 0, 1);
  put_number(0, 1, 5, 0, 0, 1);
  put_number(0, 2, -5, 0, 0, 1);
  tail_->sel.head = SelectionItem{};
  tail_->sel.head.kind = SEL_ITEM_CELLS;
  // Row fields stay 0 from the empty item, so the selection is C1 alone. Its number is negative
  // too, which shows that the selection colour wins.
  tail_->sel.head.first_column = tail_->sel.head.last_column = 2;
  paint(0, 0, 0, 2);
  const auto texts = drawn_texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].colour, 0x010000ffu);  // the format's negative colour
  EXPECT_EQ(texts[1].colour, 0x01000000u);
  EXPECT_EQ(texts[2].colour, color_spec_word(paint_selection_text_color()));
}

TEST_F(PaintCellsTest, BackslashRepeatsToTheRoomOfTheCell) {
  put_text(0, 0, "\\-");
  put_text(1, 0, "\\");
  put_text(2, 0, "\\ab");
  paint(0, 2, 0, 1);
  const auto texts = drawn_texts();
  ASSERT_EQ(texts.size(), 2u);            // "\" alone draws nothing
  EXPECT_EQ(texts[0].text, "---------");  // 72 of the 75 pixels of room
  EXPECT_EQ(texts[0].anchor, 43);
  // The pattern is cut at the ninth character, even in the middle of a repeat.
  EXPECT_EQ(texts[1].text, "ababababa");
}

TEST_F(PaintCellsTest, TextOverSelectedCellsTakesTheSelectionColourThere) {
  // 20 characters cover 160 pixels from 43 to 202, so the text just reaches into C1, which starts
  // at 201. This gives three pieces: before, inside and after the selected B1.
  put_text(0, 0, std::string(20, 's'));
  tail_->sel.head = SelectionItem{};
  tail_->sel.head.kind = SEL_ITEM_CELLS;
  tail_->sel.head.first_row = tail_->sel.head.last_row = 0;
  tail_->sel.head.first_column = tail_->sel.head.last_column = 1;
  paint(0, 0, 0, 3);
  const auto texts = drawn_texts();
  ASSERT_EQ(texts.size(), 3u);
  const uint32_t black = 0x01000000, white = color_spec_word(paint_selection_text_color());
  const Clip clips[] = {{21, 41, 39, 120}, {21, 121, 39, 200}, {21, 201, 39, 279}};
  const uint32_t colours[] = {black, white, black};
  // The whole text is drawn three times from the same anchor, and only clip and colour differ, so
  // the letters join without a shift at the cell edges.
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(texts[i].anchor, 43) << i;
    EXPECT_EQ(texts[i].clip, clips[i]) << i;
    EXPECT_EQ(texts[i].colour, colours[i]) << i;
  }
}

TEST_F(PaintCellsTest, RightAlignedTextEndsOnePixelFurtherInThanNumbers) {
  put_text(0, 0, "ab", CELL_ALIGN_RIGHT);
  put_number(1, 0, 5, CELL_ALIGN_RIGHT);
  put_text(2, 0, "ab", CELL_ALIGN_CENTRE);
  put_number(3, 0, 5, CELL_ALIGN_LEFT);
  paint(0, 3, 0, 0);
  const auto texts = drawn_texts();
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0].anchor, 117);
  EXPECT_EQ(texts[1].anchor, 118);
  // The centre lies halfway between the cell's edges, moved right by the margin of 2: 165 / 2 is
  // 82 in whole pixels.
  EXPECT_EQ(texts[2].anchor, (41 + 120 + 4) / 2);
  EXPECT_EQ(texts[2].flags, 0x11);
  EXPECT_EQ(texts[3].anchor, 43);
  EXPECT_EQ(texts[3].flags, 0x10);
}

TEST_F(PaintCellsTest, HiddenValuesShowNothingAndLetTextRunOn) {
  put_text(0, 0, std::string(25, 'h'));
  // Format 0x0800 hides the value, so B1 counts as empty for its neighbour. Were the 7 shown, the
  // text would stop inside A1; here its clip runs to the end of B1.
  put_number(0, 1, 7, 0x0800);
  paint(0, 0, 0, 1);
  const auto texts = drawn_texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].clip, (Clip{21, 41, 39, 200}));
}

TEST_F(PaintCellsTest, OnlyPageFillsMarkGridBandsForRepair) {
  doc_->line_styles[LINE_OUTLINE].color.flag = PATTERN_NONE;
  put_number(0, 0, 1);
  auto vertical_lines = [] {
    int n = 0;
    for (const DeviceCall &call : recorded_calls) n += call.slot == 6 && call.args[4] == 1;
    return n;
  };
  paint(0, 0, 0, 1);
  EXPECT_EQ(vertical_lines(), 0);  // the screen repairs nothing
  recorded_calls.clear();
  // Leaving the continuous layout switches the painter to page fills, which cover the grid band,
  // so the vertical lines have to be drawn again over them.
  tail_->layout.continuous = 0;
  paint(0, 0, 0, 1);
  EXPECT_GT(vertical_lines(), 0);
  tail_->layout.continuous = 1;
}

}  // namespace

namespace {

class PaintFormulaTextTest : public CellRowTest {};

TEST_F(PaintFormulaTextTest, FormulaTextRunsOnOnlyWhileValuesAreShown) {
  // The result is 20 characters, or 160 pixels, enough to cross B1 into C1. The formula text adds
  // the equals sign and two quotes and has 23.
  const std::string formula = "=\"" + std::string(20, 'f') + "\"";
  EntryRequest request{};
  request.range.document = doc_;
  request.range.first_sheet = request.range.last_sheet = 0;
  request.formula = formula.c_str();
  ASSERT_EQ(enter_cell(&request), 1);
  recalc_schedule_pending();  // as the entry line does after an entry
  // The lookup puts the cell's image into the global cell_lookup_state, where the next two checks
  // read it. They make sure that A1 is a formula with a long text result before the painting is
  // judged.
  cell_lookup(doc_, 0, 0, 0);
  ASSERT_TRUE(cell_is_formula(cell_lookup_state.image.state));
  ASSERT_EQ(cell_kind(cell_lookup_state.image.state), CELL_LONG_TEXT);
  paint(0, 0, 0, 2);
  auto texts = drawn_texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, std::string(20, 'f'));
  EXPECT_FALSE(texts[0].clipped);  // runs over B1 and into C1
  // With values off, the painter shows the formula text and treats it like a number: it may not
  // leave its cell, so 23 characters become 23 asterisks at the number anchor.
  tail_->view.view_flags &= static_cast<uint16_t>(~DOC_OPTION_SHOW_VALUES);
  recorded_calls.clear();
  paint(0, 0, 0, 2);
  texts = drawn_texts();
  ASSERT_EQ(texts.size(), 1u);
  // Shown as its formula text it is a value: it stays in A1, too wide.
  EXPECT_EQ(texts[0].text, std::string(formula.size(), '*'));
  EXPECT_EQ(texts[0].anchor, 118);
}

}  // namespace

namespace {

class PaintFitTextTest : public CellRowTest {};

TEST_F(PaintFitTextTest, FillMarksRepeatInTurnUpToTheRoom) {
  paint(0, 0, 0, 0);  // leaves the painter's state on A1
  struct Case {
    std::vector<PictureFillMark> marks;
    int result;
    int placeholder;
    std::string text, filled;
    int32_t width;
  };
  // Each mark holds a character and the position in the text where it is inserted. The room of 75
  // pixels takes 9 characters, so "ab" leaves 7 to fill. Two marks take turns, the first one
  // first: 4 dots before the text and 3 dashes after it. The result is 72 pixels wide.
  const Case cases[] = {
      {{{'.', 1}}, PICTURE_RESULT_FILL, 0, "ab", "a.......b", 72},
      {{{'.', 0}, {'-', 2}}, PICTURE_RESULT_FILL, 0, "ab", "....ab---", 72},
      {{{'.', 1}}, 0, 0, "ab", "ab", 16},  // no fill token met
      {{{'.', 1}}, 0, 1, "ab", "ab", 15},  // the placeholder's pixel
  };
  for (const Case &c : cases) {
    picture_fill_count = static_cast<int16_t>(c.marks.size());
    for (size_t i = 0; i < c.marks.size(); i++) picture_fill_marks[i] = c.marks[i];
    LenString text[PSTR_MAX_LEN + 2];
    to_pstr(c.text, text);
    EXPECT_EQ(paint_fit_text(text, c.result, c.placeholder), c.width) << c.filled;
    EXPECT_EQ(std::string(reinterpret_cast<char *>(text + 1), text[0]), c.filled);
  }
  // The marks are global to the picture formatter, so none may remain for the next test.
  picture_fill_count = 0;
}

}  // namespace

namespace {

class PaintCellFillsTest : public CellRowTest {
 protected:
  struct Fill {
    uint32_t colour;
    Clip rect;
    size_t at;  // index among the recorded calls
  };
  // A fill call carries no colour of its own, so the last one set by slot 5 is kept and attached
  // to each rectangle of slot 31. The call index lets a test compare the order of fills and texts.
  std::vector<Fill> fills() const {
    std::vector<Fill> out;
    uint32_t colour = 0;
    for (size_t i = 0; i < recorded_calls.size(); i++) {
      const DeviceCall &call = recorded_calls[i];
      if (call.slot == 5) colour = static_cast<uint32_t>(call.args[0]);
      if (call.slot == 31)
        out.push_back(Fill{colour, Clip(call.args.begin(), call.args.begin() + 4), i});
    }
    return out;
  }
  size_t first_text() const {
    for (size_t i = 0; i < recorded_calls.size(); i++)
      if (recorded_calls[i].slot == 11) return i;
    return recorded_calls.size();
  }
};

// The pattern colour the fixture gives format 1.
constexpr uint32_t kYellow = 0x0100ffff;

TEST_F(PaintCellFillsTest, CoveredEmptyCellsTakeTheTextCellsFillBeforeTheText) {
  // 25 characters end at pixel 242, inside C1, so C1 is covered only in part and still takes the
  // fill as a whole cell.
  put_text(0, 0, std::string(25, 'y'), 0, 1);
  paint(0, 0, 0, 3);
  const auto all = fills();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].colour, kYellow);
  EXPECT_EQ(all[0].rect, (Clip{21, 41, 39, 279}));  // A1 to C1 in A1's fill
  EXPECT_LT(all[0].at, first_text());
  EXPECT_EQ(all[1].rect, (Clip{21, 281, 39, 359}));  // D1 its own
  EXPECT_NE(all[1].colour, kYellow);
}

TEST_F(PaintCellFillsTest, PageFillsReachOnePixelFurther) {
  put_number(0, 0, 1, 0, 0, 1);
  tail_->layout.continuous = 0;
  paint(0, 0, 0, 0);
  // Put back before the checks, because a failed ASSERT leaves the test at once.
  tail_->layout.continuous = 1;
  const auto all = fills();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].colour, kYellow);
  // On the screen the fill would end at 39 and 119, short of the grid band; on a page it takes in
  // the band at 40 and 120.
  EXPECT_EQ(all[0].rect, (Clip{21, 41, 40, 120}));
}

}  // namespace
