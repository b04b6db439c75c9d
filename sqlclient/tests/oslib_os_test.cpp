/*
 * Runs the path, file, temp-name, host-name, process-record and string-vector helpers and checks
 * their results. Text that a helper allocated goes through one function that copies it and frees
 * it, so the cases compare plain strings. Where a call is meant to fail, cli_errno is read
 * straight afterwards, before another helper can change it. The temp-name case works in a
 * directory of its own and removes what it made there.
 */
#include "sqlclient/assoc/oslib_os.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/memory.h"
#include "sqlclient/assoc/oslib_process.h"
#include "sqlclient/assoc/oslib_vector.h"
#include "sqlclient/tests/value_locale_ready.h"

namespace {

// Takes a text the helpers allocated; "(null)" for none.
std::string take(char *text) {
  // The copy has to come first, because the next line releases the buffer.
  std::string s = text != nullptr ? text : "(null)";
  mem_free_and_null(&text);
  return s;
}

TEST(CliOs, JoinsAndSplitsPaths) {
  EXPECT_EQ("/usr/talmoran/etc/talmoran.rc",
            take(cli_path_join("/usr/talmoran", "etc/talmoran.rc", nullptr)));
  // Without a directory no slash is put in front, and the third part is appended as it stands, dot
  // included.
  EXPECT_EQ("name.iem", take(cli_path_join(nullptr, "name", ".iem")));
  EXPECT_EQ("(null)", take(cli_path_join(nullptr, nullptr, nullptr)));
  EXPECT_EQ(CLI_ENOTHING, cli_errno);
  EXPECT_EQ("a:b", take(cli_path_join_colon("a", "b")));
  EXPECT_EQ("(null)", take(cli_path_join_colon("a", "")));
  EXPECT_EQ(CLI_EEMPTY, cli_errno);
  EXPECT_EQ("(null)", take(cli_path_join_colon(nullptr, "b")));
  EXPECT_EQ(CLI_ENULL, cli_errno);

  const char *list = "/a::/b";
  // The call moves list past the entry it returns. The empty entry between the two colons comes
  // back as an empty string, which differs from the null at the end of the list.
  EXPECT_EQ("/a", take(cli_path_list_next(&list)));
  EXPECT_EQ("", take(cli_path_list_next(&list)));
  EXPECT_EQ("/b", take(cli_path_list_next(&list)));
  EXPECT_EQ("(null)", take(cli_path_list_next(&list)));
  EXPECT_EQ(CLI_EEMPTY, cli_errno);

  EXPECT_EQ("file", take(cli_file_base("/x/y/file.iem", ".iem")));
  // The suffix comes off only at the very end of the name, so .iem in the middle stays.
  EXPECT_EQ("file.iem.x", take(cli_file_base("/x/file.iem.x", ".iem")));
  EXPECT_EQ("(null)", take(cli_file_base("/x/", nullptr)));
  EXPECT_EQ(CLI_ENOTFOUND, cli_errno);
  EXPECT_EQ("/x/y", take(cli_file_dir("/x/y/file")));
  EXPECT_EQ("/", take(cli_file_dir("/file")));
  EXPECT_EQ("(null)", take(cli_file_dir("file")));
  EXPECT_EQ(CLI_ENOTFOUND, cli_errno);
}

TEST(CliOs, UnlinkAndRenameCheckTheirArguments) {
  EXPECT_EQ(-1, cli_unlink(nullptr));
  EXPECT_EQ(CLI_ENULL, cli_errno);
  EXPECT_EQ(-1, cli_rename("a", ""));
  EXPECT_EQ(CLI_EEMPTY, cli_errno);
  EXPECT_EQ(-1, cli_unlink("/nonexistent/dir/file"));
  EXPECT_EQ(ENOENT, cli_errno);
}

TEST(CliOs, TempNamesCountThroughTheSequence) {
  char dir[] = "/tmp/clitempXXXXXX";
  ASSERT_NE(nullptr, mkdtemp(dir));
  char pid[8];
  // The remainder keeps the number to the five places of XXXXX: process 1234567 gives 34567, and
  // process 42 gives 00042.
  std::snprintf(pid, sizeof pid, "%05d", static_cast<int>(getpid() % 100000));
  std::string base = std::string(dir) + "/t";
  std::string first = base + "NNNXXXXX";
  ASSERT_NE(nullptr, cli_temp_name(first.data()));
  // Wherever the sequence stands, a free name takes one step.
  std::string letters = first.substr(base.size(), 3);
  EXPECT_EQ(pid, first.substr(base.size() + 3));
  // Occupy the next name: the following call skips it.
  auto step = [](std::string s) {
    // Counts in base 26 with the last letter fastest: aaz becomes aba, and zzz wraps round to aaa.
    for (int i = 2; i >= 0; i--) {
      if (s[i] != 'z') {
        s[i]++;
        return s;
      }
      s[i] = 'a';
    }
    return s;
  };
  std::string taken = base + step(letters) + pid;
  std::FILE *f = std::fopen(taken.c_str(), "w");
  ASSERT_NE(nullptr, f);
  std::fclose(f);
  std::string second = base + "NNNXXXXX";
  cli_temp_name(second.data());
  EXPECT_EQ(base + step(step(letters)) + pid, second);
  // A whole round later, past zzz and aaa again, the sequence is back
  // where it started.
  std::string name;
  // If the first call gave position L, the second skipped L+1 and gave L+2. Another 17576 - 2 =
  // 17574 calls end at L+17576, which is L again, and they stop before the occupied name comes
  // round.
  for (int i = 0; i < 26 * 26 * 26 - 2; i++) {
    name = base + "NNNXXXXX";
    cli_temp_name(name.data());
  }
  EXPECT_EQ(base + letters + pid, name);
  // The file goes first, since rmdir removes only an empty directory.
  unlink(taken.c_str());
  rmdir(dir);

  EXPECT_EQ(nullptr, cli_temp_name(nullptr));
  EXPECT_EQ(CLI_ENULL, cli_errno);
  char plain[] = "nomarker";
  EXPECT_EQ(nullptr, cli_temp_name(plain));
  EXPECT_EQ(CLI_ENOTHING, cli_errno);
}

TEST(CliOs, HostNameIsAlwaysTerminated) {
  // One byte has room for the terminator alone, so the x must go whatever the host is called.
  char one[1] = {'x'};
  cli_host_name(one, 1);
  EXPECT_EQ('\0', one[0]);
  char buf[3];
  EXPECT_EQ(-1, cli_host_name(buf, 0));
  char full[256];
  EXPECT_EQ(0, cli_host_name(full, sizeof full));
  EXPECT_GT(std::strlen(full), 0u);
}

TEST(CliProcessRecord, StartsWithItsWordsAndGrowsTheWorkBuffer) {
  ready_value_locale();
  CliProcess *record = cli_session_globals();
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(record, cli_session_globals());
  EXPECT_EQ(-1, record->trace[1]);
  EXPECT_EQ(-1, record->second_word);
  EXPECT_EQ(0, cli_session_flag());
  cli_process_set_word(7);
  EXPECT_EQ(7, cli_process_get_word());
  char *small = cli_work_buffer(10);
  ASSERT_NE(nullptr, small);
  // The size goes up in steps: 10 bytes give 128, 100 still fit in the same buffer, and 300 give
  // 384, three times 128.
  EXPECT_EQ(128, record->work_size);
  EXPECT_EQ(small, cli_work_buffer(100));
  ASSERT_NE(nullptr, cli_work_buffer(300));
  EXPECT_EQ(384, record->work_size);
}

TEST(CliVector, AddsCopiesAndFindsThem) {
  StringVec *v = vector_new();
  ASSERT_NE(nullptr, v);
  // The one buffer is overwritten for each entry, so finding n33 after the loop works only if the
  // vector keeps copies.
  char name[8];
  for (int i = 0; i < 40; i++) {
    std::snprintf(name, sizeof name, "n%d", i);
    EXPECT_EQ(i, vector_add(v, name));
  }
  EXPECT_EQ(48, v->capacity);
  EXPECT_EQ(33, vector_find(v, "n33"));
  EXPECT_EQ(-1, vector_find(v, "n40"));
  vector_free(&v);
  EXPECT_EQ(nullptr, v);
}

}  // namespace
