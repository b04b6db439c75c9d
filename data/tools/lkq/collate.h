// The collation of the locale object generator: a locale source's
// LC_COLLATE reduced to the library's table for one code set. Each
// character gets an element index and one weight per level: IGNORE is 1;
// a level-1 weight of several symbols whose characters are in the code
// set becomes a sequence of those characters; several symbols at another
// level become one weight of their own, ordered as their symbol string; a
// position level ties by code value.
#ifndef VORLA_DATA_TOOLS_LKQ_COLLATE_H
#define VORLA_DATA_TOOLS_LKQ_COLLATE_H

#include <cstdint>
#include <map>
#include <string>

#include "data/tools/lkq/charmap.h"

namespace lkq {

struct CollateTable {
  std::map<std::string, uint16_t> index_of;  // character bytes to element index
  std::string body;  // the section after its trie: counts, levels, elements, sequences, weights
};

// The table of the locale source `name` in `dir` for the charmap's
// characters; false with a message when the source cannot be read or its
// weights do not fit the object's 14-bit values.
bool collate_build(const std::string &dir, const std::string &name, const Charmap &map,
                   CollateTable &table, std::string &error);

}  // namespace lkq

#endif
