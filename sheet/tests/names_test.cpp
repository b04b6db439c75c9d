/*
 * Exercises the names a document gives to references, from defining and looking them up to
 * renaming, listing, copying and deleting them. A definition is compiled from its text and kept in
 * a slot of the document's name table; a look-up returns the slot, leaves it in name_index, and
 * runs the code to fill name_range. Defining works on current_document, while a look-up is told
 * which document to search. Slots keep their numbers when others are deleted, so a table can hold
 * empty ones. Most failures are checked through pending_error, which tests clear before a case
 * whose code matters.
 */
#include "sheet/names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formula/compile.h"
#include "formula/interpreter.h"
#include "formula/value_stack.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "script/names_command.h"
#include "sheet/cell_store.h"
#include "sheet/compile_error_slot.h"
#include "sheet/link_source.h"
#include "sheet/links.h"
#include "sheet/reference.h"
#include "sheet/tests/reference_fixture.h"

namespace {

// Sheet ids of the fixture's Book.
enum { SHEET1 = 0, MY_SHEET = 1, ITS = 2, DATA = 3 };

// Saves and restores the two globals that change how names are listed and looked up, on top of the
// fixture's documents.
class NamesTest : public ReferenceDocumentTest {
 protected:
  void SetUp() override {
    ReferenceDocumentTest::SetUp();
    saved_link_source_ = link_source_window;
    saved_only_ = name_index_only;
    // With 0, name_find also evaluates the name; the range checks in these tests depend on that.
    name_index_only = 0;
  }
  void TearDown() override {
    // The listing test points this global at book_, so it has to be put back before the fixture's
    // documents go away.
    link_source_window = saved_link_source_;
    name_index_only = saved_only_;
    ReferenceDocumentTest::TearDown();
  }

  // Defines `name` in Book as `reference`; the result of name_define.
  int define(const char *name, const char *reference) {
    // The Text temporaries live until the end of this statement, long enough for the call but no
    // longer.
    return name_define(Text(name), Text(reference));
  }

  // The range name_range holds, as "rows columns sheets".
  static std::string range_text() {
    // Rows, columns and sheets count from 0 with both ends included: B2..C4 on the first sheet
    // reads "1:3 1:2 0:0".
    const RangeRef &r = name_range.range;
    return std::to_string(r.first_row) + ":" + std::to_string(r.last_row) + " " +
           std::to_string(r.first_column) + ":" + std::to_string(r.last_column) + " " +
           std::to_string(r.first_sheet) + ":" + std::to_string(r.last_sheet);
  }

  static std::vector<std::string> listed(int sheet_filter) {
    int count = 0;
    // The caller owns both the array and each text in it, so each text is copied and freed, and
    // the array last.
    LenString **list = name_list(sheet_filter, &count);
    std::vector<std::string> names;
    for (int i = 0; i < count; i++) {
      names.push_back(text_of(list[i]));
      mem_free_and_null(&list[i]);
    }
    mem_free_and_null(&list);
    return names;
  }

  WindowRecord *saved_link_source_ = nullptr;
  int saved_only_ = 0;
};

TEST_F(NamesTest, ValidNames) {
  // A name has to begin with a letter. Underscore, digit and space are accepted further in, as in
  // "a_1" and "My total", but refused in front, as in "_x", "1st" and " a".
  struct Case {
    const char *text;
    bool valid;
  } cases[] = {
      {"Sales", true}, {"My total", true}, {"a_1", true}, {"x", true},
      {"_x", false},   {"1st", false},     {"", false},   {"a-b", false},
      {"a.b", false},  {" a", false},      {"a!", false},
  };
  for (const Case &c : cases) EXPECT_EQ(c.valid, name_is_valid(Text(c.text))) << c.text;
}

TEST_F(NamesTest, DefinedNamesAreFoundAndResolved) {
  ASSERT_EQ(1, define("Sales", "B2..C4"));
  ASSERT_EQ(1, define("Far", "Data!$A$1"));
  ASSERT_EQ(1, define("Elsewhere", "'Other Book':Beta!A1..A3"));
  ASSERT_EQ(3, book_.name_count);

  // The return value and name_index give the same slot, and the search ignores case.
  EXPECT_EQ(0, name_find(Text("sales"), &book_));
  EXPECT_EQ(0, name_index);
  EXPECT_EQ("1:3 1:2 0:0", range_text());
  EXPECT_EQ(&book_, name_range.range.document);
  EXPECT_EQ("Sheet1", text_of(name_range.first_sheet_name));
  EXPECT_EQ("Sheet1", text_of(name_range.last_sheet_name));
  EXPECT_EQ(-1, name_range.first_sheet_position);

  EXPECT_EQ(1, name_find(Text("FAR"), &book_));
  EXPECT_EQ("0:0 0:0 3:3", range_text());
  EXPECT_EQ("Data", text_of(name_range.first_sheet_name));

  // Resolving by slot needs no text. The range belongs to the other document, so its sheet number
  // 1 is Beta there, not a sheet of Book.
  EXPECT_EQ(2, name_resolve_range(&book_, 2));
  EXPECT_EQ(&other_, name_range.range.document);
  EXPECT_EQ("0:2 0:0 1:1", range_text());
  EXPECT_EQ("Beta", text_of(name_range.first_sheet_name));

  EXPECT_EQ(-1, name_find(Text("Nothing"), &book_));
  EXPECT_EQ(-1, name_find(Text("Sales"), nullptr));
  // Slots 0 to 2 are filled, so 3 is the first one past the end.
  EXPECT_EQ(-1, name_resolve_range(&book_, 3));
  EXPECT_EQ(-1, name_resolve_range(&book_, -1));

  // The compiler's look-ups ask for the index only.
  name_index_only = 1;
  // The name is found but its code is not run: Far lies on sheet 3, yet the range stays all zeros
  // with only the document filled in.
  EXPECT_EQ(1, name_find(Text("Far"), &book_));
  EXPECT_EQ("0:0 0:0 0:0", range_text());
  EXPECT_EQ(&book_, name_range.range.document);
  EXPECT_EQ(-1, name_range.last_sheet_position);
}

TEST_F(NamesTest, ReferenceTextNamesANameOfItsDocument) {
  ASSERT_EQ(1, define("Sales", "B2..C4"));
  RangeRef r{};
  // A bare name is looked up in the current document and fills r like a written reference.
  ASSERT_EQ(1, parse_reference_text(&r, "SALES", 0));
  EXPECT_EQ(0, name_index);
  EXPECT_EQ(1, r.first_row);
  EXPECT_EQ(4 - 1, r.last_row);
  EXPECT_EQ(SHEET1, r.first_sheet);
  // A document may stand in front of a name, but a sheet may not, and a name cannot serve as one
  // end of a range. The other document has no name Sales, so that form fails as well.
  ASSERT_EQ(1, parse_reference_text(&r, "Book:Sales", 0));
  EXPECT_EQ(0, parse_reference_text(&r, "Sheet1!Sales", 0));
  EXPECT_EQ(0, parse_reference_text(&r, "'Other Book':Sales", 0));
  EXPECT_EQ(0, parse_reference_text(&r, "Sales..B2", 0));
}

TEST_F(NamesTest, RedefinitionKeepsTheSlotAndUsage) {
  ASSERT_EQ(1, define("Sales", "A1"));
  ASSERT_EQ(1, define("Costs", "A2"));
  // Set by hand to give the redefinition something it could lose.
  book_.names[0]->usage = 3;
  book_.names[0]->usage_flags = NAME_USAGE_TRACKED;
  // The new text and code replace the old in slot 0, while the usage count and flags are carried
  // over.
  ASSERT_EQ(1, define("SALES", "Data!C3"));
  ASSERT_EQ(2, book_.name_count);
  EXPECT_EQ("SALES", text_of(name_record_text(book_.names[0])));
  EXPECT_EQ(3, book_.names[0]->usage);
  EXPECT_EQ(NAME_USAGE_TRACKED, book_.names[0]->usage_flags);
  EXPECT_EQ(0, book_.names[0]->translation);
  EXPECT_EQ(0, name_find(Text("sales"), &book_));
  EXPECT_EQ("2:2 2:2 3:3", range_text());
}

TEST_F(NamesTest, FreedSlotsAreTakenAgain) {
  const char *names[] = {"N0", "N1", "N2", "N3", "N4"};
  for (const char *n : names) ASSERT_EQ(1, define(n, "A1"));
  ASSERT_EQ(1, names_delete_command(Text("n2")));
  // Deleting leaves a null slot and name_count stays at 5, so code that walks the table has to
  // skip nulls.
  EXPECT_EQ(nullptr, book_.names[2]);
  EXPECT_EQ(5, book_.name_count);
  EXPECT_EQ(3, name_find(Text("N3"), &book_));  // not renumbered
  ASSERT_EQ(1, define("Fresh", "B1"));
  // The new name fills the gap at slot 2 instead of being added as slot 5.
  EXPECT_EQ(2, name_find(Text("Fresh"), &book_));
  // Deleting a name that does not exist changes nothing.
  EXPECT_EQ(1, names_delete_command(Text("Nothing")));
  EXPECT_EQ(5, book_.name_count);
}

TEST_F(NamesTest, AUsedNameIsNotDeleted) {
  ASSERT_EQ(1, define("Sales", "A1"));
  // A count above zero is enough for a refusal. The second half sets only the tracked flag, with a
  // count of zero, and that is refused too.
  book_.names[0]->usage = 1;
  EXPECT_EQ(0, names_delete_command(Text("Sales")));
  EXPECT_EQ(NAME_ERR_IN_USE, pending_error.pending_code);
  ASSERT_NE(nullptr, book_.names[0]);
  // Cleared so that the second NAME_ERR_IN_USE can only come from the second call.
  clear_error();
  book_.names[0]->usage = 0;
  book_.names[0]->usage_flags = NAME_USAGE_TRACKED;
  EXPECT_EQ(0, names_delete_command(Text("Sales")));
  EXPECT_EQ(NAME_ERR_IN_USE, pending_error.pending_code);
  book_.names[0]->usage_flags = 0;
  EXPECT_EQ(1, names_delete_command(Text("Sales")));  // no formula names it
  EXPECT_EQ(nullptr, book_.names[0]);
}

TEST_F(NamesTest, ANameAFormulaUsesIsNotDeleted) {
  ASSERT_EQ(1, define("Sales", "A1"));
  ASSERT_EQ(1, define("Costs", "A2"));
  // A formula on another sheet than the current one names Costs.
  compile_error = 0;
  // Compiling the text yields the code that is stored below as a formula cell on sheet DATA, where
  // the delete command has to find its use of Costs.
  int length = compile_formula_text("1+Costs*2");
  ASSERT_GT(length, 0);
  CellImage tmpl{};
  ASSERT_EQ(1, store_cell(&book_, DATA, 7, 3, compile_code_start, &tmpl, STORE_FORMULA,
                          static_cast<size_t>(length)));
  EXPECT_EQ(0, names_delete_command(Text("costs")));
  EXPECT_EQ(NAME_ERR_IN_USE, pending_error.pending_code);
  EXPECT_NE(nullptr, book_.names[1]);
  // Sales is in the same table but no formula uses it, so the refusal concerned Costs alone.
  EXPECT_EQ(1, names_delete_command(Text("Sales")));
  EXPECT_EQ(nullptr, book_.names[0]);
}

TEST_F(NamesTest, DefinitionErrors) {
  struct Case {
    const char *reference;
    int error;
  } cases[] = {
      {"1+2", 4},         // not an operand
      {"A1+1", 4},        // text after the operand
      {"Closed:A1", 13},  // a closed document with no record kept of it
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.reference);
    // Each case starts without a pending error, so the code checked is its own.
    clear_error();
    EXPECT_EQ(0, define("Bad", c.reference));
    EXPECT_EQ(c.error, pending_error.pending_code);
  }
  EXPECT_EQ(-1, name_find(Text("Bad"), &book_));

  // A failed redefinition keeps the old definition.
  ASSERT_EQ(1, define("Kept", "A1"));
  // The new reference is incomplete, so the old record must not be given up before the new one has
  // been built.
  EXPECT_EQ(0, define("Kept", "1+"));
  EXPECT_EQ(0, name_find(Text("Kept"), &book_));
  EXPECT_EQ("0:0 0:0 0:0", range_text());

  // No current document.
  current_document = nullptr;
  // Makes sure that the code checked below comes from defining without a document.
  clear_error();
  EXPECT_EQ(0, define("Lost", "A1"));
  EXPECT_NE(0, pending_error.pending_code);
}

// Each evaluation of a name runs its code on the shared value stack; the
// top must come back where it was, or every look-up leaves an entry behind.
TEST_F(NamesTest, EvaluatingANameLeavesTheStackTopWhereItWas) {
  ASSERT_EQ(1, vstack_reserve(4));
  // The top is kept as an index, which can still be compared and turned back into a pointer if the
  // stack's memory moves.
  const uint32_t top = vstack_index(vm_sp);
  ASSERT_EQ(1, define("Sales", "B2..C4"));
  ASSERT_EQ(1, define("Far", "Data!$A$1"));
  EXPECT_EQ(top, vstack_index(vm_sp));

  compile_error = 0;
  int length = compile_formula_text("Far+1");
  ASSERT_GT(length, 0);
  // The loop defines a name in each round, which compiles again, so the formula's code is first
  // copied out of the compiler's output.
  std::vector<uint8_t> code(compile_code_start, compile_code_start + length);

  for (int i = 0; i < 100; i++) {
    SCOPED_TRACE(i);
    // By reference: the look-ups of the entry line and the name list.
    ASSERT_EQ(0, name_find(Text("Sales"), &book_));
    ASSERT_EQ(1, name_resolve_range(&book_, 1));
    ASSERT_EQ(1, define("Far", "Data!$A$1"));
    ASSERT_EQ(top, vstack_index(vm_sp));
    // By value: a formula reads the name's cell; its result is the one
    // entry above the top it started from.
    const uint8_t *saved_pc = vm_pc;
    // run_bytecode starts at vm_pc, so the pointer is aimed at the copied code and put back
    // afterwards.
    vm_pc = code.data();
    run_bytecode();
    vm_pc = saved_pc;
    ASSERT_EQ(top + 1, vstack_index(vm_sp));
    EXPECT_EQ(VAL_NUMBER, vm_sp->tag);
    // Takes the result off by hand: its contents are released, the entry is zeroed so that no
    // stale value is left in it, and the top returns to where the round began. Without this, each
    // round would start one entry higher.
    vm_release_value(vm_sp);
    std::memset(vm_sp, 0, sizeof *vm_sp);
    vm_sp = vstack_at(top);
  }
}

TEST_F(NamesTest, ANameIntoAClosedDocumentDoesNotResolve) {
  ASSERT_EQ(1, define("Elsewhere", "'Other Book':Alpha!B2"));
  // Cutting the document list after Book makes Other Book unreachable, which is what a closed
  // document looks like to the look-up.
  book_.next = nullptr;  // Other Book closes
  EXPECT_EQ(-1, name_find(Text("Elsewhere"), &book_));
  name_index_only = 1;
  // Asking for the index alone does not evaluate the reference, so the name is found although its
  // target is closed.
  EXPECT_EQ(0, name_find(Text("Elsewhere"), &book_));
}

TEST_F(NamesTest, NamesChainThroughLinkedDocuments) {
  current_document = &other_;
  ASSERT_EQ(1, define("Rate", "Beta!C3"));
  current_document = &book_;
  // Both documents use the name Rate, but the document in front of this one sends it to the other
  // table, so it does not refer to itself. Resolving it ends at Beta!C3, row 2 and column 2 of
  // sheet 1.
  ASSERT_EQ(1, define("Rate", "'Other Book':Rate"));
  EXPECT_EQ(0, name_find(Text("Rate"), &book_));
  EXPECT_EQ(&other_, name_range.range.document);
  EXPECT_EQ("2:2 2:2 1:1", range_text());
}

TEST_F(NamesTest, Listing) {
  ASSERT_EQ(1, define("Sales", "A1..B2"));
  ASSERT_EQ(1, define("Far", "Data!A1"));
  ASSERT_EQ(1, define("Span", "Sheet1!A1..Data!A1"));
  ASSERT_EQ(1, define("Elsewhere", "'Other Book':Alpha!A1"));
  ASSERT_EQ(1, names_delete_command(Text("Far")));
  // Lists follow slot order, so Costs comes second although it was defined last.
  ASSERT_EQ(1, define("Costs", "Data!B1"));  // takes the free slot 1

  using Names = std::vector<std::string>;
  EXPECT_EQ((Names{"Sales", "Costs", "Span", "Elsewhere"}), listed(-1));
  // A sheet filter keeps names whose range lies on that one sheet of this document. Span, which
  // runs over several sheets, is missing under each filter tried, as is Elsewhere.
  EXPECT_EQ((Names{"Sales"}), listed(SHEET1));
  EXPECT_EQ((Names{"Costs"}), listed(DATA));
  EXPECT_EQ((Names{}), listed(ITS));
  link_source_window = reinterpret_cast<WindowRecord *>(&book_);
  // While a link source is set, each listed name carries its document in front.
  EXPECT_EQ((Names{"Book:Sales"}), listed(SHEET1));

  // Starts at 7 so that the zero checked below must have been written by the call.
  int count = 7;
  current_document = nullptr;
  EXPECT_EQ(nullptr, name_list(-1, &count));
  EXPECT_EQ(0, count);
  current_document = &other_;
  // A document without names gives a null list, the same answer as no document at all.
  EXPECT_EQ(nullptr, name_list(-1, &count));
  EXPECT_EQ(0, count);
}

TEST_F(NamesTest, Renaming) {
  ASSERT_EQ(1, define("Sales", "A1"));
  ASSERT_EQ(1, define("Costs", "B1"));

  // The record holds the name's text next to its code, so a longer name, and then a shorter one,
  // checks that the code survives a change of size.
  ASSERT_EQ(1, names_rename_command(Text("sales"), Text("Revenue of the year")));
  EXPECT_EQ("Revenue of the year", text_of(name_record_text(book_.names[0])));
  EXPECT_EQ(0, name_find(Text("REVENUE OF THE YEAR"), &book_));
  EXPECT_EQ("0:0 0:0 0:0", range_text());  // the code is kept
  EXPECT_EQ(-1, name_find(Text("Sales"), &book_));
  ASSERT_EQ(1, names_rename_command(Text("Revenue of the year"), Text("R")));
  EXPECT_EQ(0, name_find(Text("R"), &book_));

  // Invalid and taken names are refused; the name stays as it was.
  struct Case {
    const char *new_name;
    int error;
  } refused[] = {{"1st", NAME_ERR_INVALID},
                 {"", NAME_ERR_INVALID},
                 {"a-b", NAME_ERR_INVALID},
                 {"Costs", NAME_ERR_IN_USE},
                 {"COSTS", NAME_ERR_IN_USE}};
  // R is in slot 0 and COSTS collides with slot 1 whatever its case. After each refusal the old
  // text must still be there.
  for (const Case &c : refused) {
    clear_error();
    EXPECT_EQ(0, names_rename_command(Text("R"), Text(c.new_name))) << c.new_name;
    EXPECT_EQ(c.error, pending_error.pending_code) << c.new_name;
    EXPECT_EQ("R", text_of(name_record_text(book_.names[0])));
  }

  // Its own name in other letters is no duplicate; an absent old name is
  // no failure.
  EXPECT_EQ(1, names_rename_command(Text("costs"), Text("COSTS")));
  EXPECT_EQ("COSTS", text_of(name_record_text(book_.names[1])));
  EXPECT_EQ(1, names_rename_command(Text("Nothing"), Text("Something")));
  // The call reported success, yet renaming an absent name does not create the new one.
  EXPECT_EQ(-1, name_find(Text("Something"), &book_));
}

TEST_F(NamesTest, CopiesFromAnotherDocument) {
  ASSERT_EQ(1, define("Sales", "A1..A4"));
  // Usage belongs to the document the name came from, so a count of 9 here must arrive as 0 in the
  // copy.
  book_.names[0]->usage = 9;
  ASSERT_EQ(1, name_add_copy(&other_, book_.names[0]));
  ASSERT_EQ(1, other_.name_count);
  EXPECT_EQ(0, other_.names[0]->usage);
  EXPECT_EQ(0, other_.names[0]->usage_flags);
  EXPECT_EQ("Sales", text_of(name_record_text(other_.names[0])));
  // A name of that text already there is kept.
  ASSERT_EQ(1, define("Costs", "B1"));
  NameRecord *kept = other_.names[0];
  // Reported as success, but nothing is added or replaced; the unchanged pointer shows that the
  // record already there was kept.
  ASSERT_EQ(1, name_add_copy(&other_, book_.names[0]));
  EXPECT_EQ(1, other_.name_count);
  EXPECT_EQ(kept, other_.names[0]);
}

TEST_F(NamesTest, RecordLayout) {
  const uint8_t code[] = {7, 8, 255};
  NameRecord *record = name_record_new(Text("Abc"), code, 3);
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(3, name_record_code_length(record));
  EXPECT_EQ(4, record->name_offset);
  const uint8_t *bytes = reinterpret_cast<const uint8_t *>(record);
  // The code takes bytes 6 to 8, so its last byte, 255, is at 8. The length byte follows at 9 and
  // the letters at 10 to 12.
  EXPECT_EQ(255, bytes[8]);
  EXPECT_EQ(3, bytes[9]);  // the name's length byte after the code
  EXPECT_EQ('c', bytes[12]);
  EXPECT_EQ("Abc", text_of(name_record_text(record)));
  mem_free_and_null(&record);
  // One byte over the limit is refused with null rather than cut short.
  std::vector<uint8_t> too_long(NAME_CODE_MAX + 1, 0);
  EXPECT_EQ(nullptr, name_record_new(Text("x"), too_long.data(), NAME_CODE_MAX + 1));
}

TEST_F(NamesTest, TheCommandNeedsADocumentAndAWindow) {
  // The first byte selects the action, the rest are its arguments.
  const unsigned char labels[] = {NAME_ACTION_FROM_LABELS, 1};
  EXPECT_EQ(0, exec_names_command(labels));
  EXPECT_EQ(13, pending_error.pending_code);  // no front worksheet window
  // The command failed before it touched the document, so the document is not marked as changed.
  EXPECT_EQ(0, book_.modified);
  clear_error();
  // An action number the command does not know has to fail with an error, not pass silently.
  const unsigned char unknown[] = {9};
  EXPECT_EQ(0, exec_names_command(unknown));
  EXPECT_NE(0, pending_error.pending_code);
  clear_error();
  current_document = nullptr;
  EXPECT_EQ(0, exec_names_command(labels));
  EXPECT_EQ(13, pending_error.pending_code);
}

}  // namespace
