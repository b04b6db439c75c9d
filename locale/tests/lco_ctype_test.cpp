// Locale object headers, section markers, the LC_CTYPE section and the
// set-up of a context's character tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/lco.h"
#include "locale/mbwide.h"
#include "locale/tests/text_stream.h"
#include "locale/trie_write.h"
#include "testsupport/fuzz_rounds.h"

namespace {

// The number counts the lines before the code-set name, its own line included: 5 covers FILE_TYPE
// to CHARMAP, and the sixth line is the name, whose leading blanks are dropped.
const char header_text[] =
    "FILE_TYPE=locale_object\n"
    "COMPILER_VERSION=11\n"
    "HEADER_LINES=5\n"
    "SOURCE=en_US\n"
    "CHARMAP=ISO-8859-1\n"
    "  ISO8859-1\n";

// With N=3 the name follows the count line directly, and reading stops after its newline, at X. A
// count of 9 runs out of file and is refused. The 26-letter name keeps 19 letters, A to S; T is
// consumed as well, so the stream goes on at U.
TEST(LocaleObjectHeader, Lines) {
  struct Case {
    const char *what;
    std::string text;
    int result;
    int32_t error;
    const char *codeset;
    const char *rest;
  } cases[] = {
      {"good", header_text, 1, 0, "ISO8859-1", ""},
      {"three lines", "FILE_TYPE=locale_object\nCOMPILER_VERSION=11\nN=3\nujis\nX", 1, 0, "ujis",
       "X"},
      {"trailing blank", "FILE_TYPE=locale_object \nCOMPILER_VERSION=11\nN=3\nx\n", 0,
       GL_ERR_NOT_OBJECT, "", ""},
      {"other version", "FILE_TYPE=locale_object\nCOMPILER_VERSION=12\nN=3\nx\n", 0, GL_ERR_VERSION,
       "", ""},
      {"long code-set name",
       "FILE_TYPE=locale_object\nCOMPILER_VERSION=11\nN=3\n" +
           std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ\n"),
       1, 0, "ABCDEFGHIJKLMNOPQRS", "UVWXYZ\n"},
      {"ends in the ignored lines", "FILE_TYPE=locale_object\nCOMPILER_VERSION=11\nN=9\nx\n", 0,
       GL_ERR_NOT_OBJECT, "", ""},
  };
  for (const Case &c : cases) {
    TextStream in(c.text);
    char codeset[GL_CODESET_NAME_BYTES + 1] = "";
    int32_t error = 0;
    EXPECT_EQ(gl_read_lco_header(in.get(), codeset, &error), c.result) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
    // After a refusal neither the name nor the stream position is checked, so callers should not
    // rely on them.
    if (c.result) {
      EXPECT_STREQ(codeset, c.codeset) << c.what;
      EXPECT_EQ(in.rest(), c.rest) << c.what;
    }
  }
}

// A longer name and a leading blank both prevent a match. The stream is left at the line after the
// marker, where the section's reader starts. A marker that ends the file without a newline is not
// found.
TEST(LocaleObjectHeader, MarkersAreWholeLines) {
  TextStream in("junk\n### LC_CTYPEX\n ### LC_CTYPE\n### LC_CTYPE\nbody\n### LC_TIME");
  EXPECT_EQ(gl_find_section_marker(in.get(), "### LC_CTYPE", 32), 1);
  EXPECT_EQ(in.rest(), "body\n### LC_TIME");
  TextStream unended("### LC_TIME");
  EXPECT_EQ(gl_find_section_marker(unended.get(), "### LC_TIME", 128), 0);
}

// A context as the category reset leaves it for LC_CTYPE.
struct TestContext {
  LocaleContext ctx;
  TestContext() {
    // Zeroing gives the destructor null pointers and zero counts for whatever a test does not
    // fill.
    memset(&ctx, 0, sizeof ctx);
    ctx.ctype_trie = gl_trie_create(2, 0, nullptr);
    ctx.case_trie = gl_trie_create(2, 0, nullptr);
    ctx.case_growth = 1.0;
  }
  ~TestContext() {
    gl_trie_free(ctx.ctype_trie);
    gl_trie_free(ctx.case_trie);
    // The names are separate allocations and have to be freed before their array.
    for (int32_t i = 0; ctx.class_names && i < ctx.class_name_count; i++) {
      gl_free(ctx.class_names[i].name);
    }
    gl_free(ctx.class_names);
    gl_free(ctx.case_pairs);
    gl_free(ctx.upper_table);
    gl_free(ctx.lower_table);
    gl_free(ctx.class_table);
  }
};

// Serves twice: it supplies the masks written into the section and the values expected from the
// finished class table. Punctuation and control bytes get 0.
uint16_t latin_mask(int byte) {
  if (byte >= 'a' && byte <= 'z') return GL_CLASS_LOWER | GL_CLASS_ALPHA | GL_CLASS_PRINT;
  if (byte >= 'A' && byte <= 'Z') return GL_CLASS_UPPER | GL_CLASS_ALPHA | GL_CLASS_PRINT;
  if (byte >= '0' && byte <= '9') return GL_CLASS_DIGIT | GL_CLASS_PRINT;
  if (byte == ' ') return GL_CLASS_SPACE | GL_CLASS_BLANK | GL_CLASS_PRINT;
  return 0;
}

// Writes the trie in the object's text form, with the values as the hex4 writer gives them.
std::string trie_text(ByteTrie *trie) {
  TextSink sink;
  EXPECT_EQ(gl_trie_write(sink.get(), trie, 0, gl_trie_write_hex4), 0);
  return sink.text();
}

// The LC_CTYPE body of a small single-byte locale: letters, digits and the
// space, the class "full_width" as bit 0, and case pairs for the letters.
// `case_index_of_z` and `rest` let a case spoil it.
std::string latin_ctype(const char *class_names, uint16_t case_index_of_z, const char *rest) {
  // Each of the 128 bytes gets a key, even where its mask is 0; bytes from 0x80 up have none. The
  // case trie maps a letter to an index into the pair table, counted from 1.
  ByteTrie *classes = gl_trie_create(2, 0, nullptr);
  ByteTrie *cases = gl_trie_create(2, 0, nullptr);
  for (int byte = 0; byte < 128; byte++) {
    uint8_t key = uint8_t(byte);
    uint16_t mask = latin_mask(byte);
    gl_trie_insert(classes, &key, 1, &mask);
  }
  std::string pairs;
  for (int letter = 0; letter < 26; letter++) {
    uint8_t lower = uint8_t('a' + letter);
    uint8_t upper = uint8_t('A' + letter);
    // For a these are 1 and 2, for z 51 and 52. A test passes 51 for an intact section and 53 to
    // point past the 52 pairs.
    uint16_t lower_index = uint16_t(2 * letter + 1);
    uint16_t upper_index = uint16_t(2 * letter + 2);
    if (lower == 'z') lower_index = case_index_of_z;
    gl_trie_insert(cases, &lower, 1, &lower_index);
    gl_trie_insert(cases, &upper, 1, &upper_index);
    char pair[64];
    // Each letter gives two pairs: one with just its upper form, found through the lower letter's
    // index, and one with just its lower form. No newline ends the text, so the next letter goes
    // on in the same line and `rest` follows the last pair directly.
    snprintf(pair, sizeof pair, " %08X %08X\n %08X %08X", upper, 0u, 0u, lower);
    pairs += pair;
  }
  // The reader takes the parts in this order: class trie, class names, case trie, number of pairs,
  // the pairs and an optional growth factor.
  std::string text = trie_text(classes) + class_names + trie_text(cases) + "52\n" + pairs + rest;
  gl_trie_free(classes);
  gl_trie_free(cases);
  return text;
}

// The number of names, then a bit and a name for each.
const char full_width[] = "1\n 0 full_width\n";

// A growth factor left out is read as 4.0, and a given one is taken as it stands. Either way the
// stream ends up at the next section's marker.
TEST(LocaleCtypeSection, ReadsClassesNamesAndCases) {
  for (const char *rest : {"\n", " 2.5\n"}) {
    TestContext test;
    TextStream in(latin_ctype(full_width, 51, rest) + "### LC_COLLATE\n");
    ASSERT_EQ(gl_read_ctype_section(in.get(), &test.ctx), 0) << rest;
    EXPECT_EQ(test.ctx.error, 0);
    EXPECT_EQ(gl_trie_max_len(test.ctx.ctype_trie), 1);
    ASSERT_EQ(test.ctx.class_name_count, 1);
    EXPECT_EQ(test.ctx.class_names[0].bit, 0);
    EXPECT_STREQ(test.ctx.class_names[0].name, "full_width");
    ASSERT_EQ(test.ctx.case_pair_count, 52);
    // Entry 1 is the first pair of the text, as the indexes count from 1.
    EXPECT_EQ(test.ctx.case_pairs[1].upper, GlWchar('A'));
    EXPECT_EQ(test.ctx.case_pairs[2].lower, GlWchar('a'));
    EXPECT_DOUBLE_EQ(test.ctx.case_growth, rest[0] == '\n' ? 4.0 : 2.5);
    EXPECT_EQ(in.rest(), "### LC_COLLATE\n");
  }
}

// A class name holds 70 characters and the last class bit is 4: both at
// their limit read whole; a name one longer is no section.
TEST(LocaleCtypeSection, ClassNamesAtTheirLimits) {
  const std::string longest(70, 'w');
  {
    TestContext test;
    TextStream in(latin_ctype(("1\n 4 " + longest + "\n").c_str(), 51, "\n"));
    ASSERT_EQ(gl_read_ctype_section(in.get(), &test.ctx), 0);
    ASSERT_EQ(test.ctx.class_name_count, 1);
    EXPECT_EQ(test.ctx.class_names[0].bit, 4);
    EXPECT_EQ(test.ctx.class_names[0].name, longest);
  }
  TestContext test;
  TextStream in(latin_ctype(("1\n 4 " + longest + "w\n").c_str(), 51, "\n"));
  EXPECT_NE(gl_read_ctype_section(in.get(), &test.ctx), 0);
}

// A count of zero is valid and leaves the array null.
TEST(LocaleCtypeSection, NoClassNames) {
  TestContext test;
  TextStream in(latin_ctype("0\n", 51, "\n"));
  ASSERT_EQ(gl_read_ctype_section(in.get(), &test.ctx), 0);
  EXPECT_EQ(test.ctx.class_name_count, 0);
  EXPECT_EQ(test.ctx.class_names, nullptr);
}

// The highest class bit is 4, so 5 is the first one refused. The five-byte case is written by hand
// because latin_ctype builds one-byte keys only. The number is both returned and stored in the
// context.
TEST(LocaleCtypeSection, DamagedSectionsAreRefused) {
  struct Case {
    const char *what;
    std::string text;
    int32_t error;
  } cases[] = {
      {"class bit past the mask", latin_ctype("1\n 5 wide\n", 51, "\n"), GL_ERR_NOT_OBJECT},
      {"negative class bit", latin_ctype("1\n -1 wide\n", 51, "\n"), GL_ERR_NOT_OBJECT},
      {"more class names than the file holds", latin_ctype("2000000000\n 0 a\n", 51, "\n"),
       GL_ERR_NOT_OBJECT},
      {"case index past the table", latin_ctype(full_width, 53, "\n"), GL_ERR_NOT_OBJECT},
      {"case growth below one", latin_ctype(full_width, 51, " 0.5\n"), GL_ERR_NOT_OBJECT},
      {"characters of five bytes", "5 1 0 0000\n1 0\n0000000\n", GL_ERR_KEY_TOO_LONG},
  };
  for (const Case &c : cases) {
    TestContext test;
    TextStream in(c.text);
    EXPECT_EQ(gl_read_ctype_section(in.get(), &test.ctx), c.error) << c.what;
    EXPECT_EQ(test.ctx.error, c.error) << c.what;
    // After a refusal the count and the array still agree, so the clean-up can walk the names.
    EXPECT_EQ(test.ctx.class_name_count == 0, test.ctx.class_names == nullptr) << c.what;
  }
}

TEST(LocaleCtypeSection, AHugeCaseTableIsRefused) {
  std::string text = latin_ctype(full_width, 0, "\n");
  size_t table = text.find("52\n");
  ASSERT_NE(table, std::string::npos);
  // Swaps the two digits of the pair count for a number the text cannot back with pairs; it is
  // refused as a bad object.
  text.replace(table, 2, "2000000000");
  TestContext test;
  TextStream in(text);
  EXPECT_EQ(gl_read_ctype_section(in.get(), &test.ctx), GL_ERR_NOT_OBJECT);
}

// Reading into a trie that already holds a key is refused, with the out-of-memory number although
// memory is not short.
TEST(LocaleCtypeSection, NeedsTheEmptyTriesOfAReset) {
  TestContext test;
  uint8_t key = 'a';
  uint16_t mask = 2;
  gl_trie_insert(test.ctx.ctype_trie, &key, 1, &mask);
  TextStream in(latin_ctype(full_width, 51, "\n"));
  EXPECT_EQ(gl_read_ctype_section(in.get(), &test.ctx), GL_ERR_NO_MEMORY);
  EXPECT_EQ(test.ctx.error, GL_ERR_NO_MEMORY);
}

TEST(LocaleCtypeSetup, SingleByteTables) {
  TestContext test;
  TextStream in(latin_ctype(full_width, 51, "\n"));
  ASSERT_EQ(gl_read_ctype_section(in.get(), &test.ctx), 0);
  // The caller has to set this between reading and set-up, which takes it as the choice between
  // byte tables and trie routines.
  test.ctx.single_byte = 1;
  ASSERT_EQ(gl_setup_ctype_tables(&test.ctx), 1);
  EXPECT_EQ(test.ctx.upper_table['a'], 'A');
  EXPECT_EQ(test.ctx.lower_table['A'], 'a');
  // Bytes without a case partner map to themselves, both those in the trie, like 1, and those
  // without a key, like 0xE9.
  EXPECT_EQ(test.ctx.upper_table['1'], '1');
  EXPECT_EQ(test.ctx.lower_table[0xE9], 0xE9);
  EXPECT_EQ(test.ctx.class_table['q'], latin_mask('q'));
  EXPECT_EQ(test.ctx.class_table[' '], latin_mask(' '));
  // Every byte is a character of a single-byte trie: its own mask or none.
  EXPECT_EQ(test.ctx.class_table[0xC0], 0);
  EXPECT_EQ(test.ctx.mbstowcs_op, &gl_sb_mbstowcs);
  EXPECT_EQ(test.ctx.mbstowcs_len_op, &gl_sb_mbstowcs_n);
  EXPECT_EQ(test.ctx.error, 0);
}

// No section is read here: one two-byte key is enough. single_byte stays 0 from the context's
// zeroing, so no byte tables are built and conversion goes through the trie.
TEST(LocaleCtypeSetup, MultibyteCodeSetsUseTheTrieRoutines) {
  TestContext test;
  uint16_t mask = GL_CLASS_PRINT;
  uint8_t key[2] = {0xA4, 0xA2};
  gl_trie_insert(test.ctx.ctype_trie, key, 2, &mask);
  ASSERT_EQ(gl_setup_ctype_tables(&test.ctx), 1);
  EXPECT_EQ(test.ctx.upper_table, nullptr);
  EXPECT_EQ(test.ctx.mbstowcs_op, &gl_mbstowcs_nul);
  EXPECT_EQ(test.ctx.mbstowcs_len_op, &gl_mbstowcs_n);
}

// Mutated sections never crash the reader; what it accepts sets up.
TEST(LocaleCtypeSection, MutatedSectionsAreReadOrRefused) {
  const std::string source = latin_ctype(full_width, 51, " 1.5\n");
  // A fixed seed gives the same mutations on each run, so a failing round can be repeated.
  std::mt19937 random(1451);
  const char alphabet[] = "0123456789abcdefABCDEF -\n";
  for (int round = 0; round < fuzz_rounds(200); round++) {
    std::string text = source;
    for (int m = 1 + int(random() % 4); m > 0; m--) {
      size_t at = random() % text.size();
      if (random() % 8 == 0) {
        // Cuts the text in one of eight mutations but keeps at least one character, since the next
        // mutation takes a remainder by the size.
        text.resize(at > 0 ? at : 1);
      } else {
        // The - 1 leaves out the terminating null.
        text[at] = alphabet[random() % (sizeof alphabet - 1)];
      }
    }
    TestContext test;
    TextStream in(text);
    int status = gl_read_ctype_section(in.get(), &test.ctx);
    if (status != 0) {
      EXPECT_TRUE(status == GL_ERR_NO_MEMORY || status == GL_ERR_NOT_OBJECT ||
                  status == GL_ERR_KEY_TOO_LONG)
          << status;
      continue;
    }
    // A mutation may change the longest key, so the flag comes from the trie that was read, not
    // from the source text.
    test.ctx.single_byte = gl_trie_max_len(test.ctx.ctype_trie) == 1;
    EXPECT_EQ(gl_setup_ctype_tables(&test.ctx), 1);
  }
}

}  // namespace
