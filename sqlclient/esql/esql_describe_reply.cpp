// The statement description a reply carries: statement type and id, the
// columns with their places in the row image and their names, and the
// fetch buffer sized for the rows.
#include <cstdlib>
#include <cstring>

#include "foundation/memory.h"
#include "locale/client_convert.h"
#include "locale/frame.h"
#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_reply.h"
#include "sqlclient/esql/esql_row.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_stmt.h"
#include "sqlclient/esql/esql_translate.h"
#include "sqlclient/values/sqlval_locale.h"
#include "sqlclient/values/sqlval_value.h"

namespace {

enum {
  MIN_FETCH = 4096,
  TYPE_BITS = 0x0700,
  NOT_NULL_BIT = 0x0100,
  // Four two-byte fields per column: name offset, data offset, type word and length. The skips
  // rely on this matching the reads in store().
  COLUMN_WIRE_SIZE = 8,
};

struct DescHead {
  int16_t type;
  int16_t id;
  int32_t cost;
  int16_t row_size;
  int16_t count;
  uint16_t names_size;
};

// For a type 6 statement with STMT_FIXED set the answer is false: the incoming columns are skipped
// and the description already held stays in place.
bool stores_columns(const EsqlStatement *r, int type) {
  if (type == 2 || type == 3 || type == 56) return true;
  return type == 6 && (r->flags & STMT_FIXED) == 0;
}

// Every column lies inside the row image and names a place in the name
// area: anything else is a broken description.
bool columns_fit(const ColumnDesc *columns, int count, int row_size, int names_size) {
  for (int i = 0; i < count; ++i) {
    const ColumnDesc &c = columns[i];
    // A description without a name area is accepted as long as its offsets are 0.
    if (c.name_offset >= names_size && !(names_size == 0 && c.name_offset == 0)) return false;
    const int size = esql_stored_size(c.type, c.length);
    // With a row size of 10, a column of 4 bytes at offset 8 would end at 12 and is refused.
    if (c.data_offset < 0 || c.data_offset + size > row_size) return false;
  }
  return true;
}

// The buffer holds at least one whole row and at least MIN_FETCH bytes; the setting can only raise
// that. For rows of 100 bytes, a setting of 8192 gives 8192 and one of 1000 still gives 4096. With
// byte or text columns the setting counts only for deferred statements.
int fetch_size_for(const EsqlStatement *r, const ColumnDesc *columns, int count, int row_size) {
  bool large = false;
  for (int i = 0; i < count; ++i)
    large = large || columns[i].type == SQL_TYPE_BYTE || columns[i].type == SQL_TYPE_TEXT;
  int size = row_size > MIN_FETCH ? row_size : MIN_FETCH;
  const char *setting = cli_getenv("FET_BUF_SIZE");
  if (setting != nullptr && (!large || (r->flags & STMT_DEFERRED) != 0)) {
    const auto wanted = static_cast<int16_t>(std::atoi(setting));
    if (wanted > size) size = wanted;
  }
  return size;
}

// The names in the client's code set, name by name, the offsets rebuilt:
// 0, or -406 (set) when memory fails or a name cannot be converted.
int convert_names(CodesetConversion *cv, EsqlStatement *r) {
  char *area = nullptr;
  int used = 0;
  for (int i = 0; i < r->column_count; ++i) {
    ColumnDesc &c = r->columns[i];
    const char *name = r->names + c.name_offset;
    // The length is bounded by what is left of the area, as a name may lack its terminator.
    const int length = static_cast<int>(strnlen(name, size_t(r->names_size - c.name_offset)));
    char *converted = nullptr;
    const int n = r->names_size > 0 ? gl_convert_alloc(cv, name, &length, &converted) : 0;
    const bool grown = n >= 0 && mem_resize(&area, size_t(used), size_t(used + n + 1)) != 0;
    if (grown && n > 0) std::memcpy(area + used, converted, size_t(n));
    if (converted != nullptr) gl_free(converted);
    if (!grown) {
      mem_free_and_null(&area);
      esql_set_error(ESQL_NO_MEMORY);
      return ESQL_NO_MEMORY;
    }
    // Conversion can change a name's length, so each offset is where its converted name starts:
    // names of 3 and 5 bytes land at 0 and 4, and used ends at 10.
    c.name_offset = static_cast<uint16_t>(used);
    used += n + 1;
  }
  // Every name is read from the old area, so it can be released only after the loop.
  mem_free_and_null(&r->names);
  r->names = area;
  r->names_size = used;
  return 0;
}

// The names through the DBAPICODE tables, beside the server's own.
int translate_names(EsqlStatement *r) {
  // The translation has the same size as the source, so the column offsets fit both areas. It must
  // run after convert_names, which replaces names and names_size.
  r->names_translated = static_cast<char *>(mem_alloc_zero_quiet(size_t(r->names_size) + 1));
  if (r->names_translated == nullptr) {
    esql_set_error(ESQL_NO_MEMORY);
    return ESQL_NO_MEMORY;
  }
  return translate_in(r->names, r->names_translated, r->names_size) == 0 ? 0 : esql_sqlcode;
}

int store(EsqlStatement *r, const DescHead &h, SqliStream *s) {
  const size_t count = size_t(h.count);
  // The extra byte keeps the request above zero when there are no columns, so null can only mean
  // that memory failed.
  auto *columns = static_cast<ColumnDesc *>(mem_alloc_zero_quiet(count * sizeof(ColumnDesc) + 1));
  auto *names = static_cast<char *>(mem_alloc_zero_quiet(size_t(h.names_size) + 1));
  if (columns == nullptr || names == nullptr) {
    mem_free_and_null(&columns);
    mem_free_and_null(&names);
    // The columns and names are still unread; skipping them leaves the stream at whatever follows
    // the description.
    sqli_skip(int(count) * COLUMN_WIRE_SIZE + h.names_size, s);
    esql_set_error(ESQL_NO_MEMORY);
    return ESQL_NO_MEMORY;
  }
  // A reply shorter than its counts stops at its end.
  for (size_t i = 0; i < count && s->recv_failed == 0; ++i) {
    columns[i].name_offset = sqli_get_ushort(s);
    columns[i].data_offset = sqli_get_short(s);
    const int word = sqli_get_short(s);
    // TYPE_BITS includes NOT_NULL_BIT, so nullability is taken from the untouched word: 0x0102
    // gives type 2 and nullable 0.
    columns[i].type = static_cast<int16_t>(word & ~TYPE_BITS);
    columns[i].nullable = (word & NOT_NULL_BIT) == 0 ? 1 : 0;
    columns[i].length = sqli_get_short(s);
  }
  sqli_get_padded(names, h.names_size, s);
  // The check comes before the old description is freed, so a broken reply leaves the statement's
  // previous columns and names intact.
  if (s->recv_failed != 0 || !columns_fit(columns, h.count, h.row_size, h.names_size)) {
    mem_free_and_null(&columns);
    mem_free_and_null(&names);
    esql_protocol_error();
    return ESQL_PROTOCOL_ERROR;
  }
  esql_free_description(r);
  // From here the statement owns both arrays, so the failures below return without freeing them.
  r->columns = columns;
  r->names = names;
  r->names_size = h.names_size;
  r->column_count = h.count;
  r->row_size = h.row_size;
  CodesetConversion *cv = sqlval_conversion(SQLVAL_DB_TO_CLIENT);
  if (cv != nullptr && convert_names(cv, r) != 0) return ESQL_NO_MEMORY;
  if (translate_active() != 0 && translate_names(r) != 0) return esql_sqlcode;
  r->fetch_size = static_cast<int16_t>(fetch_size_for(r, columns, h.count, h.row_size));
  r->fetch_buf = static_cast<uint8_t *>(mem_alloc_zero_quiet(size_t(r->fetch_size)));
  if (r->fetch_buf == nullptr) {
    esql_set_error(ESQL_NO_MEMORY);
    return ESQL_NO_MEMORY;
  }
  r->fetch_pos = r->fetch_buf;
  // For an insert this counts the free row slots that PUT uses up: 4096 bytes with rows of 100
  // give 40. For other statements it counts rows waiting to be delivered, and none have arrived
  // yet.
  r->rows_left = h.type == 6 && h.row_size > 0 ? int16_t(r->fetch_size / h.row_size) : 0;
  return 0;
}

}  // namespace

int esql_decode_description(EsqlStatement *r, SqliStream *s) {
  DescHead h;
  h.type = sqli_get_short(s);
  h.id = sqli_get_short(s);
  h.cost = sqli_get_long(s);
  h.row_size = sqli_get_short(s);
  h.count = sqli_get_short(s);
  h.names_size = sqli_get_ushort(s);
  // A bad head is rejected before the statement is touched. names_size is unsigned and needs no
  // sign check.
  if (h.count < 0 || h.row_size < 0 || s->recv_failed != 0) {
    esql_protocol_error();
    return ESQL_PROTOCOL_ERROR;
  }
  r->stmt_type = h.type;
  r->stmt_id = h.id;
  sqlca.sqlerrd[3] = h.cost;
  if (stores_columns(r, h.type)) return store(r, h, s);
  // Columns that are not kept must still be consumed, or the next read would take them for a
  // message code.
  sqli_skip(h.count * COLUMN_WIRE_SIZE + h.names_size, s);
  if (h.type == 1 || h.type == 12 || h.type == 38) esql_set_db_context(esql_current_connection());
  return 0;
}
