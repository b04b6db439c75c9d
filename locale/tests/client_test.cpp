// The client's code-set wrappers, file-name wrappers and locale names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "locale/client_convert.h"
#include "locale/client_fs.h"
#include "locale/client_hooks.h"
#include "locale/client_names.h"
#include "locale/codeset_names.h"
#include "locale/conversion.h"
#include "locale/frame.h"
#include "locale/os_services.h"
#include "locale/tests/cvo_fixture.h"

namespace {

// Set by the hook and cleared in SetUp, not between calls. A check for 0 must therefore come
// before the test's first failing call.
int last_client_error = 0;
CodesetConversion *fs_cv = nullptr;

int record_error(int code) {
  last_client_error = code;
  return code;
}
// The file wrappers get their conversion through this hook, so a test can switch it in mid-run by
// assigning fs_cv. Null means that names pass unconverted.
CodesetConversion *current_fs_conversion() { return fs_cv; }

class ClientTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = cvo_temp_dir();
    LocaleClientHooks hooks = {record_error, current_fs_conversion};
    gl_install_client_hooks(&hooks);
    last_client_error = 0;
    int32_t err = 0;
    gl_registry_reset();
    // The file does not exist, which selects the built-in code-set table. The locale names used in
    // open() are then looked up there.
    gl_read_registry(&err, (dir_ + "/none").c_str());
  }
  void TearDown() override {
    gl_install_client_hooks(nullptr);
    // Dropped before cv_ is closed, since both may point to the same conversion. In tests that
    // never call open(), cv_ is still null when it is closed.
    fs_cv = nullptr;
    gl_8bit_fsys_flag = 0;
    gl_close_conversion(cv_);
    gl_registry_reset();
    std::filesystem::remove_all(dir_);
  }
  // Latin-1 to 437 (single-byte pair), or a doubling pair when `wide`.
  void open(bool wide = false) {
    CvoFields fields;
    std::vector<CvoMapping> m = cvo_latin1_to_437();
    if (wide) {
      fields.target_max = 2;
      fields.factor = 2;
      for (CvoMapping &c : m) {
        // The NUL keeps its one-byte target, so terminators do not double. Every other mapped byte
        // is repeated: "ab" becomes "aabb", and with its NUL takes 5 bytes.
        if (c.entry && c.source[0]) {
          c.entry = cvo_mapped(2);
          c.target += c.target;
        }
      }
    }
    // The file name is the source and then the target in hex: 0333 is 819 and 01b5 is 437.
    // gl_open_conversion takes them the other way round, target first.
    cvo_write_file(dir_ + "/033301b5.cvo", cvo_text(fields, m));
    ASSERT_EQ(gl_open_conversion(&cv_, "en_US.cp437", "en_US.819", nullptr, dir_.c_str()), 1);
  }

  std::string dir_;
  CodesetConversion *cv_ = nullptr;
};

TEST_F(ClientTest, CopiesWithoutConversion) {
  char out[8];
  int small = 7;
  // Without a conversion, success is 0 and not a byte count. A null length means the text runs up
  // to its NUL.
  EXPECT_EQ(gl_convert_buffer(nullptr, "abc", nullptr, out, 8, &small), 0);
  EXPECT_STREQ(out, "abc");
  EXPECT_EQ(small, 0);
  // The NUL is counted when no length is given, 3 + 1 = 4. A given length comes back as it is.
  EXPECT_EQ(gl_convert_length(nullptr, "abc", nullptr), 4);
  int length = 2;
  EXPECT_EQ(gl_convert_length(nullptr, "abc", &length), 2);
  char *block = nullptr;
  EXPECT_EQ(gl_convert_alloc(nullptr, "abc", nullptr, &block), 0);
  EXPECT_STREQ(block, "abc");
  gl_free(block);
  ConvertBuffer grow = {0, nullptr};
  EXPECT_EQ(gl_convert_into(nullptr, "abcdef", nullptr, &grow), 0);
  EXPECT_EQ(grow.capacity, 7);
  EXPECT_STREQ(grow.block, "abcdef");
  gl_free(grow.block);
  char buffer[8] = "abc";
  EXPECT_EQ(gl_convert_into_buffer(nullptr, buffer, nullptr, 8, &small), 0);
  EXPECT_STREQ(buffer, "abc");
}

size_t last_allocation = 0;
void *recording_malloc(size_t size) {
  last_allocation = size;
  return malloc(size);
}

TEST_F(ClientTest, BlocksAreSizedByTheFactor) {
  int32_t err = 0;
  ASSERT_EQ(
      gl_set_os_service(&err, GL_SVC_SYS_MALLOC, reinterpret_cast<GlServiceFn>(recording_malloc)),
      0);
  char *block = nullptr;
  EXPECT_EQ(gl_convert_alloc(nullptr, "abcdef", nullptr, &block), 0);
  // Seven bytes, the NUL included, times 1.0, plus 4 gives 11. With the doubling pair below, a
  // given length of 3 adds no NUL: 3 * 2 + 4 = 10.
  EXPECT_EQ(last_allocation, 6u + 1 + 4);  // factor 1.0 without a conversion
  gl_free(block);
  open(true);
  int length = 3;
  EXPECT_EQ(gl_convert_alloc(cv_, "abc", &length, &block), 6);
  EXPECT_EQ(last_allocation, 6u + 4);
  gl_free(block);
  // TearDown does not touch the allocation service, so the test has to take its recorder out
  // itself.
  gl_set_os_service(&err, GL_SVC_SYS_MALLOC, nullptr);
}

TEST_F(ClientTest, CopyWithoutConversionIsCutToTheOutput) {
  // The filler shows how far a call wrote. With size 3 the fourth byte must stay '#', which also
  // shows that a cut copy gets no NUL.
  char out[4] = {'#', '#', '#', '#'};
  int small = 0;
  EXPECT_EQ(gl_convert_buffer(nullptr, "abcdef", nullptr, out, 3, &small), 0);
  EXPECT_EQ(small, 1);
  EXPECT_EQ(std::string(out, 4), "abc#");
  int length = 5;
  EXPECT_EQ(gl_convert_buffer(nullptr, "abcdef", &length, out, 4, &small), 0);
  EXPECT_EQ(small, 1);
  EXPECT_EQ(std::string(out, 4), "abcd");
  // A text that just fits, its NUL or its given length included, is whole.
  struct Case {
    int length;  // 0: up to the NUL
    int size, small;
    std::string copied;
  } cases[] = {
      {0, 4, 0, std::string("abc\0", 4)},
      {0, 3, 1, "abc"},
      {4, 4, 0, "abcd"},
      {4, 3, 1, "abc"},
  };
  // "abc" needs 3 + 1 bytes, so size 4 holds it whole, while size 3 loses just the NUL and still
  // sets small. With a given length of 4 no NUL is counted, and "abcd" fits size 4 exactly.
  for (const Case &c : cases) {
    char fit[4] = {'#', '#', '#', '#'};
    // Neither valid answer, so the call has to write the flag in both cases.
    small = -1;
    const int *given = c.length > 0 ? &c.length : nullptr;
    EXPECT_EQ(
        gl_convert_buffer(nullptr, c.length > 0 ? "abcdef" : "abc", given, fit, c.size, &small), 0);
    EXPECT_EQ(small, c.small) << c.length << " " << c.size;
    EXPECT_EQ(std::string(fit, c.copied.size()), c.copied) << c.length << " " << c.size;
  }
}

TEST_F(ClientTest, BadArguments) {
  char out[4];
  int small = 0;
  int zero = 0;
  ConvertBuffer grow = {0, nullptr};
  char *block = nullptr;
  // Covers a null text, an output size of 0 and a length of 0. A length of 0 is an error and not
  // an empty text; to convert up to the NUL, pass a null pointer instead.
  const int results[] = {
      gl_convert_buffer(nullptr, nullptr, nullptr, out, 4, &small),
      gl_convert_buffer(nullptr, "a", nullptr, out, 0, &small),
      gl_convert_buffer(nullptr, "a", &zero, out, 4, &small),
      gl_convert_into_buffer(nullptr, out, &zero, 4, &small),
      gl_convert_alloc(nullptr, nullptr, nullptr, &block),
      gl_convert_into(nullptr, "a", &zero, &grow),
  };
  for (int r : results) EXPECT_EQ(r, -1);
  EXPECT_EQ(last_client_error, GL_CLIENT_BAD_ARG);
}

TEST_F(ClientTest, ConvertsIntoBuffers) {
  open();
  char out[16];
  int small = 0;
  // Four characters and the NUL make 5. E9 becomes 82, its place in code page 437.
  EXPECT_EQ(gl_convert_buffer(cv_, "Caf\xE9", nullptr, out, 16, &small), 5);
  EXPECT_STREQ(out, "Caf\x82");
  // A full output is not a failure: the call returns the 3 bytes written and sets small, and the
  // error hook is not called. FF, which has no mapping, does fail.
  EXPECT_EQ(gl_convert_buffer(cv_, "Hello", nullptr, out, 3, &small), 3);
  EXPECT_EQ(small, 1);
  EXPECT_EQ(last_client_error, 0);
  EXPECT_EQ(gl_convert_buffer(cv_, "a\xFF", nullptr, out, 16, &small), -1);
  EXPECT_EQ(last_client_error, GL_CLIENT_BAD_CHAR);
  EXPECT_EQ(gl_convert_length(cv_, "abc", nullptr), 4);
  EXPECT_EQ(gl_convert_length(cv_, "a\xFF", nullptr), -1);
}

TEST_F(ClientTest, ConvertsInPlaceAndGrows) {
  open(true);
  char buffer[8] = "abcdef";
  int small = 0;
  // With its NUL the text needs 6 * 2 + 1 = 13 bytes, so 8 are kept and small is set. Writing "aa"
  // straight over the source would destroy b before it was read, so the result depends on the
  // source being preserved.
  EXPECT_EQ(gl_convert_into_buffer(cv_, buffer, nullptr, 8, &small), 8);
  EXPECT_EQ(small, 1);
  EXPECT_EQ(std::string(buffer, 8), "aabbccdd");
  char fits[16] = "ab";
  // The count is 2 * 2 = 4 here, without the NUL, although no length was given. gl_convert_buffer
  // does count it.
  EXPECT_EQ(gl_convert_into_buffer(cv_, fits, nullptr, 16, &small), 4);
  EXPECT_EQ(small, 0);
  EXPECT_EQ(std::string(fits, 4), "aabb");

  ConvertBuffer grow = {0, nullptr};
  int length = 3;
  EXPECT_EQ(gl_convert_into(cv_, "xyz", &length, &grow), 6);
  // Three characters times the factor 2. The 3 bytes of the next call fit into this block, so the
  // capacity stays 6. The caller frees the block.
  EXPECT_EQ(grow.capacity, 6);
  EXPECT_EQ(std::string(grow.block, 6), "xxyyzz");
  EXPECT_EQ(gl_convert_into(cv_, "q", nullptr, &grow), 3);  // the terminator too
  EXPECT_EQ(grow.capacity, 6);
  EXPECT_EQ(std::string(grow.block, 3), std::string("qq\0", 3));
  gl_free(grow.block);

  char *block = nullptr;
  EXPECT_EQ(gl_convert_alloc(cv_, "a\xFF", nullptr, &block), -1);
  // A failed conversion hands back null, so the caller has nothing to free.
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(last_client_error, GL_CLIENT_BAD_CHAR);
  EXPECT_EQ(gl_convert_alloc(cv_, "ab", nullptr, &block), 5);  // the terminator too
  EXPECT_EQ(std::string(block, 5), std::string("aabb\0", 5));
  gl_free(block);
  length = 2;
  EXPECT_EQ(gl_convert_alloc(cv_, "ab", &length, &block), 4);
  EXPECT_EQ(std::string(block, 4), "aabb");
  gl_free(block);
}

TEST_F(ClientTest, IncompleteCharacterIsABadCharacter) {
  CvoFields fields;
  fields.source_max = 2;
  fields.target_max = 2;
  cvo_write_file(dir_ + "/033301b5.cvo",
                 cvo_text(fields, {{std::string(1, '\0'), 0x19, std::string(1, '\0')},
                                   {"\xA4\xA2", cvo_mapped(2), "\xA4\xA2"}}));
  ASSERT_EQ(gl_open_conversion(&cv_, "en_US.cp437", "en_US.819", nullptr, dir_.c_str()), 1);
  char out[8];
  int small = 0;
  // Cuts the two-byte character A4 A2 after its lead byte. The conversion keeps its own code, 7,
  // while the client hook reports a bad character.
  int length = 1;
  EXPECT_EQ(gl_convert_buffer(cv_, "\xA4", &length, out, 8, &small), -1);
  EXPECT_EQ(*gl_errno_ptr(cv_), 7);
  EXPECT_EQ(last_client_error, GL_CLIENT_BAD_CHAR);
}

TEST_F(ClientTest, FileNamesConvertIntoBuffersOfTheirOwnSize) {
  // A directory path of exactly 200 bytes.
  std::string path = dir_ + "/";
  while (path.size() < 200) path += "d";
  path.resize(200);
  ASSERT_TRUE(std::filesystem::create_directory(path));
  EXPECT_EQ(gl_fs_access(path.c_str(), F_OK), 0);  // no conversion: passed as it stands
  open();
  fs_cv = cv_;
  EXPECT_EQ(gl_fs_access(path.c_str(), F_OK), -1);  // does not fit 128 bytes
  struct stat st;
  EXPECT_EQ(gl_fs_stat(path.c_str(), &st), -1);
  // The flag turns conversion off although fs_cv is set, so the 200-byte path is no longer held to
  // the converted-name buffer.
  gl_8bit_fsys_flag = 1;
  EXPECT_EQ(gl_fs_access(path.c_str(), F_OK), 0);
  gl_8bit_fsys_flag = 0;

  // Short paths are converted (here the names are letters only).
  std::string file = dir_ + "/abc";
  cvo_write_file(file, "x");
  // The working directory belongs to the whole process. It is put back at the end, before TearDown
  // removes dir_.
  std::filesystem::path saved = std::filesystem::current_path();
  ASSERT_EQ(gl_fs_chdir(dir_.c_str()), -1);  // "/" and digits have no mapping here
  // The directory can be entered only without a conversion. After that, relative names made of
  // letters are enough, and those do convert.
  fs_cv = nullptr;
  ASSERT_EQ(gl_fs_chdir(dir_.c_str()), 0);
  fs_cv = cv_;
  EXPECT_EQ(gl_fs_access("abc", R_OK), 0);
  EXPECT_EQ(gl_fs_stat("abc", &st), 0);
  FILE *f = gl_fs_fopen("abc", "r");
  ASSERT_NE(f, nullptr);
  fclose(f);
  EXPECT_EQ(gl_fs_rename("abc", "def"), 0);
  int fd = gl_fs_open("new", O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  close(fd);
  fd = gl_fs_creat("made", 0600);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(gl_fs_unlink("def"), 0);
  EXPECT_EQ(gl_fs_access("def", F_OK), -1);
  EXPECT_EQ(gl_fs_access("a\xFF", F_OK), -1);
  EXPECT_EQ(last_client_error, GL_CLIENT_BAD_CHAR);
  std::filesystem::current_path(saved);
}

TEST_F(ClientTest, LocaleNames) {
  // Room for the longest name below: "de_DE.e0067@abcd" is 5 + 1 + 5 + 1 + 4 = 16 characters, plus
  // the NUL. The modifier is cut to four characters to stay within that.
  char out[17];
  int32_t err = 0;
  EXPECT_EQ(gl_locale_name(&err, "en_US", "819", "euro", out), 0);
  EXPECT_STREQ(out, "en_US.819@euro");
  EXPECT_EQ(gl_locale_name(&err, "de_DE", "e0067", "abcdef", out), 0);
  EXPECT_STREQ(out, "de_DE.e0067@abcd");
  EXPECT_EQ(gl_locale_name(&err, "de_DE", "1b5", "", out), 0);
  EXPECT_STREQ(out, "de_DE.1b5");
  for (const char *codeset : {"8x9", ""}) {
    err = 0;
    EXPECT_EQ(gl_locale_name(&err, "en_US", codeset, nullptr, out), -1);
    EXPECT_EQ(err, 7);
  }
  err = 0;
  EXPECT_EQ(gl_locale_name(&err, "en-US", "819", nullptr, out), -1);
  EXPECT_EQ(err, 7);
  // With nowhere to store an error code, the failure still has to show in the result.
  EXPECT_EQ(gl_locale_name(nullptr, "en_US", nullptr, nullptr, out), -1);
}

TEST_F(ClientTest, LocalePaths) {
  struct Case {
    const char *path;
    int result, error;
    const char *name, *codeset, *modifier;
  };
  const Case cases[] = {
      {"de_de/0333.lco", 0, 0, "de_DE", "819", ""},
      {"de_de/01b5abc.lco", 0, 0, "de_DE", "437", "abc"},
      {"ja_jp/E006abcd.lco", 0, 0, "ja_JP", "57350", "abcd"},
      {"de_de/0333", 0, 0, "de_DE", "819", ""},
      {"de_de-0333.lco", -1, 0, nullptr, nullptr, nullptr},
      {"d1_de/0333.lco", -1, 7, nullptr, nullptr, nullptr},
      {"de_de/x333.lco", -1, 7, nullptr, nullptr, nullptr},
  };
  for (const Case &c : cases) {
    // Paths carry the code set as four hex digits, and it comes out in decimal: 0333 is 819, E006
    // is 57350. Five digits and a NUL fill codeset. What follows the hex digits, up to four
    // characters here, is the modifier.
    char name[6], codeset[6], modifier[5];
    int32_t err = 0;
    EXPECT_EQ(gl_parse_locale_path(&err, c.path, name, codeset, modifier), c.result) << c.path;
    // A path without the slash fails but leaves the error at 0. A bad language or a bad hex digit
    // sets 7.
    EXPECT_EQ(err, c.error) << c.path;
    if (c.result == 0) {
      EXPECT_STREQ(name, c.name);
      EXPECT_STREQ(codeset, c.codeset);
      EXPECT_STREQ(modifier, c.modifier);
    }
  }
}

TEST_F(ClientTest, EightBitTexts) {
  // The literal is split because the following e is a hex digit and would become part of the
  // escape.
  EXPECT_EQ(gl_has_8bit("Stra\xE4"
                        "e"),
            1);
  EXPECT_EQ(gl_has_8bit("plain"), 0);
  EXPECT_EQ(gl_has_8bit(""), 0);
}

}  // namespace
