// Classes from the class keywords of LC_CTYPE (lists of characters and
// ranges, the lines of copied categories added together), "full_width"
// from the charmap's widths, case pairs from "toupper" and "tolower".
#include "data/tools/lkq/ctype.h"

namespace lkq {

namespace {

// The standard classes and their masks; stored in locale objects.
struct ClassName {
  const char *name;
  uint16_t mask;
};
constexpr ClassName kClasses[] = {
    {"upper", 1},  {"lower", 2},   {"alpha", 4},   {"digit", 8},    {"space", 16},   {"cntrl", 32},
    {"punct", 64}, {"graph", 128}, {"print", 256}, {"xdigit", 512}, {"blank", 1024},
};

// Calls `each` for every code point of the charmap that the item names.
template <typename Each>
void for_each_code(const Item &item, const Charmap &map, Each each) {
  uint32_t first = item.first, last = item.kind == Item::RANGE ? item.last : item.first;
  if (item.kind != Item::CHAR && item.kind != Item::RANGE) return;
  for (auto it = map.bytes_of.lower_bound(first); it != map.bytes_of.end() && it->first <= last;
       ++it)
    each(it->first);
}

std::map<uint32_t, uint16_t> class_masks(const Category &ctype, const Charmap &map) {
  std::map<uint32_t, uint16_t> masks;
  for (const Keyword &line : ctype.lines) {
    for (const ClassName &c : kClasses) {
      if (line.name != c.name) continue;
      for (const Item &item : line.items)
        for_each_code(item, map, [&](uint32_t code) { masks[code] |= c.mask; });
    }
  }
  return masks;
}

// code point -> partner code point, both in the charmap
std::map<uint32_t, uint32_t> case_map(const Category &ctype, const Charmap &map, const char *name) {
  std::map<uint32_t, uint32_t> partners;
  for (const Keyword &line : ctype.lines) {
    if (line.name != name) continue;
    for (const Item &item : line.items) {
      if (item.kind == Item::PAIR && item.first != item.last && map.bytes_of.count(item.first) &&
          map.bytes_of.count(item.last))
        partners[item.first] = item.last;
    }
  }
  return partners;
}

}  // namespace

uint32_t wide_value(const std::string &bytes) {
  uint32_t value = 0;
  for (unsigned char b : bytes) value = value << 8 | b;
  return value;
}

CtypeTable ctype_build(const Category &ctype, const Charmap &map) {
  CtypeTable table;
  std::map<uint32_t, uint16_t> masks = class_masks(ctype, map);
  std::map<uint32_t, uint32_t> upper = case_map(ctype, map, "toupper");
  std::map<uint32_t, uint32_t> lower = case_map(ctype, map, "tolower");
  std::map<std::pair<uint32_t, uint32_t>, uint16_t> pair_index;
  for (const auto &[bytes, code] : map.code_of) {
    uint16_t mask = masks.count(code) ? masks[code] : 0;
    if (charmap_width(map, bytes) >= 2) mask |= kFullWidthMask;
    table.masks[bytes] = mask;
    std::pair<uint32_t, uint32_t> pair{0, 0};
    size_t longest = bytes.size();
    if (upper.count(code)) {
      const std::string &to = map.bytes_of.at(upper[code]);
      pair.first = wide_value(to);
      longest = std::max(longest, to.size());
    }
    if (lower.count(code)) {
      const std::string &to = map.bytes_of.at(lower[code]);
      pair.second = wide_value(to);
      longest = std::max(longest, to.size());
    }
    if (pair == std::pair<uint32_t, uint32_t>{0, 0}) continue;
    auto [it, added] = pair_index.emplace(pair, static_cast<uint16_t>(pair_index.size() + 1));
    if (added) table.case_pairs.push_back(pair);
    table.case_index[bytes] = it->second;
    table.case_growth = std::max(table.case_growth, double(longest) / double(bytes.size()));
  }
  return table;
}

}  // namespace lkq
