// The process's table of named pictures: 256 buckets made on the first
// registration, names compared without regard to case, new entries at the
// head of their bucket.
#include "sheet/picture_names.h"

#include "data/messages.h"
#include "foundation/chartables.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "graphics/img_decode.h"
#include "graphics/pict_record.h"

namespace {

constexpr int kBuckets = 256;

NamedPicture **buckets;

// h = (h x 2) XOR upper-case(c) over the characters from the last.
int bucket_of(const LenString *name) {
  unsigned h = 0;
  for (int i = name[0]; i >= 1; i--) h = (h * 2) ^ UpperCaseTable[name[i]];
  return static_cast<int>(h % kBuckets);
}

NamedPicture **slot_of(const LenString *name) {
  if (buckets == nullptr || name == nullptr) return nullptr;
  NamedPicture **slot = &buckets[bucket_of(name)];
  while (*slot != nullptr && pstr_compare_nocase((*slot)->name, name) != 0) slot = &(*slot)->next;
  return *slot != nullptr ? slot : nullptr;
}

void free_picture(PictRecord **picture) {
  if (*picture == nullptr) return;
  pict_free(*picture);
  mem_free_and_null(picture);
}

void free_entry(NamedPicture *entry) {
  free_picture(&entry->picture);
  mem_free_and_null(&entry->name);
  mem_free_and_null(&entry->path);
  mem_free_and_null(&entry);
}

// Reads the entry's file into a new picture; 0 with the error posted.
int load_entry(NamedPicture *entry) {
  entry->picture = static_cast<PictRecord *>(mem_alloc_zero(sizeof(PictRecord)));
  if (entry->picture == nullptr) return 0;
  if (picture_load(entry->path, entry->picture)) return 1;
  free_picture(&entry->picture);
  return 0;
}

}  // namespace

void picture_report(int error, const LenString *subject) {
  char text[PSTR_MAX_LEN + 1];
  format_text(text, sizeof text, msg_cstr(error), msg_lookup(MSG_PICTURE_TITLE), subject);
  report_error_cstr(text, error);
}

int picture_load(const LenString *path, PictRecord *picture) {
  const int status = img_load_file(path, picture);
  if (status == IMG_OK) return 1;
  pict_free(picture);
  picture_report(status == IMG_UNKNOWN ? ERR_PICTURE_FORMAT : ERR_PICTURE_UNREADABLE, path);
  return 0;
}

int picture_register(PictRecord *picture, const LenString *name, const LenString *path) {
  static const LenString kEmpty[1] = {0};
  if (buckets == nullptr) {
    buckets = static_cast<NamedPicture **>(mem_alloc_zero(kBuckets * sizeof(NamedPicture *)));
    if (buckets == nullptr) return 0;
  }
  auto *entry = static_cast<NamedPicture *>(mem_alloc_zero(sizeof(NamedPicture)));
  if (entry == nullptr) return 0;
  entry->name = pstr_dup(name != nullptr ? name : kEmpty);
  entry->path = pstr_dup(path != nullptr ? path : kEmpty);
  if (entry->name == nullptr || entry->path == nullptr) {
    free_entry(entry);
    return 0;
  }
  entry->picture = picture;
  NamedPicture **head = &buckets[bucket_of(entry->name)];
  entry->next = *head;
  *head = entry;
  return 1;
}

int picture_unregister(const LenString *name) {
  NamedPicture **slot = slot_of(name);
  if (slot == nullptr) return 0;
  NamedPicture *entry = *slot;
  *slot = entry->next;
  free_entry(entry);
  return 1;
}

const LenString **picture_list_names(int *count) {
  int total = 0;
  for (int b = 0; buckets != nullptr && b < kBuckets; b++) {
    for (const NamedPicture *e = buckets[b]; e != nullptr; e = e->next) total++;
  }
  // One spare slot, so an empty table still gives an array.
  auto **names = static_cast<const LenString **>(mem_alloc_zero((total + 1) * sizeof(LenString *)));
  if (names == nullptr) {
    *count = -1;
    return nullptr;
  }
  int n = 0;
  for (int b = 0; buckets != nullptr && b < kBuckets; b++) {
    for (const NamedPicture *e = buckets[b]; e != nullptr; e = e->next) names[n++] = e->name;
  }
  *count = n;
  return names;
}

NamedPicture *picture_lookup(const LenString *name) {
  NamedPicture **slot = slot_of(name);
  return slot != nullptr ? *slot : nullptr;
}

NamedPicture *picture_find_entry(const LenString *name) {
  NamedPicture *entry = picture_lookup(name);
  if (entry == nullptr) return nullptr;
  if (entry->picture == nullptr && !load_entry(entry)) return nullptr;
  return entry;
}

PictRecord *picture_find(const LenString *name) {
  NamedPicture *entry = picture_find_entry(name);
  return entry != nullptr ? entry->picture : nullptr;
}
