// Locale contexts built in memory for the character tests: an EUC-JP-like
// code set (ASCII, two-byte characters from A1A1, SS2 kana), a single-byte
// Latin-1-like one, and a fixed two-byte one whose NUL is 00 00.
#ifndef VORLA_LOCALE_TESTS_CHARSET_FIXTURE_H
#define VORLA_LOCALE_TESTS_CHARSET_FIXTURE_H

#include <memory>

#include "locale/tests/generated_ctype.h"

enum { TEST_FULL_WIDTH = 2048 };  // the locale's class 0, "full_width"

// `grow`: lower-case z maps up to the two-byte full-width Z (A3DA).
std::unique_ptr<TestLocale> make_euc_locale(bool grow = false);
std::unique_ptr<TestLocale> make_latin_locale();
std::unique_ptr<TestLocale> make_wide2_locale();

#endif
