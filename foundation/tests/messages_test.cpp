/*
 * Builds message files and core tables in memory, loads or installs them and checks the text each
 * number gives. Message files are big-endian lists of number ranges, where an unknown number
 * answers with the file's first text. Core tables go from hundreds to offsets to a pool of
 * length-prefixed texts, where an unknown number gives the empty string. Both tables are global,
 * so the fixtures remove them after each test. The last groups check the files the build makes and
 * run the build tool itself against the lookups.
 */
#include "foundation/messages.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "foundation/chartables.h"

namespace {

namespace fs = std::filesystem;

// A LenString (with a NUL after it) made from a std::string.
struct Name {
  // Room for the length byte, PSTR_MAX_LEN characters and a NUL, which the zero filling supplies.
  // The string given must not be longer than PSTR_MAX_LEN.
  LenString bytes[PSTR_MAX_LEN + 2] = {0};
  explicit Name(const std::string &s) {
    bytes[0] = static_cast<LenString>(s.size());
    std::memcpy(bytes + 1, s.data(), s.size());
  }
  // Lets a temporary Name be passed straight to a loader; its bytes live until the end of the full
  // expression holding the call.
  operator const LenString *() const { return bytes; }
};

// Takes the length from the first byte and not from a NUL, so a text containing a NUL would be
// compared whole.
std::string text_of(const LenString *s) {
  return std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

// Message-file images, written big-endian as the file has them.
struct Range {
  int16_t first;
  int16_t last;
  std::vector<std::string> texts;
};

// Writes the high byte first, so 0x1234 becomes 0x12, 0x34. The value must fit in 16 bits.
void put_be16(std::string &out, unsigned v) {
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v & 0xff);
}

// Lays out a 4-byte character set id, a 2-byte range count, then for each range its first and last
// number and its texts, each behind a length byte. The number of texts is not checked against the
// range, which lets the tests build damaged files such as a range 5..3 without texts.
std::string message_image(uint32_t id, const std::vector<Range> &ranges) {
  std::string out;
  put_be16(out, id >> 16);
  put_be16(out, id & 0xffff);
  put_be16(out, static_cast<unsigned>(ranges.size()));
  for (const Range &r : ranges) {
    // The cast keeps the two's complement bits, so -5 is written as 0xfffb.
    put_be16(out, static_cast<uint16_t>(r.first));
    put_be16(out, static_cast<uint16_t>(r.last));
    for (const std::string &t : r.texts) {
      out += static_cast<char>(t.size());
      out += t;
    }
  }
  return out;
}

// The example of two ranges: 100..102 and 200..200.
std::string example_image() {
  return message_image(charset_id, {{100, 102, {"hundred", "hundred one", "hundred two"}},
                                    {200, 200, {"two hundred"}}});
}

// Each test gets a fresh temporary directory and leaves no message file
// loaded and no core table installed.
class MessageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so the template has to be a modifiable array.
    char templ[] = "/tmp/vorla_msgs_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
  }
  void TearDown() override {
    msgfile_unload();
    msg_set_core_sections(nullptr, 0, nullptr, 0, nullptr, 0);
    fs::remove_all(dir_);
  }
  // Returns the full path so the call can sit inside a Name. An existing file of that name is
  // replaced, which lets loops reuse one name.
  std::string write(const std::string &name, const std::string &bytes) {
    std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::string dir_;
};

// Numbers outside both ranges (150, 0, -1, 201) get the file's first text. 65637 keeps only its
// low 16 bits and so asks for 101.
TEST_F(MessageFiles, RangeLookupsAndFallbackToFirstText) {
  ASSERT_EQ(load_message_file(Name(write("msgs.dat", example_image()))), 1);
  struct Case {
    int number;
    const char *text;
  } cases[] = {
      {100, "hundred"},     {101, "hundred one"}, {102, "hundred two"},
      {200, "two hundred"}, {150, "hundred"},     {0, "hundred"},
      {-1, "hundred"},      {201, "hundred"},     {65536 + 101, "hundred one"},  // signed 16-bit
  };
  for (const Case &c : cases) {
    EXPECT_EQ(text_of(msgfile_pstr(c.number)), c.text) << c.number;
    EXPECT_STREQ(msgfile_cstr(c.number), c.text) << c.number;
  }
}

// -4 and -3 lie in both ranges. The earlier range must answer, so -4 gives its second text and not
// "later". 11 is in neither and falls back to the first text of the file.
TEST_F(MessageFiles, FirstRangeInFileOrderWinsAndNegativeNumbersWork) {
  std::vector<std::string> later(15, "later");  // -4..10, overlapping the first range
  std::string image = message_image(
      charset_id, {{-5, -3, {"minus five", "minus four", "minus three"}}, {-4, 10, later}});
  ASSERT_EQ(load_message_file(Name(write("msgs.dat", image))), 1);
  EXPECT_STREQ(msgfile_cstr(-4), "minus four");
  EXPECT_STREQ(msgfile_cstr(0), "later");
  EXPECT_STREQ(msgfile_cstr(11), "minus five");
}

// A different character set id is only a warning: the file still loads. The message names the
// current id first and the file's id second.
TEST_F(MessageFiles, CharsetMismatchWarnsOnceAndLoads) {
  std::string image = message_image(charset_id + 1, {{1, 1, {"one"}}});
  testing::internal::CaptureStderr();
  int loaded = load_message_file(Name(write("msgs.dat", image)));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(err, "WARNING: Invalid Charset in message file: " + std::to_string(charset_id) +
                     " != " + std::to_string(charset_id + 1) + "\n");
  EXPECT_STREQ(msgfile_cstr(1), "one");
}

// A refused file must leave the table loaded before it in use, so message 101 of the good file is
// looked up again after each attempt.
TEST_F(MessageFiles, DamagedFilesLoadNothingAndKeepTheTableBefore) {
  std::string good = example_image();
  std::string two_ranges_declared = message_image(charset_id, {{1, 1, {"a"}}});
  // Bytes 4 and 5 hold the range count. Setting the low one to 2 declares a second range that the
  // file does not contain.
  two_ranges_declared[5] = 2;
  std::string reversed = message_image(charset_id, {{5, 3, {}}});
  std::string huge_count = message_image(charset_id, {});
  // The high byte of the count makes it 0x8000, which is negative as a signed 16-bit number.
  huge_count[4] = static_cast<char>(0x80);
  // Eight bytes are the 6-byte header and the range's first number; its last number is missing.
  std::string cut_range_header = message_image(charset_id, {{1, 1, {"a"}}}).substr(0, 8);
  std::string long_text = message_image(charset_id, {{1, 1, {"abc"}}});
  // The id takes 4 bytes, the count 2 and the range's numbers 4, so the first length byte is at
  // index 10.
  long_text[10] = 100;  // the text's length byte claims more than is there
  struct Case {
    const char *what;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"header cut short", good.substr(0, 5)},
      {"last text cut short", good.substr(0, good.size() - 2)},
      {"more ranges declared than present", two_ranges_declared},
      {"last number below first", reversed},
      {"negative range count", huge_count},
      {"range header cut short", cut_range_header},
      {"text length past the end", long_text},
  };
  ASSERT_EQ(load_message_file(Name(write("good.dat", good))), 1);
  for (const Case &c : cases) {
    EXPECT_EQ(load_message_file(Name(write("bad.dat", c.bytes))), 0) << c.what;
    EXPECT_STREQ(msgfile_cstr(101), "hundred one") << c.what;
  }
}

TEST_F(MessageFiles, MissingFileGivesZeroAndLookupsStayEmpty) {
  EXPECT_EQ(load_message_file(Name(dir_ + "/absent.dat")), 0);
  // With no table loaded there is no first text to fall back on, so the answer is an empty string
  // and not null.
  EXPECT_STREQ(msgfile_cstr(1), "");
}

TEST_F(MessageFiles, FoundUnderHome) {
  write("vorla_home_msgs.dat", example_image());
  const char *old_home = std::getenv("HOME");
  // Copied because setenv may invalidate the pointer getenv returned. The pointer itself is later
  // used only to tell whether HOME was set at all.
  std::string saved = old_home ? old_home : "";
  setenv("HOME", dir_.c_str(), 1);
  int loaded = load_message_file(Name("vorla_home_msgs.dat"));
  if (old_home)
    setenv("HOME", saved.c_str(), 1);
  else
    unsetenv("HOME");
  EXPECT_EQ(loaded, 1);
  EXPECT_STREQ(msgfile_cstr(200), "two hundred");
}

// The core table of the example below, by hundreds:
//   hundred 0 starts at index 0: slot 1 message 1 (pool offset 0), slot 2
//             message 2;
//   hundred 1 starts at index 3: slot 3 message 100, slot 4 message 101
//             with offset 0 (missing);
//   hundred 2 has entry 0: no texts;
//   hundred 3 starts at index 5: slot 5 message 300, slot 6 message 301
//             whose offset lies outside the pool.
class CoreTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // The texts start at pool offsets 0, 4, 8 and 16, each one length byte plus its characters
    // after the one before. The pool is 30 bytes long, so offset 200 is outside it.
    pool_ = std::string("\x03one\x03two\x07hundred\x0dthree hundred");
    msg_set_core_sections(hundreds_, 4, offsets_, 7,
                          reinterpret_cast<const uint8_t *>(pool_.data()), pool_.size());
  }
  void TearDown() override { msg_set_core_sections(nullptr, 0, nullptr, 0, nullptr, 0); }
  // A message's slot is the start of its hundred plus the number modulo 100: 300 is slot 5 + 0
  // with offset 16, and 301 is slot 6 with offset 200.
  const uint16_t hundreds_[4] = {0, 3, 0, 5};
  const uint16_t offsets_[7] = {0, 0, 4, 8, 0, 16, 200};
  std::string pool_;
};

TEST_F(CoreTable, LookupRules) {
  // The cases mark the limits of that slot sum. 102 comes to 3 + 2 = 5, which belongs to message
  // 300, and 302 comes to 7, one past the last offset. Both must give the empty string and not a
  // neighbour's text.
  struct Case {
    int number;
    const char *text;
  } cases[] = {
      {0, ""},     // never a text
      {1, "one"},  // the one text at pool offset 0
      {2, "two"},
      {3, ""},  // past the texts of hundred 0
      {100, "hundred"},
      {101, ""},  // offset 0 and not message 1
      {102, ""},  // reaches the first text of hundred 3
      {250, ""},  // an empty hundred
      {300, "three hundred"},
      {301, ""},           // offset outside the pool
      {302, ""},           // past the last text
      {400, ""},           // hundred beyond the hundreds
      {65536 + 2, "two"},  // taken as unsigned 16-bit
  };
  for (const Case &c : cases) EXPECT_EQ(text_of(msg_lookup(c.number)), c.text) << c.number;
}

TEST_F(CoreTable, CopiesEndInANul) {
  LenString copy[PSTR_MAX_LEN + 2];
  // Filling the buffer with 'x' first means the closing NUL can only have come from the copy.
  std::memset(copy, 'x', sizeof copy);
  msg_copy_pstr(300, copy);
  EXPECT_EQ(copy[0], 13);
  EXPECT_STREQ(reinterpret_cast<char *>(copy + 1), "three hundred");
  char cstr[PSTR_MAX_LEN + 1];
  EXPECT_STREQ(msg_copy_cstr(2, cstr), "two");
  EXPECT_STREQ(msg_cstr(100), "hundred");
  EXPECT_EQ(text_of(msg_pstr(1)), "one");
}

TEST_F(CoreTable, CopiesStopAtTheBuffersEnd) {
  char small[6];
  std::memset(small, 'x', sizeof small);
  // No size is passed, yet the copy must stay within the six bytes of the array: five characters
  // and the NUL.
  EXPECT_STREQ(msg_copy_cstr(300, small), "three");
  char one[1] = {'x'};
  // A single byte has room for nothing but the NUL.
  EXPECT_STREQ(msg_copy_cstr(300, one, sizeof one), "");
}

TEST(CoreTableEmpty, LookupsBeforeInstallingGiveTheEmptyString) {
  msg_set_core_sections(nullptr, 0, nullptr, 0, nullptr, 0);
  // Callers can read the length byte without a null check even when no table is installed.
  ASSERT_NE(msg_lookup(21), nullptr);
  EXPECT_EQ(msg_lookup(21)[0], 0);
  EXPECT_STREQ(msg_cstr(21), "");
}

// A core sections file as the build tool writes it (little-endian header
// of the three sizes, then the sections).
std::string core_image(const std::vector<uint16_t> &hundreds, const std::vector<uint16_t> &offsets,
                       const std::string &pool) {
  // The header gives the hundreds and offsets as entry counts and the pool in bytes. Each is
  // written in 16 bits, so the pool must stay below 65536 bytes.
  std::string out;
  auto le16 = [&out](unsigned v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
  };
  le16(static_cast<unsigned>(hundreds.size()));
  le16(static_cast<unsigned>(offsets.size()));
  le16(static_cast<unsigned>(pool.size()));
  for (uint16_t v : hundreds) le16(v);
  for (uint16_t v : offsets) le16(v);
  return out + pool;
}

TEST_F(MessageFiles, CoreFileLoadsAndDamagedOnesAreRefused) {
  // The length 9 is given because the pool begins with a NUL that would otherwise end the string.
  // That byte moves "one" to offset 1 and "two" to offset 5, matching the offsets.
  std::string good = core_image({0}, {0, 1, 5}, std::string("\0\x03one\x03two", 9));
  ASSERT_EQ(msg_load_core_file(Name(write("core.dat", good))), 1);
  EXPECT_STREQ(msg_cstr(1), "one");
  EXPECT_STREQ(msg_cstr(2), "two");
  // A file one byte too long is refused like a short one, so the sizes in the header must account
  // for the whole file.
  std::string cases[] = {"", good.substr(0, 5), good.substr(0, good.size() - 1), good + "x"};
  for (const std::string &bad : cases) {
    EXPECT_EQ(msg_load_core_file(Name(write("bad.dat", bad))), 0) << bad.size();
    EXPECT_STREQ(msg_cstr(2), "two");
  }
}

// The files built from data/ by the build load, and the character set of
// the same build matches the message file.
TEST(BuiltMessageFiles, LoadWithMatchingCharset) {
  std::string dir = VORLA_BUILD_DATA_DIR;
  // The character set goes first, because loading the message file compares its id with the
  // current one; the empty stderr below proves that they match.
  ASSERT_EQ(load_charset_file(Name(dir + "/charset.dat")), 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(load_message_file(Name(dir + "/msgs.dat")), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(msg_load_core_file(Name(dir + "/coremsgs.dat")), 1);
  EXPECT_STREQ(msg_cstr(21), "Out of memory");
  EXPECT_STREQ(msg_cstr(410), "%p: %p");
  EXPECT_STREQ(msg_cstr(0), "");
  msgfile_unload();
  msg_set_core_sections(nullptr, 0, nullptr, 0, nullptr, 0);
  // The character set is global too, and later tests build and load their images with charset_id,
  // so the built-in one is put back.
  charset_reset_builtin();
}

// The build tool's layout against the program's lookups: gaps, empty
// hundreds, texts shared between numbers, escapes and quotes.
TEST_F(MessageFiles, ToolBuiltFilesAnswerEveryNumberAsTheRegistrySays) {
  // The texts expected from the registry below: the UTF-8 é comes out as the single byte 0xe9, an
  // outer pair of quotes is removed but keeps the blanks inside it, and 5 and 301 have the same
  // text.
  std::map<int, std::string> core = {
      {5, "five"},         {7, "tab\there"},  {300, "  padded "}, {301, "five"},
      {399, "\"quoted\""}, {1000, "caf\xe9"}, {1001, ""},
  };
  std::map<int, std::string> ui = {{10, "ten"}, {11, "eleven"}, {14, "fourteen"}, {19, "nineteen"}};
  // The entries are deliberately out of order, with 19 ahead of 10. The blanks after "nineteen"
  // must be dropped, and \x66 must become the letter f.
  std::string registry =
      "# registry\n"
      "\n"
      "5 core five\n7 core tab\\there\n300 core \"  padded \"\n301 core five\n"
      "399 core \"\"quoted\"\"\n1000 core caf\xc3\xa9\n1001 core\n"
      "19 ui nineteen   \n10 ui ten\n11 ui eleven\n14 ui \\x66ourteen\n";
  std::string charset = "# character set\nid 77\n";
  // The second pass adds message 1, the one number whose text may sit at pool offset 0, so the
  // tool's layout is tested with and without it.
  for (int with_message_1 = 0; with_message_1 < 2; with_message_1++) {
    if (with_message_1) {
      core[1] = "one";
      registry += "1 core one\n";
    }
    std::string tool = std::string(VORLA_BUILD_DATA_DIR) + "/mkmsgs";
    // The tool takes the registry and the character set, then writes the message file and the core
    // file, in that argument order.
    std::string command = tool + " " + write("reg.txt", registry) + " " + write("cs.txt", charset) +
                          " " + dir_ + "/m.dat " + dir_ + "/c.dat";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ASSERT_EQ(msg_load_core_file(Name(dir_ + "/c.dat")), 1);
    // Going past the highest number, 1001, also covers unregistered numbers and whole hundreds
    // without texts, which must be empty.
    for (int n = 0; n <= 1200; n++) {
      auto found = core.find(n);
      EXPECT_EQ(text_of(msg_lookup(n)), found == core.end() ? "" : found->second) << n;
    }
    testing::internal::CaptureStderr();  // id 77 is not the loaded character set's
    ASSERT_EQ(load_message_file(Name(dir_ + "/m.dat")), 1);
    testing::internal::GetCapturedStderr();
    // The two missing numbers 12 and 13 are filled with empty texts, while the four from 15 to 18
    // are not, so 19 gets a range of its own.
    EXPECT_EQ(message_file.range_count, 2);  // 10..14 (gap of two filled) and 19
    for (int n = 0; n <= 25; n++) {
      auto found = ui.find(n);
      // A filled gap answers with its empty text; a number in no range, such as 9 or 15, gets the
      // file's first text, "ten".
      const char *expected = found != ui.end()    ? found->second.c_str()
                             : (n > 10 && n < 14) ? ""
                                                  : "ten";
      EXPECT_STREQ(msgfile_cstr(n), expected) << n;
    }
  }
}

TEST(BigEndianReaders, ReadArraysAndAdvance) {
  const uint8_t bytes[] = {0x12, 0x34, 0xff, 0xfe, 0x01, 0x02, 0x03, 0x04};
  uint16_t u16[2];
  // The reader returns the position after what it read, here 2 values of 2 bytes, so calls can be
  // chained through a buffer.
  EXPECT_EQ(be_read_u16_array(bytes, u16, 2), bytes + 4);
  EXPECT_EQ(u16[0], 0x1234);
  EXPECT_EQ(u16[1], 0xfffe);
  uint32_t u32[2];
  // The same eight bytes read as two 32-bit values, which shows that the byte order holds across
  // the whole width.
  EXPECT_EQ(be_read_u32_array(bytes, u32, 2), bytes + 8);
  EXPECT_EQ(u32[0], 0x1234fffeu);
  EXPECT_EQ(u32[1], 0x01020304u);
}

}  // namespace
