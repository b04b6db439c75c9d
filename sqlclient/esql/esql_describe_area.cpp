// A statement's description put into descriptor areas: a named
// descriptor's entries, or a new area pointing into the name area.
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/esql/esql_descriptor.h"
#include "sqlclient/esql/esql_row.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_types.h"
#include "sqlclient/values/sqlval_convert.h"

namespace {

enum {
  ERR_NO_MEMORY = -406,
  ERR_NOT_REGISTERED = -469,
  ERR_TOO_SMALL = -479,
  ERR_NO_SIZE = -486,
};

int fail(int code) {
  esql_set_error(code);
  return code;
}

// The column's name in the name area (the translated one when kept); an
// offset outside the area names nothing.
const char *column_name(const EsqlStatement *s, const ColumnDesc &c) {
  // The translated area is indexed with the same offsets as the server's own, so either one can
  // serve here.
  const char *names = s->names_translated != nullptr ? s->names_translated : s->names;
  if (names == nullptr || c.name_offset >= s->names_size) return "";
  // The search stops at the end of the area, so a last name without a terminator yields "" instead
  // of a read past the end.
  const void *end = std::memchr(names + c.name_offset, '\0', size_t(s->names_size - c.name_offset));
  return end != nullptr ? names + c.name_offset : "";
}

int16_t type_word(const ColumnDesc &c) {
  return static_cast<int16_t>(c.type | (c.nullable ? 0 : SQLVAL_NOT_NULL_FLAG));
}

}  // namespace

// The descriptor gets its own copies of the names and its own data buffers, so it does not depend
// on the statement's description afterwards. Entries are replaced one at a time; a failure returns
// with the earlier ones already replaced.
int esql_describe_into_descriptor(EsqlStatement *statement, const char *name) {
  SqlDescriptorArea *area = esql_find_descriptor(name);
  if (area == nullptr) return fail(ERR_NOT_REGISTERED);
  if (area->max_count < statement->column_count) return fail(ERR_TOO_SMALL);
  area->count = statement->column_count;
  for (int i = 0; i < statement->column_count; ++i) {
    const ColumnDesc &c = statement->columns[i];
    SqlVariable *v = &area->vars[i];
    v->type = type_word(c);
    v->length = c.length;
    v->format = nullptr;
    const char *column = column_name(statement, c);
    const size_t name_size = std::strlen(column) + 1;
    auto *copy = static_cast<char *>(mem_alloc_zero_quiet(name_size));
    if (copy == nullptr) return fail(ERR_NO_MEMORY);
    std::memcpy(copy, column, name_size);
    // The old name goes only once its replacement is complete, so a failed allocation leaves the
    // entry's pointer usable. The data buffer below follows the same order.
    mem_free_and_null(&v->name);
    v->name = copy;
    // The size is taken from the column's plain type, not from v->type, which may carry the
    // not-null flag.
    const int size = esql_host_size(c.type, c.length);
    if (size <= 0) return fail(ERR_NO_SIZE);
    auto *data = static_cast<char *>(mem_alloc_zero_quiet(size_t(size)));
    if (data == nullptr) return fail(ERR_NO_MEMORY);
    mem_free_and_null(&v->data);
    v->data = data;
  }
  return 0;
}

// Header and variables share one block, with vars pointing just behind the header. Names are not
// copied: they point into the statement's name area or at a literal, so they must not be freed
// through this area and last only as long as the description. No data buffers are attached.
int esql_describe_new_area(EsqlStatement *statement, SqlDescriptorArea **out) {
  const int count = statement->column_count > 0 ? statement->column_count : 0;
  const size_t size = sizeof(SqlDescriptorArea) + size_t(count) * sizeof(SqlVariable);
  auto *area = static_cast<SqlDescriptorArea *>(mem_alloc_zero_quiet(size));
  *out = area;
  // The caller's pointer has been set by now, so it reads null after a memory failure.
  if (area == nullptr) return fail(ERR_NO_MEMORY);
  area->vars = reinterpret_cast<SqlVariable *>(area + 1);
  area->count = area->max_count = static_cast<int16_t>(count);
  for (int i = 0; i < count; ++i) {
    const ColumnDesc &c = statement->columns[i];
    area->vars[i].type = type_word(c);
    area->vars[i].length = c.length;
    area->vars[i].name = const_cast<char *>(column_name(statement, c));
  }
  return 0;
}
