// The macro recorder writing into a script editor's text: upper case
// outside strings and comments, the three modes, the selection it writes
// at, and when nothing is recorded.
#include "script/recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/control.h"
#include "script/debugger.h"
#include "script/script_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"
#include "testsupport/recording_editor.h"

namespace {

using Lines = std::vector<std::string>;

// Opens a script editor that is already the recorder's target, so a test can call recorder_append
// at once and read the result back from the editor's text. The debugger state is cleared
// afterwards because a held script would stop the recording in later tests.
class RecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editor_ = recording_editor_open();
    ASSERT_NE(editor_, nullptr);
  }
  void TearDown() override {
    recording_editor_close(editor_);
    debugger_state = 0;
  }
  // The cast holds only for a script editor, whose tail is a ScriptWindow; a worksheet window must
  // not be passed through here.
  TextEditState &text() { return static_cast<ScriptWindow *>(editor_->tail)->text_box->text; }

  WindowRecord *editor_ = nullptr;
};

TEST_F(RecorderTest, LettersAreUpperCasedOutsideStringsAndComments) {
  // Whichever of quote and brace opens first governs until it closes: a quote inside a comment
  // starts no string, and a brace inside a string starts no comment, so "into b2" after "{not a
  // comment}" is upper-cased again. A doubled quote does not end the protection of the text around
  // it.
  const struct {
    const char *given;
    const char *recorded;
  } cases[] = {
      {"select a1:b2", "SELECT A1:B2"},
      {"message \"Hello, world\"", "MESSAGE \"Hello, world\""},
      {"beep {quiet please} now", "BEEP {quiet please} NOW"},
      {"put \"say \"\"hi\"\"\" into a1", "PUT \"say \"\"hi\"\"\" INTO A1"},
      {"x {a \"quote\" in a comment} y", "X {a \"quote\" in a comment} Y"},
      {"put \"{not a comment}\" into b2", "PUT \"{not a comment}\" INTO B2"},
  };
  // The text is not emptied between cases, so the newest line is the last one, and the final count
  // shows that each call added exactly one line.
  for (const auto &c : cases) {
    recorder_append(c.given, 0);
    EXPECT_EQ(recording_editor_lines(editor_).back(), c.recorded) << c.given;
    // The remembered line keeps the letters as given; only the editor's text is upper-cased.
    EXPECT_STREQ(recorder_last_line(), c.given);
  }
  EXPECT_EQ(recording_editor_lines(editor_).size(), std::size(cases));
}

TEST_F(RecorderTest, TheModesAddReplaceOrExtendWhatWasRecordedLast) {
  // Each step is a text and a mode. Mode 0 adds a line, and a return already at its end does not
  // make a second one. Mode 1 puts C in place of B, so a, b, c, d gives A, C, D. Mode 2 takes the
  // whole new text in place of the last one: "put 1" then "put 12" leaves the single line PUT 12,
  // and an empty text removes the line.
  const struct {
    const char *what;
    std::vector<std::pair<const char *, int>> steps;
    Lines lines;
  } cases[] = {
      {"new lines", {{"a", 0}, {"b\r", 0}}, {"A", "B"}},
      {"an empty new line records nothing", {{"a", 0}, {"", 0}}, {"A"}},
      {"replace the last line", {{"a", 0}, {"b", 0}, {"c", 1}, {"d", 0}}, {"A", "C", "D"}},
      {"replace with nothing recorded yet", {{"a", 1}, {"b", 0}}, {"A", "B"}},
      {"extend the last text", {{"a", 0}, {"put 1", 0}, {"put 12", 2}}, {"A", "PUT 12"}},
      {"extend with an empty text", {{"a", 0}, {"put 1", 0}, {"", 2}}, {"A"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Choosing the editor again and emptying its text gives each case a fresh start. Without this,
    // the case that replaces with nothing recorded yet would follow the D of the case before it.
    recorder_set_window(1, editor_);
    text_set_text(&text(), "", 0, nullptr);
    for (const auto &[line, mode] : c.steps) recorder_append(line, mode);
    EXPECT_EQ(recording_editor_lines(editor_), c.lines);
  }
}

TEST_F(RecorderTest, LinesGoToTheSelectionAndTheCaretFollowsThem) {
  // The text has 11 characters, and position 6 is the start of LAST, just after the first return.
  ASSERT_TRUE(text_set_text(&text(), "FIRST\rLAST\r", 11, nullptr));
  text_set_selection(&text(), 6, 6, nullptr);
  recorder_append("middle", 0);
  EXPECT_EQ(recording_editor_text(editor_), "FIRST\rMIDDLE\rLAST\r");
  // MIDDLE and its return are 7 characters, so the caret moves from 6 to 13, again the start of
  // LAST, and a further line would follow in order.
  EXPECT_EQ(text().sel_start, 13);
  // A selection is replaced.
  text_set_selection(&text(), 0, 6, nullptr);
  // The selection from 0 to 6 covers FIRST with its return, so the new line replaces a whole line
  // and brings its own return.
  recorder_append("top", 0);
  EXPECT_EQ(recording_editor_text(editor_), "TOP\rMIDDLE\rLAST\r");
}

TEST_F(RecorderTest, NothingIsRecordedWithoutAnEditorOrWhileTheDebuggerHoldsAScript) {
  // The editor is still the target here, so the debugger state alone keeps the text out.
  for (uint16_t state : {DEBUG_STOPPED, DEBUG_NESTED_LOOP}) {
    debugger_state = state;
    recorder_append("beep", 0);
  }
  debugger_state = 0;
  EXPECT_EQ(recording_editor_text(editor_), "");
  WindowRecord *sheet = win_register(WINDOW_KIND_WORKSHEET, nullptr);
  ASSERT_NE(sheet, nullptr);
  recording_editor_clear(editor_);  // the sheet's activation was recorded
  recorder_set_window(1, sheet);
  EXPECT_EQ(recorder_target, nullptr) << "only script editors record";
  recorder_append("beep", 0);
  // The editor becomes the target again before it is switched off, so the null target below comes
  // from the 0 argument and not from the worksheet window above.
  recorder_set_window(1, editor_);
  recorder_set_window(0, editor_);
  EXPECT_EQ(recorder_target, nullptr);
  recorder_append("beep", 0);
  EXPECT_EQ(recording_editor_text(editor_), "");
  win_unregister(sheet);
}

TEST_F(RecorderTest, TheLastLineIsKeptAsGivenUpTo255Characters) {
  // The line is 5 + 300 + 1 = 306 characters. The remembered copy is cut to 255, while the editor
  // receives all 306.
  const std::string long_line = "put \"" + std::string(300, 'x') + "\"";
  recorder_append(long_line.c_str(), 0);
  EXPECT_EQ(std::string(recorder_last_line()), long_line.substr(0, 255));
  EXPECT_EQ(recording_editor_lines(editor_).back().size(), long_line.size());
}

}  // namespace
