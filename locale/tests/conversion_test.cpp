// Conversion objects: opening by locale specification, name and file,
// loading and refusing objects, and the runs of each runner.
#include "locale/conversion.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "locale/codeset_names.h"
#include "locale/os_services.h"
#include "locale/tests/cvo_fixture.h"

namespace {

// Checks how conversion objects are opened, loaded and run, using small .cvo files written to a
// temporary folder. The fixture keeps one handle, cv_: open_pair writes an object and opens it,
// run converts through the handle and notes in consumed_ how much input was read, and TearDown
// closes it before removing the folder. An open overwrites the handle without closing it, so a
// test that opens several objects has to close and clear cv_ in between. A failed open can also
// leave a handle, whose error gl_errno_ptr reads.
class ConversionTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = cvo_temp_dir();
    // The registry is shared by the whole process, so a table left by an earlier test is dropped
    // first. The read below is meant to fail, which is why its result and err are ignored.
    gl_registry_reset();
    int32_t err = 0;
    gl_read_registry(&err, "/nonexistent/registry");  // selects the built-in table
  }
  void TearDown() override {
    // Some tests leave cv_ null; closing null only returns -1.
    gl_close_conversion(cv_);
    gl_registry_reset();
    std::filesystem::remove_all(dir_);
  }

  // Writes the object under 033301b5.cvo and opens it from 819 to 437.
  int open_pair(const std::string &text) {
    cvo_write_file(dir_ + "/033301b5.cvo", text);
    // The target comes first in the call, while the file name has the source first.
    return gl_open_conversion(&cv_, "en_US.cp437", "en_US.8859-1", nullptr, dir_.c_str());
  }

  // Runs over `input` (length given) into a buffer of `space` bytes.
  int run(const std::string &input, int space, std::string *output, int *substituted = nullptr) {
    const char *in = input.data();
    int in_len = static_cast<int>(input.size());
    out_buf_.assign(static_cast<size_t>(space) + 1, '#');
    char *out = out_buf_.data();
    int room = space;
    int subst = 0;
    int status = gl_convert_run(cv_, &in, &in_len, &out, &room, &subst);
    *output = std::string(out_buf_.data(), out);
    consumed_ = static_cast<int>(in - input.data());
    // Pointers and counts must move together after every run, failed ones included: in_len drops
    // by the bytes read and room by the bytes written.
    EXPECT_EQ(in_len, static_cast<int>(input.size()) - consumed_);
    EXPECT_EQ(room, space - static_cast<int>(output->size()));
    if (substituted) *substituted = subst;
    return status;
  }

  std::string dir_;
  CodesetConversion *cv_ = nullptr;
  std::string out_buf_;
  int consumed_ = 0;
};

TEST_F(ConversionTest, FileNameIsSourceThenTargetInLowerCaseHex) {
  char name[13];
  // 819 is 0x0333 and 437 is 0x01b5. Each number is padded to four digits, so the name has 12
  // characters and fills the 13-byte buffer with its terminator.
  gl_cvo_file_name(819, 437, name);
  EXPECT_STREQ(name, "033301b5.cvo");
  gl_cvo_file_name(0xE00A, 0xBEEF, name);
  EXPECT_STREQ(name, "e00abeef.cvo");
}

TEST_F(ConversionTest, EqualCodeSetsNeedNoConversion) {
  cv_ = reinterpret_cast<CodesetConversion *>(&dir_);  // overwritten by the open
  // "8859-1" and "819" name one code set, so the open returns 0 and clears the handle. TearDown
  // relies on that, as the pointer set above is no conversion.
  EXPECT_EQ(gl_open_conversion(&cv_, "fr_FR.8859-1", "en_US.819", nullptr, dir_.c_str()), 0);
  EXPECT_EQ(cv_, nullptr);
  // The part from '@' on does not count, which leaves latin-1 on both sides.
  EXPECT_EQ(gl_open_conversion_names(&cv_, "de_DE.latin-1@euro", "en_US.latin-1"), 0);
  EXPECT_EQ(cv_, nullptr);
}

TEST_F(ConversionTest, UnknownCodeSetAndMissingFileFail) {
  // A separate slot, because the object that reports this failure is static and not owned by the
  // test.
  CodesetConversion *slot = nullptr;
  EXPECT_EQ(gl_open_conversion(&slot, "en_US.nosuch", "en_US.819", nullptr, dir_.c_str()), -1);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(*gl_errno_ptr(slot), 7);
  EXPECT_EQ(gl_close_conversion(slot), 0);  // static: left alone

  // Both code sets are known here but the folder has no file for them, which gives 8 instead of
  // the 7 for an unknown name.
  EXPECT_EQ(gl_open_conversion(&cv_, "en_US.cp437", "en_US.819", nullptr, dir_.c_str()), -1);
  ASSERT_NE(cv_, nullptr);
  EXPECT_EQ(*gl_errno_ptr(cv_), 8);

  // Without a dot the specification names no code set.
  EXPECT_EQ(gl_open_conversion_names(&slot, "en_US", "en_US.819"), -1);
  EXPECT_EQ(*gl_errno_ptr(slot), 8);
  // Equal names are an error in this call, unlike the two opens by locale specification, which
  // answer 0.
  EXPECT_EQ(gl_open_conversion_codesets(&slot, "819", "819"), -1);
  EXPECT_EQ(*gl_errno_ptr(slot), 8);
  EXPECT_EQ(gl_open_conversion_codesets(&slot, std::string(1020, 'a').c_str(), "b"), -1);
  EXPECT_EQ(gl_close_conversion(nullptr), -1);
}

TEST_F(ConversionTest, CodesetNamesOpenTheirFileAlongTheSearchPath) {
  // Here the file is named after the code set names, source before target, and not after their
  // numbers.
  cvo_write_file(dir_ + "/latin1_cp437.cvo", cvo_text({}, cvo_latin1_to_437()));
  const char *old = getenv("GL_PATH");
  // Copied before setenv, which may invalidate the text that getenv returned. Afterwards old
  // serves only to tell whether the variable was set.
  std::string saved = old ? old : "";
  setenv("GL_PATH", dir_.c_str(), 1);
  // Each code set name ends at '@' or at a blank, so the two specifications lead to
  // latin1_cp437.cvo.
  EXPECT_EQ(gl_open_conversion_names(&cv_, "en_US.cp437@x", "en_US.latin1 more"), 1);
  if (old)
    setenv("GL_PATH", saved.c_str(), 1);
  else
    unsetenv("GL_PATH");
  std::string out;
  EXPECT_EQ(run("Caf\xE9", 8, &out), 0);
  EXPECT_EQ(out, "Caf\x82");
}

TEST_F(ConversionTest, SingleByteRunnerConvertsAndFillsTheDirectTable) {
  ASSERT_EQ(open_pair(cvo_text({}, cvo_latin1_to_437())), 1);
  std::string out;
  EXPECT_EQ(run("Caf\xE9 au lait", 32, &out), 0);
  EXPECT_EQ(out, "Caf\x82 au lait");
  ASSERT_NE(cv_->direct_table, nullptr);
  EXPECT_EQ(cv_->direct_table[0], 0);  // the NUL maps, then 0x01 stops the table
  // Bytes past the stop stay 0 in the direct table. Letters such as the 'a' in the run above still
  // convert, so a 0 there does not mean that a byte has no mapping.
  EXPECT_EQ(cv_->direct_table['A'], 0);
}

TEST_F(ConversionTest, HeaderCountSkipsFurtherLines) {
  CvoFields fields;
  fields.header_lines = 5;
  ASSERT_EQ(open_pair(cvo_text(fields, cvo_latin1_to_437())), 1);
  std::string out;
  // A correct conversion shows that the tables were found behind the additional header lines.
  EXPECT_EQ(run("ok", 4, &out), 0);
  EXPECT_EQ(out, "ok");
}

TEST_F(ConversionTest, BadHeadersAndLimitsAreRefused) {
  struct Case {
    const char *what;
    void (*edit)(CvoFields *);
    int error;
  };
  // Each edit starts from fresh fields, so a case has one thing wrong. The two target maximum
  // cases expect error 0: the open still returns -1, so a caller has to go by the return value and
  // not by the error.
  const Case cases[] = {
      {"file type", [](CvoFields *f) { f->first_line = "FILE_TYPE=locale_object"; }, 8},
      {"version", [](CvoFields *f) { f->version_line = "COMPILER_VERSION=8"; }, 8},
      {"header count", [](CvoFields *f) { f->header_lines = 2; }, 8},
      {"target maximum 0", [](CvoFields *f) { f->target_max = 0; }, 0},
      {"target maximum 5", [](CvoFields *f) { f->target_max = 5; }, 0},
      {"negative factor", [](CvoFields *f) { f->factor = -2; }, 8},
  };
  for (const Case &c : cases) {
    CvoFields fields;
    c.edit(&fields);
    EXPECT_EQ(open_pair(cvo_text(fields, cvo_latin1_to_437())), -1) << c.what;
    ASSERT_NE(cv_, nullptr) << c.what;
    EXPECT_EQ(*gl_errno_ptr(cv_), c.error) << c.what;
    // Closed and cleared before the next case, since the next open would overwrite the handle and
    // leak it.
    gl_close_conversion(cv_);
    cv_ = nullptr;
  }
}

TEST_F(ConversionTest, HostileTablesAreRefused) {
  std::string good = cvo_text({}, cvo_latin1_to_437());
  // The first byte after the factor line, where the tables begin; the 6 is the length of
  // "1.000\n".
  size_t body = good.find("1.000\n") + 6;
  CvoFields three;
  three.target_max = 3;
  std::string long_values =
      cvo_text(three, {{"A", cvo_mapped(3), "ABC"}, {std::string(1, '\0'), 0x18, ""}});
  // The object is built for a maximum of 3, so that "ABC" fits, and then its header is changed to
  // claim 1. The replacement is equally long, so the rest of the text stays in place.
  long_values.replace(long_values.find("1 3 0 0"), 7, "1 1 0 0");
  std::string long_keys = good;
  long_keys[body] = '5';
  std::string long_sequence = good;
  // The + 1 steps over the newline that the search pattern starts with, so just the four digits
  // change.
  long_sequence.replace(long_sequence.find("\n0000\n") + 1, 4, "9000");
  struct Case {
    const char *what;
    std::string text;
    int error;
  };
  const Case cases[] = {
      {"more target bytes than the maximum", long_values, 3},
      {"keys longer than 4 bytes", long_keys, 21},
      {"a sequence longer than 4 bytes", long_sequence, 8},
      {"cut short", good.substr(0, good.size() - 40), 3},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(open_pair(c.text), -1) << c.what;
    ASSERT_NE(cv_, nullptr);
    EXPECT_EQ(*gl_errno_ptr(cv_), c.error) << c.what;
    gl_close_conversion(cv_);
    cv_ = nullptr;
  }
}

TEST_F(ConversionTest, AllZeroEntryAndNoCharacterFailWithError1) {
  ASSERT_EQ(open_pair(cvo_text({}, cvo_latin1_to_437())), 1);
  std::string out;
  // The literal is split because a 'c' straight after \xFF would be read as another hex digit.
  EXPECT_EQ(run("ab\xFF"
                "c",
                8, &out),
            -1);
  EXPECT_EQ(*gl_errno_ptr(cv_), 1);
  // What came before the bad byte stays converted, and the input pointer rests on that byte: "ab"
  // was read and written, so consumed_ is 2.
  EXPECT_EQ(out, "ab");
  EXPECT_EQ(consumed_, 2);
}

TEST_F(ConversionTest, NoSpaceKeepsEveryEarlierCharacter) {
  ASSERT_EQ(open_pair(cvo_text({}, cvo_latin1_to_437())), 1);
  std::string out;
  // Five characters for four bytes: "Hell" is written and the input stops at 'o', so a caller can
  // empty the buffer and go on from there.
  EXPECT_EQ(run("Hello", 4, &out), -1);
  EXPECT_EQ(*gl_errno_ptr(cv_), 14);
  EXPECT_EQ(out, "Hell");
  EXPECT_EQ(consumed_, 4);
}

TEST_F(ConversionTest, NulTerminatedInputStopsAfterTheTerminator) {
  ASSERT_EQ(open_pair(cvo_text({}, cvo_latin1_to_437())), 1);
  const char text[] = "ab\0cd";
  const char *in = text;
  char buf[8] = "#######";
  char *out = buf;
  int room = 8;
  // Starts at 1 to show that the run sets the count itself.
  int subst = 1;
  // A null length means that the input ends at its NUL. The NUL is converted too, so three bytes
  // are read and three written; "cd" is not touched and the fourth buffer byte is still '#'.
  EXPECT_EQ(gl_convert_run(cv_, &in, nullptr, &out, &room, &subst), 0);
  EXPECT_EQ(out - buf, 3);
  EXPECT_EQ(in - text, 3);
  EXPECT_EQ(std::string(buf, 4), std::string("ab\0#", 4));
  EXPECT_EQ(subst, 0);
}

// EUC-style source: ASCII bytes and two-byte characters from 0xA1A1.
std::vector<CvoMapping> euc_to_wide() {
  std::vector<CvoMapping> m = {
      {std::string(1, '\0'), static_cast<uint8_t>(cvo_mapped(2) | 0x08), std::string(2, '\0')},
      {"A", cvo_mapped(2), std::string("\0A", 2)},
      {"\xA4\xA2", cvo_mapped(2), "\x30\x42"},
      {"\xA4\xA4", static_cast<uint8_t>(cvo_mapped(2) | 0x20), "\x30\x44"},
      {"\xA4\xA6", 0, ""},
  };
  return m;
}

TEST_F(ConversionTest, GenericRunnerReportsIncompleteAndSubstitution) {
  CvoFields fields;
  fields.source_max = 2;
  fields.target_min = 2;
  fields.target_max = 3;  // not the two-byte-target runner
  ASSERT_EQ(open_pair(cvo_text(fields, euc_to_wide())), 1);
  std::string out;
  int subst = 0;
  EXPECT_EQ(run("A\xA4\xA2\xA4\xA4", 16, &out, &subst), 0);
  EXPECT_EQ(out, std::string("\0A\x30\x42\x30\x44", 6));
  // Of the three characters only A4 A4 has 0x20 set in its entry, hence 1.
  EXPECT_EQ(subst, 1);
  // A lone lead byte at the end gives 7 and is not consumed: consumed_ is 1, for the 'A'. A caller
  // can put the A4 in front of its next piece of input.
  EXPECT_EQ(run("A\xA4", 16, &out), -1);
  EXPECT_EQ(*gl_errno_ptr(cv_), 7);
  EXPECT_EQ(consumed_, 1);
  EXPECT_EQ(run("\xA4"
                "A",
                16, &out),
            -1);
  EXPECT_EQ(*gl_errno_ptr(cv_), 1);
  // A complete character whose entry maps to nothing gives the same error as a sequence that is no
  // character.
  EXPECT_EQ(run("\xA4\xA6", 16, &out), -1);
  EXPECT_EQ(*gl_errno_ptr(cv_), 1);
}

TEST_F(ConversionTest, TwoByteTargetWritesHostOrder) {
  CvoFields fields;
  fields.source_max = 2;
  fields.target_min = 2;
  fields.target_max = 2;
  ASSERT_EQ(open_pair(cvo_text(fields, euc_to_wide())), 1);
  std::string out;
  EXPECT_EQ(run("A\xA4\xA2", 4, &out), 0);
  // The object lists the target as 30 42 and the run writes 42 30, the order of a little-endian
  // host, which this expectation assumes.
  EXPECT_EQ(out, std::string("A\0\x42\x30", 4));
  // 'A' takes two of the three bytes, and a unit is never split to use the last one.
  EXPECT_EQ(run("A\xA4\xA2", 3, &out), -1);
  EXPECT_EQ(*gl_errno_ptr(cv_), 14);
  EXPECT_EQ(out, std::string("A\0", 2));
}

TEST_F(ConversionTest, TwoByteSourceReadsHostOrderUnits) {
  CvoFields fields;
  fields.source_min = 2;
  fields.source_max = 2;
  // Keys are listed high byte first, while the inputs below have the low byte first: the key 30 42
  // is matched by the bytes 42 30.
  std::vector<CvoMapping> m = {
      {std::string(2, '\0'), static_cast<uint8_t>(cvo_mapped(1) | 0x08), std::string(1, '\0')},
      {std::string("\0A", 2), cvo_mapped(1), "A"},
      {"\x30\x42", cvo_mapped(1), "\xB1"},
      {"\x30\x44", 0, ""},
  };
  ASSERT_EQ(open_pair(cvo_text(fields, m)), 1);
  std::string out;
  EXPECT_EQ(run(std::string("A\0\x42\x30", 4), 4, &out), 0);
  EXPECT_EQ(out, "A\xB1");
  EXPECT_EQ(run(std::string("A\0\x44\x30", 4), 4, &out), -1);
  EXPECT_EQ(*gl_errno_ptr(cv_), 1);
  // Half a unit at the end of the input counts as incomplete.
  EXPECT_EQ(run(std::string("A\0\x42", 3), 4, &out), -1);
  EXPECT_EQ(*gl_errno_ptr(cv_), 7);
  EXPECT_EQ(run(std::string("\x41\x77", 2), 4, &out), -1);  // 0x77 leads nowhere
  EXPECT_EQ(*gl_errno_ptr(cv_), 1);
  // NUL-terminated: the two-byte NUL ends the run.
  const char text[] = "A\0\x42\x30\0\0Z\0";
  const char *in = text;
  char buf[8];
  char *o = buf;
  int room = 8, subst = 0;
  EXPECT_EQ(gl_convert_run(cv_, &in, nullptr, &o, &room, &subst), 0);
  EXPECT_EQ(std::string(buf, o), std::string("A\xB1\0", 3));
  // Three units of two bytes were read, the closing one included, and 'Z' was left alone. The zero
  // byte inside "A\0" does not end the run; only a unit that is zero as a whole does.
  EXPECT_EQ(in - text, 6);
}

// A stateful target: single bytes unshifted, "double" bytes shifted.
std::vector<CvoMapping> to_shifting_target() {
  // The two-byte entries have 0x40 set, and they are the ones that the runs below write between
  // 0x0E and 0x0F.
  return {
      {std::string(1, '\0'), static_cast<uint8_t>(cvo_mapped(1) | 0x08), std::string(1, '\0')},
      {"a", cvo_mapped(1), "\x81"},
      {"b", cvo_mapped(1), "\x82"},
      {"\xA4\xA2", static_cast<uint8_t>(cvo_mapped(2) | 0x40), "\x44\x82"},
      {"\xA4\xA4", static_cast<uint8_t>(cvo_mapped(2) | 0x40), "\x44\x84"},
  };
}

// The maximum of 2 covers the characters alone; the shift bytes come on top of it.
CvoFields shifting_fields() {
  CvoFields f;
  f.target_stateful = 1;
  f.shift_out = "\x0E";
  f.shift_in = "\x0F";
  f.source_max = 2;
  f.target_max = 2;
  f.factor = 3;
  return f;
}

TEST_F(ConversionTest, ShiftedRunIsFramedOnce) {
  ASSERT_EQ(open_pair(cvo_text(shifting_fields(), to_shifting_target())), 1);
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"a\xA4\xA2\xA4\xA4"
       "b",
       "\x81\x0E\x44\x82\x44\x84\x0F\x82"},
      {"a\xA4\xA2\xA4\xA4", "\x81\x0E\x44\x82\x44\x84\x0F"},  // closed at the end
      {"ab", "\x81\x82"},                                     // no closing sequence
  };
  for (const Case &c : cases) {
    std::string out;
    // A row of shifted characters gets one 0x0E before it and one 0x0F after it, not a pair for
    // each character.
    EXPECT_EQ(run(c.in, 32, &out), 0);
    EXPECT_EQ(out, c.out);
    // Measuring takes exactly the space a real run writes.
    const char *in = c.in.data();
    int in_len = static_cast<int>(c.in.size());
    int room = 32, subst = 0;
    EXPECT_EQ(gl_convert_measure(cv_, nullptr, &in, &in_len, &room, &subst), 0);
    // The first case writes 8 bytes, shift bytes included, so measuring must bring room from 32
    // down to 24.
    EXPECT_EQ(32 - room, static_cast<int>(c.out.size()));
  }
}

TEST_F(ConversionTest, StateCarriesAcrossRunsWithoutFlush) {
  ASSERT_EQ(open_pair(cvo_text(shifting_fields(), to_shifting_target())), 1);
  ConversionState state = {1, 0, 0, 0};
  std::string all;
  for (const char *piece : {"a\xA4\xA2", "\xA4\xA4"}) {
    const char *in = piece;
    int in_len = static_cast<int>(strlen(piece));
    char buf[16];
    char *out = buf;
    int room = 16, subst = 0;
    EXPECT_EQ(gl_convert_with_state(cv_, &state, &in, &in_len, &out, &room, &subst), 0);
    all += std::string(buf, out);
    // Only the first piece starts from the initial state; the second depends on the shifted state
    // that the first one left.
    state.reset = 0;
  }
  // There is one 0x0E although the shifted characters come from two calls, and no closing 0x0F.
  // The target is still shifted at the end, so whoever keeps the state has to close it.
  EXPECT_EQ(all, "\x81\x0E\x44\x82\x44\x84");
  EXPECT_EQ(state.target_shifted, 1);
}

TEST_F(ConversionTest, StatefulSourceSwitchesTables) {
  CvoFields fields;
  fields.source_stateful = 1;
  fields.target_max = 2;
  // One list for each state of the source. The shift bytes produce no output themselves: 0x0E
  // moves the run to the second list and 0x0F back to this one.
  std::vector<CvoMapping> initial = {
      {"\x0E", 0x80, ""},
      {"\xC1", cvo_mapped(1), "A"},
  };
  std::vector<CvoMapping> shifted = {
      {"\x0F", 0x80, ""},
      {"\x44\x82", cvo_mapped(2), "\xA4\xA2"},
  };
  ASSERT_EQ(open_pair(cvo_text(fields, initial, shifted)), 1);
  std::string out;
  // C1 gives 'A', 0E switches, 44 82 gives A4 A2 from the shifted list, 0F switches back and C1
  // gives 'A' again.
  EXPECT_EQ(run("\xC1\x0E\x44\x82\x0F\xC1", 16, &out), 0);
  EXPECT_EQ(out,
            "A\xA4\xA2"
            "A");
  EXPECT_EQ(run("\x0E\xC1", 16, &out), -1);  // a single byte in the shifted state
  EXPECT_EQ(*gl_errno_ptr(cv_), 1);
}

TEST_F(ConversionTest, BoundAndFactor) {
  CvoFields fields = shifting_fields();
  fields.factor = 2.5;
  ASSERT_EQ(open_pair(cvo_text(fields, to_shifting_target())), 1);
  EXPECT_FLOAT_EQ(gl_expansion_factor(cv_), 2.5f);
  // Ten bytes times 2.5 would be 25, but the bound is 30: size a buffer with gl_convert_bound, not
  // with the factor alone.
  EXPECT_EQ(gl_convert_bound(cv_, 10), 30);
}

// Mutated objects either load or are refused; what loads converts random
// input without reading or writing out of bounds.
TEST_F(ConversionTest, MutatedObjectsAreRefusedOrRunSafely) {
  CvoFields wide;
  wide.source_max = 2;
  wide.target_max = 3;
  const std::string texts[] = {cvo_text({}, cvo_latin1_to_437()), cvo_text(wide, euc_to_wide()),
                               cvo_text(shifting_fields(), to_shifting_target())};
  // The fixed seed repeats the same 150 mutations in every run, so a failure can be reproduced.
  std::mt19937 random(51);
  for (int round = 0; round < 150; round++) {
    std::string text = texts[round % 3];
    for (int n = 1 + static_cast<int>(random() % 4); n > 0; n--) {
      // The 19 characters are ones that an object's text is made of, so a changed text can still
      // get past the first checks. Its length never changes.
      text[random() % text.size()] = "0123456789abcdef \n-"[random() % 19];
    }
    if (open_pair(text) == 1) {
      std::string input;
      for (int i = 0; i < 24; i++) input += static_cast<char>(random());
      std::string out;
      // Room runs from 0 to 39 bytes, so short buffers occur as well. The status may be anything;
      // the checks on the counts inside run still apply.
      run(input, static_cast<int>(random() % 40), &out);
      // Ends the input for the measuring call, which gets no length. Together with the string's
      // own terminator it makes two zero bytes at offset 24, enough to end a run over two-byte
      // units too.
      input += '\0';
      const char *in = input.data();
      int room = 64, subst = 0;
      gl_convert_measure(cv_, nullptr, &in, nullptr, &room, &subst);
    }
    gl_close_conversion(cv_);
    cv_ = nullptr;
  }
}

// Each failure's log line, in a fresh process whose log goes to standard
// output (the log switches are read once per process).
void run_logged(const std::string &dir, const std::string &text, const char *input) {
  // Death tests match their pattern against standard error, so standard output is pointed there.
  dup2(2, 1);
  setenv("LKQDEBUG", "on", 1);
  cvo_write_file(dir + "/033301b5.cvo", text);
  CodesetConversion *cv = nullptr;
  if (gl_open_conversion(&cv, "en_US.cp437", "en_US.8859-1", nullptr, dir.c_str()) == 1) {
    const char *in = input;
    int in_len = static_cast<int>(strlen(input));
    // With room for one byte, the input "ab" runs out of space at its second character, while
    // "\xFF" fails before any space is needed.
    char buf[1];
    char *out = buf;
    int room = 1, subst = 0;
    gl_convert_run(cv, &in, &in_len, &out, &room, &subst);
  }
  fflush(stdout);
  std::filesystem::remove_all(dir);  // the fresh process made its own
  // The exit code is 0 whatever happened, so the cases are told apart by the logged text alone.
  exit(0);
}

TEST_F(ConversionTest, FailuresAreLogged) {
  // This style starts the test program anew for each case. A plain fork would inherit log switches
  // that earlier tests may already have caused to be read.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string sb = cvo_text({}, cvo_latin1_to_437());
  EXPECT_EXIT(run_logged(dir_, sb, "\xFF"), testing::ExitedWithCode(0),
              "LKQ: Error in Translation \\(GL_EILSEQ\\)");
  EXPECT_EXIT(run_logged(dir_, sb, "ab"), testing::ExitedWithCode(0),
              "LKQ: Error in Translation \\(GL_E2BIG\\)");
  CvoFields wide;
  wide.source_max = 2;
  wide.target_max = 3;
  // This object goes through the generic runner, whose message carries no error name.
  EXPECT_EXIT(run_logged(dir_, cvo_text(wide, euc_to_wide()),
                         "\xA4"
                         "A"),
              testing::ExitedWithCode(0), "LKQ: Error in Translation\\.\n");
  CvoFields bad;
  bad.first_line = "FILE_TYPE=other";
  EXPECT_EXIT(run_logged(dir_, cvo_text(bad, cvo_latin1_to_437()), ""), testing::ExitedWithCode(0),
              "Invalid CVO file. Wrong FILE_TYPE.");
  // Back to the defaults, so that only the version is wrong and not the file type as well.
  bad = CvoFields();
  bad.version_line = "COMPILER_VERSION=10";
  EXPECT_EXIT(run_logged(dir_, cvo_text(bad, cvo_latin1_to_437()), ""), testing::ExitedWithCode(0),
              "Invalid CVO file. Wrong Version.");
  std::string zero = sb;
  // The second number of the header line is the target maximum; it becomes 0 and the length of the
  // text stays the same.
  zero.replace(zero.find("1 1 0 0 1 1 0"), 13, "1 0 0 0 1 1 0");
  EXPECT_EXIT(run_logged(dir_, zero, ""), testing::ExitedWithCode(0),
              "cv->target_max_len should be in range 1..4");
  EXPECT_EXIT(run_logged(dir_, sb, ""), testing::ExitedWithCode(0),
              "CVO file loaded successfully.");
}

}  // namespace
