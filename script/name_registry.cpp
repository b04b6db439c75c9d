/*
 * Keeps named chains of resource nodes in one process-wide hash table and manages who owns them.
 * Adding copies both names and takes over the chain only once the insertion has succeeded;
 * removing unlinks the entry first and then frees the chain, the names and the entry. The failed
 * add and the removal share one clean-up routine, which depends on the payload being null until
 * the add is complete.
 */
#include "script/name_registry.h"

#include "foundation/memory.h"

NameHashTable name_registry;

namespace {

void free_entry(RegistryEntry *entry) {
  name_registry_free_list(registry_entry_object(entry));
  mem_free_and_null(&entry->key);
  auto *second = static_cast<LenString *>(entry->second);
  // The field is untyped, so a typed local is freed; the stale pointer left in the entry goes with
  // the entry on the next line.
  mem_free_and_null(&second);
  mem_free_and_null(&entry);
}

}  // namespace

int name_registry_add(RegistryNode *object, const LenString *key, const LenString *second) {
  static const LenString kEmpty[1] = {0};
  auto *entry = static_cast<RegistryEntry *>(mem_alloc_zero(sizeof(RegistryEntry)));
  if (entry == nullptr) return 0;
  // A missing name is stored as an empty one, so a complete entry has both strings.
  entry->key = pstr_dup(key != nullptr ? key : kEmpty);
  entry->second = pstr_dup(second != nullptr ? second : kEmpty);
  if (entry->key == nullptr || entry->second == nullptr ||
      !hash_table_insert(&name_registry, entry)) {
    free_entry(entry);  // no payload yet: the object stays the caller's
    return 0;
  }
  entry->payload = object;
  return 1;
}

RegistryEntry *name_registry_find(const LenString *key) {
  return hash_table_find(&name_registry, key);
}

int name_registry_remove(const LenString *key) {
  RegistryEntry *entry = hash_table_remove(&name_registry, key);
  if (entry == nullptr) return 0;
  free_entry(entry);
  return 1;
}

const LenString **name_registry_names(int32_t *out_count) {
  return hash_table_values(&name_registry, out_count);
}

void name_registry_free_list(RegistryNode *list) {
  while (list != nullptr) {
    // The link is read before the node is freed. The release function gets only the data, so the
    // node itself is freed here in both cases.
    RegistryNode *next = list->next;
    if (list->release != nullptr)
      list->release(list->data);
    else
      mem_free_and_null(&list->data);
    mem_free_and_null(&list);
    list = next;
  }
}
