// The reader of locale sources' LC_COLLATE. A "copy" reads the named
// source's LC_COLLATE in place; "define", "ifdef", "else" and "endif"
// choose lines; "reorder-after" moves the lines up to "reorder-end"
// behind its anchor. Every entry line (symbols, characters, elements,
// UNDEFINED) takes its place in one order, inside or outside the order
// sections; the ranges of the CJK section ("..") are left out.
#include "data/tools/lkq/collate_source.h"

#include <sstream>

#include "data/tools/lkq/charmap.h"

namespace lkq {

namespace {

// Reads a locale source and the sources it copies into one ordered list of entries with their
// weights. read_file cuts a source into logical lines, logical_line acts on the keyword of each,
// and a copy calls read_file again in the middle of that loop. One Reader serves the whole run, so
// defines, open conditions and an open reorder carry over into copied sources and back. A failure
// stores its message and returns false up through all the nested calls.
constexpr int kMaxCopyDepth = 16;

struct Reader {
  const std::string &dir;
  CollateRules &rules;
  std::string &error;
  std::set<std::string> defines;
  // Spares add_entry the linear find_entry for new names; it must hold exactly the names in
  // rules.order.
  std::set<std::string> names;  // entries in the order
  // One flag per open ifdef, innermost last. Lines count only while all are true, so a true ifdef
  // inside a false one stays off.
  std::vector<bool> conditions;
  bool reordering = false;
  size_t insert_at = 0;
  bool latin_levels = false;  // the levels came from the <LATIN> section

  bool fail(const std::string &where, const std::string &what) {
    error = where + ": " + what;
    return false;
  }
  bool active() const {
    for (bool c : conditions)
      if (!c) return false;
    return true;
  }
};

bool read_file(Reader &r, const std::string &name, int depth);

std::string trim_source(const std::string &text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") + 1 - first);
}

// Cuts the comment: the comment character outside a symbol name.
std::string strip_comment(const std::string &line, char comment) {
  bool in_name = false;
  for (size_t i = 0; i < line.size(); i++) {
    if (line[i] == '<') in_name = true;
    if (line[i] == '>') in_name = false;
    if (line[i] == comment && !in_name) return line.substr(0, i);
  }
  return line;
}

// The symbol names of a text: "<U0E01><U0E40>" or <BASE>.
std::vector<std::string> names_in(const std::string &text) {
  std::vector<std::string> names;
  for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
    size_t end = text.find('>', at);
    if (end == std::string::npos) break;
    names.push_back(text.substr(at, end + 1 - at));
    at = end;
  }
  return names;
}

// A separator at the end adds no empty part: "a;b;" gives two.
std::vector<std::string> split(const std::string &text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(trim_source(part));
  return parts;
}

CollateWeight weight_of(const std::string &field) {
  CollateWeight w;
  if (field == "IGNORE")
    w.ignore = true;
  else
    w.names = names_in(field);
  return w;
}

void order_start(Reader &r, const std::string &args) {
  std::vector<std::string> parts = split(args, ';');
  std::string script;
  // For "<LATIN>;forward;backward;forward,position" the script name is taken off and three levels
  // remain, with directions 1, 2 and 1 and position set on the last.
  if (!parts.empty() && !parts[0].empty() && parts[0][0] == '<') {
    script = parts[0];
    parts.erase(parts.begin());
  }
  std::vector<CollateLevel> levels;
  for (const std::string &part : parts) {
    CollateLevel level;
    level.direction = part.find("backward") != std::string::npos ? 2 : 1;
    level.position = part.find("position") != std::string::npos;
    levels.push_back(level);
  }
  if (levels.empty()) levels.push_back({});
  bool latin = script == "<LATIN>";
  // The first section sets the levels, and the first <LATIN> section replaces them if that was
  // another one; later sections change nothing.
  if (r.rules.levels.empty() || (latin && !r.latin_levels)) {
    r.rules.levels = levels;
    r.latin_levels = latin;
  }
}

size_t find_entry(const Reader &r, const std::string &name) {
  for (size_t i = 0; i < r.rules.order.size(); i++)
    if (r.rules.order[i].name == name) return i;
  return std::string::npos;
}

void add_entry(Reader &r, CollateEntry entry) {
  std::vector<CollateEntry> &order = r.rules.order;
  size_t at = r.names.count(entry.name) ? find_entry(r, entry.name) : std::string::npos;
  r.names.insert(entry.name);
  if (!r.reordering) {
    // A repeated entry outside a reorder keeps its old place and takes the new weights.
    if (at != std::string::npos)
      order[at] = std::move(entry);
    else
      order.push_back(std::move(entry));
    return;
  }
  if (at != std::string::npos) {
    order.erase(order.begin() + long(at));
    // Erasing in front of the insertion point shifts it down by one: with insert_at 5 and the old
    // entry at 2, the new one goes in at 4, still directly behind the same neighbour. Without this
    // it would land one place too far.
    if (at < r.insert_at) r.insert_at--;
  }
  order.insert(order.begin() + long(r.insert_at++), std::move(entry));
}

// "<name> weight;weight;..." or a name alone; ranges ("..") are skipped.
void entry_line(Reader &r, const std::string &line) {
  size_t end = line.find_first_of(" \t");
  CollateEntry entry;
  entry.name = line.substr(0, end);
  if (entry.name.find("..") != std::string::npos) return;
  std::string rest = end == std::string::npos ? "" : trim_source(line.substr(end));
  if (rest.find("..") != std::string::npos) return;
  if (!rest.empty())
    for (const std::string &field : split(rest, ';')) entry.weights.push_back(weight_of(field));
  add_entry(r, std::move(entry));
}

bool element_line(Reader &r, const std::string &args, const std::string &where) {
  size_t from = args.find(" from ");
  if (from == std::string::npos) return r.fail(where, "collating-element without from");
  std::string name = trim_source(args.substr(0, from));
  // A redefinition replaces the characters but keeps the first place, so element_order never
  // repeats a name.
  if (!r.rules.elements.count(name)) r.rules.element_order.push_back(name);
  r.rules.elements[name] = names_in(args.substr(from));
  return true;
}

// Returns true when the line was a condition and is used up. A stray else or endif returns false,
// and logical_line then passes over it.
bool condition_line(Reader &r, const std::string &word, const std::string &args) {
  if (word == "ifdef")
    r.conditions.push_back(r.defines.count(args) != 0);
  else if (word == "else" && !r.conditions.empty())
    r.conditions.back() = !r.conditions.back();
  else if (word == "endif" && !r.conditions.empty())
    r.conditions.pop_back();
  else
    return false;
  return true;
}

bool reorder_line(Reader &r, const std::string &args, const std::string &where) {
  // The anchor must already be in the order, so the text being reordered has to be read or copied
  // in first.
  size_t at = find_entry(r, args);
  if (at == std::string::npos) return r.fail(where, "reorder-after an unknown " + args);
  r.reordering = true;
  r.insert_at = at + 1;
  return true;
}

std::string unquote(const std::string &text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    return text.substr(1, text.size() - 2);
  return text;
}

bool logical_line(Reader &r, const std::string &line, const std::string &where, int depth) {
  size_t end = line.find_first_of(" \t");
  std::string word = line.substr(0, end);
  std::string args = end == std::string::npos ? "" : trim_source(line.substr(end));
  // Conditions come before the active test, since else and endif must be seen in skipped text for
  // the skipping to end.
  if (condition_line(r, word, args) || !r.active()) return true;
  if (word == "define")
    r.defines.insert(args);
  else if (word == "copy")
    return read_file(r, unquote(args), depth + 1);
  else if (word == "collating-element")
    return element_line(r, args, where);
  else if (word == "order_start")
    order_start(r, args);
  else if (word == "reorder-after")
    return reorder_line(r, args, where);
  else if (word == "reorder-end")
    r.reordering = false;
  else if (word[0] == '<' || word == "UNDEFINED")
    entry_line(r, line);
  return true;
}

// The LC_COLLATE lines of a source text, continuation lines joined.
std::vector<std::string> collate_lines(const std::string &text) {
  char comment = '#', escape = '\\';
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string physical, logical;
  bool inside = false;
  while (std::getline(in, physical)) {
    std::string line = trim_source(physical);
    // Read before strip_comment, which would cut "comment_char #" at its own sign. The prefix is
    // 13 characters long, so index 13 is the sign itself. Both signs are local, so a copied source
    // starts from the defaults again.
    if (line.rfind("comment_char ", 0) == 0 && line.size() > 13) comment = line[13];
    if (line.rfind("escape_char ", 0) == 0 && line.size() > 12) escape = line[12];
    line = trim_source(strip_comment(line, comment));
    if (!inside) {
      inside = line == "LC_COLLATE";
      continue;
    }
    if (line.rfind("END LC_COLLATE", 0) == 0) break;
    // The sign is dropped and the next line, already trimmed, is joined on: with / as escape,
    // "<U0061> <BASE>;/" and "  <MIN>" become "<U0061> <BASE>;<MIN>".
    if (!line.empty() && line.back() == escape) {
      logical += line.substr(0, line.size() - 1);
      continue;
    }
    logical += line;
    if (!logical.empty()) lines.push_back(logical);
    logical.clear();
  }
  return lines;
}

bool read_file(Reader &r, const std::string &name, int depth) {
  // The first source has depth 0, so 16 nested copies are allowed; a source that copies itself
  // ends here instead of recursing without end.
  if (depth > kMaxCopyDepth) return r.fail(name, "copies nest too deep");
  std::string text;
  if (!read_whole_file(r.dir + "/" + name, text)) return r.fail(name, "cannot be read");
  for (const std::string &line : collate_lines(text))
    if (!logical_line(r, line, name, depth)) return false;
  return true;
}

}  // namespace

bool collate_rules_load(const std::string &dir, const std::string &name, CollateRules &rules,
                        std::string &error) {
  rules = CollateRules{};
  Reader r{dir, rules, error, {}, {}, {}, false, 0, false};
  if (!read_file(r, name, 0)) return false;
  // A source without order_start still gets one forward level, so callers can rely on at least
  // one.
  if (rules.levels.empty()) rules.levels.push_back({});
  return true;
}

}  // namespace lkq
