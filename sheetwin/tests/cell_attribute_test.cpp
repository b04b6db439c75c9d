// The attribute statement on the selected cells of a worksheet window,
// run as script text: shared cell formats, borders, alignment of empty
// cells, picture formats, locking and protection, and the format table's
// limit.
#include "sheet/cell_attribute.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/table_room.h"
#include "foundation/tests/pstr_util.h"
#include "script/arg_attributes.h"
#include "script/args.h"
#include "script/cell_attribute_command.h"
#include "script/run_script.h"
#include "sheet/cell_storage.h"
#include "sheet/format_intern.h"
#include "sheet/format_table.h"
#include "sheetwin/tests/sheet_command_fixture.h"

namespace {

// Runs attribute statements as script text on a selection and reads the result straight from the
// cell slots and the document's format table. A cell slot holds an index into that shared,
// reference-counted table, next to its own format word, border marks and state bits, so the tests
// check which of these places a statement changes. A test enters cells, selects ranges, calls run
// and then looks the cells up by name. Statements in one test build on each other's results, so
// their order matters. The last test bypasses the script and hands raw argument bytes to the
// command.
class CellAttributeTest : public SheetCommandTest {
 protected:
  // Runs one statement; the pending error is cleared before.
  int run(const std::string &statement) {
    pending_error = PendingError{};
    return run_script_text(statement.c_str());
  }
  // Gives the cell's index into the format table, or 0xffff when the cell has no slot.
  uint16_t style_of(const char *name) {
    const CellSlot *s = slot(name);
    if (s == nullptr) return 0xffff;
    return cell_kind(s->state) <= CELL_BLANK ? s->style : s->style;
  }
  // A missing cell reads as 0 here, so a test that cares whether the cell exists has to check its
  // slot as well.
  uint16_t format_word_of(const char *name) {
    const CellSlot *s = slot(name);
    if (s == nullptr) return 0;
    return cell_kind(s->state) <= CELL_BLANK ? s->format : s->format;
  }
  // The index is not checked, so the cell must have a slot. Call it again after each statement,
  // since the cell may by then use another entry.
  const FormatEntry &format_of(const char *name) { return doc_->formats[style_of(name)]; }
  void enter_block(std::initializer_list<const char *> names) {
    for (const char *name : names) enter(name, "7");
  }
};

TEST_F(CellAttributeTest, BoldOnCellsSharingAFormatAddsOneEntry) {
  enter_block({"A1", "A2", "B1", "B2"});
  select({bounds("A1", "B2")});
  // Counted after the cells are entered, so the differences below come from the statement alone.
  const int count = doc_->format_count;
  const int old_references = doc_->formats[0].ref_count;
  ASSERT_EQ(run("ATTRIBUTE FONT STYLE \"B\""), 1);
  ASSERT_EQ(doc_->format_count, count + 1);
  const uint16_t bold = style_of("A1");
  EXPECT_NE(bold, 0);
  for (const char *name : {"A2", "B1", "B2"}) EXPECT_EQ(style_of(name), bold) << name;
  EXPECT_EQ(doc_->formats[bold].ref_count, 4);
  // Each of the four cells gives up its reference to entry 0 and takes one on the bold entry.
  EXPECT_EQ(doc_->formats[0].ref_count, old_references - 4);
  EXPECT_EQ(doc_->formats[bold].style_bits & 1, 1);
  EXPECT_EQ(doc_->formats[bold].inherit & (1u << CELL_FIELD_STYLE_BITS), 0u);
  EXPECT_EQ(doc_->formats[bold].font_size, doc_->formats[0].font_size);
  // Plain again: the cells go back to the default format, the bold entry
  // is free.
  ASSERT_EQ(run("ATTRIBUTE FONT STYLE \"b\""), 1);
  EXPECT_EQ(doc_->formats[bold].ref_count, 0);
  EXPECT_EQ(style_of("B2"), style_of("A1"));
}

// The rows run in order on one cell and build on each other. Colour 255 stays in the low bytes
// when pattern 5 goes into the fourth, giving 0x050000ff, and pattern 300 is held at 255, giving
// 0xff0000ff. Setting a font or border colour also sets the fourth byte to 1; border colour OFF
// clears that byte but keeps the colour, so ON brings the same colour back.
TEST_F(CellAttributeTest, EachAttributeSetsItsField) {
  const struct {
    const char *statement;
    uint32_t FormatEntry::*word;
    // Limits the comparison to the bits a row is about; the first row leaves out the pattern byte.
    uint32_t mask;
    uint32_t expected;
  } cases[] = {
      // The fill colour keeps the pattern in the fourth byte.
      {"ATTRIBUTE FILL COLOUR 255", &FormatEntry::pattern_color, 0x00ffffff, 0x000000ff},
      {"ATTRIBUTE FILL PATTERN 5", &FormatEntry::pattern_color, 0xffffffff, 0x050000ff},
      {"ATTRIBUTE FILL PATTERN 300", &FormatEntry::pattern_color, 0xffffffff, 0xff0000ff},
      {"ATTRIBUTE FILL BACKGROUND 65536*3", &FormatEntry::background_color, 0xffffffff, 0x00030000},
      {"ATTRIBUTE FONT COLOUR 256", &FormatEntry::text_color, 0xffffffff, 0x01000100},
      {"ATTRIBUTE BORDER COLOUR 1", &FormatEntry::border_color, 0xffffffff, 0x01000001},
      {"ATTRIBUTE BORDER COLOUR OFF", &FormatEntry::border_color, 0xffffffff, 0x00000001},
      {"ATTRIBUTE BORDER COLOUR ON", &FormatEntry::border_color, 0xffffffff, 0x01000001},
  };
  enter("C3", "1");
  select({bounds("C3", "C3")});
  for (const auto &c : cases) {
    ASSERT_EQ(run(c.statement), 1) << c.statement;
    EXPECT_EQ(format_of("C3").*c.word & c.mask, c.expected) << c.statement;
  }
  ASSERT_EQ(run("ATTRIBUTE FONT NAME \"Times\""), 1);
  EXPECT_EQ(from_pstr(format_of("C3").font_name), "Times");
  // An empty name selects the default font.
  ASSERT_EQ(run("ATTRIBUTE FONT NAME \"\""), 1);
  EXPECT_EQ(from_pstr(format_of("C3").font_name), from_pstr(attr_default_font_name));
  // The events switch shares a word with the font styles, so each must leave the other's bits
  // alone: 0x100, then 0x103 with bold and italic, then 0x003.
  ASSERT_EQ(run("ATTRIBUTE EVENTS ON"), 1);
  EXPECT_EQ(format_of("C3").style_bits, 0x100);
  ASSERT_EQ(run("ATTRIBUTE FONT STYLE \"BI\""), 1);
  EXPECT_EQ(format_of("C3").style_bits, 0x103);
  ASSERT_EQ(run("ATTRIBUTE EVENTS OFF"), 1);
  EXPECT_EQ(format_of("C3").style_bits, 0x003);
}

TEST_F(CellAttributeTest, FontSizesOutsideTheLimitsChangeNothing) {
  enter("A1", "1");
  select({bounds("A1", "A1")});
  // Sizes 1 and 1638 are the outermost ones accepted. A refused size leaves error 12 and adds no
  // table entry.
  const struct {
    int size;
    int status;
  } cases[] = {{0, 0}, {-3, 0}, {1639, 0}, {1, 1}, {1638, 1}};
  for (const auto &c : cases) {
    const int16_t before = format_of("A1").font_size;
    const int count = doc_->format_count;
    EXPECT_EQ(run("ATTRIBUTE FONT SIZE " + std::to_string(c.size)), c.status) << c.size;
    if (c.status == 0) {
      EXPECT_EQ(pending_error.pending_code, 12) << c.size;
      EXPECT_EQ(format_of("A1").font_size, before) << c.size;
      EXPECT_EQ(doc_->format_count, count) << c.size;
    } else {
      EXPECT_EQ(format_of("A1").font_size, c.size);
    }
  }
}

// A capital sets a border and a small letter removes it, while sides not named stay: "Tb" turns
// 8|1 into 4|1. With O, the top goes to the first row of a range and the bottom to the last, so
// "OTB" gives 4, 0, 8 down the rows. A small o applies the letters to each cell, so 15 becomes 4|8
// once l and r are removed.
TEST_F(CellAttributeTest, BorderLettersAndOutline) {
  const char *grid[3][2] = {{"A1", "B1"}, {"A2", "B2"}, {"A3", "B3"}};
  const struct {
    const char *letters;
    uint8_t start;        // every cell's borders before
    uint8_t expected[3];  // by row, both columns alike
  } cases[] = {
      {"Tb", 8 | 1, {4 | 1, 4 | 1, 4 | 1}},
      {"OTB", 0, {4, 0, 8}},
      {"oTBlr", 15, {4 | 8, 4 | 8, 4 | 8}},
      {"BLRT", 0, {15, 15, 15}},
  };
  select({bounds("A1", "B3")});
  for (const auto &c : cases) {
    for (auto &row : grid)
      for (const char *name : row) {
        enter(name, "1");
        // The starting borders are written directly into the slot, which exists because the cell
        // has just been entered.
        slot(name)->marks = c.start;
      }
    ASSERT_EQ(run(std::string("ATTRIBUTE BORDER \"") + c.letters + "\""), 1) << c.letters;
    for (int r = 0; r < 3; r++)
      for (const char *name : grid[r])
        EXPECT_EQ(slot(name)->marks & 15, c.expected[r]) << c.letters << " " << name;
  }
  // Outline in two ranges: each range's own edges.
  for (auto &row : grid)
    for (const char *name : row) slot(name)->marks = 0;
  // Both ranges are one column wide, so each of their cells has a left and a right edge. B1 lies
  // outside both and stays bare.
  select({bounds("A1", "A3"), bounds("B2", "B3")});
  ASSERT_EQ(run("ATTRIBUTE BORDER \"OLR\""), 1);
  EXPECT_EQ(slot("A2")->marks & 15, 1 | 2);
  EXPECT_EQ(slot("B2")->marks & 15, 1 | 2);
  EXPECT_EQ(slot("B1")->marks & 15, 0);
}

TEST_F(CellAttributeTest, AlignmentMakesEmptyCellsBlank) {
  enter("A1", "5");
  select({bounds("A1", "B2")});
  const int cells = doc_->cell_count;
  const int references = doc_->formats[0].ref_count;
  // Three of the four selected cells are empty and get a slot to hold the alignment.
  ASSERT_EQ(run("ATTRIBUTE ALIGN RIGHT"), 1);
  for (const char *name : {"A2", "B1", "B2"}) {
    ASSERT_NE(slot(name), nullptr) << name;
    EXPECT_EQ(cell_kind(slot(name)->state), CELL_BLANK) << name;
    EXPECT_EQ(format_word_of(name) & CELL_ALIGN_MASK, CELL_ALIGN_RIGHT) << name;
  }
  EXPECT_EQ(format_word_of("A1") & CELL_ALIGN_MASK, CELL_ALIGN_RIGHT);
  EXPECT_EQ(number("A1"), 5);
  EXPECT_EQ(doc_->cell_count, cells + 3);
  // The new blank cells refer to entry 0: alignment lives in the cell's format word and needs no
  // table entry of its own.
  EXPECT_EQ(doc_->formats[0].ref_count, references + 3);
  ASSERT_EQ(run("ATTRIBUTE ALIGN CENTER"), 1);
  EXPECT_EQ(format_word_of("B2") & CELL_ALIGN_MASK, CELL_ALIGN_CENTRE);
  EXPECT_EQ(doc_->cell_count, cells + 3);
  // Of whole rows only the cells that exist change.
  enter("D4", "1");
  // Row indexes count from zero, so this is row 4. The total grows by D4 itself, not by the
  // statement.
  select({rows(3, 3)});
  ASSERT_EQ(run("ATTRIBUTE ALIGN LEFT"), 1);
  EXPECT_EQ(format_word_of("D4") & CELL_ALIGN_MASK, CELL_ALIGN_LEFT);
  EXPECT_EQ(slot("E4"), nullptr);
  EXPECT_EQ(doc_->cell_count, cells + 4);
}

TEST_F(CellAttributeTest, APlainFormatDropsThePictureText) {
  enter("A1", "1234.5");
  enter("A2", "2");
  select({bounds("A1", "A2")});
  ASSERT_EQ(run("ATTRIBUTE FORMAT PICTURE \"#,##0.00\""), 1);
  // The format word records just the picture family; the text is kept in the table entry, which
  // both cells share.
  EXPECT_EQ(format_word_of("A1") & CELL_FORMAT_FAMILY, 0xe0);
  ASSERT_NE(format_of("A1").picture, nullptr);
  EXPECT_EQ(style_of("A1"), style_of("A2"));
  // The digit count alone keeps the picture; a plain kind drops it.
  ASSERT_EQ(run("ATTRIBUTE FORMAT DIGITS 3"), 1);
  EXPECT_NE(format_of("A1").picture, nullptr);
  const uint16_t pictured = style_of("A1");
  // The 3 in code 0x13 matches the digit count set just before. Both cells move to an entry
  // without a picture, which leaves the old one with no references.
  ASSERT_EQ(run("ATTRIBUTE FORMAT FIXED"), 1);
  EXPECT_EQ(format_word_of("A1") & CELL_FORMAT_CODE, 0x13);
  EXPECT_EQ(format_of("A1").picture, nullptr);
  EXPECT_EQ(style_of("A2"), style_of("A1"));
  EXPECT_EQ(doc_->formats[pictured].ref_count, 0);
}

TEST_F(CellAttributeTest, LockingInAProtectedDocument) {
  enter("A1", "1");
  select({bounds("A1", "A2")});
  doc_->protection = 0;
  // Locking also turns on the document's protection, and it gives the empty A2 a slot to carry the
  // lock bit.
  ASSERT_EQ(run("ATTRIBUTE LOCK"), 1);
  EXPECT_EQ(doc_->protection, 1);
  EXPECT_TRUE(slot("A1")->state & CELL_LOCKED);
  EXPECT_TRUE(slot("A2")->state & CELL_LOCKED);
  // Locked cells of a protected document take no other attribute ...
  const uint16_t style = style_of("A1");
  EXPECT_EQ(run("ATTRIBUTE FONT STYLE \"B\""), 0);
  EXPECT_EQ(pending_error.pending_code, MSG_LOCKED_CELLS);
  EXPECT_EQ(style_of("A1"), style);
  // ... but are unlocked and locked again.
  ASSERT_EQ(run("ATTRIBUTE UNLOCK"), 1);
  EXPECT_FALSE(slot("A1")->state & CELL_LOCKED);
  EXPECT_EQ(doc_->protection, 1);
  // Accepted although protection is still on, because the cells themselves are now unlocked.
  ASSERT_EQ(run("ATTRIBUTE FONT STYLE \"B\""), 1);
  ASSERT_EQ(run("ATTRIBUTE LOCK"), 1);
  EXPECT_TRUE(slot("A2")->state & CELL_LOCKED);
}

TEST_F(CellAttributeTest, AControlLinkedCellRefusesTheLock) {
  enter("A1", "1");
  enter("A2", "2");
  select({bounds("A1", "A2")});
  slot("A1")->link_flags |= CELL_LINK_CONTROL;
  // One refusal makes the statement fail, yet A2 is locked all the same: the other cells are
  // neither skipped nor rolled back.
  EXPECT_EQ(run("ATTRIBUTE LOCK"), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_LOCK_REFUSED);
  EXPECT_FALSE(slot("A1")->state & CELL_LOCKED);
  EXPECT_TRUE(slot("A2")->state & CELL_LOCKED);
  slot("A1")->link_flags &= static_cast<uint16_t>(~CELL_LINK_CONTROL);
  doc_->protection = 0;
}

TEST_F(CellAttributeTest, AFullFormatTableEndsTheStatement) {
  enter("A1", "1");
  enter("A2", "2");
  select({bounds("A1", "A2")});
  // Every entry but 0 in use and unlike the others.
  const int count = doc_->format_count;
  // The loop below writes up to the table's limit, so the room must be there first.
  ASSERT_TRUE(mem_reserve(&doc_->formats, FORMAT_TABLE_MAX, &doc_->format_room, FORMAT_TABLE_MAX));
  for (int i = count; i < FORMAT_TABLE_MAX; i++) {
    doc_->formats[i] = FormatEntry{};
    // A different size in each entry keeps them unlike one another, and a count of 1 keeps them
    // from being free. The underlined format then has no entry to share, reuse or add.
    doc_->formats[i].font_size = static_cast<int16_t>(i);
    doc_->formats[i].ref_count = 1;
  }
  doc_->format_count = FORMAT_TABLE_MAX;
  EXPECT_EQ(run("ATTRIBUTE FONT STYLE \"U\""), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_TOO_MANY_FORMATS);
  EXPECT_EQ(style_of("A1"), 0);
  EXPECT_EQ(doc_->format_count, FORMAT_TABLE_MAX);
}

TEST_F(CellAttributeTest, ACutShortStatementChangesNothing) {
  enter("A1", "1");
  select({bounds("A1", "A1")});
  const uint16_t before = format_word_of("A1");
  const struct { std::vector<uint8_t> bytes; } cases[] = {{{}}, {{4}}, {{0}}, {{3}}, {{10}}};
  for (const auto &c : cases) {
    std::vector<uint8_t> block = c.bytes;
    block.push_back(0xee);  // past the end: never read
    // Set after push_back, which may move the bytes. The extra byte lies just beyond this end, and
    // it gives the empty case a valid address too.
    arg_block_end = block.data() + c.bytes.size();
    pending_error = PendingError{};
    EXPECT_EQ(cell_attribute_command(block.data()), 0) << c.bytes.size();
    EXPECT_EQ(pending_error.pending_code, ARGERR_INVALID);
    // The global points into a local vector that is gone after this round.
    arg_block_end = nullptr;
    EXPECT_EQ(format_word_of("A1"), before);
  }
}

}  // namespace
