// Cell storage: row vectors widened to the union of their bounds with
// hidden spare room, packing and unpacking, the extension-record pools and
// their compaction, and the row tables of sheets with trimming.
#include "sheet/cell_storage.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "sheet/tests/cells_fixture.h"
#include "shell/x_events.h"

namespace {

// Makes column `column` of (sheet 0, row) a blank cell whose format word is
// `format`, as a marker that must stay at its column.
void mark_blank(WorksheetDocument *doc, int row, int column, uint16_t format) {
  ASSERT_EQ(cell_make_room(doc, 0, row, column, column), 1);
  cell_store_state.slot->state = CELL_BLANK;
  cell_store_state.slot->payload.own.format = format;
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

int records_in_use(const WorksheetDocument *doc) {
  int used = 0;
  for (int b = 0; b < doc->ext_block_count; b++) {
    for (const CellExtRecord &r : doc->ext_blocks[b]->records) used += r.formula != CELL_EXT_FREE;
  }
  return used;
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
      EXPECT_EQ(slot->payload.own.format, 0x100 + c) << c;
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
  for (int c = 0; c < 350; c++)
    ASSERT_EQ(row_slot(const_cast<RowVector *>(row), c)->payload.own.format, c);
  EXPECT_TRUE(slack_is_zero(row));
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

TEST_F(CellStorageTest, PackingAnEmptyImageGivesTheRecordBack) {
  ASSERT_EQ(store_number(0, 0, 0, 1), 1);
  CellSlot *slot = cell_slot_find(doc_, 0, 0, 0);
  CellExtRecord *record = slot->payload.ext;
  const int32_t free_before = doc_->ext_free;

  CellImage blank{};
  blank.state = CELL_BLANK;
  blank.format = 0x0234;
  blank.style = 3;
  ASSERT_EQ(cell_pack(doc_, &blank, slot), 1);
  EXPECT_EQ(record->formula, CELL_EXT_FREE);
  EXPECT_EQ(doc_->ext_free, free_before + 1);
  EXPECT_EQ(slot->payload.own.format, 0x0234);
  EXPECT_EQ(slot->payload.own.style, 3);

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
  ASSERT_EQ(cell_pack(doc_, &in, slot), 1);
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
  ASSERT_EQ(cell_pack(doc_, &empty, slot), 1);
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

// Pools

TEST_F(CellStorageTest, RecordsFreedInAnEarlierBlockWaitForTheRescan) {
  std::vector<CellExtRecord *> first;
  for (int i = 0; i < CELL_EXT_BLOCK_RECORDS; i++) {
    CellExtRecord *r = cell_ext_alloc(doc_);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->formula, 0);
    first.push_back(r);
  }
  EXPECT_EQ(doc_->ext_block_count, 1);
  EXPECT_EQ(doc_->ext_free, 0);

  CellExtRecord *second = cell_ext_alloc(doc_);  // a new block
  EXPECT_EQ(doc_->ext_block_count, 2);
  EXPECT_EQ(doc_->ext_total, 2 * CELL_EXT_BLOCK_RECORDS);
  EXPECT_EQ(second, &doc_->ext_blocks[1]->records[0]);

  cell_ext_free(doc_, first[5]);
  EXPECT_EQ(cell_ext_alloc(doc_), &doc_->ext_blocks[1]->records[1]);
  for (int i = 2; i < CELL_EXT_BLOCK_RECORDS; i++) {
    ASSERT_EQ(cell_ext_alloc(doc_), &doc_->ext_blocks[1]->records[i]);
  }
  // Only the rescan finds the record given back in block 0.
  EXPECT_EQ(doc_->ext_current_block, doc_->ext_block_count);
  EXPECT_EQ(cell_ext_alloc(doc_), first[5]);
  EXPECT_EQ(doc_->ext_free, 0);
  EXPECT_EQ(doc_->ext_block_count, 2);
}

TEST_F(CellStorageTest, FindFreeBlockRestartsAtTheLowestFreeRecord) {
  std::vector<CellExtRecord *> records;
  for (int i = 0; i < 2500; i++) records.push_back(cell_ext_alloc(doc_));
  cell_ext_free(doc_, records[1700]);
  cell_ext_free(doc_, records[1200]);
  cell_ext_free(doc_, records[40]);
  cell_ext_find_free_block(doc_);
  EXPECT_EQ(doc_->ext_current_block, 0);
  EXPECT_EQ(doc_->ext_blocks[0]->next_free, 40);
  EXPECT_EQ(doc_->ext_blocks[1]->next_free, 200);
  EXPECT_EQ(doc_->ext_blocks[2]->next_free, 500);
  EXPECT_EQ(cell_ext_alloc(doc_), records[40]);
}

// Compaction

class CompactionTest : public CellsTest {
 protected:
  // Number cells in rows 0..n-1 of sheet 0, column 0, valued by row.
  void fill(int n) {
    for (int r = 0; r < n; r++) ASSERT_EQ(store_number(0, r, 0, r), 1);
  }
  // Empties the cells of the rows for which `drop` says so.
  template <typename Drop>
  void empty_rows(int n, Drop drop) {
    for (int r = 0; r < n; r++) {
      if (!drop(r)) continue;
      CellSlot *slot = cell_slot_find(doc_, 0, r, 0);
      CellImage empty{};
      ASSERT_EQ(cell_pack(doc_, &empty, slot), 1);
      doc_->cell_count--;
      doc_->sheet_index[0].cell_count--;
    }
  }
  // Every cell still holds its number and the pool counts agree.
  void expect_consistent(int n) {
    int cells = 0;
    for (int r = 0; r < n; r++) {
      cell_lookup(doc_, 0, r, 0);
      if (cell_lookup_state.image.state == 0) continue;
      cells++;
      ASSERT_EQ(cell_lookup_state.image.value.number, r);
      ASSERT_NE(cell_lookup_state.slot->payload.ext->formula, CELL_EXT_FREE);
    }
    EXPECT_EQ(records_in_use(doc_), cells);
    EXPECT_EQ(doc_->ext_total - doc_->ext_free, cells);
    EXPECT_EQ(doc_->ext_total, doc_->ext_block_count * CELL_EXT_BLOCK_RECORDS);
  }
  std::vector<CellExtRecord *> records(int n) {
    std::vector<CellExtRecord *> out;
    for (int r = 0; r < n; r++) {
      CellSlot *slot = cell_slot_find(doc_, 0, r, 0);
      out.push_back(slot && slot->state ? slot->payload.ext : nullptr);
    }
    return out;
  }
  void TearDown() override {
    x_events_probe = nullptr;
    CellsTest::TearDown();
  }
};

TEST_F(CompactionTest, FewerThan2000FreeRecordsDoNothing) {
  fill(3000);
  empty_rows(3000, [](int r) { return r < 1999; });
  std::vector<CellExtRecord *> before = records(3000);
  ASSERT_EQ(doc_->ext_free, 1999);
  cell_ext_compact(doc_, 0);
  EXPECT_EQ(records(3000), before);
  EXPECT_EQ(doc_->ext_block_count, 3);
}

TEST_F(CompactionTest, PendingInputStopsAPoolLessThanHalfFreeAfter501Moves) {
  fill(7000);
  empty_rows(7000, [](int r) { return r % 7 < 2; });  // 2000 freed of 7000
  std::vector<CellExtRecord *> before = records(7000);
  x_events_probe = [] { return 1; };
  cell_ext_compact(doc_, 0);
  std::vector<CellExtRecord *> after = records(7000);
  int moved = 0;
  for (size_t i = 0; i < before.size(); i++) moved += before[i] != after[i];
  EXPECT_EQ(moved, 501);
  EXPECT_EQ(doc_->ext_block_count, 7);
  expect_consistent(7000);
}

TEST_F(CompactionTest, APoolAtLeastHalfFreeRunsToItsEndAndDropsFreeBlocks) {
  fill(7000);
  empty_rows(7000, [](int r) { return r % 7 < 4; });  // 4000 freed of 7000
  x_events_probe = [] { return 1; };
  cell_ext_compact(doc_, 0);
  expect_consistent(7000);
  EXPECT_LE(doc_->ext_block_count, 5);
  // The pools go on working after blocks were dropped.
  ASSERT_EQ(store_number(0, 7000, 0, 7000), 1);
  expect_consistent(7001);
}

TEST_F(CompactionTest, ErasedCellsKeepTheirRecords) {
  fill(5000);
  empty_rows(5000, [](int r) { return r >= 2000 && r < 4500; });
  CellSlot *erased = cell_slot_find(doc_, 0, 4700, 0);
  erased->state |= CELL_ERASED;
  CellExtRecord *kept = erased->payload.ext;
  cell_ext_compact(doc_, 0);
  EXPECT_EQ(erased->payload.ext, kept);
  EXPECT_NE(kept->formula, CELL_EXT_FREE);
  erased->state &= static_cast<uint8_t>(~CELL_ERASED);
  expect_consistent(5000);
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

TEST_F(CellStorageTest, StorageBytesCountRowsAndPools) {
  const size_t empty = cell_storage_bytes(doc_);
  ASSERT_EQ(store_number(0, 0, 0, 1), 1);
  const size_t one = cell_storage_bytes(doc_);
  EXPECT_GE(one - empty, sizeof(CellExtBlock) + sizeof(RowVector) + sizeof(CellSlot));
}

}  // namespace
