// mkcmds: builds the commands file cmds.dat from the readable sources.
//
//   mkcmds OPCODES.txt STATEMENTS.txt MESSAGES.txt CMDS.dat
//       reads the opcode table (its rows and the second names of its
//       functions), the statement syntax and the message registry (formats
//       in their headers) and writes CMDS.dat
//       (little-endian, no padding): fifteen 16-bit header words, then
//       - the syntax keywords: one 16-bit offset per keyword number into
//         the keyword texts, then the texts (NUL-terminated);
//       - the opcode table: 1231 16-bit offsets (one per extended opcode and
//         one more; 0 = no descriptor, opcode 0's descriptor sits at 0),
//         then the descriptors: minimum and maximum argument count, class,
//         flags, the converters' byte, the NUL-terminated name;
//       - the syntax nodes, 6 bytes each (word, first child or command
//         number, child count), the statement roots first; header word 5
//         counts the roots;
//       - the core message sections of the `core` texts of the registry,
//         three blocks (as mkmsgs writes them into coremsgs.dat): the
//         message hundreds, the message offsets and the message texts;
//       - the function-name and the operator-and-keyword hash tables, three
//         blocks each: the bucket count and per bucket {name count, offset
//         of its first name, index of its first value} (32-bit words); the
//         upper-case names as LenStrings, grouped by bucket; one 32-bit
//         value per name, the opcode number. The function-name table also
//         holds the second names (aliases), with their row's opcode.
//       Header words: keyword count, keyword text bytes, opcode count
//       (1230), descriptor bytes, node count, root count, hundreds, message
//       offsets, message text bytes, then the byte sizes of the six hash
//       blocks. No block may be empty: the program refuses such a file.
//   mkcmds --doc OPCODES.txt STATEMENTS.txt MESSAGES.txt LANGUAGE.md
//       writes the reference of the script language (statements, control
//       flow, procedures, events, commands and function names) generated
//       from the same sources, as Markdown.
//   mkcmds --help OPCODES.txt STATEMENTS.txt MENUS.vsc HELPDIR HELP.hsrc
//       writes the help source of the program: the hand-written topics of
//       HELPDIR/vorlapro.hsrc, then a topic for every menu item of the
//       application script (its text from HELPDIR/menus.txt), every
//       worksheet function (from HELPDIR/functions/*.txt) and every
//       statement (from the comments of STATEMENTS.txt).
//   mkcmds --header OPCODES.txt OPCODES.h
//       writes the C header of the opcode numbers: OP_<IDENT> for each row,
//       IDENT upper-cased from the row's identifier column, else its name,
//       with the row's comment.
//   mkcmds --dump CMDS.dat
//       prints a built file back as text: the opcode rows, the second names
//       of functions (the function-name table's names that are not their
//       opcode's own, upper case as the table holds them), the statement
//       tree and the core messages in the forms of their sources, and a
//       summary of the hash tables (whose buckets it checks).
//
// Standalone: it uses no code of the program (the registry code it shares
// with mkmsgs is in registry.h).
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "registry.h"

namespace {

using namespace tool;

// Extended opcode numbers 0..1229; the offsets table has one entry more.
constexpr int OPCODE_COUNT = 1230;
// The last number of each page; 1024 + 205 ends page 239.
struct Page {
  int first, last;
};
constexpr Page PAGES[] = {{0, 255}, {256, 467}, {512, 595}, {768, 815}, {1024, 1229}};
// The ends the program checks at start-up: these must be in use.
constexpr int REQUIRED_PAGE_ENDS[] = {467, 595, 815};
// Classes whose byte 3 is a precedence level (printed in decimal).
bool is_operator_class(unsigned c) { return (c >= 16 && c <= 19) || c == 57; }

constexpr size_t MAX_BLOCK = 65535;  // header words are 16-bit
constexpr unsigned MAX_KEYWORD_NUMBER = 0x1fff;

// Syntax node words.
constexpr unsigned NODE_END = 0x2000;
constexpr unsigned NODE_LITERAL = 0x4000;
constexpr unsigned NODE_ARGUMENT = 0x8000;
constexpr unsigned NODE_INVALID = 0xC000;
constexpr unsigned NODE_TYPE_MASK = 0xC000;
constexpr unsigned NODE_ARG_LIST = 0x1000;

// The opcode table ---------------------------------------------------------

struct Opcode {
  int number;
  std::string name;
  unsigned op_class, min_args, max_args, flags, aux;
  char table;           // 'f', 'o' or '-'
  std::string ident;    // the C identifier of the opcode's constant
  std::string comment;  // the row's comment, for the header
};

// A second name of a function: in the function-name table only.
struct Alias {
  std::string name;
  int number;
  std::string at;  // where the source gives it, for messages
};

struct OpcodeSource {
  std::vector<Opcode> rows;
  std::vector<Alias> aliases;
};

// Splits an opcode row into fields: blanks and tabs separate; a field that
// starts with a double quote runs to the closing one (doubled quotes stand
// for one) and is marked quoted; a # outside quotes ends the row, and the
// text after it, blanks trimmed, is the row's comment.
std::vector<std::pair<std::string, bool>> split_row(const std::string &line, const std::string &at,
                                                    std::string &comment) {
  std::vector<std::pair<std::string, bool>> fields;
  size_t k = 0;
  while (true) {
    while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) k++;
    if (k < line.size() && line[k] == '#') {
      size_t from = line.find_first_not_of(" \t", k + 1);
      comment = from == std::string::npos ? "" : line.substr(from);
      break;
    }
    if (k >= line.size()) break;
    std::string field;
    bool quoted = line[k] == '"';
    if (quoted) {
      for (k++;; k++) {
        if (k >= line.size()) fail(at + "a quoted name is not closed");
        if (line[k] == '"') {
          if (k + 1 < line.size() && line[k + 1] == '"') {
            field += '"';
            k++;
            continue;
          }
          k++;
          break;
        }
        field += line[k];
      }
      if (k < line.size() && line[k] != ' ' && line[k] != '\t')
        fail(at + "a blank must follow a quoted name");
    } else {
      while (k < line.size() && line[k] != ' ' && line[k] != '\t') field += line[k++];
    }
    fields.emplace_back(field, quoted);
  }
  return fields;
}

unsigned parse_byte(const std::string &text, const std::string &what, const std::string &at,
                    bool hex_allowed) {
  bool hex = hex_allowed && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  std::string digits = hex ? text.substr(2) : text;
  const char *valid = hex ? "0123456789abcdefABCDEF" : "0123456789";
  if (digits.empty() || digits.size() > 3 || digits.find_first_not_of(valid) != std::string::npos)
    fail(at + what + " must be a number from 0 to 255, not '" + text + "'");
  unsigned long v = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
  if (v > 255) fail(at + what + " " + text + " is above 255");
  return static_cast<unsigned>(v);
}

bool number_in_pages(int n) {
  for (const Page &p : PAGES)
    if (n >= p.first && n <= p.last) return true;
  return false;
}

int parse_opcode_number(const std::string &num, const std::string &at) {
  if (num.empty() || num.size() > 4 || num.find_first_not_of("0123456789") != std::string::npos)
    fail(at + "NUMBER must be a decimal opcode number");
  int n = std::atoi(num.c_str());
  if (!number_in_pages(n))
    fail(at + "opcode " + num +
         " lies outside every page (0-255, 256-467, 512-595, "
         "768-815, 1024-1229)");
  return n;
}

// Names go into the hash tables upper-cased byte by byte, so they hold
// printable ASCII only.
void check_name(const std::string &name, const std::string &at) {
  for (unsigned char c : name)
    if (c < 0x20 || c > 0x7e)
      fail(at + "a name holds printable ASCII only (the hash tables upper-case it so)");
  if (name.size() > 255) fail(at + "name longer than 255 bytes");
}

std::string upper(const std::string &s) {
  std::string out = s;
  for (char &c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// An alias names a function row, and no name of the function-name table
// stands twice: the lexer would find only one of its opcodes.
void check_function_names(const OpcodeSource &source, const std::string &path) {
  std::map<int, const Opcode *> by_number;
  std::map<std::string, std::string> seen;  // upper-case name -> who gives it
  auto add = [&seen](const std::string &name, const std::string &who, const std::string &at) {
    auto [it, added] = seen.emplace(upper(name), who);
    if (!added) fail(at + "the function name " + name + " is given twice (" + it->second + ")");
  };
  for (const Opcode &op : source.rows) {
    by_number[op.number] = &op;
    std::string who = "opcode " + std::to_string(op.number);
    if (op.table == 'f') add(op.name, who, path + ": " + who + ": ");
  }
  for (const Alias &alias : source.aliases) {
    auto it = by_number.find(alias.number);
    if (it == by_number.end())
      fail(alias.at + "alias " + alias.name + ": opcode " + std::to_string(alias.number) +
           " is not given");
    if (it->second->table != 'f')
      fail(alias.at + "alias " + alias.name + ": opcode " + std::to_string(alias.number) +
           " is not in the function-name table (TABLE f)");
    add(alias.name, "opcode " + std::to_string(alias.number), alias.at);
  }
}

bool is_identifier(const std::string &s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  return std::all_of(s.begin(), s.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// Every row gets a constant: its identifier column, else its name. The
// column is required where the name is empty, not an identifier or shared
// by another row; no two constants may be spelled alike.
void check_identifiers(std::vector<Opcode> &rows, const std::string &path) {
  std::map<std::string, int> name_count;
  for (const Opcode &op : rows) name_count[upper(op.name)]++;
  std::map<std::string, int> seen;
  for (Opcode &op : rows) {
    std::string at = path + ": opcode " + std::to_string(op.number) + ": ";
    if (op.ident.empty()) {
      if (!is_identifier(op.name) || name_count[upper(op.name)] > 1)
        fail(at + "needs an identifier column (its name is empty, repeated or not an identifier)");
      op.ident = op.name;
    }
    if (!is_identifier(op.ident)) fail(at + "IDENT " + op.ident + " is not a C identifier");
    auto [it, added] = seen.emplace(upper(op.ident), op.number);
    if (!added)
      fail(at + "the identifier " + op.ident + " is given twice (opcode " +
           std::to_string(it->second) + ")");
  }
}

OpcodeSource read_opcodes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot read " + path);
  OpcodeSource source;
  std::vector<Opcode> &rows = source.rows;
  std::string line;
  int line_no = 0;
  while (std::getline(in, line)) {
    line_no++;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string at = where(path, line_no);
    std::string comment;
    auto fields = split_row(line, at, comment);
    if (fields.empty()) continue;
    for (size_t f = 0; f < fields.size(); f++)
      if (f != 1 && fields[f].second) fail(at + "only the name may be quoted");
    if (fields[0].first == "alias") {
      if (fields.size() != 3) fail(at + "expected: alias NAME NUMBER");
      Alias alias{fields[1].first, parse_opcode_number(fields[2].first, at), at};
      if (alias.name.empty()) fail(at + "an alias needs a name");
      check_name(alias.name, at);
      source.aliases.push_back(alias);
      continue;
    }
    if (fields.size() != 8 && fields.size() != 9)
      fail(at + "expected: NUMBER NAME CLASS MIN MAX FLAGS AUX TABLE [IDENT]");
    const std::string &num = fields[0].first;
    Opcode op;
    op.number = parse_opcode_number(num, at);
    if (!rows.empty() && rows.back().number >= op.number)
      fail(at + "opcode " + num + " is out of order or given twice");
    op.name = fields[1].first;
    check_name(op.name, at);
    op.op_class = parse_byte(fields[2].first, "CLASS", at, false);
    op.min_args = parse_byte(fields[3].first, "MIN", at, false);
    op.max_args = parse_byte(fields[4].first, "MAX", at, false);
    op.flags = parse_byte(fields[5].first, "FLAGS", at, true);
    op.aux = parse_byte(fields[6].first, "AUX", at, true);
    if (op.min_args > op.max_args) fail(at + "MIN is above MAX");
    const std::string &table = fields[7].first;
    if (table != "f" && table != "o" && table != "-") fail(at + "TABLE must be f, o or -");
    op.table = table[0];
    if (op.table != '-' && op.name.empty()) fail(at + "an opcode without a name in a hash table");
    if (fields.size() == 9) op.ident = fields[8].first;
    op.comment = comment;
    rows.push_back(op);
  }
  if (rows.empty() || rows.front().number != 0)
    fail(path + ": opcode 0 must be given (its descriptor sits at offset 0)");
  for (int end : REQUIRED_PAGE_ENDS)
    if (std::none_of(rows.begin(), rows.end(), [end](const Opcode &o) { return o.number == end; }))
      fail(path + ": opcode " + std::to_string(end) + " must be given (it ends its page)");
  check_function_names(source, path);
  check_identifiers(source.rows, path);
  return source;
}

// Offsets and descriptors.
void build_opcode_blocks(const std::vector<Opcode> &rows, std::string &offsets,
                         std::string &descriptors) {
  std::vector<unsigned> at(OPCODE_COUNT + 1, 0);
  for (const Opcode &op : rows) {
    if (descriptors.size() > MAX_BLOCK) fail("the descriptors exceed 64 KB");
    at[static_cast<size_t>(op.number)] = static_cast<unsigned>(descriptors.size());
    descriptors += static_cast<char>(op.min_args);
    descriptors += static_cast<char>(op.max_args);
    descriptors += static_cast<char>(op.op_class);
    descriptors += static_cast<char>(op.flags);
    descriptors += static_cast<char>(op.aux);
    descriptors += op.name;
    descriptors += '\0';
  }
  for (unsigned v : at) put_le16(offsets, v);
}

// Hash tables --------------------------------------------------------------

// The program's bucket rule: h := 2h + character (upper case), 32-bit.
uint32_t name_hash(const std::string &upper_name) {
  uint32_t h = 0;
  for (unsigned char c : upper_name) h = h * 2 + c;
  return h;
}

bool is_prime(size_t n) {
  if (n < 2) return false;
  for (size_t d = 2; d * d <= n; d++)
    if (n % d == 0) return false;
  return true;
}

struct HashBlocks {
  std::string buckets, names, values;
};

struct HashEntry {
  std::string upper_name;
  int number;
};

// The table of the rows whose TABLE is `which`, and for the function-name
// table the aliases too: names within a bucket in opcode order (an
// opcode's own name before its aliases), so the first match is the
// lowest opcode.
HashBlocks build_hash_table(const OpcodeSource &source, char which) {
  std::vector<HashEntry> members;
  for (const Opcode &op : source.rows)
    if (op.table == which) members.push_back({upper(op.name), op.number});
  if (which == 'f')
    for (const Alias &alias : source.aliases) members.push_back({upper(alias.name), alias.number});
  std::stable_sort(members.begin(), members.end(),
                   [](const HashEntry &a, const HashEntry &b) { return a.number < b.number; });
  size_t bucket_count = std::max<size_t>(members.size(), 1);
  while (!is_prime(bucket_count)) bucket_count++;
  std::vector<std::vector<const HashEntry *>> buckets(bucket_count);
  for (const HashEntry &entry : members)
    buckets[name_hash(entry.upper_name) % bucket_count].push_back(&entry);
  HashBlocks out;
  put_le32(out.buckets, static_cast<uint32_t>(bucket_count));
  uint32_t first_value = 0;
  for (const auto &bucket : buckets) {
    put_le32(out.buckets, static_cast<uint32_t>(bucket.size()));
    put_le32(out.buckets, static_cast<uint32_t>(out.names.size()));
    put_le32(out.buckets, first_value);
    for (const HashEntry *entry : bucket) {
      put_pstr(out.names, entry->upper_name);
      put_le32(out.values, static_cast<uint32_t>(entry->number));
    }
    first_value += static_cast<uint32_t>(bucket.size());
  }
  return out;
}

// The statement syntax -------------------------------------------------------

struct SyntaxSource {
  unsigned word = 0;     // node word without child links
  unsigned command = 0;  // with NODE_END
  int line = 0;
  std::vector<size_t> children;  // indexes into the parse list
};

struct Syntax {
  std::vector<std::string> keywords;  // by number
  std::vector<std::array<unsigned, 3>> nodes;
  unsigned roots = 0;
};

// One "<...>" token of a statement line: its words.
std::vector<std::string> bracket_words(const std::string &line, size_t &k, const std::string &at) {
  size_t close = line.find('>', k);
  if (close == std::string::npos) fail(at + "'<' without its '>'");
  std::istringstream in(line.substr(k + 1, close - k - 1));
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  k = close + 1;
  return words;
}

unsigned keyword_number(Syntax &syntax, std::map<std::string, unsigned> &numbers,
                        const std::string &word, const std::string &at) {
  auto [it, added] = numbers.emplace(upper(word), static_cast<unsigned>(syntax.keywords.size()));
  if (added) {
    if (it->second > MAX_KEYWORD_NUMBER) fail(at + "more than 8192 syntax keywords");
    syntax.keywords.push_back(word);
  }
  return it->second;
}

// Parses one statement line into a node (without its children).
SyntaxSource parse_node(const std::string &line, size_t k, Syntax &syntax,
                        std::map<std::string, unsigned> &numbers, const std::string &at) {
  SyntaxSource node;
  bool have_node = false, have_end = false;
  while (true) {
    while (k < line.size() && line[k] == ' ') k++;
    if (k >= line.size() || line[k] == '#') break;
    if (line[k] == '\t') fail(at + "indent and separate with spaces, not tabs");
    if (have_end) fail(at + "nothing may follow <end N>");
    if (line[k] != '<') {
      if (have_node) fail(at + "one node a line");
      size_t end = line.find_first_of(" \t", k);
      std::string word = line.substr(k, end == std::string::npos ? std::string::npos : end - k);
      k += word.size();
      node.word = keyword_number(syntax, numbers, word, at);
      have_node = true;
      continue;
    }
    auto words = bracket_words(line, k, at);
    if (words.size() == 2 && words[0] == "end") {
      if (!have_node) fail(at + "<end N> follows a node");
      if ((node.word & NODE_TYPE_MASK) == NODE_INVALID) fail(at + "an invalid node cannot end");
      node.command = parse_byte(words[1], "the command number", at, false);
      node.word |= NODE_END;
      have_end = true;
      continue;
    }
    if (have_node) fail(at + "one node a line");
    have_node = true;
    if (words.size() == 2 && words[0] == "byte") {
      node.word = NODE_LITERAL | parse_byte(words[1], "the literal byte", at, false);
    } else if (words.size() == 2 && (words[0] == "arg" || words[0] == "args")) {
      unsigned kind = parse_byte(words[1], "the argument kind", at, false);
      if (kind > 15) fail(at + "argument kinds are 0 to 15");
      node.word = NODE_ARGUMENT | kind | (words[0] == "args" ? NODE_ARG_LIST : 0);
    } else if (words.size() == 1 && words[0] == "invalid") {
      node.word = NODE_INVALID;
    } else {
      fail(at + "unknown node <" + (words.empty() ? "" : words[0]) + " ...>");
    }
  }
  if (!have_node) fail(at + "a line without a node");
  return node;
}

Syntax read_statements(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot read " + path);
  Syntax syntax;
  std::map<std::string, unsigned> numbers;  // upper-case keyword -> number
  std::vector<SyntaxSource> parsed;
  std::vector<size_t> roots;
  std::vector<std::pair<size_t, size_t>> open;  // (indent, parsed index) of the path
  std::string line;
  int line_no = 0;
  while (std::getline(in, line)) {
    line_no++;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string at = where(path, line_no);
    size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos || line[indent] == '#') continue;
    SyntaxSource node = parse_node(line, indent, syntax, numbers, at);
    node.line = line_no;
    while (!open.empty() && open.back().first >= indent) open.pop_back();
    if (open.empty()) {
      if (indent != 0) fail(at + "the first line of a statement starts at the margin");
      if ((node.word & NODE_TYPE_MASK) != 0) fail(at + "a statement root must be a keyword");
      roots.push_back(parsed.size());
    } else {
      SyntaxSource &parent = parsed[open.back().second];
      if (parent.word & NODE_END) fail(at + "a node after <end N> is never reached");
      if ((parent.word & NODE_TYPE_MASK) == NODE_INVALID)
        fail(at + "an invalid node has no children");
      parent.children.push_back(parsed.size());
    }
    open.emplace_back(indent, parsed.size());
    parsed.push_back(node);
  }
  // Breadth first: the roots, then each node's children together, always
  // after their parent.
  std::vector<size_t> order = roots;
  std::vector<unsigned> first_child(parsed.size(), 0);
  for (size_t k = 0; k < order.size(); k++) {
    const SyntaxSource &node = parsed[order[k]];
    first_child[order[k]] = static_cast<unsigned>(order.size());
    order.insert(order.end(), node.children.begin(), node.children.end());
  }
  if (order.size() > MAX_BLOCK / 6) fail(path + ": too many syntax nodes");
  for (size_t idx : order) {
    const SyntaxSource &node = parsed[idx];
    if (node.word & NODE_END)
      syntax.nodes.push_back({node.word, node.command, 0});
    else
      syntax.nodes.push_back({node.word, node.children.empty() ? 0 : first_child[idx],
                              static_cast<unsigned>(node.children.size())});
  }
  syntax.roots = static_cast<unsigned>(roots.size());
  // No block may be empty: without statements, one empty keyword and one
  // node that never matches.
  if (syntax.keywords.empty()) syntax.keywords.push_back("");
  if (syntax.nodes.empty()) syntax.nodes.push_back({NODE_INVALID, 0, 0});
  return syntax;
}

void build_syntax_blocks(const Syntax &syntax, std::string &keyword_offsets,
                         std::string &keyword_texts, std::string &nodes) {
  for (const std::string &word : syntax.keywords) {
    if (keyword_texts.size() > MAX_BLOCK) fail("the syntax keywords exceed 64 KB");
    put_le16(keyword_offsets, static_cast<unsigned>(keyword_texts.size()));
    keyword_texts += word;
    keyword_texts += '\0';
  }
  for (const auto &node : syntax.nodes)
    for (unsigned w : node) put_le16(nodes, w);
}

// Writing ------------------------------------------------------------------

std::string build_commands_file(const std::string &opcodes_path, const std::string &syntax_path,
                                const std::string &messages_path) {
  OpcodeSource opcodes = read_opcodes(opcodes_path);
  Syntax syntax = read_statements(syntax_path);
  Table core, ui;
  read_registry(messages_path, core, ui);
  CoreSections messages = build_core_sections(core);

  std::string blocks[14];
  build_syntax_blocks(syntax, blocks[0], blocks[1], blocks[4]);
  build_opcode_blocks(opcodes.rows, blocks[2], blocks[3]);
  for (unsigned v : messages.hundreds) put_le16(blocks[5], v);
  for (unsigned v : messages.offsets) put_le16(blocks[6], v);
  blocks[7] = messages.pool;
  HashBlocks functions = build_hash_table(opcodes, 'f');
  HashBlocks operators = build_hash_table(opcodes, 'o');
  blocks[8] = functions.buckets;
  blocks[9] = functions.names;
  blocks[10] = functions.values;
  blocks[11] = operators.buckets;
  blocks[12] = operators.names;
  blocks[13] = operators.values;

  static const char *const block_names[14] = {
      "keyword offsets",  "keyword texts",    "opcode offsets",  "descriptors",
      "syntax nodes",     "message hundreds", "message offsets", "message texts",
      "function buckets", "function names",   "function values", "operator buckets",
      "operator names",   "operator values"};
  for (int b = 0; b < 14; b++) {
    if (blocks[b].empty()) fail(std::string("the ") + block_names[b] + " are empty");
    if (blocks[b].size() > MAX_BLOCK) fail(std::string("the ") + block_names[b] + " exceed 64 KB");
  }
  unsigned header[15] = {
      static_cast<unsigned>(syntax.keywords.size()),
      static_cast<unsigned>(blocks[1].size()),
      OPCODE_COUNT,
      static_cast<unsigned>(blocks[3].size()),
      static_cast<unsigned>(syntax.nodes.size()),
      syntax.roots,
      static_cast<unsigned>(messages.hundreds.size()),
      static_cast<unsigned>(messages.offsets.size()),
      static_cast<unsigned>(blocks[7].size()),
      static_cast<unsigned>(blocks[8].size()),
      static_cast<unsigned>(blocks[9].size()),
      static_cast<unsigned>(blocks[10].size()),
      static_cast<unsigned>(blocks[11].size()),
      static_cast<unsigned>(blocks[12].size()),
      static_cast<unsigned>(blocks[13].size()),
  };
  std::string out;
  for (unsigned h : header) put_le16(out, h);
  for (const std::string &b : blocks) out += b;
  return out;
}

// Dumping ------------------------------------------------------------------

struct HashDump {
  std::set<std::pair<std::string, int>> entries;  // (upper name, opcode)
  size_t bucket_count = 0, longest = 0;
};

// Reads a hash table's three blocks and checks that every name sits in the
// bucket the program looks in.
HashDump read_hash_table(const std::string &buckets, const std::string &names,
                         const std::string &values, const char *what) {
  HashDump out;
  Reader b{buckets}, v{values};
  out.bucket_count = b.le32();
  if (out.bucket_count == 0) fail(std::string(what) + ": no buckets");
  for (size_t k = 0; k < out.bucket_count; k++) {
    uint32_t count = b.le32(), name_at = b.le32(), first = b.le32();
    Reader n{names, name_at};
    v.at = 4 * size_t{first};
    out.longest = std::max<size_t>(out.longest, count);
    for (uint32_t j = 0; j < count; j++) {
      std::string name = n.take(n.byte());
      int opcode = static_cast<int>(v.le32() & 0xffff);
      if (name_hash(name) % out.bucket_count != k)
        fail(std::string(what) + ": " + name + " is not in its bucket");
      out.entries.emplace(name, opcode);
    }
  }
  return out;
}

std::string quote_name(const std::string &name) {
  bool quote =
      name.empty() || name.front() == '"' || name.find_first_of(" \t#") != std::string::npos;
  if (!quote) return name;
  std::string out = "\"";
  for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

void dump_syntax_node(const std::vector<std::array<unsigned, 3>> &nodes,
                      const std::vector<std::string> &keywords, size_t k, int depth) {
  const auto &node = nodes[k];
  unsigned word = node[0];
  std::string line(2 * static_cast<size_t>(depth), ' ');
  switch (word & NODE_TYPE_MASK) {
    case 0:
      if ((word & 0x1fff) >= keywords.size()) fail("a syntax node names no keyword");
      line += keywords[word & 0x1fff];
      break;
    case NODE_LITERAL:
      line += "<byte " + std::to_string(word & 0xff) + ">";
      break;
    case NODE_ARGUMENT:
      line +=
          std::string(word & NODE_ARG_LIST ? "<args " : "<arg ") + std::to_string(word & 0xf) + ">";
      break;
    default:
      line += "<invalid>";
  }
  if (word & NODE_END) {
    std::cout << line << " <end " << (node[1] & 0xff) << ">\n";
    return;
  }
  std::cout << line << "\n";
  if ((word & NODE_TYPE_MASK) == NODE_INVALID) return;
  for (unsigned c = 0; c < node[2]; c++) {
    size_t child = size_t{node[1]} + c;
    if (child <= k || child >= nodes.size()) fail("a syntax node's children are out of place");
    dump_syntax_node(nodes, keywords, child, depth + 1);
  }
}

void dump_commands_file(const std::string &path) {
  std::string bytes = read_file(path);
  Reader r{bytes};
  unsigned h[15];
  for (unsigned &w : h) w = r.le16();
  std::cout << "# commands file " << path << ":";
  for (unsigned w : h) std::cout << " " << w;
  std::cout << "\n";

  std::vector<unsigned> keyword_offsets(h[0]);
  for (unsigned &v : keyword_offsets) v = r.le16();
  std::string keyword_texts = r.take(h[1]);
  std::vector<std::string> keywords;
  for (unsigned at : keyword_offsets) {
    size_t end = keyword_texts.find('\0', at);
    if (at >= keyword_texts.size() || end == std::string::npos) fail("a keyword runs out");
    keywords.push_back(keyword_texts.substr(at, end - at));
  }
  std::vector<unsigned> opcode_offsets(h[2] + 1);
  for (unsigned &v : opcode_offsets) v = r.le16();
  std::string descriptors = r.take(h[3]);
  std::vector<std::array<unsigned, 3>> nodes(h[4]);
  for (auto &node : nodes)
    for (unsigned &w : node) w = r.le16();
  CoreSections messages;
  messages.hundreds.resize(h[6]);
  messages.offsets.resize(h[7]);
  for (unsigned &v : messages.hundreds) v = r.le16();
  for (unsigned &v : messages.offsets) v = r.le16();
  messages.pool = r.take(h[8]);
  std::string fb = r.take(h[9]), fn = r.take(h[10]), fv = r.take(h[11]);
  std::string ob = r.take(h[12]), on = r.take(h[13]), ov = r.take(h[14]);
  if (r.at != bytes.size()) fail("bytes after the last block");
  HashDump functions = read_hash_table(fb, fn, fv, "function-name table");
  HashDump operators = read_hash_table(ob, on, ov, "operator table");

  std::cout << "\n# opcodes: NUMBER NAME CLASS MIN MAX FLAGS AUX TABLE\n";
  std::map<int, std::string> own_names;  // opcode -> its descriptor's name, upper case
  for (size_t op = 0; op < opcode_offsets.size(); op++) {
    unsigned at = opcode_offsets[op];
    if (at == 0 && op != 0) continue;
    Reader d{descriptors, at};
    unsigned min_args = d.byte(), max_args = d.byte(), op_class = d.byte(), flags = d.byte();
    unsigned aux = d.byte();
    size_t end = descriptors.find('\0', d.at);
    if (end == std::string::npos) fail("the name of opcode " + std::to_string(op) + " runs out");
    std::string name = descriptors.substr(d.at, end - d.at);
    own_names[static_cast<int>(op)] = upper(name);
    auto key = std::make_pair(upper(name), static_cast<int>(op));
    char table = functions.entries.count(key) ? 'f' : operators.entries.count(key) ? 'o' : '-';
    char flag_text[8];
    if (is_operator_class(op_class) || flags == 0)
      std::snprintf(flag_text, sizeof flag_text, "%u", flags);
    else
      std::snprintf(flag_text, sizeof flag_text, "0x%02X", flags);
    std::cout << op << " " << quote_name(name) << " " << op_class << " " << min_args << " "
              << max_args << " " << flag_text << " " << aux << " " << table << "\n";
  }

  // Every other name of the function-name table is a second name.
  std::vector<std::pair<int, std::string>> aliases;
  for (const auto &[name, op] : functions.entries) {
    auto own = own_names.find(op);
    if (own == own_names.end()) fail("the function name " + name + " names a free opcode");
    if (own->second != name) aliases.emplace_back(op, name);
  }
  std::sort(aliases.begin(), aliases.end());
  std::cout << "\n# aliases: alias NAME NUMBER\n";
  for (const auto &[op, name] : aliases)
    std::cout << "alias " << quote_name(name) << " " << op << "\n";

  std::cout << "\n# statements (" << h[5] << " roots, " << h[4] << " nodes, " << h[0]
            << " keywords)\n";
  for (size_t k = 0; k < h[5] && k < nodes.size(); k++) dump_syntax_node(nodes, keywords, k, 0);

  std::cout << "\n# core messages: " << h[6] << " hundreds, " << h[7] << " texts, " << h[8]
            << " bytes of text\n";
  print_core_messages(messages);

  std::cout << "\n# function-name table: " << functions.entries.size() << " names ("
            << aliases.size() << " aliases) in " << functions.bucket_count << " buckets, at most "
            << functions.longest << " in one\n# operator table: " << operators.entries.size()
            << " names in " << operators.bucket_count << " buckets, at most " << operators.longest
            << " in one\n";
}

// The language reference ----------------------------------------------------

// The words of a core message, split at blanks.
std::vector<std::string> message_words(const Table &core, long number) {
  std::vector<std::string> words;
  auto it = core.find(number);
  if (it == core.end()) return words;
  std::string word;
  for (char c : it->second.text + " ") {
    if (c != ' ') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

std::string word_of(const std::vector<std::string> &words, size_t kind) {
  return kind < words.size() ? words[kind] : "(none)";
}

// What an argument slot of each kind takes, as the reference names it.
const char *argument_name(unsigned kind) {
  static const char *const names[] = {
      "value",         "value",         "reference",        "point",
      "triple",        "variable",      "variable[...]",    "variable[...]",
      "variable[...]", "variable[...]", "variable-or-value"};
  return kind < sizeof names / sizeof names[0] ? names[kind] : "argument";
}

// Every statement form: the words and arguments on each path from a root
// to an end node.
void command_forms(const Syntax &syntax, size_t k, const std::string &prefix,
                   std::vector<std::string> &out) {
  const auto &node = syntax.nodes[k];
  unsigned word = node[0];
  std::string text = prefix;
  switch (word & NODE_TYPE_MASK) {
    case 0:
      text += (text.empty() ? "" : " ") + syntax.keywords[word & 0x1fff];
      break;
    case NODE_ARGUMENT: {
      std::string arg = argument_name(word & 0xf);
      if (word & NODE_ARG_LIST) arg += ", ...";
      text += " " + arg;
      break;
    }
    case NODE_INVALID:
      return;
    default:
      break;  // a literal byte has no text
  }
  if (word & NODE_END) {
    out.push_back(text + "  (command " + std::to_string(node[1] & 0xff) + ")");
    return;
  }
  for (unsigned c = 0; c < node[2]; c++) {
    size_t child = size_t{node[1]} + c;
    if (child <= k || child >= syntax.nodes.size())
      fail("a syntax node's children are out of place");
    command_forms(syntax, child, text, out);
  }
}

std::string build_language_reference(const std::string &opcodes_path,
                                     const std::string &syntax_path,
                                     const std::string &messages_path) {
  OpcodeSource opcodes = read_opcodes(opcodes_path);
  Syntax syntax = read_statements(syntax_path);
  Table core, ui;
  read_registry(messages_path, core, ui);
  std::vector<std::string> w = message_words(core, 103);
  std::vector<std::string> events = message_words(core, 104);
  for (const std::string &e : message_words(core, 105)) events.push_back(e);
  auto k = [&](size_t kind) { return word_of(w, kind); };

  std::string d;
  d += "# The script language\n\n";
  d += "Generated by `mkcmds --doc` from data/statements.txt, data/opcodes.txt and the\n"
       "statement words of data/messages.txt (core messages 103 to 105); do not edit.\n"
       "Words are not case-sensitive. Statements are separated by line ends or by the\n"
       "statement separator (initially \";\"); text in braces is a comment.\n\n";
  d += "## Statements\n\n";
  d += "- `" + k(13) +
       " variable = value`, or `variable = value`: assignment; "
       "`variable[i, j] = value` stores an element of an array.\n";
  d += "- `" + k(14) +
       " name, name[dimensions], ...`: declares global variables at the top level, "
       "local variables inside a procedure or handler. Variables must be declared.\n";
  d += "- `" + k(18) +
       " expression`: evaluates an expression (a procedure call) and drops its value.\n";
  d += "- `" + k(12) + " value`: returns a value from a procedure or handler.\n";
  d += "- `" + k(5) + " " + k(1) + "`, `" + k(5) + " " + k(2) + "`, `" + k(5) + " " + k(3) +
       "`, `" + k(5) + " " + k(25) + "`: leaves the innermost block of that kind; `" + k(5) + " " +
       k(4) + "` returns from the procedure; `" + k(5) + " " + k(19) + "` ends the run; `" + k(5) +
       " event` returns from the handler of that event.\n";
  d += "- `" + k(6) + " " + k(1) + "`, `" + k(6) + " " + k(3) + "`, `" + k(6) + " " + k(25) +
       "`: starts the next round of the innermost loop of that kind.\n";
  d += "- Any other statement is a command (below).\n\n";
  d += "## Control flow\n\n";
  d += "```\n" + k(0) + " condition\n  ...\n" + k(9) + " condition\n  ...\n" + k(8) + "\n  ...\n" +
       k(7) + " " + k(0) + "\n\n";
  d += k(1) + " condition\n  ...\n" + k(7) + " " + k(1) + "\n\n";
  d += k(3) + " variable = first " + k(16) + " last " + k(17) + " step\n  ...\n" + k(7) + " " +
       k(3) + "\n\n";
  d += k(2) + " value\n" + k(10) + " value\n  ...\n" + k(11) + "\n  ...\n" + k(7) + " " + k(2) +
       "\n\n";
  d += k(2) + "\n" + k(10) + " condition\n  ...\n" + k(7) + " " + k(2) + "\n\n";
  d += k(25) + " arguments\n  ...\n" + k(7) + " " + k(25) + "\n```\n\n";
  d += "The step of `" + k(3) +
       "` is 1 when left out; the limit and the step are evaluated on "
       "every round. `" +
       k(2) + "` without a value takes the first `" + k(10) + "` whose condition holds. `" + k(25) +
       "` runs the commands `" + (core.count(140) ? core[140].text : "") + "`, `" +
       (core.count(142) ? core[142].text : "") + "` (before every round) and `" +
       (core.count(141) ? core[141].text : "") + "` with the arguments given.\n\n";
  d += "## Procedures\n\n";
  d += "```\n" + k(4) + " name(parameter, ...) attributes\n  " + k(14) + " local\n  ...\n  " +
       k(12) + " value\n" + k(7) + " " + k(4) + "\n```\n\n";
  d += "Procedures stand at the top level, after the main code; they may be called before their "
       "definition. A procedure of another script is called as `script:name(arguments)` and a "
       "global of another script read as `script:name`. Attribute words: `" +
       k(20) + "`, `" + k(21) + "`, `" + k(22) + "` (two more locals, `" +
       (core.count(122) ? core[122].text : "") + "` and `" +
       (core.count(123) ? core[123].text : "") + "`, receive the calling document and cell), `" +
       k(23) + "`, `" + k(24) + "`.\n\n";
  d += "## Events\n\n";
  d += "```\n" + k(15) + " event\n  ...\n" + k(7) + " event\n\n" + k(15) + " " +
       word_of(events, 30) + " name\n  ...\n" + k(7) + " " + word_of(events, 30) + "\n```\n\n";
  d += "Event words, by event kind:";
  for (size_t i = 0; i + 1 < events.size() && i < 30; i++)
    d += std::string(i ? ", " : " ") + std::to_string(i) + " `" + events[i] + "`";
  d += ". `" + word_of(events, 30) + "` handles a named event.\n\n";
  d += "## Commands\n\n";
  std::vector<std::string> forms;
  for (size_t r = 0; r < syntax.roots; r++) command_forms(syntax, r, "", forms);
  if (forms.empty()) d += "(none yet)\n";
  d += "Words in lower case stand for what is written there: a value (any expression), a\n"
       "reference (a cell or range, or an expression giving one), a point \"(x, y)\", a\n"
       "variable.\n\n";
  for (const std::string &f : forms) {
    size_t number = f.find("  (");
    d += "- `" + f.substr(0, number) + "`" + f.substr(number) + "\n";
  }
  d += "\n## Functions\n\n";
  std::vector<std::string> names;
  for (const Opcode &o : opcodes.rows)
    if (o.table == 'f') names.push_back(o.name);
  for (const Alias &a : opcodes.aliases) names.push_back(a.name);
  std::sort(names.begin(), names.end());
  std::string line;
  for (const std::string &n : names) {
    if (line.size() + n.size() + 2 > 78) {
      d += line + ",\n";
      line.clear();
    }
    line += (line.empty() ? "" : ", ") + n;
  }
  d += line + "\n";
  return d;
}

// The help source --------------------------------------------------------------
//
// The program's help, generated from the sources the program itself is
// built from: the menu bars of the application script, the function rows
// of the opcode table with the function texts of data/help/functions and
// the statement syntax with its comments, after the hand-written topics
// of the help source. Each generated topic carries a
// name (SET COMMAND TO) by which F1 and Help > Search find it.

// Help text as running text: no help keyword, span or list mark can
// start in it.
std::string help_text(const std::string &text) {
  std::string out;
  for (size_t i = 0; i < text.size(); i++) {
    char c = text[i];
    if (c == '{') c = '(';
    if (c == '}') c = ')';
    if (c == '`' && i + 1 < text.size() && text[i + 1] == '`') continue;
    out += c;
  }
  // A line may not begin with what opens an element (digits open a
  // numbered item only with "." or "C." after them).
  static const char *const kOpeners[] = {
      "Example", "NOTE:", "IMPORTANT:", "Comment:", "**", "::", "#."};
  for (const char *opener : kOpeners)
    if (out.compare(0, std::strlen(opener), opener) == 0) return "- " + out;
  const size_t digits = out.find_first_not_of("0123456789");
  if (digits > 0 && digits != std::string::npos &&
      (out.compare(digits, 1, ".") == 0 || out.compare(digits, 2, "C.") == 0))
    return "- " + out;
  return out;
}

std::string trim(const std::string &s) {
  size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// A topic: heading keyword, title, its name, paragraphs (help source as
// it stands: the callers pass running text through help_text) and example
// lines.
void help_topic(std::string &out, const char *heading, const std::string &title,
                const std::string &name, const std::vector<std::string> &paragraphs,
                const std::vector<std::string> &examples) {
  out += std::string("``") + heading + " " + help_text(title) + "\n";
  for (const std::string &p : paragraphs) out += "``ST " + p + "\n";
  if (!examples.empty()) {
    out += examples.size() == 1 ? "Example:\n" : "Examples:\n";
    for (const std::string &e : examples) out += "``AT " + help_text(e) + "\n";
  }
  if (!name.empty()) out += "``RD SET COMMAND TO " + help_text(name) + "\n";
}

// A second name of the topic just written.
void help_also_named(std::string &out, const std::string &name) {
  out += "``RD SET COMMAND TO " + help_text(name) + "\n";
}

// The string literals of a script line, "" inside them standing for one ".
std::vector<std::string> literals(const std::string &line) {
  std::vector<std::string> out;
  for (size_t i = 0; i < line.size(); i++) {
    if (line[i] != '"') continue;
    std::string text;
    for (i++; i < line.size(); i++) {
      if (line[i] == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        text += '"';
        i++;
      } else if (line[i] == '"') {
        break;
      } else {
        text += line[i];
      }
    }
    out.push_back(text);
  }
  return out;
}

// Whether a script line joins texts outside its literals: an item whose
// statement is made from variables, which the help cannot name.
bool builds_text(const std::string &line) {
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == '&' && !quoted) return true;
  }
  return false;
}

std::string without_mnemonic(std::string label) {
  label.erase(std::remove(label.begin(), label.end(), '~'), label.end());
  return label;
}

struct MenuItemHelp {
  std::string path, script, key;
};

// The items of the application script's menus: MENU ADD and MENU WINDOWS
// begin a menu, MENU ITEM ... CASCADE names a submenu, MENU SUBMENU
// continues in it; AddItem calls and MENU ITEM ... RUN lines are items.
// Items whose label or statement is not written out (made from variables)
// are left out, and each path is listed once.
std::vector<MenuItemHelp> read_menu_items(const std::string &path) {
  std::istringstream in(read_file(path));
  std::string line, menu;
  std::map<std::string, std::string> cascades;  // submenu name -> its item's label
  std::string place;
  std::vector<MenuItemHelp> items;
  std::set<std::string> seen;
  auto add = [&](const std::string &label, const std::string &key, const std::string &script) {
    const std::string item_path = place + " > " + without_mnemonic(label);
    if (place.empty() || !seen.insert(item_path).second) return;
    items.push_back({item_path, script, key});
  };
  while (std::getline(in, line)) {
    const std::string t = trim(line);
    const std::vector<std::string> lit = literals(t);
    if ((t.rfind("MENU ADD ", 0) == 0 || t.rfind("MENU WINDOWS ", 0) == 0) && !lit.empty()) {
      place = menu = without_mnemonic(lit[0]);
    } else if (t.rfind("MENU SUBMENU ", 0) == 0 && !lit.empty()) {
      place = menu + " > " + without_mnemonic(cascades.count(lit[0]) ? cascades[lit[0]] : lit[0]);
    } else if (t.rfind("MENU ITEM ", 0) == 0 && t.find(" CASCADE ") != std::string::npos &&
               lit.size() >= 2) {
      cascades[lit[1]] = lit[0];
    } else if (t.rfind("MENU ITEM ", 0) == 0 && t.find(" RUN ") != std::string::npos &&
               lit.size() >= 2) {
      add(lit[0], "", lit.back());
    } else if (t.rfind("CALL AddItem(\"", 0) == 0 && lit.size() >= 4 && !builds_text(t)) {
      add(lit[0], lit[1], lit[2]);
    }
  }
  return items;
}

// The comment block before each statement root, in the order of the roots.
std::vector<std::string> statement_comments(const std::string &path) {
  std::istringstream in(read_file(path));
  std::vector<std::string> out;
  std::string line, block;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("#", 0) == 0) {
      block += (block.empty() ? "" : " ") + trim(line.substr(1));
    } else if (trim(line).empty()) {
      block.clear();
    } else if (line[0] != ' ') {
      out.push_back(block);
      block.clear();
    }
  }
  return out;
}

// The texts of the menu items: "path | text" a line, the path as the
// menus show it ("Edit > Fill > Down"), or a menu's name for its own
// topic. Texts of items the application script lacks wait for them.
std::map<std::string, std::string> read_menu_texts(const std::string &path) {
  std::istringstream in(read_file(path));
  std::map<std::string, std::string> out;
  std::string line;
  int line_no = 0;
  while (std::getline(in, line)) {
    line_no++;
    if (trim(line).empty() || trim(line)[0] == '#') continue;
    const size_t bar = line.find('|');
    if (bar == std::string::npos) fail(where(path, line_no) + "path | text expected");
    if (!out.emplace(trim(line.substr(0, bar)), trim(line.substr(bar + 1))).second)
      fail(where(path, line_no) + "a second text for " + trim(line.substr(0, bar)));
  }
  return out;
}

// A function's topic as the help sources write it: a line "name(arguments)"
// at the left margin, then indented lines, each a paragraph or an example:
// "Example: =formula -> result" (the tests evaluate it) or "Example (not
// evaluated): =formula" for a function that needs cells, documents or
// windows.
struct FunctionHelp {
  std::string call;
  std::vector<std::string> paragraphs, examples;
};

void read_function_file(const std::string &path, const std::set<std::string> &functions,
                        std::map<std::string, FunctionHelp> &out) {
  std::istringstream in(read_file(path));
  std::string line, name;
  int line_no = 0;
  while (std::getline(in, line)) {
    line_no++;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (trim(line).empty() || line[0] == '#') continue;
    if (line[0] != ' ') {
      const size_t open = line.find('(');
      name = trim(line.substr(0, open));
      if (open == std::string::npos || line.back() != ')')
        fail(where(path, line_no) + "name(arguments) expected");
      if (!functions.count(name)) fail(where(path, line_no) + name + " is no function");
      if (out.count(name)) fail(where(path, line_no) + name + " is described twice");
      out[name].call = trim(line);
      continue;
    }
    if (name.empty()) fail(where(path, line_no) + "text before the first function");
    const std::string text = trim(line);
    if (text.rfind("Example", 0) == 0) {
      const size_t colon = text.find(": =");
      if (colon == std::string::npos) fail(where(path, line_no) + "Example: =formula expected");
      out[name].examples.push_back(text.substr(colon + 2));
    } else {
      out[name].paragraphs.push_back(text);
    }
  }
}

// Every function's topic, from the files of the folder: the build stops
// on a function without one.
std::map<std::string, FunctionHelp> read_function_help(const std::string &folder,
                                                       const std::set<std::string> &functions) {
  std::map<std::string, FunctionHelp> out;
  std::vector<std::filesystem::path> files;
  for (const auto &entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const auto &file : files) read_function_file(file.string(), functions, out);
  for (const std::string &name : functions) {
    if (!out.count(name)) fail(folder + ": no topic for the function " + name);
    if (out.count(name) && out[name].paragraphs.empty())
      fail(folder + ": the topic of " + name + " says nothing");
  }
  return out;
}

// A statement form with a sample for each argument word.
std::string statement_example(const std::string &form) {
  static const std::pair<const char *, const char *> kSamples[] = {
      {"variable-or-value", "x"}, {"variable[...]", "x[1]"},
      {"reference", "A1..B2"},    {"point", "(100, 100)"},
      {"triple", "(1, 2, 3)"},    {"variable", "x"},
      {"value, ...", "1, 2"},     {"value", "1"}};
  std::istringstream words(form);
  std::string out, word;
  while (words >> word) {
    std::string sample = word;
    for (const auto &[name, value] : kSamples)
      if (word == name) sample = value;
    out += (out.empty() ? "" : " ") + sample;
  }
  return out;
}

// The topic of each menu item: its text, its key and the statement a
// script writes for it.
void help_menu_topics(std::string &out, const std::string &menus_path,
                      const std::map<std::string, std::string> &texts) {
  std::string last_menu;
  std::set<std::string> labels, keywords;
  for (const MenuItemHelp &item : read_menu_items(menus_path)) {
    const std::string menu = item.path.substr(0, item.path.find(" > "));
    if (menu != last_menu) {
      const auto m = texts.find(menu);
      help_topic(out, "HS", menu + " menu", "Menu " + menu,
                 {help_text(m != texts.end() ? m->second : "The items of the " + menu + " menu.")},
                 {});
      last_menu = menu;
    }
    const std::string script = item.script.rfind('+', 0) == 0 ? item.script.substr(1) : item.script;
    std::vector<std::string> text;
    const auto t = texts.find(item.path);
    if (t != texts.end()) text.push_back(help_text(t->second));
    if (!item.key.empty()) text.push_back(help_text("Key: Control+" + item.key + "."));
    // The statement as an index keyword: a menu choice while the help
    // window is in front shows the topic of its statement's keyword.
    if (script.find_first_of(":;,[]{}`") == std::string::npos && keywords.insert(script).second)
      text.push_back("In a script: BX``" + script + ";" + script + "``EX.");
    else
      text.push_back(help_text("In a script: " + script + "."));
    help_topic(out, "H1", item.path, "Menu " + item.path, text, {});
    // F1 on an armed item names it by its label alone: the first item of
    // each label answers.
    const std::string label = item.path.substr(item.path.rfind(" > ") + 3);
    if (labels.insert(label).second) help_also_named(out, "Menu " + label);
  }
}

std::string build_help_source(const std::string &opcodes_path, const std::string &syntax_path,
                              const std::string &menus_path, const std::string &help_dir) {
  const std::string intro_path = help_dir + "/vorlapro.hsrc";
  std::string intro = read_file(intro_path);
  const size_t end = intro.rfind("Endhelp");
  if (end == std::string::npos) fail(intro_path + ": no Endhelp");
  std::string out = intro.substr(0, end);

  help_topic(out, "HC", "Menus", "Menus",
             {"Every item of the menu bars: what it does to your document, its key and the "
              "statement a script writes for it. Press F1 while a menu item is armed to read "
              "its topic."},
             {});
  help_menu_topics(out, menus_path, read_menu_texts(help_dir + "/menus.txt"));

  OpcodeSource opcodes = read_opcodes(opcodes_path);
  std::map<int, std::string> names_by_number;
  std::set<std::string> names;
  for (const Opcode &o : opcodes.rows)
    if (o.table == 'f' && !o.name.empty()) names.insert(o.name), names_by_number[o.number] = o.name;
  const std::map<std::string, FunctionHelp> described =
      read_function_help(help_dir + "/functions", names);
  help_topic(out, "HC", "Worksheet functions", "Functions",
             {"Every function of formulas and scripts, by name. Arguments in brackets may be "
              "left out. An example shows a formula and, after ->, the result it gives. Press F1 "
              "while a formula is edited to read the topic of its function."},
             {});
  for (const auto &[name, help] : described) {
    std::vector<std::string> text = {help_text(help.call)};
    for (const std::string &p : help.paragraphs) text.push_back(help_text(p));
    help_topic(out, "HS", name, name, text, help.examples);
    for (const Alias &alias : opcodes.aliases)
      if (names_by_number[alias.number] == name) help_also_named(out, alias.name);
  }

  Syntax syntax = read_statements(syntax_path);
  const std::vector<std::string> comments = statement_comments(syntax_path);
  help_topic(out, "HC", "Script statements", "Statements",
             {"Every statement of the script language with its forms. In a form, value stands "
              "for any expression, reference for a cell or range, point for (x, y) and "
              "variable for a variable. docs/script-language.md holds the same list."},
             {});
  for (size_t r = 0; r < syntax.roots; r++) {
    std::vector<std::string> forms;
    command_forms(syntax, r, "", forms);
    if (forms.empty()) continue;
    const std::string root = syntax.keywords[syntax.nodes[r][0] & 0x1fff];
    std::vector<std::string> text;
    if (r < comments.size() && !comments[r].empty()) text.push_back(help_text(comments[r]));
    text.push_back("Forms:");
    for (const std::string &f : forms) text.push_back(help_text(f.substr(0, f.find("  ("))));
    help_topic(out, "HS", root + " statement", root, text,
               {statement_example(forms[0].substr(0, forms[0].find("  (")))});
  }
  return out + "Endhelp\n";
}

}  // namespace

std::string build_opcode_header(const std::string &opcodes_path) {
  std::string h =
      "// Generated by `mkcmds --header` from data/opcodes.txt: do not edit.\n"
      "// The extended opcode numbers, stored in code: never renumber.\n"
      "#ifndef VORLA_DATA_OPCODES_H\n#define VORLA_DATA_OPCODES_H\n\nenum OpcodeNumber {\n";
  for (const Opcode &op : read_opcodes(opcodes_path).rows)
    h += "  OP_" + upper(op.ident) + " = " + std::to_string(op.number) + "," +
         (op.comment.empty() ? "" : "  // " + op.comment) + "\n";
  h += "};\n\n// Extended opcode numbers run 0..OPCODE_COUNT-1; the commands file's header\n"
       "// carries the same count.\nconstexpr int OPCODE_COUNT = " +
       std::to_string(OPCODE_COUNT) + ";\n";
  return h + "\n#endif\n";
}

int main(int argc, char **argv) {
  tool::name = "mkcmds";
  if (argc == 3 && std::strcmp(argv[1], "--dump") == 0) {
    dump_commands_file(argv[2]);
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "--header") == 0) {
    write_file(argv[3], build_opcode_header(argv[2]));
    return 0;
  }
  if (argc == 6 && std::strcmp(argv[1], "--doc") == 0) {
    write_file(argv[5], build_language_reference(argv[2], argv[3], argv[4]));
    return 0;
  }
  if (argc == 7 && std::strcmp(argv[1], "--help") == 0) {
    write_file(argv[6], build_help_source(argv[2], argv[3], argv[4], argv[5]));
    return 0;
  }
  if (argc != 5) {
    std::cerr << "usage: mkcmds OPCODES.txt STATEMENTS.txt MESSAGES.txt CMDS.dat\n"
                 "       mkcmds --doc OPCODES.txt STATEMENTS.txt MESSAGES.txt LANGUAGE.md\n"
                 "       mkcmds --help OPCODES.txt STATEMENTS.txt MENUS.vsc HELPDIR HELP.hsrc\n"
                 "       mkcmds --header OPCODES.txt OPCODES.h\n"
                 "       mkcmds --dump CMDS.dat\n";
    return 2;
  }
  write_file(argv[4], build_commands_file(argv[1], argv[2], argv[3]));
  return 0;
}
