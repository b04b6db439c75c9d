// Help windows on files the writer made, without a display: the button
// strip, stepping through topics and keyword references, window names,
// find, and the help statement's sub-commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/messages.h"
#include "foundation/product_record.h"
#include "foundation/pstring.h"
#include "graphics/port.h"
#include "help/help_command.h"
#include "help/help_navigation.h"
#include "help/help_window.h"
#include "help/tests/help_test_files.h"
#include "help/tests/help_viewer_files.h"
#include "objects/control.h"
#include "script/tests/arg_test_util.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"
#include "testsupport/fixed_metric_device.h"
#include "testsupport/recording_device.h"

namespace {

// Builds small help files from paragraphs held in memory, opens help windows on them and checks
// the state that buttons, searches and commands leave behind. A test fills a FileContents, write()
// turns it into a temporary file, open() loads that into a window, and help() reaches the
// HelpWindow whose topic, mode and find position are then compared. The current port, the pending
// error and the list of windows are global, so SetUp and TearDown bring them back to a known state
// around a test. An error left pending by one step would be read as the next step's result, which
// is why tests clear it between steps.
class HelpViewerTest : public ::testing::Test {
 protected:
  // Loaded once for the suite. One test reads the text of a pending error as well as its code, and
  // that text needs the messages.
  static void SetUpTestSuite() {
    LenString path[PSTR_MAX_LEN + 2];
    ASSERT_EQ(msg_load_core_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/coremsgs.dat", path)), 1);
  }
  // The port is saved before it is set to null, so TearDown can put back what was current. The
  // cleared error lets a test take a code of 0 to mean that its own calls raised nothing.
  void SetUp() override {
    saved_port_ = current_port;
    current_port = nullptr;
    pending_error = PendingError{};
  }
  // Frees whatever help windows the test left, including those opened by commands and those of a
  // test that stopped at a failed ASSERT. The search starts afresh after each window because w is
  // gone by then, and the loop relies on win_remove taking w off the list before it is freed.
  void TearDown() override {
    for (WindowRecord *w = first_window_of_kind(WINDOW_KIND_HELP); w != nullptr;
         w = first_window_of_kind(WINDOW_KIND_HELP)) {
      win_remove(w);
      help_free_window(w);
    }
    for (const std::string &p : paths_) std::remove(p.c_str());
    current_port = saved_port_;
    pending_error = PendingError{};
  }
  // The source points into the vectors of c, so c must stay alive and unchanged until the file is
  // written. The path is remembered for TearDown to delete, and it is returned even when the write
  // failed, since EXPECT does not stop the function.
  std::string write(FileContents &c, const std::string &tag) {
    const std::string path = help_test_temp_path(tag);
    HelpWriteSource source = c.source();
    EXPECT_TRUE(help_test_write(path, &source));
    paths_.push_back(path);
    return path;
  }
  // May return null when opening fails: a function with a result cannot use ASSERT, so callers
  // check the pointer themselves before using it.
  WindowRecord *open(const std::string &path, int32_t initial = 0) {
    WindowRecord *w = nullptr;
    EXPECT_EQ(help_open_window(&w, help_test_pstr(path), initial), 1) << pending_error.pending_code;
    return w;
  }
  static HelpWindow *help(WindowRecord *w) { return help_window_of(w); }
  static bool enabled(WindowRecord *w, int button) { return help_button_enabled(help(w), button); }
  // Runs a help statement from its argument block. The first byte picks the sub-command, for
  // example 1 to open a file at a topic number, 2 to show a named topic, 4 to search and 12 to
  // compile; its arguments follow in order.
  static int command(const ArgBlock &block) { return help_command(block.data()); }

  // As a member it is built before SetUp and destroyed after TearDown, so it outlives the windows
  // freed there.
  FixedMetricDevice device_;
  Port *saved_port_ = nullptr;
  std::vector<std::string> paths_;
};

TEST_F(HelpViewerTest, WithoutKeywordsTheIndexButtonIsAbsentAndTheOthersCloseUp) {
  FileContents c({{"a"}, {"b"}});
  WindowRecord *w = open(write(c, "nokeys"));
  ASSERT_NE(w, nullptr);
  const HelpButton *b = help(w)->buttons;  // laid out as the window opened
  EXPECT_GE(b[HELP_BUTTON_CONTENTS].rect[0], 0);
  // A top of -1 marks a button that is not on the strip; buttons that are laid out have a top of 0
  // or more.
  EXPECT_EQ(b[HELP_BUTTON_INDEX].rect[0], -1);
  EXPECT_FALSE(enabled(w, HELP_BUTTON_INDEX));
  // Rectangles hold top, left, bottom, right with both edges inside, hence the 1 added. With
  // Contents from 10 to 59 the width is 50 and Previous starts at 62, leaving pixels 60 and 61
  // blank and no gap for the missing Index.
  const int32_t width = b[HELP_BUTTON_CONTENTS].rect[3] - b[HELP_BUTTON_CONTENTS].rect[1] + 1;
  EXPECT_EQ(b[HELP_BUTTON_PREVIOUS].rect[1], b[HELP_BUTTON_CONTENTS].rect[1] + width + 2);

  // The same topics with a single keyword added, so the keyword alone accounts for the Index
  // button being there.
  FileContents k({{"a"}, {"b"}});
  k.keyword("Alpha", {0});
  WindowRecord *w2 = open(write(k, "keys"), 0);
  help_buttons_layout(help(w2));
  EXPECT_GE(help(w2)->buttons[HELP_BUTTON_INDEX].rect[0], 0);
  EXPECT_TRUE(enabled(w2, HELP_BUTTON_INDEX));
}

TEST_F(HelpViewerTest, PreviousAndNextFollowTheTopicOrder) {
  FileContents c({{"a"}, {"b"}, {"c"}});
  WindowRecord *w = open(write(c, "order"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(help(w)->topic, 0);
  EXPECT_FALSE(enabled(w, HELP_BUTTON_PREVIOUS));
  EXPECT_TRUE(enabled(w, HELP_BUTTON_NEXT));
  // Two steps lead from topic 0 to topic 2, the last of three, where Next must go off; the two
  // steps back end at the first, where Previous does.
  help_button_action(w, HELP_BUTTON_NEXT);
  help_button_action(w, HELP_BUTTON_NEXT);
  EXPECT_EQ(help(w)->topic, 2);
  EXPECT_TRUE(enabled(w, HELP_BUTTON_PREVIOUS));
  EXPECT_FALSE(enabled(w, HELP_BUTTON_NEXT));
  help_button_action(w, HELP_BUTTON_PREVIOUS);
  help_button_action(w, HELP_BUTTON_PREVIOUS);
  EXPECT_EQ(help(w)->topic, 0);
  EXPECT_FALSE(enabled(w, HELP_BUTTON_PREVIOUS));
}

// Loading a topic selects the strip's font on the window before the
// layout selects its runs' fonts.
TEST_F(HelpViewerTest, LoadingATopicSelectsTheFontOfTheFirstButton) {
  FileContents c({{"a"}, {"b"}});
  WindowRecord *w = open(write(c, "font"));
  ASSERT_NE(w, nullptr);
  // The files' runs are written with size 10, so a selection of size 27 can come from nowhere but
  // the button strip.
  help(w)->buttons[HELP_BUTTON_CONTENTS].control->text_font.size = 27;  // no run has it
  // Drops the calls made while the window opened, leaving those of the topic load alone to be
  // searched.
  recorded_calls.clear();
  ASSERT_EQ(help_go_to_topic(w, 1), 1);
  // Slot 10 is the device call that selects a font and its args[1] is the size. The first such
  // call must carry 27, and none after it may, or the layout would be measuring text with the
  // strip's font.
  const auto font = std::find_if(recorded_calls.begin(), recorded_calls.end(),
                                 [](const DeviceCall &call) { return call.slot == 10; });
  ASSERT_NE(font, recorded_calls.end());
  EXPECT_EQ(font->args[1], 27);
  EXPECT_EQ(
      std::count_if(font + 1, recorded_calls.end(),
                    [](const DeviceCall &call) { return call.slot == 10 && call.args[1] == 27; }),
      0);
}

TEST_F(HelpViewerTest, InKeywordModeNextTurnsOffAtEachKeywordsLastReference) {
  // The reference lists lie one after the other in the file, 0 1 and then 1 2 3. Running past
  // Alpha's end would reach Beta's first reference, and topic order would offer topic 2 after
  // topic 1, so Next must stop by the keyword's own count.
  FileContents c({{"a"}, {"b"}, {"c"}, {"d"}});
  c.keyword("Alpha", {0, 1});
  c.keyword("Beta", {1, 2, 3});
  WindowRecord *w = open(write(c, "refs"));
  ASSERT_NE(w, nullptr);
  const int counts[] = {2, 3};
  for (int entry = 0; entry < 2; entry++) {
    ASSERT_EQ(help_show_entry(w, entry), 1);
    EXPECT_EQ(help(w)->mode, HELP_MODE_KEYWORD);
    EXPECT_FALSE(enabled(w, HELP_BUTTON_PREVIOUS));
    // A keyword with n references allows n - 1 steps: one for Alpha, two for Beta. Next is checked
    // before each step and must be off after the last.
    for (int r = 1; r < counts[entry]; r++) {
      EXPECT_TRUE(enabled(w, HELP_BUTTON_NEXT)) << entry << " " << r;
      help_button_action(w, HELP_BUTTON_NEXT);
    }
    EXPECT_FALSE(enabled(w, HELP_BUTTON_NEXT)) << entry;
    EXPECT_TRUE(enabled(w, HELP_BUTTON_PREVIOUS)) << entry;
    // The referenced anchor is the anchor line.
    EXPECT_GE(help(w)->anchor_line, 0);
  }
}

// Topics show only in help windows; any other window is refused with its
// own message and left as it was.
TEST_F(HelpViewerTest, ATopicShowsOnlyInAHelpWindow) {
  // A bare record with nothing but its kind set: the refusal has to come before anything in the
  // window is used.
  WindowRecord worksheet{};
  worksheet.kind = WINDOW_KIND_WORKSHEET;
  EXPECT_EQ(help_render_topic(0, -1, &worksheet), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_NOT_A_HELP_WINDOW);
  // Cleared so that help_show has to raise the code itself and cannot pass on the one left by
  // help_render_topic.
  pending_error = PendingError{};
  EXPECT_EQ(help_show(&worksheet, 0, -1, 0, HELP_MODE_TOPICS), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_NOT_A_HELP_WINDOW);
  EXPECT_EQ(worksheet.tail, nullptr);
}

TEST_F(HelpViewerTest, WindowsOnSameNamedFilesGetDigitsAppended) {
  FileContents c({{"a"}});
  const std::string path = write(c, "same");
  std::string names[3];
  // The windows stay open through the loop, since a name gets its digit from the clash with
  // windows already there. The first keeps the plain name, the second gets 1 and the third 2.
  for (std::string &n : names) {
    WindowRecord *w = open(path);
    ASSERT_NE(w, nullptr);
    // The name starts with its length byte, so the characters begin one further on and name[0]
    // tells how many there are.
    n.assign(reinterpret_cast<const char *>(w->name + 1), w->name[0]);
  }
  EXPECT_EQ(names[1], names[0] + "1");
  EXPECT_EQ(names[2], names[0] + "2");
}

TEST_F(HelpViewerTest, AFileThatCannotBeOpenedLeavesNoWindow) {
  WindowRecord *w = nullptr;
  EXPECT_EQ(help_open_window(&w, help_test_pstr("/nonexistent/x.hlp"), 0), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_HELP_OPEN);
  // The failure must also leave nothing registered, or a half-made window would turn up in later
  // searches by kind.
  EXPECT_EQ(first_window_of_kind(WINDOW_KIND_HELP), nullptr);
}

TEST_F(HelpViewerTest, FindGoesFromMatchToMatchAndStaysAtTheLast) {
  FileContents c({{"nothing here"}, {"the Needle once", "needle twice"}, {"no more"}});
  WindowRecord *w = open(write(c, "find"));
  ASSERT_NE(w, nullptr);
  // The second argument is 0 for a new search, 1 to go on and 2 to go back; the last two pass null
  // and use the text kept from the search before. With none kept the call fails without raising an
  // error.
  EXPECT_EQ(help_find(w, 1, nullptr), 0);  // no search yet
  EXPECT_EQ(pending_error.pending_code, 0);
  // Capitals in the pattern match "Needle" and "needle" alike. Both matches lie in topic 1, in
  // separate paragraphs, so going on changes the position and not the topic.
  ASSERT_EQ(help_find(w, 0, "NEEDLE"), 1);
  EXPECT_EQ(help(w)->topic, 1);
  EXPECT_EQ(help(w)->mode, HELP_MODE_FIND);
  const int32_t first = help(w)->find.match_pos;
  ASSERT_EQ(help_find(w, 1, nullptr), 1);
  const int32_t second = help(w)->find.match_pos;
  EXPECT_GT(second, first);
  EXPECT_TRUE(enabled(w, HELP_BUTTON_PREVIOUS));
  // There is no third match and the search does not wrap round: it fails with an error, while
  // topic and position stay at the second.
  EXPECT_EQ(help_find(w, 1, nullptr), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_NO_CELL_FOUND);
  EXPECT_EQ(help(w)->find.match_pos, second);
  EXPECT_EQ(help(w)->topic, 1);
  pending_error = PendingError{};
  ASSERT_EQ(help_find(w, 2, nullptr), 1);
  EXPECT_EQ(help(w)->find.match_pos, first);
  EXPECT_EQ(help_find(w, 2, nullptr), 0);  // nothing before the first
  pending_error = PendingError{};
  // The failed step back must not have moved the position: going on from the first match still
  // arrives at the second.
  ASSERT_EQ(help_find(w, 1, nullptr), 1);  // on from the match shown
  EXPECT_EQ(help(w)->find.match_pos, second);
}

TEST_F(HelpViewerTest, FindInATitleShowsTheTopicFromItsTop) {
  FileContents c({{"a"}, {"b"}, {"c"}});
  WindowRecord *w = open(write(c, "title"));
  ASSERT_NE(w, nullptr);
  // The bodies hold "anchor2" but not "topic", so this can match nothing but the title of topic 2.
  ASSERT_EQ(help_find(w, 0, "topic 2"), 1);
  EXPECT_EQ(help(w)->topic, 2);
  EXPECT_TRUE(help(w)->find.match_in_title);
  EXPECT_EQ(help(w)->first_line, 0);
}

TEST_F(HelpViewerTest, AMatchNeverSpansAParagraphEnd) {
  // The body holds "split", a blank, a zero byte and then "here". A search that skipped the zero
  // byte would see "split here" and match wrongly.
  FileContents c({{"split", "here"}, {"z"}});
  WindowRecord *w = open(write(c, "split"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(help_find(w, 0, "split here"), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_NO_CELL_FOUND);
}

TEST_F(HelpViewerTest, FindStreamsLongBodiesThroughItsWindow) {
  std::vector<std::string> filler;
  // Forty paragraphs of 100 letters, each with its blank and zero byte, make 4080 bytes. With the
  // 11 bytes of the opening paragraph and the anchor before them, "unique" starts 4091 bytes into
  // the last body.
  for (int i = 0; i < 40; i++) filler.push_back(std::string(100, 'f'));
  std::vector<std::string> last = filler;
  last.push_back("unique word");
  FileContents c({filler, filler, last});
  WindowRecord *w = open(write(c, "stream"));
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(help_find(w, 0, "unique"), 1);
  EXPECT_EQ(help(w)->topic, 2);
  // The word occurs once, so going back has to read through all the earlier text and find nothing.
  ASSERT_EQ(help_find(w, 2, nullptr), 0);
}

TEST_F(HelpViewerTest, HelpOpenAtANumberOutOfRangeShowsTheFirstTopic) {
  FileContents c({{"a"}, {"b"}, {"c"}});
  const std::string path = write(c, "number");
  // The statement counts topics from 1, so with three topics 0 and 4 are the nearest numbers
  // outside the range.
  for (int n : {0, 4}) {
    pending_error = PendingError{};
    // The command succeeds although an error is pending: the window opens at the first topic and
    // the error merely tells that the number was not found.
    ASSERT_EQ(command(ArgBlock().byte(1).number(n).text(path)), 1) << n;
    WindowRecord *w = help_active_window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(help(w)->topic, 0) << n;
    EXPECT_EQ(pending_error.pending_code, ERR_HELP_NO_TOPIC_NUMBER) << n;
    const std::string text(reinterpret_cast<const char *>(pending_error.text + 1),
                           pending_error.text[0]);
    // The message has to name both the number asked for and the count of topics, 3.
    EXPECT_NE(text.find(std::to_string(n)), std::string::npos) << text;
    EXPECT_NE(text.find("3"), std::string::npos) << text;
    EXPECT_FALSE(enabled(w, HELP_BUTTON_PREVIOUS));
  }
  pending_error = PendingError{};
  ASSERT_EQ(command(ArgBlock().byte(1).number(1).text(path)), 1);
  EXPECT_FALSE(enabled(help_active_window(), HELP_BUTTON_PREVIOUS));
  // Number 3 is topic 2 counted from 0, the last one, so Next is off. The error was cleared before
  // both calls in range, and the check at the end covers them together.
  ASSERT_EQ(command(ArgBlock().byte(1).number(3).text(path)), 1);
  EXPECT_EQ(help(help_active_window())->topic, 2);
  EXPECT_FALSE(enabled(help_active_window(), HELP_BUTTON_NEXT));
  EXPECT_EQ(pending_error.pending_code, 0);
}

TEST_F(HelpViewerTest, HelpShowFindsNamesIgnoringCaseAndBlanks) {
  FileContents c({{"a"}, {"b"}, {"c"}});
  c.name("CellFormat", 1);
  c.name("PageSetup", 2);
  WindowRecord *w = open(write(c, "names"));
  ASSERT_NE(w, nullptr);
  // No file is named, so the topic shows in the window already open. The two blanks and the small
  // letters must not keep this from matching "PageSetup".
  ASSERT_EQ(command(ArgBlock().byte(2).text("page  setup")), 1);
  EXPECT_EQ(help(w)->topic, 2);
  EXPECT_EQ(help(w)->mode, HELP_MODE_TOPICS);
  ASSERT_EQ(command(ArgBlock().byte(2).text("CELLFORMAT")), 1);
  EXPECT_EQ(help(w)->topic, 1);
  // An unknown name still counts as success: the window keeps its topic and no error is raised.
  ASSERT_EQ(command(ArgBlock().byte(2).text("No such topic")), 1);
  EXPECT_EQ(help(w)->topic, 1);
  EXPECT_EQ(pending_error.pending_code, 0);
}

TEST_F(HelpViewerTest, TopicNamesCompareWithoutBlanksOrCase) {
  const struct {
    const char *a, *b;
    // The expected sign alone: a comparison may return any positive or negative number, and the
    // test below reduces it to 1, 0 or -1. "ab" against "a b c" compares as "ab" with "abc", so
    // the shorter one sorts first; an empty name equals one of blanks.
    int sign;
  } cases[] = {
      {"PageSetup", "page setup", 0},
      {" Abc ", "abc", 0},
      {"abc", "abd", -1},
      {"abcd", "abc", 1},
      {"ab", "a b c", -1},
      {"", "  ", 0},
  };
  for (const auto &c : cases) {
    // Two buffers, because both converted names must exist at once while they are compared.
    LenString a[PSTR_MAX_LEN + 2], b[PSTR_MAX_LEN + 2];
    const int r = help_compare_topic_names(c_to_pstr(c.a, a), c_to_pstr(c.b, b));
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
  }
}

TEST_F(HelpViewerTest, FindSubCommandsFailQuietlyWithoutASearchOrAWindow) {
  // No help window is open yet, so even a search with a text has nowhere to look; it returns 0 and
  // raises nothing.
  EXPECT_EQ(command(ArgBlock().byte(4).text("x")), 0);
  EXPECT_EQ(pending_error.pending_code, 0);
  // A topic in a help window of a name no window has, given or not.
  EXPECT_EQ(command(ArgBlock().byte(3).text("Topic").byte(1).text("none.hlp")), 0);
  EXPECT_EQ(command(ArgBlock().byte(3).text("Topic").byte(0)), 0);
  EXPECT_EQ(pending_error.pending_code, 0);
  FileContents c({{"word"}});
  ASSERT_NE(open(write(c, "quiet")), nullptr);
  // Now there is a window but no search has been made in it, and 5 and 6 still fail without an
  // error.
  EXPECT_EQ(command(ArgBlock().byte(5)), 0);
  EXPECT_EQ(command(ArgBlock().byte(6)), 0);
  EXPECT_EQ(pending_error.pending_code, 0);
  EXPECT_EQ(command(ArgBlock().byte(4).text("word")), 1);
  // The search just above succeeded, so 7 does not fail for want of one: it is an unknown
  // sub-command, and unlike the quiet failures it raises an error.
  EXPECT_EQ(command(ArgBlock().byte(7)), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_UNKNOWN_COMMAND);
}

TEST_F(HelpViewerTest, TheMenusHelpModeShowsAKeywordsFirstReference) {
  FileContents c({{"a"}, {"b"}, {"c"}});
  // The topics are listed out of order on purpose: the first reference is the first in the list,
  // topic 2, and not the lowest topic, 0.
  c.keyword("Alpha", {2, 0});
  c.keyword("Beta", {1});
  WindowRecord *w = open(write(c, "menus"));
  ASSERT_NE(w, nullptr);
  LenString text[PSTR_MAX_LEN + 2];
  help_show_keyword(w, c_to_pstr("Beta", text));
  EXPECT_EQ(help(w)->topic, 1);
  help_show_keyword(w, c_to_pstr("Alpha", text));
  EXPECT_EQ(help(w)->topic, 2);
  EXPECT_EQ(help(w)->mode, HELP_MODE_KEYWORD);
  // No keyword has this name, so the window must stay on Alpha's topic.
  help_show_keyword(w, c_to_pstr("Gamma", text));
  EXPECT_EQ(help(w)->topic, 2);
}

TEST_F(HelpViewerTest, TheDocumentOpenerOpensAHelpFile) {
  FileContents c({{"a"}});
  ASSERT_EQ(help_open_document(help_test_pstr(write(c, "doc"))), 1);
  ASSERT_NE(help_active_window(), nullptr);
  EXPECT_EQ(help(help_active_window())->topic, 0);
}

TEST_F(HelpViewerTest, HelpCompileIsRefusedInRuntimeModeAndFailsOnAMissingSource) {
  const uint16_t saved = product_record.mode_word;
  product_record.mode_word = 1;  // a restricted mode
  const std::string out = help_test_temp_path("compiled");
  // The source does not exist either, yet the code is the one for the mode: the mode is checked
  // before the source is missed.
  EXPECT_EQ(command(ArgBlock().byte(12).text("/nonexistent/source.txt").text(out)), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_HELP_COMPILE_MODE);
  // Sets both low bits so that the mode no longer refuses, and the missing source is what fails.
  // The test asks for some error, not a particular one.
  product_record.mode_word = saved | 3;
  pending_error = PendingError{};
  EXPECT_EQ(command(ArgBlock().byte(12).text("/nonexistent/source.txt").text(out)), 0);
  EXPECT_NE(pending_error.pending_code, 0);
  // The record is global. The checks above are all EXPECT, which do not leave the test, so this
  // line is reached even when one fails.
  product_record.mode_word = saved;
}

// A header word of a help file's bytes.
int32_t header_word(const std::vector<uint8_t> &bytes, int word) {
  // Words of four bytes start at byte 12, lowest byte first: word 14 is at 12 + 56 = 68. The bytes
  // are widened to unsigned before the shifts, as a high byte shifted by 24 could overflow an int.
  const size_t at = size_t(12 + 4 * word);
  return int32_t(uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 |
                 uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 3]) << 24);
}

// Body texts and runs of any bytes are laid out, painted and searched
// without reading outside them (the sanitizers watch), or the topic is
// refused with 301 and its window closes: layout codes cut short, items
// without their tab, table rows without their cells, fonts past the list.
TEST_F(HelpViewerTest, MutatedTopicTextsLayOutPaintAndFind) {
  // The escape byte stands in a literal of its own because a hex escape takes in all hex digits
  // after it: written together, the B of "BUL" or the 2 of "2NN" would become part of the number.
  FileContents c({{"\x1B"
                   "BUL\xB7\tan item that wraps over a few words",
                   "\x1B"
                   "NUM1. a numbered item",
                   "\x1B"
                   "2NN\tleft cell\tright cell",
                   "\x1B"
                   "4EQ\ta\tb\tc\td",
                   "\x1B"
                   "COMa comment"},
                  {"plain words",
                   "\x1B"
                   "FOR\tkey\tvalue"}});
  const std::string path = write(c, "mutated");
  const std::vector<uint8_t> bytes = help_test_slurp(path);
  // The body run table (words 14 to 16) and the body texts (24 to 26).
  const int32_t ranges[2][2] = {{header_word(bytes, 14), header_word(bytes, 16)},
                                {header_word(bytes, 24), header_word(bytes, 26)}};
  // The length of a range is the divisor below, so an empty one would divide by zero.
  ASSERT_LT(ranges[1][0], ranges[1][1]);
  // A fixed seed gives the same bytes on each run, so a round that fails can be repeated by its
  // number.
  std::mt19937 random(50);
  for (int round = 0; round < 150; round++) {
    // Each round starts from the intact file, so damage does not pile up. Every third round
    // changes the run table, the others the texts, in one to five places: round 7 makes 1 + 7 % 5
    // = 3 changes to the texts.
    std::vector<uint8_t> mutated = bytes;
    const auto &range = ranges[round % 3 == 0 ? 0 : 1];
    for (int k = 0; k < 1 + round % 5; k++) {
      const int32_t at = range[0] + int32_t(random() % uint32_t(range[1] - range[0]));
      // Even rounds write any byte; odd ones choose among escape, tab, 0x7F, blank and zero, which
      // the texts use as structure, so that broken layouts come up more often than by chance.
      mutated[size_t(at)] =
          static_cast<uint8_t>(round % 2 == 0 ? random() : "\x1B\t\x7F \0"[random() % 5]);
    }
    help_test_spill(path, mutated);
    pending_error = PendingError{};
    WindowRecord *w = nullptr;
    // A refusal to open is a fair outcome for damaged bytes and leaves nothing to clean up.
    if (!help_open_window(&w, help_test_pstr(path), 0)) continue;
    // A narrow view makes the longer paragraphs wrap, and its bottom agrees with the 400 passed to
    // the drawing call.
    w->port.view_width = 300;
    w->port.view.bottom = 400;
    // A refused topic closes the window and leaves w dangling, so the list is asked whether w is
    // still there before it is used again. The continue below comes back through this check.
    for (int32_t t = 0; t < 2 && first_window_of_kind(WINDOW_KIND_HELP) == w; t++) {
      pending_error = PendingError{};
      if (!help_go_to_topic(w, t)) {
        EXPECT_EQ(pending_error.pending_code, ERR_HELP_DAMAGED) << round;
        continue;
      }
      help_draw_text(w, 0, 400);
      help_find(w, 0, "e");
      help_find(w, 1, nullptr);
    }
    // Freed here only if no refusal has closed it already. Removing it each round also keeps a
    // single help window on the list, which the comparisons with w depend on.
    if (first_window_of_kind(WINDOW_KIND_HELP) == w) {
      win_remove(w);
      help_free_window(w);
    }
  }
}

}  // namespace
