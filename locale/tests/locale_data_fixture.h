// Numeric, monetary and time data filled into a test context by hand, as
// the loader would leave them: texts with their wide twins, groupings,
// names, formats, eras and alternative digits. The fixture owns them.
#ifndef VORLA_LOCALE_TESTS_LOCALE_DATA_FIXTURE_H
#define VORLA_LOCALE_TESTS_LOCALE_DATA_FIXTURE_H

#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "locale/context.h"
#include "locale/tests/generated_ctype.h"

struct LocaleData {
  std::unique_ptr<TestLocale> locale;
  std::deque<std::string> texts;
  std::deque<std::vector<GlWchar>> wides;
  std::deque<std::vector<char *>> text_lists;
  std::deque<std::vector<GlWchar *>> wide_lists;
  std::deque<EraRecord> eras;
  std::vector<EraRecord *> era_pointers;

  ~LocaleData();
  LocaleContext &ctx() { return locale->ctx; }
  // Builds the name trees from the lists, as the loader's finishing does;
  // the changes below rebuild them.
  void build_trees();
  // Latin-1 texts widen byte by byte.
  char *text(const std::string &s);
  GlWchar *wide(const std::string &s);
  GlText gltext(const std::string &s);
  void grouping(GlGrouping *g, std::initializer_list<int32_t> sizes);
  // An era from its era specification's fields; formats given as written.
  void add_era(int32_t direction, int32_t offset, int32_t start_y, int32_t start_m, int32_t start_d,
               int32_t end_y, int32_t end_m, int32_t end_d, int32_t open_end,
               const std::string &name, const std::string &year_format);
  void set_alt_digits(const std::vector<std::string> &digits);
};

// A Latin-1 context with the C locale's numbers and en_US's dates and
// times: "%m/%d/%Y", "%r", "%I:%M:%S %p", "%a %d %b %Y %r %Z" without %Z.
std::unique_ptr<LocaleData> make_en_locale();
// The money locale: $ before the value without a space, sign position 1,
// sign "-", "." and ",", grouping 3, 2 fraction digits.
void set_dollar_money(LocaleData &data);

#endif
