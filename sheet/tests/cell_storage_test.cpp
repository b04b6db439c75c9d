// Cell storage: row vectors widened to the union of their bounds with
// hidden spare room, packing and unpacking, and the row tables of sheets
// with trimming.
#include "sheet/cell_storage.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "sheet/cell_entry.h"
#include "sheet/row_vector_stamp.h"
#include "sheet/tests/cells_fixture.h"

namespace {

// Makes column `column` of (sheet 0, row) a blank cell whose format word is
// `format`, as a marker that must stay at its column.
void mark_blank(WorksheetDocument *doc, int row, int column, uint16_t format) {
  ASSERT_EQ(cell_make_room(doc, 0, row, column, column), 1);
  cell_store_state.slot->state = CELL_BLANK;
  cell_store_state.slot->format = format;
}

// Every slot behind `last` up to the capacity is all zero.
bool slack_is_zero(const RowVector *row) {
  const int count = row->last - row->first + 1;
  const auto *bytes = reinterpret_cast<const unsigned char *>(row_slots(row) + count);
  const size_t n = (row->capacity - count) * sizeof(CellSlot);
  for (size_t i = 0; i < n; i++) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

using CellStorageTest = CellsTest;

// Row vectors

TEST_F(CellStorageTest, WideningKeepsEverySlotAtItsColumn) {
  mark_blank(doc_, 3, 5, 0x105);
  mark_blank(doc_, 3, 7, 0x107);
  RowVector *row = row_vector(0, 3);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->first, 5);
  EXPECT_EQ(row->last, 7);

  mark_blank(doc_, 3, 2, 0x102);   // left of the first column
  mark_blank(doc_, 3, 40, 0x128);  // right of the last
  row = row_vector(0, 3);
  EXPECT_EQ(row->first, 2);
  EXPECT_EQ(row->last, 40);
  for (int c = 2; c <= 40; c++) {
    const CellSlot *slot = row_slot(row, c);
    if (c == 2 || c == 5 || c == 7 || c == 40) {
      EXPECT_EQ(slot->state, CELL_BLANK) << c;
      EXPECT_EQ(slot->format, 0x100 + c) << c;
    } else {
      const CellSlot zero{};
      EXPECT_EQ(memcmp(slot, &zero, sizeof zero), 0) << "column " << c << " is not all zero";
    }
  }
  EXPECT_TRUE(slack_is_zero(row));
}

TEST_F(CellStorageTest, FillingARowGrowsItsBlockGeometrically) {
  std::set<int> capacities;
  for (int c = 0; c < 4000; c++) {
    ASSERT_EQ(cell_make_room(doc_, 0, 0, c, c), 1);
    const RowVector *row = row_vector(0, 0);
    ASSERT_EQ(row->first, 0);
    ASSERT_EQ(row->last, c);
    ASSERT_GE(row->capacity, c + 1);
    capacities.insert(row->capacity);
  }
  // A block as wide as its bounds would have taken 4000 sizes.
  EXPECT_LE(capacities.size(), 14u);
  EXPECT_TRUE(slack_is_zero(row_vector(0, 0)));
}

TEST_F(CellStorageTest, FillingRightToLeftKeepsTheCells) {
  for (int c = 300; c >= 0; c--) mark_blank(doc_, 9, c, static_cast<uint16_t>(c));
  // Then to the right again, into the spare room.
  for (int c = 301; c < 350; c++) mark_blank(doc_, 9, c, static_cast<uint16_t>(c));
  const RowVector *row = row_vector(0, 9);
  ASSERT_EQ(row->first, 0);
  ASSERT_EQ(row->last, 349);
  for (int c = 0; c < 350; c++) ASSERT_EQ(row_slot(const_cast<RowVector *>(row), c)->format, c);
  EXPECT_TRUE(slack_is_zero(row));
}

TEST_F(CellStorageTest, ABulkEntryEndGivesBackTheSpareRoomOfTheRows) {
  entry_bulk_begin(doc_);
  ASSERT_EQ(store_number(0, 4, 0, 9), 1);
  for (int c = 0; c < 5; c++) ASSERT_EQ(store_number(0, 2, c, c), 1);
  ASSERT_EQ(row_vector(0, 2)->capacity, 8);
  cell_lookup(doc_, 0, 2, 3);
  entry_bulk_end(doc_);
  RowVector *row = row_vector(0, 2);
  EXPECT_EQ(row->capacity, 5);
  EXPECT_EQ(row_vector(0, 4)->capacity, 1);
  for (int c = 0; c < 5; c++) EXPECT_EQ(row_slot(row, c)->value.number, c);
  EXPECT_EQ(cell_lookup_state.slot, row_slot(row, 3)) << "the lookup follows its row";
  // A fitted row grows again as before.
  ASSERT_EQ(store_number(0, 2, 5, 5), 1);
  EXPECT_EQ(row_vector(0, 2)->capacity, 10);
  EXPECT_EQ(row_slot(row_vector(0, 2), 4)->value.number, 4);
}

// Entered row by row, a row keeps no spare room once the next row grows;
// the cursors on it follow its block.
TEST_F(CellStorageTest, ARowFilledCellByCellGivesBackItsRoomWhenAnotherGrows) {
  for (int c = 0; c <= 100; c++) mark_blank(doc_, 0, c, static_cast<uint16_t>(c));
  ASSERT_GT(row_vector(0, 0)->capacity, 101);
  cell_lookup(doc_, 0, 0, 50);
  mark_blank(doc_, 1, 0, 7);
  RowVector *row = row_vector(0, 0);
  EXPECT_EQ(row->capacity, 101);
  for (int c = 0; c <= 100; c++) ASSERT_EQ(row_slot(row, c)->format, c);
  EXPECT_EQ(cell_lookup_state.slot, row_slot(row, 50)) << "the lookup follows its row";
  // Growing again, left or right, starts from the fitted block.
  mark_blank(doc_, 0, 101, 101);
  EXPECT_EQ(row_vector(0, 0)->capacity, 202);
  EXPECT_TRUE(slack_is_zero(row_vector(0, 0)));
}

// Entered column by column, each row grows a cell a pass: its room is
// given back once, not at every pass, so its block still grows
// geometrically (to the right and, entered right to left, to the left).
TEST_F(CellStorageTest, RowsFilledColumnByColumnAreFittedOnce) {
  for (const bool leftwards : {false, true}) {
    SCOPED_TRACE(leftwards ? "right to left" : "left to right");
    const int first_row = leftwards ? 10 : 0;
    std::set<int> capacities;
    for (int pass = 0; pass < 300; pass++) {
      const int column = leftwards ? 299 - pass : pass;
      for (int row = first_row; row < first_row + 3; row++) {
        mark_blank(doc_, row, column, static_cast<uint16_t>(row * 1000 + column));
      }
      capacities.insert(row_vector(0, first_row)->capacity);
    }
    EXPECT_LE(capacities.size(), 14u);
    for (int row = first_row; row < first_row + 3; row++) {
      RowVector *vector = row_vector(0, row);
      ASSERT_EQ(vector->first, 0);
      ASSERT_EQ(vector->last, 299);
      for (int c = 0; c < 300; c++) ASSERT_EQ(row_slot(vector, c)->format, row * 1000 + c);
      EXPECT_TRUE(slack_is_zero(vector));
    }
  }
}

TEST_F(CellStorageTest, TheSpareRoomStopsAtTheLastColumn) {
  for (int c = SHEET_LAST_COLUMN - 20; c <= SHEET_LAST_COLUMN; c++) {
    ASSERT_EQ(cell_make_room(doc_, 0, 0, c, c), 1);
  }
  const RowVector *row = row_vector(0, 0);
  EXPECT_EQ(row->last, SHEET_LAST_COLUMN);
  EXPECT_LE(row->first + row->capacity - 1, SHEET_LAST_COLUMN);
}

TEST_F(CellStorageTest, MakeRoomUnpacksTheFirstColumnIntoTheStoreState) {
  ASSERT_EQ(store_number(0, 4, 6, 2.5), 1);
  ASSERT_EQ(cell_make_room(doc_, SHEET_CURRENT, 4, 6, 9), 1);
  EXPECT_EQ(cell_store_state.column, 6);
  EXPECT_EQ(cell_store_state.slot, row_slot(row_vector(0, 4), 6));
  EXPECT_EQ(cell_kind(cell_store_state.image.state), CELL_NUMBER);
  EXPECT_EQ(cell_store_state.image.value.number, 2.5);
  EXPECT_EQ(row_vector(0, 4)->last, 9);
}

TEST_F(CellStorageTest, MakeRoomOnAMissingSheetChangesNothing) {
  EXPECT_EQ(cell_make_room(doc_, 7, 0, 0, 0), 0);
  EXPECT_EQ(cell_make_room(doc_, -1, 0, 0, 0), 0);
}

// Packing

TEST_F(CellStorageTest, PackingABlankKeepsNoValue) {
  ASSERT_EQ(store_number(0, 0, 0, 1), 1);
  CellSlot *slot = cell_slot_find(doc_, 0, 0, 0);

  CellImage blank{};
  blank.state = CELL_BLANK;
  blank.format = 0x0234;
  blank.style = 3;
  blank.value.number = 5;
  blank.extra = 6;
  blank.formula = 7;
  cell_pack(&blank, slot);
  EXPECT_EQ(slot->value.number, 0);
  EXPECT_EQ(slot->extra, 0);
  EXPECT_EQ(slot->formula, 0);
  EXPECT_EQ(slot->format, 0x0234);
  EXPECT_EQ(slot->style, 3);

  CellImage back{};
  cell_unpack(slot, &back);
  EXPECT_EQ(back.state, CELL_BLANK);
  EXPECT_EQ(back.format, 0x0234);
  EXPECT_EQ(back.style, 3);
  doc_->cell_count--;  // the cell left the counts without store_cell
  doc_->sheet_index[0].cell_count--;
  slot->state = 0;
}

TEST_F(CellStorageTest, PackAndUnpackCarryEveryField) {
  ASSERT_EQ(cell_make_room(doc_, 0, 2, 2, 2), 1);
  CellSlot *slot = cell_store_state.slot;
  CellImage in{};
  in.state = CELL_ERROR | CELL_LOCKED;
  in.marks = 0x83;
  in.link_flags = 0x2005;
  in.dep_link = -7;
  in.format = 0x1030;
  in.style = 2;
  in.value.error = 1234;
  in.extra = 99;
  in.formula = 17;
  cell_pack(&in, slot);
  CellImage out{};
  cell_unpack(slot, &out);
  EXPECT_EQ(out.state, in.state);
  EXPECT_EQ(out.marks, in.marks);
  EXPECT_EQ(out.link_flags, in.link_flags);
  EXPECT_EQ(out.dep_link, in.dep_link);
  EXPECT_EQ(out.format, in.format);
  EXPECT_EQ(out.style, in.style);
  EXPECT_EQ(out.value.error, 1234);
  EXPECT_EQ(out.extra, 99);
  EXPECT_EQ(out.formula, 17);
  // Leave the cell empty for the teardown: it was never counted.
  CellImage empty{};
  cell_pack(&empty, slot);
}

TEST_F(CellStorageTest, AShortTextRunsFromTheValueIntoExtra) {
  CellImage image{};
  LenString buf[257];
  image.state = CELL_SHORT_TEXT;
  cell_image_set_short_text(&image, to_pstr("123456789", buf));
  EXPECT_EQ(from_pstr(cell_image_text(&image)), "123456789");
  EXPECT_NE(image.extra, 0);  // characters 8 and 9
  image.state = CELL_NUMBER;
  EXPECT_EQ(cell_image_text(&image), nullptr);
}

// Row tables

TEST_F(CellStorageTest, RowTablesGrowInBlocksOf256) {
  struct Case {
    int row;
    size_t entries;
  };
  for (const Case &c : {Case{0, 256}, Case{1, 256}, Case{254, 256}, Case{255, 512}, Case{511, 768},
                        Case{32767, 33024}}) {
    ASSERT_EQ(sheet_reserve_rows(doc_, 1, c.row), 1);
    EXPECT_EQ(sheet(1)->last_row, c.row);
    EXPECT_EQ(row_table_entries(c.row), c.entries) << c.row;
    // The table really has that many entries, all null past the last row.
    EXPECT_EQ(sheet(1)->rows[c.entries - 1], nullptr);
  }
  EXPECT_EQ(row_table_entries(-1), 0u);
}

TEST_F(CellStorageTest, ReserveRowsRefusesUnknownAndDeletedSheets) {
  EXPECT_EQ(sheet_reserve_rows(doc_, 3, 0), 0);
  EXPECT_EQ(sheet_reserve_rows(doc_, -1, 0), 0);
  doc_->sheet_index[2].position = -1;
  EXPECT_EQ(sheet_reserve_rows(doc_, 2, 0), 0);
  doc_->sheet_index[2].position = 2;
  doc_->current_sheet = 1;
  EXPECT_EQ(sheet_reserve_rows(doc_, SHEET_CURRENT, 10), 1);
  EXPECT_EQ(sheet(1)->last_row, 10);
  EXPECT_EQ(sheet(0)->last_row, -1);
  doc_->current_sheet = 0;  // the document still holds sheet 0's settings
}

TEST_F(CellStorageTest, ShrinkingDropsTrailingEmptyRows) {
  ASSERT_EQ(store_number(0, 3, 0, 1), 1);
  ASSERT_EQ(sheet_reserve_rows(doc_, 0, 600), 1);
  sheet_shrink_row_table(doc_, 0);
  EXPECT_EQ(sheet(0)->last_row, 3);
  EXPECT_EQ(sheet(0)->rows[row_table_entries(3) - 1], nullptr);
}

// A slot that trimming keeps or drops, at the ends of a row of three.
struct TrimCase {
  const char *name;
  uint16_t link_flags;
  int32_t dep_link;
  int16_t phase;
  bool kept;
};

class RowTrimTest : public CellsTest, public ::testing::WithParamInterface<TrimCase> {};

TEST_P(RowTrimTest, KeepsSlotsWithContentOrDependencyInformation) {
  const TrimCase &c = GetParam();
  ASSERT_EQ(store_number(0, 5, 4, 1), 1);
  ASSERT_EQ(cell_make_room(doc_, 0, 5, 2, 6), 1);
  for (int column : {2, 6}) {
    CellSlot *slot = cell_slot_find(doc_, 0, 5, column);
    slot->link_flags = c.link_flags;
    slot->dep_link = c.dep_link;
  }
  doc_->recalc_phase = c.phase;
  row_trim(doc_, 0, 5);
  doc_->recalc_phase = 0;
  const RowVector *row = row_vector(0, 5);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->first, c.kept ? 2 : 4);
  EXPECT_EQ(row->last, c.kept ? 6 : 4);
  cell_lookup(doc_, 0, 5, 4);
  EXPECT_EQ(cell_lookup_state.image.value.number, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Slots, RowTrimTest,
    ::testing::Values(TrimCase{"Empty", 0, 0, 0, false},
                      TrimCase{"DependencyLinkUnregistered", 0, 9, 0, true},
                      TrimCase{"DependencyLinkRegistered", CELL_LINK_REFS_REGISTERED, 9, 0, false},
                      TrimCase{"DependencyClass2", CELL_LINK_REFS_REGISTERED | 2, 9, 0, true},
                      TrimCase{"RecalcLinkMark", CELL_LINK_RECALC, 0, 0, true},
                      TrimCase{"RecalcLinkMarkWhileClosing", CELL_LINK_RECALC, 0, 1, false},
                      TrimCase{"DependencyLinkWithoutDependencyWork", 0, 9, 4, false}),
    [](const ::testing::TestParamInfo<TrimCase> &info) { return std::string(info.param.name); });

TEST_F(CellStorageTest, TrimmingARowOfEmptySlotsFreesIt) {
  ASSERT_EQ(cell_make_room(doc_, 0, 7, 0, 9), 1);
  row_trim(doc_, 0, 7);
  EXPECT_EQ(row_vector(0, 7), nullptr);
  EXPECT_EQ(cell_store_state.row, nullptr);  // the store state left the row
}

TEST_F(CellStorageTest, TrimmingARowWithBothEndsKeptChangesNothing) {
  ASSERT_EQ(store_number(0, 1, 0, 1), 1);
  ASSERT_EQ(store_number(0, 1, 8, 2), 1);
  RowVector *before = row_vector(0, 1);
  row_trim(doc_, 0, 1);
  EXPECT_EQ(row_vector(0, 1), before);
  EXPECT_EQ(before->first, 0);
  EXPECT_EQ(before->last, 8);
}

TEST_F(CellStorageTest, TrimmingFollowsTheLookupState) {
  ASSERT_EQ(store_number(0, 1, 5, 3), 1);
  ASSERT_EQ(cell_make_room(doc_, 0, 1, 0, 9), 1);
  cell_lookup(doc_, 0, 1, 5);
  row_trim(doc_, 0, 1);
  EXPECT_EQ(cell_lookup_state.row, row_vector(0, 1));
  EXPECT_EQ(cell_lookup_state.slot, cell_slot_find(doc_, 0, 1, 5));
  EXPECT_EQ(cell_lookup_state.first, 5);
}

// A slot found for a cell may be kept while the row vector stamp stays the
// same: a trim or a fit that moves the row's slots raises it.
TEST_F(CellStorageTest, TrimmingOrFittingARowRaisesTheRowVectorStamp) {
  ASSERT_EQ(store_number(0, 1, 5, 3), 1);
  ASSERT_EQ(cell_make_room(doc_, 0, 1, 0, 9), 1);
  uint32_t stamp = row_vector_stamp;
  row_trim(doc_, 0, 1);  // the slot of column 5 moves to the front
  EXPECT_NE(row_vector_stamp, stamp);
  for (int column = 0; column < 3; column++) ASSERT_EQ(store_number(0, 2, column, column), 1);
  ASSERT_GT(row_vector(0, 2)->capacity, 3) << "the row grew with spare room";
  stamp = row_vector_stamp;
  row_fit(doc_, 0, 2);
  EXPECT_NE(row_vector_stamp, stamp);
}

TEST_F(CellStorageTest, SheetTrimFreesEmptyRowsAndShrinksTheTable) {
  ASSERT_EQ(store_number(0, 2, 3, 1), 1);
  ASSERT_EQ(cell_make_room(doc_, 0, 300, 0, 4), 1);
  ASSERT_EQ(cell_make_room(doc_, 0, 2, 0, 9), 1);
  sheet_trim_rows(doc_, 0);
  EXPECT_EQ(sheet(0)->last_row, 2);
  EXPECT_EQ(row_vector(0, 2)->first, 3);
  EXPECT_EQ(row_vector(0, 2)->last, 3);
}

// Slots by sheet id

TEST_F(CellStorageTest, FindNeverMakesACellAndObtainDoes) {
  EXPECT_EQ(cell_slot_find(doc_, 0, 4, 4), nullptr);
  EXPECT_EQ(sheet(0)->last_row, -1);
  EXPECT_EQ(cell_slot_find(doc_, 0, -1, 0), nullptr);
  EXPECT_EQ(cell_slot_find(doc_, 9, 0, 0), nullptr);

  ASSERT_EQ(doc_->sheet_index[0].untouched, 1);
  CellSlot *made = cell_slot_obtain(doc_, 0, 4, 4);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made, cell_slot_find(doc_, 0, 4, 4));
  EXPECT_EQ(made->state, 0);
  EXPECT_EQ(doc_->sheet_index[0].untouched, 0);
  EXPECT_EQ(doc_->cell_count, 0);
}

TEST_F(CellStorageTest, ObtainKeepsTheStoreStateEvenInTheRowItWidens) {
  ASSERT_EQ(store_number(0, 1, 5, 4), 1);
  const CellImage image = cell_store_state.image;
  CellSlot *slot = cell_slot_obtain(doc_, 0, 1, 0);  // widens row 1 to the left
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(cell_store_state.slot, cell_slot_find(doc_, 0, 1, 5));
  EXPECT_EQ(cell_store_state.column, 5);
  EXPECT_EQ(memcmp(&cell_store_state.image, &image, sizeof image), 0);
}

TEST_F(CellStorageTest, ObtainThatCannotMakeTheCellStopsDependencyWork) {
  EXPECT_EQ(cell_slot_obtain(doc_, 8, 0, 0), nullptr);
  EXPECT_EQ(doc_->recalc_phase, RECALC_NO_DEPS);
}

TEST_F(CellStorageTest, StorageBytesCountRowTablesAndRows) {
  const size_t empty = cell_storage_bytes(doc_);
  ASSERT_EQ(store_number(0, 0, 0, 1), 1);
  const size_t one = cell_storage_bytes(doc_);
  EXPECT_GE(one - empty, sizeof(RowVector) + sizeof(CellSlot));
  // A number beside it costs its slot and nothing more.
  ASSERT_EQ(store_number(0, 0, 1, 2), 1);
  EXPECT_EQ(cell_storage_bytes(doc_) - one, sizeof(CellSlot));
}

}  // namespace
