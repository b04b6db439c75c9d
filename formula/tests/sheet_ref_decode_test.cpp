/*
 * Checks how sheet references in formula bytes are turned into sheet positions, for a single sheet
 * and for a span with two ends. The tests hand the decoder a cursor into hand-written bytes and
 * look at the returned bits or mode byte, the sheets found, and the cursor, which must end right
 * after the reference so that decoding can go on from there. Both tests make the fixture's
 * document with its four sheets the current one before they decode.
 */
#include "formula/sheet_ref_decode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/bytecode.h"
#include "formula/tests/formula_document_fixture.h"

namespace {

// The test document's sheets: "Sheet1", "Sheet2", "My Sheet", "It's" at
// positions 0 to 3, ids equal to positions.
class SheetSpecifierTest : public FormulaDocumentTest {};

TEST_F(SheetSpecifierTest, DecodesEachKind) {
  struct Case {
    const char *what;
    std::vector<uint8_t> sheet_bytes;
    // The sheet an offset counts from, and whether a count past either end goes round: from sheet
    // 3 an offset of 1 gives -1 without wrapping and 0 with it.
    int current_sheet, wrap;
    int sheet, bits;
  } cases[] = {
      {"by name, case ignored",
       {SHEET_SPEC_NAME, 6, 's', 'h', 'e', 'e', 't', '2'},
       0,
       0,
       1,
       SHEET_SPEC_BITS_NAME},
      {"by a name that is gone", {SHEET_SPEC_NAME, 1, 'x'}, 0, 0, -1, SHEET_SPEC_BITS_NAME},
      {"by position", {SHEET_SPEC_POSITION, 2, 0}, 0, 0, 2, SHEET_SPEC_BITS_POSITION},
      {"by a position beyond the sheets",
       {SHEET_SPEC_POSITION, 4, 0},
       0,
       0,
       -1,
       SHEET_SPEC_BITS_POSITION},
      {"by offset", {SHEET_SPEC_OFFSET, 1, 0}, 1, 0, 2, SHEET_SPEC_BITS_OFFSET},
      {"past the last sheet without wrapping",
       {SHEET_SPEC_OFFSET, 1, 0},
       3,
       0,
       -1,
       SHEET_SPEC_BITS_OFFSET},
      {"past the last sheet, wrapped to the first",
       {SHEET_SPEC_OFFSET, 1, 0},
       3,
       1,
       0,
       SHEET_SPEC_BITS_OFFSET},
      {"before the first sheet, wrapped to the last",
       {SHEET_SPEC_OFFSET, 0xFF, 0xFF},
       0,
       1,
       3,
       SHEET_SPEC_BITS_OFFSET},
      {"by index", {SHEET_SPEC_INDEX, 3, 0}, 0, 0, 3, SHEET_SPEC_BITS_INDEX},
      {"by an index that is free", {SHEET_SPEC_INDEX, 9, 0}, 0, 0, -1, SHEET_SPEC_BITS_INDEX},
  };
  current_document = &book_;
  for (const Case &c : cases) {
    const uint8_t *cursor = c.sheet_bytes.data();
    // No case expects this value, so a result the decoder failed to write is told apart from -1,
    // the result for no such sheet.
    int sheet = -7;
    EXPECT_EQ(formula_read_sheet_ref(&book_, &cursor, &sheet, c.current_sheet, c.wrap), c.bits)
        << c.what;
    EXPECT_EQ(sheet, c.sheet) << c.what;
    // The bytes are consumed in full even when the sheet is gone; otherwise the next read would
    // start inside the reference.
    EXPECT_EQ(cursor, c.sheet_bytes.data() + c.sheet_bytes.size()) << c.what;
    cursor = c.sheet_bytes.data();
    formula_read_sheet_ref(nullptr, &cursor, &sheet, c.current_sheet, c.wrap);
    EXPECT_EQ(sheet, -1) << c.what << ": without a document";
  }
}

TEST_F(SheetSpecifierTest, SpanTextGivesPositionsAndNames) {
  current_document = &book_;
  // First end an offset of -1 from sheet 0 (wrapped to the last sheet),
  // last end a name.
  std::vector<uint8_t> span = {
      SHEET_MODE_OFFSET | (SHEET_MODE_NAME << 6), 0xFF, 0xFF, 6, 'S', 'h', 'e', 'e', 't', '2'};
  const uint8_t *cursor = span.data();
  LenString first[257], last[257];
  int first_position, last_position;
  EXPECT_EQ(formula_read_sheet_span_text(&book_, &cursor, first, last, &first_position,
                                         &last_position, 0),
            span[0]);
  EXPECT_EQ(cursor, span.data() + span.size());
  // 0xFFFF is -1 in sixteen bits: one before sheet 0, wrapped to position 3, which is It's.
  EXPECT_EQ(std::string(reinterpret_cast<char *>(first + 1), first[0]), "It's");
  EXPECT_EQ(first_position, 3);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(last + 1), last[0]), "Sheet2");
  EXPECT_EQ(last_position, 1);

  // Modes 1 and 3 naming no sheet: no name; a position stays as written
  // (it lists as typed), an index gives none.
  span = {SHEET_MODE_POSITION << 4 | SHEET_MODE_INDEX << 6, 9, 0, 9, 0};
  // In this mode byte the first end's mode stands in bits 4 and 5 and the last end's in bits 6 and
  // 7.
  cursor = span.data();
  formula_read_sheet_span_text(&book_, &cursor, first, last, &first_position, &last_position, 0);
  EXPECT_EQ(first_position, 9);
  EXPECT_EQ(first[0], 0);
  EXPECT_EQ(last_position, -1);
  EXPECT_EQ(last[0], 0);
}

}  // namespace
