// Reads transliteration lines: "<Uxxxx> alternative;alternative", each
// alternative a run of <Uxxxx> symbols, quoted or not; "%" lines are
// comments, include "name";"" reads another file.
#include "data/tools/lkq/translit.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace lkq {

namespace {

enum { MAX_DEPTH = 8 };

// The <Uxxxx> symbols of `text` in order; false when it holds another one.
bool symbols_of(const std::string &text, std::vector<uint32_t> &out) {
  for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
    if (text.compare(at, 2, "<U") != 0) return false;
    out.push_back(static_cast<uint32_t>(std::strtoul(text.c_str() + at + 2, nullptr, 16)));
  }
  return true;
}

void read_line(const std::string &line, Translit &out) {
  size_t end = line.find('>');
  std::vector<uint32_t> from;
  if (line.compare(0, 2, "<U") != 0 || end == std::string::npos ||
      !symbols_of(line.substr(0, end + 1), from) || from.size() != 1)
    return;
  std::istringstream rest(line.substr(end + 1));
  std::vector<std::vector<uint32_t>> alternatives;
  for (std::string part; std::getline(rest, part, ';');) {
    std::vector<uint32_t> to;
    if (symbols_of(part, to) && !to.empty()) alternatives.push_back(to);
  }
  if (!alternatives.empty()) out.alternatives.emplace(from[0], alternatives);
}

void load(const std::string &dir, const std::string &name, Translit &out, int depth) {
  std::ifstream file(dir + "/" + name);
  for (std::string line; depth < MAX_DEPTH && std::getline(file, line);) {
    if (line.compare(0, 9, "include \"") == 0) {
      size_t end = line.find('"', 9);
      if (end != std::string::npos) load(dir, line.substr(9, end - 9), out, depth + 1);
    } else {
      read_line(line, out);
    }
  }
}

}  // namespace

void translit_load(const std::string &dir, const std::string &name, Translit &out) {
  load(dir, name, out, 0);
}

}  // namespace lkq
