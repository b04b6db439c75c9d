/*
 * Fills locale contexts with class masks and case mappings generated by loops over character
 * ranges. Each builder starts from new_test_locale and inserts its masks into the ctype trie,
 * keyed by the character's bytes. The multibyte builders gather case pairs in a CaseBuilder, which
 * indexes them in the case trie and copies the finished list into the context. The single-byte
 * builder fills flat 256-entry tables instead of case pairs.
 */
#include "locale/tests/charset_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <vector>

#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/trie.h"
#include "locale/trie_write.h"

namespace {

// Asks the C library, so the answers follow the process's C locale. Callers pass 0 to 7F, within
// the range the is* functions accept.
uint16_t ascii_mask(int c) {
  uint16_t m = 0;
  if (isupper(c)) m |= GL_CLASS_UPPER;
  if (islower(c)) m |= GL_CLASS_LOWER;
  if (isalpha(c)) m |= GL_CLASS_ALPHA;
  if (isdigit(c)) m |= GL_CLASS_DIGIT;
  if (isspace(c)) m |= GL_CLASS_SPACE;
  if (iscntrl(c)) m |= GL_CLASS_CNTRL;
  if (ispunct(c)) m |= GL_CLASS_PUNCT;
  if (isgraph(c)) m |= GL_CLASS_GRAPH;
  if (isprint(c)) m |= GL_CLASS_PRINT;
  if (isxdigit(c)) m |= GL_CLASS_XDIGIT;
  if (isblank(c)) m |= GL_CLASS_BLANK;
  return m;
}

void insert(ByteTrie *trie, uint32_t wide, int len, uint16_t value) {
  uint8_t key[4];
  // The key is written high byte first: A3C1 with length 2 gives A3 C1, and 'a' with length 2
  // gives 00 61. A length above 4 would overrun key.
  for (int i = 0; i < len; i++) key[i] = uint8_t(wide >> (8 * (len - 1 - i)));
  ASSERT_EQ(gl_trie_insert(trie, key, len, &value), 0) << std::hex << wide;
}

// Case pairs with entry 0 unused; each pair indexes both its characters.
struct CaseBuilder {
  std::vector<CasePair> pairs{CasePair{0, 0}};
  void add(ByteTrie *trie, uint32_t upper, uint32_t lower, int upper_len, int lower_len) {
    pairs.push_back(CasePair{upper, lower});
    // Taken after the push, so the first real pair gets index 1.
    uint16_t index = uint16_t(pairs.size() - 1);
    insert(trie, upper, upper_len, index);
    if (lower != upper) insert(trie, lower, lower_len, index);
  }
  void install(LocaleContext &ctx) {
    // The count leaves out entry 0 but the array keeps it, so the block holds count + 1 pairs.
    // Call this after the last add, because later pairs would not reach the copy.
    ctx.case_pair_count = int32_t(pairs.size() - 1);
    ctx.case_pairs = static_cast<CasePair *>(gl_mem_alloc(sizeof(CasePair) * pairs.size()));
    memcpy(ctx.case_pairs, pairs.data(), sizeof(CasePair) * pairs.size());
  }
};

void name_class(LocaleContext &ctx, int32_t bit, const char *name) {
  ctx.class_name_count = 1;
  ctx.class_names = static_cast<ClassName *>(gl_mem_alloc(sizeof(ClassName)));
  ctx.class_names[0].bit = bit;
  ctx.class_names[0].name = static_cast<char *>(gl_mem_alloc(strlen(name) + 1));
  strcpy(ctx.class_names[0].name, name);
}

}  // namespace

std::unique_ptr<TestLocale> make_euc_locale(bool grow) {
  auto locale = new_test_locale();
  LocaleContext &ctx = locale->ctx;
  const uint16_t wide_graph = GL_CLASS_GRAPH | GL_CLASS_PRINT | TEST_FULL_WIDTH;
  for (int c = 0; c < 0x80; c++) insert(ctx.ctype_trie, c, 1, ascii_mask(c));
  for (uint32_t hi = 0xA1; hi <= 0xFE; hi++)
    for (uint32_t lo = 0xA1; lo <= 0xFE; lo++) {
      uint32_t wide = hi << 8 | lo;
      uint16_t mask = wide_graph;
      // Assigned rather than or-ed in, so the full-width space loses GL_CLASS_GRAPH.
      if (wide == 0xA1A1) mask = GL_CLASS_SPACE | GL_CLASS_BLANK | GL_CLASS_PRINT | TEST_FULL_WIDTH;
      if (wide >= 0xA3C1 && wide <= 0xA3DA) mask |= GL_CLASS_UPPER | GL_CLASS_ALPHA;
      if (wide >= 0xA3E1 && wide <= 0xA3FA) mask |= GL_CLASS_LOWER | GL_CLASS_ALPHA;
      insert(ctx.ctype_trie, wide, 2, mask);
    }
  for (uint32_t kana = 0xA1; kana <= 0xDF; kana++)
    insert(ctx.ctype_trie, 0x8E00 | kana, 2, GL_CLASS_GRAPH | GL_CLASS_PRINT);
  name_class(ctx, 0, "full_width");
  CaseBuilder cases;
  for (int c = 'A'; c <= 'Z'; c++) {
    // Frees the key 'z' for the growing pair added below. 'Z' is then left without a lower-case
    // partner.
    if (grow && c == 'Z') continue;
    cases.add(ctx.case_trie, c, c + 32, 1, 1);
  }
  for (uint32_t c = 0xA3C1; c <= 0xA3DA; c++) cases.add(ctx.case_trie, c, c + 32, 2, 2);
  if (grow) {
    // Passing 'z' twice inserts one key. The upper side is patched afterwards, so the trie entry
    // of A3DA stays with its full-width pair.
    cases.add(ctx.case_trie, 'z', 'z', 1, 1);
    cases.pairs.back().upper = 0xA3DA;
    ctx.case_growth = 1.5;
  }
  cases.install(ctx);
  return locale;
}

std::unique_ptr<TestLocale> make_latin_locale() {
  auto locale = new_test_locale();
  LocaleContext &ctx = locale->ctx;
  ctx.single_byte = 1;
  ctx.upper_table = static_cast<uint8_t *>(gl_mem_alloc(256));
  ctx.lower_table = static_cast<uint8_t *>(gl_mem_alloc(256));
  ctx.class_table = static_cast<uint16_t *>(gl_mem_alloc(2 * 256));
  for (int c = 0; c < 256; c++) {
    uint16_t mask = c < 0x80 ? ascii_mask(c) : c >= 0xA0 ? GL_CLASS_PRINT | GL_CLASS_GRAPH : 0;
    // D7 and F7 are the multiplication and division signs, which sit inside the letter ranges but
    // have no case. Partners differ by 32, as in E9 and C9.
    bool upper = c >= 0xC0 && c <= 0xDE && c != 0xD7, lower = c >= 0xE0 && c <= 0xFE && c != 0xF7;
    if (upper) mask |= GL_CLASS_UPPER | GL_CLASS_ALPHA;
    if (lower) mask |= GL_CLASS_LOWER | GL_CLASS_ALPHA;
    ctx.class_table[c] = mask;
    ctx.upper_table[c] = uint8_t(c < 0x80 ? toupper(c) : lower ? c - 32 : c);
    ctx.lower_table[c] = uint8_t(c < 0x80 ? tolower(c) : upper ? c + 32 : c);
    insert(ctx.ctype_trie, c, 1, mask);
  }
  return locale;
}

std::unique_ptr<TestLocale> make_wide2_locale() {
  auto locale = new_test_locale();
  LocaleContext &ctx = locale->ctx;
  // ASCII gets two-byte keys here, so 'A' is stored as 00 41.
  for (int c = 0; c < 0x80; c++) insert(ctx.ctype_trie, c, 2, ascii_mask(c));
  for (uint32_t c = 0x3041; c <= 0x3093; c++)
    insert(ctx.ctype_trie, c, 2, GL_CLASS_GRAPH | GL_CLASS_PRINT);
  CaseBuilder cases;
  for (int c = 'A'; c <= 'Z'; c++) cases.add(ctx.case_trie, c, c + 32, 2, 2);
  cases.install(ctx);
  return locale;
}
