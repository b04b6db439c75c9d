// Transliterations of the locale sources (translit_neutral and the files
// it includes, translit_combining): what a character not in a charmap is
// written as, the first alternative whose characters the charmap has, as
// localedef does it.
#ifndef VORLA_DATA_TOOLS_LKQ_TRANSLIT_H
#define VORLA_DATA_TOOLS_LKQ_TRANSLIT_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lkq {

struct Translit {
  std::map<uint32_t, std::vector<std::vector<uint32_t>>> alternatives;
};

// Reads the transliteration file `name` of `dir` with its includes (at most
// 8 deep); an absent file gives no entries.
void translit_load(const std::string &dir, const std::string &name, Translit &out);

}  // namespace lkq

#endif
