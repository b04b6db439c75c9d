// Script editor windows on a real X server with mwm: the navigation codes,
// the close question, the edit statements on the editor's text, the
// thumb's line-number tip, resizing, and a source too long for the text
// box.
#include <gtest/gtest.h>
// gtest before the X headers, whose None macro it would trip on.
#include <X11/Intrinsic.h>

#include <string>

#include "docfile/save_document.h"
#include "formula/tests/script_text_fixture.h"
#include "foundation/errors.h"
#include "graphics/device.h"
#include "objects/control.h"
#include "objects/text_edit.h"
#include "script/run_script.h"
#include "script/script_lines.h"
#include "script/script_object.h"
#include "script/script_use.h"
#include "script/script_window.h"
#include "sheet/tests/model_fixture.h"
#include "sheet/user_hooks.h"
#include "sheetwin/script_editor.h"
#include "sheetwin/tests/sheet_window_x_session.h"
#include "shell/window_geometry.h"
#include "shell/window_kinds.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"
#include "testsupport/x_session.h"

namespace {
constexpr int kOpenOptions = 0x100a;  // what the open statement passes
constexpr int kScriptWindowCode = 7;

// `count` lines, the last without a CR.
std::string lines(int count) {
  std::string text = "x = 1";
  for (int i = 2; i <= count; i++) text += "\rx = " + std::to_string(i);
  return text;
}

class ScriptEditorX : public BuiltCommandsTest {
 protected:
  void SetUp() override {
    // Kept first: a skipped case still restores it in TearDown.
    saved_ask_ = user_hooks.ask;
    const SheetWindowX11 x = sheet_window_x_start();
    if (x == SheetWindowX11::NO_SERVER) GTEST_SKIP() << "no X server";
    ASSERT_EQ(x, SheetWindowX11::READY) << "mwm did not come up";
    pending_error = PendingError{};
  }

  void TearDown() override {
    for (WindowRecord *w = first_window_of_kind(WINDOW_KIND_SCRIPT_EDITOR); w != nullptr;
         w = first_window_of_kind(WINDOW_KIND_SCRIPT_EDITOR))
      scriptwin_destroy(w);
    script_release(&script_);
    user_hooks.ask = saved_ask_;
    x_drain(kXWaitMs);
    pending_error = PendingError{};
  }

  // An editor on a script with `source`, once the manager shows it.
  WindowRecord *open(const std::string &source) {
    script_ = new_source_script(source);
    if (!script_open_window(nullptr, nullptr, nullptr, &script_, kOpenOptions, nullptr,
                            kScriptWindowCode, 0, ~0u))
      return nullptr;
    WindowRecord *w = scriptwin_of_script(script_);
    if (w == nullptr || win_shell_widget(w) == nullptr) return nullptr;
    const Window shell = XtWindow(static_cast<Widget>(win_shell_widget(w)));
    if (!run_until([&] { return viewable(shell) && win_shown(w); }, kXWaitMs)) return nullptr;
    x_drain(kXWaitMs);
    return w;
  }

  static TextEditState &text(WindowRecord *w) { return scriptwin_text_box(w)->text; }
  static std::string chars(WindowRecord *w) {
    return std::string(text(w).text, static_cast<size_t>(text(w).length));
  }

  ScriptObject *script_ = nullptr;
  int (*saved_ask_)(const char *, int) = nullptr;
};

TEST_F(ScriptEditorX, LineEndStopsBeforeTrailingBlanks) {
  struct Case {
    const char *source;
    int32_t caret, expected;
  } cases[] = {
      {"x = 1   \rnext", 0, 5},       // a digit and three blanks
      {"a\t \t\rb", 0, 1},            // tabs count as blanks
      {"first\ry = 22  \rz", 8, 12},  // a later line, caret inside it
      {"    \rb", 0, 0},              // only blanks: the line's start
  };
  for (const Case &c : cases) {
    WindowRecord *w = open(c.source);
    ASSERT_NE(w, nullptr) << c.source;
    text_set_selection(&text(w), c.caret, c.caret, nullptr);
    w->handlers.scroll_key(w, 12, 0);
    EXPECT_EQ(text(w).sel_start, c.expected) << c.source;
    EXPECT_EQ(text(w).sel_end, c.expected) << c.source;
    scriptwin_destroy(w);
    script_release(&script_);
  }
}

TEST_F(ScriptEditorX, CloseQuestionDiscardsWithTheThirdButtonAndStaysOpenWithTheSecond) {
  static int answer;
  user_hooks.ask = [](const char *, int) { return answer; };
  for (int button : {2, 3}) {
    answer = button;
    WindowRecord *w = open("a = 1\r");
    ASSERT_NE(w, nullptr);
    w->handlers.char_key(w, 'b', 0);
    ASSERT_EQ(chars(w), "ba = 1\r");
    w->handlers.close(w);
    const bool open_still = is_window_of_kind(w, WINDOW_KIND_SCRIPT_EDITOR);
    EXPECT_EQ(open_still, button == 2) << "button " << button;
    EXPECT_EQ(script_->file.full_path, nullptr) << "nothing was saved";
    if (open_still) scriptwin_destroy(w);
    script_release(&script_);
  }
}

TEST_F(ScriptEditorX, CutAndPasteReachTheEditorsText) {
  WindowRecord *w = open("alpha beta\r");
  ASSERT_NE(w, nullptr);
  win_set_current(w);
  text_set_selection(&text(w), 0, 6, nullptr);
  ASSERT_EQ(run_script_text("CUT"), 1);
  EXPECT_EQ(chars(w), "beta\r");
  text_set_selection(&text(w), 4, 4, nullptr);
  ASSERT_EQ(run_script_text("PASTE"), 1);
  EXPECT_EQ(chars(w), "betaalpha \r");
  EXPECT_NE(scriptwin_modified(w, 1), 0) << "the edits mark the window modified";
}

TEST_F(ScriptEditorX, ThumbDraggedToTheEndShowsTheLastLine) {
  WindowRecord *w = open(lines(100));
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(text(w).line_count, 100);
  const int32_t end = w->wm.vscroll_max;
  ASSERT_GT(end, 0);
  w->handlers.scroll_to(w, 0, 0, end / 2);
  EXPECT_EQ(scriptwin_thumb_label(), 1 + 100 * (end / 2) / end);
  w->handlers.scroll_to(w, 0, 0, end);
  EXPECT_EQ(scriptwin_thumb_label(), 100);
  w->handlers.scroll_to(w, 0, 1, end);
  EXPECT_EQ(scriptwin_thumb_label(), 0) << "the release takes the tip away";
  EXPECT_GT(text(w).top_line, 50) << "the release shows the last lines";
}

TEST_F(ScriptEditorX, LineCountFindsTheEditorByTitlePathOrCurrentWindow) {
  WindowRecord *w = open(lines(3));
  ASSERT_NE(w, nullptr);
  const std::string title = "Lines";
  LenString buf[PSTR_MAX_LEN + 2];
  win_set_title(w, c_to_pstr(title.c_str(), buf), nullptr);
  win_set_current(w);
  struct Case {
    std::string name;
    int error;
  } cases[] = {
      {title, 0},
      {"/some/folder/" + title, 0},  // a path: its file name
      {"", 0},                       // the current window
      {"no such editor", 60},
      {title + "/", 60},  // a path ending in a separator names nothing
  };
  for (const Case &c : cases) {
    LenString name[PSTR_MAX_LEN + 2];
    c_to_pstr(c.name.c_str(), name);
    int32_t count = -1;
    EXPECT_EQ(scriptwin_line_count(name, &count), c.error) << c.name;
    EXPECT_EQ(count, c.error == 0 ? 3 : -1) << c.name;
  }
}

TEST_F(ScriptEditorX, OneLineKeepsTheVerticalBarAtZero) {
  WindowRecord *w = open("only = 1");
  ASSERT_NE(w, nullptr);
  w->handlers.scroll_key(w, 3, 0);
  w->handlers.scroll_key(w, 10, 0);
  EXPECT_EQ(w->wm.vscroll_value, 0);
}

TEST_F(ScriptEditorX, ResizedToTwentyPixelsTakesTheLeastSizeAndTheBoxFillsIt) {
  WindowRecord *w = open(lines(3));
  ASSERT_NE(w, nullptr);
  w->handlers.resize(w, 20, 20);
  EXPECT_EQ(w->port.width, win_min_width());
  EXPECT_EQ(w->port.height, win_min_height());
  // The box fills the window; its content lies inside its frame.
  const ControlRecord *box = scriptwin_text_box(w);
  Rect in{};
  dev_ops->border_insets(&box->frame_style, &in);
  const int32_t *r = box->content_rect;
  EXPECT_EQ(r[0], in.top);
  EXPECT_EQ(r[1], in.left);
  EXPECT_EQ(r[2], w->port.height - 1 - in.bottom);
  EXPECT_EQ(r[3], w->port.width - 1 - in.right);
}

// A source with more lines than a text may have: the box shows what fits
// and refuses edits; the script's source stays whole after closing.
TEST_F(ScriptEditorX, ASourceTooLongForTheBoxStaysWhole) {
  const std::string source = lines(TEXT_LINE_LIMIT + 40);
  WindowRecord *w = open(source);
  ASSERT_NE(w, nullptr);
  EXPECT_GT(scriptwin_tail(w)->text_cut, 0);
  EXPECT_LT(text(w).length, static_cast<int32_t>(source.size()));
  const int32_t shown = text(w).length;
  w->handlers.char_key(w, 'q', 0);
  EXPECT_EQ(text(w).length, shown) << "the cut text is read-only";
  scriptwin_destroy(w);
  ASSERT_NE(script_->source, nullptr);
  EXPECT_EQ(script_->source_length, static_cast<int32_t>(source.size() + 1));
  EXPECT_EQ(std::string(script_->source), source);
}

}  // namespace
