// Help windows on the tests' X server with mwm: the referenced anchor
// drawn white on black, a find match highlighted, a line step copying the
// pixels and drawing one strip, the thumb repainting on release, the
// program's own help reached through the open statement and the menus, and
// recorded window actions.
#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/keyword_index.h"
#include "foundation/errors.h"
#include "foundation/product_record.h"
#include "graphics/device.h"
#include "graphics/output_context.h"
#include "graphics/port_scroll.h"
#include "graphics/units.h"
#include "help/help_impl.h"
#include "help/help_navigation.h"
#include "help/help_window.h"
#include "help/tests/help_test_files.h"
#include "help/tests/help_viewer_files.h"
#include "objects/control.h"
#include "objects/control_list.h"
#include "objects/listbox.h"
#include "objects/tests/dialog_x_fixture.h"
#include "script/menu_bar.h"
#include "script/menu_hooks.h"
#include "script/recorder.h"
#include "script/run_script.h"
#include "sheet/tests/model_fixture.h"
#include "shell/dialog_handlers.h"
#include "shell/dialog_window.h"
#include "shell/window_geometry.h"
#include "shell/window_kinds.h"
#include "shell/window_manager.h"
#include "shell/window_options.h"
#include "shell/window_registry.h"
#include "testsupport/recording_editor.h"
#include "testsupport/x_pixels.h"
#include "testsupport/x_session.h"
#include "testsupport/x_steps.h"

namespace {

// Opens help windows on a real display and checks them by the pixels drawn, the scroll position
// and the statements recorded. HelpWindowX writes a file, opens it and waits for the window to be
// viewable; HelpDialogX adds the command language and steps that answer modal dialogs. A test
// usually acts on the window, calls settle() so that pending events are handled, and then reads
// the window's state or a line's pixels. The desktop rectangle, the scroll hook, the menu hooks
// and the options are global and have to be put back afterwards.
constexpr int kTimeoutMs = 10000;
constexpr uint32_t BLACK = 0x000000, WHITE = 0xffffff;

// Kept outside the fixture because the scroll hook is a plain function pointer and cannot carry an
// object; SetUp sets it back to 0.
int copies = 0;
void count_copy(const int32_t *, const int32_t *) { copies++; }

class HelpWindowX : public DialogXSuite {
 protected:
  void SetUp() override {
    ASSERT_NE(display_, nullptr) << "no X server with XTest and mwm for the test";
    pending_error = PendingError{};
    for (int i = 0; i < 4; i++) saved_desktop_[i] = desktop_rect[i];
    // Top, left, bottom, right of the desktop, fixed here so that results do not depend on the
    // size of the screen. The window manager's size hints are later checked against the 700 and
    // 900.
    desktop_rect[0] = 40;
    desktop_rect[1] = 40;
    desktop_rect[2] = 700;
    desktop_rect[3] = 900;
    copies = 0;
  }
  // The hook goes first, so closing the windows counts no copies. The events the closing causes
  // are then handled before the files and the desktop rectangle are dealt with.
  void TearDown() override {
    port_scroll_rect_hook = nullptr;
    for (WindowRecord *w = first_window_of_kind(WINDOW_KIND_HELP); w != nullptr;
         w = first_window_of_kind(WINDOW_KIND_HELP))
      help_close_request(w);
    x_drain(2000);
    for (const std::string &p : paths_) std::remove(p.c_str());
    for (int i = 0; i < 4; i++) desktop_rect[i] = saved_desktop_[i];
  }
  // Returns a window ready to be read, or null. It waits until the window is viewable because
  // pixels cannot be read from an unmapped one.
  WindowRecord *open(FileContents &c) {
    // The count of files so far makes the name differ for each window a test opens.
    const std::string path = help_test_temp_path("x" + std::to_string(paths_.size()));
    HelpWriteSource source = c.source();
    EXPECT_TRUE(help_test_write(path, &source));
    paths_.push_back(path);
    WindowRecord *w = nullptr;
    EXPECT_EQ(help_open_window(&w, help_test_pstr(path), 0), 1) << pending_error.pending_code;
    if (w == nullptr) return nullptr;
    EXPECT_TRUE(await_viewable(w->port.drawable, kTimeoutMs));
    settle();
    EXPECT_TRUE(is_window_of_kind(w, WINDOW_KIND_HELP)) << pending_error.pending_code;
    if (help_window_of(w) == nullptr || help_window_of(w)->line_count < 3) return nullptr;
    return w;
  }
  static void settle() {
    x_drain(2000);
    // The condition is never true, so this runs for its whole time and catches events that arrive
    // after the queue was first emptied.
    run_until([] { return false; }, 200);
  }
  // The pixels of line n of the text (window coordinates), left part.
  static XPixels line_pixels(WindowRecord *w, int32_t n, int width) {
    const HelpWindow *h = help_window_of(w);
    const HelpLine &line = h->lines[n];
    // The baseline is in window coordinates, and the line's top row lies its ascent above it: with
    // baseline 50, ascent 11 and height 14 the rows read are 39 to 52.
    const int32_t baseline = help_text_top(w) + help_baseline_of(h, n);
    XPixels p;
    EXPECT_TRUE(x_read_pixels(display_, w->port.drawable, HELP_TEXT_LEFT, baseline - line.ascent,
                              width, line.height, &p));
    return p;
  }
  // Counts exact matches; pixels of a blended or other colour fall into neither the black nor the
  // white count.
  static int count(const XPixels &p, uint32_t colour) {
    int n = 0;
    for (uint32_t c : p.rgb) n += c == colour;
    return n;
  }

  int32_t saved_desktop_[4] = {};
  std::vector<std::string> paths_;
};

TEST_F(HelpWindowX, TheReferencedAnchorIsInvertedAndTheOthersAreNot) {
  FileContents c({{"plain words"}, {"more words"}});
  c.keyword("Alpha", {1});
  WindowRecord *w = open(c);
  ASSERT_NE(w, nullptr);
  // Topic 0's anchor is not referenced: black on white.
  const HelpWindow *h = help_window_of(w);
  const XPixels before = line_pixels(w, 2, 40);
  EXPECT_GT(count(before, WHITE), count(before, BLACK));
  ASSERT_EQ(help_show_entry(w, 0), 1);
  // Showing the entry loads another topic; the pixels are read only after its drawing has been
  // handled.
  settle();
  ASSERT_GE(h->anchor_line, 0);
  const XPixels inverted = line_pixels(w, h->anchor_line, 40);
  EXPECT_GT(count(inverted, BLACK), count(inverted, WHITE));
}

TEST_F(HelpWindowX, AFindMatchIsHighlighted) {
  FileContents c({{"a needle in the text"}});
  WindowRecord *w = open(c);
  ASSERT_NE(w, nullptr);
  const HelpWindow *h = help_window_of(w);
  int32_t line = -1;
  // Looks for the paragraph by its first two characters. The anchor's line also starts with an a,
  // and the blank after it tells them apart; the segment count is tested first because a line may
  // have none.
  for (int32_t n = 0; n < h->line_count && line < 0; n++)
    if (h->lines[n].segment_count > 0 && h->lines[n].segments[0].text[0] == 'a' &&
        h->lines[n].part == HELP_PART_BODY && h->lines[n].segments[0].text[1] == ' ')
      line = n;
  ASSERT_GE(line, 0);
  const XPixels plain = line_pixels(w, line, 200);
  ASSERT_EQ(help_find(w, 0, "needle"), 1);
  settle();
  const XPixels marked = line_pixels(w, line, 200);
  EXPECT_NE(plain.rgb, marked.rgb);
  // The same line is read before and after, so the change is due to the match: the highlight takes
  // white pixels away from the background.
  EXPECT_LT(count(marked, WHITE), count(plain, WHITE));
}

TEST_F(HelpWindowX, ALineStepCopiesThePixelsAndTheThumbWaitsForItsRelease) {
  std::vector<std::string> lines;
  for (int i = 0; i < 80; i++) lines.push_back("line " + std::to_string(i));
  FileContents c({lines});
  WindowRecord *w = open(c);
  ASSERT_NE(w, nullptr);
  HelpWindow *h = help_window_of(w);
  port_scroll_rect_hook = count_copy;
  // Code 3 steps a line down and code 1 a line up. A single copy per step shows that the text was
  // moved and not painted anew as a whole.
  help_scroll_step(w, 3, 0);
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(h->first_line, 1);
  help_scroll_step(w, 1, 0);
  EXPECT_EQ(copies, 2);
  EXPECT_EQ(h->first_line, 0);
  // Dragging only remembers; the release moves the view.
  help_scroll_to(w, 0, 0, w->wm.vscroll_max / 2);
  EXPECT_EQ(h->first_line, 0);
  help_scroll_to(w, 0, 1, 0);
  EXPECT_GT(h->first_line, 0);
  EXPECT_EQ(h->pending_scroll, -1);
  settle();
}

// Line steps down stop with the last line at the top: a step more does
// nothing.
TEST_F(HelpWindowX, LineStepsDownStopAtTheLastLine) {
  std::vector<std::string> lines;
  for (int i = 0; i < 30; i++) lines.push_back("line " + std::to_string(i));
  FileContents c({lines});
  WindowRecord *w = open(c);
  ASSERT_NE(w, nullptr);
  HelpWindow *h = help_window_of(w);
  ASSERT_GT(h->line_count, 1);
  for (int i = 0; i < h->line_count + 3; i++) help_scroll_step(w, 3, 0);
  EXPECT_EQ(h->first_line, h->line_count - 1);
  settle();
}

// The list dialogs need the script language: the built commands file.
class HelpDialogX : public HelpWindowX {
 protected:
  // The base comes first as it sets up the session. The keyword index is built after the commands
  // are loaded; TearDownTestSuite undoes this in the reverse order.
  static void SetUpTestSuite() {
    HelpWindowX::SetUpTestSuite();
    ASSERT_EQ(load_built_commands(), 1);
    keyword_index_build();
  }
  static void TearDownTestSuite() {
    cmdfile_unload();
    HelpWindowX::TearDownTestSuite();
  }
  void SetUp() override {
    HelpWindowX::SetUp();
    saved_options_ = window_options;
    // Replaces the options for the test so that the dialogs do not depend on what was set before.
    window_options = WINOPT_DIALOGS_MAY_CLOSE | WINOPT_MNEMONICS;
  }
  void TearDown() override {
    // Asked before the steps are stopped and the windows closed, so that a step which never became
    // ready is reported as the cause of the failure.
    EXPECT_FALSE(x_steps_timed_out()) << "a step never got ready";
    x_steps_stop();
    window_options = saved_options_;
    HelpWindowX::TearDown();
  }
  // The list of the dialog that is up, or null.
  static ControlRecord *dialog_list() {
    WindowRecord *d = find_window(WIN_SELECT_DIALOG);
    const auto *tail = d != nullptr ? static_cast<const DialogTail *>(d->tail) : nullptr;
    // A dialog that is finished may still be found, so its list must not be handed out to a step.
    if (tail == nullptr || tail->done != 0) return nullptr;  // its modal loop runs
    for (ControlNode *n = d->controls.first; n != nullptr; n = n->next)
      if (n->control->type == CONTROL_LIST_BOX) return n->control;
    return nullptr;
  }
  // Chooses item `item` of the dialog's list and clicks its default
  // button.
  static void choose(int item) {
    // Must be called before the action that opens the dialog: that action stays in the dialog's
    // modal loop until it is answered, and the steps run from inside the loop. The item is
    // captured by value because choose() has returned by then.
    x_steps_run({{[] { return dialog_list() != nullptr; },
                  [item] {
                    list_select_item(dialog_list(), item, nullptr, 2);
                    WindowRecord *d = find_window(WIN_SELECT_DIALOG);
                    int32_t r[4] = {};
                    ctl_node_rect(d, static_cast<DialogTail *>(d->tail)->default_button, r);
                    // The middle of the default button, vertical first: a rectangle of 100, 20,
                    // 120, 80 gives the point 110, 50.
                    const int32_t point[2] = {(r[0] + r[2]) / 2, (r[1] + r[3]) / 2};
                    dialog_click_point(d, point, 1, 0);
                  }}},
                20, kTimeoutMs, [] {
                  // If the list never appears, closing the dialog ends its modal loop, so the test
                  // fails in TearDown and does not hang.
                  if (WindowRecord *d = find_window(WIN_SELECT_DIALOG)) close_window(d, 0);
                });
  }
  uint16_t saved_options_ = 0;
};

TEST_F(HelpDialogX, ContentsIndexAndRelatedChooseTopicsThroughTheirDialogs) {
  FileContents c({{"a"}, {"b"}, {"c"}, {"d"}});
  c.keyword("Alpha", {1});
  c.keyword("Beta", {3});
  WindowRecord *w = open(c);
  ASSERT_NE(w, nullptr);
  const HelpWindow *h = help_window_of(w);
  // Items count from 0 and the contents list follows the topics, so item 2 is topic 2.
  choose(2);
  help_button_action(w, HELP_BUTTON_CONTENTS);
  EXPECT_EQ(h->topic, 2);
  EXPECT_EQ(h->chosen_topic, 2);
  EXPECT_EQ(h->mode, HELP_MODE_TOPICS);
  // Item 1 of the index is Beta, whose one reference is topic 3; the mode tells this apart from a
  // choice in the contents.
  choose(1);
  help_button_action(w, HELP_BUTTON_INDEX);
  EXPECT_EQ(h->topic, 3);
  EXPECT_EQ(h->mode, HELP_MODE_KEYWORD);
}

TEST_F(HelpDialogX, RelatedChoosesATopicThroughItsDialog) {
  FileContents c({{"a"}, {"b"}, {"c"}, {"d"}});
  LenString two[8] = {3, 't', 'w', 'o'}, three[8] = {5, 't', 'h', 'r', 'e', 'e'};
  const HelpWriteRelated related[2] = {{two, 2}, {three, 3}};
  // Set before open(), which hands the topics to the writer. The two names and the array are only
  // pointed to, so they have to live until the file is written.
  c.topics[0].related = related;
  c.topics[0].related_count = 2;
  WindowRecord *w = open(c);
  ASSERT_NE(w, nullptr);
  const HelpWindow *h = help_window_of(w);
  EXPECT_TRUE(help_button_enabled(h, HELP_BUTTON_RELATED));
  // Item 1 is the second related entry, "three", which leads to topic 3.
  choose(1);
  help_button_action(w, HELP_BUTTON_RELATED);
  EXPECT_EQ(h->topic, 3);
  EXPECT_EQ(h->chosen_topic, 3);
  EXPECT_EQ(h->mode, HELP_MODE_TOPICS);
  // A related topic is entered in topic order, not as a list of its own: topic 3 is the last of
  // four, so Previous is on and Next is off.
  EXPECT_TRUE(help_button_enabled(h, HELP_BUTTON_PREVIOUS));
  EXPECT_FALSE(help_button_enabled(h, HELP_BUTTON_NEXT));
  // Topic 3 has no related entries.
  EXPECT_FALSE(help_button_enabled(h, HELP_BUTTON_RELATED));
}

TEST_F(HelpWindowX, TheWindowMayShrinkToTwoPixelsAndGrowToTheDesktopsEdges) {
  FileContents c({{"a"}, {"b"}, {"c"}});
  WindowRecord *w = open(c);
  ASSERT_NE(w, nullptr);
  XSizeHints hints{};
  long supplied = 0;
  // The size hints belong to the shell's window, which the window manager deals with, and not to
  // the drawable the text is painted on.
  const Window shell = XtWindow(static_cast<Widget>(win_shell_widget(w)));
  ASSERT_NE(XGetWMNormalHints(display_, shell, &hints, &supplied), 0);
  // The flags tell which fields were set; without both bits the sizes compared below would mean
  // nothing.
  ASSERT_EQ(hints.flags & (PMinSize | PMaxSize), PMinSize | PMaxSize);
  EXPECT_EQ(hints.min_height, 2);
  EXPECT_EQ(hints.min_width, 2);
  EXPECT_EQ(hints.max_height, 700);
  EXPECT_EQ(hints.max_width, 900);
}

TEST_F(HelpWindowX, TheHelpFileOfTheProgramShowsBulletsNumbersTablesAndAnchors) {
  WindowRecord *w = nullptr;
  ASSERT_EQ(help_open_window(&w, help_test_pstr(VORLA_BUILD_DATA_DIR "/vorlapro.hlp"), 0), 1)
      << pending_error.pending_code;
  ASSERT_TRUE(await_viewable(w->port.drawable, kTimeoutMs));
  settle();
  const HelpWindow *h = help_window_of(w);
  // Gathered over all topics, since no single topic has to show all three. Going through them also
  // proves that every topic of the file can be laid out.
  bool bullet = false, number = false, table = false;
  for (int32_t t = 0; t < h->file.topic_count; t++) {
    ASSERT_EQ(help_go_to_topic(w, t), 1) << t;
    for (int32_t n = 0; n < h->line_count; n++) {
      const HelpLine &line = h->lines[n];
      table = table || line.columns > 1;
      for (int i = 0; i < line.segment_count; i++) {
        const HelpSegment &s = line.segments[i];
        // A bullet is a segment of a single character in the bullet's own size; the size keeps the
        // same character in running text from counting.
        bullet = bullet ||
                 (s.length == 1 && s.text[0] == HELP_BULLET && s.font.size == HELP_BULLET_SIZE);
        // Looks for a line starting with "2.", which takes a list that went on past its first
        // item.
        number = number || (i == 0 && s.length >= 3 && s.text[0] == '2' && s.text[1] == '.');
      }
    }
  }
  EXPECT_TRUE(bullet);
  EXPECT_TRUE(number);
  EXPECT_TRUE(table);
  // An index entry shows its anchor white on black.
  ASSERT_GT(h->flat_count, 0);
  ASSERT_EQ(help_show_entry(w, 0), 1);
  settle();
  ASSERT_GE(h->anchor_line, 0);
  const XPixels inverted = line_pixels(w, h->anchor_line, w->port.view_width - 2 * HELP_TEXT_LEFT);
  EXPECT_GT(count(inverted, BLACK), 0);
}

// The document opener knows the help file by its signature; a menu item
// chosen while the help window is in front shows the topic its text
// indexes, its anchor inverted, and runs nothing.
TEST_F(HelpDialogX, TheOpenStatementAndTheMenusHelpModeReachTheProgramsHelp) {
  ASSERT_EQ(run_script_text_ex("OPEN \"" VORLA_BUILD_DATA_DIR "/vorlapro.hlp\"", 1), 1)
      << pending_error.pending_code;
  // The statement returns no window, so it is fetched from the list by kind; TearDown closes it in
  // the same way.
  WindowRecord *w = first_window_of_kind(WINDOW_KIND_HELP);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(await_viewable(w->port.drawable, kTimeoutMs));
  settle();
  const HelpWindow *h = help_window_of(w);
  EXPECT_EQ(h->topic, 0);

  const MenuHooks saved = menu_hooks;
  // Lets the bar be shown without any drawing, as just the choice of an item matters here.
  menu_hooks.show_bar = [](MenuBar *) { return 1; };
  ASSERT_EQ(run_script_text_ex("MENU BAR NEW \"Help test\"", 1), 1);
  ASSERT_EQ(run_script_text_ex("MENU SUBMENU \"Topics\" TEMPLATE \"*\"", 1), 1);
  // The keyword looked up is "Formulas": the tilde in the item's text must not take part in the
  // search.
  ASSERT_EQ(run_script_text_ex("MENU ITEM \"~Formulas\"", 1), 1);
  Menu *menu = &menu_bar_list()->menus[0];
  // Runs the item directly, with the help window in front, which is what turns the choice into a
  // request for help. The bars are freed before the saved hooks are put back.
  menu_item_run(menu, &menu->items[0]);
  menu_bars_free_all();
  menu_hooks = saved;
  settle();
  // "Formulas" is first referenced in the topic of numbered steps.
  EXPECT_EQ(h->topic, 3);
  EXPECT_EQ(h->mode, HELP_MODE_KEYWORD);
  EXPECT_EQ(pending_error.pending_code, 0);
  ASSERT_GE(h->anchor_line, 0);
  const XPixels inverted = line_pixels(w, h->anchor_line, w->port.view_width - 2 * HELP_TEXT_LEFT);
  EXPECT_GT(count(inverted, BLACK), 0);
}

// While the user's actions are recorded, sizing, moving, maximising and
// closing a help window write the window statements that do it instead.
TEST_F(HelpDialogX, RecordedActionsWriteTheWindowStatements) {
  FileContents c({{"a"}, {"b"}, {"c"}});
  WindowRecord *w = open(c);
  ASSERT_NE(w, nullptr);
  const uint16_t saved_mode = product_record.mode_word;
  // Recording depends on this global mode and on an editor window to write into; the assertion
  // below confirms that both are set up before any action is taken.
  product_record.mode_word = 1;
  WindowRecord *editor = recording_editor_open();
  ASSERT_NE(editor, nullptr);
  recorder_set_window(1, editor);
  ASSERT_TRUE(win_records_actions(w));
  // The two directions may differ in resolution, so each length is converted with its own: at 96
  // dots per inch 350 pixels are 5250 twips.
  const auto twips = [](int pixels, bool horizontal) {
    return std::to_string(
        scale_to_twips(pixels, horizontal ? screen_dpi_horizontal : screen_dpi_vertical));
  };
  // The calls take the vertical value first and the statements write the horizontal one first, so
  // 250, 350 is expected as 350, 250. Closing stands last because it ends the window the other
  // steps need.
  const struct {
    void (*act)(WindowRecord *);
    std::string line;
  } steps[] = {
      {[](WindowRecord *x) { help_resize(x, 250, 350); },
       "WINDOW SIZE (" + twips(350, true) + ", " + twips(250, false) + ")"},
      {[](WindowRecord *x) { help_move(x, 30, 40); },
       "WINDOW MOVE (" + twips(40, true) + ", " + twips(30, false) + ")"},
      {[](WindowRecord *x) { help_set_state(x, 1); }, "WINDOW MAXIMIZE 0"},
      {[](WindowRecord *x) { help_set_state(x, 0); }, "WINDOW RESTORE 0"},
      {[](WindowRecord *x) { help_close_request(x); }, "SAVE CLOSE"},
  };
  for (const auto &step : steps) {
    // Emptied for each step, so that the first line found belongs to the action just made.
    recording_editor_clear(editor);
    // Each statement runs as the user's action did: the window stays in
    // front for the next one, but for the closing.
    if (first_window_of_kind(WINDOW_KIND_HELP) != w) break;
    step.act(w);
    settle();
    // The manager's answer to a statement may be recorded after it.
    const std::vector<std::string> lines = recording_editor_lines(editor);
    ASSERT_FALSE(lines.empty()) << step.line;
    EXPECT_EQ(lines[0], step.line);
  }
  // The recorder lets go of the editor before it is closed, so that it is not left pointing at a
  // closed window.
  recorder_set_window(0, nullptr);
  recording_editor_close(editor);
  product_record.mode_word = saved_mode;
  // The last step recorded a closing and must also have carried it out, leaving no help window
  // open.
  EXPECT_EQ(first_window_of_kind(WINDOW_KIND_HELP), nullptr);
}

}  // namespace
