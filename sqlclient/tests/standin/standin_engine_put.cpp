// Insert cursors: an INSERT's '?' markers described as the columns they
// fill, its OPEN, and the row images of SQLI_PUT_ROWS inserted one by one
// (rows holding large objects wait for the chunk sequences that follow
// them). An error names the rows inserted before it (SQLI_ROWS_ERROR).
#include <cctype>
#include <cstring>

#include "sqlclient/tests/standin/standin_engine_impl.h"

namespace {

int64_t get_be(const uint8_t *in, int n) {
  int64_t v = (in[0] & 0x80) != 0 ? -1 : 0;
  for (int i = 0; i < n; ++i) v = v << 8 | in[i];
  return v;
}

std::string trim(const std::string &text) {
  size_t a = 0, b = text.size();
  while (a < b && std::isspace(static_cast<unsigned char>(text[a])) != 0) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1])) != 0) --b;
  return text.substr(a, b - a);
}

// The items of a parenthesised list starting at `at` (its '('), split at
// commas outside quotes and inner parentheses; `at` moves past its ')'.
bool list_items(const std::string &text, size_t *at, std::vector<std::string> *items) {
  if (*at >= text.size() || text[*at] != '(') return false;
  int depth = 0;
  char quote = 0;
  std::string item;
  for (size_t i = *at + 1; i < text.size(); ++i) {
    char c = text[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && depth > 0) {
      --depth;
    } else if (c == ')' || (c == ',' && depth == 0)) {
      items->push_back(trim(item));
      item.clear();
      if (c == ')') {
        *at = i + 1;
        return true;
      }
      continue;
    }
    item += c;
  }
  return false;
}

size_t skip_blanks(const std::string &text, size_t at) {
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) ++at;
  return at;
}

// "insert into T [(columns)] values (items)": the table, the columns
// named and the items. False for any other form.
bool parse_insert(const std::string &text, std::string *table, std::vector<std::string> *columns,
                  std::vector<std::string> *items) {
  std::string lower = text;
  for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  size_t at = lower.find("into");
  if (at == std::string::npos) return false;
  at = skip_blanks(lower, at + 4);
  size_t end = at;
  while (end < lower.size() && std::isspace(static_cast<unsigned char>(lower[end])) == 0 &&
         lower[end] != '(')
    ++end;
  *table = text.substr(at, end - at);
  at = skip_blanks(lower, end);
  if (at < lower.size() && lower[at] == '(' && !list_items(text, &at, columns)) return false;
  at = skip_blanks(lower, at);
  if (lower.compare(at, 6, "values") != 0) return false;
  at = skip_blanks(lower, at + 6);
  return !table->empty() && list_items(text, &at, items);
}

// The names of the table's columns, in order.
std::vector<std::string> table_columns(StandinEngine *e, const std::string &table) {
  std::vector<std::string> names;
  sqlite3_stmt *stmt = nullptr;
  std::string query = "select * from " + table;
  if (sqlite3_prepare_v2(e->db, query.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return names;
  for (int i = 0; i < sqlite3_column_count(stmt); ++i)
    names.push_back(sqlite3_column_name(stmt, i));
  sqlite3_finalize(stmt);
  return names;
}

// One row of PUT: its values bound and the INSERT run. 0 or -1 after the
// error.
int insert_row(StandinEngine *e, EngineStatement *s, std::vector<EngineValue> values) {
  s->values = std::move(values);
  if (eng_ready(e, s) != 0) return -1;
  const int r = sqlite3_step(s->stmt);
  sqlite3_reset(s->stmt);
  if (r == SQLITE_DONE) return 0;
  eng_sqlite_error(e, e->db);
  return -1;
}

bool holds_blob(const std::vector<EngineValue> &row) {
  for (const EngineValue &v : row) {
    if ((v.type == 11 || v.type == 12) && !v.null) return true;
  }
  return false;
}

// The rows inserted in order; DONE with their count, or the error after
// the rows that went in.
void insert_rows(StandinEngine *e, EngineStatement *s, std::vector<std::vector<EngineValue>> rows) {
  int64_t inserted = 0;
  for (std::vector<EngineValue> &row : rows) {
    e->rows_error = inserted;
    const int r = insert_row(e, s, std::move(row));
    e->rows_error = -1;
    if (r != 0) return;
    ++inserted;
  }
  eng_done(e, 0, inserted, 0);
}

// The rows of the message; -1 when it cannot be read.
int read_rows(StandinEngine *e, const EngineStatement *s, int size, int count,
              std::vector<std::vector<EngineValue>> *rows) {
  std::vector<uint8_t> image(static_cast<size_t>(size));
  for (int i = 0; i < count; ++i) {
    if (eng_get_bytes(e, image.data(), size) != 0 || eng_skip_pad(e, size) != 0) return -1;
    if (s == nullptr || size != s->row_size) continue;
    std::vector<EngineValue> row(s->columns.size());
    for (size_t k = 0; k < s->columns.size(); ++k)
      eng_value_from_stored(image.data() + s->columns[k].offset, s->columns[k], &row[k]);
    rows->push_back(std::move(row));
  }
  return 0;
}

}  // namespace

void eng_describe_insert(StandinEngine *e, EngineStatement *s) {
  std::string table;
  std::vector<std::string> named, items;
  if (!s->columns.empty() || !parse_insert(s->text, &table, &named, &items)) return;
  const std::vector<std::string> all = named.empty() ? table_columns(e, table) : named;
  std::string select;
  for (size_t i = 0; i < items.size() && i < all.size(); ++i) {
    if (items[i] != "?") continue;
    select += (select.empty() ? "select " : ", ") + all[i];
  }
  if (select.empty()) return;
  EngineStatement probe = {};
  std::string query = select + " from " + table;
  if (sqlite3_prepare_v2(e->db, query.c_str(), -1, &probe.stmt, nullptr) != SQLITE_OK) return;
  eng_columns_of(e, &probe);
  sqlite3_finalize(probe.stmt);
  s->columns = std::move(probe.columns);
  s->row_size = probe.row_size;
}

void eng_open_insert(StandinEngine *e, EngineStatement *s) {
  if (eng_ensure_transaction(e) != 0) return;
  s->open = true;
  s->put_rows.clear();
}

int eng_put_rows(StandinEngine *e) {
  int size = 0, count = 0;
  if (eng_get_u16(e, &size) != 0 || eng_get_u16(e, &count) != 0) return -1;
  EngineStatement *s = e->failed ? nullptr : e->current;
  std::vector<std::vector<EngineValue>> rows;
  // Without a row size the count says how often the INSERT runs.
  if (size == 0 && s != nullptr) rows.assign(static_cast<size_t>(count), {});
  if (size > 0 && read_rows(e, s, size, count, &rows) != 0) return -1;
  if (s == nullptr) {
    if (!e->failed) eng_error(e, ENG_ENO_STATEMENT, "");
    return 0;
  }
  if (!s->open || s->type != 6) {
    eng_error(e, ENG_ECURSOR_NOT_OPEN, s->cursor_name);
    return 0;
  }
  if (size > 0 && size != s->row_size) {
    eng_error(e, ENG_ETYPE, "");
    return 0;
  }
  if (!rows.empty() && holds_blob(rows.back())) {
    s->put_rows = std::move(rows);  // the chunk sequences follow
    return 0;
  }
  insert_rows(e, s, std::move(rows));
  return 0;
}

void eng_put_blobs(StandinEngine *e, EngineStatement *s, std::vector<std::string> *blobs) {
  std::vector<std::vector<EngineValue>> rows = std::move(s->put_rows);
  s->put_rows.clear();
  size_t next = 0;
  for (EngineValue &v : rows.back()) {
    if ((v.type == 11 || v.type == 12) && !v.null && next < blobs->size())
      v.text = std::move((*blobs)[next++]);
  }
  insert_rows(e, s, std::move(rows));
}

void eng_value_from_stored(const uint8_t *in, const EngineColumn &c, EngineValue *v) {
  v->type = c.type_word & 0xFF;
  v->null = false;
  SqlDecimal d = {};
  switch (v->type) {
    case 1:
      v->integer = get_be(in, 2);
      v->null = v->integer == -32768;
      return;
    case 2:
    case 6:
    case 7:
      v->integer = get_be(in, 4);
      v->null = v->integer == INT32_MIN;
      if (v->type == 7 && !v->null) v->text = eng_day_text(static_cast<int32_t>(v->integer));
      return;
    case 3:
    case 4: {
      static const uint8_t kNull[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
      v->null = std::memcmp(in, kNull, static_cast<size_t>(c.size)) == 0;
      float f = 0;
      if (v->type == 3) std::memcpy(&v->real, in, 8);
      if (v->type == 4) std::memcpy(&f, in, 4);
      if (v->type == 4) v->real = f;
      return;
    }
    case 5:
    case 8:
    case 10:
    case 14:
      sqlval_decimal_from_stored(&d, in, c.size);
      eng_decimal_value(&d, c.length, v);
      return;
    case 11:
    case 12:
      v->null = (in[39] & 0x01) != 0;
      return;
    case 13:
    case 16: {
      const int n = in[0];
      v->null = n == 1 && in[1] == 0;
      v->text.assign(reinterpret_cast<const char *>(in + 1), static_cast<size_t>(n));
      return;
    }
    default: {  // CHAR and NCHAR: blank-padded
      v->null = in[0] == 0;
      int n = c.size;
      while (n > 0 && in[n - 1] == ' ') --n;
      v->text.assign(reinterpret_cast<const char *>(in), static_cast<size_t>(n));
      return;
    }
  }
}
