#include "sheet/links.h"

#include <cstring>

#include "foundation/memory.h"
#include "sheet/document.h"

int doc_current_link = -1;
int doc_current_external = -1;

namespace {

bool same_path(const LenString *a, const LenString *b) {
  return a != nullptr && b != nullptr && pstr_compare(a, b) == 0;
}

// The open document named `name` (case ignored) or with that full path.
WorksheetDocument *open_document_named(const LenString *name) {
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (d->name != nullptr && pstr_compare_nocase(d->name, name) == 0) return d;
    if (same_path(d->path, name)) return d;
  }
  return nullptr;
}

// Index of a free slot of an array of `count` entries (`is_free` tells),
// else `count` after growing the array by one entry; -1 when at `limit`
// or memory is short.
template <typename T, typename Free>
int take_slot(T **array, uint16_t *count, int limit, Free is_free) {
  for (int i = 0; i < *count; i++) {
    if (is_free((*array)[i])) return i;
  }
  if (*count >= limit) return -1;
  if (!mem_resize(array, *count * sizeof(T), (*count + 1u) * sizeof(T))) return -1;
  return (*count)++;
}

bool names_equal_nocase(const uint8_t *a, const uint8_t *b, int n) {
  LenString la[PSTR_MAX_LEN + 1];
  LenString lb[PSTR_MAX_LEN + 1];
  la[0] = lb[0] = static_cast<LenString>(n);
  std::memcpy(la + 1, a, static_cast<size_t>(n));
  std::memcpy(lb + 1, b, static_cast<size_t>(n));
  return pstr_compare_nocase(la, lb) == 0;
}

// Whether the entry `data` (module byte, then a descriptor) stands for
// `descriptor` of module `module`.
bool external_matches(const uint8_t *data, int module, const LenString *descriptor) {
  const LenString *entry = data + 1;
  if (data[0] != module || entry[0] != descriptor[0]) return false;
  int kind = descriptor[1] & 0x7F;
  if ((entry[1] & 0x7F) != kind) return false;
  int rest = 2;
  if (kind != EXTERNAL_GLOBAL) {
    if (descriptor[2] != 0xFF && descriptor[2] != entry[2]) return false;
    rest = 4;
  }
  return names_equal_nocase(entry + rest, descriptor + rest, descriptor[0] + 1 - rest);
}

}  // namespace

int doc_find_or_add_link(WorksheetDocument *document, const LenString *name) {
  if (document == nullptr) return 0;
  for (int i = 0; i < document->link_count; i++) {
    const DocLink &link = document->links[i];
    if (link.name != nullptr &&
        (pstr_compare_nocase(link.name, name) == 0 || same_path(link.path, name))) {
      doc_current_link = i;
      return 1;
    }
  }
  int slot = take_slot(&document->links, &document->link_count, DOC_LINKS_MAX,
                       [](const DocLink &l) { return l.name == nullptr; });
  if (slot < 0) return 0;
  DocLink &link = document->links[slot];
  link = DocLink{};
  if (!pstr_assign(&link.name, name)) return 0;
  link.document = open_document_named(name);
  doc_current_link = slot;
  return 1;
}

int doc_register_external_function(WorksheetDocument *document, const LenString *script,
                                   const LenString *descriptor) {
  if (document == nullptr) return 0;
  int minimum = (descriptor[1] & 0x7F) == EXTERNAL_GLOBAL ? 1 : 3;
  if (descriptor[0] < minimum) return 0;

  int module = -1;
  for (int i = 0; i < document->module_count && module < 0; i++) {
    const LenString *m = document->modules[i].name;
    if (m != nullptr && pstr_compare(m, script) == 0) module = i;
  }
  if (module < 0) {
    module = take_slot(&document->modules, &document->module_count, DOC_MODULES_MAX,
                       [](const DocModule &m) { return m.name == nullptr; });
    if (module < 0 || !pstr_assign(&document->modules[module].name, script)) return 0;
  }

  for (int i = 0; i < document->external_count; i++) {
    const uint8_t *data = document->externals[i].data;
    if (data != nullptr && external_matches(data, module, descriptor)) {
      doc_current_external = i;
      return 1;
    }
  }
  int slot = take_slot(&document->externals, &document->external_count, 0xFFFF,
                       [](const DocExternalName &e) { return e.data == nullptr; });
  if (slot < 0) return 0;
  auto *data = static_cast<uint8_t *>(mem_alloc_raw(2u + descriptor[0]));
  if (data == nullptr) return 0;
  data[0] = static_cast<uint8_t>(module);
  std::memcpy(data + 1, descriptor, 1u + descriptor[0]);
  data[2] &= 0x7F;
  document->externals[slot].data = data;
  doc_current_external = slot;
  return 1;
}

const LenString *doc_external_descriptor(const WorksheetDocument *document, int index) {
  if (document == nullptr || index < 0 || index >= document->external_count) return nullptr;
  const uint8_t *data = document->externals[index].data;
  return data == nullptr ? nullptr : data + 1;
}
