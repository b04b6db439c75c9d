// The command line: option words in any case, their arguments going into
// commands as script literals only, document names through the open
// command, and a failing command stopping the rest.
#include "shell/option_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formula/cmdfile.h"
#include "formula/tests/deps_fixture.h"
#include "foundation/errors.h"
#include "shell/app_words.h"
#include "shell/message_box.h"
#include "shell/message_box_motif.h"

namespace {

// One message box as the code under test asked for it, kept instead of being shown.
struct Shown {
  std::string text, title;
  int set;
};
std::vector<Shown> boxes;

// Takes the place of the native box. A null title is kept as "(default)", so it can be told from a
// title given as an empty text. Returning 1 at once lets the command go on without a user.
int record_box(const char *text, const char *title, int set) {
  boxes.push_back({text, title != nullptr ? title : "(default)", set});
  return 1;
}

// Runs whole command lines with message boxes recorded. `boxes`, box_ops and quit_requested are
// globals, so SetUp resets them for each case and TearDown puts back those that other tests could
// notice.
class CommandLineTest : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    boxes.clear();
    // Starts from the full native table, so only the message box is replaced.
    box_ops = native_box_ops;
    box_ops.message_box = record_box;
    quit_requested = 0;
  }
  void TearDown() override {
    box_ops = native_box_ops;
    quit_requested = 0;
    DepsTest::TearDown();
  }
  // Runs the arguments after a program name.
  static void run(std::vector<const char *> arguments) {
    std::vector<char *> argv{const_cast<char *>("vorla")};
    for (const char *a : arguments) argv.push_back(const_cast<char *>(a));
    uint32_t flags = 0;
    // The result is 1 even when a command fails; such failures show in shown_ and in the boxes
    // that are missing.
    EXPECT_EQ(run_command_line(static_cast<int>(argv.size()), argv.data(), &flags), 1);
  }
};

TEST_F(CommandLineTest, OptionWordsMatchInAnyCaseAndSetTheirFlags) {
  // `count` is how many arguments the word takes, with one %s in the command for each. Words that
  // only set a flag leave the command empty.
  const struct {
    const char *word;
    int count;
    uint32_t flags;
    const char *command;
  } cases[] = {
      {"-message", 1, 0, "MESSAGE %s"},
      {"-MESSAGE", 1, 0, "MESSAGE %s"},
      {"-Batch", 0, OPTION_FLAG_BATCH, ""},
      {"-NOSPLASH", 0, OPTION_FLAG_NO_SPLASH, ""},
      {"-sync", 0, OPTION_FLAG_SYNC, ""},
      {"-Synchronous", 0, OPTION_FLAG_SYNC, ""},
      {"-alert", 2, 0, "ALERT INFORMATION %s TITLE %s"},
  };
  for (const auto &c : cases) {
    char command[256];
    // Starts at -1, so a count of 0 must have been written by the call.
    int count = -1;
    uint32_t flags = 0;
    ASSERT_NE(parse_option_word(c.word, command, &count, &flags), nullptr) << c.word;
    EXPECT_EQ(count, c.count) << c.word;
    EXPECT_EQ(flags, c.flags) << c.word;
    EXPECT_STREQ(command, c.command) << c.word;
  }
  char command[256];
  int count = 0;
  uint32_t flags = 0;
  // The whole word must match: neither a longer word, nor one without its dash, nor a dash alone
  // is taken.
  EXPECT_EQ(parse_option_word("-messages", command, &count, &flags), nullptr);
  EXPECT_EQ(parse_option_word("message", command, &count, &flags), nullptr);
  EXPECT_EQ(parse_option_word("-", command, &count, &flags), nullptr);
}

TEST_F(CommandLineTest, ArgumentsGoInAsLiteralsNeverAsStatements) {
  // Pasted in unquoted, the first text would end at its quote and run QUIT. The second shows that
  // an argument's own %s and %d are not expanded when the command is built.
  run({"-message", "He said \"hi\"; QUIT; MESSAGE \"x", "-MESSAGE", "100%s %d"});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "He said \"hi\"; QUIT; MESSAGE \"x");
  EXPECT_EQ(boxes[1].text, "100%s %d");
  EXPECT_EQ(quit_requested, 0);
  EXPECT_EQ(pending_error.pending_code, 0);
}

TEST_F(CommandLineTest, AnOptionWithoutItsArgumentsGetsEmptyTexts) {
  run({"-alert", "Text"});
  run({"-alert"});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Text");
  // Empty and not "(default)": the title was passed as an empty text, not left out.
  EXPECT_EQ(boxes[0].title, "");
  EXPECT_EQ(boxes[1].text, "");
  EXPECT_EQ(boxes[1].title, "");
}

TEST_F(CommandLineTest, AFailingCommandShowsItsErrorAndStopsTheRest) {
  // A document name with quotes is one name: the open fails for that name
  // (its error shown once), the QUIT inside it never runs and nothing
  // after it runs.
  run({"", "no\";QUIT;\"file", "-message", "after"});
  EXPECT_EQ(quit_requested, 0);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(std::count(shown_.begin(), shown_.end(), '|'), 1) << shown_;
  // Emptied so that the check after the second run sees only that run's error.
  shown_.clear();
  run({"-execute", "NOSUCHSTATEMENT", "-message", "after"});
  EXPECT_FALSE(shown_.empty());
  EXPECT_TRUE(boxes.empty());
}

// The result is 0 when everything is understood, otherwise the place in argv of the first word
// that is not, with the program name at 0: "-bogus" after "-nosplash" gives 2. An option short of
// arguments is reported at its own place, and flags set before the failure are kept.
TEST_F(CommandLineTest, ParsingFindsTheFirstArgumentNotUnderstood) {
  const struct {
    std::vector<const char *> arguments;
    int result;
    uint32_t flags;
  } cases[] = {
      {{"book.wks", "-BATCH", "-message", "hi"}, 0, OPTION_FLAG_BATCH},
      {{"-nosplash", "-bogus", "x"}, 2, OPTION_FLAG_NO_SPLASH},
      {{"-message"}, 1, 0},            // its argument runs past the end
      {{"-alert", "text"}, 1, 0},      // two are needed
      {{"-message", "-bogus"}, 0, 0},  // an argument, not an option
  };
  LenString path[256];
  for (const auto &c : cases) {
    std::vector<char *> argv{const_cast<char *>("vorla")};
    for (const char *a : c.arguments) argv.push_back(const_cast<char *>(a));
    uint32_t flags = 0;
    // Unloaded first, so that each parse has to read the command file named in the call.
    cmdfile_unload();
    const int result = parse_command_line(to_pstr(VORLA_BUILD_DATA_DIR "/cmds.dat", path),
                                          static_cast<int>(argv.size()), argv.data(), &flags);
    EXPECT_EQ(result, c.result) << c.arguments[0];
    EXPECT_EQ(flags, c.flags) << c.arguments[0];
  }
  uint32_t flags = 0;
  char *argv[] = {const_cast<char *>("vorla")};
  cmdfile_unload();
  // Without its command file the parse gives -1, even with no arguments to look at.
  EXPECT_EQ(parse_command_line(to_pstr("/no/such/cmds.dat", path), 1, argv, &flags), -1);
  // Loads the commands again, since this case leaves them unloaded and later cases need them.
  ASSERT_EQ(load_built_commands(), 1);
}

}  // namespace
