// The collation table of one locale for one code set. Weights are
// numbered per level in the order of the keys they stand for (a key is
// the order positions of a weight's symbols), from 2 up.
#include "data/tools/lkq/collate.h"

#include <cstdio>
#include <unordered_map>
#include <vector>

#include "data/tools/lkq/collate_source.h"

namespace lkq {

namespace {

// Turns the loaded LC_COLLATE rules into the numeric table for one charmap, as text. collate_build
// fills a Builder that the helpers share: first the places of the entry names, then the characters
// that carry level-1 symbols, then one row of cells per character or multi-character element, and
// last the numbers for those cells. The steps must run in that order, since a cell looks up places
// and symbol characters, and keys can be numbered only once the rows are complete. Row 0 stands
// for UNDEFINED, so ordered characters and elements count from 1.
constexpr uint16_t kIgnore = 1;
constexpr uint16_t kExpands = 0x4000;
constexpr uint16_t kCodeTie = 0x8000;
constexpr int kFirstValue = 2;
// The two top bits of a 16-bit weight are flags, which leaves 14 bits for the value, at most
// 16383.
constexpr int kMaxValue = 0x3FFF;
constexpr int kPositionValue = kFirstValue;

// One level of one row, before the values are numbered.
struct Cell {
  enum Kind { IGNORED, KEY, SEQUENCE, POSITION } kind = IGNORED;
  std::vector<int> key;  // KEY: order positions of the symbols
  int sequence = 0;      // SEQUENCE: its number
};

// Refers to the rules and the charmap, and entry_of points into rules.order, so neither may change
// or go away while a Builder is in use.
struct Builder {
  const CollateRules &rules;
  const Charmap &map;
  std::unordered_map<std::string, int> position;  // entry name to its place
  std::unordered_map<std::string, const CollateEntry *> entry_of;
  std::map<int, uint32_t> code_of_symbol;  // level-1 symbol to a character
  std::map<std::vector<uint32_t>, int> sequence_of;
  std::vector<std::vector<uint32_t>> sequences;
  std::vector<std::vector<Cell>> rows;                          // per element index
  std::vector<std::pair<int, std::vector<uint32_t>>> elements;  // index, codes
};

std::string char_name(uint32_t code) {
  char name[16];
  std::snprintf(name, sizeof name, code > 0xFFFF ? "<U%08X>" : "<U%04X>", code);
  return name;
}

uint32_t wide_of(const std::string &bytes) {
  uint32_t wide = 0;
  for (unsigned char b : bytes) wide = wide << 8 | b;
  return wide;
}

// A name without an entry sorts behind every entry, and all such names share that one place.
int place(const Builder &b, const std::string &name) {
  auto found = b.position.find(name);
  return found == b.position.end() ? int(b.rules.order.size()) : found->second;
}

// The symbols of an entry's weight at a level: itself when it lists none.
const CollateWeight *weight_at(const CollateEntry &entry, size_t level, CollateWeight &self) {
  // The result may point at self, so the caller must keep self alive as long as it uses the
  // weight.
  if (entry.weights.empty()) {
    self.names = {entry.name};
    return &self;
  }
  // Levels the entry leaves out count as IGNORE: with the weights <BASE>;<MIN> and four levels,
  // the last two are ignored.
  if (level < entry.weights.size()) return &entry.weights[level];
  self.ignore = true;
  return &self;
}

// A level-1 weight of several symbols as the characters that carry them.
bool expansion_codes(const Builder &b, const CollateWeight &w, std::vector<uint32_t> &codes) {
  for (const std::string &name : w.names) {
    auto found = b.code_of_symbol.find(place(b, name));
    if (found == b.code_of_symbol.end()) return false;
    codes.push_back(found->second);
  }
  return true;
}

Cell cell_of(Builder &b, const CollateEntry &entry, size_t level) {
  CollateWeight self;
  const CollateWeight *w = weight_at(entry, level, self);
  Cell cell;
  // Tested before the position rule, so an ignored character gets no code tie even at a position
  // level. An empty weight field counts as ignored too.
  if (w->ignore || w->names.empty()) return cell;
  if (b.rules.levels[level].position) {
    cell.kind = Cell::POSITION;
    return cell;
  }
  std::vector<uint32_t> codes;
  // If one symbol has no character in the code set, expansion_codes fails and the weight falls
  // through to a plain key of all its places.
  if (level == 0 && w->names.size() > 1 && expansion_codes(b, *w, codes)) {
    // Equal expansions share a sequence: the number offered is the next free index, and emplace
    // keeps the old one when the codes are known.
    auto [it, added] = b.sequence_of.emplace(codes, int(b.sequences.size()));
    if (added) b.sequences.push_back(codes);
    cell.kind = Cell::SEQUENCE;
    cell.sequence = it->second;
    return cell;
  }
  cell.kind = Cell::KEY;
  for (const std::string &name : w->names) cell.key.push_back(place(b, name));
  return cell;
}

std::vector<Cell> row_of(Builder &b, const CollateEntry *entry) {
  std::vector<Cell> row(b.rules.levels.size());
  for (size_t level = 0; level < row.size(); level++) {
    if (entry) {
      row[level] = cell_of(b, *entry, level);
    } else {  // a character the source does not order: after all others
      row[level].kind = b.rules.levels[level].position ? Cell::POSITION : Cell::KEY;
      // One beyond the place of unknown names: with 100 entries, place gives those 100 and this
      // key is 101.
      row[level].key = {int(b.rules.order.size()) + 1};
    }
  }
  return row;
}

const CollateEntry *entry_named(const Builder &b, const std::string &name) {
  auto found = b.entry_of.find(name);
  return found == b.entry_of.end() ? nullptr : found->second;
}

// Level-1 symbols of single-symbol characters, lowest code first.
void index_symbols(Builder &b) {
  for (const auto &[code, bytes] : b.map.bytes_of) {
    const CollateEntry *entry = entry_named(b, char_name(code));
    if (!entry) continue;
    CollateWeight self;
    const CollateWeight *w = weight_at(*entry, 0, self);
    if (w->ignore || w->names.size() != 1) continue;
    // <S0073> stands first for U+0073 itself, else for its lowest character
    if (w->names[0] == "<S" + char_name(code).substr(2))
      b.code_of_symbol[place(b, w->names[0])] = wide_of(bytes);
    else
      b.code_of_symbol.emplace(place(b, w->names[0]), wide_of(bytes));
  }
}

void make_rows(Builder &b, CollateTable &table) {
  // Pushed first so that it becomes row 0; without an UNDEFINED entry it gets the key behind all
  // others.
  b.rows.push_back(row_of(b, entry_named(b, "UNDEFINED")));
  for (const auto &[bytes, code] : b.map.code_of) {
    const CollateEntry *entry = entry_named(b, char_name(code));
    if (!entry) continue;
    // The cast can wrap here, but collate_build rejects the table afterwards when there are more
    // than 65535 rows.
    table.index_of[bytes] = uint16_t(b.rows.size());
    b.rows.push_back(row_of(b, entry));
  }
  for (const std::string &name : b.rules.element_order) {
    const CollateEntry *entry = entry_named(b, name);
    std::vector<uint32_t> codes;
    for (const std::string &part : b.rules.elements.at(name)) {
      uint32_t code;
      auto bytes = unicode_name_code(part.substr(1, part.size() - 2), code)
                       ? b.map.bytes_of.find(code)
                       : b.map.bytes_of.end();
      if (bytes == b.map.bytes_of.end()) break;
      codes.push_back(wide_of(bytes->second));
    }
    // A part outside the code set ended the loop early, so the counts differ and the element is
    // dropped. The limit of 15 keeps the length within the single hex digit that body_text writes
    // for it.
    if (!entry || codes.size() != b.rules.elements.at(name).size() || codes.size() > 15) continue;
    b.elements.push_back({int(b.rows.size()), codes});
    b.rows.push_back(row_of(b, entry));
  }
}

// The numbered weights: per level, each distinct key in order from 2.
bool number_weights(const Builder &b, std::vector<std::vector<uint16_t>> &weights, int &largest,
                    std::string &error) {
  size_t levels = b.rules.levels.size();
  weights.assign(b.rows.size(), std::vector<uint16_t>(levels, kIgnore));
  largest = kPositionValue;
  for (size_t level = 0; level < levels; level++) {
    // The map orders keys symbol by symbol, a prefix first: {7}, {7,3} and {9} are numbered 2, 3
    // and 4. Rows with equal keys share a number, and each level starts again from 2.
    std::map<std::vector<int>, int> value_of;
    for (const auto &row : b.rows)
      if (row[level].kind == Cell::KEY) value_of[row[level].key] = 0;
    int next = kFirstValue;
    for (auto &[key, value] : value_of) value = next++;
    if (next - 1 > kMaxValue) {
      error = "more weights than the object's 14 bits hold";
      return false;
    }
    if (next - 1 > largest) largest = next - 1;
    for (size_t k = 0; k < b.rows.size(); k++) {
      const Cell &cell = b.rows[k][level];
      if (cell.kind == Cell::KEY) weights[k][level] = uint16_t(value_of[cell.key]);
      if (cell.kind == Cell::SEQUENCE) weights[k][level] = uint16_t(kExpands | cell.sequence);
      if (cell.kind == Cell::POSITION) weights[k][level] = kCodeTie | kPositionValue;
    }
  }
  return true;
}

void append(std::string &out, const char *format, unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  out += text;
}

std::string body_text(const Builder &b, const std::vector<std::vector<uint16_t>> &weights,
                      int largest) {
  std::string out = "0 " + std::to_string(b.rows.size() - 1) + " " +
                    std::to_string(b.rules.levels.size()) + " " +
                    std::to_string(b.elements.size()) + " " + std::to_string(b.sequences.size()) +
                    " " + std::to_string(largest) + "\n";
  for (const CollateLevel &level : b.rules.levels) append(out, "%04x", unsigned(level.direction));
  out += "\n";
  for (const auto &[index, codes] : b.elements) {
    // Length and index run together: two codes at index 0x12c give " 2012c", followed by each code
    // as eight digits.
    append(out, " %x", unsigned(codes.size()));
    append(out, "%04x", unsigned(index));
    for (uint32_t code : codes) append(out, " %08x", code);
    out += "\n";
  }
  for (const auto &codes : b.sequences) {
    append(out, " %x", unsigned(codes.size()));
    for (uint32_t code : codes) append(out, " %08x", code);
    out += "\n";
  }
  // Rows go out in index order, so line k of this part, counted from 0, holds the weights of
  // element k.
  for (const auto &row : weights) {
    for (uint16_t w : row) append(out, " %04x", w);
    out += "\n";
  }
  return out;
}

}  // namespace

bool collate_build(const std::string &dir, const std::string &name, const Charmap &map,
                   CollateTable &table, std::string &error) {
  CollateRules rules;
  if (!collate_rules_load(dir, name, rules, error)) return false;
  Builder b{rules, map, {}, {}, {}, {}, {}, {}, {}};
  for (size_t i = 0; i < rules.order.size(); i++) {
    b.position[rules.order[i].name] = int(i);
    b.entry_of[rules.order[i].name] = &rules.order[i];
  }
  index_symbols(b);
  table = CollateTable{};
  make_rows(b, table);
  if (b.rows.size() > 0xFFFF) {
    error = name + ": more collation elements than the object's indexes hold";
    return false;
  }
  std::vector<std::vector<uint16_t>> weights;
  int largest = 0;
  if (!number_weights(b, weights, largest, error)) {
    error = name + ": " + error;
    return false;
  }
  table.body = body_text(b, weights, largest);
  return true;
}

}  // namespace lkq
