// A locale context that owns what it points to, and the LC_CTYPE of a
// generated locale object read into one as the loader does it. Shared by
// the character tests and the benchmarks.
#ifndef VORLA_LOCALE_TESTS_GENERATED_CTYPE_H
#define VORLA_LOCALE_TESTS_GENERATED_CTYPE_H

#include <memory>

#include "locale/context.h"

// Owns a context and what it points to.
struct TestLocale {
  LocaleContext ctx{};
  ~TestLocale();
  int32_t error() const { return ctx.error; }
};

// A context with empty class and case tries, as a reset category has them.
std::unique_ptr<TestLocale> new_test_locale();
// The LC_CTYPE of a generated locale object, read and set up as the loader
// does it; null when it does not load.
std::unique_ptr<TestLocale> load_generated_ctype(const char *path);

#endif
