// Text and value blocks linked to cells of a real worksheet: the text
// follows the cell, a value is shown in the first cell's format, and a
// linked title is stored as its cells.
#include <gtest/gtest.h>

#include "vt/base/numbers.h"
#include "vt/base/status.h"
#include "vt/graphics/text_block.h"
#include "vt/graphics/value_block.h"
#include "vt/lib/data_grid.h"
#include "vt/tests/grid_fixture.h"
#include "vt/tests/text_block_driver.h"

namespace vt_test {
namespace {

class LinkedBlockTest : public GridSheetTest {
 protected:
  static std::string text_of(const VtTextBlock &block) {
    return block.GetText() != nullptr ? block.GetText()->GetText() : "(null)";
  }

  FixedTextDriver driver;
};

TEST_F(LinkedBlockTest, TheTextFollowsItsCell) {
  enter(2, 1, "Sales");
  VtDataGrid grid;
  grid.SetSourceRange(GridRangeRecord{2, 2, 1, 1, 0}, doc_);
  VtGridRange range(doc_, 2, 1, 2, 1);
  VtRef<VtTextBlock> block;
  block.Adopt(vt_new<VtTextBlock>());
  // The block keeps the range by address, so the grid and range are declared before it and outlive
  // it.
  block->SetTextLink(&grid, &range, 0);
  EXPECT_EQ(text_of(*block.Get()), "Sales");
  EXPECT_EQ(block->GetFontSize(), doc_->formats[0].font_size) << "the cell's font";
  EXPECT_EQ(block->GetFont().IsManual(), 0);
  ASSERT_EQ(block->Layout(driver), 0);
  // The size is read only after a layout, and kept by value to compare with the next one.
  const VtPoint2i before = block->GetTextSize();

  CountingListener listener;
  listener.Attach(block.Get());
  // Only the cell is touched; the block picks up the new text and tells its listener without a
  // call from here.
  enter(2, 1, "Revenue");
  EXPECT_EQ(text_of(*block.Get()), "Revenue");
  EXPECT_GE(listener.heard, 1);
  ASSERT_EQ(block->Layout(driver), 0);
  // "Revenue" has seven letters against five in "Sales", so the laid-out text must be wider.
  EXPECT_GT(block->GetTextSize().x, before.x);
  listener.Detach(block.Get());

  TitleRecord record{};
  block->ToTitleRecord(&record);
  // The title is stored as a reference to its cells, so no literal text goes with it.
  EXPECT_EQ(record.lines.kind, DATAREF_CELLS);
  EXPECT_EQ(record.lines.first_row, 2);
  EXPECT_EQ(record.lines.last_col, 1);
  EXPECT_EQ(record.lines.literal, nullptr);
}

// The text comes from the block's value, 0.25, and only the format from cell 3,2, so the answer is
// 25% and not the cell's own 50%. The plain 7 in the second cell has no influence.
TEST_F(LinkedBlockTest, AValueShowsInTheFirstCellsFormat) {
  enter(3, 2, "50%");
  enter(4, 2, "7");
  VtDataGrid grid;
  VtGridRange range(doc_, 3, 2, 4, 2);
  VtRef<VtDouble> value;
  value.Adopt(vt_new<VtDouble>(0.25));
  VtRef<VtValueBlock> block;
  block.Adopt(vt_new<VtValueBlock>());
  block->SetTextLink(&grid, &range, 1);
  block->SetValue(value.Get());
  ASSERT_EQ(block->Layout(driver), 0);
  EXPECT_EQ(text_of(*block.Get()), "25%");
  EXPECT_EQ(block->GetTextLink(), &range) << "the link stays";

  VtRef<VtValueBlock> unlinked;
  unlinked.Adopt(vt_new<VtValueBlock>());
  unlinked->SetValue(value.Get());
  ASSERT_EQ(unlinked->Layout(driver), 0);
  EXPECT_EQ(text_of(*unlinked.Get()), "0.25");

  VtTextBlock plain;
  // A plain text block refuses a value block as its source, while another value block accepts it
  // and ends up with the very same value object.
  EXPECT_EQ(plain.CopyFrom(block.Get()), VT_INCOMPATIBLE);
  EXPECT_EQ(unlinked->CopyFrom(block.Get()), VT_OK);
  EXPECT_EQ(unlinked->GetValue(), value.Get());
}

TEST_F(LinkedBlockTest, AStoredValueBlockShowsItsValueAtItsFirstLayout) {
  VtRef<VtDouble> value;
  value.Adopt(vt_new<VtDouble>(1.5));
  VtRef<VtValueBlock> block;
  block.Adopt(vt_new<VtValueBlock>());
  block->SetValue(value.Get());
  int status = -1;
  const Bytes bytes = store(block.Get(), &status);
  ASSERT_EQ(status, 0);
  VtRef<VtValueBlock> back;
  back.Adopt(static_cast<VtValueBlock *>(load(bytes, &VtValueBlock::classInfo, &status)));
  ASSERT_EQ(status, 0);
  ASSERT_NE(back.Get(), nullptr);
  // Reading back restores the value but no text; Layout then makes the text from the value.
  EXPECT_EQ(back->GetText(), nullptr);
  ASSERT_EQ(back->Layout(driver), 0);
  EXPECT_EQ(text_of(*back.Get()), "1.5");
}

}  // namespace
}  // namespace vt_test
