// Scripts compiled from text by the loader, saved and read back, and run:
// global initialisation at link time and calls into other scripts.
#include <gtest/gtest.h>

#include "data/messages.h"
#include "formula/interpreter.h"
#include "formula/vm_statements.h"
#include "foundation/chartables.h"
#include "foundation/value.h"
#include "script/script_call.h"
#include "script/script_file.h"
#include "script/script_window.h"
#include "script/tests/script_file_fixture.h"

namespace {

using ScriptLoadRun = ScriptFileTest;

// Compiles `text` (fixed separators) as a script named `name` (a name
// only, no file), or without a name.
ScriptObject *load_text(const char *name, const char *text, uint32_t options) {
  // The buffer holds a length in front of the text and a closing zero behind it, hence the two
  // extra places. It must outlive the script_load call, which is given a pointer into it.
  LenString buf[PSTR_MAX_LEN + 2];
  // With a name, the caller's options go through unchanged. Without one, both flags are added,
  // because a null name has to be announced by SCRIPT_LOAD_NO_NAME.
  uint32_t naming = name ? 0u : uint32_t{SCRIPT_LOAD_NO_FILE | SCRIPT_LOAD_NO_NAME};
  return script_load(name ? to_pstr(name, buf) : nullptr, options | naming, text, nullptr, nullptr,
                     10, 1, nullptr);
}

TEST_F(ScriptLoadRun, LinkRunsGlobalInitialisationOnce) {
  // The sample's initialisation stores 42 into its global.
  ScriptObject *s = new_test_script(sample_code(false), SCRIPT_VERSION_CURRENT);
  // Linking runs the initialisation itself, so the global can be read with no script_call before
  // it.
  ASSERT_EQ(script_link(s), 1) << pending();
  ASSERT_EQ(s->globals[0].tag, VAL_NUMBER);
  EXPECT_EQ(s->globals[0].number, 42.0);
  EXPECT_EQ(s->use_count, 0);  // the use taken for the run is dropped
  // 7 differs from the 42 that initialisation stores, so a second run of it would show up as 42
  // below.
  s->globals[0].number = 7;
  ASSERT_EQ(script_link(s), 1);
  EXPECT_EQ(s->globals[0].number, 7.0);
  script_release(&s);
}

TEST_F(ScriptLoadRun, CallsIntoAnotherListedScript) {
  // The library goes on the script list because main reaches it by its name, Lib, and not by a
  // pointer.
  ScriptObject *lib = load_text("Lib",
                                "PROCEDURE Twice(x)\r"
                                "  RETURN x * 2\r"
                                "END PROCEDURE\r",
                                SCRIPT_LOAD_LIST);
  ASSERT_NE(lib, nullptr) << pending();
  ScriptObject *main = load_text(nullptr,
                                 "DECLARE RESULT\r"
                                 "RESULT = Lib:Twice(21)\r",
                                 SCRIPT_LOAD_TAKE_USE);
  ASSERT_NE(main, nullptr) << pending();
  // The second argument is an offset into the code. 0 starts at the first byte, the script's main
  // statements, while a procedure is called with its own offset, as CompiledScriptSurvivesItsFile
  // does.
  ASSERT_EQ(script_call(main, 0, 1, 0), 1) << pending();
  // The tag is checked before the number is read, since a failed call would leave something other
  // than a number. Twice(21) returns 21 * 2 = 42.
  ASSERT_EQ(main->globals[0].tag, VAL_NUMBER) << main->globals[0].error;
  EXPECT_EQ(main->globals[0].number, 42.0);
  ASSERT_NE(main->externs, nullptr);
  script_release(&main);
}

TEST_F(ScriptLoadRun, CompiledScriptSurvivesItsFile) {
  ScriptObject *s = load_text("Saved.vsc",
                              "DECLARE COUNT\r"
                              "PROCEDURE Bump()\r"
                              "  COUNT = COUNT + 1\r"
                              "END PROCEDURE\r",
                              SCRIPT_LOAD_TAKE_USE);
  ASSERT_NE(s, nullptr) << pending();
  // The script came from text, so it needs a file bound to it before script_write_file has
  // anywhere to write.
  ASSERT_EQ(script_bind_file(pname("saved.vsc"), s, SCRIPT_BIND_CREATE), 1);
  ASSERT_EQ(script_write_file(s, 0), 1) << pending();
  // The bytes are copied out because the release below frees the code they are compared with
  // later.
  std::vector<uint8_t> code(s->code, s->code + s->code_length);
  script_release(&s);
  // No text is passed this time, so source and code both have to come from the file just written.
  s = script_load(pname("saved.vsc"), SCRIPT_LOAD_TAKE_USE, nullptr, nullptr, nullptr, 10, 0,
                  nullptr);
  ASSERT_NE(s, nullptr) << pending();
  EXPECT_EQ(std::vector<uint8_t>(s->code, s->code + s->code_length), code);
  ASSERT_EQ(s->procedure_count, 1);
  // The linked table holds addresses inside the code, but script_call wants an offset, so the
  // start of the code is subtracted.
  int32_t offset = static_cast<int32_t>(s->procedures[0] - s->code);
  // Only Bump is called. COUNT starts as the number 0, so one call leaves 0 + 1 = 1.
  ASSERT_EQ(script_call(s, offset, 1, 0), 1) << pending();
  EXPECT_EQ(s->globals[0].number, 1.0);
  script_release(&s);
}

TEST_F(ScriptLoadRun, CompileErrorLeavesNoScript) {
  // Listing is asked for, so an empty script_list afterwards shows that a script that failed to
  // compile is not left on it.
  EXPECT_EQ(load_text("Broken", "IF 1\r", SCRIPT_LOAD_LIST), nullptr);
  EXPECT_NE(pending(), 0);
  EXPECT_EQ(script_list, nullptr);
}

}  // namespace

namespace {

TEST_F(ScriptLoadRun, RecompileKeepsTheRecordsAddress) {
  ScriptObject *s = load_text(nullptr, "DECLARE A\rA = 1\r", SCRIPT_LOAD_TAKE_USE);
  ASSERT_NE(s, nullptr) << pending();
  EXPECT_EQ(s->global_count, 1);
  ScriptObject *holder = s;
  // New source, marked for recompiling as the loader marks it.
  const char text[] = "DECLARE A, B, C\rB = 2\r";
  // The old source is freed before the pointer is overwritten, or its block would leak. The copy
  // and source_length both count the closing zero, as sizeof does for the array.
  mem_free_and_null(&s->source);
  mem_dup_block(text, reinterpret_cast<void **>(&s->source), sizeof text);
  s->source_length = sizeof text;
  s->flags |= SCRIPT_KEEP_FILE;
  // Unlike script_compile, which leaves the link tables empty, this call also links: LINKED is set
  // when it returns, and the recompile mark is cleared. The global count goes from 1 (A) to 3 (A,
  // B, C).
  ASSERT_EQ(script_compile_window(s, 0), 1) << pending();
  EXPECT_EQ(holder, s);
  EXPECT_EQ(s->global_count, 3);
  EXPECT_TRUE(s->flags & SCRIPT_LINKED);
  EXPECT_FALSE(s->flags & SCRIPT_KEEP_FILE);
  EXPECT_STREQ(s->source, text);
  script_release(&s);
}

}  // namespace

namespace {

TEST_F(ScriptLoadRun, DebuggableFileIsRecompiledWhenDebuggingIsRefused) {
  // The file is built so that its two halves disagree: the stored sample code has the procedures
  // Alpha and Beta, and the source has none. A procedure count of 0 after loading therefore proves
  // that the source was compiled.
  TestFileParts parts;
  parts.signature = "VRLAVLSC0300";
  parts.charset_word = true;
  parts.charset = charset_id;
  parts.header_flags = SCRIPT_HDR_DEBUGGABLE;
  parts.source = "DECLARE ONLY\rONLY = 3\r";
  TestCode stored = sample_code(false);
  write_bytes(path("debug.vsc"), layout_script(stored, parts));
  ScriptObject *s =
      script_load(pname("debug.vsc"), SCRIPT_LOAD_TAKE_USE | SCRIPT_LOAD_NOT_DEBUGGABLE, nullptr,
                  nullptr, nullptr, 10, 0, nullptr);
  ASSERT_NE(s, nullptr) << pending();
  // The stored code gave way to the source compiled without debugging.
  EXPECT_NE(std::vector<uint8_t>(s->code, s->code + s->code_length), stored.bytes);
  EXPECT_EQ(s->procedure_count, 0);
  EXPECT_FALSE(s->header_flags & SCRIPT_HDR_DEBUGGABLE);
  EXPECT_FALSE(s->flags & SCRIPT_KEEP_FILE);
  EXPECT_TRUE(s->flags & SCRIPT_LINKED);
  script_release(&s);
}

}  // namespace
namespace {

TEST_F(ScriptLoadRun, RecursionThroughLinesOfTextStopsWithError21) {
  // Every EXECUTE compiles and runs its line in a run nested in C.
  ScriptObject *lib = load_text("Lib",
                                "PROCEDURE f()\r"
                                "  EXECUTE \"CALL Lib:f()\"\r"
                                "END PROCEDURE\r",
                                SCRIPT_LOAD_LIST);
  ASSERT_NE(lib, nullptr) << pending();
  ScriptObject *main = load_text(nullptr, "CALL Lib:f()\r", SCRIPT_LOAD_TAKE_USE);
  ASSERT_NE(main, nullptr) << pending();
  // The stack position is noted first so that the checks below can tell whether every nested run
  // gave back what it had pushed, even though the runs ended in an error.
  const uint32_t depth = vstack_index(vm_sp);
  // Each call of f runs a line that calls f again, so nothing in the script ends the recursion.
  // The error has to travel out through all the nested runs, and the outermost call returns 0.
  EXPECT_EQ(script_call(main, 0, 1, 0), 0);
  EXPECT_EQ(pending_error.last_code, ERR_OUT_OF_MEMORY);
  EXPECT_EQ(vstack_index(vm_sp), depth);
  EXPECT_EQ(vm_run_depth, 0);
  script_release(&main);
}

}  // namespace

namespace {

TEST_F(ScriptLoadRun, AnErrorAfterALineThatCalledAnotherScriptIsReported) {
  // The line's temporary script, whose reference named Lib:Get, is gone
  // by the time the error of the next statement is reported.
  ScriptObject *lib =
      load_text("Lib", "PROCEDURE Get()\rRETURN 1\rEND PROCEDURE\r", SCRIPT_LOAD_LIST);
  ASSERT_NE(lib, nullptr) << pending();
  // The first statement succeeds. The second names a procedure that Lib does not have, so the 0
  // from script_call comes from there.
  ScriptObject *main =
      load_text(nullptr, "EXECUTE \"CALL Lib:Get()\"\rCALL Lib:Missing\r", SCRIPT_LOAD_TAKE_USE);
  ASSERT_NE(main, nullptr) << pending();
  EXPECT_EQ(script_call(main, 0, 1, 0), 0);
  EXPECT_EQ(pending_error.last_code, MSG_RUNTIME_DISCARDED);
  script_release(&main);
}

}  // namespace
