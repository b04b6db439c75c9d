// The deep copy of an input area that a held-back OPEN keeps until it is
// sent with the first FETCH.
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/esql/esql_descriptor.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_types.h"

namespace {

// Duplicates a descriptor area so that its values no longer depend on the program's variables. One
// block takes the header, entries and indicator slots, and copy_variable then gives each entry its
// own data, name and indicator data. A failure part way frees what was copied, sets -406 and
// answers null.
enum { ERR_NO_MEMORY = -406 };

// Bytes of a variable's data: its type's size, or a character text given
// without length taken whole with its NUL.
size_t data_size(int type, int length, const char *data) {
  const int t = type & SQL_TYPE_FLAGS_MASK;
  // The text "abc" with length 0 gives 4 bytes, the NUL included.
  if (esql_is_char_type(t) && length <= 0) return std::strlen(data) + 1;
  const int size = esql_host_size(t, length);
  return size > 0 ? static_cast<size_t>(size) : 0;
}

bool copy_bytes(const char *from, size_t size, char **to) {
  *to = nullptr;
  // A missing source or a size of 0 is no failure; the copy's pointer just stays null.
  if (from == nullptr || size == 0) return true;
  *to = static_cast<char *>(mem_alloc_zero_quiet(size));
  if (*to == nullptr) return false;
  std::memcpy(*to, from, size);
  return true;
}

bool copy_variable(const SqlVariable *from, SqlVariable *to, int16_t *indicator_slot) {
  to->type = from->type;
  to->length = from->length;
  to->ind_type = from->ind_type;
  to->ind_length = from->ind_length;
  // The copy always has an indicator of its own, holding 0 where the source had none.
  to->indicator = indicator_slot;
  *indicator_slot = from->indicator != nullptr ? *from->indicator : 0;
  const char *data = from->data;
  const char *ind = from->ind_data;
  const char *name = from->name;
  return copy_bytes(data, data != nullptr ? data_size(from->type, from->length, data) : 0,
                    &to->data) &&
         copy_bytes(name, name != nullptr ? std::strlen(name) + 1 : 0, &to->name) &&
         copy_bytes(ind, ind != nullptr ? data_size(from->ind_type, from->ind_length, ind) : 0,
                    &to->ind_data);
}

}  // namespace

SqlDescriptorArea *esql_copy_area(const SqlDescriptorArea *area, int with_name) {
  const size_t count = area->count > 0 ? static_cast<size_t>(area->count) : 0;
  const size_t size = sizeof(SqlDescriptorArea) + count * (sizeof(SqlVariable) + sizeof(int16_t));
  auto *copy = static_cast<SqlDescriptorArea *>(mem_alloc_zero_quiet(size));
  if (copy == nullptr) {
    esql_set_error(ERR_NO_MEMORY);
    return nullptr;
  }
  copy->vars = reinterpret_cast<SqlVariable *>(copy + 1);
  auto *slots = reinterpret_cast<int16_t *>(copy->vars + count);
  copy->count = area->count;
  copy->max_count = area->max_count;
  if (with_name) std::memcpy(copy->name, area->name, sizeof copy->name);
  for (size_t i = 0; i < count; ++i) {
    if (!copy_variable(&area->vars[i], &copy->vars[i], &slots[i])) {
      // Cuts count to the entries touched so far, the failed one included. If entry 2 fails, i is
      // 1 and count becomes 2; the zeroed block leaves that entry's unfilled pointers null.
      copy->count = static_cast<int16_t>(i + 1);
      esql_free_area_copy(copy);
      esql_set_error(ERR_NO_MEMORY);
      return nullptr;
    }
  }
  return copy;
}

// The data was copied byte by byte, so a copied locator still points to the source's buffer. That
// is why the three copied blocks are freed here directly and not through
// esql_free_variable_buffers, which could release the source's buffer.
void esql_free_area_copy(SqlDescriptorArea *copy) {
  if (copy == nullptr) return;
  for (int i = 0; i < copy->count; ++i) {
    SqlVariable *v = &copy->vars[i];
    mem_free_and_null(&v->data);
    mem_free_and_null(&v->ind_data);
    mem_free_and_null(&v->name);
  }
  mem_free_and_null(&copy);
}
