// Add-in libraries of each style loaded through BOUNDIN and by name: their
// functions, descriptions, notifications, the real-time library, and the
// service and callback slots they reach.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "extern/addin_notify.h"
#include "extern/addin_vectors.h"
#include "extern/boundin.h"
#include "extern/external_call.h"
#include "extern/externals.h"
#include "extern/externals_list.h"
#include "extern/tests/call_values.h"
#include "formula/dependencies.h"
#include "formula/recalc.h"
#include "formula/value_stack.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/tests/stream_test_util.h"
#include "foundation/value.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/reference.h"
#include "sheet/row_table.h"
#include "sheet/tests/model_fixture.h"
#include "shell/idle_tick.h"
#include "shell/message_box.h"

namespace {

using call_values::Fn;
using call_values::number;
using call_values::text;
using stream_test::P;
using stream_test::str;

// Loads small test libraries from the directory held here and checks what passes between them and
// the program in both directions. The Addins tests load by path, by BOUNDIN or by a prefixed name,
// call functions through ext_call_function, and read variables inside the library with dlsym to
// see what reached it. The later tests need no library: they call the entries of addin_callbacks
// directly, on a document made for each test. Several tests change program-wide state such as the
// document list, the pending error or the recalculation switches, and put it back before they end.
const std::string addins = VORLA_TEST_ADDINS;

// Gives each test an empty library list to start from, by unloading whatever the test before it
// loaded. The string heap is released to its mark only after the libraries are gone.
class Addins : public stream_test::StreamEnv {
 protected:
  uint32_t heap_mark = 0;
  void SetUp() override {
    StreamEnv::SetUp();
    heap_mark = vm_string_heap.used;
  }
  void TearDown() override {
    // The first entry is taken each time, so the loop ends only because every unload shortens the
    // list.
    while (boundin_list.count > 0) {
      char name[PSTR_MAX_LEN + 2];
      unload_boundin(pstr_to_c(boundin_list.libraries[0].name, name));
    }
    unsetenv("BOUNDIN");
    unsetenv("VORLA3");
    string_heap_release(heap_mark);
    StreamEnv::TearDown();
  }
  // Looks up a variable inside a loaded library. The result is null when the library is not loaded
  // or lacks the name, and the tests that dereference it therefore load the library first.
  template <typename T>
  T *symbol(const char *library, const char *name) {
    const BoundinLibrary *b = find_boundin(P(library));
    return b != nullptr ? static_cast<T *>(dlsym(b->handle, name)) : nullptr;
  }
  // The arguments are taken over and cleared after the call; the result is handed back uncleared.
  ValueRecord call(const char *library, const std::string &function,
                   std::vector<ValueRecord> args) {
    ValueRecord result{};
    ext_call_function(args.data(), int(args.size()), &result, P(library), Fn(function));
    for (ValueRecord &a : args) val_clear(&a);
    return result;
  }
  // Flattens the description array into one string a row, its four columns joined by bars, as in
  // "Maths|Sum(a, b)|Adds two numbers|2". An error value becomes a single row such as "error
  // 4903".
  std::vector<std::string> described(const char *library) {
    ValueRecord v{};
    boundin_describe(&v, P(library));
    std::vector<std::string> rows;
    for (uint16_t r = 0; v.tag == VAL_ARRAY && r < v.array.extent[0]; r++) {
      std::string row;
      for (uint16_t c = 0; c < 4; c++) {
        const uint16_t subs[2] = {r, c};
        ValueRecord e{};
        val_array_get(&v, subs, &e);
        row += (c ? "|" : "") +
               (e.tag == VAL_NUMBER ? std::to_string(int(e.number)) : str(val_text(&e)));
      }
      rows.push_back(row);
    }
    if (v.tag == VAL_ERROR) rows.push_back("error " + std::to_string(v.error));
    val_clear(&v);
    return rows;
  }
};

TEST_F(Addins, BoundinListStopsAtTheFirstThatLoads) {
  // The list holds an empty entry, a path that does not exist, then two good libraries. Loading
  // passes over the first two, takes "new" and never reaches "old", so the count is 1.
  setenv("BOUNDIN", (":/nowhere/x.so:" + addins + "/new:" + addins + "/old").c_str(), 1);
  load_boundins_from_env();
  ASSERT_EQ(boundin_list.count, 1);
  EXPECT_EQ(str(boundin_list.libraries[0].name), "new");
  EXPECT_EQ(load_boundins((addins + "/new").c_str()), 1);
  // The name differs in case and the path takes a detour, yet the base name matches the loaded
  // library: success is reported and the count stays 1.
  EXPECT_EQ(load_external(P("BOUNDIN%" + addins + "/../addins/NEW")), 1)
      << "one load per base name";
  EXPECT_EQ(boundin_list.count, 1);
}

TEST_F(Addins, LoadingFailuresAndTheOldTable) {
  EXPECT_EQ(load_boundins("/nowhere/lib.so"), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_ADDIN_NOT_LOADED);
  // The pending error is emptied between the cases so that each check sees the code of its own
  // load.
  pending_error = PendingError{};
  // The system's maths library opens but has no add-in entry point, which separates this code from
  // that of a file that cannot be opened.
  EXPECT_EQ(load_boundins("libm.so.6"), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_ADDIN_NO_ENTRY);
  pending_error = PendingError{};
  // This load succeeds and still leaves a pending message, so a pending code alone does not mean
  // that the library was refused.
  EXPECT_EQ(load_boundins((addins + "/builtin").c_str()), 1);
  EXPECT_EQ(pending_error.pending_code, MSG_ADDIN_OLD_TABLE);
  EXPECT_EQ(boundin_list.libraries[0].old_style, 1);
}

TEST_F(Addins, FunctionsOfBothStylesAreCalled) {
  ASSERT_EQ(load_boundins((addins + "/new").c_str()), 1);
  ASSERT_EQ(load_boundins((addins + "/old").c_str()), 1);
  // Function names match without regard to case: "sum" finds the function described as Sum, and 2
  // + 3 gives 5.
  EXPECT_EQ(call("new", "sum", {number(2), number(3)}).number, 5);
  ValueRecord greeting = call("new", "Greet", {text("abc")});
  EXPECT_EQ(str(val_text(&greeting)), "Hello abc");
  ValueRecord same = call("new", "Same", {text("xyz")});
  EXPECT_EQ(str(val_text(&same)), "xyz");
  ValueRecord missing = call("new", "Missing", {});
  EXPECT_EQ(missing.tag, VAL_ERROR);
  EXPECT_EQ(missing.error, 35);
  // One argument gives an error value of 3, while three arguments give the number 3; the two
  // checks read different fields of the result.
  EXPECT_EQ(call("new", "Many", {number(1)}).error, 3);
  EXPECT_EQ(call("new", "Many", {number(1), number(2), number(3)}).number, 3);
  EXPECT_EQ(call("old", "F", {number(1.5), number(2)}).number, 3.5);
  // The counter has to be read before the unload, since symbol finds nothing in a library that is
  // no longer listed.
  EXPECT_EQ(*symbol<int>("old", "exits"), 0);
  unload_boundin("OLD");
  EXPECT_EQ(find_boundin(P("old")), nullptr);
}

TEST_F(Addins, DescriptionsFromTheTableOrTheSignatures) {
  ASSERT_EQ(load_boundins((addins + "/new").c_str()), 1);
  ASSERT_EQ(load_boundins((addins + "/old").c_str()), 1);
  EXPECT_EQ(described("new"),
            (std::vector<std::string>{"Maths|Sum(a, b)|Adds two numbers|2",
                                      "|Greet(name)|No description available|1"}));
  EXPECT_EQ(described("old"), (std::vector<std::string>{"|F(arg1, arg2)|No description available|0",
                                                        "|G(arg1,...)|No description available|0",
                                                        "|H(...)|No description available|0"}));
  // Describing keeps to the exact case of the name, although unload_boundin accepts "OLD" for the
  // same library.
  EXPECT_EQ(described("OLD"), std::vector<std::string>{"error 4903"});
}

TEST_F(Addins, NotificationsReachEveryListeningLibrary) {
  ASSERT_EQ(load_boundins((addins + "/new").c_str()), 1);
  ASSERT_EQ(load_boundins((addins + "/old").c_str()), 1);
  WorksheetDocument *budget = nullptr;
  ASSERT_EQ(new_test_document("budget", 1, &budget), 1);
  // Row and column count from 0, so row 2 and column 1 arrive in the libraries as B3.
  addin_notify_cell_changed(budget, 0, 2, 1, 1);
  EXPECT_STREQ(symbol<char>("new", "last_cell"), "budget:B3");
  EXPECT_STREQ(symbol<char>("old", "last_cell"), "budget:B3");
  addin_notify_idle();
  EXPECT_EQ(*symbol<int>("new", "idle_calls"), 1);
  // Loading the libraries made the model's events reach them: a value the
  // model stores is told as the call above tells it.
  const RangeRef c5 = {4, 4, 2, 2, budget, 0, 0};
  ValueRecord seven{};
  seven.tag = VAL_NUMBER;
  seven.number = 7;
  ASSERT_EQ(store_cell_result(&c5, &seven, 0, 0), 1);
  EXPECT_STREQ(symbol<char>("new", "last_cell"), "budget:C5");
  doc_free(budget, 1);
}

// The library marks each changed cell for recalculation through slot 4:
// a flag with manual recalculation, a scheduled cell with automatic; a
// cell already flagged or missing is left alone.
TEST_F(Addins, ChangedCellsMarkedThroughSlotFour) {
  ASSERT_EQ(load_boundins((addins + "/new").c_str()), 1);
  *symbol<int>("new", "mark_changed") = 1;
  DocumentStateGuard state;
  WorksheetDocument *budget = nullptr;
  ASSERT_EQ(new_test_document("budget", 1, &budget), 1);
  budget->next = doc_list;
  doc_list = budget;
  CellImage number{};
  number.value.number = 4;
  ASSERT_EQ(store_cell(budget, 0, 2, 1, nullptr, &number, STORE_NUMBER, 0), 1);
  for (int automatic : {0, 1}) {
    budget->auto_recalc = int16_t(automatic);
    budget->modified = 0;
    doc_change_flags(budget) = 0;
    // The mark is wiped before each pass; left over from the manual pass, it would make the
    // library skip the cell in the automatic one.
    cell_slot_find(budget, 0, 2, 1)->marks = 0;
    addin_notify_cell_changed(budget, 0, 2, 1, 1);
    EXPECT_EQ(cell_slot_find(budget, 0, 2, 1)->marks & CELL_MARK_RECALC, CELL_MARK_RECALC);
    EXPECT_NE(doc_change_flags(budget) & RECALC_CHANGED, 0) << automatic;
  }
  // Only the document's flags are cleared here. The cell keeps its mark from the last pass, so the
  // library must leave the document untouched.
  doc_change_flags(budget) = 0;
  addin_notify_cell_changed(budget, 0, 2, 1, 1);
  EXPECT_EQ(doc_change_flags(budget), 0) << "already flagged";
  addin_notify_cell_changed(budget, 0, 7, 7, 1);
  // Looking the cell up again shows that the notification did not create it.
  EXPECT_EQ(cell_slot_find(budget, 0, 7, 7), nullptr) << "missing";
  EXPECT_EQ(doc_change_flags(budget), 0);
  *symbol<int>("new", "mark_changed") = 0;
  // The saved document state goes back first, because the document list still starts with the
  // document about to be freed.
  state.restore();
  doc_free(budget, 1);
}

TEST_F(Addins, TheDpLibraryGetsTheFlagWord) {
  ASSERT_EQ(load_boundins((addins + "/dp").c_str()), 1);
  // The addresses are compared, not the values: the library must hold a pointer to the program's
  // own word to see later changes.
  EXPECT_EQ(*symbol<int16_t *>("dp", "dp_flag"), &dp_flag_word);
}

TEST_F(Addins, RealTimeCallsEndWithTheRtLibrary) {
  const std::string home = path("vorla3");
  mkdir(home.c_str(), 0755);
  mkdir((home + "/lib").c_str(), 0755);
  mkdir((home + "/lib/LINUX").c_str(), 0755);
  // The link puts the library where a bare name is looked for, under lib/LINUX of the directory
  // VORLA3 names, so that "boundin%rt" can load it without a path.
  ASSERT_EQ(symlink((addins + "/rt").c_str(), (home + "/lib/LINUX/rt").c_str()), 0);
  setenv("VORLA3", home.c_str(), 1);
  ASSERT_EQ(load_external(P("boundin%rt")), 1);
  // The part before the parenthesis is the server's name and the part inside is its argument; the
  // library records the two joined by a slash.
  EXPECT_EQ(load_external(P("server%quote(IBM)")), 1);
  EXPECT_STREQ(symbol<char>("rt", "last_server"), "quote/IBM");
  // No library called "rtmodule" was loaded, so the call can only be answered by the real-time
  // library. After that is unloaded, the same name gives error 61.
  EXPECT_EQ(call("rtmodule", "Price", {number(1), number(2)}).number, 42);
  const LenString **names = nullptr, **kinds = nullptr;
  int32_t count = 0;
  ASSERT_EQ(list_externals(&names, &kinds, &count, 7), 1);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(str(names[0]) + " " + str(kinds[0]), "rt boundin%");
  EXPECT_EQ(str(names[1]) + " " + str(kinds[1]), "quote server%");
  // Just the two arrays are freed here, not the strings they point to.
  mem_free_and_null(&names);
  mem_free_and_null(&kinds);
  EXPECT_EQ(unload_external(P("boundin%rt")), 1);
  ValueRecord after = call("rtmodule", "Price", {});
  EXPECT_EQ(after.tag, VAL_ERROR);
  EXPECT_EQ(after.error, 61);
}

TEST(AddinCallbacks, ScriptTextDoublesEveryQuote) {
  // A hundred quotes must come out as two hundred, so the script buffer has to allow for growth
  // well beyond the length of the text given.
  const std::string quotes(100, '"');
  char *script = addin_event_script(7, ("say " + quotes).c_str());
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(std::string(script), "NEW EVENT \"vlcom7\" UNIVERSAL SCRIPT \"say " + quotes + quotes +
                                     "\" POST EVENT  \"vlcom7\" AFTER 0 SECONDS");
  mem_free_and_null(&script);
}

TEST(AddinCallbacks, DisplaySwitchesReadAndSet) {
  const int16_t notices = notices_enabled, alerts = alerts_enabled;
  notices_enabled = 1, alerts_enabled = 1;
  const AddinCallbacks *c = addin_callbacks();
  // An argument of -1 only reads. Bit 1 stands for notices and bit 2 for alerts, so both on reads
  // as 3. Setting 2 returns the old 3, turns notices off and leaves alerts on.
  EXPECT_EQ(c->display_switches(-1), 3);
  EXPECT_EQ(c->display_switches(2), 3);
  EXPECT_EQ(notices_enabled, 0);
  EXPECT_EQ(alerts_enabled, 1);
  EXPECT_EQ(c->display_switches(-1), 2);
  notices_enabled = notices, alerts_enabled = alerts;
}

// The callbacks with a document "budget" current, on its first sheet.
class AddinCallbacksOnBudget : public BuiltCommandsTest {
 protected:
  WorksheetDocument *budget = nullptr;
  DocumentStateGuard state;
  const AddinCallbacks *c = addin_callbacks();
  void SetUp() override {
    ASSERT_EQ(new_test_document("budget", 1, &budget), 1);
    current_document = budget;
    current_sheet = 0;
  }
  void TearDown() override {
    // The globals are restored before the document is freed, as current_document still points to
    // it.
    state.restore();
    doc_free(budget, 1);
  }
};

TEST_F(AddinCallbacksOnBudget, CellValueReadsLettersAndDigitsWithinTheSheet) {
  ValueRecord v{};
  EXPECT_EQ(c->cell_value("budget:AA3", &v), 1) << "an empty cell";
  EXPECT_EQ(v.tag, VAL_NUMBER);
  // In turn: too many column letters, a row number too large, no letters, no digits, row 0 where
  // rows start at 1, and no colon. Each must return 0.
  for (const char *bad : {"budget:AAAAAAAAAAAAAAAAAAAA3", "budget:A99999999999", "budget:3",
                          "budget:A", "budget:A0", "nocolon"}) {
    EXPECT_EQ(c->cell_value(bad, &v), 0) << bad;
  }
}

TEST_F(AddinCallbacksOnBudget, EnterCellTakesFormulasAndClipsData) {
  // A null document stands for the current one. The last three arguments are sheet, row and column
  // from 0, so this fills A1 and the next call A2.
  EXPECT_EQ(c->enter_cell("=1+2", nullptr, 0, 0, 0), 1);
  // The length of a LenString is one byte, so 300 characters are cut to 255.
  EXPECT_EQ(c->enter_cell(std::string(300, 'x').c_str(), budget, 0, 1, 0), 1);
  ValueRecord v{};
  ASSERT_EQ(c->cell_value("budget:A2", &v), 1);
  auto *copy = const_cast<LenString *>(addin_value_text(v.payload));
  EXPECT_EQ(copy[0], 255);
  mem_free_and_null(&copy);
  EXPECT_EQ(c->enter_cell("x", nullptr, 0, -1, 0), 0) << "outside the sheet";
  EXPECT_EQ(c->cell_entry_text(nullptr, 0, 0, 0), nullptr) << "not in the open documents";
  // With a null document the lookup goes through the open documents, so the one under test has to
  // be linked in before its entry can be found.
  budget->next = doc_list;
  doc_list = budget;
  // With -2 for the sheet, the entry made on sheet 0, the current one, comes back.
  ASSERT_NE(c->cell_entry_text(nullptr, -2, 0, 0), nullptr);
  EXPECT_STREQ(c->cell_entry_text(nullptr, -2, 0, 0), "=1+2");
  ValueRecord shown{};
  EXPECT_EQ(std::string(c->cell_value_text(&shown, nullptr, -2, 1, 0)), std::string(255, 'x'));
  EXPECT_EQ(shown.tag, VAL_HEAP_TEXT);
  EXPECT_EQ(addin_value_text(shown.payload)[0], 255);
  EXPECT_STREQ(c->cell_value_text(&shown, budget, 0, 5, 5), "");
  EXPECT_EQ(shown.tag, VAL_NULL) << "an empty cell";
  // The corners are given in reverse order, which the call has to accept.
  c->redraw_range("budget:B2..A1");
  // The cell has no font of its own, so the name set here is what its format should report.
  budget->heading_font.name = pstr_dup(P("Courier"));
  const AddinCellFormat *format = nullptr;
  EXPECT_EQ(c->cell_format(&format, nullptr, -2, 1, 0), 7);
  EXPECT_EQ(format->alignment, 1);
  ASSERT_NE(format->font_name, nullptr);
  EXPECT_EQ(str(format->font_name), "Courier") << "the document's default font";
  c->redraw_range("budget:nonsense");
  pending_error = PendingError{};
}

// Slots 1 to 3 read the words of the document the text names; slot 6
// sets the pending flag for an automatic document with a request and
// work to do; slot 8 marks every document.
TEST_F(AddinCallbacksOnBudget, RecalculationWordsCheckAndMarkAll) {
  // The switches are program-wide, so they are copied here and put back at the end of the test.
  const RecalcSwitches switches = recalc_switches;
  budget->next = doc_list;
  doc_list = budget;
  budget->auto_recalc = 1;
  doc_recalc_requested(budget) = 1;
  // The document name is matched without regard to case.
  EXPECT_EQ(c->auto_recalc_word("BUDGET:A1"), 1);
  EXPECT_EQ(c->recalc_requested_word("budget:A1"), 1);
  EXPECT_EQ(c->recalc_table_word("budget:A1"), 0);
  EXPECT_EQ(c->auto_recalc_word("nosuch:A1"), 0);
  EXPECT_EQ(c->auto_recalc_word("A1"), 1) << "no colon: the current document";
  current_document = nullptr;
  EXPECT_EQ(c->auto_recalc_word("A1"), 0);
  current_document = budget;
  c->recalc_check();
  EXPECT_EQ(c->recalc_pending(), 1);
  EXPECT_EQ(doc_recalc_requested(budget), 0) << "nothing to recalculate: the request goes";
  // The formula gives the document something to compute, so this time the check leaves
  // doc_needs_recalc at 1.
  EXPECT_EQ(c->enter_cell("=1+2", nullptr, 0, 0, 0), 1);
  doc_recalc_requested(budget) = 1;
  c->recalc_check();
  EXPECT_EQ(c->recalc_pending(), 1);
  EXPECT_EQ(doc_needs_recalc(budget), 1);
  EXPECT_EQ(recalc_switches.pending, 1);
  budget->auto_recalc = 0;
  c->recalc_check();
  EXPECT_EQ(c->recalc_pending(), 0) << "manual recalculation";
  doc_change_flags(budget) = 0;
  // Marking all sets the change flag and also asks for the dependencies to be rebuilt.
  c->mark_all();
  EXPECT_EQ(doc_change_flags(budget), RECALC_CHANGED);
  EXPECT_EQ(doc_deps_state(budget), DEPS_REBUILD);
  recalc_switches = switches;
}

// Slot 22's alignment and marks, slot 24's sizes and service slot 12's
// error word.
TEST_F(AddinCallbacksOnBudget, FormatSizesAndErrorWord) {
  CellImage cell{};
  cell.value.error = 9;
  cell.format = CELL_ALIGN_CENTRE | 3;
  cell.marks = 0x35;
  ASSERT_EQ(store_cell(budget, 0, 4, 2, nullptr, &cell, STORE_ERROR, 0), 1);
  const AddinCellFormat *format = nullptr;
  ASSERT_EQ(c->cell_format(&format, budget, 0, 4, 2), 7);
  EXPECT_EQ(format->alignment, 4);
  EXPECT_EQ(format->number_format, CELL_ALIGN_CENTRE | 3);
  // Of the stored marks 0x35 only 5 is reported; the upper digit does not reach the add-in.
  EXPECT_EQ(format->marks, 5);
  current_document = nullptr;
  EXPECT_EQ(c->cell_format(&format, nullptr, 0, 4, 2), 0);
  current_document = budget;
  ValueRecord v{};
  // Reading C5, the error cell stored above at row 4 and column 2, is what puts its code 9 into
  // the error word.
  ASSERT_EQ(c->cell_value("budget:C5", &v), 1);
  EXPECT_EQ(addin_services()->last_error_word(), 9);
  // Each run gives the last column it covers and a width: columns 0 to 3 are 70 wide and the rest
  // 90, so column 3 still reads 70 and column 4 reads 90.
  SizeRun runs[] = {{3, 70}, {SHEET_LAST_COLUMN, 90}};
  SizeRun *const saved = budget->column_widths;
  const int16_t saved_count = budget->column_width_count;
  budget->column_widths = runs;
  budget->column_width_count = 2;
  EXPECT_EQ(c->size_entry(0, nullptr, -2, 3), 70);
  EXPECT_EQ(c->size_entry(0, nullptr, -2, 4), 90);
  EXPECT_EQ(c->size_entry(0, nullptr, 5, 4), 0) << "no such sheet";
  // The runs live on this function's stack, so the document's own table must be back before
  // TearDown frees the document.
  budget->column_widths = saved;
  budget->column_width_count = saved_count;
}

}  // namespace
