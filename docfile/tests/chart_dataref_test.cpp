// Data references without cells: counts, clearing, deep copies and
// sub-rectangles.
#include "docfile/chart_dataref.h"

#include <gtest/gtest.h>

#include "docfile/tests/variant_fixture.h"
#include "foundation/memory.h"

namespace {

TEST(ChartDataRefs, RowsAndColumnsCountAtMost32767AndNoneWhenReversed) {
  // The count is last - first + 1, held at 32767: -32768..32767 would be 65536 and 0..32767 would
  // be 32768. 5..4 gives 0, as does an unset kind whatever its bounds. Kind 9 shows that other
  // kinds are counted by their bounds too.
  const struct {
    int16_t first, last, kind;
    int32_t count;
  } cases[] = {
      {5, 4, DATAREF_CELLS, 0},   {5, 3, DATAREF_CELLS, 0},
      {-32768, 32767, 6, 32767},  {0, 32767, DATAREF_CELLS, 32767},
      {2, 2, DATAREF_CELLS, 1},   {3, 9, DATAREF_NONE, 0},
      {0, 0, DATAREF_LITERAL, 1}, {4, 6, 9, 3},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.last << " kind " << c.kind);
    const DataRef rows{c.first, c.last, 0, 0, c.kind, nullptr};
    // The same bounds go into the column fields, so the two counting functions are held to one
    // table.
    const DataRef cols{0, 0, c.first, c.last, c.kind, nullptr};
    EXPECT_EQ(chart_dataref_row_count(&rows), c.count);
    EXPECT_EQ(chart_dataref_col_count(&cols), c.count);
  }
  EXPECT_EQ(chart_dataref_row_count(nullptr), 0);
  EXPECT_EQ(chart_dataref_is_set(nullptr), 0);
}

TEST(ChartDataRefs, ClearingKeepsTheBounds) {
  DataRef ref{1, 2, 3, 4, DATAREF_CELLS, nullptr};
  EXPECT_EQ(chart_dataref_is_set(&ref), 1);
  // Clearing unsets the kind and leaves the row and column numbers, so callers must ask
  // chart_dataref_is_set and not look at the bounds. A null reference counts as cleared and also
  // gives 1.
  EXPECT_EQ(chart_dataref_clear(&ref), 1);
  EXPECT_EQ(chart_dataref_is_set(&ref), 0);
  EXPECT_EQ(ref.last_col, 4);
  EXPECT_EQ(chart_dataref_clear(nullptr), 1);
}

TEST(ChartDataRefs, ACopyOwnsItsLiteral) {
  auto *literal = static_cast<LiteralText *>(mem_alloc_zero(sizeof(LiteralText)));
  *literal = LiteralText{variant_test::heap_text("Page &P"),
                         {},
                         HostFont{{1, 2, 3}, 1, 9, 0, 2, variant_test::heap_text("Times")}};
  DataRef source{0, 0, 0, 0, DATAREF_LITERAL, literal};
  DataRef copy{7, 7, 7, 7, DATAREF_CELLS, nullptr};
  ASSERT_EQ(chart_dataref_copy(&source, &copy), 1);
  ASSERT_NE(copy.literal, nullptr);
  EXPECT_NE(copy.literal, source.literal);
  EXPECT_EQ(copy.first_row, 0);
  // The source goes first, so the checks below would read freed memory if the copy shared the
  // literal, its text or its font name.
  chart_dataref_clear(&source);
  EXPECT_EQ(serial_test::pstr_text(copy.literal->text), "Page &P");
  EXPECT_EQ(serial_test::pstr_text(copy.literal->font.name), "Times");
  EXPECT_EQ(copy.literal->font.size, 9);

  // A literal without a text or font name copies without them.
  mem_free_and_null(&copy.literal->text);
  mem_free_and_null(&copy.literal->font.name);
  DataRef again{};
  ASSERT_EQ(chart_dataref_copy(&copy, &again), 1);
  EXPECT_EQ(again.literal->text, nullptr);
  EXPECT_EQ(again.literal->font.name, nullptr);
  chart_dataref_clear(&again);

  EXPECT_EQ(chart_dataref_copy(&copy, nullptr), 0);
  // A null source is a valid way to unset a reference and gives 1, while a null destination gives
  // 0.
  ASSERT_EQ(chart_dataref_copy(nullptr, &copy), 1);
  EXPECT_EQ(copy.kind, DATAREF_NONE) << "a null source leaves the copy unset";
  EXPECT_EQ(copy.literal, nullptr);
}

TEST(ChartDataRefs, ASubRangeIsOffsetFromTheFirstRowAndColumn) {
  const DataRef source{10, 20, 3, 8, DATAREF_CELLS, nullptr};
  DataRef part{};
  // The offsets come as first row, first column, last row, last column, counted from 0 at the
  // source's first cell. Rows 10 + 1 and 10 + 4 give 11..14, columns 3 + 2 and 3 + 5 give 5..8.
  ASSERT_EQ(chart_dataref_sub_range(&source, &part, 1, 2, 4, 5), 1);
  EXPECT_EQ(part.kind, DATAREF_CELLS);
  EXPECT_EQ((std::vector<int>{part.first_row, part.last_row, part.first_col, part.last_col}),
            (std::vector<int>{11, 14, 5, 8}));
  EXPECT_EQ(chart_dataref_sub_range(&source, nullptr, 0, 0, 0, 0), 0);

  // A literal is copied, never shared.
  auto *literal = static_cast<LiteralText *>(mem_alloc_zero(sizeof(LiteralText)));
  literal->text = variant_test::heap_text("x");
  DataRef text{0, 0, 0, 0, DATAREF_LITERAL, literal};
  ASSERT_EQ(chart_dataref_sub_range(&text, &part, 0, 0, 0, 0), 1);
  EXPECT_EQ(part.kind, DATAREF_LITERAL);
  EXPECT_NE(part.literal, literal);
  // Both references are cleared, since each owns a literal of its own.
  chart_dataref_clear(&text);
  chart_dataref_clear(&part);
}

}  // namespace
