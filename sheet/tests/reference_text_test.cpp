/*
 * Checks the writing of cell and range references as text, the quoting of sheet names, and that
 * the parser reads the written text back unchanged. The fixture builds a small document by hand
 * and makes it current, because the writers look up sheet names, tab positions and the default
 * style there. Each test passes its own 257-byte buffer, enough for a length byte, 255 characters
 * and a closing zero, and text_of turns the result into a string for comparison.
 */
#include "sheet/reference_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/memory.h"
#include "sheet/document.h"
#include "sheet/reference.h"

namespace {

std::string text_of(const LenString *s) {
  return std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

// A document with the sheets "Sheet1", "My Sheet" and "It's", current.
class ReferenceTextTest : public ::testing::Test {
 protected:
  // Saves the globals before replacing them, so TearDown can put them back. The two sheet tables
  // must agree: sheet_index maps id i to its name and tab position, and sheets maps a tab back to
  // its id. Here ids equal positions, so sheet 2 without a name prints as S3.
  void SetUp() override {
    saved_document_ = current_document;
    saved_sheet_ = current_sheet;
    doc_.name = pstr_dup(c_to_pstr("Book", nullptr));
    doc_.reference_style = REF_STYLE_A1;
    const char *names[] = {"Sheet1", "My Sheet", "It's"};
    doc_.sheet_index = static_cast<SheetIndexEntry *>(mem_alloc_zero(3 * sizeof(SheetIndexEntry)));
    doc_.sheets = static_cast<SheetRecord *>(mem_alloc_zero(3 * sizeof(SheetRecord)));
    for (int i = 0; i < 3; i++) {
      doc_.sheet_index[i].name = pstr_dup(c_to_pstr(names[i], nullptr));
      doc_.sheet_index[i].position = static_cast<int16_t>(i);
      doc_.sheets[i].sheet_id = static_cast<int16_t>(i);
    }
    doc_.sheet_index_count = doc_.sheet_count = 3;
    current_document = &doc_;
    current_sheet = 0;
  }
  void TearDown() override {
    // The document is a member of the fixture, so 0 is passed here, where fixtures holding a
    // pointer from new_test_document pass 1.
    doc_free(&doc_, 0);
    current_document = saved_document_;
    current_sheet = saved_sheet_;
  }

  WorksheetDocument doc_{};
  WorksheetDocument *saved_document_ = nullptr;
  int16_t saved_sheet_ = 0;
};

TEST_F(ReferenceTextTest, CellsInBothStyles) {
  // A single cell uses only the first end's flags. Row 9, column 25 with REF_FIRST_ROW_ABS gives
  // Z$10, or $R10C26, where the $ stands before the row part.
  struct Case {
    int sheet, row, column;
    unsigned flags;
    const char *a1, *r1c1;
  } cases[] = {
      {REF_TEXT_NO_SHEET, 0, 0, 0, "A1", "R1C1"},
      {REF_TEXT_NO_SHEET, 9, 25, REF_FIRST_ROW_ABS, "Z$10", "$R10C26"},
      {REF_TEXT_NO_SHEET, 0, 26, REF_FIRST_COL_ABS, "$AA1", "R1$C27"},
      {REF_TEXT_NO_SHEET, 0, 701, 0, "ZZ1", "R1C702"},
      {REF_TEXT_NO_SHEET, 0, 702, 0, "AAA1", "R1C703"},
      {REF_TEXT_NO_SHEET, 0x7fff, 0x7fff, 3, "$AVLH$32768", "$R32768$C32768"},
      {0, 1, 1, REF_FIRST_SHEET_NAMED | REF_FIRST_SHEET_ABS, "Sheet1!B2", "Sheet1!R2C2"},
      {1, 1, 1, REF_FIRST_SHEET_NAMED, "'My Sheet'!B2", "'My Sheet'!R2C2"},
      {2, 1, 1, REF_FIRST_SHEET_NAMED, "'It''s'!B2", "'It''s'!R2C2"},
      {2, 1, 1, 0, "S3B2", "S3R2C2"},
      {2, 1, 1, REF_FIRST_SHEET_ABS, "$S3B2", "$S3R2C2"},
  };
  for (const Case &c : cases) {
    LenString out[257];
    EXPECT_EQ(cell_ref_text(out, c.sheet, c.row, c.column, c.flags, REF_STYLE_A1),
              static_cast<int>(std::string(c.a1).size()));
    EXPECT_EQ(text_of(out), c.a1);
    cell_ref_text(out, c.sheet, c.row, c.column, c.flags, REF_STYLE_R1C1);
    EXPECT_EQ(text_of(out), c.r1c1);
  }
}

TEST_F(ReferenceTextTest, RangesWriteAnEqualLastSheetOnce) {
  LenString out[257];
  range_ref_text(out, REF_TEXT_NO_SHEET, REF_TEXT_NO_SHEET, 0, 9, 0, 1, 0x05, REF_STYLE_A1);
  EXPECT_EQ(text_of(out), "A$1..B$10");
  range_ref_text(out, 1, 1, 0, 1, 0, 1, 0xA0, REF_STYLE_A1);
  EXPECT_EQ(text_of(out), "'My Sheet'!A1..B2");
  range_ref_text(out, 0, 2, 0, 1, 0, 1, 0xF0, REF_STYLE_R1C1);
  EXPECT_EQ(text_of(out), "Sheet1!R1C1..'It''s'!R2C2");
  // The last end has no name, and 0x60 marks only the first as named, so position 4 is written as
  // S5, with a $ from 0x40.
  range_ref_text_named(out, c_to_pstr("Gone", nullptr), nullptr, 0, 4, 0, 0, 0, 0, 0x60,
                       REF_STYLE_A1);
  EXPECT_EQ(text_of(out), "Gone!A1..$S5A1");
  // The document style applies by default.
  doc_.reference_style = REF_STYLE_R1C1;
  range_ref_text(out, REF_TEXT_NO_SHEET, REF_TEXT_NO_SHEET, 0, 1, 0, 1, 0, REF_TEXT_DOCUMENT_STYLE);
  EXPECT_EQ(text_of(out), "R1C1..R2C2");
}

TEST_F(ReferenceTextTest, RefusesWhatCannotBeWritten) {
  LenString out[257];
  EXPECT_EQ(cell_ref_text(out, REF_TEXT_NO_SHEET, -1, 0, 0, REF_STYLE_A1), -1);
  // A refusal also leaves an empty text, so the buffer can still be read by its length byte.
  EXPECT_EQ(out[0], 0);
  // The highest index is 0x7fff, so 0x8000 is the first column refused; it is not wrapped round to
  // column A.
  EXPECT_EQ(cell_ref_text(out, REF_TEXT_NO_SHEET, 0, 0x8000, 0, REF_STYLE_A1), -1);
  EXPECT_EQ(cell_ref_text(out, 7, 0, 0, REF_FIRST_SHEET_NAMED, REF_STYLE_A1), -1);  // no such sheet
  EXPECT_EQ(cell_ref_text(out, -1, 0, 0, 0, REF_STYLE_A1), -1);                     // no position
  LenString long_name[257];
  long_name[0] = 200;
  for (int i = 1; i <= 200; i++) long_name[i] = '\'';
  EXPECT_EQ(ref_to_text(out, long_name, 0, 0, 0, REF_FIRST_SHEET_NAMED, REF_STYLE_A1), -1);
}

TEST_F(ReferenceTextTest, QuotingDecision) {
  // The plain names here use letters, digits, single dots and underscores. A leading digit, a
  // double dot, a space, an apostrophe, a hyphen or an empty name calls for quotes.
  struct Case {
    const char *name;
    bool plain;
  } cases[] = {
      {"Sheet1", true}, {"a.b_c", true}, {"My Sheet", false}, {"1st", false},
      {"a..b", false},  {"It's", false}, {"a-b", false},      {"", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ref_name_is_plain(c_to_pstr(c.name, nullptr)), c.plain) << c.name;
  char out[ref_quoted_size(4)];
  // Each of the two apostrophes is doubled and a pair is put around the whole, so 4 characters
  // become 8. The returned length bounds the string.
  EXPECT_EQ(std::string(out, ref_quote_text(out, "''ab", 4)), "'''''ab'");
}

// Every text written reads back through the reference parser as the same
// reference.
TEST_F(ReferenceTextTest, TextParsesBackToTheSameReference) {
  struct Case {
    int sheet1, sheet2, row1, row2, column1, column2;
    unsigned flags;
  } cases[] = {
      {REF_TEXT_NO_SHEET, REF_TEXT_NO_SHEET, 4, 4, 2, 2, 0x03},
      {REF_TEXT_NO_SHEET, REF_TEXT_NO_SHEET, 0, 99, 3, 30, 0x09},
      {1, 1, 0, 5, 0, 5, 0x30 | 0xC0},
      {2, 2, 7, 8, 1, 1, 0x30 | 0xC0 | 0x0F},
      {1, 2, 0, 5, 0, 5, 0x30 | 0xC0},
  };
  for (int style : {REF_STYLE_A1, REF_STYLE_R1C1}) {
    for (const Case &c : cases) {
      LenString out[257];
      ASSERT_GT(range_ref_text(out, c.sheet1, c.sheet2, c.row1, c.row2, c.column1, c.column2,
                               c.flags, style),
                0);
      // The parser takes zero-terminated text, not a length byte, so the end is marked here and
      // the pointer skips the first byte.
      out[out[0] + 1] = 0;
      RefSpec spec;
      ASSERT_EQ(parse_reference_text(&spec, reinterpret_cast<char *>(out + 1), 0), 1)
          << text_of(out);
      EXPECT_EQ(spec.range.first_row, c.row1) << text_of(out);
      EXPECT_EQ(spec.range.last_row, c.row2) << text_of(out);
      EXPECT_EQ(spec.range.first_column, c.column1) << text_of(out);
      EXPECT_EQ(spec.range.last_column, c.column2) << text_of(out);
      EXPECT_EQ(ref_flags & 0x0F, c.flags & 0x0F) << text_of(out);
      // Text without a sheet part says nothing that could give REF_TEXT_NO_SHEET back, so sheets
      // are compared only where one was written.
      if (c.sheet1 != REF_TEXT_NO_SHEET) {
        EXPECT_EQ(spec.range.first_sheet, c.sheet1) << text_of(out);
        EXPECT_EQ(spec.range.last_sheet, c.sheet2) << text_of(out);
      }
    }
  }
}

}  // namespace
