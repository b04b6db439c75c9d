// Cell lookup and store: what a lookup reads for missing, empty and erased
// cells, how each kind of value is stored and replaced, what is kept of the
// old cell, the cell counts and style references, who hears of a store,
// and computed results written over cells.
#include "sheet/cell_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formula/cmdfile.h"
#include "formula/compile.h"
#include "foundation/value.h"
#include "sheet/cell_release.h"
#include "sheet/datum.h"
#include "sheet/formula_hooks.h"
#include "sheet/formula_table.h"
#include "sheet/listeners.h"
#include "sheet/reference.h"
#include "sheet/tests/cells_fixture.h"

namespace {

// Stores cells, then reads them back through the global lookup and store states, which each later
// call overwrites. The commands are loaded once for the suite and unloaded after its last test,
// while listeners live for one test: `listen` keeps their handles and `TearDown` removes them.
class CellStoreTest : public CellsTest {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(load_built_commands(), 1); }
  static void TearDownTestSuite() { cmdfile_unload(); }

  void TearDown() override {
    // The listeners go before the base teardown, because their user pointer is this fixture, which
    // must not be called once it is gone.
    for (int32_t handle : listeners_) remove_range_listener(handle);
    CellsTest::TearDown();
  }

  // Stores the formula text (after its "=") compiled in the context of
  // the cell.
  int store_formula(int row, int column, const char *text) {
    // The cell reaches the compiler through these globals and not as arguments, so they have to be
    // set before the compile call.
    current_row = static_cast<int16_t>(row);
    current_column = static_cast<int16_t>(column);
    const int length = compile_formula_text(text);
    // A text that does not compile gives length 0 and is reported like a failed store, so one
    // check for 1 in the tests covers both.
    if (length == 0) return 0;
    const CellImage t{};
    // A formula passes its code and the length of that code; the constants in these tests pass
    // null and 0 and put their value in the template.
    return store_cell(doc_, 0, row, column, compile_code_start, &t, STORE_FORMULA,
                      static_cast<size_t>(length));
  }

  // The reference is to the global lookup image, so the next lookup changes what it shows. A test
  // that needs two cells at once has to copy the first.
  const CellImage &look(int sheet, int row, int column) {
    cell_lookup(doc_, sheet, row, column);
    return cell_lookup_state.image;
  }

  // Compares bytes and not fields, so a leftover in any part of the image counts as a difference.
  static bool is_default(const CellImage &image) {
    const CellImage zero{};
    return memcmp(&image, &zero, sizeof zero) == 0;
  }

  // Records the events of a range listener over sheet 0.
  struct Heard {
    int kind;
    // Copied out of the event, so that a test can read the cells after the callback has returned.
    std::vector<ListenerCell> cells;
  };
  std::vector<Heard> heard_;
  // The fixture is handed over as the user pointer, which is how `record_event` finds `heard_`.
  // Another callback may ignore it, as `store_left` does.
  void listen(RangeListenerFn callback = record_event) {
    const int32_t handle =
        add_range_listener(doc_, 0, 0, 0, 100, 0, 100, LISTEN_VALUES, callback, this);
    ASSERT_GE(handle, 0);
    listeners_.push_back(handle);
  }
  // Static, because a listener is a plain function pointer with no object of its own.
  static void record_event(int32_t, const ListenerEvent *event, void *user) {
    auto *self = static_cast<CellStoreTest *>(user);
    const ListenerCell *cells = listener_event_cells(event);
    self->heard_.push_back({event->kind, std::vector<ListenerCell>(cells, cells + event->count)});
  }

  std::vector<int32_t> listeners_;
};

// Lookup

TEST_F(CellStoreTest, MissingCellsReadAsTheDefaultImage) {
  // Row 2 holds column 5 alone, so columns 4 and 6 lie just outside it. Reserving up to row 40
  // puts row 3 in the table without a vector, while row 300 stays past the end.
  ASSERT_EQ(store_number(0, 2, 5, 1), 1);
  ASSERT_EQ(sheet_reserve_rows(doc_, 0, 40), 1);
  struct Case {
    const char *what;
    int sheet, row, column;
    // Whether the lookup still reports the row: it does when the row has a vector and only the
    // column is outside its bounds.
    bool has_row;
  };
  for (const Case &c :
       {Case{"row -1", 0, -1, 5, false}, Case{"column -1", 0, 2, -1, false},
        Case{"left of the row", 0, 2, 4, true}, Case{"right of the row", 0, 2, 6, true},
        Case{"row without vector", 0, 3, 5, false}, Case{"beyond the last row", 0, 300, 5, false},
        Case{"sheet without rows", 1, 2, 5, false}, Case{"unknown sheet", 7, 2, 5, false},
        Case{"negative sheet", -1, 2, 5, false}}) {
    cell_lookup(doc_, c.sheet, c.row, c.column);
    EXPECT_EQ(cell_lookup_state.slot, nullptr) << c.what;
    EXPECT_TRUE(is_default(cell_lookup_state.image)) << c.what;
    EXPECT_EQ(cell_lookup_state.row != nullptr, c.has_row) << c.what;
    // Without a row the bounds are crossed, first at the last column and last at 0, so no column
    // can pass for one within them.
    if (!c.has_row) {
      EXPECT_EQ(cell_lookup_state.first, SHEET_LAST_COLUMN) << c.what;
      EXPECT_EQ(cell_lookup_state.last, 0) << c.what;
    }
  }
  // A null document is accepted and clears the slot that an earlier lookup may have left.
  cell_lookup(nullptr, 0, 2, 5);
  EXPECT_EQ(cell_lookup_state.slot, nullptr);
}

TEST_F(CellStoreTest, ADeletedSheetReadsAsMissing) {
  ASSERT_EQ(store_number(1, 0, 0, 1), 1);
  // Position -1 alone makes the sheet count as deleted; its rows and the stored cell are still
  // there, and the lookup must not reach them.
  doc_->sheet_index[1].position = -1;
  cell_lookup(doc_, 1, 0, 0);
  EXPECT_EQ(cell_lookup_state.slot, nullptr);
  doc_->sheet_index[1].position = 1;
}

TEST_F(CellStoreTest, SheetIdsBeyondTheSheetCountAreFound) {
  // After a deletion the ids stay: id 2 stands at position 1 of two tabs.
  ASSERT_EQ(store_number(2, 0, 0, 42), 1);
  // An id indexes `sheet_index`, and the position found there indexes `sheets`. With a sheet count
  // of 2, a lookup that checked the id against the count would refuse id 2, although its sheet
  // stands at position 1.
  std::swap(doc_->sheets[1], doc_->sheets[2]);
  doc_->sheet_index[2].position = 1;
  doc_->sheet_index[1].position = -1;
  doc_->sheet_count = 2;
  EXPECT_EQ(look(2, 0, 0).value.number, 42);
  // The sheets stay swapped, so the positions are set to match the new order: id 1 at 2 and id 2
  // at 1.
  doc_->sheet_count = 3;
  doc_->sheet_index[1].position = 2;
  doc_->sheet_index[2].position = 1;
}

TEST_F(CellStoreTest, TheCurrentSheetIsThatOfTheCurrentDocument) {
  ASSERT_EQ(store_number(1, 0, 0, 7), 1);
  doc_->current_sheet = 1;
  EXPECT_EQ(look(SHEET_CURRENT, 0, 0).value.number, 7);
  // With no current document the global `current_sheet` decides, even though `doc_` is passed in.
  // Sheet 0 has no cell here, so using the document's own setting would read 0 and not 7.
  current_document = nullptr;
  current_sheet = 1;
  doc_->current_sheet = 0;  // the document still holds sheet 0's settings
  EXPECT_EQ(look(SHEET_CURRENT, 0, 0).value.number, 7);
}

TEST_F(CellStoreTest, AnErasedCellKeepsOnlyItsLinks) {
  ASSERT_EQ(store_number(0, 1, 1, 3), 1);
  CellSlot *slot = cell_slot_find(doc_, 0, 1, 1);
  // The flag is added to a number whose value stays in the slot, so the zero state and value seen
  // below are made by the lookup and not by the slot.
  slot->state |= CELL_ERASED;
  slot->link_flags = 0x0044;
  slot->dep_link = 77;
  const CellImage &image = look(0, 1, 1);
  EXPECT_EQ(image.state, 0);
  EXPECT_EQ(image.value.number, 0);
  EXPECT_EQ(image.link_flags, 0x0044);
  EXPECT_EQ(image.dep_link, 77);
  EXPECT_EQ(cell_lookup_state.slot, slot);
  // Takes the flag off again, leaving the slot an ordinary number as it was stored.
  slot->state &= static_cast<uint8_t>(~CELL_ERASED);
}

TEST_F(CellStoreTest, NumberValueOnlyOfNumbers) {
  ASSERT_EQ(store_number(0, 0, 0, 6.5), 1);
  ASSERT_EQ(store_text(0, 0, 1, "6.5"), 1);
  double n = -1;
  cell_number_value(doc_, 0, 0, 0, &n);
  EXPECT_EQ(n, 6.5);
  cell_number_value(doc_, 0, 0, 1, &n);
  // The text "6.5" is not converted. As `n` still held 6.5 from the call before, the 0 shows that
  // the function writes its result for other kinds too.
  EXPECT_EQ(n, 0);
  cell_number_value(doc_, 0, 9, 9, &n);
  EXPECT_EQ(n, 0);
}

// Storing each kind

TEST_F(CellStoreTest, TextsUpToNineCharactersStayInline) {
  // Nine characters are the limit: the length byte and seven characters fill the eight bytes of
  // the value, and characters 8 and 9 go into `extra`. A tenth makes it a long text.
  ASSERT_EQ(store_text(0, 0, 0, "123456789"), 1);
  ASSERT_EQ(store_text(0, 0, 1, "1234567890"), 1);
  ASSERT_EQ(store_text(0, 0, 2, ""), 1);
  EXPECT_EQ(look(0, 0, 0).state, CELL_SHORT_TEXT);
  EXPECT_EQ(from_pstr(cell_image_text(&cell_lookup_state.image)), "123456789");
  EXPECT_EQ(look(0, 0, 1).state, CELL_LONG_TEXT);
  EXPECT_EQ(from_pstr(cell_image_text(&cell_lookup_state.image)), "1234567890");
  // An empty text is content: it has the state of a short text and is one of the three cells
  // counted below.
  EXPECT_EQ(look(0, 0, 2).state, CELL_SHORT_TEXT);
  EXPECT_EQ(from_pstr(cell_image_text(&cell_lookup_state.image)), "");
  EXPECT_EQ(doc_->cell_count, 3);
  EXPECT_EQ(doc_->sheet_index[0].cell_count, 3);
}

TEST_F(CellStoreTest, ErrorsAndDatumsAreStored) {
  // The template carries the value itself: the code for an error, the pointer for a datum with its
  // type in `extra`.
  CellImage t{};
  t.value.error = 1004;
  ASSERT_EQ(store_cell(doc_, 0, 0, 0, nullptr, &t, STORE_ERROR, 0), 1);
  EXPECT_EQ(look(0, 0, 0).state, CELL_ERROR);
  EXPECT_EQ(cell_lookup_state.image.value.error, 1004);

  char bytes[] = "outside";
  t = CellImage{};
  t.value.datum = bytes;
  t.extra = DATUM_BYTES;
  ASSERT_EQ(store_cell(doc_, 0, 0, 1, nullptr, &t, STORE_DATUM, 0), 1);
  const CellImage &datum = look(0, 0, 1);
  EXPECT_EQ(datum.state, CELL_DATUM);
  EXPECT_EQ(datum.extra, DATUM_BYTES);
  EXPECT_NE(datum.value.datum, bytes);  // the cell's own copy
  EXPECT_STREQ(datum.value.datum, "outside");
}

TEST_F(CellStoreTest, CountsRiseOnlyForCellsThatHadNoContent) {
  ASSERT_EQ(cell_make_room(doc_, 0, 0, 0, 0), 1);  // present but empty
  ASSERT_EQ(store_number(0, 0, 0, 1), 1);
  EXPECT_EQ(doc_->cell_count, 1);
  ASSERT_EQ(store_number(0, 0, 0, 2), 1);
  EXPECT_EQ(doc_->cell_count, 1);
  EXPECT_EQ(doc_->sheet_index[0].cell_count, 1);
  ASSERT_EQ(store_number(1, 0, 0, 2), 1);
  // The document counts over its sheets: one cell in sheet 0, still one after being replaced, and
  // one in sheet 1 make 2.
  EXPECT_EQ(doc_->cell_count, 2);
  EXPECT_EQ(doc_->sheet_index[1].cell_count, 1);
  EXPECT_EQ(look(0, 0, 0).value.number, 2);
}

TEST_F(CellStoreTest, TheTemplateGivesFormatStyleMarksAndLock) {
  ASSERT_EQ(store_number(0, 3, 3, 1), 1);
  // Gives the old cell a pending recalculation and another mark, to tell apart what survives a
  // store from what the template replaces.
  cell_slot_find(doc_, 0, 3, 3)->marks = CELL_MARK_RECALC | 0x01;
  CellImage t = number_template(9, 0x1052, 2);
  t.marks = 0x80 | 0x02 | CELL_MARK_RECALC;
  t.state = CELL_LOCKED | CELL_FORMULA;  // only the lock is taken
  // Read before the store, since the cell's move to style 2 must add exactly one reference.
  const int refs = doc_->formats[2].ref_count;
  ASSERT_EQ(store_cell(doc_, 0, 3, 3, nullptr, &t, STORE_NUMBER, 0), 1);
  const CellImage &cell = look(0, 3, 3);
  EXPECT_EQ(cell.state, CELL_NUMBER | CELL_LOCKED);
  EXPECT_EQ(cell.marks, 0x80 | 0x02 | CELL_MARK_RECALC);  // pending kept, 0x01 gone
  EXPECT_EQ(cell.format, 0x1052);
  EXPECT_EQ(cell.style, 2);
  EXPECT_EQ(doc_->formats[2].ref_count, refs + 1);

  // The template's recalculation mark alone sets nothing.
  ASSERT_EQ(store_number(0, 4, 4, 1), 1);
  ASSERT_EQ(store_cell(doc_, 0, 4, 4, nullptr, &t, STORE_NUMBER, 0), 1);
  // Cleared by hand so that the next store starts from a cell with nothing pending. The template
  // still has the bit, and must not bring it back.
  cell_slot_find(doc_, 0, 4, 4)->marks &= static_cast<uint8_t>(~CELL_MARK_RECALC);
  ASSERT_EQ(store_cell(doc_, 0, 4, 4, nullptr, &t, STORE_NUMBER, 0), 1);
  EXPECT_EQ(look(0, 4, 4).marks & CELL_MARK_RECALC, 0);
}

TEST_F(CellStoreTest, LinkFlagsAndDependencyLinkStayWithTheSlot) {
  ASSERT_EQ(cell_make_room(doc_, 0, 0, 0, 0), 1);
  CellSlot *slot = cell_store_state.slot;
  // Set in the slot before the store. The template then offers other values, 0x00ff and 99, which
  // must both lose, since dependency information belongs to the place and not to the value put
  // there.
  slot->link_flags = CELL_LINK_REFS_REGISTERED | 0x2000;
  slot->dep_link = 12;
  CellImage t = number_template(1);
  t.link_flags = 0x00ff;
  t.dep_link = 99;
  ASSERT_EQ(store_cell(doc_, 0, 0, 0, nullptr, &t, STORE_NUMBER, 0), 1);
  const CellImage &cell = look(0, 0, 0);
  EXPECT_EQ(cell.link_flags, CELL_LINK_REFS_REGISTERED | 0x2000);
  EXPECT_EQ(cell.dep_link, 12);
}

TEST_F(CellStoreTest, AFormulaStoresTheNumberZeroAndWaitsForRecalculation) {
  ASSERT_EQ(store_formula(0, 0, "1+2"), 1);
  // A copy and not a reference, because it is compared again after the lookup of the second cell.
  const CellImage cell = look(0, 0, 0);
  EXPECT_EQ(cell.state, CELL_FORMULA | CELL_NUMBER);
  // Zero and not 3: storing compiles and marks the formula but computes nothing.
  EXPECT_EQ(cell.value.number, 0);
  EXPECT_TRUE(cell.marks & CELL_MARK_RECALC);
  const FormulaRecord *record = formula_record(doc_, cell.formula);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->use_count, 1);
  // The store leaves in its state the same image, byte for byte, that a fresh lookup reads.
  EXPECT_EQ(memcmp(&cell_store_state.image, &cell, sizeof cell), 0);

  // The same code in another cell shares the record.
  ASSERT_EQ(store_formula(5, 5, "1+2"), 1);
  EXPECT_EQ(look(0, 5, 5).formula, cell.formula);
  // The record has not moved or been doubled: the earlier pointer now shows two uses for the one
  // index.
  EXPECT_EQ(record->use_count, 2);
}

// Listeners and dependents

TEST_F(CellStoreTest, AConstantIsToldToTheListenersAndAFormulaIsNot) {
  listen();
  ASSERT_EQ(store_number(0, 2, 3, 1), 1);
  ASSERT_EQ(heard_.size(), 1u);
  EXPECT_EQ(heard_[0].kind, CHANGE_VALUES);
  ASSERT_EQ(heard_[0].cells.size(), 1u);
  EXPECT_EQ(heard_[0].cells[0].row, 2);
  EXPECT_EQ(heard_[0].cells[0].column, 3);
  ASSERT_EQ(store_formula(2, 4, "1+2"), 1);
  // Still the one event from the number. The formula has only its placeholder zero so far, which
  // is no result to report.
  EXPECT_EQ(heard_.size(), 1u);
}

TEST_F(CellStoreTest, ACellWithDependentsIsMarkedForRecalculation) {
  struct Case {
    const char *what;
    uint16_t link_flags;
    int32_t dep_link;
    // Whether the store marks the cell for recalculation. It also decides the listeners: a marked
    // cell is not told to them at once, an unmarked one is.
    bool dirty;
  };
  int row = 0;
  for (const Case &c :
       {Case{"unregistered link", 0, 5, true},
        Case{"registered link", CELL_LINK_REFS_REGISTERED, 5, false},
        Case{"class 2", CELL_LINK_REFS_REGISTERED | 2, 5, true},
        Case{"link mark", CELL_LINK_RECALC, 0, true}, Case{"nothing", 0, 0, false}}) {
    // Each case has a row of its own, so no marks or links carry over from the case before.
    ASSERT_EQ(cell_make_room(doc_, 0, row, 0, 0), 1);
    cell_store_state.slot->link_flags = c.link_flags;
    cell_store_state.slot->dep_link = c.dep_link;
    heard_.clear();
    // One listener serves the whole loop; it is added in the first pass and stays until the
    // teardown.
    if (listeners_.empty()) listen();
    ASSERT_EQ(store_number(0, row, 0, 1), 1);
    EXPECT_EQ((look(0, row, 0).marks & CELL_MARK_RECALC) != 0, c.dirty) << c.what;
    EXPECT_EQ(heard_.empty(), c.dirty) << c.what;
    row++;
  }
}

// A listener that stores a cell left of the one it hears of, in its row.
void store_left(int32_t, const ListenerEvent *event, void *) {
  const ListenerCell cell = listener_event_cells(event)[0];
  // The store below is itself heard by this listener, now for column 0. Returning here ends the
  // recursion after one step.
  if (cell.column == 0) return;
  const CellImage t{};
  store_cell(event->document, cell.sheet, cell.row, 0, nullptr, &t, STORE_NUMBER, 0);
}

TEST_F(CellStoreTest, TheStoreStateIsTheStoredCellEvenAfterAListenerStored) {
  listen(store_left);
  // Row 6 starts with column 30 alone. The listener's store at column 0 widens it to the left,
  // which shifts the slots, and uses the same global store state, so the outer store must end with
  // both the slot and the image of column 30 set right again.
  ASSERT_EQ(store_number(0, 6, 30, 8), 1);
  EXPECT_EQ(cell_store_state.slot, cell_slot_find(doc_, 0, 6, 30));
  EXPECT_EQ(cell_store_state.column, 30);
  EXPECT_EQ(cell_store_state.image.value.number, 8);
  EXPECT_EQ(look(0, 6, 0).state, CELL_NUMBER);
}

// Computed results

// What the store asked of recalculation through the installed table.
struct Asked {
  const char *entry;
  int sheet, row, column;
  bool operator==(const Asked &) const = default;
};
// Global, because the hooks are plain functions that get no user pointer. A test clears it before
// the calls it wants to see.
std::vector<Asked> asked;
void ask_register(WorksheetDocument *, const CellImage *, int sheet, int row, int column) {
  asked.push_back({"register", sheet, row, column});
}
void ask_unregister(WorksheetDocument *, const CellImage *, int sheet, int row, int column) {
  asked.push_back({"unregister", sheet, row, column});
}
void ask_mark(WorksheetDocument *, CellSlot *, int sheet, int row, int column) {
  asked.push_back({"mark", sheet, row, column});
}
bool ask_needs(const WorksheetDocument *, uint16_t, int32_t, int sheet, int row, int column) {
  asked.push_back({"needs", sheet, row, column});
  // Answering true makes the store go on to ask for the mark, so that this step appears in the
  // recorded order as well.
  return true;
}

// Installs `hooks` for one test and puts the table before it back.
class InstalledHooks {
 public:
  explicit InstalledHooks(const FormulaHooks *hooks) { formula_hooks_install(hooks); }
  // Runs also when a failed assertion leaves the test early, so a later test does not meet this
  // table.
  ~InstalledHooks() { formula_hooks_install(saved_); }
  // A copy would put the saved table back a second time, at a moment of its own.
  InstalledHooks(const InstalledHooks &) = delete;
  InstalledHooks &operator=(const InstalledHooks &) = delete;

 private:
  // Initialized before the constructor body runs, so it holds the table that was installed before
  // `hooks`.
  const FormulaHooks *saved_ = formula_hooks;
};

TEST_F(CellStoreTest, WithoutRecalculationAMarkIsTheCellsOwnBit) {
  InstalledHooks quiet(&formula_quiet_hooks);
  // A formula waits for recalculation all the same.
  ASSERT_EQ(store_formula(0, 0, "1+2"), 1);
  EXPECT_TRUE(look(0, 0, 0).marks & CELL_MARK_RECALC);
  // An unregistered link asks nothing of formulas that do not run.
  ASSERT_EQ(cell_make_room(doc_, 0, 1, 0, 0), 1);
  // The same unregistered link that marks a cell under the usual table; with the quiet one the
  // store leaves the mark off.
  cell_store_state.slot->dep_link = 5;
  ASSERT_EQ(store_number(0, 1, 0, 1), 1);
  EXPECT_FALSE(look(0, 1, 0).marks & CELL_MARK_RECALC);
}

class StoreResultTest : public CellStoreTest {
 protected:
  // A range of one cell, with first and last equal in row, column and sheet, as
  // `store_cell_result` takes its target as a range.
  RangeRef cell_range(int row, int column) {
    RangeRef r{};
    r.first_row = r.last_row = static_cast<int16_t>(row);
    r.first_column = r.last_column = static_cast<int16_t>(column);
    r.document = doc_;
    r.first_sheet = r.last_sheet = 0;
    return r;
  }
};

TEST_F(StoreResultTest, ResultsRegisterAndMarkThroughTheInstalledTable) {
  // Starts from a copy of the installed table, so the entries not replaced below keep working as
  // before.
  FormulaHooks recording = *formula_hooks;
  recording.register_cell_at = ask_register;
  recording.unregister_cell_at = ask_unregister;
  recording.mark_dirty = ask_mark;
  recording.change_needs_recalc = ask_needs;
  // Stored before the recording table is installed and the list cleared, so that its own requests
  // are not among those compared.
  ASSERT_EQ(store_formula(1, 1, "1+2"), 1);
  ValueRecord v{};
  v.tag = VAL_NUMBER;
  v.number = 7;
  asked.clear();
  {
    InstalledHooks installed(&recording);
    const RangeRef empty = cell_range(4, 2);
    ASSERT_EQ(store_cell_result(&empty, &v, 0, 0), 1);
    // A formula keeps its cell and asks nothing.
    const RangeRef formula = cell_range(1, 1);
    EXPECT_EQ(store_cell_result(&formula, &v, 0, 0), 0);
  }
  // The order counts: the old cell is unregistered before the result goes in and the new one
  // registered last, after the question and the mark. The formula at row 1, column 1 adds no
  // entry.
  const std::vector<Asked> expected = {
      {"unregister", 0, 4, 2}, {"needs", 0, 4, 2}, {"mark", 0, 4, 2}, {"register", 0, 4, 2}};
  EXPECT_EQ(asked, expected);
}

TEST_F(StoreResultTest, AFormulaKeepsItsCell) {
  ASSERT_EQ(store_formula(1, 1, "1+2"), 1);
  const uint16_t index = look(0, 1, 1).formula;
  ValueRecord v{};
  LenString buf[257];
  ASSERT_EQ(val_set_text_copy(&v, to_pstr("a longer text", buf)), 1);
  const RangeRef range = cell_range(1, 1);
  EXPECT_EQ(store_cell_result(&range, &v, 0, 0), 0);
  // The refused store has not taken the text, so it is still the test's to free.
  val_clear(&v);
  // A refusal because of a formula is silent, unlike the one for a locked cell, which leaves an
  // error pending.
  EXPECT_EQ(pending_error.pending_code, 0);
  const CellImage &cell = look(0, 1, 1);
  EXPECT_TRUE(cell_is_formula(cell.state));
  EXPECT_EQ(cell.formula, index);
  EXPECT_NE(formula_record(doc_, index), nullptr);
  EXPECT_EQ(doc_->cell_count, 1);
}

TEST_F(StoreResultTest, AnEmptyCellTakesTheGivenFormatAndStyle) {
  ValueRecord v{};
  v.tag = VAL_NUMBER;
  v.number = 12.5;
  const RangeRef range = cell_range(2, 2);
  ASSERT_EQ(store_cell_result(&range, &v, 0x0052, 3), 1);
  const CellImage &cell = look(0, 2, 2);
  EXPECT_EQ(cell.state, CELL_NUMBER);
  EXPECT_EQ(cell.value.number, 12.5);
  EXPECT_EQ(cell.format, 0x0052);
  EXPECT_EQ(cell.style, 3);
  EXPECT_EQ(doc_->formats[3].ref_count, 1);

  // A cell with content keeps its own, and still holds one reference.
  ASSERT_EQ(store_cell_result(&range, &v, 0x0031, 1), 1);
  EXPECT_EQ(look(0, 2, 2).format, 0x0052);
  EXPECT_EQ(doc_->formats[3].ref_count, 1);
  EXPECT_EQ(doc_->formats[1].ref_count, 0);
  EXPECT_EQ(doc_->cell_count, 1);
}

TEST_F(StoreResultTest, ValuesOfEveryKind) {
  ASSERT_EQ(store_text(0, 0, 0, "a text of some length"), 1);  // replaced below
  char bytes[] = "raw";
  ValueRecord datum{};
  ASSERT_EQ(datum_make(&datum, bytes, DATUM_BYTES), 1);
  ValueRecord pair{};
  double reals[2] = {1, 2};
  ASSERT_EQ(datum_make(&pair, reals, DATUM_COMPLEX), 1);
  ValueRecord error{};
  error.tag = VAL_ERROR;
  error.error = 7;
  ValueRecord array{};
  // An array is not a value a cell can hold: its store reports 1, yet the cell's state stays 0.
  array.tag = VAL_ARRAY;

  const RangeRef a = cell_range(0, 0), b = cell_range(0, 1), c = cell_range(0, 2),
                 d = cell_range(0, 3);
  ASSERT_EQ(store_cell_result(&a, &datum, 0, 0), 1);
  ASSERT_EQ(store_cell_result(&b, &pair, 0, 0), 1);
  ASSERT_EQ(store_cell_result(&c, &error, 0, 0), 1);
  ASSERT_EQ(store_cell_result(&d, &array, 0, 0), 1);  // ignored

  EXPECT_EQ(look(0, 0, 0).state, CELL_DATUM);
  EXPECT_STREQ(cell_lookup_state.image.value.datum, "raw");
  EXPECT_EQ(look(0, 0, 1).state, CELL_ERROR);  // only byte strings become datums
  EXPECT_EQ(cell_lookup_state.image.value.error, ERR_OUT_OF_MEMORY);
  EXPECT_EQ(look(0, 0, 2).value.error, 7);
  EXPECT_EQ(look(0, 0, 3).state, 0);

  // The cells do not take over the values' datums, so both are released here, after the checks.
  Datum held;
  datum_from_value(&datum, &held);
  datum_release(&held);
  datum_from_value(&pair, &held);
  datum_release(&held);
}

TEST_F(StoreResultTest, ALockedCellOfAProtectedDocumentIsRefused) {
  CellImage t = number_template(1);
  t.state = CELL_LOCKED;
  ASSERT_EQ(store_cell(doc_, 0, 3, 3, nullptr, &t, STORE_NUMBER, 0), 1);
  // The stored lock bit takes effect together with the document's protection, which is switched on
  // once the cell is in place.
  doc_->protection = 1;
  ValueRecord v{};
  v.tag = VAL_NUMBER;
  v.number = 2;
  const RangeRef range = cell_range(3, 3);
  EXPECT_EQ(store_cell_result(&range, &v, 0, 0), 0);
  // The caller sees 0 for a formula as well; the pending code tells the locked cell apart.
  EXPECT_EQ(pending_error.pending_code, 1015);
  EXPECT_EQ(look(0, 3, 3).value.number, 1);
  doc_->protection = 0;
}

TEST_F(StoreResultTest, AResultOverAnErasedCellGivesItsContentBack) {
  ASSERT_EQ(store_text(0, 4, 4, "erased long text"), 1);
  // The flag makes the cell read as empty, but its 16 characters are too many for the slot and are
  // still held outside it. The result has to free them before it overwrites the value.
  cell_slot_find(doc_, 0, 4, 4)->state |= CELL_ERASED;
  ValueRecord v{};
  v.tag = VAL_NUMBER;
  v.number = 3;
  const RangeRef range = cell_range(4, 4);
  ASSERT_EQ(store_cell_result(&range, &v, 0, 0), 1);  // the leak check sees the text
  EXPECT_EQ(look(0, 4, 4).state, CELL_NUMBER);
  // Setting the flag did not lower the count, so the result replaces a counted cell and must not
  // add another.
  EXPECT_EQ(doc_->cell_count, 1);
}

// Chart getters

TEST_F(CellStoreTest, ChartGettersNeedAnOrigin) {
  // A first element of -1 means that no origin is set, and is refused just like a null pointer.
  int16_t origin[3] = {-1, 0, 0};
  double n = 5;
  EXPECT_EQ(chart_cell_number(nullptr, 0, 0, 0, &n), 0);
  EXPECT_EQ(chart_cell_number(origin, 0, 0, 0, &n), 0);
  EXPECT_EQ(n, 5);  // not written
  LenString text[257] = {3, 'x', 'y', 'z'};
  ChartCellAttributes attributes{};
  EXPECT_EQ(chart_cell_text(origin, 0, 0, 0, text, &attributes), 0);
}

TEST_F(CellStoreTest, ChartAttributesOfTheCellJustLookedUp) {
  CellImage t = number_template(4, 0x3000 | 0x0005, 0);
  ASSERT_EQ(store_cell(doc_, 0, 0, 0, nullptr, &t, STORE_NUMBER, 0), 1);
  ChartCellAttributes attributes{};
  cell_lookup(doc_, 0, 0, 0);
  // With a null origin the attributes come from the last lookup, which therefore has to come
  // directly before this call.
  EXPECT_EQ(chart_cell_attributes(nullptr, 0, 0, 0, &attributes), 1);
  EXPECT_EQ(attributes.format, 0x3000 | 0x0a);  // no family: general
  t.format = 0x0052;
  ASSERT_EQ(store_cell(doc_, 0, 0, 1, nullptr, &t, STORE_NUMBER, 0), 1);
  cell_lookup(doc_, 0, 0, 1);
  EXPECT_EQ(chart_cell_attributes(nullptr, 0, 0, 0, &attributes), 1);
  EXPECT_EQ(attributes.format, 0x0052);
  cell_lookup(doc_, 0, 9, 9);
  // The coordinates passed are those of a cell that exists, yet the answer is 0, because the last
  // lookup found nothing at row 9, column 9.
  EXPECT_EQ(chart_cell_attributes(nullptr, 0, 0, 0, &attributes), 0);
}

}  // namespace
