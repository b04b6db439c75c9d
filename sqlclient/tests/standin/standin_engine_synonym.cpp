// Synonyms: "create synonym name for [owner.]table" makes a view over the
// table whose text carries a mark, and the catalog gives such a view the
// type letter 'S' (other views 'V', tables 'T').
#include <cctype>
#include <cstring>

#include "sqlclient/tests/standin/standin_engine_impl.h"
#include "sqlclient/tests/standin/standin_stmt_types.h"

namespace {

const char kMark[] = "/* standin synonym */";

std::string lower(const std::string &text) {
  std::string out = text;
  for (char &c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// standin_tabtype(type, sql)
void type_letter(sqlite3_context *context, int, sqlite3_value **argv) {
  const char *type = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
  const char *sql = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
  const char *letter = "T";
  if (type != nullptr && std::strcmp(type, "view") == 0)
    letter = sql != nullptr && std::strstr(sql, kMark) != nullptr ? "S" : "V";
  sqlite3_result_text(context, letter, 1, SQLITE_STATIC);
}

}  // namespace

std::string eng_synonym_view(const std::string &text) {
  if (eng_statement_type(text) != STMT_CREATE_SYNONYM) return text;
  std::string name = eng_word(text, 2);
  size_t at = lower(text).find(" for ");
  // Without a table the text stays, and SQLite refuses it.
  if (name.empty() || at == std::string::npos) return text;
  return "create view " + name + " as select * from " + text.substr(at + 5) + " " + kMark;
}

void eng_register_synonyms(sqlite3 *db) {
  sqlite3_create_function(db, "standin_tabtype", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                          type_letter, nullptr, nullptr);
}
