// The attribute statement on the document-level items of the selection:
// a cell range's pen is the grid line, whose width spreads to every line
// style; the titles give the heading font; the header, footer and page
// frame their own frame styles.
#include <gtest/gtest.h>

#include <string>

#include "foundation/tests/pstr_util.h"
#include "script/run_script.h"
#include "sheet/document.h"
#include "sheet/selection.h"
#include "sheetwin/selection.h"
#include "sheetwin/tests/sheet_command_fixture.h"

namespace {

class DocumentFormatTest : public SheetCommandTest {
 protected:
  // The selection becomes one item of `kind` (no cells).
  void select_kind(int16_t kind) {
    sheetwin_clear_selection(window_);
    SelectionItem item{};
    item.kind = kind;
    ASSERT_EQ(sel_list_add(&tail_->sel.head, &item), 1);
  }
  static int32_t rgb(int32_t word) { return word & 0xffffff; }
};

TEST_F(DocumentFormatTest, ACellRangesPenIsTheGridLineAndItsWidthSpreads) {
  for (LineStyle &style : doc_->line_styles) style.width = 15;
  select({bounds("B2", "C4")});
  ASSERT_EQ(run_script_text("ATTRIBUTE PEN WIDTH 40"), 1);
  for (const LineStyle &style : doc_->line_styles) EXPECT_EQ(style.width, 40);
  EXPECT_EQ(doc_->grid_width, 40);
  // Too wide: held at the limit.
  ASSERT_EQ(run_script_text("ATTRIBUTE PEN WIDTH 99999"), 1);
  EXPECT_EQ(doc_->line_styles[3].width, 32767);
  // A clause the cells take alone leaves the lines.
  for (LineStyle &style : doc_->line_styles) style.width = 15;
  ASSERT_EQ(run_script_text("ATTRIBUTE FILL COLOUR 255"), 1);
  for (const LineStyle &style : doc_->line_styles) EXPECT_EQ(style.width, 15);
}

TEST_F(DocumentFormatTest, TheTitlesGiveTheHeadingFont) {
  select_kind(SEL_ITEM_TITLES);
  ASSERT_EQ(run_script_text("ATTRIBUTE FONT NAME \"Courier\""), 1);
  EXPECT_EQ(from_pstr(doc_->heading_font.name), "Courier");
  ASSERT_EQ(run_script_text("ATTRIBUTE PEN WIDTH 30"), 1);
  EXPECT_EQ(doc_->line_styles[0].width, 30) << "the outline line";
}

TEST_F(DocumentFormatTest, HeaderFooterAndFrameKeepTheirOwnFrames) {
  struct Case {
    int16_t kind;
    FrameStyle *frame;
  } cases[] = {
      {SEL_ITEM_HEADER, &doc_->header_band.frame},
      {SEL_ITEM_FOOTER, &doc_->footer_band.frame},
      {SEL_ITEM_FRAME, &doc_->print_options},
  };
  for (const Case &c : cases) {
    for (const Case &other : cases) *other.frame = FrameStyle{};
    select_kind(c.kind);
    ASSERT_EQ(run_script_text("ATTRIBUTE FILL COLOUR 255"), 1) << c.kind;
    ASSERT_EQ(run_script_text("ATTRIBUTE PEN WIDTH 25"), 1) << c.kind;
    for (const Case &other : cases) {
      const bool same = other.frame == c.frame;
      EXPECT_EQ(rgb(other.frame->words[0]), same ? 255 : 0) << c.kind << " " << other.kind;
      EXPECT_EQ(other.frame->words[6], same ? 25 : 0) << c.kind << " " << other.kind;
    }
  }
}

}  // namespace
