// The database a DATABASE statement names: a bare name with or without an
// "@server" part, or a quoted one that is a plain name or a reference
// "//server/name". A quoted name with an "@server" part is a format the
// server does not take; a server part naming a server the server-host
// table does not list is one the stand-in cannot reach.
#include <cctype>

#include "sqlclient/assoc/nvc_zozudere.h"
#include "sqlclient/tests/standin/standin_engine_impl.h"

namespace {

enum { ENG_EBAD_NAME = -354, ENG_ESERVER_UNREACHABLE = -908 };

bool ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The identifier at `at` (empty when none).
std::string ident_at(const std::string &text, size_t at) {
  size_t end = at;
  while (end < text.size() && ident_char(text[end])) ++end;
  return text.substr(at, end - at);
}

// 0 when the stand-in can reach `server` (or none is named): it stands in
// for every server of the server-host table, and takes any name when it
// sees no table (as an engine started on pipes). Else the error, with the
// server's name in *name.
int reachable(const std::string &server, std::string *name) {
  ZozudereEntry entry{};
  if (server.empty() || zozudere_lookup(nullptr, server.c_str(), &entry) != ZOZ_ENOTFOUND) return 0;
  *name = server;
  return ENG_ESERVER_UNREACHABLE;
}

}  // namespace

int eng_database_name(const std::string &text, int skip, std::string *name) {
  *name = eng_word(text, skip);
  size_t at = 0;
  for (int word = 0; word < skip; ++word) {
    while (at < text.size() && !ident_char(text[at])) ++at;
    while (at < text.size() && ident_char(text[at])) ++at;
  }
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) ++at;
  if (at >= text.size() || (text[at] != '"' && text[at] != '\'')) {
    const size_t after = at + name->size();
    const std::string server =
        after < text.size() && text[after] == '@' ? ident_at(text, after + 1) : "";
    return reachable(server, name);
  }
  size_t close = text.find(text[at], at + 1);
  std::string quoted =
      text.substr(at + 1, close == std::string::npos ? std::string::npos : close - at - 1);
  if (quoted.compare(0, 2, "//") == 0) {
    const size_t slash = quoted.rfind('/');
    *name = quoted.substr(slash + 1);
    return reachable(quoted.substr(2, slash > 2 ? slash - 2 : 0), name);
  }
  if (quoted.find('@') != std::string::npos) return ENG_EBAD_NAME;
  *name = quoted;
  return 0;
}
