// Old script text brought up to date: the old real-time functions renamed
// into the module "rt" where names stand apart, the timed-execution and
// server statements turned into comments, and the script compiled again
// from its new source only when something changed.
#include "script/script_upgrade.h"

#include <gtest/gtest.h>

#include <string>

#include "script/script_use.h"
#include "script/tests/script_fixture.h"

namespace {

// Keeps every script a test makes and releases them at the end, so tests can build scripts in a
// loop without freeing them.
class ScriptUpgradeTest : public ScriptTest {
 protected:
  void TearDown() override {
    // The scripts go before the base class tears down what they may still rely on. Release clears
    // only the loop's copy of each pointer, so scripts_ must not be used afterwards.
    for (ScriptObject *s : scripts_) script_release(&s);
    ScriptTest::TearDown();
  }
  ScriptObject *script(const std::string &source, int version = SCRIPT_VERSION_OLD) {
    // The version also picks the layout of the sample code, so the two always agree.
    ScriptObject *s =
        new_test_script(sample_code(version <= SCRIPT_VERSION_OLD), version, "", source);
    scripts_.push_back(s);
    return s;
  }
  std::vector<ScriptObject *> scripts_;
};

TEST_F(ScriptUpgradeTest, OldTextsAreRewritten) {
  struct Case {
    const char *name;
    const char *source;
    const char *upgraded;
    int count;
  };
  // The count goes by kind of replacement and not by place: the third row changes getqid twice and
  // ddeput once, and counts 2.
  const Case cases[] = {
      {"a real-time function in any case", "x = DDEGet3(1)", "x = rt:DDeget3(1)", 1},
      {"names ending a longer name or followed by _ stay",
       "x = myddeget(1) + ddeget_old(2) + DdeGet(3)",
       "x = myddeget(1) + ddeget_old(2) + rt:DDeget(3)", 1},
      {"at the start, at the end, and inside quotes", "getqid\r\"call ddeput now\", getqid",
       "rt:GetQid\r\"call rt:DDeput now\", rt:GetQid", 2},
      {"next to a quote a name does not stand apart", "\"ddeput\"", "\"ddeput\"", 0},
      {"two rows count twice", "rtstats(1)\rmakeevent(2)", "rt:RtStats(1)\rPOSTEVENTNOW(2)", 2},
      {"an old timed statement becomes a comment",
       "EXECUTE EVERY 10 SECONDS COMMAND \"beep\"\rPUT 1 INTO A1",
       "{== execute every 10 SECONDS COMMAND \"beep\"==}\r\rPUT 1 INTO A1", 2},
      {"joined arguments and comments belong to the clause",
       "execute after 5 command \"a\" & {c} b.c & \"d\"\"e\" \rx",
       "{== execute after 5 command \"a\" & {c} b.c & \"d\"\"e\" ==}\r\rx", 2},
      {"a server line ends with the closing mark", "get server \"q\"\rx = 1\rremove server",
       "get server \"q\"==}\r\rx = 1\rremove server==}\r", 1},
      {"nothing old", "x = 1\rPUT x INTO A1", "x = 1\rPUT x INTO A1", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ScriptObject *s = script(c.source);
    EXPECT_EQ(upgrade_script_text(s), c.count);
    EXPECT_EQ(std::string(s->source), c.upgraded);
    // The stored length includes the closing zero: the first row's result has 17 characters, so
    // its length is 18.
    EXPECT_EQ(s->source_length, static_cast<int32_t>(std::strlen(c.upgraded) + 1));
  }
}

TEST_F(ScriptUpgradeTest, AChangedScriptIsCompiledAgainFromItsSource) {
  ScriptObject *s = script("DECLARE x\rx = ddeget4(1, 2, 3)");
  const uint8_t *old_code = s->code;
  const int32_t old_length = s->code_length;
  ASSERT_EQ(upgrade_script_text(s), 1);
  EXPECT_EQ(std::string(s->source), "DECLARE x\rx = rt:DDeget4(1, 2, 3)");
  // The new code may land at the address just freed, so a different length is accepted as proof
  // too. old_code is only compared, never read through.
  EXPECT_TRUE(s->code != old_code || s->code_length != old_length);
  EXPECT_EQ(s->header_flags & SCRIPT_HDR_OLD_CODE, 0);
  EXPECT_EQ(s->version, SCRIPT_VERSION_CURRENT);
  // Nothing old: neither changed nor compiled.
  ScriptObject *plain = script("DECLARE x\rx = 1");
  // An unchanged code pointer and version show that being old is not enough to have a script
  // compiled again; something in its text must have been replaced.
  const uint8_t *kept = plain->code;
  EXPECT_EQ(upgrade_script_text(plain), 0);
  EXPECT_EQ(plain->code, kept);
  EXPECT_EQ(plain->version, SCRIPT_VERSION_OLD);
}

TEST_F(ScriptUpgradeTest, MissingScriptsAndSourcesChangeNothing) {
  // A null script is accepted and counts as nothing changed.
  EXPECT_EQ(upgrade_script_text(nullptr), 0);
  ScriptObject *s = script("");
  EXPECT_EQ(upgrade_script_text(s), 0);
}

}  // namespace
