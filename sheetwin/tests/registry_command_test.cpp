// The sound statement: sounds registered under keys found without regard
// to case, the shell's sound services called with what each form gives,
// and the errors with their texts.
#include "script/registry_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"
#include "script/name_registry.h"
#include "script/run_script.h"
#include "sheet/registry_hooks.h"
#include "sheetwin/tests/sheet_command_fixture.h"

namespace {

// What the sound services were asked, one line a call.
std::vector<std::string> calls;
// What record_make answers. A test sets it to 0 to act as a service that cannot make the sound,
// and SetUp puts it back to 1.
int make_result = 1;
// The object last handed to the play hook, kept as a pointer so that a test can check that it is
// the registry's own object and not just an equal one.
RegistryNode *played_object = nullptr;

// A null text leaves out the trailing space as well, so the line shows whether a text was passed:
// "play chime 120" without one, "play chime 7 loud" with one.
int record_play(const LenString *name, int code, const LenString *text) {
  calls.push_back("play " + from_pstr(name) + " " + std::to_string(code) +
                  (text != nullptr ? " " + from_pstr(text) : ""));
  return 1;
}
int record_make(RegistryNode *, const LenString *name) {
  calls.push_back("make " + from_pstr(name));
  return make_result;
}
int record_play_object(RegistryNode *object) {
  played_object = object;
  calls.push_back("play object");
  return 1;
}
int record_set(int number) {
  calls.push_back("set " + std::to_string(number));
  return 1;
}

class RegistryCommandTest : public SheetCommandTest {
 protected:
  // The hooks and the recorders are globals shared by the tests, so each test starts from an empty
  // record and a service that succeeds.
  void SetUp() override {
    SheetCommandTest::SetUp();
    saved_hooks_ = registry_service_hooks;
    // The initialisers go by position, so their order must follow the members of
    // RegistryServiceHooks: play, make, play object, set.
    registry_service_hooks = {record_play, record_make, record_play_object, record_set};
    calls.clear();
    make_result = 1;
    played_object = nullptr;
  }
  // Registered names outlive a test, so each key is removed until the registry finds no more of
  // it. A test that registers another key must add it to this list. The keys go while the
  // recording hooks are still in place.
  void TearDown() override {
    for (const char *key : {"Bell", "Gong"})
      while (name_registry_remove(pstr_temp(key))) {
      }
    registry_service_hooks = saved_hooks_;
    SheetCommandTest::TearDown();
  }
  // Runs the statement; the error it posted and the error's text.
  std::pair<int, std::string> run(const std::string &statement) {
    // Cleared first, so that the code and text returned belong to this statement and not to one
    // run before it.
    pending_error = PendingError{};
    run_script_text(statement.c_str());
    return {pending_error.pending_code, from_pstr(pending_error.text)};
  }
  static std::string second_name(const char *key) {
    RegistryEntry *entry = name_registry_find(pstr_temp(key));
    return entry != nullptr ? from_pstr(registry_entry_second(entry)) : "(none)";
  }

 private:
  RegistryServiceHooks saved_hooks_{};
};

TEST_F(RegistryCommandTest, KeysRegisterOnceAndAreFoundWhateverTheirCase) {
  EXPECT_EQ(run("SOUND LOAD \"bell.au\" AS \"Bell\"").first, 0);
  EXPECT_EQ(second_name("BELL"), "bell.au");
  EXPECT_EQ(run("SOUND LOAD \"other.au\" AS \"bELL\""),
            std::make_pair(int(ERR_ALREADY_REGISTERED),
                           std::string("other.au: the name is registered already")));
  EXPECT_EQ(second_name("bell"), "bell.au");
  // A failed second load must leave one entry, with the spelling of the first registration:
  // "Bell", not "bELL". The array of names belongs to the caller, who frees it.
  int32_t count = 0;
  const LenString **names = name_registry_names(&count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(from_pstr(names[0]), "Bell");
  mem_free_and_null(&names);
  EXPECT_EQ(run("SOUND RING \"BELL\"").first, 0);
  EXPECT_EQ(played_object, registry_entry_object(name_registry_find(pstr_temp("Bell"))));
  EXPECT_EQ(run("SOUND REMOVE \"bell\"").first, 0);
  EXPECT_EQ(second_name("Bell"), "(none)");
  // The text quotes the key as the statement wrote it, here "bell", although it was registered as
  // "Bell".
  const auto missing =
      std::make_pair(int(ERR_NOT_REGISTERED), std::string("The sound bell is not registered"));
  EXPECT_EQ(run("SOUND REMOVE \"bell\""), missing);
  EXPECT_EQ(run("SOUND RING \"bell\""), missing);
  // The refused load and the failed RING add no line: the duplicate key is found before the make
  // service is called.
  EXPECT_EQ(calls, (std::vector<std::string>{"make bell.au", "play object"}));
}

TEST_F(RegistryCommandTest, AServiceThatCannotMakeTheSoundRegistersNothing) {
  make_result = 0;
  EXPECT_EQ(run("SOUND LOAD \"gong.au\" AS \"Gong\""),
            std::make_pair(int(ERR_REGISTRY_FAILED), std::string("gong.au cannot be registered")));
  EXPECT_EQ(second_name("Gong"), "(none)");
}

TEST_F(RegistryCommandTest, PlaySendAndVolumeReachTheServicesWithTheirArguments) {
  EXPECT_EQ(run("SOUND PLAY \"chime\"").first, 0);
  EXPECT_EQ(run("SOUND SEND \"chime\" CODE 7 TEXT \"loud\"").first, 0);
  EXPECT_EQ(run("SOUND VOLUME 3").first, 0);
  // PLAY has no CODE part, and its call arrives with code 120 and no text. SEND passes on its own
  // code and text.
  EXPECT_EQ(calls, (std::vector<std::string>{"play chime 120", "play chime 7 loud", "set 3"}));
  // A command byte that no form of the statement uses, handed over directly because script text
  // could not produce it. The call returns 0 and posts the error.
  const uint8_t unknown[] = {9};
  EXPECT_EQ(registry_command(unknown), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_UNKNOWN_COMMAND);
}

}  // namespace
