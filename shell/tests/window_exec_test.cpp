// Command 29 on defined and opened dialog windows: definition, marks,
// class prefixes, the dialog options and document dialogs' sets.
#include "shell/window_exec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "formula/arg_encode.h"
#include "formula/keyword_index.h"
#include "foundation/errors.h"
#include "script/namedset.h"
#include "script/run_script.h"
#include "sheet/tests/model_fixture.h"
#include "sheet/user_hooks.h"
#include "shell/dialog_window.h"
#include "shell/tests/command_block.h"
#include "shell/tests/event_fixture.h"
#include "shell/window_options.h"
#include "shell/window_registry.h"

namespace {

struct Block : CommandBlock<Block> {
  int run() { return exec_window_command(bytes.data()); }
};

class WindowExec : public ::testing::Test {
 protected:
  void SetUp() override {
    // Opened dialogs get their toolkit shells on the shared display.
    ASSERT_NE(event_display(), nullptr);
    pending_error = PendingError{};
    saved_options_ = window_options;
  }
  void TearDown() override {
    // Whatever the case set, its windows close.
    window_options |= WINOPT_DIALOGS_MAY_CLOSE;
    if (defining_window != nullptr) close_window(defining_window, 0);
    for (WindowRecord *w : walk_all()) close_window(w, 0);
    window_options = saved_options_;
    current_window = event_window = palette_window = nullptr;
    registry_flags = REG_INITIAL;
    // The document types some cases load go with them.
    namedset_delete_all();
    pending_error = PendingError{};
  }
  static std::vector<WindowRecord *> walk_all() {
    std::vector<WindowRecord *> all;
    for (WindowRecord *w = next_window(nullptr); w != nullptr; w = next_window(w)) all.push_back(w);
    for (WindowRecord *w = win_list_head(WINDOW_TYPE_DOC_DIALOG); w != nullptr; w = w->next)
      all.push_back(w);
    return all;
  }
  // Defines and opens a dialog of sub-kind 1 (modeless) or 4
  // (document dialog) named `name`; it stays marked.
  WindowRecord *open(int sub_kind, const char *name) {
    EXPECT_EQ(Block().byte(0).byte(sub_kind).text(name).rect(0, 0, 1440, 2880).run(), 1);
    WindowRecord *w = defining_window;
    EXPECT_NE(w, nullptr);
    Block open_block;
    if (sub_kind >= 3) open_block.byte(29);  // document dialogs take their prefix
    EXPECT_EQ(open_block.byte(3).run(), 1);
    return w;
  }
  static bool marked(const WindowRecord *w) { return (w->flags2 & WIN2_MARKED) != 0; }

  uint16_t saved_options_ = 0;
};

TEST_F(WindowExec, OpenWithoutMarkedWindowsDoesNothing) {
  EXPECT_EQ(Block().byte(3).run(), 1);
  EXPECT_EQ(next_window(nullptr), nullptr);
  EXPECT_EQ(pending_error.pending_code, 0);
}

TEST_F(WindowExec, DefineMarksAndOpenRegisters) {
  WindowRecord *doc = open(4, "Tools");
  EXPECT_EQ(doc->kind, WINDOW_KIND_DOC_DIALOG);
  EXPECT_EQ(win_list_head(WINDOW_TYPE_DOC_DIALOG), doc);
  EXPECT_EQ(defining_window, nullptr);
  EXPECT_EQ(doc->stored_rect[2], 1440);
  WindowRecord *modeless = open(1, "Find");
  EXPECT_EQ(modeless->window_type, WINDOW_TYPE_MODELESS);
  EXPECT_EQ(win_first_marked(), modeless);  // a new definition clears the other marks
  EXPECT_FALSE(marked(doc));
}

TEST_F(WindowExec, ClassPrefixRefusesOtherWindows) {
  WindowRecord *modal = open(1, "Ask");
  modal->stored_rect[0] = 77;
  EXPECT_EQ(Block().byte(29).byte(2).rect(10, 10, 20, 20).run(), 0);
  EXPECT_EQ(pending_error.pending_code, 404);
  EXPECT_EQ(modal->stored_rect[0], 77);  // left where it was
  pending_error = PendingError{};
  EXPECT_EQ(Block().byte(30).byte(7).run(), 0);
  EXPECT_EQ(pending_error.pending_code, 412);
}

TEST_F(WindowExec, OpcodesAboveTenTakeEveryClass) {
  WindowRecord *doc = open(4, "Tools");
  ASSERT_TRUE(marked(doc));
  EXPECT_EQ(Block().byte(11).texts({}).run(), 1);
  pending_error = PendingError{};
  EXPECT_EQ(Block().byte(7).run(), 0);  // up to 10 without a prefix: dialogs only
  EXPECT_EQ(pending_error.pending_code, 413);
}

TEST_F(WindowExec, MarkingByNameStopsAtTheFirstUnknownName) {
  WindowRecord *a = open(1, "A");
  WindowRecord *b = open(1, "B");
  WindowRecord *c = open(1, "C");
  EXPECT_EQ(Block().byte(1).byte(1).texts({"a", "missing", "c"}).run(), 0);
  EXPECT_EQ(pending_error.pending_code, 68);
  EXPECT_TRUE(marked(a));
  EXPECT_FALSE(marked(b));
  EXPECT_FALSE(marked(c));
  EXPECT_EQ(Block().byte(1).byte(0).run(), 1);  // all of the group
  EXPECT_TRUE(marked(a) && marked(b) && marked(c));
}

TEST_F(WindowExec, HidingDocumentDialogsNeedsPermission) {
  WindowRecord *doc = open(4, "Tools");
  window_options &= static_cast<uint16_t>(~WINOPT_DOC_DIALOGS_MAY_HIDE);
  EXPECT_EQ(Block().byte(24).byte(0).run(), 0);
  EXPECT_EQ(pending_error.pending_code, 415);
  EXPECT_EQ(doc->flags2 & WIN2_HIDDEN_BY_COMMAND, 0);
  EXPECT_EQ(Block().byte(22).byte(1).run(), 1);
  EXPECT_EQ(Block().byte(24).byte(0).run(), 1);
  EXPECT_NE(doc->flags2 & WIN2_HIDDEN_BY_COMMAND, 0);
  EXPECT_EQ(Block().byte(22).byte(0).run(), 1);  // forbidding shows them again
  EXPECT_EQ(doc->flags2 & WIN2_HIDDEN_BY_COMMAND, 0);
}

TEST_F(WindowExec, SetZeroKeepsItsDialogs) {
  ASSERT_EQ(namedset_init(), 1);  // the document types the list names
  WindowRecord *in_set_0 = open(4, "Kept");
  EXPECT_EQ(Block().byte(29).byte(25).numbers({0, 7}).run(), 1);
  WindowRecord *other = open(4, "Other");
  EXPECT_EQ(Block().byte(27).byte(0).run(), 1);
  EXPECT_EQ(in_set_0->flags2 & WIN2_HIDDEN_BY_COMMAND, 0);
  EXPECT_NE(other->flags2 & WIN2_HIDDEN_BY_COMMAND, 0);
}

// The default and cancel buttons belong to dialogs: on a document dialog,
// whose tail holds its named-set list, they are refused and the list is
// left as it was.
TEST_F(WindowExec, DefaultAndCancelButtonsAreRefusedOnDocumentDialogs) {
  ASSERT_EQ(namedset_init(), 1);  // the document types the list names
  WindowRecord *doc = open(4, "Tools");
  ASSERT_EQ(Block().byte(29).byte(25).numbers({4, 7}).run(), 1);
  auto *tail = static_cast<DocDialogTail *>(doc->tail);
  ASSERT_EQ(tail->set_count, 2);
  for (uint8_t opcode : {8, 9}) {
    pending_error = PendingError{};
    EXPECT_EQ(Block().byte(29).byte(opcode).run(), 0) << int(opcode);
    EXPECT_EQ(pending_error.pending_code, 404) << int(opcode);
    EXPECT_EQ(tail->set_count, 2);
    EXPECT_EQ(tail->set_ids[0], 4);
    EXPECT_EQ(tail->set_ids[1], 7);
  }
  open(1, "Ask");
  pending_error = PendingError{};
  EXPECT_EQ(Block().byte(8).run(), 0);  // a dialog without a push button addressed
  EXPECT_EQ(pending_error.pending_code, 506);
}

TEST_F(WindowExec, DebuggerWindowsOnlyWhileTheDebuggerBuildsThem) {
  EXPECT_EQ(Block().byte(0).byte(5).text("Debug").rect(0, 0, 100, 100).run(), 0);
  EXPECT_EQ(pending_error.pending_code, 92);
  EXPECT_EQ(defining_window, nullptr);
}

TEST_F(WindowExec, DialogOptions) {
  struct Case {
    uint8_t opcode;
    uint16_t bit;
    bool on;
  };
  const Case cases[] = {
      {15, WINOPT_REPAINT, true},
      {16, WINOPT_REPAINT, false},
      {17, WINOPT_MNEMONICS, true},
      {18, WINOPT_MNEMONICS, false},
      {20, WINOPT_DIALOGS_MAY_CLOSE, false},
      {19, WINOPT_DIALOGS_MAY_CLOSE, true},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Block().byte(c.opcode).run(), 1);
    EXPECT_EQ((window_options & c.bit) != 0, c.on) << int(c.opcode);
  }
}

// The colour dialog asks through the model's hooks: the colour as a
// number, red in the low byte, and the title; without a dialog (before
// the shell installs one) it answers 0.
struct ColourAsked {
  int calls;
  uint8_t rgb[3];
  std::string title;
};
ColourAsked colour_asked;

int record_colour(const uint8_t colour[3], const LenString *title) {
  colour_asked.calls++;
  std::copy(colour, colour + 3, colour_asked.rgb);
  colour_asked.title = title == nullptr ? "" : std::string(title + 1, title + 1 + title[0]);
  return 1;
}

TEST_F(WindowExec, TheColourDialogAsksThroughTheHooks) {
  const UserHooks saved = user_hooks;
  colour_asked = ColourAsked{};
  user_hooks.choose_colour = record_colour;
  EXPECT_EQ(Block().byte(21).number(0x30ff10).byte(1).text("Fill colour").run(), 1);
  EXPECT_EQ(colour_asked.rgb[0], 0x10);
  EXPECT_EQ(colour_asked.rgb[1], 0xff);
  EXPECT_EQ(colour_asked.rgb[2], 0x30);
  EXPECT_EQ(colour_asked.title, "Fill colour");
  EXPECT_EQ(Block().byte(21).number(0x000001).byte(0).run(), 1);
  EXPECT_EQ(colour_asked.rgb[0], 1);
  EXPECT_EQ(colour_asked.title, "");
  EXPECT_EQ(colour_asked.calls, 2);
  user_hooks.choose_colour = user_quiet_hooks.choose_colour;
  EXPECT_EQ(Block().byte(21).number(0x30ff10).byte(0).run(), 0);
  user_hooks = saved;
}

// The statement that runs the colour dialog: the colour as a number, and
// an optional title.
class ColourStatement : public BuiltCommandsTest {};

TEST_F(ColourStatement, DialogColourRunsTheDialogWithItsTitle) {
  keyword_index_build();
  const UserHooks saved = user_hooks;
  user_hooks.choose_colour = record_colour;
  struct Case {
    const char *statement;
    uint8_t rgb[3];
    const char *title;
  } cases[] = {
      {"DIALOG COLOUR rgb(1, 2, 3) TITLE \"Fill\"", {1, 2, 3}, "Fill"},
      {"DIALOG COLOUR 255", {255, 0, 0}, ""},
  };
  for (const Case &c : cases) {
    colour_asked = ColourAsked{};
    pending_error = PendingError{};
    EXPECT_EQ(run_script_text(c.statement), 1) << c.statement;
    EXPECT_EQ(colour_asked.calls, 1) << c.statement;
    EXPECT_TRUE(std::equal(c.rgb, c.rgb + 3, colour_asked.rgb)) << c.statement;
    EXPECT_EQ(colour_asked.title, c.title) << c.statement;
    EXPECT_EQ(pending_error.error_count, 0) << c.statement;
  }
  user_hooks = saved;
}

}  // namespace
