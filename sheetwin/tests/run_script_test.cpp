// Running lines of script text: the separator exchange, the prefixes, the
// recorder, the status by new errors, and lines that run statements on a
// real document.
#include "script/run_script.h"

#include <gtest/gtest.h>

#include <string>

#include "formula/arg_encode.h"
#include "formula/recalc.h"
#include "formula/tests/deps_fixture.h"
#include "formula/value_stack.h"
#include "foundation/errors.h"
#include "foundation/intl.h"
#include "foundation/messages.h"
#include "script/dispatch.h"
#include "script/recorder.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/worksheet_window.h"
#include "shell/cursor.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// Takes the text by value, so the exchange can work in place on a copy. The characters a, b and c
// become x, y and z, one for one, and the length stays the same.
std::string swapped(std::string text, char a, char b, char c, char x, char y, char z) {
  swap_separators(text.data(), a, b, c, x, y, z);
  return text;
}

// The exchange used here is a chain: point to comma, comma to semicolon, semicolon to exclamation
// mark. In the case with {it's} the quote inside the comment pairs with the one before y, so y,z
// counts as outside a text and changes, while the last quote opens a text that keeps its comma.
TEST(SwapSeparators, ExchangesOutsideQuotesAndComments) {
  const struct {
    const char *in;
    const char *out;
  } cases[] = {
      {"f(1.5,2);g(3)", "f(1,5;2)!g(3)"},
      {"f(1,,2)", "f(1,,2)"},  // a run stays
      {"f(\"a,b\",'c,d',{e,f},1)", "f(\"a,b\";'c,d';{e,f};1)"},
      {"{it's, here},1,2", "{it's, here},1,2"},  // the quote in the comment opens a text
      {"{it's} x 'y,z',1", "{it's} x 'y;z',1"},  // quotes pair across the comment
      {"", ""},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(swapped(c.in, '.', ',', ';', ',', ';', '!'), c.out) << c.in;
  }
}

// Comma and point trade places. Replacing one after the other would turn "f(1.5,2)" into
// "f(1.5.2)", because the new comma would be changed back; a single pass gives "f(1,5.2)".
TEST(SwapSeparators, ExchangesTwoSeparatorsInOnePass) {
  EXPECT_EQ(swapped("f(1.5,2)", '.', ',', ';', ',', '.', ';'), "f(1,5.2)");
}

class RunScriptTest : public DepsTest {
 protected:
  // The international settings are global and some tests change them, so they are saved here and
  // put back in TearDown.
  void SetUp() override {
    DepsTest::SetUp();
    saved_intl_ = intl;
    recorded_.clear();
  }
  void TearDown() override {
    intl = saved_intl_;
    recorder_target = nullptr;
    // The current window is let go before its record is unregistered, so that current_sheet_window
    // does not keep pointing at it. Both steps come before the base class takes down the document.
    if (current_sheet_window == window_) sheetwin_make_current(nullptr);
    if (window_ != nullptr) win_unregister(window_);
    DepsTest::TearDown();
  }
  // Row and column count from 0, so B2 is (1, 1). The value starts at -1, which no test expects,
  // so that a cell without a number does not pass by chance.
  double number(int row, int column) {
    double value = -1;
    cell_number_value(doc_, 0, row, column, &value);
    return value;
  }

  static inline std::string recorded_;
  WindowRecord *window_ = nullptr;

 private:
  IntlSettings saved_intl_{};
};

TEST_F(RunScriptTest, NullAndEmptyTextsRunNothingAndSucceed) {
  EXPECT_EQ(run_script_text_ex(nullptr, 0), 1);
  EXPECT_EQ(run_script_text_ex("", 1), 1);
  EXPECT_EQ(run_script_text(""), 1);
  EXPECT_EQ(pending_error.error_count, 0);
}

TEST_F(RunScriptTest, OnlyANewErrorFailsTheRun) {
  // Leaves an error pending before the run. The status has to come from the error count before and
  // after, since a test for any pending error would fail this line.
  report_error(12);  // already pending
  const int32_t before = pending_error.error_count;
  EXPECT_EQ(run_script_text_ex("@", 0), 1);  // the empty line after the prefix
  EXPECT_EQ(pending_error.error_count, before);
  EXPECT_EQ(current_cursor_kind, CURSOR_NORMAL);
}

// A line leaves the value its last call returned, a text as well as a
// number; a line without a call leaves none, not the one before.
TEST_F(RunScriptTest, ALineLeavesTheValueOfItsLastCall) {
  // The carriage returns part the lines, and the procedure may follow the call that uses it within
  // the same text. The second argument, 1, selects the fixed separators.
  ASSERT_EQ(run_script_text_ex("CALL F()\rPROCEDURE F()\rRETURN 7\rEND PROCEDURE", 1), 1);
  ASSERT_EQ(vm_result.tag, VAL_NUMBER);
  EXPECT_EQ(vm_result.number, 7);
  ASSERT_EQ(run_script_text_ex("CALL F(\"a\")\rPROCEDURE F(T)\rRETURN T & \"b\"\rEND PROCEDURE", 1),
            1);
  const LenString *text = val_text(&vm_result);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(from_pstr(text), "ab");
  ASSERT_EQ(run_script_text_ex("DECLARE A", 1), 1);
  EXPECT_EQ(vm_result.tag, VAL_EMPTY);
}

// Lines that run statements on the test document, in a worksheet window.
class RunLineTest : public RunScriptTest {
 protected:
  void SetUp() override {
    RunScriptTest::SetUp();
    // Registered after the base SetUp, which provides the document the window shows.
    window_ = win_register(WINDOW_KIND_WORKSHEET, doc_);
  }
};

TEST_F(RunLineTest, ALineRunsItsStatementsAndLeavesNothingBehind) {
  EXPECT_EQ(run_script_text("PUT 5 INTO B2; PUT 2 * 3 INTO B3"), 1);
  EXPECT_EQ(number(1, 1), 5);
  EXPECT_EQ(number(2, 1), 6);
  EXPECT_EQ(pending_error.error_count, 0);
}

TEST_F(RunLineTest, AConditionalWithoutElseRunsAsAStatement) {
  // Without an else part a false condition counts as 0 in the sum, so 0 + 3 puts 3 into B2. As a
  // bare call it must run without an error.
  EXPECT_EQ(run_script_text("CALL if(0,1); PUT if(0,1)+3 INTO B2"), 1);
  EXPECT_EQ(number(1, 1), 3);
}

TEST_F(RunLineTest, PrefixesAreSkipped) {
  EXPECT_EQ(run_script_text("+@PUT 4 INTO C1"), 1);
  EXPECT_EQ(number(0, 2), 4);
  EXPECT_EQ(run_script_text("@PUT 8 INTO C2"), 1);
  EXPECT_EQ(number(1, 2), 8);
}

TEST_F(RunLineTest, AFixedLineRunsWhateverTheUsersSeparators) {
  // With these settings 2,5 is a number and an exclamation mark parts statements. The first run
  // passes 1 and is read with point and semicolon all the same, while run_script_text follows the
  // user's settings.
  intl.decimal_char = ',';
  intl.list_separator = ';';
  intl.statement_separator = '!';
  EXPECT_EQ(run_script_text_ex("PUT 1.5 INTO B2; PUT 2 INTO B3", 1), 1);
  EXPECT_EQ(number(1, 1), 1.5);
  EXPECT_EQ(number(2, 1), 2);
  EXPECT_EQ(run_script_text("PUT 2,5 INTO B4 ! PUT 3 INTO B5"), 1);
  EXPECT_EQ(number(3, 1), 2.5);
  EXPECT_EQ(number(4, 1), 3);
}

TEST_F(RunLineTest, ANewErrorFailsTheLineEvenWithOnePending) {
  report_error(12);
  // The statement lacks its target cell. It returns 0 although the pending code stays 12, so a
  // caller has to go by the status and not by the code.
  EXPECT_EQ(run_script_text("PUT 1 INTO"), 0);
  EXPECT_EQ(pending_error.pending_code, 12);  // the first error stays
  pending_error = PendingError{};
  EXPECT_EQ(run_script_text("PUT 1 INTO"), 0);
  EXPECT_NE(pending_error.pending_code, 0);
}

TEST_F(RunLineTest, CommandRunTextRunsItsLine) {
  // The command byte is followed by the encoded text. The rest of the block is zero, and the check
  // on n makes sure that at least one zero byte remains after the text.
  uint8_t block[64] = {CMD_RUN_TEXT};
  LenString text[PSTR_MAX_LEN + 2];
  size_t n = arg_encode_text(block + 1, to_pstr("PUT 7 INTO C3", text));
  ASSERT_LT(n, sizeof block - 1);
  EXPECT_EQ(exec_command(block), 1);
  EXPECT_EQ(number(2, 2), 7);
}

TEST_F(RunLineTest, TheRecalculationStatementReachesItsCommand) {
  doc_->auto_recalc = 1;  // nothing evaluated on entry
  ASSERT_EQ(enter("A1", "=2*3"), 1);
  // One line reaches two forms of the statement: the range form evaluates A1 to 6, and the passes
  // form stores its 40 in the document.
  EXPECT_EQ(run_script_text("RECALCULATE RANGE A1..B2; RECALCULATE PASSES 40"), 1);
  EXPECT_EQ(number(0, 0), 6);
  EXPECT_EQ(doc_max_passes(doc_), 40);
}

TEST_F(RunLineTest, AMessageRunsItsStatementsAsLines) {
  // Core message 5 holds two statements in the fixed separators.
  static const uint16_t hundreds[] = {0};
  static const uint16_t offsets[] = {0, 0, 0, 0, 0, 1};
  // Entry 5 of the offsets points at byte 1 of the pool, where a length byte of 0x1b (27) precedes
  // the text: two statements of 13 characters and the semicolon. Changing the text means changing
  // that byte. The other entries point at the empty text at byte 0.
  static const char pool[] = "\0\x1bPUT 3 INTO E1;PUT 4 INTO E2";
  const CoreMessageTable saved = core_messages;
  msg_set_core_sections(hundreds, 1, offsets, 6, reinterpret_cast<const uint8_t *>(pool),
                        sizeof pool - 1);
  // The status is kept and the global message table put back before anything is checked, so the
  // checks and later tests see the real messages.
  const int16_t status = run_script_message(5);
  msg_set_core_sections(saved.hundreds, saved.hundred_count, saved.offsets, saved.text_count,
                        saved.pool, saved.pool_size);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(number(0, 4), 3);
  EXPECT_EQ(number(1, 4), 4);
}

// The inner line runs to its end inside the outer one, which then has to carry on with its own
// next statement, the PUT into D2.
TEST_F(RunLineTest, ALineMayRunFurtherLines) {
  EXPECT_EQ(run_script_text("EXECUTE \"PUT 9 INTO D1\"; PUT 1 INTO D2"), 1);
  EXPECT_EQ(number(0, 3), 9);
  EXPECT_EQ(number(1, 3), 1);
}

}  // namespace
