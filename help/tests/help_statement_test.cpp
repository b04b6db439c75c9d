// The help statement as scripts write it: opening help files, showing
// topics by name in the active help window or in one named, and finding,
// each through its words on files the writer made.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "foundation/errors.h"
#include "foundation/script_quote.h"
#include "graphics/port.h"
#include "help/help_window.h"
#include "help/tests/help_test_files.h"
#include "help/tests/help_viewer_files.h"
#include "script/run_script.h"
#include "sheet/tests/model_fixture.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"
#include "testsupport/fixed_metric_device.h"

namespace {

class HelpStatementTest : public BuiltCommandsTest {
 protected:
  void SetUp() override {
    saved_port_ = current_port;
    current_port = nullptr;
    pending_error = PendingError{};
    ASSERT_EQ(mkdir(dir_.c_str(), 0700), 0);
    // The program's own help file takes the name scripts use without one.
    FileContents c({{"first words"}, {"a needle here"}, {"a needle there"}});
    c.name("Cells", 1);
    c.name("PageSetup", 2);
    for (const std::string &path : {main_, other_}) {
      HelpWriteSource source = c.source();
      ASSERT_TRUE(help_test_write(path, &source));
    }
  }
  void TearDown() override {
    for (WindowRecord *w = first_window_of_kind(WINDOW_KIND_HELP); w != nullptr;
         w = first_window_of_kind(WINDOW_KIND_HELP)) {
      win_remove(w);
      help_free_window(w);
    }
    std::remove(main_.c_str());
    std::remove(other_.c_str());
    rmdir(dir_.c_str());
    current_port = saved_port_;
    pending_error = PendingError{};
  }
  static int run(const std::string &statement) { return run_script_text_ex(statement.c_str(), 1); }
  static std::string quote(const std::string &text) {
    char literal[PSTR_MAX_LEN + 1];
    EXPECT_EQ(script_quote_cstr(text.c_str(), literal, sizeof literal), 1);
    return literal;
  }
  static WindowRecord *named(const std::string &name) {
    for (WindowRecord *w = first_window_of_kind(WINDOW_KIND_HELP); w != nullptr;
         w = next_window_of_kind(w))
      if (w->name != nullptr &&
          std::string(reinterpret_cast<const char *>(w->name + 1), w->name[0]) == name)
        return w;
    return nullptr;
  }
  static int32_t topic(const std::string &name) {
    WindowRecord *w = named(name);
    return w != nullptr ? help_window_of(w)->topic : -2;
  }

  FixedMetricDevice device_;
  Port *saved_port_ = nullptr;
  const std::string dir_ = help_test_temp_path("statement") + ".d";
  const std::string main_ = dir_ + "/vorlapro.hlp";
  const std::string other_ = dir_ + "/other.hlp";
};

TEST_F(HelpStatementTest, EachFormRunsItsSubCommand) {
  ASSERT_EQ(run("HELP OPEN " + quote(main_)), 1) << pending_error.pending_code;
  EXPECT_EQ(topic("vorlapro.hlp"), 0);
  ASSERT_EQ(run("HELP TOPIC 2 FILE " + quote(other_)), 1) << pending_error.pending_code;
  ASSERT_EQ(help_active_window(), named("other.hlp"));
  EXPECT_EQ(topic("other.hlp"), 1);

  // A sub-command that fails without a message lets the script go on.
  struct Step {
    std::string statement;
    int32_t main_topic, other_topic;
  };
  const Step steps[] = {
      // In the active window, by name without regard to case or blanks.
      {"HELP SHOW \"page setup\"", 0, 2},
      // Without a window name, in the window of the program's own help.
      {"HELP WINDOW \"cells\"", 1, 2},
      {"HELP WINDOW \"PageSetup\" NAMED \"vorlapro.hlp\"", 2, 2},
      {"HELP WINDOW \"Cells\" NAMED \"other.hlp\"", 2, 1},
      // No window of that name: nothing changes.
      {"HELP WINDOW \"Cells\" NAMED \"none.hlp\"", 2, 1},
      // An unknown topic leaves the window as it was.
      {"HELP SHOW \"nothing of the name\"", 2, 1},
      {"HELP FIND \"NEEDLE\"", 2, 1},
      {"HELP FIND NEXT", 2, 2},
      {"HELP FIND PREVIOUS", 2, 1},
  };
  for (const Step &step : steps) {
    EXPECT_EQ(run(step.statement), 1) << step.statement;
    EXPECT_EQ(pending_error.pending_code, 0) << step.statement;
    EXPECT_EQ(topic("vorlapro.hlp"), step.main_topic) << step.statement;
    EXPECT_EQ(topic("other.hlp"), step.other_topic) << step.statement;
  }
}

TEST_F(HelpStatementTest, AFileThatIsNoHelpFileFailsWith301) {
  const std::string text = dir_ + "/text.hlp";
  help_test_spill(text, {'n', 'o', 't', ' ', 'h', 'e', 'l', 'p'});
  EXPECT_EQ(run("HELP OPEN " + quote(text)), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_HELP_DAMAGED);
  EXPECT_EQ(first_window_of_kind(WINDOW_KIND_HELP), nullptr);
  std::remove(text.c_str());
}

}  // namespace
