// The generated conversion objects against the C library's iconv: every
// character of each source code set converts to the same bytes, and fails
// with 1 where iconv has no mapping (7 where the input ends inside a
// character). IBM939 has no charmap: its objects were enumerated through
// iconv, so for it this checks the runners and the writer.
#include <errno.h>
#include <gtest/gtest.h>
#include <iconv.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "locale/codeset_names.h"
#include "locale/conversion.h"
#include "locale/os_services.h"

namespace {

const std::string kLkq = std::string(VORLA_BUILD_DATA_DIR) + "/lkq";

std::vector<std::string> single_bytes() {
  std::vector<std::string> all;
  for (int b = 0; b < 256; b++) all.push_back(std::string(1, static_cast<char>(b)));
  return all;
}

// Every byte alone, the two-byte rows A1-FE, half-width kana after 0x8E,
// and the three-byte rows after 0x8F.
std::vector<std::string> euc_jp_chars() {
  std::vector<std::string> all = single_bytes();
  for (int a = 0xA1; a <= 0xFE; a++) {
    for (int b = 0xA1; b <= 0xFE; b++) {
      all.push_back({static_cast<char>(a), static_cast<char>(b)});
      all.push_back({'\x8F', static_cast<char>(a), static_cast<char>(b)});
    }
    all.push_back({'\x8E', static_cast<char>(a)});
  }
  return all;
}

// Single bytes but the shifts, and each double byte framed by SO and SI.
std::vector<std::string> ibm939_chars() {
  std::vector<std::string> all;
  for (const std::string &b : single_bytes()) {
    if (b[0] != '\x0E' && b[0] != '\x0F') all.push_back(b);
  }
  for (int a = 0x40; a <= 0xFE; a++) {
    for (int b = 0x40; b <= 0xFE; b++) {
      all.push_back({'\x0E', static_cast<char>(a), static_cast<char>(b), '\x0F'});
    }
  }
  return all;
}

struct Outcome {
  int error;  // 0, 1 or 7
  std::string bytes;
  bool inexact;  // a one-way mapping
};

Outcome iconv_once(iconv_t cd, const std::string &s) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char buf[32];
  char *in = const_cast<char *>(s.data());
  size_t in_left = s.size();
  char *out = buf;
  size_t out_left = sizeof buf;
  size_t irreversible = iconv(cd, &in, &in_left, &out, &out_left);
  if (irreversible == static_cast<size_t>(-1)) return {errno == EINVAL ? 7 : 1, "", false};
  iconv(cd, nullptr, nullptr, &out, &out_left);  // back to the initial state
  return {0, std::string(buf, out), irreversible > 0};
}

// A mapping whose target is another Unicode character than its source is
// one-way (inexact).
Outcome through_iconv(iconv_t cd, iconv_t source_ucs, iconv_t target_ucs, const std::string &s) {
  Outcome o = iconv_once(cd, s);
  if (o.error == 0 && !o.inexact) {
    o.inexact = iconv_once(source_ucs, s).bytes != iconv_once(target_ucs, o.bytes).bytes;
  }
  return o;
}

Outcome through_library(CodesetConversion *cv, const std::string &s) {
  const char *in = s.data();
  int in_len = static_cast<int>(s.size());
  char buf[32];
  char *out = buf;
  int room = sizeof buf;
  int substituted = 0;
  if (gl_convert_run(cv, &in, &in_len, &out, &room, &substituted) != 0) {
    return {*gl_errno_ptr(cv), "", false};
  }
  return {0, std::string(buf, out), false};
}

std::string hex(const std::string &s) {
  std::string out;
  char b[4];
  for (unsigned char c : s) {
    snprintf(b, sizeof b, "%02X", c);
    out += b;
  }
  return out;
}

// Mappings agree byte for byte. iconv's one-way mappings (yen to
// backslash, overline to tilde into EUC-JP) are no characters of the
// charmaps: the library may refuse them instead. A byte that no character of the charmap begins
// is illegal to the library, incomplete to iconv.
bool agree(const Outcome &want, const Outcome &got) {
  if (want.error == 0 && want.inexact && got.error == 1) return true;
  if (want.error == 7) return got.error == 7 || got.error == 1;
  return want.error == got.error && want.bytes == got.bytes;
}

struct Pair {
  const char *target_spec, *source_spec;
  const char *target_iconv, *source_iconv;
  std::vector<std::string> (*chars)();
};

class ConversionIconvTest : public testing::TestWithParam<Pair> {
 protected:
  void SetUp() override {
    int32_t err = 0;
    ASSERT_EQ(gl_read_registry(&err, (kLkq + "/cm3/registry").c_str()), 0);
  }
  void TearDown() override { gl_registry_reset(); }
};

TEST_P(ConversionIconvTest, EveryCharacterAgrees) {
  const Pair &p = GetParam();
  CodesetConversion *cv = nullptr;
  ASSERT_EQ(gl_open_conversion(&cv, p.target_spec, p.source_spec, nullptr, (kLkq + "/cv9").c_str()),
            1);
  iconv_t cd = iconv_open(p.target_iconv, p.source_iconv);
  iconv_t source_ucs = iconv_open("UCS-4LE", p.source_iconv);
  iconv_t target_ucs = iconv_open("UCS-4LE", p.target_iconv);
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  int mismatches = 0, converted = 0, refused_one_way = 0;
  for (const std::string &c : p.chars()) {
    Outcome want = through_iconv(cd, source_ucs, target_ucs, c);
    Outcome got = through_library(cv, c);
    if (want.error == 0) converted++;
    if (want.error == 0 && got.error == 1) refused_one_way++;
    if (!agree(want, got)) {
      if (++mismatches <= 5) {
        ADD_FAILURE() << hex(c) << ": iconv " << want.error << " " << hex(want.bytes)
                      << ", library " << got.error << " " << hex(got.bytes);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(converted, 90);
  EXPECT_LE(refused_one_way, 2);  // yen and overline
  iconv_close(cd);
  iconv_close(source_ucs);
  iconv_close(target_ucs);
  gl_close_conversion(cv);
}

INSTANTIATE_TEST_SUITE_P(
    GeneratedObjects, ConversionIconvTest,
    testing::Values(Pair{"en_US.cp437", "en_US.8859-1", "IBM437", "ISO-8859-1", single_bytes},
                    Pair{"en_US.8859-1", "en_US.cp437", "ISO-8859-1", "IBM437", single_bytes},
                    Pair{"ja_JP.ujis", "en_US.8859-1", "EUC-JP", "ISO-8859-1", single_bytes},
                    Pair{"en_US.8859-1", "ja_JP.ujis", "ISO-8859-1", "EUC-JP", euc_jp_chars},
                    Pair{"ja_JP.ibm939", "ja_JP.ujis", "IBM939", "EUC-JP", euc_jp_chars},
                    Pair{"ja_JP.ujis", "ja_JP.ibm939", "EUC-JP", "IBM939", ibm939_chars}),
    [](const testing::TestParamInfo<Pair> &info) {
      std::string name = std::string(info.param.source_iconv) + "_to_" + info.param.target_iconv;
      for (char &c : name) {
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

}  // namespace
