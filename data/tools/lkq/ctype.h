// The character classes and case pairs of one locale in one code set, as
// the locale object's LC_CTYPE section holds them.
#ifndef VORLA_DATA_TOOLS_LKQ_CTYPE_H
#define VORLA_DATA_TOOLS_LKQ_CTYPE_H

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/tools/lkq/charmap.h"
#include "data/tools/lkq/source.h"

namespace lkq {

// The class mask of the locale-defined class "full_width" (its number 0):
// characters whose WIDTH is 2 or more.
constexpr uint16_t kFullWidthMask = 2048;

struct CtypeTable {
  std::map<std::string, uint16_t> masks;       // every character of the code set
  std::map<std::string, uint16_t> case_index;  // characters with a case partner
  // Entries 1..M of the case table: {upper, lower} wide values, 0 for none.
  std::vector<std::pair<uint32_t, uint32_t>> case_pairs;
  double case_growth = 1.0;  // longest case change, in bytes per byte
};

// Builds the table of the LC_CTYPE category for the charmap's characters;
// classes and case mappings naming characters outside it are dropped.
CtypeTable ctype_build(const Category &ctype, const Charmap &map);

// The library's wide value of a character: its bytes, first most
// significant.
uint32_t wide_value(const std::string &bytes);

}  // namespace lkq

#endif
