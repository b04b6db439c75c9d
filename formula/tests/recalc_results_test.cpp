// What recalculation leaves in a document beyond the values of plain
// formulas: references to a deleted sheet, datum and reference results,
// links no formula names any more, a failed rebuild, and the walk across a
// document recalculated in another order.
#include <gtest/gtest.h>

#include <string>

#include "data/messages.h"
#include "formula/bytecode.h"
#include "formula/dep_walk.h"
#include "formula/recalc.h"
#include "formula/tests/recalc_fixture.h"
#include "formula/value_ref.h"
#include "foundation/value.h"
#include "sheet/datum.h"
#include "sheet/formula_table.h"
#include "sheet/links.h"
#include "sheet/names.h"
#include "sheet/range_walk.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"
#include "sheet/user_hooks.h"

namespace {

class RecalcResultTest : public RecalcTest {
 protected:
  // The image of a cell (copied: the next lookup replaces it).
  CellImage look(const char *cell, int sheet = 0, WorksheetDocument *d = nullptr) {
    if (d == nullptr) d = doc_;
    const RangeRef r = at(d, sheet, cell);
    cell_lookup(d, sheet, r.first_row, r.first_column);
    return cell_lookup_state.image;
  }
  // The error a cell holds, or -1 when it holds none.
  int error_in(const char *cell, int sheet = 0) {
    const CellImage image = look(cell, sheet);
    return cell_kind(image.state) == CELL_ERROR ? image.value.error : -1;
  }
  // Stores `value` into the formula cell as its evaluation would.
  void store_result(const char *cell, const ValueRecord &value) {
    make_current(cell);
    store_formula_result(slot(cell), &value);
  }
  void open_other() {
    ASSERT_EQ(new_test_document("Other", 1, &other_), 1);
    other_->next = doc_list;
    doc_list = other_;
  }
  // Whether `of` lists `referring` among the documents that refer to it.
  static bool refers_back(const WorksheetDocument *of, const WorksheetDocument *referring) {
    for (int i = 0; of->referrers != nullptr && i < of->referrer_count; i++) {
      if (of->referrers[i].name != nullptr && of->referrers[i].document == referring) return true;
    }
    return false;
  }
  int named_links() const {
    int n = 0;
    for (int i = 0; doc_->links != nullptr && i < doc_->link_count; i++) {
      if (doc_->links[i].name != nullptr) n++;
    }
    return n;
  }
};

// Sheets

TEST_F(RecalcResultTest, AReferenceToADeletedSheetFindsNoSheet) {
  ASSERT_EQ(enter("B2", "3", 1), 1);
  ASSERT_EQ(enter("A1", "=Sheet2!B2*10"), 1);
  run();
  ASSERT_EQ(number("A1"), 30);
  current_document = doc_;
  ASSERT_EQ(sheet_delete(nullptr, current_document, 1), 1);
  ASSERT_EQ(sheet_insert(current_document, 1, pstr_temp("New")), 1);
  const int fresh = doc_->sheets[1].sheet_id;
  EXPECT_NE(fresh, 1);  // the deleted id stays taken while A1 may name it
  ASSERT_EQ(enter("B2", "4", fresh), 1);
  doc_deps_state(doc_) = DEPS_REBUILD;  // evaluates every formula
  run();
  EXPECT_EQ(error_in("A1"), 7) << "the deletion cut the reference, nor does the new sheet answer";
}

TEST_F(RecalcResultTest, ADeletedSheetsIdIsReusedWhenNothingCanNameIt) {
  ASSERT_EQ(enter("B2", "3", 1), 1);
  current_document = doc_;
  ASSERT_EQ(sheet_delete(nullptr, current_document, 1), 1);
  ASSERT_EQ(sheet_insert(current_document, 1, pstr_temp("New")), 1);
  EXPECT_EQ(doc_->sheets[1].sheet_id, 1);
}

// Results of formulas

TEST_F(RecalcResultTest, ADatumResultMakesADatumCell) {
  ASSERT_EQ(enter("A1", "=1"), 1);
  run();
  char bytes[] = "raw";
  ValueRecord datum{};
  ASSERT_EQ(datum_make(&datum, bytes, DATUM_BYTES), 1);
  store_result("A1", datum);
  CellImage cell = look("A1");
  EXPECT_TRUE(cell_is_formula(cell.state));
  ASSERT_EQ(cell_kind(cell.state), CELL_DATUM);
  EXPECT_STREQ(cell.value.datum, "raw");
  EXPECT_EQ(cell.extra, DATUM_BYTES);

  // The same datum again on a visible cell changes nothing.
  slot("A1")->marks |= CELL_MARK_VISIBLE;
  store_result("A1", datum);
  EXPECT_EQ(slot("A1")->marks & CELL_MARK_CHANGED, 0);
  Datum held;
  datum_from_value(&datum, &held);
  datum_release(&held);

  // Only byte strings become datum cells.
  double reals[2] = {1, 2};
  ValueRecord pair{};
  ASSERT_EQ(datum_make(&pair, reals, DATUM_COMPLEX), 1);
  store_result("A1", pair);
  EXPECT_EQ(error_in("A1"), ERR_OUT_OF_MEMORY);
  datum_from_value(&pair, &held);
  datum_release(&held);
}

TEST_F(RecalcResultTest, AResultThatIsNoValueIsError4) {
  ASSERT_EQ(enter("B1", "5"), 1);
  ASSERT_EQ(enter("A1", "=1"), 1);
  run();
  ValueRecord reference{};
  const RangeRef b1 = at(doc_, 0, "B1");
  val_set_reference(&reference, &b1);
  ValueRecord empty{};
  empty.tag = VAL_EMPTY;
  for (const ValueRecord &value : {reference, empty}) {
    store_result("A1", value);
    EXPECT_EQ(error_in("A1"), 4) << value.tag;
  }
}

// A formula that is a reference alone shows what the cell holds: the
// interpreter hands values, never the reference, to the cell.
TEST_F(RecalcResultTest, AFormulaOfOneReferenceShowsTheCellsValue) {
  ASSERT_EQ(enter("B1", "5"), 1);
  ASSERT_EQ(enter("A1", "=B1"), 1);
  ASSERT_EQ(enter("A2", "=C9"), 1);
  run();
  EXPECT_EQ(error_in("A1"), -1);
  EXPECT_EQ(number("A1"), 5);
  EXPECT_EQ(error_in("A2"), -1);
  EXPECT_EQ(number("A2"), 0);
}

// A formula reads a number, a formula's number and a cleared cell (empty,
// though its slot stays for the formulas naming it) as they hold them.
TEST_F(RecalcResultTest, ACellReferenceReadsNumbersFormulasAndClearedCells) {
  ASSERT_EQ(enter("B1", "5"), 1);
  ASSERT_EQ(enter("B2", "=B1*2"), 1);
  ASSERT_EQ(enter("A1", "=B1+B2"), 1);
  ASSERT_EQ(enter("A2", "=B1"), 1);
  run();
  EXPECT_EQ(number("A1"), 15);
  cell_clear(doc_, 0, 0, 1);
  EXPECT_EQ(recalc_everything(doc_), 1);
  EXPECT_EQ(number("A1"), 0);
  EXPECT_EQ(error_in("A2"), -1);
  EXPECT_EQ(number("A2"), 0);
}

// An array result as large as a whole sheet would need tens of gigabytes
// of cells: its cell gets error 21 at once and nothing spreads.
TEST_F(RecalcResultTest, AnArrayResultTooLargeForMemoryIsError21) {
  ASSERT_EQ(enter("A1", "3"), 1);
  ASSERT_EQ(enter("B2", "=indirect(\"A1..AVLH32768\")"), 1);
  run();
  EXPECT_EQ(error_in("B2"), 21);
  EXPECT_EQ(cell_slot_find(doc_, 0, 1, 2), nullptr) << "nothing spread";
}

// Rebuild

TEST_F(RecalcResultTest, AFailedRebuildSwitchesAutomaticRecalculationOff) {
  ASSERT_EQ(enter("A1", "1"), 1);
  ASSERT_EQ(enter("B1", "=A1+1"), 1);
  run();
  doc_->auto_recalc = 1;
  // Code that does not read to its end fails the rebuild.
  size_t length = 0;
  uint8_t *code = const_cast<uint8_t *>(doc_formula_code(doc_, slot("B1")->formula, &length));
  ASSERT_NE(code, nullptr);
  code[length - 1] = 0;
  doc_deps_state(doc_) = DEPS_REBUILD;
  const UserHooks saved_hooks = user_hooks;
  static std::string shown;
  shown.clear();
  user_hooks.notice = [](const char *text) {
    shown += text;
    return 1;
  };
  EXPECT_EQ(run_result(), 0);
  user_hooks = saved_hooks;
  EXPECT_EQ(doc_->auto_recalc, 0);
  EXPECT_NE(shown.find("Automatic recalculation is off"), std::string::npos) << shown;
  EXPECT_EQ(recalc_switches.pending, 0);
  code[length - 1] = OP_END;
}

// Links

TEST_F(RecalcResultTest, ALinkNoFormulaNamesIsReleasedWithItsBackLink) {
  open_other();
  ASSERT_EQ(enter_in(other_, 0, "B2", "3"), 1);
  ASSERT_EQ(enter("A1", "=Other:B2*2"), 1);
  ASSERT_EQ(enter("A2", "=Other:B2+1"), 1);
  run();
  ASSERT_EQ(named_links(), 1);
  ASSERT_TRUE(refers_back(other_, doc_));
  // A2 still names the link, though no pass needs to walk it.
  ASSERT_EQ(enter("A1", "5"), 1);
  run();
  EXPECT_EQ(named_links(), 1);
  EXPECT_TRUE(refers_back(other_, doc_));
  ASSERT_EQ(enter("A2", "6"), 1);
  run();
  EXPECT_EQ(named_links(), 0);
  EXPECT_EQ(doc_->link_count, 0);
  EXPECT_FALSE(refers_back(other_, doc_));
}

TEST_F(RecalcResultTest, ALinkANameUsesIsKept) {
  open_other();
  current_document = doc_;
  ASSERT_EQ(name_define(pstr_temp("far"), pstr_temp("Other:B2")), 1);
  ASSERT_EQ(enter("A1", "=Other:B2"), 1);
  run();
  ASSERT_EQ(enter("A1", "5"), 1);
  run();
  EXPECT_EQ(named_links(), 1);
}

// Formulas of one document over cells of another follow a change there:
// a cell, a range counted cell by cell, one too large for that (kept as a
// whole). A second document prefix after ".." makes the text the name of
// a global of a script (the last ":" ends the script's name): accepted as
// typed, it is an undefined variable when it runs.
TEST_F(RecalcResultTest, FormulasOverAnotherDocumentFollowItsChanges) {
  open_other();
  for (int row = 1; row <= 300; row++) {
    ASSERT_EQ(enter(("A" + std::to_string(row)).c_str(), std::to_string(row)), 1);
  }
  struct Case {
    const char *cell;
    const char *formula;
    double before, after;  // the value, or the error number
    bool error;
  };
  const Case cases[] = {
      {"A1", "=Book:A100*3", 300, 3000, false},
      {"A2", "=sum(Book:A1..A300)", 45150, 46050, false},
      {"A3", "=sum(Book:A1..B600)", 45150, 46050, false},
      {"A4", "=sum(Book:A1..Book:A300)", ERR_NO_SUCH_SCRIPT, ERR_NO_SUCH_SCRIPT, true},
  };
  for (const Case &c : cases) ASSERT_EQ(enter_in(other_, 0, c.cell, c.formula), 1) << c.formula;
  const auto expect = [&](bool changed) {
    for (const Case &c : cases) {
      const CellImage image = look(c.cell, 0, other_);
      const double want = changed ? c.after : c.before;
      if (c.error) {
        ASSERT_EQ(cell_kind(image.state), CELL_ERROR) << c.formula;
        EXPECT_EQ(image.value.error, want) << c.formula;
      } else {
        ASSERT_EQ(cell_kind(image.state), CELL_NUMBER) << c.formula;
        EXPECT_EQ(image.value.number, want) << c.formula << (changed ? " after" : " before");
      }
    }
  };
  run();
  expect(false);
  ASSERT_EQ(enter("A100", "1000"), 1);
  run();
  expect(true);
}

// The walk

TEST_F(RecalcResultTest, TheWalkLeavesADocumentInAnotherOrderAlone) {
  open_other();
  ASSERT_EQ(enter_in(other_, 0, "B2", "=C2+1"), 1);
  ASSERT_EQ(enter("A1", "=Other:B2*2"), 1);
  doc_calc_order(other_) = 1;  // by columns
  const uint64_t before = walk_items_visited;
  EXPECT_EQ(deps_walk(doc_, 0, 0, 0, WALK_CYCLE), 0);
  EXPECT_EQ(walk_items_visited - before, 1u);  // A1 only
  deps_walk(doc_, 0, 0, 0, WALK_RESET_MARKS);
  doc_calc_order(other_) = 0;
  const uint64_t natural = walk_items_visited;
  EXPECT_EQ(deps_walk(doc_, 0, 0, 0, WALK_CYCLE), 0);
  EXPECT_GT(walk_items_visited - natural, 1u);  // into B2 and C2
  deps_walk(doc_, 0, 0, 0, WALK_RESET_MARKS);
}

}  // namespace
