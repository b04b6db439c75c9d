// DECLARE: a cursor tied to a prepared statement (sharing its server
// statement and description) or to statement text of its own. A cursor
// declared again with the same text and flags stays open.
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/oslib_string.h"
#include "sqlclient/esql/esql_cursor_impl.h"
#include "sqlclient/esql/esql_names.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_stmt.h"

namespace {

constexpr uint16_t kScrollHold = STMT_SCROLL | STMT_HOLD;
constexpr uint16_t kSharedBits = STMT_AUTOFREE | STMT_AUTOFREE_SERVER | STMT_CLOSED_ONCE;
constexpr int kNoMemory = -406;
constexpr int kKeywordWarning = 5;

int piece_length(const char *const *text, int i) {
  const int n = int(std::strlen(text[i]));
  return text[i + 1] == nullptr ? cli_rtrim_len(text[i], n) : n;
}

// The pieces compared as the record keeps them (the last without its
// trailing blanks).
bool same_text(const char *const *kept, const char *const *text) {
  if (kept == nullptr) return false;
  int i = 0;
  for (; kept[i] != nullptr && text[i] != nullptr; ++i) {
    const int n = piece_length(text, i);
    if (int(std::strlen(kept[i])) != n || std::memcmp(kept[i], text[i], size_t(n)) != 0)
      return false;
  }
  return kept[i] == nullptr && text[i] == nullptr;
}

// A copy of the pieces: null when memory fails.
char **copy_text(const char *const *text) {
  int count = 0;
  while (text[count] != nullptr) ++count;
  auto **copy = static_cast<char **>(mem_alloc_zero_quiet(sizeof(char *) * size_t(count + 1)));
  if (copy == nullptr) return nullptr;
  for (int i = 0; i < count; ++i) {
    const int n = piece_length(text, i);
    copy[i] = static_cast<char *>(mem_alloc_zero_quiet(size_t(n) + 1));
    if (copy[i] == nullptr) {
      for (int j = 0; j < i; ++j) mem_free_and_null(&copy[j]);
      mem_free_and_null(&copy);
      return nullptr;
    }
    std::memcpy(copy[i], text[i], size_t(n));
  }
  return copy;
}

// Step 1: a cursor with a server statement of its own ends it when the
// new declaration differs (a cursor of a prepared statement always).
int settle_old_statement(EsqlStatement *cursor, const char *const *text, int flags,
                         EsqlState *state) {
  if (cursor->stmt_id == -1) return 0;
  if ((cursor->flags & STMT_FOR_PREPARED) != 0) {
    if ((cursor->flags & STMT_OPEN) != 0 && cursor_close(cursor, true, state) != 0)
      return esql_sqlcode;
    return esql_release_statement(cursor);
  }
  if (same_text(cursor->text, text) && (cursor->flags & kScrollHold) == (flags & kScrollHold))
    return 0;
  return cursor_close(cursor, false, state);
}

int declare_core(EsqlStatement *cursor, const char *name, const char *const *text,
                 SqlDescriptorArea *input, SqlDescriptorArea *output, int flags, EsqlState *state) {
  const int settled = settle_old_statement(cursor, text, flags, state);
  if (settled != 0) return settled;
  char **copy = copy_text(text);
  if (copy == nullptr) return cursor_fail(kNoMemory);
  esql_free_text(cursor);
  cursor->text = copy;
  cursor->in_vars = input != nullptr ? input->vars : nullptr;
  cursor->in_count = input != nullptr ? input->count : 0;
  cursor->out_vars = output != nullptr ? output->vars : nullptr;
  cursor->out_count = output != nullptr ? output->count : 0;
  cursor->flags = uint16_t((cursor->flags & ~kScrollHold) | (flags & kScrollHold) | STMT_DECLARED);
  // DBANSIWARN counts as on until it has been read.
  if (state->ansiwarn_off == 0 && name != nullptr && esql_is_sql_keyword(name) != 0) {
    sqlca.sqlwarn[0] = sqlca.sqlwarn[5] = 'W';
    esql_add_warning(kKeywordWarning);
  }
  return esql_sqlcode;
}

}  // namespace

int esql_declare_text(EsqlStatement *cursor, const char *name, const char *const *text,
                      SqlDescriptorArea *input, SqlDescriptorArea *output, int flags) {
  EsqlState *state = esql_stmt_start();
  if (state == nullptr) return esql_sqlcode != 0 ? esql_sqlcode : -1;
  if (cursor == nullptr || text == nullptr) return cursor_fail(CURSOR_NO_RECORD);
  return declare_core(cursor, name, text, input, output, flags, state);
}

int esql_declare_cursor(EsqlStatement *cursor, const char *name, EsqlStatement *statement,
                        int flags) {
  EsqlState *state = esql_stmt_start();
  if (state == nullptr) return esql_sqlcode != 0 ? esql_sqlcode : -1;
  if (cursor == nullptr) return cursor_fail(CURSOR_NO_RECORD);
  if (statement == nullptr || statement->text == nullptr) return cursor_fail(CURSOR_NOT_PREPARED);
  // Declared again alike: nothing changes.
  if (cursor->partner == statement && (cursor->flags & STMT_FOR_PREPARED) != 0 &&
      (cursor->flags & kScrollHold) == (flags & kScrollHold))
    return esql_sqlcode;
  // The cursor's own server statement ends: it takes the statement's.
  if (cursor->stmt_id != -1) {
    if ((cursor->flags & STMT_OPEN) != 0 && cursor_close(cursor, true, state) != 0)
      return esql_sqlcode;
    if (esql_release_statement(cursor) != 0) return esql_sqlcode;
  }
  if (declare_core(cursor, name, statement->text, nullptr, nullptr, flags, state) < 0)
    return esql_sqlcode;
  if ((statement->flags & STMT_OWNED_BY_CURSOR) == 0) {
    cursor->partner = statement;
    statement->partner = cursor;
    esql_share_description(statement, cursor);
    statement->flags |= STMT_OWNED_BY_CURSOR;
    statement->flags &= uint16_t(~(kSharedBits & ~cursor->flags));
  }
  cursor->flags |= STMT_FOR_PREPARED;
  return esql_sqlcode;
}
