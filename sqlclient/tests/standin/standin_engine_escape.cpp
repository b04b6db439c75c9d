// Escape clauses after an equality: the server takes "= 'text' escape
// 'c'" (the catalog queries write one for a pattern whose wildcards were
// all escaped) and compares plainly; SQLite knows ESCAPE only after LIKE,
// so the clause goes.
#include <strings.h>

#include <cctype>
#include <cstring>

#include "sqlclient/tests/standin/standin_engine_impl.h"

namespace {

// The end of the quoted literal at `at` (just past its closing quote), or
// npos when none starts there.
size_t literal_end(const std::string &text, size_t at) {
  if (at >= text.size() || text[at] != '\'') return std::string::npos;
  for (size_t i = at + 1; i < text.size(); ++i) {
    if (text[i] != '\'') continue;
    if (i + 1 < text.size() && text[i + 1] == '\'') {
      ++i;  // a doubled quote inside
      continue;
    }
    return i + 1;
  }
  return std::string::npos;
}

size_t skip_blanks(const std::string &text, size_t at) {
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) ++at;
  return at;
}

// The end of " escape 'c'" at `at`, or npos.
size_t escape_end(const std::string &text, size_t at) {
  size_t word = skip_blanks(text, at);
  if (word == at || text.size() - word < 6 || strncasecmp(text.c_str() + word, "escape", 6) != 0)
    return std::string::npos;
  size_t quote = skip_blanks(text, word + 6);
  if (quote == word + 6) return std::string::npos;
  return literal_end(text, quote);
}

}  // namespace

std::string eng_equal_escape(const std::string &text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\'') {  // a literal elsewhere is copied whole
      size_t end = literal_end(text, i);
      if (end == std::string::npos) end = text.size();
      out.append(text, i, end - i);
      i = end;
      continue;
    }
    out += text[i];
    if (text[i++] != '=') continue;
    size_t start = skip_blanks(text, i);
    size_t end = literal_end(text, start);
    if (end == std::string::npos) continue;
    out.append(text, i, end - i);
    i = end;
    size_t clause = escape_end(text, i);
    if (clause != std::string::npos) i = clause;
  }
  return out;
}
