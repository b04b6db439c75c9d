// The database a DATABASE statement names: a bare name (its "@server"
// part dropped), or a quoted one that is a plain name or a reference
// "//server/name" to this server. A quoted name with an "@server" part is
// a format the server does not take.
#include <cctype>

#include "sqlclient/tests/standin/standin_engine_impl.h"

namespace {

enum { ENG_EBAD_NAME = -354 };

bool ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

}  // namespace

int eng_database_name(const std::string &text, int skip, std::string *name) {
  *name = eng_word(text, skip);
  size_t at = 0;
  for (int word = 0; word < skip; ++word) {
    while (at < text.size() && !ident_char(text[at])) ++at;
    while (at < text.size() && ident_char(text[at])) ++at;
  }
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) ++at;
  if (at >= text.size() || (text[at] != '"' && text[at] != '\'')) return 0;  // a bare name
  size_t close = text.find(text[at], at + 1);
  std::string quoted =
      text.substr(at + 1, close == std::string::npos ? std::string::npos : close - at - 1);
  if (quoted.compare(0, 2, "//") == 0) {
    *name = quoted.substr(quoted.rfind('/') + 1);
    return 0;
  }
  if (quoted.find('@') != std::string::npos) return ENG_EBAD_NAME;
  *name = quoted;
  return 0;
}
