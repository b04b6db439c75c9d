// Cut, copy and paste in a worksheet window against an in-memory stand-in
// of the X selections: the copy engine's placing of blocks, the text the
// clipboard offers other programs, and text pasted from them.
#include "sheet/clipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/messages.h"
#include "formula/compile.h"
#include "formula/compile_state.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"
#include "script/run_script.h"
#include "sheet/cell_store.h"
#include "sheet/cell_text.h"
#include "sheet/clip.h"
#include "sheet/draw_object.h"
#include "sheet/oprec.h"
#include "sheet/range_walk.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/tests/selection_fixture.h"

namespace {

// The X selections as the model sees them, kept in memory: what was put,
// what is offered, and a text another program offers.
struct ClipDouble {
  // The last text rendered for another program. It stays empty until a conversion is asked for.
  std::string put_text;
  // The kind this program offers itself, or CLIP_NONE while it does not hold the selection.
  int offered = CLIP_NONE;
  std::string foreign_text;  // offered by "another program" while set
  bool foreign = false;
  // A height of 0 means that no picture is offered.
  int32_t foreign_picture[2] = {0, 0};  // height, width: a pixmap offered
} clip_double;

// Records text only. Other kinds are turned down with 0 and leave put_text as it was.
int double_put(const char *data, int32_t length, int kind) {
  if (kind != CLIP_TEXT) return 0;
  clip_double.put_text.assign(data, size_t(length));
  return 1;
}
int double_put_picture(const PictRecord *, int) { return 0; }
// Gives out a zero-terminated copy that the caller owns; the length leaves out the terminator.
// When the offer is this program's own, the result is null with length 0, so pasted cells cannot
// have come from here.
char *double_get(int32_t *length, int kind, int) {
  *length = 0;
  if (kind != CLIP_TEXT || !clip_double.foreign) return nullptr;
  const std::string &t = clip_double.foreign_text;
  auto *copy = static_cast<char *>(mem_alloc_zero(t.size() + 1));
  std::memcpy(copy, t.data(), t.size());
  *length = int32_t(t.size());
  return copy;
}
// Supplies an empty picture record; what the tests use is the size, height first. When it returns
// 0, neither output is written.
int double_get_picture(PictRecord **picture, int kind, int32_t *size) {
  if (kind != CLIP_PIXMAP || clip_double.foreign_picture[0] == 0) return 0;
  *picture = static_cast<PictRecord *>(mem_alloc_zero(sizeof(PictRecord)));
  size[0] = clip_double.foreign_picture[0];
  size[1] = clip_double.foreign_picture[1];
  return 1;
}
// A foreign picture goes before foreign text, and both go before this program's own offer.
int double_content_type() {
  if (clip_double.foreign_picture[0] != 0) return CLIP_PIXMAP;
  return clip_double.foreign ? CLIP_TEXT : clip_double.offered;
}
int double_has_owner() { return clip_double.foreign || clip_double.offered != CLIP_NONE; }
// Taking the selection ends the other program's text offer, as a selection has one owner at a
// time. A test that wants foreign text after a copy must set `foreign` again.
int double_take_ownership(int kind) {
  clip_double.offered = kind;
  clip_double.foreign = false;
  return 1;
}
void double_release() { clip_double.offered = CLIP_NONE; }

// The entries are matched to the members of ClipOps by position, so their order must follow that
// struct.
const ClipOps kDoubleOps = {
    double_put,       double_put_picture,    double_get,    double_get_picture, double_content_type,
    double_has_owner, double_take_ownership, double_release};

// Runs clipboard commands with the in-memory selections in place of the real ones. The helpers
// take rows and columns counted from 0, while formula sources and expected texts use A1
// references: row 4, column 1 is B5.
class ClipboardTest : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    // The double is shared by all tests of the file, so each one starts with a fresh state.
    clip_double = ClipDouble{};
    saved_ops_ = clip_ops;
    clip_ops = &kDoubleOps;
    doc_->reference_style = REF_STYLE_A1;
    current_document = doc_;
    current_sheet = doc_->current_sheet;
  }
  void TearDown() override {
    // The private copy goes while the double is still installed, so any selection call made on the
    // way does not reach the real operations.
    clip_discard_private_copy();
    oprec_end(0);
    // The separator is a global that one test sets. Left in place, it would change the text that
    // later tests expect.
    if (export_column_separator != nullptr) mem_free_and_null(&export_column_separator);
    clip_ops = saved_ops_;
    pending_error = PendingError{};
    SelectionTest::TearDown();
  }

  int sheet() const { return doc_->current_sheet; }
  // A failed ASSERT in these helpers leaves the helper but not the test, so later checks in the
  // test may fail as a consequence.
  void number(int row, int column, double value) {
    CellImage image{};
    image.value.number = value;
    ASSERT_EQ(store_cell(doc_, sheet(), row, column, nullptr, &image, STORE_NUMBER, 0), 1);
  }
  // Text is passed beside an empty image, whereas number() puts its value into the image and
  // passes no text.
  void text(int row, int column, const std::string &s) {
    LenString buf[PSTR_MAX_LEN + 2];
    const CellImage image{};
    ASSERT_EQ(store_cell(doc_, sheet(), row, column, to_pstr(s, buf), &image, STORE_TEXT, 0), 1);
  }
  // The compiler is given only the source, so the cell it compiles for is set through the globals
  // first. The code is then taken from compile_code_start, with the length returned, before
  // another compile can replace it.
  void formula(int row, int column, const char *source) {
    current_row = static_cast<int16_t>(row);
    current_column = static_cast<int16_t>(column);
    const int length = compile_formula_text(source);
    ASSERT_GT(length, 0) << source;
    const CellImage image{};
    ASSERT_EQ(store_cell(doc_, sheet(), row, column, compile_code_start, &image, STORE_FORMULA,
                         size_t(length)),
              1);
  }
  // The cell's text as the entry line shows it ("" for an empty cell).
  std::string at(int row, int column) {
    // The lookup is made for its effect: it sets cell_lookup_state to this cell before the text is
    // built.
    cell_lookup(doc_, sheet(), row, column);
    LenString out[256];
    cell_to_text(doc_, doc_->option_word, out, sheet(), row, column, EXPORT_DEFAULT_DIGITS);
    return from_pstr(out);
  }
  void select(int first_row, int last_row, int first_column, int last_column) {
    set_list({{SEL_ITEM_CELLS, first_row, last_row, first_column, last_column}});
  }
  // Builds the command's two bytes: 0 cuts, 1 copies and 2 pastes, with the paste type in the
  // second byte. The result is 1 when carried out and 0 when refused.
  int command(int sub, int type = 0) {
    const uint8_t block[2] = {uint8_t(sub), uint8_t(type)};
    return clipboard_command(block);
  }

  const ClipOps *saved_ops_ = nullptr;
};

// The bounds of selection lists: cell ranges give whole cells, objects
// their fraction bytes, moved off a cell border when asked for.
TEST_F(ClipboardTest, BoundsOfCellsAndObjects) {
  // Fractions run top, bottom, left, right. Both objects span rows 4 to 6, so there the fractions
  // decide: the smaller top, 0x10, and the larger bottom, 0x30, both from `b`. Across, `b` starts
  // and ends further out, so its 0x80 and 0x90 count, although `a` has a left fraction of 0 in its
  // own column.
  DrawObject a{}, b{};
  a.first_row = 4, a.last_row = 6, a.first_column = 2, a.last_column = 3;
  a.fractions[0] = 0x40, a.fractions[1] = 0x20, a.fractions[2] = 0, a.fractions[3] = 0xff;
  b.first_row = 4, b.last_row = 6, b.first_column = 1, b.last_column = 5;
  b.fractions[0] = 0x10, b.fractions[1] = 0x30, b.fractions[2] = 0x80, b.fractions[3] = 0x90;
  SelectionItem objects[2]{};
  objects[0].kind = objects[1].kind = SEL_ITEM_OBJECT;
  objects[0].object = &a, objects[1].object = &b;
  objects[0].next = &objects[1];

  int16_t rows[2], columns[2];
  uint8_t fractions[4];
  sel_list_bounds(objects, rows, columns, fractions);
  EXPECT_EQ((std::vector<int>{rows[0], rows[1], columns[0], columns[1]}),
            (std::vector<int>{4, 6, 1, 5}));
  EXPECT_EQ((std::vector<int>{fractions[0], fractions[1], fractions[2], fractions[3]}),
            (std::vector<int>{0x10, 0x30, 0x80, 0x90}));

  // An edge on a cell border moves into the neighbouring cell.
  objects[0].next = nullptr;
  // With `a` alone, the left edge at column 2, fraction 0 becomes column 1, fraction 0xff, and the
  // right edge at column 3, fraction 0xff becomes column 4, fraction 0.
  sel_list_bounds(objects, rows, columns, fractions);
  EXPECT_EQ((std::vector<int>{rows[0], rows[1], columns[0], columns[1]}),
            (std::vector<int>{4, 6, 1, 4}));
  EXPECT_EQ((std::vector<int>{fractions[0], fractions[1], fractions[2], fractions[3]}),
            (std::vector<int>{0x40, 0x20, 0xff, 0}));

  // Any cell range makes the edges whole cells.
  SelectionItem cells{};
  cells.kind = SEL_ITEM_CELLS;
  cells.first_row = 5, cells.last_row = 9, cells.first_column = 3, cells.last_column = 3;
  objects[0].next = &cells;
  // The rows join 4 to 6 with 5 to 9. The left edge now stays in column 2 instead of moving to
  // column 1, as fixed fractions of 1 and 0xfe keep the edges just inside their cells.
  sel_list_bounds(objects, rows, columns, fractions);
  EXPECT_EQ((std::vector<int>{rows[0], rows[1], columns[0], columns[1]}),
            (std::vector<int>{4, 9, 2, 3}));
  EXPECT_EQ((std::vector<int>{fractions[0], fractions[1], fractions[2], fractions[3]}),
            (std::vector<int>{1, 0xfe, 1, 0xfe}));
}

TEST_F(ClipboardTest, LinesOfTheTextBuffer) {
  // Mixes all three line ends. The pair \r\n counts as one, as otherwise an empty line would show
  // up between "a\tb" and "c".
  const std::string text = "a\tb\r\nc\nd\re";
  // The extra zero byte ends the last line, "e", which has no line end of its own but is read as a
  // C string.
  auto *bytes = static_cast<char *>(mem_alloc_zero(text.size() + 1));
  std::memcpy(bytes, text.data(), text.size());
  clipboard_text = ClipboardTextBuffer{uint32_t(text.size() + 1), 0, uint32_t(text.size()), bytes};
  std::vector<std::string> lines;
  char *line = nullptr;
  while (clipboard_read_line(&line)) lines.emplace_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"a\tb", "c", "d", "e"}));
  // The buffer is a global, so it is freed and reset here; other tests check that it is empty
  // after a paste.
  mem_free_and_null(&clipboard_text.bytes);
  clipboard_text = ClipboardTextBuffer{};
}

TEST_F(ClipboardTest, TextBufferGrowsAsPiecesCome) {
  // Starts far too small on purpose: the 300 pieces come to 10 * 8 + 90 * 9 + 200 * 10 = 2890
  // bytes, so the buffer must grow again and again without losing what it holds.
  ASSERT_EQ(clipboard_text_grow(16), 1);
  std::string expected;
  LenString piece[PSTR_MAX_LEN + 2];
  for (int i = 0; i < 300; i++) {
    const std::string s = "piece " + std::to_string(i) + "\t";
    ASSERT_EQ(clipboard_text_append(to_pstr(s, piece)), 1);
    expected += s;
  }
  EXPECT_EQ(std::string(clipboard_text.bytes, clipboard_text.length), expected);
  // Strictly greater, so at least one byte is left after the text.
  EXPECT_GT(clipboard_text.capacity, clipboard_text.length);
  mem_free_and_null(&clipboard_text.bytes);
  clipboard_text = ClipboardTextBuffer{};
}

TEST_F(ClipboardTest, CopyOffersTheCellsAsText) {
  text(0, 0, "c1"), text(0, 1, "c2"), text(0, 2, "c3");
  text(1, 0, "c4"), text(1, 1, "c5"), text(1, 2, "c6");
  select(0, 1, 0, 2);
  ASSERT_EQ(command(1), 1);
  EXPECT_EQ(clip_double.offered, CLIP_TEXT);
  EXPECT_EQ(clip_double.put_text, "") << "nothing is rendered before it is asked for";
  // Stands for another program asking for the text. The copy command only took the selection.
  clipboard_convert(CLIP_TEXT);
  EXPECT_EQ(clip_double.put_text, "c1\tc2\tc3\rc4\tc5\tc6\r");
  LenString semicolon[3];
  // The second conversion uses the same clipboard without a new copy, so the separator is read
  // when the text is rendered, not when the cells are copied.
  ASSERT_TRUE(pstr_assign(&export_column_separator, to_pstr(";", semicolon)));
  clipboard_convert(CLIP_TEXT);
  EXPECT_EQ(clip_double.put_text, "c1;c2;c3\rc4;c5;c6\r");
}

TEST_F(ClipboardTest, OfferedTextOfFormulasAndNumberLikeTexts) {
  number(0, 0, 2);
  formula(0, 1, "A1*3");
  text(0, 2, "12.5");
  text(0, 3, "+5");
  select(0, 0, 0, 3);
  ASSERT_EQ(command(1), 1);
  clipboard_convert(CLIP_TEXT);
  // A formula goes out as its source, not as its value 6. A text that looks like the number 12.5
  // is quoted to tell it from a number, while "+5" goes out as it is.
  EXPECT_EQ(clip_double.put_text, "2\t=A1*3\t\"12.5\"\t+5\r");
}

TEST_F(ClipboardTest, WholeColumnsOfferTextToTheLastUsedRow) {
  text(0, 0, "a"), text(0, 1, "b"), text(2, 0, "c");
  // The range runs to row 0x7fff, but rendering stops after row 2, the last one used. The empty
  // row 1 still gives its line end, and empty cells at the end of a row add no separators.
  select(0, 0x7fff, 0, 1);
  ASSERT_EQ(command(1), 1);
  clipboard_convert(CLIP_TEXT);
  EXPECT_EQ(clip_double.put_text, "a\tb\r\rc\r");
}

TEST_F(ClipboardTest, AClipboardOfObjectsOnlyOffersNoText) {
  WorksheetDocument *objects = nullptr;
  ASSERT_EQ(new_test_document("CLIPWS", 1, &objects), 1);
  clipboard_document = objects;  // freed with the clipboard
  DrawObject picture{};
  picture.type = OBJECT_PICTURE;
  picture.first_row = picture.last_row = 2;
  clipboard_selection.kind = SEL_ITEM_OBJECT;
  clipboard_selection.object = &picture;
  clipboard_convert(CLIP_TEXT);
  EXPECT_EQ(clip_double.put_text, "");
  // The selection points at a local object, so it is reset before that object goes out of scope
  // and before TearDown discards the clipboard.
  clipboard_selection = SelectionItem{};
}

TEST_F(ClipboardTest, PasteIntoACellTakesTheBlocksSize) {
  number(0, 0, 1), number(0, 1, 2), number(1, 0, 3), number(1, 1, 4);
  select(0, 1, 0, 1);
  ASSERT_EQ(command(1), 1);
  // A single target cell acts as the top left corner: the 2 by 2 block fills rows 4 to 5 and
  // columns 3 to 4, and the selection grows to match.
  select(4, 4, 3, 3);
  ASSERT_EQ(command(2), 1);
  EXPECT_EQ((std::vector<std::string>{at(4, 3), at(4, 4), at(5, 3), at(5, 4)}),
            (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(list(), (std::vector<ItemSpec>{{SEL_ITEM_CELLS, 4, 5, 3, 4}}));
  EXPECT_EQ(at(6, 3), "");
  EXPECT_EQ(operation_record.kind, OPREC_PASTE);
}

TEST_F(ClipboardTest, PasteIntoALargerRangeRepeatsTheBlock) {
  number(0, 0, 1), number(0, 1, 2), number(1, 0, 3), number(1, 1, 4);
  select(0, 1, 0, 1);
  ASSERT_EQ(command(1), 1);
  // Two rows by four columns hold the block twice side by side. Cell (5, 6) is one row and three
  // columns in, so it repeats the block's second row and second column, 4.
  select(4, 5, 3, 6);
  ASSERT_EQ(command(2), 1);
  EXPECT_EQ((std::vector<std::string>{at(4, 3), at(4, 4), at(4, 5), at(4, 6), at(5, 6)}),
            (std::vector<std::string>{"1", "2", "1", "2", "4"}));
}

TEST_F(ClipboardTest, PastePastTheLastRowChangesNothing) {
  number(0, 0, 1), number(1, 0, 2), number(2, 0, 3);
  select(0, 2, 0, 0);
  ASSERT_EQ(command(1), 1);
  // Three rows from 32766 would need row 32768, one past 0x7fff. The paste is refused as a whole:
  // even the row that would fit stays empty, and the selection does not grow.
  select(32766, 32766, 0, 0);
  EXPECT_EQ(command(2), 0);
  EXPECT_EQ(pending_error.pending_code, 1004);
  EXPECT_EQ(at(32766, 0), "");
  EXPECT_EQ(list(), (std::vector<ItemSpec>{{SEL_ITEM_CELLS, 32766, 32766, 0, 0}}));
}

// A block that ends on the sheet's last row or column still fits.
TEST_F(ClipboardTest, PasteEndingOnTheSheetsLastRowOrColumnFits) {
  number(0, 0, 1), number(0, 1, 2), number(1, 0, 3), number(1, 1, 4);
  select(0, 1, 0, 1);
  ASSERT_EQ(command(1), 1);
  // Each start lies one before the limit, so the second row or column of the block falls exactly
  // on the last one.
  const struct { int row, column; } cases[] = {{SHEET_LAST_ROW - 1, 0}, {0, SHEET_LAST_COLUMN - 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << " " << c.column);
    select(c.row, c.row, c.column, c.column);
    EXPECT_EQ(command(2), 1);
    EXPECT_EQ(pending_error.pending_code, 0);
    EXPECT_EQ(at(c.row + 1, c.column + 1), "4");
    EXPECT_EQ(list(),
              (std::vector<ItemSpec>{{SEL_ITEM_CELLS, c.row, c.row + 1, c.column, c.column + 1}}));
  }
}

TEST_F(ClipboardTest, CutAndPasteMovesTheReferences) {
  number(0, 0, 1), number(1, 0, 2), number(2, 0, 3);
  formula(4, 1, "SUM(A1..A3)");
  select(0, 2, 0, 0);
  // Cutting empties the cells at once and remembers the document they came from. The formula in B5
  // is adjusted only when the paste shows where the cells went: A1..A3 becomes C1..C3.
  ASSERT_EQ(command(0), 1);
  EXPECT_EQ(clipboard_cut_source, doc_);
  EXPECT_EQ(at(0, 0), "");
  select(0, 0, 2, 2);
  ASSERT_EQ(command(2), 1);
  EXPECT_EQ(at(4, 1), "=sum(C1..C3)");
  EXPECT_EQ(at(2, 2), "3");
  // The first paste uses up the cut, which is what turns the next paste into a plain copy.
  EXPECT_EQ(clipboard_cut_source, nullptr);
  // A second paste of the same clipboard copies without moving anything.
  select(0, 0, 4, 4);
  ASSERT_EQ(command(2), 1);
  EXPECT_EQ(at(4, 1), "=sum(C1..C3)");
  EXPECT_EQ(at(1, 4), "2");
}

TEST_F(ClipboardTest, CopyAndCutMarkOnlyTheCutDocumentChanged) {
  number(0, 0, 1);
  // Storing the cell above may already have marked the document, so the mark is cleared and the
  // counter noted before the commands run.
  doc_->modified = 0;
  const int16_t counter = doc_->change_counter;
  select(0, 0, 0, 0);
  ASSERT_EQ(command(1), 1);
  EXPECT_EQ(doc_->modified, 0);
  EXPECT_EQ(doc_->change_counter, counter);
  ASSERT_EQ(command(0), 1);
  EXPECT_EQ(doc_->modified, 1);
  EXPECT_GT(doc_->change_counter, counter);  // the cut and its erase each count
}

TEST_F(ClipboardTest, PasteTypesWithoutAClipboard) {
  select(0, 0, 0, 0);
  // With no cells copied and nothing offered, special paste types have nothing to work on and
  // return 0. The plain type, 0, goes on to look for foreign content and accepts finding none.
  EXPECT_EQ(command(2, 7), 0);
  EXPECT_EQ(command(2, 1), 0);
  EXPECT_EQ(pending_error.pending_code, 0) << "refused without a message";
  // Nothing on offer: a plain paste succeeds and changes nothing.
  EXPECT_EQ(command(2, 0), 1);
  EXPECT_EQ(at(0, 0), "");
  // 3 is not one of the commands cut, copy and paste, and is refused.
  EXPECT_EQ(command(3), 0);
}

TEST_F(ClipboardTest, TextOfAnotherProgramPastesAsRows) {
  clip_double.foreign = true;
  // Tabs separate columns, and both \r\n and \n end a row. The final line end adds no third row.
  clip_double.foreign_text = "x\t1\r\ny\t2\n";
  select(2, 2, 1, 1);
  // The selection, the window's cell pointer and the current cell are all put on B3, so that they
  // agree on where the text starts.
  sheetwin_set_cell_pointer(window_, 2, 1);
  current_row = 2, current_column = 1;
  ASSERT_EQ(command(2), 1);
  EXPECT_EQ((std::vector<std::string>{at(2, 1), at(2, 2), at(3, 1), at(3, 2)}),
            (std::vector<std::string>{"x", "1", "y", "2"}));
  // The paste has to free its text buffer, or the next one would start with old text.
  EXPECT_EQ(clipboard_text.bytes, nullptr);
  EXPECT_EQ(clipboard_text.length, 0u);
}

// Our own cells and text of another program go through one protection
// check: a locked cell in the block a paste fills refuses it with 1020 and
// nothing changes; one beyond the block does not stand in the way.
TEST_F(ClipboardTest, PastesOfEitherSourceKeepLockedCells) {
  const struct {
    const char *what;
    bool foreign;
    int locked_column;  // in the block's first row; the block fills columns 1 and 2
    int status;
  } cases[] = {
      {"own cells over a locked cell", false, 2, 0},
      {"text over a locked cell", true, 2, 0},
      {"own cells beside a locked cell", false, 3, 1},
      {"text beside a locked cell", true, 3, 1},
  };
  number(0, 0, 7), number(0, 1, 8);
  text(1, 0, "x"), text(1, 1, "y");
  clip_double.foreign_text = "7\t8\r\nx\ty\n";
  int row = 4;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // The cases use rows 7, 10, 13 and 16. Each block is two rows high, so no case touches the
    // cells of another.
    row += 3;
    pending_error = PendingError{};
    // Cells copied in an earlier case would otherwise still be on the clipboard when a text case
    // pastes.
    clip_discard_private_copy();
    oprec_end(0);
    // Protection is off while the case is set up and goes on just before the paste, so that only
    // the paste can be refused.
    doc_->protection = 0;
    number(row, c.locked_column, 99);
    cell_lookup(doc_, sheet(), row, c.locked_column);
    // Sets the lock straight on the slot that the lookup just found, so nothing may look up
    // another cell in between.
    cell_lookup_state.slot->state |= CELL_LOCKED;
    clip_double.foreign = c.foreign;
    if (!c.foreign) {
      select(0, 1, 0, 1);
      ASSERT_EQ(command(1), 1);
    }
    doc_->protection = 1;
    select(row, row, 1, 1);
    sheetwin_set_cell_pointer(window_, row, 1);
    current_row = static_cast<int16_t>(row), current_column = 1;
    EXPECT_EQ(command(2), c.status);
    doc_->protection = 0;
    if (c.status == 0) {
      EXPECT_EQ(pending_error.pending_code, MSG_LOCKED_CELLS);
      // Column 1 is not locked, yet it stays empty: the whole block is checked before the first
      // cell is written.
      EXPECT_EQ(at(row, 1), "");
      EXPECT_EQ(at(row, 2), "99");
    } else {
      EXPECT_EQ((std::vector<std::string>{at(row, 1), at(row, 2), at(row + 1, 1), at(row + 1, 2),
                                          at(row, 3)}),
                (std::vector<std::string>{"7", "8", "x", "y", "99"}));
    }
    EXPECT_EQ(clipboard_text.bytes, nullptr);
  }
}

TEST_F(ClipboardTest, APictureReachingPastTheSheetIsRefused) {
  // Starting at row 32760, only a few rows are left before the sheet ends, too few for a height of
  // 400. The width of 40 is not what stops it.
  clip_double.foreign_picture[0] = 400;
  clip_double.foreign_picture[1] = 40;
  select(32760, 32760, 0, 0);
  current_row = 32760, current_column = 0;
  EXPECT_EQ(command(2), 0);
  EXPECT_EQ(pending_error.pending_code, 1004);
}

TEST_F(ClipboardTest, AnotherProgramTakingTheSelectionEmptiesTheClipboard) {
  number(0, 0, 1);
  select(0, 0, 0, 0);
  ASSERT_EQ(command(1), 1);
  ASSERT_NE(clipboard_document, nullptr);
  clip_discard_private_copy();  // what losing the selection runs
  EXPECT_EQ(clipboard_document, nullptr);
  // The selection is emptied with the document, so it does not go on describing cells that are
  // gone.
  EXPECT_EQ(clipboard_selection.kind, SEL_ITEM_EMPTY);
  // With the private copy gone, the paste turns to what the other program offers.
  clip_double.foreign = true;
  clip_double.foreign_text = "theirs";
  select(5, 5, 0, 0);
  current_row = 5, current_column = 0;
  ASSERT_EQ(command(2), 1);
  EXPECT_EQ(at(5, 0), "theirs");
}

TEST_F(ClipboardTest, StatementsCopyAndPaste) {
  number(0, 0, 7);
  select(0, 0, 0, 0);
  ASSERT_EQ(run_script_text("COPY"), 1);
  EXPECT_NE(clipboard_document, nullptr);
  select(3, 3, 0, 0);
  ASSERT_EQ(run_script_text("PASTE VALUES"), 1);
  // The word VALUES arrives as paste type 1, the same type the command block carries in its second
  // byte.
  EXPECT_EQ(clipboard_last_paste_type, 1);
  EXPECT_EQ(at(3, 0), "7");
  EXPECT_EQ(run_script_text("PASTE SIDEWAYS"), 0) << "no such paste";
}

}  // namespace
