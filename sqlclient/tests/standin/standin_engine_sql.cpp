// Statement texts: the type of a statement by its first words, and the
// text SQLite runs: "owner.table" names lose their owner, which SQLite
// would take for a database name.
#include <cctype>
#include <cstring>

#include "sqlclient/tests/standin/standin_engine_impl.h"
#include "sqlclient/tests/standin/standin_stmt_types.h"

namespace {

bool ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The text's words, lower-cased and joined by one blank, outside quotes
// and comments: enough of them to compare with the type table.
std::string leading_words(const std::string &text, int count) {
  std::string out;
  size_t i = 0;
  for (int n = 0; n < count; ++n) {
    while (i < text.size() && !ident_char(text[i])) {
      if (text[i] == '{') {
        size_t close = text.find('}', i);
        i = close == std::string::npos ? text.size() : close;
      } else if (text.compare(i, 2, "--") == 0) {
        size_t close = text.find('\n', i);
        i = close == std::string::npos ? text.size() : close;
      }
      ++i;
    }
    if (i >= text.size()) break;
    if (!out.empty()) out += ' ';
    while (i < text.size() && ident_char(text[i]))
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i++])));
  }
  return out;
}

bool is_keyword_before_name(const std::string &word) {
  static const char *const kWords[] = {"from", "join", "into", "update", "table", "view"};
  for (const char *w : kWords) {
    if (word == w) return true;
  }
  return false;
}

}  // namespace

std::string eng_word(const std::string &text, int skip) {
  std::string words = leading_words(text, skip + 1);
  size_t blank = std::string::npos;
  for (int i = 0, at = 0; i < skip; ++i) {
    blank = words.find(' ', static_cast<size_t>(at));
    if (blank == std::string::npos) return "";
    at = static_cast<int>(blank) + 1;
  }
  return skip == 0 ? words : words.substr(blank + 1);
}

int eng_statement_type(const std::string &text) {
  std::string words = leading_words(text, 3);
  for (const StandinStmtWords &w : kStandinStmtTypes) {
    size_t n = std::strlen(w.words);
    if (words.compare(0, n, w.words) == 0 && (words.size() == n || words[n] == ' ')) {
      if (w.type == STMT_SELECT && text.find(" into temp ") != std::string::npos)
        return STMT_SELECT_INTO;
      return w.type;
    }
  }
  return -1;
}

std::string eng_sqlite_text(const std::string &text) {
  std::string out;
  std::string last_word;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\'' || c == '"') {  // quoted: copied whole
      size_t close = text.find(c, i + 1);
      size_t end = close == std::string::npos ? text.size() : close + 1;
      // A quoted owner before a name: "owner".table
      if (c == '"' && is_keyword_before_name(last_word) && end < text.size() && text[end] == '.') {
        i = end + 1;
        continue;
      }
      out.append(text, i, end - i);
      i = end;
      continue;
    }
    if (c == '{') {  // a comment SQLite does not know
      size_t close = text.find('}', i);
      i = close == std::string::npos ? text.size() : close + 1;
      continue;
    }
    if (!ident_char(c)) {
      out += c;
      ++i;
      continue;
    }
    size_t start = i;
    while (i < text.size() && ident_char(text[i])) ++i;
    std::string word = text.substr(start, i - start);
    if (is_keyword_before_name(last_word) && i < text.size() && text[i] == '.' &&
        i + 1 < text.size() && (ident_char(text[i + 1]) || text[i + 1] == '"')) {
      ++i;  // the owner goes
      continue;
    }
    out += word;
    last_word.clear();
    for (char w : word) last_word += static_cast<char>(std::tolower(static_cast<unsigned char>(w)));
  }
  return out;
}
