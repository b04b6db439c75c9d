// The debugger driven as its own script drives it: a debugger script
// loaded from a file, whose procedures the core calls, stops in a
// debuggable script, the statement's sub-commands and the functions.
#include "script/debugger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/messages.h"
#include "formula/value_stack.h"
#include "formula/vm_statements.h"
#include "foundation/hooks.h"
#include "foundation/script_quote.h"
#include "foundation/value.h"
#include "script/debugger_impl.h"
#include "script/run_script.h"
#include "script/script_call.h"
#include "script/script_file.h"
#include "script/tests/debugger_fixture.h"
#include "script/tests/eval_util.h"

namespace {

TEST_F(DebuggerTest, CommandTextsNameTheDebuggerScriptAsALiteral) {
  // A file name with a quote and a statement separator stays one name.
  ASSERT_EQ(load_debugger("de\"b;ug.vsc"), 1) << pending();
  EXPECT_TRUE(debugger_state & DEBUG_LOADED);
  EXPECT_EQ(log(), "L");
  ASSERT_EQ(run("DEBUGGER ARM"), 1) << pending();
  ASSERT_EQ(run("DEBUGGER DISARM"), 1) << pending();
  EXPECT_EQ(log(), "LAD");
}

TEST_F(DebuggerTest, ANameTheCommandTextsCannotQuoteIsRefused) {
  EXPECT_EQ(load_debugger("it's.vsc"), 0);
  EXPECT_EQ(pending(), ERR_DEBUGGER_CANNOT_LOAD);
  EXPECT_FALSE(debugger_state & DEBUG_LOADED);
}

TEST_F(DebuggerTest, AScriptWithoutDebuggingInformationCannotBeShown) {
  ASSERT_EQ(load_debugger("dbg.vsc"), 1) << pending();
  ASSERT_NE(load_script("plain", "DECLARE X\rX = 1\r", 0), nullptr) << pending();
  EXPECT_EQ(run("DEBUGGER SHOW \"plain\""), 0);
  EXPECT_EQ(pending(), ERR_DEBUG_NOT_DEBUGGABLE);
  EXPECT_EQ(debugger_core().shown, nullptr);
}

TEST_F(DebuggerTest, ALineBreakpointNeedsTheSource) {
  ASSERT_EQ(load_debugger("dbg.vsc"), 1) << pending();
  ASSERT_NE(load_script("bare", "DECLARE X\rX = 1\r", SCRIPT_LOAD_DEBUG | SCRIPT_LOAD_NO_SOURCE),
            nullptr)
      << pending();
  EXPECT_EQ(run("DEBUGGER BREAKPOINT ON LINE 2 SCRIPT \"bare\""), 0);
  EXPECT_EQ(pending(), ERR_DEBUG_NO_SOURCE);
  EXPECT_EQ(debugger_core().stops, nullptr);
}

// Clearing every stop keeps the stop of run-time errors (event kind 10);
// clearing the event stops drops the others and keeps it too.
TEST_F(DebuggerTest, ClearingAllStopsKeepsTheRunTimeErrorStop) {
  ASSERT_EQ(load_debugger("dbg.vsc"), 1) << pending();
  for (const char *mode : {"ALL", "EVENTS"}) {
    ASSERT_EQ(run("DEBUGGER EVENT ON 10"), 1) << pending();
    ASSERT_EQ(run("DEBUGGER EVENT ON 3"), 1) << pending();
    ASSERT_EQ(run(std::string("DEBUGGER REMOVE ") + mode), 1) << pending();
    const DebugStop *s = debugger_core().stops;
    ASSERT_NE(s, nullptr) << mode;
    EXPECT_EQ(s->type, STOP_EVENT) << mode;
    EXPECT_EQ(s->event_kind, 10) << mode;
    EXPECT_EQ(s->next, nullptr) << mode;
  }
}

TEST_F(DebuggerTest, ATemporaryBreakpointGoesAfterItsFirstHit) {
  ScriptObject *s = armed_with_stop("loop",
                                    "DECLARE I\r"
                                    "I = 0\r"
                                    "WHILE I < 3\r"
                                    "  I = I + 1\r"
                                    "END WHILE\r",
                                    "DEBUGGER TEMPORARY ON LINE 4 SCRIPT \"loop\"");
  ASSERT_NE(s, nullptr) << pending();
  ASSERT_NE(debugger_core().stops, nullptr);
  ASSERT_EQ(script_call(s, 0, 1, 0), 1) << pending();
  EXPECT_EQ(log(), "LAS9@4,");
  EXPECT_EQ(debugger_core().stops, nullptr);
  EXPECT_EQ(s->globals[0].number, 3.0);
}

TEST_F(DebuggerTest, StopAfterAJumpBecomesAStep) {
  ScriptObject *s = armed_with_stop("branch",
                                    "DECLARE X\r"
                                    "IF 1\r"
                                    "  X = 1\r"
                                    "ELSE\r"
                                    "  X = 2\r"
                                    "END IF\r"
                                    "X = X + 10\r",
                                    "DEBUGGER BREAKPOINT ON LINE 4 SCRIPT \"branch\"");
  ASSERT_NE(s, nullptr) << pending();
  act("DEBUGGER STEP AFTER");
  ASSERT_EQ(script_call(s, 0, 1, 0), 1) << pending();
  // The breakpoint on ELSE, then a step (10) to the statement after the
  // block, not a stop after the ELSE (12).
  EXPECT_EQ(log().substr(0, 13), "LAS2@4,S10@7,");
  EXPECT_EQ(s->globals[0].number, 11.0);
}

// R = F(5) with F(N) returning N * 2 from line 4.
const char kCallsF[] =
    "DECLARE R\r"
    "R = F(5)\r"
    "PROCEDURE F(N)\r"
    "  RETURN N * 2\r"
    "END PROCEDURE\r";

TEST_F(DebuggerTest, ADebuggableScriptCallsItsOwnProcedures) {
  // The debugger is off: debugging information alone changes nothing.
  ScriptObject *s = load_script("calls", kCallsF, SCRIPT_LOAD_DEBUG);
  ASSERT_NE(s, nullptr) << pending();
  ASSERT_EQ(script_call(s, 0, 1, 0), 1) << pending();
  EXPECT_EQ(s->globals[0].number, 10.0);
}

TEST_F(DebuggerTest, AStopReadsAndChangesTheVariablesOfItsFrames) {
  ScriptObject *s =
      armed_with_stop("frames", kCallsF, "DEBUGGER BREAKPOINT ON LINE 4 SCRIPT \"frames\"");
  ASSERT_NE(s, nullptr) << pending();
  // The parameter read by name in frame 1 and by number in the innermost
  // frame; N becomes 10 N + N, so F returns 110.
  act("DEBUGGER LET FRAME 1 VARIABLE \"N\" TO debugvalue(1, \"N\") * 10 + debugvalue(1)");
  ASSERT_EQ(script_call(s, 0, 1, 0), 1) << pending();
  EXPECT_EQ(log(), "LAS2@4,");
  EXPECT_EQ(s->globals[0].number, 110.0);
}

// Setting a variable during a stop: F's frame has one variable, N, so
// numbers 0 and 2 (and a huge one) are out of range; an unknown name and
// a frame past the stack fail too, and leave N as it was.
TEST_F(DebuggerTest, SettingAVariableNeedsOneOfTheFrame) {
  struct Case {
    const char *let;
    int error;
    double result;  // what F returns: twice N
  } const cases[] = {
      {"DEBUGGER LET FRAME 1 VARIABLE 1 TO 7", 0, 14.0},
      {"DEBUGGER LET FRAME 1 VARIABLE \"n\" TO 8", 0, 16.0},
      {"DEBUGGER LET FRAME 1 VARIABLE 0 TO 7", ERR_DEBUG_NO_VARIABLE, 10.0},
      {"DEBUGGER LET FRAME 1 VARIABLE 2 TO 7", ERR_DEBUG_NO_VARIABLE, 10.0},
      {"DEBUGGER LET FRAME 1 VARIABLE 1E12 TO 7", ERR_DEBUG_NO_VARIABLE, 10.0},
      {"DEBUGGER LET FRAME 1 VARIABLE \"M\" TO 7", ERR_DEBUG_BAD_VARIABLE, 10.0},
      {"DEBUGGER LET FRAME 3 VARIABLE 1 TO 7", ERR_DEBUG_BAD_FRAME, 10.0},
  };
  ScriptObject *s =
      armed_with_stop("lets", kCallsF, "DEBUGGER BREAKPOINT ON LINE 4 SCRIPT \"lets\"");
  ASSERT_NE(s, nullptr) << pending();
  // The debugger's own failure is shown while it is stopped.
  static std::vector<int> shown;
  const FoundationHooks saved = foundation_hooks;
  foundation_hooks.message_box = [](const char *, const char *, int) {
    shown.push_back(pending_error.pending_code);
    return 0;
  };
  for (const Case &c : cases) {
    act(c.let);
    shown.clear();
    pending_error = PendingError{};
    script_call(s, 0, 1, 0);
    EXPECT_EQ(shown, c.error == 0 ? std::vector<int>{} : std::vector<int>{c.error}) << c.let;
    EXPECT_EQ(s->globals[0].number, c.result) << c.let;
  }
  foundation_hooks = saved;
}

TEST_F(DebuggerTest, AFrameNamesTheProcedureItStoppedIn) {
  ScriptObject *s =
      armed_with_stop("named", kCallsF, "DEBUGGER BREAKPOINT ON LINE 4 SCRIPT \"named\"");
  ASSERT_NE(s, nullptr) << pending();
  ASSERT_EQ(script_call(s, 0, 1, 0), 1) << pending();
  ASSERT_EQ(log(), "LAS2@4,");
  EXPECT_EQ(innermost_frame(0), "named");
  EXPECT_EQ(innermost_frame(1), "F");
  EXPECT_EQ(innermost_frame(2), std::to_string(1.0));  // one parameter, not a handler
}

// The frame functions answer their own errors and post none: a failing
// debugvalue answers 16, and debugvars of a frame past the stack 2051,
// whatever failed before.
TEST_F(DebuggerTest, FrameFunctionsAnswerTheirOwnErrors) {
  ScriptObject *s =
      armed_with_stop("answers", kCallsF, "DEBUGGER BREAKPOINT ON LINE 4 SCRIPT \"answers\"");
  ASSERT_NE(s, nullptr) << pending();
  probe(1);
  ASSERT_EQ(script_call(s, 0, 1, 0), 1) << pending();
  EXPECT_EQ(log(), "LAS2@4,");
  const ValueRecord seen = debugger_value(4), later = debugger_value(5);
  EXPECT_EQ(seen.tag, VAL_ERROR);
  EXPECT_EQ(seen.error, ERR_BAD_ITEM_CODE);
  EXPECT_EQ(later.tag, VAL_ERROR);
  EXPECT_EQ(later.error, ERR_DEBUG_BAD_FRAME);
  EXPECT_EQ(pending(), 0);
}

// debuginfo(1) is the stopped statement, not the rest of its line.
TEST_F(DebuggerTest, TheStopsTextIsItsStatement) {
  ScriptObject *s = armed_with_stop("two", "DECLARE X, Y\rX = 1; Y = 2\r",
                                    "DEBUGGER BREAKPOINT ON LINE 2 SCRIPT \"two\"");
  ASSERT_NE(s, nullptr) << pending();
  probe(2);
  ASSERT_EQ(script_call(s, 0, 1, 0), 1) << pending();
  EXPECT_EQ(debugger_global(4), "X = 1");
}

// A break asked for by a script without debugging information fails and
// requests nothing: the next debuggable script runs through.
TEST_F(DebuggerTest, ABreakFromAPlainScriptRequestsNothing) {
  ASSERT_EQ(load_debugger("dbg.vsc"), 1) << pending();
  ASSERT_EQ(run("DEBUGGER ARM"), 1) << pending();
  ScriptObject *plain = load_script("plain", "DEBUGGER BREAK\r", 0);
  ASSERT_NE(plain, nullptr) << pending();
  EXPECT_EQ(script_call(plain, 0, 1, 0), 0);
  EXPECT_EQ(pending(), ERR_DEBUG_NOT_DEBUGGABLE);
  pending_error = PendingError{};
  EXPECT_FALSE(debugger_state & DEBUG_BREAK_REQUEST);
  ScriptObject *later = load_script("later", "DECLARE X\rX = 1\r", SCRIPT_LOAD_DEBUG);
  ASSERT_NE(later, nullptr) << pending();
  ASSERT_EQ(script_call(later, 0, 1, 0), 1) << pending();
  EXPECT_EQ(log(), "LA");
}

// Showing a script that does not load says why in the debugger's words:
// 111 when its file is missing, 2005 when it cannot be compiled; a frame
// with nothing stopped is no frame (91).
TEST_F(DebuggerTest, ShowingSaysWhyItCannot) {
  ASSERT_EQ(load_debugger("dbg.vsc"), 1) << pending();
  std::ofstream(path("broken.vsc"), std::ios::binary) << "DECLARE X\rX = = 1\r";
  struct Case {
    std::string file;
    int error;
  };
  const Case cases[] = {{path("missing.vsc"), ERR_SCRIPT_NOT_FOUND},
                        {path("broken.vsc"), ERR_DEBUG_CANNOT_LOAD}};
  for (const Case &c : cases) {
    char literal[2 * PSTR_MAX_LEN];
    ASSERT_TRUE(script_quote_cstr(c.file.c_str(), literal, sizeof literal));
    pending_error = PendingError{};
    EXPECT_EQ(run(std::string("DEBUGGER SHOW ") + literal), 0) << c.file;
    EXPECT_EQ(pending(), c.error) << c.file;
  }
  pending_error = PendingError{};
  EXPECT_EQ(run("DEBUGGER FRAME 1"), 0);
  EXPECT_EQ(pending(), ERR_DEBUG_NO_FRAME);
}

TEST_F(DebuggerTest, WaitingNeedsAPalette) {
  debugger_state = DEBUG_LOADED | DEBUG_ARMED | DEBUG_STOPPED;
  EXPECT_EQ(run("DEBUGGER WAIT"), 0);
  EXPECT_EQ(pending(), ERR_DEBUG_NO_WINDOW);
  EXPECT_FALSE(debugger_state & DEBUG_NESTED_LOOP);
}

// The armed flag alone is not an answer: a debugger not loaded has no
// window to be armed in.
TEST_F(DebuggerTest, ArmedNeedsALoadedDebugger) {
  debugger_state = DEBUG_ARMED;
  Evaluated unloaded("debugarmed()");
  EXPECT_EQ(unloaded.error(), ERR_DEBUGGER_WINDOW);
  debugger_state = DEBUG_LOADED | DEBUG_ARMED;
  Evaluated armed("debugarmed()");
  EXPECT_EQ(armed.number(), 1);
}

// What the debugger statement and functions need and say when it is not
// there: a shown script (94), a stop position (93), a palette to select
// in (2008), a nested loop not yet running (2017).
TEST_F(DebuggerTest, StatementsAndFunctionsSayWhatIsMissing) {
  ASSERT_EQ(load_debugger("dbg.vsc"), 1) << pending();
  struct Case {
    uint16_t extra_state;
    const char *line;
    int error;
  };
  const Case statements[] = {
      {0, "DEBUGGER SELECT POSITION 1", ERR_DEBUG_NO_SHOWN_SCRIPT},
      {0, "DEBUGGER BREAKPOINT ON 5", ERR_DEBUG_NO_SHOWN_SCRIPT},
      {0, "DEBUGGER SELECT STOP", ERR_DEBUG_NOTHING_TO_SELECT},
      {DEBUG_ARMED | DEBUG_STOPPED | DEBUG_NESTED_LOOP, "DEBUGGER WAIT", ERR_DEBUG_LOOP_RUNNING},
  };
  const uint16_t loaded = debugger_state;
  for (const Case &c : statements) {
    debugger_state = loaded | c.extra_state;
    pending_error = PendingError{};
    EXPECT_EQ(run(c.line), 0) << c.line;
    EXPECT_EQ(pending(), c.error) << c.line;
  }
  debugger_state = loaded;
  pending_error = PendingError{};
  Evaluated unshown("debugstate(3)");
  EXPECT_EQ(unshown.error(), ERR_DEBUG_NO_SHOWN_SCRIPT);
}

// The stop's line and column exist up to the source's last character; a
// position at the source's length is outside it (93).
TEST_F(DebuggerTest, TheStopLineNeedsAPositionInTheSource) {
  ASSERT_EQ(load_debugger("dbg.vsc"), 1) << pending();
  ScriptObject *s = load_script("lines", "DECLARE X\rX = 1\r", SCRIPT_LOAD_DEBUG);
  ASSERT_NE(s, nullptr) << pending();
  const uint32_t length = static_cast<uint32_t>(s->source_length);
  struct Case {
    uint32_t position;
    const char *query;
    int error;
  } const cases[] = {{length - 1, "debuginfo(6)", 0},
                     {length - 1, "debuginfo(9)", 0},
                     {length, "debuginfo(6)", ERR_DEBUG_POSITION},
                     {length, "debuginfo(9)", ERR_DEBUG_POSITION}};
  debugger_state |= DEBUG_ARMED | DEBUG_STOPPED;
  debugger_core().stopped = s;
  for (const Case &c : cases) {
    debugger_core().stop_position = c.position;
    Evaluated answer(c.query);
    EXPECT_EQ(answer.error(), c.error) << c.query << " " << c.position;
    if (c.error == 0) {
      EXPECT_GE(answer.number(), 1) << c.query;
    }
  }
  debugger_core().stopped = nullptr;
  debugger_state &= static_cast<uint16_t>(~DEBUG_STOPPED);
}

TEST_F(DebuggerTest, ResumingNeedsAStoppedScript) {
  debugger_state = DEBUG_LOADED;
  EXPECT_EQ(run("DEBUGGER WAIT"), 0);
  EXPECT_EQ(pending(), ERR_DEBUG_NOT_STOPPED);
}

TEST_F(DebuggerTest, TrapLettersApplyFromTheLastToTheFirst) {
  struct Case {
    const char *letters;
    uint32_t on, off;
    const char *read_back;
  };
  const Case cases[] = {
      {"Cz", VM_CHECK_DISCARDED, VM_CHECK_DIVISION, "aCimSzov"},
      {"cz", 0, VM_CHECK_DISCARDED | VM_CHECK_DIVISION, "acimSzov"},
      {"zZ", 0, VM_CHECK_DIVISION, "aCimSzov"},  // the first letter wins
  };
  debugger_state = DEBUG_ARMED;
  for (const Case &c : cases) {
    vm_check_switches = VM_CHECK_DEFAULT | VM_CHECK_DIVISION;
    ASSERT_EQ(run(std::string("DEBUGGER TRAPS \"") + c.letters + "\""), 1) << pending();
    EXPECT_EQ(vm_check_switches & (c.on | c.off), c.on) << c.letters;
    LenString letters[PSTR_MAX_LEN + 2];
    error_traps_letters(vm_check_switches, letters);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(letters + 1), letters[0]), c.read_back)
        << c.letters;
  }
}

TEST_F(DebuggerTest, TrapPresetsSetTheirSwitches) {
  struct Case {
    const char *word;
    uint32_t switches;
  };
  const Case cases[] = {
      {"OFF", 0}, {"DEFAULT", VM_CHECK_DEFAULT}, {"MOST", 0x3FFFFFFF}, {"ALL", 0xFFFFFFFF}};
  debugger_state = DEBUG_ARMED;
  for (const Case &c : cases) {
    ASSERT_EQ(run(std::string("DEBUGGER TRAPS ") + c.word), 1) << pending();
    EXPECT_EQ(vm_check_switches, c.switches) << c.word;
  }
}

}  // namespace

namespace {

TEST(DebuggerLines, LinesEndWithCrLfOrBoth) {
  struct Case {
    const char *text;
    int line;
    int32_t offset;  // -1: no such line
  };
  const Case cases[] = {
      {"a\rbb\rc", 3, 5}, {"a\nbb\nc", 3, 5}, {"a\r\nbb\r\nc", 3, 7},
      {"a\r\nbb", 2, 3},  {"a\nb", 4, -1},    {"", 1, 0},
  };
  for (const Case &c : cases) {
    const auto length = static_cast<int32_t>(std::string(c.text).size());
    EXPECT_EQ(line_offset(c.text, length, c.line), c.offset) << c.text << " " << c.line;
    if (c.offset < 0) continue;
    int column = 0;
    EXPECT_EQ(line_of(c.text, c.offset, &column), c.line) << c.text;
    EXPECT_EQ(column, 1) << c.text;
  }
}

}  // namespace
