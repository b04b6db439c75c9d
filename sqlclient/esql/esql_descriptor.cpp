// Named descriptors: ALLOCATE and DEALLOCATE DESCRIPTOR and the table of
// names they are registered in.
#include "sqlclient/esql/esql_descriptor.h"

#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/esql/esql_descriptor_impl.h"
#include "sqlclient/esql/esql_locator.h"
#include "sqlclient/esql/esql_types.h"
#include "sqlclient/esql/strtab.h"

namespace {

// Keeps the process's table of named descriptors and makes and frees the areas behind them.
// Allocation checks its arguments, builds a registration and an area, and enters them in the
// table; lookup by trimmed name then hands out the area, and deallocation unlinks the name before
// freeing anything. A statement starts with esql_descriptor_begin and leaves through
// esql_descriptor_end, or through esql_descriptor_fail with its code.
enum {
  ERR_NO_MEMORY = -406,
  ERR_NOT_REGISTERED = -469,
  ERR_BAD_MAXIMUM = -470,
  ERR_NO_NAME = -471,
  ERR_REGISTERED = -480,
  ERR_NAME_TOO_LONG = -483,
};
constexpr int kBuckets = 13;

// The process's named descriptors, made on first use.
StringTable *descriptor_table = nullptr;

struct Registration {
  // Must stay the first member: find_registration casts the record address the table returns
  // straight to a Registration.
  StringRecord record;
  SqlDescriptorArea *area;
  char name[ESQL_DESCRIPTOR_NAME_SIZE];
};

// The name's length without trailing blanks; 0 for none.
size_t trimmed_length(const char *name) {
  if (name == nullptr) return 0;
  size_t n = std::strlen(name);
  while (n > 0 && name[n - 1] == ' ') --n;
  return n;
}

// The trimmed name into `key`; false when it does not fit.
bool make_key(const char *name, char key[ESQL_DESCRIPTOR_NAME_SIZE]) {
  const size_t n = trimmed_length(name);
  // The key holds 18 characters and the NUL, so a length of 18 passes and 19 fails. Trailing
  // blanks are already gone: "cur1" followed by two blanks counts as 4.
  if (n >= ESQL_DESCRIPTOR_NAME_SIZE) return false;
  std::memcpy(key, name, n);
  key[n] = '\0';
  return true;
}

// A null table means nothing has been allocated yet, and a name too long for a key cannot have
// been registered, so both answer not found.
Registration *find_registration(const char *name) {
  char key[ESQL_DESCRIPTOR_NAME_SIZE];
  if (descriptor_table == nullptr || !make_key(name, key)) return nullptr;
  return reinterpret_cast<Registration *>(strtab_find(descriptor_table, key));
}

// Header, entries and indicator slots in one block.
SqlDescriptorArea *new_area(int max_count) {
  const size_t count = static_cast<size_t>(max_count);
  const size_t size = sizeof(SqlDescriptorArea) + count * (sizeof(SqlVariable) + sizeof(int16_t));
  auto *area = static_cast<SqlDescriptorArea *>(mem_alloc_zero_quiet(size));
  if (area == nullptr) return nullptr;
  // The entries follow the header and the slots follow the entries, so one free releases all
  // three. The buffers an entry points to are separate blocks.
  area->vars = reinterpret_cast<SqlVariable *>(area + 1);
  auto *slots = reinterpret_cast<int16_t *>(area->vars + count);
  area->count = area->max_count = static_cast<int16_t>(max_count);
  for (size_t i = 0; i < count; ++i) {
    // A negative type marks an entry not yet described: SET DESCRIPTOR refuses it with -478 unless
    // TYPE is given.
    area->vars[i].type = -1;
    area->vars[i].ind_type = -1;
    area->vars[i].indicator = &slots[i];
    slots[i] = -1;
  }
  return area;
}

bool is_large_object(int type) {
  const int t = type & SQL_TYPE_FLAGS_MASK;
  return t == SQL_TYPE_BYTE || t == SQL_TYPE_TEXT || t == HOST_LOCATOR;
}

}  // namespace

EsqlState *esql_descriptor_begin() {
  EsqlState *state = esql_current_connection();
  if (esql_clear_errors(state) != 0) return nullptr;
  sqlca.sqlerrd[2] = 0;
  return state;
}

int esql_descriptor_end(EsqlState *state) {
  if (esql_sqlcode == 0) diag_record_status(state);
  return esql_sqlcode;
}

int esql_descriptor_fail(int code) {
  esql_set_error(code);
  return code;
}

SqlDescriptorArea *esql_find_descriptor(const char *name) {
  Registration *registration = find_registration(name);
  return registration != nullptr ? registration->area : nullptr;
}

int esql_allocate_descriptor(const char *name, int max_count) {
  EsqlState *state = esql_descriptor_begin();
  // A failed start must not look like success, so -1 is answered when no error code was set.
  if (state == nullptr) return esql_sqlcode != 0 ? esql_sqlcode : -1;
  char key[ESQL_DESCRIPTOR_NAME_SIZE];
  if (max_count <= 0 || max_count > INT16_MAX) return esql_descriptor_fail(ERR_BAD_MAXIMUM);
  if (trimmed_length(name) == 0) return esql_descriptor_fail(ERR_NO_NAME);
  if (!make_key(name, key)) return esql_descriptor_fail(ERR_NAME_TOO_LONG);
  if (find_registration(key) != nullptr) return esql_descriptor_fail(ERR_REGISTERED);
  if (descriptor_table == nullptr) descriptor_table = strtab_new(kBuckets);
  auto *registration = static_cast<Registration *>(mem_alloc_zero_quiet(sizeof(Registration)));
  SqlDescriptorArea *area = registration != nullptr ? new_area(max_count) : nullptr;
  if (area != nullptr) {
    std::strcpy(registration->name, key);
    std::strcpy(area->name, key);
    // The record borrows the name stored in its own registration, so both live equally long.
    registration->record.name = registration->name;
    registration->record.value = area;
    registration->area = area;
  }
  // A failed registration leaves area null too, so this test covers both allocations and the table
  // insert.
  if (area == nullptr || !strtab_add(descriptor_table, &registration->record)) {
    mem_free_and_null(&area);
    mem_free_and_null(&registration);
    return esql_descriptor_fail(ERR_NO_MEMORY);
  }
  return esql_descriptor_end(state);
}

void esql_free_variable_buffers(SqlVariable *variable) {
  if (is_large_object(variable->type) && variable->data != nullptr) {
    // The locator lies inside the data block, so its buffer has to go before data is freed.
    auto *locator = reinterpret_cast<Locator *>(variable->data);
    if (locator->loctype == LOC_MEMORY && (locator->flags & LOC_CLIENT_BUFFER) != 0)
      mem_free_and_null(&locator->buffer);
  }
  mem_free_and_null(&variable->data);
  mem_free_and_null(&variable->ind_data);
  mem_free_and_null(&variable->name);
}

int esql_deallocate_descriptor(const char *name) {
  EsqlState *state = esql_descriptor_begin();
  if (state == nullptr) return esql_sqlcode != 0 ? esql_sqlcode : -1;
  if (trimmed_length(name) == 0) return esql_descriptor_fail(ERR_NO_NAME);
  Registration *registration = find_registration(name);
  if (registration == nullptr) return esql_descriptor_fail(ERR_NOT_REGISTERED);
  // The table's record is part of the registration, so it is unlinked while that memory still
  // exists.
  strtab_remove(descriptor_table, registration->name);
  SqlDescriptorArea *area = registration->area;
  // Runs to max_count, not count: SET can lower COUNT while entries above it still own buffers.
  for (int i = 0; i < area->max_count; ++i) esql_free_variable_buffers(&area->vars[i]);
  mem_free_and_null(&area);
  mem_free_and_null(&registration);
  return esql_descriptor_end(state);
}
