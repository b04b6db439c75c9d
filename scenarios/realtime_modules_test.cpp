// Start-up with the real-time modules the product's message file
// requires: a required module that does not load stops the program with
// status 1; told to go on past modules that fail, loading goes on and the
// check after it stops the program, naming the module.
#include <cstdlib>

#include "scenarios/scenario.h"

namespace {

std::string quoted(const std::string &text) { return "'" + text + "'"; }

TEST_F(Scenario, AMissingRequiredModuleStopsStartUpNamingIt) {
  // The product's data, its messages (kept in two files) requiring rtB.
  const std::string data = path("data");
  const std::string messages = path("messages.txt");
  const std::string source = VORLA_SOURCE_DATA_DIR;
  const std::string command =
      "cp -r " + quoted(VORLA_BUILD_DATA_DIR) + " " + quoted(data) +
      " && sed 's/^\\(652 MSG_RT_REQUIRED_MODULES core\\) 0$/\\1 rtB 0/' " +
      quoted(source + "/messages.txt") + " > " + quoted(messages) + " && grep -q ' rtB 0$' " +
      quoted(messages) + " && " + quoted(VORLA_MKMSGS) + " " + quoted(messages) + " " +
      quoted(source + "/charset.txt") + " " + quoted(data + "/msgs.dat") + " " +
      quoted(data + "/coremsgs.dat") + " >/dev/null && " + quoted(VORLA_MKCMDS) + " " +
      quoted(source + "/opcodes.txt") + " " + quoted(source + "/statements.txt") + " " +
      quoted(messages) + " " + quoted(data + "/cmds.dat") + " >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const bool go_on : {false, true}) {
    ProgramEnv vars = {{"HOME", dir_},
                       {"VORLA3", data},
                       {"DISPLAY", DisplayString(display_)},
                       {"ASAN_OPTIONS", "detect_leaks=0"}};
    if (go_on) vars["VLNOPLUGFAIL"] = "1";
    const ProgramChild child = program_run({"-batch", "-quit"}, vars, dir_);
    EXPECT_EQ(child.status, 1) << go_on << ": " << child.err;
    if (go_on) {
      EXPECT_NE(child.err.find("module rtB is not"), std::string::npos) << child.err;
    }
  }
}

}  // namespace
