// The reader of locale sources' LC_COLLATE: the entries of the order
// sections in their final order, each with its weights per level, the
// collating elements, and the level directions of the section that holds
// the Latin letters.
#ifndef VORLA_DATA_TOOLS_LKQ_COLLATE_SOURCE_H
#define VORLA_DATA_TOOLS_LKQ_COLLATE_SOURCE_H

#include <map>
#include <set>
#include <string>
#include <vector>

namespace lkq {

// One level's weight: IGNORE, or one or more symbol names ("<BASE>").
struct CollateWeight {
  bool ignore = false;
  std::vector<std::string> names;
};

struct CollateEntry {
  std::string name;                    // "<U0061>", "<S0061>", "UNDEFINED", an element
  std::vector<CollateWeight> weights;  // empty: the entry itself at every level
};

struct CollateLevel {
  int direction = 1;  // 1 forward, 2 backward
  bool position = false;
};

struct CollateRules {
  std::vector<CollateEntry> order;                           // every entry line, in collation order
  std::map<std::string, std::vector<std::string>> elements;  // name -> "<Uxxxx>" names
  std::vector<std::string> element_order;                    // definition order
  std::vector<CollateLevel> levels;                          // of the chosen section
};

// Reads the LC_COLLATE of `name` (and what it copies) from `dir`.
bool collate_rules_load(const std::string &dir, const std::string &name, CollateRules &rules,
                        std::string &error);

}  // namespace lkq

#endif
