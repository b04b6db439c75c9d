// The process's table of named pictures: names compared without regard to
// case, new entries before older ones of the same name.
#include "sheet/picture_names.h"

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "graphics/img_decode.h"
#include "sheet/picture_record.h"

namespace {

NameHashTable table;

// The hash links are embedded in the entries, and `payload` leads from a link back to its entry.
NamedPicture *entry_of(NameHashEntry *link) {
  return link != nullptr ? static_cast<NamedPicture *>(link->payload) : nullptr;
}

void free_picture(PictRecord **picture) {
  if (*picture == nullptr) return;
  pict_free(*picture);
  mem_free_and_null(picture);
}

// The entry must already be out of the table, or never have been in it, since its link and key are
// freed with it.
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
  // Resets the pointer to null, so a later request tries the file again instead of finding an
  // empty picture.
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
  // Only the contents are released; the record itself still belongs to the caller.
  pict_free(picture);
  picture_report(status == IMG_UNKNOWN ? ERR_PICTURE_FORMAT : ERR_PICTURE_UNREADABLE, path);
  return 0;
}

int picture_register(PictRecord *picture, const LenString *name, const LenString *path) {
  static const LenString kEmpty[1] = {0};
  auto *entry = static_cast<NamedPicture *>(mem_alloc_zero(sizeof(NamedPicture)));
  if (entry == nullptr) return 0;
  entry->name = pstr_dup(name != nullptr ? name : kEmpty);
  entry->path = pstr_dup(path != nullptr ? path : kEmpty);
  // The key borrows the entry's name rather than copying it. A failed duplicate is caught below
  // before the link can be inserted.
  entry->link = NameHashEntry{entry, entry->name, nullptr, nullptr};
  if (entry->name == nullptr || entry->path == nullptr ||
      !hash_table_insert(&table, &entry->link)) {
    free_entry(entry);
    return 0;
  }
  // Ownership of the picture passes only after the insert succeeds, so on failure free_entry
  // leaves the caller's picture alone. A null picture means the file is read on first use.
  entry->picture = picture;
  return 1;
}

int picture_unregister(const LenString *name) {
  NamedPicture *entry = entry_of(hash_table_remove(&table, name));
  if (entry == nullptr) return 0;
  free_entry(entry);
  return 1;
}

const LenString **picture_list_names(int *count) {
  // One spare slot, so an empty table still gives an array.
  auto **names = static_cast<const LenString **>(
      mem_alloc_zero((table.entry_count + 1) * sizeof(LenString *)));
  // A count of -1 tells a memory shortage apart from an empty table, which gives 0 and an array.
  // The caller owns the array, but the names still belong to their entries and last only as long
  // as those do.
  if (names == nullptr) {
    *count = -1;
    return nullptr;
  }
  int n = 0;
  for (int b = 0; table.buckets != nullptr && b < table.bucket_count; b++) {
    for (const NameHashEntry *e = table.buckets[b]; e != nullptr; e = e->next) names[n++] = e->key;
  }
  *count = n;
  return names;
}

// Never reads a file, so the entry found may have no picture yet.
NamedPicture *picture_lookup(const LenString *name) {
  return entry_of(hash_table_find(&table, name));
}

NamedPicture *picture_find_entry(const LenString *name) {
  NamedPicture *entry = picture_lookup(name);
  if (entry == nullptr) return nullptr;
  // The first request loads the file and keeps the result in the entry, so later ones reuse it.
  // Null therefore means either an unknown name or a failed load, and only the load posts an
  // error.
  if (entry->picture == nullptr && !load_entry(entry)) return nullptr;
  return entry;
}

// The picture returned stays the table's property and is freed when its name is unregistered, so a
// caller that needs it longer must copy it.
PictRecord *picture_find(const LenString *name) {
  NamedPicture *entry = picture_find_entry(name);
  return entry != nullptr ? entry->picture : nullptr;
}
