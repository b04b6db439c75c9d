// Recompiling a script in place: every holder keeps its pointer and runs
// the new code, a failed compile leaves the old code in force, a running
// script is refused, and the settings block stays with the script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/messages.h"
#include "formula/tests/script_text_fixture.h"
#include "foundation/value.h"
#include "objects/control.h"
#include "script/script_call.h"
#include "script/script_window.h"
#include "script/tests/script_fixture.h"
#include "sheetwin/script_editor.h"

namespace {

// Compiles a script, changes its text, compiles it again and checks what survives in the same
// ScriptObject. The plain tests go through compiled(), edit(), script_compile_window() and
// release_all(), and run the main code to read global 0 as proof of which code is in force. The
// EditorRecompile tests put the new text in an editor's box instead, so the compile has to fetch
// it from the window. All of them watch the script's flags, source and code, which a successful
// compile replaces and a failed or refused one leaves runnable.
class ScriptRecompile : public ScriptTest {
 protected:
  // A compiled and linked script whose source is `text`, held `uses`
  // times.
  ScriptObject *compiled(const std::string &text, uint16_t uses) {
    ScriptObject *s = new_source_script(text);
    EXPECT_EQ(script_compile_window(s, 0), 1) << pending();
    // The count is only claimed: no holder takes a reference, so a test with more than one use
    // must end in release_all().
    s->use_count = uses;
    return s;
  }
  // Gives the script new source text, marked for recompiling as the loader
  // marks an edited script.
  static void edit(ScriptObject *s, const std::string &text) {
    // The old text is freed first, because the copy overwrites the only pointer to it.
    mem_free_and_null(&s->source);
    mem_dup_block(text.c_str(), reinterpret_cast<void **>(&s->source), text.size() + 1);
    // The length counts the terminating NUL, as the size given to the copy does.
    s->source_length = static_cast<int32_t>(text.size() + 1);
    s->flags |= SCRIPT_KEEP_FILE;
  }
  // Runs the main code through `holder` and gives global 0.
  static double run_first_global(ScriptObject *holder) {
    EXPECT_EQ(script_call(holder, 0, 1, 0), 1);
    // Without globals the result is -1, a value no test expects, so the caller's check fails
    // instead of reading through null.
    return holder->globals != nullptr ? holder->globals[0].number : -1;
  }
  static void release_all(ScriptObject *s) {
    // One release then stands for all the claimed uses.
    s->use_count = 1;
    script_release(&s);
  }
};

TEST_F(ScriptRecompile, EveryHolderKeepsItsPointerAndRunsTheNewCode) {
  ScriptObject *s = compiled("DECLARE A\rA = 1\r", 3);
  ScriptObject *holders[3] = {s, s, s};  // three documents' script slots
  EXPECT_EQ(run_first_global(holders[0]), 1);
  edit(s, "DECLARE A, B\rA = 2\rB = A\r");
  ASSERT_EQ(script_compile_window(s, 0), 1) << pending();
  for (ScriptObject *holder : holders) {
    EXPECT_EQ(holder, s);
    // The first source declared one global, so a count of 2 can only come from the new code.
    EXPECT_EQ(holder->global_count, 2);
    EXPECT_EQ(run_first_global(holder), 2);
  }
  EXPECT_EQ(s->use_count, 3);
  EXPECT_TRUE(s->flags & SCRIPT_LINKED);
  EXPECT_FALSE(s->flags & SCRIPT_KEEP_FILE);
  release_all(s);
}

TEST_F(ScriptRecompile, AFailedCompileKeepsTheOldCodeAndUseCount) {
  ScriptObject *s = compiled("DECLARE A\rA = 1\r", 3);
  // The bytes are copied, since a compile may replace the block that code points to.
  const std::vector<uint8_t> code(s->code, s->code + s->code_length);
  // "DECLARE A" and its CR take 10 characters, so the broken statement starts at offset 10 and the
  // good one after it at 16.
  const std::string broken = "DECLARE A\rA = (\rA = 5\r";
  edit(s, broken);
  EXPECT_EQ(script_compile_window(s, 0), 0);
  EXPECT_NE(pending(), 0);
  EXPECT_EQ(std::vector<uint8_t>(s->code, s->code + s->code_length), code);
  EXPECT_EQ(s->use_count, 3);
  EXPECT_STREQ(s->source, broken.c_str()) << "the edited source stays";
  EXPECT_EQ(script_compile_error_offset(), 10) << "the statement that failed";
  EXPECT_EQ(run_first_global(s), 1);
  release_all(s);
}

TEST_F(ScriptRecompile, ARunningScriptIsRefused) {
  ScriptObject *s = compiled("DECLARE A\rA = 1\r", 1);
  edit(s, "DECLARE A\rA = 2\r");
  // A frame naming the script, put at the head of the call list, makes it count as running without
  // a real call.
  ScriptCallFrame frame{script_call_frames, s, nullptr, 0, SCRIPT_FRAME_OWN_RUN};
  script_call_frames = &frame;
  EXPECT_EQ(script_compile_window(s, 0), 0);
  // The frame lives on this function's stack, so it must leave the list before the test returns.
  script_call_frames = frame.next;
  EXPECT_EQ(pending(), ERR_SCRIPT_RUNNING);
  EXPECT_TRUE(s->flags & SCRIPT_KEEP_FILE) << "still marked for recompiling";
  release_all(s);
}

TEST_F(ScriptRecompile, TheSettingsBlockStaysWithTheScript) {
  const uint8_t block[] = {1, 2, 3, 4};
  for (const char *text : {"DECLARE A\rA = 3\r", "IF 1\r"}) {
    SCOPED_TRACE(text);
    ScriptObject *s = compiled("DECLARE A\rA = 1\r", 1);
    mem_dup_block(block, reinterpret_cast<void **>(&s->settings), sizeof block);
    s->settings_length = sizeof block;
    s->header_flags |= SCRIPT_HDR_SETTINGS;
    edit(s, text);
    // The result is not checked, because the block must survive whether or not the text compiles.
    script_compile_window(s, 0);
    // Stops the test before four bytes are read from a block of another length.
    ASSERT_EQ(s->settings_length, 4);
    EXPECT_EQ(std::vector<uint8_t>(s->settings, s->settings + 4),
              std::vector<uint8_t>(block, block + 4));
    EXPECT_TRUE(s->header_flags & SCRIPT_HDR_SETTINGS);
    release_all(s);
    // An error posted for one text must not carry over to the next pass.
    clear_error();
  }
}

TEST_F(ScriptRecompile, TheDebugModeDecidesTheLineMarkers) {
  ScriptObject *s = compiled("DECLARE A\rA = 1\r", 1);
  EXPECT_FALSE(s->header_flags & SCRIPT_HDR_DEBUGGABLE);
  for (int mode : {int{SCRIPT_COMPILE_DEBUG}, 0}) {
    // A successful compile clears this mark, so each pass sets it again although the source is
    // unchanged.
    s->flags |= SCRIPT_KEEP_FILE;
    ASSERT_EQ(script_compile_window(s, mode), 1) << pending();
    EXPECT_EQ((s->header_flags & SCRIPT_HDR_DEBUGGABLE) != 0, mode == SCRIPT_COMPILE_DEBUG);
  }
  release_all(s);
}

}  // namespace

namespace {

// The same with the script open in an editor window: the window's text is
// what compiles.
class EditorRecompile : public ScriptRecompile {
 protected:
  void TearDown() override {
    // The window holds the script's record, so it goes before the script is released.
    if (window_ != nullptr) scriptwin_destroy(window_);
    script_release(&script_);
    ScriptRecompile::TearDown();
  }
  // Opens an editor on a compiled script and puts `text` in its box as
  // if typed.
  void open(const std::string &source, const std::string &text) {
    script_ = compiled(source, 1);
    ASSERT_EQ(script_open_window(nullptr, nullptr, nullptr, &script_, 0x100a, nullptr, 7, 0, ~0u),
              1)
        << pending();
    window_ = scriptwin_of_script(script_);
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(text_set_text(&box(), text.c_str(), static_cast<int32_t>(text.size()), nullptr));
    box().flags |= TEXTF_MODIFIED;  // as typing marks it
  }
  // Usable only once open() has set window_.
  TextEditState &box() { return scriptwin_text_box(window_)->text; }

  ScriptObject *script_ = nullptr;
  WindowRecord *window_ = nullptr;
};

TEST_F(EditorRecompile, TheEditorsTextCompilesIntoTheScript) {
  // An ASSERT inside open() leaves only open(); this wrapper ends the test before a null window_
  // is used.
  ASSERT_NO_FATAL_FAILURE(open("DECLARE A\rA = 1\r", "DECLARE A\rA = 7\r"));
  ScriptObject *holder = script_;
  ASSERT_EQ(script_compile_window(script_, 0), 1) << pending();
  EXPECT_EQ(holder, script_);
  EXPECT_EQ(scriptwin_script(window_), script_) << "the window holds the same record";
  EXPECT_STREQ(script_->source, "DECLARE A\rA = 7\r");
  EXPECT_EQ(run_first_global(script_), 7);
  // Unchanged since: nothing is compiled again.
  const uint8_t *code = script_->code;
  ASSERT_EQ(script_compile_window(script_, 0), 1);
  // The same address means the code block was not replaced.
  EXPECT_EQ(script_->code, code);
}

TEST_F(EditorRecompile, AFailedCompilePutsTheCaretAtTheError) {
  ASSERT_NO_FATAL_FAILURE(open("DECLARE A\rA = 1\r", "DECLARE A\rA = 2\rA = (\r"));
  const std::vector<uint8_t> code(script_->code, script_->code + script_->code_length);
  EXPECT_EQ(script_compile_window(script_, 0), 0);
  EXPECT_EQ(std::vector<uint8_t>(script_->code, script_->code + script_->code_length), code);
  // Without a window the edited text is already the script's source when the compile fails; here
  // the box's text replaces the source only if it compiles.
  EXPECT_STREQ(script_->source, "DECLARE A\rA = 1\r") << "the old source stays";
  EXPECT_EQ(scriptwin_script(window_), script_);
  // The two good lines take 10 and 6 characters with their CRs, so the failing statement starts at
  // 16. Equal ends make it a caret, not a selection.
  EXPECT_EQ(box().sel_start, 16);
  EXPECT_EQ(box().sel_end, 16);
  EXPECT_EQ(run_first_global(script_), 1);
}

TEST_F(EditorRecompile, RunningAnEditorsScriptCompilesItsTextFirst) {
  ASSERT_NO_FATAL_FAILURE(open("DECLARE A\rA = 1\r", "DECLARE A\rA = 4\r"));
  ASSERT_EQ(scriptwin_compile_and_run(window_), 1) << pending();
  ASSERT_NE(script_->globals, nullptr);
  EXPECT_EQ(script_->globals[0].number, 4);
  // The length 6 includes the CR but no terminating NUL, unlike source_length.
  ASSERT_TRUE(text_set_text(&box(), "A = (\r", 6, nullptr));
  box().flags |= TEXTF_MODIFIED;
  EXPECT_EQ(scriptwin_compile_and_run(window_), 0) << "nothing runs";
  // The globals of the earlier run outlast the failed compile.
  EXPECT_EQ(script_->globals[0].number, 4);
}

TEST_F(EditorRecompile, StoringOnlyTakesTheTextWithoutCompiling) {
  ASSERT_NO_FATAL_FAILURE(open("DECLARE A\rA = 1\r", "A = (\r"));
  // This text fails when compiled, so a result of 1 shows it was only stored.
  ASSERT_EQ(script_compile_window(script_, SCRIPT_COMPILE_STORE_ONLY), 1) << pending();
  EXPECT_STREQ(script_->source, "A = (\r");
  EXPECT_EQ(script_->code, nullptr) << "the code no longer matches the text";
}

}  // namespace
