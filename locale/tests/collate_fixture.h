// Collation sections written for the tests, and contexts that read them
// over a single-byte character set of every byte.
#ifndef VORLA_LOCALE_TESTS_COLLATE_FIXTURE_H
#define VORLA_LOCALE_TESTS_COLLATE_FIXTURE_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "locale/context.h"

// An LC_COLLATE body (after the marker) in the object's text form.
struct CollateSource {
  std::map<std::string, uint16_t> chars;    // character bytes to element index
  std::vector<int> directions;              // one per level
  std::vector<std::vector<uint16_t>> rows;  // per element index: a weight per level
  std::vector<std::pair<uint16_t, std::vector<uint32_t>>> elements;  // index, codes
  std::vector<std::vector<uint32_t>> sequences;
  int code_value = 0;
  int max_weight = 300;
  int min_char_bytes = 1;  // > 1: characters are written with that many bytes
  std::string text() const;
};

// A single-byte context (every byte a character) whose collation is read
// from `section`; the reader's result in `read_result`.
struct CollateContext {
  LocaleContext ctx{};
  int read_result = 0;
  explicit CollateContext(const std::string &section, bool single_byte = true);
  ~CollateContext();
  CollateContext(const CollateContext &) = delete;
  CollateContext &operator=(const CollateContext &) = delete;
};

// The transform of a text through the installed slot, as bytes.
std::string collate_key(LocaleContext *ctx, const std::string &text);
int sign_of(int value);

#endif
