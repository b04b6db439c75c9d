// The ESQL call module's descriptor areas: the description of a prepared
// statement read through a client descriptor into an area the program
// owns, the host types the program gives each column, and the freeing.
#include <cstring>

#include "db/db_classes.h"
#include "db/native_esql.h"
#include "foundation/memory.h"
#include "sqlclient/esql/esql_exec.h"
#include "sqlclient/esql/esql_locator.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_stmt.h"

namespace {

enum {
  ROOM_STEP = 100,
  TOO_MANY_ITEMS = -479,
  NAME_SIZE = 129,
  SELECT_TYPE = 2,
  FLOATING_SCALE = 255,
  TYPE_MASK = 0x1f,
};

const char kDescriptor[] = "x";

// The four items of one column.
struct ColumnItems {
  int32_t type, length, nullable;
  char name[NAME_SIZE];
};

int read_column(int index, ColumnItems *c) {
  const DescriptorRequest requests[] = {
      {&c->type, DESC_TYPE, HOST_INT, 4},
      {&c->length, DESC_LENGTH, HOST_INT, 4},
      {c->name, DESC_NAME, HOST_CHAR, NAME_SIZE},
      {&c->nullable, DESC_NULLABLE, HOST_INT, 4},
      {nullptr, DESC_END, 0, 0},
  };
  return esql_get_descriptor(kDescriptor, index, requests, 0);
}

char *trimmed_copy(char *name) {
  size_t n = std::strlen(name);
  while (n > 0 && name[n - 1] == ' ') --n;
  name[n] = '\0';
  return db_strdup(name);
}

// 7. A floating DECIMAL of 16 or 8 digits is a double or a float.
void adjust_floating(SqlVariable *v) {
  if ((v->type & TYPE_MASK) != SQL_TYPE_DECIMAL || (v->length & 0xff) != FLOATING_SCALE) return;
  int precision = (v->length >> 8) & 0xff;
  int16_t flags = static_cast<int16_t>(v->type & ~TYPE_MASK);
  if (precision == 16) {
    v->type = static_cast<int16_t>(SQL_TYPE_FLOAT | flags);
    v->length = 8;
  } else if (precision == 8) {
    v->type = static_cast<int16_t>(SQL_TYPE_SMALLFLOAT | flags);
    v->length = 4;
  }
}

// 8. The bytes a column's value needs, as the client sizes its host
// variable; a type it does not size takes its length. A fixed-length text
// counts its terminating NUL in its length.
int buffer_size(SqlVariable *v) {
  const int type = v->type & TYPE_MASK;
  const int size = esql_host_size(type, v->length);
  if (type == SQL_TYPE_CHAR || type == SQL_TYPE_NCHAR) v->length = static_cast<int16_t>(size);
  if (size > 0) return size;
  return v->length > 0 ? v->length : 1;
}

int fill_column(int index, SqlVariable *v) {
  ColumnItems c = {};
  if (read_column(index, &c) < 0) return sqlca.sqlcode;
  v->type = static_cast<int16_t>(c.type);
  if (c.nullable == 0) v->type = static_cast<int16_t>(v->type | NESQL_NOT_NULL);
  v->length = static_cast<int16_t>(c.length);
  v->name = trimmed_copy(c.name);
  return v->name != nullptr ? 0 : NESQL_NO_MEMORY;
}

// 5. to 8. The area of `count` columns: 0 or the failure.
int build_area(int count, SqlDescriptorArea **out) {
  auto *area = static_cast<SqlDescriptorArea *>(mem_alloc_zero_quiet(sizeof(SqlDescriptorArea)));
  if (area == nullptr) return NESQL_NO_MEMORY;
  area->count = static_cast<int16_t>(count);
  *out = area;
  if (count == 0) return 0;
  area->vars = static_cast<SqlVariable *>(
      mem_alloc_zero_quiet(static_cast<size_t>(count) * sizeof(SqlVariable)));
  if (area->vars == nullptr) return NESQL_NO_MEMORY;
  for (int i = 0; i < count; ++i)
    if (int code = fill_column(i + 1, &area->vars[i]); code != 0) return code;
  for (int i = 0; i < count; ++i) {
    SqlVariable *v = &area->vars[i];
    adjust_floating(v);
    v->data = static_cast<char *>(mem_alloc_zero_quiet(static_cast<size_t>(buffer_size(v))));
    if (v->data == nullptr) return NESQL_NO_MEMORY;
  }
  return 0;
}

// 1. to 3. The statement described into "x", with room enough: 0, or the
// failure ("x" then gone).
int describe_into_x(const char *statement, int *statement_type) {
  for (int room = ROOM_STEP;; room += ROOM_STEP) {
    if (esql_allocate_descriptor(kDescriptor, room) < 0 || sqlca.sqlcode < 0) return sqlca.sqlcode;
    esql_describe(esql_find_statement(statement, ESQL_KIND_LITERAL + ESQL_KIND_STATEMENT), nullptr,
                  kDescriptor);
    int code = sqlca.sqlcode;
    *statement_type = code != 0 ? code : SELECT_TYPE;
    if (code >= 0) return 0;
    esql_deallocate_descriptor(kDescriptor);
    if (code != TOO_MANY_ITEMS) return code;
  }
}

int fail_memory() {
  esql_set_error(NESQL_NO_MEMORY);
  return NESQL_NO_MEMORY;
}

}  // namespace

int nesql_describe(const char *statement, SqlDescriptorArea **area, int16_t *count,
                   int *statement_type) {
  *area = nullptr;
  *count = 0;
  if (int code = describe_into_x(statement, statement_type); code < 0) return code;
  // 4.
  int32_t columns = 0;
  const DescriptorRequest count_request[] = {{&columns, DESC_END, HOST_INT, 4},
                                             {nullptr, DESC_END, 0, 0}};
  if (esql_get_descriptor(kDescriptor, ESQL_DESCRIPTOR_COUNT, count_request, 0) < 0) {
    int code = sqlca.sqlcode;
    esql_deallocate_descriptor(kDescriptor);
    return code;
  }
  SqlDescriptorArea *built = nullptr;
  int code = build_area(columns, &built);
  esql_deallocate_descriptor(kDescriptor);
  if (code != 0) {
    nesql_free_descriptor_area(&built, 1);
    return code == NESQL_NO_MEMORY ? fail_memory() : code;
  }
  // 9.
  sqlca.sqlcode = 0;
  esql_sqlcode = 0;
  *area = built;
  *count = static_cast<int16_t>(columns);
  return 0;
}

int nesql_set_host_types(SqlDescriptorArea *area) {
  for (int i = 0; area != nullptr && i < area->count; ++i) {
    SqlVariable *v = &area->vars[i];
    int type = v->type & ~NESQL_NOT_NULL;
    if (type < 0 || type > SQL_TYPE_NVARCHAR) continue;  // a host type already
    // A column of no type (a NULL constant) is read as text.
    const int host = esql_host_type_of_sql(type);
    v->type = static_cast<int16_t>(host >= 0 ? host : HOST_CHAR);
    if (v->type == HOST_VARCHAR) v->length = static_cast<int16_t>((v->length & 0xff) + 1);
  }
  return 0;
}

void nesql_free_descriptor_area(SqlDescriptorArea **area, int16_t free_data) {
  if (area == nullptr || *area == nullptr) return;
  SqlDescriptorArea *a = *area;
  for (int i = 0; a->vars != nullptr && i < a->count; ++i) {
    SqlVariable *v = &a->vars[i];
    mem_free_and_null(&v->name);
    auto *locator = reinterpret_cast<Locator *>(v->data);
    if (v->type == HOST_LOCATOR && locator != nullptr && locator->loctype == LOC_FILE_NAME &&
        locator->fname != nullptr) {
      mem_free_and_null(&locator->fname);
    }
    if (free_data) mem_free_and_null(&v->data);
    v->data = nullptr;
  }
  mem_free_and_null(&a->vars);
  mem_free_and_null(area);
}
