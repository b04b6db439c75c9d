// The objects the build generates (lkq/ under the build's data folder),
// read back through the library's own readers and compared with what the
// generator computes from the system's sources and with iconv(3).
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/tools/lkq/charmap.h"
#include "data/tools/lkq/codeset.h"
#include "data/tools/lkq/ctype.h"
#include "data/tools/lkq/source.h"
#include "locale/codeset_names.h"
#include "locale/context.h"
#include "locale/conversion.h"
#include "locale/frame.h"
#include "locale/lco.h"
#include "locale/os_services.h"
#include "locale/tokens.h"
#include "locale/trie.h"

namespace {

// The macro is a string literal, joined with the suffix at compile time.
const std::string kLkq = VORLA_BUILD_DATA_DIR "/lkq";
const std::string kCharmaps = "/usr/share/i18n/charmaps/";

// Ties one generated object, by its path under kLkq, to the system locale source and charmap from
// which its content is recomputed, and to the code set name expected in its header.
struct LocaleObject {
  const char *path;
  const char *source;
  const char *charmap;
  const char *codeset;
};
// The default object is held to the same expectations as the en_us one. The order matters: the
// full-width test takes the ja_JP row by its index 2.
const LocaleObject kLocales[] = {
    {"lc11/default.lco", "en_US", "ISO-8859-1", "8859-1"},
    {"lc11/en_us/0333.lco", "en_US", "ISO-8859-1", "8859-1"},
    {"lc11/ja_jp/e007.lco", "ja_JP", "EUC-JP", "ujis"},
    {"lc11/th_th/e01d.lco", "th_TH", "TIS-620", "thai620"},
};

// Reads a compressed charmap from the system. A failed read is recorded but does not stop the
// caller, which then gets whatever map was filled in.
lkq::Charmap system_charmap(const std::string &name) {
  lkq::Charmap map;
  std::string error;
  EXPECT_TRUE(lkq::charmap_read_file(kCharmaps + name + ".gz", map, error)) << error;
  return map;
}

// Computes the table the object should hold by running the generator's own steps on the system
// source. The charmap decides which characters the table covers, so it must be the one named in
// the same row.
lkq::CtypeTable expected_ctype(const LocaleObject &object, const lkq::Charmap &map) {
  lkq::SourceLibrary library{"/usr/share/i18n/locales", {"LC_CTYPE"}, {}};
  lkq::LocaleSource source;
  std::string error;
  EXPECT_TRUE(lkq::source_load(library, object.source, source, error)) << error;
  return lkq::ctype_build(source.categories["LC_CTYPE"], map);
}

// An object opened past its header.
struct OpenObject {
  FILE *stream = nullptr;
  // One byte more than the longest name, for the terminator.
  char codeset[GL_CODESET_NAME_BYTES + 1] = {};
  // Opening also reads the header, which checks it and leaves the stream where section can look
  // for a marker. A file that can't be opened leaves stream null, so callers that go on to read
  // must test it.
  explicit OpenObject(const std::string &path) {
    stream = std::fopen((kLkq + "/" + path).c_str(), "r");
    int32_t error = 0;
    EXPECT_NE(stream, nullptr) << path;
    if (stream) {
      EXPECT_EQ(gl_read_lco_header(stream, codeset, &error), 1) << error;
    }
  }
  ~OpenObject() {
    if (stream) std::fclose(stream);
  }
  // Leaves the stream at the content behind the marker, and callers read from there in file order.
  // A failed ASSERT returns from this method alone, not from the test that called it.
  void section(const char *marker) { ASSERT_EQ(gl_find_section_marker(stream, marker, 32), 1); }
};

// Copies the two bytes out because a trie hands back an untyped pointer, with no promise of
// alignment. The value is taken in the machine's byte order.
uint16_t value16(const void *value) {
  uint16_t v;
  std::memcpy(&v, value, sizeof v);
  return v;
}

const uint8_t *bytes_of(const std::string &s) {
  return reinterpret_cast<const uint8_t *>(s.data());
}

// Reads the section into a local context and then looks up each character of the charmap in both
// tries. The context has no owner that cleans up, so the tries and the arrays filled by the reader
// are freed at the end.
void check_ctype(OpenObject &object, const lkq::Charmap &map, const lkq::CtypeTable &want) {
  LocaleContext ctx{};
  // Both tries must exist before the section is read, since the reader fills the ones it finds in
  // the context.
  ctx.ctype_trie = gl_trie_create(2, 0, nullptr);
  ctx.case_trie = gl_trie_create(2, 0, nullptr);
  object.section("### LC_CTYPE");
  ASSERT_EQ(gl_read_ctype_section(object.stream, &ctx), 0) << ctx.error;
  ASSERT_EQ(ctx.class_name_count, 1);
  EXPECT_STREQ(ctx.class_names[0].name, "full_width");
  EXPECT_EQ(ctx.class_names[0].bit, 0);
  // The longest path in the trie has to match the charmap's longest character.
  EXPECT_EQ(gl_trie_max_len(ctx.ctype_trie), map.mb_cur_max);
  EXPECT_DOUBLE_EQ(ctx.case_growth, want.case_growth);
  // A fatal check, because the loop below indexes the pairs by number.
  ASSERT_EQ(size_t(ctx.case_pair_count), want.case_pairs.size());
  for (const auto &[bytes, code] : map.code_of) {
    int32_t n = int32_t(bytes.size());
    const void *mask = gl_trie_walk_n(bytes_of(bytes), ctx.ctype_trie, n, &ctx);
    // A null would mean the character is not in the trie at all; a character without classes still
    // has an entry, with mask 0.
    ASSERT_NE(mask, nullptr) << std::hex << code;
    EXPECT_EQ(value16(mask), want.masks.at(bytes)) << std::hex << code;
    const void *index = gl_trie_walk_n(bytes_of(bytes), ctx.case_trie, n, &ctx);
    ASSERT_NE(index, nullptr) << std::hex << code;
    auto found = want.case_index.find(bytes);
    // The generator's index leaves out characters without a case partner, while the trie stores 0
    // for them. A lookup that finds nothing therefore becomes an expected 0.
    uint16_t want_index = found == want.case_index.end() ? 0 : found->second;
    ASSERT_EQ(value16(index), want_index) << std::hex << code;
    if (want_index) {
      // Index 0 is taken by "no partner", so the numbering starts at 1. The array read back is
      // used with the index as it is and the generator's vector with one less: index 1 is element
      // 1 here and element 0 there.
      EXPECT_EQ(ctx.case_pairs[want_index].upper, want.case_pairs[want_index - 1].first);
      EXPECT_EQ(ctx.case_pairs[want_index].lower, want.case_pairs[want_index - 1].second);
    }
  }
  // The names are separate blocks, so they go before the array that points to them.
  for (int32_t i = 0; i < ctx.class_name_count; i++) gl_free(ctx.class_names[i].name);
  gl_free(ctx.class_names);
  gl_free(ctx.case_pairs);
  gl_trie_free(ctx.ctype_trie);
  gl_trie_free(ctx.case_trie);
}

// The collation section orders by code value: one weight, every character.
void check_collate(OpenObject &object, const lkq::Charmap &map) {
  object.section("### LC_COLLATE");
  char method[32];
  // The method's name is a plain text line ahead of the trie and must be consumed first.
  ASSERT_NE(std::fgets(method, sizeof method, object.stream), nullptr);
  // fgets keeps the newline, so it is part of the comparison.
  EXPECT_STREQ(method, "as_specified\n");
  ByteTrie *trie = gl_trie_create(2, 0, nullptr);
  ASSERT_EQ(gl_trie_read(object.stream, trie, 4, gl_trie_read_hex4), 0);
  int32_t error = 0;
  for (const auto &[bytes, code] : map.code_of) {
    const void *index = gl_trie_walk_n(bytes_of(bytes), trie, int32_t(bytes.size()), &error);
    ASSERT_NE(index, nullptr) << std::hex << code;
    // All characters lead to the same weight entry, number 0.
    EXPECT_EQ(value16(index), 0);
  }
  gl_trie_free(trie);
  int32_t numbers[6];
  // The numbers follow the trie in the stream, so they can be read only once the trie has been
  // read to its end.
  for (int32_t &n : numbers) n = gl_read_decimal(object.stream);
  EXPECT_EQ(std::vector<int32_t>(numbers, numbers + 6), (std::vector<int32_t>{1, 0, 1, 0, 0, 2}));
}

TEST(MklkqObjects, EachTrieGivesEveryCharacterItsValue) {
  for (const LocaleObject &locale : kLocales) {
    SCOPED_TRACE(locale.path);
    lkq::Charmap map = system_charmap(locale.charmap);
    lkq::CtypeTable want = expected_ctype(locale, map);
    OpenObject object(locale.path);
    // The checks below read from the stream without testing it, so a missing object stops the test
    // here.
    ASSERT_NE(object.stream, nullptr);
    EXPECT_STREQ(object.codeset, locale.codeset);
    check_ctype(object, map, want);
    check_collate(object, map);
  }
}

TEST(MklkqObjects, FullWidthComesFromTheCharmapWidths) {
  lkq::Charmap map = system_charmap("EUC-JP");
  // Index 2 is the ja_JP row, which goes with the EUC-JP charmap read above.
  lkq::CtypeTable t = expected_ctype(kLocales[2], map);
  EXPECT_TRUE(t.masks.at("\xa4\xa2") & lkq::kFullWidthMask);      // hiragana a
  // A three-byte character; the width comes from the charmap, not from the byte count. The
  // two-byte half-width katakana below has no full-width bit.
  EXPECT_TRUE(t.masks.at("\x8f\xa2\xb7") & lkq::kFullWidthMask);  // JIS X 0212
  EXPECT_FALSE(t.masks.at("A") & lkq::kFullWidthMask);
  EXPECT_FALSE(t.masks.at("\x8e\xb1") & lkq::kFullWidthMask);  // half-width katakana
}

// Takes the next hex-coded text from the stream and frees the block the reader allocated. A null
// block is recorded as a failure and becomes an empty text, so the caller's comparison still runs.
std::string next_text(FILE *stream) {
  int32_t error = 0;
  char *block = gl_read_hex_string(stream, &error);
  EXPECT_NE(block, nullptr) << error;
  std::string text = block ? block : "";
  gl_free(block);
  return text;
}

// Each call moves the stream on by count texts, so calls must follow the order of the fields in
// the object.
std::vector<std::string> next_texts(FILE *stream, int count) {
  std::vector<std::string> texts;
  for (int i = 0; i < count; i++) texts.push_back(next_text(stream));
  return texts;
}

// The fields carry no names and are told apart by position alone. Every read counts, even of a
// value that is not checked: leaving one out would shift all that follow in its section.
TEST(MklkqObjects, EnUsTextSections) {
  OpenObject object("lc11/en_us/0333.lco");
  object.section("### LC_NUMERIC");
  EXPECT_EQ(next_texts(object.stream, 2), (std::vector<std::string>{".", ","}));
  // Room for 16 numbers, one more than the limit of 15 passed to the reader, because the length
  // comes first. The expected 2, 3, 3 is a length of two and then two groups of three digits.
  int32_t grouping[16] = {};
  gl_read_int_list(object.stream, grouping, 15);
  EXPECT_EQ(std::vector<int32_t>(grouping, grouping + 3), (std::vector<int32_t>{2, 3, 3}));
  EXPECT_EQ(next_texts(object.stream, 2), (std::vector<std::string>{"+", "-"}));
  object.section("### LC_MONETARY");
  EXPECT_EQ(next_texts(object.stream, 4), (std::vector<std::string>{"USD ", "$", ".", ","}));
  // Read just to reach the sign texts behind it; the monetary grouping itself is not compared.
  gl_read_int_list(object.stream, grouping, 15);
  EXPECT_EQ(next_texts(object.stream, 2), (std::vector<std::string>{"", "-"}));
  std::vector<int32_t> numbers;
  // Eight single numbers in a row, compared as one list so that a shift by one place shows at
  // once.
  for (int i = 0; i < 8; i++) numbers.push_back(gl_read_decimal(object.stream));
  EXPECT_EQ(numbers, (std::vector<int32_t>{2, 2, 1, 0, 1, 0, 1, 1}));
  object.section("### LC_TIME");
  char calendar[32];
  ASSERT_NE(std::fgets(calendar, sizeof calendar, object.stream), nullptr);
  EXPECT_STREQ(calendar, "gregorian\n");
  // Seven short day names and then seven full ones, so the last of the 14 is the full name of
  // Saturday.
  EXPECT_EQ(next_texts(object.stream, 14)[13], "Saturday");
  // The month lists are preceded by their length, unlike the day names. The length has to be read
  // before the names.
  EXPECT_EQ(gl_read_decimal(object.stream), 12);
  EXPECT_EQ(next_texts(object.stream, 12)[0], "Jan");
  EXPECT_EQ(gl_read_decimal(object.stream), 12);
  EXPECT_EQ(next_texts(object.stream, 12)[11], "December");
  EXPECT_EQ(
      next_texts(object.stream, 6),
      (std::vector<std::string>{"%a %d %b %Y %r %Z", "%m/%d/%Y", "%r", "AM", "PM", "%I:%M:%S %p"}));
  EXPECT_EQ(gl_read_decimal(object.stream), 0);  // no eras
  object.section("### LC_MESSAGES");
  EXPECT_EQ(next_texts(object.stream, 4),
            (std::vector<std::string>{"^[+1yY]", "^[-0nN]", "yes", "no"}));
}

// Reaches the era and digit lists, which lie behind the fields checked for en_US, by reading over
// those fields in the same order.
TEST(MklkqObjects, JaJpErasAndAlternativeDigits) {
  OpenObject object("lc11/ja_jp/e007.lco");
  object.section("### LC_TIME");
  char calendar[32];
  ASSERT_NE(std::fgets(calendar, sizeof calendar, object.stream), nullptr);
  next_texts(object.stream, 14);
  // The inner call reads the length that precedes the month names, and the outer one then reads
  // that many texts.
  next_texts(object.stream, gl_read_decimal(object.stream));
  next_texts(object.stream, gl_read_decimal(object.stream));
  next_texts(object.stream, 6);
  int32_t eras = gl_read_decimal(object.stream);
  // Fatal, because the last era is addressed as element 10 below.
  ASSERT_EQ(eras, 11);
  std::vector<std::string> era = next_texts(object.stream, eras);
  // the name serves as the short name too; texts in EUC-JP
  EXPECT_EQ(era[0], "+:2:2020/01/01:+*:\xce\xe1\xcf\xc2:\xce\xe1\xcf\xc2:%EC%Ey\xc7\xaf");
  // The first 19 characters are the ASCII part, up to the colon after the end date; the EUC-JP
  // names behind it are not compared.
  EXPECT_EQ(era[10].substr(0, 19), "+:1:-0001/12/31:-*:");
  // These three formats lie between the eras and the digits, and all of them must be read to reach
  // the digit count.
  EXPECT_EQ(next_texts(object.stream, 3)[0], "%EY%m\xb7\xee%d\xc6\xfc");
  int32_t digits = gl_read_decimal(object.stream);
  ASSERT_EQ(digits, 100);
  std::vector<std::string> alt = next_texts(object.stream, digits);
  EXPECT_EQ(alt[0], "\xa1\xbb");  // U+3007
  // Six bytes are three characters of two bytes each: nine, ten, nine, for 99.
  EXPECT_EQ(alt[99], "\xb6\xe5\xbd\xbd\xb6\xe5");
}

TEST(MklkqObjects, RegistryNamesTheCodeSets) {
  std::string registry = kLkq + "/cm3/registry";
  int32_t error = 0;
  // The registry is kept outside this test, so it is emptied first to make the names come from the
  // generated file, and again at the end to leave nothing for later tests.
  gl_registry_reset();
  EXPECT_EQ(gl_read_registry(&error, registry.c_str()), 0) << error;
  struct {
    const char *name;
    uint16_t number;
  } cases[] = {{"ibm939", 939},    {"8859-1", 819}, {"ujis", 57351},
               {"thai620", 57373}, {"cp437", 437},  {"ccsid28709", 29709}};
  for (const auto &c : cases) EXPECT_EQ(gl_codeset_number(&error, c.name, nullptr), c.number);
  gl_registry_reset();
}

// iconv's conversion of one whole text, flushed; false where it has none.
bool iconv_text(const char *to, const char *from, const std::string &in, std::string &out) {
  // iconv_open takes the target first and the source second, the order this function's own
  // parameters follow.
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  // Large enough for the single characters, with their shifts, that the tests pass in.
  char buffer[64];
  char *src = const_cast<char *>(in.data()), *dst = buffer;
  size_t src_left = in.size(), dst_left = sizeof buffer;
  // Anything but -1 counts as success, also a positive count of inexact conversions. The second
  // call has no input: it writes the shift back to the initial state, without which a stateful set
  // such as IBM939 would lack its closing shift.
  bool ok = iconv(cd, &src, &src_left, &dst, &dst_left) != size_t(-1) && src_left == 0 &&
            iconv(cd, nullptr, nullptr, &dst, &dst_left) != size_t(-1);
  iconv_close(cd);
  // The output is set on failure too, with whatever was written before it.
  out.assign(buffer, dst);
  return ok;
}

TEST(MklkqObjects, CharmapsAgreeWithIconvEntryForEntry) {
  for (const char *name : {"ISO-8859-1", "IBM437", "EUC-JP", "TIS-620"}) {
    SCOPED_TRACE(name);
    lkq::Charmap map = system_charmap(name);
    for (const lkq::CharmapEntry &entry : map.entries) {
      // The code point is laid out by hand with its high byte first, as UCS-4BE wants it: 0x3042
      // becomes 00 00 30 42.
      std::string ucs4 = {char(entry.code >> 24), char(entry.code >> 16), char(entry.code >> 8),
                          char(entry.code)};
      std::string bytes, back;
      ASSERT_TRUE(iconv_text(name, "UCS-4BE", ucs4, bytes)) << std::hex << entry.code;
      EXPECT_EQ(bytes, entry.bytes) << std::hex << entry.code;
      // The way back is checked as well, because a mapping that works in one direction alone would
      // pass the first half.
      ASSERT_TRUE(iconv_text("UCS-4BE", name, entry.bytes, back)) << std::hex << entry.code;
      EXPECT_EQ(back, ucs4) << std::hex << entry.code;
    }
  }
}

// The same pair of code sets under two sets of names: the registry's for the library's converter
// and iconv's for the reference result.
struct ConversionCase {
  const char *source, *target;  // registry names
  const char *source_iconv, *target_iconv;
};
// Each pair of code sets stands in both directions, since each direction is a conversion of its
// own.
const ConversionCase kConversions[] = {
    {"8859-1", "cp437", "ISO-8859-1", "IBM437"}, {"cp437", "8859-1", "IBM437", "ISO-8859-1"},
    {"8859-1", "ujis", "ISO-8859-1", "EUC-JP"},  {"ujis", "8859-1", "EUC-JP", "ISO-8859-1"},
    {"ujis", "ibm939", "EUC-JP", "IBM939"},      {"ibm939", "ujis", "IBM939", "EUC-JP"},
};

// Every character of the source, framed by its shifts when it has them.
std::vector<std::string> source_texts(const char *iconv_name) {
  lkq::Codeset set;
  lkq::Charmap map;
  std::string error;
  // IBM939 switches between one-byte and two-byte characters by shifts, and its character list is
  // taken from iconv. The other sets are read from their system charmaps.
  if (std::strcmp(iconv_name, "IBM939") == 0) {
    EXPECT_TRUE(lkq::codeset_from_iconv_ebcdic(iconv_name, set, error)) << error;
  } else {
    map = system_charmap(iconv_name);
    lkq::codeset_from_charmap(map, set);
  }
  std::vector<std::string> texts;
  for (const lkq::CodesetChar &c : set.chars)
    texts.push_back(c.shifted ? set.shift_out + c.bytes + set.shift_in : c.bytes);
  // The texts are copies, so the set may be closed before they are returned.
  lkq::codeset_close(set);
  return texts;
}

TEST(MklkqObjects, ConversionsAgreeWithIconvOverEveryCharacter) {
  std::string registry = kLkq + "/cm3/registry", dir = kLkq + "/cv9";
  for (const ConversionCase &c : kConversions) {
    SCOPED_TRACE(std::string(c.source) + " to " + c.target);
    CodesetConversion *cv = nullptr;
    // The target comes before the source here, as in iconv_open.
    ASSERT_EQ(gl_open_conversion(&cv, c.target, c.source, registry.c_str(), dir.c_str()), 1);
    // Counts the characters that both sides convert. Without it a run in which every character
    // failed on both sides would pass.
    int mapped = 0;
    for (const std::string &text : source_texts(c.source_iconv)) {
      std::string want;
      bool ok = iconv_text(c.target_iconv, c.source_iconv, text, want);
      char buffer[64];
      const char *in = text.data();
      char *out = buffer;
      // Fresh counts and pointers for each character, because the conversion takes them by address
      // and moves them on.
      int in_len = int(text.size()), space = int(sizeof buffer), substituted = 0;
      int result = gl_convert_run(cv, &in, &in_len, &out, &space, &substituted);
      if (ok) {
        ASSERT_EQ(result, 0) << std::hex << int(uint8_t(text[0]));
        // Compares the whole output, so shifts must agree with the flushed text from iconv too.
        EXPECT_EQ(std::string(buffer, out), want) << std::hex << int(uint8_t(text[0]));
        mapped++;
      } else {
        // Where iconv has no mapping the library must refuse as well. The error is then set back
        // to 0, so that it can't be taken for that of the next character.
        ASSERT_EQ(result, -1) << std::hex << int(uint8_t(text[0]));
        EXPECT_EQ(*gl_errno_ptr(cv), 1);
        *gl_errno_ptr(cv) = 0;
      }
    }
    EXPECT_GT(mapped, 0);
    gl_close_conversion(cv);
  }
}

// The generated tree is laid out for the library's data-file search: with
// TALMORANDIR naming the build's data folder, the objects are found by name.
TEST(MklkqObjects, TheSearchFindsTheObjectsUnderTalmorandir) {
  // The search is to be steered by TALMORANDIR alone, so the test stops before touching the
  // environment if GL_PATH is set.
  ASSERT_EQ(getenv("GL_PATH"), nullptr);
  setenv("TALMORANDIR", VORLA_BUILD_DATA_DIR, 1);
  for (const char *name : {"default.lco", "en_us/0333.lco", "ja_jp/e007.lco", "th_th/e01d.lco"}) {
    // The folder is made of the last two arguments, lc and 11, which gives the lc11 of the paths
    // in kLocales.
    FILE *stream = gl_search_open_svc(nullptr, name, "lc", "11");
    EXPECT_NE(stream, nullptr) << name;
    if (stream) std::fclose(stream);
  }
  FILE *registry = gl_search_open_std(nullptr, "registry", "cm", "3");
  EXPECT_NE(registry, nullptr);
  if (registry) std::fclose(registry);
  CodesetConversion *cv = nullptr;
  std::string path = kLkq + "/cm3/registry";
  // With no conversion folder given, the tables have to be found through the search. The names
  // carry a locale before the dot, and the code set behind it decides.
  EXPECT_EQ(gl_open_conversion(&cv, "en_US.cp437", "en_US.8859-1", path.c_str(), nullptr), 1);
  gl_close_conversion(cv);
  // The environment belongs to the whole process, so the variable is removed for the tests that
  // follow.
  unsetenv("TALMORANDIR");
}

// A one-way mapping of iconv that the target's charmap lacks (the yen sign
// of Latin-1 as the backslash of EUC-JP) is kept, reported as inexact.
TEST(MklkqObjects, OneWayMappingsAreSubstitutions) {
  std::string registry = kLkq + "/cm3/registry", dir = kLkq + "/cv9";
  CodesetConversion *cv = nullptr;
  ASSERT_EQ(gl_open_conversion(&cv, "ujis", "8859-1", registry.c_str(), dir.c_str()), 1);
  for (const char *text : {"\xa5", "A"}) {
    std::string want;
    ASSERT_TRUE(iconv_text("EUC-JP", "ISO-8859-1", text, want));
    char buffer[8];
    const char *in = text;
    char *out = buffer;
    // Starts at -1 so that the 0 expected for A shows that the count was really written.
    int in_len = 1, space = int(sizeof buffer), substituted = -1;
    ASSERT_EQ(gl_convert_run(cv, &in, &in_len, &out, &space, &substituted), 0);
    EXPECT_EQ(std::string(buffer, out), want);
    // The yen sign counts as one substitution and A as none, though both calls return 0: the count
    // alone tells an inexact result from an exact one.
    EXPECT_EQ(substituted, text[0] == 'A' ? 0 : 1);
  }
  gl_close_conversion(cv);
}

}  // namespace
