#include "extern/bundle.h"

#include <unistd.h>

#include <cassert>
#include <cstring>

#include "foundation/memory.h"
#include "foundation/stream.h"

namespace {

struct OpenBundle {
  int descriptor;
  int count;
  BundleEntry *entries;
  OpenBundle *next;
};

OpenBundle *open_bundles;  // in the order registered

bool same_name(const LenString *a, const LenString *b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

const BundleEntry *bundle_entry(const OpenBundle *b, const LenString *name) {
  for (int i = 0; i < b->count; i++)
    if (same_name(b->entries[i].name, name)) return &b->entries[i];
  return nullptr;
}

// The first selected bundle holding `name`, and its entry.
const OpenBundle *bundle_lookup(int bundle, const LenString *name, const BundleEntry **entry) {
  if (name == nullptr) return nullptr;
  for (const OpenBundle *b = open_bundles; b != nullptr; b = b->next) {
    if (bundle != BUNDLE_ALL && b->descriptor != bundle) continue;
    if ((*entry = bundle_entry(b, name)) != nullptr) return b;
  }
  return nullptr;
}

}  // namespace

int bundle_register(int descriptor, const BundleEntry *entries, int count) {
  assert(descriptor > 1 && count >= 0);
  auto *b = static_cast<OpenBundle *>(mem_alloc_zero(sizeof(OpenBundle)));
  if (b == nullptr) return 0;
  if (count > 0 && !mem_dup_block(entries, reinterpret_cast<void **>(&b->entries),
                                  sizeof(BundleEntry) * static_cast<size_t>(count))) {
    mem_free_and_null(&b);
    return 0;
  }
  b->descriptor = descriptor;
  b->count = count;
  OpenBundle **tail = &open_bundles;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = b;
  return 1;
}

void bundle_close_all() {
  while (open_bundles != nullptr) {
    OpenBundle *b = open_bundles;
    open_bundles = b->next;
    close(b->descriptor);
    mem_free_and_null(&b->entries);
    mem_free_and_null(&b);
  }
}

int find_bundle_holding(int bundle, const LenString *name, int /*flag*/) {
  const BundleEntry *entry = nullptr;
  const OpenBundle *b = bundle_lookup(bundle, name, &entry);
  return b != nullptr ? b->descriptor : 0;
}

int open_bundle_entry(int bundle, StreamRecord *s, int /*flag*/) {
  const BundleEntry *entry = nullptr;
  const OpenBundle *b = bundle_lookup(bundle, s->base_name, &entry);
  if (b == nullptr) return 0;
  s->descriptor = dup(b->descriptor);
  if (s->descriptor < 0) return 0;
  if (lseek(s->descriptor, entry->offset, SEEK_SET) < 0) {
    close(s->descriptor);
    s->descriptor = -1;
    return 0;
  }
  s->kind = STREAM_KIND_BUNDLE;
  s->mode = STREAM_MODE_BUNDLE;
  s->flags |= STREAM_FLAG_OPEN;
  s->base_offset = entry->offset;
  s->size = entry->size;
  s->position = 0;
  return 1;
}
