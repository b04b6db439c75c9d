// The model's commands read their arguments through the decoder table
// they are given, so they run below the script layer: the size statement
// driven by stand-in decoders.
#include <gtest/gtest.h>

#include <cstdint>

#include "data/messages.h"
#include "foundation/errors.h"
#include "sheet/arg_readers.h"
#include "sheet/doc_commands.h"
#include "sheet/document.h"
#include "sheet/tests/model_fixture.h"

namespace {

// What the stand-in decoders hand out.
struct Given {
  SheetBounds range;
  int32_t size;
  bool range_fails;
};
Given given;

uint8_t raw_byte(const uint8_t **cursor) { return *(*cursor)++; }
int as_integer(const uint8_t **, int32_t *out) {
  *out = given.size;
  return 1;
}
int as_range(const uint8_t **, SheetBounds *out) {
  if (given.range_fails) return 0;
  *out = given.range;
  return 1;
}

const SheetArgReaders kStandIns = {raw_byte, nullptr,  as_integer, nullptr,
                                   nullptr,  as_range, nullptr,    nullptr};

// Column axis (1), sizes from a range argument (2).
constexpr uint8_t kColumnsFromRange[] = {1, 2};

class CommandReadersTest : public BuiltCommandsTest {
 protected:
  void SetUp() override {
    pending_error = PendingError{};
    ASSERT_EQ(new_test_document("Sizes", 1, &doc_), 1);
    current_document = doc_;
    given = Given{SheetBounds{0, 0, 3, 2}, 500, false};
  }
  void TearDown() override {
    current_document = nullptr;
    doc_free(doc_, 1);
  }
  // The width the column list gives `column`.
  int32_t width_of(int column) const {
    for (int i = 0; i < doc_->column_width_count; i++)
      if (doc_->column_widths[i].last >= column) return doc_->column_widths[i].size;
    return -1;
  }
  WorksheetDocument *doc_ = nullptr;
  DocumentStateGuard state_;
};

TEST_F(CommandReadersTest, SizesTheColumnsTheGivenDecodersRead) {
  const int32_t before = width_of(1);
  ASSERT_EQ(sheet_set_sizes_command_with(kColumnsFromRange, &kStandIns), 1);
  // The range's columns are put in order; the ones beside keep theirs.
  EXPECT_EQ(width_of(2), 500);
  EXPECT_EQ(width_of(3), 500);
  EXPECT_EQ(width_of(1), before);
  EXPECT_NE(width_of(4), 500);
}

TEST_F(CommandReadersTest, AnArgumentNotReadChangesNothing) {
  given.range_fails = true;
  const int16_t runs = doc_->column_width_count;
  const int32_t width = width_of(2);
  EXPECT_EQ(sheet_set_sizes_command_with(kColumnsFromRange, &kStandIns), 0);
  EXPECT_EQ(doc_->column_width_count, runs);
  EXPECT_EQ(width_of(2), width);
}

}  // namespace
