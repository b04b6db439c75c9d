// A scripted SQL client for the native cursor and the catalog queries:
// each statement text the test names (by a part of it) describes as the
// test's columns and fetches the test's rows; every call is logged.
#ifndef VORLA_DB_TESTS_NATIVE_FAKE_ESQL_H
#define VORLA_DB_TESTS_NATIVE_FAKE_ESQL_H

#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "db/native_esql_calls.h"
#include "sqlclient/esql/esql_locator.h"
#include "sqlclient/sqlca.h"
#include "sqlclient/values/sqlval_datetime.h"

// Stands in for the SQL client by answering calls from queries the test has scripted. A test adds
// queries to one shared state. Preparing a statement ties its name to the first query whose key
// occurs in the text, declaring ties a cursor name to a statement name, and opening gives the
// cursor a position. A fetch follows those links back to the query and copies one row into the
// caller's descriptor area. The result code goes through the global sqlca as well as the return
// value, so the calling code can read either.
struct FakeColumn {
  int16_t type;  // SQL type word
  int16_t length;
  std::string name;
};

using FakeCell = std::optional<std::string>;  // nullopt: NULL

// One scripted answer. Each row needs a cell for every column, because a fetch indexes the row and
// the columns with the same counter.
struct FakeQuery {
  std::string key;  // a part of the statement text
  std::vector<FakeColumn> columns;
  std::vector<std::vector<FakeCell>> rows;
  int prepare_code = 0;
  int fetch_code = 0;  // answered instead of the first row when nonzero
  // Handed back unchanged by describe as the statement's type.
  int statement_type = 2;
  // A lookup by its one parameter: row number = parameter - 1.
  bool by_parameter = false;
};

struct FakeEsql {
  std::vector<FakeQuery> queries;
  std::vector<std::string> log;
  // The pointers refer to elements of queries, so add every query before the first prepare. A
  // later Add may reallocate the vector and leave them dangling.
  std::map<std::string, const FakeQuery *> statements;
  std::map<std::string, std::string> cursors;  // cursor -> statement
  // Being present in this map is what makes a cursor open. The value is also the 1-based number of
  // the row fetched last, and 0 means before the first row.
  std::map<std::string, long> positions;       // open cursors -> next row
  std::map<std::string, long> parameters;      // open cursors -> parameter
  // Raised by describe and lowered when an area is freed, so a test can compare it with 0 to find
  // areas that were not released.
  int open_areas = 0;
  std::string datetime_text;  // what every datetime or interval reads as

  // Assigning a fresh object clears the queries, the log and every map together, so no statement
  // pointer outlives the query it refers to.
  void Reset() { *this = FakeEsql(); }
  void Add(FakeQuery q) { queries.push_back(std::move(q)); }
  // Matches any part of an entry, so "close c1" is also found in "close c10".
  bool Logged(const std::string &part) const {
    for (const std::string &l : log)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

// A static inside an inline function is one object for the whole program, so the test and the code
// it drives see the same state.
inline FakeEsql &fake_esql() {
  static FakeEsql state;
  return state;
}

// Sets sqlca the way a finished call would and returns the code, so a callback can end with it.
// Clearing first drops what the previous call left. The warning flags are then set to blanks,
// since a blank means no warning.
inline int fake_esql_code(int code) {
  std::memset(&sqlca, 0, sizeof sqlca);
  std::memset(sqlca.sqlwarn, ' ', sizeof sqlca.sqlwarn);
  sqlca.sqlcode = code;
  return code;
}

// Works from the column's own length, before describe adds room for a terminator. Only the low
// five bits of the type choose the case, so flag bits above them have no effect.
inline int fake_buffer_size(const FakeColumn &c) {
  switch (c.type & 0x1F) {
    case 0:
    case 15:
      return c.length + 1;
    case 5:
    case 8:
      return 22;
    case 10:
    case 14:
      return 24;
    case 13:
    case 16:
      // Only the low byte of the length counts here: 0x0514 gives 20 + 1 = 21 bytes, the same
      // length the type conversion below sets.
      return (c.length & 0xFF) + 1;
    default:
      return c.length;
  }
}

inline void fake_put_value(SqlVariable *v, const FakeCell &cell) {
  if (v->indicator != nullptr) *v->indicator = cell ? 0 : -1;
  // For NULL only the indicator changes, and the data buffer keeps its earlier contents.
  if (!cell) return;
  const std::string &s = *cell;
  if (v->type == 101) {
    const auto value = static_cast<int16_t>(std::atoi(s.c_str()));
    std::memcpy(v->data, &value, sizeof value);
  } else if (v->type == 102 || v->type == 103 || v->type == 110) {
    const auto value = static_cast<int32_t>(std::atol(s.c_str()));
    std::memcpy(v->data, &value, sizeof value);
  } else if (v->length > 0) {
    // Text is cut to fit: with length 5, "abcdef" is stored as "abcd" and a terminator. A length
    // of 0 or less stores nothing.
    std::strncpy(v->data, s.c_str(), static_cast<size_t>(v->length) - 1);
    v->data[v->length - 1] = '\0';
  }
}

inline const NativeEsqlCalls *fake_esql_calls() {
  // Being static lets the lambdas below use it without a capture, and only lambdas without
  // captures convert to the plain function pointers the table holds.
  static const auto fetch = [](SqlDescriptorArea *out, const char *cursor, long step) {
    FakeEsql &e = fake_esql();
    e.log.push_back(std::string("fetch ") + cursor);
    if (e.positions.count(cursor) == 0) return fake_esql_code(-400);
    const FakeQuery *q = e.statements[e.cursors[cursor]];
    // Tested before the position moves, so every fetch gives this code for as long as it is set.
    if (q->fetch_code != 0) return fake_esql_code(q->fetch_code);
    const long at = e.positions[cursor];
    // Step 1 from position 0 gives row 0, and step -1 from position 3 gives row 1, the one before
    // the row last fetched. A parameter lookup yields a single row: parameter 3 gives row 2, and
    // the next fetch finds a nonzero position and ends.
    const long row = !q->by_parameter ? at + step - 1 : at == 0 ? e.parameters[cursor] - 1 : -1;
    // Code 100 means no row. The position stays where it was.
    if (row < 0 || row >= static_cast<long>(q->rows.size())) return fake_esql_code(100);
    e.positions[cursor] = row + 1;
    for (int16_t i = 0; i < out->count; ++i) {
      SqlVariable *v = &out->vars[i];
      // A datetime or interval takes the column's qualifier.
      if (v->type == 112 || v->type == 115)
        reinterpret_cast<SqlDateTime *>(v->data)->qualifier = q->columns[i].length;
      if (v->type == 113) {
        // A memory locator: the client allocates when asked to.
        auto *loc = reinterpret_cast<Locator *>(v->data);
        const FakeCell &cell = q->rows[row][i];
        loc->indicator = cell ? 0 : -1;
        loc->size = cell ? static_cast<int32_t>(cell->size()) : 0;
        // A bufsize of -1 asks for allocation. The copy passes to the caller, as nothing in this
        // client frees it. Since bufsize is then overwritten, the caller has to set -1 again to
        // get a new buffer on the next fetch.
        if (loc->loctype == LOC_MEMORY && loc->bufsize == -1 && cell) {
          loc->buffer = strdup(cell->c_str());
          loc->bufsize = loc->size;
        }
        // A locator reports NULL through its own indicator, so the variable's indicator is not
        // touched.
        continue;
      }
      // Datetimes and intervals get only a qualifier and an indicator here. Their text comes later
      // from datetime_text.
      if (v->type != 112 && v->type != 115)
        fake_put_value(v, q->rows[row][i]);
      else if (v->indicator != nullptr)
        *v->indicator = q->rows[row][i] ? 0 : -1;
    }
    return fake_esql_code(0);
  };
  // The entries are matched to the members of NativeEsqlCalls by position, so their order must
  // follow that struct.
  static const NativeEsqlCalls calls = {
      [](const char *statement, const char *text) {
        FakeEsql &e = fake_esql();
        e.log.push_back(std::string("prepare ") + statement + " " + text);
        // The first match in the order of adding wins, so a more specific key must be added before
        // a shorter one that it contains.
        for (const FakeQuery &q : e.queries)
          if (std::string(text).find(q.key) != std::string::npos) {
            if (q.prepare_code != 0) return fake_esql_code(q.prepare_code);
            e.statements[statement] = &q;
            return fake_esql_code(0);
          }
        return fake_esql_code(-201);
      },
      [](const char *statement, SqlDescriptorArea **area, int16_t *count, int *type) {
        FakeEsql &e = fake_esql();
        // Counting first keeps the lookup from inserting a null entry for an unknown name.
        const FakeQuery *q = e.statements.count(statement) ? e.statements[statement] : nullptr;
        if (q == nullptr) return fake_esql_code(-410);
        // Zeroed memory leaves the indicators null, and vars too when there are no columns. The
        // caller owns the area and gives it back through the freeing entry below.
        auto *a = static_cast<SqlDescriptorArea *>(std::calloc(1, sizeof(SqlDescriptorArea)));
        a->count = static_cast<int16_t>(q->columns.size());
        if (a->count > 0)
          a->vars = static_cast<SqlVariable *>(std::calloc(q->columns.size(), sizeof(SqlVariable)));
        for (size_t i = 0; i < q->columns.size(); ++i) {
          const FakeColumn &c = q->columns[i];
          SqlVariable *v = &a->vars[i];
          v->type = c.type;
          v->length = c.length;
          // Makes room for the terminator: a column of length 20 gets length 21, which equals the
          // buffer size computed from the unchanged column.
          if ((c.type & 0x1F) == 0 || (c.type & 0x1F) == 15) ++v->length;
          v->name = strdup(c.name.c_str());
          v->data = static_cast<char *>(std::calloc(1, static_cast<size_t>(fake_buffer_size(c))));
        }
        ++e.open_areas;
        *area = a;
        *count = a->count;
        *type = q->statement_type;
        return fake_esql_code(0);
      },
      [](SqlDescriptorArea *area) {
        // Rewrites SQL types in place as the host types that fake_put_value stores by. The buffers
        // are not resized, and sqlca keeps the code of the previous call.
        for (int16_t i = 0; i < area->count; ++i) {
          SqlVariable *v = &area->vars[i];
          switch (v->type & 0x1F) {
            case 1:
              v->type = 101;
              break;
            case 2:
            case 6:
              v->type = 103;
              break;
            case 13:
            case 16:
              v->type = 114;
              v->length = static_cast<int16_t>((v->length & 0xFF) + 1);
              break;
            default:
              v->type = 100;
              break;
          }
        }
        return 0;
      },
      {[](const char *cursor, const char *statement) {
         FakeEsql &e = fake_esql();
         e.log.push_back(std::string("declare ") + cursor + " " + statement);
         // Only the name is kept, and it is looked up at fetch time, so the cursor follows
         // whatever query that statement name stands for then. The four declare entries differ
         // only in what they log.
         e.cursors[cursor] = statement;
         return fake_esql_code(0);
       },
       [](const char *cursor, const char *statement) {
         FakeEsql &e = fake_esql();
         e.log.push_back(std::string("declare scroll ") + cursor + " " + statement);
         e.cursors[cursor] = statement;
         return fake_esql_code(0);
       },
       [](const char *cursor, const char *statement) {
         FakeEsql &e = fake_esql();
         e.log.push_back(std::string("declare hold ") + cursor + " " + statement);
         e.cursors[cursor] = statement;
         return fake_esql_code(0);
       },
       [](const char *cursor, const char *statement) {
         FakeEsql &e = fake_esql();
         e.log.push_back(std::string("declare scroll hold ") + cursor + " " + statement);
         e.cursors[cursor] = statement;
         return fake_esql_code(0);
       }},
      [](const char *cursor) {
        FakeEsql &e = fake_esql();
        e.log.push_back(std::string("open ") + cursor);
        // Position 0 is before the first row, so opening again rewinds the cursor.
        e.positions[cursor] = 0;
        return fake_esql_code(0);
      },
      [](const char *cursor, SqlDescriptorArea *input) {
        FakeEsql &e = fake_esql();
        long value = 0;
        // Only the first variable is read, and only as a four-byte integer. Otherwise the value
        // stays 0, and a parameter lookup then finds no row.
        if (input->count > 0 && input->vars[0].type == 103) {
          int32_t v;
          std::memcpy(&v, input->vars[0].data, sizeof v);
          value = v;
        }
        e.log.push_back(std::string("open using ") + cursor + " " + std::to_string(value));
        e.positions[cursor] = 0;
        e.parameters[cursor] = value;
        return fake_esql_code(0);
      },
      [](const char *statement) {
        fake_esql().log.push_back(std::string("execute ") + statement);
        return fake_esql_code(0);
      },
      [](const char *statement, SqlDescriptorArea *) {
        fake_esql().log.push_back(std::string("execute using ") + statement);
        return fake_esql_code(0);
      },
      [](const char *cursor) {
        FakeEsql &e = fake_esql();
        e.log.push_back(std::string("close ") + cursor);
        // Dropping the position makes later plain fetches answer -400. The declaration stays, so
        // the cursor can be opened again.
        e.positions.erase(cursor);
        return fake_esql_code(0);
      },
      [](SqlDescriptorArea *out, const char *cursor) { return fetch(out, cursor, 1); },
      [](SqlDescriptorArea *out, const char *cursor) {
        fake_esql().positions[cursor] = 0;
        return fetch(out, cursor, 1);
      },
      [](SqlDescriptorArea *out, const char *cursor) {
        FakeEsql &e = fake_esql();
        if (e.positions.count(cursor) != 0)
          e.positions[cursor] = static_cast<long>(e.statements[e.cursors[cursor]]->rows.size()) - 1;
        return fetch(out, cursor, 1);
      },
      [](SqlDescriptorArea *out, const char *cursor, int offset) {
        fake_esql().log.push_back("relative " + std::to_string(offset));
        return fetch(out, cursor, offset);
      },
      [](SqlDescriptorArea *out, const char *cursor, int row) {
        // Rows count from 1: row 3 is 0 + 3 - 1, index 2, and row 0 answers 100.
        fake_esql().positions[cursor] = 0;
        return fetch(out, cursor, row);
      },
      [](const char *cursor) {
        FakeEsql &e = fake_esql();
        e.log.push_back(std::string("free cursor ") + cursor);
        e.cursors.erase(cursor);
        return fake_esql_code(0);
      },
      [](const char *statement) {
        FakeEsql &e = fake_esql();
        e.log.push_back(std::string("free statement ") + statement);
        e.statements.erase(statement);
        return fake_esql_code(0);
      },
      [](SqlDescriptorArea **area, int16_t free_data) {
        if (area == nullptr || *area == nullptr) return;
        for (int16_t i = 0; i < (*area)->count; ++i) {
          std::free((*area)->vars[i].name);
          // With free_data 0 the data buffers are left to the caller, while names and variables
          // are still released.
          if (free_data != 0) std::free((*area)->vars[i].data);
        }
        std::free((*area)->vars);
        std::free(*area);
        *area = nullptr;
        --fake_esql().open_areas;
      },
      [](const SqlDateTime *, char *text) {
        // The value passed in is ignored. The caller's buffer must hold datetime_text and its
        // terminator.
        std::strcpy(text, fake_esql().datetime_text.c_str());
        return 0;
      },
      [](const char *text, SqlDateTime *value) {
        // Logs the qualifier found in the value, so the caller must set it beforehand. The value
        // itself is not filled in.
        fake_esql().log.push_back("datetime " + std::string(text) + " " +
                                  std::to_string(value->qualifier));
        return 0;
      },
      [](const SqlInterval *, char *text) {
        std::strcpy(text, fake_esql().datetime_text.c_str());
        return 0;
      },
      [](const char *text, SqlInterval *value) {
        fake_esql().log.push_back("interval " + std::string(text) + " " +
                                  std::to_string(value->qualifier));
        return 0;
      },
  };
  return &calls;
}

#endif
