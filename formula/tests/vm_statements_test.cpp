// Statements, flow, procedure calls and run-time error reports of scripts,
// run on hand-assembled code.
#include "formula/vm_statements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/arg_fetch.h"
#include "formula/interpreter.h"
#include "formula/ref_operands.h"
#include "formula/tests/interrupt_standin.h"
#include "formula/tests/script_code_builder.h"
#include "formula/value_stack.h"
#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "foundation/tests/pstr_util.h"
#include "script/debugger.h"
#include "script/dispatch_impl.h"
#include "script/script_call.h"
#include "sheet/document.h"
#include "sheet/formula_hooks.h"
#include "sheet/links.h"
#include "sheet/tests/model_fixture.h"

namespace {

// Variable kinds for load and store. In these scripts globals count from 0, while locals count
// from 1 and run through the parameters first: with two parameters, the first true local is number
// 3.
constexpr int G = SCRIPT_VAR_GLOBAL;
constexpr int L = SCRIPT_VAR_LOCAL;
// A command whose executor the fixture takes away: it posts "not
// available".
constexpr uint8_t CMD_NOT_BUILT_FOR_TEST = 57;

// Texts passed to the message box hook, in order. They live outside the fixture because the hook
// is a free function with no access to it. SetUp empties the list.
std::vector<std::string> shown_messages;

// Records the text and returns at once, so a reported error never waits for a user.
int record_message_box(const char *text, const char *, int) {
  shown_messages.emplace_back(text);
  return 0;
}

// Runs assembled scripts on the program's real stack and string heap, with message boxes recorded
// instead of shown. TearDown checks that the registers, frames and heap mark are back at rest, so
// each test also proves that its script unwound fully, even when it ended by an error or an
// interrupt.
class VmStatementsTest : public BuiltCommandsTest {
 protected:
  void SetUp() override {
    heap_mark_ = vm_string_heap.used;
    saved_delivery_ = foundation_hooks;
    foundation_hooks.message_box = record_message_box;
    shown_messages.clear();
    pending_error = PendingError{};
    vm_check_switches = VM_CHECK_DEFAULT;
    InterruptStandIn::flag = 0;
    debugger_state = 0;
    vm_set_result(0);
    saved_bundle_command_ = pending_executors.exec_bundle_command;
    // Without this executor, CMD_NOT_BUILT_FOR_TEST fails in a known way, which gives the tests a
    // statement that reliably posts an error. The table outlives the test, so TearDown puts the
    // executor back.
    pending_executors.exec_bundle_command = nullptr;
  }
  void TearDown() override {
    // Every run leaves the machine as it found it.
    EXPECT_EQ(script_call_frames, nullptr);
    EXPECT_EQ(vm_sp, vm_stack.base);
    EXPECT_EQ(vm_frame, vm_stack.base);
    EXPECT_EQ(vm_frame_base, vm_stack.base);
    EXPECT_EQ(vm_script, nullptr);
    EXPECT_EQ(vm_string_heap.used, heap_mark_);
    // At rest the count is -1, not 0.
    EXPECT_EQ(vm_call_count, -1);
    vm_set_result(0);
    InterruptStandIn::flag = 0;
    vstack_limit = VSTACK_DEFAULT_LIMIT;
    foundation_hooks = saved_delivery_;
    pending_executors.exec_bundle_command = saved_bundle_command_;
    pending_error = PendingError{};
    vm_check_switches = VM_CHECK_DEFAULT;
  }

  // Runs the script's main code as an own run.
  static int run(TestScript &script) { return script_call(&script.object, 0, 1, 0); }

  // A wrong tag fails the test but does not stop it; the tag and error code are printed because an
  // unexpected result is often an error value.
  static double number(const ValueRecord &v) {
    EXPECT_EQ(v.tag, VAL_NUMBER) << "tag " << v.tag << " error " << v.error;
    return v.number;
  }
  // Variables must hold texts they own: the string heap is back at its old mark once the run ends,
  // so a heap text would be dead by now. A null text reads as empty, so a failed check does not
  // crash the test.
  static std::string text(const ValueRecord &v) {
    EXPECT_EQ(v.tag, VAL_OWNED_TEXT);
    const LenString *t = val_text(&v);
    return t != nullptr ? from_pstr(t) : std::string();
  }
  static int error(const ValueRecord &v) {
    EXPECT_EQ(v.tag, VAL_ERROR);
    return v.error;
  }

  InterruptStandIn interrupt_;
  uint32_t heap_mark_ = 0;
  FoundationHooks saved_delivery_{};
  int (*saved_bundle_command_)(const uint8_t *) = nullptr;
};

TEST_F(VmStatementsTest, StoresAndArithmeticInMainCode) {
  CodeBuilder b;
  b.number(1).number(2).op(OP_ADD).store(G, 0);
  b.text("ab").text("cd").op(OP_CONCAT).store(G, 1);
  b.load(G, 0).op(OP_DUP).op(OP_MULTIPLY).store(G, 2);  // 3 * 3
  b.text("x").op(OP_DUP).op(OP_CONCAT).store(G, 3);
  b.op(OP_END_RUN);
  TestScript s(b, 4);
  // The result is 1 when the run posted no error. An error value stored in a variable does not
  // count as posted.
  EXPECT_EQ(run(s), 1);
  EXPECT_EQ(number(s.global(0)), 3);
  EXPECT_EQ(text(s.global(1)), "abcd");
  EXPECT_EQ(number(s.global(2)), 9);
  EXPECT_EQ(text(s.global(3)), "xx");
}

TEST_F(VmStatementsTest, ConditionsChooseTheirBranch) {
  struct Case {
    double left, right;
    int comparison;
    double expected;
  };
  const Case cases[] = {
      {1, 2, OP_EQUAL + 3, 10},  // 1 < 2
      {2, 1, OP_EQUAL + 3, 20},
      {2, 2, OP_EQUAL, 10},
      {2, 3, OP_NOT_EQUAL, 10},
  };
  for (const Case &c : cases) {
    CodeBuilder b;
    b.number(c.left).number(c.right).op(c.comparison).jump_if_false("else");
    // The first branch has to jump over the second; falling through would overwrite the 10 with
    // 20.
    b.number(10).store(G, 0).jump("end");
    b.label("else").number(20).store(G, 0);
    b.label("end").op(OP_END_RUN);
    TestScript s(b, 1);
    EXPECT_EQ(run(s), 1);
    EXPECT_EQ(number(s.global(0)), c.expected) << c.left << " " << c.right;
  }
}

TEST_F(VmStatementsTest, WhileLoopRunsUntilItsConditionFails) {
  CodeBuilder b;
  b.number(0).store(G, 0);
  // The condition is tested before each round: 0 to 4 are below 5 and add 1, then 5 < 5 fails and
  // leaves the counter at 5.
  b.label("head").load(G, 0).number(5).op(OP_EQUAL + 3).jump_if_false("exit");
  b.load(G, 0).number(1).op(OP_ADD).store(G, 0).jump("head");
  b.label("exit").op(OP_END_RUN);
  TestScript s(b, 1);
  EXPECT_EQ(run(s), 1);
  EXPECT_EQ(number(s.global(0)), 5);
}

// for g0 = from to limit step step: g1 = g1 + 1, as the compiler lays it
// out (limit and step evaluated again each round).
void counted_loop(CodeBuilder &b, double from, CodeBuilder &(*limit)(CodeBuilder &), double step) {
  b.number(from).store(G, 0);
  limit(b);
  b.number(step).jump("test");
  b.label("head");
  limit(b);
  // The addition uses up the duplicated step and the counter, so limit and step stay on the stack.
  // The first entry jumps to the test with the same two values, and both paths then load the
  // counter above them.
  b.number(step).op(OP_DUP).load(G, 0).op(OP_ADD).store(G, 0);
  b.label("test").load(G, 0).loop_test("exit");
  b.load(G, 1).number(1).op(OP_ADD).store(G, 1).jump("head");
  b.label("exit").op(OP_END_RUN);
}

TEST_F(VmStatementsTest, CountedLoopsTestTheirCounterAgainstTheLimit) {
  struct Case {
    double from, limit, step, rounds;
  };
  const Case cases[] = {
      {1, 3, 1, 3}, {3, 1, -1, 3}, {1, 0, 1, 0}, {1, 1, 1, 1}, {0, 1, 0.1, 11}, {5, 1, -2, 3},
  };
  // The counter is tested before each round and the limit itself is included: 5 to 1 by -2 runs
  // for 5, 3 and 1. From 0 to 1 by 0.1, ten additions give just under 1, so the eleventh round
  // still runs.
  for (const Case &c : cases) {
    // Only a lambda without captures converts to the function pointer counted_loop takes, so the
    // limit travels through a static. It must be set before counted_loop runs, which reads it
    // while laying out the code.
    static double limit_value;
    limit_value = c.limit;
    CodeBuilder b;
    counted_loop(
        b, c.from, [](CodeBuilder &cb) -> CodeBuilder & { return cb.number(limit_value); }, c.step);
    TestScript s(b, 2);
    EXPECT_EQ(run(s), 1);
    EXPECT_EQ(number(s.global(1)), c.rounds) << c.from << " to " << c.limit << " step " << c.step;
  }
  // A text limit ends the loop at once.
  CodeBuilder b;
  // The text is not converted to a number: with 3 as the limit the body would run three times, but
  // the count stays 0.
  counted_loop(
      b, 1, [](CodeBuilder &cb) -> CodeBuilder & { return cb.text("3"); }, 1);
  TestScript s(b, 2);
  EXPECT_EQ(run(s), 1);
  EXPECT_EQ(number(s.global(1)), 0);
}

// Main code g0 = add(2, 3); g1 = greet("x") & "!"; then the procedures.
TEST_F(VmStatementsTest, ProceduresTakeArgumentsAndReturnValues) {
  CodeBuilder b;
  // Arguments are pushed left to right, then call names their count, the kind of call and the
  // index of the entry. Indexes follow the order in which the entries are laid down below: add is
  // 0, greet is 1 and nothing is 2.
  b.number(2).number(3).call(2, VM_CALL_OWN, 0).store(G, 0);
  b.text("x").call(1, VM_CALL_OWN, 1).text("!").op(OP_CONCAT).store(G, 1);
  b.call(0, VM_CALL_OWN, 2).store(G, 2);
  b.op(OP_END_RUN);
  // add(a, b): local 3 = a + b; return local 3
  b.entry(2, 1).load(L, 1).load(L, 2).op(OP_ADD).store(L, 3).load(L, 3).op(OP_RETURN_VALUE);
  // greet(t): return "hello " & t (heap texts of the callee are released)
  b.entry(1, 0).text("hello ").load(L, 1).op(OP_CONCAT).op(OP_RETURN_VALUE);
  // nothing(): no value: the caller reads 0
  b.entry(0, 0).op(OP_RETURN);
  TestScript s(b, 3);
  EXPECT_EQ(run(s), 1);
  EXPECT_EQ(number(s.global(0)), 5);
  EXPECT_EQ(text(s.global(1)), "hello x!");
  EXPECT_EQ(number(s.global(2)), 0);
}

TEST_F(VmStatementsTest, RecursionNestsFramesOnTheStack) {
  CodeBuilder b;
  b.number(10).call(1, VM_CALL_OWN, 0).store(G, 0).op(OP_END_RUN);
  // fact(n): if n <= 1 return 1; return n * fact(n - 1)
  b.entry(1, 0).load(L, 1).number(1).op(OP_EQUAL + 4).jump_if_false("more");
  b.number(1).op(OP_RETURN_VALUE);
  // The first n stays on the stack beneath the inner call's argument and frame, and becomes the
  // left operand of the multiplication once that call returns. A return that dropped too much or
  // too little would spoil the product.
  b.label("more").load(L, 1).load(L, 1).number(1).op(OP_SUBTRACT).call(1, VM_CALL_OWN, 0);
  b.op(OP_MULTIPLY).op(OP_RETURN_VALUE);
  TestScript s(b, 1);
  EXPECT_EQ(run(s), 1);
  // This is 10!, reached with ten calls of the procedure open at once, from n = 10 down to n = 1.
  EXPECT_EQ(number(s.global(0)), 3628800);
}

TEST_F(VmStatementsTest, RunawayRecursionEndsWithError21AtTheEntry) {
  // A small limit makes the recursion run out after few levels. TearDown restores the default.
  vstack_limit = 400;
  CodeBuilder b;
  b.call(0, VM_CALL_OWN, 0).store(G, 0).op(OP_END_RUN);
  // forever(): return forever() + 1
  b.entry(0, 2).call(0, VM_CALL_OWN, 0).number(1).op(OP_ADD).op(OP_RETURN_VALUE);
  TestScript s(b, 1);
  run(s);
  // The store in the main code still runs and receives the error as a value, so running out of
  // stack ends the calls but not the script.
  EXPECT_EQ(error(s.global(0)), 21);
}

// A call that passes fewer arguments than the entry takes: the entry never
// takes its caller's parameters or frame as arguments and fails with 3.
TEST_F(VmStatementsTest, AnEntryNeverTakesItsCallersFrame) {
  CodeBuilder b;
  b.number(1).call(1, VM_CALL_OWN, 0).store(G, 0).op(OP_END_RUN);
  // outer(a): return inner(), which takes two arguments
  b.entry(1, 0).call(0, VM_CALL_OWN, 1).op(OP_RETURN_VALUE);
  // This entry gets none of its two arguments. Directly below it lie the frame of outer and the 1
  // passed to outer; counting those as arguments would hand it values that outer still needs.
  b.entry(2, 0).load(L, 1).op(OP_RETURN_VALUE);
  TestScript s(b, 1);
  EXPECT_EQ(run(s), 1);
  EXPECT_EQ(error(s.global(0)), 3);
}

TEST_F(VmStatementsTest, ReturnInsideASelectionDropsTheSelector) {
  CodeBuilder b;
  b.number(2).call(1, VM_CALL_OWN, 0).store(G, 0).op(OP_END_RUN);
  // pick(x): select x: case 2: return 7; otherwise return 8
  b.entry(1, 0).load(L, 1);
  // The comparison consumes its operands, so each case tests a copy and the selector stays
  // beneath. Here 2 equals 2, so the jump is not taken.
  b.op(OP_DUP).number(2).op(OP_EQUAL).jump_if_false("other");
  // The selector is dropped before the result is pushed, leaving nothing of the selection on the
  // stack at the return.
  b.op(OP_DISCARD).number(7).op(OP_RETURN_VALUE);
  b.label("other").op(OP_DISCARD).number(8).op(OP_RETURN_VALUE);
  TestScript s(b, 1);
  EXPECT_EQ(run(s), 1);
  EXPECT_EQ(number(s.global(0)), 7);
}

TEST_F(VmStatementsTest, ArraysPassedAndReturnedKeepOneOwner) {
  // g0 = an array made by a function result is copied into the variable;
  // pass(g0) returns its parameter, which the caller stores in g1.
  CodeBuilder b;
  uint16_t extents[3] = {3, 1, 1};
  b.load(G, 0).call(1, VM_CALL_OWN, 0).store(G, 1).op(OP_END_RUN);
  b.entry(1, 0).load(L, 1).op(OP_RETURN_VALUE);
  TestScript s(b, 2);
  ASSERT_EQ(val_make_array(&s.globals[0], 1, extents), 1);
  double x = 4;
  const uint16_t at[3] = {1, 0, 0};
  ASSERT_EQ(val_array_set_number(&s.globals[0], at, &x), 1);
  // Releasing a record with held set leaves its block alone, so clearing such a record from the
  // stack cannot free the variable's elements.
  s.globals[0].array.held = 1;
  EXPECT_EQ(run(s), 1);
  ASSERT_EQ(s.global(1).tag, VAL_ARRAY);
  // The second variable must have a block of its own. If both shared one, freeing either array
  // would leave the other pointing at freed elements.
  EXPECT_NE(s.global(1).array.block, s.global(0).array.block);
  ValueRecord element{};
  ASSERT_EQ(val_array_get(&s.global(1), at, &element), 1);
  EXPECT_EQ(number(element), 4);
}

TEST_F(VmStatementsTest, AnUnavailableFunctionUnwindsEveryFrame) {
  CodeBuilder b;
  // The first store puts a known 1 in the variable. It must survive, since the second store comes
  // after the failing call and is never reached.
  b.number(1).store(G, 0).number(5).call(1, VM_CALL_OWN, 0).store(G, 0).op(OP_END_RUN);
  b.entry(1, 1).number(3).call(0, VM_CALL_OWN, 1).op(OP_ADD).op(OP_RETURN_VALUE);
  b.entry(0, 0).op(OP_INVALID).op(OP_RETURN);
  TestScript s(b, 1);
  run(s);
  EXPECT_EQ(number(s.global(0)), 1);
  // The unavailable function raises the interrupt flag. With 5 and 3 still pending in two callers,
  // this is what ends the whole run rather than just the innermost procedure.
  EXPECT_NE(InterruptStandIn::flag.load(), 0);
}

TEST_F(VmStatementsTest, AnInterruptStopsTheScriptAtItsNextStatement) {
  InterruptStandIn::flag = 1;
  CodeBuilder b;
  // The statement would post an error if it ran, so an empty message list shows that the script
  // stopped before it, not after.
  b.statement({CMD_NOT_BUILT_FOR_TEST}).number(1).store(G, 0).op(OP_END_RUN);
  TestScript s(b, 1);
  run(s);
  EXPECT_EQ(number(s.global(0)), 0);
  EXPECT_TRUE(shown_messages.empty());
}

TEST_F(VmStatementsTest, AnInterruptStopsALoopOfBareJumps) {
  // Damaged code may loop with no statement or condition in the loop.
  const uint8_t back_if_false[] = {OP_JUMP_FALSE, 0xF6, 0xFF};  // to the number before it
  CodeBuilder jumps, false_jumps;
  jumps.label("loop").jump("loop").op(OP_END_RUN);
  // The operand is 0xFFF6, low byte first, or -10 counted from the byte after the opcode. The
  // number takes 9 bytes and the opcode 1, so the jump lands on the start of the code. The 0
  // pushed there counts as false, so the jump is taken each time.
  false_jumps.number(0).bytes(back_if_false, sizeof back_if_false).op(OP_END_RUN);
  for (CodeBuilder *b : {&jumps, &false_jumps}) {
    // Set for each script, so the second run does not depend on what the first left in the flag.
    // If jumps did not look at it, the run would never return.
    InterruptStandIn::flag = 1;
    TestScript s(*b, 1);
    EXPECT_EQ(run(s), 1);
  }
}

TEST_F(VmStatementsTest, AStatementsPendingErrorIsShownAndTheRunGoesOn) {
  CodeBuilder b;
  b.statement({CMD_NOT_BUILT_FOR_TEST}).number(1).store(G, 0).op(OP_END_RUN);
  TestScript s(b, 1);
  EXPECT_EQ(run(s), 0);  // an error was posted during the call
  // The run went on to its end although it returned 0: the return value tells whether an error was
  // posted, not whether the script finished.
  EXPECT_EQ(number(s.global(0)), 1);
  ASSERT_EQ(shown_messages.size(), 1u);
  EXPECT_EQ(shown_messages[0], "Not available in this version");
}

TEST_F(VmStatementsTest, ALongStatementRunsLikeAShortOne) {
  CodeBuilder b;
  // The long form has a two-byte length, low byte first. The 3 covers those two bytes and the
  // command byte, so the next instruction starts right after the command.
  b.byte(OP_LONG_STATEMENT).byte(3).byte(0).byte(CMD_NOT_BUILT_FOR_TEST);
  b.number(1).store(G, 0).op(OP_END_RUN);
  TestScript s(b, 1);
  EXPECT_EQ(run(s), 0);
  EXPECT_EQ(number(s.global(0)), 1);
  ASSERT_EQ(shown_messages.size(), 1u);
}

// Until the script layer installs its dispatcher, a statement runs
// nothing and posts nothing; the code around it runs on.
TEST_F(VmStatementsTest, WithoutTheScriptLayerAStatementDoesNothing) {
  const FormulaHooks *installed = formula_hooks;
  // Only this copy is changed; the installed table stays as it is for the rest of the program.
  FormulaHooks without_runner = *installed;
  without_runner.run_statement = formula_quiet_hooks.run_statement;
  formula_hooks = &without_runner;
  CodeBuilder b;
  b.statement({CMD_NOT_BUILT_FOR_TEST}).number(1).store(G, 0).op(OP_END_RUN);
  TestScript s(b, 1);
  EXPECT_EQ(run(s), 1);
  EXPECT_EQ(number(s.global(0)), 1);
  EXPECT_TRUE(shown_messages.empty());
  // The last code outlives the showing of an error, so 0 here means that nothing was posted at
  // all.
  EXPECT_EQ(pending_error.last_code, 0);
  // The pointer refers to a local table and must be set back before that goes out of scope. The
  // checks above are all EXPECTs, which do not return early and skip this line.
  formula_hooks = installed;
}

TEST_F(VmStatementsTest, AnArgumentIsReadOnlyWithinItsStatement) {
  constexpr uint8_t CMD_MESSAGE = 35;
  constexpr uint8_t TEXT_ITEM = 0;
  CodeBuilder b;
  // The message text claims 5 characters but its statement holds 2: the
  // rest would be the bytes of the code after it.
  b.statement({CMD_MESSAGE, TEXT_ITEM, 5, 'a', 'b'});
  b.number(1).store(G, 0).op(OP_END_RUN);
  TestScript s(b, 1);
  EXPECT_EQ(run(s), 0);
  // Refused, not shown; the script goes on with its next statement.
  ASSERT_EQ(shown_messages.size(), 1u);
  EXPECT_EQ(shown_messages[0], "Argument of the wrong kind");
  EXPECT_EQ(pending_error.last_code, 12);
  // The next statement is found from the length of the refused one, not from the length its text
  // claims. Following the claim of 5 characters would have skipped three bytes into the number
  // instruction.
  EXPECT_EQ(number(s.global(0)), 1);
}

TEST_F(VmStatementsTest, TheDebuggerTakesTheErrorsOfTheScriptsItWatches) {
  debugger_state = DEBUG_LOADED | DEBUG_ARMED;
  CodeBuilder b;
  b.statement({CMD_NOT_BUILT_FOR_TEST}).number(1).store(G, 0).op(OP_END_RUN);
  TestScript s(b, 1);
  // The armed debugger is not enough: the script must carry this flag too, as the second run below
  // shows.
  s.object.header_flags |= SCRIPT_HDR_DEBUGGABLE;
  run(s);
  EXPECT_EQ(number(s.global(0)), 1);
  EXPECT_TRUE(shown_messages.empty());
  EXPECT_EQ(pending_error.pending_code, 0);
  // The debugger has accounted for the error by matching the count, so it is not reported a second
  // time as an ordinary message.
  EXPECT_EQ(debugger_reported_count, pending_error.error_count);
  EXPECT_EQ(debugger_stop_message, nullptr);
  // A script that is not debuggable reports the ordinary way.
  s.object.header_flags &= static_cast<uint16_t>(~SCRIPT_HDR_DEBUGGABLE);
  run(s);
  // The list was not cleared between the runs, so the single message comes from the second one.
  EXPECT_EQ(shown_messages.size(), 1u);
  debugger_state = 0;
  debugger_reported_count = 0;
}

TEST_F(VmStatementsTest, ErrorsCarryTheLineOfTheirStatementInDebuggableCode) {
  // Three statements on lines 1 to 3; the third fails.
  const char source[] = "a = 1\rb = 2\rupdate";
  CodeBuilder b;
  // The length of a fragment includes its own marker: 11 bytes for the marker, 9 for the number
  // and 3 for the store, 23 in all.
  const uint16_t store_fragment = 11 + 9 + 3;
  b.line_marker(0, store_fragment, 5).number(1).store(G, 0);
  b.line_marker(6, store_fragment, 5).number(2).store(G, 0);
  b.line_marker(12, 11 + 3, 6).statement({CMD_NOT_BUILT_FOR_TEST});
  b.line_marker(sizeof source - 2, 11, 0).op(OP_END_RUN);
  TestScript s(b, 1);
  s.object.header_flags |= SCRIPT_HDR_DEBUGGABLE;
  std::string copy(source);
  s.object.source = copy.data();
  s.object.source_length = static_cast<int32_t>(sizeof source);
  run(s);
  // The text belongs to the local string, so the script gives up its pointer before either of them
  // is destroyed.
  s.object.source = nullptr;
  ASSERT_EQ(shown_messages.size(), 1u);
  EXPECT_EQ(shown_messages[0], "Line 3: Not available in this version");
}

TEST_F(VmStatementsTest, ConditionErrorsAreReportedUnderTheirSwitches) {
  struct Case {
    uint32_t switches;
    int error_code;
    bool reported;
  };
  // VM_CHECK_CONDITIONS turns the reports on, and a second switch picks the kind of error:
  // arguments for 12, division for 9, others for 7. Code 64 needs no second switch.
  const Case cases[] = {
      {VM_CHECK_DEFAULT, 12, false},
      {VM_CHECK_CONDITIONS | VM_CHECK_ARGUMENTS, 12, true},
      {VM_CHECK_CONDITIONS, 12, false},
      {VM_CHECK_CONDITIONS, 64, true},  // always reported
      {VM_CHECK_CONDITIONS | VM_CHECK_DIVISION, 9, true},
      {VM_CHECK_CONDITIONS | VM_CHECK_OTHERS, 7, true},
      {VM_CHECK_CONDITIONS, 7, false},
  };
  for (const Case &c : cases) {
    vm_check_switches = c.switches;
    shown_messages.clear();
    pending_error = PendingError{};
    // A condition that is an error value: a variable holding it.
    CodeBuilder c2;
    c2.load(G, 1).jump_if_false("else").number(1).store(G, 0).jump("end");
    c2.label("else").number(2).store(G, 0).label("end").op(OP_END_RUN);
    TestScript s(c2, 2);
    // The error is planted in the variable directly, so the condition is the first place where the
    // script meets it.
    val_set_error(&s.globals[1], c.error_code);
    run(s);
    EXPECT_EQ(number(s.global(0)), 2) << "an error counts as false";
    if (c.reported) {
      ASSERT_EQ(shown_messages.size(), 1u) << c.error_code;
      // Searching backwards from position 0 can match only at the start, so this checks the prefix
      // and leaves the description after it open.
      EXPECT_EQ(
          shown_messages[0].rfind("Error " + std::to_string(c.error_code) + " in a condition: ", 0),
          0u)
          << shown_messages[0];
    } else {
      EXPECT_TRUE(shown_messages.empty()) << c.error_code << " " << c.switches;
    }
  }
}

TEST_F(VmStatementsTest, AnErrorAfterAShownOneIsShownToo) {
  vm_check_switches = VM_CHECK_DEFAULT | VM_CHECK_CONDITIONS;
  CodeBuilder b;
  b.statement({CMD_NOT_BUILT_FOR_TEST});
  // The jump leads to the very next instruction, so the branch makes no difference and only the
  // report of the condition matters. It must not be taken for the error already shown.
  b.load(G, 1).jump_if_false("end").label("end").op(OP_END_RUN);
  TestScript s(b, 2);
  val_set_error(&s.globals[1], 64);
  run(s);
  ASSERT_EQ(shown_messages.size(), 2u);
  EXPECT_EQ(shown_messages[0], "Not available in this version");
  EXPECT_EQ(shown_messages[1].rfind("Error 64 in a condition: ", 0), 0u) << shown_messages[1];
}

TEST_F(VmStatementsTest, DroppedErrorValuesAreReported) {
  // An undefined variable (60) in an expression statement: reported by the
  // default switches, with message 697.
  CodeBuilder b;
  // The script has one global, so index 5 is undefined and loads as an error value. Discarding it
  // is what triggers the report, and the store after it still runs.
  b.load(G, 5).op(OP_DISCARD).number(1).store(G, 0).op(OP_END_RUN);
  TestScript s(b, 1);
  run(s);
  EXPECT_EQ(number(s.global(0)), 1);
  ASSERT_EQ(shown_messages.size(), 1u);
  EXPECT_EQ(shown_messages[0], "Error 60 in an unused value: Undefined variable or no such script");
}

TEST_F(VmStatementsTest, ContextArgumentsOutsideRecalculationAreZeroAndEmpty) {
  CodeBuilder b;
  // No arguments are passed although the entry takes two. A plain own call would fail with 3, but
  // this kind supplies both itself. The procedure stores them in globals because its own result is
  // discarded.
  b.call(0, VM_CALL_OWN_CONTEXT, 0).op(OP_DISCARD).op(OP_END_RUN);
  b.entry(2, 0).load(L, 1).store(G, 0).load(L, 2).store(G, 1).op(OP_RETURN);
  TestScript s(b, 2);
  EXPECT_EQ(run(s), 1);
  EXPECT_EQ(number(s.global(0)), 0);
  EXPECT_EQ(text(s.global(1)), "");
}

TEST_F(VmStatementsTest, CallsThroughAMissingTableEntryFailWith61) {
  CodeBuilder b;
  // The script supplies no table entry 0 and no procedure 7. Each failed call must still remove
  // its argument and leave an error value in its place, or the stores would take the wrong values.
  b.number(1).call(1, VM_CALL_SCRIPT_TABLE, 0).store(G, 0);
  b.number(1).call(1, VM_CALL_OWN, 7).store(G, 1);
  b.op(OP_END_RUN);
  TestScript s(b, 2);
  EXPECT_EQ(run(s), 1);
  EXPECT_EQ(error(s.global(0)), VMERR_CALL_FAILED);
  EXPECT_EQ(error(s.global(1)), VMERR_CALL_FAILED);
}

uint16_t state_in_procedure;

// Replaces the recording hook for one test, to sample the debugger state while the procedure is
// still running.
int note_debugger_state(const char *, const char *, int) {
  state_in_procedure = debugger_state;
  return 0;
}

TEST_F(VmStatementsTest, AProcedureEntryKeepsTheSteppingModesOfItsCaller) {
  debugger_state = DEBUG_LOADED | DEBUG_ARMED | DEBUG_STEP_OVER;
  foundation_hooks.message_box = note_debugger_state;
  CodeBuilder b;
  b.number(2).number(3).call(2, VM_CALL_OWN, 0).store(G, 0).op(OP_END_RUN);
  // The failing statement shows the state inside the procedure.
  b.entry(2, 1).statement({CMD_NOT_BUILT_FOR_TEST}).load(L, 1).load(L, 2).op(OP_ADD).store(L, 3);
  b.load(L, 3).op(OP_RETURN_VALUE);
  TestScript s(b, 1);
  run(s);
  EXPECT_EQ(number(s.global(0)), 5);
  // Inside the procedure the step-over mode is off, while the loaded and armed flags stay.
  EXPECT_EQ(state_in_procedure, DEBUG_LOADED | DEBUG_ARMED);
  // On return the step-over mode is back, with DEBUG_STEP set beside it although the caller did
  // not have it at the start.
  EXPECT_EQ(debugger_state, DEBUG_LOADED | DEBUG_ARMED | DEBUG_STEP | DEBUG_STEP_OVER);
  debugger_state = 0;
}

}  // namespace
