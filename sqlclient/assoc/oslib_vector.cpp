/*
 * Stores texts as private copies in an array that grows in fixed steps. An index from vector_add
 * stays valid while the vector lives, as texts are not removed singly, except when a failed growth
 * clears them all. vector_clear frees the texts before the array that points to them.
 */
#include "sqlclient/assoc/oslib_vector.h"

#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/oslib_string.h"

namespace {

enum { VECTOR_STEP = 16 };

void vector_clear(StringVec *v) {
  for (int i = 0; i < v->count; i++) mem_free_and_null(&v->items[i]);
  mem_free_and_null(&v->items);
  v->count = 0;
  v->capacity = 0;
}

}  // namespace

StringVec *vector_new() {
  auto *v = static_cast<StringVec *>(mem_alloc_zero_quiet(sizeof(StringVec)));
  if (v == nullptr) return nullptr;
  v->items = static_cast<char **>(mem_alloc_zero_quiet(VECTOR_STEP * sizeof(char *)));
  if (v->items == nullptr) {
    mem_free_and_null(&v);
    return nullptr;
  }
  v->capacity = VECTOR_STEP;
  return v;
}

void vector_free(StringVec **v) {
  if (*v == nullptr) return;
  vector_clear(*v);
  mem_free_and_null(v);
}

int vector_add(StringVec *v, const char *s) {
  if (v->count == v->capacity) {
    size_t old_size = static_cast<size_t>(v->capacity) * sizeof(char *);
    // With 8-byte pointers a full 16-slot array goes from 128 to 256 bytes. After a failed growth
    // the struct itself is still the caller's to free.
    if (mem_resize(&v->items, old_size, old_size + VECTOR_STEP * sizeof(char *)) == 0) {
      vector_clear(v);
      return -1;
    }
    v->capacity += VECTOR_STEP;
  }
  char *copy = cli_text_copy(s);
  // A failed copy, or a null s, leaves the stored texts as they were.
  if (copy == nullptr) return -1;
  v->items[v->count] = copy;
  return v->count++;
}

int vector_find(const StringVec *v, const char *s) {
  for (int i = 0; i < v->count; i++)
    if (std::strcmp(v->items[i], s) == 0) return i;
  return -1;
}
