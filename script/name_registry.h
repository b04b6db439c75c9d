// The registry of named resources: one process-wide table of entries
// found by name without regard to case. The sound statement registers,
// uses and removes its sounds here; an entry holds a chain of resource
// nodes, its key and a second name (a file path, say).
#ifndef VORLA_SCRIPT_NAME_REGISTRY_H
#define VORLA_SCRIPT_NAME_REGISTRY_H

#include <cstdint>

#include "foundation/name_hash.h"
#include "foundation/pstring.h"

// One node of a registered object: a resource, two words of its owner, the
// function that releases the resource (null: `data` is one plain block)
// and the next node.
struct RegistryNode {
  void *data;
  int32_t words[2];
  void (*release)(void *data);
  RegistryNode *next;
};

// A registry entry is a table entry whose payload is the object's first
// RegistryNode and whose second field is the owned copy of the second
// name; the key is an owned copy too.
using RegistryEntry = NameHashEntry;

extern NameHashTable name_registry;

// Registers `object` under `key`, with copies of `key` and `second`; the
// entry owns the object from then on. 1, or 0 when memory runs out
// (nothing is kept and the object stays the caller's).
int name_registry_add(RegistryNode *object, const LenString *key, const LenString *second);
// The newest entry under `key`, or null.
RegistryEntry *name_registry_find(const LenString *key);
// Unlinks the newest entry under `key` and frees it with its names and its
// object. 0 when there is none.
int name_registry_remove(const LenString *key);
// A new array of the registered keys (hash_table_values on the registry).
const LenString **name_registry_names(int32_t *out_count);
// Frees a chain of nodes: each node's resource through its release
// function (or as a plain block), then the node.
void name_registry_free_list(RegistryNode *list);

inline RegistryNode *registry_entry_object(const RegistryEntry *entry) {
  return static_cast<RegistryNode *>(entry->payload);
}
inline const LenString *registry_entry_second(const RegistryEntry *entry) {
  return static_cast<const LenString *>(entry->second);
}

#endif
