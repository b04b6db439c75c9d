/*
 * Sets TALMORANNVCDBG, starts the debug dump with nvc_debug_init and checks what the setting
 * turned into: category and option bits, the stream, messages on stderr and the dump file. The
 * setting must be in place before the start, since that is when it is read.
 */
#include "sqlclient/assoc/nvc_debug.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "sqlclient/tests/assoc_fixture.h"

namespace {

using DebugDump = AssocDir;

TEST_F(DebugDump, ReadsCategoriesOptionsAndFile) {
  struct Case {
    const char *value;
    int result, categories, options;
    const char *message;
  };
  // Category letters add their bits: C (0x02) and S (0x10) make 0x12. One wrong letter voids the
  // whole value, so "EX:file" keeps nothing of its E.
  const Case cases[] = {
      {"A", 0, 0x17, 0, ""},
      {"Elt", 0, 0x01, 0x06, ""},
      {"CS", 0, 0x12, 0, ""},
      {"X", -1, 0, 0, "Error: invalid option or category - X \n"},
      {"EX:file", -1, 0, 0, "Error: invalid option or category - X \n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    set("TALMORANNVCDBG", c.value);
    NvcDebug debug = {};
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.result, nvc_debug_init(&debug));
    EXPECT_EQ(c.message, testing::internal::GetCapturedStderr());
    EXPECT_EQ(c.categories, debug.categories);
    EXPECT_EQ(c.options, debug.options);
    EXPECT_EQ(stderr, debug.stream);
    // This also runs when the stream is stderr and must leave that open, because later rows still
    // expect their messages there.
    nvc_debug_close(&debug);
  }
}

TEST_F(DebugDump, WritesItsHeaderToANewPrivateFile) {
  std::string path = dir_ + "/dump";
  set("TALMORANNVCDBG", ("EC:" + path).c_str());
  NvcDebug debug = {};
  ASSERT_EQ(0, nvc_debug_init(&debug));
  EXPECT_EQ(0x03, debug.categories);
  nvc_debug_close(&debug);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::string dump = text.str();
  EXPECT_EQ(0u, dump.find("NVC Debug Dump  version 6.0\nDump created on: "));
  EXPECT_NE(std::string::npos, dump.find("\nTALMORANNVCDBG = EC:" + path + "\n\n"));
  struct stat st;
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);

  // An existing file, or a link, is not written through.
  testing::internal::CaptureStderr();
  // The setting is unchanged, so this second start meets the file the first one made.
  EXPECT_EQ(-1, nvc_debug_init(&debug));
  EXPECT_EQ("Error: can't open file - " + path + "\n", testing::internal::GetCapturedStderr());
  std::string link = dir_ + "/link";
  ASSERT_EQ(0, symlink((dir_ + "/target").c_str(), link.c_str()));
  set("TALMORANNVCDBG", ("E:" + link).c_str());
  testing::internal::CaptureStderr();
  EXPECT_EQ(-1, nvc_debug_init(&debug));
  testing::internal::GetCapturedStderr();
  // The link's target did not exist before; creating the dump through the link would have made it.
  EXPECT_NE(0, access((dir_ + "/target").c_str(), F_OK));
  EXPECT_EQ(0, debug.categories);
}

}  // namespace
