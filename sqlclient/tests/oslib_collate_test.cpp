/*
 * Compares text fields along three routes: a single-byte locale's own routine, a multibyte locale
 * described by a trie, and the C library's collation. Trailing white space does not count on any
 * of them, and results are exactly -1, 0 or 1. Two hand-built locales supply the contexts, so no
 * installed locale is needed for them. The last tests cover byte-wise text helpers, file helpers
 * and the error value that the locale library shares with the value code.
 */
#include "sqlclient/assoc/oslib_collate.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "locale/client_hooks.h"
#include "locale/context.h"
#include "locale/gl_errors.h"
#include "locale/trie.h"
#include "locale/trie_write.h"
#include "sqlclient/assoc/oslib_os.h"
#include "sqlclient/tests/value_locale_ready.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

// A single-byte locale that collates in reverse byte order, so that its
// own routine is seen at work; a text "!" makes it report `fail_with`.
struct ReverseLocale {
  LocaleContext context = {};
  uint16_t classes[256] = {};
  // Static because reverse is called through a plain function pointer and has no ReverseLocale
  // object to ask.
  static inline int32_t fail_with = 0;

  static int reverse(LocaleContext *context, const char *a, const char *b) {
    if (std::strcmp(a, "!") == 0) context->error = fail_with;
    return -std::strcmp(a, b);
  }
  ReverseLocale() {
    ready_value_locale();
    context.single_byte = 1;
    context.strcoll_op = reverse;
    for (int c = 0; c < 256; c++) classes[c] = c >= 'a' && c <= 'z' ? GL_CLASS_LOWER : 0;
    classes[' '] = classes['\t'] = GL_CLASS_SPACE;
    // The context points into this object, so a copy of a ReverseLocale would still use the
    // original's table.
    context.class_table = classes;
  }
};

TEST(CliCollate, ComparesFieldsByTheLocalesOwnOrder) {
  ReverseLocale locale;
  // A field of length zero sorts first without asking the locale: "" against "x" gives -1, though
  // the reversed order would give 1. A field of blanks is different. It is trimmed and then handed
  // to the locale, so "  " against "a" gives 1.
  struct Case {
    const char *a, *b;
    int order;
  } cases[] = {
      {"a", "b", 1}, {"b  ", "b", 0}, {"   ", "\t", 0},  {"", "x", -1},
      {"x", "", 1},  {"", "", 0},     {"ab ", "abc", 1}, {"  ", "a", 1},
  };
  for (const Case &c : cases) {
    // Starts at 1 to show that a successful comparison clears it.
    int err = 1;
    int order = cli_collate_compare(&locale.context, c.a, static_cast<int>(std::strlen(c.a)), c.b,
                                    static_cast<int>(std::strlen(c.b)), &err);
    EXPECT_EQ(c.order, order) << '"' << c.a << "\" \"" << c.b << '"';
    EXPECT_EQ(0, err);
  }
  // With code_order set the reversing routine is bypassed, so "a" comes before "b" again. Trailing
  // blanks are still dropped.
  locale.context.code_order = 1;
  int err = 0;
  EXPECT_EQ(-1, cli_collate_compare(&locale.context, "a", 1, "b", 1, &err));
  EXPECT_EQ(0, cli_collate_compare(&locale.context, "ab", 2, "ab  ", 4, &err));
}

TEST(CliCollate, LibraryErrorsBecomeClientErrors) {
  ReverseLocale locale;
  struct Case {
    int32_t library_error;
    int err;
  } cases[] = {{GL_ERR_NO_MEMORY, CLI_COLLATE_NO_MEMORY}, {1, CLI_COLLATE_FAILED}};
  for (const Case &c : cases) {
    // The routine leaves this code in context.error when it sees "!". The comparison then returns
    // 0, the same as for equal texts, so a caller has to look at err to tell the two apart.
    ReverseLocale::fail_with = c.library_error;
    int err = 0;
    EXPECT_EQ(0, cli_collate_compare(&locale.context, "!", 1, "b", 1, &err));
    EXPECT_EQ(c.err, err);
  }
}

// A two-byte code set in the manner of EUC: ASCII, the kana A4A1 to A4F3
// and the full-width space A1A1.
struct KanaLocale {
  LocaleContext context = {};
  KanaLocale() {
    // The trie belongs to this object and is freed in the destructor, so a KanaLocale must not be
    // copied.
    context.ctype_trie = gl_trie_create(2, 0, nullptr);
    for (int c = 1; c < 128; c++) {
      uint8_t key = static_cast<uint8_t>(c);
      uint16_t mask = c == ' ' ? GL_CLASS_SPACE | GL_CLASS_BLANK : GL_CLASS_PRINT;
      gl_trie_insert(context.ctype_trie, &key, 1, &mask);
    }
    // Each kana is a two-byte key with lead byte A4, so a lone A4 matches no entry.
    for (int c = 0xA1; c <= 0xF3; c++) {
      uint8_t key[2] = {0xA4, static_cast<uint8_t>(c)};
      uint16_t mask = GL_CLASS_ALPHA;
      gl_trie_insert(context.ctype_trie, key, 2, &mask);
    }
    uint8_t space[2] = {0xA1, 0xA1};
    uint16_t mask = GL_CLASS_SPACE | GL_CLASS_BLANK;
    gl_trie_insert(context.ctype_trie, space, 2, &mask);
  }
  ~KanaLocale() { gl_trie_free(context.ctype_trie); }
};

TEST(CliCollate, MultibyteFieldsCompareAsWideCharacters) {
  KanaLocale locale;
  // The full-width space and the ASCII space compare equal because both fields trim to nothing. A
  // lead byte without its second byte gives order 0 together with an error.
  struct Case {
    const char *a, *b;
    int order, err;
  } cases[] = {
      {"\xA4\xA2", "\xA4\xA4", -1, 0},
      {"\xA4\xA2\xA1\xA1 ", "\xA4\xA2", 0, 0},  // trailing white space of the locale
      {"\xA1\xA1", " ", 0, 0},
      {"a\xA4\xA2", "a", 1, 0},
      {"\xA4", "\xA4\xA2", 0, CLI_COLLATE_FAILED},  // a character cut short
  };
  for (const Case &c : cases) {
    int err = 0;
    EXPECT_EQ(c.order, cli_collate_compare(&locale.context, c.a, static_cast<int>(std::strlen(c.a)),
                                           c.b, static_cast<int>(std::strlen(c.b)), &err))
        << c.a;
    EXPECT_EQ(c.err, err) << c.a;
  }
}

TEST(CliCollate, CLibraryCollationOfTrimmedFields) {
  int err = 1;
  EXPECT_EQ(-1, cli_strcoll_padded("abc ", "abd ", 4, &err));
  EXPECT_EQ(0, err);
  // Padding with NUL bytes counts the same as padding with blanks.
  EXPECT_EQ(0, cli_strcoll_padded("ab  ", "ab\0\0", 4, &err));
  // At length 0 the texts are equal whatever they hold.
  EXPECT_EQ(0, cli_strcoll_padded("x", "y", 0, &err));
  EXPECT_EQ(1, cli_strcoll_fields("b", 1, "a   ", 4, &err));
  EXPECT_EQ(0, cli_strcoll_fields("a  ", 3, "a", 1, &err));
}

TEST(CliCollate, WithoutAClientLocaleTextsAreBytes) {
  // With no client locale, shifting case leaves "ABC" as it is, and the checked form still reports
  // success. Only the null text is an error, reported through cli_errno.
  sqlval_set_client_locale(nullptr);
  char text[] = "ABC";
  cli_downshift(text);
  EXPECT_STREQ("ABC", text);
  EXPECT_EQ(0, cli_upshift_checked(text));
  EXPECT_EQ(-1, cli_downshift_checked(nullptr));
  EXPECT_EQ(CLI_ENULL, cli_errno);
  EXPECT_STREQ("c.txt", cli_basename("/a/b/c.txt"));
  EXPECT_STREQ("plain", cli_basename("plain"));
  EXPECT_EQ(2, cli_rtrim_len_locale("ab  ", 4));
  EXPECT_EQ(1, cli_char_in_range('m', 'a', 'z'));
  EXPECT_EQ(0, cli_char_in_range('A', 'a', 'z'));
}

TEST(CliFiles, ReadabilityAndTheWorkingDirectory) {
  EXPECT_EQ(1, cli_readable("/etc/passwd"));
  EXPECT_EQ(0, cli_readable("/nonexistent/file"));
  char buf[CLI_CWD_SIZE], expected[CLI_CWD_SIZE];
  ASSERT_EQ(0, cli_getcwd(buf));
  ASSERT_NE(nullptr, getcwd(expected, sizeof expected));
  EXPECT_STREQ(expected, buf);
}

TEST(CliValueContext, TheLocaleLibraryKeepsItsErrorsAsTheLastError) {
  // Both setters return the code they were given and store it in the same place, so the later call
  // replaces the earlier value.
  EXPECT_EQ(-23103, gl_client_set_error(-23103));
  EXPECT_EQ(-23103, sqlval_last_error());
  EXPECT_EQ(-23112, sqlval_set_error(-23112));
  EXPECT_EQ(-23112, sqlval_last_error());
  EXPECT_EQ(nullptr, gl_client_fs_conversion());
}

}  // namespace
