// Cell text: every kind of cell as the user sees or types it, formulas as
// text or as values; the text export of ranges with its quoting,
// separators and stops; the number-format list; the pair table.
#include "sheet/cell_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/messages.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/picture.h"
#include "sheet/format_table.h"
#include "sheet/tests/sheet_cells_fixture.h"

namespace {

// Each test stores cells in the fixture's document and compares the strings that come back.
// cell_text looks a cell up and converts it, while export_range runs range_write_text with the
// static writer, which appends every piece it accepts to exported and refuses once writes_left has
// run down to 0. The writer is a plain function with no test object to reach, so both variables
// are static and SetUp resets them before each test. export_text is for exports that must
// complete; the tests of stops call export_range and read exported themselves.
class CellTextTest : public SheetCellsTest {
 protected:
  void SetUp() override {
    SheetCellsTest::SetUp();
    exported.clear();
    writes_left = -1;
  }
  // The separator and the interrupt hook are globals that some tests change. Putting them back
  // here also covers a test that a failed ASSERT ends early.
  void TearDown() override {
    mem_free_and_null(&export_column_separator);
    foundation_hooks.poll_interrupt = foundation_quiet_hooks.poll_interrupt;
    SheetCellsTest::TearDown();
  }

  // The text of a cell, looked up first.
  std::string cell_text(int row, int column, uint16_t flags = 0, int *result = nullptr) {
    cell_lookup(doc_, 0, row, column);
    LenString out[PSTR_MAX_LEN + 1];
    // The int returned tells how the text was made: the tests expect 0 for a plain text or an
    // erased cell, and nonzero after number formatting or a picture.
    int r = cell_to_text(doc_, flags, out, 0, row, column, 10);
    if (result) *result = r;
    return from_pstr(out);
  }

  // Gives the document style 1 with the compiled picture `picture`.
  void add_picture_style(const char *picture) {
    LenString text[PSTR_MAX_LEN + 1];
    to_pstr(picture, text);
    // Compiling rewrites the text in place, so the string duplicated below is the compiled form.
    // Entry 0 stays zeroed.
    ASSERT_EQ(compile_format_picture(text), PICTURE_COMPILED);
    doc_->formats = static_cast<FormatEntry *>(mem_alloc_zero(2 * sizeof(FormatEntry)));
    doc_->format_count = doc_->format_room = 2;
    doc_->formats[1].picture = pstr_dup(text);
  }

  static std::string exported;
  static int writes_left;  // the writer refuses when it reaches 0; -1 never
  static int writer(const LenString *text) {
    if (writes_left == 0) return 0;
    if (writes_left > 0) writes_left--;
    exported += from_pstr(text);
    return 1;
  }
  int export_range(int r1, int r2, int c1, int c2, int s1 = 0, int s2 = 0) {
    exported.clear();
    return range_write_text(r1, r2, c1, c2, doc_, s1, s2, writer);
  }
  // The text of a completed export.
  std::string export_text(int r1, int r2, int c1, int c2) {
    EXPECT_EQ(export_range(r1, r2, c1, c2), 1);
    return exported;
  }
};

std::string CellTextTest::exported;
int CellTextTest::writes_left;

TEST_F(CellTextTest, ValuesAndTexts) {
  ASSERT_TRUE(number(0, 0, 0, 12.5));
  ASSERT_TRUE(number(0, 0, 1, 3.14159));
  slot(0, 0, 1)->format = 0x12;  // fixed, two decimals
  ASSERT_TRUE(text(0, 0, 2, "short"));
  ASSERT_TRUE(text(0, 0, 3, "a text of more than nine characters"));
  CellImage datum{};
  char bytes[] = "datum bytes";
  datum.value.datum = bytes;
  datum.extra = 1;
  ASSERT_EQ(store_cell(doc_, 0, 0, 4, nullptr, &datum, STORE_DATUM, 0), 1);
  ASSERT_TRUE(number(0, 0, 5, 1));
  // The stored 1 is still in the slot, so the flag alone must make the text empty.
  slot(0, 0, 5)->state |= CELL_ERASED;
  ASSERT_TRUE(room(0, 0, 6));

  int result = -1;
  EXPECT_EQ(cell_text(0, 0, 0, &result), "12.5");
  EXPECT_NE(result, 0);  // made by number formatting
  EXPECT_EQ(cell_text(0, 1), "3.14");
  EXPECT_EQ(cell_text(0, 2, 0, &result), "short");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(cell_text(0, 3), "a text of more than nine characters");
  EXPECT_EQ(cell_text(0, 4), "datum bytes");
  EXPECT_EQ(cell_text(0, 5, 0, &result), "");  // erased
  EXPECT_EQ(result, 0);
  EXPECT_EQ(cell_text(0, 6), "");  // empty slot
  EXPECT_EQ(cell_text(9, 9), "");  // no cell at all
}

TEST_F(CellTextTest, ErrorCells) {
  ASSERT_TRUE(error(0, 0, 0, 0));
  ASSERT_TRUE(error(0, 0, 1, 0xFFFF));
  ASSERT_TRUE(error(0, 0, 2, 7));
  // The first check ties code 0 to its message, the second fixes the wording. Code 0xFFFF has a
  // message of its own, and 7 is shown with its number.
  EXPECT_EQ(cell_text(0, 0), from_pstr(msg_lookup(MSG_ERROR_ZERO)));
  EXPECT_EQ(cell_text(0, 0), "Error");
  EXPECT_EQ(cell_text(0, 1), from_pstr(msg_lookup(MSG_NOT_AVAILABLE)));
  EXPECT_EQ(cell_text(0, 2), "Error 7");
}

TEST_F(CellTextTest, FormulasShowTheirTextOrTheirValue) {
  ASSERT_TRUE(formula(0, 3, 2, "A1+B$2"));
  // The current cell is set away from the formula's cell at row 3, column 2. If the relative parts
  // were resolved from row 5, column 6 instead, A1 would move two rows and four columns and be
  // listed as E3.
  current_row = 5;
  current_column = 6;
  EXPECT_EQ(cell_text(3, 2), "=A1+B$2");                    // listed from its own cell
  EXPECT_EQ(cell_text(3, 2, DOC_OPTION_SHOW_VALUES), "0");  // not yet recalculated
  EXPECT_EQ(current_sheet, 0);                              // the listing's context is given back
  EXPECT_EQ(current_row, 5);
  EXPECT_EQ(current_column, 6);
}

TEST_F(CellTextTest, TextThroughTheStylesPicture) {
  // Unescaped, the picture is "<"@">": two quoted literals around the @ that stands for the cell's
  // text, so abc becomes <abc>. Both cells get style 1, but only the first is stored with 0xE0,
  // and only that one goes through the picture.
  add_picture_style("\"<\"@\">\"");
  ASSERT_TRUE(text(0, 0, 0, "abc", 0, 0xE0));
  slot(0, 0, 0)->style = 1;
  ASSERT_TRUE(text(0, 0, 1, "abc"));
  slot(0, 0, 1)->style = 1;  // no text-picture family: as it is
  int result = 0;
  EXPECT_EQ(cell_text(0, 0, 0, &result), "<abc>");
  EXPECT_NE(result, 0);
  EXPECT_EQ(cell_text(0, 1), "abc");
  // The slots were pointed at style 1 directly, without counting the uses in the format entry, so
  // they are set back to 0 before the fixture frees the cells.
  slot(0, 0, 0)->style = 0;
  slot(0, 0, 1)->style = 0;
}

TEST_F(CellTextTest, ExportQuotesTextsThatReadAsNumbers) {
  ASSERT_TRUE(number(0, 0, 0, 12.5));
  ASSERT_TRUE(text(0, 0, 1, "12.5"));
  ASSERT_TRUE(text(0, 0, 2, "+12"));
  ASSERT_TRUE(text(0, 0, 3, "abc"));
  ASSERT_TRUE(number(0, 1, 0, 1));
  ASSERT_TRUE(formula(0, 1, 1, "1+2"));
  // Only the text 12.5 gets quotes, which keeps it apart from the number 12.5 beside it; +12 goes
  // out bare. The formula is written as its text, and the empty row 2 still gives its row end.
  EXPECT_EQ(export_text(0, 2, 0, 3), "12.5\t\"12.5\"\t+12\tabc\r1\t=1+2\r\r");

  // Two quotes bring 253 characters to 255, the most a string with a one-byte length can hold.
  // With 254 they would make 256, so that text is written without quotes although it too reads as
  // a number.
  ASSERT_TRUE(text(0, 5, 0, "1" + std::string(252, '0')));  // 253 characters
  ASSERT_TRUE(text(0, 6, 0, "1" + std::string(253, '0')));  // 254
  EXPECT_EQ(export_text(5, 5, 0, 0), "\"1" + std::string(252, '0') + "\"\r");
  EXPECT_EQ(export_text(6, 6, 0, 0), "1" + std::string(253, '0') + "\r");
}

TEST_F(CellTextTest, EachRowEndsAtItsLastStoredCellWithinTheRange) {
  ASSERT_TRUE(text(0, 1, 1, "b"));
  ASSERT_TRUE(text(0, 1, 2, "c"));
  ASSERT_TRUE(text(0, 1, 3, "d"));
  ASSERT_TRUE(text(0, 2, 1, "x"));
  EXPECT_EQ(export_text(1, 1, 1, 1), "b\r");  // one cell: that cell only
  EXPECT_EQ(export_text(1, 2, 1, 2), "b\tc\rx\r");
  // The empty column 0 still costs a separator at the start of each row, but nothing is padded
  // after the last stored cell, even with 0x7fff as the last column.
  EXPECT_EQ(export_text(1, 2, 0, 0x7fff), "\tb\tc\td\r\tx\r");
  EXPECT_EQ(export_text(3, 3, 1, 2), "\r");  // a row without cells
  // The first byte is the length, 1, and the separator is the semicolon after it. It has to be an
  // allocated copy because TearDown frees it.
  export_column_separator = pstr_dup(reinterpret_cast<const LenString *>("\x01;"));
  EXPECT_EQ(export_text(1, 1, 1, 3), "b;c;d\r");
}

TEST_F(CellTextTest, ExportStops) {
  ASSERT_TRUE(text(0, 0, 0, "a"));
  ASSERT_TRUE(text(0, 1, 0, "b"));
  // Sheets 0 to 1 are refused before the writer is called, so exported stays empty.
  EXPECT_EQ(export_range(0, 1, 0, 0, 0, 1), 0);  // two sheets
  EXPECT_EQ(pending_error.pending_code, ERR_RANGE_SHEETS);
  EXPECT_EQ(exported, "");

  EXPECT_EQ(export_range(0, 1, 0, 0, SHEET_CURRENT, SHEET_CURRENT), 1);
  EXPECT_EQ(exported, "a\rb\r");

  // One write is allowed: "a" uses it up, and the row end, a separate write, is refused. The
  // export then returns 0 and keeps what was already written.
  writes_left = 1;
  EXPECT_EQ(export_range(0, 1, 0, 0), 0);
  EXPECT_EQ(exported, "a");

  writes_left = -1;
  foundation_hooks.poll_interrupt = [] { return true; };  // the interrupt key is down
  EXPECT_EQ(export_range(0, 1, 0, 0), 0);
  EXPECT_EQ(exported, "a\r");  // stopped after the first row
}

TEST_F(CellTextTest, FormatList) {
  // Starting from 7 shows that the count is set to 0 even when there is no list to return.
  int32_t count = 7;
  WorksheetDocument *saved = current_document;
  current_document = nullptr;
  EXPECT_EQ(format_list(&count), nullptr);
  EXPECT_EQ(count, 0);
  current_document = saved;
  EXPECT_EQ(format_list(&count), nullptr);  // no formats
  EXPECT_EQ(count, 0);

  const char *pictures[] = {"0.00", "#,##0"};
  doc_->number_formats = static_cast<uint8_t **>(mem_alloc_zero(2 * sizeof(uint8_t *)));
  doc_->number_format_count = doc_->number_format_room = 2;
  for (int i = 0; i < 2; i++) {
    LenString text[PSTR_MAX_LEN + 1];
    to_pstr(pictures[i], text);
    // The document holds compiled pictures, so the list must turn each one back into the text it
    // was compiled from.
    ASSERT_EQ(compile_format_picture(text), PICTURE_COMPILED);
    doc_->number_formats[i] = pstr_dup(text);
  }
  LenString **list = format_list(&count);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(count, 2);
  for (int i = 0; i < 2; i++) {
    EXPECT_EQ(from_pstr(list[i]), pictures[i]);
    // The caller owns both the strings and the array, so each string is freed before the array
    // that points to it.
    mem_free_and_null(&list[i]);
  }
  mem_free_and_null(&list);
}

TEST(PairTable, FirstKeyNotBelow) {
  // The lookup is given no length, so the last key, 0x7fff, has to stop the search. Key 2 passes 1
  // and stops at 5, giving 50; key 6 runs on to the last entry and gives 99.
  const KeyValuePair table[] = {{1, 10}, {5, 50}, {0x7fff, 99}};
  struct Case {
    int key;
    int32_t value;
  } cases[] = {{0, 10}, {1, 10}, {2, 50}, {5, 50}, {6, 99}, {0x7fff, 99}};
  for (const Case &c : cases) EXPECT_EQ(pair_table_lookup(table, c.key), c.value) << c.key;
}

}  // namespace
